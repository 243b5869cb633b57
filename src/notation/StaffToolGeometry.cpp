// What the staff tools read of the layout: where an event sits among a row's vertical classes,
// the rows' band metrics and the edges the Select tool's drag rectangle is drawn to.
#include <algorithm>

#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "notation/PercussionLookup.h"
#include "notation/StaffDoc.h"
#include "notation/StaffLayout.h"
#include "notation/StaffTemplates.h"

namespace {

// The diatonic step of a key as a natural or a sharp: middle C at step 35.
int StepOfKey(int nKey)
{
    static constexpr int kStepInOctave[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
    // A sharp shares the step of the natural below it: keys 60 and 61 both give 35, while key 59
    // gives 35 - 7 + 6 = 34.
    return kMiddleCStep + (nKey / 12 - 5) * 7 + kStepInOctave[nKey % 12];
}

}  // namespace

CStaffLayout::CEventPlace CStaffLayout::PlaceOfEvent(int nEntry, const CEvent& event) const
{
    const CStaffTrackEntry& entry = m_entries[nEntry];
    const int nFirst = entry.nFirstRow;
    switch (event.GetKind()) {
    case CEvent::Note: {
        const int nKey = event.GetKey();
        // The split key itself stays on the upper staff: with split 60, key 60 goes to the first
        // row and key 59 to the second.
        const int nRow = entry.nSplit && nKey < entry.nSplit ? nFirst + 1 : nFirst;
        CTrack* pTrack = m_pSeq ? m_pSeq->GetTrack(entry.nTrack) : nullptr;
        // On a percussion row the track's mapping decides the height, so the class comes from the
        // lookup and not from the sounding key.
        const int nClass = m_rows[nRow].IsPercussion() ? LookupPercussionNote(pTrack, nKey, nullptr) : nKey;
        return {nRow, nClass};
    }
    case CEvent::Lyric:
        return {nFirst, kClassLyric};
    case CEvent::Expression:
    case CEvent::Hairpin:
        return {nFirst, kClassExpression};
    case CEvent::Chord:
        return {nFirst, event.GetChordStringCount() > 0 && m_settings.m_bShowChordGrids ? kClassChordGrid : kClassChord};
    case CEvent::Control:
        // Pedal marks belong under the entry's last row, below both staves of a grand staff. Other
        // controllers, and the pedal while its marks are hidden, fall through to kClassNoneBelow.
        if (event.GetControlNum() == kSustainPedal && m_settings.m_bShowPedalEvents)
            return {GetLastRow(nEntry), kClassPedal};
        break;
    default:
        break;
    }
    return {nFirst, kClassNoneBelow};
}

// Font sizes are scaled by the staff gap, so the bands grow with the staff: a size of 160 at gap 8
// gives 160 * 8 / 128 = 10. Multiplying first keeps the integer division from losing the fraction
// early.
CStaffBandMetrics CStaffLayout::BandMetrics(int nRow) const
{
    const CStaffRow& row = m_rows[nRow];
    const CFontDesc* fonts = m_settings.m_fonts;
    const int g = m_nGap;
    return {row.nUpperEdge,
            row.nLowerEdge,
            g,
            fonts[CStaffDoc::kFontLyric].nSize * g / 128,
            fonts[CStaffDoc::kFontExpr].nSize * g / 128,
            fonts[CStaffDoc::kFontChordText].nSize * g / 128};
}

// Layout y grows downward, so bands above the staff subtract from the upper edge and those below
// add to the lower one. With upper edge 100, gap 8 and chord size 12, a chord name spans 76 to 92
// and a chord grid 44 to 92.
int CStaffLayout::ClassEdge(int nEntry, int nClass, bool bTop) const
{
    const CStaffTrackEntry& entry = m_entries[nEntry];
    const int g = m_nGap;
    if (IsPitchClass(nClass)) {
        const int nRow = entry.nSplit && nClass < entry.nSplit ? entry.nFirstRow + 1 : entry.nFirstRow;
        // A note's edges lie two steps, one staff gap, above and below its own step.
        return StepToY(nRow, StepOfKey(nClass) + (bTop ? 2 : -2));
    }
    const CStaffBandMetrics m = BandMetrics(nClass == kClassPedal ? GetLastRow(nEntry) : entry.nFirstRow);
    switch (nClass) {
    case kClassChordGrid:
        return bTop ? m.nUpperEdge - 7 * g : m.nUpperEdge - g;
    case kClassChord:
        return bTop ? m.nUpperEdge - g - m.nChordSize * 4 / 3 : m.nUpperEdge - g;
    case kClassLyric:
        return bTop ? m.nLowerEdge : m.nLowerEdge + m.nLyricSize * 4 / 3;
    case kClassPedal:
        return bTop ? m.nLowerEdge + g / 2 : m.nLowerEdge + g / 2 + 3 * g;
    default:
        return bTop ? m.nLowerEdge + 2 * g : m.nLowerEdge + 2 * g + m.nExpressionSize * 3 / 2;
    }
}

// Visits every event of each entry's tracks, whatever its kind or time, so the visitor does its
// own filtering. One CEvent is refilled for each call, so a visitor must copy what it wants to
// keep.
void CStaffLayout::ForEachShownEvent(
    const std::function<void(int nEntry, CStream* pStream, int nIndex, const CEvent& event)>& visit) const
{
    if (!m_pSeq)
        return;
    for (int e = 0; e < m_nEntries; ++e) {
        CTrack* pTrack = m_pSeq->GetTrack(m_entries[e].nTrack);
        if (!pTrack)
            continue;
        CWArray<CStream*>& streams = pTrack->GetStreamArray();
        for (int s = 0; s < streams.GetCount(); ++s) {
            CStream* pStream = streams.GetAt(s);
            CEvent event;
            for (int i = 0; i < pStream->GetEventCount(); ++i) {
                pStream->GetEventAbs(event, i);
                visit(e, pStream, i, event);
            }
        }
    }
}
