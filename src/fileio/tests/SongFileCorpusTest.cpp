// Replays the fuzzing corpora (the work files, MIDI files and bundles our writers made, and every
// input that once failed) through the song loader: each must load or fail with a status, never crash
// or hang, and a song that loaded saves again. Each input starts as a fuzz target's does, with
// nothing installed behind the song model, so a target whose input never reaches the readers fails
// here: without the file library's link every load answers kSongFileNoLink unread.
#include <gtest/gtest.h>

#include "fileio/WorkFileStatus.h"
#include "fileio/tests/ProgramSongSubsystems.h"
#include "fileio/tests/SongFileFuzzInput.h"
#include "model/SongFileLink.h"
#include "platform/testing/Corpus.h"
#include "plugins/SongSubsystems.h"

namespace {

using RunInput = CSongFileFuzzResult (*)(const uint8_t*, size_t);

// Replays the corpus folders through pfnRun; answers how many files loaded.
int ReplayCorpus(std::initializer_list<const char*> folders, RunInput pfnRun)
{
    int nLoaded = 0;
    for (const char* pszFolder : folders) {
        SCOPED_TRACE(pszFolder);
        const std::vector<CCorpusFile> files = ReadCorpus(pszFolder);
        EXPECT_FALSE(files.empty());
        for (const CCorpusFile& file : files) {
            SCOPED_TRACE(file.strName);
            RemoveSongSubsystems();
            const CSongFileFuzzResult result = pfnRun(file.bytes.data(), file.bytes.size());
            EXPECT_TRUE(IsWorkFileStatus(result.nLoad)) << result.nLoad;
            // No seed is one the readers themselves refuse with a general error.
            EXPECT_NE(kSongFileNoLink, result.nLoad) << "the input never reached the song readers";
            if (IsWorkFileSuccess(result.nLoad)) {
                EXPECT_EQ(kWfOk, result.nSave);
                ++nLoaded;
            }
        }
    }
    InstallSongSubsystems();
    return nLoaded;
}

}   // namespace

TEST(SongFileCorpus, EveryFileLoadsOrFailsWithAStatus)
{
    EXPECT_GT(ReplayCorpus({"src/fileio/tests/corpus", "src/fileio/tests/smf-corpus"}, RunSongFileFuzzInput), 0);
}

TEST(SongFileCorpus, EveryBundleLoadsOrFailsWithAStatus)
{
    EXPECT_GT(ReplayCorpus({"src/fileio/tests/bundle-corpus"}, RunBundleFuzzInput), 0);
}
