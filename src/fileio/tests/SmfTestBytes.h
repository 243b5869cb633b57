#pragma once
// Standard MIDI file bytes for tests: a builder for files made in the test, and a small
// independent parser that lists what a file holds, message by message, to check what the
// writer produced.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "fileio/MidiFileReader.h"
#include "fileio/MidiFileWriter.h"
#include "fileio/WorkFileStatus.h"
#include "fileio/tests/DestroySong.h"
#include "fileio/tests/SmfBytesPut.h"
#include "model/Seq.h"
#include "platform/base/CMemFile.h"

using Bytes = std::vector<uint8_t>;

// One track chunk's events: each call appends a delta time and the bytes as given.
struct CTrackBody
{
    Bytes bytes;
    CTrackBody& Ev(uint32_t nDelta, std::initializer_list<uint8_t> data)
    {
        PutVarLen(bytes, nDelta);
        bytes.insert(bytes.end(), data);
        return *this;
    }
    CTrackBody& Meta(uint32_t nDelta, uint8_t nType, const std::string& text)
    {
        PutVarLen(bytes, nDelta);
        bytes.push_back(0xFF);
        bytes.push_back(nType);
        PutVarLen(bytes, static_cast<uint32_t>(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
    CTrackBody& End(uint32_t nDelta = 0) { return Ev(nDelta, {0xFF, 0x2F, 0x00}); }
};

inline Bytes MakeSmf(int nFormat, int nDivision, const std::vector<CTrackBody>& tracks)
{
    Bytes out = {'M', 'T', 'h', 'd'};
    PutBE(out, 6, 4);
    PutBE(out, nFormat, 2);
    PutBE(out, static_cast<uint32_t>(tracks.size()), 2);
    PutBE(out, nDivision, 2);
    for (const CTrackBody& track : tracks) {
        out.insert(out.end(), {'M', 'T', 'r', 'k'});
        PutBE(out, static_cast<uint32_t>(track.bytes.size()), 4);
        out.insert(out.end(), track.bytes.begin(), track.bytes.end());
    }
    return out;
}

inline Bytes WrapRmid(const Bytes& smf)
{
    Bytes out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'R', 'M', 'I', 'D', 'd', 'a', 't', 'a'};
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(smf.size() >> (8 * i)));
    out.insert(out.end(), smf.begin(), smf.end());
    if (smf.size() & 1)
        out.push_back(0);
    const uint32_t nRiff = static_cast<uint32_t>(out.size() - 8);
    for (int i = 0; i < 4; ++i)
        out[4 + i] = static_cast<uint8_t>(nRiff >> (8 * i));
    return out;
}

// A song read from bytes; the caller destroys it.
struct CLoaded
{
    CSeq* pSeq = CSeq::Create();
    int nStatus = -1;
    CLoaded(const Bytes& data, BOOL bRmid = FALSE)
    {
        ReadSmfBytes(data.data(), data.size(), bRmid, pSeq, &nStatus);
    }
    ~CLoaded() { DestroySong(pSeq); }
    CLoaded(const CLoaded&) = delete;
    CLoaded& operator=(const CLoaded&) = delete;
};

template <class Writer>
Bytes WriteToBytes(Writer write, int* pStatus)
{
    CMemFile file;
    write(file, pStatus);
    const auto nLength = static_cast<UINT>(file.GetLength());
    Bytes out(nLength);
    file.SeekToBegin();
    file.Read(out.data(), nLength);
    return out;
}

// One message of a parsed file: its absolute file tick, its bytes with the status byte always
// present (running status expanded; meta events as FF type data; sysx as F0 data), and whether
// the file left the status byte out.
struct CParsedMsg
{
    uint32_t nTick;
    Bytes bytes;
    bool bRunning = false;
};

struct CParsedSmf
{
    int nFormat = -1;
    int nDivision = 0;
    std::vector<std::vector<CParsedMsg>> tracks;
};

inline CParsedSmf ParseSmf(const Bytes& in)
{
    CParsedSmf out;
    size_t p = 0;
    const auto be = [&](int n) {
        uint32_t v = 0;
        for (int i = 0; i < n && p < in.size(); ++i)
            v = v << 8 | in[p++];
        return v;
    };
    const auto varlen = [&] {
        uint32_t v = 0;
        while (p < in.size()) {
            const uint8_t b = in[p++];
            v = v << 7 | (b & 0x7F);
            if (!(b & 0x80))
                break;
        }
        return v;
    };
    if (in.size() >= 12 && in[0] == 'R')
        p = 20;   // RMID: the data chunk's body
    p += 8;
    out.nFormat = static_cast<int>(be(2));
    be(2);
    out.nDivision = static_cast<int>(be(2));
    while (p + 8 <= in.size()) {
        p += 4;
        const uint32_t nLength = be(4);
        const size_t nEnd = p + nLength;
        std::vector<CParsedMsg>& track = out.tracks.emplace_back();
        uint32_t nTick = 0;
        uint8_t nStatus = 0;
        while (p < nEnd && p < in.size()) {
            nTick += varlen();
            CParsedMsg msg{nTick, {}};
            uint8_t b = in[p];
            if (b == 0xFF) {
                msg.bytes = {0xFF, in[p + 1]};
                p += 2;
                const uint32_t n = varlen();
                msg.bytes.insert(msg.bytes.end(), in.begin() + p, in.begin() + p + n);
                p += n;
                nStatus = 0;
            } else if (b == 0xF0 || b == 0xF7) {
                ++p;
                const uint32_t n = varlen();
                msg.bytes = {b};
                msg.bytes.insert(msg.bytes.end(), in.begin() + p, in.begin() + p + n);
                p += n;
                nStatus = 0;
            } else {
                if (b & 0x80) {
                    nStatus = b;
                    ++p;
                } else {
                    msg.bRunning = true;
                }
                msg.bytes = {nStatus, in[p++]};
                if ((nStatus & 0xF0) != 0xC0 && (nStatus & 0xF0) != 0xD0)
                    msg.bytes.push_back(in[p++]);
            }
            track.push_back(msg);
        }
        p = nEnd;
    }
    return out;
}

// The song written as a format-1 file.
inline Bytes WriteSmf1Bytes(CSeq* pSeq, int* pStatus)
{
    return WriteToBytes([&](CFile& file, int* p) { WriteSmf1(file, pSeq, p); }, pStatus);
}

// The bytes of the messages of one track chunk that keep(bytes) accepts, in file order.
template <class Keep>
std::vector<Bytes> ChunkMessages(const Bytes& smf, size_t nChunk, Keep keep)
{
    std::vector<Bytes> out;
    const CParsedSmf parsed = ParseSmf(smf);
    for (const CParsedMsg& msg : parsed.tracks.at(nChunk))
        if (keep(msg.bytes))
            out.push_back(msg.bytes);
    return out;
}
