/*
 * Keeps the driver's system-exclusive receive and echo buffers in line with three settings held in
 * one shared state. Each setter releases the buffers under the old setting, stores the new one,
 * prepares again and then writes the INI. The release has to come first, because the release
 * functions do nothing once their setting is off. On the input side TakeReceivedSysx asks the
 * driver only while bReady is set, a flag that preparing and releasing change under the mutex.
 */
#include "engine/SysxBuffers.h"

#include <algorithm>
#include <mutex>

#include "engine/EngineIni.h"
#include "engine/MidiDriver.h"
#include "engine/MidiInDev.h"
#include "engine/MidiOutDev.h"
#include "engine/MidiPort.h"
#include "platform/seqdriver/ISeqCore.h"

namespace {

constexpr int kAllBuffersFlag = 255;

// mutex guards bReady and the driver's receive and echo buffers while they are released.
struct CSysxBufferState
{
    std::mutex mutex;
    bool bRecordEnabled = true;
    bool bEchoEnabled = false;
    int nBuffersPerPort = 64;
    bool bReady = false;
};

CSysxBufferState& SysxState()
{
    static CSysxBufferState state;
    return state;
}

// The driver when system-exclusive receive is on and there are input ports to serve, else null.
ISeqCore* ReceiveCore(const CSysxBufferState& s, int nPorts)
{
    ISeqCore* pCore = GetMidiDriver().pCore;
    return s.bRecordEnabled && nPorts != 0 ? pCore : nullptr;
}

}   // namespace

void InitSysxEngine()
{
    CSysxBufferState& s = SysxState();
    s.bRecordEnabled = ReadEngineIniInt("SysxRecordEnabled", 1) != 0;
    s.nBuffersPerPort = std::clamp(static_cast<int>(ReadEngineIniInt("SysxRecordBuffers", 64)), 2, 128);
    s.bEchoEnabled = ReadEngineIniInt("SysxEchoEnabled", 0) != 0;
    {
        // The lock ends with this block because PrepareSysxReceive takes the same mutex, which is
        // not recursive: holding it across that call would hang.
        std::lock_guard lock(s.mutex);
        s.bReady = false;
    }
    PrepareSysxReceive();
    PrepareSysxEcho();
}

void PrepareSysxReceive()
{
    CSysxBufferState& s = SysxState();
    const int nPorts = GetInPortCount();
    ISeqCore* pCore = ReceiveCore(s, nPorts);
    if (!pCore)
        return;
    std::lock_guard lock(s.mutex);
    s.bReady = false;
    // One allocation covers the ports together: 2 ports with 64 buffers each ask for 128. When it
    // fails bReady stays false and TakeReceivedSysx answers 0.
    if (!pCore->AllocSysxRecvBuffers(nPorts * s.nBuffersPerPort))
        return;
    s.bReady = true;
    for (int i = 0; i < nPorts; ++i)
        if (CMidiInDev* pDev = GetInPort(i))
            pCore->AddSysxRecvBuffers(s.nBuffersPerPort, static_cast<DWORD>(pDev->GetDeviceId()),
                                      kAllBuffersFlag);
}

void ReleaseSysxReceive()
{
    CSysxBufferState& s = SysxState();
    const int nPorts = GetInPortCount();
    ISeqCore* pCore = ReceiveCore(s, nPorts);
    if (!pCore)
        return;
    std::lock_guard lock(s.mutex);
    if (!s.bReady)
        return;
    // Cleared under the lock before anything is taken down. The buffers are then taken back from
    // the devices before they are freed.
    s.bReady = false;
    for (int i = 0; i < nPorts; ++i)
        if (CMidiInDev* pDev = GetInPort(i))
            pCore->RemoveSysxRecvBuffers(static_cast<DWORD>(pDev->GetDeviceId()));
    pCore->FreeSysxRecvBuffers();
}

void PrepareSysxEcho()
{
    CSysxBufferState& s = SysxState();
    ISeqCore* pCore = GetMidiDriver().pCore;
    const int nOutputs = GetHardwareOutPortCount();
    if (!pCore || !s.bEchoEnabled || nOutputs == 0)
        return;
    if (!pCore->AllocSysxEchoBuffers(nOutputs, s.nBuffersPerPort))
        return;
    for (int i = 0; i < nOutputs; ++i) {
        CMidiOutDev* pDev = GetHardwareOutPort(i);
        if (!pDev || pCore->AddSysxEchoBuffers(s.nBuffersPerPort, pDev->GetHandle(), kAllBuffersFlag) <= 0)
            break;
    }
}

void ReleaseSysxEcho()
{
    CSysxBufferState& s = SysxState();
    ISeqCore* pCore = GetMidiDriver().pCore;
    if (!pCore || !s.bEchoEnabled)
        return;
    std::lock_guard lock(s.mutex);
    pCore->FreeSysxEchoBuffers();
}

void SetSysxRecordEnabled(BOOL bEnabled)
{
    CSysxBufferState& s = SysxState();
    // Any nonzero BOOL counts as on, so 2 matches a setting already enabled and changes nothing.
    if (s.bRecordEnabled == (bEnabled != 0))
        return;
    ReleaseSysxReceive();
    s.bRecordEnabled = bEnabled != 0;
    PrepareSysxReceive();
    WriteEngineIniInt("SysxRecordEnabled", s.bRecordEnabled ? 1 : 0);
}

void SetSysxEchoEnabled(BOOL bEnabled)
{
    CSysxBufferState& s = SysxState();
    if (s.bEchoEnabled == (bEnabled != 0))
        return;
    ReleaseSysxEcho();
    s.bEchoEnabled = bEnabled != 0;
    PrepareSysxEcho();
    WriteEngineIniInt("SysxEchoEnabled", s.bEchoEnabled ? 1 : 0);
}

void SetSysxRecordBuffers(int nCount)
{
    CSysxBufferState& s = SysxState();
    // Clamped before the comparison, so asking for 1 while 2 is in force returns without touching
    // the buffers.
    nCount = std::clamp(nCount, 2, 128);
    if (s.nBuffersPerPort == nCount)
        return;
    // Both kinds are allocated by this count, so both are rebuilt.
    ReleaseSysxReceive();
    ReleaseSysxEcho();
    s.nBuffersPerPort = nCount;
    PrepareSysxReceive();
    PrepareSysxEcho();
    WriteEngineIniInt("SysxRecordBuffers", nCount);
}

BOOL IsSysxRecordEnabled()
{
    return SysxState().bRecordEnabled;
}

int GetSysxRecordBuffers()
{
    return SysxState().nBuffersPerPort;
}

DWORD TakeReceivedSysx(BYTE* pBuffer, WORD wSize)
{
    CSysxBufferState& s = SysxState();
    // Holding the lock through the copy keeps the receive buffers from being freed while the
    // driver fills pBuffer.
    std::lock_guard lock(s.mutex);
    ISeqCore* pCore = GetMidiDriver().pCore;
    if (!s.bReady || !pCore)
        return 0;
    return pCore->GetSysxMessage(pBuffer, wSize, 1);
}
