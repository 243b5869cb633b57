// Splitting of nodes into printable note and rest values.
#include <algorithm>

#include "notation/StaffLayout.h"

namespace {

// The general rule of PrintableLength, once a compound beat has been dealt with.
int PrintableInBeat(int p, int l, int n, bool f, int b, bool k)
{
    const int m = std::min(b, 8);
    const int nCap = n == 3 && !k ? 3 * b / 2 : 48;
    // 16 in 4/4 with 8-unit beats; -1 never matches an end position.
    const int nHalf = n % 4 == 0 && !f ? n * b / 2 : -1;   // the middle of the measure
    // One above the cap, so a longer length cannot pass the exact matches below as if it were the
    // cap itself.
    const int lc = std::min(l, nCap + 1);
    int v = 1;
    // Finds the largest power of two that fits the length and divides the position.
    while (2 * v <= lc && p % (2 * v) == 0)
        v *= 2;
    // Here the length stopped the doubling, so only v or its dotted form can fit.
    if (2 * v > lc) {
        // In 4/4, 12 units from position 8 give 8, ending at the middle; from position 16 they
        // stay a dotted 12.
        if (v == b) {
            if (p + v == nHalf || (!k && p == 0))
                return v;
            return lc == 3 * v / 2 && v % 2 == 0 ? 3 * v / 2 : v;
        }
        if (v > 1) {
            // With an 8-unit beat, 6 units from position 0 stay dotted, but from position 4 they
            // give 4, which ends on the beat.
            const bool bAligned = v > b ? p % (2 * v) == 0 : (p + v) % m != 0;
            return 3 * v / 2 <= lc && bAligned ? 3 * v / 2 : v;
        }
        return 1;
    }
    // p is not a multiple of 2v.
    const bool bHighBit = ((p / v) & 2) != 0;
    // Position stopped the doubling, so p is an odd multiple of v. With bHighBit clear, 3 * v ends
    // on a multiple of 4 * v: 5 units from position 1 give 3, ending at 4.
    if (2 * v < b) {
        if ((p + v) % m == 0)
            return v;
        if (2 * v == lc)
            return 2 * v;
        if (3 * v == lc)
            return 3 * v;
        if (3 * v > lc || bHighBit)
            return v;
        return 3 * v;
    }
    // Rests are not syncopated: 8 units from position 4 stay whole as a note, but a rest takes 4
    // up to the beat.
    if (!k || bHighBit)
        return v;
    if (2 * v == lc)
        return 2 * v;
    if (3 * v == lc)
        return 3 * v;
    if (3 * v > lc)
        return v;
    return v >= b ? 3 * v : v;
}

}   // namespace

int PrintableLength(int nPosition, int nLength, int nGroup, bool bCompound, int nBeat, bool bNote)
{
    if (nLength <= 0 || nBeat <= 0)
        return 0;
    int p = nPosition;
    int l = nLength;
    // Numerator 3 also counts as compound, but 3/4 and triplet groups must skip this and use the
    // general rule.
    if (bCompound && nGroup >= 6) {
        const int c = 3 * nBeat;
        // Doubles whole compound beats while the start stays even: in 12/8, 30 units from 0 give
        // 24.
        if (p % c == 0 && l >= 2 * c) {
            const int nCap = nGroup == 9 && !bNote ? c : 48;
            const int lc = std::min(l, nCap + 1);
            int v = c;
            bool bOdd = false;
            while (2 * v <= lc) {
                if ((p / v) & 1) {
                    bOdd = true;
                    break;
                }
                v *= 2;
            }
            // From an odd compound beat a note may still span two beats up to an even one.
            if (bOdd && bNote && ((p / v) & 2) == 0 && 2 * v == lc)
                v *= 2;
            return v;
        }
        // Anything else ends at its compound beat at the latest: in 6/8, 10 units from position 8
        // are cut to 4.
        l = std::min(l, c - p % c);
        p %= c;
    }
    return PrintableInBeat(p, l, nGroup, bCompound, nBeat, bNote);
}

void CStaffLayout::SplitVoice(CNotationVoice* pVoice, const CMeasureSlot& slot, bool bNotes)
{
    // A lone rest filling the measure stays one node, whatever its length.
    const CRhythmNode* pFirst = pVoice->pFirst;
    if (pFirst && !pFirst->pNext && pFirst->IsRest() && pFirst->nDivision == kPlainDivision &&
        pFirst->nLength == slot.GetUnits())
        return;
    int nFine = 0;            // 1/96 whole notes from the measure start
    int nGroupStart = -1;     // fine start of the triplet group being walked, -1 outside one
    int nGroupEnd = 0;        // its end, in triplet units from its start
    int nTripletBeat = 0;
    for (CRhythmNode* pNode = pVoice->pFirst; pNode; pNode = pNode->pNext) {
        const bool bTriplet = pNode->nDivision == kTripletDivision;
        int p, n, b;
        bool f;
        if (bTriplet) {
            // The group's end is fixed from its first member before that is split, since splitting
            // shortens the node.
            if (nGroupStart < 0 || (nFine - nGroupStart) / 2 >= nGroupEnd) {
                nGroupStart = nFine;
                nGroupEnd = 3 * pNode->nLength;
                nTripletBeat = std::max<int>(pNode->nLength, slot.nUnitsPerBeat / 2);
            }
            p = (nFine - nGroupStart) / 2;
            n = 3;
            f = true;
            b = nTripletBeat;
        } else {
            nGroupStart = -1;
            p = nFine / 3;
            n = slot.nNumerator;
            f = slot.IsCompound();
            b = slot.nUnitsPerBeat;
        }
        // True for notes when bNotes is set, and for rests when it is not.
        if (pNode->IsRest() != bNotes) {
            const int v = PrintableLength(p, pNode->nLength, n, f, b, bNotes);
            if (v > 0 && v < pNode->nLength) {
                // The remainder goes in right after pNode, so the loop visits it next and splits
                // it again if needed. The voice's total length is unchanged.
                CRhythmNode* pRest = NewNode(pNode->nLength - v, pNode->nDivision);
                pRest->pNext = pNode->pNext;
                pNode->pNext = pRest;
                pNode->nLength = v;
                CNotationNote** ppCopy = &pRest->pNotes;
                for (CNotationNote* pNote = pNode->pNotes; pNote; pNote = pNote->pNext) {
                    // Copied before kTiedNext is set, so the copy cannot inherit that mark from
                    // this split. A middle piece ends up with both tie flags.
                    CNotationNote* pCopy = CopyNote(*pNote);
                    pCopy->nPosFlags |= CNotationNote::kTiedFrom;
                    pNote->nPosFlags |= CNotationNote::kTiedNext;
                    *ppCopy = pCopy;
                    ppCopy = &pCopy->pNext;
                }
            }
        }
        // Uses the shortened length, so the remainder is measured from its own start.
        nFine += pNode->nLength * (bTriplet ? 2 : 3);
    }
}

void CStaffLayout::SplitPrintableValues(int nRow, int nSlot, bool bNotes)
{
    const CMeasureSlot& slot = m_slots[nSlot];
    for (CNotationVoice* pVoice = slot.pVoices[nRow]; pVoice; pVoice = pVoice->pNext)
        SplitVoice(pVoice, slot, bNotes);
}
