#include "platform/hwmixer/QrvxProtocol.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace QrvxProtocol {
namespace {

constexpr int kMaxSeq = 0x3FFF;
constexpr int kMaxLevels = 127;
constexpr int kMaxInsertParams = 64;

class CWriter
{
public:
    void Byte7(int n) { m_bytes.push_back(static_cast<BYTE>(n & 0x7F)); }
    void U14(int n)
    {
        Byte7(n >> 7);
        Byte7(n);
    }
    void U32(DWORD dw)
    {
        Byte7(static_cast<int>(dw >> 28));
        for (int nShift = 21; nShift >= 0; nShift -= 7)
            Byte7(static_cast<int>(dw >> nShift));
    }
    void Int(int n) { U32(static_cast<DWORD>(n)); }
    void Float(float f)
    {
        DWORD dw = 0;
        std::memcpy(&dw, &f, sizeof dw);
        U32(dw);
    }
    void Raw(const BYTE* p, std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i) {
            Byte7(p[i] >> 4);
            Byte7(p[i] & 0x0F);
        }
    }
    void Guid(const GUID& g)
    {
        U32(g.Data1);
        U14(g.Data2 >> 2);      // the top 14 bits, then the lowest two
        Byte7(g.Data2 & 0x03);
        U14(g.Data3 >> 2);
        Byte7(g.Data3 & 0x03);
        Raw(g.Data4, sizeof g.Data4);
    }
    void String(const std::string& str)
    {
        const std::size_t n = std::min<std::size_t>(str.size(), kMaxStringBytes);
        Byte7(static_cast<int>(n >> 7));
        Byte7(static_cast<int>(n));
        Raw(reinterpret_cast<const BYTE*>(str.data()), n);
    }
    void Bool(bool b) { Byte7(b ? 1 : 0); }
    void IntList(const std::vector<int>& list)
    {
        U14(static_cast<int>(std::min<std::size_t>(list.size(), kMaxListItems)));
        for (std::size_t i = 0; i < list.size() && i < kMaxListItems; ++i)
            Int(list[i]);
    }
    std::vector<BYTE>& Bytes() { return m_bytes; }

private:
    std::vector<BYTE> m_bytes;
};

// Every read checks the length first; after a failure every further read fails too.
class CReader
{
public:
    CReader(const BYTE* p, std::size_t n) : m_p(p), m_n(n) {}
    bool Ok() const { return m_bOk; }
    bool AtEnd() const { return m_i == m_n; }
    int Byte7()
    {
        if (!m_bOk || m_i >= m_n || (m_p[m_i] & 0x80)) {
            m_bOk = false;
            return 0;
        }
        return m_p[m_i++];
    }
    int U14() { return (Byte7() << 7) | Byte7(); }
    DWORD U32()
    {
        const int nTop = Byte7();
        if (nTop > 0x0F)
            m_bOk = false;
        DWORD dw = static_cast<DWORD>(nTop);
        for (int i = 0; i < 4; ++i)
            dw = (dw << 7) | static_cast<DWORD>(Byte7());
        return dw;
    }
    int Int() { return static_cast<int>(U32()); }
    float Float()
    {
        const DWORD dw = U32();
        float f = 0;
        std::memcpy(&f, &dw, sizeof f);
        return f;
    }
    bool Raw(BYTE* p, std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i) {
            const int nHigh = Byte7();
            const int nLow = Byte7();
            if (nHigh > 0x0F || nLow > 0x0F)
                m_bOk = false;
            p[i] = static_cast<BYTE>((nHigh << 4) | nLow);
        }
        return m_bOk;
    }
    GUID Guid()
    {
        GUID g = {};
        g.Data1 = U32();
        g.Data2 = static_cast<WORD>((U14() << 2) | Limit(Byte7(), 3));
        g.Data3 = static_cast<WORD>((U14() << 2) | Limit(Byte7(), 3));
        Raw(g.Data4, sizeof g.Data4);
        return g;
    }
    std::string String()
    {
        const int n = Limit(U14(), kMaxStringBytes);
        std::string str(static_cast<std::size_t>(m_bOk ? n : 0), '\0');
        Raw(reinterpret_cast<BYTE*>(str.data()), str.size());
        return m_bOk ? str : std::string();
    }
    bool Bool() { return Limit(Byte7(), 1) != 0; }
    // A count of at most nMax.
    int Count(int nMax) { return Limit(U14(), nMax); }
    std::vector<int> IntList()
    {
        std::vector<int> list(static_cast<std::size_t>(Count(kMaxListItems)));
        for (int& n : list)
            n = Int();
        return list;
    }
    int Limit(int n, int nMax)
    {
        if (n > nMax)
            m_bOk = false;
        return m_bOk ? n : 0;
    }

private:
    const BYTE* m_p;
    std::size_t m_n;
    std::size_t m_i = 0;
    bool m_bOk = true;
};

void WriteAddress(CWriter& w, const CAddress& a)
{
    w.Byte7(a.nTarget);
    w.U14(a.nIndex);
    w.U14(a.nSub);
    w.U14(a.nItem);
    w.Byte7(a.nParam);
}

CAddress ReadAddress(CReader& r)
{
    CAddress a;
    a.nTarget = static_cast<BYTE>(r.Limit(r.Byte7(), kTargetOutput));
    a.nIndex = r.U14();
    a.nSub = r.U14();
    a.nItem = r.U14();
    a.nParam = static_cast<BYTE>(r.Byte7());
    return a;
}

void WriteInsert(CWriter& w, const CInsert& insert)
{
    w.Guid(insert.clsid);
    w.String(insert.strDescription);
    w.String(insert.strName);
    w.Bool(insert.bFixed);
    w.U14(static_cast<int>(std::min<std::size_t>(insert.params.size(), kMaxInsertParams)));
    for (std::size_t i = 0; i < insert.params.size() && i < kMaxInsertParams; ++i) {
        const CInsertParam& p = insert.params[i];
        w.String(p.strName);
        w.Float(p.fMin);
        w.Float(p.fMax);
        w.Float(p.fNeutral);
        w.Float(p.fValue);
    }
}

CInsert ReadInsert(CReader& r)
{
    CInsert insert;
    insert.clsid = r.Guid();
    insert.strDescription = r.String();
    insert.strName = r.String();
    insert.bFixed = r.Bool();
    insert.params.resize(static_cast<std::size_t>(r.Count(kMaxInsertParams)));
    for (CInsertParam& p : insert.params) {
        p.strName = r.String();
        p.fMin = r.Float();
        p.fMax = r.Float();
        p.fNeutral = r.Float();
        p.fValue = r.Float();
    }
    return insert;
}

void WriteStrip(CWriter& w, const CStrip& s)
{
    w.String(s.strName);
    w.Guid(s.id);
    w.Byte7(s.nChannels);
    w.Byte7(s.nMeterChannels);
    w.Byte7(s.nFeatures);
    for (float f : {s.fVolumeMin, s.fVolumeMax, s.fVolume, s.fAttenuatorMin, s.fAttenuatorMax,
                    s.fAttenuator, s.fPan, s.fBalance})
        w.Float(f);
    w.Int(s.nMute);
    w.Int(s.nPhase);
    w.Int(s.nSource);
    w.IntList(s.sources);
    w.U14(s.nMaxInserts);
    w.U14(static_cast<int>(std::min<std::size_t>(s.inserts.size(), kMaxListItems)));
    for (std::size_t i = 0; i < s.inserts.size() && i < kMaxListItems; ++i)
        WriteInsert(w, s.inserts[i]);
    w.U14(static_cast<int>(std::min<std::size_t>(s.sends.size(), kMaxStrips)));
    for (std::size_t i = 0; i < s.sends.size() && i < kMaxStrips; ++i) {
        const CSend& send = s.sends[i];
        w.U14(send.nBus);
        for (float f : {send.fMin, send.fMax, send.fLevel, send.fPan})
            w.Float(f);
        w.Int(send.nMute);
        w.Int(send.nPrePost);
    }
}

CStrip ReadStrip(CReader& r)
{
    CStrip s;
    s.strName = r.String();
    s.id = r.Guid();
    s.nChannels = r.Byte7();
    s.nMeterChannels = r.Byte7();
    s.nFeatures = static_cast<BYTE>(r.Byte7());
    for (float* pf : {&s.fVolumeMin, &s.fVolumeMax, &s.fVolume, &s.fAttenuatorMin, &s.fAttenuatorMax,
                      &s.fAttenuator, &s.fPan, &s.fBalance})
        *pf = r.Float();
    s.nMute = r.Int();
    s.nPhase = r.Int();
    s.nSource = r.Int();
    s.sources = r.IntList();
    s.nMaxInserts = r.U14();
    s.inserts.resize(static_cast<std::size_t>(r.Count(kMaxListItems)));
    for (CInsert& insert : s.inserts)
        insert = ReadInsert(r);
    s.sends.resize(static_cast<std::size_t>(r.Count(kMaxStrips)));
    for (CSend& send : s.sends) {
        send.nBus = r.U14();
        for (float* pf : {&send.fMin, &send.fMax, &send.fLevel, &send.fPan})
            *pf = r.Float();
        send.nMute = r.Int();
        send.nPrePost = r.Int();
    }
    return s;
}

void WriteDescription(CWriter& w, const CDescription& d)
{
    w.U32(d.dwSampleRate);
    w.Bool(d.nDirty != 0);
    w.Bool(d.nMetering != 0);
    for (const std::vector<CStrip>* pStrips : {&d.channels, &d.buses}) {
        w.U14(static_cast<int>(std::min<std::size_t>(pStrips->size(), kMaxStrips)));
        for (std::size_t i = 0; i < pStrips->size() && i < kMaxStrips; ++i)
            WriteStrip(w, (*pStrips)[i]);
    }
    w.U14(static_cast<int>(std::min<std::size_t>(d.groups.size(), kMaxListItems)));
    for (std::size_t i = 0; i < d.groups.size() && i < kMaxListItems; ++i)
        w.String(d.groups[i]);
    w.U14(static_cast<int>(std::min<std::size_t>(d.clocks.size(), kMaxListItems)));
    for (std::size_t i = 0; i < d.clocks.size() && i < kMaxListItems; ++i) {
        const CClock& c = d.clocks[i];
        w.String(c.strName);
        w.Int(c.nActive);
        w.Bool(c.bVarispeed);
        for (float f : {c.fFirst, c.fSecond, c.fSpeed})
            w.Float(f);
        w.U32(c.dwRate);
    }
    w.U14(static_cast<int>(std::min<std::size_t>(d.outputs.size(), kMaxListItems)));
    for (std::size_t i = 0; i < d.outputs.size() && i < kMaxListItems; ++i) {
        const COutput& o = d.outputs[i];
        w.String(o.strName);
        w.Byte7(o.nChannels);
        w.IntList(o.groups);
        w.Int(o.nGroup);
    }
}

CDescription ReadDescription(CReader& r)
{
    CDescription d;
    d.dwSampleRate = r.U32();
    d.nDirty = r.Bool() ? 1 : 0;
    d.nMetering = r.Bool() ? 1 : 0;
    for (std::vector<CStrip>* pStrips : {&d.channels, &d.buses}) {
        pStrips->resize(static_cast<std::size_t>(r.Count(kMaxStrips)));
        for (CStrip& s : *pStrips)
            s = ReadStrip(r);
    }
    d.groups.resize(static_cast<std::size_t>(r.Count(kMaxListItems)));
    for (std::string& str : d.groups)
        str = r.String();
    d.clocks.resize(static_cast<std::size_t>(r.Count(kMaxListItems)));
    for (CClock& c : d.clocks) {
        c.strName = r.String();
        c.nActive = r.Int();
        c.bVarispeed = r.Bool();
        for (float* pf : {&c.fFirst, &c.fSecond, &c.fSpeed})
            *pf = r.Float();
        c.dwRate = r.U32();
    }
    d.outputs.resize(static_cast<std::size_t>(r.Count(kMaxListItems)));
    for (COutput& o : d.outputs) {
        o.strName = r.String();
        o.nChannels = r.Byte7();
        o.groups = r.IntList();
        o.nGroup = r.Int();
    }
    return d;
}

BYTE ControllerValue(float fValue, float fMin, float fMax)
{
    if (!(fMax > fMin))
        return 0;
    const double d = std::round(127.0 * (static_cast<double>(fValue) - fMin) / (static_cast<double>(fMax) - fMin));
    return static_cast<BYTE>(std::clamp(d, 0.0, 127.0));
}

}   // namespace

std::vector<BYTE> Build(const CMessage& m)
{
    CWriter w;
    w.Bytes() = {0xF0, kManufacturerId};
    w.Byte7(m.nUnit);
    w.Byte7(m.nCommand);
    switch (m.nCommand) {
    case kIdentityReply:
        w.U32(m.dwVersion);
        break;
    case kDescription:
        WriteDescription(w, m.description);
        break;
    case kSet:
        w.U14(m.nSeq);
        WriteAddress(w, m.address);
        w.Float(m.fValue);
        break;
    case kAck:
    case kReset:
        w.U14(m.nSeq);
        break;
    case kRefuse:
        w.U14(m.nSeq);
        w.U32(m.dwCode);
        break;
    case kChange:
        WriteAddress(w, m.address);
        w.Float(m.fValue);
        break;
    case kLevels: {
        WriteAddress(w, m.address);
        const int nCount = static_cast<int>(std::min<std::size_t>(m.levels.size(), kMaxLevels));
        w.Byte7(nCount);
        for (int i = 0; i < nCount; ++i)
            w.Float(m.levels[static_cast<std::size_t>(i)]);
        break;
    }
    case kInsert:
        w.U14(m.nSeq);
        WriteAddress(w, m.address);
        WriteInsert(w, m.insert);
        break;
    case kRemove:
        w.U14(m.nSeq);
        WriteAddress(w, m.address);
        w.U14(m.nCount);
        break;
    default:
        break;
    }
    w.Bytes().push_back(0xF7);
    return w.Bytes();
}

std::optional<CMessage> Read(const BYTE* pData, std::size_t nLength)
{
    if (!pData || nLength < 5 || pData[0] != 0xF0 || pData[1] != kManufacturerId || pData[nLength - 1] != 0xF7)
        return std::nullopt;
    CReader r(pData + 2, nLength - 3);
    CMessage m;
    m.nUnit = static_cast<BYTE>(r.Byte7());
    m.nCommand = static_cast<BYTE>(r.Byte7());
    switch (m.nCommand) {
    case kIdentityRequest:
    case kDescribeRequest:
        break;
    case kIdentityReply:
        m.dwVersion = r.U32();
        break;
    case kDescription:
        m.description = ReadDescription(r);
        break;
    case kSet:
        m.nSeq = r.U14();
        m.address = ReadAddress(r);
        m.fValue = r.Float();
        break;
    case kAck:
    case kReset:
        m.nSeq = r.U14();
        break;
    case kRefuse:
        m.nSeq = r.U14();
        m.dwCode = r.U32();
        break;
    case kChange:
        m.address = ReadAddress(r);
        m.fValue = r.Float();
        break;
    case kLevels: {
        m.address = ReadAddress(r);
        m.levels.resize(static_cast<std::size_t>(r.Limit(r.Byte7(), kMaxLevels)));
        for (float& f : m.levels)
            f = r.Float();
        break;
    }
    case kInsert:
        m.nSeq = r.U14();
        m.address = ReadAddress(r);
        m.insert = ReadInsert(r);
        break;
    case kRemove:
        m.nSeq = r.U14();
        m.address = ReadAddress(r);
        m.nCount = r.U14();
        break;
    default:
        return std::nullopt;
    }
    if (!r.Ok() || !r.AtEnd() || m.nSeq > kMaxSeq)
        return std::nullopt;
    return m;
}

std::optional<std::vector<BYTE>> ControllerFor(const CAddress& a, float fValue, float fMin, float fMax)
{
    if (a.nTarget != kTargetChannel || a.nIndex > 15)
        return std::nullopt;
    BYTE nController = 0;
    switch (a.nParam) {
    case kParamVolume:
        nController = 7;
        break;
    case kParamPan:
        nController = 10;
        fMin = -1;
        fMax = 1;
        break;
    case kParamSendLevel:
        if (a.nSub > 1)
            return std::nullopt;
        nController = a.nSub == 0 ? 91 : 93;
        break;
    default:
        return std::nullopt;
    }
    return std::vector<BYTE>{static_cast<BYTE>(0xB0 | a.nIndex), nController, ControllerValue(fValue, fMin, fMax)};
}

}   // namespace QrvxProtocol
