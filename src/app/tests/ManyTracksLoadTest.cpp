// A song of many tracks opens in the program in about the time the same notes take in a few
// tracks: each track's connections find their automation parameters without reading all of
// the song's, and none builds its automation set before it is used. A file of more tracks than a
// song holds opens with the tracks that fit, and says so.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "app/tests/InProcessProgram.h"
#include "app/tests/ProgramSongFiles.h"
#include "automation/TrackAutomationSet.h"
#include "fileio/WorkFileLoad.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/audioengine/AudAutomationDoc.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/tests/AudSineEvents.h"
#include "platform/base/Paths.h"

namespace {

// A format-1 file of nTracks tracks holding nNotes notes in all, spread over the tracks.
QString WriteSong(const char* pszName, int nTracks, int nNotes)
{
    std::vector<CSmfEvents> tracks(static_cast<size_t>(nTracks));
    for (int n = 0; n < nNotes; ++n) {
        CSmfEvents& events = tracks[static_cast<size_t>(n % nTracks)];
        const int nTick = (n / nTracks) * 120;
        events.emplace_back(nTick, ShortMessage(0x90, 60 + n % 12, 100));
        events.emplace_back(nTick + 60, ShortMessage(0x80, 60 + n % 12, 0));
    }
    const QString path = QString::fromStdString(GetConfigFolder() + "/" + pszName);
    EXPECT_TRUE(WriteFile(path, SmfBytes(1, 120, std::move(tracks))));
    return path;
}

// What opening a song in the program took and gave.
struct COpened
{
    double dSeconds = 0.0;
    int nTracks = 0;                 // the song's, the bus pseudo-track among them
    std::vector<std::string> boxes;  // the messages shown
};

COpened Open(const QString& path)
{
    COpened opened;
    const auto start = std::chrono::steady_clock::now();
    CInProcessProgram program(path.toStdString());
    opened.dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(program.IsStarted());
    if (CZentrickDoc* pDoc = GetActiveProjectDoc())
        opened.nTracks = pDoc->GetSeq()->GetTrackDict().GetCount();
    for (const auto& call : program.Boxes().GetCalls())
        opened.boxes.push_back(call.strText);
    EXPECT_EQ(0, program.Close());
    return opened;
}

// How many of the song's tracks have an automation set, and how many of those are built;
// asking builds none.
std::pair<int, int> CountSets(CSeq* pSeq)
{
    std::pair<int, int> counts;
    for (CTrack* pTrack : TracksInOrder(pSeq)) {
        if (auto* pSet = dynamic_cast<CTrackAutomationSet*>(pTrack->GetAutomationSet())) {
            ++counts.first;
            counts.second += pSet->IsBuilt() ? 1 : 0;
        }
    }
    return counts;
}

// The work file at path without its chunk nId (an id byte, a 32-bit little-endian length, the
// body, after the 11-byte header), as an older release wrote it; false when it does not read.
bool DropWorkFileChunk(const QString& path, int nId)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    file.close();
    qsizetype i = 11;
    while (i + 5 <= bytes.size() && static_cast<uint8_t>(bytes[i]) != 0xFF) {
        const qsizetype nLength = static_cast<uint8_t>(bytes[i + 1]) | (static_cast<uint8_t>(bytes[i + 2]) << 8) |
                                  (static_cast<uint8_t>(bytes[i + 3]) << 16) |
                                  (static_cast<qsizetype>(static_cast<uint8_t>(bytes[i + 4])) << 24);
        if (static_cast<uint8_t>(bytes[i]) == nId) {
            bytes.remove(i, 5 + nLength);
            return WriteFile(path, bytes);
        }
        i += 5 + nLength;
    }
    return false;
}

} // namespace

TEST(ManyTracksLoad, ASongOfEveryTrackASongHoldsOpensNearlyAsFastAsItsNotesInFewTracks)
{
    constexpr int kNotes = 65535;
    const COpened few = Open(WriteSong("few.mid", 16, kNotes));
    const COpened many = Open(WriteSong("many.mid", CTrack::kBusTrackNumber, kNotes));
    EXPECT_EQ(CTrack::kBusTrackNumber + 1, many.nTracks);
    EXPECT_TRUE(many.boxes.empty());
    // Generous: the bound catches only a load that grows with the square of the tracks.
    EXPECT_LT(many.dSeconds, 20 * few.dSeconds + 3.0) << few.dSeconds;
}

TEST(ManyTracksLoad, AFileOfMoreTracksThanASongHoldsOpensWithThoseThatFitAndSaysSo)
{
    const COpened opened = Open(WriteSong("huge.mid", 65535, 65535));
    EXPECT_EQ(CTrack::kBusTrackNumber + 1, opened.nTracks);
    ASSERT_EQ(1u, opened.boxes.size());
    EXPECT_NE(std::string::npos, opened.boxes[0].find("only its first 2047 tracks were opened")) << opened.boxes[0];
}

// The program's read of a song (its conversion of older audio volumes, its emptying of the
// automation document a MIDI file does not keep) builds none of the tracks' automation sets;
// the first question about the song's parameters builds them all.
TEST(ManyTracksLoad, ReadingTheSongLeavesItsTracksAutomationSetsUnbuiltUntilItsParametersAreAsked)
{
    constexpr int kTracks = 500;
    CInProcessProgram program(WriteSong("one.mid", 1, 2).toStdString());
    ASSERT_TRUE(program.IsStarted());
    ASSERT_TRUE(UseSongFile(WriteSong("sets.mid", kTracks, 2 * kTracks), [&](CSeq& seq) {
        const int nTracks = static_cast<int>(TracksInOrder(&seq).size());
        EXPECT_EQ(kTracks, nTracks);
        EXPECT_EQ(std::make_pair(nTracks, 0), CountSets(&seq));
        CAudAutomationDoc* pAutomation = CAudAutomationDoc::Of(seq.GetAudDocument());
        ASSERT_NE(nullptr, pAutomation);
        EXPECT_TRUE(pAutomation->HoldsNoParams());
        for (CAudAutomationParam* pParam : pAutomation->TakeParams())
            pParam->Release();
        pAutomation->Release();
        EXPECT_EQ(std::make_pair(nTracks, nTracks), CountSets(&seq));
    }));
    EXPECT_EQ(0, program.Close());
}

// A work file from before audio velocities took the track's volume (it lacks the chunk that
// marks the current form): opened in the program, its audio track's clip takes the volume, on
// the current curve, and the track plays at full volume.
TEST(ManyTracksLoad, AnOlderSongsAudioVelocitiesTakeTheirTracksVolumeAtOpen)
{
    constexpr int kAudioTrack = 1;
    constexpr int kVelocityFormChunk = 52;
    const QString midi = WriteSong("audio.mid", 1, 4);
    const QString song = QString::fromStdString(GetConfigFolder() + "/audio.wrk");
    ASSERT_TRUE(SaveAsWorkFile(midi, song, [](CSeq& seq) {
        CTrack* pTrack = CTrack::Create(&seq, kAudioTrack, -1);
        ASSERT_NE(nullptr, pTrack);
        pTrack->GetProps().SetInterleave(1);
        pTrack->GetProps().SetVolume(0.5);
        CAudEvent* pSine = MakeSineEvent(440.0, -6.0, seq.GetSampleRate(), seq.GetSampleRate() / 10);
        CEvent audio;
        audio.InitAudio(pSine);
        CAudEvent::Destroy(pSine);
        audio.SetVelocity(100);
        ASSERT_TRUE(CStream::Create(pTrack, 0, TRUE)->InsertEventAt(0, audio));
    }));
    ASSERT_TRUE(DropWorkFileChunk(song, kVelocityFormChunk));
    CInProcessProgram program(song.toStdString());
    ASSERT_TRUE(program.IsStarted());
    CZentrickDoc* pDoc = GetActiveProjectDoc();
    ASSERT_NE(nullptr, pDoc);
    CTrack* pTrack = pDoc->GetSeq()->GetTrack(kAudioTrack);
    ASSERT_NE(nullptr, pTrack);
    ASSERT_EQ(1, pTrack->GetStreamArray().GetCount());
    EXPECT_EQ(91, pTrack->GetStreamArray().GetAt(0)->GetChild(0)->GetVelocity());
    EXPECT_EQ(1.0, pTrack->GetProps().GetVolume());
    EXPECT_TRUE(program.Boxes().GetCalls().empty());
    EXPECT_EQ(0, program.Close());
}
