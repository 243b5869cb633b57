/*
 * Finds the beats in the selected audio and turns them into tempo changes, clipboard notes or
 * both. CCmdAud::DoIt fills the engine track and calls ProcessTrack, which has FindPulses produce
 * a sorted list of sample position and level, optionally thinned to a steady beat. InsertTempos
 * then edits the song's tempo map, and CopyNotes places the notes by that map, so their order
 * matters. Failing steps leave their reason in s_nFailure, which RunWithOptions turns into a
 * message once Execute has returned.
 */
#include "commands/AudExtractTiming.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "audio/AudEventSniffer.h"
#include "audio/AudioEngineErrors.h"
#include "commands/CommandOptions.h"
#include "commands/MessageBoxes.h"
#include "commands/NoteValues.h"
#include "commands/Quantize.h"
#include "commands/SharedHelpers.h"
#include "commands/resources.h"
#include "editing/Selection.h"
#include "editing/UndoData.h"
#include "foundation/ResString.h"
#include "foundation/XTime.h"
#include "model/Event.h"
#include "model/MeterMap.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/TempoMap.h"
#include "model/Track.h"
#include "platform/audioengine/AudFxProcess.h"
#include "platform/base/MessageBox.h"
#include "shell/SeqClipboard.h"

namespace {

// {93CDCBC3-FBF9-11CF-953F-00AA00A76449}
constexpr GUID kExtractTimingPresets = {0x93CDCBC3, 0xFBF9, 0x11CF, {0x95, 0x3F, 0x00, 0xAA, 0x00, 0xA7, 0x64, 0x49}};

// Tempos are in hundredths of a beat per minute, so the limits are 8 and 250 beats per minute.
constexpr int kMinTempo = 800;
constexpr int kMaxTempo = 25000;

// Why the last run stopped, shown by RunWithOptions: a string, 0 for the engine's own error, or
// kReported when the failing step said so itself.
constexpr UINT kReported = UINT_MAX;
UINT s_nFailure = 0;

BOOL Fail(UINT nId)
{
    s_nFailure = nId;
    return FALSE;
}

// One try of the steady search: from pulse j with the interval to pulse k, the interval adjusted
// at every pulse met near where the next beat is due. The final interval when the try meets a
// beat and reaches the last pulse, else 0.
LONG TrySteadyInterval(const std::vector<CPulse>& pulses, size_t j, size_t k, LONG nTolerance)
{
    // Pulses at 0, 100, 210 and 300 with tolerance 45: the first pair gives 100 and a beat due at
    // 200. The pulse at 210 makes it 110, due at 320; the one at 300 makes it 90, which is the
    // result.
    LONG nInterval = pulses[k].first - pulses[j].first;
    LONG nDue = pulses[k].first + nInterval;
    bool bMet = false;
    for (size_t m = k + 1; m < pulses.size(); ++m) {
        const LONG nAt = pulses[m].first;
        // A pulse this late means the due beat had no pulse, so the try fails. Pulses too early
        // for the window are passed over as off-beats.
        if (nAt >= nDue + nTolerance)
            return 0;
        if (nAt > nDue - nTolerance) {
            nInterval += nAt - nDue;
            bMet = true;
            nDue = nAt + nInterval;
        }
    }
    // Without a third pulse on the beat, the first pair alone proves no rhythm.
    return bMet ? nInterval : 0;
}

}   // namespace

// Expects pulses in ascending order. The list is replaced only on success; on FALSE it is
// unchanged, so the caller can go on with all the pulses.
BOOL KeepSteadyRhythm(std::vector<CPulse>& pulses)
{
    if (pulses.size() < 3)
        return FALSE;
    LONG nSmallest = pulses[1].first - pulses[0].first;
    for (size_t i = 2; i < pulses.size(); ++i)
        nSmallest = std::min(nSmallest, pulses[i].first - pulses[i - 1].first);
    // Half the smallest gap keeps two neighbouring pulses from both falling within one beat's
    // window. If two pulses share a position, the tolerance is 0, no window can match and the
    // answer is FALSE.
    const LONG nTolerance = nSmallest / 2;
    const LONG nHalf = (pulses.back().first - pulses.front().first) / 2;
    // Both the starting pulse and the first interval stay within half the total span. The earliest
    // start that works wins, and for it the shortest first interval.
    for (size_t j = 0; j < pulses.size() && pulses[j].first <= pulses[0].first + nHalf; ++j) {
        for (size_t k = j + 1; k < pulses.size() && pulses[k].first - pulses[j].first <= nHalf; ++k) {
            const LONG nInterval = TrySteadyInterval(pulses, j, k, nTolerance);
            if (nInterval == 0)
                continue;
            // The second pass starts again at pulse j with the final interval. The next due time
            // is counted from the pulse just kept, so small timing errors do not add up.
            std::vector<CPulse> kept;
            LONG nDue = pulses[j].first;
            for (size_t m = j; m < pulses.size(); ++m) {
                if (pulses[m].first > nDue - nTolerance && pulses[m].first < nDue + nTolerance) {
                    kept.push_back(pulses[m]);
                    nDue = pulses[m].first + nInterval;
                }
            }
            pulses = std::move(kept);
            return TRUE;
        }
    }
    return FALSE;
}

CExtractTimingOptions& CCmdAudExtractTiming::GetOptions()
{
    static CExtractTimingOptions s_options;
    return s_options;
}

GUID CCmdAudExtractTiming::GetPresetCategory()
{
    return kExtractTimingPresets;
}

BOOL CCmdAudExtractTiming::RunWithOptions(CSelection* pSelection)
{
    // Without audio there is nothing to ask or do, and that counts as success.
    if (!CAudEventSniffer::HasAudio(pSelection, nullptr))
        return TRUE;
    // The engine's stock detection values are loaded once, so later runs keep what the user chose.
    static bool s_bStockLoaded = false;
    if (!s_bStockLoaded) {
        const AudPulseParams& stock = *AudGetStockPulse(0);
        GetOptions().triggerLevel.Set(stock.nTriggerDb);
        GetOptions().minLengthMs.Set(stock.nMinLengthMs);
        s_bStockLoaded = true;
    }
    if (!AskCommandOptions(this, pSelection))
        return FALSE;
    // The reason is static and would otherwise still hold the last run's failure.
    s_nFailure = 0;
    if (!Execute(pSelection)) {
        if (s_nFailure == 0)
            return ReportAudioEngineError();
        if (s_nFailure != kReported)
            MessageBoxDefault(LoadResString(nullptr, s_nFailure), MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (GetOptions().beatsToNotes.Get())
        MessageBoxDefault(LoadResString(nullptr, m_bNotesMade ? IDS_TIMING_NOTES_ON_CLIPBOARD : IDS_TIMING_NO_PULSES),
                          MB_ICONINFORMATION);
    return TRUE;
}

BOOL CCmdAudExtractTiming::ConvertLegacyPreset(const BYTE* pBytes, int nLength, IStream* pStream)
{
    // Nine records of 20 bytes each, one for every option set below.
    constexpr int kLegacyBytes = 180;
    if (!pBytes || nLength < kLegacyBytes)
        return FALSE;
    CExtractTimingOptions& o = GetOptions();
    const int nLevel = LegacyPresetValue(pBytes, 0);
    // A positive old level is a percentage and becomes decibels, cut toward zero: 100 gives 0, and
    // 50 gives -6.02, stored as -6. Zero and negative values are taken as they are, which also
    // keeps them out of the logarithm.
    o.triggerLevel.Set(nLevel > 0 ? static_cast<int>(20.0 * std::log10(nLevel / 100.0)) : nLevel);
    o.minLengthMs.Set(LegacyPresetValue(pBytes, 1));
    o.steadyRhythm.Set(LegacyPresetValue(pBytes, 2));
    o.expectedDuration.Set(LegacyPresetValue(pBytes, 3));
    o.beatsToNotes.Set(LegacyPresetValue(pBytes, 4));
    o.beatNote.Set(std::clamp(LegacyPresetValue(pBytes, 5), 0, 127));
    o.insertTempos.Set(LegacyPresetValue(pBytes, 6));
    o.velocityChoice.Set(LegacyPresetValue(pBytes, 7));
    o.velocity.Set(LegacyPresetValue(pBytes, 8));
    return WritePresetOptions(pStream, {&o.triggerLevel, &o.minLengthMs, &o.steadyRhythm, &o.expectedDuration,
                                        &o.beatsToNotes, &o.beatNote, &o.insertTempos, &o.velocityChoice,
                                        &o.velocity});
}

BOOL CCmdAudExtractTiming::Prepare(CSelection* pSelection, CDuperSwapper* pUndoData)
{
    CCmdAudBase::Prepare(pSelection, pUndoData);
    m_bNotesMade = FALSE;
    // The tempo map is duplicated for undo only when this run will change it and undo data is
    // wanted. If duplicating fails, Prepare fails.
    return !GetOptions().insertTempos.Get() || !pUndoData || pUndoData->DuplicateTimeServer();
}

BOOL CCmdAudExtractTiming::FindPulses(std::vector<CPulse>& pulses)
{
    const CExtractTimingOptions& o = GetOptions();
    CAudFxFindPulse finder(m_nSampleRate, AudPulseParams{o.triggerLevel.Get(), o.minLengthMs.Get()});
    if (!finder.Apply(GetEngineTrack(), m_nFromSample, m_nThruSample))
        return FALSE;
    const std::vector<LONG>& points = finder.GetPulsePoints();
    pulses.clear();
    // The points are a flat list of position and level in turn; a last one without a partner is
    // ignored.
    for (size_t i = 0; i + 1 < points.size(); i += 2)
        pulses.emplace_back(points[i], points[i + 1]);
    // KeepSteadyRhythm and the gap calculations rely on ascending positions.
    std::ranges::sort(pulses);
    // Failing to find a steady beat is not an error: the user is told and the run goes on with
    // every pulse found.
    if (o.steadyRhythm.Get() && !KeepSteadyRhythm(pulses))
        MessageBoxDefault(LoadResString(nullptr, IDS_TIMING_NO_STEADY_BEAT), MB_ICONINFORMATION);
    return TRUE;
}

BOOL CCmdAudExtractTiming::ProcessTrack(CSelection* pWorking)
{
    std::vector<CPulse> pulses;
    if (!FindPulses(pulses))
        return FALSE;
    // A gap needs two pulses. With fewer, neither the tempo map nor the clipboard is touched, and
    // m_bNotesMade stays FALSE for the final message.
    if (pulses.size() < 2)
        return TRUE;
    const CExtractTimingOptions& o = GetOptions();
    // The minimum length in samples: 100 ms at 44100 is 4410. The 64-bit product avoids overflow
    // at high rates.
    const LONGLONG nMinGap = static_cast<LONGLONG>(m_nSampleRate) * o.minLengthMs.Get() / 1000;
    if (o.insertTempos.Get() && !InsertTempos(pWorking, pulses, nMinGap))
        return FALSE;
    return !o.beatsToNotes.Get() || CopyNotes(pWorking, pulses, nMinGap);
}

BOOL CCmdAudExtractTiming::InsertTempos(CSelection* pWorking, const std::vector<CPulse>& pulses, LONGLONG nMinGap)
{
    CSeq* pSeq = pWorking->GetSeq();
    CTempoMap& tempo = *pSeq->GetTempoMap();
    CXTime from;
    pWorking->GetFrom(from);
    const int nFromTick = from.GetRoundedTicks();
    // The power 2 gives 4 for quarter beats, 3 gives 8. The meter at the start of the range serves
    // for all the pulses.
    const LONGLONG nBeatUnit = 1LL << pSeq->GetMeterMap()->GetEntry(pSeq->GetMeterMap()->IndexAtTick(nFromTick)).nDenomPower;
    const LONGLONG nDivisor = GetResolutionDivisor(GetOptions().expectedDuration.Get());
    const LONGLONG nTicksPerPulse = CXTime::kTicksPerQuarter * 4 * nBeatUnit / (nDivisor * nDivisor);
    // No accepted tempo matches this value, so the first usable gap always adds an entry.
    int nLastTempo = -1;
    LONGLONG nTicks = 0;
    for (size_t i = 1; i < pulses.size(); ++i) {
        const LONGLONG nGap = pulses[i].first - pulses[i - 1].first;
        // The second test protects the division below when the minimum length is 0.
        if (nGap >= nMinGap && nGap > 0) {
            // With a beat unit and divisor of 4, a gap of 22050 samples at 44100 gives 12000, or
            // 120 beats per minute.
            const LONGLONG nTempo = m_nSampleRate * nBeatUnit * 6000 / (nGap * nDivisor);
            if (nTempo < kMinTempo || nTempo > kMaxTempo)
                return Fail(IDS_TEMPO_OUT_OF_RANGE);
            // Changes within a tenth of a beat per minute are not worth an entry.
            if (nTempo / 10 != nLastTempo / 10) {
                CTempoEntry entry;
                entry.nTempo = static_cast<int>(nTempo);
                entry.nTick = static_cast<int>(std::min<LONGLONG>(nFromTick + nTicks, INT32_MAX));
                if (!tempo.AddTempo(nullptr, entry, nullptr))
                    return Fail(IDS_COMMAND_OUT_OF_MEMORY);
                nLastTempo = static_cast<int>(nTempo);
            }
        }
        // Skipped gaps advance the position too. An entry thus lands where its gap begins, counted
        // in pulses from the start of the range.
        nTicks += nTicksPerPulse;
    }
    // Must come before CopyNotes, which converts samples to ticks on this map.
    tempo.Recalc(pSeq, 0);
    return TRUE;
}

BOOL CCmdAudExtractTiming::CopyNotes(CSelection* pWorking, const std::vector<CPulse>& pulses, LONGLONG nMinGap)
{
    CSeq* pSeq = pWorking->GetSeq();
    CSeqClipboard& clipboard = GetSeqClipboard();
    // The old contents go first. Later failures release the clipboard again, so no half-filled
    // copy stays behind.
    clipboard.Release();
    if (!clipboard.BeginCopy(pSeq))
        return Fail(kReported);
    CXTime from;
    CXTime thru;
    pWorking->GetFrom(from);
    pWorking->GetThru(thru);
    clipboard.SetRange(&from, &thru);
    CTrack* pTrack = CTrack::Create(clipboard.m_pSeq, 0);
    CStream* pStream = pTrack ? CStream::Create(pTrack, static_cast<int>(pulses.size()), TRUE) : nullptr;
    if (!pStream) {
        clipboard.Release();
        return Fail(IDS_COMMAND_OUT_OF_MEMORY);
    }
    const CExtractTimingOptions& o = GetOptions();
    // Starting at 1 keeps the velocity division below from dividing by zero when the levels are
    // all 0.
    LONG nLargest = 1;
    for (const CPulse& pulse : pulses)
        nLargest = std::max(nLargest, pulse.second);
    // Sample positions become ticks on the song's tempo map, new tempo changes included.
    const auto ticksAt = [&](LONGLONG nSample) {
        CXTime time(pSeq->GetTimeBase(), 0);
        time.SetSamples(nSample, m_nSampleRate);
        return time.GetTicks();
    };
    // Notes are timed from the start of the range, not of the song.
    const LONGLONG nFromUTicks = ticksAt(m_nFromSample);
    for (size_t i = 0; i < pulses.size(); ++i) {
        // A note lasts until the next pulse, the last one until the end of the range. Pulses whose
        // note would be shorter than the minimum are left out.
        const LONGLONG nNext = i + 1 < pulses.size() ? pulses[i + 1].first : m_nThruSample;
        if (nNext - pulses[i].first < nMinGap)
            continue;
        const LONGLONG nStart = ticksAt(pulses[i].first);
        CEvent note;
        note.SetKind(CEvent::Note, 0);
        note.SetTimeUTicks(nStart - nFromUTicks);
        note.SetDuration(std::max(0, RoundUTicksToTicks(ticksAt(nNext) - nStart)));
        note.SetKey(o.beatNote.Get());
        // A beat far below the loudest still sounds: velocity 0 would be a note-off.
        note.SetVelocity(o.velocityChoice.Get() == 0
                             ? std::max(1, static_cast<int>(127LL * pulses[i].second / nLargest))
                             : o.velocity.Get());
        if (!pStream->InsertEventAt(pStream->GetEventCount(), note)) {
            clipboard.Release();
            return Fail(IDS_COMMAND_OUT_OF_MEMORY);
        }
        // Set only after a note is really in, so the closing message is right even when every
        // pulse was left out.
        m_bNotesMade = TRUE;
    }
    pStream->SortEvents();
    AnnounceClipboardFormats();
    return TRUE;
}
