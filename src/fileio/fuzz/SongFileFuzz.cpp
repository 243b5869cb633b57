// libFuzzer entry: any bytes through the song loader, and a song that loaded through the saver
// and the loader again. Built only with -DTONVALE_FUZZ=ON under clang (scripts/fuzz); the
// corpora it grows are replayed by zk_fileio_tests.
#include <cstddef>
#include <cstdint>

#include "fileio/tests/SongFileFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    RunSongFileFuzzInput(pData, nSize);
    return 0;
}
