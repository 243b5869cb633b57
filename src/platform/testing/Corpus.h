#pragma once
// The files of a fuzzing corpus in the source tree (hand-made seeds and every input that once
// failed), read whole for a test that replays them through the fuzz target's input function.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/testing/SourceFolder.h"

struct CCorpusFile
{
    std::string strName;
    std::vector<uint8_t> bytes;
};

// The regular files below pszRelative ("src/model/tests/percussion-corpus"), in no set order.
inline std::vector<CCorpusFile> ReadCorpus(const char* pszRelative)
{
    std::vector<CCorpusFile> files;
    for (const auto& entry : std::filesystem::directory_iterator(SourcePath(pszRelative))) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files.push_back({entry.path().filename().string(),
                         {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}});
    }
    return files;
}
