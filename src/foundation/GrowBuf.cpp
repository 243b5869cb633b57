/*
 * Keeps fixed-size items in one realloc'ed block, with the count tracked apart from the capacity.
 * SetSize is the centre: CopyRange, InsertItems and RemoveItems check their ranges, then move
 * bytes and let it adjust the count, while Assign empties the buffer and refills it through
 * CopyRange. A resize may move the block, so item addresses taken earlier must be fetched again.
 */
#include "foundation/GrowBuf.h"

#include <cassert>
#include <climits>
#include <cstdlib>
#include <cstring>

// The grow step is a divisor in SetSize, so where assertions are disabled a step of 0 or less
// becomes 1.
CGrowBuf::CGrowBuf(int nItemSize, int nGrowStep, BOOL bShrink)
    : m_nItemSize(nItemSize), m_nGrowStep(nGrowStep > 0 ? nGrowStep : 1), m_bShrink(bShrink)
{
    assert(nItemSize > 0 && nGrowStep > 0);
}

CGrowBuf::~CGrowBuf()
{
    std::free(m_pItems);
}

void CGrowBuf::FreeBlock()
{
    std::free(m_pItems);
    m_pItems = nullptr;
    m_nCapacity = 0;
}

BOOL CGrowBuf::SetSize(int n)
{
    if (n == m_nCount)
        return TRUE;
    if (n < 0)
        return FALSE;
    // Rounds up to whole steps: with step 4, n = 5 gives 4 * ((5 + 3) / 4) = 8. The 64-bit
    // arithmetic keeps the rounding from overflowing before the INT_MAX test.
    const long long nCapacity =
        static_cast<long long>(m_nGrowStep) * ((static_cast<long long>(n) + m_nGrowStep - 1) / m_nGrowStep);
    if (nCapacity > INT_MAX)
        return FALSE;
    if (nCapacity != m_nCapacity && (nCapacity > m_nCapacity || m_bShrink)) {
        if (nCapacity == 0) {
            FreeBlock();
        } else {
            BYTE* pItems = static_cast<BYTE*>(
                std::realloc(m_pItems, static_cast<std::size_t>(nCapacity) * m_nItemSize));
            if (pItems) {
                m_pItems = pItems;
                m_nCapacity = static_cast<int>(nCapacity);
            } else if (nCapacity > m_nCapacity) {
                return FALSE;
            }
            // A smaller block that cannot be had leaves the larger one, which holds every item.
        }
    }
    // Clears from the old count, not the old capacity, because a block kept after shrinking still
    // holds the bytes of dropped items.
    if (n > m_nCount)
        std::memset(GetItem(m_nCount), 0, static_cast<std::size_t>(n - m_nCount) * m_nItemSize);
    m_nCount = n;
    return TRUE;
}

BOOL CGrowBuf::CopyRange(int nDest, const CGrowBuf& source, int nFrom, int nTo)
{
    // An empty range succeeds before any check, even with other bad arguments; RemoveItems relies
    // on this when it removes the tail.
    if (nFrom == nTo)
        return TRUE;
    if (nDest < 0 || nFrom < 0 || nFrom > nTo || nTo > source.m_nCount || source.m_nItemSize != m_nItemSize)
        return FALSE;
    const int n = nTo - nFrom;
    if (n > INT_MAX - nDest)
        return FALSE;
    // A destination past the end leaves a zeroed gap: copying 2 items to index 5 of a 3-item
    // buffer makes 7, with items 3 and 4 zero.
    if (nDest + n > m_nCount && !SetSize(nDest + n))
        return FALSE;
    // Addresses are taken after growing: the source may be this buffer.
    std::memmove(GetItem(nDest), source.GetItem(nFrom), static_cast<std::size_t>(n) * m_nItemSize);
    return TRUE;
}

BOOL CGrowBuf::InsertItems(int nIndex, int n)
{
    if (nIndex < 0 || nIndex > m_nCount || n < 0 || n > INT_MAX - m_nCount)
        return FALSE;
    const int nOldCount = m_nCount;
    if (!SetSize(nOldCount + n))
        return FALSE;
    // Opening 2 items at index 1 of A B C goes from A B C 0 0 to A B C B C, then to A 0 0 B C. At
    // the end of the buffer, SetSize's zeroing is enough.
    if (n > 0 && nIndex < nOldCount) {
        std::memmove(GetItem(nIndex + n), GetItem(nIndex),
                     static_cast<std::size_t>(nOldCount - nIndex) * m_nItemSize);
        std::memset(GetItem(nIndex), 0, static_cast<std::size_t>(n) * m_nItemSize);
    }
    return TRUE;
}

BOOL CGrowBuf::RemoveItems(int nIndex, int n)
{
    if (nIndex < 0 || n < 0 || n > m_nCount - nIndex)
        return FALSE;
    if (!CopyRange(nIndex, *this, nIndex + n, m_nCount))
        return FALSE;
    return SetSize(m_nCount - n);
}

BOOL CGrowBuf::Assign(const CGrowBuf& other)
{
    // Without this test, self-assignment would empty the buffer before copying from it.
    if (&other == this)
        return TRUE;
    // Shrinking is switched off for the moment so that SetSize(0) keeps the block for reuse.
    m_bShrink = FALSE;
    SetSize(0);
    // The kept block is measured in items of the old size; it cannot serve another size.
    if (other.m_nItemSize != m_nItemSize) {
        FreeBlock();
        m_nItemSize = other.m_nItemSize;
    }
    m_bShrink = other.m_bShrink;
    return CopyRange(0, other, 0, other.m_nCount);
}

CPointArray::CPointArray() : CGrowBuf(sizeof(POINT), 4, TRUE)
{
}

CPointArray::~CPointArray() = default;
