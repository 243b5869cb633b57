#include "uikit/PropNumeric.h"

#include <cmath>
#include <cstring>
#include <string>

#include "foundation/FaderLaw.h"
#include "platform/base/CString.h"
#include "platform/base/PlainNumber.h"
#include "uikit/PropertySupport.h"

namespace {

constexpr double kDoubleLimit = 1.7e308;
constexpr double kDbRangeMin = -144.0;
constexpr double kDbRangeMax = 18.0;
constexpr double kPanRangeLimit = 100.0;

// The sign characters a signed range lets through: '-' for a negative minimum, '+' for a
// maximum of zero or more.
template <typename T>
bool IsSignAllowed(int ch, T min, T max)
{
    return (ch == '-' && min < 0) || (ch == '+' && max >= 0);
}

// The value of a text as the C library's text-to-double conversion reads it: 0 without a number.
double ReadDouble(const char* pszText)
{
    double d = 0.0;
    ReadPlainDouble(pszText, d);
    return d;
}

} // namespace

// CPropBool

std::unique_ptr<CProperty> CPropBool::Clone() const
{
    return std::make_unique<CPropBool>(*this);
}

BOOL CPropBool::Assign(const CProperty& other)
{
    const auto* pOther = dynamic_cast<const CPropBool*>(&other);
    if (!pOther)
        return FALSE;
    m_bValue = pOther->m_bValue;
    return TRUE;
}

BOOL CPropBool::GetRange(std::unique_ptr<CProperty>& pMin, std::unique_ptr<CProperty>& pMax) const
{
    pMin = std::make_unique<CPropBool>(FALSE);
    pMax = std::make_unique<CPropBool>(TRUE);
    return TRUE;
}

void CPropBool::GetValue(VARIANT& var) const
{
    VariantInit(&var);
    var.vt = VT_BOOL;
    var.boolVal = m_bValue ? VARIANT_TRUE : VARIANT_FALSE;
}

BOOL CPropBool::SetValue(const VARIANT& var)
{
    VARIANT flag;
    // A value that does not convert counts as false, as the conversion's failure leaves no flag.
    m_bValue = VariantAs(var, VT_BOOL, flag) && flag.boolVal != VARIANT_FALSE ? 1 : 0;
    return TRUE;
}

BOOL CPropBool::IsValidChar(int ch) const
{
    return ch == '0' || ch == '1';
}

void CPropBool::Format(CString& text, CSeq*) const
{
    text = m_bValue ? "1" : "0";
}

BOOL CPropBool::Parse(const char* pszText, CSeq*)
{
    if (std::strcmp(pszText, "1") == 0)
        m_bValue = 1;
    else if (std::strcmp(pszText, "0") == 0)
        m_bValue = 0;
    else
        return FALSE;
    return TRUE;
}

void CPropBool::Nudge(int chKey, CSeq*)
{
    if (chKey == kNudgeSmallUp || chKey == kNudgeLargeUp)
        m_bValue = 1;
    else if (chKey == kNudgeSmallDown || chKey == kNudgeLargeDown)
        m_bValue = 0;
}

// CPropInt

void CPropInt::SetRange(int nMin, int nMax)
{
    m_nMin = nMin;
    m_nMax = nMax;
}

void CPropInt::GetMinMax(int& nMin, int& nMax) const
{
    nMin = m_nMin;
    nMax = m_nMax;
}

std::unique_ptr<CProperty> CPropInt::Clone() const
{
    return std::make_unique<CPropInt>(*this);
}

BOOL CPropInt::Assign(const CProperty& other)
{
    const auto* pOther = dynamic_cast<const CPropInt*>(&other);
    if (!pOther)
        return FALSE;
    m_nValue = pOther->m_nValue;
    m_nMin = pOther->m_nMin;
    m_nMax = pOther->m_nMax;
    return TRUE;
}

BOOL CPropInt::GetRange(std::unique_ptr<CProperty>& pMin, std::unique_ptr<CProperty>& pMax) const
{
    pMin = std::make_unique<CPropInt>(m_nMin, INT_MIN, INT_MAX);
    pMax = std::make_unique<CPropInt>(m_nMax, INT_MIN, INT_MAX);
    return TRUE;
}

void CPropInt::GetValue(VARIANT& var) const
{
    SetVariantLong(var, m_nValue);
}

BOOL CPropInt::SetValue(const VARIANT& var)
{
    VARIANT value;
    if (!VariantAs(var, VT_I4, value) || value.lVal < m_nMin || value.lVal > m_nMax)
        return FALSE;
    m_nValue = value.lVal;
    return TRUE;
}

BOOL CPropInt::IsValidChar(int ch) const
{
    return IsDigitChar(ch) || IsSignAllowed(ch, m_nMin, m_nMax);
}

void CPropInt::Format(CString& text, CSeq*) const
{
    text.Format("%d", m_nValue);
}

BOOL CPropInt::Parse(const char* pszText, CSeq*)
{
    LONGLONG n = 0;
    ReadPlainInt64(pszText, n);
    if (n < m_nMin || n > m_nMax)
        return FALSE;
    m_nValue = static_cast<int>(n);
    return TRUE;
}

void CPropInt::Nudge(int chKey, CSeq*)
{
    StepInt(chKey, &m_nValue, m_nMin, m_nMax, 1, 10);
}

// CPropDouble

void CPropDouble::SetRange(double dMin, double dMax)
{
    m_dMin = dMin;
    m_dMax = dMax;
}

std::unique_ptr<CProperty> CPropDouble::Clone() const
{
    return std::make_unique<CPropDouble>(*this);
}

BOOL CPropDouble::Assign(const CProperty& other)
{
    const auto* pOther = dynamic_cast<const CPropDouble*>(&other);
    if (!pOther)
        return FALSE;
    *this = *pOther;
    return TRUE;
}

BOOL CPropDouble::GetRange(std::unique_ptr<CProperty>& pMin, std::unique_ptr<CProperty>& pMax) const
{
    pMin = std::make_unique<CPropDouble>(m_dMin, -kDoubleLimit, kDoubleLimit);
    pMax = std::make_unique<CPropDouble>(m_dMax, -kDoubleLimit, kDoubleLimit);
    return TRUE;
}

void CPropDouble::GetValue(VARIANT& var) const
{
    SetVariantDouble(var, m_dValue);
}

BOOL CPropDouble::SetValue(const VARIANT& var)
{
    VARIANT value;
    if (!VariantAs(var, VT_R8, value) || !(value.dblVal >= m_dMin && value.dblVal <= m_dMax))
        return FALSE;
    m_dValue = value.dblVal;
    return TRUE;
}

BOOL CPropDouble::IsValidChar(int ch) const
{
    return IsDigitChar(ch) || ch == '.' || IsSignAllowed(ch, m_dMin, m_dMax);
}

void CPropDouble::Format(CString& text, CSeq*) const
{
    text = FormatPlainFixed(m_dValue, 3);
}

BOOL CPropDouble::Parse(const char* pszText, CSeq*)
{
    const double d = ReadDouble(pszText);
    if (!(d >= m_dMin && d <= m_dMax))
        return FALSE;
    m_dValue = d;
    return TRUE;
}

void CPropDouble::Nudge(int chKey, CSeq*)
{
    StepDouble(chKey, &m_dValue, m_dMin, m_dMax, 1.0, 10.0);
}

// CPropWord

std::unique_ptr<CProperty> CPropWord::Clone() const
{
    return std::make_unique<CPropWord>(*this);
}

BOOL CPropWord::Assign(const CProperty& other)
{
    const auto* pOther = dynamic_cast<const CPropWord*>(&other);
    if (!pOther)
        return FALSE;
    *this = *pOther;
    return TRUE;
}

BOOL CPropWord::GetRange(std::unique_ptr<CProperty>& pMin, std::unique_ptr<CProperty>& pMax) const
{
    pMin = std::make_unique<CPropWord>(m_wMin, 0, 65535);
    pMax = std::make_unique<CPropWord>(m_wMax, 0, 65535);
    return TRUE;
}

void CPropWord::GetValue(VARIANT& var) const
{
    SetVariantLong(var, m_wValue);
}

BOOL CPropWord::SetValue(const VARIANT& var)
{
    VARIANT value;
    if (!VariantAs(var, VT_I4, value) || value.lVal < m_wMin || value.lVal > m_wMax)
        return FALSE;
    m_wValue = static_cast<WORD>(value.lVal);
    return TRUE;
}

BOOL CPropWord::IsValidChar(int ch) const
{
    return IsDigitChar(ch) || ch == '-' || ch == '+';
}

void CPropWord::Format(CString& text, CSeq*) const
{
    text.Format("%d", m_wValue);
}

BOOL CPropWord::Parse(const char* pszText, CSeq*)
{
    LONGLONG n = 0;
    ReadPlainInt64(pszText, n);
    if (n < m_wMin || n > m_wMax)
        return FALSE;
    m_wValue = static_cast<WORD>(n);
    return TRUE;
}

void CPropWord::Nudge(int chKey, CSeq*)
{
    int nValue = m_wValue;
    StepInt(chKey, &nValue, m_wMin, m_wMax, 1, 10);
    m_wValue = static_cast<WORD>(nValue);
}

// CPropIntFix100

std::unique_ptr<CProperty> CPropIntFix100::Clone() const
{
    return std::make_unique<CPropIntFix100>(*this);
}

BOOL CPropIntFix100::Assign(const CProperty& other)
{
    const auto* pOther = dynamic_cast<const CPropIntFix100*>(&other);
    if (!pOther)
        return FALSE;
    *this = *pOther;
    return TRUE;
}

BOOL CPropIntFix100::GetRange(std::unique_ptr<CProperty>& pMin, std::unique_ptr<CProperty>& pMax) const
{
    pMin = std::make_unique<CPropIntFix100>(m_nMin, INT_MIN, INT_MAX, 1, 10);
    pMax = std::make_unique<CPropIntFix100>(m_nMax, INT_MIN, INT_MAX, 1, 10);
    return TRUE;
}

void CPropIntFix100::GetValue(VARIANT& var) const
{
    SetVariantLong(var, m_nValue);
}

BOOL CPropIntFix100::SetValue(const VARIANT& var)
{
    VARIANT value;
    if (!VariantAs(var, VT_I4, value) || value.lVal < m_nMin || value.lVal > m_nMax)
        return FALSE;
    m_nValue = value.lVal;
    return TRUE;
}

BOOL CPropIntFix100::IsValidChar(int ch) const
{
    return IsDigitChar(ch) || ch == '-' || ch == '+' || ch == '.';
}

void CPropIntFix100::Format(CString& text, CSeq*) const
{
    const int nWhole = m_nValue / 100;
    const int nHundredths = std::abs(m_nValue % 100);
    // Between -0.99 and -0.01 the whole part is 0 and carries no sign of its own.
    if (m_nValue < 0 && nWhole == 0)
        text.Format("-%d.%02d", nWhole, nHundredths);
    else
        text.Format("%d.%02d", nWhole, nHundredths);
}

BOOL CPropIntFix100::Parse(const char* pszText, CSeq*)
{
    const std::string strText(pszText, strnlen(pszText, 63));
    const size_t nPoint = strText.find('.');
    LONGLONG nWhole = 0;
    ReadPlainInt64(strText.substr(0, nPoint).c_str(), nWhole);
    LONGLONG nFraction = 0;
    if (nPoint != std::string::npos) {
        const std::string strFraction = strText.substr(nPoint + 1, 2);
        ReadPlainInt64(strFraction.c_str(), nFraction);
        if (strFraction.size() == 1)
            nFraction *= 10;
    }
    const bool bNegative = nWhole < 0 || (nWhole == 0 && !strText.empty() && strText[0] == '-');
    // 64 bits, so that a whole part past the 32-bit range is rejected rather than wrapped.
    const LONGLONG nValue = nWhole * 100 + (bNegative ? -nFraction : nFraction);
    if (nWhole > INT_MAX || nWhole < INT_MIN || nValue < m_nMin || nValue > m_nMax)
        return FALSE;
    m_nValue = static_cast<int>(nValue);
    return TRUE;
}

void CPropIntFix100::Nudge(int chKey, CSeq*)
{
    StepInt(chKey, &m_nValue, m_nMin, m_nMax, m_nSmallStep, m_nLargeStep);
}

// CPropDBFine

std::unique_ptr<CProperty> CPropDBFine::Clone() const
{
    return std::make_unique<CPropDBFine>(*this);
}

BOOL CPropDBFine::Assign(const CProperty& other)
{
    const auto* pOther = dynamic_cast<const CPropDBFine*>(&other);
    if (!pOther)
        return FALSE;
    m_dValue = pOther->m_dValue;
    m_dMin = pOther->m_dMin;
    m_dMax = pOther->m_dMax;
    return TRUE;
}

BOOL CPropDBFine::GetRange(std::unique_ptr<CProperty>& pMin, std::unique_ptr<CProperty>& pMax) const
{
    pMin = std::make_unique<CPropDBFine>(m_dMin, kDbRangeMin, kDbRangeMax);
    pMax = std::make_unique<CPropDBFine>(m_dMax, kDbRangeMin, kDbRangeMax);
    return TRUE;
}

void CPropDBFine::GetValue(VARIANT& var) const
{
    SetVariantDouble(var, m_dValue);
}

BOOL CPropDBFine::SetValue(const VARIANT& var)
{
    VARIANT value;
    if (!VariantAs(var, VT_R8, value) || !(value.dblVal >= m_dMin && value.dblVal <= m_dMax))
        return FALSE;
    m_dValue = value.dblVal;
    return TRUE;
}

BOOL CPropDBFine::IsValidChar(int ch) const
{
    const int chLower = LowerAscii(ch);
    return ch == '-' || ch == '.' || IsDigitChar(ch) || chLower == 'f' || chLower == 'i' || chLower == 'n';
}

void CPropDBFine::Format(CString& text, CSeq*) const
{
    if (m_dValue == m_dMin)
        text = "-INF";
    else
        FormatNumber(text);
}

void CPropDBFine::FormatNumber(CString& text) const
{
    text = FormatPlainFixed(m_dValue, 1);
}

BOOL CPropDBFine::Parse(const char* pszText, CSeq*)
{
    const double d = CString(pszText).CompareNoCase("-INF") == 0 ? m_dMin : ReadDouble(pszText);
    if (!(d >= m_dMin && d <= m_dMax))
        return FALSE;
    m_dValue = d;
    return TRUE;
}

void CPropDBFine::Nudge(int chKey, CSeq*)
{
    StepDouble(chKey, &m_dValue, m_dMin, m_dMax, 1.0, 10.0);
}

BOOL CPropDBFine::SetGain(float position)
{
    return SetLinearGain(FaderPosToGain(position));
}

float CPropDBFine::GetGain() const
{
    return GainToFaderPosition(static_cast<float>(GetLinearGain()));
}

BOOL CPropDBFine::SetLinearGain(double dGain)
{
    if (dGain == 0.0) {
        m_dValue = m_dMin;
        return TRUE;
    }
    const double dLevel = 20.0 * std::log10(dGain);
    if (dLevel > m_dMax) {
        m_dValue = m_dMax;
        return FALSE;
    }
    // Below the minimum, and a negative gain that has no level, give silence.
    if (!(dLevel >= m_dMin)) {
        m_dValue = m_dMin;
        return FALSE;
    }
    m_dValue = dLevel;
    return TRUE;
}

double CPropDBFine::GetLinearGain() const
{
    return m_dValue == m_dMin ? 0.0 : std::pow(10.0, m_dValue * 0.05);
}

// CPropPan

std::unique_ptr<CProperty> CPropPan::Clone() const
{
    return std::make_unique<CPropPan>(*this);
}

BOOL CPropPan::Assign(const CProperty& other)
{
    const auto* pOther = dynamic_cast<const CPropPan*>(&other);
    if (!pOther)
        return FALSE;
    *this = *pOther;
    return TRUE;
}

BOOL CPropPan::GetRange(std::unique_ptr<CProperty>& pMin, std::unique_ptr<CProperty>& pMax) const
{
    pMin = std::make_unique<CPropPan>(m_dLeft, -kPanRangeLimit, kPanRangeLimit);
    pMax = std::make_unique<CPropPan>(m_dRight, -kPanRangeLimit, kPanRangeLimit);
    return TRUE;
}

void CPropPan::GetValue(VARIANT& var) const
{
    SetVariantDouble(var, m_dValue);
}

BOOL CPropPan::SetValue(const VARIANT& var)
{
    VARIANT value;
    if (!VariantAs(var, VT_R8, value) || !(value.dblVal >= m_dLeft && value.dblVal <= m_dRight))
        return FALSE;
    m_dValue = value.dblVal;
    return TRUE;
}

BOOL CPropPan::IsValidChar(int ch) const
{
    const int chLower = LowerAscii(ch);
    return ch == '-' || IsDigitChar(ch) || chLower == 'c' || chLower == 'l' || chLower == 'r';
}

void CPropPan::Format(CString& text, CSeq*) const
{
    const double dBand = (m_dRight - m_dLeft) * 0.005;
    if (m_dValue > m_dCentre - dBand && m_dValue < m_dCentre + dBand)
        text = "C";
    else if (m_dValue > m_dCentre)
        text.Format("%d%% R", static_cast<int>((m_dValue - m_dCentre) / (m_dRight - m_dCentre) * 100.0 + 0.5));
    else
        text.Format("%d%% L", static_cast<int>((m_dValue - m_dCentre) / (m_dLeft - m_dCentre) * 100.0 + 0.5));
}

BOOL CPropPan::Parse(const char* pszText, CSeq*)
{
    const size_t nLength = std::strlen(pszText);
    const int chLast = nLength ? LowerAscii(static_cast<unsigned char>(pszText[nLength - 1])) : 0;
    const double dNumber = ReadDouble(pszText);
    double d;
    if (chLast == 'l')
        d = m_dCentre + (m_dLeft - m_dCentre) * dNumber / 100.0;
    else if (chLast == 'r')
        d = m_dCentre + (m_dRight - m_dCentre) * dNumber / 100.0;
    else if (chLast == 'c')
        d = m_dCentre;
    else
        d = m_dLeft + (m_dRight - m_dLeft) * dNumber / 127.0;
    if (!(d >= m_dLeft && d <= m_dRight))
        return FALSE;
    m_dValue = d;
    return TRUE;
}

void CPropPan::Nudge(int chKey, CSeq*)
{
    const double dWidth = m_dRight - m_dLeft;
    StepDouble(chKey, &m_dValue, m_dLeft, m_dRight, dWidth * 0.005, dWidth * 0.05);
}
