// The device link's windows against the stand-in component: the hardware mixer window, the
// main-frame commands, and the panel's buttons acting on a running wizard sheet.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <string>
#include <vector>

#include "automation/Z9Device.h"
#include "automation/tests/Z9FakeController.h"
#include "console/ui/Z9MixerDlg.h"
#include "console/ui/Z9WindowHost.h"
#include "console/ui/resources.h"
#include "platform/resources/Resources.h"
#include "platform/ui/CPropertySheet.h"
#include "platform/ui/UiResources.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/tests/CommandSink.h"
#include "platform/ui/tests/DialogSteps.h"
#include "shell/ui/tests/ShellUiTestSupport.h"

namespace {

constexpr UINT IDD_Z9_TEST_PAGE = 9401;
constexpr int IDC_Z9_TEST_PATCH_SELECTOR = 1625;
constexpr UINT ID_Z9_TEST_PATCH_SELECT = 40003;

void RegisterZ9TestPage()
{
    static const CDialogResource kDialogs[] = {
        {IDD_Z9_TEST_PAGE,
         {"Страница", WS_CHILD | WS_CAPTION | DS_CONTROL, {0, 0, 160, 80}, "MS Shell Dlg", 8,
          {{"Static", "", IDC_Z9_TEST_PATCH_SELECTOR, SS_LEFT, {7, 7, 100, 40}}}}},
    };
    GetResources().RegisterDialogs("console ui tests", kDialogs);
}

// A wizard page that shows Finish when it is the last one.
class CZ9TestPage : public CPropertyPage
{
public:
    explicit CZ9TestPage(bool bLast) : CPropertyPage(IDD_Z9_TEST_PAGE), m_bLast(bLast) {}
    BOOL OnSetActive() override
    {
        GetSheet()->PostMessage(PSM_SETWIZBUTTONS, 0, m_bLast ? PSWIZB_BACK | PSWIZB_FINISH : PSWIZB_NEXT);
        return CPropertyPage::OnSetActive();
    }

private:
    bool m_bLast;
};


class Z9Windows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitShellUiForTesting();
        RegisterConsoleUiResources();
        RegisterZ9TestPage();
        SetZ9DeviceHost(&GetZ9WindowHost());
        ASSERT_EQ(S_OK, CreateZ9Controller());
    }
    void TearDown() override
    {
        SetWizardMode(0);
        ShutdownZ9Device();
        SetZ9DeviceHost(nullptr);
    }
    static std::vector<std::string>& Calls() { return CZ9FakeController::World().calls; }

    CZ9FakeControllerClass m_component;
};

} // namespace

// The mixer window's widget, found by its caption; null when there is none.
QWidget* Z9MixerWidget()
{
    for (QWidget* pWidget : QApplication::topLevelWidgets()) {
        if (pWidget->windowTitle() == QString::fromUtf8("Смеситель Halbrek Z-9") && pWidget->isVisible())
            return pWidget;
    }
    return nullptr;
}

// The window makes the component's mixer view in itself and destroys it with itself; closed by
// the user or by the panel it is gone, and the next command makes a new one.
TEST_F(Z9Windows, TheMixerWindowCarriesTheComponentsMixerView)
{
    EXPECT_FALSE(IsZ9MixerVisible());
    ASSERT_TRUE(ShowZ9Mixer());
    EXPECT_TRUE(IsZ9MixerVisible());
    EXPECT_TRUE(GetZ9WindowHost().IsMixerVisible());
    EXPECT_EQ((std::vector<std::string>{"CreateMixerView 1073741824 0 0 640 480"}), Calls());
    ASSERT_TRUE(ShowZ9Mixer());   // shown again, not made again
    EXPECT_EQ(1u, Calls().size());

    Calls().clear();
    QWidget* pWidget = Z9MixerWidget();
    ASSERT_NE(nullptr, pWidget);
    pWidget->close();
    EXPECT_EQ((std::vector<std::string>{"DestroyMixerView"}), Calls());
    EXPECT_FALSE(IsZ9MixerVisible());
    EXPECT_FALSE(GetZ9WindowHost().IsMixerVisible());
    EXPECT_EQ(nullptr, Z9MixerWidget());

    Calls().clear();
    ASSERT_TRUE(ShowZ9Mixer());
    EXPECT_TRUE(IsZ9MixerVisible());
    ExecutePanelCommand("CloseMixerWindow", 0);
    EXPECT_EQ((std::vector<std::string>{"CreateMixerView 1073741824 0 0 640 480", "DestroyMixerView"}), Calls());
    EXPECT_FALSE(IsZ9MixerVisible());
}

// The program's start-up creates the component and its exit stops it; without the device the
// device's popup leaves the menus, and the commands reach the component's windows.
TEST_F(Z9Windows, TheMainFrameCarriesTheDeviceCommands)
{
    ShutdownZ9Device();   // the program makes its own component
    RegisterZ9MainFrameCommands();
    {
        CStartedApp started({});
        ASSERT_TRUE(started.bStarted);
        CMainFrame* pFrame = started.app.GetMainFrame();
        ASSERT_NE(nullptr, GetZ9Controller());
        EXPECT_FALSE(IsZ9DeviceReady());
        // The frame's menu and the project's keep their File menu and lose the device's, also
        // in a project opened later.
        const auto expectNoDeviceMenu = [](CMenu* pMenu) {
            ASSERT_NE(nullptr, pMenu);
            CString strFirst;
            pMenu->GetMenuString(0, strFirst, MF_BYPOSITION);
            EXPECT_EQ(CString("&Файл"), strFirst);
            for (UINT nItem = 0; nItem < pMenu->GetMenuItemCount(); ++nItem) {
                CString strItem;
                pMenu->GetMenuString(nItem, strItem, MF_BYPOSITION);
                EXPECT_NE(CString("Halbrek Z-9"), strItem);
            }
            for (UINT nID : {ID_Z9_MIXER_WINDOW, ID_Z9_EFFECT_WINDOW, ID_Z9_COPY_PROTECT})
                EXPECT_EQ(static_cast<UINT>(-1), pMenu->GetMenuState(nID, MF_BYCOMMAND));
        };
        ASSERT_NE(nullptr, pFrame->MDIGetActive());
        expectNoDeviceMenu(pFrame->GetMenu());
        expectNoDeviceMenu(pFrame->MDIGetActive()->GetMenu());
        ASSERT_NE(nullptr, pFrame->MDIGetActive()->GetActiveDocument());
        pFrame->MDIGetActive()->GetActiveDocument()->SetTitle("First");
        pFrame->SendMessage(WM_COMMAND, ID_FILE_NEW, 0);
        ASSERT_NE(nullptr, pFrame->MDIGetActive());
        ASSERT_NE(nullptr, pFrame->MDIGetActive()->GetActiveDocument());
        EXPECT_STRNE("First", pFrame->MDIGetActive()->GetActiveDocument()->GetTitle());
        expectNoDeviceMenu(pFrame->MDIGetActive()->GetMenu());

        Calls().clear();
        pFrame->SendMessage(WM_COMMAND, ID_Z9_EFFECT_WINDOW, 0);
        pFrame->SendMessage(WM_COMMAND, ID_Z9_COPY_PROTECT, 0);
        EXPECT_EQ((std::vector<std::string>{"OpenEffectWindow 0 0 0 640 480", "OpenCopyProtectDialog 16 16"}),
                  Calls());
        CZ9FakeController::World().hrEffectWindowOpen = S_OK;
        Calls().clear();
        pFrame->SendMessage(WM_COMMAND, ID_Z9_EFFECT_WINDOW, 0);
        EXPECT_EQ(std::vector<std::string>(), Calls());
        pFrame->SendMessage(WM_COMMAND, ID_Z9_MIXER_WINDOW, 0);
        EXPECT_TRUE(IsZ9MixerVisible());
        Calls().clear();
        EXPECT_EQ(0, started.Close());
        EXPECT_FALSE(IsZ9MixerVisible());
        EXPECT_EQ((std::vector<std::string>{"PostHostEvent 666 962 0", "DestroyMixerView"}), Calls());
        EXPECT_EQ(nullptr, GetZ9Controller());
    }
    UnregisterZ9MainFrameCommands();
}

// The panel's [1] and [2] buttons move a running wizard: Next on a middle page, Finish on the
// last one, Back from there; Select reaches the patch selector's first child.
TEST_F(Z9Windows, PanelButtonsMoveARunningWizard)
{
    CPropertySheet sheet("Мастер");
    CZ9TestPage first(false);
    CZ9TestPage last(true);
    sheet.AddPage(&first);
    sheet.AddPage(&last);
    sheet.SetWizardMode();
    SetWizardMode(kZ9WizardGuitar);
    // The first child of the patch selector, which takes the panel's choice.
    CCommandSink child;
    RunStepsInLoop({
        [&] {
            EXPECT_EQ(&first, sheet.GetActivePage());
            ExecutePanelCommand("Select", 0);   // a selector without a child: no choice to make
            EXPECT_TRUE(child.m_commands.empty());
            ExecutePanelCommand("[2]/Next", 0);
        },
        [&] {
            EXPECT_EQ(&last, sheet.GetActivePage());
            ExecutePanelCommand("[1]/Prev", 0);
        },
        [&] {
            EXPECT_EQ(&first, sheet.GetActivePage());
            CWnd* pSelector = first.GetDlgItem(IDC_Z9_TEST_PATCH_SELECTOR);
            ASSERT_NE(nullptr, pSelector);
            ASSERT_TRUE(child.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 20, 20), pSelector, 1));
            ExecutePanelCommand("Select", 0);
        },
        [&] {
            EXPECT_EQ((std::vector<UINT>{ID_Z9_TEST_PATCH_SELECT}), child.m_commands);
            ExecutePanelCommand("[2]/Next", 0);
        },
        [&] { EXPECT_EQ(&last, sheet.GetActivePage()); },
        // The last page has shown its Finish button by now.
        [&] {
            EXPECT_TRUE(sheet.GetDlgItem(ID_WIZFINISH)->IsWindowVisible());
            ExecutePanelCommand("[2]/Next", 0);
        },
    });
    EXPECT_EQ(ID_WIZFINISH, sheet.DoModal());
}
