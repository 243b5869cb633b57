/*
 * Runs the insert controllers command on small songs and checks the events it leaves in the track:
 * their spacing, their values, what they replace and whether undo restores the track. Fill sets
 * the kept options, selects their time range on track 0 and runs the command; Series then reads
 * the result back as pairs of tick and value. The options are one shared object that outlives a
 * test, so the fixture resets them before each one.
 */
#include "commands/InsertControllers.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "CommandSong.h"

namespace {

class InsertControllersTest : public CommandTest
{
protected:
    InsertControllersTest() { GetInsertControllersOptions().Reset(); }

    // Runs the series over track 0 with the kept options set by set, the selection's range
    // being their range.
    template <class TSet>
    BOOL Fill(TSet set)
    {
        doc.SelectTracks({0});
        CInsertControllersOptions& options = GetInsertControllersOptions();
        set(options);
        // The callback has to run before this, because the selection takes the from and thru it
        // has just set.
        doc.GetSelection()->SetTimeRangeTicks(options.from.Get(), options.thru.Get());
        // A local, so it stays in place until Run has returned.
        CAnsweredOptions confirm(CCmdInsertControllers::kCommandId);
        return Run(new CCmdInsertControllers);
    }

    // Tick and value of each event of kind nKind on channel 0 in track 0's first stream.
    std::vector<std::pair<int, int>> Series(int nKind)
    {
        std::vector<std::pair<int, int>> series;
        CStream* pStream = song.Track(0)->GetStreamArray().GetAt(0);
        for (int i = 0; i < pStream->GetEventCount(); ++i) {
            CEvent event;
            pStream->GetEventAbs(event, i);
            if (event.GetKind() != nKind || event.GetChannel() != 0)
                continue;
            // Wheel events keep their value apart from controllers; any other kind asked for is
            // read as a controller value.
            const int nValue = nKind == CEvent::Wheel ? event.GetWheelValue() : event.GetControlValue();
            series.emplace_back(event.GetTickTime(), nValue);
        }
        return series;
    }
};

}  // namespace

TEST_F(InsertControllersTest, RampsCarryOneEventATick)
{
    const struct
    {
        const char* pszName;
        int nFrom, nThru, nBegin, nEnd;
        size_t nCount;
        // Each pair is tick, then value. With a single event expected, all three name that event.
        std::pair<int, int> first, second, last;
    } kCases[] = {
        {"0 to 127 over 1920 ticks", 0, 1920, 0, 127, 128, {0, 0}, {15, 1}, {1920, 127}},
        {"127 to 0: the same ticks descending", 0, 1920, 127, 0, 128, {0, 127}, {15, 126}, {1920, 0}},
        {"0 to 100 over 10 ticks", 100, 110, 0, 100, 11, {100, 0}, {101, 10}, {110, 100}},
        {"begin equal to end", 100, 110, 64, 64, 1, {100, 64}, {100, 64}, {100, 64}},
        {"from equal to thru", 100, 100, 0, 100, 1, {100, 100}, {100, 100}, {100, 100}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszName);
        // A new song and document for each row, so no row sees the controllers inserted by the row
        // before.
        CSong fresh;
        CFakeDocument freshDoc{fresh.pSeq};
        fresh.Stream(0, 0, {TimedNote(0, 10)}, 4000);
        freshDoc.SelectTracks({0});
        CInsertControllersOptions& options = GetInsertControllersOptions();
        options.from.Set(c.nFrom);
        options.thru.Set(c.nThru);
        options.begin.Set(c.nBegin);
        options.end.Set(c.nEnd);
        CCmdInsertControllers command;
        // Executed directly on this row's own selection, without Run, which works on the fixture's
        // document.
        ASSERT_TRUE(command.Execute(freshDoc.GetCommandSelection()));
        std::vector<std::pair<int, int>> series;
        CStream* pStream = fresh.Track(0)->GetStreamArray().GetAt(0);
        for (int i = 0; i < pStream->GetEventCount(); ++i) {
            CEvent event;
            pStream->GetEventAbs(event, i);
            if (event.GetKind() == CEvent::Control)
                series.emplace_back(event.GetTickTime(), event.GetControlValue());
        }
        ASSERT_EQ(c.nCount, series.size());
        EXPECT_EQ(c.first, series.front());
        // The index is held to the last element, so a series of one event compares its only event.
        EXPECT_EQ(c.second, series[std::min<size_t>(1, series.size() - 1)]);
        EXPECT_EQ(c.last, series.back());
        for (size_t i = 1; i < series.size(); ++i)
            EXPECT_LT(series[i - 1].first, series[i].first);
        // Only the two rows with 128 events enter this loop. Event v sits at 1920 * v / 127
        // rounded down: v = 1 gives 15, v = 64 gives 967 and v = 127 gives 1920.
        for (int v = 0; v <= 127 && c.nCount == 128; ++v)
            EXPECT_EQ(1920 * v / 127, series[static_cast<size_t>(v)].first);
    }
}

TEST_F(InsertControllersTest, PitchWheelStoresCentredValues)
{
    song.Stream(0, 0, {TimedNote(0, 10)}, 40000);
    ASSERT_TRUE(Fill([](CInsertControllersOptions& o) {
        // The switch comes first because it brings in the values kept for the new type; a begin or
        // end set earlier would be stored away with the controller's values.
        o.SwitchType(EControllerType::kController, EControllerType::kPitchWheel);
        o.from.Set(0);
        // Ticks 0 to 16383 and values -8192 to 8191 are 16384 of each, so every tick gets one
        // event.
        o.thru.Set(16383);
        o.begin.Set(-8192);
        o.end.Set(8191);
    }));
    const std::vector<std::pair<int, int>> series = Series(CEvent::Wheel);
    ASSERT_EQ(16384u, series.size());
    // Stored wheel values lie 8192 above the option's: -8192 is stored as 0 and 8191 as 16383.
    EXPECT_EQ(std::make_pair(0, 0), series.front());
    EXPECT_EQ(std::make_pair(16383, 16383), series.back());
}

// Controller 7 of channel 1 in the range, thru included, is replaced; controller 10 and other
// channels stay; the series is one undo step.
TEST_F(InsertControllersTest, ReplacesTheSameControllerInTheRange)
{
    // Channels count from 0 here, so nChannel 0 is channel 1.
    auto control = [](int nTick, int nNumber, int nChannel, int nValue) {
        CEvent event;
        event.InitChannelEvent(CEvent::Control, nNumber, nValue);
        event.SetChannel(nChannel);
        event.SetTime(CXTime(nullptr, nTick));
        return event;
    };
    // Ticks 50 and 100 are the edges of the range, 0 and 101 lie just outside it. The two events
    // at 60 are inside but differ in number or channel.
    CStream* pStream = song.Stream(0, 0, {control(0, 7, 0, 1), control(50, 7, 0, 2), control(100, 7, 0, 3),
                                          control(60, 10, 0, 4), control(60, 7, 1, 5), control(101, 7, 0, 6)},
                                   4000);
    const int nBefore = pStream->GetEventCount();
    // Number and channel are left as Reset set them; the checks below rely on that being
    // controller 7 on channel 0.
    ASSERT_TRUE(Fill([](CInsertControllersOptions& o) {
        o.from.Set(50);
        o.thru.Set(100);
        o.begin.Set(90);
        o.end.Set(90);
    }));
    std::vector<std::pair<int, int>> cc7;
    std::vector<int> others;
    CStream* pFilled = song.Track(0)->GetStreamArray().GetAt(0);
    for (int i = 0; i < pFilled->GetEventCount(); ++i) {
        CEvent event;
        pFilled->GetEventAbs(event, i);
        if (event.GetControlNum() == 7 && event.GetChannel() == 0)
            cc7.emplace_back(event.GetTickTime(), event.GetControlValue());
        else
            others.push_back(event.GetControlValue());
    }
    // Begin equal to end yields one event at from, so the 90 at tick 50 stands for both replaced
    // events.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 1}, {50, 90}, {101, 6}}), cc7);
    EXPECT_EQ((std::vector<int>{4, 5}), others);
    ASSERT_TRUE(doc.m_undoList.Undo());
    EXPECT_EQ(nBefore, song.Track(0)->GetStreamArray().GetAt(0)->GetEventCount());
}

TEST_F(InsertControllersTest, SwitchingTypesRestoresTheirValues)
{
    CInsertControllersOptions& o = GetInsertControllersOptions();
    o.begin.Set(10);
    o.end.Set(100);
    o.SwitchType(EControllerType::kController, EControllerType::kPitchWheel);
    // The wheel has its own begin, still 0, and does not take over the controller's 10.
    EXPECT_EQ(0, o.begin.Get());
    o.begin.Set(-8192);
    o.SwitchType(EControllerType::kPitchWheel, EControllerType::kController);
    EXPECT_EQ(10, o.begin.Get());
    EXPECT_EQ(100, o.end.Get());
    o.SwitchType(EControllerType::kController, EControllerType::kPitchWheel);
    EXPECT_EQ(-8192, o.begin.Get());
}
