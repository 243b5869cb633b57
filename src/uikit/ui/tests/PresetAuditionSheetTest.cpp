/*
 * Checks a property sheet that adds a preset row and an Audition button to its pages, by running
 * it modally and driving it with simulated clicks and keys. Each test builds the sheet, adds
 * pages, hands its steps to RunStepsInLoop and only then calls DoModal; the steps run inside the
 * modal loop, and the last one clicks OK or Cancel to end it. The fixture ties an integer property
 * to the page's edit field, so a typed value can be followed into the property and back. A
 * recording command and a recording application take the place of real audio and note what the
 * sheet asks of them.
 */
#include "uikit/ui/PresetAuditionPropertySheet.h"

#include <gtest/gtest.h>

#include <QLineEdit>

#include <string>
#include <vector>

#include "editing/Command.h"
#include "editing/CommandAudition.h"
#include "editing/EditGuard.h"
#include "editing/tests/NullEditTransport.h"
#include "platform/resources/Resources.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/tests/DialogSteps.h"
#include "uikit/PropNumeric.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/resources.h"

namespace {

constexpr UINT IDD_GAIN_PAGE = 61661;
constexpr UINT IDD_PAN_PAGE = 61662;
// Both pages use this id for their edit field. A lookup goes through the page that owns the field,
// so the two don't clash.
constexpr int IDC_GAIN_VALUE = 1201;
const GUID kGainPresets = {0x3C5D7E9F, 0x0A1B, 0x4C2D, {0x8E, 0x9F, 0x10, 0x21, 0x32, 0x43, 0x54, 0x65}};

// SetUp calls this before each test, so the same group name is registered again and again in one
// run. The array is static and outlives the call.
void RegisterGainPages()
{
    static const CDialogResource kDialogs[] = {
        {IDD_GAIN_PAGE,
         {"Усиление", WS_CHILD | WS_CAPTION | DS_CONTROL, {0, 0, 160, 60}, "MS Shell Dlg", 8,
          {{"Edit", "", IDC_GAIN_VALUE, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, {7, 7, 50, 12}}}}},
        {IDD_PAN_PAGE,
         {"Панорама", WS_CHILD | WS_CAPTION | DS_CONTROL, {0, 0, 120, 40}, "MS Shell Dlg", 8,
          {{"Edit", "", IDC_GAIN_VALUE, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, {7, 7, 50, 12}}}}},
    };
    GetResources().RegisterDialogs("uikit preset sheet tests", kDialogs);
}

// A command whose trial notes how the sheet looked while it ran.
class CTrialCommand final : public CCommand
{
public:
    UINT GetCommandId() override { return 32900; }
    BOOL Audition(IAuditionHost* pHost, CBaseDocument*) override
    {
        // The sheet is read after OnAuditionStarted and before the return, the only stretch in
        // which its audition mode can be seen from here. Without a sheet the trial is merely
        // counted.
        ++nAuditions;
        pHost->OnAuditionStarted();
        if (pSheet) {
            strTextDuringTrial = ItemText(pSheet, IDC_AUDITION);
            bOkEnabledDuringTrial = pSheet->GetDlgItem(IDOK)->IsWindowEnabled();
            bAuditionEnabledDuringTrial = pSheet->GetDlgItem(IDC_AUDITION)->IsWindowEnabled();
        }
        return TRUE;
    }

    CWnd* pSheet = nullptr;
    int nAuditions = 0;
    CString strTextDuringTrial;
    // Both flags start as the opposite of what the test expects, so a trial that never takes its
    // readings fails the test instead of passing by default.
    BOOL bOkEnabledDuringTrial = TRUE;
    BOOL bAuditionEnabledDuringTrial = FALSE;
};

// The application and transport while something plays: the user's stop is recorded.
class CPlayingApp final : public IAuditionApp, public CNullEditTransport
{
public:
    int GetAuditionDuration() override { return 3; }
    void StartPlayback() override { bPlaying = true; }
    // One object serves as application and transport, so a stop requested through the first is at
    // once visible through IsPlaying.
    void StopPlayback() override
    {
        bPlaying = false;
        ++nStops;
    }
    void RunMessageStep() override {}
    bool HasUnshownDropout() override { return false; }
    void ShowTrialEnded() override {}

    bool IsPlaying() override { return bPlaying; }

    bool bPlaying = true;
    int nStops = 0;
};

// Screen coordinates make controls with different parents comparable, such as a page and the
// sheet's own buttons.
CRect ScreenRect(CWnd* pWnd)
{
    CRect rc;
    pWnd->GetWindowRect(&rc);
    return rc;
}

// Replaces the text by key events, as a user would, instead of setting it directly. The control's
// widget is either the line edit itself or, as with a combo box, a parent with the edit inside. A
// failed ASSERT leaves only this helper; the calling step goes on.
void TypeInto(CWnd* pCtrl, const char* pszText)
{
    QWidget* pWidget = pCtrl->GetSafeWidget();
    auto* pEdit = qobject_cast<QLineEdit*>(pWidget);
    if (!pEdit)
        pEdit = pWidget->findChild<QLineEdit*>();
    ASSERT_NE(nullptr, pEdit);
    pEdit->setFocus();
    pEdit->selectAll();
    QTest::keyClick(pEdit, Qt::Key_Delete);
    QTest::keyClicks(pEdit, QString::fromUtf8(pszText));
}

class PresetAuditionSheet : public testing::Test
{
protected:
    void SetUp() override
    {
        InitUiForTesting();
        RegisterUikitUiResources();
        RegisterGainPages();
        CBaseApp::CreateFonts(8, 0, 700);
        m_page.AddProperty(IDC_GAIN_VALUE, &m_gain);
    }

    // Declared before the page that is given its address, so it is destroyed after the page.
    CPropInt m_gain{3, 0, 100};
    CGenPropertyPage m_page{IDD_GAIN_PAGE};
    CTrialCommand m_command;
};

} // namespace

// One page: no tabs, the page's title as caption, the preset row above the page, and OK,
// Cancel, Audition and Help in one column right of the page, each below the one before.
TEST_F(PresetAuditionSheet, OnePageStandsUnderThePresetRowWithTheButtonsInAColumn)
{
    CPresetAuditionPropertySheet sheet(nullptr, &kGainPresets, &m_command, nullptr);
    sheet.AddPage(&m_page);
    // The step captures the sheet by reference and does not run until DoModal below starts the
    // loop.
    RunStepsInLoop({[&] {
        CString caption;
        sheet.GetWindowText(caption);
        EXPECT_EQ("Усиление", caption);
        CWnd* pTabs = sheet.GetTabControl();
        // A sheet with one page may either have no tab control or keep one of empty size; both
        // count as no tabs.
        EXPECT_TRUE(!pTabs || ScreenRect(pTabs).IsRectEmpty());
        const CRect rcPage = ScreenRect(&m_page);
        const CRect rcCombo = ScreenRect(sheet.GetDlgItem(IDC_PRESET_COMBO));
        const CRect rcSave = ScreenRect(sheet.GetDlgItem(IDC_PRESET_SAVE));
        const CRect rcDelete = ScreenRect(sheet.GetDlgItem(IDC_PRESET_DELETE));
        EXPECT_EQ(rcPage.left, rcCombo.left);
        EXPECT_LT(rcCombo.top, rcPage.top);
        // A rectangle's right edge is exclusive, so equal edges mean that the controls touch
        // without gap or overlap.
        EXPECT_EQ(rcCombo.right, rcSave.left);
        EXPECT_EQ(rcSave.right, rcDelete.left);
        EXPECT_LE(rcSave.bottom, rcPage.top);
        EXPECT_EQ("Проба", ItemText(&sheet, IDC_AUDITION));
        int nTop = rcCombo.top;
        // -1 means that no button has been seen yet. The first button sets the column, and the
        // others must share its left edge.
        int nLeft = -1;
        for (int nID : {IDOK, IDCANCEL, IDC_AUDITION, IDHELP}) {
            SCOPED_TRACE(nID);
            const CRect rcButton = ScreenRect(sheet.GetDlgItem(nID));
            EXPECT_GT(rcButton.left, rcPage.right);
            EXPECT_TRUE(nLeft == -1 || nLeft == rcButton.left);
            EXPECT_GE(rcButton.top, nTop);
            nLeft = rcButton.left;
            // The next button may start at this bottom edge but not above it. After the loop nTop
            // is the bottom of Help, which must still lie within the client area.
            nTop = rcButton.bottom;
        }
        CRect rcClient;
        sheet.GetClientRect(&rcClient);
        // GetClientRect counts from the sheet's own corner; without the conversion the comparisons
        // below would mix two coordinate systems.
        sheet.ClientToScreen(&rcClient);
        EXPECT_LE(nTop, rcClient.bottom);
        EXPECT_LE(rcPage.bottom, rcClient.bottom);
        Click(sheet.GetDlgItem(IDCANCEL));
    }});
    EXPECT_EQ(IDCANCEL, sheet.DoModal());
}

// A sheet without a preset class or an auditioning command has neither row nor button.
TEST_F(PresetAuditionSheet, WithoutPresetsOrCommandThereIsNoRowAndNoAuditionButton)
{
    CPresetAuditionPropertySheet sheet(nullptr, nullptr, nullptr, "Усиление");
    sheet.AddPage(&m_page);
    RunStepsInLoop({[&] {
        EXPECT_EQ(nullptr, sheet.GetDlgItem(IDC_PRESET_COMBO));
        EXPECT_EQ(nullptr, sheet.GetDlgItem(IDC_AUDITION));
        // Help keeps its place below Cancel although the Audition button that otherwise stands
        // between them is missing.
        EXPECT_GT(ScreenRect(sheet.GetDlgItem(IDHELP)).top, ScreenRect(sheet.GetDlgItem(IDCANCEL)).top);
        Click(sheet.GetDlgItem(IDOK));
    }});
    EXPECT_EQ(IDOK, sheet.DoModal());
}

// The user saves two presets by typing a value and a name; choosing the first in the box again
// brings its value back into the page's field.
TEST_F(PresetAuditionSheet, SavedPresetsComeBackIntoThePage)
{
    CPresetAuditionPropertySheet sheet(nullptr, &kGainPresets, &m_command, nullptr);
    sheet.AddPage(&m_page);
    RunStepsInLoop({
        [&] {
            // Nothing is chosen at first. The count of 2 further down also relies on no presets of
            // this class being stored when the test starts.
            EXPECT_EQ(-1, static_cast<CComboBox*>(sheet.GetDlgItem(IDC_PRESET_COMBO))->GetCurSel());
            TypeInto(m_page.GetDlgItem(IDC_GAIN_VALUE), "42");
            TypeInto(sheet.GetDlgItem(IDC_PRESET_COMBO), "Loud");
            Click(sheet.GetDlgItem(IDC_PRESET_SAVE));
        },
        [&] {
            // Saving has carried the typed text from the field into the property.
            EXPECT_EQ(42, m_gain.Get());
            TypeInto(m_page.GetDlgItem(IDC_GAIN_VALUE), "5");
            TypeInto(sheet.GetDlgItem(IDC_PRESET_COMBO), "Soft");
            Click(sheet.GetDlgItem(IDC_PRESET_SAVE));
        },
        [&] {
            auto* pCombo = static_cast<CComboBox*>(sheet.GetDlgItem(IDC_PRESET_COMBO));
            ASSERT_EQ(2, pCombo->GetCount());
            // The preset saved last is the selected one, so a single Up key moves from "Soft" to
            // "Loud" above it.
            EXPECT_EQ(pCombo->FindStringExact(-1, "Soft"), pCombo->GetCurSel());
            QTest::keyClick(pCombo->GetSafeWidget(), Qt::Key_Up);
        },
        [&] {
            EXPECT_EQ("42", ItemText(&m_page, IDC_GAIN_VALUE));
            Click(sheet.GetDlgItem(IDOK));
        },
    });
    EXPECT_EQ(IDOK, sheet.DoModal());
    // The property held 42, then "5" was typed for the second preset; 42 at the end shows that the
    // chosen preset, not the last typed value, was kept.
    EXPECT_EQ(42, m_gain.Get());
}

// Audition runs the command's trial with every other control disabled and the button reading
// "Стоп"; afterwards the sheet is as before.
TEST_F(PresetAuditionSheet, AuditionRunsTheTrialWithTheSheetInAuditionMode)
{
    CPresetAuditionPropertySheet sheet(nullptr, &kGainPresets, &m_command, nullptr);
    sheet.AddPage(&m_page);
    // The command needs the sheet to take its readings during the trial; the other tests leave
    // this pointer null.
    m_command.pSheet = &sheet;
    RunStepsInLoop({
        [&] { Click(sheet.GetDlgItem(IDC_AUDITION)); },
        [&] {
            // These checks run in a step of their own, after the click has been handled. The first
            // four look at values noted during the trial, the rest at the sheet once it is over.
            EXPECT_EQ(1, m_command.nAuditions);
            EXPECT_EQ("Стоп", m_command.strTextDuringTrial);
            EXPECT_FALSE(m_command.bOkEnabledDuringTrial);
            EXPECT_TRUE(m_command.bAuditionEnabledDuringTrial);
            EXPECT_EQ("Проба", ItemText(&sheet, IDC_AUDITION));
            EXPECT_TRUE(sheet.GetDlgItem(IDOK)->IsWindowEnabled());
            EXPECT_TRUE(sheet.GetDlgItem(IDC_PRESET_COMBO)->IsWindowEnabled());
            Click(sheet.GetDlgItem(IDCANCEL));
        },
    });
    EXPECT_EQ(IDCANCEL, sheet.DoModal());
}

// While the transport plays, Audition is the stop button: playback stops, no trial starts.
TEST_F(PresetAuditionSheet, AuditionWhilePlayingStopsPlayback)
{
    CPlayingApp app;
    // The application and transport are global, and app is a local object, so the old pointers are
    // kept and put back before it goes out of scope.
    IAuditionApp* pOldApp = GetAuditionApp();
    IEditTransport* pOldTransport = GetEditTransport();
    SetAuditionApp(&app);
    SetEditTransport(&app);
    CPresetAuditionPropertySheet sheet(nullptr, &kGainPresets, &m_command, nullptr);
    sheet.AddPage(&m_page);
    RunStepsInLoop({
        [&] {
            // Puts the sheet into audition mode without a trial. The click must then reach the
            // application's StopPlayback and leave the mode again, which the caption and the
            // enabled OK button show.
            sheet.SetAuditionMode(TRUE);
            sheet.EnableAuditionButton();
            Click(sheet.GetDlgItem(IDC_AUDITION));
        },
        [&] {
            EXPECT_EQ(1, app.nStops);
            EXPECT_FALSE(app.bPlaying);
            EXPECT_EQ(0, m_command.nAuditions);
            EXPECT_EQ("Проба", ItemText(&sheet, IDC_AUDITION));
            EXPECT_TRUE(sheet.GetDlgItem(IDOK)->IsWindowEnabled());
            Click(sheet.GetDlgItem(IDCANCEL));
        },
    });
    EXPECT_EQ(IDCANCEL, sheet.DoModal());
    SetAuditionApp(pOldApp);
    SetEditTransport(pOldTransport);
}

// With several pages the tabs and the page stand below the preset row; a page the user turns
// to stands in the same place as the first.
TEST_F(PresetAuditionSheet, APageTurnedToStandsBelowThePresetRow)
{
    // The property and the page are declared before the sheet, so they are still alive when the
    // sheet is destroyed.
    CPropInt pan(0, -64, 64);
    CGenPropertyPage second(IDD_PAN_PAGE);
    second.AddProperty(IDC_GAIN_VALUE, &pan);
    CPresetAuditionPropertySheet sheet(nullptr, &kGainPresets, nullptr, "Эффект");
    sheet.AddPage(&m_page);
    sheet.AddPage(&second);
    // Lives outside the steps because the first one fills it and the second compares with it.
    CRect rcFirst;
    RunStepsInLoop({
        [&] {
            CWnd* pTabs = sheet.GetTabControl();
            ASSERT_NE(nullptr, pTabs);
            EXPECT_GT(ScreenRect(pTabs).top, ScreenRect(sheet.GetDlgItem(IDC_PRESET_COMBO)).bottom);
            rcFirst = ScreenRect(&m_page);
            // The second tab begins where the first one's text and margins end.
            CClientDC dc(pTabs);
            // Text is measured in the font selected into the device context, so the sheet's button
            // font has to be selected before the caption's width is taken.
            dc.SelectObject(sheet.GetDlgItem(IDOK)->GetFont());
            // With a caption 50 pixels wide the click lands at x = 2 + 50 + 16 + 6 = 74.
            const int xSecond = 2 + dc.GetTextExtent(m_page.GetCaption()).cx + 16 + 6;
            QTest::mouseClick(pTabs->GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(xSecond, 6));
        },
        [&] {
            EXPECT_EQ(1, sheet.GetActiveIndex());
            // Only the corners are compared, since the second page's template is smaller than the
            // first's: 120 by 40 against 160 by 60 units.
            EXPECT_EQ(rcFirst.TopLeft(), ScreenRect(&second).TopLeft());
            Click(sheet.GetDlgItem(IDCANCEL));
        },
    });
    EXPECT_EQ(IDCANCEL, sheet.DoModal());
}
