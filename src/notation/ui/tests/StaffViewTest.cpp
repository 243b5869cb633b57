// The staff view in the program's windows (offscreen): opened from the project's View command,
// drawing its staves, scrolling, zooming, paging with the now time, sharing its settings and
// keeping its state in the saved project.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "commands/ui/resources.h"
#include "editing/UndoEventActions.h"
#include "engine/EngineStartup.h"
#include "engine/tests/SteppedClockEngine.h"
#include "editing/TrkEvtSelection.h"
#include "editing/UndoList.h"
#include "commands/ui/TrackPickDlgs.h"
#include "foundation/HelpCommand.h"
#include "foundation/PitchStr.h"
#include "foundation/ResString.h"
#include "foundation/RegKey.h"
#include "model/Event.h"
#include "model/MarkerList.h"
#include "model/MeterMap.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "model/TrackEngineLink.h"
#include "notation/ChordLibrary.h"
#include "notation/StaffDoc.h"
#include "notation/StaffDocs.h"
#include "notation/StaffRows.h"
#include "notation/StaffTemplates.h"
#include "notation/StaffViewData.h"
#include "notation/resources.h"
#include "notation/ui/ChordPropsDlg.h"
#include "notation/ui/StaffMarkDlgs.h"
#include "notation/ui/StaffView.h"
#include "notation/ui/StaffViewFrame.h"
#include "notation/ui/StaffTimeRuler.h"
#include "notation/ui/StaffViewTransport.h"
#include "notation/ui/resources.h"
#include "notation/ui/tests/NotationFontSupport.h"
#include "platform/base/CMemFile.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Paths.h"
#include "platform/seqdriver/tests/SteppedVirtualDriver.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CommonDialogScript.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/ModalLoop.h"
#include "platform/ui/PrintDC.h"
#include "platform/ui/PrintPreview.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/tests/DialogSteps.h"
#include "platform/testing/MenuSteps.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/WindowPlacement.h"
#include "shell/ui/AppHelp.h"
#include "shell/ui/AppProgress.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/ClipServices.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/DocumentFrames.h"
#include "shell/ui/DocumentAutomation.h"
#include "shell/ui/StartupSeams.h"
#include "shell/ui/resources.h"
#include "shell/ui/ViewKinds.h"
#include "shell/ui/ZentrickDocTemplate.h"
#include "shell/ui/tests/ShellUiTestSupport.h"
#include "uikit/ColorTable.h"
#include "editing/UndoTimeActions.h"
#include "uikit/MarkerText.h"
#include "uikit/PropPitch.h"
#include "uikit/SnapGrid.h"
#include "uikit/ui/AppFrame.h"
#include "uikit/ui/SnapDlg.h"
#include "uikit/ui/resources.h"
#include "uikit/ui/AppViewFactory.h"
#include "uikit/ui/BaseApp.h"

namespace {

// Makes the staff view the one kind the fixture's program knows. SetUp installs the table before
// the program starts.
const CViewKindRow kStaffKind[] = {{ID_VIEW_STAFF, &GetStaffViewFactory()}};

// The snap dialog's stand-in: where it was placed, with its first row; OK with a half note.
POINT g_snapDialogAt{-1, -1};
// The hook is a plain function without a context, so it hands what it saw to the test through
// globals.
int g_nSnapDialogFirstRow = 0;
BOOL AnswerSnapDialogWithAHalfNote(CSnapDialogRequest& request)
{
    // A request without a position is noted as (-1, -1), so it differs from a corner of the button
    // on the screen.
    g_snapDialogAt = request.pPosition ? *request.pPosition : POINT{-1, -1};
    g_nSnapDialogFirstRow = request.nFirstRow;
    // 1920 ticks are two quarters of 960, longer than the step the view is expected to accept, so
    // the answer puts its limit to the test.
    request.nResolution = 1920;
    return TRUE;
}

// Runs the program with one project whose tracks 0 to 2 have a clip each, and offers the steps the
// tests share: opening a staff view, inserting events, sending commands and keys, and finding on
// the drawn page what the layout knows. Positions are found by asking the layout or by reading
// pixels, so the tests do not depend on fixed coordinates of notes and marks.
class StaffView : public testing::Test
{
protected:
    void SetUp() override
    {
        // The skip comes before the program is started, so TearDown has to cope with a null
        // m_pStarted.
        if (!InstallSystemNotationFont())
            GTEST_SKIP() << "the notation font is not installed";
        InitShellUiForTesting();
        RegisterUndoActionResources();
        RegisterNotationResources();
        RegisterStaffViewResources();
        RegisterCommandUiResources();
        CopyDefaultColors(0x1000000);
        // Installed ahead of CStartedApp, so the program already knows the staff view's command
        // when it starts.
        SetViewKindTable(kStaffKind);
        m_pStarted = std::make_unique<CStartedApp>(std::vector<std::string>{});
        ASSERT_TRUE(m_pStarted->bStarted);
        m_pDoc = GetActiveProjectDoc();
        ASSERT_NE(nullptr, m_pDoc);
        m_pSeq = m_pDoc->GetSeq();
        // Each track gets a clip because the tests show these tracks in a staff view and look for
        // their events in the first clip.
        for (int nTrack : {0, 1, 2})
            ASSERT_NE(nullptr, FindOrCreateClipAt(m_pSeq, nTrack, 0, FALSE, FALSE, nullptr));
    }
    void TearDown() override
    {
        // SetUp may have skipped or failed, so neither the program nor its main window is certain.
        // Tests may also have opened further projects; clearing the flag on each one lets them
        // close without a question about saving.
        if (m_pStarted && m_pStarted->app.GetMainFrame())
            for (CZentrickDoc* pDoc : GetOpenProjects())
                pDoc->SetModifiedFlag(FALSE);
        // The program and its windows go first and the view table after them, the reverse of
        // SetUp.
        m_pStarted.reset();
        SetViewKindTable({});
    }
    // Opens a staff view through the project's View command, or a new one as the command does
    // with Shift held (bNew); null when none opened.
    CStaffViewFrame* Open(bool bNew = false)
    {
        // The frames are listed before the command, because the command itself returns no window.
        // A frame missing from this list afterwards is the new one.
        const std::vector<CStaffViewFrame*> before = StaffFrames();
        if (bNew)
            OpenDocumentView(m_pDoc, ID_VIEW_STAFF, FALSE);
        else
            m_pDoc->OnCmdMsg(ID_VIEW_STAFF, CN_COMMAND, nullptr, nullptr);
        PumpUiEvents();
        CStaffViewFrame* pFrame = nullptr;
        for (CStaffViewFrame* pNew : StaffFrames())
            if (std::find(before.begin(), before.end(), pNew) == before.end())
                pFrame = pNew;
        // The plain command may bring forward a view that is already open instead of making one;
        // then the first of the earlier frames is the answer. With bNew there is no such fallback,
        // so null tells that no new view came up.
        if (!pFrame && !bNew && !before.empty())
            pFrame = before.front();
        // One fixed size for each opened view keeps the number of visible measures and rows alike
        // from test to test.
        if (pFrame)
            pFrame->GetOwner()->MoveWindow(CRect(0, 0, 900, 500));
        PumpUiEvents();
        return pFrame;
    }
    // Collects the staff frames among the program's views, docked and floating alike. Tests call
    // it again after a view was closed or made floating instead of keeping an older list.
    std::vector<CStaffViewFrame*> StaffFrames() const
    {
        std::vector<CStaffViewFrame*> frames;
        for (CBaseAppView* pView : GetAppViews())
            if (auto* pFrame = dynamic_cast<CStaffViewFrame*>(pView))
                frames.push_back(pFrame);
        return frames;
    }
    // Inserts a note as an undoable edit, at the place in the stream that keeps it in time order.
    // Views are not told here: a test that already has a view open sends the hint or asks for a
    // new layout itself. A failed ASSERT leaves this helper only, not the test that called it.
    void InsertNote(int nTrack, int nTick, int nDuration, int nKey)
    {
        CStream* pStream = FindOrCreateClipAt(m_pSeq, nTrack, 0, FALSE, TRUE, nullptr);
        CEvent event;
        event.SetKind(CEvent::Note, nTick);
        event.SetKey(nKey);
        event.SetVelocity(100);
        event.SetDuration(nDuration);
        ASSERT_TRUE(UndoableInsertEvent(pStream, pStream->FindEventAfterTick(nTick), event, nullptr));
    }
    // Leaves the denominator at the entry's default, which the tests count as quarters: a
    // numerator of 16 is their 16/4 measure.
    void SetMeter(int nMeasure, int nNumerator)
    {
        CMeterEntry entry;
        entry.nMeasure = nMeasure;
        entry.nNumerator = nNumerator;
        ASSERT_TRUE(m_pSeq->GetMeterMap()->AddMeter(entry));
    }
    // The message is sent, not posted, so the handler has finished when this returns. For a
    // command that opens a modal dialog the steps that answer it must therefore be queued
    // beforehand.
    static void Command(CStaffViewFrame* pFrame, UINT nID) { pFrame->GetOwner()->SendMessage(WM_COMMAND, nID, 0); }
    // Sends the key to the view's own widget, so the frame sees it as it would see a key typed in
    // the view.
    static void Key(CStaffView* pView, int nKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(pView->GetSafeWidget(), static_cast<Qt::Key>(nKey), modifiers);
        PumpUiEvents();
    }
    // Rows of the view's client area that are dark across most of its width: staff lines.
    static int StaffLineRows(CStaffView* pView)
    {
        // Painted afresh first, since the pixels are read back from the window and would otherwise
        // show an older state.
        pView->Invalidate();
        pView->UpdateWindow();
        PumpUiEvents();
        CRect rc;
        pView->GetClientRect(&rc);
        CClientDC dc(pView);
        int nRows = 0;
        for (int y = 0; y < rc.Height(); ++y) {
            int nDark = 0;
            // Each third pixel is sampled and judged by its red byte alone, which is enough for
            // black on white.
            for (int x = 0; x < rc.Width(); x += 3)
                nDark += (dc.GetPixel(x, y) & 0xFF) < 128 ? 1 : 0;
            // With samples three pixels apart, a sixth of the width stands for half of the
            // samples: at width 900 there are 300 samples, and a row counts from 151 dark ones.
            nRows += nDark > rc.Width() / 6 ? 1 : 0;
        }
        return nRows;
    }
    // The middle of the points where the layout finds a hit of the code; (-1, -1) for none.
    static CPoint FindHit(CStaffView* pView, StaffHitCode code)
    {
        // The text bands reach as far as the drawing did.
        pView->Invalidate();
        pView->UpdateWindow();
        PumpUiEvents();
        CRect rc;
        pView->GetClientRect(&rc);
        // Starts inside out, so the first hit sets all four sides and an untouched right side of
        // -1 means that nothing was hit. The box spans each hit of the code, so with two marks of
        // one kind the middle could fall between them; tests keep one such mark in sight.
        CRect rcHit(INT_MAX, INT_MAX, -1, -1);
        for (int y = 0; y < rc.Height(); ++y)
            for (int x = 0; x < rc.Width(); x += 2) {
                // Rows are scanned one by one and columns in steps of two, fine enough for the
                // notes and marks looked for here.
                StaffHitInfo info{};
                if (pView->GetLayout()->HitTest(1, x, y, info, true, false, false) == code)
                    rcHit = CRect(std::min<int>(rcHit.left, x), std::min<int>(rcHit.top, y),
                                  std::max<int>(rcHit.right, x), std::max<int>(rcHit.bottom, y));
            }
        return rcHit.right < 0 ? CPoint(-1, -1) : rcHit.CenterPoint();
    }
    // Works as InsertNote does, but takes the tick from the mark itself, so the caller must have
    // set it with SetKind beforehand.
    void InsertMark(int nTrack, const CEvent& mark)
    {
        CStream* pStream = FindOrCreateClipAt(m_pSeq, nTrack, 0, FALSE, TRUE, nullptr);
        ASSERT_TRUE(UndoableInsertEvent(pStream, pStream->FindEventAfterTick(mark.GetTickTime()), mark, nullptr));
    }
    // A staff view on a whole note with the chord pszName above it, and the point that hits the
    // chord; null when either is missing.
    CStaffView* OpenOnAChord(const char* pszName, CPoint& at)
    {
        // The whole note gives the clip a length of 3840 ticks, so the chord at tick 0 stands over
        // something that is laid out.
        InsertNote(0, 0, 3840, 72);
        CEvent chord;
        chord.SetKind(CEvent::Chord, 0);
        chord.SetText(pszName);
        InsertMark(0, chord);
        CStaffViewFrame* pFrame = Open();
        if (!pFrame)
            return nullptr;
        at = FindHit(pFrame->GetStaffView(), Chord);
        // A chord that was not laid out is reported here, and the null that follows lets the
        // caller's ASSERT stop the test.
        EXPECT_GE(at.x, 0) << "the chord is laid out";
        return at.x >= 0 ? pFrame->GetStaffView() : nullptr;
    }
    // Finds boxes raised by a string resource number. Boxes shown with finished text are looked up
    // by strText in the tests themselves.
    bool MessageShown(UINT nID) const
    {
        for (const CMessageBoxCall& call : m_boxes.GetCalls())
            if (call.nIDPrompt == nID)
                return true;
        return false;
    }

    // Declared ahead of the program, so it is made before it and destroyed after it, and also
    // records boxes shown while the program starts or closes.
    CMessageBoxScript m_boxes;
    std::unique_ptr<CStartedApp> m_pStarted;
    // Borrowed from the running program. A test that closes and reopens the project has to set the
    // document again and must not go on using the old sequence.
    CZentrickDoc* m_pDoc = nullptr;
    CSeq* m_pSeq = nullptr;
};

}  // namespace

// Opens the view from the project's command and checks three results of it: the track it chose,
// the lines it painted and the caption.
TEST_F(StaffView, TheViewCommandOpensItOnTheCurrentTrackDrawingItsStaff)
{
    InsertNote(0, 0, 960, 72);
    CStaffViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    CStaffView* pView = pFrame->GetStaffView();
    ASSERT_NE(nullptr, pView);
    EXPECT_EQ(std::vector<int>{0}, pView->GetShownTracks());
    EXPECT_GE(StaffLineRows(pView), 5) << "the five lines of the track's staff";
    CString strCaption;
    pFrame->GetCaption(strCaption);
    CString strEnd;
    // Track numbers are counted from 1 in the caption and from 0 in the sequence, so track 0 reads
    // as 1. The project's title stands before this part, hence the search for it instead of a
    // comparison of the whole caption.
    strEnd.Format(" - Staff - Трек 1 %s", m_pSeq->GetTrack(0)->GetName().c_str());
    EXPECT_NE(std::string::npos, strCaption.str().find(strEnd.str())) << strCaption.c_str();
}

// Walks the limit from both sides: 16 quarters in a measure are refused with a message, 15 are
// accepted, and a change back to 16 closes the view that was open.
TEST_F(StaffView, SongsWithMetersOf16QuartersOrMoreDoNotOpenOrCloseIt)
{
    SetMeter(2, 16);
    EXPECT_EQ(nullptr, Open());
    EXPECT_TRUE(StaffFrames().empty());
    EXPECT_TRUE(MessageShown(IDS_STAFF_METER_TOO_LONG));

    // Written to the same measure as before, this entry has to take the place of the 16, or the
    // view would be refused again.
    SetMeter(2, 15);
    CStaffViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    // A meter change to 16/4 while open closes it.
    SetMeter(3, 16);
    // The meter map was changed directly, so the hint is sent by hand to let the view check the
    // measures again.
    m_pDoc->NotifyViews(nullptr, CBaseDocument::kHintMeterMap, CBaseDocument::NumberHint(-1));
    PumpUiEvents();
    EXPECT_TRUE(StaffFrames().empty());
}

// Runs the point size through its ends: 7 is the smallest, where zooming out is disabled, and 128
// the largest. The fader and the shared settings have to follow the view.
TEST_F(StaffView, ZoomStepsStopAtTheEndsAndTheFaderSetsThePointSize)
{
    InsertNote(0, 0, 960, 72);
    CStaffViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    CStaffView* pView = pFrame->GetStaffView();
    pView->SetPointSize(7);
    // Asks the frame for the command's state the way a toolbar or menu does, without running the
    // command.
    CCommandUiState state(ID_STAFF_ZOOM_OUT);
    state.DoUpdate(pFrame->GetOwner(), FALSE);
    EXPECT_FALSE(state.bEnabled) << "zoom out at 7";
    // Kept as the measure of the smallest staff, to compare with the one at point size 40.
    const int nSmallGap = pView->GetFonts().GetLineGap();

    // Shift has to be down when the command arrives, because it turns one step of zoom into a jump
    // to the end: from 7 straight to 128. It is released right after, so the rest of the test runs
    // without it.
    QTest::keyPress(pView->GetSafeWidget(), Qt::Key_Shift);
    Command(pFrame, ID_STAFF_ZOOM_IN);
    QTest::keyRelease(pView->GetSafeWidget(), Qt::Key_Shift);
    EXPECT_EQ(128, pView->GetPointSize());
    EXPECT_EQ(128, static_cast<int>(pFrame->GetZoomFader().GetValue()));

    // The change goes the other way here, from the fader to the view and on to the settings.
    pFrame->GetZoomFader().SetValue(40.0f, TRUE);
    PumpUiEvents();
    EXPECT_EQ(40, pView->GetPointSize());
    EXPECT_EQ(40, pView->GetStaffDoc()->m_nPointSizeDisplay);
    EXPECT_GT(pView->GetFonts().GetLineGap(), nSmallGap) << "the staff grows with the point size";
    EXPECT_GE(StaffLineRows(pView), 5);
}

// Scrolls by keys in both directions. Plain Page keys move over the rows, and with Ctrl they move
// over measures.
TEST_F(StaffView, KeysScrollRowsMeasuresAndBeats)
{
    for (int nTrack : {0, 1, 2})
        InsertNote(nTrack, 0, 960, 60 + nTrack);
    // A note in the 41st measure makes the song long enough for the scrolling and gives Ctrl+End
    // its target, tick 153600.
    InsertNote(0, 40 * 3840, 960, 60);
    CStaffViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    CStaffView* pView = pFrame->GetStaffView();
    ASSERT_TRUE(pView->ShowTracks({0, 1, 2}));
    // At a height of 200 the three staves do not fit, so there is a next row to scroll to.
    pFrame->GetOwner()->MoveWindow(CRect(0, 0, 900, 200));
    PumpUiEvents();
    ASSERT_EQ(0, pView->GetFirstVisibleRow());
    Key(pView, Qt::Key_PageDown);
    EXPECT_EQ(1, pView->GetFirstVisibleRow()) << "Page Down goes to the next row";
    EXPECT_GT(pView->GetScrollY(), 0);
    Key(pView, Qt::Key_PageUp);
    EXPECT_EQ(0, pView->GetFirstVisibleRow());
    EXPECT_EQ(0, pView->GetScrollY());

    // The steps build on one another: each starts where the one before left the view, so their
    // order belongs to the expected values. The path is 0, 3840, 4800, 3840, 7680, 3840, 153600
    // and back to 0.
    const struct
    {
        int nKey;
        Qt::KeyboardModifiers modifiers;
        int nStart;
    } kSteps[] = {
        {Qt::Key_PageDown, Qt::ControlModifier, 3840},   // the next measure
        {Qt::Key_Right, Qt::NoModifier, 4800},           // the next beat
        {Qt::Key_Left, Qt::NoModifier, 3840},
        {Qt::Key_PageDown, Qt::ControlModifier, 7680},
        {Qt::Key_PageUp, Qt::ControlModifier, 3840},
        {Qt::Key_End, Qt::ControlModifier, 40 * 3840},   // the measure of the last event
        {Qt::Key_Home, Qt::ControlModifier, 0},
    };
    for (const auto& step : kSteps) {
        Key(pView, step.nKey, step.modifiers);
        EXPECT_EQ(step.nStart, pView->GetViewStartTime()) << step.nKey;
    }
}

// With one track shown the commands move by one track. Forward from the last it goes 2, 0, 1; two
// steps back lead over 0 to 2 again.
TEST_F(StaffView, NextTracksFromTheLastTrackWrapToTrackZero)
{
    CStaffViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    CStaffView* pView = pFrame->GetStaffView();
    ASSERT_TRUE(pView->ShowTracks({2}));
    Command(pFrame, ID_STAFF_NEXT_TRACKS);
    EXPECT_EQ(std::vector<int>{0}, pView->GetShownTracks());
    Command(pFrame, ID_STAFF_NEXT_TRACKS);
    EXPECT_EQ(std::vector<int>{1}, pView->GetShownTracks());
    Command(pFrame, ID_STAFF_PREVIOUS_TRACKS);
    Command(pFrame, ID_STAFF_PREVIOUS_TRACKS);
    EXPECT_EQ(std::vector<int>{2}, pView->GetShownTracks()) << "back from track 0: the last track";
}

// Sends now times to the view as hints, without a running engine, and watches when the view moves
// its page and when it moves the line alone.
TEST_F(StaffView, TheNowTimePagesTheViewUnlessScrollLockIsOn)
{
    InsertNote(0, 0, 960, 72);
    // Lies in the 61st measure, so the song reaches past the 50 measures the now time jumps over.
    InsertNote(0, 60 * 3840, 960, 72);
    CStaffViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    CStaffView* pView = pFrame->GetStaffView();
    ASSERT_EQ(0, pView->GetViewStartTime());
    m_pDoc->NotifyViews(nullptr, kHintNowTime, CBaseDocument::NumberHint(960));
    EXPECT_EQ(0, pView->GetViewStartTime()) << "a now time on screen moves the line only";
    EXPECT_NE(CStaffLayout::kNotShown, pView->GetNowLineX());

    QTest::keyClick(pView->GetSafeWidget(), Qt::Key_ScrollLock);
    // The low bit of GetKeyState is the key's toggled state. It is checked before going on, since
    // the test would say nothing if the lock had not been switched.
    ASSERT_NE(0, GetKeyState(VK_SCROLL) & 1);
    m_pDoc->NotifyViews(nullptr, kHintNowTime, CBaseDocument::NumberHint(50 * 3840));
    EXPECT_EQ(0, pView->GetViewStartTime()) << "Scroll Lock keeps the view";
    EXPECT_EQ(CStaffLayout::kNotShown, pView->GetNowLineX()) << "the now line is gone";
    QTest::keyClick(pView->GetSafeWidget(), Qt::Key_ScrollLock);
    // The lock has to be off again, both for the paging checked next and for the tests that follow
    // in this process.
    ASSERT_EQ(0, GetKeyState(VK_SCROLL) & 1);

    m_pDoc->NotifyViews(nullptr, kHintNowTime, CBaseDocument::NumberHint(50 * 3840));
    EXPECT_EQ(50 * 3840, pView->GetViewStartTime()) << "the view pages to the now time";

    // The last laid-out measure is cut by the window's edge: while playing it counts as off
    // screen, stopped it does not.
    const int nSlots = pView->GetLayout()->GetShownSlotCount();
    // At least two measures have to be shown, so that the last one differs from the one the view
    // starts with.
    ASSERT_GT(nSlots, 1);
    // Ten ticks into the last shown measure. With four slots this is 192000 + 3 * 3840 + 10 =
    // 203530.
    const int nInLast = 50 * 3840 + (nSlots - 1) * 3840 + 10;
    m_pDoc->NotifyViews(nullptr, kHintNowTime, CBaseDocument::NumberHint(nInLast));
    EXPECT_EQ(50 * 3840, pView->GetViewStartTime()) << "stopped";
    // The flag is set for this one hint, and no engine runs. The hint is ten ticks further on, so
    // the view gets a new time, and its start is expected at exactly that time.
    m_pStarted->app.m_bPlaying = true;
    m_pDoc->NotifyViews(nullptr, kHintNowTime, CBaseDocument::NumberHint(nInLast + 10));
    m_pStarted->app.m_bPlaying = false;
    EXPECT_EQ(nInLast + 10, pView->GetViewStartTime()) << "playing";
}

// The staff view in a program whose engine plays on the virtual driver with a clock the test
// steps.
CSeqCore* g_pStaffTestCore = nullptr;

// Adds a real engine to the fixture. Time passes when PlayUntil moves the driver's clock on, so
// how far a song has played does not hang on the speed of the machine.
class StaffViewPlaying : public StaffView
{
protected:
    void SetUp() override
    {
        // The source is a function without captures and reaches the core through the global, so
        // both are set before the base class starts the program that asks for it.
        g_pStaffTestCore = m_core.get();
        SetEngineSeqCoreSource([]() -> ISeqCore* { return g_pStaffTestCore; });
        StaffView::SetUp();
    }
    void TearDown() override
    {
        // Playback ends while the program is still there to stop it; after a skip there is no
        // program.
        if (m_pStarted)
            m_pStarted->app.StopPlayback();
        StaffView::TearDown();
        // The engine source is cleared after the program has gone, so the program does not lose
        // its core while it is closing.
        SetEngineSeqCoreSource(nullptr);
        g_pStaffTestCore = nullptr;
    }
    // Plays on until the now time reaches nTicks; FALSE when it does not in a minute of song.
    bool PlayUntil(int nTicks)
    {
        // Bounded at 600 steps of 100, so a song that does not advance ends the loop instead of
        // hanging the test.
        for (int nStep = 0; nStep < 600 && m_pSeq->GetNowTicks() < nTicks; ++nStep) {
            // One turn follows the order of a running program: the driver and the play thread move
            // on, the transport takes that up, the views follow the now time, and the queued
            // messages are handled last.
            AdvanceDriverAndPlayThread(*m_core, GetPumpEvent(), 100);
            m_pStarted->app.ServiceTransport();
            m_pStarted->app.FollowPlayingNowTime();
            PumpUiEvents();
        }
        return m_pSeq->GetNowTicks() >= nTicks;
    }

    // Made together with the fixture, so it exists before SetUp. In the order of destruction it
    // would go before the program held by the base class, so TearDown has to end the program
    // first.
    std::unique_ptr<CSeqCore> m_core = std::make_unique<CSeqCore>(SteppedVirtualDriverOptions());
};

// Repeats the paging test with a song that plays, through the main window's transport command and
// the engine's own now time.
TEST_F(StaffViewPlaying, ThePlayingSongPagesTheViewUnlessScrollLockIsOn)
{
    InsertNote(0, 0, 960, 72);
    InsertNote(0, 60 * 3840, 960, 72);
    CStaffViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    // Narrow, so that a screen holds few measures.
    pFrame->GetOwner()->MoveWindow(CRect(0, 0, 420, 500));
    PumpUiEvents();
    CStaffView* pView = pFrame->GetStaffView();
    // The number of measures on a screen depends on the layout, so the targets below are worked
    // out from it and not written as constants.
    const int nSlots = pView->GetLayout()->GetShownSlotCount();
    ASSERT_GT(nSlots, 0);
    ASSERT_EQ(0, pView->GetViewStartTime());

    m_pStarted->app.GetMainFrame()->SendMessage(WM_COMMAND, ID_TRANSPORT_PLAY, 0);
    ASSERT_TRUE(m_pStarted->app.m_bPlaying);
    ASSERT_TRUE(PlayUntil(960));
    EXPECT_EQ(0, pView->GetViewStartTime()) << "on screen: only the now line moves";
    EXPECT_NE(CStaffLayout::kNotShown, pView->GetNowLineX());

    // One beat past a full screen: with two slots the song plays to 2 * 3840 + 960 = 8640, where
    // the first page no longer holds the now time.
    ASSERT_TRUE(PlayUntil(nSlots * 3840 + 960));
    const int nPaged = pView->GetViewStartTime();
    EXPECT_GT(nPaged, 0) << "the view turned its page";
    // Playback goes on in steps, so the exact page is not fixed. It must start no later than the
    // now time and, as checked next, on a whole measure.
    EXPECT_LE(nPaged, m_pSeq->GetNowTicks());
    EXPECT_EQ(0, nPaged % 3840) << "a page starts at a measure";

    QTest::keyClick(pView->GetSafeWidget(), Qt::Key_ScrollLock);
    ASSERT_NE(0, GetKeyState(VK_SCROLL) & 1);
    // Counted from the page itself, this lies a whole measure beyond its last slot, so the now
    // time has left the screen for certain.
    ASSERT_TRUE(PlayUntil(nPaged + (nSlots + 1) * 3840));
    EXPECT_EQ(nPaged, pView->GetViewStartTime()) << "Scroll Lock keeps the page";
    EXPECT_EQ(CStaffLayout::kNotShown, pView->GetNowLineX()) << "and hides the now line";
    QTest::keyClick(pView->GetSafeWidget(), Qt::Key_ScrollLock);
    ASSERT_EQ(0, GetKeyState(VK_SCROLL) & 1);
}

// The transport's start and stop reach the staff view as its now-time message: 1 with the
// start time, then 0 with the time the song stopped at.
TEST_F(StaffViewPlaying, PlayAndStopTellTheViewWithTheSongsNowTime)
{
    InsertNote(0, 0, 960, 72);
    InsertNote(0, 4 * 3840, 960, 72);
    CStaffViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    CStaffView* pView = pFrame->GetStaffView();
    // Registered for this test alone and removed at its end, since the listener list is not part
    // of the fixture.
    AddTransportListener(&TellStaffViewsOfTransport);
    // A message number of the test's own, which marks the end of what was queued when it was
    // posted.
    constexpr UINT kQueueEnd = WM_USER + 77;
    // The now-time messages queued for the view up to this point, as (flag, time).
    auto takeNowMessages = [pView] {
        std::vector<std::pair<WPARAM, LPARAM>> messages;
        CModalLoop loop;
        // The filter sees each message before it is dispatched. It notes the now-time messages and
        // returns FALSE, which lets them go on to the view as usual; the mark ends the loop and is
        // swallowed.
        loop.SetMessageFilter([&](MSG* pMsg) {
            if (pMsg->hwnd == pView->m_hWnd && pMsg->message == WM_STAFF_NOW_TIME)
                messages.push_back({pMsg->wParam, pMsg->lParam});
            if (pMsg->message != kQueueEnd)
                return FALSE;
            loop.End(0);
            return TRUE;
        });
        // Posted behind what already waits in the queue, so the loop meets those messages first
        // and stops once they have passed.
        pView->PostMessage(kQueueEnd, 0, 0);
        loop.Run();
        return messages;
    };
    // Throws away what opening the view may have queued, so the first comparison sees the start of
    // playback alone.
    takeNowMessages();
    // A start time other than zero shows that the message carries the song's now time and not a
    // default.
    m_pSeq->SetNowTicks(240);
    m_pStarted->app.GetMainFrame()->SendMessage(WM_COMMAND, ID_TRANSPORT_PLAY, 0);
    ASSERT_TRUE(m_pStarted->app.m_bPlaying);
    // The whole list is compared, so a second message for one start would fail here too.
    EXPECT_EQ((std::vector<std::pair<WPARAM, LPARAM>>{{1, 240}}), takeNowMessages());
    ASSERT_TRUE(PlayUntil(480));
    // Read before the stop command, because the message is expected to carry the time at which the
    // song stood then.
    const int nNow = m_pSeq->GetNowTicks();
    m_pStarted->app.GetMainFrame()->SendMessage(WM_COMMAND, ID_TRANSPORT_STOP, 0);
    EXPECT_EQ((std::vector<std::pair<WPARAM, LPARAM>>{{0, nNow}}), takeNowMessages());
    RemoveTransportListener(&TellStaffViewsOfTransport);
}

// Two views of one project share a settings document. The test changes a setting once from the
// docked view and once from a floating one and looks for it in the other.
TEST_F(StaffView, AResolutionChangeReachesEveryStaffViewOfTheProject)
{
    CStaffViewFrame* pFirst = Open();
    ASSERT_NE(nullptr, pFirst);
    CStaffViewFrame* pSecond = Open(true);
    ASSERT_NE(nullptr, pSecond);
    ASSERT_NE(pFirst, pSecond);
    EXPECT_EQ(pFirst->GetStaffView()->GetStaffDoc(), pSecond->GetStaffView()->GetStaffDoc())
        << "one project, one staff document";
    // The second floats.
    CRect rc(50, 50, 700, 450);
    pSecond->GetOwner()->SendMessage(WM_MAKEFLOATING, 0, reinterpret_cast<LPARAM>(&rc));
    PumpUiEvents();
    // The list is fetched anew after the change to a floating window, and the second frame is told
    // by not being the first, instead of relying on the pointer from before.
    std::vector<CStaffViewFrame*> frames = StaffFrames();
    ASSERT_EQ(2u, frames.size());
    CStaffViewFrame* pFloating = nullptr;
    for (CStaffViewFrame* pFrame : frames)
        if (pFrame != pFirst)
            pFloating = pFrame;
    ASSERT_NE(nullptr, pFloating);
    ASSERT_TRUE(pFloating->m_pFrame->IsFloating());

    // The four note pictures, quarter to thirty-second.
    ASSERT_EQ(4, pFirst->GetResolutionBox().GetCount());
    EXPECT_EQ(IDB_STAFF_NOTE04 + 2, pFirst->GetResolutionBox().GetItemData(2));
    // Picks a value that differs from the present one, whatever the stored settings were: 1 if it
    // is 3, and 3 otherwise.
    const int nShift = pFirst->GetStaffView()->GetStaffDoc()->m_nResolutionShift == 3 ? 1 : 3;
    // Setting the selection from the program sends no notification, so the message a user's choice
    // would cause is sent by hand.
    pFirst->GetResolutionBox().SetCurSel(nShift);
    pFirst->GetOwner()->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_STAFF_RESOLUTION, CBN_SELCHANGE),
                                    reinterpret_cast<LPARAM>(pFirst->GetResolutionBox().m_hWnd));
    PumpUiEvents();
    EXPECT_EQ(nShift, pFirst->GetStaffView()->GetStaffDoc()->m_nResolutionShift);
    EXPECT_EQ(nShift, pFloating->GetResolutionBox().GetCurSel()) << "the floating view shows it at once";

    // Full length from the floating view: changed for both and saved.
    const BOOL bFill = pFirst->GetStaffView()->GetStaffDoc()->m_bDurationFill;
    Command(pFloating, ID_STAFF_FULL_LENGTH);
    PumpUiEvents();
    EXPECT_NE(bFill, pFirst->GetStaffView()->GetStaffDoc()->m_bDurationFill);
    // The default of -1 is neither of the two stored values, so a setting that was not written
    // cannot pass for one that was.
    EXPECT_EQ(bFill ? 0 : 1, CRegKey("Staff View", FALSE).GetInt("DurationFill", -1));
}

// Checks when typed text becomes the duration, which is on Enter, and that keys with a meaning in
// the frame stay ordinary characters while the field has the focus.
TEST_F(StaffView, TheDurationFieldTakesTypedBeatsOnEnterAndRestoresOnEsc)
{
    CStaffViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    CStaffView* pView = pFrame->GetStaffView();
    ASSERT_EQ(960, pView->GetInsertDuration());
    CDurationEdit& field = pFrame->GetDurationField();
    CString strBefore;
    field.GetWindowText(strBefore);

    field.SetFocus();
    PumpUiEvents();
    // Selects the old text, so the typed digits replace it instead of being added to it.
    QTest::keyClick(field.GetSafeWidget(), Qt::Key_A, Qt::ControlModifier);
    // '4' and '8' are note-value keys of the frame: here they are typed.
    QTest::keyClicks(field.GetSafeWidget(), "48");
    CString strTyped;
    field.GetWindowText(strTyped);
    EXPECT_NE(std::string::npos, strTyped.str().find("48")) << strTyped.c_str();
    QTest::keyClick(field.GetSafeWidget(), Qt::Key_Escape);
    PumpUiEvents();
    CString strAfter;
    field.GetWindowText(strAfter);
    EXPECT_EQ(strBefore, strAfter) << "Esc restores the text";
    // The typed 48 must not have reached the view, neither as a duration nor through the
    // note-value keys.
    EXPECT_EQ(960, pView->GetInsertDuration());

    // The frame's keys work in the view, not in the field: N toggles snap.
    pView->SetFocus();
    PumpUiEvents();
    // The state is noted first, because only a change from it tells that N was taken as a command.
    const BOOL bSnap = pView->IsSnapOn();
    QTest::keyClick(pView->GetSafeWidget(), Qt::Key_N);
    EXPECT_NE(bSnap, pView->IsSnapOn());
    field.SetFocus();
    PumpUiEvents();
    QTest::keyClick(field.GetSafeWidget(), Qt::Key_N);
    // The view's snap is still the toggled one. Had the frame taken the second N too, it would be
    // back at bSnap.
    EXPECT_NE(bSnap, pView->IsSnapOn()) << "typed into the field, not a key of the frame";

    // The field reads beats and ticks, so two beats and no ticks make 2 * 960 = 1920.
    field.SetWindowText("2:000");
    QTest::keyClick(field.GetSafeWidget(), Qt::Key_Return);
    PumpUiEvents();
    EXPECT_EQ(1920, pView->GetInsertDuration()) << "two beats";
}

// Both bars are compared by their window rectangles, which are in screen coordinates and so can be
// set against each other although they belong to different windows.
TEST_F(StaffView, ANarrowFramePutsThePaletteOnASecondRow)
{
    CStaffViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    pFrame->GetOwner()->MoveWindow(CRect(0, 0, 1600, 500));
    PumpUiEvents();
    CRect rcMain;
    CRect rcPalette;
    pFrame->GetMainBar().GetWindowRect(&rcMain);
    pFrame->GetPaletteBar().GetWindowRect(&rcPalette);
    EXPECT_EQ(rcMain.top, rcPalette.top) << "wide: beside the main bar";
    // At 300 pixels the palette no longer fits beside the main bar, so it has to wrap below it.
    pFrame->GetOwner()->MoveWindow(CRect(0, 0, 300, 500));
    PumpUiEvents();
    pFrame->GetMainBar().GetWindowRect(&rcMain);
    pFrame->GetPaletteBar().GetWindowRect(&rcPalette);
    EXPECT_GE(rcPalette.top, rcMain.bottom) << "narrow: the next row";
    EXPECT_EQ(rcMain.left, rcPalette.left) << "at the start of its row";
}

// Sends the project's hints about tracks one after another and follows the list of shown tracks
// from {1, 2} to {3, 4} and back, until the removal of one of them closes the view. The hints are
// sent alone; the sequence itself is not rearranged.
TEST_F(StaffView, TrackHintsRenumberTheShownTracksOrCloseTheView)
{
    CStaffViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    CStaffView* pView = pFrame->GetStaffView();
    ASSERT_TRUE(pView->ShowTracks({1, 2}));
    // Two tracks inserted at track 1: both shown numbers move by 2.
    m_pDoc->NotifyViews(nullptr, CBaseDocument::kHintTracksShifted, CBaseDocument::NumberHint((2 << 16) | 1));
    // The hint packs the count 2 into its high word and the first moved track, 1, into its low
    // word, so 1 becomes 3 and 2 becomes 4.
    EXPECT_EQ((std::vector<int>{3, 4}), pView->GetShownTracks());
    // The table gives the new number at the index of the old one. It starts as the identity, and
    // the two entries changed below send 3 to 1 and 4 to 2.
    std::vector<WORD> table(2048);
    for (int i = 0; i < 2048; ++i)
        table[static_cast<size_t>(i)] = static_cast<WORD>(i);
    table[3] = 1;
    table[4] = 2;
    m_pDoc->NotifyViews(nullptr, CBaseDocument::kHintTracksRemapped, table.data());
    EXPECT_EQ((std::vector<int>{1, 2}), pView->GetShownTracks());
    // A note added to a shown track is laid out at once.
    InsertNote(1, 0, 960, 60);
    // The insertion told the view nothing, so this hint is what makes the new note appear in its
    // layout.
    m_pDoc->NotifyViews(nullptr, CBaseDocument::kHintTrackEvents, CBaseDocument::NumberHint(1));
    // Looks for one point where the layout reports a note head and leaves both loops as soon as it
    // is found.
    bool bLaidOut = false;
    CRect rc;
    pView->GetClientRect(&rc);
    for (int y = 0; y < rc.Height() && !bLaidOut; ++y)
        for (int x = 0; x < rc.Width() && !bLaidOut; x += 2) {
            StaffHitInfo info{};
            bLaidOut = pView->GetLayout()->HitTest(1, x, y, info, true, false, false) == NoteHead;
        }
    EXPECT_TRUE(bLaidOut) << "hint 14 lays the track out again";
    // A stream removed from a shown track with other clips leaves it.
    CStream* pSecond = CStream::Create(m_pSeq->GetTrack(1), 0, TRUE);
    // A second clip on track 1. With it the hint about a removed stream concerns a track that
    // still has something to show.
    ASSERT_NE(nullptr, pSecond);
    m_pDoc->NotifyViews(nullptr, CBaseDocument::kHintStreamRemoved, pSecond);
    PumpUiEvents();
    ASSERT_EQ(1u, StaffFrames().size());
    // Another track's removal leaves it; a shown one's closes it.
    m_pDoc->NotifyViews(nullptr, CBaseDocument::kHintTrackRemoved, CBaseDocument::NumberHint(0));
    PumpUiEvents();
    ASSERT_EQ(1u, StaffFrames().size());
    // Track 2 is one of the two shown, and its removal closes the whole view although track 1
    // would remain.
    m_pDoc->NotifyViews(nullptr, CBaseDocument::kHintTrackRemoved, CBaseDocument::NumberHint(2));
    PumpUiEvents();
    EXPECT_TRUE(StaffFrames().empty());
}

// Takes a view's state through a saved file: the project is saved, closed and opened again, and
// the view that comes back with it is compared with the one set up here.
TEST_F(StaffView, ItsStateGoesWithTheProjectAndReopensInPlace)
{
    CStaffViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    CStaffView* pView = pFrame->GetStaffView();
    // Tracks, point size, snap and place are each set on purpose, so that a view opened with
    // defaults would not match.
    ASSERT_TRUE(pView->ShowTracks({0, 2}));
    pView->SetPointSize(33);
    pView->ToggleSnap(false, nullptr);
    const CRect rcPlace(30, 20, 630, 420);
    pFrame->GetOwner()->MoveWindow(&rcPlace);
    PumpUiEvents();
    const std::string strPath = GetConfigFolder() + "/staff.wrk";
    ASSERT_TRUE(m_pDoc->DoSave(strPath.c_str(), TRUE));
    // The document and its views go away here. m_pDoc is set again from the reopened file, and the
    // frame and view pointers from above must not be used any more.
    m_pDoc->OnCloseDocument();
    PumpUiEvents();
    m_pDoc = dynamic_cast<CZentrickDoc*>(GetZentrickDocTemplate()->OpenDocumentFile(strPath.c_str()));
    ASSERT_NE(nullptr, m_pDoc);
    PumpUiEvents();
    const std::vector<CStaffViewFrame*> frames = StaffFrames();
    ASSERT_EQ(1u, frames.size());
    CStaffView* pReopened = frames[0]->GetStaffView();
    EXPECT_EQ((std::vector<int>{0, 2}), pReopened->GetShownTracks());
    EXPECT_EQ(33, pReopened->GetPointSize());
    EXPECT_FALSE(pReopened->IsSnapOn());
    // The place is read through the frame's placement, the same call that supplies the saved one,
    // and not from the window's present rectangle.
    WINDOWPLACEMENT placement;
    frames[0]->GetFramePlacement(&placement);
    EXPECT_EQ(rcPlace, CRect(placement.rcNormalPosition));
}

// Feeds records straight into the frame. A record cut short must change nothing, and a record of
// the older layout, told by its own GUID, must still set the tracks and the tool.
TEST_F(StaffView, ARecordOfTheWrongLengthIsRefusedAndTheOlderOneLoads)
{
    CStaffViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    CStaffView* pView = pFrame->GetStaffView();
    ASSERT_TRUE(pView->ShowTracks({1}));
    CStaffViewData data = pView->MakeViewData();
    data.tracks = {0, 2};
    std::vector<BYTE> bytes = FormatStaffViewData(data);
    // Each track number takes four bytes, so the record still announces two tracks but ends after
    // the first.
    bytes.resize(bytes.size() - 4);
    CMemFile shortFile(bytes.data(), static_cast<UINT>(bytes.size()));
    EXPECT_FALSE(pFrame->LoadViewData(&shortFile, kStaffViewGuid, static_cast<DWORD>(bytes.size()), FALSE));
    EXPECT_EQ(std::vector<int>{1}, pView->GetShownTracks()) << "the view keeps its state";

    // The older record: the same fields to the resolution, then n and the tool.
    std::vector<BYTE> older(bytes.begin(), bytes.begin() + 60);
    for (int nValue : {2, 3, 0, 2}) {   // n, tool (Scrub), tracks 0 and 2
        // Appends the number as four bytes with the lowest first, so 2 becomes 02 00 00 00. Four
        // such numbers behind the 60 common bytes make a record of 76 bytes.
        for (int i = 0; i < 4; ++i)
            older.push_back(static_cast<BYTE>(nValue >> (8 * i)));
    }
    CMemFile olderFile(older.data(), static_cast<UINT>(older.size()));
    // The GUID chooses the older reading; the length passed has to match that layout, not the
    // present one.
    ASSERT_TRUE(pFrame->LoadViewData(&olderFile, kOldStaffViewGuid, static_cast<DWORD>(older.size()), FALSE));
    EXPECT_EQ((std::vector<int>{0, 2}), pView->GetShownTracks());
    EXPECT_EQ(CStaffView::kToolScrub, pView->GetTool());
}

// Follows the life of the settings document that views of a project share: it lives while one view
// is left, and the next view after the last one closed reads the stored settings anew.
TEST_F(StaffView, TheLastViewClosedDropsTheSharedSettingsAndTheNextReloadsThem)
{
    CStaffViewFrame* pFirst = Open();
    ASSERT_NE(nullptr, pFirst);
    CStaffViewFrame* pSecond = Open(true);
    ASSERT_NE(nullptr, pSecond);
    pFirst->GetStaffView()->SetPointSize(44);
    EXPECT_EQ(44, pSecond->GetStaffView()->GetStaffDoc()->m_nPointSizeDisplay) << "shared";
    pFirst->GetOwner()->SendMessage(WM_CLOSE);
    PumpUiEvents();
    ASSERT_EQ(1u, StaffFrames().size());
    // The view that set the size is closed, yet the other still finds 44, so the document did not
    // go with it.
    EXPECT_EQ(44, StaffFrames()[0]->GetStaffView()->GetStaffDoc()->m_nPointSizeDisplay);
    // Changed in the settings behind the open document's back: seen only by a new document.
    const int nShift = StaffFrames()[0]->GetStaffView()->GetStaffDoc()->m_nResolutionShift == 3 ? 1 : 3;
    // Writes the stored value directly. The open document must not notice, which shows that it
    // reads the settings when it is made and not on each use.
    CRegKey("Staff View", TRUE).SetInt("Resolution", nShift);
    EXPECT_NE(nShift, StaffFrames()[0]->GetStaffView()->GetStaffDoc()->m_nResolutionShift);
    StaffFrames()[0]->GetOwner()->SendMessage(WM_CLOSE);
    PumpUiEvents();
    ASSERT_TRUE(StaffFrames().empty());
    // With no view left, this opening makes a new settings document, which now picks up the stored
    // resolution.
    CStaffViewFrame* pThird = Open();
    ASSERT_NE(nullptr, pThird);
    EXPECT_EQ(nShift, pThird->GetStaffView()->GetStaffDoc()->m_nResolutionShift);
}

// Goes from the pointer to the edit: a move over the head fills the position field, and a right
// click opens the note's dialog, whose OK must be a single step to undo.
TEST_F(StaffView, OverANoteThePositionFieldNamesItAndARightClickEditsItAsOneUndoStep)
{
    InsertNote(0, 0, 960, 72);
    CStaffViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    CStaffView* pView = pFrame->GetStaffView();
    // The note head: the middle of the client points where the layout finds it.
    CRect rc;
    pView->GetClientRect(&rc);
    CRect rcHead(INT_MAX, INT_MAX, -1, -1);
    for (int y = 0; y < rc.Height(); ++y)
        for (int x = 0; x < rc.Width(); x += 2) {
            StaffHitInfo info{};
            if (pView->GetLayout()->HitTest(1, x, y, info, true, false, false) == NoteHead)
                rcHead = CRect(std::min<int>(rcHead.left, x), std::min<int>(rcHead.top, y), std::max<int>(rcHead.right, x),
                               std::max<int>(rcHead.bottom, y));
        }
    const CPoint head = rcHead.right < 0 ? CPoint(-1, -1) : rcHead.CenterPoint();
    ASSERT_GE(head.x, 0) << "the note is drawn";
    // Positions in mouse messages are packed client coordinates of the view, the same ones the
    // layout was asked with.
    pView->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(head.x, head.y));
    CString strPosition;
    pFrame->GetPositionField().GetWindowText(strPosition);
    // The field gives the key number in brackets behind the pitch name, so 72 is looked for in
    // that form.
    EXPECT_NE(std::string::npos, strPosition.str().find("(72)")) << "the pitch under the pointer: " << strPosition.c_str();
    // Other programs read the same readout, and the one zoom, while the staff is the active view.
    EXPECT_EQ(strPosition.str(), std::string(GetViewReadout(m_pDoc, EExternalViewKind::kStaff)));
    // The outside readout is a short, so the fader's value is cut to the same type before the two
    // are compared.
    EXPECT_EQ(static_cast<short>(pFrame->GetZoomFader().GetValue()),
              GetViewZoom(m_pDoc, EExternalViewKind::kStaff, EZoomAxis::kHorizontal));
    // The staff view has a single zoom. Asked for a vertical one, the readout answers -1.
    EXPECT_EQ(-1, GetViewZoom(m_pDoc, EExternalViewKind::kStaff, EZoomAxis::kVertical));
    const int nSteps = m_pDoc->GetUndoList().GetCount();
    // Queued before the click, because the click's handler runs the dialog in its own loop and
    // returns after it has closed.
    RunStepsInLoop({[&] {
        // The dialog is reached from the control that has the focus, whose parent it is.
        CWnd* pFocus = CWnd::GetFocus();
        ASSERT_NE(nullptr, pFocus);
        CWnd* pDlg = pFocus->GetParent();
        pDlg->SetDlgItemText(IDC_NOTE_VELOCITY, "77");
        pDlg->SendMessage(WM_COMMAND, IDOK);
    }});
    pView->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(head.x, head.y));
    CStream* pStream = m_pSeq->GetTrack(0)->GetStreamArray().GetAt(0);
    // Still one event: the edited note took the place of the old one instead of being added beside
    // it.
    ASSERT_EQ(1, pStream->GetEventCount());
    EXPECT_EQ(77, pStream->GetChild(0)->GetVelocity());
    EXPECT_EQ(72, pStream->GetChild(0)->GetKey());
    EXPECT_EQ(nSteps + 1, m_pDoc->GetUndoList().GetCount()) << "one undo step";
    ASSERT_TRUE(m_pDoc->GetUndoList().Undo());
    // Undo brings back the velocity InsertNote gave, while the pitch was untouched throughout.
    EXPECT_EQ(100, pStream->GetChild(0)->GetVelocity());
}

TEST_F(StaffView, ThePositionFieldSpellsAPitchInTheKeyATransposedTrackIsReadIn)
{
    // Key 68 reads G# in C major; on a track two semitones up its row reads in B flat major.
    struct
    {
        int nKeyOffset;
        // An offset of a whole octave, 12, leaves the spelling as it is, while an offset of 2
        // moves the key the row is read in.
        int nKeySignature;
    } const cases[] = {{0, 0}, {12, 0}, {2, CPitchStr::KeysigOfs(0, 2)}};
    InsertNote(0, 0, 960, 68);
    CStaffViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    CStaffView* pView = pFrame->GetStaffView();
    for (const auto& c : cases) {
        m_pSeq->GetTrack(0)->GetProps().SetKeyOffset(c.nKeyOffset);
        // The field takes a new text only for a new time or pitch: away first.
        pView->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(0, 0));
        const CPoint head = FindHit(pView, NoteHead);
        ASSERT_GE(head.x, 0) << "the note is drawn";
        pView->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(head.x, head.y));
        CString strPosition;
        pFrame->GetPositionField().GetWindowText(strPosition);
        const std::string text = strPosition.str();
        // The key number stands in the last pair of brackets, so the search runs from the end in
        // case the text holds an earlier one.
        const size_t nOpen = text.rfind('(');
        ASSERT_NE(std::string::npos, nOpen) << text;
        // Reading stops at the closing bracket. The key is taken from the field itself, so the
        // check below is about the spelling of whatever key is shown.
        const int nKey = std::atoi(text.c_str() + nOpen + 1);
        CString strPitch;
        CPropPitch(nKey, c.nKeySignature).Format(strPitch, m_pSeq);
        EXPECT_NE(std::string::npos, text.find("  " + strPitch.str() + " (")) << c.nKeyOffset << ": " << text;
    }
    CString strSharp;
    CString strFlat;
    // Guards the test itself: if both signatures spelled key 68 alike, the cases above would pass
    // without telling anything.
    CPropPitch(68, 0).Format(strSharp, m_pSeq);
    CPropPitch(68, CPitchStr::KeysigOfs(0, 2)).Format(strFlat, m_pSeq);
    EXPECT_NE(strSharp.str(), strFlat.str()) << "the cases tell the two spellings apart";
}

// Chooses tracks in the dialog's list twice, first with OK, including the line for a track that
// does not exist yet, and then with Cancel.
TEST_F(StaffView, PickTracksShowsTheChosenTracksGivingANewTrackItsClipAndCancelKeepsThem)
{
    CStaffViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    CStaffView* pView = pFrame->GetStaffView();
    ASSERT_EQ(std::vector<int>{0}, pView->GetShownTracks());
    // Tracks are numbered from 0 without gaps here, so the count is the number the next new track
    // will get.
    const int nNew = m_pSeq->GetTrackDict().GetCount();
    ASSERT_EQ(nullptr, m_pSeq->GetTrack(nNew));
    RunStepsInLoop({[&] {
        CWnd* pDlg = CWnd::GetFocus()->GetParent();
        auto* pList = static_cast<CListBox*>(pDlg->GetDlgItem(IDC_TRACK_PICK_LIST));
        // The list has one line more than there are tracks; the last line, at index nNew, stands
        // for the new one.
        ASSERT_EQ(nNew + 1, pList->GetCount()) << "every track and a new one";
        EXPECT_GT(pList->GetSel(0), 0) << "the shown track is selected";
        pList->SetSel(0, FALSE);
        pList->SetSel(2, TRUE);
        pList->SetSel(nNew, TRUE);
        // Selecting lines from the program sends no notification, so the dialog is told by hand
        // that its selection changed.
        pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TRACK_PICK_LIST, LBN_SELCHANGE),
                          reinterpret_cast<LPARAM>(pList->GetSafeHwnd()));
        Click(pDlg->GetDlgItem(IDOK));
    }});
    Command(pFrame, ID_STAFF_PICK_TRACKS);
    PumpUiEvents();
    // Track 0 was deselected and is gone from the view, and the new track joined it under its
    // number.
    EXPECT_EQ((std::vector<int>{2, nNew}), pView->GetShownTracks());
    ASSERT_NE(nullptr, m_pSeq->GetTrack(nNew)) << "the new track was made";
    EXPECT_EQ(1, m_pSeq->GetTrack(nNew)->GetStreamArray().GetCount()) << "with a clip to show";

    RunStepsInLoop({[&] {
        CWnd* pDlg = CWnd::GetFocus()->GetParent();
        auto* pList = static_cast<CListBox*>(pDlg->GetDlgItem(IDC_TRACK_PICK_LIST));
        // Track 1 is added to the selection and then dropped with Cancel, so it must not turn up
        // in the view.
        pList->SetSel(1, TRUE);
        Click(pDlg->GetDlgItem(IDCANCEL));
    }});
    Command(pFrame, ID_STAFF_PICK_TRACKS);
    PumpUiEvents();
    EXPECT_EQ((std::vector<int>{2, nNew}), pView->GetShownTracks()) << "Cancel changes nothing";
}

// A floating staff view stands outside the main window. Turning to it has to bring the window of
// its own project to the front there, although another project was active.
TEST_F(StaffView, TurningToAFloatingStaffViewBringsItsProjectForward)
{
    CStaffViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    CRect rc(50, 50, 700, 450);
    pFrame->GetOwner()->SendMessage(WM_MAKEFLOATING, 0, reinterpret_cast<LPARAM>(&rc));
    PumpUiEvents();
    const std::vector<CStaffViewFrame*> frames = StaffFrames();
    ASSERT_EQ(1u, frames.size());
    CStaffViewFrame* pFloating = frames.front();
    ASSERT_TRUE(pFloating->m_pFrame->IsFloating());

    // Allows several projects at once, so that the second one opens beside the first.
    SetSingleDocMode(FALSE);
    auto* pOther = dynamic_cast<CZentrickDoc*>(GetZentrickDocTemplate()->OpenDocumentFile(nullptr));
    ASSERT_NE(nullptr, pOther);
    PumpUiEvents();
    ASSERT_EQ(pOther, GetActiveProjectDoc()) << "the new project's window is in front";

    // The user goes from the main window to the floating one.
    m_pStarted->app.GetMainFrame()->GetSafeWidget()->activateWindow();
    // The main window is made active first, so that the floating window's turn is a real change of
    // the active window.
    PumpUiEvents();
    pFloating->GetOwner()->GetSafeWidget()->activateWindow();
    PumpUiEvents();
    EXPECT_EQ(m_pDoc, GetActiveProjectDoc()) << "the staff view's project came forward";
    // Looks at the MDI window in front as well, since the project counting as active does not
    // alone show that its window came forward.
    CMDIChildWnd* pChild = m_pStarted->app.GetMainFrame()->MDIGetActive();
    ASSERT_NE(nullptr, pChild);
    EXPECT_EQ(m_pDoc, pChild->GetActiveDocument());
}

// Only a floating view brings its project forward when it becomes the active view: an MDI
// child is its project's window already, and another project's window in front stays there.
TEST_F(StaffView, OnlyAFloatingViewBringsItsProjectForwardWhenActivated)
{
    // The same view is tried first as an MDI child and then floating, with another project in
    // front both times. OnActivateView is called directly, so the result does not depend on the
    // window system.
    CStaffViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    SetSingleDocMode(FALSE);
    auto* pOther = dynamic_cast<CZentrickDoc*>(GetZentrickDocTemplate()->OpenDocumentFile(nullptr));
    ASSERT_NE(nullptr, pOther);
    PumpUiEvents();
    ASSERT_EQ(pOther, GetActiveProjectDoc());
    CStaffView* pView = pFrame->GetStaffView();
    pView->OnActivateView(TRUE, pView, nullptr);
    PumpUiEvents();
    EXPECT_EQ(pOther, GetActiveProjectDoc()) << "an MDI staff view leaves the project in front";

    CRect rc(50, 50, 700, 450);
    pFrame->GetOwner()->SendMessage(WM_MAKEFLOATING, 0, reinterpret_cast<LPARAM>(&rc));
    PumpUiEvents();
    // The floating view is looked up again, and pView is set from it before it is used once more.
    const std::vector<CStaffViewFrame*> frames = StaffFrames();
    ASSERT_EQ(1u, frames.size());
    ASSERT_TRUE(frames.front()->m_pFrame->IsFloating());
    // Puts the other project in front again, since floating the view may have changed which one is
    // active.
    ActivateDocumentFrame(pOther);
    PumpUiEvents();
    ASSERT_EQ(pOther, GetActiveProjectDoc());
    pView = frames.front()->GetStaffView();
    // Deactivation comes through the same method with FALSE, and it must not bring anything
    // forward.
    pView->OnActivateView(FALSE, nullptr, pView);
    EXPECT_EQ(pOther, GetActiveProjectDoc()) << "a view losing the focus changes nothing";
    pView->OnActivateView(TRUE, pView, nullptr);
    PumpUiEvents();
    EXPECT_EQ(m_pDoc, GetActiveProjectDoc()) << "the floating view's project came forward";
}

// The time ruler's bands follow the interface font's line height h (at least 8): 3h/2 for the
// times, 5h/4 for the markers.
TEST(StaffViewFactory, MeasuresTheRulerBandsFromTheInterfaceLineHeight)
{
    // The line height is a global shared with the rest of the program, so it is put back at the
    // end.
    const int nSaved = g_nFontLineHeight;
    struct
    {
        int h;
        int nTimeArea;
        int nMarkerStrip;
    } const cases[] = {{16, 24, 20}, {13, 19, 16}, {8, 12, 10}, {5, 12, 10}};
    // Halves and quarters are cut off: a height of 13 gives 39 / 2 = 19 and 65 / 4 = 16. A height
    // of 5 is raised to 8 first and so gives the same 12 and 10 as the case before it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.h);
        g_nFontLineHeight = c.h;
        // A new factory for each case, because the bands are worked out in Initialize from the
        // height set just before.
        CStaffViewFactory factory;
        ASSERT_TRUE(factory.Initialize());
        EXPECT_EQ(c.nTimeArea, factory.GetTimeAreaHeight());
        EXPECT_EQ(c.nMarkerStrip, factory.GetMarkerStripHeight());
        EXPECT_EQ(c.nTimeArea + c.nMarkerStrip, factory.GetRulerBandsHeight());
    }
    g_nFontLineHeight = nSaved;
}

// Replaces the snap dialog by a function that notes the request and answers with a half note, then
// right-clicks the button and compares the place, the first row and the resulting step.
TEST_F(StaffView, ARightClickOnTheSnapButtonOpensTheSettingsBelowItStepsAtMostAQuarter)
{
    CStaffViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    CStaffView* pView = pFrame->GetStaffView();
    // Switched off first, so that finding it on at the end is the work of the dialog's OK.
    pView->ToggleSnap(false, nullptr);
    ASSERT_FALSE(pView->IsSnapOn());
    SetSnapDialogHook(&AnswerSnapDialogWithAHalfNote);
    CToolBar& bar = pFrame->GetMainBar();
    CRect rc;
    bar.GetItemRect(bar.CommandToIndex(ID_STAFF_SNAP), &rc);
    bar.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(rc.CenterPoint().x, rc.CenterPoint().y));
    // The real dialog is put back right after the click, since the hook outlives the test.
    SetSnapDialogHook(&RunSnapDialog);
    // The button's rectangle is in the bar's own coordinates, while the dialog's place was given
    // for the screen.
    bar.ClientToScreen(&rc);
    EXPECT_EQ(rc.left, g_snapDialogAt.x);
    EXPECT_EQ(rc.bottom, g_snapDialogAt.y);
    EXPECT_EQ(4, g_nSnapDialogFirstRow);
    EXPECT_TRUE(pView->IsSnapOn());
    // The dialog answered 1920, and the view limits the step to one quarter, 960 ticks.
    EXPECT_EQ(960, pView->GetSnapStep()) << "a half note becomes a quarter";
}

// Presses Delete twice on the same selection, once with the recording flag set and once without;
// the second press shows that the selection was able to remove the note all along.
TEST_F(StaffView, DeleteRemovesTheSelectionUnlessRecording)
{
    InsertNote(0, 0, 960, 72);
    CStaffViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    CStaffView* pView = pFrame->GetStaffView();
    auto* pSelection = dynamic_cast<CTrkEvtSelection*>(m_pDoc->GetCommandSelection());
    ASSERT_NE(nullptr, pSelection);
    pSelection->SelectTrack(0, TRUE);
    // The range from 0 to 1000 holds the start of the note at tick 0.
    pSelection->SetTimeRangeTicks(0, 1000);
    m_pStarted->app.m_bRecording = true;
    Key(pView, Qt::Key_Delete);
    m_pStarted->app.m_bRecording = false;
    // The command leaves the track a new copy of its clip.
    const auto notes = [this] {
        int nCount = 0;
        // Counts over each clip of the track, because the clip the note was inserted into may have
        // been replaced by the command.
        for (int i = 0; i < m_pSeq->GetTrack(0)->GetStreamArray().GetCount(); ++i)
            nCount += m_pSeq->GetTrack(0)->GetStreamArray().GetAt(i)->GetEventCount();
        return nCount;
    };
    EXPECT_EQ(1, notes()) << "not while recording";
    Key(pView, Qt::Key_Delete);
    EXPECT_EQ(0, notes());
}

// A right click on a mark edits it in its dialog; OK replaces it as one undo step.
TEST_F(StaffView, ARightClickOnAMarkEditsItInItsDialogAsOneUndoStep)
{
    // One kind of mark with its hit code, the caption of its dialog, what to change there and what
    // must hold for the event afterwards. A new kind of mark needs a row in the table and no
    // change to the loop.
    struct CMarkCase
    {
        const char* szName;
        int nKind;
        StaffHitCode code;
        const char* szCaption;
        std::function<void(CWnd*)> edit;
        std::function<void(const CEvent&)> check;
    };
    const CMarkCase cases[] = {
        {"empty lyric", CEvent::Lyric, Lyric, "Свойства лирики",
         [](CWnd* pDlg) { pDlg->SetDlgItemText(IDC_STAFF_MARK_TEXT, ""); },
         [](const CEvent& mark) {
             EXPECT_STREQ("", mark.GetText());
             EXPECT_EQ(0, mark.GetTickTime());
         }},
        {"expression", CEvent::Expression, Expression, "Свойства текста выражения",
         [](CWnd* pDlg) { pDlg->SetDlgItemText(IDC_STAFF_MARK_TEXT, "dolce"); },
         [](const CEvent& mark) { EXPECT_STREQ("dolce", mark.GetText()); }},
        {"hairpin", CEvent::Hairpin, Hairpin, "Свойства шпильки",
         [](CWnd* pDlg) {
             // The dialog has to come up with the mark's own state, a crescendo, before the other
             // button is chosen.
             EXPECT_EQ(BST_CHECKED, pDlg->IsDlgButtonChecked(IDC_STAFF_HAIRPIN_CRESCENDO));
             pDlg->CheckRadioButton(IDC_STAFF_HAIRPIN_CRESCENDO, IDC_STAFF_HAIRPIN_DIMINUENDO,
                                    IDC_STAFF_HAIRPIN_DIMINUENDO);
         },
         [](const CEvent& mark) {
             EXPECT_FALSE(mark.IsCrescendo()) << "a diminuendo now";
             EXPECT_EQ(0, mark.GetTickTime());
             // Changing the direction must leave the start and the length of the hairpin alone.
             EXPECT_EQ(1920, mark.GetDuration());
         }},
    };
    // A whole note gives the clip its length.
    InsertNote(0, 0, 3840, 72);
    CStaffViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    CStaffView* pView = pFrame->GetStaffView();
    CStream* pStream = m_pSeq->GetTrack(0)->GetStreamArray().GetAt(0);
    const auto theMark = [pStream] {
        // Looks the mark up anew each time, because OK and Undo replace the event and an older
        // pointer would no longer be the one in the stream. The note is the other event there, so
        // the first event of another kind is the mark.
        for (int i = 0; i < pStream->GetEventCount(); ++i)
            if (pStream->GetChild(i)->GetKind() != CEvent::Note)
                return pStream->GetChild(i);
        return static_cast<CEvent*>(nullptr);
    };
    for (const CMarkCase& c : cases) {
        SCOPED_TRACE(c.szName);
        CEvent mark;
        mark.SetKind(c.nKind, 0);
        if (c.nKind == CEvent::Hairpin) {
            mark.SetCrescendo(TRUE);
            mark.SetDuration(1920);
        } else {
            mark.SetText("la");
        }
        InsertMark(0, mark);
        // The view was open before the insertion and has not been told of it, so it is laid out
        // again before the mark is searched for.
        pView->Relayout();
        const CPoint at = FindHit(pView, c.code);
        ASSERT_GE(at.x, 0) << "the mark is laid out";
        const int nSteps = m_pDoc->GetUndoList().GetCount();
        CString strShown;
        RunStepsInLoop({[&] {
            CWnd* pFocus = CWnd::GetFocus();
            ASSERT_NE(nullptr, pFocus);
            CWnd* pDlg = pFocus->GetParent();
            // The caption is read while the dialog stands and compared after it has closed.
            pDlg->GetWindowText(strShown);
            c.edit(pDlg);
            pDlg->SendMessage(WM_COMMAND, IDOK);
        }});
        pView->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        EXPECT_STREQ(c.szCaption, strShown.c_str());
        // The note and one mark: the edit replaced the mark and did not add another.
        ASSERT_EQ(2, pStream->GetEventCount());
        ASSERT_NE(nullptr, theMark());
        c.check(*theMark());
        EXPECT_EQ(nSteps + 1, m_pDoc->GetUndoList().GetCount()) << "one undo step";
        // The first undo takes back the edit, and the second below takes back the insertion, so
        // the next case starts with the note alone.
        ASSERT_TRUE(m_pDoc->GetUndoList().Undo());
        ASSERT_NE(nullptr, theMark());
        if (c.nKind == CEvent::Hairpin)
            EXPECT_TRUE(theMark()->IsCrescendo());
        else
            EXPECT_STREQ("la", theMark()->GetText());
        ASSERT_TRUE(m_pDoc->GetUndoList().Undo()) << "the insertion taken back too";
        EXPECT_EQ(1, pStream->GetEventCount());
    }
}

// Edits a hairpin and a pedal with both OK and Cancel and watches the templates new marks are
// drawn from. OK on a pressed pedal also stores it, while a released one passes on its channel
// alone.
TEST_F(StaffView, AHairpinOrAPressedPedalEditedWithOkBecomesTheTemplateForNewMarks)
{
    InsertNote(0, 0, 3840, 72);
    CEvent hairpin;
    hairpin.SetKind(CEvent::Hairpin, 0);
    hairpin.SetCrescendo(TRUE);
    hairpin.SetDuration(1920);
    InsertMark(0, hairpin);
    CEvent pedal;
    // The pedal starts at 1920, where the hairpin ends, and is on channel 2, unlike the templates,
    // so its channel can be recognised when it is taken over.
    pedal.SetKind(CEvent::Control, 1920);
    pedal.SetChannel(2);
    pedal.SetControlNum(64);
    pedal.SetControlValue(127, FALSE);
    InsertMark(0, pedal);
    CStaffViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    CStaffView* pView = pFrame->GetStaffView();
    // One set of templates serves the whole program, so the test sets the fields it compares
    // before each part instead of trusting what an earlier test left.
    CStaffTemplates& templates = GetStaffTemplates();
    // Presses the dialog's button after setting its field to the text (none for nullptr).
    const auto editAt = [&](StaffHitCode code, int nField, const char* pszText, UINT nButton) {
        // Searched for on each call, because the edit before may have laid the staff out again.
        const CPoint at = FindHit(pView, code);
        ASSERT_GE(at.x, 0) << "the mark is laid out";
        RunStepsInLoop({[&] {
            CWnd* pDlg = CWnd::GetFocus()->GetParent();
            // The direction is chosen with a radio button and so is clicked; the other fields take
            // text.
            if (nField == IDC_STAFF_HAIRPIN_DIMINUENDO)
                Click(pDlg->GetDlgItem(nField));
            else if (pszText)
                pDlg->SetDlgItemText(nField, pszText);
            Click(pDlg->GetDlgItem(static_cast<int>(nButton)));
        }});
        pView->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        PumpUiEvents();
    };

    // Given a direction and length unlike the edited mark's result, so that both fields show
    // whether the template was replaced.
    templates.lastHairpin.SetCrescendo(TRUE);
    templates.lastHairpin.SetDuration(960);
    editAt(Hairpin, IDC_STAFF_HAIRPIN_DIMINUENDO, nullptr, IDCANCEL);
    EXPECT_TRUE(templates.lastHairpin.IsCrescendo()) << "Cancel leaves the template";
    editAt(Hairpin, IDC_STAFF_HAIRPIN_DIMINUENDO, nullptr, IDOK);
    EXPECT_FALSE(templates.lastHairpin.IsCrescendo());
    EXPECT_EQ(1920, templates.lastHairpin.GetDuration());

    templates.lastPedal.SetControlValue(127, FALSE);
    templates.lastPedal.SetChannel(0);
    ASSERT_EQ(0, pView->GetInsertChannel());
    // Values under 64 count as a released pedal, so 40 must leave the template as it was, while
    // the channel for new marks still moves from 0 to 2.
    editAt(Pedal, IDC_PEDAL_VALUE, "40", IDOK);
    EXPECT_EQ(0, templates.lastPedal.GetChannel()) << "a released pedal is no pedal-down template";
    EXPECT_EQ(2, pView->GetInsertChannel()) << "new marks take the edited pedal's channel";
    editAt(Pedal, IDC_EVENT_CHANNEL, "5", IDCANCEL);
    EXPECT_EQ(2, pView->GetInsertChannel()) << "Cancel keeps the channel";
    // A value of 100 is a pressed pedal, so this time the whole event becomes the template, with
    // channel 2 and controller 64.
    editAt(Pedal, IDC_PEDAL_VALUE, "100", IDOK);
    EXPECT_EQ(100, templates.lastPedal.GetControlValue());
    EXPECT_EQ(2, templates.lastPedal.GetChannel());
    EXPECT_EQ(64, templates.lastPedal.GetControlNum());
}

// --- The layout dialog -------------------------------------------------------------------------

namespace {

// Picks a clef for the selected track as the user does.
void ChooseClef(CWnd* pDlg, int nChoice)
{
    // CB_SETCURSEL changes the box silently, so the notification a user's choice would send
    // follows by hand; without it the dialog would not apply the clef.
    pDlg->SendDlgItemMessage(IDC_STAFF_LAYOUT_CLEF, CB_SETCURSEL, nChoice);
    pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_STAFF_LAYOUT_CLEF, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(pDlg->GetDlgItem(IDC_STAFF_LAYOUT_CLEF)));
}

// Selects a line of the track list and sends the notification with it, since the message alone
// would leave the dialog's other fields on the track before.
void SelectTrackLine(CWnd* pDlg, int nLine)
{
    pDlg->SendDlgItemMessage(IDC_STAFF_LAYOUT_TRACKS, LB_SETCURSEL, nLine);
    pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_STAFF_LAYOUT_TRACKS, LBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(pDlg->GetDlgItem(IDC_STAFF_LAYOUT_TRACKS)));
}

// The text of the track list's selected line.
std::string SelectedTrackLine(CWnd* pDlg)
{
    const auto nLine = static_cast<int>(pDlg->SendDlgItemMessage(IDC_STAFF_LAYOUT_TRACKS, LB_GETCURSEL));
    // The reported length leaves out the closing zero, so one more character is reserved;
    // returning c_str() cuts the text at that zero again.
    std::string text(static_cast<size_t>(pDlg->SendDlgItemMessage(IDC_STAFF_LAYOUT_TRACKS, LB_GETTEXTLEN, nLine)) + 1, '\0');
    pDlg->SendDlgItemMessage(IDC_STAFF_LAYOUT_TRACKS, LB_GETTEXT, nLine, reinterpret_cast<LPARAM>(text.data()));
    return text.c_str();
}

// Works while the focus is in a direct child of the dialog. It gives null when nothing has the
// focus, which callers check before they go on.
CWnd* ActiveDialog()
{
    CWnd* pFocus = CWnd::GetFocus();
    return pFocus ? pFocus->GetParent() : nullptr;
}

}  // namespace

// The layout dialog applies clefs to the tracks at once, but holds the options until OK. The test
// follows the number of rows through the clef changes, leaves with Cancel and then repeats the
// option with OK.
TEST_F(StaffView, LayoutGrandStaffInsertsAndRemovesARowAndCancelKeepsClefsButNotOptions)
{
    // A treble clef and no split for each track, so the view starts with one row a track.
    for (int nTrack : {0, 1, 2})
        SetTrackStaffSetup(m_pSeq->GetTrack(nTrack), {kClefTreble, 0});
    m_pSeq->GetTrack(1)->SetName("Flute");
    CStaffViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    CStaffView* pView = pFrame->GetStaffView();
    ASSERT_TRUE(pView->ShowTracks({0, 1, 2}));
    CStaffDoc* pStaffDoc = pView->GetStaffDoc();
    const BOOL bBeamRests = pStaffDoc->m_bBeamRests;
    // Cleared so that the modified flag seen inside the dialog can only come from the clef change.
    m_pDoc->SetModifiedFlag(FALSE);
    CStaffLayout* pLayout = pView->GetLayout();
    RunStepsInLoop({[&] {
        CWnd* pDlg = ActiveDialog();
        ASSERT_NE(nullptr, pDlg);
        EXPECT_EQ("Untitled -- 1", SelectedTrackLine(pDlg)) << "the first line selected";
        SelectTrackLine(pDlg, 1);
        EXPECT_EQ("Flute", SelectedTrackLine(pDlg));
        EXPECT_FALSE(pDlg->GetDlgItem(IDC_STAFF_LAYOUT_SPLIT)->IsWindowEnabled());
        ChooseClef(pDlg, kClefChoiceGrand);
        // The grand staff gives track 1 rows 1 and 2, so there are four rows and track 2 moves
        // from row 2 to row 3.
        EXPECT_EQ(4, pLayout->GetRowCount());
        EXPECT_EQ(3, pLayout->GetEntry(2).nFirstRow);
        EXPECT_TRUE(pDlg->GetDlgItem(IDC_STAFF_LAYOUT_SPLIT)->IsWindowEnabled());
        EXPECT_TRUE(m_pDoc->IsModified());
        ChooseClef(pDlg, ClefChoiceOf(kClefBass));
        // Back to a single staff: the extra row goes, track 2 returns to row 2, and the split
        // field has no use again.
        EXPECT_EQ(3, pLayout->GetRowCount());
        EXPECT_EQ(2, pLayout->GetEntry(2).nFirstRow);
        EXPECT_FALSE(pDlg->GetDlgItem(IDC_STAFF_LAYOUT_SPLIT)->IsWindowEnabled());
        // Left as the last choice before Cancel, so the clef found afterwards shows whether it was
        // kept.
        ChooseClef(pDlg, ClefChoiceOf(kClefPercussion));
        pDlg->CheckDlgButton(IDC_STAFF_LAYOUT_BEAM_RESTS, bBeamRests ? BST_UNCHECKED : BST_CHECKED);
        pDlg->SendMessage(WM_COMMAND, IDCANCEL);
    }});
    Command(pFrame, ID_STAFF_LAYOUT);
    EXPECT_EQ(kClefPercussion, m_pSeq->GetTrack(1)->GetTabValue(0)) << "the clef change stays";
    EXPECT_EQ(kClefPercussion, pLayout->GetRow(1).nClef);
    // Choosing the percussion clef also gave the track a percussion map, which it keeps after
    // Cancel.
    EXPECT_NE(nullptr, m_pSeq->GetTrack(1)->GetPercussionMap());
    EXPECT_EQ(bBeamRests, pStaffDoc->m_bBeamRests) << "the option does not";

    // OK stores the option.
    RunStepsInLoop({[&] {
        CWnd* pDlg = ActiveDialog();
        ASSERT_NE(nullptr, pDlg);
        pDlg->CheckDlgButton(IDC_STAFF_LAYOUT_BEAM_RESTS, bBeamRests ? BST_UNCHECKED : BST_CHECKED);
        pDlg->SendMessage(WM_COMMAND, IDOK);
    }});
    Command(pFrame, ID_STAFF_LAYOUT);
    // The stored option is a BOOL and is compared as true or false, not by its number.
    EXPECT_EQ(!bBeamRests, pStaffDoc->m_bBeamRests != 0);
}

// The percussion button runs the bindings page on the track's map: Cancel puts the packed map
// back, OK keeps the change and marks the song modified.
TEST_F(StaffView, LayoutPercussionSheetCancelRestoresTheMapAndOkKeepsIt)
{
    SetTrackStaffSetup(m_pSeq->GetTrack(0), {kClefTreble, 0});
    CStaffViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    CStaffView* pView = pFrame->GetStaffView();
    ASSERT_TRUE(pView->ShowTracks({0}));
    CTrack* pTrack = m_pSeq->GetTrack(0);
    std::string strCaption;
    // Kept from the first step, because the last step has to close the layout dialog after the
    // sheet above it is gone.
    CWnd* pLayoutDlg = nullptr;
    // In the sheet: unbind key 36 with a click on the page's button, then close with nAnswer.
    auto unbindAndClose = [&](int nAnswer) {
        // Three steps for three loops: choose the clef and open the sheet, unbind a key and close
        // the sheet, then close the layout dialog. nAnswer is copied into the second step, since
        // the parameter is gone by the time the step runs.
        return CLoopSteps{
            [&] {
                CWnd* pDlg = ActiveDialog();
                ASSERT_NE(nullptr, pDlg);
                pLayoutDlg = pDlg;
                ChooseClef(pDlg, ClefChoiceOf(kClefPercussion));
                // Posted and not sent: the sheet runs a loop of its own, and a sent message would
                // keep this step from ending before the sheet had closed.
                pDlg->PostMessage(WM_COMMAND, MAKEWPARAM(IDC_STAFF_LAYOUT_PERCUSSION, BN_CLICKED),
                                  reinterpret_cast<LPARAM>(pDlg->GetDlgItem(IDC_STAFF_LAYOUT_PERCUSSION)));
            },
            [&, nAnswer] {
                CWnd* pPage = ActiveDialog();
                ASSERT_NE(nullptr, pPage);
                ASSERT_NE(nullptr, pPage->GetDlgItem(IDC_PERC_UNBIND));
                CString strText;
                // The page lies inside the sheet, so the caption and the answer belong to the
                // page's parent.
                pPage->GetParent()->GetWindowText(strText);
                strCaption = strText.c_str();
                Click(pPage->GetDlgItem(IDC_PERC_UNBIND));
                // The page changes the track's map at once, so Cancel has something to restore.
                EXPECT_FALSE(pTrack->GetPercussionMap()->IsKeyBound(36));
                pPage->GetParent()->SendMessage(WM_COMMAND, nAnswer);
            },
            [&] { pLayoutDlg->SendMessage(WM_COMMAND, IDOK); }};
    };
    m_pDoc->SetModifiedFlag(FALSE);
    RunStepsInLoop(unbindAndClose(IDCANCEL));
    Command(pFrame, ID_STAFF_LAYOUT);
    EXPECT_EQ("Percussion Notation Key -- 1", strCaption);
    ASSERT_NE(nullptr, pTrack->GetPercussionMap());
    EXPECT_TRUE(pTrack->GetPercussionMap()->IsKeyBound(36)) << "Cancel restores the map";

    // Choosing the clef again keeps the map the layout made; OK keeps the page's change.
    RunStepsInLoop(unbindAndClose(IDOK));
    Command(pFrame, ID_STAFF_LAYOUT);
    // The same click as in the first round, but closed with OK, so the key stays unbound.
    EXPECT_FALSE(pTrack->GetPercussionMap()->IsKeyBound(36));
    EXPECT_TRUE(m_pDoc->IsModified());
}

// Fills the view to its limit of 24 rows and then asks the layout dialog for one more, for a split
// at pitch 0 and for another lyric font.
TEST_F(StaffView, LayoutRefusesAGrandStaffOverTwentyFourRowsTakesSplitZeroAsOneAndStoresFonts)
{
    std::vector<int> tracks;
    for (int nTrack = 0; nTrack < 13; ++nTrack) {
        ASSERT_NE(nullptr, FindOrCreateClipAt(m_pSeq, nTrack, 0, FALSE, FALSE, nullptr));
        // Eleven tracks with a split at key 60 take two rows each and two treble tracks one each:
        // 11 * 2 + 2 = 24.
        SetTrackStaffSetup(m_pSeq->GetTrack(nTrack), nTrack < 11 ? CStaffSetup{kClefAutomatic, 60}
                                                                  : CStaffSetup{kClefTreble, 0});
        tracks.push_back(nTrack);
    }
    CStaffViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    CStaffView* pView = pFrame->GetStaffView();
    ASSERT_TRUE(pView->ShowTracks(tracks));
    CStaffLayout* pLayout = pView->GetLayout();
    ASSERT_EQ(24, pLayout->GetRowCount());
    // The split field takes a pitch as text, so pitch 0 is formatted the same way the program
    // would write it.
    CString strZero;
    CPropPitch(0, 0).Format(strZero, m_pSeq);
    CCommonDialogScript fonts;
    // Answers the font dialog, which is otherwise modal, with a face and a size of 12.
    fonts.AddFontAnswer({IDOK, "DejaVu Sans", 12, 0});
    RunStepsInLoop({[&] {
        CWnd* pDlg = ActiveDialog();
        ASSERT_NE(nullptr, pDlg);
        SelectTrackLine(pDlg, 12);
        ChooseClef(pDlg, kClefChoiceGrand);
        // A grand staff for the last track would need row 25. It is refused: the rows, the split
        // and the track's own value stay, and the box goes back to the treble clef.
        EXPECT_EQ(24, pLayout->GetRowCount());
        EXPECT_EQ(0, pLayout->GetEntry(12).nSplit);
        EXPECT_EQ(0, m_pSeq->GetTrack(12)->GetTabValue(1));
        EXPECT_EQ(ClefChoiceOf(kClefTreble),
                  static_cast<int>(pDlg->SendDlgItemMessage(IDC_STAFF_LAYOUT_CLEF, CB_GETCURSEL)));

        SelectTrackLine(pDlg, 0);
        pDlg->SetDlgItemText(IDC_STAFF_LAYOUT_SPLIT, strZero.c_str());
        // The typed split is taken when the field loses the focus, so that notification is sent by
        // hand.
        pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_STAFF_LAYOUT_SPLIT, EN_KILLFOCUS),
                          reinterpret_cast<LPARAM>(pDlg->GetDlgItem(IDC_STAFF_LAYOUT_SPLIT)));
        // A split of 0 means a single staff, as on track 12 above, so pitch 0 is stored as 1 and
        // the track keeps its two rows.
        EXPECT_EQ(1, pLayout->GetEntry(0).nSplit);
        EXPECT_EQ(1, m_pSeq->GetTrack(0)->GetTabValue(1));

        pDlg->SendDlgItemMessage(IDC_STAFF_LAYOUT_FONT_TARGET, CB_SETCURSEL, CStaffDoc::kFontLyric);
        pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_STAFF_LAYOUT_FONT, BN_CLICKED),
                          reinterpret_cast<LPARAM>(pDlg->GetDlgItem(IDC_STAFF_LAYOUT_FONT)));
        pDlg->SendMessage(WM_COMMAND, IDOK);
    }});
    Command(pFrame, ID_STAFF_LAYOUT);
    const std::string strExpected = "Exceeded max # of staves (24)";
    bool bWarned = false;
    for (const CMessageBoxCall& call : m_boxes.GetCalls())
        bWarned = bWarned || call.strText == strExpected;
    EXPECT_TRUE(bWarned);
    const CFontDesc& lyric = pView->GetStaffDoc()->m_fonts[CStaffDoc::kFontLyric];
    EXPECT_STREQ("DejaVu Sans", lyric.strFace.c_str());
    // The size of 12 is stored as 192, sixteen units for each point.
    EXPECT_EQ(192, lyric.nSize);
}

// --- The chord dialog --------------------------------------------------------------------------

TEST_F(StaffView, ARightClickOnAChordEditsItsGridAndSavesItIntoANewLibraryGroup)
{
    const std::string strLibrary = GetConfigFolder() + "/CHORDS.LIW";
    // An earlier run may have left the file; without it the library starts empty. A missing file
    // is no error here.
    std::remove(strLibrary.c_str());
    CPoint at;
    CStaffView* pView = OpenOnAChord("Am", at);
    ASSERT_NE(nullptr, pView);
    RunStepsInLoop({[&] {
        // The focus may sit several levels deep, such as in the edit part of a combo box, so the
        // search climbs until it meets the window that holds the chord grid.
        CWnd* pDlg = CWnd::GetFocus();
        while (pDlg && !pDlg->GetDlgItem(IDC_CHORD_GRID))
            pDlg = pDlg->GetParent();
        ASSERT_NE(nullptr, pDlg);
        EXPECT_STREQ("", ItemText(pDlg, IDC_CHORD_GROUP).c_str()) << "Guitar names no group of an empty library";
        EXPECT_FALSE(pDlg->GetDlgItem(IDC_CHORD_SAVE)->IsWindowEnabled()) << "a group needs a name";
        pDlg->SetDlgItemText(IDC_CHORD_GROUP, "Guitar");
        // Setting the text from the program does not tell the dialog that a user typed, so the
        // notification that enables Save is sent along.
        pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CHORD_GROUP, CBN_EDITCHANGE));
        EXPECT_TRUE(pDlg->GetDlgItem(IDC_CHORD_SAVE)->IsWindowEnabled());
        EXPECT_FALSE(pDlg->GetDlgItem(IDC_CHORD_DELETE_GRID)->IsWindowEnabled());
        // The chord came without a grid, which is why Delete Grid was disabled until now.
        pDlg->SendMessage(WM_COMMAND, IDC_CHORD_NEW_GRID);
        EXPECT_TRUE(pDlg->GetDlgItem(IDC_CHORD_DELETE_GRID)->IsWindowEnabled());
        // A click on string 1 in the third fret row with finger 1.
        auto* pGrid = dynamic_cast<CChordGridControl*>(pDlg->GetDlgItem(IDC_CHORD_GRID));
        ASSERT_NE(nullptr, pGrid);
        CRect rc;
        pGrid->GetClientRect(&rc);
        CPoint cell(-1, -1);
        // Scans the grid for the first point of the wanted cell and stops there. The click goes
        // two pixels further in, away from the cell's edge.
        for (int y = 0; y < rc.Height() && cell.x < 0; ++y)
            for (int x = 0; x < rc.Width() && cell.x < 0; ++x) {
                int nString = 0, nRow = 0;
                pGrid->HitCell(CPoint(x, y), nString, nRow);
                if (nString == 1 && nRow == 3)
                    cell = CPoint(x + 2, y + 2);
            }
        ASSERT_GE(cell.x, 0);
        pGrid->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cell.x, cell.y));
        // The click placed finger 1, and the choice moves on by itself to the second button, ready
        // for the next string.
        EXPECT_EQ(BST_CHECKED, pDlg->IsDlgButtonChecked(IDC_CHORD_FINGER_FIRST + 1)) << "on to the next finger";
        pDlg->SendMessage(WM_COMMAND, IDC_CHORD_SAVE);
        // The saved chord shows up in the name list of the new group.
        EXPECT_EQ(1, static_cast<int>(pDlg->SendDlgItemMessage(IDC_CHORD_NAME, CB_GETCOUNT)));
        pDlg->SendMessage(WM_COMMAND, IDOK);
    }});
    pView->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    CStream* pStream = m_pSeq->GetTrack(0)->GetStreamArray().GetAt(0);
    const CEvent* pEdited = nullptr;
    for (int i = 0; i < pStream->GetEventCount(); ++i)
        if (pStream->GetChild(i)->GetKind() == CEvent::Chord)
            pEdited = pStream->GetChild(i);
    ASSERT_NE(nullptr, pEdited);
    EXPECT_STREQ("Am", pEdited->GetText());
    ASSERT_EQ(6, pEdited->GetChordStringCount());
    // The click lands in the event as fret 3 with finger 1 on string 1. String 0 was not touched
    // and keeps -1 as its finger.
    EXPECT_EQ(3, pEdited->GetChordFret(1));
    EXPECT_EQ(1, pEdited->GetChordFinger(1));
    EXPECT_EQ(-1, pEdited->GetChordFinger(0));
    EXPECT_STREQ("Am", GetStaffTemplates().lastChord.GetText()) << "the next chord drawn copies it";
    EXPECT_TRUE(HaveSameChordGrid(*pEdited, GetStaffTemplates().lastChord));

    // Read back with a library object of its own, so the check is about the file and not about
    // what the dialog held in memory.
    CChordLibrary reread;
    ASSERT_TRUE(reread.Load(strLibrary));
    const int nGroup = reread.FindGroup("Guitar");
    ASSERT_EQ(0, nGroup) << "the new group was saved";
    ASSERT_NE(nullptr, reread.GetChordList(nGroup));
    ASSERT_EQ(1, reread.GetChordList(nGroup)->GetEventCount());
    EXPECT_TRUE(HaveSameChordGrid(*pEdited, *reread.GetChordList(nGroup)->GetChild(0)));
}

// Imports a file whose group differs from the user's in its capitals only. The chord has to end up
// in the existing group, and the library has to be written without a further save.
TEST_F(StaffView, AChordImportMergesIntoTheGroupNamedAlikeAndSavesTheLibrary)
{
    const std::string strImported = GetConfigFolder() + "/Imported.liw";
    const std::string strMine = GetConfigFolder() + "/Mine.LIW";
    std::remove(strImported.c_str());
    std::remove(strMine.c_str());
    CEvent chord;
    chord.SetKind(CEvent::Chord, 0);
    chord.SetText("D");
    ASSERT_TRUE(chord.SetChordStringCount(6));
    {
        // The imported library is closed with this block, so the import reads it purely from its
        // file.
        CChordLibrary other;
        ASSERT_TRUE(other.Load(strImported));
        ASSERT_EQ(0, other.AddGroup("GUITAR"));
        ASSERT_TRUE(CChordLibrary::MergeChord(other.GetChordList(0), chord));
        ASSERT_TRUE(other.Save());
    }
    CChordLibrary library;
    ASSERT_TRUE(library.Load(strMine));
    ASSERT_EQ(0, library.AddGroup("Guitar"));
    // Answers the file dialog with the path prepared above; it must exist before the import button
    // is pressed.
    CCommonDialogScript files;
    CCommonDialogAnswer answer;
    answer.nResult = IDOK;
    answer.paths = {strImported};
    files.AddAnswer(answer);
    CEvent edited;
    edited.SetKind(CEvent::Chord, 0);
    CChordPropsDlg dlg(library, m_pSeq, nullptr, edited, AfxGetMainWnd());
    int nGroups = 0;
    RunStepsInLoop({[&] {
        CWnd* pDlg = CWnd::GetFocus();
        while (pDlg && !pDlg->GetDlgItem(IDC_CHORD_GRID))
            pDlg = pDlg->GetParent();
        ASSERT_NE(nullptr, pDlg);
        pDlg->SendMessage(WM_COMMAND, IDC_CHORD_IMPORT);
        // The groups are counted while the dialog is open: one line means that no second group was
        // made.
        nGroups = static_cast<int>(pDlg->SendDlgItemMessage(IDC_CHORD_GROUP, CB_GETCOUNT));
        pDlg->SendMessage(WM_COMMAND, IDCANCEL);
    }});
    dlg.DoModal();
    EXPECT_EQ(1, nGroups) << "merged into the group named alike";
    // Cancel gives up the edited chord, but the import has already been merged and saved and
    // stays.
    EXPECT_FALSE(dlg.IsLibraryDiscarded());
    ASSERT_NE(nullptr, library.GetChordList(0));
    ASSERT_EQ(1, library.GetChordList(0)->GetEventCount());
    EXPECT_STREQ("D", library.GetChordList(0)->GetChild(0)->GetText());
    CChordLibrary reread;
    ASSERT_TRUE(reread.Load(strMine));
    ASSERT_NE(nullptr, reread.GetChordList(0));
    EXPECT_EQ(1, reread.GetChordList(0)->GetEventCount()) << "saved after the import";
}

namespace {

// Records the events sent to track outputs, with the test clock's time; the rest goes to the
// link it stands in for.
class CRecordingEngineLink final : public ITrackEngineLink
{
public:
    // The next link may be null; each forwarding method then gives a neutral answer. The link and
    // the clock are borrowed and have to outlive this object.
    CRecordingEngineLink(ITrackEngineLink* pNext, const CTestClock& clock) : m_pNext(pNext), m_clock(clock) {}
    CSeq* GetPlaySequence() override { return m_pNext ? m_pNext->GetPlaySequence() : nullptr; }
    int SetPlaySequence(CSeq* pSeq, int bKeepNow) override { return m_pNext ? m_pNext->SetPlaySequence(pSeq, bKeepNow) : 0; }
    bool IsPlaying() override { return m_pNext && m_pNext->IsPlaying(); }
    ISeqCore* GetSeqCore() override { return m_pNext ? m_pNext->GetSeqCore() : nullptr; }
    void SendTrackState(CSeq* pSeq, int nTrack) override
    {
        if (m_pNext)
            m_pNext->SendTrackState(pSeq, nTrack);
    }
    void SendAllTrackStates(CSeq* pSeq) override
    {
        if (m_pNext)
            m_pNext->SendAllTrackStates(pSeq);
    }
    // The event is noted and not passed on, so nothing reaches an output. The sequence is ignored,
    // since the tests use a single one.
    void SendEventToTrackOutput(CSeq*, int nTrack, const CEvent& event) override
    {
        sent.push_back({m_clock.Now(), nTrack, event.GetKey(), event.GetVelocity()});
    }
    int GetHardwareOutPortCount() override { return m_pNext ? m_pNext->GetHardwareOutPortCount() : 0; }

    struct CSent
    {
        DWORD dwTime;
        int nTrack;
        int nKey;
        int nVelocity;
    };
    // In the order of sending; the tests clear it between the dialogs they run.
    std::vector<CSent> sent;

private:
    ITrackEngineLink* m_pNext;
    const CTestClock& m_clock;
};

}  // namespace

// Puts a recording link in front of the engine and a stepped clock behind the dialog's timers,
// then runs the chord dialog three times: playing the chord, dragging over the strings and playing
// a grid of four strings.
TEST_F(StaffView, PlayAndDragSoundASixStringGridOnTheClockAndOtherGridsBeep)
{
    CTestClock clock;
    // The link before is kept, because it still answers for the rest of the engine and has to be
    // put back before the recording link goes out of scope.
    ITrackEngineLink* pOld = GetTrackEngineLink();
    CRecordingEngineLink link(pOld, clock);
    SetTrackEngineLink(&link);
    CChordLibrary library;
    // C major with the lowest string unplayed; then a four-string grid.
    CEvent chord;
    chord.SetKind(CEvent::Chord, 0);
    chord.SetText("C");
    ASSERT_TRUE(chord.SetChordStringCount(6));
    // The frets run from the lowest string up. A finger of -1 marks the lowest string as not
    // played, and 0 an open one.
    const int kFrets[] = {0, 3, 2, 0, 1, 0};
    const int kFingers[] = {-1, 3, 2, 0, 1, 0};
    for (int i = 0; i < 6; ++i) {
        chord.SetChordFret(i, kFrets[i]);
        chord.SetChordFinger(i, kFingers[i]);
    }
    CEvent small = chord;
    ASSERT_TRUE(small.SetChordStringCount(4));
    // Opens the dialog on the given chord, runs the step inside it and closes it with Cancel, so
    // that each part starts with a fresh dialog.
    const auto run = [&](const CEvent& edited, const std::function<void(CWnd*)>& step) {
        CChordPropsDlg dlg(library, m_pSeq, m_pSeq->GetTrack(1), edited, AfxGetMainWnd());
        RunStepsInLoop({[&] {
            CWnd* pDlg = CWnd::GetFocus();
            while (pDlg && !pDlg->GetDlgItem(IDC_CHORD_GRID))
                pDlg = pDlg->GetParent();
            ASSERT_NE(nullptr, pDlg);
            step(pDlg);
            pDlg->SendMessage(WM_COMMAND, IDCANCEL);
        }});
        dlg.DoModal();
    };
    const DWORD t0 = clock.Now();
    std::vector<size_t> counts;
    run(chord, [&](CWnd* pDlg) {
        pDlg->SendMessage(WM_COMMAND, IDC_CHORD_PLAY);
        counts.push_back(link.sent.size());
        clock.Advance(166);
        counts.push_back(link.sent.size());
        // Strings follow each other every 166 ms. The last of the five sounds at 664 and the chord
        // ends 1000 later, at 1664. This step stops at 166 + 498 + 999 = 1663, one millisecond
        // before the end, with five events sent.
        clock.Advance(3 * 166 + 999);
        counts.push_back(link.sent.size());
        // The last millisecond releases the five notes together, which makes ten events.
        clock.Advance(1);
        counts.push_back(link.sent.size());
    });
    EXPECT_EQ((std::vector<size_t>{1, 2, 5, 10}), counts);
    // With open strings at 45, 50, 55, 59 and 64 and frets 3, 2, 0, 1 and 0, the five played
    // strings sound 48, 52, 55, 60 and 64.
    const int kPitches[] = {48, 52, 55, 60, 64};
    ASSERT_EQ(10u, link.sent.size());
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(kPitches[i], link.sent[i].nKey);
        EXPECT_EQ(100, link.sent[i].nVelocity);
        EXPECT_EQ(t0 + 166u * i, link.sent[i].dwTime);
        EXPECT_EQ(1, link.sent[i].nTrack);
        // The second half of the list holds the releases: the same keys in the same order, with
        // velocity 0 and one common time.
        EXPECT_EQ(kPitches[i], link.sent[5 + i].nKey);
        EXPECT_EQ(0, link.sent[5 + i].nVelocity);
        EXPECT_EQ(t0 + 4 * 166u + 1000, link.sent[5 + i].dwTime);
    }

    // A drag over the strings sounds each one it enters; the release ends them.
    link.sent.clear();
    run(chord, [&](CWnd* pDlg) {
        auto* pGrid = dynamic_cast<CChordGridControl*>(pDlg->GetDlgItem(IDC_CHORD_GRID));
        ASSERT_NE(nullptr, pGrid);
        const auto cellPoint = [pGrid](int nWantedString, int nWantedRow) {
            CRect rc;
            pGrid->GetClientRect(&rc);
            for (int y = 0; y < rc.Height(); ++y)
                for (int x = 0; x < rc.Width(); ++x) {
                    int nString = 0, nRow = 0;
                    // The point two pixels in is the one tested and the one returned, so the
                    // message surely falls into the wanted cell.
                    pGrid->HitCell(CPoint(x + 2, y + 2), nString, nRow);
                    if (nString == nWantedString && nRow == nWantedRow)
                        return MAKELPARAM(x + 2, y + 2);
                }
            return MAKELPARAM(0, 0);
        };
        // The rows passed over do not set the pitch; the chord's own frets do. String 4 at fret 1
        // sounds 59 + 1 = 60, and string 5 is open at 64 although the pointer is in row 2.
        pGrid->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, cellPoint(4, 1));
        pGrid->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, cellPoint(5, 2));
        pGrid->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, cellPoint(4, 3));
        pGrid->SendMessage(WM_LBUTTONUP, 0, cellPoint(4, 3));
    });
    std::vector<std::pair<int, int>> dragged;
    for (const auto& sent : link.sent)
        dragged.emplace_back(sent.nKey, sent.nVelocity);
    // Coming back to string 4 ends its note before it is struck again, and the release ends the
    // two strings that still sound.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{60, 100}, {64, 100}, {60, 0}, {60, 100}, {60, 0}, {64, 0}}), dragged);

    link.sent.clear();
    int nBeeps = 0;
    run(small, [&](CWnd* pDlg) {
        // The beep counter runs through the whole program, so the difference over this one command
        // is taken.
        nBeeps = GetMessageBeepCount();
        pDlg->SendMessage(WM_COMMAND, IDC_CHORD_PLAY);
        nBeeps = GetMessageBeepCount() - nBeeps;
    });
    // The old link returns before the checks below, which read nothing but the recorded list.
    SetTrackEngineLink(pOld);
    EXPECT_EQ(1, nBeeps) << "a four-string grid only beeps";
    EXPECT_TRUE(link.sent.empty());
}

// A click right of the strings asks for the fret of that row and moves the fretted strings.
TEST_F(StaffView, TheFretNumberOfARowMovesEveryFrettedString)
{
    CChordLibrary library;
    CEvent chord;
    chord.SetKind(CEvent::Chord, 0);
    chord.SetText("C");
    ASSERT_TRUE(chord.SetChordStringCount(6));
    const int kFrets[] = {0, 3, 2, 0, 1, 0};
    const int kFingers[] = {-1, 3, 2, 0, 1, 0};
    for (int i = 0; i < 6; ++i) {
        chord.SetChordFret(i, kFrets[i]);
        chord.SetChordFinger(i, kFingers[i]);
    }
    // Opened directly on the prepared chord, without a staff view, so the edited chord can be
    // fetched from the dialog afterwards.
    CChordPropsDlg dlg(library, m_pSeq, nullptr, chord, AfxGetMainWnd());
    CString strAsked;
    RunStepsInLoop({[&] {
        CWnd* pDlg = CWnd::GetFocus();
        while (pDlg && !pDlg->GetDlgItem(IDC_CHORD_GRID))
            pDlg = pDlg->GetParent();
        ASSERT_NE(nullptr, pDlg);
        auto* pGrid = dynamic_cast<CChordGridControl*>(pDlg->GetDlgItem(IDC_CHORD_GRID));
        ASSERT_NE(nullptr, pGrid);
        CRect rc;
        pGrid->GetClientRect(&rc);
        CPoint right(-1, -1);
        for (int y = 0; y < rc.Height() && right.x < 0; ++y)
            for (int x = 0; x < rc.Width() && right.x < 0; ++x) {
                int nString = 0, nRow = 0;
                pGrid->HitCell(CPoint(x, y + 2), nString, nRow);
                // String number 7 is what the grid reports to the right of its six strings; row 1
                // is the first row of frets.
                if (nString == 7 && nRow == 1)
                    right = CPoint(x, y + 2);
            }
        ASSERT_GE(right.x, 0);
        // The question opens inside the click's handler, so its answer is queued as a nested step
        // before the click is sent.
        RunStepsInLoop({[&] {
            CWnd* pAsk = CWnd::GetFocus();
            while (pAsk && !pAsk->GetDlgItem(IDC_SINGLE_PROP_EDIT))
                pAsk = pAsk->GetParent();
            ASSERT_NE(nullptr, pAsk);
            pAsk->GetWindowText(strAsked);
            EXPECT_STREQ("1", ItemText(pAsk, IDC_SINGLE_PROP_EDIT).c_str()) << "the row's fret";
            // Row 1 changes from fret 1 to fret 3, a shift of 2 for the fretted strings.
            pAsk->SetDlgItemText(IDC_SINGLE_PROP_EDIT, "3");
            pAsk->SendMessage(WM_COMMAND, IDOK);
        }});
        pGrid->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(right.x, right.y));
        pDlg->SendMessage(WM_COMMAND, IDOK);
    }});
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_STREQ("Chord Fret Number", strAsked.c_str());
    const CEvent edited = dlg.GetChord();
    // Frets 3, 2 and 1 become 5, 4 and 3. Strings at 0 stay there, the open ones as well as the
    // one not played, and no finger changes.
    const int kMoved[] = {0, 5, 4, 0, 3, 0};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(kMoved[i], edited.GetChordFret(i)) << i;
        EXPECT_EQ(kFingers[i], edited.GetChordFinger(i)) << i;
    }
}

// Delete removes the chord or, from the group box, the group, each after its question.
TEST_F(StaffView, DeleteRemovesTheChordOrTheFocusedGroupAfterItsQuestion)
{
    // Runs Delete three times: on a chord with the question cancelled, on the same chord with OK,
    // and on the group. The count after each is compared at the end.
    const std::string strMine = GetConfigFolder() + "/Deleting.LIW";
    std::remove(strMine.c_str());
    CChordLibrary library;
    ASSERT_TRUE(library.Load(strMine));
    ASSERT_EQ(0, library.AddGroup("Guitar"));
    CEvent chord;
    chord.SetKind(CEvent::Chord, 0);
    ASSERT_TRUE(chord.SetChordStringCount(6));
    for (const char* pszName : {"A", "C"}) {
        chord.SetText(pszName);
        ASSERT_TRUE(CChordLibrary::MergeChord(library.GetChordList(0), chord));
    }
    // The answers are used up in this order, one for each Delete below, so a question too many or
    // too few would shift them.
    m_boxes.AddAnswer(IDCANCEL);
    m_boxes.AddAnswer(IDOK);
    m_boxes.AddAnswer(IDOK);
    CEvent edited;
    edited.SetKind(CEvent::Chord, 0);
    CChordPropsDlg dlg(library, m_pSeq, nullptr, edited, AfxGetMainWnd());
    std::vector<int> counts;
    RunStepsInLoop({[&] {
        CWnd* pDlg = CWnd::GetFocus();
        while (pDlg && !pDlg->GetDlgItem(IDC_CHORD_GRID))
            pDlg = pDlg->GetParent();
        ASSERT_NE(nullptr, pDlg);
        // Text, selection and notification are set one after another, which leaves the dialog as
        // if the group had been picked from the list.
        pDlg->SetDlgItemText(IDC_CHORD_GROUP, "Guitar");
        pDlg->SendDlgItemMessage(IDC_CHORD_GROUP, CB_SETCURSEL, 0);
        pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CHORD_GROUP, CBN_SELCHANGE));
        pDlg->SendDlgItemMessage(IDC_CHORD_NAME, CB_SETCURSEL, 0);
        // Delete acts on the box that last had the focus, and the dialog learns that from this
        // notification; the same message from the group box further down turns Delete to the
        // group.
        pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CHORD_NAME, CBN_SETFOCUS));
        pDlg->SendMessage(WM_COMMAND, IDC_CHORD_DELETE);   // answered Cancel
        counts.push_back(library.GetChordList(0)->GetEventCount());
        // The chord is selected again before the second try, so the result does not depend on what
        // the cancelled question left selected.
        pDlg->SendDlgItemMessage(IDC_CHORD_NAME, CB_SETCURSEL, 0);
        pDlg->SendMessage(WM_COMMAND, IDC_CHORD_DELETE);
        counts.push_back(library.GetChordList(0)->GetEventCount());
        pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CHORD_GROUP, CBN_SETFOCUS));
        pDlg->SendMessage(WM_COMMAND, IDC_CHORD_DELETE);
        // Counts the lines of the group box this time, not chords: after the last group is deleted
        // none is left.
        counts.push_back(static_cast<int>(pDlg->SendDlgItemMessage(IDC_CHORD_GROUP, CB_GETCOUNT)));
        pDlg->SendMessage(WM_COMMAND, IDCANCEL);
    }});
    dlg.DoModal();
    EXPECT_EQ((std::vector<int>{2, 1, 0}), counts);
    // A group is a track of the library's own sequence, so the deleted group's track has to be
    // gone too.
    EXPECT_EQ(nullptr, library.GetSeq()->GetTrack(0)) << "the group is gone";
    const std::vector<CMessageBoxCall> calls = m_boxes.GetCalls();
    ASSERT_EQ(3u, calls.size());
    // The first two questions are alike, so the second stands for both; the third names the group
    // alone.
    EXPECT_EQ("Delete this chord 'A' from chord list 'Guitar'?", calls[1].strText);
    EXPECT_EQ("Delete chord list 'Guitar'?", calls[2].strText);
    CChordLibrary reread;
    ASSERT_TRUE(reread.Load(strMine));
    EXPECT_EQ(-1, reread.FindGroup("Guitar")) << "saved after each deletion";
}

namespace {

// The chord dialog around the focus.
CWnd* FocusedChordDialog()
{
    // Climbs from the focus to the window that holds the grid. It returns null when no chord
    // dialog is around the focus.
    CWnd* pDlg = CWnd::GetFocus();
    while (pDlg && !pDlg->GetDlgItem(IDC_CHORD_GRID))
        pDlg = pDlg->GetParent();
    return pDlg;
}

// A library at path with one group "Guitar" holding a six-string chord of each name, a second
// "A" with another grid among them.
void FillGuitarLibrary(CChordLibrary& library, const std::string& strPath, const std::vector<const char*>& names)
{
    // Starts from a file that does not exist, so chords of an earlier run cannot be mixed in.
    std::remove(strPath.c_str());
    ASSERT_TRUE(library.Load(strPath));
    ASSERT_EQ(0, library.AddGroup("Guitar"));
    CEvent chord;
    chord.SetKind(CEvent::Chord, 0);
    ASSERT_TRUE(chord.SetChordStringCount(6));
    for (const char* pszName : names) {
        // One event serves for each name in turn; what the library holds must therefore be its own
        // copy.
        chord.SetText(pszName);
        ASSERT_TRUE(CChordLibrary::MergeChord(library.GetChordList(0), chord));
    }
    chord.SetText("A");
    // The other fret makes this grid differ, so a chord of the same name is kept beside the first.
    // With an empty list of names the library still holds this one chord.
    chord.SetChordFret(0, 5);
    ASSERT_TRUE(CChordLibrary::MergeChord(library.GetChordList(0), chord));
}

std::string NameItem(CWnd* pDlg, int nItem)
{
    // The reported length does not count the closing zero, so the buffer is one longer and the
    // returned text ends at that zero.
    std::string text(static_cast<size_t>(pDlg->SendDlgItemMessage(IDC_CHORD_NAME, CB_GETLBTEXTLEN, nItem)) + 1, '\0');
    pDlg->SendDlgItemMessage(IDC_CHORD_NAME, CB_GETLBTEXT, nItem, reinterpret_cast<LPARAM>(text.data()));
    return text.c_str();
}

}  // namespace

// Types the letter A three times, erasing it each time, and notes which list entry gets selected.
// Meanwhile the typed text has to stay as it is and Delete has to be off.
TEST_F(StaffView, ATypedLetterStepsThroughTheChordsOfThatNameKeepingTheTextAndDeleteWaits)
{
    CChordLibrary library;
    FillGuitarLibrary(library, GetConfigFolder() + "/Typing.LIW", {"A", "Am", "B", "C"});
    CEvent edited;
    edited.SetKind(CEvent::Chord, 0);
    edited.SetText("");
    CChordPropsDlg dlg(library, m_pSeq, nullptr, edited, AfxGetMainWnd());
    std::vector<int> selected;
    RunStepsInLoop({[&] {
        CWnd* pDlg = FocusedChordDialog();
        ASSERT_NE(nullptr, pDlg);
        CWnd* pName = pDlg->GetDlgItem(IDC_CHORD_NAME);
        // Four names and the second A make five entries, sorted by name: both A chords stand at 0
        // and 1.
        ASSERT_EQ(5, pDlg->SendDlgItemMessage(IDC_CHORD_NAME, CB_GETCOUNT));
        ASSERT_EQ("A", NameItem(pDlg, 0));
        ASSERT_EQ("A", NameItem(pDlg, 1));
        EXPECT_TRUE(pDlg->GetDlgItem(IDC_CHORD_DELETE)->IsWindowEnabled()) << "a list and its group";
        // The keys must go to the widget inside the combo box that takes the typing, or to the box
        // itself when it has no such inner widget.
        QWidget* pField = pName->GetSafeWidget()->focusWidget() ? pName->GetSafeWidget()->focusWidget()
                                                                 : pName->GetSafeWidget();
        for (int i = 0; i < 3; ++i) {
            QTest::keyClicks(pField, "A");
            selected.push_back(static_cast<int>(pDlg->SendDlgItemMessage(IDC_CHORD_NAME, CB_GETCURSEL)));
            EXPECT_EQ("A", std::string(ItemText(pDlg, IDC_CHORD_NAME).c_str())) << "the typed text stays";
            DWORD dwStart = 0;
            DWORD dwEnd = 0;
            pDlg->SendDlgItemMessage(IDC_CHORD_NAME, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&dwStart),
                                     reinterpret_cast<LPARAM>(&dwEnd));
            // A caret behind the letter lets the next letter be added to the name instead of
            // replacing it.
            EXPECT_EQ(1u, dwStart) << "the caret after the letter";
            EXPECT_FALSE(pDlg->GetDlgItem(IDC_CHORD_DELETE)->IsWindowEnabled()) << "not while typing";
            // Empties the field, so the next A is again a single letter and steps on from the
            // entry selected last.
            QTest::keyClick(pField, Qt::Key_Backspace);
        }
        // Leaving the time box brings Delete back; in it neither Save nor Delete applies.
        pDlg->GetDlgItem(IDC_CHORD_TIME)->SetFocus();
        PumpUiEvents();
        EXPECT_FALSE(pDlg->GetDlgItem(IDC_CHORD_DELETE)->IsWindowEnabled());
        EXPECT_FALSE(pDlg->GetDlgItem(IDC_CHORD_SAVE)->IsWindowEnabled());
        pName->SetFocus();
        PumpUiEvents();
        EXPECT_TRUE(pDlg->GetDlgItem(IDC_CHORD_DELETE)->IsWindowEnabled());
        Click(pDlg->GetDlgItem(IDCANCEL));
    }});
    dlg.DoModal();
    // The third letter finds no further chord named A and stays on entry 1.
    EXPECT_EQ((std::vector<int>{0, 1, 1}), selected) << "the first A, the second, and no further";
}

// A single letter shows that chord itself ("B", not "Bb" before it); longer names the first
// chord beginning with them.
TEST_F(StaffView, TheOpenNameListShowsTheTypedNameFirstWithoutChoosingIt)
{
    std::vector<std::string> names;
    for (const char* pszRoot : {"A", "Bb", "B", "C", "D", "E", "F", "G"})
        for (const char* pszKind : {"", "7", "m", "m7", "maj7", "sus4"})
            names.push_back(std::string(pszRoot) + pszKind);
    // The library helper takes plain character pointers. They point into the strings of names,
    // which must not change while they are in use.
    std::vector<const char*> pointers;
    for (const std::string& strName : names)
        pointers.push_back(strName.c_str());
    CChordLibrary library;
    FillGuitarLibrary(library, GetConfigFolder() + "/Positions.LIW", pointers);
    struct
    {
        const char* pszTyped;
        // Covers a single letter, an exact longer name and "Dsu", which is no chord itself but the
        // beginning of Dsus4.
        const char* pszFirstShown;
    } const cases[] = {{"B", "B"}, {"Bb", "Bb"}, {"Cm", "Cm"}, {"Dsu", "Dsus4"}};
    for (const auto& c : cases) {
        CEvent edited;
        edited.SetKind(CEvent::Chord, 0);
        edited.SetText(c.pszTyped);
        CChordPropsDlg dlg(library, m_pSeq, nullptr, edited, AfxGetMainWnd());
        std::string strFirst;
        int nSelected = 0;
        CString strText;
        // Two steps, because opening the list has to be finished before its first visible entry
        // can be read.
        RunStepsInLoop({[&] {
                            CWnd* pDlg = FocusedChordDialog();
                            ASSERT_NE(nullptr, pDlg);
                            pDlg->SendDlgItemMessage(IDC_CHORD_NAME, CB_SHOWDROPDOWN, TRUE);
                        },
                        [&] {
                            CWnd* pDlg = FocusedChordDialog();
                            ASSERT_NE(nullptr, pDlg);
                            // The top index is the first line in sight, which says how far the
                            // list was scrolled; it is not the selection.
                            strFirst = NameItem(pDlg, static_cast<int>(pDlg->SendDlgItemMessage(IDC_CHORD_NAME,
                                                                                                 CB_GETTOPINDEX)));
                            nSelected = static_cast<int>(pDlg->SendDlgItemMessage(IDC_CHORD_NAME, CB_GETCURSEL));
                            pDlg->SendDlgItemMessage(IDC_CHORD_NAME, CB_SHOWDROPDOWN, FALSE);
                            // Read after the list has closed, since closing must not replace the
                            // typed name either.
                            strText = ItemText(pDlg, IDC_CHORD_NAME);
                            Click(pDlg->GetDlgItem(IDCANCEL));
                        }});
        dlg.DoModal();
        EXPECT_EQ(c.pszFirstShown, strFirst) << c.pszTyped;
        EXPECT_EQ(-1, nSelected) << c.pszTyped << ": shown, not chosen";
        EXPECT_STREQ(c.pszTyped, strText.c_str());
    }
}

// The name list chosen by the keyboard: Return takes the entry the list shows as current, Esc
// closes it without a choice.
namespace {

QAbstractItemView* NameListView(CWnd* pDlg)
{
    // The control's widget may be the combo box itself or a widget around it, so both are tried.
    // Null means that no list was found, which the caller checks.
    QWidget* pWidget = pDlg->GetDlgItem(IDC_CHORD_NAME)->GetSafeWidget();
    auto* pCombo = qobject_cast<QComboBox*>(pWidget);
    if (!pCombo)
        pCombo = pWidget->findChild<QComboBox*>();
    return pCombo ? pCombo->view() : nullptr;
}

// Opens the list, moves its highlight when nCurrent is given, and closes it with the key. With the
// default of -1 the highlight stays where the list put it.
void CloseNameList(CWnd* pDlg, Qt::Key key, int nCurrent = -1)
{
    pDlg->SendDlgItemMessage(IDC_CHORD_NAME, CB_SHOWDROPDOWN, TRUE);
    QAbstractItemView* pView = NameListView(pDlg);
    ASSERT_NE(nullptr, pView);
    // Moving the highlight is not a choice yet; the key decides whether the entry is taken.
    if (nCurrent >= 0)
        pView->setCurrentIndex(pView->model()->index(nCurrent, 0));
    QTest::keyClick(pView, key);
    PumpUiEvents();
}

}  // namespace

// A list closed on an entry gives the name that entry's text, also when it is the entry chosen
// before; a list closed without a choice keeps what was typed.
TEST_F(StaffView, TheNameTakesTheEntryTheListClosedOnAndKeepsTypedTextOtherwise)
{
    CChordLibrary library;
    FillGuitarLibrary(library, GetConfigFolder() + "/Closing.LIW", {"A", "Am", "C"});
    CEvent edited;
    edited.SetKind(CEvent::Chord, 0);
    edited.SetText("");
    CChordPropsDlg dlg(library, m_pSeq, nullptr, edited, AfxGetMainWnd());
    std::vector<std::string> names;
    RunStepsInLoop({[&] {
        CWnd* pDlg = FocusedChordDialog();
        ASSERT_NE(nullptr, pDlg);
        // Both A chords come first, which puts Am at index 2.
        ASSERT_EQ("Am", NameItem(pDlg, 2));
        CloseNameList(pDlg, Qt::Key_Return, 2);
        names.emplace_back(ItemText(pDlg, IDC_CHORD_NAME).c_str());
        CWnd* pName = pDlg->GetDlgItem(IDC_CHORD_NAME);
        QWidget* pField = pName->GetSafeWidget()->focusWidget() ? pName->GetSafeWidget()->focusWidget()
                                                                 : pName->GetSafeWidget();
        // The caret is set behind "Am" without a selection, so the typed 7 makes "Am7" instead of
        // replacing the name.
        pDlg->SendDlgItemMessage(IDC_CHORD_NAME, CB_SETEDITSEL, 0, MAKELPARAM(2, 2));
        QTest::keyClicks(pField, "7");
        // Closes the list without a choice, so the typed "Am7" has to survive.
        CloseNameList(pDlg, Qt::Key_Escape);
        names.emplace_back(ItemText(pDlg, IDC_CHORD_NAME).c_str());
        Click(pDlg->GetDlgItem(IDOK));
    }});
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ((std::vector<std::string>{"Am", "Am7"}), names);
    EXPECT_STREQ("Am7", dlg.GetChord().GetText()) << "the typed name stays";

    // Opened on the result of the first dialog, for the case in which the list closes on the entry
    // that is selected already.
    CChordPropsDlg again(library, m_pSeq, nullptr, dlg.GetChord(), AfxGetMainWnd());
    RunStepsInLoop({[&] {
        CWnd* pDlg = FocusedChordDialog();
        ASSERT_NE(nullptr, pDlg);
        pDlg->SendDlgItemMessage(IDC_CHORD_NAME, CB_SETCURSEL, 2);
        // The text now differs from entry 2, although that entry is the selected one. Taking it
        // again changes no selection, yet the name has to become "Am".
        pDlg->SetDlgItemText(IDC_CHORD_NAME, "Am7");
        CloseNameList(pDlg, Qt::Key_Return, 2);
        Click(pDlg->GetDlgItem(IDOK));
    }});
    ASSERT_EQ(IDOK, again.DoModal());
    EXPECT_STREQ("Am", again.GetChord().GetText()) << "the entry chosen again is the name";
}

// Help asks the program's help for the dialog's topic and leaves the dialog open.
TEST_F(StaffView, TheChordDialogsHelpAsksForItsTopic)
{
    CChordLibrary library;
    FillGuitarLibrary(library, GetConfigFolder() + "/Help.LIW", {"A"});
    std::vector<std::pair<UINT, DWORD_PTR>> requests;
    // Takes the place of the program's help for this test and notes what is asked for. The handler
    // before it is returned and put back once the dialog has closed.
    const CAppHelpHandler before = SetAppHelpHandler([&requests](UINT nCommand, DWORD_PTR dwData) {
        requests.emplace_back(nCommand, dwData);
        return TRUE;
    });
    CEvent edited;
    edited.SetKind(CEvent::Chord, 0);
    CChordPropsDlg dlg(library, m_pSeq, nullptr, edited, AfxGetMainWnd());
    bool bOpenAfterHelp = false;
    RunStepsInLoop({[&] {
        CWnd* pDlg = FocusedChordDialog();
        ASSERT_NE(nullptr, pDlg);
        Click(pDlg->GetDlgItem(IDC_STAFF_DIALOG_HELP));
        // Noted inside the step, before the Cancel that follows, since afterwards the dialog is
        // closed in either case.
        bOpenAfterHelp = pDlg->IsWindowVisible() != FALSE;
        Click(pDlg->GetDlgItem(IDCANCEL));
    }});
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    SetAppHelpHandler(before);
    EXPECT_TRUE(bOpenAfterHelp);
    // The topic is the dialog's resource number on top of 0x20000: 229 is 0xE5, so the request
    // carries 0x200E5.
    EXPECT_EQ((std::vector<std::pair<UINT, DWORD_PTR>>{{HELP_CONTEXT, 0x20000 + IDD_CHORD_PROPS}}), requests);
    // The number itself is pinned, because the help topic is worked out from it and would move
    // with it.
    EXPECT_EQ(229u, IDD_CHORD_PROPS);
}

// Cancels an import from its progress dialog. Both the merged chords and the chord dialog have to
// go, and the library's file must stay as it was saved before.
TEST_F(StaffView, CancellingAChordImportDiscardsItAndTheDialog)
{
    const std::string strImported = GetConfigFolder() + "/Cancelled.liw";
    CChordLibrary other;
    FillGuitarLibrary(other, strImported, {"C", "D", "E", "F", "G"});
    ASSERT_TRUE(other.Save());
    CChordLibrary library;
    // An empty list of names gives the library a group with the single chord that the helper adds.
    FillGuitarLibrary(library, GetConfigFolder() + "/Kept.LIW", {});
    ASSERT_TRUE(library.Save());
    CCommonDialogScript files;
    CCommonDialogAnswer answer;
    answer.nResult = IDOK;
    answer.paths = {strImported};
    files.AddAnswer(answer);
    // The user presses Cancel in the progress dialog as soon as it shows.
    std::function<void()> cancelProgress = [&cancelProgress] {
        // Tries again through a timer of zero until the progress dialog exists. The function
        // refers to itself, so it has to outlive the dialog's run.
        if (CWnd* pProgress = GetPercentDoneDialog())
            Click(pProgress->GetDlgItem(IDCANCEL));
        else
            QTimer::singleShot(0, cancelProgress);
    };
    CEvent edited;
    edited.SetKind(CEvent::Chord, 0);
    CChordPropsDlg dlg(library, m_pSeq, nullptr, edited, AfxGetMainWnd());
    RunStepsInLoop({[&] {
        CWnd* pDlg = FocusedChordDialog();
        ASSERT_NE(nullptr, pDlg);
        // Started before the click, because the import keeps the click's handler busy until it
        // ends.
        QTimer::singleShot(0, cancelProgress);
        Click(pDlg->GetDlgItem(IDC_CHORD_IMPORT));
    }});
    EXPECT_EQ(IDCANCEL, dlg.DoModal()) << "the dialog went as if cancelled";
    EXPECT_TRUE(dlg.IsLibraryDiscarded());
    // The progress dialog must be gone as well and not be left behind by the cancelled import.
    EXPECT_EQ(nullptr, GetPercentDoneDialog());
    CChordLibrary reread;
    ASSERT_TRUE(reread.Load(GetConfigFolder() + "/Kept.LIW"));
    ASSERT_NE(nullptr, reread.GetChordList(0));
    // The one chord saved before the import is still the only one in the file.
    EXPECT_EQ(1, reread.GetChordList(0)->GetEventCount()) << "nothing of the import was saved";
}

// Puts a file that is no library where the program looks for its chords, opens the chord dialog
// twice, and saves from it once. The user is told one time, and the first save leaves the old
// content under another name.
TEST_F(StaffView, ADamagedLibraryIsToldOnceAndKeptBesideTheFirstSave)
{
    const std::string strLibrary = GetConfigFolder() + "/CHORDS.LIW";
    const std::string strDamaged = strLibrary + ".damaged";
    // A copy left by an earlier run would make the check below pass without a new one.
    std::remove(strDamaged.c_str());
    const std::string strGarbage = "not a library at all";
    {
        std::FILE* pFile = std::fopen(strLibrary.c_str(), "wb");
        ASSERT_NE(nullptr, pFile);
        std::fwrite(strGarbage.data(), 1, strGarbage.size(), pFile);
        std::fclose(pFile);
    }
    // Makes the program forget a library it has already loaded, so that the next dialog reads the
    // damaged file.
    DropChordLibrary();
    CPoint at;
    CStaffView* pView = OpenOnAChord("Am", at);
    ASSERT_NE(nullptr, pView);
    // Counts boxes that contain the notice anywhere in their text, as the notice may stand
    // together with other words.
    const auto damagedNotices = [this] {
        int nCount = 0;
        for (const CMessageBoxCall& call : m_boxes.GetCalls())
            nCount += call.strText.find(LoadResString(nullptr, IDS_CHORD_LIBRARY_DAMAGED)) != std::string::npos;
        return nCount;
    };
    const auto readFile = [](const std::string& strPath) {
        // Reads the whole file in pieces, zero bytes included; a file that cannot be opened gives
        // an empty text.
        std::string text;
        if (std::FILE* pFile = std::fopen(strPath.c_str(), "rb")) {
            char buffer[256];
            for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pFile)) > 0;)
                text.append(buffer, n);
            std::fclose(pFile);
        }
        return text;
    };

    // Saving a new group into the damaged library keeps the old file beside it.
    RunStepsInLoop({[&] {
        CWnd* pDlg = FocusedChordDialog();
        ASSERT_NE(nullptr, pDlg);
        pDlg->SetDlgItemText(IDC_CHORD_GROUP, "Guitar");
        pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CHORD_GROUP, CBN_EDITCHANGE));
        Click(pDlg->GetDlgItem(IDC_CHORD_SAVE));
        Click(pDlg->GetDlgItem(IDCANCEL));
    }});
    pView->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    EXPECT_EQ(1, damagedNotices()) << "the user is told";
    EXPECT_EQ(strGarbage, readFile(strDamaged)) << "the damaged file is kept";
    CChordLibrary reread;
    ASSERT_TRUE(reread.Load(strLibrary));
    // The file written in place of the damaged one loads as a proper library and holds the new
    // group.
    EXPECT_FALSE(reread.IsDamaged());
    EXPECT_EQ(0, reread.FindGroup("Guitar"));

    RunStepsInLoop({[&] { Click(FocusedChordDialog()->GetDlgItem(IDCANCEL)); }});
    // A second dialog on the same library: the count of notices must not grow.
    pView->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    EXPECT_EQ(1, damagedNotices()) << "once";
    // Dropped again, so that a later test does not meet the library of this one.
    DropChordLibrary();
}

namespace {

// Clicks a palette button with the mouse; its style afterwards.
UINT ClickPalette(CStaffViewFrame* pFrame, UINT nID)
{
    // The button is clicked at the middle of its rectangle with a real mouse event, so the bar's
    // own handling runs and not just the command. The style is read after the queue is empty, when
    // the checks have been updated.
    CToolBar& bar = pFrame->GetPaletteBar();
    const int nIndex = bar.CommandToIndex(nID);
    EXPECT_GE(nIndex, 0) << nID;
    CRect rc;
    bar.GetItemRect(nIndex, &rc);
    QTest::mouseClick(bar.GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(rc.CenterPoint().x, rc.CenterPoint().y));
    PumpUiEvents();
    return bar.GetButtonStyle(nIndex);
}

UINT PaletteStyle(CStaffViewFrame* pFrame, UINT nID)
{
    // Handles waiting messages first, so a change that was posted to the views is reflected in the
    // style.
    PumpUiEvents();
    return pFrame->GetPaletteBar().GetButtonStyle(pFrame->GetPaletteBar().CommandToIndex(nID));
}

CString GetStatusBarText()
{
    // Without a main window there is no status bar, and the text is empty.
    return GetAppMainFrame() ? GetAppMainFrame()->GetStatusBar().GetPaneText(0) : CString();
}

CString FieldText(CWnd& field)
{
    CString strText;
    field.GetWindowText(strText);
    return strText;
}

}  // namespace

// Clicks through the palette and follows four results together: the buttons' checks, the length of
// new notes, the snap grid and the text in the duration field and status bar.
TEST_F(StaffView, PaletteButtonsSetTheNoteValueTheDurationFieldAndTheirChecks)
{
    CStaffViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    CStaffView* pView = pFrame->GetStaffView();
    CStaffDoc* pStaffDoc = pView->GetStaffDoc();
    // Resolution 3 allows values down to the thirty-second. It is set here because the stored
    // setting may be another.
    pStaffDoc->SetResolution(3);
    pView->SetFocus();
    // Note buttons follow the whole note in halves, so button n stands for 3840 >> n ticks: n = 2
    // is the quarter, 960, and n = 3 the eighth, 480.
    EXPECT_NE(0u, PaletteStyle(pFrame, ID_STAFF_NOTE_WHOLE + 2) & TBBS_CHECKED) << "a new view draws quarters";

    EXPECT_NE(0u, ClickPalette(pFrame, ID_STAFF_NOTE_WHOLE + 3) & TBBS_CHECKED);
    EXPECT_EQ(0u, PaletteStyle(pFrame, ID_STAFF_NOTE_WHOLE + 2) & TBBS_CHECKED);
    EXPECT_EQ(480, pView->GetInsertDuration());
    EXPECT_EQ(480, pView->GetSnapGrid().GetResolution()) << "an eighth-note grid";
    const CString strEighth = FieldText(pFrame->GetDurationField());

    EXPECT_NE(0u, ClickPalette(pFrame, ID_STAFF_DOTTED) & TBBS_CHECKED);
    // The dot adds half: 480 + 240 = 720. The grid goes down to 240, which divides both the eighth
    // and its dot.
    EXPECT_EQ(720, pView->GetInsertDuration());
    EXPECT_NE(strEighth, FieldText(pFrame->GetDurationField())) << "the field shows the dotted eighth";
    EXPECT_EQ(240, pView->GetSnapGrid().GetResolution());
    EXPECT_STREQ("The Draw tool will now work on note events of this size.", GetStatusBarText().c_str());

    // Triplet removes the dot: a triplet eighth.
    ClickPalette(pFrame, ID_STAFF_TRIPLET);
    EXPECT_EQ(0u, PaletteStyle(pFrame, ID_STAFF_DOTTED) & TBBS_CHECKED);
    EXPECT_NE(0u, PaletteStyle(pFrame, ID_STAFF_TRIPLET) & TBBS_CHECKED);
    // Two thirds of the plain eighth, 480 * 2 / 3 = 320, and not of the dotted one.
    EXPECT_EQ(320, pView->GetInsertDuration());

    // A mark mode keeps the value; the thirty-second has neither dot nor triplet at resolution 3.
    EXPECT_NE(0u, ClickPalette(pFrame, ID_STAFF_LYRIC) & TBBS_CHECKED);
    // Choosing lyrics changes what the Draw tool makes but keeps the length of the last note
    // value.
    EXPECT_EQ(320, pView->GetInsertDuration());
    EXPECT_STREQ("The Draw tool will now work on lyric events.", GetStatusBarText().c_str());
    ClickPalette(pFrame, ID_STAFF_NOTE_WHOLE + 5);
    EXPECT_NE(0u, PaletteStyle(pFrame, ID_STAFF_DOTTED) & TBBS_DISABLED);
    EXPECT_NE(0u, PaletteStyle(pFrame, ID_STAFF_TRIPLET) & TBBS_DISABLED);

    // Pedal mode only while pedal marks are shown.
    pStaffDoc->m_bShowPedalEvents = FALSE;
    // The option was changed directly, so the views are told by a posted message; PaletteStyle
    // empties the queue before it looks.
    PostToStaffViews(WM_STAFF_PEDALS_CHANGED, 0, 0);
    EXPECT_NE(0u, PaletteStyle(pFrame, ID_STAFF_PEDAL) & TBBS_DISABLED);
    pStaffDoc->m_bShowPedalEvents = TRUE;
    PostToStaffViews(WM_STAFF_PEDALS_CHANGED, 0, 0);
    EXPECT_EQ(0u, PaletteStyle(pFrame, ID_STAFF_PEDAL) & TBBS_DISABLED);

    // The key "8" chooses the eighth as the button does.
    pView->SetFocus();
    Key(pView, Qt::Key_8);
    EXPECT_NE(0u, PaletteStyle(pFrame, ID_STAFF_NOTE_WHOLE + 3) & TBBS_CHECKED);
}

// Makes the resolution coarser than the chosen note value. The sixteenth is no longer allowed, so
// the view has to fall back to the quarter and disable what is shorter.
TEST_F(StaffView, AQuarterResolutionDisablesShortValuesAndFallsBackToAQuarter)
{
    CStaffViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    CStaffView* pView = pFrame->GetStaffView();
    pView->GetStaffDoc()->SetResolution(2);
    ClickPalette(pFrame, ID_STAFF_NOTE_WHOLE + 4);
    // Button 4 is the sixteenth, 3840 >> 4 = 240 ticks, which resolution 2 still allows.
    ASSERT_EQ(240, pView->GetInsertDuration());

    // The first entry of the box is the quarter, the coarsest of the four.
    pFrame->GetResolutionBox().SetCurSel(0);
    pFrame->GetOwner()->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_STAFF_RESOLUTION, CBN_SELCHANGE),
                                    reinterpret_cast<LPARAM>(pFrame->GetResolutionBox().m_hWnd));
    PumpUiEvents();
    EXPECT_EQ(8, pView->GetPalette().Values().nLength) << "a quarter note's length";
    EXPECT_EQ(960, pView->GetSnapGrid().GetResolution());
    // Buttons 3 to 5, the eighth to the thirty-second, are off, and the quarter itself stays on.
    for (int e = 3; e <= 5; ++e)
        EXPECT_NE(0u, PaletteStyle(pFrame, ID_STAFF_NOTE_WHOLE + e) & TBBS_DISABLED) << e;
    EXPECT_EQ(0u, PaletteStyle(pFrame, ID_STAFF_NOTE_WHOLE + 2) & TBBS_DISABLED);
}

// --- Printing --------------------------------------------------------------------------------

namespace {

// A word of a printed page as pdftotext places it, in points from the page's top left.
struct CPdfWord
{
    std::string strText;
    double xMin, yMin, xMax, yMax;
};
// One printed page with its words in the order the tool lists them, which need not be the reading
// order.
struct CPdfPage
{
    double dWidth = 0;
    std::vector<CPdfWord> words;
    bool Has(const std::string& strText) const
    {
        return std::any_of(words.begin(), words.end(), [&](const CPdfWord& w) { return w.strText == strText; });
    }
    // Gives the first word that matches as a whole. The pointer goes into this page's list, so it
    // holds as long as the page does, and null means that the word is missing.
    const CPdfWord* Find(const std::string& strText) const
    {
        for (const CPdfWord& word : words)
            if (word.strText == strText)
                return &word;
        return nullptr;
    }
    // The numbers of the words "m<n>" (the lyrics the test songs carry).
    std::vector<int> Lyrics() const
    {
        // Takes words of an m with a digit behind it, so "m12" gives 12 while a word such as "mf"
        // is passed over.
        std::vector<int> numbers;
        for (const CPdfWord& word : words)
            if (word.strText.size() > 1 && word.strText[0] == 'm' && std::isdigit(static_cast<unsigned char>(word.strText[1])))
                numbers.push_back(std::atoi(word.strText.c_str() + 1));
        return numbers;
    }
};

double Attribute(const std::string& strLine, const char* pszName)
{
    // The name is searched together with its equals sign and quote, and the number is read from
    // just behind them: xMin="36.5" gives 36.5. A missing attribute counts as 0.
    const size_t at = strLine.find(std::string(pszName) + "=\"");
    return at == std::string::npos ? 0 : std::atof(strLine.c_str() + at + std::strlen(pszName) + 2);
}

std::vector<CPdfPage> ReadPdfPages(const std::string& strPdf)
{
    std::vector<CPdfPage> pages;
    // With -bbox the tool writes its page and word elements on lines of their own. Its errors are
    // dropped, so a missing file or tool simply gives no pages.
    FILE* pPipe = popen(("pdftotext -bbox '" + strPdf + "' - 2>/dev/null").c_str(), "r");
    if (!pPipe)
        return pages;
    char szLine[4096];
    while (std::fgets(szLine, sizeof szLine, pPipe)) {
        const std::string strLine = szLine;
        if (strLine.find("<page ") != std::string::npos) {
            pages.emplace_back();
            pages.back().dWidth = Attribute(strLine, "width");
        } else if (strLine.find("<word ") != std::string::npos && !pages.empty()) {
            // The text stands between the first closing angle bracket and the end tag. Words
            // before a page element are ignored, as there is no page to put them on.
            const size_t nOpen = strLine.find('>');
            const size_t nClose = strLine.find("</word>");
            pages.back().words.push_back({strLine.substr(nOpen + 1, nClose - nOpen - 1), Attribute(strLine, "xMin"),
                                          Attribute(strLine, "yMin"), Attribute(strLine, "xMax"),
                                          Attribute(strLine, "yMax")});
        }
    }
    pclose(pPipe);
    return pages;
}

// Prints into a PDF file and reads the words back with their places. The songs carry numbered
// lyrics, so the text of a page tells which measures were printed on it.
class StaffPrint : public StaffView
{
protected:
    void SetUp() override
    {
        StaffView::SetUp();
        // A skip in the base class ends its SetUp and not this one, so it has to be asked for.
        if (IsSkipped())
            return;
        m_strPdf = GetConfigFolder() + "/score.pdf";
        // Gives the printer a file to write, so printing needs neither a device nor a dialog.
        SetDefaultPrintPdfPath(m_strPdf.c_str());
    }
    void TearDown() override
    {
        SetDefaultPrintPdfPath(nullptr);
        StaffView::TearDown();
    }
    // nMeasures measures of quarter notes on the track, each with a lyric "m<measure>" on its
    // first beat.
    void WriteMeasures(int nTrack, int nMeasures)
    {
        for (int m = 0; m < nMeasures; ++m) {
            // Beat b of measure m starts at (4 * m + b) * 960. The keys run through one octave
            // from 60, which varies the notes without leaving the staff's reach by far.
            for (int b = 0; b < 4; ++b)
                InsertNote(nTrack, (4 * m + b) * 960, 960, 60 + (m + b) % 12);
            CEvent lyric;
            lyric.SetKind(CEvent::Lyric, 4 * m * 960);
            lyric.SetText(("m" + std::to_string(m + 1)).c_str());
            InsertMark(nTrack, lyric);
        }
    }
    std::vector<CPdfPage> Print(CStaffViewFrame* pFrame)
    {
        // The file of an earlier print is removed, so a print that writes nothing cannot be taken
        // for a good one.
        std::remove(m_strPdf.c_str());
        Command(pFrame, ID_FILE_PRINT_DIRECT);
        PumpUiEvents();
        return ReadPdfPages(m_strPdf);
    }
    int ShownWarnings(UINT nID) const
    {
        int nCount = 0;
        // Counts by the help number of the box, since these warnings are shown with a finished
        // text and not by a prompt number.
        for (const CMessageBoxCall& call : m_boxes.GetCalls())
            nCount += call.nIDHelp == nID ? 1 : 0;
        return nCount;
    }

    std::string m_strPdf;
};

}  // namespace

// Prints 90 measures over several pages and checks the first page's title lines, the page numbers
// and, by the lyrics, that the measures run on across the pages.
TEST_F(StaffPrint, PagesFollowOneAnotherWithTheTitleLinesOnlyOnTheFirst)
{
    WriteMeasures(0, 90);
    m_pSeq->SetInfoText(CSeq::Title, "Sonatina");
    m_pSeq->SetInfoText(CSeq::Subtitle, "Opus");
    m_pSeq->SetInfoText(CSeq::Author, "Composer");
    m_pSeq->SetInfoText(CSeq::Instructions, "Allegro");
    CStaffViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    pFrame->GetStaffView()->GetStaffDoc()->SetRastralSize(2);
    const std::vector<CPdfPage> pages = Print(pFrame);
    ASSERT_GE(pages.size(), 3u);

    const CPdfPage& first = pages[0];
    // PDF places are in points, 72 to the inch. The checks on the edges allow two points either
    // way.
    const double dMargin = 36;   // half an inch
    const CPdfWord* pTitle = first.Find("Sonatina");
    ASSERT_NE(nullptr, pTitle);
    EXPECT_NEAR(first.dWidth / 2, (pTitle->xMin + pTitle->xMax) / 2, 2) << "centred";
    const CPdfWord* pAuthor = first.Find("Composer");
    ASSERT_NE(nullptr, pAuthor);
    EXPECT_NEAR(first.dWidth - dMargin, pAuthor->xMax, 2) << "right-aligned";
    const CPdfWord* pInstructions = first.Find("Allegro");
    ASSERT_NE(nullptr, pInstructions);
    EXPECT_NEAR(dMargin, pInstructions->xMin, 2) << "left-aligned";
    EXPECT_TRUE(first.Has("Opus"));
    EXPECT_LT(pTitle->yMax, pInstructions->yMin);

    // Runs on over the pages, so a measure left out or printed twice at a page break would show as
    // a wrong number.
    int nNext = 1;
    for (size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(testing::Message() << "page " << p + 1);
        const CPdfPage& page = pages[p];
        // The page number at the top: right on odd pages, left on even ones.
        const CPdfWord* pNumber = page.Find(std::to_string(p + 1));
        ASSERT_NE(nullptr, pNumber);
        // The page number has to be the topmost word, with half a point of allowance for words on
        // the same line.
        for (const CPdfWord& word : page.words)
            EXPECT_LE(pNumber->yMin, word.yMin + 0.5) << word.strText;
        // p counts from 0, so an even p is an odd page number.
        if (p % 2 == 0)
            EXPECT_NEAR(page.dWidth - dMargin, pNumber->xMax, 2);
        else
            EXPECT_NEAR(dMargin, pNumber->xMin, 2);
        if (p > 0) {
            for (const char* pszLine : {"Sonatina", "Opus", "Composer", "Allegro"})
                EXPECT_FALSE(page.Has(pszLine)) << pszLine;
        }
        // Each page goes on with the measure after the last one of the page before.
        std::vector<int> lyrics = page.Lyrics();
        ASSERT_FALSE(lyrics.empty());
        // The words come in the order of the PDF, so the numbers are sorted before they are
        // compared with the running count.
        std::sort(lyrics.begin(), lyrics.end());
        for (int nLyric : lyrics)
            EXPECT_EQ(nNext++, nLyric);
    }
    // The count was raised once for each of the 90 measures and so ends at 91.
    EXPECT_EQ(91, nNext) << "every measure once";
}

// Compares the places of the printed words for three rastral sizes. Sizes 2 and 3 must give the
// same boxes, and size 8 shows that the comparison would notice a difference.
TEST_F(StaffPrint, RastralThreePrintsAtTheSizeOfRastralTwo)
{
    WriteMeasures(0, 30);
    CStaffViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    CStaffDoc* pStaffDoc = pFrame->GetStaffView()->GetStaffDoc();
    // The boxes of all pages go into one list, whose order also counts in the comparison.
    const auto lyricBoxes = [](const std::vector<CPdfPage>& pages) {
        std::vector<std::vector<double>> boxes;
        for (const CPdfPage& page : pages)
            for (const CPdfWord& word : page.words)
                boxes.push_back({word.xMin, word.yMin, word.xMax, word.yMax});
        return boxes;
    };
    pStaffDoc->SetRastralSize(2);
    const auto two = lyricBoxes(Print(pFrame));
    pStaffDoc->SetRastralSize(3);
    const auto three = lyricBoxes(Print(pFrame));
    pStaffDoc->SetRastralSize(8);
    const auto eight = lyricBoxes(Print(pFrame));
    ASSERT_FALSE(two.empty());
    EXPECT_EQ(two, three);
    EXPECT_NE(two, eight) << "a smaller rastral prints smaller";
}

// Sixteen staves at rastral size 0 are too high for one page. The user is told one time, and the
// print ends with a page that holds no music.
TEST_F(StaffPrint, StavesThatFitNoPageAreToldOnceAndPrintingStops)
{
    std::vector<int> tracks;
    // Tracks beyond the fixture's three are made by the first insertion into them.
    for (int nTrack = 0; nTrack < 16; ++nTrack) {
        WriteMeasures(nTrack, 2);
        tracks.push_back(nTrack);
    }
    CStaffViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    ASSERT_TRUE(pFrame->GetStaffView()->ShowTracks(tracks));
    pFrame->GetStaffView()->GetStaffDoc()->SetRastralSize(0);
    const std::vector<CPdfPage> pages = Print(pFrame);
    EXPECT_EQ(1, ShownWarnings(IDS_STAFF_STAVES_DO_NOT_FIT));
    ASSERT_EQ(1u, pages.size());
    EXPECT_TRUE(pages[0].Lyrics().empty()) << "no system printed";
    bool bCount = false;
    // The message must begin with this text, which carries the number of staves, 16.
    for (const CMessageBoxCall& call : m_boxes.GetCalls())
        bCount = bCount || call.strText.find("At this rastral size, 16 staves cannot fit") == 0;
    EXPECT_TRUE(bCount);
}

TEST_F(StaffPrint, ATieOutOfTheLastMeasureCarriesTheScoreIntoTheNext)
{
    WriteMeasures(0, 3);
    CStaffViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    CStaffView* pView = pFrame->GetStaffView();
    // Measures are counted from 1 here, so three written measures give 3.
    EXPECT_EQ(3, pView->FindLastMeasure());
    // A half note on the last beat of measure 3 is tied into measure 4.
    InsertNote(0, 3 * 3840 - 960, 1920, 67);
    // The note starts at 11520 - 960 = 10560 and ends at 12480, which is 960 ticks inside measure
    // 4.
    EXPECT_EQ(4, pView->FindLastMeasure());
}

// Printing uses the same layout as the window, so the test notes what the window shows, prints,
// and compares each of these values.
TEST_F(StaffPrint, AfterPrintingTheViewShowsWhatItShowedBefore)
{
    WriteMeasures(0, 40);
    WriteMeasures(1, 40);
    CStaffViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    CStaffView* pView = pFrame->GetStaffView();
    ASSERT_TRUE(pView->ShowTracks({0, 1}));
    // Scrolled away from the start in both directions, so that a view merely reset after printing
    // would be noticed.
    pView->ScrollMeasures(SB_THUMBTRACK, 5);
    pView->ScrollRows(SB_PAGEDOWN, 0);
    PumpUiEvents();
    const int nStart = pView->GetViewStartTime();
    const int nRow = pView->GetFirstVisibleRow();
    const int nSlots = pView->GetLayout()->GetShownSlotCount();
    const int nLines = StaffLineRows(pView);
    ASSERT_GT(nLines, 0);
    ASSERT_FALSE(Print(pFrame).empty());
    EXPECT_EQ(nStart, pView->GetViewStartTime());
    EXPECT_EQ(nRow, pView->GetFirstVisibleRow());
    EXPECT_EQ(nSlots, pView->GetLayout()->GetShownSlotCount());
    EXPECT_EQ(nLines, StaffLineRows(pView));
    // The layout must have left its printing state, or the window would go on being laid out for
    // the page.
    EXPECT_FALSE(pView->GetLayout()->IsPrinting());
}

// Drives the preview through its whole run: turn a page, change the rastral size in the dialog
// opened from the preview's bar, and close. Afterwards the view has to be back in its own frame.
TEST_F(StaffPrint, ThePreviewPagesTakesTheConfigurationAndGivesTheFrameBack)
{
    WriteMeasures(0, 90);
    CStaffViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    CStaffView* pView = pFrame->GetStaffView();
    pView->GetStaffDoc()->SetRastralSize(2);
    // Noted before the preview, because the view becomes a child of the main window while the
    // preview lasts.
    CFrameWnd* pHome = pView->GetParentFrame();
    auto* pMain = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    ASSERT_NE(nullptr, pMain);
    // The preview takes the main window's first pane, so it is looked up there each time; null
    // tells that no preview is open.
    const auto preview = [pMain] { return dynamic_cast<CPreviewView*>(pMain->GetDlgItem(AFX_IDW_PANE_FIRST)); };
    bool bConfigShown = false;
    // One step for each loop in turn: the preview, the dialog above it, and the preview again. The
    // command that opens the preview is sent after they have been queued.
    RunStepsInLoop({
        [&] {
            CPreviewView* pPreview = preview();
            ASSERT_NE(nullptr, pPreview);
            EXPECT_EQ(pMain, pView->GetParent());
            // Painted at once, so the current page is drawn before the next one is asked for.
            pPreview->UpdateWindow();
            EXPECT_EQ(1u, pPreview->GetCurrentPage());
            pPreview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_NEXT);
            pPreview->UpdateWindow();
            EXPECT_EQ(2u, pPreview->GetCurrentPage());
            CWnd* pConfig = pPreview->GetDlgItem(ID_STAFF_PRINT_CONFIG);
            ASSERT_NE(nullptr, pConfig) << "the bar's configuration button";
            // Clicked once this step is done, so that the next one runs in the dialog it opens.
            QTimer::singleShot(0, [pConfig] { Click(pConfig); });
        },
        [&] {
            CWnd* pDlg = ActiveDialog();
            ASSERT_NE(nullptr, pDlg);
            CString strCaption;
            pDlg->GetWindowText(strCaption);
            EXPECT_STREQ("Конфигурация печати стана", strCaption.c_str());
            bConfigShown = true;
            EXPECT_EQ(2, pDlg->SendDlgItemMessage(IDC_STAFF_RASTRAL_SIZE, CB_GETCURSEL));
            // Rastral sizes 0 to 8 make nine entries, and the present size 2 is the selected one.
            EXPECT_EQ(9, pDlg->SendDlgItemMessage(IDC_STAFF_RASTRAL_SIZE, CB_GETCOUNT));
            // A size unlike the present one, which has to reach both the settings document and the
            // stored settings.
            pDlg->SendDlgItemMessage(IDC_STAFF_RASTRAL_SIZE, CB_SETCURSEL, 8);
            pDlg->SendMessage(WM_COMMAND, IDOK);
        },
        [&] {
            CPreviewView* pPreview = preview();
            ASSERT_NE(nullptr, pPreview);
            // The page is painted with the new size before the preview is closed.
            pPreview->UpdateWindow();
            PumpUiEvents();
            pPreview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE);
        },
    });
    Command(pFrame, ID_FILE_PRINT_PREVIEW);
    PumpUiEvents();
    EXPECT_TRUE(bConfigShown);
    EXPECT_EQ(8, pView->GetStaffDoc()->m_nRastralSize);
    EXPECT_EQ(8, CRegKey("Staff View", FALSE).GetInt("RastralSizePrint", -1)) << "saved";
    EXPECT_EQ(nullptr, preview());
    // The view was lent to the main window and has to be a child of its old frame again, and its
    // active view.
    EXPECT_EQ(pHome, pView->GetParentFrame());
    EXPECT_EQ(pView, pHome->GetActiveView());
    EXPECT_FALSE(pView->GetLayout()->IsPrinting());
    EXPECT_GT(StaffLineRows(pView), 0) << "the view paints again";
}

// --- The time ruler --------------------------------------------------------------------------

namespace {

// Adds an opened view with its ruler and the steps for working on it with the mouse. The upper
// strip holds markers, loop and punch handles, and the area under it holds the times. Tests aim
// with XOf at a time and choose the band by the y they pass.
class StaffRuler : public StaffView
{
protected:
    void SetUp() override
    {
        StaffView::SetUp();
        if (IsSkipped())
            return;
        // 32 quarters fill eight measures, so the ruler has times to point at well past those the
        // tests use.
        for (int nBeat = 0; nBeat < 32; ++nBeat)
            InsertNote(0, nBeat * 960, 960, 60 + nBeat % 7);
        m_pFrame = Open();
        ASSERT_NE(nullptr, m_pFrame);
        m_pView = m_pFrame->GetStaffView();
        m_pRuler = m_pFrame->GetRuler();
        ASSERT_NE(nullptr, m_pRuler);
        // The tests point at times up to the start of the fourth measure, so more than two
        // measures have to be in sight.
        ASSERT_GT(m_pView->GetLayout()->GetShownSlotCount(), 2);
    }
    CSelection* Selection() const { return m_pDoc->GetCommandSelection(); }
    // A client x of the ruler over nTick.
    int XOf(int nTick) const
    {
        // The layout counts from the start of the view's content, so the scrolled part is taken
        // off to get a place in the ruler.
        return m_pView->GetLayout()->TimeToXClamped(nTick) - m_pView->GetLayout()->GetScrollX();
    }
    // Four pixels under the marker strip, where a press sets the now time or starts a range.
    int TimeAreaY() const { return m_pRuler->GetMarkerStripHeight() + 4; }
    void Press(int x, int y, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mousePress(m_pRuler->GetSafeWidget(), Qt::LeftButton, modifiers, QPoint(x, y));
        PumpUiEvents();
    }
    void Move(int x, int y)
    {
        // Built by hand with the left button held down, so that the ruler takes the move as part
        // of a drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(x, y), m_pRuler->GetSafeWidget()->mapToGlobal(QPointF(x, y)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_pRuler->GetSafeWidget(), &move);
        PumpUiEvents();
    }
    void Release(int x, int y, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseRelease(m_pRuler->GetSafeWidget(), Qt::LeftButton, modifiers, QPoint(x, y));
        PumpUiEvents();
    }
    // Reads the selected range rounded to whole ticks. The results stay as they were when the
    // ASSERT fails, so callers start them at 0.
    void RangeOf(int& nFrom, int& nThru) const
    {
        auto* pSelection = dynamic_cast<CTrkEvtSelection*>(Selection());
        ASSERT_NE(nullptr, pSelection);
        CXTime from;
        CXTime thru;
        pSelection->GetFrom(from);
        pSelection->GetThru(thru);
        nFrom = from.GetRoundedTicks();
        nThru = thru.GetRoundedTicks();
    }
    void AddMarker(int nTick, const char* pszName)
    {
        // Goes through the undoable action and repaints, since the view and its ruler are not told
        // of the marker by the action alone.
        CMarkerList::Marker marker;
        marker.strName = pszName;
        m_pSeq->GetMarkerList()->SetMarkerTime(marker, CXTime::TicksToUTicks(nTick));
        ASSERT_TRUE(UndoableAddMarker(m_pSeq, marker, nullptr));
        m_pView->Repaint();
        PumpUiEvents();
    }

    void Hover(int x, int y)
    {
        QTest::mouseMove(m_pRuler->GetSafeWidget(), QPoint(x, y));
        PumpUiEvents();
    }
    void RightClick(int x, int y)
    {
        QTest::mouseClick(m_pRuler->GetSafeWidget(), Qt::RightButton, Qt::NoModifier, QPoint(x, y));
        PumpUiEvents();
    }
    // Presses at x0 on the strip, moves past the drag distance and drops at x1.
    void DragInStrip(int x0, int x1)
    {
        // The first move of five pixels is enough to turn the press into a drag before the jump to
        // the target.
        Press(x0, 3);
        Move(x0 + 5, 3);
        Move(x1, 3);
        Release(x1, 3);
    }
    std::string PositionText() const
    {
        CString strPosition;
        m_pFrame->GetPositionField().GetWindowText(strPosition);
        return strPosition.str();
    }
    static HCURSOR RulerCursor(UINT nId) { return LoadCursor(reinterpret_cast<HINSTANCE>(1), MAKEINTRESOURCE(nId)); }

    CStaffViewFrame* m_pFrame = nullptr;
    CStaffView* m_pView = nullptr;
    CStaffTimeRulerWnd* m_pRuler = nullptr;
};

}  // namespace

// The distance of the move decides: two pixels are still a click that sets the now time, and three
// begin a range that leaves it alone.
TEST_F(StaffRuler, AClickSetsTheNowTimeAndThreePixelsStartARangeOverEveryShownTrack)
{
    const int y = TimeAreaY();
    // Tick 4800 is the second beat of the second measure.
    const int x = XOf(3840 + 960);
    m_pSeq->SetNowTicks(0);
    Press(x, y);
    Move(x + 2, y);
    Release(x + 2, y);
    EXPECT_EQ(3840 + 960, m_pSeq->GetNowTicks()) << "two pixels are still a click";

    // Set back, so that a now time moved by the drag would be seen.
    m_pSeq->SetNowTicks(0);
    const int xEnd = XOf(2 * 3840 + 1920);
    Press(x, y);
    Move(x + 3, y);
    Move(xEnd, y);
    Release(xEnd, y);
    EXPECT_EQ(0, m_pSeq->GetNowTicks()) << "a drag leaves the now time";
    int nFrom = 0;
    int nThru = 0;
    RangeOf(nFrom, nThru);
    EXPECT_EQ(3840 + 960, nFrom);
    EXPECT_EQ(2 * 3840 + 1920, nThru);
    // The range has to cover the shown track as well, not just the time.
    EXPECT_TRUE(Selection()->IsTrackSelected(0, FALSE));
}

// The range from 3840 to 11520 has its middle at exactly 7680. A Shift click there is equally far
// from both ends, and the end of the range is the one that moves.
TEST_F(StaffRuler, AShiftClickHalfwayBetweenTheEndsMovesThru)
{
    const int y = TimeAreaY();
    const int xFrom = XOf(3840);
    const int xThru = XOf(3 * 3840);
    Press(xFrom, y);
    Move(xThru, y);
    Release(xThru, y);
    Press(XOf(2 * 3840), y, Qt::ShiftModifier);
    Release(XOf(2 * 3840), y, Qt::ShiftModifier);
    int nFrom = 0;
    int nThru = 0;
    RangeOf(nFrom, nThru);
    EXPECT_EQ(3840, nFrom);
    EXPECT_EQ(2 * 3840, nThru);
}

// Delete acts on what lies under the pointer, not on a selection, so the pointer is placed before
// each key press: first between two flags, then on the second one.
TEST_F(StaffRuler, DeleteOverAFlagRemovesThatMarkerAndElsewhereOnlyCancels)
{
    AddMarker(3840, "Verse");
    AddMarker(2 * 3840, "Chorus");
    ASSERT_EQ(2, m_pSeq->GetMarkerList()->GetCount());
    const int y = 3;
    // Tick 5760 is half a measure from either marker, far from both flags.
    const QPoint empty(XOf(3840 + 1920), y);
    QCursor::setPos(m_pRuler->GetSafeWidget()->mapToGlobal(empty));
    m_pRuler->SetFocus();
    QTest::keyClick(m_pRuler->GetSafeWidget(), Qt::Key_Delete);
    PumpUiEvents();
    EXPECT_EQ(2, m_pSeq->GetMarkerList()->GetCount());
    const QPoint onFlag(XOf(2 * 3840) + 2, y);
    // Two pixels right of its time the pointer is on the flag. Index 1 confirms that it is the
    // later marker, which must be the one removed.
    ASSERT_EQ(1, m_pRuler->MarkerAt(onFlag.x()));
    QCursor::setPos(m_pRuler->GetSafeWidget()->mapToGlobal(onFlag));
    QTest::keyClick(m_pRuler->GetSafeWidget(), Qt::Key_Delete);
    PumpUiEvents();
    ASSERT_EQ(1, m_pSeq->GetMarkerList()->GetCount());
    EXPECT_STREQ("Verse", m_pSeq->GetMarkerList()->GetMarker(0).strName.c_str());
}

// A press with Ctrl on a free spot and its release make a new marker, named in a dialog. The
// marker has to stand at the time of the press and to be one undo step.
TEST_F(StaffRuler, ACtrlClickOnTheEmptyStripAddsOneMarkerThroughTheDialog)
{
    const int x = XOf(3840 + 960);
    const int nSteps = m_pDoc->GetUndoList().GetCount();
    Press(x, 3, Qt::ControlModifier);
    // The dialog opens on the release.
    RunStepsInLoop({[&] {
        CWnd* pDlg = ActiveDialog();
        ASSERT_NE(nullptr, pDlg);
        pDlg->SetDlgItemText(IDC_MARKER_NAME, "Bridge");
        pDlg->SendMessage(WM_COMMAND, IDOK);
    }});
    // The dialog runs inside this release, so its steps were queued between the press and here.
    Release(x, 3, Qt::ControlModifier);
    CMarkerList* pMarkers = m_pSeq->GetMarkerList();
    ASSERT_EQ(1, pMarkers->GetCount());
    EXPECT_STREQ("Bridge", pMarkers->GetMarker(0).strName.c_str());
    EXPECT_EQ(3840 + 960, MarkerTicks(pMarkers->GetMarkerUTicks(pMarkers->GetMarker(0))));
    EXPECT_EQ(nSteps + 1, m_pDoc->GetUndoList().GetCount()) << "one undo step";
    ASSERT_TRUE(m_pDoc->GetUndoList().Undo());
    EXPECT_EQ(0, pMarkers->GetCount());
}

TEST_F(StaffRuler, TheLoopEndDroppedBeforeTheStartSetsBothAndAfterItEndsOneTickEarly)
{
    // The record is copied and changed as a whole, which keeps the fields this test does not set.
    LoopInfo loop = *m_pSeq->GetLoopRecord();
    loop.bStopAtEnd = loop.bContinuous = 1;
    loop.nStart = CXTime::TicksToUTicks(3840);
    loop.nEnd = CXTime::TicksToUTicks(2 * 3840);
    m_pSeq->SetLoopInfo(loop);
    m_pView->Repaint();
    PumpUiEvents();
    struct CCase { int nDrop; int nStart; int nEnd; };
    // The second case starts from the result of the first. The end goes from 7680 to 11520 and is
    // stored as 11519; then it is dropped at 960, before the start at 3840, and both become 960.
    const CCase kCases[] = {{3 * 3840, 3840, 3 * 3840 - 1}, {960, 960, 960}};
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.nDrop);
        // Read from the record in each case, since the handle was moved by the case before. The
        // check on it makes sure that the end is grabbed and not the start.
        const int xEnd = XOf(MarkerTicks(m_pSeq->GetLoopRecord()->nEnd));
        ASSERT_EQ(CStaffTimeRulerWnd::kHandleEnd, m_pRuler->LoopHandleAt(xEnd));
        Press(xEnd, 3);
        Move(xEnd + 5, 3);
        Move(XOf(c.nDrop), 3);
        Release(XOf(c.nDrop), 3);
        EXPECT_EQ(c.nStart, MarkerTicks(m_pSeq->GetLoopRecord()->nStart));
        EXPECT_EQ(c.nEnd, MarkerTicks(m_pSeq->GetLoopRecord()->nEnd));
    }
}

TEST_F(StaffRuler, ARegionClickBetweenMarkersNarrowedByTheLoopSelectsTheLoop)
{
    AddMarker(0, "Intro");
    AddMarker(4 * 3840, "Coda");
    int nFrom = 0;
    int nThru = 0;
    // Tick 5760 lies between the markers at 0 and 15360 and also inside the loop set later, so the
    // same click can give either range.
    const int x = XOf(3840 + 1920);
    Press(x, 3);
    Release(x, 3);
    RangeOf(nFrom, nThru);
    EXPECT_EQ(0, nFrom) << "between the markers";
    EXPECT_EQ(4 * 3840, nThru);

    LoopInfo loop = *m_pSeq->GetLoopRecord();
    loop.bStopAtEnd = loop.bContinuous = 1;
    loop.nStart = CXTime::TicksToUTicks(3840);
    loop.nEnd = CXTime::TicksToUTicks(2 * 3840);
    m_pSeq->SetLoopInfo(loop);
    // The loop from 3840 to 7680 is narrower than the span between the markers, so now its ends
    // bound the click.
    Press(x, 3);
    Release(x, 3);
    RangeOf(nFrom, nThru);
    EXPECT_EQ(3840, nFrom) << "the loop's range";
    EXPECT_EQ(2 * 3840, nThru);
}

// The press and the release of the right button both reach the ruler. The dialog must open for one
// of them alone, so the openings are counted.
TEST_F(StaffRuler, ARightClickOnAFlagEditsTheMarkerOnceAsOneUndoStep)
{
    AddMarker(3840, "Verse");
    const int nSteps = m_pDoc->GetUndoList().GetCount();
    int nDialogs = 0;
    RunStepsInLoop({[&] {
        CWnd* pDlg = ActiveDialog();
        ASSERT_NE(nullptr, pDlg);
        ++nDialogs;
        pDlg->SetDlgItemText(IDC_MARKER_NAME, "Refrain");
        pDlg->SendMessage(WM_COMMAND, IDOK);
    }});
    // Two pixels into the flag, in the marker strip.
    RightClick(XOf(3840) + 2, 3);
    EXPECT_EQ(1, nDialogs) << "the release opens no second dialog";
    CMarkerList* pMarkers = m_pSeq->GetMarkerList();
    ASSERT_EQ(1, pMarkers->GetCount());
    EXPECT_STREQ("Refrain", pMarkers->GetMarker(0).strName.c_str());
    EXPECT_EQ(nSteps + 1, m_pDoc->GetUndoList().GetCount());
    ASSERT_TRUE(m_pDoc->GetUndoList().Undo());
    EXPECT_STREQ("Verse", pMarkers->GetMarker(0).strName.c_str());
}

// Selects a range, then picks a command from the ruler's menu. The loop taking over that range
// shows that the command went through to the main window.
TEST_F(StaffRuler, ARightClickAwayFromFlagsOffersTheRulerMenuWhoseCommandsReachTheMainWindow)
{
    const int y = TimeAreaY();
    Press(XOf(3840), y);
    Move(XOf(2 * 3840), y);
    Release(XOf(2 * 3840), y);
    // Arranged before the click, because the menu waits for a choice inside the click's handler.
    ChooseWhenShown(ID_SET_LOOP_POINTS);
    // The click is at 11520, outside the selected range, and must not change it.
    RightClick(XOf(3 * 3840), y);
    EXPECT_TRUE(m_pSeq->GetLoopRecord()->IsLooping());
    EXPECT_EQ(3840, MarkerTicks(m_pSeq->GetLoopRecord()->nStart));
    EXPECT_EQ(2 * 3840, MarkerTicks(m_pSeq->GetLoopRecord()->nEnd));
}

TEST_F(StaffRuler, TheCursorShowsWhatAPressWouldGrabAndThePositionFieldTheTimeUnderIt)
{
    AddMarker(3840, "Verse");
    struct CCase { int x; int y; HCURSOR hCursor; };
    // Three places with three meanings: on a flag a marker would be moved, on the free strip a
    // region would be selected, and the time area keeps the plain arrow.
    const CCase kCases[] = {
        {XOf(3840) + 2, 3, RulerCursor(IDC_RULER_MARKER_MOVE)},
        {XOf(3840 + 1920), 3, RulerCursor(IDC_RULER_TABLETOP)},
        {XOf(3840 + 1920), TimeAreaY(), LoadCursor(nullptr, IDC_ARROW)},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.x);
        Hover(c.x, c.y);
        EXPECT_EQ(c.hCursor, GetCursor());
    }
    Hover(XOf(3840), TimeAreaY());
    // Tick 3840 is the first beat of measure 2, with measures and beats counted from 1.
    EXPECT_EQ("2:01:000", PositionText());
    Hover(XOf(2 * 3840 + 960), 3);
    // 8640 is two measures and one beat from the start, so it reads as measure 3, beat 2.
    EXPECT_EQ("3:02:000", PositionText()) << "the field follows the pointer over the strip too";

    // A pressed flag drags, with Ctrl it copies; the cursor changes as Ctrl goes down and up.
    Press(XOf(3840) + 2, 3);
    EXPECT_EQ(RulerCursor(IDC_RULER_MARKER_DRAG), GetCursor());
    // The key goes straight to the ruler while the button is down, so the cursor has to change
    // without a move of the mouse.
    m_pRuler->SendMessage(WM_KEYDOWN, VK_CONTROL, 0);
    EXPECT_EQ(RulerCursor(IDC_RULER_MARKER_COPY), GetCursor());
    m_pRuler->SendMessage(WM_KEYUP, VK_CONTROL, 0);
    EXPECT_EQ(RulerCursor(IDC_RULER_MARKER_DRAG), GetCursor());
    // Escape gives the drag up. The release after it must then leave the marker at 3840.
    m_pRuler->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(LoadCursor(nullptr, IDC_ARROW), GetCursor());
    Release(XOf(3840) + 2, 3);
    EXPECT_EQ(3840, MarkerTicks(m_pSeq->GetMarkerList()->GetMarkerUTicks(m_pSeq->GetMarkerList()->GetMarker(0))));

    // An empty spot pressed with Ctrl makes a new marker: the copy cursor.
    Press(XOf(3840 + 1920), 3, Qt::ControlModifier);
    EXPECT_EQ(RulerCursor(IDC_RULER_MARKER_COPY), GetCursor());
    // Ends the press without a release, as a release here would open the dialog for a new marker.
    m_pRuler->SendMessage(WM_CANCELMODE);
}

// Holds a marker in the middle of a drag to look at the line drawn over the view, then drops it
// and checks that the line is gone and the marker has moved.
TEST_F(StaffRuler, ADraggedMarkerShowsItsLineOverTheViewUntilTheDrop)
{
    AddMarker(3840, "Verse");
    const int x0 = XOf(3840) + 2;
    const int xDrop = XOf(2 * 3840);
    Press(x0, 3);
    Move(x0 + 5, 3);
    Move(xDrop, 3);
    ASSERT_TRUE(m_pRuler->IsDragLineShown());
    CPoint at(xDrop, 0);
    // The line's place is in the view's coordinates and the pointer's in the ruler's, so the point
    // is taken through the screen from one to the other.
    m_pRuler->ClientToScreen(&at);
    m_pView->ScreenToClient(&at);
    EXPECT_EQ(at.x, m_pRuler->GetDragLineX());
    EXPECT_EQ(RulerCursor(IDC_RULER_MARKER_DRAG), GetCursor());
    Release(xDrop, 3);
    EXPECT_FALSE(m_pRuler->IsDragLineShown());
    CMarkerList* pMarkers = m_pSeq->GetMarkerList();
    ASSERT_EQ(1, pMarkers->GetCount());
    // The flag was grabbed two pixels right of its time, yet the marker lands on the time under
    // the drop.
    EXPECT_EQ(2 * 3840, MarkerTicks(pMarkers->GetMarkerUTicks(pMarkers->GetMarker(0))));
}

// Keeps the pointer right of the ruler with the button down, without further moves, and counts the
// beats the view scrolls in that time.
TEST_F(StaffRuler, ARangeDragPastTheRightEdgeScrollsABeatEveryHundredMilliseconds)
{
    const int y = TimeAreaY();
    const int nStart = m_pView->GetViewStartTime();
    Press(XOf(3840), y);
    const int xOutside = m_pRuler->GetUsableWidth() + 20;
    // The ruler goes on scrolling by where the pointer is, so the pointer itself is placed outside
    // and not just named in an event.
    QCursor::setPos(m_pRuler->GetSafeWidget()->mapToGlobal(QPoint(xOutside, y)));
    // The button comes up while the ruler waits to scroll on.
    QElapsedTimer held;
    held.start();
    qint64 nHeldMs = 0;
    QTimer::singleShot(450, [&] {
        // A timer may fire late, so the time really held is measured and used for the upper limit.
        nHeldMs = held.elapsed();
        Release(xOutside, y);
    });
    // The ruler scrolls on from within this move, so the release has to come from the timer
    // started before it.
    Move(xOutside, y);
    PumpUiEvents();
    const int nBeats = (m_pView->GetViewStartTime() - nStart) / 960;
    EXPECT_GE(nBeats, 2) << "it went on scrolling while the mouse stayed outside";
    // Held for 450 ms, the limit is 1 + 4 = 5 beats. The lower limit of two is loose, to allow for
    // a slow machine.
    EXPECT_LE(nBeats, 1 + nHeldMs / 100) << "one beat at once, then one each 100 ms";
    int nFrom = 0;
    int nThru = 0;
    RangeOf(nFrom, nThru);
    EXPECT_EQ(3840, nFrom);
    EXPECT_GT(nThru, 3840 + nBeats * 960) << "the range runs to the ruler's right edge after the scroll";
}

// Compares the area the pointer is confined to with the ruler's place on the screen, during the
// drag and after it ended by a release or by a cancel.
TEST_F(StaffRuler, ARangeDragKeepsThePointerToTheRulersHeightUntilTheRelease)
{
    const int y = TimeAreaY();
    Press(XOf(3840), y);
    CRect rcClip;
    GetClipCursor(&rcClip);
    CRect rcRuler;
    m_pRuler->GetClientRect(&rcRuler);
    m_pRuler->ClientToScreen(&rcRuler);
    EXPECT_EQ(rcRuler.top, rcClip.top);
    EXPECT_EQ(rcRuler.bottom, rcClip.bottom);
    // Sideways the pointer may go at least as far as the ruler reaches, since a range can be drawn
    // past its edges.
    EXPECT_LE(rcClip.left, rcRuler.left);
    EXPECT_GE(rcClip.right, rcRuler.right);
    Move(XOf(2 * 3840), y);
    Release(XOf(2 * 3840), y);
    GetClipCursor(&rcClip);
    EXPECT_GT(rcClip.Height(), rcRuler.Height()) << "freed";

    // A drag cancelled ends the confinement too.
    Press(XOf(3840), y);
    // A cancelled drag gets no release, so the confinement has to be lifted on this way out as
    // well.
    m_pRuler->SendMessage(WM_CANCELMODE);
    GetClipCursor(&rcClip);
    EXPECT_GT(rcClip.Height(), rcRuler.Height());
}

TEST_F(StaffRuler, APunchHandleDroppedPastTheOtherTakesItAlong)
{
    struct CCase { int nIn; int nOut; bool bIn; int nDrop; int nNewIn; int nNewOut; };
    // Each row gives the two points, the handle dragged, the drop, and the points expected. A
    // handle dropped beyond its partner sets both to the drop: the punch-in at 3840 dropped at
    // 11520 moves the punch-out from 7680 to 11520 too.
    const CCase kCases[] = {
        {3840, 2 * 3840, true, 960, 960, 2 * 3840},
        {3840, 2 * 3840, true, 3 * 3840, 3 * 3840, 3 * 3840},
        {3840, 2 * 3840, false, 3 * 3840, 3840, 3 * 3840},
        {3840, 2 * 3840, false, 960, 960, 960},
        // Points together: a drop before them moves the punch-in.
        {3840, 3840, false, 960, 960, 3840},
        {3840, 3840, true, 2 * 3840, 3840, 2 * 3840},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.nDrop);
        // Both points are set anew for each row, so the rows do not depend on one another.
        m_pSeq->SetPunchInTime(CXTime::TicksToUTicks(c.nIn));
        m_pSeq->SetPunchOutTime(CXTime::TicksToUTicks(c.nOut));
        m_pSeq->SetAutoPunch(TRUE);
        m_pRuler->Invalidate();
        PumpUiEvents();
        // When the points are together, both give the same x, and the direction of the drop
        // decides which of them moves.
        const int x = XOf(c.bIn ? c.nIn : c.nOut);
        ASSERT_NE(CStaffTimeRulerWnd::kHandleNone, m_pRuler->PunchHandleAt(x));
        DragInStrip(x, XOf(c.nDrop));
        EXPECT_EQ(c.nNewIn, MarkerTicks(m_pSeq->GetPunchInTime()));
        EXPECT_EQ(c.nNewOut, MarkerTicks(m_pSeq->GetPunchOutTime()));
    }
}

// Paints the ruler into images before and after a range is selected and compares single pixels
// near its lower edge, one inside the range and one outside.
TEST_F(StaffRuler, TheSelectionStripIsDrawnOnceByEveryPaint)
{
    QWidget* pRuler = m_pRuler->GetSafeWidget();
    const QImage before = pRuler->grab().toImage();
    const int y = TimeAreaY();
    Press(XOf(3840), y);
    Move(XOf(2 * 3840), y);
    Release(XOf(2 * 3840), y);
    const QImage selected = pRuler->grab().toImage();
    const int yStrip = pRuler->height() - 3;
    // The middle of the range, moved by three pixels to keep off a line of the scale that may
    // stand exactly there.
    const int xInside = (XOf(3840) + XOf(2 * 3840)) / 2 + 3;
    EXPECT_NE(before.pixel(xInside, yStrip), selected.pixel(xInside, yStrip)) << "the strip is shown";
    EXPECT_EQ(before.pixel(XOf(3 * 3840) + 3, yStrip), selected.pixel(XOf(3 * 3840) + 3, yStrip)) << "only over the range";
    EXPECT_EQ(selected, pRuler->grab().toImage()) << "painted again, the strip stays once";
}
