// Replays the song loader's corpus with the automation subsystem installed (each input installs
// the program's song subsystems), so that the MIDI connection records of its work files are read
// and written too: each file loads or fails with a status, never crashes, and a song that loaded
// saves again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fileio/WorkFileStatus.h"
#include "fileio/tests/SongFileFuzzInput.h"
#include "platform/testing/SourceFolder.h"

TEST(SongCorpusWithAutomation, EveryWorkFileLoadsOrFailsWithAStatus)
{
    int nLoaded = 0;
    for (const auto& entry : std::filesystem::directory_iterator(SourcePath("src/fileio/tests/corpus"))) {
        if (!entry.is_regular_file())
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<uint8_t> data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const CSongFileFuzzResult result = RunSongFileFuzzInput(data.data(), data.size());
        EXPECT_TRUE(IsWorkFileStatus(result.nLoad)) << result.nLoad;
        if (IsWorkFileSuccess(result.nLoad)) {
            EXPECT_EQ(kWfOk, result.nSave);
            ++nLoaded;
        }
    }
    EXPECT_GT(nLoaded, 0);
}
