#include "platform/ui/SessionBus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QFileInfo>
#include <QVariantMap>

#include <cstdio>
#include <map>

namespace {

const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kIntrospectableInterface = QStringLiteral("org.freedesktop.DBus.Introspectable");

// The value as its signature letter asks; false when the variant holds another type.
bool ToBusValue(QChar type, const QVariant& variant, CBusValue& value)
{
    const int nType = variant.metaType().id();
    switch (type.toLatin1()) {
    case 'b':
        if (nType != QMetaType::Bool)
            return false;
        value = variant.toBool();
        return true;
    case 'n':
        if (nType != QMetaType::Short)
            return false;
        value = static_cast<int16_t>(variant.value<short>());
        return true;
    case 'i':
        if (nType != QMetaType::Int)
            return false;
        value = static_cast<int32_t>(variant.toInt());
        return true;
    case 'd':
        if (nType != QMetaType::Double)
            return false;
        value = variant.toDouble();
        return true;
    case 's':
        if (nType != QMetaType::QString)
            return false;
        value = variant.toString().toStdString();
        return true;
    case 'o':
        if (nType != qMetaTypeId<QDBusObjectPath>())
            return false;
        value = CBusObjectPath{qvariant_cast<QDBusObjectPath>(variant).path().toStdString()};
        return true;
    default:
        return false;
    }
}

QVariant ToVariant(const CBusValue& value)
{
    return std::visit(
        [](const auto& item) -> QVariant {
            using T = std::decay_t<decltype(item)>;
            if constexpr (std::is_same_v<T, bool>)
                return QVariant(item);
            else if constexpr (std::is_same_v<T, int16_t>)
                return QVariant::fromValue<short>(item);
            else if constexpr (std::is_same_v<T, int32_t>)
                return QVariant::fromValue<int>(item);
            else if constexpr (std::is_same_v<T, double>)
                return QVariant(item);
            else if constexpr (std::is_same_v<T, std::string>)
                return QVariant(QString::fromStdString(item));
            else
                return QVariant::fromValue(QDBusObjectPath(QString::fromStdString(item.strPath)));
        },
        value);
}

class CBusObject final : public QDBusVirtualObject
{
public:
    explicit CBusObject(CBusInterface iface) : m_interface(std::move(iface)) {}

    QString introspect(const QString&) const override
    {
        QString xml = QStringLiteral("<interface name=\"%1\">\n").arg(Name());
        for (const CBusMethod& method : m_interface.methods) {
            xml += QStringLiteral("<method name=\"%1\">\n").arg(QString::fromStdString(method.strName));
            for (char type : method.strInSignature)
                xml += QStringLiteral("<arg type=\"%1\" direction=\"in\"/>\n").arg(QChar::fromLatin1(type));
            for (char type : method.strOutSignature)
                xml += QStringLiteral("<arg type=\"%1\" direction=\"out\"/>\n").arg(QChar::fromLatin1(type));
            xml += QStringLiteral("</method>\n");
        }
        for (const CBusProperty& property : m_interface.properties)
            xml += QStringLiteral("<property name=\"%1\" type=\"%2\" access=\"%3\"/>\n")
                       .arg(QString::fromStdString(property.strName), QString::fromStdString(property.strSignature),
                            property.set ? QStringLiteral("readwrite") : QStringLiteral("read"));
        return xml + QStringLiteral("</interface>\n");
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.type() != QDBusMessage::MethodCallMessage || message.interface() == kIntrospectableInterface)
            return false;
        QDBusMessage reply = message.interface() == kPropertiesInterface ? AnswerProperties(message)
                                                                         : AnswerMethod(message);
        connection.send(reply);
        return true;
    }

private:
    QString Name() const { return QString::fromStdString(m_interface.strName); }

    static QDBusMessage Refuse(const QDBusMessage& message, const char* pszError, const QString& text)
    {
        return message.createErrorReply(QString::fromLatin1(pszError), text);
    }

    QDBusMessage AnswerMethod(const QDBusMessage& message)
    {
        if (!message.interface().isEmpty() && message.interface() != Name())
            return Refuse(message, "org.freedesktop.DBus.Error.UnknownInterface", message.interface());
        const std::string strMember = message.member().toStdString();
        for (const CBusMethod& method : m_interface.methods) {
            if (method.strName != strMember)
                continue;
            CBusValues args;
            if (!ReadArguments(message, method.strInSignature, args))
                return Refuse(message, "org.freedesktop.DBus.Error.InvalidArgs",
                              QStringLiteral("expected (%1)").arg(QString::fromStdString(method.strInSignature)));
            const CBusReply answer = method.handler(args);
            if (!answer.strErrorName.empty())
                return message.createErrorReply(QString::fromStdString(answer.strErrorName),
                                                QString::fromStdString(answer.strErrorText));
            QVariantList results;
            for (const CBusValue& value : answer.results)
                results.push_back(ToVariant(value));
            return message.createReply(results);
        }
        return Refuse(message, "org.freedesktop.DBus.Error.UnknownMethod", message.member());
    }

    static bool ReadArguments(const QDBusMessage& message, const std::string& strSignature, CBusValues& args)
    {
        if (message.signature().toStdString() != strSignature)
            return false;
        const QVariantList arguments = message.arguments();
        if (arguments.size() != static_cast<qsizetype>(strSignature.size()))
            return false;
        for (qsizetype i = 0; i < arguments.size(); ++i) {
            CBusValue value;
            if (!ToBusValue(QChar::fromLatin1(strSignature[static_cast<size_t>(i)]), arguments[i], value))
                return false;
            args.push_back(std::move(value));
        }
        return true;
    }

    const CBusProperty* FindProperty(const QString& interfaceName, const QString& name) const
    {
        if (interfaceName != Name())
            return nullptr;
        for (const CBusProperty& property : m_interface.properties) {
            if (QString::fromStdString(property.strName) == name)
                return &property;
        }
        return nullptr;
    }

    QDBusMessage AnswerProperties(const QDBusMessage& message)
    {
        const QVariantList args = message.arguments();
        const QString member = message.member();
        if (member == QStringLiteral("GetAll") && message.signature() == QStringLiteral("s")) {
            QVariantMap values;
            if (args[0].toString() == Name()) {
                for (const CBusProperty& property : m_interface.properties)
                    values.insert(QString::fromStdString(property.strName), ToVariant(property.get()));
            }
            return message.createReply(QVariant(values));
        }
        if (member == QStringLiteral("Get") && message.signature() == QStringLiteral("ss")) {
            const CBusProperty* pProperty = FindProperty(args[0].toString(), args[1].toString());
            if (!pProperty)
                return Refuse(message, "org.freedesktop.DBus.Error.UnknownProperty", args[1].toString());
            return message.createReply(QVariant::fromValue(QDBusVariant(ToVariant(pProperty->get()))));
        }
        if (member == QStringLiteral("Set") && message.signature() == QStringLiteral("ssv")) {
            const CBusProperty* pProperty = FindProperty(args[0].toString(), args[1].toString());
            if (!pProperty)
                return Refuse(message, "org.freedesktop.DBus.Error.UnknownProperty", args[1].toString());
            if (!pProperty->set)
                return Refuse(message, "org.freedesktop.DBus.Error.PropertyReadOnly", args[1].toString());
            CBusValue value;
            if (!ToBusValue(QChar::fromLatin1(pProperty->strSignature[0]), qvariant_cast<QDBusVariant>(args[2]).variant(),
                            value))
                return Refuse(message, "org.freedesktop.DBus.Error.InvalidArgs",
                              QStringLiteral("expected %1").arg(QString::fromStdString(pProperty->strSignature)));
            pProperty->set(value);
            return message.createReply();
        }
        return Refuse(message, "org.freedesktop.DBus.Error.UnknownMethod", member);
    }

    CBusInterface m_interface;
};

int g_nConnections = 0;   // numbers each service's connection name in this process

} // namespace

struct CSessionBusService::CState
{
    QString connectionName;
    QString serviceName;
    std::map<std::string, std::unique_ptr<CBusObject>> objects;
};

CSessionBusService::CSessionBusService() = default;

CSessionBusService::~CSessionBusService()
{
    Stop();
}

BOOL CSessionBusService::Start(const std::string& strServiceName, std::string& strWhy,
                               std::vector<std::pair<std::string, CBusInterface>> firstObjects)
{
    Stop();
    // The bus of the session that started the program, or the user's bus in the runtime
    // folder; never one launched here for the purpose, which would outlive the program.
    const QString runtimeBus = qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/bus");
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") &&
        (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") || !QFileInfo::exists(runtimeBus))) {
        strWhy = "no session bus";
        return FALSE;
    }
    auto pState = std::make_unique<CState>();
    pState->connectionName = QStringLiteral("tonvale-session-%1").arg(++g_nConnections);
    pState->serviceName = QString::fromStdString(strServiceName);
    QDBusConnection connection = QDBusConnection::connectToBus(QDBusConnection::SessionBus, pState->connectionName);
    if (!connection.isConnected()) {
        strWhy = "no session bus: " + connection.lastError().message().toStdString();
        QDBusConnection::disconnectFromBus(pState->connectionName);
        return FALSE;
    }
    m_pState = std::move(pState);
    for (auto& [strPath, iface] : firstObjects)
        if (!AddObject(strPath, std::move(iface))) {
            strWhy = "the object " + strPath + " cannot be served";
            Stop();
            return FALSE;
        }
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        connection.interface()->registerService(m_pState->serviceName, QDBusConnectionInterface::DontQueueService,
                                                QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered) {
        strWhy = "the name " + strServiceName + " is taken";
        Stop();
        return FALSE;
    }
    return TRUE;
}

void CSessionBusService::Stop()
{
    if (!m_pState)
        return;
    QDBusConnection connection(m_pState->connectionName);
    for (const auto& [strPath, pObject] : m_pState->objects)
        connection.unregisterObject(QString::fromStdString(strPath));
    connection.unregisterService(m_pState->serviceName);
    QDBusConnection::disconnectFromBus(m_pState->connectionName);
    m_pState.reset();
}

BOOL CSessionBusService::IsStarted() const
{
    return m_pState != nullptr;
}

BOOL CSessionBusService::AddObject(const std::string& strPath, CBusInterface iface)
{
    if (!m_pState || !IsValidBusObjectPath(strPath) || m_pState->objects.count(strPath))
        return FALSE;
    auto pObject = std::make_unique<CBusObject>(std::move(iface));
    QDBusConnection connection(m_pState->connectionName);
    if (!connection.registerVirtualObject(QString::fromStdString(strPath), pObject.get()))
        return FALSE;
    m_pState->objects.emplace(strPath, std::move(pObject));
    return TRUE;
}

void CSessionBusService::RemoveObject(const std::string& strPath)
{
    if (!m_pState)
        return;
    const auto it = m_pState->objects.find(strPath);
    if (it == m_pState->objects.end())
        return;
    QDBusConnection(m_pState->connectionName).unregisterObject(QString::fromStdString(strPath));
    // The object may be answering the call that removes it: it goes when that call is done.
    it->second.release()->deleteLater();
    m_pState->objects.erase(it);
}

BOOL IsValidBusObjectPath(const std::string& strPath)
{
    if (strPath.empty() || strPath[0] != '/')
        return FALSE;
    if (strPath.size() == 1)
        return TRUE;
    bool bElementEmpty = true;
    for (size_t i = 1; i < strPath.size(); ++i) {
        const char c = strPath[i];
        if (c == '/') {
            if (bElementEmpty)
                return FALSE;
            bElementEmpty = true;
        } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_') {
            bElementEmpty = false;
        } else {
            return FALSE;
        }
    }
    return bElementEmpty ? FALSE : TRUE;
}

void ReportSessionBusUnavailable(const std::string& strWhy)
{
    static bool s_bSaid = false;
    if (s_bSaid)
        return;
    s_bSaid = true;
    std::fprintf(stderr, "tonvale: runs without its session-bus names (%s)\n", strWhy.c_str());
}
