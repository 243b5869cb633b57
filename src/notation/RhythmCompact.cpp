// Unit-form placement, voice compaction and filling of notes into following rests.
#include "notation/StaffDoc.h"
#include "notation/StaffLayout.h"
#include "notation/resources.h"

namespace {

// The fine length of the triplet group that starts with pNode: three times its first node.
int TripletGroupFine(const CRhythmNode* pFirst)
{
    return 3 * pFirst->GetFineLength();
}

}   // namespace

void CStaffLayout::AddNodeToSlot(int nRow, int nSlot, int nPosition, CRhythmNode* pNode)
{
    CMeasureSlot& slot = m_slots[nSlot];
    CNotationVoice** ppVoice = &slot.pVoices[nRow];
    for (; *ppVoice; ppVoice = &(*ppVoice)->pNext) {
        if (PlaceNodeInVoice(*ppVoice, nPosition, pNode))
            return;
    }
    *ppVoice = NewVoice(slot.nNumerator, slot.nUnitsPerBeat, false);
    if (!PlaceNodeInVoice(*ppVoice, nPosition, pNode))
        throw CNotationOutOfMemory{IDS_STAFF_OUT_OF_MEMORY};
}

bool CStaffLayout::PlaceNodeInVoice(CNotationVoice* pVoice, int nPosition, CRhythmNode* pPlaced)
{
    if (m_settings.m_bChanSeparateVoices && pPlaced->pNotes) {
        const int nChannel = EventChannel(*pPlaced->pNotes);
        const CRhythmNode* pFirst = pVoice->pFirst;
        if (pFirst && pFirst->IsRest() && !pFirst->pNext)
            pVoice->nChannel = nChannel;
        else if (pVoice->nChannel != nChannel)
            return false;
    }
    const bool bTriplet = pPlaced->nDivision == kTripletDivision;
    const int nFine = pPlaced->GetFineLength();

    // Find the node (or, for a plain node, the whole triplet group) that holds nPosition.
    CRhythmNode* pPrev = nullptr;
    CRhythmNode* pNode = pVoice->pFirst;
    int nStart = 0;
    int nGroupEnd = 0;        // fine end of the triplet group being walked
    while (pNode) {
        int nSpan = pNode->GetFineLength();
        if (pNode->nDivision == kTripletDivision && !bTriplet) {
            // A plain node treats a triplet group as one block.
            nGroupEnd = nStart + TripletGroupFine(pNode);
            if (nPosition < nGroupEnd)
                return false;
            while (pNode && nStart < nGroupEnd) {
                nStart += pNode->GetFineLength();
                pPrev = pNode;
                pNode = pNode->pNext;
            }
            continue;
        }
        if (nPosition < nStart + nSpan)
            break;
        nStart += nSpan;
        pPrev = pNode;
        pNode = pNode->pNext;
    }
    if (!pNode)
        return false;
    const int nEnd = nStart + pNode->GetFineLength();

    if (!pNode->IsRest()) {
        if (nStart != nPosition || pNode->nDivision != pPlaced->nDivision || pNode->nLength != pPlaced->nLength)
            return false;
        MergeNoteLists(pPlaced, pNode);
        return true;
    }

    // Pieces that replace the rest, in order: fine start, fine length, division.
    struct CPiece { int nFrom; int nFine; int nDivision; bool bPlaced; };
    CPiece pieces[5];
    int nPieces = 0;
    const auto add = [&](int nFrom, int nLength, int nDivision, bool bIsPlaced) {
        if (nLength > 0)
            pieces[nPieces++] = {nFrom, nLength, nDivision, bIsPlaced};
    };
    if (pNode->nDivision == pPlaced->nDivision) {
        if (nPosition + nFine > nEnd)
            return false;
        add(nStart, nPosition - nStart, pNode->nDivision, false);
        add(nPosition, nFine, pNode->nDivision, true);
        add(nPosition + nFine, nEnd - nPosition - nFine, pNode->nDivision, false);
    } else if (bTriplet) {
        // A triplet note in a plain rest takes its whole group's span; triplet groups start on
        // multiples of their own length.
        const int nGroup = 3 * nFine;
        const int nGroupStart = nPosition - nPosition % nGroup;
        if (nGroupStart < nStart || nGroupStart + nGroup > nEnd)
            return false;
        add(nStart, nGroupStart - nStart, kPlainDivision, false);
        add(nGroupStart, nPosition - nGroupStart, kTripletDivision, false);
        add(nPosition, nFine, kTripletDivision, true);
        add(nPosition + nFine, nGroupStart + nGroup - nPosition - nFine, kTripletDivision, false);
        add(nGroupStart + nGroup, nEnd - nGroupStart - nGroup, kPlainDivision, false);
    } else {
        return false;
    }

    // The rest node itself becomes the placed piece; the others are new rests around it.
    CRhythmNode* pAfter = pNode->pNext;
    CRhythmNode** ppLink = pPrev ? &pPrev->pNext : &pVoice->pFirst;
    for (int i = 0; i < nPieces; ++i) {
        CRhythmNode* pPiece = pieces[i].bPlaced ? pNode : NewNode(0, 0);
        pPiece->nDivision = static_cast<BYTE>(pieces[i].nDivision);
        pPiece->nLength = pieces[i].nFine / (pieces[i].nDivision == kTripletDivision ? 2 : 3);
        *ppLink = pPiece;
        ppLink = &pPiece->pNext;
    }
    *ppLink = pAfter;
    MergeNoteLists(pPlaced, pNode);
    return true;
}

void CStaffLayout::CompactVoices(int nRow, int nSlot)
{
    CMeasureSlot& slot = m_slots[nSlot];
    CNotationVoice* pOld = slot.pVoices[nRow];
    if (!pOld || !pOld->pNext)
        return;
    // The old voices stay reachable while their notes move, so a failure on the way leaves
    // nothing that FreeAllSlots would miss.
    m_pDetachedVoices = pOld;
    slot.pVoices[nRow] = nullptr;
    slot.pVoices[nRow] = NewVoice(slot.nNumerator, slot.nUnitsPerBeat, false);
    for (CNotationVoice* pVoice = pOld; pVoice; pVoice = pVoice->pNext) {
        int nPosition = 0;
        for (CRhythmNode* pNode = pVoice->pFirst; pNode; pNode = pNode->pNext) {
            if (!pNode->IsRest())
                AddNodeToSlot(nRow, nSlot, nPosition, pNode);
            nPosition += pNode->GetFineLength();
        }
    }
    FreeDetachedVoices();
}

void CStaffLayout::FillRestsToBeat(int nRow, int nSlot)
{
    const CMeasureSlot& slot = m_slots[nSlot];
    const int b = slot.nUnitsPerBeat;
    for (CNotationVoice* pVoice = slot.pVoices[nRow]; pVoice; pVoice = pVoice->pNext) {
        int nFine = 0;    // start of pNode
        for (CRhythmNode* pNode = pVoice->pFirst; pNode; pNode = pNode->pNext) {
            CRhythmNode* pRest = pNode->pNext;
            if (!pNode->IsRest() && pNode->nDivision == kPlainDivision && pRest && pRest->IsRest() &&
                pRest->nDivision == kPlainDivision) {
                const int c = (nFine + pNode->GetFineLength()) / 3;
                const int g = b - ((c + b - 1) % b) - 1;    // units to the next beat line
                if (g < pRest->nLength) {
                    pNode->nLength += g;
                    pRest->nLength -= g;
                } else {
                    pNode->nLength += pRest->nLength;
                    pNode->pNext = pRest->pNext;
                    FreeNode(pRest);
                }
            }
            nFine += pNode->GetFineLength();
        }
    }
}
