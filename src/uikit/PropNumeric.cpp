/*
 * Converts between stored numbers, their text and key steps. In the ranged kinds Parse reads into
 * a local, tests it against m_min and m_max and stores it only when it fits, so a refused text
 * leaves the old value standing. Nudge passes the value, its limits and two step sizes to StepInt
 * or StepDouble. GetRange wraps the limits in properties of the same kind, so a caller can format
 * them just like the value.
 */
#include "uikit/PropNumeric.h"

#include <cmath>
#include <cstring>
#include <string>

#include "foundation/FaderLaw.h"
#include "platform/base/CString.h"
#include "platform/base/PlainNumber.h"
#include "uikit/PropertySupport.h"

namespace {

// Just under the largest finite double, so the properties that carry a limit have finite ranges
// themselves.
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

// These match the extern template declarations in the header; a new ranged kind declared there
// needs its line here, or its members will not link.
template class CPropRanged<CPropInt, int>;
template class CPropRanged<CPropDouble, double>;
template class CPropRanged<CPropWord, WORD>;
template class CPropRanged<CPropIntFix100, int>;
template class CPropRanged<CPropDBFine, double>;
template class CPropRanged<CPropPan, double>;

// CPropBool

std::unique_ptr<CProperty> CPropBool::Clone() const
{
    return std::make_unique<CPropBool>(*this);
}

BOOL CPropBool::Assign(const CProperty& other)
{
    // The cast gives null for a property of another kind, and the flag then keeps its value.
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
    // The whole text must match, so "01" or "1 " is refused and the flag stays as it was.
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
    // Up sets and down clears rather than toggling, so repeating a key changes nothing further.
    if (chKey == kNudgeSmallUp || chKey == kNudgeLargeUp)
        m_bValue = 1;
    else if (chKey == kNudgeSmallDown || chKey == kNudgeLargeDown)
        m_bValue = 0;
}

// CPropInt

void CPropInt::SetRange(int nMin, int nMax)
{
    // Only the limits move here; the current value is not pulled into the new range.
    m_min = nMin;
    m_max = nMax;
}

void CPropInt::GetMinMax(int& nMin, int& nMax) const
{
    nMin = m_min;
    nMax = m_max;
}

BOOL CPropInt::GetRange(std::unique_ptr<CProperty>& pMin, std::unique_ptr<CProperty>& pMax) const
{
    // The limit's own range is the full int range, so whatever limit is set can be held.
    pMin = std::make_unique<CPropInt>(m_min, INT_MIN, INT_MAX);
    pMax = std::make_unique<CPropInt>(m_max, INT_MIN, INT_MAX);
    return TRUE;
}

BOOL CPropInt::IsValidChar(int ch) const
{
    return IsDigitChar(ch) || IsSignAllowed(ch, m_min, m_max);
}

void CPropInt::Format(CString& text, CSeq*) const
{
    text.Format("%d", m_value);
}

BOOL CPropInt::Parse(const char* pszText, CSeq*)
{
    // Reading into 64 bits lets the range test see the real number: "3000000000" is refused
    // instead of wrapping. The initial 0 is the result for a text without digits.
    LONGLONG n = 0;
    ReadPlainInt64(pszText, n);
    if (n < m_min || n > m_max)
        return FALSE;
    m_value = static_cast<int>(n);
    return TRUE;
}

void CPropInt::Nudge(int chKey, CSeq*)
{
    // The small keys step by 1 and the large keys by 10.
    StepInt(chKey, &m_value, m_min, m_max, 1, 10);
}

// CPropDouble

void CPropDouble::SetRange(double dMin, double dMax)
{
    m_min = dMin;
    m_max = dMax;
}

BOOL CPropDouble::GetRange(std::unique_ptr<CProperty>& pMin, std::unique_ptr<CProperty>& pMax) const
{
    pMin = std::make_unique<CPropDouble>(m_min, -kDoubleLimit, kDoubleLimit);
    pMax = std::make_unique<CPropDouble>(m_max, -kDoubleLimit, kDoubleLimit);
    return TRUE;
}

BOOL CPropDouble::IsValidChar(int ch) const
{
    return IsDigitChar(ch) || ch == '.' || IsSignAllowed(ch, m_min, m_max);
}

void CPropDouble::Format(CString& text, CSeq*) const
{
    text = FormatPlainFixed(m_value, 3);
}

BOOL CPropDouble::Parse(const char* pszText, CSeq*)
{
    const double d = ReadDouble(pszText);
    // Written as a negated test because a NaN fails both comparisons and so is refused; testing
    // for d < m_min or d > m_max would let it through.
    if (!(d >= m_min && d <= m_max))
        return FALSE;
    m_value = d;
    return TRUE;
}

void CPropDouble::Nudge(int chKey, CSeq*)
{
    StepDouble(chKey, &m_value, m_min, m_max, 1.0, 10.0);
}

// CPropWord

BOOL CPropWord::GetRange(std::unique_ptr<CProperty>& pMin, std::unique_ptr<CProperty>& pMax) const
{
    pMin = std::make_unique<CPropWord>(m_min, 0, 65535);
    pMax = std::make_unique<CPropWord>(m_max, 0, 65535);
    return TRUE;
}

BOOL CPropWord::IsValidChar(int ch) const
{
    // A minus can be typed although the value is unsigned; Parse then refuses a negative number by
    // the range test.
    return IsDigitChar(ch) || ch == '-' || ch == '+';
}

void CPropWord::Format(CString& text, CSeq*) const
{
    text.Format("%d", m_value);
}

BOOL CPropWord::Parse(const char* pszText, CSeq*)
{
    LONGLONG n = 0;
    ReadPlainInt64(pszText, n);
    // The test must come before the cast to WORD, which would turn 70000 into 4464.
    if (n < m_min || n > m_max)
        return FALSE;
    m_value = static_cast<WORD>(n);
    return TRUE;
}

void CPropWord::Nudge(int chKey, CSeq*)
{
    // StepInt works on an int, so a copy is stepped between the WORD limits and then narrowed
    // back.
    int nValue = m_value;
    StepInt(chKey, &nValue, m_min, m_max, 1, 10);
    m_value = static_cast<WORD>(nValue);
}

// CPropIntFix100

BOOL CPropIntFix100::GetRange(std::unique_ptr<CProperty>& pMin, std::unique_ptr<CProperty>& pMax) const
{
    // The limits get steps of their own, 0.01 and 0.10.
    pMin = std::make_unique<CPropIntFix100>(m_min, INT_MIN, INT_MAX, 1, 10);
    pMax = std::make_unique<CPropIntFix100>(m_max, INT_MIN, INT_MAX, 1, 10);
    return TRUE;
}

BOOL CPropIntFix100::IsValidChar(int ch) const
{
    return IsDigitChar(ch) || ch == '-' || ch == '+' || ch == '.';
}

void CPropIntFix100::Format(CString& text, CSeq*) const
{
    // Division truncates toward zero and the remainder keeps the sign, hence the abs: -123 splits
    // into -1 and 23 and shows as "-1.23".
    const int nWhole = m_value / 100;
    const int nHundredths = std::abs(m_value % 100);
    // Between -0.99 and -0.01 the whole part is 0 and carries no sign of its own.
    if (m_value < 0 && nWhole == 0)
        text.Format("-%d.%02d", nWhole, nHundredths);
    else
        text.Format("%d.%02d", nWhole, nHundredths);
}

BOOL CPropIntFix100::Parse(const char* pszText, CSeq*)
{
    // Only the first 63 characters are looked at, and strnlen stops there even when the text is
    // longer.
    const std::string strText(pszText, strnlen(pszText, 63));
    const size_t nPoint = strText.find('.');
    LONGLONG nWhole = 0;
    // Without a point nPoint is npos, and substr then returns the whole text.
    ReadPlainInt64(strText.substr(0, nPoint).c_str(), nWhole);
    LONGLONG nFraction = 0;
    if (nPoint != std::string::npos) {
        const std::string strFraction = strText.substr(nPoint + 1, 2);
        ReadPlainInt64(strFraction.c_str(), nFraction);
        // A single decimal means tenths: "1.5" has the fraction 5, which becomes 50 hundredths and
        // gives 150.
        if (strFraction.size() == 1)
            nFraction *= 10;
    }
    // The whole part of "-0.05" reads as 0 and loses its sign, so the first character decides; the
    // fraction is then subtracted and the result is -5.
    const bool bNegative = nWhole < 0 || (nWhole == 0 && !strText.empty() && strText[0] == '-');
    // 64 bits, so that a whole part past the 32-bit range is rejected rather than wrapped.
    const LONGLONG nValue = nWhole * 100 + (bNegative ? -nFraction : nFraction);
    if (nWhole > INT_MAX || nWhole < INT_MIN || nValue < m_min || nValue > m_max)
        return FALSE;
    m_value = static_cast<int>(nValue);
    return TRUE;
}

void CPropIntFix100::Nudge(int chKey, CSeq*)
{
    StepInt(chKey, &m_value, m_min, m_max, m_nSmallStep, m_nLargeStep);
}

// CPropDBFine

BOOL CPropDBFine::GetRange(std::unique_ptr<CProperty>& pMin, std::unique_ptr<CProperty>& pMax) const
{
    pMin = std::make_unique<CPropDBFine>(m_min, kDbRangeMin, kDbRangeMax);
    pMax = std::make_unique<CPropDBFine>(m_max, kDbRangeMin, kDbRangeMax);
    return TRUE;
}

BOOL CPropDBFine::IsValidChar(int ch) const
{
    // Lower-casing lets the letters of "-INF" be typed in either case.
    const int chLower = LowerAscii(ch);
    return ch == '-' || ch == '.' || IsDigitChar(ch) || chLower == 'f' || chLower == 'i' || chLower == 'n';
}

void CPropDBFine::Format(CString& text, CSeq*) const
{
    // An exact comparison is enough, because Parse and SetLinearGain store silence as a copy of
    // m_min; a level slightly above it shows as a number.
    if (m_value == m_min)
        text = "-INF";
    else
        FormatNumber(text);
}

void CPropDBFine::FormatNumber(CString& text) const
{
    text = FormatPlainFixed(m_value, 1);
}

BOOL CPropDBFine::Parse(const char* pszText, CSeq*)
{
    // "-INF" in either case stands for the minimum itself, so the text that Format writes for
    // silence reads back as silence.
    const double d = CString(pszText).CompareNoCase("-INF") == 0 ? m_min : ReadDouble(pszText);
    if (!(d >= m_min && d <= m_max))
        return FALSE;
    m_value = d;
    return TRUE;
}

void CPropDBFine::Nudge(int chKey, CSeq*)
{
    StepDouble(chKey, &m_value, m_min, m_max, 1.0, 10.0);
}

BOOL CPropDBFine::SetGain(float position)
{
    // The fader law turns the position into a linear gain first; GetGain goes the same way back.
    return SetLinearGain(FaderPosToGain(position));
}

float CPropDBFine::GetGain() const
{
    return GainToFaderPosition(static_cast<float>(GetLinearGain()));
}

BOOL CPropDBFine::SetLinearGain(double dGain)
{
    // Zero has no finite logarithm, so it is handled first. It counts as success, since silence is
    // a regular value and not a limited one.
    if (dGain == 0.0) {
        m_value = m_min;
        return TRUE;
    }
    // A gain of 1 is 0 dB and 0.1 is -20 dB; a gain of 10 is 20 dB, which a maximum of 18 limits
    // to 18 with the result FALSE.
    const double dLevel = 20.0 * std::log10(dGain);
    if (dLevel > m_max) {
        m_value = m_max;
        return FALSE;
    }
    // Below the minimum, and a negative gain that has no level, give silence.
    if (!(dLevel >= m_min)) {
        m_value = m_min;
        return FALSE;
    }
    m_value = dLevel;
    return TRUE;
}

double CPropDBFine::GetLinearGain() const
{
    // Undoes the decibel formula, as 0.05 is 1/20: -20 dB gives 0.1. The minimum must give exactly
    // 0, where the power would leave a small residue.
    return m_value == m_min ? 0.0 : std::pow(10.0, m_value * 0.05);
}

// CPropPan

BOOL CPropPan::GetRange(std::unique_ptr<CProperty>& pMin, std::unique_ptr<CProperty>& pMax) const
{
    pMin = std::make_unique<CPropPan>(m_min, -kPanRangeLimit, kPanRangeLimit);
    pMax = std::make_unique<CPropPan>(m_max, -kPanRangeLimit, kPanRangeLimit);
    return TRUE;
}

BOOL CPropPan::IsValidChar(int ch) const
{
    const int chLower = LowerAscii(ch);
    // The percent sign and blank that Format writes are not typed characters, though Parse copes
    // with them.
    return ch == '-' || IsDigitChar(ch) || chLower == 'c' || chLower == 'l' || chLower == 'r';
}

void CPropPan::Format(CString& text, CSeq*) const
{
    // Half a percent of the full width on either side shows as "C". For -100 to 100 the band is 1,
    // so 0.9 shows "C" and 1 shows "1% R". On the left both differences are negative, so the
    // percentage comes out positive.
    const double dBand = (m_max - m_min) * 0.005;
    if (m_value > m_dCentre - dBand && m_value < m_dCentre + dBand)
        text = "C";
    else if (m_value > m_dCentre)
        text.Format("%d%% R", static_cast<int>((m_value - m_dCentre) / (m_max - m_dCentre) * 100.0 + 0.5));
    else
        text.Format("%d%% L", static_cast<int>((m_value - m_dCentre) / (m_min - m_dCentre) * 100.0 + 0.5));
}

BOOL CPropPan::Parse(const char* pszText, CSeq*)
{
    const size_t nLength = std::strlen(pszText);
    // The last character picks the scale and the number is read from the front, so "50% R" reads
    // back. For -100 to 100, "25l" gives -25, while a bare "127" gives 100 and "64" about 0.79. An
    // empty text has no last character and reads as a bare 0, the left limit.
    const int chLast = nLength ? LowerAscii(static_cast<unsigned char>(pszText[nLength - 1])) : 0;
    const double dNumber = ReadDouble(pszText);
    double d;
    if (chLast == 'l')
        d = m_dCentre + (m_min - m_dCentre) * dNumber / 100.0;
    else if (chLast == 'r')
        d = m_dCentre + (m_max - m_dCentre) * dNumber / 100.0;
    else if (chLast == 'c')
        d = m_dCentre;
    else
        d = m_min + (m_max - m_min) * dNumber / 127.0;
    // Also refuses percentages beyond the side's end, such as "150r".
    if (!(d >= m_min && d <= m_max))
        return FALSE;
    m_value = d;
    return TRUE;
}

void CPropPan::Nudge(int chKey, CSeq*)
{
    const double dWidth = m_max - m_min;
    // The steps scale with the range: for -100 to 100 they are 1 and 10.
    StepDouble(chKey, &m_value, m_min, m_max, dWidth * 0.005, dWidth * 0.05);
}
