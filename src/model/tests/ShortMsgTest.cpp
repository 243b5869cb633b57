// The messages a song's event sends at once: the key-offset rule at the ends of the key range,
// every channel kind with its status byte, and the channel the caller gives or the event's own.
#include <gtest/gtest.h>

#include <vector>

#include "model/Event.h"
#include "model/PatchMessages.h"
#include "model/ShortMsg.h"

namespace {

// Returns just the messages the call reports, so comparing with an expected vector checks their
// count and order as well as their bytes. Passing -1 for nChannel keeps the event's own channel.
std::vector<DWORD> MessagesOf(const CEvent& event, int nChannel, int nKeyOffset = 0, int nVelocityOffset = 0)
{
    DWORD out[kMaxEventShortMsgs] = {};
    const int nCount = EventShortMsgs(event, nChannel, nKeyOffset, nVelocityOffset, out);
    return std::vector<DWORD>(out, out + nCount);
}

// Channel 2 is what puts the 2 in the 0x92 status the note tests expect, since they pass -1.
CEvent Note(int nKey, int nVelocity)
{
    CEvent note;
    note.SetKind(CEvent::Note, 0);
    note.SetChannel(2);
    note.SetKey(nKey);
    note.SetVelocity(nVelocity);
    return note;
}

// Channel 5 differs from the 9 the kinds test passes, so a status ending in 9 shows that the
// caller's channel replaced the event's.
CEvent ChannelEvent(int nKind, int a, int b)
{
    CEvent event;
    event.InitChannelEvent(nKind, a, b);
    event.SetChannel(5);
    return event;
}

}   // namespace

// A transposed key that leaves 0..127 comes back by whole octaves, into 0..11 or 116..127, with
// its pitch class: a transposed part loses no notes.
TEST(EventShortMsgs, AKeyPushedOutOfRangeFoldsBackByOctaves)
{
    struct CKeyCase
    {
        const char* szName;
        int nKey;
        int nOffset;
        int nSent;
    };
    // The far cases need several octaves: 0 - 127 = -127, plus 11 * 12 gives 5; 127 + 127 = 254,
    // less 11 * 12 gives 122.
    const CKeyCase kCases[] = {
        {"0 unmoved", 0, 0, 0},
        {"127 unmoved", 127, 0, 127},
        {"into range", 60, 7, 67},
        {"onto the lowest key", 12, -12, 0},
        {"onto the highest key", 115, 12, 127},
        {"one below 0", 0, -1, 11},
        {"one past 127", 127, 1, 116},
        {"an octave past 127", 120, 12, 120},
        {"an octave below 0", 3, -12, 3},
        {"furthest below", 0, -127, 5},
        {"furthest above", 127, 127, 122},
    };
    for (const CKeyCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        // The folding is checked alone first, then through the whole message, so a failure shows
        // which of the two broke.
        EXPECT_EQ(c.nSent, TransposeKey(c.nKey, c.nOffset));
        EXPECT_EQ((std::vector<DWORD>{PackShortMsg(0x92, c.nSent, 100)}), MessagesOf(Note(c.nKey, 100), -1, c.nOffset));
    }
}

TEST(EventShortMsgs, AVelocityOffsetKeepsANoteSoundingAndANoteOffSilent)
{
    // 100 + 50 is held at the 7-bit limit, 127.
    EXPECT_EQ((std::vector<DWORD>{PackShortMsg(0x92, 60, 127)}), MessagesOf(Note(60, 100), -1, 0, 50));
    // 10 - 50 stops at 1 and not 0, because a MIDI note-on with velocity 0 means note off.
    EXPECT_EQ((std::vector<DWORD>{PackShortMsg(0x92, 60, 1)}), MessagesOf(Note(60, 10), -1, 0, -50));
    // Velocity 0 ignores the offset; otherwise a note off would start a note.
    EXPECT_EQ((std::vector<DWORD>{PackShortMsg(0x92, 60, 0)}), MessagesOf(Note(60, 0), -1, 0, 30));
}

TEST(EventShortMsgs, EachChannelKindGoesOutWithItsStatusOnTheChannelGiven)
{
    CEvent wheel;
    // The 14-bit value goes out low seven bits first: 0x2005 gives 5, then 0x40.
    wheel.InitValueEvent(CEvent::Wheel, 0x2000 + 5);
    wheel.SetChannel(5);
    CEvent patch = ChannelEvent(CEvent::Patch, 130, 7);   // bank 130 by controllers 0 and 32
    CEvent text;
    text.InitTextEvent(CEvent::Text, "words");
    struct CKindCase
    {
        const char* szName;
        CEvent event;
        std::vector<DWORD> messages;
    };
    // Numbers above 127 split into two 7-bit halves, high half first for RPN and NRPN: 0x81 gives
    // 1 and 1, 0x102 gives 2 and 2. The parameter number must precede its data, and the bank its
    // patch change.
    const CKindCase kCases[] = {
        {"key aftertouch", ChannelEvent(CEvent::KeyAft, 64, 33), {PackShortMsg(0xA9, 64, 33)}},
        {"controller", ChannelEvent(CEvent::Control, 7, 90), {PackShortMsg(0xB9, 7, 90)}},
        {"channel aftertouch", [] {
             CEvent e;
             e.InitValueEvent(CEvent::ChanAft, 44);
             return e;
         }(), {PackShortMsg(0xD9, 44, 0)}},
        {"wheel", wheel, {PackShortMsg(0xE9, 5, 0x40)}},
        {"RPN", ChannelEvent(CEvent::Rpn, 0x81, 0x102),
         {PackShortMsg(0xB9, 101, 1), PackShortMsg(0xB9, 100, 1), PackShortMsg(0xB9, 6, 2), PackShortMsg(0xB9, 38, 2)}},
        {"NRPN", ChannelEvent(CEvent::Nrpn, 0x81, 0x102),
         {PackShortMsg(0xB9, 99, 1), PackShortMsg(0xB9, 98, 1), PackShortMsg(0xB9, 6, 2), PackShortMsg(0xB9, 38, 2)}},
        {"patch", patch, {PackShortMsg(0xB9, 0, 1), PackShortMsg(0xB9, 32, 2), PackShortMsg(0xC9, 7, 0)}},
        {"not a channel message", text, {}},
    };
    for (const CKindCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(c.messages, MessagesOf(c.event, 9));
    }
    EXPECT_EQ((std::vector<DWORD>{PackShortMsg(0xB5, 7, 90)}), MessagesOf(ChannelEvent(CEvent::Control, 7, 90), -1))
        << "-1 keeps the event's own channel";
}
