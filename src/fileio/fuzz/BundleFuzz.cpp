// libFuzzer entry: any bytes as a bundle file loaded by its path, and a bundle that loaded saved
// as a work file and loaded again. Built only with -DTONVALE_FUZZ=ON under clang
// (scripts/fuzz); the corpus it grows is replayed by zk_fileio_tests.
#include <cstddef>
#include <cstdint>

#include "fileio/tests/SongFileFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    RunBundleFuzzInput(pData, nSize);
    return 0;
}
