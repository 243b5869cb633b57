#include "model/TimeRules.h"

#include <climits>
#include <cmath>
#include <cstdlib>

LONGLONG SignExtendUTicks(LONGLONG nUTicks)
{
    constexpr ULONGLONG kMask = 0x0000FFFFFFFFFFFFULL;
    constexpr ULONGLONG kSignBit = 0x0000800000000000ULL;
    const ULONGLONG nBits = static_cast<ULONGLONG>(nUTicks) & kMask;
    return static_cast<LONGLONG>((nBits & kSignBit) ? (nBits | ~kMask) : nBits);
}

LONGLONG TruncateToLongLong(double d)
{
    if (std::isnan(d))
        return 0;
    if (d >= 9223372036854775807.0)
        return LLONG_MAX;
    if (d <= -9223372036854775808.0)
        return LLONG_MIN;
    return static_cast<LONGLONG>(d);
}

LONGLONG SecondsToRefTime(double dSeconds)
{
    return TruncateToLongLong(dSeconds * 10000000.0 + 0.5);
}

LONG SecondsToSamples(double dSeconds, int nRate)
{
    const double dSamples = dSeconds * nRate;
    const double dRounded = dSeconds >= 0.0 ? dSamples + 0.5 : dSamples - 0.5;
    if (std::isnan(dRounded))
        return 0;
    if (dRounded >= 2147483647.0)
        return INT_MAX;
    if (dRounded <= -2147483648.0)
        return INT_MIN;
    return static_cast<LONG>(dRounded);
}

std::vector<std::string> SplitTimeText(const char* pszText)
{
    std::vector<std::string> pieces;
    if (!pszText)
        return pieces;
    std::string piece;
    for (const char* p = pszText;; ++p) {
        const char ch = *p;
        if (ch == '\0' || ch == ':' || ch == ' ' || ch == '|' || ch == '.') {
            if (!piece.empty())
                pieces.push_back(std::move(piece));
            piece.clear();
            if (ch == '\0')
                break;
        } else {
            piece += ch;
        }
    }
    return pieces;
}

void ReadTimeTextPiece(const std::string& piece, int* pnValue)
{
    if (piece.size() < 6)
        *pnValue = static_cast<int>(std::strtol(piece.c_str(), nullptr, 10));
}
