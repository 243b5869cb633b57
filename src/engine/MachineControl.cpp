/*
 * Builds MIDI Machine Control messages byte by byte and sends them to one hardware output or to
 * all of them. Each Mmc routine first asks IsMmcOn, then takes a CMmcMessage through Init, AddByte
 * or AddTime, and Send, in that order. The routines share g_mmcState: Send spaces messages by its
 * time stamp, MmcReset remembers the run it was sent in, and MmcRecord alone changes the record
 * flag. MmcStop and MmcUpdatePunch compare against that flag to decide whether a record command is
 * due.
 */
#include "engine/MachineControl.h"

#include <algorithm>
#include <string>

#include "engine/EngineIni.h"
#include "engine/MidiOutDev.h"
#include "engine/MidiPort.h"
#include "model/Seq.h"
#include "model/SeqRecords.h"
#include "model/TempoMap.h"
#include "platform/base/Clock.h"
#include "platform/base/Paths.h"

namespace {

constexpr int kSyncTransmitMmc = 7;
constexpr int kSyncMmcDevice = 8;
constexpr int kAllDevices = 127;

// MMC commands
constexpr BYTE kStop = 0x01;
constexpr BYTE kDeferredPlay = 0x03;
constexpr BYTE kRecordStrobe = 0x06;
constexpr BYTE kRecordExit = 0x07;
constexpr BYTE kReset = 0x0D;
constexpr BYTE kWrite = 0x40;
constexpr BYTE kLocate = 0x44;
constexpr BYTE kAssignSystemMaster = 0x49;
constexpr BYTE kMtcCommand = 0x4B;
constexpr BYTE kEvent = 0x51;

// The options, read when the run's first message is begun.
struct CMmcOptions
{
    DWORD dwDelayMsecs = ReadEngineIniInt("MMCDelayMsecs", 100);
    int nPreRoll = static_cast<int>(
        ReadEngineIniInt("MMCPreRoll", static_cast<int>(ReadEngineIniInt("ChaseDelay", 20))));
    // Anything below -1 is raised to -1, so Send has a single value to test for every port.
    int nPort = std::max(static_cast<int>(ReadEngineIniInt("MMCPort", -1)), -1);
    bool bUseEvent = ReadEngineIniInt("MMCUseEvent", 1) != 0;
};

CEngineIniSnapshot<CMmcOptions> g_mmcOptions;

CMmcOptions Options()
{
    return g_mmcOptions.Get();
}

struct CMmcState
{
    // Starts at 0, so the first send waits only while the tick count itself is below the delay.
    DWORD dwLastSend = 0;
    // The configuration folder of the run the reset went out in, as the options are read once
    // for each (the program has one; each test has its own).
    std::string resetSentIn;
    // The last record command sent, not a state read back from the machine.
    bool bRecording = false;
    IMmcTransport* pTransport = nullptr;
};

CMmcState g_mmcState;

bool IsMmcOn(CSeq* pSeq)
{
    // The null test comes first because both later tests read the sequence.
    return pSeq && pSeq->GetClock() == CSeq::kClockSmpte &&
           pSeq->GetSyncSettingsRecord().aField[kSyncTransmitMmc] != 0;
}

// The sequence's MMC device; a value outside 0..127 (a damaged song) addresses every device,
// so that it can never put a status byte inside a message.
BYTE MmcDevice(CSeq* pSeq)
{
    const LONG nDevice = pSeq->GetSyncSettingsRecord().aField[kSyncMmcDevice];
    // A stored 5 stays 5, while 200 or -1 becomes 127.
    return nDevice >= 0 && nDevice <= kAllDevices ? static_cast<BYTE>(nDevice) : kAllDevices;
}

BOOL PunchRange(int* pIn, int* pOut)
{
    *pIn = 0;
    *pOut = 0;
    // Without a transport the caller gets FALSE and the two zeros set above.
    return g_mmcState.pTransport ? g_mmcState.pTransport->GetPunchRange(pIn, pOut) : FALSE;
}

void SendCommand(CSeq* pSeq, BYTE bCommand)
{
    CMmcMessage msg;
    msg.Init(pSeq, TRUE);
    msg.AddByte(bCommand);
    msg.Send();
}

// The SMPTE rate bits of an MMC hours byte.
int RateBits(int nFormat)
{
    switch (nFormat) {
    case 1: return 0x20;
    case 2: return 0x40;
    case 3: return 0x60;
    default: return 0x00;
    }
}

// Sleeps until dwDelay milliseconds have passed since dwLast; the unsigned difference keeps
// the wait right across the tick counter's wrap.
void WaitSince(DWORD dwLast, DWORD dwDelay)
{
    // The loop measures again after each sleep. With dwLast 0xFFFFFFF0 and a count now of 0x10, 32
    // ms have passed, so a delay of 100 sleeps 68.
    for (DWORD dwSince = GetTickCount() - dwLast; dwSince < dwDelay; dwSince = GetTickCount() - dwLast)
        Sleep(dwDelay - dwSince);
}

}   // namespace

void SetMmcTransport(IMmcTransport* pTransport)
{
    g_mmcState.pTransport = pTransport;
}

void CMmcMessage::Init(CSeq* pSeq, BOOL bAllDevices)
{
    Options();
    m_pSeq = pSeq;
    Begin(bAllDevices);
}

void CMmcMessage::Begin(BOOL bAllDevices)
{
    // Resetting the count lets one object carry several messages in turn, as in MmcSetup.
    m_nCount = 0;
    const BYTE bDevice = bAllDevices || !m_pSeq ? kAllDevices : MmcDevice(m_pSeq);
    AddByte(0xF0);
    AddByte(0x7F);
    AddByte(bDevice);
    AddByte(0x06);
}

int CMmcMessage::AddByte(BYTE bByte)
{
    // The longest message built here, a punch definition, takes 35 bytes with header and F7.
    if (m_nCount < kMaxBytes)
        m_bytes[m_nCount++] = bByte;
    return m_nCount;
}

void CMmcMessage::AddTime(int nTick, BOOL bLessPreRoll)
{
    // Without a sequence or tempo map the zeros stay, so the time field keeps its five bytes.
    int nHours = 0, nMinutes = 0, nSeconds = 0, nFrames = 0, nRate = 0;
    if (const CTempoMap* pMap = m_pSeq ? m_pSeq->GetTempoMap() : nullptr) {
        pMap->FramesToHmsf(pMap->TicksToFrames(nTick), nHours, nMinutes, nSeconds, nFrames);
        nRate = RateBits(pMap->GetSmpteFormat());
    }
    const int nPreRoll = bLessPreRoll ? Options().nPreRoll : 0;
    if (nPreRoll > 0)
        OffsetTime(-nPreRoll, nHours, nMinutes, nSeconds, nFrames);
    // Hours up to 31 leave bits 5 and 6 free for the rate: hour 10 in format 2 gives 0x0A | 0x40 =
    // 0x4A.
    AddByte(static_cast<BYTE>(nHours | nRate));
    AddByte(static_cast<BYTE>(nMinutes));
    AddByte(static_cast<BYTE>(nSeconds));
    AddByte(static_cast<BYTE>(nFrames));
    AddByte(0);
}

void CMmcMessage::OffsetTime(int nTenths, int& nHours, int& nMinutes, int& nSeconds, int& nFrames)
{
    if (nTenths >= 0)
        return;
    // Rounds up: 20 tenths give 29 / 10 = 2 seconds, 25 give 34 / 10 = 3.
    const int nBack = (-nTenths + 9) / 10;
    // For example 00:01:01:12 less 2 seconds is 59 in all, which comes out as 00:00:59:00.
    const int nTotal = nHours * 3600 + nMinutes * 60 + nSeconds - nBack;
    nFrames = 0;
    if (nTotal < 0) {
        nHours = nMinutes = nSeconds = 0;
        return;
    }
    nHours = nTotal / 3600;
    nMinutes = nTotal / 60 % 60;
    nSeconds = nTotal % 60;
}

void CMmcMessage::Send()
{
    // Each Send adds an F7, so a message needs a new Begin or Init before it is sent again.
    AddByte(0xF7);
    const CMmcOptions options = Options();
    if (options.dwDelayMsecs > 0) {
        // The stamp is taken after the wait, so the next message is spaced from this one's real
        // send time.
        WaitSince(g_mmcState.dwLastSend, options.dwDelayMsecs);
        g_mmcState.dwLastSend = GetTickCount();
    }
    const DWORD dwCount = static_cast<DWORD>(m_nCount);
    if (options.nPort == -1) {
        const int nPorts = GetHardwareOutPortCount();
        for (int i = 0; i < nPorts; ++i)
            if (CMidiOutDev* pDev = GetHardwareOutPort(i))
                pDev->SendSysx(m_bytes, dwCount);
    } else if (CMidiOutDev* pDev = GetHardwareOutPort(options.nPort)) {
        pDev->SendSysx(m_bytes, dwCount);
    }
}

void MmcReset(CSeq* pSeq)
{
    if (!IsMmcOn(pSeq))
        return;
    std::string folder = GetConfigFolder();
    // A call made while MMC is off returns earlier and so does not use up the run's one reset.
    if (g_mmcState.resetSentIn == folder)
        return;
    g_mmcState.resetSentIn = std::move(folder);
    SendCommand(pSeq, kReset);
}

void MmcSetup(CSeq* pSeq)
{
    if (!IsMmcOn(pSeq))
        return;
    const BYTE bDevice = MmcDevice(pSeq);
    CMmcMessage msg;
    msg.Init(pSeq, TRUE);
    for (BYTE b : {kAssignSystemMaster, BYTE{0x01}, bDevice})
        msg.AddByte(b);
    msg.Send();
    // With every device addressed there is no single machine to set up as the time-code source.
    if (bDevice == kAllDevices)
        return;
    msg.Init(pSeq, FALSE);
    for (BYTE b : {kWrite, BYTE{0x04}, BYTE{0x5F}, BYTE{0x02}, BYTE{0x00}, BYTE{0x01}})
        msg.AddByte(b);
    msg.Send();
    msg.Init(pSeq, FALSE);
    for (BYTE b : {kMtcCommand, BYTE{0x01}, BYTE{0x02}})
        msg.AddByte(b);
    msg.Send();
}

void MmcLocate(CSeq* pSeq, int nTick)
{
    if (!IsMmcOn(pSeq))
        return;
    CMmcMessage msg;
    msg.Init(pSeq, TRUE);
    // The 6 counts the bytes after it: the 0x01 and the five of the time.
    for (BYTE b : {kLocate, BYTE{0x06}, BYTE{0x01}})
        msg.AddByte(b);
    msg.AddTime(nTick, TRUE);
    msg.Send();
}

void MmcPlay(CSeq* pSeq)
{
    if (!IsMmcOn(pSeq))
        return;
    // The events must be in the machine before it rolls; without a punch range, old ones are
    // cleared.
    if (Options().bUseEvent) {
        int nIn = 0, nOut = 0;
        if (PunchRange(&nIn, &nOut))
            MmcDefinePunch(pSeq, nIn, nOut);
        else
            MmcDefinePunch(pSeq, 0, 0);
    }
    SendCommand(pSeq, kDeferredPlay);
}

void MmcDefinePunch(CSeq* pSeq, int nPunchIn, int nPunchOut)
{
    if (!IsMmcOn(pSeq))
        return;
    CMmcMessage msg;
    msg.Init(pSeq, TRUE);
    // Only a pair of zeros clears; a range from tick 0 to a later tick is programmed as usual.
    if (nPunchIn == 0 && nPunchOut == 0) {
        for (BYTE b : {kEvent, BYTE{0x02}, BYTE{0x01}, BYTE{0x01}, kEvent, BYTE{0x02}, BYTE{0x01}, BYTE{0x02}})
            msg.AddByte(b);
    } else {
        // 0x0C counts the 12 bytes that follow: two register numbers, 0x09 and 0x0A, each with a
        // five-byte time.
        for (BYTE b : {kWrite, BYTE{0x0C}, BYTE{0x09}})
            msg.AddByte(b);
        // Punch times go out exact, since the pre-roll is only for locating.
        msg.AddTime(nPunchIn, FALSE);
        msg.AddByte(0x0A);
        msg.AddTime(nPunchOut, FALSE);
        // Each event names the register written just above as its trigger, so the write has to
        // come first.
        for (BYTE b : {kEvent, BYTE{0x06}, BYTE{0x00}, BYTE{0x01}, BYTE{0x00}, BYTE{0x01}, BYTE{0x09}, kRecordStrobe,
                       kEvent, BYTE{0x06}, BYTE{0x00}, BYTE{0x02}, BYTE{0x00}, BYTE{0x01}, BYTE{0x0A}, kRecordExit})
            msg.AddByte(b);
    }
    msg.Send();
}

void MmcRecord(CSeq* pSeq, BOOL bOn)
{
    if (!IsMmcOn(pSeq))
        return;
    g_mmcState.bRecording = bOn != 0;
    SendCommand(pSeq, bOn ? kRecordStrobe : kRecordExit);
}

void MmcStop(CSeq* pSeq)
{
    if (!IsMmcOn(pSeq))
        return;
    if (g_mmcState.bRecording)
        MmcRecord(pSeq, FALSE);
    SendCommand(pSeq, kStop);
    if (Options().bUseEvent)
        MmcDefinePunch(pSeq, 0, 0);
}

void MmcUpdatePunch(CSeq* pSeq)
{
    if (!IsMmcOn(pSeq))
        return;
    // Without a transport this is false, which ends any recording still flagged.
    const bool bRecording = g_mmcState.pTransport && g_mmcState.pTransport->IsRecording();
    if (!bRecording) {
        if (g_mmcState.bRecording)
            MmcRecord(pSeq, FALSE);
        return;
    }
    int nIn = 0, nOut = 0;
    // With no punch range the whole take is recorded, so record starts at once.
    if (!PunchRange(&nIn, &nOut)) {
        if (!g_mmcState.bRecording)
            MmcRecord(pSeq, TRUE);
        return;
    }
    if (Options().bUseEvent)
        return;
    const int nNow = pSeq->GetNowTicks();
    // The out point is excluded: for 960 to 1920, tick 1919 is inside and 1920 is not.
    const bool bInside = nIn <= nNow && nNow < nOut;
    // Commands go out only on a change, so repeated idle calls send nothing.
    if (g_mmcState.bRecording && !bInside)
        MmcRecord(pSeq, FALSE);
    else if (!g_mmcState.bRecording && bInside)
        MmcRecord(pSeq, TRUE);
}
