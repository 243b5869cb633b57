// libFuzzer entry: any bytes as a panel text, compiled as a formula and as an expression and
// evaluated. Built only with -DTONVALE_FUZZ=ON under clang (scripts/fuzz); the corpus it grows
// is replayed by zk_panels_tests.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "panels/tests/FormulaFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (!RunFormulaFuzzInput(pData, nSize))
        abort();
    return 0;
}
