#pragma once
// The engine's soft-synth pump as the audio engine's off-line mixdown drives it: bound to the
// song being mixed for the object's life, it gives the soft-synth tracks the MIDI of each block
// before the mix takes the block, from the mix's first sample on. Our synths render in step
// with the mix (the track queues already run ahead of it), so their lead time is 0.
// Thread: the thread that runs the mixdown, while the transport does not play.
#include "platform/audioengine/AudChannels.h"

class CSeq;
class CSoftSynthPumpImp;

class CMixdownSynthPump final : public IAudSynthPump
{
public:
    // pPump null (no engine running): Get() answers null and the mix pumps nothing.
    CMixdownSynthPump(CSoftSynthPumpImp* pPump, CSeq* pSeq);
    ~CMixdownSynthPump();
    CMixdownSynthPump(const CMixdownSynthPump&) = delete;
    CMixdownSynthPump& operator=(const CMixdownSynthPump&) = delete;

    // What DoOfflineMixdown is given.
    IAudSynthPump* Get() { return m_pPump ? this : nullptr; }
    static constexpr LONGLONG kLeadTime = 0;

    HRESULT Pump(LONGLONG nSample, int nFrames, LONGLONG nLead) override;

private:
    CSoftSynthPumpImp* m_pPump;
    CSeq* m_pSeq;
    bool m_bStarted = false;
};
