/*
 * Keeps the placed events in one vector ordered by the sample each is first heard, so a new event
 * finds its slot by binary search, and works out the playback interleave from them. The sort key
 * is computed from an event's current offsets and not stored, so Sort has to run after those
 * change and before the next Add. Add takes a clip reference that Remove or RemoveAll gives back.
 * Adding, removing or choosing a mode ends in RecalcInterleave.
 */
#include "platform/audioengine/AudTrack.h"

#include <algorithm>

#include "platform/audioengine/AudClipParams.h"
#include "platform/audioengine/AudEvent.h"

CAudTrack::~CAudTrack()
{
    RemoveAll();
}

LONGLONG CAudTrack::SoundingStart(const CPlacedEvent& placed)
{
    // An event placed at 1000 with start offset 200 and anchor 100 sounds from 700.
    return placed.nSample - placed.pEvent->GetStartOffset() - placed.pEvent->GetAnchorPoint();
}

BOOL CAudTrack::Add(LONGLONG nSample, CAudEvent* pEvent, IUnknown* pClip, int* pnSlot,
                    DWORD dwClipValue)
{
    if (!pEvent)
        return FALSE;
    CPlacedEvent placed{nSample, pEvent, pClip, dwClipValue};
    IAudClip* pAudClip = nullptr;
    // QueryInterface returns a reference of its own, released as soon as the id is read; the one
    // the track holds is taken separately below.
    if (pClip && SUCCEEDED(pClip->QueryInterface(IID_IAudClip, reinterpret_cast<void**>(&pAudClip)))) {
        placed.bClipId = SUCCEEDED(pAudClip->GetGuid(&placed.clipId));
        pAudClip->Release();
    }
    const LONGLONG nStart = SoundingStart(placed);
    // upper_bound puts the event behind those with an equal start: among starts 0, 480, 480, 960 a
    // new 480 takes index 3.
    const auto it = std::upper_bound(m_events.begin(), m_events.end(), nStart,
        [](LONGLONG n, const CPlacedEvent& other) { return n < SoundingStart(other); });
    const auto inserted = m_events.insert(it, placed);
    // Taken only after the insert, so an insert that throws leaves no reference behind.
    if (pClip)
        pClip->AddRef();
    if (pnSlot)
        *pnSlot = static_cast<int>(inserted - m_events.begin());
    RecalcInterleave();
    return TRUE;
}

BOOL CAudTrack::Remove(LONGLONG nSample, CAudEvent* pEvent, IUnknown* pClip)
{
    // Event, sample and clip must all match, since one event may be placed several times; only the
    // first match goes.
    const auto it = std::find_if(m_events.begin(), m_events.end(), [&](const CPlacedEvent& p) {
        return p.pEvent == pEvent && p.nSample == nSample && p.pClip == pClip;
    });
    if (it == m_events.end())
        return FALSE;
    // Copied out because erase invalidates the iterator. The release follows the erase, as it may
    // destroy the clip.
    IUnknown* pHeld = it->pClip;
    m_events.erase(it);
    if (pHeld)
        pHeld->Release();
    RecalcInterleave();
    return TRUE;
}

void CAudTrack::RemoveAll()
{
    std::vector<CPlacedEvent> events;
    // The member list is already empty when the clips are released, so code run by a clip's
    // destruction meets no half-cleared track.
    events.swap(m_events);
    for (const CPlacedEvent& placed : events)
        if (placed.pClip)
            placed.pClip->Release();
    RecalcInterleave();
}

void CAudTrack::Sort()
{
    std::stable_sort(m_events.begin(), m_events.end(),
        [](const CPlacedEvent& a, const CPlacedEvent& b) { return SoundingStart(a) < SoundingStart(b); });
}

LONGLONG CAudTrack::GetLength() const
{
    // The list is sorted by start, not end, so every event is checked: 0..1000 outlasts 500..600.
    // Starting from 0 keeps the result from going negative.
    LONGLONG nEnd = 0;
    for (const CPlacedEvent& placed : m_events)
        nEnd = std::max(nEnd, SoundingStart(placed) + placed.pEvent->GetDuration());
    return nEnd;
}

void CAudTrack::SetUseAuxBus(int nSend, BOOL bUse)
{
    if (nSend >= 0 && nSend < kSendCount)
        m_useAuxBus[nSend] = bUse ? TRUE : FALSE;
}

void CAudTrack::SetPostFaderSend(int nSend, BOOL bPost)
{
    if (nSend >= 0 && nSend < kSendCount)
        m_postFaderSend[nSend] = bPost ? TRUE : FALSE;
}

BOOL CAudTrack::GetPostFaderSend(int nSend) const
{
    return nSend >= 0 && nSend < kSendCount ? m_postFaderSend[nSend] : FALSE;
}

BOOL CAudTrack::SetUserInterleaveMode(int nMode, BOOL)
{
    if (nMode < 0 || nMode > 2)
        return FALSE;
    m_nUserInterleave = nMode;
    RecalcInterleave();
    return TRUE;
}

void CAudTrack::RecalcInterleave()
{
    // Modes 1 and 2 are themselves channel counts, so the choice is used directly and the events
    // are not consulted.
    if (m_nUserInterleave != 0) {
        m_nPlaybackInterleave = m_nUserInterleave;
        return;
    }
    m_nPlaybackInterleave = 1;
    for (const CPlacedEvent& placed : m_events)
        if (placed.pEvent->GetInterleave() == 2)
            m_nPlaybackInterleave = 2;
}

BOOL CAudTrack::CopyPropsTo(CAudTrack* pTarget, BOOL) const
{
    if (!pTarget)
        return FALSE;
    if (pTarget == this)
        return TRUE;
    pTarget->m_strName = m_strName;
    pTarget->m_dTrimDB = m_dTrimDB;
    pTarget->m_bSolo = m_bSolo;
    pTarget->m_bMute = m_bMute;
    pTarget->m_bArchive = m_bArchive;
    pTarget->m_bArm = m_bArm;
    pTarget->m_bPhase = m_bPhase;
    pTarget->m_nInputChannel = m_nInputChannel;
    pTarget->m_nOutputChannel = m_nOutputChannel;
    pTarget->m_useAuxBus = m_useAuxBus;
    pTarget->m_postFaderSend = m_postFaderSend;
    pTarget->m_nUserInterleave = m_nUserInterleave;
    pTarget->m_dVolume = m_dVolume;
    pTarget->m_dPan = m_dPan;
    pTarget->m_sendLevel = m_sendLevel;
    pTarget->m_sendPan = m_sendPan;
    pTarget->m_dwValueA = m_dwValueA;
    pTarget->m_dwValueB = m_dwValueB;
    // Derived from the target's own events, not copied: in mode 0 a target with only mono events
    // gets 1 even when this track plays in stereo.
    pTarget->RecalcInterleave();
    return TRUE;
}

std::array<double, CAudTrack::kSendCount> CAudTrack::MakeCentredPans()
{
    std::array<double, kSendCount> pans;
    // Zero-initialised pans would put every send hard left.
    pans.fill(0.5);
    return pans;
}

void CAudTrack::SetVolume(double dGain)
{
    // A NaN fails this comparison too and leaves the old volume.
    if (dGain >= 0.0)
        m_dVolume = dGain;
}

void CAudTrack::SetPan(double dPan)
{
    if (dPan >= 0.0 && dPan <= 1.0)
        m_dPan = dPan;
}

double CAudTrack::GetSendLevel(int nSend) const
{
    return nSend >= 0 && nSend < kSendCount ? m_sendLevel[nSend] : 0.0;
}

void CAudTrack::SetSendLevel(int nSend, double dGain)
{
    if (nSend >= 0 && nSend < kSendCount && dGain >= 0.0)
        m_sendLevel[nSend] = dGain;
}

double CAudTrack::GetSendPan(int nSend) const
{
    return nSend >= 0 && nSend < kSendCount ? m_sendPan[nSend] : 0.5;
}

void CAudTrack::SetSendPan(int nSend, double dPan)
{
    if (nSend >= 0 && nSend < kSendCount && dPan >= 0.0 && dPan <= 1.0)
        m_sendPan[nSend] = dPan;
}
