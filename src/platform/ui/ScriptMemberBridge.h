#pragma once
// The script engine's side of one named object: what JScript calls when a script reads or
// writes a property or calls a method of an object described by a member table. Arguments are
// converted as the member's signature says; a call that does not fit, or a member that
// answers an error, throws in the script.
// Thread: user-interface thread. Owned by the script engine's garbage collector; keeps a
// reference to the object it describes.
#include <QJSValue>
#include <QObject>

#include "platform/ui/ActiveScript.h"

class CScriptMemberBridge : public QObject
{
    Q_OBJECT
public:
    // pObject may be null (the members alone then serve; object results give null).
    CScriptMemberBridge(CBusInterface members, IScriptMembers* pObject);
    ~CScriptMemberBridge() override;

    // The script's object over the members, made in engine; wraps a new bridge.
    static QJSValue MakeScriptObject(QJSEngine& engine, CBusInterface members, IScriptMembers* pObject);

    Q_INVOKABLE QJSValue call(const QString& strName, const QJSValue& args);
    Q_INVOKABLE QJSValue get(const QString& strName);
    Q_INVOKABLE void set(const QString& strName, const QJSValue& value);

private:
    QJSValue ToScript(char cType, const CBusValue& value);
    // False, with an error thrown in the script, when value does not fit the type.
    bool FromScript(char cType, const QJSValue& value, CBusValue& out);

    CBusInterface m_members;
    IScriptMembers* m_pObject;
};
