/*
 * Tests how a container derives its absolute times from its parent, its start, its offset and its
 * length. A small concrete container is linked into a three-level tree on a test time server, and
 * each test changes one link or time and reads the derived values back. The clip starts at start
 * plus offset and ends a length later, so most expected ticks are sums along that path. Some tests
 * change the server's tempo map, because a time may be kept in ticks or in seconds and the two
 * agree only through that map.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "foundation/WArray.h"
#include "model/BaseSeqCont.h"
#include "model/tests/TestServer.h"

namespace {

// The smallest container that can have children: it exposes its own array, which a test fills by
// hand. Setting a parent does not fill it.
class CTestCont : public CXContainer<CTestCont>
{
public:
    explicit CTestCont(ITimeConvert* pTimeBase) : CXContainer(pTimeBase) {}
    CTypedCollection<CTestCont*>* GetChildren() override { return &m_children; }

    CWArray<CTestCont*> m_children;
};

// Rounds, so that times kept in seconds can be compared as whole ticks too.
int Ticks(const CXTime& time)
{
    return time.GetRoundedTicks();
}

// A sequence, a track at 480 and a stream at 960 relative to the track.
class BaseSeqContTest : public testing::Test
{
protected:
    BaseSeqContTest() : m_seq(m_server.Get()), m_track(m_server.Get()), m_stream(m_server.Get())
    {
        m_track.SetParent(&m_seq);
        m_track.SetRelativeStart(T(480));
        m_stream.SetParent(&m_track);
        m_stream.SetRelativeStart(T(960));
    }
    CXTime T(int nTicks) const { return CXTime(m_server.Get(), nTicks); }
    // Counts microseconds as samples at a rate of 1000000, so 0.5 becomes 500000 samples and the
    // time is kept in seconds, not ticks.
    CXTime Seconds(double dSeconds) const
    {
        CXTime time(m_server.Get(), 0);
        time.SetSamples(static_cast<LONGLONG>(dSeconds * 1000000), 1000000);
        return time;
    }

    // Declared before the containers, so it is built before them and destroyed after them; they
    // hold its time base.
    CTestServer m_server;
    CTestCont m_seq;
    CTestCont m_track;
    CTestCont m_stream;
};

TEST_F(BaseSeqContTest, AFreshContainerIsDetachedAndSpansAllTime)
{
    CTestCont cont(m_server.Get());
    EXPECT_EQ(0, Ticks(cont.GetStart()));
    EXPECT_EQ(0, Ticks(cont.GetOffset()));
    EXPECT_EQ(CBaseSeqCont::kEndOfTimeTicks, Ticks(cont.GetLength()));
    EXPECT_EQ(-1, cont.GetNumber());
    EXPECT_TRUE(cont.IsDetached());
    GUID id;
    cont.GetGuid(&id);
    EXPECT_FALSE(id == GUID{});
    // Without a parent there is nothing to attach to, so the call fails and the container stays
    // detached.
    EXPECT_EQ(E_FAIL, cont.SetDetached(FALSE));
    EXPECT_TRUE(cont.IsDetached());
}

TEST_F(BaseSeqContTest, StartsAddUpTheTreeAndSurviveDetaching)
{
    EXPECT_EQ(1440, Ticks(m_stream.GetStart()));
    ASSERT_EQ(S_OK, m_stream.SetStart(T(2000)));
    // The track starts at 480, so an absolute 2000 is stored as 2000 - 480 = 1520.
    EXPECT_EQ(1520, Ticks(m_stream.GetRelativeStart()));
    // Goes both ways and ends detached, which the last check needs.
    for (BOOL bDetached : {TRUE, FALSE, TRUE}) {
        SCOPED_TRACE(bDetached);
        ASSERT_EQ(S_OK, m_stream.SetDetached(bDetached));
        EXPECT_EQ(2000, Ticks(m_stream.GetStart()));
        EXPECT_EQ(1520, Ticks(m_stream.GetRelativeStart()));
    }
    // Detached, the stored start is absolute: a moving parent leaves it in place.
    m_track.SetRelativeStart(T(0));
    EXPECT_EQ(2000, Ticks(m_stream.GetStart()));
}

// A start kept in seconds (as SetRelativeStart may leave it) is a span measured from the start
// below it, so the starts above cannot simply be added as ticks. At the map's 100 BPM up to tick
// 960 and 60 BPM after it: 480 ticks from half a second (tick 800) end at tick 1280, and half a
// second from tick 480 ends at tick 1152.
TEST_F(BaseSeqContTest, AStartKeptInSecondsAddsUpFromTheStartBelowIt)
{
    struct CCase
    {
        const char* szName;
        bool bTrackInSeconds;
        bool bStreamInSeconds;
        int nStreamStart;
        bool bTickForm;
    };
    const CCase kCases[] = {
        {"every start in ticks", false, false, 960, true},
        {"the stream's start in seconds", false, true, 1280, false},
        {"the track's start in seconds", true, false, 1152, true},
    };
    m_server.SetTempos({{960, 6000}});
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        m_track.SetRelativeStart(c.bTrackInSeconds ? Seconds(0.5) : T(480));
        m_stream.SetRelativeStart(c.bStreamInSeconds ? Seconds(0.5) : T(480));
        const CXTime start = m_stream.GetStart();
        EXPECT_EQ(c.nStreamStart, Ticks(start));
        EXPECT_EQ(c.bTickForm, start.IsTickForm());
    }
}

// A tempo change inside the clip makes ticks and seconds part ways.
TEST_F(BaseSeqContTest, AnOffsetInSecondsTakesTheLengthAlongWithoutMovingTheClipEnd)
{
    // The tempo is in hundredths of a beat per minute: 60 BPM from tick 2000. The clip runs from
    // 1440 + 480 = 1920 to 3840, so 80 of its ticks lie before the change and 1840 after it.
    m_server.SetTempos({{2000, 6000}});
    m_stream.SetOffset(T(480));
    m_stream.SetLength(T(1920));
    const LONGLONG nEnd = m_stream.GetClipEnd().GetRefTime();
    ASSERT_EQ(3840, Ticks(m_stream.GetClipEnd()));

    CXTime offset = m_stream.GetOffset();
    const CXTime start = m_stream.GetStart();
    // The conversion needs the start, because how long 480 ticks last depends on where in the
    // tempo map they begin.
    offset.ConvertToAbsolute(&start);
    m_stream.SetOffset(offset);
    EXPECT_FALSE(m_stream.GetOffset().IsTickForm());
    EXPECT_FALSE(m_stream.GetLength().IsTickForm());
    // Allows one unit of reference time for rounding in the conversions.
    EXPECT_NEAR(static_cast<double>(nEnd), static_cast<double>(m_stream.GetClipEnd().GetRefTime()), 1.0);
    EXPECT_EQ(3840, Ticks(m_stream.GetClipEnd()));
}

TEST_F(BaseSeqContTest, ClipEdgesMoveWithinTheirLimits)
{
    struct CCase {
        const char* szName; int nOffset; int nLength;   // clip from 1440 + offset
        int nTrimTo; HRESULT hrTrim; int nClipStart; int nClipEnd;
    };
    // The first clip runs from 1440 + 480 = 1920 to 2880; trimming to 2400 moves only its start.
    // In the last case the clip ends at 2400, so trimming to 3000 fails, yet still leaves an empty
    // clip at 3000.
    const CCase kCases[] = {
        {"trim inside", 480, 960, 2400, S_OK, 2400, 2880},
        {"trim before the clip", 480, 960, 1500, S_OK, 1500, 2880},
        {"trim past the end", 0, 960, 3000, E_FAIL, 3000, 3000},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        // Set again for each case, since the trim before changed both offset and length.
        m_stream.SetOffset(T(c.nOffset));
        m_stream.SetLength(T(c.nLength));
        EXPECT_EQ(c.hrTrim, m_stream.TrimClipStart(T(c.nTrimTo)));
        EXPECT_EQ(c.nClipStart, Ticks(m_stream.GetClipStart()));
        EXPECT_EQ(c.nClipEnd, Ticks(m_stream.GetClipEnd()));
        EXPECT_EQ(1440, Ticks(m_stream.GetStart()));
    }

    m_stream.SetOffset(T(480));
    // The clip starts at 1920, so an end at 1000 fails and leaves the length at zero. An end at
    // 2400 then gives 2400 - 1920 = 480.
    EXPECT_EQ(E_FAIL, m_stream.SetClipEnd(T(1000)));
    EXPECT_EQ(0, Ticks(m_stream.GetLength()));
    EXPECT_EQ(S_OK, m_stream.SetClipEnd(T(2400)));
    EXPECT_EQ(480, Ticks(m_stream.GetLength()));

    // Unlike a trim, this moves the container and keeps the offset: 1000 - 480 = 520.
    EXPECT_EQ(S_OK, m_stream.MoveClipStart(T(1000)));
    EXPECT_EQ(520, Ticks(m_stream.GetStart()));
    EXPECT_EQ(1000, Ticks(m_stream.GetClipStart()));
}

TEST_F(BaseSeqContTest, SwapWithTradesEveryIdentityAndTimeField)
{
    CTestCont other(m_server.Get());
    other.SetName("other");
    other.SetNumber(7);
    other.SetStart(T(100));
    other.SetOffset(T(10));
    other.SetLength(T(20));
    m_stream.SetName("stream");
    m_stream.SetNumber(3);
    GUID streamId;
    GUID otherId;
    m_stream.GetGuid(&streamId);
    other.GetGuid(&otherId);

    m_stream.SwapWith(&other);
    GUID id;
    m_stream.GetGuid(&id);
    EXPECT_TRUE(id == otherId);
    EXPECT_STREQ("other", m_stream.GetName());
    EXPECT_EQ(7, m_stream.GetNumber());
    // The parent is traded along with the times, so the stream now stands alone and its start of
    // 100 is absolute.
    EXPECT_EQ(nullptr, m_stream.GetParent());
    EXPECT_TRUE(m_stream.IsDetached());
    EXPECT_EQ(100, Ticks(m_stream.GetStart()));
    EXPECT_EQ(10, Ticks(m_stream.GetOffset()));
    EXPECT_EQ(20, Ticks(m_stream.GetLength()));
    other.GetGuid(&id);
    EXPECT_TRUE(id == streamId);
    EXPECT_STREQ("stream", other.GetName());
    EXPECT_EQ(&m_track, other.GetParent());
    // The relative start of 960 came over with the track as parent, hence 480 + 960.
    EXPECT_EQ(1440, Ticks(other.GetStart()));
}

TEST_F(BaseSeqContTest, ANewTimeBaseReachesEveryChild)
{
    // The parent links set by the fixture lead only upwards; the new time base travels down
    // through the child arrays, so both levels must be filled.
    ASSERT_TRUE(m_seq.m_children.InsertAt(0, &m_track));
    ASSERT_TRUE(m_track.m_children.InsertAt(0, &m_stream));
    EXPECT_EQ(1, m_seq.GetChildCount());
    CTestServer other;
    m_seq.SetTimeBase(other.Get());
    EXPECT_EQ(other.Get(), m_stream.GetTimeBase());
    EXPECT_EQ(other.Get(), m_stream.GetMaxTime().GetConverter());
    // The containers outlive the local server, so they must go back to the fixture's time base
    // before it is destroyed.
    m_seq.SetTimeBase(m_server.Get());
}

}   // namespace
