// The clip window of a stream: its start, trim offset and length, kept identical on every
// stream of one clip, in the time form the clip needs (seconds for audio and clips with their
// own automation, ticks for loops and MIDI), wrapped into one loop for stretched loops, with
// the clip's sample range and the audio engine in step.
#include <algorithm>
#include <optional>

#include "foundation/WArray.h"
#include "model/Clip.h"
#include "model/EventBuffer.h"
#include "model/Seq.h"
#include "model/ISeqAudBridge.h"
#include "model/Stream.h"
#include "model/StreamLoopRemix.h"
#include "model/TimeForm.h"
#include "model/Track.h"

namespace {

constexpr int kDefaultLoopUnitTicks = 3840;   // one 4/4 measure

}  // namespace

// The form of the stored offset stands for the form of the whole clip window; SetOffset,
// NormalizeTimeForms and AdoptEventTime read it to choose between ticks and seconds.
bool CStream::IsOffsetTickForm()
{
    return GetOffset().IsTickForm();
}

// A stream without a track counts as linked to itself alone, so loops over the result still reach
// it.
void CStream::GetLinkedStreams(CWArray<CStream*>& streams)
{
    if (CTrack* pTrack = GetTrack())
        pTrack->GetLinkedStreams(this, streams);
    else
        streams.InsertAt(-1, this);
}

// A clip of one stream, as most are, is held without an array: a reader that places every
// stream of a song of many tracks allocates nothing for it.
class CStream::CLinkedStreams
{
public:
    explicit CLinkedStreams(CStream& stream)
    {
        CTrack* pTrack = stream.GetTrack();
        if (pTrack && pTrack->IsClipShared(&stream))
            stream.GetLinkedStreams(m_shared);
        else
            m_pAlone = &stream;
    }
    int GetCount() const { return m_pAlone ? 1 : m_shared.GetCount(); }
    CStream* GetAt(int nIndex) const { return m_pAlone ? m_pAlone : m_shared.GetAt(nIndex); }

private:
    // When this is set, m_shared stays empty, so the accessors test the pointer first.
    CStream* m_pAlone = nullptr;
    CWArray<CStream*> m_shared;
};

void CStream::UpdateClipRange()
{
    if (m_pClip)
        UpdateClipRange(GetClipStart());
}

void CStream::UpdateClipRange(const CXTime& clipStart)
{
    if (!m_pClip)
        return;
    // The end is worked out as a song position first, and then both ends are turned into samples.
    const CXTime clipEnd = CXTime::Add(clipStart, GetLength());
    m_pClip->SetRange(clipStart.GetSamples(nullptr, 0), clipEnd.GetSamples(nullptr, 0));
}

void CStream::SortEngineTrack()
{
    if (ISeqAudBridge* pBridge = GetSeqAudBridge())
        pBridge->SortTrackOfStream(this);
}

bool CStream::WantsSecondsForm(const CWArray<CStream*>* pLinked)
{
    // The loop test comes first, so a looped clip stays in ticks even when it holds audio.
    if (m_pClip && m_pClip->GetLoop())
        return false;
    if (GetAudioEventCount() > 0)
        return true;
    // An envelope has no form of its own to ask for: the last linked stream that is neither an
    // envelope nor empty decides, and audio there means seconds.
    if (pLinked) {
        int nKind = kClassShape;
        for (int i = 0; i < pLinked->GetCount(); ++i) {
            const int nLinkedKind = pLinked->GetAt(i)->GetKind();
            if (nLinkedKind != kClassShape && nLinkedKind != kClassNone)
                nKind = nLinkedKind;
        }
        if (nKind == kClassAudio)
            return true;
    }
    return m_pClip && m_pClip->LacksParams() == 0;
}

HRESULT CStream::SetStart(const CXTime& start)
{
    return SetStartOfLinked(CLinkedStreams(*this), start);
}

// One set of linked streams serves both steps. The length is applied whatever the start returned,
// and the result speaks for the start alone.
HRESULT CStream::SetStartAndLength(const CXTime& start, const CXTime& length)
{
    const CLinkedStreams linked(*this);
    const HRESULT hr = SetStartOfLinked(linked, start);
    SetLengthOfLinked(&linked, length);
    return hr;
}

HRESULT CStream::SetStartOfLinked(const CLinkedStreams& linked, const CXTime& start)
{
    CXTime time(GetTimeBase(), 0);
    time.Assign(start);
    time.ConvertToMusical();
    const LONGLONG nTime = time.GetTicks();
    for (int i = 0; i < linked.GetCount(); ++i) {
        CStream* pStream = linked.GetAt(i);
        // Streams already at this time are passed over, which spares them the removal and return
        // of their audio events.
        if (pStream->GetStart().GetTicks() == nTime)
            continue;
        if (FAILED(pStream->SetOwnStart(time)))
            return E_POINTER;
    }
    return S_OK;
}

// Moves this stream alone. The order matters for audio: the events leave the engine under the old
// start, the start and the clip range change, then the events go back and the track is sorted.
HRESULT CStream::SetOwnStart(const CXTime& start)
{
    if (!GetTrack())
        return E_POINTER;
    CXTime time(GetTimeBase(), 0);
    time.Assign(start);
    time.ConvertToMusical();
    const bool bAudio = GetAudioEventCount() > 0;
    ISeqAudBridge* pBridge = GetSeqAudBridge();
    if (bAudio && pBridge)
        pBridge->RemoveStreamAudioEvents(this);
    CBaseSeqCont::SetStart(time);
    if (bAudio) {
        UpdateClipRange();
        if (pBridge) {
            pBridge->AddStreamAudioEvents(this);
            pBridge->SortTrackOfStream(this);
        }
    }
    MarkCachesStale();
    return S_OK;
}

// Chooses the time form, wraps the offset of a stretched loop, then stores the result on each
// linked stream. Calling it with the current offset is a normal way to bring the form, clip range
// and engine order up to date.
void CStream::SetOffset(const CXTime& offset)
{
    const CXTime oldOffset = GetOffset();
    CXTime start = GetStart();
    CWArray<CStream*> linked;
    GetLinkedStreams(linked);

    const bool bSeconds = WantsSecondsForm(&linked);
    CXTime value(GetTimeBase(), 0);
    value.Assign(offset);
    ConvertToTimeForm(value, !bSeconds, &start);
    ConvertToTimeForm(m_fadeInEnd, !bSeconds, &start);
    ConvertToTimeForm(m_fadeOutStart, !bSeconds, &start);

    if (IsLoopStretched() && value.GetTicks(&start) != oldOffset.GetTicks(&start)) {
        // A stretched loop shows one loop: the offset wraps into it and the start moves by
        // whole loops, so the sound under the window stays where it was.
        const LONGLONG nLoop = m_pLoopRemix->GetLoopLength();
        // Example with a loop and loop unit of 3840 ticks: an offset of -1000 needs one unit, so
        // the start moves back 3840 and the offset becomes 2840. The sum of start and offset is
        // unchanged.
        const LONGLONG nValue = value.GetTicks(&start);
        LONGLONG nShift = 0;
        if (nValue < 0) {
            nShift = -CountLoopUnits(UTicksTime(GetTimeBase(), -nValue)) * nLoop;
        } else if (nLoop > 0 && nValue >= nLoop) {
            // Here whole loops are counted downwards: with 3840 ticks to a loop, an offset of 9000
            // gives 9000 / 3840 = 2, the start moves on by 7680 and the offset becomes 1320.
            const int nLoopTicks = RoundUTicksToTicks(nLoop);
            nShift = std::max(RoundUTicksToTicks(nValue) / nLoopTicks, 1) * nLoop;
        }
        if (nShift != 0) {
            value = UTicksTime(GetTimeBase(), nValue - nShift);
            SetStart(UTicksTime(GetTimeBase(), start.GetTicks() + nShift));
            start = GetStart();
        }
    }
    if (offset.GetTicks(&start) != oldOffset.GetTicks(&start))
        m_bEventsEndStale = TRUE;

    const CXTime length = GetLength();
    const bool bValueTicks = value.IsTickForm();
    for (int i = 0; i < linked.GetCount(); ++i) {
        CStream* pStream = linked.GetAt(i);
        // This must be asked before the new offset is stored, because the answer is read from the
        // stored offset.
        const bool bFormChanged = pStream->IsOffsetTickForm() != bValueTicks;
        // The base setter is used since CStream::SetOffset would walk the linked streams again for
        // each one.
        pStream->CBaseSeqCont::SetOffset(value);
        if (bFormChanged) {
            pStream->CBaseSeqCont::SetLength(length);
            CXTime streamStart = pStream->GetStart();
            ConvertToTimeForm(streamStart, bValueTicks, nullptr);
            for (int j = pStream->GetEventCount() - 1; j >= 0; --j) {
                CEvent* pEvent = pStream->m_pImp->GetAt(j);
                if (pEvent->GetKind() == CEvent::Shape)
                    pEvent->MatchShapeTimeForm(value, &streamStart);
            }
        }
        // The clip window moved (an envelope's nodes may have changed form with it): what was
        // worked out from it is stale, and the envelope counts an edit.
        pStream->MarkCachesStale();
    }
    UpdateClipRange();
    SortEngineTrack();
}

void CStream::SetLength(const CXTime& length)
{
    SetLengthOfLinked(nullptr, length);
}

void CStream::SetLengthOfLinked(const CLinkedStreams* pLinked, const CXTime& length)
{
    // Taken before the length changes: lengths are compared in ticks, and the ticks in a length
    // given in seconds depend on where it begins.
    const CXTime clipStart = GetClipStart();
    const CXTime oldLength = GetLength();
    if (length.GetTicks(&clipStart) != oldLength.GetTicks(&clipStart)) {
        // The linked set is built here when the length really changes and the caller brought none.
        std::optional<CLinkedStreams> found;
        if (!pLinked)
            pLinked = &found.emplace(*this);
        for (int i = 0; i < pLinked->GetCount(); ++i) {
            CStream* pStream = pLinked->GetAt(i);
            pStream->CBaseSeqCont::SetLength(length);
            pStream->MarkCachesStale();
        }
        // A new length leaves the window's start where it was.
        UpdateClipRange(clipStart);
        SortEngineTrack();
    }
    // Only a stretched loop repeats its events over the window.
    if (IsLoopStretched()) {
        // The repetitions are told both window ends, new and old, measured from the loop's start
        // and not from the song's.
        const CXTime offset = GetOffset();
        UpdateLoopRepetitions(CXTime::Add(offset, length), CXTime::Add(offset, oldLength));
    }
}

void CStream::NormalizeTimeForms()
{
    const bool bTicks = IsOffsetTickForm();
    const bool bNeedsSeconds = WantsSecondsForm(nullptr);
    CBaseSeqCont::SetLength(GetLength());
    // Equal flags mean the wrong form: ticks where seconds are needed, or seconds where ticks are.
    // Storing the same offset again converts it.
    if (bTicks == bNeedsSeconds)
        SetOffset(GetOffset());
}

void CStream::SetStartFollowingLinked(const CXTime& start)
{
    CWArray<CStream*> linked;
    GetLinkedStreams(linked);
    for (int i = 0; i < linked.GetCount(); ++i) {
        CStream* pStream = linked.GetAt(i);
        const int nKind = pStream->GetKind();
        if (pStream != this && (nKind == kClassMidi || nKind == kClassAudio)) {
            // Setting the partner's own start again looks idle, but it gives that start to the
            // linked streams that differ, this one included. The start passed in is then not used.
            pStream->SetStart(pStream->GetStart());
            return;
        }
    }
    // With no MIDI or audio partner, the start is set on this stream alone.
    CBaseSeqCont::SetStart(start);
}

bool CStream::IsTrimmedAtStart()
{
    return GetOffset().GetTicks() > 0;
}

bool CStream::HasEventsPastClipEnd()
{
    const CXTime start = GetStart();
    CXTime end(GetTimeBase(), 0);
    GetEventsEndTime(end, FALSE);
    const CXTime windowEnd = GetClipEnd();
    // The two ends are compared in the window's own form, both as distances from the start. An end
    // exactly on the window's end is not past it.
    if (IsOffsetTickForm())
        return end.GetTicks() - start.GetTicks() > windowEnd.GetTicks() - start.GetTicks();
    return end.GetSamples(nullptr, 0) - start.GetSamples(nullptr, 0) >
           windowEnd.GetSamples(nullptr, 0) - start.GetSamples(nullptr, 0);
}

void CStream::GetAnchorTime(CXTime& time)
{
    CXTime clipStart = GetClipStart();
    clipStart.ConvertToMusical();
    LONG nAnchor = 0;
    if (m_pClip)
        m_pClip->GetAnchorOffset(&nAnchor);
    CXTime anchor(GetTimeBase(), 0);
    anchor.SetSamples(nAnchor, 0);
    // The anchor is kept in samples, so its musical length is measured from the clip start.
    // Without a clip it is 0 and the result is the clip start.
    anchor.ConvertToMusical(&clipStart);
    clipStart.AddInPlace(anchor);
    time.Assign(clipStart);
}

// Works backwards from the anchor: with an offset of 44100 samples and an anchor of 22050, it
// looks for the start from which 66150 samples lead to the given time.
void CStream::SetAnchorTime(const CXTime& time)
{
    const CXTime start = GetStart();
    LONG nAnchor = 0;
    if (m_pClip)
        m_pClip->GetAnchorOffset(&nAnchor);
    CXTime anchor(GetTimeBase(), 0);
    anchor.SetSamples(nAnchor, 0);
    // Offset and anchor together, as seconds from the start.
    CXTime span(GetTimeBase(), 0);
    span.Assign(GetOffset());
    span.ConvertToAbsolute(&start);
    CXTime sum(GetTimeBase(), 0);
    sum.SetSamples(static_cast<LONGLONG>(span.GetSamples(nullptr, 0)) + nAnchor, 0);
    SetStart(CXTime::FindDurationStart(time, sum));
}

// Rounds up to whole units. With 3840 ticks to a unit, 3840 gives 1, 4000 gives 2 and 0 gives 0. A
// beat count of 0 falls back to the default unit, which also keeps the division defined.
int CStream::CountLoopUnits(const CXTime& duration)
{
    int nUnit = kDefaultLoopUnitTicks;
    if (m_pLoopRemix && m_pLoopRemix->m_nBeats != 0)
        nUnit = static_cast<int>(m_pLoopRemix->m_nBeats) * CXTime::kTicksPerQuarter;
    const int nTicks = duration.GetRoundedTicks();
    return nTicks / nUnit + (nTicks % nUnit != 0 ? 1 : 0);
}

HRESULT CStream::SetClip(IClip* pClip)
{
    if (!pClip)
        return E_INVALIDARG;
    if (pClip == m_pClip)
        return S_OK;
    // The new clip is referenced before the old one is released, so a clip kept alive through the
    // old one survives the exchange.
    pClip->AddRef();
    if (m_pClip)
        m_pClip->Release();
    m_pClip = pClip;
    return S_OK;
}

// The caller receives a reference of its own and must release it; the result is null when no clip
// is set.
IClip* CStream::GetClip()
{
    if (m_pClip)
        m_pClip->AddRef();
    return m_pClip;
}

GUID CStream::GetClipGuid()
{
    // Stays all zero when the stream has no clip.
    GUID guid{};
    if (m_pClip)
        m_pClip->GetGuid(&guid);
    return guid;
}
