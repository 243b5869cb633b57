/*
 * Plays a generated 50-frame video through a track and its player, and checks which frame comes
 * out. Each picture carries its frame number, so the decoded pixels themselves tell what is shown,
 * apart from what the player reports. A test sets a position, refreshes the window and then reads
 * the picture; following the transport decodes without a separate refresh. Times are in units of
 * 100 ns, so at 25 frames a second one frame lasts 400000. Further tests cover trimming, removing
 * clips, a deleted file, a player without a renderer and a file that is no video.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/audioengine/VideoPlayer.h"
#include "platform/audioengine/VideoTrack.h"
#include "platform/audioengine/tests/TestVideo.h"

namespace {

// Falls back to the system's temporary folder when the variable is not set. The names are fixed,
// so a later test writes the same path again.
std::string TestFolderPath(const char* pszName)
{
    const char* pszFolder = std::getenv("TONVALE_CONFIG_DIR");
    return (std::filesystem::path(pszFolder ? pszFolder : std::filesystem::temp_directory_path()) / pszName).string();
}

// 320 × 240, 25 frames a second, 50 frames: two seconds.
class VideoPlayerTest : public ::testing::Test
{
protected:
    // Makes the video anew for each test, which matters because one of them deletes it.
    void SetUp() override
    {
        m_path = TestFolderPath("fifty.mkv");
        ASSERT_TRUE(MakeTestVideo(m_path, 320, 240, 25, 50));
        ASSERT_EQ(S_OK, m_track.AddClip(m_path.c_str(), nullptr, TRUE));
    }

    // The frame the decoded picture shows.
    int ShownFrame()
    {
        // A test picture is one even value throughout: first and last byte must agree, and a byte
        // from the middle then gives the frame number.
        const auto& picture = m_track.GetClip(0)->GetDecoder().GetPicture();
        EXPECT_EQ(picture.front(), picture.back());
        return TestVideoFrameOf(picture[picture.size() / 2]);
    }

    std::string m_path;
    CVideoTrack m_track;
    // Declared after m_track, which it is built on and which has to outlive it.
    CVideoPlayer m_player{m_track, 44100};
};

TEST_F(VideoPlayerTest, TheClipKnowsItsFileLengthSizeAndTypes)
{
    const CVideoClip& clip = *m_track.GetClip(0);
    EXPECT_EQ(1, clip.GetState());
    // 50 frames / 25 per second = 2 seconds = 20000000 units.
    EXPECT_EQ(20000000, clip.GetDuration(TRUE));
    EXPECT_EQ(50, clip.GetFrameCount(TRUE));
    EXPECT_DOUBLE_EQ(25.0, clip.GetDecoder().GetFrameRate());
    EXPECT_EQ(320, clip.GetDecoder().GetWidth());
    EXPECT_EQ(240, clip.GetDecoder().GetHeight());
    LONGLONG nIn = -1;
    LONGLONG nOut = -1;
    clip.GetTrim(nIn, nOut);
    EXPECT_EQ(0, nIn);
    EXPECT_EQ(20000000, nOut);   // a clip without trims shows its whole file
    GUID formatType;
    WAVEFORMATEX wave;
    EXPECT_FALSE(clip.GetAudioFormat(formatType, wave));
    // The first clip added becomes the active one without a call to SetActiveClip.
    EXPECT_EQ(0, m_track.GetActiveClip());
    EXPECT_EQ(20000000, m_track.GetDuration(FALSE));
    EXPECT_EQ(50, m_track.GetFrameCount(FALSE));
    std::string text;
    EXPECT_EQ(S_OK, m_player.DisplayProperties(0, FALSE, &text));
    EXPECT_NE(std::string::npos, text.find("ffv1, 320x240, 25.000 fps"));
    EXPECT_EQ(S_OK, m_player.DisplayProperties(2, TRUE, nullptr));
    EXPECT_EQ(E_FAIL, m_player.DisplayProperties(1, TRUE, nullptr));
}

// A position inside a frame belongs to that frame: 400000 × 30 + 389999 still shows 30. In samples
// a frame is 44100 / 25 = 1764 long, so 21168 is frame 12. The order of the cases matters, since
// each one starts from where the decoder stood after the one before.
TEST_F(VideoPlayerTest, EachPositionFormatShowsItsFrame)
{
    struct CCase { LONGLONG nPosition; GUID format; int nFrame; };
    const CCase cases[] = {
        {0, TIME_FORMAT_FRAME, 0},
        {7, TIME_FORMAT_FRAME, 7},
        {49, TIME_FORMAT_FRAME, 49},
        {3, TIME_FORMAT_FRAME, 3},            // backwards: a seek
        {44100 / 25 * 12, TIME_FORMAT_SAMPLE, 12},
        {400000 * 30 + 389999, TIME_FORMAT_MEDIA_TIME, 30},
        {400000 * 31, TIME_FORMAT_MEDIA_TIME, 31},   // forwards by one: decoding on
        {600000000, TIME_FORMAT_MEDIA_TIME, 49},     // past the end: the last frame
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.nPosition);
        ASSERT_EQ(S_OK, m_player.SetVideoPosition(c.nPosition, c.format));
        ASSERT_EQ(S_OK, m_player.RefreshWindow());
        EXPECT_EQ(c.nFrame, ShownFrame());
        // Compares the player's own count with the frame read from the pixels, so the two cannot
        // drift apart unnoticed.
        EXPECT_EQ(c.nFrame, m_player.GetClipFrame());
    }
    LONGLONG nFrame = 0;
    // The position can be read back without a refresh, and in another format than it was set in:
    // frame 7 is sample 12348.
    ASSERT_EQ(S_OK, m_player.SetVideoPosition(7, TIME_FORMAT_FRAME));
    ASSERT_EQ(S_OK, m_player.GetVideoPosition(nFrame, TIME_FORMAT_FRAME));
    EXPECT_EQ(7, nFrame);
    ASSERT_EQ(S_OK, m_player.GetVideoPosition(nFrame, TIME_FORMAT_SAMPLE));
    EXPECT_EQ(44100 * 7 / 25, nFrame);
    EXPECT_EQ(E_INVALIDARG, m_player.SetVideoPosition(-1, TIME_FORMAT_FRAME));
    // A valid GUID, but not that of a time format.
    EXPECT_EQ(E_INVALIDARG, m_player.SetVideoPosition(0, MEDIATYPE_Video));
}

TEST_F(VideoPlayerTest, AClipMovedAndTrimmedShowsItsUsedPart)
{
    // Starts one second into the song and shows frames 10 to 19.
    ASSERT_EQ(S_OK, m_track.MoveClip(0, 10000000));
    // 0.4 to 0.8 seconds of the file: 4000000 / 400000 = frame 10, and the out point 8000000 is
    // exclusive, so frame 19 is the last.
    ASSERT_EQ(S_OK, m_track.GetClip(0)->SetTrim(4000000, 8000000));
    // The track's length runs from the start of the song to the clip's end: 10000000 + 4000000.
    EXPECT_EQ(14000000, m_track.GetDuration(FALSE));
    EXPECT_EQ(10, m_track.GetClip(0)->GetFrameCount(FALSE));
    struct CCase { LONGLONG nSongTime; int nFrame; };
    // Before the clip its first used frame stands, after it the last. In between, 1200000 past the
    // start is 3 frames in: 10 + 3 = 13.
    for (const CCase& c : {CCase{0, 10}, CCase{10000000, 10}, CCase{10000000 + 400000 * 3, 13},
                           CCase{30000000, 19}}) {
        ASSERT_EQ(S_OK, m_player.SetVideoPosition(c.nSongTime, TIME_FORMAT_MEDIA_TIME));
        ASSERT_EQ(S_OK, m_player.RefreshWindow());
        EXPECT_EQ(c.nFrame, ShownFrame()) << c.nSongTime;
    }
    // Trims the file cannot give are refused and change nothing.
    EXPECT_EQ(E_INVALIDARG, m_track.GetClip(0)->SetTrim(0, 20000001));
    EXPECT_EQ(E_INVALIDARG, m_track.GetClip(0)->SetTrim(5, 4));
    EXPECT_EQ(E_INVALIDARG, m_track.GetClip(0)->SetTrim(-1, 4));
    LONGLONG nIn = 0;
    LONGLONG nOut = 0;
    m_track.GetClip(0)->GetTrim(nIn, nOut);
    EXPECT_EQ(4000000, nIn);
    EXPECT_EQ(8000000, nOut);
}

// The active index has to move with its clip. Of three clips the last is active: removing clip 0
// shifts it from 2 to 1. Removing the active clip itself hands over to the one left, and an empty
// track has -1.
TEST_F(VideoPlayerTest, RemovingClipsKeepsTheActiveIndexOnItsClip)
{
    ASSERT_EQ(S_OK, m_track.AddClip(m_path.c_str(), nullptr, TRUE));
    ASSERT_EQ(S_OK, m_track.AddClip(m_path.c_str(), nullptr, TRUE));
    ASSERT_EQ(S_OK, m_track.SetActiveClip(2));
    EXPECT_EQ(S_OK, m_track.RemoveClip(0));
    EXPECT_EQ(1, m_track.GetActiveClip());
    EXPECT_EQ(S_OK, m_track.RemoveClip(1));
    EXPECT_EQ(0, m_track.GetActiveClip());
    EXPECT_EQ(E_INVALIDARG, m_track.RemoveClip(1));
    EXPECT_EQ(S_OK, m_track.RemoveClip(0));
    EXPECT_EQ(-1, m_track.GetActiveClip());
    EXPECT_EQ(0, m_track.GetDuration(FALSE));
    // With no clip there is nothing to show, which is S_FALSE and not an error.
    EXPECT_EQ(S_FALSE, m_player.RefreshWindow());
}

TEST_F(VideoPlayerTest, OnModifyTrackFailsWhenTheFileIsGone)
{
    EXPECT_EQ(S_OK, m_player.OnModifyTrack());
    std::filesystem::remove(m_path);
    EXPECT_EQ(E_FAIL, m_player.OnModifyTrack());
    // The clip stays on the track but is no longer open; its state was 1 after loading.
    EXPECT_EQ(0, m_track.GetClip(0)->GetState());
}

// Following needs both Run and animation switched on. When either is lacking the call returns
// S_FALSE and leaves the picture as it was, so frame 5 still stands after the request for frame 9.
TEST_F(VideoPlayerTest, AnimationFollowsTheTransportOnlyWhilePlaying)
{
    EXPECT_EQ(S_FALSE, m_player.FollowTransport(400000 * 5));
    ASSERT_EQ(S_OK, m_player.Run());
    EXPECT_EQ(S_OK, m_player.FollowTransport(400000 * 5));
    EXPECT_EQ(5, ShownFrame());
    m_player.SetAnimate(FALSE);
    EXPECT_EQ(S_FALSE, m_player.FollowTransport(400000 * 9));
    EXPECT_EQ(5, ShownFrame());
}

TEST_F(VideoPlayerTest, WithoutARendererThereIsNoWindow)
{
    SetVideoRendererFactory(nullptr);
    IVideoWindow* pWindow = nullptr;
    EXPECT_EQ(E_NOINTERFACE, m_player.GetVideoWindowInterface(&pWindow, nullptr, nullptr));
    IMediaEventEx* pEvents = nullptr;
    ASSERT_EQ(S_OK, m_player.GetMediaEventInterface(&pEvents));
    long nCode = 0;
    LPARAM n1 = 0;
    LPARAM n2 = 0;
    // The event interface works without a window. With a timeout of 0 an empty queue answers
    // E_ABORT at once instead of waiting.
    EXPECT_EQ(E_ABORT, pEvents->GetEvent(&nCode, &n1, &n2, 0));
}

TEST(VideoDecoderTest, AFileThatIsNotVideoDoesNotOpen)
{
    // The file exists and can be read, so Open has to fail on its contents.
    const std::string path = TestFolderPath("not-video.mkv");
    FILE* pFile = std::fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, pFile);
    std::fputs("not really video", pFile);
    std::fclose(pFile);
    CVideoDecoder decoder;
    EXPECT_EQ(E_FAIL, decoder.Open(path.c_str()));
    EXPECT_FALSE(decoder.IsOpen());
    // After a failed Open the decoder must refuse frames rather than show one.
    EXPECT_EQ(E_FAIL, decoder.ShowFrame(0));
}

}   // namespace
