/*
 * Holds one track's automation connections (MIDI outputs, MIDI inputs and a mute switch) and ties
 * them to parameters of the song's automation document. Create puts a set on the document's
 * deferred list where it can; the built-in connections are then made by Build on first need, which
 * EnsureBuilt triggers. UpdateActivation turns the port, playback and archive flags into one
 * active state and attaches or detaches the connections to match. Rebind moves them to another
 * track number, and the render calls pass time ranges on to them. m_lock guards lists and flags
 * and is taken again in nested calls, so it must be recursive.
 */
#include "automation/TrackAutomationSet.h"

#include <new>

#include "automation/MidiAutomationHost.h"
#include "automation/MidiConnection.h"
#include "automation/MidiInConnection.h"
#include "automation/ParamLinks.h"
#include "automation/TwoStateParamConnection.h"
#include "fileio/MidiFileWriter.h"
#include "fileio/WorkFileIo.h"
#include "fileio/WorkFileStatus.h"
#include "foundation/ParamFormat.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "platform/audioengine/AudAutomationDoc.h"
#include "platform/audioengine/AudDocument.h"

namespace {

// One controller output that CreateBuiltIns makes. The controller number also serves as the
// parameter number, so FindConnection can look the output up by it.
struct CBuiltInOutput
{
    WORD nController;
    double dValue;
};
// Volume, pan, chorus and reverb, in this order.
constexpr CBuiltInOutput kBuiltInOutputs[] = {{7, 1.0}, {10, 0.5}, {93, 0.0}, {91, 0.0}};

// Names the track parameter (paramId, nNumber) of track nTrack in one edit phase.
HRESULT SetTrackTarget(IParamConnection* pConnection, int nTrack, double dValue, REFGUID paramId, int nNumber)
{
    HRESULT hr = pConnection->EnableEdit(TRUE);
    if (FAILED(hr))
        return hr;
    hr = pConnection->SetValue(dValue);
    if (SUCCEEDED(hr))
        hr = pConnection->SetKind(&kTrackMidiConnectionKind);
    if (SUCCEEDED(hr))
        hr = pConnection->SetTarget(&kTrackTargetType, nTrack, nullptr);
    if (SUCCEEDED(hr))
        hr = pConnection->SetClass(&kMidiConnectionCategory, &GUID_NULL);
    if (SUCCEEDED(hr))
        hr = pConnection->SetParamId(&paramId, nNumber);
    // Runs after a failed step too, so an opened edit phase is closed again; the caller gets the
    // code of the first step that failed.
    pConnection->EnableEdit(FALSE);
    return hr;
}

// Re-targets a connection to track nTrack in one edit phase.
HRESULT Retarget(IParamConnection* pConnection, int nTrack)
{
    HRESULT hr = pConnection->EnableEdit(TRUE);
    if (FAILED(hr))
        return hr;
    // Only the target changes: value, class and parameter id stay as SetTrackTarget or a load left
    // them.
    hr = pConnection->SetTarget(&kTrackTargetType, nTrack, nullptr);
    pConnection->EnableEdit(FALSE);
    return hr;
}

bool HasParam(IParamConnection* pConnection)
{
    IAutomationParam* pParam = nullptr;
    const bool bHas = pConnection->GetParam(&pParam) == S_OK && pParam;
    // Released whenever a pointer came back, even if the result was not S_OK.
    if (pParam)
        pParam->Release();
    return bHas;
}

// The document comes back with a reference that the caller must release; null when the track has
// no song, the song no audio document, or that document no automation.
IAutomationDoc* AutomationDocOfTrack(CTrack* pTrack)
{
    CSeq* pSeq = pTrack ? pTrack->GetSeq() : nullptr;
    CAudDocument* pDocument = pSeq ? pSeq->GetAudDocument() : nullptr;
    IAutomationDoc* pDoc = nullptr;
    if (!pDocument || FAILED(pDocument->GetAutomationDocument(&pDoc)))
        return nullptr;
    return pDoc;
}

}   // namespace

// Takes over the document reference that Create obtained. The track number is noted now because
// CreateBuiltIns may run much later and targets the number the track had at creation.
CTrackAutomationSet::CTrackAutomationSet(CTrack* pTrack, IAutomationDoc* pDoc) : m_pTrack(pTrack), m_pDoc(pDoc)
{
    // A set receives its port with the track; until the track changes it, the track's own.
    m_nFirstNumber = pTrack->GetNumber();
    m_nPort = pTrack->GetProps().GetPort();
    m_bPortsValid = m_nPort >= 0;
}

CTrackAutomationSet::~CTrackAutomationSet()
{
    // The connections detach from their parameters while the set still holds its reference to the
    // document.
    RemoveAll(TRUE);
    m_pDoc->Release();
}

ITrackAutomationSet* CTrackAutomationSet::Create(CTrack* pTrack)
{
    IAutomationDoc* pDoc = AutomationDocOfTrack(pTrack);
    if (!pDoc)
        return nullptr;
    CTrackAutomationSet* pSet = new (std::nothrow) CTrackAutomationSet(pTrack, pDoc);
    if (!pSet) {
        pDoc->Release();
        return nullptr;
    }
    // A deferred set has no connections yet, so Create cannot report a failure to make them; only
    // a set built at once returns null for that.
    if (auto* pDeferring = dynamic_cast<CAudAutomationDoc*>(pDoc); pDeferring && pDeferring->Defer(pSet) == S_OK) {
        pSet->m_pDeferringDoc = pDeferring;
        pSet->m_bListed = true;
        return pSet;
    }
    if (FAILED(pSet->Build())) {
        pSet->Destroy();
        return nullptr;
    }
    return pSet;
}

HRESULT CTrackAutomationSet::Build()
{
    if (m_bBuilt.load())
        return S_OK;
    // Set before the work starts: AddOutput calls EnsureBuilt, which would otherwise enter Build
    // again without end. It also stays set after a failure, so a build is tried once.
    m_bBuilt.store(true);
    LeaveDeferredList();
    HRESULT hr = CreateBuiltIns();
    if (FAILED(hr))
        return hr;
    // A set that was active made its parameters, and keeps them when it is no longer active.
    if (m_bWasActive && !m_bActive) {
        // Attaches the built-ins for a moment so that their parameters come into being. For
        // example, playback enabled and then the track archived, both while unbuilt, leaves
        // m_bWasActive set and m_bActive clear; the UpdateActivation below then detaches them
        // again.
        m_bActive = TRUE;
        hr = ApplyActivationLocked();
    }
    // Applies the flags that changed before the build. If UpdateActivation has never run, the
    // connections stay unattached until it does.
    return SUCCEEDED(hr) && m_bActivationNoted ? UpdateActivation() : hr;
}

void CTrackAutomationSet::EnsureBuilt()
{
    // A quick test without the lock. Build tests the flag again under it, so of two threads that
    // both get past this point only one builds.
    if (m_bBuilt.load())
        return;
    // The sets deferred before this one come first, so the parameters keep the order of
    // sets built at once.
    if (m_pDeferringDoc)
        m_pDeferringDoc->MakeDeferredParams();
    // The document's pass above may have built this set already; Build then returns at once.
    std::lock_guard lock(m_lock);
    Build();
}

void CTrackAutomationSet::MakeDeferredParams()
{
    std::lock_guard lock(m_lock);
    // Cleared first, so LeaveDeferredList inside Build makes no Undefer call for a set whose turn
    // has come.
    m_bListed = false;
    Build();
}

void CTrackAutomationSet::Reattach()
{
    {
        std::lock_guard lock(m_lock);
        // To the end of the deferred list: the parameters follow those of the sets reattached
        // before this one, as they would had the set been built.
        if (m_bListed && !m_bBuilt.load()) {
            m_pDeferringDoc->Undefer(this);
            if (m_pDeferringDoc->Defer(this) != S_OK) {
                // The set has already left the list and could not rejoin it, so it is built on the
                // spot.
                m_bListed = false;
                Build();
            }
        }
    }
    // A set still unbuilt only notes its state here; a built one attaches or detaches its
    // connections.
    UpdateActivation();
}

bool CTrackAutomationSet::CanStayUnbuiltThroughEmptying()
{
    std::lock_guard lock(m_lock);
    // Built while active, a set makes the parameters its reattaching would make. Inactive, it
    // would make them, where a reattached one waits to be activated.
    return m_bListed && !m_bBuilt.load() && m_bActive;
}

void CTrackAutomationSet::DropDeferredParams()
{
    std::lock_guard lock(m_lock);
    // The set counts as off the list, so no Undefer follows, and m_bDropped keeps Destroy from
    // building parameters for a song that is closing.
    m_bListed = false;
    m_bDropped = true;
}

void CTrackAutomationSet::LeaveDeferredList()
{
    // m_bListed implies a valid m_pDeferringDoc, since Create sets the two together. Once the flag
    // is cleared, a second call does nothing.
    if (m_bListed)
        m_pDeferringDoc->Undefer(this);
    m_bListed = false;
}

// Makes the four controller outputs and the mute connection, in that order. Build calls it with
// m_bBuilt already set; on failure it returns at once and leaves what was made so far to
// RemoveAll.
HRESULT CTrackAutomationSet::CreateBuiltIns()
{
    const int nTrack = m_nFirstNumber;
    for (const CBuiltInOutput& builtIn : kBuiltInOutputs) {
        CTrackMidiOutConnection* pOut = nullptr;
        HRESULT hr = CTrackMidiOutConnection::Create(&pOut, m_pDoc);
        if (FAILED(hr))
            return hr;
        pOut->SetMsgType(CBaseMidiConnection::kController);
        pOut->SetControllerNum(builtIn.nController);
        pOut->SetChannel(0);
        pOut->SetTrack(m_pTrack);
        hr = SetTrackTarget(pOut, nTrack, builtIn.dValue, ParamConnectionIds::kMidiControllerParam,
                            builtIn.nController);
        // The mark keeps the output out of Save and of copies, and makes RemoveAll(FALSE) spare
        // it.
        pOut->SetBuiltIn(TRUE);
        if (SUCCEEDED(hr))
            hr = AddOutput(pOut);
        // AddOutput has taken its own reference, so the one from Create goes back here, after
        // success and failure alike.
        pOut->Release();
        if (FAILED(hr))
            return hr;
    }
    // The mute connection is not in the output list: m_pMute keeps the reference from Create until
    // RemoveAll(TRUE) releases it.
    HRESULT hr = CTwoStateParamConnection::Create(&m_pMute, m_pDoc);
    if (FAILED(hr))
        return hr;
    m_pMute->SetBypass(FALSE);
    m_pMute->SetTrack(m_pTrack);
    return SetTrackTarget(m_pMute, nTrack, 0.0, PARAMKIND_MidiMute, -1);
}

// The way to end a set: a plain delete would skip the two steps before it.
void CTrackAutomationSet::Destroy()
{
    // A set that was active leaves its parameters in the document, as a set built at once does;
    // a song that closes keeps nothing.
    if (m_bWasActive && !m_bDropped)
        EnsureBuilt();
    // The document must not go on listing a set that is about to be deleted.
    LeaveDeferredList();
    delete this;
}

// Makes a second set for the same track with this set's state and added connections; the built-ins
// are the copy's own. The caller owns the result and ends it with Destroy.
CTrackAutomationSet* CTrackAutomationSet::Duplicate()
{
    EnsureBuilt();
    auto* pCopy = static_cast<CTrackAutomationSet*>(Create(m_pTrack));
    if (!pCopy)
        return nullptr;
    pCopy->EnsureBuilt();
    // The state is assigned before the connections are copied, because AddOutput and AddInput give
    // each clone the port held here and the UpdateActivation that ends CopyConnectionsTo reads the
    // flags.
    pCopy->m_nPort = m_nPort;
    pCopy->m_bPortsValid = m_bPortsValid;
    pCopy->m_bArchived = m_bArchived;
    pCopy->m_bPlaybackEnabled = m_bPlaybackEnabled;
    if (FAILED(CopyConnectionsTo(pCopy))) {
        pCopy->Destroy();
        return nullptr;
    }
    return pCopy;
}

HRESULT CTrackAutomationSet::CopyTo(ITrackAutomationSet* pDest)
{
    CTrackAutomationSet* pSet = dynamic_cast<CTrackAutomationSet*>(pDest);
    if (!pSet)
        return E_FAIL;
    EnsureBuilt();
    // Copying onto itself must stop here, because CopyConnectionsTo begins by emptying the target,
    // which would then be the source.
    return pSet == this ? S_OK : CopyConnectionsTo(pSet);
}

// Appends the connections that are not built in. The pointers carry no added reference and hold
// only while the connections stay in the set.
void CTrackAutomationSet::GetAddedConnections(std::vector<CTrackMidiOutConnection*>& outputs,
                                              std::vector<CMidiInConnection*>& inputs)
{
    std::lock_guard lock(m_lock);
    for (const COutput& output : m_outputs)
        if (!output.pConnection->IsBuiltIn())
            outputs.push_back(output.pConnection);
    for (CMidiInConnection* pInput : m_inputs)
        if (!pInput->IsBuiltIn())
            inputs.push_back(pInput);
}

HRESULT CTrackAutomationSet::CopyConnectionsTo(CTrackAutomationSet* pTarget)
{
    EnsureBuilt();
    pTarget->EnsureBuilt();
    // Clears only what was added to the target; its built-in connections stay and are not copied
    // over.
    HRESULT hr = pTarget->RemoveAll(FALSE);
    if (FAILED(hr))
        return hr;
    std::vector<CTrackMidiOutConnection*> outputs;
    std::vector<CMidiInConnection*> inputs;
    GetAddedConnections(outputs, inputs);
    for (CTrackMidiOutConnection* pOutput : outputs) {
        CTrackMidiOutConnection* pClone = pOutput->CloneAsTrackOutput(pTarget->m_pDoc);
        if (!pClone)
            return E_OUTOFMEMORY;
        hr = pTarget->AddOutput(pClone);
        pClone->Release();
        // The clones added so far remain in the target, so a caller that gets a failure has a
        // partly filled set; Duplicate destroys its copy in that case.
        if (FAILED(hr))
            return hr;
    }
    for (CMidiInConnection* pInput : inputs) {
        CMidiInConnection* pClone = pInput->CloneAsInput(pTarget->m_pDoc);
        if (!pClone)
            return E_OUTOFMEMORY;
        hr = pTarget->AddInput(pClone);
        pClone->Release();
        if (FAILED(hr))
            return hr;
    }
    // The copies take the target's state, as loaded connections do.
    return pTarget->UpdateActivation();
}

// Adds a reference of its own; the caller keeps and releases the one it came with. The connection
// is not attached to a parameter here: that waits for the next UpdateActivation.
HRESULT CTrackAutomationSet::AddOutput(CTrackMidiOutConnection* pConnection)
{
    if (!pConnection)
        return E_POINTER;
    EnsureBuilt();
    std::lock_guard lock(m_lock);
    pConnection->SetTrack(m_pTrack);
    // Without a valid port the connection keeps the one it has until SetPort brings a number of 0
    // or more.
    if (m_bPortsValid)
        pConnection->SetPort(static_cast<WORD>(m_nPort));
    pConnection->AddRef();
    m_outputs.push_back(COutput{pConnection});
    return S_OK;
}

HRESULT CTrackAutomationSet::AddInput(CMidiInConnection* pConnection)
{
    if (!pConnection)
        return E_POINTER;
    EnsureBuilt();
    std::lock_guard lock(m_lock);
    if (m_bPortsValid)
        pConnection->SetPort(static_cast<WORD>(m_nPort));
    pConnection->AddRef();
    m_inputs.push_back(pConnection);
    return S_OK;
}

// Gives the index in m_outputs, or -1. The index holds only while the caller keeps m_lock.
int CTrackAutomationSet::FindOutput(CTrackMidiOutConnection* pConnection)
{
    for (size_t i = 0; i < m_outputs.size(); ++i)
        if (m_outputs[i].pConnection == pConnection)
            return static_cast<int>(i);
    return -1;
}

int CTrackAutomationSet::FindInput(CMidiInConnection* pConnection)
{
    for (size_t i = 0; i < m_inputs.size(); ++i)
        if (m_inputs[i] == pConnection)
            return static_cast<int>(i);
    return -1;
}

void CTrackAutomationSet::ReleaseOutput(CTrackMidiOutConnection* pConnection)
{
    // Detaching comes first, since the release may drop the last reference.
    DetachFromParam(pConnection);
    pConnection->Release();
}

void CTrackAutomationSet::ReleaseInput(CMidiInConnection* pConnection)
{
    // An input that left the set must not move its parameter any more.
    pConnection->Unregister();
    DetachFromParam(pConnection);
    pConnection->Release();
}

HRESULT CTrackAutomationSet::RemoveOutput(CTrackMidiOutConnection* pConnection)
{
    EnsureBuilt();
    std::lock_guard lock(m_lock);
    const int i = FindOutput(pConnection);
    if (i < 0)
        return E_FAIL;
    // Taken out of the list before the release, so the list never holds a connection the set no
    // longer owns.
    m_outputs.erase(m_outputs.begin() + i);
    ReleaseOutput(pConnection);
    return S_OK;
}

HRESULT CTrackAutomationSet::RemoveInput(CMidiInConnection* pConnection)
{
    EnsureBuilt();
    std::lock_guard lock(m_lock);
    const int i = FindInput(pConnection);
    if (i < 0)
        return E_FAIL;
    m_inputs.erase(m_inputs.begin() + i);
    ReleaseInput(pConnection);
    return S_OK;
}

// Does not build the set first: an unbuilt one has nothing to remove, and the destructor must not
// create connections. With FALSE the mute connection and the built-in ones stay.
HRESULT CTrackAutomationSet::RemoveAll(BOOL bIncludeBuiltIns)
{
    std::lock_guard lock(m_lock);
    if (bIncludeBuiltIns && m_pMute) {
        DetachFromParam(m_pMute);
        m_pMute->Release();
        m_pMute = nullptr;
    }
    // Runs from the back so that an erase does not shift entries still to be visited. With three
    // outputs i takes 2, 1, 0, and the test before the decrement ends the loop without unsigned
    // wrap-around.
    for (size_t i = m_outputs.size(); i-- > 0;) {
        CTrackMidiOutConnection* pConnection = m_outputs[i].pConnection;
        if (!bIncludeBuiltIns && pConnection->IsBuiltIn())
            continue;
        m_outputs.erase(m_outputs.begin() + static_cast<std::ptrdiff_t>(i));
        ReleaseOutput(pConnection);
    }
    for (size_t i = m_inputs.size(); i-- > 0;) {
        CMidiInConnection* pConnection = m_inputs[i];
        if (!bIncludeBuiltIns && pConnection->IsBuiltIn())
            continue;
        m_inputs.erase(m_inputs.begin() + static_cast<std::ptrdiff_t>(i));
        ReleaseInput(pConnection);
    }
    return S_OK;
}

HRESULT CTrackAutomationSet::UpdateActivation()
{
    std::lock_guard lock(m_lock);
    // One missing condition is enough to switch the set off: port 2 with playback enabled is still
    // inactive while the track is archived.
    m_bActive = m_bPortsValid && m_bPlaybackEnabled && !m_bArchived;
    if (!m_bBuilt.load()) {
        m_bActivationNoted = true;
        // Once set this stays set, so Build and Destroy can tell that the set was active at some
        // time before it was built.
        m_bWasActive = m_bWasActive || m_bActive;
        return S_OK;
    }
    return ApplyActivationLocked();
}

// Brings the connections in line with m_bActive; the caller holds m_lock. Attaching skips
// connections that already have a parameter, so repeated calls are cheap and one that failed to
// connect is tried again. A failed detach ends the pass with E_FAIL and leaves the later
// connections as they were.
HRESULT CTrackAutomationSet::ApplyActivationLocked()
{
    for (const COutput& output : m_outputs) {
        CTrackMidiOutConnection* pConnection = output.pConnection;
        if (m_bActive) {
            pConnection->SetSuspended(FALSE);
            if (!HasParam(pConnection))
                pConnection->Connect();
        } else {
            if (FAILED(DetachFromParam(pConnection)))
                return E_FAIL;
            pConnection->SetSuspended(TRUE);
        }
    }
    // Inputs are also registered while active and unregistered when not; the attach and suspend
    // steps match those of the outputs.
    for (CMidiInConnection* pConnection : m_inputs) {
        if (m_bActive) {
            pConnection->SetSuspended(FALSE);
            if (!HasParam(pConnection))
                pConnection->Connect();
            pConnection->Register();
        } else {
            if (FAILED(DetachFromParam(pConnection)))
                return E_FAIL;
            pConnection->SetSuspended(TRUE);
            pConnection->Unregister();
        }
    }
    // The mute connection is only attached or detached; RenderMute tests m_bActive itself.
    if (m_pMute) {
        if (!m_bActive)
            return DetachFromParam(m_pMute);
        if (!HasParam(m_pMute))
            m_pMute->Connect();
    }
    return S_OK;
}

void CTrackAutomationSet::SetPlaybackEnabled(BOOL bEnabled)
{
    // UpdateActivation takes the lock a second time; holding it from here on keeps the flag and
    // the state derived from it in step.
    std::lock_guard lock(m_lock);
    m_bPlaybackEnabled = bEnabled ? TRUE : FALSE;
    UpdateActivation();
}

void CTrackAutomationSet::SetArchived(int bArchived)
{
    std::lock_guard lock(m_lock);
    m_bArchived = bArchived ? TRUE : FALSE;
    UpdateActivation();
}

void CTrackAutomationSet::SetPort(int nPort)
{
    std::lock_guard lock(m_lock);
    // Audio tracks (negative ports) have no MIDI port for their connections.
    m_bPortsValid = nPort >= 0;
    // A negative port leaves m_nPort and the connections' ports alone and only switches the set
    // off: after 3 and then -1, m_nPort is still 3.
    if (m_bPortsValid) {
        m_nPort = nPort;
        for (const COutput& output : m_outputs)
            output.pConnection->SetPort(static_cast<WORD>(nPort));
        for (CMidiInConnection* pInput : m_inputs)
            pInput->SetPort(static_cast<WORD>(nPort));
    }
    UpdateActivation();
}

// Notes each output's state and then lets go of its parameter, so the outputs hear nothing from it
// while the track is being changed.
HRESULT CTrackAutomationSet::PrepareForTrackCommand()
{
    EnsureBuilt();
    std::lock_guard lock(m_lock);
    TakeOutputStates(true);
    return S_OK;
}

// Notes the outputs' states as PrepareForTrackCommand does, but leaves them attached.
void CTrackAutomationSet::RefreshValues()
{
    EnsureBuilt();
    std::lock_guard lock(m_lock);
    TakeOutputStates(false);
}

// Records per output whether its envelope was active and what value its parameter had; the caller
// holds m_lock. An output without a parameter keeps what was noted earlier.
void CTrackAutomationSet::TakeOutputStates(bool bLetGo)
{
    for (COutput& output : m_outputs) {
        IAutomationParamLinks* pLinks = LinksOfParam(output.pConnection);
        if (!pLinks)
            continue;
        // Read before SetActive(FALSE) below, which would otherwise be the state that gets
        // recorded.
        output.bWasActive = pLinks->IsActive() == S_OK;
        IAutomationParam* pParam = nullptr;
        if (output.pConnection->GetParam(&pParam) == S_OK && pParam) {
            output.bHasValue = SUCCEEDED(pParam->GetValue(&output.dValue));
            pParam->Release();
        }
        if (bLetGo) {
            pLinks->SetActive(FALSE);
            pLinks->Unadvise(output.pConnection);
        }
        pLinks->Release();
    }
}

// Points the connections at track number nTrack: detach, change the target, attach again if the
// set is active. A failure returns at once, with the connections handled so far already moved.
HRESULT CTrackAutomationSet::Rebind(int nTrack)
{
    EnsureBuilt();
    std::lock_guard lock(m_lock);
    for (COutput& output : m_outputs) {
        if (IAutomationParamLinks* pLinks = LinksOfParam(output.pConnection)) {
            output.bWasActive = pLinks->IsActive() == S_OK;
            pLinks->SetActive(FALSE);
            const HRESULT hr = pLinks->Unadvise(output.pConnection);
            pLinks->Release();
            if (FAILED(hr))
                return E_FAIL;
        }
        const HRESULT hr = Retarget(output.pConnection, nTrack);
        if (FAILED(hr))
            return hr;
        // In an inactive set the new target is only stored; ApplyActivationLocked attaches the
        // output when the set becomes active.
        if (m_bActive)
            output.pConnection->Connect();
    }
    // The links are fetched again because each output may now have another parameter. An envelope
    // that was active is switched on; otherwise the noted value, if there is one, is set with the
    // output as its sender.
    for (const COutput& output : m_outputs) {
        IAutomationParamLinks* pLinks = LinksOfParam(output.pConnection);
        if (!pLinks)
            continue;
        if (output.bWasActive)
            pLinks->SetActive(TRUE);
        else if (output.bHasValue)
            pLinks->SetValueFrom(output.pConnection, output.dValue);
        pLinks->Release();
    }
    if (m_pMute) {
        if (FAILED(DetachFromParam(m_pMute)))
            return E_FAIL;
        const HRESULT hr = Retarget(m_pMute, nTrack);
        if (FAILED(hr))
            return hr;
        if (m_bActive)
            m_pMute->Connect();
    }
    for (CMidiInConnection* pInput : m_inputs) {
        if (FAILED(DetachFromParam(pInput)))
            return E_FAIL;
        const HRESULT hr = Retarget(pInput, nTrack);
        if (FAILED(hr))
            return hr;
        if (m_bActive)
            pInput->Connect();
    }
    return S_OK;
}

HRESULT CTrackAutomationSet::SetTrack(CTrack* pTrack)
{
    std::lock_guard lock(m_lock);
    // The track pointers change only after the move has succeeded, so on failure m_pTrack still
    // names the old track. pTrack must not be null.
    const HRESULT hr = Rebind(pTrack->GetNumber());
    if (FAILED(hr))
        return hr;
    m_pTrack = pTrack;
    for (const COutput& output : m_outputs)
        output.pConnection->SetTrack(pTrack);
    if (m_pMute)
        m_pMute->SetTrack(pTrack);
    return S_OK;
}

// Switches on envelope playback for the output with this parameter. Inputs are not searched, and
// E_FAIL covers both an unknown parameter and an output that has none attached.
HRESULT CTrackAutomationSet::EnableConnectionEnvelope(REFGUID paramId, int nIndex)
{
    CTrackMidiOutConnection* pOutput = nullptr;
    EnsureBuilt();
    std::lock_guard lock(m_lock);
    FindConnection(paramId, nIndex, &pOutput, nullptr);
    IAutomationParamLinks* pLinks = pOutput ? LinksOfParam(pOutput) : nullptr;
    if (!pLinks)
        return E_FAIL;
    const HRESULT hr = pLinks->SetActive(TRUE);
    pLinks->Release();
    return hr;
}

// The untyped arguments are, in order, the event queue, the file sink and the time shift; a caller
// must pass exactly these, since the casts check nothing.
HRESULT CTrackAutomationSet::RenderAutomation(LONG nFrom, LONG nTo, intptr_t nArg1, intptr_t nArg2, intptr_t nArg3)
{
    return RenderOutputs(reinterpret_cast<CMidiEventQueue*>(nArg1), reinterpret_cast<ISmfEventSink*>(nArg2),
                         static_cast<LONG>(nArg3), nFrom, nTo);
}

// Renders the mute switch only and uses just the first argument, the event queue.
HRESULT CTrackAutomationSet::RenderShapes(LONG nFrom, LONG nTo, intptr_t nArg1, intptr_t, intptr_t)
{
    return RenderMute(reinterpret_cast<CMidiEventQueue*>(nArg1), nFrom, nTo);
}

// Carries on past an output that fails, so one bad output does not silence the rest, and returns
// the first failure: S_OK, E_FAIL, E_POINTER gives E_FAIL. It does not build the set; an unbuilt
// one renders nothing and gives S_OK.
HRESULT CTrackAutomationSet::RenderOutputs(CMidiEventQueue* pQueue, ISmfEventSink* pSink, LONG nShift, LONG nFrom,
                                           LONG nTo)
{
    std::lock_guard lock(m_lock);
    HRESULT hrFirst = S_OK;
    for (const COutput& output : m_outputs) {
        const HRESULT hr = output.pConnection->RenderTo(pQueue, pSink, nShift, nFrom, nTo);
        if (FAILED(hr) && SUCCEEDED(hrFirst))
            hrFirst = hr;
    }
    return hrFirst;
}

HRESULT CTrackAutomationSet::RenderMute(CMidiEventQueue* pQueue, LONG nFrom, LONG nTo)
{
    std::lock_guard lock(m_lock);
    // S_FALSE tells the caller that nothing was rendered, which is no failure.
    if (!m_pMute || !m_bActive)
        return S_FALSE;
    return m_pMute->RenderTo(pQueue, nFrom, nTo);
}

// Renders from time 0 to nTo into the sink, with no event queue. The lock is held from setting the
// time base to clearing it, so a render from another thread cannot run with the file's time base.
HRESULT CTrackAutomationSet::RenderOutputsToFile(ISmfEventSink* pSink, LONG nShift, LONG nTo, ITimeConvert* pTime)
{
    EnsureBuilt();
    std::lock_guard lock(m_lock);
    for (const COutput& output : m_outputs)
        output.pConnection->SetRenderTimeBase(pTime);
    const HRESULT hr = RenderOutputs(nullptr, pSink, nShift, 0, nTo);
    // Cleared whether or not the rendering worked, so no output keeps pTime after the call.
    for (const COutput& output : m_outputs)
        output.pConnection->SetRenderTimeBase(nullptr);
    return hr;
}

void CTrackAutomationSet::RefreshOutputs()
{
    // Sending reaches the driver: the outputs are taken out under the lock, sent to outside it.
    EnsureBuilt();
    std::vector<CTrackMidiOutConnection*> outputs;
    {
        std::lock_guard lock(m_lock);
        for (const COutput& output : m_outputs) {
            // The reference keeps the output alive if another thread removes it from the set once
            // the lock is gone.
            output.pConnection->AddRef();
            outputs.push_back(output.pConnection);
        }
    }
    for (CTrackMidiOutConnection* pOutput : outputs) {
        IAutomationParamLinks* pLinks = LinksOfParam(pOutput);
        double dValue = 0.0;
        // Only outputs with an active envelope are sent again; the others are just released.
        if (pLinks && pLinks->IsActive() == S_OK && SUCCEEDED(pOutput->GetCurrentValue(&dValue)))
            pOutput->OnNotify(dValue);
        if (pLinks)
            pLinks->Release();
        pOutput->Release();
    }
}

// Looks up the first output and the first input with this parameter id and number; a null
// out-pointer means that kind is not wanted. S_OK needs every wanted kind to be found, so an
// output found without its input gives S_FALSE with *ppOutput set. The pointers carry no added
// reference.
HRESULT CTrackAutomationSet::FindConnection(REFGUID paramId, int nNumber, CTrackMidiOutConnection** ppOutput,
                                            CMidiInConnection** ppInput)
{
    if (!ppOutput && !ppInput)
        return E_INVALIDARG;
    auto Matches = [&](IParamConnection* pConnection) {
        GUID id{};
        int n = 0;
        return SUCCEEDED(pConnection->GetParamId(&id, &n)) && id == paramId && n == nNumber;
    };
    EnsureBuilt();
    std::lock_guard lock(m_lock);
    bool bAll = true;
    if (ppOutput) {
        *ppOutput = nullptr;
        for (const COutput& output : m_outputs)
            if (Matches(output.pConnection)) {
                *ppOutput = output.pConnection;
                break;
            }
        bAll = *ppOutput != nullptr;
    }
    if (ppInput) {
        *ppInput = nullptr;
        for (CMidiInConnection* pInput : m_inputs)
            if (Matches(pInput)) {
                *ppInput = pInput;
                break;
            }
        bAll = bAll && *ppInput != nullptr;
    }
    return bAll ? S_OK : S_FALSE;
}

// Writes a count and the records of the added outputs, then the same for the added inputs, the
// order in which Load reads them. Built-in connections are left out because Build makes them anew.
void CTrackAutomationSet::Save(CFile* pFile, int* pStatus)
{
    EnsureBuilt();
    std::vector<CTrackMidiOutConnection*> outputs;
    std::vector<CMidiInConnection*> inputs;
    GetAddedConnections(outputs, inputs);
    WriteU32(pFile, static_cast<DWORD>(outputs.size()));
    for (CTrackMidiOutConnection* pOutput : outputs)
        pOutput->Save(pFile, pStatus);
    WriteU32(pFile, static_cast<DWORD>(inputs.size()));
    for (CMidiInConnection* pInput : inputs)
        pInput->Save(pFile, pStatus);
}

// Null when the track has no song or the song's host is of another type; Load needs the manager to
// create inputs.
CMidiInConnectionMgr* CTrackAutomationSet::InputMgr()
{
    CSeq* pSeq = m_pTrack->GetSeq();
    auto* pHost = dynamic_cast<CMidiAutomationHost*>(pSeq ? pSeq->GetMidiAutomationHost() : nullptr);
    return pHost ? pHost->GetMidiInConnectionMgr() : nullptr;
}

// Replaces the added connections with those read from the file. The set is built first so that its
// built-ins exist, and the old additions go before the first count is read, so they are gone even
// if reading fails.
void CTrackAutomationSet::Load(CFile* pFile, int* pStatus, BOOL bDropInputs)
{
    EnsureBuilt();
    RemoveAll(FALSE);
    DWORD nCount = 0;
    if (!ReadU32(pFile, nCount, pStatus))
        return;
    for (DWORD i = 0; i < nCount; ++i) {
        CTrackMidiOutConnection* pOutput = nullptr;
        if (FAILED(CTrackMidiOutConnection::Create(&pOutput, m_pDoc))) {
            *pStatus = kWfOutOfMemory;
            return;
        }
        // Only a read error ends the loading, as the place of the next record is then unknown.
        // After another failure the record counts as read and the loop goes on.
        const bool bWhole = SUCCEEDED(pOutput->Load(pFile, pStatus)) || *pStatus != kWfReadError;
        // Build has made the built-in outputs already, so one found in the file is read past and
        // not added twice.
        if (bWhole && !pOutput->IsBuiltIn())
            AddOutput(pOutput);
        pOutput->Release();
        if (!bWhole)
            return;
    }
    if (!ReadU32(pFile, nCount, pStatus))
        return;
    // A null manager matters only if the file holds inputs: with a count of 0 the loop does not
    // run.
    CMidiInConnectionMgr* pMgr = InputMgr();
    for (DWORD i = 0; i < nCount; ++i) {
        CMidiInConnection* pInput = nullptr;
        if (!pMgr || FAILED(CMidiInConnection::Create(&pInput, m_pDoc, pMgr))) {
            *pStatus = kWfOutOfMemory;
            return;
        }
        const bool bWhole = SUCCEEDED(pInput->Load(pFile, pStatus)) || *pStatus != kWfReadError;
        // With bDropInputs the records are still read, which moves the file on past them, but the
        // inputs are let go.
        if (bWhole && !pInput->IsBuiltIn() && !bDropInputs)
            AddInput(pInput);
        pInput->Release();
        if (!bWhole)
            return;
    }
    // What was read plays as the set's state says.
    UpdateActivation();
}

// Counts the built-in outputs too: a successfully built set has at least four, and they come
// first, at indexes 0 to 3.
int CTrackAutomationSet::GetOutputCount()
{
    EnsureBuilt();
    std::lock_guard lock(m_lock);
    return static_cast<int>(m_outputs.size());
}

CTrackMidiOutConnection* CTrackAutomationSet::GetOutputAt(int i)
{
    EnsureBuilt();
    std::lock_guard lock(m_lock);
    // An index out of range throws std::out_of_range; a negative one turns into a huge size_t and
    // throws as well. The pointer returned carries no added reference.
    return m_outputs.at(static_cast<size_t>(i)).pConnection;
}

int CTrackAutomationSet::GetInputCount()
{
    EnsureBuilt();
    std::lock_guard lock(m_lock);
    return static_cast<int>(m_inputs.size());
}

CMidiInConnection* CTrackAutomationSet::GetInputAt(int i)
{
    EnsureBuilt();
    std::lock_guard lock(m_lock);
    return m_inputs.at(static_cast<size_t>(i));
}

// Null if the build did not get as far as the mute connection. The set keeps its reference, so the
// caller must not release the pointer.
CTwoStateParamConnection* CTrackAutomationSet::GetMuteConnection()
{
    EnsureBuilt();
    return m_pMute;
}
