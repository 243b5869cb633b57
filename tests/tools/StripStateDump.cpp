// Writes strip state records through the record's own Write into one file, one after another,
// and prints the fields each was given (one line per record, space-separated), for
// strip_state_decode.py to read back independently.
// Usage: strip_state_dump FILE
#include <cstdio>

#include "platform/base/CFile.h"
#include "trackview/StripState.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: strip_state_dump FILE\n");
        return 2;
    }
    CStripStateRecord records[3];
    records[1].bVisible = 0;
    records[1].dReal = -2.5;
    records[1].nHeight = 123;
    records[1].nSizeState = 0;
    records[1].nMeterStyle = 3;
    records[1].nMeterLocation = 2;
    records[1].nMeterRange = 90;
    records[1].nMeterMode = 5;
    records[2].nHeight = 18;
    records[2].nSizeState = 1;
    records[2].nMeterRange = 12;
    records[2].bMeterShown = 0;
    CFile file(argv[1], CFile::modeCreate | CFile::modeReadWrite);
    for (const CStripStateRecord& r : records) {
        r.Write(&file);
        std::printf("%d %.17g %d %d %d %d %d %d %d\n", r.bVisible, r.dReal, r.nHeight, r.nSizeState, r.nMeterStyle,
                    r.nMeterLocation, r.nMeterRange, r.nMeterMode, r.bMeterShown);
    }
    return 0;
}
