// Writes the benchmark's MIDI file, for comparisons with other tools:
//   zk_smfgen <events> <out.mid>
#include <cstdio>
#include <cstdlib>

#include "SmfGenerator.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: zk_smfgen <events> <out.mid>\n");
        return 2;
    }
    const std::vector<uint8_t> data = MakeBenchSmf(std::atoi(argv[1]));
    FILE* pFile = std::fopen(argv[2], "wb");
    if (!pFile || std::fwrite(data.data(), 1, data.size(), pFile) != data.size()) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return std::fclose(pFile) == 0 ? 0 : 1;
}
