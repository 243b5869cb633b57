#pragma once
// The automation variant: one value of a small set of types, as property values hand their
// contents to dialogs, scripts and the automation interface and take them back. Only the types
// those exchanges use exist here; the conversions between them follow the system's variant
// conversion, except that numbers as text use the C conventions whatever the locale says.
// Thread: a value owned by one thread at a time.
// Ownership: a VT_BSTR variant owns its string; VariantClear frees it, VariantCopy duplicates it.
#include <string>

#include "platform/base/TaskMem.h"
#include "platform/base/Types.h"

using VARTYPE = USHORT;
using VARIANT_BOOL = SHORT;
using SCODE = LONG;

enum VARENUM : VARTYPE
{
    VT_EMPTY = 0,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_BSTR = 8,
    VT_ERROR = 10,
    VT_BOOL = 11,
};

constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

constexpr HRESULT DISP_E_TYPEMISMATCH = static_cast<HRESULT>(0x80020005);
constexpr HRESULT DISP_E_BADVARTYPE = static_cast<HRESULT>(0x80020008);
constexpr HRESULT DISP_E_OVERFLOW = static_cast<HRESULT>(0x8002000A);

struct VARIANT
{
    VARTYPE vt;
    union {
        SHORT iVal;
        LONG lVal;
        float fltVal;
        double dblVal;
        VARIANT_BOOL boolVal;
        SCODE scode;
        BSTR bstrVal;
    };
};

// VT_EMPTY, without freeing anything.
void VariantInit(VARIANT* pVar);
// Frees an owned string; leaves VT_EMPTY.
HRESULT VariantClear(VARIANT* pVar);
// pDest is cleared first; E_OUTOFMEMORY leaves it VT_EMPTY.
HRESULT VariantCopy(VARIANT* pDest, const VARIANT* pSrc);

// Converts pSrc to vt into pDest (which is cleared first; pDest may be pSrc). Numbers convert
// among themselves (to integers rounded half to even; DISP_E_OVERFLOW outside the target's
// range), to and from VT_BOOL (non-zero is VARIANT_TRUE, true is -1) and to and from VT_BSTR
// (decimal text; "true" and "false" in any case also read as VT_BOOL). A conversion that
// fails leaves pDest as VT_ERROR holding the failure code and returns it: DISP_E_TYPEMISMATCH
// for text that is no number and for VT_EMPTY or VT_ERROR sources, DISP_E_BADVARTYPE for a type
// this variant does not hold. wFlags is accepted for the system's signature and ignored.
HRESULT VariantChangeType(VARIANT* pDest, const VARIANT* pSrc, USHORT wFlags, VARTYPE vt);

// A VT_BSTR of UTF-8 text; E_OUTOFMEMORY leaves VT_EMPTY.
HRESULT InitVariantFromUtf8(VARIANT* pVar, const char* pszText);
// The UTF-8 text of a VT_BSTR; empty for any other type.
std::string Utf8FromVariant(const VARIANT& var);
