// Writes two bus pane blocks through the block's own writer into one file, one after the other:
// the first with three strips whose state records the strip state record writes, the second
// with a strip that cannot write (so the block ends after the meter style). Prints what each
// was given, for bus_pane_decode.py to read back independently:
//   block <meters on> <mode> <range> <location> <style> <entry count or -1 without a list>
//   entry <bus key> <visible> <height> <size state> <meter range>
// Usage: bus_pane_dump FILE
#include <cstdio>
#include <vector>

#include "platform/base/CFile.h"
#include "trackview/BusPaneState.h"
#include "trackview/StripState.h"

namespace {

void PrintMeters(const CBusPaneMeters& m, int nEntries)
{
    std::printf("block %d %d %d %d %d %d\n", m.bOn, m.nMode, m.nRange, m.nLocation, m.nStyle, nEntries);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: bus_pane_dump FILE\n");
        return 2;
    }
    CFile file(argv[1], CFile::modeCreate | CFile::modeReadWrite);
    CBusPaneMeters meters;
    meters.nMode = 5;
    meters.nRange = 42;
    meters.nLocation = 4;
    meters.nStyle = 3;
    const DWORD kKeys[] = {BusKey::Make(true, 1), BusKey::Make(false, 0), BusKey::Make(true, 0)};
    std::vector<CStripStateRecord> records(3);
    records[0].nHeight = 55;
    records[1].bVisible = 0;
    records[1].nSizeState = 1;
    records[2].nHeight = 120;
    records[2].nMeterRange = 90;
    std::vector<CBusPaneStripWriter> strips;
    for (size_t i = 0; i < records.size(); ++i)
        strips.push_back({kKeys[i], [&records, i](CFile* pFile) {
                              records[i].Write(pFile);
                              return true;
                          }});
    WriteBusPaneBlock(&file, meters, strips);
    PrintMeters(meters, static_cast<int>(strips.size()));
    for (size_t i = 0; i < records.size(); ++i)
        std::printf("entry %u %d %d %d %d\n", static_cast<unsigned>(kKeys[i]), records[i].bVisible, records[i].nHeight,
                    records[i].nSizeState, records[i].nMeterRange);
    CBusPaneMeters second;
    second.bOn = 0;
    strips.push_back({BusKey::Make(false, 1), [](CFile*) { return false; }});
    WriteBusPaneBlock(&file, second, strips);
    PrintMeters(second, -1);
    return 0;
}
