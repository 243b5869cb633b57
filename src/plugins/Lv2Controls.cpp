#include "plugins/Lv2Controls.h"

#include <algorithm>
#include <cstring>

#include <lv2/atom/atom.h>

#include "platform/base/CodePage.h"
#include "platform/base/Stream.h"

namespace {

// The least room an atom port gets, whatever it asks for.
constexpr size_t kAtomBufferBytes = 8192;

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

// Copies UTF-8 text into a UTF-16 field, cut to fit with its terminator.
template <size_t N>
void CopyText(WCHAR (&field)[N], const std::string& strText)
{
    const std::u16string text = Utf8ToUtf16(strText);
    const size_t n = std::min(text.size(), N - 1);
    std::copy_n(text.begin(), n, field);
    field[n] = 0;
}

MP_PARAMINFO ParamInfo(const CLv2World::ControlInfo& control)
{
    MP_PARAMINFO info;
    info.mpType = MPT_FLOAT;
    info.mpdMinValue = control.fMinimum;
    info.mpdMaxValue = control.fMaximum;
    info.mpdNeutralValue = control.fDefault;
    CopyText(info.szUnitText, control.strUnit);
    CopyText(info.szLabel, control.strName);
    return info;
}

bool ReadAll(IStream* pStm, void* pv, ULONG cb)
{
    ULONG cbRead = 0;
    return SUCCEEDED(pStm->Read(pv, cb, &cbRead)) && cbRead == cb;
}

} // namespace

CLv2Controls::CLv2Controls(CLv2World& world, const LilvPlugin* pPlugin,
                           const std::vector<CLv2World::PortRole>& roles)
    : m_values(roles.size(), 0.0f), m_uSequence(world.Map(LV2_ATOM__Sequence)), m_uChunk(world.Map(LV2_ATOM__Chunk))
{
    for (unsigned i = 0; i < roles.size(); ++i) {
        if (roles[i] == CLv2World::PortRole::ControlIn) {
            m_inputs.push_back(i);
            m_values[i] = world.GetPortDefault(pPlugin, i);
            m_params.push_back(ParamInfo(world.GetControlInfo(pPlugin, i)));
        } else if (roles[i] == CLv2World::PortRole::AtomIn || roles[i] == CLv2World::PortRole::AtomOut) {
            const size_t nBytes = std::max(kAtomBufferBytes, world.GetMinimumBufferSize(pPlugin, i));
            m_atoms.push_back({i, roles[i] == CLv2World::PortRole::AtomIn,
                               std::vector<uint64_t>((nBytes + sizeof(uint64_t) - 1) / sizeof(uint64_t), 0)});
        }
    }
    PrepareAtomPorts();
}

void* CLv2Controls::Buffer(unsigned nPort)
{
    for (CAtomBuffer& atom : m_atoms)
        if (atom.nPort == nPort)
            return atom.words.data();
    return &m_values[nPort];
}

void CLv2Controls::PrepareAtomPorts()
{
    for (CAtomBuffer& atom : m_atoms) {
        auto* pSequence = reinterpret_cast<LV2_Atom_Sequence*>(atom.words.data());
        if (atom.bInput) {
            pSequence->atom.type = m_uSequence;
            pSequence->atom.size = sizeof(LV2_Atom_Sequence_Body);
            pSequence->body.unit = 0;
            pSequence->body.pad = 0;
        } else {
            // An output starts as an empty chunk of the room the plug-in may fill.
            pSequence->atom.type = m_uChunk;
            pSequence->atom.size = static_cast<uint32_t>(atom.words.size() * sizeof(uint64_t) - sizeof(LV2_Atom));
        }
    }
}

bool CLv2Controls::IsControlInput(unsigned nPort) const
{
    return std::find(m_inputs.begin(), m_inputs.end(), nPort) != m_inputs.end();
}

int CLv2Controls::ParamOfPort(unsigned nPort) const
{
    const auto it = std::find(m_inputs.begin(), m_inputs.end(), nPort);
    return it == m_inputs.end() ? -1 : static_cast<int>(it - m_inputs.begin());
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

HRESULT CLv2Controls::GetParamCount(DWORD* pdwParams) const
{
    if (!pdwParams)
        return E_POINTER;
    *pdwParams = static_cast<DWORD>(m_params.size());
    return S_OK;
}

HRESULT CLv2Controls::GetParamInfo(DWORD dwParamIndex, MP_PARAMINFO* pInfo) const
{
    if (!pInfo)
        return E_POINTER;
    if (dwParamIndex >= m_params.size())
        return E_INVALIDARG;
    *pInfo = m_params[dwParamIndex];
    return S_OK;
}

HRESULT CLv2Controls::GetParam(DWORD dwParamIndex, MP_DATA* pValue) const
{
    if (!pValue)
        return E_POINTER;
    if (dwParamIndex >= m_inputs.size())
        return E_INVALIDARG;
    *pValue = m_values[m_inputs[dwParamIndex]];
    return S_OK;
}

HRESULT CLv2Controls::SetParam(DWORD dwParamIndex, MP_DATA value)
{
    if (dwParamIndex >= m_inputs.size())
        return E_INVALIDARG;
    const MP_PARAMINFO& info = m_params[dwParamIndex];
    // A plug-in's description may give its range upside down.
    const MP_DATA lo = std::min(info.mpdMinValue, info.mpdMaxValue);
    const MP_DATA hi = std::max(info.mpdMinValue, info.mpdMaxValue);
    m_values[m_inputs[dwParamIndex]] = std::clamp(value, lo, hi);
    m_bDirty = true;
    return S_OK;
}
