// Audio files put into the project as a new track or a new clip, undone as one step.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "CommandSong.h"
#include "commands/TrackInsertion.h"
#include "commands/TrackRenumbering.h"
#include "editing/UndoStreamActions.h"
#include "model/StreamLoopRemix.h"
#include "platform/audioengine/AudFileImport.h"
#include "platform/audioengine/tests/LoopWaveBytes.h"
#include "platform/base/tests/TestFolder.h"

namespace {

class TrackInsertion : public CommandTest
{
protected:
    TrackInsertion()
    {
        for (int i = 0; i < 5; ++i)
            CTrack::Create(song.pSeq, i)->SetName(("T" + std::to_string(i)).c_str());
    }
    ~TrackInsertion() override
    {
        if (m_pAudio)
            CAudEvent::Destroy(m_pAudio);
    }
    // Imports a loop of 4 beats at 120 beats a minute (two seconds) with three hits.
    CAudEvent* ImportLoop()
    {
        const int nRate = static_cast<int>(song.Conv()->GetSampleRate());
        const std::string strPath = (MakeTestFolder() / "insertion-loop.wav").string();
        const std::vector<char> bytes = MakeLoopWave(nRate, 2 * nRate, 4, 120.0f, 60, {nRate / 2, nRate, 3 * nRate / 2});
        std::ofstream(strPath, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        m_pAudio = CAudEvent::Create();
        EXPECT_TRUE(AudImportAudioFile(strPath.c_str(), nRate, m_pAudio));
        return m_pAudio;
    }

    CAudEvent* m_pAudio = nullptr;
};

}  // namespace

// The tracks from 2 on move up to make room; one undo gives the old numbering back. The loop
// becomes a stretched clip of 4 x 960 ticks sliced at its hits.
TEST_F(TrackInsertion, AnAudioFileBecomesTrackTwo)
{
    CAudEvent* pAudio = ImportLoop();
    ASSERT_TRUE(pAudio->GetStretchable());
    const std::vector<std::string> before = TrackLayout(song.pSeq);
    auto* pGroup = new CUndoComposite(IDS_INSERT_TRACK);
    ASSERT_TRUE(InsertAudioTrackWithClip(&doc, pGroup, 2, "Loop", -1, 127, 64, pAudio, song.Ticks(480)));
    ASSERT_TRUE(doc.m_undoList.Add(pGroup));
    EXPECT_EQ((std::vector<std::string>{"0:T0", "1:T1", "2:Loop", "3:T2", "4:T3", "5:T4"}), TrackLayout(song.pSeq));
    EXPECT_EQ(2, doc.m_nCurrentItem);
    CTrack* pTrack = song.pSeq->GetTrack(2);
    EXPECT_EQ(-1, pTrack->GetProps().GetPort());
    EXPECT_FLOAT_EQ(1.0f, static_cast<float>(pTrack->GetProps().GetVolume()));
    EXPECT_FLOAT_EQ(0.5f, static_cast<float>(pTrack->GetProps().GetPan()));
    ASSERT_EQ(1, pTrack->GetStreamArray().GetCount());
    CStream* pClip = pTrack->GetStreamArray().GetAt(0);
    EXPECT_EQ(480, pClip->GetStart().GetRoundedTicks());
    EXPECT_EQ(4 * 960, pClip->GetLength().GetTicks(nullptr) / kTick);
    CStreamLoopRemix* pRemix = pClip->GetLoopRemix();
    ASSERT_NE(nullptr, pRemix);
    EXPECT_TRUE(pRemix->m_bStretched);
    EXPECT_EQ(4u, pRemix->m_nBeats);
    EXPECT_DOUBLE_EQ(120.0, pRemix->m_dOrigBPM);
    EXPECT_EQ(60, pRemix->m_nRefPitch);
    // A marker at each hit inside the audio, in time order.
    std::vector<LONGLONG> positions;
    std::vector<float> strengths;
    pAudio->BuildTransientList(positions, strengths);
    std::vector<LONGLONG> expected;
    for (LONGLONG nPosition : positions)
        if (nPosition > 0 && nPosition < pAudio->GetDuration())
            expected.push_back(pRemix->GetMarkers().SamplesToUTicks(static_cast<LONG>(nPosition)));
    ASSERT_GE(expected.size(), 3u);
    std::vector<LONGLONG> markers;
    for (int i = 0; i < pRemix->GetMarkers().GetMarkerCount(); ++i)
        markers.push_back(pRemix->GetMarkers().GetMarker(i).nTime);
    EXPECT_EQ(expected, markers);

    ASSERT_TRUE(doc.m_undoList.Undo());
    EXPECT_EQ(before, TrackLayout(song.pSeq));
    ASSERT_TRUE(doc.m_undoList.Redo());
    EXPECT_EQ("2:Loop", TrackLayout(song.pSeq)[2]);
}

// With the last ordinary number taken nothing moves and no track is left behind.
TEST_F(TrackInsertion, AFullSongRefusesTheInsertion)
{
    CTrack::Create(song.pSeq, kLastOrdinaryTrack)->SetName("Last");
    const std::vector<std::string> before = TrackLayout(song.pSeq);
    CUndoComposite group(IDS_INSERT_TRACK);
    EXPECT_FALSE(InsertAudioTrackWithClip(&doc, &group, 2, "Loop", -1, 100, 64, ImportLoop(), song.Ticks(0)));
    EXPECT_EQ(before, TrackLayout(song.pSeq));
    EXPECT_EQ(0, group.GetCount());
}

// A new clip on an existing track goes into the caller's group; undo takes it away.
TEST_F(TrackInsertion, AClipJoinsAnExistingTrack)
{
    CTrack* pTrack = song.pSeq->GetTrack(1);
    pTrack->SetPort(-1);
    CEvent audio;
    audio.InitAudio(ImportLoop());
    audio.SetTime(song.Ticks(960));
    auto* pGroup = new CUndoComposite(IDS_INSERT_TRACK);
    CStream* pClip = nullptr;
    ASSERT_TRUE(AddAudioClipToTrack(&pClip, pTrack, pGroup, audio));
    ASSERT_TRUE(doc.m_undoList.Add(pGroup));
    ASSERT_EQ(1, pTrack->GetStreamArray().GetCount());
    EXPECT_EQ(pClip, pTrack->GetStreamArray().GetAt(0));
    EXPECT_EQ(960, pClip->GetStart().GetRoundedTicks());
    ASSERT_TRUE(doc.m_undoList.Undo());
    EXPECT_EQ(0, pTrack->GetStreamArray().GetCount());
}
