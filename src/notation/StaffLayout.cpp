/*
 * Turns timed events into per-measure chains of rhythm nodes and frees those chains again. An
 * event's tick is rounded within its measure; a mark then goes into a list sorted by position,
 * while a note is spelled, cut at bar lines and offered to the row's voices in turn until one
 * accepts it. A voice starts as one rest spanning the measure, and placing a note splits or
 * resizes nodes without changing the sum of their lengths. When a measure's events are in,
 * FinishSlotRow runs the steps that make the row printable. Running out of memory ends a pass
 * through an exception caught in BuildModel.
 */
#include "notation/StaffLayout.h"

#include <algorithm>

#include "foundation/PitchStr.h"
#include "model/Event.h"
#include "model/Stream.h"
#include "notation/PercussionLookup.h"
#include "notation/StaffDoc.h"
#include "notation/resources.h"

namespace {

// One tied note makes the whole chord count as tied; a rest has no notes and gives false.
// PlaceNoteInVoice asks this before trimming, because a shortened node would no longer reach the
// bar line where its tied continuation begins.
bool AnyNoteTiedNext(const CRhythmNode* pNode)
{
    for (const CNotationNote* pNote = pNode->pNotes; pNote; pNote = pNote->pNext) {
        if (pNote->nPosFlags & CNotationNote::kTiedNext)
            return true;
    }
    return false;
}

// Puts one note into the chord, before the first note whose step is not smaller.
void InsertNote(CRhythmNode* pNode, CNotationNote* pNote)
{
    CRhythmNode single{};
    pNote->pNext = nullptr;
    single.pNotes = pNote;
    MergeNoteLists(&single, pNode);
}

}   // namespace

CStaffLayout::CStaffLayout(const CStaffDoc& settings) : m_settings(settings) {}

CStaffLayout::~CStaffLayout()
{
    // The slots hold raw pointers into m_heap, which still exists here because members are
    // destroyed after the destructor body.
    FreeAllSlots();
}

UINT CStaffLayout::BuildModel(const std::function<void()>& pass)
{
    try {
        pass();
        return 0;
    } catch (const CNotationOutOfMemory& failure) {
        // Nothing of a half-built model is used afterwards: every record goes, including
        // pieces that were made but not yet linked anywhere.
        FreeAllSlots();
        // Must follow FreeAllSlots, which still walks the records and sets the list heads to null,
        // so that no slot points into released memory.
        m_heap.Release();
        return failure.nStringId;
    }
}

void CStaffLayout::FreeNotes(CNotationNote* pNote)
{
    while (pNote) {
        CNotationNote* pNext = pNote->pNext;
        m_heap.Delete(pNote);
        pNote = pNext;
    }
}

void CStaffLayout::FreeNode(CRhythmNode* pNode)
{
    FreeNotes(pNode->pNotes);
    m_heap.Delete(pNode);
}

void CStaffLayout::FreeVoice(CNotationVoice* pVoice)
{
    for (CRhythmNode* pNode = pVoice->pFirst; pNode;) {
        CRhythmNode* pNext = pNode->pNext;
        FreeNode(pNode);
        pNode = pNext;
    }
    m_heap.Delete(pVoice);
}

// Leaves both list heads null, so a second call finds nothing to free. The row then has no voice
// until ResetSlotRow or AddNoteToSlot makes one.
void CStaffLayout::FreeRowRecords(int nSlot, int nRow)
{
    CMeasureSlot& slot = m_slots[nSlot];
    for (CNotationVoice* pVoice = slot.pVoices[nRow]; pVoice;) {
        CNotationVoice* pNext = pVoice->pNext;
        FreeVoice(pVoice);
        pVoice = pNext;
    }
    slot.pVoices[nRow] = nullptr;
    for (CStaffMark* pMark = slot.pMarks[nRow]; pMark;) {
        CStaffMark* pNext = pMark->pNext;
        m_heap.Delete(pMark);
        pMark = pNext;
    }
    slot.pMarks[nRow] = nullptr;
}

void CStaffLayout::FreeDetachedVoices()
{
    while (m_pDetachedVoices) {
        CNotationVoice* pNext = m_pDetachedVoices->pNext;
        FreeVoice(m_pDetachedVoices);
        m_pDetachedVoices = pNext;
    }
}

void CStaffLayout::FreeAllSlots()
{
    FreeDetachedVoices();
    for (int nSlot = 0; nSlot < kMeasureSlots; ++nSlot) {
        for (int nRow = 0; nRow < kStaffRows; ++nRow)
            FreeRowRecords(nSlot, nRow);
    }
}

CRhythmNode* CStaffLayout::NewNode(int nLength, int nDivision)
{
    CRhythmNode* pNode = m_heap.New<CRhythmNode>();
    pNode->nLength = nLength;
    pNode->nDivision = static_cast<BYTE>(nDivision);
    return pNode;
}

CNotationNote* CStaffLayout::CopyNote(const CNotationNote& note)
{
    CNotationNote* pCopy = m_heap.New<CNotationNote>();
    *pCopy = note;
    pCopy->pNext = nullptr;
    return pCopy;
}

// Division 0 marks a node whose length is in ticks; kPlainDivision marks one in units. A meter of
// 4 beats with 8 units each gives a rest of 32 units, or 32 * kTicksPerUnit ticks.
CNotationVoice* CStaffLayout::NewVoice(int nNumerator, int nUnitsPerBeat, bool bTickForm)
{
    CNotationVoice* pVoice = m_heap.New<CNotationVoice>();
    const int nUnits = nNumerator * nUnitsPerBeat;
    pVoice->pFirst = bTickForm ? NewNode(nUnits * kTicksPerUnit, 0) : NewNode(nUnits, kPlainDivision);
    return pVoice;
}

void CStaffLayout::ResetSlotRow(int nSlot, int nRow, bool bTickForm)
{
    FreeRowRecords(nSlot, nRow);
    CMeasureSlot& slot = m_slots[nSlot];
    slot.pVoices[nRow] = NewVoice(slot.nNumerator, slot.nUnitsPerBeat, bTickForm);
}

void CStaffLayout::AddMark(int nRow, int nSlot, int nPosition, CStream* pStream, int nEventIndex)
{
    CStaffMark* pMark = m_heap.New<CStaffMark>();
    pMark->pStream = pStream;
    pMark->nEventIndex = nEventIndex;
    pMark->nPosition = nPosition;
    CStaffMark** ppAt = &m_slots[nSlot].pMarks[nRow];
    // Passing equal positions keeps marks at the same position in the order they were added.
    while (*ppAt && (*ppAt)->nPosition <= nPosition)
        ppAt = &(*ppAt)->pNext;
    pMark->pNext = *ppAt;
    *ppAt = pMark;
}

void CStaffLayout::SpellNote(CNotationNote& note, const CEvent& event, CTrack* pTrack, int nRow, int nSlot)
{
    CPitchStr speller;
    unsigned short nDiatonic;
    // Percussion is spelled from the looked-up display pitch with key 0, so the measure's key
    // signature has no influence on it.
    if (IsPercussionRow(nRow)) {
        const int nPitch = LookupPercussionNote(pTrack, event.GetKey(), &note);
        nDiatonic = speller.PitchToDiatonic(nPitch, 0, IDiatonicString::esKeyTable);
    } else {
        nDiatonic = speller.PitchToDiatonic(event.GetKey(), m_slots[nSlot].rows[nRow].nKey,
                                            static_cast<IDiatonicString::EnharmonicSpelling>(event.GetEnharmonic()));
    }
    // The low byte is a signed step and the high byte the spelling: 0x01FE gives step -2 and
    // spelling 1.
    note.nStep = static_cast<signed char>(nDiatonic & 0xFF);
    note.nSpelling = static_cast<BYTE>(nDiatonic >> 8);
}

int CStaffLayout::EventChannel(const CNotationNote& note) const
{
    const CEvent* pEvent = note.pStream ? note.pStream->GetChild(note.nEventIndex) : nullptr;
    return pEvent ? pEvent->GetChannel() : 0;
}

void CStaffLayout::AddEventToSlots(const CEvent& event, CTrack* pTrack, CStream* pStream, int nEventIndex, int nRow,
                                   int nSlot, int nMeasureStart)
{
    const long long h = m_settings.m_nHalfResolution;
    const long long s = m_settings.m_nResolution;
    long long nEnd = m_slots[nSlot].GetTicks();
    long long p = static_cast<long long>(event.GetTickTime()) - nMeasureStart;
    // With a half step of 60 in a 1920-tick measure, an event at 50 moves to 0, one at 1850 stays,
    // and one at 1860 or later opens the next slot. The duration is not adjusted for the shift.
    if (p < h) {
        p = 0;
    } else if (p + h >= nEnd) {
        if (nSlot >= kMeasureSlots - 1)
            return;
        ++nSlot;
        nEnd = m_slots[nSlot].GetTicks();
        p = 0;
    }
    if (event.GetKind() != CEvent::Note) {
        AddMark(nRow, nSlot, static_cast<int>(p), pStream, nEventIndex);
        return;
    }

    CNotationNote note{};
    note.pStream = pStream;
    note.nEventIndex = nEventIndex;
    SpellNote(note, event, pTrack, nRow, nSlot);
    long long d = std::max<long long>(event.GetDuration(), s);
    // In 64 bits the end cannot wrap, which is what saturating it would guard against.
    while (p + d >= nEnd + h) {
        CNotationNote* pPiece = CopyNote(note);
        pPiece->nPosFlags |= CNotationNote::kTiedNext;
        AddNoteToSlot(nRow, nSlot, static_cast<int>(p), static_cast<int>(nEnd - p), pPiece);
        if (nSlot >= kMeasureSlots - 1)
            return;
        // The remainder is at least one step long. With steps of 120, a note at 1440 lasting 540
        // overruns a 1920-tick measure by 60, and its second piece becomes 120.
        d = std::max(p + d - nEnd, s);
        ++nSlot;
        nEnd = m_slots[nSlot].GetTicks();
        p = 0;
        // The next measure may have another key, so the tied piece is spelled again there.
        if (!IsPercussionRow(nRow))
            SpellNote(note, event, pTrack, nRow, nSlot);
        note.nPosFlags = static_cast<BYTE>((note.nPosFlags | CNotationNote::kTiedFrom) & ~CNotationNote::kTiedNext);
    }
    // An end within half a step of the bar line is stretched to it, which avoids a sliver of rest:
    // 1440 plus 450 ends at 1890 of 1920, so the length becomes 480.
    const long long nLength = nEnd - (p + d) > h ? d : nEnd - p;
    AddNoteToSlot(nRow, nSlot, static_cast<int>(p), static_cast<int>(nLength), CopyNote(note));
}

void CStaffLayout::AddNoteToSlot(int nRow, int nSlot, int nPosition, int nLength, CNotationNote* pNote)
{
    CMeasureSlot& slot = m_slots[nSlot];
    // Pointing at the link rather than the voice leaves ppVoice on the null tail link after the
    // loop, where the new voice is attached.
    CNotationVoice** ppVoice = &slot.pVoices[nRow];
    for (; *ppVoice; ppVoice = &(*ppVoice)->pNext) {
        if (PlaceNoteInVoice(*ppVoice, nPosition, nLength, pNote))
            return;
    }
    *ppVoice = NewVoice(slot.nNumerator, slot.nUnitsPerBeat, true);
    if (!PlaceNoteInVoice(*ppVoice, nPosition, nLength, pNote))
        throw CNotationOutOfMemory{IDS_STAFF_OUT_OF_MEMORY};
}

bool CStaffLayout::PlaceNoteInVoice(CNotationVoice* pVoice, int nPosition, int nLength, CNotationNote* pNote)
{
    const int h = m_settings.m_nHalfResolution;
    const int s = m_settings.m_nResolution;
    const int P = nPosition;
    // A voice that is still a single rest adopts the note's channel; afterwards it refuses other
    // channels.
    if (m_settings.m_bChanSeparateVoices) {
        const int nChannel = EventChannel(*pNote);
        const CRhythmNode* pFirst = pVoice->pFirst;
        if (pFirst && pFirst->IsRest() && !pFirst->pNext)
            pVoice->nChannel = nChannel;
        else if (pVoice->nChannel != nChannel)
            return false;
    }
    int E = P + nLength;

    CRhythmNode* pPrev = nullptr;
    CRhythmNode* pNode = pVoice->pFirst;
    int nStart = 0;
    // Skips nodes ending no later than half a step after P, so P may lie up to half a step before
    // the start of the node found.
    while (pNode && nStart + pNode->nLength <= P + h) {
        nStart += pNode->nLength;
        pPrev = pNode;
        pNode = pNode->pNext;
    }
    if (!pNode)
        return false;
    int nEnd = nStart + pNode->nLength;
    bool bStarts = P < nStart + h;
    bool bReaches = nEnd <= E + h;

    // A held note whose last part the new note starts in is cut there, and the new note
    // follows it in this voice instead of opening a second one.
    if (m_settings.m_bDurationTrim && !pNode->IsRest() && bReaches && !AnyNoteTiedNext(pNode) &&
        (!pNode->pNext || pNode->pNext->IsRest())) {
        // For a held node of 480 and a step of 120, m is 240 and the cut applies when fewer than
        // 180 ticks remain; for a node of 240 the limit is 120, half its length.
        const int m = std::min(pNode->nLength, 2 * s);
        if (4 * (nEnd - P) < pNode->nLength + m) {
            if (!pNode->pNext) {
                CRhythmNode* pRest = NewNode(nEnd - P, 0);
                pNode->pNext = pRest;
                pNode->nLength = P - nStart;
                E = std::min(E, nEnd);
                nStart = P;
            } else {
                nStart = nEnd;    // the rest after it; aligned to P below
            }
            pPrev = pNode;
            pNode = pNode->pNext;
            nEnd = nStart + pNode->nLength;
            bStarts = true;
            bReaches = nEnd <= E + h;
        }
    }

    // The note outlasts the node by half a step or more, and a note cannot span two nodes. Nothing
    // in the voice's chain has been changed on this path, so the caller can try the next voice.
    if (nEnd + h <= E)
        return false;
    if (bStarts && bReaches) {
        // Moves the boundary between the previous node and the rest to P, lengthening one by what
        // the other loses. A chord keeps its start, since its other notes share it.
        if (pNode->IsRest() && pPrev) {
            pPrev->nLength += P - nStart;
            pNode->nLength -= P - nStart;
        }
        InsertNote(pNode, pNote);
        return true;
    }
    // A chord that matches at one end at most cannot be split for the new note; a rest can.
    if (!pNode->IsRest())
        return false;

    int nNoteStart = nStart;
    if (bStarts) {
        if (pPrev) {
            pPrev->nLength += P - nStart;
            nNoteStart = P;
        }
    } else {
        CRhythmNode* pBefore = NewNode(P - nStart, 0);
        pBefore->pNext = pNode;
        if (pPrev)
            pPrev->pNext = pBefore;
        else
            pVoice->pFirst = pBefore;
        nNoteStart = P;
    }
    // A rest of 1920 taking a note at 480 of length 480 leaves 1440 here and becomes nodes of 480,
    // 480 and 960. If the note ends within half a step of the rest's end, it takes all that
    // remains instead.
    const int nRemaining = nEnd - nNoteStart;
    if (bReaches) {
        pNode->nLength = nRemaining;
    } else {
        CRhythmNode* pAfter = NewNode(nRemaining - nLength, 0);
        pAfter->pNext = pNode->pNext;
        pNode->pNext = pAfter;
        pNode->nLength = nLength;
    }
    InsertNote(pNode, pNote);
    return true;
}

void CStaffLayout::FinishSlotRow(int nRow, int nSlot)
{
    const CMeasureSlot& slot = m_slots[nSlot];
    for (CNotationVoice* pVoice = slot.pVoices[nRow]; pVoice; pVoice = pVoice->pNext)
        QuantizeVoice(pVoice, slot);
    // Compaction may replace the row's voices, so no voice pointer may be kept across these calls.
    CompactVoices(nRow, nSlot);
    if (m_settings.m_bDurationFill) {
        FillRestsToBeat(nRow, nSlot);
        CompactVoices(nRow, nSlot);
    }
    SplitPrintableValues(nRow, nSlot, true);
    CompactVoices(nRow, nSlot);
    OrderVoices(nRow, nSlot);
    // Runs after the voices are ordered and before rests are shared, unlike the first split, whose
    // result is compacted before ordering.
    SplitPrintableValues(nRow, nSlot, false);
    ShareRests(nRow, nSlot);
    MarkAccidentals(nRow, nSlot);
}
