// The preview player on a device the test drives frame by frame: the file's samples reach the
// outputs, its end is announced once whether it played out or was stopped, closing announces
// nothing, and a file that is not audio does not play.
#include "platform/audioengine/AudPreviewPlayer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "SndfileWave.h"
#include "platform/base/tests/TestFolder.h"

namespace {

constexpr int kRate = 8000;

// The device and end callbacks capture this, so an instance must stay where it was built. The
// player is declared last and therefore destroyed first, while heard and nEnds still exist for a
// late callback.
struct CPreview
{
    CPreview()
    {
        auto pDevice = std::make_unique<CAudNullDevice>(false, [this](const float* pOut, int nFrames) {
            heard.insert(heard.end(), pOut, pOut + 2 * nFrames);
        });
        // Taken before the move hands the device to the player; the tests drive the device through
        // it, so it is good only as long as the player keeps that device.
        pNull = pDevice.get();
        pPlayer = std::make_unique<CAudPreviewPlayer>(std::move(pDevice));
    }
    BOOL Play(const std::string& strPath)
    {
        return pPlayer->Play(strPath.c_str(), [this] { ++nEnds; });
    }

    std::vector<float> heard;   // both outputs, interleaved
    int nEnds = 0;
    CAudNullDevice* pNull = nullptr;
    std::unique_ptr<CAudPreviewPlayer> pPlayer;
};

TEST(AudPreviewPlayer, AMonoFilePlaysOnBothOutputsAndAnnouncesItsEndOnce)
{
    const std::string strPath = (MakeTestFolder() / "mono.wav").string();
    WriteSndfileWave(strPath, 1, kRate, 1500);
    CPreview preview;
    ASSERT_TRUE(preview.Play(strPath));
    EXPECT_TRUE(preview.pPlayer->IsPlaying());
    preview.pNull->RunFrames(1024);
    EXPECT_EQ(0, preview.nEnds);
    // The file has 1500 frames, so 476 are left after the first run and the end falls inside this
    // one.
    preview.pNull->RunFrames(2048);
    EXPECT_EQ(1, preview.nEnds) << "played out";
    // The device delivers all 1024 + 2048 frames, the file's end notwithstanding.
    ASSERT_EQ(2u * 3072, preview.heard.size());
    EXPECT_EQ(0.25f, preview.heard[0]);
    EXPECT_EQ(0.25f, preview.heard[1]);
    // The right output of the file's last frame, just before the silence begins.
    EXPECT_EQ(0.25f, preview.heard[2 * 1499 + 1]);
    EXPECT_EQ(0.0f, preview.heard[2 * 1500]) << "silence after the end";
    preview.pPlayer->Stop();
    EXPECT_EQ(1, preview.nEnds) << "announced once";
    EXPECT_FALSE(preview.pPlayer->IsPlaying());
}

TEST(AudPreviewPlayer, StopAnnouncesTheEndAndCloseDoesNot)
{
    const std::string strPath = (MakeTestFolder() / "stereo.wav").string();
    WriteSndfileWave(strPath, 2, kRate, 4000);
    CPreview preview;
    ASSERT_TRUE(preview.Play(strPath));
    preview.pNull->RunFrames(1024);
    EXPECT_EQ(0.25f, preview.heard[0]);
    EXPECT_EQ(0.5f, preview.heard[1]);
    preview.pPlayer->Stop();
    EXPECT_EQ(1, preview.nEnds);
    // The same player must accept a new file after a stop.
    ASSERT_TRUE(preview.Play(strPath));
    preview.pPlayer->Close();
    // Still the one end that Stop announced.
    EXPECT_EQ(1, preview.nEnds);
    EXPECT_FALSE(preview.pPlayer->IsPlaying());
}

TEST(AudPreviewPlayer, AFileThatIsNotAudioDoesNotPlay)
{
    const std::string strPath = (MakeTestFolder() / "notes.txt").string();
    // The temporary stream closes at the end of the statement, so the text is on disk before Play
    // opens the file.
    std::ofstream(strPath) << "not audio";
    CPreview preview;
    EXPECT_FALSE(preview.Play(strPath));
    EXPECT_FALSE(preview.Play((MakeTestFolder() / "missing.wav").string()));
    EXPECT_FALSE(preview.pPlayer->IsPlaying());
    // A refused Play must not announce an end either.
    EXPECT_EQ(0, preview.nEnds);
}

}   // namespace
