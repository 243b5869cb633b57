/*
 * Carries one track of a sequence: its property block, streams, automation set, percussion map,
 * tablature settings and cached automation parameters. Create registers a track in the sequence's
 * dictionary and with the audio bridge; Delete undoes this, and Duplicate, MoveToSeq and SetNumber
 * keep the dictionary, the bridge and the MIDI-effect inserts agreeing on the track's number. The
 * property block calls back through the functions at the end, which reach the sequence through the
 * track's parent, so they need a track that has one. Parameters are looked up by track number on
 * first use and kept in slots, so a change of number or port has to drop the slots it makes stale
 * before stream envelopes are bound again.
 */
#include "model/Track.h"

#include <algorithm>
#include <climits>
#include <new>
#include <vector>

#include "foundation/ParamFormat.h"
#include "model/Clip.h"
#include "model/DocParams.h"
#include "model/MeterMap.h"
#include "model/IMidiAutomationHost.h"
#include "model/PercussionMap.h"
#include "model/Seq.h"
#include "model/ISeqAudBridge.h"
#include "model/Stream.h"
#include "model/TablatureSettings.h"
#include "model/TimeServer.h"
#include "model/ITrackAutomationSet.h"
#include "model/VirtualBusLink.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudFx.h"
#include "platform/audioengine/AudTrack.h"
#include "platform/audioengine/AutomationParam.h"
#include "platform/audioengine/ParamConnection.h"

namespace {

constexpr GUID kKeyOffsetParam = {0x27C8CB60, 0x388A, 0x11D4,
                                  {0x9C, 0xD2, 0x00, 0x50, 0xDA, 0xC9, 0xCA, 0xC1}};

// One bit of m_nLooseParams per parameter. A set bit marks a slot filled by the any-number search
// of FindMixerParam, which CachedParam therefore searches for again on the next request.
unsigned LooseBit(ETrackParam param)
{
    return 1u << static_cast<int>(param);
}

// The slot keeps its own reference, so a pointer handed outside gets another one, which the caller
// has to release. Null passes through.
IAutomationParam* WithReference(IAutomationParam* pParam)
{
    if (pParam)
        pParam->AddRef();
    return pParam;
}

// Stream a sorts after stream b: a later clip start, or the same start and a shorter clip.
bool SortsAfter(CStream* a, CStream* b)
{
    const CXTime startA = a->GetClipStart();
    const CXTime startB = b->GetClipStart();
    const LONGLONG nA = startA.GetTicks();
    const LONGLONG nB = startB.GetTicks();
    if (nA != nB)
        return nA > nB;
    // Each length is converted from its own clip's start. The strict comparison answers false for
    // two equal streams, so the sort does not exchange them endlessly.
    return a->GetLength().GetTicks(&startA) < b->GetLength().GetTicks(&startB);
}

}   // namespace

CTrack::CTrack(ITimeConvert* pConverter, int nPort)
    : CXContainer<CStream>(pConverter), m_props(this, nPort)
{
}

// Streams go first, while the parameters and the automation set still exist. The loop reads index
// 0 again on each turn, so it relies on CStream::Delete taking the stream out of m_streams.
CTrack::~CTrack()
{
    while (m_streams.GetCount() > 0)
        CStream::Delete(m_streams.GetAt(0));
    ReleaseParams();
    // Null here when CTrack::Delete has run, because that function clears each pointer it frees;
    // otherwise the set would be deleted twice.
    if (m_pAutomation)
        m_pAutomation->Delete();
    DeletePercussionMap(m_pPercussionMap);
    CTablatureSettings::Delete(m_pTabSettings);
}

// Creation and deletion ---------------------------------------------------------------------

CTrack* CTrack::Create(CSeq* pSeq, int nNumber, int nPort)
{
    if (nNumber < 0)
        return nullptr;
    CTrack* pTrack = new (std::nothrow) CTrack(pSeq->GetTimeServer(), nPort);
    if (!pTrack)
        return nullptr;
    pTrack->SetParent(pSeq);
    // The base version is called on purpose: CTrack::SetNumber fails unless the dictionary already
    // holds this track under its old number, which is not yet so here.
    pTrack->CBaseSeqCont::SetNumber(nNumber);
    // When the dictionary refuses the number, the track is unknown to the bridge and has no
    // automation, so detaching it and a plain delete undo everything done so far.
    if (!pSeq->GetTrackDict().Insert(nNumber, pTrack)) {
        pTrack->SetParent(nullptr);
        delete pTrack;
        return nullptr;
    }
    ISeqAudBridge* pBridge = pSeq->GetAudBridge();
    if (pBridge)
        pBridge->AddTrack(pTrack);

    // Without a registered factory a track simply has no automation set, and creation goes on. A
    // factory that returns null makes creation fail.
    bool bMade = true;
    if (TrackAutomationSetFactory pfnSet = GetTrackAutomationSetFactory()) {
        pTrack->m_pAutomation = pfnSet(pTrack);
        bMade = pTrack->m_pAutomation != nullptr;
    }
    if (bMade)
        pTrack->m_pTabSettings = CTablatureSettings::Create();
    if (!bMade || !pTrack->m_pTabSettings) {
        // Nothing of a track that cannot be finished stays registered.
        if (pBridge)
            pBridge->RemoveTrack(pTrack);
        pSeq->GetTrackDict().RemoveKey(nNumber);
        pTrack->SetParent(nullptr);
        delete pTrack;
        return nullptr;
    }
    if (pTrack->m_pAutomation)
        pTrack->m_pAutomation->SetPlaybackEnabled(TRUE);
    return pTrack;
}

void CTrack::Delete(CTrack* pTrack)
{
    if (!pTrack)
        return;
    // The steps that need the sequence run only for a track with a parent: the counts are taken
    // back first, then the bridge lets the track go, then the dictionary entry is removed. The
    // argument of the count functions is a direction, not an amount: 0 lowers the count and 1
    // raises it, as MoveToSeq shows.
    if (CSeq* pSeq = pTrack->GetSeq()) {
        CTrackProps& props = pTrack->m_props;
        if (props.IsSolo())
            pSeq->ChangeSoloCount(0);
        if (props.GetRecordArm())
            pSeq->ChangeArmedCount(0);
        // The user's mute bit only: a track being deleted must not make the song's deferred
        // parameters to read its mute parameter.
        if (props.GetFlagsBesideMuteParam() & CTrackProps::kMute)
            pSeq->ChangeMutedCount(0);
        if (ISeqAudBridge* pBridge = pSeq->GetAudBridge())
            pBridge->RemoveTrack(pTrack);
        if (pTrack->m_pAutomation) {
            pTrack->m_pAutomation->Delete();
            pTrack->m_pAutomation = nullptr;
        }
        pSeq->RemoveMidiFxInsert(pTrack->GetNumber());
        CTrack* pEntry = nullptr;
        // The entry is removed only if it is this very track; another track registered under the
        // same number stays in place.
        if (pSeq->GetTrackDict().Lookup(pTrack->GetNumber(), &pEntry) && pEntry == pTrack)
            pSeq->GetTrackDict().RemoveKey(pTrack->GetNumber());
    }
    DeletePercussionMap(pTrack->m_pPercussionMap);
    // Cleared, like the tablature settings below, because the destructor run by the delete frees
    // whatever these members still point to.
    pTrack->m_pPercussionMap = nullptr;
    CTablatureSettings::Delete(pTrack->m_pTabSettings);
    pTrack->m_pTabSettings = nullptr;
    delete pTrack;
}

CTrack* CTrack::Duplicate(CSeq* pDest, int nClipMode, int bProperties, int nNumberMode,
                          int nNumber, int bEffects)
{
    // Number mode 1 keeps this track's number, which works only if it is free in pDest; another
    // mode takes nNumber. The port is given at creation, so the copy is of the right kind before
    // it receives streams.
    CTrack* pNew = Create(pDest, nNumberMode == 1 ? GetNumber() : nNumber, m_props.GetPort());
    if (!pNew)
        return nullptr;
    if (bEffects && !CopyMidiFxTo(pNew)) {
        Delete(pNew);
        return nullptr;
    }
    if (bProperties == 1)
        CopyPropertiesTo(pNew);

    // Clip mode 0 copies no streams, 1 makes linked ones and another value makes independent
    // copies. CopyStreams works on a clip for the whole track, so each clip is passed to it once:
    // streams with clips A, B, A give two calls, the third stream being skipped by its GUID.
    if (nClipMode != 0) {
        const int nMode = nClipMode == 1 ? CStream::kDupLinked : CStream::kDupCopy;
        std::vector<GUID> copied;
        for (int i = 0; i < m_streams.GetCount(); ++i) {
            CStream* pStream = m_streams.GetAt(i);
            const GUID clip = pStream->GetClipGuid();
            if (std::find(copied.begin(), copied.end(), clip) != copied.end())
                continue;
            copied.push_back(clip);
            IClip* pClip = pStream->GetClip();
            if (!pClip)
                continue;
            CDict<CStream*, CStream*> copies;
            const HRESULT hr = pClip->CopyStreams(this, pNew, nMode, &copies);
            // GetClip hands over a counted reference, which is given back before the result is
            // tested so that the failure path does not leak it.
            pClip->Release();
            if (FAILED(hr)) {
                // CTrack::Delete, not a plain delete, because by now the copy is registered in
                // pDest and may hold streams and counts.
                Delete(pNew);
                return nullptr;
            }
        }
    }

    if (ISeqAudBridge* pBridge = pDest->GetAudBridge())
        pBridge->AddTrack(pNew);
    // The set that Create made for the copy gives way to a clone of this track's set. The clone
    // must then be told its new track and port.
    if (m_pAutomation) {
        if (pNew->m_pAutomation)
            pNew->m_pAutomation->Delete();
        pNew->m_pAutomation = m_pAutomation->Clone();
        if (!pNew->m_pAutomation) {
            Delete(pNew);
            return nullptr;
        }
        pNew->m_pAutomation->BindToTrack(pNew);
        pNew->m_pAutomation->SetPort(pNew->m_props.GetPort());
    }
    return pNew;
}

void CTrack::MoveToSeq(CSeq* pDest)
{
    CSeq* pOld = GetSeq();
    const int nNumber = GetNumber();
    // Nothing happens when the track has no sequence, is already in pDest, or finds its number
    // taken there.
    if (!pOld || !pDest || pOld == pDest || pDest->GetTrack(nNumber))
        return;
    // The one step that can fail comes first; until it succeeds, the old sequence has not been
    // touched.
    if (!pDest->GetTrackDict().Insert(nNumber, this))
        return;
    // The three states are read while the track still belongs to the old sequence, since the mute
    // flag can come from a parameter that is looked up through the parent. They are then taken out
    // of the old counts and, after the move, added to the new ones.
    const bool bSolo = m_props.IsSolo() != 0;
    const bool bMute = (m_props.GetFlags() & CTrackProps::kMute) != 0;
    const bool bArm = m_props.GetRecordArm() != 0;
    if (bSolo)
        pOld->ChangeSoloCount(0);
    if (bMute)
        pOld->ChangeMutedCount(0);
    if (bArm)
        pOld->ChangeArmedCount(0);
    pOld->GetTrackDict().RemoveKey(nNumber);
    pOld->RemoveMidiFxInsert(nNumber);
    SetParent(pDest);
    // The track's time values must be converted with the tempo map of the sequence it now lives
    // in.
    SetTimeBase(pDest->GetTimeServer());
    ISeqAudBridge* pOldBridge = pOld->GetAudBridge();
    ISeqAudBridge* pNewBridge = pDest->GetAudBridge();
    if (pOldBridge && pNewBridge)
        pOldBridge->MoveTrack(nNumber, pNewBridge);
    if (bSolo)
        pDest->ChangeSoloCount(1);
    if (bMute)
        pDest->ChangeMutedCount(1);
    if (bArm)
        pDest->ChangeArmedCount(1);
}

// Container operations ----------------------------------------------------------------------

HRESULT CTrack::SetNumber(int nNumber)
{
    // A bus track can hold only kBusTrackNumber; a negative number is refused for any track.
    if (nNumber < 0 || (m_bBusTrack && nNumber != kBusTrackNumber))
        return E_FAIL;
    const int nOld = GetNumber();
    if (nNumber == nOld)
        return S_FALSE;
    CSeq* pSeq = GetSeq();
    // The dictionary must hold this track under the old number and nothing under the new one,
    // otherwise renumbering would overwrite or orphan an entry.
    if (!pSeq || pSeq->GetTrack(nOld) != this || pSeq->GetTrack(nNumber))
        return E_FAIL;
    // The new entry goes in before the old one comes out, so a failed insertion leaves the track
    // registered as it was.
    if (!pSeq->GetTrackDict().Insert(nNumber, this))
        return E_FAIL;
    pSeq->GetTrackDict().RemoveKey(nOld);
    CBaseSeqCont::SetNumber(nNumber);

    if (ISeqAudBridge* pBridge = pSeq->GetAudBridge())
        pBridge->RenumberTrack(nOld, nNumber);
    // The effect insert is filed by track number too, so it is moved to the new key before the
    // track's own insert is asked for and its chain is told the number.
    pSeq->RekeyMidiFxInsert(nOld, nNumber);
    IFxInsert* pInsert = nullptr;
    IFxChain* pChain = nullptr;
    if (m_props.GetMidiFxInsert(&pInsert, &pChain, FALSE, nullptr) && pChain)
        pChain->OnTrackNumberChanged(nNumber);
    if (pInsert)
        pInsert->Release();

    // Tracks numbered kFirstUnautomatedNumber or higher skip this step, so their automation set
    // does not hear of the new number.
    if (m_pAutomation && nNumber < kFirstUnautomatedNumber &&
        FAILED(m_pAutomation->Renumber(nNumber)))
        return E_FAIL;
    if (IMidiAutomationHost* pHost = pSeq->GetMidiAutomationHost())
        if (IRemoteControlMgr* pManager = pHost->GetRemoteControlMgr())
            pManager->RenumberTrack(nOld, nNumber);
    // The slots were found with the old number as owner index and would go on steering the
    // parameters of that number. They are emptied before the envelopes are bound again, so that a
    // lookup made meanwhile uses the new number.
    ReleaseParams();
    RebindStreamEnvelopes();
    return S_OK;
}

HRESULT CTrack::SortChildren()
{
    SortStreams();
    return S_FALSE;
}

CSeq* CTrack::GetSeq()
{
    // The cast is unchecked: Create and MoveToSeq set a CSeq as parent. The result is null while
    // the track is detached.
    return static_cast<CSeq*>(GetParent());
}

CAudTrack* CTrack::GetAudTrack()
{
    // Any missing link in the chain of sequence, bridge, document gives null, so callers have to
    // test the result.
    CSeq* pSeq = GetSeq();
    ISeqAudBridge* pBridge = pSeq ? pSeq->GetAudBridge() : nullptr;
    CAudDocument* pDocument = pBridge ? pBridge->GetAudDocument() : nullptr;
    return pDocument ? pDocument->GetTrack(GetNumber(), FALSE) : nullptr;
}

// Properties --------------------------------------------------------------------------------

HRESULT CTrack::CopyPropertiesTo(CTrack* pOther)
{
    if (pOther == this)
        return S_OK;
    pOther->SetName(GetName());
    pOther->m_texts[1] = m_texts[1];
    // The bus mark is carried over only to a track that has the bus number, the same rule
    // SetBusTrack keeps.
    pOther->m_bBusTrack = m_bBusTrack && pOther->GetNumber() == kBusTrackNumber;
    m_props.CopyTo(pOther->m_props);
    // SetPort can decline: it does nothing if pOther has just become a bus track, or if pOther
    // holds streams and the port would change its kind. A copy made by Duplicate already has the
    // port.
    pOther->SetPort(m_props.GetPort());
    pOther->m_props.SetSolo(m_props.IsSolo());
    pOther->SetMute(m_props.GetFlags() & CTrackProps::kMute);
    pOther->m_props.SetRecordArm(m_props.GetRecordArm());
    // Levels travel through the 0..127 scale of the MIDI controls; a track without a level of
    // its own gives none. A copy whose levels are this track's own parameters has them already:
    // setting them again would round the user's level to that scale and take it for the track's.
    if (m_props.SharesLevelsWith(pOther->m_props)) {
        pOther->m_props.HoldLevelsOf(m_props);
    } else {
        // Volume is rounded to the nearest of 128 steps: 0.5 gives 63.5 + 0.5 = 64, stored as 64 /
        // 127, about 0.504. A level that was not given is cleared in the copy as well, so a stale
        // one cannot survive there.
        if (m_props.IsVolumeGiven())
            pOther->m_props.SetVolume(static_cast<int>(m_props.GetVolume() * 127 + 0.5) / 127.0);
        else
            pOther->m_props.ClearVolume();
        if (m_props.IsPanGiven())
            pOther->SetPanMidi(static_cast<int>(m_props.GetPan() * 127 + 0.501));
        else
            pOther->m_props.ClearPan();
    }
    pOther->m_tabValues[0] = m_tabValues[0];
    pOther->m_tabValues[1] = m_tabValues[1];
    // The map and the settings are cloned because each track deletes its own; sharing a pointer
    // would free it twice. The setters delete what pOther held before.
    pOther->SetPercussionMap(m_pPercussionMap ? m_pPercussionMap->Clone() : nullptr);
    pOther->SetTablatureSettings(m_pTabSettings ? m_pTabSettings->Clone() : nullptr);
    CSeq* pSeq = GetSeq();
    if (pSeq && pOther->GetSeq())
        if (ISeqAudBridge* pBridge = pSeq->GetAudBridge())
            pBridge->CopyTrackProps(this, pOther);
    // A track without an automation set on either side counts as success, so a failure code from
    // here comes from copying the automation alone.
    if (!m_pAutomation || !pOther->m_pAutomation)
        return S_OK;
    return m_pAutomation->CopyTo(pOther->m_pAutomation);
}

void CTrack::SwapWith(CTrack* pOther)
{
    if (pOther == this)
        return;
    // Before the blocks swap: the levels are read through the routing each track has now.
    m_props.SwapHeldLevels(pOther->m_props);
    const CString strName = GetName();
    SetName(pOther->GetName());
    pOther->SetName(strName);
    std::swap(m_bBusTrack, pOther->m_bBusTrack);
    // A temporary block without an owning track holds this track's properties during the
    // three-step exchange.
    CTrackProps props(nullptr, 0);
    m_props.CopyTo(props);
    pOther->m_props.CopyTo(m_props);
    props.CopyTo(pOther->m_props);
    pOther->m_props.SetSolo(m_props.IsSolo());
    std::swap(m_tabValues[0], pOther->m_tabValues[0]);
    std::swap(m_tabValues[1], pOther->m_tabValues[1]);
    // The pointers change hands without cloning, and ownership goes with them: each track later
    // frees what it now holds.
    std::swap(m_pPercussionMap, pOther->m_pPercussionMap);
    std::swap(m_pTabSettings, pOther->m_pTabSettings);
    if (CSeq* pSeq = GetSeq())
        if (ISeqAudBridge* pBridge = pSeq->GetAudBridge())
            pBridge->SwapTrackProps(this, pOther);
    std::swap(m_pAutomation, pOther->m_pAutomation);
    // After the exchange each set is still bound to the track it came from, so both are bound to
    // their new owners.
    if (m_pAutomation)
        m_pAutomation->BindToTrack(this);
    if (pOther->m_pAutomation)
        pOther->m_pAutomation->BindToTrack(pOther);
}

void CTrack::SetPort(int nPort)
{
    if (m_bBusTrack)
        return;
    const int nOld = m_props.GetPort();
    // The sign of the port tells two kinds of track apart, and a track with streams may not change
    // kind: with streams, -1 to 0 is refused while 2 to 3 is accepted. An empty track may go
    // either way.
    if (m_streams.GetCount() > 0 && (nOld < 0) != (nPort < 0))
        return;
    m_props.SetPort(nPort);
    if (nPort == nOld)
        return;
    // These five depend on the port, through the track's kind or the bus's number, and must be
    // found again. Key and velocity offset are looked up without either, so their slots stay.
    for (ETrackParam param : {ETrackParam::Mute, ETrackParam::AudioVolume, ETrackParam::AudioPan,
                              ETrackParam::MidiVolume, ETrackParam::MidiPan})
        DropParam(param);
    RebindStreamEnvelopes();
}

void CTrack::SetMute(BOOL bMute)
{
    // SetFlags takes the bits to set first and the bits to clear second; the other flags are left
    // alone.
    if (bMute)
        m_props.SetFlags(CTrackProps::kMute, 0);
    else
        m_props.SetFlags(0, CTrackProps::kMute);
}

void CTrack::SetPanMidi(int nValue)
{
    // Two divisors put both the centre and the right end on exact values: 64 / 128 is 0.5 and 127
    // / 127 is 1.0, while 0 stays 0. A single divisor of 127 would place 64 slightly right of
    // centre.
    m_props.SetPan(nValue > 64 ? nValue / 127.0 : nValue / 128.0);
}

BOOL CTrack::SetBusTrack(BOOL bBusTrack)
{
    if (bBusTrack && GetNumber() != kBusTrackNumber)
        return FALSE;
    m_bBusTrack = bBusTrack ? TRUE : FALSE;
    return TRUE;
}

void CTrack::SetPercussionMap(CPercussionMap* pMap)
{
    // The track takes ownership of pMap. The comparison keeps a call with the map already held
    // from deleting it; null removes the map.
    if (pMap != m_pPercussionMap)
        DeletePercussionMap(m_pPercussionMap);
    m_pPercussionMap = pMap;
}

void CTrack::SetTablatureSettings(CTablatureSettings* pSettings)
{
    if (pSettings != m_pTabSettings)
        CTablatureSettings::Delete(m_pTabSettings);
    m_pTabSettings = pSettings;
}

// Streams -----------------------------------------------------------------------------------

int CTrack::GetEventCount()
{
    // A negative count means not counted yet. The sum over the streams is kept, so code that
    // changes events has to reset it for a new count to be made.
    if (m_nEventCount < 0) {
        int nCount = 0;
        for (int i = 0; i < m_streams.GetCount(); ++i)
            nCount += m_streams.GetAt(i)->GetEventCount();
        m_nEventCount = nCount;
    }
    return m_nEventCount;
}

int CTrack::GetPlayChannel()
{
    // A channel of 0 to 15 set in the properties wins. Otherwise the first channel event decides,
    // taken from the MIDI streams in their list order, so sorting the streams can change the
    // answer. -1 means that no such event exists.
    const int nForced = m_props.GetChannel();
    if (nForced >= 0 && nForced <= 15)
        return nForced;
    for (int i = 0; i < m_streams.GetCount(); ++i) {
        CStream* pStream = m_streams.GetAt(i);
        if (pStream->GetKind() != CStream::kClassMidi)
            continue;
        for (int n = 0; n < pStream->GetEventCount(); ++n)
            if (const CEvent* pEvent = pStream->GetChild(n); pEvent && pEvent->IsChannelEvent())
                return pEvent->GetChannel();
    }
    return -1;
}

void CTrack::SortStreams()
{
    const int nCount = m_streams.GetCount();
    // A Shell sort that exchanges pointers in place: the gap is halved on each pass, so 5 streams
    // are sorted with gaps 2 and 1. The last pass, with gap 1, is a plain insertion sort and
    // guarantees the order.
    for (int nGap = nCount / 2; nGap > 0; nGap /= 2) {
        for (int i = nGap; i < nCount; ++i) {
            for (int j = i - nGap;
                 j >= 0 && SortsAfter(m_streams.GetAt(j), m_streams.GetAt(j + nGap)); j -= nGap) {
                CStream* pStream = m_streams.GetAt(j);
                *m_streams.ElementAt(j) = m_streams.GetAt(j + nGap);
                *m_streams.ElementAt(j + nGap) = pStream;
            }
        }
    }
    // The engine's track is sorted along with the streams, if there is one.
    if (CAudTrack* pAudTrack = GetAudTrack())
        pAudTrack->Sort();
}

BOOL CTrack::FindStreamsAt(const CXTime& time, CWArray<CStream*>& streams, int nRangeMode,
                           int nKind)
{
    streams.RemoveAll();
    const LONGLONG nTime = time.GetTicks();
    for (int i = 0; i < m_streams.GetCount(); ++i) {
        CStream* pStream = m_streams.GetAt(i);
        CXTime from(GetTimeBase(), 0);
        CXTime thru(GetTimeBase(), 0);
        pStream->GetTimeRange(from, thru, nRangeMode);
        // Both ends count as inside: at tick 3840, a stream covering 0 to 3840 and one starting at
        // 3840 are both found. As GetOrCreateStreamAt uses them, range mode 1 is the clip's extent
        // and 0 that of its events.
        if (from.GetTicks() <= nTime && thru.GetTicks() >= nTime && pStream->IsKind(nKind))
            streams.InsertAt(-1, pStream);
    }
    return streams.GetCount() > 0;
}

CStream* CTrack::GetOrCreateStreamAt(const CXTime& time, int nKind)
{
    CWArray<CStream*> found;
    // Answers with a stream the track already has, or null; it adds none. A stream whose clip
    // covers the time is preferred, and only without one of the wanted kind does the search for a
    // near neighbour below begin.
    if (FindStreamsAt(time, found, 1, CStream::kClassNone)) {
        for (int i = 0; i < found.GetCount(); ++i)
            if (found.GetAt(i)->IsKind(nKind))
                return found.GetAt(i);
    }

    // A neighbour may lie at most one measure away, measured with the meter in force at the given
    // time: in 4/4 that is 4 * 960 = 3840 ticks. Without a sequence or server the limit is 0, so
    // only a clip edge exactly at the time qualifies.
    LONGLONG nLimit = 0;
    if (CSeq* pSeq = GetSeq())
        if (ITimeServer* pServer = pSeq->GetTimeServer())
            nLimit = std::max<LONGLONG>(0, CXTime::TicksToUTicks(
                                       pServer->GetMeterMap()->GetTicksPerMeasureAt(
                                           time.GetRoundedTicks())));
    const LONGLONG nTime = time.GetTicks();
    CStream* pBest = nullptr;
    LONGLONG nBest = LLONG_MAX;
    for (int i = 0; i < m_streams.GetCount(); ++i) {
        CStream* pStream = m_streams.GetAt(i);
        if (pStream->IsLoopStretched())
            continue;
        CXTime clipStart(GetTimeBase(), 0), clipEnd(GetTimeBase(), 0);
        CXTime eventsStart(GetTimeBase(), 0), eventsEnd(GetTimeBase(), 0);
        pStream->GetTimeRange(clipStart, clipEnd, 1);
        pStream->GetTimeRange(eventsStart, eventsEnd, 0);
        // The time lies before the clip. A clip that starts after its first event is passed over
        // on this side. For time 960 and a clip starting at 2880 the distance is 1920 ticks,
        // within a 4/4 measure.
        if (clipStart.GetTicks() <= eventsStart.GetTicks()) {
            const LONGLONG nDistance = clipStart.GetTicks() - nTime;
            if (nDistance >= 0 && nDistance <= nLimit && nDistance < nBest) {
                nBest = nDistance;
                pBest = pStream;
            }
        }
        // The mirror case, the time lying after the clip's end, for a clip that does not cut off
        // its last events. Because the comparison with nBest is strict, the earlier stream in the
        // list wins a tie.
        if (clipEnd.GetTicks() >= eventsEnd.GetTicks()) {
            const LONGLONG nDistance = nTime - clipEnd.GetTicks();
            if (nDistance >= 0 && nDistance <= nLimit && nDistance < nBest) {
                nBest = nDistance;
                pBest = pStream;
            }
        }
    }
    // The kind is tested on the nearest stream only: if that one is of another kind the answer is
    // null, even when a matching stream lies a little farther away.
    return pBest && pBest->IsKind(nKind) ? pBest : nullptr;
}

int CTrack::FindStreamsByClipGuid(const GUID& guid, CWArray<CStream*>& streams)
{
    int nFound = 0;
    for (int i = 0; i < m_streams.GetCount(); ++i) {
        CStream* pStream = m_streams.GetAt(i);
        if (pStream->GetClipGuid() == guid && streams.InsertAt(-1, pStream))
            ++nFound;
    }
    return nFound;
}

int CTrack::GetLinkedStreams(CStream* pStream, CWArray<CStream*>& streams)
{
    // An unshared clip needs no search: the stream is its own only link.
    if (!IsClipShared(pStream)) {
        streams.InsertAt(-1, pStream);
        return 1;
    }
    return FindStreamsByClipGuid(pStream->GetClipGuid(), streams);
}

// Reads the clip's reference count to learn whether another stream uses the same clip. The number
// is a snapshot, so it holds only while no one else takes or drops a reference.
bool CTrack::IsClipShared(CStream* pStream)
{
    // Holders of the clip besides the lookup: its streams and, through the audio engine, each
    // of the stream's audio events.
    ULONG nHolders = 0;
    if (IClip* pClip = pStream->GetClip()) {
        // The extra AddRef exists only so that Release returns the count. That still includes the
        // reference GetClip gave, which is released and subtracted next. Two streams on one clip:
        // 2 + 1 + 1 = 4, Release returns 3, and 2 holders remain.
        pClip->AddRef();
        nHolders = pClip->Release();
        pClip->Release();
        --nHolders;
    }
    CSeq* pSeq = GetSeq();
    // With a bridge, this stream's audio events hold the clip as well and are taken off: one
    // stream with three events gives 4 - 3 = 1, not shared.
    if (pSeq && pSeq->GetAudBridge())
        nHolders -= static_cast<ULONG>(pStream->GetAudioEventCount());
    return nHolders >= 2;
}

CStream* CTrack::FindStreamByConnection(IUnknown* pConnection)
{
    // Two interface pointers to one COM object may differ, but querying it for IUnknown gives the
    // same pointer each time. Both sides are therefore compared by that identity, and each
    // reference obtained is released.
    IUnknown* pIdentity = nullptr;
    if (!pConnection || FAILED(pConnection->QueryInterface(IID_IUnknown,
                                                           reinterpret_cast<void**>(&pIdentity))))
        return nullptr;
    CStream* pFound = nullptr;
    for (int i = 0; i < m_streams.GetCount(); ++i) {
        CStream* pStream = m_streams.GetAt(i);
        if (!pStream->HasParamConnection())
            continue;
        IParamConnection* pOwn = pStream->GetParamConnection();
        IUnknown* pOwnIdentity = nullptr;
        if (pOwn && SUCCEEDED(pOwn->QueryInterface(IID_IUnknown,
                                                   reinterpret_cast<void**>(&pOwnIdentity)))) {
            // The search goes on after a hit, so the last matching stream is returned.
            if (pOwnIdentity == pIdentity)
                pFound = pStream;
            pOwnIdentity->Release();
        }
        if (pOwn)
            pOwn->Release();
    }
    pIdentity->Release();
    return pFound;
}

int CTrack::GetLastEventTick(BOOL bVisibleOnly)
{
    // Starting at zero makes an empty track, or one whose events all lie before time zero, answer
    // 0. Streams without a qualifying event report a negative index and are skipped.
    LONGLONG nLatest = 0;
    for (int i = 0; i < m_streams.GetCount(); ++i) {
        CStream* pStream = m_streams.GetAt(i);
        const int nIndex = pStream->GetLastEventIndex(bVisibleOnly);
        if (nIndex < 0)
            continue;
        LONGLONG nAbs = 0;
        pStream->GetEventAbsUTicks(nIndex, &nAbs);
        nLatest = std::max(nLatest, nAbs);
    }
    return std::max(0, RoundUTicksToTicks(nLatest));
}

CXTime CTrack::GetEndTime(BOOL bClipEnd)
{
    CXTime latest(GetTimeBase(), 0);
    for (int i = 0; i < m_streams.GetCount(); ++i) {
        CStream* pStream = m_streams.GetAt(i);
        CXTime end(GetTimeBase(), 0);
        // Clip ends may lie beyond or before the last event, so the two choices can give different
        // times. As the search starts at zero, the result is not earlier than that.
        if (bClipEnd)
            end.Assign(pStream->GetClipEnd());
        else
            pStream->GetEventsEndTime(end, FALSE);
        if (end.GetTicks() > latest.GetTicks())
            latest.Assign(end);
    }
    return latest;
}

int CTrack::GetEndTicks()
{
    return GetEndTime(FALSE).GetRoundedTicks();
}

// Parameters --------------------------------------------------------------------------------

IAutomationParam* CTrack::CachedParam(ETrackParam param)
{
    // A reference to the slot itself, so the finders fill it in place. The returned pointer
    // carries no reference of its own; the public getters add one. It may be null when nothing
    // matches.
    IAutomationParam*& slot = Slot(param);
    // A loose match is good enough to use but not to keep: the search is repeated on each call
    // until the parameter with the bus's own number turns up.
    if (slot && (m_nLooseParams & LooseBit(param)) == 0)
        return slot;
    switch (param) {
    case ETrackParam::Mute:
        if (IsMidiSide())
            FindTrackParam(&slot, PARAMKIND_MidiMute, -1);
        else
            FindMixerParam(param, PARAMKIND_AudioMute);
        break;
    case ETrackParam::AudioVolume:
        FindMixerParam(param, PARAMKIND_AudioVolume);
        break;
    case ETrackParam::AudioPan:
        FindMixerParam(param, PARAMKIND_AudioPan);
        break;
    case ETrackParam::KeyOffset:
        FindTrackParam(&slot, kKeyOffsetParam, -1);
        break;
    case ETrackParam::VelocityOffset:
        FindTrackParam(&slot, PARAMKIND_VelocityOffset, -1);
        break;
    case ETrackParam::MidiVolume:
        // 7 and 10 are the standard MIDI controller numbers for channel volume and pan.
        FindTrackParam(&slot, PARAMKIND_MidiController, 7);
        break;
    case ETrackParam::MidiPan:
        FindTrackParam(&slot, PARAMKIND_MidiController, 10);
        break;
    }
    return slot;
}

IAutomationParam* CTrack::GetMuteParam()
{
    return WithReference(CachedParam(ETrackParam::Mute));
}

IAutomationParam* CTrack::GetAudioVolumeParam()
{
    return WithReference(CachedParam(ETrackParam::AudioVolume));
}

IAutomationParam* CTrack::GetAudioPanParam()
{
    return WithReference(CachedParam(ETrackParam::AudioPan));
}

IAutomationParam* CTrack::GetKeyOffsetParam()
{
    return WithReference(CachedParam(ETrackParam::KeyOffset));
}

IAutomationParam* CTrack::GetVelocityOffsetParam()
{
    return WithReference(CachedParam(ETrackParam::VelocityOffset));
}

IAutomationParam* CTrack::GetMidiVolumeParam()
{
    return WithReference(CachedParam(ETrackParam::MidiVolume));
}

IAutomationParam* CTrack::GetMidiPanParam()
{
    return WithReference(CachedParam(ETrackParam::MidiPan));
}

int CTrack::GetMixerParamNumber()
{
    return IsMidiSide() ? -1 : LookUpVirtualBus(m_props.GetPort());
}

void CTrack::FindMixerParam(ETrackParam param, REFGUID paramId)
{
    IAutomationParam*& slot = Slot(param);
    // As the mix: the bus's number first; -1 finds any number.
    const int nNumber = GetMixerParamNumber();
    IAutomationParam* pOwn = nullptr;
    if (nNumber != -1)
        FindTrackParam(&pOwn, paramId, nNumber);
    // The parameter with the bus's own number replaces whatever the slot held. With bus number 3
    // and only number 0 present, the first call stores 0 and marks it loose; once 3 exists, a
    // later call releases 0, stores 3 and clears the mark.
    if (pOwn) {
        if (slot)
            slot->Release();
        slot = pOwn;
        m_nLooseParams &= ~LooseBit(param);
    } else if (!slot) {
        FindTrackParam(&slot, paramId, -1);
        // When no particular number was wanted, the any-number match is final and is not marked.
        if (slot && nNumber != -1)
            m_nLooseParams |= LooseBit(param);
    }
}

HRESULT CTrack::FindTrackParam(IAutomationParam** ppSlot, REFGUID paramId, int nIndex)
{
    // A filled slot is left alone, so a caller that wants a fresh lookup has to empty it first
    // with DropParam.
    if (*ppSlot)
        return S_OK;
    CSeq* pSeq = GetSeq();
    IDocParamCollection* pParams = GetDocParamCollection(pSeq ? pSeq->GetAudDocument() : nullptr);
    if (!pParams)
        return E_FAIL;
    CParamQuery query;
    query.ownerClass = kTrackOwnerClass;
    query.nOwnerIndex = GetNumber();
    query.paramId = paramId;
    query.nIndex = nIndex;
    int nCount = 0;
    HRESULT hr = pParams->CountMatches(query, &nCount);
    // A wanted index above 1 (any index counts so) takes the first match, 0 and 1 the last.
    for (int i = 0; SUCCEEDED(hr) && i < nCount; ++i) {
        IAutomationParam* pParam = nullptr;
        hr = pParams->GetMatch(query, i, &pParam);
        if (FAILED(hr))
            break;
        // The cast turns -1 into 4294967295, which is above 1. With three matches, index -1 keeps
        // match 0 at once, while index 1 releases matches 0 and 1 and keeps match 2. The reference
        // from GetMatch passes to the slot.
        if (static_cast<unsigned>(nIndex) > 1 || i == nCount - 1) {
            *ppSlot = pParam;
            break;
        }
        pParam->Release();
    }
    pParams->Release();
    // No match is not an error: the code is then still a success and the slot stays null, so
    // callers test the slot instead.
    return hr;
}

void CTrack::DropParam(ETrackParam param)
{
    // The mark is cleared together with the slot, so the next request starts a full search.
    m_nLooseParams &= ~LooseBit(param);
    IAutomationParam*& slot = Slot(param);
    if (slot) {
        slot->Release();
        slot = nullptr;
    }
}

int CTrack::ReleaseParams()
{
    // The bound covers the seven values of ETrackParam, 0 to 6, and has to grow with the
    // enumeration; a parameter left out would keep its reference after the track is gone.
    for (int i = 0; i < 7; ++i)
        DropParam(static_cast<ETrackParam>(i));
    return 0;
}

void CTrack::EnableControllerEnvelope(int nNumber)
{
    if (m_pAutomation)
        m_pAutomation->EnableConnectionEnvelope(PARAMKIND_MidiController, nNumber);
}

HRESULT CTrack::RenderAutomation(LONG nFromTick, LONG nToTick, intptr_t nArg1, intptr_t nArg2,
                                 intptr_t nArg3)
{
    return m_pAutomation ? m_pAutomation->RenderAutomation(nFromTick, nToTick, nArg1, nArg2, nArg3)
                         : E_FAIL;
}

HRESULT CTrack::RenderShapes(LONG nFromTick, LONG nToTick, intptr_t nArg1, intptr_t nArg2,
                             intptr_t nArg3)
{
    return m_pAutomation ? m_pAutomation->RenderShapes(nFromTick, nToTick, nArg1, nArg2, nArg3)
                         : E_FAIL;
}

void CTrack::RebindStreamEnvelopes()
{
    for (int i = 0; i < m_streams.GetCount(); ++i)
        m_streams.GetAt(i)->RebindEnvelopeTarget();
}

// The property block's view of its track and sequence ---------------------------------------

IAutomationParam* CTrack::GetParam(ETrackParam param)
{
    // Unlike the public getters, this adds no reference, so the property block must not release
    // the result. The pointer is good only until the slot is dropped or refilled.
    return CachedParam(param);
}

void CTrack::ChangeSoloCount(int nDelta)
{
    // Only the sign is passed on: a positive delta raises the sequence's count, zero or a negative
    // one lowers it. The parent is not tested, so the track must belong to a sequence.
    GetSeq()->ChangeSoloCount(nDelta > 0);
}

void CTrack::ChangeMutedCount(int nDelta)
{
    GetSeq()->ChangeMutedCount(nDelta > 0);
}

void CTrack::ChangeArmedCount(int nDelta)
{
    GetSeq()->ChangeArmedCount(nDelta > 0);
}

bool CTrack::IsSoloActive()
{
    return GetSeq()->IsSoloActive() != 0;
}

LONGLONG CTrack::GetNowRefTime()
{
    ITimeServer* pServer = GetSeq()->GetTimeServer();
    // Zero is the answer when the sequence has no time server.
    LONGLONG rtNow = 0;
    if (pServer)
        pServer->GetNowRefTime(&rtNow);
    return rtNow;
}

ISeqAudBridge* CTrack::GetAudBridge()
{
    return GetSeq()->GetAudBridge();
}

HRESULT CTrack::SetTrackParamsState(const GUID& paramId, LONG nState)
{
    // The query selects by owner class, track number and parameter id; its index keeps the default
    // that CParamQuery gives it.
    CParamQuery query;
    query.ownerClass = kTrackOwnerClass;
    query.nOwnerIndex = GetNumber();
    query.paramId = paramId;
    return GetSeq()->SetTrackParamsState(nState, query);
}

BOOL CTrack::IsAnyTrackParamStateOff(const GUID& paramId)
{
    CParamQuery query;
    query.ownerClass = kTrackOwnerClass;
    query.nOwnerIndex = GetNumber();
    query.paramId = paramId;
    // Preset to FALSE because the result of the call is not tested: if it writes nothing, no
    // parameter is reported as off.
    BOOL bOff = FALSE;
    GetSeq()->IsAnyTrackParamStateOff(&bOff, query);
    return bOff;
}
