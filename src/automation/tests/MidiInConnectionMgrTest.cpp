// The MIDI-in connection manager: filing connections under their messages, the masks that keep
// input nobody listens to away from the tables, learning a system-exclusive control, and a
// dispatch that allocates nothing.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "automation/tests/AllocationCounter.h"
#include "automation/tests/InputConnectionKit.h"

namespace {

using Msg = std::vector<BYTE>;
using C = CBaseMidiConnection;

// Lookups the manager makes for one message.
long LookupsFor(CInputWorld& world, const Msg& message)
{
    // The manager's counter keeps running, so the cost of one message is the difference before and
    // after it.
    const long nBefore = world.Mgr().GetLookupCountForTesting();
    world.Play(message);
    return world.Mgr().GetLookupCountForTesting() - nBefore;
}

}   // namespace

TEST(MidiInConnectionMgr, ConnectionsSharingAKeyAllReceiveAndCloseUpWhenOneLeaves)
{
    CInputWorld world;
    CMidiInConnection* pFirst = world.Make(C::kController, 0, 1);
    CMidiInConnection* pSecond = world.Make(C::kController, 0, 2);
    ASSERT_TRUE(pFirst && pSecond);
    ASSERT_EQ(S_OK, pFirst->Register());
    ASSERT_EQ(S_OK, pSecond->Register());
    // Registering has already filed this connection, and a second entry under the same key is
    // refused; otherwise it would receive each message twice.
    EXPECT_EQ(E_FAIL, world.Mgr().AddToTable(pFirst));

    EXPECT_EQ(3, LookupsFor(world, {0xB0, 7, 127}));   // two hits and the end of the key
    EXPECT_DOUBLE_EQ(1.0, ParamValue(pFirst));
    EXPECT_DOUBLE_EQ(1.0, ParamValue(pSecond));

    // Lookups walk a key's indexes from 0 and stop at the first miss. The entries behind a leaving
    // connection therefore have to move up, or the second one would never be reached again.
    ASSERT_EQ(S_OK, pFirst->Unregister());
    EXPECT_EQ(E_FAIL, world.Mgr().RemoveFromTable(pFirst));
    // The second is now at index 0: one hit, one miss.
    EXPECT_EQ(2, LookupsFor(world, {0xB0, 7, 0}));
    // The first parameter keeps the 1.0 from the earlier message, because its connection no longer
    // hears the new one.
    EXPECT_DOUBLE_EQ(1.0, ParamValue(pFirst));
    EXPECT_DOUBLE_EQ(0.0, ParamValue(pSecond));
}

TEST(MidiInConnectionMgr, AKeyHolds256Connections)
{
    CInputWorld world;
    std::vector<CMidiInConnection*> connections;
    // One more connection than a key can hold, so the last one tests the limit.
    for (int i = 0; i < 257; ++i) {
        CMidiInConnection* p = world.Make(C::kController, 0, 1);
        ASSERT_NE(nullptr, p);
        connections.push_back(p);
    }
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(S_OK, connections[static_cast<size_t>(i)]->Register()) << i;
    // A full key is reported as E_OUTOFMEMORY, and the refused connection must not believe it is
    // registered.
    EXPECT_EQ(E_OUTOFMEMORY, connections[256]->Register());
    EXPECT_FALSE(connections[256]->IsRegistered());
    // Room again once one leaves; the newest goes to the end of the key.
    ASSERT_EQ(S_OK, connections[100]->Unregister());
    EXPECT_EQ(S_OK, connections[256]->Register());
}

TEST(MidiInConnectionMgr, AnAllChannelsConnectionReceivesEveryChannelUntilItLeaves)
{
    CInputWorld world;
    CMidiInConnection* p = world.Make(C::kController);
    ASSERT_NE(nullptr, p);
    // Set before registering, because Register files the connection once for each of the 16
    // channels and needs to know that by then.
    ASSERT_EQ(S_OK, p->SetAllChannels(TRUE));
    ASSERT_EQ(S_OK, p->Register());
    for (BYTE nChannel = 0; nChannel < 16; ++nChannel) {
        SCOPED_TRACE(nChannel);
        // Each channel sends its own value, from 1 to 16, so a channel that isn't heard shows up
        // as the value of the one before.
        world.Play({static_cast<BYTE>(0xB0 | nChannel), 7, static_cast<BYTE>(nChannel + 1)});
        EXPECT_DOUBLE_EQ((nChannel + 1) / 127.0, ParamValue(p));
    }
    ASSERT_EQ(S_OK, p->Unregister());
    // Zero lookups, not merely misses: leaving must also clear the masks, so that these messages
    // are turned away before a table is searched.
    for (BYTE nChannel = 0; nChannel < 16; ++nChannel)
        EXPECT_EQ(0, LookupsFor(world, {static_cast<BYTE>(0xB0 | nChannel), 7, 127})) << int{nChannel};
    EXPECT_DOUBLE_EQ(16 / 127.0, ParamValue(p));
}

// A key of channel 8 that is full makes the ninth channel of an all-channels registration fail.
TEST(MidiInConnectionMgr, AnAllChannelsRegistrationThatFailsPartWayLeavesNoChannel)
{
    CInputWorld world;
    std::vector<CMidiInConnection*> fillers;
    // Fills the key for controller 7 on channel 8 with the 256 connections it can hold.
    for (int i = 0; i < 256; ++i) {
        CMidiInConnection* pFiller = world.Make(C::kController, 8, 2);
        ASSERT_NE(nullptr, pFiller);
        ASSERT_EQ(S_OK, pFiller->Register());
        fillers.push_back(pFiller);
    }
    CMidiInConnection* p = world.Make(C::kController);
    ASSERT_NE(nullptr, p);
    ASSERT_EQ(S_OK, p->SetAllChannels(TRUE));
    // Channels 0 to 7 are filed before channel 8 refuses, and those eight entries have to be taken
    // back.
    EXPECT_EQ(E_OUTOFMEMORY, p->Register());
    EXPECT_FALSE(p->IsRegistered());
    // The undo must clear both tables and masks, since an entry left behind would cost a lookup
    // and move the parameter from its starting 0.5.
    for (BYTE nChannel = 0; nChannel < 8; ++nChannel)
        EXPECT_EQ(0, LookupsFor(world, {static_cast<BYTE>(0xB0 | nChannel), 7, 127})) << int{nChannel};
    EXPECT_DOUBLE_EQ(0.5, ParamValue(p));

    // With room on channel 8 the same connection can register, so the failed attempt left nothing
    // on it that stands in the way.
    for (CMidiInConnection* pFiller : fillers)
        ASSERT_EQ(S_OK, pFiller->Unregister());
    EXPECT_EQ(S_OK, p->Register());
}

TEST(MidiInConnectionMgr, MasksKeepUnwantedMessagesAwayFromTheTables)
{
    CInputWorld world;
    CMidiInConnection* pController = world.Make(C::kController);
    CMidiInConnection* pNote = world.Make(C::kNoteMomentary, 0, 2);
    ASSERT_TRUE(pController && pNote);
    ASSERT_EQ(S_OK, pController->Register());
    ASSERT_EQ(S_OK, pNote->Register());
    // A note-on with velocity 100 sets the parameter to 1.0, not 100 / 127: a momentary note works
    // as a switch.
    world.Play({0x90, 60, 100});
    ASSERT_DOUBLE_EQ(1.0, ParamValue(pNote));

    struct CCase { const char* pszName; Msg message; long nLookups; };
    // Masks are coarser than keys. They cover groups of controllers or notes, so controller 6
    // passes because 7 is wanted and costs one miss, while controller 20 is stopped at once. A
    // count above the expected one means a mask is too wide or was not cleared.
    const CCase cases[] = {
        {"controller of a group nobody listens to", {0xB0, 20, 1}, 0},
        {"controller 7 on another channel", {0xB1, 7, 1}, 0},
        {"controller 6 shares the group of 7: one miss", {0xB0, 6, 1}, 1},
        {"note-off for a key of no group", {0x80, 30, 0}, 0},
        {"note-off on another channel", {0x81, 60, 0}, 0},
        {"wheel: an empty table", {0xE0, 0, 64}, 0},
        {"aftertouch", {0xD0, 5, 0}, 0},
        {"system exclusive with no connections", {0xF0, 0x41, 0x10, 0x00, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0xF7}, 0},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(c.nLookups, LookupsFor(world, c.message));
    }
    EXPECT_DOUBLE_EQ(1.0, ParamValue(pNote));
    EXPECT_DOUBLE_EQ(0.5, ParamValue(pController));
}

TEST(MidiInConnectionMgr, UnknownKindsAndChannelsAreNotFiled)
{
    CInputWorld world;
    // Make accepts both values and Register is where they are refused. Channels run from 0 to 15,
    // so 16 is the first one outside, and an unknown kind has no table to go to.
    CMidiInConnection* pKind = world.Make(10);
    CMidiInConnection* pChannel = world.Make(C::kController, 16);
    ASSERT_TRUE(pKind && pChannel);
    EXPECT_EQ(E_NOTIMPL, pKind->Register());
    EXPECT_EQ(E_INVALIDARG, pChannel->Register());
    EXPECT_EQ(E_NOTIMPL, world.Mgr().RemoveFromTable(pKind));
}

// Prefixes of 3, 7, 8 and 9 bytes are each filed in their own table and found from a message.
TEST(MidiInConnectionMgr, SystemExclusiveReachesConnectionsOfEveryPrefixLength)
{
    CInputWorld world;
    // Each shorter prefix is the beginning of the longer ones, so a message for the 9-byte prefix
    // also begins with the 3-byte one.
    const Msg base = {0xF0, 0x41, 0x10, 0x00, 0x11, 0x12, 0x13, 0x14, 0x15};
    const std::vector<int> lengths = {3, 7, 8, 9};
    std::vector<CMidiInConnection*> connections;
    for (int nPrefix : lengths) {
        CMidiInConnection* p = world.Make(C::kSysxByte, 0, nPrefix);
        ASSERT_NE(nullptr, p);
        const BYTE suffix = 0xF7;
        ASSERT_EQ(S_OK, p->SetSysxPrefix(base.data(), nPrefix));
        ASSERT_EQ(S_OK, p->SetSysxSuffix(&suffix, 1));
        ASSERT_EQ(S_OK, p->Register());
        connections.push_back(p);
    }
    for (size_t i = 0; i < lengths.size(); ++i) {
        SCOPED_TRACE(lengths[i]);
        // For i = 1 this is seven bytes of the base, the value 11 and the closing 0xF7.
        Msg message(base.begin(), base.begin() + lengths[i]);
        message.push_back(static_cast<BYTE>(10 + i));
        message.push_back(0xF7);
        world.Play(message);
        // Just the connection whose prefix, value byte and suffix make up the whole message may
        // react. Those already played keep their own value, 10 / 127 for the 3-byte prefix, and
        // the longer ones stay at 0.5.
        for (size_t j = 0; j < connections.size(); ++j)
            EXPECT_DOUBLE_EQ(j <= i ? (10 + j) / 127.0 : 0.5, ParamValue(connections[j])) << j;
    }
}

TEST(MidiInConnectionMgr, LearnsOneAndTwoByteSystemExclusiveControls)
{
    struct CCase
    {
        const char* pszName;
        std::vector<Msg> values;     // the value bytes of each message, in order
        std::vector<int> states;     // the learn state after each
        std::vector<LONG> kinds;     // the last kind after each
    };
    // Two differing messages show how many bytes vary. With two bytes, the third message settles
    // the order: the byte that moves steadily in one direction is the most significant. In 1, 2, 3
    // with 5, 7, 9 both do, and the first is taken; in 5, 3, 4 with 1, 2, 3 only the second does;
    // in 1, 3, 2 with 5, 7, 6 neither does, so the state stays at 2. The kind is reported from the
    // message after the one that decides.
    const CCase cases[] = {
        {"one value byte", {{0x05}, {0x09}, {0x0C}}, {0, 1, 1}, {0, 0, 3}},
        {"two bytes, most significant first", {{0x01, 0x05}, {0x02, 0x07}, {0x03, 0x09}, {0x04, 0x01}},
         {0, 2, 3, 3}, {0, 0, 0, 4}},
        {"two bytes, least significant first", {{0x05, 0x01}, {0x03, 0x02}, {0x04, 0x03}, {0x00, 0x04}},
         {0, 2, 4, 4}, {0, 0, 0, 5}},
        {"two bytes with no monotonic run stay", {{0x01, 0x05}, {0x03, 0x07}, {0x02, 0x06}}, {0, 2, 2}, {0, 0, 0}},
    };
    const Msg prefix = {0xF0, 0x41, 0x10, 0x00};
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        CInputWorld world;
        world.Mgr().SetLearning(TRUE);
        for (size_t i = 0; i < c.values.size(); ++i) {
            SCOPED_TRACE(i);
            Msg message = prefix;
            message.insert(message.end(), c.values[i].begin(), c.values[i].end());
            message.push_back(0xF7);
            world.Play(message);
            EXPECT_EQ(c.states[i], world.Mgr().GetLearnState());
            EXPECT_EQ(c.kinds[i], world.Mgr().GetLastKind());
        }
        // What stays the same before and after the varying bytes becomes the prefix and suffix of
        // the learned control.
        EXPECT_EQ(prefix, world.Mgr().GetLearnedPrefix());
        EXPECT_EQ(Msg{0xF7}, world.Mgr().GetLearnedSuffix());
    }
}

TEST(MidiInConnectionMgr, RemembersTheLastMessage)
{
    CInputWorld world;
    // A note-on with velocity 0 means note-off in MIDI, yet its key and channel still have to be
    // remembered.
    world.Play({0x93, 64, 0});
    EXPECT_EQ(C::kNoteToggle, world.Mgr().GetLastKind());
    EXPECT_EQ(64, world.Mgr().GetLastNoteKey());
    EXPECT_EQ(3, world.Mgr().GetLastReceived().nChannel);
    // Controllers 101 and 100 select the RPN, 0 * 128 + 5 = 5, and 6 and 38 then carry its value.
    // The four messages together must be remembered as one RPN and not as a controller.
    for (const Msg& message : {Msg{0xB2, 101, 0}, Msg{0xB2, 100, 5}, Msg{0xB2, 6, 1}, Msg{0xB2, 38, 2}})
        world.Play(message);
    EXPECT_EQ(C::kRpn, world.Mgr().GetLastKind());
    EXPECT_EQ(5, world.Mgr().GetLastRpnNumber());
    world.Play({0xE1, 0, 64});
    EXPECT_EQ(C::kPitchWheel, world.Mgr().GetLastKind());
}

// 1,000 connections on 1,000 parameters, 10^5 controller messages among them (controllers
// 0..63: above them lie the ones that select and step RPNs).
TEST(MidiInConnectionMgr, DispatchAllocatesNothing)
{
    CInputWorld world;
    std::vector<CMidiInConnection*> connections;
    for (int i = 0; i < 1000; ++i) {
        // i / 64 runs from 0 to 15 and the controller is i % 64, so each connection has a key to
        // itself and each message has one receiver.
        CMidiInConnection* p = world.Make(C::kController, i / 64, i);
        ASSERT_NE(nullptr, p);
        ASSERT_EQ(S_OK, p->SetControllerNum(static_cast<WORD>(i % 64)));
        ASSERT_EQ(S_OK, p->Register());
        connections.push_back(p);
    }
    // The first message reads the input options once (kept for the program's life); the count
    // starts after it, whichever test ran first.
    world.Mgr().OnShortMsg(PackShortMsg(0xB0, 0, 0));
    {
        CAllocationCount count;
        for (int i = 0; i < 100000; ++i) {
            // 7 and 1000 have no common factor, so the steps visit all 1,000 connections before
            // repeating, 100 times each over the loop.
            const int nConnection = (i * 7) % 1000;
            world.Mgr().OnShortMsg(PackShortMsg(0xB0 | nConnection / 64, nConnection % 64, i % 128));
        }
        EXPECT_EQ(0, count.Allocations());
    }
    // The count sees allocations: a system-exclusive message becomes an event with a copy.
    CAllocationCount control;
    world.Play({0xF0, 0x41, 0x10, 0x00, 0x05, 0xF7});
    EXPECT_GT(control.Allocations(), 0);
    // The last message has i = 99999: value 99999 % 128 = 31 for connection 699993 % 1000 = 993.
    // This shows that the counted messages really were delivered.
    EXPECT_DOUBLE_EQ((99999 % 128) / 127.0, ParamValue(connections[(99999 * 7) % 1000]));
}

// The first connection made on a manager starts observation; the active-project switch stops
// and restarts it.
TEST(MidiInConnectionMgr, SeesInputWhileObserving)
{
    CInputWorld world;
    CMidiInConnection* p = world.Make(C::kController);
    ASSERT_NE(nullptr, p);
    ASSERT_EQ(S_OK, p->Register());
    // Goes through the input monitor instead of straight to the manager, so it arrives only if the
    // manager is observing.
    CMidiInputMonitor::NotifyShortMsg(PackShortMsg(0xB0, 7, 127));
    EXPECT_DOUBLE_EQ(1.0, ParamValue(p));

    world.Mgr().StopObserving();
    CMidiInputMonitor::NotifyShortMsg(PackShortMsg(0xB0, 7, 0));
    EXPECT_DOUBLE_EQ(1.0, ParamValue(p));
    // Making another connection does not start it again: only the switch does.
    ASSERT_NE(nullptr, world.Make(C::kController));
    CMidiInputMonitor::NotifyShortMsg(PackShortMsg(0xB0, 7, 0));
    EXPECT_DOUBLE_EQ(1.0, ParamValue(p));

    // Starting twice is allowed and succeeds both times, so the project switch needn't know the
    // present state.
    EXPECT_TRUE(world.Mgr().StartObserving());
    EXPECT_TRUE(world.Mgr().StartObserving());
    CMidiInputMonitor::NotifyShortMsg(PackShortMsg(0xB0, 7, 0));
    EXPECT_DOUBLE_EQ(0.0, ParamValue(p));
}

TEST(MidiInConnectionMgr, LearningBuffersCanBeSetByTheDialog)
{
    CInputWorld world;
    world.Mgr().SetLearning(TRUE);
    const Msg previous = {0xF0, 0x41, 0x10, 0x00, 0x05, 0xF7};
    // Supplies the first of the two messages that learning compares. The one played next differs
    // in a single byte, 05 against 09, and that is enough to reach the one-byte state.
    ASSERT_EQ(S_OK, world.Mgr().SetPreviousMessage(previous.data(), static_cast<int>(previous.size())));
    world.Play({0xF0, 0x41, 0x10, 0x00, 0x09, 0xF7});
    EXPECT_EQ(CMidiInConnectionMgr::kLearnedOneByte, world.Mgr().GetLearnState());

    const Msg prefix = {0xF0, 0x43};
    ASSERT_EQ(S_OK, world.Mgr().SetLearnedPrefix(prefix.data(), 2));
    // A null pointer with length 0 clears the buffer, while a null pointer with a length, as with
    // SetOlderMessage below, is refused with E_POINTER.
    ASSERT_EQ(S_OK, world.Mgr().SetLearnedSuffix(nullptr, 0));
    EXPECT_EQ(prefix, world.Mgr().GetLearnedPrefix());
    EXPECT_TRUE(world.Mgr().GetLearnedSuffix().empty());
    EXPECT_EQ(E_POINTER, world.Mgr().SetOlderMessage(nullptr, 3));
}

// An owner may keep a connection past its manager: it is detached from its parameter, no
// longer registered, and cannot reach the manager that is gone.
TEST(MidiInConnectionMgr, ConnectionsOutliveTheirManagerDetached)
{
    CAutomationDocHolder doc;
    // Held by a smart pointer so that the manager can be destroyed in the middle of the test while
    // the connection lives on.
    auto pMgr = std::make_unique<CMidiInConnectionMgr>();
    CMidiInConnection* p = nullptr;
    ASSERT_EQ(S_OK, CMidiInConnection::Create(&p, doc.pDoc, pMgr.get()));
    InputPtr connection(p);
    ASSERT_EQ(S_OK, AttachToTrackVolume(p, 1));
    ASSERT_EQ(S_OK, p->Register());
    // The connection is still registered and attached at this moment, so the manager has to undo
    // both on its way out.
    pMgr.reset();
    IAutomationParam* pParam = nullptr;
    EXPECT_EQ(S_FALSE, p->GetParam(&pParam));
    EXPECT_FALSE(p->IsRegistered());
    // Registering needs a manager to file the connection with. It must fail cleanly here and not
    // follow a pointer to the old one.
    EXPECT_EQ(E_FAIL, p->Register());
}
