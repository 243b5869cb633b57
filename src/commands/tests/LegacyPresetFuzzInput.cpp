/*
 * Feeds arbitrary bytes to the legacy quantize conversion and judges the outcome by their length.
 * Too few bytes must be refused with the shared options still at their defaults; otherwise the
 * preset stream is read back and compared with the options the conversion set. The shared options
 * are reset before and after, so one input cannot influence the next.
 */
#include "LegacyPresetFuzzInput.h"

#include <algorithm>

#include "commands/Quantize.h"
#include "platform/base/CString.h"
#include "platform/base/CArchive.h"
#include "platform/base/CException.h"
#include "platform/base/Stream.h"
#include "platform/base/Variant.h"
#include "platform/base/VariantArchive.h"

namespace {

// The options' values as the preset stream gives them back, read into fresh options.
bool ReadBack(IStream* pStream, CQuantizeOptions& read)
{
    // The conversion leaves the stream positioned after what it wrote, so reading has to go back
    // to the start.
    LARGE_INTEGER zero{};
    if (FAILED(pStream->Seek(zero, STREAM_SEEK_SET, nullptr)))
        return false;
    try {
        COleStreamFile file(pStream);
        CArchive ar(&file, CArchive::load, 4096);
        // The stream is read purely by position, so this order must match the order of writing.
        for (CProperty* pProp : read.InBindingOrder()) {
            VARIANT var;
            VariantInit(&var);
            ar >> var;
            pProp->SetValue(var);
            VariantClear(&var);
        }
        ar.Close();
    } catch (CException* pException) {
        pException->Delete();
        return false;
    }
    return true;
}

bool SameValues(CQuantizeOptions& a, CQuantizeOptions& b)
{
    // Nine is the number of quantize options; values are compared through their formatted text.
    for (size_t i = 0; i < 9; ++i) {
        CString strA;
        CString strB;
        a.InBindingOrder()[i]->Format(strA, nullptr);
        b.InBindingOrder()[i]->Format(strB, nullptr);
        if (strA != strB)
            return false;
    }
    return true;
}

}  // namespace

bool RunLegacyPresetFuzzInput(const uint8_t* pData, size_t nSize)
{
    CQuantizeOptions& options = GetQuantizeOptions();
    options.Reset();
    IStream* pStream = nullptr;
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &pStream)))
        return false;
    CCmdQuantize command;
    // Capped at 1048576 bytes, which keeps the cast to int in range.
    const int nLength = static_cast<int>(std::min<size_t>(nSize, 1 << 20));
    const BOOL bConverted = command.ConvertLegacyPreset(pData, nLength, pStream);
    bool bKept = false;
    if (nSize < static_cast<size_t>(CCmdQuantize::kLegacyRecordBytes)) {
        CQuantizeOptions defaults;
        bKept = !bConverted && SameValues(options, defaults);
    } else if (bConverted) {
        // The stream holds the record's values, the reserved flag as false.
        CQuantizeOptions read;
        // The reserved flag is not copied from the options: the stream carries false even when the
        // record had it set.
        CQuantizeOptions expected;
        expected.resolution.Set(options.resolution.Get());
        expected.strength.Set(options.strength.Get());
        expected.startTimes.Set(options.startTimes.Get());
        expected.durations.Set(options.durations.Get());
        expected.swing.Set(options.swing.Get());
        expected.window.Set(options.window.Get());
        expected.offset.Set(options.offset.Get());
        expected.onlyNotes.Set(options.onlyNotes.Get());
        // Widened before reading, so that the usual limits do not interfere with out-of-range
        // numbers from the record.
        read.strength.SetRange(INT32_MIN, INT32_MAX);
        read.swing.SetRange(INT32_MIN, INT32_MAX);
        read.window.SetRange(INT32_MIN, INT32_MAX);
        bKept = ReadBack(pStream, read) && SameValues(read, expected);
    }
    pStream->Release();
    options.Reset();
    return bKept;
}
