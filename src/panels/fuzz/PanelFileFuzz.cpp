// libFuzzer entry: any bytes as a panel body, read as instance data and as a panel file, and
// what reads written and read back. Built only with -DTONVALE_FUZZ=ON under clang
// (scripts/fuzz); the corpus it grows is replayed by zk_panels_tests.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "panels/tests/PanelFileFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (!RunPanelFileFuzzInput(pData, nSize))
        abort();
    return 0;
}
