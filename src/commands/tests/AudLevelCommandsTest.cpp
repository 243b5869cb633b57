// Louder, softer, normalize and reverse on an imported sine, run through the document's command
// table as the Edit menu runs them: the levels as sox measures them, the order of the samples,
// and one undo step each that gives the samples back.
#include "commands/AudLevelCommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "CommandSong.h"
#include "SoxMeasures.h"
#include "audio/resources.h"
#include "commands/AudioFileToTrack.h"
#include "commands/DocumentCommands.h"
#include "platform/audioengine/tests/SndfileWave.h"
#include "platform/base/tests/TestFolder.h"
#include "shell/EditCommandIds.h"

namespace {

constexpr double kSineDb = -12.0;

class AudLevelCommands : public CommandTest
{
protected:
    AudLevelCommands() : m_folder(MakeTestFolder())
    {
        RegisterAudioResources();
        const int nRate = song.pSeq->GetSampleRate();
        std::vector<float> sine(static_cast<std::size_t>(nRate));
        const double dAmplitude = std::pow(10.0, kSineDb / 20.0);
        for (std::size_t i = 0; i < sine.size(); ++i)
            sine[i] = static_cast<float>(dAmplitude * std::sin(2.0 * M_PI * 440.0 * static_cast<double>(i) / nRate));
        const std::string strPath = (m_folder / "sine.wav").string();
        WriteSndfileSamples(strPath, 1, nRate, sine, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        EXPECT_TRUE(ImportAudioFileToTrack(&doc, 0, song.Ticks(0), strPath.c_str()));
        doc.m_undoList.Clear();
    }

    // The samples of the first audio event on the track.
    std::vector<float> Samples(int nTrack)
    {
        CStream* pClip = song.pSeq->GetTrack(nTrack)->GetStreamArray().GetAt(0);
        return MonoSamplesOf(pClip->GetChild(0)->GetAudEvent());
    }

    // The track's audio written to a float file, measured by sox.
    double PeakDb(int nTrack)
    {
        const std::string strPath = (m_folder / "measured.wav").string();
        WriteSndfileSamples(strPath, 1, song.pSeq->GetSampleRate(), Samples(nTrack), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
        return SoxPeakDB(strPath);
    }

    // The track's whole clip selected (two seconds), the command run as its menu item runs it.
    void RunOnTrack(UINT nId, int nTrack = 0)
    {
        doc.GetSelection()->Clear();
        doc.SelectTracks({nTrack});
        doc.GetSelection()->SetTimeRangeTicks(0, 2 * 2 * 960);
        const CDocumentCommand* pRow = FindDocumentCommand(nId);
        ASSERT_TRUE(pRow && pRow->pfnRun);
        CDocCommandContext context = TableContext();
        CDocCommandUpdate update;
        pRow->pfnUpdate(context, update);
        ASSERT_TRUE(update.bEnable);
        pRow->pfnRun(context, nId);
    }

    std::filesystem::path m_folder;
};

}   // namespace

// Louder raises the -12 dB sine to -9 dB, softer brings it back to -12; each is one undo step
// whose undo gives the samples back.
TEST_F(AudLevelCommands, LouderAndSofterMoveTheLevelByThreeDecibels)
{
    ASSERT_NEAR(kSineDb, PeakDb(0), 0.05);
    const std::vector<float> original = Samples(0);
    RunOnTrack(ID_EDIT_AUDIO_LOUDER);
    EXPECT_NEAR(-9.0, PeakDb(0), 0.05);
    const std::vector<float> louder = Samples(0);
    RunOnTrack(ID_EDIT_AUDIO_SOFTER);
    EXPECT_NEAR(kSineDb, PeakDb(0), 0.05);
    ASSERT_EQ(2, doc.m_undoList.GetCount());
    EXPECT_EQ(CCmdAudSofter::kCommandId, dynamic_cast<CCommand*>(doc.m_undoList.GetAt(1))->GetCommandId());

    ASSERT_TRUE(doc.m_undoList.Undo());
    EXPECT_EQ(louder, Samples(0));
    ASSERT_TRUE(doc.m_undoList.Undo());
    EXPECT_EQ(original, Samples(0));
}

// Normalize brings the peak to full scale; a silent clip stays silent.
TEST_F(AudLevelCommands, NormalizeRaisesThePeakToFullScaleAndLeavesSilenceAlone)
{
    const std::vector<float> original = Samples(0);
    RunOnTrack(ID_EDIT_AUDIO_NORMALIZE);
    EXPECT_NEAR(0.0, PeakDb(0), 0.05);
    ASSERT_EQ(1, doc.m_undoList.GetCount());
    ASSERT_TRUE(doc.m_undoList.Undo());
    EXPECT_EQ(original, Samples(0));

    const std::vector<float> silence(static_cast<std::size_t>(song.pSeq->GetSampleRate()), 0.0f);
    song.SampleClip(1, 0, silence);
    RunOnTrack(ID_EDIT_AUDIO_NORMALIZE, 1);
    EXPECT_EQ(silence, Samples(1));
}

// Reverse turns the whole second (several of the engine's read blocks) around; undo puts it
// back.
TEST_F(AudLevelCommands, ReverseTurnsTheSamplesAroundAcrossBlocks)
{
    const std::vector<float> original = Samples(0);
    RunOnTrack(ID_EDIT_AUDIO_REVERSE);
    std::vector<float> expected = original;
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(expected, Samples(0));
    ASSERT_EQ(1, doc.m_undoList.GetCount());
    ASSERT_TRUE(doc.m_undoList.Undo());
    EXPECT_EQ(original, Samples(0));
}
