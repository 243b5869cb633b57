// The audio import's open-file dialog on the offscreen platform: its panel shows the details
// of the wave file in the name field and holds the stereo-split switch.
#include "audio/ui/AudioImportDlg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "audio/AudioFileImport.h"
#include "audio/ui/resources.h"
#include "platform/audioengine/tests/SndfileWave.h"
#include "platform/base/MessageBox.h"
#include "platform/base/tests/TestFolder.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/tests/DialogSteps.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/resources.h"

namespace {

// The dialog with its file-name notification reachable, as the view's selection sends it, and
// its preview on a device the test drives frame by frame.
class CImportDlgUnderTest : public CAudioImportDlg
{
public:
    using CAudioImportDlg::OnFileNameChange;

    // Points into the device owned by the preview player: null until MakePreviewPlayer has run,
    // and usable only as long as that player lives.
    CAudNullDevice* pDevice = nullptr;

protected:
    // The raw pointer is taken before the move, because pNull is empty once the player owns the
    // device. The test then advances playback by calling RunFrames through that pointer.
    std::unique_ptr<CAudPreviewPlayer> MakePreviewPlayer() override
    {
        auto pNull = std::make_unique<CAudNullDevice>(false);
        pDevice = pNull.get();
        return std::make_unique<CAudPreviewPlayer>(std::move(pNull));
    }
};

// Each test gets the offscreen platform and the registered dialog resources before it makes a
// dialog, and TearDown puts back the setting that outlives the dialog.
class AudioImportDlg : public testing::Test
{
protected:
    void SetUp() override
    {
        InitUiForTesting();
        RegisterUikitUiResources();
        RegisterAudioUiResources();
        CBaseApp::CreateFonts(8, 0, 700);
    }
    // The stereo-split switch is kept outside the dialog, and the first test turns it on. Without
    // this reset a later dialog in the same process would start with the box checked.
    void TearDown() override { SetAudioImportStereoSplit(FALSE); }
};

} // namespace

TEST_F(AudioImportDlg, PanelShowsTheChosenWaveFile)
{
    const std::filesystem::path folder = MakeTestFolder();
    const std::string strWave = (folder / "take.wav").string();
    // Two channels, 44100 Hz and 88200 frames: the length line counts frames, not single samples
    // of both channels, so it shows 88200 and 88200 / 44100 = 2.00 seconds.
    WriteSndfileWave(strWave, 2, 44100, 88200);
    const std::string strText = (folder / "notes.txt").string();
    std::ofstream(strText) << "not audio";
    CImportDlgUnderTest dlg;
    const auto Show = [&](const std::string& strPath) {
        // The name field belongs to the parent, the open-file dialog itself; dlg is the panel
        // inside it. The notification is then called by hand, so the panel reads the new name at
        // once.
        dlg.GetParent()->SetDlgItemText(edt1, strPath.c_str());
        dlg.OnFileNameChange();
    };
    // The steps are handed over before DoModal and run inside its loop, when the dialog's windows
    // exist.
    RunStepsInLoop({[&] {
        EXPECT_EQ("Неизвестно", std::string(ItemText(&dlg, IDC_IMPORT_FORMAT_NAME)));
        EXPECT_TRUE(ItemText(&dlg, IDC_IMPORT_FORMAT_LINE).IsEmpty());
        EXPECT_TRUE(ItemText(&dlg, IDC_IMPORT_LENGTH_LINE).IsEmpty());
        EXPECT_EQ(BST_UNCHECKED, dlg.IsDlgButtonChecked(IDC_IMPORT_STEREO_SPLIT));
        Show(strWave);
        EXPECT_EQ("PCM", std::string(ItemText(&dlg, IDC_IMPORT_FORMAT_NAME)));
        EXPECT_EQ("44100 Hz, 16 бит, Stereo", std::string(ItemText(&dlg, IDC_IMPORT_FORMAT_LINE)));
        EXPECT_EQ("88200 прмеры (2.00 секунд)", std::string(ItemText(&dlg, IDC_IMPORT_LENGTH_LINE)));
        // A file that is not a wave must also clear the details left by the wave shown before it.
        Show(strText);
        EXPECT_EQ("Неизвестно", std::string(ItemText(&dlg, IDC_IMPORT_FORMAT_NAME)));
        EXPECT_TRUE(ItemText(&dlg, IDC_IMPORT_FORMAT_LINE).IsEmpty());
        // The switch is the program's: the next import splits.
        Click(dlg.GetDlgItem(IDC_IMPORT_STEREO_SPLIT));
        EXPECT_TRUE(GetAudioImportStereoSplit());
        // Puts the wave's name back before OK, since the path returned at the end is compared with
        // it.
        Show(strWave);
        Click(dlg.GetParent()->GetDlgItem(IDOK));
    }});
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(strWave, std::string(dlg.GetPathName()));
}

// The play button reads "Стоп" while the file plays and "Играть" again once it played out or
// was stopped; a file that does not play is refused with its message.
TEST_F(AudioImportDlg, ThePlayButtonPlaysTheChosenFile)
{
    const std::filesystem::path folder = MakeTestFolder();
    const std::string strWave = (folder / "take.wav").string();
    // The 2000 frames outlast one run of 1024 and end within two, 2048, so the test can look at
    // the button both during playback and after it.
    WriteSndfileWave(strWave, 1, 8000, 2000);
    const std::string strText = (folder / "notes.txt").string();
    std::ofstream(strText) << "not audio";
    CMessageBoxScript boxes;
    CImportDlgUnderTest dlg;
    const auto Choose = [&](const std::string& strPath) {
        dlg.GetParent()->SetDlgItemText(edt1, strPath.c_str());
        dlg.OnFileNameChange();
    };
    // Reads the text afresh at each call, so one helper serves before, during and after playback.
    const auto Button = [&] { return std::string(ItemText(&dlg, IDC_IMPORT_PLAY)); };
    RunStepsInLoop({[&] {
                        EXPECT_EQ("Играть", Button());
                        Choose(strWave);
                        Click(dlg.GetDlgItem(IDC_IMPORT_PLAY));
                        EXPECT_EQ("Стоп", Button());
                        // The device is there only after MakePreviewPlayer has run, so the pointer
                        // is checked after the first click on the play button.
                        ASSERT_NE(nullptr, dlg.pDevice);
                        dlg.pDevice->RunFrames(1024);
                    },
                    [&] {
                        // 1024 of the 2000 frames are played, 976 remain. Each look at the button
                        // after a run sits in the next step, which gives the dialog's loop a turn
                        // in between.
                        EXPECT_EQ("Стоп", Button()) << "still playing";
                        dlg.pDevice->RunFrames(1024);
                    },
                    [&] {
                        EXPECT_EQ("Играть", Button()) << "played out";
                        // The first click starts the file again and the second stops it; no frames
                        // run between them, so the file cannot have played out.
                        Click(dlg.GetDlgItem(IDC_IMPORT_PLAY));
                        Click(dlg.GetDlgItem(IDC_IMPORT_PLAY));
                    },
                    [&] {
                        EXPECT_EQ("Играть", Button()) << "stopped";
                        Choose(strText);
                        Click(dlg.GetDlgItem(IDC_IMPORT_PLAY));
                        EXPECT_EQ("Играть", Button());
                        // A count of one also shows that the earlier plays of the good file raised
                        // no message.
                        ASSERT_EQ(1u, boxes.GetCalls().size());
                        EXPECT_EQ("Cannot play wave file", boxes.GetCalls()[0].strText);
                        Click(dlg.GetParent()->GetDlgItem(IDCANCEL));
                    }});
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
}
