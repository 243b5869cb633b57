#pragma once
// MIDI Machine Control: the engine drives a tape machine or recorder that follows MIDI time
// code. It tells the machine where to locate, when to play, stop and drop in and out of
// record, and programs the punch range into it as two events. MMC is in force for a sequence
// whose clock source is SMPTE/MTC and whose sync settings ask to transmit it; every routine
// below does nothing for a null sequence or one without MMC in force.
// The options (engine INI, section "Options") are read once a run, when the first message is
// begun: "MMCDelayMsecs" (least time between two sends, default 100), "MMCPreRoll" (tenths of
// a second taken off LOCATE targets, default "ChaseDelay", itself 20), "MMCPort" (the output
// that receives MMC, -1 every hardware output) and "MMCUseEvent" (default 1: the machine punches
// in and out by the events programmed at play; 0: the engine strobes record itself).
// Thread: user-interface thread only; the machine-control state (last send, reset sent, record
// state) has no lock of its own.
#include "platform/base/Types.h"

class CSeq;

// What machine control reads of the transport: whether it records and its punch range. The
// transport installs it; without it nothing records and no punch range is set.
struct IMmcTransport
{
    virtual bool IsRecording() = 0;
    // The punch range's on flag; pIn and pOut, either of which may be null, get its ticks.
    virtual BOOL GetPunchRange(int* pIn, int* pOut) = 0;

protected:
    ~IMmcTransport() = default;
};

// pTransport stays the caller's; null removes it.
void SetMmcTransport(IMmcTransport* pTransport);

// One MMC command message: F0 7F device 06, the command bytes, F7.
class CMmcMessage
{
public:
    static constexpr int kMaxBytes = 64;

    // Reads the options on the run's first call, binds pSeq and begins a message.
    void Init(CSeq* pSeq, BOOL bAllDevices);
    // Starts over with the header: to every device (127) when bAllDevices is set, else to the
    // sequence's MMC device when that is 0..126, else to every device.
    void Begin(BOOL bAllDevices);
    // Appends bByte; bytes beyond kMaxBytes are dropped. Returns the count.
    int AddByte(BYTE bByte);
    // Appends the standard time code of nTick in the sequence's SMPTE format: hours with the
    // rate bits, minutes, seconds, frames, subframes 0. With bLessPreRoll the pre-roll is
    // taken off first.
    void AddTime(int nTick, BOOL bLessPreRoll);
    // Moves the time back by -nTenths tenths of a second rounded up to whole seconds, the
    // frames becoming 0; a result before 00:00:00:00 becomes 00:00:00:00. nTenths of 0 or more
    // leaves the time as it is.
    static void OffsetTime(int nTenths, int& nHours, int& nMinutes, int& nSeconds, int& nFrames);
    // Appends F7 and sends the message to the MMC output once "MMCDelayMsecs" have passed since
    // the last send, sleeping (not spinning) until then.
    void Send();

    int GetCount() const { return m_nCount; }
    const BYTE* GetBytes() const { return m_bytes; }

private:
    int m_nCount = 0;
    BYTE m_bytes[kMaxBytes] = {};
    CSeq* m_pSeq = nullptr;
};

// MMC RESET to every device, once a run.
void MmcReset(CSeq* pSeq);
// ASSIGN SYSTEM MASTER; then, when the sequence names one device, WRITE of its time-code
// command register and MIDI TIME CODE COMMAND to that device.
void MmcSetup(CSeq* pSeq);
// LOCATE to nTick less the pre-roll.
void MmcLocate(CSeq* pSeq, int nTick);
// With "MMCUseEvent", programs the transport's punch range first; then DEFERRED PLAY.
void MmcPlay(CSeq* pSeq);
// Programs RECORD STROBE at nPunchIn and RECORD EXIT at nPunchOut as events 1 and 2; both 0
// clears the two events.
void MmcDefinePunch(CSeq* pSeq, int nPunchIn, int nPunchOut);
// RECORD STROBE (bOn) or RECORD EXIT, remembered as the record state.
void MmcRecord(CSeq* pSeq, BOOL bOn);
// Leaves record when in it, STOP, and with "MMCUseEvent" clears the punch events.
void MmcStop(CSeq* pSeq);
// Called while idle: keeps the machine's record state in step with the transport's recording
// and, when the engine strobes record itself, with the now time against the punch range.
void MmcUpdatePunch(CSeq* pSeq);
