/*
 * Runs a script typed by the user in an Active Scripting engine and acts as that engine's host.
 * The dialog's OK handler makes a CScriptEngine, whose Create loads the COM engine, gives it the
 * site and adds the named item. The handler then parses the text and connects the engine, which
 * calls back through the site to fetch the application object and to report errors. Script errors
 * reach the handler through m_hrError, because the callback itself answers S_OK. The engine is
 * closed before the handler gives up its reference to the host.
 */
#include "settings/ui/ScriptDialog.h"

#include <string>

#include "platform/base/CodePage.h"
#include "platform/base/Com.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/Controls.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/SessionBus.h"
#include "settings/ui/resources.h"
#include "shell/ui/AutomationServer.h"

namespace {

constexpr char16_t kApplicationItem[] = u"Application";

// The engines the dialog offers, in the list's order.
struct CEngineEntry
{
    const char* pszName;
    const CLSID* pClassId;
};
// The dialog preselects the first row, so the order here decides the default engine.
const CEngineEntry kEngines[] = {
    {"JScript", &CLSID_JScript},
    {"VBScript", &CLSID_VBScript},
};

// The application object as scripts reach it: the members the session bus serves.
class CApplicationScriptObject final : public CUnknownImpl<IScriptMembers>
{
public:
    HRESULT GetMembers(CBusInterface* pMembers) override
    {
        if (!pMembers)
            return E_POINTER;
        *pMembers = GetApplicationInterface();
        return S_OK;
    }
    HRESULT GetObjectMembers(const std::string& strPath, CBusInterface* pMembers) override
    {
        if (!pMembers)
            return E_POINTER;
        // S_FALSE for a path that is not found is still a success code, so a caller has to compare
        // with S_OK instead of using FAILED.
        return GetAutomationObjectInterface(strPath, *pMembers) ? S_OK : S_FALSE;
    }
};

// Compares without regard to case, for ASCII letters only: "application" and "APPLICATION" both
// match. The lengths are compared first, which keeps the loop's index inside both strings.
bool IsApplicationItem(LPCOLESTR pszName)
{
    if (!pszName)
        return false;
    const std::u16string name(pszName);
    if (name.size() != std::char_traits<char16_t>::length(kApplicationItem))
        return false;
    for (size_t i = 0; i < name.size(); ++i) {
        const auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; };
        if (fold(name[i]) != fold(kApplicationItem[i]))
            return false;
    }
    return true;
}

// A null BSTR is a valid empty string in COM, so it becomes an empty string here.
std::string Utf8(const OLECHAR* psz)
{
    return psz ? Utf16ToUtf8(psz) : std::string();
}

}   // namespace

CScriptEngine::CScriptEngine() = default;

CScriptEngine::~CScriptEngine()
{
    ReleaseInterfaces();
}

// Deletes the host when the count reaches zero, so a host must be made with new and not touched
// after its last release.
ULONG CScriptEngine::ExternalRelease()
{
    // The count is copied because the member no longer exists once the object is deleted.
    const ULONG nRefs = --m_nRefs;
    if (nRefs == 0)
        delete this;
    return nRefs;
}

// IUnknown is answered with the same site object each time, as COM identity demands. Both site
// interfaces use the host's one reference count, so a reference to either keeps the whole host
// alive.
HRESULT CScriptEngine::QueryInterface(REFIID riid, void** ppvObject)
{
    if (!ppvObject)
        return E_POINTER;
    *ppvObject = nullptr;
    if (riid == IID_IUnknown || riid == IID_IActiveScriptSite)
        *ppvObject = static_cast<IActiveScriptSite*>(&m_xActiveScriptSite);
    else if (riid == IID_IActiveScriptSiteWindow)
        *ppvObject = static_cast<IActiveScriptSiteWindow*>(&m_xActiveScriptSiteWindow);
    else
        return E_NOINTERFACE;
    ExternalAddRef();
    return S_OK;
}

// Clears each pointer after releasing it, so the call can be repeated: Create runs it at its start
// and on failure, and the destructor once more.
void CScriptEngine::ReleaseInterfaces()
{
    if (m_pActiveScriptParse) {
        m_pActiveScriptParse->Release();
        m_pActiveScriptParse = nullptr;
    }
    if (m_pActiveScript) {
        m_pActiveScript->Release();
        m_pActiveScript = nullptr;
    }
}

BOOL CScriptEngine::Create(REFCLSID clsid)
{
    ReleaseInterfaces();
    // Has to come before CoCreateInstance, which looks the class up.
    RegisterScriptEngines();
    if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IActiveScript,
                                reinterpret_cast<void**>(&m_pActiveScript))) || !m_pActiveScript) {
        // Leaves no stale pointer for ReleaseInterfaces to release later.
        m_pActiveScript = nullptr;
        AfxMessageBox("Failed to create script engine.");
        return FALSE;
    }
    const char* pszFailure = nullptr;
    // Each step runs only when the one before succeeded, and the first failure names the message.
    // InitNew has to precede the ParseScriptText call made by the dialog.
    if (FAILED(m_pActiveScript->SetScriptSite(&m_xActiveScriptSite)))
        pszFailure = "Failed to set script engine's site.";
    else if (FAILED(m_pActiveScript->QueryInterface(IID_IActiveScriptParse, reinterpret_cast<void**>(&m_pActiveScriptParse))) ||
             !m_pActiveScriptParse)
        pszFailure = "Failed to obtain script engine's IActiveScriptParse interface.";
    else if (FAILED(m_pActiveScriptParse->InitNew()))
        pszFailure = "Failed to initialize script engine.";
    if (pszFailure) {
        AfxMessageBox(pszFailure);
        ReleaseInterfaces();
        return FALSE;
    }
    // Visible puts the name into the script's global namespace; source marks the item as one that
    // can raise events.
    m_pActiveScript->AddNamedItem(kApplicationItem, SCRIPTITEM_ISVISIBLE | SCRIPTITEM_ISSOURCE);
    return TRUE;
}

HRESULT CScriptEngine::GetLCID(LCID*)
{
    return E_NOTIMPL;
}

HRESULT CScriptEngine::GetItemInfo(LPCOLESTR pstrName, DWORD dwReturnMask, IUnknown** ppiunkItem, ITypeInfo** ppti)
{
    // The outputs are cleared first, so a refused name leaves no stray pointers with the engine.
    if (ppiunkItem)
        *ppiunkItem = nullptr;
    if (ppti)
        *ppti = nullptr;
    if (!IsApplicationItem(pstrName))
        return E_UNEXPECTED;
    // Each request gets a new object. Type information is not offered: ppti stays null even when
    // the mask asks for it.
    if ((dwReturnMask & SCRIPTINFO_IUNKNOWN) && ppiunkItem)
        *ppiunkItem = new CApplicationScriptObject;
    return S_OK;
}

HRESULT CScriptEngine::GetDocVersionString(BSTR* pbstrVersion)
{
    if (pbstrVersion)
        *pbstrVersion = nullptr;
    return S_OK;
}

HRESULT CScriptEngine::OnScriptTerminate(const void*, const EXCEPINFO*)
{
    return S_OK;
}

HRESULT CScriptEngine::OnStateChange(SCRIPTSTATE)
{
    return S_OK;
}

// Builds one message from the position, the source line and the description, leaving out the parts
// that are absent, and records the failure for the dialog.
HRESULT CScriptEngine::OnScriptError(IActiveScriptError* pscripterror)
{
    if (!pscripterror)
        return E_POINTER;
    DWORD dwContext = 0;
    ULONG nLine = 0;
    LONG nCharacter = 0;
    pscripterror->GetSourcePosition(&dwContext, &nLine, &nCharacter);
    BSTR bstrLine = nullptr;
    pscripterror->GetSourceLineText(&bstrLine);
    EXCEPINFO info;
    pscripterror->GetExceptionInfo(&info);

    CString strMessage;
    strMessage.Format("Script error detected at line %d.", static_cast<int>(nLine));
    if (bstrLine) {
        strMessage += ("\nSource line: " + Utf8(bstrLine)).c_str();
        SysFreeString(bstrLine);
    }
    if (info.bstrDescription)
        strMessage += ("\nDescription: " + Utf8(info.bstrDescription)).c_str();
    // The strings filled in for the caller are the caller's to free; SysFreeString accepts null,
    // so absent ones need no test.
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrHelpFile);
    AfxMessageBox(strMessage, MB_OK | MB_ICONEXCLAMATION);
    // This flag tells OnOK that the run failed, while the S_OK below tells the engine that the
    // error has been dealt with.
    m_hrError = E_FAIL;
    return S_OK;
}

HRESULT CScriptEngine::OnEnterScript()
{
    return S_OK;
}

HRESULT CScriptEngine::OnLeaveScript()
{
    return S_OK;
}

HRESULT CScriptEngine::GetWindow(HWND* phwnd)
{
    if (!phwnd)
        return E_POINTER;
    CWnd* pMain = AfxGetMainWnd();
    *phwnd = pMain ? pMain->GetSafeHwnd() : nullptr;
    return S_OK;
}

HRESULT CScriptEngine::EnableModeless(BOOL fEnable)
{
    if (CWnd* pMain = AfxGetMainWnd())
        pMain->EnableWindow(fEnable);
    return S_OK;
}

CScriptDialog::CScriptDialog(CWnd* pParent) : CDialog(IDD_SCRIPT_DIALOG, pParent)
{
}

BOOL CScriptDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    auto* pEngines = static_cast<CComboBox*>(GetDlgItem(IDC_SCRIPT_ENGINE));
    // The class ID is tied to the index AddString returns, the row the name really got. The
    // const_cast serves the setter's signature; OnOK reads the pointer back as const.
    for (const CEngineEntry& engine : kEngines)
        pEngines->SetItemDataPtr(pEngines->AddString(engine.pszName), const_cast<CLSID*>(engine.pClassId));
    // JScript: the one engine this system has.
    pEngines->SetCurSel(0);
    SetDlgItemText(IDC_SCRIPT_TEXT, m_strScript);
    return TRUE;
}

void CScriptDialog::OnOK()
{
    GetDlgItemText(IDC_SCRIPT_TEXT, m_strScript);
    if (m_strScript.IsEmpty()) {
        CDialog::OnOK();
        return;
    }
    auto* pEngines = static_cast<CComboBox*>(GetDlgItem(IDC_SCRIPT_ENGINE));
    const int nEngine = pEngines->GetCurSel();
    const auto* pClassId = nEngine >= 0 ? static_cast<const CLSID*>(pEngines->GetItemDataPtr(nEngine)) : nullptr;
    // Made on the heap because ExternalRelease deletes it. It starts with one reference, which
    // each path below gives up.
    auto* pEngine = new CScriptEngine;
    if (!pClassId || !pEngine->Create(*pClassId)) {
        // Create shows its own message when it fails, so one is needed here only when no engine is
        // selected.
        if (!pClassId)
            AfxMessageBox("Failed to create script engine.");
        pEngine->ExternalRelease();
        return;
    }
    const std::u16string code = Utf8ToUtf16(static_cast<const char*>(m_strScript));
    bool bFailed = false;
    // The engine is not started yet, so this call loads the code; its statements run when the
    // state changes below.
    if (FAILED(pEngine->m_pActiveScriptParse->ParseScriptText(code.c_str(), nullptr, nullptr, nullptr, 0, 0, 0, nullptr,
                                                              nullptr))) {
        AfxMessageBox("Failed to parse script.");
        bFailed = true;
    } else {
        pEngine->m_hrError = S_OK;
        // The script runs inside this call. An error in it may show only in m_hrError, since
        // OnScriptError answers S_OK, so both results are tested.
        if (FAILED(pEngine->m_pActiveScript->SetScriptState(SCRIPTSTATE_CONNECTED)) || FAILED(pEngine->m_hrError)) {
            AfxMessageBox("Script failed to run.");
            bFailed = true;
        }
    }
    // Host and engine hold references to each other; Close makes the engine let go of the site,
    // without which neither would be freed.
    pEngine->m_pActiveScript->Close();
    pEngine->ExternalRelease();
    // After a failure the dialog stays open with the text, so the user can correct it and try
    // again.
    if (!bFailed)
        CDialog::OnOK();
}

void RunScriptTest()
{
    CScriptDialog dlg;
    dlg.DoModal();
}
