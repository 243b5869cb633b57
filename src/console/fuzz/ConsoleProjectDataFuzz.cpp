// libFuzzer entry: any bytes as the console's project blocks and view data. Built only with
// -DTONVALE_FUZZ=ON under clang (scripts/fuzz); the corpus it grows is replayed by
// zk_console_tests.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "console/tests/ConsoleProjectDataFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (!RunConsoleProjectDataFuzzInput(pData, nSize))
        abort();
    return 0;
}
