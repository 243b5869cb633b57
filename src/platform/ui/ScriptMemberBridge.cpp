/*
 * Lets scripts in a QJSEngine use an object that is described by a table of methods and
 * properties. MakeScriptObject runs a small script that builds an object whose functions and
 * accessors forward, by member name, to call, get and set on a bridge. Those find the member in
 * the table and convert values between script and bus types with FromScript and ToScript, guided
 * by signature letters. An object path in a result can become a further script object with its own
 * bridge, so scripts can walk from object to object.
 */
#include "platform/ui/ScriptMemberBridge.h"

#include <QJSEngine>

#include <cmath>
#include <limits>

namespace {

// Makes the script's object: one function per method and one accessor per property, each
// calling the bridge by the member's name.
constexpr char kObjectMaker[] = R"((function (bridge, methods, properties) {
    var object = {};
    methods.forEach(function (name) {
        object[name] = function () { return bridge.call(name, Array.prototype.slice.call(arguments)); };
    });
    properties.forEach(function (name) {
        Object.defineProperty(object, name, {
            get: function () { return bridge.get(name); },
            set: function (value) { bridge.set(name, value); },
            enumerable: true
        });
    });
    return object;
}))";

QString Text(const std::string& str)
{
    return QString::fromStdString(str);
}

}   // namespace

// Each bridge takes its own reference, so an object reached through another one stays usable after
// the first bridge has been collected.
CScriptMemberBridge::CScriptMemberBridge(CBusInterface members, IScriptMembers* pObject)
    : m_members(std::move(members)), m_pObject(pObject)
{
    if (m_pObject)
        m_pObject->AddRef();
}

CScriptMemberBridge::~CScriptMemberBridge()
{
    if (m_pObject)
        m_pObject->Release();
}

QJSValue CScriptMemberBridge::MakeScriptObject(QJSEngine& engine, CBusInterface members, IScriptMembers* pObject)
{
    // The names are copied into script arrays first, because members is moved into the bridge
    // further down and is not to be read after that.
    QJSValue methods = engine.newArray(static_cast<uint>(members.methods.size()));
    for (size_t i = 0; i < members.methods.size(); ++i)
        methods.setProperty(static_cast<quint32>(i), Text(members.methods[i].strName));
    QJSValue properties = engine.newArray(static_cast<uint>(members.properties.size()));
    for (size_t i = 0; i < members.properties.size(); ++i)
        properties.setProperty(static_cast<quint32>(i), Text(members.properties[i].strName));
    // The bridge has no QObject parent, so the engine's garbage collector owns it. The closures
    // made by the script below hold on to it for as long as the script object can be reached.
    QJSValue bridge = engine.newQObject(new CScriptMemberBridge(std::move(members), pObject));
    return engine.evaluate(kObjectMaker).call({bridge, methods, properties});
}

// Runs the first method with this name; args is the array the script wrapper made from its
// arguments. After throwError the method must return at once, and the empty value it returns is
// not used.
QJSValue CScriptMemberBridge::call(const QString& strName, const QJSValue& args)
{
    QJSEngine* pEngine = qjsEngine(this);
    for (const CBusMethod& method : m_members.methods) {
        if (Text(method.strName) != strName)
            continue;
        const int nCount = args.property("length").toInt();
        // Each letter of the input signature is one argument, and the count must match exactly:
        // "si" takes two. Missing arguments are not filled in.
        if (nCount != static_cast<int>(method.strInSignature.size())) {
            pEngine->throwError(QJSValue::TypeError, QString("%1 takes %2 arguments, not %3")
                                                         .arg(strName)
                                                         .arg(method.strInSignature.size())
                                                         .arg(nCount));
            return {};
        }
        CBusValues values;
        for (int i = 0; i < nCount; ++i) {
            CBusValue value;
            // FromScript has already thrown in the script, so the handler is not called with a
            // partial list.
            if (!FromScript(method.strInSignature[static_cast<size_t>(i)], args.property(static_cast<quint32>(i)), value))
                return {};
            values.push_back(std::move(value));
        }
        const CBusReply reply = method.handler(values);
        if (!reply.strErrorName.empty()) {
            // The error's text is preferred; its name serves when there is no text.
            pEngine->throwError(QJSValue::GenericError, Text(reply.strErrorText.empty() ? reply.strErrorName : reply.strErrorText));
            return {};
        }
        // No result gives undefined, one result gives the plain value, and several give an array
        // in signature order.
        if (reply.results.empty())
            return QJSValue(QJSValue::UndefinedValue);
        // The letter matters to ToScript just for object paths, so with the 's' fallback a path
        // without a signature comes out as null.
        if (reply.results.size() == 1)
            return ToScript(method.strOutSignature.empty() ? 's' : method.strOutSignature[0], reply.results[0]);
        QJSValue results = pEngine->newArray(static_cast<uint>(reply.results.size()));
        for (size_t i = 0; i < reply.results.size(); ++i)
            results.setProperty(static_cast<quint32>(i),
                                ToScript(i < method.strOutSignature.size() ? method.strOutSignature[i] : 's', reply.results[i]));
        return results;
    }
    pEngine->throwError(QJSValue::TypeError, QString("no method %1").arg(strName));
    return {};
}

QJSValue CScriptMemberBridge::get(const QString& strName)
{
    // An unknown name reads as undefined and throws nothing, unlike an unknown method. The script
    // object defines accessors just for names from this same table.
    for (const CBusProperty& property : m_members.properties) {
        if (Text(property.strName) == strName)
            return ToScript(property.strSignature.empty() ? 's' : property.strSignature[0], property.get());
    }
    return QJSValue(QJSValue::UndefinedValue);
}

void CScriptMemberBridge::set(const QString& strName, const QJSValue& value)
{
    for (const CBusProperty& property : m_members.properties) {
        if (Text(property.strName) != strName)
            continue;
        // A property without a setter throws a TypeError in the script, even outside strict mode.
        if (!property.set) {
            qjsEngine(this)->throwError(QJSValue::TypeError, QString("%1 is read-only").arg(strName));
            return;
        }
        CBusValue converted;
        // If the conversion fails, the script already has its error and the setter is not called.
        if (FromScript(property.strSignature.empty() ? 's' : property.strSignature[0], value, converted))
            property.set(converted);
        return;
    }
}

// Goes by the type the value holds, not by the letter; cType is used for object paths alone.
QJSValue CScriptMemberBridge::ToScript(char cType, const CBusValue& value)
{
    if (const auto* pBool = std::get_if<bool>(&value))
        return QJSValue(*pBool);
    if (const auto* pShort = std::get_if<int16_t>(&value))
        return QJSValue(static_cast<int>(*pShort));
    if (const auto* pInt = std::get_if<int32_t>(&value))
        return QJSValue(static_cast<int>(*pInt));
    if (const auto* pDouble = std::get_if<double>(&value))
        return QJSValue(*pDouble);
    if (const auto* pText = std::get_if<std::string>(&value))
        return QJSValue(Text(*pText));
    // The types above have been ruled out, so a path is expected here; std::get throws for any
    // other alternative.
    const auto& path = std::get<CBusObjectPath>(value);
    CBusInterface members;
    // A path becomes an object when the signature says 'o', there is an object to ask, and it
    // knows the path. Otherwise the script gets null.
    if (cType != 'o' || !m_pObject || m_pObject->GetObjectMembers(path.strPath, &members) != S_OK)
        return QJSValue(QJSValue::NullValue);
    // A new script object and bridge are made for each result, so reading the same object property
    // twice gives two objects that do not compare equal.
    return MakeScriptObject(*qjsEngine(this), std::move(members), m_pObject);
}

bool CScriptMemberBridge::FromScript(char cType, const QJSValue& value, CBusValue& out)
{
    QJSEngine* pEngine = qjsEngine(this);
    const auto badValue = [pEngine, &value, cType] {
        pEngine->throwError(QJSValue::TypeError,
                            QString("%1 does not fit an argument of type %2").arg(value.toString()).arg(QChar(cType)));
        return false;
    };
    switch (cType) {
    case 'b':
        // Script truth rules apply, so any non-empty text is true, "false" included.
        out = value.toBool();
        return true;
    case 'n':
    case 'i': {
        // The script's own number conversion applies: the text "12" gives 12, while undefined
        // gives NaN and is rejected below.
        const double dValue = value.toNumber();
        const double dLow = cType == 'n' ? std::numeric_limits<int16_t>::min() : std::numeric_limits<int32_t>::min();
        const double dHigh = cType == 'n' ? std::numeric_limits<int16_t>::max() : std::numeric_limits<int32_t>::max();
        // The range is checked before the cast, because converting a double that does not fit an
        // integer type is undefined in C++. For 'n', 40000 is rejected; 3.7 passes and is cut to
        // 3.
        if (!std::isfinite(dValue) || dValue < dLow || dValue > dHigh)
            return badValue();
        if (cType == 'n')
            out = static_cast<int16_t>(dValue);
        else
            out = static_cast<int32_t>(dValue);
        return true;
    }
    case 'd':
        out = value.toNumber();
        return true;
    case 's':
        // Any value is accepted as its text; null arrives as "null".
        out = value.toString().toStdString();
        return true;
    case 'o':
        out = CBusObjectPath{value.toString().toStdString()};
        return true;
    default:
        // A signature letter not handled above makes the call fail whatever the value is.
        return badValue();
    }
}
