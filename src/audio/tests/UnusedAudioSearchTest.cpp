// The unused-audio search over a tree of project files made in the test: the files of the
// wave-file folder that a work file or a template refers to are kept, the others listed; a
// template of another program is skipped, a damaged work file reported, a project file that
// cannot be opened ends the search with nothing listed.
#include "audio/UnusedAudioSearch.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fileio/tests/DestroySong.h"
#include "fileio/tests/TestWave.h"
#include "fileio/tests/WorkFileBytes.h"
#include "model/Event.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFileImport.h"
#include "platform/audioengine/AudFileSys.h"
#include "platform/base/tests/TestFolder.h"

namespace fs = std::filesystem;

namespace {

struct CReport final : IUnusedAudioSearchReport
{
    BOOL OnFolder(const char* pszFolder) override
    {
        folders.emplace_back(pszFolder);
        return folders.size() < nCancelAt;
    }
    void OnCannotOpen(const char* pszPath) override { cannotOpen.emplace_back(pszPath); }
    void OnUnreadable(const char* pszPath) override { unreadable.emplace_back(pszPath); }

    std::vector<std::string> folders;
    std::vector<std::string> cannotOpen;
    std::vector<std::string> unreadable;
    size_t nCancelAt = SIZE_MAX;
};

class UnusedAudioSearch : public testing::Test
{
protected:
    UnusedAudioSearch()
    {
        char szFolder[4096] = {};
        EXPECT_TRUE(CAudFileSys::GetWaveFileDir(szFolder, sizeof szFolder));
        m_wave = szFolder;
        m_tree = MakeTestFolder() / "disk";
        fs::create_directories(m_tree);
    }

    // Saves a song holding one imported wave at relative under the tree; its audio goes into the
    // wave-file folder. Returns the folder's files that appeared.
    std::vector<std::string> SaveProject(const fs::path& relative)
    {
        const std::vector<std::string> before = WaveFiles();
        const std::string strSource = (m_tree.parent_path() / "source.wav").string();
        WriteWave(strSource, std::vector<float>(2000, 0.25f));
        CSeq* pSeq = CSeq::Create();
        CStream* pStream = CStream::Create(CTrack::Create(pSeq, 0, -1), 0, TRUE);
        CAudEvent* pAudio = CAudEvent::Create();
        EXPECT_TRUE(AudImportAudioFile(strSource.c_str(), 0, pAudio));
        CEvent event;
        event.InitAudio(pAudio);
        CAudEvent::Destroy(pAudio);
        EXPECT_TRUE(pStream->InsertEventAt(0, event));
        const Bytes bytes = SaveBytes(pSeq);
        DestroySong(pSeq);
        fs::create_directories((m_tree / relative).parent_path());
        std::ofstream(m_tree / relative, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                                 static_cast<std::streamsize>(bytes.size()));
        std::vector<std::string> added;
        std::ranges::set_difference(WaveFiles(), before, std::back_inserter(added));
        return added;
    }
    std::vector<std::string> WaveFiles() const
    {
        std::vector<std::string> files;
        for (const auto& entry : fs::directory_iterator(m_wave))
            files.push_back(entry.path().string());
        std::ranges::sort(files);
        return files;
    }
    std::string WaveFile(const char* pszName, const std::string& strContent)
    {
        const std::string strPath = (m_wave / pszName).string();
        std::ofstream(strPath) << strContent;
        return strPath;
    }
    BOOL Search(CReport& report, std::vector<std::string>& unused, const std::string& strActive = {})
    {
        std::vector<CString> found;
        CUnusedAudioSearch search({CString(m_tree.c_str())}, CString(strActive.c_str()), report);
        const BOOL bDone = search.Run(m_wave.c_str(), found);
        unused.assign(found.begin(), found.end());
        return bDone;
    }

    fs::path m_wave;
    fs::path m_tree;
};

}   // namespace

// Files a work file or a template names are kept; what no project names is listed, in its own
// spelling; an empty file, a folder, a foreign template and a link loop change nothing.
TEST_F(UnusedAudioSearch, ListsWhatNoProjectNames)
{
    ASSERT_FALSE(SaveProject("songs/a.WRK").empty());
    ASSERT_FALSE(SaveProject("templates/deep/b.tpl").empty());
    const std::string strOrphan = WaveFile("Orphan.WAV", "sound");
    WaveFile("empty.wav", "");
    fs::create_directory(m_wave / "folder");
    std::ofstream(m_tree / "other.tpl") << "another program's template";
    fs::create_directory_symlink(m_tree, m_tree / "songs" / "loop");
    CReport report;
    std::vector<std::string> unused;
    ASSERT_TRUE(Search(report, unused));
    EXPECT_EQ(std::vector<std::string>{strOrphan}, unused);
    EXPECT_TRUE(report.unreadable.empty());
    EXPECT_TRUE(report.cannotOpen.empty());
    EXPECT_EQ(0, std::ranges::count(report.folders, (m_tree / "songs" / "loop").string())) << "links are not followed";
}

// A damaged work file is reported (the audio it names, unknown, could be listed) and the search
// goes on to the others.
TEST_F(UnusedAudioSearch, ADamagedWorkFileIsReported)
{
    const std::vector<std::string> used = SaveProject("a.wrk");
    ASSERT_EQ(1u, used.size());
    std::ofstream(m_tree / "broken.wrk") << "ZENTRICK but not much else";
    CReport report;
    std::vector<std::string> unused;
    ASSERT_TRUE(Search(report, unused));
    EXPECT_TRUE(unused.empty());
    EXPECT_EQ(std::vector<std::string>{(m_tree / "broken.wrk").string()}, report.unreadable);
}

// A project file that cannot be opened, and a cancel, end the search with nothing listed.
TEST_F(UnusedAudioSearch, AnUnopenableProjectOrACancelListsNothing)
{
    WaveFile("orphan.wav", "sound");
    // A socket can never be opened as a file, whoever runs the test.
    const std::string strSocket = (m_tree / "socket.wrk").string();
    const int nSocket = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(strSocket.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, strSocket.c_str(), strSocket.size() + 1);
    ASSERT_EQ(0, bind(nSocket, reinterpret_cast<sockaddr*>(&address), sizeof address));
    CReport report;
    std::vector<std::string> unused;
    EXPECT_FALSE(Search(report, unused));
    EXPECT_TRUE(unused.empty());
    EXPECT_EQ(std::vector<std::string>{strSocket}, report.cannotOpen);
    close(nSocket);
    fs::remove(strSocket);

    CReport cancelling;
    cancelling.nCancelAt = 1;
    EXPECT_FALSE(Search(cancelling, unused));
    EXPECT_TRUE(unused.empty());
}

// Skipping every root searches nothing.
TEST(UnusedAudioSearchRoots, SkippingEveryRootLeavesNone)
{
    EXPECT_TRUE(GetLocalSearchRoots(1000).empty());
}
