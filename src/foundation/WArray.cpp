/*
 * A thin layer over the item store, which holds the count and the memory: an insertion opens a gap
 * and fills it, and removals end in the store's RemoveRange.
 */
#include "foundation/WArray.h"

CWPtrArray::CWPtrArray(int nGrowStep, int nInitialCount)
    : m_store(sizeof(intptr_t), nGrowStep, nInitialCount)
{
}

CWPtrArray::~CWPtrArray() = default;

BOOL CWPtrArray::InsertAt(int nIndex, intptr_t value)
{
    if (nIndex == -1)
        nIndex = GetCount();
    if (!m_store.InsertGap(nIndex, 1))
        return FALSE;
    // The slot address is taken only after the gap exists, so no address from before the insertion
    // is used.
    WriteItemSlot(m_store.GetItem(nIndex), value);
    return TRUE;
}

BOOL CWPtrArray::RemoveAt(int nIndex)
{
    if (nIndex >= GetCount())
        return FALSE;
    return m_store.RemoveRange(nIndex, 1);
}

BOOL CWPtrArray::RemoveRange(int nIndex, int n)
{
    return m_store.RemoveRange(nIndex, n);
}

BOOL CWPtrArray::RemoveAll()
{
    const int nCount = GetCount();
    if (nCount <= 0)
        return nCount;
    return m_store.RemoveRange(0, nCount);
}

BOOL CWPtrArray::Find(intptr_t value, int& nIndex) const
{
    const int nCount = GetCount();
    // A negative start counts as 0; a start at or past the count misses at once.
    for (int i = nIndex > 0 ? nIndex : 0; i < nCount; ++i) {
        if (GetAt(i) == value) {
            nIndex = i;
            return TRUE;
        }
    }
    nIndex = nCount;
    return FALSE;
}

BOOL CWPtrArray::Remove(intptr_t value)
{
    int nIndex = 0;
    if (!Find(value, nIndex))
        return FALSE;
    return m_store.RemoveRange(nIndex, 1);
}
