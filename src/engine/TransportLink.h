#pragma once
// The engine's answer to what tracks, track properties and sequences ask of it: the transport's
// play sequence and playing state, the driver, track state and live sends through the port
// tables. Engine start-up installs the one instance with SetTrackEngineLink once the transport
// is initialised and removes it before the transport shuts down.
// Thread: user-interface thread.
#include "model/TrackEngineLink.h"

class CTransportEngineLink final : public ITrackEngineLink
{
public:
    CSeq* GetPlaySequence() override;
    int SetPlaySequence(CSeq* pSeq, int bKeepNow) override;
    bool IsPlaying() override;
    ISeqCore* GetSeqCore() override;
    void SendTrackState(CSeq* pSeq, int nTrack) override;
    void SendAllTrackStates(CSeq* pSeq) override;
    void SendEventToTrackOutput(CSeq* pSeq, int nTrack, const CEvent& event) override;
    int GetHardwareOutPortCount() override;
};

CTransportEngineLink& GetTransportEngineLink();
