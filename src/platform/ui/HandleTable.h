#pragma once
// Maps the handles the layer gives out to what they name. Handles are numbers that are never
// given out twice in a run, so a stale handle finds nothing instead of a newer object.
// Thread: every member may be called from any thread; the lock is held for one map operation.
#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/base/Types.h"

template <class TValue>
class CHandleTable
{
public:
    // Returns the new handle as a number; the caller casts it to its handle type.
    UINT_PTR Add(TValue value)
    {
        std::lock_guard guard(m_lock);
        const UINT_PTR nHandle = m_nNext;
        m_nNext += 4;
        m_items.emplace(nHandle, std::move(value));
        return nHandle;
    }
    // Makes an existing handle name value instead; false when it names nothing.
    bool Replace(UINT_PTR nHandle, TValue value)
    {
        std::lock_guard guard(m_lock);
        auto it = m_items.find(nHandle);
        if (it == m_items.end())
            return false;
        it->second = std::move(value);
        return true;
    }
    bool Remove(UINT_PTR nHandle)
    {
        std::lock_guard guard(m_lock);
        return m_items.erase(nHandle) != 0;
    }
    // A default TValue when nHandle names nothing.
    TValue Find(UINT_PTR nHandle) const
    {
        std::lock_guard guard(m_lock);
        auto it = m_items.find(nHandle);
        return it == m_items.end() ? TValue{} : it->second;
    }

    // Every live handle, oldest first.
    std::vector<UINT_PTR> Handles() const
    {
        std::lock_guard guard(m_lock);
        std::vector<UINT_PTR> handles;
        for (const auto& item : m_items)
            handles.push_back(item.first);
        std::sort(handles.begin(), handles.end());
        return handles;
    }

private:
    mutable std::mutex m_lock;                        // guards both members
    std::unordered_map<UINT_PTR, TValue> m_items;
    UINT_PTR m_nNext = 0x10000;                       // clear of small sentinel values
};

template <class THandle>
UINT_PTR HandleNumber(THandle h) { return reinterpret_cast<UINT_PTR>(h); }
template <class THandle>
THandle HandleFromNumber(UINT_PTR n) { return reinterpret_cast<THandle>(n); }
