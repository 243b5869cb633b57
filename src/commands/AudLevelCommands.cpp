/*
 * Runs the volume commands by applying a stock fade, chosen once in the constructor, to the engine
 * track over the range; ApplyAudEffect turns an engine failure into a reported FALSE.
 */
#include "commands/AudLevelCommands.h"

#include "audio/AudioEngineErrors.h"
#include "platform/audioengine/AudFade.h"

BOOL ApplyAudEffect(CAudFx& effect, CAudTrack* pTrack, LONG nFrom, LONG nThru)
{
    return effect.Apply(pTrack, nFrom, nThru) ? TRUE : ReportAudioEngineError();
}

CCmdAudVolume::CCmdAudVolume(int nStockFade) : m_fade(AudGetStockFade(nStockFade))
{
}

BOOL CCmdAudVolume::ProcessTrack(CSelection*)
{
    return ApplyAudEffect(m_fade, GetEngineTrack(), m_nFromSample, m_nThruSample);
}

CCmdAudLouder::CCmdAudLouder() : CCmdAudVolume(AudFadeLouder)
{
}

CCmdAudSofter::CCmdAudSofter() : CCmdAudVolume(AudFadeSofter)
{
}
