/*
 * Turns equaliser options into a terminated list of engine records and applies it to the track
 * that CCmdAud::DoIt has filled. Each command keeps its options in one static object, which the
 * dialog, script arguments and converted presets write to and ProcessTrack reads, so settings
 * carry over from run to run. The options must therefore be set before Execute, which leads to
 * ProcessTrack. A failure in the engine is reported here, and the failed result goes back up
 * through DoIt.
 */
#include "commands/AudEqualisers.h"

#include <array>

#include "audio/AudioEngineErrors.h"
#include "commands/CommandOptions.h"
#include "commands/Quantize.h"
#include "commands/SharedHelpers.h"
#include "editing/EditGuard.h"
#include "editing/ScriptLink.h"
#include "editing/Selection.h"
#include "model/Seq.h"

namespace {

// {93CDCBC0-FBF9-11CF-953F-00AA00A76449} and {93CDCBC1-...}
constexpr GUID kGraphicEqPresets = {0x93CDCBC0, 0xFBF9, 0x11CF, {0x95, 0x3F, 0x00, 0xAA, 0x00, 0xA7, 0x64, 0x49}};
constexpr GUID kParametricEqPresets = {0x93CDCBC1, 0xFBF9, 0x11CF, {0x95, 0x3F, 0x00, 0xAA, 0x00, 0xA7, 0x64, 0x49}};

constexpr int kGraphicRecord = 1;
constexpr int kParametricRecord = 2;

// Shelves have one corner frequency and leave nFreq2 at 0, which passes the rate check in
// SetUsableBands. Neighbouring filters in the table share an edge: one ends at 86, the next starts
// there.
struct CBand
{
    int nFreq1;
    int nFreq2;
    int nType;      // 0 low shelf, 1 high shelf, 3 band
    int nOrder;
};

constexpr std::array<CBand, CGraphicEqOptions::kBands> kBands = {{
    {43, 0, 0, 2}, {43, 86, 3, 1}, {86, 172, 3, 1}, {172, 344, 3, 1}, {344, 689, 3, 1},
    {689, 1378, 3, 1}, {1378, 2756, 3, 1}, {2756, 5512, 3, 1}, {5512, 11025, 3, 1}, {11025, 0, 1, 2},
}};

// The engine gets a bare pointer without a count, so both record lists must close with this entry.
// Its first field is 0, which neither record kind uses.
constexpr EqParams kEndRecord = {0, 0, 0, 0, 0, 0, 0};

BOOL ApplyEq(CAudTrack* pTrack, int nSampleRate, const std::vector<EqParams>& records, LONG nFrom, LONG nThru)
{
    CAudFxEq eq(nSampleRate, records.data());
    return eq.Apply(pTrack, nFrom, nThru) ? TRUE : ReportAudioEngineError();
}

// Having no transport at all counts as stopped.
bool IsTransportStopped()
{
    IEditTransport* pTransport = GetEditTransport();
    return !pTransport || !pTransport->IsPlaying();
}

}   // namespace

// With only gains[2] set, to 6, the list is {1, 3, 86, 172, 1, 0, 6} and the end record.
std::vector<EqParams> GraphicEqRecords(const CGraphicEqOptions& options)
{
    std::vector<EqParams> records;
    for (int i = 0; i < CGraphicEqOptions::kBands; ++i)
        if (const int nGain = options.gains[i].Get(); nGain != 0)
            records.push_back({kGraphicRecord, kBands[i].nType, kBands[i].nFreq1, kBands[i].nFreq2, kBands[i].nOrder, 0, nGain});
    records.push_back(kEndRecord);
    return records;
}

std::vector<EqParams> ParametricEqRecords(const CParametricEqOptions& o)
{
    return {{kParametricRecord, o.filterType.Get(), o.firstFrequency.Get(), o.secondFrequency.Get(), o.quality.Get(),
             o.boost.Get(), o.cut.Get()},
            kEndRecord};
}

void SetUsableBands(CGraphicEqOptions& options, int nSampleRate)
{
    // At a rate of 11025 half is 5512, so the first eight bands are usable and the last two, which
    // need 11025, are not. At 22050 all ten are.
    const int nHalf = nSampleRate / 2;
    for (int i = 0; i < CGraphicEqOptions::kBands; ++i)
        options.usable[i].Set(nHalf >= kBands[i].nFreq1 && nHalf >= kBands[i].nFreq2 ? 1 : 0);
}

CGraphicEqOptions& CCmdAudGraphEq::GetOptions()
{
    static CGraphicEqOptions s_options;
    return s_options;
}

GUID CCmdAudGraphEq::GetPresetCategory()
{
    return kGraphicEqPresets;
}

BOOL CCmdAudGraphEq::RunWithOptions(CSelection* pSelection)
{
    m_bCanAudition = IsTransportStopped();
    SetUsableBands(GetOptions(), pSelection->GetSeq()->GetSampleRate());
    // Cancel stops the expression here, so Execute is not reached and the caller gets FALSE.
    return AskCommandOptions(this, pSelection) && Execute(pSelection);
}

CZelValue CCmdAudGraphEq::RunFromScript(CSelection* pSelection, int nWords, char** ppWords, CZelScope* pScope)
{
    CGraphicEqOptions& o = GetOptions();
    ReadZelArguments(nWords, ppWords, pScope,
                     {&o.gains[0], &o.gains[1], &o.gains[2], &o.gains[3], &o.gains[4], &o.gains[5], &o.gains[6],
                      &o.gains[7], &o.gains[8], &o.gains[9]});
    // The script gets the default result whatever Execute answers.
    Execute(pSelection);
    return ScriptDefaultResult();
}

BOOL CCmdAudGraphEq::ConvertLegacyPreset(const BYTE* pBytes, int nLength, IStream* pStream)
{
    // Ten records of 20 bytes each. Longer input is accepted and the excess ignored; shorter input
    // is refused before an option changes.
    constexpr int kLegacyBytes = 200;
    if (!pBytes || nLength < kLegacyBytes)
        return FALSE;
    CGraphicEqOptions& o = GetOptions();
    std::vector<CProperty*> gains;
    for (int i = 0; i < CGraphicEqOptions::kBands; ++i) {
        // The values pass through the live options, so converting a preset also replaces the
        // current gains.
        o.gains[i].Set(LegacyPresetValue(pBytes, i));
        gains.push_back(&o.gains[i]);
    }
    return WritePresetOptions(pStream, gains);
}

BOOL CCmdAudGraphEq::ProcessTrack(CSelection*)
{
    const std::vector<EqParams> records = GraphicEqRecords(GetOptions());
    // One record means just the end record: the audio stays untouched and the command succeeds.
    if (records.size() == 1)
        return TRUE;
    return ApplyEq(GetEngineTrack(), m_nSampleRate, records, m_nFromSample, m_nThruSample);
}

CParametricEqOptions& CCmdAudParamEq::GetOptions()
{
    static CParametricEqOptions s_options;
    return s_options;
}

GUID CCmdAudParamEq::GetPresetCategory()
{
    return kParametricEqPresets;
}

BOOL CCmdAudParamEq::RunWithOptions(CSelection* pSelection)
{
    m_bCanAudition = IsTransportStopped();
    return AskCommandOptions(this, pSelection) && Execute(pSelection);
}

CZelValue CCmdAudParamEq::RunFromScript(CSelection* pSelection, int nWords, char** ppWords, CZelScope* pScope)
{
    CParametricEqOptions& o = GetOptions();
    // At 44100 both frequencies may go up to 22050. The limits are set before the arguments are
    // read and stay on the static options afterwards; the minimum is kept as it was.
    const int nHalf = pSelection->GetSeq()->GetSampleRate() / 2;
    for (CPropInt* pFrequency : {&o.firstFrequency, &o.secondFrequency}) {
        int nMin = 0;
        int nMax = 0;
        pFrequency->GetMinMax(nMin, nMax);
        pFrequency->SetRange(nMin, nHalf);
    }
    ReadZelArguments(nWords, ppWords, pScope,
                     {&o.firstFrequency, &o.secondFrequency, &o.quality, &o.filterType, &o.boost, &o.cut});
    Execute(pSelection);
    return ScriptDefaultResult();
}

BOOL CCmdAudParamEq::ConvertLegacyPreset(const BYTE* pBytes, int nLength, IStream* pStream)
{
    constexpr int kLegacyBytes = 120;
    if (!pBytes || nLength < kLegacyBytes)
        return FALSE;
    CParametricEqOptions& o = GetOptions();
    // The old order differs from the engine record's: here the filter type comes fourth, while
    // ParametricEqRecords puts it ahead of the frequencies.
    o.firstFrequency.Set(LegacyPresetValue(pBytes, 0));
    o.secondFrequency.Set(LegacyPresetValue(pBytes, 1));
    o.quality.Set(LegacyPresetValue(pBytes, 2));
    o.filterType.Set(static_cast<EFilterType>(LegacyPresetValue(pBytes, 3)));
    o.boost.Set(LegacyPresetValue(pBytes, 4));
    o.cut.Set(LegacyPresetValue(pBytes, 5));
    return WritePresetOptions(pStream, {&o.firstFrequency, &o.secondFrequency, &o.quality, &o.filterType, &o.boost, &o.cut});
}

BOOL CCmdAudParamEq::ProcessTrack(CSelection*)
{
    return ApplyEq(GetEngineTrack(), m_nSampleRate, ParametricEqRecords(GetOptions()), m_nFromSample, m_nThruSample);
}
