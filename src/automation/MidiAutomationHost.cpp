#include "automation/MidiAutomationHost.h"

#include <new>

#include "fileio/WorkFileIo.h"
#include "platform/audioengine/AudAutomationDoc.h"

HRESULT CRemoteControlMgr::RenumberTrack(int nOld, int nNew)
{
    for (CMidiConnectionRecord& connection : m_connections) {
        if (connection.targetType == kTrackTargetType && connection.nTargetIndex == nOld) {
            connection.nTargetIndex = nNew;
            connection.targetInstance = GUID_NULL;
        }
    }
    return S_OK;
}

void CRemoteControlMgr::WriteConnections(CFile* pFile, int*)
{
    WriteU32(pFile, static_cast<DWORD>(m_connections.size()));
    for (const CMidiConnectionRecord& connection : m_connections)
        connection.Save(pFile, EMidiConnectionClass::kInput);
}

void CRemoteControlMgr::ReadConnections(CFile* pFile, int* pStatus)
{
    DWORD nCount = 0;
    if (!ReadU32(pFile, nCount, pStatus))
        return;
    for (DWORD i = 0; i < nCount; ++i) {
        CMidiConnectionRecord connection;
        if (FAILED(connection.Load(pFile, EMidiConnectionClass::kInput, pStatus)))
            return;
        connection.bSuspended = 0;
        AddConnection(connection);
    }
}

HRESULT CRemoteControlMgr::AddConnection(const CMidiConnectionRecord& connection)
{
    m_connections.push_back(connection);
    return S_OK;
}

HRESULT CMidiAutomationHost::Create(IMidiAutomationHost** ppHost)
{
    if (!ppHost)
        return E_POINTER;
    *ppHost = new (std::nothrow) CMidiAutomationHost;
    return *ppHost ? S_OK : E_FAIL;
}

CMidiAutomationHost::~CMidiAutomationHost()
{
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
    if (m_pAutomationDoc || !pDoc)
        return;
    pDoc->AddRef();
    m_pAutomationDoc = pDoc;
}
