// libFuzzer entry: any bytes as the view data of a MIDI view. Built only with -DTONVALE_FUZZ=ON
// under clang (scripts/fuzz); the corpus it grows is replayed by zk_midiviews_tests.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "midiviews/tests/ViewDataFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (!RunViewDataFuzzInput(pData, nSize))
        abort();
    return 0;
}
