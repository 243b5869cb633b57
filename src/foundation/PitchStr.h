#pragma once
// Note names for MIDI pitches and the diatonic steps notation draws them on, spelt for a key
// signature and an enharmonic preference. The notation, the piano roll, the event list and the
// instrument definitions all spell through this class so that a pitch reads the same everywhere.
// Thread: a value type; the shared instance is read by the user-interface thread only.
#include "platform/base/Types.h"

// What the instrument definitions need from a pitch speller: one pitch's name.
class IDiatonicString
{
public:
    // How a pitch is spelt: by the key signature's table, or by one fixed table for every key.
    // Spellings come from files and properties as plain numbers; the fixed type keeps an unknown
    // one a valid value, which spells by the key.
    enum EnharmonicSpelling : int
    {
        esKeyTable = 0,
        esSharps = 1,
        esCommon = 2,
        esFlats = 3,
    };

    // Writes the pitch's name into text (room for at least 14 bytes).
    virtual void Convert(int nPitch, EnharmonicSpelling spelling, int nKey, char* pszText) = 0;

    virtual ~IDiatonicString() = default;
};

// Pitches are MIDI note numbers 0..127; 128..139 stand for pitch class 0..11 without an octave.
// Keys count sharps (1..7) or flats (-1..-7); a key outside that range is read as the nearest end.
// A diatonic value holds the diatonic step (letter index + 7 x octave, octave 0 being pitches
// 0..11) as a signed low byte and the accidental character in the high byte, with bit 15 set when
// the key signature supplies that accidental.
class CPitchStr : public IDiatonicString
{
public:
    // Accidental characters of note names and diatonic values.
    static constexpr char chNatural = ' ';
    static constexpr char chSharp = '#';
    static constexpr char chFlat = 'b';
    static constexpr char chDoubleSharp = 'x';
    static constexpr char chDoubleFlat = '"';
    // Set in a diatonic value when the accidental comes from the key signature.
    static constexpr unsigned short kImpliedAccidental = 0x8000;

    CPitchStr() = default;
    CPitchStr(const CPitchStr& other) = default;
    CPitchStr& operator=(const CPitchStr& other) = default;

    // The octave number shown for pitches 60..71, less 5: 0 names pitch 60 "C 5".
    void SetBaseOctave(int nBaseOctave) { m_nBaseOctave = nBaseOctave; }
    int GetBaseOctave() const { return m_nBaseOctave; }

    // Letter, accidental character, then the octave number, or '?' for a pitch class. Returns 0
    // and writes "???" for a pitch outside 0..139. Text needs room for at least 14 bytes.
    int PitchToString(int nPitch, int nKey, char* pszText, EnharmonicSpelling spelling);
    // 0xFFFF for a pitch outside 0..127.
    unsigned short PitchToDiatonic(int nPitch, int nKey, EnharmonicSpelling spelling);
    // The pitch a diatonic value stands for in the key; pSpelling (may be null) receives the
    // spelling that produces that accidental.
    int DiatonicToPitch(unsigned short nDiatonic, int nKey, EnharmonicSpelling* pSpelling);
    // Reads a note name ("c#5", "Eb -1", "F#?" when bPitchClass allows it). Returns the pitch,
    // the pitch class + 128, or -1 when the text is no note name or the pitch lies outside
    // 0..127. pSpelling (may be null) receives the spelling once the letter and accidental read.
    int StringToPitch(char* pszText, int bPitchClass, int nKey, EnharmonicSpelling* pSpelling);
    // Copies the key's name from the string resources, cut to nSize - 1 bytes. Returns 0 with
    // an empty text for a key outside -7..7 or a name that is missing.
    int GetKeySigName(int nKey, char* pszText, int nSize);

    // The key signature of music written nOffset semitones below its sound: within -6..5, or
    // nKey itself when the offset is whole octaves.
    static int KeysigOfs(int nKey, int nOffset);

    void Convert(int nPitch, EnharmonicSpelling spelling, int nKey, char* pszText) override;

private:
    static EnharmonicSpelling getSpelling(int nPitchClass, char chAccidental, int nKey);

    int m_nBaseOctave = 0;
};
