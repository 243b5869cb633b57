// Replays the song loader's corpora and the clipboard's own through the clipboard import: each
// input is pasted or refused, never crashes or hangs, and a song file that pastes bare pastes
// with a range too. Each input starts with nothing installed behind the song model, as a fuzz
// target's first does, so the files pasted show that the input reaches the song readers itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fileio/tests/ProgramSongSubsystems.h"
#include "platform/testing/SourceFolder.h"
#include "shell/tests/ClipboardImportFuzzInput.h"

TEST(ClipboardImportCorpus, EveryInputIsPastedOrRefused)
{
    int nPasted = 0;
    for (const char* pszFolder : {"src/fileio/tests/corpus", "src/fileio/tests/smf-corpus", "src/shell/tests/clipboard-corpus"}) {
        SCOPED_TRACE(pszFolder);
        for (const auto& entry : std::filesystem::directory_iterator(SourcePath(pszFolder))) {
            if (!entry.is_regular_file())
                continue;
            SCOPED_TRACE(entry.path().filename().string());
            std::ifstream in(entry.path(), std::ios::binary);
            const std::vector<uint8_t> data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            RemoveSongSubsystems();
            const CClipboardImportFuzzResult result = RunClipboardImportFuzzInput(data.data(), data.size());
            if (result.bBare) {
                EXPECT_TRUE(result.bRanged);
                ++nPasted;
            }
        }
    }
    InstallProgramSongSubsystems();
    EXPECT_GT(nPasted, 0);
}
