// Built features reached as a new user reaches them, in the program as main() installs it: the
// View menu's explorer and system-exclusive view, a new panel through File > New from template,
// the track view's view options, the Window menu's arrangements and list of windows, and a staff
// printed to a PDF file on a machine without a printer.
#include <gtest/gtest.h>

#include <QApplication>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "app/tests/InProcessProgram.h"
#include "app/tests/MenuSearch.h"
#include "foundation/ResString.h"
#include "notation/ui/StaffView.h"
#include "panels/ui/PanelView.h"
#include "platform/base/Paths.h"
#include "platform/testing/PdfPages.h"
#include "platform/testing/SourceFolder.h"
#include "platform/ui/CommonDialogScript.h"
#include "platform/ui/Controls.h"
#include "platform/ui/PopupMenuScript.h"
#include "platform/ui/CView.h"
#include "platform/ui/tests/DialogSteps.h"
#include "shell/resources.h"
#include "shell/ui/FileNewDlg.h"
#include "shell/ui/resources.h"
#include "shell/ui/tests/ShellUiTestSupport.h"
#include "trackview/ui/ClipsView.h"
#include "trackview/ui/TrackView.h"
#include "trackview/ui/TrackViewFrame.h"
#include "trackview/ui/XTimeRulerView.h"
#include "trackview/ui/resources.h"
#include "views/ui/ExplorerView.h"
#include "views/ui/SysxView.h"

namespace {

class ReachProgram : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_program.IsStarted()); }
    void TearDown() override { EXPECT_EQ(0, m_program.Close()); }

    CMainFrame& Main() { return *m_program.MainFrame(); }
    // The menu bar's command as a click on it sends it, when the bar holds it enabled.
    bool ChooseFromMenuBar(UINT nID)
    {
        CMDIChildWnd* pChild = Main().MDIGetActive();
        CMenu* pBar = pChild && pChild->GetMenu() ? pChild->GetMenu() : Main().GetMenu();
        CCommandUiState state(nID);
        state.DoUpdate(&Main(), TRUE);
        if (!pBar || !MenuHasCommand(pBar->GetSafeHmenu(), nID) || !state.bEnabled)
            return false;
        Main().SendMessage(WM_COMMAND, nID, 0);
        PumpUiEvents();
        return true;
    }
    CView* ActiveView()
    {
        CMDIChildWnd* pChild = Main().MDIGetActive();
        return pChild ? pChild->GetActiveView() : nullptr;
    }

    CInProcessProgram m_program{SourcePath("src/app/tests/OneNote.mid")};
};

// The shown template dialog, or null.
CFileNewDlg* ShownTemplateDialog()
{
    for (QWidget* pTop : QApplication::topLevelWidgets())
        if (auto* pDialog = pTop->isVisible() ? dynamic_cast<CFileNewDlg*>(WindowOfTopLevel(pTop)) : nullptr)
            return pDialog;
    return nullptr;
}

TEST_F(ReachProgram, TheViewMenuOpensTheExplorerAndTheSysxView)
{
    struct CCase { const char* szName; UINT nID; std::function<bool(CView*)> isOpen; };
    const CCase kCases[] = {
        {"explorer", ID_VIEW_EXPLORER, [](CView* pView) { return dynamic_cast<CExplorerView*>(pView) != nullptr; }},
        {"system exclusive", ID_VIEW_SYSX, [](CView* pView) { return dynamic_cast<CSysxView*>(pView) != nullptr; }},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        ASSERT_TRUE(ChooseFromMenuBar(c.nID));
        EXPECT_TRUE(c.isOpen(ActiveView()));
    }
}

// With a project open the template dialog lists the panel last; choosing it makes a panel
// for that project.
TEST_F(ReachProgram, TheTemplateDialogMakesAPanel)
{
    const std::string strPanel = LoadResString(nullptr, IDS_NEW_PANEL_ENTRY);
    std::string strLast;
    RunStepsInLoop({[&] {
        CFileNewDlg* pDialog = ShownTemplateDialog();
        ASSERT_NE(nullptr, pDialog);
        auto* pList = static_cast<CListBox*>(pDialog->GetDlgItem(IDC_FILE_NEW_TEMPLATES));
        ASSERT_NE(nullptr, pList);
        CString strText;
        pList->GetText(pList->GetCount() - 1, strText);
        strLast = strText.c_str();
        pList->SetCurSel(pList->GetCount() - 1);
        Click(pDialog->GetDlgItem(IDOK));
    }});
    ASSERT_TRUE(ChooseFromMenuBar(ID_FILE_NEW_FROM_TEMPLATE));
    EXPECT_EQ(strPanel, strLast);
    EXPECT_NE(nullptr, dynamic_cast<CPanelView*>(ActiveView()));
}

// The project's windows in the order they were made, hidden ones too.
std::vector<CMDIChildWnd*> ProjectWindows(CMainFrame& main)
{
    std::vector<CMDIChildWnd*> windows;
    CWnd* pClient = CWnd::FromHandle(main.m_hWndMDIClient);
    for (CWnd* pChild = pClient->GetWindow(GW_CHILD); pChild; pChild = pChild->GetWindow(GW_HWNDNEXT))
        if (auto* pWindow = dynamic_cast<CMDIChildWnd*>(pChild))
            windows.push_back(pWindow);
    return windows;
}

CRect PlaceOf(CWnd* pWindow)
{
    CRect rc;
    pWindow->GetWindowRect(&rc);
    return rc;
}

TEST_F(ReachProgram, TheWindowMenuArrangesAndListsTheWindows)
{
    ASSERT_TRUE(ChooseFromMenuBar(ID_VIEW_EVENT_LIST));
    ASSERT_TRUE(ChooseFromMenuBar(ID_VIEW_PIANO_ROLL));
    const std::vector<CMDIChildWnd*> windows = ProjectWindows(Main());
    ASSERT_EQ(3u, windows.size());   // the track view, the event list and the piano roll
    CRect rcArea;
    CWnd::FromHandle(Main().m_hWndMDIClient)->GetWindowRect(&rcArea);

    // Stacked: one below the other, each nearly as wide as the area; side by side: one beside
    // the other, each nearly as high.
    const auto places = [&](bool bByTop) {
        std::vector<CRect> rects;
        for (CMDIChildWnd* pWindow : windows)
            rects.push_back(PlaceOf(pWindow));
        std::sort(rects.begin(), rects.end(),
                  [bByTop](const CRect& a, const CRect& b) { return bByTop ? a.top < b.top : a.left < b.left; });
        return rects;
    };
    for (const UINT nTile : {ID_WINDOW_TILE_HORZ, ID_WINDOW_TILE_VERT}) {
        SCOPED_TRACE(nTile);
        ASSERT_TRUE(ChooseFromMenuBar(nTile));
        const bool bStacked = nTile == ID_WINDOW_TILE_HORZ;
        const std::vector<CRect> rects = places(bStacked);
        for (size_t i = 0; i < rects.size(); ++i) {
            EXPECT_GT(bStacked ? rects[i].Width() : rects[i].Height(),
                      (bStacked ? rcArea.Width() : rcArea.Height()) * 9 / 10);
            if (i > 0) {
                EXPECT_GE(bStacked ? rects[i].top : rects[i].left, bStacked ? rects[i - 1].bottom : rects[i - 1].right);
            }
        }
    }
    // Cascaded: each a step below and right of the one before.
    ASSERT_TRUE(ChooseFromMenuBar(ID_WINDOW_CASCADE));
    const std::vector<CRect> cascaded = places(false);
    for (size_t i = 1; i < cascaded.size(); ++i) {
        EXPECT_GT(cascaded[i].left, cascaded[i - 1].left);
        EXPECT_GT(cascaded[i].top, cascaded[i - 1].top);
    }

    // The list names every window, the hidden one too, and brings the chosen one back.
    windows[1]->ShowWindow(SW_HIDE);
    PumpUiEvents();
    CMenu* pBar = Main().MDIGetActive()->GetMenu();
    ASSERT_NE(nullptr, pBar);
    CMenu* pWindowMenu = nullptr;
    for (UINT i = 0; i < pBar->GetMenuItemCount(); ++i)
        if (CMenu* pSub = pBar->GetSubMenu(static_cast<int>(i)); pSub && MenuHasCommand(pSub->GetSafeHmenu(), ID_WINDOW_CASCADE))
            pWindowMenu = pSub;
    ASSERT_NE(nullptr, pWindowMenu);
    Main().SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(pWindowMenu->GetSafeHmenu()), 0);
    std::vector<std::string> listed;
    std::vector<CMDIChildWnd*> checked;
    for (UINT nID = ID_WINDOW_FIRST_CHILD; pWindowMenu->GetMenuState(nID, MF_BYCOMMAND) != static_cast<UINT>(-1); ++nID) {
        CString strItem;
        pWindowMenu->GetMenuString(nID, strItem, MF_BYCOMMAND);
        listed.emplace_back(strItem.c_str());
        if ((pWindowMenu->GetMenuState(nID, MF_BYCOMMAND) & MF_CHECKED) && listed.size() <= windows.size())
            checked.push_back(windows[listed.size() - 1]);
    }
    EXPECT_EQ(std::vector<CMDIChildWnd*>{Main().MDIGetActive()}, checked) << "the active window is marked";
    ASSERT_EQ(windows.size(), listed.size());
    for (size_t i = 0; i < windows.size(); ++i) {
        CString strTitle;
        windows[i]->GetWindowText(strTitle);
        EXPECT_EQ("&" + std::to_string(i + 1) + " " + strTitle.c_str(), listed[i]);
    }
    // The list's items, like the system's, are not greyed by command updates: the click alone.
    Main().SendMessage(WM_COMMAND, ID_WINDOW_FIRST_CHILD + 1, 0);
    PumpUiEvents();
    EXPECT_TRUE(windows[1]->IsWindowVisible());
    EXPECT_EQ(windows[1], Main().MDIGetActive());
}

// The clips pane's and the time ruler's menus offer the view options, whichever pane is active.
TEST_F(ReachProgram, TheClipsAndRulerMenusOfferTheViewOptions)
{
    auto* pFrame = dynamic_cast<CTrackViewFrame*>(Main().MDIGetActive());
    ASSERT_NE(nullptr, pFrame);
    pFrame->SetActiveView(pFrame->GetTrackView());
    CPopupMenuScript menus;
    // A right click as the desktop delivers it, near the top of the pane (on the first track).
    for (CWnd* pPane : std::initializer_list<CWnd*>{pFrame->GetClipsView(), pFrame->GetRuler()}) {
        ASSERT_NE(nullptr, pPane);
        CRect rc;
        pPane->GetClientRect(&rc);
        const CPoint pt(rc.CenterPoint().x, std::min(5, rc.bottom / 2));
        CPoint ptScreen = pt;
        pPane->ClientToScreen(&ptScreen);
        pPane->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(pt.x, pt.y));
        pPane->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
        pPane->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(pPane->m_hWnd), MAKELPARAM(ptScreen.x, ptScreen.y));
        PumpUiEvents();
    }
    std::set<HWND> offeredBy;
    for (const CTrackedPopupMenu& menu : menus.TakeMenus())
        for (const CTrackedMenuItem& item : menu.items)
            if (item.nId == ID_CLIPS_VIEW_OPTIONS) {
                offeredBy.insert(menu.hOwner);
                EXPECT_EQ(0u, item.nFlags & (MF_GRAYED | MF_DISABLED));
            }
    // The clips pane's menu goes to the main window, the ruler's stays its own.
    EXPECT_EQ((std::set<HWND>{Main().m_hWnd, pFrame->GetRuler()->m_hWnd}), offeredBy);
}

// Rows of the picture that are dark across most of its width: the staff lines, each given as
// its thickness in rows.
std::vector<int> HorizontalLineThicknesses(const CPdfPicture& picture)
{
    std::vector<int> lines;
    int nRun = 0;
    for (int y = 0; y < picture.nHeight; ++y) {
        int nDark = 0;
        for (int x = 0; x < picture.nWidth; ++x)
            nDark += picture.At(x, y) < 128 ? 1 : 0;
        if (nDark * 10 >= picture.nWidth * 9) {
            ++nRun;
        } else if (nRun > 0) {
            lines.push_back(nRun);
            nRun = 0;
        }
    }
    return lines;
}

// No printer here (the offscreen platform has none): Print asks for a PDF file and writes the
// staff there, with staff lines thick enough to print black.
TEST_F(ReachProgram, AStaffPrintsToAPdfFileWithoutAPrinter)
{
    ASSERT_TRUE(ChooseFromMenuBar(ID_VIEW_STAFF));
    ASSERT_NE(nullptr, dynamic_cast<CStaffView*>(ActiveView()));
    const std::string strPdf = GetConfigFolder() + "/staff.pdf";
    CCommonDialogScript files({{IDOK, {strPdf}}});
    ASSERT_TRUE(ChooseFromMenuBar(ID_FILE_PRINT));
    EXPECT_EQ(0u, files.GetAnswersLeft());
    const std::string text = PdfText("-layout", strPdf);
    EXPECT_NE(std::string::npos, text.find('1')) << "the page number: " << text;

    constexpr int kDpi = 1200;
    constexpr double kMinMillimetres = 0.1;
    // A band across the middle of the page's upper half, where the first system stands.
    const CPdfPicture picture = RenderPdfPage(strPdf, 1, kDpi, 3000, 0, 2000, 7000);
    ASSERT_FALSE(picture.pixels.empty());
    const std::vector<int> lines = HorizontalLineThicknesses(picture);
    ASSERT_GE(lines.size(), 5u);
    const int nThinnest = *std::min_element(lines.begin(), lines.end());
    EXPECT_GE(nThinnest * 25.4 / kDpi, kMinMillimetres) << nThinnest << " pixels at " << kDpi << " dpi";
}

} // namespace
