#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include <vector>

#include "platform/resources/Resources.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/tests/UiTestSupport.h"

namespace {

constexpr UINT IDD_KEYS = 9201;
constexpr UINT IDD_PANEL = 9202;
constexpr int IDC_KEYS_NAME_LABEL = 1101;
constexpr int IDC_KEYS_NAME = 1102;
constexpr int IDC_KEYS_MUTE = 1103;
constexpr int IDC_KEYS_MODE_GROUP = 1104;
constexpr int IDC_KEYS_MODE_A = 1105;
constexpr int IDC_KEYS_MODE_B = 1106;
constexpr int IDC_KEYS_MODE_C = 1107;
constexpr int IDC_KEYS_RESET = 1108;
constexpr int IDC_PANEL_EDIT = 1201;
constexpr int IDC_PANEL_CHECK = 1202;

void RegisterKeyDialogs()
{
    static const CDialogResource kDialogs[] = {
        {IDD_KEYS,
         {"Клавиши", DS_MODALFRAME | WS_POPUP | WS_CAPTION, {0, 0, 220, 140}, "MS Shell Dlg", 8,
          {{"Static", "&Имя:", IDC_KEYS_NAME_LABEL, SS_LEFT, {7, 9, 30, 8}},
           {"Edit", "", IDC_KEYS_NAME, ES_AUTOHSCROLL | WS_TABSTOP | WS_BORDER, {40, 7, 100, 14}},
           {"Button", "&Mute", IDC_KEYS_MUTE, BS_AUTOCHECKBOX | WS_TABSTOP, {40, 25, 50, 10}},
           {"Button", "&Режим", IDC_KEYS_MODE_GROUP, BS_GROUPBOX, {7, 40, 150, 30}},
           {"Button", "A", IDC_KEYS_MODE_A, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, {15, 52, 30, 10}},
           {"Button", "B", IDC_KEYS_MODE_B, BS_AUTORADIOBUTTON, {50, 52, 30, 10}},
           {"Button", "C", IDC_KEYS_MODE_C, BS_AUTORADIOBUTTON, {85, 52, 30, 10}},
           {"Button", "&Reset", IDC_KEYS_RESET, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, {7, 80, 50, 14}},
           {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {109, 119, 50, 14}},
           {"Button", "Отмена", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, {163, 119, 50, 14}}}}},
        {IDD_PANEL,
         {"", WS_CHILD | DS_CONTROL, {60, 80, 100, 30}, "MS Shell Dlg", 8,
          {{"Edit", "", IDC_PANEL_EDIT, ES_AUTOHSCROLL | WS_TABSTOP | WS_BORDER, {0, 0, 60, 14}},
           {"Button", "&Loop", IDC_PANEL_CHECK, BS_AUTOCHECKBOX | WS_TABSTOP, {65, 2, 35, 10}}}}},
    };
    GetResources().RegisterDialogs("ui key tests", kDialogs);
}

// A modeless dialog that records the commands it gets.
class CKeysDialog : public CDialog
{
public:
    std::vector<int> m_commands;

    CKeysDialog()
    {
        AddCommand(IDC_KEYS_RESET, [this] { m_commands.push_back(IDC_KEYS_RESET); });
        AddCommand(IDOK, [this] { m_commands.push_back(IDOK); });
        AddCommand(IDCANCEL, [this] { m_commands.push_back(IDCANCEL); });
    }
};

// A key as the keyboard makes it: pressed and released on the window with the focus.
void Type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = QString())
{
    CWnd* pFocus = CWnd::GetFocus();
    ASSERT_NE(nullptr, pFocus);
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(pFocus->GetSafeWidget(), &press);
    if (CWnd* pNow = CWnd::GetFocus()) {
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(pNow->GetSafeWidget(), &release);
    }
    PumpUiEvents();
}

int FocusId()
{
    return CWnd::GetFocus() ? CWnd::GetFocus()->GetDlgCtrlID() : 0;
}

class DialogKeys : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        RegisterKeyDialogs();
        ASSERT_TRUE(m_dlg.Create(IDD_KEYS));
        m_dlg.ShowWindow(SW_SHOW);
        m_dlg.CheckRadioButton(IDC_KEYS_MODE_A, IDC_KEYS_MODE_C, IDC_KEYS_MODE_A);
        PumpUiEvents();
    }
    CTestApp m_app;
    CKeysDialog m_dlg;
};

// Alt+letter reaches the control whose text marks the letter: a label hands the focus on, a
// check box is focused and clicked, a push button is pressed; case and script do not matter.
TEST_F(DialogKeys, AltAndALetterChoosesTheControlItsTextMarks)
{
    m_dlg.GotoDlgCtrl(m_dlg.GetDlgItem(IDOK));
    Type(Qt::Key_M, Qt::AltModifier, "m");
    EXPECT_EQ(IDC_KEYS_MUTE, FocusId());
    EXPECT_EQ(static_cast<UINT>(BST_CHECKED), m_dlg.IsDlgButtonChecked(IDC_KEYS_MUTE));

    // A letter of another script comes as a character with Alt held.
    Type(Qt::Key_unknown, Qt::AltModifier, QString::fromUtf8("И"));
    EXPECT_EQ(IDC_KEYS_NAME, FocusId());

    // The group box's mnemonic goes to the tab stop after it: the group's first button.
    Type(Qt::Key_unknown, Qt::AltModifier, QString::fromUtf8("р"));
    EXPECT_EQ(IDC_KEYS_MODE_A, FocusId());

    Type(Qt::Key_R, Qt::AltModifier, "r");
    EXPECT_EQ((std::vector<int>{IDC_KEYS_RESET}), m_dlg.m_commands);

    // A hidden or disabled control has no mnemonic.
    m_dlg.GetDlgItem(IDC_KEYS_RESET)->EnableWindow(FALSE);
    Type(Qt::Key_R, Qt::AltModifier, "r");
    EXPECT_EQ(1u, m_dlg.m_commands.size());
}

// Without Alt a letter is a mnemonic only while the focus is on a control that types none.
TEST_F(DialogKeys, APlainLetterIsAMnemonicOnlyOutsideControlsThatType)
{
    m_dlg.GotoDlgCtrl(m_dlg.GetDlgItem(IDC_KEYS_NAME));
    Type(Qt::Key_M, Qt::NoModifier, "m");
    CString strName;
    m_dlg.GetDlgItemText(IDC_KEYS_NAME, strName);
    EXPECT_EQ("m", strName);
    EXPECT_EQ(IDC_KEYS_NAME, FocusId());

    m_dlg.GotoDlgCtrl(m_dlg.GetDlgItem(IDC_KEYS_MODE_B));
    Type(Qt::Key_M, Qt::NoModifier, "m");
    EXPECT_EQ(IDC_KEYS_MUTE, FocusId());
    EXPECT_EQ(static_cast<UINT>(BST_CHECKED), m_dlg.IsDlgButtonChecked(IDC_KEYS_MUTE));
}

// The arrow keys walk the radio buttons of one group (up to the next WS_GROUP control),
// wrapping, skipping disabled ones, and check the one they reach.
TEST_F(DialogKeys, ArrowKeysMoveWithinARadioGroup)
{
    m_dlg.GotoDlgCtrl(m_dlg.GetDlgItem(IDC_KEYS_MODE_A));
    struct CStep { Qt::Key key; int nFocus; };
    const CStep kSteps[] = {
        {Qt::Key_Down, IDC_KEYS_MODE_B}, {Qt::Key_Right, IDC_KEYS_MODE_C}, {Qt::Key_Down, IDC_KEYS_MODE_A},
        {Qt::Key_Up, IDC_KEYS_MODE_C}, {Qt::Key_Left, IDC_KEYS_MODE_B},
    };
    for (const CStep& step : kSteps) {
        SCOPED_TRACE(step.nFocus);
        Type(step.key);
        EXPECT_EQ(step.nFocus, FocusId());
        EXPECT_EQ(static_cast<UINT>(BST_CHECKED), m_dlg.IsDlgButtonChecked(step.nFocus));
        for (int nId : {IDC_KEYS_MODE_A, IDC_KEYS_MODE_B, IDC_KEYS_MODE_C}) {
            if (nId != step.nFocus) {
                EXPECT_EQ(static_cast<UINT>(BST_UNCHECKED), m_dlg.IsDlgButtonChecked(nId));
            }
        }
    }
    m_dlg.GetDlgItem(IDC_KEYS_MODE_C)->EnableWindow(FALSE);
    Type(Qt::Key_Down);
    EXPECT_EQ(IDC_KEYS_MODE_A, FocusId());
    EXPECT_TRUE(m_dlg.m_commands.empty());
}

// A DS_CONTROL child dialog is no stop of its own: Tab runs through its controls in its
// place, and the outer dialog's Enter and mnemonics work inside it.
TEST_F(DialogKeys, TabFlowsThroughAChildDialog)
{
    CDialog panel;
    ASSERT_TRUE(panel.Create(IDD_PANEL, &m_dlg));
    EXPECT_TRUE(panel.GetStyle() & WS_CHILD);
    EXPECT_EQ(&m_dlg, panel.GetParent());
    CRect rcPanel;
    panel.GetWindowRect(&rcPanel);
    m_dlg.ScreenToClient(&rcPanel);
    CRect rcExpected(60, 80, 160, 110);
    m_dlg.MapDialogRect(&rcExpected);
    EXPECT_EQ(rcExpected, rcPanel);
    panel.ShowWindow(SW_SHOW);

    m_dlg.GotoDlgCtrl(m_dlg.GetDlgItem(IDC_KEYS_RESET));
    std::vector<int> focused;
    for (int i = 0; i < 5; ++i) {
        Type(Qt::Key_Tab);
        focused.push_back(FocusId());
    }
    EXPECT_EQ((std::vector<int>{IDOK, IDCANCEL, IDC_PANEL_EDIT, IDC_PANEL_CHECK, IDC_KEYS_NAME}), focused);
    Type(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(IDC_PANEL_CHECK, FocusId());

    Type(Qt::Key_L, Qt::AltModifier, "l");
    EXPECT_EQ(static_cast<UINT>(BST_CHECKED), panel.IsDlgButtonChecked(IDC_PANEL_CHECK));
    panel.GotoDlgCtrl(panel.GetDlgItem(IDC_PANEL_EDIT));
    Type(Qt::Key_Return);
    Type(Qt::Key_Escape);
    EXPECT_EQ((std::vector<int>{IDOK, IDCANCEL}), m_dlg.m_commands);

    // Hidden, the child's controls leave the order.
    panel.ShowWindow(SW_HIDE);
    m_dlg.GotoDlgCtrl(m_dlg.GetDlgItem(IDCANCEL));
    Type(Qt::Key_Tab);
    EXPECT_EQ(IDC_KEYS_NAME, FocusId());
}

} // namespace
