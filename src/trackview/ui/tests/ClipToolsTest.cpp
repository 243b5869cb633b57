// The crop and fade tools driven through the real clips pane with real mouse messages: their
// zones on an audio clip, edge and slip drags, fade-handle drags with their limits and snapping,
// one undo step per release that undoes to the same saved bytes, clicks left to the pane, Esc,
// and drags that end at one point along different paths.
#include <gtest/gtest.h>

#include <QTest>

#include <memory>
#include <vector>

#include "commands/resources.h"
#include "editing/TrkEvtSelection.h"
#include "editing/UndoList.h"
#include "fileio/tests/WorkFileBytes.h"
#include "model/Clip.h"
#include "model/Event.h"
#include "model/StreamLoopRemix.h"
#include "model/Track.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFileImport.h"
#include "platform/ui/Cursor.h"
#include "trackview/ClipToolZones.h"
#include "trackview/ui/CropTool.h"
#include "trackview/ui/FadeTool.h"
#include "trackview/ui/tests/ClipsProject.h"
#include "uikit/SnapGrid.h"

using namespace clips_test;

namespace {

constexpr int kRate = 44100;

struct CClipState
{
    ULONGLONG nStart, nOffset, nLength;   // raw, form included
    LONG nFadeIn, nFadeOut, nAnchor;
    bool operator==(const CClipState&) const = default;
};

// A clips project whose rows 0 to 2 show tracks 0 to 2, with an undo list that takes steps.
class CToolProject : public CClipsProject
{
public:
    // Four times the ruler's first zoom: a quarter note is 40 pixels wide.
    CToolProject()
    {
        RegisterCommandResources();
        m_doc.m_undoList.SetCapacity(16);
        m_pRuler->SetZoom(m_pRuler->GetZoom() * 4);
    }

    CSeq* Seq() { return m_doc.m_pSeq; }
    CXTime Ticks(int nTicks) { return CXTime(Seq()->GetTimeServer(), nTicks); }
    CXTime Samples(LONGLONG nSamples)
    {
        CXTime time(Seq()->GetTimeServer(), 0);
        time.SetSamples(nSamples, 0);
        return time;
    }
    // An audio clip on track nTrack from nStart ticks showing nLength ticks of nSeconds of quiet
    // audio, its fades and anchor as given.
    CStream* AudioClip(int nTrack, int nStart, int nLength, LONG nFadeIn = 0, LONG nFadeOut = 0, LONG nAnchor = 0,
                       int nSeconds = 8)
    {
        auto pSource = std::make_shared<CAudSource>();
        pSource->nChannels = 1;
        pSource->nSampleRate = kRate;
        pSource->samples.assign(static_cast<std::size_t>(nSeconds) * kRate, 0.01f);
        std::unique_ptr<CAudEvent, void (*)(CAudEvent*)> pAudio(CAudEvent::Create(), &CAudEvent::Destroy);
        pAudio->AddRegion({CAudSourceStore::Add(pSource), 0, pSource->GetFrameCount(), 1});
        CEvent audio;
        audio.InitAudio(pAudio.get());
        CTrack* pTrack = Seq()->GetTrack(nTrack) ? Seq()->GetTrack(nTrack) : CTrack::Create(Seq(), nTrack, -1);
        CStream* pStream = CStream::Create(pTrack, 0, TRUE);
        EXPECT_TRUE(pStream->InsertEventAt(0, audio));
        pStream->SetStart(Ticks(nStart));
        pStream->SetOffset(Samples(0));
        pStream->SetLength(CXTime::Subtract(Ticks(nStart + nLength), Ticks(nStart)));
        const ClipPtr pClip{pStream->GetClip()};
        EXPECT_NE(nullptr, pClip);
        pClip->SetFades(nFadeIn, nFadeOut);
        pClip->SetAnchorOffset(nAnchor);
        pStream->SyncFadesFromClip(true);
        Repaint();
        return pStream;
    }
    // A MIDI clip on track nTrack from nStart ticks, nLength ticks long, holding one note.
    CStream* MidiClip(int nTrack, int nStart, int nLength)
    {
        CTrack* pTrack = Seq()->GetTrack(nTrack) ? Seq()->GetTrack(nTrack) : CTrack::Create(Seq(), nTrack, 0);
        CStream* pStream = CStream::Create(pTrack, 0, TRUE);
        pStream->SetStart(Ticks(nStart));
        CEvent note;
        note.SetKind(CEvent::Note, 0);
        note.SetKey(60);
        note.SetDuration(240);
        EXPECT_TRUE(pStream->InsertEvent(0, note));
        pStream->SetOffset(Ticks(0));
        pStream->SetLength(Ticks(nLength));
        Repaint();
        return pStream;
    }
    void Repaint()
    {
        m_pPane->Invalidate(FALSE);
        m_pPane->UpdateWindow();
    }
    QWidget* Widget() const { return m_pPane->GetSafeWidget(); }
    int X(int nTicks) const { return m_pPane->PixelOf(CXTime::TicksToUTicks(nTicks)); }
    CRect ClipRect(CStream* pStream)
    {
        return CRect(m_pPane->GetClipRect(m_pPane->TrackNumberToRow(pStream->GetTrack()->GetNumber()), pStream));
    }
    // Presses at from, moves through each point of via and releases at to.
    void Drag(QPoint from, std::vector<QPoint> via, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mousePress(Widget(), Qt::LeftButton, modifiers, from);
        for (QPoint point : via)
            QTest::mouseMove(Widget(), point);
        QTest::mouseMove(Widget(), to);
        QTest::mouseRelease(Widget(), Qt::LeftButton, modifiers, to);
        PumpUiEvents();
    }
    CClipState StateOf(CStream* pStream)
    {
        CClipState state{pStream->GetStart().GetRawValue(), pStream->GetOffset().GetRawValue(),
                         pStream->GetLength().GetRawValue(), 0, 0, 0};
        if (const ClipPtr pClip{pStream->GetClip()}) {
            pClip->GetFades(&state.nFadeIn, &state.nFadeOut);
            pClip->GetAnchorOffset(&state.nAnchor);
        }
        return state;
    }
    LONG ClipStartSamples(CStream* pStream) { return pStream->GetClipStart().GetSamples(nullptr, 0); }
    LONG ClipEndSamples(CStream* pStream) { return pStream->GetClipEnd().GetSamples(nullptr, 0); }
    LONG SamplesAtX(int x) { return static_cast<LONG>(m_pPane->PixelToSamples(x)); }
    int UndoSteps() const { return m_doc.m_undoList.GetCount(); }
    CString LastStepName() const
    {
        return UndoSteps() > 0 ? m_doc.m_undoList.GetAt(UndoSteps() - 1)->GetName() : CString();
    }
    Bytes Saved() { return SaveBytes(Seq()); }
    CCropTool* Crop() { return static_cast<CCropTool*>(m_pPane->GetTool(CClipsView::kToolCrop)); }
    CFadeTool* Fade() { return static_cast<CFadeTool*>(m_pPane->GetTool(CClipsView::kToolFade)); }
};

class ClipTools : public ClipsView
{
};

} // namespace

// The crop zones of an audio clip: the top quarter of an edge without a fade is the fade
// tool's handle, an edge with a fade is a crop zone over its whole height with the hold band
// in its bottom quarter.
TEST_F(ClipTools, AudioEdgesShareTheirHeightWithTheFadeHandles)
{
    CToolProject project;
    CStream* pPlain = project.AudioClip(0, 960, 3840);
    CStream* pFaded = project.AudioClip(1, 960, 3840, kRate / 2, 0);
    const CRect rcPlain = project.ClipRect(pPlain);
    const CRect rcFaded = project.ClipRect(pFaded);
    ASSERT_GT(rcPlain.Width(), 40);
    const int nQuarter = rcPlain.Height() / 4;
    struct CCase
    {
        const char* pszWhat;
        CStream* pClip;
        int y;
        bool bCropStart, bHold, bFadeInHandle;
    };
    const CCase kCases[] = {
        {"no fade: top quarter is the fade handle's", pPlain, rcPlain.top + 1, false, false, true},
        {"no fade: below the top quarter a crop zone", pPlain, rcPlain.bottom - 3 * rcPlain.Height() / 4, true, false,
         false},
        {"no fade: the bottom quarter holds nothing", pPlain, rcPlain.bottom - 2, true, false, false},
        {"with a fade: the top is a crop zone", pFaded, rcFaded.top + 1, true, false, false},
        {"with a fade: above the bottom quarter", pFaded, rcFaded.bottom - nQuarter - 1, true, false, false},
        {"with a fade: the bottom quarter holds", pFaded, rcFaded.bottom - nQuarter, true, true, false},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.pszWhat);
        const int x = project.ClipRect(c.pClip).left + 1;
        const CCropHit hit = HitCropZones(*project.m_pPane, x, c.y);
        EXPECT_EQ(c.pClip, hit.pClip);
        EXPECT_EQ(c.bCropStart, hit.bInStart);
        EXPECT_EQ(c.bHold, hit.bInStart && hit.bStartFade && hit.bInHoldBand);
        EXPECT_EQ(c.bFadeInHandle, HitFadeHandles(*project.m_pPane, x, c.y).bOnFadeIn);
    }
    // A fade-out that starts at the clip start leaves no fade-in handle.
    ClipPtr{pPlain->GetClip()}->SetFades(0, static_cast<LONG>(project.ClipEndSamples(pPlain) -
                                                            project.ClipStartSamples(pPlain)));
    EXPECT_FALSE(HitFadeHandles(*project.m_pPane, rcPlain.left + 1, rcPlain.top + 1).bOnFadeIn);
}

// Hovering shows the tools' cursors: the crop tool's start and end cursors at the edges, the
// hold cursor in the bottom quarter of an edge with a fade, the fade tool's over a handle.
TEST_F(ClipTools, HoverShowsTheToolCursors)
{
    CToolProject project;
    CStream* pClip = project.AudioClip(1, 960, 3840, kRate / 2, 0);
    const CRect rc = project.ClipRect(pClip);
    struct CCase
    {
        QPoint point;
        UINT nCursor;
    };
    const int xFadeInEnd = project.m_pPane->SamplesToPixel(project.ClipStartSamples(pClip) + kRate / 2);
    const CCase kCases[] = {
        {{rc.left + 1, rc.top + 3}, IDC_SLIPSTARTNOHOLD},
        {{rc.left + 1, rc.bottom - 2}, IDC_SLIPSTARTHOLD},
        {{rc.right - 2, rc.bottom - 2}, IDC_SLIPEND},
        {{xFadeInEnd - 1, rc.top + 3}, IDC_XFADEIN},
        {{rc.right - 2, rc.top + 1}, IDC_XFADEOUT},
    };
    // Hover messages carry no keys: an Alt that an earlier test left down would keep the tools out.
    QTest::keyRelease(project.m_pPane->GetSafeWidget(), Qt::Key_Alt);
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.nCursor);
        // Hover: the pane gets moves without a button only while the platform tracks the mouse.
        project.m_pPane->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(c.point.x(), c.point.y()));
        EXPECT_EQ(LoadCursor(reinterpret_cast<HINSTANCE>(1), MAKEINTRESOURCE(c.nCursor)), GetCursor());
    }
}

// Dragging the start edge past the end leaves a clip of length 0 at its old end, audio or MIDI:
// one undo step "Crop clip", whose undo gives back the saved bytes of the song.
TEST_F(ClipTools, StartDraggedPastTheEndLeavesLengthZeroAtTheOldEnd)
{
    for (bool bMidi : {false, true}) {
        SCOPED_TRACE(bMidi ? "MIDI" : "audio");
        CToolProject project;
        CStream* pClip = bMidi ? project.MidiClip(0, 960, 1920) : project.AudioClip(0, 960, 1920);
        const CRect rc = project.ClipRect(pClip);
        const LONGLONG nOldEnd = pClip->GetClipEnd().GetTicks();
        const Bytes before = project.Saved();
        project.Drag(QPoint(rc.left + 1, rc.bottom - 3), {QPoint(rc.left + 20, rc.bottom - 3)},
                     QPoint(rc.right + 30, rc.bottom - 3));
        EXPECT_EQ(nullptr, CWnd::GetCapture());
        EXPECT_EQ(nullptr, project.m_pPane->GetPendingEdit().GetTarget());
        EXPECT_TRUE(pClip->GetLength().IsZero());
        EXPECT_NEAR(nOldEnd, pClip->GetClipStart().GetTicks(), CXTime::kUTicksPerTick);
        ASSERT_EQ(1, project.UndoSteps());
        EXPECT_STREQ("Crop clip", project.LastStepName().c_str());
        ASSERT_TRUE(project.m_doc.m_undoList.Undo());
        EXPECT_EQ(before, project.Saved());
    }
}

// Crop drags of an audio clip's start and end with fades: from the hold band a fade keeps its
// far end, from elsewhere its length; the other fade covers the whole window once the window
// is shorter than it; the anchor follows the contents when the window start moves.
TEST_F(ClipTools, CropDragsFitTheFadesAndTheAnchor)
{
    struct CCase
    {
        const char* pszWhat;
        bool bEnd;          // drag the end edge
        bool bHoldBand;     // press in the bottom quarter
        int nToTicks;       // release at this time
        LONG nFadeIn, nFadeOut, nAnchor;   // at the press, samples
    };
    // The clip runs from 960 to 4800 ticks (2 seconds at 120 beats a minute).
    const CCase kCases[] = {
        {"fade-in held: its end stays", false, true, 1440, kRate / 2, 0, 0},
        {"fade-in not held: its length stays", false, false, 1440, kRate / 2, 0, 0},
        {"fade-out covers a window shorter than it", false, false, 4320, 0, kRate, 0},
        {"fade-out held: its start stays", true, true, 4320, 0, kRate / 2, 0},
        {"fade-in covers a window shorter than it", true, false, 1200, kRate, 0, 0},
        {"the anchor follows the window start", false, false, 1440, 0, 0, kRate},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.pszWhat);
        CToolProject project;
        CStream* pClip = project.AudioClip(0, 960, 3840, c.nFadeIn, c.nFadeOut, c.nAnchor);
        const CRect rc = project.ClipRect(pClip);
        const LONG nOldStart = project.ClipStartSamples(pClip);
        const LONG nOldEnd = project.ClipEndSamples(pClip);
        const int y = c.bHoldBand ? rc.bottom - 2 : rc.top + rc.Height() / 2;
        const int xFrom = c.bEnd ? rc.right - 2 : rc.left + 1;
        const int xTo = project.X(c.nToTicks);
        project.Drag(QPoint(xFrom, y), {}, QPoint(xTo, y));
        ASSERT_EQ(1, project.UndoSteps());
        const CClipState after = project.StateOf(pClip);
        const LONG nStart = project.ClipStartSamples(pClip);
        const LONG nEnd = project.ClipEndSamples(pClip);
        EXPECT_NEAR(c.bEnd ? nOldStart : project.SamplesAtX(xTo), nStart, 1);
        const LONG nWindow = nEnd - nStart;
        if (c.bEnd) {
            EXPECT_NEAR(project.SamplesAtX(xTo), nEnd, 1);
        } else {
            EXPECT_EQ(nOldEnd, nEnd);
        }
        // The dragged edge's fade: held at its far end, or its length kept.
        if (c.bHoldBand) {
            EXPECT_EQ(c.bEnd ? nOldEnd - c.nFadeOut : nOldStart + c.nFadeIn,
                      c.bEnd ? nEnd - after.nFadeOut : nStart + after.nFadeIn);
        } else if (!c.bEnd && c.nFadeIn) {
            EXPECT_EQ(c.nFadeIn, after.nFadeIn);
        }
        // The other edge's fade, longer than the new window, covers it.
        if (c.bEnd ? c.nFadeIn : c.nFadeOut) {
            EXPECT_EQ(nWindow, c.bEnd ? after.nFadeIn : after.nFadeOut);
        }
        if (c.nAnchor) {
            EXPECT_EQ(c.nAnchor - (nStart - nOldStart), after.nAnchor);
        }
    }
}

// With Shift and Alt a drag in a clip's middle slips the contents under the window, which
// stays; a looping clip refuses the slip and the moves of an edge with its contents.
TEST_F(ClipTools, ShiftAltSlipsTheContentsAndLoopsRefuse)
{
    CToolProject project;
    CStream* pClip = project.AudioClip(0, 960, 3840);
    CStream* pLoop = project.AudioClip(1, 960, 3840);
    pLoop->EnsureLoopRemix()->m_bLoop = TRUE;
    const CRect rc = project.ClipRect(pClip);
    const LONGLONG nWindowStart = pClip->GetClipStart().GetTicks();
    const LONGLONG nWindowEnd = pClip->GetClipEnd().GetTicks();
    const LONGLONG nStart = pClip->GetStart().GetTicks();
    const int xMid = rc.CenterPoint().x;
    const int y = rc.CenterPoint().y;
    project.Drag(QPoint(xMid, y), {}, QPoint(xMid + 20, y), Qt::ShiftModifier | Qt::AltModifier);
    ASSERT_EQ(1, project.UndoSteps());
    EXPECT_NEAR(nWindowStart, pClip->GetClipStart().GetTicks(), CXTime::kUTicksPerTick);
    EXPECT_NEAR(nWindowEnd, pClip->GetClipEnd().GetTicks(), CXTime::kUTicksPerTick);
    EXPECT_NEAR(nStart + project.m_pPane->PixelToTime(20), pClip->GetStart().GetTicks(), CXTime::kUTicksPerTick);

    // The contents start no later than the window end and end no earlier than its start.
    CStream* pShort = project.AudioClip(2, 960, 3840, 0, 0, 0, 1);
    const CRect rcShort = project.ClipRect(pShort);
    const int yShort = rcShort.CenterPoint().y;
    const LONGLONG nShortWindowStart = pShort->GetClipStart().GetTicks();
    const LONGLONG nShortWindowEnd = pShort->GetClipEnd().GetTicks();
    project.Drag(QPoint(rcShort.CenterPoint().x, yShort), {}, QPoint(rcShort.CenterPoint().x + 300, yShort),
                 Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_NEAR(nShortWindowEnd, pShort->GetStart().GetTicks(), CXTime::kUTicksPerTick);
    project.Drag(QPoint(rcShort.CenterPoint().x, yShort), {}, QPoint(rcShort.CenterPoint().x - 300, yShort),
                 Qt::ShiftModifier | Qt::AltModifier);
    CXTime contentsEnd;
    pShort->GetEventsEndTime(contentsEnd, FALSE);
    EXPECT_NEAR(nShortWindowStart, contentsEnd.GetTicks(), CXTime::kUTicksPerTick);
    EXPECT_NEAR(nShortWindowStart, pShort->GetClipStart().GetTicks(), CXTime::kUTicksPerTick);
    EXPECT_NEAR(nShortWindowEnd, pShort->GetClipEnd().GetTicks(), CXTime::kUTicksPerTick);
    EXPECT_EQ(3, project.UndoSteps());

    const CClipState loop = project.StateOf(pLoop);
    const CRect rcLoop = project.ClipRect(pLoop);
    const int yLoop = rcLoop.CenterPoint().y;
    for (QPoint from : {QPoint(rcLoop.CenterPoint().x, yLoop), QPoint(rcLoop.left + 1, yLoop),
                        QPoint(rcLoop.right - 2, yLoop)}) {
        QTest::mousePress(project.Widget(), Qt::LeftButton, Qt::ShiftModifier | Qt::AltModifier, from);
        EXPECT_EQ(CCropDrag::kIdle, project.Crop()->GetMode());
        QTest::mouseRelease(project.Widget(), Qt::LeftButton, Qt::ShiftModifier | Qt::AltModifier, from);
        PumpUiEvents();
    }
    EXPECT_EQ(loop, project.StateOf(pLoop));
    EXPECT_EQ(3, project.UndoSteps());
}

// The fade handles: the fade-in stops at the fade-out's start and the fade-out at the fade-in's
// end; each release is one step "Change Clip Fade Times" that undoes to the same bytes.
TEST_F(ClipTools, FadeHandlesStopAtTheOtherFade)
{
    CToolProject project;
    CStream* pClip = project.AudioClip(0, 960, 3840, kRate / 2, kRate / 2);
    const CRect rc = project.ClipRect(pClip);
    const LONG nStart = project.ClipStartSamples(pClip);
    const LONG nEnd = project.ClipEndSamples(pClip);
    const int xInEnd = project.m_pPane->SamplesToPixel(nStart + kRate / 2);
    const int xOutStart = project.m_pPane->SamplesToPixel(nEnd - kRate / 2);
    const int y = rc.CenterPoint().y;
    const Bytes before = project.Saved();

    project.Drag(QPoint(xInEnd - 1, y), {QPoint(xInEnd + 10, y)}, QPoint(rc.right + 20, y));
    CClipState after = project.StateOf(pClip);
    EXPECT_EQ(nEnd - nStart - kRate / 2, after.nFadeIn);
    EXPECT_EQ(kRate / 2, after.nFadeOut);
    ASSERT_EQ(1, project.UndoSteps());
    EXPECT_STREQ("Change Clip Fade Times", project.LastStepName().c_str());
    ASSERT_TRUE(project.m_doc.m_undoList.Undo());
    EXPECT_EQ(before, project.Saved());
    project.Repaint();

    project.Drag(QPoint(xOutStart + 1, y), {QPoint(xOutStart - 10, y)}, QPoint(rc.left - 20, y));
    after = project.StateOf(pClip);
    EXPECT_EQ(kRate / 2, after.nFadeIn);
    EXPECT_EQ(nEnd - nStart - kRate / 2, after.nFadeOut);
    EXPECT_STREQ("Change Clip Fade Times", project.LastStepName().c_str());
}

// A fade handle snaps to a grid point 5 pixels away, not to one 6 pixels away.
TEST_F(ClipTools, FadeHandleSnapsWithinFivePixels)
{
    for (int nPixels : {5, 6}) {
        SCOPED_TRACE(nPixels);
        CToolProject project;
        CSnapGrid& grid = project.m_pRuler->GetSnapGrid();
        grid.SetEnabled(TRUE);
        grid.SetMode(CSnapGrid::kModeMusical);
        grid.SetResolution(960);
        CStream* pClip = project.AudioClip(0, 960, 3840 * 2);
        const CRect rc = project.ClipRect(pClip);
        const int xGrid = project.X(1920);
        ASSERT_GT(xGrid - rc.left, 12);
        project.Drag(QPoint(rc.left + 1, rc.top + 1), {QPoint(rc.left + 4, rc.top + 1)},
                     QPoint(xGrid + nPixels, rc.top + 1));
        const LONG nGridFade = project.Ticks(1920).GetSamples(nullptr, 0) - project.ClipStartSamples(pClip);
        const CClipState after = project.StateOf(pClip);
        if (nPixels == 5)
            EXPECT_EQ(nGridFade, after.nFadeIn);
        else
            EXPECT_EQ(project.SamplesAtX(xGrid + nPixels) - project.ClipStartSamples(pClip), after.nFadeIn);
    }
}

// A press on an edge or a handle released within 2 pixels changes nothing and is the pane's;
// Esc, a lost capture or the clip's removal during a drag put the drawing and the clip back and
// file nothing.
TEST_F(ClipTools, ClicksAndEscapeLeaveTheClip)
{
    CToolProject project;
    CStream* pClip = project.AudioClip(0, 960, 3840, kRate / 2, 0);
    const CRect rc = project.ClipRect(pClip);
    const Bytes before = project.Saved();
    const int xInEnd = project.m_pPane->SamplesToPixel(project.ClipStartSamples(pClip) + kRate / 2);
    const QPoint kCropPoint(rc.right - 2, rc.CenterPoint().y);
    const QPoint kFadePoint(xInEnd - 1, rc.CenterPoint().y);
    for (QPoint from : {kCropPoint, kFadePoint}) {
        project.Drag(from, {QPoint(from.x() + 1, from.y())}, QPoint(from.x() + 1, from.y()));
        EXPECT_EQ(nullptr, CWnd::GetCapture());

        QTest::mousePress(project.Widget(), Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(project.Widget(), QPoint(from.x() + 30, from.y()));
        EXPECT_TRUE(project.Crop()->GetMode() != CCropDrag::kIdle || project.Fade()->GetMode() != CFadeTool::kIdle);
        QTest::keyClick(project.Widget(), Qt::Key_Escape);
        EXPECT_EQ(CCropDrag::kIdle, project.Crop()->GetMode());
        EXPECT_EQ(CFadeTool::kIdle, project.Fade()->GetMode());
        EXPECT_EQ(nullptr, project.m_pPane->GetPendingEdit().GetTarget());
        EXPECT_EQ(nullptr, CWnd::GetCapture());
        QTest::mouseRelease(project.Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(from.x() + 30, from.y()));
        PumpUiEvents();
    }
    // A lost capture, the removal of the clip or of its track and a whole new song end a drag
    // the same way; the removal of another track does not.
    enum EEnd
    {
        kLostCapture,
        kClipRemoved,
        kTrackRemoved,
        kWholeSong,
    };
    for (EEnd nEnd : {kLostCapture, kClipRemoved, kTrackRemoved, kWholeSong}) {
        SCOPED_TRACE(nEnd);
        for (QPoint from : {kCropPoint, kFadePoint}) {
            QTest::mousePress(project.Widget(), Qt::LeftButton, Qt::NoModifier, from);
            QTest::mouseMove(project.Widget(), QPoint(from.x() + 30, from.y()));
            project.Hint(CBaseDocument::kHintTrackRemoved, 5);
            EXPECT_TRUE(project.Crop()->GetMode() != CCropDrag::kIdle || project.Fade()->GetMode() != CFadeTool::kIdle);
            if (nEnd == kLostCapture)
                project.m_pPane->SendMessage(WM_CANCELMODE, 0, 0);
            else if (nEnd == kClipRemoved)
                project.Hint(CBaseDocument::kHintStreamRemoved, reinterpret_cast<intptr_t>(pClip));
            else if (nEnd == kTrackRemoved)
                project.Hint(CBaseDocument::kHintTrackRemoved, 0);
            else
                project.Hint(0, 0);
            EXPECT_EQ(CCropDrag::kIdle, project.Crop()->GetMode());
            EXPECT_EQ(CFadeTool::kIdle, project.Fade()->GetMode());
            EXPECT_EQ(nullptr, project.m_pPane->GetPendingEdit().GetTarget());
            QTest::mouseRelease(project.Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(from.x() + 30, from.y()));
            PumpUiEvents();
        }
    }
    EXPECT_EQ(0, project.UndoSteps());
    EXPECT_EQ(before, project.Saved());
}

// Two drags through different points to the same release point give the same clip, for the
// edge modes and the slip.
TEST_F(ClipTools, TheReleasePointAloneDecidesTheClip)
{
    struct CCase
    {
        const char* pszWhat;
        bool bEnd;
        Qt::KeyboardModifiers modifiers;
        bool bMiddle;
    };
    const CCase kCases[] = {
        {"crop start", false, Qt::NoModifier, false},
        {"crop end", true, Qt::NoModifier, false},
        {"move start with the contents", false, Qt::ShiftModifier | Qt::AltModifier, false},
        {"move end with the contents", true, Qt::ShiftModifier | Qt::AltModifier, false},
        {"slip", false, Qt::ShiftModifier | Qt::AltModifier, true},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.pszWhat);
        std::vector<CClipState> results;
        for (int nPath = 0; nPath < 2; ++nPath) {
            CToolProject project;
            CStream* pClip = project.AudioClip(0, 960, 3840, kRate / 4, kRate / 4, kRate);
            const CRect rc = project.ClipRect(pClip);
            const int y = rc.CenterPoint().y;
            const int xFrom = c.bMiddle ? rc.CenterPoint().x : c.bEnd ? rc.right - 2 : rc.left + 1;
            // Past the other edge and back, or straight there.
            std::vector<QPoint> via = nPath == 0 ? std::vector<QPoint>{QPoint(xFrom + 200, y), QPoint(xFrom - 300, y)}
                                                 : std::vector<QPoint>{QPoint(xFrom + 5, y)};
            project.Drag(QPoint(xFrom, y), via, QPoint(xFrom + 17, y), c.modifiers);
            EXPECT_EQ(1, project.UndoSteps());
            results.push_back(project.StateOf(pClip));
        }
        EXPECT_EQ(results[0], results[1]);
    }
}

// An edge snaps to the grid point near the pointer when the ruler moves to the grid, and by a
// whole grid step from where it was when the ruler moves by the grid.
TEST_F(ClipTools, EdgesSnapAsTheRulersMoveModeSays)
{
    struct CCase
    {
        const char* pszWhat;
        int nMoveMode;
        int nEndTicks;
    };
    const CCase kCases[] = {
        {"move to the grid", 1, 5760},
        {"move by the grid", 0, 4900 + 960},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.pszWhat);
        CToolProject project;
        CSnapGrid& grid = project.m_pRuler->GetSnapGrid();
        grid.SetEnabled(TRUE);
        grid.SetMode(CSnapGrid::kModeMusical);
        grid.SetResolution(960);
        *project.m_pRuler->GetMoveMode() = c.nMoveMode;
        CStream* pClip = project.AudioClip(0, 960, 3940);
        const CRect rc = project.ClipRect(pClip);
        const int y = rc.CenterPoint().y;
        project.Drag(QPoint(rc.right - 2, y), {}, QPoint(project.X(4900 + 960) + 1, y));
        EXPECT_NEAR(CXTime::TicksToUTicks(c.nEndTicks), pClip->GetClipEnd().GetTicks(), CXTime::kUTicksPerTick);
    }
}

// Alt alone keeps the tools out: an Alt drag from a clip's edge or a fade handle selects a
// time range, and the clip stays as it was.
TEST_F(ClipTools, AltDragFromAnEdgeSelectsARange)
{
    CToolProject project;
    CStream* pClip = project.AudioClip(0, 960, 3840, kRate / 2, 0);
    const CRect rc = project.ClipRect(pClip);
    const CClipState before = project.StateOf(pClip);
    const int xInEnd = project.m_pPane->SamplesToPixel(project.ClipStartSamples(pClip) + kRate / 2);
    for (QPoint from : {QPoint(rc.right - 2, rc.CenterPoint().y), QPoint(rc.left + 3, rc.CenterPoint().y),
                        QPoint(xInEnd - 1, rc.CenterPoint().y)}) {
        const QPoint to(from.x() + 60, from.y());
        QTest::mousePress(project.Widget(), Qt::LeftButton, Qt::AltModifier, from);
        EXPECT_EQ(CCropDrag::kIdle, project.Crop()->GetMode());
        EXPECT_EQ(CFadeTool::kIdle, project.Fade()->GetMode());
        QTest::mouseMove(project.Widget(), to);
        QTest::mouseRelease(project.Widget(), Qt::LeftButton, Qt::AltModifier, to);
        PumpUiEvents();
        auto* pSelection = dynamic_cast<CTrkEvtSelection*>(project.m_doc.GetCommandSelection());
        ASSERT_NE(nullptr, pSelection);
        CXTime selectedFrom;
        CXTime selectedThru;
        pSelection->GetFrom(selectedFrom);
        pSelection->GetThru(selectedThru);
        EXPECT_NEAR(from.x(), project.m_pPane->PixelOf(selectedFrom.GetTicks()), 1);
        EXPECT_NEAR(to.x(), project.m_pPane->PixelOf(selectedThru.GetTicks()), 1);
    }
    EXPECT_EQ(before, project.StateOf(pClip));
    EXPECT_EQ(0, project.UndoSteps());
}

// A drag that comes back to the values of the press files no step: a slip back to its start,
// fade handles pushed back past the clip's edges.
TEST_F(ClipTools, DragBackToThePressChangesNothing)
{
    CToolProject project;
    CStream* pClip = project.AudioClip(0, 960, 3840);
    const CRect rc = project.ClipRect(pClip);
    const int y = rc.CenterPoint().y;
    const Bytes before = project.Saved();
    project.Drag(QPoint(rc.CenterPoint().x, y), {QPoint(rc.CenterPoint().x + 30, y)}, QPoint(rc.CenterPoint().x, y),
                 Qt::ShiftModifier | Qt::AltModifier);
    project.Drag(QPoint(rc.left + 1, rc.top + 1), {QPoint(rc.left + 30, rc.top + 1)}, QPoint(rc.left - 20, rc.top + 1));
    project.Drag(QPoint(rc.right - 2, rc.top + 1), {QPoint(rc.right - 30, rc.top + 1)},
                 QPoint(rc.right + 20, rc.top + 1));
    EXPECT_EQ(0, project.UndoSteps());
    EXPECT_EQ(before, project.Saved());
    // A real change files its step.
    project.Drag(QPoint(rc.right - 2, rc.top + 1), {}, QPoint(rc.right - 30, rc.top + 1));
    EXPECT_EQ(1, project.UndoSteps());
}

// While a fade handle moves, only the pane shows the dragged fade: the clip keeps the fades of
// the press until the release applies the new ones.
TEST_F(ClipTools, FadeDragShowsTheFadeWithoutWritingTheClip)
{
    CToolProject project;
    CStream* pClip = project.AudioClip(0, 960, 3840);
    const CRect rc = project.ClipRect(pClip);
    const CClipState before = project.StateOf(pClip);
    const QPoint to(rc.left + 40, rc.top + 1);
    QTest::mousePress(project.Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(rc.left + 1, rc.top + 1));
    QTest::mouseMove(project.Widget(), to);
    project.Repaint();
    EXPECT_EQ(before, project.StateOf(pClip));
    const CPendingClipEdit& pending = project.m_pPane->GetPendingEdit();
    EXPECT_EQ(pClip, pending.GetTarget());
    LONG nIn = 0;
    LONG nOut = 0;
    pending.GetFades(pClip, nIn, nOut);
    const LONG nDragged = project.SamplesAtX(to.x()) - project.ClipStartSamples(pClip);
    EXPECT_EQ(nDragged, nIn);
    QTest::mouseRelease(project.Widget(), Qt::LeftButton, Qt::NoModifier, to);
    PumpUiEvents();
    EXPECT_EQ(nullptr, pending.GetTarget());
    EXPECT_EQ(nDragged, project.StateOf(pClip).nFadeIn);
    EXPECT_EQ(1, project.UndoSteps());
}
