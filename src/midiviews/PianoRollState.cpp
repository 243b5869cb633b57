/*
 * Stores the view state as raw record bytes, with Get and Set decoding single fields in place, and
 * keeps the track list beside it. ToBytes appends the list to the record. FromBytes picks a layout
 * by GUID, checks the length, copies byte ranges into a fresh record and only then replaces the
 * state.
 */
#include "midiviews/PianoRollState.h"

#include <algorithm>
#include <cstring>

namespace {

int ReadField(const BYTE* p)
{
    // Putting the value together byte by byte gives the same result on any host byte order and
    // needs no alignment of p.
    return static_cast<int>(static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16 |
                            static_cast<DWORD>(p[3]) << 24);
}

void WriteField(BYTE* p, int nValue)
{
    const auto dw = static_cast<DWORD>(nValue);
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<BYTE>(dw >> (8 * i));
}

// Copies old record bytes [nFrom, nFrom + cb) to the current record at nTo.
struct CByteMove
{
    size_t nFrom;
    size_t nTo;
    size_t cb;
};

}  // namespace

int CPianoRollState::Get(EField field) const
{
    return ReadField(m_record.data() + field);
}

void CPianoRollState::Set(EField field, int nValue)
{
    WriteField(m_record.data() + field, nValue);
}

void CPianoRollState::SetPlacement(const BYTE* pBytes)
{
    std::memcpy(m_record.data(), pBytes, kPlacementBytes);
}

void CPianoRollState::SetTracks(std::vector<int> tracks)
{
    m_tracks = std::move(tracks);
    // The count field has to match the list, because FromBytes rejects a record whose count and
    // length disagree.
    Set(kTrackCount, static_cast<int>(m_tracks.size()));
}

std::vector<BYTE> CPianoRollState::ToBytes() const
{
    std::vector<BYTE> bytes(m_record.begin(), m_record.end());
    bytes.resize(kRecordBytes + 4 * m_tracks.size());
    for (size_t i = 0; i < m_tracks.size(); ++i)
        WriteField(bytes.data() + kRecordBytes + 4 * i, m_tracks[i]);
    return bytes;
}

bool CPianoRollState::IsKnownGuid(REFGUID guid)
{
    return guid == kPianoRollViewGuid || guid == kPianoRollGuid116 || guid == kPianoRollGuid100 || guid == kPianoRollGuid96;
}

bool CPianoRollState::FromBytes(REFGUID guid, const BYTE* pData, size_t cbData)
{
    // Starts zeroed, so fields an older layout lacks read as 0.
    std::array<BYTE, kRecordBytes> record{};
    std::vector<int> tracks;
    const auto readTracks = [&](size_t cbHeader, size_t nCountAt) {
        if (cbData < cbHeader)
            return false;
        const int nCount = ReadField(pData + nCountAt);
        // Dividing the remaining length avoids overflow from a huge count: 136 bytes less a
        // 128-byte header leave 8, which fits only a count of 2.
        if (nCount < 0 || (cbData - cbHeader) / 4 != static_cast<size_t>(nCount) || (cbData - cbHeader) % 4 != 0)
            return false;
        for (int i = 0; i < nCount; ++i)
            tracks.push_back(ReadField(pData + cbHeader + 4 * static_cast<size_t>(i)));
        return true;
    };
    // Does no bounds checks of its own, so each branch must check cbData before calling it.
    const auto move = [&](std::initializer_list<CByteMove> moves) {
        for (const CByteMove& m : moves)
            std::memcpy(record.data() + m.nTo, pData + m.nFrom, m.cb);
    };
    if (guid == kPianoRollViewGuid)
    {
        if (!readTracks(kRecordBytes, kTrackCount))
            return false;
        move({{0, 0, kRecordBytes}});
    }
    else if (guid == kPianoRollGuid116)
    {
        if (!readTracks(116, 112))
            return false;
        // The three snap grid fields at 76, 80 and 84 came later.
        move({{0, 0, 76}, {76, 88, 40}});
    }
    else if (guid == kPianoRollGuid100 || guid == kPianoRollGuid96)
    {
        const size_t cb = guid == kPianoRollGuid100 ? 100 : 96;
        if (cbData != cb)
            return false;
        // The placement, the one track at 44, then the fields from the controller row on.
        move({{0, 0, 44}, {48, 44, 32}, {80, 88, cb - 80}});
        tracks.push_back(ReadField(pData + 44));
    }
    else
    {
        return false;
    }
    // Nothing in this object changes before this point, so a rejected record leaves it intact.
    // SetTracks also writes the count, which the one-track layouts do not supply.
    m_record = record;
    SetTracks(std::move(tracks));
    return true;
}
