#pragma once
// The numeric kinds of property: a flag, integers, 16-bit words, doubles, fixed-point
// hundredths, decibel levels with a silent minimum, pan positions, and the enumeration
// template that option blocks use for their radio-button groups.
// Thread: user-interface thread; values owned by whoever holds them.
#include <memory>

#include "uikit/Property.h"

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
class CPropInt : public CProperty
{
public:
    CPropInt(int nValue, int nMin, int nMax) : m_nValue(nValue), m_nMin(nMin), m_nMax(nMax) {}
    int Get() const { return m_nValue; }
    void Set(int nValue) { m_nValue = nValue; }
    void SetRange(int nMin, int nMax);
    void GetMinMax(int& nMin, int& nMax) const;

    std::unique_ptr<CProperty> Clone() const override;
    BOOL Assign(const CProperty& other) override;
    BOOL GetRange(std::unique_ptr<CProperty>& pMin, std::unique_ptr<CProperty>& pMax) const override;
    void GetValue(VARIANT& var) const override;
    BOOL SetValue(const VARIANT& var) override;
    // A digit; '-' only when the minimum is negative, '+' only when the maximum is not.
    BOOL IsValidChar(int ch) const override;
    void Format(CString& text, CSeq* pSeq) const override;
    // Reads as the C library's text-to-integer conversion: what follows the digits is
    // ignored and a text without digits reads as 0; then checked against the range.
    BOOL Parse(const char* pszText, CSeq* pSeq) override;
    void Nudge(int chKey, CSeq* pSeq) override;

private:
    int m_nValue;
    int m_nMin;
    int m_nMax;
};

// A double with an inclusive range, shown with three decimals.
class CPropDouble : public CProperty
{
public:
    CPropDouble(double dValue, double dMin, double dMax) : m_dValue(dValue), m_dMin(dMin), m_dMax(dMax) {}
    double Get() const { return m_dValue; }
    void Set(double dValue) { m_dValue = dValue; }
    void SetRange(double dMin, double dMax);

    std::unique_ptr<CProperty> Clone() const override;
    BOOL Assign(const CProperty& other) override;
    BOOL GetRange(std::unique_ptr<CProperty>& pMin, std::unique_ptr<CProperty>& pMax) const override;
    void GetValue(VARIANT& var) const override;
    BOOL SetValue(const VARIANT& var) override;
    BOOL IsValidChar(int ch) const override;
    void Format(CString& text, CSeq* pSeq) const override;
    // A text without a number reads as 0; a result that is not a number is rejected.
    BOOL Parse(const char* pszText, CSeq* pSeq) override;
    void Nudge(int chKey, CSeq* pSeq) override;

private:
    double m_dValue;
    double m_dMin;
    double m_dMax;
};

// An unsigned 16-bit value with an inclusive range.
class CPropWord : public CProperty
{
public:
    CPropWord(WORD wValue, WORD wMin, WORD wMax) : m_wValue(wValue), m_wMin(wMin), m_wMax(wMax) {}
    WORD Get() const { return m_wValue; }
    void Set(WORD wValue) { m_wValue = wValue; }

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
    WORD m_wValue;
    WORD m_wMin;
    WORD m_wMax;
};

// Two decimals held as a whole number of hundredths ("-0.05" is -5), with its own steps.
class CPropIntFix100 : public CProperty
{
public:
    CPropIntFix100(int nValue, int nMin, int nMax, int nSmallStep, int nLargeStep)
        : m_nValue(nValue), m_nMin(nMin), m_nMax(nMax), m_nSmallStep(nSmallStep), m_nLargeStep(nLargeStep)
    {
    }
    int Get() const { return m_nValue; }
    void Set(int nValue) { m_nValue = nValue; }

    std::unique_ptr<CProperty> Clone() const override;
    BOOL Assign(const CProperty& other) override;
    BOOL GetRange(std::unique_ptr<CProperty>& pMin, std::unique_ptr<CProperty>& pMax) const override;
    void GetValue(VARIANT& var) const override;
    BOOL SetValue(const VARIANT& var) override;
    BOOL IsValidChar(int ch) const override;
    void Format(CString& text, CSeq* pSeq) const override;
    // Only two decimals count: "1.234" reads as 123.
    BOOL Parse(const char* pszText, CSeq* pSeq) override;
    void Nudge(int chKey, CSeq* pSeq) override;

private:
    int m_nValue;
    int m_nMin;
    int m_nMax;
    int m_nSmallStep;
    int m_nLargeStep;
};

// A level in decibels whose minimum means silence and shows as "-INF".
class CPropDBFine : public CProperty
{
public:
    CPropDBFine(double dValue, double dMin, double dMax) : m_dValue(dValue), m_dMin(dMin), m_dMax(dMax) {}
    double Get() const { return m_dValue; }
    void Set(double dValue) { m_dValue = dValue; }

    std::unique_ptr<CProperty> Clone() const override;
    BOOL Assign(const CProperty& other) override;
    BOOL GetRange(std::unique_ptr<CProperty>& pMin, std::unique_ptr<CProperty>& pMax) const override;
    void GetValue(VARIANT& var) const override;
    BOOL SetValue(const VARIANT& var) override;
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

private:
    double m_dValue;
    double m_dMin;
    double m_dMax;
};

// A pan position between a left and a right limit, shown as "C", "n% L" or "n% R"; typed as
// a percentage with l or r, "c", or a bare number on the MIDI scale 0..127.
class CPropPan : public CProperty
{
public:
    CPropPan(double dValue, double dLeft, double dRight)
        : m_dValue(dValue), m_dLeft(dLeft), m_dRight(dRight), m_dCentre((dLeft + dRight) / 2)
    {
    }
    double Get() const { return m_dValue; }
    void Set(double dValue) { m_dValue = dValue; }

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
    double m_dValue;
    double m_dLeft;
    double m_dRight;
    double m_dCentre;
};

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
