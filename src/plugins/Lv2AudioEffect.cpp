#include "plugins/Lv2AudioEffect.h"

HRESULT CLv2AudioEffect::GetClassID(CLSID* pClassID)
{
    if (!pClassID)
        return E_POINTER;
    *pClassID = m_clsid;
    return S_OK;
}

HRESULT CLv2AudioEffect::GetSizeMax(ULARGE_INTEGER* pcbSize)
{
    if (!pcbSize)
        return E_POINTER;
    pcbSize->QuadPart = m_runner.Controls().GetSizeMax();
    return S_OK;
}

HRESULT CLv2AudioEffect::Process(float* pStereo, int nFrames, int nRate)
{
    const std::lock_guard<std::mutex> lock(m_lock);
    return m_runner.Process(pStereo, nFrames, nRate, {});
}

HRESULT CLv2AudioEffect::Reset()
{
    const std::lock_guard<std::mutex> lock(m_lock);
    return m_runner.Reset();
}

HRESULT CLv2AudioEffect::Load(IStream* pStm)
{
    const std::lock_guard<std::mutex> lock(m_lock);
    return m_runner.Controls().Load(pStm);
}

HRESULT CLv2AudioEffect::Save(IStream* pStm, BOOL fClearDirty)
{
    const std::lock_guard<std::mutex> lock(m_lock);
    return m_runner.Controls().Save(pStm, fClearDirty);
}
