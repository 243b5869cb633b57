#pragma once
// The COM property page: a page that a property frame (a plug-in's dialog) shows in its tab set
// beside the plug-in's own pages, made and driven only through this interface.
// Thread: user-interface thread.
#include "platform/base/Types.h"
#include "platform/base/Unknown.h"
#include "platform/ui/WinDefs.h"

struct IPropertyPageSite;
struct MSG;
using LCID = DWORD;

// What a page tells its frame about itself. Strings come from the COM allocator and belong to the
// caller; a page without a help file or document string leaves them null.
struct PROPPAGEINFO
{
    ULONG cb = 0;
    LPOLESTR pszTitle = nullptr;
    SIZE size;
    LPOLESTR pszDocString = nullptr;
    LPOLESTR pszHelpFile = nullptr;
    DWORD dwHelpContext = 0;
};

// The flags a page passes to its site's OnStatusChange.
constexpr DWORD PROPPAGESTATUS_DIRTY = 0x1;      // a value changed and waits for Apply
constexpr DWORD PROPPAGESTATUS_VALIDATE = 0x2;
constexpr DWORD PROPPAGESTATUS_CLEAN = 0x4;

inline constexpr IID IID_IPropertyPageSite = {0xB196B28C, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
template <> inline constexpr IID IidOf<IPropertyPageSite> = IID_IPropertyPageSite;

// What a page's frame offers the page: it is told of changes and asked for the locale.
struct IPropertyPageSite : IUnknown
{
    virtual HRESULT OnStatusChange(DWORD dwFlags) = 0;
    virtual HRESULT GetLocaleID(LCID* pLocaleID) = 0;
    virtual HRESULT GetPageContainer(IUnknown** ppUnk) = 0;
    virtual HRESULT TranslateAccelerator(MSG* pMsg) = 0;

protected:
    ~IPropertyPageSite() = default;
};

struct IPropertyPage;
inline constexpr IID IID_IPropertyPage = {0xB196B28D, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
template <> inline constexpr IID IidOf<IPropertyPage> = IID_IPropertyPage;

struct IPropertyPage : IUnknown
{
    virtual HRESULT SetPageSite(IPropertyPageSite* pPageSite) = 0;
    // Makes the page's window as a child of hWndParent at *pRect.
    virtual HRESULT Activate(HWND hWndParent, const RECT* pRect, BOOL bModal) = 0;
    virtual HRESULT Deactivate() = 0;
    virtual HRESULT GetPageInfo(PROPPAGEINFO* pPageInfo) = 0;
    virtual HRESULT SetObjects(ULONG cObjects, IUnknown** ppUnk) = 0;
    virtual HRESULT Show(UINT nCmdShow) = 0;
    virtual HRESULT Move(const RECT* pRect) = 0;
    // S_OK when the page has changes to apply.
    virtual HRESULT IsPageDirty() = 0;
    virtual HRESULT Apply() = 0;
    virtual HRESULT Help(LPCOLESTR pszHelpDir) = 0;
    virtual HRESULT TranslateAccelerator(MSG* pMsg) = 0;

protected:
    ~IPropertyPage() = default;
};
