// libFuzzer entry: any bytes as a play list file, and what they read as written and read again.
// Built only with -DTONVALE_FUZZ=ON under clang (scripts/fuzz); the corpus it grows is replayed
// by zk_fileio_tests.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fileio/PlayListFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    const auto songs = ReadPlayList(std::string_view(reinterpret_cast<const char*>(pData), nSize));
    ReadPlayList(WritePlayList(songs));
    return 0;
}
