/*
 * Turns seconds into clamped sample counts and cuts typed time texts into pieces that are then
 * read one by one as numbers.
 */
#include "model/TimeRules.h"

#include <climits>
#include <cmath>
#include <cstdlib>

LONG SecondsToSamples(double dSeconds, int nRate)
{
    const double dSamples = dSeconds * nRate;
    const double dRounded = dSeconds >= 0.0 ? dSamples + 0.5 : dSamples - 0.5;
    // NaN fails both range tests below, and casting it to an integer would be undefined, so it is
    // caught first.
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
            // The terminator counts as a separator, so the last piece is stored before the loop
            // ends.
            if (!piece.empty())
                pieces.push_back(std::move(piece));
            // A moved-from string has an unspecified value.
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
