/*
 * Puts an envelope and an output connection into a track's automation set as one undoable step,
 * and serves the undo data's lookups and removals on the same set. Create builds the action and
 * performs it through Insert; Undo and Redo then alternate, held in turn by m_nState. Going in, a
 * connection is added to the set before Reinstate registers it with its host; coming out, it
 * leaves the set before Withdraw unregisters it. The action's own references keep the connections
 * alive while they are in neither place.
 */
#include "editing/InsertTrackMidiConnection.h"

#include <new>

#include "automation/MidiConnection.h"
#include "automation/MidiInConnection.h"
#include "automation/TrackAutomationSet.h"
#include "editing/EditGuard.h"
#include "editing/UndoDataAutomation.h"
#include "model/Track.h"
#include "foundation/ResString.h"

namespace {

constexpr UINT IDS_INSERT_MIDI_ENVELOPE = 17397;

// Null for a null track, for a track without a set and for a set of another type.
CTrackAutomationSet* SetOfTrack(CTrack* pTrack)
{
    return pTrack ? dynamic_cast<CTrackAutomationSet*>(pTrack->GetAutomationSet()) : nullptr;
}

// Takes a connection out of its automation document, so that nothing finds it while it is
// out of the song; suspended, it sends and renders nothing.
void Withdraw(CBaseMidiConnection* pConnection)
{
    // Suspended before it is unregistered, so it is already silent when its host lets go of it.
    pConnection->SetSuspended(TRUE);
    if (IParamRegistrar* pHost = pConnection->GetHost()) {
        pHost->Unregister(pConnection);
        // GetHost hands out a reference, which is given back here.
        pHost->Release();
    }
}

// Back in its automation document; attached and sending only while its set is active.
void Reinstate(CBaseMidiConnection* pConnection, BOOL bActive)
{
    if (IParamRegistrar* pHost = pConnection->GetHost()) {
        pHost->Register(pConnection);
        pHost->Release();
    }
    // Registration comes first and connecting last. With an inactive set the connection is
    // registered but stays suspended and unconnected.
    pConnection->SetSuspended(!bActive);
    if (bActive)
        pConnection->Connect();
}

class CUndoAutomation final : public IUndoAutomation
{
public:
    HRESULT FindConnection(CTrack* pTrack, REFGUID paramId, int nNumber, IUnknown** ppConnection,
                           IUnknown** ppEnvelope) override
    {
        CTrackAutomationSet* pSet = SetOfTrack(pTrack);
        if (!pSet)
            return E_FAIL;
        CTrackMidiOutConnection* pOutput = nullptr;
        CMidiInConnection* pInput = nullptr;
        // A null output tells the set that the caller did not ask for that kind, so only the
        // requested kinds are looked up.
        const HRESULT hr = pSet->FindConnection(paramId, nNumber, ppConnection ? &pOutput : nullptr,
                                                ppEnvelope ? &pInput : nullptr);
        if (FAILED(hr))
            return hr;
        // The pointer goes out by way of IParamConnection. RemoveConnection and RemoveEnvelope
        // cast back along the same path, so they must be given pointers of this kind.
        if (ppConnection)
            *ppConnection = pOutput ? static_cast<IParamConnection*>(pOutput) : nullptr;
        if (ppEnvelope)
            *ppEnvelope = pInput ? static_cast<IParamConnection*>(pInput) : nullptr;
        // A success code other than S_OK also becomes E_FAIL, although the outputs have been
        // written by then.
        return hr == S_OK ? S_OK : E_FAIL;
    }

    HRESULT RemoveConnection(CTrack* pTrack, IUnknown* pConnection) override
    {
        CTrackAutomationSet* pSet = SetOfTrack(pTrack);
        // The dynamic_cast yields null for a null pointer or a connection of another kind, and the
        // call then answers E_FAIL.
        auto* pOutput = dynamic_cast<CTrackMidiOutConnection*>(static_cast<IParamConnection*>(pConnection));
        return pSet && pOutput ? pSet->RemoveOutput(pOutput) : E_FAIL;
    }

    HRESULT RemoveEnvelope(CTrack* pTrack, IUnknown* pEnvelope) override
    {
        CTrackAutomationSet* pSet = SetOfTrack(pTrack);
        auto* pInput = dynamic_cast<CMidiInConnection*>(static_cast<IParamConnection*>(pEnvelope));
        return pSet && pInput ? pSet->RemoveInput(pInput) : E_FAIL;
    }
};

CUndoAutomation g_undoAutomation;

}   // namespace

CInsertTrackMidiConnection::CInsertTrackMidiConnection(CTrack* pTrack, CMidiInConnection* pEnvelope,
                                                       CTrackMidiOutConnection* pConnection)
    : m_pTrack(pTrack), m_pEnvelope(pEnvelope), m_pConnection(pConnection)
{
    // The action takes references of its own, so the caller may release its references as soon as
    // Create returns.
    if (m_pEnvelope)
        m_pEnvelope->AddRef();
    if (m_pConnection)
        m_pConnection->AddRef();
}

CInsertTrackMidiConnection::~CInsertTrackMidiConnection()
{
    if (m_pEnvelope)
        m_pEnvelope->Release();
    if (m_pConnection)
        m_pConnection->Release();
}

CInsertTrackMidiConnection* CInsertTrackMidiConnection::Create(CTrack* pTrack, CMidiInConnection* pEnvelope,
                                                               CTrackMidiOutConnection* pConnection)
{
    // Insert and Undo use the set without testing it, so a track without one is turned away here.
    if (!SetOfTrack(pTrack))
        return nullptr;
    auto* pAction = new (std::nothrow) CInsertTrackMidiConnection(pTrack, pEnvelope, pConnection);
    if (pAction && !pAction->Insert()) {
        // The destructor gives back the references taken by the constructor.
        delete pAction;
        return nullptr;
    }
    return pAction;
}

CString CInsertTrackMidiConnection::GetName()
{
    return CString(LoadResString(nullptr, IDS_INSERT_MIDI_ENVELOPE));
}

BOOL CInsertTrackMidiConnection::Insert()
{
    CTrackAutomationSet* pSet = SetOfTrack(m_pTrack);
    // The guard lasts until the method returns, so the set changes and the registration both
    // happen under it.
    CPauseEngine guard(m_pTrack->GetSeq());
    if (m_pEnvelope) {
        if (FAILED(pSet->AddInput(m_pEnvelope)))
            return FALSE;
        Reinstate(m_pEnvelope, pSet->IsActive());
        // Only the envelope takes this further step, and only in an active set.
        if (pSet->IsActive())
            m_pEnvelope->Register();
    }
    if (m_pConnection) {
        if (FAILED(pSet->AddOutput(m_pConnection)))
            return FALSE;
        Reinstate(m_pConnection, pSet->IsActive());
    }
    m_nState = kDone;
    return TRUE;
}

BOOL CInsertTrackMidiConnection::Undo()
{
    if (m_nState != kDone)
        return FALSE;
    CTrackAutomationSet* pSet = SetOfTrack(m_pTrack);
    CPauseEngine guard(m_pTrack->GetSeq());
    if (m_pEnvelope) {
        if (FAILED(pSet->RemoveInput(m_pEnvelope)))
            return FALSE;
        Withdraw(m_pEnvelope);
    }
    if (m_pConnection) {
        if (FAILED(pSet->RemoveOutput(m_pConnection)))
            return FALSE;
        Withdraw(m_pConnection);
    }
    m_nState = kUndone;
    return TRUE;
}

BOOL CInsertTrackMidiConnection::Redo()
{
    // Insert sets kDone again, which makes the next Undo possible.
    return m_nState == kUndone && Insert();
}

void InstallUndoAutomation()
{
    SetUndoAutomation(&g_undoAutomation);
}

void RemoveUndoAutomation()
{
    SetUndoAutomation(nullptr);
}
