#pragma once
// A bus of the test's own, so that no test meets the desktop's session bus or the machine's
// system bus: dbus-daemon is started on first use, its address is put in
// DBUS_SESSION_BUS_ADDRESS (or DBUS_SYSTEM_BUS_ADDRESS) for this process and the programs it
// starts, and it is ended when the process exits. One of each per process, because the bus
// library reads the session address once.
#include <QByteArray>
#include <QProcess>

#include <csignal>
#include <cstdlib>
#include <map>
#include <string>

#include <sys/types.h>

// The bus's address, put in pszVariable; empty when dbus-daemon could not be started.
inline QByteArray StartPrivateBus(const char* pszVariable)
{
    struct CBus
    {
        QByteArray address;
        pid_t pid = 0;
    };
    static std::map<std::string, CBus> s_buses;
    CBus& bus = s_buses[pszVariable];
    if (bus.pid)
        return bus.address;
    // Lives as long as the process; the daemon is ended by its id at exit.
    auto* pDaemon = new QProcess;
    pDaemon->start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                    QStringLiteral("--print-address=1")});
    if (!pDaemon->waitForStarted())
        return {};
    bus.pid = static_cast<pid_t>(pDaemon->processId());
    static bool s_bEndAtExit = false;
    if (!s_bEndAtExit) {
        s_bEndAtExit = true;
        std::atexit([] {
            for (const auto& [strVariable, started] : s_buses)
                if (started.pid)
                    ::kill(started.pid, SIGTERM);
        });
    }
    while (!pDaemon->canReadLine() && pDaemon->waitForReadyRead(30000)) {
    }
    bus.address = pDaemon->readLine().trimmed();
    qputenv(pszVariable, bus.address);
    return bus.address;
}

inline QByteArray StartPrivateSessionBus()
{
    return StartPrivateBus("DBUS_SESSION_BUS_ADDRESS");
}

// A stand-in for the machine's system bus, where a test serves a fake power manager.
inline QByteArray StartPrivateSystemBus()
{
    return StartPrivateBus("DBUS_SYSTEM_BUS_ADDRESS");
}
