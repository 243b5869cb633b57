#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <string>
#include <vector>

#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "platform/base/Paths.h"
#include "platform/resources/Resources.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CDocTemplate.h"
#include "platform/ui/CDocument.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CView.h"
#include "platform/ui/UiResources.h"
#include "platform/ui/tests/UiTestSupport.h"

namespace {

// Commands named after the first level of the route that handles them.
constexpr UINT kIdView = 400;
constexpr UINT kIdDoc = 401;
constexpr UINT kIdTemplate = 402;
constexpr UINT kIdFrame = 403;
constexpr UINT kIdApp = 404;
constexpr UINT kIdDisabled = 405;
constexpr UINT kIdNobody = 406;
constexpr UINT kFrameResource = 950;

std::vector<std::string> g_route;

// Each level handles the command of its own level and those of every level before it on the
// route, logging its name: a command reaches its own level only when every level before it
// was asked and passed it on, and no level after it is asked.
void AddRouteHandlers(std::function<void(UINT, std::function<void()>)> add, const char* pszName, UINT nLast)
{
    for (UINT nID = kIdView; nID <= nLast; ++nID)
        add(nID, [pszName] { g_route.push_back(pszName); });
}

class CRouteApp : public CTestApp
{
public:
    CRouteApp() { AddRouteHandlers([this](UINT nID, auto fn) { AddCommand(nID, fn); }, "app", kIdApp); }
    BOOL OnIdle(LONG lCount) override { return CWinApp::OnIdle(lCount); }
};

class CRouteDoc : public CDocument
{
public:
    static inline bool s_bDeleted = false;
    DWORD m_dwValue = 0;
    CRouteDoc() { AddRouteHandlers([this](UINT nID, auto fn) { AddCommand(nID, fn); }, "document", kIdDoc); }
    ~CRouteDoc() override { s_bDeleted = true; }
    void Serialize(CArchive& ar) override
    {
        if (ar.IsLoading())
            ar >> m_dwValue;
    }
};

class CRouteView : public CView
{
public:
    CRouteView() { AddRouteHandlers([this](UINT nID, auto fn) { AddCommand(nID, fn); }, "view", kIdView); }

protected:
    void OnDraw(CDC*) override {}
};

class CRouteFrame : public CFrameWnd
{
public:
    CRouteFrame()
    {
        AddRouteHandlers([this](UINT nID, auto fn) { AddCommand(nID, fn); }, "frame", kIdFrame);
        AddCommand(kIdDisabled, [] { g_route.push_back("disabled"); });
        AddUpdateCommandUI(kIdDisabled, [](CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); });
    }
};

class CRouteTemplate : public CMultiDocTemplate
{
public:
    CRouteTemplate()
        : CMultiDocTemplate(kFrameResource, [] { return new CRouteDoc; }, [] { return new CRouteFrame; },
                            [] { return new CRouteView; })
    {
        AddRouteHandlers([this](UINT nID, auto fn) { AddCommand(nID, fn); }, "template", kIdTemplate);
    }
};

class Frame : public UiTest
{
protected:
    CRouteApp m_app;
    CRouteTemplate m_template;

    void SetUp() override
    {
        UiTest::SetUp();
        g_route.clear();
        CRouteDoc::s_bDeleted = false;
        GetResources().RegisterMenu("test", kFrameResource, {
            MenuPopup("&Route", {MenuItem("View", kIdView), MenuItem("Document", kIdDoc),
                                 MenuItem("Template", kIdTemplate), MenuItem("Frame", kIdFrame),
                                 MenuItem("Application", kIdApp), MenuSeparator(),
                                 MenuItem("Disabled", kIdDisabled), MenuItem("Nobody", kIdNobody)}),
        });
        const ACCEL kAccels[] = {{FVIRTKEY | FCONTROL, 'D', kIdDoc}};
        GetResources().RegisterAccelerators("test", kFrameResource, kAccels);
        const CStringResource kStrings[] = {{kFrameResource, "Маршрут\nДокумент"}, {kIdDoc, "Документ отвечает\nДокумент"}};
        GetResources().RegisterStrings("test", kStrings);
    }

    CFrameWnd* OpenDocument()
    {
        CDocument* pDoc = m_template.OpenDocumentFile(nullptr);
        if (!pDoc)
            return nullptr;
        POSITION pos = pDoc->GetFirstViewPosition();
        CFrameWnd* pFrame = pDoc->GetNextView(pos)->GetParentFrame();
        m_app.m_pMainWnd = pFrame;
        return pFrame;
    }
};

QAction* MenuBarAction(CFrameWnd* pFrame, UINT nID)
{
    for (QAction* pAction : pFrame->GetSafeWidget()->findChildren<QAction*>()) {
        if (!pAction->menu() && pAction->data().toUInt() == nID)
            return pAction;
    }
    return nullptr;
}

TEST_F(Frame, AMenuCommandGoesViewDocumentTemplateFrameApplication)
{
    CFrameWnd* pFrame = OpenDocument();
    ASSERT_NE(nullptr, pFrame);
    PumpUiEvents();
    for (UINT nID : {kIdApp, kIdFrame, kIdTemplate, kIdDoc, kIdView}) {
        QAction* pAction = MenuBarAction(pFrame, nID);
        ASSERT_NE(nullptr, pAction);
        pAction->trigger();
        PumpUiEvents();
    }
    EXPECT_EQ((std::vector<std::string>{"app", "frame", "template", "document", "view"}), g_route);
    pFrame->DestroyWindow();
}

// A popup's items are brought up to date as it opens; the bar shows their state once it is
// rebuilt at the next idle pass. Idle passes alone leave the popups alone: nothing reads their
// items until they open, and the menu bar is rebuilt only for a change.
TEST_F(Frame, AnOpeningPopupDisablesTheItemsOfDisabledAndUnhandledCommands)
{
    CFrameWnd* pFrame = OpenDocument();
    ASSERT_NE(nullptr, pFrame);
    // Any message starts the idle work again, as input would.
    pFrame->PostMessage(WM_NULL);
    PumpUiEvents();
    CMenu* pMenu = pFrame->GetMenu();
    ASSERT_NE(nullptr, pMenu);
    EXPECT_EQ(0u, pMenu->GetMenuState(kIdDisabled, MF_BYCOMMAND) & MF_GRAYED) << "not opened yet";
    pFrame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(pMenu->GetSubMenu(0)->GetSafeHmenu()), 0);
    pFrame->PostMessage(WM_NULL);
    PumpUiEvents();
    EXPECT_EQ(MF_GRAYED, pMenu->GetMenuState(kIdDisabled, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_EQ(MF_GRAYED, pMenu->GetMenuState(kIdNobody, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_EQ(0u, pMenu->GetMenuState(kIdApp, MF_BYCOMMAND) & MF_GRAYED);
    ASSERT_NE(nullptr, MenuBarAction(pFrame, kIdDisabled));
    EXPECT_FALSE(MenuBarAction(pFrame, kIdDisabled)->isEnabled());
    EXPECT_TRUE(MenuBarAction(pFrame, kIdApp)->isEnabled());

    // A command sent anyway is dropped.
    pFrame->SendMessage(WM_COMMAND, kIdDisabled, 0);
    EXPECT_TRUE(g_route.empty());
    pFrame->DestroyWindow();
}

TEST_F(Frame, TheFramesAcceleratorTurnsAKeyIntoARoutedCommand)
{
    CFrameWnd* pFrame = OpenDocument();
    ASSERT_NE(nullptr, pFrame);
    CView* pView = pFrame->GetActiveView();
    ASSERT_NE(nullptr, pView);
    pView->SetFocus();
    QTest::keyClick(pView->GetSafeWidget(), Qt::Key_D, Qt::ControlModifier);
    PumpUiEvents();
    EXPECT_EQ((std::vector<std::string>{"document"}), g_route);

    CString strTitle;
    pFrame->GetWindowText(strTitle);
    // A new document is captioned by its default title (the resources' when a test before this
    // one registered them) before the frame's own.
    const std::string* pUntitled = GetResources().FindString(AFX_IDS_UNTITLED);
    EXPECT_EQ(CString(((pUntitled ? *pUntitled : "Untitled") + " - Маршрут").c_str()), strTitle);
    CString strPrompt;
    pFrame->GetMessageString(kIdDoc, strPrompt);
    EXPECT_EQ(CString("Документ отвечает"), strPrompt);
    pFrame->DestroyWindow();
}

TEST_F(Frame, OpeningAFileReadsItThroughSerializeAndAFailureLeavesNothingOpen)
{
    const std::string path = GetConfigFolder() + "/song.dat";
    {
        CFile file;
        ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
        const BYTE bytes[] = {0x78, 0x56, 0x34, 0x12};
        file.Write(bytes, sizeof(bytes));
    }
    auto* pDoc = dynamic_cast<CRouteDoc*>(m_template.OpenDocumentFile(path.c_str()));
    ASSERT_NE(nullptr, pDoc);
    EXPECT_EQ(0x12345678u, pDoc->m_dwValue);
    EXPECT_FALSE(pDoc->IsModified());
    EXPECT_EQ(CString("song.dat"), pDoc->GetTitle());
    POSITION pos = pDoc->GetFirstViewPosition();
    CFrameWnd* pFrame = pDoc->GetNextView(pos)->GetParentFrame();
    ASSERT_NE(nullptr, pFrame);
    pFrame->DestroyWindow();
    EXPECT_TRUE(CRouteDoc::s_bDeleted);

    CRouteDoc::s_bDeleted = false;
    EXPECT_EQ(nullptr, m_template.OpenDocumentFile((path + ".missing").c_str()));
    EXPECT_TRUE(CRouteDoc::s_bDeleted);
    EXPECT_EQ(nullptr, m_template.GetFirstDocPosition());
}

TEST_F(Frame, ClosingTheLastFrameOfADocumentClosesTheDocumentUnlessItIsModified)
{
    CFrameWnd* pFrame = OpenDocument();
    ASSERT_NE(nullptr, pFrame);
    CDocument* pDoc = pFrame->GetActiveDocument();
    ASSERT_NE(nullptr, pDoc);
    const HWND hFrame = pFrame->m_hWnd;

    pDoc->SetModifiedFlag(TRUE);
    pFrame->SendMessage(WM_CLOSE);
    EXPECT_TRUE(IsWindow(hFrame));
    EXPECT_FALSE(CRouteDoc::s_bDeleted);

    pDoc->SetModifiedFlag(FALSE);
    pFrame->SendMessage(WM_CLOSE);
    EXPECT_FALSE(IsWindow(hFrame));
    EXPECT_TRUE(CRouteDoc::s_bDeleted);
    EXPECT_EQ(nullptr, m_template.GetFirstDocPosition());
}

} // namespace

// A top-level window's rectangle is its outer frame both ways: moved to its own rectangle, a
// frame stays where it is.
TEST_F(Frame, AWindowMovedToItsOwnRectangleStaysPut)
{
    auto* pFrame = new CFrameWnd;   // a frame deletes itself when destroyed
    CFrameWnd& frame = *pFrame;
    ASSERT_TRUE(frame.Create(nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(40, 30, 340, 230), nullptr, 0));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.GetSafeWidget()));
    const CRect wanted(50, 60, 350, 260);
    frame.MoveWindow(&wanted);
    CRect placed;
    frame.GetWindowRect(&placed);
    EXPECT_EQ(wanted, placed);
    frame.MoveWindow(&placed);
    CRect again;
    frame.GetWindowRect(&again);
    EXPECT_EQ(placed, again);
    frame.DestroyWindow();
}
