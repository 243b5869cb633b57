/*
 * Turns sample positions and song time values into text, variants and key steps, and back again. A
 * text or step conversion first fills a CSampleClock from the song through GetSampleClock and
 * gives up if that fails; the helpers then convert between samples, uticks, ticks and frames with
 * it. CPropXTime keeps no formatting of its own for most modes: it builds a temporary
 * CPropSamples, CPropMBT or CPropHMSF, lets that format, parse or step, and stores the result back
 * as uticks or seconds. GetValue and SetValue have no song, so they rely on the stored values
 * alone.
 */
#include "uikit/PropSamples.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

#include "model/MeterMap.h"
#include "model/Seq.h"
#include "model/TempoMap.h"
#include "model/TimeServer.h"
#include "platform/base/CString.h"
#include "platform/base/PlainNumber.h"
#include "uikit/DisplayModes.h"
#include "uikit/PropTime.h"
#include "uikit/PropertySupport.h"

namespace {

constexpr double kDaySeconds = 86400.0;
constexpr int kSubframesPerFrame = 80;
// The upper limit CPropXTime puts on sample results in place of its own maximum. At 48000 samples
// a second it is reached after about 12.4 hours.
constexpr LONGLONG kLargestSampleTime = INT_MAX;

// The song's clocks as the sample kinds use them: R8, the sample rate, and F100, the SMPTE
// frame rate times 100.
struct CSampleClock
{
    CTimeContext context;
    LONGLONG nRate = 0;
    LONGLONG nFrameRate100 = 0;

    // The division is done in doubles, so a part of a second survives: 24000 samples at 48000 go
    // to the time server as 0.5.
    LONGLONG UTicksOfSamples(LONGLONG nSamples) const
    {
        return context.pServer->SecondsToUTicks(static_cast<double>(nSamples) / static_cast<double>(nRate), 0.0);
    }
    LONGLONG SamplesOfUTicks(LONGLONG nUTicks) const
    {
        return std::llround(context.pServer->UTicksToSeconds(nUTicks, 0) * static_cast<double>(nRate));
    }
    LONGLONG SamplesOfTicks(int nTicks) const { return SamplesOfUTicks(CXTime::TicksToUTicks(nTicks)); }
    // Rounds to the nearest tick, so the tick returned can start after the position;
    // AppendSamplesInTick has to allow for that.
    int TicksOfSamples(LONGLONG nSamples) const { return RoundUTicksToTicks(UTicksOfSamples(nSamples)); }
    // Whole frames from time zero, without the SMPTE offset.
    LONGLONG FramesOfSamples(LONGLONG nSamples) const { return nSamples * nFrameRate100 / (nRate * 100); }
    // Multiplies before dividing to keep the hundredths of the frame rate in play. At 48000
    // samples and 25 frames a second (2500), frame 2 starts at 2 * 48000 * 100 / 2500 = 3840.
    LONGLONG SamplesOfFrames(LONGLONG nFrames) const { return nFrames * nRate * 100 / nFrameRate100; }
};

BOOL GetSampleClock(CSeq* pSeq, CSampleClock& clock)
{
    // The rates below are read through the song and its tempo map, so the context has to be there
    // first.
    if (!GetTimeContext(pSeq, clock.context))
        return FALSE;
    clock.nRate = pSeq->GetSampleRate();
    clock.nFrameRate100 = clock.context.pTempo->GetFrameRate100();
    // Both rates are divisors in the conversions above; a zero let through here would divide by
    // zero there.
    return clock.nRate > 0 && clock.nFrameRate100 > 0;
}

// ".ss..nn": the subframe (80 to a frame) the position lies in and the samples past its start.
void AppendSubframes(const CSampleClock& clock, LONGLONG nSamples, CString& text)
{
    // Whole samples in a frame. At 48000 and 2500 this is 1920, so a subframe is 24 samples;
    // position 2000 lies 80 samples into its frame, in subframe 3, which starts at 72, and reads
    // ".03..08".
    const LONGLONG nPerFrame = clock.nRate * 100 / clock.nFrameRate100;
    // A sample rate below the frame rate gives 0 here, which must not reach the modulus.
    if (nPerFrame <= 0)
        return;
    const LONGLONG nInFrame = nSamples % nPerFrame;
    const LONGLONG nSubframe = nInFrame * kSubframesPerFrame / nPerFrame;
    text.AppendFormat(".%02d..%02d", static_cast<int>(nSubframe),
                      static_cast<int>(nInFrame - nSubframe * nPerFrame / kSubframesPerFrame));
}

void FormatSmpteOfSamples(const CSampleClock& clock, LONGLONG nSamples, CString& text)
{
    const CTempoMap& tempo = *clock.context.pTempo;
    // The SMPTE offset is added in frames, after the conversion from samples. The sum is limited
    // to 32 bits because FramesToHmsf takes an int.
    const int nFrames = ClampToInt32(clock.FramesOfSamples(nSamples) + tempo.GetSmpteOffset());
    int nHours, nMinutes, nSeconds, nFrameInSecond;
    tempo.FramesToHmsf(nFrames, nHours, nMinutes, nSeconds, nFrameInSecond);
    // Drop-frame time has a semicolon before the frames field. SamplesOfSmpteText undoes this when
    // the text is read back.
    const char chSeparator = tempo.GetSmpteFormat() == CTempoMap::kSmpte30Drop ? ';' : ':';
    text.Format("%02d:%02d:%02d%c%02d", nHours, nMinutes, nSeconds, chSeparator, nFrameInSecond);
}

void FormatFeetOfSamples(const CSampleClock& clock, LONGLONG nSamples, CString& text)
{
    // Film footage counts from time zero and takes no SMPTE offset. Frame 35 reads "2+03", since
    // 35 = 2 * 16 + 3.
    const LONGLONG nFrames = clock.FramesOfSamples(nSamples);
    text.Format("%lld+%02d", static_cast<long long>(nFrames / CPropSamples::kFramesPerFoot),
                static_cast<int>(nFrames % CPropSamples::kFramesPerFoot));
}

void FormatMbtOfSamples(const CSampleClock& clock, LONGLONG nSamples, CString& text)
{
    const LONGLONG nUTicks = clock.UTicksOfSamples(nSamples);
    clock.context.pMeter->FormatMbt(RoundUTicksToTicks(nUTicks), text, TRUE);
}

// The samples between the start of the tick shown and the position (the tick before when
// the shown one starts after it).
void AppendSamplesInTick(const CSampleClock& clock, LONGLONG nSamples, CString& text)
{
    int nTick = clock.TicksOfSamples(nSamples);
    LONGLONG nStart = clock.SamplesOfTicks(nTick);
    // Rounding to the nearest tick may have picked one that starts after the position; without
    // stepping back the count would be negative.
    if (nStart > nSamples)
        nStart = clock.SamplesOfTicks(--nTick);
    text.AppendFormat("..%03d", static_cast<int>(nSamples - nStart));
}

// An SMPTE text as a sample position: through frames and ticks, before the offset read as it.
LONGLONG SamplesOfSmpteText(const CSampleClock& clock, const char* pszText)
{
    const CTempoMap& tempo = *clock.context.pTempo;
    // A copy, because the separator is overwritten below. In "01:02:03;04" it is the third
    // character from the end.
    std::string strText = pszText;
    // The drop-frame separator before the frames field reads as a colon.
    if (tempo.GetSmpteFormat() == CTempoMap::kSmpte30Drop && strText.size() >= 3)
        strText[strText.size() - 3] = ':';
    int nHours, nMinutes, nSeconds, nFrameInSecond;
    tempo.ParseSmpte(strText.c_str(), nHours, nMinutes, nSeconds, nFrameInSecond);
    const int nFrames = tempo.HmsfToFrames(nHours, nMinutes, nSeconds, nFrameInSecond, TRUE);
    // The way through whole ticks means that the result is the sample position of a tick, not of
    // the exact frame start.
    return clock.SamplesOfTicks(tempo.FramesToTicks(nFrames, 1));
}

LONGLONG SamplesOfMbtText(const CSampleClock& clock, const char* pszText)
{
    int nMeasure, nBeat, nTick;
    clock.context.pMeter->ParseMbt(pszText, nMeasure, nBeat, nTick);
    return clock.SamplesOfTicks(clock.context.pMeter->MbtToTicks(nMeasure, nBeat, nTick));
}

// "%I64d": one 64-bit integer at the start of the text.
BOOL ReadSampleCount(const char* pszText, LONGLONG& nSamples)
{
    // The reader returns the number of characters it used, so 0 means that no number was found.
    // Text after the number is not looked at.
    return ReadPlainInt64(pszText, nSamples) != 0;
}

// "feet + frames", blanks allowed around the plus.
BOOL ReadFeetAndFrames(const char* pszText, LONGLONG& nFeet, LONGLONG& nFrames)
{
    const size_t nRead = ReadPlainInt64(pszText, nFeet);
    if (nRead == 0)
        return FALSE;
    // Continues right behind the feet, using the length that the first read returned.
    const char* p = pszText + nRead;
    while (*p == ' ' || *p == '\t')
        ++p;
    if (*p != '+')
        return FALSE;
    return ReadPlainInt64(p + 1, nFrames) != 0;
}

// Seconds of a time value through the song's time server (a tick-form value needs it).
double SecondsOfTime(const CXTime& time, ITimeServer* pServer)
{
    // In tick form GetTicks holds uticks, the unit the time server takes, so it needs no scaling
    // here or in UTicksOfTime.
    return time.IsTickForm() ? pServer->UTicksToSeconds(time.GetTicks(), 0) : time.GetAbsolute();
}

LONGLONG UTicksOfTime(const CXTime& time, ITimeServer* pServer)
{
    return time.IsTickForm() ? time.GetTicks() : pServer->SecondsToUTicks(time.GetAbsolute(), 0.0);
}

// A time value's seconds form is the double's own bits.
void SetSecondsForm(CXTime& time, double dSeconds)
{
    time.SetRawValue(std::bit_cast<ULONGLONG>(dSeconds));
}

// Whether a time value can be read in the other form without a song: tick form and seconds
// form answer in their own form; the other needs the value's converter.
bool CanConvertAlone(const CXTime& time, bool bWantTicks)
{
    // GetValue and SetValue ask this before reading a time in a form that may not be its own, as
    // they get no song to convert with.
    return time.IsTickForm() == bWantTicks || time.GetConverter() != nullptr;
}

} // namespace

// The header's extern template declaration keeps other units from instantiating this base, so the
// one instantiation stands here.
template class CPropRanged<CPropSamples, LONGLONG>;

// CPropSamples

CPropSamples::CPropSamples(LONGLONG nValue, LONGLONG nMin, LONGLONG nMax)
    : CPropRanged(nValue, nMin, nMax), m_nMode(g_nSamplesDisplayMode)
{
}

void CPropSamples::GetValue(VARIANT& var) const
{
    // A double rather than the base's VT_I4, which cannot hold a 64-bit position. Whole numbers up
    // to 2 to the 53rd pass through exactly.
    SetVariantDouble(var, static_cast<double>(m_value));
}

BOOL CPropSamples::SetValue(const VARIANT& var)
{
    VARIANT value;
    if (!VariantAs(var, VT_R8, value))
        return FALSE;
    const double d = value.dblVal;
    // Written as a negated test so that a NaN, which fails both comparisons, is refused too.
    if (!(d >= static_cast<double>(m_min) && d <= static_cast<double>(m_max)))
        return FALSE;
    m_value = TruncateToLongLong(d);
    return TRUE;
}

BOOL CPropSamples::IsValidChar(int ch) const
{
    // One set of characters serves all modes; the plus is there for feet and frames. Whether the
    // text suits the mode is decided in Parse.
    return IsDigitChar(ch) || IsTimeSeparator(ch) || ch == '+';
}

void CPropSamples::Format(CString& text, CSeq* pSeq) const
{
    CSampleClock clock;
    // Emptied first, so that a missing song or an unknown mode does not leave the caller's old
    // text standing.
    text.Empty();
    if (!GetSampleClock(pSeq, clock))
        return;
    switch (m_nMode) {
    case kSmpte:
        FormatSmpteOfSamples(clock, m_value, text);
        break;
    case kSmpteSubframes:
        // The base form has to come first: it replaces the whole text, and AppendSubframes adds to
        // what is there. The other combined forms work the same way.
        FormatSmpteOfSamples(clock, m_value, text);
        AppendSubframes(clock, m_value, text);
        break;
    case kSampleCount:
        text.Format("%lld", static_cast<long long>(m_value));
        break;
    case kMbt:
        FormatMbtOfSamples(clock, m_value, text);
        break;
    case kMbtSamples:
        FormatMbtOfSamples(clock, m_value, text);
        AppendSamplesInTick(clock, m_value, text);
        break;
    case kFeetFrames:
        FormatFeetOfSamples(clock, m_value, text);
        break;
    case kFeetFramesSubframes:
        FormatFeetOfSamples(clock, m_value, text);
        AppendSubframes(clock, m_value, text);
        break;
    default:
        break;
    }
}

BOOL CPropSamples::Parse(const char* pszText, CSeq* pSeq)
{
    CSampleClock clock;
    if (!GetSampleClock(pSeq, clock))
        return FALSE;
    // Each case only fills this local; m_value changes after the range check at the end, so a
    // refused text leaves the old position in place.
    LONGLONG nSamples = 0;
    switch (m_nMode) {
    case kSmpte:
        nSamples = SamplesOfSmpteText(clock, pszText);
        break;
    case kSampleCount:
        if (!ReadSampleCount(pszText, nSamples))
            return FALSE;
        break;
    case kMbt:
        nSamples = SamplesOfMbtText(clock, pszText);
        break;
    case kFeetFrames: {
        LONGLONG nFeet = 0, nFrames = 0;
        if (!ReadFeetAndFrames(pszText, nFeet, nFrames))
            return FALSE;
        // The frames part may exceed a foot: "1+20" counts as 1 * 16 + 20 = 36 frames.
        nSamples = clock.SamplesOfFrames(nFeet * kFramesPerFoot + nFrames);
        break;
    }
    default:
        return FALSE;
    }
    if (nSamples < m_min || nSamples > m_max)
        return FALSE;
    m_value = nSamples;
    return TRUE;
}

void CPropSamples::Nudge(int chKey, CSeq* pSeq)
{
    CSampleClock clock;
    if (!GetSampleClock(pSeq, clock))
        return;
    LONGLONG nSamples = m_value;
    switch (m_nMode) {
    case kSmpte: {
        // CPropHMSF works in whole ticks, so value and limits are all converted, and the stepped
        // result comes back as the sample position of a tick.
        CPropHMSF time(clock.TicksOfSamples(m_value), clock.TicksOfSamples(m_min), clock.TicksOfSamples(m_max));
        time.Nudge(chKey, pSeq);
        nSamples = clock.SamplesOfTicks(time.Get());
        break;
    }
    case kSampleCount:
        // The small step is one sample, the large step one second's worth of samples.
        StepInt64(chKey, &nSamples, m_min, m_max, 1, clock.nRate);
        break;
    case kMbt: {
        // Unlike CPropHMSF above, CPropMBT takes and returns uticks, hence the other pair of
        // conversions.
        CPropMBT time(clock.UTicksOfSamples(m_value), clock.UTicksOfSamples(m_min), clock.UTicksOfSamples(m_max));
        time.Nudge(chKey, pSeq);
        nSamples = clock.SamplesOfUTicks(time.Get());
        break;
    }
    case kFeetFrames: {
        // Steps from the start of the current frame, dropping any samples past it. At 48000 and
        // 2500, position 2000 is in frame 1, so a small step up gives frame 2, sample 3840. A
        // large step is one foot.
        LONGLONG nFrames = clock.FramesOfSamples(m_value);
        if (chKey == kNudgeSmallUp)
            ++nFrames;
        else if (chKey == kNudgeSmallDown)
            --nFrames;
        else if (chKey == kNudgeLargeUp)
            nFrames += kFramesPerFoot;
        else if (chKey == kNudgeLargeDown)
            nFrames -= kFramesPerFoot;
        else
            return;
        nSamples = clock.SamplesOfFrames(nFrames);
        break;
    }
    default:
        return;
    }
    // The feet-and-frames step knows no limits, and the conversions through ticks can round past
    // them, so the range is enforced here for every mode that gets this far.
    m_value = std::clamp(nSamples, m_min, m_max);
}

void CPropSamples::FormatRaw(CString& text, CSeq*) const
{
    text.Format("%lld", static_cast<long long>(m_value));
}

// CPropXTime

CPropXTime::CPropXTime(const CXTime& value, const CXTime* pMin, const CXTime* pMax)
    : m_value(value), m_nMode(g_bDisplayTimeSmpte ? kHmsf : kMbt)
{
    if (pMin)
        m_min = *pMin;
    else
        SetSecondsForm(m_min, 0.0);
    if (pMax)
        m_max = *pMax;
    else
        SetSecondsForm(m_max, kDaySeconds);
    // ConvertToAbsolute needs a converter, so a limit without one stays in the form it came in.
    if (m_min.GetConverter())
        m_min.ConvertToAbsolute();
    if (m_max.GetConverter())
        m_max.ConvertToAbsolute();
}

// The song must not be null: its time server is fetched in the initializers, before any test could
// run. Value and minimum are built from ticks on that server.
CPropXTime::CPropXTime(CSeq* pSeq, int nTicks, int nMinTicks, LONGLONG nMaxUTicks)
    : m_value(pSeq->GetTimeServer(), nTicks), m_min(pSeq->GetTimeServer(), nMinTicks), m_nMode(kSamples)
{
    // The maximum gets the converter before its value, so that it can be read both as ticks and as
    // seconds whichever branch follows.
    m_max.SetConverter(pSeq->GetTimeServer());
    if (nMaxUTicks == kNoMaximum)
        SetSecondsForm(m_max, kDaySeconds);
    else
        m_max.SetUTicks(nMaxUTicks);
}

std::unique_ptr<CProperty> CPropXTime::Clone() const
{
    return std::make_unique<CPropXTime>(*this);
}

BOOL CPropXTime::Assign(const CProperty& other)
{
    const auto* pOther = dynamic_cast<const CPropXTime*>(&other);
    if (!pOther)
        return FALSE;
    // Only value and range are taken over; the target keeps its own display mode, whereas Clone
    // copies the mode as well.
    m_value = pOther->m_value;
    m_min = pOther->m_min;
    m_max = pOther->m_max;
    return TRUE;
}

void CPropXTime::GetValue(VARIANT& var) const
{
    // The variant stays empty unless one of the two cases below fills it.
    VariantInit(&var);
    if (m_nMode == kMbt && CanConvertAlone(m_value, true))
        SetVariantLong(var, m_value.GetRoundedTicks());
    else if (m_nMode == kSeconds && CanConvertAlone(m_value, false))
        SetVariantDouble(var, m_value.GetAbsolute());
}

BOOL CPropXTime::SetValue(const VARIANT& var)
{
    VARIANT value;
    if (m_nMode == kMbt) {
        // Only the limits need to be readable in ticks; the old value is overwritten, so its form
        // does not matter.
        if (!VariantAs(var, VT_I4, value) || !CanConvertAlone(m_min, true) || !CanConvertAlone(m_max, true))
            return FALSE;
        // The variant carries whole ticks while the limits are compared in uticks, so it is scaled
        // before the test.
        const LONGLONG nUTicks = CXTime::TicksToUTicks(value.lVal);
        if (nUTicks < m_min.GetTicks() || nUTicks > m_max.GetTicks())
            return FALSE;
        m_value.SetUTicks(nUTicks);
        return TRUE;
    }
    if (m_nMode == kSeconds) {
        if (!VariantAs(var, VT_R8, value) || !CanConvertAlone(m_min, false) || !CanConvertAlone(m_max, false))
            return FALSE;
        // Negated like the test in CPropSamples::SetValue, so a NaN is refused.
        if (!(value.dblVal >= m_min.GetAbsolute() && value.dblVal <= m_max.GetAbsolute()))
            return FALSE;
        SetSecondsForm(m_value, value.dblVal);
        return TRUE;
    }
    return FALSE;
}

BOOL CPropXTime::IsValidChar(int ch) const
{
    switch (m_nMode) {
    case kMbt:
    case kHmsf:
        return IsDigitChar(ch) || IsTimeSeparator(ch);
    case kSamples:
        // Nothing is filtered while typing; Parse refuses a text that does not start with a
        // number.
        return TRUE;
    case kSeconds:
        return IsDigitChar(ch) || ch == ' ' || ch == '.';
    default:
        return FALSE;
    }
}

void CPropXTime::Format(CString& text, CSeq* pSeq) const
{
    CSampleClock clock;
    text.Empty();
    if (!GetSampleClock(pSeq, clock))
        return;
    const double dSeconds = SecondsOfTime(m_value, clock.context.pServer);
    if (m_nMode == kSeconds) {
        // Seconds need no sample conversion and are written with six decimals.
        text = FormatPlainFixed(dSeconds, 6);
        return;
    }
    // The temporary gets the widest range because it only formats. Its constructor picks the
    // program's sample display mode, so SetMode must follow before Format.
    CPropSamples samples(std::llround(dSeconds * static_cast<double>(clock.nRate)), LLONG_MIN, LLONG_MAX);
    samples.SetMode(m_nMode == kMbt ? CPropSamples::kMbt
                    : m_nMode == kSamples ? CPropSamples::kSampleCount
                                          : CPropSamples::kSmpte);
    samples.Format(text, pSeq);
}

BOOL CPropXTime::Parse(const char* pszText, CSeq* pSeq)
{
    CSampleClock clock;
    if (!GetSampleClock(pSeq, clock))
        return FALSE;
    ITimeServer* pServer = clock.context.pServer;
    switch (m_nMode) {
    case kMbt: {
        // CPropMBT does the reading and the range check in uticks. On success the value is left in
        // tick form, even if it held seconds before.
        CPropMBT time(UTicksOfTime(m_value, pServer), UTicksOfTime(m_min, pServer), UTicksOfTime(m_max, pServer));
        if (!time.Parse(pszText, pSeq))
            return FALSE;
        m_value.SetUTicks(time.Get());
        return TRUE;
    }
    case kSamples:
    case kHmsf: {
        const LONGLONG nMinSamples = std::llround(SecondsOfTime(m_min, pServer) * static_cast<double>(clock.nRate));
        const LONGLONG nCurrent = std::llround(SecondsOfTime(m_value, pServer) * static_cast<double>(clock.nRate));
        // In samples mode a current value already outside the minimum and the 32-bit limit blocks
        // all input, whatever the text says. SMPTE mode has no such condition.
        if (m_nMode == kSamples && (nCurrent < nMinSamples || nCurrent > kLargestSampleTime))
            return FALSE;
        // The widest range again, so that an out-of-range entry is not refused by the temporary
        // but reaches the clamp below.
        CPropSamples samples(nCurrent, LLONG_MIN, LLONG_MAX);
        samples.SetMode(m_nMode == kSamples ? CPropSamples::kSampleCount : CPropSamples::kSmpte);
        if (!samples.Parse(pszText, pSeq))
            return FALSE;
        // With a minimum of 100 samples, an entry of 50 becomes 100. The inner max keeps the upper
        // bound from falling below the lower one, which std::clamp does not allow, when the
        // minimum itself lies past the limit.
        const LONGLONG nSamples = std::clamp(samples.Get(), nMinSamples, std::max(nMinSamples, kLargestSampleTime));
        SetSecondsForm(m_value, static_cast<double>(nSamples) / static_cast<double>(clock.nRate));
        return TRUE;
    }
    case kSeconds: {
        double dSeconds = 0.0;
        if (ReadPlainDouble(pszText, dSeconds) == 0)
            return FALSE;
        // An entry outside the range is moved to the nearer limit and still counts as success.
        dSeconds = std::clamp(dSeconds, SecondsOfTime(m_min, pServer), SecondsOfTime(m_max, pServer));
        SetSecondsForm(m_value, dSeconds);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

void CPropXTime::Nudge(int chKey, CSeq* pSeq)
{
    CSampleClock clock;
    if (!GetSampleClock(pSeq, clock))
        return;
    ITimeServer* pServer = clock.context.pServer;
    switch (m_nMode) {
    case kMbt: {
        CPropMBT time(UTicksOfTime(m_value, pServer), UTicksOfTime(m_min, pServer), UTicksOfTime(m_max, pServer));
        time.Nudge(chKey, pSeq);
        m_value.SetUTicks(time.Get());
        break;
    }
    case kSamples: {
        const double dRate = static_cast<double>(clock.nRate);
        // As in Parse, the upper limit is the 32-bit sample count, not m_max. CPropSamples then
        // steps by one sample or one second.
        CPropSamples samples(std::llround(SecondsOfTime(m_value, pServer) * dRate),
                             std::llround(SecondsOfTime(m_min, pServer) * dRate), kLargestSampleTime);
        samples.SetMode(CPropSamples::kSampleCount);
        samples.Nudge(chKey, pSeq);
        SetSecondsForm(m_value, static_cast<double>(samples.Get()) / static_cast<double>(clock.nRate));
        break;
    }
    case kHmsf: {
        CPropHMSF time(RoundUTicksToTicks(UTicksOfTime(m_value, pServer)), RoundUTicksToTicks(UTicksOfTime(m_min, pServer)),
                       RoundUTicksToTicks(UTicksOfTime(m_max, pServer)));
        time.Nudge(chKey, pSeq);
        // The value keeps the form it had: uticks stay uticks, seconds are converted back. The
        // measure:beat:tick case above always leaves tick form.
        if (m_value.IsTickForm())
            m_value.SetUTicks(CXTime::TicksToUTicks(time.Get()));
        else
            SetSecondsForm(m_value, pServer->UTicksToSeconds(CXTime::TicksToUTicks(time.Get()), 0));
        break;
    }
    case kSeconds: {
        double dSeconds = SecondsOfTime(m_value, pServer);
        // Steps of a millisecond and of a whole second, with the limits read as seconds whatever
        // form they are stored in.
        StepDouble(chKey, &dSeconds, SecondsOfTime(m_min, pServer), SecondsOfTime(m_max, pServer), 0.001, 1.0);
        SetSecondsForm(m_value, dSeconds);
        break;
    }
    default:
        break;
    }
}

void CPropXTime::FormatRaw(CString& text, CSeq* pSeq) const
{
    text.Empty();
    CTimeContext context;
    // A value in tick form needs no song. A seconds value does, and without one the text stays
    // empty. The sample rate plays no part, so the plain time context is enough.
    if (m_value.IsTickForm())
        text.Format("%d", m_value.GetRoundedTicks());
    else if (GetTimeContext(pSeq, context))
        text.Format("%d", RoundUTicksToTicks(UTicksOfTime(m_value, context.pServer)));
}
