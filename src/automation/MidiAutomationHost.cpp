/*
 * Builds and owns the objects that tie a song's parameters to MIDI: two managers made at creation,
 * and a set of control-surface connections made on first request. The surface needs the automation
 * document, so SetAutomationDoc has to come before the first useful GetSurfaceConnections. A
 * surface is published only when complete, which lets the render, refresh and touch methods use
 * its entries without null checks. Those methods take the same lock as the creation, so they see
 * either no surface or a whole one.
 */
#include "automation/MidiAutomationHost.h"

#include <new>

#include "automation/MidiConnection.h"
#include "automation/MidiInConnection.h"
#include "automation/ParamLinks.h"
#include "platform/audioengine/AudAutomationDoc.h"

HRESULT CMidiAutomationHost::Create(IMidiAutomationHost** ppHost)
{
    if (!ppHost)
        return E_POINTER;
    *ppHost = nullptr;
    // The count starts at 1, and that reference becomes the caller's. On failure nobody else holds
    // the host, so it is deleted directly.
    CMidiAutomationHost* pHost = new (std::nothrow) CMidiAutomationHost;
    if (!pHost)
        return E_FAIL;
    pHost->m_pInputs.reset(new (std::nothrow) CMidiInConnectionMgr);
    pHost->m_pRemote.reset(new (std::nothrow) CRemoteControlMgr(*pHost));
    if (!pHost->m_pInputs || !pHost->m_pRemote) {
        delete pHost;
        return E_FAIL;
    }
    *ppHost = pHost;
    return S_OK;
}

CMidiAutomationHost::~CMidiAutomationHost()
{
    // The surface inputs were created on the manager in m_pInputs and unregister while being
    // released, so they must go before that manager does.
    if (m_pSurface)
        ReleaseSurface(*m_pSurface);
    m_pRemote.reset();
    m_pInputs.reset();
    if (m_pAutomationDoc)
        m_pAutomationDoc->Release();
}

ULONG CMidiAutomationHost::AddRef()
{
    return m_nRef.fetch_add(1, std::memory_order_relaxed) + 1;
}

ULONG CMidiAutomationHost::Release()
{
    const ULONG nRef = m_nRef.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (nRef == 0)
        delete this;
    return nRef;
}

void CMidiAutomationHost::SetAutomationDoc(IAutomationDoc* pDoc)
{
    // The first document stays for the host's life; later calls change nothing.
    if (m_pAutomationDoc || !pDoc)
        return;
    pDoc->AddRef();
    m_pAutomationDoc = pDoc;
}

bool CMidiAutomationHost::MakeSurface(CSurfaceConnections& surface)
{
    for (int s = 0; s < CSurfaceConnections::kStrips; ++s) {
        for (auto& group : surface.pInputs) {
            // A failure leaves the surface partly filled. The entries start as null, so
            // ReleaseSurface can take back just those that were made.
            if (FAILED(CRemoteSyncMidiConnection::Create(&group[s], m_pAutomationDoc, m_pInputs.get())))
                return false;
            group[s]->SetNotifySelf(0);
        }
        if (FAILED(CTrackMidiOutConnection::Create(&surface.pOutputs[s], m_pAutomationDoc)))
            return false;
        surface.pOutputs[s]->SetSurface(TRUE);
    }
    return true;
}

CSurfaceConnections* CMidiAutomationHost::GetSurfaceConnections()
{
    std::lock_guard lock(m_lock);
    // Without a document this returns null and stores nothing, so a later call can still build the
    // surface.
    if (m_pSurface || !m_pAutomationDoc)
        return m_pSurface.get();
    std::unique_ptr<CSurfaceConnections> pSurface(new (std::nothrow) CSurfaceConnections);
    if (!pSurface)
        return nullptr;
    if (!MakeSurface(*pSurface)) {
        ReleaseSurface(*pSurface);
        return nullptr;
    }
    m_pSurface = std::move(pSurface);
    return m_pSurface.get();
}

void CMidiAutomationHost::ReleaseSurface(CSurfaceConnections& surface)
{
    for (int s = 0; s < CSurfaceConnections::kStrips; ++s) {
        for (auto& group : surface.pInputs) {
            if (CRemoteSyncMidiConnection* pInput = group[s]) {
                // The connection leaves its parameter and the manager first, while the host's
                // reference still keeps it alive.
                DetachFromParam(pInput);
                pInput->Unregister();
                pInput->Release();
                group[s] = nullptr;
            }
        }
        if (CTrackMidiOutConnection* pOutput = surface.pOutputs[s]) {
            DetachFromParam(pOutput);
            pOutput->Release();
            surface.pOutputs[s] = nullptr;
        }
    }
}

HRESULT CMidiAutomationHost::RenderSurfaceStrip(int nStrip, CMidiEventQueue* pQueue, LONG nFrom, LONG nTo)
{
    std::lock_guard lock(m_lock);
    if (!m_pSurface)
        return S_FALSE;
    int s = CSurfaceConnections::kStrips - 1;
    if (nStrip != CSurfaceConnections::kBusTrackNumber) {
        // With a base of 5, track 4 gives strip 0 and track 11 gives strip 7. Track 12 would give
        // 8, the bus strip, and is refused.
        s = nStrip - m_pSurface->nBaseStrip + 1;
        if (s < 0 || s > CSurfaceConnections::kStrips - 2)
            return S_FALSE;
    }
    return m_pSurface->pOutputs[s]->RenderTo(pQueue, nullptr, 0, nFrom, nTo);
}

void CMidiAutomationHost::RefreshSurfaceOutputs()
{
    std::lock_guard lock(m_lock);
    if (!m_pSurface)
        return;
    for (CTrackMidiOutConnection* pOutput : m_pSurface->pOutputs) {
        double dValue = 0.0;
        if (SUCCEEDED(pOutput->GetCurrentValue(&dValue)))
            pOutput->OnNotify(dValue);
    }
}

HRESULT CMidiAutomationHost::EndTouches()
{
    std::lock_guard lock(m_lock);
    if (!m_pSurface)
        return S_FALSE;
    for (int s = 0; s < CSurfaceConnections::kStrips; ++s)
        for (int g = 0; g < 3; ++g) {
            // The first failure ends the walk, so the inputs after it are not asked.
            const HRESULT hr = m_pSurface->pInputs[g][s]->EndTouch();
            if (FAILED(hr))
                return hr;
        }
    return S_OK;
}
