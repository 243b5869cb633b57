// The plug-ins' own interfaces under AddressSanitizer: opened in a window of an X server of the
// test's own or in a top-level window of their own, told values, writing and touching, and
// closed again, several times over; nothing is leaked or used after it was freed, and nothing
// reaches the host after the interface ended.
#include "plugins/Lv2UiHost.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <csignal>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "plugins/tests/Lv2TestSupport.h"

namespace {

constexpr unsigned kGainPort = 4;

// Xvfb on a display it picks, ended (by its id) with the object.
class CTestDisplay
{
public:
    CTestDisplay()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            close(fds[0]);
            const std::string strFd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", strFd.c_str(), "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        char szNumber[16] = {};
        const ssize_t cb = m_pid > 0 ? read(fds[0], szNumber, sizeof szNumber - 1) : 0;
        close(fds[0]);
        if (cb > 0)
            m_strName = ":" + std::string(szNumber, static_cast<size_t>(cb - (szNumber[cb - 1] == '\n' ? 1 : 0)));
    }
    ~CTestDisplay()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    CTestDisplay(const CTestDisplay&) = delete;
    CTestDisplay& operator=(const CTestDisplay&) = delete;
    // Empty when the server did not start.
    const std::string& Name() const { return m_strName; }

private:
    pid_t m_pid = -1;
    std::string m_strName;
};

// What the interface told the host.
class CSink final : public CLv2UiHost::ISink
{
public:
    void OnUiPortWrite(unsigned nPort, float fValue) override { writes.emplace_back(nPort, fValue); }
    void OnUiAtomWrite(unsigned, const LV2_Atom&) override {}
    void OnUiTouch(unsigned nPort, bool bGrabbed) override { touches.emplace_back(nPort, bGrabbed); }
    void OnUiResize(int cxAsked, int cyAsked) override
    {
        cx = cxAsked;
        cy = cyAsked;
    }
    std::vector<std::pair<unsigned, float>> writes;
    std::vector<std::pair<unsigned, bool>> touches;
    int cx = 0;
    int cy = 0;
};

} // namespace

TEST(Lv2UiHostAsan, AnInterfaceOpenedAndClosedAgainLeavesNothingBehind)
{
    // Servers of other tests starting at the same moment may take the display this one
    // picked, which then ends: another is started until one answers.
    std::optional<CTestDisplay> display;
    Display* pDisplay = nullptr;
    for (int nStart = 0; nStart < 3 && !pDisplay; ++nStart) {
        display.emplace();
        if (display->Name().empty())
            continue;
        for (int nTry = 0; nTry < 20 && !pDisplay; ++nTry) {
            pDisplay = XOpenDisplay(display->Name().c_str());
            if (!pDisplay)
                usleep(100000);
        }
    }
    if (display->Name().empty())
        GTEST_SKIP() << "no Xvfb (scripts/setup installs it)";
    ASSERT_NE(nullptr, pDisplay) << display->Name();
    setenv("DISPLAY", display->Name().c_str(), 1);
    const Window parent = XCreateSimpleWindow(pDisplay, DefaultRootWindow(pDisplay), 0, 0, 400, 300, 0, 0, 0);
    XSync(pDisplay, False);

    CLv2World world;
    ASSERT_TRUE(world.LoadBundle(TestLv2UiPath() + "/tonvale-test-ui.lv2"));
    CTestUiRecord record;
    ASSERT_TRUE(record.IsLoaded());

    // An interface inside our window, and one that opens a top-level window of its own.
    const struct
    {
        const char* pszUri;
        bool bEmbedded;
    } cases[] = {
        {"urn:tonvale:lv2:test:ui-gain", true},
        {"urn:tonvale:lv2:test:own-ui-gain", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszUri);
        const LilvPlugin* pPlugin = world.FindPlugin(c.pszUri);
        ASSERT_NE(nullptr, pPlugin);
        const CLv2UiHost::CChoice choice = CLv2UiHost::Choose(world, pPlugin);
        ASSERT_EQ(c.bEmbedded ? CLv2UiHost::EKind::Embedded : CLv2UiHost::EKind::OwnWindow, choice.kind);
        for (int nRound = 0; nRound < 3; ++nRound) {
            SCOPED_TRACE(nRound);
            record.Reset();
            CSink sink;
            CLv2UiHost host(world, pPlugin, sink);
            std::string strError;
            ASSERT_TRUE(host.Open(choice, c.bEmbedded ? parent : 0, 48000, &strError)) << strError;
            EXPECT_EQ(1, record.Instances());
            if (c.bEmbedded) {
                EXPECT_EQ(321, sink.cx);
                EXPECT_EQ(123, sink.cy);
            } else {
                EXPECT_NE(0u, record.OwnWindow());
            }

            host.PortEvent(kGainPort, 1.5f);
            EXPECT_EQ(1.5f, record.LastValue(kGainPort));
            record.RequestTouch(kGainPort, true);
            record.RequestWrite(kGainPort, 0.5f);
            record.RequestTouch(kGainPort, false);
            for (int i = 0; i < 3; ++i)
                EXPECT_TRUE(host.Idle());
            EXPECT_EQ((std::vector<std::pair<unsigned, float>>{{kGainPort, 0.5f}}), sink.writes);
            EXPECT_EQ((std::vector<std::pair<unsigned, bool>>{{kGainPort, true}, {kGainPort, false}}), sink.touches);

            host.Close();
            EXPECT_EQ(0, record.Instances());
            EXPECT_EQ(0u, record.OwnWindow());
            record.RequestWrite(kGainPort, 0.75f);
            EXPECT_TRUE(host.Idle());
            host.PortEvent(kGainPort, 0.25f);
            EXPECT_EQ(1u, sink.writes.size());
            EXPECT_EQ(1.5f, record.LastValue(kGainPort));
        }
    }
    XDestroyWindow(pDisplay, parent);
    XCloseDisplay(pDisplay);
}
