// libFuzzer entry: any bytes as an effects bin's drag block. Built only with -DTONVALE_FUZZ=ON
// under clang (scripts/fuzz); the corpus it grows is replayed by zk_plugins_tests.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "plugins/tests/FxDragBlockFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (!RunFxDragBlockFuzzInput(pData, nSize))
        abort();
    return 0;
}
