// The main frame's tool bars: the table's order, titles and first visibility, the saved layout
// and the default one, the View menu's show and hide commands, the flat look, tool tips, and a
// button that moves the now time.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <QWidget>

#include <cstdint>
#include <set>
#include <string>

#include "foundation/RegKey.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/tests/MenuSteps.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/MainFrameBars.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/ZentrickDoc.h"
#include "shell/ui/resources.h"
#include "uikit/ui/FlatBar.h"
#include "uikit/ui/OurToolTipCtrl.h"
#include "ShellUiTestSupport.h"

namespace {

// Rows index both GetToolBarTable and GetToolBar, so these numbers must follow if the table's
// order changes.
constexpr int kStandardRow = 0;
constexpr int kTransportRow = 2;
constexpr int kMetronomeRow = 8;

// Keeps the check an update handler gave.
struct CCheckLog : CCmdUI
{
    explicit CCheckLog(UINT nID) { m_nID = nID; }
    // The parameter hides the field of the same name, hence the this->.
    void SetCheck(int nCheck) override { this->nCheck = nCheck; }
    // Stays -1 when no handler sets a check, which keeps "no answer" apart from 0, unchecked.
    int nCheck = -1;
};

// Runs the frame's own update handler for the command, the way a menu would, and returns the check
// it set.
int CheckOf(CMainFrame* pFrame, UINT nID)
{
    CCheckLog state(nID);
    state.DoUpdate(pFrame, FALSE);
    return state.nCheck;
}

// The program starts with no saved tool-bar layout and the flat look.
void ForgetToolBarState()
{
    // A count of zero bars stands for "nothing saved", so a start after this falls back to the
    // table's first layout.
    CRegKey((std::string(kToolBarStateName) + "-Summary").c_str(), TRUE, kHiveCurrentUser).SetInt("Bars", 0);
    CRegKey("", TRUE, kHiveCurrentUser).SetInt(kFlatToolBarsValue, 1);
}

class MainFrameBars : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitShellUiForTesting();
        // The registry outlives each test, and several tests here leave bars hidden or the flat
        // look off; without this a test's result would depend on which ran before it.
        ForgetToolBarState();
    }
    CMessageBoxScript m_boxes;
};

} // namespace

TEST_F(MainFrameBars, TheBarsComeInTableOrderWithTheirTitlesAndFirstVisibility)
{
    CStartedApp started({});
    ASSERT_TRUE(started.bStarted);
    CMainFrame* pFrame = started.app.GetMainFrame();
    // Sized by kToolBarCount: a row added to the table without a title here leaves a null entry,
    // and its comparison fails.
    const char* const kTitles[kToolBarCount] = {
        "Стандарт", "Позиция", "Транспорт", "Маркеры", "Выбор", "Цикл / Автоперемещение",
        "Вид", "Темп", "Метроном", "Запись", "Состояние воспроизведения"};
    for (int nRow = 0; nRow < kToolBarCount; ++nRow) {
        SCOPED_TRACE(testing::Message() << "row " << nRow);
        CFlatBar* pBar = pFrame->GetToolBar(nRow);
        ASSERT_NE(nullptr, pBar);
        // Control IDs run on from kFirstToolBarId in row order, so row 8 has kFirstToolBarId + 8.
        EXPECT_EQ(static_cast<int>(kFirstToolBarId) + nRow, pBar->GetDlgCtrlID());
        CString strTitle;
        pBar->GetWindowText(strTitle);
        EXPECT_STREQ(kTitles[nRow], strTitle.c_str());
        // The metronome, recording and playback state bars start hidden. The checks below still
        // expect them docked at the top like the others.
        const bool bHiddenAtFirst = nRow == 8 || nRow == 9 || nRow == 10;
        // Comparing with FALSE first turns the result into a bool, so any nonzero value counts as
        // visible.
        EXPECT_EQ(!bHiddenAtFirst, pBar->IsVisible() != FALSE);
        EXPECT_EQ(bHiddenAtFirst ? 0 : 1, CheckOf(pFrame, GetToolBarTable()[static_cast<size_t>(nRow)].nShowCommand));
        EXPECT_EQ(AFX_IDW_DOCKBAR_TOP, pBar->GetDockBarID());
        EXPECT_TRUE(pBar->IsFlat());
    }
    // The bars that dock anywhere size themselves when floating; the others keep to top and bottom.
    EXPECT_TRUE(pFrame->GetToolBar(kStandardRow)->GetBarStyle() & CBRS_SIZE_DYNAMIC);
    EXPECT_EQ(CBRS_ALIGN_ANY, pFrame->GetToolBar(kStandardRow)->GetDockStyle());
    EXPECT_EQ(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM, pFrame->GetToolBar(kMetronomeRow)->GetDockStyle());
    EXPECT_EQ(10, pFrame->GetToolBar(kStandardRow)->GetCount());
    EXPECT_EQ(0, started.Close());
}

TEST_F(MainFrameBars, AHiddenBarStaysHiddenAndTheDefaultLayoutNeitherReadsNorWritesTheSavedOne)
{
    {
        // The inner scope ends this run before the next start, so the later runs can learn of the
        // changes only from the saved layout.
        CStartedApp started({});
        ASSERT_TRUE(started.bStarted);
        CMainFrame* pFrame = started.app.GetMainFrame();
        // The command toggles. Hiding a bar that starts visible and showing one that starts hidden
        // makes the saved layout differ from the default in both directions.
        pFrame->SendMessage(WM_COMMAND, ID_VIEW_TOOLBAR_STANDARD, 0);
        EXPECT_FALSE(pFrame->GetToolBar(kStandardRow)->IsVisible());
        EXPECT_EQ(0, CheckOf(pFrame, ID_VIEW_TOOLBAR_STANDARD));
        pFrame->SendMessage(WM_COMMAND, ID_VIEW_TOOLBAR_METRONOME, 0);
        EXPECT_TRUE(pFrame->GetToolBar(kMetronomeRow)->IsVisible());
        EXPECT_EQ(1, CheckOf(pFrame, ID_VIEW_TOOLBAR_METRONOME));
        EXPECT_EQ(0, started.Close());
    }
    // The first start must bring back the saved layout, the second must ignore it, and the third
    // must find it again, which proves that the default run did not write over it.
    for (const char* pszStart : {"again", "default", "after the default"}) {
        SCOPED_TRACE(pszStart);
        const bool bDefault = std::string(pszStart) == "default";
        CStartedApp started(bDefault ? std::vector<std::string>{"/DefaultToolBars"} : std::vector<std::string>{});
        ASSERT_TRUE(started.bStarted);
        CMainFrame* pFrame = started.app.GetMainFrame();
        // In the default run the standard bar shows and the metronome is hidden; in the other two
        // it is the other way round.
        EXPECT_EQ(bDefault, pFrame->GetToolBar(kStandardRow)->IsVisible() != FALSE);
        EXPECT_EQ(!bDefault, pFrame->GetToolBar(kMetronomeRow)->IsVisible() != FALSE);
        EXPECT_EQ(0, started.Close());
    }
}

TEST_F(MainFrameBars, ABarShownOutsideTheFrameFloatsAtItsCentre)
{
    CStartedApp started({});
    ASSERT_TRUE(started.bStarted);
    CMainFrame* pFrame = started.app.GetMainFrame();
    pFrame->MoveWindow(0, 0, 800, 600);
    CFlatBar* pBar = pFrame->GetToolBar(kTransportRow);
    // With the frame at the origin and 800 by 600 in size, this point lies well outside it.
    pFrame->FloatControlBar(pBar, CPoint(3000, 3000));
    // The first command only hides the bar. It is the second one, showing it again, that has to
    // bring it to the frame.
    pFrame->SendMessage(WM_COMMAND, ID_VIEW_TOOLBAR_TRANSPORT, 0);
    ASSERT_FALSE(pBar->IsVisible());
    pFrame->SendMessage(WM_COMMAND, ID_VIEW_TOOLBAR_TRANSPORT, 0);
    ASSERT_TRUE(pBar->IsVisible());
    EXPECT_TRUE(pBar->IsFloating());
    CRect rcFrame;
    pFrame->GetWindowRect(&rcFrame);
    CRect rcBar;
    pBar->GetWindowRect(&rcBar);
    // Two pixels of slack cover the rounding when odd widths and heights are halved.
    EXPECT_NEAR(rcFrame.CenterPoint().x, rcBar.CenterPoint().x, 2);
    EXPECT_NEAR(rcFrame.CenterPoint().y, rcBar.CenterPoint().y, 2);
    EXPECT_EQ(0, started.Close());
}

TEST_F(MainFrameBars, TheFlatLookSwitchesEveryBarAndIsKept)
{
    {
        CStartedApp started({});
        ASSERT_TRUE(started.bStarted);
        CMainFrame* pFrame = started.app.GetMainFrame();
        // SetUp stored the flat look as on, so one toggle turns it off.
        pFrame->ToggleFlatToolBars();
        for (int nRow = 0; nRow < kToolBarCount; ++nRow)
            EXPECT_FALSE(pFrame->GetToolBar(nRow)->IsFlat()) << nRow;
        EXPECT_EQ(0, started.Close());
    }
    // The fallback is 1, so a value that was never written fails the check as surely as a wrong
    // one.
    EXPECT_EQ(0, CRegKey("", FALSE, kHiveCurrentUser).GetInt(kFlatToolBarsValue, 1));
    CStartedApp started({});
    ASSERT_TRUE(started.bStarted);
    EXPECT_FALSE(started.app.GetMainFrame()->GetToolBar(kStandardRow)->IsFlat());
    EXPECT_EQ(0, started.Close());
}

TEST_F(MainFrameBars, ToolTipsFollowTheProgramsSwitch)
{
    CStartedApp started({});
    ASSERT_TRUE(started.bStarted);
    CMainFrame* pFrame = started.app.GetMainFrame();
    EXPECT_TRUE(pFrame->GetToolBar(kStandardRow)->GetBarStyle() & CBRS_TOOLTIPS);
    // One bar is floated so that the switch is also tested on a bar that has left the frame's
    // docking area.
    pFrame->FloatControlBar(pFrame->GetToolBar(kTransportRow), CPoint(100, 100));
    SetToolTipsActive(FALSE);
    // Setting the switch is a step of its own; this call carries it over to the styles of the
    // bars.
    pFrame->SetToolTips();
    for (int nRow = 0; nRow < kToolBarCount; ++nRow)
        EXPECT_FALSE(pFrame->GetToolBar(nRow)->GetBarStyle() & CBRS_TOOLTIPS) << nRow;
    // Turning the switch back on also keeps it from staying off for later tests in the same
    // process.
    SetToolTipsActive(TRUE);
    pFrame->SetToolTips();
    EXPECT_TRUE(pFrame->GetToolBar(kTransportRow)->GetBarStyle() & CBRS_TOOLTIPS);
    EXPECT_EQ(0, started.Close());
}

TEST_F(MainFrameBars, TheTransportBarsNextMeasureButtonMovesTheNowTime)
{
    CStartedApp started({});
    const auto [pFrame, pDoc, pSeq] = started.Project();
    ASSERT_NE(nullptr, pDoc);
    pDoc->GetSeq()->SetNowTicks(0);
    CFlatBar* pBar = pFrame->GetToolBar(kTransportRow);
    // Brings the buttons' enabled state up to date before the click, since a disabled button would
    // ignore it.
    pBar->OnUpdateCmdUI(pFrame, TRUE);
    CRect rc;
    pBar->GetItemRect(pBar->CommandToIndex(ID_GOTO_NEXT_MEASURE), &rc);
    // An empty rectangle would give the click no button to hit, so the test stops here.
    ASSERT_FALSE(rc.IsRectEmpty());
    QTest::mouseClick(pBar->GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(rc.CenterPoint().x, rc.CenterPoint().y));
    PumpUiEvents();
    // Starting from tick 0, the next measure begins at 3840, so the first measure of this project
    // is 3840 ticks long.
    EXPECT_EQ(3840, pDoc->GetSeq()->GetNowTicks());
    EXPECT_EQ(0, started.Close());
}

TEST_F(MainFrameBars, AFloatingBarResizedByItsEdgeReflowsItsButtonsIntoRows)
{
    CStartedApp started({});
    ASSERT_TRUE(started.bStarted);
    CMainFrame* pFrame = started.app.GetMainFrame();
    CFlatBar* pBar = pFrame->GetToolBar(kStandardRow);
    pFrame->FloatControlBar(pBar, CPoint(200, 200));
    PumpUiEvents();
    ASSERT_TRUE(pBar->IsFloating());
    // A floating bar sits in a small frame of its own, so its parent is no longer the main frame.
    CFrameWnd* pMiniFrame = pBar->GetParentFrame();
    ASSERT_NE(pFrame, pMiniFrame);
    // Counts rows as the number of different top edges among the buttons; buttons side by side
    // share one top and add a single entry to the set.
    auto rowsOf = [pBar] {
        std::set<int> tops;
        for (int i = 0; i < pBar->GetCount(); ++i) {
            CRect rc;
            pBar->GetItemRect(i, &rc);
            tops.insert(rc.top);
        }
        return tops.size();
    };
    EXPECT_EQ(1u, rowsOf());
    CRect rcOneRow;
    pBar->GetWindowRect(&rcOneRow);
    // The window system resizes the frame as the user drags its edge.
    pMiniFrame->GetSafeWidget()->resize(rcOneRow.Width() / 3, rcOneRow.Height());
    PumpUiEvents();
    // At a third of the width the same buttons need at least three rows, and more where a row
    // cannot be filled to its end.
    EXPECT_GE(rowsOf(), 3u);
    CRect rcWrapped;
    pBar->GetWindowRect(&rcWrapped);
    EXPECT_LE(rcWrapped.Width(), rcOneRow.Width() / 3);
    // Each row may fall up to 8 pixels short of the one-row bar's height: a bar 30 high must grow
    // to at least 3 * (30 - 8) = 66.
    EXPECT_GE(rcWrapped.Height(), 3 * (rcOneRow.Height() - 8));
    CRect rcClient;
    pMiniFrame->GetClientRect(&rcClient);
    // The small frame must fit itself to the reflowed bar, with no gap and nothing cut off.
    EXPECT_EQ(rcWrapped.Size(), rcClient.Size());
    // Docked again it lies in one row.
    pFrame->DockControlBar(pBar, AFX_IDW_DOCKBAR_TOP);
    EXPECT_EQ(1u, rowsOf());
    EXPECT_EQ(0, started.Close());
}

// The Playback State bar's commands: each sets its state on every track when none has it,
// else clears it everywhere, and tells the views once per change with hint 6 for all tracks.
TEST_F(MainFrameBars, MuteSoloAndArmAllToggleEveryTrack)
{
    CStartedApp started({});
    const auto [pFrame, pDoc, pSeq] = started.Project();
    ASSERT_NE(nullptr, pDoc);
    for (int nTrack : {0, 1, 2})
        ASSERT_NE(nullptr, CTrack::Create(pSeq, nTrack));
    // The tracks were created directly on the sequence, so the document's track dictionary is
    // rebuilt before any command runs.
    pDoc->RebuildTrackDict();
    struct CHintLog : CView
    {
        void OnDraw(CDC*) override {}
        void OnUpdate(CView*, LPARAM lHint, CObject* pHint) override
        {
            // The hint pointer carries a number here, -1 for all tracks, so it is compared as an
            // integer and must not be dereferenced.
            if (lHint == kHintTrackProps && reinterpret_cast<intptr_t>(pHint) == -1)
                ++nAllTracks;
        }
        int nAllTracks = 0;
    } log;
    pDoc->AddView(&log);
    struct CCase
    {
        UINT nID;
        // A pointer to the counting method lets one loop body check muting, soloing and arming
        // alike.
        int (CSeq::*pfnCount)() const;
        int nHintsPerToggle;
    };
    const CCase kCases[] = {{ID_MUTE_ALL, &CSeq::GetMutedCount, 1},
                            {ID_SOLO_ALL, &CSeq::GetSoloCount, 3},
                            {ID_ARM_ALL, &CSeq::GetArmedCount, 1}};
    for (const CCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << "command " << c.nID);
        EXPECT_EQ(0, CheckOf(pFrame, c.nID));
        // Cleared for each case, or the hints of the previous command would be counted again.
        log.nAllTracks = 0;
        pFrame->SendMessage(WM_COMMAND, c.nID, 0);
        // Three is the number of tracks created above, so the command must have reached every one
        // of them.
        EXPECT_EQ(3, (pSeq->*c.pfnCount)());
        EXPECT_EQ(1, CheckOf(pFrame, c.nID));
        EXPECT_EQ(c.nHintsPerToggle, log.nAllTracks);
        pFrame->SendMessage(WM_COMMAND, c.nID, 0);
        EXPECT_EQ(0, (pSeq->*c.pfnCount)());
        EXPECT_EQ(0, CheckOf(pFrame, c.nID));
    }
    // The log is a local object that the document points to, so it is taken out before the project
    // closes.
    pDoc->RemoveView(&log);
    // The commands changed the project; with the flag cleared, closing does not ask to save it.
    pDoc->SetModifiedFlag(FALSE);
    EXPECT_EQ(0, started.Close());
}

// A right click on a tool bar offers the tool-bar list; one in the projects' area does not.
TEST_F(MainFrameBars, ARightClickOnABarOffersTheToolBarList)
{
    CStartedApp started({});
    ASSERT_TRUE(started.bStarted);
    CMainFrame* pFrame = started.app.GetMainFrame();
    // The test expects this state to flip, so it does not rely on the bar being hidden at the
    // start.
    const bool bShown = pFrame->GetToolBar(kMetronomeRow)->IsVisible() != FALSE;
    // Set up before the click, because the item is picked while the menu is open.
    ChooseWhenShown(ID_VIEW_TOOLBAR_METRONOME);
    QTest::mouseClick(pFrame->GetToolBar(kStandardRow)->GetSafeWidget(), Qt::RightButton, Qt::NoModifier, QPoint(2, 2));
    PumpUiEvents();
    EXPECT_EQ(!bShown, pFrame->GetToolBar(kMetronomeRow)->IsVisible() != FALSE);

    CMDIChildWnd* pChild = pFrame->MDIGetActive();
    ASSERT_NE(nullptr, pChild);
    bool bMenuShown = false;
    // The timer fires in whichever event loop runs next. If a menu did open, it is noted and
    // closed there, so that the test fails below and does not wait on the menu.
    QTimer::singleShot(0, [&] {
        if (QWidget* pPopup = QApplication::activePopupWidget()) {
            bMenuShown = true;
            pPopup->close();
        }
    });
    QTest::mouseClick(pChild->GetActiveView()->GetSafeWidget(), Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    PumpUiEvents();
    EXPECT_FALSE(bMenuShown);
    EXPECT_EQ(0, started.Close());
}
