#include "editing/WipeRanges.h"

#include <algorithm>

void CWipeRanges::Add(const CWipeRecRange& range)
{
    const auto it = std::upper_bound(m_ranges.begin(), m_ranges.end(), range,
                                     [](const CWipeRecRange& a, const CWipeRecRange& b) { return a.nStart < b.nStart; });
    m_nLast = static_cast<size_t>(it - m_ranges.begin());
    m_ranges.insert(it, range);
}

void CWipeRanges::CloseLast(LONGLONG nEnd)
{
    if (m_nLast < m_ranges.size())
        m_ranges[m_nLast].nEnd = nEnd;
}
