// Files that are not what a song or a play list should be, given to the program as a user gives
// them: a named pipe or a missing file on the command line or in a play list, a play list with a
// line longer than any path, of nothing but folders, or of more songs than a list holds, songs
// and lists padded far beyond what they hold, and a work file whose panel claims a picture of
// the largest size its fields hold. The program refuses them with a message (or leaves the
// damage out) and stays usable, without waiting for a writer or spending its time and memory
// on the damage.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sys/resource.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "app/tests/InProcessProgram.h"
#include "app/tests/ProgramSongFiles.h"
#include "fileio/WorkFileBundle.h"
#include "model/Seq.h"
#include "panels/Panel.h"
#include "panels/ui/PanelView.h"
#include "panels/ui/PanelWnd.h"
#include "platform/audioengine/tests/SndfileWave.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/CMemFile.h"
#include "platform/base/Paths.h"
#include "platform/testing/SourceFolder.h"
#include "platform/ui/CommonDialogScript.h"
#include "shell/EditCommandIds.h"
#include "shell/ui/resources.h"
#include "uikit/ui/AppView.h"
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

CPanelView* FindPanelView(CZentrickDoc* pDoc)
{
    for (CBaseAppView* pView : GetAppViews())
        if (auto* pPanelView = dynamic_cast<CPanelView*>(pView); pPanelView && pPanelView->GetProjectDoc() == pDoc)
            return pPanelView;
    return nullptr;
}

// A field of the process's memory status (/proc/self/status), in kB; -1 when unreadable.
long MemoryStatusKb(const char* pszField)
{
    std::ifstream status("/proc/self/status");
    const std::string strField = std::string(pszField) + ":";
    for (std::string strLine; std::getline(status, strLine);)
        if (strLine.starts_with(strField))
            return std::stol(strLine.substr(strField.size()));
    return -1;
}

// Lets the peak resident size (VmHWM) start again from what the process holds now.
bool ResetMemoryPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return clear.good();
}

double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The peak of the process's resident memory above what it held before, in kB, while the program
// starts on strPath, does what act does (when given), and closes again; -1 when the kernel does
// not tell. Nothing is to show a box meanwhile.
long PeakKbOpening(const std::string& strPath, const std::function<void(CInProcessProgram&)>& act = {})
{
    if (!ResetMemoryPeak())
        return -1;
    const long nBeforeKb = MemoryStatusKb("VmRSS");
    CInProcessProgram program(strPath);
    if (act)
        act(program);
    const long nPeakKb = MemoryStatusKb("VmHWM");
    EXPECT_TRUE(program.IsStarted());
    EXPECT_TRUE(program.Boxes().GetCalls().empty()) << program.Boxes().GetCalls()[0].strText;
    for (CZentrickDoc* pDoc : GetOpenProjects())
        pDoc->SetModifiedFlag(FALSE);
    if (CPlayListView* pView = GetPlayListView())
        pView->GetPlayListDoc()->SetModifiedFlag(FALSE);
    EXPECT_EQ(0, program.Close());
    return nBeforeKb > 0 && nPeakKb > 0 ? nPeakKb - nBeforeKb : -1;
}

// The panel body of the fuzzing corpus that has a run-length picture, and the same body with the
// picture's width and height set to the largest the format holds (what the corpus's
// rle-bitmap-largest-size holds).
constexpr const char* kRichPanel = "src/panels/tests/panel-file-corpus/rich-panel";
constexpr const char* kLargestPicturePanel = "src/panels/tests/panel-file-corpus/rle-bitmap-largest-size";

// A work file of the program's own writing with the rich panel open on a song, whose panel body
// then has its picture's size fields set to the largest values; empty when it cannot be made.
std::string WriteWorkFileWithLargestPanelPicture(const std::string& strPath)
{
    std::string good;
    std::string largest;
    if (!ReadWholeFile(SourcePath(kRichPanel), good) || !ReadWholeFile(SourcePath(kLargestPicturePanel), largest) ||
        good.size() != largest.size())
        return {};
    const std::string strSong = GetConfigFolder() + "/PanelSong.mid";
    if (!WriteFile(QString::fromStdString(strSong), NamedNoteTracksSmf({"Piano", "Bass"})))
        return {};
    {
        CInProcessProgram program(strSong);
        CZentrickDoc* pDoc = GetActiveProjectDoc();
        if (!program.IsStarted() || !pDoc)
            return {};
        program.MainFrame()->SendMessage(WM_COMMAND, ID_NEW_PANEL_VIEW, 0);
        PumpUiEvents();
        CPanelView* pView = FindPanelView(pDoc);
        CMemFile body(reinterpret_cast<BYTE*>(good.data()), static_cast<UINT>(good.size()));
        if (!pView || !pView->GetPanel()->ReadBody(body, good.size(), CPanel::kReadInstance))
            return {};
        pDoc->GetSeq()->SetFileKind(0);
        if (!pDoc->DoSave(strPath.c_str(), TRUE) || program.Close() != 0)
            return {};
    }
    std::string bytes;
    if (!ReadWholeFile(strPath, bytes))
        return {};
    // The work file holds the picture as the body does: the bytes around the size fields are
    // found there and given the largest body's values.
    std::size_t nFirst = 0;
    while (nFirst < good.size() && good[nFirst] == largest[nFirst])
        ++nFirst;
    std::size_t nEnd = good.size();
    while (nEnd > nFirst && good[nEnd - 1] == largest[nEnd - 1])
        --nEnd;
    constexpr std::size_t kContext = 32;
    if (nFirst < kContext || nEnd + kContext > good.size())
        return {};
    const std::size_t nWindowAt = nFirst - kContext;
    const std::size_t nWindow = nEnd - nFirst + 2 * kContext;
    const std::size_t nAt = bytes.find(good.substr(nWindowAt, nWindow));
    if (nAt == std::string::npos)
        return {};
    bytes.replace(nAt, nWindow, largest.substr(nWindowAt, nWindow));
    return WriteFileAtomically(strPath, bytes) ? strPath : std::string();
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

// The picture is refused before its pixels are allocated or drawn: the project opens at the
// memory a plain file takes, with its panel and the panel's controls (only the picture is left
// out), and the program goes on answering.
TEST(HostileFilesProgram, AWorkFileWhosePanelClaimsTheLargestPictureOpensWithoutTheMemory)
{
    const std::string strFile = WriteWorkFileWithLargestPanelPicture(GetConfigFolder() + "/LargestPicture.wrk");
    ASSERT_FALSE(strFile.empty());
    ASSERT_TRUE(ResetMemoryPeak());
    const long nBeforeKb = MemoryStatusKb("VmRSS");
    const double dCpuBefore = ProcessCpuSeconds();
    CInProcessProgram program(strFile);
    ASSERT_TRUE(program.IsStarted());
    CZentrickDoc* pDoc = GetActiveProjectDoc();
    ASSERT_NE(nullptr, pDoc);
    ASSERT_EQ(strFile, pDoc->GetPathName().str());
    const long nPeakKb = MemoryStatusKb("VmHWM");
    std::printf("opening the work file took %.2f s of processor time and %ld kB above the %ld kB held before\n",
                ProcessCpuSeconds() - dCpuBefore, nPeakKb - nBeforeKb, nBeforeKb);
    ASSERT_GT(nBeforeKb, 0);
    EXPECT_LT(nPeakKb - nBeforeKb, 300L * 1024);
    // Only the picture is damaged: the panel opens with the project, with its controls.
    CPanelView* pView = FindPanelView(pDoc);
    ASSERT_NE(nullptr, pView) << "the panel is kept";
    EXPECT_GT(pView->GetPanel()->GetWidgetCount(), 1);
    pView->GetPanelWindow()->UpdateWindow();
    PumpUiEvents();
    EXPECT_EQ(0, program.Close());
}

// A play list that does not open is named with its cause, as a song is, and the program starts
// with a new project; a pipe is not waited on.
TEST(HostileFilesProgram, APlayListThatDoesNotOpenIsNamedWithItsCause)
{
    CGuardedPipe pipe(GetConfigFolder() + "/Fifo.set");
    ASSERT_TRUE(pipe.IsMade());
    const struct
    {
        std::string strPath;
        const char* pszCause;
    } kCases[] = {
        {GetConfigFolder() + "/Missing.set", "Cannot find or open file -- No such file or directory"},
        {pipe.Path(), "Cannot find or open file -- it is a named pipe, not a regular file"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.strPath);
        CInProcessProgram program(c.strPath);
        ASSERT_TRUE(program.IsStarted());
        const auto& calls = program.Boxes().GetCalls();
        ASSERT_EQ(1u, calls.size());
        EXPECT_EQ(c.strPath + "\n\n" + c.pszCause, calls[0].strText);
        EXPECT_EQ(nullptr, GetPlayListView());
        EXPECT_NE(nullptr, GetActiveProjectDoc()) << "a new project";
        EXPECT_EQ(0, program.Close());
    }
    EXPECT_FALSE(pipe.WasNeeded()) << "the open waited for a writer";
}

// Lines of "." name no song: 16 MB of them list nothing, at the memory a list of one song takes.
// A list of more songs than a list holds lists the first 10000 and says so.
TEST(HostileFilesProgram, APlayListListsOnlySongsAndAtMostTenThousand)
{
    const std::string strOne = GetConfigFolder() + "/One.set";
    const std::string strDots = GetConfigFolder() + "/Dots.set";
    const std::string strMany = GetConfigFolder() + "/Many.set";
    ASSERT_TRUE(WriteFileAtomically(strOne, "last.mid 0 0\r\n"));
    {
        std::string dots;
        for (int i = 0; i < (8 << 20); ++i)
            dots += ".\n";
        ASSERT_TRUE(WriteFileAtomically(strDots, dots + "last.mid 0 0\r\n"));
        std::string many;
        for (int i = 0; i < 10001; ++i)
            many += "song" + std::to_string(i) + ".mid 0 0\r\n";
        ASSERT_TRUE(WriteFileAtomically(strMany, many));
    }
    const long nOneKb = PeakKbOpening(strOne);
    const long nDotsKb = PeakKbOpening(strDots);
    std::printf("the one-song list took %ld kB, the list of dots %ld kB\n", nOneKb, nDotsKb);
    ASSERT_GE(nOneKb, 0);
    EXPECT_LT(nDotsKb - nOneKb, 16L * 1024);
    {
        CInProcessProgram program(strDots);
        ASSERT_TRUE(program.IsStarted());
        CPlayListView* pView = GetPlayListView();
        ASSERT_NE(nullptr, pView);
        ASSERT_EQ(1, pView->GetPlayListDoc()->GetSongCount());
        EXPECT_EQ("last.mid", pView->GetPlayListDoc()->GetSong(0).strPath.str());
        EXPECT_TRUE(program.Boxes().GetCalls().empty());
        EXPECT_EQ(0, program.Close());
    }
    CInProcessProgram program(strMany);
    ASSERT_TRUE(program.IsStarted());
    CPlayListView* pView = GetPlayListView();
    ASSERT_NE(nullptr, pView);
    ASSERT_EQ(10000, pView->GetPlayListDoc()->GetSongCount());
    EXPECT_EQ("song9999.mid", pView->GetPlayListDoc()->GetSong(9999).strPath.str());
    ASSERT_EQ(1u, program.Boxes().GetCalls().size());
    EXPECT_EQ(strMany + "\n\nThis play list has more songs than a list can hold: only its first 10000 songs were opened.",
              program.Boxes().GetCalls()[0].strText);
    EXPECT_EQ(0, program.Close());
}

// A song, a play list or an audio file padded with zeros to 64 MB opens (or is imported) as the
// file without the padding is, at its memory: a reader reads what the headers announce and the
// chunks claim, not the file.
TEST(HostileFilesProgram, AFilePaddedFarBeyondWhatItHoldsCostsWhatItHolds)
{
    const std::string strFolder = GetConfigFolder() + "/Padded";
    std::filesystem::remove_all(strFolder);
    std::filesystem::create_directories(strFolder);
    const QByteArray smf = NamedNoteTracksSmf({"Piano", "Bass"});
    const auto LittleEndian = [](qsizetype nValue) {
        QByteArray bytes;
        for (int i = 0; i < 4; ++i)
            bytes += static_cast<char>(nValue >> (8 * i));
        return bytes;
    };
    const QByteArray data = smf.size() % 2 ? smf + '\0' : smf;
    const QByteArray rmid = "RIFF" + LittleEndian(12 + data.size()) + "RMIDdata" + LittleEndian(smf.size()) + data;
    const QString midi = QString::fromStdString(strFolder + "/Song.mid");
    ASSERT_TRUE(WriteFile(midi, smf));
    ASSERT_TRUE(WriteFile(QString::fromStdString(strFolder + "/Song.rmi"), rmid));
    ASSERT_TRUE(SaveAsWorkFile(midi, QString::fromStdString(strFolder + "/Song.wrk")));
    bool bBundled = false;
    ASSERT_TRUE(UseSongFile(midi, [&](CSeq& seq) { bBundled = WriteBundle(&seq, (strFolder + "/Song.bun").c_str()); }));
    ASSERT_TRUE(bBundled);
    ASSERT_TRUE(WriteFileAtomically(strFolder + "/Songs.set", "Song.mid 0 0\r\n"));
    // A second of sound, imported into the song as Insert > Audio File does.
    const std::string strWave = strFolder + "/Sound.wav";
    WriteSndfileSamples(strWave, 1, 44100, std::vector<float>(44100, 0.25f), SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    const auto ImportWave = [&](CInProcessProgram& program) {
        CDict<int, CTrack*>& tracks = GetActiveProjectDoc()->GetSeq()->GetTrackDict();
        const int nTracks = tracks.GetCount();
        CCommonDialogScript dialogs({{IDOK, {strWave}, 1}});
        program.MainFrame()->SendMessage(WM_COMMAND, ID_INSERT_AUDIO_FILE, 0);
        PumpUiEvents();
        EXPECT_EQ(0u, dialogs.GetAnswersLeft());
        EXPECT_EQ(nTracks + 1, tracks.GetCount()) << "the sound is on a track of its own";
    };
    const struct
    {
        const char* pszPadded;
        const char* pszOpened;
        std::function<void(CInProcessProgram&)> act;
    } kCases[] = {
        {"Song.mid", "Song.mid", {}}, {"Song.rmi", "Song.rmi", {}}, {"Song.wrk", "Song.wrk", {}},
        {"Song.bun", "Song.bun", {}}, {"Songs.set", "Songs.set", {}}, {"Sound.wav", "Song.rmi", ImportWave},
    };
    constexpr std::uintmax_t kPadded = 64 << 20;
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszPadded);
        const std::string strOpened = strFolder + "/" + c.pszOpened;
        const long nPlainKb = PeakKbOpening(strOpened, c.act);
        std::filesystem::resize_file(strFolder + "/" + c.pszPadded, kPadded);
        const long nPaddedKb = PeakKbOpening(strOpened, c.act);
        std::printf("%s took %ld kB, padded to 64 MB %ld kB\n", c.pszPadded, nPlainKb, nPaddedKb);
        ASSERT_GE(nPlainKb, 0);
        EXPECT_LT(nPaddedKb - nPlainKb, 16L * 1024);
    }
}
