/*
 * Runs the modal plug-in dialog over a fake plug-in and checks its tabs, preset row, audition and
 * help buttons, and the way OK applies a page. Run queues a look step and a button press and then
 * enters DoModal, so the checks inside a look see a live window and the results are compared after
 * it has closed. The fixture clears the tab remembered for the fake's class id, because that
 * memory outlasts a dialog. One test uses a real LV2 plug-in instead, to follow a slider movement
 * down to the plug-in's control.
 */
#include "plugins/ui/PlugInDlg.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QTextBrowser>

#include <string>
#include <vector>

#include "editing/Command.h"
#include "editing/EditGuard.h"
#include "platform/base/Com.h"
#include "platform/base/MediaParams.h"
#include "platform/ui/Controls.h"
#include "platform/ui/CommCtrlDefs.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/TabCtrl.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/tests/DialogSteps.h"
#include "plugins/Lv2ClassId.h"
#include "plugins/Lv2PlugInScan.h"
#include "plugins/Lv2World.h"
#include "plugins/PlugInManagers.h"
#include "plugins/tests/Lv2TestSupport.h"
#include "plugins/ui/ParamPropPage.h"
#include "plugins/ui/resources.h"
#include "plugins/ui/tests/FakeParamPlugIn.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/resources.h"
#include "UndoDataFakes.h"

namespace {

// Supplies just a command id; the audition test needs a command to pass to the dialog, not one
// that does anything.
class CTrialCommand final : public CCommand
{
public:
    UINT GetCommandId() override { return 0xDE00; }
};

class PlugInDlg : public testing::Test
{
protected:
    void SetUp() override
    {
        InitUiForTesting();
        RegisterUikitUiResources();
        RegisterPluginsUiResources();
        CBaseApp::CreateFonts(8, 0, 700);
        CParamPropPage::RegisterClasses();
        // Makes the class kRefusingPage available, which one test lists among the plug-in's pages.
        RegisterRefusingPage();
        m_pPlugIn = new CFakeParamPlugIn({{"Gain", -90, 24}, {"On", 0, 1, MPT_BOOL, 1}});
        // The last tab is remembered per plug-in class beyond the life of a dialog. Setting it to
        // -1 keeps one test's choice from deciding where the next one starts.
        FindPresetMemory(kFakePlugInClassId)->nTab = -1;
    }
    void TearDown() override
    {
        m_pPlugIn->Release();
        PumpUiEvents();
    }
    IUnknown* PlugIn() { return static_cast<IMediaParamInfo*>(m_pPlugIn); }
    // Runs the dialog, calls look while it is shown and then presses nButton.
    INT_PTR Run(CPlugInDlg& dlg, const std::function<void()>& look, int nButton = IDCANCEL)
    {
        // DoModal blocks until the dialog ends, so both steps are queued first. The look may
        // already have closed the window, which is why the handle is checked before the button is
        // pressed.
        RunStepsInLoop({look, [&dlg, nButton] {
                            if (dlg.m_hWnd)
                                dlg.SendMessage(WM_COMMAND, MAKEWPARAM(nButton, BN_CLICKED));
                        }});
        return dlg.DoModal();
    }
    static CTabCtrl* Tabs(CPlugInDlg& dlg) { return static_cast<CTabCtrl*>(dlg.GetDlgItem(IDC_PLUGIN_TABS)); }
    static void ChooseTab(CPlugInDlg& dlg, int nTab)
    {
        // Selecting a tab from code sends no notification, so TCN_SELCHANGE is sent by hand. The
        // dialog answers it by changing the page, or by putting the old tab back if the page
        // refuses.
        Tabs(dlg)->SetCurSel(nTab);
        NMHDR header{Tabs(dlg)->m_hWnd, static_cast<UINT_PTR>(IDC_PLUGIN_TABS), TCN_SELCHANGE};
        dlg.SendMessage(WM_NOTIFY, IDC_PLUGIN_TABS, reinterpret_cast<LPARAM>(&header));
    }

    CFakeParamPlugIn* m_pPlugIn = nullptr;
};

TEST_F(PlugInDlg, OnePageShowsNoTabsAndSeveralShowTheirTitles)
{
    struct Case
    {
        std::vector<std::string> groups;
        BOOL bMixing;
        std::vector<std::string> tabs;
    };
    // One page gives no tabs, two groups give one tab each. The mixing tab is a second page beside
    // the single parameter page, so both then need titles.
    const Case cases[] = {
        {{}, FALSE, {}},
        {{"Level", "Switches"}, FALSE, {"Level", "Switches"}},
        {{}, TRUE, {"Параметры", "Смешивание"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tabs.size());
        m_pPlugIn->m_groupTitles = c.groups;
        CPlugInDlg dlg(nullptr, &kFakePlugInClassId, PlugIn(), "Gain", nullptr);
        dlg.SetMixingTab(c.bMixing);
        std::vector<std::string> tabs;
        CString strCaption;
        Run(dlg, [&] {
            dlg.GetWindowText(strCaption);
            for (int i = 0; i < Tabs(dlg)->GetItemCount(); ++i) {
                // The tab control copies the text into this buffer, at most cchTextMax characters
                // with the ending zero.
                char szText[64] = {};
                TCITEM item;
                item.mask = TCIF_TEXT;
                item.pszText = szText;
                item.cchTextMax = sizeof(szText);
                Tabs(dlg)->GetItem(i, &item);
                tabs.push_back(szText);
            }
        });
        EXPECT_EQ(tabs, c.tabs);
        // The caption is the label given to the constructor, whichever pages are shown.
        EXPECT_STREQ(strCaption.c_str(), "Gain");
    }
}

TEST_F(PlugInDlg, WithoutSavedStateThePresetRowGoesAndThePagesMoveUp)
{
    for (bool bPersist : {true, false}) {
        SCOPED_TRACE(bPersist);
        m_pPlugIn->m_bPersist = bPersist;
        CPlugInDlg dlg(nullptr, &kFakePlugInClassId, PlugIn(), "Gain", nullptr);
        BOOL bComboShown = FALSE;
        CRect rcTabs, rcCombo;
        Run(dlg, [&] {
            CWnd* pCombo = dlg.GetDlgItem(IDC_PRESET_COMBO);
            bComboShown = pCombo->IsWindowVisible();
            pCombo->GetWindowRect(&rcCombo);
            // Window rectangles come in screen coordinates; both are turned into client
            // coordinates, and this has to happen while the dialog's window exists.
            dlg.ScreenToClient(&rcCombo);
            Tabs(dlg)->GetWindowRect(&rcTabs);
            dlg.ScreenToClient(&rcTabs);
        });
        EXPECT_EQ(bComboShown, bPersist ? TRUE : FALSE);
        // The combo's rectangle is read even when it is hidden and serves as the mark: the tabs
        // start below it when state can be saved, and above its lower edge when it cannot.
        if (bPersist)
            EXPECT_GT(rcTabs.top, rcCombo.bottom);
        else
            EXPECT_LT(rcTabs.top, rcCombo.bottom);
    }
}

TEST_F(PlugInDlg, ReopeningStartsOnTheTabUsedLast)
{
    m_pPlugIn->m_groupTitles = {"Level", "Switches"};
    {
        // The inner block ends the first dialog before the second is made, so the tab can only
        // come from the memory kept for the class id.
        CPlugInDlg dlg(nullptr, &kFakePlugInClassId, PlugIn(), "Gain", nullptr);
        Run(dlg, [&] { ChooseTab(dlg, 1); });
        EXPECT_EQ(dlg.GetCurrentPage(), 1);
    }
    CPlugInDlg again(nullptr, &kFakePlugInClassId, PlugIn(), "Gain", nullptr);
    // No tab has the index -1, so the check below also fails if the step never ran.
    int nShown = -1;
    Run(again, [&] { nShown = Tabs(again)->GetCurSel(); });
    EXPECT_EQ(nShown, 1);
    EXPECT_EQ(again.GetCurrentPage(), 1);
}

TEST_F(PlugInDlg, APageThatRefusesToGoKeepsItsTabAndOkWaitsForItsApply)
{
    // Lists the page classes directly instead of through group titles, with the refusing page
    // first so that the dialog opens on it.
    m_pPlugIn->m_pages = {kRefusingPage, ParamPageClassId(0)};
    CPlugInDlg dlg(nullptr, &kFakePlugInClassId, PlugIn(), "Gain", nullptr);
    BOOL bOpenAfterOk = FALSE;
    int nTab = -1;
    const INT_PTR nResult = Run(dlg, [&] {
        // ChooseTab has already moved the selection to 1 in the control, so reading 0 afterwards
        // shows that the dialog moved it back.
        ChooseTab(dlg, 1);
        nTab = Tabs(dlg)->GetCurSel();
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
        // Read directly after OK, before the queued cancel ends the dialog. The final IDCANCEL
        // confirms that OK did not end it.
        bOpenAfterOk = dlg.m_hWnd != nullptr;
    });
    EXPECT_EQ(nTab, 0);
    EXPECT_EQ(dlg.GetCurrentPage(), 0);
    EXPECT_TRUE(bOpenAfterOk);
    EXPECT_EQ(nResult, IDCANCEL);
}

TEST_F(PlugInDlg, OkAppliesTheShownPageOnly)
{
    m_pPlugIn->m_groupTitles = {"Level", "Switches"};
    CPlugInDlg dlg(nullptr, &kFakePlugInClassId, PlugIn(), "Gain", nullptr);
    const INT_PTR nResult = Run(
        dlg,
        [&] {
            // The first page is changed and left; the second is shown when OK is pressed.
            auto* pPage = static_cast<CParamPropPage*>(dlg.GetPage(0));
            auto* pSlider = static_cast<CSliderCtrl*>(pPage->GetPageWindow()->GetDlgItem(kFirstParamControlId));
            // The far right of the slider, which stands for 24. The page is left before OK, so the
            // plug-in's Gain must still be -90 at the end.
            pSlider->SetPos(1000);
            // Calls the page's handler for row 0 directly, in place of the scroll message.
            pPage->OnControlChanged(0);
            ChooseTab(dlg, 1);
            // On is the only parameter of the second group, so it is row 0 of its page and uses
            // the first control id again, although it is parameter 1 of the plug-in.
            auto* pSwitches = static_cast<CParamPropPage*>(dlg.GetPage(1));
            static_cast<CButton*>(pSwitches->GetPageWindow()->GetDlgItem(kFirstParamControlId))->SetCheck(BST_CHECKED);
            pSwitches->OnControlChanged(0);
        },
        IDOK);
    EXPECT_EQ(nResult, IDOK);
    EXPECT_FLOAT_EQ(m_pPlugIn->m_values[0], -90.0f);
    EXPECT_FLOAT_EQ(m_pPlugIn->m_values[1], 1.0f);
}

TEST_F(PlugInDlg, TheAuditionButtonShowsOnlyForACommandWhileNothingPlays)
{
    CTrialCommand command;
    CRecordingTransport playing;
    playing.m_bPlaying = true;
    struct Case
    {
        const char* pszName;
        CCommand* pCommand;
        IEditTransport* pTransport;
        BOOL bShown;
    };
    // The button needs a command to try out. With the same command it is hidden again once the
    // transport reports that something is playing.
    const Case cases[] = {
        {"no command", nullptr, nullptr, FALSE},
        {"a command", &command, nullptr, TRUE},
        {"playing", &command, &playing, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        // The transport is set for the whole process and points to a local object, so it is in
        // place before the dialog is made and taken away again right after the run.
        SetEditTransport(c.pTransport);
        CPlugInDlg dlg(nullptr, &kFakePlugInClassId, PlugIn(), "Gain", c.pCommand);
        BOOL bShown = FALSE;
        Run(dlg, [&] { bShown = dlg.GetDlgItem(IDC_AUDITION)->IsWindowVisible(); });
        SetEditTransport(nullptr);
        EXPECT_EQ(bShown, c.bShown);
    }
}

TEST_F(PlugInDlg, APlugInWithoutPagesEndsAtOnce)
{
    // No page is registered under this id, so none can be created and the dialog has nothing to
    // show.
    m_pPlugIn->m_pages = {GUID{0x1, 0x2, 0x3, {4, 5, 6, 7, 8, 9, 10, 11}}};
    CPlugInDlg dlg(nullptr, &kFakePlugInClassId, PlugIn(), "Gain", nullptr);
    // Called without Run: no window appears, so queued steps would have nothing to work on.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_hWnd, nullptr);
}

TEST_F(PlugInDlg, TheSiteAnswersTheInterfaceLanguagesLocale)
{
    CPlugInDlg dlg(nullptr, &kFakePlugInClassId, PlugIn(), "Gain", nullptr);
    LCID lcid = 0;
    // The site answers without the dialog being shown; a null result pointer is refused before a
    // valid one is tried.
    EXPECT_EQ(E_INVALIDARG, dlg.GetLocaleID(nullptr));
    ASSERT_EQ(S_OK, dlg.GetLocaleID(&lcid));
    // 0x0419 is the Windows locale id for Russian, the language of the page titles expected above.
    EXPECT_EQ(lcid, 0x0419u);
    void* pv = nullptr;
    ASSERT_EQ(S_OK, dlg.QueryInterface(IID_IPropertyPageSite, &pv));
    EXPECT_EQ(pv, static_cast<IPropertyPageSite*>(&dlg));
}

TEST_F(PlugInDlg, MovingTheLv2GainsSliderAndPressingOkSetsItsControl)
{
    CTestLv2Path path;
    CLv2World world;
    world.LoadSystemPlugins();
    CLv2PlugInScan scan(world);
    scan.Register();
    const CLSID gain = Lv2ClassId("urn:tonvale:lv2:test:gain");
    // The test keeps its own reference to the instance the dialog edits, so the value can be read
    // back after the dialog has ended. It is released on the last line.
    IMediaParams* pValues = nullptr;
    ASSERT_EQ(S_OK, CoCreateInstance(gain, nullptr, CLSCTX_INPROC_SERVER, IID_IMediaParams,
                                     reinterpret_cast<void**>(&pValues)));
    CPlugInDlg dlg(nullptr, &gain, pValues, "Test gain", nullptr);
    const INT_PTR nResult = Run(
        dlg,
        [&] {
            auto* pPage = static_cast<CParamPropPage*>(dlg.GetPage(0));
            auto* pSlider = static_cast<CSliderCtrl*>(pPage->GetPageWindow()->GetDlgItem(kFirstParamControlId));
            pSlider->SetPos(750);
            // The message makes the page take up the new position; the value reaches the plug-in
            // when OK applies the page.
            pPage->GetPageWindow()->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 750),
                                                reinterpret_cast<LPARAM>(pSlider->m_hWnd));
        },
        IDOK);
    EXPECT_EQ(nResult, IDOK);
    MP_DATA value = 0;
    ASSERT_EQ(S_OK, pValues->GetParam(0, &value));
    // Position 750 is three quarters of the slider's 1000 steps, which is 1.5 in this control's
    // range.
    EXPECT_FLOAT_EQ(value, 1.5f);
    pValues->Release();
}

// A page without help of its own: Help opens the help file the plug-in's registration names,
// through the desktop; without one nothing opens.
TEST_F(PlugInDlg, HelpOpensThePlugInsHelpFileThroughTheDesktop)
{
    QTextBrowser opened;   // takes what the desktop would open
    // From here on Qt passes file addresses to the browser's setSource slot instead of starting a
    // program. The handler holds for the whole process, so it is removed before the browser is
    // destroyed.
    QDesktopServices::setUrlHandler("file", &opened, "setSource");
    // The first pass has no help file and expects an empty address. The second has a blank in its
    // path, which must arrive as part of one address.
    for (const std::string& strHelpFile : {std::string(), std::string("/opt/fx docs/gain.html")}) {
        // The entry uses the fake's class id, since that is how the dialog finds the registration
        // and its help file.
        auto pEntry = std::make_unique<CAudioPlugIn>(kFakePlugInClassId, IID_IBaseFilter, "Gain", "", strHelpFile, -1);
        CAudioPlugInManager::GetInstance()->Add(std::move(pEntry));
        // Clears the address left by the pass before, so that a pass which opens nothing is seen
        // as empty.
        opened.setSource(QUrl());
        CPlugInDlg dlg(nullptr, &kFakePlugInClassId, PlugIn(), "Gain", nullptr);
        Run(dlg, [&] { dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PLUGIN_HELP, BN_CLICKED)); });
        // Without this the entry of the first pass would still be listed under the same class id
        // in the second.
        CAudioPlugInManager::GetInstance()->RemoveAll();
        EXPECT_EQ(strHelpFile.empty() ? std::string() : "file:///opt/fx docs/gain.html",
                  opened.source().toString().toStdString());
    }
    QDesktopServices::unsetUrlHandler("file");
}

}   // namespace
