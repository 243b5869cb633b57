#pragma once
// The ranges an overwrite recording wipes out of a project's old material: noted while the
// pass records, consumed by the pass's completion.
// Thread: user-interface thread.
#include <vector>

#include "platform/base/Types.h"

struct CWipeRecRange
{
    int nTrack;
    LONGLONG nStart;   // uticks
    LONGLONG nEnd;     // uticks
};

// Kept sorted by start; a range joins after those that start at the same time.
class CWipeRanges
{
public:
    void Add(const CWipeRecRange& range);
    // The end of the range added last (the one still open while recording goes on).
    void CloseLast(LONGLONG nEnd);
    const std::vector<CWipeRecRange>& Get() const { return m_ranges; }
    bool IsEmpty() const { return m_ranges.empty(); }
    void Clear() { m_ranges.clear(); }

private:
    std::vector<CWipeRecRange> m_ranges;
    size_t m_nLast = 0;
};
