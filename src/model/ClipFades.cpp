// Fades of a clip as its streams see them: the clip keeps the fade lengths in samples, each
// stream the fade-in end and fade-out start measured from its start in the form of its trim
// offset. And the automatic crossfade of an audio clip with the clips it overlaps.
#include "foundation/Dict.h"
#include "foundation/WArray.h"
#include "model/Clip.h"
#include "model/Stream.h"
#include "model/TimeForm.h"
#include "model/Track.h"

void CStream::SetFadeTimes(const CXTime& fadeInEnd, const CXTime& fadeOutStart)
{
    m_fadeInEnd.Assign(fadeInEnd);
    m_fadeOutStart.Assign(fadeOutStart);
}

// Hands the lengths out in ticks when the trim offset is in ticks, otherwise as set from the
// clip's samples. On E_POINTER, or E_FAIL for a stream without a clip, the arguments stay
// unwritten.
HRESULT CStream::GetFadeDurations(CXTime* pFadeIn, CXTime* pFadeOut)
{
    if (!pFadeIn || !pFadeOut)
        return E_POINTER;
    if (!m_pClip)
        return E_FAIL;
    LONG nFadeIn = 0;
    LONG nFadeOut = 0;
    m_pClip->GetFades(&nFadeIn, &nFadeOut);
    CXTime fadeIn(GetTimeBase(), 0);
    CXTime fadeOut(GetTimeBase(), 0);
    fadeIn.SetSamples(nFadeIn, 0);
    fadeOut.SetSamples(nFadeOut, 0);
    if (IsOffsetTickForm()) {
        const CXTime clipStart = GetClipStart();
        // How many ticks a length spans depends on the tempo where it lies: half a second is one
        // quarter note at 120 beats per minute but half of one at 60.
        fadeIn.ConvertToMusical(&clipStart);
        // Measured back from the window end, where the fade-out ends.
        const CXTime clipEnd = GetClipEnd();
        fadeOut = CXTime::Subtract(clipEnd, CXTime::FindDurationStart(clipEnd, fadeOut));
    }
    pFadeIn->Assign(fadeIn);
    pFadeOut->Assign(fadeOut);
    return S_OK;
}

// Works out the fade points on the timeline, stores them on the linked streams relative to this
// stream's start, then gives the clip the lengths in samples. The streams are written first, so
// they may have changed even when E_FAIL reports that there is no clip.
HRESULT CStream::SetFadeDurations(const CXTime& fadeIn, const CXTime& fadeOut)
{
    const CXTime start = GetStart();
    const CXTime clipStart = GetClipStart();
    const CXTime clipEnd = GetClipEnd();

    CXTime fadeInEnd = CXTime::Add(clipStart, fadeIn);
    // A fade-out in ticks is measured back from the window end in ticks, one in seconds in
    // seconds, whatever the window end's own form.
    CXTime fadeOutStart(clipEnd);
    if (fadeOut.IsTickForm()) {
        fadeOutStart.SetUTicks(clipEnd.GetTicks() - fadeOut.GetTicks());
    } else if (clipEnd.IsTickForm()) {
        fadeOutStart = CXTime::FindDurationStart(clipEnd, fadeOut);
    } else {
        fadeOutStart.SubtractInPlace(fadeOut);
    }
    // Keeps the timeline position: fadeOutStart becomes relative to the stream's start below,
    // while turning a tick fade-out into samples needs the place where it lies.
    const CXTime fadeOutStartAbs(fadeOutStart);

    const bool bTicks = IsOffsetTickForm();
    fadeInEnd.SubtractInPlace(start);
    fadeOutStart.SubtractInPlace(start);
    ConvertToTimeForm(fadeInEnd, bTicks, &start);
    ConvertToTimeForm(fadeOutStart, bTicks, &start);
    CWArray<CStream*> linked;
    GetLinkedStreams(linked);
    for (int i = 0; i < linked.GetCount(); ++i)
        linked.GetAt(i)->SetFadeTimes(fadeInEnd, fadeOutStart);

    if (!m_pClip)
        return E_FAIL;
    const LONG nFadeIn = fadeIn.GetSamples(&clipStart, 0);
    const LONG nFadeOut = fadeOut.IsTickForm() ? fadeOut.GetSamples(&fadeOutStartAbs, 0)
                                               : fadeOut.GetSamples(nullptr, 0);
    m_pClip->SetFades(nFadeIn, nFadeOut);
    return S_OK;
}

// The reverse of SetFadeDurations: the clip is the source and the stream times follow. With a
// range of 1000 to 9000, fades of 200 and 300 and a stream starting at sample 400, the points 1200
// and 8700 become 800 and 8300.
void CStream::SyncFadesFromClip(bool bApplyToLinked)
{
    if (!m_pClip) {
        // Without a clip the fade points fall on the window's own edges, which leaves no fade at
        // either end.
        SetFadeTimes(GetOffset(), GetOffsetEnd());
        return;
    }
    LONG nFadeInEnd = 0;
    LONG nFadeOutStart = 0;
    m_pClip->GetFadePoints(&nFadeInEnd, &nFadeOutStart);
    const CXTime start = GetStart();
    const bool bTicks = IsOffsetTickForm();
    CXTime fadeInEnd(GetTimeBase(), 0);
    CXTime fadeOutStart(GetTimeBase(), 0);
    fadeInEnd.SetSamples(nFadeInEnd, 0);
    fadeOutStart.SetSamples(nFadeOutStart, 0);
    fadeInEnd.SubtractInPlace(start);
    fadeOutStart.SubtractInPlace(start);
    ConvertToTimeForm(fadeInEnd, bTicks, &start);
    ConvertToTimeForm(fadeOutStart, bTicks, &start);
    SetFadeTimes(fadeInEnd, fadeOutStart);
    if (!bApplyToLinked)
        return;
    CWArray<CStream*> linked;
    GetLinkedStreams(linked);
    for (int i = 0; i < linked.GetCount(); ++i)
        linked.GetAt(i)->SetFadeTimes(fadeInEnd, fadeOutStart);
}

// Looks for a partial overlap, where one window both starts and ends first. Windows 0 to 100 and
// 50 to 150 match; 20 to 80 inside 0 to 100, a shared start or end, or windows that only touch do
// not, as the comparisons are strict.
bool CStream::HasCrossfadeOverlap()
{
    CTrack* pTrack = GetTrack();
    if (!pTrack)
        return false;
    // Compared in samples, as the crossfade itself does: a window start kept in ticks and an
    // end in seconds can differ by a utick where the windows only touch.
    const LONG nStart = GetClipStart().GetSamples(nullptr, 0);
    const LONG nEnd = GetClipEnd().GetSamples(nullptr, 0);
    CWArray<CStream*>& streams = pTrack->GetStreamArray();
    for (int i = 0; i < streams.GetCount(); ++i) {
        CStream* pOther = streams.GetAt(i);
        if (pOther == this || pOther->GetAudioEventCount() == 0)
            continue;
        const LONG nOtherStart = pOther->GetClipStart().GetSamples(nullptr, 0);
        const LONG nOtherEnd = pOther->GetClipEnd().GetSamples(nullptr, 0);
        if ((nStart < nOtherStart && nOtherStart < nEnd && nOtherEnd > nEnd) ||
            (nOtherStart < nStart && nStart < nOtherEnd && nEnd > nOtherEnd))
            return true;
    }
    return false;
}

// Gives the earlier stream of a partial overlap a fade-out, and the later one a fade-in, as long
// as the overlap. Streams in pSkip are passed over. The out arguments are written only when an
// overlap is taken, and a second one replaces the values of the first.
void CStream::AutoCrossfade(CStream** ppLater, CStream** ppEarlier, CTrack* pTrack, int nSide,
                            LONG* pPrevFadeIn, LONG* pPrevFadeOut,
                            const CDict<CStream*, CStream*>* pSkip)
{
    if (GetAudioEventCount() == 0)
        return;
    if (!pTrack)
        pTrack = GetTrack();
    if (!pTrack)
        return;
    const LONG nStart = GetClipStart().GetSamples(nullptr, 0);
    const LONG nEnd = GetClipEnd().GetSamples(nullptr, 0);
    bool bDoneAsEarlier = false;
    bool bDoneAsLater = false;
    CWArray<CStream*>& streams = pTrack->GetStreamArray();
    for (int i = 0; i < streams.GetCount(); ++i) {
        CStream* pOther = streams.GetAt(i);
        if (pOther == this || pOther->GetAudioEventCount() == 0 || (pSkip && pSkip->Lookup(pOther)))
            continue;
        const LONG nOtherStart = pOther->GetClipStart().GetSamples(nullptr, 0);
        const LONG nOtherEnd = pOther->GetClipEnd().GetSamples(nullptr, 0);
        CStream* pEarlier = nullptr;
        CStream* pLater = nullptr;
        LONGLONG nOverlap = 0;
        if (nStart > nOtherStart && nStart < nOtherEnd && nEnd > nOtherEnd) {
            pEarlier = pOther;
            pLater = this;
            nOverlap = static_cast<LONGLONG>(nOtherEnd) - nStart;
        } else if (nOtherStart > nStart && nOtherStart < nEnd && nOtherEnd > nEnd) {
            pEarlier = this;
            pLater = pOther;
            nOverlap = static_cast<LONGLONG>(nEnd) - nOtherStart;
        } else {
            continue;
        }
        const bool bThisEarlier = pEarlier == this;
        // With nSide 1 this stream may only be the later one, with 2 only the earlier; an overlap
        // of the other sort ends the whole search, not just this turn of the loop.
        if ((nSide == 1 && bThisEarlier) || (nSide == 2 && !bThisEarlier))
            return;

        // Read before the fades are set below, so that the caller gets the other stream's former
        // lengths.
        LONG nOtherFadeIn = 0;
        LONG nOtherFadeOut = 0;
        if (pOther->m_pClip)
            pOther->m_pClip->GetFades(&nOtherFadeIn, &nOtherFadeOut);
        if (pPrevFadeIn)
            *pPrevFadeIn = nOtherFadeIn;
        if (pPrevFadeOut)
            *pPrevFadeOut = nOtherFadeOut;
        if (ppEarlier)
            *ppEarlier = pEarlier;
        if (ppLater)
            *ppLater = pLater;

        CXTime overlap(GetTimeBase(), 0);
        overlap.SetSamples(nOverlap, 0);
        CXTime earlierIn(GetTimeBase(), 0), earlierOut(GetTimeBase(), 0);
        CXTime laterIn(GetTimeBase(), 0), laterOut(GetTimeBase(), 0);
        // Both fades are read because SetFadeDurations takes both and the far one must be kept.
        // Windows 0 to 1000 and 800 to 2000 give 200 samples for the earlier fade-out and the
        // later fade-in. A stream without a clip fails the read and is left as it is.
        const bool bEarlierRead = SUCCEEDED(pEarlier->GetFadeDurations(&earlierIn, &earlierOut));
        const bool bLaterRead = SUCCEEDED(pLater->GetFadeDurations(&laterIn, &laterOut));
        if (bEarlierRead)
            pEarlier->SetFadeDurations(earlierIn, overlap);
        if (bLaterRead)
            pLater->SetFadeDurations(overlap, laterOut);

        (bThisEarlier ? bDoneAsEarlier : bDoneAsLater) = true;
        if (bDoneAsEarlier && bDoneAsLater)
            return;
    }
}
