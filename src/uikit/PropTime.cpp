/*
 * Turns tick and frame values into editable time text and back, and steps them from the keyboard.
 * Work that depends on the song first fetches a time context and gives up without one; from it the
 * meter map supplies beats, the tempo map supplies frames, and the display resolution scales
 * ticks. Parsing computes a candidate and stores it after a range check, so a refused text leaves
 * the old value. CPropTime does no time arithmetic itself: it copies its value and range into a
 * temporary CPropMBT or CPropHMSF, lets that do the work and takes the ticks back.
 */
#include "uikit/PropTime.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "foundation/XTime.h"
#include "model/MeterMap.h"
#include "model/TempoMap.h"
#include "platform/base/CString.h"
#include "platform/base/PlainNumber.h"
#include "uikit/DisplayModes.h"
#include "uikit/PropertySupport.h"

namespace {

// Frames to ticks rounds to the nearest tick, so that a frame's start shows as that frame.
constexpr int kNearestTick = 1;

// Judges one character, not its place in the text; the arrangement of digits and separators is
// left to Parse. CPropTimeOfs adds the two signs to this set.
BOOL IsTimeTextChar(int ch)
{
    return IsDigitChar(ch) || IsTimeSeparator(ch);
}

// Stores n when it lies in the range; FALSE leaves the value.
template <typename T>
BOOL StoreInRange(T& value, LONGLONG n, T min, T max)
{
    // The comparison runs in 64 bits before the cast, so for an int value 2147483648 is refused
    // instead of wrapping to a negative number.
    if (n < min || n > max)
        return FALSE;
    value = static_cast<T>(n);
    return TRUE;
}

// The start of the next second of an SMPTE time, or of the previous one (the field below
// borrowing when a field is 0; time 0 when every field is), as a frame count.
int SecondStartFrames(const CTempoMap& tempo, int nFrames, bool bNext)
{
    int nHours, nMinutes, nSeconds, nFrameInSecond;
    tempo.FramesToHmsf(nFrames, nHours, nMinutes, nSeconds, nFrameInSecond);
    // From 00:00:59:10 the seconds go in as 60, so the carry into the minutes is left to
    // HmsfToFrames.
    if (bNext)
        return tempo.HmsfToFrames(nHours, nMinutes, nSeconds + 1, 0, TRUE);
    // The frames field is dropped, not used up first: 00:00:05:10 goes to 00:00:04:00, not to
    // 00:00:05:00.
    if (nSeconds > 0)
        return tempo.HmsfToFrames(nHours, nMinutes, nSeconds - 1, 0, TRUE);
    if (nMinutes > 0)
        return tempo.HmsfToFrames(nHours, nMinutes - 1, 59, 0, TRUE);
    if (nHours > 0)
        return tempo.HmsfToFrames(nHours - 1, 59, 59, 0, TRUE);
    // Hours, minutes and seconds are all 0, whatever the frame. The caller must test for this
    // negative mark before converting to ticks; CPropHMSF::Nudge turns it into tick 0.
    return -1;
}

void FormatHmsf(const CTempoMap& tempo, int nFrames, CString& text)
{
    int nHours, nMinutes, nSeconds, nFrameInSecond;
    tempo.FramesToHmsf(nFrames, nHours, nMinutes, nSeconds, nFrameInSecond);
    text.Format("%02u:%02u:%02u:%02u", static_cast<unsigned>(nHours), static_cast<unsigned>(nMinutes),
                static_cast<unsigned>(nSeconds), static_cast<unsigned>(nFrameInSecond));
}

// The ten-display-tick step of durations and offsets below one or two beats, the beat starts
// above: ']' adds ten display ticks while the result stays below one beat, '[' subtracts them
// while the value lies below two beats.
LONGLONG BeatOrTenTicksStep(const CTimeContext& context, int chKey, int nValue)
{
    // Ten display ticks expressed in song ticks, in 64 bits so that adding them to a value near
    // INT_MAX cannot overflow. The callers clamp the result back to int.
    const LONGLONG nTen = 10LL * TypedTicks(1, context.nResolution);
    if (chKey == kNudgeLargeUp) {
        // In 4/4 at a display resolution of 960, beat 2 starts at tick 960: 945 steps to 955, but
        // 950 would reach 960 and so asks the meter map for the next beat instead.
        if (nValue + nTen < TickOfFirstMeasureBeat(*context.pMeter, 2))
            return nValue + nTen;
        return context.pMeter->NextBeatStart(nValue);
    }
    // Beat 3 of the first measure marks two beats, tick 1920 in 4/4. At a display resolution of
    // 960, 1000 steps to 990, while 2000 goes back to a beat start. The result may be negative;
    // each caller applies its own lower bound.
    if (nValue < TickOfFirstMeasureBeat(*context.pMeter, 3))
        return nValue - nTen;
    return context.pMeter->PrevBeatStart(nValue);
}

} // namespace

// These definitions match the extern template declarations in the header, which tell other source
// files not to instantiate the classes themselves. A new kind declared extern there needs its line
// here too, or linking can fail.
template class CPropRanged<CPropDur, int>;
template class CPropRanged<CPropMBT, LONGLONG>;
template class CPropRanged<CPropHMSF, int>;
template class CPropRanged<CPropTime, int>;
template class CPropRanged<CPropFrames, int>;
template class CPropRanged<CPropTimeOfs, int>;

// CPropDur

BOOL CPropDur::IsValidChar(int ch) const
{
    return IsTimeTextChar(ch);
}

void CPropDur::Format(CString& text, CSeq* pSeq) const
{
    CTimeContext context;
    text.Empty();
    if (!GetTimeContext(pSeq, context))
        return;
    const int nQuarter = CXTime::kTicksPerQuarter;
    // Below a quarter note there is no beats field. At a display resolution of 960, 959 ticks show
    // as "959" and 1000 ticks as "1:040"; the ticks are padded to three digits.
    if (m_value < nQuarter)
        text.Format("%u", static_cast<unsigned>(ShownTicks(m_value, context.nResolution)));
    else
        text.Format("%u:%03u", static_cast<unsigned>(m_value / nQuarter),
                    static_cast<unsigned>(ShownTicks(m_value % nQuarter, context.nResolution)));
}

BOOL CPropDur::Parse(const char* pszText, CSeq* pSeq)
{
    CTimeContext context;
    // A display resolution of 0 has no display tick to count in.
    if (!GetTimeContext(pSeq, context) || context.nResolution <= 0)
        return FALSE;
    // The first separator decides the reading: with one, beats then display ticks; without one,
    // display ticks alone. At a resolution of 960, "2:240" gives 2 * 960 + 240 = 2160 ticks, while
    // "240" gives 240.
    const char* pszSeparator = std::strpbrk(pszText, ":| .");
    LONGLONG nTicks = 0;
    if (pszSeparator) {
        LONGLONG nBeats = 0, nShown = 0;
        ReadPlainInt64(std::string(pszText, pszSeparator).c_str(), nBeats);
        ReadPlainInt64(pszSeparator + 1, nShown);
        nTicks = nBeats * CXTime::kTicksPerQuarter + TypedTicks(nShown, context.nResolution);
    } else {
        LONGLONG nShown = 0;
        ReadPlainInt64(pszText, nShown);
        // Tested before scaling, because at a resolution above 960 a small negative count could
        // shrink to 0 and then pass the range check.
        if (nShown < 0)
            return FALSE;
        nTicks = TypedTicks(nShown, context.nResolution);
    }
    return StoreInRange(m_value, nTicks, 0, INT_MAX);
}

void CPropDur::Nudge(int chKey, CSeq* pSeq)
{
    CTimeContext context;
    if (!GetTimeContext(pSeq, context) || context.nResolution <= 0)
        return;
    LONGLONG nTicks = m_value;
    if (chKey == kNudgeSmallUp)
        nTicks += TypedTicks(1, context.nResolution);
    else if (chKey == kNudgeSmallDown)
        nTicks -= TypedTicks(1, context.nResolution);
    else if (chKey == kNudgeLargeUp || chKey == kNudgeLargeDown)
        nTicks = BeatOrTenTicksStep(context, chKey, m_value);
    // The step was computed in 64 bits, so a duration near INT_MAX stops there instead of
    // wrapping, and a step below zero ends at 0.
    m_value = std::max(0, ClampToInt32(nTicks));
}

// CPropMBT

CPropMBT::CPropMBT(int nTicks, int nMinTicks, int nMaxTicks)
    : CPropRanged(CXTime::TicksToUTicks(nTicks), CXTime::TicksToUTicks(nMinTicks), CXTime::TicksToUTicks(nMaxTicks))
{
}

// GetValue, FormatRaw, Format and the beat steps all go through this rounding, so they agree on
// the tick. A stored 98304 uticks is 1.5 ticks and counts as 2.
int CPropMBT::GetTicks() const
{
    return RoundUTicksToTicks(m_value);
}

void CPropMBT::GetValue(VARIANT& var) const
{
    SetVariantLong(var, GetTicks());
}

BOOL CPropMBT::SetValue(const VARIANT& var)
{
    VARIANT value;
    if (!VariantAs(var, VT_I4, value))
        return FALSE;
    // The variant carries whole ticks, but the value and both bounds are in uticks, so the
    // conversion must come before the range check.
    return StoreInRange(m_value, CXTime::TicksToUTicks(value.lVal), m_min, m_max);
}

BOOL CPropMBT::IsValidChar(int ch) const
{
    return IsTimeTextChar(ch);
}

void CPropMBT::Format(CString& text, CSeq* pSeq) const
{
    CTimeContext context;
    text.Empty();
    if (GetTimeContext(pSeq, context))
        context.pMeter->FormatMbt(GetTicks(), text, TRUE);
}

BOOL CPropMBT::Parse(const char* pszText, CSeq* pSeq)
{
    CTimeContext context;
    if (!GetTimeContext(pSeq, context))
        return FALSE;
    int nMeasure, nBeat, nTick;
    context.pMeter->ParseMbt(pszText, nMeasure, nBeat, nTick);
    // The parsed fields are not checked one by one; apart from a missing context, only the range
    // check on the resulting tick refuses a text here.
    const int nTicks = context.pMeter->MbtToTicks(nMeasure, nBeat, nTick);
    return StoreInRange(m_value, CXTime::TicksToUTicks(nTicks), m_min, m_max);
}

void CPropMBT::Nudge(int chKey, CSeq* pSeq)
{
    CTimeContext context;
    if (!GetTimeContext(pSeq, context) || context.nResolution <= 0)
        return;
    if (chKey == kNudgeSmallUp || chKey == kNudgeSmallDown) {
        // One display tick in uticks: at a display resolution of 120 this is 960 * 65536 / 120 =
        // 524288, or 8 ticks. Staying in uticks keeps steps finer than a tick. The division is why
        // a resolution of 0 was turned away above.
        const LONGLONG nStep = CXTime::kTicksPerQuarter * CXTime::kUTicksPerTick / context.nResolution;
        StepInt64(chKey, &m_value, m_min, m_max, nStep, nStep);
    } else if (chKey == kNudgeLargeUp) {
        // Beat steps start from the rounded tick, so any fraction of a tick in the value is lost.
        m_value = std::min(m_max, CXTime::TicksToUTicks(context.pMeter->NextBeatStart(GetTicks())));
    } else if (chKey == kNudgeLargeDown) {
        m_value = std::max(m_min, CXTime::TicksToUTicks(context.pMeter->PrevBeatStart(GetTicks())));
    }
}

void CPropMBT::FormatRaw(CString& text, CSeq*) const
{
    text.Format("%d", GetTicks());
}

// CPropHMSF

BOOL CPropHMSF::IsValidChar(int ch) const
{
    return IsTimeTextChar(ch);
}

void CPropHMSF::Format(CString& text, CSeq* pSeq) const
{
    CTimeContext context;
    text.Empty();
    if (GetTimeContext(pSeq, context))
        FormatHmsf(*context.pTempo, context.pTempo->TicksToFrames(m_value), text);
}

BOOL CPropHMSF::Parse(const char* pszText, CSeq* pSeq)
{
    CTimeContext context;
    if (!GetTimeContext(pSeq, context))
        return FALSE;
    int nHours, nMinutes, nSeconds, nFrameInSecond;
    context.pTempo->ParseSmpte(pszText, nHours, nMinutes, nSeconds, nFrameInSecond);
    // The last argument is TRUE for tick times and FALSE in CPropFrames, so the two kinds cannot
    // simply share this call.
    const int nFrames = context.pTempo->HmsfToFrames(nHours, nMinutes, nSeconds, nFrameInSecond, TRUE);
    return StoreInRange(m_value, context.pTempo->FramesToTicks(nFrames, kNearestTick), m_min, m_max);
}

void CPropHMSF::Nudge(int chKey, CSeq* pSeq)
{
    CTimeContext context;
    if (!GetTimeContext(pSeq, context))
        return;
    const CTempoMap& tempo = *context.pTempo;
    // Stepping happens in whole frames and converts back, so a value between two frame starts does
    // not keep its distance from the frame. The display resolution plays no part, hence no test
    // for 0 here.
    const int nFrames = tempo.TicksToFrames(m_value);
    switch (chKey) {
    case kNudgeSmallUp:
        m_value = std::min(m_max, tempo.FramesToTicks(nFrames + 1, kNearestTick));
        break;
    case kNudgeSmallDown:
        // At or before the song's SMPTE offset there is no earlier frame to show, so the key does
        // nothing.
        if (nFrames > tempo.GetSmpteOffset())
            m_value = std::max(m_min, tempo.FramesToTicks(nFrames - 1, kNearestTick));
        break;
    case kNudgeLargeUp:
        m_value = std::min(m_max, tempo.FramesToTicks(SecondStartFrames(tempo, nFrames, true), kNearestTick));
        break;
    case kNudgeLargeDown: {
        const int nStart = SecondStartFrames(tempo, nFrames, false);
        // The negative mark becomes tick 0 first and is then raised to the minimum if that is
        // higher.
        m_value = std::max(m_min, nStart < 0 ? 0 : tempo.FramesToTicks(nStart, kNearestTick));
        break;
    }
    default:
        break;
    }
}

void CPropHMSF::FormatRaw(CString& text, CSeq*) const
{
    text.Format("%d", m_value);
}

// CPropTime: the work is done by the kind the time display mode names.

namespace {

// Built anew for each call, so a change of display mode takes effect at once without touching
// stored properties. The range goes along, which makes the temporary enforce it.
std::unique_ptr<CProperty> DisplayedTime(int nTicks, int nMin, int nMax)
{
    if (g_bDisplayTimeSmpte)
        return std::make_unique<CPropHMSF>(nTicks, nMin, nMax);
    return std::make_unique<CPropMBT>(nTicks, nMin, nMax);
}

int TicksOfDisplayedTime(const CProperty& time)
{
    if (const auto* pHmsf = dynamic_cast<const CPropHMSF*>(&time))
        return pHmsf->Get();
    // The unchecked cast relies on DisplayedTime making only these two kinds; a third kind would
    // need its own branch here.
    return static_cast<const CPropMBT&>(time).GetTicks();
}

} // namespace

BOOL CPropTime::IsValidChar(int ch) const
{
    return IsTimeTextChar(ch);
}

void CPropTime::Format(CString& text, CSeq* pSeq) const
{
    DisplayedTime(m_value, m_min, m_max)->Format(text, pSeq);
}

BOOL CPropTime::Parse(const char* pszText, CSeq* pSeq)
{
    const std::unique_ptr<CProperty> pTime = DisplayedTime(m_value, m_min, m_max);
    if (!pTime->Parse(pszText, pSeq))
        return FALSE;
    // Needs no range check of its own, since the temporary had the same bounds. A refused text
    // returned earlier with m_value untouched.
    m_value = TicksOfDisplayedTime(*pTime);
    return TRUE;
}

void CPropTime::Nudge(int chKey, CSeq* pSeq)
{
    const std::unique_ptr<CProperty> pTime = DisplayedTime(m_value, m_min, m_max);
    pTime->Nudge(chKey, pSeq);
    // Without a context song the temporary ignores the key, and its unchanged ticks are written
    // back.
    m_value = TicksOfDisplayedTime(*pTime);
}

void CPropTime::FormatRaw(CString& text, CSeq*) const
{
    text.Format("%d", m_value);
}

// CPropFrames

BOOL CPropFrames::GetRange(std::unique_ptr<CProperty>& pMin, std::unique_ptr<CProperty>& pMax) const
{
    // Each bound is given the full range 0..INT_MAX rather than this property's own limits.
    pMin = std::make_unique<CPropFrames>(m_min, 0, INT_MAX);
    pMax = std::make_unique<CPropFrames>(m_max, 0, INT_MAX);
    return TRUE;
}

BOOL CPropFrames::IsValidChar(int ch) const
{
    return IsTimeTextChar(ch);
}

void CPropFrames::Format(CString& text, CSeq* pSeq) const
{
    CTimeContext context;
    text.Empty();
    if (GetTimeContext(pSeq, context))
        FormatHmsf(*context.pTempo, m_value, text);
}

BOOL CPropFrames::Parse(const char* pszText, CSeq* pSeq)
{
    CTimeContext context;
    if (!GetTimeContext(pSeq, context))
        return FALSE;
    int nHours, nMinutes, nSeconds, nFrameInSecond;
    context.pTempo->ParseSmpte(pszText, nHours, nMinutes, nSeconds, nFrameInSecond);
    return StoreInRange(m_value, context.pTempo->HmsfToFrames(nHours, nMinutes, nSeconds, nFrameInSecond, FALSE),
                        m_min, m_max);
}

void CPropFrames::Nudge(int chKey, CSeq* pSeq)
{
    CTimeContext context;
    if (!GetTimeContext(pSeq, context))
        return;
    const CTempoMap& tempo = *context.pTempo;
    int nHours, nMinutes, nSeconds, nFrameInSecond;
    tempo.FramesToHmsf(m_value, nHours, nMinutes, nSeconds, nFrameInSecond);
    switch (chKey) {
    case kNudgeSmallUp:
        // Comparing before the increment also keeps a count at INT_MAX from overflowing.
        if (m_value < m_max)
            ++m_value;
        break;
    case kNudgeSmallDown:
        if (m_value > m_min)
            --m_value;
        break;
    case kNudgeLargeUp:
        m_value = std::min(m_max, tempo.HmsfToFrames(nHours, nMinutes, nSeconds + 1, nFrameInSecond, FALSE));
        break;
    case kNudgeLargeDown:
        // Nothing is borrowed, unlike in CPropHMSF: 00:01:00:05 becomes 00:00:00:05, a whole
        // minute less. With all three fields at 0 the fields stay as they are.
        if (nSeconds > 0)
            --nSeconds;
        else if (nMinutes > 0)
            --nMinutes;
        else if (nHours > 0)
            --nHours;
        m_value = std::max(m_min, tempo.HmsfToFrames(nHours, nMinutes, nSeconds, nFrameInSecond, FALSE));
        break;
    default:
        break;
    }
}

// CPropTimeOfs

BOOL CPropTimeOfs::IsValidChar(int ch) const
{
    // The signs must be typeable because Parse uses them to tell a tick count from a
    // measure:beat:tick text.
    return IsTimeTextChar(ch) || ch == '-' || ch == '+';
}

void CPropTimeOfs::Format(CString& text, CSeq* pSeq) const
{
    CTimeContext context;
    text.Empty();
    if (!GetTimeContext(pSeq, context))
        return;
    const int nShown = static_cast<int>(ShownTicks(m_value, context.nResolution));
    // A value of 0 or less prints through %d with its own minus sign. From 1 to 960 the plus is
    // written out, because Parse would read an unsigned "120" as a measure:beat:tick text.
    if (m_value < 1)
        text.Format("%d", nShown);
    else if (m_value <= CXTime::kTicksPerQuarter)
        text.Format("+%d", nShown);
    else
        context.pMeter->FormatMbt(m_value, text, TRUE);
}

BOOL CPropTimeOfs::Parse(const char* pszText, CSeq* pSeq)
{
    CTimeContext context;
    if (!GetTimeContext(pSeq, context))
        return FALSE;
    LONGLONG nTicks = 0;
    // A sign anywhere in the text selects the tick count. At a display resolution of 480, "+120"
    // means 240 ticks.
    if (std::strpbrk(pszText, "-+")) {
        ReadPlainInt64(pszText, nTicks);
        // At display resolutions above 960 a display tick is less than a tick: counted as ticks.
        if (TypedTicks(1, context.nResolution) != 0)
            nTicks = TypedTicks(nTicks, context.nResolution);
    } else {
        int nMeasure, nBeat, nTick;
        context.pMeter->ParseMbt(pszText, nMeasure, nBeat, nTick);
        nTicks = context.pMeter->MbtToTicks(nMeasure, nBeat, nTick);
    }
    return StoreInRange(m_value, nTicks, m_min, m_max);
}

void CPropTimeOfs::Nudge(int chKey, CSeq* pSeq)
{
    CTimeContext context;
    if (!GetTimeContext(pSeq, context) || context.nResolution <= 0)
        return;
    const LONGLONG nTick = TypedTicks(1, context.nResolution);
    switch (chKey) {
    case kNudgeSmallUp:
        if (m_value < m_max)
            m_value = ClampToInt32(std::min<LONGLONG>(m_max, m_value + nTick));
        break;
    case kNudgeSmallDown:
        if (m_value > m_min)
            m_value = ClampToInt32(std::max<LONGLONG>(m_min, m_value - nTick));
        break;
    case kNudgeLargeUp:
        m_value = ClampToInt32(std::min<LONGLONG>(m_max, BeatOrTenTicksStep(context, chKey, m_value)));
        break;
    case kNudgeLargeDown:
        // Values below two beats, negative ones included, go down by ten display ticks until the
        // minimum stops them.
        m_value = ClampToInt32(std::max<LONGLONG>(m_min, BeatOrTenTicksStep(context, chKey, m_value)));
        break;
    default:
        break;
    }
}
