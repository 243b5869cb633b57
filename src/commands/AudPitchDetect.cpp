/*
 * Turns the audio in a selection into notes and pitch-wheel events on a result track. Prepare
 * turns the shared options into working values, then DoIt walks the selected events and Visit
 * sends each audio event's selected part through the pitch detector. The detector reports back to
 * OnPitch, which smooths the estimates over a window of seven and hands a note and bend to
 * HandleNote. HandleNote keeps the current note and appends events to the one result stream, which
 * DoIt sorts at the end. Position, note and bend state live in members and start afresh with each
 * audio event.
 */
#include "commands/AudPitchDetect.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "commands/CommandOptions.h"
#include "commands/Quantize.h"
#include "commands/SharedHelpers.h"
#include "editing/Selection.h"
#include "editing/UndoData.h"
#include "foundation/XTime.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"

namespace {

// {CA857980-791A-11D0-953F-00AA00A76449}
constexpr GUID kPitchDetectPresets = {0xCA857980, 0x791A, 0x11D0, {0x95, 0x3F, 0x00, 0xAA, 0x00, 0xA7, 0x64, 0x49}};

constexpr int kMaxTrack = 2048;
constexpr int kNoteVelocity = 64;

// Equal temperament around note 69 at 440 Hz: 12 notes down halves the frequency, so 57 gives 220
// Hz, and 81 gives 880 Hz.
double PitchHz(int nPitch)
{
    return 440.0 * std::pow(2.0, (nPitch - 69) / 12.0);
}

bool TrackHasEvents(CTrack* pTrack)
{
    CWArray<CStream*>& streams = pTrack->GetStreamArray();
    for (int i = 0; i < streams.GetCount(); ++i)
        if (streams.GetAt(i)->GetEventCount() > 0)
            return true;
    return false;
}

}   // namespace

CPitchDetectOptions& CCmdAudPitchDetect::GetOptions()
{
    // One set of options serves all instances, so the values left by the dialog or by a converted
    // preset are the ones Prepare reads.
    static CPitchDetectOptions s_options;
    return s_options;
}

GUID CCmdAudPitchDetect::GetPresetCategory()
{
    return kPitchDetectPresets;
}

BOOL CCmdAudPitchDetect::RunWithOptions(CSelection* pSelection)
{
    // The result track is proposed on the first run only; later runs keep what the options hold,
    // even if the first dialog was cancelled.
    static bool s_bResultChosen = false;
    if (!s_bResultChosen) {
        CSeq* pSeq = pSelection->GetSeq();
        int nFree = 0;
        // Stops at the first track that is missing or has no events, or at the last index. The
        // option counts from 1: with events on tracks 0 to 2, nFree is 3 and the option becomes 4,
        // which Prepare turns back into index 3.
        while (nFree < kMaxTrack - 1 && pSeq->GetTrack(nFree) && TrackHasEvents(pSeq->GetTrack(nFree)))
            ++nFree;
        GetOptions().resultTrack.Set(nFree + 1);
        s_bResultChosen = true;
    }
    return AskCommandOptions(this, pSelection) && Execute(pSelection);
}

BOOL CCmdAudPitchDetect::ConvertLegacyPreset(const BYTE* pBytes, int nLength, IStream* pStream)
{
    constexpr int kLegacyBytes = 140;
    // Too short a block is refused before any option is touched; past this point the current
    // options are overwritten.
    if (!pBytes || nLength < kLegacyBytes)
        return FALSE;
    CPitchDetectOptions& o = GetOptions();
    const std::vector<CProperty*> options = {&o.lowNote, &o.highNote, &o.threshold, &o.minDurationTicks,
                                             &o.bend, &o.interval, &o.resultTrack};
    o.lowNote.Set(LegacyPresetValue(pBytes, 0));
    o.highNote.Set(LegacyPresetValue(pBytes, 1));
    o.threshold.Set(LegacyPresetValue(pBytes, 2));
    o.minDurationTicks.Set(LegacyPresetValue(pBytes, 3));
    o.bend.Set(LegacyPresetValue(pBytes, 4));
    o.interval.Set(LegacyPresetValue(pBytes, 5));
    o.resultTrack.Set(LegacyPresetValue(pBytes, 6));
    return WritePresetOptions(pStream, options);
}

BOOL CCmdAudPitchDetect::Prepare(CSelection* pSelection, CDuperSwapper* pUndoData)
{
    CCmdAudBase::Prepare(pSelection, pUndoData);
    const CPitchDetectOptions& o = GetOptions();
    m_dLowHz = PitchHz(o.lowNote.Get());
    m_dHighHz = PitchHz(o.highNote.Get());
    m_dThreshold = o.threshold.Get() * 0.01;
    m_nMinTicks = o.minDurationTicks.Get();
    // OnPitch divides by the bend range, so it must be at least 1.
    m_nBendRange = std::max(1, o.bend.Get());
    m_nBendInterval = o.interval.Get();
    m_nResultTrack = o.resultTrack.Get() - 1;
    CTrack* pDuplicate = nullptr;
    // Only an existing result track needs a duplicate for undo; a missing one is made by Visit and
    // registered there as created.
    return !pUndoData || !pSelection->GetSeq()->GetTrack(m_nResultTrack)
           || pUndoData->DuplicateTrack(m_nResultTrack, &pDuplicate);
}

BOOL CCmdAudPitchDetect::DoIt(CSelection* pWorking)
{
    m_pTimeBase = pWorking->GetSeq()->GetTimeBase();
    // The stream is made by the first audio event with a part in range, so a selection without one
    // adds no track or stream.
    m_pResult = nullptr;
    if (!pWorking->ForEachEvent(this, FALSE, FALSE, 0))
        return FALSE;
    // A note is appended only when it ends, after wheel events that lie later than its start, so
    // the stream is out of order until sorted.
    if (m_pResult)
        m_pResult->SortEvents();
    return TRUE;
}

BOOL CCmdAudPitchDetect::TrackPitch(CAudEvent* pEvent, LONGLONG nFrom, LONGLONG nTo)
{
    return pEvent->PitchDetect(nullptr, nFrom, nTo, m_dLowHz, m_dHighHz, this, -1);
}

int CCmdAudPitchDetect::Visit(CSelection* pSelection, CStream* pStream, int nIndex)
{
    LONG nStart = 0;
    LONG nEnd = 0;
    const CEvent* pEvent = pStream->GetEventTickSpan(nIndex, &nStart, &nEnd);
    if (pEvent->GetKind() != CEvent::Audio)
        return kVisitNext;
    // The selected part, relative to the event's start: an event from 1000 to 5000 with a
    // selection from 2000 to 4000 gives 1000 to 3000.
    const LONGLONG nFrom = std::max(m_nFromSample, nStart) - nStart;
    const LONGLONG nTo = std::min(m_nThruSample, nEnd) - nStart;
    if (nFrom >= nTo)
        return kVisitNext;
    if (!m_pResult) {
        CSeq* pSeq = pSelection->GetSeq();
        CTrack* pTrack = pSeq->GetTrack(m_nResultTrack);
        if (!pTrack) {
            pTrack = CTrack::Create(pSeq, m_nResultTrack);
            if (!pTrack)
                return kVisitStop;
            AddCreatedTrack(pTrack);
        }
        m_pResult = CStream::Create(pTrack, 0, TRUE);
        if (!m_pResult)
            return kVisitStop;
        AddCreatedStream(m_pResult);
    }
    m_nPosition = nStart + nFrom;
    m_nNote = -1;
    m_nBend = 0;
    m_nNoteStart = 0;
    m_nLastBendTick = 0;
    m_dNoteHz = 0.0;
    // Placeholders older than any real estimate, confident, without a usable period.
    for (int i = 0; i < 7; ++i)
        m_window[i] = {LLONG_MIN + i, i < 3 ? INT_MIN : INT_MAX, 1.0};
    if (!TrackPitch(pEvent->GetAudEvent(), nFrom, nTo))
        return kVisitStop;
    // A closing rest ends the last note, so none runs on into the next event; a note still shorter
    // than the minimum is dropped.
    HandleNote(-1, 0);
    return kVisitNext;
}

BOOL CCmdAudPitchDetect::OnPitch(LONG nPeriod, double dConfidence)
{
    // The oldest estimate gives way; the window stays sorted by confidence.
    const auto oldest = std::min_element(m_window.begin(), m_window.end(),
                                         [](const CEstimate& a, const CEstimate& b) { return a.nAge < b.nAge; });
    *oldest = {m_nPosition, nPeriod, dConfidence};
    std::stable_sort(m_window.begin(), m_window.end(),
                     [](const CEstimate& a, const CEstimate& b) { return a.dConfidence < b.dConfidence; });
    // The middle entry by confidence decides, so a single stray estimate does not. While it is a
    // placeholder or below the threshold, the result is a rest with the bend unchanged.
    const CEstimate& median = m_window[3];
    int nNote = -1;
    int nBend = m_nBend;
    if (median.dConfidence >= m_dThreshold && median.nPeriod > 0 && median.nPeriod != INT_MAX) {
        const double dHz = static_cast<double>(m_nSampleRate) / median.nPeriod;
        const double dDeviation = m_dNoteHz > 0.0 ? 12.0 * std::log2(dHz / m_dNoteHz) : 1e100;
        // A pitch within the bend range of the current note bends that note instead of starting
        // another. With a range of 2, one semitone up gives 1 * 8191 / 2 = 4095.
        if (m_nNote >= 0 && std::fabs(dDeviation) < m_nBendRange) {
            nNote = m_nNote;
            nBend = static_cast<int>(dDeviation * 8191 / m_nBendRange);
        } else {
            const double h = 12.0 * std::log2(dHz / 440.0);
            const double dNearest = std::floor(h + 0.5);
            nNote = std::clamp(static_cast<int>(dNearest) + 69, 0, 127);
            nBend = static_cast<int>((h - dNearest) * 8191 / m_nBendRange);
        }
    }
    HandleNote(nNote, nBend);
    // Each estimate moves the position on by its period. The minimum of 1 keeps positions rising,
    // which the window relies on to find its oldest entry.
    m_nPosition += std::max<LONG>(nPeriod, 1);
    return FALSE;
}

int CCmdAudPitchDetect::PositionTicks() const
{
    CXTime time(m_pTimeBase, 0);
    time.SetSamples(m_nPosition, 0);
    return time.GetRoundedTicks();
}

// Takes the note (-1 for a rest) and bend at the current position. With a minimum of 120 ticks, a
// note begun at 480 ignores a rest at 560, but a rest at 620 ends it with duration 140.
void CCmdAudPitchDetect::HandleNote(int nNote, int nBend)
{
    const int t = PositionTicks();
    // A change that comes too soon is not lost: m_nBend keeps the last value written, so the next
    // call compares against it again.
    if (nBend != m_nBend && t - m_nLastBendTick > m_nBendInterval) {
        CEvent wheel;
        wheel.SetKind(CEvent::Wheel, t);
        // Shifts the signed bend to a 14-bit value centred on 8192: 0 gives 8192 and 4095 gives
        // 12287. Adding 8192 leaves the low seven bits alone, so they come straight from nBend.
        wheel.SetWheelValue(((nBend & 0x7F) | ((((nBend + 8192) >> 7) & 0x7F) << 7)));
        m_pResult->AppendEvent(wheel);
        m_nBend = nBend;
        m_nLastBendTick = t;
    }
    if (nNote == m_nNote)
        return;
    if (t - m_nNoteStart < m_nMinTicks) {
        // Too short to stand: a note followed by another pitch gives way to it, which keeps
        // its start; a rest waits out the minimum.
        if (m_nNote >= 0 && nNote >= 0) {
            m_nNote = nNote;
            // The reference frequency must follow the note, since OnPitch measures the deviation
            // from it.
            m_dNoteHz = PitchHz(nNote);
        }
        return;
    }
    if (m_nNote >= 0) {
        CEvent note;
        note.SetKind(CEvent::Note, m_nNoteStart);
        note.SetKey(m_nNote);
        note.SetVelocity(kNoteVelocity);
        note.SetDuration(t - m_nNoteStart);
        m_pResult->AppendEvent(note);
    }
    m_nNote = nNote;
    m_nNoteStart = t;
    // Zero during a rest makes OnPitch pick the nearest note for the next pitch.
    m_dNoteHz = nNote < 0 ? 0.0 : PitchHz(nNote);
}
