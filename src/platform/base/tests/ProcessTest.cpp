/*
 * Starts real shell commands through CProcess and checks what reaches them and what comes back:
 * arguments, working folder, signal mask, exit code and error code. A test starts a program, waits
 * for its end and then asks for the exit code, which is refused while the program still runs.
 * Commands that have something to show write it to a file in a test folder, which is read after
 * they have ended.
 */
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <string>

#include "platform/base/CProcess.h"
#include "platform/base/tests/FileContents.h"
#include "platform/base/tests/TestFolder.h"

namespace fs = std::filesystem;

namespace {

// Waits without a limit and returns the exit code. The odd starting value shows up in the caller's
// comparison if no code was delivered. The checks are EXPECT because a fatal ASSERT cannot be used
// in a function that returns a value.
DWORD RunToEnd(CProcess& process)
{
    EXPECT_TRUE(process.Wait());
    DWORD dwExitCode = 0xDEAD;
    EXPECT_TRUE(process.GetExitCode(dwExitCode));
    return dwExitCode;
}

} // namespace

TEST(Process, ArgumentsArriveUnchanged)
{
    const fs::path out = MakeTestFolder() / "argument.txt";
    const char* kArguments[] = {
        "with spaces and \"double\" and 'single' quotes",
        "$HOME `id` ; | & > * ? \\back\\slash",
        "",
        "Громкость\ttab\nnew line",
    };
    for (const char* szArgument : kArguments) {
        SCOPED_TRACE(szArgument);
        CProcess process;
        // After the script, sh takes "sh" as $0, the tested text as $1 and the output path as $2.
        // The quoted "$1" and printf %s write the text with no further expansion and no added
        // newline, so the file must equal it byte for byte, even when empty.
        ASSERT_TRUE(process.Start("/bin/sh", {"-c", "printf %s \"$1\" > \"$2\"", "sh", szArgument, out.string()}));
        EXPECT_EQ(0u, RunToEnd(process));
        EXPECT_EQ(szArgument, ReadAll(out));
    }
}

TEST(Process, ExitCodesAreReported)
{
    // An exit status has eight bits, so 255 is the largest that can come back.
    for (int nCode : {0, 1, 7, 255}) {
        SCOPED_TRACE(nCode);
        CProcess process;
        ASSERT_TRUE(process.Start("sh", {"-c", "exit " + std::to_string(nCode)}));
        EXPECT_EQ(static_cast<DWORD>(nCode), RunToEnd(process));
        EXPECT_FALSE(process.IsRunning());
    }
}

TEST(Process, RunsInTheGivenFolder)
{
    const fs::path folder = MakeTestFolder();
    fs::create_directory(folder / "work dir");
    CProcess process;
    ASSERT_TRUE(process.Start("/bin/sh", {"-c", "pwd -P > here.txt"}, (folder / "work dir").c_str()));
    EXPECT_EQ(0u, RunToEnd(process));
    // pwd -P prints the path with symbolic links resolved and a newline after it, so the expected
    // path is made canonical too.
    EXPECT_EQ(fs::canonical(folder / "work dir").string() + "\n", ReadAll(folder / "work dir" / "here.txt"));
}

TEST(Process, MissingProgramOrFolderFailsCleanly)
{
    const fs::path folder = MakeTestFolder();
    struct CCase { const char* szName; std::string program; std::string workingDir; };
    const CCase kCases[] = {
        {"program not on the path", "tonvale-no-such-program", ""},
        {"program path missing", (folder / "missing").string(), ""},
        {"working folder missing", "/bin/sh", (folder / "missing").string()},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CProcess process;
        // Cleared first, so that an error left by the case before cannot satisfy the check below.
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(process.Start(c.program.c_str(), {"-c", "exit 0"}, c.workingDir.c_str()));
        EXPECT_EQ(ERROR_FILE_NOT_FOUND, GetLastError());
        EXPECT_FALSE(process.IsRunning());
        DWORD dwExitCode = 0xDEAD;
        EXPECT_FALSE(process.GetExitCode(dwExitCode));
        // A refused query leaves the caller's variable untouched.
        EXPECT_EQ(0xDEADu, dwExitCode);
        EXPECT_FALSE(process.Wait(0));
    }
}

TEST(Process, WaitTimesOutAndKillEndsTheProgram)
{
    CProcess process;
    ASSERT_TRUE(process.Start("sleep", {"30"}));
    EXPECT_FALSE(process.Wait(20));
    EXPECT_TRUE(process.IsRunning());
    DWORD dwExitCode = 0xDEAD;
    EXPECT_FALSE(process.GetExitCode(dwExitCode));
    // An object whose program is still running refuses a second start and keeps the first program,
    // which is killed below.
    EXPECT_FALSE(process.Start("sleep", {"30"}));
    EXPECT_EQ(ERROR_ALREADY_EXISTS, GetLastError());

    EXPECT_TRUE(process.Kill());
    // A program ended by a signal reports 128 plus its number; SIGKILL is 9, which makes 137.
    EXPECT_EQ(137u, RunToEnd(process));
    EXPECT_FALSE(process.Kill());
}

TEST(Process, SignalsBlockedHereAreNotBlockedThere)
{
    sigset_t block, old;
    sigemptyset(&block);
    sigaddset(&block, SIGTERM);
    // A blocked signal mask is inherited through fork and exec. If it reached the shell, its own
    // SIGTERM would stay pending and it would go on to the sleep.
    ASSERT_EQ(0, pthread_sigmask(SIG_BLOCK, &block, &old));
    CProcess process;
    const bool bStarted = process.Start("sh", {"-c", "kill -TERM $$; sleep 30"});
    // Put back before the assertion, which may leave the test early with the signal still blocked.
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    ASSERT_TRUE(bStarted);
    EXPECT_EQ(128u + SIGTERM, RunToEnd(process));
}
