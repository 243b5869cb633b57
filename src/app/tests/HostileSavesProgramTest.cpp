// Saves that a hostile user or an odd file system makes hard, through the program's own routes
// (its menu commands, its save dialog and scripts other programs send over the session bus): a
// name as long as the file system takes, a name that belongs to a pipe or a device, and a song
// on a read-only file system. The song is saved, or it is refused with a message that says why
// and nothing is written.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/tests/InProcessProgram.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Paths.h"
#include "platform/ui/CommonDialogScript.h"
#include "script/ui/ZelAppHost.h"
#include "shell/ui/DdeServer.h"
#include "shell/ui/resources.h"

namespace {

// One track, one note: what the tests save.
const std::string kSong("MThd\0\0\0\x06\0\0\0\x01\0\x78MTrk\0\0\0\x0c\0\x90\x3c\x64\x78\x80\x3c\0\0\xff\x2f\0", 34);

// Runs a script as another program does over the session bus; its result text.
std::string RunBusScript(const std::string& strScript)
{
    StartZelInterpreter();
    EXPECT_EQ(kDdeAck, ExecuteDdeText(strScript)) << strScript;
    std::string strResult;
    EXPECT_TRUE(AnswerDdeRequest("ReturnMessage", "TEXT", strResult));
    return strResult;
}

// The text of the last message box, empty when none came.
std::string LastBox(CInProcessProgram& program)
{
    const auto& calls = program.Boxes().GetCalls();
    return calls.empty() ? std::string() : calls.back().strText;
}

mode_t KindOf(const std::string& strPath)
{
    struct stat st {};
    return lstat(strPath.c_str(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

// A read-only file system holding one song, seen by the test's thread alone: a small tmpfs
// mounted in a mount namespace of the thread's own (the program's windows and files are that
// thread's too), remounted read-only once the song is on it. The thread returns to its own
// namespace at the end, and the file system goes with the namespace. Making one needs the right
// to mount; IsMade says whether it worked and Why why not.
class CReadOnlySongFolder
{
public:
    explicit CReadOnlySongFolder(const std::string& strFolder) : m_strFolder(strFolder)
    {
        char szCwd[PATH_MAX];
        m_bCwd = getcwd(szCwd, sizeof szCwd) != nullptr;
        if (m_bCwd)
            m_strCwd = szCwd;
        m_nOwnNamespace = open("/proc/thread-self/ns/mnt", O_RDONLY | O_CLOEXEC);
        std::filesystem::create_directories(strFolder);
        if (m_nOwnNamespace < 0 || unshare(CLONE_NEWNS) != 0) {
            m_strWhy = std::string("no mount namespace of its own: ") + std::strerror(errno);
            return;
        }
        m_bUnshared = true;
        // Private first: nothing mounted here may reach the namespace the thread came from.
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tonvale-test", strFolder.c_str(), "tmpfs", 0, "size=1m") != 0 ||
            !WriteFileAtomically(SongPath(), kSong) ||
            mount(nullptr, strFolder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
            m_strWhy = std::string("no read-only file system: ") + std::strerror(errno);
            return;
        }
        m_bMade = true;
    }
    ~CReadOnlySongFolder()
    {
        if (m_bUnshared && setns(m_nOwnNamespace, CLONE_NEWNS) != 0)
            ADD_FAILURE() << "the thread stays in the test's mount namespace: " << std::strerror(errno);
        if (m_nOwnNamespace >= 0)
            close(m_nOwnNamespace);
        // Joining a namespace takes the thread to its root folder.
        if (m_bCwd && chdir(m_strCwd.c_str()) != 0)
            ADD_FAILURE() << "the working folder is lost: " << std::strerror(errno);
    }
    CReadOnlySongFolder(const CReadOnlySongFolder&) = delete;
    CReadOnlySongFolder& operator=(const CReadOnlySongFolder&) = delete;

    bool IsMade() const { return m_bMade; }
    const std::string& Why() const { return m_strWhy; }
    std::string SongPath() const { return m_strFolder + "/Song.mid"; }

private:
    std::string m_strFolder;
    std::string m_strCwd;
    bool m_bCwd = false;
    int m_nOwnNamespace = -1;
    bool m_bUnshared = false;
    bool m_bMade = false;
    std::string m_strWhy;
};

} // namespace

// A song whose name is as long as the file system takes (251 bytes of Cyrillic, 118 letters)
// opens, saves under its name, and is saved as another name of 255 bytes.
TEST(HostileSavesProgram, ASongUnderTheLongestNamesSaves)
{
    std::string strName;
    for (int i = 0; i < 24; ++i)
        strName += "Песня";
    strName += "аааx.mid";
    ASSERT_EQ(251u, strName.size());
    const std::string strSong = GetConfigFolder() + "/" + strName;
    const std::string strOther = GetConfigFolder() + "/" + std::string(251, 'b') + ".mid";
    {
        std::ofstream file(strSong, std::ios::binary);
        ASSERT_TRUE(file.write(kSong.data(), static_cast<std::streamsize>(kSong.size())));
    }
    CInProcessProgram program(strSong);
    ASSERT_TRUE(program.IsStarted());
    CZentrickDoc* pDoc = GetActiveProjectDoc();
    ASSERT_NE(nullptr, pDoc);
    ASSERT_EQ(strSong, pDoc->GetPathName().str());
    // Moved away: the file under the name afterwards is the save's.
    ASSERT_EQ(0, std::rename(strSong.c_str(), (strSong.substr(0, strSong.size() - 3) + "old").c_str()));

    pDoc->SetModifiedFlag(TRUE);
    program.MainFrame()->SendMessage(WM_COMMAND, ID_FILE_SAVE, 0);
    PumpUiEvents();
    EXPECT_EQ("", LastBox(program));
    EXPECT_FALSE(pDoc->IsModified());
    EXPECT_TRUE(std::filesystem::is_regular_file(strSong)) << "saved under its name";

    EXPECT_EQ("1 ", RunBusScript("(FileSaveAs \"" + strOther + "\")"));
    EXPECT_EQ("", LastBox(program));
    EXPECT_TRUE(std::filesystem::is_regular_file(strOther));
    EXPECT_EQ(0, program.Close());
}

// A name that belongs to a pipe or a device is no place for a song: a script's Save As or
// Extract and the save dialog are refused with a message that names what the name is, without
// asking to replace it, and the pipe and the device stay as they were.
TEST(HostileSavesProgram, ASaveOverAPipeOrADeviceIsRefusedAndWritesNothing)
{
    const std::string strFolder = GetConfigFolder() + "/Nodes";
    std::filesystem::remove_all(strFolder);
    std::filesystem::create_directories(strFolder);
    const std::string strSong = strFolder + "/Song.mid";
    const std::string strPipe = strFolder + "/pipe.mid";
    const std::string strDevice = strFolder + "/null.mid";
    ASSERT_TRUE(WriteFileAtomically(strSong, kSong));
    ASSERT_EQ(0, mkfifo(strPipe.c_str(), 0600));
    // A device node of the system's null device where the test may make one, else a link to it.
    const bool bNode = mknod(strDevice.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    if (!bNode)
        std::filesystem::create_symlink("/dev/null", strDevice);
    const struct
    {
        std::string strPath;
        mode_t nKind;
        const char* pszCause;
    } kCases[] = {
        {strPipe, S_IFIFO, "Cannot write file -- it is a named pipe, not a regular file"},
        {strDevice, static_cast<mode_t>(bNode ? S_IFCHR : S_IFLNK), "Cannot write file -- it is a device, not a regular file"},
    };

    CInProcessProgram program(strSong);
    ASSERT_TRUE(program.IsStarted());
    CZentrickDoc* pDoc = GetActiveProjectDoc();
    ASSERT_NE(nullptr, pDoc);
    EXPECT_EQ("1 ", RunBusScript("(FileMerge \"" + strSong + "\")")) << "the clipboard holds the song";
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.strPath);
        for (const char* pszKeyword : {"FileSaveAs", "FileExtract"}) {
            SCOPED_TRACE(pszKeyword);
            EXPECT_EQ("0 ", RunBusScript(std::string("(") + pszKeyword + " \"" + c.strPath + "\")"));
            EXPECT_EQ(c.strPath + "\n\n" + c.pszCause, LastBox(program));
            EXPECT_EQ(c.nKind, KindOf(c.strPath));
        }

        // Save As: the name is refused and the dialog comes again, where the user cancels.
        const size_t nBoxes = program.Boxes().GetCalls().size();
        CCommonDialogScript dialogs({{IDOK, {c.strPath}, 4}, {IDCANCEL, {}, 0}});
        program.MainFrame()->SendMessage(WM_COMMAND, ID_FILE_SAVE_AS, 0);
        PumpUiEvents();
        EXPECT_EQ(2u, dialogs.GetTitles().size());
        ASSERT_EQ(nBoxes + 1, program.Boxes().GetCalls().size()) << "one box: no question to replace it";
        EXPECT_EQ(c.strPath + "\n\n" + c.pszCause, LastBox(program));
        EXPECT_EQ(c.nKind, KindOf(c.strPath));
        EXPECT_EQ(strSong, pDoc->GetPathName().str());
    }
    EXPECT_EQ(S_IFCHR, KindOf("/dev/null"));
    EXPECT_EQ(0, program.Close());
}

// A song on a read-only file system is kept, and Save says why: the file system is read-only,
// which is no matter of permissions.
TEST(HostileSavesProgram, ASaveOnAReadOnlyFileSystemSaysSo)
{
    CReadOnlySongFolder folder(GetConfigFolder() + "/ReadOnly");
    if (!folder.IsMade())
        GTEST_SKIP() << folder.Why();
    CInProcessProgram program(folder.SongPath());
    ASSERT_TRUE(program.IsStarted());
    CZentrickDoc* pDoc = GetActiveProjectDoc();
    ASSERT_NE(nullptr, pDoc);
    ASSERT_EQ(folder.SongPath(), pDoc->GetPathName().str());
    pDoc->SetModifiedFlag(TRUE);
    program.MainFrame()->SendMessage(WM_COMMAND, ID_FILE_SAVE, 0);
    PumpUiEvents();
    EXPECT_EQ(folder.SongPath() + "\n\nCannot write file -- Read-only file system", LastBox(program));
    EXPECT_TRUE(pDoc->IsModified());
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(folder.SongPath(), bytes));
    EXPECT_EQ(kSong, bytes);
    EXPECT_EQ(0, program.Close());
}
