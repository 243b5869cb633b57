#pragma once
// A bus of the test's own, so that no test meets the desktop's session bus or the machine's
// system bus: dbus-daemon is started on first use, its address is put in
// DBUS_SESSION_BUS_ADDRESS (or DBUS_SYSTEM_BUS_ADDRESS) for this process and the programs it
// starts, and it is ended when the process exits. One of each per process, because the bus
// library reads the session address once.
#include <QByteArray>

#include <csignal>
#include <cstdlib>
#include <map>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/types.h>
#include <unistd.h>

extern char** environ;

// The bus's address, put in pszVariable; empty when dbus-daemon could not be started.
// The daemon is spawned rather than started through QProcess: QProcess forks, and a fork of a
// process that already runs threads stops ThreadSanitizer's run at the next thread it starts.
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
    int output[2];
    if (pipe2(output, O_CLOEXEC) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    char szProgram[] = "dbus-daemon";
    char szSession[] = "--session";
    char szNoFork[] = "--nofork";
    char szNoPidFile[] = "--nopidfile";
    char szPrint[] = "--print-address=1";
    char* argv[] = {szProgram, szSession, szNoFork, szNoPidFile, szPrint, nullptr};
    pid_t pid = 0;
    const int nError = posix_spawnp(&pid, szProgram, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    if (nError != 0) {
        close(output[0]);
        return {};
    }
    // Lives as long as the process; the daemon is ended by its id at exit.
    bus.pid = pid;
    static bool s_bEndAtExit = false;
    if (!s_bEndAtExit) {
        s_bEndAtExit = true;
        std::atexit([] {
            for (const auto& [strVariable, started] : s_buses)
                if (started.pid)
                    ::kill(started.pid, SIGTERM);
        });
    }
    // The address is the daemon's first line. The pipe stays open with the daemon, which
    // would die of a write to a closed one.
    QByteArray line;
    pollfd ready{output[0], POLLIN, 0};
    char c = 0;
    while (!line.endsWith('\n') && poll(&ready, 1, 30000) > 0 && read(output[0], &c, 1) == 1)
        line += c;
    bus.address = line.trimmed();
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
