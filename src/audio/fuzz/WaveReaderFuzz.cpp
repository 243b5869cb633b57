// libFuzzer entry: any bytes as the wave file an encoder reads and the explorer describes. Built only with
// -DTONVALE_FUZZ=ON under clang (scripts/fuzz); the corpus it grows is replayed by
// zk_audio_tests.
#include <cstddef>
#include <cstdint>

#include "audio/tests/WaveReaderFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    RunWaveReaderFuzzInput(pData, nSize);
    return 0;
}
