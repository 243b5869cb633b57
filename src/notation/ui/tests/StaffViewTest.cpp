// The staff view in the program's windows (offscreen): opened from the project's View command,
// drawing its staves, scrolling, zooming, paging with the now time, sharing its settings and
// keeping its state in the saved project.
#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "commands/ui/resources.h"
#include "editing/UndoEventActions.h"
#include "editing/TrkEvtSelection.h"
#include "editing/UndoList.h"
#include "foundation/RegKey.h"
#include "model/Event.h"
#include "model/MeterMap.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "notation/StaffDoc.h"
#include "notation/StaffDocs.h"
#include "notation/StaffViewData.h"
#include "notation/resources.h"
#include "notation/ui/StaffView.h"
#include "notation/ui/StaffViewFrame.h"
#include "notation/ui/resources.h"
#include "notation/ui/tests/NotationFontSupport.h"
#include "platform/base/CMemFile.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Paths.h"
#include "platform/ui/CDC.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/tests/DialogSteps.h"
#include "platform/ui/WindowPlacement.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/ClipServices.h"
#include "shell/ui/ViewKinds.h"
#include "shell/ui/ZentrickDocTemplate.h"
#include "shell/ui/tests/ShellUiTestSupport.h"
#include "uikit/ColorTable.h"
#include "uikit/SnapGrid.h"
#include "uikit/ui/AppFrame.h"
#include "uikit/ui/SnapDlg.h"
#include "uikit/ui/AppViewFactory.h"

namespace {

const CViewKindRow kStaffKind[] = {{ID_VIEW_STAFF, &GetStaffViewFactory()}};

// The snap dialog's stand-in: where it was placed, with its first row; OK with a half note.
POINT g_snapDialogAt{-1, -1};
int g_nSnapDialogFirstRow = 0;
BOOL AnswerSnapDialogWithAHalfNote(CSnapDialogRequest& request)
{
    g_snapDialogAt = request.pPosition ? *request.pPosition : POINT{-1, -1};
    g_nSnapDialogFirstRow = request.nFirstRow;
    request.nResolution = 1920;
    return TRUE;
}

class StaffView : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!InstallSystemNotationFont())
            GTEST_SKIP() << "the notation font is not installed";
        InitShellUiForTesting();
        RegisterUndoActionResources();
        RegisterNotationResources();
        RegisterStaffViewResources();
        RegisterCommandUiResources();
        CopyDefaultColors(0x1000000);
        SetViewKindTable(kStaffKind);
        m_pStarted = std::make_unique<CStartedApp>(std::vector<std::string>{});
        ASSERT_TRUE(m_pStarted->bStarted);
        m_pDoc = GetActiveProjectDoc();
        ASSERT_NE(nullptr, m_pDoc);
        m_pSeq = m_pDoc->GetSeq();
        for (int nTrack : {0, 1, 2})
            ASSERT_NE(nullptr, FindOrCreateClipAt(m_pSeq, nTrack, 0, FALSE, FALSE, nullptr));
    }
    void TearDown() override
    {
        if (m_pStarted && m_pStarted->app.GetMainFrame())
            for (CZentrickDoc* pDoc : GetOpenProjects())
                pDoc->SetModifiedFlag(FALSE);
        m_pStarted.reset();
        SetViewKindTable({});
    }
    // Opens a staff view through the project's View command, or a new one as the command does
    // with Shift held (bNew); null when none opened.
    CStaffViewFrame* Open(bool bNew = false)
    {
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
        if (!pFrame && !bNew && !before.empty())
            pFrame = before.front();
        if (pFrame)
            pFrame->GetOwner()->MoveWindow(CRect(0, 0, 900, 500));
        PumpUiEvents();
        return pFrame;
    }
    std::vector<CStaffViewFrame*> StaffFrames() const
    {
        std::vector<CStaffViewFrame*> frames;
        for (CBaseAppView* pView : GetAppViews())
            if (auto* pFrame = dynamic_cast<CStaffViewFrame*>(pView))
                frames.push_back(pFrame);
        return frames;
    }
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
    void SetMeter(int nMeasure, int nNumerator)
    {
        CMeterEntry entry;
        entry.nMeasure = nMeasure;
        entry.nNumerator = nNumerator;
        ASSERT_TRUE(m_pSeq->GetMeterMap()->AddMeter(entry));
    }
    static void Command(CStaffViewFrame* pFrame, UINT nID) { pFrame->GetOwner()->SendMessage(WM_COMMAND, nID, 0); }
    static void Key(CStaffView* pView, int nKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(pView->GetSafeWidget(), static_cast<Qt::Key>(nKey), modifiers);
        PumpUiEvents();
    }
    // Rows of the view's client area that are dark across most of its width: staff lines.
    static int StaffLineRows(CStaffView* pView)
    {
        pView->Invalidate();
        pView->UpdateWindow();
        PumpUiEvents();
        CRect rc;
        pView->GetClientRect(&rc);
        CClientDC dc(pView);
        int nRows = 0;
        for (int y = 0; y < rc.Height(); ++y) {
            int nDark = 0;
            for (int x = 0; x < rc.Width(); x += 3)
                nDark += (dc.GetPixel(x, y) & 0xFF) < 128 ? 1 : 0;
            nRows += nDark > rc.Width() / 6 ? 1 : 0;
        }
        return nRows;
    }
    bool MessageShown(UINT nID) const
    {
        for (const CMessageBoxCall& call : m_boxes.GetCalls())
            if (call.nIDPrompt == nID)
                return true;
        return false;
    }

    CMessageBoxScript m_boxes;
    std::unique_ptr<CStartedApp> m_pStarted;
    CZentrickDoc* m_pDoc = nullptr;
    CSeq* m_pSeq = nullptr;
};

}  // namespace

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
    strEnd.Format(" - Staff - Трек 1 %s", m_pSeq->GetTrack(0)->GetName().c_str());
    EXPECT_NE(std::string::npos, strCaption.str().find(strEnd.str())) << strCaption.c_str();
}

TEST_F(StaffView, SongsWithMetersOf16QuartersOrMoreDoNotOpenOrCloseIt)
{
    SetMeter(2, 16);
    EXPECT_EQ(nullptr, Open());
    EXPECT_TRUE(StaffFrames().empty());
    EXPECT_TRUE(MessageShown(IDS_STAFF_METER_TOO_LONG));

    SetMeter(2, 15);
    CStaffViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    // A meter change to 16/4 while open closes it.
    SetMeter(3, 16);
    m_pDoc->NotifyViews(nullptr, CBaseDocument::kHintMeterMap, CBaseDocument::NumberHint(-1));
    PumpUiEvents();
    EXPECT_TRUE(StaffFrames().empty());
}

TEST_F(StaffView, ZoomStepsStopAtTheEndsAndTheFaderSetsThePointSize)
{
    InsertNote(0, 0, 960, 72);
    CStaffViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    CStaffView* pView = pFrame->GetStaffView();
    pView->SetPointSize(7);
    CCommandUiState state(ID_STAFF_ZOOM_OUT);
    state.DoUpdate(pFrame->GetOwner(), FALSE);
    EXPECT_FALSE(state.bEnabled) << "zoom out at 7";
    const int nSmallGap = pView->GetFonts().GetLineGap();

    QTest::keyPress(pView->GetSafeWidget(), Qt::Key_Shift);
    Command(pFrame, ID_STAFF_ZOOM_IN);
    QTest::keyRelease(pView->GetSafeWidget(), Qt::Key_Shift);
    EXPECT_EQ(128, pView->GetPointSize());
    EXPECT_EQ(128, static_cast<int>(pFrame->GetZoomFader().GetValue()));

    pFrame->GetZoomFader().SetValue(40.0f, TRUE);
    PumpUiEvents();
    EXPECT_EQ(40, pView->GetPointSize());
    EXPECT_EQ(40, pView->GetStaffDoc()->m_nPointSizeDisplay);
    EXPECT_GT(pView->GetFonts().GetLineGap(), nSmallGap) << "the staff grows with the point size";
    EXPECT_GE(StaffLineRows(pView), 5);
}

TEST_F(StaffView, KeysScrollRowsMeasuresAndBeats)
{
    for (int nTrack : {0, 1, 2})
        InsertNote(nTrack, 0, 960, 60 + nTrack);
    InsertNote(0, 40 * 3840, 960, 60);
    CStaffViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    CStaffView* pView = pFrame->GetStaffView();
    ASSERT_TRUE(pView->ShowTracks({0, 1, 2}));
    pFrame->GetOwner()->MoveWindow(CRect(0, 0, 900, 200));
    PumpUiEvents();
    ASSERT_EQ(0, pView->GetFirstVisibleRow());
    Key(pView, Qt::Key_PageDown);
    EXPECT_EQ(1, pView->GetFirstVisibleRow()) << "Page Down goes to the next row";
    EXPECT_GT(pView->GetScrollY(), 0);
    Key(pView, Qt::Key_PageUp);
    EXPECT_EQ(0, pView->GetFirstVisibleRow());
    EXPECT_EQ(0, pView->GetScrollY());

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

TEST_F(StaffView, TheNowTimePagesTheViewUnlessScrollLockIsOn)
{
    InsertNote(0, 0, 960, 72);
    InsertNote(0, 60 * 3840, 960, 72);
    CStaffViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    CStaffView* pView = pFrame->GetStaffView();
    ASSERT_EQ(0, pView->GetViewStartTime());
    m_pDoc->NotifyViews(nullptr, kHintNowTime, CBaseDocument::NumberHint(960));
    EXPECT_EQ(0, pView->GetViewStartTime()) << "a now time on screen moves the line only";
    EXPECT_NE(CStaffLayout::kNotShown, pView->GetNowLineX());

    QTest::keyClick(pView->GetSafeWidget(), Qt::Key_ScrollLock);
    ASSERT_NE(0, GetKeyState(VK_SCROLL) & 1);
    m_pDoc->NotifyViews(nullptr, kHintNowTime, CBaseDocument::NumberHint(50 * 3840));
    EXPECT_EQ(0, pView->GetViewStartTime()) << "Scroll Lock keeps the view";
    EXPECT_EQ(CStaffLayout::kNotShown, pView->GetNowLineX()) << "the now line is gone";
    QTest::keyClick(pView->GetSafeWidget(), Qt::Key_ScrollLock);
    ASSERT_EQ(0, GetKeyState(VK_SCROLL) & 1);

    m_pDoc->NotifyViews(nullptr, kHintNowTime, CBaseDocument::NumberHint(50 * 3840));
    EXPECT_EQ(50 * 3840, pView->GetViewStartTime()) << "the view pages to the now time";

    // The last laid-out measure is cut by the window's edge: while playing it counts as off
    // screen, stopped it does not.
    const int nSlots = pView->GetLayout()->GetShownSlotCount();
    ASSERT_GT(nSlots, 1);
    const int nInLast = 50 * 3840 + (nSlots - 1) * 3840 + 10;
    m_pDoc->NotifyViews(nullptr, kHintNowTime, CBaseDocument::NumberHint(nInLast));
    EXPECT_EQ(50 * 3840, pView->GetViewStartTime()) << "stopped";
    m_pStarted->app.m_bPlaying = true;
    m_pDoc->NotifyViews(nullptr, kHintNowTime, CBaseDocument::NumberHint(nInLast + 10));
    m_pStarted->app.m_bPlaying = false;
    EXPECT_EQ(nInLast + 10, pView->GetViewStartTime()) << "playing";
}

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
    const int nShift = pFirst->GetStaffView()->GetStaffDoc()->m_nResolutionShift == 3 ? 1 : 3;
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
    EXPECT_EQ(bFill ? 0 : 1, CRegKey("Staff View", FALSE).GetInt("DurationFill", -1));
}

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
    EXPECT_EQ(960, pView->GetInsertDuration());

    // The frame's keys work in the view, not in the field: N toggles snap.
    pView->SetFocus();
    PumpUiEvents();
    const BOOL bSnap = pView->IsSnapOn();
    QTest::keyClick(pView->GetSafeWidget(), Qt::Key_N);
    EXPECT_NE(bSnap, pView->IsSnapOn());
    field.SetFocus();
    PumpUiEvents();
    QTest::keyClick(field.GetSafeWidget(), Qt::Key_N);
    EXPECT_NE(bSnap, pView->IsSnapOn()) << "typed into the field, not a key of the frame";

    field.SetWindowText("2:000");
    QTest::keyClick(field.GetSafeWidget(), Qt::Key_Return);
    PumpUiEvents();
    EXPECT_EQ(1920, pView->GetInsertDuration()) << "two beats";
}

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
    pFrame->GetOwner()->MoveWindow(CRect(0, 0, 300, 500));
    PumpUiEvents();
    pFrame->GetMainBar().GetWindowRect(&rcMain);
    pFrame->GetPaletteBar().GetWindowRect(&rcPalette);
    EXPECT_GE(rcPalette.top, rcMain.bottom) << "narrow: the next row";
    EXPECT_EQ(rcMain.left, rcPalette.left) << "at the start of its row";
}

TEST_F(StaffView, TrackHintsRenumberTheShownTracksOrCloseTheView)
{
    CStaffViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    CStaffView* pView = pFrame->GetStaffView();
    ASSERT_TRUE(pView->ShowTracks({1, 2}));
    // Two tracks inserted at track 1: both shown numbers move by 2.
    m_pDoc->NotifyViews(nullptr, CBaseDocument::kHintTracksShifted, CBaseDocument::NumberHint((2 << 16) | 1));
    EXPECT_EQ((std::vector<int>{3, 4}), pView->GetShownTracks());
    std::vector<WORD> table(2048);
    for (int i = 0; i < 2048; ++i)
        table[static_cast<size_t>(i)] = static_cast<WORD>(i);
    table[3] = 1;
    table[4] = 2;
    m_pDoc->NotifyViews(nullptr, CBaseDocument::kHintTracksRemapped, table.data());
    EXPECT_EQ((std::vector<int>{1, 2}), pView->GetShownTracks());
    // A note added to a shown track is laid out at once.
    InsertNote(1, 0, 960, 60);
    m_pDoc->NotifyViews(nullptr, CBaseDocument::kHintTrackEvents, CBaseDocument::NumberHint(1));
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
    ASSERT_NE(nullptr, pSecond);
    m_pDoc->NotifyViews(nullptr, CBaseDocument::kHintStreamRemoved, pSecond);
    PumpUiEvents();
    ASSERT_EQ(1u, StaffFrames().size());
    // Another track's removal leaves it; a shown one's closes it.
    m_pDoc->NotifyViews(nullptr, CBaseDocument::kHintTrackRemoved, CBaseDocument::NumberHint(0));
    PumpUiEvents();
    ASSERT_EQ(1u, StaffFrames().size());
    m_pDoc->NotifyViews(nullptr, CBaseDocument::kHintTrackRemoved, CBaseDocument::NumberHint(2));
    PumpUiEvents();
    EXPECT_TRUE(StaffFrames().empty());
}

TEST_F(StaffView, ItsStateGoesWithTheProjectAndReopensInPlace)
{
    CStaffViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    CStaffView* pView = pFrame->GetStaffView();
    ASSERT_TRUE(pView->ShowTracks({0, 2}));
    pView->SetPointSize(33);
    pView->ToggleSnap(false, nullptr);
    const CRect rcPlace(30, 20, 630, 420);
    pFrame->GetOwner()->MoveWindow(&rcPlace);
    PumpUiEvents();
    const std::string strPath = GetConfigFolder() + "/staff.wrk";
    ASSERT_TRUE(m_pDoc->DoSave(strPath.c_str(), TRUE));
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
    WINDOWPLACEMENT placement;
    frames[0]->GetFramePlacement(&placement);
    EXPECT_EQ(rcPlace, CRect(placement.rcNormalPosition));
}

TEST_F(StaffView, ARecordOfTheWrongLengthIsRefusedAndTheOlderOneLoads)
{
    CStaffViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    CStaffView* pView = pFrame->GetStaffView();
    ASSERT_TRUE(pView->ShowTracks({1}));
    CStaffViewData data = pView->MakeViewData();
    data.tracks = {0, 2};
    std::vector<BYTE> bytes = FormatStaffViewData(data);
    bytes.resize(bytes.size() - 4);
    CMemFile shortFile(bytes.data(), static_cast<UINT>(bytes.size()));
    EXPECT_FALSE(pFrame->LoadViewData(&shortFile, kStaffViewGuid, static_cast<DWORD>(bytes.size()), FALSE));
    EXPECT_EQ(std::vector<int>{1}, pView->GetShownTracks()) << "the view keeps its state";

    // The older record: the same fields to the resolution, then n and the tool.
    std::vector<BYTE> older(bytes.begin(), bytes.begin() + 60);
    for (int nValue : {2, 3, 0, 2}) {   // n, tool (Scrub), tracks 0 and 2
        for (int i = 0; i < 4; ++i)
            older.push_back(static_cast<BYTE>(nValue >> (8 * i)));
    }
    CMemFile olderFile(older.data(), static_cast<UINT>(older.size()));
    ASSERT_TRUE(pFrame->LoadViewData(&olderFile, kOldStaffViewGuid, static_cast<DWORD>(older.size()), FALSE));
    EXPECT_EQ((std::vector<int>{0, 2}), pView->GetShownTracks());
    EXPECT_EQ(CStaffView::kToolScrub, pView->GetTool());
}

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
    EXPECT_EQ(44, StaffFrames()[0]->GetStaffView()->GetStaffDoc()->m_nPointSizeDisplay);
    // Changed in the settings behind the open document's back: seen only by a new document.
    const int nShift = StaffFrames()[0]->GetStaffView()->GetStaffDoc()->m_nResolutionShift == 3 ? 1 : 3;
    CRegKey("Staff View", TRUE).SetInt("Resolution", nShift);
    EXPECT_NE(nShift, StaffFrames()[0]->GetStaffView()->GetStaffDoc()->m_nResolutionShift);
    StaffFrames()[0]->GetOwner()->SendMessage(WM_CLOSE);
    PumpUiEvents();
    ASSERT_TRUE(StaffFrames().empty());
    CStaffViewFrame* pThird = Open();
    ASSERT_NE(nullptr, pThird);
    EXPECT_EQ(nShift, pThird->GetStaffView()->GetStaffDoc()->m_nResolutionShift);
}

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
    pView->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(head.x, head.y));
    CString strPosition;
    pFrame->GetPositionField().GetWindowText(strPosition);
    EXPECT_NE(std::string::npos, strPosition.str().find("(72)")) << "the pitch under the pointer: " << strPosition.c_str();
    const int nSteps = m_pDoc->GetUndoList().GetCount();
    RunStepsInLoop({[&] {
        CWnd* pFocus = CWnd::GetFocus();
        ASSERT_NE(nullptr, pFocus);
        CWnd* pDlg = pFocus->GetParent();
        pDlg->SetDlgItemText(IDC_NOTE_VELOCITY, "77");
        pDlg->SendMessage(WM_COMMAND, IDOK);
    }});
    pView->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(head.x, head.y));
    CStream* pStream = m_pSeq->GetTrack(0)->GetStreamArray().GetAt(0);
    ASSERT_EQ(1, pStream->GetEventCount());
    EXPECT_EQ(77, pStream->GetChild(0)->GetVelocity());
    EXPECT_EQ(72, pStream->GetChild(0)->GetKey());
    EXPECT_EQ(nSteps + 1, m_pDoc->GetUndoList().GetCount()) << "one undo step";
    ASSERT_TRUE(m_pDoc->GetUndoList().Undo());
    EXPECT_EQ(100, pStream->GetChild(0)->GetVelocity());
}

TEST_F(StaffView, ARightClickOnTheSnapButtonOpensTheSettingsBelowItStepsAtMostAQuarter)
{
    CStaffViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    CStaffView* pView = pFrame->GetStaffView();
    pView->ToggleSnap(false, nullptr);
    ASSERT_FALSE(pView->IsSnapOn());
    SetSnapDialogHook(&AnswerSnapDialogWithAHalfNote);
    CToolBar& bar = pFrame->GetMainBar();
    CRect rc;
    bar.GetItemRect(bar.CommandToIndex(ID_STAFF_SNAP), &rc);
    bar.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(rc.CenterPoint().x, rc.CenterPoint().y));
    InstallSnapDialog();
    bar.ClientToScreen(&rc);
    EXPECT_EQ(rc.left, g_snapDialogAt.x);
    EXPECT_EQ(rc.bottom, g_snapDialogAt.y);
    EXPECT_EQ(4, g_nSnapDialogFirstRow);
    EXPECT_TRUE(pView->IsSnapOn());
    EXPECT_EQ(960, pView->GetSnapStep()) << "a half note becomes a quarter";
}

TEST_F(StaffView, DeleteRemovesTheSelectionUnlessRecording)
{
    InsertNote(0, 0, 960, 72);
    CStaffViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    CStaffView* pView = pFrame->GetStaffView();
    auto* pSelection = dynamic_cast<CTrkEvtSelection*>(m_pDoc->GetCommandSelection());
    ASSERT_NE(nullptr, pSelection);
    pSelection->SelectTrack(0, TRUE);
    pSelection->SetTimeRangeTicks(0, 1000);
    m_pStarted->app.m_bRecording = true;
    Key(pView, Qt::Key_Delete);
    m_pStarted->app.m_bRecording = false;
    // The command leaves the track a new copy of its clip.
    const auto notes = [this] {
        int nCount = 0;
        for (int i = 0; i < m_pSeq->GetTrack(0)->GetStreamArray().GetCount(); ++i)
            nCount += m_pSeq->GetTrack(0)->GetStreamArray().GetAt(i)->GetEventCount();
        return nCount;
    };
    EXPECT_EQ(1, notes()) << "not while recording";
    Key(pView, Qt::Key_Delete);
    EXPECT_EQ(0, notes());
}
