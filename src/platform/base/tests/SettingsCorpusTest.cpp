// Replays the settings stores' fuzzing corpora (hand-made seeds and every input that once
// failed): each file parses, and what it holds survives a write and a read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/base/tests/SettingsFuzzInput.h"
#include "platform/testing/SourceFolder.h"

TEST(SettingsCorpus, EveryFileParsesAndRoundTrips)
{
    struct CCorpus { std::string folder; bool (*pfnRun)(const uint8_t*, size_t); };
    for (const CCorpus& corpus : {CCorpus{SourcePath("src/platform/base/tests/registry-corpus"), RunRegistryTextFuzzInput},
                                  CCorpus{SourcePath("src/platform/base/tests/ini-corpus"), RunIniFileFuzzInput}}) {
        SCOPED_TRACE(corpus.folder);
        int nFiles = 0;
        for (const auto& entry : std::filesystem::directory_iterator(corpus.folder)) {
            SCOPED_TRACE(entry.path().filename().string());
            std::ifstream in(entry.path(), std::ios::binary);
            const std::vector<uint8_t> data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            EXPECT_TRUE(corpus.pfnRun(data.data(), data.size()));
            ++nFiles;
        }
        EXPECT_GT(nFiles, 0);
    }
}
