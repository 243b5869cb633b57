// The project's video import and AVI export in the running program, installed as main()
// installs it: the menu items, their states, the import opening the video view, and the export
// read back with ffprobe.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/tests/SuiteProgram.h"
#include "editing/Command.h"
#include "engine/EngineStartup.h"
#include "engine/tests/SteppedClockEngine.h"
#include "model/TempoMap.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/VideoTrack.h"
#include "platform/audioengine/tests/TestVideo.h"
#include "platform/base/MessageBox.h"
#include "platform/base/tests/EnvOverride.h"
#include "platform/base/tests/TestFolder.h"
#include "platform/ui/CommonDialogScript.h"
#include "platform/ui/VideoRendererWnd.h"
#include "shell/EditCommandIds.h"
#include "shell/ui/resources.h"
#include "views/ui/VideoImport.h"
#include "views/ui/VideoView.h"

namespace {

class VideoProgram : public CSuiteProgramTest
{
protected:
    void TearDown() override
    {
        s_pStarted->app.m_bPlaying = false;
        m_pDoc->SetModifiedFlag(FALSE);
        PumpUiEvents();
    }
    bool Enabled(UINT nID)
    {
        CCommandUiState state(nID);
        state.DoUpdate(m_pFrame, FALSE);
        return state.bEnabled;
    }
    // "1" or "0" stopped, then playing.
    std::string EnabledStoppedAndPlaying(UINT nID)
    {
        std::string strEnabled(1, Enabled(nID) ? '1' : '0');
        s_pStarted->app.m_bPlaying = true;
        strEnabled += Enabled(nID) ? '1' : '0';
        s_pStarted->app.m_bPlaying = false;
        return strEnabled;
    }
};

} // namespace

TEST_F(VideoProgram, ImportOpensTheVideoViewAndExportWritesTheAvi)
{
    EXPECT_EQ(CString("Импорт Видео файла"), GetMenuCommandName(ID_IMPORT_VIDEO));
    EXPECT_EQ(CString("Экспорт Видео в AVI"), GetMenuCommandName(ID_EXPORT_VIDEO));
    CVideoTrack* pTrack = m_pSeq->GetAudDocument()->GetVideoTrack();
    ASSERT_EQ(0, pTrack->GetClipCount(TRUE));
    EXPECT_EQ("10", EnabledStoppedAndPlaying(ID_IMPORT_VIDEO));
    EXPECT_EQ("00", EnabledStoppedAndPlaying(ID_EXPORT_VIDEO)) << "no clips";

    const std::filesystem::path folder = MakeTestFolder();
    const std::string strVideo = (folder / "scene.mkv").string();
    CTestVideoSound sound;
    sound.samples.assign(2 * 44100, 1000);
    ASSERT_TRUE(MakeTestVideo(strVideo, 64, 48, 20, 20, ETestVideoCodec::kLossless, &sound));
    const int nTracks = m_pSeq->GetTrackDict().GetCount();
    {
        CCommonDialogScript files({{IDOK, {strVideo}}});
        Command(ID_IMPORT_VIDEO);
        EXPECT_EQ(std::vector<std::string>{"Импорт Видео файла"}, files.GetTitles());
    }
    PumpUiEvents();
    EXPECT_EQ(1, pTrack->GetClipCount(TRUE));
    EXPECT_EQ(nTracks + 1, m_pSeq->GetTrackDict().GetCount());
    CVideoView* pView = FindVideoView(m_pDoc);
    ASSERT_NE(nullptr, pView);
    EXPECT_TRUE(pView->IsAttached());
    EXPECT_EQ("10", EnabledStoppedAndPlaying(ID_EXPORT_VIDEO));

    const std::string strAvi = (folder / "scene.avi").string();
    {
        CMessageBoxScript boxes;
        CCommonDialogScript files({{IDOK, {strAvi}}});
        Command(ID_EXPORT_VIDEO);
        EXPECT_EQ(std::vector<std::string>{"Экспорт Видео в AVI"}, files.GetTitles());
        EXPECT_TRUE(boxes.GetCalls().empty());
    }
    EXPECT_EQ("20", ProbeMediaStream(strAvi, "v", "nb_read_frames"));
    EXPECT_FALSE(ProbeMediaStream(strAvi, "a", "codec_name").empty());
    EXPECT_TRUE(pView->IsAttached()) << "the view has its picture back";
}

// FFmpeg comes with a module the program loads when a command first needs it: without the
// module the import says which library is missing and what for, and no clip is added.
TEST_F(VideoProgram, ImportWithoutFfmpegNamesTheMissingLibrary)
{
    const std::filesystem::path folder = MakeTestFolder();
    const std::string strVideo = (folder / "scene.mkv").string();
    ASSERT_TRUE(MakeTestVideo(strVideo, 64, 48, 20, 20, ETestVideoCodec::kLossless, nullptr));
    const std::filesystem::path noModules = folder / "no-modules";
    std::filesystem::create_directories(noModules);
    const CEnvOverride modules("TONVALE_MODULE_DIR", noModules.c_str());
    const int nTracks = m_pSeq->GetTrackDict().GetCount();
    // A clip an earlier test left is replaced (the default answer), so none is expected after.
    CMessageBoxScript boxes;
    {
        CCommonDialogScript files({{IDOK, {strVideo}}});
        Command(ID_IMPORT_VIDEO);
    }
    PumpUiEvents();
    EXPECT_EQ(0, m_pSeq->GetAudDocument()->GetVideoTrack()->GetClipCount(TRUE));
    EXPECT_EQ(nTracks, m_pSeq->GetTrackDict().GetCount());
    std::string strMissing;
    for (const CMessageBoxCall& call : boxes.GetCalls())
        if (call.strText.find("FFmpeg") != std::string::npos)
            strMissing = call.strText;
    EXPECT_NE(std::string::npos, strMissing.find("видео")) << strMissing;
}

// While the song plays on the stepped clock, the video view shows the picture of the play
// position at each step, not the one of the last stop.
TEST_F(VideoProgram, TheVideoViewFollowsPlayback)
{
    const std::filesystem::path folder = MakeTestFolder();
    const std::string strVideo = (folder / "count.mkv").string();
    ASSERT_TRUE(MakeTestVideo(strVideo, 64, 48, 25, 100, ETestVideoCodec::kLossless, nullptr));
    {
        CMessageBoxScript boxes;   // a clip an earlier test left is replaced
        CCommonDialogScript files({{IDOK, {strVideo}}});
        Command(ID_IMPORT_VIDEO);
    }
    PumpUiEvents();
    CVideoView* pView = FindVideoView(m_pDoc);
    ASSERT_NE(nullptr, pView);
    auto* pRenderer = dynamic_cast<CVideoRendererWnd*>(pView->GetVideoWindow());
    ASSERT_NE(nullptr, pRenderer);
    // The frame the renderer's picture shows; every frame is one colour.
    const auto shown = [pRenderer] {
        const auto& picture = pRenderer->GetPicture();
        return picture.empty() ? -1 : TestVideoFrameOf(picture[picture.size() / 2]);
    };
    m_pSeq->SetNowTicks(0);
    Command(ID_TRANSPORT_PLAY);
    ASSERT_TRUE(s_pStarted->app.m_bPlaying);
    std::vector<int> frames;
    std::vector<int> expected;
    for (int nStep = 0; nStep < 3; ++nStep) {
        AdvanceDriverAndPlayThread(*s_pCore, GetPumpEvent(), 300);
        s_pStarted->app.ServiceTransport();
        s_pStarted->app.FollowPlayingNowTime();
        PumpUiEvents();
        constexpr LONGLONG kFrameTime = 400000;   // 25 frames a second
        expected.push_back(static_cast<int>(m_pSeq->GetTempoMap()->TicksToRefTime(m_pSeq->GetNowTicks()) / kFrameTime));
        frames.push_back(shown());
        ASSERT_TRUE(s_pStarted->app.m_bPlaying) << nStep;
    }
    Command(ID_TRANSPORT_STOP);
    // Playback left the frame of the last stop (0) behind at every step.
    EXPECT_EQ(0, std::count(expected.begin(), expected.end(), 0)) << ::testing::PrintToString(expected);
    EXPECT_EQ(expected, frames);
    // The next test starts without clips, as a new project does.
    CVideoTrack* pTrack = m_pSeq->GetAudDocument()->GetVideoTrack();
    while (pTrack->GetClipCount(TRUE) > 0)
        pTrack->RemoveClip(0);
}
