// libFuzzer entry: any bytes through the song clipboard's import, as another program's block
// with and without a range. Built only with -DTONVALE_FUZZ=ON under clang (scripts/fuzz); the
// corpora it grows are replayed by zk_shell_tests.
#include <cstddef>
#include <cstdint>

#include "shell/tests/ClipboardImportFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    RunClipboardImportFuzzInput(pData, nSize);
    return 0;
}
