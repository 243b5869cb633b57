// Names, objects, methods and properties served on a private session bus and called through a
// second connection of Qt's own D-Bus client, as another program would call them.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QThread>

#include "platform/ui/SessionBus.h"
#include "platform/ui/UiTesting.h"
#include "PrivateSessionBus.h"

namespace {

const QString kService = QStringLiteral("Tonvale.Test.Bus");
const QString kInterface = QStringLiteral("Tonvale.Test.Echo");

// Runs the service and a separate client connection in one process on a private bus. Each test
// starts with /Echo served under kService; its handlers write to the members below, which is how a
// test sees whether, and on which thread, a call arrived.
class SessionBus : public testing::Test
{
protected:
    void SetUp() override
    {
        InitUiForTesting();
        ASSERT_FALSE(StartPrivateSessionBus().isEmpty());
        m_client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("session-bus-test"));
        ASSERT_TRUE(m_client.isConnected());
        std::string strWhy;
        ASSERT_TRUE(m_service.Start(kService.toStdString(), strWhy)) << strWhy;
        CBusInterface iface;
        iface.strName = kInterface.toStdString();
        // A method has a name, the signatures of its arguments and of its answer, and a handler.
        // In D-Bus letters nibdso is int16, int32, boolean, double, string and object path.
        iface.methods = {
            {"Echo", "nibdso", "nibdso",
             [this](const CBusValues& args) {
                 ++m_nCalls;
                 m_bOnMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
                 return CBusReply{args, {}, {}};
             }},
            {"Refuse", "", "", [](const CBusValues&) { return CBusReply{{}, "Tonvale.Test.Error.No", "not now"}; }},
        };
        // A property without a setter, such as Name, is read-only. std::get throws on another
        // type, so the setter of Level relies on the service checking the value against d first.
        iface.properties = {
            {"Level", "d", [this] { return CBusValue(m_fLevel); },
             [this](const CBusValue& value) { m_fLevel = std::get<double>(value); }},
            {"Name", "s", [] { return CBusValue(std::string("Тонвейл")); }, {}},
        };
        ASSERT_TRUE(m_service.AddObject("/Echo", std::move(iface)));
    }
    void TearDown() override
    {
        // TearDown also runs after a failed SetUp and after tests that stopped the service
        // themselves, so Stop has to accept a service that is not running.
        m_service.Stop();
        // Lets go of the named connection, so the next SetUp opens a new one under the same name.
        QDBusConnection::disconnectFromBus(QStringLiteral("session-bus-test"));
    }

    // A call as another program makes it, the loop running until the answer came.
    QDBusMessage Call(const QString& path, const QString& iface, const QString& member, const QVariantList& args)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(kService, path, iface, member);
        message.setArguments(args);
        // The service answers on this same thread, so a plain blocking call would keep it from
        // handling the message; BlockWithGui keeps the event loop running during the wait.
        return m_client.call(message, QDBus::BlockWithGui);
    }

    QDBusConnection m_client{QString()};
    CSessionBusService m_service;
    int m_nCalls = 0;
    bool m_bOnMainThread = false;
    double m_fLevel = 0.5;
};

TEST_F(SessionBus, MethodsAnswerInTheirTypesAndRefuseOtherArguments)
{
    const QVariantList args = {QVariant::fromValue<short>(-7), QVariant(70000), QVariant(true), QVariant(0.25),
                               QVariant(QStringLiteral("Привет")),
                               QVariant::fromValue(QDBusObjectPath(QStringLiteral("/Documents/1")))};
    const QDBusMessage reply = Call(QStringLiteral("/Echo"), kInterface, QStringLiteral("Echo"), args);
    ASSERT_EQ(QDBusMessage::ReplyMessage, reply.type()) << reply.errorMessage().toStdString();
    // Checked apart from the values, because QVariant can treat numbers of different types as
    // equal.
    EXPECT_EQ(QStringLiteral("nibdso"), reply.signature());
    EXPECT_EQ(args, reply.arguments());
    EXPECT_EQ(1, m_nCalls);
    EXPECT_TRUE(m_bOnMainThread) << "handlers run on the user-interface thread";

    // An int32 where an int16 belongs, too few arguments: refused before the handler runs.
    QVariantList wrongType = args;
    wrongType[0] = QVariant(7);
    // args.mid(0, 5) drops the object path. Refuse does reach its handler, and the error name that
    // handler returns must come through unchanged.
    const struct { QString member; QVariantList args; QString error; } kCases[] = {
        {QStringLiteral("Echo"), wrongType, QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs")},
        {QStringLiteral("Echo"), args.mid(0, 5), QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs")},
        {QStringLiteral("Echo"), {}, QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs")},
        {QStringLiteral("Missing"), {}, QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod")},
        {QStringLiteral("Refuse"), {}, QStringLiteral("Tonvale.Test.Error.No")},
    };
    for (const auto& testCase : kCases) {
        const QDBusMessage error = Call(QStringLiteral("/Echo"), kInterface, testCase.member, testCase.args);
        EXPECT_EQ(QDBusMessage::ErrorMessage, error.type()) << testCase.member.toStdString();
        EXPECT_EQ(testCase.error, error.errorName()) << testCase.member.toStdString();
    }
    EXPECT_EQ(1, m_nCalls);
    const QDBusMessage otherInterface =
        Call(QStringLiteral("/Echo"), QStringLiteral("Tonvale.Other"), QStringLiteral("Echo"), args);
    EXPECT_EQ(QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface"), otherInterface.errorName());
    EXPECT_EQ(1, m_nCalls);
}

TEST_F(SessionBus, PropertiesAreReadAndSetThroughTheStandardInterface)
{
    const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
    QDBusMessage reply = Call(QStringLiteral("/Echo"), properties, QStringLiteral("Get"),
                              {kInterface, QStringLiteral("Name")});
    ASSERT_EQ(QDBusMessage::ReplyMessage, reply.type()) << reply.errorMessage().toStdString();
    // Get returns a variant, so the string sits inside a QDBusVariant and has to be unwrapped; Set
    // below needs its value wrapped in the same way.
    EXPECT_EQ(QStringLiteral("Тонвейл"), qvariant_cast<QDBusVariant>(reply.arguments().at(0)).variant().toString());

    reply = Call(QStringLiteral("/Echo"), properties, QStringLiteral("Set"),
                 {kInterface, QStringLiteral("Level"), QVariant::fromValue(QDBusVariant(0.75))});
    EXPECT_EQ(QDBusMessage::ReplyMessage, reply.type()) << reply.errorMessage().toStdString();
    EXPECT_EQ(0.75, m_fLevel);

    const struct { QString name; QVariant value; QString error; } kRefused[] = {
        {QStringLiteral("Level"), QStringLiteral("loud"), QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs")},
        {QStringLiteral("Name"), QStringLiteral("x"), QStringLiteral("org.freedesktop.DBus.Error.PropertyReadOnly")},
        {QStringLiteral("Volume"), 1.0, QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty")},
    };
    // Three separate reasons: a string where Level is a double, a property without a setter, and a
    // name that is not served. None may change m_fLevel.
    for (const auto& refused : kRefused) {
        reply = Call(QStringLiteral("/Echo"), properties, QStringLiteral("Set"),
                     {kInterface, refused.name, QVariant::fromValue(QDBusVariant(refused.value))});
        EXPECT_EQ(refused.error, reply.errorName()) << refused.name.toStdString();
    }
    EXPECT_EQ(0.75, m_fLevel);

    reply = Call(QStringLiteral("/Echo"), properties, QStringLiteral("GetAll"), {kInterface});
    ASSERT_EQ(QDBusMessage::ReplyMessage, reply.type());
    EXPECT_EQ(QStringLiteral("a{sv}"), reply.signature());
}

TEST_F(SessionBus, ANameHasOneOwnerAndObjectsNeedValidPaths)
{
    CSessionBusService second;
    std::string strWhy;
    // m_service already owns the name, so a second owner is turned away with a reason instead of
    // waiting for it.
    EXPECT_FALSE(second.Start(kService.toStdString(), strWhy));
    EXPECT_NE(std::string::npos, strWhy.find("taken")) << strWhy;
    EXPECT_FALSE(second.IsStarted());

    // A path starts with a slash, has no empty element or trailing slash, and uses only ASCII
    // letters, digits and underscores. /Echo is well formed but already served. The root path
    // alone may end in a slash.
    for (const char* pszPath : {"", "Echo", "/Echo/", "/a//b", "/a-b", "/Документ", "/Echo"})
        EXPECT_FALSE(m_service.AddObject(pszPath, CBusInterface{"Tonvale.Test.Other", {}, {}})) << pszPath;
    EXPECT_TRUE(m_service.AddObject("/Documents/2", CBusInterface{"Tonvale.Test.Other", {}, {}}));
    EXPECT_TRUE(IsValidBusObjectPath("/"));

    m_service.RemoveObject("/Echo");
    const QDBusMessage gone = Call(QStringLiteral("/Echo"), kInterface, QStringLiteral("Refuse"), {});
    EXPECT_EQ(QDBusMessage::ErrorMessage, gone.type());

    // Given up, the name goes to the next that asks.
    m_service.Stop();
    // This is the object whose start failed above, so a failed Start must leave it usable.
    EXPECT_TRUE(second.Start(kService.toStdString(), strWhy)) << strWhy;
}

// Objects given to the start are served before the name is taken; one that cannot be served
// leaves the name free.
TEST_F(SessionBus, TheFirstObjectsComeWithTheName)
{
    // SetUp's service holds the name, which would make Start fail for another reason than the bad
    // path.
    m_service.Stop();
    CSessionBusService service;
    std::string strWhy;
    // Echo lacks the leading slash, and the reason given has to name the offending path.
    EXPECT_FALSE(service.Start(kService.toStdString(), strWhy, {{"Echo", CBusInterface{"Tonvale.Test.Other", {}, {}}}}));
    EXPECT_NE(std::string::npos, strWhy.find("Echo")) << strWhy;
    EXPECT_FALSE(service.IsStarted());

    CBusInterface iface{kInterface.toStdString(),
                        {{"Refuse", "", "", [](const CBusValues&) { return CBusReply{{}, "Tonvale.Test.Error.No", "not now"}; }}},
                        {}};
    // Success here also shows that the failed start kept no hold on the name.
    ASSERT_TRUE(service.Start(kService.toStdString(), strWhy, {{"/First", std::move(iface)}})) << strWhy;
    // AddObject was not called for /First; the error name comes from its Refuse handler, so the
    // object was served by the start itself.
    const QDBusMessage reply = Call(QStringLiteral("/First"), kInterface, QStringLiteral("Refuse"), {});
    EXPECT_EQ(QStringLiteral("Tonvale.Test.Error.No"), reply.errorName());
}

} // namespace
