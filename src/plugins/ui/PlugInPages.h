#pragma once
// The property pages a plug-in names (ISpecifyPropertyPages), made through the class registry
// for a frame that shows them (the plug-in dialog, the effect property view): each page has the
// frame as its site, the plug-in as its one object and its page information read.
// Thread: user-interface thread. Holds one reference to each page until Free or destruction.
#include <functional>
#include <vector>

#include "platform/base/CString.h"
#include "platform/ui/CRect.h"
#include "platform/ui/OlePropertyPage.h"

struct IAutomationParam;

// What a frame of plug-in pages that stands beside the song (the effect property view) tells
// its pages through its site: the song's automation parameter of the plug-in's parameter
// nParam, with a reference (null when the song holds none), so that a page's controls move
// and touch it as the console's controls do.
struct IPlugInParamSite;
inline constexpr IID IID_IPlugInParamSite = {0x7A1E55C4, 0x2F0B, 0x4C8D, {0xB3, 0x69, 0x50, 0x0E, 0x9A, 0x41, 0xC7, 0x2B}};
template <> inline constexpr IID IidOf<IPlugInParamSite> = IID_IPlugInParamSite;

struct IPlugInParamSite : IUnknown
{
    virtual IAutomationParam* GetAutomationParam(int nParam) = 0;

protected:
    ~IPlugInParamSite() = default;
};

// What every frame of plug-in pages answers as their site besides the status change: the
// interface itself, a count that never deletes the frame (the frame belongs to its window), the
// interface language's locale, and nothing for the other operations.
class CPlugInPageSite : public IPropertyPageSite
{
public:
    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override { return ++m_nSiteRefs; }
    ULONG Release() override { return m_nSiteRefs > 0 ? --m_nSiteRefs : 0; }
    // E_INVALIDARG for null.
    HRESULT GetLocaleID(LCID* pLocaleID) override;
    HRESULT GetPageContainer(IUnknown**) override { return E_NOTIMPL; }
    HRESULT TranslateAccelerator(MSG*) override { return S_FALSE; }

protected:
    ~CPlugInPageSite() = default;

private:
    ULONG m_nSiteRefs = 0;
};

// Registers make as the class object of the host's page class clsid until the process ends.
void RegisterPageClass(REFCLSID clsid, std::function<IPropertyPage*()> make);

// A page's SetPageSite: *ppHeld takes pNew with a reference and lets its old site go.
HRESULT HoldPageSite(IPropertyPageSite** ppHeld, IPropertyPageSite* pNew);

class CWnd;

// Show and Move of a page that is one window of its own (null while the page is not active:
// E_UNEXPECTED); E_POINTER for a null rectangle.
HRESULT ShowPageWindow(CWnd* pWnd, UINT nCmdShow);
HRESULT MovePageWindow(CWnd* pWnd, const RECT* pRect);

class CPlugInPages
{
public:
    CPlugInPages() = default;
    ~CPlugInPages() { Free(); }
    CPlugInPages(const CPlugInPages&) = delete;
    CPlugInPages& operator=(const CPlugInPages&) = delete;

    // FALSE when the plug-in names no page or one cannot be made or set up; the pages made
    // until then stay (Free lets them go).
    BOOL Create(IUnknown* pPlugIn, IPropertyPageSite* pSite);
    // Adds a page of the frame's own, set up the same way; FALSE when it fails.
    BOOL Add(IPropertyPage* pPage, IUnknown* pPlugIn, IPropertyPageSite* pSite);
    // Every page is given no objects and no site and let go.
    void Free();

    int GetCount() const { return static_cast<int>(m_pages.size()); }
    // Null outside the range.
    IPropertyPage* Get(int nPage) const;
    // The page's title, empty without one.
    CString GetTitle(int nPage) const;
    // The largest width and the largest height of the pages.
    CSize GetLargestSize() const;

private:
    struct CRecord
    {
        IPropertyPage* pPage = nullptr;     // with a reference
        PROPPAGEINFO info;                  // strings from the task allocator, freed with the record
    };

    std::vector<CRecord> m_pages;
};
