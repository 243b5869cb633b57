// libFuzzer entry: any bytes as a ZEL program run on a small document. Built only with
// -DTONVALE_FUZZ=ON under clang (scripts/fuzz); the corpus it grows is replayed by
// zk_script_tests.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "script/tests/ZelFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (!RunZelFuzzInput(pData, nSize))
        abort();
    return 0;
}
