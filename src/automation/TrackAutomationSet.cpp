#include "automation/TrackAutomationSet.h"

#include <new>

#include "fileio/WorkFileIo.h"
#include "fileio/WorkFileStatus.h"
#include "model/Track.h"

namespace {

void WriteList(CFile* pFile, const std::vector<CMidiConnectionRecord>& list,
               EMidiConnectionClass eClass)
{
    DWORD nStored = 0;
    for (const CMidiConnectionRecord& connection : list)
        nStored += connection.bBuiltIn ? 0 : 1;
    WriteU32(pFile, nStored);
    for (const CMidiConnectionRecord& connection : list)
        if (!connection.bBuiltIn)
            connection.Save(pFile, eClass);
}

// Reads a list into pList (null: read and dropped). False after a short read.
bool ReadList(CFile* pFile, std::vector<CMidiConnectionRecord>* pList,
              EMidiConnectionClass eClass, int* pStatus)
{
    DWORD nCount = 0;
    if (!ReadU32(pFile, nCount, pStatus))
        return false;
    for (DWORD i = 0; i < nCount; ++i) {
        CMidiConnectionRecord connection;
        if (FAILED(connection.Load(pFile, eClass, pStatus)))
            return false;
        connection.bSuspended = 0;
        if (pList && !connection.bBuiltIn)
            pList->push_back(std::move(connection));
    }
    return true;
}

void RetargetAll(std::vector<CMidiConnectionRecord>& list, int nTrack)
{
    for (CMidiConnectionRecord& connection : list) {
        connection.targetType = kTrackTargetType;
        connection.nTargetIndex = nTrack;
        connection.targetInstance = GUID_NULL;
    }
}

}   // namespace

ITrackAutomationSet* CTrackAutomationSet::Create(CTrack* pTrack)
{
    return new (std::nothrow) CTrackAutomationSet(pTrack);
}

void CTrackAutomationSet::SetPort(int nPort)
{
    // Audio tracks (negative ports) have no MIDI port for their connections.
    if (nPort < 0)
        return;
    for (CMidiConnectionRecord& connection : m_outputs)
        connection.nPort = static_cast<WORD>(nPort);
    for (CMidiConnectionRecord& connection : m_inputs)
        connection.nPort = static_cast<WORD>(nPort);
}

ITrackAutomationSet* CTrackAutomationSet::Clone()
{
    CTrackAutomationSet* pCopy = new (std::nothrow) CTrackAutomationSet(m_pTrack);
    if (pCopy && FAILED(CopyTo(pCopy))) {
        delete pCopy;
        return nullptr;
    }
    return pCopy;
}

HRESULT CTrackAutomationSet::CopyTo(ITrackAutomationSet* pDest)
{
    CTrackAutomationSet* pSet = dynamic_cast<CTrackAutomationSet*>(pDest);
    if (!pSet)
        return E_FAIL;
    if (pSet != this) {
        pSet->m_outputs = m_outputs;
        pSet->m_inputs = m_inputs;
    }
    return S_OK;
}

HRESULT CTrackAutomationSet::BindToTrack(CTrack* pTrack)
{
    const HRESULT hr = Renumber(pTrack->GetNumber());
    if (FAILED(hr))
        return hr;
    m_pTrack = pTrack;
    return S_OK;
}

HRESULT CTrackAutomationSet::Renumber(int nTrack)
{
    RetargetAll(m_outputs, nTrack);
    RetargetAll(m_inputs, nTrack);
    return S_OK;
}

HRESULT CTrackAutomationSet::EnableConnectionEnvelope(REFGUID paramId, int nIndex)
{
    for (const std::vector<CMidiConnectionRecord>* pList : {&m_outputs, &m_inputs})
        for (const CMidiConnectionRecord& connection : *pList)
            if (connection.paramId == paramId && connection.nParamNumber == nIndex)
                return S_OK;
    return E_FAIL;
}

void CTrackAutomationSet::Write(CFile* pFile, int*)
{
    WriteList(pFile, m_outputs, EMidiConnectionClass::kTrackOutput);
    WriteList(pFile, m_inputs, EMidiConnectionClass::kInput);
}

void CTrackAutomationSet::Read(CFile* pFile, int* pStatus, BOOL bDropInputs)
{
    m_outputs.clear();
    m_inputs.clear();
    if (ReadList(pFile, &m_outputs, EMidiConnectionClass::kTrackOutput, pStatus))
        ReadList(pFile, bDropInputs ? nullptr : &m_inputs, EMidiConnectionClass::kInput, pStatus);
}

void CTrackAutomationSet::AddOutput(const CMidiConnectionRecord& connection)
{
    if (!connection.bBuiltIn)
        m_outputs.push_back(connection);
}

void CTrackAutomationSet::AddInput(const CMidiConnectionRecord& connection)
{
    if (!connection.bBuiltIn)
        m_inputs.push_back(connection);
}
