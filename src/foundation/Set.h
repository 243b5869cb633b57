#pragma once
// Sorted sets of unique values: the untyped core CPtrSet of pointer-sized values and the typed
// CSet over it. Values are compared as signed integers, also when they are pointers, and item i
// is the i-th in ascending order. Thread: none of their own; the owner serialises access. They
// never delete what their values point to.
#include "foundation/Collection.h"
#include "foundation/WArray.h"

class CPtrSet : public CCollection
{
public:
    explicit CPtrSet(int nGrowStep = 16, int nInitialCount = 0);
    ~CPtrSet() override;

    int GetCount() const { return m_array.GetCount(); }
    // Value nIndex in ascending order; unchecked.
    intptr_t GetAt(int nIndex) const { return m_array.GetAt(nIndex); }
    // Index of the first value not less than value; the count when there is none.
    int LowerBound(intptr_t value) const;
    BOOL Contains(intptr_t value) const;
    // 1 when value was inserted. A present value answers 1, or 0 when bFailIfPresent is set.
    // 0 when memory fails.
    BOOL Add(intptr_t value, BOOL bFailIfPresent);
    // 1 when value was present and is removed.
    BOOL Remove(intptr_t value);
    BOOL RemoveAll() { return m_array.RemoveAll(); }

private:
    CWPtrArray m_array;
};

template <ContainerItem T>
class CSet : public CCollection
{
public:
    explicit CSet(int nGrowStep = 16, int nInitialCount = 0) : m_set(nGrowStep, nInitialCount) {}
    ~CSet() override = default;

    int GetCount() const { return m_set.GetCount(); }
    T GetAt(int nIndex) const { return KeyFromItem<T>(m_set.GetAt(nIndex)); }
    BOOL Contains(T value) const { return m_set.Contains(ItemFromKey(value)); }
    BOOL Add(T value, BOOL bFailIfPresent = FALSE) { return m_set.Add(ItemFromKey(value), bFailIfPresent); }
    BOOL Remove(T value) { return m_set.Remove(ItemFromKey(value)); }
    BOOL RemoveAll() { return m_set.RemoveAll(); }

private:
    CPtrSet m_set;
};
