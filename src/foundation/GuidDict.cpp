/*
 * Stores GUID and value pairs as flat records in a sorted item store. Lookup, Insert and SetAt
 * first find the lower bound, then compare the GUID there to tell a hit from an insertion point.
 * New entries go in exactly at that point, which keeps the order the search depends on. Inserting
 * or removing shifts later entries, so indexes and element addresses obtained before are stale.
 */
#include "foundation/GuidDict.h"

#include <cstring>

// Keys are compared and copied as raw bytes, so padding would make equal GUIDs differ.
static_assert(sizeof(GUID) == 16, "a GUID key is its 16 bytes");

CGuidToPtrDict::CGuidToPtrDict(int nGrowStep, int nInitialCount)
    : m_store(sizeof(GUID) + sizeof(intptr_t), nGrowStep, nInitialCount)
{
}

CGuidToPtrDict::~CGuidToPtrDict() = default;

int CGuidToPtrDict::CompareAt(int nIndex, REFGUID guid) const
{
    // Byte order is not numeric order: on a little-endian machine a first field of 0x100 sorts
    // before 1.
    return std::memcmp(m_store.GetItem(nIndex), &guid, sizeof(GUID));
}

int CGuidToPtrDict::LowerBound(REFGUID guid) const
{
    return SortedLowerBound(GetCount(), [&](int i) { return CompareAt(i, guid) < 0; });
}

BOOL CGuidToPtrDict::Lookup(REFGUID guid, intptr_t* pValue) const
{
    const int nIndex = LowerBound(guid);
    // The count must be tested first, because CompareAt reads the entry unchecked.
    if (nIndex == GetCount() || CompareAt(nIndex, guid) != 0)
        return FALSE;
    if (pValue)
        *pValue = GetValueAt(nIndex);
    return TRUE;
}

BOOL CGuidToPtrDict::Insert(REFGUID guid, intptr_t value)
{
    const int nIndex = LowerBound(guid);
    if (nIndex < GetCount() && CompareAt(nIndex, guid) == 0)
        return FALSE;
    return InsertEntryAt(nIndex, guid, value);
}

BOOL CGuidToPtrDict::SetAt(REFGUID guid, intptr_t value)
{
    const int nIndex = LowerBound(guid);
    if (nIndex < GetCount() && CompareAt(nIndex, guid) == 0) {
        WriteItemSlot(ElementAt(nIndex), value);
        return TRUE;
    }
    return InsertEntryAt(nIndex, guid, value);
}

BOOL CGuidToPtrDict::RemoveAt(int nIndex)
{
    return m_store.RemoveRange(nIndex, 1);
}

BOOL CGuidToPtrDict::RemoveAll()
{
    const int nCount = GetCount();
    // RemoveRange refuses index 0 in an empty store, so that case answers here with the count, 0.
    if (nCount <= 0)
        return nCount;
    return m_store.RemoveRange(0, nCount);
}

BOOL CGuidToPtrDict::InsertEntryAt(int nIndex, REFGUID guid, intptr_t value)
{
    if (!m_store.InsertGap(nIndex, 1))
        return FALSE;
    std::memcpy(m_store.GetItem(nIndex), &guid, sizeof(GUID));
    WriteItemSlot(ElementAt(nIndex), value);
    return TRUE;
}
