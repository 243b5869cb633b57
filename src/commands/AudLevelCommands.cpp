#include "commands/AudLevelCommands.h"

#include "audio/AudioEngineErrors.h"
#include "platform/audioengine/AudFade.h"
#include "platform/audioengine/AudFxProcess.h"

namespace {

// The effect over the engine track's range; an engine failure is reported before the 0.
BOOL ApplyEffect(CAudFx& effect, CAudTrack* pTrack, LONG nFrom, LONG nThru)
{
    return effect.Apply(pTrack, nFrom, nThru) ? TRUE : ReportAudioEngineError();
}

}   // namespace

CCmdAudVolume::CCmdAudVolume(int nStockFade) : m_pFade(std::make_unique<CAudFxFade>(AudGetStockFade(nStockFade)))
{
}

CCmdAudVolume::~CCmdAudVolume() = default;

BOOL CCmdAudVolume::ProcessTrack(CSelection*)
{
    return ApplyEffect(*m_pFade, GetEngineTrack(), m_nFromSample, m_nThruSample);
}

CCmdAudLouder::CCmdAudLouder() : CCmdAudVolume(AudFadeLouder)
{
}

CCmdAudSofter::CCmdAudSofter() : CCmdAudVolume(AudFadeSofter)
{
}

BOOL CCmdAudNormalize::ProcessTrack(CSelection*)
{
    CAudFxNormalize normalize;
    return ApplyEffect(normalize, GetEngineTrack(), m_nFromSample, m_nThruSample);
}

BOOL CCmdAudReverse::ProcessTrack(CSelection*)
{
    CAudFxReverse reverse;
    return ApplyEffect(reverse, GetEngineTrack(), m_nFromSample, m_nThruSample);
}
