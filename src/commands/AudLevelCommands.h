#pragma once
// The audio commands of the "Звук" menu that take no options: 3 dB louder, 3 dB softer,
// normalize and reverse. Each applies one engine effect to the selected audio over the range;
// a script runs them as the menu does.
// Thread: user-interface thread.
#include <memory>

#include "commands/AudCommand.h"

class CAudFx;
class CAudFxFade;

// A constant gain: the engine's stock fade of the kind the command names.
class CCmdAudVolume : public CCmdAud
{
public:
    ~CCmdAudVolume() override;

protected:
    explicit CCmdAudVolume(int nStockFade);
    BOOL ProcessTrack(CSelection* pWorking) override;

private:
    std::unique_ptr<CAudFxFade> m_pFade;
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

// The selected audio's peak over the range raised to full scale; a silent range stays as it is.
class CCmdAudNormalize final : public CCmdAud
{
public:
    static constexpr UINT kCommandId = 32861;

    UINT GetCommandId() override { return kCommandId; }

protected:
    BOOL ProcessTrack(CSelection* pWorking) override;
};

class CCmdAudReverse final : public CCmdAud
{
public:
    static constexpr UINT kCommandId = 32864;

    UINT GetCommandId() override { return kCommandId; }

protected:
    BOOL ProcessTrack(CSelection* pWorking) override;
};
