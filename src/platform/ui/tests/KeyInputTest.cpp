// Synthesised keys: posted to the focus window in order, as the keyboard would send them, with
// the key state following at once.
#include <gtest/gtest.h>

#include "platform/base/VirtualKeys.h"
#include "platform/ui/KeyInput.h"
#include "platform/ui/tests/UiTestSupport.h"

namespace {

using KeyInput = UiTest;

constexpr LPARAM kRepeated = 1L << 30;
constexpr LPARAM kReleased = 1L << 31;
constexpr LPARAM kAltContext = 1L << 29;

TEST_F(KeyInput, KeysArePostedToTheFocusWindowAndTheKeyStateFollows)
{
    CRecordingWnd wnd;
    ASSERT_TRUE(wnd.CreateTopLevel());
    wnd.SetFocus();
    PumpUiEvents();
    wnd.m_log.clear();

    keybd_event(VK_SHIFT, 0, 0, 0);
    EXPECT_TRUE(GetKeyState(VK_SHIFT) < 0);
    keybd_event(VK_TAB, 0, 0, 0);
    keybd_event(VK_TAB, 0, KEYEVENTF_KEYUP, 0);
    keybd_event(VK_SHIFT, 0, KEYEVENTF_KEYUP, 0);
    keybd_event(VK_MENU, 0, 0, 0);
    keybd_event('X', 0, 0, 0);
    keybd_event('X', 0, KEYEVENTF_KEYUP, 0);
    keybd_event(VK_MENU, 0, KEYEVENTF_KEYUP, 0);
    EXPECT_FALSE(GetKeyState(VK_SHIFT) < 0);
    EXPECT_TRUE(wnd.m_log.empty()) << "posted, not sent";
    PumpUiEvents();
    // Alt and keys under it go as system keys, with the context bit.
    const std::vector<CRecordedMsg> kExpected = {
        {WM_KEYDOWN, VK_SHIFT, 1},
        {WM_KEYDOWN, VK_TAB, 1},
        {WM_KEYUP, VK_TAB, 1 | kRepeated | kReleased},
        {WM_KEYUP, VK_SHIFT, 1 | kRepeated | kReleased},
        {WM_SYSKEYDOWN, VK_MENU, 1 | kAltContext},
        {WM_SYSKEYDOWN, 'X', 1 | kAltContext},
        {WM_SYSKEYUP, 'X', 1 | kAltContext | kRepeated | kReleased},
        {WM_SYSKEYUP, VK_MENU, 1 | kAltContext | kRepeated | kReleased},
    };
    std::vector<CRecordedMsg> keys;
    for (const CRecordedMsg& msg : wnd.m_log)
        if (msg.message >= WM_KEYDOWN && msg.message <= WM_SYSKEYUP && msg.message != WM_CHAR &&
            msg.message != WM_SYSCHAR)
            keys.push_back(msg);
    EXPECT_EQ(kExpected, keys);
}

}   // namespace
