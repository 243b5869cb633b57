#pragma once
// Makes a standard MIDI file of format 1 for the file benchmarks: a conductor chunk with a tempo
// and a meter, then 16 track chunks (one per channel; with more, the channels repeat) of chords:
// four note-ons, a controller,
// every other pass a wheel, then four note-offs sent as note-ons of velocity 0. Channel
// messages use running status, as most files do. The event count is that of the channel
// messages over all tracks.
#include <cstdint>
#include <vector>

#include "fileio/tests/SmfBytesPut.h"

inline std::vector<uint8_t> MakeBenchSmf(int nEvents, int nTracks = 16)
{
    std::vector<uint8_t> out = {'M', 'T', 'h', 'd'};
    PutBE(out, 6, 4);
    PutBE(out, 1, 2);
    PutBE(out, nTracks + 1, 2);
    PutBE(out, 480, 2);
    const auto chunk = [&](const std::vector<uint8_t>& body) {
        out.insert(out.end(), {'M', 'T', 'r', 'k'});
        PutBE(out, static_cast<uint32_t>(body.size()), 4);
        out.insert(out.end(), body.begin(), body.end());
    };
    chunk({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08,
           0x00, 0xFF, 0x2F, 0x00});
    uint32_t nSeed = 12345;
    const auto next = [&nSeed](uint32_t n) {
        nSeed = nSeed * 1103515245 + 12345;
        return (nSeed >> 16) % n;
    };
    for (int t = 0; t < nTracks; ++t) {
        const int nWanted = nEvents / nTracks + (t < nEvents % nTracks ? 1 : 0);
        std::vector<uint8_t> body;
        int nStatus = -1;
        const auto message = [&](uint32_t nDelta, int nNewStatus, int a, int b) {
            PutVarLen(body, nDelta);
            if (nNewStatus != nStatus)
                body.push_back(static_cast<uint8_t>(nNewStatus));
            nStatus = nNewStatus;
            body.push_back(static_cast<uint8_t>(a));
            body.push_back(static_cast<uint8_t>(b));
        };
        int nMade = 0;
        for (int nPass = 0; nMade < nWanted; ++nPass) {
            const int nRoot = 36 + static_cast<int>(next(48));
            int nKeys = 0;
            for (; nKeys < 4 && nMade < nWanted; ++nKeys, ++nMade)
                message(nKeys == 0 ? 60 + next(60) : 0, 0x90 | t % 16, nRoot + nKeys * 4, 40 + next(80));
            if (nMade < nWanted) {
                message(10, 0xB0 | t % 16, 1, next(128));
                ++nMade;
            }
            if (nPass % 2 == 0 && nMade < nWanted) {
                message(10, 0xE0 | t % 16, next(128), next(128));
                ++nMade;
            }
            for (int k = 0; k < nKeys && nMade < nWanted; ++k, ++nMade)
                message(k == 0 ? 120 + next(240) : 0, 0x90 | t % 16, nRoot + k * 4, 0);
        }
        body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
        chunk(body);
    }
    return out;
}
