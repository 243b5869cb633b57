#include "foundation/RangeSet.h"

#include <algorithm>

#include "foundation/Collection.h"

namespace {

// Moves a value by a 64-bit amount; like the 32-bit arithmetic the ranges are kept in, a result
// outside the 32-bit range wraps.
std::int32_t Moved(std::int32_t nValue, long long nBy)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(nValue + nBy));
}

}  // namespace

CRangeSet::CRangeSet() : CGrowBuf(sizeof(CRange), 4, FALSE)
{
}

CRangeSet::~CRangeSet() = default;

int CRangeSet::FindByEndWide(long long nPosition) const
{
    if (GetCount() == 0)
        return -1;
    return SortedLowerBound(GetCount(), [&](int i) { return RangeAt(i).nEnd < nPosition; });
}

int CRangeSet::FindByEnd(int nPosition) const
{
    return FindByEndWide(nPosition);
}

int CRangeSet::FindByStart(int nPosition) const
{
    if (GetCount() == 0)
        return -1;
    // The first range starting after the position, less one.
    return SortedLowerBound(GetCount(), [&](int i) { return RangeAt(i).nStart <= nPosition; }) - 1;
}

BOOL CRangeSet::GetRange(int nIndex, int& nStart, int& nEnd) const
{
    if (nIndex < 0 || nIndex >= GetCount())
        return FALSE;
    nStart = RangeAt(nIndex).nStart;
    nEnd = RangeAt(nIndex).nEnd;
    return TRUE;
}

void CRangeSet::ShiftFrom(int nIndex, long long nBy)
{
    for (int i = nIndex; i < GetCount(); ++i) {
        CRange& range = RangeAt(i);
        range.nStart = Moved(range.nStart, nBy);
        range.nEnd = Moved(range.nEnd, nBy);
    }
}

BOOL CRangeSet::AddRange(int nStart, int nEnd)
{
    if (nStart == nEnd)
        return TRUE;
    if (nStart > nEnd)
        return FALSE;
    const int nCount = GetCount();
    const int c = FindByEnd(nStart);   // first range ending at or after the new start
    const int d = FindByStart(nEnd);   // last range starting at or before the new end
    if (nCount > 0 && 0 <= c && c <= d && d < nCount) {
        // Ranges c..d overlap or touch the new one: they become one.
        const int nMergedEnd = std::max(nEnd, RangeAt(d).nEnd);
        CRange& first = RangeAt(c);
        first.nStart = std::min(nStart, first.nStart);
        first.nEnd = nMergedEnd;
        if (c != d) {
            CopyRange(c + 1, *this, d + 1, nCount);
            SetSize(nCount - (d - c));
        }
        return TRUE;
    }
    const int nAt = d + 1;
    if (!InsertItems(nAt, 1))
        return FALSE;
    RangeAt(nAt) = CRange{nStart, nEnd};
    return TRUE;
}

BOOL CRangeSet::RemoveRange(int nStart, int nEnd)
{
    if (nStart >= nEnd)
        return FALSE;
    if (GetCount() == 0)
        return TRUE;
    int c = FindByEnd(nStart);
    int d = FindByStart(nEnd);
    if (d < c)
        return TRUE;
    if (c == d) {
        const CRange range = RangeAt(c);
        if (range.nStart < nStart && nEnd < range.nEnd) {
            if (!InsertItems(c + 1, 1))
                return FALSE;
            RangeAt(c).nEnd = nStart;
            RangeAt(c + 1) = CRange{nEnd, range.nEnd};
        } else if (range.nStart >= nStart && nEnd >= range.nEnd) {
            RemoveItems(c, 1);
        } else if (range.nStart >= nStart) {
            RangeAt(c).nStart = nEnd;
        } else {
            RangeAt(c).nEnd = nStart;
        }
        return TRUE;
    }
    if (RangeAt(c).nStart < nStart) {
        RangeAt(c).nEnd = nStart;
        ++c;
    }
    if (nEnd < RangeAt(d).nEnd)
        RangeAt(d).nStart = nEnd;
    else
        ++d;
    RemoveItems(c, d - c);
    return TRUE;
}

BOOL CRangeSet::InsertSpan(int nAt, int n)
{
    if (n < 0)
        return FALSE;
    if (GetCount() == 0 || n == 0)
        return TRUE;
    int i = FindByEndWide(nAt + 1LL);   // first range ending after nAt
    if (i == GetCount())
        return TRUE;
    if (RangeAt(i).nStart < nAt) {
        if (!InsertItems(i + 1, 1))
            return FALSE;
        const int nOldEnd = RangeAt(i).nEnd;
        RangeAt(i).nEnd = nAt;
        RangeAt(i + 1) = CRange{nAt, nOldEnd};
        ++i;
    }
    ShiftFrom(i, n);
    return TRUE;
}

BOOL CRangeSet::DeleteSpan(int nAt, int nDelta)
{
    if (nDelta > 0)
        return FALSE;
    const int nCount = GetCount();
    if (nCount == 0 || nDelta == 0)
        return TRUE;
    const long long n = -static_cast<long long>(nDelta);
    const long long nSpanEnd = nAt + n;
    int c = FindByEndWide(nAt + 1LL);   // first range ending after nAt
    int d = FindByEndWide(nSpanEnd);    // first range ending at or after the span's end
    if (c == d && c < nCount && RangeAt(c).nStart <= nAt) {
        // One range holds the whole span: it only gets shorter.
        CRange& range = RangeAt(c);
        range.nEnd = Moved(range.nEnd, -n);
        ShiftFrom(c + 1, -n);
        if (range.nStart == range.nEnd)
            RemoveItems(c, 1);
        return TRUE;
    }
    // A range starting before the span keeps its part before it. One starting exactly at nAt
    // lies wholly inside the span here and is removed with the others.
    if (c < nCount && RangeAt(c).nStart < nAt) {
        RangeAt(c).nEnd = nAt;
        ++c;
    }
    if (d < nCount && RangeAt(d).nStart < nSpanEnd) {
        RangeAt(d).nStart = static_cast<std::int32_t>(nSpanEnd);
        if (RangeAt(d).nEnd == nSpanEnd)
            ++d;
    }
    ShiftFrom(d, -n);
    if (c > 0 && d < nCount && RangeAt(c - 1).nEnd == RangeAt(d).nStart) {
        RangeAt(d).nStart = RangeAt(c - 1).nStart;
        --c;
    }
    RemoveItems(c, d - c);
    return TRUE;
}
