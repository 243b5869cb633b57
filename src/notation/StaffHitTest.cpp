/*
 * Turns points of a staff view into musical positions, and times and notes back into points.
 * HitTest adds the scroll offset to the client point, finds the row, measure slot, offset and
 * step, then lets HitMarks and HitNotes look for an existing object; failing that, it builds a new
 * event, with FinePitch adjusting the key. The x and time methods share OffsetAt, OffsetToX and
 * SnapOffset, so pointer, ruler and drawing positions agree. All of it reads the rows and slots of
 * the last layout, which must be in place first. FinePitch also keeps percussion state between
 * calls, so its result depends on earlier pointer moves.
 */
#include <algorithm>
#include <cstdlib>

#include "editing/BaseDocument.h"
#include "editing/TrkEvtSelection.h"
#include "editing/UndoEventActions.h"
#include "foundation/PitchStr.h"
#include "model/Event.h"
#include "model/MeterMap.h"
#include "model/PercussionMap.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "notation/PercussionLookup.h"
#include "notation/StaffDoc.h"
#include "notation/StaffLayout.h"
#include "notation/StaffMetrics.h"
#include "notation/StaffToolRules.h"

namespace {

// Node lengths add up in fine units, mark positions in ticks. The x formulas below spread 96 fine
// units over the same nScale pixels as 3840 ticks, so with a kFineDivision of 96 one unit is 40
// ticks.
constexpr int kTicksPer96 = 3840 / kFineDivision;
// Any Control event in a row's mark list counts as a pedal mark; the hit test does not look at its
// controller number.
constexpr int kPedalKind = CEvent::Control;

// The text bands around a track's rows, as bits.
constexpr int kChordBand = 1;
constexpr int kLyricBand = 2;
constexpr int kExpressionBand = 4;
constexpr int kPedalBand = 8;

// Rounds towards minus infinity where plain division rounds towards zero. With -3 and 8 the
// quotient is 0, and the differing signs with a remainder make it -1; -8 and 8 leave no remainder
// and stay -1.
int FloorDiv(int a, int b)
{
    return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}

// The step goes into the low byte and the flag leaves the accidental to the key. The mask matters
// for a step of -1, which FinePitch can ask for below step 0: without it the sign bits would
// overwrite the flag.
int NaturalPitch(int nStep, int nKey)
{
    CPitchStr speller;
    return speller.DiatonicToPitch(static_cast<unsigned short>(CPitchStr::kImpliedAccidental | (nStep & 0xFF)), nKey,
                                   nullptr);
}

// Null for a null stream, for a sequence without a document, and for a document whose selection is
// of another type, so callers test the result.
CTrkEvtSelection* SelectionOfStream(CStream* pStream)
{
    CBaseDocument* pDoc = pStream ? FindDocumentOfSeq(pStream->GetSeq()) : nullptr;
    return pDoc ? dynamic_cast<CTrkEvtSelection*>(pDoc->GetCommandSelection()) : nullptr;
}

}   // namespace

// One step is half a gap, and y grows downwards as steps fall. With a gap of 8 and a top step of
// 40, step 37 lies (8 * 3 + 1) / 2 = 12 pixels below row.y.
int CStaffLayout::StepToY(int nRow, int nStep) const
{
    const CStaffRow& row = m_rows[nRow];
    return row.y + (m_nGap * (row.nTopStep - nStep) + 1) / 2;
}

// The rectangle is in layout pixels, one gap high and centred on the step. Its width follows the
// length: the 'w' glyph from 32 up, the 'h' glyph from 16 to 31, otherwise the normal head width.
// Returns the sideways shift, zero for a head in its usual place.
int CStaffLayout::NoteHeadRect(int x, const CNotationNote& note, int nLength, int nRow, bool bStemUp, RECT& rect) const
{
    const int w = m_nHeadWidth;
    int d = w;
    if (m_pMetrics && nLength >= 32)
        d = m_pMetrics->GetGlyphWidth('w');
    else if (m_pMetrics && nLength > 15)
        d = m_pMetrics->GetGlyphWidth('h');
    // The second marks become sides of the stem: only the head moved right changes place.
    const int nMark = note.nPosFlags & CNotationNote::kDisplaceMask;
    int nSide = 0;
    if (nMark == 1)
        nSide = bStemUp ? 4 : 2;
    else if (nMark == 2)
        nSide = bStemUp ? 6 : 4;
    // A head moved right overlaps the normal column by one pixel, so the two share the stem's
    // edge. This happens for mark 1 with the stem up and for mark 2 with the stem down.
    const int nShift = nSide == 4 ? d - 1 : nSide == 3 ? -(d - 1) : 0;
    const int y = StepToY(nRow, note.nStep);
    rect.left = x + nShift;
    rect.right = x + nShift + d;
    rect.top = y - m_nGap / 2;
    rect.bottom = y + m_nGap / 2;
    return nShift;
}

// A split of zero means the entry has no split. The split key itself belongs to the first row:
// with a split of 60, key 59 is foreign to the first row and key 60 to the row below it.
bool CStaffLayout::IsOnOtherStaff(int nEntry, int nRow, int nKey) const
{
    const CStaffTrackEntry& entry = m_entries[nEntry];
    if (!entry.nSplit)
        return false;
    return nRow == entry.nFirstRow ? nKey < entry.nSplit : nKey >= entry.nSplit;
}

// 32 units span nScale pixels; adding 16 rounds to the nearest pixel. The result is the first x
// that no longer belongs to the measure.
int CStaffLayout::SlotMeasureEnd(int nSlot) const
{
    const CMeasureSlot& slot = m_slots[nSlot];
    return slot.x + (slot.GetUnits() * slot.nScale + 16) / 32;
}

// Walks the rows downwards and takes the first whose lower boundary is below the point. Points
// above the first row therefore fall to it and points below the last row to the last, so with at
// least one row there is always an answer.
int CStaffLayout::FindHitRow(int yLayout, int& nEntry) const
{
    for (nEntry = 0; nEntry < m_nEntries; ++nEntry) {
        const CStaffTrackEntry& entry = m_entries[nEntry];
        for (int nRow = entry.nFirstRow; nRow <= GetLastRow(nEntry); ++nRow) {
            if (nRow + 1 >= m_nRows)
                return nRow;
            int nBoundary;
            if (entry.nSplit && nRow == entry.nFirstRow) {
                CPitchStr speller;
                const int nSplitStep = static_cast<signed char>(speller.PitchToDiatonic(entry.nSplit, 0, IDiatonicString::esKeyTable) & 0xFF);
                // On a split entry the boundary follows the split pitch rather than the space
                // between the staves: it lies one gap, that is two steps, above where the split
                // step would stand on the lower row.
                nBoundary = StepToY(nRow + 1, nSplitStep) - m_nGap;
            } else {
                nBoundary = m_rows[nRow + 1].y - m_rows[nRow + 1].nSpaceAbove;
            }
            if (nBoundary > yLayout)
                return nRow;
        }
    }
    nEntry = m_nEntries - 1;
    return m_nRows - 1;
}

// Slots count from 1. A point left of the first measure gives slot 1 and a point right of the last
// gives the last, so callers that care must test the x themselves. With no shown slots the result
// is 0, which callers rule out beforehand.
int CStaffLayout::HitSlot(int xLayout) const
{
    for (int nSlot = 1; nSlot <= m_nShownSlots; ++nSlot) {
        if (SlotMeasureEnd(nSlot) > xLayout)
            return nSlot;
    }
    return m_nShownSlots;
}

// Inverse of OffsetToX. Half a head width comes off first because an offset is shown at the head's
// centre. With nScale 320, a point 40 pixels further gives (40 * 3840 + 160) / 320 = 480 ticks.
// The cap at the last tick keeps points beyond the bar line inside this measure.
int CStaffLayout::OffsetAt(int nSlot, int xLayout) const
{
    const CMeasureSlot& slot = m_slots[nSlot];
    // The product with 3840 would overflow an int from about 559,000 pixels on, hence the 64-bit
    // type.
    const long long dx = std::max(0, xLayout - m_nHeadWidth / 2 - slot.x);
    const long long nOffset = (dx * 3840 + slot.nScale / 2) / std::max(1, slot.nScale);
    return static_cast<int>(std::min<long long>(nOffset, slot.GetTicks() - 1));
}

int CStaffLayout::OffsetToX(int nSlot, int nOffset) const
{
    const CMeasureSlot& slot = m_slots[nSlot];
    return static_cast<int>((static_cast<long long>(nOffset) * slot.nScale + 1920) / 3840) + m_nHeadWidth / 2 + slot.x;
}

// Rounds to the nearest snap step counted from the measure start. With a step of 240, offset 370
// becomes 480; in a measure of 3840 ticks, 3800 would round to 3840 and falls back to 3600.
int CStaffLayout::SnapOffset(int nSlot, int nOffset) const
{
    const CMeasureSlot& slot = m_slots[nSlot];
    const int nBeat = slot.nUnitsPerBeat * kTicksPerUnit;
    // A step of zero or less means single ticks, and no step is longer than a beat. The clamp
    // needs a beat of at least one tick, so nUnitsPerBeat must be positive.
    const int nStep = std::clamp(m_nSnapStep > 0 ? m_nSnapStep : 1, 1, nBeat);
    int nSnapped = (nOffset + nStep / 2) / nStep * nStep;
    // Never onto the bar line: that time belongs to the next measure.
    if (nSnapped >= slot.GetTicks())
        nSnapped -= nStep;
    return std::max(0, nSnapped);
}

// Returns the first mark of a wanted kind within half a head width of the point, and writes to
// info only when it finds one. The y stays as the caller set it, since only x is compared here.
StaffHitCode CStaffLayout::HitMarks(int nSlot, int nRow, int xLayout, int nBands, StaffHitInfo& info, bool bSeek) const
{
    const CMeasureSlot& slot = m_slots[nSlot];
    const int nReach = (m_nHeadWidth + 1) / 2;
    for (const CStaffMark* pMark = slot.pMarks[nRow]; pMark; pMark = pMark->pNext) {
        const int nMarkX = OffsetToX(nSlot, pMark->nPosition);
        // Stopping here relies on the list being ordered by position; an earlier mark behind a
        // later one would be missed.
        if (nMarkX - xLayout > nReach)
            break;
        const CEvent* pEvent = pMark->pStream ? pMark->pStream->GetChild(pMark->nEventIndex) : nullptr;
        if (!pEvent)
            continue;
        const int nKind = pEvent->GetKind();
        // A hairpin can be hit anywhere along its length, other marks only around their own x.
        const int nEndX = nKind == CEvent::Hairpin ? OffsetToX(nSlot, pMark->nPosition + pEvent->GetDuration()) : nMarkX;
        if (xLayout - nEndX > nReach)
            continue;
        StaffHitCode code = Nothing;
        if (nKind == CEvent::Lyric && (nBands & kLyricBand))
            code = bSeek ? Lyric : LyricSlot;
        else if (nKind == CEvent::Expression && (nBands & kExpressionBand))
            code = Expression;
        else if (nKind == CEvent::Hairpin && (nBands & kExpressionBand))
            code = Hairpin;
        else if (nKind == CEvent::Chord && (nBands & kChordBand))
            code = Chord;
        else if (nKind == kPedalKind && (nBands & kPedalBand))
            code = Pedal;
        if (code == Nothing)
            continue;
        info.note.pStream = pMark->pStream;
        info.note.nEventIndex = pMark->nEventIndex;
        pMark->pStream->GetEventCopyAt(info.event, pMark->nEventIndex);
        info.x = nMarkX - m_nScrollX;
        info.nTickOffset = static_cast<short>(pMark->nPosition);
        info.nGridPosition = static_cast<BYTE>(pMark->nPosition / m_settings.m_nResolution);
        return code;
    }
    return Nothing;
}

// Works in two ways. In the lyric band it scans every row of the entry by x alone and looks for a
// lyric, or a place for one, under a head; elsewhere it tests the head rectangles of the one row,
// and only when seeking. The first match in voice, node and note order wins.
StaffHitCode CStaffLayout::HitNotes(int nSlot, int nEntry, int nRow, int xLayout, int yLayout, int nBands,
                                    StaffHitInfo& info, bool bSeek) const
{
    const CMeasureSlot& slot = m_slots[nSlot];
    const bool bInLyrics = (nBands & kLyricBand) != 0;
    const int nFirstRow = bInLyrics ? m_entries[nEntry].nFirstRow : nRow;
    const int nLastRow = bInLyrics ? GetLastRow(nEntry) : nRow;
    for (int r = nFirstRow; r <= nLastRow; ++r) {
        for (const CNotationVoice* pVoice = slot.pVoices[r]; pVoice; pVoice = pVoice->pNext) {
            int nPos96 = 0;
            const CRhythmNode* pGroupLast = nullptr;
            bool bStemUp = false;
            for (const CRhythmNode* pNode = pVoice->pFirst; pNode; nPos96 += pNode->GetFineLength(), pNode = pNode->pNext) {
                // The stem direction belongs to the whole beam group and decides where displaced
                // heads sit, so it is worked out once at the group's first node and kept until its
                // last.
                if (!pGroupLast) {
                    CBeamGroup group;
                    BeamGroup(nSlot, r, pVoice, pNode, group);
                    pGroupLast = group.pLast;
                    bStemUp = group.bStemUp;
                }
                const bool bGroupEnds = pNode == pGroupLast;
                // This is the left edge of an undisplaced head; OffsetToX gives the centre for the
                // same time, half a head width further right.
                const int nNodeX =
                    static_cast<int>((static_cast<long long>(nPos96) * slot.nScale + 48) / 96) + slot.x;
                const int nTicks = nPos96 * kTicksPer96;
                for (const CNotationNote* pNote = pNode->pNotes; pNote; pNote = pNote->pNext) {
                    RECT head;
                    NoteHeadRect(nNodeX, *pNote, pNode->nLength, r, bStemUp, head);
                    StaffHitCode code = Nothing;
                    if (bInLyrics) {
                        // A head continuing a tie takes no lyric of its own, so only the first
                        // head of the chain counts.
                        if (xLayout < head.left || xLayout >= head.right || (pNote->nPosFlags & CNotationNote::kTiedFrom))
                            continue;
                        // A lyric belongs to the note it stands under, to the nearest step.
                        const CStaffMark* pLyric = nullptr;
                        const int nStep = m_settings.m_nResolution;
                        // Lyrics are listed under the entry's first row even when the note is on a
                        // lower one. With a step of 240, a lyric at 500 rounds to 480 and matches
                        // a note there; if several match, the last one is taken.
                        for (const CStaffMark* pMark = slot.pMarks[m_entries[nEntry].nFirstRow]; pMark; pMark = pMark->pNext) {
                            const CEvent* pEvent = pMark->pStream->GetChild(pMark->nEventIndex);
                            if (pEvent && pEvent->GetKind() == CEvent::Lyric &&
                                (pMark->nPosition + nStep / 2) / nStep * nStep == nTicks)
                                pLyric = pMark;
                        }
                        if (pLyric && bSeek) {
                            info.note.pStream = pLyric->pStream;
                            info.note.nEventIndex = pLyric->nEventIndex;
                            pLyric->pStream->GetEventCopyAt(info.event, pLyric->nEventIndex);
                            code = Lyric;
                        } else if (!pLyric && m_nInsertKind == CEvent::Lyric) {
                            // Keeps the note's step and spelling for the new lyric but drops its
                            // stream and index, so that the result does not pass for an existing
                            // event.
                            info.note = *pNote;
                            info.note.pStream = nullptr;
                            info.note.nEventIndex = -1;
                            info.event = CEvent();
                            info.event.SetKind(CEvent::Lyric, SlotMeasureStart(nSlot) + nTicks);
                            code = LyricSlot;
                        } else {
                            continue;
                        }
                    } else {
                        if (!bSeek || xLayout < head.left || xLayout >= head.right || yLayout < head.top ||
                            yLayout >= head.bottom)
                            continue;
                        code = (pNote->nPosFlags & CNotationNote::kTiedFrom) ? TiedNoteHead : NoteHead;
                        info.node = *pNode;
                        info.note = *pNote;
                        pNote->pStream->GetEventCopyAt(info.event, pNote->nEventIndex);
                    }
                    // The lyric search may have found the note on another row than the one under
                    // the pointer.
                    info.nRow = static_cast<BYTE>(r);
                    info.x = (head.left + head.right) / 2 - m_nScrollX;
                    info.y = (head.top + head.bottom) / 2 - m_nScrollY;
                    info.nRhythmX = nNodeX;
                    info.nHeadLeft = head.left;
                    info.nHeadY = (head.top + head.bottom) / 2;
                    info.nTickOffset = static_cast<short>(nTicks);
                    info.nGridPosition = static_cast<BYTE>(nTicks / m_settings.m_nResolution);
                    return code;
                }
                if (bGroupEnds)
                    pGroupLast = nullptr;
            }
        }
    }
    return Nothing;
}

// Refines the key from the pointer's height within a step. On pitched rows the result depends on
// this call alone; on percussion rows it also depends on the step, index and anchor left by the
// call before, and the pointer itself may be moved.
int CStaffLayout::FinePitch(int nRow, int nStep, int nKey, int nRowKey, int x, int yLayout, CTrack* pTrack,
                            bool& bUnusable, CNotationNote& note)
{
    const CStaffRow& row = m_rows[nRow];
    const int g = m_nGap;
    const int nExactY = row.y + ((row.nTopStep - nStep) * g + 1) / 2;
    const int t = (g + 4) / 8;
    if (!row.IsPercussion()) {
        const int d = yLayout - nExactY;
        if (d <= -t && nKey < 127) {
            // Half way to the next step up: a sharp before a whole step, nothing before a half.
            const int nAbove = NaturalPitch(nStep + 1, nRowKey);
            // Half of a whole step is (2 - 0) / 2 = 1, half of a half step is 1 / 2 = 0. Key 126
            // goes straight to 127 without asking the step above, whose pitch may lie past the
            // range.
            nKey = nKey == 126 ? 127 : nKey + std::max(0, nAbove - nKey) / 2;
        } else if (d >= t && nKey > 0) {
            const int nBelow = NaturalPitch(nStep - 1, nRowKey);
            nKey = nKey == 1 ? 0 : nKey - std::max(0, nKey - nBelow) / 2;
        }
        return std::clamp(nKey, 0, 127);
    }
    // A percussion position stands for every key bound to it: small moves step through them.
    const int nPitch = NaturalPitch(nStep, 0);
    const CPercussionMap* pMap = pTrack ? pTrack->GetPercussionMap() : nullptr;
    const int nCount = pMap ? pMap->GetKeyCountAt(nPitch) : 1;
    // Arriving from below starts at the first key, arriving from above at the last, so a steady
    // movement passes through the position's keys in order without skipping.
    if (nStep > m_nPercStep) {
        m_nPercIndex = 0;
        m_nPercAnchorY = nExactY;
    } else if (nStep < m_nPercStep) {
        m_nPercIndex = nCount - 1;
        m_nPercAnchorY = nExactY;
    } else {
        const int d = yLayout - m_nPercAnchorY;
        int nIndex = m_nPercIndex;
        if (d <= -t && nIndex + 1 < nCount)
            ++nIndex;
        else if (d >= t && nIndex > 0)
            --nIndex;
        if (nIndex != m_nPercIndex) {
            m_nPercIndex = nIndex;
            // Back to the position's own y, so the next move of t pixels steps again; where the
            // pointer cannot be moved, the count starts from where it is.
            const bool bMoved = m_pHost && m_pHost->SetCursorPos(x, nExactY - m_nScrollY);
            m_nPercAnchorY = bMoved ? nExactY : yLayout;
        }
    }
    // The index may come from a position or track with more keys, so it is brought into range
    // before the lookup; with no keys it becomes 0.
    m_nPercIndex = std::clamp(m_nPercIndex, 0, std::max(0, nCount - 1));
    m_nPercStep = nStep;
    int nDefaultHead = 0, nDefaultArtic = 0;
    BOOL bDefaultCircle = FALSE;
    const int nDefaultPitch = pMap ? pMap->GetDefaultBinding(&nDefaultHead, &nDefaultArtic, &bDefaultCircle) : -1;
    // The position still gets a key and a time; the flag only makes HitTest refuse it as a place
    // for a new note.
    bUnusable = !pMap || (!pMap->IsPitchUsed(nPitch) && nPitch != nDefaultPitch);
    return LookupPercussionKey(pTrack, nPitch, m_nPercIndex, &note);
}

// Existing objects come before empty positions. bSeek looks for them, bFine adjusts the key by the
// pointer's height, and bSnap moves only empty positions, since a hit object keeps its own time.
// The early returns leave info without row, measure or track.
StaffHitCode CStaffLayout::HitTest(int nStartMeasure, int x, int y, StaffHitInfo& info, bool bSeek, bool bFine,
                                   bool bSnap)
{
    info = StaffHitInfo{};
    info.note.nEventIndex = -1;
    info.event.SetKind(CEvent::Note, 0);
    if (y < 0 || y >= m_nClientHeight)
        return Nothing;
    if (x < 0)
        return LeftOfMeasures;
    if (x >= m_nClientWidth)
        return RightOfView;
    if (m_nRows == 0 || m_nShownSlots == 0 || !m_pSeq)
        return Nothing;
    const int g = m_nGap;
    const int w = m_nHeadWidth;
    const int xl = x + m_nScrollX;
    const int yl = y + m_nScrollY;
    // Zero is no StaffHitCode, so it stands for undecided. The first verdict stays: a point left
    // of the measures that is also off the staff reports LeftOfMeasures, while info is still
    // filled in below.
    StaffHitCode code = static_cast<StaffHitCode>(0);
    const auto setCode = [&code](StaffHitCode c) {
        if (!code)
            code = c;
    };

    int nEntry = 0;
    const int nRow = FindHitRow(yl, nEntry);
    const CStaffTrackEntry& entry = m_entries[nEntry];
    info.nEntry = static_cast<short>(nEntry);
    info.nRow = static_cast<BYTE>(nRow);
    info.pTrack = m_pSeq->GetTrack(entry.nTrack);

    const int nSlot = HitSlot(xl);
    const CMeasureSlot& slot = m_slots[nSlot];
    info.nMeasure = static_cast<short>(nSlot);
    int nOffset = OffsetAt(nSlot, xl);
    const CMeterMap* pMap = m_pSeq->GetMeterMap();
    // nStartMeasure must be the measure in slot 1, or the new event's time will not match the slot
    // under the pointer.
    const int nMeasureStart = pMap ? pMap->MbtToTicks(nStartMeasure + nSlot - 1, 1, 0) : 0;
    if (xl < m_slots[1].x - w)
        setCode(LeftOfMeasures);
    // Runs again after snapping, because the snapped point can leave the view although the pointer
    // is inside it.
    const auto placeX = [&] {
        info.x = OffsetToX(nSlot, nOffset) - m_nScrollX;
        if (info.x < 0)
            setCode(LeftOfMeasures);
        else if (info.x >= m_nClientWidth)
            setCode(RightOfView);
    };
    placeX();

    info.y = y;

    const CStaffRow& row = m_rows[nRow];
    // Solves StepToY for the step, doubled to avoid fractions. With a gap of 8, top step 40, row y
    // 100 and pointer 112 it is (320 + 4 + 200 - 224) / 8 = 37. Rounding down matters just below
    // step 0: a numerator of -3 must give -1 and count as out of range.
    int nStep = FloorDiv(g * row.nTopStep + g / 2 + 2 * row.y - 2 * yl, std::max(1, g));
    if (nStep < 0 || nStep >= kStaffSteps) {
        setCode(OutOfRange);
        nStep = std::clamp(nStep, 0, kStaffSteps - 1);
    }

    const CStaffRow& first = m_rows[entry.nFirstRow];
    const CStaffRow& last = m_rows[GetLastRow(nEntry)];
    const CFontDesc* fonts = m_settings.m_fonts;
    const auto inside = [yl](int nTop, int nHeight) { return yl >= nTop && yl < nTop + nHeight; };
    // Bands can overlap, for example lyrics and pedal on an entry with one row, so they are
    // collected as bits. Chords, lyrics and expressions hang on the entry's first row, the pedal
    // on its last.
    int nBands = 0;
    if (inside(first.nUpperEdge - 7 * g, 6 * g))
        nBands |= kChordBand;
    // The height follows the font size and the gap: size 96 with a gap of 8 gives 96 * 4 / 3 * 8 /
    // 128 = 8 pixels.
    if (inside(first.nLowerEdge, fonts[CStaffDoc::kFontLyric].nSize * 4 / 3 * g / 128))
        nBands |= kLyricBand;
    if (inside(first.nLowerEdge + 2 * g, fonts[CStaffDoc::kFontExpr].nSize * g / 128))
        nBands |= kExpressionBand;
    if (inside(last.nLowerEdge + g / 2, 2 * g))
        nBands |= kPedalBand;

    bool bHit = false;
    // Inserting lyrics searches even without bSeek, because a lyric's place is found through the
    // note above it.
    if (bSeek || (m_nInsertKind == CEvent::Lyric && (nBands & kLyricBand))) {
        StaffHitCode found = Nothing;
        if (nBands & (kChordBand | kLyricBand | kExpressionBand))
            found = HitMarks(nSlot, entry.nFirstRow, xl, nBands, info, bSeek);
        if (found == Nothing && (nBands & kPedalBand))
            found = HitMarks(nSlot, GetLastRow(nEntry), xl, kPedalBand, info, bSeek);
        if (found == Nothing)
            found = HitNotes(nSlot, nEntry, nRow, xl, yl, nBands, info, bSeek);
        if (found != Nothing) {
            setCode(found);
            bHit = true;
        }
    }
    if (bHit) {
        info.nMeasure = static_cast<short>(nSlot);
        return code;
    }

    if (bSnap) {
        nOffset = SnapOffset(nSlot, nOffset);
        placeX();
    }
    info.nTickOffset = static_cast<short>(nOffset);

    const int nRowKey = slot.rows[nRow].nKey;
    int nKey = std::clamp(NaturalPitch(nStep, nRowKey), 0, 127);
    bool bUnusable = false;
    // Percussion rows go this way without bFine too, since their key comes from the track's map
    // and not from the staff position.
    if (bFine || row.IsPercussion())
        nKey = FinePitch(nRow, nStep, nKey, nRowKey, x, yl, info.pTrack, bUnusable, info.note);
    info.event.SetKind(CEvent::Note, nMeasureStart + nOffset);
    info.event.SetKey(nKey);
    info.event.SetEnharmonic(0);
    // A refined key may be spelled on a neighbouring step, so step and spelling are read back from
    // the key and the y below follows the new step. Percussion keeps the pointer's step.
    if (!row.IsPercussion()) {
        CPitchStr speller;
        const unsigned short nDiatonic = speller.PitchToDiatonic(nKey, nRowKey, IDiatonicString::esKeyTable);
        nStep = static_cast<signed char>(nDiatonic & 0xFF);
        info.note.nSpelling = static_cast<BYTE>(nDiatonic >> 8);
    }
    info.note.nStep = static_cast<signed char>(nStep);
    info.y = StepToY(nRow, nStep) - m_nScrollY;
    if (code)
        return code;
    // Only the band of the kind being inserted answers. Lyrics give Nothing here because their
    // places were already sought among the notes.
    switch (m_nInsertKind) {
    case CEvent::Expression:
        return (nBands & kExpressionBand) ? ExpressionBand : Nothing;
    case CEvent::Hairpin:
        return (nBands & kExpressionBand) ? HairpinBand : Nothing;
    case CEvent::Chord:
        return (nBands & kChordBand) ? ChordBand : Nothing;
    case kPedalKind:
        return (nBands & kPedalBand) ? PedalBand : Nothing;
    case CEvent::Lyric:
        return Nothing;
    default:
        if (bUnusable)
            return Nothing;
        return IsOnOtherStaff(nEntry, nRow, nKey) ? OutOfRange : StaffPosition;
    }
}

// The result is in layout pixels, and the measure written is the slot number. A time on a bar line
// belongs to the measure that starts there. When the time is not shown, the out parameters keep
// their values.
int CStaffLayout::LookupTimeX(int nTick, int* pnMeasure, int* pnOffset) const
{
    const CMeterMap* pMap = m_pSeq ? m_pSeq->GetMeterMap() : nullptr;
    if (!pMap)
        return kNotShown;
    for (int nSlot = 1; nSlot <= m_nShownSlots; ++nSlot) {
        const int nStart = SlotMeasureStart(nSlot);
        if (nTick < nStart || nTick >= nStart + m_slots[nSlot].GetTicks())
            continue;
        if (pnMeasure)
            *pnMeasure = nSlot;
        if (pnOffset)
            *pnOffset = nTick - nStart;
        return OffsetToX(nSlot, nTick - nStart);
    }
    return kNotShown;
}

// With bMakeVisible a time outside the layout moves the view start there, tells the host, lays out
// again and looks a second time. This replaces the slots, so pointers into them must not be kept
// across the call.
int CStaffLayout::TimeToX(int nTick, bool bMakeVisible, int* pnMeasure, int* pnOffset)
{
    const int x = LookupTimeX(nTick, pnMeasure, pnOffset);
    if (x != kNotShown || !bMakeVisible || !m_pSeq || !m_pSeq->GetMeterMap())
        return x;
    // Must be worked out before the view start and the slots change: it compares the jump with one
    // beat of the old first measure.
    const bool bFar = std::abs(nTick - m_nViewStart) > m_slots[1].nUnitsPerBeat * kTicksPerUnit;
    m_nViewStart = nTick;
    if (m_pHost)
        m_pHost->OnViewStartMoved(nTick, bFar);
    if (LayoutMeasures(-1, m_pSeq->GetMeterMap()->MeasureAtTick(nTick), m_nClientWidth, nullptr) == -2)
        return kNotShown;
    return LookupTimeX(nTick, pnMeasure, pnOffset);
}

// A time outside the layout gives an x just outside the view, on the side where it lies: one pixel
// left of the left edge, or the first pixel past the right edge.
int CStaffLayout::TimeToXClamped(int nTick)
{
    const int x = TimeToX(nTick, false, nullptr, nullptr);
    if (x != kNotShown)
        return x;
    return nTick < m_nViewStart ? m_nScrollX - 1 : m_nScrollX + m_nClientWidth;
}

// Takes client pixels and gives an absolute time. Points beside the measures give a time in the
// first or last shown measure; without a layout or meter map the view start is returned.
int CStaffLayout::XToTime(int x, bool bSnap)
{
    if (m_nShownSlots == 0 || !m_pSeq || !m_pSeq->GetMeterMap())
        return m_nViewStart;
    const int xl = x + m_nScrollX;
    const int nSlot = HitSlot(xl);
    int nOffset = OffsetAt(nSlot, xl);
    if (bSnap)
        nOffset = SnapOffset(nSlot, nOffset);
    return SlotMeasureStart(nSlot) + nOffset;
}

// The order is the priority: a dragged note keeps its colour while it sounds, and a sounding note
// shows that rather than its selection. Printing ignores all three.
ENoteColor CStaffLayout::GetNoteColor(CStream* pStream, int nIndex, int nNow) const
{
    if (m_bPrinting)
        return ENoteColor::Black;
    if (pStream == m_pDragStream && nIndex == m_nDragIndex)
        return ENoteColor::Dragged;
    if (m_bPlaying) {
        CEvent event;
        pStream->GetEventCopyAt(event, nIndex);
        if (NoteSoundsAt(event.GetTickTime(), event.GetDuration(), MinHighlightDuration(m_settings), nNow))
            return ENoteColor::Sounding;
    }
    CTrkEvtSelection* pSelection = SelectionOfStream(pStream);
    if (pSelection && pSelection->IsEventSelected(pStream, nIndex))
        return ENoteColor::Selected;
    return ENoteColor::Black;
}

// Finds the next drawn piece of one event, which a tie can split over several nodes and measures.
// Only nodes strictly right of xAfter count, so passing the x of the last piece leads to the one
// after it. info gets no entry, row or event, and its head left ignores any displacement.
bool CStaffLayout::FindPiece(int nSlot, int nRow, CStream* pStream, int nIndex, int xAfter, StaffHitInfo* pInfo,
                             int* pnY) const
{
    for (int s = std::max(0, nSlot); s <= m_nLastSlot; ++s) {
        const CMeasureSlot& slot = m_slots[s];
        for (const CNotationVoice* pVoice = slot.pVoices[nRow]; pVoice; pVoice = pVoice->pNext) {
            int nPos96 = 0;
            for (const CRhythmNode* pNode = pVoice->pFirst; pNode; nPos96 += pNode->GetFineLength(), pNode = pNode->pNext) {
                const int nNodeX = static_cast<int>((static_cast<long long>(nPos96) * slot.nScale + 48) / 96) + slot.x;
                if (nNodeX <= xAfter)
                    continue;
                for (const CNotationNote* pNote = pNode->pNotes; pNote; pNote = pNote->pNext) {
                    if (pNote->pStream != pStream || pNote->nEventIndex != nIndex)
                        continue;
                    const int y = StepToY(nRow, pNote->nStep);
                    if (pnY)
                        *pnY = y;
                    if (pInfo) {
                        pInfo->node = *pNode;
                        pInfo->note = *pNote;
                        pInfo->nMeasure = static_cast<short>(s);
                        pInfo->nTickOffset = static_cast<short>(nPos96 * kTicksPer96);
                        pInfo->nGridPosition = static_cast<BYTE>(nPos96 * kTicksPer96 / m_settings.m_nResolution);
                        pInfo->nRhythmX = nNodeX;
                        pInfo->nHeadLeft = nNodeX;
                        pInfo->nHeadY = y;
                        pInfo->x = nNodeX + m_nHeadWidth / 2 - m_nScrollX;
                        pInfo->y = y - m_nScrollY;
                    }
                    return true;
                }
            }
        }
    }
    return false;
}

// Moves info on to the next piece and tells whether the tie continues after it. False therefore
// has two meanings: nothing was found and info is unchanged, or info now holds the last piece.
bool CStaffLayout::FindNoteInLayout(StaffHitInfo& info)
{
    if (!FindPiece(info.nMeasure, info.nRow, info.note.pStream, info.note.nEventIndex, info.nRhythmX, &info, nullptr))
        return false;
    return (info.note.nPosFlags & CNotationNote::kTiedNext) != 0;
}

// Gives -1 and leaves *pnX alone when no piece lies right of x. The y and x are layout pixels.
int CStaffLayout::GetNoteY(int nRow, int nSlot, const CNotationNote& note, int x, int* pnX) const
{
    int y = -1;
    StaffHitInfo info{};
    if (!FindPiece(nSlot, nRow, note.pStream, note.nEventIndex, x, &info, &y))
        return -1;
    if (pnX)
        *pnX = info.nRhythmX;
    return y;
}

// Carries the selection over to the replaced event. Whether it was selected is asked before the
// change, since afterwards the old index may stand for another event; the new index comes back
// from the undoable action. On failure the selection is not touched.
BOOL CStaffLayout::ReplaceEvent(CStream* pOldStream, int nOldIndex, CStream* pNewStream, const CEvent& newEvent,
                                CView* pSender)
{
    CTrkEvtSelection* pSelection = SelectionOfStream(pOldStream);
    const bool bSelected = pSelection && pSelection->IsEventSelected(pOldStream, nOldIndex);
    int nNewIndex = -1;
    if (!UndoableModifyEvent(pOldStream, nOldIndex, pNewStream, newEvent, pSender, FALSE, &nNewIndex, nullptr))
        return FALSE;
    if (bSelected)
        pSelection->SelectEvent(pNewStream, nNewIndex);
    return TRUE;
}
