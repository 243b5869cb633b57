/*
 * Manages a single heap block whose capacity follows the item count in whole grow steps. SetCount
 * does the allocating, freeing and rounding; InsertGap grows first and then moves the tail up,
 * while RemoveRange moves the tail down and then shrinks. That order keeps the moved items inside
 * the block at each point. Changing the count can move the block, so pointers from GetItem do not
 * outlast it.
 */
#include "foundation/ItemStore.h"

#include <cassert>
#include <climits>
#include <cstdlib>

CItemStore::CItemStore(int nItemSize, int nGrowStep, int nInitialCount)
{
    Init(nItemSize, nGrowStep, nInitialCount);
}

CItemStore::~CItemStore()
{
    std::free(m_pItems);
}

void CItemStore::Init(int nItemSize, int nGrowStep, int nInitialCount)
{
    assert(nItemSize > 0 && nGrowStep > 0);
    Free();
    m_nItemSize = nItemSize;
    m_nGrowStep = nGrowStep > 0 ? nGrowStep : 1;
    // The reserve is exact, not rounded, and the count stays 0. With step 16 and 20 items
    // reserved, a first SetCount(1) cuts the capacity to 16.
    if (nInitialCount > 0) {
        // Reserved room that cannot be had is no failure: the first SetCount asks again.
        m_pItems = static_cast<BYTE*>(
            std::calloc(static_cast<std::size_t>(nInitialCount), static_cast<std::size_t>(m_nItemSize)));
        m_nCapacity = m_pItems ? nInitialCount : 0;
    }
}

BOOL CItemStore::SetCount(int nItems)
{
    if (nItems < 0)
        return FALSE;
    // Zero is handled apart because realloc with a size of 0 has no portable meaning.
    if (nItems == 0) {
        std::free(m_pItems);
        m_pItems = nullptr;
        m_nCapacity = 0;
        m_nCount = 0;
        return TRUE;
    }
    // With step 16, 17 items give 16 * ((16 + 17 - 1) / 16) = 32.
    const long long nCapacity = static_cast<long long>(m_nGrowStep)
        * ((static_cast<long long>(m_nGrowStep) + nItems - 1) / m_nGrowStep);
    if (nCapacity > INT_MAX)
        return FALSE;
    if (nCapacity != m_nCapacity) {
        const std::size_t nOldBytes = static_cast<std::size_t>(m_nCapacity) * m_nItemSize;
        const std::size_t nNewBytes = static_cast<std::size_t>(nCapacity) * m_nItemSize;
        BYTE* pItems = static_cast<BYTE*>(std::realloc(m_pItems, nNewBytes));
        if (!pItems) {
            if (nNewBytes > nOldBytes)
                return FALSE;
            // A smaller block that cannot be had leaves the larger one, which holds every item.
            m_nCount = nItems;
            return TRUE;
        }
        // Only bytes beyond the old capacity are cleared; slots between the count and the capacity
        // may still hold removed items.
        if (nNewBytes > nOldBytes)
            std::memset(pItems + nOldBytes, 0, nNewBytes - nOldBytes);
        m_pItems = pItems;
        m_nCapacity = static_cast<int>(nCapacity);
    }
    m_nCount = nItems;
    return TRUE;
}

BOOL CItemStore::InsertGap(int nIndex, int n)
{
    if (nIndex < 0 || nIndex > m_nCount || n < 0 || n > INT_MAX - m_nCount)
        return FALSE;
    const int nOldCount = m_nCount;
    if (!SetCount(nOldCount + n))
        return FALSE;
    // The gap is not cleared: opening one item at index 1 of A B C leaves A B B C, with the old B
    // still in the gap until the caller overwrites it.
    if (n > 0 && nIndex < nOldCount) {
        std::memmove(GetItem(nIndex + n), GetItem(nIndex),
                     static_cast<std::size_t>(nOldCount - nIndex) * m_nItemSize);
    }
    return TRUE;
}

BOOL CItemStore::RemoveRange(int nIndex, int n)
{
    // The index must name an existing item, so even removing 0 items at the end is refused.
    // Subtracting on the right avoids overflow in nIndex + n.
    if (nIndex < 0 || nIndex >= m_nCount || n < 0 || n > m_nCount - nIndex)
        return FALSE;
    const int nTail = m_nCount - nIndex - n;
    // Removing 2 items at index 1 of A B C D E leaves a tail of 2, and D E moves down to give A D
    // E.
    if (n > 0 && nTail > 0)
        std::memmove(GetItem(nIndex), GetItem(nIndex + n), static_cast<std::size_t>(nTail) * m_nItemSize);
    return SetCount(m_nCount - n);
}

void CItemStore::Free()
{
    SetCount(0);
}
