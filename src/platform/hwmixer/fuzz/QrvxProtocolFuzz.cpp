// libFuzzer entry: any bytes as one message received from a hardware mixer. Built only with
// -DTONVALE_FUZZ=ON under clang (scripts/fuzz); the corpus it grows is replayed by
// zk_platform_hwmixer_tests.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/hwmixer/tests/QrvxProtocolFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (!RunQrvxProtocolFuzzInput(pData, nSize))
        abort();
    return 0;
}
