#pragma once
// The MIDI-number kinds of property: a note with its spelling, a transposition in semitones,
// and 14-bit parameter numbers shown as MSB:LSB or as one number.
// Thread: user-interface thread; values owned by whoever holds them.
#include <memory>

#include "uikit/Property.h"

// A note shown by name in a key signature. The value word holds the MIDI note (0..127, or a
// pitch class 0..11 + 128 for a name without octave) in its low byte and the enharmonic
// spelling (CPitchStr's) in the next.
class CPropPitch : public CProperty
{
public:
    CPropPitch(int nValue, int nKey) : m_nValue(nValue), m_nKey(nKey) {}
    int Get() const { return m_nValue; }
    void Set(int nValue) { m_nValue = nValue; }
    int GetNote() const { return m_nValue & 0xFF; }
    int GetSpelling() const { return (m_nValue >> 8) & 0xFF; }

    std::unique_ptr<CProperty> Clone() const override;
    BOOL Assign(const CProperty& other) override;
    // The whole value word.
    void GetValue(VARIANT& var) const override;
    // A note 0..127; the spelling is cleared.
    BOOL SetValue(const VARIANT& var) override;
    BOOL IsValidChar(int ch) const override;
    void Format(CString& text, CSeq* pSeq) const override;
    BOOL Parse(const char* pszText, CSeq* pSeq) override;
    // Semitones and octaves within 0..127; a step clears the spelling. A pitch class ignores
    // the keys: it has no neighbours to step to.
    void Nudge(int chKey, CSeq* pSeq) override;
    // The value word.
    void FormatRaw(CString& text, CSeq* pSeq) const override;

private:
    int m_nValue;
    int m_nKey;
};

// A transposition in semitones with an inclusive range; steps of 1 and 12.
class CPropPitchOfs : public CProperty
{
public:
    CPropPitchOfs(int nValue, int nMin, int nMax) : m_nValue(nValue), m_nMin(nMin), m_nMax(nMax) {}
    int Get() const { return m_nValue; }
    void Set(int nValue) { m_nValue = nValue; }

    std::unique_ptr<CProperty> Clone() const override;
    BOOL Assign(const CProperty& other) override;
    BOOL GetRange(std::unique_ptr<CProperty>& pMin, std::unique_ptr<CProperty>& pMax) const override;
    void GetValue(VARIANT& var) const override;
    BOOL SetValue(const VARIANT& var) override;
    BOOL IsValidChar(int ch) const override;
    void Format(CString& text, CSeq* pSeq) const override;
    BOOL Parse(const char* pszText, CSeq* pSeq) override;
    void Nudge(int chKey, CSeq* pSeq) override;

private:
    int m_nValue;
    int m_nMin;
    int m_nMax;
};

// A 14-bit number (0..16383) shown as MSB:LSB; -1 means none when the minimum allows it.
class CPropMsbLsb : public CProperty
{
public:
    CPropMsbLsb(int nValue, int nMin) : m_nValue(nValue), m_nMin(nMin) {}
    int Get() const { return m_nValue; }
    void Set(int nValue) { m_nValue = nValue; }

    std::unique_ptr<CProperty> Clone() const override;
    BOOL Assign(const CProperty& other) override;
    void GetValue(VARIANT& var) const override;
    BOOL SetValue(const VARIANT& var) override;
    BOOL IsValidChar(int ch) const override;
    void Format(CString& text, CSeq* pSeq) const override;
    // "msb:lsb" (or "msb lsb"), or a lone LSB; "-1", "-1:0" and "-1:-1" give -1 when the
    // minimum is -1.
    BOOL Parse(const char* pszText, CSeq* pSeq) override;
    // Steps of 1 and 128 between the minimum and 16383.
    void Nudge(int chKey, CSeq* pSeq) override;

private:
    int m_nValue;
    int m_nMin;
};

// A registered or non-registered parameter number (minimum to 16383), shown as MSB:LSB or as
// one number by the program's display mode (g_bRpnMsbLsb).
class CPropRPN : public CProperty
{
public:
    CPropRPN(int nValue, int nMin) : m_nValue(nValue), m_nMin(nMin) {}
    int Get() const { return m_nValue; }
    void Set(int nValue) { m_nValue = nValue; }

    std::unique_ptr<CProperty> Clone() const override;
    BOOL Assign(const CProperty& other) override;
    void GetValue(VARIANT& var) const override;
    BOOL SetValue(const VARIANT& var) override;
    BOOL IsValidChar(int ch) const override;
    void Format(CString& text, CSeq* pSeq) const override;
    BOOL Parse(const char* pszText, CSeq* pSeq) override;
    void Nudge(int chKey, CSeq* pSeq) override;

private:
    int m_nValue;
    int m_nMin;
};
