/*
 * Connects the song model to the automation classes by installing creation functions, lookups and
 * services, and takes them out in reverse order. The helpers release the references they take,
 * apart from those that AutomationDocOf and LookUpParamCollection return to their callers. An
 * envelope stream's connection goes through three of the helpers: one creates it, one hands it to
 * another stream and one detaches it from its registrar and its parameter.
 */
#include "automation/AutomationHooks.h"

#include "automation/MidiAutomationHost.h"
#include "automation/ParamConnectionEnvelope.h"
#include "automation/SmfAutomationRender.h"
#include "automation/TrackAutomationSet.h"
#include "model/AudParams.h"
#include "model/DocParams.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "platform/audioengine/AudAutomationDoc.h"
#include "platform/audioengine/AudClipParams.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudParamNames.h"

namespace {

CSmfAutomationRender g_smfRender;

// The caller must release the result. A null document gives null, so callers need not test for one
// first.
IAutomationDoc* AutomationDocOf(CAudDocument* pDocument)
{
    IAutomationDoc* pAutomation = nullptr;
    if (!pDocument || FAILED(pDocument->GetAutomationDocument(&pAutomation)))
        return nullptr;
    return pAutomation;
}

// Fails with E_FAIL when the stream has no song or the song has no automation document.
HRESULT MakeEnvelopeConnection(CStream* pStream, IParamConnection** ppConnection)
{
    CSeq* pSeq = pStream->GetSeq();
    IAutomationDoc* pAutomation = AutomationDocOf(pSeq ? pSeq->GetAudDocument() : nullptr);
    if (!pAutomation)
        return E_FAIL;
    const HRESULT hr = CParamConnectionEnvelope::Create(pAutomation, pStream, ppConnection);
    pAutomation->Release();
    return hr;
}

// Returns S_OK when the parameter let the connection go, otherwise what the registrar answered, or
// S_FALSE when there was no registrar or no envelope connection.
HRESULT UnregisterEnvelopeConnection(IParamConnection* pConnection)
{
    IParamConnectionEnvelope* pEnvelope = nullptr;
    if (FAILED(pConnection->QueryInterface(IID_IParamConnectionEnvelope,
                                           reinterpret_cast<void**>(&pEnvelope))))
        return S_FALSE;
    // The cast adds no reference, so pEnvelope must be held until pOurs is done with.
    auto* pOurs = dynamic_cast<CParamConnectionEnvelope*>(pEnvelope);
    IParamRegistrar* pHost = pOurs ? pOurs->GetHost() : nullptr;
    HRESULT hr = pHost ? pHost->Unregister(pConnection) : S_FALSE;
    if (pHost)
        pHost->Release();
    pEnvelope->Release();
    // A stream brought back by undo attaches its connection again without registering it: the
    // parameter lets it go here too, or the deleted envelope would go on driving it (and the
    // two would keep each other alive).
    IAutomationParam* pParam = nullptr;
    if (SUCCEEDED(pConnection->GetParam(&pParam)) && pParam) {
        IAutomationParamLinks* pLinks = nullptr;
        if (SUCCEEDED(pParam->QueryInterface(IID_IAutomationParamLinks, reinterpret_cast<void**>(&pLinks)))) {
            // Compared with S_OK because S_FALSE also counts as success; any other answer leaves
            // the registrar's result standing.
            if (pLinks->Unadvise(pConnection) == S_OK)
                hr = S_OK;
            pLinks->Release();
        }
        pParam->Release();
    }
    return hr;
}

// A connection of another class is left as it is, without an error.
void HandEnvelopeConnectionTo(IParamConnection* pConnection, CStream* pStream)
{
    IParamConnectionEnvelope* pEnvelope = nullptr;
    if (FAILED(pConnection->QueryInterface(IID_IParamConnectionEnvelope, reinterpret_cast<void**>(&pEnvelope))))
        return;
    if (auto* pOurs = dynamic_cast<CParamConnectionEnvelope*>(pEnvelope))
        pOurs->ServeStream(pStream);
    pEnvelope->Release();
}

// The collection holds its own reference from QueryInterface, so it outlasts the release of
// pAutomation; the caller releases it.
IDocParamCollection* LookUpParamCollection(CAudDocument* pDocument)
{
    IAutomationDoc* pAutomation = AutomationDocOf(pDocument);
    IDocParamCollection* pParams = nullptr;
    if (pAutomation &&
        FAILED(pAutomation->QueryInterface(IID_IDocParamCollection, reinterpret_cast<void**>(&pParams))))
        pParams = nullptr;
    if (pAutomation)
        pAutomation->Release();
    return pParams;
}

}   // namespace

void InstallAutomationFactories()
{
    SetTrackAutomationSetFactory(&CTrackAutomationSet::Create);
    SetMidiAutomationHostFactory(&CMidiAutomationHost::Create);
    CStream::SetEnvelopeConnectionFactory(&MakeEnvelopeConnection);
    CStream::SetEnvelopeConnectionDetach(&UnregisterEnvelopeConnection);
    CStream::SetEnvelopeConnectionHandOver(&HandEnvelopeConnectionTo);
    SetDocParamCollectionLookup(&LookUpParamCollection);
    CAudParamCollectionFactory::Install(&CAudClipParams::Create);
    // The renderer has static storage, so the pointer stays valid until RemoveAutomationFactories
    // clears it.
    SetSmfAutomationRender(&g_smfRender);
    RegisterParamNameService();
    RegisterAutomationDocClass();
}

// Undoes the installation backwards, so each piece goes while those installed before it are still
// in place.
void RemoveAutomationFactories()
{
    RevokeAutomationDocClass();
    RevokeParamNameService();
    SetSmfAutomationRender(nullptr);
    CAudParamCollectionFactory::Install(nullptr);
    SetDocParamCollectionLookup(nullptr);
    CStream::SetEnvelopeConnectionHandOver(nullptr);
    CStream::SetEnvelopeConnectionDetach(nullptr);
    CStream::SetEnvelopeConnectionFactory(nullptr);
    SetMidiAutomationHostFactory(nullptr);
    SetTrackAutomationSetFactory(nullptr);
}
