#pragma once
// A sorted list of time values to snap to (markers, event edges, clip edges), searched by
// bisection at every mouse move, so it is sorted once when built rather than on each search.
// Thread: user-interface thread. Owns its items: each is a copy the list allocated, bound to
// the converter of the value it copied.
#include "foundation/WArray.h"
#include "foundation/XTime.h"

class CXTimeList
{
public:
    CXTimeList() : m_items(16) {}
    ~CXTimeList();
    CXTimeList(const CXTimeList&) = delete;
    CXTimeList& operator=(const CXTimeList&) = delete;

    int GetCount() const { return m_items.GetCount(); }
    const CXTime& GetAt(int nIndex) const { return *m_items.GetAt(nIndex); }

    // Appends a copy; 0, or E_FAIL when memory runs out (the point is then missing).
    HRESULT Add(const CXTime& time);
    void RemoveAll();
    // Ascending by uticks; an item moves only past a strictly larger one.
    void Sort();
    // The item nearest t (compared in uticks), the later of two equally near; t itself when
    // the list is empty. The list must be sorted.
    CXTime FindNearest(const CXTime& t) const;

private:
    CWArray<CXTime*> m_items;
};
