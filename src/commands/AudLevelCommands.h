#pragma once
// The audio commands of the "Звук" menu that take no options: 3 dB louder, 3 dB softer,
// normalize and reverse. Each applies one engine effect to the selected audio over the range;
// a script runs them as the menu does.
// Thread: user-interface thread.
#include "commands/AudCommand.h"
#include "platform/audioengine/AudFxProcess.h"

// The effect over the engine track from nFrom to nThru; an engine failure is reported before
// the 0.
BOOL ApplyAudEffect(CAudFx& effect, CAudTrack* pTrack, LONG nFrom, LONG nThru);

// A constant gain: the engine's stock fade of the kind the command names.
class CCmdAudVolume : public CCmdAud
{
protected:
    explicit CCmdAudVolume(int nStockFade);
    BOOL ProcessTrack(CSelection* pWorking) override;

private:
    CAudFxFade m_fade;
};

class CCmdAudLouder final : public CCmdAudVolume
{
public:
    static constexpr UINT kCommandId = 32859;

    CCmdAudLouder();
    UINT GetCommandId() override { return kCommandId; }
};

class CCmdAudSofter final : public CCmdAudVolume
{
public:
    static constexpr UINT kCommandId = 32860;

    CCmdAudSofter();
    UINT GetCommandId() override { return kCommandId; }
};

// A command that applies one engine effect, made afresh for each stream's run, to the selected
// audio over the range.
template <class TEffect, UINT nCommandId>
class CCmdAudEffect final : public CCmdAud
{
public:
    static constexpr UINT kCommandId = nCommandId;

    UINT GetCommandId() override { return kCommandId; }

protected:
    BOOL ProcessTrack(CSelection*) override
    {
        TEffect effect;
        return ApplyAudEffect(effect, GetEngineTrack(), m_nFromSample, m_nThruSample);
    }
};

// The selected audio's peak over the range raised to full scale; a silent range stays as it is.
using CCmdAudNormalize = CCmdAudEffect<CAudFxNormalize, 32861>;
using CCmdAudReverse = CCmdAudEffect<CAudFxReverse, 32864>;
