#pragma once
// What the tests that start the real program as a separate process share: its environment on
// the test's own configuration folder, and waiting for the settings file to say something.
#include <QEventLoop>
#include <QFile>
#include <QFileSystemWatcher>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTimer>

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
