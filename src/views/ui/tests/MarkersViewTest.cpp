#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <string>

#include "editing/Selection.h"
#include "editing/UndoList.h"
#include "editing/UndoTimeActions.h"
#include "model/TempoMap.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/PrintPreview.h"
#include "platform/ui/tests/DialogSteps.h"
#include "shell/ui/CanDoCmdUI.h"
#include "shell/ui/DocumentAutomation.h"
#include "uikit/MarkerText.h"
#include "uikit/ui/resources.h"
#include "views/ui/MarkersView.h"
#include "AuxViewTestSupport.h"

namespace {

class MarkersViewTest : public AuxViewTest
{
protected:
    CMarkersView* Open()
    {
        CMarkersView* pView = OpenMarkersView(m_pDoc);
        PumpUiEvents();
        return pView;
    }
    // Selects the rows in the list; with bNotify the list tells the view, as a click does
    // (and the view then selects the rows' time range instead).
    static void SelectRows(CMarkersView* pView, std::initializer_list<int> rows, bool bNotify = false)
    {
        CListBox& list = pView->GetList();
        list.SetSel(-1, FALSE);
        for (int nRow : rows)
            list.SetSel(nRow, TRUE);
        if (rows.size() > 0)
            list.SendMessage(LB_SETCARETINDEX, static_cast<WPARAM>(*rows.begin()));
        if (bNotify)
            pView->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_MARKERS_LIST, LBN_SELCHANGE),
                           reinterpret_cast<LPARAM>(list.m_hWnd));
    }
    static void Command(CMarkersView* pView, UINT nID) { pView->SendMessage(WM_COMMAND, nID, 0); }
};

CWnd* ShownDialog()
{
    return ShownWindowWith(IDC_MARKER_NAME);
}

// Insert asks for the marker in the dialog; change edits the selected one.
TEST_F(MarkersViewTest, InsertThroughTheDialogAndChangeTheSelectedMarker)
{
    CMarkersView* pView = Open();
    ASSERT_NE(nullptr, pView);
    RunStepsInLoop({[&] {
        CWnd* pDlg = ShownDialog();
        ASSERT_NE(nullptr, pDlg);
        pDlg->SetDlgItemText(IDC_MARKER_NAME, "Verse");
        pDlg->SetDlgItemText(IDC_MARKER_TIME, "2:01:000");
        pDlg->SendDlgItemMessage(IDC_MARKER_LOCK, BM_SETCHECK, BST_CHECKED);
        Click(pDlg->GetDlgItem(IDOK));
    }});
    Command(pView, ID_MARKER_INSERT);
    const CMarkerList& list = *m_pSeq->GetMarkerList();
    ASSERT_EQ(1, list.GetCount());
    EXPECT_STREQ("Verse", list.GetMarker(0).strName.c_str());
    EXPECT_EQ(CMarkerList::kTimeFrames, list.GetMarker(0).nTimeKind);
    EXPECT_NEAR(3840, MarkerTicks(list.GetMarkerUTicks(list.GetMarker(0))), 1);
    EXPECT_EQ(1, pView->GetList().GetCount());

    SelectRows(pView, {0});
    RunStepsInLoop({[&] {
        CWnd* pDlg = ShownDialog();
        ASSERT_NE(nullptr, pDlg);
        pDlg->SetDlgItemText(IDC_MARKER_NAME, "Chorus");
        Click(pDlg->GetDlgItem(IDOK));
    }});
    Command(pView, ID_MARKER_CHANGE);
    ASSERT_EQ(1, list.GetCount());
    EXPECT_STREQ("Chorus", list.GetMarker(0).strName.c_str());
    EXPECT_EQ(2, m_pDoc->GetUndoList().GetCount());
}

// Locked markers keep their clock time when the tempo changes; the list is sorted again.
TEST_F(MarkersViewTest, LockedMarkersKeepTheirClockTimeAcrossATempoChange)
{
    CMarkersView* pView = Open();
    ASSERT_NE(nullptr, pView);
    AddMarker(960, "one");
    AddMarker(1920, "two");
    AddMarker(2880, "three");
    SelectRows(pView, {0, 2});
    ASSERT_EQ(0, pView->GetSelectionLockState());
    Command(pView, ID_MARKER_LOCK);
    const CMarkerList& list = *m_pSeq->GetMarkerList();
    ASSERT_EQ(CMarkerList::kTimeFrames, list.GetMarker(0).nTimeKind);
    ASSERT_EQ(CMarkerList::kTimeMusical, list.GetMarker(1).nTimeKind);
    ASSERT_EQ(CMarkerList::kTimeFrames, list.GetMarker(2).nTimeKind);
    const DWORD dwOneFrames = list.GetMarker(0).dwTimeLow;
    const DWORD dwThreeFrames = list.GetMarker(2).dwTimeLow;

    // Half the tempo: the same clock time lies at half the ticks.
    CTempoEntry tempo = m_pSeq->GetTempoMap()->GetEntry(0);
    tempo.nTempo /= 2;
    ASSERT_TRUE(UndoableModifyTempo(m_pSeq, 0, tempo, nullptr));
    PumpUiEvents();
    EXPECT_EQ((std::vector<std::string>{"one", "three", "two"}), MarkerNames());
    const CMarkerList& after = *m_pSeq->GetMarkerList();
    EXPECT_EQ(dwOneFrames, after.GetMarker(0).dwTimeLow);
    EXPECT_EQ(dwThreeFrames, after.GetMarker(1).dwTimeLow);
    EXPECT_NEAR(480, MarkerTicks(after.GetMarkerUTicks(after.GetMarker(0))), 1);
    EXPECT_NEAR(1440, MarkerTicks(after.GetMarkerUTicks(after.GetMarker(1))), 1);
    EXPECT_EQ(1920, MarkerTicks(after.GetMarkerUTicks(after.GetMarker(2))));
    CString strRow;
    ASSERT_TRUE(pView->GetRowText(1, strRow));
    EXPECT_EQ(0u, strRow.str().find("L "));
}

// A mixed selection shows the lock command indeterminate; pressing it unlocks them all.
TEST_F(MarkersViewTest, AMixedSelectionIsIndeterminateAndUnlocksAll)
{
    CMarkersView* pView = Open();
    AddMarker(960, "locked", true);
    AddMarker(1920, "free");
    SelectRows(pView, {0, 1});
    EXPECT_EQ(2, pView->GetSelectionLockState());
    Command(pView, ID_MARKER_LOCK);
    const CMarkerList& list = *m_pSeq->GetMarkerList();
    EXPECT_EQ(CMarkerList::kTimeMusical, list.GetMarker(0).nTimeKind);
    EXPECT_EQ(CMarkerList::kTimeMusical, list.GetMarker(1).nTimeKind);
    EXPECT_EQ(960, MarkerTicks(list.GetMarkerUTicks(list.GetMarker(0))));
}

// Deleting three markers is one undo step, and undo gives all three back.
TEST_F(MarkersViewTest, DeletingSeveralMarkersIsOneUndoStep)
{
    CMarkersView* pView = Open();
    for (int i = 1; i <= 4; ++i)
        AddMarker(960 * i, ("m" + std::to_string(i)).c_str());
    const std::vector<std::string> before = MarkerNames();
    const int nUndo = m_pDoc->GetUndoList().GetCount();
    SelectRows(pView, {0, 1, 3});
    Command(pView, ID_MARKER_DELETE);
    EXPECT_EQ(std::vector<std::string>{"m3"}, MarkerNames());
    ASSERT_EQ(nUndo + 1, m_pDoc->GetUndoList().GetCount());
    EXPECT_STREQ("Delete Marker", m_pDoc->GetUndoList().GetAt(nUndo)->GetName().c_str());
    ASSERT_TRUE(m_pDoc->GetUndoList().Undo());
    EXPECT_EQ(before, MarkerNames());
}

// While playing there is no dialog: the marker takes the next default name at the now time.
TEST_F(MarkersViewTest, InsertWhilePlayingTakesTheDefaultNameWithoutADialog)
{
    CMarkersView* pView = Open();
    m_pSeq->SetNowTicks(480);
    m_pStarted->app.m_bPlaying = true;
    Command(pView, ID_MARKER_INSERT);
    m_pStarted->app.m_bPlaying = false;
    const CMarkerList& list = *m_pSeq->GetMarkerList();
    ASSERT_EQ(1, list.GetCount());
    EXPECT_STREQ("A1", list.GetMarker(0).strName.c_str());
    EXPECT_EQ(480, MarkerTicks(list.GetMarkerUTicks(list.GetMarker(0))));
}

// The view's keys work from the list: A inserts (here while playing, so without a dialog),
// Delete deletes the selected marker, and a disabled command only beeps.
TEST_F(MarkersViewTest, KeysInTheListRunTheViewsCommands)
{
    CMarkersView* pView = Open();
    ASSERT_NE(nullptr, pView);
    pView->GetList().SetFocus();
    m_pStarted->app.m_bPlaying = true;
    QTest::keyClick(pView->GetList().GetSafeWidget(), Qt::Key_A);
    PumpUiEvents();
    m_pStarted->app.m_bPlaying = false;
    EXPECT_EQ(std::vector<std::string>{"A1"}, MarkerNames());
    QTest::keyClick(pView->GetList().GetSafeWidget(), Qt::Key_Delete);
    PumpUiEvents();
    EXPECT_EQ(1u, MarkerNames().size()) << "nothing selected: delete is disabled";
    SelectRows(pView, {0});
    QTest::keyClick(pView->GetList().GetSafeWidget(), Qt::Key_Delete);
    PumpUiEvents();
    EXPECT_TRUE(MarkerNames().empty());
}

// The last marker at or after the song's end selects [t, t], which the rebuilt list does not
// show selected; an inner marker selects up to the next one.
TEST_F(MarkersViewTest, SelectingMarkersSelectsTheirTimeRange)
{
    CMarkersView* pView = Open();
    AddMarker(960, "a");
    AddMarker(1920, "b");
    CSelection* pSelection = m_pDoc->GetCommandSelection();
    ASSERT_NE(nullptr, pSelection);
    CXTime from, thru;

    SelectRows(pView, {0}, true);
    pSelection->GetFrom(from);
    pSelection->GetThru(thru);
    EXPECT_EQ(960LL << 16, from.GetTicks());
    EXPECT_EQ(1920LL << 16, thru.GetTicks());
    EXPECT_EQ(960, m_pSeq->GetNowTicks());
    EXPECT_TRUE(pView->GetList().GetSel(0));

    SelectRows(pView, {1}, true);
    pSelection->GetFrom(from);
    pSelection->GetThru(thru);
    EXPECT_EQ(1920LL << 16, from.GetTicks());
    EXPECT_EQ(1920LL << 16, thru.GetTicks());
    EXPECT_FALSE(pView->GetList().GetSel(1));
}

// Row texts: lock letter, SMPTE, measure:beat:tick and the name cut at 255 characters; a row
// past the end is empty, and a null buffer gets nothing.
TEST_F(MarkersViewTest, RowTextsComeFromTheMarkers)
{
    CMarkersView* pView = Open();
    const std::string strLong(300, 'n');
    AddMarker(0, strLong.c_str(), true);
    AddMarker(960, "beat two");
    CString strText;
    ASSERT_TRUE(pView->GetRowText(0, strText));
    EXPECT_EQ("L 00:00:00:00 1:01:000 " + std::string(255, 'n'), strText.str());
    ASSERT_TRUE(pView->GetRowText(1, strText));
    EXPECT_EQ(0u, strText.str().find("U 00:00:00:"));
    EXPECT_NE(std::string::npos, strText.str().find(" 1:02:000 beat two"));
    EXPECT_FALSE(pView->GetRowText(2, strText));
    EXPECT_TRUE(strText.IsEmpty());
    CString strListed;
    pView->GetList().GetText(1, strListed);
    ASSERT_TRUE(pView->GetRowText(1, strText));
    EXPECT_EQ(strText.str(), strListed.str());
    EXPECT_EQ(0, pView->GetList().SendMessage(LB_GETTEXT, 1, 0));
    // Other programs read the same rows while the markers view is the active view.
    CString strAsked;
    EXPECT_EQ(1, GetViewListItem(m_pDoc, EExternalViewKind::kMarkers, 1, strAsked));
    EXPECT_EQ(strText.str(), strAsked.str());
    EXPECT_EQ(-4, GetViewListItem(m_pDoc, EExternalViewKind::kMarkers, 2, strAsked));
    EXPECT_EQ(-4, GetViewListItem(m_pDoc, EExternalViewKind::kMarkers, -1, strAsked));
}

// With no markers only insert and the print font can run.
TEST_F(MarkersViewTest, AnEmptyListDisablesPrintDeleteChangeAndLock)
{
    CMarkersView* pView = Open();
    ASSERT_NE(nullptr, pView);
    pView->GetList().SetFocus();
    for (UINT nID : {ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, ID_MARKER_DELETE, ID_MARKER_CHANGE, ID_MARKER_LOCK}) {
        SCOPED_TRACE(nID);
        EXPECT_FALSE(CCanDoCmdUI().CanDo(nID));
    }
    EXPECT_TRUE(CCanDoCmdUI().CanDo(ID_MARKER_INSERT));
    AddMarker(960, "one");
    EXPECT_TRUE(CCanDoCmdUI().CanDo(ID_FILE_PRINT));
}

// Sixty markers print over several pages, each with its header and column titles, the rows in
// order, each page ending before a row would cross the bottom margin.
TEST_F(MarkersViewTest, PrintingLaysTheListOutInPages)
{
    m_pSeq->SetInfoText(CSeq::Title, "Song");
    CMarkersView* pView = Open();
    for (int i = 0; i < 60; ++i) {
        char szName[32];
        std::snprintf(szName, sizeof szName, "Marker%02d", i);
        AddMarker(960 * i, szName);
    }
    // At 20 points the rows take more than a page.
    CCommonDialogScript fonts;
    fonts.AddFontAnswer({IDOK, "DejaVu Sans Mono", 20, 0});
    pView->SendMessage(WM_COMMAND, ID_MARKER_PRINT_FONT, 0);
    const std::vector<std::string> pages = PrintToText(pView, "markers");
    ASSERT_GE(pages.size(), 2u);
    // The rows a page takes: from under the column titles while a row's bottom, one line on,
    // stays inside the bottom margin (the print font's lines measured as the view measures them).
    const CPrintedPage page = MeasurePrintedPage("DejaVu Sans Mono", 20, FIXED_PITCH | FF_MODERN,
                                                 "Marker view -- 'Song' -- Page 1");
    const int h = page.nTextHeight;
    const int m = page.nMargin;
    ASSERT_GT(h, 0);
    size_t nRowsPerPage = 0;
    for (int y = m + h + h / 2 + h + h / 4; y + 2 * h <= page.nHeight - m; y += h)
        ++nRowsPerPage;
    size_t nNext = 0;
    for (size_t nPage = 0; nPage < pages.size(); ++nPage) {
        SCOPED_TRACE(nPage);
        const std::string& page = pages[nPage];
        EXPECT_NE(std::string::npos, page.find("Marker view -- 'Song' -- Page " + std::to_string(nPage + 1)));
        EXPECT_NE(std::string::npos, page.find("Hr:Mn:Sc:Fr"));
        EXPECT_NE(std::string::npos, page.find("M:B:T"));
        size_t nAt = 0;
        for (;;) {
            char szName[32];
            std::snprintf(szName, sizeof szName, "Marker%02zu", nNext);
            const size_t nFound = page.find(szName, nAt);
            if (nFound == std::string::npos)
                break;
            nAt = nFound;
            ++nNext;
        }
        if (nPage + 1 < pages.size()) {
            EXPECT_EQ(nRowsPerPage * (nPage + 1), nNext);
        }
    }
    EXPECT_EQ(60u, nNext);
}

// The preview shows the pages in the view's place in its frame and gives the place back.
TEST_F(MarkersViewTest, PrintPreviewTakesTheViewsPlaceAndGivesItBack)
{
    CMarkersView* pView = Open();
    ASSERT_NE(nullptr, pView);
    for (int i = 0; i < 3; ++i)
        AddMarker(960 * i, "m");
    CFrameWnd* pFrame = pView->GetParentFrame();
    ASSERT_NE(nullptr, pFrame);
    pView->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW, 0);
    PumpUiEvents();
    auto* pPreview = dynamic_cast<CPreviewView*>(pFrame->GetActiveView());
    ASSERT_NE(nullptr, pPreview);
    EXPECT_EQ(1u, pPreview->GetCurrentPage());
    pFrame->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE, 0);
    PumpUiEvents();
    EXPECT_EQ(pView, pFrame->GetActiveView());
}

} // namespace
