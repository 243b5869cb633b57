// libFuzzer entry: any bytes as an instrument definitions file and an assignments file, read,
// saved and read back. Built only with -DTONVALE_FUZZ=ON under clang (scripts/fuzz); the
// corpus it grows is replayed by zk_instruments_tests.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "instruments/tests/DefinitionsFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (!RunDefinitionsFuzzInput(pData, nSize))
        std::abort();
    return 0;
}
