/*
 * Keeps the list of remote-control connections, with one reference to each, and stores and reloads
 * it. Leaving the list goes through ReleaseRemote, from the destructor as well as from RemoveAt
 * and Remove. Load rebuilds connections through the host's document and input manager, while
 * RebindTrack changes targets in place and leaves the list's order and references alone.
 */
#include "automation/RemoteControlMgr.h"

#include "automation/MidiAutomationHost.h"
#include "automation/MidiConnectionRecord.h"
#include "automation/MidiInConnection.h"
#include "automation/ParamLinks.h"
#include "fileio/WorkFileIo.h"
#include "fileio/WorkFileStatus.h"
#include "platform/audioengine/AudAutomationDoc.h"

namespace {

// Release comes last because the list's reference may be the final one, and both calls before it
// still need the object.
void ReleaseRemote(CMidiInConnection* pConnection)
{
    pConnection->Unregister();
    DetachFromParam(pConnection);
    pConnection->Release();
}

}   // namespace

CRemoteControlMgr::~CRemoteControlMgr()
{
    for (CMidiInConnection* pConnection : m_connections)
        ReleaseRemote(pConnection);
}

HRESULT CRemoteControlMgr::AddConnection(CMidiInConnection* pConnection)
{
    pConnection->AddRef();
    m_connections.push_back(pConnection);
    return S_OK;
}

HRESULT CRemoteControlMgr::GetAt(int i, CMidiInConnection** ppConnection)
{
    if (i < 0 || i >= GetCount() || !ppConnection)
        return E_FAIL;
    *ppConnection = m_connections[static_cast<size_t>(i)];
    return S_OK;
}

HRESULT CRemoteControlMgr::RemoveAt(int i)
{
    if (i < 0 || i >= GetCount())
        return E_FAIL;
    // The pointer is copied out before the erase destroys its slot. Later entries move down by
    // one, so a loop that removes by index should run from the end.
    CMidiInConnection* pConnection = m_connections[static_cast<size_t>(i)];
    m_connections.erase(m_connections.begin() + i);
    ReleaseRemote(pConnection);
    return S_OK;
}

HRESULT CRemoteControlMgr::Remove(CMidiInConnection* pConnection)
{
    for (int i = 0; i < GetCount(); ++i)
        if (m_connections[static_cast<size_t>(i)] == pConnection)
            return RemoveAt(i);
    return E_FAIL;
}

void CRemoteControlMgr::Save(CFile* pFile, int* pStatus)
{
    WriteU32(pFile, static_cast<DWORD>(m_connections.size()));
    for (CMidiInConnection* pConnection : m_connections)
        pConnection->Save(pFile, pStatus);
}

void CRemoteControlMgr::ReadConnections(CFile* pFile, int* pStatus)
{
    IAutomationDoc* pDoc = m_host.GetAutomationDoc();
    if (!pDoc) {
        *pStatus = kWfOutOfMemory;
        return;
    }
    Load(pFile, pStatus, pDoc);
}

void CRemoteControlMgr::Load(CFile* pFile, int* pStatus, IUnknown* pAutomationDoc)
{
    DWORD nCount = 0;
    if (!ReadU32(pFile, nCount, pStatus))
        return;
    for (DWORD i = 0; i < nCount; ++i) {
        CMidiInConnection* pConnection = nullptr;
        if (FAILED(CMidiInConnection::Create(&pConnection, pAutomationDoc, m_host.GetMidiInConnectionMgr()))) {
            *pStatus = kWfOutOfMemory;
            return;
        }
        // Only a record read whole becomes a connection.
        if (FAILED(pConnection->Load(pFile, pStatus)) && *pStatus == kWfReadError) {
            // This is the reference from Create; the connection is not in the list yet, so nothing
            // else has to be undone.
            pConnection->Release();
            return;
        }
        AddConnection(pConnection);
        pConnection->SetRemoteMark(1);
        pConnection->SetSuspended(FALSE);
        pConnection->Connect();
        pConnection->Register();
        // AddConnection took the list's reference, so the one from Create is dropped and the
        // list's remains.
        pConnection->Release();
    }
}

HRESULT CRemoteControlMgr::RebindTrack(int nOld, int nNew)
{
    HRESULT hrAll = S_OK;
    for (CMidiInConnection* pConnection : m_connections) {
        GUID type{};
        int nIndex = 0;
        if (FAILED(pConnection->GetTarget(&type, &nIndex, nullptr)) || type != kTrackTargetType || nIndex != nOld)
            continue;
        // A refusal ends the walk at once; entries already handled keep their new track.
        if (FAILED(DetachFromParam(pConnection)))
            return E_FAIL;
        HRESULT hr = pConnection->EnableEdit(TRUE);
        if (SUCCEEDED(hr)) {
            hr = pConnection->SetTarget(&kTrackTargetType, nNew, nullptr);
            pConnection->EnableEdit(FALSE);
        }
        // OR keeps the failure bit: S_OK with E_FAIL stays E_FAIL. Two different failures can
        // blend into a code that is neither, so test the result with FAILED only.
        hrAll |= hr;
        // This runs even when the edit phase could not be opened, so the connection attaches again
        // with the target it still has.
        pConnection->Connect();
    }
    return hrAll;
}
