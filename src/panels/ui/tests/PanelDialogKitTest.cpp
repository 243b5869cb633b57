/*
 * Tests the panel dialogs by driving real windows: the field dialog with its spin control, the
 * message box, the undo history dialog, and the save and password flows. A modal call does not
 * return until its dialog closes, so a test first queues its steps with RunStepsInLoop and then
 * opens the dialog; the steps run in its loop, find it with GetOpenPanelDialog and close it. A
 * CMessageBoxScript answers message boxes in the user's place and records the calls.
 * PanelDialogKitTest registers the resources, and the spin and save fixtures build on it with
 * windows or hooks.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "panels/Cluster.h"
#include "panels/ControlFactories.h"
#include "panels/ExprCompiler.h"
#include "panels/FormulaError.h"
#include "panels/Panel.h"
#include "panels/PanelSystemHooks.h"
#include "panels/PanelUndo.h"
#include "panels/PanelUndoHistory.h"
#include "panels/resources.h"
#include "panels/tests/PanelTestSupport.h"
#include "panels/ui/PanelDialogKit.h"
#include "panels/ui/PanelDialogResources.h"
#include "panels/ui/PanelDialogs.h"
#include "panels/ui/PanelSpinCtrl.h"
#include "platform/base/CMemFile.h"
#include "platform/base/MessageBox.h"
#include "platform/resources/Resources.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/tests/DialogSteps.h"

namespace {

// A dialog of every field kind, for the kit's tests.
constexpr UINT kFieldsTemplate = 29398;
constexpr int kSmall = 1100;     // integer 1..1000
constexpr int kWide = 1101;      // integer 0..32767
constexpr int kTen = 1102;       // integer 0..10
constexpr int kText = 1103;      // text of 8 bytes
constexpr int kCheck = 1104;
constexpr int kRadioFirst = 1105;
constexpr int kRadioLast = 1107;

// Called before each test of the fixture. The control ids tie the template to the entries of
// CFieldTable, and the radio buttons have consecutive ids because a radio field is given by its
// first and last id.
void RegisterFieldsTemplate()
{
    constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
    static const CDialogResource kDialogs[] = {
        {kFieldsTemplate,
         {"Fields", DS_MODALFRAME | WS_POPUP | WS_CAPTION, {0, 0, 200, 120}, "MS Sans Serif", 8,
          {{"Edit", "", kSmall, kEdit, {7, 7, 60, 12}},
           {"Edit", "", kWide, kEdit, {7, 23, 60, 12}},
           {"Edit", "", kTen, kEdit, {7, 39, 60, 12}},
           {"Edit", "", kText, kEdit, {7, 55, 60, 12}},
           {"Button", "Check", kCheck, BS_AUTOCHECKBOX | WS_TABSTOP, {7, 71, 60, 10}},
           {"Button", "One", kRadioFirst, BS_AUTORADIOBUTTON | WS_GROUP, {90, 7, 50, 10}},
           {"Button", "Two", kRadioFirst + 1, BS_AUTORADIOBUTTON, {90, 19, 50, 10}},
           {"Button", "Three", kRadioLast, BS_AUTORADIOBUTTON, {90, 31, 50, 10}},
           {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {143, 80, 50, 14}},
           {"Button", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, {143, 98, 50, 14}}}}},
    };
    GetResources().RegisterDialogs("panels ui tests", kDialogs);
}

CString TextOf(CWnd* pWnd)
{
    CString text;
    pWnd->GetWindowText(text);
    return text;
}

// The field table of the fields dialog, with its text buffer.
struct CFieldTable
{
    // fields[3] points at this buffer, so a copied table would still point at the buffer of the
    // table it was copied from.
    char szText[8] = "abc";
    // Each entry gives the control, its kind, the value, the text buffer and two limits. The first
    // entry starts outside its range, so OK is refused until a test changes it. For the radio
    // field the limits are the first and last id and the value counts from 0: 2 stands for 1105 +
    // 2 = 1107, kRadioLast.
    PanelField fields[6] = {
        {kSmall, kPanelFieldInt, 1005, nullptr, 1, 1000},
        {kWide, kPanelFieldInt, 32760, nullptr, 0, 32767},
        {kTen, kPanelFieldInt, 5, nullptr, 0, 10},
        {kText, kPanelFieldText, 0, szText, 0, sizeof szText},
        {kCheck, kPanelFieldCheck, 1, nullptr, 0, 0},
        {kRadioFirst, kPanelFieldRadio, 2, nullptr, kRadioFirst, kRadioLast},
    };
};

class PanelDialogKitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitUiForTesting();
        RegisterPanelsResources();
        RegisterPanelsUiResources();
        RegisterFieldsTemplate();
    }
    void TearDown() override
    {
        // Takes back the hooks a derived fixture installed, so that they do not reach the next
        // test. Pending updates and events are then worked off while the members still exist.
        SetPanelSystemHooks(CPanelSystemHooks());
        CDependent::ProcessUpdates(nullptr, nullptr);
        PumpUiEvents();
    }

    CFixedPanelMetrics m_metrics;
};

// Fields that fail keep the dialog open and store nothing; Cancel leaves the table as it was.
TEST_F(PanelDialogKitTest, ANumberOutOfRangeIsRefusedAndCancelStoresNothing)
{
    CFieldTable table;
    CMessageBoxScript script;
    // Queued before DoModal, which blocks until the second step cancels. The steps hold references
    // to the locals, so these must live until the dialog has closed.
    RunStepsInLoop({[&] {
                        CPanelDialog* pDlg = GetOpenPanelDialog();
                        ASSERT_NE(nullptr, pDlg);
                        EXPECT_EQ("1005", TextOf(pDlg->GetDlgItem(kSmall)));
                        EXPECT_EQ("abc", TextOf(pDlg->GetDlgItem(kText)));
                        EXPECT_EQ(BST_CHECKED, pDlg->IsDlgButtonChecked(kCheck));
                        EXPECT_EQ(BST_CHECKED, pDlg->IsDlgButtonChecked(kRadioLast));
                        // Valid changes in other fields, which must not reach the table either
                        // when OK is refused or on Cancel.
                        pDlg->SetDlgItemText(kText, "typed");
                        pDlg->CheckDlgButton(kCheck, BST_UNCHECKED);
                        Click(pDlg->GetDlgItem(IDOK));
                    },
                    [&] {
                        CPanelDialog* pDlg = GetOpenPanelDialog();
                        ASSERT_NE(nullptr, pDlg);
                        const std::vector<CMessageBoxCall> calls = script.GetCalls();
                        ASSERT_EQ(1u, calls.size());
                        EXPECT_EQ("Number must be 1..1000.\nPlease try again.", calls[0].strText);
                        EXPECT_EQ(MB_ICONWARNING, calls[0].nType & MB_ICONMASK);
                        EXPECT_EQ(pDlg->GetDlgItem(kSmall), CWnd::GetFocus());
                        // EM_GETSEL packs the start of the selection into the low word and its end
                        // into the high word. 0 and 4 mean that the whole of "1005" is selected,
                        // so the next typing replaces it.
                        const auto nSelection =
                            static_cast<DWORD>(pDlg->SendDlgItemMessage(kSmall, EM_GETSEL));
                        EXPECT_EQ(0u, LOWORD(nSelection));
                        EXPECT_EQ(4u, HIWORD(nSelection));
                        Click(pDlg->GetDlgItem(IDCANCEL));
                    }});
    // A fresh table holds the starting values to compare with.
    const CFieldTable before;
    CPanelDialog dlg(kFieldsTemplate, nullptr, table.fields, 6, nullptr);
    EXPECT_EQ(0, dlg.DoModal());
    EXPECT_STREQ("abc", table.szText);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(before.fields[i].nValue, table.fields[i].nValue) << i;
}

// The step keys, the characters an integer field takes, the spin's arrow on a text that is no
// number, the check keys; OK stores every field.
TEST_F(PanelDialogKitTest, StepKeysAndTheSpinChangeIntegerFieldsWithinTheirRange)
{
    CFieldTable table;
    // The starting 1005 would be refused, and OK has to succeed here.
    table.fields[0].nValue = 7;
    RunStepsInLoop({[&] {
        CPanelDialog* pDlg = GetOpenPanelDialog();
        ASSERT_NE(nullptr, pDlg);
        CWnd* pWide = pDlg->GetDlgItem(kWide);
        pWide->SetFocus();
        // The step up from 32760 ends at the upper limit 32767 and not beyond it.
        QTest::keyClick(pWide->GetSafeWidget(), ']');
        EXPECT_EQ("32767", TextOf(pWide));
        CWnd* pTen = pDlg->GetDlgItem(kTen);
        pTen->SetFocus();
        // The step down from 5 ends at the lower limit 0.
        QTest::keyClick(pTen->GetSafeWidget(), '[');
        EXPECT_EQ("0", TextOf(pTen));
        // With the whole text selected, an accepted character would replace it. So "0" after the
        // 'x' shows that the letter was refused, and "-" shows that the minus was taken.
        pTen->SendMessage(EM_SETSEL, 0, -1);
        QTest::keyClick(pTen->GetSafeWidget(), 'x');
        EXPECT_EQ("0", TextOf(pTen));
        QTest::keyClick(pTen->GetSafeWidget(), Qt::Key_Minus);
        EXPECT_EQ("-", TextOf(pTen));
        // Setting the text directly bypasses the check on typed characters.
        pTen->SetWindowText("abc");
        CWnd* pSpin = pDlg->GetSpinOf(kTen);
        ASSERT_NE(nullptr, pSpin);
        EXPECT_EQ("PanelorixSpinCtrl", pSpin->GetClassName());
        // y = 1 lies in the up arrow. A text that is no number counts as 0, so one step gives 0 +
        // 1 = 1.
        pSpin->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 1));
        pSpin->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(2, 1));
        EXPECT_EQ("1", TextOf(pTen));
        CWnd* pCheck = pDlg->GetDlgItem(kCheck);
        // Minus clears the box and plus sets it; ending on plus leaves 1 for OK to store.
        pCheck->SendMessage(WM_CHAR, '-', 1);
        EXPECT_EQ(BST_UNCHECKED, pDlg->IsDlgButtonChecked(kCheck));
        pCheck->SendMessage(WM_CHAR, '+', 1);
        EXPECT_EQ(BST_CHECKED, pDlg->IsDlgButtonChecked(kCheck));
        Click(pDlg->GetDlgItem(IDOK));
    }});
    CPanelDialog dlg(kFieldsTemplate, nullptr, table.fields, 6, nullptr);
    EXPECT_EQ(1, dlg.DoModal());
    EXPECT_EQ(7, table.fields[0].nValue);
    EXPECT_EQ(32767, table.fields[1].nValue);
    EXPECT_EQ(1, table.fields[2].nValue);
    EXPECT_EQ(1, table.fields[4].nValue);
}

TEST_F(PanelDialogKitTest, DoubleClickingARadioButtonConfirms)
{
    CFieldTable table;
    // In range, so that the double click is not refused.
    table.fields[0].nValue = 7;
    RunStepsInLoop({[&] {
        CPanelDialog* pDlg = GetOpenPanelDialog();
        ASSERT_NE(nullptr, pDlg);
        QTest::mouseDClick(pDlg->GetDlgItem(kRadioFirst)->GetSafeWidget(), Qt::LeftButton,
                           Qt::NoModifier, QPoint(5, 5));
    }});
    CPanelDialog dlg(kFieldsTemplate, nullptr, table.fields, 6, nullptr);
    EXPECT_EQ(1, dlg.DoModal());
    // The first button of the group has index 0. The table started at 2, so the click was both
    // taken and stored.
    EXPECT_EQ(0, table.fields[5].nValue);
}

// No dialog opens, so no steps are queued. The call reports the failure in a message box and
// returns 0, the same value a cancelled dialog gives.
TEST_F(PanelDialogKitTest, AnUnknownTemplateIsReportedAsOutOfMemory)
{
    CMessageBoxScript script;
    PanelField field;
    EXPECT_EQ(0, PanelDialogBox(nullptr, nullptr, "NoSuchTemplate", &field, 1));
    ASSERT_EQ(1u, script.GetCalls().size());
    EXPECT_EQ("Out of memory.", script.GetCalls()[0].strText);
}

// The box asked by a string id shows that string with the information icon; Help gives 300.
TEST_F(PanelDialogKitTest, TheMessageBoxShowsItsStringAndAnswersHelpWith300)
{
    {
        // The script gives the answer 300. It ends with this block, so that the calls further down
        // show the real box.
        CMessageBoxScript script({300});
        EXPECT_EQ(300, PanelMessageBox(nullptr, IDS_PANEL_UNDO_CLEAR_ASK));
        const std::vector<CMessageBoxCall> calls = script.GetCalls();
        ASSERT_EQ(1u, calls.size());
        EXPECT_EQ("Clear the entire Undo History?", calls[0].strText);
        EXPECT_EQ("Panelorix", calls[0].strCaption);
        EXPECT_EQ(MB_ICONINFORMATION, calls[0].nType & MB_ICONMASK);
        EXPECT_EQ(IDS_PANEL_UNDO_CLEAR_ASK, calls[0].nIDPrompt);
    }
    // The box itself, as the user sees it.
    RunStepsInLoop({[&] {
        CWnd* pBox = FindShownWindow("Panelorix");
        ASSERT_NE(nullptr, pBox);
        EXPECT_EQ("Clear the entire Undo History?", ItemText(pBox, IDC_PANEL_BOX_TEXT));
        EXPECT_EQ("information", ItemText(pBox, IDC_PANEL_BOX_ICON));
        EXPECT_EQ("Справка", ItemText(pBox, IDC_PANEL_BOX_HELP));
        Click(pBox->GetDlgItem(IDC_PANEL_BOX_HELP));
    }});
    EXPECT_EQ(300, PanelMessageBox(nullptr, IDS_PANEL_UNDO_CLEAR_ASK));
    RunStepsInLoop({[&] {
        CWnd* pBox = FindShownWindow("Panelorix");
        ASSERT_NE(nullptr, pBox);
        EXPECT_EQ("warning", ItemText(pBox, IDC_PANEL_BOX_ICON));
        Click(pBox->GetDlgItem(IDOK));
    }});
    // The overload that takes a text shows the icon passed to it and gives back the id of the
    // button pressed.
    EXPECT_EQ(IDOK, PanelMessageBox(nullptr, "Replace it?", MB_ICONWARNING));
}

TEST_F(PanelDialogKitTest, AFormulaErrorShowsItsMessageCaptionedError)
{
    CPanel panel(nullptr);
    // Drops any earlier error, so that the one found below comes from this formula, which lacks
    // its closing bracket.
    ClearFormulaError();
    // Checked the way the property dialogs check a text: compiled without keeping it.
    ASSERT_FALSE(CompileExpression(&panel, "(1 + 2", nullptr));
    ASSERT_TRUE(GetFormulaError(nullptr, nullptr));
    CMessageBoxScript script;
    ShowFormulaError();
    const std::vector<CMessageBoxCall> calls = script.GetCalls();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ("Error", calls[0].strCaption);
    EXPECT_EQ(MB_ICONERROR, calls[0].nType & MB_ICONMASK);
    EXPECT_EQ(GetFormulaErrorMessage(), calls[0].nIDPrompt);
    // The expected text is looked up by the same id, so the test holds whatever the wording is.
    EXPECT_EQ(*GetResources().FindString(GetFormulaErrorMessage()), calls[0].strText);
}

// --- The spin control --------------------------------------------------------------------

// Records the requests a spin sends it.
class CRequestRecorder final : public CWnd
{
public:
    std::vector<UINT> m_codes;

protected:
    // Notes the scroll code, the low word of wParam, of each WM_VSCROLL and passes every message
    // on, so the window otherwise behaves as usual.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_VSCROLL)
            m_codes.push_back(LOWORD(wParam));
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Puts a spin of 14 by 20 pixels beside a recording buddy on a popup parent. The tests send mouse
// messages to the spin and read the codes that its buddy received.
class PanelSpinCtrlTest : public PanelDialogKitTest
{
protected:
    void SetUp() override
    {
        PanelDialogKitTest::SetUp();
        ASSERT_TRUE(m_parent.Create(nullptr, "spin", WS_POPUP | WS_VISIBLE, CRect(50, 50, 250, 150),
                                    nullptr, 0));
        ASSERT_TRUE(m_buddy.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 60, 30),
                                   &m_parent, 1));
        ASSERT_TRUE(m_spin.Create(&m_buddy, CRect(60, 10, 74, 30), &m_parent));
        PumpUiEvents();
    }
    void TearDown() override
    {
        // The spin goes first, while its buddy still exists; the buddy is a child window and goes
        // with the parent. Both are gone before the base fixture drains the event queue.
        m_spin.DestroyWindow();
        m_parent.DestroyWindow();
        PanelDialogKitTest::TearDown();
    }
    // x = 7 is the middle of the 14 pixels of width, so only y selects the zone.
    void Press(UINT nMessage, int y) { m_spin.SendMessage(nMessage, MK_LBUTTON, MAKELPARAM(7, y)); }

    CWnd m_parent;
    CRequestRecorder m_buddy;
    CPanelSpinCtrl m_spin;
};

// A 20-pixel control: 8 pixels of up arrow, a drag band of 4 and 8 pixels of down arrow.
TEST_F(PanelSpinCtrlTest, TwentyPixelsMakeZonesOfEightFourAndEight)
{
    struct CCase { int y; std::vector<UINT> codes; };
    // The first and last pixel of each zone: 0 to 7 up, 8 to 11 drag, 12 to 19 down. An empty list
    // means that a press in the drag band without a move sends nothing.
    const CCase kCases[] = {{0, {SB_LINEUP}}, {7, {SB_LINEUP}}, {8, {}}, {11, {}},
                            {12, {SB_LINEDOWN}}, {19, {SB_LINEDOWN}}};
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.y);
        m_buddy.m_codes.clear();
        Press(WM_LBUTTONDOWN, c.y);
        Press(WM_LBUTTONUP, c.y);
        // Compared after the release, so a release that sent a code of its own would fail here.
        EXPECT_EQ(c.codes, m_buddy.m_codes);
    }
}

TEST_F(PanelSpinCtrlTest, AHeldArrowStepsAtOnceAfter500MsThenEvery50Ms)
{
    // Set up before the press, so that the hold is timed by the clock the test moves.
    CTestClock clock;
    Press(WM_LBUTTONDOWN, 2);
    std::vector<size_t> counts{m_buddy.m_codes.size()};
    // The steps add up to 499, 500, 549, 550 and 600 ms after the press. The first delay and the
    // first repeat are both checked one millisecond early and on time, which gives the counts 1, 2
    // and 2, 3; the leading 1 is the press itself.
    for (DWORD dwStep : {499u, 1u, 49u, 1u, 50u}) {
        clock.Advance(dwStep);
        counts.push_back(m_buddy.m_codes.size());
    }
    EXPECT_EQ((std::vector<size_t>{1, 1, 2, 2, 3, 4}), counts);
    // Leaving the arrow ends the press.
    m_spin.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(7, 10));
    EXPECT_EQ(nullptr, CWnd::GetCapture());
    clock.Advance(500);
    EXPECT_EQ(4u, m_buddy.m_codes.size());

    m_buddy.m_codes.clear();
    // The right button on the down arrow, at y = 18, asks for a page instead of a line.
    m_spin.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(7, 18));
    m_spin.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(7, 18));
    EXPECT_EQ((std::vector<UINT>{SB_PAGEDOWN}), m_buddy.m_codes);
}

TEST_F(PanelSpinCtrlTest, EachDragMoveUpStepsOnceAndThePointerStaysOnThePressLine)
{
    const CPoint ptPress(7, 10);
    CPoint ptScreen = ptPress;
    m_spin.ClientToScreen(&ptScreen);
    // The pointer is put on the press point first, in screen coordinates, since the loop below
    // compares its real position with that line.
    SetCursorPos(ptScreen.x, ptScreen.y);
    Press(WM_LBUTTONDOWN, ptPress.y);
    EXPECT_TRUE(m_buddy.m_codes.empty());
    // Each move goes to y = 8, two pixels above the press, and gives one step. The pointer is back
    // on the press line after every move, so the same move counts again: three moves, three steps.
    for (int i = 0; i < 3; ++i) {
        m_spin.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(ptPress.x, ptPress.y - 2));
        CPoint ptCursor;
        GetCursorPos(&ptCursor);
        EXPECT_EQ(ptScreen.y, ptCursor.y);
    }
    Press(WM_LBUTTONUP, ptPress.y);
    EXPECT_EQ((std::vector<UINT>{SB_LINEUP, SB_LINEUP, SB_LINEUP}), m_buddy.m_codes);
}

TEST_F(PanelSpinCtrlTest, APressWhileAnotherWindowHoldsTheMouseDoesNothing)
{
    m_buddy.SetCapture();
    // y = 2 would step up at once if the mouse were free.
    Press(WM_LBUTTONDOWN, 2);
    EXPECT_TRUE(m_buddy.m_codes.empty());
    // Freed first, so that only the disabled buddy can hold off the next press.
    ReleaseCapture();
    // A disabled buddy is left alone as well.
    m_buddy.EnableWindow(FALSE);
    Press(WM_LBUTTONDOWN, 2);
    EXPECT_TRUE(m_buddy.m_codes.empty());
}

// --- The panel's dialogs -------------------------------------------------------------------

// An edit that does nothing and answers as told.
class CNamedAction final : public CPanelUndoAction
{
public:
    explicit CNamedAction(const char* pszName) : CPanelUndoAction(nullptr), m_strName(pszName) {}
    std::string GetName() const override { return m_strName; }
    int Undo() override { return 1; }
    int Redo() override { return 1; }

private:
    std::string m_strName;
};

// Reads the history list from the top row down. LB_GETTEXT takes no buffer size, so a row has to
// fit into 128 bytes together with its terminator.
std::vector<std::string> ListRows(CWnd* pDlg)
{
    std::vector<std::string> rows;
    const auto nCount = static_cast<int>(pDlg->SendDlgItemMessage(IDC_PANEL_UNDO_LIST, LB_GETCOUNT));
    for (int i = 0; i < nCount; ++i) {
        char szRow[128] = {};
        pDlg->SendDlgItemMessage(IDC_PANEL_UNDO_LIST, LB_GETTEXT, i, reinterpret_cast<LPARAM>(szRow));
        rows.emplace_back(szRow);
    }
    return rows;
}

TEST_F(PanelDialogKitTest, TheHistoryDialogGoesBackToTheChosenState)
{
    CPanelUndoHistory history;
    for (const char* pszName : {"first", "second", "third"})
        history.Add(new CNamedAction(pszName));
    // Leaves two of the three edits applied. The list runs from the newest edit down to "<start>",
    // so the selected row is 3 - 2 = 1, "second".
    history.Undo();
    RunStepsInLoop({[&] {
        CPanelDialog* pDlg = GetOpenPanelDialog();
        ASSERT_NE(nullptr, pDlg);
        EXPECT_EQ((std::vector<std::string>{"third", "second", "first", "<start>"}), ListRows(pDlg));
        EXPECT_EQ(1, pDlg->SendDlgItemMessage(IDC_PANEL_UNDO_LIST, LB_GETCURSEL));
        pDlg->SendDlgItemMessage(IDC_PANEL_UNDO_LIST, LB_SETCURSEL, 3);
        // LB_SETCURSEL does not notify the parent window, so the change that a user's click would
        // report is sent by hand.
        pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PANEL_UNDO_LIST, LBN_SELCHANGE),
                          reinterpret_cast<LPARAM>(pDlg->GetDlgItem(IDC_PANEL_UNDO_LIST)->GetSafeHwnd()));
        Click(pDlg->GetDlgItem(IDOK));
    }});
    EXPECT_EQ(1, RunHistoryDialog(history, nullptr));
    // Row 3, "<start>", undoes every edit but drops none: the cursor is 0 while the count stays 3.
    EXPECT_EQ(0, history.GetCursor());
    EXPECT_EQ(3, history.GetCount());
}

TEST_F(PanelDialogKitTest, ClearingTheHistoryAsksFirst)
{
    CPanelUndoHistory history;
    history.Add(new CNamedAction("first"));
    CMessageBoxScript script({IDOK});
    // Earlier beeps may already be counted, so only the difference is checked.
    const int nBeeps = GetMessageBeepCount();
    RunStepsInLoop({[&] {
        CPanelDialog* pDlg = GetOpenPanelDialog();
        ASSERT_NE(nullptr, pDlg);
        // Nothing but the clear button is pressed: once the question is answered with OK, the
        // dialog closes by itself and the call gives 1.
        Click(pDlg->GetDlgItem(IDC_PANEL_UNDO_CLEAR));
    }});
    EXPECT_EQ(1, RunHistoryDialog(history, nullptr));
    EXPECT_EQ(0, history.GetCount());
    EXPECT_EQ(nBeeps + 1, GetMessageBeepCount());
    ASSERT_EQ(1u, script.GetCalls().size());
    EXPECT_EQ(IDS_PANEL_UNDO_CLEAR_ASK, script.GetCalls()[0].nIDPrompt);
}

// The save flow through its dialogs, as the program installs them.
class PanelSaveFlowTest : public PanelDialogKitTest
{
protected:
    // Installs the real dialogs as hooks, points the host at an empty temporary folder and gives
    // the panel one knob. The base TearDown takes the hooks out again.
    void SetUp() override
    {
        PanelDialogKitTest::SetUp();
        CPanelSystemHooks hooks;
        hooks.pfnBeep = [] { MessageBeep(MB_OK); };
        hooks.pfnAskSaveAs = AskPanelSaveAs;
        hooks.pfnAskPassword = AskPanelPassword;
        SetPanelSystemHooks(hooks);
        ASSERT_TRUE(m_folderOwner.isValid());
        m_folder = m_folderOwner.path().toStdString();
        m_host.m_strPanelFolder = m_folder.string();
        CreateWidget(kControlKnob, &m_panel, m_panel.GetRoot())->SetRect(10, 10, 30, 30);
    }
    // Types the name and password into the save dialog and confirms it.
    static void AnswerSave(const char* pszName, const char* pszPassword = "")
    {
        // Only queues the answer; the dialog opens later, in SaveAs. The lambda copies the
        // pointers, not the texts, so a caller must pass strings that live until then, as literals
        // do.
        RunStepsInLoop({[=] {
            CPanelDialog* pDlg = GetOpenPanelDialog();
            ASSERT_NE(nullptr, pDlg);
            pDlg->SetDlgItemText(IDC_PANEL_NAME, pszName);
            pDlg->SetDlgItemText(IDC_PANEL_PASSWORD, pszPassword);
            Click(pDlg->GetDlgItem(IDOK));
        }});
    }
    static std::string FileBytes(const std::filesystem::path& path)
    {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }

    QTemporaryDir m_folderOwner;   // this test's own, so that runs side by side never meet
    std::filesystem::path m_folder;
    CRecordingHost m_host;
    // Last member, so it is destroyed first, while its host and the folder still exist.
    CPanel m_panel{nullptr, &m_host};
};

TEST_F(PanelSaveFlowTest, BadNamesAreRefused)
{
    struct CCase { const char* szName; int nBeeps; const char* szMessage; };
    // An empty name and a leading blank only beep; a dot brings a message and no beep.
    const CCase kCases[] = {{"", 1, nullptr}, {" lead", 1, nullptr}, {"a.b", 0, "Invalid name: 'a.b'"}};
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CMessageBoxScript script;
        const int nBeeps = GetMessageBeepCount();
        AnswerSave(c.szName);
        EXPECT_FALSE(m_panel.SaveAs());
        EXPECT_EQ(nBeeps + c.nBeeps, GetMessageBeepCount());
        ASSERT_EQ(c.szMessage ? 1u : 0u, script.GetCalls().size());
        if (c.szMessage) {
            EXPECT_EQ(c.szMessage, script.GetCalls()[0].strText);
        }
        // A refused name must not leave a file behind, not even an empty one.
        EXPECT_TRUE(std::filesystem::is_empty(m_folder));
    }
}

TEST_F(PanelSaveFlowTest, TheFileIsTheWritersAndReplacingItIsAsked)
{
    // The two trailing blanks stay in the panel's name but are dropped from the file name.
    AnswerSave("Mixer  ", "pw");
    ASSERT_TRUE(m_panel.SaveAs());
    EXPECT_EQ("Mixer  ", m_panel.GetName());
    EXPECT_EQ("pw", m_panel.GetPassword());
    EXPECT_FALSE(m_panel.IsCustomized());
    EXPECT_GT(m_host.m_nDocumentModified, 0);
    const std::filesystem::path path = m_folder / "Mixer.ZentrickPanelorix";
    ASSERT_TRUE(std::filesystem::exists(path));
    CMemFile file;
    ASSERT_TRUE(m_panel.WriteFile(file));
    std::string written(static_cast<std::size_t>(file.GetLength()), '\0');
    // Writing left the position at the end, where a read would get nothing.
    file.SeekToBegin();
    file.Read(written.data(), static_cast<UINT>(written.size()));
    EXPECT_EQ(written, FileBytes(path));

    // Cancelling the question leaves the file as it was.
    const std::string saved = FileBytes(path);
    // The panel now differs from the saved file, so an overwrite would show in the bytes.
    CreateWidget(kControlButton, &m_panel, m_panel.GetRoot())->SetRect(50, 10, 40, 20);
    CMessageBoxScript script({IDCANCEL});
    m_panel.SetUnlocked(TRUE);
    AnswerSave("Mixer");
    EXPECT_FALSE(m_panel.SaveAs());
    ASSERT_EQ(1u, script.GetCalls().size());
    EXPECT_EQ("Replace existing layout? : '" + path.string() + "'", script.GetCalls()[0].strText);
    EXPECT_EQ(saved, FileBytes(path));
    // A save given up at the question leaves the panel's name alone, trailing blanks included.
    EXPECT_EQ("Mixer  ", m_panel.GetName());
}

TEST_F(PanelSaveFlowTest, ThePasswordIsAskedUntilItIsTypedInAnyCase)
{
    m_panel.SetPassword("Secret");
    m_panel.SetUnlocked(FALSE);
    const int nBeeps = GetMessageBeepCount();
    // Makes a step that types the text and confirms. The password goes into IDC_PANEL_NAME, the id
    // that the password dialog gives its only edit field.
    auto answer = [](const char* pszText) {
        return [=] {
            CPanelDialog* pDlg = GetOpenPanelDialog();
            ASSERT_NE(nullptr, pDlg);
            pDlg->SetDlgItemText(IDC_PANEL_NAME, pszText);
            Click(pDlg->GetDlgItem(IDOK));
        };
    };
    // The wrong answer beeps once and the password is asked again; "sECRET" then matches "Secret",
    // as letter case is ignored.
    RunStepsInLoop({answer("wrong"), [] {}, answer("sECRET")});
    EXPECT_TRUE(m_panel.CheckPassword());
    EXPECT_TRUE(m_panel.IsUnlocked());
    EXPECT_EQ(nBeeps + 1, GetMessageBeepCount());

    // The right password unlocked the panel, so it is locked again to bring the question back,
    // this time to be cancelled.
    m_panel.SetUnlocked(FALSE);
    RunStepsInLoop({[] {
        CPanelDialog* pDlg = GetOpenPanelDialog();
        ASSERT_NE(nullptr, pDlg);
        Click(pDlg->GetDlgItem(IDCANCEL));
    }});
    EXPECT_FALSE(m_panel.CheckPassword());
}

}   // namespace
