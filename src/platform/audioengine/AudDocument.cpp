/*
 * Holds the audio state of one song: tracks and FX inserts keyed by track number, FX loops and
 * masters in slots by bus, bus levels and output destinations, and counted references to a filter
 * graph and an automation document. Create fills in defaults, and the constructor sizes the buses
 * and builds their effects from the audio configuration. Tracks and inserts are made on demand and
 * renumbered separately, so a caller moving a track handles both. A stored bus destination stays
 * pending until it is folded onto the outputs present or replaced by an explicit choice.
 */
#include "platform/audioengine/AudDocument.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <new>
#include <string>

#include <unistd.h>

#include "platform/audioengine/AudAutomationDoc.h"
#include "platform/audioengine/AudSettings.h"
#include "platform/audioengine/AudChannels.h"
#include "platform/audioengine/AudFilterGraph.h"
#include "platform/audioengine/AudFx.h"
#include "platform/audioengine/AudFxFactory.h"
#include "platform/audioengine/AudTrack.h"
#include "platform/audioengine/DocParamCollection.h"
#include "platform/audioengine/AudTransport.h"
#include "platform/audioengine/AudioEngine.h"
#include "platform/audioengine/VideoPlayer.h"
#include "platform/audioengine/VideoTrack.h"
#include "platform/base/TimeConvert.h"

namespace {

// Places the chain of a loop or master the document holds at its bus.
void PlaceChain(IFxChain* pChain, const CFxChainSite& site)
{
    // The cast yields null for a null chain or another IFxChain implementation, and both are left
    // alone.
    if (auto* pAudChain = dynamic_cast<CAudFxChain*>(pChain))
        pAudChain->SetSite(site);
}

// Stores pObject (a reference added) at nIndex, growing the list; a null clears the slot and
// drops empty slots from the end.
template <class List, class T>
BOOL SetAt(List& list, int nIndex, T* pObject)
{
    if (nIndex < 0)
        return FALSE;
    if (pObject) {
        if (static_cast<size_t>(nIndex) >= list.size())
            list.resize(nIndex + 1);
        // Taken before reset drops the slot's old reference, so storing the object a slot already
        // holds cannot destroy it.
        pObject->AddRef();
        list[nIndex].reset(pObject);
    } else if (static_cast<size_t>(nIndex) < list.size()) {
        list[nIndex].reset();
        // Only the tail is trimmed, so the remaining objects keep their indices: clearing slot 2
        // of [A, empty, B] leaves [A], while clearing slot 0 leaves three slots.
        while (!list.empty() && !list.back())
            list.pop_back();
    }
    return TRUE;
}

// SetAt for a loop or master: its chain is placed at site, and the one it replaces placed
// nowhere before its last reference may go.
template <class List, class T>
BOOL SetPlacedAt(List& list, int nIndex, T* pObject, const CFxChainSite& site)
{
    if (nIndex < 0)
        return FALSE;
    // Storing the same object again skips this step, since its chain is about to be placed at site
    // anyway.
    if (static_cast<size_t>(nIndex) < list.size() && list[nIndex] && list[nIndex].get() != pObject)
        PlaceChain(list[nIndex]->GetChain(), {});
    if (pObject)
        PlaceChain(pObject->GetChain(), site);
    return SetAt(list, nIndex, pObject);
}

// Swaps one counted reference for another. The new object gains its reference before the old one
// is released, so replacing an object with itself keeps it alive; a null pNew just releases and
// clears.
template <class T>
void Replace(T*& pHeld, T* pNew)
{
    if (pNew)
        pNew->AddRef();
    if (pHeld)
        pHeld->Release();
    pHeld = pNew;
}

} // namespace

CAudDocument* CAudDocument::Create(IAudFilterGraph* pGraph, IAutomationDoc* pAutomationDoc,
                                   int nSampleRate, int nBitDepth)
{
    // A graph is required, whereas a null automation document makes a new one here. For the rate
    // and the depth, -1 selects the default.
    if (!pGraph)
        return nullptr;
    IAutomationDoc* pOwnAutomation = nullptr;
    if (!pAutomationDoc) {
        if (FAILED(CAudAutomationDoc::Create(&pOwnAutomation)))
            return nullptr;
        pAutomationDoc = pOwnAutomation;
    }
    CAudDocument* pDoc = new (std::nothrow) CAudDocument(pGraph, pAutomationDoc,
        nSampleRate == -1 ? AudGetDefaultSampleRate() : nSampleRate,
        nBitDepth == -1 ? kDefaultBitDepth : nBitDepth);
    // The constructor added a reference of its own, so the one from creation is given up here.
    // This runs after a failed allocation too, so nothing stays held.
    if (pOwnAutomation)
        pOwnAutomation->Release();
    return pDoc;
}

CAudDocument::CAudDocument(IAudFilterGraph* pGraph, IAutomationDoc* pAutomationDoc,
                           int nSampleRate, int nBitDepth)
    : m_pGraph(pGraph), m_pAutomationDoc(pAutomationDoc), m_nSampleRate(nSampleRate),
      m_nBitDepth(nBitDepth)
{
    m_pGraph->AddRef();
    m_pAutomationDoc->AddRef();
    IAudConfig* pConfig = nullptr;
    int nAuxBuses = 0;
    if (SUCCEEDED(AudGetAudioConfig(&pConfig))) {
        // A negative count is treated as none. If the configuration cannot be had, the document
        // starts with no buses and so with no loops or masters.
        m_buses.resize(std::max(0, pConfig->GetVirtualBusCount()));
        nAuxBuses = std::max(0, pConfig->GetAuxBusCount());
        pConfig->Release();
    }
    for (size_t i = 0; i < m_buses.size(); ++i)
        m_buses[i].strDescription.Format("Шина %d", static_cast<int>(i) + 1);
    // An FX loop for each aux bus and an FX master for each virtual main bus, so a song's
    // effects have somewhere to go; a loop or master that cannot be made leaves its slot empty.
    IFxFactory* pFactory = nullptr;
    if (AudGetFxFactory(&pFactory) && pFactory) {
        m_fxLoops.resize(nAuxBuses);
        for (int i = 0; i < nAuxBuses; ++i) {
            IFxLoop* pLoop = nullptr;
            if (SUCCEEDED(pFactory->CreateFxLoop(&pLoop)) && pLoop) {
                pLoop->SetIndex(i);
                // The slot takes over the reference the factory handed out, so there is no AddRef
                // here as there is in SetAt.
                m_fxLoops[i].reset(pLoop);
                PlaceChain(pLoop->GetChain(), {this, kAuxBusOwnerClass, i});
            }
        }
        m_fxMasters.resize(m_buses.size());
        for (size_t i = 0; i < m_buses.size(); ++i) {
            IFxMaster* pMaster = nullptr;
            if (SUCCEEDED(pFactory->CreateFxMaster(&pMaster)) && pMaster) {
                m_fxMasters[i].reset(pMaster);
                PlaceChain(pMaster->GetChain(), {this, kMainBusOwnerClass, static_cast<int>(i)});
            }
        }
        pFactory->Release();
    }
    m_pVideoTrack.reset(new (std::nothrow) CVideoTrack);
    // The player is built on a reference to the track, so the track comes first. The two exist
    // together or not at all: if the player cannot be made, the track is dropped again.
    if (m_pVideoTrack)
        m_pVideoPlayer.reset(new (std::nothrow) CVideoPlayer(*m_pVideoTrack, m_nSampleRate));
    if (!m_pVideoPlayer)
        m_pVideoTrack.reset();
}

BOOL CAudDocument::SetBitDepth(int nBits)
{
    if (nBits != 16 && nBits != 24)
        return FALSE;
    m_nBitDepth = nBits;
    return TRUE;
}

CAudDocument* CAudDocument::CreateCopy() const
{
    // The copy shares this document's graph and automation document, and the constructor gives it
    // FX loops and masters of its own. Tracks, inserts and soft synth sinks are not carried over;
    // only the values assigned below are.
    CAudDocument* pCopy = new (std::nothrow) CAudDocument(m_pGraph, m_pAutomationDoc,
                                                          m_nSampleRate, m_nBitDepth);
    if (!pCopy)
        return nullptr;
    pCopy->m_ctrlValues = m_ctrlValues;
    pCopy->m_buses = m_buses;
    pCopy->m_auxVolume = m_auxVolume;
    pCopy->m_nLoopStart = m_nLoopStart;
    pCopy->m_nLoopEnd = m_nLoopEnd;
    pCopy->m_nPunchIn = m_nPunchIn;
    pCopy->m_nPunchOut = m_nPunchOut;
    return pCopy;
}

CAudDocument::~CAudDocument()
{
    // The sinks' owner is going with the document: the chains that end below tell no one.
    m_advise.clear();
    // Chains were placed with a pointer to this document, so tracks and effects go while the
    // graph, the automation document and the other members still exist.
    m_tracks.clear();
    m_fxInserts.clear();
    m_fxLoops.clear();
    m_fxMasters.clear();
    // The transport keeps a plain pointer to the document it plays, which would dangle after this.
    if (CAudTransport::m_pPlayDoc == this)
        CAudTransport::SetPlayDocument(nullptr, FALSE);
    // A graph shared with a copy outlives this document; it must not point at it.
    if (m_pGraph->GetDocument() == this)
        m_pGraph->SetDocument(nullptr);
    m_pGraph->Release();
    m_pAutomationDoc->Release();
    Replace<ITimeConvert>(m_pTimeConverter, nullptr);
    Replace<IUnknown>(m_pPitchMarkers, nullptr);
}

CAudTrack* CAudDocument::GetTrack(int nTrack, BOOL bCreate)
{
    // The document keeps ownership of the track returned. Null means there is no such track and
    // bCreate was not set, or the allocation failed.
    const auto it = m_tracks.find(nTrack);
    if (it != m_tracks.end())
        return it->second.get();
    if (!bCreate)
        return nullptr;
    CAudTrack* pTrack = new (std::nothrow) CAudTrack;
    if (pTrack)
        m_tracks.emplace(nTrack, pTrack);
    return pTrack;
}

void CAudDocument::SetTrack(int nTrack, CAudTrack* pTrack)
{
    // The document takes ownership of pTrack, and a track already under that number is deleted.
    // Null removes the entry.
    if (pTrack)
        m_tracks[nTrack].reset(pTrack);
    else
        m_tracks.erase(nTrack);
}

void CAudDocument::DestroyTrack(int nTrack)
{
    m_tracks.erase(nTrack);
}

BOOL CAudDocument::RenumberTrack(int nOld, int nNew)
{
    // An unknown nOld fails even when both numbers are equal, and an nNew in use fails with both
    // tracks left as they were. With tracks 1 and 3, 1 to 2 works and 1 to 3 is refused.
    const auto it = m_tracks.find(nOld);
    if (it == m_tracks.end())
        return FALSE;
    if (nOld == nNew)
        return TRUE;
    if (m_tracks.count(nNew))
        return FALSE;
    // Only the owning pointer moves, so pointers to the track held elsewhere stay valid. The
    // track's FX insert keeps its old number until RenumberFxInsert is called.
    std::unique_ptr<CAudTrack> pTrack = std::move(it->second);
    m_tracks.erase(it);
    m_tracks.emplace(nNew, std::move(pTrack));
    return TRUE;
}

BOOL CAudDocument::SwapTrackDocument(int nTrack, CAudDocument* pOther)
{
    if (!pOther)
        return FALSE;
    if (pOther == this)
        return TRUE;
    std::unique_ptr<CAudTrack> pMine;
    std::unique_ptr<CAudTrack> pTheirs;
    // Both tracks are taken out before either is put back, because emplace does not overwrite an
    // existing key. If just one document has the track, it moves across; if neither has it,
    // nothing changes and the result is still TRUE.
    if (const auto it = m_tracks.find(nTrack); it != m_tracks.end()) {
        pMine = std::move(it->second);
        m_tracks.erase(it);
    }
    if (const auto it = pOther->m_tracks.find(nTrack); it != pOther->m_tracks.end()) {
        pTheirs = std::move(it->second);
        pOther->m_tracks.erase(it);
    }
    if (pTheirs)
        m_tracks.emplace(nTrack, std::move(pTheirs));
    if (pMine)
        pOther->m_tracks.emplace(nTrack, std::move(pMine));
    return TRUE;
}

std::vector<int> CAudDocument::GetTrackNumbers() const
{
    std::vector<int> numbers;
    numbers.reserve(m_tracks.size());
    for (const auto& [nTrack, pTrack] : m_tracks)
        numbers.push_back(nTrack);
    return numbers;
}

void CAudDocument::ScanForSoloTracks()
{
    // The flag is a cached result. SetTrack, DestroyTrack and SwapTrackDocument do not refresh it,
    // so scan again after changing tracks or their solo state.
    m_bSoloActive = std::any_of(m_tracks.begin(), m_tracks.end(),
                                [](const auto& entry) { return entry.second->GetSolo(); });
}

LONGLONG CAudDocument::CalcDuration() const
{
    // The length of the longest track, or 0 without tracks.
    LONGLONG nDuration = 0;
    for (const auto& [nTrack, pTrack] : m_tracks)
        nDuration = std::max(nDuration, pTrack->GetLength());
    return nDuration;
}

CString CAudDocument::MakeTempName() const
{
    // The process id separates running programs and the counter separates calls, from several
    // threads too: process 4120 gets tonvale-4120-0.wav, then tonvale-4120-1.wav. Only a name is
    // made; no file is created.
    static std::atomic<unsigned> s_nNext{0};
    std::error_code error;
    std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error)
        folder = "/tmp";
    const std::string strName = "tonvale-" + std::to_string(getpid()) + "-" +
                                std::to_string(s_nNext++) + ".wav";
    return CString((folder / strName).c_str());
}

HRESULT CAudDocument::GetAutomationDocument(IAutomationDoc** ppDoc) const
{
    if (!ppDoc)
        return E_POINTER;
    // The reference added here belongs to the caller, who must release it. GetFilterGraph works
    // the same way.
    m_pAutomationDoc->AddRef();
    *ppDoc = m_pAutomationDoc;
    return S_OK;
}

HRESULT CAudDocument::GetFilterGraph(IAudFilterGraph** ppGraph) const
{
    if (!ppGraph)
        return E_POINTER;
    m_pGraph->AddRef();
    *ppGraph = m_pGraph;
    return S_OK;
}

void CAudDocument::SetTimeConverter(ITimeConvert* pConverter)
{
    Replace(m_pTimeConverter, pConverter);
}

void CAudDocument::SetPitchMarkers(IUnknown* pPitchMarkers)
{
    Replace(m_pPitchMarkers, pPitchMarkers);
}

HRESULT CAudDocument::AdviseSoftSynth(ISoftSynthAdvise* pAdvise, BOOL bAdvise)
{
    if (!pAdvise)
        return E_POINTER;
    // Sinks are kept as plain pointers without a reference, so a sink must unadvise before it is
    // destroyed. Advising twice keeps one entry, and unadvising an unknown sink still returns
    // S_OK.
    const auto it = std::find(m_advise.begin(), m_advise.end(), pAdvise);
    if (bAdvise && it == m_advise.end())
        m_advise.push_back(pAdvise);
    else if (!bAdvise && it != m_advise.end())
        m_advise.erase(it);
    return S_OK;
}

void CAudDocument::NotifySoftSynth(BOOL bAdded, LPCSTR pszName, IUnknown* pSynth, const GUID& id)
{
    // A sink may advise or unadvise while told.
    const std::vector<ISoftSynthAdvise*> sinks = m_advise;
    // The loop walks the copy, so a sink that unadvises during the round may still be called in it
    // and has to live until the round ends.
    for (ISoftSynthAdvise* pAdvise : sinks) {
        if (bAdded)
            pAdvise->OnSoftSynthAdded(pszName, pSynth, id);
        else
            pAdvise->OnSoftSynthRemoved(pSynth);
    }
}

int CAudDocument::GetCurrentCtrlValue(int nLow, int nHigh) const
{
    const auto it = m_ctrlValues.find({nLow, nHigh});
    // -1 stands for a controller that was never set, so a stored -1 cannot be told apart from it.
    return it == m_ctrlValues.end() ? -1 : it->second;
}

void CAudDocument::SetCurrentCtrlValue(int nLow, int nHigh, int nValue)
{
    m_ctrlValues[{nLow, nHigh}] = nValue;
}

std::vector<CAudDocument::CCtrlValue> CAudDocument::GetCurrentCtrlValues() const
{
    std::vector<CCtrlValue> values;
    values.reserve(m_ctrlValues.size());
    for (const auto& [key, nValue] : m_ctrlValues)
        values.push_back({key.first, key.second, nValue});
    return values;
}

int CAudDocument::GetVirtualBusHardwareDest(int nBus) const
{
    if (nBus < 0 || nBus >= GetVirtualBusCount())
        return -1;
    const CBus& bus = m_buses[nBus];
    // Without a pending stored number the settled destination applies. A pending one is folded
    // anew on each call, so the answer follows the current number of outputs.
    if (!bus.bStoredPending)
        return bus.nHardwareDest;
    const int nOutputs = CAudChannels::GetOutputCount();
    // With 4 outputs, a stored 6 folds to 2 and a stored -1 stays -1. A stored -6 gives -2, which
    // is out of range, so the bus keeps nHardwareDest. With no outputs the result is -1, which
    // also avoids a division by zero.
    const int nFolded = nOutputs != 0 ? bus.nStoredDest % nOutputs : -1;
    return nFolded >= -1 && nFolded < nOutputs ? nFolded : bus.nHardwareDest;
}

BOOL CAudDocument::SetVirtualBusHardwareDest(int nBus, int nDest)
{
    // Unlike a stored number, an explicit choice must name an existing output or be -1. It cancels
    // any pending stored number.
    if (nBus < 0 || nBus >= GetVirtualBusCount() || nDest < -1 || nDest >= CAudChannels::GetOutputCount())
        return FALSE;
    m_buses[nBus].nHardwareDest = nDest;
    m_buses[nBus].bStoredPending = false;
    return TRUE;
}

BOOL CAudDocument::SetVirtualBusStoredDest(int nBus, int nStored)
{
    if (nBus < 0 || nBus >= GetVirtualBusCount())
        return FALSE;
    // Kept exactly as given, with no check against the outputs; GetVirtualBusHardwareDest folds it
    // when asked.
    m_buses[nBus].nStoredDest = nStored;
    m_buses[nBus].bStoredPending = true;
    return TRUE;
}

void CAudDocument::FoldStoredDests()
{
    for (int nBus = 0; nBus < GetVirtualBusCount(); ++nBus) {
        if (m_buses[nBus].bStoredPending) {
            // The flag has to be cleared after this line, because the getter folds only while it
            // is set. With 2 outputs a stored 5 becomes 1, and from then on
            // GetVirtualBusStoredDest answers 1, no longer 5.
            m_buses[nBus].nHardwareDest = GetVirtualBusHardwareDest(nBus);
            m_buses[nBus].bStoredPending = false;
        }
    }
}

int CAudDocument::GetVirtualBusStoredDest(int nBus) const
{
    if (nBus < 0 || nBus >= GetVirtualBusCount())
        return -1;
    const CBus& bus = m_buses[nBus];
    // While pending, this returns the unfolded number, so it survives being read and stored again
    // on a machine with fewer outputs.
    return bus.bStoredPending ? bus.nStoredDest : bus.nHardwareDest;
}

int CAudDocument::GetVirtualBusInterleave(int nBus) const
{
    return nBus >= 0 && nBus < GetVirtualBusCount() ? m_buses[nBus].nInterleave : -1;
}

BOOL CAudDocument::SetVirtualBusInterleave(int nBus, int nInterleave)
{
    if (nBus < 0 || nBus >= GetVirtualBusCount())
        return FALSE;
    // Only the bus number is checked; the interleave value itself is stored as given.
    m_buses[nBus].nInterleave = nInterleave;
    return TRUE;
}

CString CAudDocument::GetVirtualBusDescription(int nBus) const
{
    return nBus >= 0 && nBus < GetVirtualBusCount() ? m_buses[nBus].strDescription : CString();
}

BOOL CAudDocument::SetVirtualBusDescription(int nBus, const CString& strDescription)
{
    if (nBus < 0 || nBus >= GetVirtualBusCount())
        return FALSE;
    m_buses[nBus].strDescription = strDescription;
    return TRUE;
}

int CAudDocument::GetRequiredVirtualBusCount() const
{
    // Counts up to the highest bus in use, not the number of buses used: tracks going to buses 0
    // and 3 need 4. An output channel of -1 adds nothing.
    int nCount = 0;
    for (const auto& [nTrack, pTrack] : m_tracks)
        nCount = std::max(nCount, pTrack->GetOutputChannel() + 1);
    return nCount;
}

int CAudDocument::GetRequiredFxLoopCount() const
{
    // Here too the highest index decides: a song whose tracks use only send 2 needs 3 loops.
    int nCount = 0;
    for (const auto& [nTrack, pTrack] : m_tracks)
        for (int nSend = 0; nSend < CAudTrack::kSendCount; ++nSend)
            if (pTrack->GetUseAuxBus(nSend))
                nCount = std::max(nCount, nSend + 1);
    return nCount;
}

void CAudDocument::SetLoopRange(LONGLONG nStart, LONGLONG nEnd)
{
    // Neither the order nor the sign of the two positions is checked.
    m_nLoopStart = nStart;
    m_nLoopEnd = nEnd;
}

IFxInsert* CAudDocument::GetFxInsert(int nTrack, BOOL bCreate)
{
    const auto it = m_fxInserts.find(nTrack);
    if (it != m_fxInserts.end())
        return it->second.get();
    if (!bCreate)
        return nullptr;
    // The chain learns its owner and track number here, which is why a later renumbering has to
    // tell it.
    IFxInsert* pInsert = new (std::nothrow) CAudFxInsert(CFxChainSite{this, kTrackOwnerClass, nTrack});
    if (pInsert)
        m_fxInserts.emplace(nTrack, pInsert);
    return pInsert;
}

void CAudDocument::DestroyFxInsert(int nTrack)
{
    m_fxInserts.erase(nTrack);
}

BOOL CAudDocument::RenumberFxInsert(int nOld, int nNew)
{
    const auto it = m_fxInserts.find(nOld);
    if (it == m_fxInserts.end())
        return FALSE;
    if (nOld == nNew)
        return TRUE;
    if (m_fxInserts.count(nNew))
        return FALSE;
    // Holding the reference here keeps the insert alive between leaving the old key and entering
    // the new one. While its chain is told of the new number, GetFxInsert finds it under neither.
    ComPtr<IFxInsert> pInsert = std::move(it->second);
    m_fxInserts.erase(it);
    if (IFxChain* pChain = pInsert->GetChain())
        pChain->OnTrackNumberChanged(nNew);
    m_fxInserts.emplace(nNew, std::move(pInsert));
    return TRUE;
}

IFxLoop* CAudDocument::GetFxLoop(int nIndex) const
{
    // Null answers both an index out of range and a slot left empty.
    return nIndex >= 0 && nIndex < GetFxLoopCount() ? m_fxLoops[nIndex].get() : nullptr;
}

void CAudDocument::ReattachFxAutomation()
{
    const auto reattach = [](IFxChain* pChain) {
        if (auto* pAudChain = dynamic_cast<CAudFxChain*>(pChain))
            pAudChain->ReattachAutomation();
    };
    // Inserts are stored only when they were made, so they need no null test; loop and master
    // slots can be empty.
    for (const auto& [nTrack, pInsert] : m_fxInserts)
        reattach(pInsert->GetChain());
    for (const ComPtr<IFxLoop>& pLoop : m_fxLoops)
        if (pLoop)
            reattach(pLoop->GetChain());
    for (const ComPtr<IFxMaster>& pMaster : m_fxMasters)
        if (pMaster)
            reattach(pMaster->GetChain());
}

BOOL CAudDocument::SetFxLoop(int nIndex, IFxLoop* pLoop)
{
    // Null empties the slot and may shorten the list. A replaced loop's chain loses its site
    // first, so it no longer points at this document if someone else still holds it.
    return SetPlacedAt(m_fxLoops, nIndex, pLoop, {this, kAuxBusOwnerClass, nIndex});
}

IFxMaster* CAudDocument::GetFxMaster(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetFxMasterCount() ? m_fxMasters[nIndex].get() : nullptr;
}

BOOL CAudDocument::SetFxMaster(int nIndex, IFxMaster* pMaster)
{
    return SetPlacedAt(m_fxMasters, nIndex, pMaster, {this, kMainBusOwnerClass, nIndex});
}

void CAudDocument::SwapPropsWith(CAudDocument* pOther)
{
    if (!pOther || pOther == this)
        return;
    // The bus lists are exchanged whole, so the bus counts change places too. Tracks, effects, the
    // sample rate and the punch points stay with their own document.
    std::swap(m_ctrlValues, pOther->m_ctrlValues);
    std::swap(m_buses, pOther->m_buses);
    std::swap(m_auxVolume, pOther->m_auxVolume);
    std::swap(m_nLoopStart, pOther->m_nLoopStart);
    std::swap(m_nLoopEnd, pOther->m_nLoopEnd);
}

void CAudDocument::CopyPropsTo(CAudDocument* pOther) const
{
    if (!pOther || pOther == this)
        return;
    // Overwrites the same set of values that SwapPropsWith exchanges, including the number of
    // buses.
    pOther->m_ctrlValues = m_ctrlValues;
    pOther->m_buses = m_buses;
    pOther->m_auxVolume = m_auxVolume;
    pOther->m_nLoopStart = m_nLoopStart;
    pOther->m_nLoopEnd = m_nLoopEnd;
}

// Bus levels.
std::array<double, CAudDocument::kAuxBuses> CAudDocument::MakeUnityGains()
{
    // A local std::array of doubles starts with indeterminate values, so every gain is set to 1.0,
    // which leaves the level unchanged.
    std::array<double, kAuxBuses> gains;
    gains.fill(1.0);
    return gains;
}

double CAudDocument::GetVirtualBusVolume(int nBus) const
{
    // The setter accepts no negative gain, so -1.0 can only mean a bad bus number.
    return nBus >= 0 && nBus < GetVirtualBusCount() ? m_buses[nBus].dVolume : -1.0;
}

BOOL CAudDocument::SetVirtualBusVolume(int nBus, double dGain)
{
    // Written as a negated comparison so that NaN is refused along with negative gains. There is
    // no upper limit.
    if (nBus < 0 || nBus >= GetVirtualBusCount() || !(dGain >= 0.0))
        return FALSE;
    m_buses[nBus].dVolume = dGain;
    return TRUE;
}

double CAudDocument::GetVirtualBusPan(int nBus) const
{
    return nBus >= 0 && nBus < GetVirtualBusCount() ? m_buses[nBus].dPan : -1.0;
}

BOOL CAudDocument::SetVirtualBusPan(int nBus, double dPan)
{
    // Pan runs from 0.0 to 1.0 with both ends allowed; NaN fails the negated test here as well.
    if (nBus < 0 || nBus >= GetVirtualBusCount() || !(dPan >= 0.0 && dPan <= 1.0))
        return FALSE;
    m_buses[nBus].dPan = dPan;
    return TRUE;
}

double CAudDocument::GetAuxBusVolume(int nAux) const
{
    // The limit is the fixed size kAuxBuses, not the number of FX loops, so a level can be read
    // and set for an aux bus that has no loop.
    return nAux >= 0 && nAux < kAuxBuses ? m_auxVolume[nAux] : -1.0;
}

BOOL CAudDocument::SetAuxBusVolume(int nAux, double dGain)
{
    if (nAux < 0 || nAux >= kAuxBuses || !(dGain >= 0.0))
        return FALSE;
    m_auxVolume[nAux] = dGain;
    return TRUE;
}
