#include "uikit/PropPitch.h"

#include <cstring>
#include <string>

#include "foundation/PitchStr.h"
#include "platform/base/CString.h"
#include "platform/base/PlainNumber.h"
#include "uikit/DisplayModes.h"
#include "uikit/PropNumeric.h"
#include "uikit/PropertySupport.h"

namespace {

constexpr int kHighestNote = 127;
constexpr int kLargest14Bit = 16383;
constexpr int kNoParameter = -1;

BOOL SetInRange(int& nValue, const VARIANT& var, int nMin, int nMax)
{
    VARIANT value;
    if (!VariantAs(var, VT_I4, value) || value.lVal < nMin || value.lVal > nMax)
        return FALSE;
    nValue = value.lVal;
    return TRUE;
}

} // namespace

// CPropPitch

std::unique_ptr<CProperty> CPropPitch::Clone() const
{
    return std::make_unique<CPropPitch>(*this);
}

BOOL CPropPitch::Assign(const CProperty& other)
{
    const auto* pOther = dynamic_cast<const CPropPitch*>(&other);
    if (!pOther)
        return FALSE;
    m_nValue = pOther->m_nValue;
    m_nKey = pOther->m_nKey;
    return TRUE;
}

void CPropPitch::GetValue(VARIANT& var) const
{
    SetVariantLong(var, m_nValue);
}

BOOL CPropPitch::SetValue(const VARIANT& var)
{
    return SetInRange(m_nValue, var, 0, kHighestNote);
}

BOOL CPropPitch::IsValidChar(int ch) const
{
    const int chLower = LowerAscii(ch);
    return IsDigitChar(ch) || (chLower >= 'a' && chLower <= 'g') || std::strchr("-+x# ?\"", chLower) != nullptr;
}

void CPropPitch::Format(CString& text, CSeq*) const
{
    char szName[16];
    CPitchStr().PitchToString(GetNote(), m_nKey, szName,
                              static_cast<IDiatonicString::EnharmonicSpelling>(GetSpelling()));
    text = szName;
}

BOOL CPropPitch::Parse(const char* pszText, CSeq*)
{
    std::string strText(pszText);
    auto spelling = IDiatonicString::esKeyTable;
    const int nPitch = CPitchStr().StringToPitch(strText.data(), TRUE, m_nKey, &spelling);
    if (nPitch < 0)
        return FALSE;
    m_nValue = nPitch + 256 * static_cast<int>(spelling);
    return TRUE;
}

void CPropPitch::Nudge(int chKey, CSeq*)
{
    const int nNote = GetNote();
    if (nNote > kHighestNote)
        return;
    int nStepped = nNote;
    if (chKey == kNudgeSmallUp && nNote < kHighestNote)
        nStepped = nNote + 1;
    else if (chKey == kNudgeSmallDown && nNote > 0)
        nStepped = nNote - 1;
    else if (chKey == kNudgeLargeUp && nNote <= kHighestNote - 12)
        nStepped = nNote + 12;
    else if (chKey == kNudgeLargeDown && nNote >= 12)
        nStepped = nNote - 12;
    else
        return;
    m_nValue = nStepped;
}

void CPropPitch::FormatRaw(CString& text, CSeq*) const
{
    text.Format("%d", m_nValue);
}

// CPropPitchOfs

std::unique_ptr<CProperty> CPropPitchOfs::Clone() const
{
    return std::make_unique<CPropPitchOfs>(*this);
}

BOOL CPropPitchOfs::Assign(const CProperty& other)
{
    const auto* pOther = dynamic_cast<const CPropPitchOfs*>(&other);
    if (!pOther)
        return FALSE;
    m_nValue = pOther->m_nValue;
    m_nMin = pOther->m_nMin;
    m_nMax = pOther->m_nMax;
    return TRUE;
}

BOOL CPropPitchOfs::GetRange(std::unique_ptr<CProperty>& pMin, std::unique_ptr<CProperty>& pMax) const
{
    pMin = std::make_unique<CPropPitchOfs>(m_nMin, -kHighestNote, kHighestNote);
    pMax = std::make_unique<CPropPitchOfs>(m_nMax, -kHighestNote, kHighestNote);
    return TRUE;
}

void CPropPitchOfs::GetValue(VARIANT& var) const
{
    SetVariantLong(var, m_nValue);
}

BOOL CPropPitchOfs::SetValue(const VARIANT& var)
{
    return SetInRange(m_nValue, var, m_nMin, m_nMax);
}

BOOL CPropPitchOfs::IsValidChar(int ch) const
{
    return IsDigitChar(ch) || ch == '-' || ch == '+';
}

void CPropPitchOfs::Format(CString& text, CSeq*) const
{
    text.Format("%d", m_nValue);
}

BOOL CPropPitchOfs::Parse(const char* pszText, CSeq* pSeq)
{
    CPropInt number(m_nValue, m_nMin, m_nMax);
    if (!number.Parse(pszText, pSeq))
        return FALSE;
    m_nValue = number.Get();
    return TRUE;
}

void CPropPitchOfs::Nudge(int chKey, CSeq*)
{
    StepInt(chKey, &m_nValue, m_nMin, m_nMax, 1, 12);
}

// CPropMsbLsb

std::unique_ptr<CProperty> CPropMsbLsb::Clone() const
{
    return std::make_unique<CPropMsbLsb>(*this);
}

BOOL CPropMsbLsb::Assign(const CProperty& other)
{
    const auto* pOther = dynamic_cast<const CPropMsbLsb*>(&other);
    if (!pOther)
        return FALSE;
    m_nValue = pOther->m_nValue;
    m_nMin = pOther->m_nMin;
    return TRUE;
}

void CPropMsbLsb::GetValue(VARIANT& var) const
{
    SetVariantLong(var, m_nValue);
}

BOOL CPropMsbLsb::SetValue(const VARIANT& var)
{
    return SetInRange(m_nValue, var, m_nMin, kLargest14Bit);
}

BOOL CPropMsbLsb::IsValidChar(int ch) const
{
    return IsDigitChar(ch) || ch == ':';
}

void CPropMsbLsb::Format(CString& text, CSeq*) const
{
    if (m_nValue == kNoParameter)
        text = "-1";
    else
        text.Format("%d:%d", m_nValue / 128, m_nValue % 128);
}

BOOL CPropMsbLsb::Parse(const char* pszText, CSeq*)
{
    const char* pszSeparator = std::strpbrk(pszText, ": ");
    const int nMsb = pszSeparator ? ReadPlainInt(std::string(pszText, pszSeparator).c_str()) : 0;
    const int nLsb = ReadPlainInt(pszSeparator ? pszSeparator + 1 : pszText);
    if (nMsb >= 0 && nMsb <= 127 && nLsb >= 0 && nLsb <= 127) {
        m_nValue = nMsb * 128 + nLsb;
        return TRUE;
    }
    const bool bReadsAsNone = pszSeparator ? nMsb == kNoParameter && (nLsb == 0 || nLsb == kNoParameter)
                                           : nLsb == kNoParameter;
    if (m_nMin == kNoParameter && bReadsAsNone) {
        m_nValue = kNoParameter;
        return TRUE;
    }
    return FALSE;
}

void CPropMsbLsb::Nudge(int chKey, CSeq*)
{
    StepInt(chKey, &m_nValue, m_nMin, kLargest14Bit, 1, 128);
}

// CPropRPN: the work is done by the kind the display mode names.

namespace {

std::unique_ptr<CProperty> DisplayedParameter(int nValue, int nMin)
{
    if (g_bRpnMsbLsb)
        return std::make_unique<CPropMsbLsb>(nValue, nMin);
    return std::make_unique<CPropInt>(nValue, nMin, kLargest14Bit);
}

int ValueOfDisplayedParameter(const CProperty& parameter)
{
    if (const auto* pMsbLsb = dynamic_cast<const CPropMsbLsb*>(&parameter))
        return pMsbLsb->Get();
    return static_cast<const CPropInt&>(parameter).Get();
}

} // namespace

std::unique_ptr<CProperty> CPropRPN::Clone() const
{
    return std::make_unique<CPropRPN>(*this);
}

BOOL CPropRPN::Assign(const CProperty& other)
{
    const auto* pOther = dynamic_cast<const CPropRPN*>(&other);
    if (!pOther)
        return FALSE;
    m_nValue = pOther->m_nValue;
    m_nMin = pOther->m_nMin;
    return TRUE;
}

void CPropRPN::GetValue(VARIANT& var) const
{
    SetVariantLong(var, m_nValue);
}

BOOL CPropRPN::SetValue(const VARIANT& var)
{
    return SetInRange(m_nValue, var, m_nMin, kLargest14Bit);
}

BOOL CPropRPN::IsValidChar(int ch) const
{
    return IsDigitChar(ch) || ch == '-' || ch == ':';
}

void CPropRPN::Format(CString& text, CSeq* pSeq) const
{
    DisplayedParameter(m_nValue, m_nMin)->Format(text, pSeq);
}

BOOL CPropRPN::Parse(const char* pszText, CSeq* pSeq)
{
    const std::unique_ptr<CProperty> pParameter = DisplayedParameter(m_nValue, m_nMin);
    if (!pParameter->Parse(pszText, pSeq))
        return FALSE;
    m_nValue = ValueOfDisplayedParameter(*pParameter);
    return TRUE;
}

void CPropRPN::Nudge(int chKey, CSeq* pSeq)
{
    const std::unique_ptr<CProperty> pParameter = DisplayedParameter(m_nValue, m_nMin);
    pParameter->Nudge(chKey, pSeq);
    m_nValue = ValueOfDisplayedParameter(*pParameter);
}
