/*
 * Runs the SoundFont dialog on a real sequence, with fake devices and small files in a folder
 * under the configuration folder. Each test queues its clicks before DoModal, because the dialog
 * blocks until one of them ends it, and a script answers the file dialogs in place of a user. The
 * tests then compare the row texts, the fake devices' banks, the warnings given to the host and
 * the number of times the project was reported modified. The SoundFont support is started in SetUp
 * and shut down in TearDown, and the sequence outlives both.
 */
#include "plugins/ui/SoundFontsDlg.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "instruments/Instruments.h"
#include "model/Seq.h"
#include "platform/base/Paths.h"
#include "platform/ui/CommonDialogScript.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/tests/DialogSteps.h"
#include "plugins/tests/FakeSoundFontDevices.h"
#include "plugins/ui/resources.h"
#include "uikit/ui/resources.h"

namespace {

namespace fs = std::filesystem;

// Lets a unique_ptr own a sequence, which is freed through CSeq::Destroy and not with delete.
struct CSeqDestroyer
{
    void operator()(CSeq* p) const { CSeq::Destroy(p); }
};

class SoundFontsDlgTest : public testing::Test
{
protected:
    void SetUp() override
    {
        InitUiForTesting();
        RegisterUikitUiResources();
        RegisterPluginsUiResources();
        RegisterPluginsResources();
        InitInstrumentDefinitions();
        SetInstrMgrHost(&m_host);
        // The port and the SoundFont device share one name, and both lists are filled before
        // SoundFontStartup runs.
        m_host.ports = {"SF Card"};
        m_devices.names = {"SF Card"};
        ASSERT_TRUE(SoundFontStartup(&m_devices));
        m_pSeq.reset(CSeq::Create());
        m_folder = fs::path(GetConfigFolder()) / "soundfont-dialog";
        // Removes what an earlier run left behind, since the folder stays after the test.
        fs::remove_all(m_folder);
        fs::create_directories(m_folder / "fonts");
        std::ofstream(m_folder / "fonts" / "Kit.SF2") << "SF\n";
        // Has the extension of a font but other content, so that a test can choose a file that is
        // then refused.
        std::ofstream(m_folder / "Text.SF2") << "not a font\n";
        // The project file itself is never written; its path only tells the dialog which folder
        // stored names are relative to.
        m_strProject = (m_folder / "Song.WRK").string();
    }
    void TearDown() override
    {
        // Shut down while the host and the instrument definitions are still there. The sequence is
        // a member and is destroyed only after TearDown.
        SoundFontShutdown();
        SetInstrMgrHost(nullptr);
        FreeInstrumentDefinitions();
    }

    CListBox* Rows(CDialog& dlg) { return static_cast<CListBox*>(dlg.GetDlgItem(IDC_SOUND_FONT_ROWS)); }
    void Select(CDialog& dlg, int nRow)
    {
        // Selecting a row from code sends no notification, so the message that updates the buttons
        // is sent by hand.
        Rows(dlg)->SetCurSel(nRow);
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SOUND_FONT_ROWS, LBN_SELCHANGE),
                        reinterpret_cast<LPARAM>(Rows(dlg)->m_hWnd));
    }
    std::unique_ptr<CSoundFontsDlg> MakeDialog()
    {
        // The callback counts the reports of a change in m_nModified, so the fixture must outlive
        // the dialog.
        return std::make_unique<CSoundFontsDlg>(m_pSeq.get(), m_strProject.c_str(), [this] { ++m_nModified; }, nullptr);
    }

    CPortsHost m_host;
    CFakeSoundFontDevices m_devices;
    std::unique_ptr<CSeq, CSeqDestroyer> m_pSeq;
    fs::path m_folder;
    std::string m_strProject;
    int m_nModified = 0;
};

// Row 0 is the synth's own bank: shown as General MIDI, not to be attached or detached.
TEST_F(SoundFontsDlgTest, ShowsEveryBankAndKeepsBankZero)
{
    m_pSeq->SetSoundFontForBank(5, "fonts/Kit.SF2");
    auto pDlg = MakeDialog();
    int nRows = 0;
    int nSelected = -1;
    // These start as the opposite of what is expected, so the test also fails if the step never
    // runs.
    BOOL bAttachOnZero = TRUE;
    BOOL bDetachOnZero = TRUE;
    BOOL bAttachOnFive = FALSE;
    // A script without answers: it would record the title of a file dialog, so an empty list of
    // titles means that none was opened.
    CCommonDialogScript files;
    RunStepsInLoop({[&] {
        nRows = Rows(*pDlg)->GetCount();
        nSelected = Rows(*pDlg)->GetCurSel();
        Select(*pDlg, 0);
        bAttachOnZero = pDlg->GetDlgItem(IDC_SOUND_FONT_ATTACH)->IsWindowEnabled();
        bDetachOnZero = pDlg->GetDlgItem(IDC_SOUND_FONT_DETACH)->IsWindowEnabled();
        pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SOUND_FONT_ROWS, LBN_DBLCLK),
                          reinterpret_cast<LPARAM>(Rows(*pDlg)->m_hWnd));
        Select(*pDlg, 5);
        bAttachOnFive = pDlg->GetDlgItem(IDC_SOUND_FONT_ATTACH)->IsWindowEnabled();
        pDlg->EndDialog(IDOK);
    }});
    pDlg->DoModal();
    EXPECT_EQ(128, nRows);
    // The dialog opens on row 1, the first bank after the synth's own.
    EXPECT_EQ(1, nSelected);
    EXPECT_FALSE(bAttachOnZero);
    EXPECT_FALSE(bDetachOnZero);
    EXPECT_TRUE(bAttachOnFive);
    EXPECT_TRUE(files.GetTitles().empty());   // the double click on bank 0 opened nothing
    // The row texts can still be read after the dialog has closed.
    EXPECT_STREQ("General MIDI", pDlg->RowText(0));
    EXPECT_STREQ("fonts/Kit.SF2", pDlg->RowText(5));
    EXPECT_STREQ("<blank>", pDlg->RowText(6));
}

// A file below the project's folder is stored relative to it and loads; a file that is no
// SoundFont shows why and leaves the bank blank; detaching unloads the bank.
TEST_F(SoundFontsDlgTest, AttachStoresRelativeAndDetachUnloads)
{
    auto pDlg = MakeDialog();
    // The answers are used in order: the first attach gets the good file, the second the one with
    // the wrong content.
    CCommonDialogScript files({{IDOK, {(m_folder / "fonts" / "Kit.SF2").string()}}, {IDOK, {(m_folder / "Text.SF2").string()}}});
    CString strAfterAttach;
    CString strAfterBad;
    // Each step reads the result of the step before it and then makes the next click; the last one
    // ends the dialog.
    RunStepsInLoop({[&] {
                        Select(*pDlg, 3);
                        Click(pDlg->GetDlgItem(IDC_SOUND_FONT_ATTACH));
                    },
                    [&] {
                        strAfterAttach = pDlg->RowText(3);
                        Select(*pDlg, 4);
                        Click(pDlg->GetDlgItem(IDC_SOUND_FONT_ATTACH));
                    },
                    [&] {
                        strAfterBad = pDlg->RowText(4);
                        Select(*pDlg, 3);
                        Click(pDlg->GetDlgItem(IDC_SOUND_FONT_DETACH));
                    },
                    [&] { pDlg->EndDialog(IDOK); }});
    pDlg->DoModal();
    EXPECT_EQ((std::vector<std::string>{"SoundFont File", "SoundFont File"}), files.GetTitles());
    EXPECT_STREQ("fonts/Kit.SF2", strAfterAttach);
    EXPECT_STREQ("<blank>", strAfterBad);
    // The refusal reaches the user through the instrument host, which gets exactly one warning for
    // the bad file and none for the good one.
    EXPECT_EQ(std::vector<std::string>{"Invalid pathname."}, m_host.warnings);
    EXPECT_STREQ("<blank>", pDlg->RowText(3));
    // Bank 3 was unloaded by the detach and bank 4 never got a font, so the device holds nothing.
    EXPECT_TRUE(m_devices.banks.empty());
    EXPECT_EQ(3, m_nModified);
    EXPECT_EQ(m_pSeq.get(), SoundFontCurrentSeq());
}

// "Размещение..." edits the further folders in the single-text dialog.
TEST_F(SoundFontsDlgTest, LocationsWriteTheSearchFolders)
{
    // The folders are a setting outside the dialog, so the test starts from a known value.
    SetSoundFontSearchFolders("");
    auto pDlg = MakeDialog();
    auto answer = [&] {
        // The locations dialog is found through the focus: the focused control is its child, so
        // the parent is the dialog.
        CWnd* pFocus = CWnd::GetFocus();
        CWnd* pLocations = pFocus ? pFocus->GetParent() : nullptr;
        ASSERT_NE(nullptr, pLocations);
        CString strCaption;
        pLocations->GetWindowText(strCaption);
        EXPECT_STREQ("SoundFont Locations", strCaption);
        pLocations->SetDlgItemText(IDC_SINGLE_PROP_EDIT, "/a;/b");
        Click(pLocations->GetDlgItem(IDOK));
    };
    RunStepsInLoop({[&] {
                        // The answer is queued before the click, because the click does not return
                        // until the inner modal dialog has closed.
                        RunStepsInLoop({answer});
                        Click(pDlg->GetDlgItem(IDC_SOUND_FONT_LOCATIONS));
                    },
                    [&] { pDlg->EndDialog(IDOK); }});
    pDlg->DoModal();
    // The text is stored just as typed, both folders in one string parted by a semicolon, and the
    // project is reported modified once.
    EXPECT_STREQ("/a;/b", GetSoundFontSearchFolders());
    EXPECT_EQ(1, m_nModified);
}

}   // namespace
