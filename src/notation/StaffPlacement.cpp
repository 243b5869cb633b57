/*
 * Works out staff positions and the pieces of text to draw, keeping no state between calls. Steps
 * are diatonic and grow upward, so seven make an octave and two a staff gap. The text functions
 * return views into the caller's characters, which must outlive the result.
 */
#include "notation/StaffPlacement.h"

#include <algorithm>
#include <cstring>

#include "notation/StaffRows.h"

namespace {

// Steps above middle C of each accidental of a treble-clef key signature.
constexpr int kSharpSteps[7] = {10, 7, 11, 8, 5, 9, 6};
constexpr int kFlatSteps[7] = {6, 9, 5, 8, 4, 7, 3};

// How far a clef moves the signature down from where the treble clef has it.
int ClefShift(int nShownClef)
{
    switch (nShownClef) {
    case kClefTenor:
    case kClefAlto:
    case kClefTrebleOctaveDown: return -7;
    case kClefBass: return -14;
    case kClefBassOctaveDown: return -21;
    default: return 0;
    }
}

constexpr std::string_view kBoldDynamics = "fp ";
constexpr std::string_view kNormalDynamics = "msz()";

}  // namespace

int KeySignatureStep(int nShownClef, bool bFlatSteps, int nIndex)
{
    // The first sharp lands on 35 + 10 = 45 in treble, the top line, and on 31 in bass, one gap
    // below that clef's top line at 33.
    int nStep = kMiddleCStep + (bFlatSteps ? kFlatSteps[nIndex] : kSharpSteps[nIndex]) + ClefShift(nShownClef);
    // On the tenor clef F sharp and G sharp would stand above the staff.
    if (nShownClef == kClefTenor && !bFlatSteps && (nIndex == 0 || nIndex == 2))
        nStep -= 7;
    return nStep;
}

int RestStep(int nTopStep, bool bOneLine, int nVoice, int nVoices, int nOverlap, int nRank)
{
    const int nMiddle = bOneLine ? nTopStep : nTopStep - 4;
    const int nBase = nMiddle + 2 + 4 * nVoice - 2 * nVoices;
    // With an overlap the voice term cancels out and the rank alone separates the rests: around
    // middle step 41 with two voices and nOverlap 1, rank 0 gives 41 and rank 1 gives 45.
    return nOverlap > 0 ? nBase + 4 * nRank + 2 * nOverlap - 4 * nVoice : nBase;
}

std::vector<CExpressionRun> SplitExpressionRuns(std::string_view text)
{
    for (const char ch : text) {
        if (kBoldDynamics.find(ch) == std::string_view::npos && kNormalDynamics.find(ch) == std::string_view::npos)
            return {{false, text}};
    }
    // A space counts as bold, so "p f" stays one run while "sfz" gives three; empty text gives no
    // run.
    std::vector<CExpressionRun> runs;
    size_t nStart = 0;
    while (nStart < text.size()) {
        const bool bBold = kBoldDynamics.find(text[nStart]) != std::string_view::npos;
        size_t nEnd = nStart + 1;
        while (nEnd < text.size() && (kBoldDynamics.find(text[nEnd]) != std::string_view::npos) == bBold)
            ++nEnd;
        runs.push_back({bBold, text.substr(nStart, nEnd - nStart)});
        nStart = nEnd;
    }
    return runs;
}

std::string_view LyricSyllable(const char* pszText, bool* pbHyphen)
{
    constexpr size_t kMaxSyllable = 31;
    size_t nLength = std::strcspn(pszText, "\r\n");
    const bool bHyphen = nLength > 0 && pszText[nLength - 1] == '-';
    if (pbHyphen)
        *pbHyphen = bHyphen;
    // The hyphen was read from the whole line and is dropped before the cut, so a line over the
    // limit still reports it.
    return std::string_view(pszText, std::min(bHyphen ? nLength - 1 : nLength, kMaxSyllable));
}

std::string_view ChordNameShown(const char* pszName)
{
    while (*pszName == ' ')
        ++pszName;
    size_t nLength = std::strcspn(pszName, "[");
    while (nLength > 0 && pszName[nLength - 1] == ' ')
        --nLength;
    return std::string_view(pszName, nLength);
}
