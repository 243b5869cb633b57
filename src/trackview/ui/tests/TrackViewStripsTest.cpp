// The track strips pane in the program's track view, over a song of six MIDI tracks named T0 to
// T5 and the bus pseudo-track: strips in number order beside the clips pane with shared rows,
// selection by clicks and drags, strips moved by dragging, the right button, the document's
// hints, the strips' saved record, metering on the test clock and the keys.
#include <gtest/gtest.h>

#include <QTest>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "automation/StripControl.h"
#include "commands/ui/resources.h"
#include "commands/ui/ShowTracksDlg.h"
#include "editing/Selection.h"
#include "editing/UndoEventActions.h"
#include "editing/UndoList.h"
#include "fileio/ByteOrder.h"
#include "engine/MidiPort.h"
#include "foundation/ScheduleThread.h"
#include "instruments/Instruments.h"
#include "model/InstrumentLink.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "platform/base/CMemFile.h"
#include "platform/base/Guid.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/UiClock.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudFilterGraph.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/tests/DialogSteps.h"
#include "shell/ui/ViewKinds.h"
#include "shell/ui/ZentrickDocTemplate.h"
#include "shell/ui/tests/ShellUiTestSupport.h"
#include "trackview/StripState.h"
#include "trackview/TrackStripsRecord.h"
#include "trackview/TrackViewState.h"
#include "trackview/ui/ClipsPaneFrame.h"
#include "trackview/ui/ClipsView.h"
#include "trackview/ui/TVAudioTrackStrip.h"
#include "trackview/ui/TVTrackStrip.h"
#include "trackview/ui/TrackView.h"
#include "trackview/ui/TrackViewFrame.h"
#include "trackview/ui/resources.h"
#include "uikit/SnapGrid.h"
#include "uikit/ui/ZoomFader.h"
#include "trackview/ui/tests/TrackViewTestProgram.h"
#include "uikit/ui/tests/RulerTestHost.h"

namespace {

// Records the check an update handler gives a command.
class CCheckProbe : public CCmdUI
{
public:
    void SetCheck(int nCheck) override { this->nCheck = nCheck; }
    int nCheck = -1;
};

// Where the snap dialog was asked to open; it answers Cancel.
POINT g_snapDialogAt{-1, -1};
BOOL RecordSnapDialogPlace(CSnapDialogRequest& request)
{
    g_snapDialogAt = request.pPosition ? *request.pPosition : POINT{-2, -2};
    return FALSE;
}
constexpr int kTracks = 6;
constexpr int kStripHeight = 40;

// Every hint the document sends, with its object.
class CHintLog : public CView
{
public:
    void OnUpdate(CView*, LPARAM lHint, CObject* pHint) override
    {
        hints.emplace_back(static_cast<int>(lHint), reinterpret_cast<intptr_t>(pHint));
    }
    bool Saw(int nHint) const
    {
        return std::any_of(hints.begin(), hints.end(), [nHint](const auto& h) { return h.first == nHint; });
    }
    intptr_t Object(int nHint) const
    {
        for (const auto& [nSeen, nObject] : hints)
            if (nSeen == nHint)
                return nObject;
        return -12345;
    }
    std::vector<std::pair<int, intptr_t>> hints;

protected:
    void OnDraw(CDC*) override {}
};

class TrackViewStrips : public testing::Test
{
protected:
    // The program starts once for the suite (on the test clock); every test gets the song and
    // the pane afresh.
    static void SetUpTestSuite() { s_program.Start(); }
    static void TearDownTestSuite() { s_program.Stop(); }
    void SetUp() override
    {
        ASSERT_TRUE(s_program.IsStarted());
        m_pClock = s_program.pClock.get();
        m_pDoc = GetActiveProjectDoc();
        ASSERT_NE(nullptr, m_pDoc);
        m_pFrame = FindTestTrackViewFrame();
        ASSERT_NE(nullptr, m_pFrame);
        m_pFrame->MDIRestore();
        m_pFrame->MoveWindow(CRect(0, 0, 900, 600));
        m_pPane = dynamic_cast<CTrackView*>(m_pFrame->GetPane(1, 0));
        ASSERT_NE(nullptr, m_pPane);
        // The frame's keys go to its active pane: an earlier test's press may have left the clips
        // pane active.
        m_pFrame->SetActiveView(m_pPane);
        m_pPane->SetScheduleThread(&m_schedule);
        // Six tracks and the bus pseudo-track, nothing selected, nothing to undo.
        m_pDoc->GetUndoList().Clear();
        Selection()->Clear();
        CSeq* pSeq = m_pDoc->GetSeq();
        for (int n = 0; n < 2047; ++n)
            if (CTrack* pTrack = pSeq->GetTrack(n))
                CTrack::Delete(pTrack);
        for (int n = 0; n < kTracks; ++n)
            CTrack::Create(pSeq, n, 0)->SetName(("T" + std::to_string(n)).c_str());
        ASSERT_TRUE(m_pDoc->CreateBusTrack());
        m_pDoc->RebuildTrackDict();
        m_pDoc->SetCurrentItem(0, FALSE);
        // The pane's default meter settings, from a record that holds only them.
        CMemFile defaults;
        TrackStripsRecord::EndRecord(&defaults, TrackStripsRecord::BeginRecord(&defaults, CTrackStripsMeters()));
        defaults.SeekToBegin();
        m_pPane->LoadStripData(&defaults, 0);
        m_pPane->InitStrips();
        while (m_pFrame->GetZoomHistoryCount() > 0)
            m_pFrame->UndoZoomStep();
        CMemFile none;
        m_pPane->LoadStripData(&none, 0);
        m_pPane->SetScrollPos(0);
        for (int i = 0; i < m_pPane->GetStripCount(true); ++i)
            Strip(i)->SetSize(280, kStripHeight);
        m_pPane->RecalcStripLayout(true, 0, false);
        m_pDoc->AddView(&m_log);
        PumpUiEvents();
    }
    void TearDown() override
    {
        // A test that failed while playing leaves the next one a stopped transport.
        s_program.pStarted->app.StopPlayback();
        if (m_pDoc)
            m_pDoc->RemoveView(&m_log);
        if (m_pPane) {
            m_pPane->StopRefresh();
            m_pPane->SetScheduleThread(nullptr);
        }
        if (CWnd::GetCapture())
            ReleaseCapture();
    }
    CTVTrackStrip* Strip(int i) const { return static_cast<CTVTrackStrip*>(m_pPane->GetStrip(i, true)); }
    CSelection* Selection() const { return m_pDoc->GetCommandSelection(); }
    bool Selected(int nTrack) const { return Selection()->IsTrackSelected(nTrack, FALSE) != FALSE; }
    std::vector<int> SelectedTracks() const
    {
        std::vector<int> tracks;
        for (int n = 0; n < kTracks + 1; ++n)
            if (m_pDoc->GetSeq()->GetTrack(n) && Selected(n))
                tracks.push_back(n);
        return tracks;
    }
    std::vector<int> StripNumbers() const
    {
        std::vector<int> numbers;
        for (int i = 0; i < m_pPane->GetStripCount(true); ++i)
            numbers.push_back(Strip(i)->GetObjectNumber());
        return numbers;
    }
    // The song grows to nTracks tracks and the pane makes their strips again.
    void MakeStripsOfTracks(int nTracks)
    {
        for (int n = kTracks; n < nTracks; ++n)
            CTrack::Create(m_pDoc->GetSeq(), n, 0);
        m_pDoc->RebuildTrackDict();
        m_pPane->InitStrips();
        PumpUiEvents();
    }
    // A click on the number box of strip i with the modifiers.
    void ClickNumber(int i, Qt::KeyboardModifiers modifiers)
    {
        QTest::mouseClick(Strip(i)->GetSafeWidget(), Qt::LeftButton, modifiers, QPoint(10, 9));
        PumpUiEvents();
    }
    // The pane point at the middle of strip i's header.
    CPoint PaneMiddle(int i) const
    {
        CRect rc;
        Strip(i)->GetWindowRect(&rc);
        m_pPane->ScreenToClient(&rc);
        return CPoint(100, (rc.top + rc.bottom) / 2);
    }
    void MoveTo(CPoint point) { m_pPane->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(point.x, point.y)); }
    void ReleaseAt(CPoint point) { m_pPane->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y)); }
    std::vector<int> Heights() const
    {
        std::vector<int> heights;
        for (int i = 0; i < m_pPane->GetStripCount(true); ++i) {
            SIZE size;
            Strip(i)->GetSize(&size);
            heights.push_back(size.cy);
        }
        return heights;
    }
    int PaneHeight() const
    {
        CRect rc;
        m_pPane->GetClientRect(&rc);
        return rc.Height();
    }
    // A vertical zoom button's command, with Shift held or not.
    void Zoom(UINT nID, bool bShift)
    {
        QWidget* pWidget = m_pPane->GetSafeWidget();
        if (bShift)
            QTest::keyPress(pWidget, Qt::Key_Shift);
        m_pFrame->SendMessage(WM_COMMAND, nID, 0);
        if (bShift)
            QTest::keyRelease(pWidget, Qt::Key_Shift);
    }
    bool ButtonEnabled(UINT nID)
    {
        m_pFrame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
        PumpUiEvents();
        return m_pFrame->GetButton(nID).IsWindowEnabled() != FALSE;
    }
    std::vector<std::string> TrackNames() const
    {
        std::vector<std::string> names;
        for (int n = 0; n < kTracks; ++n)
            names.emplace_back(static_cast<const char*>(m_pDoc->GetSeq()->GetTrack(n)->GetName()));
        return names;
    }

    static inline CTrackViewTestProgram s_program;
    CTestClock* m_pClock = nullptr;
    CScheduleThread m_schedule;
    CZentrickDoc* m_pDoc = nullptr;
    CTrackViewFrame* m_pFrame = nullptr;
    CTrackView* m_pPane = nullptr;
    CHintLog m_log;
};

}  // namespace

TEST_F(TrackViewStrips, SixTracksShowSixStripsInNumberOrderWhoseRowsTheClipsPaneShares)
{
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5}), StripNumbers());
    auto* pClips = dynamic_cast<CClipsView*>(m_pFrame->GetPane(1, 1));
    ASSERT_NE(nullptr, pClips);
    EXPECT_EQ(static_cast<ITrackRows*>(m_pPane), pClips->GetRows());
    ASSERT_EQ(kTracks, pClips->GetRowCount());
    // Each row lies where its strip lies, also after scrolling by two strips.
    for (int nTop : {0, 2}) {
        m_pPane->SetScrollPos(nTop);
        EXPECT_EQ(nTop, pClips->GetTopRow());
        for (int nRow = nTop; nRow < kTracks; ++nRow) {
            SCOPED_TRACE(nRow);
            CRect rc;
            Strip(nRow)->GetWindowRect(&rc);
            m_pPane->ScreenToClient(&rc);
            EXPECT_EQ(rc.top, pClips->GetRowRect(nRow).top);
            EXPECT_EQ(rc.Height(), pClips->GetRowRect(nRow).bottom - pClips->GetRowRect(nRow).top);
            EXPECT_EQ(nRow, pClips->RowToTrackNumber(nRow));
        }
        EXPECT_EQ(nTop + 1, pClips->RowAtPaneY(kStripHeight + 1));
    }
    EXPECT_EQ(nullptr, m_pPane->FindStrip(CTrackView::kReservedTrack));
}

TEST_F(TrackViewStrips, StripsBelowThePaneStayHiddenUntilScrolledToAndThenLieInTheirRows)
{
    constexpr int kMany = 60;
    MakeStripsOfTracks(kMany);
    ASSERT_EQ(kMany, m_pPane->GetStripCount(true));
    const auto shown = [this] {
        std::vector<int> rows;
        for (int i = 0; i < kMany; ++i)
            if (Strip(i)->IsWindowVisible())
                rows.push_back(i);
        return rows;
    };
    // Only the strips the pane's area holds show, in their rows from the top.
    const std::vector<int> first = shown();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(0, first.front());
    EXPECT_LT(first.back(), kMany / 2);
    EXPECT_EQ(static_cast<std::size_t>(first.back() + 1), first.size());
    auto* pClips = dynamic_cast<CClipsView*>(m_pFrame->GetPane(1, 1));
    ASSERT_NE(nullptr, pClips);
    // A shown strip lies in its row, and its tips lie on its controls.
    const auto expectInRow = [&](int nRow) {
        SCOPED_TRACE(nRow);
        CTVTrackStrip* pStrip = Strip(nRow);
        CRect rc;
        pStrip->GetWindowRect(&rc);
        m_pPane->ScreenToClient(&rc);
        EXPECT_EQ(rc.top, pClips->GetRowRect(nRow).top);
        EXPECT_TRUE(m_pPane->IsStripOnScreen(pStrip));
        int nShownControls = 0;
        for (CTVControl* pControl : pStrip->GetControls()) {
            if (!pControl->IsVisible())
                continue;
            ++nShownControls;
            TOOLINFO info;
            ASSERT_TRUE(pStrip->GetToolTip()->GetToolInfo(info, pStrip, static_cast<UINT_PTR>(pControl->GetId())));
            EXPECT_TRUE(EqualRect(&info.rect, &pControl->GetRect()));
        }
        EXPECT_GT(nShownControls, 2);
    };
    expectInRow(first.back());
    // A strip that never showed carries no tip window; it makes one as it shows.
    EXPECT_EQ(nullptr, Strip(kMany - 1)->GetToolTip());
    // Scrolled to the end, the last strips show where their rows are.
    m_pPane->SetScrollPos(kMany - 1);
    PumpUiEvents();
    EXPECT_TRUE(Strip(kMany - 1)->IsWindowVisible());
    expectInRow(kMany - 1);
}

TEST_F(TrackViewStrips, AStripBelowThePaneConnectsItsControlsWhenScrolledToAndShowsItsTracksVolume)
{
    constexpr int kMany = 60;
    MakeStripsOfTracks(kMany);
    CSeq* pSeq = m_pDoc->GetSeq();
    const auto volume = [this](int nRow) -> CTVControl* {
        for (CTVControl* pControl : Strip(nRow)->GetControls())
            if (pControl->GetIdentity() == CTVAudioTrackStrip::kVolumeIdentity)
                return pControl;
        return nullptr;
    };
    CTVControl* pTop = volume(0);
    CTVControl* pLast = volume(kMany - 1);
    ASSERT_NE(nullptr, pTop);
    ASSERT_NE(nullptr, pLast);
    // The shown strip is connected; the hidden one knows its parameter but has not connected.
    EXPECT_FALSE(pTop->HasDeferredBinding());
    EXPECT_TRUE(pLast->HasDeferredBinding());
    EXPECT_TRUE(pLast->IsBound());
    EXPECT_EQ(pTop->GetParamKind(), pLast->GetParamKind());
    // Both tracks take a volume while one strip is hidden; scrolled to, it shows the same.
    for (int nTrack : {0, kMany - 1})
        pSeq->GetTrack(nTrack)->GetProps().SetVolume(90 / 127.0);
    PumpUiEvents();
    m_pPane->SetScrollPos(kMany - 1);
    PumpUiEvents();
    ASSERT_TRUE(Strip(kMany - 1)->IsWindowVisible());
    EXPECT_FALSE(pLast->HasDeferredBinding());
    EXPECT_NE(pLast->GetDefaultValue(), pLast->GetValue());
    EXPECT_DOUBLE_EQ(pTop->GetValue(), pLast->GetValue());
}

TEST_F(TrackViewStrips, ClicksOnTheNumberBoxSelect)
{
    // The only selected track clicked is deselected.
    ClickNumber(2, Qt::NoModifier);
    EXPECT_EQ(std::vector<int>{2}, SelectedTracks());
    ClickNumber(2, Qt::NoModifier);
    EXPECT_EQ(std::vector<int>{}, SelectedTracks());
    // Shift adds; a plain click on one of several leaves only it.
    ClickNumber(1, Qt::NoModifier);
    ClickNumber(3, Qt::ShiftModifier);
    ClickNumber(4, Qt::ShiftModifier);
    EXPECT_EQ((std::vector<int>{1, 3, 4}), SelectedTracks());
    ClickNumber(3, Qt::NoModifier);
    EXPECT_EQ(std::vector<int>{3}, SelectedTracks());
    // Ctrl toggles the one track.
    ClickNumber(3, Qt::ControlModifier);
    EXPECT_EQ(std::vector<int>{}, SelectedTracks());
    // The strips show their marks after hint 12.
    EXPECT_FALSE(Strip(3)->IsSelected());
    ClickNumber(5, Qt::NoModifier);
    EXPECT_TRUE(Strip(5)->IsSelected());
}

TEST_F(TrackViewStrips, DraggingAfterAClickSelectsEveryStripPassed)
{
    struct CDragCase
    {
        Qt::KeyboardModifiers modifiers;
        std::vector<int> preselected;
        int nFrom;
        int nTo;
        std::vector<int> expected;
    };
    const CDragCase kCases[] = {
        // Strips 2 and 3 lie between two moves and are selected all the same.
        {Qt::NoModifier, {}, 1, 4, {1, 2, 3, 4}},
        {Qt::NoModifier, {5}, 4, 2, {2, 3, 4}},
        // With Ctrl the clicked track is toggled first and the drag applies the same state.
        {Qt::ControlModifier, {0, 1, 2, 3, 4, 5}, 1, 3, {0, 4, 5}},
        {Qt::ControlModifier, {5}, 0, 2, {0, 1, 2, 5}},
    };
    for (const CDragCase& c : kCases) {
        SCOPED_TRACE(c.nFrom * 10 + c.nTo);
        Selection()->Clear();
        for (int n : c.preselected)
            Selection()->SelectTrack(n, TRUE);
        QTest::mousePress(Strip(c.nFrom)->GetSafeWidget(), Qt::LeftButton, c.modifiers, QPoint(10, 9));
        PumpUiEvents();
        ASSERT_EQ(static_cast<CWnd*>(m_pPane), CWnd::GetCapture());
        MoveTo(PaneMiddle(c.nTo));
        ReleaseAt(PaneMiddle(c.nTo));
        QTest::mouseRelease(Strip(c.nFrom)->GetSafeWidget(), Qt::LeftButton, c.modifiers, QPoint(10, 9));
        PumpUiEvents();
        EXPECT_EQ(c.expected, SelectedTracks());
    }
}

// A selecting drag held below the pane scrolls a strip at once and another every 100 ms of the
// clock while the pointer stays there; the release stops it.
TEST_F(TrackViewStrips, ASelectingDragHeldOutsideKeepsScrollingOnTheClock)
{
    m_pPane->SetScrollPos(0);
    QTest::mousePress(Strip(0)->GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 9));
    PumpUiEvents();
    CRect rc;
    m_pPane->GetClientRect(&rc);
    const CPoint below(100, rc.bottom + 10);
    POINT ptScreen = below;
    m_pPane->ClientToScreen(&ptScreen);
    ASSERT_TRUE(SetCursorPos(ptScreen.x, ptScreen.y));
    MoveTo(below);
    EXPECT_EQ(1, m_pPane->GetFirstShown());
    m_pClock->Advance(99);
    PumpUiEvents();
    EXPECT_EQ(1, m_pPane->GetFirstShown());
    m_pClock->Advance(1);
    PumpUiEvents();
    EXPECT_EQ(2, m_pPane->GetFirstShown());
    ReleaseAt(below);
    QTest::mouseRelease(Strip(0)->GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 9));
    m_pClock->Advance(200);
    PumpUiEvents();
    EXPECT_EQ(2, m_pPane->GetFirstShown());
}

TEST_F(TrackViewStrips, AStripDraggedOntoAnotherRenumbersTheTracksInOneStep)
{
    CUndoList& undo = m_pDoc->GetUndoList();
    const int nSteps = undo.GetCount();
    // Less than 3 pixels does not start a move; dropping on the strip's own place changes nothing.
    const CPoint start = PaneMiddle(1);
    m_pPane->BeginStripDrag(Strip(1), 100, kStripHeight / 2);
    MoveTo(start + CPoint(2, 2));
    EXPECT_EQ(CTrackView::kDragGrabbed, m_pPane->GetDragMode());
    ReleaseAt(PaneMiddle(4));
    m_pPane->BeginStripDrag(Strip(1), 100, kStripHeight / 2);
    MoveTo(start + CPoint(0, 10));
    EXPECT_EQ(CTrackView::kDragMoving, m_pPane->GetDragMode());
    ReleaseAt(start + CPoint(0, 10));
    EXPECT_EQ(nSteps, undo.GetCount());
    EXPECT_EQ((std::vector<std::string>{"T0", "T1", "T2", "T3", "T4", "T5"}), TrackNames());
    EXPECT_FALSE(m_log.Saw(19));

    // Strip 1 dropped on strip 4, the drop place marked on the way.
    m_pPane->BeginStripDrag(Strip(1), 100, kStripHeight / 2);
    MoveTo(PaneMiddle(4));
    EXPECT_TRUE(Strip(4)->IsMarked());
    ReleaseAt(PaneMiddle(4));
    EXPECT_FALSE(Strip(4)->IsMarked());
    EXPECT_EQ(nullptr, CWnd::GetCapture());
    EXPECT_EQ(nSteps + 1, undo.GetCount());
    EXPECT_TRUE(m_log.Saw(19));
    EXPECT_EQ((std::vector<std::string>{"T0", "T2", "T3", "T4", "T1", "T5"}), TrackNames());
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5}), StripNumbers());
    EXPECT_EQ(CString("T1"), Strip(4)->GetName());
    // Escape ends a drag without a change.
    m_pPane->BeginStripDrag(Strip(0), 100, kStripHeight / 2);
    MoveTo(PaneMiddle(3));
    m_pPane->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(CTrackView::kDragNone, m_pPane->GetDragMode());
    EXPECT_EQ(nSteps + 1, undo.GetCount());
}

TEST_F(TrackViewStrips, TheRightButtonMakesTheTrackCurrentAndClearsAnotherSelection)
{
    struct CRightCase
    {
        int nCurrent;
        std::vector<int> preselected;
        int nClicked;
        std::vector<int> expected;
    };
    const CRightCase kCases[] = {
        {0, {1, 2}, 4, {}},
        {-1, {1}, 3, {}},
        {1, {2, 5}, 5, {2, 5}},
    };
    for (const CRightCase& c : kCases) {
        SCOPED_TRACE(c.nClicked);
        Selection()->Clear();
        for (int n : c.preselected)
            Selection()->SelectTrack(n, TRUE);
        m_pDoc->SetCurrentItem(c.nCurrent, FALSE);
        m_log.hints.clear();
        ruler_test::CShownMenu shown;
        ruler_test::RecordMenuAndChoose(&shown, 0);
        QTest::mouseClick(Strip(c.nClicked)->GetSafeWidget(), Qt::RightButton, Qt::NoModifier, QPoint(150, 30));
        PumpUiEvents();
        QTest::mouseRelease(Strip(c.nClicked)->GetSafeWidget(), Qt::RightButton, Qt::NoModifier, QPoint(150, 30));
        PumpUiEvents();
        EXPECT_EQ(c.expected, SelectedTracks());
        EXPECT_EQ(c.nClicked, m_pDoc->GetCurrentItem());
        EXPECT_EQ(static_cast<intptr_t>(c.nClicked) << 16 | (c.nCurrent & 0xFFFF), m_log.Object(21));
        EXPECT_TRUE(Strip(c.nClicked)->IsCurrent());
    }
}

TEST_F(TrackViewStrips, HintsBuildRemoveAndRekeyStrips)
{
    CSeq* pSeq = m_pDoc->GetSeq();
    CTrack::Create(pSeq, 6, 0);
    m_pDoc->RebuildTrackDict();
    // 14 of the bus pseudo-track changes nothing; -1 covers every track.
    m_pDoc->NotifyViews(nullptr, 14, CBaseDocument::NumberHint(2047));
    EXPECT_EQ(kTracks, m_pPane->GetStripCount(true));
    m_pDoc->NotifyViews(nullptr, 14, CBaseDocument::NumberHint(-1));
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 6}), StripNumbers());
    // 17 of the current track makes its neighbour above current.
    m_pDoc->SetCurrentItem(3, FALSE);
    CTrack::Delete(pSeq->GetTrack(3));
    m_pDoc->NotifyViews(nullptr, 17, CBaseDocument::NumberHint(3));
    EXPECT_EQ((std::vector<int>{0, 1, 2, 4, 5, 6}), StripNumbers());
    EXPECT_EQ(2, m_pDoc->GetCurrentItem());
    // 18 moves the strips from a number by a signed shift.
    m_pDoc->NotifyViews(nullptr, 18, CBaseDocument::NumberHint(static_cast<intptr_t>(-1) << 16 | 4));
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5}), StripNumbers());
    // 19 re-keys by the table: 0 and 5 change places.
    std::vector<WORD> table(2048);
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = static_cast<WORD>(i);
    std::swap(table[0], table[5]);
    CTVTrackStrip* pFirst = Strip(0);
    m_pPane->OnUpdate(nullptr, 19, reinterpret_cast<CObject*>(table.data()));
    EXPECT_EQ(5, pFirst->GetObjectNumber());
    EXPECT_EQ(pFirst, Strip(5));
    // 12 marks the selected strips.
    Selection()->SelectTrack(1, TRUE);
    m_pDoc->NotifyViews(nullptr, 12, nullptr);
    EXPECT_TRUE(m_pPane->FindStrip(1)->IsSelected());
    EXPECT_FALSE(m_pPane->FindStrip(2)->IsSelected());
}

TEST_F(TrackViewStrips, TheStripsRecordLoadsBackWhatItSaved)
{
    Strip(2)->SetSize(280, 77);
    m_pPane->ToggleRecordMeters();
    CMemFile saved;
    m_pPane->SaveStripData(&saved);
    const CTrackStripsMeters meters = m_pPane->GetMeterSettings();
    m_pPane->ToggleRecordMeters();
    Strip(2)->SetSize(280, 20);
    saved.SeekToBegin();
    ASSERT_TRUE(m_pPane->LoadStripData(&saved, 0));
    EXPECT_EQ(saved.GetLength(), saved.GetPosition());
    m_pPane->InitStrips();
    EXPECT_EQ(meters, m_pPane->GetMeterSettings());
    SIZE size;
    Strip(2)->GetSize(&size);
    EXPECT_EQ(77, size.cy);
    // The frame saves the record behind its own and loads it back.
    CMemFile view;
    ASSERT_TRUE(m_pFrame->SaveViewData(&view));
    const ULONGLONG nViewLength = view.GetLength();
    ASSERT_GT(nViewLength, CTrackViewState::kRecordBytes + 16);
    std::vector<BYTE> bytes(static_cast<size_t>(nViewLength));
    view.SeekToBegin();
    view.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    EXPECT_EQ(kTrackStripsGuid, GuidFromBytes(bytes.data() + CTrackViewState::kRecordBytes));
    Strip(2)->SetSize(280, 20);
    CMemFile reread(bytes.data(), static_cast<UINT>(bytes.size()));
    ASSERT_TRUE(m_pFrame->LoadViewData(&reread, kTrackViewGuid, static_cast<DWORD>(bytes.size()), FALSE));
    Strip(2)->GetSize(&size);
    EXPECT_EQ(77, size.cy);
    EXPECT_EQ(kTracks, m_pPane->GetStripCount(true));
}

namespace {

// A strips record of nVersion with a play range of 42, then nCount entries of track numbers with
// a strip record of height 55 each.
std::vector<BYTE> MakeStripsRecord(int nVersion, int nCount)
{
    CMemFile file;
    CTrackStripsMeters meters;
    meters.nPlayRange = 42;
    meters.nRecordMode = 7;   // RMS loads as peak: 5
    const ULONGLONG nStart = TrackStripsRecord::BeginRecord(&file, meters);
    file.Seek(static_cast<LONGLONG>(nStart) + 20, CFile::begin);
    TrackStripsRecord::WriteInt(&file, nVersion);
    file.SeekToEnd();
    if (nVersion > 1) {
        TrackStripsRecord::WriteInt(&file, nCount);
        for (int n = 0; n < nCount; ++n) {
            TrackStripsRecord::WriteInt(&file, n);
            CStripStateRecord strip;
            strip.nHeight = 55;
            strip.Write(&file);
        }
        TrackStripsRecord::WriteInt(&file, 1);
    }
    TrackStripsRecord::EndRecord(&file, nStart);
    std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

}  // namespace

TEST_F(TrackViewStrips, OlderAndDamagedStripsRecordsGiveDefaultStrips)
{
    struct CRecordCase
    {
        const char* pszName;
        std::vector<BYTE> bytes;
        bool bMeters;        // the play range of 42 applies
        int nHeight;         // every strip's height after the build
        size_t nPosition;    // where the reader stands after the record
    };
    std::vector<BYTE> tooShort = MakeStripsRecord(3, kTracks);
    StoreLittleEndian(tooShort.data() + 16, 3, 4);
    std::vector<BYTE> pastEnd = MakeStripsRecord(3, kTracks);
    StoreLittleEndian(pastEnd.data() + 16, static_cast<DWORD>(pastEnd.size()), 4);
    std::vector<BYTE> huge = MakeStripsRecord(3, kTracks);
    StoreLittleEndian(huge.data() + 16, 0x7FFFFFFF, 4);
    std::vector<BYTE> trailing = MakeStripsRecord(3, kTracks);
    trailing.push_back(0xAB);
    const CRecordCase kCases[] = {
        // The damaged ones first, while the pane has its default meter settings.
        {"length below 4", tooShort, false, 18, 20},
        {"length past the end", pastEnd, false, 18, pastEnd.size()},
        {"length 2^31 - 1", huge, false, 18, huge.size()},
        {"version 1", MakeStripsRecord(1, 0), true, 18, MakeStripsRecord(1, 0).size()},
        {"count differs", MakeStripsRecord(3, kTracks - 1), true, 18, MakeStripsRecord(3, kTracks - 1).size()},
        {"current", MakeStripsRecord(3, kTracks), true, 55, MakeStripsRecord(3, kTracks).size()},
        {"followed by more", trailing, true, 55, trailing.size() - 1},
    };
    for (const CRecordCase& c : kCases) {
        SCOPED_TRACE(c.pszName);
        std::vector<BYTE> bytes = c.bytes;
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        ASSERT_TRUE(m_pPane->LoadStripData(&file, 0));
        EXPECT_EQ(c.nPosition, file.GetPosition());
        m_pPane->InitStrips();
        EXPECT_EQ(kTracks, m_pPane->GetStripCount(true));
        EXPECT_EQ(c.bMeters ? 42 : 60, m_pPane->GetMeterSettings().nPlayRange);
        if (c.bMeters) {
            EXPECT_EQ(5, m_pPane->GetMeterSettings().nRecordMode);
        }
        for (int i = 0; i < kTracks; ++i) {
            SIZE size;
            Strip(i)->GetSize(&size);
            EXPECT_EQ(c.nHeight, size.cy) << i;
        }
        // Back to the defaults for the next case.
        CMemFile empty;
        m_pPane->LoadStripData(&empty, 0);
        m_pPane->InitStrips();
    }
    // Another GUID: the file stays where it was.
    std::vector<BYTE> other(40, 0x11);
    CMemFile file(other.data(), static_cast<UINT>(other.size()));
    EXPECT_TRUE(m_pPane->LoadStripData(&file, 0));
    EXPECT_EQ(0u, file.GetPosition());
}

TEST_F(TrackViewStrips, MeteringStartsOnTimer4AndFollowsHintsAndRecordMetering)
{
    // The pane's timer has run since the project opened; a new one is set as at the first update.
    // Stopped, the playback meters have nothing to show: the timer starts no refresh.
    m_pPane->UpdateMetering(false);
    m_pPane->SetTimer(CTrackView::kTimerStartMetering, CTrackView::kStartMeteringDelayMs);
    m_pClock->Advance(CTrackView::kStartMeteringDelayMs);
    EXPECT_FALSE(m_pPane->IsMetering());
    EXPECT_FALSE(m_pPane->IsRefreshRegistered());

    CZentrickApp& app = s_program.pStarted->app;
    ASSERT_TRUE(PlayLooping(app, m_pDoc->GetSeq()));
    m_pPane->SetTimer(CTrackView::kTimerStartMetering, CTrackView::kStartMeteringDelayMs);
    m_pClock->Advance(CTrackView::kStartMeteringDelayMs - 1);
    EXPECT_FALSE(m_pPane->IsMetering());
    m_pClock->Advance(1);
    EXPECT_TRUE(m_pPane->IsMetering());
    EXPECT_TRUE(m_pPane->IsRefreshRegistered());
    m_pDoc->NotifyViews(nullptr, 28, nullptr);
    EXPECT_FALSE(m_pPane->IsRefreshRegistered());
    m_pDoc->NotifyViews(nullptr, 29, nullptr);
    EXPECT_TRUE(m_pPane->IsRefreshRegistered());
    // With playback meters off only record metering keeps the refresh.
    m_pPane->TogglePlaybackMeters();
    EXPECT_FALSE(m_pPane->IsMetering());
    m_pPane->BeginRecordMetering();
    m_pPane->BeginRecordMetering();
    EXPECT_EQ(2, m_pPane->GetRecordMeteringCount());
    EXPECT_TRUE(m_pPane->IsMetering());
    m_pPane->EndRecordMetering();
    EXPECT_TRUE(m_pPane->IsMetering());
    m_pPane->EndRecordMetering();
    EXPECT_EQ(0, m_pPane->GetRecordMeteringCount());
    EXPECT_FALSE(m_pPane->IsMetering());
    m_pPane->TogglePlaybackMeters();
    EXPECT_TRUE(m_pPane->IsMetering());

    // Playback meters wait for the audio engine's graph to run; record metering does not.
    IAudFilterGraph* pGraph = nullptr;
    ASSERT_TRUE(SUCCEEDED(m_pDoc->GetSeq()->GetAudDocument()->GetFilterGraph(&pGraph)));
    pGraph->Stop();
    m_pPane->UpdateMetering(false);
    m_pPane->UpdateMetering(true);
    EXPECT_FALSE(m_pPane->IsMetering());
    m_pPane->BeginRecordMetering();
    EXPECT_TRUE(m_pPane->IsMetering());
    m_pPane->EndRecordMetering();
    pGraph->Restart();
    m_pPane->UpdateMetering(true);
    EXPECT_TRUE(m_pPane->IsMetering());
    pGraph->Release();

    // The stop, told to the panes as the program's transport tells them, resets the meters and
    // leaves the refresh off until the next play.
    app.StopPlayback();
    CTVBaseView::OnTransportEvent(m_pDoc, kTransportStopped);
    EXPECT_FALSE(m_pPane->IsMetering());
    EXPECT_FALSE(m_pPane->IsRefreshRegistered());
    ASSERT_TRUE(PlayLooping(app, m_pDoc->GetSeq()));
    CTVBaseView::OnTransportEvent(m_pDoc, kTransportPlayStarted);
    EXPECT_TRUE(m_pPane->IsRefreshRegistered()) << "the next play meters again";
}

TEST_F(TrackViewStrips, KeysScrollInsertAndEndTheLasso)
{
    // Page Down: the strip at the new top becomes current.
    m_pPane->SetActiveStrip(Strip(0));
    m_pPane->SendMessage(WM_KEYDOWN, VK_NEXT, 0);
    PumpUiEvents();
    EXPECT_GT(m_pPane->GetFirstShown(), 0);
    EXPECT_EQ(Strip(m_pPane->GetFirstShown())->GetObjectNumber(), m_pDoc->GetCurrentItem());
    m_pPane->SendMessage(WM_KEYDOWN, VK_HOME, 0);
    EXPECT_EQ(0, m_pPane->GetFirstShown());
    // Insert: a track of the current track's kind after the last one.
    m_pPane->SendMessage(WM_KEYDOWN, VK_INSERT, 0);
    PumpUiEvents();
    ASSERT_NE(nullptr, m_pDoc->GetSeq()->GetTrack(kTracks));
    EXPECT_GE(m_pDoc->GetSeq()->GetTrack(kTracks)->GetProps().GetPort(), 0);
    EXPECT_NE(nullptr, m_pPane->FindStrip(kTracks));
    // Z starts a lasso through the frame; releasing Z ends it.
    m_pPane->SendMessage(WM_COMMAND, CTrackView::ID_TV_START_LASSO, 0);
    EXPECT_EQ(1, m_pFrame->GetButton(ID_TV_LASSO).GetCheck());
    m_pPane->SendMessage(WM_KEYUP, 'Z', 0);
    EXPECT_EQ(0, m_pFrame->GetButton(ID_TV_LASSO).GetCheck());
}

TEST_F(TrackViewStrips, TheSearchLooksAtTheCurrentAndTheSelectedTracks)
{
    struct CSearchCase
    {
        int nCurrent;
        std::vector<int> selected;
        std::set<int> expected;
    };
    const CSearchCase kCases[] = {
        {2, {}, {2}},
        {2, {4, 5}, {2, 4, 5}},
        // A current track that does not exist is not made for the search.
        {9, {}, {}},
        {9, {1}, {1}},
    };
    for (const CSearchCase& c : kCases) {
        SCOPED_TRACE(c.nCurrent * 10 + static_cast<int>(c.selected.size()));
        m_pDoc->SetCurrentItem(c.nCurrent, FALSE);
        Selection()->Clear();
        for (int n : c.selected)
            Selection()->SelectTrack(n, TRUE);
        std::set<int> tracks;
        EXPECT_TRUE(CTrackView::CollectSearchTracks(m_pDoc, tracks));
        EXPECT_EQ(c.expected, tracks);
        EXPECT_EQ(nullptr, m_pDoc->GetSeq()->GetTrack(9));
        // The other views ask the frame for the same tracks.
        CTrackSet target;
        m_pFrame->GetTrackSet(1, target);
        EXPECT_EQ(c.expected, target);
    }
    // Kind 0 is the current track alone, kind 2 every track.
    m_pDoc->SetCurrentItem(2, FALSE);
    CTrackSet current;
    EXPECT_TRUE(m_pFrame->GetTrackSet(0, current));
    EXPECT_EQ(CTrackSet{2}, current);
    CTrackSet all;
    EXPECT_TRUE(m_pFrame->GetTrackSet(2, all));
    EXPECT_EQ((CTrackSet{0, 1, 2, 3, 4, 5}), all);
}

namespace {

// Port 0 channel 3 plays "Концертный рояль"; everything else the default instrument.
class CPianoOnChannel3 final : public IInstrumentLink
{
public:
    CPianoOnChannel3() : m_piano("Концертный рояль") { SetInstrumentLink(this); }
    ~CPianoOnChannel3() { SetInstrumentLink(nullptr); }
    int GetPortBankSelMethod(int, int) override { return 0; }
    void SetPortBankSelMethod(int, int, int) override {}
    IInstrument* GetPortChannelInstrument(int nPort, int nChannel) override
    {
        return nPort == 0 && nChannel == 3 ? static_cast<IInstrument*>(&m_piano) : GetDefaultInstrument();
    }

private:
    CInstrument m_piano;
};

}  // namespace

TEST_F(TrackViewStrips, PortNamesShowTheInstrumentOfAMidiChannel)
{
    CPianoOnChannel3 link;
    const CString strPort = GetOutPortName(0, m_pDoc->GetSeq());
    ASSERT_FALSE(strPort.IsEmpty());
    struct CPortCase
    {
        int nPort;
        int nChannel;
        BOOL bKnown;
        std::string strExpected;
    };
    const CPortCase kCases[] = {
        {0, -1, TRUE, "1-" + std::string(strPort)},
        {0, 3, TRUE, "1-Концертный рояль"},
        {0, 4, TRUE, "1-" + std::string(strPort)},
        {-100000, 3, FALSE, "unchanged"},
    };
    for (const CPortCase& c : kCases) {
        SCOPED_TRACE(c.strExpected);
        CString strText("unchanged");
        EXPECT_EQ(c.bKnown, m_pPane->FormatPortName(c.nPort, c.nChannel, strText));
        EXPECT_EQ(c.strExpected, std::string(strText));
    }
}

TEST_F(TrackViewStrips, TrackCommandsInsertDeleteAndHide)
{
    // Insertions come after the last track, as one step each.
    m_pPane->SendMessage(WM_COMMAND, ID_STRIP_INSERT_AUDIO_TRACK, 0);
    ASSERT_NE(nullptr, m_pDoc->GetSeq()->GetTrack(kTracks));
    EXPECT_LT(m_pDoc->GetSeq()->GetTrack(kTracks)->GetProps().GetPort(), 0);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 6}), StripNumbers());
    m_pDoc->GetUndoList().Undo();
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5}), StripNumbers());

    // Deleting tracks 2 and 3 closes the gap: the strips follow the renumbering.
    m_pDoc->SetCurrentItem(2, FALSE);
    Selection()->SelectTrack(2, TRUE);
    Selection()->SelectTrack(3, TRUE);
    m_pPane->SendMessage(WM_COMMAND, ID_STRIP_DELETE_TRACK, 0);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), StripNumbers());
    EXPECT_EQ(CString("T4"), m_pPane->FindStrip(2)->GetName());
    EXPECT_EQ(CString("T5"), m_pPane->FindStrip(3)->GetName());

    // Hiding the selected tracks and the current one: the clips pane loses their rows.
    m_pDoc->SetCurrentItem(0, FALSE);
    Selection()->Clear();
    Selection()->SelectTrack(2, TRUE);
    m_pPane->SendMessage(WM_COMMAND, ID_STRIP_HIDE, 0);
    auto* pClips = dynamic_cast<CClipsView*>(m_pFrame->GetPane(1, 1));
    ASSERT_NE(nullptr, pClips);
    EXPECT_EQ(2, pClips->GetRowCount());
    EXPECT_EQ(1, pClips->RowToTrackNumber(0));
    EXPECT_EQ(3, pClips->RowToTrackNumber(1));
    // The current track moved to a shown strip.
    EXPECT_EQ(1, m_pDoc->GetCurrentItem());
}

// What a strip's double click and its menu send reaches the pane: the current track's properties
// open, Cancel changes nothing and OK applies the typed description.
TEST_F(TrackViewStrips, TheTrackPropertiesCommandEditsTheCurrentTrack)
{
    m_pDoc->SetCurrentItem(2, FALSE);
    const auto answer = [](int nButton, const char* pszName) {
        RunStepsInLoop({[=] {
                            CWnd* pDialog = FindShownWindow("Свойства трека");
                            ASSERT_NE(nullptr, pDialog);
                            pDialog->GetDlgItem(1163)->SetWindowText(pszName);
                        },
                        [=] { Click(FindShownWindow("Свойства трека")->GetDlgItem(nButton)); }});
    };
    answer(IDCANCEL, "Kept");
    Strip(2)->GetParent()->SendMessage(WM_COMMAND, ID_STRIP_TRACK_PROPERTIES, 0);
    EXPECT_EQ(CString("T2"), m_pDoc->GetSeq()->GetTrack(2)->GetName());
    answer(IDOK, "Lead");
    Strip(2)->GetParent()->SendMessage(WM_COMMAND, ID_STRIP_TRACK_PROPERTIES, 0);
    EXPECT_EQ(CString("Lead"), m_pDoc->GetSeq()->GetTrack(2)->GetName());
    EXPECT_EQ(CString("Lead"), m_pPane->FindStrip(2)->GetName());
}

// A zoom button grows or shrinks every strip by a fifth (at least 2 pixels); the U key takes the
// step back and scrolls back to where the strips stood. With Shift the strips fill the pane or
// shrink to their headers, and one plain step undoes that. Nothing to undo changes nothing.
TEST_F(TrackViewStrips, VerticalZoomButtonsAndTheUKeyStepThroughTheZoomHistory)
{
    const auto same = [](int cy) { return std::vector<int>(kTracks, cy); };
    const int cyPane = PaneHeight();
    m_pPane->SetScrollPos(1);
    Zoom(ID_TV_ZOOM_IN_VERT, false);
    EXPECT_EQ(same(48), Heights());
    EXPECT_EQ(1, m_pFrame->GetZoomHistoryCount());
    QTest::keyClick(m_pPane->GetSafeWidget(), Qt::Key_U);
    PumpUiEvents();
    EXPECT_EQ(same(48 - 9), Heights());
    EXPECT_EQ(1, m_pPane->GetFirstShown());
    EXPECT_EQ(0, m_pFrame->GetZoomHistoryCount());
    m_pPane->SetScrollPos(2);
    m_pFrame->UndoZoomStep();
    EXPECT_EQ(same(48 - 9), Heights()) << "an empty history";
    EXPECT_EQ(2, m_pPane->GetFirstShown());

    Zoom(ID_TV_ZOOM_IN_VERT, true);
    EXPECT_EQ(same(cyPane), Heights());
    EXPECT_FALSE(ButtonEnabled(ID_TV_ZOOM_IN_VERT));
    EXPECT_TRUE(ButtonEnabled(ID_TV_ZOOM_OUT_VERT));
    m_pFrame->UndoZoomStep();
    EXPECT_EQ(same(cyPane - static_cast<int>(cyPane * 0.2)), Heights());

    Zoom(ID_TV_ZOOM_OUT_VERT, false);
    const int cyShrunk = cyPane - static_cast<int>(cyPane * 0.2);
    EXPECT_EQ(same(cyShrunk - static_cast<int>(cyShrunk * 0.2)), Heights());
    Zoom(ID_TV_ZOOM_OUT_VERT, true);
    EXPECT_EQ(same(18), Heights());
    EXPECT_FALSE(ButtonEnabled(ID_TV_ZOOM_OUT_VERT));
    EXPECT_EQ(2, m_pFrame->GetZoomHistoryCount());
    // I zooms in both ways: the strips by one step.
    QTest::keyClick(m_pPane->GetSafeWidget(), Qt::Key_I);
    PumpUiEvents();
    EXPECT_EQ(same(18 + 3), Heights());
    EXPECT_EQ(3, m_pFrame->GetZoomHistoryCount());
    // The bus buttons zoom the bus strips and leave no history.
    EXPECT_TRUE(ButtonEnabled(ID_TV_BUS_ZOOM_IN));
    Zoom(ID_TV_BUS_ZOOM_IN, false);
    EXPECT_EQ(3, m_pFrame->GetZoomHistoryCount());
}

// Moving the track fader up shrinks the strips by the step that spreads what the tallest strip
// can still lose over the travel left (at least 2 pixels), down grows them by what the shortest
// can gain; its ends minimise and maximise every strip. The fader's value is the saved zoom.
TEST_F(TrackViewStrips, TheTrackFaderZoomsTheStripsAndItsEndsMinimiseAndMaximise)
{
    CZoomFader& fader = m_pFrame->GetTrackFader();
    // What a fader sends its owner.
    const auto notify = [&](UINT nFader, WORD nCode) {
        CWnd& from = nFader == ID_TV_TRACK_FADER ? fader : m_pFrame->GetBusFader();
        m_pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(nFader, nCode), reinterpret_cast<LPARAM>(from.m_hWnd));
    };
    const auto move = [&](UINT nFader, float fValue) {
        fader.SetValue(fValue, FALSE);
        notify(nFader, kZoomNotifyValue);
    };
    const int cyPane = PaneHeight();
    fader.SetValue(17.0f, FALSE);
    notify(ID_TV_TRACK_FADER, kZoomNotifyStart);
    move(ID_TV_TRACK_FADER, 30.0f);
    EXPECT_EQ(std::vector<int>(kTracks, 38), Heights()) << "22 / 70 % of 40 is below 2 pixels";
    EXPECT_EQ(30, m_pFrame->MakeState().nVertZoom);
    move(ID_TV_TRACK_FADER, 10.0f);
    const int cyGrown = 38 + std::max(static_cast<int>(38 * (static_cast<double>(cyPane - 38) / 10 * 0.01)), 2);
    EXPECT_EQ(std::vector<int>(kTracks, cyGrown), Heights());
    move(ID_TV_TRACK_FADER, 96.0f);
    EXPECT_EQ(std::vector<int>(kTracks, 18), Heights());
    move(ID_TV_TRACK_FADER, 3.0f);
    EXPECT_EQ(std::vector<int>(kTracks, cyPane), Heights());
    EXPECT_EQ(0, m_pFrame->GetZoomHistoryCount()) << "the fader writes no history";
    // Without a bus strips pane the bus fader changes nothing.
    notify(ID_TV_BUS_FADER, kZoomNotifyStart);
    move(ID_TV_BUS_FADER, 50.0f);
    EXPECT_EQ(std::vector<int>(kTracks, cyPane), Heights());
}

// A lasso over rows 1 and 2 scales them to fill the pane, puts row 1 at the top and makes its
// track current with hint 21 carrying (first << 16) | old; one zoom step takes the heights back.
// Rows past the last strip have no height and change nothing.
TEST_F(TrackViewStrips, FittingRowsToThePaneScalesThemAndMakesTheFirstCurrent)
{
    m_pDoc->SetCurrentItem(4, FALSE);
    m_log.hints.clear();
    auto* pFrame = dynamic_cast<IClipsPaneFrame*>(m_pFrame->GetClipsView()->GetParentFrame());
    ASSERT_NE(nullptr, pFrame);
    const int cyPane = PaneHeight();
    pFrame->FitTracksToView(1, 2);
    const int cyFitted = static_cast<int>(40 * (static_cast<double>(cyPane) / 80) + 0.5);
    EXPECT_EQ((std::vector<int>{40, cyFitted, cyFitted, 40, 40, 40}), Heights());
    EXPECT_EQ(1, m_pPane->GetFirstShown());
    EXPECT_EQ(1, m_pDoc->GetCurrentItem());
    EXPECT_EQ(1 << 16 | 4, m_log.Object(EProjectHint::kHintCurrentTrack));
    EXPECT_TRUE(Strip(1)->IsCurrent());
    ASSERT_EQ(1, m_pFrame->GetZoomHistoryCount());
    m_pFrame->UndoZoomStep();
    EXPECT_NEAR(40, Heights()[1], 1);
    EXPECT_NEAR(40, Heights()[2], 1);

    m_log.hints.clear();
    pFrame->FitTracksToView(kTracks, kTracks + 3);
    EXPECT_FALSE(m_log.Saw(EProjectHint::kHintCurrentTrack));
    EXPECT_EQ(0, m_pFrame->GetZoomHistoryCount());
}

// A zoom lasso drawn over rows 1 and 2 of the clips pane fits those rows to the pane; with the
// lasso mode at time only the heights stay.
TEST_F(TrackViewStrips, AZoomLassoOverRowsFitsThemToThePane)
{
    CClipsView* pClips = m_pFrame->GetClipsView();
    QWidget* pWidget = pClips->GetSafeWidget();
    const int cyPane = PaneHeight();
    const auto lasso = [&](int nRightClicks) {
        pClips->SetZoomLasso(true);
        QTest::mousePress(pWidget, Qt::LeftButton, Qt::NoModifier, QPoint(50, 45));
        QTest::mouseMove(pWidget, QPoint(300, 85));
        for (int i = 0; i < nRightClicks; ++i)
            pClips->SendMessage(WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, MAKELPARAM(300, 85));
        QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, QPoint(300, 85));
        PumpUiEvents();
    };
    lasso(2);
    EXPECT_EQ(std::vector<int>(kTracks, 40), Heights()) << "time only";
    lasso(1);
    const int cyFitted = static_cast<int>(40 * (static_cast<double>(cyPane) / 80) + 0.5);
    EXPECT_EQ((std::vector<int>{40, cyFitted, cyFitted, 40, 40, 40}), Heights());
    EXPECT_EQ(1, m_pPane->GetFirstShown());
}

// The M key opens the track manager over every strip, the selected track's line selected; the
// lines unchecked there hide their strips and the clips pane's rows.
TEST_F(TrackViewStrips, TheMKeyOpensTheTrackManagerWhoseChecksShowAndHideStrips)
{
    Selection()->SelectTrack(2, TRUE);
    m_pDoc->NotifySelectionChanged();
    int nLines = 0;
    int nSelectedLine = -1;
    RunStepsInLoop({[&] {
        CWnd* pDlg = FindShownWindow("Менеджер трека");
        ASSERT_NE(nullptr, pDlg);
        nLines = static_cast<int>(pDlg->SendDlgItemMessage(IDC_SHOW_TRACKS_LIST, LB_GETCOUNT));
        for (int i = 0; i < nLines; ++i)
            if (pDlg->SendDlgItemMessage(IDC_SHOW_TRACKS_LIST, LB_GETSEL, i) > 0)
                nSelectedLine = i;
        pDlg->SendDlgItemMessage(IDC_SHOW_TRACKS_LIST, LB_SETSEL, FALSE, -1);
        for (int nLine : {1, 3})
            pDlg->SendDlgItemMessage(IDC_SHOW_TRACKS_LIST, LB_SETSEL, TRUE, nLine);
        QTest::keyClick(pDlg->GetDlgItem(IDC_SHOW_TRACKS_LIST)->GetSafeWidget(), Qt::Key_Space);
        Click(pDlg->GetDlgItem(IDOK));
    }});
    QTest::keyClick(m_pPane->GetSafeWidget(), Qt::Key_M);
    PumpUiEvents();
    // Every strip of both panes is listed, the tracks' first.
    EXPECT_EQ(kTracks + m_pFrame->GetBusStripsPane()->GetStripCount(true), nLines);
    EXPECT_EQ(2, nSelectedLine);
    for (int i = 0; i < kTracks; ++i)
        EXPECT_EQ(i != 1 && i != 3, Strip(i)->IsVisibleStrip() != FALSE) << i;
    auto* pClips = m_pFrame->GetClipsView();
    ASSERT_EQ(kTracks - 2, pClips->GetRowCount());
    EXPECT_EQ(2, pClips->RowToTrackNumber(1));

    // Cancel leaves the strips as they are.
    RunStepsInLoop({[&] { Click(FindShownWindow("Менеджер трека")->GetDlgItem(IDCANCEL)); }});
    m_pFrame->SendMessage(WM_COMMAND, ID_TV_TRACK_MANAGER, 0);
    EXPECT_EQ(kTracks - 2, pClips->GetRowCount());
}

// The layouts that kept a vertical zoom instead of strip records give every strip that many
// 32nds of the strips pane's height, the zoom taken within the faders' 3 to 96.
TEST_F(TrackViewStrips, OlderLayoutsVerticalZoomBecomesTheStripsHeight)
{
    const struct
    {
        GUID guid;
        size_t cb;
        int nZoom;
    } kCases[] = {{kTrackViewGuid60, 60, 8}, {kTrackViewGuid68, 68, 4}, {kTrackViewGuid60, 60, 2000000000}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.cb);
        const CTrackViewState state = m_pFrame->MakeState();
        std::vector<BYTE> record(c.cb, 0);
        std::copy(state.placement.begin(), state.placement.end(), record.begin());
        StoreLittleEndian(record.data() + 44, state.nColumnChars, 4);
        StoreLittleEndian(record.data() + 48, 10, 4);
        StoreLittleEndian(record.data() + 52, c.nZoom, 4);
        CMemFile file(record.data(), static_cast<UINT>(record.size()));
        ASSERT_TRUE(m_pFrame->LoadViewData(&file, c.guid, static_cast<DWORD>(record.size()), FALSE));
        PumpUiEvents();
        ASSERT_EQ(kTracks, m_pPane->GetStripCount(true));
        const int nScale = std::min(c.nZoom, 96);
        EXPECT_EQ(std::vector<int>(kTracks, static_cast<int>(PaneHeight() * 0.03125 * nScale + 0.5)), Heights());
    }
    // A record of the present layout: the strips take their saved heights.
    Strip(0)->SetSize(280, 33);
    CMemFile saved;
    m_pPane->SaveStripData(&saved);
    std::vector<BYTE> bytes = m_pFrame->MakeState().ToBytes();
    const size_t nFrame = bytes.size();
    bytes.resize(nFrame + static_cast<size_t>(saved.GetLength()));
    saved.SeekToBegin();
    saved.Read(bytes.data() + nFrame, static_cast<UINT>(saved.GetLength()));
    CMemFile current(bytes.data(), static_cast<UINT>(bytes.size()));
    ASSERT_TRUE(m_pFrame->LoadViewData(&current, kTrackViewGuid, static_cast<DWORD>(bytes.size()), FALSE));
    EXPECT_EQ(33, Heights()[0]);
}

// The snap button's right button opens the snap settings at its lower left corner.
TEST_F(TrackViewStrips, TheSnapButtonsRightButtonOpensTheSnapSettingsUnderIt)
{
    SetSnapDialogHook(&RecordSnapDialogPlace);
    CChkBit& snap = m_pFrame->GetButton(ID_TV_SNAP);
    QTest::mouseClick(snap.GetSafeWidget(), Qt::RightButton, Qt::NoModifier, QPoint(3, 3));
    PumpUiEvents();
    SetSnapDialogHook(nullptr);
    CRect rc;
    snap.GetWindowRect(&rc);
    EXPECT_EQ(rc.left, g_snapDialogAt.x);
    EXPECT_EQ(rc.bottom, g_snapDialogAt.y);
}

// The lasso button switches the clips pane's zoom lasso on and off.
TEST_F(TrackViewStrips, TheLassoCommandSwitchesTheClipsPanesZoomLasso)
{
    CClipsView* pClips = m_pFrame->GetClipsView();
    ASSERT_FALSE(pClips->IsZoomLasso());
    m_pFrame->SendMessage(WM_COMMAND, ID_TV_LASSO, 0);
    EXPECT_TRUE(pClips->IsZoomLasso());
    m_pFrame->SendMessage(WM_COMMAND, ID_TV_LASSO, 0);
    EXPECT_FALSE(pClips->IsZoomLasso());
}

// The frame's command switches the document's linear-envelope option and shows it checked; the
// strips' record keeps it, and loading the record gives it back to the document.
TEST_F(TrackViewStrips, TheLinearEnvelopeOptionTogglesAndTravelsWithTheStripsRecord)
{
    m_pDoc->SetLinearEnvelopes(1);
    m_pFrame->SendMessage(WM_COMMAND, ID_TV_LINEAR_ENVELOPES, 0);
    EXPECT_EQ(0, m_pDoc->GetLinearEnvelopes());
    CCheckProbe state;
    state.m_nID = ID_TV_LINEAR_ENVELOPES;
    ASSERT_TRUE(m_pFrame->OnCmdMsg(ID_TV_LINEAR_ENVELOPES, CN_UPDATE_COMMAND_UI, &state, nullptr));
    EXPECT_EQ(0, state.nCheck);
    CMemFile saved;
    m_pPane->SaveStripData(&saved);
    m_pFrame->SendMessage(WM_COMMAND, ID_TV_LINEAR_ENVELOPES, 0);
    EXPECT_EQ(1, m_pDoc->GetLinearEnvelopes());
    saved.SeekToBegin();
    ASSERT_TRUE(m_pPane->LoadStripData(&saved, 0));
    m_pPane->InitStrips();
    EXPECT_EQ(0, m_pDoc->GetLinearEnvelopes());
    // A version 2 record holds no option: the document keeps its own.
    m_pDoc->SetLinearEnvelopes(1);
    const std::vector<BYTE> older = MakeStripsRecord(2, kTracks);
    CMemFile file(const_cast<BYTE*>(older.data()), static_cast<UINT>(older.size()));
    ASSERT_TRUE(m_pPane->LoadStripData(&file, 0));
    m_pPane->InitStrips();
    EXPECT_EQ(1, m_pDoc->GetLinearEnvelopes());
}

// A frame whose loaded placement was maximised shows maximised when it first comes up.
TEST_F(TrackViewStrips, TheRestoreMaximisedFlagMaximisesTheFrameWhenItShows)
{
    CTrackViewState state = m_pFrame->MakeState();
    WINDOWPLACEMENT placement;
    placement.showCmd = SW_SHOWMAXIMIZED;
    placement.rcNormalPosition = CRect(10, 10, 500, 400);
    state.placement = WindowPlacementToBytes(placement);
    std::vector<BYTE> bytes = state.ToBytes();
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    ASSERT_TRUE(m_pFrame->LoadViewData(&file, kTrackViewGuid, static_cast<DWORD>(bytes.size()), FALSE));
    ASSERT_TRUE(m_pFrame->IsRestoreMaximized());
    m_pFrame->MDIRestore();
    m_pFrame->InitialUpdateFrame(m_pDoc, TRUE);
    PumpUiEvents();
    WINDOWPLACEMENT now;
    ASSERT_TRUE(m_pFrame->GetFramePlacement(&now));
    EXPECT_EQ(static_cast<UINT>(SW_SHOWMAXIMIZED), now.showCmd);
    m_pFrame->MDIRestore();
}
