// The clean-disk dialog offscreen, by real clicks: the warning before the search, the files no
// project names listed and counted, a file played to its end, deletion one by one and all at
// once through the engine; refusing the warning closes the dialog without a search.
#include "audio/ui/CleanAudioDiskDlg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "audio/ui/resources.h"
#include "platform/audioengine/AudFileSys.h"
#include "platform/audioengine/tests/SndfileWave.h"
#include "platform/base/MessageBox.h"
#include "platform/base/tests/TestFolder.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/tests/DialogSteps.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/resources.h"

namespace fs = std::filesystem;

namespace {

// The dialog searching a tree of the test's own and listening on a device the test drives.
class CCleanDlgUnderTest : public CCleanAudioDiskDlg
{
public:
    explicit CCleanDlgUnderTest(fs::path tree) : m_tree(std::move(tree)) {}

    // Owned by the preview player, like the device of any player made below; null until
    // MakePreviewPlayer has run.
    CAudNullDevice* pDevice = nullptr;

protected:
    std::unique_ptr<CAudPreviewPlayer> MakePreviewPlayer() override
    {
        auto pNull = std::make_unique<CAudNullDevice>(false);
        pDevice = pNull.get();
        return std::make_unique<CAudPreviewPlayer>(std::move(pNull));
    }
    // Replaces the places searched for projects with the test's own folder. The tests put no
    // project there, so nothing names the waves they write and all of them count as unused.
    std::vector<CString> GetSearchRoots() override { return {CString(m_tree.c_str())}; }

private:
    fs::path m_tree;
};

// Keeps two folders apart: m_wave is the engine's own wave folder, where the unused files are
// looked for and deleted, and m_tree is the folder searched for projects.
class CleanAudioDiskDlg : public testing::Test
{
protected:
    void SetUp() override
    {
        InitUiForTesting();
        RegisterUikitUiResources();
        RegisterAudioUiResources();
        CBaseApp::CreateFonts(8, 0, 700);
        char szFolder[4096] = {};
        // A fatal failure in SetUp makes the test framework skip the test body, so no test writes
        // or deletes files with m_wave unset.
        ASSERT_TRUE(CAudFileSys::GetWaveFileDir(szFolder, sizeof szFolder));
        m_wave = szFolder;
        m_tree = MakeTestFolder();
    }

    fs::path m_wave;
    fs::path m_tree;
};

// The control must exist in the dialog, as the result of GetDlgItem is used without a check.
bool IsEnabled(CWnd* pDlg, int nID)
{
    return pDlg->GetDlgItem(nID)->IsWindowEnabled();
}

} // namespace

TEST_F(CleanAudioDiskDlg, FindsPlaysAndDeletesTheUnusedFiles)
{
    for (const char* pszName : {"a.wav", "b.wav", "c.wav"})
        WriteSndfileWave((m_wave / pszName).string(), 1, 8000, 1000);
    // The answers are used in order: the first OK accepts the warning before the search, the
    // second confirms deleting all files.
    CMessageBoxScript boxes({IDOK, IDOK});
    CCleanDlgUnderTest dlg(m_tree);
    auto* pList = static_cast<CListBox*>(dlg.GetDlgItem(IDC_CLEAN_LIST));
    RunStepsInLoop({[&] {
                        EXPECT_FALSE(IsEnabled(&dlg, IDC_CLEAN_PLAY));
                        EXPECT_FALSE(IsEnabled(&dlg, IDC_CLEAN_DELETE_ALL));
                        // Taken while the dialog runs and kept in the outer variable, because the
                        // next step reads the list through the same pointer.
                        pList = static_cast<CListBox*>(dlg.GetDlgItem(IDC_CLEAN_LIST));
                        Click(dlg.GetDlgItem(IDC_CLEAN_FIND));
                        ASSERT_EQ(1u, boxes.GetCalls().size());
                        EXPECT_NE(std::string::npos, boxes.GetCalls()[0].strText.find("истории Отмен"));
                        // The count is exact, so the wave folder must hold no other files when the
                        // test starts.
                        ASSERT_EQ(3, pList->GetCount());
                        CString strFirst;
                        pList->GetText(0, strFirst);
                        EXPECT_EQ((m_wave / "a.wav").string(), std::string(strFirst));
                        // The search selects the first file itself, which is why the test can
                        // click play and delete without choosing an entry.
                        EXPECT_EQ(0, pList->GetCurSel());
                        EXPECT_EQ("3 files found.", std::string(ItemText(&dlg, IDC_CLEAN_STATUS)));
                        EXPECT_TRUE(IsEnabled(&dlg, IDC_CLEAN_PLAY));

                        Click(dlg.GetDlgItem(IDC_CLEAN_PLAY));
                        EXPECT_EQ("Стоп", std::string(ItemText(&dlg, IDC_CLEAN_PLAY)));
                        EXPECT_FALSE(IsEnabled(&dlg, IDC_CLEAN_FIND));
                        EXPECT_FALSE(IsEnabled(&dlg, IDC_CLEAN_DELETE));
                        // One run of 2048 frames covers the file's 1000, so playback ends here;
                        // the next step looks at the buttons after the loop has had a turn.
                        dlg.pDevice->RunFrames(2048);
                    },
                    [&] {
                        EXPECT_EQ("Играть", std::string(ItemText(&dlg, IDC_CLEAN_PLAY))) << "played out";
                        EXPECT_TRUE(IsEnabled(&dlg, IDC_CLEAN_FIND));
                        // Deleting one file asks nothing: the message count was 1 after the search
                        // and becomes 2 only with the delete-all click below.
                        Click(dlg.GetDlgItem(IDC_CLEAN_DELETE));
                        EXPECT_FALSE(fs::exists(m_wave / "a.wav"));
                        ASSERT_EQ(2, pList->GetCount());
                        // The selection moves on to the file that took the deleted one's place,
                        // here b.wav at index 0.
                        EXPECT_EQ(0, pList->GetCurSel());

                        Click(dlg.GetDlgItem(IDC_CLEAN_DELETE_ALL));
                        ASSERT_EQ(2u, boxes.GetCalls().size());
                        EXPECT_EQ("Удалить указанные файлы?", boxes.GetCalls()[1].strText);
                        EXPECT_EQ(0, pList->GetCount());
                        // Looks at the folder and not just the list: b.wav and c.wav must be gone
                        // from the disk too.
                        EXPECT_TRUE(fs::is_empty(m_wave));
                        EXPECT_FALSE(IsEnabled(&dlg, IDC_CLEAN_PLAY));
                        EXPECT_FALSE(IsEnabled(&dlg, IDC_CLEAN_DELETE_ALL));
                        Click(dlg.GetDlgItem(IDOK));
                    }});
    EXPECT_EQ(IDOK, dlg.DoModal());
}

TEST_F(CleanAudioDiskDlg, RefusingTheWarningClosesWithoutASearch)
{
    WriteSndfileWave((m_wave / "a.wav").string(), 1, 8000, 1000);
    CMessageBoxScript boxes({IDCANCEL});
    CCleanDlgUnderTest dlg(m_tree);
    // The step clicks nothing but the search button. The refused warning itself has to end the
    // dialog, otherwise DoModal would not return.
    RunStepsInLoop({[&] { Click(dlg.GetDlgItem(IDC_CLEAN_FIND)); }});
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    // The file would have been listed as unused by a search; refusing must leave it on the disk.
    EXPECT_TRUE(fs::exists(m_wave / "a.wav"));
}
