/*
 * Manages VARIANT values and converts between the few types it handles: empty, integers, floating
 * point, boolean, error and text. Numeric conversions pass through a double: NumberOf or
 * NumberOfText reads the source, then StoreNumber rounds, checks the range and writes the target
 * type. Text is stored as a BSTR owned by its variant, so each one must be initialised before use
 * and cleared afterwards. VariantChangeType ties these steps together on local copies.
 */
#include "platform/base/Variant.h"

#include <cfenv>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/base/CodePage.h"
#include "platform/base/PlainNumber.h"
#include "platform/base/TextCase.h"

namespace {

bool IsHeldType(VARTYPE vt)
{
    switch (vt) {
    case VT_EMPTY:
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8:
    case VT_BSTR:
    case VT_ERROR:
    case VT_BOOL:
        return true;
    default:
        return false;
    }
}

// A numeric or boolean source as a double; false for text, empty and error variants.
bool NumberOf(const VARIANT& var, double& d)
{
    switch (var.vt) {
    case VT_I2: d = var.iVal; return true;
    case VT_I4: d = var.lVal; return true;
    case VT_R4: d = var.fltVal; return true;
    case VT_R8: d = var.dblVal; return true;
    // True is -1, as VARIANT_TRUE is, so converting a boolean to an integer or to text gives -1 as
    // well.
    case VT_BOOL: d = var.boolVal ? -1.0 : 0.0; return true;
    default: return false;
    }
}

// Text as a number: the whole text, blanks around it allowed; "true" and "false" when bBool.
HRESULT NumberOfText(const std::string& strText, bool bBool, double& d)
{
    if (bBool) {
        std::string strTrimmed = strText;
        // For text of blanks only, find_first_not_of gives npos and everything is erased; the next
        // line then erases from 0, which is valid on an empty string.
        strTrimmed.erase(0, strTrimmed.find_first_not_of(" \t"));
        strTrimmed.erase(strTrimmed.find_last_not_of(" \t") + 1);
        if (NamesEqualNoCase(strTrimmed, "true")) {
            d = -1.0;
            return S_OK;
        }
        if (NamesEqualNoCase(strTrimmed, "false")) {
            d = 0.0;
            return S_OK;
        }
    }
    const size_t nRead = ReadPlainDouble(strText.c_str(), d);
    // Anything but blanks after the number makes the whole text a mismatch: "12 " is accepted,
    // "12x" is not.
    if (nRead == 0 || strText.find_first_not_of(" \t", nRead) != std::string::npos || std::isnan(d))
        return DISP_E_TYPEMISMATCH;
    return S_OK;
}

// Rounded half to even, as the system's conversion rounds; false outside [nMin, nMax].
bool RoundInto(double d, double dMin, double dMax, double& dRounded)
{
    // nearbyint follows the thread's current rounding mode, so that is set to nearest and put back
    // afterwards. 2.5 becomes 2 and 3.5 becomes 4. The range is checked after rounding: for VT_I2,
    // 32767.4 fits as 32767 but 32767.5 becomes 32768 and is refused.
    const int nMode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    dRounded = std::nearbyint(d);
    std::fesetround(nMode);
    return !std::isnan(dRounded) && dRounded >= dMin && dRounded <= dMax;
}

HRESULT StoreNumber(VARIANT& dest, double d, VARTYPE vt)
{
    double dRounded = 0.0;
    switch (vt) {
    case VT_I2:
        if (!RoundInto(d, -32768.0, 32767.0, dRounded))
            return DISP_E_OVERFLOW;
        dest.iVal = static_cast<SHORT>(dRounded);
        break;
    case VT_I4:
        if (!RoundInto(d, -2147483648.0, 2147483647.0, dRounded))
            return DISP_E_OVERFLOW;
        dest.lVal = static_cast<LONG>(dRounded);
        break;
    case VT_R4:
        // Only finite values can overflow here; an infinity is carried over as a float infinity.
        if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max())
            return DISP_E_OVERFLOW;
        dest.fltVal = static_cast<float>(d);
        break;
    case VT_R8:
        dest.dblVal = d;
        break;
    case VT_BOOL:
        dest.boolVal = d != 0.0 ? VARIANT_TRUE : VARIANT_FALSE;
        break;
    default:
        return DISP_E_TYPEMISMATCH;
    }
    // The type is set last, so a failed conversion leaves dest with the type it had.
    dest.vt = vt;
    return S_OK;
}

std::string TextOf(const VARIANT& var)
{
    switch (var.vt) {
    case VT_I2: return std::to_string(var.iVal);
    case VT_I4: return std::to_string(var.lVal);
    case VT_R4: return FormatPlainDouble(static_cast<double>(var.fltVal));
    case VT_R8: return FormatPlainDouble(var.dblVal);
    case VT_BOOL: return var.boolVal ? "-1" : "0";
    default: return std::string();
    }
}

} // namespace

void VariantInit(VARIANT* pVar)
{
    pVar->vt = VT_EMPTY;
    pVar->dblVal = 0.0;
}

HRESULT VariantClear(VARIANT* pVar)
{
    // Only text owns memory. The reset that follows makes a second clear harmless.
    if (pVar->vt == VT_BSTR)
        SysFreeString(pVar->bstrVal);
    VariantInit(pVar);
    return S_OK;
}

HRESULT VariantCopy(VARIANT* pDest, const VARIANT* pSrc)
{
    if (pDest == pSrc)
        return S_OK;
    // pDest must already be initialised, since its old text is freed here. If the allocation below
    // fails, it is left empty.
    VariantClear(pDest);
    if (pSrc->vt != VT_BSTR) {
        *pDest = *pSrc;
        return S_OK;
    }
    BSTR bstr = SysAllocStringLen(pSrc->bstrVal, SysStringLen(pSrc->bstrVal));
    // A null BSTR is a valid empty text and copies as null; only a null result from a non-null
    // source is a failure.
    if (!bstr && pSrc->bstrVal)
        return E_OUTOFMEMORY;
    pDest->vt = VT_BSTR;
    pDest->bstrVal = bstr;
    return S_OK;
}

HRESULT VariantChangeType(VARIANT* pDest, const VARIANT* pSrc, USHORT /*wFlags*/, VARTYPE vt)
{
    VARIANT source;
    VariantInit(&source);
    // A copy first, so that pDest may be pSrc and pDest is written only once the result is known.
    if (HRESULT hr = VariantCopy(&source, pSrc); FAILED(hr))
        return hr;
    VARIANT result;
    VariantInit(&result);
    HRESULT hr = S_OK;
    double d = 0.0;
    if (!IsHeldType(vt) || !IsHeldType(source.vt)) {
        hr = DISP_E_BADVARTYPE;
    } else if (source.vt == vt) {
        // Moves the value by plain copy; source is then reset without freeing, so a string has one
        // owner and is not freed twice.
        result = source;
        VariantInit(&source);
    } else if (source.vt == VT_EMPTY || source.vt == VT_ERROR || vt == VT_EMPTY || vt == VT_ERROR) {
        hr = DISP_E_TYPEMISMATCH;
    } else if (vt == VT_BSTR) {
        hr = InitVariantFromUtf8(&result, TextOf(source).c_str());
    } else if (source.vt == VT_BSTR) {
        hr = NumberOfText(Utf8FromVariant(source), vt == VT_BOOL, d);
        if (SUCCEEDED(hr))
            hr = StoreNumber(result, d, vt);
    } else {
        // Cannot fail here: text, empty and error sources were handled by the branches above.
        NumberOf(source, d);
        hr = StoreNumber(result, d, vt);
    }
    VariantClear(&source);
    // On failure too the old value is dropped, and pDest becomes a VT_ERROR holding the result
    // code.
    VariantClear(pDest);
    if (FAILED(hr)) {
        VariantClear(&result);
        pDest->vt = VT_ERROR;
        pDest->scode = hr;
        return hr;
    }
    *pDest = result;
    return S_OK;
}

HRESULT InitVariantFromUtf8(VARIANT* pVar, const char* pszText)
{
    // Overwrites pVar without freeing what it held, so a variant that owns text must be cleared
    // first. On failure it stays empty.
    VariantInit(pVar);
    const std::u16string text = Utf8ToUtf16(pszText ? pszText : "");
    BSTR bstr = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    if (!bstr)
        return E_OUTOFMEMORY;
    pVar->vt = VT_BSTR;
    pVar->bstrVal = bstr;
    return S_OK;
}

std::string Utf8FromVariant(const VARIANT& var)
{
    if (var.vt != VT_BSTR || !var.bstrVal)
        return std::string();
    // Takes the length from the BSTR itself, so text with embedded nulls is not cut short.
    return Utf16ToUtf8(std::u16string_view(var.bstrVal, SysStringLen(var.bstrVal)));
}
