// The main frame's display tool bars through the real main window: clicking their displays,
// typing into the pop-up editors, their enable states, texts and colours, the record mode,
// the position slider, the tempo preview, the count-in and the marker lists.
#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editing/UndoList.h"
#include "model/MarkerList.h"
#include "model/MeterMap.h"
#include "model/Seq.h"
#include "model/SeqRecords.h"
#include "model/TempoMap.h"
#include "platform/base/Clock.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/WinDefs.h"
#include "platform/ui/tests/DialogSteps.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/MainFrameBars.h"
#include "shell/ui/NowToolBars.h"
#include "shell/ui/TimeToolBars.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/ZentrickDoc.h"
#include "shell/ui/resources.h"
#include "uikit/DisplayModes.h"
#include "uikit/PropNumeric.h"
#include "uikit/PropTime.h"
#include "ShellUiTestSupport.h"

namespace {

constexpr int kNowRow = 1;
constexpr int kMarkersRow = 3;
constexpr int kSelectRow = 4;
constexpr int kLoopRow = 5;
constexpr int kTempoRow = 7;
constexpr int kMetronomeRow = 8;
constexpr int kRecordRow = 9;
constexpr int kTicksPerMeasure = 3840;

// Keeps the hint codes and objects a project's views were sent.
struct CBarHintLog : CView
{
    void OnDraw(CDC*) override {}
    void OnUpdate(CView*, LPARAM lHint, CObject* pHint) override
    {
        hints.push_back({static_cast<int>(lHint), reinterpret_cast<intptr_t>(pHint)});
    }
    std::vector<std::pair<int, intptr_t>> hints;
};

using CEditorAction = std::function<void(CWnd* pEditor)>;

// Text typed over the editor's own, then a key.
CEditorAction Type(const char* pszText, Qt::Key key)
{
    return [pszText, key](CWnd* pEditor) {
        ASSERT_NE(nullptr, pEditor);
        pEditor->SetWindowText(pszText);
        QTest::keyClick(pEditor->GetSafeWidget(), key);
    };
}

CEditorAction Press(Qt::Key key)
{
    return [key](CWnd* pEditor) {
        ASSERT_NE(nullptr, pEditor);
        QTest::keyClick(pEditor->GetSafeWidget(), key);
    };
}

struct CBarsProject : CStartedProjectWindow
{
    CBarsProject()
    {
        g_bDisplayTimeSmpte = FALSE;
        Idle();
    }
    ~CBarsProject() { g_bDisplayTimeSmpte = FALSE; }
    template <class TBar>
    TBar* Bar(int nRow)
    {
        auto* pBar = dynamic_cast<TBar*>(pFrame->GetToolBar(nRow));
        if (pBar && !pBar->IsVisible())
            pFrame->ShowControlBar(pBar, TRUE, FALSE);
        return pBar;
    }
    // Clicks the display, then acts in the editor that opens over it, one action per step.
    void Edit(CWnd* pDisplay, std::vector<CEditorAction> actions)
    {
        CLoopSteps steps = {[pDisplay] { Click(pDisplay); }};
        for (CEditorAction& action : actions)
            steps.push_back([action] { action(CWnd::GetFocus()); });
        RunStepsInLoop(steps);
        PumpUiEvents();
        Idle();
    }
};

CString TextOf(CWnd* pWnd)
{
    CString text;
    pWnd->GetWindowText(text);
    return text;
}

CString TimeText(CSeq* pSeq, int nTicks)
{
    CString text;
    CPropTime(nTicks, 0, INT_MAX).Format(text, pSeq);
    return text;
}

void SetLoop(CSeq* pSeq, int nStart, int nEnd)
{
    LoopInfo loop = *pSeq->GetLoopRecord();
    loop.nStart = CXTime::TicksToUTicks(nStart);
    loop.nEnd = CXTime::TicksToUTicks(nEnd);
    pSeq->SetLoopInfo(loop);
}

} // namespace

// A start typed after the end takes the end along; an end typed before the start takes the
// start; Escape changes nothing.
TEST(DisplayToolBars, TheLoopBarKeepsItsPairInOrder)
{
    struct CCase
    {
        const char* pszName;
        UINT nDisplay;
        CEditorAction action;
        int nStart;
        int nEnd;
    };
    const CCase kCases[] = {
        {"start after the end", IDC_TOOLBAR_START_TIME, Type("5:1:000", Qt::Key_Return), 4 * kTicksPerMeasure,
         4 * kTicksPerMeasure},
        {"start before the end", IDC_TOOLBAR_START_TIME, Type("2:1:000", Qt::Key_Return), kTicksPerMeasure,
         3 * kTicksPerMeasure},
        {"end before the start", IDC_TOOLBAR_END_TIME, Type("1:3:000", Qt::Key_Return), 1920, 1920},
        {"escape", IDC_TOOLBAR_END_TIME, Type("9:1:000", Qt::Key_Escape), 2 * kTicksPerMeasure,
         3 * kTicksPerMeasure},
    };
    CBarsProject project;
    ASSERT_NE(nullptr, project.pSeq);
    auto* pBar = project.Bar<CToolBarLoop>(kLoopRow);
    ASSERT_NE(nullptr, pBar);
    CBarHintLog log;
    project.pDoc->AddView(&log);
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.pszName);
        SetLoop(project.pSeq, 2 * kTicksPerMeasure, 3 * kTicksPerMeasure);
        log.hints.clear();
        project.Edit(pBar->GetDisplay(c.nDisplay), {c.action});
        EXPECT_EQ(CXTime::TicksToUTicks(c.nStart), project.pSeq->GetLoopRecord()->nStart);
        EXPECT_EQ(CXTime::TicksToUTicks(c.nEnd), project.pSeq->GetLoopRecord()->nEnd);
        const bool bChanged = std::string(c.pszName) != "escape";
        const std::pair<int, intptr_t> loopHint{kHintMarkers, -1};
        EXPECT_EQ(bChanged, std::find(log.hints.begin(), log.hints.end(), loopHint) != log.hints.end());
        // The displays show the pair after the next update; the editor gave the focus back.
        EXPECT_EQ(TimeText(project.pSeq, c.nStart), TextOf(pBar->GetDisplay(IDC_TOOLBAR_START_TIME)));
        EXPECT_EQ(TimeText(project.pSeq, c.nEnd), TextOf(pBar->GetDisplay(IDC_TOOLBAR_END_TIME)));
        EXPECT_TRUE(pBar->GetDisplay(c.nDisplay)->IsWindowVisible());
    }
    project.pDoc->RemoveView(&log);
}

// Tab in the start's editor applies the start and opens the end's editor.
TEST(DisplayToolBars, TabInTheLoopStartGoesOnToTheLoopEnd)
{
    CBarsProject project;
    ASSERT_NE(nullptr, project.pSeq);
    auto* pBar = project.Bar<CToolBarLoop>(kLoopRow);
    SetLoop(project.pSeq, 0, kTicksPerMeasure);
    CString strEndEditor;
    project.Edit(pBar->GetDisplay(IDC_TOOLBAR_START_TIME),
                 {Type("3:1:000", Qt::Key_Tab),
                  [&](CWnd* pEditor) {
                      // The end's editor opens on the end the start took along.
                      ASSERT_NE(nullptr, pEditor);
                      strEndEditor = TextOf(pEditor);
                      EXPECT_FALSE(pBar->GetDisplay(IDC_TOOLBAR_END_TIME)->IsWindowVisible());
                  },
                  Type("4:1:000", Qt::Key_Return)});
    EXPECT_EQ(TimeText(project.pSeq, 2 * kTicksPerMeasure), strEndEditor);
    EXPECT_EQ(CXTime::TicksToUTicks(2 * kTicksPerMeasure), project.pSeq->GetLoopRecord()->nStart);
    EXPECT_EQ(CXTime::TicksToUTicks(3 * kTicksPerMeasure), project.pSeq->GetLoopRecord()->nEnd);
}

// While recording the loop and punch displays are disabled and a click edits nothing; the
// select displays stay enabled.
TEST(DisplayToolBars, RecordingDisablesTheLoopAndPunchDisplaysButNotTheSelection)
{
    CBarsProject project;
    ASSERT_NE(nullptr, project.pSeq);
    CTimePairBar* bars[] = {project.Bar<CToolBarLoop>(kLoopRow), project.Bar<CToolBarRecord>(kRecordRow),
                            project.Bar<CToolBarSelect>(kSelectRow)};
    for (bool bRecording : {false, true}) {
        SCOPED_TRACE(bRecording ? "recording" : "stopped");
        project.started->app.m_bRecording = bRecording;
        project.Idle();
        for (CTimePairBar* pBar : bars) {
            const bool bSelect = dynamic_cast<CToolBarSelect*>(pBar) != nullptr;
            for (UINT nID : {IDC_TOOLBAR_START_TIME, IDC_TOOLBAR_END_TIME})
                EXPECT_EQ(bSelect || !bRecording, pBar->GetDisplay(nID)->IsWindowEnabled() != FALSE);
        }
    }
    // No editor opens: the step finds the main window's focus, and the loop stays.
    SetLoop(project.pSeq, 0, kTicksPerMeasure);
    project.pSeq->SetPunchInTime(0);
    CWnd* pFocusInStep = nullptr;
    for (CTimePairBar* pBar : {bars[0], bars[1]}) {
        pBar->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TOOLBAR_START_TIME, 0),
                          reinterpret_cast<LPARAM>(pBar->GetDisplay(IDC_TOOLBAR_START_TIME)->m_hWnd));
        pFocusInStep = CWnd::GetFocus();
        EXPECT_EQ(nullptr, dynamic_cast<CCellPropEditCtrl*>(pFocusInStep));
    }
    EXPECT_EQ(0, project.pSeq->GetLoopRecord()->nStart);
}

// A time with bit 15 of its fraction set shows the next tick; switching the time format redraws
// every display though no time changed.
TEST(DisplayToolBars, DisplaysRoundHalfTicksUpAndFollowTheTimeFormat)
{
    CBarsProject project;
    ASSERT_NE(nullptr, project.pSeq);
    auto* pLoop = project.Bar<CToolBarLoop>(kLoopRow);
    auto* pRecord = project.Bar<CToolBarRecord>(kRecordRow);
    LoopInfo loop = *project.pSeq->GetLoopRecord();
    loop.nStart = CXTime::TicksToUTicks(960) | 0x8000;
    loop.nEnd = CXTime::TicksToUTicks(960) | 0x7FFF;
    project.pSeq->SetLoopInfo(loop);
    project.pSeq->SetPunchInTime(CXTime::TicksToUTicks(1920));
    project.pSeq->SetPunchOutTime(CXTime::TicksToUTicks(3840));
    for (BOOL bSmpte : {FALSE, TRUE}) {
        SCOPED_TRACE(bSmpte ? "SMPTE" : "M:B:T");
        g_bDisplayTimeSmpte = bSmpte;
        project.Idle();
        EXPECT_EQ(TimeText(project.pSeq, 961), TextOf(pLoop->GetDisplay(IDC_TOOLBAR_START_TIME)));
        EXPECT_EQ(TimeText(project.pSeq, 960), TextOf(pLoop->GetDisplay(IDC_TOOLBAR_END_TIME)));
        EXPECT_EQ(TimeText(project.pSeq, 1920), TextOf(pRecord->GetDisplay(IDC_TOOLBAR_START_TIME)));
        EXPECT_EQ(TimeText(project.pSeq, 3840), TextOf(pRecord->GetDisplay(IDC_TOOLBAR_END_TIME)));
    }
    EXPECT_NE(TimeText(project.pSeq, 961), CString("1:1:000"));
}

// A time of bar 250 shows whole in every time display, in the display's own font.
TEST(DisplayToolBars, TimeDisplaysFitBarsOfThreeAndFourDigits)
{
    CBarsProject project;
    ASSERT_NE(nullptr, project.pSeq);
    const struct { const char* szName; CWnd* pDisplay; } kCases[] = {
        {"selection from", project.Bar<CToolBarSelect>(kSelectRow)->GetDisplay(IDC_TOOLBAR_START_TIME)},
        {"selection thru", project.Bar<CToolBarSelect>(kSelectRow)->GetDisplay(IDC_TOOLBAR_END_TIME)},
        {"loop start", project.Bar<CToolBarLoop>(kLoopRow)->GetDisplay(IDC_TOOLBAR_START_TIME)},
        {"punch out", project.Bar<CToolBarRecord>(kRecordRow)->GetDisplay(IDC_TOOLBAR_END_TIME)},
        {"now", project.Bar<CToolBarNow>(kNowRow)->GetDisplay(IDC_TOOLBAR_NOW_MBT)},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.szName);
        ASSERT_NE(nullptr, c.pDisplay);
        for (const char* pszTime : {"250:04:108", "1250:04:108"}) {
            CClientDC dc(c.pDisplay);
            CFont* pOld = dc.SelectObject(c.pDisplay->GetFont());
            const int cxText = dc.GetTextExtent(pszTime).cx;
            dc.SelectObject(pOld);
            CRect rcClient;
            c.pDisplay->GetClientRect(&rcClient);
            EXPECT_LT(cxText, rcClient.Width()) << pszTime;
        }
    }
}

// Green on black for the loop display, light red on black for the punch; the record mode's
// list keeps the standard colours.
TEST(DisplayToolBars, DisplaysPaintInTheirBarsColourOnBlack)
{
    CBarsProject project;
    auto* pLoop = project.Bar<CToolBarLoop>(kLoopRow);
    auto* pRecord = project.Bar<CToolBarRecord>(kRecordRow);
    const struct
    {
        CDisplayToolBar* pBar;
        CWnd* pControl;
        COLORREF crText;
        bool bOwn;
    } kCases[] = {
        {pLoop, pLoop->GetDisplay(IDC_TOOLBAR_START_TIME), RGB(0, 255, 0), true},
        {pRecord, pRecord->GetDisplay(IDC_TOOLBAR_END_TIME), RGB(255, 128, 128), true},
        {pRecord, &pRecord->GetModeCombo(), RGB(255, 128, 128), false},
    };
    for (const auto& c : kCases) {
        CClientDC dc(c.pControl);
        dc.SetTextColor(RGB(1, 2, 3));
        const LRESULT hBrush = c.pBar->SendMessage(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc.GetSafeHdc()),
                                                    reinterpret_cast<LPARAM>(c.pControl->m_hWnd));
        EXPECT_EQ(c.bOwn, c.crText == dc.GetTextColor());
        EXPECT_EQ(c.bOwn, hBrush == reinterpret_cast<LRESULT>(GetStockObject(BLACK_BRUSH)));
    }
}

// Auto punch switches auto punch on and sets overwrite, and every project hears hint 1;
// sound on sound switches it off again. Without a project nothing is shown.
TEST(DisplayToolBars, TheRecordModeComboSetsTheModeAndShowsNothingWithoutAProject)
{
    CBarsProject project;
    ASSERT_NE(nullptr, project.pSeq);
    auto* pBar = project.Bar<CToolBarRecord>(kRecordRow);
    CComboBox& combo = pBar->GetModeCombo();
    EXPECT_EQ(3, combo.GetCount());
    CBarHintLog log;
    project.pDoc->AddView(&log);
    const auto choose = [&](int nMode) {
        combo.SetCurSel(nMode);
        pBar->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TOOLBAR_RECORD_MODE, CBN_SELCHANGE),
                          reinterpret_cast<LPARAM>(combo.m_hWnd));
        project.Idle();
    };
    choose(2);
    EXPECT_TRUE(project.pSeq->GetAutoPunch());
    EXPECT_EQ(1, project.pSeq->GetRecordMode());
    EXPECT_TRUE(project.pDoc->IsModified());
    EXPECT_EQ((std::vector<std::pair<int, intptr_t>>{{kHintMarkers, -1}}), log.hints);
    EXPECT_EQ(2, combo.GetCurSel());
    log.hints.clear();
    choose(0);
    EXPECT_FALSE(project.pSeq->GetAutoPunch());
    EXPECT_EQ(0, project.pSeq->GetRecordMode());
    EXPECT_EQ(1u, log.hints.size());
    log.hints.clear();
    choose(1);
    EXPECT_EQ(1, project.pSeq->GetRecordMode());
    EXPECT_TRUE(log.hints.empty());
    project.pDoc->RemoveView(&log);

    project.pDoc->SetModifiedFlag(FALSE);
    project.pFrame->SendMessage(WM_COMMAND, ID_FILE_CLOSE, 0);
    PumpUiEvents();
    ASSERT_EQ(nullptr, GetActiveProjectDoc());
    project.Idle();
    EXPECT_EQ(-1, combo.GetCurSel());
    EXPECT_FALSE(combo.IsWindowEnabled());
    for (CTimePairBar* pTimes : {static_cast<CTimePairBar*>(pBar), static_cast<CTimePairBar*>(project.Bar<CToolBarLoop>(kLoopRow)),
                                  static_cast<CTimePairBar*>(project.Bar<CToolBarSelect>(kSelectRow))})
        for (UINT nID : {IDC_TOOLBAR_START_TIME, IDC_TOOLBAR_END_TIME})
            EXPECT_FALSE(pTimes->GetDisplay(nID)->IsWindowEnabled());
}

// The select bar's from edit sets the selection's range and announces it.
TEST(DisplayToolBars, TheSelectBarSetsTheSelection)
{
    CBarsProject project;
    ASSERT_NE(nullptr, project.pSeq);
    auto* pBar = project.Bar<CToolBarSelect>(kSelectRow);
    CBarHintLog log;
    project.pDoc->AddView(&log);
    project.Edit(pBar->GetDisplay(IDC_TOOLBAR_END_TIME), {Type("3:1:000", Qt::Key_Return)});
    CXTime from;
    CXTime thru;
    project.pDoc->GetCommandSelection()->GetFrom(from);
    project.pDoc->GetCommandSelection()->GetThru(thru);
    EXPECT_EQ(0, from.GetTicks());
    EXPECT_EQ(CXTime::TicksToUTicks(2 * kTicksPerMeasure), thru.GetTicks());
    EXPECT_EQ(TimeText(project.pSeq, 2 * kTicksPerMeasure), TextOf(pBar->GetDisplay(IDC_TOOLBAR_END_TIME)));
    bool bAnnounced = false;
    for (const auto& [nHint, nObject] : log.hints)
        bAnnounced |= nHint == kHintSelection;
    EXPECT_TRUE(bAnnounced);
    project.pDoc->RemoveView(&log);
}

// A song whose last event lies in measure 1 gets the range 1 to 3; the thumb moves the now
// time to its measure's start at once; playing disables the slider and the displays follow
// the playing song through the frame.
TEST(DisplayToolBars, ThePositionBarsSliderAndDisplays)
{
    CBarsProject project;
    ASSERT_NE(nullptr, project.pSeq);
    auto* pBar = project.Bar<CToolBarNow>(kNowRow);
    CSliderCtrl& slider = pBar->GetSlider();
    EXPECT_EQ(1, slider.GetRangeMin());
    EXPECT_EQ(3, slider.GetRangeMax());
    slider.SetPos(3);
    pBar->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 3), reinterpret_cast<LPARAM>(slider.m_hWnd));
    EXPECT_EQ(2 * kTicksPerMeasure, project.pSeq->GetNowTicks());
    pBar->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 3), reinterpret_cast<LPARAM>(slider.m_hWnd));
    pBar->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_LINELEFT, 0), reinterpret_cast<LPARAM>(slider.m_hWnd));
    EXPECT_EQ(2 * kTicksPerMeasure - 960, project.pSeq->GetNowTicks());

    // Typing into the M:B:T display moves the now time.
    project.Edit(pBar->GetDisplay(IDC_TOOLBAR_NOW_MBT), {Type("2:1:000", Qt::Key_Return)});
    EXPECT_EQ(kTicksPerMeasure, project.pSeq->GetNowTicks());
    CString strMbt;
    CPropMBT(kTicksPerMeasure, 0, INT_MAX).Format(strMbt, project.pSeq);
    EXPECT_EQ(strMbt, TextOf(pBar->GetDisplay(IDC_TOOLBAR_NOW_MBT)));

    ASSERT_TRUE(PlayLooping(project.started->app, project.pSeq));
    SetTickCountForTesting(GetTickCount() + 1000);
    project.Idle();
    EXPECT_FALSE(slider.IsWindowEnabled());
    EXPECT_TRUE(pBar->GetDisplay(IDC_TOOLBAR_NOW_MBT)->IsWindowEnabled());
    pBar->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_RIGHT, 0), reinterpret_cast<LPARAM>(slider.m_hWnd));
    project.pFrame->UpdateTimeDisplays(1920, project.pSeq);
    CPropMBT(1920, 0, INT_MAX).Format(strMbt, project.pSeq);
    EXPECT_EQ(strMbt, TextOf(pBar->GetDisplay(IDC_TOOLBAR_NOW_MBT)));
    CString strHmsf;
    CPropHMSF(1920, 0, INT_MAX).Format(strHmsf, project.pSeq);
    EXPECT_EQ(strHmsf, TextOf(pBar->GetDisplay(IDC_TOOLBAR_NOW_HMSF)));
    EXPECT_EQ(1, slider.GetPos());
    project.started->app.StopPlayback();
    ResetClockForTesting();
}

// The spin's steps change the tempo while the editor is open, the value already applied is
// not applied again, and the whole edit is one undo step; 7.99 is refused.
TEST(DisplayToolBars, TheTempoBarPreviewsItsStepsAsOneUndoStep)
{
    CBarsProject project;
    ASSERT_NE(nullptr, project.pSeq);
    auto* pBar = project.Bar<CToolBarTempo>(kTempoRow);
    const int nBefore = project.pSeq->GetTempoMap()->GetEntry(0).nTempo;
    CString strShown;
    CPropIntFix100(nBefore, 0, INT_MAX, 1, 1).Format(strShown, project.pSeq);
    EXPECT_EQ(strShown, TextOf(pBar->GetDisplay(IDC_TOOLBAR_TEMPO)));
    CUndoList& undo = project.pDoc->GetUndoList();
    const int nSteps = undo.GetCount();
    std::vector<int> tempos;
    const CEditorAction note = [&](CWnd*) { tempos.push_back(project.pSeq->GetTempoMap()->GetEntry(0).nTempo); };
    project.Edit(pBar->GetDisplay(IDC_TOOLBAR_TEMPO),
                 {Press(Qt::Key_BracketRight), note, Press(Qt::Key_BracketRight), note, Press(Qt::Key_Return)});
    EXPECT_EQ((std::vector<int>{nBefore + 1000, nBefore + 2000}), tempos);
    EXPECT_EQ(nBefore + 2000, project.pSeq->GetTempoMap()->GetEntry(0).nTempo);
    EXPECT_EQ(nSteps + 1, undo.GetCount());
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(nBefore, project.pSeq->GetTempoMap()->GetEntry(0).nTempo);

    project.Edit(pBar->GetDisplay(IDC_TOOLBAR_TEMPO), {Type("7.99", Qt::Key_Return), Press(Qt::Key_Escape)});
    EXPECT_EQ(nBefore, project.pSeq->GetTempoMap()->GetEntry(0).nTempo);
}

// The count-in takes 0 to 99.
TEST(DisplayToolBars, TheMetronomeBarTakesCountInsFrom0To99)
{
    CBarsProject project;
    ASSERT_NE(nullptr, project.pSeq);
    auto* pBar = project.Bar<CToolBarMetronome>(kMetronomeRow);
    const struct
    {
        const char* pszText;
        int nCountIn;
    } kCases[] = {{"99", 99}, {"0", 0}, {"100", 0}, {"7", 7}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszText);
        project.Edit(pBar->GetDisplay(IDC_TOOLBAR_COUNT_IN), {Type(c.pszText, Qt::Key_Return), Press(Qt::Key_Escape)});
        EXPECT_EQ(c.nCountIn, project.pSeq->GetMetronome().nCountIn);
        EXPECT_EQ(CString(std::to_string(c.nCountIn).c_str()), TextOf(pBar->GetDisplay(IDC_TOOLBAR_COUNT_IN)));
    }
}

// The marker list follows the markers and the now time; a choice made while it is out of step
// does nothing; the pitch list sets the default pitch.
TEST(DisplayToolBars, TheMarkersBarFollowsTheSongsMarkers)
{
    CBarsProject project;
    ASSERT_NE(nullptr, project.pSeq);
    auto* pBar = project.Bar<CToolBarMarkers>(kMarkersRow);
    CComboBox& markers = pBar->GetMarkerCombo();
    EXPECT_EQ(0, markers.GetCount());
    EXPECT_EQ(-1, markers.GetCurSel());
    CMarkerList* pList = project.pSeq->GetMarkerList();
    for (int nTick : {960, 3840}) {
        CMarkerList::Marker marker;
        pList->SetMarkerTime(marker, CXTime::TicksToUTicks(nTick));
        ASSERT_TRUE(pList->AddMarker(marker));
    }
    project.pSeq->SetNowTicks(4000);
    project.Idle();
    EXPECT_EQ(2, markers.GetCount());
    EXPECT_EQ(1, markers.GetCurSel());
    const auto choose = [&](CComboBox& combo, UINT nID, int nSel) {
        combo.SetCurSel(nSel);
        pBar->SendMessage(WM_COMMAND, MAKEWPARAM(nID, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo.m_hWnd));
    };
    choose(markers, IDC_TOOLBAR_MARKER_LIST, 0);
    EXPECT_EQ(960, project.pSeq->GetNowTicks());
    // A third marker the list has not heard of yet: the choice is out of step.
    CMarkerList::Marker third;
    pList->SetMarkerTime(third, CXTime::TicksToUTicks(7680));
    ASSERT_TRUE(pList->AddMarker(third));
    choose(markers, IDC_TOOLBAR_MARKER_LIST, 1);
    EXPECT_EQ(960, project.pSeq->GetNowTicks());
    project.Idle();
    EXPECT_EQ(3, markers.GetCount());

    choose(pBar->GetPitchCombo(), IDC_TOOLBAR_PITCH_LIST, 4);
    EXPECT_EQ(3, pList->GetMarkerKeyPitch());
    pList->SetMarkerKeyPitch(-1);
    project.Idle();
    EXPECT_EQ(0, pBar->GetPitchCombo().GetCurSel());
}
