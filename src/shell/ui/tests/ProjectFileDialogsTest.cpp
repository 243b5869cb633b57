// The project file dialogs and the export-audio dialog driven as the user drives them: the real
// windows, their extension templates, clicks and keys.
#include <gtest/gtest.h>

#include <QTest>
#include <QCheckBox>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "foundation/ResString.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Paths.h"
#include "platform/resources/Resources.h"
#include "platform/testing/ControlRoom.h"
#include "platform/ui/Controls.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/tests/DialogSteps.h"
#include "shell/MixdownOptions.h"
#include "shell/resources.h"
#include "shell/ui/FileExportAudioDlg.h"
#include "shell/ui/FileOpenDlg.h"
#include "shell/ui/FileSaveDlg.h"
#include "shell/ui/GenFileDialog.h"
#include "shell/ui/MarkMidiDlg.h"
#include "uikit/PropNumeric.h"
#include "ShellUiTestSupport.h"

namespace {

// Creates the folder under the configuration folder; one that exists already is no error. The
// tests compare the returned path as text, so it keeps the forward slash used here.
std::string MakeFolder(const std::string& strName)
{
    const std::string strPath = GetConfigFolder() + "/" + strName;
    std::filesystem::create_directories(strPath);
    return strPath;
}

// Takes the focus first, because the dialogs act on the focused control, then sends the key
// straight to the widget.
void PressKey(CWnd* pWnd, Qt::Key key)
{
    pWnd->SetFocus();
    QTest::keyClick(pWnd->GetSafeWidget(), key);
}

// Selects the whole text (0 to -1) so that the typing replaces the old name. The characters go in
// one by one, so the dialog sees the name change as it does under a user's hands.
void TypeName(CWnd* pHost, const char* pszName)
{
    CWnd* pEdit = pHost->GetDlgItem(edt1);
    pEdit->SetFocus();
    pEdit->SendMessage(EM_SETSEL, 0, -1);
    QTest::keyClicks(pEdit->GetSafeWidget(), QString::fromUtf8(pszName));
}

// A notification as the control sends it to its dialog.
void Notify(CWnd* pDlg, int nID, WORD nCode)
{
    // Needed after CB_SETCURSEL, which changes the selection without telling the parent. The
    // control must exist, since its handle goes along in the message.
    pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(nID, nCode), reinterpret_cast<LPARAM>(pDlg->GetDlgItem(nID)->m_hWnd));
}

// Gives a std::string, so that the checks compare contents and print readable text when they fail.
std::string Text(const CString& str)
{
    return str.c_str();
}

} // namespace

// Gives each test an application object whose project and audio paths point at one fresh folder
// and whose template path points at another. The dialogs take their folders from these paths, so
// they must be set before a dialog is constructed.
class ProjectFileDialogsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        InitShellUiForTesting();
        m_strProjects = MakeFolder("projects");
        m_strTemplates = MakeFolder("templates");
        m_app.m_pathWrk.SetFolder(m_strProjects.c_str(), FALSE);
        m_app.m_pathTpl.SetFolder(m_strTemplates.c_str(), FALSE);
        m_app.m_pathWav.SetFolder(m_strProjects.c_str(), FALSE);
    }
    // Handles events still queued while the application object exists; the fixture's members are
    // destroyed after this.
    void TearDown() override { PumpUiEvents(); }

    CZentrickApp m_app;
    std::string m_strProjects;
    std::string m_strTemplates;
};

// The folder list jumps to the templates' folder and leaves the name empty; the next dialog
// opens where the list was left.
TEST_F(ProjectFileDialogsTest, TheOpenDialogsFolderListJumpsBetweenProjectsAndTemplates)
{
    {
        // The inner block ends this dialog's life before the next one is constructed, so the
        // second can start only from what the first left behind.
        CFileOpenDlg dlg;
        EXPECT_EQ(m_strProjects, dlg.m_ofn.lpstrInitialDir);
        // The steps are handed over before DoModal, which blocks until the dialog ends. They run
        // inside its loop, and the last one has to close the dialog or the test would hang.
        RunStepsInLoop({[&] {
                            CWnd* pList = dlg.GetDlgItem(IDC_OPEN_FOLDER_LIST);
                            ASSERT_NE(nullptr, pList);
                            ASSERT_EQ(2, pList->SendMessage(CB_GETCOUNT, 0, 0));
                            // Entry 0 is the projects' folder and entry 1 the templates'.
                            EXPECT_EQ(0, pList->SendMessage(CB_GETCURSEL, 0, 0));
                            pList->SendMessage(CB_SETCURSEL, 1, 0);
                            Notify(&dlg, IDC_OPEN_FOLDER_LIST, CBN_SELENDOK);
                        },
                        [&] {
                            EXPECT_EQ(m_strTemplates, Text(dlg.GetFolderPath()));
                            // The dialog object is the template's child window; the name box and
                            // the Cancel button belong to the file dialog, its parent.
                            EXPECT_EQ("", Text(ItemText(dlg.GetParent(), edt1)));
                            EXPECT_EQ(dlg.GetDlgItem(IDC_OPEN_FOLDER_LIST), CWnd::GetFocus());
                            Click(dlg.GetParent()->GetDlgItem(IDCANCEL));
                        }});
        EXPECT_EQ(IDCANCEL, dlg.DoModal());
    }
    CFileOpenDlg next;
    EXPECT_EQ(m_strTemplates, next.m_ofn.lpstrInitialDir);
    RunStepsInLoop({[&] {
                        CWnd* pList = next.GetDlgItem(IDC_OPEN_FOLDER_LIST);
                        // The list starts on the entry that matches the initial folder, here 1,
                        // and the way back to entry 0 is tried as well.
                        EXPECT_EQ(1, pList->SendMessage(CB_GETCURSEL, 0, 0));
                        pList->SendMessage(CB_SETCURSEL, 0, 0);
                        Notify(&next, IDC_OPEN_FOLDER_LIST, CBN_SELENDOK);
                    },
                    [&] {
                        EXPECT_EQ(m_strProjects, Text(next.GetFolderPath()));
                        Click(next.GetParent()->GetDlgItem(IDCANCEL));
                    }});
    EXPECT_EQ(IDCANCEL, next.DoModal());
}

// The options button runs the MIDI-mark dialog; its OK stores the mark, marks the project
// modified and relabels Cancel.
TEST_F(ProjectFileDialogsTest, TheSaveDialogsOptionsButtonStoresTheMidiMark)
{
    auto pDoc = std::make_unique<CZentrickDoc>();
    // The unique_ptr owns the document, so closing it must not delete it too.
    pDoc->m_bAutoDelete = FALSE;
    ASSERT_TRUE(pDoc->OnNewDocument());
    // Starts from an unmodified project, so that the flag seen later can come only from storing
    // the mark.
    pDoc->SetModifiedFlag(FALSE);
    ASSERT_FALSE(pDoc->GetSeq()->GetMarkForMediaPlayer());
    CFileSaveDlg dlg(pDoc.get(), "song");
    RunStepsInLoop({[&] {
                        EXPECT_EQ(LoadResString(nullptr, IDS_SAVE_OPTIONS_BUTTON), Text(ItemText(&dlg, IDC_SAVE_OPTIONS)));
                        // Posted, so that this step ends before the option dialog's loop runs.
                        dlg.PostMessage(WM_COMMAND, MAKEWPARAM(IDC_SAVE_OPTIONS, BN_CLICKED),
                                        reinterpret_cast<LPARAM>(dlg.GetDlgItem(IDC_SAVE_OPTIONS)->m_hWnd));
                    },
                    [&] {
                        // The test holds no pointer to the nested dialog. It finds it through the
                        // focused control, whose parent is that dialog, and checks for the mark
                        // box to be sure it has the right window.
                        CWnd* pFocus = CWnd::GetFocus();
                        ASSERT_NE(nullptr, pFocus);
                        CWnd* pMark = pFocus->GetParent();
                        ASSERT_NE(nullptr, pMark->GetDlgItem(IDC_MARK_MEDIA_PLAYER));
                        EXPECT_EQ(BST_UNCHECKED, pMark->IsDlgButtonChecked(IDC_MARK_MEDIA_PLAYER));
                        Click(pMark->GetDlgItem(IDC_MARK_MEDIA_PLAYER));
                        // OK ends the nested loop, and the next step runs in the save dialog's
                        // loop again.
                        Click(pMark->GetDlgItem(IDOK));
                    },
                    [&] {
                        EXPECT_TRUE(pDoc->GetSeq()->GetMarkForMediaPlayer());
                        EXPECT_TRUE(pDoc->IsModified());
                        EXPECT_EQ(LoadResString(nullptr, IDS_SAVE_CLOSE_BUTTON), Text(ItemText(dlg.GetParent(), IDCANCEL)));
                        // After the options the focus is in the file list, not on the button that
                        // was pressed.
                        EXPECT_EQ(dlg.GetParent()->GetDlgItem(lst1), CWnd::GetFocus());
                        Click(dlg.GetParent()->GetDlgItem(IDCANCEL));
                    }});
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    pDoc->OnCloseDocument();
}

// A typed extension chooses its type, letter case counting; a chosen type gives the name its
// extension, replacing a project extension and added to any other.
TEST_F(ProjectFileDialogsTest, TheSaveDialogsNameAndTypeFollowEachOther)
{
    auto pDoc = std::make_unique<CZentrickDoc>();
    pDoc->m_bAutoDelete = FALSE;
    ASSERT_TRUE(pDoc->OnNewDocument());
    CFileSaveDlg dlg(pDoc.get(), "");
    // The combo box counts from 0 while GetSaveType counts from 1: selection 3 is save type 4, and
    // selection 1 is type 2.
    const auto TypeSelection = [&] { return dlg.GetParent()->SendDlgItemMessage(cmb1, CB_GETCURSEL, 0, 0); };
    RunStepsInLoop({[&] {
        ASSERT_EQ(0, TypeSelection()) << "a work file starts as Normal";
        // The upper-case extension matches no type, so the selection stays at 0; the same name in
        // lower case moves it to 3.
        TypeName(dlg.GetParent(), "song.MID");
        EXPECT_EQ(0, TypeSelection());
        TypeName(dlg.GetParent(), "song.mid");
        EXPECT_EQ(3, TypeSelection());
        EXPECT_EQ(4, dlg.GetSaveType());

        struct CCase { const char* szName; const char* szAfter; };
        // An empty name becomes the pattern for the chosen type. The unknown extension .txt counts
        // as part of the name, so it stays and .tpl follows it.
        for (const CCase& c : {CCase{"song.wrk", "song.tpl"}, CCase{"song.txt", "song.txt.tpl"}, CCase{"", "*.tpl"}}) {
            SCOPED_TRACE(c.szName);
            // Each case goes back to type 0 first, so that choosing 1 is a real change. The name
            // is set after that notification, which could otherwise rewrite it before the step
            // under test.
            dlg.GetParent()->SendDlgItemMessage(cmb1, CB_SETCURSEL, 0, 0);
            Notify(dlg.GetParent(), cmb1, CBN_SELCHANGE);
            dlg.GetParent()->SetDlgItemText(edt1, c.szName);
            dlg.GetParent()->SendDlgItemMessage(cmb1, CB_SETCURSEL, 1, 0);
            Notify(dlg.GetParent(), cmb1, CBN_SELCHANGE);
            EXPECT_EQ(c.szAfter, Text(ItemText(dlg.GetParent(), edt1)));
            EXPECT_EQ(2, dlg.GetSaveType());
        }
        Click(dlg.GetParent()->GetDlgItem(IDCANCEL));
    }});
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    pDoc->OnCloseDocument();
}

namespace {

constexpr UINT IDD_GEN_FILE_TEST = 61651;
constexpr int IDC_GEN_FILE_FLAG = 1001;

} // namespace

// A bound property fills its control, takes the control's state on OK and is put back on
// Cancel.
TEST_F(ProjectFileDialogsTest, AGenFileDialogBindsItsTemplatesControls)
{
    // Static, so the table outlives the call that registers it and both dialogs below.
    static const CDialogResource kDialogs[] = {
        {IDD_GEN_FILE_TEST,
         {"", WS_CHILD | DS_CONTROL, {0, 0, 320, 20}, "MS Shell Dlg", 8,
          {{"Button", "Flag", IDC_GEN_FILE_FLAG, BS_AUTOCHECKBOX | WS_TABSTOP, {7, 4, 60, 10}}}}},
    };
    GetResources().RegisterDialogs("shell file dialog tests", kDialogs);
    // One property serves both dialogs. It starts TRUE, a step sets it FALSE, Cancel restores
    // TRUE, and in the second dialog a click and OK leave it FALSE.
    CPropBool flag(TRUE);
    const std::string strTarget = m_strProjects + "/bound.txt";
    {
        // OFN_ENABLETEMPLATE makes the dialog use the template named in lpTemplateName, so the
        // name and the bound property must be set before DoModal.
        CGenFileDialog dlg(FALSE, nullptr, nullptr, OFN_ENABLETEMPLATE | OFN_HIDEREADONLY);
        dlg.m_ofn.lpTemplateName = MAKEINTRESOURCE(IDD_GEN_FILE_TEST);
        dlg.AddProperty(IDC_GEN_FILE_FLAG, &flag);
        RunStepsInLoop({[&] {
            EXPECT_EQ(BST_CHECKED, dlg.IsDlgButtonChecked(IDC_GEN_FILE_FLAG));
            // As a handler of the template would change it while the dialog is open.
            flag.Set(FALSE);
            PressKey(dlg.GetParent()->GetDlgItem(edt1), Qt::Key_Escape);
        }});
        EXPECT_EQ(IDCANCEL, dlg.DoModal());
        EXPECT_TRUE(flag.Get()) << "put back on Cancel";
    }
    CGenFileDialog dlg(FALSE, nullptr, nullptr, OFN_ENABLETEMPLATE | OFN_HIDEREADONLY);
    dlg.m_ofn.lpTemplateName = MAKEINTRESOURCE(IDD_GEN_FILE_TEST);
    // The dialog keeps a bare pointer, which stays valid because the string belongs to the
    // fixture. The folder is what turns the typed "bound.txt" into the full target path.
    dlg.m_ofn.lpstrInitialDir = m_strProjects.c_str();
    dlg.AddProperty(IDC_GEN_FILE_FLAG, &flag);
    RunStepsInLoop({[&] {
        // The box starts checked, since Cancel put the property back to TRUE; one click clears it.
        Click(dlg.GetDlgItem(IDC_GEN_FILE_FLAG));
        TypeName(dlg.GetParent(), "bound.txt");
        PressKey(dlg.GetParent()->GetDlgItem(edt1), Qt::Key_Return);
    }});
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(strTarget, Text(dlg.GetPathName()));
    EXPECT_FALSE(flag.Get()) << "the box's state at OK";
}

// Adds an open document with one audio track and a set of mixdown options to the folders of the
// base fixture. The dialog takes both, and after OK the tests read the user's choices from the
// options.
class ExportAudioDialogTest : public ProjectFileDialogsTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, because the document needs the UI and the application's
        // paths in place.
        ProjectFileDialogsTest::SetUp();
        m_pDoc = std::make_unique<CZentrickDoc>();
        m_pDoc->m_bAutoDelete = FALSE;
        ASSERT_TRUE(m_pDoc->OnNewDocument());
        // Audio to mix: a track on the first bus.
        CSeq* pSeq = m_pDoc->GetSeq();
        // The current track count serves as the new track's number, which puts it at the end; the
        // muting test relies on that when it takes the last track.
        ASSERT_NE(nullptr, CTrack::Create(pSeq, pSeq->GetTrackDict().GetCount(), -1));
    }
    void TearDown() override
    {
        // The document is closed before the base class pumps the remaining events and before the
        // application object goes.
        m_pDoc->OnCloseDocument();
        ProjectFileDialogsTest::TearDown();
    }
    std::string InFolder(const char* pszName) const { return m_strProjects + "/" + pszName; }

    std::unique_ptr<CZentrickDoc> m_pDoc;
    CMixdownOptions m_options;
};

// Separate sides of one source: two names; one exists, so the list marks it, the warning is
// added and the icon is the exclamation mark.
TEST_F(ExportAudioDialogTest, SeparateSidesOfOneSourceListTwoNamesAndMarkAnExistingOne)
{
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // dialog looks for it.
    std::ofstream(InFolder("mix-R.wav")) << "old";
    m_options.nChannelLayout = kExportLeftRight;
    m_options.sources = {0};
    CFileExportAudioDlg dlg(m_pDoc.get(), m_options);
    // Holds the answers to the message boxes in order and records each call. It has to exist
    // before DoModal, or the question would wait for a user.
    CMessageBoxScript boxes({IDOK});
    RunStepsInLoop({[&] {
        EXPECT_EQ(LoadResString(nullptr, IDS_EXPORT_BUTTON), Text(ItemText(dlg.GetParent(), IDOK)));
        EXPECT_EQ(kExportLeftRight, dlg.SendDlgItemMessage(IDC_MIX_LAYOUT, CB_GETCURSEL, 0, 0));
        EXPECT_FALSE(dlg.GetDlgItem(IDC_MIX_EACH_SOURCE)->IsWindowEnabled()) << "one source";
        // The name is typed without an extension; the chosen type supplies .wav, and the two sides
        // add -L and -R.
        TypeName(dlg.GetParent(), "mix");
        PressKey(dlg.GetParent()->GetDlgItem(edt1), Qt::Key_Return);
    }});
    ASSERT_EQ(IDOK, dlg.DoModal());
    ASSERT_EQ(1u, boxes.GetCalls().size());
    // The expected text has one line per file: a new name is indented by five spaces, an existing
    // one carries the (!) mark. The second argument is the warning that explains the mark.
    CString strList;
    strList.Format(LoadResString(nullptr, IDS_EXPORT_FILES_CREATED),
                   ("\n     " + InFolder("mix-L.wav") + "\n (!) " + InFolder("mix-R.wav")).c_str(),
                   LoadResString(nullptr, IDS_EXPORT_EXISTING_MARKED));
    EXPECT_EQ(Text(strList), boxes.GetCalls()[0].strText);
    EXPECT_EQ(static_cast<UINT>(MB_OKCANCEL | MB_ICONEXCLAMATION), boxes.GetCalls()[0].nType);
    // The options keep one pattern for both files, with the star where the side's suffix goes.
    EXPECT_EQ(InFolder("mix*.wav"), Text(m_options.strFileName));
    EXPECT_EQ(kExportWave, m_options.nFileType);
    EXPECT_EQ(std::vector<int>{0}, m_options.sources);
    // No step touches the bit depth, so 16 is what an export gets without a choice.
    EXPECT_EQ(16, m_options.nBitDepth);
}

// Each source separate with none chosen: no file listed, the question asked all the same;
// Cancel there keeps the dialog open.
TEST_F(ExportAudioDialogTest, EachSourceSeparateWithNoSourceStillAsks)
{
    CFileExportAudioDlg dlg(m_pDoc.get(), m_options);
    CMessageBoxScript boxes({IDCANCEL});
    RunStepsInLoop({[&] {
                        // Index -1 addresses every entry of the list, so this clears the whole
                        // selection.
                        dlg.SendDlgItemMessage(IDC_MIX_SOURCES, LB_SETSEL, FALSE, -1);
                        dlg.CheckDlgButton(IDC_MIX_EACH_SOURCE, BST_CHECKED);
                        TypeName(dlg.GetParent(), "parts.wav");
                        PressKey(dlg.GetParent()->GetDlgItem(edt1), Qt::Key_Return);
                    },
                    [&] {
                        ASSERT_EQ(1u, boxes.GetCalls().size());
                        CString strText;
                        // Both arguments are empty: no names to list, and no existing file to warn
                        // about. The icon is therefore the information mark.
                        strText.Format(LoadResString(nullptr, IDS_EXPORT_FILES_CREATED), "", "");
                        EXPECT_EQ(Text(strText), boxes.GetCalls()[0].strText);
                        EXPECT_EQ(static_cast<UINT>(MB_OKCANCEL | MB_ICONINFORMATION), boxes.GetCalls()[0].nType);
                        EXPECT_TRUE(dlg.GetParent()->IsWindowVisible()) << "still open";
                        Click(dlg.GetParent()->GetDlgItem(IDCANCEL));
                    }});
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    // Cancel takes nothing over: the typed name does not reach the options either.
    EXPECT_TRUE(m_options.sources.empty());
    EXPECT_EQ(CString(), m_options.strFileName);
}

// Nothing to mix (the only audio track muted, nothing selected): the message, and the dialog
// ends as cancelled before it shows.
TEST_F(ExportAudioDialogTest, NothingToMixCancelsBeforeTheDialogShows)
{
    CSeq* pSeq = m_pDoc->GetSeq();
    // The fixture's track is the last one, so the index is the count less one.
    pSeq->GetTrack(pSeq->GetTrackDict().GetCount() - 1)->SetMute(TRUE);
    CFileExportAudioDlg dlg(m_pDoc.get(), m_options);
    CMessageBoxScript boxes;
    // No steps are queued, so DoModal has to return by itself; a dialog that did show would wait
    // here for input.
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    ASSERT_EQ(1u, boxes.GetCalls().size());
    EXPECT_EQ("No Audio to Mix-down!", boxes.GetCalls()[0].strText);
    EXPECT_EQ(CString(), m_options.strFileName);
}

// One file that exists: the overwrite question; Cancel keeps the dialog, OK takes the name.
TEST_F(ExportAudioDialogTest, ASingleExistingFileAsksBeforeItIsWrittenOver)
{
    std::ofstream(InFolder("take.mp3")) << "old";
    CFileExportAudioDlg dlg(m_pDoc.get(), m_options);
    // The first Return gets Cancel and the second gets OK, so the same question is asked twice in
    // one run of the dialog.
    CMessageBoxScript boxes({IDCANCEL, IDOK});
    RunStepsInLoop({[&] {
                        // Filter entry 3 is MP3, as the stored file type shows below; the
                        // notification is what makes the dialog take it up.
                        dlg.GetParent()->SendDlgItemMessage(cmb1, CB_SETCURSEL, 3, 0);
                        Notify(dlg.GetParent(), cmb1, CBN_SELCHANGE);
                        TypeName(dlg.GetParent(), "take.mp3");
                        PressKey(dlg.GetParent()->GetDlgItem(edt1), Qt::Key_Return);
                    },
                    [&] {
                        ASSERT_EQ(1u, boxes.GetCalls().size());
                        // The name box still holds the name after Cancel, so Return alone tries
                        // again.
                        PressKey(dlg.GetParent()->GetDlgItem(edt1), Qt::Key_Return);
                    }});
    ASSERT_EQ(IDOK, dlg.DoModal());
    ASSERT_EQ(2u, boxes.GetCalls().size());
    CString strText;
    strText.Format(LoadResString(nullptr, IDS_EXPORT_OVERWRITE), InFolder("take.mp3").c_str());
    // Call 1 is the second question; it must still name the full path and carry the warning icon.
    EXPECT_EQ(Text(strText), boxes.GetCalls()[1].strText);
    EXPECT_EQ(static_cast<UINT>(MB_OKCANCEL | MB_ICONEXCLAMATION), boxes.GetCalls()[1].nType);
    EXPECT_EQ(kExportMp3, m_options.nFileType);
    EXPECT_EQ(InFolder("take.mp3"), Text(m_options.strFileName));
}

// Every box of the panel shows its whole label in the dialog's own font: what the mix includes,
// and each source as a mix of its own; no control of the panel or the file dialog is cut.
TEST_F(ExportAudioDialogTest, EveryBoxShowsItsWholeLabel)
{
    CFileExportAudioDlg dlg(m_pDoc.get(), m_options);
    RunStepsInLoop({[&] {
        for (int nBox : {IDC_MIX_EACH_SOURCE, IDC_MIX_MUTE_SOLO, IDC_MIX_TRACK_AUTOMATION, IDC_MIX_CLIP_AUTOMATION,
                         IDC_MIX_ADDITIONAL, IDC_MIX_EFFECT_AUTOMATION, IDC_MIX_MAIN_AUTOMATION, IDC_MIX_TRACK_EFFECTS,
                         IDC_MIX_RETURNS, IDC_MIX_TOP_EFFECTS}) {
            SCOPED_TRACE(Text(ItemText(&dlg, nBox)));
            // The control's widget wraps the real check box, so the child is measured. Its size
            // hint is the width that the box and its label need in the current font; a narrower
            // box would cut the text.
            const auto* pBox = dlg.GetDlgItem(nBox)->GetSafeWidget()->findChild<QCheckBox*>();
            ASSERT_NE(nullptr, pBox);
            EXPECT_GE(pBox->width(), pBox->sizeHint().width());
        }
        // The panel and the file dialog it sits in show every control whole.
        for (CWnd* pDialog : {static_cast<CWnd*>(&dlg), dlg.GetParent()})
            for (const std::string& strProblem : FindCutControls(pDialog))
                ADD_FAILURE() << strProblem;
        Click(dlg.GetParent()->GetDlgItem(IDCANCEL));
    }});
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
}
