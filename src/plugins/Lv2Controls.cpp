#include "plugins/Lv2Controls.h"

#include <algorithm>
#include <cstring>

#include "platform/base/Stream.h"

namespace {

void PutU32(std::vector<BYTE>& out, DWORD dw)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<BYTE>(dw >> (8 * i)));
}

DWORD GetU32(const BYTE* p)
{
    return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16 |
           static_cast<DWORD>(p[3]) << 24;
}

bool ReadAll(IStream* pStm, void* pv, ULONG cb)
{
    ULONG cbRead = 0;
    return SUCCEEDED(pStm->Read(pv, cb, &cbRead)) && cbRead == cb;
}

} // namespace

CLv2Controls::CLv2Controls(CLv2World& world, const LilvPlugin* pPlugin,
                           const std::vector<CLv2World::PortRole>& roles)
    : m_values(roles.size(), 0.0f)
{
    for (unsigned i = 0; i < roles.size(); ++i)
        if (roles[i] == CLv2World::PortRole::ControlIn) {
            m_inputs.push_back(i);
            m_values[i] = world.GetPortDefault(pPlugin, i);
        }
}

bool CLv2Controls::IsControlInput(unsigned nPort) const
{
    return std::find(m_inputs.begin(), m_inputs.end(), nPort) != m_inputs.end();
}

bool CLv2Controls::Set(unsigned nPort, float fValue)
{
    if (!IsControlInput(nPort))
        return false;
    m_values[nPort] = fValue;
    m_bDirty = true;
    return true;
}

HRESULT CLv2Controls::Save(IStream* pStm, BOOL fClearDirty)
{
    if (!pStm)
        return E_POINTER;
    std::vector<BYTE> bytes;
    PutU32(bytes, static_cast<DWORD>(m_inputs.size()));
    for (unsigned nPort : m_inputs) {
        DWORD dwValue = 0;
        std::memcpy(&dwValue, &m_values[nPort], 4);
        PutU32(bytes, nPort);
        PutU32(bytes, dwValue);
    }
    ULONG cbWritten = 0;
    const HRESULT hr = pStm->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &cbWritten);
    if (FAILED(hr) || cbWritten != bytes.size())
        return FAILED(hr) ? hr : E_FAIL;
    if (fClearDirty)
        m_bDirty = false;
    return S_OK;
}

HRESULT CLv2Controls::Load(IStream* pStm)
{
    if (!pStm)
        return E_POINTER;
    BYTE count[4];
    if (!ReadAll(pStm, count, 4))
        return E_FAIL;
    const DWORD nCount = GetU32(count);
    if (nCount > m_inputs.size())
        return E_FAIL;
    std::vector<float> values = m_values;
    for (DWORD i = 0; i < nCount; ++i) {
        BYTE entry[8];
        if (!ReadAll(pStm, entry, 8))
            return E_FAIL;
        const DWORD nPort = GetU32(entry);
        if (!IsControlInput(nPort))
            return E_FAIL;
        const DWORD dwValue = GetU32(entry + 4);
        std::memcpy(&values[nPort], &dwValue, 4);
    }
    // Copied in place: the instance's ports point into m_values.
    std::copy(values.begin(), values.end(), m_values.begin());
    m_bDirty = false;
    return S_OK;
}
