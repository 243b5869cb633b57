#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "notation/StaffPlacement.h"
#include "notation/StaffRows.h"

namespace {

// Steps relative to each clef's top line, so each row of the table reads as lines and spaces:
// 0 the top line, -1 the space below, -8 the bottom line.
std::vector<int> SignatureFromTopLine(int nClef, bool bFlats)
{
    std::vector<int> steps;
    for (int i = 0; i < 7; ++i)
        steps.push_back(KeySignatureStep(nClef, bFlats, i) - TopLineStep(nClef));
    return steps;
}

TEST(StaffPlacement, KeySignaturesSitOnTheirLinesOnEachClef)
{
    struct CCase { const char* szName; int nClef; std::vector<int> sharps; std::vector<int> flats; };
    const CCase cases[] = {
        // F5 C5 G5 D5 A4 E5 B4 and B4 E5 A4 D5 G4 C5 F4 below the treble's top line F5.
        {"treble", kClefTreble, {0, -3, 1, -2, -5, -1, -4}, {-4, -1, -5, -2, -6, -3, -7}},
        // The same pattern two octaves lower under the bass's top line A3.
        {"bass", kClefBass, {-2, -5, -1, -4, -7, -3, -6}, {-6, -3, -7, -4, -8, -5, -9}},
        {"alto", kClefAlto, {-1, -4, 0, -3, -6, -2, -5}, {-5, -2, -6, -3, -7, -4, -8}},
        // On the tenor clef F sharp and G sharp drop an octave into the staff.
        {"tenor", kClefTenor, {-6, -2, -5, -1, -4, 0, -3}, {-3, 0, -4, -1, -5, -2, -6}},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(c.sharps, SignatureFromTopLine(c.nClef, false));
        EXPECT_EQ(c.flats, SignatureFromTopLine(c.nClef, true));
    }
}

TEST(StaffPlacement, RestsOfVoicesLieAroundTheMiddleLine)
{
    const int nTop = TopLineStep(kClefTreble);
    const int nMiddle = nTop - 4;
    struct CCase { const char* szName; int nVoice; int nVoices; int nOverlap; int nRank; int nExpected; };
    const CCase cases[] = {
        {"one voice", 0, 1, 0, 0, nMiddle},
        {"first of two, a gap lower", 0, 2, 0, 0, nMiddle - 2},
        {"second of two, a gap higher", 1, 2, 0, 0, nMiddle + 2},
        {"overlapped rest of the first voice placed by its rank", 0, 2, 1, 1, nMiddle + 4},
        {"overlapped rest of the second voice", 1, 2, 2, 0, nMiddle + 2},
    };
    for (const CCase& c : cases)
        EXPECT_EQ(c.nExpected, RestStep(nTop, false, c.nVoice, c.nVoices, c.nOverlap, c.nRank)) << c.szName;
    EXPECT_EQ(nTop, RestStep(nTop, true, 0, 1, 0, 0)) << "a one-line staff rests on its line";
}

TEST(StaffPlacement, DynamicsSplitIntoBoldAndNormalRuns)
{
    struct CCase { const char* szText; std::vector<std::pair<bool, std::string>> runs; };
    const CCase cases[] = {
        {"sfz", {{false, "s"}, {true, "f"}, {false, "z"}}},
        {"mf", {{false, "m"}, {true, "f"}}},
        {"(pp)", {{false, "("}, {true, "pp"}, {false, ")"}}},
        {"fp sfz", {{true, "fp "}, {false, "s"}, {true, "f"}, {false, "z"}}},
        {"cresc.", {{false, "cresc."}}},
        {"dolce", {{false, "dolce"}}},
    };
    for (const CCase& c : cases) {
        std::vector<std::pair<bool, std::string>> runs;
        for (const CExpressionRun& run : SplitExpressionRuns(c.szText))
            runs.emplace_back(run.bBold, std::string(run.text));
        EXPECT_EQ(c.runs, runs) << c.szText;
    }
}

TEST(StaffPlacement, PedalValuesChooseTheirSymbol)
{
    EXPECT_EQ('*', PedalSymbol(0));
    EXPECT_EQ('*', PedalSymbol(63));
    EXPECT_EQ('P', PedalSymbol(64));
    EXPECT_EQ('P', PedalSymbol(127));
}

}  // namespace
