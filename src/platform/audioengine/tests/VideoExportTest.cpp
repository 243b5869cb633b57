// The video player's file work: a clip's sound imported as events, the AVI encoders offered,
// and the AVI export checked with ffprobe, an independent reader.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/VideoPlayer.h"
#include "platform/audioengine/VideoTrack.h"
#include "platform/audioengine/tests/SndfileWave.h"
#include "platform/audioengine/tests/TestVideo.h"
#include "platform/base/tests/TestFolder.h"

namespace {

// The same length as the test video's pictures: 41 frames / 20 per second × 44100 = 90405. Change
// it together with the frame count in SetUp, or picture and sound no longer end together.
constexpr int kSoundFrames = 90405;   // 2.05 seconds at 44.1 kHz

// ImportAudio hands out raw events that the caller has to give back through CAudEvent::Destroy.
// Held in a unique_ptr they are also given back when a failing ASSERT leaves the test early.
struct CImportedEventDeleter
{
    void operator()(CAudEvent* pEvent) const { CAudEvent::Destroy(pEvent); }
};
using ImportedEventPtr = std::unique_ptr<CAudEvent, CImportedEventDeleter>;

// Each test gets its own folder, video, track and player. m_track has to stay declared before
// m_player: the player is built on the track, and members are destroyed in reverse order, so the
// track outlives it.
class VideoExportTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so the tests can take for granted
    // that clip 0 exists and has both pictures and sound.
    void SetUp() override
    {
        m_folder = MakeTestFolder();
        m_strVideo = (m_folder / "scene.mkv").string();
        const CTestVideoSound sound = MakeTestStereoSound(kSoundFrames);
        // 41 frames at 20 a second: 2.05 seconds, as long as the sound.
        ASSERT_TRUE(MakeTestVideo(m_strVideo, 64, 48, 20, 41, ETestVideoCodec::kLossless, &sound));
        ASSERT_EQ(S_OK, m_track.AddClip(m_strVideo.c_str(), nullptr, TRUE));
    }

    std::filesystem::path m_folder;
    std::string m_strVideo;
    CVideoTrack m_track;
    CVideoPlayer m_player{m_track, 44100};
};

} // namespace

TEST_F(VideoExportTest, TheClipsSoundBecomesEventsWholeOrSplit)
{
    // Made a second time rather than kept by the fixture: the comparison rests on
    // MakeTestStereoSound giving the same samples for the same length.
    const CTestVideoSound sound = MakeTestStereoSound(kSoundFrames);
    const LONGLONG nFrames = kSoundFrames;
    CAudEvent* pRawLeft = nullptr;
    CAudEvent* pRawRight = nullptr;
    // The two output pointers choose the form: with both given, each channel becomes a mono event
    // of its own.
    ASSERT_EQ(S_OK, m_player.ImportAudio(m_track.GetClip(0), &pRawLeft, &pRawRight));
    ImportedEventPtr pLeft(pRawLeft);
    ImportedEventPtr pRight(pRawRight);
    // Fatal, because the reads below ask each event for nFrames samples.
    ASSERT_EQ(nFrames, pLeft->GetDuration());
    ASSERT_EQ(nFrames, pRight->GetDuration());
    EXPECT_EQ(1, pLeft->GetInterleave());
    std::vector<SHORT> left(static_cast<std::size_t>(nFrames));
    std::vector<SHORT> right(static_cast<std::size_t>(nFrames));
    ASSERT_TRUE(pLeft->GetWaveDataShort(0, nFrames, left.data()));
    ASSERT_TRUE(pRight->GetWaveDataShort(0, nFrames, right.data()));
    // A sparse walk: 91 positions from 0 to 89730 stand for the whole sound. The source is
    // interleaved, so frame 997 is compared with samples 1994 (left) and 1995 (right), which would
    // also show swapped channels.
    for (LONGLONG i = 0; i < nFrames; i += 997) {
        EXPECT_EQ(sound.samples[static_cast<std::size_t>(2 * i)], left[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(sound.samples[static_cast<std::size_t>(2 * i + 1)], right[static_cast<std::size_t>(i)]) << i;
    }

    CAudEvent* pRawBoth = nullptr;
    // Without a right pointer the sound arrives as one interleaved event. Its duration still
    // counts frames, so it is 90405 and not 180810.
    ASSERT_EQ(S_OK, m_player.ImportAudio(m_track.GetClip(0), &pRawBoth, nullptr));
    ImportedEventPtr pBoth(pRawBoth);
    EXPECT_EQ(2, pBoth->GetInterleave());
    EXPECT_EQ(nFrames, pBoth->GetDuration());
}

TEST_F(VideoExportTest, AVideoWithoutSoundImportsNothing)
{
    const std::string strSilent = (m_folder / "silent.mkv").string();
    ASSERT_TRUE(MakeTestVideo(strSilent, 64, 48, 20, 10));
    // This clip is never added to the track: ImportAudio works on the clip it is given.
    CVideoClip clip(strSilent.c_str(), 0, 0, 0, false);
    // Opened successfully first, so that the failure below comes from the absent sound and not
    // from an unopened file.
    ASSERT_EQ(S_OK, clip.OpenVideo());
    CAudEvent* pLeft = nullptr;
    EXPECT_EQ(E_FAIL, m_player.ImportAudio(&clip, &pLeft, nullptr));
    EXPECT_EQ(nullptr, pLeft);
}

TEST_F(VideoExportTest, TheAviEncodersAreOfferedByName)
{
    // Both lists start with one entry. The enumeration has to append behind it, which is why the
    // sort check further down begins at the second entry.
    std::vector<CVideoCompressorEntry> video{{"", "default"}};
    std::vector<CVideoCompressorEntry> audio{{"", "default"}};
    ASSERT_EQ(S_OK, CVideoPlayer::EnumerateCompressors(video, audio));
    const auto Has = [](const std::vector<CVideoCompressorEntry>& entries, const char* pszEncoder) {
        return std::any_of(entries.begin(), entries.end(),
                           [&](const CVideoCompressorEntry& entry) { return entry.strEncoder == pszEncoder; });
    };
    EXPECT_EQ("", video.front().strEncoder);
    EXPECT_TRUE(Has(video, "mpeg4"));
    EXPECT_TRUE(Has(video, "mjpeg"));
    EXPECT_TRUE(Has(video, "ffv1"));
    // Each list holds encoders of its own kind only: a sound encoder must not turn up among the
    // video ones, nor the reverse.
    EXPECT_FALSE(Has(video, "pcm_s16le"));
    EXPECT_TRUE(Has(audio, "pcm_s16le"));
    EXPECT_FALSE(Has(audio, "mpeg4"));
    EXPECT_TRUE(std::is_sorted(video.begin() + 1, video.end(),
                               [](const auto& a, const auto& b) { return a.strName < b.strName; }));

    std::vector<CVideoCompressorOption> options;
    ASSERT_EQ(S_OK, CVideoPlayer::GetCompressorOptions("mpeg4", options));
    EXPECT_FALSE(options.empty());
    EXPECT_EQ(E_INVALIDARG, CVideoPlayer::GetCompressorOptions("no-such-encoder", options));
}

// An option of -1 means "not set" and has to come out as -1. Quality runs the other way round from
// the scale: 31 - 30 × quality, times 118. For 0.75 that is 31 - 22.5 = 8.5, and 8.5 × 118 = 1003.
TEST(VideoEncoderSettingsTest, TheOptionsBecomeTheEncodersSettings)
{
    struct CCase
    {
        const char* szName;
        long nKeyFrames;
        long nDataRate;
        double dQuality;
        int nGop;
        LONGLONG nBitRate;
        int nGlobalQuality;
    };
    const CCase kCases[] = {
        {"all defaults", -1, -1, -1.0, -1, -1, -1},
        {"data rate in bits", -1, 150000, -1.0, -1, 150000, -1},
        {"a key frame every 12", 12, -1, -1.0, 12, -1, -1},
        {"best quality is the finest scale", -1, -1, 1.0, -1, -1, 1 * 118},
        {"three quarters", -1, -1, 0.75, -1, -1, 1003},
        {"worst quality is the coarsest scale", -1, -1, 0.0, -1, -1, 31 * 118},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CVideoPlayer::COMPRESSION_OPTIONS options;
        options.nKeyFrameRate = c.nKeyFrames;
        options.nDataRate = c.nDataRate;
        options.dQuality = c.dQuality;
        const CVideoEncoderSettings settings = VideoEncoderSettings(options);
        EXPECT_EQ(c.nGop, settings.nGopSize);
        EXPECT_EQ(c.nBitRate, settings.nBitRate);
        EXPECT_EQ(c.nGlobalQuality, settings.nGlobalQuality);
    }
}

TEST_F(VideoExportTest, TheAviHoldsTheTracksPicturesAndTheMix)
{
    const std::string strMix = (m_folder / "mix.wav").string();
    // Shorter than the 2.05 seconds of pictures on purpose: the export must neither cut the
    // pictures to the sound nor stretch the sound to the pictures.
    WriteSndfileWave(strMix, 2, 44100, 66150);   // 1.5 seconds
    const std::string strAvi = (m_folder / "out.avi").string();
    CVideoCompressor mpeg4{"mpeg4", {}};
    CVideoPlayer::COMPRESSION_OPTIONS options;
    // The options hold only a pointer, so the compressor has to live until ExportAVI returns.
    options.pVideoCompressor = &mpeg4;
    options.nDataRate = 150000;
    ASSERT_EQ(S_OK, m_player.ExportAVI(strAvi.c_str(), options, strMix.c_str()));
    EXPECT_EQ("mpeg4", ProbeMediaStream(strAvi, "v", "codec_name"));
    EXPECT_EQ("41", ProbeMediaStream(strAvi, "v", "nb_read_frames"));
    EXPECT_FALSE(ProbeMediaStream(strAvi, "a", "codec_name").empty());
    EXPECT_NEAR(1.5, std::atof(ProbeMediaStream(strAvi, "a", "duration").c_str()), 0.05);

    // Moved on in the song, the clip starts later: the frames before it repeat its first.
    ASSERT_EQ(S_OK, m_track.MoveClip(0, 5000000));
    // Written over the first export. With no mix given the new file must have no sound stream, so
    // nothing of the old one may remain.
    ASSERT_EQ(S_OK, m_player.ExportAVI(strAvi.c_str(), CVideoPlayer::COMPRESSION_OPTIONS{}, nullptr));
    // 5000000 units of 100 ns are half a second, 10 frames at 20 a second: 10 + 41 = 51.
    EXPECT_EQ("51", ProbeMediaStream(strAvi, "v", "nb_read_frames"));
    EXPECT_EQ("", ProbeMediaStream(strAvi, "a", "codec_name"));
}

// The three cases fail at different points: creating the file, finding the encoder and setting its
// options. Each has a path of its own, so no case can see another's leftovers.
TEST_F(VideoExportTest, AFailedExportLeavesNoFile)
{
    CVideoCompressor unknown{"no-such-encoder", {}};
    CVideoCompressor refusing{"mpeg4", {{"qmin", "not-a-number"}}};
    struct CCase
    {
        const char* szName;
        std::string strPath;
        // Null leaves the encoder at its default, so that in the first case only the path can be
        // the cause.
        const CVideoCompressor* pVideo;
        HRESULT hr;
    };
    const CCase kCases[] = {
        {"a folder that does not exist", (m_folder / "missing" / "out.avi").string(), nullptr, E_ACCESSDENIED},
        {"an encoder that does not exist", (m_folder / "a.avi").string(), &unknown, E_FAIL},
        {"an option the encoder refuses", (m_folder / "b.avi").string(), &refusing, E_FAIL},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CVideoPlayer::COMPRESSION_OPTIONS options;
        options.pVideoCompressor = c.pVideo;
        EXPECT_EQ(c.hr, m_player.ExportAVI(c.strPath.c_str(), options, nullptr));
        // The other two cases name a folder that can be written to, so here a half-made file would
        // show.
        EXPECT_FALSE(std::filesystem::exists(c.strPath));
    }
}
