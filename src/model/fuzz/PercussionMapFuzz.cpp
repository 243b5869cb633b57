// libFuzzer entry: any bytes as a packed percussion map and as a bindings-page preset. Built
// only with -DTONVALE_FUZZ=ON under clang (scripts/fuzz); the corpus it grows is replayed by
// zk_model_tests.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "model/tests/PercussionMapFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (!RunPercussionMapFuzzInput(pData, nSize))
        abort();
    return 0;
}
