/*
 * Builds a song from its parts, copies it, passes its settings on and takes it apart again.
 * CreateImpl and Clone make the parts in order of dependence and hand back either a whole song or
 * null, after Teardown has undone what was made. The setters for loop, record filter and sync
 * store the record first and reach the driver or engine only while the engine's link names this
 * song as its play sequence. Soft synths join and leave through an advise sink on the audio
 * document, and their ports are numbered after the hardware outputs. The song's time server turns
 * uticks, ticks and samples into one another, so it must be set before markers or the now time.
 */
#include "model/Seq.h"

#include <algorithm>
#include <new>
#include <vector>

#include "model/DocParams.h"
#include "model/FxChainCopy.h"
#include "model/InstrumentLink.h"
#include "model/LoadingSeq.h"
#include "model/MarkerList.h"
#include "model/IMidiAutomationHost.h"
#include "model/MidiFx.h"
#include "model/IMidiOutSoftware.h"
#include "model/PitchMarkers.h"
#include "model/ISeqAudBridge.h"
#include "model/Stream.h"
#include "model/SysxBank.h"
#include "model/SyncSettingsLink.h"
#include "model/SysxBankLink.h"
#include "model/TimeServer.h"
#include "model/Track.h"
#include "model/ITrackAutomationSet.h"
#include "model/TrackEngineLink.h"
#include "platform/audioengine/AudAutomationDoc.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudFilterGraph.h"
#include "platform/audioengine/AudFx.h"
#include "platform/audioengine/AutomationParam.h"
#include "platform/audioengine/ParamConnection.h"
#include "platform/seqdriver/ISeqCore.h"

namespace {

// Whether the track's effect insert holds effects: only those are copied, so a song without
// effect support copies as before.
int HasInsertedEffects(CTrack* pTrack)
{
    IFxInsert* pInsert = nullptr;
    IFxChain* pChain = nullptr;
    if (!pTrack->GetProps().GetMidiFxInsert(&pInsert, &pChain, FALSE, nullptr))
        return 0;
    // An insert without a chain counts as holding no effects. The count is taken before the
    // release, because the chain pointer has no reference of its own.
    const int bAny = pChain && pChain->GetCount() > 0 ? 1 : 0;
    pInsert->Release();
    return bAny;
}

// The chain of effects loop or master nIndex of pSeq, without a reference; null without one.
IFxChain* LoopChainOf(CSeq* pSeq, int nIndex)
{
    IFxLoop* pLoop = nullptr;
    IFxChain* pChain = nullptr;
    if (!pSeq->GetFxLoop(nIndex, &pLoop, &pChain) || !pLoop)
        return nullptr;
    // Only the loop came with a reference. The chain returned is therefore good only while the
    // song keeps that loop.
    pLoop->Release();
    return pChain;
}

// Works as LoopChainOf does, for a master bus. A song without an audio bridge also ends here with
// null, since GetFxMaster then answers FALSE.
IFxChain* MasterChainOf(CSeq* pSeq, int nIndex)
{
    IFxMaster* pMaster = nullptr;
    IFxChain* pChain = nullptr;
    if (!pSeq->GetFxMaster(nIndex, &pMaster, &pChain) || !pMaster)
        return nullptr;
    pMaster->Release();
    return pChain;
}

// The effects of the source's loops and masters into the copy's, which start empty.
bool CopyBusEffects(CSeq* pSource, CSeq* pCopy)
{
    // Runs to the smaller of the two counts: with 4 loops in the source and 2 in the copy, only
    // loops 0 and 1 are copied.
    for (int i = 0; i < std::min(pSource->GetFxLoopCount(), pCopy->GetFxLoopCount()); ++i) {
        IFxChain* pFrom = LoopChainOf(pSource, i);
        IFxChain* pTo = LoopChainOf(pCopy, i);
        // A bus that has no chain on either side is passed over and is no failure, and a chain is
        // not copied onto itself. Only a failing CopyFxChain ends the whole copy.
        if (pFrom && pTo && pFrom != pTo && !CopyFxChain(pFrom, pTo))
            return false;
    }
    // The master count is 0 for a song without an audio bridge, so this loop then does nothing.
    for (int i = 0; i < std::min(pSource->GetFxMasterCount(), pCopy->GetFxMasterCount()); ++i) {
        IFxChain* pFrom = MasterChainOf(pSource, i);
        IFxChain* pTo = MasterChainOf(pCopy, i);
        if (pFrom && pTo && pFrom != pTo && !CopyFxChain(pFrom, pTo))
            return false;
    }
    return true;
}

} // namespace

// The sequence's advise sink on its audio document.
class CSeq::CSoftSynthAdvise final : public CAudDocument::ISoftSynthAdvise
{
public:
    explicit CSoftSynthAdvise(CSeq* pSeq) : m_pSeq(pSeq) {}
    HRESULT OnSoftSynthAdded(LPCSTR pszName, IUnknown* pSynth, const GUID& id) override
    {
        return m_pSeq->OnSoftSynthAdded(pszName, pSynth, id);
    }
    HRESULT OnSoftSynthRemoved(IUnknown* pSynth) override
    {
        return m_pSeq->OnSoftSynthRemoved(pSynth);
    }

private:
    // Not owned: the sequence owns this sink and takes it off the document in Teardown.
    CSeq* m_pSeq;
};

CSeq::CSeq() : CXContainer<CTrack>(nullptr) {}

// Does not end the parts held by plain pointer, so Teardown must have run before any delete. It is
// defined here because the unique_ptr members need CSoftSynthAdvise and CMarkerList as complete
// types.
CSeq::~CSeq() = default;

// Creation and destruction ------------------------------------------------------------------

CSeq* CSeq::Create(CSeq* pSource)
{
    return CreateImpl(pSource);
}

CSeq* CSeq::CreateForReading(CSeq* pSource)
{
    // Null in gives null out, unlike Create, which makes a fresh song when it gets no source.
    return pSource ? CreateImpl(pSource, true) : nullptr;
}

// Each step runs only while bMade holds, so a failure skips the rest and falls through to the
// Teardown at the end. The order matters: the bridge follows the document, and the markers follow
// the time server they are made for.
CSeq* CSeq::CreateImpl(CSeq* pSource, bool bOwnAutomation)
{
    CSeq* pSeq = new (std::nothrow) CSeq;
    if (!pSeq)
        return nullptr;
    // The sink is made before the document, since the document is only created once there is a
    // sink to advise.
    pSeq->m_pAdvise.reset(new (std::nothrow) CSoftSynthAdvise(pSeq));

    IAudFilterGraph* pGraph = nullptr;
    IAutomationDoc* pAutomation = nullptr;
    int nRate = -1;
    int nDepth = -1;
    if (pSource) {
        pSource->m_pDocument->GetFilterGraph(&pGraph);
        // Left null for a song made for reading, so its document is not handed the source's
        // automation.
        if (!bOwnAutomation)
            pSource->m_pDocument->GetAutomationDocument(&pAutomation);
        nRate = pSource->m_pDocument->GetSampleRate();
        nDepth = pSource->m_pDocument->GetBitDepth();
    } else {
        CAudFilterGraphFactory::Create(&pGraph);
    }
    // A missing graph or sink leaves m_pDocument null, so the single test that sets bMade below
    // covers those failures as well as a failed Create.
    if (pGraph && pSeq->m_pAdvise)
        pSeq->m_pDocument = CAudDocument::Create(pGraph, pAutomation, nRate, nDepth);
    // Only a graph made here is bound to this document; one shared with pSource is left as it is.
    if (pSeq->m_pDocument && !pSource)
        pGraph->SetDocument(pSeq->m_pDocument);
    if (pGraph)
        pGraph->Release();
    if (pAutomation)
        pAutomation->Release();
    bool bMade = pSeq->m_pDocument != nullptr;

    // Without a factory the song goes on with no bridge. With a factory, a null bridge fails the
    // whole song.
    if (bMade)
        if (SeqAudBridgeFactory pfnBridge = GetSeqAudBridgeFactory())
            bMade = (pSeq->m_pAudBridge = pfnBridge(pSeq)) != nullptr;
    if (bMade) {
        ITimeServer* pServer = nullptr;
        if (pSource) {
            pServer = pSource->m_pServer;
            // SetTimeServer takes over a reference and adds none, so sharing the source's server
            // needs one added here. A new server's first reference passes straight to the song.
            pServer->AddRef();
        } else {
            pServer = NewTimeServer();
        }
        bMade = pServer != nullptr;
        if (bMade)
            pSeq->SetTimeServer(pServer);
    }
    // If a later step fails, Teardown finds this song as the play sequence and detaches it again
    // before the delete.
    if (bMade && !pSource)
        if (ITrackEngineLink* pLink = GetTrackEngineLink(); pLink && !pLink->IsPlaying())
            pLink->SetPlaySequence(pSeq, 0);
    // Needs the time server set above. With a source, the new song gets a duplicate of the marker
    // list, not the list itself.
    bMade = bMade && pSeq->MakeMarkers(pSource ? pSource->m_pMarkers.get() : nullptr);
    if (bMade) {
        IMidiAutomationHost* pHost = nullptr;
        if (pSource) {
            pHost = pSource->m_pHost;
            if (pHost)
                pHost->AddRef();
        } else if (MidiAutomationHostFactory pfnHost = GetMidiAutomationHostFactory()) {
            pfnHost(&pHost);
        }
        // ShareHost adds its own reference, so the local one is dropped afterwards whether it
        // succeeded or not. It also decides whether having no host is acceptable.
        bMade = pSeq->ShareHost(pHost);
        if (pHost)
            pHost->Release();
    }
    // The sink is advised last here, when the effect context that OnSoftSynthAdded may attach to a
    // synth has already been made.
    bMade = bMade && pSeq->MakeFxContext() &&
            SUCCEEDED(pSeq->m_pDocument->AdviseSoftSynth(pSeq->m_pAdvise.get(), TRUE));
    if (!bMade) {
        pSeq->Teardown();
        delete pSeq;
        return nullptr;
    }
    return pSeq;
}

// Takes the same steps as CreateImpl, but with a copied document and a time server of the copy's
// own; only the automation host is shared. The contents follow once all the parts stand, and the
// first failure anywhere discards the whole copy.
CSeq* CSeq::Clone()
{
    CSeq* pCopy = new (std::nothrow) CSeq;
    if (!pCopy)
        return nullptr;
    pCopy->m_pAdvise.reset(new (std::nothrow) CSoftSynthAdvise(pCopy));
    if (pCopy->m_pAdvise)
        pCopy->m_pDocument = m_pDocument->CreateCopy();
    bool bMade = pCopy->m_pDocument != nullptr;
    // A bridge is made only when this song has one, so a song without it gives a copy without it.
    if (bMade && m_pAudBridge)
        if (SeqAudBridgeFactory pfnBridge = GetSeqAudBridgeFactory())
            bMade = (pCopy->m_pAudBridge = pfnBridge(pCopy)) != nullptr;
    bMade = bMade && SUCCEEDED(pCopy->m_pDocument->AdviseSoftSynth(pCopy->m_pAdvise.get(), TRUE));
    if (bMade) {
        // A separate server made from this song's, so tempo and meter changes in the copy stay in
        // the copy.
        ITimeServer* pServer = NewTimeServerForSeq(m_pServer);
        bMade = pServer != nullptr;
        if (bMade)
            pCopy->SetTimeServer(pServer);
    }
    bMade = bMade && pCopy->MakeFxContext() && pCopy->MakeMarkers(m_pMarkers.get()) &&
            pCopy->ShareHost(m_pHost);
    if (bMade) {
        // Must come after SetTimeServer, since the now time is placed only on a copy that already
        // has a server.
        CopySettingsTo(pCopy);
        for (int i = 0; bMade && i < m_tracks.GetCount(); ++i) {
            CTrack* pTrack = m_tracks.GetAt(i);
            bMade = pTrack->Duplicate(pCopy, CStream::kDupCopy, 1, 1, 0, HasInsertedEffects(pTrack)) != nullptr;
        }
        for (int i = 0; bMade && i < m_sysxBanks.GetCount(); ++i)
            bMade = m_sysxBanks.GetAt(i)->Clone(pCopy, pCopy->m_sysxBanks) != nullptr;
        // The outputs go through the same entry the document uses to announce synths. They are
        // taken in index order because a synth's port number is built from its index, and the
        // copied tracks name ports.
        for (int i = 0; bMade && i < m_softSynths.GetCount(); ++i) {
            IMidiOutSoftware* pOut = m_softSynths.GetAt(i);
            bMade = SUCCEEDED(pCopy->OnSoftSynthAdded(pOut->GetName(), pOut->GetSynth(),
                                                      pOut->GetId()));
        }
        bMade = bMade && pCopy->m_bags.CopyFrom(m_bags) && CopyBusEffects(this, pCopy);
    }
    if (!bMade) {
        pCopy->Teardown();
        delete pCopy;
        return nullptr;
    }
    return pCopy;
}

void CSeq::Destroy(CSeq* pSeq)
{
    // The engine reads the play sequence from its own threads, so a song being played is left
    // whole and still belongs to the caller.
    if (!pSeq || IsPlayingSequence(pSeq))
        return;
    pSeq->Teardown();
    delete pSeq;
}

// Takes over the caller's reference and does not release the server it replaces; a caller
// replacing one must do that itself, as ReplaceTimeServer does. The document must exist already,
// since it is told of the new server along with the song's time base.
void CSeq::SetTimeServer(ITimeServer* pServer)
{
    m_pServer = pServer;
    SetTimeBase(pServer);
    m_pDocument->SetTimeConverter(pServer);
}

bool CSeq::MakeMarkers(const CMarkerList* pSourceList)
{
    // m_pServer must be set by now, because both ways of making the list bind it to that server.
    m_pMarkers = pSourceList ? pSourceList->Duplicate(m_pServer) : CMarkerList::Create(m_pServer);
    if (!m_pMarkers)
        return false;
    if (pSourceList)
        m_pMarkers->SetMarkerKeyPitch(pSourceList->GetMarkerKeyPitch());
    // Pitch markers are optional: when they cannot be made the song simply has none, and the
    // method still succeeds. They read the marker list, so the list has to exist first.
    if (SUCCEEDED(CPitchMarkers::Create(&m_pPitchMarkers, m_pMarkers.get())))
        m_pDocument->SetPitchMarkers(m_pPitchMarkers);
    return true;
}

// A song needs a host whenever the automation subsystem is there to make one.
bool CSeq::ShareHost(IMidiAutomationHost* pHost)
{
    // Null is accepted only where no factory is installed. With a factory present, a null host
    // fails the song being made.
    if (!pHost)
        return !GetMidiAutomationHostFactory();
    pHost->AddRef();
    m_pHost = pHost;
    IAutomationDoc* pAutomation = nullptr;
    m_pDocument->GetAutomationDocument(&pAutomation);
    pHost->SetAutomationDoc(pAutomation);
    if (pAutomation)
        pAutomation->Release();
    return true;
}

// Without the plug-in hosting a song has no context: soft synths then get none.
bool CSeq::MakeFxContext()
{
    // Without a context factory a song simply has no host context.
    const HRESULT hr = CMidiFxFactory::CreateContext(this, &m_pFxContext);
    // Any failure other than E_NOTIMPL fails the song, and so does a success that hands back no
    // context.
    return hr == E_NOTIMPL || (SUCCEEDED(hr) && m_pFxContext);
}

// Works on a half-made song as well as a whole one: parts are tested before use, collections may
// be empty, and plain pointers are cleared after their release.
void CSeq::Teardown()
{
    // The transport must not keep a song that goes.
    if (ITrackEngineLink* pLink = GetTrackEngineLink(); pLink && pLink->GetPlaySequence() == this)
        pLink->SetPlaySequence(nullptr, 0);
    // Takes the first track again and again, so the loop ends only because CTrack::Delete takes
    // the track out of m_tracks. The banks below rely on the same behaviour of CSysxBank::Delete.
    while (m_tracks.GetCount() > 0)
        CTrack::Delete(m_tracks.GetAt(0));
    while (m_sysxBanks.GetCount() > 0)
        CSysxBank::Delete(m_sysxBanks.GetAt(0), m_sysxBanks);
    // The document keeps the pitch markers; they must not outlive the list they read.
    if (m_pDocument)
        m_pDocument->SetPitchMarkers(nullptr);
    if (m_pPitchMarkers) {
        m_pPitchMarkers->Release();
        m_pPitchMarkers = nullptr;
    }
    if (m_pServer) {
        m_pServer->Release();
        m_pServer = nullptr;
    }
    m_pMarkers.reset();
    // The dictionary holds plain pointers, so each reference is released by hand before the
    // entries are dropped.
    for (int i = 0; i < m_fxInserts.GetCount(); ++i)
        m_fxInserts.GetAt(i)->Release();
    m_fxInserts.RemoveAll();
    for (int i = 0; i < m_softSynths.GetCount(); ++i)
        m_softSynths.GetAt(i)->Delete();
    m_softSynths.RemoveAll();
    if (m_pHost) {
        m_pHost->Release();
        m_pHost = nullptr;
    }
    if (m_pFxContext) {
        m_pFxContext->Release();
        m_pFxContext = nullptr;
    }
    // The bridge goes before the document, because it works on the document's tracks.
    DestroyAudioBridge();
    if (m_pDocument) {
        // The sink comes off before the document is deleted, so that the document's end cannot
        // call back into a song already emptied. A document exists only where a sink was made, so
        // m_pAdvise is set here.
        m_pDocument->AdviseSoftSynth(m_pAdvise.get(), FALSE);
        delete m_pDocument;
        m_pDocument = nullptr;
    }
    for (int i = 0; i < m_soundFonts.GetCount(); ++i)
        delete m_soundFonts.GetAt(i);
    m_soundFonts.RemoveAll();
}

// Tracks and counts -------------------------------------------------------------------------

CTempoMap* CSeq::GetTempoMap() const
{
    return m_pServer ? m_pServer->GetTempoMap() : nullptr;
}

CMeterMap* CSeq::GetMeterMap() const
{
    return m_pServer ? m_pServer->GetMeterMap() : nullptr;
}

CTrack* CSeq::GetTrack(int nNumber) const
{
    // Starts as null so that a number without a track answers null.
    CTrack* pTrack = nullptr;
    m_tracks.Lookup(nNumber, &pTrack);
    return pTrack;
}

int CSeq::CountStreamsWithClipGuid(int nTrack, const GUID& guid) const
{
    CTrack* pTrack = GetTrack(nTrack);
    if (!pTrack)
        return 0;
    CWArray<CStream*>& streams = pTrack->GetStreamArray();
    int nCount = 0;
    for (int i = 0; i < streams.GetCount(); ++i) {
        if (streams.GetAt(i)->GetClipGuid() == guid)
            ++nCount;
    }
    return nCount;
}

void CSeq::ResolveBankSelMethods()
{
    for (int i = 0; i < m_tracks.GetCount(); ++i)
        m_tracks.GetAt(i)->GetProps().ResolveBankSelMethod();
}

int CSeq::GetLastEventTick()
{
    int nLatest = 0;
    for (int i = 0; i < m_tracks.GetCount(); ++i)
        nLatest = std::max(nLatest, m_tracks.GetAt(i)->GetLastEventTick(TRUE));
    return nLatest;
}

CXTime CSeq::GetEndTime(BOOL bClipEnd)
{
    // Starting at 0 gives an empty song an end of 0 and keeps the result from ever lying before
    // it.
    CXTime latest(m_pServer, 0);
    for (int i = 0; i < m_tracks.GetCount(); ++i) {
        const CXTime end = m_tracks.GetAt(i)->GetEndTime(bClipEnd);
        if (end.GetTicks() > latest.GetTicks())
            latest.Assign(end);
    }
    // The end taken over from a track need not be in musical form, so the result is converted
    // before the caller sees it.
    latest.ConvertToMusical();
    return latest;
}

int CSeq::GetEndTicks(BOOL bClipEnd)
{
    return GetEndTime(bClipEnd).GetRoundedTicks();
}

// Now time ----------------------------------------------------------------------------------

int CSeq::GetNowTicks() const
{
    LONGLONG nNow = 0;
    // A server that fails to tell its time is treated like a missing one: the now time reads as 0.
    if (!m_pServer || FAILED(m_pServer->GetNowUTicks(&nNow)))
        return 0;
    return RoundUTicksToTicks(nNow);
}

CXTime CSeq::GetNowTime() const
{
    return CXTime(m_pServer, GetNowTicks());
}

void CSeq::SetNowTicks(int nTicks)
{
    SetNowTime(CXTime(m_pServer, nTicks));
}

void CSeq::SetNowTime(const CXTime& time)
{
    PlaceNowTime(time, true);
}

void CSeq::PlaceNowTime(const CXTime& time, bool bTellParams)
{
    if (!m_pServer)
        return;
    // Read before the server moves, because the parameters below are told both the old and the new
    // time.
    const int nOld = GetNowTicks();
    // Compared after rounding to whole ticks, as GetNowTicks rounds. A time within the tick
    // already in force neither moves the server nor sets the moved flag.
    if (RoundUTicksToTicks(time.GetTicks()) != nOld) {
        m_settings.bNowMoved = TRUE;
        m_pServer->SetNowSeconds(time.GetAbsolute());
    }
    // The document gets its sample position even when the tick stayed the same, since the time may
    // still differ by less than a tick.
    if (m_pDocument)
        m_pDocument->SetPosition(
            time.GetSamples(nullptr, static_cast<int>(m_pServer->GetSampleRate())));
    // The flag is tested, not whether this call moved anything: while it is still set from an
    // earlier move, the parameters are told again even for an unchanged tick.
    if (!m_settings.bNowMoved || !bTellParams)
        return;
    if (IDocParamCollection* pParams = GetDocParamCollection(m_pDocument)) {
        pParams->OnNowMoved(CXTime(m_pServer, nOld).GetRefTime(), time.GetRefTime());
        pParams->Release();
    }
}

void CSeq::SetPunchInTime(LONGLONG nUTicks)
{
    // Kept even without a document or server; only the sample position is skipped then.
    m_nPunchIn = nUTicks;
    if (m_pDocument && m_pServer)
        m_pDocument->SetPunchInSamples(PunchSamples(nUTicks));
}

void CSeq::SetPunchOutTime(LONGLONG nUTicks)
{
    m_nPunchOut = nUTicks;
    if (m_pDocument && m_pServer)
        m_pDocument->SetPunchOutSamples(PunchSamples(nUTicks));
}

// Converts through m_pServer, which both callers test first.
LONG CSeq::PunchSamples(LONGLONG nUTicks) const
{
    CXTime time(m_pServer, 0);
    time.SetUTicks(nUTicks);
    return time.GetSamples(nullptr, 0);
}

void CSeq::GoToStart()
{
    if (IsPlayingSequence(this))
        return;
    const LoopInfo& loop = m_settings.loop;
    const int nLoopStart = RoundUTicksToTicks(loop.nStart);
    // With looping on and a loop start at tick 1920, a call from elsewhere goes to 1920, the next
    // call goes to 0, and the one after that to 1920 again.
    if ((loop.bRewindToStart || loop.IsLooping()) && nLoopStart != GetNowTicks())
        SetNowTicks(nLoopStart);
    else
        SetNowTicks(0);
}

// Settings ----------------------------------------------------------------------------------

int CSeq::SetClock(int nKind)
{
    if (!IsPlayingSequence(this))
        m_settings.nClock = nKind;
    // The answer is nKind even when the engine was playing and nothing was stored, so it does not
    // tell whether the clock changed; GetClock does.
    return nKind;
}

HRESULT CSeq::SetTicksPerQuarter(int nTicks)
{
    return m_pServer ? m_pServer->SetResolution(nTicks) : E_FAIL;
}

void CSeq::SetLoopInfo(const LoopInfo& loop)
{
    m_settings.loop = loop;
    ITrackEngineLink* pLink = GetTrackEngineLink();
    // The song keeps the range in uticks while the driver takes ticks, hence the rounding. When
    // there is no driver core, the stored record is all that changes.
    if (pLink && pLink->GetPlaySequence() == this)
        if (ISeqCore* pCore = pLink->GetSeqCore())
            pCore->SetLoop(loop.IsLooping() ? 1 : 0, RoundUTicksToTicks(loop.nStart),
                           RoundUTicksToTicks(loop.nEnd));
    // The bridge follows every change, whether or not this is the play sequence.
    if (m_pAudBridge)
        m_pAudBridge->SetLoopRange(loop);
}

void CSeq::SetRecordFilter(const RecordFilter& filter)
{
    m_settings.filter = filter;
    ITrackEngineLink* pLink = GetTrackEngineLink();
    if (pLink && pLink->GetPlaySequence() == this)
        if (ISeqCore* pCore = pLink->GetSeqCore())
            pCore->SetRecordFilter(static_cast<DWORD>(filter.nFilter),
                                   static_cast<DWORD>(filter.nChannelMask));
}

void CSeq::SetSyncSettings(const SyncSettings& sync)
{
    m_settings.sync = sync;
    ITrackEngineLink* pLink = GetTrackEngineLink();
    // The call is given the song and not the record, so the record has to be stored first.
    if (pLink && pLink->GetPlaySequence() == this)
        ApplyPlaySyncSettings(this);
}

BOOL CSeq::HasAudioData()
{
    return m_settings.bHoldsAudio || (m_pAudBridge && m_pAudBridge->HasAudio());
}

void CSeq::CopySettingsTo(CSeq* pOther)
{
    if (pOther == this)
        return;
    // Copies the whole record, the moved flag included. PlaceNowTime below may set that flag again
    // if the copy's now time differs.
    pOther->m_settings = m_settings;
    // The now time lives in the time server, not in the settings record, so it is carried over
    // separately, in ticks.
    if (m_pServer && pOther->m_pServer)
        pOther->PlaceNowTime(CXTime(pOther->m_pServer, GetNowTicks()), false);
    if (m_pDocument && pOther->m_pDocument)
        m_pDocument->CopyPropsTo(pOther->m_pDocument);
}

void CSeq::SwapSettings(CSeq* pOther)
{
    if (pOther == this)
        return;
    // Both times are read before either is set; read later, the second song would be given back
    // its own time.
    const int nThisNow = GetNowTicks();
    const int nOtherNow = pOther->GetNowTicks();
    std::swap(m_settings, pOther->m_settings);
    // Unlike CopySettingsTo, this goes through SetNowTicks, so the automation parameters are told
    // of the new times.
    if (m_pServer)
        SetNowTicks(nOtherNow);
    if (pOther->m_pServer)
        pOther->SetNowTicks(nThisNow);
    if (m_pDocument && pOther->m_pDocument)
        m_pDocument->SwapPropsWith(pOther->m_pDocument);
}

BOOL CSeq::GetSoundFontForBank(int nBank, CString& strName) const
{
    CString* pName = nullptr;
    // A bank without a name leaves strName untouched.
    if (!m_soundFonts.Lookup(nBank, &pName))
        return FALSE;
    strName = *pName;
    return TRUE;
}

BOOL CSeq::SetSoundFontForBank(int nBank, const char* pszName)
{
    // The old name goes first, so a failure further down leaves the bank without any name.
    RemoveSoundFontForBank(nBank);
    CString* pName = new (std::nothrow) CString(pszName);
    if (!pName)
        return FALSE;
    // Until the insert succeeds nobody else owns the string, so a refused one is deleted here.
    if (!m_soundFonts.Insert(nBank, pName)) {
        delete pName;
        return FALSE;
    }
    return TRUE;
}

void CSeq::RemoveSoundFontForBank(int nBank)
{
    CString* pName = nullptr;
    if (m_soundFonts.Lookup(nBank, &pName)) {
        delete pName;
        m_soundFonts.RemoveKey(nBank);
    }
}

// Audio engine ------------------------------------------------------------------------------

void CSeq::SetAudBridge(ISeqAudBridge* pBridge)
{
    // Handing in the bridge already in place must not end it, hence the comparison. Passing null
    // ends the current bridge and leaves the song without one.
    if (m_pAudBridge && m_pAudBridge != pBridge)
        m_pAudBridge->Delete();
    m_pAudBridge = pBridge;
}

// The tick of the first change is not used: the clips of all tracks are gone through, wherever the
// tempo changed.
void CSeq::OnTempoMapRecalc(int)
{
    // Audio clips keep their window's range in samples: a new tempo moves it. (The envelope
    // streams of a clip share its object and leave the range to the audio.) A song being
    // loaded keeps the ranges its file holds.
    if (GetLoadingSeq() != this)
        for (int i = 0; i < m_tracks.GetCount(); ++i) {
            CWArray<CStream*>& streams = m_tracks.GetAt(i)->GetStreamArray();
            for (int s = 0; s < streams.GetCount(); ++s) {
                CStream* pStream = streams.GetAt(s);
                if (pStream->GetAudioEventCount() > 0)
                    pStream->RefreshClipRange();
                // Tested apart from the audio events, so a stream that has both gets both updates.
                if (pStream->HasParamConnection())
                    pStream->OnEnvelopeTimesMoved();
            }
        }
    // Comes after the clip ranges have been brought up to date, and runs for a song being loaded
    // too.
    if (m_pAudBridge)
        m_pAudBridge->RebindTracks();
}

void CSeq::DestroyAudioBridge()
{
    if (m_pAudBridge) {
        m_pAudBridge->Delete();
        m_pAudBridge = nullptr;
    }
}

int CSeq::GetSampleRate() const
{
    return m_pDocument ? m_pDocument->GetSampleRate() : CAudDocument::kDefaultSampleRate;
}

int CSeq::GetBitDepth() const
{
    return m_pDocument ? m_pDocument->GetBitDepth() : CAudDocument::kDefaultBitDepth;
}

int CSeq::GetCurrentCtrlValue(int nKey, int nLow, int nHigh) const
{
    return nKey < 0 && m_pDocument ? m_pDocument->GetCurrentCtrlValue(nLow, nHigh) : -1;
}

int CSeq::GetFxLoopCount() const
{
    return m_pDocument ? m_pDocument->GetFxLoopCount() : 0;
}

int CSeq::GetFxMasterCount() const
{
    // Masters count only with a bridge, since GetFxMaster needs one. Loops are counted from the
    // document alone, so GetFxLoopCount can be above 0 while GetFxLoop still answers FALSE.
    return m_pAudBridge && m_pDocument ? m_pDocument->GetFxMasterCount() : 0;
}

BOOL CSeq::GetFxLoop(int nIndex, IFxLoop** ppLoop, IFxChain** ppChain)
{
    if (m_pAudBridge)
        return m_pAudBridge->GetFxLoop(nIndex, ppLoop, ppChain);
    if (ppLoop)
        *ppLoop = nullptr;
    if (ppChain)
        *ppChain = nullptr;
    return FALSE;
}

BOOL CSeq::GetFxMaster(int nIndex, IFxMaster** ppMaster, IFxChain** ppChain)
{
    if (m_pAudBridge)
        return m_pAudBridge->GetFxMaster(nIndex, ppMaster, ppChain);
    if (ppMaster)
        *ppMaster = nullptr;
    if (ppChain)
        *ppChain = nullptr;
    return FALSE;
}

BOOL CSeq::RefreshBusTrackStreams(CTrack* pBusTrack)
{
    // The last test refuses the bus track of another song.
    if (!pBusTrack || !pBusTrack->IsBusTrack() || pBusTrack->GetSeq() != this)
        return FALSE;
    CWArray<CStream*>& streams = pBusTrack->GetStreamArray();
    for (int i = 0; i < streams.GetCount(); ++i) {
        CStream* pStream = streams.GetAt(i);
        if (!pStream->HasParamConnection())
            continue;
        IParamConnection* pConnection = pStream->GetParamConnection();
        // If taking the connection out fails, the second call is left out, so only a connection
        // that really came out is put back.
        if (pConnection && SUCCEEDED(pConnection->EnableEdit(TRUE)))
            pConnection->EnableEdit(FALSE);
        if (pConnection)
            pConnection->Release();
    }
    return TRUE;
}

HRESULT CSeq::SetTrackParamsState(LONG nState, const CParamQuery& query)
{
    IDocParamCollection* pParams = GetDocParamCollection(m_pDocument);
    if (!pParams)
        return E_FAIL;
    int nCount = 0;
    HRESULT hr = pParams->CountMatches(query, &nCount);
    // S_FALSE is a success code, so it passes the loop's test, the loop runs zero times, and the
    // value reaches the caller.
    if (SUCCEEDED(hr) && nCount == 0)
        hr = S_FALSE;
    // Nothing is rolled back: with 5 matches and a failure at the third, the first two keep nState
    // and the last two are not touched.
    for (int i = 0; SUCCEEDED(hr) && i < nCount; ++i) {
        IAutomationParam* pParam = nullptr;
        hr = pParams->GetMatch(query, i, &pParam);
        if (SUCCEEDED(hr)) {
            hr = pParam->SetState(nState);
            pParam->Release();
        }
    }
    pParams->Release();
    return hr;
}

HRESULT CSeq::ResetAutomationDocument()
{
    IAutomationDoc* pAutomation = nullptr;
    if (!m_pDocument || FAILED(m_pDocument->GetAutomationDocument(&pAutomation)) || !pAutomation)
        return E_FAIL;
    // Asked before the emptying, because the answer depends on the parameters the document holds
    // now.
    const bool bSetsStayUnbuilt = CanSetsStayUnbuiltThroughReset(pAutomation);
    // A track's own volume and pan live in parameters of the document (a MIDI file's first
    // ones are read before the document is made new): they are the track's, not the document's.
    // Sets that stay unbuilt leave none to keep: the document holds no parameter.
    struct CLevels { double dVolume = -1.0; double dPan = -1.0; };
    // One entry for each track by index, so the track collection must not change before the second
    // loop. -1.0 marks a level that was not given; a volume of 0.0 is a real level and is put
    // back.
    std::vector<CLevels> levels(static_cast<size_t>(m_tracks.GetCount()));
    for (int i = 0; i < m_tracks.GetCount() && !bSetsStayUnbuilt; ++i) {
        CTrackProps& props = m_tracks.GetAt(i)->GetProps();
        if (props.IsVolumeGiven())
            levels[static_cast<size_t>(i)].dVolume = props.GetVolume();
        if (props.IsPanGiven())
            levels[static_cast<size_t>(i)].dPan = props.GetPan();
    }
    const HRESULT hr = InitNewAutomationDocument(pAutomation, bSetsStayUnbuilt);
    pAutomation->Release();
    if (FAILED(hr))
        return hr;
    for (int i = 0; i < m_tracks.GetCount(); ++i) {
        CTrack* pTrack = m_tracks.GetAt(i);
        // The parameters the track kept were the emptied document's.
        pTrack->ReleaseParams();
        // The order matters: the track lets go of the old parameters, its set attaches to new
        // ones, and only then are the kept levels written.
        if (ITrackAutomationSet* pSet = pTrack->GetAutomationSet())
            pSet->Reattach();
        const CLevels& kept = levels[static_cast<size_t>(i)];
        if (kept.dVolume >= 0.0)
            pTrack->GetProps().SetVolume(kept.dVolume);
        if (kept.dPan >= 0.0)
            pTrack->GetProps().SetPan(kept.dPan);
    }
    m_pDocument->ReattachFxAutomation();
    // The MIDI chains' effects take part anew as well.
    for (int i = 0; i < m_fxInserts.GetCount(); ++i) {
        int nTrack = 0;
        IFxInsert* pInsert = nullptr;
        // The number has not changed; the call is made so that the chain ties its effects to the
        // document again.
        if (m_fxInserts.GetEntryAt(i, nTrack, pInsert) && pInsert->GetChain())
            pInsert->GetChain()->OnTrackNumberChanged(nTrack);
    }
    return hr;
}

bool CSeq::CanSetsStayUnbuiltThroughReset(IAutomationDoc* pAutomation)
{
    // Built, emptied and reattached, the sets would make again just what they make when first
    // built: while nothing else is in the document and no level waits to go into it, a song
    // opened with many tracks need not build them all here.
    auto* pDeferring = dynamic_cast<CAudAutomationDoc*>(pAutomation);
    // An automation document of another class cannot tell whether it is empty, so it takes the
    // full path.
    if (!pDeferring || !pDeferring->HoldsNoParams())
        return false;
    for (int i = 0; i < m_tracks.GetCount(); ++i) {
        CTrack* pTrack = m_tracks.GetAt(i);
        ITrackAutomationSet* pSet = pTrack->GetAutomationSet();
        // One track is enough to refuse. A track without any set does not stand in the way, but
        // levels still waiting to be written do.
        if ((pSet && !pSet->CanStayUnbuiltThroughEmptying()) || pTrack->GetProps().HasWaitingLevels())
            return false;
    }
    return true;
}

HRESULT CSeq::IsAnyTrackParamStateOff(BOOL* pbOff, const CParamQuery& query)
{
    *pbOff = FALSE;
    IDocParamCollection* pParams = GetDocParamCollection(m_pDocument);
    if (!pParams)
        return E_FAIL;
    int nCount = 0;
    HRESULT hr = pParams->CountMatches(query, &nCount);
    if (SUCCEEDED(hr) && nCount == 0)
        hr = S_FALSE;
    // Stops at the first parameter found off, as one settles the answer.
    for (int i = 0; SUCCEEDED(hr) && i < nCount && !*pbOff; ++i) {
        IAutomationParam* pParam = nullptr;
        hr = pParams->GetMatch(query, i, &pParam);
        if (SUCCEEDED(hr)) {
            LONG nState = -1;
            // A parameter that cannot tell its state is passed over and does not fail the call.
            if (SUCCEEDED(pParam->GetState(&nState)) && nState == 0)
                *pbOff = TRUE;
            pParam->Release();
        }
    }
    pParams->Release();
    return hr;
}

// Soft synths and MIDI effects --------------------------------------------------------------

int CSeq::GetHardwareOutCount() const
{
    ITrackEngineLink* pLink = GetTrackEngineLink();
    return pLink ? pLink->GetHardwareOutPortCount() : 0;
}

int CSeq::FindSoftSynthPort(IUnknown* pSynth) const
{
    // With 8 hardware outputs, the synth at index 2 answers port 10.
    for (int i = 0; i < m_softSynths.GetCount(); ++i)
        if (m_softSynths.GetAt(i)->GetSynth() == pSynth)
            return GetHardwareOutCount() + i;
    return -1;
}

HRESULT CSeq::OnSoftSynthAdded(const char* pszName, IUnknown* pSynth, const GUID& id)
{
    MidiOutSoftwareFactory pfnOutput = GetMidiOutSoftwareFactory();
    IMidiOutSoftware* pOutput = pfnOutput ? pfnOutput(pszName, pSynth, id) : nullptr;
    if (!pOutput)
        return E_FAIL;
    // A refused insert leaves the output without an owner, so it is deleted before the failure is
    // reported.
    if (!m_softSynths.InsertAt(-1, pOutput)) {
        pOutput->Delete();
        return E_FAIL;
    }
    ITrackEngineLink* pLink = GetTrackEngineLink();
    IPlxSoftSynth* pPlx = nullptr;
    // Only a synth joining the play sequence gets the effect context here. One that does not offer
    // IPlxSoftSynth is still added, just without it.
    if (pLink && pLink->GetPlaySequence() == this && m_pFxContext && pSynth &&
        SUCCEEDED(pSynth->QueryInterface(IID_IPlxSoftSynth, reinterpret_cast<void**>(&pPlx)))) {
        // The reference added here goes along with the context and is not released in this method.
        m_pFxContext->AddRef();
        pPlx->AttachContext(m_pFxContext);
        pPlx->Release();
    }
    return S_OK;
}

HRESULT CSeq::OnSoftSynthRemoved(IUnknown* pSynth)
{
    int nIndex = 0;
    while (nIndex < m_softSynths.GetCount() && m_softSynths.GetAt(nIndex)->GetSynth() != pSynth)
        ++nIndex;
    // A synth that has no output in this song is no error, and nothing changes.
    if (nIndex == m_softSynths.GetCount())
        return S_OK;
    IPlxSoftSynth* pPlx = nullptr;
    if (pSynth &&
        SUCCEEDED(pSynth->QueryInterface(IID_IPlxSoftSynth, reinterpret_cast<void**>(&pPlx)))) {
        // Done before the output is deleted below, and whether or not this is the play sequence.
        pPlx->DetachContext();
        pPlx->Release();
    }
    const int nPort = GetHardwareOutCount() + nIndex;
    m_softSynths.GetAt(nIndex)->Delete();
    m_softSynths.RemoveAt(nIndex);
    // Tracks on the removed synth go to the port before it; those above close the gap.
    for (int i = 0; i < m_tracks.GetCount(); ++i) {
        CTrack* pTrack = m_tracks.GetAt(i);
        const int nTrackPort = pTrack->GetProps().GetPort();
        // With 4 hardware outputs and the synth at index 1 removed, nPort is 5: tracks on 5 and 6
        // move to 4 and 5, and one on 4 stays. The test against 0 keeps a track on port 0 from
        // going to -1 when there are no hardware outputs and the first synth leaves.
        if (nTrackPort > 0 && nTrackPort >= nPort)
            pTrack->SetPort(nTrackPort - 1);
    }
    return S_OK;
}

BOOL CSeq::FindMidiFxInsert(int nTrack, IFxInsert** ppInsert, IFxChain** ppChain, BOOL bCreate)
{
    IFxInsert* pInsert = nullptr;
    if (!m_fxInserts.Lookup(nTrack, &pInsert)) {
        if (!bCreate || FAILED(CMidiFxFactory::CreateInsert(this, &pInsert)) || !pInsert)
            return FALSE;
        // The dictionary takes over the reference the insert was made with; if it refuses, that
        // reference is dropped and the caller gets nothing.
        if (!m_fxInserts.Insert(nTrack, pInsert)) {
            pInsert->Release();
            return FALSE;
        }
        // A new chain does not know its track yet, so it is told the number once the insert is
        // stored.
        if (IFxChain* pChain = pInsert->GetChain())
            pChain->OnTrackNumberChanged(nTrack);
    }
    if (ppInsert) {
        pInsert->AddRef();
        *ppInsert = pInsert;
    }
    if (ppChain)
        *ppChain = pInsert->GetChain();
    return TRUE;
}

void CSeq::RekeyMidiFxInsert(int nOld, int nNew)
{
    IFxInsert* pInsert = nullptr;
    if (nOld == nNew || !m_fxInserts.Lookup(nOld, &pInsert))
        return;
    // An insert already at nNew is dropped, not merged. The nOld == nNew test above matters here:
    // without it this line would remove the very insert being moved.
    RemoveMidiFxInsert(nNew);
    m_fxInserts.RemoveKey(nOld);
    // The reference moves with the entry. If the insert cannot be stored again nobody holds it, so
    // it is released and the track loses its effects.
    if (!m_fxInserts.Insert(nNew, pInsert))
        pInsert->Release();
}

void CSeq::RemoveMidiFxInsert(int nTrack)
{
    IFxInsert* pInsert = nullptr;
    if (m_fxInserts.Lookup(nTrack, &pInsert)) {
        // The entry goes before the release, so the dictionary never names an insert that may
        // already be gone.
        m_fxInserts.RemoveKey(nTrack);
        pInsert->Release();
    }
}

void CSeq::ResendParamValues(int nPort)
{
    int nFrom = nPort;
    int nThru = nPort;
    if (nPort < 0) {
        nFrom = 0;
        // With 2 hardware outputs and 3 soft synths the range is 0 to 4. Tracks with a negative
        // port fall outside it.
        nThru = GetHardwareOutCount() + m_softSynths.GetCount() - 1;
    }
    for (int i = 0; i < m_tracks.GetCount(); ++i) {
        CTrack* pTrack = m_tracks.GetAt(i);
        const int nTrackPort = pTrack->GetProps().GetPort();
        if (nTrackPort >= nFrom && nTrackPort <= nThru && !pTrack->IsBusTrack())
            if (ITrackAutomationSet* pSet = pTrack->GetAutomationSet())
                pSet->ResendValues();
    }
    // The host resends everything whichever port was asked for.
    if (m_pHost)
        m_pHost->ResendValues();
}

void CSeq::SendSysxBanks()
{
    ISysxBankLink* pBanks = GetSysxBankLink();
    if (!pBanks)
        return;
    for (int i = 0; i < m_sysxBanks.GetCount(); ++i) {
        CSysxBank* pBank = m_sysxBanks.GetAt(i);
        if (pBank->GetAutoSend())
            pBanks->SendBank(pBank);
    }
}

IInstrument* GetPortInstrument(int nPort, int nChannel)
{
    ITrackEngineLink* pLink = GetTrackEngineLink();
    CSeq* pPlay = pLink ? pLink->GetPlaySequence() : nullptr;
    if (pPlay) {
        // With 4 hardware ports, port 5 is soft synth 1. Hardware ports give a negative number and
        // ports past the last synth one too large, and both fall through to the instrument map.
        // For a synth port the channel plays no part.
        const int nSynth = nPort - pLink->GetHardwareOutPortCount();
        if (nSynth >= 0 && nSynth < pPlay->GetSoftSynthCount())
            return pPlay->GetSoftSynthOutput(nSynth)->GetInstrument();
    }
    return GetPortChannelInstrument(nPort, nChannel);
}

void CSeq::ReplaceTimeServer(ITimeServer* pServer)
{
    if (!pServer || pServer == m_pServer)
        return;
    // Made before anything else changes, so a failure here leaves the song wholly on its old
    // server.
    std::unique_ptr<CMarkerList> pMarkers = m_pMarkers->Duplicate(pServer);
    if (!pMarkers)
        return;
    // The song's own reference, needed because SetTimeServer adds none; the caller keeps its own.
    pServer->AddRef();
    ITimeServer* pOld = m_pServer;
    SetTimeServer(pServer);
    m_pMarkers = std::move(pMarkers);
    if (pOld)
        pOld->Release();
}

CWComPtr<ITimeServer> CSeq::HoldTimeServer() const
{
    // Goes through the slot instead of adding a reference to the plain pointer, since an engine
    // thread may ask while ReplaceTimeServer is exchanging the server.
    return m_pServer.Hold();
}
