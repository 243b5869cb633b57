#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "instruments/tests/DefinitionsFuzzInput.h"
#include "platform/testing/SourceFolder.h"

// Every input the fuzzer kept reads, saves and reads back as it did under the fuzzer.
TEST(DefinitionsCorpus, EveryInputReadsAndReadsBack)
{
    int nFiles = 0;
    for (const auto& entry : std::filesystem::directory_iterator(SourcePath("src/instruments/tests/definitions-corpus"))) {
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<uint8_t> data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_TRUE(RunDefinitionsFuzzInput(data.data(), data.size()));
        ++nFiles;
    }
    EXPECT_GT(nFiles, 0);
}
