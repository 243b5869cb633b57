// A song of many tracks opens in the program in about the time the same notes take in a few
// tracks: each track's connections find their automation parameters without reading all of
// the song's, and none builds its automation set before it is used. A file of more tracks than a
// song holds opens with the tracks that fit, and says so.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/tests/InProcessProgram.h"
#include "app/tests/ProgramSongFiles.h"
#include "automation/TrackAutomationSet.h"
#include "fileio/WorkFileLoad.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "platform/audioengine/AudAutomationDoc.h"
#include "platform/audioengine/AudDocument.h"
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

// How many of the song's tracks have their automation set built; asking builds none.
int CountBuiltSets(CSeq* pSeq)
{
    int nBuilt = 0;
    for (CTrack* pTrack : TracksInOrder(pSeq)) {
        auto* pSet = dynamic_cast<CTrackAutomationSet*>(pTrack->GetAutomationSet());
        nBuilt += pSet && pSet->IsBuilt() ? 1 : 0;
    }
    return nBuilt;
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

// The open (its conversion of older audio volumes, its emptying of the automation document a
// MIDI file does not keep) and the first idle build no set; the first question about the
// song's parameters builds them all.
TEST(ManyTracksLoad, TheTracksAutomationSetsWaitUntilTheSongsParametersAreAsked)
{
    constexpr int kTracks = 500;
    CInProcessProgram program(WriteSong("sets.mid", kTracks, 2 * kTracks).toStdString());
    ASSERT_TRUE(program.IsStarted());
    CZentrickDoc* pDoc = GetActiveProjectDoc();
    ASSERT_NE(nullptr, pDoc);
    CSeq* pSeq = pDoc->GetSeq();
    EXPECT_EQ(0, CountBuiltSets(pSeq));
    CAudAutomationDoc* pAutomation = CAudAutomationDoc::Of(pSeq->GetAudDocument());
    ASSERT_NE(nullptr, pAutomation);
    EXPECT_TRUE(pAutomation->HoldsNoParams());
    for (CAudAutomationParam* pParam : pAutomation->TakeParams())
        pParam->Release();
    pAutomation->Release();
    EXPECT_EQ(static_cast<int>(TracksInOrder(pSeq).size()), CountBuiltSets(pSeq));
    EXPECT_EQ(0, program.Close());
}
