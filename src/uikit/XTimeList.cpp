/*
 * Owns heap copies of time values and finds the one nearest a given time. Sort has to run after
 * the last Add and before FindNearest, whose bisection relies on ascending uticks. Sorting moves
 * only the pointers, so the copies stay where they were allocated.
 */
#include "uikit/XTimeList.h"

#include <new>

CXTimeList::~CXTimeList()
{
    RemoveAll();
}

HRESULT CXTimeList::Add(const CXTime& time)
{
    CXTime* pItem = new (std::nothrow) CXTime(time);
    if (!pItem)
        return E_FAIL;
    // The array holds the pointer only on success, so a refused copy is freed here.
    if (!m_items.InsertAt(-1, pItem)) {
        delete pItem;
        return E_FAIL;
    }
    return 0;
}

void CXTimeList::RemoveAll()
{
    for (int i = 0; i < m_items.GetCount(); ++i)
        delete m_items.GetAt(i);
    m_items.RemoveAll();
}

void CXTimeList::Sort()
{
    const int n = m_items.GetCount();
    // Shell sort: the final pass at gap 1 is a plain insertion sort, which settles the order.
    for (int nGap = n / 2; nGap > 0; nGap /= 2) {
        for (int i = nGap; i < n; ++i) {
            CXTime* pItem = m_items.GetAt(i);
            const LONGLONG nTicks = pItem->GetTicks();
            int j = i;
            for (; j >= nGap && m_items.GetAt(j - nGap)->GetTicks() > nTicks; j -= nGap)
                *m_items.ElementAt(j) = m_items.GetAt(j - nGap);
            *m_items.ElementAt(j) = pItem;
        }
    }
}

CXTime CXTimeList::FindNearest(const CXTime& t) const
{
    const int n = m_items.GetCount();
    if (n == 0)
        return t;
    if (n == 1)
        return GetAt(0);
    const LONGLONG nTicks = t.GetTicks();
    int nLow = 0;
    int nHigh = n;
    int nMid = n / 2;
    for (;;) {
        const LONGLONG nAt = GetAt(nMid).GetTicks();
        if (nAt < nTicks)
            nLow = nMid;
        else if (nAt > nTicks)
            nHigh = nMid;
        else
            break;
        // With 10, 20, 30, 40 and t = 25 the middle goes 2, 1, 1 and stops at 20, the last item
        // below t; 30 is equally near and wins.
        nMid = (nLow + nHigh) / 2;
        if (nMid == nLow || nMid == nHigh)
            break;
    }
    if (nMid == n - 1)
        return GetAt(nMid);
    // Before the first item both distances favour it; exactly between two, the later wins.
    const LONGLONG nBefore = nTicks - GetAt(nMid).GetTicks();
    const LONGLONG nAfter = GetAt(nMid + 1).GetTicks() - nTicks;
    return nAfter <= nBefore ? GetAt(nMid + 1) : GetAt(nMid);
}
