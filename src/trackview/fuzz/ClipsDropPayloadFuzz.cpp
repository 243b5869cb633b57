// libFuzzer entry: any bytes as the data of a drop on the clips pane. Built only with
// -DTONVALE_FUZZ=ON under clang (scripts/fuzz); the corpus it grows is replayed by
// zk_trackview_tests.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "trackview/tests/ClipsDropPayloadFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (!RunClipsDropFuzzInput(pData, nSize))
        abort();
    return 0;
}
