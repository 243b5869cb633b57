#pragma once
// The numeric kinds of property: a flag, integers, 16-bit words, doubles, fixed-point
// hundredths, decibel levels with a silent minimum, pan positions, and the enumeration
// template that option blocks use for their radio-button groups.
// Thread: user-interface thread; values owned by whoever holds them.
#include <memory>

#include "uikit/PropRanged.h"

// A flag, 0 or 1; shown and typed as "0" or "1".
class CPropBool : public CProperty
{
public:
    explicit CPropBool(BOOL bValue) : m_bValue(bValue ? 1 : 0) {}
    BOOL Get() const { return m_bValue; }
    void Set(BOOL bValue) { m_bValue = bValue ? 1 : 0; }

    std::unique_ptr<CProperty> Clone() const override;
    BOOL Assign(const CProperty& other) override;
    BOOL GetRange(std::unique_ptr<CProperty>& pMin, std::unique_ptr<CProperty>& pMax) const override;
    void GetValue(VARIANT& var) const override;
    // Never rejects: any value that is not false sets the flag.
    BOOL SetValue(const VARIANT& var) override;
    BOOL IsValidChar(int ch) const override;
    void Format(CString& text, CSeq* pSeq) const override;
    BOOL Parse(const char* pszText, CSeq* pSeq) override;
    void Nudge(int chKey, CSeq* pSeq) override;

private:
    BOOL m_bValue;
};

// A signed 32-bit value with an inclusive range.
class CPropInt : public CPropRanged<CPropInt, int>
{
public:
    CPropInt(int nValue, int nMin, int nMax) : CPropRanged(nValue, nMin, nMax) {}
    void SetRange(int nMin, int nMax);
    void GetMinMax(int& nMin, int& nMax) const;

    BOOL GetRange(std::unique_ptr<CProperty>& pMin, std::unique_ptr<CProperty>& pMax) const override;
    // A digit; '-' only when the minimum is negative, '+' only when the maximum is not.
    BOOL IsValidChar(int ch) const override;
    void Format(CString& text, CSeq* pSeq) const override;
    // Reads as the C library's text-to-integer conversion: what follows the digits is
    // ignored and a text without digits reads as 0; then checked against the range.
    BOOL Parse(const char* pszText, CSeq* pSeq) override;
    void Nudge(int chKey, CSeq* pSeq) override;
};

// A double with an inclusive range, shown with three decimals.
class CPropDouble : public CPropRanged<CPropDouble, double>
{
public:
    CPropDouble(double dValue, double dMin, double dMax) : CPropRanged(dValue, dMin, dMax) {}
    void SetRange(double dMin, double dMax);

    BOOL GetRange(std::unique_ptr<CProperty>& pMin, std::unique_ptr<CProperty>& pMax) const override;
    BOOL IsValidChar(int ch) const override;
    void Format(CString& text, CSeq* pSeq) const override;
    // A text without a number reads as 0; a result that is not a number is rejected.
    BOOL Parse(const char* pszText, CSeq* pSeq) override;
    void Nudge(int chKey, CSeq* pSeq) override;
};

// An unsigned 16-bit value with an inclusive range.
class CPropWord : public CPropRanged<CPropWord, WORD>
{
public:
    CPropWord(WORD wValue, WORD wMin, WORD wMax) : CPropRanged(wValue, wMin, wMax) {}

    BOOL GetRange(std::unique_ptr<CProperty>& pMin, std::unique_ptr<CProperty>& pMax) const override;
    BOOL IsValidChar(int ch) const override;
    void Format(CString& text, CSeq* pSeq) const override;
    BOOL Parse(const char* pszText, CSeq* pSeq) override;
    void Nudge(int chKey, CSeq* pSeq) override;
};

// Two decimals held as a whole number of hundredths ("-0.05" is -5), with its own steps.
class CPropIntFix100 : public CPropRanged<CPropIntFix100, int>
{
public:
    CPropIntFix100(int nValue, int nMin, int nMax, int nSmallStep, int nLargeStep)
        : CPropRanged(nValue, nMin, nMax), m_nSmallStep(nSmallStep), m_nLargeStep(nLargeStep)
    {
    }

    BOOL GetRange(std::unique_ptr<CProperty>& pMin, std::unique_ptr<CProperty>& pMax) const override;
    BOOL IsValidChar(int ch) const override;
    void Format(CString& text, CSeq* pSeq) const override;
    // Only two decimals count: "1.234" reads as 123.
    BOOL Parse(const char* pszText, CSeq* pSeq) override;
    void Nudge(int chKey, CSeq* pSeq) override;

private:
    int m_nSmallStep;
    int m_nLargeStep;
};

// A level in decibels whose minimum means silence and shows as "-INF".
class CPropDBFine : public CPropRanged<CPropDBFine, double>
{
public:
    CPropDBFine(double dValue, double dMin, double dMax) : CPropRanged(dValue, dMin, dMax) {}

    BOOL GetRange(std::unique_ptr<CProperty>& pMin, std::unique_ptr<CProperty>& pMax) const override;
    BOOL IsValidChar(int ch) const override;
    void Format(CString& text, CSeq* pSeq) const override;
    BOOL Parse(const char* pszText, CSeq* pSeq) override;
    void Nudge(int chKey, CSeq* pSeq) override;
    // The level with one decimal, even at the minimum.
    virtual void FormatNumber(CString& text) const;

    // A fader position 0..1 through the fader law, stored as SetLinearGain stores it.
    BOOL SetGain(float position);
    float GetGain() const;
    // Gain 0 is the minimum. Returns 0 when the level lay outside the range and was limited to it.
    BOOL SetLinearGain(double dGain);
    // 0 at the minimum.
    double GetLinearGain() const;
};

// A pan position between a left and a right limit (the range), shown as "C", "n% L" or
// "n% R"; typed as a percentage with l or r, "c", or a bare number on the MIDI scale 0..127.
class CPropPan : public CPropRanged<CPropPan, double>
{
public:
    CPropPan(double dValue, double dLeft, double dRight)
        : CPropRanged(dValue, dLeft, dRight), m_dCentre((dLeft + dRight) / 2)
    {
    }

    BOOL GetRange(std::unique_ptr<CProperty>& pMin, std::unique_ptr<CProperty>& pMax) const override;
    BOOL IsValidChar(int ch) const override;
    void Format(CString& text, CSeq* pSeq) const override;
    BOOL Parse(const char* pszText, CSeq* pSeq) override;
    void Nudge(int chKey, CSeq* pSeq) override;

private:
    double m_dCentre;
};

extern template class CPropRanged<CPropInt, int>;
extern template class CPropRanged<CPropDouble, double>;
extern template class CPropRanged<CPropWord, WORD>;
extern template class CPropRanged<CPropIntFix100, int>;
extern template class CPropRanged<CPropDBFine, double>;
extern template class CPropRanged<CPropPan, double>;

// An integer property whose value is an enumeration E; every operation is the embedded
// CPropInt's. Assign accepts only a property of this very enumeration type.
template <typename E>
class CPropEnum : public CProperty
{
public:
    CPropEnum(E value, int nMin, int nMax) : m_prop(static_cast<int>(value), nMin, nMax) {}
    E Get() const { return static_cast<E>(m_prop.Get()); }
    void Set(E value) { m_prop.Set(static_cast<int>(value)); }

    std::unique_ptr<CProperty> Clone() const override { return std::make_unique<CPropEnum>(*this); }
    BOOL Assign(const CProperty& other) override
    {
        const auto* pOther = dynamic_cast<const CPropEnum*>(&other);
        return pOther ? m_prop.Assign(pOther->m_prop) : FALSE;
    }
    BOOL GetRange(std::unique_ptr<CProperty>& pMin, std::unique_ptr<CProperty>& pMax) const override
    {
        return m_prop.GetRange(pMin, pMax);
    }
    void GetValue(VARIANT& var) const override { m_prop.GetValue(var); }
    BOOL SetValue(const VARIANT& var) override { return m_prop.SetValue(var); }
    BOOL IsValidChar(int ch) const override { return m_prop.IsValidChar(ch); }
    void Format(CString& text, CSeq* pSeq) const override { m_prop.Format(text, pSeq); }
    BOOL Parse(const char* pszText, CSeq* pSeq) override { return m_prop.Parse(pszText, pSeq); }
    void Nudge(int chKey, CSeq* pSeq) override { m_prop.Nudge(chKey, pSeq); }

private:
    CPropInt m_prop;
};
