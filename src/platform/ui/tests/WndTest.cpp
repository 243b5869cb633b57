/*
 * Drives real windows through the emulated window layer and checks the messages they get: creation
 * and destruction, painting, focus, capture, wheel, keys, closing and style. Windows are made by a
 * fixture that also holds an application object, input comes in as Qt events, and the outcome is
 * read from logs the window classes keep. Many tests empty the log after the setup, so the
 * comparison covers just the step under test. Expected logs are mostly compared whole, so an extra
 * message or another order fails as surely as a lost one.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QTest>

#include <algorithm>
#include <string>

#include "platform/ui/CDC.h"
#include "platform/ui/SystemMenu.h"
#include "platform/ui/tests/UiTestSupport.h"

namespace {

// Delivers the key straight to the widget and returns once it has been handled, so the log can be
// read at once. The caller gives the text itself, which lets a case pair a key with text such as
// the empty string for Control+C.
void SendKey(QWidget* pWidget, QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    QKeyEvent event(type, key, modifiers, text);
    QCoreApplication::sendEvent(pWidget, &event);
}

class Wnd : public UiTest
{
protected:
    // A fresh fixture is built for each test, so each one gets its own application object, alive
    // until the test body is done.
    CTestApp m_app;
};

// Logs creation, geometry, destruction and paint, with the paint rectangle.
class CLifeWnd : public CWnd
{
public:
    // The log is held by reference so that several windows can write to one list and their
    // relative order can be compared. It must outlive the windows; the tests declare it before
    // them.
    explicit CLifeWnd(std::vector<std::string>& log, std::string strName, bool bFailCreate = false)
        : m_log(log), m_strName(std::move(strName)), m_bFailCreate(bFailCreate) {}
    CRect m_rcLastPaint;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override
    {
        m_log.push_back(m_strName + " create " + std::to_string(lpCreateStruct->cx));
        // Returning -1 makes the creation fail. The entry is logged first, so a refused creation
        // still shows in the log.
        return m_bFailCreate ? -1 : CWnd::OnCreate(lpCreateStruct);
    }
    void OnSize(UINT, int cx, int cy) override
    {
        m_log.push_back(m_strName + " size " + std::to_string(cx) + "x" + std::to_string(cy));
    }
    void OnDestroy() override { m_log.push_back(m_strName + " destroy"); }
    void PostNcDestroy() override { m_log.push_back(m_strName + " ncdestroy"); }
    void OnPaint() override
    {
        // Constructing the paint context is what marks the update area as painted; without it the
        // area would stay invalid and be painted again. It also supplies the rectangle kept below.
        CPaintDC dc(this);
        m_rcLastPaint = dc.m_ps.rcPaint;
        m_log.push_back(m_strName + " paint");
    }

private:
    std::vector<std::string>& m_log;
    std::string m_strName;
    bool m_bFailCreate;
};

TEST_F(Wnd, CreateSendsCreateThenSizeAndAFailedCreateLeavesNoWindow)
{
    std::vector<std::string> log;
    CLifeWnd wnd(log, "w");
    ASSERT_TRUE(wnd.Create(nullptr, "w", WS_POPUP, CRect(0, 0, 120, 80), nullptr, 0));
    EXPECT_EQ((std::vector<std::string>{"w create 120", "w size 120x80"}), log);

    log.clear();
    CLifeWnd failing(log, "f", true);
    EXPECT_FALSE(failing.Create(nullptr, "f", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    EXPECT_EQ(nullptr, failing.m_hWnd);
    // A refused creation sends no size message but still sends both destruction messages, so
    // handlers for those must cope with a window that was never fully set up.
    EXPECT_EQ((std::vector<std::string>{"f create 10", "f destroy", "f ncdestroy"}), log);
}

TEST_F(Wnd, DestroySendsDestroyParentFirstAndEndsChildrenFirst)
{
    std::vector<std::string> log;
    CLifeWnd parent(log, "parent");
    CLifeWnd child(log, "child");
    ASSERT_TRUE(parent.Create(nullptr, "p", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0));
    ASSERT_TRUE(child.Create(nullptr, "c", WS_CHILD, CRect(10, 10, 50, 50), &parent, 42));
    // Saved now because the object's own handle is null once the window is gone, and the test
    // still has to ask about the old one.
    const HWND hChild = child.m_hWnd;
    log.clear();

    EXPECT_TRUE(parent.DestroyWindow());
    // The destroy message goes down from parent to child, while the final one comes back up: the
    // parent's last message arrives only after its child has ended.
    EXPECT_EQ((std::vector<std::string>{"parent destroy", "child destroy", "child ncdestroy", "parent ncdestroy"}), log);
    EXPECT_FALSE(IsWindow(hChild));
    EXPECT_EQ(nullptr, child.m_hWnd);
    EXPECT_FALSE(parent.DestroyWindow());
}

// Windows a window owns (pop-ups made with it, or with one of its children, as parent) go first.
TEST_F(Wnd, DestroyingAnOwnerDestroysTheWindowsItOwnsFirst)
{
    std::vector<std::string> log;
    CLifeWnd owner(log, "owner");
    CLifeWnd child(log, "child");
    CLifeWnd owned(log, "owned");
    CLifeWnd ownedByChild(log, "owned by child");
    ASSERT_TRUE(owner.Create(nullptr, "o", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0));
    ASSERT_TRUE(child.Create(nullptr, "c", WS_CHILD, CRect(10, 10, 50, 50), &owner, 42));
    ASSERT_TRUE(owned.Create(nullptr, "p", WS_POPUP, CRect(0, 0, 40, 40), &owner, 0));
    ASSERT_TRUE(ownedByChild.Create(nullptr, "q", WS_POPUP, CRect(0, 0, 40, 40), &child, 0));
    log.clear();

    EXPECT_TRUE(owner.DestroyWindow());
    ASSERT_EQ(8u, log.size());
    // The order between the two owned windows is left open, so the first four of the eight entries
    // are sorted before comparing. This pins down only that both are gone before the owner starts.
    // The last four are compared in their real order.
    std::vector<std::string> ownedFirst(log.begin(), log.begin() + 4);
    std::sort(ownedFirst.begin(), ownedFirst.end());
    EXPECT_EQ((std::vector<std::string>{"owned by child destroy", "owned by child ncdestroy", "owned destroy",
                                        "owned ncdestroy"}),
              ownedFirst);
    EXPECT_EQ((std::vector<std::string>{"owner destroy", "child destroy", "child ncdestroy", "owner ncdestroy"}),
              std::vector<std::string>(log.begin() + 4, log.end()));
    EXPECT_EQ(nullptr, owned.m_hWnd);
    EXPECT_EQ(nullptr, ownedByChild.m_hWnd);
}

TEST_F(Wnd, ChildWindowsKnowTheirParentIdAndPlace)
{
    CRecordingWnd parent;
    CRecordingWnd child;
    ASSERT_TRUE(parent.CreateTopLevel(300, 200));
    ASSERT_TRUE(child.Create(nullptr, "c", WS_CHILD | WS_VISIBLE, CRect(10, 20, 60, 50), &parent, 42));

    EXPECT_EQ(&parent, child.GetParent());
    EXPECT_EQ(&child, parent.GetDlgItem(42));
    EXPECT_EQ(nullptr, parent.GetDlgItem(43));
    EXPECT_EQ(42, child.GetDlgCtrlID());
    // Setting an id returns the one it replaces, here 42, and the parent finds the child under the
    // new id from then on.
    EXPECT_EQ(42, child.SetDlgCtrlID(7));
    EXPECT_EQ(&child, parent.GetDlgItem(7));

    CRect rcClient;
    child.GetClientRect(&rcClient);
    // Client coordinates start at zero whatever the position: 60 - 10 gives a width of 50 and 50 -
    // 20 a height of 30.
    EXPECT_EQ(CRect(0, 0, 50, 30), rcClient);
    CRect rcParent;
    CRect rcChild;
    parent.GetWindowRect(&rcParent);
    child.GetWindowRect(&rcChild);
    // The child was placed relative to its parent, so its screen rectangle is the parent's origin
    // plus the rectangle it was created with.
    EXPECT_EQ(CRect(rcParent.left + 10, rcParent.top + 20, rcParent.left + 60, rcParent.top + 50), rcChild);

    // The last two arguments are a width and a height, not a corner, so the client area becomes 70
    // by 40 and not 65 by 34.
    child.MoveWindow(5, 6, 70, 40);
    child.GetClientRect(&rcClient);
    EXPECT_EQ(CRect(0, 0, 70, 40), rcClient);
    CPoint pt(1, 2);
    child.ClientToScreen(&pt);
    // The child now sits at (5, 6) in the parent, so its point (1, 2) lies at (6, 8) from the
    // parent's origin.
    EXPECT_EQ(CPoint(rcParent.left + 6, rcParent.top + 8), pt);
}

TEST_F(Wnd, InvalidatedAreaIsPaintedOnceByUpdateWindow)
{
    std::vector<std::string> log;
    CLifeWnd wnd(log, "w");
    ASSERT_TRUE(wnd.Create(nullptr, "w", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 0));
    // Uses up the paint owed for the first showing, so that the update area starts out empty.
    wnd.UpdateWindow();
    log.clear();

    CRect rcUpdate;
    EXPECT_FALSE(wnd.GetUpdateRect(&rcUpdate));
    const CRect rcDirty(10, 20, 30, 40);
    wnd.InvalidateRect(&rcDirty);
    EXPECT_TRUE(wnd.GetUpdateRect(&rcUpdate));
    EXPECT_EQ(rcDirty, rcUpdate);
    // The first call paints and clears the update area; the second finds nothing to paint and
    // sends nothing, which leaves a single entry.
    wnd.UpdateWindow();
    wnd.UpdateWindow();
    EXPECT_EQ((std::vector<std::string>{"w paint"}), log);
    EXPECT_EQ(rcDirty, wnd.m_rcLastPaint);
}

TEST_F(Wnd, InvalidatedAreaIsPaintedWhenTheLoopRuns)
{
    std::vector<std::string> log;
    CLifeWnd wnd(log, "w");
    ASSERT_TRUE(wnd.Create(nullptr, "w", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 0));
    // Nothing forces the paint here, so it has to come from the event loop, after the creation and
    // size messages.
    PumpUiEvents();
    EXPECT_EQ((std::vector<std::string>{"w create 100", "w size 100x100", "w paint"}), log);

    log.clear();
    // Without a rectangle the whole client area becomes invalid, which the paint rectangle below
    // confirms.
    wnd.Invalidate();
    PumpUiEvents();
    EXPECT_EQ((std::vector<std::string>{"w paint"}), log);
    EXPECT_EQ(CRect(0, 0, 100, 100), wnd.m_rcLastPaint);
}

TEST_F(Wnd, FocusChangesNotifyBothWindows)
{
    // Focus messages carry the other window's handle.
    class CFocusWnd : public CRecordingWnd
    {
    public:
        std::vector<std::pair<std::string, HWND>> m_focus;
    protected:
        // The other window may be null when focus comes from or goes to no window of the program,
        // so that case is logged as a null handle.
        void OnSetFocus(CWnd* pOldWnd) override { m_focus.push_back({"set", pOldWnd ? pOldWnd->m_hWnd : nullptr}); }
        void OnKillFocus(CWnd* pNewWnd) override { m_focus.push_back({"kill", pNewWnd ? pNewWnd->m_hWnd : nullptr}); }
    };
    CFocusWnd first;
    CFocusWnd second;
    ASSERT_TRUE(first.CreateTopLevel());
    ASSERT_TRUE(second.Create(nullptr, "c", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &first, 1));

    first.SetFocus();
    EXPECT_EQ(&first, CWnd::GetFocus());
    // The call returns the window that had the focus before it.
    EXPECT_EQ(&first, second.SetFocus());
    EXPECT_EQ(&second, CWnd::GetFocus());
    using CFocusLog = std::vector<std::pair<std::string, HWND>>;
    // No window had the focus when the first one took it, hence the null handle. Moving it on then
    // tells each window about the other: the first loses it to the second, the second gets it from
    // the first.
    EXPECT_EQ((CFocusLog{{"set", nullptr}, {"kill", second.m_hWnd}}), first.m_focus);
    EXPECT_EQ((CFocusLog{{"set", first.m_hWnd}}), second.m_focus);
}

TEST_F(Wnd, CaptureTakesTheMouseInItsOwnCoordinates)
{
    CRecordingWnd parent;
    CRecordingWnd child;
    ASSERT_TRUE(parent.CreateTopLevel(300, 200));
    ASSERT_TRUE(child.Create(nullptr, "c", WS_CHILD | WS_VISIBLE, CRect(100, 50, 150, 100), &parent, 1));
    EXPECT_EQ(nullptr, child.SetCapture());
    EXPECT_EQ(&child, CWnd::GetCapture());

    // The point lies in the parent, 10 pixels left of and above the child at (100, 50). With the
    // capture the child still gets the move, as (-10, -10), so coordinates in mouse messages have
    // to be read as signed values.
    QTest::mouseMove(parent.GetSafeWidget(), QPoint(90, 40));
    ASSERT_EQ(1u, child.m_log.size());
    EXPECT_EQ((CRecordedMsg{WM_MOUSEMOVE, 0, MAKELPARAM(-10, -10)}), child.m_log[0]);
    EXPECT_TRUE(parent.m_log.empty());

    child.m_log.clear();
    EXPECT_TRUE(ReleaseCapture());
    EXPECT_EQ(nullptr, CWnd::GetCapture());
    // Giving up the capture notifies the window that held it.
    EXPECT_EQ((std::vector<UINT>{WM_CAPTURECHANGED}), child.Messages());
}

TEST_F(Wnd, TheWheelTurnsTheFocusWindowAndAnUnusedTurnGoesToItsParent)
{
    CRecordingWnd parent;
    CRecordingWnd child;
    ASSERT_TRUE(parent.CreateTopLevel(300, 200));
    ASSERT_TRUE(child.Create(nullptr, "c", WS_CHILD | WS_VISIBLE, CRect(100, 50, 150, 100), &parent, 1));
    child.SetFocus();
    // Emptied after the focus change, so that both logs hold nothing but the wheel message.
    parent.m_log.clear();
    child.m_log.clear();

    // The event is sent to the parent at a point outside the child, which shows that the focus and
    // not the pointer picks the receiver. One notch is 120 in Qt's angle delta as in WHEEL_DELTA,
    // so the amount passes through unscaled, sign included.
    QWheelEvent wheel(QPointF(10, 10), parent.GetSafeWidget()->mapToGlobal(QPointF(10, 10)), QPoint(),
                      QPoint(0, -WHEEL_DELTA), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(parent.GetSafeWidget(), &wheel);

    ASSERT_EQ((std::vector<UINT>{WM_MOUSEWHEEL}), child.Messages());
    // The high word of wParam carries the signed turn and the low word the keys held with it.
    EXPECT_EQ(-WHEEL_DELTA, GET_WHEEL_DELTA_WPARAM(child.m_log[0].wParam));
    EXPECT_EQ(MK_CONTROL, LOWORD(child.m_log[0].wParam));
    // The child leaves the message unused, so the parent gets the same one, with equal parameters.
    EXPECT_EQ(child.m_log, parent.m_log);
}

struct CKeyCase
{
    const char* szName;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QString text;
    std::vector<CRecordedMsg> messages;    // what the key's press and release send
};

TEST_F(Wnd, KeysBecomeVirtualKeysCharactersAndSystemKeys)
{
    // A release reports a repeat count of 1, that the key was down before, and that it is now
    // going up.
    const LPARAM kUp = 1 | KF_REPEAT_BIT | KF_UP_BIT;
    const LPARAM kAlt = KF_ALTDOWN_BIT;
    // A few cases need care. Shift+1 reaches Qt as the exclamation mark, yet the key messages must
    // name '1'. Control+C has no text but types 3, C's place in the alphabet, and Control+Enter
    // types 10 where Enter alone types 13. An Alt letter asks for the menu right after its system
    // character, before the release, while F10 does so only after its release and with 0 for the
    // letter.
    const CKeyCase cases[] = {
        {"letter", Qt::Key_A, Qt::NoModifier, "a", {{WM_KEYDOWN, 'A', 1}, {WM_CHAR, 'a', 1}, {WM_KEYUP, 'A', kUp}}},
        {"shifted digit names its key", Qt::Key_Exclam, Qt::ShiftModifier, "!",
         {{WM_KEYDOWN, '1', 1}, {WM_CHAR, '!', 1}, {WM_KEYUP, '1', kUp}}},
        {"control letter", Qt::Key_C, Qt::ControlModifier, "", {{WM_KEYDOWN, 'C', 1}, {WM_CHAR, 3, 1}, {WM_KEYUP, 'C', kUp}}},
        {"enter", Qt::Key_Return, Qt::NoModifier, "\r", {{WM_KEYDOWN, VK_RETURN, 1}, {WM_CHAR, 13, 1}, {WM_KEYUP, VK_RETURN, kUp}}},
        {"control enter types a line feed", Qt::Key_Return, Qt::ControlModifier, "\r",
         {{WM_KEYDOWN, VK_RETURN, 1}, {WM_CHAR, 10, 1}, {WM_KEYUP, VK_RETURN, kUp}}},
        {"arrow is extended", Qt::Key_Left, Qt::NoModifier, "",
         {{WM_KEYDOWN, VK_LEFT, 1 | KF_EXTENDED_BIT}, {WM_KEYUP, VK_LEFT, kUp | KF_EXTENDED_BIT}}},
        {"pad digit", Qt::Key_5, Qt::KeypadModifier, "5",
         {{WM_KEYDOWN, VK_NUMPAD0 + 5, 1}, {WM_CHAR, '5', 1}, {WM_KEYUP, VK_NUMPAD0 + 5, kUp}}},
        {"alt letter", Qt::Key_X, Qt::AltModifier, "x",
         {{WM_SYSKEYDOWN, 'X', 1 | kAlt}, {WM_SYSCHAR, 'x', 1 | kAlt}, {WM_SYSCOMMAND, SC_KEYMENU, 'x'},
          {WM_SYSKEYUP, 'X', kUp | kAlt}}},
        {"F10", Qt::Key_F10, Qt::NoModifier, "",
         {{WM_SYSKEYDOWN, VK_F10, 1}, {WM_SYSKEYUP, VK_F10, kUp}, {WM_SYSCOMMAND, SC_KEYMENU, 0}}},
        {"tab stays a key", Qt::Key_Tab, Qt::NoModifier, "\t", {{WM_KEYDOWN, VK_TAB, 1}, {WM_CHAR, 9, 1}, {WM_KEYUP, VK_TAB, kUp}}},
    };
    CRecordingWnd wnd;
    ASSERT_TRUE(wnd.CreateTopLevel());
    for (const CKeyCase& c : cases) {
        SCOPED_TRACE(c.szName);
        // One window serves all the cases, so what the last case logged has to go first.
        wnd.m_log.clear();
        SendKey(wnd.GetSafeWidget(), QEvent::KeyPress, c.key, c.modifiers, c.text);
        SendKey(wnd.GetSafeWidget(), QEvent::KeyRelease, c.key, c.modifiers, c.text);
        EXPECT_EQ(c.messages, wnd.m_log);
    }
}

TEST_F(Wnd, KeyStateFollowsKeysAndButtons)
{
    CRecordingWnd wnd;
    ASSERT_TRUE(wnd.CreateTopLevel());
    QTest::keyPress(wnd.GetSafeWidget(), Qt::Key_Q);
    // The bit 0x8000 is set while the key is down.
    EXPECT_TRUE(GetKeyState('Q') & 0x8000);
    QTest::keyRelease(wnd.GetSafeWidget(), Qt::Key_Q);
    EXPECT_FALSE(GetKeyState('Q') & 0x8000);
    QTest::mousePress(wnd.GetSafeWidget(), Qt::LeftButton, Qt::ControlModifier, QPoint(3, 3));
    EXPECT_TRUE(GetKeyState(VK_LBUTTON) & 0x8000);
    // No Control key was pressed: its state comes from the modifiers that the mouse event
    // reported.
    EXPECT_TRUE(GetKeyState(VK_CONTROL) & 0x8000);
    QTest::mouseRelease(wnd.GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_FALSE(GetKeyState(VK_LBUTTON) & 0x8000);
}

// The window system sends a key's release to the window active at that moment, so a key seen
// going down reads as up once another window is active; what the new window still knows held
// stays: the mouse button, the Shift its mouse event reported, Caps Lock's toggle.
TEST_F(Wnd, KeysSeenGoingDownAreUpOnceAnotherWindowIsActive)
{
    CRecordingWnd first;
    CRecordingWnd second;
    ASSERT_TRUE(first.CreateTopLevel());
    ASSERT_TRUE(second.CreateTopLevel());
    QWidget* pFirst = first.GetSafeWidget();
    pFirst->activateWindow();
    PumpUiEvents();
    // If the window did not really become active, the switch below would prove nothing, so the
    // test stops here.
    ASSERT_EQ(pFirst->windowHandle(), QGuiApplication::focusWindow());
    QTest::keyClick(pFirst, Qt::Key_CapsLock);
    // Escape and Q get no release in this test, just as when the release goes to another window.
    QTest::keyPress(pFirst, Qt::Key_Escape);
    QTest::keyPress(pFirst, Qt::Key_Q);
    QTest::mousePress(pFirst, Qt::LeftButton, Qt::ShiftModifier, QPoint(3, 3));
    ASSERT_TRUE(GetKeyState(VK_ESCAPE) & 0x8000);

    second.GetSafeWidget()->activateWindow();
    PumpUiEvents();
    ASSERT_EQ(second.GetSafeWidget()->windowHandle(), QGuiApplication::focusWindow());
    EXPECT_FALSE(GetKeyState(VK_ESCAPE) & 0x8000);
    EXPECT_FALSE(GetKeyState('Q') & 0x8000);
    EXPECT_TRUE(GetKeyState(VK_LBUTTON) & 0x8000);
    EXPECT_TRUE(GetKeyState(VK_SHIFT) & 0x8000);
    // The low bit is the toggle, separate from the bit for being held, so it survives the change
    // of window.
    EXPECT_TRUE(GetKeyState(VK_CAPITAL) & 1);
    // Exactly 1 means pressed since the last query but not down now; had Escape still counted as
    // held, the high bit would be set as well.
    EXPECT_EQ(1, GetAsyncKeyState(VK_ESCAPE)) << "the press still counts once";
    // The toolkit keeps the last modifiers it saw for later tests.
    QTest::mouseRelease(second.GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
}

TEST_F(Wnd, CloseAsksTheWindowAndItsDefaultDestroysIt)
{
    std::vector<std::string> log;
    CLifeWnd wnd(log, "w");
    ASSERT_TRUE(wnd.Create(nullptr, "w", WS_POPUP | WS_VISIBLE, CRect(0, 0, 50, 50), nullptr, 0));
    log.clear();
    // Closes through Qt, as the title bar's button would. This class does not handle the close
    // itself, so the default runs and destroys the window.
    wnd.GetSafeWidget()->close();
    EXPECT_EQ((std::vector<std::string>{"w destroy", "w ncdestroy"}), log);
    EXPECT_EQ(nullptr, wnd.m_hWnd);
}

// The title bar offers what the style names, and only a window with a sizing border can be
// resized by the user; the program still sizes every window.
TEST_F(Wnd, TheTitleBarAndSizingFollowTheWindowsStyle)
{
    // The first style has a caption and a system menu but no sizing border or minimise and
    // maximise boxes; WS_OVERLAPPEDWINDOW includes all of these.
    const struct {
        DWORD dwStyle;
        bool bFixed;
        bool bMinMax;
    } kCases[] = {
        {WS_POPUP | WS_CAPTION | WS_SYSMENU, true, false},
        {WS_OVERLAPPEDWINDOW, false, true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.dwStyle);
        std::vector<std::string> log;
        CLifeWnd wnd(log, "w");
        ASSERT_TRUE(wnd.Create(nullptr, "w", c.dwStyle, CRect(0, 0, 200, 100), nullptr, 0));
        QWidget* pWidget = wnd.GetSafeWidget();
        EXPECT_TRUE(pWidget->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        EXPECT_EQ(c.bMinMax, pWidget->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        EXPECT_EQ(c.bMinMax, pWidget->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        // A Qt widget has a fixed size when its minimum and maximum are equal.
        EXPECT_EQ(c.bFixed, pWidget->minimumSize() == pWidget->maximumSize());

        // For the fixed window both limits must move along with the new size, or Qt would hold it
        // at 200 by 100. The check after the move makes sure that it is still fixed.
        wnd.MoveWindow(10, 10, 300, 150);
        CRect rc;
        wnd.GetWindowRect(&rc);
        EXPECT_EQ(CSize(300, 150), rc.Size());
        EXPECT_EQ(c.bFixed, pWidget->minimumSize() == pWidget->maximumSize());
        wnd.DestroyWindow();
    }
}

} // namespace
