// Loads a MIDI file into a song once, as a fresh program does, and prints the nanoseconds the
// load took, from opening the file to the loaded song, for the benchmarks that time a first
// load in a process of its own:
//   zk_smfload <file.mid>
#include <chrono>
#include <cstdio>

#include "fileio/MidiFileReader.h"
#include "fileio/WorkFileStatus.h"
#include "model/Seq.h"
#include "platform/base/CFile.h"
#include "platform/base/ProcessMemory.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: zk_smfload <file.mid>\n");
        return 2;
    }
    // As the program's main does before anything else.
    KeepFreedMemoryInProcess();
    BackHeapWithLargePages();
    // The document makes its empty song before it opens the file.
    CSeq* pSeq = CSeq::Create();
    const auto start = std::chrono::steady_clock::now();
    CFile file;
    if (!file.Open(argv[1], CFile::modeRead)) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    int nStatus = -1;
    ReadSmf(file, pSeq, &nStatus);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    if (!IsWorkFileSuccess(nStatus)) {
        std::fprintf(stderr, "%s did not load\n", argv[1]);
        return 1;
    }
    std::printf("%lld\n", static_cast<long long>(std::chrono::nanoseconds(elapsed).count()));
    return 0;
}
