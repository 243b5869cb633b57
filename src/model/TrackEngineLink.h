#pragma once
// What tracks, track properties and sequences ask of the playback engine: the sequence the
// transport plays (and making a new song the play sequence), whether it plays, the sequencer
// driver for live sends, the track state the driver keeps per track, sending one event through
// a track's output at once, and the hardware output count that soft-synth ports follow. The
// engine installs its link when it starts and removes it when it stops. Without a link there is
// no play sequence and nothing is sent.
// Thread: installed and removed on the user-interface thread while no song plays.
class CEvent;
class CSeq;
class ISeqCore;

struct ITrackEngineLink
{
    // Null while the transport has no play sequence.
    virtual CSeq* GetPlaySequence() = 0;
    // Makes pSeq (null: none) the play sequence; 1 when attached, 0 when refused (while
    // playing). bKeepNow 0 re-sends the song's parameter values.
    virtual int SetPlaySequence(CSeq* pSeq, int bKeepNow) = 0;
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
    // The number of hardware MIDI outputs: port numbers below it are hardware ports, the play
    // sequence's soft synths follow.
    virtual int GetHardwareOutPortCount() = 0;

protected:
    ~ITrackEngineLink() = default;
};

// pLink stays the caller's; null removes the link.
void SetTrackEngineLink(ITrackEngineLink* pLink);
ITrackEngineLink* GetTrackEngineLink();

// The installed link's play sequence; null without a link or play sequence.
CSeq* GetEnginePlaySequence();

// pSeq is the play sequence and the transport plays it.
bool IsPlayingSequence(const CSeq* pSeq);
