#pragma once
// Active Scripting as a host uses it: a script engine made by its class id, given a site, fed
// script text, run by setting its state to connected and closed; errors reach the site with
// their line, source line and description. The one engine here is JScript, over QJSEngine;
// VBScript has no engine on this system, so its class id creates nothing.
// Named items are objects that describe themselves as a table of members (IScriptMembers): a
// script reads and writes their properties and calls their methods by name, with the
// arguments converted as each member's signature says (SessionBus.h), so a table that serves
// the session bus serves scripts unchanged.
// Thread: user-interface thread; a script runs synchronously inside SetScriptState.
#include <string>

#include "platform/base/Dispatch.h"
#include "platform/base/TaskMem.h"
#include "platform/base/Unknown.h"
#include "platform/ui/SessionBus.h"
#include "platform/ui/WinDefs.h"

struct EXCEPINFO
{
    WORD wCode = 0;
    WORD wReserved = 0;
    BSTR bstrSource = nullptr;
    BSTR bstrDescription = nullptr;
    BSTR bstrHelpFile = nullptr;
    DWORD dwHelpContext = 0;
    void* pvReserved = nullptr;
    void* pfnDeferredFillIn = nullptr;
    HRESULT scode = S_OK;
};

enum SCRIPTSTATE : int
{
    SCRIPTSTATE_UNINITIALIZED = 0,
    SCRIPTSTATE_STARTED = 1,
    SCRIPTSTATE_CONNECTED = 2,
    SCRIPTSTATE_DISCONNECTED = 3,
    SCRIPTSTATE_CLOSED = 4,
    SCRIPTSTATE_INITIALIZED = 5,
};

inline constexpr DWORD SCRIPTITEM_ISVISIBLE = 0x2;
inline constexpr DWORD SCRIPTITEM_ISSOURCE = 0x4;
inline constexpr DWORD SCRIPTINFO_IUNKNOWN = 0x1;
inline constexpr DWORD SCRIPTINFO_ITYPEINFO = 0x2;

// The engines' class ids.
inline constexpr CLSID CLSID_JScript = {0xF414C260, 0x6AC0, 0x11CF, {0xB6, 0xD1, 0x00, 0xAA, 0x00, 0xBB, 0xBB, 0x58}};
inline constexpr CLSID CLSID_VBScript = {0xB54F3741, 0x5B07, 0x11CF, {0xA4, 0xB0, 0x00, 0xAA, 0x00, 0x4A, 0x55, 0xE8}};

struct IActiveScriptError;
inline constexpr IID IID_IActiveScriptError = {0xEAE1BA61, 0xA4ED, 0x11CF, {0x8F, 0x20, 0x00, 0x80, 0x5F, 0x2C, 0xD0, 0x64}};
template <> inline constexpr IID IidOf<IActiveScriptError> = IID_IActiveScriptError;

// One script error, handed to the site.
struct IActiveScriptError : IUnknown
{
    // The description as the engine words it; the caller frees the texts with SysFreeString.
    virtual HRESULT GetExceptionInfo(EXCEPINFO* pExcepInfo) = 0;
    // The line counts from 1, the character from 0.
    virtual HRESULT GetSourcePosition(DWORD* pdwSourceContext, ULONG* pulLineNumber, LONG* plCharacterPosition) = 0;
    // E_FAIL when the line is not known.
    virtual HRESULT GetSourceLineText(BSTR* pbstrSourceLine) = 0;

protected:
    ~IActiveScriptError() = default;
};

struct IActiveScriptSite;
inline constexpr IID IID_IActiveScriptSite = {0xDB01A1E3, 0xA42B, 0x11CF, {0x8F, 0x20, 0x00, 0x80, 0x5F, 0x2C, 0xD0, 0x64}};
template <> inline constexpr IID IidOf<IActiveScriptSite> = IID_IActiveScriptSite;

struct IActiveScriptSite : IUnknown
{
    virtual HRESULT GetLCID(LCID* plcid) = 0;
    // The object of a named item; ppiunkItem and ppti may each be null when not asked for.
    virtual HRESULT GetItemInfo(LPCOLESTR pstrName, DWORD dwReturnMask, IUnknown** ppiunkItem, ITypeInfo** ppti) = 0;
    virtual HRESULT GetDocVersionString(BSTR* pbstrVersion) = 0;
    virtual HRESULT OnScriptTerminate(const void* pvarResult, const EXCEPINFO* pexcepinfo) = 0;
    virtual HRESULT OnStateChange(SCRIPTSTATE ssScriptState) = 0;
    virtual HRESULT OnScriptError(IActiveScriptError* pscripterror) = 0;
    virtual HRESULT OnEnterScript() = 0;
    virtual HRESULT OnLeaveScript() = 0;

protected:
    ~IActiveScriptSite() = default;
};

struct IActiveScriptSiteWindow;
inline constexpr IID IID_IActiveScriptSiteWindow = {0xD10F6761, 0x83E9, 0x11CF, {0x8F, 0x20, 0x00, 0x80, 0x5F, 0x2C, 0xD0, 0x64}};
template <> inline constexpr IID IidOf<IActiveScriptSiteWindow> = IID_IActiveScriptSiteWindow;

struct IActiveScriptSiteWindow : IUnknown
{
    virtual HRESULT GetWindow(HWND* phwnd) = 0;
    virtual HRESULT EnableModeless(BOOL fEnable) = 0;

protected:
    ~IActiveScriptSiteWindow() = default;
};

struct IActiveScript;
inline constexpr IID IID_IActiveScript = {0xBB1A2AE1, 0xA4F9, 0x11CF, {0x8F, 0x20, 0x00, 0x80, 0x5F, 0x2C, 0xD0, 0x64}};
template <> inline constexpr IID IidOf<IActiveScript> = IID_IActiveScript;

struct IActiveScript : IUnknown
{
    // The engine keeps a reference to the site until Close.
    virtual HRESULT SetScriptSite(IActiveScriptSite* pass) = 0;
    // SCRIPTSTATE_CONNECTED runs the script text parsed so far; a script error goes to the
    // site's OnScriptError and the call still succeeds. E_UNEXPECTED without a site.
    virtual HRESULT SetScriptState(SCRIPTSTATE ss) = 0;
    virtual HRESULT GetScriptState(SCRIPTSTATE* pssState) = 0;
    // Lets go of the site, the items and the script.
    virtual HRESULT Close() = 0;
    // The item's object is asked of the site when the script runs.
    virtual HRESULT AddNamedItem(LPCOLESTR pstrName, DWORD dwFlags) = 0;

protected:
    ~IActiveScript() = default;
};

struct IActiveScriptParse;
inline constexpr IID IID_IActiveScriptParse = {0xBB1A2AE2, 0xA4F9, 0x11CF, {0x8F, 0x20, 0x00, 0x80, 0x5F, 0x2C, 0xD0, 0x64}};
template <> inline constexpr IID IidOf<IActiveScriptParse> = IID_IActiveScriptParse;

struct IActiveScriptParse : IUnknown
{
    virtual HRESULT InitNew() = 0;
    // Checks the text and keeps it for the run. A syntax error goes to the site's
    // OnScriptError and gives OLESCRIPT_E_SYNTAX; the text is not kept.
    virtual HRESULT ParseScriptText(LPCOLESTR pstrCode, LPCOLESTR pstrItemName, IUnknown* punkContext,
                                    LPCOLESTR pstrDelimiter, DWORD dwSourceContextCookie, ULONG ulStartingLineNumber,
                                    DWORD dwFlags, void* pvarResult, EXCEPINFO* pexcepinfo) = 0;

protected:
    ~IActiveScriptParse() = default;
};

inline constexpr HRESULT OLESCRIPT_E_SYNTAX = static_cast<HRESULT>(0x80020101);

// An object that describes itself as a member table. A member whose result is an object
// (signature 'o') names it by path; GetObjectMembers gives that object's table.
struct IScriptMembers;
inline constexpr IID IID_IScriptMembers = {0x3C1E8A70, 0x54B2, 0x4D7E, {0x9A, 0x61, 0x2F, 0x0B, 0x8C, 0x47, 0xD1, 0x93}};
template <> inline constexpr IID IidOf<IScriptMembers> = IID_IScriptMembers;

struct IScriptMembers : IUnknown
{
    virtual HRESULT GetMembers(CBusInterface* pMembers) = 0;
    // S_FALSE, the table left empty, for a path that names no object ("/").
    virtual HRESULT GetObjectMembers(const std::string& strPath, CBusInterface* pMembers) = 0;

protected:
    ~IScriptMembers() = default;
};

// Registers the JScript engine's class with the class registry (Com.h); once is enough, more
// changes nothing.
HRESULT RegisterScriptEngines();
