/*
 * Keeps a plug-in's control values and carries atom messages between the plug-in and its window.
 * The constructor sorts the ports by role into parallel lists, and a parameter number indexes
 * those lists to reach its port's value. Messages from the window wait in the relay, move to
 * m_taken for a block, and are laid out as sequences before a run; events the plug-in writes go
 * back through the relay afterwards. Both buffers and values keep their addresses after
 * construction, since the instance's ports point into them.
 */
#include "plugins/Lv2Controls.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <lv2/atom/util.h>

#include "platform/base/CodePage.h"
#include "platform/base/Stream.h"

namespace {

// The least room an atom port gets, whatever it asks for.
constexpr size_t kAtomBufferBytes = 8192;

// Writes the lowest byte first by shifting, so the saved form is the same whatever the machine's
// byte order: 0x01020304 becomes 04 03 02 01.
void PutU32(std::vector<BYTE>& out, DWORD dw)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<BYTE>(dw >> (8 * i)));
}

// The inverse of PutU32. Each byte is widened to DWORD before its shift; as a promoted int, a high
// byte of 0x80 or more would be shifted into the sign bit.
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
    // One place is held back for the terminator: a field of 64 takes at most 63 UTF-16 units of
    // text.
    const size_t n = std::min(text.size(), N - 1);
    std::copy_n(text.begin(), n, field);
    field[n] = 0;
}

MP_TYPE ParamType(CLv2World::ControlKind kind)
{
    switch (kind) {
    case CLv2World::ControlKind::Integer:
        return MPT_INT;
    case CLv2World::ControlKind::Toggled:
        return MPT_BOOL;
    case CLv2World::ControlKind::Enumeration:
        return MPT_ENUM;
    case CLv2World::ControlKind::Continuous:
        // Continuous leaves the switch to share the float result, which also serves a kind that
        // matches no case.
        break;
    }
    return MPT_FLOAT;
}

MP_PARAMINFO ParamInfo(const CLv2World::ControlInfo& control)
{
    MP_PARAMINFO info;
    info.mpType = ParamType(control.kind);
    info.mpdMinValue = control.fMinimum;
    info.mpdMaxValue = control.fMaximum;
    // A list of named values offers those values only, whatever range the port declares.
    if (control.kind == CLv2World::ControlKind::Enumeration && !control.valueNames.empty()) {
        // The ends of the list stand for the whole range, so the names must be ordered by value.
        // An extreme value in the middle would lie outside the range, and SetParam would clamp it
        // away.
        info.mpdMinValue = control.valueNames.front().fValue;
        info.mpdMaxValue = control.valueNames.back().fValue;
    }
    info.mpdNeutralValue = control.fDefault;
    CopyText(info.szUnitText, control.strUnit);
    CopyText(info.szLabel, control.strName);
    return info;
}

// A short read can still return a success code, so the byte count is checked as well.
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
        // m_inputs, m_params and m_valueNames grow together, one entry each per control input, so
        // that one parameter index fits all three. With control inputs at ports 2, 5 and 7,
        // parameter 1 is port 5.
        if (roles[i] == CLv2World::PortRole::ControlIn) {
            m_inputs.push_back(i);
            m_values[i] = world.GetPortDefault(pPlugin, i);
            CLv2World::ControlInfo control = world.GetControlInfo(pPlugin, i);
            m_params.push_back(ParamInfo(control));
            // Names count only for enumerations. Left on another kind, they would make
            // NearestAllowed snap its values to the named points. ParamInfo has to run first,
            // because the names are moved away below.
            if (control.kind != CLv2World::ControlKind::Enumeration)
                control.valueNames.clear();
            m_valueNames.push_back(std::move(control.valueNames));
        } else if (roles[i] == CLv2World::PortRole::AtomIn || roles[i] == CLv2World::PortRole::AtomOut) {
            // Rounded up to whole 8-byte words: a port that asks for 10001 bytes gets 1251 words,
            // which is 10008 bytes.
            const size_t nBytes = std::max(kAtomBufferBytes, world.GetMinimumBufferSize(pPlugin, i));
            m_atoms.push_back({i, roles[i] == CLv2World::PortRole::AtomIn,
                               std::vector<uint64_t>((nBytes + sizeof(uint64_t) - 1) / sizeof(uint64_t), 0)});
        }
    }
    // The room of the messages on their way, made here so that the running thread allocates
    // nothing.
    if (!m_atoms.empty())
        for (std::vector<uint8_t>* pMessages : {&m_pRelay->toPlugIn, &m_pRelay->fromPlugIn, &m_taken})
            pMessages->reserve(kRelayBytes);
    PrepareAtomPorts();
}

// nPort must be below GetPortCount, as the fallback indexes m_values unchecked. The pointer stays
// good because neither the values nor the atom words are resized after construction.
void* CLv2Controls::Buffer(unsigned nPort)
{
    for (CAtomBuffer& atom : m_atoms)
        if (atom.nPort == nPort)
            return atom.words.data();
    return &m_values[nPort];
}

bool CLv2Controls::AppendMessage(std::vector<uint8_t>& messages, unsigned nPort, const LV2_Atom& atom)
{
    const size_t cbAtom = sizeof(LV2_Atom) + atom.size;
    // The stored length is padded so that the next head and atom start on an 8-byte boundary. An
    // atom with a 5-byte body takes 8 + 8 + 5 = 21 bytes, stored as 24; readers step by the same
    // padded length.
    const size_t cbMessage = lv2_atom_pad_size(static_cast<uint32_t>(sizeof(CMessageHead) + cbAtom));
    // The capacity test keeps the resize below from reallocating, which matters when the running
    // thread appends. A vector without reserved room therefore accepts nothing.
    if (messages.size() + cbMessage > kRelayBytes || messages.size() + cbMessage > messages.capacity())
        return false;
    const CMessageHead head{static_cast<uint32_t>(nPort), static_cast<uint32_t>(cbAtom)};
    const size_t nAt = messages.size();
    messages.resize(nAt + cbMessage, 0);
    std::memcpy(messages.data() + nAt, &head, sizeof head);
    std::memcpy(messages.data() + nAt + sizeof head, &atom, cbAtom);
    return true;
}

void CLv2Controls::TakeWindowMessages()
{
    // Emptied before the lock is tried: if the window holds it, this block gets no messages
    // instead of the previous block's again.
    m_taken.clear();
    const std::unique_lock<std::mutex> relay(m_pRelay->mutex, std::try_to_lock);
    if (!relay.owns_lock())
        return;
    // Copied, not swapped, so both vectors keep the room reserved in the constructor.
    // AppendMessage holds the source to kRelayBytes, so the copy fits.
    m_taken.assign(m_pRelay->toPlugIn.begin(), m_pRelay->toPlugIn.end());
    m_pRelay->toPlugIn.clear();
}

void CLv2Controls::PrepareAtomPorts()
{
    for (CAtomBuffer& atom : m_atoms) {
        auto* pSequence = reinterpret_cast<LV2_Atom_Sequence*>(atom.words.data());
        // The atom header is not part of an atom's size, so it is taken off the room: a buffer of
        // 8192 bytes leaves 8184.
        const auto cbRoom = static_cast<uint32_t>(atom.words.size() * sizeof(uint64_t) - sizeof(LV2_Atom));
        if (!atom.bInput) {
            // An output starts as an empty chunk of the room the plug-in may fill.
            pSequence->atom.type = m_uChunk;
            // Set anew for each run, since a plug-in's output replaces this header. Otherwise an
            // old sequence would be collected again by KeepPlugInMessages, and its size would be
            // taken for the available room.
            pSequence->atom.size = cbRoom;
            continue;
        }
        pSequence->atom.type = m_uSequence;
        // An empty sequence still counts its 8-byte body head (unit and pad). The size then grows
        // with each event added.
        pSequence->atom.size = sizeof(LV2_Atom_Sequence_Body);
        pSequence->body.unit = 0;
        pSequence->body.pad = 0;
        for (size_t nAt = 0; nAt < m_taken.size();) {
            CMessageHead head;
            std::memcpy(&head, m_taken.data() + nAt, sizeof head);
            const auto* pAtom = reinterpret_cast<const LV2_Atom*>(m_taken.data() + nAt + sizeof head);
            nAt += lv2_atom_pad_size(static_cast<uint32_t>(sizeof head + head.cbAtom));
            // m_taken mixes the messages of all atom inputs, so each input walks the whole list
            // and picks its own. The list is left intact for the next instance or input.
            if (head.nPort != atom.nPort)
                continue;
            // Each message at the run's first frame, as far as the input's room goes.
            LV2_Atom_Event* pEvent = lv2_atom_sequence_end(&pSequence->body, pSequence->atom.size);
            // An event is its 8-byte time stamp and the whole atom. A 13-byte atom makes 21 bytes,
            // padded to 24, so an empty sequence's size goes from 8 to 32.
            const auto cbEvent = static_cast<uint32_t>(sizeof(LV2_Atom_Event::time) + head.cbAtom);
            // Stops at the first message that does not fit, so what the plug-in receives is an
            // unbroken run from the oldest on.
            if (pSequence->atom.size + lv2_atom_pad_size(cbEvent) > cbRoom)
                break;
            pEvent->time.frames = 0;
            std::memcpy(&pEvent->body, pAtom, head.cbAtom);
            pSequence->atom.size += lv2_atom_pad_size(cbEvent);
        }
    }
}

// Events are lost for the window if its thread holds the relay at this moment, or once the relay
// is full. Only the event's atom is kept, not its frame time.
void CLv2Controls::KeepPlugInMessages()
{
    const std::unique_lock<std::mutex> relay(m_pRelay->mutex, std::try_to_lock);
    if (!relay.owns_lock())
        return;
    for (const CAtomBuffer& atom : m_atoms) {
        const auto* pSequence = reinterpret_cast<const LV2_Atom_Sequence*>(atom.words.data());
        // A plug-in that wrote nothing leaves the chunk it was given.
        if (atom.bInput || pSequence->atom.type != m_uSequence)
            continue;
        LV2_ATOM_SEQUENCE_FOREACH (pSequence, pEvent)
            if (!AppendMessage(m_pRelay->fromPlugIn, atom.nPort, pEvent->body))
                return;
    }
}

bool CLv2Controls::PostWindowMessage(unsigned nPort, const LV2_Atom& atom)
{
    // Looked up outside the lock: which ports are atom inputs is settled in the constructor, and
    // only the relay's vectors need guarding.
    const bool bAtomInput = std::any_of(m_atoms.begin(), m_atoms.end(),
                                        [nPort](const CAtomBuffer& buffer) { return buffer.bInput && buffer.nPort == nPort; });
    const std::lock_guard<std::mutex> relay(m_pRelay->mutex);
    return bAtomInput && AppendMessage(m_pRelay->toPlugIn, nPort, atom);
}

std::vector<CLv2AtomMessage> CLv2Controls::TakePlugInMessages()
{
    std::vector<uint8_t> messages;
    {
        const std::lock_guard<std::mutex> relay(m_pRelay->mutex);
        // Copied instead of moved out, because fromPlugIn must keep its reserved capacity; without
        // it AppendMessage would refuse every later event. The messages are split up after the
        // lock is released, which keeps the hold short.
        messages.assign(m_pRelay->fromPlugIn.begin(), m_pRelay->fromPlugIn.end());
        m_pRelay->fromPlugIn.clear();
    }
    std::vector<CLv2AtomMessage> taken;
    for (size_t nAt = 0; nAt < messages.size();) {
        CMessageHead head;
        std::memcpy(&head, messages.data() + nAt, sizeof head);
        const uint8_t* pAtom = messages.data() + nAt + sizeof head;
        taken.push_back({head.nPort, std::vector<uint8_t>(pAtom, pAtom + head.cbAtom)});
        nAt += lv2_atom_pad_size(static_cast<uint32_t>(sizeof head + head.cbAtom));
    }
    return taken;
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
        // The float's bits are stored unchanged, not converted to a whole number: 1.0 is
        // 0x3F800000, written 00 00 80 3F.
        std::memcpy(&dwValue, &m_values[nPort], 4);
        PutU32(bytes, nPort);
        PutU32(bytes, dwValue);
    }
    ULONG cbWritten = 0;
    const HRESULT hr = pStm->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &cbWritten);
    if (FAILED(hr) || cbWritten != bytes.size())
        return FAILED(hr) ? hr : E_FAIL;
    // Cleared only after a complete write, so a failed save leaves the values marked as changed.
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
    // Fewer entries than control inputs are accepted, and the inputs not listed keep their present
    // values. More are refused.
    if (nCount > m_inputs.size())
        return E_FAIL;
    // Entries go into a copy, so a record that fails halfway leaves the running instance's values
    // untouched.
    std::vector<float> values = m_values;
    for (DWORD i = 0; i < nCount; ++i) {
        BYTE entry[8];
        if (!ReadAll(pStm, entry, 8))
            return E_FAIL;
        const DWORD nPort = GetU32(entry);
        // This also bounds the index, since m_inputs holds only valid ports. If a port is listed
        // twice, the later entry wins.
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
    // Clamped first, then snapped: for a whole-number control from 0 to 10, 12.7 becomes 10 and
    // 3.6 becomes 4. std::clamp needs lo to be no greater than hi, hence the sorting above.
    m_values[m_inputs[dwParamIndex]] = NearestAllowed(dwParamIndex, std::clamp(value, lo, hi));
    m_bDirty = true;
    return S_OK;
}

MP_DATA CLv2Controls::NearestAllowed(DWORD dwParamIndex, MP_DATA value) const
{
    const MP_PARAMINFO& info = m_params[dwParamIndex];
    const std::vector<CLv2World::ValueName>& names = m_valueNames[dwParamIndex];
    if (!names.empty()) {
        // On a tie the earlier name wins: between 0 and 1, a value of 0.5 gives 0.
        const auto it = std::min_element(names.begin(), names.end(), [value](const auto& a, const auto& b) {
            return std::abs(a.fValue - value) < std::abs(b.fValue - value);
        });
        return it->fValue;
    }
    // The midpoint itself counts as the minimum: with a range of 0 to 1, 0.5 gives 0 and 0.6 gives
    // 1.
    if (info.mpType == MPT_BOOL)
        return value > (info.mpdMinValue + info.mpdMaxValue) / 2 ? info.mpdMaxValue : info.mpdMinValue;
    // An enumeration arrives here only when it has no named values; it is then treated as whole
    // numbers, halves rounded away from zero.
    if (info.mpType == MPT_INT || info.mpType == MPT_ENUM)
        return std::round(value);
    return value;
}

// A control that is no enumeration answers zero names with S_OK; only an unknown parameter is an
// error.
HRESULT CLv2Controls::GetValueNameCount(DWORD dwParamIndex, ULONG* pnNames) const
{
    if (!pnNames)
        return E_POINTER;
    if (dwParamIndex >= m_valueNames.size())
        return E_INVALIDARG;
    *pnNames = static_cast<ULONG>(m_valueNames[dwParamIndex].size());
    return S_OK;
}

HRESULT CLv2Controls::GetValueName(DWORD dwParamIndex, ULONG nName, MP_DATA* pValue, WCHAR* pszName) const
{
    if (!pValue || !pszName)
        return E_POINTER;
    if (dwParamIndex >= m_valueNames.size() || nName >= m_valueNames[dwParamIndex].size())
        return E_INVALIDARG;
    const CLv2World::ValueName& name = m_valueNames[dwParamIndex][nName];
    *pValue = name.fValue;
    WCHAR szName[64];
    CopyText(szName, name.strName);
    // The whole field is copied, so pszName must have room for 64 characters however short the
    // name is.
    std::copy(std::begin(szName), std::end(szName), pszName);
    return S_OK;
}
