#include "trackview/tests/StripStateFuzzInput.h"

#include <vector>

#include "platform/base/CMemFile.h"
#include "trackview/StripState.h"

namespace {

bool StripFieldsMatch(const CStripStateRecord& a, const CStripStateRecord& b)
{
    return a.bVisible == b.bVisible && a.nHeight == b.nHeight && a.nSizeState == b.nSizeState &&
           a.nMeterStyle == b.nMeterStyle && a.nMeterLocation == b.nMeterLocation && a.nMeterRange == b.nMeterRange &&
           a.nMeterMode == b.nMeterMode && a.bMeterShown == b.bMeterShown &&
           (a.dReal == b.dReal || (a.dReal != a.dReal && b.dReal != b.dReal));
}

// Reads records until one is not ours; false at the first broken promise.
bool ReadStripRecords(CMemFile& file, size_t nSize)
{
    for (;;) {
        const ULONGLONG nBefore = file.GetPosition();
        CStripStateRecord record;
        const auto result = record.Read(&file);
        const ULONGLONG nAfter = file.GetPosition();
        if (nAfter > nSize || nAfter < nBefore)
            return false;
        if (result == CStripStateRecord::kNotOurs)
            return nAfter == nBefore;
        if (nAfter == nBefore)
            return false;
        if (result == CStripStateRecord::kDamaged) {
            if (!StripFieldsMatch(record, CStripStateRecord()))
                return false;
            continue;
        }
        CMemFile written;
        record.Write(&written);
        written.SeekToBegin();
        CStripStateRecord again;
        if (again.Read(&written) != CStripStateRecord::kRead || !StripFieldsMatch(again, record) ||
            written.GetPosition() != written.GetLength())
            return false;
    }
}

}  // namespace

bool RunStripStateFuzzInput(const uint8_t* pData, size_t nSize)
{
    // A buffer of exactly the input's length, so a read past it is seen.
    std::vector<BYTE> bytes(pData, pData + nSize);
    CMemFile file(bytes.empty() ? nullptr : bytes.data(), static_cast<UINT>(bytes.size()));
    const bool bKept = ReadStripRecords(file, nSize);
    file.Detach();
    return bKept;
}
