#pragma once
// The MIDI-number kinds of property: a note with its spelling, a transposition in semitones,
// and 14-bit parameter numbers shown as MSB:LSB or as one number.
// Thread: user-interface thread; values owned by whoever holds them.
#include <memory>

#include "uikit/PropRanged.h"

// A note shown by name in a key signature. The value word holds the MIDI note (0..127, or a
// pitch class 0..11 + 128 for a name without octave) in its low byte and the enharmonic
// spelling (CPitchStr's) in the next. The range, 0..127, is what SetValue takes: a note
// without spelling.
class CPropPitch : public CPropRanged<CPropPitch, int>
{
public:
    CPropPitch(int nValue, int nKey) : CPropRanged(nValue, 0, 127), m_nKey(nKey) {}
    int GetNote() const { return m_value & 0xFF; }
    int GetSpelling() const { return (m_value >> 8) & 0xFF; }

    BOOL IsValidChar(int ch) const override;
    void Format(CString& text, CSeq* pSeq) const override;
    BOOL Parse(const char* pszText, CSeq* pSeq) override;
    // Semitones and octaves within 0..127; a step clears the spelling. A pitch class ignores
    // the keys: it has no neighbours to step to.
    void Nudge(int chKey, CSeq* pSeq) override;
    // The value word.
    void FormatRaw(CString& text, CSeq* pSeq) const override;

private:
    int m_nKey;
};

// A transposition in semitones with an inclusive range; steps of 1 and 12.
class CPropPitchOfs : public CPropRanged<CPropPitchOfs, int>
{
public:
    CPropPitchOfs(int nValue, int nMin, int nMax) : CPropRanged(nValue, nMin, nMax) {}

    BOOL GetRange(std::unique_ptr<CProperty>& pMin, std::unique_ptr<CProperty>& pMax) const override;
    BOOL IsValidChar(int ch) const override;
    void Format(CString& text, CSeq* pSeq) const override;
    BOOL Parse(const char* pszText, CSeq* pSeq) override;
    void Nudge(int chKey, CSeq* pSeq) override;
};

// A 14-bit number (0..16383) shown as MSB:LSB; -1 means none when the minimum allows it.
class CPropMsbLsb : public CPropRanged<CPropMsbLsb, int>
{
public:
    CPropMsbLsb(int nValue, int nMin) : CPropRanged(nValue, nMin, 16383) {}

    BOOL IsValidChar(int ch) const override;
    void Format(CString& text, CSeq* pSeq) const override;
    // "msb:lsb" (or "msb lsb"), or a lone LSB; "-1", "-1:0" and "-1:-1" give -1 when the
    // minimum is -1.
    BOOL Parse(const char* pszText, CSeq* pSeq) override;
    // Steps of 1 and 128 between the minimum and 16383.
    void Nudge(int chKey, CSeq* pSeq) override;
};

// A registered or non-registered parameter number (minimum to 16383), shown as MSB:LSB or as
// one number by the program's display mode (g_bRpnMsbLsb).
class CPropRPN : public CPropRanged<CPropRPN, int>
{
public:
    CPropRPN(int nValue, int nMin) : CPropRanged(nValue, nMin, 16383) {}

    BOOL IsValidChar(int ch) const override;
    void Format(CString& text, CSeq* pSeq) const override;
    BOOL Parse(const char* pszText, CSeq* pSeq) override;
    void Nudge(int chKey, CSeq* pSeq) override;
};

extern template class CPropRanged<CPropPitch, int>;
extern template class CPropRanged<CPropPitchOfs, int>;
extern template class CPropRanged<CPropMsbLsb, int>;
extern template class CPropRanged<CPropRPN, int>;
