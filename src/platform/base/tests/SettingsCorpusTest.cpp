// Replays the settings stores' fuzzing corpora (hand-made seeds and every input that once
// failed): each file parses, and what it holds survives a write and a read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/base/tests/SettingsFuzzInput.h"

TEST(SettingsCorpus, EveryFileParsesAndRoundTrips)
{
    struct CCorpus { const char* pszFolder; bool (*pfnRun)(const uint8_t*, size_t); };
    for (const CCorpus& corpus : {CCorpus{ZK_REGISTRY_CORPUS_DIR, RunRegistryTextFuzzInput},
                                  CCorpus{ZK_INI_CORPUS_DIR, RunIniFileFuzzInput}}) {
        SCOPED_TRACE(corpus.pszFolder);
        int nFiles = 0;
        for (const auto& entry : std::filesystem::directory_iterator(corpus.pszFolder)) {
            SCOPED_TRACE(entry.path().filename().string());
            std::ifstream in(entry.path(), std::ios::binary);
            const std::vector<uint8_t> data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            EXPECT_TRUE(corpus.pfnRun(data.data(), data.size()));
            ++nFiles;
        }
        EXPECT_GT(nFiles, 0);
    }
}
