// libFuzzer entry: any bytes as the bus pane's saved block in the track view's view data. Built
// only with -DTONVALE_FUZZ=ON under clang (scripts/fuzz); the corpus it grows is replayed by
// zk_trackview_tests.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "trackview/tests/BusPaneStateFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (!RunBusPaneStateFuzzInput(pData, nSize))
        abort();
    return 0;
}
