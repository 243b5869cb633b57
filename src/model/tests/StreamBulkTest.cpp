#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "model/EventBuffer.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/StreamSinks.h"
#include "model/Track.h"
#include "model/tests/SongBuilders.h"

namespace {

CEvent Note(int nTick, int nKey)
{
    CEvent event;
    event.SetKind(CEvent::Note, nTick);
    event.SetKey(nKey);
    event.SetDuration(10);
    return event;
}

// "tick:key" of every event, as stored.
std::vector<std::string> Dump(CStream* pStream)
{
    std::vector<std::string> out;
    for (int i = 0; i < pStream->GetEventCount(); ++i) {
        const CEvent* pEvent = pStream->GetChild(i);
        out.push_back(std::to_string(pEvent->GetTimeUTicks() / kTick) + ":" + std::to_string(pEvent->GetKey()));
    }
    return out;
}

class CEventsLog : public IStreamEventsAdviseSink
{
public:
    void OnEventsInserted(CStream*, int nIndex, int nCount) override
    {
        log.push_back("inserted " + std::to_string(nIndex) + "+" + std::to_string(nCount));
    }
    void OnEventsRemoved(CStream*, int nIndex, int nCount) override
    {
        log.push_back("removed " + std::to_string(nIndex) + "+" + std::to_string(nCount));
    }
    void OnEventMoved(CStream*, int nFrom, int nTo) override
    {
        log.push_back("moved " + std::to_string(nFrom) + ">" + std::to_string(nTo));
    }

    std::vector<std::string> log;
};

} // namespace

// Appends stay where they were put, so indexes taken after an append (a note waiting for its
// note-off) stay valid; the end restores time order once, keeping the order of equal times.
TEST(StreamBulk, AppendsKeepTheirPlacesUntilTheEndSortsThemStably)
{
    COneTrackSong song;
    CStream* pStream = song.MakeStream();
    CEventsLog sink;
    ASSERT_TRUE(pStream->AdviseEventsSink(&sink));
    CEvent first[] = {Note(300, 1), Note(100, 2), Note(300, 3)};
    ASSERT_TRUE(pStream->AppendEvents(first, 3));
    EXPECT_EQ(CEvent::None, first[0].GetKind());   // moved in
    CEvent second = Note(100, 4);
    ASSERT_TRUE(pStream->AppendEvents(&second, 1));
    EXPECT_EQ((std::vector<std::string>{"300:1", "100:2", "300:3", "100:4"}), Dump(pStream));
    EXPECT_EQ((std::vector<std::string>{"inserted 0+3", "inserted 3+1"}), sink.log);

    sink.log.clear();
    EXPECT_TRUE(pStream->EndBulkAppend());
    EXPECT_EQ((std::vector<std::string>{"100:2", "100:4", "300:1", "300:3"}), Dump(pStream));
    // Observers that follow the moves see the same order.
    std::vector<int> keys = {1, 2, 3, 4};
    for (const std::string& entry : sink.log) {
        int nFrom = 0, nTo = 0;
        ASSERT_EQ(2, std::sscanf(entry.c_str(), "moved %d>%d", &nFrom, &nTo)) << entry;
        std::swap(keys[nFrom], keys[nTo]);
    }
    EXPECT_EQ((std::vector<int>{2, 4, 1, 3}), keys);

    sink.log.clear();
    EXPECT_FALSE(pStream->EndBulkAppend());   // in order: nothing moves
    EXPECT_TRUE(sink.log.empty());
    pStream->UnadviseEventsSink(&sink);
}

// Reserved room is used without moving the events; the end gives back what was not used.
TEST(StreamBulk, ReservedRoomKeepsTheEventsInPlace)
{
    COneTrackSong song;
    CStream* pStream = song.MakeStream();
    CEvent first = Note(0, 60);
    ASSERT_TRUE(pStream->AppendEvents(&first, 1));
    ASSERT_TRUE(pStream->ReserveEvents(5000));
    const CEvent* pFirst = pStream->GetChild(0);
    for (int i = 1; i <= 5000; ++i) {
        CEvent note = Note(i, 60);
        ASSERT_TRUE(pStream->AppendEvents(&note, 1));
    }
    EXPECT_EQ(pFirst, pStream->GetChild(0));
    EXPECT_FALSE(pStream->ReserveEvents(-1));

    for (int i = 0; i < 4000; ++i)
        ASSERT_TRUE(pStream->RemoveEvents(pStream->GetEventCount() - 1, 1));
    EXPECT_TRUE(pStream->GetEventBuffer()->IsHeld());
    pStream->EndBulkAppend();
    EXPECT_FALSE(pStream->GetEventBuffer()->IsHeld());
    EXPECT_EQ(EventCapacityFor(1001), pStream->GetEventBuffer()->GetCapacity());
}

// A copy kept by another song (undo, clipboard) keeps its events when the song's stream
// appends.
TEST(StreamBulk, ForeignSharersKeepTheirEvents)
{
    COneTrackSong song, undo;
    CStream* pStream = song.MakeStream();
    CEvent first = Note(0, 60);
    ASSERT_TRUE(pStream->AppendEvents(&first, 1));
    pStream->EndBulkAppend();
    CStream* pKept = pStream->Duplicate(undo.pTrack, CStream::kDupLinked, nullptr);
    ASSERT_NE(nullptr, pKept);

    CEvent more[] = {Note(10, 61), Note(20, 62)};
    ASSERT_TRUE(pStream->AppendEvents(more, 2));
    pStream->EndBulkAppend();
    EXPECT_NE(pStream->GetEventBuffer(), pKept->GetEventBuffer());
    EXPECT_EQ((std::vector<std::string>{"0:60"}), Dump(pKept));
    EXPECT_EQ((std::vector<std::string>{"0:60", "10:61", "20:62"}), Dump(pStream));
}
