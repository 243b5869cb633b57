// The song's audio rewritten by compaction or at a new bit depth: asked first, undo history
// and clipboard cleared, the views told, and the old audio kept when the files cannot be
// written.
#include "commands/AudioDataRewrite.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "CommandSong.h"
#include "SoxMeasures.h"
#include "editing/UndoStreamActions.h"
#include "foundation/ResString.h"
#include "audio/resources.h"
#include "commands/DocumentCommands.h"
#include "platform/audioengine/AudFileSys.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Profile.h"
#include "shell/EditCommandIds.h"

namespace fs = std::filesystem;

namespace {

// Lists the full paths now in the engine's wave folder. A test calls it before and after a rewrite
// and takes the difference, so files already lying there do not count as new.
std::set<std::string> RewriteFolderFiles()
{
    char szFolder[1024] = {};
    EXPECT_TRUE(CAudFileSys::GetWaveFileDir(szFolder, sizeof szFolder));
    std::set<std::string> files;
    for (const auto& entry : fs::directory_iterator(szFolder))
        files.insert(entry.path().string());
    return files;
}

class AudioDataRewrite : public CommandTest
{
protected:
    AudioDataRewrite()
    {
        RegisterAudioResources();
        // One step is on the undo list before each test, so a cleared list (count 0) can be told
        // from an untouched one (count 1).
        EXPECT_TRUE(doc.m_undoList.Add(new CUndoComposite(IDS_INVALID_VALUE)));
    }

    // A second of sine on track 1 with a quarter of it cut out of the middle: part of its
    // source is shown by nothing.
    void MakeCutClip()
    {
        m_pClip = SineClip(song, 1);
        CAudEvent* pEvent = m_pClip->GetChild(0)->GetAudEvent();
        // Start and length are in samples: at a rate of 48000, the 12000 samples from 24000 on go,
        // which leaves the event with two regions, one on each side of the cut.
        EXPECT_TRUE(pEvent->Delete(song.pSeq->GetSampleRate() / 2, song.pSeq->GetSampleRate() / 4));
    }

    // Stays null until MakeCutClip runs; the compaction test never calls it and must not use this.
    CStream* m_pClip = nullptr;
};

}   // namespace

TEST_F(AudioDataRewrite, CancelAtTheQuestionChangesNothing)
{
    MakeCutClip();
    const std::vector<SHORT> before = ClipSamples(m_pClip);
    const int nRegions = m_pClip->GetChild(0)->GetAudEvent()->GetRegionCount();
    CMessageBoxScript script({IDCANCEL});
    // Cancelling also returns TRUE, so the result alone does not tell whether the audio was
    // rewritten; the checks below do.
    EXPECT_TRUE(RewriteSongAudio(&doc, 24, FALSE));
    ASSERT_EQ(1u, script.GetCalls().size());
    EXPECT_EQ(LoadResString(nullptr, IDS_AUDIO_CLEARS_UNDO_WARNING), script.GetCalls()[0].strText);
    EXPECT_EQ(1, doc.m_undoList.GetCount());
    EXPECT_EQ(16, song.pSeq->GetBitDepth());
    EXPECT_EQ(nRegions, m_pClip->GetChild(0)->GetAudEvent()->GetRegionCount());
    EXPECT_EQ(before, ClipSamples(m_pClip));
    // No hint was sent: after a cancel the views have nothing to redraw.
    EXPECT_TRUE(doc.TakeCodes().empty());
}

TEST_F(AudioDataRewrite, ASixteenBitSongChangedToTwentyFourHasTwentyFourBitFiles)
{
    MakeCutClip();
    const std::vector<SHORT> before = ClipSamples(m_pClip);
    const std::set<std::string> filesBefore = RewriteFolderFiles();
    CMessageBoxScript script({IDOK});
    EXPECT_TRUE(RewriteSongAudio(&doc, 24, FALSE));
    EXPECT_EQ(1u, script.GetCalls().size());
    EXPECT_EQ(24, song.pSeq->GetBitDepth());
    EXPECT_EQ(0, doc.m_undoList.GetCount());
    EXPECT_EQ(std::vector<int>{CBaseDocument::kHintRedraw}, doc.TakeCodes());
    const CAudEvent* pEvent = m_pClip->GetChild(0)->GetAudEvent();
    // The regions on both sides of the cut are now a single one, read from the new file.
    EXPECT_EQ(1, pEvent->GetRegionCount());
    // The same sound, within the rounding of a 16-bit read.
    const std::vector<SHORT> after = ClipSamples(m_pClip);
    ASSERT_EQ(before.size(), after.size());
    for (size_t i = 0; i < after.size(); ++i)
        ASSERT_LE(std::abs(after[i] - before[i]), 1) << i;

    std::vector<std::string> added;
    for (const std::string& strFile : RewriteFolderFiles())
        if (!filesBefore.count(strFile))
            added.push_back(strFile);
    // Both regions went into one file. This has to be an ASSERT because added[0] is read next.
    ASSERT_EQ(1u, added.size());
    EXPECT_EQ("24", Soxi("-b", added[0]));
    // The file is exactly as long as the event, so it carries no samples that the event does not
    // play.
    EXPECT_EQ(std::to_string(pEvent->GetDuration()), Soxi("-s", added[0]));
}

TEST_F(AudioDataRewrite, CompactionOfASongWithoutAudioSucceeds)
{
    // Runs compaction through the command table, as a menu would, so the table's entry is tested
    // along with the rewrite.
    const CDocumentCommand* pCommand = FindDocumentCommand(ID_COMPACT_AUDIO);
    ASSERT_TRUE(pCommand && pCommand->pfnRun);
    CMessageBoxScript script({IDOK});
    CDocCommandContext context;
    context.pDoc = &doc;
    context.pTracks = &song.pSeq->GetTrackDict();
    pCommand->pfnRun(context, ID_COMPACT_AUDIO);
    EXPECT_EQ(1u, script.GetCalls().size());   // the question only: no error
    // Compaction leaves the bit depth as it was.
    EXPECT_EQ(16, song.pSeq->GetBitDepth());
    EXPECT_EQ(std::vector<int>{CBaseDocument::kHintRedraw}, doc.TakeCodes());
}

TEST_F(AudioDataRewrite, AFailedRewriteKeepsTheOldAudioPlayable)
{
    MakeCutClip();
    const std::vector<SHORT> before = ClipSamples(m_pClip);
    const std::string strPlain = (fs::path(std::getenv("TONVALE_CONFIG_DIR")) / "rewrite-plain").string();
    // A plain file takes this name, so the folder "sub" beneath it cannot be created and writing
    // the new audio must fail. The temporary stream closes the file at the end of the statement.
    std::ofstream(strPlain) << "x";
    ASSERT_TRUE(WritePrivateProfileString("Aud", "WaveFileDir", (strPlain + "/sub").c_str(), "AUD.INI"));
    CMessageBoxScript script({IDOK, IDOK});
    EXPECT_FALSE(RewriteSongAudio(&doc, 24, TRUE));
    // A null value deletes the key, so the samples below and later tests use the usual folder
    // again. The check before it is an EXPECT, which lets the test reach this line even when it
    // fails.
    ASSERT_TRUE(WritePrivateProfileString("Aud", "WaveFileDir", nullptr, "AUD.INI"));
    EXPECT_EQ(2u, script.GetCalls().size());   // the question, then the engine's error
    EXPECT_EQ(16, song.pSeq->GetBitDepth());
    // Unlike a cancel, a failed rewrite still sends the redraw hint.
    EXPECT_EQ(std::vector<int>{CBaseDocument::kHintRedraw}, doc.TakeCodes());
    EXPECT_EQ(2, m_pClip->GetChild(0)->GetAudEvent()->GetRegionCount());
    EXPECT_EQ(before, ClipSamples(m_pClip));
}
