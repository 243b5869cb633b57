/*
 * Turns a CMessage into a MIDI system exclusive message and back, and builds short controller
 * messages for some channel values. Build and Read run the same Transfer functions, one with a
 * CWriter and the other with a CReader, so the order of calls in them is the wire format and both
 * ends must agree on it. The writer cuts what is too long and masks each body byte to seven bits,
 * while the reader refuses whatever breaks a limit. A read error is only remembered in the reader,
 * and Read checks for it once at the end.
 */
#include "platform/hwmixer/QrvxProtocol.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace QrvxProtocol {
namespace {

// The largest number two 7-bit bytes can carry, 16383.
constexpr int kMaxSeq = 0x3FFF;
// The largest count a single 7-bit byte can carry.
constexpr int kMaxLevels = 127;
constexpr int kMaxInsertParams = 64;

// The message layouts are written once, as transfers over a writer or a reader: each field is
// handed by reference, written from it or read into it, so the two directions cannot disagree.
class CWriter
{
public:
    template <class T>
    void Byte7(T& n) { Put(static_cast<int>(n)); }
    // The limit is not applied when writing; the reader enforces it.
    void Limited(BYTE& n, int) { Put(n); }
    // The high seven bits go first: 300 becomes 2, 44. Bits above the fourteenth are lost, so this
    // suits only values from 0 to 16383.
    void U14(int& n)
    {
        Put(n >> 7);
        Put(n);
    }
    // Five bytes: the top four bits, then four groups of seven. 44100 becomes 0, 0, 2, 88, 68.
    void U32(DWORD& dw)
    {
        Put(static_cast<int>(dw >> 28));
        for (int nShift = 21; nShift >= 0; nShift -= 7)
            Put(static_cast<int>(dw >> nShift));
    }
    // Sent as the 32-bit pattern, so negative numbers survive: -1 becomes 0x0F and four times
    // 0x7F.
    void Int(int& n)
    {
        DWORD dw = static_cast<DWORD>(n);
        U32(dw);
    }
    // The bit pattern is sent, so the value comes back exactly. 1.0f is 0x3F800000 and becomes 3,
    // 0x7C, 0, 0, 0.
    void Float(float& f)
    {
        DWORD dw = 0;
        std::memcpy(&dw, &f, sizeof dw);
        U32(dw);
    }
    // A full byte may have its top bit set, so it travels as two halves: 0xE9 becomes 0x0E, 0x09.
    void Raw(BYTE* p, std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i) {
            Put(p[i] >> 4);
            Put(p[i] & 0x0F);
        }
    }
    void String(std::string& str)
    {
        // A longer string is cut, because the reader would refuse the whole message over it.
        int n = static_cast<int>(std::min<std::size_t>(str.size(), kMaxStringBytes));
        U14(n);
        Raw(reinterpret_cast<BYTE*>(str.data()), static_cast<std::size_t>(n));
    }
    void Bool(int& n) { Put(n ? 1 : 0); }
    void Bool(bool& b) { Put(b ? 1 : 0); }
    // A count of at most nMax, then each item.
    template <class T, class Each>
    void List(std::vector<T>& items, int nMax, Each each)
    {
        // Items past nMax are left out, and the count written is that of the items that follow.
        int n = static_cast<int>(std::min<std::size_t>(items.size(), static_cast<std::size_t>(nMax)));
        U14(n);
        for (int i = 0; i < n; ++i)
            each(items[static_cast<std::size_t>(i)]);
    }
    // The same with a byte7 count.
    template <class T, class Each>
    void ShortList(std::vector<T>& items, int nMax, Each each)
    {
        const int n = static_cast<int>(std::min<std::size_t>(items.size(), static_cast<std::size_t>(nMax)));
        Put(n);
        for (int i = 0; i < n; ++i)
            each(items[static_cast<std::size_t>(i)]);
    }
    std::vector<BYTE>& Bytes() { return m_bytes; }

private:
    // Keeps the top bit clear in every byte of the body, so none can be taken for the 0xF0 or 0xF7
    // that frame the message.
    void Put(int n) { m_bytes.push_back(static_cast<BYTE>(n & 0x7F)); }
    std::vector<BYTE> m_bytes;
};

// Every read checks the length first; after a failure every further read fails too.
class CReader
{
public:
    // Keeps the pointer without copying, so the bytes must outlive the reader.
    CReader(const BYTE* p, std::size_t n) : m_p(p), m_n(n) {}
    bool Ok() const { return m_bOk; }
    bool AtEnd() const { return m_i == m_n; }
    template <class T>
    void Byte7(T& n) { n = static_cast<T>(Get()); }
    void Limited(BYTE& n, int nMax) { n = static_cast<BYTE>(Limit(Get(), nMax)); }
    void U14(int& n)
    {
        // Read in a statement of its own, because C++ does not fix which operand of | is evaluated
        // first.
        const int nHigh = Get();
        n = (nHigh << 7) | Get();
    }
    void U32(DWORD& dw)
    {
        // The first byte holds just four bits; anything above 15 would not fit in 32 bits and is
        // an error.
        dw = static_cast<DWORD>(Limit(Get(), 0x0F));
        for (int i = 0; i < 4; ++i)
            dw = (dw << 7) | static_cast<DWORD>(Get());
    }
    void Int(int& n)
    {
        DWORD dw = 0;
        U32(dw);
        n = static_cast<int>(dw);
    }
    void Float(float& f)
    {
        DWORD dw = 0;
        U32(dw);
        std::memcpy(&f, &dw, sizeof f);
    }
    void Raw(BYTE* p, std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i) {
            const int nHigh = Limit(Get(), 0x0F);
            p[i] = static_cast<BYTE>((nHigh << 4) | Limit(Get(), 0x0F));
        }
    }
    void String(std::string& str)
    {
        int n = 0;
        U14(n);
        // The length is checked before memory is taken for it, and after a failure it counts as 0.
        str.assign(static_cast<std::size_t>(Limit(n, kMaxStringBytes)), '\0');
        Raw(reinterpret_cast<BYTE*>(str.data()), str.size());
        if (!m_bOk)
            str.clear();
    }
    void Bool(int& n) { n = Limit(Get(), 1); }
    void Bool(bool& b) { b = Limit(Get(), 1) != 0; }
    template <class T, class Each>
    void List(std::vector<T>& items, int nMax, Each each)
    {
        int n = 0;
        U14(n);
        // The count is limited before the list is sized. If an item fails later, the remaining
        // ones are still visited but read as zeros.
        items.assign(static_cast<std::size_t>(Limit(n, nMax)), T());
        for (T& item : items)
            each(item);
    }
    template <class T, class Each>
    void ShortList(std::vector<T>& items, int nMax, Each each)
    {
        items.assign(static_cast<std::size_t>(Limit(Get(), nMax)), T());
        for (T& item : items)
            each(item);
    }

private:
    int Get()
    {
        // A byte with its top bit set is as much an error as the end of the data. The position
        // then stays put, so AtEnd cannot become true by running on.
        if (!m_bOk || m_i >= m_n || (m_p[m_i] & 0x80)) {
            m_bOk = false;
            return 0;
        }
        return m_p[m_i++];
    }
    int Limit(int n, int nMax)
    {
        if (n > nMax)
            m_bOk = false;
        // Gives 0 after any earlier failure too, so a count read from damaged data never sizes a
        // list.
        return m_bOk ? n : 0;
    }

    const BYTE* m_p;
    std::size_t m_n;
    std::size_t m_i = 0;
    bool m_bOk = true;
};

template <class Io>
void TransferGuid(Io& io, GUID& g)
{
    io.U32(g.Data1);
    // These words have 16 bits and U14 carries 14, so each is split: 0x11D2 goes as 0x474 and 2.
    for (WORD* pw : {&g.Data2, &g.Data3}) {
        // The top 14 bits, then the lowest two.
        int nTop = *pw >> 2;
        // When reading, both parts are overwritten by the calls below; when writing, joining them
        // again gives the same word.
        BYTE nLow = static_cast<BYTE>(*pw & 0x03);
        io.U14(nTop);
        io.Limited(nLow, 3);
        *pw = static_cast<WORD>((nTop << 2) | nLow);
    }
    io.Raw(g.Data4, sizeof g.Data4);
}

template <class Io>
void TransferAddress(Io& io, CAddress& a)
{
    // kTargetOutput is the highest target accepted. The three numbers after it are read as 0 to
    // 16383, never negative.
    io.Limited(a.nTarget, kTargetOutput);
    io.U14(a.nIndex);
    io.U14(a.nSub);
    io.U14(a.nItem);
    io.Byte7(a.nParam);
}

template <class Io>
void TransferInsert(Io& io, CInsert& insert)
{
    TransferGuid(io, insert.clsid);
    io.String(insert.strDescription);
    io.String(insert.strName);
    io.Bool(insert.bFixed);
    io.List(insert.params, kMaxInsertParams, [&io](CInsertParam& p) {
        io.String(p.strName);
        for (float* pf : {&p.fMin, &p.fMax, &p.fNeutral, &p.fValue})
            io.Float(*pf);
    });
}

template <class Io>
void TransferStrip(Io& io, CStrip& s)
{
    io.String(s.strName);
    TransferGuid(io, s.id);
    io.Byte7(s.nChannels);
    io.Byte7(s.nMeterChannels);
    io.Byte7(s.nFeatures);
    for (float* pf : {&s.fVolumeMin, &s.fVolumeMax, &s.fVolume, &s.fAttenuatorMin, &s.fAttenuatorMax,
                      &s.fAttenuator, &s.fPan, &s.fBalance})
        io.Float(*pf);
    // Sent as full ints, unlike the U14 fields, so a negative value is kept.
    for (int* pn : {&s.nMute, &s.nPhase, &s.nSource})
        io.Int(*pn);
    io.List(s.sources, kMaxListItems, [&io](int& n) { io.Int(n); });
    io.U14(s.nMaxInserts);
    io.List(s.inserts, kMaxListItems, [&io](CInsert& insert) { TransferInsert(io, insert); });
    // Each send carries its bus number, which need not match its place in the list.
    io.List(s.sends, kMaxStrips, [&io](CSend& send) {
        io.U14(send.nBus);
        for (float* pf : {&send.fMin, &send.fMax, &send.fLevel, &send.fPan})
            io.Float(*pf);
        io.Int(send.nMute);
        io.Int(send.nPrePost);
    });
}

template <class Io>
void TransferDescription(Io& io, CDescription& d)
{
    io.U32(d.dwSampleRate);
    io.Bool(d.nDirty);
    io.Bool(d.nMetering);
    // Channels come before buses, in the same strip layout.
    for (std::vector<CStrip>* pStrips : {&d.channels, &d.buses})
        io.List(*pStrips, kMaxStrips, [&io](CStrip& s) { TransferStrip(io, s); });
    io.List(d.groups, kMaxListItems, [&io](std::string& str) { io.String(str); });
    io.List(d.clocks, kMaxListItems, [&io](CClock& c) {
        io.String(c.strName);
        io.Int(c.nActive);
        io.Bool(c.bVarispeed);
        for (float* pf : {&c.fFirst, &c.fSecond, &c.fSpeed})
            io.Float(*pf);
        io.U32(c.dwRate);
    });
    io.List(d.outputs, kMaxListItems, [&io](COutput& o) {
        io.String(o.strName);
        io.Byte7(o.nChannels);
        io.List(o.groups, kMaxListItems, [&io](int& n) { io.Int(n); });
        io.Int(o.nGroup);
    });
}

bool IsKnownCommand(BYTE nCommand)
{
    // Relies on the command values being one unbroken run from kIdentityRequest to kReset. A
    // command outside it gets no body from Build and is refused by Read.
    return nCommand >= kIdentityRequest && nCommand <= kReset;
}

// The body of a message of a known command.
template <class Io>
void TransferBody(Io& io, CMessage& m)
{
    switch (m.nCommand) {
    case kIdentityReply:
        io.U32(m.dwVersion);
        break;
    case kDescription:
        TransferDescription(io, m.description);
        break;
    case kSet:
        io.U14(m.nSeq);
        TransferAddress(io, m.address);
        io.Float(m.fValue);
        break;
    case kAck:
    case kReset:
        io.U14(m.nSeq);
        break;
    case kRefuse:
        io.U14(m.nSeq);
        io.U32(m.dwCode);
        break;
    case kChange:
        TransferAddress(io, m.address);
        io.Float(m.fValue);
        break;
    case kLevels:
        TransferAddress(io, m.address);
        // The count takes one byte here instead of two, hence the limit of 127.
        io.ShortList(m.levels, kMaxLevels, [&io](float& f) { io.Float(f); });
        break;
    case kInsert:
        io.U14(m.nSeq);
        TransferAddress(io, m.address);
        TransferInsert(io, m.insert);
        break;
    case kRemove:
        io.U14(m.nSeq);
        TransferAddress(io, m.address);
        io.U14(m.nCount);
        break;
    default:    // the requests without a body
        break;
    }
}

BYTE ControllerValue(float fValue, float fMin, float fMax)
{
    // An empty or reversed range, or one with a NaN bound, gives 0 instead of a division by zero.
    if (!(fMax > fMin))
        return 0;
    // Maps the range onto 0 to 127 and rounds: 0.5 in 0 to 1 gives 63.5 and so 64, as does a pan
    // of 0 in -1 to 1. Values outside the range end at 0 or 127.
    const double d = std::round(127.0 * (static_cast<double>(fValue) - fMin) / (static_cast<double>(fMax) - fMin));
    return static_cast<BYTE>(std::clamp(d, 0.0, 127.0));
}

}   // namespace

std::vector<BYTE> Build(const CMessage& message)
{
    // The transfers take their fields by non-const reference, so they work on a copy.
    CMessage m = message;
    CWriter w;
    // The frame bytes bypass Put, which would strip their top bit.
    w.Bytes() = {0xF0, kManufacturerId};
    w.Byte7(m.nUnit);
    w.Byte7(m.nCommand);
    if (IsKnownCommand(m.nCommand))
        TransferBody(w, m);
    w.Bytes().push_back(0xF7);
    return w.Bytes();
}

std::optional<CMessage> Read(const BYTE* pData, std::size_t nLength)
{
    // Five bytes is the shortest message: 0xF0, the manufacturer id, the unit, the command and
    // 0xF7.
    if (!pData || nLength < 5 || pData[0] != 0xF0 || pData[1] != kManufacturerId || pData[nLength - 1] != 0xF7)
        return std::nullopt;
    // Leaves out the two leading bytes and the closing one, so the reader sees the unit, the
    // command and the body.
    CReader r(pData + 2, nLength - 3);
    CMessage m;
    r.Byte7(m.nUnit);
    r.Byte7(m.nCommand);
    if (!IsKnownCommand(m.nCommand))
        return std::nullopt;
    TransferBody(r, m);
    // Bytes left over after the body are refused as well, so the length must match the layout
    // exactly.
    if (!r.Ok() || !r.AtEnd() || m.nSeq > kMaxSeq)
        return std::nullopt;
    return m;
}

std::optional<std::vector<BYTE>> ControllerFor(const CAddress& a, float fValue, float fMin, float fMax)
{
    // The channel number shares the status byte with 0xB0 and has four bits, so only channels 0 to
    // 15 can be sent this way.
    if (a.nTarget != kTargetChannel || a.nIndex > 15)
        return std::nullopt;
    BYTE nController = 0;
    switch (a.nParam) {
    case kParamVolume:
        nController = 7;
        break;
    // Pan runs from -1 to 1 whatever range the caller passed.
    case kParamPan:
        nController = 10;
        fMin = -1;
        fMax = 1;
        break;
    case kParamSendLevel:
        // Only the sends to buses 0 and 1 have a controller.
        if (a.nSub > 1)
            return std::nullopt;
        nController = a.nSub == 0 ? 91 : 93;
        break;
    default:
        return std::nullopt;
    }
    // Channel 2 at volume 0.5 in a range of 0 to 1 gives 0xB2, 7, 64.
    return std::vector<BYTE>{static_cast<BYTE>(0xB0 | a.nIndex), nController, ControllerValue(fValue, fMin, fMax)};
}

}   // namespace QrvxProtocol
