#pragma once
// A session bus of the test's own, so that no test meets the desktop's: dbus-daemon is started
// on first use, its address is put in DBUS_SESSION_BUS_ADDRESS for this process and the
// programs it starts, and it is ended when the process exits. One per process, because the
// bus library reads the address once.
#include <QByteArray>
#include <QProcess>

#include <csignal>
#include <cstdlib>

#include <sys/types.h>

// The bus's address; empty when dbus-daemon could not be started.
inline QByteArray StartPrivateSessionBus()
{
    static QByteArray s_address;
    static pid_t s_pid = 0;
    if (s_pid)
        return s_address;
    // Lives as long as the process; the daemon is ended by its id at exit.
    auto* pDaemon = new QProcess;
    pDaemon->start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                    QStringLiteral("--print-address=1")});
    if (!pDaemon->waitForStarted())
        return {};
    s_pid = static_cast<pid_t>(pDaemon->processId());
    std::atexit([] { ::kill(s_pid, SIGTERM); });
    while (!pDaemon->canReadLine() && pDaemon->waitForReadyRead(30000)) {
    }
    s_address = pDaemon->readLine().trimmed();
    qputenv("DBUS_SESSION_BUS_ADDRESS", s_address);
    return s_address;
}
