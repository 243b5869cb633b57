/*
 * Exercises a stream on small one-track songs, from event edits and time arithmetic to audio
 * flattening, parameter connections and envelope fitting. Linked streams share one event buffer,
 * so many tests edit through one stream and read the outcome through another, or through a copy
 * held in a second song that must keep the old events. Sinks, bridges and connection fakes stand
 * at the edges and record what the stream tells them. Some of these hooks are process-wide
 * pointers or factories, so a test that installs one resets it before ending. Objects that a song
 * calls into are declared before it, because locals are destroyed in reverse order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "FakeParamConnection.h"
#include "FakePlayLink.h"
#include "FakeSeqAudBridge.h"
#include "model/Clip.h"
#include "model/AudParams.h"
#include "model/Seq.h"
#include "model/ShapeEvent.h"
#include "model/Stream.h"
#include "model/StreamLoopRemix.h"
#include "model/StreamSinks.h"
#include "model/TimeServer.h"
#include "model/Track.h"
#include "model/TrackEngineLink.h"
#include "model/tests/SongBuilders.h"
#include "model/tests/TestAudio.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudFilterGraph.h"
#include "platform/base/TaskMem.h"

namespace {

// Reads the keys in index order. Paired with AbsTicks it shows the order among events at one tick,
// which the times alone can't reveal.
std::vector<int> Keys(CStream* pStream)
{
    std::vector<int> keys;
    for (int i = 0; i < pStream->GetEventCount(); ++i)
        keys.push_back(pStream->GetChild(i)->GetKey());
    return keys;
}

// Records what it hears as text, and optionally tries to advise or unadvise while told.
class CSinkLog : public IStreamAdviseSink, public IStreamEventsAdviseSink
{
public:
    // The log is held by reference, so several sinks can write into one list and the name prefix
    // tells their lines apart. The list has to outlive each sink that writes to it.
    explicit CSinkLog(std::vector<std::string>& log, const char* szName = "")
        : m_log(log), m_strName(szName) {}

    void OnStreamDeleted(CStream* pStream) override
    {
        // The count is read during the call, so the text proves whether the events were still in
        // the stream when the deletion was announced.
        m_log.push_back(m_strName + "deleted with " + std::to_string(pStream->GetEventCount()));
    }
    void OnEventsInserted(CStream* pStream, int nIndex, int nCount) override
    {
        m_log.push_back(m_strName + "inserted " + std::to_string(nIndex) + "+" + std::to_string(nCount));
        TryNested(pStream);
    }
    void OnEventsRemoved(CStream* pStream, int nIndex, int nCount) override
    {
        m_log.push_back(m_strName + "removed " + std::to_string(nIndex) + "+" + std::to_string(nCount));
        TryNested(pStream);
    }
    void OnEventMoved(CStream*, int nFrom, int nTo) override
    {
        m_log.push_back(m_strName + "moved " + std::to_string(nFrom) + ">" + std::to_string(nTo));
    }

    CSinkLog* pNested = nullptr;   // advised and unadvised from inside a notification
    // Grows by two entries for each insert or remove notification while pNested is set: first the
    // advise result, then the unadvise result.
    std::vector<BOOL> nestedResults;

private:
    // Tries to change the sink list while the stream is walking it: adds pNested and removes this
    // very sink. It runs on inserts and removals, not on moves, and does nothing until a test sets
    // pNested.
    void TryNested(CStream* pStream)
    {
        if (!pNested)
            return;
        nestedResults.push_back(pStream->AdviseEventsSink(pNested));
        nestedResults.push_back(pStream->UnadviseEventsSink(this));
    }

    std::vector<std::string>& m_log;
    std::string m_strName;
};

// Covers what linked streams have in common (events, name, clip colour) and what the two other
// kinds of duplicate take with them at the moment of copying.
TEST(Stream, LinkedStreamsShareEditsNamesAndColours)
{
    COneTrackSong song;
    CStream* pA = song.MakeStream(0, {0, 100});
    CStream* pB = pA->Duplicate(song.pTrack, CStream::kDupLinked, nullptr);
    ASSERT_NE(nullptr, pB);
    EXPECT_EQ(pA->GetEventBuffer(), pB->GetEventBuffer());
    std::vector<std::string> log;
    CSinkLog sinkA(log, "a:"), sinkB(log, "b:");
    pA->AdviseEventsSink(&sinkA);
    pB->AdviseEventsSink(&sinkB);

    // The edit goes through pB and is read through pA. The new key 62 lands at index 1, between
    // the two notes of key 60 that MakeStream made.
    ASSERT_TRUE(pB->InsertEventAt(1, COneTrackSong::Note(50, 62)));
    EXPECT_EQ((std::vector<int>{60, 62, 60}), Keys(pA));
    // Sharers are told in the buffer's order, which follows their addresses.
    std::sort(log.begin(), log.end());
    EXPECT_EQ((std::vector<std::string>{"a:inserted 1+1", "b:inserted 1+1"}), log);

    // The name is set on one stream and the colour on the other, so sharing is shown in both
    // directions.
    pA->SetName("Riff");
    pB->SetClipColor(0x00FF00);
    EXPECT_STREQ("Riff", pB->GetName());
    EXPECT_EQ(0x00FF00u, pA->GetClipColor());

    // A copy (mode 2) and a new empty stream (mode 0) do not follow.
    CStream* pCopy = pA->Duplicate(song.pTrack, CStream::kDupCopy, nullptr);
    CStream* pEmpty = pA->Duplicate(song.pTrack, CStream::kDupEmpty, nullptr);
    ASSERT_NE(nullptr, pCopy);
    ASSERT_NE(nullptr, pEmpty);
    // At this point the shared buffer holds three events. The removal leaves two in pB, while
    // pCopy keeps all three, because it received its own events when it was duplicated.
    pA->RemoveEvents(0, 1);
    EXPECT_EQ(3, pCopy->GetEventCount());
    EXPECT_EQ(0, pEmpty->GetEventCount());
    // An empty duplicate takes no events but does take the clip colour that was set before it was
    // made.
    EXPECT_EQ(0x00FF00u, pEmpty->GetClipColor());
    EXPECT_EQ(2, pB->GetEventCount());
    // The sinks are declared after the song and therefore end first, so they are unadvised here to
    // leave no stream holding a pointer to a dead sink.
    pA->UnadviseEventsSink(&sinkA);
    pB->UnadviseEventsSink(&sinkB);
}

// Linked streams are treated differently depending on their song: those in the edited stream's
// song follow the edit, those in another song keep the content from before it.
TEST(Stream, CopyOnWriteKeepsForeignCopiesOnOneUnchangedBuffer)
{
    COneTrackSong song, clipboard;
    CStream* pEdited = song.MakeStream(0, {0, 100, 200});
    // Both clipboard copies start on the buffer of pEdited. After the edit they must still share
    // one buffer with each other, so a split that gave each foreign copy its own would fail this
    // test.
    CStream* pCopy1 = pEdited->Duplicate(clipboard.pTrack, CStream::kDupLinked, nullptr);
    CStream* pCopy2 = pEdited->Duplicate(clipboard.pTrack, CStream::kDupLinked, nullptr);
    CStream* pSibling = pEdited->Duplicate(song.pTrack, CStream::kDupLinked, nullptr);
    ASSERT_TRUE(pCopy1 && pCopy2 && pSibling);

    ASSERT_TRUE(pEdited->RemoveEvents(1, 1));

    EXPECT_EQ(pEdited->GetEventBuffer(), pSibling->GetEventBuffer());
    EXPECT_EQ(pCopy1->GetEventBuffer(), pCopy2->GetEventBuffer());
    EXPECT_NE(pEdited->GetEventBuffer(), pCopy1->GetEventBuffer());
    EXPECT_EQ((std::vector<int>{0, 200}), AbsTicks(pSibling));
    EXPECT_EQ((std::vector<int>{0, 100, 200}), AbsTicks(pCopy1));
    // The count leaves out the stream that is asked: pEdited and pSibling share the buffer within
    // this song, and the answer is 1.
    EXPECT_EQ(1, pEdited->CountLinkedStreamsInSeq());
}

// A held buffer cannot be copied, so an edit that would have to give the foreign copy its own
// buffer fails instead of changing what the undo copy keeps.
TEST(Stream, AnEditThatCannotCopyForeignSharersFails)
{
    COneTrackSong song, undo;
    CStream* pEdited = song.MakeStream(0, {0, 100});
    CStream* pKept = pEdited->Duplicate(undo.pTrack, CStream::kDupLinked, nullptr);
    ASSERT_NE(nullptr, pKept);
    // From here on the shared buffer is held, so each edit that needs a split returns FALSE and
    // leaves both streams as they were.
    pEdited->SetHold(TRUE);
    EXPECT_FALSE(pEdited->RemoveEvents(0, 1));
    EXPECT_FALSE(pEdited->InsertEventAt(0, COneTrackSong::Note(50)));
    EXPECT_EQ((std::vector<int>{0, 100}), AbsTicks(pKept));
    // Once the hold is gone the same removal succeeds. It splits the buffer first, so pKept still
    // shows both events while pEdited has only the one at 100.
    pEdited->SetHold(FALSE);
    EXPECT_TRUE(pEdited->RemoveEvents(0, 1));
    EXPECT_EQ((std::vector<int>{0, 100}), AbsTicks(pKept));
    EXPECT_EQ((std::vector<int>{100}), AbsTicks(pEdited));
}

// One sink is registered in both lists, so a single log captures the order across them. The
// deletion notice must come while both events are still present, followed by one removal that
// covers them all.
TEST(Stream, StreamSinksHearTheDeletionBeforeTheEventsGo)
{
    COneTrackSong song;
    CStream* pStream = song.MakeStream(0, {0, 100});
    std::vector<std::string> log;
    CSinkLog sink(log);
    ASSERT_TRUE(pStream->AdviseStreamSink(&sink));
    ASSERT_TRUE(pStream->AdviseEventsSink(&sink));
    CStream::Delete(pStream);
    EXPECT_EQ((std::vector<std::string>{"deleted with 2", "removed 0+2"}), log);
}

TEST(Stream, AdvisingDuringANotificationIsRefused)
{
    COneTrackSong song;
    CStream* pStream = song.MakeStream(0, {0});
    std::vector<std::string> log;
    CSinkLog sink(log), other(log);
    sink.pNested = &other;
    ASSERT_TRUE(pStream->AdviseEventsSink(&sink));
    // A duplicate registration returns FALSE and leaves the first one in force.
    EXPECT_FALSE(pStream->AdviseEventsSink(&sink));   // already there

    pStream->RemoveEvents(0, 1);
    // The single removal produced one notification, hence one pair of results. Both are FALSE
    // because the sink list may not change while it is being walked, not even to remove the sink
    // that is being told.
    EXPECT_EQ((std::vector<BOOL>{FALSE, FALSE}), sink.nestedResults);

    // Afterwards both work, and the sink was still registered.
    EXPECT_TRUE(pStream->AdviseEventsSink(&other));
    EXPECT_TRUE(pStream->UnadviseEventsSink(&sink));
    // The first unadvise took the sink out, so a second one finds nothing and returns FALSE.
    EXPECT_FALSE(pStream->UnadviseEventsSink(&sink));
    pStream->UnadviseEventsSink(&other);
}

// Event times are stored relative to the stream start, so an event earlier than the start forces
// the start back for every sharer. The offset has to grow by the same amount, or the audible
// window would slide.
TEST(Stream, InsertingBeforeTheStartMovesEveryLinkedStreamButNotTheWindow)
{
    COneTrackSong song;
    CStream* pA = song.MakeStream(1000, {1000, 1200});
    pA->SetOffset(song.Ticks(100));
    pA->SetLength(song.Ticks(400));
    CStream* pB = pA->Duplicate(song.pTrack, CStream::kDupLinked, nullptr);
    ASSERT_NE(nullptr, pB);
    pB->SetStart(song.Ticks(5000));
    pB->SetOffset(song.Ticks(100));
    pB->SetLength(song.Ticks(400));

    // The new event lies 300 ticks before the start at 1000. Both starts go back by 300, to 700
    // and 4700, and each offset has to become 400 so that the clip starts remain at 1100 and 5100.
    ASSERT_TRUE(pA->InsertEventAt(0, COneTrackSong::Note(700)));

    EXPECT_EQ((std::vector<int>{700, 1000, 1200}), AbsTicks(pA));
    EXPECT_EQ(700, TicksOf(pA->GetStart()));
    EXPECT_EQ(4700, TicksOf(pB->GetStart()));
    // The same shared events, at 0, 300 and 500 from the start, appear here against the start of
    // pB.
    EXPECT_EQ((std::vector<int>{4700, 5000, 5200}), AbsTicks(pB));
    struct CWindow { CStream* pStream; int nClipStart; int nClipEnd; };
    for (const CWindow& w : {CWindow{pA, 1100, 1500}, CWindow{pB, 5100, 5500}}) {
        SCOPED_TRACE(w.nClipStart);
        EXPECT_EQ(w.nClipStart, TicksOf(w.pStream->GetClipStart()));
        EXPECT_EQ(w.nClipEnd, TicksOf(w.pStream->GetClipEnd()));
    }
}

// The window must contain the whole of an inserted event, not just its beginning: the note at 600
// ends at 610, so both windows grow from 500 to 610 although the insertion went through pA alone.
TEST(Stream, AnEventPastTheClipEndLengthensEveryLinkedWindow)
{
    COneTrackSong song;
    CStream* pA = song.MakeStream(0, {0});
    pA->SetLength(song.Ticks(500));
    CStream* pB = pA->Duplicate(song.pTrack, CStream::kDupLinked, nullptr);
    ASSERT_TRUE(pA->InsertEventAt(1, COneTrackSong::Note(600)));   // lasts 10 ticks
    EXPECT_EQ(610, TicksOf(pA->GetClipEnd()));
    EXPECT_EQ(610, TicksOf(pB->GetClipEnd()));
}

// One offset given to a stretched loop and the result wanted. In each row the wanted offset plus
// the start move equals the given offset, for example 1320 + 7680 = 9000, so the wrap leaves the
// clip start where the caller put it.
struct CLoopCase
{
    const char* szName;
    int nOffset;
    int nWantOffset;
    // Ticks by which the stream start moves, a whole number of loops and negative when it goes
    // back.
    int nWantStartMove;
};

TEST(Stream, StretchedLoopOffsetWrapsIntoOneLoop)
{
    const CLoopCase kCases[] = {
        {"inside the loop", 1000, 1000, 0},
        {"two loops on", 9000, 1320, 7680},
        {"exactly one loop", 3840, 0, 3840},
        {"negative", -100, 3740, -3840},
        {"more than a loop back", -4000, 3680, -7680},
    };
    for (const CLoopCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        COneTrackSong song;
        CStream* pStream = song.MakeStream(38400, {});
        CStreamLoopRemix* pLoop = pStream->EnsureLoopRemix();
        // These flags and four beats are enough to make the loop 4 * 960 = 3840 ticks long,
        // without audio in the stream.
        pLoop->m_bLoop = pLoop->m_bStretched = TRUE;
        pLoop->m_nBeats = 4;
        pStream->SetOffset(song.Ticks(c.nOffset));
        EXPECT_EQ(c.nWantOffset, TicksOf(pStream->GetOffset()));
        // The start of 38400 is ten loops in, so even the move of two loops back, to 30720, stays
        // above zero.
        EXPECT_EQ(38400 + c.nWantStartMove, TicksOf(pStream->GetStart()));
    }
}

// Lengths are counted in started loops: 3840 ticks fill one loop of four beats exactly, and one
// tick more needs a second. Zero length gives zero. With zero beats the count for 3841 ticks is 2,
// the same answer four beats give, so no division by zero occurs.
TEST(Stream, CountLoopUnitsRoundsUp)
{
    const struct { int nBeats; int nTicks; int nWant; } kCases[] = {
        {4, 0, 0}, {4, 1, 1}, {4, 3840, 1}, {4, 3841, 2}, {0, 3841, 2}, {2, 1921, 2},
    };
    COneTrackSong song;
    CStream* pStream = song.MakeStream(0, {});
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.nTicks);
        pStream->EnsureLoopRemix()->m_nBeats = c.nBeats;
        EXPECT_EQ(c.nWant, pStream->CountLoopUnits(song.Ticks(c.nTicks)));
    }
}

// Events at equal times have no order but their index, so moving a group back past other events
// must not reverse or shuffle it.
TEST(Stream, EventsAtOneTickKeepTheirOrderThroughANegativeShift)
{
    COneTrackSong song;
    CStream* pStream = song.MakeStream(0, {});
    const int kKeys[] = {60, 61, 62, 63};
    for (int nKey : kKeys)   // all four at tick 500, in key order
        pStream->InsertEventAt(pStream->GetEventCount(), COneTrackSong::Note(500, nKey));
    pStream->InsertEventAt(0, COneTrackSong::Note(100, 50));
    pStream->InsertEventAt(1, COneTrackSong::Note(200, 51));

    // Everything from tick 300 on moves 350 ticks back, before the first two events.
    ASSERT_TRUE(pStream->InsertTime(300 * kTick, -350 * kTick));

    // The four events go from 500 to 150, which is after the event at 100 and before the one at
    // 200. The event with key 51 therefore moves from index 1 to the end, though its own time is
    // unchanged.
    EXPECT_EQ((std::vector<int>{100, 150, 150, 150, 150, 200}), AbsTicks(pStream));
    EXPECT_EQ((std::vector<int>{50, 60, 61, 62, 63, 51}), Keys(pStream));
}

// The three events at tick 1100 are there to pin down which end of a run of equal times each
// search returns. The window from 1050 to 1250 also leaves out the first and the last event.
TEST(Stream, SearchesByTime)
{
    COneTrackSong song;
    CStream* pStream = song.MakeStream(1000, {1000, 1100, 1100, 1100, 1300});
    pStream->SetOffset(song.Ticks(50));
    pStream->SetLength(song.Ticks(200));   // window 1050 to 1250
    // Searches return the index of the first event at or after the tick, or the event count when
    // there is none. Clamping changes tick 900 from index 0 to index 1, because the search begins
    // at the window start. Tick 1260 is past the window end, so the clamped search gives 5 even
    // though an event follows at 1300.
    const struct { const char* szName; int nTick; BOOL bClamp; int nWant; } kCases[] = {
        {"before the window, clamped", 900, TRUE, 1},
        {"before the window", 900, FALSE, 0},
        {"between events", 1050, FALSE, 1},
        {"past the window, clamped", 1260, TRUE, 5},
        {"past the last event", 1400, FALSE, 5},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(c.nWant, pStream->FindEventAtTime(song.Ticks(c.nTick), c.bClamp));
    }
    // This search is strict: it passes all three events at 1100 and gives the one at 1300.
    EXPECT_EQ(4, pStream->FindEventAfterTick(1100));
    // Starts at a value that no index can have, so the 1 checked below must have been written by
    // the call.
    int nFirst = -1;
    EXPECT_EQ(3, pStream->CountEventsInRange(song.Ticks(1050), song.Ticks(1200), TRUE, &nFirst));
    EXPECT_EQ(1, nFirst);
}

// Whether the start itself moves depends on where the time goes in. At tick 1000 the start moves
// and carries both events along. At 1200 the start, now 1100, stays, and only the event at 1600
// goes to 1700.
TEST(Stream, InsertTimeMovesTheStartOrTheLaterEvents)
{
    COneTrackSong song;
    CStream* pStream = song.MakeStream(1000, {1000, 1500});
    ASSERT_TRUE(pStream->InsertTime(1000 * kTick, 100 * kTick));   // at the start: it moves
    EXPECT_EQ((std::vector<int>{1100, 1600}), AbsTicks(pStream));
    ASSERT_TRUE(pStream->InsertTime(1200 * kTick, 100 * kTick));   // inside: later events move
    EXPECT_EQ((std::vector<int>{1100, 1700}), AbsTicks(pStream));
}

TEST(Stream, PasteTakesOnlyEventsInsideTheSourceWindow)
{
    COneTrackSong song;
    CStream* pSource = song.MakeStream(0, {0, 100, 200, 300, 400});
    pSource->SetOffset(song.Ticks(100));
    pSource->SetLength(song.Ticks(250));   // 100 to 350
    CStream* pTarget = song.MakeStream(0, {});
    const CXTime shift = song.Ticks(1000);
    // The count of 5 covers the whole source, so it is the window that drops the events at 0 and
    // 400. The event at 100, exactly on the window start, is taken, and the shift of 1000 is added
    // to each time.
    ASSERT_TRUE(pTarget->PasteEvents(pSource, 5, FALSE, &shift));
    EXPECT_EQ((std::vector<int>{1100, 1200, 1300}), AbsTicks(pTarget));
}

// Pasting many events at once puts each where pasting it alone would: after the events already
// at its time, pasted ones in their order, also when one lies before the target's start.
TEST(Stream, PasteOfManyEventsOrdersAsSinglePastesDo)
{
    const std::vector<std::pair<int, int>> kPasted = {{0, 62}, {480, 61}, {480, 64}, {960, 63}, {1200, 65}};
    // With the start at 0, pasted events meet existing ones at 0, 960 and 1200, which tests the
    // order at equal times. With the start at 500, the pasted events at 0 and 480 lie before the
    // target's start, which tests that the start moves back.
    for (const int nStart : {0, 500}) {
        SCOPED_TRACE(nStart);
        COneTrackSong song;
        const auto makeSource = [&](const std::vector<std::pair<int, int>>& notes) {
            CStream* pStream = song.MakeStream(0, {});
            for (const auto& [nTick, nKey] : notes)
                EXPECT_TRUE(pStream->InsertEventAt(pStream->GetEventCount(), COneTrackSong::Note(nTick, nKey)));
            return pStream;
        };
        // Pairs each absolute tick with its key, so a comparison catches a wrong order at equal
        // times as well as a wrong time.
        const auto contents = [](CStream* pStream) {
            std::vector<std::pair<int, int>> out;
            const std::vector<int> ticks = AbsTicks(pStream);
            for (int i = 0; i < pStream->GetEventCount(); ++i)
                out.emplace_back(ticks[static_cast<size_t>(i)], pStream->GetChild(i)->GetKey());
            return out;
        };
        CStream* pAll = song.MakeStream(nStart, {nStart, 960, 1200});
        // An identical target that receives the same events one paste at a time. Its final content
        // is the expected value for the single large paste.
        CStream* pOneByOne = song.MakeStream(nStart, {nStart, 960, 1200});
        CStream* pSource = makeSource(kPasted);
        ASSERT_TRUE(pAll->PasteEvents(pSource, pSource->GetEventCount(), TRUE, nullptr));
        for (const auto& note : kPasted) {
            CStream* pSingle = makeSource({note});
            ASSERT_TRUE(pOneByOne->PasteEvents(pSingle, 1, TRUE, nullptr));
        }
        EXPECT_EQ(contents(pOneByOne), contents(pAll));
        // Three events were there and five came in. This catches a loss or a duplicate that both
        // ways of pasting had in common.
        EXPECT_EQ(8, pAll->GetEventCount());
    }
}

// Counts the audio events the engine holds, per stream, and the calls that re-place streams.
class CCountingBridge : public CNullSeqAudBridge
{
public:
    bool AddAudioEvent(CStream* pStream, CEvent*) override
    {
        ++held[pStream];
        return true;
    }
    void RemoveAudioEvent(CStream* pStream, CEvent*) override { --held[pStream]; }
    void RemoveStreamAudioEvents(CStream* pStream) override { held[pStream] = 0; }
    void RebuildAudioTracks() override { ++nRebuilds; }
    void AddStreamAudioEvents(CStream* pStream) override
    {
        // Sets the count instead of adding to it, so handing over a whole stream again does not
        // count its events twice.
        held[pStream] = pStream->GetAudioEventCount();
    }
    void SortTrackOfStream(CStream*) override { ++nSorts; }
    CAudDocument* GetAudDocument() override { return pDoc; }

    CAudDocument* pDoc = nullptr;   // not owned
    std::map<CStream*, int> held;
    int nRebuilds = 0;
    int nSorts = 0;
};

// An audio clip keeps its window in seconds; making the window permanent cuts the audio to it.
TEST(Stream, ClipTrimCutsTheAudioToTheWindow)
{
    COneTrackSong song;
    const LONG nRate = static_cast<LONG>(song.Conv()->GetSampleRate());
    CStream* pStream = CStream::Create(song.pTrack, 0, TRUE);
    CEvent event;
    event.InitAudio(CTestAudio(2 * nRate).Get());   // two seconds
    ASSERT_TRUE(pStream->InsertEventAt(0, event));
    CXTime half(song.Conv(), 0), second(song.Conv(), 0);
    half.SetSamples(nRate / 2, 0);
    second.SetSamples(nRate, 0);
    // The window begins half a second into the two-second audio and lasts one second. Both values
    // are given in samples and must not be turned into ticks while the clip isn't looping.
    pStream->SetOffset(half);
    pStream->SetLength(second);
    EXPECT_FALSE(pStream->GetOffset().IsTickForm());
    EXPECT_FALSE(pStream->GetLength().IsTickForm());

    ASSERT_TRUE(pStream->ApplyClipTrim());

    EXPECT_EQ(nRate, pStream->GetChild(0)->GetAudEvent()->GetDuration());
    // The part cut from the front moves into the start: 0 plus half a second, with the offset back
    // at zero. The clip end stays at one and a half seconds, so what remains keeps its place in
    // the song.
    EXPECT_EQ(nRate / 2, pStream->GetStart().GetSamples(nullptr, 0));
    EXPECT_TRUE(pStream->GetOffset().IsZero());
    EXPECT_EQ(nRate / 2 + nRate, pStream->GetClipEnd().GetSamples(nullptr, 0));
    EXPECT_FALSE(pStream->ApplyClipTrim());   // the window now covers the audio

    // A looping clip keeps its window in ticks, even for audio.
    IClip* pClip = pStream->GetClip();
    // Only the clip's own loop flag is set here, no loop settings on the stream. That alone
    // decides which form the window is kept in.
    pClip->SetLoop(TRUE);
    pClip->Release();
    pStream->SetOffset(half);
    EXPECT_TRUE(pStream->GetOffset().IsTickForm());
    // The length is in ticks as well, although only the offset was set again.
    EXPECT_TRUE(pStream->GetLength().IsTickForm());
    CStream::Delete(pStream);
}

// Streams of one clip move together, and a start given in seconds is kept in ticks.
TEST(Stream, StreamsOfOneClipMoveTogether)
{
    COneTrackSong song;
    CStream* pLead = song.MakeStream(0, {0});
    CStream* pEnvelope = CStream::Create(song.pTrack, 0, TRUE);
    IClip* pClip = pLead->GetClip();
    // SetClip joins the two streams in one clip, after which moving either moves both. They share
    // no events, so this is a different tie from linking.
    pEnvelope->SetClip(pClip);
    pClip->Release();

    CXTime twoSeconds(song.Conv(), 0);
    twoSeconds.SetSamples(2 * static_cast<LONGLONG>(song.Conv()->GetSampleRate()), 0);
    // The move goes through the envelope stream, and the loop below expects the lead to have
    // followed.
    ASSERT_EQ(S_OK, pEnvelope->SetStart(twoSeconds));
    for (CStream* pStream : {pLead, pEnvelope}) {
        EXPECT_TRUE(pStream->GetStart().IsTickForm());
        EXPECT_EQ(twoSeconds.GetTicks(), pStream->GetStart().GetTicks());
    }
}

// Placing a stream in one call leaves it and the other stream of its clip as moving it and
// then giving it its length does: starts, windows and the clip's sample range.
TEST(Stream, StartAndLengthTogetherPlaceAsOneAfterTheOther)
{
    struct CCase { const char* szName; int nStart; int nLength; };
    const CCase kCases[] = {
        {"later and longer", 3000, 2000}, {"earlier and shorter", 200, 300}, {"length only", 1000, 700}};
    // Each stream's start, clip start and end in ticks, and its clip's range in samples.
    const auto placement = [](CStream* pStream) {
        LONG nFrom = 0, nTo = 0;
        IClip* pClip = pStream->GetClip();
        pClip->GetRange(&nFrom, &nTo);
        pClip->Release();
        return std::vector<LONG>{TicksOf(pStream->GetStart()), TicksOf(pStream->GetClipStart()),
                                 TicksOf(pStream->GetClipEnd()), nFrom, nTo};
    };
    // Builds a new song for each run, so that the two ways start from equal states. The result is
    // ten numbers: five for the moved stream, then the same five for the linked stream in its
    // clip.
    const auto place = [&](const CCase& c, bool bTogether) {
        COneTrackSong song;
        CStream* pA = song.MakeStream(1000, {1000, 1200});
        pA->SetLength(song.Ticks(400));
        IClip* pClip = pA->GetClip();
        // Passing pClip puts the duplicate into the clip of pA as well as on its event buffer, so
        // it takes part in both the move and the change of length.
        CStream* pB = pA->Duplicate(song.pTrack, CStream::kDupLinked, pClip);
        pClip->Release();
        EXPECT_NE(nullptr, pB);
        if (bTogether) {
            EXPECT_EQ(S_OK, pA->SetStartAndLength(song.Ticks(c.nStart), song.Ticks(c.nLength)));
        } else {
            EXPECT_EQ(S_OK, pA->SetStart(song.Ticks(c.nStart)));
            pA->SetLength(song.Ticks(c.nLength));
        }
        std::vector<LONG> both = placement(pA);
        const std::vector<LONG> linked = placement(pB);
        both.insert(both.end(), linked.begin(), linked.end());
        return both;
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        const std::vector<LONG> apart = place(c, false);
        // Index 0 is the start of pA, 2 its clip end and 5 the start of pB. Checking these against
        // the case first keeps the comparison below from passing on two results that are equal but
        // wrong.
        EXPECT_EQ(c.nStart, apart[0]);
        EXPECT_EQ(c.nStart + c.nLength, apart[2]);
        EXPECT_EQ(c.nStart, apart[5]);
        EXPECT_EQ(apart, place(c, true));
    }
}

// The engine side holds audio events per song, so a stream that changes songs must be withdrawn
// from the old bridge and handed to the new one, with neither missed.
TEST(Stream, MovingToAnotherSongMovesItsAudioEventsBetweenBridges)
{
    CCountingBridge fromBridge, toBridge;   // outlive the songs that call them
    COneTrackSong from, to;
    from.pSeq->SetAudBridge(&fromBridge);
    to.pSeq->SetAudBridge(&toBridge);
    CStream* pStream = CStream::Create(from.pTrack, 0, TRUE);
    for (int nTick : {0, 960}) {
        CEvent event;
        event.InitAudio(CTestAudio(100).Get());
        event.SetTimeUTicks(nTick * kTick);
        ASSERT_TRUE(pStream->InsertEventAt(pStream->GetEventCount(), event));
    }
    // Inserting audio events into a listed stream has already handed both of them to the bridge of
    // its song.
    EXPECT_EQ(2, fromBridge.held[pStream]);

    pStream->SetParentTrack(to.pTrack, TRUE);

    EXPECT_EQ(0, fromBridge.held[pStream]);
    EXPECT_EQ(2, toBridge.held[pStream]);
    EXPECT_EQ(0, from.pTrack->GetStreamArray().GetCount());
    EXPECT_EQ(1, to.pTrack->GetStreamArray().GetCount());
    // The target track's own event count must include the two events that arrived with the stream.
    EXPECT_EQ(2, to.pTrack->GetEventCount());
    CStream::Delete(pStream);
    // The stream no longer exists here. Its pointer serves only as a map key and is not followed.
    EXPECT_EQ(0, toBridge.held[pStream]);
}

// An audio document of the song's sample rate, for tests that need its temporary files.
struct CTestAudDocument
{
    CTestAudDocument()
    {
        IAudFilterGraph* pGraph = nullptr;
        CAudFilterGraphFactory::Create(&pGraph);
        pDoc.reset(CAudDocument::Create(pGraph, nullptr, -1, -1));
        // Gives up the reference received from the factory. From here the test holds just the
        // document, which the unique_ptr deletes.
        pGraph->Release();
    }
    std::unique_ptr<CAudDocument> pDoc;
};

// An audio stream whose first event holds a mono region of 600 samples and a stereo one of 400.
CStream* MakePiecedAudioStream(CTrack* pTrack)
{
    CStream* pStream = CStream::Create(pTrack, 0, TRUE);
    CTestAudio pieces(600);
    // Two regions with different channel counts, 600 + 400 = 1000 samples. The flattening test
    // relies on that total and on the stereo part.
    pieces.Get()->AddRegion({2, 100, 400, 2});
    CEvent event;
    event.InitAudio(pieces.Get());
    EXPECT_TRUE(pStream->InsertEventAt(0, event));
    return pStream;
}

TEST(Stream, OnlyAudioOfSeveralRegionsOutsideLoopsHasMultipleRegions)
{
    COneTrackSong song;
    CStream* pPieced = MakePiecedAudioStream(song.pTrack);
    EXPECT_TRUE(pPieced->HasMultipleRegions());
    // The loop flag alone turns the answer to FALSE, while the event still has its two regions.
    pPieced->EnsureLoopRemix()->m_bLoop = TRUE;
    EXPECT_FALSE(pPieced->HasMultipleRegions());

    CStream* pWhole = CStream::Create(song.pTrack, 0, TRUE);
    CEvent event;
    event.InitAudio(CTestAudio(1000).Get());
    ASSERT_TRUE(pWhole->InsertEventAt(0, event));
    EXPECT_FALSE(pWhole->HasMultipleRegions());

    // Streams without audio, whether they hold notes or nothing, must answer FALSE too.
    EXPECT_FALSE(song.MakeStream(0, {0})->HasMultipleRegions());
    EXPECT_FALSE(CStream::Create(song.pTrack, 0, TRUE)->HasMultipleRegions());
}

// Flattening renders the pieces into one region of one new source, as long as before, and
// leaves no temporary file behind.
TEST(Stream, FlatteningMakesOneRegionThroughATemporaryWaveFile)
{
    // A char array and not a pointer to a literal, because mkdtemp writes the generated name over
    // the X characters.
    char szTemp[] = "/tmp/tonvale-flatten-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(szTemp));
    // Set before the audio document is made, so that temporary files go to this private directory.
    // The check below that the directory is empty would otherwise prove nothing.
    setenv("TMPDIR", szTemp, 1);
    CTestAudDocument audio;
    CCountingBridge bridge;
    COneTrackSong song;
    bridge.pDoc = audio.pDoc.get();
    song.pSeq->SetAudBridge(&bridge);
    CStream* pStream = MakePiecedAudioStream(song.pTrack);

    ASSERT_TRUE(pStream->FlattenAudioRegions());

    const CAudEvent* pAfter = pStream->GetChild(0)->GetAudEvent();
    ASSERT_EQ(1, pAfter->GetRegionCount());
    // The new region reads from a file source, not from either of the sources its pieces came
    // from.
    EXPECT_GE(pAfter->GetRegion(0).nSourceId, CAudRegion::kFirstFileSource);
    EXPECT_EQ(1000, pAfter->GetDuration());
    // One region has one channel count. A piece was stereo, so the result is stereo and the mono
    // piece is widened, not the stereo one reduced.
    EXPECT_EQ(2, pAfter->GetInterleave());
    EXPECT_EQ(1, bridge.held[pStream]);   // the old event left the engine, the new one came
    EXPECT_FALSE(pStream->HasMultipleRegions());
    EXPECT_TRUE(std::filesystem::is_empty(szTemp));

    // A loop, and a song without audio document, are left as they are.
    struct CCase { const char* szName; bool bLoop; bool bDocument; };
    const CCase kCases[] = {{"a loop", true, true}, {"no audio document", false, false}};
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CStream* pPieced = MakePiecedAudioStream(song.pTrack);
        pPieced->EnsureLoopRemix()->m_bLoop = c.bLoop;
        // The bridge stays installed in both cases. In the second it merely has no document to
        // give, and flattening must refuse instead of following a null pointer.
        bridge.pDoc = c.bDocument ? audio.pDoc.get() : nullptr;
        EXPECT_FALSE(pPieced->FlattenAudioRegions());
        // A refusal must come before the event is touched, so both regions are still there.
        EXPECT_EQ(2, pPieced->GetChild(0)->GetAudEvent()->GetRegionCount());
    }
    song.pSeq->SetAudBridge(nullptr);
    unsetenv("TMPDIR");
    std::filesystem::remove_all(szTemp);
}

// Undo puts an edited copy in place of the original by swapping: each object keeps its track,
// its observers and its list entry, and takes the other's events and times.
TEST(Stream, SwapExchangesContentsButNotPlaceOrObservers)
{
    COneTrackSong song, undo;
    CStream* pLive = song.MakeStream(100, {100, 200});
    CStream* pSaved = undo.MakeStream(500, {500});
    std::vector<std::string> log;
    CSinkLog sink(log);
    pLive->AdviseEventsSink(&sink);

    pLive->Swap(pSaved);

    EXPECT_EQ(song.pTrack, pLive->GetTrack());
    EXPECT_EQ(undo.pTrack, pSaved->GetTrack());
    EXPECT_EQ((std::vector<int>{500}), AbsTicks(pLive));
    EXPECT_EQ((std::vector<int>{100, 200}), AbsTicks(pSaved));
    // Each stream loses an event, yet the log gets one line. The sink stayed with the object pLive
    // and did not travel with the exchanged events to pSaved.
    pLive->RemoveEvents(0, 1);
    pSaved->RemoveEvents(0, 1);
    EXPECT_EQ((std::vector<std::string>{"removed 0+1"}), log);
    pLive->UnadviseEventsSink(&sink);
}

// Links inside a set of streams survive a separation; links to streams outside it break.
TEST(Stream, SeparatingLinksKeepsThoseInsideTheSet)
{
    COneTrackSong song;
    CStream* pA = song.MakeStream(0, {0});
    CStream* pB = pA->Duplicate(song.pTrack, CStream::kDupLinked, nullptr);
    CStream* pOutside = pA->Duplicate(song.pTrack, CStream::kDupLinked, nullptr);
    CSet<CStream*> set;
    set.Add(pA);
    set.Add(pB);
    // pA and pB must end on one common buffer that pOutside is not on. Giving each stream of the
    // set its own copy would also cut the outside link, but would break the one between them.
    ASSERT_TRUE(pA->SeparateLinksOutsideSet(set));
    EXPECT_EQ(pA->GetEventBuffer(), pB->GetEventBuffer());
    EXPECT_NE(pA->GetEventBuffer(), pOutside->GetEventBuffer());
    EXPECT_EQ((std::vector<int>{0}), AbsTicks(pOutside));
    EXPECT_EQ((std::vector<int>{0}), AbsTicks(pB));
}

// A connection factory for the tests. The reference that comes with the new object passes to the
// caller through pp.
HRESULT MakeFakeConnection(CStream*, IParamConnection** pp)
{
    *pp = new CBindingConnection;
    return S_OK;
}

// A copied envelope takes the source's binding, but drives the copy's own track or clip.
TEST(Stream, CopiedEnvelopeDrivesItsOwnTrackOrClip)
{
    constexpr GUID kTrackKind = {0xB7BDD963, 0x001C, 0x11D4, {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
    constexpr GUID kClipKind = {0x6FA5C1CC, 0x1C8D, 0x11D4, {0x85, 0x4E, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
    constexpr GUID kParam = {0x27C8CB6B, 0x388A, 0x11D4, {0x9C, 0xD2, 0x00, 0x50, 0xDA, 0xC9, 0xCA, 0xC1}};
    // The factory is shared by all streams, so it is set back to null at the end. Otherwise later
    // tests would get these connections as well.
    CStream::SetEnvelopeConnectionFactory(MakeFakeConnection);
    for (const GUID& kind : {kTrackKind, kClipKind}) {
        COneTrackSong song;
        CTrack* pOther = CTrack::Create(song.pSeq, 7);
        CStream* pSource = CStream::Create(song.pTrack, 0, TRUE);
        auto* pFrom = static_cast<CBindingConnection*>(pSource->GetParamConnection());
        // Binding changes are made between setting and clearing this flag, and the copy is checked
        // below to have been left with the flag cleared.
        pFrom->bEditing = TRUE;
        // Index 1 belongs to the source. The copy lives on track 7, so a binding copied without
        // adjustment would show up as 1.
        pFrom->SetTarget(&kind, 1, &GUID_NULL);
        pFrom->SetParamId(&kParam, 3);
        pFrom->SetName(u"Vel");
        pFrom->bEditing = FALSE;

        CStream* pCopy = pSource->Duplicate(pOther, CStream::kDupCopy, nullptr);
        ASSERT_NE(nullptr, pCopy);
        auto* pTo = static_cast<CBindingConnection*>(pCopy->GetParamConnection());
        EXPECT_EQ(kind, pTo->type);
        EXPECT_EQ(kParam, pTo->param);
        EXPECT_EQ(3, pTo->nNumber);
        EXPECT_EQ(u"Vel", pTo->name);
        EXPECT_FALSE(pTo->bEditing);
        if (kind == kTrackKind) {
            // For a track binding the index is the copy's own track number.
            EXPECT_EQ(7, pTo->nIndex);
        } else {
            EXPECT_EQ(static_cast<int>(0x80000000), pTo->nIndex);
            // For a clip binding the target is named by the clip's GUID. The copy has a clip of
            // its own, so its GUID replaces the source's.
            EXPECT_EQ(pCopy->GetClipGuid(), pTo->instance);
        }
        pFrom->Release();
        pTo->Release();
    }
    CStream::SetEnvelopeConnectionFactory(nullptr);
}

// The automation host of the tests: it holds a reference on every connection registered with
// it, as the real one does, until the connection is unregistered.
std::set<IParamConnection*> g_host;

// Works like MakeFakeConnection but also takes a second reference for g_host, so the connection
// can't end until both the stream and the host let go.
HRESULT MakeRegisteredConnection(CStream*, IParamConnection** pp)
{
    *pp = new CBindingConnection;
    (*pp)->AddRef();
    g_host.insert(*pp);
    return S_OK;
}

HRESULT UnregisterConnection(IParamConnection* pConnection)
{
    // Drops the reference only for a connection that was in the set. Without this test,
    // unregistering twice would release a reference the host no longer has.
    if (g_host.erase(pConnection) == 0)
        return E_INVALIDARG;
    pConnection->Release();
    return S_OK;
}

// A deleted stream takes its envelope connection out of the host, so that the connection ends
// with the stream instead of living on, registered for a stream that is gone.
TEST(Stream, DeletingAStreamUnregistersItsEnvelopeConnection)
{
    CStream::SetEnvelopeConnectionFactory(MakeRegisteredConnection);
    CStream::SetEnvelopeConnectionDetach(UnregisterConnection);
    {
        COneTrackSong song;
        CStream* pPlain = CStream::Create(song.pTrack, 0, TRUE);
        CStream* pEnvelope = CStream::Create(song.pTrack, 0, TRUE);
        IParamConnection* pConnection = pEnvelope->GetParamConnection();
        pConnection->AddRef();   // the test's own, to watch the count
        pConnection->Release();
        // Two streams exist but one connection is registered: a connection is made when a stream
        // is first asked for it, and pPlain never was.
        ASSERT_EQ(1u, g_host.size());

        // Deleting a stream that has no connection must leave the other stream's registration
        // alone.
        CStream::Delete(pPlain);
        EXPECT_EQ(1u, g_host.size());
        CStream::Delete(pEnvelope);
        EXPECT_TRUE(g_host.empty());
        EXPECT_EQ(0u, pConnection->Release());   // the stream's and the host's are gone

        // A connection detached early leaves nothing for the deletion to unregister.
        CStream* pEarly = CStream::Create(song.pTrack, 0, TRUE);
        pEarly->GetParamConnection()->Release();
        EXPECT_EQ(S_OK, pEarly->DetachParamConnection());
        EXPECT_TRUE(g_host.empty());
        CStream::Delete(pEarly);
    }
    // Cleared after the song's scope has closed, so that streams ending with the song still find
    // the function that unregisters them.
    CStream::SetEnvelopeConnectionDetach(nullptr);
    CStream::SetEnvelopeConnectionFactory(nullptr);

    COneTrackSong song;
    CStream* pStream = CStream::Create(song.pTrack, 0, TRUE);
    // With no connection ever made there is nothing to detach, which is reported as S_FALSE and
    // not as an error.
    EXPECT_EQ(S_FALSE, pStream->DetachParamConnection());
}

// A new first node binds an envelope that was bound before again: to its track, or to its clip
// while another stream of the track shares that clip; applied at once only in the played song.
TEST(Stream, NewFirstNodeRebindsABoundEnvelope)
{
    constexpr GUID kUnbound = {0xF35A36A3, 0x276D, 0x11D4, {0x85, 0x50, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
    constexpr GUID kBound = {0xB7BDD95F, 0x001C, 0x11D4, {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
    constexpr GUID kTrackKind = {0xB7BDD963, 0x001C, 0x11D4, {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
    constexpr GUID kClipKind = {0x6FA5C1CC, 0x1C8D, 0x11D4, {0x85, 0x4E, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
    constexpr GUID kOldTarget = {0x1, 0x2, 0x3, {4, 5, 6, 7, 8, 9, 10, 11}};
    // The binding expected after the first node goes in. Old means that the earlier target must be
    // left as it was.
    enum class ETarget { Old, Track, Clip };
    struct CCase
    {
        const char* szName;
        int nTrack;
        bool bWasBound;
        bool bSharedClip;
        bool bPlayed;
        ETarget target;
    };
    const CCase cases[] = {
        {"never bound", 1, false, false, true, ETarget::Old},
        {"alone in its clip", 1, true, false, false, ETarget::Track},
        {"clip shared in the track", 1, true, true, false, ETarget::Clip},
        {"in the played song", 1, true, false, true, ETarget::Track},
        {"on the bus track", 2047, true, false, false, ETarget::Old},
    };
    CStream::SetEnvelopeConnectionFactory(MakeFakeConnection);
    CFakePlayLink transport;
    // Installs a process-wide pointer to a local object, so it has to be cleared before this
    // function returns.
    SetTrackEngineLink(&transport);
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.szName);
        COneTrackSong song;
        CTrack* pTrack = c.nTrack == 1 ? song.pTrack : CTrack::Create(song.pSeq, c.nTrack);
        CStream* pStream = CStream::Create(pTrack, 0, TRUE);
        IClip* pClip = pStream->GetClip();
        if (c.bSharedClip) {
            // An empty duplicate on the same track and in the same clip is enough to make the clip
            // shared, which turns the new target from the track into the clip.
            ASSERT_NE(nullptr, pStream->Duplicate(pTrack, CStream::kDupEmpty, pClip));
        }
        pClip->Release();
        transport.pPlaySeq = c.bPlayed ? song.pSeq : nullptr;
        auto* pConnection = static_cast<CBindingConnection*>(pStream->GetParamConnection());
        pConnection->bEditing = TRUE;
        // The kind tells a connection that was bound before from one that never was. Rebinding
        // replaces the target but must leave the kind unchanged.
        pConnection->SetKind(c.bWasBound ? &kBound : &kUnbound);
        // Index 5 matches neither the track numbers nor the clip marker used here, so a target
        // that was not rewritten is recognised.
        pConnection->SetTarget(&kOldTarget, 5, &GUID_NULL);
        pConnection->bEditing = FALSE;

        CShapeEvent node(song.Conv());
        CEvent event;
        event.InitShape(&node);
        ASSERT_TRUE(pStream->InsertEvent(0, event));

        EXPECT_EQ(c.bWasBound ? kBound : kUnbound, pConnection->kind);
        EXPECT_FALSE(pConnection->bEditing);
        switch (c.target) {
        case ETarget::Old:
            EXPECT_EQ(kOldTarget, pConnection->type);
            EXPECT_EQ(5, pConnection->nIndex);
            break;
        case ETarget::Track:
            EXPECT_EQ(kTrackKind, pConnection->type);
            EXPECT_EQ(c.nTrack, pConnection->nIndex);
            break;
        case ETarget::Clip:
            EXPECT_EQ(kClipKind, pConnection->type);
            EXPECT_EQ(static_cast<int>(0x80000000), pConnection->nIndex);
            EXPECT_EQ(pStream->GetClipGuid(), pConnection->instance);
            break;
        }
        // Connecting at once needs both conditions. The case never bound in the played song and
        // the bound cases outside it all expect 0.
        EXPECT_EQ(c.bWasBound && c.bPlayed ? 1 : 0, pConnection->nConnects);

        // A first event that is not a node leaves the binding alone.
        pConnection->kind = kBound;
        pConnection->type = kOldTarget;
        ASSERT_TRUE(pStream->InsertEvent(0, COneTrackSong::Note(0)));
        EXPECT_EQ(kOldTarget, pConnection->type);
        pConnection->Release();
    }
    SetTrackEngineLink(nullptr);
    CStream::SetEnvelopeConnectionFactory(nullptr);
}

int g_nParamCreates = 0;

// Counts the attempts and refuses each one, with the result set to null. The insertion that
// triggers the call must still succeed, so parameters that can't be made don't block the edit.
HRESULT CountParamCreates(IUnknown*, CAudDocument*, IAudParamCollection** ppParams)
{
    ++g_nParamCreates;
    *ppParams = nullptr;
    return E_FAIL;
}

// Rebinding an envelope to a clip shared in an audio track makes the clip's own parameters on
// the audio document (where clip automation of audio lives); a MIDI track's clip gets none.
TEST(Stream, ASharedAudioClipGetsItsParametersWhenItsEnvelopeIsRebound)
{
    constexpr GUID kBound = {0xB7BDD95F, 0x001C, 0x11D4, {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
    CStream::SetEnvelopeConnectionFactory(MakeFakeConnection);
    CAudParamCollectionFactory::Install(CountParamCreates);
    for (const int nPort : {-1, 0}) {
        SCOPED_TRACE(nPort);
        COneTrackSong song;
        // A port of -1 makes this an audio track and 0 a MIDI track. It is the only difference
        // between the two passes.
        song.pTrack->SetPort(nPort);
        CStream* pStream = CStream::Create(song.pTrack, 0, TRUE);
        IClip* pClip = pStream->GetClip();
        ASSERT_NE(nullptr, pStream->Duplicate(song.pTrack, CStream::kDupEmpty, pClip));
        pClip->Release();
        auto* pConnection = static_cast<CBindingConnection*>(pStream->GetParamConnection());
        pConnection->kind = kBound;

        // Reset after the setup, so that only creations caused by inserting the node are counted.
        g_nParamCreates = 0;
        CShapeEvent node(song.Conv());
        CEvent event;
        event.InitShape(&node);
        ASSERT_TRUE(pStream->InsertEvent(0, event));
        EXPECT_EQ(nPort < 0 ? 1 : 0, g_nParamCreates);
        pConnection->Release();
    }
    CAudParamCollectionFactory::Install(nullptr);
    CStream::SetEnvelopeConnectionFactory(nullptr);
}

TEST(Stream, ListedOnlyOnce)
{
    COneTrackSong song;
    // FALSE creates the stream without entering it in the track's list, so the count starts at
    // zero. The two SetListed calls must then produce one entry, not two.
    CStream* pStream = CStream::Create(song.pTrack, 0, FALSE);
    EXPECT_EQ(0, song.pTrack->GetStreamArray().GetCount());
    pStream->SetListed(TRUE);
    pStream->SetListed(TRUE);
    EXPECT_EQ(1, song.pTrack->GetStreamArray().GetCount());
    EXPECT_EQ(-1, pStream->GetNumber());
    EXPECT_EQ(E_NOTIMPL, pStream->SetNumber(3));
}

// Copying a clip copies all its streams and gathers the copies in one new clip. A separate clip
// per copy would let the lead and its envelope drift apart when moved.
TEST(Stream, ClipCopyGivesTheCopiesOneNewClip)
{
    COneTrackSong song, other;
    CStream* pLead = song.MakeStream(0, {0});
    IClip* pClip = pLead->GetClip();
    pClip->SetRange(0, 1000);
    pClip->SetFades(100, 200);
    CStream* pEnvelope = CStream::Create(song.pTrack, 0, TRUE);
    pEnvelope->SetClip(pClip);
    CDict<CStream*, CStream*> copies;
    ASSERT_EQ(S_OK, pClip->CopyStreams(song.pTrack, other.pTrack, CStream::kDupCopy, &copies));
    // The dictionary maps each source stream to its copy, so the copies are found through it and
    // not by their position in the track.
    ASSERT_EQ(2, copies.GetCount());
    CStream* pLeadCopy = nullptr;
    CStream* pEnvelopeCopy = nullptr;
    ASSERT_TRUE(copies.Lookup(pLead, &pLeadCopy));
    ASSERT_TRUE(copies.Lookup(pEnvelope, &pEnvelopeCopy));
    EXPECT_EQ(pLeadCopy->GetClipGuid(), pEnvelopeCopy->GetClipGuid());
    EXPECT_NE(pLead->GetClipGuid(), pLeadCopy->GetClipGuid());
    IClip* pNewClip = pLeadCopy->GetClip();
    LONG nIn = 0, nOut = 0;
    pNewClip->GetFades(&nIn, &nOut);
    EXPECT_EQ(100, nIn);
    EXPECT_EQ(200, nOut);
    pNewClip->Release();
    // Without a dictionary to fill the call is refused with E_POINTER.
    EXPECT_EQ(E_POINTER, pClip->CopyStreams(song.pTrack, other.pTrack, 0, nullptr));
    pClip->Release();
}

// Envelope fitting on a stream ------------------------------------------------------------

// A song whose envelope streams are filled with recorded jump nodes, at times given in seconds
// from the stream start.
struct CRecordedEnvelopeSong : COneTrackSong
{
    CXTime Seconds(double dSeconds) const
    {
        CXTime time(Conv(), 0);
        // Rounds to whole microseconds, so that sums such as 0.5 + k * 0.01 don't carry
        // floating-point noise into the time. The time is then converted to musical form, like the
        // start of a stream.
        time.SetSamples(std::llround(dSeconds * 1000000), 1000000);
        time.ConvertToMusical();
        return time;
    }
    // Adds each node at the end, so the points have to be given in ascending time. The stream
    // starts at 0, which makes the node times both absolute and relative to the start.
    CStream* MakeEnvelope(const std::vector<std::pair<double, double>>& points) const
    {
        CStream* pStream = CStream::Create(pTrack, 0, TRUE);
        for (const auto& [dSeconds, dValue] : points) {
            CShapeEvent node(Conv());
            node.m_start = Seconds(dSeconds);
            node.m_dStartValue = dValue;
            CEvent event;
            event.InitShape(&node);
            EXPECT_TRUE(pStream->InsertEvent(pStream->GetEventCount(), event));
        }
        return pStream;
    }
};

// A lone node at 0 s, then a ramp from 0.1 to 0.9 recorded every 10 ms from 0.5 s to 1.5 s.
std::vector<std::pair<double, double>> RecordedRamp()
{
    std::vector<std::pair<double, double>> points{{0.0, 0.5}};
    // Both ends are included, which makes 101 nodes: k = 0 gives 0.1 at 0.5 s, and k = 100 gives
    // 0.9 at 1.5 s. With the lone node before them, the ramp occupies indices 1 to 101.
    for (int k = 0; k <= 100; ++k)
        points.emplace_back(0.5 + k * 0.01, 0.1 + 0.008 * k);
    return points;
}

std::vector<double> StartValues(CStream* pStream)
{
    std::vector<double> values;
    for (int i = 0; i < pStream->GetEventCount(); ++i)
        values.push_back(pStream->GetChild(i)->GetShapeEvent()->m_dStartValue);
    return values;
}

TEST(Stream, RecordedRampBecomesOneLinearSegment)
{
    CRecordedEnvelopeSong song;
    CStream* pStream = song.MakeEnvelope(RecordedRamp());
    std::vector<std::string> log;
    CSinkLog sink(log);
    ASSERT_TRUE(pStream->AdviseEventsSink(&sink));

    // Called through the base class to show that the stream's own version is reached from there.
    CBaseSeqCont* pContainer = pStream;
    ASSERT_EQ(S_OK, pContainer->FitShapeSegments(1, 101));

    ASSERT_EQ(2, pStream->GetEventCount());
    const CShapeEvent* pLone = pStream->GetChild(0)->GetShapeEvent();
    // The node before the run must be left as recorded, still a jump, and must not be drawn into
    // the fitted segment.
    EXPECT_EQ(kShapeJump, pLone->GetEffectiveShape());
    EXPECT_DOUBLE_EQ(0.5, pLone->m_dStartValue);
    const CShapeEvent* pSegment = pStream->GetChild(1)->GetShapeEvent();
    EXPECT_EQ(kShapeLinear, pSegment->GetEffectiveShape());
    EXPECT_NEAR(0.5, pSegment->m_start.GetAbsolute(), 1e-6);
    EXPECT_NEAR(1.5, pSegment->GetEndTime().GetAbsolute(), 1e-6);
    EXPECT_DOUBLE_EQ(0.1, pSegment->m_dStartValue);
    EXPECT_DOUBLE_EQ(0.9, pSegment->m_dEndValue);
    // The event's time is its node's start.
    EXPECT_EQ(song.Seconds(0.5).GetTicks(), pStream->GetChild(1)->GetTimeUTicks());
    // The replaced node was told, then the 100 covered nodes went in one removal.
    EXPECT_EQ((std::vector<std::string>{"removed 2+100"}), log);
    pStream->UnadviseEventsSink(&sink);
}

TEST(Stream, FittingABadRunChangesNothing)
{
    struct CCase
    {
        const char* szName;
        int nFirst;
        int nCount;
        HRESULT hr;
    };
    // The envelope has 102 nodes, so a run from index 1 may have at most 101. An empty run is
    // valid and does nothing, whereas negative values and a run past the end are errors.
    const CCase cases[] = {
        {"no nodes", 1, 0, S_OK},
        {"negative count", 1, -1, E_INVALIDARG},
        {"run past the end", 1, 102, E_INVALIDARG},
        {"negative first", -1, 3, E_INVALIDARG},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.szName);
        CRecordedEnvelopeSong song;
        CStream* pStream = song.MakeEnvelope(RecordedRamp());
        const std::vector<double> before = StartValues(pStream);
        EXPECT_EQ(c.hr, pStream->FitShapeSegments(c.nFirst, c.nCount));
        EXPECT_EQ(before, StartValues(pStream));
    }
    COneTrackSong song;
    CStream* pNotes = song.MakeStream(0, {0, 100});
    // Notes carry no shape node, so the run is refused although its range is valid.
    EXPECT_EQ(E_INVALIDARG, pNotes->FitShapeSegments(0, 2));
    EXPECT_EQ(2, pNotes->GetEventCount());
    // A track is a container of the same base class but has no nodes to fit, and says so with
    // E_NOTIMPL.
    EXPECT_EQ(E_NOTIMPL, static_cast<CBaseSeqCont*>(song.pTrack)->FitShapeSegments(0, 1));
}

// A segment from an earlier pass followed by a distant node: the fit adds a hold between them,
// so the stream ends with more events than the run had.
TEST(Stream, FittingMayAddNodesToTheRun)
{
    CRecordedEnvelopeSong song;
    CStream* pStream = song.MakeEnvelope({{0.0, 0.2}, {1.0, 0.8}});
    // Starts from a copy of the first node and turns it into a linear segment from 0.2 to 0.4 over
    // the first 0.1 s, as an earlier fit would have left it.
    CShapeEvent segment(*pStream->GetChild(0)->GetShapeEvent());
    segment.m_duration = song.Seconds(0.1);
    segment.m_dEndValue = 0.4;
    segment.m_nShape = kShapeLinear;
    CEvent event;
    event.InitShape(&segment);
    ASSERT_TRUE(pStream->ReplaceEvent(0, event));

    ASSERT_EQ(S_OK, pStream->FitShapeSegments(0, 2));

    ASSERT_EQ(3, pStream->GetEventCount());
    // Two events become three: the old segment, a hold at 0.4 from 0.1 s to 0.995 s, and a ramp of
    // 5 ms that reaches 0.8 at 1.0 s, where the recorded node was. Without the hold the value
    // would glide slowly across the gap.
    const double starts[] = {0.0, 0.1, 0.995};
    const double values[] = {0.2, 0.4, 0.4};
    const double ends[] = {0.4, 0.4, 0.8};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const CShapeEvent* pNode = pStream->GetChild(i)->GetShapeEvent();
        EXPECT_EQ(kShapeLinear, pNode->GetEffectiveShape());
        EXPECT_NEAR(starts[i], pNode->m_start.GetAbsolute(), 1e-6);
        // The event has its own copy of the time, used for ordering and searching, so it must
        // agree with the start of the node inside it.
        EXPECT_EQ(pNode->m_start.GetTicks(), pStream->GetChild(i)->GetTimeUTicks());
        EXPECT_DOUBLE_EQ(values[i], pNode->m_dStartValue);
        EXPECT_DOUBLE_EQ(ends[i], pNode->m_dEndValue);
    }
    EXPECT_NEAR(1.0, pStream->GetChild(2)->GetShapeEvent()->GetEndTime().GetAbsolute(), 1e-6);
}

// The undo copy of the envelope keeps its recorded nodes; the song's own linked copy follows.
TEST(Stream, FittingGivesForeignSharersTheirOwnNodesFirst)
{
    CRecordedEnvelopeSong song, undo;
    CStream* pEdited = song.MakeEnvelope(RecordedRamp());
    CStream* pSibling = pEdited->Duplicate(song.pTrack, CStream::kDupLinked, nullptr);
    CStream* pKept = CStream::Create(undo.pTrack, 0, TRUE);
    ASSERT_TRUE(pSibling && pKept);
    // Shares the buffer across two songs, which makes pKept a foreign sharer, while pSibling
    // belongs to the song being edited.
    ASSERT_TRUE(pKept->ShareEventsOf(pEdited));
    const std::vector<double> recorded = StartValues(pEdited);

    // A held buffer cannot be copied: the fit fails before changing anything.
    pEdited->SetHold(TRUE);
    // The failure has to come before the first node is replaced, as the nodes are shared and a
    // partial fit would reach pKept.
    EXPECT_EQ(E_FAIL, pEdited->FitShapeSegments(1, 101));
    EXPECT_EQ(recorded, StartValues(pKept));
    EXPECT_EQ(pEdited->GetEventBuffer(), pKept->GetEventBuffer());
    pEdited->SetHold(FALSE);

    ASSERT_EQ(S_OK, pEdited->FitShapeSegments(1, 101));
    EXPECT_EQ(2, pEdited->GetEventCount());
    // The sibling moves to the fitted buffer together with pEdited, while the foreign copy is left
    // with all the recorded nodes.
    EXPECT_EQ(pEdited->GetEventBuffer(), pSibling->GetEventBuffer());
    EXPECT_NE(pEdited->GetEventBuffer(), pKept->GetEventBuffer());
    EXPECT_EQ(recorded, StartValues(pKept));
}

// Rebinding an envelope to another song's clock must not rebind the nodes that another song's
// stream shares: when they cannot be copied, nothing changes.
TEST(Stream, RebindingTheTimeBaseNeverTouchesForeignNodes)
{
    CRecordedEnvelopeSong song, other;
    CStream* pEdited = song.MakeEnvelope(RecordedRamp());
    CStream* pKept = CStream::Create(other.pTrack, 0, TRUE);
    ASSERT_TRUE(pKept && pKept->ShareEventsOf(pEdited));
    // Remembers which clock the nodes are bound to. The comparisons below are by pointer, so even
    // a rebind to an equal clock would be noticed.
    ITimeConvert* pKeptBase = pKept->GetChild(0)->GetShapeEvent()->m_start.GetConverter();

    pEdited->SetHold(TRUE);
    // While the buffer is held the nodes can't be copied. The call then fails as a whole, since
    // rebinding them in place would change the times that pKept reads.
    EXPECT_EQ(E_OUTOFMEMORY, pEdited->SetTimeBase(other.Conv()));
    EXPECT_EQ(pKeptBase, pKept->GetChild(0)->GetShapeEvent()->m_start.GetConverter());
    pEdited->SetHold(FALSE);

    ASSERT_EQ(S_OK, pEdited->SetTimeBase(other.Conv()));
    // With the hold gone, pEdited gets its own nodes for the new clock and the shared ones keep
    // their old converter.
    EXPECT_NE(pEdited->GetEventBuffer(), pKept->GetEventBuffer());
    EXPECT_EQ(pKeptBase, pKept->GetChild(0)->GetShapeEvent()->m_start.GetConverter());
}

}  // namespace
