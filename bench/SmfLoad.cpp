// Loads a MIDI file into a song once, as a fresh program does, and prints the nanoseconds the
// load took, for the benchmarks that time a first load in a process of its own:
//   zk_smfload <file.mid>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "fileio/MidiFileReader.h"
#include "fileio/WorkFileStatus.h"
#include "model/Seq.h"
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
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<BYTE> data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    CSeq* pSeq = CSeq::Create();
    const auto start = std::chrono::steady_clock::now();
    int nStatus = -1;
    ReadSmfBytes(data.data(), data.size(), FALSE, pSeq, &nStatus);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    if (!IsWorkFileSuccess(nStatus)) {
        std::fprintf(stderr, "%s did not load\n", argv[1]);
        return 1;
    }
    std::printf("%lld\n", static_cast<long long>(std::chrono::nanoseconds(elapsed).count()));
    return 0;
}
