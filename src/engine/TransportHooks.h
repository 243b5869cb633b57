#pragma once
// What the transport asks of the engine services built beside it: the engine threads (the play
// thread that services the clock source, the MIDI-input thread) and the recording code's takes.
// The recording code installs its object when the engine starts and removes it when it stops;
// without it recording may always start and no take is kept. The threads object is the engine
// threads themselves unless another is put in their place.
// Thread: installed on the user-interface thread while nothing plays; called by the transport
// on the user-interface thread, except the recording's input-thread block.
#include "platform/base/Types.h"

class CSeq;

struct ITransportThreads
{
    virtual bool StartPlayThread() = 0;
    virtual void StopPlayThread() = 0;
    virtual bool StartInputThread() = 0;
    virtual void StopInputThread() = 0;
    // After the pause returns the thread does no service until resumed.
    virtual void PausePlayThread() = 0;
    virtual void ResumePlayThread() = 0;
    virtual void PauseInputThread() = 0;
    virtual void ResumeInputThread() = 0;

protected:
    ~ITransportThreads() = default;
};

struct ITransportRecording
{
    // Whether recording may start now; bEditPaused: the edit guard holds playback paused.
    virtual bool CanStartRecording(CSeq* pSeq, bool bEditPaused) = 0;
    // Playback stopped at nTick; bKeepThread as the stop was given.
    virtual void OnPlayStopped(CSeq* pSeq, int nTick, int bKeepThread) = 0;
    // While recording and playing: opens the next take when a loop pass asks for it.
    virtual void UpdateTakes(CSeq* pSeq, int nTick) = 0;
    // Recording stopped: the current take ends at nTick.
    virtual void FinishTake(CSeq* pSeq, int nTick) = 0;
    // Closes the current take at nTick (recording goes on in the next one).
    virtual void CloseTake(CSeq* pSeq, int nTick) = 0;
    virtual void SetRecordTrack(CSeq* pSeq, int nTrack) = 0;
    // MIDI-input thread, while recording: a loop pass began at nTick; a short message or a
    // whole system-exclusive message arrived at nTick.
    virtual void OnLoopPass(int nTick) = 0;
    virtual void RecordShortMsg(int nTick, DWORD dwMessage) = 0;
    virtual void RecordLongMsg(int nTick, const BYTE* pData, DWORD dwLength) = 0;

protected:
    ~ITransportRecording() = default;
};

// The objects stay their installers'. Null removes the recording object and puts the engine
// threads back in place of another threads object.
void SetTransportThreads(ITransportThreads* pThreads);
ITransportThreads* GetTransportThreads();
void SetTransportRecording(ITransportRecording* pRecording);
ITransportRecording* GetTransportRecording();
