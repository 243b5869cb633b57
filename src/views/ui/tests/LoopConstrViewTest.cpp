/*
 * Drives the loop construction view through the real application: each test puts an audio clip on
 * a track, selects it, opens the view by its command and then sends commands, keys and mouse
 * events. Results are read from four places: the stream and its loop remix, the undo list's step
 * count and last name, the recorded message boxes, and the pixels the pane and ruler painted. The
 * order is fixed: a clip must be selected before the view opens to be picked up, and UI events
 * must be pumped before anything is read back.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <cmath>
#include <thread>
#include <vector>

#include <QTest>

#include "commands/resources.h"
#include "editing/TrkEvtSelection.h"
#include "editing/UndoList.h"
#include "foundation/XTime.h"
#include "model/Event.h"
#include "model/Stream.h"
#include "model/StreamLoopRemix.h"
#include "model/Track.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudFileImport.h"
#include "platform/audioengine/AudFilterGraph.h"
#include "platform/audioengine/AudPreviewChannels.h"
#include "platform/base/CMemFile.h"
#include "platform/ui/CDC.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/SystemMetrics.h"
#include "uikit/ColorTable.h"
#include "uikit/ui/TimeRulerBase.h"
#include "views/LoopConstrRules.h"
#include "views/ui/LoopConstrView.h"
#include "views/LoopConstrViewData.h"
#include "views/ui/LoopConstrViewFrame.h"
#include "AuxViewTestSupport.h"

namespace {

// Half of full scale, so a drawn wave should fill half the height on each side of its centre line;
// the envelope check derives its reach from this value.
constexpr double kSineAmplitude = 0.5;

// Fixture with the clip builders, the view opener and the input helpers. The input helpers pump UI
// events before they return, so a test can check the result on its next line.
class LoopConstrViewTest : public AuxViewTest
{
protected:
    void SetUp() override
    {
        AuxViewTest::SetUp();
        RegisterCommandResources();
    }
    // Clip lengths are written as seconds times this rate, so the tests hold at whatever sample
    // rate the song uses.
    int Rate() const { return m_pSeq->GetSampleRate(); }

    // A clip on track nTrack of nFrames of a 440 Hz sine (stereo: the same on both sides).
    CStream* SineClip(int nTrack, LONGLONG nFrames, int nChannels)
    {
        // Samples are interleaved: frame i of channel c lies at i * nChannels + c, so frame 3 of a
        // stereo clip fills places 6 and 7.
        auto pSource = std::make_shared<CAudSource>();
        pSource->nChannels = nChannels;
        pSource->nSampleRate = Rate();
        pSource->samples.resize(static_cast<size_t>(nFrames * nChannels));
        for (LONGLONG i = 0; i < nFrames; ++i)
            for (int c = 0; c < nChannels; ++c)
                pSource->samples[static_cast<size_t>(i * nChannels + c)] =
                    static_cast<float>(kSineAmplitude * std::sin(2.0 * M_PI * 440.0 * i / Rate()));
        CAudEvent* pData = CAudEvent::Create();
        // A region names its source by the id the store returned, then the first frame, the number
        // of frames and the channels. Here one region covers the whole source.
        pData->AddRegion({CAudSourceStore::Add(pSource), 0, nFrames, nChannels});
        return AddAudio(nTrack, pData);
    }
    // A clip of nSeconds of silence that no source holds, cheap at any length.
    CStream* SilentClip(int nTrack, LONGLONG nSeconds)
    {
        CAudEvent* pData = CAudEvent::Create();
        pData->AddRegion({1, 0, nSeconds * Rate(), 1});
        return AddAudio(nTrack, pData);
    }
    // Takes over pData and gives it up before returning, so callers must not touch it afterwards.
    // The clip goes to the start of track nTrack.
    CStream* AddAudio(int nTrack, CAudEvent* pData)
    {
        CTrack* pTrack = m_pSeq->GetTrack(nTrack);
        // The track is made on first use, so a test may name a track number the song doesn't have
        // yet.
        if (!pTrack)
            pTrack = CTrack::Create(m_pSeq, nTrack);
        CStream* pStream = CStream::Create(pTrack, 0, TRUE);
        CEvent audio;
        audio.InitAudio(pData);
        CAudEvent::Destroy(pData);
        EXPECT_TRUE(pStream->InsertEventAt(0, audio));
        CXTime end;
        pStream->GetEventsEndTime(end, FALSE);
        const CXTime start = pStream->GetStart();
        // GetEventsEndTime gives a position, so the start is taken off to turn it into a length.
        // The trim tests rely on the clip's length matching its audio.
        pStream->SetLength(CXTime::Subtract(end, start));
        return pStream;
    }
    void Select(CStream* pStream)
    {
        auto* pSelection = dynamic_cast<CTrkEvtSelection*>(m_pDoc->GetCommandSelection());
        // A failed ASSERT in a helper leaves just the helper; the calling test runs on with
        // nothing selected and then fails at its own checks.
        ASSERT_NE(nullptr, pSelection);
        ASSERT_TRUE(pSelection->SelectWholeStream(pStream));
    }
    CLoopConstrView* Open()
    {
        auto* pView = dynamic_cast<CLoopConstrView*>(OpenDocumentView(m_pDoc, ID_VIEW_LOOP_CONSTRUCTION, TRUE));
        // EXPECT, not ASSERT, because ASSERT needs a function that returns void. Callers get null
        // on failure and test for it themselves.
        EXPECT_NE(nullptr, pView);
        // A fixed frame size gives the pixel tests known room: they scan fixed ranges, such as
        // columns 8 to 399 of the pane.
        if (pView)
            pView->GetParentFrame()->MoveWindow(0, 0, 640, 360);
        PumpUiEvents();
        return pView;
    }
    // fZoom is in samples per pixel, so a smaller number shows more detail: 400 puts 400 samples
    // in one pixel, 0.125 spreads one sample over eight.
    void SetZoom(CLoopConstrView* pView, float fZoom)
    {
        pView->GetZoomScroll().SetZoom(fZoom);
        pView->Refresh();
        PumpUiEvents();
    }
    // Paints until the engine's waveform picture is there (it is made in the background).
    void PaintPane(CLoopConstrView* pView)
    {
        // Up to 200 rounds with a 10 ms pause, so about two seconds of waiting at least before it
        // gives up. Running out isn't reported here; the pixel checks that follow have to notice
        // the absent wave.
        for (int i = 0; i < 200; ++i) {
            pView->GetPane()->Invalidate(FALSE);
            PumpUiEvents();
            if (!pView->IsWaitingForPicture())
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        PumpUiEvents();
    }
    COLORREF PanePixel(CLoopConstrView* pView, int x, int y)
    {
        // The mask drops the top byte, so the result compares equal to a palette or system colour
        // masked the same way. Compare it with masked colours.
        return CClientDC(pView->GetPane()).GetPixel(x, y) & 0xFFFFFF;
    }
    // Turns a marker's time into its column: time units divided by units per sample give the
    // sample, and the zoom gives the pixel. The sample is truncated, so a time derived from a
    // pixel may come back one pixel off.
    static int MarkerX(CLoopConstrView* pView, LONGLONG nTime)
    {
        return pView->GetZoomScroll().SampleToPixel(static_cast<LONGLONG>(nTime / pView->GetUTicksPerSample()));
    }
    CString LastStepName()
    {
        CUndoList& list = m_pDoc->GetUndoList();
        int nIndex = -1;
        // With nothing to undo the name is empty, so a comparison with an expected step name fails
        // cleanly instead of indexing the list with -1.
        return list.GetUndoIndex(&nIndex) ? list.GetAt(nIndex)->GetName() : CString();
    }
    // The offset is converted relative to the clip's own start, as LengthOf does with the length,
    // so both can be compared with kMinTrimUTicks and with each other.
    LONGLONG OffsetOf(CStream* pStream)
    {
        const CXTime start = pStream->GetStart();
        return pStream->GetOffset().GetTicks(&start);
    }
    LONGLONG LengthOf(CStream* pStream)
    {
        const CXTime start = pStream->GetStart();
        return pStream->GetLength().GetTicks(&start);
    }
    void Mouse(CWnd* pWnd, const char* pszWhat, CPoint pt)
    {
        QWidget* pWidget = pWnd->GetSafeWidget();
        const QPoint q(pt.x, pt.y);
        // The action is chosen by its text, and anything other than press, move or release is sent
        // as a double-click, a misspelt word included.
        if (std::string(pszWhat) == "press")
            QTest::mousePress(pWidget, Qt::LeftButton, Qt::NoModifier, q);
        else if (std::string(pszWhat) == "move")
            QTest::mouseMove(pWidget, q);
        else if (std::string(pszWhat) == "release")
            QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, q);
        else
            QTest::mouseDClick(pWidget, Qt::LeftButton, Qt::NoModifier, q);
        PumpUiEvents();
    }
    // Sends a command the way a menu or button does, optionally with Shift held. SendMessage
    // returns after the command has run, so the key is still down while the view handles it and is
    // let go straight afterwards.
    void Command(CLoopConstrView* pView, UINT nID, bool bShift = false)
    {
        if (bShift)
            QTest::keyPress(pView->GetSafeWidget(), Qt::Key_Shift, Qt::ShiftModifier);
        pView->SendMessage(WM_COMMAND, nID, 0);
        if (bShift)
            QTest::keyRelease(pView->GetSafeWidget(), Qt::Key_Shift, Qt::NoModifier);
        PumpUiEvents();
    }
    // A looping clip of two seconds (four beats at 120).
    CStream* LoopClip(CLoopConstrView*& pView)
    {
        // Two seconds at 120 beats a minute are 2 * 120 / 60 = 4 beats, well inside the 1 to 256
        // range, so looping is accepted without a message box. The tool bar and ruler tests rely
        // on these four beats.
        CStream* pStream = SineClip(1, 2LL * Rate(), 1);
        Select(pStream);
        pView = Open();
        Command(pView, ID_LOOP_ENABLE_LOOPING);
        EXPECT_TRUE(pStream->IsLoopEnabled());
        pView->Refresh();
        PumpUiEvents();
        return pStream;
    }
};

// The waveform of a stereo sine at 400 samples per pixel: two halves, every column of each
// within the sine's envelope around its centre line.
TEST_F(LoopConstrViewTest, PicksTheSelectedClipAndDrawsStereoPeaksWithinTheEnvelope)
{
    // Both channels carry the same sine, so the two halves of the pane can be checked with one
    // reach.
    CStream* pStream = SineClip(1, 2LL * Rate(), 2);
    Select(pStream);
    CLoopConstrView* pView = Open();
    ASSERT_NE(nullptr, pView);
    EXPECT_EQ(pStream, pView->GetClip());
    EXPECT_EQ(kLoopRulerSamples, pView->GetRulerFormat());
    EXPECT_FLOAT_EQ(400.0f, pView->GetZoomScroll().GetZoom());
    PaintPane(pView);

    CRect rc;
    pView->GetPane()->GetClientRect(&rc);
    // The pane less two pixels is split into two halves, each with its centre a quarter of the
    // height from its edge. With h = 200 the centres lie 50 from the top and bottom, and an
    // amplitude of 0.5 reaches 0.5 * 100 / 2 = 25 pixels, plus 2 for rounding and line width.
    const int h = rc.Height() - 2;
    const int nHalf = h / 2;
    const int centres[2] = {rc.top + h / 4, rc.bottom - h / 4};
    const int nReach = static_cast<int>(kSineAmplitude * nHalf / 2.0) + 2;
    const COLORREF crWave = GetTrackColor(1) & 0xFFFFFF;
    // One column per 400 samples. The first and last are left out of the scan because the clip may
    // fill them just in part.
    const int nColumns = static_cast<int>(2LL * Rate() / 400);
    int nWavePixels[2] = {0, 0};
    for (int x = 1; x < nColumns - 1; ++x) {
        for (int y = rc.top; y < rc.bottom; ++y) {
            if (PanePixel(pView, x, y) != crWave)
                continue;
            const int nHalfIndex = y < rc.top + rc.Height() / 2 ? 0 : 1;
            ++nWavePixels[nHalfIndex];
            EXPECT_LE(std::abs(y - centres[nHalfIndex]), nReach) << "x " << x << " y " << y;
        }
    }
    // A flat one-pixel line would give at most nColumns - 2 pixels per half, so passing this needs
    // columns with real height. Without it a blank pane would pass the envelope check too.
    EXPECT_GT(nWavePixels[0], nColumns);
    EXPECT_GT(nWavePixels[1], nColumns);
    // Beyond the clip the pane shows its background, shaded outside the clip's window.
    for (int x : {nColumns + 20, nColumns + 21}) {
        // Columns past the clip's end must show either the pane's background colour or black; both
        // are accepted because of the shading.
        const COLORREF cr = PanePixel(pView, x, centres[0]);
        EXPECT_TRUE(cr == (GetAppColor(32) & 0xFFFFFF) || cr == 0) << x;
    }
}

// At 0.125 samples per pixel each sample holds its level for eight pixels, then a step.
TEST_F(LoopConstrViewTest, SampleRegimeJoinsSamplesBySteps)
{
    CStream* pStream = SineClip(1, 2LL * Rate(), 1);
    Select(pStream);
    CLoopConstrView* pView = Open();
    ASSERT_NE(nullptr, pView);
    // One sample now covers 1 / 0.125 = 8 pixels, so the 392 scanned columns hold 49 samples.
    SetZoom(pView, 0.125f);
    PaintPane(pView);
    CRect rc;
    pView->GetPane()->GetClientRect(&rc);
    const COLORREF crWave = GetTrackColor(1) & 0xFFFFFF;
    int nHolds = 0;
    int nSteps = 0;
    // A column with one wave pixel is a held level and one with more is the upright between two
    // levels. A column without wave pixels counts as neither.
    for (int x = 8; x < 400; ++x) {
        int nCount = 0;
        for (int y = rc.top; y < rc.bottom; ++y)
            nCount += PanePixel(pView, x, y) == crWave ? 1 : 0;
        if (nCount == 1)
            ++nHolds;
        else if (nCount > 1)
            ++nSteps;
    }
    // At most one step per sample (neighbours on one row join without one), the pixels
    // between holding.
    EXPECT_LE(nSteps, 392 / 8 + 1);
    // The bounds for 392 columns are at most 50 steps and at least 24, so up to about half of the
    // neighbouring samples may share a row. The next check wants more than five held columns per
    // step, where a full set of 49 steps leaves 343.
    EXPECT_GE(nSteps, 392 / 16);
    EXPECT_GT(nHolds, 5 * nSteps);
}

// One press zooms by a factor of 1.2; with Shift the same command goes straight to the end of the
// range. The limits are compared exactly, the divided value with float tolerance.
TEST_F(LoopConstrViewTest, ZoomButtonsAndShiftReachTheLimits)
{
    CStream* pStream = SineClip(1, 2LL * Rate(), 1);
    Select(pStream);
    CLoopConstrView* pView = Open();
    ASSERT_NE(nullptr, pView);
    Command(pView, ID_RULER_ZOOM_IN);
    EXPECT_FLOAT_EQ(400.0f / 1.2f, pView->GetZoomScroll().GetZoom());
    Command(pView, ID_RULER_ZOOM_IN, true);
    EXPECT_EQ(CLoopZoomScroll::kMinZoom, pView->GetZoomScroll().GetZoom());
    Command(pView, ID_RULER_ZOOM_OUT, true);
    EXPECT_EQ(CLoopZoomScroll::kMaxZoom, pView->GetZoomScroll().GetZoom());
}

// Trims clamp at the other line and at the clip's first sample; a release is one undo step.
TEST_F(LoopConstrViewTest, TrimDragsKeepTheirDistanceAndUndoGivesTheClipBack)
{
    CStream* pStream = SineClip(1, 2LL * Rate(), 1);
    Select(pStream);
    CLoopConstrView* pView = Open();
    ASSERT_NE(nullptr, pView);
    SetZoom(pView, 400.0f);
    const LONGLONG nEnd = LengthOf(pStream);
    // The clip's end in pixels is where its end line is grabbed. At 400 samples per pixel and a
    // rate of 44100, for example, 88200 samples end at about column 220.
    const int xEnd = pView->GetZoomScroll().SampleToPixel(2LL * Rate());
    CWnd* pPane = pView->GetPane();

    // One pixel beside the start line still grabs it, so the press needn't hit the exact column.
    Mouse(pPane, "press", CPoint(1, 40));
    ASSERT_TRUE(pView->IsTrimming());
    // Aimed 60 pixels beyond the end line: the start must stop a minimum trim before the end,
    // which leaves the offset at nEnd - kMinTrimUTicks and the length at kMinTrimUTicks.
    Mouse(pPane, "move", CPoint(xEnd + 60, 40));
    Mouse(pPane, "release", CPoint(xEnd + 60, 40));
    EXPECT_FALSE(pView->IsTrimming());
    EXPECT_STREQ("Crop clip", LastStepName().c_str());
    EXPECT_EQ(nEnd - kMinTrimUTicks, OffsetOf(pStream));
    EXPECT_EQ(kMinTrimUTicks, LengthOf(pStream));

    // One undo must restore offset and length together, which shows that the whole drag was a
    // single step.
    ASSERT_TRUE(m_pDoc->GetUndoList().Undo());
    EXPECT_EQ(0, OffsetOf(pStream));
    EXPECT_EQ(nEnd, LengthOf(pStream));

    // The end dragged onto the start stays a minimum trim after it.
    pView->Refresh();
    // The undo changed the clip outside the view, so the view is refreshed before this press is
    // aimed at the end line in its restored place.
    Mouse(pPane, "press", CPoint(xEnd, 40));
    Mouse(pPane, "move", CPoint(0, 40));
    Mouse(pPane, "release", CPoint(0, 40));
    EXPECT_EQ(0, OffsetOf(pStream));
    EXPECT_EQ(kMinTrimUTicks, LengthOf(pStream));
    ASSERT_TRUE(m_pDoc->GetUndoList().Undo());

    // A start dragged left of the first sample stops at it.
    pView->Refresh();
    const int xMiddle = xEnd / 2;
    // The start is first moved to the middle, so that there is cut material on its left to drag
    // back over.
    Mouse(pPane, "press", CPoint(0, 40));
    Mouse(pPane, "move", CPoint(xMiddle, 40));
    Mouse(pPane, "release", CPoint(xMiddle, 40));
    // Without this the final check for an offset of 0 could pass on a clip that had never been
    // trimmed.
    ASSERT_GT(OffsetOf(pStream), 0);
    pView->Refresh();
    Mouse(pPane, "press", CPoint(xMiddle, 40));
    // A negative x is left of the pane; the drag keeps following the mouse there and the offset
    // stops at 0.
    Mouse(pPane, "move", CPoint(-50, 40));
    Mouse(pPane, "release", CPoint(-50, 40));
    EXPECT_EQ(0, OffsetOf(pStream));
}

// Looping takes its beat count from an estimate. When that is out of range the command shows a
// message and leaves neither a loop nor an undo step.
TEST_F(LoopConstrViewTest, LoopingFromAnEstimateOutOfRangeExplainsAndChangesNothing)
{
    // 256 seconds at two beats a second are estimated as 512 beats, twice the allowed 256. The
    // estimate is asserted first because the message quotes it.
    CStream* pStream = SilentClip(1, 256);
    Select(pStream);
    CLoopConstrView* pView = Open();
    ASSERT_NE(nullptr, pView);
    DWORD nBeats = 0;
    double dTempo = 0.0;
    pStream->ComputeLoopSpan(nBeats, dTempo, 0);
    ASSERT_EQ(512u, nBeats);
    const int nSteps = m_pDoc->GetUndoList().GetCount();
    Command(pView, ID_LOOP_ENABLE_LOOPING);
    const auto calls = m_boxes.GetCalls();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ("A value of 512 for 'Beats in Clip' is out of range.  The valid range is ( 1 - 256 ).", calls[0].strText);
    EXPECT_FALSE(pStream->IsLoopEnabled());
    EXPECT_EQ(nSteps, m_pDoc->GetUndoList().GetCount());
}

// Beats and tempo out of range bring up a message, while pitch out of range is refused silently.
// In each case the Apply method returns false.
TEST_F(LoopConstrViewTest, PropertyEntriesAreCheckedAgainstTheirRanges)
{
    CLoopConstrView* pView = nullptr;
    CStream* pStream = LoopClip(pView);
    ASSERT_NE(nullptr, pView);
    CStreamLoopRemix* pRemix = pStream->GetLoopRemix();
    ASSERT_NE(nullptr, pRemix);

    // The nearest values outside both ends of 1 to 256, so a limit that is off by one shows up.
    for (long nBeats : {0L, 257L}) {
        SCOPED_TRACE(nBeats);
        const size_t nBefore = m_boxes.GetCalls().size();
        EXPECT_FALSE(pView->ApplyBeats(nBeats));
        ASSERT_EQ(nBefore + 1, m_boxes.GetCalls().size());
        EXPECT_EQ("The value for 'Beats in Clip' is out of range.  The valid range is ( 1 - 256 ).",
                  m_boxes.GetCalls().back().strText);
    }
    // Entering the value the clip already has returns false as well, so false means that nothing
    // was applied and not necessarily that the entry was invalid.
    EXPECT_FALSE(pView->ApplyBeats(static_cast<long>(pRemix->m_nBeats)));

    const size_t nBefore = m_boxes.GetCalls().size();
    // Both ends of the range belong to it: 10.0 and 250.0 go through without a message, while 9.99
    // and 250.01 below don't.
    EXPECT_TRUE(pView->ApplyOriginalTempo(10.0));
    EXPECT_STREQ("Tessik-Clip Properties", LastStepName().c_str());
    EXPECT_TRUE(pView->ApplyOriginalTempo(250.0));
    EXPECT_EQ(nBefore, m_boxes.GetCalls().size());
    for (double dTempo : {9.99, 250.01}) {
        EXPECT_FALSE(pView->ApplyOriginalTempo(dTempo));
        EXPECT_EQ("The value for 'Original BPM' is out of range.  The valid range is (  10.0 - 250.0 ).",
                  m_boxes.GetCalls().back().strText);
    }
    const size_t nBoxes = m_boxes.GetCalls().size();
    const int nSteps = m_pDoc->GetUndoList().GetCount();
    // 25 semitones and 50.5 for the fine part are each refused on their own, with the other part
    // at zero. Box and step counts are taken just before, so any side effect shows.
    EXPECT_FALSE(pView->ApplyPitch(25, 0.0));
    EXPECT_FALSE(pView->ApplyPitch(0, 50.5));
    EXPECT_EQ(nBoxes, m_boxes.GetCalls().size());
    EXPECT_EQ(nSteps, m_pDoc->GetUndoList().GetCount());
    EXPECT_TRUE(pView->ApplyPitch(2, 0.0));
    // The remix is fetched from the stream again, so the check doesn't depend on pRemix still
    // being the clip's remix after the edits above.
    EXPECT_EQ(2, pStream->GetLoopRemix()->GetTransposeSemitones());
}

// 70 seconds bring up the question and 64 don't, so the limit lies between them, with 64 still on
// the quiet side.
TEST_F(LoopConstrViewTest, StretchingALongClipAsksFirst)
{
    CStream* pLong = SilentClip(1, 70);
    Select(pLong);
    CLoopConstrView* pView = Open();
    ASSERT_NE(nullptr, pView);
    // The answer must be queued before the command, because the box is answered while the command
    // is still running. No has to leave the clip unlooped.
    m_boxes.AddAnswer(IDNO);
    Command(pView, ID_LOOP_ENABLE_STRETCHING);
    ASSERT_EQ(1u, m_boxes.GetCalls().size());
    EXPECT_EQ("This large clip will be made memory-resident.  Do you wish to proceed?", m_boxes.GetCalls()[0].strText);
    EXPECT_FALSE(pLong->IsLoopEnabled());

    CStream* pShort = SilentClip(2, 64);
    auto* pSelection = dynamic_cast<CTrkEvtSelection*>(m_pDoc->GetCommandSelection());
    // The long clip is deselected first, leaving the short one as the clip for the view to pick
    // up. The view changes over when RefreshFromSelection is called.
    pSelection->DeselectStream(pLong);
    Select(pShort);
    pView->RefreshFromSelection();
    ASSERT_EQ(pShort, pView->GetClip());
    Command(pView, ID_LOOP_ENABLE_STRETCHING);
    // Still the one call from the long clip: the short clip was stretched without a question.
    EXPECT_EQ(1u, m_boxes.GetCalls().size());
    EXPECT_TRUE(pShort->IsLoopEnabled());
}

// Slice markers: a double-click adds one, a drag moves it, the eraser removes a user marker,
// each one named step; at or past the loop's end the view beeps and changes nothing.
TEST_F(LoopConstrViewTest, SliceMarkersAreAddedMovedAndErasedAsNamedSteps)
{
    CLoopConstrView* pView = nullptr;
    CStream* pStream = LoopClip(pView);
    ASSERT_NE(nullptr, pView);
    SetZoom(pView, 400.0f);
    const auto& markers = pStream->GetLoopRemix()->GetMarkers();
    const int nBefore = markers.GetMarkerCount();
    CWnd* pRuler = pView->GetRuler();
    const int yStrip = CLoopConstrView::GetMarkerStripHeight() / 2;

    // Two places well away from the generated markers.
    std::vector<int> freeX;
    // Takes the first two columns more than 8 pixels from every existing marker and more than 10
    // from each other. Nearer than that, a click could land on a generated marker instead of free
    // space.
    for (int x = 10; x < 200 && freeX.size() < 2; ++x) {
        bool bFree = true;
        for (int i = 0; i < markers.GetMarkerCount(); ++i)
            bFree = bFree && std::abs(MarkerX(pView, markers.GetMarker(i).nTime) - x) > 8;
        if (bFree && (freeX.empty() || x - freeX.back() > 10))
            freeX.push_back(x);
    }
    ASSERT_EQ(2u, freeX.size());

    Mouse(pRuler, "double", CPoint(freeX[0], yStrip));
    EXPECT_STREQ("Add Slice Marker", LastStepName().c_str());
    const auto& added = pStream->GetLoopRemix()->GetMarkers();
    ASSERT_EQ(nBefore + 1, added.GetMarkerCount());
    int nAdded = -1;
    // The generated markers are of another kind, so the user marker found here is the one just
    // added; -1 means there is none.
    for (int i = 0; i < added.GetMarkerCount(); ++i)
        if (added.GetMarker(i).nKind == CStreamLoopRemix::kUserMarker)
            nAdded = i;
    ASSERT_GE(nAdded, 0);
    // One pixel of leeway for the way from column to time and back; at this zoom a pixel is 400
    // samples wide.
    EXPECT_NEAR(freeX[0], MarkerX(pView, added.GetMarker(nAdded).nTime), 1);

    Mouse(pRuler, "press", CPoint(freeX[0], yStrip));
    Mouse(pRuler, "move", CPoint(freeX[1], yStrip));
    Mouse(pRuler, "release", CPoint(freeX[1], yStrip));
    EXPECT_STREQ("Move Slice Marker", LastStepName().c_str());

    const int nSteps = m_pDoc->GetUndoList().GetCount();
    const int nBeeps = GetMessageBeepCount();
    // Five pixels past the two-second loop. The beep count must rise by one while the undo count
    // stays put.
    const int xPastEnd = pView->GetZoomScroll().SampleToPixel(2LL * Rate()) + 5;
    Mouse(pRuler, "double", CPoint(xPastEnd, yStrip));
    EXPECT_EQ(nBeeps + 1, GetMessageBeepCount());
    EXPECT_EQ(nSteps, m_pDoc->GetUndoList().GetCount());

    // The tool stays chosen after the click below: the generated marker further down is disabled
    // with it without choosing it again.
    pView->SendMessage(WM_COMMAND, ID_LOOP_ERASE_TOOL, 0);
    const int nCount = pStream->GetLoopRemix()->GetMarkers().GetMarkerCount();
    Mouse(pRuler, "press", CPoint(freeX[1], yStrip));
    Mouse(pRuler, "release", CPoint(freeX[1], yStrip));
    EXPECT_STREQ("Erase Slice Marker", LastStepName().c_str());
    // A user marker really leaves the list, whereas a generated one stays in it and is marked as
    // disabled, as the next part shows.
    EXPECT_EQ(nCount - 1, pStream->GetLoopRemix()->GetMarkers().GetMarkerCount());

    // A generated marker on its own: the eraser disables it, a double-click enables it again,
    // and a double-click on an enabled one changes nothing.
    const auto isolatedAuto = [&]() {
        // Looks for a generated marker between columns 8 and 600 with no other within 10 pixels,
        // so a click there can mean that marker alone. The result is its column, or -1 if none
        // stands free.
        const auto& list = pStream->GetLoopRemix()->GetMarkers();
        for (int i = 0; i < list.GetMarkerCount(); ++i) {
            const int x = MarkerX(pView, list.GetMarker(i).nTime);
            bool bAlone = list.GetMarker(i).nKind != CStreamLoopRemix::kUserMarker && x > 8 && x < 600;
            for (int j = 0; j < list.GetMarkerCount(); ++j)
                bAlone = bAlone && (j == i || std::abs(MarkerX(pView, list.GetMarker(j).nTime) - x) > 10);
            if (bAlone)
                return x;
        }
        return -1;
    };
    const int xAuto = isolatedAuto();
    ASSERT_GT(xAuto, 0);
    // Finds the marker drawn at exactly this column, or null. The pointer leads into the current
    // list, so it is looked up again after each edit rather than kept.
    const auto markerAt = [&](int x) -> const CStreamLoopRemix::LoopMarker* {
        const auto& list = pStream->GetLoopRemix()->GetMarkers();
        for (int i = 0; i < list.GetMarkerCount(); ++i)
            if (MarkerX(pView, list.GetMarker(i).nTime) == x)
                return &list.GetMarker(i);
        return nullptr;
    };
    Mouse(pRuler, "press", CPoint(xAuto, yStrip));
    Mouse(pRuler, "release", CPoint(xAuto, yStrip));
    EXPECT_STREQ("Disable Slice Marker", LastStepName().c_str());
    ASSERT_NE(nullptr, markerAt(xAuto));
    EXPECT_TRUE(markerAt(xAuto)->bDisabled);
    Mouse(pRuler, "double", CPoint(xAuto, yStrip));
    EXPECT_STREQ("Enable Slice Marker", LastStepName().c_str());
    ASSERT_NE(nullptr, markerAt(xAuto));
    EXPECT_FALSE(markerAt(xAuto)->bDisabled);
    // The test chose the eraser and no other tool since, so the view itself went back to the
    // select tool by the end of the double-click.
    EXPECT_EQ(kLoopToolSelect, pView->GetTool());
    const int nAfter = m_pDoc->GetUndoList().GetCount();
    Mouse(pRuler, "double", CPoint(xAuto, yStrip));
    EXPECT_EQ(nAfter, m_pDoc->GetUndoList().GetCount());
}

// The three record kinds differ in id and size but share one layout from the start, so the same
// bytes cut to 76, 88 or 92 must give the same zoom and snap settings.
TEST_F(LoopConstrViewTest, ViewDataOfEveryKindAppliesTheSameSettings)
{
    CStream* pStream = SineClip(1, 2LL * Rate(), 1);
    Select(pStream);
    CLoopConstrView* pView = Open();
    ASSERT_NE(nullptr, pView);
    CLoopConstrViewData data;
    pView->GetFramePlacement(&data.placement);
    data.fZoom = 12.5f;
    data.nSnapTicks = 480;
    data.dwSnapFlags = CLoopConstrViewData::kSnapEnabled;
    // Four different bytes, so that both the place and the byte order of this value can be checked
    // after saving.
    data.dwKept = 0x12345678;
    auto bytes = data.ToBytes();
    struct CCase
    {
        const GUID* pId;
        UINT cb;
    };
    for (const CCase& c : {CCase{&kOldestLoopConstrViewGuid, 76}, CCase{&kOlderLoopConstrViewGuid, 88},
                           CCase{&kLoopConstrViewGuid, 92}}) {
        SCOPED_TRACE(c.cb);
        // The factory matches id and size together; the same ids with another kind's size are
        // refused after the loop.
        EXPECT_TRUE(GetLoopConstrViewFactory().MatchesGUID(*c.pId, c.cb));
        // Zoom is moved away from 12.5 before each load, otherwise a load that ignored it would
        // pass on the value left by the round before.
        pView->GetZoomScroll().SetZoom(400.0f);
        CMemFile file(bytes.data(), c.cb);
        ASSERT_TRUE(pView->LoadViewData(&file, *c.pId, c.cb, FALSE));
        EXPECT_EQ(12.5f, pView->GetZoomScroll().GetZoom());
        EXPECT_EQ(480, pView->GetSnapResolution());
        EXPECT_TRUE(pView->IsSnapEnabled());
        EXPECT_FALSE(pView->IsSnapToZeroCrossings());
    }
    EXPECT_FALSE(GetLoopConstrViewFactory().MatchesGUID(kOldestLoopConstrViewGuid, 92));
    EXPECT_FALSE(GetLoopConstrViewFactory().MatchesGUID(kOlderLoopConstrViewGuid, 76));

    // The kept value goes back out as it came in; the clip's place follows the record.
    CMemFile out;
    ASSERT_TRUE(pView->SaveViewData(&out));
    // The saved record is longer than any loaded above: after 92 bytes come the clip's track at 92
    // and its stream at 96, four bytes each.
    ASSERT_EQ(100u, out.GetLength());
    out.SeekToBegin();
    BYTE saved[100];
    ASSERT_EQ(100u, out.Read(saved, 100));
    // The value fills bytes 72 to 75, low byte first: 0x12345678 starts with 0x78 and ends with
    // 0x12.
    EXPECT_EQ(0x78, saved[72]);
    EXPECT_EQ(0x12, saved[75]);
    EXPECT_EQ(1, saved[92]);    // the clip's track
    EXPECT_EQ(0, saved[96]);    // its first stream

    // A short read is refused and changes nothing.
    pView->GetZoomScroll().SetZoom(400.0f);
    // The caller promises 92 bytes but the file holds 60. The zoom of 400 set just before must
    // survive, so nothing may be applied before the whole record has been read.
    CMemFile shortFile(bytes.data(), 60);
    EXPECT_FALSE(pView->LoadViewData(&shortFile, kLoopConstrViewGuid, 92, FALSE));
    EXPECT_EQ(400.0f, pView->GetZoomScroll().GetZoom());
}

// Saves, closes and reopens a song, to show that the view record travels in the project file and
// finds its clip again in a newly loaded song.
TEST_F(LoopConstrViewTest, AProjectReopensItsLoopViewOnTheClipWithItsZoom)
{
    CStream* pStream = SineClip(1, 2LL * Rate(), 1);
    Select(pStream);
    CLoopConstrView* pView = Open();
    ASSERT_NE(nullptr, pView);
    SetZoom(pView, 25.0f);
    const std::string strPath = GetConfigFolder() + "/loop-view.wrk";
    ASSERT_TRUE(m_pDoc->DoSave(strPath.c_str(), TRUE));
    // From here on pStream, pView and m_pSeq belong to the closed song and must not be used.
    // m_pDoc is replaced below, and the sample rate is read through it.
    m_pDoc->OnCloseDocument();
    PumpUiEvents();

    m_pDoc = dynamic_cast<CZentrickDoc*>(GetZentrickDocTemplate()->OpenDocumentFile(strPath.c_str()));
    ASSERT_NE(nullptr, m_pDoc);
    PumpUiEvents();
    CLoopConstrView* pReopened = nullptr;
    // The reopened view is searched for among all views, since the project opens it by itself and
    // no command returns it.
    for (CBaseAppView* pAppView : GetAppViews())
        if (auto* pLoop = dynamic_cast<CLoopConstrView*>(pAppView))
            pReopened = pLoop;
    ASSERT_NE(nullptr, pReopened);
    EXPECT_EQ(25.0f, pReopened->GetZoomScroll().GetZoom());
    ASSERT_NE(nullptr, pReopened->GetClip());
    // Two seconds at the reopened song's rate: the view has found the clip itself, not merely
    // restored its zoom.
    EXPECT_EQ(2LL * m_pDoc->GetSeq()->GetSampleRate(), pReopened->GetClipSampleCount());
}

// The tool bars show the clip's properties; a refused entry shows its last value again,
// Escape commits like Enter, and pitch entries out of range are refused without a message.
TEST_F(LoopConstrViewTest, ToolBarEditsCommitThroughTheViewAndFallBackWhenRefused)
{
    CLoopConstrView* pView = nullptr;
    CStream* pStream = LoopClip(pView);
    ASSERT_NE(nullptr, pView);
    CLoopConstrViewFrame* pFrame = FindLoopConstrViewFrame(pView);
    ASSERT_NE(nullptr, pFrame);
    pFrame->UpdateControls();
    CWnd* pBeats = pFrame->GetControl(IDC_LOOP_BEATS);
    CWnd* pCoarse = pFrame->GetControl(IDC_LOOP_COARSE);
    ASSERT_TRUE(pBeats && pCoarse);
    CString text;
    pBeats->GetWindowText(text);
    EXPECT_STREQ("4", text.c_str());
    EXPECT_TRUE(pBeats->IsWindowEnabled());

    // Replaces the whole text and ends with the given key, which is what commits the entry. The
    // field is cleared first, otherwise the keys would join the old text.
    const auto type = [](CWnd* pEdit, const char* pszText, Qt::Key end) {
        pEdit->SetFocus();
        pEdit->SetWindowText("");
        PumpUiEvents();
        QTest::keyClicks(pEdit->GetSafeWidget(), pszText);
        QTest::keyClick(pEdit->GetSafeWidget(), end);
        PumpUiEvents();
    };
    // Escape commits too: the 0 reaches the range check, one box appears and the field falls back
    // to 4.
    type(pBeats, "0", Qt::Key_Escape);
    ASSERT_EQ(1u, m_boxes.GetCalls().size());
    EXPECT_EQ("The value for 'Beats in Clip' is out of range.  The valid range is ( 1 - 256 ).",
              m_boxes.GetCalls()[0].strText);
    pBeats->GetWindowText(text);
    EXPECT_STREQ("4", text.c_str());

    type(pBeats, "8", Qt::Key_Return);
    EXPECT_EQ(8u, pStream->GetLoopRemix()->m_nBeats);
    EXPECT_STREQ("Tessik-Clip Properties", LastStepName().c_str());

    const int nSteps = m_pDoc->GetUndoList().GetCount();
    // 25 is past the pitch range: the field returns to 0, the step count is unchanged and the box
    // count is still the one from the beats entry.
    type(pCoarse, "25", Qt::Key_Return);
    pCoarse->GetWindowText(text);
    EXPECT_STREQ("0", text.c_str());
    EXPECT_EQ(nSteps, m_pDoc->GetUndoList().GetCount());
    EXPECT_EQ(1u, m_boxes.GetCalls().size());
}

// Moving the basic-slices slider previews its markers; only the mouse release makes the step.
TEST_F(LoopConstrViewTest, SlicingSliderPreviewsAndItsReleaseMakesOneStep)
{
    CLoopConstrView* pView = nullptr;
    CStream* pStream = LoopClip(pView);
    ASSERT_NE(nullptr, pView);
    CLoopConstrViewFrame* pFrame = FindLoopConstrViewFrame(pView);
    ASSERT_NE(nullptr, pFrame);
    auto* pSlider = dynamic_cast<CSliderCtrl*>(pFrame->GetControl(IDC_LOOP_SLICES));
    ASSERT_NE(nullptr, pSlider);
    const int nSteps = m_pDoc->GetUndoList().GetCount();
    const int nDivision = pStream->GetLoopRemix()->m_nSliceDivision;
    pSlider->SetPos(4);
    // The test tells the frame of the move itself after setting the position, in place of a real
    // drag. At this point the label must have changed, but neither the undo list nor the remix.
    pFrame->OnSliderMoved(pSlider);
    PumpUiEvents();
    CString label;
    pFrame->GetControl(IDC_LOOP_SLICES_LABEL)->GetWindowText(label);
    EXPECT_STREQ("Восьмая:", label.c_str());
    EXPECT_EQ(nSteps, m_pDoc->GetUndoList().GetCount());
    EXPECT_EQ(nDivision, pStream->GetLoopRemix()->m_nSliceDivision);

    CRect rc;
    pSlider->GetClientRect(&rc);
    // A release without a press, so the slider keeps position 4 wherever the pointer is. That
    // release commits the previewed value as a single step.
    QTest::mouseRelease(pSlider->GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(rc.Width() / 2, rc.Height() / 2));
    PumpUiEvents();
    EXPECT_EQ(nSteps + 1, m_pDoc->GetUndoList().GetCount());
    EXPECT_STREQ("Tessik-Clip Properties", LastStepName().c_str());
    EXPECT_EQ(4, pStream->GetLoopRemix()->m_nSliceDivision);
}

// Every control stands in its own slot, left to right in slot order, so none hides under the one
// placed after it: a slot widened for a later control moves those after it.
TEST_F(LoopConstrViewTest, EachToolBarControlStandsInItsSlot)
{
    Select(SineClip(1, Rate() / 2, 1));
    CLoopConstrView* pView = Open();
    ASSERT_NE(nullptr, pView);
    CLoopConstrViewFrame* pFrame = FindLoopConstrViewFrame(pView);
    ASSERT_NE(nullptr, pFrame);
    const struct
    {
        CToolBar& bar;
        std::vector<UINT> ids;   // in slot order
    } kBars[] = {
        {pFrame->GetPropertyBar(), {33596, IDC_LOOP_BEATS, 33597, IDC_LOOP_TEMPO, 33598, IDC_LOOP_KEY_NOTE, 33599,
                                    IDC_LOOP_COARSE, IDC_LOOP_FINE}},
        {pFrame->GetSlicingBar(), {IDC_LOOP_SLICES_LABEL, IDC_LOOP_SLICES, IDC_LOOP_TRANSIENTS_LABEL, IDC_LOOP_TRANSIENTS}},
    };
    for (const auto& c : kBars) {
        // Starts again at zero for each bar, since positions are measured within the bar.
        int nRightOfLast = 0;
        for (const UINT nID : c.ids) {
            SCOPED_TRACE(nID);
            CWnd* pControl = pFrame->GetControl(nID);
            ASSERT_NE(nullptr, pControl);
            CRect rcSlot;
            c.bar.GetItemRect(c.bar.CommandToIndex(nID), &rcSlot);
            CRect rc;
            pControl->GetWindowRect(&rc);
            // The control's rectangle comes in screen coordinates and the slot's in the bar's own,
            // so one is converted before they are compared.
            c.bar.ScreenToClient(&rc);
            EXPECT_EQ(rcSlot.left, rc.left);
            EXPECT_GE(rc.left, nRightOfLast);
            nRightOfLast = rc.right;
        }
    }
}

// Preview on the null output: the clip's copy plays on the channel of bus 0; an edit stops
// and restarts it; Stop Preview clears both flags and removes a many-region clip's file.
TEST_F(LoopConstrViewTest, PreviewPlaysTheClipOnItsChannelAndStopsClean)
{
    CAudEvent* pData = CAudEvent::Create();
    auto pSource = std::make_shared<CAudSource>();
    pSource->nSampleRate = Rate();
    pSource->samples.assign(static_cast<size_t>(Rate()), 0.25f);
    const int nSource = CAudSourceStore::Add(pSource);
    // Two half-second regions that together play the whole one-second source. More than one region
    // is what makes the preview write a file for its copy.
    pData->AddRegion({nSource, 0, Rate() / 2, 1});
    pData->AddRegion({nSource, Rate() / 2, Rate() / 2, 1});
    CStream* pStream = AddAudio(1, pData);
    Select(pStream);
    CLoopConstrView* pView = Open();
    ASSERT_NE(nullptr, pView);
    const int nChannel = pView->GetPreviewChannel();
    // Preview channels have negative numbers, which keeps them apart from indexes counted from
    // zero.
    ASSERT_LT(nChannel, 0);
    IAudFilterGraph* pAudio = nullptr;
    ASSERT_EQ(S_OK, m_pSeq->GetAudDocument()->GetFilterGraph(&pAudio));
    pAudio->Release();   // the song keeps it

    Command(pView, ID_LOOP_PREVIEW);
    EXPECT_TRUE(pView->IsPreviewOn());
    EXPECT_TRUE(pView->IsPreviewRunning());
    // S_FALSE means busy and S_OK idle. Both are success codes, so the exact value has to be
    // compared; SUCCEEDED couldn't tell them apart.
    EXPECT_EQ(S_FALSE, CAudPreviewChannels::IsIdle(pAudio, nChannel));
    // One event although the clip has two regions: the copy plays as a single piece.
    EXPECT_EQ(1, CAudPreviewChannels::GetEventCount(pAudio, nChannel));
    // The name is copied now because the restart after the trim drops this file, and the test
    // still has to look for it on disk.
    const CString strFile = pView->GetPreviewFile();
    ASSERT_FALSE(strFile.IsEmpty());
    EXPECT_TRUE(std::filesystem::exists(strFile.c_str()));

    // A trim stops the preview for its command and starts it again on the trimmed clip.
    const int xEnd = pView->GetZoomScroll().SampleToPixel(Rate());
    Mouse(pView->GetPane(), "press", CPoint(xEnd, 40));
    Mouse(pView->GetPane(), "move", CPoint(xEnd / 2, 40));
    Mouse(pView->GetPane(), "release", CPoint(xEnd / 2, 40));
    EXPECT_STREQ("Crop clip", LastStepName().c_str());
    EXPECT_TRUE(pView->IsPreviewRunning());
    EXPECT_EQ(S_FALSE, CAudPreviewChannels::IsIdle(pAudio, nChannel));
    EXPECT_FALSE(std::filesystem::exists(strFile.c_str()));

    const CString strSecond = pView->GetPreviewFile();
    Command(pView, ID_LOOP_STOP_PREVIEW);
    EXPECT_FALSE(pView->IsPreviewOn());
    EXPECT_FALSE(pView->IsPreviewRunning());
    EXPECT_EQ(S_OK, CAudPreviewChannels::IsIdle(pAudio, nChannel));
    EXPECT_TRUE(pView->GetPreviewFile().IsEmpty());
    // The trimmed clip may fit in a single region and then needs no file, so an empty name is
    // allowed here.
    if (!strSecond.IsEmpty()) {
        EXPECT_FALSE(std::filesystem::exists(strSecond.c_str()));
    }
}

// A loop clip's copies play in the loop's length; a plain clip's copy in its own.
TEST_F(LoopConstrViewTest, PreviewCopiesOfALoopClipCarryTheLoopLength)
{
    IAudFilterGraph* pAudio = nullptr;
    ASSERT_EQ(S_OK, m_pSeq->GetAudDocument()->GetFilterGraph(&pAudio));
    pAudio->Release();   // the song keeps it
    CLoopConstrView* pView = nullptr;
    CStream* pStream = LoopClip(pView);
    ASSERT_NE(nullptr, pView);
    ASSERT_TRUE(pStream->IsLoopEnabled());
    Command(pView, ID_LOOP_PREVIEW);
    ASSERT_TRUE(pView->IsPreviewRunning());
    // The expected length comes from the remix, not from the clip's own length, so each pass ends
    // where the loop does.
    const LONGLONG nLoop = pStream->GetLoopRemix()->GetSourceLengthUTicks(FALSE);
    ASSERT_GT(nLoop, 0);
    EXPECT_EQ(nLoop, CAudPreviewChannels::GetPassLength(pAudio, pView->GetPreviewChannel()));
    Command(pView, ID_LOOP_STOP_PREVIEW);
}

// The frame keeps its size grip in the bottom right corner, hidden while it is maximised, and
// is never sized below 5 row units across or 7 row units, the ruler and both tool bars high.
TEST_F(LoopConstrViewTest, TheFrameHasASizeGripAndAMinimumSize)
{
    Select(SineClip(1, Rate() / 2, 1));
    CLoopConstrView* pView = Open();
    ASSERT_NE(nullptr, pView);
    CScrollBar* pGrip = pView->GetSizeGrip();
    ASSERT_NE(nullptr, pGrip);
    EXPECT_EQ(5, pGrip->GetDlgCtrlID());
    EXPECT_TRUE(pGrip->IsWindowVisible());
    CRect rcView;
    pView->GetClientRect(&rcView);
    CRect rcGrip;
    pGrip->GetWindowRect(&rcGrip);
    pView->ScreenToClient(&rcGrip);
    EXPECT_NEAR(rcView.right, rcGrip.right, 1);   // the bottom row leaves a pixel at its end
    EXPECT_EQ(rcView.bottom, rcGrip.bottom);

    auto* pFrame = dynamic_cast<CLoopConstrViewMDIFrame*>(pView->GetParentFrame());
    ASSERT_NE(nullptr, pFrame);
    // Asks for far less than the minimum, so the size read back is the minimum itself: 5 row units
    // across, and 7 down plus the ruler and both bars as they measure now.
    pFrame->MoveWindow(0, 0, 10, 10);
    PumpUiEvents();
    CRect rcFrame;
    pFrame->GetWindowRect(&rcFrame);
    CRect rcBar;
    pFrame->GetPropertyBar().GetWindowRect(&rcBar);
    CRect rcSlicing;
    pFrame->GetSlicingBar().GetWindowRect(&rcSlicing);
    const int e = CLoopConstrView::GetRowUnit();
    EXPECT_EQ(5 * e, rcFrame.Width());
    EXPECT_EQ(7 * e + CLoopConstrView::GetRulerHeight() + rcBar.Height() + rcSlicing.Height(), rcFrame.Height());

    pFrame->ShowWindow(SW_SHOWMAXIMIZED);
    PumpUiEvents();
    EXPECT_FALSE(pGrip->IsWindowVisible());
    pFrame->ShowWindow(SW_RESTORE);
    PumpUiEvents();
    EXPECT_TRUE(pGrip->IsWindowVisible());
}

// The ruler's pixels: in samples at one sample a pixel, long ticks every 100 samples from below
// the marker strip with their labels, short ticks every 10 at the bottom, button face between;
// in beats, a bevelled line (shadow, then highlight) at every beat with its label "B<n>".
TEST_F(LoopConstrViewTest, TheRulerDrawsItsTicksAndLabels)
{
    CStream* pPlain = SineClip(1, 2LL * Rate(), 1);
    Select(pPlain);
    CLoopConstrView* pView = Open();
    ASSERT_NE(nullptr, pView);
    ASSERT_EQ(kLoopRulerSamples, pView->GetRulerFormat());
    SetZoom(pView, 1.0f);
    CWnd* pRuler = pView->GetRuler();
    pRuler->Invalidate(FALSE);
    PumpUiEvents();
    CRect rc;
    pRuler->GetClientRect(&rc);
    const int nStrip = CLoopConstrView::GetMarkerStripHeight();
    // Height of the short ticks. The label search stops above it, so that short ticks aren't
    // counted as text.
    const int nShort = 3 * CLoopConstrView::GetRowUnit() / 8;
    const COLORREF crText = GetAppColor(1) & 0xFFFFFF;
    const COLORREF crFace = GetSysColor(COLOR_BTNFACE) & 0xFFFFFF;
    CClientDC dc(pRuler);
    const auto pixel = [&](int x, int y) { return dc.GetPixel(x, y) & 0xFFFFFF; };
    // Counts text-coloured pixels between the marker strip and the short ticks. Start it beside a
    // long tick, not on it, because the tick has the same colour and would count as a label.
    const auto textIn = [&](int xFrom, int xTo) {
        int nCount = 0;
        for (int x = xFrom; x < xTo; ++x)
            for (int y = nStrip + 1; y < rc.bottom - nShort - 1; ++y)
                nCount += pixel(x, y) == crText;
        return nCount;
    };
    const CLoopZoomScroll& zoom = pView->GetZoomScroll();
    const int x100 = zoom.SampleToPixel(100);
    const int x110 = zoom.SampleToPixel(110);
    const int x105 = zoom.SampleToPixel(105);
    // Sample 200 must be in view, or the pixel reads below would fall outside the ruler.
    ASSERT_LT(zoom.SampleToPixel(200), rc.right);
    // A long tick shows both under the strip and at the bottom, a short one just at the bottom,
    // and sample 105 has none. Two heights at three columns tell these cases apart.
    EXPECT_EQ(crText, pixel(x100, nStrip + 2));
    EXPECT_EQ(crText, pixel(x100, rc.bottom - 2));
    EXPECT_EQ(crFace, pixel(x110, nStrip + 2));
    EXPECT_EQ(crText, pixel(x110, rc.bottom - 2));
    EXPECT_EQ(crFace, pixel(x105, rc.bottom - 2));
    EXPECT_GT(textIn(x100 + 2, x100 + 30), 0);           // "100"
    // From 152 to 190 lies between the labels of 100 and 200, so any text here would be a label at
    // a wrong place or one that runs too far.
    EXPECT_EQ(0, textIn(zoom.SampleToPixel(150) + 2, zoom.SampleToPixel(190)));

    // Looping, the two seconds are four beats.
    Command(pView, ID_LOOP_ENABLE_LOOPING);
    ASSERT_TRUE(pPlain->IsLoopEnabled());
    // Turning looping on switches the ruler from samples to beats by itself; the test never sets
    // the format.
    ASSERT_EQ(kLoopRulerBeats, pView->GetRulerFormat());
    SetZoom(pView, 100.0f);
    pRuler->Invalidate(FALSE);
    PumpUiEvents();
    // A beat is one quarter note, and 65536 time units make a tick, so this gives the samples per
    // beat. The first beat starts at 0, which puts beat 2 one such length in.
    const double dSamplesPerBeat = CXTime::kTicksPerQuarter * 65536.0 / pView->GetUTicksPerSample();
    const int xBeat2 = zoom.SampleToPixel(static_cast<LONGLONG>(dSamplesPerBeat));
    ASSERT_LT(xBeat2 + 40, rc.right);
    // The bevel is two columns wide: shadow on the beat, highlight right after it. Two columns
    // further the plain face must be back.
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW) & 0xFFFFFF, pixel(xBeat2, rc.bottom - 2));
    EXPECT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT) & 0xFFFFFF, pixel(xBeat2 + 1, rc.bottom - 2));
    EXPECT_EQ(crFace, pixel(xBeat2 + 3, rc.bottom - 2));
    int nLabel = 0;
    // Begins past both bevel columns, so just the label can contribute text-coloured pixels.
    for (int x = xBeat2 + 2; x < xBeat2 + 30; ++x)
        for (int y = nStrip + 1; y < rc.bottom - 2; ++y)
            nLabel += pixel(x, y) == crText;
    EXPECT_GT(nLabel, 0);   // "B2"
}

} // namespace
