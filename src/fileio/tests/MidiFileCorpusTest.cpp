#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fileio/tests/SmfFuzzInput.h"

// Every input the fuzzer kept (seeds and the cases that once failed) is read, written and read
// again without a crash or a sanitizer report.
TEST(MidiFileCorpus, EveryInputIsReadSafely)
{
    int nCount = 0;
    for (const auto& entry : std::filesystem::directory_iterator(ZK_SMF_CORPUS_DIR)) {
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<uint8_t> data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        RunSmfFuzzInput(data.data(), data.size());
        ++nCount;
    }
    EXPECT_GT(nCount, 0);
}
