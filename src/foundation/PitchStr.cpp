/*
 * Translates between MIDI pitches, note names and diatonic steps through spelling tables that are
 * parsed and checked while compiling. Going from a pitch, SpellRow picks the row for the spelling
 * and key, the pitch class picks the letter and accidental, and the accidental is taken back out
 * of the pitch to find the letter's octave. Going to a pitch, letter, accidental and octave are
 * added up, and getSpelling finds the table that would write that accidental. The object's one
 * field, the base octave, shifts the numbers in names but not diatonic values.
 */
#include "foundation/PitchStr.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstring>
#include <string_view>

#include "foundation/resources.h"
#include "platform/resources/Resources.h"

namespace {

constexpr int kMinKey = -7;
constexpr int kMaxKey = 7;

// Letters by index: C D E F G A B.
constexpr char kLetters[7] = {'C', 'D', 'E', 'F', 'G', 'A', 'B'};
// Semitones of each plain letter above C. This table, kLetters and the two position tables share
// one index, so their order must stay the same.
constexpr int kLetterSemitone[7] = {0, 2, 4, 5, 7, 9, 11};
// The key from which on the signature sharpens, or up to which it flattens, each letter.
constexpr int kSharpPosition[7] = {2, 4, 6, 1, 3, 5, 7};
// Flats arrive in the reverse order of sharps, so each entry is the letter's sharp position minus
// 8: F has 1 and -7, B has 7 and -1.
constexpr int kFlatPosition[7] = {-6, -4, -2, -7, -5, -3, -1};

struct CSpell
{
    int nLetter = 0;        // index into kLetters
    int nAccidental = 0;    // -2..2 semitones
};
using CSpellRow = std::array<CSpell, 12>;

constexpr int LetterIndex(char ch)
{
    for (int i = 0; i < 7; ++i) {
        if (kLetters[i] == ch)
            return i;
    }
    return -1;
}

// A row is written as twelve names for pitch classes 0..11, "bb" being the double flat.
constexpr CSpellRow ParseRow(std::string_view row)
{
    CSpellRow spells{};
    std::size_t pos = 0;
    for (CSpell& spell : spells) {
        while (row[pos] == ' ')
            ++pos;
        // A character that is no letter name gives -1 here, which RowSpellsItsPitchClasses
        // rejects, so a misspelt letter in a table stops the build.
        spell.nLetter = LetterIndex(row[pos++]);
        std::size_t end = pos;
        while (end < row.size() && row[end] != ' ')
            ++end;
        const std::string_view accidental = row.substr(pos, end - pos);
        spell.nAccidental = accidental == "bb" ? -2 : accidental == "b" ? -1 : accidental == "#" ? 1
                          : accidental == "x" ? 2 : 0;
        pos = end;
    }
    return spells;
}

// The rows must stay in key order, because SpellRow indexes them with nKey - kMinKey: key 0 is row
// 7.
constexpr std::array<CSpellRow, 15> kKeyRows = {
    ParseRow("Dbb Db Ebb Eb Fb F Gb G Ab Bbb Bb Cb"),   // -7
    ParseRow("C Db D Eb Fb F Gb Abb Ab Bbb Bb Cb"),     // -6
    ParseRow("C Db Ebb Eb Fb F Gb G Ab A Bb Cb"),       // -5
    ParseRow("C Db D Eb E F Gb G Ab Bbb Bb Cb"),        // -4
    ParseRow("C Db D Eb Fb F Gb G Ab A Bb B"),          // -3
    ParseRow("C Db D Eb E F F# G Ab A Bb Cb"),          // -2
    ParseRow("C C# D Eb E F Gb G Ab A Bb B"),           // -1
    ParseRow("C Db D Eb E F F# G G# A Bb B"),           // 0
    ParseRow("C C# D D# E F F# G Ab A Bb B"),           // 1
    ParseRow("C C# D Eb E F F# G G# A A# B"),           // 2
    ParseRow("C C# D D# E E# F# G G# A Bb B"),          // 3
    ParseRow("B# C# D D# E F F# G G# A A# B"),          // 4
    ParseRow("C C# D D# E E# F# Fx G# A A# B"),         // 5
    ParseRow("B# C# Cx D# E E# F# G G# A A# B"),        // 6
    ParseRow("B# C# D D# E E# F# Fx G# Gx A# B"),       // 7
};
constexpr CSpellRow kSharpRow = ParseRow("B# Bx Cx D# Dx E# Ex Fx G# Gx A# Ax");
constexpr CSpellRow kCommonRow = ParseRow("C C# D Eb E F F# G G# A Bb B");
constexpr CSpellRow kFlatRow = ParseRow("Dbb Db Ebb Fbb Fb Gbb Gb Abb Ab Bbb Cbb Cb");

// Every entry must name its own pitch class.
constexpr bool RowSpellsItsPitchClasses(const CSpellRow& row)
{
    for (int pc = 0; pc < 12; ++pc) {
        const CSpell& spell = row[pc];
        // The letter is tested first because -1 would index before the table. Adding 12 keeps the
        // remainder from going negative: Cb gives 0 - 1 + 12 = 11, and B# gives 11 + 1 + 12 = 24,
        // so 0.
        if (spell.nLetter < 0 || (kLetterSemitone[spell.nLetter] + spell.nAccidental + 12) % 12 != pc)
            return false;
    }
    return true;
}
constexpr bool AllRowsSpellTheirPitchClasses()
{
    for (const CSpellRow& row : kKeyRows) {
        if (!RowSpellsItsPitchClasses(row))
            return false;
    }
    return RowSpellsItsPitchClasses(kSharpRow) && RowSpellsItsPitchClasses(kCommonRow)
        && RowSpellsItsPitchClasses(kFlatRow);
}
// The octave arithmetic below relies on this: taking the accidental from a pitch must land exactly
// on the letter's own semitone.
static_assert(AllRowsSpellTheirPitchClasses());

// Keys outside the table read as its nearest end rather than past it.
int ClampKey(int nKey)
{
    return std::clamp(nKey, kMinKey, kMaxKey);
}

const CSpellRow& SpellRow(IDiatonicString::EnharmonicSpelling spelling, int nKey)
{
    switch (spelling) {
    case IDiatonicString::esSharps:
        return kSharpRow;
    case IDiatonicString::esCommon:
        return kCommonRow;
    case IDiatonicString::esFlats:
        return kFlatRow;
    default:
        return kKeyRows[ClampKey(nKey) - kMinKey];
    }
}

char AccidentalChar(int nAccidental)
{
    switch (nAccidental) {
    case -2:
        return CPitchStr::chDoubleFlat;
    case -1:
        return CPitchStr::chFlat;
    case 1:
        return CPitchStr::chSharp;
    case 2:
        return CPitchStr::chDoubleSharp;
    default:
        return CPitchStr::chNatural;
    }
}

// The reverse of AccidentalChar, so the two must change together. Any other character counts as no
// accidental.
int AccidentalOfChar(char ch)
{
    switch (ch) {
    case CPitchStr::chDoubleFlat:
        return -2;
    case CPitchStr::chFlat:
        return -1;
    case CPitchStr::chSharp:
        return 1;
    case CPitchStr::chDoubleSharp:
        return 2;
    default:
        return 0;
    }
}

// Sharp positions start at 1 and flat positions end at -1, so no key both sharpens and flattens a
// letter. Key 3 sharpens F (1), C (2) and G (3).
bool KeySharpens(int nKey, int nLetter)
{
    return nKey >= kSharpPosition[nLetter];
}

bool KeyFlattens(int nKey, int nLetter)
{
    return nKey <= kFlatPosition[nLetter];
}

// floor(a / b) and the matching non-negative remainder, for b > 0.
int FloorDiv(int a, int b)
{
    // Plain division rounds toward zero and would put step -1 in octave 0. Here -1 / 7 gives -((1
    // + 6) / 7) = -1, and FloorMod then gives -1 + 7 = 6, the letter B.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

int FloorMod(int a, int b)
{
    return a - b * FloorDiv(a, b);
}

} // namespace

int CPitchStr::PitchToString(int nPitch, int nKey, char* pszText, EnharmonicSpelling spelling)
{
    if (nPitch < 0 || nPitch > 139) {
        std::strcpy(pszText, "???");
        return 0;
    }
    // The mask turns 128..139 into pitch classes 0..11 and leaves 0..127 unchanged.
    const CSpell& spell = SpellRow(spelling, nKey)[(nPitch & 0x7F) % 12];
    pszText[0] = kLetters[spell.nLetter];
    pszText[1] = AccidentalChar(spell.nAccidental);
    if (nPitch >= 128) {
        pszText[2] = '?';
        pszText[3] = 0;
        return 1;
    }
    // The octave of the letter: pitch 60 spelt B# belongs to the octave below.
    const long long nOctave = (nPitch - spell.nAccidental + 12) / 12 - 1 + static_cast<long long>(m_nBaseOctave);
    // The sum is a long long, so no base octave can overflow it. The longest result, -2147483649,
    // takes 11 characters from index 2, which puts the terminator at 13, the last of the 14 bytes.
    char* pszEnd = std::to_chars(pszText + 2, pszText + 14, nOctave).ptr;
    *pszEnd = 0;
    return 1;
}

unsigned short CPitchStr::PitchToDiatonic(int nPitch, int nKey, EnharmonicSpelling spelling)
{
    if (nPitch < 0 || nPitch > 127)
        return 0xFFFF;
    nKey = ClampKey(nKey);
    const CSpell& spell = SpellRow(spelling, nKey)[nPitch % 12];
    const int nLetter = spell.nLetter;
    bool bImplied = false;
    // An accidental is implied when the signature alone would produce it: C# is implied in key 2
    // but not in key 1, and F natural is not implied in key 1, which sharpens F. A signature gives
    // no double accidentals, so those stay explicit.
    switch (spell.nAccidental) {
    case 1:
        bImplied = KeySharpens(nKey, nLetter);
        break;
    case -1:
        bImplied = KeyFlattens(nKey, nLetter);
        break;
    case 0:
        bImplied = !KeySharpens(nKey, nLetter) && !KeyFlattens(nKey, nLetter);
        break;
    default:
        break;
    }
    // The 12 added before the division and the 1 taken off after it let the octave reach -1: pitch
    // 0 spelt B# gives 6 + 7 * (11 / 12 - 1) = -1, stored as 0xFF.
    const int nStep = nLetter + 7 * ((nPitch - spell.nAccidental + 12) / 12 - 1);
    // The accidental characters are ASCII, so bit 15 is free for the implied flag: pitch 60 in key
    // 0 is step 35 with a space, 0x2023, and becomes 0xA023 with the flag.
    unsigned short nValue = static_cast<unsigned short>(
        (static_cast<unsigned char>(AccidentalChar(spell.nAccidental)) << 8) | (nStep & 0xFF));
    if (bImplied)
        nValue |= kImpliedAccidental;
    return nValue;
}

int CPitchStr::DiatonicToPitch(unsigned short nDiatonic, int nKey, EnharmonicSpelling* pSpelling)
{
    nKey = ClampKey(nKey);
    // The signed cast restores steps below 0 that PitchToDiatonic stored in the low byte.
    const int nStep = static_cast<signed char>(nDiatonic & 0xFF);
    // Floor division keeps steps below -7 on a real letter instead of a negative index.
    const int nLetter = FloorMod(nStep, 7);
    const int nOctave = FloorDiv(nStep, 7);
    int nSemitone = kLetterSemitone[nLetter];
    // An implied value ignores its stored accidental and follows nKey, so the same value can sound
    // differently in another key: step 38, an F, is pitch 65 in key 0 and 66 in key 1.
    if (nDiatonic & kImpliedAccidental) {
        if (KeyFlattens(nKey, nLetter))
            nSemitone -= 1;
        else if (KeySharpens(nKey, nLetter))
            nSemitone += 1;
        if (pSpelling)
            *pSpelling = esKeyTable;
    } else {
        const char chAccidental = static_cast<char>(nDiatonic >> 8);
        nSemitone += AccidentalOfChar(chAccidental);
        if (pSpelling)
            *pSpelling = getSpelling(nSemitone, chAccidental, nKey);
    }
    // The result is not limited to 0..127: step -1 without an accidental gives 11 - 12 = -1.
    return nSemitone + 12 * nOctave;
}

int CPitchStr::StringToPitch(char* pszText, int bPitchClass, int nKey, EnharmonicSpelling* pSpelling)
{
    const char* p = pszText;
    while (*p == ' ')
        ++p;
    // The unsigned cast is needed because toupper is undefined for negative characters. An empty
    // text finds no letter and gives -1.
    const int nLetter = LetterIndex(static_cast<char>(std::toupper(static_cast<unsigned char>(*p))));
    if (nLetter < 0)
        return -1;
    ++p;

    char chAccidental = chNatural;
    const char chNext = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    // The first character is already taken as the letter, so in "bb5" the second b is the flat: 11
    // - 1 + 60 = 70 with base octave 0. A double flat is read in its one-character form.
    if (chNext == chNatural || chNext == chDoubleFlat || chNext == chSharp || chNext == chFlat
        || chNext == chDoubleSharp) {
        chAccidental = chNext;
        ++p;
    }
    const int nSemitone = kLetterSemitone[nLetter] + AccidentalOfChar(chAccidental);
    if (pSpelling)
        *pSpelling = getSpelling(nSemitone, chAccidental, nKey);

    while (*p == ' ')
        ++p;
    // Cb has semitone -1, which wraps to 11 and gives 139.
    if (bPitchClass && *p == '?')
        return FloorMod(nSemitone, 12) + 128;

    const bool bNegative = *p == '-';
    if (bNegative)
        ++p;
    // At least one digit is required, so a letter alone is no note name. Text after the digits is
    // not looked at.
    if (*p < '0' || *p > '9')
        return -1;
    long long nOctave = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        // Any octave this large is out of range already; stop growing before it overflows.
        if (nOctave < 1000000)
            nOctave = nOctave * 10 + (*p - '0');
    }
    if (bNegative)
        nOctave = -nOctave;
    // The octave belongs to the letter, as in PitchToString: "B#4" with base octave 0 gives 12 +
    // 48 = 60.
    const long long nPitch = nSemitone + 12 * (nOctave - m_nBaseOctave);
    if (nPitch < 0 || nPitch > 127)
        return -1;
    return static_cast<int>(nPitch);
}

int CPitchStr::GetKeySigName(int nKey, char* pszText, int nSize)
{
    if (nKey < kMinKey || nKey > kMaxKey) {
        if (nSize >= 1)
            pszText[0] = 0;
        return 0;
    }
    // The key names must have consecutive string numbers, starting with key -7; key 0 is
    // IDS_KEYSIG_FIRST + 7.
    return LoadString(IDS_KEYSIG_FIRST + static_cast<UINT>(nKey - kMinKey), pszText, nSize) > 0;
}

int CPitchStr::KeysigOfs(int nKey, int nOffset)
{
    // Returning early keeps keys that the formula would fold: 7 would come out as -5.
    if (nOffset % 12 == 0)
        return nKey;
    // Keys lie on the circle of fifths, where a semitone down adds 5, modulo 12. The 1206 is 1200
    // + 6, and its 6 is taken off again to centre the range: key 0 with offset 2 gives 1216,
    // remainder 4, so -2.
    const long long nSum = nKey + 5LL * nOffset + 1206;
    return static_cast<int>(((nSum % 12) + 12) % 12) - 6;
}

void CPitchStr::Convert(int nPitch, EnharmonicSpelling spelling, int nKey, char* pszText)
{
    PitchToString(nPitch, nKey, pszText, spelling);
}

// Comparing accidentals is enough, because a pitch class and an accidental allow at most one
// letter. The key's table is tried first, so a name it already produces needs no fixed spelling.
// In key 0, Db matches that table, while C# matches neither it nor the sharp or flat row and falls
// to esCommon.
CPitchStr::EnharmonicSpelling CPitchStr::getSpelling(int nPitchClass, char chAccidental, int nKey)
{
    // A letter with its accidental lies within -2..13, so one step of 12 brings it into 0..11.
    if (nPitchClass < 0)
        nPitchClass += 12;
    else if (nPitchClass >= 12)
        nPitchClass -= 12;
    if (chAccidental == AccidentalChar(kKeyRows[ClampKey(nKey) - kMinKey][nPitchClass].nAccidental))
        return esKeyTable;
    if (chAccidental == AccidentalChar(kSharpRow[nPitchClass].nAccidental))
        return esSharps;
    if (chAccidental == AccidentalChar(kFlatRow[nPitchClass].nAccidental))
        return esFlats;
    return esCommon;
}
