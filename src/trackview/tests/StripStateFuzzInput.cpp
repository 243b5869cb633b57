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

bool StripFieldsMatch(const CAudioStripStateRecord& a, const CAudioStripStateRecord& b)
{
    return a.nStyle == b.nStyle && a.nLocation == b.nLocation && a.nRange == b.nRange && a.nMode == b.nMode &&
           a.bShown == b.bShown;
}

enum class EStep
{
    kBroken,
    kNotOurs,
    kTaken,
};

// One record of type TRecord at the file's position, with the reader's promises checked.
template <class TRecord>
EStep ReadOneRecord(CMemFile& file, size_t nSize)
{
    const ULONGLONG nBefore = file.GetPosition();
    TRecord record;
    const auto result = record.Read(&file);
    const ULONGLONG nAfter = file.GetPosition();
    if (nAfter > nSize || nAfter < nBefore)
        return EStep::kBroken;
    if (result == CStripStateRecord::kNotOurs)
        return nAfter == nBefore ? EStep::kNotOurs : EStep::kBroken;
    if (nAfter == nBefore)
        return EStep::kBroken;
    if (result == CStripStateRecord::kDamaged)
        return StripFieldsMatch(record, TRecord()) ? EStep::kTaken : EStep::kBroken;
    CMemFile written;
    record.Write(&written);
    written.SeekToBegin();
    TRecord again;
    if (again.Read(&written) != CStripStateRecord::kRead || !StripFieldsMatch(again, record) ||
        written.GetPosition() != written.GetLength())
        return EStep::kBroken;
    return EStep::kTaken;
}

// Reads records until one is not ours, each strip's as a pane does: an audio strip's record
// when there is one, then the state record; false at the first broken promise.
bool ReadStripRecords(CMemFile& file, size_t nSize)
{
    for (;;) {
        if (ReadOneRecord<CAudioStripStateRecord>(file, nSize) == EStep::kBroken)
            return false;
        const EStep step = ReadOneRecord<CStripStateRecord>(file, nSize);
        if (step != EStep::kTaken)
            return step == EStep::kNotOurs;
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
