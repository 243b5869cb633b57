#pragma once
// What track properties ask of the playback engine: the sequence the transport plays, whether
// it plays, the sequencer driver for live sends, the track state the driver keeps per track,
// and sending one event through a track's output at once. The engine installs its link when it
// starts and removes it when it stops. Without a link nothing is sent.
// Thread: installed and removed on the user-interface thread while no song plays.
class CEvent;
class CSeq;
class ISeqCore;

struct ITrackEngineLink
{
    // Null while the transport has no play sequence.
    virtual CSeq* GetPlaySequence() = 0;
    virtual bool IsPlaying() = 0;
    // The open driver; null when there is none.
    virtual ISeqCore* GetSeqCore() = 0;
    // Hands track nTrack's flags, volume, pan and offsets to its output. The transport decides
    // whether pSeq is the one it plays.
    virtual void SendTrackState(CSeq* pSeq, int nTrack) = 0;
    // The same for every track of pSeq.
    virtual void SendAllTrackStates(CSeq* pSeq) = 0;
    // Sends event at once through the output port and channel of track nTrack.
    virtual void SendEventToTrackOutput(CSeq* pSeq, int nTrack, const CEvent& event) = 0;

protected:
    ~ITrackEngineLink() = default;
};

// pLink stays the caller's; null removes the link.
void SetTrackEngineLink(ITrackEngineLink* pLink);
ITrackEngineLink* GetTrackEngineLink();
