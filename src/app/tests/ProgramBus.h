#pragma once
// What the tests that drive the real program over a private session bus share: waiting until
// the program serves its names, and running a ZEL script in it as other programs do.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include "app/tests/ProgramProcess.h"
#include "platform/base/SettingsKey.h"

inline const QString kDdeService = QStringLiteral("WINZENT.System");
inline const QString kAppService = QStringLiteral("Zentrick.Application");

// Waits until both names have an owner, or the program ends.
inline bool WaitForProgramNames(QDBusConnection& client, QProcess& program)
{
    const auto served = [&client] {
        return client.interface()->isServiceRegistered(kDdeService).value() &&
               client.interface()->isServiceRegistered(kAppService).value();
    };
    QDBusServiceWatcher watcher(kAppService, client, QDBusServiceWatcher::WatchForRegistration);
    watcher.addWatchedService(kDdeService);
    QEventLoop loop;
    QObject::connect(&watcher, &QDBusServiceWatcher::serviceRegistered, &loop, [&] {
        if (served())
            loop.quit();
    });
    QObject::connect(&program, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(kProgramFailAfterMs, &loop, &QEventLoop::quit);
    if (!served())
        loop.exec();
    return served();
}

// The result text of the last script the program ran, or "#BUSY#" when it did not answer.
inline QByteArray RequestReturnMessage(QDBusConnection& client)
{
    QDBusMessage request = QDBusMessage::createMethodCall(kDdeService, QStringLiteral("/System"), kDdeService,
                                                          QStringLiteral("Request"));
    request.setArguments({QStringLiteral("ReturnMessage"), QStringLiteral("TEXT")});
    const QDBusMessage result = client.call(request, QDBus::Block, kProgramFailAfterMs);
    if (result.type() != QDBusMessage::ReplyMessage)
        return "#BUSY#";
    return result.arguments().value(0).toString().toUtf8();
}

// Runs text as a ZEL script on the program's active project; its result text, or "#BUSY#"
// when the program did not acknowledge it.
inline QByteArray RunProgramScript(QDBusConnection& client, const QString& text)
{
    QDBusMessage execute = QDBusMessage::createMethodCall(kDdeService, QStringLiteral("/System"), kDdeService,
                                                          QStringLiteral("Execute"));
    execute.setArguments({text});
    const QDBusMessage answer = client.call(execute, QDBus::Block, kProgramFailAfterMs);
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().value(0).toInt() != 0x8000)
        return "#BUSY#";
    return RequestReturnMessage(client);
}

// The test's configuration folder, set so that a start waits for no answer to the tip of the
// day or the quick start; empty when the test has none.
inline QString PrepareProgramConfig()
{
    const QString configFolder = qEnvironmentVariable("TONVALE_CONFIG_DIR");
    if (configFolder.isEmpty() || !QDir().mkpath(configFolder))
        return {};
    CRegKey("Tip", TRUE).SetInt("StartUp", 0);
    CRegKey("", TRUE).SetInt("ShowQuickStart", 0);
    return configFolder;
}

inline void EndProgram(QProcess& program)
{
    if (program.state() == QProcess::NotRunning)
        return;
    program.kill();
    program.waitForFinished();
}
