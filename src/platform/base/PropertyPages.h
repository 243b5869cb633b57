#pragma once
// How an object names the property pages that show and set its state: an array of page class
// ids, each made through the class registry (CoCreateInstance) as an IPropertyPage.
// Thread: the caller's.
#include "platform/base/Types.h"
#include "platform/base/Unknown.h"

// A counted array of class ids; pElems comes from the task allocator and belongs to the caller.
struct CAUUID
{
    ULONG cElems = 0;
    GUID* pElems = nullptr;
};

struct ISpecifyPropertyPages;
inline constexpr IID IID_ISpecifyPropertyPages = {0xB196B28B, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
template <> inline constexpr IID IidOf<ISpecifyPropertyPages> = IID_ISpecifyPropertyPages;

struct ISpecifyPropertyPages : IUnknown
{
    // E_POINTER for null pPages; E_OUTOFMEMORY leaves it empty.
    virtual HRESULT GetPages(CAUUID* pPages) = 0;

protected:
    ~ISpecifyPropertyPages() = default;
};
