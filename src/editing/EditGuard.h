#pragma once
// The edit guard: taken on the stack around every change of a song's data. While a guard on the
// song the engine plays exists, its playback and recording are stopped; when the outermost guard
// ends they resume as they were. Only the outermost guard tells the song's document (hints 28
// and 29), so idle work leaves the audio graph alone meanwhile.
// The transport lives in the engine's playback layer, above this library: it installs the
// IEditTransport below. Without one, guards only count and send the hints.
// Thread: user-interface thread; the nesting count is atomic so other threads may read it.
#include "platform/base/Types.h"

class CSeq;

// The transport operations the edit guard and the commands need.
struct IEditTransport
{
    virtual CSeq* GetPlaySequence() = 0;
    virtual bool IsPlaying() = 0;
    virtual bool IsRecording() = 0;
    virtual void Stop(int nFlags) = 0;
    virtual void Play(int nArg1, int nArg2) = 0;
    virtual void SetPlaySequence(CSeq* pSeq, int nFlags) = 0;
    virtual void StopRecording() = 0;
    virtual void StartRecording() = 0;
    // Raise and lower the engine's edit counter; while it is above zero the engine prepares no
    // play data.
    virtual void BeginEditPause() = 0;
    virtual void EndEditPause() = 0;
    // The audio document of pSeq counted a dropout it has not acknowledged.
    virtual bool HasPendingDropout(CSeq* pSeq) = 0;
    // Acknowledges pSeq's dropouts, so that they raise no warning.
    virtual void AcknowledgeDropouts(CSeq* pSeq) = 0;
    // Resets the filter graph of pSeq's audio document after playback stopped.
    virtual void ResetFilterGraph(CSeq* pSeq) = 0;

protected:
    ~IEditTransport() = default;
};

// Null removes it.
void SetEditTransport(IEditTransport* pTransport);
IEditTransport* GetEditTransport();
// What the installed transport answers; false without one.
bool IsTransportPlaying();
bool IsTransportRecording();

class CPauseEngine
{
public:
    explicit CPauseEngine(CSeq* pSeq);
    ~CPauseEngine();
    CPauseEngine(const CPauseEngine&) = delete;
    CPauseEngine& operator=(const CPauseEngine&) = delete;

    // Restarts what this guard stopped; a second call does nothing.
    void Resume();
    // How many guards exist.
    static int GetNestingCount();

private:
    CSeq* m_pSeq;                      // borrowed
    BOOL m_bDropoutPending = FALSE;
    BOOL m_bPlaybackStopped = FALSE;
    BOOL m_bRecordingStopped = FALSE;
};

// Holds the engine's play thread, not the playback: the driver goes on sounding what was
// rendered ahead while a change that the play thread reads is made in place, such as a tempo
// change on the internal clock. The play thread renders again, from the changed song, when
// the hold ends; a hold longer than the rendered window leaves a gap, never a half-changed
// song. Without an installed transport it does nothing.
// Thread: user-interface thread, on the stack around the change.
class CPauseRendering
{
public:
    CPauseRendering();
    ~CPauseRendering();
    CPauseRendering(const CPauseRendering&) = delete;
    CPauseRendering& operator=(const CPauseRendering&) = delete;

private:
    IEditTransport* m_pTransport;   // the one installed when the hold began
};
