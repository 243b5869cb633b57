/*
 * Keeps one bit for each pixel of an area, set once a step has painted it. The Cover methods clip
 * what they are given to the area, set the bits and report whether at least one was clear before.
 * Reset has to come first, since it sizes the bit array and fixes the corner that rows and columns
 * are counted from. The answers depend on the order of the calls, as each call changes what later
 * ones find free.
 */
#include "trackview/ui/CoveredPixels.h"

#include <algorithm>

namespace {

constexpr int kWordBits = 64;

// A dotted pen's pixels along its line: three on, three off.
constexpr int kDotsOn = 3;
constexpr int kDotCycle = 6;

bool IsDotOn(int nStep)
{
    // Steps 0 to 2 are on, 3 to 5 off, and 6 is on again.
    return nStep % kDotCycle < kDotsOn;
}

}   // namespace

void CCoveredPixels::Reset(const CRect& rcArea)
{
    m_rcArea = rcArea;
    // Rounded up to whole words: a height of 65 gives (65 + 63) / 64 = 2. The clamp keeps an
    // inverted rectangle from giving a negative count.
    m_nWordsPerColumn = std::max<int>((rcArea.Height() + kWordBits - 1) / kWordBits, 0);
    // The width is clamped before the cast, because a negative one would turn into a huge size.
    m_taken.assign(static_cast<size_t>(std::max<LONG>(rcArea.Width(), 0)) * static_cast<size_t>(m_nWordsPerColumn),
                   0);
}

bool CCoveredPixels::CoverRect(const CRect& rc)
{
    const CRect rcIn(std::max(rc.left, m_rcArea.left), std::max(rc.top, m_rcArea.top),
                     std::min(rc.right, m_rcArea.right), std::min(rc.bottom, m_rcArea.bottom));
    // This also protects the indexing below: an empty area has no words, and no rectangle gets
    // past this test for it.
    if (rcIn.left >= rcIn.right || rcIn.top >= rcIn.bottom)
        return false;
    std::uint64_t free = 0;
    const int yFrom = rcIn.top - m_rcArea.top;
    const int yTo = rcIn.bottom - m_rcArea.top;
    std::uint64_t* pFirstColumn = &m_taken[static_cast<size_t>(rcIn.left - m_rcArea.left) * m_nWordsPerColumn];
    for (int nWord = yFrom / kWordBits; nWord * kWordBits < yTo; ++nWord) {
        // The part of this word that the rows take, as bits nLow up to but not including nHigh.
        // Rows 60 to 69 take bits 60 to 63 of word 0 and bits 0 to 5 of word 1.
        const int nLow = std::max(yFrom - nWord * kWordBits, 0);
        const int nHigh = std::min(yTo - nWord * kWordBits, kWordBits);
        // A full word is a case of its own because shifting a 64-bit value by 64 is undefined.
        const std::uint64_t bits =
            (nHigh - nLow == kWordBits ? ~std::uint64_t{0} : (std::uint64_t{1} << (nHigh - nLow)) - 1) << nLow;
        std::uint64_t* pWord = pFirstColumn + nWord;
        // Adding the words of one column moves to the same rows of the next column, so the mask is
        // worked out once per word and used across the whole width.
        for (int x = rcIn.left; x < rcIn.right; ++x, pWord += m_nWordsPerColumn) {
            free |= ~*pWord & bits;
            *pWord |= bits;
        }
    }
    return free != 0;
}

bool CCoveredPixels::CoverColumn(int x, int yFrom, int yTo, bool bDotted)
{
    if (x < m_rcArea.left || x >= m_rcArea.right)
        return false;
    std::uint64_t* pColumn = &m_taken[static_cast<size_t>(x - m_rcArea.left) * m_nWordsPerColumn];
    std::uint64_t free = 0;
    const int nStep = yFrom < yTo ? 1 : -1;
    int nDot = 0;
    // The dot counter also runs over pixels outside the area, so a line that starts above the clip
    // keeps its pattern in step. Dotted from 10 to 20, it takes rows 10 to 12 and 16 to 18. Equal
    // ends take nothing.
    for (int y = yFrom; y != yTo; y += nStep, nDot = nDot + 1 == kDotCycle ? 0 : nDot + 1) {
        if ((bDotted && nDot >= kDotsOn) || y < m_rcArea.top || y >= m_rcArea.bottom)
            continue;
        const int nRow = y - m_rcArea.top;
        const std::uint64_t bit = std::uint64_t{1} << (nRow % kWordBits);
        std::uint64_t& word = pColumn[nRow / kWordBits];
        free |= ~word & bit;
        word |= bit;
    }
    return free != 0;
}

bool CCoveredPixels::CoverRow(int y, int xFrom, int xTo, bool bDotted)
{
    bool bFree = false;
    const int nStep = xFrom < xTo ? 1 : -1;
    // CoverPixel stands before the || so that it runs for every painted pixel; the other way
    // round, marking would stop at the first free one.
    for (int n = 0, x = xFrom; x != xTo; ++n, x += nStep)
        if (!bDotted || IsDotOn(n))
            bFree = CoverPixel(x, y) || bFree;
    return bFree;
}

bool CCoveredPixels::CoverPixel(int x, int y)
{
    if (x < m_rcArea.left || x >= m_rcArea.right || y < m_rcArea.top || y >= m_rcArea.bottom)
        return false;
    const int nRow = y - m_rcArea.top;
    std::uint64_t& word =
        m_taken[static_cast<size_t>(x - m_rcArea.left) * m_nWordsPerColumn + static_cast<size_t>(nRow / kWordBits)];
    const std::uint64_t bit = std::uint64_t{1} << (nRow % kWordBits);
    const bool bFree = (word & bit) == 0;
    word |= bit;
    return bFree;
}
