// libFuzzer entry: any bytes as a groove file in both formats. Built only with
// -DTONVALE_FUZZ=ON under clang (scripts/fuzz); the corpus it grows is replayed by
// zk_commands_tests.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "commands/tests/GrooveFileFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (!RunGrooveFileFuzzInput(pData, nSize))
        abort();
    return 0;
}
