/*
 * Checks the conversions between MIDI pitches, note names and 16-bit diatonic values, and two key
 * signature helpers. Tables cover each direction by itself, then a loop sends each pitch through
 * both forms and back. Keys count sharps upwards and flats downwards from 0, from -7 to 7, and
 * together with the spelling they choose the letter. The base octave shifts the numbers in names
 * and must be the same for writing and reading, while diatonic steps do not depend on it.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/PitchStr.h"
#include "foundation/resources.h"

namespace {

using Spelling = IDiatonicString::EnharmonicSpelling;
constexpr Spelling kKey = IDiatonicString::esKeyTable;
constexpr Spelling kSharps = IDiatonicString::esSharps;
constexpr Spelling kCommon = IDiatonicString::esCommon;
constexpr Spelling kFlats = IDiatonicString::esFlats;

struct CNameCase
{
    const char* szName;
    int nPitch;
    int nKey;
    Spelling spelling;
    int nBaseOctave;
    const char* szText;
    int nResult;
};

// The second character is the accidental: a blank for a natural, x for a double sharp, a quotation
// mark for a double flat. The octave belongs to the letter, so pitch 60 written as B# is in octave
// 4 and pitch 59 written as Cb in octave 5. Pitches 128 to 139 are classes without an octave: 130
// is class 2, D.
const CNameCase kNameCases[] = {
    {"middle C, base 0", 60, 0, kKey, 0, "C 5", 1},
    {"middle C, base -1", 60, 0, kKey, -1, "C 4", 1},
    {"C sharp in C is Db", 61, 0, kKey, 0, "Db5", 1},
    {"C sharp in D", 61, 2, kKey, 0, "C#5", 1},
    {"sharp forms", 61, 0, kSharps, 0, "Bx4", 1},
    {"flat forms", 61, 0, kFlats, 0, "Db5", 1},
    {"common forms", 63, 5, kCommon, 0, "Eb5", 1},
    {"B# lies in the octave below", 60, 4, kKey, 0, "B#4", 1},
    {"Cb lies in the octave above", 59, -6, kKey, 0, "Cb5", 1},
    {"double flat character", 62, 0, kFlats, 0, "E\"5", 1},
    {"irregular Abb of key -6", 67, -6, kKey, 0, "A\"5", 1},
    {"irregular Fx of key 5", 67, 5, kKey, 0, "Fx5", 1},
    {"lowest pitch spelt B#", 0, 7, kKey, 0, "B#-1", 1},
    {"highest pitch", 127, 0, kKey, 0, "G 10", 1},
    {"base octave shifts every octave", 0, 0, kKey, 3, "C 3", 1},
    {"pitch class", 130, 0, kKey, 0, "D ?", 1},
    {"pitch class spelt by the key", 139, -6, kKey, 0, "Cb?", 1},
    {"pitch above the classes", 140, 0, kKey, 0, "???", 0},
    {"negative pitch", -1, 0, kKey, 0, "???", 0},
    {"key beyond seven sharps reads as seven", 60, 9, kKey, 0, "B#4", 1},
    {"key beyond seven flats reads as seven", 60, -12, kKey, 0, "D\"5", 1},
    {"unknown spelling follows the key", 61, 2, static_cast<Spelling>(9), 0, "C#5", 1},
};

TEST(PitchStr, PitchToStringSpellsLetterAccidentalAndOctave)
{
    for (const CNameCase& c : kNameCases) {
        SCOPED_TRACE(c.szName);
        CPitchStr speller;
        speller.SetBaseOctave(c.nBaseOctave);
        // The old text must be replaced on failure too.
        char text[16] = "garbage";
        EXPECT_EQ(c.nResult, speller.PitchToString(c.nPitch, c.nKey, text, c.spelling));
        EXPECT_STREQ(c.szText, text);
    }
}

TEST(PitchStr, OctaveNumberOfAnExtremeBaseOctaveFitsFourteenBytes)
{
    CPitchStr speller;
    // The smallest int, written this way because 2147483648 does not fit an int. B# lies one
    // octave lower still, so the octave number needs a wider type. The name has 13 characters,
    // which with the terminating zero fill the 14 bytes.
    speller.SetBaseOctave(-2147483647 - 1);
    char text[14];
    ASSERT_EQ(1, speller.PitchToString(0, 4, text, IDiatonicString::esKeyTable));
    EXPECT_STREQ("B#-2147483649", text);
}

TEST(PitchStr, ConvertThroughTheInterfaceSpellsAsPitchToString)
{
    CPitchStr speller;
    speller.SetBaseOctave(-1);
    const CPitchStr copy(speller);
    CPitchStr assigned;
    // The base octave has to survive both copying and assignment, or the name below would show
    // another octave.
    assigned = copy;
    IDiatonicString& names = assigned;
    char text[16];
    // Convert takes the spelling before the key, the other way round from PitchToString.
    names.Convert(61, kKey, 2, text);
    EXPECT_STREQ("C#4", text);
}

// The low byte of nValue is the step, seven to an octave: F in octave 5 is 5 * 7 + 3 = 38, or
// 0x26. The high byte is the accidental's character, with its top bit set when the key signature
// implies it: '#' is 0x23, so an implied sharp gives 0xA3.
struct CDiatonicCase
{
    const char* szName;
    int nPitch;
    int nKey;
    Spelling spelling;
    unsigned short nValue;
};

// An accidental is implied when the key already supplies it: D has F#, so F# needs no sign there
// and F natural does. The step is a signed byte, so the B# below pitch 0 has 0xFF. 0xFFFF means
// that there is no step.
const CDiatonicCase kDiatonicCases[] = {
    {"F# in D: implied sharp", 66, 2, kKey, 0xA326},
    {"F natural in D: printed natural", 65, 2, kKey, 0x2026},
    {"C in C: implied natural", 60, 0, kKey, 0xA023},
    {"Bb in F: implied flat", 70, -1, kKey, 0xE229},
    {"Db in C: printed flat", 61, 0, kKey, 0x6224},
    {"double flat is never implied", 62, -7, kFlats, 0x2225},
    {"B# in seven sharps: implied", 60, 7, kKey, 0xA322},
    {"B# below pitch 0 has step -1", 0, 4, kKey, 0x23FF},
    {"pitch class has no step", 128, 0, kKey, 0xFFFF},
    {"negative pitch", -1, 0, kKey, 0xFFFF},
};

TEST(PitchStr, PitchToDiatonicGivesStepAndAccidental)
{
    CPitchStr speller;
    speller.SetBaseOctave(-1);   // the step never depends on the shown octave
    for (const CDiatonicCase& c : kDiatonicCases) {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(c.nValue, speller.PitchToDiatonic(c.nPitch, c.nKey, c.spelling));
    }
}

struct CToPitchCase
{
    const char* szName;
    unsigned short nValue;
    int nKey;
    int nPitch;
    Spelling spelling;
};

// With the top bit set the key decides and the character is ignored, so 0xA326 is 66 in D but 65
// in C. In the last row 0xF0 is step -16, three octaves down and five letters up, an A: -36 + 9 =
// -27.
const CToPitchCase kToPitchCases[] = {
    {"implied sharp in its key", 0xA326, 2, 66, kKey},
    {"implied accidental follows the key, not the character", 0xA326, 0, 65, kKey},
    {"implied flat in a flat key", 0xA322, -6, 58, kKey},
    {"printed sharp the key table uses", 0x2326, 0, 66, kKey},
    {"printed sharp no table uses here", 0x2326, -1, 66, kCommon},
    {"printed flat in a sharp key", 0x6224, 2, 61, kFlats},
    {"printed double sharp", 0x7822, 0, 61, kSharps},
    {"B# one step below pitch 0", 0x23FF, 4, 0, kKey},
    {"step far below zero stays on its letter", 0x20F0, 0, -27, kKey},
};

TEST(PitchStr, DiatonicToPitchAppliesKeyOrCharacter)
{
    CPitchStr speller;
    for (const CToPitchCase& c : kToPitchCases) {
        SCOPED_TRACE(c.szName);
        // -1 is none of the spellings expected here, so a result that was never written shows up.
        Spelling spelling = static_cast<Spelling>(-1);
        EXPECT_EQ(c.nPitch, speller.DiatonicToPitch(c.nValue, c.nKey, &spelling));
        EXPECT_EQ(c.spelling, spelling);
        // The caller may pass null when it does not want the spelling.
        EXPECT_EQ(c.nPitch, speller.DiatonicToPitch(c.nValue, c.nKey, nullptr));
    }
}

// Every spelling of every pitch in every key reads back as the same pitch, both through its
// name and through its diatonic value.
TEST(PitchStr, NamesAndDiatonicValuesRoundTripInEveryKey)
{
    CPitchStr speller;
    speller.SetBaseOctave(-1);
    for (int nKey = -7; nKey <= 7; ++nKey) {
        for (int s = 0; s <= 3; ++s) {
            const Spelling spelling = static_cast<Spelling>(s);
            for (int nPitch = 0; nPitch <= 127; ++nPitch) {
                SCOPED_TRACE(testing::Message() << "key " << nKey << " spelling " << s << " pitch " << nPitch);
                char text[16];
                // The test stops if this fails, as the name read back below would mean nothing.
                ASSERT_EQ(1, speller.PitchToString(nPitch, nKey, text, spelling));
                EXPECT_EQ(nPitch, speller.StringToPitch(text, 0, nKey, nullptr)) << text;
                const unsigned short nValue = speller.PitchToDiatonic(nPitch, nKey, spelling);
                EXPECT_EQ(nPitch, speller.DiatonicToPitch(nValue, nKey, nullptr));
            }
        }
    }
}

// bPitchClass tells whether a "?" may stand for the octave. A failed reading gives pitch -1.
struct CParseCase
{
    const char* szName;
    const char* szText;
    int bPitchClass;
    int nKey;
    int nBaseOctave;
    int nPitch;
    int nSpelling;   // -1: left unchanged
};

// A name can fail after its spelling was set; in these rows just a missing or wrong letter leaves
// the spelling alone. A blank after the letter is a natural, so "E b 4" fails at the b. G#10 would
// be 10 * 12 + 8 = 128, one too high. Classes wrap within the octave: Cb is -1 and becomes 11, so
// 139, while B# is 12 and becomes 0, so 128.
const CParseCase kParseCases[] = {
    {"lower case with sharp", "c#5", 0, 0, 0, 61, kCommon},
    {"sharp the key table uses", "c#5", 0, 2, 0, 61, kKey},
    {"flat the key table uses", "Db5", 0, 0, 0, 61, kKey},
    {"double sharp is the sharp form", "Bx4", 0, 0, 0, 61, kSharps},
    {"double flat", "C\"5", 0, 0, 0, 58, kFlats},
    {"upper-case B as a flat", "EB4", 0, 0, 0, 51, kKey},
    {"blanks before, between and after", "  E b 4", 0, 0, 0, -1, kKey},
    {"blank natural then octave", " E 4", 0, 0, 0, 52, kKey},
    {"B# in octave -1 is pitch 0", "B#-1", 0, 0, 0, 0, kSharps},
    {"highest pitch", "G10", 0, 0, 0, 127, kKey},
    {"above the highest pitch", "G#10", 0, 0, 0, -1, kKey},
    {"below pitch 0", "C-2", 0, 0, 0, -1, kKey},
    {"no octave", "C", 0, 0, 0, -1, kKey},
    {"sign without digits", "C-", 0, 0, 0, -1, kKey},
    {"octave of many digits", "C99999999999999999999", 0, 0, 0, -1, kKey},
    {"base octave -1", "C4", 0, 0, -1, 60, kKey},
    {"pitch class", "C ?", 1, 0, 0, 128, kKey},
    {"pitch class with flat", "Db?", 1, 0, 0, 129, kKey},
    {"pitch class Cb folds up", "Cb?", 1, -7, 0, 139, kKey},
    {"pitch class B# folds down", "B#?", 1, 4, 0, 128, kKey},
    {"pitch class not allowed", "C ?", 0, 0, 0, -1, kKey},
    {"not a letter", "H5", 0, 0, 0, -1, -1},
    {"empty text", "", 0, 0, 0, -1, -1},
};

TEST(PitchStr, StringToPitchReadsNoteNames)
{
    for (const CParseCase& c : kParseCases) {
        SCOPED_TRACE(c.szName);
        CPitchStr speller;
        speller.SetBaseOctave(c.nBaseOctave);
        std::string text = c.szText;
        Spelling spelling = static_cast<Spelling>(-1);
        EXPECT_EQ(c.nPitch, speller.StringToPitch(text.data(), c.bPitchClass, c.nKey, &spelling));
        EXPECT_EQ(c.nSpelling, static_cast<int>(spelling));
    }
}

TEST(PitchStr, KeysigOfsGivesTheWrittenKey)
{
    struct CCase { int nKey; int nOffset; int nResult; };
    // The written key lies nOffset semitones below the given one, and a semitone is seven steps in
    // the circle of fifths: key 1 down one is 1 - 7 = -6. Where two keys sound alike the one with
    // fewer signs is expected, -5 and not 7. Whole octaves leave even key 7 as it is, and -301
    // acts like -1.
    const CCase cases[] = {
        {0, 2, -2}, {0, -2, 2}, {6, 12, 6}, {6, 1, -1}, {1, 1, -6},
        {7, -24, 7}, {0, -1, -5}, {0, -301, -5}, {-7, 5, -6},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.nKey << " offset " << c.nOffset);
        EXPECT_EQ(c.nResult, CPitchStr::KeysigOfs(c.nKey, c.nOffset));
    }
}

TEST(PitchStr, GetKeySigNameNamesEachKey)
{
    struct CCase { int nKey; int nSize; const char* szText; int nResult; };
    // nSize includes the terminating zero: 4 bytes hold "7 F", and the cut name still counts as
    // success. One byte has room for no character, so the result is 0, as it is for keys outside
    // -7 to 7.
    const CCase cases[] = {
        {-7, 64, "7 Flats (C-Flat)", 1}, {-1, 64, "1 Flat (F)", 1}, {0, 64, "C", 1},
        {1, 64, "1 Sharp (G)", 1}, {6, 64, "6 Sharps (F-Sharp)", 1}, {7, 64, "7 Sharps (C-Sharp)", 1},
        {-7, 4, "7 F", 1}, {0, 1, "", 0}, {8, 64, "", 0}, {-8, 64, "", 0},
    };
    RegisterFoundationResources();
    CPitchStr speller;
    for (const CCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.nKey << " size " << c.nSize);
        char text[64] = "garbage";
        EXPECT_EQ(c.nResult, speller.GetKeySigName(c.nKey, text, c.nSize));
        EXPECT_STREQ(c.szText, text);
    }
}

} // namespace
