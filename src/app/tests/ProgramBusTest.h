#pragma once
// The fixture of the tests that drive the real program over a private session bus: the bus, the
// test's configuration folder and a client connection of the test's own.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>

#include <optional>

#include "app/tests/ProgramBus.h"
#include "platform/ui/tests/PrivateSessionBus.h"

class ProgramBusTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_app.emplace(m_argc, m_argv);
        ASSERT_FALSE(StartPrivateSessionBus().isEmpty());
        m_configFolder = PrepareProgramConfig();
        ASSERT_FALSE(m_configFolder.isEmpty());
        m_client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, kClientName);
        ASSERT_TRUE(m_client.isConnected());
    }
    // Derived fixtures end their programs first.
    void TearDown() override
    {
        m_client = QDBusConnection(QString());
        QDBusConnection::disconnectFromBus(kClientName);
        m_app.reset();
    }

    void StartProgram(QProcess& program, const QStringList& args = {})
    {
        program.setProcessEnvironment(ProgramEnvironment(m_configFolder));
        program.start(QStringLiteral(TONVALE_PROGRAM), args);
        ASSERT_TRUE(program.waitForStarted());
    }
    QDBusMessage Call(const QString& service, const QString& path, const QString& iface, const QString& member,
                      const QVariantList& args = {})
    {
        QDBusMessage message = QDBusMessage::createMethodCall(service, path, iface, member);
        message.setArguments(args);
        return m_client.call(message);
    }

    inline static const QString kClientName = QStringLiteral("program-bus-test");
    int m_argc = 1;
    char m_szName[17] = "zk_program_tests";
    char* m_argv[2] = {m_szName, nullptr};
    std::optional<QCoreApplication> m_app;
    QString m_configFolder;
    QDBusConnection m_client{QString()};
};
