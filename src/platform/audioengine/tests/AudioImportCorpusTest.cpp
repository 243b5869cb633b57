// Replays the audio import's fuzzing corpus (waves we made and every input that once failed):
// each file is imported or refused, never a crash; the seeds named "good-*" import both ways.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/audioengine/tests/AudioImportFuzzInput.h"
#include "platform/testing/SourceFolder.h"

TEST(AudioImportCorpus, EveryFileIsImportedOrRefused)
{
    int nFiles = 0;
    for (const auto& entry : std::filesystem::directory_iterator(SourcePath("src/platform/audioengine/tests/audio-import-corpus"))) {
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<uint8_t> data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const int nImported = RunAudioImportFuzzInput(data.data(), data.size());
        if (name.starts_with("good-")) {
            EXPECT_EQ(2, nImported);
        }
        ++nFiles;
    }
    EXPECT_GT(nFiles, 0);
}
