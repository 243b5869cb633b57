// Writes groove files of both formats into a folder and prints, as JSON, the patterns they were
// written from (as this program reads them back), for an independent decoder to compare:
//   zk_groove_file_dump <folder>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "commands/GroovePattern.h"

namespace {

// Asks for zero steps and then assigns the whole list, so the step count comes from the vector
// alone. Intervals are in ticks of nResolution per quarter note.
std::unique_ptr<GroovePattern> Pattern(const char* pszName, LONG nResolution, LONG nNumerator, LONG nDenominator,
                                       const std::vector<GrooveStep>& steps, const char* pszDescription = nullptr)
{
    auto pPattern = NewGroovePattern(nResolution, nNumerator, nDenominator, 0, pszName, pszDescription);
    pPattern->steps = steps;
    return pPattern;
}

// The product of the two arguments should fill the pattern: Even(16, 48) gives 768 ticks, which is
// 4 quarter notes of 192.
std::vector<GrooveStep> Even(int nCount, LONG nInterval)
{
    return std::vector<GrooveStep>(static_cast<size_t>(nCount), GrooveStep{nInterval, 0, 0});
}

void PrintPatterns(const std::string& strPath, bool bExtended)
{
    std::ifstream file(strPath, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    CGrooveCursor cursor{bytes};
    int nVersion = 0;
    // Called for both formats. On a file without the header the call fails and leaves the cursor
    // at 0, so fixed records are still read from the first byte.
    ReadGrooveFileHeader(cursor, &nVersion);
    std::printf("{\"path\": \"%s\", \"format\": \"%s\", \"patterns\": [", strPath.c_str(),
                bExtended ? "extended" : "fixed");
    const char* pszSeparator = "";
    // The caller's flag picks the reader, not the bytes, so it must match how the file was
    // written. Resolution 0 asks for no rescaling: "Triplets", built with 320 at 960, prints as 64
    // at 192. The loop ends at the first null pattern.
    while (auto pPattern = bExtended ? ReadExtendedGroove(cursor, 0) : ReadFixedRecordGroove(cursor, 0)) {
        std::printf("%s{\"name\": \"%s\", \"resolution\": %d, \"numerator\": %d, \"denominator\": %d, "
                    "\"flags\": %u, \"description\": \"%s\", \"settings\": [",
                    pszSeparator, pPattern->strName.c_str(), pPattern->nResolution, pPattern->nNumerator,
                    pPattern->nDenominator, pPattern->dwFlags, pPattern->strDescription.c_str());
        for (int i = 0; i < kGrooveSettingCount; ++i)
            std::printf("%s%d", i ? ", " : "", pPattern->settings[i]);
        std::printf("], \"steps\": [");
        for (size_t i = 0; i < pPattern->steps.size(); ++i) {
            const GrooveStep& step = pPattern->steps[i];
            std::printf("%s[%d, %d, %d]", i ? ", " : "", step.nInterval, step.nDuration, step.nVelocity);
        }
        std::printf("]}");
        pszSeparator = ", ";
    }
    std::printf("]}");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: zk_groove_file_dump <folder>\n");
        return 2;
    }
    const std::string strFolder = argv[1];
    std::vector<GrooveStep> swing;
    // Each pair is 320 + 160 = 480 ticks, a quarter note, so eight steps fill the 4/4 measure. The
    // duration of 300 at i == 3 is over 255 and forces two-byte durations.
    for (int i = 0; i < 8; ++i)
        swing.push_back(GrooveStep{i % 2 ? 160 : 320, i == 3 ? 300 : 0, static_cast<BYTE>(i % 2 ? 80 : 110)});
    std::vector<std::unique_ptr<GroovePattern>> extended;
    extended.push_back(Pattern("Swing", 480, 4, 4, swing, "two-byte durations"));
    extended.push_back(Pattern("Push", 96, 4, 4, {{10, 0, 0}, {100, 0, 0}, {200, 0, 0}, {290, 0, 0}}));
    // 60 steps of 48 make 2880 ticks, 15 quarter notes of 192. That is more than the 56 steps of a
    // fixed record, so this one belongs in the extended list.
    extended.push_back(Pattern("Long", 192, 15, 4, Even(60, 48)));
    extended.push_back(Pattern("Wide", 960, 2, 4, Even(2, 960)));
    // Index 3 is "Wide", so this depends on the order of the calls above.
    extended[3]->settings[kGrooveSettingSensitivity] = 50;
    std::vector<std::unique_ptr<GroovePattern>> fixed;
    fixed.push_back(Pattern("Straight", 192, 4, 4, Even(16, 48)));
    fixed.push_back(Pattern("Triplets", 960, 4, 4, Even(12, 320)));
    fixed.push_back(Pattern("Waltz", 192, 3, 4, {{96, 0, 0}, {96, 0, 0}, {192, 0, 0}, {192, 0, 0}}));

    // Both files are built in memory first, so a refused pattern ends the program with 1 before
    // any file is opened. The header goes in once, ahead of the extended patterns; fixed records
    // have none.
    std::string strExtended;
    WriteGrooveFileHeader(strExtended);
    for (auto& pPattern : extended) {
        if (!WriteExtendedGroove(strExtended, *pPattern))
            return 1;
    }
    std::string strFixed;
    for (auto& pPattern : fixed) {
        if (!WriteFixedRecordGroove(strFixed, *pPattern))
            return 1;
    }
    const std::string strExtendedPath = strFolder + "/extended.grv";
    const std::string strFixedPath = strFolder + "/fixed.grv";
    // The unnamed stream closes at the end of the statement, so the bytes are on file before
    // PrintPatterns opens the same path.
    std::ofstream(strExtendedPath, std::ios::binary) << strExtended;
    std::ofstream(strFixedPath, std::ios::binary) << strFixed;
    std::printf("[");
    PrintPatterns(strExtendedPath, true);
    std::printf(", ");
    PrintPatterns(strFixedPath, false);
    std::printf("]\n");
    return 0;
}
