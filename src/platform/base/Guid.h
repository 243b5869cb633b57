#pragma once
// GUIDs as text and as stored bytes, and new random ones. The text is the registry form
// "{6B29FC40-CA47-1067-B31D-00DC606A7A6B}": braces, upper-case hex when written, either case
// when read. The stored form is the Windows one: Data1, Data2 and Data3 little-endian, then
// the eight bytes of Data4 as they are.
// Thread: all functions may be called from any thread.
#include <string>
#include <string_view>

#include "platform/base/Types.h"

constexpr HRESULT CO_E_CLASSSTRING = static_cast<HRESULT>(0x800401F3);

// Characters of the registry form with its terminator.
constexpr int GUID_STRING_CHARS = 39;

// Writes the registry form with a terminator; returns GUID_STRING_CHARS, or 0 (buffer
// untouched) when cchMax is too small or the buffer is null.
int StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax);
// Reads the registry form. Bad text gives CO_E_CLASSSTRING, a null argument E_INVALIDARG;
// either way *pclsid is unchanged.
HRESULT CLSIDFromString(LPCOLESTR lpsz, CLSID* pclsid);
// As CLSIDFromString, but bad text gives E_INVALIDARG.
HRESULT IIDFromString(LPCOLESTR lpsz, IID* piid);

std::string GuidToString(REFGUID guid);
// Accepts exactly the registry form (38 characters); returns false, guid unchanged, otherwise.
bool GuidFromString(std::string_view text, GUID& guid);

// A new random (version 4) GUID. E_FAIL, *pguid unchanged, when the system has no randomness.
HRESULT CoCreateGuid(GUID* pguid);

constexpr int GUID_BYTES = 16;
// pDest and pSrc hold GUID_BYTES bytes in the stored order.
void GuidToBytes(REFGUID guid, BYTE* pDest);
GUID GuidFromBytes(const BYTE* pSrc);
