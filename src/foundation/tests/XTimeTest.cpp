/*
 * Checks a time value that is held either as musical ticks or as seconds, together with the
 * conversions between the two. A value packs both forms into 64 bits: a tag of sixteen one bits
 * over a signed 48-bit utick count, or else a double in seconds. Crossing from one form to the
 * other goes through a converter that the value holds a reference on. The fake converters here
 * supply small tempo maps, so the expected numbers can be worked out by hand. The later tests
 * cover arithmetic between mixed forms and the search for the start of a duration whose end is
 * known.
 */
#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <vector>

#include "foundation/XTime.h"
#include "platform/base/TimeConvert.h"

namespace {

constexpr LONGLONG kUTicksPerQuarter = 62914560;   // 960 x 65536

// The IUnknown and sample-rate side of a converter; the conversions are the subclass's. It lives
// on the test's stack, so it counts references without ever deleting itself.
class CFakeConverter : public ITimeConvert
{
public:
    HRESULT QueryInterface(REFIID riid, void** ppvObject) override
    {
        if (!ppvObject)
            return E_POINTER;
        *ppvObject = nullptr;
        if (riid != IID_IUnknown)
            return E_NOINTERFACE;
        *ppvObject = static_cast<IUnknown*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_cRef; }
    ULONG Release() override { return --m_cRef; }
    HRESULT GetNowRefTime(LONGLONG* pRefTime) override
    {
        *pRefTime = 0;
        return S_OK;
    }
    HRESULT GetNowUTicks(LONGLONG* pUTicks) override
    {
        *pUTicks = 0;
        return S_OK;
    }
    HRESULT SetSampleRate(double dRate) override
    {
        // Written as a negated comparison so that NaN is refused too; a test for dRate <= 0.0
        // would let it through.
        if (!(dRate > 0.0))
            return E_INVALIDARG;
        m_dRate = dRate;
        return S_OK;
    }
    double GetSampleRate() override { return m_dRate; }

    ULONG m_cRef = 1;   // the test's own reference

private:
    double m_dRate = 44100.0;
};

// A tempo map of constant-tempo segments, converting the way a time server does: durations are
// differences of absolute conversions from the origin, uticks are rounded half away from zero.
class CTempoConverter : public CFakeConverter
{
public:
    // A tempo holds from nTick up to the next entry, and the last one holds without end. The first
    // entry has to start at tick 0, where the running seconds start as well. 500000 microseconds
    // per quarter are 120 BPM.
    struct CTempo { LONGLONG nTick; double dMicrosecondsPerQuarter; };

    explicit CTempoConverter(std::vector<CTempo> tempos) : m_tempos(std::move(tempos))
    {
        double dSeconds = 0.0;
        for (std::size_t i = 0; i < m_tempos.size(); ++i) {
            if (i > 0) {
                const CTempo& prev = m_tempos[i - 1];
                // Adds the length of the segment just ended. Tempos of 500000 at tick 0 and
                // 1000000 at tick 1920 give 1920 x 500000 / 960 microseconds, which is one second,
                // so m_seconds becomes 0.0 and 1.0.
                dSeconds += (m_tempos[i].nTick - prev.nTick) * prev.dMicrosecondsPerQuarter / 960 * 1e-6;
            }
            m_seconds.push_back(dSeconds);
        }
    }

    LONGLONG SecondsToUTicks(double dSeconds, double dOrigin) override
    {
        return UTicksAt(dSeconds + dOrigin) - (dOrigin != 0.0 ? UTicksAt(dOrigin) : 0);
    }
    double UTicksToSeconds(LONGLONG nUTicks, LONGLONG nOrigin) override
    {
        // The origin decides which tempos the span crosses. With the two-tempo map, 480 ticks from
        // tick 1920 are 1.5 s less 1.0 s, so 0.5 s; from zero the same 480 ticks last 0.25 s.
        return SecondsAt(nUTicks + nOrigin) - (nOrigin != 0 ? SecondsAt(nOrigin) : 0.0);
    }

private:
    LONGLONG UTicksAt(double dSeconds) const
    {
        std::size_t i = 0;
        // Finds the last segment that starts at or before the time, so a time exactly on a change
        // belongs to the new tempo. Times below zero stay in segment 0 and extend its tempo
        // backwards: -1 s at 120 BPM is tick -1920.
        while (i + 1 < m_tempos.size() && m_seconds[i + 1] <= dSeconds)
            ++i;
        const double dMicroseconds = (dSeconds - m_seconds[i]) * 1e6;
        const double w = dMicroseconds / m_tempos[i].dMicrosecondsPerQuarter * kUTicksPerQuarter;
        // A cast truncates toward zero, so the half is added on the side of the sign: 1.5 becomes
        // 2, and -1.5 becomes -(0.5 + 1.5), which is -2.
        const LONGLONG nRounded = dMicroseconds > 0 ? static_cast<LONGLONG>(w + 0.5) : -static_cast<LONGLONG>(0.5 - w);
        return m_tempos[i].nTick * 65536 + nRounded;
    }
    double SecondsAt(LONGLONG nUTicks) const
    {
        std::size_t i = 0;
        // The same choice of segment, made on uticks: a position exactly on a change takes the new
        // tempo, and one below zero extends the first tempo.
        while (i + 1 < m_tempos.size() && m_tempos[i + 1].nTick * 65536 <= nUTicks)
            ++i;
        return m_seconds[i] + m_tempos[i].dMicrosecondsPerQuarter * 1e-6
                                  * static_cast<double>(nUTicks - m_tempos[i].nTick * 65536) / kUTicksPerQuarter;
    }

    std::vector<CTempo> m_tempos;
    // Runs parallel to m_tempos; both lookups use one index for the two.
    std::vector<double> m_seconds;   // start of each tempo
};

// 120 BPM up to tick 1920 (one second), 60 BPM from there on.
CTempoConverter MakeTwoTempoConverter()
{
    return CTempoConverter({{0, 500000.0}, {1920, 1000000.0}});
}

// One tempo throughout, so a second is 960 ticks wherever it starts. Tests use it next to the
// two-tempo map to tell which converter a value is bound to.
CTempoConverter MakeSixtyConverter()
{
    return CTempoConverter({{0, 1000000.0}});
}

// A seconds-form value, to the nanosecond.
CXTime Seconds(ITimeConvert* pConverter, double dSeconds)
{
    CXTime t(pConverter, 0);
    // At a rate of 1000000000 a sample is one nanosecond. Setting samples turns the tick-form
    // value into seconds form and keeps its converter.
    t.SetSamples(std::llround(dSeconds * 1e9), 1000000000);
    return t;
}

LONGLONG UTicks(LONGLONG nTicks)
{
    return nTicks * 65536;
}

// True for a value in seconds form (asks a copy to convert).
bool IsSecondsForm(const CXTime& t)
{
    CXTime copy(t);
    // The conversion answers 0 when the value is in seconds form already. The copy takes the
    // change, so t keeps its form.
    return copy.ConvertToAbsolute() == 0;
}

TEST(XTime, ZeroTestReadsBothForms)
{
    // A default value has no converter, yet its sign, zero test and ticks can be read, because
    // nothing has to be converted.
    const CXTime none;
    EXPECT_TRUE(none.IsZero());
    EXPECT_FALSE(none.IsNegative());
    EXPECT_EQ(0, none.GetTicks());

    struct CCase { const char* szName; ULONGLONG nValue; int bZero; };
    // Zero has one pattern in tick form and two in seconds form, since -0.0 sets the sign bit. A
    // double whose top sixteen bits are all ones is a NaN, so a finite number of seconds cannot be
    // taken for the tick form. The last row has 48 zero bits but lacks the tag and so must not
    // count as zero.
    const CCase cases[] = {
        {"tick-form zero", 0xFFFF000000000000ULL, 1},
        {"seconds 0.0", 0, 1},
        {"seconds -0.0", 0x8000000000000000ULL, 1},
        {"one utick", 0xFFFF000000000001ULL, 0},
        {"most negative uticks", 0xFFFF800000000000ULL, 0},
        {"one second", std::bit_cast<ULONGLONG>(1.0), 0},
        {"low bits zero without the tag", 0x7FFF000000000000ULL, 0},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(c.bZero, CXTime::IsZeroValue(c.nValue));
    }
}

TEST(XTime, TickFormHoldsSigned48BitUTicks)
{
    // The limits of int just fit: INT_MIN x 65536 is -2^47, the lowest 48-bit value, and INT_MAX x
    // 65536 is 2^47 - 65536. No converter is needed, as the values stay in ticks.
    const int ticks[] = {0, 1, -1, 1920, INT_MAX, INT_MIN};
    for (int nTicks : ticks) {
        SCOPED_TRACE(nTicks);
        const CXTime t(nullptr, nTicks);
        EXPECT_EQ(static_cast<LONGLONG>(nTicks) * 65536, CXTime::TicksToUTicks(nTicks));
        EXPECT_EQ(CXTime::TicksToUTicks(nTicks), t.GetTicks());
        EXPECT_EQ(nTicks, t.GetRoundedTicks());
        EXPECT_EQ(nTicks < 0, t.IsNegative() != 0);
        EXPECT_EQ(nTicks == 0, t.IsZero() != 0);
    }
    EXPECT_EQ(-65536, CXTime::TicksToUTicks(-1));
}

// Scaling keeps the form: uticks round half away from zero and stay within 48 bits, seconds
// multiply; a factor of 0 gives zero in the same form.
TEST(XTime, ScaleKeepsTheForm)
{
    const LONGLONG kLargest = (1LL << 47) - 1;
    // Half of 3 is 1.5 and goes to 2, and half of -3 goes to -2. Four times the largest value
    // stops at 2^47 - 1, and on the negative side at -2^47.
    const struct { LONGLONG nUTicks; double dFactor; LONGLONG nOut; } kTicks[] = {
        {3, 0.5, 2}, {-3, 0.5, -2}, {960, 1.5, 1440}, {-5, 0.0, 0}, {kLargest, 4.0, kLargest}, {-kLargest, 4.0, -kLargest - 1},
    };
    for (const auto& c : kTicks) {
        SCOPED_TRACE(testing::Message() << c.nUTicks << " x " << c.dFactor);
        CXTime t;
        t.SetUTicks(c.nUTicks);
        EXPECT_EQ(c.nOut, t.Scale(c.dFactor).GetTicks());
        EXPECT_TRUE(t.IsTickForm());
    }
    CXTime seconds;
    // Three samples at rate 2 are 1.5 s, so the factor -0.5 gives -0.75.
    seconds.SetSamples(3, 2);
    EXPECT_DOUBLE_EQ(-0.75, seconds.Scale(-0.5).GetAbsolute());
    EXPECT_TRUE(seconds.Scale(0.0).IsZero());
    EXPECT_FALSE(seconds.IsTickForm());
    CXTime minusOne;
    minusOne.SetUTicks(-1);
    // The tag sets the top bit of any tick-form value, so the sign has to come from the 48-bit
    // count and not from the 64-bit word.
    EXPECT_EQ(1, minusOne.IsNegative());
    EXPECT_EQ(0, CXTime().IsNegative());
}

TEST(XTime, TickArithmeticWrapsAt48Bits)
{
    CXTime t(nullptr, INT_MAX);
    // INT_MAX ticks are 2^47 - 65536 uticks, and one more tick makes 2^47, which wraps to -2^47.
    // Adding does not clamp the way scaling does, so the subtraction below gets the original value
    // back.
    t.AddInPlace(CXTime(nullptr, 1));
    EXPECT_EQ(-(1LL << 47), t.GetTicks());
    EXPECT_TRUE(t.IsNegative());
    t.SubtractInPlace(CXTime(nullptr, 1));
    EXPECT_EQ(CXTime::TicksToUTicks(INT_MAX), t.GetTicks());
}

TEST(XTime, RoundUTicksToTicksRoundsHalfUp)
{
    struct CCase { LONGLONG nUTicks; int nTicks; };
    // A half goes upward whatever the sign: 98304 is 1.5 ticks and gives 2, while -98304 is -1.5
    // ticks and gives -1. This differs from the rounding to uticks, which goes away from zero.
    const CCase cases[] = {
        {32768, 1}, {32767, 0}, {-32768, 0}, {-32769, -1},
        {65536, 1}, {-65536, -1}, {98304, 2}, {-98304, -1}, {0, 0},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.nUTicks);
        EXPECT_EQ(c.nTicks, RoundUTicksToTicks(c.nUTicks));
    }
}

TEST(XTime, MulDivTruncTruncatesTowardZero)
{
    struct CCase { int a; int b; int c; int nResult; };
    // -7 / 2 is -3.5 and becomes -3 whichever operand carries the sign. INT_MIN x INT_MIN is 2^62,
    // the largest product two ints can give, and still fits a signed 64-bit integer.
    const CCase cases[] = {
        {6, 7, 3, 14},
        {-7, 1, 2, -3},
        {7, 1, -2, -3},
        {-7, -1, 2, 3},
        {0, 5, -3, 0},
        {100000, 100000, 7, 1428571428},           // the product needs 64 bits
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {INT_MIN, INT_MIN, INT_MIN, INT_MIN},
        {INT_MIN, 2, 4, INT_MIN / 2},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " x " << c.b << " / " << c.c);
        EXPECT_EQ(c.nResult, MulDivTrunc(c.a, c.b, c.c));
    }
}

// Each test gets a fresh converter, so its reference count starts at 1 and a sample rate set by
// one test does not reach another.
class XTimeConvert : public testing::Test
{
protected:
    CTempoConverter m_conv = MakeTwoTempoConverter();
};

TEST_F(XTimeConvert, FormsConvertThroughTheTempoMap)
{
    struct CCase { int nTicks; double dSeconds; };
    // 2880 ticks are 1920 at 120 BPM and 960 at 60 BPM, one second each. -1920 extends the first
    // tempo below zero and gives -1 s.
    const CCase cases[] = {{0, 0.0}, {960, 0.5}, {1920, 1.0}, {2880, 2.0}, {-1920, -1.0}};
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.nTicks);
        CXTime t(&m_conv, c.nTicks);
        EXPECT_DOUBLE_EQ(c.dSeconds, t.GetAbsolute());
        // A conversion answers 1 when it changed the form and 0 when there was nothing to do.
        // Going to seconds and back must give the exact uticks again.
        EXPECT_EQ(1, t.ConvertToAbsolute());
        EXPECT_EQ(0, t.ConvertToAbsolute());
        EXPECT_DOUBLE_EQ(c.dSeconds, t.GetAbsolute());
        EXPECT_EQ(UTicks(c.nTicks), t.GetTicks());
        EXPECT_EQ(1, t.ConvertToMusical());
        EXPECT_EQ(0, t.ConvertToMusical());
        EXPECT_EQ(UTicks(c.nTicks), t.GetTicks());
    }
}

TEST_F(XTimeConvert, DurationsConvertFromTheirOrigin)
{
    // One second from 0.5 s: 960 ticks at 120 BPM, then 480 at 60 BPM.
    const CXTime oneSecond = Seconds(&m_conv, 1.0);
    const CXTime halfSecond = Seconds(&m_conv, 0.5);
    // 94371840 is 1440 x 65536. Without an origin the second counts from zero, where 120 BPM makes
    // it 1920 ticks.
    EXPECT_EQ(94371840, oneSecond.GetTicks(&halfSecond));
    EXPECT_EQ(UTicks(1920), oneSecond.GetTicks());
    EXPECT_EQ(1440, oneSecond.GetRoundedTicks(&halfSecond));

    const CXTime quarter(&m_conv, 480);
    const CXTime atChange(&m_conv, 1920);
    // From tick 1920 the 480 ticks run at 60 BPM and last half a second; from zero they run at 120
    // BPM and last a quarter.
    EXPECT_DOUBLE_EQ(0.5, quarter.GetAbsolute(&atChange));
    EXPECT_DOUBLE_EQ(0.25, quarter.GetAbsolute());
    EXPECT_DOUBLE_EQ(0.5, quarter.GetAbsolute(&oneSecond));   // a seconds-form origin works too

    CXTime converted(quarter);
    EXPECT_EQ(1, converted.ConvertToAbsolute(&atChange));
    EXPECT_DOUBLE_EQ(0.5, converted.GetAbsolute());
    // The way back needs the origin used on the way out: counted from zero, the 0.5 s would become
    // 960 ticks and not 480.
    EXPECT_EQ(1, converted.ConvertToMusical(&atChange));
    EXPECT_EQ(UTicks(480), converted.GetTicks());
}

TEST_F(XTimeConvert, RefTimeAddsHalfThenTruncatesTowardZero)
{
    struct CCase { LONGLONG nCount; int nRate; LONGLONG nRefTime; };
    // The unit is 100 ns. -16 samples at 100000000 are -1.6 units; adding 0.5 gives -1.1, cut to
    // -1. -13 gives -0.8, cut to 0, and 16 gives 2.1, cut to 2. The same step turns the exact
    // -15000000 of the last row into -14999999.
    const CCase cases[] = {
        {-16, 100000000, -1}, {-13, 100000000, 0}, {14, 100000000, 1},
        {16, 100000000, 2}, {1, 1, 10000000}, {-3, 2, -14999999},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nCount << " / " << c.nRate);
        CXTime t(&m_conv, 0);
        t.SetSamples(c.nCount, c.nRate);
        EXPECT_EQ(c.nRefTime, t.GetRefTime());
    }
    EXPECT_EQ(5000000, CXTime(&m_conv, 960).GetRefTime());
    const CXTime atChange(&m_conv, 1920);
    EXPECT_EQ(5000000, CXTime(&m_conv, 480).GetRefTime(&atChange));
}

TEST_F(XTimeConvert, SamplesRoundHalfAwayFromZeroAndClamp)
{
    struct CCase { const char* szName; double dSeconds; int nRate; LONG nSamples; };
    // 0.75 s at rate 2 is 1.5 samples and gives 2, its negative gives -2, and 0.4 samples give 0.
    // 100000 s at 44100 are 4.41 billion samples, beyond a 32-bit LONG, so the result stops at the
    // limit.
    const CCase cases[] = {
        {"1.5 samples", 0.75, 2, 2},
        {"-1.5 samples", -0.75, 2, -2},
        {"half a sample", 0.25, 2, 1},
        {"minus half a sample", -0.25, 2, -1},
        {"just under half", 0.2, 2, 0},
        {"beyond 2^31 samples", 100000.0, 44100, INT_MAX},
        {"beyond -2^31 samples", -100000.0, 44100, INT_MIN},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(c.nSamples, Seconds(&m_conv, c.dSeconds).GetSamples(nullptr, c.nRate));
    }
}

TEST_F(XTimeConvert, SamplesAtRateZeroUseTheConvertersRateTruncated)
{
    ASSERT_EQ(S_OK, m_conv.SetSampleRate(44100.9));
    // The rate loses its fraction before it is used: at 44100.9 one second would round to 44101
    // samples.
    EXPECT_EQ(44100, Seconds(&m_conv, 1.0).GetSamples(nullptr, 0));
    EXPECT_EQ(44100, CXTime(&m_conv, 1920).GetSamples(nullptr, 0));
    const CXTime atChange(&m_conv, 1920);
    EXPECT_EQ(22050, CXTime(&m_conv, 480).GetSamples(&atChange, 0));

    CXTime t(&m_conv, 5);
    // Rate 0 uses the truncated rate in this direction too, so 88200 samples are exactly 2 s.
    t.SetSamples(88200, 0);
    EXPECT_TRUE(IsSecondsForm(t));
    EXPECT_DOUBLE_EQ(2.0, t.GetAbsolute());
    EXPECT_EQ(UTicks(2880), t.GetTicks());   // the converter stayed bound
}

TEST_F(XTimeConvert, NegativeAndZeroInBothForms)
{
    struct CCase { const char* szName; CXTime t; int bNegative; int bZero; };
    // A nanosecond is far below the 100 ns unit, yet -1 ns must read as negative, so the sign
    // cannot come from the rounded time. Zero samples at rate -1 give -0.0, whose sign bit is set
    // although it is neither negative nor different from zero.
    const CCase cases[] = {
        {"tick -1", CXTime(&m_conv, -1), 1, 0},
        {"tick 0", CXTime(&m_conv, 0), 0, 1},
        {"tick 1", CXTime(&m_conv, 1), 0, 0},
        {"one nanosecond early", Seconds(&m_conv, -1e-9), 1, 0},
        {"seconds 0.0", Seconds(&m_conv, 0.0), 0, 1},
        {"seconds -0.0", CXTime(&m_conv, 0).SetSamples(0, -1), 0, 1},
        {"one second", Seconds(&m_conv, 1.0), 0, 0},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(c.bNegative, c.t.IsNegative());
        EXPECT_EQ(c.bZero, c.t.IsZero());
    }
}

TEST_F(XTimeConvert, ValuesHoldOneConverterReferenceEach)
{
    CTempoConverter other = MakeSixtyConverter();
    {
        const CXTime a(&m_conv, 1);
        EXPECT_EQ(2u, m_conv.m_cRef);
        const CXTime b(a);
        EXPECT_EQ(3u, m_conv.m_cRef);
        CXTime c;
        c = a;
        EXPECT_EQ(4u, m_conv.m_cRef);
        CXTime d(&other, 0);
        // d already has a converter and keeps it: m_conv gains no reference, and the other
        // converter stays at two.
        d = a;
        EXPECT_EQ(4u, m_conv.m_cRef);
        EXPECT_EQ(2u, other.m_cRef);
        // The sum takes a single reference, although both operands are bound to the same
        // converter.
        const CXTime sum = CXTime::Add(a, b);
        EXPECT_EQ(5u, m_conv.m_cRef);
    }
    EXPECT_EQ(1u, m_conv.m_cRef);
    EXPECT_EQ(1u, other.m_cRef);
}

TEST_F(XTimeConvert, AssignKeepsAConverterItHasAndAdoptsOneItLacks)
{
    CTempoConverter sixty = MakeSixtyConverter();
    const CXTime atChange(&m_conv, 1920);

    CXTime bound(&sixty, 0);
    // Takes over the time but not the converter, because bound has one already. An unbound value
    // adopts the source's along with the time.
    bound.Assign(atChange);
    EXPECT_EQ(UTicks(1920), bound.GetTicks());
    EXPECT_DOUBLE_EQ(2.0, bound.GetAbsolute());   // 1920 ticks at 60 BPM: still its own map

    CXTime unbound;
    unbound.Assign(atChange);
    EXPECT_DOUBLE_EQ(1.0, unbound.GetAbsolute());

    bound.Assign(bound);
    EXPECT_EQ(UTicks(1920), bound.GetTicks());

    bound.Assign(Seconds(&m_conv, 4.0));   // the form comes along
    EXPECT_TRUE(IsSecondsForm(bound));
    // The four seconds are read through the value's own map, where 60 BPM makes them 3840 ticks.
    EXPECT_EQ(UTicks(3840), bound.GetTicks());
}

TEST_F(XTimeConvert, AddedSecondsAreMeasuredFromThePosition)
{
    const CXTime fourSeconds = Seconds(&m_conv, 4.0);
    const CXTime beforeChange(&m_conv, 0);
    const CXTime atChange(&m_conv, 1920);

    // An added duration is converted with the left operand as its origin, so the same four seconds
    // give 4800 ticks from zero but 3840 from tick 1920, ending at 5760. The result keeps the left
    // operand's form.
    const CXTime a = CXTime::Add(beforeChange, fourSeconds);
    const CXTime b = CXTime::Add(atChange, fourSeconds);
    EXPECT_EQ(UTicks(4800), a.GetTicks());   // 1 s at 120 BPM, then 3 s at 60 BPM
    EXPECT_EQ(UTicks(5760), b.GetTicks());
    EXPECT_FALSE(IsSecondsForm(a));
    EXPECT_EQ(UTicks(1920), atChange.GetTicks());

    // Ticks added to a seconds position: 960 ticks reach 1 s, 480 more take half a second.
    CXTime position = Seconds(&m_conv, 0.5);
    position.AddInPlace(CXTime(&m_conv, 1440));
    EXPECT_TRUE(IsSecondsForm(position));
    EXPECT_DOUBLE_EQ(1.5, position.GetAbsolute());
}

TEST_F(XTimeConvert, SubtrahendCountsFromTimeZero)
{
    CXTime ticks(&m_conv, 5760);
    // Subtracting differs from adding: the right operand converts from time zero and not from the
    // left operand's position.
    ticks.SubtractInPlace(Seconds(&m_conv, 2.0));   // 2 s from zero is 2880 ticks
    EXPECT_EQ(UTicks(2880), ticks.GetTicks());

    // 1920 ticks from zero are 1 s, so 3 s less 1 s gives 2 s, in the left operand's form.
    const CXTime seconds = CXTime::Subtract(Seconds(&m_conv, 3.0), CXTime(&m_conv, 1920));
    EXPECT_TRUE(IsSecondsForm(seconds));
    EXPECT_DOUBLE_EQ(2.0, seconds.GetAbsolute());

    const CXTime span = CXTime::Subtract(CXTime(&m_conv, 2400), CXTime(&m_conv, 960));
    EXPECT_EQ(UTicks(1440), span.GetTicks());
}

TEST_F(XTimeConvert, ComparisonsUseTheLeftOperandsScale)
{
    struct CCase { const char* szName; CXTime a; CXTime b; int bEqual; int bAfter; int bBefore; };
    // The right operand is brought into the left one's form first. Seconds compare in whole 100 ns
    // units after adding half a unit: 1.000000055 and 1.000000105 both give 10000001 and are
    // equal, while 1.00000001 gives 10000000 and 1.00000006 gives 10000001.
    const CCase cases[] = {
        {"ticks against the same time in seconds", CXTime(&m_conv, 1920), Seconds(&m_conv, 1.0), 1, 0, 0},
        {"seconds against the same time in ticks", Seconds(&m_conv, 1.0), CXTime(&m_conv, 1920), 1, 0, 0},
        {"50 ns apart in one 100 ns unit", Seconds(&m_conv, 1.000000055), Seconds(&m_conv, 1.000000105), 1, 0, 0},
        {"50 ns apart across two units", Seconds(&m_conv, 1.00000001), Seconds(&m_conv, 1.00000006), 0, 0, 1},
        {"a tick later", CXTime(&m_conv, 1921), Seconds(&m_conv, 1.0), 0, 1, 0},
        {"seconds before a tick", Seconds(&m_conv, 1.0), CXTime(&m_conv, 1921), 0, 0, 1},
        {"negative ticks", CXTime(&m_conv, -5), CXTime(&m_conv, 3), 0, 0, 1},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.szName);
        // Exactly one of the three answers is 1 in every row.
        EXPECT_EQ(c.bEqual, c.a.IsEqual(c.b));
        EXPECT_EQ(c.bAfter, c.a.IsAfter(c.b));
        EXPECT_EQ(c.bBefore, c.a.IsBefore(c.b));
    }
}

TEST_F(XTimeConvert, DurationStartInTheSameForm)
{
    CTempoConverter sixty = MakeSixtyConverter();
    // With both in ticks the start is a plain difference, 4800 less 1000. The duration's own
    // converter plays no part: the result reads 1 s plus 1880 ticks at 60 BPM, as the end's map
    // says.
    const CXTime start = CXTime::FindDurationStart(CXTime(&m_conv, 4800), CXTime(&sixty, 1000));
    EXPECT_EQ(UTicks(3800), start.GetTicks());
    EXPECT_DOUBLE_EQ(1.0 + 1880.0 / 960.0, start.GetAbsolute());   // bound to the end's map

    // Seconds are subtracted in whole 100 ns units: the end rounds to 20000002, less 5000000
    // leaves 15000002. The absolute value is therefore 1.5000002 and not 1.50000016.
    const CXTime secondsStart = CXTime::FindDurationStart(Seconds(&m_conv, 2.00000016), Seconds(&sixty, 0.5));
    EXPECT_TRUE(IsSecondsForm(secondsStart));
    EXPECT_EQ(15000002, secondsStart.GetRefTime());
    EXPECT_NEAR(1.5000002, secondsStart.GetAbsolute(), 1e-12);
    // Half a second past the change is 480 ticks, and the remaining 200 ns are 12.58 uticks,
    // rounded to 13.
    EXPECT_EQ(UTicks(2400) + 13, secondsStart.GetTicks());   // 0.5000002 s past the change, at 60 BPM
}

// Points are whole uticks taken as x + 0.5 truncated toward zero, so a start below zero may land
// one utick after the exact root.
TEST_F(XTimeConvert, DurationStartForATickEndAndSecondsDuration)
{
    struct CCase { int nEnd; double dDuration; LONGLONG nStart; };
    // For the end 2400 and one second, the last 480 ticks take half a second at 60 BPM, and the
    // other half covers 960 ticks at 120 BPM, so the start is 960. For 1920 and 1.5 s the duration
    // covers 2880 ticks at 120 BPM and starts at -960.
    const CCase cases[] = {
        {4800, 4.0, UTicks(0)}, {5760, 4.0, UTicks(1920)}, {3000, 1.0, UTicks(2040)},
        {2400, 1.0, UTicks(960)}, {1920, 0.5, UTicks(960)}, {2000, 0.0, UTicks(2000)},
        {1920, 1.5, UTicks(-960)}, {0, 1.0, UTicks(-1920)},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nEnd << " ticks less " << c.dDuration << " s");
        const CXTime end(&m_conv, c.nEnd);
        const CXTime duration = Seconds(&m_conv, c.dDuration);
        // The duration's length in ticks depends on where it starts, so the start cannot be had by
        // one subtraction. It is the point from which adding the duration reaches the end again,
        // and that sum is checked below.
        const CXTime start = CXTime::FindDurationStart(end, duration);
        EXPECT_FALSE(IsSecondsForm(start));
        EXPECT_NEAR(c.nStart, start.GetTicks(), c.nStart < 0 ? 1 : 0);
        EXPECT_NEAR(end.GetTicks(), CXTime::Add(start, duration).GetTicks(), c.nStart < 0 ? 2 : 0);
    }
}

// Slowing down and speeding up: when the tempo rises, the residual steps by more than one unit
// per point and the secant rounds cannot settle, so the bracket has to carry the search.
TEST(XTime, DurationStartForATickEndConvergesAcrossTempoChanges)
{
    CTempoConverter slowing = MakeTwoTempoConverter();
    CTempoConverter rising({{0, 1000000.0}, {960, 333333.0}});
    for (CTempoConverter* pConv : {&slowing, &rising}) {
        const CXTime duration = Seconds(pConv, 1.234567);
        // Ends from -3000 to 9000 put the duration before, across and after the tempo change in
        // both maps, with starts below zero among them.
        for (int nEnd = -3000; nEnd <= 9000; nEnd += 517) {
            SCOPED_TRACE(testing::Message() << (pConv == &rising ? "rising " : "slowing ") << nEnd);
            const CXTime end(pConv, nEnd);
            const CXTime start = CXTime::FindDurationStart(end, duration);
            // Checks the sum and not the start itself, since no start is worked out by hand here;
            // a few uticks of rounding are allowed.
            EXPECT_NEAR(end.GetTicks(), CXTime::Add(start, duration).GetTicks(), 3);
        }
    }
}

// The start is found in whole 100-nanosecond units, taken like the uticks above.
TEST_F(XTimeConvert, DurationStartForASecondsEndAndTickDuration)
{
    struct CCase { double dEnd; int nDuration; LONGLONG nStartRefTime; };
    // Half a second is tick 960, and 1440 more reach tick 2400, which is 1.5 s, so the first start
    // is 5000000 units. In the last row 1920 ticks end at 0.5 s, tick 960, and so start at tick
    // -960, half a second below zero.
    const CCase cases[] = {
        {1.5, 1440, 5000000}, {4.0, 4800, 0}, {5.0, 3840, 10000000}, {2.5, 0, 25000000},
        {0.5, 1920, -5000000},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dEnd << " s less " << c.nDuration << " ticks");
        const CXTime end = Seconds(&m_conv, c.dEnd);
        const CXTime duration(&m_conv, c.nDuration);
        const CXTime start = CXTime::FindDurationStart(end, duration);
        EXPECT_TRUE(IsSecondsForm(start));
        EXPECT_NEAR(c.nStartRefTime, start.GetRefTime(), c.nStartRefTime < 0 ? 1 : 0);
        EXPECT_NEAR(end.GetRefTime(), CXTime::Add(start, duration).GetRefTime(), 1);
    }
}

TEST(XTime, DurationStartForASecondsEndConvergesAcrossTempoChanges)
{
    CTempoConverter slowing = MakeTwoTempoConverter();
    CTempoConverter rising({{0, 1000000.0}, {960, 333333.0}});
    for (CTempoConverter* pConv : {&slowing, &rising}) {
        const CXTime duration(pConv, 1777);
        // The step 0.37 is not exact in binary, which does no harm: the sum is compared with the
        // end value made from dEnd, not with a fixed number.
        for (double dEnd = -2.0; dEnd <= 6.0; dEnd += 0.37) {
            SCOPED_TRACE(testing::Message() << (pConv == &rising ? "rising " : "slowing ") << dEnd);
            const CXTime end = Seconds(pConv, dEnd);
            const CXTime start = CXTime::FindDurationStart(end, duration);
            // Unlike the tick search, which is allowed three uticks, this one must come back to
            // within a single 100 ns unit.
            EXPECT_NEAR(end.GetRefTime(), CXTime::Add(start, duration).GetRefTime(), 1);
        }
    }
}

// Converts so that every start falls the same distance short of the end: a duration measured
// from x spans -x uticks.
class CUnreachableConverter : public CFakeConverter
{
public:
    // UTicksToSeconds below makes one utick one second, so dOrigin arrives here as the start's
    // utick number x. Answering -x puts the end at x - x, which is 0 for any start.
    LONGLONG SecondsToUTicks(double, double dOrigin) override { return -static_cast<LONGLONG>(dOrigin); }
    double UTicksToSeconds(LONGLONG nUTicks, LONGLONG nOrigin) override
    {
        return static_cast<double>(nUTicks + nOrigin) - static_cast<double>(nOrigin);
    }
};

TEST(XTime, DurationStartThatNoStartReachesEndsAtTheLastPointTried)
{
    CUnreachableConverter conv;
    const CXTime end(&conv, 7);
    // The reached end stays at 0 while the wanted one is 7 ticks, so neither moving the start nor
    // comparing two tries brings the search closer.
    const CXTime start = CXTime::FindDurationStart(end, Seconds(&conv, 1.0));
    EXPECT_FALSE(IsSecondsForm(start));
    // The search has to stop by itself and hand back the last point it tried, 200 uticks past the
    // end, still in tick form.
    EXPECT_EQ(UTicks(7) + 200, start.GetTicks());
}

} // namespace
