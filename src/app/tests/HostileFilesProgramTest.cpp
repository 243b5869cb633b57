// Files that are not what a song or a play list should be, given to the program as a user gives
// them: a named pipe on the command line or in a play list, and a play list with a line longer
// than any path. The program refuses them with a message and stays usable, without waiting for
// a writer or spending its time on the damage.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "app/tests/InProcessProgram.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Paths.h"
#include "shell/ui/resources.h"
#include "views/ui/PlayListDoc.h"
#include "views/ui/PlayListView.h"

namespace {

// A named pipe in the test's folder. Should a reader hang in its open, a writer opens and closes
// the pipe after a bound far beyond any answer the program gives, so a failing test ends rather
// than hanging; WasNeeded then says so.
class CGuardedPipe
{
public:
    explicit CGuardedPipe(std::string strPath) : m_strPath(std::move(strPath))
    {
        m_bMade = mkfifo(m_strPath.c_str(), 0600) == 0;
        m_guard = std::thread([this] { Guard(); });
    }
    ~CGuardedPipe()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_bDone = true;
        }
        m_wake.notify_all();
        m_guard.join();
    }
    CGuardedPipe(const CGuardedPipe&) = delete;
    CGuardedPipe& operator=(const CGuardedPipe&) = delete;

    bool IsMade() const { return m_bMade; }
    const std::string& Path() const { return m_strPath; }
    bool WasNeeded()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_bNeeded;
    }

private:
    void Guard()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_wake.wait_for(lock, std::chrono::seconds(20), [this] { return m_bDone; }))
            return;
        // A writer's open succeeds only while a reader waits in its own.
        while (!m_bDone) {
            const int fd = open(m_strPath.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                close(fd);
                m_bNeeded = true;
            }
            m_wake.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_bDone; });
        }
    }

    std::string m_strPath;
    bool m_bMade = false;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_bDone = false;      // guarded by m_mutex
    bool m_bNeeded = false;    // guarded by m_mutex
    std::thread m_guard;
};

// Whether one of the boxes the program showed names strPath.
bool AnyBoxNames(CMessageBoxScript& boxes, const std::string& strPath)
{
    for (const CMessageBoxCall& call : boxes.GetCalls()) {
        if (call.strText.find(strPath) != std::string::npos)
            return true;
    }
    return false;
}

bool IsProjectOpen(const std::string& strPath)
{
    for (CZentrickDoc* pDoc : GetOpenProjects()) {
        if (pDoc->GetPathName().str() == strPath)
            return true;
    }
    return false;
}

} // namespace

TEST(HostileFilesProgram, APipeNamedOnTheCommandLineIsRefusedWithAMessage)
{
    CGuardedPipe pipe(GetConfigFolder() + "/Pipe.wrk");
    ASSERT_TRUE(pipe.IsMade());
    CInProcessProgram program(pipe.Path());
    ASSERT_TRUE(program.IsStarted());
    EXPECT_FALSE(pipe.WasNeeded()) << "the open waited for a writer";
    EXPECT_TRUE(AnyBoxNames(program.Boxes(), pipe.Path()));
    EXPECT_FALSE(IsProjectOpen(pipe.Path()));
    EXPECT_EQ(0, program.Close());
}

TEST(HostileFilesProgram, APipeInAPlayListIsRefusedWithAMessage)
{
    CGuardedPipe pipe(GetConfigFolder() + "/Pipe.mid");
    ASSERT_TRUE(pipe.IsMade());
    const std::string strList = GetConfigFolder() + "/Pipe.set";
    ASSERT_TRUE(WriteFileAtomically(strList, pipe.Path() + " 0 0\r\n"));
    CInProcessProgram program(strList);
    ASSERT_TRUE(program.IsStarted());
    CPlayListView* pView = GetPlayListView();
    ASSERT_NE(nullptr, pView);
    ASSERT_EQ(1, pView->GetPlayListDoc()->GetSongCount());
    pView->GetList().SetCurSel(0);
    pView->SendMessage(WM_COMMAND, ID_TRANSPORT_PLAY, 0);
    PumpUiEvents();
    EXPECT_FALSE(pipe.WasNeeded()) << "the open waited for a writer";
    EXPECT_TRUE(AnyBoxNames(program.Boxes(), pipe.Path()));
    EXPECT_FALSE(IsProjectOpen(pipe.Path()));
    EXPECT_FALSE(program.App().m_bPlaying);
    pView->GetPlayListDoc()->SetModifiedFlag(FALSE);
    EXPECT_EQ(0, program.Close());
}

// A 16 MB line is no path: the list keeps the songs around it and leaves the damage out.
TEST(HostileFilesProgram, APlayListLineLongerThanAnyPathIsLeftOut)
{
    const std::string strList = GetConfigFolder() + "/Long.set";
    const std::string strLong = std::string(16 << 20, 'a') + ".mid 0 0\r\n";
    ASSERT_TRUE(WriteFileAtomically(strList, "first.mid 0 0\r\n" + strLong + "last.mid 5 0\r\n"));
    CInProcessProgram program(strList);
    ASSERT_TRUE(program.IsStarted());
    CPlayListView* pView = GetPlayListView();
    ASSERT_NE(nullptr, pView);
    CPlayListDoc* pDoc = pView->GetPlayListDoc();
    ASSERT_EQ(2, pDoc->GetSongCount());
    EXPECT_EQ("first.mid", pDoc->GetSong(0).strPath.str());
    EXPECT_EQ("last.mid", pDoc->GetSong(1).strPath.str());
    EXPECT_EQ(0, program.Close());
}

// A song the user made read-only, in a folder that would allow its replacement: Save keeps it,
// says why, and leaves the project modified.
TEST(HostileFilesProgram, SavingOverAReadOnlySongKeepsItAndSaysWhy)
{
    const std::string strSong = GetConfigFolder() + "/Kept.mid";
    const std::string kept("MThd\0\0\0\x06\0\0\0\x01\0\x78MTrk\0\0\0\x04\0\xff\x2f\0", 26);
    ASSERT_TRUE(WriteFileAtomically(strSong, kept));
    ASSERT_EQ(0, chmod(strSong.c_str(), 0444));
    CInProcessProgram program(strSong);
    ASSERT_TRUE(program.IsStarted());
    CZentrickDoc* pDoc = GetActiveProjectDoc();
    ASSERT_NE(nullptr, pDoc);
    ASSERT_EQ(strSong, pDoc->GetPathName().str());
    pDoc->SetModifiedFlag(TRUE);
    program.MainFrame()->SendMessage(WM_COMMAND, ID_FILE_SAVE, 0);
    PumpUiEvents();
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(strSong, bytes));
    EXPECT_EQ(kept, bytes);
    ASSERT_FALSE(program.Boxes().GetCalls().empty());
    EXPECT_EQ(strSong + "\n\nCannot write file -- Permission denied", program.Boxes().GetCalls().back().strText);
    EXPECT_TRUE(pDoc->IsModified());
    pDoc->SetModifiedFlag(FALSE);
    EXPECT_EQ(0, program.Close());
}
