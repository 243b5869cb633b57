#pragma once
// Growable arrays in insertion order: the untyped core CWPtrArray of pointer-sized items and
// the typed CWArray over it. Capacity moves in whole grow steps (see CItemStore), each owner
// choosing its step. Thread: none of their own; the owner serialises access. They never delete
// what their items point to: an owner of heap objects deletes each item, then calls RemoveAll.
#include "foundation/Collection.h"
#include "foundation/ItemStore.h"

class CWPtrArray : public CCollection
{
public:
    explicit CWPtrArray(int nGrowStep = 16, int nInitialCount = 0);
    ~CWPtrArray() override;
    CWPtrArray(const CWPtrArray&) = delete;
    CWPtrArray& operator=(const CWPtrArray&) = delete;

    int GetCount() const { return m_store.GetCount(); }
    int GetCapacity() const { return m_store.GetCapacity(); }
    // Item nIndex and its address; unchecked.
    intptr_t GetAt(int nIndex) const { return ReadItemSlot(m_store.GetItem(nIndex)); }
    void* ElementAt(int nIndex) { return m_store.GetItem(nIndex); }

    // nIndex -1 appends; an index above the count fails.
    BOOL InsertAt(int nIndex, intptr_t value);
    BOOL RemoveAt(int nIndex);
    // Removes n items at nIndex (0 <= nIndex < count, nIndex + n <= count).
    BOOL RemoveRange(int nIndex, int n);
    // Empties the array: 0 when it was empty already, else 1 (0 only if memory fails).
    BOOL RemoveAll();
    // Scans from nIndex upward. On a hit nIndex is the item's index and 1 is returned; on a
    // miss nIndex ends at the count.
    BOOL Find(intptr_t value, int& nIndex) const;
    // Removes the first item equal to value; 0 when there is none.
    BOOL Remove(intptr_t value);

private:
    CItemStore m_store;
};

template <ContainerItem T>
class CWArray : public CTypedCollection<T>
{
public:
    explicit CWArray(int nGrowStep = 16, int nInitialCount = 0) : m_array(nGrowStep, nInitialCount) {}
    ~CWArray() override = default;

    int GetCount() const override { return m_array.GetCount(); }
    T* ElementAt(int nIndex) override { return static_cast<T*>(m_array.ElementAt(nIndex)); }
    T GetAt(int nIndex) const override { return ValueFromItem<T>(m_array.GetAt(nIndex)); }

    BOOL InsertAt(int nIndex, T value) { return m_array.InsertAt(nIndex, ItemFromValue(value)); }
    BOOL RemoveAt(int nIndex) { return m_array.RemoveAt(nIndex); }
    BOOL RemoveRange(int nIndex, int n) { return m_array.RemoveRange(nIndex, n); }
    BOOL RemoveAll() { return m_array.RemoveAll(); }
    BOOL Find(T value, int& nIndex) const { return m_array.Find(ItemFromValue(value), nIndex); }
    BOOL Remove(T value) { return m_array.Remove(ItemFromValue(value)); }

private:
    CWPtrArray m_array;
};
