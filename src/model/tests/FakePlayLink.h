#pragma once
// The transport of the tests: it plays pPlaySeq, or nothing, and is always stopped, so that a
// song can be destroyed while it is the play sequence. No outputs, no driver; it notes the
// tracks whose state it was handed.
#include <vector>

#include "model/TrackEngineLink.h"

struct CFakePlayLink final : ITrackEngineLink
{
    CSeq* GetPlaySequence() override { return pPlaySeq; }
    int SetPlaySequence(CSeq* pSeq, int) override
    {
        pPlaySeq = pSeq;
        return 1;
    }
    bool IsPlaying() override { return false; }
    ISeqCore* GetSeqCore() override { return nullptr; }
    void SendTrackState(CSeq*, int nTrack) override { sentStates.push_back(nTrack); }
    void SendAllTrackStates(CSeq*) override {}
    void SendEventToTrackOutput(CSeq*, int, const CEvent&) override {}
    int GetHardwareOutPortCount() override { return 0; }

    CSeq* pPlaySeq = nullptr;
    std::vector<int> sentStates;
};
