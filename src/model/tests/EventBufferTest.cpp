/*
 * Tests CStreamImpT, an event buffer shared by several streams, with CFakeStream standing in for
 * the stream type. Each change to the buffer calls back into its sharers, which log the
 * notification, and audio events are also reported to the CFakeBridge that a sharer returns. The
 * stream given to Create is the first sharer, and AddSharer adds others. Every sharer must be
 * taken off again with RemoveSharer, which returns false for the last one. CFailingStorage makes
 * storage allocations fail, to check that a refused change leaves the content as it was.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "model/EventBuffer.h"
#include "model/tests/TestAudio.h"
#include "model/tests/TestServer.h"
#include "model/tests/TestTicks.h"

namespace {

// Declared ahead because the bridge stores stream pointers while the stream holds a bridge.
class CFakeStream;

// The audio bridge of one sequence: records which audio events it knows per stream.
struct CFakeBridge
{
    bool AddAudioEvent(CFakeStream* pStream, CEvent* pEvent)
    {
        // The event pointer is only recorded, not followed later, since the buffer may move its
        // events.
        added.push_back({pStream, pEvent});
        return true;
    }
    void RemoveAudioEvent(CFakeStream* pStream, CEvent* pEvent) { removed.push_back({pStream, pEvent}); }
    // Kept apart from single removals, so a test can tell a stream leaving as a whole from events
    // removed one by one.
    void RemoveStreamAudioEvents(CFakeStream* pStream) { streamsRemoved.push_back(pStream); }
    void RebuildAudioTracks() { ++nRebuilds; }

    std::vector<std::pair<CFakeStream*, CEvent*>> added;
    std::vector<std::pair<CFakeStream*, CEvent*>> removed;
    std::vector<CFakeStream*> streamsRemoved;
    int nRebuilds = 0;
};

// A sharer that writes down what the buffer tells it.
class CFakeStream
{
public:
    // Without a bridge the stream has no audio side, which is enough for tests that use no audio
    // events.
    explicit CFakeStream(CFakeBridge* pBridge = nullptr) : m_pBridge(pBridge) {}

    // Entries read as kind, index, count: three events inserted at 2 give "ins 2 3".
    void NotifyInserted(int nIndex, int nCount) { Log("ins", nIndex, nCount); }
    void NotifyRemoved(int nIndex, int nCount) { Log("rem", nIndex, nCount); }
    void NotifyMoved(int nFrom, int nTo)
    {
        Log("mov", nFrom, nTo);
        // Kept as numbers too, so the sort test can replay the moves.
        moves.push_back({nFrom, nTo});
    }
    void MarkChanged() { ++nChanged; }
    void OnEventReplaced(int nIndex) { Log("rep", nIndex, 0); }
    void MarkTrackEventCountStale() { ++nStale; }
    CFakeBridge* GetSeqAudBridge() { return m_pBridge; }

    std::vector<std::string> log;
    std::vector<std::pair<int, int>> moves;
    int nChanged = 0;
    int nStale = 0;

private:
    void Log(const char* szWhat, int a, int b)
    {
        log.push_back(std::string(szWhat) + " " + std::to_string(a) + " " + std::to_string(b));
    }
    CFakeBridge* m_pBridge;
};

using CImp = CStreamImpT<CFakeStream>;

// For a controller, a is the number that GetControlNum returns.
CEvent At(int nTicks, int nKind = CEvent::Control, int a = 0, int b = 0)
{
    CEvent event;
    event.InitChannelEvent(nKind, a, b);
    event.SetTimeFromTickValue(nTicks);
    return event;
}

// Text is a payload each event must own, so a copy that shares or loses it shows up in GetText.
CEvent TextAt(int nTicks, const char* pszText)
{
    CEvent event;
    event.InitTextEvent(CEvent::Text, pszText);
    event.SetTimeFromTickValue(nTicks);
    return event;
}

std::vector<int> TickTimes(const CImp& imp)
{
    std::vector<int> ticks;
    for (int i = 0; i < imp.GetCount(); ++i)
        ticks.push_back(imp.GetAt(i)->GetTickTime());
    return ticks;
}

// Allocations of event storage fail while a test holds one of these.
class CFailingStorage
{
public:
    CFailingStorage() { SetEventStorageRealloc([](void*, std::size_t, std::size_t) -> void* { return nullptr; }); }
    // Null ends the failure. Doing it in the destructor covers a test that leaves early through an
    // ASSERT as well.
    ~CFailingStorage() { SetEventStorageRealloc(nullptr); }
};

TEST(EventBuffer, CapacityIsWholeBlocksWithRoomForOneMore)
{
    struct CCase { int nExpected; int nCapacity; };
    // Capacity is the next multiple of 256 above the expected count, never equal to it: 255 fits
    // one block, 256 already needs two, and 1000 needs four, giving 1024.
    const CCase kCases[] = {{0, 256}, {255, 256}, {256, 512}, {1000, 1024}};
    CFakeStream stream;
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.nExpected);
        CImp* pImp = CImp::Create(&stream, c.nExpected);
        ASSERT_NE(nullptr, pImp);
        EXPECT_EQ(c.nCapacity, pImp->GetCapacity());
        EXPECT_EQ(0, pImp->GetCount());
        EXPECT_EQ(FALSE, pImp->RemoveSharer(&stream));
    }
}

TEST(EventBuffer, StorageShrinksWhenEmptiedUnlessHeld)
{
    for (BOOL bHold : {FALSE, TRUE}) {
        SCOPED_TRACE(bHold);
        CFakeStream stream;
        CImp* pImp = CImp::Create(&stream, 0);
        // 300 events need two blocks, so there is something to shrink.
        ASSERT_TRUE(pImp->InsertAt(0, TextAt(1, "x"), 300));
        EXPECT_EQ(512, pImp->GetCapacity());
        pImp->SetHold(bHold);
        pImp->RemoveAll();
        // A held buffer keeps its 512 slots even when empty.
        EXPECT_EQ(bHold ? 512 : 256, pImp->GetCapacity());
        pImp->SetHold(FALSE);
        // Lifting the hold carries out the shrink that was put off; the buffer that was not held
        // is at 256 already.
        EXPECT_EQ(256, pImp->GetCapacity());
        pImp->RemoveSharer(&stream);
    }
}

TEST(EventBuffer, InsertedCopiesOwnTheirPayloadsAndEverySharerHears)
{
    CFakeStream a;
    CFakeStream b;
    CImp* pImp = CImp::Create(&a, 0);
    ASSERT_TRUE(pImp->AddSharer(&b));
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(pImp->Append(TextAt(i, "old")));
    // The appends above were logged too; only the insertion is of interest.
    a.log.clear();
    b.log.clear();

    ASSERT_TRUE(pImp->InsertAt(2, TextAt(1, "new"), 3));
    EXPECT_EQ(8, pImp->GetCount());
    for (CFakeStream* p : {&a, &b})
        EXPECT_EQ(std::vector<std::string>{"ins 2 3"}, p->log);
    // Only the first of the three copies changes. If they shared one text, the event at 3 would
    // change with it.
    pImp->GetAt(2)->SetText("changed");
    EXPECT_STREQ("new", pImp->GetAt(3)->GetText());
    // This event stood at 2 before the three copies pushed it to 5.
    EXPECT_STREQ("old", pImp->GetAt(5)->GetText());

    // Removed slots are cleared, so an append cannot free a remaining event's text.
    pImp->RemoveRange(5, 3, FALSE);
    // Five events remain after the removal, so this one goes into slot 5, the first of those just
    // vacated.
    ASSERT_TRUE(pImp->Append(TextAt(9, "last")));
    EXPECT_STREQ("new", pImp->GetAt(4)->GetText());
    EXPECT_STREQ("last", pImp->GetAt(5)->GetText());

    EXPECT_TRUE(pImp->RemoveSharer(&b));
    EXPECT_FALSE(pImp->RemoveSharer(&a));
}

// The source may be an event of the buffer itself, which growing and shifting move.
TEST(EventBuffer, InsertingACopyOfItsOwnEventSurvivesGrowth)
{
    CFakeStream stream;
    CImp* pImp = CImp::Create(&stream, 0);
    // 255 events are the most that one block of 256 takes, so the next insertion has to grow the
    // storage.
    ASSERT_TRUE(pImp->InsertAt(0, TextAt(0, "filler"), 255));
    pImp->GetAt(254)->SetText("source");
    // The argument refers to an event inside the buffer, and this call both reallocates the
    // storage and shifts the events, so the source must be secured before either happens.
    ASSERT_TRUE(pImp->InsertAt(0, *pImp->GetAt(254), 2));
    ASSERT_TRUE(pImp->Append(*pImp->GetAt(0)));
    EXPECT_EQ(512, pImp->GetCapacity());
    EXPECT_STREQ("source", pImp->GetAt(0)->GetText());
    EXPECT_STREQ("source", pImp->GetAt(1)->GetText());
    // The original, moved from 254 by the two copies put in front of it; 257 is the appended one.
    EXPECT_STREQ("source", pImp->GetAt(256)->GetText());
    EXPECT_STREQ("source", pImp->GetAt(257)->GetText());
    pImp->RemoveSharer(&stream);
}

// A bank select must stay before its program change, and both before the note they prepare.
TEST(EventBuffer, SortKeepsTheOrderOfEventsAtOneTime)
{
    CFakeStream stream;
    CImp* pImp = CImp::Create(&stream, 0);
    // Listed out of time order, with several kinds sharing ticks 10 and 5, so a sort that is not
    // stable would change their order.
    const CEvent events[] = {
        At(10, CEvent::Control, 0, 1), At(10, CEvent::Control, 32, 2), At(10, CEvent::Patch, 0, 5),
        At(10, CEvent::Note), At(5), At(10, CEvent::Control, 7, 100), At(1), At(5, CEvent::Wheel),
    };
    for (const CEvent& e : events)
        ASSERT_TRUE(pImp->Append(e));
    // Holds the address of each original event as a mere label. Applying every reported move to it
    // must give the same order as the sorted buffer, or sharers that follow the moves would lose
    // track of their events.
    std::vector<const void*> identity;   // follows the reported moves as exchanges
    for (int i = 0; i < pImp->GetCount(); ++i)
        identity.push_back(&events[i]);
    // Drops anything recorded while the buffer was being filled.
    stream.moves.clear();

    EXPECT_TRUE(pImp->Sort());
    EXPECT_EQ((std::vector<int>{1, 5, 5, 10, 10, 10, 10, 10}), TickTimes(*pImp));
    const int kKinds[] = {CEvent::Control, CEvent::Control, CEvent::Wheel, CEvent::Control,
                          CEvent::Control, CEvent::Patch, CEvent::Note, CEvent::Control};
    const int kNumbers[] = {0, 0, 0, 0, 32, 0, 0, 7};
    for (int i = 0; i < pImp->GetCount(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(kKinds[i], pImp->GetAt(i)->GetKind());
        EXPECT_EQ(kNumbers[i], pImp->GetAt(i)->GetControlNum());
    }
    for (const auto& [nFrom, nTo] : stream.moves) {
        // A move is an exchange of two slots, reported with the lower index first.
        EXPECT_LT(nFrom, nTo);
        std::swap(identity[nFrom], identity[nTo]);
    }
    const int kFrom[] = {6, 4, 7, 0, 1, 2, 3, 5};   // where each sorted event began
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(&events[kFrom[i]], identity[i]) << i;
    // The whole sort counts as one change however many moves it took, and the appends did not
    // count at all.
    EXPECT_EQ(1, stream.nChanged);
    // False means that the events were already in order and nothing was moved.
    EXPECT_FALSE(pImp->Sort());
    pImp->RemoveSharer(&stream);
}

TEST(EventBuffer, SearchesByTime)
{
    CFakeStream stream;
    CImp* pImp = CImp::Create(&stream, 0);
    for (int nTicks : {1, 3, 3, 3, 5})
        pImp->Append(At(nTicks));
    CTestServer server;
    const CXTime origin(server.Get(), 0);
    struct CCase { int nTicks; int nLower; int nUpper; };
    // The lower bound is the first event at or after the time, the upper bound the first one after
    // it. At 3 they enclose the three equal events, 1 to 4; at 4, where nothing lies, both are 4.
    const CCase kCases[] = {{0, 0, 0}, {2, 1, 1}, {3, 1, 4}, {4, 4, 4}, {5, 4, 5}, {6, 5, 5}};
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.nTicks);
        EXPECT_EQ(c.nLower, pImp->LowerBound(origin, c.nTicks * kTick));
        EXPECT_EQ(c.nUpper, pImp->UpperBound(origin, c.nTicks * kTick));
        // This variant takes plain ticks, while the two above take them multiplied by kTick.
        EXPECT_EQ(c.nLower, pImp->LowerBoundTicks(origin, c.nTicks));
    }
    // Moving the later events before earlier ones leaves the buffer sorted.
    pImp->OffsetFrom(origin, 4 * kTick, -3 * kTick);
    // Only the event at 5 lies at or after 4. It moves to 2 and so has to pass the three events at
    // 3.
    EXPECT_EQ((std::vector<int>{1, 2, 3, 3, 3}), TickTimes(*pImp));
    pImp->RemoveSharer(&stream);
}

// The song's stream shares the buffer with an undo copy. When no private copy can be made, the
// shared content must stay exactly as it was, for both.
TEST(EventBuffer, FailedCopyOnWriteLeavesTheSharedBufferUnchanged)
{
    CFakeStream song;
    CFakeStream undo;
    CImp* pImp = CImp::Create(&song, 0);
    ASSERT_TRUE(pImp->AddSharer(&undo));
    // A long message has its bytes outside the event, so a copy must duplicate them as well.
    const std::vector<BYTE> sysx(300, 0x42);
    CEvent big;
    big.InitSysxData(CEvent::SysxData, sysx.data(), 300);
    ASSERT_TRUE(pImp->Append(big));
    ASSERT_TRUE(pImp->InsertAt(1, TextAt(2, "kept"), 254));   // full: one more must grow
    const int nCapacity = pImp->GetCapacity();

    // A non-null marker that is compared but never dereferenced; it shows whether Duplicate wrote
    // the pointer.
    CImp* pCopy = reinterpret_cast<CImp*>(&song);
    {
        CFailingStorage failing;
        EXPECT_FALSE(pImp->Duplicate(&song, &pCopy));
        // When storage runs out the result is set to null.
        EXPECT_EQ(nullptr, pCopy);
        EXPECT_FALSE(pImp->InsertAt(0, TextAt(0, "more"), 1));
    }
    EXPECT_EQ(255, pImp->GetCount());
    EXPECT_EQ(nCapacity, pImp->GetCapacity());
    // The song is still a sharer: a failed Duplicate must not detach the stream it was called for.
    EXPECT_EQ(2, pImp->GetSharerCount());
    EXPECT_EQ(300, pImp->GetAt(0)->GetSysxLength());
    EXPECT_STREQ("kept", pImp->GetAt(254)->GetText());

    // A held buffer refuses to be duplicated even with memory available, and then leaves the
    // caller's pointer untouched instead of clearing it.
    pImp->SetHold(TRUE);
    pCopy = reinterpret_cast<CImp*>(&song);
    EXPECT_FALSE(pImp->Duplicate(&song, &pCopy));
    EXPECT_EQ(reinterpret_cast<CImp*>(&song), pCopy);
    pImp->SetHold(FALSE);

    // With memory, the copy carries every byte of the long message.
    CFakeStream copyStream;
    ASSERT_TRUE(pImp->Duplicate(&copyStream, &pCopy));
    EXPECT_EQ(nCapacity, pCopy->GetCapacity());
    EXPECT_EQ(0, std::memcmp(sysx.data(), pCopy->GetAt(0)->GetSysxBytes(), 300));
    EXPECT_EQ(300, pCopy->GetAt(0)->GetSysxLength());
    // The copy has copyStream as its only sharer, separate from the two on the original.
    EXPECT_FALSE(pCopy->RemoveSharer(&copyStream));
    pImp->RemoveSharer(&undo);
    pImp->RemoveSharer(&song);
}

TEST(EventBuffer, AudioEventsAreRegisteredWithEverySharersSequence)
{
    // Compared as a difference, so audio events alive elsewhere do not matter.
    const int nLiveBefore = CAudEvent::GetLiveCount();
    CFakeBridge songBridge;
    CFakeBridge clipBridge;
    CFakeStream song(&songBridge);
    CFakeStream clip(&clipBridge);
    CImp* pImp = CImp::Create(&song, 0);
    ASSERT_TRUE(pImp->AddSharer(&clip));
    CEvent audio;
    audio.InitAudio(CTestAudio(100).Get());

    ASSERT_TRUE(pImp->InsertAt(0, audio, 1));
    // The buffer holds one audio event however many streams share it, yet each sharer's bridge is
    // told of it.
    EXPECT_EQ(1, pImp->GetAudioCount());
    ASSERT_EQ(1u, songBridge.added.size());
    ASSERT_EQ(1u, clipBridge.added.size());
    EXPECT_EQ(&clip, clipBridge.added[0].first);

    CTestServer server;
    // Moves everything from time 0 on by 10 ticks; each bridge must rebuild its tracks once to
    // follow the new time.
    pImp->OffsetFrom(CXTime(server.Get(), 0), 0, 10 * kTick);
    EXPECT_EQ(1, songBridge.nRebuilds);
    EXPECT_EQ(1, clipBridge.nRebuilds);

    // While another sharer remains, the leaving stream's audio events are taken off its bridge one
    // at a time.
    EXPECT_TRUE(pImp->RemoveSharer(&clip));
    EXPECT_EQ(1u, clipBridge.removed.size());
    EXPECT_FALSE(pImp->RemoveSharer(&song));
    // The last sharer is removed from its bridge as a whole instead.
    EXPECT_EQ(std::vector<CFakeStream*>{&song}, songBridge.streamsRemoved);
    // The buffer's own copy went with the last sharer.
    EXPECT_EQ(nLiveBefore + 1, CAudEvent::GetLiveCount());   // the caller's event
}

}   // namespace
