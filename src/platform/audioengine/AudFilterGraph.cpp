/*
 * Keeps a song's filter graph as a borrowed document pointer, a running flag and a pending-rebuild
 * flag; no audio chain is built here. The bus and input queries first pass through IsStreaming,
 * which joins this state with the shared streamer's, so a stopped graph or a missing document
 * answers S_FALSE to all three. Rebuild leaves the graph stopped, and Restart has to follow before
 * those queries can answer S_OK. Preview calls go on to CAudPreviewChannels together with the
 * graph's own pointer.
 */
#include "platform/audioengine/AudFilterGraph.h"

#include <atomic>
#include <new>

#include "platform/audioengine/AudConfig.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudFx.h"
#include "platform/audioengine/AudMeter.h"
#include "platform/audioengine/AudPreviewChannels.h"
#include "platform/audioengine/AudStreamer.h"
#include "platform/audioengine/AudTrack.h"

namespace {

// Shared by all graphs and not set back here, so a caller compares the values before and after.
std::atomic<LONG> s_nRefreshes{0};

class CAudFilterGraph final : public CUnknownImpl<IAudFilterGraph>
{
public:
    HRESULT SetDocument(CAudDocument* pDoc) override
    {
        // A counted pointer back to the document, which holds the graph, would keep both alive.
        m_pDoc = pDoc;
        return S_OK;
    }
    CAudDocument* GetDocument() override { return m_pDoc; }
    HRESULT GetStatus() override { return S_FALSE; }
    HRESULT Refresh() override
    {
        s_nRefreshes.fetch_add(1);
        return S_OK;
    }

    // Asking twice is the same as asking once: the flag stays set until a Rebuild with a document
    // clears it.
    void RequestRebuild() override { m_bRebuildNeeded = true; }
    HRESULT IsRebuildNeeded() override { return m_bRebuildNeeded ? S_OK : S_FALSE; }
    HRESULT Rebuild(CAudDocument* pDoc) override
    {
        // Tested before anything changes, so a null document leaves the old one, the running state
        // and a pending request in place.
        if (!pDoc)
            return E_POINTER;
        m_pDoc = pDoc;
        m_bRebuildNeeded = false;
        m_bRunning = false;
        return S_OK;
    }
    HRESULT Restart() override
    {
        m_bRunning = true;
        return S_OK;
    }
    HRESULT Stop() override
    {
        m_bRunning = false;
        return S_OK;
    }
    HRESULT GetState() override { return m_bRunning ? S_OK : S_FALSE; }

    HRESULT IsStreaming(int) override
    {
        return m_bRunning && m_pDoc && CAudStreamer::Get().IsStreaming(m_pDoc) ? S_OK : S_FALSE;
    }
    HRESULT HasMeteredBuses() override
    {
        if (IsStreaming(0) != S_OK)
            return S_FALSE;
        // m_pDoc needs no test of its own here, since IsStreaming answers S_OK only with a
        // document set.
        return m_pDoc->GetVirtualBusCount() + AudGetBusCounts().nAuxBuses > 0 ? S_OK : S_FALSE;
    }
    HRESULT IsMonitoringInput() override
    {
        if (IsStreaming(0) != S_OK)
            return S_FALSE;
        const int nInputs = CAudStreamer::Get().GetDeviceInfo().nInputs;
        for (int nTrack : m_pDoc->GetTrackNumbers()) {
            const CAudTrack& track = *m_pDoc->GetTrack(nTrack, FALSE);
            // Channels count from 0: with 2 device inputs, an armed track on channel 0 or 1
            // counts, while -1 or 2 does not.
            if (track.GetArm() && track.GetInputChannel() >= 0 && track.GetInputChannel() < nInputs)
                return S_OK;
        }
        return S_FALSE;
    }
    HRESULT Reset() override
    {
        if (!m_pDoc)
            return E_UNEXPECTED;
        CAudMeters::ResetAll(m_pDoc);
        for (int nTrack : m_pDoc->GetTrackNumbers())
            if (IFxInsert* pInsert = m_pDoc->GetFxInsert(nTrack, FALSE))
                AudResetChain(pInsert->GetChain());
        for (int i = 0; i < m_pDoc->GetFxLoopCount(); ++i)
            if (IFxLoop* pLoop = m_pDoc->GetFxLoop(i); pLoop && (pLoop->GetFlags() & IFxLoop::kHasChain))
                AudResetChain(pLoop->GetChain());
        for (int i = 0; i < m_pDoc->GetFxMasterCount(); ++i)
            if (IFxMaster* pMaster = m_pDoc->GetFxMaster(i))
                AudResetChain(pMaster->GetChain());
        // Comes last, so that the audio mixed again runs through effects that were already reset.
        CAudStreamer::Get().RemixQueue(m_pDoc);
        return S_OK;
    }

    HRESULT OpenPreviewChannel(DWORD dwBus, int* pnChannel) override
    {
        return CAudPreviewChannels::Open(this, dwBus, pnChannel);
    }
    HRESULT ClosePreviewChannel(int nChannel) override
    {
        return CAudPreviewChannels::Close(this, nChannel);
    }
    HRESULT HoldPreviewChannel(int nChannel) override
    {
        return CAudPreviewChannels::Hold(this, nChannel);
    }
    HRESULT ReleasePreviewChannel(int nChannel) override
    {
        return CAudPreviewChannels::Release(this, nChannel);
    }
    HRESULT SetPreviewEvents(int nChannel, CAudEvent** ppEvents, int nCount) override
    {
        return CAudPreviewChannels::SetEvents(this, nChannel, ppEvents, nCount);
    }
    HRESULT StartPreview(int nChannel) override
    {
        return CAudPreviewChannels::Start(this, nChannel);
    }
    HRESULT StopPreview(int nChannel) override
    {
        return CAudPreviewChannels::Stop(this, nChannel);
    }
    HRESULT IsPreviewIdle(int nChannel) override
    {
        return CAudPreviewChannels::IsIdle(this, nChannel);
    }

private:
    // The preview calls identify the graph by its pointer, so its channels are closed while that
    // pointer is still valid.
    ~CAudFilterGraph() override { CAudPreviewChannels::CloseAll(this); }

    CAudDocument* m_pDoc = nullptr;
    bool m_bRebuildNeeded = false;
    bool m_bRunning = true;
};

} // namespace

LONG CAudFilterGraphFactory::GetRefreshCount()
{
    return s_nRefreshes.load();
}

HRESULT CAudFilterGraphFactory::Create(IAudFilterGraph** ppGraph)
{
    if (!ppGraph)
        return E_POINTER;
    *ppGraph = new (std::nothrow) CAudFilterGraph;
    return *ppGraph ? S_OK : E_OUTOFMEMORY;
}
