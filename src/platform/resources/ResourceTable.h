#pragma once
// One kind of resource keyed by id: the string table now, and beside it later the menus,
// accelerators, dialog templates and bitmaps, each a CResourceTable of its own contents type
// (which needs only ==). Subsystems add their entries at start-up. An id added again with
// equal contents is accepted, so a registration may run more than once; with different
// contents it is recorded as a conflict and the first contents stay.
// Thread: Add and Find may be called from any thread. Entries are never removed or changed,
// so a pointer Find returns stays valid as long as the table.
#include <algorithm>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/base/Types.h"

// An id that two registrations gave different contents.
struct CResourceConflict
{
    std::string strKind;            // the table's kind, as "string"
    UINT nId = 0;
    std::string strFirstOwner;      // whose contents the table keeps
    std::string strSecondOwner;     // whose contents were refused
};

template <class T>
class CResourceTable
{
public:
    explicit CResourceTable(std::string_view kind) : m_strKind(kind) {}

    // owner names the registering subsystem for conflict reports. Returns false when nId
    // already holds different contents.
    bool Add(UINT nId, T value, std::string_view owner)
    {
        std::unique_lock lock(m_lock);
        auto [it, inserted] = m_entries.try_emplace(nId, std::move(value), std::string(owner));
        if (inserted || it->second.value == value)
            return true;
        m_conflicts.push_back({m_strKind, nId, it->second.strOwner, std::string(owner)});
        return false;
    }

    // Null when nId has no entry.
    const T* Find(UINT nId) const
    {
        std::shared_lock lock(m_lock);
        auto it = m_entries.find(nId);
        return it == m_entries.end() ? nullptr : &it->second.value;
    }

    // Every id with an entry, in ascending order.
    std::vector<UINT> GetIds() const
    {
        std::shared_lock lock(m_lock);
        std::vector<UINT> ids;
        ids.reserve(m_entries.size());
        for (const auto& entry : m_entries)
            ids.push_back(entry.first);
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    std::vector<CResourceConflict> GetConflicts() const
    {
        std::shared_lock lock(m_lock);
        return m_conflicts;
    }

private:
    struct CEntry
    {
        CEntry(T v, std::string owner) : value(std::move(v)), strOwner(std::move(owner)) {}
        T value;
        std::string strOwner;
    };

    const std::string m_strKind;
    // m_lock guards m_entries and m_conflicts; held for one lookup or insertion.
    mutable std::shared_mutex m_lock;
    std::unordered_map<UINT, CEntry> m_entries;     // node-based: found values never move
    std::vector<CResourceConflict> m_conflicts;
};
