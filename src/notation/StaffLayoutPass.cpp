/*
 * Reads the events around the first laid-out measure into measure slots and fits those slots into
 * a width. LayoutMeasures starts the work: it runs RunPass inside BuildModel and repeats it for
 * all tracks when a single-track pass has altered what they share. RunPass resets the slots, then
 * takes measure after measure: read the shown tracks, finish their rows, fit the slot, in that
 * order. ReadMeasure picks a measure's events from the track's streams and ReadEvent assigns them
 * to staff rows. Slot 1 is the first laid-out measure, slot 0 the one before it.
 */
#include <algorithm>
#include <cstring>

#include "model/Event.h"
#include "model/MeterMap.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "notation/StaffDoc.h"
#include "notation/StaffLayout.h"
#include "notation/StaffTemplates.h"
#include "notation/StaffMetrics.h"
#include "platform/base/MessageBox.h"

namespace {

constexpr int kMaxPreScan = 1024;

// The first line of a lyric or expression text: whether it has any text, and whether it ends
// with the hyphen that carries a word on.
bool FirstLine(const CEvent& event, bool& bHyphen)
{
    const char* pszText = event.GetText();
    // The scan stops at the first line break or the terminator, so a text that opens with a line
    // break counts as having none.
    const size_t nLength = std::strcspn(pszText, "\r\n");
    bHyphen = nLength > 0 && pszText[nLength - 1] == '-';
    return nLength > 0;
}

int EventTick(CStream* pStream, int nIndex)
{
    CEvent event;
    pStream->GetEventCopyAt(event, nIndex);
    return event.GetTickTime();
}

}   // namespace

void CStaffLayout::ClearPending(int nRow)
{
    CStaffRow& row = m_rows[nRow];
    row.pPendingLyricStream = nullptr;
    // The index, not the pointer, says whether a text is pending: ReadEvent tests it for a
    // negative value before it looks into the stream.
    row.nPendingLyricIndex = -1;
    row.bPendingLyricHyphen = FALSE;
    row.pPendingExprStream = nullptr;
    row.nPendingExprIndex = -1;
    row.bPendingExprHyphen = FALSE;
}

int CStaffLayout::SlotMeasureStart(int nSlot) const
{
    const CMeterMap* pMap = m_pSeq ? m_pSeq->GetMeterMap() : nullptr;
    // With first measure 5, slot 0 is measure 4 and slot 1 is measure 5. With first measure 1,
    // slot 0 would be measure 0, so it is clamped to the start of measure 1.
    const int nMeasure = std::max(1, m_nFirstMeasure - 1 + nSlot);
    return pMap ? pMap->MbtToTicks(nMeasure, 1, 0) : 0;
}

int CStaffLayout::KeyOfRow(CTrack* pTrack, int nRow, int nKey) const
{
    if (m_rows[nRow].IsPercussion())
        return 0;
    // Music written for a transposing track shows the key it is read in.
    const int t = pTrack ? pTrack->GetProps().GetKeyOffset() : 0;
    // A semitone is 7 steps on the circle of fifths, and 5 is -7 modulo 12, so the key moves down
    // by t and wraps to -6..5: nKey 0 with t 2 gives 1216 % 12 - 6 = -2. The 1206 is 100 * 12 + 6,
    // which cancels the final -6 and keeps the dividend positive for negative t. Whole octaves
    // skip the wrap and keep nKey as it is.
    return t % 12 != 0 ? (nKey + 5 * t + 1206) % 12 - 6 : nKey;
}

void CStaffLayout::SetDefaultSpacing(CMeasureSlot& slot) const
{
    // Two note-head widths per beat; measures of many beats are squeezed to the width of 8.
    const int w = m_nHeadWidth;
    slot.nLeadIn = 2 * w;
    // nScale is 32 times the width of one thirty-second. With w = 10 and 8 units per beat it is
    // 80, and 8 * 80 / 32 gives back the beat's 20. A numerator of 12 squeezes 20 and 80 to 13 and
    // 53.
    slot.nScale = 2 * w * 32 / std::max<int>(1, slot.nUnitsPerBeat);
    if (slot.nNumerator > 8) {
        slot.nLeadIn = slot.nLeadIn * 8 / slot.nNumerator;
        slot.nScale = slot.nScale * 8 / slot.nNumerator;
    }
}

void CStaffLayout::ResetMeasureSlots(int nTrack, int nW)
{
    // Slot 0 of a pass from measure 1 has nothing before it to read: it starts in unit form.
    if (nTrack >= 0) {
        // Only this track's rows are cleared; the meter, keys and spacing already in the slots
        // stay in use.
        for (int nEntry = 0; nEntry < m_nEntries; ++nEntry) {
            if (!IsShownTrack(nEntry, nTrack))
                continue;
            for (int nRow = m_entries[nEntry].nFirstRow; nRow <= GetLastRow(nEntry); ++nRow) {
                ClearPending(nRow);
                for (int nSlot = 0; nSlot < kMeasureSlots; ++nSlot)
                    ResetSlotRow(nSlot, nRow, nSlot != 0 || nW != 0);
            }
        }
        return;
    }
    for (int nRow = 0; nRow < m_nRows; ++nRow)
        ClearPending(nRow);
    const CMeterMap* pMap = m_pSeq ? m_pSeq->GetMeterMap() : nullptr;
    for (int nSlot = 0; nSlot < kMeasureSlots; ++nSlot) {
        CMeasureSlot& slot = m_slots[nSlot];
        const CMeterEntry meter = pMap ? pMap->GetEntry(pMap->IndexAtMeasure(std::max(1, nW + nSlot))) : CMeterEntry{};
        // Clamped to fit the slot's BYTE. For the units below, nDenomPower 2 (a quarter) gives 32
        // >> 2 = 8.
        const int nNumerator = std::clamp(meter.nNumerator, 0, 255);
        slot.nNumerator = static_cast<BYTE>(nNumerator);
        // A beat shorter than a thirty-second still counts one unit, never zero.
        slot.nUnitsPerBeat = static_cast<BYTE>(std::max(1, 32 >> std::clamp(meter.nDenomPower, 0, 5)));
        slot.nFlags = nNumerator % 3 == 0 ? CMeasureSlot::kCompound : 0;
        for (int nEntry = 0; nEntry < m_nEntries; ++nEntry) {
            CTrack* pTrack = m_pSeq->GetTrack(m_entries[nEntry].nTrack);
            for (int nRow = m_entries[nEntry].nFirstRow; nRow <= GetLastRow(nEntry); ++nRow) {
                slot.rows[nRow].nKey = static_cast<signed char>(KeyOfRow(pTrack, nRow, meter.nKey));
                slot.rows[nRow].nKeySigDraw = 0;
            }
        }
        SetDefaultSpacing(slot);
        for (int nRow = 0; nRow < m_nRows; ++nRow)
            ResetSlotRow(nSlot, nRow, nSlot != 0 || nW != 0);
    }
    ComputeRowHeights(nullptr);
}

// Returns nTrack on success, and -2 when there is nothing to lay out with or the build failed. A
// negative nTrack stands for all tracks. A nonzero result of BuildModel is the id of the message
// to show.
int CStaffLayout::LayoutMeasures(int nTrack, int nFirstMeasure, int nWidth, const IStaffMetrics* pPrinter)
{
    const IStaffMetrics* pMetrics = pPrinter ? pPrinter : m_pMetrics;
    if (m_bClosing || !pMetrics || !m_pSeq)
        return -2;
    // A single track can only be laid out again over the measures the slots were read for.
    const int nPassTrack = nFirstMeasure == m_nFirstMeasure ? nTrack : -1;
    bool bChanged = false;
    const UINT nFailure = BuildModel([&] { RunPass(nPassTrack, nFirstMeasure, nWidth, *pMetrics, bChanged); });
    if (nFailure) {
        AfxMessageBox(nFailure);
        return -2;
    }
    bool bGrew = false;
    ComputeRowHeights(&bGrew);
    // Grown rows or a changed fit also affect the tracks this pass left alone, so all are laid out
    // again. The repeat passes -1, which keeps nPassTrack negative, so it cannot repeat once more.
    if ((bGrew || bChanged) && nPassTrack >= 0)
        return LayoutMeasures(-1, nFirstMeasure, nWidth, pPrinter) == -2 ? -2 : nTrack;
    return nTrack;
}

void CStaffLayout::RunPass(int nTrack, int nFirstMeasure, int nWidth, const IStaffMetrics& metrics, bool& bChanged)
{
    // Set before ResetMeasureSlots, whose default spacing uses m_nHeadWidth. m_nFirstMeasure must
    // likewise be set before events are read, because SlotMeasureStart counts from it.
    m_nHeadWidth = metrics.GetNoteHeadWidth();
    m_nGap = metrics.GetLineGap();
    const int V = nFirstMeasure;
    if (V == 1)
        m_bOpening = true;
    m_nFirstMeasure = V;
    ResetMeasureSlots(nTrack, V - 1);

    const CMeterMap* pMap = m_pSeq->GetMeterMap();
    const int nPreScan = std::clamp(m_settings.m_nPreScanMeasures, 1, kMaxPreScan);
    // With V = 5 and a pre-scan of 2, measures 3 and 4 both go into slot 0 and nCutOff is the
    // start of measure 4. Measure 3 then yields only pending texts and the notes and hairpins that
    // carry over. The lower clamp of 1 makes sure measure 4 is read at any setting.
    const int nScanStart = std::max(1, V - nPreScan);
    const int nCutOff = pMap ? pMap->MbtToTicks(std::max(1, V - 1), 1, 0) : 0;
    // From measure 1 the loop begins at slot 1, so slot 0 has to be fitted here.
    if (V == 1)
        FitMeasure(0, V, nWidth, nullptr, metrics);
    m_nLastSlot = 0;
    for (int o = nScanStart; o < V || o <= V + kMeasureSlots - 2; ++o) {
        const int nSlot = o < V ? 0 : o - V + 1;
        for (int nEntry = 0; nEntry < m_nEntries; ++nEntry) {
            if (IsShownTrack(nEntry, nTrack))
                ReadMeasure(nEntry, o, nSlot, nCutOff);
        }
        m_nLastSlot = nSlot;
        // Earlier measures only add to slot 0, which is finished and fitted once, after measure V
        // - 1.
        if (o < V - 1)
            continue;
        for (int nEntry = 0; nEntry < m_nEntries; ++nEntry) {
            if (!IsShownTrack(nEntry, nTrack))
                continue;
            for (int nRow = m_entries[nEntry].nFirstRow; nRow <= GetLastRow(nEntry); ++nRow)
                FinishSlotRow(nRow, nSlot);
        }
        bool bFitChanged = false;
        const bool bInside = FitMeasure(nSlot, V, nWidth, &bFitChanged, metrics);
        bChanged = bChanged || bFitChanged;
        if (!bInside)
            break;
    }
    // The last slot read is not counted: a pass that stops at slot 4 shows 3 measures.
    m_nShownSlots = std::clamp(m_nLastSlot - 1, 0, kMeasureSlots - 2);
}

void CStaffLayout::ReadMeasure(int nEntry, int nMeasure, int nSlot, int nCutOff)
{
    const CMeterMap* pMap = m_pSeq->GetMeterMap();
    CTrack* pTrack = m_pSeq->GetTrack(m_entries[nEntry].nTrack);
    if (!pMap || !pTrack)
        return;
    const int nStart = pMap->MbtToTicks(nMeasure, 1, 0);
    const int nNext = pMap->MbtToTicks(nMeasure + 1, 1, 0);
    CWArray<CStream*>& streams = pTrack->GetStreamArray();
    for (int s = 0; s < streams.GetCount(); ++s) {
        CStream* pStream = streams.GetAt(s);
        CXTime clipFrom = pStream->GetClipStart();
        CXTime clipThru = pStream->GetClipEnd();
        const int nClipStart = clipFrom.GetRoundedTicks();
        // The first whole tick past the window, not the rounded end: an event without length at
        // the window's end keeps only one utick of it, which rounding would take away.
        const int nClipEnd =
            static_cast<int>((clipThru.GetTicks() + CXTime::kUTicksPerTick - 1) / CXTime::kUTicksPerTick);
        const int nFrom = std::max(nStart, nClipStart);
        if (nFrom >= nNext || nFrom >= nClipEnd)
            continue;
        const int nCount = pStream->GetEventCount();
        for (int i = pStream->FindEventAtTick(nFrom, FALSE); i < nCount; ++i) {
            CEvent event;
            pStream->GetEventCopyAt(event, i);
            const int nTick = event.GetTickTime();
            // Both ends are exclusive, so an event on the next bar line is left to the next
            // measure.
            if (nTick >= nNext || nTick >= nClipEnd)
                break;
            if (nTick >= nClipStart)
                ReadEvent(nEntry, pTrack, pStream, i, event, nSlot, nCutOff, nClipEnd);
        }
    }
}

// Works on the caller's copy of the event, so trimming it does not touch the stream, while pStream
// and nIndex still name the original. nEnd is taken before any trimming, and the new lengths rely
// on that.
void CStaffLayout::ReadEvent(int nEntry, CTrack* pTrack, CStream* pStream, int nIndex, CEvent& event, int nSlot,
                             int nCutOff, int nClipEnd)
{
    const CStaffTrackEntry& entry = m_entries[nEntry];
    const int nFirstRow = entry.nFirstRow;
    const int nMeasureStart = SlotMeasureStart(nSlot);
    const int nTick = event.GetTickTime();
    const int nEnd = nTick + event.GetDuration();
    switch (event.GetKind()) {
    case CEvent::Lyric:
    case CEvent::Expression: {
        if (nTick >= nCutOff)
            break;
        // Before the first laid-out measure only the last text is kept, for its hyphen.
        CStaffRow& row = m_rows[nFirstRow];
        const bool bLyric = event.GetKind() == CEvent::Lyric;
        CStream*& pPending = bLyric ? row.pPendingLyricStream : row.pPendingExprStream;
        int& nPending = bLyric ? row.nPendingLyricIndex : row.nPendingExprIndex;
        bool bHyphen = false;
        // Streams are read one after another, so a later stream can bring an earlier text. The
        // comparison keeps the latest one, and at equal ticks the one read last. A text with an
        // empty first line does not replace a pending one.
        if (FirstLine(event, bHyphen) && (nPending < 0 || EventTick(pPending, nPending) <= nTick)) {
            pPending = pStream;
            nPending = nIndex;
            (bLyric ? row.bPendingLyricHyphen : row.bPendingExprHyphen) = bHyphen;
        }
        return;
    }
    case CEvent::Hairpin:
        // A hairpin from 1000 to 1600 with the cut-off at 1200 becomes one at 1200 of length 400.
        // One that ends exactly on the cut-off stays with length 0, while a note that does so is
        // dropped.
        if (nEnd < nCutOff)
            return;
        if (nTick < nCutOff) {
            event.SetTimeFromTickValue(nCutOff);
            event.SetDuration(nEnd - nCutOff);
        }
        break;
    case CEvent::Chord:
        if (nTick < nCutOff)
            return;
        break;
    case CEvent::Note: {
        // A note that has sounded out before the first laid-out measure is not shown.
        if (nTick < nCutOff && nEnd <= nCutOff)
            return;
        if (nTick < nCutOff) {
            event.SetTimeFromTickValue(nCutOff);
            event.SetDuration(nEnd - nCutOff);
        }
        // Done after the move to the cut-off, as the length counts from the new start: a note at
        // 1200 of length 400 in a window ending at 1500 is cut to 300.
        if (event.GetTickTime() + event.GetDuration() > nClipEnd)
            event.SetDuration(nClipEnd - event.GetTickTime());
        // An nSplit of 0 keeps all keys on the first row. Otherwise the split key itself stays on
        // the first row and lower keys go to the second.
        const int nRow = entry.nSplit && event.GetKey() < entry.nSplit ? nFirstRow + 1 : nFirstRow;
        AddEventToSlots(event, pTrack, pStream, nIndex, nRow, nSlot, nMeasureStart);
        return;
    }
    case CEvent::Control:
        if (event.GetControlNum() != kSustainPedal || !m_settings.m_bShowPedalEvents || nTick < nCutOff)
            return;
        AddEventToSlots(event, pTrack, pStream, nIndex, GetLastRow(nEntry), nSlot, nMeasureStart);
        return;
    default:
        return;
    }
    AddEventToSlots(event, pTrack, pStream, nIndex, nFirstRow, nSlot, nMeasureStart);
}

bool HasMeterTooLongForStaff(const CSeq& seq)
{
    // 128 thirty-second notes of 120 ticks.
    constexpr int kTooLongMeasureTicks = 128 * 120;
    const CMeterMap* pMeters = seq.GetMeterMap();
    if (!pMeters)
        return false;
    // At 960 ticks per quarter a 16/4 measure has 15360 ticks and already counts, while 15/4 with
    // 14400 does not. One such entry is enough.
    for (int i = 0; i < pMeters->GetCount(); ++i)
        if (pMeters->GetEntry(i).nTicksPerMeasure >= kTooLongMeasureTicks)
            return true;
    return false;
}
