// Voice ordering (lower notes in the earlier voice) and rest sharing between voices.
#include <algorithm>
#include <climits>
#include <vector>

#include "notation/StaffDoc.h"
#include "notation/StaffLayout.h"

namespace {

// A node, or a whole triplet group, of a voice walked in fine units (1/96 of a whole note).
struct CVoiceBlock
{
    // The range is half open, from nStart up to but not including nEnd. A plain length unit is
    // three fine units, so a plain quarter of length 8 starting at 0 covers 0 to 24.
    int nStart;
    int nEnd;
    int nLowest;                  // lowest diatonic step; INT_MAX for a rest
    std::vector<CRhythmNode*> nodes;
};

// Walks the chain once, adding up fine lengths. The result points at the voice's own nodes and
// goes stale as soon as the chain is relinked or a node's length changes.
std::vector<CVoiceBlock> VoiceBlocks(const CNotationVoice* pVoice)
{
    std::vector<CVoiceBlock> blocks;
    int nFine = 0;
    int nGroupEnd = 0;
    for (CRhythmNode* pNode = pVoice->pFirst; pNode; pNode = pNode->pNext) {
        const bool bTriplet = pNode->nDivision == kTripletDivision;
        if (!bTriplet || nFine >= nGroupEnd) {
            blocks.push_back({nFine, nFine, INT_MAX, {}});
            // The first node fixes the group's length at three times its own: a triplet eighth of
            // 8 fine units at 0 keeps the block open until 24, whatever mix of triplet values
            // follows.
            if (bTriplet)
                nGroupEnd = nFine + 3 * pNode->GetFineLength();
        }
        CVoiceBlock& block = blocks.back();
        nFine += pNode->GetFineLength();
        block.nEnd = nFine;
        block.nodes.push_back(pNode);
        // Only the first note is read, which relies on a node's notes being linked from the lowest
        // step upward.
        if (pNode->pNotes)
            block.nLowest = std::min<int>(block.nLowest, pNode->pNotes->nStep);
    }
    return blocks;
}

bool HoldsNotes(const CNotationVoice* pVoice)
{
    for (const CRhythmNode* pNode = pVoice->pFirst; pNode; pNode = pNode->pNext) {
        if (pNode->pNotes)
            return true;
    }
    return false;
}

// The lowest step of the block covering nFine; INT_MAX for a rest.
int LowestAt(const std::vector<CVoiceBlock>& blocks, int nFine)
{
    // A position past the last block also gives INT_MAX, so a voice that ends early counts as
    // resting.
    for (const CVoiceBlock& block : blocks) {
        if (nFine >= block.nStart && nFine < block.nEnd)
            return block.nLowest;
    }
    return INT_MAX;
}

// The block that nFine falls strictly inside, or null when a block boundary is there.
CVoiceBlock* BlockInside(std::vector<CVoiceBlock>& blocks, int nFine)
{
    for (CVoiceBlock& block : blocks) {
        if (nFine > block.nStart && nFine < block.nEnd)
            return &block;
    }
    return nullptr;
}

bool IsPlainRest(const CVoiceBlock& block)
{
    // A silent triplet group does not qualify, since its nodes cannot be cut at an arbitrary
    // place.
    return block.nLowest == INT_MAX && block.nodes.size() == 1 && block.nodes.front()->nDivision == kPlainDivision;
}

bool HasBoundaryAt(const std::vector<CVoiceBlock>& blocks, int nFine)
{
    return std::any_of(blocks.begin(), blocks.end(), [&](const CVoiceBlock& b) { return b.nEnd == nFine; });
}

// Links the nodes of the blocks in order into one chain.
CRhythmNode* Relink(const std::vector<CRhythmNode*>& nodes)
{
    for (size_t i = 0; i + 1 < nodes.size(); ++i)
        nodes[i]->pNext = nodes[i + 1];
    // The last node may still point into the chain it came from, possibly the other voice's, so
    // its link has to be cut.
    if (!nodes.empty())
        nodes.back()->pNext = nullptr;
    return nodes.empty() ? nullptr : nodes.front();
}

}   // namespace

// Compares each voice with every later one, as an exchange sort does. The voice objects keep their
// places in the list; only their contents move, so the pointers held by the loops stay good.
void CStaffLayout::OrderVoices(int nRow, int nSlot)
{
    const CMeasureSlot& slot = m_slots[nSlot];
    for (CNotationVoice* pEarlier = slot.pVoices[nRow]; pEarlier; pEarlier = pEarlier->pNext) {
        for (CNotationVoice* pLater = pEarlier->pNext; pLater; pLater = pLater->pNext)
            OrderVoicePair(pEarlier, pLater);
    }
}

// Cuts the measure into segments, decides for each whether the two voices trade contents, then
// rebuilds both chains. Without an exchange both chains stay as they were.
void CStaffLayout::OrderVoicePair(CNotationVoice* pEarlier, CNotationVoice* pLater)
{
    // With separate channels the lower channel goes first and whole voices trade places. Equal
    // channels, or two voices without notes, fall through to the comparison by pitch.
    if (m_settings.m_bChanSeparateVoices && (HoldsNotes(pEarlier) || HoldsNotes(pLater))) {
        if (pEarlier->nChannel < pLater->nChannel)
            return;
        if (pEarlier->nChannel > pLater->nChannel) {
            std::swap(pEarlier->pFirst, pLater->pFirst);
            std::swap(pEarlier->nChannel, pLater->nChannel);
            return;
        }
    }
    std::vector<CVoiceBlock> early = VoiceBlocks(pEarlier);
    std::vector<CVoiceBlock> late = VoiceBlocks(pLater);

    // Segments end where both voices have a block boundary, or where a note of one voice ends
    // inside a plain rest of the other.
    std::vector<int> cuts = {0};
    std::vector<int> places = {0};
    for (const auto* pBlocks : {&early, &late}) {
        std::vector<CVoiceBlock>& other = pBlocks == &early ? late : early;
        // Each block end goes into places, but only some go into cuts. A quarter note at 0 to 24
        // against a half rest at 0 to 48 gives a cut at 24, whereas a longer note in place of that
        // rest would not be cut.
        for (const CVoiceBlock& block : *pBlocks) {
            places.push_back(block.nEnd);
            const CVoiceBlock* pCover = BlockInside(other, block.nEnd);
            if (!pCover || (block.nLowest != INT_MAX && IsPlainRest(*pCover) && block.nodes.size() == 1 &&
                            block.nodes.front()->nDivision == kPlainDivision))
                cuts.push_back(block.nEnd);
        }
    }
    for (auto* pList : {&cuts, &places}) {
        std::sort(pList->begin(), pList->end());
        pList->erase(std::unique(pList->begin(), pList->end()), pList->end());
    }

    enum { kUndecided, kKeep, kExchange };
    const size_t nSegments = cuts.size() - 1;
    std::vector<int> decisions(nSegments, kUndecided);
    // The pitch that divides the two voices, taken from the latest segment where both sound;
    // INT_MIN until one is found.
    int nMid = INT_MIN;
    for (size_t i = 0; i < nSegments; ++i) {
        if (decisions[i] != kUndecided)
            continue;
        const bool bHadMid = nMid != INT_MIN;
        // Every block starts at 0 or where another ends, so testing the places alone meets each
        // combination of blocks in the segment.
        for (int nPlace : places) {
            if (nPlace < cuts[i] || nPlace >= cuts[i + 1])
                continue;
            const int nLowEarly = LowestAt(early, nPlace);
            const int nLowLate = LowestAt(late, nPlace);
            if (nLowEarly != INT_MAX && nLowLate != INT_MAX) {
                // The midpoint rounds up: lowest steps 30 and 25 give 28. Here the later voice has
                // the lower note, so the segment is exchanged; equal steps keep their order.
                nMid = (nLowEarly + nLowLate + 1) / 2;
                decisions[i] = nLowLate < nLowEarly ? kExchange : kKeep;
                break;
            }
        }
        if (decisions[i] == kUndecided && nMid != INT_MIN) {
            for (int nPlace : places) {
                if (nPlace < cuts[i] || nPlace >= cuts[i + 1])
                    continue;
                const int nLowEarly = LowestAt(early, nPlace);
                const int nLowLate = LowestAt(late, nPlace);
                if ((nLowEarly == INT_MAX) != (nLowLate == INT_MAX)) {
                    // A note sounding alone belongs to the earlier voice below the midpoint and to
                    // the later one from the midpoint up. With 28, a lone 27 in the later voice
                    // moves, and so does a lone 28 in the earlier voice.
                    const bool bExchange = nLowEarly == INT_MAX ? nLowLate < nMid : nLowEarly >= nMid;
                    decisions[i] = bExchange ? kExchange : kKeep;
                    break;
                }
            }
        }
        // A midpoint found here decides the silent segments met before it: walk again.
        if (!bHadMid && nMid != INT_MIN && std::find(decisions.begin(), decisions.begin() + i, kUndecided) !=
                                               decisions.begin() + i)
            i = static_cast<size_t>(-1);
    }
    // This test comes before any rest is split, so a pair that keeps its order is not altered.
    // Voices that never sound together have no midpoint and end here too.
    if (std::find(decisions.begin(), decisions.end(), kExchange) == decisions.end())
        return;

    // A rest that a cut falls inside is split there, so each segment holds whole nodes.
    for (int nCut : cuts) {
        // A cut is a block end of one voice, so at most one of the two lookups finds a block, and
        // that block is a plain rest of one node.
        for (CVoiceBlock* pBlock : {BlockInside(early, nCut), BlockInside(late, nCut)}) {
            if (!pBlock)
                continue;
            CRhythmNode* pRest = pBlock->nodes.front();
            // Dividing by three turns fine units back into length units: a half rest of 16 cut 24
            // fine units after its start gets a second part of 16 - 8 = 8 and keeps 8 itself.
            CRhythmNode* pSecond = NewNode(pRest->nLength - (nCut - pBlock->nStart) / 3, kPlainDivision);
            pSecond->pNext = pRest->pNext;
            pRest->pNext = pSecond;
            pRest->nLength -= pSecond->nLength;
        }
        // The split changed a chain, so the blocks are read again before the next cut looks for a
        // rest to split.
        early = VoiceBlocks(pEarlier);
        late = VoiceBlocks(pLater);
    }
    std::vector<CRhythmNode*> newEarly, newLate;
    // Segments are taken in time order and blocks within them too, so both new lists come out in
    // time order. Undecided segments, silent in both voices, stay where they are.
    for (size_t i = 0; i < nSegments; ++i) {
        const bool bExchange = decisions[i] == kExchange;
        for (const CVoiceBlock& block : early) {
            if (block.nStart >= cuts[i] && block.nEnd <= cuts[i + 1])
                (bExchange ? newLate : newEarly).insert((bExchange ? newLate : newEarly).end(), block.nodes.begin(),
                                                        block.nodes.end());
        }
        for (const CVoiceBlock& block : late) {
            if (block.nStart >= cuts[i] && block.nEnd <= cuts[i + 1])
                (bExchange ? newEarly : newLate).insert((bExchange ? newEarly : newLate).end(), block.nodes.begin(),
                                                        block.nodes.end());
        }
    }
    pEarlier->pFirst = Relink(newEarly);
    pLater->pFirst = Relink(newLate);
    // Rests that an exchange brought together become one.
    for (CNotationVoice* pVoice : {pEarlier, pLater}) {
        // After a merge the walk stays on the same node, so a run of three or more rests also
        // collapses into one.
        for (CRhythmNode* pNode = pVoice->pFirst; pNode && pNode->pNext;) {
            CRhythmNode* pNext = pNode->pNext;
            if (pNode->IsRest() && pNext->IsRest() && pNode->nDivision == kPlainDivision &&
                pNext->nDivision == kPlainDivision) {
                pNode->nLength += pNext->nLength;
                pNode->pNext = pNext->pNext;
                FreeNode(pNext);
            } else {
                pNode = pNext;
            }
        }
    }
}

// Looks at neighbouring voices for blocks that start together and links a rest to its counterpart
// through pSharedRest. The blocks keep node pointers, so the chains must not change during the
// call.
void CStaffLayout::ShareRests(int nRow, int nSlot)
{
    std::vector<CNotationVoice*> voices;
    for (CNotationVoice* pVoice = m_slots[nSlot].pVoices[nRow]; pVoice; pVoice = pVoice->pNext)
        voices.push_back(pVoice);
    if (voices.size() < 2)
        return;
    std::vector<std::vector<CVoiceBlock>> blocks;
    for (const CNotationVoice* pVoice : voices)
        blocks.push_back(VoiceBlocks(pVoice));

    // Links rest pRest (of voice nRestVoice) to pPartner (of voice nPartnerVoice) when the
    // partner is an equal rest, or the rest is at least a quarter and ends on a boundary of the
    // partner's voice; then counts it over the other voices' nodes it covers.
    const auto tryLink = [&](CRhythmNode* pRest, size_t nRestVoice, CRhythmNode* pPartner, size_t nPartnerVoice,
                             int nStart) {
        if (pRest == pPartner || !pRest->IsRest() || pRest->nDivision != kPlainDivision || pRest->pSharedRest)
            return false;
        // Only the lengths are compared, because the caller pairs blocks with the same start.
        const bool bEqualRest = pPartner->IsRest() && pPartner->nDivision == kPlainDivision &&
                                pPartner->nLength == pRest->nLength;
        const int nEnd = nStart + pRest->GetFineLength();
        if (!bEqualRest && !(pRest->nLength >= 8 && HasBoundaryAt(blocks[nPartnerVoice], nEnd)))
            return false;
        pRest->pSharedRest = pPartner;
        for (size_t k = 0; k < voices.size(); ++k) {
            if (k == nRestVoice || k == nPartnerVoice)
                continue;
            // Only blocks that start within the rest's span count, each through its first node, so
            // a triplet group counts once. Nodes already linked to another are left out.
            for (const CVoiceBlock& block : blocks[k]) {
                if (block.nStart < nStart || block.nStart >= nEnd)
                    continue;
                CRhythmNode* pNode = block.nodes.front();
                if (pNode->pSharedRest)
                    continue;
                // The first count stores the voice's index as its rank; each later one lowers the
                // rank, down to 0 at the least, when the linked rest is in a voice after k.
                if (pNode->nOverlap++ == 0)
                    pNode->nVoiceRank = static_cast<BYTE>(k);
                else if (nRestVoice > k && pNode->nVoiceRank > 0)
                    --pNode->nVoiceRank;
            }
        }
        return true;
    };

    for (size_t i = 0; i + 1 < voices.size(); ++i) {
        for (const CVoiceBlock& first : blocks[i]) {
            for (const CVoiceBlock& second : blocks[i + 1]) {
                if (second.nStart != first.nStart)
                    continue;
                CRhythmNode* pFirst = first.nodes.front();
                // Follows links made with the voice before: if the second voice's rest was linked
                // to a note of the first, the third voice's rest is tested against that note.
                while (pFirst->pSharedRest)
                    pFirst = pFirst->pSharedRest;
                CRhythmNode* pSecond = second.nodes.front();
                // The earlier voice's rest is tried first; the later one's is linked only when
                // that fails, so a pair never links both ways.
                if (!tryLink(pFirst, i, pSecond, i + 1, first.nStart))
                    tryLink(pSecond, i + 1, pFirst, i, first.nStart);
            }
        }
    }
}
