#include "platform/base/PlainNumber.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

bool IsBlank(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\v' || ch == '\f';
}

// Past the leading white space and an optional sign, as the C library's conversions read.
const char* SkipBlanksAndSign(const char* p, bool& bNegative)
{
    while (IsBlank(*p))
        ++p;
    bNegative = false;
    if (*p == '+' || *p == '-')
        bNegative = *p++ == '-';
    return p;
}

} // namespace

size_t ReadPlainDouble(const char* psz, double& dValue)
{
    dValue = 0.0;
    bool bNegative = false;
    const char* p = SkipBlanksAndSign(psz, bNegative);
    const char* pEnd = p + std::strlen(p);
    double d = 0.0;
    const std::from_chars_result result = std::from_chars(p, pEnd, d, std::chars_format::general);
    if (result.ptr == p)
        return 0;
    if (result.ec == std::errc::result_out_of_range) {
        // A number too large or too small: which one the exponent's sign tells.
        const char* pExponent = std::find_if(p, result.ptr, [](char ch) { return ch == 'e' || ch == 'E'; });
        const bool bTiny = pExponent != result.ptr && pExponent[1] == '-';
        d = bTiny ? 0.0 : HUGE_VAL;
    }
    dValue = bNegative ? -d : d;
    return static_cast<size_t>(result.ptr - psz);
}

size_t ReadPlainInt64(const char* psz, LONGLONG& nValue)
{
    nValue = 0;
    bool bNegative = false;
    const char* p = SkipBlanksAndSign(psz, bNegative);
    const char* pDigits = p;
    // Accumulated as a negative number, whose range holds every 64-bit value.
    LONGLONG n = 0;
    bool bOverflow = false;
    for (; *p >= '0' && *p <= '9'; ++p) {
        const int nDigit = *p - '0';
        if (n < (LLONG_MIN + nDigit) / 10)
            bOverflow = true;
        else
            n = n * 10 - nDigit;
    }
    if (p == pDigits)
        return 0;
    if (bOverflow)
        nValue = bNegative ? LLONG_MIN : LLONG_MAX;
    else if (bNegative)
        nValue = n;
    else
        nValue = n == LLONG_MIN ? LLONG_MAX : -n;
    return static_cast<size_t>(p - psz);
}

int ReadPlainInt(const char* psz)
{
    LONGLONG n = 0;
    ReadPlainInt64(psz, n);
    return n < INT_MIN ? INT_MIN : n > INT_MAX ? INT_MAX : static_cast<int>(n);
}

int HexDigitValue(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

std::string FormatPlainFixed(double dValue, int nDecimals)
{
    // Fixed notation of the largest doubles takes 309 digits before the point.
    char buffer[400];
    const std::to_chars_result result =
        std::to_chars(buffer, buffer + sizeof(buffer), dValue, std::chars_format::fixed, nDecimals);
    if (result.ec != std::errc())
        return std::string();
    return std::string(buffer, result.ptr);
}

std::string FormatPlainDouble(double dValue)
{
    char buffer[64];
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof(buffer), dValue);
    return std::string(buffer, result.ptr);
}
