/*
 * Keeps integers of pointer size sorted and unique in an array; lookup, insertion and removal all
 * start from LowerBound.
 */
#include "foundation/Set.h"

CPtrSet::CPtrSet(int nGrowStep, int nInitialCount) : m_array(nGrowStep, nInitialCount)
{
}

CPtrSet::~CPtrSet() = default;

// In {3, 7, 9}, 7 gives 1, 8 gives 2 and 10 gives 3, the count, so callers check the index before
// reading.
int CPtrSet::LowerBound(intptr_t value) const
{
    return SortedLowerBound(GetCount(), [&](int i) { return GetAt(i) < value; });
}

BOOL CPtrSet::Contains(intptr_t value) const
{
    const int nIndex = LowerBound(value);
    return nIndex < GetCount() && GetAt(nIndex) == value;
}

BOOL CPtrSet::Add(intptr_t value, BOOL bFailIfPresent)
{
    const int nIndex = LowerBound(value);
    if (nIndex < GetCount() && GetAt(nIndex) == value)
        return bFailIfPresent ? FALSE : TRUE;
    return m_array.InsertAt(nIndex, value);
}

BOOL CPtrSet::Remove(intptr_t value)
{
    const int nIndex = LowerBound(value);
    if (nIndex == GetCount() || GetAt(nIndex) != value)
        return FALSE;
    return m_array.RemoveAt(nIndex);
}
