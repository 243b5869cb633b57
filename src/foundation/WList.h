#pragma once
// Doubly linked lists in insertion order: the untyped core CWPtrList of pointer-sized values
// and the typed CWList over it. The list remembers the node last reached by index (the cursor),
// so that walking it by increasing or decreasing index costs one step per access.
// Thread: a list has no lock of its own (even reading by index moves the cursor), so its owner
// serialises all access; the node pool they draw from is shared by the whole process and locked.
// Lists never delete what their values point to.
#include "foundation/Collection.h"
#include "foundation/ItemStore.h"

class CWPtrList : public CCollection
{
public:
    struct CNode
    {
        CNode* pNext = nullptr;
        CNode* pPrev = nullptr;
        alignas(intptr_t) BYTE value[sizeof(intptr_t)] = {};

        intptr_t GetValue() const { return ReadItemSlot(value); }
    };

    CWPtrList();
    ~CWPtrList() override;
    CWPtrList(const CWPtrList&) = delete;
    CWPtrList& operator=(const CWPtrList&) = delete;

    int GetCount() const { return m_nCount; }
    BOOL IsEmpty() const { return m_head.pNext == &m_tail; }
    // The node at nIndex, which becomes the cursor; null, clearing the cursor, when nIndex is
    // outside [0, count).
    CNode* GetNodeAt(int nIndex);
    // Address of the value at nIndex. Out of range it is this list's scratch slot, reset to 0
    // on every such call, so a stray write reaches no item and no other list.
    void* ElementAt(int nIndex);
    // Value at nIndex; 0 when nIndex is out of range.
    intptr_t GetAt(int nIndex);
    // nIndex -1 or the count appends; another index inserts before the node at that index, and
    // fails when there is none. 0 also when no node can be had.
    BOOL InsertAt(int nIndex, intptr_t value);
    // Links a new node before pNode, whose index nIndex is (the count for the tail).
    BOOL InsertBefore(CNode* pNode, int nIndex, intptr_t value);
    BOOL RemoveAt(int nIndex);
    // Unlinks pNode, a node of this list, and returns it to the pool.
    void Unlink(CNode* pNode);
    // Walks forward from the node at nIndex, counting nIndex up; 1 on a hit with nIndex at the
    // value, else 0 with nIndex at the count.
    BOOL Find(intptr_t value, int& nIndex);
    // Removes the first node holding value; 0 when there is none.
    BOOL Remove(intptr_t value);
    void RemoveAll();
    // Links followed by GetNodeAt since construction: what access by index has cost.
    long long GetWalkSteps() const { return m_nWalkSteps; }

    // The process-wide node pool: nodes are cut from blocks of 64 that are never given back.
    static CNode* AllocNode();
    static void FreeNode(CNode* pNode);

private:
    void ClearCursor();

    CNode m_head;                 // m_head.pNext is the first node, or &m_tail when empty
    CNode m_tail;                 // m_tail.pPrev is the last node, or &m_head when empty
    int m_nCount = 0;
    CNode* m_pCursor = nullptr;   // node last reached by index; null when m_nCursor is -1
    int m_nCursor = -1;
    alignas(intptr_t) BYTE m_scratch[sizeof(intptr_t)] = {};
    long long m_nWalkSteps = 0;
};

template <ContainerItem T>
class CWList : public CCollection
{
public:
    CWList() = default;
    ~CWList() override = default;

    int GetCount() const { return m_list.GetCount(); }
    BOOL IsEmpty() const { return m_list.IsEmpty(); }
    T GetAt(int nIndex) { return ValueFromItem<T>(m_list.GetAt(nIndex)); }
    T* ElementAt(int nIndex) { return static_cast<T*>(m_list.ElementAt(nIndex)); }
    BOOL InsertAt(int nIndex, T value) { return m_list.InsertAt(nIndex, ItemFromValue(value)); }
    BOOL RemoveAt(int nIndex) { return m_list.RemoveAt(nIndex); }
    BOOL Find(T value, int& nIndex) { return m_list.Find(ItemFromValue(value), nIndex); }
    BOOL Remove(T value) { return m_list.Remove(ItemFromValue(value)); }
    void RemoveAll() { m_list.RemoveAll(); }

private:
    CWPtrList m_list;
};
