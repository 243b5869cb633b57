#pragma once
// The automation scripting test: a dialog in which the user types a JScript (or VBScript)
// program and runs it against the program's own automation object, offered to the script as
// the named item "Application"; and the script engine's host, which gives the engine that
// object and reports script errors in message boxes.
// Thread: user-interface thread; a script runs inside OK's handler.
#include "platform/ui/ActiveScript.h"
#include "platform/ui/CCmdTarget.h"
#include "platform/ui/CDialog.h"

// The host of one script engine. Reference counted through ExternalAddRef/ExternalRelease, which
// the two site interfaces share; made with one reference.
class CScriptEngine : public CCmdTarget
{
public:
    CScriptEngine();
    ~CScriptEngine() override;
    CScriptEngine(const CScriptEngine&) = delete;
    CScriptEngine& operator=(const CScriptEngine&) = delete;

    // 1 when the engine of clsid is ready with the item "Application"; 0 after a message.
    BOOL Create(REFCLSID clsid);

    ULONG ExternalAddRef() { return ++m_nRefs; }
    ULONG ExternalRelease();

    IActiveScript* m_pActiveScript = nullptr;
    IActiveScriptParse* m_pActiveScriptParse = nullptr;
    HRESULT m_hrError = S_OK;   // E_FAIL once a script error was reported

    // The site's operations, which the nested interfaces forward to.
    virtual HRESULT GetLCID(LCID* plcid);
    virtual HRESULT GetItemInfo(LPCOLESTR pstrName, DWORD dwReturnMask, IUnknown** ppiunkItem, ITypeInfo** ppti);
    virtual HRESULT GetDocVersionString(BSTR* pbstrVersion);
    virtual HRESULT OnScriptTerminate(const void* pvarResult, const EXCEPINFO* pexcepinfo);
    virtual HRESULT OnStateChange(SCRIPTSTATE ssScriptState);
    virtual HRESULT OnScriptError(IActiveScriptError* pscripterror);
    virtual HRESULT OnEnterScript();
    virtual HRESULT OnLeaveScript();
    virtual HRESULT GetWindow(HWND* phwnd);
    virtual HRESULT EnableModeless(BOOL fEnable);

    class XActiveScriptSite : public IActiveScriptSite
    {
    public:
        explicit XActiveScriptSite(CScriptEngine& outer) : m_outer(outer) {}
        HRESULT QueryInterface(REFIID riid, void** ppvObject) override { return m_outer.QueryInterface(riid, ppvObject); }
        ULONG AddRef() override { return m_outer.ExternalAddRef(); }
        ULONG Release() override { return m_outer.ExternalRelease(); }
        HRESULT GetLCID(LCID* plcid) override { return m_outer.GetLCID(plcid); }
        HRESULT GetItemInfo(LPCOLESTR pstrName, DWORD dwReturnMask, IUnknown** ppiunkItem, ITypeInfo** ppti) override
        {
            return m_outer.GetItemInfo(pstrName, dwReturnMask, ppiunkItem, ppti);
        }
        HRESULT GetDocVersionString(BSTR* pbstrVersion) override { return m_outer.GetDocVersionString(pbstrVersion); }
        HRESULT OnScriptTerminate(const void* pvarResult, const EXCEPINFO* pexcepinfo) override
        {
            return m_outer.OnScriptTerminate(pvarResult, pexcepinfo);
        }
        HRESULT OnStateChange(SCRIPTSTATE ssScriptState) override { return m_outer.OnStateChange(ssScriptState); }
        HRESULT OnScriptError(IActiveScriptError* pscripterror) override { return m_outer.OnScriptError(pscripterror); }
        HRESULT OnEnterScript() override { return m_outer.OnEnterScript(); }
        HRESULT OnLeaveScript() override { return m_outer.OnLeaveScript(); }

    private:
        CScriptEngine& m_outer;
    } m_xActiveScriptSite{*this};

    class XActiveScriptSiteWindow : public IActiveScriptSiteWindow
    {
    public:
        explicit XActiveScriptSiteWindow(CScriptEngine& outer) : m_outer(outer) {}
        HRESULT QueryInterface(REFIID riid, void** ppvObject) override { return m_outer.QueryInterface(riid, ppvObject); }
        ULONG AddRef() override { return m_outer.ExternalAddRef(); }
        ULONG Release() override { return m_outer.ExternalRelease(); }
        HRESULT GetWindow(HWND* phwnd) override { return m_outer.GetWindow(phwnd); }
        HRESULT EnableModeless(BOOL fEnable) override { return m_outer.EnableModeless(fEnable); }

    private:
        CScriptEngine& m_outer;
    } m_xActiveScriptSiteWindow{*this};

private:
    HRESULT QueryInterface(REFIID riid, void** ppvObject);
    void ReleaseInterfaces();

    ULONG m_nRefs = 1;
};

class CScriptDialog : public CDialog
{
public:
    explicit CScriptDialog(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;

    CString m_strScript;

protected:
    // Runs the script; the dialog closes only when it ran (or was empty).
    void OnOK() override;
};

// The command: the dialog, run modally, its script empty.
void RunScriptTest();
