/*
 * Works out where notation goes: measure widths and positions, row heights, which accidentals
 * show, and how notes are beamed. FitMeasure goes through the slots from left to right, since each
 * one starts where the previous one ends, and collects the needs of key signatures, notes and
 * texts. All of them widen two shared values of the slot: nScale, the width of 32 length units or
 * 3840 ticks (a whole note), and nLeadIn, the room before the first position. JustifySystem then
 * stretches the fitted measures, while ComputeRowHeights does the vertical part.
 */
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "model/Event.h"
#include "model/Stream.h"
#include "notation/StaffDoc.h"
#include "notation/StaffLayout.h"
#include "notation/StaffMetrics.h"
#include "notation/StaffPlacement.h"

namespace {

constexpr BYTE kNoSign = 0x80;         // spelling bit: the key signature supplies the accidental

// Null when the mark has no stream. The event is looked up by index on each call, so the mark
// holds only while the stream keeps its order.
const CEvent* MarkEvent(const CStaffMark* pMark)
{
    return pMark->pStream ? pMark->pStream->GetChild(pMark->nEventIndex) : nullptr;
}

int MarkKind(const CStaffMark* pMark)
{
    const CEvent* pEvent = MarkEvent(pMark);
    return pEvent ? pEvent->GetKind() : CEvent::None;
}

bool CarriesSign(const CNotationNote& note)
{
    return (note.nSpelling & kNoSign) == 0;
}

}   // namespace

// Returns whether the measure's start line lies left of nWidth after scrolling. Slot 1 sets the
// scroll position, so it must be fitted before the results for later slots mean anything.
bool CStaffLayout::FitMeasure(int nSlot, int nFirstMeasure, int nWidth, bool* pbChanged, const IStaffMetrics& metrics)
{
    const int w = metrics.GetNoteHeadWidth();
    CMeasureSlot& slot = m_slots[nSlot];
    const int nOldScale = slot.nScale;
    const int nOldLeadIn = slot.nLeadIn;
    // Spacing starts from the meter's defaults each time, so a measure whose notes now need
    // less room narrows again, and a pass for one track ends as one for all of them.
    SetDefaultSpacing(slot);
    if (pbChanged)
        *pbChanged = false;
    // Slot 0 is the fixed start of the chain: it stands at 0, keeps only its compound flag and
    // draws no signatures.
    if (nSlot == 0) {
        slot.x = 0;
        slot.nFlags &= CMeasureSlot::kCompound;
        for (auto& row : slot.rows)
            row.nKeySigDraw = 0;
        return true;
    }
    const CMeasureSlot& prev = m_slots[nSlot - 1];
    // Units times scale over 32, rounded to nearest: 24 units at scale 101 make 75.75, so 76.
    const int nStartLine = prev.x + (prev.GetUnits() * prev.nScale + 16) / 32;
    int x = nStartLine;
    const bool bOpening = nSlot == 1 && m_bOpening;
    if (bOpening)
        x += w + metrics.GetGlyphWidth('?') + w;

    // This rewrites the flags apart from the compound one, so it must come before the time
    // signature flag is set below.
    FitKeySignatures(nSlot, bOpening);
    const int nKeyCount = (slot.nFlags & CMeasureSlot::kKeySigCountMask) >> 2;
    if (nKeyCount)
        x += nKeyCount * metrics.GetGlyphWidth('#') + w / 2;
    // The time signature appears at the first measure of the piece and wherever the meter differs
    // from the previous slot.
    if ((nSlot == 1 && nFirstMeasure == 1) || slot.nNumerator != prev.nNumerator ||
        slot.nUnitsPerBeat != prev.nUnitsPerBeat) {
        slot.nFlags |= CMeasureSlot::kTimeSigDrawn;
        x += 2 * w;
    }
    const bool bSignature = nKeyCount > 0 || (slot.nFlags & CMeasureSlot::kTimeSigDrawn);
    x += bSignature ? w / 3 + w / 2 : 1;

    // Notes go before texts because FitTexts places the first text with the scale reached so far.
    // Both must finish before the lead-in is added to x.
    FitNotes(slot, metrics);
    for (int nRow = 0; nRow < m_nRows; ++nRow)
        FitTexts(nRow, slot, nWidth, metrics);
    x += slot.nLeadIn - (bSignature ? 0 : w);
    // From here on slot.x is where position 0 of the measure stands, not its start line.
    slot.x = x;
    if (pbChanged)
        *pbChanged = slot.nScale != nOldScale || slot.nLeadIn != nOldLeadIn;

    if (nSlot == 1) {
        const int nPosition = m_nViewStart - SlotMeasureStart(1);
        if (nPosition <= 0) {
            m_nScrollX = nStartLine - (bOpening ? 0 : w / 6);
        } else {
            const int nStep = m_settings.m_nResolution;
            // Rounds the view's start to the nearest step and converts it to length units. At
            // shift 2 a step is 240 ticks or 2 units, so position 500 gives (500 + 120) / 240 = 2
            // steps, or 4 units.
            const int nUnits = (nPosition + nStep / 2) / nStep * (8 >> m_settings.m_nResolutionShift);
            m_nScrollX = nUnits * slot.nScale / 32 + x - metrics.GetGlyphWidth('a') - 1;
        }
    }
    return nStartLine - m_nScrollX < nWidth;
}

void CStaffLayout::LimitShownSlots(int nCount)
{
    // Can only lower the number of shown slots, never raise it.
    m_nShownSlots = std::clamp(nCount, 0, m_nShownSlots);
}

// Spreads the free width over slots 1 to nCount in proportion to their widths. Signatures and
// lead-ins keep their size; only the scales change.
void CStaffLayout::JustifySystem(int nCount, int nWidth)
{
    nCount = std::min(nCount, kMeasureSlots - 1);
    if (nCount < 1)
        return;
    const auto measureWidth = [](const CMeasureSlot& slot) { return (slot.GetUnits() * slot.nScale + 16) / 32; };
    long long nContent = 0;
    for (int nSlot = 1; nSlot <= nCount; ++nSlot)
        nContent += measureWidth(m_slots[nSlot]);
    const int nUsed = m_slots[nCount].x + measureWidth(m_slots[nCount]) - m_nScrollX;
    // With two measures of 200, 500 used and a width of 600, the content may grow from 400 to 500,
    // so each scale is multiplied by 1.25.
    const long long nWanted = nContent + (nWidth - nUsed);
    if (nContent <= 0 || nWanted <= 0)
        return;
    int nShift = 0;
    for (int nSlot = 1; nSlot <= nCount; ++nSlot) {
        CMeasureSlot& slot = m_slots[nSlot];
        const int nOld = measureWidth(slot);
        // Each measure moves by the growth of those before it; its own growth is added only
        // afterwards.
        slot.x += nShift;
        slot.nScale = static_cast<int>(static_cast<long long>(slot.nScale) * nWanted / nContent);
        nShift += measureWidth(slot) - nOld;
    }
}

void CStaffLayout::FitKeySignatures(int nSlot, bool bOpening)
{
    CMeasureSlot& slot = m_slots[nSlot];
    const CMeasureSlot& prev = m_slots[nSlot - 1];
    int nMax = 0;
    for (int nRow = 0; nRow < m_nRows; ++nRow) {
        const int k = slot.rows[nRow].nKey;
        const int nPrev = prev.rows[nRow].nKey;
        int nCount = 0;
        bool bNaturals = false;
        // At the opening the key is drawn even if unchanged. Elsewhere a new key other than 0
        // draws only its own signs, with no naturals for the old one.
        if (bOpening || (k != nPrev && k != 0)) {
            nCount = std::abs(k);
        } else if (k != nPrev) {
            // A change to C cancels the old key with naturals, on the flats' lines after flats.
            nCount = std::abs(nPrev);
            bNaturals = nPrev < 0;
        }
        // The low three bits hold the count and 0x08 marks naturals after flats: going from -3 to
        // 0 stores 11, from 2 to 0 stores 2, and from 2 to -3 stores 3.
        slot.rows[nRow].nKeySigDraw = static_cast<BYTE>(nCount | (bNaturals ? 0x08 : 0));
        nMax = std::max(nMax, nCount);
    }
    // The largest count of all rows goes into the flags, since every staff leaves the same room
    // and the notes stay aligned.
    slot.nFlags = static_cast<BYTE>((slot.nFlags & CMeasureSlot::kCompound) | nMax << 2);
}

void CStaffLayout::FitNotes(CMeasureSlot& slot, const IStaffMetrics& metrics)
{
    const int w = metrics.GetNoteHeadWidth();
    const int nWholeHead = metrics.GetGlyphWidth('w');
    const int nSharp = metrics.GetGlyphWidth('#');
    const int nDoubleFlat = metrics.GetGlyphWidth('a');
    for (int nRow = 0; nRow < m_nRows; ++nRow) {
        for (CNotationVoice* pVoice = slot.pVoices[nRow]; pVoice; pVoice = pVoice->pNext) {
            for (CRhythmNode* pNode = pVoice->pFirst; pNode; pNode = pNode->pNext) {
                // A triplet node is counted as half its length although it lasts two thirds, which
                // asks for a little more room than needed. At least 1 avoids a division by zero.
                const int u = std::max(1, pNode->nDivision == kTripletDivision ? pNode->nLength / 2 : pNode->nLength);
                const int J = pNode->nLength == 32 ? nWholeHead : w;
                int A = 0, S = 0, R = 0;
                // The marks are cleared in a loop of their own, because the next loop marks the
                // following note before it gets there.
                for (CNotationNote* pNote = pNode->pNotes; pNote; pNote = pNote->pNext)
                    pNote->nPosFlags &= static_cast<BYTE>(~CNotationNote::kDisplaceMask);
                for (CNotationNote* pNote = pNode->pNotes; pNote; pNote = pNote->pNext) {
                    if (CarriesSign(*pNote))
                        A = std::max(A, w / 4 + (pNote->nSpelling == '"' ? nDoubleFlat : nSharp));
                    CNotationNote* pNext = pNote->pNext;
                    if (!pNext || pNext->nStep - pNote->nStep >= 2)
                        continue;
                    // A second: the two heads go either side of the stem.
                    S = J - 1;
                    if (CarriesSign(*pNote))
                        R = J - 1;
                    // In a cluster the sides alternate: steps 10, 11 and 12 get marks 1, 2 and 1.
                    const bool bMarkedUpper = (pNote->nPosFlags & CNotationNote::kDisplaceMask) == 2;
                    if (!bMarkedUpper)
                        pNote->nPosFlags |= 1;
                    pNext->nPosFlags |= bMarkedUpper ? 1 : 2;
                }
                // The room left of the head: at least about one head, or the accidental with its
                // gaps and the displaced head.
                const int D = std::max(J - 1, R + S + A + w / 4);
                // With D = 14 and J = 12, a quarter of 8 units needs 26 * 32 / 8 = 104, and an
                // eighth needs 208. The most demanding node sets the scale of the whole measure.
                slot.nScale = std::max(slot.nScale, (D + J) * 32 / u);
                slot.nLeadIn = std::max(slot.nLeadIn, D + J);
            }
        }
    }
}

void CStaffLayout::FitTexts(int nRow, CMeasureSlot& slot, int nWidth, const IStaffMetrics& metrics)
{
    const int w = metrics.GetNoteHeadWidth();
    // Lyrics and chord names are fitted separately, since only texts of the same kind can run into
    // each other. The marks are expected in order of position.
    for (const int nKind : {static_cast<int>(CEvent::Lyric), static_cast<int>(CEvent::Chord)}) {
        const CStaffDoc::EFont font = nKind == CEvent::Lyric ? CStaffDoc::kFontLyric : CStaffDoc::kFontChordText;
        const int nDash = metrics.GetTextWidth(font, "-", 1);
        int nPrevPosition = -1;
        int nPrevRight = 0;
        // Two neighbouring texts need the room of both halves and a hyphen between them.
        const auto spread = [&](int nPosition, int nLeft) {
            if (nPosition <= nPrevPosition)
                return;
            // Rounds up so the texts do not touch: halves of 20 and 25 with a hyphen of 5, 960
            // ticks apart, need 50 * 3840 / 960 = 200. Texts at the same position are skipped,
            // which also avoids dividing by zero.
            const long long nRoom = static_cast<long long>(nPrevRight + nLeft + nDash) * 3840;
            const long long nScale = (nRoom + (nPosition - nPrevPosition) - 1) / (nPosition - nPrevPosition);
            // A demand of four view widths or more per whole note is dropped, so texts very close
            // together cannot blow up the measure.
            if (nScale < 4LL * nWidth)
                slot.nScale = std::max(slot.nScale, static_cast<int>(nScale));
        };
        for (const CStaffMark* pMark = slot.pMarks[nRow]; pMark; pMark = pMark->pNext) {
            if (MarkKind(pMark) != nKind)
                continue;
            const CEvent& event = *MarkEvent(pMark);
            const std::string_view text =
                nKind == CEvent::Lyric ? LyricSyllable(event.GetText(), nullptr) : ChordNameShown(event.GetText());
            const int nHalf = metrics.GetTextWidth(font, text.data(), static_cast<int>(text.size())) / 2;
            int nLeft = nHalf, nRight = nHalf;
            // A chord grid needs its own room around the centre, more on the right when a base
            // fret is above 0; the larger of grid and name counts.
            if (nKind == CEvent::Chord && m_settings.m_bShowChordGrids && event.GetChordStringCount() > 0) {
                nLeft = std::max(nLeft, 7 * w / 4);
                nRight = std::max(nRight, (GetChordBaseFret(event) > 0 ? 17 : 7) * w / 4);
            }
            // The first text has no neighbour, so its left half must fit into the lead-in plus its
            // own distance from position 0. At scale 200 a text at tick 960 already has 50.
            if (nPrevPosition < 0) {
                const int nOffset = static_cast<int>((static_cast<long long>(pMark->nPosition) * slot.nScale + 1920) / 3840);
                const int nLeadIn = nLeft + (w + 1) / 2 - nOffset;
                if (nLeadIn < nWidth)
                    slot.nLeadIn = std::max(slot.nLeadIn, nLeadIn);
            } else {
                spread(pMark->nPosition, nLeft);
            }
            nPrevPosition = pMark->nPosition;
            nPrevRight = nRight;
        }
        // The last text is held against the measure's end, so it does not run into the next
        // measure.
        if (nPrevPosition >= 0)
            spread(slot.GetTicks(), 0);
    }
}

// Null for pbGrew resets every row to its basic space; otherwise rows only grow to fit their marks
// and the flag tells whether one did. So the reset has to come first. Both forms then place the
// rows again.
void CStaffLayout::ComputeRowHeights(bool* pbGrew)
{
    const int g = m_nGap;
    const int w = m_nHeadWidth;
    if (pbGrew)
        *pbGrew = false;
    for (int nEntry = 0; nEntry < m_nEntries; ++nEntry) {
        const int nFirst = m_entries[nEntry].nFirstRow;
        const bool bGrand = m_entries[nEntry].nSplit != 0;
        for (int nRow = nFirst; nRow <= GetLastRow(nEntry); ++nRow) {
            CStaffRow& row = m_rows[nRow];
            // The two staves of a grand staff stand a little closer together.
            const int nAbove = bGrand && nRow != nFirst ? 7 * g / 2 : 4 * g;
            const int nBelow = bGrand && nRow == nFirst ? 7 * g / 2 : 4 * g;
            if (!pbGrew) {
                row.nSpaceAbove = nAbove;
                row.nSpaceBelow = nBelow;
                continue;
            }
            // A lyric still pending in the row needs room even when no mark in the slots shows it;
            // a pending expression counts only with its hyphen.
            bool bChords = false, bGrids = false, bLyrics = row.nPendingLyricIndex >= 0, bPedal = false;
            bool bExpressions = row.nPendingExprIndex >= 0 && row.bPendingExprHyphen;
            for (int nSlot = 0; nSlot <= m_nLastSlot; ++nSlot) {
                for (const CStaffMark* pMark = m_slots[nSlot].pMarks[nRow]; pMark; pMark = pMark->pNext) {
                    const CEvent* pEvent = MarkEvent(pMark);
                    switch (pEvent ? pEvent->GetKind() : CEvent::None) {
                    case CEvent::Chord:
                        bChords = true;
                        bGrids = bGrids || (m_settings.m_bShowChordGrids && pEvent->GetChordStringCount() > 0);
                        break;
                    case CEvent::Lyric:
                        bLyrics = true;
                        break;
                    case CEvent::Expression:
                    case CEvent::Hairpin:
                        bExpressions = true;
                        break;
                    case CEvent::Control:
                        bPedal = true;
                        break;
                    default:
                        break;
                    }
                }
            }
            const CFontDesc* fonts = m_settings.m_fonts;
            // A text of size 192 takes 192 * 4 / 3 / 128 = 2 staff-line gaps; grids add three
            // more.
            const int nNeedAbove = nAbove + (bChords ? fonts[CStaffDoc::kFontChordText].nSize * 4 / 3 * g / 128 : 0) +
                                   (bGrids ? 3 * g : 0);
            const int nLyricRoom = bLyrics ? fonts[CStaffDoc::kFontLyric].nSize * 4 / 3 * g / 128 : 0;
            // Lyrics and pedal marks share one band, so the larger counts, while expressions get
            // theirs in addition. Without expressions a head width is still added, so the first
            // measuring call after a reset reports growth.
            const int nNeedBelow = nBelow + std::max(nLyricRoom, bPedal ? 2 * g : 0) +
                                   (bExpressions ? fonts[CStaffDoc::kFontExpr].nSize * g / 128 : w);
            if (nNeedAbove > row.nSpaceAbove) {
                row.nSpaceAbove = nNeedAbove;
                *pbGrew = true;
            }
            if (nNeedBelow > row.nSpaceBelow) {
                row.nSpaceBelow = nNeedBelow;
                *pbGrew = true;
            }
        }
    }
    m_nTotalHeight = 0;
    for (int nRow = 0; nRow < m_nRows; ++nRow) {
        CStaffRow& row = m_rows[nRow];
        if (nRow == 0) {
            // y is the row's top line. With a gap of 8 and basic spacing, the first row stands at
            // 16 + 32 = 48, and a second separate staff at 48 + 32 + 32 + 32 = 144.
            row.y = 2 * g + row.nSpaceAbove;
        } else {
            const CStaffRow& prev = m_rows[nRow - 1];
            row.y = prev.y + (prev.IsOneLine() ? 0 : 4 * g) + prev.nSpaceBelow + row.nSpaceAbove;
        }
        // Drawing widens the edges; until it has, they stand a gap outside the staff lines.
        row.nUpperEdge = row.y - g;
        row.nLowerEdge = row.y + (row.IsOneLine() ? 0 : 4 * g) + g;
        m_nTotalHeight = row.y + 4 * g + row.nSpaceBelow;
    }
}

// Must run only once on freshly spelled notes: it hides a repeated sign by setting kNoSign, and a
// second run would take that note for a return to the key and draw its sign. Each voice keeps its
// own memory, which starts empty in every measure.
void CStaffLayout::MarkAccidentals(int nRow, int nSlot)
{
    for (CNotationVoice* pVoice = m_slots[nSlot].pVoices[nRow]; pVoice; pVoice = pVoice->pNext) {
        BYTE shown[kStaffSteps - 1] = {};   // per step the accidental last drawn, 0 none
        for (CRhythmNode* pNode = pVoice->pFirst; pNode; pNode = pNode->pNext) {
            for (CNotationNote* pNote = pNode->pNotes; pNote; pNote = pNote->pNext) {
                if (pNote->nStep < 0 || pNote->nStep >= kStaffSteps - 1)
                    continue;
                BYTE& entry = shown[pNote->nStep];
                const BYTE nSign = pNote->nSpelling & static_cast<BYTE>(~kNoSign);
                // Of two equal sharps on a step, the second is hidden. A following note that takes
                // its sign from the key is drawn once and clears the entry, so further ones stay
                // without a sign.
                if (CarriesSign(*pNote)) {
                    if (entry == nSign)
                        pNote->nSpelling |= kNoSign;
                    else
                        entry = nSign;
                } else if (entry) {
                    // The key's own alteration comes back: draw it again.
                    pNote->nSpelling = nSign;
                    entry = 0;
                }
            }
        }
    }
}

bool CStaffLayout::StemsUpByPitch(int nRow, int nLowStep, int nHighStep) const
{
    return m_rows[nRow].StemsUpFor(nLowStep, nHighStep);
}

// Describes the beam that starts at pNode: its last node, count, stem direction, height and, at
// the start of a triplet, the tuplet. Returns whether at least two nodes are beamed. pNode must
// belong to pVoice, since the first walk ends only on reaching it.
bool CStaffLayout::BeamGroup(int nSlot, int nRow, const CNotationVoice* pVoice, const CRhythmNode* pNode,
                             CBeamGroup& group) const
{
    const CMeasureSlot& slot = m_slots[nSlot];
    group = CBeamGroup{};
    group.pLast = pNode;
    group.nCount = 1;

    // Positions count 1/96 of a whole note, where plain and triplet units both fall.
    int nPos96 = 0;
    int nTupletStart96 = -1, nTupletEnd96 = -1, nTripletLeft = 0;
    for (const CRhythmNode* p = pVoice->pFirst; p != pNode; p = p->pNext) {
        if (p->nDivision == kTripletDivision) {
            if (nTripletLeft == 0) {
                nTupletStart96 = nPos96;
                // The group lasts three times its first node, counted in triplet units of two fine
                // units each: a triplet eighth of 4 leaves 12, so the group spans 24 fine units, a
                // quarter.
                nTripletLeft = 3 * p->nLength;
                nTupletEnd96 = nPos96 + 2 * nTripletLeft;
            }
            nTripletLeft -= p->nLength;
        }
        nPos96 += p->GetFineLength();
    }
    const bool bTriplet = pNode->nDivision == kTripletDivision;
    const bool bTupletStarts = bTriplet && nTripletLeft <= 0;
    if (bTupletStarts) {
        nTupletStart96 = nPos96;
        nTupletEnd96 = nPos96 + 6 * pNode->nLength;
    }

    const int b = slot.nUnitsPerBeat;
    const int m = std::min(b, 8);
    const int n = slot.nNumerator;
    const bool f = slot.IsCompound();
    const int p = nPos96 / 3;
    // A compound beat below a quarter takes three units together: in 6/8 a beam may span 3 * 4 =
    // 12 units. Otherwise it spans one beat, at most a quarter.
    const int nUnit = f && b < 8 ? 3 * m : m;
    // Eighths of a simple measure (and of 3/4-like ones) pair up across beats.
    bool bPairing = false;
    int nLimit = 4;
    if (f && b == 8) {
        bPairing = p % 8 == 0;
        // The number of eighths left until the end of three quarters: 6 at unit 0, 4 at unit 8.
        nLimit = 6 - (p / 4) % 6;
    } else if (!f || b > 8) {
        bPairing = (n % 4 == 0 || b > 8) && p % (2 * m) == 0;
    }
    int e = 0;
    if (bPairing && !bTriplet && pNode->nLength * 2 == m) {
        int nCount = 1;
        for (const CRhythmNode* q = pNode->pNext;
             q && nCount < nLimit && q->pNotes && q->nDivision == pNode->nDivision && q->nLength == pNode->nLength;
             q = q->pNext)
            ++nCount;
        // Each further full pair extends the group by one beat: four eighths give 1, six give 2,
        // and three still give 0, so the third starts a new beam.
        e = nCount >= 2 ? (nCount - 2) / 2 : 0;
    }
    // The end of the current beat plus the extra beats, in fine units: four eighths at 0 end at 3
    // * 8 * (0 + 1 + 1) = 48, a half note.
    const int nGroupEnd96 = 3 * nUnit * (p / nUnit + 1 + e);

    int nCount = 0;
    int nLow = 127, nHigh = -128;
    int nAt96 = nPos96;
    for (const CRhythmNode* q = pNode; q; q = q->pNext) {
        const int nEnd96 = nAt96 + q->GetFineLength();
        // Quarters and longer values have no beam, so when pNode itself is one the loop stops at
        // once with a count of 0.
        if (q->nDivision != pNode->nDivision || nEnd96 > nGroupEnd96 || q->nLength >= 8 ||
            (bTriplet && (nAt96 < nTupletStart96 || nEnd96 > nTupletEnd96)) || (!q->pNotes && !m_settings.m_bBeamRests))
            break;
        for (const CNotationNote* pNote = q->pNotes; pNote; pNote = pNote->pNext) {
            nLow = std::min<int>(nLow, pNote->nStep);
            nHigh = std::max<int>(nHigh, pNote->nStep);
        }
        group.pLast = q;
        ++nCount;
        nAt96 = nEnd96;
    }
    group.nCount = std::max(1, nCount);
    // The loop took no node, so the pitch range comes from pNode alone; the stem still needs a
    // direction.
    if (nCount == 0) {
        for (const CNotationNote* pNote = pNode->pNotes; pNote; pNote = pNote->pNext) {
            nLow = std::min<int>(nLow, pNote->nStep);
            nHigh = std::max<int>(nHigh, pNote->nStep);
        }
    }
    // A rest without notes is treated as lying on the middle line, four steps below the top one,
    // or on a single-line staff's only line.
    if (nHigh < nLow)
        nLow = nHigh = m_rows[nRow].IsOneLine() ? m_rows[nRow].nTopStep : m_rows[nRow].nTopStep - 4;
    const bool bOneVoice = slot.pVoices[nRow] && !slot.pVoices[nRow]->pNext;
    // With several voices the first has its stems down and the others up, which fits OrderVoices
    // putting the lower notes in the earlier voice.
    group.bStemUp = bOneVoice ? StemsUpByPitch(nRow, nLow, nHigh) : pVoice != slot.pVoices[nRow];
    // The beam lies six steps beyond the outermost note: for steps 10 to 14 it is at 20 with stems
    // up and at 4 with stems down.
    group.nBeamStep = group.bStemUp ? nHigh + 6 : nLow - 6;

    if (bTupletStarts) {
        int nLeft = 3 * pNode->nLength;
        int nLongest = 0;
        const CRhythmNode* q = pNode;
        for (; q && q->nDivision == kTripletDivision; q = q->pNext) {
            nLongest = std::max(nLongest, q->nLength);
            group.pTupletLast = q;
            nLeft -= q->nLength;
            if (nLeft <= 0)
                break;
        }
        group.pTupletFirst = pNode;
        // Three triplet eighths give 3 * 4 / 4 = 3.
        group.nTupletNumber = nLongest ? 3 * pNode->nLength / nLongest : 0;
        // The beam can stand for the bracket only when it ends on the same node as the tuplet.
        group.bTupletBracket = group.pTupletLast != group.pLast;
    }
    return group.nCount > 1;
}
