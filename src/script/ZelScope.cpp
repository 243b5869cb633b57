/*
 * Keeps the variables and texts of a script run in pooled memory and carries reads and writes of
 * the song's own variables through to the document. A name is hashed to a bucket whose list is
 * walked; a stored variable wins, and only when none is found do Now, From, Thru and End fall
 * through to the sequence or the command selection. String texts move by ownership: a read hands
 * out a fresh copy, while assigning and defining take the given text over, even when they fail.
 * Memory goes back to the pool with its exact size, so texts store theirs and variables recompute
 * it from the name.
 */
#include "script/ZelScope.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "editing/BaseDocument.h"
#include "editing/Selection.h"
#include "foundation/XTime.h"
#include "model/Seq.h"
#include "model/TrackEngineLink.h"
#include "script/ZelError.h"
#include "script/ZelEval.h"

namespace {

// Everything the arena holds is texts and variable records; asking for more alignment than
// they need would make the pool hand out blocks of a size class that cannot give it.
constexpr size_t kArenaAlignment = alignof(CZelVariable);

// Texts carry their allocation size in front, so the arena can take them back.
struct CTextHeader
{
    // Size of the whole block: this header, the characters and the terminating NUL.
    size_t nBytes;
};

// A dword tick count as a song time: the song has no times past the largest int, and a larger
// count must not come out as a time before the song's start.
int SongTicks(uint32_t nTicks)
{
    // For example 0xFFFFFFFF becomes 2147483647, where a plain cast would give -1.
    return static_cast<int>(std::min<uint32_t>(nTicks, INT32_MAX));
}

CSelection* SelectionOf(const CZelScope& scope)
{
    CBaseDocument* pDoc = scope.GetDocument();
    return pDoc ? pDoc->GetCommandSelection() : nullptr;
}

// Gives 0 when there is no document or no selection, so a run without a document still gets
// readable edges.
int SelectionEdgeTicks(const CZelScope& scope, BOOL bThru)
{
    CSelection* pSelection = SelectionOf(scope);
    if (!pSelection)
        return 0;
    CXTime time;
    if (bThru)
        pSelection->GetThru(time);
    else
        pSelection->GetFrom(time);
    return time.GetRoundedTicks();
}

// Moves one edge of the selection's range; the other edge follows when they would cross.
void SetSelectionEdge(CZelScope& scope, BOOL bThru, uint32_t nTicks)
{
    CSelection* pSelection = SelectionOf(scope);
    if (!pSelection)
        return;
    CXTime from;
    CXTime thru;
    pSelection->GetFrom(from);
    pSelection->GetThru(thru);
    // The new edge borrows the time converter of the current From, which is why the range is read
    // before the edge is built.
    const CXTime edge(from.GetConverter(), SongTicks(nTicks));
    if (bThru) {
        thru = edge;
        // With a range of 960 to 1920, setting Thru to 480 gives 480 to 480, and setting From to
        // 2400 gives 2400 to 2400. The range therefore never ends before it starts.
        if (thru.IsBefore(from))
            from = thru;
    } else {
        from = edge;
        if (from.IsAfter(thru))
            thru = from;
    }
    pSelection->SetRange(from, thru, FALSE);
}

CSeq* SeqOf(const CZelScope& scope)
{
    CBaseDocument* pDoc = scope.GetDocument();
    return pDoc ? pDoc->GetSeq() : nullptr;
}

CZelValue Dword(uint32_t n)
{
    return CZelValue{kZelDword, n, nullptr};
}


} // namespace

// The buffer resource needs a starting size above zero, so 0 becomes 1. m_initial is declared
// ahead of m_arena because the pool draws on it and so must be destroyed first. m_pDocument has to
// be set before the body runs, since the edge reads go through GetDocument().
CZelScope::CZelScope(CBaseDocument* pDocument, size_t nInitialArenaBytes)
    : m_initial(nInitialArenaBytes ? nInitialArenaBytes : 1), m_arena(&m_initial),
      m_pDocument(pDocument)
{
    m_nFromAtStart = SelectionEdgeTicks(*this, FALSE);
    m_nThruAtStart = SelectionEdgeTicks(*this, TRUE);
    m_nTrackAtStart = pDocument ? pDocument->GetCurrentItem() : 0;
}

CZelScope::~CZelScope()
{
    for (CZelVariable*& pHead : m_buckets) {
        while (pHead) {
            // The link is read before the record that holds it is freed.
            CZelVariable* pNext = pHead->pNext;
            FreeVariable(pHead);
            pHead = pNext;
        }
    }
}

void* CZelScope::Allocate(size_t nBytes)
{
    return m_arena.allocate(nBytes, kArenaAlignment);
}

void CZelScope::Free(void* p, size_t nBytes)
{
    if (p)
        m_arena.deallocate(p, nBytes, kArenaAlignment);
}

// The block holds the header, the characters and a NUL, and the caller gets the address just past
// the header. psz is not touched when nLength is 0, so it may then be null.
char* CZelScope::NewText(const char* psz, size_t nLength)
{
    const size_t nBytes = sizeof(CTextHeader) + nLength + 1;
    auto* pHeader = static_cast<CTextHeader*>(Allocate(nBytes));
    pHeader->nBytes = nBytes;
    char* pszText = reinterpret_cast<char*>(pHeader + 1);
    if (nLength)
        std::memcpy(pszText, psz, nLength);
    pszText[nLength] = '\0';
    return pszText;
}

char* CZelScope::NewText(const char* psz)
{
    return NewText(psz, std::strlen(psz));
}

// Steps back over the header to find the size, so it accepts only pointers that NewText returned.
void CZelScope::FreeText(char* psz)
{
    if (!psz)
        return;
    CTextHeader* pHeader = reinterpret_cast<CTextHeader*>(psz) - 1;
    Free(pHeader, pHeader->nBytes);
}

void CZelScope::Release(CZelValue& value)
{
    if (value.nType == kZelString)
        FreeText(value.pszText);
    // Clearing the value drops the freed pointer, so releasing the same value again does nothing.
    value = CZelValue{};
}

// "Now" gives 3 + 78 + 111 = 192, bucket 0; "End" gives 3 + 69 + 110 = 182, bucket 54. For a
// one-character name the second byte is the terminator, and an empty name lands in bucket 0
// without reading past it.
int CZelScope::BucketOf(const char* pszName)
{
    const size_t nLength = std::strlen(pszName);
    const auto* p = reinterpret_cast<const unsigned char*>(pszName);
    const unsigned nSecond = nLength ? p[1] : 0;
    return static_cast<int>((nLength + p[0] + nSecond) % kBuckets);
}

CZelVariable* CZelScope::Find(const char* pszName) const
{
    for (CZelVariable* p = m_buckets[BucketOf(pszName)]; p; p = p->pNext) {
        if (std::strcmp(p->pszName, pszName) == 0)
            return p;
    }
    return nullptr;
}

// Record and name share one block, so a single Free releases both. Names already in the table are
// not checked: a duplicate would hide the older variable until it is removed, and
// DefineZelVariable looks first for that reason.
CZelVariable* CZelScope::Add(const char* pszName, const CZelValue& value, BOOL bConstant)
{
    const size_t nLength = std::strlen(pszName);
    auto* pVariable = static_cast<CZelVariable*>(Allocate(sizeof(CZelVariable) + nLength + 1));
    pVariable->pszName = reinterpret_cast<char*>(pVariable + 1);
    std::memcpy(pVariable->pszName, pszName, nLength + 1);
    pVariable->nType = value.nType;
    pVariable->nNumber = value.nNumber;
    pVariable->pszText = value.nType == kZelString ? value.pszText : nullptr;
    pVariable->bConstant = bConstant;
    CZelVariable*& pHead = m_buckets[BucketOf(pszName)];
    pVariable->pNext = pHead;
    pHead = pVariable;
    return pVariable;
}

BOOL CZelScope::Remove(const char* pszName)
{
    // pp points at the link that leads to the variable, be it the bucket head or a predecessor's
    // pNext, so both cases unlink the same way.
    for (CZelVariable** pp = &m_buckets[BucketOf(pszName)]; *pp; pp = &(*pp)->pNext) {
        if (std::strcmp((*pp)->pszName, pszName) == 0) {
            CZelVariable* pVariable = *pp;
            *pp = pVariable->pNext;
            FreeVariable(pVariable);
            return TRUE;
        }
    }
    return FALSE;
}

void CZelScope::FreeVariable(CZelVariable* pVariable)
{
    FreeText(pVariable->pszText);
    // This size must equal the one Add asked for. The name lies inside the block, so its length is
    // taken before the block goes back.
    Free(pVariable, sizeof(CZelVariable) + std::strlen(pVariable->pszName) + 1);
}

BOOL GetZelVariable(CZelScope& scope, const char* pszName, BOOL bRaise, CZelValue& value)
{
    // Stored variables come first, so a script variable called "From" hides the selection's edge.
    if (const CZelVariable* pVariable = scope.Find(pszName)) {
        value = CZelValue{pVariable->nType, pVariable->nNumber, nullptr};
        if (pVariable->nType == kZelString)
            value.pszText = scope.NewText(pVariable->pszText ? pVariable->pszText : "");
        return TRUE;
    }
    CSeq* pSeq = SeqOf(scope);
    if (std::strcmp(pszName, "Now") == 0) {
        value = Dword(pSeq ? static_cast<uint32_t>(pSeq->GetNowTicks()) : 0);
        return TRUE;
    }
    if (std::strcmp(pszName, "From") == 0 || std::strcmp(pszName, "Thru") == 0) {
        value = Dword(static_cast<uint32_t>(SelectionEdgeTicks(scope, pszName[0] == 'T')));
        return TRUE;
    }
    if (std::strcmp(pszName, "End") == 0) {
        value = Dword(pSeq ? static_cast<uint32_t>(pSeq->GetLastEventTick()) : 0);
        return TRUE;
    }
    if (bRaise)
        ThrowZelError(kZelErrUnknownVariable, pszName);
    return FALSE;
}

// The value belongs to this function from the call on, so each error path releases it before
// raising the error.
void SetZelVariable(CZelScope& scope, const char* pszName, CZelValue value)
{
    if (CZelVariable* pVariable = scope.Find(pszName)) {
        if (pVariable->bConstant) {
            scope.Release(value);
            ThrowZelError(kZelErrConstant, pszName);
        }
        if (value.nType != pVariable->nType && !ConvertZelValue(value, pVariable->nType)) {
            scope.Release(value);
            ThrowZelError(kZelErrTypes, pszName);
        }
        // The old text is freed only after the conversion has succeeded, so a failed assignment
        // leaves the variable as it was.
        if (pVariable->nType == kZelString) {
            scope.FreeText(pVariable->pszText);
            pVariable->pszText = value.pszText;
        }
        pVariable->nNumber = value.nNumber;
        return;
    }
    const BOOL bNow = std::strcmp(pszName, "Now") == 0;
    const BOOL bFrom = std::strcmp(pszName, "From") == 0;
    const BOOL bThru = std::strcmp(pszName, "Thru") == 0;
    // End is not among the assignable names: it can be read, but assigning to it raises the
    // unknown variable error.
    if (!bNow && !bFrom && !bThru) {
        scope.Release(value);
        ThrowZelError(kZelErrUnknownVariable, pszName);
    }
    if (value.nType != kZelDword && !ConvertZelValue(value, kZelDword)) {
        scope.Release(value);
        ThrowZelError(kZelErrTypes, pszName);
    }
    if (bNow) {
        CSeq* pSeq = SeqOf(scope);
        // Moving the now time under a playing transport would fight the engine's clock.
        if (pSeq && !IsPlayingSequence(pSeq))
            pSeq->SetNowTicks(SongTicks(value.nNumber));
        return;
    }
    SetSelectionEdge(scope, bThru, value.nNumber);
}

void DefineZelVariable(CZelScope& scope, const char* pszName, const CZelValue& value,
                       BOOL bConstant)
{
    if (scope.Find(pszName)) {
        // The copy shares the caller's text pointer, so releasing it frees the caller's text,
        // which must not be used afterwards.
        CZelValue owned = value;
        scope.Release(owned);
        ThrowZelError(kZelErrRedefined, pszName);
    }
    scope.Add(pszName, value, bConstant);
}

BOOL UndefZelVariable(CZelScope& scope, const char* pszName)
{
    return scope.Remove(pszName);
}
