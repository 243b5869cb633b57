/*
 * Feeds the same bytes to each reader in turn, since any of them may meet damaged data. What a
 * reader accepts goes through its writer and is read again, and the two results must agree. A
 * reader that refuses the input has not failed; only a broken count limit or an unstable round
 * trip returns false.
 */
#include "console/tests/ConsoleProjectDataFuzzInput.h"

#include <cstring>
#include <vector>

#include "console/ConsoleProjectData.h"
#include "console/QarvexConsoleData.h"

namespace {

// Bit patterns, so that a NaN default value compares with itself.
bool SameControls(const std::vector<ControlPersistRecord>& a, const std::vector<ControlPersistRecord>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].nControlId != b[i].nControlId || a[i].nStripKind != b[i].nStripKind
            || a[i].nStripNumber != b[i].nStripNumber
            || std::memcmp(&a[i].fDefaultValue, &b[i].fDefaultValue, sizeof(float)) != 0)
            return false;
    }
    return true;
}

} // namespace

bool RunConsoleProjectDataFuzzInput(const uint8_t* pData, size_t nSize)
{
    // An exact copy, so that a read past the input is a read past its block.
    const std::vector<BYTE> bytes(pData, pData + nSize);
    const BYTE* p = bytes.data();
    for (size_t nRecord : {kStripRecordBytes, kOldStripRecordBytes}) {
        const auto strips = ReadStripRecords(p, nSize, nRecord);
        // The division drops a partial record, so 47 bytes allow one 24-byte record.
        if (strips.size() > nSize / nRecord)
            return false;
        // The writer makes records of the current size only, so the older size is checked for its
        // count alone.
        if (nRecord == kStripRecordBytes) {
            const auto written = WriteStripRecords(strips);
            if (ReadStripRecords(written.data(), written.size(), nRecord) != strips)
                return false;
        }
    }
    const auto controls = ReadControlRecords(p, nSize);
    // The first 4 bytes hold the count. With fewer, the unsigned subtraction would wrap to a huge
    // limit, so the size is tested first.
    if (nSize >= 4 && controls.size() > (nSize - 4) / kControlRecordBytes)
        return false;
    const auto writtenControls = WriteControlRecords(controls);
    if (!SameControls(ReadControlRecords(writtenControls.data(), writtenControls.size()), controls))
        return false;
    const auto legacy = ReadLegacyRemoteRecords(p, nSize);
    const auto writtenLegacy = WriteLegacyRemoteRecords(legacy);
    if (ReadLegacyRemoteRecords(writtenLegacy.data(), writtenLegacy.size()) != legacy)
        return false;
    for (bool bOldForm : {false, true}) {
        CConsoleViewData data;
        // The old form is only read, as the writer makes just the current one.
        if (!ReadConsoleViewData(p, nSize, bOldForm, data) || bOldForm)
            continue;
        CConsoleViewData again;
        // Comparing written bytes covers every field the writer stores, without a field-by-field
        // comparison here.
        const auto written = WriteConsoleViewData(data);
        if (!ReadConsoleViewData(written.data(), written.size(), false, again)
            || WriteConsoleViewData(again) != written)
            return false;
    }
    CQarvexWindowRecord record;
    if (ReadQarvexWindowRecord(p, nSize, record)) {
        const auto written = WriteQarvexWindowRecord(record);
        CQarvexWindowRecord again;
        if (!ReadQarvexWindowRecord(written.data(), written.size(), again) || WriteQarvexWindowRecord(again) != written)
            return false;
    }
    return true;
}
