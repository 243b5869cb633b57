/*
 * Checks the two directions between bank select messages and patch events. Folding inserts a patch
 * event and takes its bank from controllers 0 and 32, or from a bank program change, found shortly
 * before it. Expanding turns a patch event back into messages, either sent to a device, written as
 * events at one time, or spaced over the ticks before the program change. Tables of cases drive
 * both, and streams are compared as packed messages with their ticks. Methods 0 to 3 choose how
 * the bank is carried: both controllers, controller 0, controller 32, or a program change.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/tests/EngineTestSong.h"
#include "model/PatchMessages.h"
#include "model/ShortMsg.h"

namespace {

constexpr int P = CEvent::Patch;
constexpr int C = CEvent::Control;
constexpr int N = CEvent::Note;

CEvent MakePatch(int nTick, int nChannel, int nPatch, int nMethod = 0, int nBank = kPatchNoBank)
{
    CEvent event;
    event.InitChannelEvent(CEvent::Patch, nBank, nPatch);
    event.SetBankSelMethod(nMethod);
    event.SetChannel(nChannel);
    event.SetTimeFromTickValue(nTick);
    return event;
}

// An event as the message it stands for, and its tick.
struct CMsgAt
{
    DWORD dwMsg;
    int nTick;
    bool operator==(const CMsgAt&) const = default;
};

// Lets GoogleTest print a mismatch as message@tick, with the message in hex. It sits in the same
// namespace as CMsgAt so that argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& os, const CMsgAt& m)
{
    return os << std::hex << m.dwMsg << std::dec << "@" << m.nTick;
}

// A patch event is reduced to its program change, so its bank and method do not show in the
// comparison and have to be checked separately.
DWORD AsMessage(const CEvent& e)
{
    if (e.GetKind() == CEvent::Control)
        return PackShortMsg(0xB0 | e.GetChannel(), e.GetControlNum(), e.GetControlValue());
    if (e.GetKind() == CEvent::Patch)
        return PackShortMsg(0xC0 | e.GetChannel(), e.GetPatch(), 0);
    return PackShortMsg(e.GetKind() | e.GetChannel(), e.GetKey(), e.GetVelocity());
}

// Ticks are read as absolute positions, which the expected ticks in the tables rely on.
std::vector<CMsgAt> StreamMessages(CStream* pStream)
{
    std::vector<CMsgAt> out;
    for (int i = 0; i < pStream->GetEventCount(); ++i) {
        CEvent event;
        pStream->GetEventAbs(event, i);
        out.push_back({AsMessage(event), event.GetTickTime()});
    }
    return out;
}

struct CEv
{
    int nKind;
    int nTick;
    int nChannel;
    int a;   // controller number, note key, or a patch event's program
    int b;   // controller value, note velocity
};

struct CFoldCase
{
    const char* szName;
    std::vector<CEv> before;
    int nPatchTick;
    BOOL bRemove;
    int nMethod;
    int nBank;
    std::vector<int> kept;   // indexes into before still in the stream, in order
};

// Both controllers give bank 1 * 128 + 2 = 130; a bank program of 104 gives 104 - 100 = 4.
// Controllers count up to 3840 ticks back and a bank program up to 120, both limits included. A
// note, even on another channel, protects the controllers before it from removal, but their values
// are still used: with a note between the two, only controller 32 goes.
const CFoldCase kFoldCases[] = {
    {"controllers 0 and 32: method 0", {{C, 0, 2, 0, 1}, {C, 10, 2, 32, 2}}, 20, TRUE, 0, 130, {}},
    {"without removal the controllers stay", {{C, 0, 2, 0, 1}, {C, 10, 2, 32, 2}}, 20, FALSE, 0, 130, {0, 1}},
    {"a note before the patch keeps both",
     {{C, 0, 2, 0, 1}, {C, 10, 2, 32, 2}, {N, 15, 5, 60, 64}}, 20, TRUE, 0, 130, {0, 1, 2}},
    {"a note between the controllers keeps controller 0",
     {{C, 0, 2, 0, 1}, {N, 5, 5, 60, 64}, {C, 150, 2, 32, 2}}, 200, TRUE, 0, 130, {0, 1}},
    {"controller 0 alone: method 1", {{C, 0, 2, 0, 3}}, 20, TRUE, 1, 3, {}},
    {"controller 32 alone: method 2", {{C, 0, 2, 32, 4}}, 20, TRUE, 2, 4, {}},
    {"controller 0 after 32 is not searched", {{C, 0, 2, 32, 4}, {C, 5, 2, 0, 1}}, 20, TRUE, 2, 4, {1}},
    {"the nearest controller wins", {{C, 0, 2, 32, 4}, {C, 5, 2, 32, 6}}, 20, TRUE, 2, 6, {0}},
    {"controllers up to 3840 ticks before count", {{C, 0, 2, 0, 3}}, 3840, TRUE, 1, 3, {}},
    {"controllers further back do not", {{C, 0, 2, 0, 3}}, 3841, TRUE, 0, kPatchNoBank, {0}},
    {"controllers on another channel do not", {{C, 0, 1, 0, 3}}, 20, TRUE, 0, kPatchNoBank, {0}},
    {"bank patch change: method 3", {{P, 0, 2, 104, 0}}, 100, TRUE, 3, 4, {}},
    {"a bank patch change wins over controllers", {{C, 0, 2, 0, 3}, {P, 5, 2, 104, 0}}, 100, TRUE, 3, 4, {0}},
    {"a bank patch change up to 120 ticks before counts", {{P, 0, 2, 127, 0}}, 120, TRUE, 3, 27, {}},
    {"a bank patch change further back does not", {{P, 0, 2, 104, 0}}, 121, TRUE, 0, kPatchNoBank, {0}},
    {"a patch event without a program is no bank patch", {{P, 0, 2, kPatchNoProgram, 0}}, 10, TRUE, 0, kPatchNoBank, {0}},
};

TEST(PatchMessages, FoldsBankSelectIntoThePatch)
{
    for (const CFoldCase& c : kFoldCases) {
        SCOPED_TRACE(c.szName);
        CTestSong song;
        for (const CEv& e : c.before) {
            if (e.nKind == P)
                song.pStream->InsertEventAt(song.pStream->GetEventCount(), MakePatch(e.nTick, e.nChannel, e.a));
            else
                song.Add(e.nKind, e.nTick, e.nChannel, e.a, e.b);
        }
        // Taken before the insert, because kept indexes the stream as it was before anything was
        // removed.
        const std::vector<CMsgAt> before = StreamMessages(song.pStream);
        // Starts with method 2 and bank 77, so a case that expects no bank also proves that the
        // patch's old bank is replaced, not left in place.
        const CEvent patch = MakePatch(c.nPatchTick, 2, 5, 2, 77);

        ASSERT_TRUE(InsertPatchWithBankSelect(patch, song.pStream, song.pStream->GetEventCount(), c.bRemove));

        std::vector<CMsgAt> expected;
        for (int i : c.kept)
            expected.push_back(before[i]);
        expected.push_back({PackShortMsg(0xC2, 5, 0), c.nPatchTick});
        EXPECT_EQ(expected, StreamMessages(song.pStream));
        // The patch was inserted at the end, so it is the last event however many bank events were
        // removed.
        const CEvent& folded = *song.pStream->GetChild(song.pStream->GetEventCount() - 1);
        EXPECT_EQ(c.nMethod, folded.GetBankSelMethod());
        EXPECT_EQ(c.nBank, folded.GetBank());
    }
}

// Bank and program messages of one patch event; every expansion gives these, in this order.
struct CExpandCase
{
    const char* szName;
    int nMethod;
    int nBank;
    int nPatch;
    std::vector<DWORD> messages;   // channel 3; program changes with data 2 zero
    std::vector<int> spacedTicks;  // where InsertPatchEventAsMessages puts them for tick 100
};

// Method 0 splits 130 into 130 / 128 = 1 and 130 % 128 = 2, and its top bank is 127 * 128 + 127 =
// 16383. Method 2 sends 300 / 128 = 2. Method 3 sends 100 + bank, so bank 40 would be 140 and is
// held at 127. The program change keeps the patch's tick and bank messages go one tick earlier
// each; with a bank only, tick 100 stays unused. An unknown method or a bank out of range drops
// the program change too.
const CExpandCase kExpandCases[] = {
    {"no bank, no program", 0, kPatchNoBank, kPatchNoProgram, {}, {}},
    {"no bank", 2, kPatchNoBank, 5, {PackShortMsg(0xC3, 5, 0)}, {100}},
    {"method 0", 0, 130, 5, {PackShortMsg(0xB3, 0, 1), PackShortMsg(0xB3, 32, 2), PackShortMsg(0xC3, 5, 0)}, {98, 99, 100}},
    {"method 0, highest bank", 0, 16383, 0,
     {PackShortMsg(0xB3, 0, 127), PackShortMsg(0xB3, 32, 127), PackShortMsg(0xC3, 0, 0)}, {98, 99, 100}},
    {"method 0, bank out of range", 0, 16384, 5, {}, {}},
    {"method 1", 1, 3, 5, {PackShortMsg(0xB3, 0, 3), PackShortMsg(0xC3, 5, 0)}, {99, 100}},
    {"method 1, bank only", 1, 3, kPatchNoProgram, {PackShortMsg(0xB3, 0, 3)}, {99}},
    {"method 2", 2, 4, 5, {PackShortMsg(0xB3, 32, 4), PackShortMsg(0xC3, 5, 0)}, {99, 100}},
    {"method 2, wide bank sends its high bits", 2, 300, 5, {PackShortMsg(0xB3, 32, 2), PackShortMsg(0xC3, 5, 0)}, {99, 100}},
    {"method 3", 3, 4, 7, {PackShortMsg(0xC3, 104, 0), PackShortMsg(0xC3, 7, 0)}, {99, 100}},
    {"method 3, bank 27", 3, 27, 7, {PackShortMsg(0xC3, 127, 0), PackShortMsg(0xC3, 7, 0)}, {99, 100}},
    {"method 3, larger banks stop at 127", 3, 40, 7, {PackShortMsg(0xC3, 127, 0), PackShortMsg(0xC3, 7, 0)}, {99, 100}},
    {"unknown method", 4, 1, 5, {}, {}},
};

TEST(PatchMessages, ExpandsEachMethodTheSameWayEverywhere)
{
    for (const CExpandCase& c : kExpandCases) {
        SCOPED_TRACE(c.szName);
        const CEvent patch = MakePatch(100, 3, c.nPatch, c.nMethod, c.nBank);

        // Output device: the template gives the channel and byte 3; a program change keeps its byte 2.
        std::vector<DWORD> sent;
        EmitPatchMessages(patch, 0x5A400003, [&](DWORD dwMsg) { sent.push_back(dwMsg); });
        // Program 5 on channel 3 packs to 0x05C3 and is expected as 0x5A4005C3. A controller has a
        // value of its own in byte 3, so it takes only the template's top byte.
        std::vector<DWORD> expectedSent;
        for (DWORD dwMsg : c.messages)
            expectedSent.push_back(dwMsg | 0x5A000000 | (ShortMsgStatus(dwMsg) == 0xC3 ? 0x400000 : 0));
        EXPECT_EQ(expectedSent, sent);

        // Events at the patch's time.
        CEvent out[3];
        // Three slots are enough: at most two bank messages and the program change.
        const int nCount = ExpandPatchEvent(patch, out);
        std::vector<CMsgAt> expanded;
        for (int i = 0; i < nCount; ++i)
            expanded.push_back({AsMessage(out[i]), out[i].GetTickTime()});
        std::vector<CMsgAt> expectedAt;
        for (DWORD dwMsg : c.messages)
            expectedAt.push_back({dwMsg, 100});
        EXPECT_EQ(expectedAt, expanded);

        // Events spaced before the program change, inserted at the given index.
        CTestSong song;
        // One note on each side of insertion index 1. Removing the first and last event afterwards
        // leaves just the inserted messages.
        song.Add(N, 0, 0, 60, 64);
        song.Add(N, 200, 0, 62, 64);
        // A patch with neither bank nor program writes nothing and still succeeds; other cases
        // without messages are failures.
        const bool bSendable = !c.messages.empty() || (c.nBank == kPatchNoBank && c.nPatch == kPatchNoProgram);
        EXPECT_EQ(bSendable, InsertPatchEventAsMessages(patch, song.pStream, 1) != FALSE);
        std::vector<CMsgAt> spaced = StreamMessages(song.pStream);
        spaced.erase(spaced.begin());
        spaced.pop_back();
        expectedAt.clear();
        for (size_t i = 0; i < c.messages.size(); ++i)
            expectedAt.push_back({c.messages[i], c.spacedTicks[i]});
        EXPECT_EQ(expectedAt, spaced);
    }
}

// Bank numbers that fit no method-0 bank still fit methods 1 to 3 on the wire, but a patch
// event made into events refuses any bank above 16383.
TEST(PatchMessages, WideBanksReachTheDeviceButNotEvents)
{
    const CEvent patch = MakePatch(0, 0, 5, 1, 20000);
    std::vector<DWORD> sent;
    EmitPatchMessages(patch, 0, [&](DWORD dwMsg) { sent.push_back(dwMsg); });
    // 20000 % 128 = 32, so only the low seven bits of the bank reach the device.
    EXPECT_EQ((std::vector<DWORD>{PackShortMsg(0xB0, 0, 20000 % 128), PackShortMsg(0xC0, 5, 0)}), sent);
    CEvent out[3];
    EXPECT_EQ(0, ExpandPatchEvent(patch, out));
}

// The first message goes as many steps before the patch as there are bank messages, but not below
// tick 0, and later ones stop at the patch's tick. Method 0 at tick 1 would start at -1, so it
// starts at 0 and continues 1, then 1 instead of 2.
TEST(PatchMessages, SpacedMessagesNeverFollowTheProgramTime)
{
    struct CCase { const char* szName; int nMethod; int nTick; int nStep; std::vector<int> ticks; };
    const CCase kCases[] = {
        {"method 0 at tick 0", 0, 0, 1, {0, 0, 0}},
        {"method 0 at tick 1", 0, 1, 1, {0, 1, 1}},
        {"method 0 at tick 2", 0, 2, 1, {0, 1, 2}},
        {"method 1 at tick 0", 1, 0, 1, {0, 0}},
        {"step 0 puts everything at the start", 0, 0, 0, {0, 0, 0}},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CTestSong song;
        ASSERT_TRUE(InsertPatchAsMessages(c.nMethod, 130, 5, 0, song.pStream, c.nTick, 0, c.nStep));
        std::vector<int> ticks;
        for (const CMsgAt& m : StreamMessages(song.pStream))
            ticks.push_back(m.nTick);
        EXPECT_EQ(c.ticks, ticks);
    }
}

// A bank stored as 0x8000..0xFFFE reads back negative; its messages would carry data bytes
// with bit 7 set, so nothing is written.
TEST(PatchMessages, NegativeBanksAreRefusedWhole)
{
    // 0xFF80 reads back as -128. Every method must refuse it before its first insert, so the
    // stream stays empty and no program change is left without its bank.
    for (int nMethod = 0; nMethod <= 3; ++nMethod) {
        SCOPED_TRACE(nMethod);
        CTestSong song;
        EXPECT_FALSE(InsertPatchEventAsMessages(MakePatch(10, 0, 5, nMethod, 0xFF80), song.pStream, 0));
        EXPECT_EQ(0, song.pStream->GetEventCount());
    }
}

}   // namespace
