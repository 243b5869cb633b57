/*
 * Connects property pages with the frame that shows them, from class registration to release.
 * RegisterPageClass puts a factory into the class registry; CPlugInPages asks the plug-in for its
 * page class ids, creates each page through that registry, then hands it the site and the plug-in
 * and reads its information. Free undoes these steps in reverse order. The site's reference count
 * never deletes the frame, so the frame must stay alive until its pages have been freed.
 */
#include "plugins/ui/PlugInPages.h"

#include <algorithm>
#include <vector>

#include "platform/base/CodePage.h"
#include "platform/base/Com.h"
#include "platform/base/InterfaceLanguage.h"
#include "platform/base/PropertyPages.h"
#include "platform/base/TaskMem.h"
#include "platform/ui/CWnd.h"

namespace {

// The class object of a page class of the host's: each instance asked for is made by make.
class CPropPageFactory final : public CUnknownImpl<IClassFactory>
{
public:
    explicit CPropPageFactory(std::function<IPropertyPage*()> make) : m_make(std::move(make)) {}
    // CLASS_E_NOAGGREGATION for an outer object.
    HRESULT CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) override
    {
        if (!ppvObject)
            return E_POINTER;
        *ppvObject = nullptr;
        if (pUnkOuter)
            return CLASS_E_NOAGGREGATION;
        IPropertyPage* pPage = m_make();
        if (!pPage)
            return E_OUTOFMEMORY;
        const HRESULT hr = pPage->QueryInterface(riid, ppvObject);
        // Gives up the reference that came from m_make. After a successful query the caller's own
        // reference keeps the page alive.
        pPage->Release();
        return hr;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }

private:
    ~CPropPageFactory() override = default;
    std::function<IPropertyPage*()> m_make;
};

// The host's page classes stay registered while the process runs; their registrations are
// revoked when it ends, so their class objects are freed.
class CPageClassRegistrations
{
public:
    CPageClassRegistrations() = default;
    ~CPageClassRegistrations()
    {
        for (DWORD dwCookie : m_cookies)
            CoRevokeClassObject(dwCookie);
    }
    // A copy would revoke the same cookies a second time.
    CPageClassRegistrations(const CPageClassRegistrations&) = delete;
    CPageClassRegistrations& operator=(const CPageClassRegistrations&) = delete;

    void Add(DWORD dwCookie) { m_cookies.push_back(dwCookie); }

private:
    std::vector<DWORD> m_cookies;
};

} // namespace

void RegisterPageClass(REFCLSID clsid, std::function<IPropertyPage*()> make)
{
    // Made at the first registration, after the class table, so it ends before the table does.
    static CPageClassRegistrations s_registrations;
    auto* pFactory = new CPropPageFactory(std::move(make));
    DWORD dwCookie = 0;
    if (SUCCEEDED(CoRegisterClassObject(clsid, pFactory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &dwCookie)))
        s_registrations.Add(dwCookie);
    // On success the registry holds its own reference, so revoking the class later frees the
    // factory; on failure this Release frees it at once.
    pFactory->Release();
}

HRESULT HoldPageSite(IPropertyPageSite** ppHeld, IPropertyPageSite* pNew)
{
    // The new site is referenced before the old one is released, so passing the site already held
    // can't drop its count to zero in between.
    if (pNew)
        pNew->AddRef();
    if (*ppHeld)
        (*ppHeld)->Release();
    *ppHeld = pNew;
    return S_OK;
}

HRESULT ShowPageWindow(CWnd* pWnd, UINT nCmdShow)
{
    if (!pWnd)
        return E_UNEXPECTED;
    pWnd->ShowWindow(static_cast<int>(nCmdShow));
    return S_OK;
}

HRESULT MovePageWindow(CWnd* pWnd, const RECT* pRect)
{
    if (!pRect)
        return E_POINTER;
    if (!pWnd)
        return E_UNEXPECTED;
    pWnd->MoveWindow(pRect);
    return S_OK;
}

HRESULT CPlugInPageSite::QueryInterface(REFIID riid, void** ppvObject)
{
    if (!ppvObject)
        return E_POINTER;
    *ppvObject = nullptr;
    // Other interfaces are refused here, so a frame that also offers IPlugInParamSite has to
    // answer for it in its own override.
    if (riid != IID_IUnknown && riid != IID_IPropertyPageSite)
        return E_NOINTERFACE;
    *ppvObject = static_cast<IPropertyPageSite*>(this);
    AddRef();
    return S_OK;
}

HRESULT CPlugInPageSite::GetLocaleID(LCID* pLocaleID)
{
    if (!pLocaleID)
        return E_INVALIDARG;
    *pLocaleID = GetUserDefaultLCID();
    return S_OK;
}

BOOL CPlugInPages::Create(IUnknown* pPlugIn, IPropertyPageSite* pSite)
{
    ISpecifyPropertyPages* pSpecify = nullptr;
    if (!pPlugIn || FAILED(pPlugIn->QueryInterface(IID_ISpecifyPropertyPages, reinterpret_cast<void**>(&pSpecify))))
        return FALSE;
    CAUUID ids;
    const HRESULT hr = pSpecify->GetPages(&ids);
    pSpecify->Release();
    if (FAILED(hr))
        return FALSE;
    // A plug-in that names no pages counts as a failure. The loop stops at the first page that
    // can't be made or set up, leaving the earlier ones for Free.
    BOOL bAll = ids.cElems > 0;
    for (ULONG i = 0; i < ids.cElems && bAll; ++i) {
        IPropertyPage* pPage = nullptr;
        bAll = SUCCEEDED(CoCreateInstance(ids.pElems[i], nullptr, CLSCTX_INPROC_SERVER, IID_IPropertyPage,
                                          reinterpret_cast<void**>(&pPage))) &&
               Add(pPage, pPlugIn, pSite);
        // Add takes a reference of its own, so the one from creation is dropped whether or not the
        // setup succeeded.
        if (pPage)
            pPage->Release();
    }
    // The id array belongs to the caller of GetPages and is freed on both outcomes.
    CoTaskMemFree(ids.pElems);
    return bAll;
}

BOOL CPlugInPages::Add(IPropertyPage* pPage, IUnknown* pPlugIn, IPropertyPageSite* pSite)
{
    pPage->AddRef();
    // The record is stored before the setup, so Free also cleans up a page that fails halfway. The
    // page information is read last because it can depend on the object: the parameter page takes
    // its title and size from the plug-in.
    m_pages.push_back(CRecord{pPage, PROPPAGEINFO()});
    return SUCCEEDED(pPage->SetPageSite(pSite)) && SUCCEEDED(pPage->SetObjects(1, &pPlugIn)) &&
           SUCCEEDED(pPage->GetPageInfo(&m_pages.back().info));
}

void CPlugInPages::Free()
{
    // Pages that were never activated are deactivated too, and the results are ignored so that
    // every page is let go. Strings a page left null are harmless to CoTaskMemFree. Clearing the
    // list makes a second call do nothing, which the destructor relies on after an explicit Free.
    for (CRecord& record : m_pages) {
        record.pPage->Deactivate();
        record.pPage->SetObjects(0, nullptr);
        record.pPage->SetPageSite(nullptr);
        record.pPage->Release();
        CoTaskMemFree(record.info.pszTitle);
        CoTaskMemFree(record.info.pszDocString);
        CoTaskMemFree(record.info.pszHelpFile);
    }
    m_pages.clear();
}

IPropertyPage* CPlugInPages::Get(int nPage) const
{
    return nPage >= 0 && nPage < GetCount() ? m_pages[static_cast<size_t>(nPage)].pPage : nullptr;
}

CString CPlugInPages::GetTitle(int nPage) const
{
    const LPOLESTR pszTitle = nPage >= 0 && nPage < GetCount() ? m_pages[static_cast<size_t>(nPage)].info.pszTitle
                                                               : nullptr;
    return pszTitle ? CString(Utf16ToUtf8(pszTitle).c_str()) : CString();
}

CSize CPlugInPages::GetLargestSize() const
{
    // Width and height are taken separately: pages of 200 by 100 and 150 by 180 give 200 by 180,
    // and no pages give 0 by 0.
    CSize size(0, 0);
    for (const CRecord& record : m_pages) {
        size.cx = std::max<LONG>(size.cx, record.info.size.cx);
        size.cy = std::max<LONG>(size.cy, record.info.size.cy);
    }
    return size;
}
