#include "platform/base/ProcessMemory.h"

#include <malloc.h>

namespace {

// The largest threshold the C library accepts on 64-bit machines: blocks above it (a single
// stream of millions of events, a long audio buffer) are still mapped on their own.
constexpr int kMapThresholdBytes = 32 << 20;
constexpr int kTrimThresholdBytes = 128 << 20;

}

bool KeepFreedMemoryInProcess()
{
    // Setting either threshold also stops the library from moving them on its own.
    return mallopt(M_MMAP_THRESHOLD, kMapThresholdBytes) == 1 &&
           mallopt(M_TRIM_THRESHOLD, kTrimThresholdBytes) == 1;
}
