/*
 * Keeps the last error per thread, so threads cannot overwrite each other's, and implements MulDiv
 * and GUID equality.
 */
#include "platform/base/Types.h"

#include <cstring>

namespace {
thread_local DWORD t_lastError = ERROR_SUCCESS;
}

DWORD GetLastError() { return t_lastError; }
void SetLastError(DWORD error) { t_lastError = error; }

int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const long long nProduct = static_cast<long long>(a) * b;
    const long long nMagnitude = nProduct < 0 ? -nProduct : nProduct;
    // Works on 64-bit magnitudes, so negating the lowest int cannot overflow. 7 x 1 / 2 gives (7 +
    // 1) / 2 = 4, and -7 gives -4.
    const long long nDivisor = c < 0 ? -static_cast<long long>(c) : c;
    long long nQuotient = (nMagnitude + nDivisor / 2) / nDivisor;
    if ((nProduct < 0) != (c < 0))
        nQuotient = -nQuotient;
    if (nQuotient > 2147483647LL || nQuotient < -2147483647LL - 1)
        return -1;
    return static_cast<int>(nQuotient);
}

bool operator==(const GUID& a, const GUID& b)
{
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3
        && std::memcmp(a.Data4, b.Data4, sizeof a.Data4) == 0;
}
