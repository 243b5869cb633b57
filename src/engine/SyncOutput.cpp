/*
 * Turns a sequence's sync settings into what other machines receive: the driver's own sync output,
 * and a song position message sent just before playback starts. ApplySyncOutput and PrepareStart
 * read SyncSettings by field number, and the constants below name those numbers. ZeroControllers
 * needs no settings and walks the hardware outputs. Nothing is kept between calls.
 */
#include "engine/SyncOutput.h"

#include <algorithm>

#include "engine/MidiDriver.h"
#include "engine/MidiOutDev.h"
#include "engine/MidiPort.h"
#include "model/Seq.h"
#include "model/SeqRecords.h"
#include "model/ShortMsg.h"
#include "model/TrackEngineLink.h"
#include "platform/base/Clock.h"
#include "platform/seqdriver/ISeqCore.h"

namespace {

constexpr int kSyncSendSongPosition = 2;
constexpr int kSyncOutput1 = 3;
constexpr int kSyncPort = 5;
constexpr int kSyncSongPositionDelay = 6;
// A song position counts sixteenth notes: 240 ticks at 960 per quarter.
constexpr int kTicksPerSongPosition = 240;
constexpr DWORD kSongPositionDelayStepMsecs = 54;
constexpr int kChannels = 16;

}   // namespace

DWORD ApplySyncOutput(const SyncSettings& sync)
{
    ISeqCore* pCore = GetMidiDriver().pCore;
    if (!pCore)
        return SEQ_ERR_ERROR;
    DWORD hDevice = 0;
    // With no handle to give, the driver is still called, so fields 3 and 4 reach it either way.
    if (sync.aField[kSyncPort] >= 0)
        if (CMidiOutDev* pDev = GetHardwareOutPort(sync.aField[kSyncPort]))
            hDevice = pDev->GetHandle();
    return pCore->SetSyncOutput(sync.aField[3], sync.aField[4], hDevice);
}

int PrepareStart(BOOL bSnap, DWORD* pdwDeadline)
{
    if (pdwDeadline)
        *pdwDeadline = GetTickCount();
    CSeq* pPlay = GetEnginePlaySequence();
    if (!pPlay)
        return 0;
    const SyncSettings& sync = pPlay->GetSyncSettingsRecord();
    if (sync.aField[kSyncSendSongPosition] != 0 && sync.aField[kSyncOutput1] != 0) {
        // The division drops the remainder: now tick 1000 gives position 4, and with bSnap the now
        // time goes back to 960.
        const int nPosition = pPlay->GetNowTicks() / kTicksPerSongPosition;
        if (bSnap)
            pPlay->SetNowTicks(nPosition * kTicksPerSongPosition);
        // Song position data is 14 bits, the low seven first: position 300 goes out as 44 and 2.
        SendShortMsgToPort(sync.aField[kSyncPort], 0xF2, nPosition & 0x7F, (nPosition >> 7) & 0x7F);
        if (pdwDeadline)
            *pdwDeadline += static_cast<DWORD>(std::max<LONG>(sync.aField[kSyncSongPositionDelay], 0)) * kSongPositionDelayStepMsecs;
    }
    // Read again here, so a snapped start returns the moved tick.
    return pPlay->GetNowTicks();
}

void ZeroControllers()
{
    const int nPorts = GetHardwareOutPortCount();
    for (int nPort = 0; nPort < nPorts; ++nPort) {
        CMidiOutDev* pDev = GetHardwareOutPort(nPort);
        if (!pDev)
            continue;
        for (int c = 0; c < kChannels; ++c) {
            pDev->SendShortMsg(PackShortMsg(kMidiWheel | c, 0x00, 0x40));
            pDev->SendShortMsg(PackShortMsg(kMidiController | c, 1, 0));
            pDev->SendShortMsg(PackShortMsg(kMidiController | c, 64, 0));
            pDev->SendShortMsg(PackShortMsg(kMidiController | c, 121, 0));
        }
    }
}
