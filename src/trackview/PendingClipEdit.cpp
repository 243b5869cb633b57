/*
 * Answers clip time and fade questions with dragged values for one target stream and with the
 * stream's own values for the rest. Set only stores the values; the stream changes between Apply
 * and Restore, which save its own values, write the dragged ones and put the saved ones back. The
 * getters choose by comparing pointers, so they give the same answer for the target inside and
 * outside that bracket.
 */
#include "trackview/PendingClipEdit.h"

#include "model/Clip.h"
#include "model/Stream.h"
#include "model/StreamLoopRemix.h"

void CPendingClipEdit::Set(CStream* pStream, const CXTime& start, const CXTime& offset,
                           const CXTime& length, LONG nFadeIn, LONG nFadeOut, LONG nClipValue)
{
    m_pTarget = pStream;
    m_start = start;
    m_offset = offset;
    m_length = length;
    m_nFadeIn = nFadeIn;
    m_nFadeOut = nFadeOut;
    m_nClipValue = nClipValue;
}

CXTime CPendingClipEdit::GetStart(CStream* pStream) const
{
    return pStream == m_pTarget ? m_start : pStream->GetStart();
}

CXTime CPendingClipEdit::GetOffset(CStream* pStream) const
{
    return pStream == m_pTarget ? m_offset : pStream->GetOffset();
}

CXTime CPendingClipEdit::GetLength(CStream* pStream) const
{
    return pStream == m_pTarget ? m_length : pStream->GetLength();
}

CXTime CPendingClipEdit::GetShownStart(CStream* pStream) const
{
    // A seconds offset is measured from the start through the time base, so the shown start
    // follows tempo changes as the engine places the audio.
    return CXTime::Add(GetStart(pStream), GetOffset(pStream));
}

CXTime CPendingClipEdit::GetShownEnd(CStream* pStream) const
{
    return CXTime::Add(GetShownStart(pStream), GetLength(pStream));
}

LONGLONG CPendingClipEdit::GetShownStartUTicks(CStream* pStream) const
{
    return GetShownStart(pStream).GetTicks();
}

LONGLONG CPendingClipEdit::GetShownEndUTicks(CStream* pStream) const
{
    return GetShownEnd(pStream).GetTicks();
}

CShownTimes CPendingClipEdit::GetShownTimes(CStream* pStream) const
{
    // Works out the shown start once; separate calls for shown start and shown end would add it up
    // twice.
    const CXTime start = GetStart(pStream);
    const CXTime shownStart = CXTime::Add(start, GetOffset(pStream));
    return {start.GetTicks(), shownStart.GetTicks(), CXTime::Add(shownStart, GetLength(pStream)).GetTicks()};
}

void CPendingClipEdit::GetFades(CStream* pStream, LONG& nIn, LONG& nOut) const
{
    if (pStream == m_pTarget) {
        nIn = m_nFadeIn;
        nOut = m_nFadeOut;
        return;
    }
    nIn = nOut = 0;
    if (const ClipPtr pClip{pStream->GetClip()})
        pClip->GetFades(&nIn, &nOut);
}

void CPendingClipEdit::GetFadeEdges(CStream* pStream, LONG& nInEnd, LONG& nOutStart) const
{
    if (pStream == m_pTarget) {
        // A shown part from sample 1000 to 5000 with fades of 200 and 300 gives the edges 1200 and
        // 4700.
        nInEnd = GetShownStart(pStream).GetSamples(nullptr, 0) + m_nFadeIn;
        nOutStart = GetShownEnd(pStream).GetSamples(nullptr, 0) - m_nFadeOut;
        return;
    }
    nInEnd = nOutStart = 0;
    if (const ClipPtr pClip{pStream->GetClip()})
        pClip->GetFadePoints(&nInEnd, &nOutStart);
}

// The loop state is read afresh on each call, so target and loop state must stay the same from the
// outermost Apply to its Restore.
bool CPendingClipEdit::IsWritable() const
{
    if (!m_pTarget)
        return false;
    const CStreamLoopRemix* pRemix = m_pTarget->GetLoopRemix();
    return !(pRemix && pRemix->m_bLoop);
}

void CPendingClipEdit::WriteTimes(CStream* pStream, const CXTime& start, const CXTime& offset,
                                  const CXTime& length, LONG nFadeIn, LONG nFadeOut, LONG nClipValue)
{
    pStream->SetOwnStart(start);
    pStream->SetOffset(offset);
    pStream->SetLength(length);
    if (const ClipPtr pClip{pStream->GetClip()}) {
        pClip->SetFades(nFadeIn, nFadeOut);
        pClip->SetAnchorOffset(nClipValue);
    }
}

void CPendingClipEdit::Apply()
{
    // The depth is counted before the test for a writable target, so each Restore still finds its
    // Apply when nothing was written. A nested Apply stops here; going on would save the dragged
    // values as the stream's own.
    if (++m_nApplyDepth != 1 || !IsWritable())
        return;
    m_savedStart = m_pTarget->GetStart();
    m_savedOffset = m_pTarget->GetOffset();
    m_savedLength = m_pTarget->GetLength();
    // Without a clip these stay 0, and WriteTimes then leaves fades and anchor offset out.
    m_nSavedFadeIn = m_nSavedFadeOut = m_nSavedClipValue = 0;
    if (const ClipPtr pClip{m_pTarget->GetClip()}) {
        pClip->GetFades(&m_nSavedFadeIn, &m_nSavedFadeOut);
        pClip->GetAnchorOffset(&m_nSavedClipValue);
    }
    WriteTimes(m_pTarget, m_start, m_offset, m_length, m_nFadeIn, m_nFadeOut, m_nClipValue);
}

void CPendingClipEdit::Restore()
{
    // The first test comes before the decrement, so a Restore without an Apply does not push the
    // depth below zero.
    if (m_nApplyDepth <= 0 || --m_nApplyDepth != 0 || !IsWritable())
        return;
    WriteTimes(m_pTarget, m_savedStart, m_savedOffset, m_savedLength, m_nSavedFadeIn, m_nSavedFadeOut,
               m_nSavedClipValue);
}
