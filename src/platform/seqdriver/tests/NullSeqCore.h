/*
 * Gives code above the driver an ISeqCore it can call without devices, a timing thread or shared
 * blocks. The class adds no fields, so calls may come in any order and nothing set through one
 * method shows up in the answer of another. Output parameters are left as the caller had them. The
 * fixed answers do not all mean success, so a test that depends on a particular result overrides
 * that method and keeps the state it needs in the derived class.
 */
#pragma once
// A sequencer driver for tests of the code above the driver: every operation answers 0 and
// does nothing; a test derives from it and overrides what it watches.
#include "platform/seqdriver/ISeqCore.h"

// Each operation is marked override, so a signature changed in ISeqCore stops this class from
// compiling instead of leaving a stale method beside the new one.
class CNullSeqCore : public ISeqCore
{
public:
    virtual ~CNullSeqCore() = default;

    // CSeqCore answers 1 when it opens, so 0 reads as a failed open to a caller that checks for
    // that. A test of code past a successful open overrides this.
    DWORD Open(SeqCallbackProc, HANDLE, HANDLE) override { return 0; }
    DWORD Close() override { return 0; }
    DWORD GetTimingBlock() override { return 0; }
    DWORD GetInputRing() override { return 0; }
    // The DWORD for the handle is not written, so a caller that reads it afterwards sees its own
    // initial value.
    DWORD OpenOutput(DWORD*, WORD) override { return 0; }
    DWORD CloseOutput(DWORD) override { return 0; }
    DWORD SendShortMsg(DWORD, DWORD) override { return 0; }
    DWORD DeviceCommand(DWORD) override { return 0; }
    DWORD CachePatches(DWORD, LONG, WORD*, LONG) override { return 0; }
    DWORD CacheDrumPatches(DWORD, LONG, WORD*, LONG) override { return 0; }
    DWORD OpenInput(DWORD*, DWORD) override { return 0; }
    DWORD CloseInput(DWORD) override { return 0; }
    DWORD StartInput(DWORD) override { return 0; }
    DWORD StopInput(DWORD) override { return 0; }
    DWORD GetMidiActivity() override { return 0; }
    DWORD SetClockMode(LONG, const SeqSmpteDescription*) override { return 0; }
    DWORD Locate(LONG) override { return 0; }
    DWORD Run(LONG) override { return 0; }
    DWORD Stop() override { return 0; }
    DWORD AckSync() override { return 0; }
    DWORD GetSyncPosition(LONG*) override { return 0; }
    DWORD IsSyncLocked() override { return 0; }
    DWORD IsFinished() override { return 0; }
    DWORD GetQuarterFrames() override { return 0; }
    // For CSeqCore 0 means notes are still sounding and 1 means idle. Code that polls until the
    // output falls idle needs an override here, or it keeps waiting.
    DWORD IsOutputIdle() override { return 0; }
    DWORD SetActive(LONG) override { return 0; }
    DWORD SetTrackFlags(LONG, LONG, LONG) override { return 0; }
    DWORD SetTrackVolume(LONG, LONG) override { return 0; }
    DWORD SetTrackKeyOffset(LONG, LONG) override { return 0; }
    DWORD SetTrackPan(LONG, LONG) override { return 0; }
    DWORD SetTrackVelocityOffset(LONG, LONG) override { return 0; }
    DWORD SendTrackNote(LONG, LONG, LONG, LONG) override { return 0; }
    DWORD SendTrackKeyAftertouch(LONG, LONG, LONG, LONG) override { return 0; }
    DWORD SendTrackController(LONG, LONG, LONG, LONG) override { return 0; }
    DWORD SendTrackRpn(LONG, LONG, LONG, LONG) override { return 0; }
    DWORD SendTrackNrpn(LONG, LONG, LONG, LONG) override { return 0; }
    DWORD SendTrackWheel(LONG, LONG, LONG) override { return 0; }
    DWORD SendTrackChannelAftertouch(LONG, LONG, LONG) override { return 0; }
    DWORD SetTempo(LONG) override { return 0; }
    DWORD SetTimerResolution(LONG) override { return 0; }
    DWORD SetTicksPerQuarter(LONG) override { return 0; }
    DWORD SetLocateTime(DWORD) override { return 0; }
    DWORD SetBeatsPerMeasure(LONG) override { return 0; }
    DWORD SetClocksPerBeat(LONG) override { return 0; }
    DWORD StartMetronome(LONG, const SeqMetronomeBlock*) override { return 0; }
    DWORD StopMetronome() override { return 0; }
    DWORD SetCountIn(LONG) override { return 0; }
    LONG GetCountInRemaining() override { return 0; }
    DWORD ReadClock0() override { return 0; }
    DWORD ReadClock1() override { return 0; }
    DWORD ReadClock2() override { return 0; }
    DWORD SetAudioActive(LONG) override { return 0; }
    DWORD GetTimeMasterCookie() override { return 0; }
    DWORD GetTimeAdviseCookie() override { return 0; }
    DWORD SetSampleRate(LONG) override { return 0; }
    DWORD SetCoreAdvise(void*) override { return 0; }
    DWORD HoldAudioClock() override { return 0; }
    DWORD WriteClock0(DWORD) override { return 0; }
    DWORD WriteClock1(DWORD) override { return 0; }
    DWORD WriteClock3(DWORD) override { return 0; }
    DWORD WriteClock2(DWORD) override { return 0; }
    DWORD ReleaseAudioClock() override { return 0; }
    DWORD SetSyncOutput(LONG, LONG, DWORD) override { return 0; }
    DWORD SetRecordFilter(DWORD, DWORD) override { return 0; }
    DWORD SetThru(LONG, DWORD, LONG, LONG, LONG, DWORD, LONG) override { return 0; }
    DWORD SetLoop(LONG, LONG, LONG) override { return 0; }
    DWORD GetLastNote(LONG*) override { return 0; }
    DWORD SetQuarterFrameNotify(void*, UINT) override { return 0; }
    DWORD AllocSysxRecvBuffers(LONG) override { return 0; }
    DWORD AddSysxRecvBuffers(LONG, DWORD, LONG) override { return 0; }
    DWORD RemoveSysxRecvBuffers(DWORD) override { return 0; }
    DWORD FreeSysxRecvBuffers() override { return 0; }
    // Zero is the length of the message taken, so it reads as none waiting.
    DWORD GetSysxMessage(BYTE*, WORD, LONG) override { return 0; }
    DWORD AllocSysxEchoBuffers(LONG, LONG) override { return 0; }
    LONG AddSysxEchoBuffers(LONG, DWORD, LONG) override { return 0; }
    DWORD FreeSysxEchoBuffers() override { return 0; }
    DWORD SendSysx(DWORD, const BYTE*, DWORD) override { return 0; }
    // No handle maps to memory, and the getters for the timing block and input ring answer 0. A
    // test whose code reads those blocks or the play buffers supplies them from its own overrides.
    void* MapHandle(DWORD, DWORD, LONG) override { return nullptr; }
    DWORD PlayNow(LONG, const void*) override { return 0; }
    DWORD GetDataSelector() override { return 0; }
    DWORD GetFarClockEntriesRead() override { return 0; }
    DWORD GetFarClockEntriesWrite() override { return 0; }
};
