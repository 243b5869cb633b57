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

#include "platform/base/SettingsKey.h"
#include "platform/testing/SourceFolder.h"

// Only a limit for a program that never gets there; a wait ends as soon as its condition holds.
constexpr int kProgramFailAfterMs = 60000;

inline QByteArray ReadProgramSettings(const QString& folder)
{
    QFile file(folder + QStringLiteral("/registry.reg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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
