#pragma once
// The storage of the array and dictionary cores: one heap block of fixed-size items whose
// capacity always moves in whole grow steps, up and down: after every change of the count,
// capacity = grow step * ceil(count / grow step), and a count of 0 frees the block. Room a
// resize adds is zero-filled. Also used directly for small tables of fixed-size records.
// Thread: none of its own; the owner serialises access. Owns the block, never its contents.
#include <cstdint>
#include <cstring>

#include "platform/base/Types.h"

// Items are reached through memcpy so that a typed view of a slot (an element written through
// its address) and the core's pointer-sized reading of it never alias.
inline intptr_t ReadItemSlot(const void* pSlot)
{
    intptr_t item;
    std::memcpy(&item, pSlot, sizeof item);
    return item;
}

inline void WriteItemSlot(void* pSlot, intptr_t item)
{
    std::memcpy(pSlot, &item, sizeof item);
}

class CItemStore
{
public:
    CItemStore(int nItemSize, int nGrowStep, int nInitialCount);
    ~CItemStore();
    CItemStore(const CItemStore&) = delete;
    CItemStore& operator=(const CItemStore&) = delete;

    // Empties the store (freeing its block) and reserves room for nInitialCount items; the
    // first change of count applies the capacity rule again.
    void Init(int nItemSize, int nGrowStep, int nInitialCount);
    // Resizes to nItems, keeping the first items; 0 when memory fails or nItems < 0, with the
    // store unchanged.
    BOOL SetCount(int nItems);
    // Opens n items at nIndex (0 <= nIndex <= count, n >= 0); the caller writes the gap.
    BOOL InsertGap(int nIndex, int n);
    // Removes items [nIndex, nIndex + n) (0 <= nIndex < count, n >= 0, nIndex + n <= count).
    BOOL RemoveRange(int nIndex, int n);
    void Free();

    int GetCount() const { return m_nCount; }
    int GetCapacity() const { return m_nCapacity; }
    int GetItemSize() const { return m_nItemSize; }
    // Address of item nIndex; unchecked.
    void* GetItem(int nIndex) { return m_pItems + static_cast<std::size_t>(nIndex) * m_nItemSize; }
    const void* GetItem(int nIndex) const
    {
        return m_pItems + static_cast<std::size_t>(nIndex) * m_nItemSize;
    }

private:
    BYTE* m_pItems = nullptr;   // capacity * item size bytes; null while the capacity is 0
    int m_nItemSize = 0;
    int m_nCount = 0;
    int m_nCapacity = 0;
    int m_nGrowStep = 1;
};
