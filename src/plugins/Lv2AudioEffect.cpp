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
