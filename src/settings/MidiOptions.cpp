#include "settings/MidiOptions.h"

#include "engine/SysxBuffers.h"
#include "engine/Transport.h"
#include "model/Seq.h"
#include "model/SeqRecords.h"
#include "platform/base/SettingsKey.h"

namespace {

constexpr const char* kEventMaskValue = "RxEventMask";
constexpr DWORD kInitialEventMask = 0x5B;
constexpr DWORD kNoteBits = 0x03;
// The bits of the kinds after notes, in order.
constexpr DWORD kOtherEventBits[kRecordEventKinds - 1] = {0x04, 0x08, 0x10, 0x20, 0x40};

} // namespace

RecordEventChecks RecordEventChecksFromMask(DWORD dwMask)
{
    RecordEventChecks checks{};
    checks[0] = (dwMask & kNoteBits) != 0;
    for (int i = 1; i < kRecordEventKinds; ++i)
        checks[i] = (dwMask & kOtherEventBits[i - 1]) != 0;
    return checks;
}

DWORD EventMaskFromRecordEventChecks(const RecordEventChecks& checks)
{
    DWORD dwMask = checks[0] ? kNoteBits : 0;
    for (int i = 1; i < kRecordEventKinds; ++i)
        if (checks[i])
            dwMask |= kOtherEventBits[i - 1];
    return dwMask;
}

DWORD GetDefaultRecordEventMask()
{
    return static_cast<DWORD>(CRegKey("", FALSE).GetInt(kEventMaskValue, static_cast<int>(kInitialEventMask)));
}

void ApplyRecordEventMask(DWORD dwEventMask, CSeq* pCurrent)
{
    CRegKey("", TRUE).SetInt(kEventMaskValue, static_cast<int>(dwEventMask));
    if (pCurrent) {
        RecordFilter filter = pCurrent->GetRecordFilterRecord();
        filter.nFilter = static_cast<LONG>(dwEventMask);
        pCurrent->SetRecordFilter(filter);
    }
}

void ApplyMidiOptions(const CMidiOptions& options, CSeq* pCurrent)
{
    ApplyRecordEventMask(options.dwEventMask, pCurrent);
    SetSysxRecordBuffers(options.nSysxBuffers);
    SetSysxEchoEnabled(options.bSysxEcho);
    SetSysxRecordEnabled(options.bSysxRecord);
    CTransport::SetPumpDataMsec(options.nPumpDataMsec);
}
