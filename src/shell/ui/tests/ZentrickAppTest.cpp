/*
 * Drives the whole application through its real start and close, one run per test, with the user's
 * part scripted. A test first puts files and settings in place, then installs scripts for message
 * boxes, file dialogs or the clock, and only then constructs CStartedApp, which starts the program
 * with the given command line. After that it acts through the main frame, the active project or
 * the message functions of the app and checks documents, files and recorded boxes. Where a start
 * succeeded, the test ends it with Close and expects exit code 0, so leftovers that hinder closing
 * show up as failures too.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>
#include <QWidget>

#include "engine/EngineStartup.h"
#include "fileio/WorkFileStatus.h"
#include "model/IMidiAutomationHost.h"
#include "fileio/tests/SeqPtr.h"
#include "model/Seq.h"
#include "foundation/RegKey.h"
#include "foundation/ResString.h"
#include "instruments/InstrumentFiles.h"
#include "instruments/Instruments.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/CView.h"
#include "platform/ui/CommonDialogScript.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/WindowPlacement.h"
#include "shell/SongFileIo.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/ZentrickDoc.h"
#include "uikit/ui/ActiveObjects.h"
#include "uikit/ui/AppViewFactory.h"
#include "ShellUiTestSupport.h"

// Each test gets its shell environment from SetUp, before its own body writes files or starts the
// program.
class ZentrickAppTest : public testing::Test
{
protected:
    void SetUp() override { InitShellUiForTesting(); }
};

// The program's main path: a MIDI file named on the command line opens, is saved as a new work
// file, and closing the main window ends the run with 0, all without a single message box.
TEST_F(ZentrickAppTest, OpensTheCommandLineSongSavesItAsAWorkFileAndExitsCleanly)
{
    const std::string strMidi = WriteTestFile("Song.mid", MakeMidiFileBytes());
    const std::string strWork = GetConfigFolder() + "/Song.wrk";
    // Declared before the started program, so it also records boxes shown during the start and is
    // still there when the program object is destroyed.
    CMessageBoxScript boxes;
    CStartedApp started({strMidi});
    // A fatal check, because the main frame and the project fetched below exist only after a
    // successful start.
    ASSERT_TRUE(started.bStarted);
    CMainFrame* pFrame = started.app.GetMainFrame();
    ASSERT_TRUE(pFrame && pFrame->IsWindowVisible());
    // The MDI area paints the wallpaper behind the projects.
    EXPECT_NE(nullptr, dynamic_cast<CMDIHost*>(CWnd::FromHandle(pFrame->m_hWndMDIClient)));

    // GetActiveProjectDoc reaches the project as the rest of the program does, so this also proves
    // that the opened song became the active one.
    CZentrickDoc* pDoc = GetActiveProjectDoc();
    ASSERT_NE(nullptr, pDoc);
    EXPECT_STREQ(strMidi.c_str(), pDoc->GetPathName());
    EXPECT_STREQ("Song.mid", pDoc->GetTitleOrUntitled());
    // Save As, choosing the work-file type.
    CCommonDialogScript dialogs({{IDOK, {strWork}, 1}});
    // The nullptr path together with the one scripted answer makes DoSave ask for a name; the
    // chosen path then replaces that of the MIDI file.
    ASSERT_TRUE(pDoc->DoSave(nullptr, TRUE));
    EXPECT_STREQ(strWork.c_str(), pDoc->GetPathName());
    EXPECT_FALSE(pDoc->IsModified());

    EXPECT_EQ(0, started.Close());
    // The streamed text is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(boxes.GetCalls().empty()) << boxes.GetCalls().front().strText;

    // The file is read into a separate song after the program has ended, so the result depends on
    // what reached the disk and not on anything still held in memory.
    SeqPtr pSaved(CSeq::Create());
    EXPECT_EQ(kWfOk, ReadSongFile(pSaved.get(), strWork.c_str()));
    EXPECT_EQ(0, pSaved->GetFileKind());
}

// Without a file the program starts with a new, untitled project in its main window.
TEST_F(ZentrickAppTest, StartsWithANewProjectWithoutArguments)
{
    CMessageBoxScript boxes;
    CStartedApp started({});
    const auto [pFrame, pDoc, pSeq] = started.Project();
    ASSERT_NE(nullptr, pDoc);
    EXPECT_STREQ("(Untitled)", pDoc->GetTitleOrUntitled());
    // The document's own song and the globally active one have to be the same object, not just
    // equal songs.
    EXPECT_EQ(pDoc->GetSeq(), GetActiveSeq());
    EXPECT_EQ(static_cast<CBaseDocument*>(pDoc), GetActiveBaseDocument());
    EXPECT_NE(nullptr, GetViewFactoryRegistry());
    EXPECT_NE(nullptr, pDoc->GetSeq()->GetMidiAutomationHost()) << "songs keep their automation";
    EXPECT_EQ(0, started.Close());
    EXPECT_TRUE(boxes.GetCalls().empty());
    // These globals are read after Close on purpose: a pointer left set here would outlive the
    // objects it refers to and leak into the next test in the same process.
    EXPECT_EQ(nullptr, GetActiveSeq()) << "nothing is active once the main window is gone";
    EXPECT_EQ(nullptr, GetViewFactoryRegistry()) << "the view kinds end with the program";
    EXPECT_EQ(nullptr, GetMidiAutomationHostFactory());
}

// A command-line file that does not open is reported in a box that names it; the start goes
// on with a new project in the main window.
TEST_F(ZentrickAppTest, AFileThatCannotBeOpenedIsNamedAndANewProjectFollows)
{
    // A folder with a song's extension gives a path that exists but cannot be read as a file,
    // which needs no change of access rights.
    std::filesystem::create_directories(GetConfigFolder() + "/Folder.mid");
    // Building the table also writes the test files, so all of them exist before the first start.
    // The damaged one keeps 20 bytes: the 14 of a standard MIDI header chunk and 6 of the 8 that
    // begin the next chunk, so the file is recognised as MIDI but ends too early. The letter has a
    // work file's extension with plain text inside, which leads to a different message from the
    // damaged file.
    const struct
    {
        const char* pszName;
        std::string strPath;
        UINT nMessage;
    } kCases[] = {
        {"missing", GetConfigFolder() + "/missing.wrk", IDS_FILE_CANNOT_OPEN},
        {"damaged", WriteTestFile("Damaged.mid", MakeMidiFileBytes().substr(0, 20)), IDS_FILE_CANNOT_READ},
        {"not a song", WriteTestFile("Letter.wrk", "Dear Anna, the song is not ready yet."), IDS_FILE_NOT_OURS},
        {"unreadable (a folder)", GetConfigFolder() + "/Folder.mid", IDS_FILE_CANNOT_OPEN},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszName);
        // Both objects are made anew for every case, so the count of one box below belongs to this
        // path alone and no project is carried over.
        CMessageBoxScript boxes;
        CStartedApp started({c.strPath});
        ASSERT_TRUE(started.bStarted);
        ASSERT_TRUE(started.app.GetMainFrame()->IsWindowVisible());
        CZentrickDoc* pDoc = GetActiveProjectDoc();
        ASSERT_NE(nullptr, pDoc);
        EXPECT_STREQ("(Untitled)", pDoc->GetTitleOrUntitled());
        ASSERT_EQ(1u, boxes.GetCalls().size());
        // The box text is the full path, an empty line and the reason. Only the reason differs
        // between the cases.
        EXPECT_EQ(c.strPath + "\n\n" + LoadResString(nullptr, c.nMessage), boxes.GetCalls()[0].strText);
        EXPECT_EQ(kHelpWarning, boxes.GetCalls()[0].nIDHelp);
        EXPECT_EQ(0, started.Close());
    }
}

// Playing is simulated by setting the flag directly, so no playback has to run.
TEST_F(ZentrickAppTest, ClosingIsRefusedWhilePlaying)
{
    CStartedApp started({});
    ASSERT_TRUE(started.bStarted);
    CMainFrame* pFrame = started.app.GetMainFrame();
    started.app.m_bPlaying = true;
    // SendMessage returns only after the frame has handled the close request, so the window can be
    // checked at once without pumping events.
    pFrame->SendMessage(WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(pFrame->m_hWnd));
    // The flag has to be cleared first, as the frame would otherwise turn down this close as well.
    started.app.m_bPlaying = false;
    EXPECT_EQ(0, started.Close());
}

// Closing keeps the 44-byte placement; a value of another size opens the window maximised.
TEST_F(ZentrickAppTest, ThePlacementIsKeptAtCloseAndAWrongSizedOneMaximises)
{
    {
        CStartedApp started({});
        ASSERT_TRUE(started.bStarted);
        started.app.GetMainFrame()->ShowWindow(SW_RESTORE);
        EXPECT_EQ(0, started.Close());
    }
    {
        CRegKey key("", TRUE, -2);
        // 44 is the size of a WINDOWPLACEMENT: three 4-byte numbers make 12, two points 16 and one
        // rectangle 16.
        EXPECT_EQ(44, key.GetBinarySize("Main Window"));
        const BYTE shortValue[10] = {};
        // Ten bytes cannot hold a placement, so the next start has to notice the size before using
        // the value. The key goes out of scope before that start.
        key.SetBinary("Main Window", shortValue, sizeof(shortValue));
    }
    CStartedApp started({});
    ASSERT_TRUE(started.bStarted);
    WINDOWPLACEMENT placement;
    ASSERT_TRUE(::GetWindowPlacement(started.app.GetMainFrame()->m_hWnd, &placement));
    EXPECT_EQ(static_cast<UINT>(SW_SHOWMAXIMIZED), placement.showCmd);
    EXPECT_EQ(0, started.Close());
}

// The message itself says only which key went down. Ctrl and Shift are therefore held through Qt
// key events around it, and the same MSG is offered twice with different modifiers down.
TEST_F(ZentrickAppTest, CtrlKIsTakenForTheKeyboardCommandAndCtrlShiftKIsNot)
{
    CStartedApp started({});
    ASSERT_TRUE(started.bStarted);
    CMainFrame* pFrame = started.app.GetMainFrame();
    CMDIChildWnd* pChild = pFrame->MDIGetActive();
    ASSERT_NE(nullptr, pChild);
    CView* pView = pChild->GetActiveView();
    QWidget* pWidget = pView->GetSafeWidget();
    MSG msg{};
    // The message is addressed to the active view, where a key typed by the user would arrive, and
    // not to the frame.
    msg.hwnd = pView->m_hWnd;
    msg.message = WM_KEYDOWN;
    msg.wParam = 'K';
    QTest::keyPress(pWidget, Qt::Key_Control);
    EXPECT_TRUE(started.app.PreTranslateMessage(&msg));
    // Ctrl is still down from the step before, so this makes the combination Ctrl+Shift.
    QTest::keyPress(pWidget, Qt::Key_Shift, Qt::ControlModifier);
    EXPECT_FALSE(started.app.PreTranslateMessage(&msg));
    // The keys are released in reverse order before closing, so that no modifier stays down for
    // the tests that follow.
    QTest::keyRelease(pWidget, Qt::Key_Shift, Qt::ControlModifier);
    QTest::keyRelease(pWidget, Qt::Key_Control);
    EXPECT_EQ(0, started.Close());
}

// Needs no started program: IsIdleMessage is asked directly on a bare application object, and time
// passes only through the test clock.
TEST_F(ZentrickAppTest, TimersStartIdleWorkAtMostEvery500MsAndMouseMovesAndMeterRedrawsNever)
{
    CTestClock clock;
    CZentrickApp app;
    MSG timer{};
    timer.message = WM_TIMER;
    // The first timer message is accepted at once and starts the interval. The one at 499 ms is
    // refused without restarting it, since 1 ms more, 500 in all, is enough for the next.
    EXPECT_TRUE(app.IsIdleMessage(&timer));
    clock.Advance(499);
    EXPECT_FALSE(app.IsIdleMessage(&timer));
    clock.Advance(1);
    EXPECT_TRUE(app.IsIdleMessage(&timer));
    MSG move{};
    move.message = WM_MOUSEMOVE;
    EXPECT_FALSE(app.IsIdleMessage(&move));
    MSG redraw{};
    redraw.message = WM_THREADREDRAW;
    EXPECT_FALSE(app.IsIdleMessage(&redraw));
    // An ordinary message such as a key press is not held back, although no time has passed since
    // the last accepted timer.
    MSG key{};
    key.message = WM_KEYDOWN;
    EXPECT_TRUE(app.IsIdleMessage(&key));
}

// The test itself opens the engine first, so the program finds it taken. The failed start must
// report this and must not stop an engine it did not open.
TEST_F(ZentrickAppTest, AnEngineThatIsOpenAlreadyEndsTheStart)
{
    ASSERT_EQ(kEngineStartOk, StartSequencerEngine(EngineStartupSettings()));
    {
        CMessageBoxScript boxes;
        CStartedApp started({});
        EXPECT_FALSE(started.bStarted);
        // There is no running program to close here, so ExitInstance is called directly. It is the
        // step that could wrongly stop the engine, which is why the engine is checked after it.
        started.app.ExitInstance();
        ASSERT_EQ(1u, boxes.GetCalls().size());
        EXPECT_EQ(IDS_ENGINE_ALREADY_OPEN, boxes.GetCalls()[0].nIDPrompt);
        EXPECT_TRUE(IsSequencerEngineOpen()) << "the engine someone else opened stays open";
    }
    // The test opened the engine and so has to stop it, or later tests could not start the
    // program.
    StopSequencerEngine();
}

// One project at a time: opening another closes the open one, unless it is playing.
TEST_F(ZentrickAppTest, OpeningAProjectClosesTheOpenOneAndIsRefusedWhilePlaying)
{
    const std::string strFirst = WriteTestFile("First.mid", MakeMidiFileBytes());
    const std::string strSecond = WriteTestFile("Second.mid", MakeMidiFileBytes());
    CMessageBoxScript boxes;
    CStartedApp started({strFirst});
    ASSERT_TRUE(started.bStarted);
    ASSERT_NE(nullptr, started.app.OpenDocumentFile(strSecond.c_str()));
    // Exactly one project being open shows that the first was closed and not merely put behind the
    // second.
    ASSERT_EQ(1u, GetOpenProjects().size());
    EXPECT_STREQ(strSecond.c_str(), GetOpenProjects()[0]->GetPathName());

    started.app.m_bPlaying = true;
    // The refusal is a null result without a box, and the check after it shows that the open
    // project was not closed before the refusal.
    EXPECT_EQ(nullptr, started.app.OpenDocumentFile(strFirst.c_str()));
    EXPECT_STREQ(strSecond.c_str(), GetOpenProjects()[0]->GetPathName());
    started.app.m_bPlaying = false;
    EXPECT_TRUE(boxes.GetCalls().empty());
    EXPECT_EQ(0, started.Close());
}

// The song's extension is in capitals, so matching it must not depend on case. The wave file is
// dropped first, while the untitled project is open, to show that an ignored file does not replace
// the project either.
TEST_F(ZentrickAppTest, DroppedProjectFilesOpenAndOtherFilesAreIgnored)
{
    const std::string strSong = WriteTestFile("Dropped.MID", MakeMidiFileBytes());
    const std::string strWave = WriteTestFile("take.wav", "RIFF");
    CMessageBoxScript boxes;
    CStartedApp started({});
    ASSERT_TRUE(started.bStarted);
    started.app.GetMainFrame()->OpenDroppedFiles({CString(strWave.c_str())});
    EXPECT_STREQ("(Untitled)", GetActiveProjectDoc()->GetTitleOrUntitled());
    started.app.GetMainFrame()->OpenDroppedFiles({CString(strSong.c_str())});
    // The active project is fetched again instead of being kept in a variable, because opening a
    // file closes the previous project.
    ASSERT_NE(nullptr, GetActiveProjectDoc());
    EXPECT_STREQ(strSong.c_str(), GetActiveProjectDoc()->GetPathName());
    EXPECT_TRUE(boxes.GetCalls().empty());
    EXPECT_EQ(0, started.Close());
}

// Timer 1 marks the project due after its tenth change; the idle work that follows writes the
// copy into the projects' folder and leaves the project itself modified.
TEST_F(ZentrickAppTest, AutoSaveRunsFromTheFrameTimerAndIdleWork)
{
    const std::string strSong = WriteTestFile("Song.mid", MakeMidiFileBytes());
    SetWorkFolder(GetConfigFolder().c_str());
    {
        // The setting is stored before the start, so it is in place whenever the program reads it.
        CRegKey key("", TRUE, -2);
        key.SetInt("AutoSaveChanges", 10);
    }
    CTestClock clock;
    CMessageBoxScript boxes;
    CStartedApp started({strSong});
    ASSERT_TRUE(started.bStarted);
    CZentrickDoc* pDoc = GetActiveProjectDoc();
    ASSERT_NE(nullptr, pDoc);
    // The copy's name takes in the whole file name with its dot turned into a space: Song.mid
    // becomes Song mid, and .wrk is added.
    const std::string strCopy = GetConfigFolder() + "/Autosave Copy of Song mid.wrk";
    // Nine changes stay one short of the limit. The timer and idle work run once here without
    // writing a copy, so the file found later is due to the tenth change alone.
    for (int i = 0; i < 9; ++i)
        pDoc->NotifyViews(nullptr, kHintTrackEvents, reinterpret_cast<void*>(intptr_t(-1)));
    clock.Advance(500);
    PumpUiEvents();
    EXPECT_FALSE(std::filesystem::exists(strCopy));
    pDoc->NotifyViews(nullptr, kHintTrackEvents, reinterpret_cast<void*>(intptr_t(-1)));
    clock.Advance(500);
    PumpUiEvents();
    EXPECT_TRUE(std::filesystem::exists(strCopy));
    EXPECT_TRUE(pDoc->IsModified());
    // Writing the copy restarts the count, but at 1 and not at 0, in keeping with a project that
    // is still modified.
    EXPECT_EQ(1, pDoc->GetChangeCount());
    EXPECT_TRUE(boxes.GetCalls().empty());

    // A modified project would ask on closing whether to save it, so the flag is cleared first.
    pDoc->SetModifiedFlag(FALSE);
    EXPECT_EQ(0, started.Close());
}

// A view that logs each now time it is sent stands in for the program's windows. OnIdle is called
// by hand, so the number of idle rounds is known exactly.
TEST_F(ZentrickAppTest, IdleWorkSendsTheNowTimeOnlyWhenItMoved)
{
    CStartedApp started({});
    const auto [pFrame, pDoc, pSeq] = started.Project();
    ASSERT_NE(nullptr, pDoc);
    CNowLog log;
    pDoc->AddView(&log);
    started.app.OnIdle(0);
    started.app.OnIdle(0);
    EXPECT_EQ(1u, log.nows.size()) << "a song whose now time stands still is told once";
    pDoc->GetSeq()->SetNowTicks(960);
    // Two more rounds after one move add a single entry: the first sends 960 and the second finds
    // nothing new, which makes two in all.
    started.app.OnIdle(0);
    started.app.OnIdle(1);
    ASSERT_EQ(2u, log.nows.size());
    EXPECT_EQ(960, log.nows.back());
    EXPECT_FALSE(pDoc->IsModified());
    // The log is destroyed before the started program, so the document must let go of it first or
    // it would keep a pointer to a dead view.
    pDoc->RemoveView(&log);
    EXPECT_EQ(0, started.Close());
}

// The text is read back from pane 0 of the real status bar. The doubled percent sign in the format
// comes out as one, as in printf.
TEST_F(ZentrickAppTest, TheStatusTextIsFormattedAndANullFormatShowsTheProgramName)
{
    CStartedApp started({});
    ASSERT_TRUE(started.bStarted);
    auto* pBar = dynamic_cast<CStatusBar*>(started.app.GetMainFrame()->GetMessageBar());
    ASSERT_NE(nullptr, pBar);
    SetStatusText("Auto-save %d%%", 50);
    EXPECT_STREQ("Auto-save 50%", pBar->GetPaneText(0));
    SetStatusText(nullptr);
    EXPECT_STREQ("Zentrick", pBar->GetPaneText(0));
    EXPECT_EQ(0, started.Close());
}

// Every key of the main table and the project's table runs its command from the project's
// view, and the File menu shows each key after its item's text. Ctrl+F4 closes the active
// project window, here the project's only one, so the project closes; Закрыть, which closes
// the project whatever windows it has, shows no key.
TEST_F(ZentrickAppTest, EachKeyOfTheTablesRunsItsCommandAndTheMenuShowsIt)
{
    // Letter keys use their character as the key code, but a function key has no such literal.
    constexpr UINT kVkF4 = 0x73;
    const std::string strMidi = WriteTestFile("Keys.mid", MakeMidiFileBytes());
    const std::string strSaved = GetConfigFolder() + "/Keys Saved.wrk";
    CMessageBoxScript boxes;
    CStartedApp started({strMidi});
    ASSERT_TRUE(started.bStarted);
    CMainFrame* pFrame = started.app.GetMainFrame();
    // Sends one Ctrl combination the way the message loop would: focus goes to the project's view,
    // Ctrl is held through Qt, and the key message is offered to PreTranslateMessage. Events are
    // pumped before returning, so the command's effects can be checked straight away. The window
    // is looked up on each call because the commands replace the project. A failed ASSERT leaves
    // only this lambda, not the test.
    const auto press = [&](UINT nVirtKey) {
        CMDIChildWnd* pChild = pFrame->MDIGetActive();
        ASSERT_NE(nullptr, pChild);
        pChild->GetActiveView()->SetFocus();
        QWidget* pWidget = pFrame->GetSafeWidget();
        QTest::keyPress(pWidget, Qt::Key_Control, Qt::ControlModifier);
        MSG msg{};
        msg.hwnd = ::GetFocus();
        msg.message = WM_KEYDOWN;
        msg.wParam = nVirtKey;
        EXPECT_TRUE(started.app.PreTranslateMessage(&msg));
        QTest::keyRelease(pWidget, Qt::Key_Control, Qt::NoModifier);
        PumpUiEvents();
    };
    // The tab character separates an item's text from the key shown beside it, so an item without
    // a tab shows no key.
    const struct
    {
        UINT nCommand;
        const char* pszText;
    } kMenu[] = {{ID_FILE_NEW, "&Создать\tCtrl+N"}, {ID_FILE_OPEN, "&Открыть...\tCtrl+O"},
                 {ID_FILE_SAVE, "Со&хранить\tCtrl+S"}, {ID_FILE_CLOSE, "&Закрыть"}};
    // The project window is active, so the frame's bar shows the project's menu.
    ASSERT_NE(nullptr, pFrame->MDIGetActive());
    CMenu* pProjectMenu = pFrame->MDIGetActive()->GetMenu();
    ASSERT_NE(nullptr, pProjectMenu);
    for (const auto& item : kMenu) {
        CString strText;
        pProjectMenu->GetSubMenu(0)->GetMenuString(item.nCommand, strText, MF_BYCOMMAND);
        EXPECT_STREQ(item.pszText, strText);
    }

    // The four presses build on each other: N replaces the MIDI song with an untitled project, S
    // has to ask for a name because that project has none, O brings the MIDI song back, and
    // Ctrl+F4 closes it.
    press('N');
    ASSERT_NE(nullptr, GetActiveProjectDoc());
    EXPECT_STREQ("(Untitled)", GetActiveProjectDoc()->GetTitleOrUntitled());
    {
        CCommonDialogScript dialogs({{IDOK, {strSaved}, 1}});
        press('S');
        // No answers left means that the dialog really appeared and took the scripted choice.
        EXPECT_EQ(0u, dialogs.GetAnswersLeft());
    }
    EXPECT_STREQ(strSaved.c_str(), GetActiveProjectDoc()->GetPathName());
    EXPECT_TRUE(std::filesystem::exists(strSaved));
    {
        CCommonDialogScript dialogs({{IDOK, {strMidi}, 1}});
        press('O');
        EXPECT_EQ(0u, dialogs.GetAnswersLeft());
    }
    ASSERT_NE(nullptr, GetActiveProjectDoc());
    EXPECT_STREQ(strMidi.c_str(), GetActiveProjectDoc()->GetPathName());
    press(kVkF4);
    EXPECT_EQ(nullptr, GetActiveProjectDoc());
    // With the project already gone, closing the program still has to succeed.
    EXPECT_EQ(0, started.Close());
    EXPECT_TRUE(boxes.GetCalls().empty());
}

// A first start reads the shipped definitions without a word; a MASTER.INS of the user's that
// cannot be read is reported once and the start goes on.
TEST_F(ZentrickAppTest, StartUpReadsTheInstrumentDefinitionsAndWarnsOnlyForAnUnreadableFile)
{
    {
        CMessageBoxScript boxes;
        CStartedApp started({});
        ASSERT_TRUE(started.bStarted);
        CInstrument* pInstrument = nullptr;
        EXPECT_TRUE(FindInstrument("General MIDI", &pInstrument));
        EXPECT_EQ(0, started.Close());
        EXPECT_TRUE(boxes.GetCalls().empty());
        EXPECT_EQ(nullptr, GetInstruments()) << "the definitions stop with the engine";
    }
    // A folder under the file's name is found but cannot be read as a file, which brings about the
    // warning.
    std::filesystem::create_directories(GetConfigFolder() + "/MASTER.INS");
    CMessageBoxScript boxes;
    CStartedApp started({});
    ASSERT_TRUE(started.bStarted);
    // A default instrument has to exist even though no definitions could be read, so its users
    // need not handle a missing one.
    EXPECT_NE(nullptr, GetDefaultInstrument());
    EXPECT_EQ(0, started.Close());
    // Counted after closing, so the single warning covers the whole run and not just the start.
    ASSERT_EQ(1u, boxes.GetCalls().size());
    EXPECT_EQ(IDS_CANNOT_OPEN_MASTER_INS, boxes.GetCalls()[0].nIDPrompt);
    EXPECT_STREQ("Cannot open MASTER.INS. No instrument definitions will be available.",
                 LoadResString(nullptr, IDS_CANNOT_OPEN_MASTER_INS));
}

// Refusals answered only with the warning sound are observable through the window layer.
TEST(AppServices, WarningBeepGoesThroughTheWindowLayer)
{
    // The count may already be above zero from earlier tests, so only the difference is compared.
    const int nBefore = GetMessageBeepCount();
    WarningBeep();
    WarningBeep();
    EXPECT_EQ(nBefore + 2, GetMessageBeepCount());
}
