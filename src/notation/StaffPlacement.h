#pragma once
// Where the staff drawing puts what it draws, as rules without a device: the steps of a key
// signature's accidentals on each clef, the step a rest of a voice sits on, the runs of an
// expression text drawn in the bold and the normal expression font, and the pedal symbol of a
// sustain value.
// Thread: any.
#include <string_view>
#include <vector>

// The diatonic step of the nIndex-th accidental (0-6) of a key signature on a row of the
// shown clef (ShownClef): sharps in the order F C G D A E B, flats B E A D G C F. Naturals
// cancelling a flat key take the flat steps, other naturals the sharp steps.
int KeySignatureStep(int nShownClef, bool bFlatSteps, int nIndex);

// The step of a rest drawn by voice nVoice of nVoices on a row with top-line step nTopStep:
// one voice rests on the middle line; of two the first one gap lower and the second one gap
// higher. A rest with material of other voices over it (nOverlap > 0) is placed by its rank.
int RestStep(int nTopStep, bool bOneLine, int nVoice, int nVoices, int nOverlap, int nRank);

// One run of an expression text and whether the bold expression font draws it.
struct CExpressionRun
{
    bool bBold;
    std::string_view text;
};
// A dynamic (only the characters "fpmsz() ") splits into runs: "fp " bold, "msz()" normal;
// any other text is one normal run.
std::vector<CExpressionRun> SplitExpressionRuns(std::string_view text);

// The syllable a lyric shows: its first line without the trailing '-' that joins it to the
// next part of its word (*pbHyphen, when given, tells whether there was one), at most 31
// characters.
std::string_view LyricSyllable(const char* pszText, bool* pbHyphen);
// The part of a chord name that is drawn: from its first character that is no space up to its
// first '[', without trailing spaces.
std::string_view ChordNameShown(const char* pszName);

// The note-font symbol of a sustain pedal value: 'P' down from 64, '*' up.
inline char PedalSymbol(int nValue)
{
    return nValue >= 64 ? 'P' : '*';
}
