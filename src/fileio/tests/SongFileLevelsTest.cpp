// A track's starting volume and pan in a MIDI file, loaded and saved through the song loader with
// the subsystems the program installs: the first controller 7 and 10 before a track's first note
// are the track's settings, not events, and the saved file gives them back on the same channel.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "fileio/tests/SmfTestBytes.h"
#include "fileio/tests/SongDump.h"
#include "fileio/tests/WorkFileBytes.h"
#include "model/Seq.h"
#include "model/Track.h"

namespace {

// What one track should hold after the load: its number, channel, volume and pan (0..127).
struct CLevels
{
    int nTrack;
    int nChannel;
    int nVolume;
    int nPan;
};

// A chunk playing one note on nChannel after setting its volume and pan, in the order asked,
// nDelay file ticks into the chunk.
CTrackBody LevelsChunk(int nChannel, int nVolume, int nPan, bool bPanFirst, uint32_t nDelay = 0)
{
    const uint8_t nStatus = static_cast<uint8_t>(0xB0 | nChannel);
    const uint8_t nNote = static_cast<uint8_t>(0x90 | nChannel);
    CTrackBody body;
    if (bPanFirst)
        body.Ev(nDelay, {nStatus, 10, static_cast<uint8_t>(nPan)}).Ev(0, {nStatus, 7, static_cast<uint8_t>(nVolume)});
    else
        body.Ev(nDelay, {nStatus, 7, static_cast<uint8_t>(nVolume)}).Ev(0, {nStatus, 10, static_cast<uint8_t>(nPan)});
    return body.Ev(10, {nNote, 60, 64}).Ev(96, {nNote, 60, 0});
}

CTrackBody TempoOnly()
{
    return CTrackBody().Ev(0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});
}

// The controller 7 and 10 messages of every chunk of a file, as {status, number, value}.
std::vector<Bytes> LevelMessages(const Bytes& smf)
{
    std::vector<Bytes> out;
    for (const auto& chunk : ParseSmf(smf).tracks)
        for (const CParsedMsg& msg : chunk)
            if ((msg.bytes[0] & 0xF0) == 0xB0 && (msg.bytes[1] == 7 || msg.bytes[1] == 10))
                out.push_back(msg.bytes);
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<Bytes> ExpectedMessages(const std::vector<CLevels>& levels)
{
    std::vector<Bytes> out;
    for (const CLevels& l : levels) {
        const uint8_t nStatus = static_cast<uint8_t>(0xB0 | l.nChannel);
        out.push_back({nStatus, 7, static_cast<uint8_t>(l.nVolume)});
        out.push_back({nStatus, 10, static_cast<uint8_t>(l.nPan)});
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Whether a track's events hold a controller 7 or 10: a level taken as the setting must not stay.
bool HoldsLevelEvents(CSeq* pSeq, int nTrack)
{
    for (const std::string& event : DumpTrack(pSeq, nTrack))
        if (event.rfind("ctl", 0) == 0 && (event.find(" 7=") != std::string::npos || event.find(" 10=") != std::string::npos))
            return true;
    return false;
}

void ExpectLevels(CSeq* pSeq, const std::vector<CLevels>& levels)
{
    for (const CLevels& l : levels) {
        SCOPED_TRACE("track " + std::to_string(l.nTrack));
        CTrack* pTrack = pSeq->GetTrack(l.nTrack);
        ASSERT_NE(nullptr, pTrack);
        CTrackProps& props = pTrack->GetProps();
        EXPECT_EQ(l.nChannel, props.GetChannel());
        EXPECT_TRUE(props.IsVolumeGiven());
        EXPECT_TRUE(props.IsPanGiven());
        EXPECT_EQ(l.nVolume, static_cast<int>(props.GetVolume() * 127 + 0.5));
        EXPECT_EQ(l.nPan, static_cast<int>(props.GetPan() * 127 + 0.501));
        EXPECT_FALSE(HoldsLevelEvents(pSeq, l.nTrack));
    }
}

} // namespace

TEST(SongFileLevels, FirstVolumeAndPanOfEachTrackAreItsSettingsAndAreSavedAgain)
{
    struct CCase { const char* pszName; Bytes file; std::vector<CLevels> levels; };
    const CCase cases[] = {
        {"one track after a tempo chunk, channel 1",
         MakeSmf(1, 96, {TempoOnly().End(), LevelsChunk(0, 100, 20, false).End()}), {{0, 0, 100, 20}}},
        {"pan before volume, drums",
         MakeSmf(1, 96, {TempoOnly().End(), LevelsChunk(9, 90, 127, true).End()}), {{0, 9, 90, 127}}},
        {"three tracks, channels falling",
         MakeSmf(1, 96, {TempoOnly().End(), LevelsChunk(15, 1, 0, false).End(), LevelsChunk(3, 64, 64, true).End(),
                         LevelsChunk(0, 127, 100, false).End()}),
         {{0, 15, 1, 0}, {1, 3, 64, 64}, {2, 0, 127, 100}}},
        {"first chunk plays, no conductor",
         MakeSmf(1, 96, {LevelsChunk(4, 80, 30, false).End(), LevelsChunk(5, 70, 90, true).End()}),
         {{0, 4, 80, 30}, {1, 5, 70, 90}}},
        {"set a beat into the track, before its first note",
         MakeSmf(1, 96, {TempoOnly().End(), LevelsChunk(2, 110, 10, false, 96).End()}), {{0, 2, 110, 10}}},
        {"format 0, two channels",
         MakeSmf(0, 96, {CTrackBody()
                             .Ev(0, {0xB1, 7, 99}).Ev(0, {0xB1, 10, 11}).Ev(0, {0xB9, 10, 120}).Ev(0, {0xB9, 7, 77})
                             .Ev(10, {0x91, 60, 64}).Ev(0, {0x99, 36, 64}).Ev(96, {0x81, 60, 0}).Ev(0, {0x89, 36, 0})
                             .End()}),
         {{1, 1, 99, 11}, {9, 9, 77, 120}}},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        CSeq* pSeq = CSeq::Create();
        ASSERT_EQ(kWfOk, LoadBytes(pSeq, c.file));
        ExpectLevels(pSeq, c.levels);

        int nSaved = -1;
        const Bytes saved = SaveBytes(pSeq, &nSaved);
        ASSERT_EQ(kWfOk, nSaved);
        EXPECT_EQ(ExpectedMessages(c.levels), LevelMessages(saved));

        CSeq* pAgain = CSeq::Create();
        ASSERT_EQ(kWfOk, LoadBytes(pAgain, saved));
        ExpectLevels(pAgain, c.levels);
        DestroySong(pAgain);
        DestroySong(pSeq);
    }
}
