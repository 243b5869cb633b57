#pragma once
// The host's generic parameter pages: plug-ins here bring no property pages of their own, so
// every plug-in names pages of the host's generic page class (ISpecifyPropertyPages), which shows
// one control per parameter that the plug-in describes (IMediaParamInfo) and sets its values
// (IMediaParams). A plug-in may group its parameters into titled pages (IParamPageGroups);
// without groups all parameters share one page. Page n of a plug-in has the class id
// ParamPageClassId(n); the window library registers those classes.
// Thread: the caller's.
#include "platform/base/MediaParams.h"
#include "platform/base/PropertyPages.h"

// The most pages one plug-in's parameters are grouped into.
constexpr ULONG kMaxParamPages = 8;

// The class id of the generic page that shows parameter group nPage (below kMaxParamPages).
GUID ParamPageClassId(ULONG nPage);

struct IParamPageGroups;
inline constexpr IID IID_IParamPageGroups = {0x5C2E7A40, 0x91B3, 0x4D6E, {0x8A, 0x1F, 0x3E, 0x62, 0xB0, 0x4C, 0x17, 0xD9}};
template <> inline constexpr IID IidOf<IParamPageGroups> = IID_IParamPageGroups;

// How a plug-in groups its parameters into pages.
struct IParamPageGroups : IUnknown
{
    // 1 to kMaxParamPages.
    virtual HRESULT GetGroupCount(ULONG* pnGroups) = 0;
    // The group's title, UTF-16, zero-terminated within 64 characters.
    virtual HRESULT GetGroupTitle(ULONG nGroup, WCHAR* pszTitle) = 0;
    // The group parameter dwParam (an IMediaParamInfo index) belongs to.
    virtual HRESULT GetParamGroup(DWORD dwParam, ULONG* pnGroup) = 0;

protected:
    ~IParamPageGroups() = default;
};

struct IParamValueNames;
inline constexpr IID IID_IParamValueNames = {0x5C2E7A41, 0x91B3, 0x4D6E, {0x8A, 0x1F, 0x3E, 0x62, 0xB0, 0x4C, 0x17, 0xDA}};
template <> inline constexpr IID IidOf<IParamValueNames> = IID_IParamValueNames;

// The named values of a plug-in's enumerated parameters (MPT_ENUM), which the page lists by
// name; an enumerated parameter without names lists its whole numbers.
struct IParamValueNames : IUnknown
{
    // How many named values parameter dwParam (an IMediaParamInfo index) has; 0 without names.
    virtual HRESULT GetValueNameCount(DWORD dwParam, ULONG* pnNames) = 0;
    // Named value nName, in rising order of value: the value and its name, UTF-16,
    // zero-terminated within 64 characters. E_INVALIDARG for an index not below the counts.
    virtual HRESULT GetValueName(DWORD dwParam, ULONG nName, MP_DATA* pValue, WCHAR* pszName) = 0;

protected:
    ~IParamValueNames() = default;
};

// What a plug-in's ISpecifyPropertyPages::GetPages answers: one generic page per parameter
// group of pPlugIn (one without groups). E_POINTER for null pPages, E_OUTOFMEMORY.
HRESULT GetParamPages(IUnknown* pPlugIn, CAUUID* pPages);
