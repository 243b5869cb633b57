#pragma once
// Dictionaries kept sorted by key: the untyped core CPtrToPtrDict of (key, value) pairs of
// pointer-sized items and the typed CDict over it. Keys are unique and compared as signed
// integers, also when they are pointers; pair i is the i-th in ascending key order, so
// iteration by index is in key order. Sorted arrays with binary search, no hashing.
// Thread: none of their own; the owner serialises access. They never delete what keys or
// values point to.
#include "foundation/Collection.h"
#include "foundation/ItemStore.h"

class CPtrToPtrDict : public CCollection
{
public:
    explicit CPtrToPtrDict(int nGrowStep = 16, int nInitialCount = 0);
    ~CPtrToPtrDict() override;
    CPtrToPtrDict(const CPtrToPtrDict&) = delete;
    CPtrToPtrDict& operator=(const CPtrToPtrDict&) = delete;

    int GetCount() const { return m_store.GetCount(); }
    // Index of the first pair whose key is not less than key; the count when there is none.
    int LowerBound(intptr_t key) const;
    // 1 when key is present; its value is copied to *pValue when pValue is given. A miss leaves
    // *pValue unchanged.
    BOOL Lookup(intptr_t key, intptr_t* pValue) const;
    // 0 when key is present (its value stays) or memory fails.
    BOOL Insert(intptr_t key, intptr_t value);
    // Replaces the value of a present key or inserts the pair; 0 only when memory fails.
    BOOL SetAt(intptr_t key, intptr_t value);
    BOOL RemoveKey(intptr_t key);
    BOOL RemoveAt(int nIndex);
    // Empties the dictionary: 0 when it was empty already, else 1.
    BOOL RemoveAll();
    // Key and value of pair nIndex; 0, with the outputs unchanged, when the index is out of range.
    BOOL GetEntryAt(int nIndex, intptr_t& key, intptr_t& value) const;
    // Value of pair nIndex and its address; unchecked.
    intptr_t GetValueAt(int nIndex) const { return ReadItemSlot(ValueSlot(nIndex)); }
    void* ElementAt(int nIndex) { return static_cast<BYTE*>(m_store.GetItem(nIndex)) + sizeof(intptr_t); }

private:
    intptr_t KeyAt(int nIndex) const { return ReadItemSlot(m_store.GetItem(nIndex)); }
    const void* ValueSlot(int nIndex) const
    {
        return static_cast<const BYTE*>(m_store.GetItem(nIndex)) + sizeof(intptr_t);
    }
    BOOL InsertPairAt(int nIndex, intptr_t key, intptr_t value);

    CItemStore m_store;   // pairs: key, then value
};

template <ContainerItem K, ContainerItem V>
class CDict : public CTypedCollection<V>
{
public:
    explicit CDict(int nGrowStep = 16, int nInitialCount = 0) : m_dict(nGrowStep, nInitialCount) {}
    ~CDict() override = default;

    int GetCount() const override { return m_dict.GetCount(); }
    V* ElementAt(int nIndex) override { return static_cast<V*>(m_dict.ElementAt(nIndex)); }
    V GetAt(int nIndex) const override { return ValueFromItem<V>(m_dict.GetValueAt(nIndex)); }

    BOOL Lookup(K key, V* pValue = nullptr) const
    {
        intptr_t value;
        if (!m_dict.Lookup(ItemFromKey(key), &value))
            return FALSE;
        if (pValue)
            *pValue = ValueFromItem<V>(value);
        return TRUE;
    }
    BOOL Insert(K key, V value) { return m_dict.Insert(ItemFromKey(key), ItemFromValue(value)); }
    BOOL SetAt(K key, V value) { return m_dict.SetAt(ItemFromKey(key), ItemFromValue(value)); }
    BOOL RemoveKey(K key) { return m_dict.RemoveKey(ItemFromKey(key)); }
    BOOL RemoveAt(int nIndex) { return m_dict.RemoveAt(nIndex); }
    BOOL RemoveAll() { return m_dict.RemoveAll(); }
    BOOL GetEntryAt(int nIndex, K& key, V& value) const
    {
        intptr_t keyItem;
        intptr_t valueItem;
        if (!m_dict.GetEntryAt(nIndex, keyItem, valueItem))
            return FALSE;
        key = KeyFromItem<K>(keyItem);
        value = ValueFromItem<V>(valueItem);
        return TRUE;
    }

private:
    CPtrToPtrDict m_dict;
};
