// libFuzzer entry over the standard MIDI file reader (and the writer, for songs that load).
// Built by scripts/fuzz-midi-file only; the corpus it grows is replayed by zk_fileio_tests.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fileio/tests/SmfFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    // Settings the reader looks up go to a private folder, never a developer's own.
    static const bool bConfigured = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "tonvale-fuzz-XXXXXX").string();
        if (const char* pszFolder = mkdtemp(pattern.data()))
            setenv("TONVALE_CONFIG_DIR", pszFolder, 1);
        return true;
    }();
    (void)bConfigured;
    RunSmfFuzzInput(pData, nSize);
    return 0;
}
