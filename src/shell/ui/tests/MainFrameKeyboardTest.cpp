// The on-screen keyboard command starts the program its setting names, once while it runs, and
// reports a program that cannot start.
#include <gtest/gtest.h>

#include <QTest>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "foundation/RegKey.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Paths.h"
#include "platform/base/tests/ShellScript.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/resources.h"
#include "ShellUiTestSupport.h"

namespace {

std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Waits (with the events flowing) until the fake program wrote what is expected; the
// program's own pace, no time limit of the test's.
void WaitForLog(const std::filesystem::path& log, const std::string& strExpected)
{
    while (ReadAll(log) != strExpected)
        PumpUiEvents();
}

} // namespace

TEST(MainFrameKeyboard, TheKeyboardProgramStartsOnceWhileItRunsAndAMissingOneIsReported)
{
    InitShellUiForTesting();
    CMessageBoxScript boxes;
    CStartedApp started({});
    ASSERT_TRUE(started.bStarted);
    CMainFrame* pFrame = started.app.GetMainFrame();
    const std::filesystem::path folder = GetConfigFolder();
    const std::filesystem::path log = folder / "keyboard.log";
    const std::filesystem::path running = folder / "keyboard.running";
    std::filesystem::remove(log);
    // Runs while its flag file exists.
    const std::filesystem::path program = WriteShellScript(
        folder / "fake keyboard", "echo \"started $#\" >> '" + log.string() + "'\nwhile [ -e '" + running.string()
                                      + "' ]; do sleep 0.02; done\necho ended >> '" + log.string() + "'");
    CRegKey("", TRUE, kHiveCurrentUser).SetString(kOnScreenKeyboardValue, program.c_str());

    // Ctrl+K, the command's key.
    std::ofstream(running).put('1');
    QTest::keyClick(pFrame->GetSafeWidget(), Qt::Key_K, Qt::ControlModifier);
    WaitForLog(log, "started 0\n");
    pFrame->SendMessage(WM_COMMAND, ID_ON_SCREEN_KEYBOARD, 0);
    std::filesystem::remove(running);
    WaitForLog(log, "started 0\nended\n");
    EXPECT_TRUE(boxes.GetCalls().empty());

    // Once it has ended (it writes its last line just before), the command starts it again.
    std::ofstream(running).put('1');
    while (ReadAll(log) != "started 0\nended\nstarted 0\n") {
        pFrame->SendMessage(WM_COMMAND, ID_ON_SCREEN_KEYBOARD, 0);
        PumpUiEvents();
    }
    std::filesystem::remove(running);
    WaitForLog(log, "started 0\nended\nstarted 0\nended\n");

    // The copy that wrote its last line may still be exiting: until it has, the command leaves it be.
    CRegKey("", TRUE, kHiveCurrentUser).SetString(kOnScreenKeyboardValue, (folder / "no such keyboard").c_str());
    while (boxes.GetCalls().empty()) {
        pFrame->SendMessage(WM_COMMAND, ID_ON_SCREEN_KEYBOARD, 0);
        PumpUiEvents();
    }
    ASSERT_EQ(1u, boxes.GetCalls().size());
    EXPECT_EQ(IDS_KEYBOARD_MISSING, boxes.GetCalls()[0].nIDPrompt);
    EXPECT_EQ(0, started.Close());
}
