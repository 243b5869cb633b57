#pragma once
// The graphic and parametric equaliser commands: their options (kept for the whole run) become
// the engine's equaliser records, applied to the selected audio over the range. The graphic
// equaliser has ten octave bands, each filter fixed by the band table; a band the project's
// rate cannot carry is disabled on its page.
// Thread: user-interface thread.
#include <vector>

#include "audio/ParametricEqOptions.h"
#include "commands/AudCommand.h"
#include "commands/ProcessingOptions.h"
#include "platform/audioengine/AudFxEq.h"

// The records of the bands whose gain is not 0, in band order, and the end record.
std::vector<EqParams> GraphicEqRecords(const CGraphicEqOptions& options);
// The parametric options as one record, and the end record.
std::vector<EqParams> ParametricEqRecords(const CParametricEqOptions& options);
// Marks each band usable when half of nSampleRate reaches both of its frequencies.
void SetUsableBands(CGraphicEqOptions& options, int nSampleRate);

class CCmdAudGraphEq final : public CCmdAud
{
public:
    static constexpr UINT kCommandId = 32857;

    static CGraphicEqOptions& GetOptions();

    UINT GetCommandId() override { return kCommandId; }
    GUID GetPresetCategory() override;
    BOOL CanAudition() override { return m_bCanAudition; }
    // The page over the bands the project's rate can carry, then the run.
    BOOL RunWithOptions(CSelection* pSelection) override;
    // The ten gains.
    CZelValue RunFromScript(CSelection* pSelection, int nWords, char** ppWords, CZelScope* pScope) override;
    // 200 bytes: ten records whose values are the bands' gains.
    BOOL ConvertLegacyPreset(const BYTE* pBytes, int nLength, IStream* pStream) override;

protected:
    // Nothing to do when every gain is 0.
    BOOL ProcessTrack(CSelection* pWorking) override;

private:
    BOOL m_bCanAudition = TRUE;
};

class CCmdAudParamEq final : public CCmdAud
{
public:
    static constexpr UINT kCommandId = 32858;

    static CParametricEqOptions& GetOptions();

    UINT GetCommandId() override { return kCommandId; }
    GUID GetPresetCategory() override;
    BOOL CanAudition() override { return m_bCanAudition; }
    BOOL RunWithOptions(CSelection* pSelection) override;
    // The six options; both frequencies up to half the project's rate.
    CZelValue RunFromScript(CSelection* pSelection, int nWords, char** ppWords, CZelScope* pScope) override;
    // 120 bytes: six records, the options in their order.
    BOOL ConvertLegacyPreset(const BYTE* pBytes, int nLength, IStream* pStream) override;

protected:
    BOOL ProcessTrack(CSelection* pWorking) override;

private:
    BOOL m_bCanAudition = TRUE;
};
