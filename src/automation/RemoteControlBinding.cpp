/*
 * Finds, makes and removes the MIDI-in connection that shares a parameter with a control's own
 * connection. The own connection is the way in: its parameter's links are searched for an existing
 * connection, and its identity is copied into a new one. A new connection is bound, attached,
 * registered and then listed, and a failure on the way undoes all of it.
 */
#include "automation/RemoteControlBinding.h"

#include "automation/MidiAutomationHost.h"
#include "automation/MidiInConnection.h"
#include "automation/ParamConnectionTemplate.h"
#include "automation/ParamLinks.h"
#include "automation/RemoteControlMgr.h"
#include "platform/audioengine/AudAutomationDoc.h"
#include "foundation/WComPtr.h"

// The result 1 is a success code too, so a caller must compare with 0 instead of using SUCCEEDED
// before it touches *ppConnection.
HRESULT FindRemoteConnection(IParamConnection* pOwn, CMidiInConnection** ppConnection)
{
    *ppConnection = nullptr;
    if (!pOwn)
        return E_FAIL;
    IAutomationParam* pParam = nullptr;
    if (FAILED(pOwn->GetParam(&pParam)) || !pParam)
        return E_UNEXPECTED;
    const CWComPtr<IAutomationParam> param = Adopt(pParam);
    IAutomationParamLinks* pLinks = nullptr;
    if (FAILED(param->QueryInterface(IID_IAutomationParamLinks, reinterpret_cast<void**>(&pLinks))) || !pLinks)
        return E_UNEXPECTED;
    const CWComPtr<IAutomationParamLinks> links = Adopt(pLinks);
    IEnumParamConnections* pEnum = nullptr;
    if (FAILED(links->EnumConnections(&pEnum)) || !pEnum)
        return E_UNEXPECTED;
    const CWComPtr<IEnumParamConnections> connections = Adopt(pEnum);
    IParamConnection* pConnection = nullptr;
    while (connections->Next(1, &pConnection, nullptr) == S_OK) {
        GUID kind{};
        // The kind is compared first; a connection of that kind but another class gives null from
        // the cast and is passed over like the rest.
        auto* pInput = SUCCEEDED(pConnection->GetKind(&kind)) && kind == ParamConnectionIds::kMidiInputKind
                           ? dynamic_cast<CMidiInConnection*>(pConnection)
                           : nullptr;
        if (pInput) {
            *ppConnection = pInput;   // the enumerator's reference
            return 0;
        }
        // Next handed over a reference for each connection, so one that does not match is released
        // before the next is fetched.
        pConnection->Release();
    }
    return 1;
}

CMidiInConnection* MakeRemoteConnection(CMidiAutomationHost* pHost, IParamConnection* pOwn)
{
    IAutomationDoc* pAutomationDoc = pHost ? pHost->GetAutomationDoc() : nullptr;
    auto* pRemote = pHost ? dynamic_cast<CRemoteControlMgr*>(pHost->GetRemoteControlMgr()) : nullptr;
    if (!pAutomationDoc || !pRemote || !pOwn)
        return nullptr;
    CMidiInConnection* pConnection = nullptr;
    if (FAILED(CMidiInConnection::Create(&pConnection, pAutomationDoc, pHost->GetMidiInConnectionMgr())))
        return nullptr;
    // The parameter the control's own connection names: its kind and number, owner, and class.
    GUID paramId{};
    int nNumber = 0;
    GUID ownerType{};
    int nOwner = 0;
    GUID category{};
    GUID classId{};
    HRESULT hr = pOwn->GetParamId(&paramId, &nNumber);
    if (SUCCEEDED(hr))
        hr = pOwn->GetTarget(&ownerType, &nOwner, nullptr);
    if (SUCCEEDED(hr))
        hr = pOwn->GetClass(&category, &classId);
    // The owner's instance was not asked for above, so the copy is bound by owner type and index
    // with a null instance.
    if (SUCCEEDED(hr))
        hr = BindConnection(pConnection, ParamConnectionIds::kMidiInputKind, paramId, nNumber, ownerType, nOwner,
                            nullptr, category, classId);
    if (SUCCEEDED(hr))
        hr = pConnection->Connect();
    if (SUCCEEDED(hr)) {
        pConnection->SetRemoteMark(1);
        pConnection->SetSuspended(FALSE);
        hr = pConnection->Register();
    }
    if (SUCCEEDED(hr))
        hr = pRemote->AddConnection(pConnection);
    // The undo runs in full whichever step failed. Remove answers E_FAIL for a connection not yet
    // listed, which is ignored here; the last Release drops the reference from Create.
    if (FAILED(hr)) {
        pRemote->Remove(pConnection);
        pConnection->Unregister();
        DetachFromParam(pConnection);
        pConnection->Release();
        return nullptr;
    }
    return pConnection;
}

// pConnection must not be null, and the caller's reference must last through the call: the mark is
// cleared after the list has released its own.
void RemoveRemoteConnection(CMidiAutomationHost* pHost, CMidiInConnection* pConnection)
{
    auto* pRemote = pHost ? dynamic_cast<CRemoteControlMgr*>(pHost->GetRemoteControlMgr()) : nullptr;
    // The list lets go of its reference and takes the connection off its parameter and input;
    // one the list does not hold is taken off here.
    if (!pRemote || FAILED(pRemote->Remove(pConnection))) {
        pConnection->Unregister();
        DetachFromParam(pConnection);
    }
    pConnection->SetRemoteMark(FALSE);
}
