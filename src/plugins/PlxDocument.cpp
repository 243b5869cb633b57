/*
 * Loads a Standard MIDI File into a private sequence and hands out its events, tempo, meter and
 * markers through COM interfaces. The constructor creates the sequence from the playing one and
 * gives it a time service of its own; if either cannot be made, m_pSeq stays null and the
 * document's methods fail with E_FAIL. Load fills the sequence, and the getters read from it
 * afterwards. Whatever they return belongs to the caller.
 */
#include "plugins/PlxDocument.h"

#include <cstring>
#include <new>
#include <vector>

#include "engine/MidiEventQueue.h"
#include "fileio/MidiFileReader.h"
#include "fileio/WorkFileStatus.h"
#include "foundation/XTime.h"
#include "model/Event.h"
#include "model/MarkerList.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/TimeServer.h"
#include "model/Track.h"
#include "model/TrackProps.h"
#include "platform/base/CodePage.h"
#include "platform/base/Stream.h"
#include "platform/base/TaskMem.h"
#include "plugins/PlxMaps.h"

namespace {

// Ticks from uticks, halves rounded up.
LONG WholeTicks(LONGLONG nUTicks)
{
    // Adding half a tick before the truncating division does the rounding: were a tick 10 uticks,
    // 14 would give 19 / 10 = 1 and 15 would give 20 / 10 = 2.
    return static_cast<LONG>((nUTicks + CXTime::kUTicksPerTick / 2) / CXTime::kUTicksPerTick);
}

} // namespace

CIPlxDocument::CIPlxDocument(CSeq* pPlaySeq)
{
    if (!pPlaySeq)
        return;
    // A time service of its own, so that loading a file never touches the user's song.
    ITimeServer* pServer = NewTimeServerForSeq(pPlaySeq->GetTimeServer());
    if (!pServer)
        return;
    m_pSeq = CSeq::Create(pPlaySeq);
    if (m_pSeq)
        m_pSeq->ReplaceTimeServer(pServer);
    // The constructor's own reference is given back whether or not a sequence was made to use the
    // service.
    pServer->Release();
}

CIPlxDocument::~CIPlxDocument()
{
    if (m_pSeq)
        CSeq::Destroy(m_pSeq);
}

HRESULT CIPlxDocument::Load(IStream* pStream)
{
    if (!pStream)
        return E_POINTER;
    if (!m_pSeq)
        return E_FAIL;
    // The whole stream is gathered first because the reader works on one block of memory.
    std::vector<BYTE> data;
    try {
        BYTE buffer[16384];
        ULONG cbRead = 0;
        while (SUCCEEDED(pStream->Read(buffer, sizeof buffer, &cbRead)) && cbRead > 0)
            data.insert(data.end(), buffer, buffer + cbRead);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    // Standard MIDI Files of format 0 or 1 only: no RIFF container, no work file.
    if (data.size() < 14 || std::memcmp(data.data(), "MThd", 4) != 0 || data[8] != 0 || data[9] > 1)
        return STG_E_WRITEFAULT;
    // Starts as a failure, so the load succeeds only if the reader reports kWfOk.
    int nStatus = kWfNotLoadable;
    ReadSmfBytes(data.data(), data.size(), FALSE, m_pSeq, &nStatus);
    return nStatus == kWfOk ? S_OK : STG_E_WRITEFAULT;
}

// Merges the events of all the track's streams into one new queue, stream after stream, with the
// track's port and channel applied. *ppQueue is set only once the queue is complete.
HRESULT CIPlxDocument::GetTrackEvents(int nTrack, IPlxEventQueue** ppQueue)
{
    if (!ppQueue)
        return E_POINTER;
    *ppQueue = nullptr;
    if (!m_pSeq)
        return E_FAIL;
    CTrack* pTrack = m_pSeq->GetTrack(nTrack);
    if (!pTrack)
        return E_INVALIDARG;
    auto* pQueue = new (std::nothrow) CMidiEventQueue;
    if (!pQueue)
        return E_OUTOFMEMORY;
    const int nPort = pTrack->GetProps().GetPort();
    const int nChannel = pTrack->GetProps().GetChannel();
    CWArray<CStream*>& streams = pTrack->GetStreamArray();
    for (int s = 0; s < streams.GetCount(); ++s) {
        CStream* pStream = streams.GetAt(s);
        for (int i = 0; i < pStream->GetEventCount(); ++i) {
            CEvent event;
            pStream->GetEventAbs(event, i);
            const int nKind = event.GetKind();
            // Effects sends (91, 94) of a track without a port keep their own channel.
            const bool bKeep = nPort < 0 && nKind == CEvent::Control
                               && (event.GetControlNum() == 91 || event.GetControlNum() == 94);
            // A track channel of -1 leaves the events on their own channels; any other value
            // overrides them, except for the sends kept above.
            if (nChannel != -1 && event.IsChannelEvent() && !bKeep)
                event.SetChannel(nChannel);
            // Only running out of memory ends the copy; after any other result the loop goes on
            // with the next event.
            if (pQueue->AppendEvent(event, nPort) == E_OUTOFMEMORY) {
                pQueue->Release();
                return E_OUTOFMEMORY;
            }
        }
    }
    *ppQueue = pQueue;
    return S_OK;
}

HRESULT CIPlxDocument::GetTempoMap(IPlxTempoMap** ppMap)
{
    if (!ppMap)
        return E_POINTER;
    *ppMap = nullptr;
    if (!m_pSeq)
        return E_FAIL;
    // The time service itself serves as the tempo map, and the query adds the caller's reference.
    return m_pSeq->GetTimeServer()->QueryInterface(IID_IPlxTempoMap, reinterpret_cast<void**>(ppMap));
}

HRESULT CIPlxDocument::GetMeterMap(IPlxMeterMap** ppMap)
{
    if (!ppMap)
        return E_POINTER;
    *ppMap = nullptr;
    if (!m_pSeq)
        return E_FAIL;
    *ppMap = new (std::nothrow) CIPlxDocMeterMap(m_pSeq);
    return *ppMap ? S_OK : E_OUTOFMEMORY;
}

HRESULT CIPlxDocument::GetMarkerMap(IPlxMarkerMap** ppMap)
{
    if (!ppMap)
        return E_POINTER;
    *ppMap = nullptr;
    if (!m_pSeq)
        return E_FAIL;
    *ppMap = new (std::nothrow) CIPlxDocMarkerMap(m_pSeq);
    return *ppMap ? S_OK : E_OUTOFMEMORY;
}

int CIPlxDocMarkerMap::GetMarkerIndexAtTick(LONG nTick)
{
    return m_pSeq->GetMarkerList()->IndexAtTime(CXTime::TicksToUTicks(nTick));
}

int CIPlxDocMarkerMap::GetMarkerCount()
{
    return m_pSeq->GetMarkerList()->GetCount();
}

// A bad index is reported before null pointers are. Musical and sample markers both come back in
// ticks, though the kind still tells them apart; frame markers return their stored value
// unconverted. An unknown kind fails with the outputs untouched.
HRESULT CIPlxDocMarkerMap::GetMarkerAt(int nIndex, LONG* pnTime, LONG* pnTimeKind, WCHAR** ppszName)
{
    const CMarkerList& markers = *m_pSeq->GetMarkerList();
    if (nIndex < 0 || nIndex >= markers.GetCount())
        return E_INVALIDARG;
    if (!pnTime || !pnTimeKind || !ppszName)
        return E_POINTER;
    const CMarkerList::Marker& marker = markers.GetMarker(nIndex);
    switch (marker.nTimeKind) {
    case CMarkerList::kTimeMusical:
    case CMarkerList::kTimeSamples: *pnTime = WholeTicks(markers.GetMarkerUTicks(marker)); break;
    case CMarkerList::kTimeFrames: *pnTime = static_cast<LONG>(marker.dwTimeLow); break;
    default: return E_FAIL;
    }
    *pnTimeKind = marker.nTimeKind;
    *ppszName = nullptr;
    // The conversion may throw; catching it here keeps the exception from crossing the interface
    // and leaves the name null, which becomes E_OUTOFMEMORY below. Time and kind are already
    // written by then.
    try {
        *ppszName = CoTaskMemDupString(Utf8ToUtf16(marker.strName.c_str()).c_str());
    } catch (const std::bad_alloc&) {
    }
    return *ppszName ? S_OK : E_OUTOFMEMORY;
}
