#include "plugins/Lv2SoftSynth.h"

#include "engine/MidiDataQueue.h"

namespace {

// The bytes of a short message as a data queue holds it (status in the low byte).
std::vector<BYTE> ShortMessage(DWORD dwMsg)
{
    const BYTE bStatus = static_cast<BYTE>(dwMsg);
    const int nLength = (bStatus & 0xE0) == 0xC0 ? 2 : bStatus >= 0xF0 ? 1 : 3;
    std::vector<BYTE> bytes = {bStatus, static_cast<BYTE>(dwMsg >> 8), static_cast<BYTE>(dwMsg >> 16)};
    bytes.resize(static_cast<size_t>(nLength));
    return bytes;
}

} // namespace

HRESULT CLv2SoftSynth::AttachContext(IUnknown* pContext)
{
    m_pContext = pContext;
    if (pContext)
        pContext->Release();   // the caller's added reference is the one kept
    return S_OK;
}

HRESULT CLv2SoftSynth::DetachContext()
{
    m_pContext = nullptr;
    return S_OK;
}

HRESULT CLv2SoftSynth::TakeLive(LONG, IPlxDataQueue* pQueue)
{
    if (!pQueue)
        return E_POINTER;
    int nCount = 0;
    pQueue->GetCount(&nCount);
    std::vector<std::vector<BYTE>> messages;
    for (int i = 0; i < nCount; ++i) {
        MidiDataItem item{};
        if (SUCCEEDED(pQueue->GetAt(i, &item)))
            messages.push_back(ShortMessage(item.dwMsg));
    }
    const std::lock_guard<std::mutex> lock(m_lock);
    m_pending.insert(m_pending.end(), messages.begin(), messages.end());
    return S_OK;
}

HRESULT CLv2SoftSynth::GetBanks(int** ppBanks, int* pnCount)
{
    if (!ppBanks || !pnCount)
        return E_POINTER;
    *ppBanks = nullptr;
    *pnCount = 0;
    return S_OK;
}

HRESULT CLv2SoftSynth::NoNames(IPlxSynthNameList** ppNames)
{
    if (!ppNames)
        return E_POINTER;
    *ppNames = nullptr;
    return E_FAIL;
}

HRESULT CLv2SoftSynth::Process(float* pStereo, int nFrames, int nRate)
{
    const std::lock_guard<std::mutex> lock(m_lock);
    const HRESULT hr = m_runner.Process(pStereo, nFrames, nRate, m_pending);
    m_pending.clear();
    return hr;
}

HRESULT CLv2SoftSynth::Reset()
{
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        m_pending.clear();
    }
    return CLv2RunnerObject::Reset();
}
