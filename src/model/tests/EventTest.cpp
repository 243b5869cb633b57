/*
 * Exercises CEvent through its public calls and compares what it reads back with fixed
 * expectations. The tests rest on one layout: a kind byte, which may carry a channel in its low
 * half, and data bytes that each kind reads in its own way. They follow those bytes through kind
 * changes, copies and splits. Texts, messages, audio and shapes hang further data on the event,
 * and there the tests check that a copy or a split part does not share it. The audio tests also
 * compare the count of live engine events before and after, so an event not ended shows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/ResString.h"
#include "model/Event.h"
#include "model/ShapeEvent.h"
#include "model/resources.h"
#include "model/tests/FakeTimeEngineLink.h"
#include "model/tests/TestAudio.h"
#include "model/tests/TestServer.h"
#include "model/tests/TestTicks.h"

namespace {

// SetKind has to come first: it gives a new note its defaults (key 60, velocity 64, duration 960),
// which the setters then replace.
CEvent MakeNote(int nChannel, int nKey, int nVelocity, int nDuration)
{
    CEvent note;
    note.SetKind(CEvent::Note, 0);
    note.SetChannel(nChannel);
    note.SetKey(nKey);
    note.SetVelocity(nVelocity);
    note.SetDuration(nDuration);
    return note;
}

// Makes a pattern whose neighbours differ, so that a shifted or cut copy compares unequal. Values
// wrap at 256: byte 36 is 252 and byte 37 is 259 - 256 = 3.
std::vector<BYTE> Bytes(int nCount)
{
    std::vector<BYTE> bytes(static_cast<std::size_t>(nCount));
    for (int i = 0; i < nCount; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<BYTE>(i * 7);
    return bytes;
}

// Copies the message into a vector so that one comparison covers both length and content. A null
// pointer becomes an empty vector, and the length is then not read.
std::vector<BYTE> SysxOf(const CEvent& event)
{
    const BYTE* p = event.GetSysxBytes();
    return p ? std::vector<BYTE>(p, p + event.GetSysxLength()) : std::vector<BYTE>();
}

TEST(Event, NewKindsTakeTheirDefaults)
{
    CEvent note;
    note.SetKind(CEvent::Note, 0);
    EXPECT_EQ(60, note.GetKey());
    EXPECT_EQ(64, note.GetVelocity());
    EXPECT_EQ(960, note.GetDuration());
    EXPECT_EQ(0, note.GetEnharmonic());
    CTestServer server;
    // The duration is stored in ticks but CXTime counts in uticks, hence the factor kTick.
    EXPECT_EQ(960 * kTick, note.GetDurationTime(server.Get(), FALSE).GetTicks());

    CEvent patch;
    patch.SetKind(CEvent::Patch, 5);
    EXPECT_EQ(0xFFFF, patch.GetBank());
    // The second argument of SetKind is the time in whole ticks.
    EXPECT_EQ(5 * kTick, patch.GetTimeUTicks());

    CEvent wheel;
    wheel.SetKind(CEvent::Wheel, 0);
    EXPECT_EQ(0, wheel.GetWheelValue());
    // 16383 is the largest 14-bit value, so both seven-bit halves are full.
    wheel.SetWheelValue(16383);
    EXPECT_EQ(16383, wheel.GetWheelValue());
}

TEST(Event, KindDropsTheChannelOfChannelKindsOnly)
{
    struct CCase { int nKindByte; int nKind; bool bChannel; };
    // The low four bits of 0x95, 0x6F and 0x71 are a channel and must go: 0x95 becomes Note. In
    // 0x05 and 0x09 they are part of the kind itself, and dropping them would make Expression and
    // Kind9 the same.
    const CCase kCases[] = {
        {0x95, CEvent::Note, true},   {0x6F, CEvent::Rpn, true},        {0x71, CEvent::Nrpn, true},
        {0x05, CEvent::Expression, false}, {0xF0, CEvent::SysxBank, false}, {0x09, CEvent::Kind9, false},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.nKindByte);
        CEvent event;
        event.SetKind(c.nKindByte, 0);
        EXPECT_EQ(c.nKind, event.GetKind());
        EXPECT_EQ(c.bChannel, event.IsChannelEvent());
    }
}

// GetSysxBank reads data bytes 0-1 and GetBank bytes 2-3 of any kind: the raw encoding.
TEST(Event, RpnAndNrpnCarrySevenBitHalves)
{
    struct CCase {
        const char* szName; int nKind; int nNumber; int nValue; BOOL bFlag;
        int nBytes01; int nBytes23;
    };
    // Numbers and values are stored high half first, while the raw getters read the low byte
    // first. Number 300 is 2 * 128 + 44, so byte 0 is 2 and byte 1 is 44, read back as 2 | (44 <<
    // 8). Value 8192 is 64 * 128, so its high half is 0x40, and the flag adds 0x80 to the same
    // byte, which gives 0xC0.
    const CCase kCases[] = {
        {"NRPN 300", CEvent::Nrpn, 300, 0, FALSE, 2 | (44 << 8), 0},
        {"RPN value 8192 with flag", CEvent::Rpn, 0, 8192, TRUE, 0, 0xC0},
        {"RPN largest", CEvent::Rpn, 16383, 16383, FALSE, 0x7F7F, 0x7F7F},
        {"NRPN flag keeps the value", CEvent::Nrpn, 129, 1, TRUE, 1 | (1 << 8), 0x80 | (1 << 8)},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CEvent event;
        event.InitChannelEvent(c.nKind, 0, 0);
        event.SetControlNum(c.nNumber);
        event.SetControlValue(c.nValue, c.bFlag);
        EXPECT_EQ(c.nBytes01, event.GetSysxBank());
        EXPECT_EQ(c.nBytes23, event.GetBank());
        // Starts as neither TRUE nor FALSE, so a getter that leaves the flag unwritten fails the
        // check below.
        BOOL bFlag = -1;
        EXPECT_EQ(c.nNumber, event.GetControlNum());
        EXPECT_EQ(c.nValue, event.GetControlValue(&bFlag));
        EXPECT_EQ(c.bFlag, bFlag);
    }
}

TEST(Event, ChangingANoteToAPatchKeepsTheDataBytes)
{
    CEvent event = MakeNote(3, 64, 100, 960);
    event.SetNoteValue6(5);
    event.ChangeKind(CEvent::Patch, nullptr);
    EXPECT_EQ(CEvent::Patch, event.GetKind());
    EXPECT_EQ(3, event.GetChannel());
    // The bytes stay and only their reading changes: the key's byte is now the patch number, and
    // the low word of the duration, 960, is now the bank.
    EXPECT_EQ(64, event.GetPatch());
    EXPECT_EQ(960, event.GetBank());
    EXPECT_EQ(0, event.GetBankSelMethod());   // 100 is no method
    EXPECT_EQ(960, event.GetDuration());      // bytes 2-5 as they were
    EXPECT_EQ(5, event.GetNoteValue6());      // bytes 6-7 as they were

    // Going on to a kind with a key finds 64 again, since key and patch share a byte.
    event.ChangeKind(CEvent::KeyAft, nullptr);
    EXPECT_EQ(3, event.GetChannel());
    EXPECT_EQ(64, event.GetKey());
}

TEST(Event, ChangingToAnotherFamilyKeepsTheTimeInWholeTicks)
{
    CEvent note = MakeNote(3, 64, 100, 960);
    // Ten and a half ticks: the half shows which changes of kind keep the fraction.
    note.SetTimeUTicks(10 * kTick + kTick / 2);
    CEvent aftertouch(note);
    // Note and KeyAft use the same layout, so the velocity of 100 reads as pressure and the time
    // keeps its half tick.
    aftertouch.ChangeKind(CEvent::KeyAft, nullptr);
    EXPECT_EQ(100, aftertouch.GetPressure());
    EXPECT_EQ(10 * kTick + kTick / 2, aftertouch.GetTimeUTicks());

    // A text event stores its data differently, so the note's bytes do not carry over, the text
    // starts empty, and 10.5 ticks round up to 11.
    note.ChangeKind(CEvent::Text, nullptr);
    EXPECT_STREQ("", note.GetText());
    EXPECT_EQ(11 * kTick, note.GetTimeUTicks());
}

TEST(Event, TextsAreCopiedDeeplyAndEmptyOnesHoldNothing)
{
    CEvent text;
    text.InitTextEvent(CEvent::Lyric, "la");
    CEvent copy(text);
    // Changing the source after the copy is what would expose a shared text.
    text.SetText("lu");
    EXPECT_STREQ("la", copy.GetText());
    EXPECT_NE(copy.GetPayload(), text.GetPayload());

    CEvent empty;
    empty.InitTextEvent(CEvent::Text, "");
    CEvent emptyCopy(empty);
    // No payload is held for an empty text, yet GetText still gives a string that can be read.
    EXPECT_EQ(nullptr, emptyCopy.GetPayload());
    EXPECT_STREQ("", emptyCopy.GetText());

    CEvent chord;
    chord.InitTextEvent(CEvent::Chord, "Am7");
    // The string count is set before the frets, which are stored per string. A string given no
    // finger reads -1, as the copy shows below.
    ASSERT_TRUE(chord.SetChordStringCount(6));
    chord.SetChordFret(2, 5);
    CEvent chordCopy;
    // Goes through assignment, where the lyric above went through the copy constructor.
    chordCopy = chord;
    chord.SetChordFret(2, 7);
    EXPECT_STREQ("Am7", chordCopy.GetText());
    EXPECT_EQ(5, chordCopy.GetChordFret(2));
    EXPECT_EQ(-1, chordCopy.GetChordFinger(2));
}

// Messages from files carry 16- and 32-bit lengths; none may be cut to 8 bits.
TEST(Event, SysxDataKeepsItsWholeLength)
{
    // 300 does not fit in 8 bits; a length cut to a byte would be 300 - 256 = 44.
    const std::vector<BYTE> bytes = Bytes(300);
    CEvent sysx;
    sysx.InitSysxData(CEvent::SysxData, bytes.data(), 300);
    sysx.SetTimeFromTickValue(10);
    ASSERT_EQ(bytes, SysxOf(sysx));

    CEvent copy(sysx);
    EXPECT_EQ(bytes, SysxOf(copy));

    CTestServer server;
    CEvent first;
    // The message starts at tick 10 and the split is at 20. A message cannot be divided in time,
    // so both parts end up with all 300 bytes.
    copy.SplitAt(first, CXTime(server.Get(), 20));
    EXPECT_EQ(bytes, SysxOf(first));
    EXPECT_EQ(bytes, SysxOf(copy));

    sysx.ChangeKind(CEvent::SysxData, nullptr);
    // SysxData has no channel in its kind byte, so setting one must change neither the kind nor
    // the data.
    sysx.SetChannel(5);
    EXPECT_EQ(CEvent::SysxData, sysx.GetKind());
    EXPECT_EQ(bytes, SysxOf(sysx));

    // A length of zero empties the event even though the pointer passed is not null.
    sysx.SetSysxData(bytes.data(), 0);
    EXPECT_EQ(0, sysx.GetSysxLength());
    EXPECT_EQ(nullptr, sysx.GetSysxBytes());
}

TEST(Event, AudioSplitsIntoTheSamplesBeforeAndFromTheSplit)
{
    struct CCase {
        const char* szName; LONG nSplit; int nFirstKind; LONG nFirstSamples; int nKind; LONG nSamples;
    };
    // The split counts samples from the start. A part that would have no samples becomes kind None
    // instead of an empty audio event, and otherwise the two lengths add up to the whole: 400 +
    // 600 = 1000.
    const CCase kCases[] = {
        {"at the start", 0, CEvent::None, 0, CEvent::Audio, 1000},
        {"inside", 400, CEvent::Audio, 400, CEvent::Audio, 600},
        {"at the end", 1000, CEvent::Audio, 1000, CEvent::None, 0},
    };
    CTestServer server;
    const int nLiveBefore = CAudEvent::GetLiveCount();
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        {
            // The inner block ends both events before the live count is read again.
            CEvent audio;
            // The CTestAudio is a temporary that ends with this statement, so the event must hold
            // an engine event of its own.
            audio.InitAudio(CTestAudio(1000).Get());
            CXTime split(server.Get(), 0);
            split.SetSamples(c.nSplit, 0);
            CEvent first;
            audio.SplitAt(first, split);
            ASSERT_EQ(c.nFirstKind, first.GetKind());
            ASSERT_EQ(c.nKind, audio.GetKind());
            // A part of kind None has no engine event to ask for its length.
            if (first.GetAudEvent()) {
                EXPECT_EQ(c.nFirstSamples, first.GetAudEvent()->GetDuration());
            }
            if (audio.GetAudEvent()) {
                EXPECT_EQ(c.nSamples, audio.GetAudEvent()->GetDuration());
                // The event that was split becomes the later part, so its start moves to the split
                // point.
                EXPECT_EQ(c.nSplit, audio.GetTime(server.Get()).GetSamples(nullptr, 0));
            }
        }
        EXPECT_EQ(nLiveBefore, CAudEvent::GetLiveCount());
    }
}

// Each audio event owns its own engine event: made empty by a new kind, cloned by a copy, and
// ended with the event.
TEST(Event, AudioEventsOwnAnEngineEventEach)
{
    const int nLiveBefore = CAudEvent::GetLiveCount();
    {
        CEvent fresh;
        fresh.SetKind(CEvent::Audio, 0);
        ASSERT_NE(nullptr, fresh.GetAudEvent());
        EXPECT_EQ(0, fresh.GetAudEvent()->GetDuration());

        CTestAudio source(480);
        CEvent audio;
        audio.InitAudio(source.Get());
        CEvent copy(audio);
        ASSERT_NE(nullptr, copy.GetAudEvent());
        EXPECT_NE(source.Get(), audio.GetAudEvent());
        EXPECT_NE(audio.GetAudEvent(), copy.GetAudEvent());
        // Cutting 80 samples from the copy must leave the original at 480.
        ASSERT_TRUE(copy.GetAudEvent()->Delete(0, 80));
        EXPECT_EQ(480, audio.GetAudEvent()->GetDuration());
        // The four are those of fresh, source, audio and copy.
        EXPECT_EQ(nLiveBefore + 4, CAudEvent::GetLiveCount());

        // Stretched audio measures its length in uticks, else in samples.
        CTestServer server;
        audio.GetAudEvent()->SetStretchable(TRUE);
        audio.GetAudEvent()->SetUTicksPerSample(2.5);
        // The flag passed chooses the measure. With TRUE, 480 samples at 2.5 uticks each make
        // 1200; with FALSE the answer is the 480 samples, though the audio is still stretchable.
        EXPECT_EQ(1200, audio.GetDurationTime(server.Get(), TRUE).GetTicks());
        EXPECT_EQ(480, audio.GetDurationTime(server.Get(), FALSE).GetSamples(nullptr, 0));
    }
    EXPECT_EQ(nLiveBefore, CAudEvent::GetLiveCount());
}

TEST(Event, EveryKindShowsItsOwnNameAndColour)
{
    // The names below are looked up as resources, so these are registered first.
    RegisterModelResources();
    struct CCase { int nKindByte; const char* szName; int nColour; };
    // Channel bits do not affect the row: 0x93 and 0x6A are found by their upper half. Rows may be
    // shared, as 0x00 and 0x09 both show as KeyAft.
    const CCase kCases[] = {
        {0x93, "Замечание", 7}, {0xA0, "KeyAft", 8}, {0x00, "KeyAft", 8}, {0x09, "KeyAft", 8},
        {0x6A, "RPN", 9},       {0x7A, "NRPN", 9},   {0x08, "SysxData", 13}, {0x0A, "Shape", 9},
        {0x04, "Аудио", 14},    {0xF0, "SysxBank", 13},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.nKindByte);
        const CEventDisplayInfo& info = GetEventDisplayInfo(GetEventDisplayRow(c.nKindByte));
        EXPECT_STREQ(c.szName, LoadResString(nullptr, info.nNameId));
        EXPECT_EQ(c.nColour, info.nColorEntry);
    }
}

TEST(Event, NewShapesTakeANodeOnlyWhileASongPlays)
{
    CFakeTimeEngineLink engine;
    CEvent idle;
    idle.SetKind(CEvent::Shape, 4);
    EXPECT_EQ(nullptr, idle.GetShapeEvent());
    EXPECT_EQ(4 * kTick, idle.GetTimeUTicks());

    CTestServer server;
    // Set before SetKind, because that call decides whether a node is made.
    engine.m_pPlaying = server.Get();
    CEvent playing;
    playing.SetKind(CEvent::Shape, 4);
    ASSERT_NE(nullptr, playing.GetShapeEvent());
    EXPECT_EQ(0, playing.GetTimeUTicks());   // the node's time, which SetKind leaves at zero
}

// A linear node from tick 0 for 960 ticks, from 0.0 to 1.0, split at 480 ticks, meets itself at
// the value half way.
TEST(Event, ShapesSplitIntoTwoNodesMeetingAtTheSplitValue)
{
    CTestServer server;
    CShapeEvent node(server.Get());
    node.m_nShape = kShapeLinear;
    node.SetDuration(CXTime(server.Get(), 960));
    CEvent shape;
    shape.InitShape(&node);
    ASSERT_TRUE(shape.IsSplittable());
    ASSERT_TRUE(shape.HasMusicalTime());

    CEvent first;
    // The first argument receives the part before the split, and the event itself keeps the part
    // after it.
    shape.SplitAt(first, CXTime(server.Get(), 480));
    ASSERT_EQ(CEvent::Shape, first.GetKind());
    const CShapeEvent* pFirst = first.GetShapeEvent();
    const CShapeEvent* pSecond = shape.GetShapeEvent();
    EXPECT_EQ(0, first.GetTickTime());
    EXPECT_EQ(480, pFirst->m_duration.GetRoundedTicks());
    EXPECT_DOUBLE_EQ(0.5, pFirst->m_dEndValue);
    EXPECT_EQ(480, shape.GetTickTime());
    EXPECT_EQ(480, pSecond->m_duration.GetRoundedTicks());
    EXPECT_DOUBLE_EQ(0.5, pSecond->m_dStartValue);
    EXPECT_DOUBLE_EQ(1.0, pSecond->m_dEndValue);

    // A jump has no length: the first part takes a whole copy.
    CEvent jump;
    node.m_nShape = kShapeJump;
    jump.InitShape(&node);
    // The node still has its duration of 960 from above, so it is the shape and not a zero length
    // that prevents the cut. The event first still holds the earlier half and is filled anew.
    jump.SplitAt(first, CXTime(server.Get(), 480));
    EXPECT_FALSE(jump.IsSplittable());
    EXPECT_EQ(CEvent::Shape, first.GetKind());
    EXPECT_NE(jump.GetShapeEvent(), first.GetShapeEvent());
}

}   // namespace
