/*
 * Implements the task allocator on top of malloc and free, and builds BSTR strings as a length
 * prefix, the characters and a terminator in one allocation. The pointer handed out for a BSTR
 * lies past the prefix, so it must be released with SysFreeString, not CoTaskMemFree.
 */
#include "platform/base/TaskMem.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

LPVOID CoTaskMemAlloc(SIZE_T cb)
{
    // malloc may return null for zero bytes, which callers would take for lack of memory.
    return std::malloc(cb == 0 ? 1 : cb);
}

LPVOID CoTaskMemRealloc(LPVOID pv, SIZE_T cb)
{
    if (!pv)
        return CoTaskMemAlloc(cb);
    // Handled here because realloc's result for size zero varies between C libraries.
    if (cb == 0) {
        std::free(pv);
        return nullptr;
    }
    return std::realloc(pv, cb);
}

void CoTaskMemFree(LPVOID pv)
{
    std::free(pv);
}

LPWSTR CoTaskMemDupString(LPCWSTR psz)
{
    if (!psz)
        return nullptr;
    const size_t cb = (std::char_traits<WCHAR>::length(psz) + 1) * sizeof(WCHAR);
    auto* copy = static_cast<LPWSTR>(CoTaskMemAlloc(cb));
    if (copy)
        std::memcpy(copy, psz, cb);
    return copy;
}

namespace {

// The byte length sits in the DWORD before the characters.
DWORD* PrefixOf(BSTR bstr)
{
    return reinterpret_cast<DWORD*>(bstr) - 1;
}

} // namespace

BSTR SysAllocString(const OLECHAR* psz)
{
    if (!psz)
        return nullptr;
    const size_t cch = std::char_traits<OLECHAR>::length(psz);
    // Guards the narrowing cast below, which would otherwise silently shorten the text.
    if (cch > std::numeric_limits<UINT>::max())
        return nullptr;
    return SysAllocStringLen(psz, static_cast<UINT>(cch));
}

BSTR SysAllocStringLen(const OLECHAR* pch, UINT cch)
{
    // The prefix counts bytes in a DWORD, so the text is limited to what that can count.
    if (cch > (std::numeric_limits<DWORD>::max() - sizeof(OLECHAR)) / sizeof(OLECHAR))
        return nullptr;
    const size_t cbText = size_t{cch} * sizeof(OLECHAR);
    auto* pPrefix = static_cast<DWORD*>(std::malloc(sizeof(DWORD) + cbText + sizeof(OLECHAR)));
    if (!pPrefix)
        return nullptr;
    *pPrefix = static_cast<DWORD>(cbText);
    auto* bstr = reinterpret_cast<BSTR>(pPrefix + 1);
    if (pch)
        std::memcpy(bstr, pch, cbText);
    else
        std::memset(bstr, 0, cbText);
    // The terminator is not counted in the prefix.
    bstr[cch] = 0;
    return bstr;
}

void SysFreeString(BSTR bstr)
{
    if (bstr)
        std::free(PrefixOf(bstr));
}

UINT SysStringLen(BSTR bstr)
{
    return bstr ? *PrefixOf(bstr) / sizeof(OLECHAR) : 0;
}
