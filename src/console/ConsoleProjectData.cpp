/*
 * Converts a console's saved state between structures and little-endian byte blocks. Writers
 * append words to one buffer in a fixed order, and readers fetch the same words back by offset, so
 * a layout change has to be made on both sides and in the size constants. The stored version GUID
 * comes first, since it decides the strip record size, the form of the view data and whether meter
 * ranges apply. The bag functions at the end move finished blocks into and out of the song's named
 * bags.
 */
#include "console/ConsoleProjectData.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "fileio/ByteOrder.h"
#include "model/SeqBag.h"

// Compared with the GUIDs stored in projects, so changing a value changes how existing projects
// are read.
const GUID kConsoleViewGuid{0xDFFAB14C, 0xC06C, 0x4040, {0x8D, 0xDA, 0xED, 0x3A, 0x5D, 0x6F, 0x06, 0xEC}};
const GUID kConsoleViewGuidV2{0xB9B97F00, 0x20A5, 0x11D2, {0x8C, 0xE5, 0x00, 0xC0, 0x4F, 0xF6, 0x54, 0x9D}};
const GUID kConsoleViewGuidV1{0x332DC840, 0xD840, 0x11D1, {0x91, 0x34, 0x00, 0x60, 0x08, 0x17, 0xCD, 0xCA}};

namespace {

int LoadInt(const BYTE* p)
{
    // The cast through int32_t restores the sign: bytes FF FF FF FF load as -1, which strip
    // numbers use.
    return static_cast<int>(static_cast<int32_t>(LoadLittleEndian(p, 4)));
}

// Appends 32-bit little-endian words to a buffer.
class CWordWriter
{
public:
    explicit CWordWriter(size_t cbReserve) { m_bytes.reserve(cbReserve); }
    void Put(int nValue)
    {
        BYTE word[4];
        StoreLittleEndian(word, static_cast<uint32_t>(nValue), 4);
        m_bytes.insert(m_bytes.end(), word, word + 4);
    }
    void PutFloat(float fValue) { Put(static_cast<int>(std::bit_cast<uint32_t>(fValue))); }
    void PutBytes(const BYTE* p, size_t cb) { m_bytes.insert(m_bytes.end(), p, p + cb); }
    // Handed out by reference so that each writer can move the buffer into its result; without
    // std::move there it would be copied.
    std::vector<BYTE>& Bytes() { return m_bytes; }

private:
    std::vector<BYTE> m_bytes;
};

// Takes 16 bytes, the leading word included.
void PutTriple(CWordWriter& out, const int (&values)[3])
{
    out.Put(0);   // the word that held a run-time pointer
    for (int n : values)
        out.Put(n);
}

// Expects p at the first value, past the leading word that PutTriple writes; a triple stored at
// offset 28 is therefore loaded from 32.
void LoadTriple(const BYTE* p, int (&values)[3])
{
    for (int i = 0; i < 3; ++i)
        values[i] = LoadInt(p + 4 * i);
}

// The stored order is on, style, flags, range, tap, which is not the member order of
// CMeterSettings, where flags precede style. LoadMeters relies on the same 20-byte order.
void PutMeters(CWordWriter& out, const CMeterSettings& meters)
{
    out.Put(meters.nOn);
    out.Put(meters.nStyle);
    out.Put(meters.nFlags);
    out.Put(meters.nRange);
    out.Put(meters.nTap);
}

void LoadMeters(const BYTE* p, CMeterSettings& meters)
{
    meters.nOn = LoadInt(p);
    meters.nStyle = ConvertStoredMeterStyle(LoadInt(p + 4));
    meters.nFlags = LoadInt(p + 8);
    meters.nRange = LoadInt(p + 12);
    meters.nTap = LoadInt(p + 16);
}

} // namespace

size_t StripRecordSize(REFGUID version)
{
    // An unknown version gets the 24-byte size, yet AppliesSavedMeterRanges refuses its ranges.
    return version == kConsoleViewGuidV1 ? kOldStripRecordBytes : kStripRecordBytes;
}

bool AppliesSavedMeterRanges(REFGUID version)
{
    return version == kConsoleViewGuid || version == kConsoleViewGuidV2;
}

bool IsOldConsoleViewData(REFGUID viewGuid)
{
    return viewGuid == kConsoleViewGuidV2 || viewGuid == kConsoleViewGuidV1;
}

int ConvertStoredMeterStyle(int nStyle)
{
    // Bit 1 is folded into bit 0 and the other bits stay: 6 becomes 7, then 5. A style with bit 1
    // set thus doesn't survive a write and read unchanged.
    if (nStyle & 2)
        nStyle |= 1;
    return nStyle & ~2;
}

bool IsUnboundLegacyNrpn(int nNrpn)
{
    // Matches eight numbers from each base, 500 to 507 for example, while the last group below has
    // only four.
    for (int nBase : {500, 1500, 2500, 3500}) {
        if (nNrpn >= nBase && nNrpn <= nBase + 7)
            return true;
    }
    return nNrpn >= 4500 && nNrpn <= 4503;
}

// bHasMeterRange isn't stored; the reader derives it from the record size, so records written here
// come back with it set.
std::vector<BYTE> WriteStripRecords(const std::vector<SStripInfoPersist>& records)
{
    CWordWriter out(records.size() * kStripRecordBytes);
    for (const SStripInfoPersist& record : records) {
        out.Put(record.nNumber);
        out.Put(record.nKind);
        out.Put(record.nKindHidden);
        out.Put(record.nVisible);
        out.Put(record.nMeterRange);
        out.Put(record.nMeterDivisions);
    }
    return std::move(out.Bytes());
}

std::vector<SStripInfoPersist> ReadStripRecords(const BYTE* pData, size_t cbData, size_t nRecordSize)
{
    std::vector<SStripInfoPersist> records;
    // The lower limit keeps the four fixed reads inside a record and the division below away from
    // zero.
    if (!pData || nRecordSize < kOldStripRecordBytes)
        return records;
    // Whole records only: 50 bytes at 24 each give 2, and the last 2 bytes are ignored.
    const size_t nCount = cbData / nRecordSize;
    records.reserve(nCount);
    for (size_t i = 0; i < nCount; ++i) {
        const BYTE* p = pData + i * nRecordSize;
        SStripInfoPersist record;
        record.nNumber = LoadInt(p);
        record.nKind = LoadInt(p + 4);
        record.nKindHidden = LoadInt(p + 8);
        record.nVisible = LoadInt(p + 12);
        if (nRecordSize >= kStripRecordBytes) {
            record.nMeterRange = LoadInt(p + 16);
            record.nMeterDivisions = LoadInt(p + 20);
            record.bHasMeterRange = true;
        }
        records.push_back(record);
    }
    return records;
}

std::vector<BYTE> WriteControlRecords(const std::vector<ControlPersistRecord>& records)
{
    CWordWriter out(4 + records.size() * kControlRecordBytes);
    out.Put(static_cast<int>(records.size()));
    for (const ControlPersistRecord& record : records) {
        out.Put(record.nControlId);
        out.Put(record.nStripKind);
        out.Put(record.nStripNumber);
        out.PutFloat(record.fDefaultValue);
    }
    return std::move(out.Bytes());
}

std::vector<ControlPersistRecord> ReadControlRecords(const BYTE* pData, size_t cbData)
{
    std::vector<ControlPersistRecord> records;
    // Has to precede the subtraction below, which would wrap around for a block shorter than its
    // count word.
    if (!pData || cbData < 4)
        return records;
    // The stored count is believed only as far as the block holds records.
    const auto nStored = static_cast<uint32_t>(LoadLittleEndian(pData, 4));
    // A block of 40 bytes that claims 5 records yields (40 - 4) / 16 = 2. The count is unsigned,
    // so a stored -1 becomes a huge number and is capped the same way.
    const size_t nCount = std::min<size_t>(nStored, (cbData - 4) / kControlRecordBytes);
    records.reserve(nCount);
    for (size_t i = 0; i < nCount; ++i) {
        const BYTE* p = pData + 4 + i * kControlRecordBytes;
        ControlPersistRecord record;
        record.nControlId = LoadInt(p);
        record.nStripKind = LoadInt(p + 4);
        record.nStripNumber = LoadInt(p + 8);
        // Copies the bit pattern, as PutFloat does; a numeric conversion would change the value.
        record.fDefaultValue = std::bit_cast<float>(static_cast<uint32_t>(LoadLittleEndian(p + 12, 4)));
        records.push_back(record);
    }
    return records;
}

std::vector<SLegacyRemoteRecord> ReadLegacyRemoteRecords(const BYTE* pData, size_t cbData)
{
    std::vector<SLegacyRemoteRecord> records;
    if (!pData || cbData < kLegacyRemoteHeaderBytes)
        return records;
    // Signed here, unlike the control block's count, so a negative count reads as no records.
    const int nStored = LoadInt(pData);
    if (nStored <= 0)
        return records;
    const size_t nCount = std::min<size_t>(static_cast<size_t>(nStored),
                                           (cbData - kLegacyRemoteHeaderBytes) / kLegacyRemoteRecordBytes);
    records.reserve(nCount);
    for (size_t i = 0; i < nCount; ++i) {
        const BYTE* p = pData + kLegacyRemoteHeaderBytes + i * kLegacyRemoteRecordBytes;
        SLegacyRemoteRecord record;
        // The words at offsets 4 and 16, and the one before each triple, are skipped.
        // WriteLegacyRemoteRecords puts zeros there to keep the later offsets, so a block read and
        // written again loses whatever those words held.
        record.nRemoteType = LoadInt(p);
        record.nNoteOn = LoadInt(p + 8);
        record.nNoteOnWord2 = LoadInt(p + 12);
        record.nNoteOnOff = LoadInt(p + 20);
        record.nNoteOnOffWord2 = LoadInt(p + 24);
        LoadTriple(p + 32, record.controller);
        LoadTriple(p + 48, record.rpn);
        LoadTriple(p + 64, record.nrpn);
        LoadTriple(p + 80, record.feedbackPort);
        LoadTriple(p + 96, record.channel);
        record.nStripNumber = LoadInt(p + 108);
        record.nStripKind = LoadInt(p + 112);
        record.nControlId = LoadInt(p + 116);
        records.push_back(record);
    }
    return records;
}

std::vector<BYTE> WriteLegacyRemoteRecords(const std::vector<SLegacyRemoteRecord>& records)
{
    CWordWriter out(kLegacyRemoteHeaderBytes + records.size() * kLegacyRemoteRecordBytes);
    out.Put(static_cast<int>(records.size()));
    // Fills the header up to 20 bytes after the count word.
    for (int i = 0; i < 4; ++i)
        out.Put(0);
    for (const SLegacyRemoteRecord& record : records) {
        out.Put(record.nRemoteType);
        out.Put(0);
        out.Put(record.nNoteOn);
        out.Put(record.nNoteOnWord2);
        out.Put(0);
        out.Put(record.nNoteOnOff);
        out.Put(record.nNoteOnOffWord2);
        PutTriple(out, record.controller);
        PutTriple(out, record.rpn);
        PutTriple(out, record.nrpn);
        PutTriple(out, record.feedbackPort);
        PutTriple(out, record.channel);
        out.Put(record.nStripNumber);
        out.Put(record.nStripKind);
        out.Put(record.nControlId);
    }
    return std::move(out.Bytes());
}

std::vector<BYTE> WriteConsoleViewData(const CConsoleViewData& data)
{
    CWordWriter out(kConsoleViewDataBytes);
    // A leading word that only the current form has; the reader steps over it without checking its
    // value.
    out.Put(1);
    const auto placement = WindowPlacementToBytes(data.placement);
    out.PutBytes(placement.data(), placement.size());
    out.Put(data.nStripCount);
    out.Put(data.nShowMidi);
    out.Put(data.nShowAudio);
    out.Put(data.nShowAux);
    out.Put(data.nShowMains);
    out.Put(data.nStripMode);
    PutMeters(out, data.play);
    PutMeters(out, data.record);
    PutMeters(out, data.main);
    out.Put(data.nPeaksOnly);
    return std::move(out.Bytes());
}

bool ReadConsoleViewData(const BYTE* pData, size_t cbData, bool bOldForm, CConsoleViewData& data)
{
    // The size must match exactly, which lets the fixed offsets below go without further checks.
    if (!pData || cbData != (bOldForm ? kOldConsoleViewDataBytes : kConsoleViewDataBytes))
        return false;
    // Working on a copy leaves data untouched on failure, and fields that the chosen form lacks
    // keep the caller's values, such as the meter period in the current form.
    CConsoleViewData read = data;
    const BYTE* p = bOldForm ? pData : pData + 4;
    if (!WindowPlacementFromBytes(p, kWindowPlacementBytes, read.placement))
        return false;
    p += kWindowPlacementBytes;
    if (!bOldForm) {
        read.nStripCount = LoadInt(p);
        p += 4;
    }
    read.nShowMidi = LoadInt(p);
    read.nShowAudio = LoadInt(p + 4);
    read.nShowAux = LoadInt(p + 8);
    read.nShowMains = LoadInt(p + 12);
    p += 16;
    if (bOldForm) {
        read.play.nOn = LoadInt(p);
        read.record.nOn = LoadInt(p + 4);
        read.nPeaksOnly = LoadInt(p + 8);
        read.nMeterPeriodMs = LoadInt(p + 12);
    } else {
        read.nStripMode = LoadInt(p);
        // Each meter group takes 20 bytes after the strip mode word, hence offsets 4, 24 and 44,
        // with peaks only at 64.
        LoadMeters(p + 4, read.play);
        LoadMeters(p + 24, read.record);
        LoadMeters(p + 44, read.main);
        read.nPeaksOnly = LoadInt(p + 64);
    }
    data = read;
    return true;
}

const CSeqBag* FindConsoleBag(const CSeqBagArray& bags, const char* pszName)
{
    CSeqBag* pBag = nullptr;
    return bags.FindBag(pszName, &pBag) ? pBag : nullptr;
}

bool WriteConsoleBag(CSeqBagArray& bags, const char* pszName, const std::vector<BYTE>& bytes)
{
    CSeqBag* pBag = nullptr;
    if (bags.FindBag(pszName, &pBag))
        return pBag->SetData(bytes.data(), static_cast<DWORD>(bytes.size()));
    pBag = CSeqBag::Create();
    if (!pBag)
        return false;
    pBag->SetName(pszName);
    // The bag is filled before it joins the array, so a failed SetData never leaves an empty new
    // bag there. Until AddBag succeeds this function owns the bag and has to delete it.
    if (!pBag->SetData(bytes.data(), static_cast<DWORD>(bytes.size())) || !bags.AddBag(pBag)) {
        CSeqBag::Delete(pBag);
        return false;
    }
    return true;
}
