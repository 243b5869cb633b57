// Replays the fuzzing corpora (the work files, MIDI files and bundles our writers made, and every
// input that once failed) through the song loader: each must load or fail with a status, never crash
// or hang, and a song that loaded saves again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fileio/WorkFileStatus.h"
#include "fileio/tests/SongFileFuzzInput.h"

TEST(SongFileCorpus, EveryFileLoadsOrFailsWithAStatus)
{
    for (const char* pszFolder : {ZK_FILEIO_CORPUS_DIR, ZK_SMF_CORPUS_DIR}) {
        SCOPED_TRACE(pszFolder);
        int nFiles = 0;
        for (const auto& entry : std::filesystem::directory_iterator(pszFolder)) {
            if (!entry.is_regular_file())
                continue;
            SCOPED_TRACE(entry.path().filename().string());
            std::ifstream in(entry.path(), std::ios::binary);
            const std::vector<uint8_t> data{std::istreambuf_iterator<char>(in),
                                            std::istreambuf_iterator<char>()};
            const CSongFileFuzzResult result = RunSongFileFuzzInput(data.data(), data.size());
            EXPECT_TRUE(result.nLoad >= 0 && result.nLoad <= kWfOk);
            if (IsWorkFileSuccess(result.nLoad)) {
                EXPECT_EQ(kWfOk, result.nSave);
            }
            ++nFiles;
        }
        EXPECT_GT(nFiles, 0);
    }
}

TEST(SongFileCorpus, EveryBundleLoadsOrFailsWithAStatus)
{
    int nFiles = 0;
    for (const auto& entry : std::filesystem::directory_iterator(ZK_BUNDLE_CORPUS_DIR)) {
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<uint8_t> data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const CSongFileFuzzResult result = RunBundleFuzzInput(data.data(), data.size());
        EXPECT_TRUE(result.nLoad >= 0 && result.nLoad <= kWfOk);
        if (IsWorkFileSuccess(result.nLoad)) {
            EXPECT_EQ(kWfOk, result.nSave);
        }
        ++nFiles;
    }
    EXPECT_GT(nFiles, 0);
}
