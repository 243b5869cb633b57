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
#include "platform/testing/SourceFolder.h"

TEST(SongFileCorpus, EveryFileLoadsOrFailsWithAStatus)
{
    for (const std::string& folder : {SourcePath("src/fileio/tests/corpus"), SourcePath("src/fileio/tests/smf-corpus")}) {
        SCOPED_TRACE(folder);
        int nFiles = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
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
    for (const auto& entry : std::filesystem::directory_iterator(SourcePath("src/fileio/tests/bundle-corpus"))) {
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
