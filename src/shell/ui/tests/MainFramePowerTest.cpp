// The main frame and a fake power manager on a private system bus: the inhibitor follows the
// transport (blocking while recording, delaying otherwise), and the notices before and after a
// suspend close and reopen the MIDI outputs. Without a system bus the frame starts as before.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QDBusVirtualObject>
#include <QThread>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <poll.h>
#include <unistd.h>

#include "engine/MidiOutDev.h"
#include "engine/MidiPort.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/tests/PrivateSessionBus.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/ZentrickApp.h"
#include "ShellUiTestSupport.h"

namespace {

const QString kLogind = QStringLiteral("org.freedesktop.login1");
const QString kLogindPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");

// Answers Inhibit with one end of a pipe; an inhibitor is held while the other end is open.
class CFakeLogind final : public QDBusVirtualObject
{
public:
    ~CFakeLogind() override
    {
        for (const CInhibitor& inhibitor : m_inhibitors)
            ::close(inhibitor.nReadEnd);
    }
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.interface() != kManager || message.member() != QStringLiteral("Inhibit")
            || message.signature() != QStringLiteral("ssss"))
            return false;
        int ends[2];
        if (::pipe(ends) != 0)
            return false;
        m_inhibitors.push_back({message.arguments()[0].toString().toStdString() + " "
                                    + message.arguments()[3].toString().toStdString(),
                                ends[0]});
        connection.send(message.createReply(QVariant::fromValue(QDBusUnixFileDescriptor(ends[1]))));
        ::close(ends[1]);
        return true;
    }
    // "what mode" of every inhibitor still held, in the order they were taken.
    std::vector<std::string> Held() const
    {
        std::vector<std::string> held;
        for (const CInhibitor& inhibitor : m_inhibitors) {
            pollfd end{inhibitor.nReadEnd, POLLIN, 0};
            if (::poll(&end, 1, 0) == 0)
                held.push_back(inhibitor.strWhat);
        }
        return held;
    }

private:
    struct CInhibitor
    {
        std::string strWhat;
        int nReadEnd;
    };
    std::vector<CInhibitor> m_inhibitors;
};

// The bus answers from other threads; the events flow until the condition holds.
bool WaitUntil(const std::function<bool()>& condition)
{
    for (int nRound = 0; nRound < 4000; ++nRound) {
        if (condition())
            return true;
        PumpUiEvents();
        QThread::msleep(5);
    }
    return condition();
}

void SendPrepareForSleep(QDBusConnection& connection, bool bSuspending)
{
    QDBusMessage notice = QDBusMessage::createSignal(kLogindPath, kManager, QStringLiteral("PrepareForSleep"));
    notice << bSuspending;
    connection.send(notice);
}

using Held = std::vector<std::string>;

} // namespace

TEST(MainFramePower, TheInhibitorFollowsTheTransportAndASuspendReleasesAndRetakesTheMidiOutputs)
{
    InitShellUiForTesting();
    const QByteArray address = StartPrivateSystemBus();
    ASSERT_FALSE(address.isEmpty());
    QDBusConnection bus = QDBusConnection::connectToBus(QString::fromUtf8(address), QStringLiteral("fake-logind"));
    ASSERT_TRUE(bus.isConnected());
    ASSERT_TRUE(bus.registerService(kLogind));
    CFakeLogind logind;
    ASSERT_TRUE(bus.registerVirtualObject(kLogindPath, &logind));
    {
        CTestClock clock;
        CMessageBoxScript boxes;
        CStartedApp started({});
        ASSERT_TRUE(started.bStarted);
        CMainFrame* pFrame = started.app.GetMainFrame();
        ASSERT_TRUE(AddOutputPort("Virtual MIDI Out 1"));
        CMidiOutDev* pOut = GetHardwareOutPort(0);
        ASSERT_NE(nullptr, pOut);
        ASSERT_TRUE(pOut->IsOpen());
        EXPECT_TRUE(WaitUntil([&] { return logind.Held() == Held{"sleep delay"}; }));

        // Recording: the system may not suspend; the delaying inhibitor goes once the blocking
        // one is granted.
        started.app.m_bPlaying = started.app.m_bRecording = true;
        clock.Advance(500);
        EXPECT_TRUE(WaitUntil([&] { return logind.Held() == Held{"sleep block"}; }));
        started.app.m_bPlaying = started.app.m_bRecording = false;
        clock.Advance(500);
        EXPECT_TRUE(WaitUntil([&] { return logind.Held() == Held{"sleep delay"}; }));

        // Before the suspend the outputs close and the inhibitor goes, so the suspend goes on.
        SendPrepareForSleep(bus, true);
        EXPECT_TRUE(WaitUntil([&] { return logind.Held().empty(); }));
        EXPECT_FALSE(pOut->IsOpen());
        EXPECT_EQ(kHardwareAudioGraph | kHardwareMidiOutputs, pFrame->m_nSuspendedHardware);
        SendPrepareForSleep(bus, false);
        EXPECT_TRUE(WaitUntil([&] { return logind.Held() == Held{"sleep delay"}; }));
        EXPECT_TRUE(pOut->IsOpen());
        EXPECT_EQ(0u, pFrame->m_nSuspendedHardware);
        EXPECT_EQ(0, started.Close());
    }
    EXPECT_TRUE(WaitUntil([&] { return logind.Held().empty(); })) << "the program's end lets go";
    bus.unregisterObject(kLogindPath);
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-logind"));
}

TEST(MainFramePower, WithoutASystemBusTheFrameStillStarts)
{
    InitShellUiForTesting();
    const QByteArray saved = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/tonvale-no-system-bus");
    {
        CMessageBoxScript boxes;
        CStartedApp started({});
        EXPECT_TRUE(started.bStarted);
        EXPECT_NE(nullptr, started.app.GetMainFrame());
        EXPECT_TRUE(boxes.GetCalls().empty());
        EXPECT_EQ(0, started.Close());
    }
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", saved);
}
