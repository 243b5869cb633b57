#include "settings/MidiOptions.h"

#include "engine/SysxBuffers.h"
#include "engine/Transport.h"
#include "model/Seq.h"
#include "model/SeqRecords.h"
#include "settings/GlobalSettings.h"

namespace {

constexpr DWORD kNoteBits = 0x03;
// The bits of the kinds after notes, in order.
constexpr DWORD kOtherEventBits[kRecordEventKinds - 1] = {0x04, 0x08, 0x10, 0x20, 0x40};

// The program's default for new songs: notes, controllers, patch changes and pitch wheel at
// every start, whatever "RxEventMask" holds; the options change it for the run.
DWORD g_dwDefaultEventMask = 0x5B;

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
    return g_dwDefaultEventMask;
}

void ApplyRecordEventMask(DWORD dwEventMask, CSeq* pCurrent)
{
    WriteGlobalSetting(kSettingRxEventMask, static_cast<int>(dwEventMask));
    g_dwDefaultEventMask = dwEventMask;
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
