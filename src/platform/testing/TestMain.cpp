// The main() of every test executable. Each test (and each suite's set-up) gets a fresh
// temporary folder as TONVALE_CONFIG_DIR, so settings written by a test never reach a
// developer's own folder, tests running in parallel never see each other's files, and a whole
// executable run in one process (as a developer runs it) starts each test from the same empty
// settings as ctest does.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#if defined(__SANITIZE_THREAD__)
#include <dlfcn.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdarg>
#endif

#include "platform/base/PerTestReset.h"
#include "platform/base/Registry.h"

namespace {

class FreshConfigFolder : public testing::EmptyTestEventListener
{
public:
    // A suite's set-up (a program started once for the whole suite) gets a folder of its own
    // too, so executables running in parallel never share the default folder or its lock.
    void OnTestSuiteStart(const testing::TestSuite&) override { m_suiteFolder = UseNewFolder(); }

    void OnTestStart(const testing::TestInfo&) override
    {
        m_testFolder = UseNewFolder();
        // The registry is read from the configuration folder once per process: forget the
        // previous test's, so that this test's first access reads (and seeds) its own folder.
        DiscardRegistryForTest();
        // No key or button an earlier test pressed without letting go is still held.
        RunPerTestResets();
    }

    void OnTestEnd(const testing::TestInfo&) override
    {
        Remove(m_testFolder);
        setenv("TONVALE_CONFIG_DIR", m_suiteFolder.c_str(), 1);
    }

    void OnTestSuiteEnd(const testing::TestSuite&) override { Remove(m_suiteFolder); }

private:
    static std::string UseNewFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tonvale-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            perror("tonvale tests: cannot create a configuration folder");
            std::exit(2);
        }
        setenv("TONVALE_CONFIG_DIR", pattern.c_str(), 1);
        return pattern;
    }

    static void Remove(const std::string& strFolder)
    {
        std::error_code ignored;
        std::filesystem::remove_all(strFolder, ignored);
    }

    std::string m_suiteFolder;
    std::string m_testFolder;
};

}

#if defined(__SANITIZE_THREAD__)
// Qt starts the programs the tests run (QProcess) with clone(CLONE_VM | CLONE_VFORK): until it
// execs, the child runs in the parent's memory, so what ThreadSanitizer records for the child's
// calls lands in the parent thread's state, which then misses that thread's later locks (false
// races, and real ones missed). The sanitizer turns vfork into fork for the same reason; this
// does the same for such a clone, through the sanitizer's fork, so the child works on a copy.
extern "C" int clone(int (*pfnChild)(void*), void* pStack, int nFlags, void* pArg, ...)
{
    va_list rest;
    va_start(rest, pArg);
    auto* pParentTid = va_arg(rest, pid_t*);
    void* pTls = va_arg(rest, void*);
    auto* pChildTid = va_arg(rest, pid_t*);
    va_end(rest);
    constexpr int kVforkLike = CLONE_VM | CLONE_VFORK;
    if ((nFlags & kVforkLike) != kVforkLike || (nFlags & CLONE_THREAD)) {
        using Clone = int (*)(int (*)(void*), void*, int, void*, ...);
        static const auto pfnClone = reinterpret_cast<Clone>(dlsym(RTLD_NEXT, "clone"));
        return pfnClone(pfnChild, pStack, nFlags, pArg, pParentTid, pTls, pChildTid);
    }
    const pid_t pid = fork();
    if (pid == 0)
        _exit(pfnChild(pArg));
    // The caller asked for a descriptor of the child (CLONE_PIDFD) where the parent's id goes.
    if (pid > 0 && (nFlags & CLONE_PIDFD))
        *reinterpret_cast<int*>(pParentTid) = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    return pid;
}
#endif

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // No test reaches the desktop's session bus (nor starts one by autolaunch); a test that
    // needs a bus starts its own (platform/ui/tests/PrivateSessionBus.h).
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tonvale-tests-have-no-session-bus", 1);
    // Nor the machine's system bus (its power manager).
    setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/tonvale-tests-have-no-system-bus", 1);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshConfigFolder);
    return RUN_ALL_TESTS();
}
