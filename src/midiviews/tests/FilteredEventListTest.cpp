// The event list's rows: filtered, merged in time order, reached by seeking and stepping.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

#include "midiviews/FilteredEventList.h"
#include "model/BaseSeqCont.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"

namespace {

// A song of the test's own whose tracks hold streams of events at absolute ticks.
struct CListSong
{
    CListSong() : pSeq(CSeq::Create()) {}
    ~CListSong() { CSeq::Destroy(pSeq); }
    CListSong(const CListSong&) = delete;
    CListSong& operator=(const CListSong&) = delete;

    CTrack* Track(int nNumber)
    {
        CTrack* pTrack = pSeq->GetTrack(nNumber);
        return pTrack ? pTrack : CTrack::Create(pSeq, nNumber);
    }
    // A stream of track nTrack starting at nStart with (kind, absolute tick) events, in the
    // order given (the caller gives them sorted).
    CStream* AddStream(int nTrack, std::vector<std::pair<int, int>> events, int nStart = 0)
    {
        CTrack* pTrack = Track(nTrack);
        CStream* pStream = CStream::Create(pTrack, 0, TRUE);
        pStream->SetStart(CXTime(pTrack->GetTimeBase(), nStart));
        for (const auto& [nKind, nTick] : events) {
            CEvent event;
            event.SetKind(nKind & 0xF0 ? nKind & 0xF0 : nKind, nTick);
            if (CEvent::IsChannelKindByte(nKind))
                event.SetChannel(nKind & 0x0F);
            EXPECT_TRUE(pStream->InsertEventAt(pStream->GetEventCount(), event));
        }
        return pStream;
    }
    CDict<int, CTrack*>& Tracks() { return pSeq->GetTrackDict(); }

    CSeq* pSeq;
};

using Row = std::pair<CStream*, int>;   // stream and event index

std::vector<Row> AllRows(CFilteredEventList& list)
{
    std::vector<Row> rows;
    for (int r = 0; r < list.GetCount(); ++r) {
        Row row{nullptr, -1};
        EXPECT_TRUE(list.GetAt(r, &row.first, &row.second));
        rows.push_back(row);
    }
    return rows;
}

} // namespace

// Events of three kinds on two tracks; hiding kinds leaves them out, channel kinds are hidden
// whatever their channel, and with every kind hidden only the end row is left.
TEST(FilteredEventList, HiddenKindsAreLeftOut)
{
    const struct
    {
        std::vector<int> hidden;
        int nCount;
    } kCases[] = {
        {{}, 5},
        {{CEvent::Note}, 2},
        {{CEvent::Control, CEvent::Text}, 3},
        {{CEvent::Note, CEvent::Control, CEvent::Text}, 0},
    };
    CListSong song;
    song.AddStream(0, {{CEvent::Note, 0}, {CEvent::Control + 3, 10}, {CEvent::Note + 9, 20}});
    song.AddStream(1, {{CEvent::Text, 5}, {CEvent::Note + 1, 15}});
    for (const auto& c : kCases) {
        CFilteredEventList list(song.Tracks());
        for (const int nKind : c.hidden)
            list.SetKindShown(nKind, FALSE);
        EXPECT_EQ(0, list.RebuildAt(0));
        EXPECT_EQ(c.nCount, list.GetCount()) << c.hidden.size();
        CStream* pStream = nullptr;
        EXPECT_FALSE(list.GetAt(c.nCount, &pStream, nullptr));
        for (const int nKind : c.hidden)
            EXPECT_FALSE(list.IsKindShown(CEvent::IsChannelKindByte(nKind) ? nKind + 5 : nKind));
    }
    CFilteredEventList list(song.Tracks());
    list.ToggleKind(CEvent::Note);
    EXPECT_FALSE(list.IsKindShown(CEvent::Note));
    list.ToggleKind(CEvent::Note + 2);
    EXPECT_TRUE(list.IsKindShown(CEvent::Note));
}

// Two events at one tick in different clips come in track order, then the track's stream
// order; a note before time 0 is left out and an audio event there listed.
TEST(FilteredEventList, TiesFollowTrackThenStreamOrder)
{
    CListSong song;
    CStream* pLater = song.AddStream(2, {{CEvent::Note, 100}});
    CStream* pFirst = song.AddStream(1, {{CEvent::Note, 100}});
    CStream* pSecond = song.AddStream(1, {{CEvent::Control, 100}});
    CStream* pEarly = song.AddStream(0, {{CEvent::Note, -50}, {CEvent::Audio, -40}}, -1000);
    CFilteredEventList list(song.Tracks());
    list.Rebuild();
    EXPECT_EQ((std::vector<Row>{{pEarly, 1}, {pFirst, 0}, {pSecond, 0}, {pLater, 0}}), AllRows(list));
    EXPECT_EQ(-1, list.RowOf(pEarly, 0));
    EXPECT_EQ(0, list.RowOf(pEarly, 1));
    EXPECT_EQ(3, list.RowOf(pLater, 0));
    EXPECT_EQ(CEvent::Audio, list.CopyAt(0).GetKind());
    EXPECT_EQ(CEvent::None, list.CopyAt(4).GetKind());
}

// A crop hides events outside the clip's window until everything is shown.
TEST(FilteredEventList, ShowAllListsWhatACropHides)
{
    CListSong song;
    CStream* pStream = song.AddStream(0, {{CEvent::Note, 0}, {CEvent::Note, 400}, {CEvent::Note, 900}});
    pStream->SetClipEnd(CXTime(pStream->GetTimeBase(), 500));
    CFilteredEventList list(song.Tracks());
    list.Rebuild();
    EXPECT_EQ((std::vector<Row>{{pStream, 0}, {pStream, 1}}), AllRows(list));
    EXPECT_EQ(-1, list.RowOf(pStream, 2));
    list.SetShowAll(TRUE);
    list.Rebuild();
    EXPECT_EQ((std::vector<Row>{{pStream, 0}, {pStream, 1}, {pStream, 2}}), AllRows(list));
    EXPECT_EQ(2, list.SeekTime(401));
    EXPECT_EQ(0, list.SeekTime(INT_MIN));
}

// Seeking by time and by row, stepping back from the end and RowOf agree with a brute-force
// merge over random songs with random filters and crops.
TEST(FilteredEventList, AgreesWithABruteForceMerge)
{
    const int kKinds[] = {CEvent::Note, CEvent::Note + 9, CEvent::Control + 2, CEvent::Patch, CEvent::Text,
                          CEvent::Audio, CEvent::Lyric, CEvent::Wheel + 1};
    std::mt19937 random(20261215);
    auto pick = [&](int nLow, int nHigh) { return std::uniform_int_distribution<int>(nLow, nHigh)(random); };
    for (int nSong = 0; nSong < 40; ++nSong) {
        SCOPED_TRACE(nSong);
        CListSong song;
        const int nTracks = pick(1, 4);
        for (int t = 0; t < nTracks; ++t) {
            const int nStreams = pick(0, 3);
            for (int s = 0; s < nStreams; ++s) {
                std::vector<std::pair<int, int>> events;
                const int nEvents = pick(0, 12);
                for (int e = 0; e < nEvents; ++e)
                    events.emplace_back(kKinds[pick(0, 7)], pick(-100, 40) * 10);
                std::stable_sort(events.begin(), events.end(),
                                 [](const auto& a, const auto& b) { return a.second < b.second; });
                CStream* pStream = song.AddStream(pick(0, 5), events, pick(-20, 5) * 10);
                if (pick(0, 2) == 0)
                    pStream->SetClipEnd(CXTime(pStream->GetTimeBase(), pick(0, 30) * 10));
            }
        }
        CFilteredEventList list(song.Tracks());
        for (const int nKind : kKinds)
            if (pick(0, 4) == 0)
                list.SetKindShown(nKind, FALSE);
        list.SetShowAll(pick(0, 1));
        list.Rebuild();

        // The brute force: every listed event with its cursor number, sorted by time, then
        // cursor, then index.
        std::vector<std::tuple<int, int, Row>> listed;
        int nCursor = 0;
        CDict<int, CTrack*>& tracks = song.Tracks();
        for (int t = 0; t < tracks.GetCount(); ++t) {
            CWArray<CStream*>& streams = tracks.GetAt(t)->GetStreamArray();
            for (int s = 0; s < streams.GetCount(); ++s, ++nCursor) {
                CStream* pStream = streams.GetAt(s);
                for (int i = 0; i < pStream->GetEventCount(); ++i) {
                    int nTicks = 0;
                    const CEvent* pEvent = CBaseSeqCont::GetEventWithTicks(pStream, i, &nTicks);
                    const bool bShown = list.IsKindShown(pEvent->GetKind()) &&
                                        (nTicks >= 0 || pEvent->GetKind() == CEvent::Audio) &&
                                        (list.IsShowingAll() ||
                                         pStream->IsTimeInClip(CXTime(pStream->GetTimeBase(), nTicks)));
                    if (bShown)
                        listed.emplace_back(nTicks, nCursor, Row{pStream, i});
                }
            }
        }
        std::stable_sort(listed.begin(), listed.end(), [](const auto& a, const auto& b) {
            return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
        });
        std::vector<Row> expected;
        for (const auto& entry : listed)
            expected.push_back(std::get<2>(entry));
        const int nCount = static_cast<int>(expected.size());
        ASSERT_EQ(nCount, list.GetCount());
        EXPECT_EQ(expected, AllRows(list));

        // Rows in random order, each reached by stepping from where the last one left off.
        for (int k = 0; k < 2 * nCount; ++k) {
            const int nRow = pick(0, nCount - 1);
            Row row{nullptr, -1};
            ASSERT_TRUE(list.GetAt(nRow, &row.first, &row.second));
            EXPECT_EQ(expected[nRow], row) << nRow;
        }
        for (int nTick = -1010; nTick <= 410; nTick += 35) {
            // Audio events lie on samples, between ticks: the seek compares exact times.
            const auto nBefore = std::count_if(expected.begin(), expected.end(), [&](const Row& row) {
                LONGLONG nUTicks = 0;
                row.first->GetEventAbsUTicks(row.second, &nUTicks);
                return nUTicks < CXTime::TicksToUTicks(nTick);
            });
            EXPECT_EQ(nBefore, list.SeekTime(nTick)) << nTick;
        }
        for (int n = 1; n <= nCount; ++n) {
            EXPECT_EQ(nCount - n, list.SeekRow(n, CFilteredEventList::kSeekFromEnd));
            EXPECT_EQ(nCount - n, list.SeekRow(0, CFilteredEventList::kSeekStep));
        }
        for (int r = 0; r < nCount; ++r)
            EXPECT_EQ(r, list.RowOf(expected[r].first, expected[r].second));
    }
}

// The event's absolute time in whole ticks, rounded half up, beside the stored record.
TEST(FilteredEventList, EventWithTicksRoundsHalfUp)
{
    CListSong song;
    CStream* pStream = song.AddStream(0, {{CEvent::Note, 0}}, 100);
    CEvent* pEvent = pStream->GetChild(0);
    const struct
    {
        LONGLONG nUTicks;   // from tick 100
        int nTicks;
    } kCases[] = {{0, 100}, {0x7FFF, 100}, {0x8000, 101}, {0x10000, 101}, {-0x8000, 100}, {-0x8001, 99}};
    for (const auto& c : kCases) {
        pEvent->SetTimeUTicks(100 * 0x10000LL + c.nUTicks);
        int nTicks = 0;
        EXPECT_EQ(pEvent, CBaseSeqCont::GetEventWithTicks(pStream, 0, &nTicks));
        EXPECT_EQ(c.nTicks, nTicks) << c.nUTicks;
        EXPECT_EQ(pEvent, CBaseSeqCont::GetEventWithTicks(pStream, 0, nullptr));
    }
}
