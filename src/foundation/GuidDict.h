#pragma once
// Dictionaries keyed by GUID: the untyped core CGuidToPtrDict of (GUID, pointer-sized value)
// entries and the typed CGuidDict over it. Entries are kept in ascending byte-wise order of the
// 16 GUID bytes as they lie in memory (memcmp order); GUIDs are unique. Thread: none of their
// own; the owner serialises access. They never delete what their values point to.
#include "foundation/Collection.h"
#include "foundation/ItemStore.h"

class CGuidToPtrDict : public CCollection
{
public:
    explicit CGuidToPtrDict(int nGrowStep = 16, int nInitialCount = 0);
    ~CGuidToPtrDict() override;
    CGuidToPtrDict(const CGuidToPtrDict&) = delete;
    CGuidToPtrDict& operator=(const CGuidToPtrDict&) = delete;

    int GetCount() const { return m_store.GetCount(); }
    // Index of the first entry whose GUID is not less than guid; the count when there is none.
    int LowerBound(REFGUID guid) const;
    // 1 when guid is present; its value is copied to *pValue when pValue is given.
    BOOL Lookup(REFGUID guid, intptr_t* pValue) const;
    // 0 when guid is present (its value stays) or memory fails.
    BOOL Insert(REFGUID guid, intptr_t value);
    // Replaces the value of a present GUID or inserts the entry; 0 only when memory fails.
    BOOL SetAt(REFGUID guid, intptr_t value);
    BOOL RemoveAt(int nIndex);
    // Empties the dictionary: 0 when it was empty already, else 1.
    BOOL RemoveAll();
    // Value of entry nIndex and its address; unchecked.
    intptr_t GetValueAt(int nIndex) const
    {
        return ReadItemSlot(static_cast<const BYTE*>(m_store.GetItem(nIndex)) + sizeof(GUID));
    }
    void* ElementAt(int nIndex) { return static_cast<BYTE*>(m_store.GetItem(nIndex)) + sizeof(GUID); }

private:
    int CompareAt(int nIndex, REFGUID guid) const;
    BOOL InsertEntryAt(int nIndex, REFGUID guid, intptr_t value);

    CItemStore m_store;   // entries: the 16 GUID bytes, then the value
};

template <ContainerItem T>
class CGuidDict : public CCollection
{
public:
    explicit CGuidDict(int nGrowStep = 16, int nInitialCount = 0) : m_dict(nGrowStep, nInitialCount) {}
    ~CGuidDict() override = default;

    int GetCount() const { return m_dict.GetCount(); }
    T GetAt(int nIndex) const { return ValueFromItem<T>(m_dict.GetValueAt(nIndex)); }
    BOOL Lookup(REFGUID guid, T* pValue = nullptr) const
    {
        intptr_t value;
        if (!m_dict.Lookup(guid, &value))
            return FALSE;
        if (pValue)
            *pValue = ValueFromItem<T>(value);
        return TRUE;
    }
    BOOL Insert(REFGUID guid, T value) { return m_dict.Insert(guid, ItemFromValue(value)); }
    BOOL SetAt(REFGUID guid, T value) { return m_dict.SetAt(guid, ItemFromValue(value)); }
    BOOL RemoveAt(int nIndex) { return m_dict.RemoveAt(nIndex); }
    BOOL RemoveAll() { return m_dict.RemoveAll(); }

private:
    CGuidToPtrDict m_dict;
};
