/*
 * Runs JScript on a QJSEngine behind the Active Scripting interfaces. A host sets the site and
 * calls InitNew before it parses text, since parsing needs the engine and reports a syntax error
 * to the site at once. Text that passes the check waits in a queue until the state becomes started
 * or connected; then the named items are bound as global objects and the queue runs in order.
 * Errors of both steps reach the site through Report as a CScriptError.
 */
#include "platform/ui/ActiveScript.h"

#include <QJSEngine>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/CodePage.h"
#include "platform/base/Com.h"
#include "platform/ui/ScriptMemberBridge.h"

namespace {

// The text is copied up to its first null character, and the receiver owns the result.
BSTR MakeBstr(const QString& strText)
{
    return SysAllocString(reinterpret_cast<const OLECHAR*>(strText.utf16()));
}

// One error of a script: where, the line's text, and what the engine says.
class CScriptError final : public CUnknownImpl<IActiveScriptError>
{
public:
    CScriptError(ULONG nLine, QString strLine, QString strDescription)
        : m_nLine(nLine), m_strLine(std::move(strLine)), m_strDescription(std::move(strDescription))
    {
    }

    HRESULT GetExceptionInfo(EXCEPINFO* pExcepInfo) override
    {
        if (!pExcepInfo)
            return E_POINTER;
        *pExcepInfo = EXCEPINFO{};
        pExcepInfo->bstrSource = MakeBstr("JScript");
        pExcepInfo->bstrDescription = MakeBstr(m_strDescription);
        pExcepInfo->scode = E_FAIL;
        return S_OK;
    }
    HRESULT GetSourcePosition(DWORD* pdwSourceContext, ULONG* pulLineNumber, LONG* plCharacterPosition) override
    {
        if (pdwSourceContext)
            *pdwSourceContext = 0;
        if (pulLineNumber)
            *pulLineNumber = m_nLine;
        if (plCharacterPosition)
            *plCharacterPosition = 0;
        return S_OK;
    }
    HRESULT GetSourceLineText(BSTR* pbstrSourceLine) override
    {
        if (!pbstrSourceLine)
            return E_POINTER;
        *pbstrSourceLine = nullptr;
        // Report leaves the text null when the line number lies outside the script.
        if (m_strLine.isNull())
            return E_FAIL;
        *pbstrSourceLine = MakeBstr(m_strLine);
        return S_OK;
    }

private:
    ULONG m_nLine;
    QString m_strLine;
    QString m_strDescription;
};

// JScript over QJSEngine. The script text is checked when it is parsed (compiled as a function
// body, which runs nothing) and run at top level when the state becomes connected.
class CJScriptEngine final : public CUnknownImpl<IActiveScript, IActiveScriptParse>
{
public:
    // Gives the site's reference back even when the host never called Close; after an explicit
    // Close the site is null and is not told again.
    ~CJScriptEngine() override { Close(); }

    HRESULT SetScriptSite(IActiveScriptSite* pSite) override
    {
        if (!pSite)
            return E_POINTER;
        if (m_pSite)
            return E_UNEXPECTED;
        m_pSite = pSite;
        m_pSite->AddRef();
        return S_OK;
    }
    HRESULT SetScriptState(SCRIPTSTATE state) override
    {
        if (!m_pSite || m_state == SCRIPTSTATE_CLOSED)
            return E_UNEXPECTED;
        m_state = state;
        // The new state is stored first, so a site that asks for it during this call gets the new
        // one.
        m_pSite->OnStateChange(state);
        // Text parsed while already connected waits for the next call that sets one of these
        // states. A failed script changes neither the state nor the result.
        if (state == SCRIPTSTATE_CONNECTED || state == SCRIPTSTATE_STARTED)
            RunPending();
        return S_OK;
    }
    HRESULT GetScriptState(SCRIPTSTATE* pState) override
    {
        if (!pState)
            return E_POINTER;
        *pState = m_state;
        return S_OK;
    }
    HRESULT Close() override
    {
        m_pending.clear();
        m_items.clear();
        // The engine goes while the site is still referenced, so nothing of the script outlives
        // that reference through this object.
        m_pEngine.reset();
        if (m_pSite) {
            m_pSite->OnStateChange(SCRIPTSTATE_CLOSED);
            m_pSite->Release();
            m_pSite = nullptr;
        }
        m_state = SCRIPTSTATE_CLOSED;
        return S_OK;
    }
    HRESULT AddNamedItem(LPCOLESTR pszName, DWORD) override
    {
        if (!pszName || !*pszName)
            return E_INVALIDARG;
        m_items.emplace_back(pszName);
        return S_OK;
    }

    HRESULT InitNew() override
    {
        // A second call replaces the engine and with it all script globals, but keeps the item
        // names and the queued text.
        m_pEngine = std::make_unique<QJSEngine>();
        m_state = SCRIPTSTATE_INITIALIZED;
        return S_OK;
    }
    HRESULT ParseScriptText(LPCOLESTR pszCode, LPCOLESTR, IUnknown*, LPCOLESTR, DWORD, ULONG, DWORD, void*,
                            EXCEPINFO*) override
    {
        if (!m_pEngine)
            return E_UNEXPECTED;
        const QString strCode = pszCode ? QString::fromUtf16(reinterpret_cast<const char16_t*>(pszCode)) : QString();
        // Compiling the text as a function body checks it without running any of it.
        const QJSValue checked = m_pEngine->globalObject().property("Function").callAsConstructor({QJSValue(strCode)});
        if (checked.isError()) {
            Report(strCode, SyntaxErrorLine(strCode), checked.toString());
            return OLESCRIPT_E_SYNTAX;
        }
        m_pending.push_back(strCode);
        return S_OK;
    }

private:
    // The line of the text's syntax error, which the function constructor does not tell: the
    // text compiled again inside a function expression that starts on its first line, in an
    // engine of its own with nothing of the program bound, so that even a text that closes the
    // function early reaches nothing. 0 when it cannot be told.
    static int SyntaxErrorLine(const QString& strCode)
    {
        QJSEngine sandbox;
        // The line break before the closing brace keeps a // comment on the script's last line
        // from swallowing it. The function is only defined, not called.
        const QJSValue result = sandbox.evaluate("(function () {" + strCode + "\n});", "script", 1);
        return result.isError() ? result.property("lineNumber").toInt() : 0;
    }

    void BindItems()
    {
        for (const std::u16string& strName : m_items) {
            IUnknown* pItem = nullptr;
            // An item the site cannot supply is skipped without an error here; a script that uses
            // its name fails when it runs.
            if (FAILED(m_pSite->GetItemInfo(strName.c_str(), SCRIPTINFO_IUNKNOWN, &pItem, nullptr)) || !pItem)
                continue;
            void* pv = nullptr;
            if (SUCCEEDED(pItem->QueryInterface(IID_IScriptMembers, &pv)) && pv) {
                auto* pMembers = static_cast<IScriptMembers*>(pv);
                CBusInterface members;
                if (SUCCEEDED(pMembers->GetMembers(&members)))
                    m_pEngine->globalObject().setProperty(
                        QString::fromUtf16(strName.data(), static_cast<qsizetype>(strName.size())),
                        CScriptMemberBridge::MakeScriptObject(*m_pEngine, std::move(members), pMembers));
                pMembers->Release();
            }
            pItem->Release();
        }
    }

    void RunPending()
    {
        // Text is queued only while an engine exists, and Close clears both, so past this test
        // m_pEngine is set. Without text the items are not bound either.
        if (m_pending.empty())
            return;
        BindItems();
        std::vector<QString> scripts;
        // Emptying the queue first makes each text run at most once, and text parsed by a callback
        // during the run joins the next run instead of changing the list being walked.
        scripts.swap(m_pending);
        for (const QString& strCode : scripts) {
            m_pSite->OnEnterScript();
            QStringList trace;
            const QJSValue result = m_pEngine->evaluate(strCode, "script", 1, &trace);
            // evaluate returns an exception as a value, so this call pairs with OnEnterScript even
            // after a failure and comes before the error is reported.
            m_pSite->OnLeaveScript();
            // A script may throw something other than an Error: after "throw 5" the result is the
            // plain number 5, and only the filled trace shows that it was thrown.
            if (result.isError() || !trace.isEmpty()) {
                int nLine = result.property("lineNumber").toInt();
                if (nLine <= 0 && !trace.isEmpty())
                    nLine = trace.front().section(':', 1, 1).toInt();
                Report(strCode, nLine, result.isError() ? result.toString() : "Uncaught exception: " + result.toString());
                // The scripts still waiting behind the failed one are dropped, as the queue was
                // already emptied.
                return;
            }
        }
    }

    // Tells the site of an error on nLine (counted from 1) of strCode.
    void Report(const QString& strCode, int nLine, const QString& strDescription)
    {
        const QStringList lines = strCode.split('\n');
        QString strLine;
        // Of three lines, nLine 3 takes index 2, while 0 or 4 leaves strLine null, which the error
        // object reports as an unknown line.
        if (nLine >= 1 && nLine <= lines.size()) {
            strLine = lines[nLine - 1];
            if (strLine.endsWith('\r'))
                strLine.chop(1);
        }
        // A negative line would wrap to a huge number in the unsigned type, so it becomes 0.
        auto* pError = new CScriptError(static_cast<ULONG>(std::max(nLine, 0)), strLine, strDescription);
        m_pSite->OnScriptError(pError);
        // Gives up this method's own reference; a site that keeps the error must add one.
        pError->Release();
    }

    // Counted by hand: SetScriptSite adds the reference and Close releases it.
    IActiveScriptSite* m_pSite = nullptr;
    std::unique_ptr<QJSEngine> m_pEngine;
    std::vector<std::u16string> m_items;
    std::vector<QString> m_pending;
    SCRIPTSTATE m_state = SCRIPTSTATE_UNINITIALIZED;
};

}   // namespace

HRESULT RegisterScriptEngines()
{
    auto* pFactory = new CClassFactory<CJScriptEngine>();
    DWORD dwCookie = 0;
    const HRESULT hr = CoRegisterClassObject(CLSID_JScript, pFactory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &dwCookie);
    // The registry holds its own reference after a successful registration; after a failed one
    // this frees the factory. The cookie is dropped, so the class is not revoked here.
    pFactory->Release();
    return hr == CO_E_OBJISREG ? S_OK : hr;
}
