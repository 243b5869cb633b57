#pragma once
// A set of integers held as half-open ranges [start, end) of signed 32-bit values: sorted, each
// non-empty, and neither overlapping nor touching their neighbours (adding merges, removing
// splits). The event selection keeps selected event indices in one and keeps them valid through
// InsertSpan and DeleteSpan when events are inserted or removed. Thread: none of its own; the
// owner serialises access.
#include "foundation/GrowBuf.h"

class CRangeSet : public CGrowBuf
{
public:
    CRangeSet();
    ~CRangeSet() override;

    // Index of the first range whose end is not less than nPosition; the count when none; -1
    // when the set is empty.
    int FindByEnd(int nPosition) const;
    // Index of the last range whose start is not greater than nPosition; -1 when none or when
    // the set is empty.
    int FindByStart(int nPosition) const;
    // Range nIndex; 0, with the outputs unchanged, when the index is out of range.
    BOOL GetRange(int nIndex, int& nStart, int& nEnd) const;

    // Adds [nStart, nEnd): 1 unchanged when they are equal, 0 when nStart > nEnd or memory fails.
    BOOL AddRange(int nStart, int nEnd);
    // Removes [nStart, nEnd) from every range: 0 when nStart >= nEnd or memory fails, else 1
    // (also when nothing was there).
    BOOL RemoveRange(int nStart, int nEnd);
    // Called when n items (n >= 0) were inserted at nAt: later values move up by n and a range
    // holding nAt inside it is split there.
    BOOL InsertSpan(int nAt, int n);
    // Called when -nDelta items (nDelta <= 0) were removed at nAt: values in the span leave,
    // later values move down, and ranges the removal brings together merge.
    BOOL DeleteSpan(int nAt, int nDelta);

private:
    struct CRange
    {
        std::int32_t nStart;
        std::int32_t nEnd;
    };

    CRange& RangeAt(int nIndex) { return *static_cast<CRange*>(GetItem(nIndex)); }
    const CRange& RangeAt(int nIndex) const { return *static_cast<const CRange*>(GetItem(nIndex)); }
    // Positions one past a value or past a span may leave the 32-bit range: searched wide.
    int FindByEndWide(long long nPosition) const;
    void ShiftFrom(int nIndex, long long nBy);
};
