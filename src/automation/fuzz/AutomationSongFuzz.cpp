// libFuzzer entry: the song loader with the automation subsystem installed, so that the MIDI
// connection records of a work file (the remote-control list, each track's automation set) are
// read, saved and read again. Built only with -DTONVALE_FUZZ=ON under clang (scripts/fuzz); the
// song corpus it grows is replayed by zk_automation_tests.
#include <cstddef>
#include <cstdint>

#include "fileio/tests/SongFileFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    // The input installs the program's song subsystems, the automation factories among them.
    RunSongFileFuzzInput(pData, nSize);
    return 0;
}
