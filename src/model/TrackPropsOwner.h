#pragma once
// What a track's property block asks of its track and, through it, of the track's sequence:
// the track's number and parameters, the sequence's solo, arm and mute counts, its now time,
// its audio bridge and its parameter states. The track implements it.
// Thread: user-interface thread.
#include "platform/base/Types.h"

class CAudTrack;
class CSeq;
struct GUID;
struct IAutomationParam;
struct ISeqAudBridge;
struct ITrackAutomationSet;

// The parameters a track caches.
enum class ETrackParam
{
    Mute, AudioVolume, AudioPan, KeyOffset, VelocityOffset, MidiVolume, MidiPan
};

struct ITrackPropsOwner
{
    virtual int GetTrackNumber() = 0;
    // The pseudo-track that stands for the buses.
    virtual bool IsBusTrack() = 0;
    // The track's sequence; null while the track belongs to none. The operations below that
    // concern the sequence are called only while there is one.
    virtual CSeq* GetSeq() = 0;
    // Borrowed: the track keeps the object. Null when the audio document has no such parameter.
    virtual IAutomationParam* GetParam(ETrackParam param) = 0;
    // The engine's track of this track; null without audio bridge or engine track.
    virtual CAudTrack* GetAudTrack() = 0;
    // Null until the automation subsystem made the set.
    virtual ITrackAutomationSet* GetAutomationSet() = 0;

    virtual void ChangeSoloCount(int nDelta) = 0;
    virtual void ChangeMutedCount(int nDelta) = 0;
    virtual void ChangeArmedCount(int nDelta) = 0;
    virtual bool IsSoloActive() = 0;
    // The sequence's now time in 100-nanosecond units.
    virtual LONGLONG GetNowRefTime() = 0;
    // Null while the sequence has no audio document.
    virtual ISeqAudBridge* GetAudBridge() = 0;
    // Applies nState to the track's parameters of paramId (any index).
    virtual HRESULT SetTrackParamsState(const GUID& paramId, LONG nState) = 0;
    virtual BOOL IsAnyTrackParamStateOff(const GUID& paramId) = 0;

protected:
    ~ITrackPropsOwner() = default;
};
