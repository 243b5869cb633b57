/*
 * Serves the parameter interfaces from two vectors, the descriptions and the current values, which
 * share the parameter number as index. QueryInterface consults the public switches at each call,
 * so a test sets them before it hands the plug-in to code that asks for interfaces. SetParam and
 * Load change the values that GetParam and Save read. The second class is a page with fixed
 * answers, which can be created by class id once RegisterRefusingPage has run.
 */
#pragma once
// A plug-in the page and dialog tests make: it describes the parameters it is given (each at
// its minimum), takes values unless told not to, groups them into titled pages when given
// groups, saves its values (IPersistStream) unless told not to, and names the host's generic
// pages, or the pages the test names.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/CodePage.h"
#include "platform/base/Com.h"
#include "platform/base/MediaParams.h"
#include "platform/base/Persist.h"
#include "platform/base/Stream.h"
#include "platform/base/TaskMem.h"
#include "platform/ui/OlePropertyPage.h"
#include "plugins/ParamPages.h"
#include "plugins/ui/PlugInPages.h"

struct CFakeParam
{
    // UTF-8. Only the pointer is kept, so the text must outlive the plug-in, as a literal does.
    const char* pszLabel;
    float fMin;
    float fMax;
    MP_TYPE type = MPT_FLOAT;
    // Index into m_groupTitles, handed out by GetParamGroup without a check against the number of
    // titles.
    ULONG nGroup = 0;
};

inline constexpr GUID kFakePlugInClassId = {0x1D3A5F70, 0x2B4C, 0x4E6D, {0x9A, 0x8B, 0x7C, 0x6D, 0x5E, 0x4F, 0x30, 0x21}};

class CFakeParamPlugIn final
    : public CUnknownImpl<IMediaParamInfo, IMediaParams, ISpecifyPropertyPages, IParamPageGroups, IPersistStream>
{
public:
    explicit CFakeParamPlugIn(std::vector<CFakeParam> params) : m_params(std::move(params))
    {
        // Reads m_params, because the argument has already been moved from.
        for (const CFakeParam& param : m_params)
            m_values.push_back(param.fMin);
    }

    std::vector<std::string> m_groupTitles;   // empty: no groups
    std::vector<GUID> m_pages;                // empty: the generic pages
    // False hides IMediaParams from later queries only; a pointer obtained earlier still sets
    // values.
    bool m_bSettable = true;
    bool m_bPersist = true;
    // One value per description. SetParam checks its index against this vector and then reads
    // m_params with it, so a test must not make it longer.
    std::vector<MP_DATA> m_values;

    // Release returns the count that is left: with two references held the count goes to 3 and
    // back, and the result is 2. The caller must hold a reference.
    ULONG CountRefs()
    {
        AddRef();
        return Release();
    }

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override
    {
        // These come before the base class, which would otherwise offer them, since the class
        // implements all three.
        if ((riid == IID_IMediaParams && !m_bSettable) || (riid == IID_IPersistStream && !m_bPersist) ||
            (riid == IID_IParamPageGroups && m_groupTitles.empty())) {
            *ppvObject = nullptr;
            return E_NOINTERFACE;
        }
        return CUnknownImpl::QueryInterface(riid, ppvObject);
    }

    HRESULT GetParamCount(DWORD* pdwParams) override
    {
        *pdwParams = static_cast<DWORD>(m_params.size());
        return S_OK;
    }
    HRESULT GetParamInfo(DWORD dwIndex, MP_PARAMINFO* pInfo) override
    {
        if (dwIndex >= m_params.size())
            return E_INVALIDARG;
        const CFakeParam& param = m_params[dwIndex];
        *pInfo = MP_PARAMINFO();
        pInfo->mpType = param.type;
        pInfo->mpdMinValue = param.fMin;
        pInfo->mpdMaxValue = param.fMax;
        const std::u16string label = Utf8ToUtf16(param.pszLabel);
        // The structure was cleared above, so copying at most 31 units leaves a zero behind the
        // label; one of 40 units is cut to 31.
        std::copy_n(label.begin(), std::min<size_t>(label.size(), 31), pInfo->szLabel);
        return S_OK;
    }
    HRESULT GetParam(DWORD dwIndex, MP_DATA* pValue) override
    {
        if (dwIndex >= m_values.size())
            return E_INVALIDARG;
        *pValue = m_values[dwIndex];
        return S_OK;
    }
    HRESULT SetParam(DWORD dwIndex, MP_DATA value) override
    {
        if (dwIndex >= m_values.size())
            return E_INVALIDARG;
        // A value out of range is still a success: with a range of 0 to 1, setting 1.5 stores 1.
        // The minimum must not exceed the maximum.
        m_values[dwIndex] = std::clamp(value, m_params[dwIndex].fMin, m_params[dwIndex].fMax);
        return S_OK;
    }

    HRESULT GetPages(CAUUID* pPages) override
    {
        if (m_pages.empty())
            return GetParamPages(static_cast<IMediaParamInfo*>(this), pPages);
        // The array comes from the COM task allocator because the caller frees it with
        // CoTaskMemFree.
        pPages->pElems = static_cast<GUID*>(CoTaskMemAlloc(m_pages.size() * sizeof(GUID)));
        std::copy(m_pages.begin(), m_pages.end(), pPages->pElems);
        pPages->cElems = static_cast<ULONG>(m_pages.size());
        return S_OK;
    }

    HRESULT GetGroupCount(ULONG* pnGroups) override
    {
        *pnGroups = static_cast<ULONG>(m_groupTitles.size());
        return S_OK;
    }
    HRESULT GetGroupTitle(ULONG nGroup, WCHAR* pszTitle) override
    {
        if (nGroup >= m_groupTitles.size())
            return E_INVALIDARG;
        const std::u16string title = Utf8ToUtf16(m_groupTitles[nGroup]);
        // The count is one more than the length so that the terminator is copied too: "Main" takes
        // five units.
        std::copy_n(title.c_str(), std::min<size_t>(title.size() + 1, 64), pszTitle);
        return S_OK;
    }
    HRESULT GetParamGroup(DWORD dwParam, ULONG* pnGroup) override
    {
        if (dwParam >= m_params.size())
            return E_INVALIDARG;
        *pnGroup = m_params[dwParam].nGroup;
        return S_OK;
    }

    HRESULT GetClassID(CLSID* pClassID) override
    {
        *pClassID = kFakePlugInClassId;
        return S_OK;
    }
    // Stays S_FALSE even after SetParam, so it cannot tell a test that a value changed.
    HRESULT IsDirty() override { return S_FALSE; }
    HRESULT Load(IStream* pStm) override
    {
        // Reads into a copy first, so a failed or short read leaves the current values as they
        // were.
        std::vector<MP_DATA> values(m_values.size());
        ULONG cbRead = 0;
        const ULONG cb = static_cast<ULONG>(values.size() * sizeof(MP_DATA));
        if (FAILED(pStm->Read(values.data(), cb, &cbRead)) || cbRead != cb)
            return E_FAIL;
        m_values = values;
        return S_OK;
    }
    HRESULT Save(IStream* pStm, BOOL) override
    {
        // Writes the bare values in index order, with no count in front; Load therefore relies on
        // its own number of parameters.
        return pStm->Write(m_values.data(), static_cast<ULONG>(m_values.size() * sizeof(MP_DATA)), nullptr);
    }
    HRESULT GetSizeMax(ULARGE_INTEGER* pcbSize) override
    {
        pcbSize->QuadPart = m_values.size() * sizeof(MP_DATA);
        return S_OK;
    }

private:
    std::vector<CFakeParam> m_params;
};

// A page that refuses to be left and whose values never apply.
inline constexpr GUID kRefusingPage = {0x7E4B2A10, 0x5C3D, 0x4F2E, {0x81, 0x90, 0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6}};

class CRefusingPage final : public CUnknownImpl<IPropertyPage>
{
public:
    HRESULT SetPageSite(IPropertyPageSite*) override { return S_OK; }
    HRESULT Activate(HWND, const RECT*, BOOL) override { return S_OK; }
    // A failure code, so a frame that heeds the result has to stay on this page.
    HRESULT Deactivate() override { return E_FAIL; }
    HRESULT GetPageInfo(PROPPAGEINFO* pInfo) override
    {
        *pInfo = PROPPAGEINFO();
        pInfo->cb = sizeof(PROPPAGEINFO);
        // The caller owns the title and frees it with CoTaskMemFree.
        pInfo->pszTitle = CoTaskMemDupString(u"Stubborn");
        pInfo->size = SIZE{200, 100};
        return S_OK;
    }
    HRESULT SetObjects(ULONG, IUnknown**) override { return S_OK; }
    HRESULT Show(UINT) override { return S_OK; }
    HRESULT Move(const RECT*) override { return S_OK; }
    HRESULT IsPageDirty() override { return S_FALSE; }
    // S_FALSE passes a SUCCEEDED test; only a comparison with S_OK shows that nothing was applied.
    HRESULT Apply() override { return S_FALSE; }
    HRESULT Help(LPCOLESTR) override { return E_NOTIMPL; }
    HRESULT TranslateAccelerator(MSG*) override { return S_FALSE; }
};

inline void RegisterRefusingPage()
{
    // The initializer of a local static runs once, so several tests can call this and the class is
    // still registered a single time.
    static const bool s_bRegistered = [] {
        RegisterPageClass(kRefusingPage, []() -> IPropertyPage* { return new CRefusingPage; });
        return true;
    }();
    (void)s_bRegistered;
}
