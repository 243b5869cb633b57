/*
 * Keeps a time in one 64-bit word, either as tagged musical uticks or as the bits of a double in
 * seconds, and converts between the two through the attached ITimeConvert. Getters convert on the
 * fly and leave the value alone, while the setters and ConvertTo calls can change its form.
 * Arithmetic and comparisons work in the form of the left operand. The length of a duration may
 * depend on where it starts, so conversions accept an origin, and finding a start from an end may
 * need a root search. Converting between forms needs a converter attached first.
 */
#include "foundation/XTime.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>

#include "platform/base/TimeConvert.h"

namespace {

// The largest tick count (0x7FFFFFFF) in uticks: the range the start search covers.
constexpr double kUTickRange = 140737488289792.0;

// A whole unit near x: x + 0.5 truncated toward zero.
LONGLONG WholePoint(double x)
{
    return TruncateToLongLong(x + 0.5);
}

// Distances and limits are in the unit of x: uticks or 100-nanosecond units, depending on the
// caller.
struct CRootSearch
{
    double dProbe;      // distance to the second point that gives the slope
    double dTolerance;  // a step this small, or a residual this small in bisection, ends it
    double dLower;      // the full range searched when the bracket fails
    double dUpper;
};

// Finds the whole unit x at which residual(x) = 0 by secant rounds that start at dStart, falling
// back to bisection. When the residual does not change sign over the full range, the answer is
// the point the secant rounds evaluated last.
template <class Residual>
LONGLONG FindRoot(double dStart, const CRootSearch& search, Residual residual)
{
    double x = dStart;
    double dLower = search.dLower;
    double dUpper = search.dUpper;
    double dPrevX = x;
    double dPrevResidual = 0.0;
    double dPrevSlope = 0.0;
    bool bPrevSlopeZero = false;
    bool bBracketed = false;
    bool bPositiveAbove = false;   // the residual is positive on the side of larger x
    LONGLONG nLastSecantPoint = WholePoint(x);

    for (int nRound = 0;;) {
        const double dResidual = residual(WholePoint(x));
        nLastSecantPoint = WholePoint(x + search.dProbe);
        const double dProbeResidual = residual(nLastSecantPoint);
        // The slope comes from a probe at a fixed distance, not from the previous round. With an
        // end of 1000 and a constant duration of 300, the residuals at 1000 and 1200 are -300 and
        // -500, the slope is -1 and the next x is 700; there the residual is 0 and the search
        // returns 700.
        double dSlope = (dProbeResidual - dResidual) / search.dProbe;

        // Two rounds with residuals of opposite sign enclose a root. The previous residual starts
        // at 0, so the first round cannot claim a bracket. Going from x = 100 with -5 to x = 150
        // with 5 sets bPositiveAbove.
        if (dResidual != 0.0 && dPrevResidual != 0.0 && (dResidual > 0.0) != (dPrevResidual > 0.0)) {
            bBracketed = true;
            bPositiveAbove = (x > dPrevX) == (dResidual > 0.0);
        }
        if (dSlope == 0.0) {
            // A flat residual gives no slope to divide by. One flat round borrows half the
            // previous slope, which takes a longer step; a second in a row, or a flat first round,
            // leaves for bisection.
            if (bPrevSlopeZero || dPrevSlope == 0.0)
                break;
            dSlope = dPrevSlope / 2;
            bPrevSlopeZero = true;
        } else {
            bPrevSlopeZero = false;
        }
        dPrevSlope = dSlope;

        const double dStep = dResidual / dSlope;
        const double dNewX = x - dStep;
        // The point just measured narrows the bracket: its residual tells on which side of the
        // root it lies. (The new x, which may have overshot, would not.)
        if (bBracketed && dResidual != 0.0) {
            const bool bBelowRoot = bPositiveAbove ? dResidual < 0.0 : dResidual > 0.0;
            if (bBelowRoot) {
                if (x > dLower)
                    dLower = x;
            } else if (x < dUpper) {
                dUpper = x;
            }
        }
        ++nRound;
        if (std::fabs(dStep) <= search.dTolerance)
            return WholePoint(dNewX);
        if (nRound >= 20)
            break;
        dPrevResidual = dResidual;
        dPrevX = x;
        x = dNewX;
    }

    double dLowResidual = residual(WholePoint(dLower));
    double dHighResidual = residual(WholePoint(dUpper));
    if (dLowResidual == 0.0)
        return WholePoint(dLower);
    if (dHighResidual == 0.0)
        return WholePoint(dUpper);
    // Ends of equal sign enclose no root that bisection could find, so the narrowed bounds are
    // dropped and the full range is tried once.
    if ((dLowResidual > 0.0) == (dHighResidual > 0.0)) {
        dLower = search.dLower;
        dUpper = search.dUpper;
        dLowResidual = residual(WholePoint(dLower));
        dHighResidual = residual(WholePoint(dUpper));
    }
    const bool bOppositeSigns = (dLowResidual > 0.0 && dHighResidual < 0.0)
                             || (dLowResidual < 0.0 && dHighResidual > 0.0);
    if (!bOppositeSigns)
        return nLastSecantPoint;
    double dMid = dLower;
    // The full utick range is about 2^48 wide, so 60 halvings are enough to get below one unit.
    // Without an earlier sign change bPositiveAbove is still false, which fits a residual that
    // falls as x grows.
    for (int nHalving = 0; nHalving < 60; ++nHalving) {
        dMid = (dLower + dUpper) / 2;
        const double dMidResidual = residual(WholePoint(dMid));
        if (std::fabs(dMidResidual) <= search.dTolerance)
            break;
        const bool bBelowRoot = bPositiveAbove ? dMidResidual < 0.0 : dMidResidual > 0.0;
        if (bBelowRoot)
            dLower = dMid;
        else
            dUpper = dMid;
    }
    return WholePoint(dMid);
}

} // namespace

CXTime::CXTime()
    : m_nValue(kTickTag)
{
}

CXTime::CXTime(const CXTime& other)
    : m_pConverter(other.m_pConverter)
    , m_nValue(other.m_nValue)
{
}

CXTime::CXTime(ITimeConvert* pConverter, int nTicks)
    : m_pConverter(pConverter)
{
    SetUTicks(TicksToUTicks(nTicks));
}

CXTime::~CXTime() = default;

CXTime& CXTime::Assign(const CXTime& other)
{
    if (&other == this)
        return *this;
    // Unlike the copy constructor, assignment keeps a converter already attached here and takes
    // the other's only when there is none. The value is copied as it stands, without conversion
    // between the two converters.
    if (!m_pConverter)
        m_pConverter = other.m_pConverter;
    m_nValue = other.m_nValue;
    return *this;
}

int CXTime::ConvertToAbsolute(const CXTime* pOrigin)
{
    if (!IsTickForm())
        return 0;
    // The origin goes to the converter in the unit being converted from, uticks here and seconds
    // in ConvertToMusical; without one it is 0.
    SetSeconds(m_pConverter->UTicksToSeconds(RawUTicks(), pOrigin ? pOrigin->GetTicks() : 0));
    return 1;
}

int CXTime::ConvertToMusical(const CXTime* pOrigin)
{
    if (IsTickForm())
        return 0;
    SetUTicks(m_pConverter->SecondsToUTicks(RawSeconds(), pOrigin ? pOrigin->GetAbsolute() : 0.0));
    return 1;
}

// The result is in uticks, not whole ticks; GetRoundedTicks does the rounding.
LONGLONG CXTime::GetTicks(const CXTime* pOrigin) const
{
    if (IsTickForm())
        return RawUTicks();
    const LONGLONG nUTicks = m_pConverter->SecondsToUTicks(RawSeconds(), pOrigin ? pOrigin->GetAbsolute() : 0.0);
    return SignExtendUTicks(nUTicks);
}

int CXTime::GetRoundedTicks(const CXTime* pOrigin) const
{
    return RoundUTicksToTicks(GetTicks(pOrigin));
}

double CXTime::GetAbsolute(const CXTime* pOrigin) const
{
    if (!IsTickForm())
        return RawSeconds();
    return m_pConverter->UTicksToSeconds(RawUTicks(), pOrigin ? pOrigin->GetTicks() : 0);
}

LONGLONG CXTime::GetRefTime(const CXTime* pOrigin) const
{
    return SecondsToRefTime(GetAbsolute(pOrigin));
}

LONG CXTime::GetSamples(const CXTime* pOrigin, int nRate) const
{
    nRate = RateOrConverterRate(nRate);
    const double dSeconds = GetAbsolute(pOrigin);
    double dSamples = dSeconds * nRate;
    // Halves round away from zero: 2.5 samples give 3 and -2.5 give -3. NaN and values outside the
    // 32-bit range are handled before the cast, whose result would otherwise be undefined.
    dSamples = dSeconds >= 0.0 ? dSamples + 0.5 : dSamples - 0.5;
    if (std::isnan(dSamples))
        return 0;
    if (dSamples >= 2147483647.0)
        return INT_MAX;
    if (dSamples <= -2147483648.0)
        return INT_MIN;
    return static_cast<LONG>(dSamples);
}

CXTime& CXTime::SetSamples(LONGLONG nCount, int nRate)
{
    nRate = RateOrConverterRate(nRate);
    SetSeconds(static_cast<double>(nCount) / nRate);
    return *this;
}

int CXTime::IsZero() const
{
    return IsZeroValue(m_nValue);
}

int CXTime::IsZeroValue(ULONGLONG nValue)
{
    // All ones in the top 16 bits mark the tick form. Read as a double that pattern is a NaN, so
    // no finite or infinite number of seconds can be mistaken for it.
    if ((nValue >> 48) == 0xFFFF)
        return (nValue & kUTickMask) == 0;
    return std::bit_cast<double>(nValue) == 0.0;
}

int CXTime::IsNegative() const
{
    if (IsTickForm())
        return (m_nValue & kUTickSignBit) != 0;
    return RawSeconds() < 0.0;
}

CXTime& CXTime::Scale(double dFactor)
{
    if (!IsTickForm()) {
        SetSeconds(RawSeconds() * dFactor);
        return *this;
    }
    constexpr double kLargest = static_cast<double>(static_cast<LONGLONG>(kUTickSignBit - 1));
    const double dScaled = static_cast<double>(RawUTicks()) * dFactor;
    // Rounds halves away from zero, so 3 uticks scaled by 0.5 become 2 and -3 become -2. The clamp
    // makes an oversized product stop at the end of the utick range.
    const double dRounded = std::clamp(dScaled >= 0.0 ? std::floor(dScaled + 0.5) : std::ceil(dScaled - 0.5),
                                       -kLargest - 1.0, kLargest);
    SetUTicks(static_cast<LONGLONG>(dRounded));
    return *this;
}

// This object's form picks the unit, and the other value is converted with origin 0. Seconds
// compare as whole 100-nanosecond units, so 1.00000001 s equals 1.0 s. IsAfter and IsBefore follow
// the same rule.
int CXTime::IsEqual(const CXTime& other) const
{
    if (IsTickForm())
        return GetTicks() == other.GetTicks();
    return GetRefTime() == other.GetRefTime();
}

int CXTime::IsAfter(const CXTime& other) const
{
    if (IsTickForm())
        return GetTicks() > other.GetTicks();
    return GetRefTime() > other.GetRefTime();
}

int CXTime::IsBefore(const CXTime& other) const
{
    if (IsTickForm())
        return GetTicks() < other.GetTicks();
    return GetRefTime() < other.GetRefTime();
}

CXTime& CXTime::AddInPlace(const CXTime& duration)
{
    // The duration is measured from this time, so its conversion gets this object as origin and
    // must be evaluated before the value changes.
    if (IsTickForm())
        SetUTicks(RawUTicks() + duration.GetTicks(this));
    else
        SetSeconds(RawSeconds() + duration.GetAbsolute(this));
    return *this;
}

CXTime& CXTime::SubtractInPlace(const CXTime& other)
{
    // No origin is passed, unlike in AddInPlace: the other operand is converted as a position
    // counted from 0.
    if (IsTickForm())
        SetUTicks(RawUTicks() - other.GetTicks());
    else
        SetSeconds(RawSeconds() - other.GetAbsolute());
    return *this;
}

CXTime CXTime::Add(const CXTime& a, const CXTime& b)
{
    CXTime result(a);
    result.AddInPlace(b);
    return result;
}

CXTime CXTime::Subtract(const CXTime& a, const CXTime& b)
{
    CXTime result(a);
    result.SubtractInPlace(b);
    return result;
}

// Finds the start from which the duration reaches end, in the form of end. Equal forms just
// subtract. In mixed forms the duration's length depends on the start being sought, so each trial
// point serves as the origin for converting it.
CXTime CXTime::FindDurationStart(const CXTime& end, const CXTime& duration)
{
    CXTime start;
    start.m_pConverter = end.m_pConverter;

    if (end.IsTickForm() && duration.IsTickForm()) {
        start.SetUTicks(end.RawUTicks() - duration.RawUTicks());
    } else if (!end.IsTickForm() && !duration.IsTickForm()) {
        // Subtracting whole 100-nanosecond units keeps the result on that grid: 2.0 s less 0.5 s
        // is 20000000 - 5000000 = 15000000 units, or 1.5 s.
        start.SetSeconds(static_cast<double>(end.GetRefTime() - duration.GetRefTime()) * 0.0000001);
    } else if (end.IsTickForm()) {
        // Solve end - x - (the uticks of the duration measured from x) = 0 for x in uticks.
        CXTime origin;
        // The trial origin is itself converted to the duration's form during the search, so it
        // needs a converter of its own.
        origin.m_pConverter = end.m_pConverter;
        const double dEnd = static_cast<double>(end.RawUTicks());
        const CRootSearch search{200.0, 0.2, -kUTickRange, kUTickRange};
        start.SetUTicks(FindRoot(dEnd, search, [&](LONGLONG nPoint) {
            origin.SetUTicks(nPoint);
            return dEnd - static_cast<double>(nPoint) - static_cast<double>(duration.GetTicks(&origin));
        }));
    } else {
        // The same search with the forms swapped: x in 100-nanosecond units, so the start is
        // kept to the resolution at which seconds-form values compare, over the range of times
        // the tick form can reach.
        CXTime origin;
        origin.m_pConverter = end.m_pConverter;
        const double dRefPerSecond = static_cast<double>(kRefTimePerSecond);
        const double dEnd = end.RawSeconds() * dRefPerSecond;
        const LONGLONG nUTickRange = static_cast<LONGLONG>(kUTickRange);
        const CRootSearch search{200.0, 0.2,
                                 end.m_pConverter->UTicksToSeconds(-nUTickRange, 0) * dRefPerSecond,
                                 end.m_pConverter->UTicksToSeconds(nUTickRange, 0) * dRefPerSecond};
        const LONGLONG nStart = FindRoot(dEnd, search, [&](LONGLONG nPoint) {
            origin.SetSeconds(static_cast<double>(nPoint) * 0.0000001);
            return dEnd - static_cast<double>(nPoint) - duration.GetAbsolute(&origin) * dRefPerSecond;
        });
        start.SetSeconds(static_cast<double>(nStart) * 0.0000001);
    }
    return start;
}

void CXTime::SetConverter(ITimeConvert* pConverter)
{
    m_pConverter = pConverter;
}

double CXTime::RawSeconds() const
{
    return std::bit_cast<double>(m_nValue);
}

void CXTime::SetSeconds(double dSeconds)
{
    // Replaces the whole word, tag included, so a tick-form value becomes a seconds-form one here.
    m_nValue = std::bit_cast<ULONGLONG>(dSeconds);
}

int CXTime::RateOrConverterRate(int nRate) const
{
    if (nRate != 0)
        return nRate;
    // A rate of 0 selects the converter's rate, with any fraction cut off; that case needs a
    // converter.
    return static_cast<int>(TruncateToLongLong(m_pConverter->GetSampleRate()));
}

int MulDivTrunc(int a, int b, int c)
{
    // The product is formed in 64 bits: 100000 * 100000 / 200000 gives 50000 although the product
    // exceeds an int. c must not be 0, and the quotient must fit an int.
    return static_cast<int>(static_cast<LONGLONG>(a) * b / c);
}

LONGLONG TruncateToLongLong(double d)
{
    if (std::isnan(d))
        return 0;
    // As a double this limit rounds up to 2^63, one above LLONG_MAX, so >= catches the first value
    // the cast could not hold.
    if (d >= 9223372036854775807.0)
        return LLONG_MAX;
    if (d <= -9223372036854775808.0)
        return LLONG_MIN;
    return static_cast<LONGLONG>(d);
}

LONGLONG SecondsToRefTime(double dSeconds)
{
    // The truncation after adding 0.5 goes toward zero: 2.6 units become 3, and -2.6 become -2.
    return TruncateToLongLong(dSeconds * 10000000.0 + 0.5);
}
