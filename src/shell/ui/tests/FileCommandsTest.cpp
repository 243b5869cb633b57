/*
 * Drives the shell's file commands end to end: merging and extracting songs through the song
 * clipboard, saving with its questions and failures, the recent-file menu, progress reports,
 * toolbar pruning, templates, help files and opening by kind. Message boxes and file dialogs are
 * answered by script objects on the stack, so a script has to exist before the call that would
 * open a box, and its recorded calls are what the tests then check. Some tests start the whole
 * program with CStartedApp, others need only a CZentrickDoc or a bare application object. Files
 * are written below the config folder, which the fixture also makes the work folder. The song
 * clipboard is shared state reached through GetSeqClipboard, so a test that leaves a song in it
 * releases it at the end.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fileio/WorkFileStatus.h"
#include "fileio/tests/SeqPtr.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/audioengine/AudAutomationDoc.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/MessageBox.h"
#include "platform/base/TaskMem.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/MenuData.h"
#include "platform/ui/CToolBar.h"
#include "platform/ui/CommonDialogScript.h"
#include "shell/SeqClipboard.h"
#include "shell/SongFileIo.h"
#include "shell/tests/SongClipboardFixtures.h"
#include "shell/resources.h"
#include "foundation/HelpCommand.h"
#include "foundation/ResString.h"
#include "foundation/ui/HtmlHelpHost.h"
#include "shell/ui/AppHelp.h"
#include "shell/ui/AppProgress.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/CanDoCmdUI.h"
#include "shell/ui/FileCommands.h"
#include "shell/ui/FileNewDlg.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/MenuPruning.h"
#include "shell/ui/NewProject.h"
#include "shell/ui/RecentFileList.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/ZentrickDoc.h"
#include "shell/ui/ZentrickDocTemplate.h"
#include "uikit/ui/ActiveObjects.h"
#include "ShellUiTestSupport.h"

namespace {

// The items of a menu: their texts, '-' for separators, each marked '*' when greyed.
std::string Describe(CMenu& menu)
{
    std::string text;
    for (UINT i = 0; i < menu.GetMenuItemCount(); ++i) {
        // Testing the text instead of the index is enough to keep the divider off the front. An
        // enabled Recent, a separator and a greyed Exit come out as "Recent | - | Exit*".
        if (!text.empty())
            text += " | ";
        const UINT nState = menu.GetMenuState(i, MF_BYPOSITION);
        // Separators are settled first and skip the rest, so a separator never gets a text or a
        // grey mark, whatever its other state bits say.
        if (nState & MF_SEPARATOR) {
            text += '-';
            continue;
        }
        CString strText;
        menu.GetMenuString(i, strText, MF_BYPOSITION);
        text += strText.c_str();
        if (nState & MF_GRAYED)
            text += '*';
    }
    return text;
}

} // namespace

// Gives each test an initialised shell whose work folder is the config folder. That is why a bare
// name such as Extracted can be expected at Extracted.wrk directly below the config folder.
class FileCommandsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        InitShellUiForTesting();
        SetWorkFolder(GetConfigFolder().c_str());
    }
};

// Takes a MIDI file into the clipboard, writes it out as a work file and reads both files back
// into fresh sequences. Equal event counts and equal last ticks show that nothing was dropped
// between the two formats. The started program supplies the active sequence that a merge needs.
TEST_F(FileCommandsTest, MergeThenExtractRoundTripsASong)
{
    const std::string strMidi = WriteTestFile("Song.mid", MakeMidiFileBytes());
    CMessageBoxScript boxes;
    CStartedApp started({});
    ASSERT_TRUE(started.bStarted);
    ASSERT_NE(nullptr, GetActiveSeq());

    ASSERT_TRUE(MergeFile(strMidi.c_str()));
    CSeqClipboard& clipboard = GetSeqClipboard();
    ASSERT_TRUE(clipboard.m_bHasData);
    ASSERT_NE(nullptr, clipboard.m_pSeq);
    // The merged song itself is in m_pSeq; the source is the project that was active during the
    // merge, not the file that was read.
    EXPECT_EQ(GetActiveSeq(), clipboard.m_pSourceSeq);
    EXPECT_EQ(0, clipboard.m_pFrom->GetRoundedTicks());
    EXPECT_LT(0, clipboard.m_pThru->GetRoundedTicks()) << "the range covers the whole song";
    // The range must end one measure after it begins: a first measure of 1, for example, requires
    // a last measure of 2.
    EXPECT_EQ(clipboard.m_nFirstMeasure + 1, clipboard.m_nLastMeasure);

    // A bare name goes to the projects' folder as a work file.
    ASSERT_TRUE(ExtractFile("Extracted"));
    const std::string strExtracted = GetConfigFolder() + "/Extracted.wrk";
    SeqPtr pOriginal(CSeq::Create());
    SeqPtr pCopy(CSeq::Create());
    ASSERT_EQ(kWfOk, ReadSongFile(pOriginal.get(), strMidi.c_str()));
    ASSERT_EQ(kWfOk, ReadSongFile(pCopy.get(), strExtracted.c_str()));
    // A work file reads back with kind 0; a MIDI song has kind 1, as set in the bundle test
    // further down.
    EXPECT_EQ(0, pCopy->GetFileKind());
    EXPECT_EQ(CountSongEvents(pOriginal.get()), CountSongEvents(pCopy.get()));
    // Without this, the comparison above would also pass for two empty songs, 0 against 0.
    EXPECT_LT(0, CountSongEvents(pCopy.get()));
    EXPECT_EQ(pOriginal->GetLastEventTick(), pCopy->GetLastEventTick());

    // The MIDI type writes a MIDI file; an existing one is replaced only on Yes.
    ASSERT_TRUE(ExtractFile((GetConfigFolder() + "/Out.mid").c_str()));
    // rfind with position 0 looks at the start of the text only, so a result of 0 means that the
    // file begins with the MIDI header chunk's tag.
    EXPECT_EQ(0u, ReadTestFile(GetConfigFolder() + "/Out.mid").rfind("MThd", 0));
    // The answer is queued only after the first write. Since one call is recorded in total, that
    // first write to a new path asked nothing and the question belongs to the second.
    boxes.AddAnswer(IDNO);
    EXPECT_FALSE(ExtractFile((GetConfigFolder() + "/Out.mid").c_str()));
    ASSERT_EQ(1u, boxes.GetCalls().size());
    // MB_DEFBUTTON2 puts the default on No, so pressing Enter without reading keeps the existing
    // file.
    EXPECT_EQ(static_cast<UINT>(MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2), boxes.GetCalls()[0].nType);
    // The clipboard's source pointer refers to the started program's sequence, so the clipboard is
    // emptied while that project is still open.
    clipboard.Release();
}

// A project imports a song file into the clipboard as a merge does, its range the whole song; a
// file that does not load is told and leaves nothing held.
TEST_F(FileCommandsTest, AProjectImportsASongFileIntoTheClipboard)
{
    CMessageBoxScript boxes;
    auto pDoc = std::make_unique<CZentrickDoc>();
    // The unique_ptr owns the document. With auto-delete left on, OnCloseDocument at the end of
    // the test would delete it as well, and it would be destroyed twice.
    pDoc->m_bAutoDelete = FALSE;
    ASSERT_TRUE(pDoc->OnNewDocument());
    ASSERT_TRUE(pDoc->ImportToClipboard(WriteTestFile("Song.mid", MakeMidiFileBytes()).c_str()));
    CSeqClipboard& clipboard = GetSeqClipboard();
    ASSERT_NE(nullptr, clipboard.m_pSeq);
    EXPECT_EQ(pDoc->GetSeq(), clipboard.m_pSourceSeq);
    EXPECT_EQ(1, CountSongEvents(clipboard.m_pSeq));
    EXPECT_EQ(0, clipboard.m_pFrom->GetTicks());
    // The end of the range comes from the loaded song's own end time, not from the project that
    // imports it.
    EXPECT_EQ(clipboard.m_pSeq->GetEndTime(TRUE).GetTicks(), clipboard.m_pThru->GetTicks());
    EXPECT_TRUE(clipboard.CanPaste());
    EXPECT_TRUE(boxes.GetCalls().empty());

    EXPECT_FALSE(pDoc->ImportToClipboard((GetConfigFolder() + "/Missing.mid").c_str()));
    EXPECT_EQ(nullptr, clipboard.m_pSeq);
    // No box had been shown up to the failed import, so this one is its message.
    EXPECT_EQ(1u, boxes.GetCalls().size());
    pDoc->OnCloseDocument();
}

// Neither a started program nor a document exists here, so there is no active sequence to merge
// into. The MIDI file itself is valid, which leaves the missing project as the reason for the
// refusal, and the clipboard must not end up holding the song anyway.
TEST_F(FileCommandsTest, MergingWithoutAProjectMergesNothing)
{
    CMessageBoxScript boxes;
    ASSERT_EQ(nullptr, GetActiveSeq());
    EXPECT_FALSE(MergeFile(WriteTestFile("Song.mid", MakeMidiFileBytes()).c_str()));
    EXPECT_EQ(nullptr, GetSeqClipboard().m_pSeq);
}

// Goes through the refusals one by one: an empty clipboard, a missing source file, an unknown
// extension and cancelled dialogs. The successful merge in the middle matters: with a song in the
// clipboard, the later extracts can no longer fail merely because there is nothing to write.
TEST_F(FileCommandsTest, MergeAndExtractRefuseWhatTheyCannotDo)
{
    CMessageBoxScript boxes;
    CStartedApp started({});
    ASSERT_TRUE(started.bStarted);
    // The clipboard is shared between tests, so it is emptied explicitly before the empty case is
    // checked.
    GetSeqClipboard().Release();
    EXPECT_FALSE(ExtractFile("Nothing.wrk")) << "an empty clipboard writes nothing";

    // A missing file: its message naming the file looked for (a bare name gets the project
    // extension), and the clipboard stays empty.
    const std::string strMissing = GetConfigFolder() + "/Missing";
    EXPECT_FALSE(MergeFile(strMissing.c_str()));
    ASSERT_EQ(1u, boxes.GetCalls().size());
    EXPECT_EQ(strMissing + ".wrk\n\n" + LoadResString(nullptr, IDS_FILE_CANNOT_OPEN), boxes.GetCalls()[0].strText);
    EXPECT_EQ(nullptr, GetSeqClipboard().m_pSeq);

    ASSERT_TRUE(MergeFile(WriteTestFile("Song.mid", MakeMidiFileBytes()).c_str()));
    EXPECT_FALSE(ExtractFile("Song.txt")) << "an extension of no known type";
    EXPECT_FALSE(std::filesystem::exists(GetConfigFolder() + "/Song.txt"));
    // Cancelled dialogs end both.
    CCommonDialogScript dialogs({{IDCANCEL, {}, 0}, {IDCANCEL, {}, 0}});
    // A null name makes both commands ask for one through a file dialog. Each call uses up one
    // scripted answer, hence the two recorded titles.
    EXPECT_FALSE(ExtractFile(nullptr));
    EXPECT_FALSE(MergeFile(nullptr));
    EXPECT_EQ(2u, dialogs.GetTitles().size());
    GetSeqClipboard().Release();
}

// Saves one document three times: refused at the question, confirmed at the question, and with the
// setting off. The two scripted answers are used by the first two saves, and the box count of 2 at
// the end proves that the third save did not ask.
TEST_F(FileCommandsTest, ACopyrightedSongIsSavedOnlyAfterTheQuestionIsAnsweredOk)
{
    // The save takes the notice setting from the application object, so one has to exist even
    // though the program is never started.
    CZentrickApp app;
    app.m_bCopyrightNotice = true;
    auto pDoc = std::make_unique<CZentrickDoc>();
    pDoc->m_bAutoDelete = FALSE;
    ASSERT_TRUE(pDoc->OnNewDocument());
    pDoc->GetSeq()->SetInfoText(CSeq::Copyright, "Copyright (c) 2026 by Anna");
    // Set by hand so that the flag can tell the outcomes apart: a refused save has to leave it on,
    // a completed one has to clear it.
    pDoc->SetModifiedFlag(TRUE);
    const std::string strPath = GetConfigFolder() + "/Song.wrk";

    CMessageBoxScript boxes({IDCANCEL, IDOK});
    EXPECT_FALSE(pDoc->DoSave(strPath.c_str(), TRUE));
    ASSERT_EQ(1u, boxes.GetCalls().size());
    EXPECT_EQ(0u, boxes.GetCalls()[0].strText.find("Modifying or duplicating copyrighted materials"));
    EXPECT_NE(std::string::npos, boxes.GetCalls()[0].strText.find("Copyright (c) 2026 by Anna"));
    EXPECT_EQ(static_cast<UINT>(MB_OKCANCEL), boxes.GetCalls()[0].nType);
    EXPECT_FALSE(std::filesystem::exists(strPath));
    EXPECT_TRUE(pDoc->IsModified());

    EXPECT_TRUE(pDoc->DoSave(strPath.c_str(), TRUE));
    EXPECT_TRUE(std::filesystem::exists(strPath));
    EXPECT_FALSE(pDoc->IsModified());

    // Without the notice setting, no question.
    app.m_bCopyrightNotice = false;
    pDoc->SetModifiedFlag(TRUE);
    EXPECT_TRUE(pDoc->DoSave(strPath.c_str(), TRUE));
    EXPECT_EQ(2u, boxes.GetCalls().size());
}

// A save that fails says why: the system's cause where it is not a full disk.
TEST_F(FileCommandsTest, AFailedSaveNamesItsCause)
{
    CZentrickApp app;
    auto pDoc = std::make_unique<CZentrickDoc>();
    pDoc->m_bAutoDelete = FALSE;
    ASSERT_TRUE(pDoc->OnNewDocument());
    // An ordinary file used as a folder in the second path makes the system report a different
    // error than the missing folder in the first. Two distinct causes show that the text follows
    // the error code.
    const std::string strFile = GetConfigFolder() + "/plain-file";
    ASSERT_TRUE(WriteFileAtomically(strFile, "not a folder"));
    const struct
    {
        std::string strPath;
        const char* pszCause;
    } kCases[] = {
        {GetConfigFolder() + "/no-such-folder/Song.wrk", "Cannot write file -- No such file or directory"},
        {strFile + "/Song.wrk", "Cannot write file -- Not a directory"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.strPath);
        // A new script for each case starts with no recorded calls, so the count of 1 and index 0
        // below refer to this case alone.
        CMessageBoxScript boxes({IDOK});
        EXPECT_FALSE(pDoc->OnSaveDocument(c.strPath.c_str()));
        ASSERT_EQ(1u, boxes.GetCalls().size());
        EXPECT_EQ(c.strPath + "\n\n" + c.pszCause, boxes.GetCalls()[0].strText);
    }
    // A full disk, or no known cause, keeps the message that says so.
    EXPECT_EQ("Cannot write file -- disk may be full", GetWriteFailureText(ENOSPC));
    EXPECT_EQ("Cannot write file -- disk may be full", GetWriteFailureText(0));
}

// The line is built from the song's author, so the author has to be set before InitSongInfo runs.
// Only the beginning and the end of the line are checked; what stands between them is left open,
// so the result does not depend on the day the test runs.
TEST_F(FileCommandsTest, NewSongsCarryACopyrightLineWhereTheInterfaceAsksForIt)
{
    CZentrickApp app;
    app.m_bCopyrightNotice = true;
    SeqPtr pSeq(CSeq::Create());
    pSeq->SetInfoText(CSeq::Author, "Anna");
    InitSongInfo(pSeq.get());
    const CString& strCopyright = pSeq->GetInfoText(CSeq::Copyright);
    EXPECT_EQ(0, strCopyright.Find("Copyright (c) "));
    EXPECT_EQ(strCopyright.GetLength() - 8, strCopyright.Find(" by Anna"));
}

// Asks three times on one document: while unmodified, with Cancel and with OK. The first call must
// leave both scripted answers unused, otherwise the following two would receive the wrong ones.
TEST_F(FileCommandsTest, TheOfferToSaveFirstSavesOnOkAndKeepsTheProjectOnCancel)
{
    auto pDoc = std::make_unique<CZentrickDoc>();
    pDoc->m_bAutoDelete = FALSE;
    ASSERT_TRUE(pDoc->OnNewDocument());
    CMessageBoxScript boxes({IDCANCEL, IDOK});
    EXPECT_TRUE(pDoc->SaveIfModifiedPrompt()) << "nothing to ask while unmodified";
    EXPECT_TRUE(boxes.GetCalls().empty());

    const std::string strPath = GetConfigFolder() + "/Kept.wrk";
    // With a path already set, OK can save straight to it; no file dialog is scripted here to
    // supply a name.
    pDoc->SetPathName(strPath.c_str());
    pDoc->SetModifiedFlag(TRUE);
    EXPECT_FALSE(pDoc->SaveIfModifiedPrompt());
    ASSERT_EQ(1u, boxes.GetCalls().size());
    EXPECT_EQ(strPath + "  has changed. Save?", boxes.GetCalls()[0].strText);
    EXPECT_EQ(static_cast<UINT>(MB_OKCANCEL), boxes.GetCalls()[0].nType);
    EXPECT_FALSE(std::filesystem::exists(strPath));

    EXPECT_TRUE(pDoc->SaveIfModifiedPrompt());
    EXPECT_TRUE(std::filesystem::exists(strPath));
    EXPECT_FALSE(pDoc->IsModified());
}

// The song counts as MIDI through its file kind, while the path names an existing bundle.
// Answering No must make the save fail and leave the old file's bytes untouched.
TEST_F(FileCommandsTest, ABundlePathGivenForAMidiSongAsksBeforeReplacingAnExistingFile)
{
    auto pDoc = std::make_unique<CZentrickDoc>();
    pDoc->m_bAutoDelete = FALSE;
    ASSERT_TRUE(pDoc->OnNewDocument());
    pDoc->GetSeq()->SetFileKind(1);
    const std::string strBundle = WriteTestFile("Old.bun", "old");
    CMessageBoxScript boxes({IDNO});
    EXPECT_FALSE(pDoc->DoSave(strBundle.c_str(), FALSE));
    ASSERT_EQ(1u, boxes.GetCalls().size());
    EXPECT_EQ(0u, boxes.GetCalls()[0].strText.find(strBundle));
    EXPECT_EQ("old", ReadTestFile(strBundle));
}

TEST_F(FileCommandsTest, RecentFilesListTheLastProjectsAndAreGreyedWhilePlayingInSingleDocumentMode)
{
    const std::string strFirst = WriteTestFile("First.mid", MakeMidiFileBytes());
    const std::string strSecond = WriteTestFile("Second.mid", MakeMidiFileBytes());
    CMessageBoxScript boxes;
    // Opening First at the start and Second afterwards puts Second at the head of the list, which
    // the removal at the end of the test relies on.
    CStartedApp started({strFirst});
    ASSERT_TRUE(started.bStarted);
    ASSERT_NE(nullptr, started.app.OpenDocumentFile(strSecond.c_str()));
    ASSERT_TRUE(GetSingleDocMode());

    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    // A placeholder carrying the list's first command ID. Updating the menu replaces it with one
    // item per recent file, while the separator and Exit behind it must stay in place.
    menu.AppendMenu(MF_STRING, ID_FILE_MRU_FILE1, "Recent");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, 0xE141, "Exit");
    CMainFrame* pFrame = started.app.GetMainFrame();
    CCmdUI::UpdateMenu(&menu, pFrame, TRUE);
    const CRecentFileList& recent = started.app.m_recentFiles;
    // The expected texts are taken from the list itself, because the displayed paths depend on
    // where the config folder lies. The list is captured by reference, so entry() reads its
    // current contents on each call.
    const auto entry = [&recent](int nIndex) { return std::string(recent.GetDisplayName(nIndex).c_str()); };
    const std::string strEntries = "&1 " + entry(0) + " | &2 " + entry(1);
    EXPECT_EQ(strEntries + " | - | Exit", Describe(menu));
    EXPECT_NE(std::string::npos, strEntries.find("Second.mid"));

    // An update that changes nothing leaves the menu as it was: the menu bar is not rebuilt.
    const unsigned nRevision = MenuRevision();
    CCmdUI::UpdateMenu(&menu, pFrame, TRUE);
    EXPECT_EQ(nRevision, MenuRevision());

    started.app.m_bPlaying = true;
    CCmdUI::UpdateMenu(&menu, pFrame, TRUE);
    EXPECT_EQ("&1 " + entry(0) + "* | &2 " + entry(1) + "* | - | Exit", Describe(menu));
    started.app.m_bPlaying = false;
    CCmdUI::UpdateMenu(&menu, pFrame, TRUE);
    EXPECT_EQ(strEntries + " | - | Exit", Describe(menu)) << "enabled again after playing";

    // An entry opens its project; one whose file has gone leaves the list.
    std::filesystem::remove(strSecond);
    // The same command is sent twice on purpose. The first finds Second missing and drops it,
    // which moves First up to index 0; the second then opens First under the unchanged ID.
    pFrame->SendMessage(WM_COMMAND, ID_FILE_MRU_FILE1);
    EXPECT_EQ(1, recent.GetCount());
    pFrame->SendMessage(WM_COMMAND, ID_FILE_MRU_FILE1);
    EXPECT_STREQ(strFirst.c_str(), GetOpenProjects().at(0)->GetPathName());
    EXPECT_EQ(1u, boxes.GetCalls().size()) << "the missing file's message";
}

TEST_F(FileCommandsTest, TheRecentFileListKeepsEightEntriesNewestFirstAndAnEmptyListDisablesItsItem)
{
    CZentrickApp app;
    CRecentFileList list(ID_FILE_MRU_FILE1, "Recent File List", "File%d", 8);
    for (int i = 0; i < 10; ++i)
        list.Add(("/songs/" + std::to_string(i) + ".wrk").c_str());
    // Ten additions to a list of eight leave 9 down to 2. Adding 5 again moves it instead of
    // duplicating it, so the order becomes 5, 9, 8, 7, 6, 4, 3, 2 and nothing falls off the end.
    list.Add("/songs/5.wrk");
    ASSERT_EQ(8, list.GetCount());
    EXPECT_STREQ("/songs/5.wrk", list[0]);
    EXPECT_STREQ("/songs/9.wrk", list[1]);
    EXPECT_STREQ("/songs/2.wrk", list[7]);
    CRecentFileList reread(ID_FILE_MRU_FILE1, "Recent File List", "File%d", 8);
    // The second list uses the same section and entry names. The first one was never told to write
    // itself, so finding its entries here shows that adding stores them.
    reread.ReadList();
    EXPECT_STREQ("/songs/5.wrk", reread[0]);
    EXPECT_EQ(8, reread.GetCount());

    CRecentFileList longNames(ID_FILE_MRU_FILE1, "Other", "File%d", 8);
    longNames.Add("/home/anna/music/projects/2026/winter/Song & Dance.wrk");
    // The leading folders collapse to "..." while the last folder and the file name stay readable.
    // The ampersand comes back single here.
    EXPECT_STREQ("/.../winter/Song & Dance.wrk", longNames.GetDisplayName(0));
    // Relative to the current folder only a file right in it is shortened to its name.
    longNames.Add("/home/anna/Tune.wrk");
    EXPECT_STREQ("Tune.wrk", longNames.GetDisplayName(0, "/home/anna"));
    EXPECT_STREQ("Tune.wrk", longNames.GetDisplayName(0, "/home/anna/"));
    // /home contains the file only through a subfolder, so the path is not cut down to the name.
    // It is also short enough to be shown in full.
    EXPECT_STREQ("/home/anna/Tune.wrk", longNames.GetDisplayName(0, "/home"));
    // Adding Tune moved the longer path to index 1; a current folder that does not hold it
    // directly leaves its abbreviation unchanged.
    EXPECT_STREQ("/.../winter/Song & Dance.wrk", longNames.GetDisplayName(1, "/home/anna"));

    CRecentFileList empty(ID_FILE_MRU_FILE1, "Empty", "File%d", 8);
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, ID_FILE_MRU_FILE1, "Recent");
    CCmdUI state;
    // The update state is filled in by hand for a menu with one item, which lets the list's own
    // update be called without a frame to route it.
    state.m_pMenu = &menu;
    state.m_nID = ID_FILE_MRU_FILE1;
    state.m_nIndexMax = 1;
    empty.UpdateMenu(&state);
    EXPECT_EQ("Recent*", Describe(menu));
}

// A total of 0 ends an operation. Ending one that never opened a dialog must still answer TRUE,
// because FALSE tells the caller to stop.
TEST_F(FileCommandsTest, ReportPercentDoneFinishedWithoutADialogGoesOn)
{
    EXPECT_TRUE(ReportPercentDone(nullptr, 0, 0, "", FALSE));
    EXPECT_EQ(nullptr, GetPercentDoneDialog());
}

TEST_F(FileCommandsTest, ReportPercentDoneShowsOneDialogUntilTheTotalIsZeroAndKeepsTheFrameFromInput)
{
    CMessageBoxScript boxes;
    CStartedApp started({});
    ASSERT_TRUE(started.bStarted);
    CMainFrame* pFrame = started.app.GetMainFrame();
    EXPECT_TRUE(ReportPercentDone(nullptr, 10, 100, "Работа", TRUE));
    CWnd* pDialog = GetPercentDoneDialog();
    ASSERT_NE(nullptr, pDialog);
    EXPECT_TRUE(pDialog->IsWindowVisible());
    // Disabling the frame makes the dialog act as modal although no modal loop runs, so the
    // reporting code keeps control between its reports.
    EXPECT_FALSE(pFrame->IsWindowEnabled());
    EXPECT_TRUE(ReportPercentDone(nullptr, 50, 100, "Работа", TRUE));
    EXPECT_EQ(pDialog, GetPercentDoneDialog()) << "one dialog for the whole operation";

    // Cancel does not interrupt anything by itself. It is remembered and returned by the next
    // report as FALSE, so a long operation has to check each result.
    pDialog->SendMessage(WM_COMMAND, IDCANCEL);
    EXPECT_FALSE(ReportPercentDone(nullptr, 60, 100, "Работа", TRUE));
    // The closing report answers TRUE even after a cancel; it takes the dialog away and enables
    // the frame again.
    EXPECT_TRUE(ReportPercentDone(nullptr, 0, 0, "", TRUE));
    EXPECT_EQ(nullptr, GetPercentDoneDialog());
    EXPECT_TRUE(pFrame->IsWindowEnabled());
}

TEST_F(FileCommandsTest, PruneToolBarRemovesRemovedCommandsAndStraySeparators)
{
    InitShellUiForTesting();
    struct CCase { std::vector<UINT> buttons; std::vector<UINT> expected; };
    constexpr UINT kSep = 0;
    // 32846 and 32802 stand for removed commands, 100 and 101 for kept ones. In the first row
    // removing commands leaves sep, 100, sep, sep, 101, sep; dropping the leading and trailing
    // separators and joining the double one then gives 100, sep, 101.
    const CCase kCases[] = {
        {{kSep, 32846, 100, kSep, kSep, 32802, 101, kSep, 32846}, {100, kSep, 101}},
        {{100, kSep, 32846, kSep, 101}, {100, kSep, 101}},
        {{kSep, 32846, kSep}, {}},
        {{100, 101}, {100, 101}},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(testing::PrintToString(c.buttons));
        CToolBar bar;
        for (UINT nID : c.buttons)
            bar.InsertButton(bar.GetCount(), nID, nID == kSep ? TBBS_SEPARATOR : TBBS_BUTTON, 0);
        // The return value says whether the bar changed, which is true for the first three rows
        // and false for the last.
        EXPECT_EQ(c.buttons != c.expected, PruneToolBar(&bar) != FALSE);
        std::vector<UINT> left;
        for (int i = 0; i < bar.GetCount(); ++i)
            left.push_back((bar.GetButtonStyle(i) & TBBS_SEPARATOR) ? kSep : bar.GetItemID(i));
        EXPECT_EQ(c.expected, left);
    }
    EXPECT_FALSE(PruneToolBar(nullptr));
}

// The probe asks the command's update handlers without any menu or button, so a command without a
// handler counts as not possible. Single-document mode is asserted first because opening is
// refused during playback in that mode.
TEST_F(FileCommandsTest, CanDoAnswersWhatTheUpdateHandlersSay)
{
    CMessageBoxScript boxes;
    CStartedApp started({});
    ASSERT_TRUE(started.bStarted);
    ASSERT_TRUE(GetSingleDocMode());
    CCanDoCmdUI probe;
    EXPECT_TRUE(probe.CanDo(0xE101)) << "File Open while stopped";
    EXPECT_FALSE(probe.CanDo(40999)) << "a command nobody handles";
    started.app.m_bPlaying = true;
    EXPECT_FALSE(probe.CanDo(0xE101));
    // The flag was set by hand with no playback behind it, so it is put back before the program
    // closes.
    started.app.m_bPlaying = false;
}

// Neither dialog gets any scripted input, so DoModal has to return by itself. The second half adds
// a Normal template and a text file: the former must not be listed twice and the latter must not
// count as a choice.
TEST_F(FileCommandsTest, TheNewFileDialogChoosesNormalAtOnceWhenItIsTheOnlyTemplate)
{
    const std::string strFolder = GetConfigFolder() + "/templates";
    std::filesystem::create_directories(strFolder);
    CFileNewDlg empty(strFolder.c_str());
    EXPECT_EQ(IDOK, empty.DoModal()) << "no template at all: Normal is the only choice";
    EXPECT_STREQ("Normal", empty.m_strTemplate);

    std::ofstream(strFolder + "/Normal.tpl") << "x";
    std::ofstream(strFolder + "/notes.txt") << "x";
    CFileNewDlg normalOnly(strFolder.c_str());
    EXPECT_EQ(IDOK, normalOnly.DoModal());
    EXPECT_STREQ("Normal", normalOnly.m_strTemplate);
}

namespace {

// Picks the named template by a double click once the dialog is up.
class CPickingFileNewDlg : public CFileNewDlg
{
public:
    CPickingFileNewDlg(const char* pszFolder, const char* pszPick) : CFileNewDlg(pszFolder), m_strPick(pszPick) {}
    BOOL OnInitDialog() override
    {
        // The base class fills the list, so it has to run before the entries are counted and
        // searched.
        CFileNewDlg::OnInitDialog();
        CWnd* pList = GetDlgItem(IDC_FILE_NEW_TEMPLATES);
        m_nCount = static_cast<int>(pList->SendMessage(LB_GETCOUNT));
        // Starting the search at -1 covers the list from its first entry. The index found is
        // passed on directly as the selection.
        pList->SendMessage(LB_SETCURSEL, pList->SendMessage(LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(m_strPick.c_str())));
        // Sends the notification that a list box gives its parent on a double click. The choice is
        // thus made during initialisation, before the dialog waits for input.
        SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FILE_NEW_TEMPLATES, LBN_DBLCLK), LPARAM(pList->m_hWnd));
        return TRUE;
    }
    std::string m_strPick;
    int m_nCount = 0;
};

} // namespace

// Song.TPL must be listed in spite of its capitals, while Folder.tpl must not, being a directory.
// The list therefore holds two files plus Normal, which is offered although no such file exists.
TEST_F(FileCommandsTest, ADoubleClickInTheNewFileDialogChoosesThatTemplate)
{
    const std::string strFolder = GetConfigFolder() + "/templates";
    std::filesystem::create_directories(strFolder);
    std::ofstream(strFolder + "/Song.TPL") << "x";
    std::ofstream(strFolder + "/Band.tpl") << "x";
    std::filesystem::create_directories(strFolder + "/Folder.tpl");
    CPickingFileNewDlg dlg(strFolder.c_str(), "Song");
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(3, dlg.m_nCount) << "Band, Song and the added Normal";
    EXPECT_STREQ("Song", dlg.m_strTemplate);
}

// Kind 0 covers songs, 1 templates and 2 panels. The last extension decides, whatever its case:
// Song.tpl.wrk is a song, not a template.
TEST_F(FileCommandsTest, OpenedFilesRememberTheFolderOfTheirKind)
{
    struct CCase { const char* pszPath; int nKind; };
    const CCase kCases[] = {{"/a/Song.wrk", 0}, {"/a/Song.MID", 0}, {"/a/Style.TPL", 1},
                            {"/a/Desk.ZentrickPanelorix", 2}, {"/a/Song.tpl.wrk", 0}};
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.pszPath);
        EXPECT_EQ(c.nKind, GetOpenFileKind(c.pszPath));
    }
}

// A new project's automation starts empty, with the record mode 0 and the 24 groups "A" to
// "X" in their colours.
TEST_F(FileCommandsTest, ANewProjectStartsWithItsAutomationNew)
{
    auto pDoc = std::make_unique<CZentrickDoc>();
    pDoc->m_bAutoDelete = FALSE;
    ASSERT_TRUE(pDoc->OnNewDocument());
    CAudDocument* pAudio = pDoc->GetSeq()->GetAudDocument();
    ASSERT_TRUE(pAudio);
    IAutomationDoc* pAutomation = nullptr;
    ASSERT_EQ(S_OK, pAudio->GetAutomationDocument(&pAutomation));
    // A mode other than 0 is set first, so that the 0 read back later proves a reset and not just
    // an untouched default.
    pAutomation->SetRecordMode(2);
    EXPECT_TRUE(InitNewProjectAutomation(pDoc.get()));
    EXPECT_FALSE(InitNewProjectAutomation(nullptr));

    LONG nMode = -1;
    pAutomation->GetRecordMode(&nMode);
    EXPECT_EQ(0, nMode);
    IAutomationGangList* pList = nullptr;
    ASSERT_EQ(S_OK, pAutomation->QueryInterface(IID_IAutomationGangList, reinterpret_cast<void**>(&pList)));
    IEnumAutomationGangs* pEnum = nullptr;
    pList->EnumGangs(&pEnum);
    // Room for 30 is offered on purpose: getting 24 back means that the enumeration ended there,
    // not that the array was full.
    std::vector<IAutomationGang*> gangs(30, nullptr);
    ULONG nGangs = 0;
    pEnum->Next(30, gangs.data(), &nGangs);
    ASSERT_EQ(24u, nGangs);
    struct CCase { int i; const char16_t* pszName; COLORREF rgb; };
    const CCase kCases[] = {{0, u"A", RGB(255, 0, 0)}, {1, u"B", RGB(0, 255, 0)},
                            {23, u"X", RGB(64, 64, 64)}};
    for (const CCase& c : kCases) {
        LPWSTR pszName = nullptr;
        COLORREF color = 0;
        gangs[c.i]->GetName(&pszName);
        gangs[c.i]->GetColor(&color);
        EXPECT_EQ(std::u16string(c.pszName), pszName);
        // Only the three low bytes of a COLORREF hold the colour, so the top byte is masked off
        // before comparing.
        EXPECT_EQ(c.rgb, color & 0xFFFFFF);
        // The name is allocated for the caller as COM task memory, so it is freed here on each
        // pass.
        CoTaskMemFree(pszName);
    }
    for (ULONG i = 0; i < nGangs; ++i)
        gangs[i]->Release();
    pEnum->Release();
    pList->Release();
    pAutomation->Release();
}

TEST_F(FileCommandsTest, HelpFilesAndWebAddressesOpenInTheDesktopsViewerAndNothingElseDoes)
{
    std::vector<std::string> opened;
    // Replaces the desktop's viewer with a recorder, so no program is launched and each accepted
    // address can be counted.
    SetHelpUrlOpener([&opened](const CString& strUrl) {
        opened.emplace_back(strUrl.c_str());
        return TRUE;
    });
    const std::string strClassic = WriteTestFile("Old.HLP", "x");
    struct CCase { std::string strPath; UINT nCommand; bool bOpens; };
    // The same web address appears twice: it opens for a context request but not for HELP_QUIT.
    // Local files must exist, and other schemes or an empty path open nothing.
    const CCase kCases[] = {{"https://help.example.org/tonvale", HELP_CONTEXT, true},
                            {strClassic, HELP_CONTENTS, true},
                            {GetConfigFolder() + "/Missing.chm", HELP_CONTEXT, false},
                            {"javascript:alert(1)", HELP_CONTEXT, false},
                            {"https://help.example.org/tonvale", HELP_QUIT, false},
                            {"", HELP_CONTEXT, false}};
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.strPath);
        opened.clear();
        EXPECT_EQ(c.bOpens, ShowHelpFile(c.strPath.c_str(), c.nCommand, 7) != FALSE);
        EXPECT_EQ(c.bOpens ? 1u : 0u, opened.size());
    }
    // The last table row cleared the record and opened nothing, so entry 0 comes from this call. A
    // local help file reaches the viewer as a file URL, not as a bare path.
    ShowHelpFile(strClassic.c_str(), HELP_CONTEXT, 0);
    EXPECT_EQ(0u, opened.at(0).rfind("file://", 0));
    // The recorder refers to a local vector, so it has to be taken out before that vector goes
    // away.
    SetHelpUrlOpener({});
}

TEST_F(FileCommandsTest, OpenedFilesSetTheFolderOfTheirKindAndPanelsAreRefused)
{
    const std::string strFolder = GetConfigFolder() + "/styles";
    std::filesystem::create_directories(strFolder);
    const std::string strTemplate = strFolder + "/Band.tpl";
    std::ofstream(strTemplate, std::ios::binary) << MakeMidiFileBytes();
    const std::string strPanel = WriteTestFile("Desk.ZentrickPanelorix", "x");
    CMessageBoxScript boxes;
    CStartedApp started({});
    ASSERT_TRUE(started.bStarted);
    const CString strWorkFolder = started.app.m_pathWrk.GetCurrentFolder();

    // Two dialogs are queued, one for each File Open command below: the first picks the template,
    // the second the panel.
    CCommonDialogScript dialogs({{IDOK, {strTemplate}, 1}, {IDOK, {strPanel}, 1}});
    started.app.GetMainFrame()->SendMessage(WM_COMMAND, 0xE101);
    EXPECT_NE(std::string::npos, std::string(started.app.m_pathTpl.GetCurrentFolder().c_str()).find("styles"));
    EXPECT_STREQ(strWorkFolder, started.app.m_pathWrk.GetCurrentFolder()) << "a template leaves the projects' folder";
    EXPECT_STREQ(strTemplate.c_str(), GetOpenProjects().at(0)->GetPathName());

    started.app.GetMainFrame()->SendMessage(WM_COMMAND, 0xE101);
    ASSERT_EQ(1u, boxes.GetCalls().size());
    EXPECT_EQ(IDS_NOT_SUPPORTED_PANEL, boxes.GetCalls()[0].nIDPrompt);
    EXPECT_STREQ(strTemplate.c_str(), GetOpenProjects().at(0)->GetPathName()) << "the panel did not open";
}

TEST_F(FileCommandsTest, NewFromTemplateWithOnlyTheNormalTemplateOpensANewProjectAtOnce)
{
    const std::string strFolder = GetConfigFolder() + "/templates";
    std::filesystem::create_directories(strFolder);
    CMessageBoxScript boxes;
    CStartedApp started({WriteTestFile("Song.mid", MakeMidiFileBytes())});
    ASSERT_TRUE(started.bStarted);
    // The folder is empty, so the template dialog has nothing to offer but Normal and answers
    // without being shown.
    started.app.m_pathTpl.SetFolder(strFolder.c_str(), FALSE);
    // Without a project to hold a new panel, Normal is the only choice.
    ASSERT_EQ(1u, GetOpenProjects().size());
    GetOpenProjects()[0]->OnCloseDocument();
    // Lets whatever the close left queued run before the list of projects is checked.
    PumpUiEvents();
    ASSERT_TRUE(GetOpenProjects().empty());
    started.app.GetMainFrame()->SendMessage(WM_COMMAND, 32947);
    ASSERT_EQ(1u, GetOpenProjects().size());
    EXPECT_TRUE(GetOpenProjects()[0]->GetPathName().IsEmpty()) << "a new, untitled project";
    EXPECT_TRUE(boxes.GetCalls().empty());

    started.app.m_bPlaying = true;
    CCanDoCmdUI probe;
    EXPECT_FALSE(probe.CanDo(32947)) << "refused while playing in single-document mode";
    started.app.m_bPlaying = false;
}
