/*
 * Turns a sequence's thru record into one driver call and keeps the program-wide local-on port.
 * The setters store a value and, on request, run Apply, which resolves port numbers to device
 * handles at that moment; after the output ports change it has to run again, or the driver keeps
 * the earlier handles.
 */
#include "engine/MidiThru.h"

#include <atomic>

#include "engine/EngineIni.h"
#include "engine/MidiDriver.h"
#include "engine/MidiOutDev.h"
#include "engine/MidiPort.h"
#include "model/SeqRecords.h"
#include "platform/seqdriver/ISeqCore.h"

namespace {

// Indexes into the record's aValue array, so the numbers must stay in step with how records are
// stored.
enum Field
{
    kMode = 0,
    kPort = 1,
    kChannel = 2,
    kKeyOffset = 3,
    kVelocityOffset = 4,
    kExcludedChannel = 5,
};

constexpr const char* kLocalOnPortKey = "LocalOnPort";

// The program-wide local-on port, read at the run's first construction.
struct CLocalOnPort
{
    int nPort = static_cast<int>(ReadEngineIniInt(kLocalOnPortKey, -1));
};

CEngineIniSnapshot<CLocalOnPort> g_localOnPort;
std::atomic<int> g_nExcludedChannel{-1};   // written on the user-interface thread, read on the input thread

DWORD HandleOf(CMidiOutDev* pDev)
{
    return pDev ? pDev->GetHandle() : 0;
}

}   // namespace

CMidiThru::CMidiThru(MidiThruInfo& record) : m_record(record)
{
    // The result is not needed; the call makes the INI value be read now.
    g_localOnPort.Get();
}

DWORD CMidiThru::Apply()
{
    ISeqCore* pCore = GetMidiDriver().pCore;
    // Returns before the excluded channel is updated, so GetExcludedChannel keeps its earlier
    // value.
    if (!pCore)
        return SEQ_ERR_ERROR;
    const LONG* a = m_record.aValue;
    // The range test stops the look-up from wrapping: with 3 outputs, port 4 would otherwise echo
    // to entry 1.
    const DWORD hEcho = IsHardwareOutPort(a[kPort]) ? HandleOf(GetHardwareOutPort(a[kPort])) : 0;
    const int nLocalOn = g_localOnPort.Get().nPort;
    const DWORD hLocalOn = nLocalOn != -1 ? HandleOf(GetHardwareOutPort(nLocalOn)) : 0;
    g_nExcludedChannel = a[kExcludedChannel];
    return pCore->SetThru(a[kMode], hEcho, a[kChannel], a[kKeyOffset], a[kVelocityOffset], hLocalOn,
                          a[kExcludedChannel]);
}

void CMidiThru::Set(int nField, int nValue, BOOL bApply)
{
    m_record.aValue[nField] = nValue;
    // Several fields can be stored with bApply 0 and reach the driver together with the last one.
    if (bApply)
        Apply();
}

int CMidiThru::GetMode() const
{
    return m_record.aValue[kMode];
}

void CMidiThru::SetMode(int nMode, BOOL bApply)
{
    Set(kMode, nMode, bApply);
}

void CMidiThru::SetPort(int nPort, BOOL bApply)
{
    Set(kPort, nPort, bApply);
}

void CMidiThru::SetChannel(int nChannel, BOOL bApply)
{
    Set(kChannel, nChannel, bApply);
}

void CMidiThru::SetKeyOffset(int nOffset, BOOL bApply)
{
    Set(kKeyOffset, nOffset, bApply);
}

void CMidiThru::SetVelocityOffset(int nOffset, BOOL bApply)
{
    Set(kVelocityOffset, nOffset, bApply);
}

void CMidiThru::SetLocalOnPort(int nPort, BOOL bApply)
{
    // Stored before Apply, which reads the port from here and not from the record.
    g_localOnPort.Set({nPort});
    if (bApply)
        Apply();
    WriteEngineIniInt(kLocalOnPortKey, nPort);
}

int CMidiThru::GetLocalOnPort()
{
    return g_localOnPort.Get().nPort;
}

int CMidiThru::GetExcludedChannel()
{
    return g_nExcludedChannel;
}
