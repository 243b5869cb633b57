/*
 * Drives property fields with real key, mouse and clock events and compares the text on screen
 * with the value in the property behind it. A plain field changes only its text, while the cell
 * editor and the control-value editor write the property when they commit. Both editors block
 * inside a modal loop, so each test queues its input with RunStepsInLoop first and then makes the
 * blocking call that runs those steps. Two recording windows share the fixture: one is the parent
 * of the fields, the other a target for clicks outside them.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include <algorithm>
#include <utility>
#include <vector>

#include "editing/BaseDocument.h"
#include "editing/UndoList.h"
#include "engine/tests/VirtualInputEngine.h"
#include "model/MarkerList.h"
#include "model/SeqRecords.h"
#include "platform/base/MessageBox.h"
#include "platform/base/MessageQueue.h"
#include "platform/ui/CDocument.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/ModalLoop.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/tests/DialogSteps.h"
#include "uikit/PropNumeric.h"
#include "uikit/PropPitch.h"
#include "uikit/PropText.h"
#include "uikit/PropTime.h"
#include "uikit/tests/PropTestSupport.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/MarkerPickDlg.h"
#include "uikit/ui/PropEditCtrl.h"
#include "uikit/ui/resources.h"

namespace {

constexpr UINT kEditId = 1201;

// A document with a song whose markers the time fields list.
class CCellTestDoc : public CDocument, public CBaseDocument
{
public:
    CSeq* GetSeq() override { return m_song.Get(); }
    CUndoList& GetUndoList() override { return m_undoList; }
    CSelection* GetCommandSelection() override { return nullptr; }
    BOOL NotifyViews(CView*, int, void*) override { return TRUE; }
    void NotifySelectionChanged() override {}
    // The base class is named because an unqualified call would come straight back to this
    // override without end.
    void SetModifiedFlag(BOOL bModified) override { CDocument::SetModifiedFlag(bModified); }
    int GetCurrentItem() const override { return 0; }
    int SetCurrentItem(int, BOOL) override { return 0; }

    CTestSong m_song{480};
    CUndoList m_undoList;
};

// The parent of the fields: records the dropped messages of its spins, the presses that reach
// it and the keys it was offered before translation.
class CFieldParent : public CWnd
{
public:
    // Holds the wParam of each message, which the spin test expects to be the field's id.
    std::vector<WPARAM> m_dropped;
    int m_nPresses = 0;
    std::vector<WPARAM> m_preTranslatedKeys;

    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        // The key is only noted and then passed on to the base class, so recording it does not
        // change where it goes.
        if (pMsg->message == WM_KEYDOWN)
            m_preTranslatedKeys.push_back(pMsg->wParam);
        return CWnd::PreTranslateMessage(pMsg);
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == GetSpinCtrlDroppedMsg())
            m_dropped.push_back(wParam);
        // Presses are counted and still handed on, so the window behaves as it would without the
        // counter.
        if (message == WM_LBUTTONDOWN)
            ++m_nPresses;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

CString TextOf(CWnd& wnd)
{
    CString text;
    wnd.GetWindowText(text);
    return text;
}

class PropEditCtrlTest : public testing::Test
{
protected:
    void SetUp() override
    {
        InitUiForTesting();
        RegisterUikitUiResources();
        CBaseApp::CreateFonts(8, 0, 700);
        // A fatal failure in SetUp skips the test body, so the tests can rely on both windows
        // being there.
        ASSERT_TRUE(m_parent.Create(nullptr, "fields", WS_POPUP | WS_VISIBLE, CRect(50, 50, 450, 250), nullptr, 0));
        ASSERT_TRUE(m_other.Create(nullptr, "other", WS_POPUP | WS_VISIBLE, CRect(500, 50, 600, 150), nullptr, 0));
        PumpUiEvents();
    }
    void TearDown() override
    {
        m_other.DestroyWindow();
        m_parent.DestroyWindow();
        // Handles what the destroyed windows left queued, so that it does not run during the next
        // test.
        PumpUiEvents();
    }

    // A field over pProp in the parent; bSpin gives it a spin.
    void MakeField(CPropEditCtrl& edit, const char* pszText, BOOL bSpin = FALSE, UINT nID = kEditId, int y = 10)
    {
        // A fatal failure here returns from this helper only; the calling test carries on with a
        // field that has no window.
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, CRect(10, y, 110, y + 20), &m_parent, nID));
        edit.SetWindowText(pszText);
        if (bSpin) {
            ASSERT_TRUE(edit.CreateSpin(TRUE));
        }
        edit.SetFocus();
        // With the whole text selected, the first character typed replaces it instead of adding to
        // it.
        edit.SetSel(0, -1);
        PumpUiEvents();
    }

    // Declared ahead of the windows, and so destroyed after them.
    CBaseApp m_app;
    CFieldParent m_parent;
    CFieldParent m_other;
};

} // namespace

// '-' is no character of a field from 0 to 127; the keypad's '-' steps the value and selects it.
TEST_F(PropEditCtrlTest, MinusIsRefusedWhereTheRangeHasNoSignAndTheKeypadStepsDown)
{
    CPropInt note(64, 0, 127);
    CPropEditCtrl edit(&note, TRUE);
    MakeField(edit, "64");
    // The caret goes behind the digits with nothing selected, so an accepted '-' would show up as
    // "64-".
    edit.SetSel(2, 2);
    QTest::keyClick(edit.GetSafeWidget(), Qt::Key_Minus);
    EXPECT_EQ("64", TextOf(edit));
    QTest::keyClick(edit.GetSafeWidget(), Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ("63", TextOf(edit));
    int nStart = -1;
    int nEnd = -1;
    edit.GetSel(nStart, nEnd);
    EXPECT_EQ(0, nStart);
    // 0 to 2 covers both digits of "63", so typing straight after a step replaces the number.
    EXPECT_EQ(2, nEnd);
    // The keypad's '+' takes 63 back to 64, and the right bracket then adds ten, which makes 74.
    QTest::keyClick(edit.GetSafeWidget(), Qt::Key_Plus, Qt::KeypadModifier);
    QTest::keyClick(edit.GetSafeWidget(), Qt::Key_BracketRight);
    EXPECT_EQ("74", TextOf(edit));
    // The property changes only when a dialog saves the field.
    EXPECT_EQ(64, note.Get());
}

// Ctrl+V pastes into the field; the windows above it never see the key.
TEST_F(PropEditCtrlTest, CtrlVPastesIntoTheFieldWithoutReachingTheAccelerators)
{
    CPropText name("", 40);
    CPropEditCtrl edit(&name, FALSE);
    MakeField(edit, "");
    QGuiApplication::clipboard()->setText(QStringLiteral("Strings"));
    QTest::keyClick(edit.GetSafeWidget(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ("Strings", TextOf(edit));
    // The parent notes each key that passes through its PreTranslateMessage, so a missing 'V'
    // shows that the field kept the keystroke. Other keys in the list do not fail the test.
    EXPECT_EQ(m_parent.m_preTranslatedKeys.end(),
              std::find(m_parent.m_preTranslatedKeys.begin(), m_parent.m_preTranslatedKeys.end(), 'V'));
}

// The typed "1.5" is rewritten as "1.50" when the focus moves, so a second field is needed to take
// the focus.
TEST_F(PropEditCtrlTest, TheFieldShowsItsOwnFormatWhenTheFocusLeaves)
{
    CPropIntFix100 gain(0, -1000, 1000, 1, 10);
    CPropEditCtrl edit(&gain, TRUE);
    CPropInt other(0, 0, 10);
    CPropEditCtrl next(&other, TRUE);
    MakeField(edit, "0");
    MakeField(next, "0", FALSE, kEditId + 1, 40);
    // Making the second field moved the focus to it, so the first one has to get it back before
    // the typing.
    edit.SetFocus();
    edit.SetSel(0, -1);
    QTest::keyClicks(edit.GetSafeWidget(), "1.5");
    EXPECT_TRUE(IsPropEditFocused());
    next.SetFocus();
    EXPECT_EQ("1.50", TextOf(edit));
}

// Holding the up button steps at once, after 500 ms and then every 50 ms; the right button
// steps by pages; the release tells the parent with the field's id.
TEST_F(PropEditCtrlTest, HeldSpinButtonsRepeatOnTheClockAndTheReleaseIsPosted)
{
    CTestClock clock;
    CPropInt value(10, 0, 1000);
    CPropEditCtrl edit(&value, TRUE);
    MakeField(edit, "10", TRUE);
    CSpinCtrl& spin = edit.GetSpin();
    ASSERT_NE(nullptr, spin.m_hWnd);
    EXPECT_EQ("CC:SpinCtrl", spin.GetClassName());
    CRect rcSpin;
    spin.GetClientRect(&rcSpin);
    // Across the width the middle is used for both buttons; the height of the point picks one, 1
    // for the up button and two pixels above the bottom for the down button.
    const int xMid = rcSpin.Width() / 2;

    spin.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(xMid, 1));
    EXPECT_EQ("11", TextOf(edit));
    std::vector<CString> texts;
    // The steps add up to 499, 500, 549, 550 and 600 ms after the press. The text therefore
    // changes at 500, 550 and 600 and must stay the same one millisecond before each of the first
    // two.
    for (DWORD dwStep : {499u, 1u, 49u, 1u, 50u}) {
        clock.Advance(dwStep);
        texts.push_back(TextOf(edit));
    }
    EXPECT_EQ((std::vector<CString>{"11", "12", "12", "13", "14"}), texts);
    spin.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(xMid, 1));
    // The release reaches the parent as a posted message, so the queue has to run before m_dropped
    // is read.
    PumpUiEvents();
    EXPECT_EQ((std::vector<WPARAM>{kEditId}), m_parent.m_dropped);
    // This is long enough for another ten repeats, so an unchanged "14" shows that the release
    // stopped the timer.
    clock.Advance(500);
    EXPECT_EQ("14", TextOf(edit));

    // One page is ten here, so 14 becomes 4 on the press itself.
    spin.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(xMid, rcSpin.bottom - 2));
    EXPECT_EQ("4", TextOf(edit));
    spin.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(xMid, rcSpin.bottom - 2));
    PumpUiEvents();
    // One entry comes from the left button's release and one from the right button's.
    EXPECT_EQ(2u, m_parent.m_dropped.size());
}

// Each move up in the middle band steps once, and the cursor goes back where the drag began.
TEST_F(PropEditCtrlTest, DraggingInTheMiddleBandStepsOncePerMove)
{
    CPropInt value(10, 0, 1000);
    CPropEditCtrl edit(&value, TRUE);
    MakeField(edit, "10", TRUE);
    CSpinCtrl& spin = edit.GetSpin();
    CRect rcSpin;
    spin.GetClientRect(&rcSpin);
    const CPoint ptStart(rcSpin.Width() / 2, rcSpin.Height() / 2);
    CPoint ptScreen = ptStart;
    spin.ClientToScreen(&ptScreen);
    // The real cursor is placed where the press is about to happen, since its position is compared
    // with this point after each move.
    SetCursorPos(ptScreen.x, ptScreen.y);
    spin.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(ptStart.x, ptStart.y));
    // Unlike a press on a button, a press in the middle band does not step.
    EXPECT_EQ("10", TextOf(edit));
    for (const char* pszExpected : {"11", "12"}) {
        // The same point is sent both times. The second move still counts because the drag is
        // measured from its start, to which the cursor has returned; measured from the last move
        // it would be zero.
        spin.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(ptStart.x, ptStart.y - 3));
        EXPECT_EQ(pszExpected, TextOf(edit));
        CPoint ptCursor;
        GetCursorPos(&ptCursor);
        EXPECT_EQ(ptScreen, ptCursor);
    }
    // Five pixels down still take off just one, from 12 to 11: the direction of a move counts, not
    // its length.
    spin.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(ptStart.x, ptStart.y + 5));
    EXPECT_EQ("11", TextOf(edit));
    spin.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(ptStart.x, ptStart.y));
    PumpUiEvents();
    EXPECT_EQ(1u, m_parent.m_dropped.size());
}

// The keys that end a cell edit, with what they leave in the property.
TEST_F(PropEditCtrlTest, CellEditorEndsOnItsKeys)
{
    // bCommitted is what TrackEdit must return. nEndKey is the key that ended the edit, or 0 after
    // Escape, and nValue is what the property holds afterwards, with 5 meaning untouched.
    struct CCase
    {
        const char* szName;
        std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
        BOOL bCommitted;
        int nEndKey;
        int nValue;
    };
    // Each case starts with "42" selected. Left ends the edit only from the start of the text;
    // after End it just moves the caret, and Escape is needed to leave. In the last case "99" lies
    // above the limit of 50, so Return does not end the edit, and the 7 then replaces the whole
    // text, as "997" would be refused too.
    const CCase kCases[] = {
        {"left at the start", {{Qt::Key_Home, {}}, {Qt::Key_Left, {}}}, TRUE, VK_LEFT, 42},
        {"left elsewhere moves", {{Qt::Key_End, {}}, {Qt::Key_Left, {}}, {Qt::Key_Escape, {}}}, FALSE, 0, 5},
        {"tab", {{Qt::Key_4, {}}, {Qt::Key_Tab, {}}}, TRUE, VK_TAB, 4},
        {"enter", {{Qt::Key_9, {}}, {Qt::Key_Return, {}}}, TRUE, VK_RETURN, 9},
        {"escape", {{Qt::Key_9, {}}, {Qt::Key_Escape, {}}}, FALSE, 0, 5},
        {"down", {{Qt::Key_Down, {}}}, TRUE, VK_DOWN, 42},
        {"refused, then corrected", {{Qt::Key_9, {}}, {Qt::Key_9, {}}, {Qt::Key_Return, {}}, {Qt::Key_7, {}},
                                     {Qt::Key_Tab, {}}}, TRUE, VK_TAB, 7},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CCellTestDoc doc;
        CPropInt value(5, 0, 50);
        CCellPropEditCtrl edit(&doc, &value);
        CLoopSteps steps;
        steps.push_back([&] {
            // The field opens with the first character typed, the caret after it.
            EXPECT_EQ("4", TextOf(edit));
            // Replaces the opening "4" with a known two-digit text. As it is selected, a typed 9
            // gives "9" and not "429".
            edit.SetWindowText("42");
            edit.SetSel(0, -1);
        });
        // The init-captures copy the two names because a C++17 lambda cannot capture structured
        // bindings directly, and the copies stay valid when the step runs later.
        for (const auto& [key, modifiers] : c.keys)
            steps.push_back([&edit, key = key, modifiers = modifiers] {
                // The window is gone once a key has ended the edit, so a later step must not type
                // into it.
                if (edit.m_hWnd)
                    QTest::keyClick(edit.GetSafeWidget(), key, modifiers);
            });
        // The steps have to be queued first, since TrackEdit does not return until the edit is
        // over.
        RunStepsInLoop(steps);
        EXPECT_EQ(c.bCommitted, edit.TrackEdit(&m_parent, CRect(10, 10, 110, 30), WS_BORDER, '4',
                                              CCellPropEditCtrl::kSpinInside, nullptr, kEditId));
        EXPECT_EQ(c.nEndKey, edit.GetEndKey());
        EXPECT_EQ(c.nValue, value.Get());
        EXPECT_EQ(nullptr, edit.m_hWnd);
        PumpUiEvents();
    }
}

// A press on another window commits a valid entry and then reaches that window; an entry the
// property refuses is dropped. The document cannot close meanwhile.
TEST_F(PropEditCtrlTest, CellEditorCommitsBeforeAClickElsewhereTakesEffect)
{
    struct CCase { const char* szText; BOOL bCommitted; int nValue; };
    const CCase kCases[] = {{"17", TRUE, 17}, {"99", FALSE, 5}};
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szText);
        CCellTestDoc doc;
        CPropInt value(5, 0, 50);
        CCellPropEditCtrl edit(&doc, &value);
        // The other window lives through both cases and its count keeps growing, so only the
        // difference is checked.
        const int nPressesBefore = m_other.m_nPresses;
        RunStepsInLoop({
            [&] {
                edit.SetWindowText(c.szText);
                EXPECT_TRUE(IsBusyOwner(&doc));
                // Asks the document to close while the editor still works on it. The request must
                // have no effect, because the object is used again below.
                doc.OnCloseDocument();
            },
            [&] { QTest::mouseClick(m_other.GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5)); },
        });
        EXPECT_EQ(c.bCommitted, edit.TrackEdit(&m_parent, CRect(10, 10, 110, 30), WS_BORDER, 0,
                                              CCellPropEditCtrl::kNoSpin, nullptr, kEditId));
        EXPECT_EQ(c.nValue, value.Get());
        // The press that ended the edit is not swallowed: it arrives once, whether the entry was
        // kept or dropped.
        EXPECT_EQ(nPressesBefore + 1, m_other.m_nPresses);
        EXPECT_FALSE(IsBusyOwner(&doc));
    }
}

// The cell editor over a control's value gives the focus back to the control's window.
TEST_F(PropEditCtrlTest, EditControlValueCommitsAndGivesTheFocusBack)
{
    CCellTestDoc doc;
    CPropDBFine level(0.0, -144.0, 6.0);
    RunStepsInLoop({
        [&] {
            // The editor is created inside EditControlValue, so the test has no variable for it
            // and finds it through the focus.
            CWnd* pEdit = CWnd::GetFocus();
            ASSERT_NE(nullptr, pEdit);
            EXPECT_EQ(&m_parent, pEdit->GetParent());
            pEdit->SendMessage(EM_SETSEL, 0, -1);
            // The '-' is accepted here because the range reaches below zero.
            QTest::keyClicks(pEdit->GetSafeWidget(), "-6");
        },
        [&] { QTest::keyClick(CWnd::GetFocus()->GetSafeWidget(), Qt::Key_Return); },
    });
    EXPECT_TRUE(EditControlValue(&m_parent, &doc, &level, CRect(10, 10, 110, 30), nullptr));
    EXPECT_EQ(-6.0, level.Get());
    EXPECT_EQ(&m_parent, CWnd::GetFocus());
}

// F5 opens the marker list; the picked marker's time lands in the field in the time format.
TEST_F(PropEditCtrlTest, F5PicksAMarkerTimeIntoATimeField)
{
    CCellTestDoc doc;
    CMarkerList* pMarkers = doc.GetSeq()->GetMarkerList();
    ASSERT_NE(nullptr, pMarkers);
    for (LONGLONG nTicks : {960LL, 3840LL}) {
        CMarkerList::Marker marker;
        marker.strName = nTicks == 960 ? "Verse" : "Chorus";
        // Marker times carry 16 fraction bits below the tick, so whole ticks are shifted up; the
        // property further down holds plain ticks.
        pMarkers->SetMarkerTime(marker, nTicks << 16);
        ASSERT_TRUE(pMarkers->AddMarker(marker));
    }
    CPropTime time(0, 0, 1 << 30);
    CCellPropEditCtrl edit(&doc, &time);
    RunStepsInLoop({[&] {
        // The inner steps are queued before F5 is pressed, because the key click returns only
        // after the marker dialog has closed.
        RunStepsInLoop({[&] {
            CWnd* pFocus = CWnd::GetFocus();
            ASSERT_NE(nullptr, pFocus);
            CWnd* pDlg = pFocus->GetParent();
            // The nine special positions come first.
            EXPECT_EQ(9 + 2, pDlg->SendDlgItemMessage(IDC_MARKER_PICK_LIST, LB_GETCOUNT));
            // Rows count from 0: 0 to 8 are the special positions, 9 is "Verse" and 10 is "Chorus"
            // at 3840.
            pDlg->SendDlgItemMessage(IDC_MARKER_PICK_LIST, LB_SETCURSEL, 9 + 1);
            Click(pDlg->GetDlgItem(IDOK));
        }});
        QTest::keyClick(edit.GetSafeWidget(), Qt::Key_F5);
    }});
    EXPECT_TRUE(edit.TrackEdit(&m_parent, CRect(10, 10, 110, 30), WS_BORDER, 0, CCellPropEditCtrl::kNoSpin, nullptr,
                               kEditId));
    // No step presses Return; picking a marker ends the edit as if it had been pressed.
    EXPECT_EQ(VK_RETURN, edit.GetEndKey());
    EXPECT_EQ(3840, time.Get());
    CPropTime expected(3840, 0, 1 << 30);
    EXPECT_EQ(Shown(expected, doc.GetSeq()), Shown(time, doc.GetSeq()));
}

// OK with no row selected picks nothing: the field keeps its text.
TEST_F(PropEditCtrlTest, F5WithNoRowPickedLeavesTheFieldAlone)
{
    CCellTestDoc doc;
    CPropTime time(480, 0, 1 << 30);
    CCellPropEditCtrl edit(&doc, &time);
    CString strBefore;
    RunStepsInLoop({[&] {
        strBefore = TextOf(edit);
        RunStepsInLoop({[&] {
            CWnd* pDlg = CWnd::GetFocus()->GetParent();
            EXPECT_EQ(-1, pDlg->SendDlgItemMessage(IDC_MARKER_PICK_LIST, LB_GETCURSEL));
            Click(pDlg->GetDlgItem(IDOK));
        }});
        QTest::keyClick(edit.GetSafeWidget(), Qt::Key_F5);
        EXPECT_EQ(strBefore, TextOf(edit));
        // Without a pick the editor stays open, so Escape is needed to end the loop.
        QTest::keyClick(edit.GetSafeWidget(), Qt::Key_Escape);
    }});
    edit.TrackEdit(&m_parent, CRect(10, 10, 110, 30), WS_BORDER, 0, CCellPropEditCtrl::kNoSpin, nullptr, kEditId);
    EXPECT_EQ(480, time.Get());
}

// The nine special rows give the song's positions, in their order.
TEST_F(PropEditCtrlTest, ThePickListOffersTheSongsSpecialPositionsFirst)
{
    CCellTestDoc doc;
    CSeq* pSeq = doc.GetSeq();
    // The current position is given in whole ticks, while the punch and loop times take shifted
    // ones. The dialog answers in shifted units for each row.
    pSeq->SetNowTicks(100);
    pSeq->SetPunchInTime(200LL << 16);
    pSeq->SetPunchOutTime(300LL << 16);
    LoopInfo loop;
    loop.nStart = 400LL << 16;
    loop.nEnd = 500LL << 16;
    pSeq->SetLoopInfo(loop);
    // Row 0 is the current position, rows 1 to 4 are 0 in this song, 5 and 6 are the punch times,
    // and 7 and 8 the loop.
    const LONGLONG expected[] = {100LL << 16, 0, 0, 0, 0, 200LL << 16, 300LL << 16, 400LL << 16, 500LL << 16};
    for (int nRow = 0; nRow < 9; ++nRow) {
        SCOPED_TRACE(nRow);
        CMarkerPickDlg dlg(&doc, &m_parent);
        RunStepsInLoop({[&] {
            CWnd* pDlg = CWnd::GetFocus()->GetParent();
            // No markers were added, so the special rows are the whole list.
            ASSERT_EQ(9, pDlg->SendDlgItemMessage(IDC_MARKER_PICK_LIST, LB_GETCOUNT));
            pDlg->SendDlgItemMessage(IDC_MARKER_PICK_LIST, LB_SETCURSEL, static_cast<WPARAM>(nRow));
            Click(pDlg->GetDlgItem(IDOK));
        }});
        ASSERT_EQ(IDOK, dlg.DoModal());
        EXPECT_EQ(expected[nRow], dlg.GetPickedTime());
    }
}

// A note played while a pitch field has the focus shows at the field's next poll.
TEST_F(PropEditCtrlTest, APitchFieldTakesTheNotePlayedAtItsNextPoll)
{
    // Declared outside the block below so that it outlives the field and the clock.
    CVirtualInputEngine engine;
    ASSERT_TRUE(engine.IsStarted());
    {
        CTestClock clock;
        CPropPitch pitch(60, 0);
        CPropEditCtrl edit(&pitch, TRUE);
        MakeField(edit, "");
        // 0x90 is a MIDI note-on for the first channel, and 64 is the key.
        ASSERT_TRUE(engine.PlayNote(0x90, 64));
        // The poll comes 200 ms after the field is made: at 199 the text is still empty, and one
        // millisecond later it shows the note.
        clock.Advance(199);
        EXPECT_EQ("", TextOf(edit));
        clock.Advance(1);
        EXPECT_EQ(Shown(CPropPitch(64, 0)), TextOf(edit).str());
        // The poll changes the text alone; the property keeps its 60.
        EXPECT_EQ(60, pitch.Get());
    }
}
