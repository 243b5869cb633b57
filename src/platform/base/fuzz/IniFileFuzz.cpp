// libFuzzer entry: any bytes as an INI file of the configuration folder, read and written.
// Built only with -DTONVALE_FUZZ=ON under clang (scripts/fuzz); the corpus it grows is replayed
// by zk_platform_base_tests.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/base/tests/SettingsFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (!RunIniFileFuzzInput(pData, nSize))
        std::abort();
    return 0;
}
