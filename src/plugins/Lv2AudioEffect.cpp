#include "plugins/Lv2AudioEffect.h"

#include <algorithm>
#include <new>

#include "plugins/Lv2ClassId.h"

HRESULT CLv2AudioEffect::Create(CLv2World& world, const std::string& strUri, REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    const LilvPlugin* pPlugin = world.FindPlugin(strUri);
    if (!pPlugin)
        return REGDB_E_CLASSNOTREG;
    const std::vector<CLv2World::PortRole> roles = world.GetPortRoles(pPlugin);
    if (CLv2World::KindOf(roles) != CLv2World::Kind::AudioEffect)
        return E_NOINTERFACE;
    auto* pEffect = new (std::nothrow) CLv2AudioEffect(world, pPlugin, Lv2ClassId(strUri), roles);
    if (!pEffect)
        return E_OUTOFMEMORY;
    HRESULT hr = CLASS_E_CLASSNOTAVAILABLE;
    if (pEffect->Start(kStartRate))
        hr = pEffect->QueryInterface(riid, ppv);
    pEffect->Release();
    return hr;
}

CLv2AudioEffect::CLv2AudioEffect(CLv2World& world, const LilvPlugin* pPlugin, const CLSID& clsid,
                                 const std::vector<CLv2World::PortRole>& roles)
    : m_world(world), m_pPlugin(pPlugin), m_clsid(clsid), m_controls(world, pPlugin, roles),
      m_buffers(4 * kChunk, 0.0f)
{
    int nIn = 0;
    int nOut = 0;
    for (unsigned i = 0; i < roles.size(); ++i) {
        if (roles[i] == CLv2World::PortRole::AudioIn)
            m_inPorts[nIn++] = i;
        else if (roles[i] == CLv2World::PortRole::AudioOut)
            m_outPorts[nOut++] = i;
    }
}

CLv2AudioEffect::~CLv2AudioEffect()
{
    Stop();
}

bool CLv2AudioEffect::Start(int nRate)
{
    Stop();
    m_pInstance = m_world.Instantiate(m_pPlugin, nRate);
    if (!m_pInstance)
        return false;
    m_nRate = nRate;
    for (unsigned i = 0; i < m_controls.GetPortCount(); ++i)
        lilv_instance_connect_port(m_pInstance, i, m_controls.Port(i));
    for (unsigned c = 0; c < 2; ++c) {
        lilv_instance_connect_port(m_pInstance, m_inPorts[c], m_buffers.data() + c * kChunk);
        lilv_instance_connect_port(m_pInstance, m_outPorts[c], m_buffers.data() + (2 + c) * kChunk);
    }
    lilv_instance_activate(m_pInstance);
    return true;
}

void CLv2AudioEffect::Stop()
{
    if (!m_pInstance)
        return;
    lilv_instance_deactivate(m_pInstance);
    lilv_instance_free(m_pInstance);
    m_pInstance = nullptr;
    m_nRate = 0;
}

HRESULT CLv2AudioEffect::Process(float* pStereo, int nFrames, int nRate)
{
    if (!pStereo || nFrames < 0 || nRate <= 0)
        return E_INVALIDARG;
    if ((!m_pInstance || nRate != m_nRate) && !Start(nRate))
        return E_FAIL;
    float* pInLeft = m_buffers.data();
    float* pInRight = pInLeft + kChunk;
    const float* pOutLeft = pInRight + kChunk;
    const float* pOutRight = pOutLeft + kChunk;
    for (int nDone = 0; nDone < nFrames;) {
        const int n = std::min(kChunk, nFrames - nDone);
        float* p = pStereo + 2 * static_cast<size_t>(nDone);
        for (int i = 0; i < n; ++i) {
            pInLeft[i] = p[2 * i];
            pInRight[i] = p[2 * i + 1];
        }
        lilv_instance_run(m_pInstance, static_cast<uint32_t>(n));
        for (int i = 0; i < n; ++i) {
            p[2 * i] = pOutLeft[i];
            p[2 * i + 1] = pOutRight[i];
        }
        nDone += n;
    }
    return S_OK;
}

HRESULT CLv2AudioEffect::Reset()
{
    // An instance forgets what it holds when it is activated again.
    if (!m_pInstance)
        return S_FALSE;
    lilv_instance_deactivate(m_pInstance);
    lilv_instance_activate(m_pInstance);
    return S_OK;
}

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
    pcbSize->QuadPart = m_controls.GetSizeMax();
    return S_OK;
}
