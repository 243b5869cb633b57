/*
 * Decides which clef or grand staff a track gets and keeps the view's entries and rows in step
 * with that choice. SetupStaffRows asks GetTrackStaffSetup for each track, which stores an
 * automatic choice back into the track, and then lays the entries over consecutive rows.
 * ChangeEntryClef and SetEntrySplit later edit one entry in place and write the same two track
 * fields, so a rebuild of the rows gives the same picture. A grand staff is stored as the
 * automatic clef with a nonzero split, and both fields must be read together.
 */
#include "notation/StaffRows.h"

#include <algorithm>
#include <iterator>

#include "engine/DrumTrack.h"
#include "model/Event.h"
#include "model/PercussionMap.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "notation/StaffLayout.h"

namespace {

// The track's notation fields: the clef code and the split point.
constexpr int kClefField = 0;
constexpr int kSplitField = 1;
constexpr int kGrandStaffSplit = 60;

// The lowest and highest key of every note in the track's clips; 128 and -1 without notes.
void ScanKeyRange(CTrack* pTrack, int& nLowest, int& nHighest)
{
    // These start values lie outside the key range, so the first note replaces both. They also
    // differ from each other, so a track without notes is not mistaken for one with a single
    // pitch.
    nLowest = 128;
    nHighest = -1;
    CWArray<CStream*>& streams = pTrack->GetStreamArray();
    for (int s = 0; s < streams.GetCount(); ++s) {
        CStream* pStream = streams.GetAt(s);
        const int nCount = pStream->GetEventCount();
        for (int i = 0; i < nCount; ++i) {
            const CEvent* pEvent = pStream->GetChild(i);
            if (pEvent->GetKind() != CEvent::Note)
                continue;
            nLowest = std::min(nLowest, pEvent->GetKey());
            nHighest = std::max(nHighest, pEvent->GetKey());
        }
    }
}

}   // namespace

CStaffSetup GetTrackStaffSetup(CTrack* pTrack, int* pnSinglePitch)
{
    if (pnSinglePitch)
        *pnSinglePitch = -1;
    CStaffSetup setup{static_cast<int>(pTrack->GetTabValue(kClefField)),
                      static_cast<int>(pTrack->GetTabValue(kSplitField))};
    // A stored choice ends the call here with *pnSinglePitch at -1; the single pitch is reported
    // just by the call that makes the choice.
    if (setup.nClef != kClefAutomatic || setup.nSplit != 0)
        return setup;
    int e = 0, d = 0;
    ScanKeyRange(pTrack, e, d);
    if (IsDrumTrack(pTrack)) {
        setup.nClef = kClefPercussion;
        if (e == d) {
            setup.nClef = kClefOneLinePercussion;
            if (pnSinglePitch)
                *pnSinglePitch = e;
        }
    } else if (d < 0) {
        setup.nClef = kClefTreble;
    } else if (e <= 48 && d >= 72) {
        // The clef stays automatic; the nonzero split is what marks the setup as chosen on the
        // next call.
        setup.nSplit = kGrandStaffSplit;
    } else {
        // The middle of the range picks the clef: keys 40 to 50 give 45 and the bass clef, keys 30
        // to 40 give 35 and the bass clef an octave down.
        const int m = (e + d) / 2;
        setup.nClef = m >= 60 ? kClefTreble : m > 42 ? kClefBass : kClefBassOctaveDown;
    }
    pTrack->SetTabValue(kClefField, setup.nClef);
    pTrack->SetTabValue(kSplitField, setup.nSplit);
    return setup;
}

// Storing the automatic clef with split 0 makes the next GetTrackStaffSetup choose from the notes
// again.
void SetTrackStaffSetup(CTrack* pTrack, const CStaffSetup& setup)
{
    pTrack->SetTabValue(kClefField, setup.nClef);
    pTrack->SetTabValue(kSplitField, setup.nSplit);
}

int ClefChoiceOf(int nClef)
{
    // The grand staff's slot holds the automatic code, which is no clef of a single row, so it is
    // passed over and that code falls back to Treble.
    for (int i = 0; i < static_cast<int>(std::size(kClefChoices)); ++i)
        if (i != kClefChoiceGrand && kClefChoices[i] == nClef)
            return i;
    return 0;
}

int ShownClef(int nClef)
{
    switch (nClef) {
    case kClefTreble:
    case kClefTrebleOctaveDown:
    case kClefAlto:
    case kClefTenor:
    case kClefBass:
    case kClefBassOctaveDown:
    case kClefOneLinePercussion:
    case kClefPercussion:
        return nClef;
    default:
        return kClefTreble;
    }
}

int TopLineStep(int nClef)
{
    // The percussion codes are markers, not offsets: 35 + 127 would lie far outside the staff's
    // steps, so both clefs get a fixed top line. The full percussion staff shares the treble's 45.
    if (nClef == kClefOneLinePercussion)
        return 37;
    if (nClef == kClefPercussion)
        return 45;
    return kMiddleCStep + nClef;
}

int GetChordBaseFret(const CEvent& chord)
{
    int nLowest = 0;
    bool bAboveFour = false;
    for (int i = 0; i < chord.GetChordStringCount(); ++i) {
        const int nFret = chord.GetChordFret(i);
        // Strings with fret 0 or less are not fingered and must not pull the lowest fret down.
        // Frets 5, 7, 7 give base 4; frets 1, 3, 3 give 0 because none exceeds 4.
        if (nFret <= 0)
            continue;
        bAboveFour = bAboveFour || nFret > 4;
        nLowest = nLowest ? std::min(nLowest, nFret) : nFret;
    }
    return bAboveFour ? nLowest - 1 : 0;
}

BOOL CStaffLayout::SetupStaffRows(CSeq* pSeq, std::vector<int>& tracks)
{
    m_pSeq = pSeq;
    m_nEntries = 0;
    m_nRows = 0;
    for (size_t n = 0; n < tracks.size(); ++n) {
        CTrack* pTrack = pSeq ? pSeq->GetTrack(tracks[n]) : nullptr;
        if (!pTrack) {
            // One missing track empties the whole layout, so no half-built set of rows is left
            // behind.
            m_nEntries = 0;
            m_nRows = 0;
            return FALSE;
        }
        int nSinglePitch = -1;
        const CStaffSetup setup = GetTrackStaffSetup(pTrack, &nSinglePitch);
        const int nNeeded = setup.nSplit ? 2 : 1;
        if (m_nRows + nNeeded > kStaffRows) {
            // The caller's list is cut to the tracks that fit, keeping it parallel to the entries.
            // A grand staff that has one row left is dropped whole.
            tracks.resize(n);
            break;
        }
        CStaffTrackEntry& entry = m_entries[m_nEntries++];
        entry.nTrack = static_cast<short>(tracks[n]);
        entry.nFirstRow = static_cast<BYTE>(m_nRows);
        entry.nSplit = static_cast<BYTE>(setup.nSplit);
        // A grand staff's stored clef is the automatic code, so its upper row is set to treble
        // explicitly.
        const int nClef = setup.nSplit ? kClefTreble : ShownClef(setup.nClef);
        CStaffRow& row = m_rows[m_nRows++];
        row = CStaffRow{};
        row.nClef = static_cast<signed char>(nClef);
        row.nTopStep = static_cast<signed char>(TopLineStep(nClef));
        ClearPending(m_nRows - 1);
        if (setup.nSplit) {
            CStaffRow& second = m_rows[m_nRows++];
            second = CStaffRow{};
            second.nClef = kClefBass;
            second.nTopStep = static_cast<signed char>(TopLineStep(kClefBass));
            ClearPending(m_nRows - 1);
        }
        // An existing map is kept, so its key bindings survive a rebuild. A new one-line map takes
        // the track's only pitch as its default key unless it already binds that pitch.
        if (nClef == kClefOneLinePercussion && !pTrack->GetPercussionMap()) {
            CPercussionMap* pMap = CreateDefaultPercussionMap(1);
            if (pMap && nSinglePitch >= 0 && !pMap->IsKeyBound(nSinglePitch))
                pMap->SetDefaultKey(nSinglePitch);
            pTrack->SetPercussionMap(pMap);
        } else if (nClef == kClefPercussion && !pTrack->GetPercussionMap()) {
            pTrack->SetPercussionMap(CreateDefaultPercussionMap(5));
        }
    }
    return TRUE;
}

CStaffLayout::EClefChange CStaffLayout::ChangeEntryClef(int nEntry, int nChoice)
{
    CStaffTrackEntry& entry = m_entries[nEntry];
    CTrack* pTrack = m_pSeq ? m_pSeq->GetTrack(entry.nTrack) : nullptr;
    if (!pTrack || nChoice < 0 || nChoice >= static_cast<int>(std::size(kClefChoices)))
        return EClefChange::Unchanged;
    const int nRow = entry.nFirstRow;
    if (nChoice == kClefChoiceGrand) {
        if (entry.nSplit)
            return EClefChange::Unchanged;
        if (m_nRows >= kStaffRows)
            return EClefChange::TooManyRows;
        // Opens a gap below the entry's row. The ranges overlap toward higher indexes, so the copy
        // runs from the end: with nRow 1 and four rows, rows 2 and 3 become 3 and 4. The later
        // entries' first rows must move by the same one.
        std::move_backward(m_rows + nRow + 1, m_rows + m_nRows, m_rows + m_nRows + 1);
        ++m_nRows;
        for (int e = nEntry + 1; e < m_nEntries; ++e)
            ++m_entries[e].nFirstRow;
        entry.nSplit = kGrandStaffSplit;
        m_rows[nRow].nClef = kClefTreble;
        m_rows[nRow].nTopStep = static_cast<signed char>(TopLineStep(kClefTreble));
        CStaffRow& second = m_rows[nRow + 1];
        second = CStaffRow{};
        second.nClef = kClefBass;
        second.nTopStep = static_cast<signed char>(TopLineStep(kClefBass));
        ClearPending(nRow + 1);
        pTrack->SetPercussionMap(nullptr);
        SetTrackStaffSetup(pTrack, {kClefAutomatic, kGrandStaffSplit});
        return EClefChange::Changed;
    }
    const int nClef = kClefChoices[nChoice];
    CPercussionMap* pMap = nullptr;
    if (nClef == kClefPercussion || nClef == kClefOneLinePercussion) {
        // The map is made before anything is changed, so a failure returns with rows and track as
        // they were.
        pMap = CreateDefaultPercussionMap(nClef == kClefPercussion ? 5 : 1);
        if (!pMap)
            return EClefChange::NoMemory;
    }
    m_rows[nRow].nClef = static_cast<signed char>(nClef);
    m_rows[nRow].nTopStep = static_cast<signed char>(TopLineStep(nClef));
    pTrack->SetPercussionMap(pMap);
    SetTrackStaffSetup(pTrack, {nClef, 0});
    if (entry.nSplit) {
        // Closes the gap of the former second row. This must come before entry.nSplit is cleared,
        // which is what tells that the row existed.
        std::move(m_rows + nRow + 2, m_rows + m_nRows, m_rows + nRow + 1);
        --m_nRows;
        for (int e = nEntry + 1; e < m_nEntries; ++e)
            --m_entries[e].nFirstRow;
        entry.nSplit = 0;
    }
    return EClefChange::Changed;
}

// Moves the split of an entry that already is a grand staff; the rows stay, since the split just
// decides which keys go to the second one.
void CStaffLayout::SetEntrySplit(int nEntry, int nKey)
{
    CStaffTrackEntry& entry = m_entries[nEntry];
    CTrack* pTrack = m_pSeq ? m_pSeq->GetTrack(entry.nTrack) : nullptr;
    if (!pTrack || !entry.nSplit)
        return;
    // Split 0 would mean "no grand staff".
    entry.nSplit = static_cast<BYTE>(std::clamp(nKey, 1, 127));
    SetTrackStaffSetup(pTrack, {kClefAutomatic, entry.nSplit});
}
