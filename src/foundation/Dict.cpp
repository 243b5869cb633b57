/*
 * Keeps the pairs in one store sorted by key, each pair being two adjacent pointer-sized slots.
 * Operations by key start from LowerBound, whose index either holds the key or is the place where
 * it belongs. Insert and SetAt pass that index to InsertPairAt, which is what keeps the order.
 */
#include "foundation/Dict.h"

CPtrToPtrDict::CPtrToPtrDict(int nGrowStep, int nInitialCount)
    : m_store(2 * sizeof(intptr_t), nGrowStep, nInitialCount)
{
}

CPtrToPtrDict::~CPtrToPtrDict() = default;

int CPtrToPtrDict::LowerBound(intptr_t key) const
{
    // With keys 10, 20 and 30, searching for 20 gives 1, for 25 gives 2 and for 40 gives 3, the
    // count.
    return SortedLowerBound(GetCount(), [&](int i) { return KeyAt(i) < key; });
}

BOOL CPtrToPtrDict::Lookup(intptr_t key, intptr_t* pValue) const
{
    const int nIndex = LowerBound(key);
    // The index can equal the count, where there is no pair to read, so that test comes first.
    if (nIndex == GetCount() || KeyAt(nIndex) != key)
        return FALSE;
    if (pValue)
        *pValue = GetValueAt(nIndex);
    return TRUE;
}

BOOL CPtrToPtrDict::Insert(intptr_t key, intptr_t value)
{
    const int nIndex = LowerBound(key);
    if (nIndex < GetCount() && KeyAt(nIndex) == key)
        return FALSE;
    return InsertPairAt(nIndex, key, value);
}

BOOL CPtrToPtrDict::SetAt(intptr_t key, intptr_t value)
{
    const int nIndex = LowerBound(key);
    if (nIndex < GetCount() && KeyAt(nIndex) == key) {
        WriteItemSlot(ElementAt(nIndex), value);
        return TRUE;
    }
    return InsertPairAt(nIndex, key, value);
}

BOOL CPtrToPtrDict::RemoveKey(intptr_t key)
{
    const int nIndex = LowerBound(key);
    if (nIndex == GetCount() || KeyAt(nIndex) != key)
        return FALSE;
    return m_store.RemoveRange(nIndex, 1);
}

BOOL CPtrToPtrDict::RemoveAt(int nIndex)
{
    return m_store.RemoveRange(nIndex, 1);
}

BOOL CPtrToPtrDict::RemoveAll()
{
    const int nCount = GetCount();
    if (nCount <= 0)
        return nCount;
    return m_store.RemoveRange(0, nCount);
}

BOOL CPtrToPtrDict::GetEntryAt(int nIndex, intptr_t& key, intptr_t& value) const
{
    if (nIndex < 0 || nIndex >= GetCount())
        return FALSE;
    key = KeyAt(nIndex);
    value = GetValueAt(nIndex);
    return TRUE;
}

BOOL CPtrToPtrDict::InsertPairAt(int nIndex, intptr_t key, intptr_t value)
{
    // The gap is opened before either slot is written, so a failure leaves no half-written pair.
    if (!m_store.InsertGap(nIndex, 1))
        return FALSE;
    WriteItemSlot(m_store.GetItem(nIndex), key);
    WriteItemSlot(ElementAt(nIndex), value);
    return TRUE;
}
