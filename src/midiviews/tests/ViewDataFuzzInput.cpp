#include "midiviews/tests/ViewDataFuzzInput.h"

#include <vector>

#include "midiviews/EventViewData.h"

bool RunViewDataFuzzInput(const uint8_t* pData, size_t nSize)
{
    CEventViewData data;
    data.tracks = {-7};
    if (!ParseEventViewData(pData, nSize, data))
        return data.tracks == std::vector<int>{-7};
    if (nSize != CEventViewData::kFixedBytes + 4 * data.tracks.size())
        return false;
    return FormatEventViewData(data) == std::vector<BYTE>(pData, pData + nSize);
}
