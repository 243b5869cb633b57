// Video import and export in a started program's project: the file's clip and sound as tracks
// in one undo step, the replace question, the failures and what they leave, the information
// panel, the export dialog's values, and the AVI file read back with ffprobe.
#include <gtest/gtest.h>

#include <QTest>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "editing/UndoList.h"
#include "model/Event.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFileSys.h"
#include "platform/audioengine/VideoTrack.h"
#include "platform/audioengine/tests/TestVideo.h"
#include "platform/base/tests/TestFolder.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/UiResources.h"
#include "platform/ui/VideoRendererWnd.h"
#include "platform/ui/tests/DialogSteps.h"
#include "views/ui/VideoExport.h"
#include "views/ui/VideoImport.h"
#include "views/ui/VideoView.h"
#include "AuxViewTestSupport.h"

namespace {

constexpr int kSoundFrames = 90405;   // 2.05 seconds at 44.1 kHz

// The open dialog with its file-name notification reachable, as the view's selection sends it.
class COpenDlgUnderTest : public CVideoFileOpenDlg
{
public:
    using CVideoFileOpenDlg::OnFileNameChange;
};

class VideoImportExportTest : public AuxViewTest
{
protected:
    void SetUp() override
    {
        AuxViewTest::SetUp();
        m_folder = MakeTestFolder();
        m_strVideo = (m_folder / "scene.mkv").string();
        const CTestVideoSound sound = MakeTestStereoSound(kSoundFrames);
        // 41 frames at 20 a second: 2.05 seconds, as long as the sound.
        ASSERT_TRUE(MakeTestVideo(m_strVideo, 64, 48, 20, 41, ETestVideoCodec::kLossless, &sound));
        GetVideoImportOptions() = CVideoImportOptions();
    }
    void TearDown() override
    {
        GetVideoImportOptions() = CVideoImportOptions();
        AuxViewTest::TearDown();
    }

    CVideoTrack* Track() const { return m_pSeq->GetAudDocument()->GetVideoTrack(); }
    // The undo list's text names the action undo would take.
    bool UndoTextEndsWith(const std::string& strName) const
    {
        const std::string strText = m_pDoc->GetUndoList().GetUndoText().c_str();
        return strText.size() >= strName.size() && strText.compare(strText.size() - strName.size(), strName.size(), strName) == 0;
    }
    int TrackCount() const { return m_pSeq->GetTrackDict().GetCount(); }
    // Imports strPath as the file dialog's answer.
    BOOL Import(const std::string& strPath)
    {
        CCommonDialogScript files({{IDOK, {strPath}}});
        return ImportVideo(m_pDoc, 0);
    }
    // The work file's bytes as the project saves them now.
    std::string SavedBytes(const char* pszName)
    {
        const std::string strPath = (m_folder / pszName).string();
        EXPECT_TRUE(m_pDoc->DoSave(strPath.c_str(), FALSE));
        std::ifstream file(strPath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }
    // The samples of the track's first clip's first audio event, one channel.
    std::vector<SHORT> TrackSamples(int nTrack)
    {
        CTrack* pTrack = m_pSeq->GetTrack(nTrack);
        if (!pTrack || pTrack->GetStreamArray().GetCount() == 0)
            return {};
        CEvent event;
        pTrack->GetStreamArray().GetAt(0)->GetEventAbs(event, 0);
        const CAudEvent* pAudio = event.GetAudEvent();
        if (!pAudio)
            return {};
        std::vector<SHORT> samples(static_cast<std::size_t>(pAudio->GetDuration() * pAudio->GetInterleave()));
        pAudio->GetWaveDataShort(0, pAudio->GetDuration(), samples.data());
        return samples;
    }

    std::filesystem::path m_folder;
    std::string m_strVideo;
};

} // namespace

// Split, the sound becomes two tracks at the current track and the next; the whole import is
// one step whose undo takes tracks and clip away, and redo brings them back.
TEST_F(VideoImportExportTest, ASplitImportGivesLeftAndRightTracksInOneUndoStep)
{
    GetVideoImportOptions().bSplitStereo = TRUE;
    const int nBefore = TrackCount();
    const int nCurrent = std::max(0, m_pDoc->GetCurrentItem());
    ASSERT_TRUE(Import(m_strVideo));
    EXPECT_TRUE(m_boxes.GetCalls().empty()) << "nothing asked without a clip";
    ASSERT_EQ(1, Track()->GetClipCount(TRUE));
    ASSERT_EQ(nBefore + 2, TrackCount());
    const CTestVideoSound sound = MakeTestStereoSound(kSoundFrames);
    const struct { int nTrack; const char* pszName; int nPan; int nChannel; } kTracks[] = {
        {nCurrent, "scene(L)", 0, 0}, {nCurrent + 1, "scene(R)", 127, 1}};
    for (const auto& expected : kTracks) {
        SCOPED_TRACE(expected.pszName);
        CTrack* pTrack = m_pSeq->GetTrack(expected.nTrack);
        ASSERT_NE(nullptr, pTrack);
        EXPECT_EQ(CString(expected.pszName), pTrack->GetName());
        EXPECT_EQ(expected.nPan, std::lround(pTrack->GetProps().GetPan() * 127));
        EXPECT_EQ(101, std::lround(pTrack->GetProps().GetVolume() * 127));
        const std::vector<SHORT> samples = TrackSamples(expected.nTrack);
        ASSERT_EQ(static_cast<std::size_t>(kSoundFrames), samples.size());
        for (std::size_t i = 0; i < samples.size(); i += 1009)
            ASSERT_EQ(sound.samples[2 * i + static_cast<std::size_t>(expected.nChannel)], samples[i]) << i;
    }
    EXPECT_TRUE(m_pDoc->IsModified());
    EXPECT_TRUE(UndoTextEndsWith("Всавить Видео"));

    ASSERT_TRUE(m_pDoc->GetUndoList().Undo());
    EXPECT_EQ(0, Track()->GetClipCount(TRUE));
    EXPECT_EQ(nBefore, TrackCount());
    ASSERT_TRUE(m_pDoc->GetUndoList().Redo());
    EXPECT_EQ(1, Track()->GetClipCount(TRUE));
    EXPECT_EQ(nBefore + 2, TrackCount());
    EXPECT_EQ(CString("scene(R)"), m_pSeq->GetTrack(nCurrent + 1)->GetName());
}

// Without splitting one track with the file's name, centred; with the sound left out, or a file
// without sound, the clip alone, still one undo step.
TEST_F(VideoImportExportTest, WholeSoundOneTrackAndNoSoundTheClipAlone)
{
    const int nBefore = TrackCount();
    const int nCurrent = std::max(0, m_pDoc->GetCurrentItem());
    ASSERT_TRUE(Import(m_strVideo));
    ASSERT_EQ(nBefore + 1, TrackCount());
    EXPECT_EQ(CString("scene"), m_pSeq->GetTrack(nCurrent)->GetName());
    EXPECT_EQ(64, std::lround(m_pSeq->GetTrack(nCurrent)->GetProps().GetPan() * 127));
    EXPECT_EQ(static_cast<std::size_t>(2 * kSoundFrames), TrackSamples(nCurrent).size());
    ASSERT_TRUE(m_pDoc->GetUndoList().Undo());

    const std::string strSilent = (m_folder / "silent.mkv").string();
    ASSERT_TRUE(MakeTestVideo(strSilent, 64, 48, 20, 10));
    struct CCase { const char* szName; const std::string& strPath; BOOL bImportAudio; };
    const CCase kCases[] = {{"sound left out", m_strVideo, FALSE}, {"no sound in the file", strSilent, TRUE}};
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        GetVideoImportOptions().bImportAudio = c.bImportAudio;
        ASSERT_TRUE(Import(c.strPath));
        EXPECT_EQ(1, Track()->GetClipCount(TRUE));
        EXPECT_EQ(nBefore, TrackCount());
        EXPECT_TRUE(UndoTextEndsWith("Всавить Видео"));
        ASSERT_TRUE(m_pDoc->GetUndoList().Undo());
        EXPECT_EQ(0, Track()->GetClipCount(TRUE));
    }
}

// A project with a clip asks before replacing it: Cancel leaves the saved project as it was, OK
// puts the new clip in the old one's place.
TEST_F(VideoImportExportTest, ReplacingAClipAsksFirst)
{
    GetVideoImportOptions().bImportAudio = FALSE;
    ASSERT_TRUE(Import(m_strVideo));
    const std::string strOther = (m_folder / "other.mkv").string();
    ASSERT_TRUE(MakeTestVideo(strOther, 64, 48, 20, 10));
    const std::string before = SavedBytes("before.wrk");

    m_boxes.AddAnswer(IDCANCEL);
    EXPECT_FALSE(Import(strOther));
    ASSERT_EQ(1u, m_boxes.GetCalls().size());
    EXPECT_EQ("Replace currently loaded video clip?", m_boxes.GetCalls()[0].strText);
    EXPECT_EQ(before, SavedBytes("after.wrk"));

    m_boxes.AddAnswer(IDOK);
    EXPECT_TRUE(Import(strOther));
    ASSERT_EQ(1, Track()->GetClipCount(TRUE));
    EXPECT_EQ(CString(strOther.c_str()), Track()->GetClip(Track()->GetActiveClip())->GetClipFileName());
    ASSERT_TRUE(m_pDoc->GetUndoList().Undo());
    ASSERT_EQ(1, Track()->GetClipCount(TRUE));
    EXPECT_EQ(CString(m_strVideo.c_str()), Track()->GetClip(0)->GetClipFileName());
}

// A file that is no video is refused with the engine's reason and leaves no clip; a lack of
// memory while the sound goes in takes the clip out again and leaves the project unmodified.
TEST_F(VideoImportExportTest, FailuresLeaveTheProjectAsItWas)
{
    const std::string strText = (m_folder / "notes.avi").string();
    std::ofstream(strText) << "not a video";
    m_pDoc->SetModifiedFlag(FALSE);
    EXPECT_FALSE(Import(strText));
    ASSERT_EQ(1u, m_boxes.GetCalls().size());
    const std::string strMessage = m_boxes.GetCalls()[0].strText;
    EXPECT_EQ(0u, strMessage.find("Unable to import video - Unrecognized file format or invalid file.\n"));
    EXPECT_GT(strMessage.size(), std::string("Unable to import video - Unrecognized file format or invalid file.\n").size());
    EXPECT_EQ(0, Track()->GetClipCount(TRUE));
    EXPECT_FALSE(m_pDoc->IsModified());

    const int nBefore = TrackCount();
    {
        CVideoImportFaultForTest fault;
        EXPECT_FALSE(Import(m_strVideo));
    }
    ASSERT_EQ(2u, m_boxes.GetCalls().size());
    EXPECT_EQ(0u, m_boxes.GetCalls()[1].strText.find("Out of memory."));
    EXPECT_EQ(0, Track()->GetClipCount(TRUE));
    EXPECT_EQ(nBefore, TrackCount());
    EXPECT_FALSE(m_pDoc->IsModified());
    EXPECT_FALSE(m_pDoc->GetUndoList().CanUndo());
}

// With the information shown, the panel gives the sound of the chosen file; the switches are
// the program's from then on.
TEST_F(VideoImportExportTest, ThePanelShowsTheSoundOfTheChosenFile)
{
    GetVideoImportOptions().bShowInfo = TRUE;
    COpenDlgUnderTest dlg;
    RunStepsInLoop({[&] {
        EXPECT_EQ("Неизвестно", std::string(ItemText(&dlg, IDC_VIDEO_AUDIO_TYPE)));
        EXPECT_TRUE(ItemText(&dlg, IDC_VIDEO_AUDIO_FORMAT).IsEmpty());
        EXPECT_EQ(BST_CHECKED, dlg.IsDlgButtonChecked(IDC_VIDEO_IMPORT_AUDIO));
        dlg.GetParent()->SetDlgItemText(edt1, m_strVideo.c_str());
        dlg.OnFileNameChange();
        EXPECT_EQ("PCM", std::string(ItemText(&dlg, IDC_VIDEO_AUDIO_TYPE)));
        EXPECT_EQ("44100 Hz, 16 бит, Stereo", std::string(ItemText(&dlg, IDC_VIDEO_AUDIO_FORMAT)));
        EXPECT_EQ("90405 Примеры (2.05 Секунды)", std::string(ItemText(&dlg, IDC_VIDEO_LENGTH)));
        Click(dlg.GetDlgItem(IDC_VIDEO_IMPORT_AUDIO));
        EXPECT_FALSE(GetVideoImportOptions().bImportAudio);
        EXPECT_FALSE(dlg.GetDlgItem(IDC_VIDEO_SPLIT_STEREO)->IsWindowEnabled());
        Click(dlg.GetParent()->GetDlgItem(IDCANCEL));
    }});
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
}

// The values reach the engine in its units: kilobits become bits, a percentage a fraction, -1
// stays the encoder's default.
TEST_F(VideoImportExportTest, TheDialogsValuesReachTheEngineInItsUnits)
{
    const CVideoPlayer::COMPRESSION_OPTIONS defaults = MakeCompressionOptions(nullptr, nullptr, -1, -1, -1, FALSE);
    EXPECT_EQ(-1, defaults.nDataRate);
    EXPECT_EQ(-1.0, defaults.dQuality);
    EXPECT_EQ(-1, defaults.nKeyFrameRate);

    std::vector<CVideoCompressorEntry> video{{"", ""}};
    std::vector<CVideoCompressorEntry> audio{{"", ""}};
    ASSERT_EQ(S_OK, CVideoPlayer::EnumerateCompressors(video, audio));
    CVideoFileSaveDlg dlg(m_pDoc, video, audio, 41);
    const std::string strAvi = (m_folder / "out.avi").string();
    RunStepsInLoop({[&] {
        CWnd* pCombo = dlg.GetDlgItem(IDC_VIDEO_CODEC);
        EXPECT_EQ("Default Codec", std::string(ItemText(&dlg, IDC_VIDEO_CODEC)));
        EXPECT_FALSE(dlg.GetDlgItem(IDC_VIDEO_DATA_RATE)->IsWindowEnabled());
        const LRESULT nItem = pCombo->SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                  reinterpret_cast<LPARAM>("MPEG-4 part 2"));
        ASSERT_GE(nItem, 0);
        pCombo->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(nItem), 0);
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_VIDEO_CODEC, CBN_SELCHANGE),
                        reinterpret_cast<LPARAM>(pCombo->GetSafeHwnd()));
        EXPECT_TRUE(dlg.GetDlgItem(IDC_VIDEO_DATA_RATE)->IsWindowEnabled());
        dlg.SetDlgItemText(IDC_VIDEO_DATA_RATE, "150");
        dlg.SendDlgItemMessage(IDC_VIDEO_QUALITY, TBM_SETPOS, TRUE, 75);
        dlg.SendMessage(WM_HSCROLL, 0, 0);
        EXPECT_EQ("75%", std::string(ItemText(&dlg, IDC_VIDEO_QUALITY_TEXT)));
        dlg.GetParent()->SetDlgItemText(edt1, strAvi.c_str());
        Click(dlg.GetParent()->GetDlgItem(IDOK));
    }});
    ASSERT_EQ(IDOK, dlg.DoModal());
    const CVideoPlayer::COMPRESSION_OPTIONS options = dlg.GetCompressionOptions();
    ASSERT_NE(nullptr, options.pVideoCompressor);
    EXPECT_EQ("mpeg4", options.pVideoCompressor->strEncoder);
    EXPECT_EQ(nullptr, options.pAudioCompressor);
    EXPECT_EQ(150000, options.nDataRate);
    EXPECT_DOUBLE_EQ(0.75, options.dQuality);
    EXPECT_EQ(-1, options.nKeyFrameRate);
}

// The export writes the track's frames and the mix of the project's sound; the mix made for it
// is gone afterwards.
TEST_F(VideoImportExportTest, TheExportWritesTheVideoAndTheMix)
{
    ASSERT_TRUE(Import(m_strVideo));
    const std::string strAvi = (m_folder / "movie.avi").string();
    {
        CCommonDialogScript files({{IDOK, {strAvi}}});
        EXPECT_TRUE(ExportVideoAvi(m_pDoc));
    }
    EXPECT_TRUE(m_boxes.GetCalls().empty());
    EXPECT_EQ(std::to_string(Track()->GetFrameCount(FALSE)), ProbeMediaStream(strAvi, "v", "nb_read_frames"));
    EXPECT_FALSE(ProbeMediaStream(strAvi, "v", "codec_name").empty());
    EXPECT_NEAR(2.05, std::atof(ProbeMediaStream(strAvi, "a", "duration").c_str()), 0.1);
    char szFolder[1024] = {};
    ASSERT_TRUE(CAudFileSys::GetWaveFileDir(szFolder, sizeof szFolder));
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(szFolder, error))
        EXPECT_EQ(std::string::npos, entry.path().filename().string().find("VideoMix")) << entry.path();
}

// From an MPEG-1 source the default video entry is questioned: Yes shows the dialog again, No
// goes on with it.
TEST_F(VideoImportExportTest, TheDefaultCodecOfAnMpegSourceIsQuestioned)
{
    const std::string strMpeg = (m_folder / "mpeg1.mkv").string();
    ASSERT_TRUE(MakeTestVideo(strMpeg, 64, 48, 25, 10, ETestVideoCodec::kMpeg1));
    GetVideoImportOptions().bImportAudio = FALSE;
    ASSERT_TRUE(Import(strMpeg));
    const std::string strAvi = (m_folder / "mpeg1.avi").string();
    m_boxes.AddAnswer(IDYES);
    m_boxes.AddAnswer(IDNO);
    CCommonDialogScript files({{IDOK, {strAvi}}, {IDOK, {strAvi}}});
    EXPECT_TRUE(ExportVideoAvi(m_pDoc));
    EXPECT_EQ(2u, files.GetTitles().size());
    ASSERT_EQ(2u, m_boxes.GetCalls().size());
    EXPECT_EQ(0u, m_boxes.GetCalls()[0].strText.find("Warning: AVI files created using the 'default' video codec"));
    EXPECT_EQ("10", ProbeMediaStream(strAvi, "v", "nb_read_frames"));
}

// The video view's insert goes through the same import; delete takes the active clip off and is
// greyed without clips and in full screen.
TEST_F(VideoImportExportTest, TheVideoViewInsertsAndDeletes)
{
    RegisterUiResources();
    InstallVideoRenderer();
    auto* pView = dynamic_cast<CVideoView*>(OpenDocumentView(m_pDoc, ID_VIEW_VIDEO, TRUE));
    ASSERT_NE(nullptr, pView);
    PumpUiEvents();
    BOOL bEnabled = FALSE;
    BOOL bChecked = FALSE;
    pView->GetCommandState(ID_VIDEO_DELETE, bEnabled, bChecked);
    EXPECT_FALSE(bEnabled) << "no clips";
    pView->GetCommandState(ID_VIDEO_INSERT, bEnabled, bChecked);
    EXPECT_TRUE(bEnabled);
    GetVideoImportOptions().bImportAudio = FALSE;
    {
        CCommonDialogScript files({{IDOK, {m_strVideo}}});
        pView->SendMessage(WM_COMMAND, ID_VIDEO_INSERT, 0);
    }
    PumpUiEvents();
    EXPECT_EQ(1, Track()->GetClipCount(TRUE));
    EXPECT_TRUE(pView->IsAttached());
    pView->GetCommandState(ID_VIDEO_DELETE, bEnabled, bChecked);
    EXPECT_TRUE(bEnabled);
    ASSERT_TRUE(pView->RunCommand(ID_VIDEO_FULL_SCREEN));
    pView->GetCommandState(ID_VIDEO_DELETE, bEnabled, bChecked);
    EXPECT_FALSE(bEnabled) << "full screen";
    pView->GetCommandState(ID_VIDEO_INSERT, bEnabled, bChecked);
    EXPECT_FALSE(bEnabled) << "full screen";
    ASSERT_TRUE(pView->RunCommand(ID_VIDEO_STRETCH_NATIVE));

    pView->SendMessage(WM_COMMAND, ID_VIDEO_DELETE, 0);
    PumpUiEvents();
    EXPECT_EQ(0, Track()->GetClipCount(TRUE));
    EXPECT_FALSE(pView->IsAttached());
    EXPECT_TRUE(UndoTextEndsWith("Удалить Видео"));
    ASSERT_TRUE(m_pDoc->GetUndoList().Undo());
    EXPECT_EQ(1, Track()->GetClipCount(TRUE));
    EXPECT_TRUE(pView->IsAttached());
}
