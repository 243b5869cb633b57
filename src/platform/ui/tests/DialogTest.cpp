/*
 * Checks template dialogs from the outside: the controls they make, the data they exchange, their
 * keys and focus, what happens to the owner, and dialog units. DoModal does not return until the
 * dialog ends, so a modal test fills m_steps first; OnInitDialog posts a message for step 0, and
 * WindowProc runs each step and posts the next from inside DoModal. Steps capture the test's
 * locals by reference, and the code after DoModal checks the result and the members. Something
 * must end the dialog (a step, a handler or the owner), or DoModal goes on waiting. Modeless tests
 * call Create and act on the dialog directly.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <cstdlib>
#include <cstring>

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/base/MessageBox.h"
#include "platform/resources/Resources.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/ModalLoop.h"
#include "platform/ui/tests/DialogSteps.h"
#include "platform/ui/tests/UiTestSupport.h"

namespace {

constexpr UINT IDD_TRACK = 9101;
constexpr UINT IDD_COLOURS = 9102;
constexpr int IDC_NAME = 1001;
constexpr int IDC_CHANNEL = 1002;
constexpr int IDC_MUTE = 1003;
constexpr int IDC_PORT = 1004;
constexpr int IDC_MODE_A = 1005;
constexpr int IDC_MODE_B = 1006;
constexpr int IDC_MODE_C = 1007;
constexpr int IDC_LABEL = 1008;
constexpr int IDC_COLOURS = 1010;
constexpr int IDC_SWATCHES = 1011;

// Runs from SetUp before each test, registering the same table again under the same name. The
// table is static, so its storage outlives the call.
void RegisterTestDialogs()
{
    // The order of the controls matters: it is the tab order the tests expect. WS_GROUP on A and
    // again on OK bounds the radio group to A, B and C, and only A of the three is a tab stop.
    static const CDialogResource kDialogs[] = {
        {IDD_TRACK,
         {"Дорожка", DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU, {0, 0, 200, 120}, "MS Shell Dlg", 8,
          {{"Static", "Имя:", IDC_LABEL, SS_LEFT, {7, 9, 30, 8}},
           {"Edit", "", IDC_NAME, ES_AUTOHSCROLL | WS_TABSTOP | WS_BORDER, {40, 7, 100, 14}},
           {"Edit", "", IDC_CHANNEL, ES_AUTOHSCROLL | WS_TABSTOP | WS_BORDER, {40, 25, 40, 14}},
           {"Button", "Выкл.", IDC_MUTE, BS_AUTOCHECKBOX | WS_TABSTOP, {90, 25, 50, 10}},
           {"ComboBox", "", IDC_PORT, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, {40, 43, 100, 60}},
           {"Button", "A", IDC_MODE_A, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, {40, 61, 30, 10}},
           {"Button", "B", IDC_MODE_B, BS_AUTORADIOBUTTON, {75, 61, 30, 10}},
           {"Button", "C", IDC_MODE_C, BS_AUTORADIOBUTTON, {110, 61, 30, 10}},
           {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, {89, 99, 50, 14}},
           {"Button", "Отмена", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, {143, 99, 50, 14}}}}},
        {IDD_COLOURS,
         {"Цвета", DS_MODALFRAME | WS_POPUP | WS_CAPTION, {10, 10, 150, 100}, "MS Shell Dlg", 8,
          {{"ComboBox", "", IDC_COLOURS, CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_TABSTOP, {7, 7, 100, 60}},
           {"ListBox", "", IDC_SWATCHES, LBS_OWNERDRAWFIXED | LBS_NOTIFY | WS_TABSTOP, {7, 30, 100, 40}},
           {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {93, 79, 50, 14}}}}},
    };
    GetResources().RegisterDialogs("ui tests", kDialogs);
}

// Private to these tests; wParam carries the index of the step to run. It must differ from other
// WM_APP messages posted to the dialog, such as the WM_APP + 1 of the idle test, which would
// otherwise run a step.
constexpr UINT WM_TEST_ACTION = WM_APP + 7;

// A dialog that runs the test's steps from inside its modal loop, one posted message each.
class CScriptedDialog : public CDialog
{
public:
    using CDialog::CDialog;
    // Fill this before DoModal. What the steps capture by reference must live until DoModal
    // returns.
    std::vector<std::function<void()>> m_steps;
    std::vector<CRecordedMsg> m_commands;      // WM_COMMAND, WM_HSCROLL, WM_VSCROLL seen

    // The first step is posted, not called, so it runs once initialisation is over and sees the
    // dialog filled and with its focus set. A dialog without steps gets the message too and does
    // nothing with it.
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        PostMessage(WM_TEST_ACTION, 0);
        return TRUE;
    }

protected:
    // The step message is consumed here; all others, the recorded ones included, go on to CDialog,
    // so recording does not change how the dialog behaves.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND || message == WM_HSCROLL || message == WM_VSCROLL)
            m_commands.push_back({message, wParam, lParam});
        if (message != WM_TEST_ACTION)
            return CDialog::WindowProc(message, wParam, lParam);
        const size_t nStep = wParam;
        // The chain stops at the first index past the end: with two steps, indexes 0 and 1 run and
        // a message with index 2 does nothing.
        if (nStep < m_steps.size()) {
            m_steps[nStep]();
            // Posted only after the step returns, so messages the step itself posted to the dialog
            // are queued ahead of the next step. That is why a test splits an action and the check
            // of its effect into two steps.
            PostMessage(WM_TEST_ACTION, nStep + 1);
        }
        return 0;
    }
};

// The dialog most modal tests use: one member for each kind of exchange. The starting values are
// not the ones an untouched control would show, so a test can tell that they were really put into
// the controls.
class CTrackDlg : public CScriptedDialog
{
public:
    explicit CTrackDlg(CWnd* pParent = nullptr) : CScriptedDialog(IDD_TRACK, pParent) {}

    CString m_strName = "Бас";
    int m_nChannel = 3;
    int m_nMute = BST_CHECKED;
    // A zero-based index into the strings OnInitDialog adds: 1 is "MIDI 1".
    int m_nPort = 1;
    // A zero-based position within the radio group: 0 is A, 2 is C.
    int m_nMode = 2;

    BOOL OnInitDialog() override
    {
        // The combo box must have its strings before the base class runs, because the exchange
        // started there selects item m_nPort, and an empty list has no item 1. The template sets
        // no sorting style, so the indexes follow the order of adding.
        CWnd* pPort = GetDlgItem(IDC_PORT);
        for (const char* pszPort : {"Синт", "MIDI 1", "MIDI 2"})
            pPort->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(pszPort));
        return CScriptedDialog::OnInitDialog();
    }

protected:
    // Serves both directions: members to controls when the dialog opens, controls to members on
    // OK.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_NAME, m_strName);
        DDX_Text(pDX, IDC_CHANNEL, m_nChannel);
        // Must directly follow the exchange of the channel, since it judges the value just read
        // and a failure puts the focus on that field. Both limits are allowed: 16 passes, 17 does
        // not.
        DDV_MinMaxInt(pDX, m_nChannel, 1, 16);
        DDX_Check(pDX, IDC_MUTE, m_nMute);
        DDX_CBIndex(pDX, IDC_PORT, m_nPort);
        // Takes the id of the group's first button; the template's WS_GROUP styles decide where
        // the group ends.
        DDX_Radio(pDX, IDC_MODE_A, m_nMode);
    }
};

// Delivers a press and a release straight to the control's widget, wherever the focus is. Both are
// handled before this returns, so the caller can read the new focus at once.
void PressKey(CWnd* pCtrl, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(pCtrl->GetSafeWidget(), key, modifiers);
}

// Each test gets a fresh fixture, with its own application object built before SetUp. The base
// SetUp runs first, then the templates are registered so that a dialog can find them.
class DialogTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        RegisterTestDialogs();
    }
    CTestApp m_app;
};

TEST_F(DialogTest, ControlsComeFromTheTemplateWithTheirClassStyleAndPlace)
{
    CTrackDlg dlg;
    dlg.m_steps.push_back([&] {
        // Each control is an object of its class's type, so code may use it as one.
        struct CCase { int nId; const char* pszClass; const std::type_info& type; DWORD dwType; CDlgUnitRect units; };
        const CCase kCases[] = {
            {IDC_LABEL, "Static", typeid(CStatic), SS_LEFT, {7, 9, 30, 8}},
            {IDC_NAME, "Edit", typeid(CEdit), ES_AUTOHSCROLL, {40, 7, 100, 14}},
            {IDC_MUTE, "Button", typeid(CButton), BS_AUTOCHECKBOX, {90, 25, 50, 10}},
            {IDC_PORT, "ComboBox", typeid(CComboBox), CBS_DROPDOWNLIST, {40, 43, 100, 60}},
            {IDC_MODE_A, "Button", typeid(CButton), BS_AUTORADIOBUTTON, {40, 61, 30, 10}},
            {IDOK, "Button", typeid(CButton), BS_DEFPUSHBUTTON, {89, 99, 50, 14}},
        };
        const CSize units = dlg.GetBaseUnits();
        for (const CCase& c : kCases) {
            SCOPED_TRACE(c.nId);
            CWnd* pCtrl = dlg.GetDlgItem(c.nId);
            ASSERT_NE(nullptr, pCtrl);
            EXPECT_EQ(c.pszClass, pCtrl->GetClassName());
            // CWnd has virtual methods, so typeid gives the type of the actual object. The match
            // is exact: a plain CWnd or a further derived class would fail.
            EXPECT_EQ(c.type, typeid(*pCtrl));
            // The low byte holds the class's own type bits; masking with 0xFF drops general styles
            // such as WS_TABSTOP and WS_GROUP, which lie in the upper half.
            EXPECT_EQ(c.dwType, pCtrl->GetStyle() & 0xFF);
            EXPECT_TRUE(pCtrl->GetStyle() & WS_CHILD);
            CRect rcCtrl;
            pCtrl->GetWindowRect(&rcCtrl);
            dlg.ScreenToClient(&rcCtrl);
            // Templates give a position and a size, while MapDialogRect converts edges. The check
            // box {90, 25, 50, 10} becomes left 90, top 25, right 140, bottom 35.
            CRect rcExpected(c.units.x, c.units.y, c.units.x + c.units.cx, c.units.y + c.units.cy);
            dlg.MapDialogRect(&rcExpected);
            // A drop-down combo box's rectangle includes its dropped list; the window is its field.
            if (c.dwType == CBS_DROPDOWNLIST) {
                EXPECT_EQ(rcExpected.TopLeft(), rcCtrl.TopLeft());
                EXPECT_EQ(rcExpected.Width(), rcCtrl.Width());
                EXPECT_LE(rcCtrl.Height(), rcExpected.Height());
                EXPECT_GT(rcCtrl.Height(), 8);
                continue;
            }
            EXPECT_EQ(rcExpected, rcCtrl);
        }
        EXPECT_EQ(nullptr, dlg.GetDlgItem(4242));
        CRect rcClient;
        dlg.GetClientRect(&rcClient);
        // The template's size is that of the client area, without caption and frame. Adding half
        // the divisor rounds to nearest: with base units of 6 by 13, 200 by 120 units give 1202 /
        // 4 = 300 and 1564 / 8 = 195 pixels.
        EXPECT_EQ(CSize((200 * units.cx + 2) / 4, (120 * units.cy + 4) / 8), rcClient.Size());
        dlg.EndDialog(5);
    });
    // The value given to EndDialog comes out of DoModal unchanged, and by then the window is gone
    // while the C++ object lives on.
    EXPECT_EQ(5, dlg.DoModal());
    EXPECT_EQ(nullptr, dlg.m_hWnd);
}

TEST_F(DialogTest, DataGoesIntoTheControlsAndBackWhenOkIsClicked)
{
    CTrackDlg dlg;
    dlg.m_steps.push_back([&] {
        EXPECT_EQ("Бас", ItemText(&dlg, IDC_NAME));
        EXPECT_EQ("3", ItemText(&dlg, IDC_CHANNEL));
        EXPECT_EQ(static_cast<UINT>(BST_CHECKED), dlg.IsDlgButtonChecked(IDC_MUTE));
        EXPECT_EQ(1, dlg.SendDlgItemMessage(IDC_PORT, CB_GETCURSEL));
        EXPECT_EQ("MIDI 1", ItemText(&dlg, IDC_PORT));
        EXPECT_EQ(static_cast<UINT>(BST_CHECKED), dlg.IsDlgButtonChecked(IDC_MODE_C));
        // The focus starts on the first tab stop.
        EXPECT_EQ(dlg.GetDlgItem(IDC_NAME), CWnd::GetFocus());

        // From here only the controls change; the members keep their old values until OK is
        // accepted. The click flips the check box from checked to unchecked, and choosing A must
        // take the mark off C.
        dlg.SetDlgItemText(IDC_NAME, "Барабаны");
        dlg.SetDlgItemInt(IDC_CHANNEL, 10);
        Click(dlg.GetDlgItem(IDC_MUTE));
        dlg.SendDlgItemMessage(IDC_PORT, CB_SETCURSEL, 2);
        Click(dlg.GetDlgItem(IDC_MODE_A));
    });
    dlg.m_steps.push_back([&] {
        EXPECT_EQ(static_cast<UINT>(BST_UNCHECKED), dlg.IsDlgButtonChecked(IDC_MODE_C));
        Click(dlg.GetDlgItem(IDOK));
    });

    // The results are the control values translated back: item 2 of the combo box, and position 0
    // in the group for A.
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ("Барабаны", dlg.m_strName);
    EXPECT_EQ(10, dlg.m_nChannel);
    EXPECT_EQ(BST_UNCHECKED, dlg.m_nMute);
    EXPECT_EQ(2, dlg.m_nPort);
    EXPECT_EQ(0, dlg.m_nMode);
}

TEST_F(DialogTest, EscapeCancelsAndLeavesTheMembers)
{
    CTrackDlg dlg;
    dlg.m_steps.push_back([&] {
        dlg.SetDlgItemText(IDC_NAME, "другое");
        PressKey(dlg.GetDlgItem(IDC_NAME), Qt::Key_Escape);
    });
    // Cancelling skips the exchange from controls to members, so the typed text is lost and the
    // old name stays.
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_EQ("Бас", dlg.m_strName);
}

// A value that does not validate keeps the dialog open with the focus on it; Enter then
// tries again through the default button.
TEST_F(DialogTest, EnterRunsOkAndAValueOutOfRangeKeepsTheDialogOpen)
{
    // Collects the message boxes raised while it exists, which is how the steps see that
    // validation complained. Declared before the dialog, so it outlives it.
    CMessageBoxScript script;
    CTrackDlg dlg;
    dlg.m_steps.push_back([&] {
        // 17 is one past the upper limit. The key goes to the name field, so finding the focus on
        // the channel field in the next step shows that the failure moved it there.
        dlg.SetDlgItemText(IDC_CHANNEL, "17");
        PressKey(dlg.GetDlgItem(IDC_NAME), Qt::Key_Return);
    });
    dlg.m_steps.push_back([&] {
        ASSERT_EQ(1u, script.GetCalls().size());
        EXPECT_EQ(MB_ICONEXCLAMATION, script.GetCalls()[0].nType & MB_ICONMASK);
        EXPECT_EQ(dlg.GetDlgItem(IDC_CHANNEL), CWnd::GetFocus());
        // Text that is no number must fail as well, which makes the second message box. Key_Enter
        // is the keypad's key and must act like Key_Return.
        dlg.SetDlgItemText(IDC_CHANNEL, "x");
        PressKey(dlg.GetDlgItem(IDC_CHANNEL), Qt::Key_Enter);
    });
    dlg.m_steps.push_back([&] {
        EXPECT_EQ(2u, script.GetCalls().size());
        // Spaces around the number are accepted, and 16 is the highest valid channel, so this
        // attempt closes the dialog.
        dlg.SetDlgItemText(IDC_CHANNEL, " 16 ");
        PressKey(dlg.GetDlgItem(IDC_CHANNEL), Qt::Key_Return);
    });
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(16, dlg.m_nChannel);
}

TEST_F(DialogTest, TabMovesAmongTheTabStopsInTemplateOrder)
{
    CTrackDlg dlg;
    std::vector<int> focused;
    dlg.m_steps.push_back([&] {
        // The focus is noted before each Tab, so seven rounds list the seven tab stops; B and C
        // are passed over. The seventh Tab wraps from Cancel to the name field, and Shift+Tab from
        // there wraps back, hence IDCANCEL twice at the end of the expected list.
        for (int i = 0; i < 7; ++i) {
            focused.push_back(CWnd::GetFocus() ? CWnd::GetFocus()->GetDlgCtrlID() : 0);
            PressKey(CWnd::GetFocus(), Qt::Key_Tab);
        }
        PressKey(CWnd::GetFocus(), Qt::Key_Backtab, Qt::ShiftModifier);
        focused.push_back(CWnd::GetFocus()->GetDlgCtrlID());
        dlg.EndDialog(IDCANCEL);
    });
    dlg.DoModal();
    EXPECT_EQ((std::vector<int>{IDC_NAME, IDC_CHANNEL, IDC_MUTE, IDC_PORT, IDC_MODE_A, IDOK, IDCANCEL, IDCANCEL}), focused);
}

TEST_F(DialogTest, TheOwnerIsDisabledAndBusyWhileTheDialogWaits)
{
    CRecordingWnd frame;
    ASSERT_TRUE(frame.CreateTopLevel(400, 300));
    CCmdTarget doc;
    CTrackDlg dlg(&frame);
    // The frame becomes busy by being the dialog's parent; the document is no window and has to be
    // named explicitly. Both must be released when DoModal returns.
    dlg.AddBusyOwner(&doc);
    dlg.m_steps.push_back([&] {
        EXPECT_TRUE(IsBusyOwner(&frame));
        EXPECT_TRUE(IsBusyOwner(&doc));
        EXPECT_FALSE(frame.IsWindowEnabled());
        dlg.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_FALSE(IsBusyOwner(&frame));
    EXPECT_FALSE(IsBusyOwner(&doc));
    EXPECT_TRUE(frame.IsWindowEnabled());
}

// As on Win32, a window's enabled state is its own: the controls of the owner the dialog disabled
// still answer enabled (and paint so), unless they were disabled themselves.
TEST_F(DialogTest, TheOwnersControlsKeepTheirOwnEnabledStateWhileTheDialogWaits)
{
    CRecordingWnd frame;
    ASSERT_TRUE(frame.CreateTopLevel(400, 300));
    CRecordingWnd enabled;
    CRecordingWnd disabled;
    ASSERT_TRUE(enabled.Create(nullptr, "enabled", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 20), &frame, 1));
    ASSERT_TRUE(disabled.Create(nullptr, "disabled", WS_CHILD | WS_VISIBLE, CRect(0, 30, 50, 50), &frame, 2));
    // Disabled before the dialog opens, so the last check can show that enabling the owner again
    // does not enable this child along with it.
    disabled.EnableWindow(FALSE);
    CTrackDlg dlg(&frame);
    dlg.m_steps.push_back([&] {
        EXPECT_FALSE(frame.IsWindowEnabled());
        EXPECT_TRUE(enabled.IsWindowEnabled());
        EXPECT_FALSE(disabled.IsWindowEnabled());
        dlg.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_TRUE(enabled.IsWindowEnabled());
    EXPECT_FALSE(disabled.IsWindowEnabled());
}

// The dialog is a dialog to the window manager, owned by its owner's window and centred on it;
// when it ends, the focus is back on the owner's window that had it, not on the owner's first
// field that takes keys.
TEST_F(DialogTest, ADialogIsOwnedCentredAndGivesTheFocusBack)
{
    CRecordingWnd frame;
    ASSERT_TRUE(frame.Create(nullptr, "frame", WS_POPUP | WS_CAPTION | WS_VISIBLE, CRect(100, 80, 700, 480), nullptr, 0));
    CEdit field;
    // A tab stop that takes keys, placed ahead of the pane: the window that would wrongly get the
    // focus if the dialog handed it to the first suitable field.
    ASSERT_TRUE(field.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 100, 20), &frame, 1));
    CRecordingWnd pane;
    ASSERT_TRUE(pane.Create(nullptr, "pane", WS_CHILD | WS_VISIBLE, CRect(0, 30, 300, 200), &frame, 2));
    frame.GetSafeWidget()->activateWindow();
    pane.SetFocus();
    PumpUiEvents();
    // The rest has no meaning unless the pane really has the focus before the dialog opens, so the
    // test stops here if it does not.
    ASSERT_EQ(&pane, CWnd::GetFocus());

    // The parent given is a child window, yet the owner must be the top-level window around it:
    // the steps expect the frame's widget as the dialog's parent.
    CTrackDlg dlg(&pane);
    dlg.m_steps.push_back([&] {
        QWidget* pDialog = dlg.GetSafeWidget();
        EXPECT_EQ(Qt::Dialog, pDialog->windowType());
        EXPECT_EQ(frame.GetSafeWidget(), pDialog->parentWidget());
        CRect rcFrame;
        CRect rcDialog;
        frame.GetWindowRect(&rcFrame);
        dlg.GetWindowRect(&rcDialog);
        // One pixel of tolerance, because the centre of an odd width or height falls between two
        // pixels.
        EXPECT_LE(std::abs(rcFrame.CenterPoint().x - rcDialog.CenterPoint().x), 1);
        EXPECT_LE(std::abs(rcFrame.CenterPoint().y - rcDialog.CenterPoint().y), 1);
        dlg.EndDialog(IDOK);
    });
    EXPECT_EQ(IDOK, dlg.DoModal());
    PumpUiEvents();
    EXPECT_EQ(&pane, CWnd::GetFocus());
    // So too once the frame is active again, as the window manager makes it.
    frame.GetSafeWidget()->activateWindow();
    PumpUiEvents();
    EXPECT_EQ(pane.GetSafeWidget(), QApplication::focusWidget());
    EXPECT_EQ(&pane, CWnd::GetFocus());
}

// Code moves and hides template controls at run time; a hidden or disabled control drops out
// of the tab order.
TEST_F(DialogTest, AModelessDialogsControlsMoveAndHideAtRunTime)
{
    CScriptedDialog dlg(IDD_TRACK);
    // No steps are set, so the test drives the dialog itself. This class does not fill the combo
    // box either, which is of no concern here.
    ASSERT_TRUE(dlg.Create(IDD_TRACK));
    EXPECT_FALSE(dlg.IsWindowVisible());        // the template has no WS_VISIBLE
    dlg.ShowWindow(SW_SHOW);
    PumpUiEvents();

    CWnd* pName = dlg.GetDlgItem(IDC_NAME);
    // MoveWindow takes a position and a size, so the expected rectangle ends at 20 + 150 = 170 and
    // 30 + 24 = 54.
    pName->MoveWindow(20, 30, 150, 24);
    CRect rcName;
    pName->GetWindowRect(&rcName);
    dlg.ScreenToClient(&rcName);
    EXPECT_EQ(CRect(20, 30, 170, 54), rcName);
    ASSERT_FALSE(pName->GetSafeWidget()->children().isEmpty());
    // The control's window is a widget holding the Qt widget the user sees. Moving the window must
    // resize that inner widget too, or the field would keep its old size on screen.
    auto* pInner = qobject_cast<QWidget*>(pName->GetSafeWidget()->children().front());
    ASSERT_NE(nullptr, pInner);
    EXPECT_EQ(QSize(150, 24), pInner->size());

    pName->ShowWindow(SW_HIDE);
    EXPECT_FALSE(pName->IsWindowVisible());
    dlg.GetDlgItem(IDC_CHANNEL)->EnableWindow(FALSE);
    // Cancel is the last tab stop, so the next one wraps to the start, where the name is hidden
    // and the channel disabled; the check box is the first that can take the focus.
    dlg.GotoDlgCtrl(dlg.GetDlgItem(IDCANCEL));
    dlg.NextDlgCtrl();
    EXPECT_EQ(IDC_MUTE, CWnd::GetFocus()->GetDlgCtrlID());

    // Escape on a modeless dialog runs OnCancel, which hides it.
    PressKey(CWnd::GetFocus(), Qt::Key_Escape);
    EXPECT_FALSE(dlg.IsWindowVisible());
    // Hiding does not destroy a modeless dialog: its window still exists and has to be destroyed
    // explicitly.
    EXPECT_TRUE(dlg.DestroyWindow());
}

TEST_F(DialogTest, DialogItemNumbersAreReadTheWin32Way)
{
    CScriptedDialog dlg(IDD_TRACK);
    ASSERT_TRUE(dlg.Create(IDD_TRACK));
    struct CCase { const char* pszText; BOOL bSigned; BOOL bTrans; UINT nValue; };
    // Covers both sides of the ranges: 4294967295 is the largest unsigned value and 4294967296
    // fails; 2147483648 is one too many for a signed read. A minus sign fails an unsigned read,
    // and trailing letters or empty text fail altogether. A failure yields 0.
    const CCase kCases[] = {
        {"42", TRUE, TRUE, 42},
        {"  -7 ", TRUE, TRUE, static_cast<UINT>(-7)},
        {"-7", FALSE, FALSE, 0},
        {"4294967295", FALSE, TRUE, 4294967295u},
        {"4294967296", FALSE, FALSE, 0},
        {"2147483648", TRUE, FALSE, 0},
        {"12a", TRUE, FALSE, 0},
        {"", TRUE, FALSE, 0},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.pszText);
        dlg.SetDlgItemText(IDC_CHANNEL, c.pszText);
        // Neither TRUE nor FALSE, so the check below passes only if the call really wrote the
        // flag.
        BOOL bTrans = -1;
        EXPECT_EQ(c.nValue, dlg.GetDlgItemInt(IDC_CHANNEL, &bTrans, c.bSigned));
        EXPECT_EQ(c.bTrans, bTrans);
    }
    dlg.SetDlgItemInt(IDC_CHANNEL, static_cast<UINT>(-3));
    EXPECT_EQ("-3", ItemText(&dlg, IDC_CHANNEL));
    // The same bits written as unsigned: 4294967296 - 3 = 4294967293.
    dlg.SetDlgItemInt(IDC_CHANNEL, static_cast<UINT>(-3), FALSE);
    EXPECT_EQ("4294967293", ItemText(&dlg, IDC_CHANNEL));
    // Starts as TRUE so that a control id that does not exist is seen to clear it.
    BOOL bTrans = TRUE;
    EXPECT_EQ(0u, dlg.GetDlgItemInt(4242, &bTrans));
    EXPECT_FALSE(bTrans);
}

// Ends itself during initialisation, before the modal loop has begun to wait; DoModal must notice
// that and still return the value given.
class CEndAtOnceDlg : public CDialog
{
public:
    CEndAtOnceDlg() : CDialog(IDD_TRACK) {}
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        EndDialog(77);
        return TRUE;
    }
};

TEST_F(DialogTest, EndDialogWhileInitialisingReturnsAtOnce)
{
    CEndAtOnceDlg dlg;
    EXPECT_EQ(77, dlg.DoModal());
    EXPECT_EQ(nullptr, dlg.m_hWnd);
    // An early end must leave no modal loop counted as running.
    EXPECT_EQ(0, GetModalLoopDepth());
}

TEST_F(DialogTest, AMissingTemplateFailsAtOnce)
{
    // No template is registered here under this id. DoModal reports that with -1, and Create with
    // FALSE.
    CDialog dlg(4711);
    EXPECT_EQ(-1, dlg.DoModal());
    EXPECT_FALSE(dlg.Create(4711));
}

// Dialog units follow the font the Win32 way: a quarter of the average letter width across,
// an eighth of the cell height down.
TEST_F(DialogTest, DialogUnitsComeFromTheDialogFont)
{
    CFont font;
    LOGFONT lf;
    lf.lfHeight = -11;     // 8 points at 96 pixels per inch
    std::strcpy(lf.lfFaceName, "MS Shell Dlg");
    font.CreateFontIndirect(&lf);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SelectObject(&font);
    // All 52 letters are measured together, so width / 26 is twice the average letter width.
    // Adding 1 and halving rounds it: 338 / 26 = 13, and 14 / 2 gives 7 for an average of 6.5.
    const CSize letters = dc.GetTextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    const CSize units = GetDialogBaseUnits("MS Shell Dlg", 8);
    EXPECT_EQ(CSize((letters.cx / 26 + 1) / 2, tm.tmHeight), units);

    struct CCase { CRect rcUnits; CSize base; CRect rcPixels; };
    // Horizontal values are multiplied by the base width and divided by 4, vertical ones by the
    // base height and divided by 8. In the third case 1, 1, 3, 5 at 7 by 13 give 1.75, 1.625, 5.25
    // and 8.125, so 2, 2, 5, 8.
    const CCase kCases[] = {
        {{0, 0, 4, 8}, {6, 13}, {0, 0, 6, 13}},
        {{7, 7, 50, 14}, {6, 13}, {11, 11, 75, 23}},        // 10.5 and 22.75 round away from zero
        {{1, 1, 3, 5}, {7, 13}, {2, 2, 5, 8}},
        {{-4, -8, 0, 0}, {7, 13}, {-7, -13, 0, 0}},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.rcUnits.left);
        EXPECT_EQ(c.rcPixels, DialogUnitsToPixels(c.rcUnits, c.base));
    }
}

} // namespace

// While a dialog waits, its owner hears WM_ENTERIDLE once each time the queue runs dry: here
// it posts one message on the first, and ends the dialog on the second.
TEST_F(DialogTest, TheOwnerHearsEnterIdleEachTimeTheQueueRunsDry)
{
    struct COwner : CRecordingWnd
    {
        // Set after construction, because the dialog needs its owner first; it must be set before
        // DoModal, as the idle handler uses it.
        CDialog* pDlg = nullptr;
        std::vector<CRecordedMsg> idles;
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message == WM_ENTERIDLE) {
                idles.push_back({message, wParam, lParam});
                // The posted message has no effect of its own, but it fills the queue once more,
                // so the queue runs dry a second time.
                if (idles.size() == 1)
                    pDlg->PostMessage(WM_APP + 1);
                else
                    pDlg->EndDialog(IDOK);
            }
            return CRecordingWnd::WindowProc(message, wParam, lParam);
        }
    } owner;
    ASSERT_TRUE(owner.CreateTopLevel());
    PumpUiEvents();
    CTrackDlg dlg(&owner);
    owner.pDlg = &dlg;
    HWND hDlg = nullptr;
    // The handle is noted while the dialog is open, since m_hWnd is null once DoModal has
    // returned.
    dlg.m_steps.push_back([&] { hDlg = dlg.m_hWnd; });

    EXPECT_EQ(IDOK, dlg.DoModal());
    // Handles what is still queued, so that a late idle message would be counted below.
    PumpUiEvents();
    ASSERT_EQ(2u, owner.idles.size()) << "nothing more once the dialog has gone";
    for (const CRecordedMsg& msg : owner.idles) {
        // wParam says that a dialog box is waiting, and lParam carries that dialog's window
        // handle.
        EXPECT_EQ(MSGF_DIALOGBOX, msg.wParam);
        EXPECT_EQ(reinterpret_cast<LPARAM>(hDlg), msg.lParam);
    }
}
