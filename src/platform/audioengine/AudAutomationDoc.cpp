#include "platform/audioengine/AudAutomationDoc.h"

#include <cstring>
#include <new>

#include "platform/base/Stream.h"

namespace {

constexpr CLSID kClsidAutomationDoc = {0x3C1F0A52, 0x6E2B, 0x4D8A,
                                       {0x9F, 0x13, 0x52, 0x7B, 0xC4, 0x0E, 0x81, 0x2D}};
constexpr DWORD kStateForm = 1;
constexpr ULONG kStateSize = 8;

}   // namespace

HRESULT CAudAutomationDoc::Create(IAutomationDoc** ppDoc)
{
    if (!ppDoc)
        return E_POINTER;
    *ppDoc = new (std::nothrow) CAudAutomationDoc;
    return *ppDoc ? S_OK : E_OUTOFMEMORY;
}

HRESULT CAudAutomationDoc::GetRecordMode(LONG* pnMode)
{
    if (!pnMode)
        return E_POINTER;
    *pnMode = m_nRecordMode;
    return S_OK;
}

HRESULT CAudAutomationDoc::SetRecordMode(LONG nMode)
{
    if (nMode < 0 || nMode > 2)
        return E_INVALIDARG;
    m_bDirty = m_bDirty || nMode != m_nRecordMode;
    m_nRecordMode = nMode;
    return S_OK;
}

HRESULT CAudAutomationDoc::GetClassID(CLSID* pClassID)
{
    if (!pClassID)
        return E_POINTER;
    *pClassID = kClsidAutomationDoc;
    return S_OK;
}

HRESULT CAudAutomationDoc::IsDirty()
{
    return m_bDirty ? S_OK : S_FALSE;
}

HRESULT CAudAutomationDoc::Load(IStream* pStm)
{
    if (!pStm)
        return E_POINTER;
    BYTE state[kStateSize] = {};
    ULONG nRead = 0;
    if (FAILED(pStm->Read(state, kStateSize, &nRead)) || nRead != kStateSize)
        return E_FAIL;
    DWORD nForm = 0;
    LONG nMode = 0;
    std::memcpy(&nForm, state, 4);
    std::memcpy(&nMode, state + 4, 4);
    if (nForm != kStateForm || nMode < 0 || nMode > 2)
        return E_FAIL;
    m_nRecordMode = nMode;
    m_bDirty = false;
    return S_OK;
}

HRESULT CAudAutomationDoc::Save(IStream* pStm, BOOL fClearDirty)
{
    if (!pStm)
        return E_POINTER;
    BYTE state[kStateSize];
    std::memcpy(state, &kStateForm, 4);
    std::memcpy(state + 4, &m_nRecordMode, 4);
    ULONG nWritten = 0;
    if (FAILED(pStm->Write(state, kStateSize, &nWritten)) || nWritten != kStateSize)
        return E_FAIL;
    if (fClearDirty)
        m_bDirty = false;
    return S_OK;
}

HRESULT CAudAutomationDoc::GetSizeMax(ULARGE_INTEGER* pcbSize)
{
    if (!pcbSize)
        return E_POINTER;
    pcbSize->QuadPart = kStateSize;
    return S_OK;
}
