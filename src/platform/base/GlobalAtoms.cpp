/*
 * Maps 16-bit numbers to reference-counted names in an ordered map, with each public call holding
 * the one mutex throughout. Lookup by name is a linear scan, lookup by number a map search. Adding
 * relies on the map's ascending order to find the lowest gap.
 */
#include "platform/base/GlobalAtoms.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "platform/base/TextCase.h"

namespace {

constexpr ATOM kFirstAtom = 0xC000;
constexpr size_t kMaxAtomName = 255;

struct CAtomEntry
{
    std::string strName;
    int nReferences = 0;
};

struct CAtomTable
{
    std::mutex mutex;
    std::map<ATOM, CAtomEntry> entries;
};

CAtomTable& Atoms()
{
    static CAtomTable s_table;
    return s_table;
}

// Called with the table locked.
ATOM FindLocked(CAtomTable& table, const char* pszName)
{
    for (const auto& [nAtom, entry] : table.entries) {
        if (NamesEqualNoCase(entry.strName, pszName))
            return nAtom;
    }
    return 0;
}

bool IsUsableName(const char* pszName)
{
    return pszName && *pszName && std::strlen(pszName) <= kMaxAtomName;
}

} // namespace

ATOM GlobalAddAtom(const char* pszName)
{
    if (!IsUsableName(pszName))
        return 0;
    CAtomTable& table = Atoms();
    std::lock_guard lock(table.mutex);
    if (const ATOM nAtom = FindLocked(table, pszName)) {
        // The first spelling stays: adding "Bass" and then "BASS" gives one atom with two
        // references that reads back as "Bass".
        ++table.entries[nAtom].nReferences;
        return nAtom;
    }
    // The lowest free number, so released atoms are taken again.
    ATOM nAtom = kFirstAtom;
    // Keys ascend, so the first one that differs from nAtom marks a gap: with 0xC000, 0xC001 and
    // 0xC003 taken, the loop stops at 0xC002.
    for (const auto& [nTaken, entry] : table.entries) {
        if (nTaken != nAtom)
            break;
        // Tested before the increment, which would wrap the 16-bit atom to 0.
        if (nAtom == 0xFFFF)
            return 0;
        ++nAtom;
    }
    table.entries[nAtom] = {pszName, 1};
    return nAtom;
}

ATOM GlobalFindAtom(const char* pszName)
{
    if (!IsUsableName(pszName))
        return 0;
    CAtomTable& table = Atoms();
    std::lock_guard lock(table.mutex);
    return FindLocked(table, pszName);
}

ATOM GlobalDeleteAtom(ATOM nAtom)
{
    CAtomTable& table = Atoms();
    std::lock_guard lock(table.mutex);
    const auto found = table.entries.find(nAtom);
    if (found == table.entries.end())
        return nAtom;
    if (--found->second.nReferences == 0)
        table.entries.erase(found);
    return 0;
}

UINT GlobalGetAtomName(ATOM nAtom, char* pBuffer, int nSize)
{
    if (!pBuffer || nSize <= 0)
        return 0;
    CAtomTable& table = Atoms();
    std::lock_guard lock(table.mutex);
    const auto found = table.entries.find(nAtom);
    if (found == table.entries.end()) {
        pBuffer[0] = '\0';
        return 0;
    }
    // nSize is at least 1 here, so the subtraction cannot go negative; a five-byte name with nSize
    // 4 copies three bytes and returns 3.
    const size_t nLength = std::min(found->second.strName.size(), static_cast<size_t>(nSize - 1));
    std::memcpy(pBuffer, found->second.strName.data(), nLength);
    pBuffer[nLength] = '\0';
    return static_cast<UINT>(nLength);
}
