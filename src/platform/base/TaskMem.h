#pragma once
// The task allocator: memory and wide strings handed across COM-style interfaces, allocated
// by one side and freed by the other. Also the length-prefixed BSTR strings of automation.
// Thread: all functions may be called from any thread.
#include "platform/base/Types.h"

// Null when out of memory; a zero-byte request still gives a block that must be freed.
LPVOID CoTaskMemAlloc(SIZE_T cb);
// Null pv allocates; cb 0 frees pv and returns null. On failure null is returned and pv is
// left as it was.
LPVOID CoTaskMemRealloc(LPVOID pv, SIZE_T cb);
// Accepts null.
void CoTaskMemFree(LPVOID pv);

// A copy of the terminated text in task memory, for the caller to free with CoTaskMemFree;
// null for null text or when out of memory.
LPWSTR CoTaskMemDupString(LPCWSTR psz);

// A BSTR points at its first character; the byte length is kept just before it and a
// terminator after it, so a BSTR may hold zero characters inside.
using BSTR = OLECHAR*;

// Null for null text or when out of memory.
BSTR SysAllocString(const OLECHAR* psz);
// cch characters from pch; with pch null the characters are zero. Null when out of memory.
BSTR SysAllocStringLen(const OLECHAR* pch, UINT cch);
// Accepts null.
void SysFreeString(BSTR bstr);
// Characters, not counting the terminator; 0 for null.
UINT SysStringLen(BSTR bstr);
