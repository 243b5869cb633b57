#pragma once
// Test support: an edit transport that plays nothing and does nothing it is asked. A test's
// transport derives from it and overrides only what the test watches or answers.
#include "editing/EditGuard.h"

class CNullEditTransport : public IEditTransport
{
public:
    CSeq* GetPlaySequence() override { return nullptr; }
    bool IsPlaying() override { return false; }
    bool IsRecording() override { return false; }
    void Stop(int) override {}
    void Play(int, int) override {}
    void SetPlaySequence(CSeq*, int) override {}
    void StopRecording() override {}
    void StartRecording() override {}
    void BeginEditPause() override {}
    void EndEditPause() override {}
    bool HasPendingDropout(CSeq*) override { return false; }
    void AcknowledgeDropouts(CSeq*) override {}
    void ResetFilterGraph(CSeq*) override {}
};
