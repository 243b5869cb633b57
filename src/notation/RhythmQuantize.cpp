// Quantisation of a voice from ticks to units, with triplet detection.
#include <algorithm>

#include "notation/StaffDoc.h"
#include "notation/StaffLayout.h"

namespace {

// The end of a node and, with filling on, of the rest after it; *ppAfter gets the node after
// what the end covers.
int ExtendedEnd(const CRhythmNode* pNode, int nEnd, bool bFill, CRhythmNode** ppAfter)
{
    CRhythmNode* pNext = pNode->pNext;
    if (bFill && pNext && pNext->IsRest()) {
        nEnd += pNext->nLength;
        pNext = pNext->pNext;
    }
    *ppAfter = pNext;
    return nEnd;
}

bool IsTripletSpan(int nUnits)
{
    return nUnits == 2 || nUnits == 4 || nUnits == 8 || nUnits == 16;
}

}   // namespace

void CStaffLayout::QuantizeVoice(CNotationVoice* pVoice, const CMeasureSlot& slot)
{
    const int r = m_settings.m_nResolutionShift;
    const bool bFill = m_settings.m_bDurationFill;
    const int nUnits = slot.GetUnits();
    const int nStepUnits = 8 >> r;
    const int nOddBit = 1 << (3 - r);
    // The plain and the triplet grid positions of a tick, in units of each.
    const auto q32 = [&](long long x) {
        const long long v = ((x + (960 >> (r + 1))) / (960 >> r)) << (3 - r);
        return static_cast<int>(std::min<long long>(v, nUnits));
    };
    const auto q48 = [&](long long x) {
        const long long v = (((960LL << (4 - r)) + 48 * x) / (960LL << (5 - r))) << (3 - r);
        return static_cast<int>(std::min<long long>(v, nUnits * 3 / 2));
    };

    int a = 0;                    // plain units already converted
    int nTick = 0;                // tick start of pNode
    CRhythmNode* pPrev = nullptr;
    CRhythmNode** ppLink = &pVoice->pFirst;
    CRhythmNode* pNode = pVoice->pFirst;
    while (pNode) {
        const int e1 = nTick + pNode->nLength;
        CRhythmNode* pN1 = nullptr;
        const int e1x = ExtendedEnd(pNode, e1, bFill, &pN1);
        if (!pNode->IsRest() && pN1 && !pN1->IsRest() && a % 2 == 0) {
            CRhythmNode* pN2 = nullptr;
            const int n1End = e1x + pN1->nLength;
            const int n1x = ExtendedEnd(pN1, n1End, bFill, &pN2);
            const int t1 = q48(e1x);
            const int M = t1 - 3 * a / 2;
            if (pN2 && !pN2->IsRest() && (q32(e1x) & nOddBit) && !(t1 & nOddBit) && IsTripletSpan(M) &&
                a % (2 * M) == 0) {
                const int t2 = q48(n1x);
                CRhythmNode* pAfter = nullptr;
                const int n2End = n1x + pN2->nLength;
                const int n2x = ExtendedEnd(pN2, n2End, bFill, &pAfter);
                if (t2 - t1 == M && (q32(n1x) & nOddBit) && !(t2 & nOddBit) && q48(n2x) - t2 >= M &&
                    q48(n2End) - t2 <= M) {
                    // Rests that the extended ends absorbed go; the rest after the group is
                    // converted next and keeps only what lies beyond it.
                    if (pNode->pNext != pN1)
                        FreeNode(pNode->pNext);
                    if (pN1->pNext != pN2)
                        FreeNode(pN1->pNext);
                    for (CRhythmNode* pMember : {pNode, pN1, pN2}) {
                        pMember->nLength = M;
                        pMember->nDivision = kTripletDivision;
                    }
                    pNode->pNext = pN1;
                    pN1->pNext = pN2;
                    a += 2 * M;
                    nTick = n2End;
                    pPrev = pN2;
                    ppLink = &pN2->pNext;
                    pNode = pN2->pNext;
                    continue;
                }
            }
        }

        CRhythmNode* pNext = pNode->pNext;
        const int nLength = std::max(0, q32(e1) - a);
        nTick = e1;
        if (nLength > 0) {
            pNode->nLength = nLength;
            pNode->nDivision = kPlainDivision;
            a += nLength;
        } else if (pNode->IsRest()) {
            *ppLink = pNext;
            FreeNode(pNode);
            pNode = pNext;
            continue;
        } else if (pPrev) {
            // A note too short for the grid borrows a step from the note or rest before it,
            // or sounds with it when that one has no step to spare.
            if (pPrev->nDivision == kPlainDivision && pPrev->nLength > nStepUnits) {
                pPrev->nLength -= nStepUnits;
                pNode->nLength = nStepUnits;
                pNode->nDivision = kPlainDivision;
            } else {
                MergeNoteLists(pNode, pPrev);
                *ppLink = pNext;
                FreeNode(pNode);
                pNode = pNext;
                continue;
            }
        } else if (pNext && pNext->nLength > m_settings.m_nResolution) {
            pNode->nLength = nStepUnits;
            pNode->nDivision = kPlainDivision;
            a += nStepUnits;
        } else if (pNext) {
            MergeNoteLists(pNode, pNext);
            *ppLink = pNext;
            FreeNode(pNode);
            pNode = pNext;
            continue;
        }
        pPrev = pNode;
        ppLink = &pNode->pNext;
        pNode = pNext;
    }
}
