/*
 * Reads, shows and steps note names, pitch offsets and 14-bit parameter numbers. CPropPitch packs
 * a note and its spelling into one int and leaves the naming to CPitchStr. CPropRPN keeps only the
 * number: for each text or key operation it builds a temporary CPropMsbLsb or CPropInt, lets that
 * do the work and copies the result back.
 */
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
// Lies outside the 14-bit values, so it cannot clash with a real number; CPropMsbLsb takes it from
// text only when its minimum is -1.
constexpr int kNoParameter = -1;

} // namespace

template class CPropRanged<CPropPitch, int>;
template class CPropRanged<CPropPitchOfs, int>;
template class CPropRanged<CPropMsbLsb, int>;
template class CPropRanged<CPropRPN, int>;

// CPropPitch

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
    // StringToPitch takes a writable buffer, so it gets a copy of the text.
    std::string strText(pszText);
    auto spelling = IDiatonicString::esKeyTable;
    const int nPitch = CPitchStr().StringToPitch(strText.data(), TRUE, m_nKey, &spelling);
    if (nPitch < 0)
        return FALSE;
    // The note sits in the low byte and the spelling above it: note 60 with spelling 2 is stored
    // as 572.
    m_value = nPitch + 256 * static_cast<int>(spelling);
    return TRUE;
}

void CPropPitch::Nudge(int chKey, CSeq*)
{
    const int nNote = GetNote();
    if (nNote > kHighestNote)
        return;
    // A step that would leave 0 to 127 is dropped, not shortened: a large step up from 120 stays
    // at 120.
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
    // Stores the bare note, so the spelling part becomes 0 and an earlier spelling is not carried
    // over to the new note.
    m_value = nStepped;
}

void CPropPitch::FormatRaw(CString& text, CSeq*) const
{
    // Shows the packed number, spelling included.
    text.Format("%d", m_value);
}

// CPropPitchOfs

BOOL CPropPitchOfs::GetRange(std::unique_ptr<CProperty>& pMin, std::unique_ptr<CProperty>& pMax) const
{
    pMin = std::make_unique<CPropPitchOfs>(m_min, -kHighestNote, kHighestNote);
    pMax = std::make_unique<CPropPitchOfs>(m_max, -kHighestNote, kHighestNote);
    return TRUE;
}

BOOL CPropPitchOfs::IsValidChar(int ch) const
{
    return IsDigitChar(ch) || ch == '-' || ch == '+';
}

void CPropPitchOfs::Format(CString& text, CSeq*) const
{
    text.Format("%d", m_value);
}

BOOL CPropPitchOfs::Parse(const char* pszText, CSeq* pSeq)
{
    // Borrows CPropInt's reading and range test; m_value changes only when they succeed.
    CPropInt number(m_value, m_min, m_max);
    if (!number.Parse(pszText, pSeq))
        return FALSE;
    m_value = number.Get();
    return TRUE;
}

void CPropPitchOfs::Nudge(int chKey, CSeq*)
{
    // The large step of 12 is an octave.
    StepInt(chKey, &m_value, m_min, m_max, 1, 12);
}

// CPropMsbLsb

BOOL CPropMsbLsb::IsValidChar(int ch) const
{
    return IsDigitChar(ch) || ch == ':';
}

void CPropMsbLsb::Format(CString& text, CSeq*) const
{
    // Must be tested first, as the split would show -1 as "0:-1". Other values split into 7-bit
    // halves: 300 shows as "2:44".
    if (m_value == kNoParameter)
        text = "-1";
    else
        text.Format("%d:%d", m_value / 128, m_value % 128);
}

BOOL CPropMsbLsb::Parse(const char* pszText, CSeq*)
{
    // A colon or a blank separates the halves. Without one the number is the low half alone, so
    // "5" is 5 but "200" is refused.
    const char* pszSeparator = std::strpbrk(pszText, ": ");
    const int nMsb = pszSeparator ? ReadPlainInt(std::string(pszText, pszSeparator).c_str()) : 0;
    const int nLsb = ReadPlainInt(pszSeparator ? pszSeparator + 1 : pszText);
    if (nMsb >= 0 && nMsb <= 127 && nLsb >= 0 && nLsb <= 127) {
        m_value = nMsb * 128 + nLsb;
        return TRUE;
    }
    // "-1", "-1:0" and "-1:-1" all read as no parameter, provided the minimum allows it.
    const bool bReadsAsNone = pszSeparator ? nMsb == kNoParameter && (nLsb == 0 || nLsb == kNoParameter)
                                           : nLsb == kNoParameter;
    if (m_min == kNoParameter && bReadsAsNone) {
        m_value = kNoParameter;
        return TRUE;
    }
    return FALSE;
}

void CPropMsbLsb::Nudge(int chKey, CSeq*)
{
    // The large step of 128 moves the high half by one.
    StepInt(chKey, &m_value, m_min, m_max, 1, 128);
}

// CPropRPN: the work is done by the kind the display mode names.

namespace {

std::unique_ptr<CProperty> DisplayedParameter(int nValue, int nMin)
{
    // The mode is read at each call, so a change of the setting shows at the next operation.
    if (g_bRpnMsbLsb)
        return std::make_unique<CPropMsbLsb>(nValue, nMin);
    return std::make_unique<CPropInt>(nValue, nMin, kLargest14Bit);
}

int ValueOfDisplayedParameter(const CProperty& parameter)
{
    if (const auto* pMsbLsb = dynamic_cast<const CPropMsbLsb*>(&parameter))
        return pMsbLsb->Get();
    // This cast relies on DisplayedParameter making just these two kinds; a third kind needs its
    // own branch here.
    return static_cast<const CPropInt&>(parameter).Get();
}

} // namespace

BOOL CPropRPN::IsValidChar(int ch) const
{
    // Accepts the characters of both display modes, whichever is active; Parse settles what is
    // valid.
    return IsDigitChar(ch) || ch == '-' || ch == ':';
}

void CPropRPN::Format(CString& text, CSeq* pSeq) const
{
    DisplayedParameter(m_value, m_min)->Format(text, pSeq);
}

BOOL CPropRPN::Parse(const char* pszText, CSeq* pSeq)
{
    const std::unique_ptr<CProperty> pParameter = DisplayedParameter(m_value, m_min);
    if (!pParameter->Parse(pszText, pSeq))
        return FALSE;
    m_value = ValueOfDisplayedParameter(*pParameter);
    return TRUE;
}

void CPropRPN::Nudge(int chKey, CSeq* pSeq)
{
    const std::unique_ptr<CProperty> pParameter = DisplayedParameter(m_value, m_min);
    // The large step depends on the mode: 10 for a plain number, 128 for MSB:LSB.
    pParameter->Nudge(chKey, pSeq);
    m_value = ValueOfDisplayedParameter(*pParameter);
}
