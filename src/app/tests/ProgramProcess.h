#pragma once
// What the tests that start the real program as a separate process share: its environment on
// the test's own configuration folder, and waiting for the settings file to say something.
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileSystemWatcher>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTimer>

#include <time.h>

#include <algorithm>

#include "platform/base/SettingsKey.h"
#include "platform/testing/SourceFolder.h"

// Only a limit for a program that never gets there; a wait ends as soon as its condition holds.
constexpr int kProgramFailAfterMs = 60000;

// A file's whole contents; empty when it cannot be read.
inline QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QByteArray ReadProgramSettings(const QString& folder)
{
    return FileBytes(folder + QStringLiteral("/registry.reg"));
}

// Waits until the settings file in folder holds text, or the program ends.
inline bool WaitForProgramSettings(const QString& folder, const QByteArray& text, QProcess& program)
{
    QFileSystemWatcher watcher({folder});
    QEventLoop loop;
    const auto check = [&] {
        if (ReadProgramSettings(folder).contains(text) || program.state() != QProcess::Running)
            loop.quit();
    };
    QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, &loop, check);
    QObject::connect(&program, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(kProgramFailAfterMs, &loop, &QEventLoop::quit);
    check();
    if (!ReadProgramSettings(folder).contains(text) && program.state() == QProcess::Running)
        loop.exec();
    return ReadProgramSettings(folder).contains(text);
}

inline QProcessEnvironment ProgramEnvironment(const QString& configFolder)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TONVALE_CONFIG_DIR"), configFolder);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

// Turns the start's tip of the day and quick start off, as for a user who has run the program
// before, and copies the one-note song into the configuration folder as strName (so that
// nothing the program writes beside its song lands in the source tree); the copy's path, empty
// when it could not be made.
inline QString QuietStartWithOneNote(const QString& configFolder, const QString& strName)
{
    CRegKey("Tip", TRUE).SetInt("StartUp", 0);
    CRegKey("", TRUE).SetInt("ShowQuickStart", 0);
    const QString song = configFolder + QStringLiteral("/") + strName;
    return QFile::copy(QString::fromStdString(SourcePath("src/app/tests/OneNote.mid")), song) ? song : QString();
}

// What a stopped song may cost the program, all its threads: 2% of a core, which a thread that
// wakes 25 times a second for nothing already takes on a busy machine. A sanitized test starts a
// sanitized program (built in its own tree), which does the same work two to three times
// slower.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr double kIdleShareLimit = 0.06;
constexpr double kViewShareLimit = 0.06;
#else
constexpr double kIdleShareLimit = 0.02;
// What an open view may add to the song's own idle work: a view repainting what has not changed
// on every meter tick costs several times more.
constexpr double kViewShareLimit = 0.02;
#endif

// Runs the test's event loop for nMs.
inline void WaitInEventLoop(int nMs)
{
    QEventLoop loop;
    QTimer::singleShot(nMs, &loop, &QEventLoop::quit);
    loop.exec();
}

// The CPU time the whole process has used, in seconds, from the kernel's clock of it (exact to
// the nanosecond, where /proc's tick counts are a hundredth of a second: a view's idle work is a
// few ticks a window); negative when the process cannot be read.
inline double ProcessCpuSeconds(qint64 nPid)
{
    clockid_t clock;
    timespec time{};
    if (clock_getcpuclockid(static_cast<pid_t>(nPid), &clock) != 0 || clock_gettime(clock, &time) != 0)
        return -1;
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

// The CPU time of the user-interface thread, the process's first thread (its id is the process
// id), in seconds from the scheduler's nanosecond count; negative when unreadable.
inline double UiThreadCpuSeconds(qint64 nPid)
{
    QFile schedstat(QStringLiteral("/proc/%1/task/%1/schedstat").arg(nPid));
    if (!schedstat.open(QIODevice::ReadOnly))
        return -1;
    bool bRead = false;
    const qlonglong nNanoseconds = schedstat.readAll().split(' ').value(0).toLongLong(&bRead);
    return bRead ? static_cast<double>(nNanoseconds) / 1e9 : -1;
}

// The share of one core the process used while the test waited nMs: only its own CPU time
// (from the kernel's accounting, not the wall clock); negative when it could not be read.
inline double ProcessLoadOver(qint64 nPid, int nMs)
{
    const double dBefore = ProcessCpuSeconds(nPid);
    WaitInEventLoop(nMs);
    const double dAfter = ProcessCpuSeconds(nPid);
    if (dBefore < 0 || dAfter < 0)
        return -1;
    return (dAfter - dBefore) / (nMs / 1000.0);
}

// The least share of one core the process used over nWindows waits of nMs each: what it does
// steadily, where a single wait may also catch a loaded machine's occasional late work.
inline double SteadyProcessLoad(qint64 nPid, int nMs, int nWindows)
{
    double dLeast = -1;
    for (int i = 0; i < nWindows; ++i) {
        const double dLoad = ProcessLoadOver(nPid, nMs);
        if (dLoad < 0)
            return -1;
        dLeast = i == 0 ? dLoad : std::min(dLeast, dLoad);
    }
    return dLeast;
}

// The test process's Qt application, which the waits on the program run their loops in.
class CProgramTestApp
{
public:
    CProgramTestApp() : m_app(m_argc, m_argv) {}

private:
    int m_argc = 1;
    char m_szName[17] = "zk_program_tests";
    char* m_argv[2] = {m_szName, nullptr};
    QCoreApplication m_app;
};
