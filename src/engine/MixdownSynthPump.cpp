#include "engine/MixdownSynthPump.h"

#include "engine/PlayBuffer.h"
#include "model/Seq.h"

CMixdownSynthPump::CMixdownSynthPump(CSoftSynthPumpImp* pPump, CSeq* pSeq) : m_pPump(pPump), m_pSeq(pSeq)
{
    if (m_pPump)
        m_pPump->SetSequence(m_pSeq);
}

CMixdownSynthPump::~CMixdownSynthPump()
{
    if (!m_pPump)
        return;
    // The synths hear the mix stop, then the pump serves the play sequence again.
    m_pPump->Reset();
    m_pPump->SetSequence(nullptr);
}

HRESULT CMixdownSynthPump::Pump(LONGLONG nSample, int nFrames, LONGLONG)
{
    if (!m_bStarted) {
        m_bStarted = true;
        m_pPump->InitAt(m_pSeq->GetTempoMap()->TimeToTicks(static_cast<int>(nSample), 0));
    }
    m_pPump->Render(nFrames);
    return S_OK;
}
