// The play list in the started program: a ".set" file opens as a list, its rows, and songs
// played one after the other through the real Play and Stop commands on the virtual driver's
// stepped clock, the delays counted on the window layer's test clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/EngineStartup.h"
#include "engine/Transport.h"
#include "engine/tests/SteppedClockEngine.h"
#include "platform/base/MessageBox.h"
#include "platform/seqdriver/tests/SteppedVirtualDriver.h"
#include "platform/ui/CommonDialogScript.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/UiTesting.h"
#include "shell/ui/AppProgress.h"
#include "shell/ui/FileCommands.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/StartupSeams.h"
#include "shell/ui/TransportCommands.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/ZentrickDoc.h"
#include "shell/ui/tests/ShellUiTestSupport.h"
#include "views/ui/PlayListDoc.h"
#include "views/ui/PlayListResources.h"
#include "views/ui/PlayListView.h"
#include "uikit/ui/BaseApp.h"
#include "views/ui/resources.h"

namespace {

CSeqCore* g_pPlayListCore = nullptr;
// The paths of the projects whose passes started, in order.
std::vector<std::string> g_started;

void NoteStart(CBaseDocument* pDoc, ETransportEvent nEvent)
{
    if (auto* pProject = dynamic_cast<CZentrickDoc*>(pDoc); pProject && nEvent == kTransportPlayStarted)
        g_started.push_back(pProject->GetPathName().str());
}

// A format-0 MIDI file of one middle C nBeats quarter notes long (at most 127 beats), at 120
// ticks per quarter.
std::string LongNoteMidiFile(int nBeats)
{
    const int nTicks = nBeats * 120;
    const unsigned char bytes[] = {
        'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 120,
        'M', 'T', 'r', 'k', 0, 0, 0, 13,
        0x00, 0x90, 60, 100,
        static_cast<unsigned char>(0x80 | (nTicks >> 7)), static_cast<unsigned char>(nTicks & 0x7F), 0x80, 60, 0,
        0x00, 0xFF, 0x2F, 0x00,
    };
    return std::string(reinterpret_cast<const char*>(bytes), sizeof(bytes));
}

class PlayListViewTest : public testing::Test
{
protected:
    void SetUp() override
    {
        InitShellUiForTesting();
        RegisterViewsUiResources();
        g_pPlayListCore = m_core.get();
        SetEngineSeqCoreSource([]() -> ISeqCore* { return g_pPlayListCore; });
        SetPlayListOpener(&OpenPlayListFile);
        g_started.clear();
        AddTransportListener(&NoteStart);
        m_pApp = std::make_unique<CStartedApp>(std::vector<std::string>{});
        ASSERT_TRUE(m_pApp->bStarted);
        // The second song lasts beyond the first one's delay, which the test clock passes at once.
        m_strFirst = WriteTestFile("First.mid", LongNoteMidiFile(4));
        m_strSecond = WriteTestFile("Second.mid", LongNoteMidiFile(100));
    }
    void TearDown() override
    {
        if (m_pApp) {
            m_pApp->app.StopPlayback();
            for (CZentrickDoc* pDoc : GetOpenProjects())
                pDoc->SetModifiedFlag(FALSE);
            if (CPlayListView* pView = GetPlayListView())
                pView->GetPlayListDoc()->SetModifiedFlag(FALSE);
            EXPECT_EQ(0, m_pApp->Close());
        }
        m_pApp.reset();
        SetPlayListOpener(nullptr);
        RemoveTransportListener(&NoteStart);
        SetEngineSeqCoreSource(nullptr);
        g_pPlayListCore = nullptr;
    }
    // The list file opened as File Open opens it; the play list's view.
    CPlayListView* OpenList(const std::string& strText)
    {
        const std::string strPath = WriteTestFile("songs.set", strText);
        CCommonDialogScript dialogs({CCommonDialogAnswer{IDOK, {strPath}}});
        m_pApp->app.GetMainFrame()->SendMessage(WM_COMMAND, ID_FILE_OPEN, 0);
        PumpUiEvents();
        return GetPlayListView();
    }
    CZentrickDoc* OpenSong(const std::string& strPath) const
    {
        for (CZentrickDoc* pDoc : GetOpenProjects())
            if (pDoc->GetPathName().str() == strPath)
                return pDoc;
        return nullptr;
    }
    void PlayOn(int nMs)
    {
        AdvanceDriverAndPlayThread(*m_core, GetPumpEvent(), nMs);
        m_pApp->app.ServiceTransport();
        PumpUiEvents();
    }
    // Plays on until the song of strPath has started; FALSE when it never does.
    bool PlayUntilStarted(const std::string& strPath)
    {
        for (int i = 0; i < 200; ++i) {
            PumpUiEvents();
            if (std::find(g_started.begin(), g_started.end(), strPath) != g_started.end())
                return true;
            PlayOn(50);
        }
        return false;
    }

    std::unique_ptr<CSeqCore> m_core = std::make_unique<CSeqCore>(SteppedVirtualDriverOptions());
    CMessageBoxScript m_boxes;
    std::unique_ptr<CStartedApp> m_pApp;
    std::string m_strFirst;
    std::string m_strSecond;
};

// A ".set" file chosen in File Open opens as a play list: one row per song and the End row.
TEST_F(PlayListViewTest, ASetFileChosenInFileOpenOpensAsAPlayList)
{
    CPlayListView* pView = OpenList(m_strFirst + " 0 0\r\nintro.mid -1 0\r\n" + m_strSecond + " 5 0\r\n");
    ASSERT_NE(nullptr, pView);
    CPlayListDoc* pDoc = pView->GetPlayListDoc();
    ASSERT_EQ(3, pDoc->GetSongCount());
    EXPECT_EQ(CPlayListSong::kWaitForKey, pDoc->GetSong(1).nDelayMode);
    EXPECT_EQ(5, pDoc->GetSong(2).nDelaySeconds);
    EXPECT_EQ(4, pView->GetList().GetCount());
    EXPECT_EQ(0, pView->GetList().GetCurSel());
    EXPECT_EQ(1u, GetOpenProjects().size()) << "no project was made of the list";
}

// Enter on the End row beeps; a song dragged onto the row below it stays where it was.
TEST_F(PlayListViewTest, EnterOnTheEndRowBeepsAndAMoveOntoTheNextRowChangesNothing)
{
    CPlayListView* pView = OpenList(m_strFirst + " 0 0\r\n" + m_strSecond + " 0 0\r\n");
    ASSERT_NE(nullptr, pView);
    CListBox& list = pView->GetList();
    list.SetCurSel(2);
    const int nBeeps = GetMessageBeepCount();
    list.SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(nBeeps + 1, GetMessageBeepCount());

    const int lh = g_nFontLineHeight;
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, lh / 2));
    list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5, lh + lh / 2));
    list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, lh + lh / 2));
    CPlayListDoc* pDoc = pView->GetPlayListDoc();
    EXPECT_EQ(m_strFirst, pDoc->GetSong(0).strPath.str());
    EXPECT_EQ(m_strSecond, pDoc->GetSong(1).strPath.str());
    EXPECT_FALSE(pDoc->IsModified());
}

// Two songs, the second after a delay of 2 seconds: the first plays to its end while the
// second waits behind it; the delay runs in the progress dialog, then the second plays and the
// first closes. The Stop command ends the list.
TEST_F(PlayListViewTest, TheSecondSongFollowsTheFirstAfterItsDelay)
{
    CTestClock clock;
    CPlayListView* pView = OpenList(m_strFirst + " 0 0\r\n" + m_strSecond + " 2 0\r\n");
    ASSERT_NE(nullptr, pView);
    const DWORD dwStart = clock.Now();
    pView->GetList().SetCurSel(0);
    pView->SendMessage(WM_COMMAND, ID_TRANSPORT_PLAY, 0);
    ASSERT_NE(nullptr, OpenSong(m_strFirst)) << "opened at once";
    ASSERT_TRUE(PlayUntilStarted(m_strSecond));
    EXPECT_EQ((std::vector<std::string>{m_strFirst, m_strSecond}), g_started);
    EXPECT_GE(clock.Now() - dwStart, 2000u) << "the delay passed on the test clock";
    EXPECT_EQ(nullptr, OpenSong(m_strFirst)) << "the first song closed";
    EXPECT_EQ(1, pView->GetPlayListDoc()->m_nCurrent);

    m_pApp->app.GetMainFrame()->SendMessage(WM_COMMAND, ID_TRANSPORT_STOP, 0);
    PumpUiEvents();
    EXPECT_FALSE(m_pApp->app.m_bPlaying);
    EXPECT_EQ(2, pView->GetPlayListDoc()->m_nNext);
}

// A song with unsaved changes stays open when the list goes on past it.
TEST_F(PlayListViewTest, ASongWithUnsavedChangesIsNeverClosed)
{
    CPlayListView* pView = OpenList(m_strFirst + " 0 0\r\n" + m_strSecond + " 0 0\r\n");
    ASSERT_NE(nullptr, pView);
    pView->SendMessage(WM_COMMAND, ID_TRANSPORT_PLAY, 0);
    CZentrickDoc* pFirst = OpenSong(m_strFirst);
    ASSERT_NE(nullptr, pFirst);
    pFirst->SetModifiedFlag(TRUE);
    ASSERT_TRUE(PlayUntilStarted(m_strSecond));
    EXPECT_EQ(pFirst, OpenSong(m_strFirst));
}

} // namespace

namespace {

// Dropped song files go in before the selected song, their extensions compared in any case; other
// files are passed over.
TEST_F(PlayListViewTest, DroppedSongFilesAreInsertedAtTheSelectedRow)
{
    CPlayListView* pView = OpenList(m_strFirst + " 0 0\r\n");
    ASSERT_NE(nullptr, pView);
    pView->GetList().SetCurSel(0);
    pView->DropFiles({"/songs/a.WRK", "/songs/notes.txt", "/songs/b.mid", "/songs/c.Bun", "/songs/d.set"});
    CPlayListDoc* pDoc = pView->GetPlayListDoc();
    ASSERT_EQ(4, pDoc->GetSongCount());
    // The selection stays on the song it was on, so the dropped ones keep their order.
    EXPECT_EQ("/songs/a.WRK", pDoc->GetSong(0).strPath.str());
    EXPECT_EQ("/songs/b.mid", pDoc->GetSong(1).strPath.str());
    EXPECT_EQ("/songs/c.Bun", pDoc->GetSong(2).strPath.str());
    EXPECT_EQ(m_strFirst, pDoc->GetSong(3).strPath.str());
    EXPECT_TRUE(pDoc->IsModified());
    EXPECT_EQ(5, pView->GetList().GetCount());
}

} // namespace
