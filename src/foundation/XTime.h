#pragma once
// The one time type of the system: musical time (uticks, 1/65536 of a tick at 960 ticks per
// quarter note) or real time (seconds), bound to the time converter of the sequence, clip or
// stream that owns it so it can turn itself from one form into the other through that owner's
// tempo map. Positions and durations share the type; a duration converts relative to the
// position it starts from, so four seconds from bar 10 and from bar 1 can span different ticks.
// The 64 bits hold the tick form as 0xFFFF in bits 48-63 over a signed 48-bit utick count (so tick
// arithmetic wraps modulo 2^48); any other pattern is an IEEE double of seconds. The tag is a
// negative NaN that no arithmetic on finite seconds produces.
// Thread: a value type, not shared while it changes. Holds one reference to its converter.
// Conversions between the forms need a converter: binding one is the owner's duty, and a value
// without one is only read, compared and combined in its own form.
#include "foundation/WComPtr.h"
#include "platform/base/Types.h"

struct ITimeConvert;

class CXTime
{
public:
    static constexpr LONGLONG kUTicksPerTick = 65536;
    static constexpr int kTicksPerQuarter = 960;
    static constexpr LONGLONG kRefTimePerSecond = 10000000;   // 100-nanosecond units
    // The tick form's bits: the tag, the 48 bits of uticks and their sign.
    static constexpr ULONGLONG kTickTag = 0xFFFF000000000000ULL;
    static constexpr ULONGLONG kUTickMask = 0x0000FFFFFFFFFFFFULL;
    static constexpr ULONGLONG kUTickSignBit = 0x0000800000000000ULL;

    // Tick-form zero without a converter.
    CXTime();
    // Takes other's converter and its 64 bits, form included.
    CXTime(const CXTime& other);
    // Binds the converter and holds the ticks in tick form.
    CXTime(ITimeConvert* pConverter, int nTicks);
    ~CXTime();
    CXTime& operator=(const CXTime& other) { return Assign(other); }

    // Copies other's 64 bits, form included. A value without a converter adopts other's; one
    // with a converter keeps its own.
    CXTime& Assign(const CXTime& other);

    // Inline: a file load converts every event's time.
    static constexpr LONGLONG TicksToUTicks(int nTicks) { return static_cast<LONGLONG>(nTicks) * kUTicksPerTick; }

    // Each origin below is the position a duration starts from (null: time zero). Conversions
    // read it in the unit they need, through its own converter.

    // Return 1 when the value changed form, 0 when it was in that form already.
    int ConvertToAbsolute(const CXTime* pOrigin = nullptr);
    int ConvertToMusical(const CXTime* pOrigin = nullptr);

    // Uticks, sign-extended; a tick-form value ignores the origin.
    LONGLONG GetTicks(const CXTime* pOrigin = nullptr) const;
    // Ticks rounded half up.
    int GetRoundedTicks(const CXTime* pOrigin = nullptr) const;
    // Seconds; a seconds-form value ignores the origin.
    double GetAbsolute(const CXTime* pOrigin = nullptr) const;
    // 100-nanosecond units: seconds x 10,000,000 + 0.5, truncated toward zero.
    LONGLONG GetRefTime(const CXTime* pOrigin = nullptr) const;
    // Samples at nRate (0: the converter's rate), rounded half away from zero and clamped to
    // 32 bits.
    LONG GetSamples(const CXTime* pOrigin, int nRate) const;
    // Becomes seconds form holding nCount / nRate seconds (nRate 0: the converter's rate).
    CXTime& SetSamples(LONGLONG nCount, int nRate);

    int IsZero() const;
    static int IsZeroValue(ULONGLONG nValue);
    int IsNegative() const;
    // Multiplies the value in place, keeping its form: seconds times dFactor, or uticks times
    // dFactor rounded half away from zero and held within the 48 bits instead of wrapping.
    CXTime& Scale(double dFactor);

    // Compared on the scale of this value's form: uticks, or 100-nanosecond units for seconds.
    int IsEqual(const CXTime& other) const;
    int IsAfter(const CXTime& other) const;
    int IsBefore(const CXTime& other) const;

    // Results keep the form of the left operand. A duration added to a position is measured
    // from that position; a subtrahend counts from time zero, so the difference of two
    // positions is a duration.
    CXTime& AddInPlace(const CXTime& duration);
    CXTime& SubtractInPlace(const CXTime& other);
    static CXTime Add(const CXTime& a, const CXTime& b);
    static CXTime Subtract(const CXTime& a, const CXTime& b);

    // The start from which duration, measured from that start, reaches end: in end's form and
    // bound to end's converter. Mixed forms are solved numerically; when no start in the
    // representable range reaches end, the result is the last point the search tried.
    static CXTime FindDurationStart(const CXTime& end, const CXTime& duration);

    // For the owners of time values (containers, events, envelope nodes), which keep each
    // value in a chosen form on their own converter. Inline, as the tick form's reading: the
    // song tree asks for its starts and lengths at every placing of a clip.
    bool IsTickForm() const { return (m_nValue >> 48) == 0xFFFF; }
    // Becomes tick form holding the uticks, cut to 48 bits.
    void SetUTicks(LONGLONG nUTicks) { m_nValue = (static_cast<ULONGLONG>(nUTicks) & kUTickMask) | kTickTag; }
    // The converter, without a reference; null when unbound.
    ITimeConvert* GetConverter() const { return m_pConverter; }
    // Binds pConverter (null unbinds); the value and its form stay.
    void SetConverter(ITimeConvert* pConverter);

    // The 64 bits as stored, form tag included, for files that keep time values verbatim.
    ULONGLONG GetRawValue() const { return m_nValue; }
    void SetRawValue(ULONGLONG nValue) { m_nValue = nValue; }

private:
    LONGLONG RawUTicks() const;
    double RawSeconds() const;
    void SetSeconds(double dSeconds);
    int RateOrConverterRate(int nRate) const;

    CWComPtr<ITimeConvert> m_pConverter;
    ULONGLONG m_nValue;
};

// Uticks to whole ticks, rounding half up.
inline int RoundUTicksToTicks(LONGLONG nUTicks)
{
    return static_cast<int>((nUTicks >> 16) + ((nUTicks >> 15) & 1));
}

// a x b / c with a 64-bit product, truncated toward zero. The caller guarantees c != 0 and a
// quotient that fits 32 bits.
int MulDivTrunc(int a, int b, int c);

// The reading rules of a time value, for code that holds bare uticks or seconds.
// Uticks cut to the 48 bits a time value holds, sign-extended.
inline LONGLONG SignExtendUTicks(LONGLONG nUTicks)
{
    const ULONGLONG nBits = static_cast<ULONGLONG>(nUTicks) & CXTime::kUTickMask;
    return static_cast<LONGLONG>((nBits & CXTime::kUTickSignBit) ? (nBits | CXTime::kTickTag) : nBits);
}
// Truncates toward zero, saturating at the 64-bit limits; NaN gives 0.
LONGLONG TruncateToLongLong(double d);
// Seconds to 100-nanosecond units: x 10,000,000 + 0.5, truncated toward zero.
LONGLONG SecondsToRefTime(double dSeconds);

inline LONGLONG CXTime::RawUTicks() const
{
    return SignExtendUTicks(static_cast<LONGLONG>(m_nValue));
}
