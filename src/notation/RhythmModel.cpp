/*
 * Supplies the rhythm model's records from a pool and moves notes between chords.
 */
#include "notation/RhythmModel.h"

#include <new>

#include "notation/resources.h"

void* CNotationHeap::Allocate(size_t nSize, size_t nAlign)
{
    // After FailAfter(2) two allocations succeed and the third throws. The counter then stays at
    // 0, so later calls throw too; a negative counter skips both tests.
    if (m_nFailAfter == 0)
        throw CNotationOutOfMemory{IDS_STAFF_OUT_OF_MEMORY};
    if (m_nFailAfter > 0)
        --m_nFailAfter;
    void* p = nullptr;
    try {
        p = m_pool.allocate(nSize, nAlign);
    } catch (const std::bad_alloc&) {
        throw CNotationOutOfMemory{IDS_STAFF_OUT_OF_MEMORY};
    }
    ++m_nLive;
    return p;
}

void CNotationHeap::Deallocate(void* p, size_t nSize, size_t nAlign)
{
    m_pool.deallocate(p, nSize, nAlign);
    --m_nLive;
}

void CNotationHeap::Release()
{
    m_pool.release();
    m_nLive = 0;
}

void MergeNoteLists(CRhythmNode* pFrom, CRhythmNode* pInto)
{
    CNotationNote* pNote = pFrom->pNotes;
    pFrom->pNotes = nullptr;
    while (pNote) {
        // Saved first, because relinking overwrites pNext.
        CNotationNote* pNext = pNote->pNext;
        CNotationNote** ppAt = &pInto->pNotes;
        // The strict comparison puts a moved note before one of equal step.
        while (*ppAt && (*ppAt)->nStep < pNote->nStep)
            ppAt = &(*ppAt)->pNext;
        pNote->pNext = *ppAt;
        *ppAt = pNote;
        pNote = pNext;
    }
}
