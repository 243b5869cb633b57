// libFuzzer entry: any bytes as an audio file imported into an event. Built only with
// -DTONVALE_FUZZ=ON under clang (scripts/fuzz); the corpus it grows is replayed by
// zk_platform_audioengine_tests.
#include <cstddef>
#include <cstdint>

#include "platform/audioengine/tests/AudioImportFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    RunAudioImportFuzzInput(pData, nSize);
    return 0;
}
