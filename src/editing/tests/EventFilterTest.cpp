/*
 * Checks which events the event filter lets through and how its three records are reset and
 * changed. A scope object makes a song, or none, the active one and leaves the records reset, so a
 * test starts from known ranges and then narrows them. Most checks go through record 0: a table
 * row sets a range or flag, an event is built, and the match result is compared with the row. The
 * records are shared by all tests here, so a test that frees or alters them depends on the next
 * scope to set them up again.
 */
#include "editing/EventFilter.h"

#include <gtest/gtest.h>

#include <functional>

#include "FilterFixture.h"
#include "SongFixture.h"
#include "model/MeterMap.h"

namespace {

using CScope = CActiveSongScope;

// One row: the two bounds as stored, the exclude flag, the value tested and the expected answer.
struct CRangeCase
{
    int nMin, nMax, nExclude, nValue;
    bool bPasses;
};

// The smaller bound counts as the bottom whichever field holds it, and both bounds belong to the
// range. So 100..20 takes 20, 60 and 100 but not 19 or 101. With exclude set the answer turns
// round: 19 and 101 pass, 20 and 60 fail.
TEST(EventFilter, CriterionTakesEitherBoundOrderAndExclude)
{
    const CRangeCase kCases[] = {
        {100, 20, 0, 20, true},  {100, 20, 0, 100, true}, {100, 20, 0, 60, true},
        {100, 20, 0, 19, false}, {100, 20, 0, 101, false},
        {100, 20, 1, 19, true},  {100, 20, 1, 101, true}, {100, 20, 1, 60, false},
        {100, 20, 1, 20, false},
        // Bounds compare unsigned: -1 is the largest value, so -1..5 holds 5 and up.
        {-1, 5, 0, 3, false},    {-1, 5, 0, 10, true},    {-1, 5, 0, -1, true},
    };
    CScope scope(nullptr);
    for (const CRangeCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.nMin << ".." << c.nMax << " exclude " << c.nExclude
                                        << " value " << c.nValue);
        CScope::SetRange(0, kCritNoteVelocity, c.nMin, c.nMax, c.nExclude);
        // The criterion is asked directly with a plain value, so no event and no kind flag has a
        // part in the answer.
        EXPECT_EQ(c.bPasses, EvtFilterCriterionMatch(c.nValue, CScope::Record(0), kCritNoteVelocity) != 0);
    }
}

// The event and the setup are functions, not values, because they must run inside the loop. A
// setup run while the table is being built would be wiped out by the reset before its row.
struct CMatchCase
{
    const char* szName;
    std::function<CEvent()> makeEvent;
    std::function<void()> setUp;   // changes record 0 from its reset state
    bool bPasses;
};

// Channels count from 0 here, so 15 is channel 16. The duration comes before the channel, so a row
// that is about the channel has to give a duration too.
CEvent NoteOf(int nKey, int nVelocity, int nDuration = 10, int nChannel = 0)
{
    CEvent event = ChannelEvent(CEvent::Note, nKey, nVelocity, nChannel);
    event.SetDuration(nDuration);
    return event;
}

// Banks are given as the event stores them, from 0, with 0xFFFF standing for no bank.
CEvent Patch(int nBank, int nPatch) { return ChannelEvent(CEvent::Patch, nBank, nPatch); }

// Sets nothing but the kind, which is enough where only the kind flag should decide.
CEvent OfKind(int nKind)
{
    CEvent event;
    event.SetKind(nKind, 0);
    return event;
}

// An event passes when its kind's flag is on and its values lie in the ranges that apply to that
// kind. Each row changes one thing from the reset record, so a failure points to one flag or one
// criterion.
TEST(EventFilter, MatchesByKindAndRanges)
{
    // The returned function copies its arguments, since it is called long after this one has
    // returned.
    auto range = [](int c, int nMin, int nMax, int nExclude = 0) {
        return [=] { CScope::SetRange(0, c, nMin, nMax, nExclude); };
    };
    auto kindOff = [](int nKind) { return [=] { CScope::Record(0).nKinds[nKind] = 0; }; };
    // A callable that does nothing. An empty std::function would throw when the loop calls it.
    const auto none = [] {};
    // A key bound from 0x80 up means a pitch class in any octave: 0x80 is C, so keys 0, 48 and 120
    // pass, while 62 leaves 2 after division by 12 and fails. 0x87 is class 7, which key 67 has.
    // Banks are tested one higher than stored: 0 as 1 and 16383 as 16384. No bank tests as 0, so
    // it passes the reset range 0-16384 but not 1-16384.
    const CMatchCase kCases[] = {
        {"a note passes the reset record", [] { return NoteOf(60, 100); }, none, true},
        {"its kind flag off fails it", [] { return NoteOf(60, 100); }, kindOff(kFiltNote), false},
        {"key at the top bound", [] { return NoteOf(72, 1); }, range(kCritNoteKey, 60, 72), true},
        {"key above it", [] { return NoteOf(73, 1); }, range(kCritNoteKey, 60, 72), false},
        {"pitch class C, low C", [] { return NoteOf(0, 1); }, range(kCritNoteKey, 0x80, 0x80), true},
        {"pitch class C, high C", [] { return NoteOf(120, 1); }, range(kCritNoteKey, 0x80, 0x80), true},
        {"pitch class C ignores exclude", [] { return NoteOf(48, 1); }, range(kCritNoteKey, 0x80, 0x80, 1), true},
        {"pitch class C, a D", [] { return NoteOf(62, 1); }, range(kCritNoteKey, 0x80, 0x80), false},
        {"velocity 0 at the bottom", [] { return NoteOf(60, 0); }, range(kCritNoteVelocity, 0, 10), true},
        {"velocity 127 outside 0-126", [] { return NoteOf(60, 127); }, range(kCritNoteVelocity, 0, 126), false},
        {"a long note in the reset durations", [] { return NoteOf(60, 1, 100000); }, none, true},
        {"a long note above 16 bits of range", [] { return NoteOf(60, 1, 100000); },
         range(kCritNoteDuration, 0, 65535), false},
        {"channel outside", [] { return NoteOf(60, 1, 10, 9); }, range(kCritChannel, 0, 8), false},
        {"channel 16 of 1-16", [] { return NoteOf(60, 1, 10, 15); }, range(kCritChannel, 0, 15), true},
        {"key aftertouch pitch class", [] { return ChannelEvent(CEvent::KeyAft, 67, 5); },
         range(kCritAftKey, 0x87, 0x87), true},
        {"key aftertouch pressure", [] { return ChannelEvent(CEvent::KeyAft, 67, 5); },
         range(kCritAftPressure, 6, 127), false},
        {"controller number", [] { return ChannelEvent(CEvent::Control, 7, 100); },
         range(kCritControlNum, 7, 7), true},
        {"controller value", [] { return ChannelEvent(CEvent::Control, 7, 100); },
         range(kCritControlValue, 0, 99), false},
        {"patch number", [] { return Patch(0xFFFF, 5); }, range(kCritPatch, 6, 127), false},
        {"no bank in the reset range", [] { return Patch(0xFFFF, 5); }, none, true},
        {"no bank outside 1-16384", [] { return Patch(0xFFFF, 5); }, range(kCritBank, 1, 16384), false},
        {"bank 0 tests as 1", [] { return Patch(0, 5); }, range(kCritBank, 1, 1), true},
        {"bank 16383 at the top", [] { return Patch(16383, 5); }, range(kCritBank, 16384, 16384), true},
        {"channel pressure", [] { return ChannelEvent(CEvent::ChanAft, 40); },
         range(kCritChanPressure, 41, 127), false},
        {"wheel centre", [] { return ChannelEvent(CEvent::Wheel, 8192); }, range(kCritWheel, 8192, 16383), true},
        {"wheel below centre", [] { return ChannelEvent(CEvent::Wheel, 8191); },
         range(kCritWheel, 8192, 16383), false},
        {"wheel flag off", [] { return ChannelEvent(CEvent::Wheel, 8192); }, kindOff(kFiltWheel), false},
        {"RPN number", [] { return ChannelEvent(CEvent::Rpn, 16383, 0); }, range(kCritRpnNum, 0, 16382), false},
        {"RPN value", [] { return ChannelEvent(CEvent::Rpn, 1, 16383); }, range(kCritRpnValue, 16383, 16383), true},
        {"NRPN number", [] { return ChannelEvent(CEvent::Nrpn, 300, 0); }, range(kCritNrpnNum, 300, 300), true},
        {"NRPN value", [] { return ChannelEvent(CEvent::Nrpn, 300, 5); }, range(kCritNrpnValue, 6, 9), false},
        {"NRPN flag off", [] { return ChannelEvent(CEvent::Nrpn, 300, 5); }, kindOff(kFiltNrpn), false},
        {"audio ignores the channel", [] { return OfKind(CEvent::Audio); }, range(kCritChannel, 5, 5), true},
        {"audio flag off", [] { return OfKind(CEvent::Audio); }, kindOff(kFiltAudio), false},
        {"text flag off", [] { return OfKind(CEvent::Text); }, kindOff(kFiltText), false},
        {"lyric flag off", [] { return OfKind(CEvent::Lyric); }, kindOff(kFiltLyric), false},
        {"hairpin flag off", [] { return OfKind(CEvent::Hairpin); }, kindOff(kFiltHairpin), false},
        {"chord flag off", [] { return OfKind(CEvent::Chord); }, kindOff(kFiltChord), false},
        {"bank reference flag off", [] { return OfKind(CEvent::SysxBank); }, kindOff(kFiltSysxBank), false},
        {"system-exclusive data flag off", [] { return OfKind(CEvent::SysxData); }, kindOff(kFiltSysxData), false},
        {"a kind without a flag passes", [] { return OfKind(CEvent::Kind9); },
         [] { CScope::OnlyKind(0, kFiltNote); }, true},
    };
    CScope scope(nullptr);
    for (const CMatchCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        // The rows share record 0, so without this reset the range or flag of one row would still
        // hold in the next. The second argument turns the kind flags on.
        ResetEvtFilter(0, 1);
        c.setUp();
        EXPECT_EQ(c.bPasses, EvtFilterMatch(0, c.makeEvent()) != 0);
    }
}

// Only indexes 0 to 2 have a record. Any other index used here means no filtering, not a
// rejection.
TEST(EventFilter, AnIndexOutsideTheRecordsPassesEverything)
{
    CScope scope(nullptr);
    // Index -1 reaches all the records and 0 turns their kind flags off. Record 0 then rejects the
    // note, which shows that the passes below come from the index and not from what a record
    // holds.
    ResetEvtFilter(-1, 0);
    const CEvent note = NoteOf(60, 100);
    EXPECT_FALSE(EvtFilterMatch(0, note));
    EXPECT_TRUE(EvtFilterMatch(3, note));
    EXPECT_TRUE(EvtFilterMatch(-1, note));
}

// Beats count from 1 within the measure and ticks from 0 within the beat.
struct CBeatCase
{
    const char* szName;
    int nTick;   // song tick of the note in 3/4
    int nBeatMin, nBeatMax, nTickMin, nTickMax;
    bool bPasses;
};

// With 960 ticks to a beat, song tick 2020 is beat 3, tick 100. Three beats make 2880 ticks, so
// tick 2880 is beat 1, tick 0 of the next measure.
TEST(EventFilter, BeatAndTickComeFromTheActiveSongsMeter)
{
    const CBeatCase kCases[] = {
        {"third beat", 2 * 960 + 100, 3, 3, 0, 959, true},
        {"not the first two", 2 * 960 + 100, 1, 2, 0, 959, false},
        {"tick within the beat", 2 * 960 + 100, 1, 3, 100, 100, true},
        {"tick below the range", 2 * 960 + 100, 1, 3, 101, 959, false},
        {"next measure starts at beat 1", 3 * 960, 1, 1, 0, 0, true},
    };
    CSong song;
    CMeterEntry meter;
    meter.nNumerator = 3;
    ASSERT_TRUE(song.pSeq->GetMeterMap()->SetEntry(0, meter, TRUE));
    CScope scope(song.pSeq);
    for (const CBeatCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        // Each row overwrites both ranges, so the loop needs no reset in between.
        CScope::SetRange(0, kCritBeat, c.nBeatMin, c.nBeatMax);
        CScope::SetRange(0, kCritTick, c.nTickMin, c.nTickMax);
        const CEvent note = ChannelEvent(CEvent::Note, 60, 64, 0, c.nTick);
        EXPECT_EQ(c.bPasses, EvtFilterMatch(0, note) != 0);
        // Events that are no channel events never test beat and tick.
        EXPECT_TRUE(EvtFilterMatch(0, OfKind(CEvent::Text)));
    }
}

// A beat can't be worked out without a song's meter, so even ranges of a single value are passed
// over when no song is active.
TEST(EventFilter, WithoutAnActiveSongBeatAndTickPass)
{
    CScope scope(nullptr);
    CScope::SetRange(0, kCritBeat, 5, 5);
    CScope::SetRange(0, kCritTick, 7, 7);
    EXPECT_TRUE(EvtFilterMatch(0, NoteOf(60, 100)));
}

// The beat maximum of 7 is the numerator of the meter added at measure 3, so the reset has to look
// beyond the song's opening meter. The tick maximum of 959 is the last tick of a 960-tick beat.
// The meter is added before the scope is made, because the scope's reset reads it.
TEST(EventFilter, ResetGivesEveryCriterionItsRange)
{
    CSong song;
    CMeterEntry meter;
    meter.nMeasure = 3;
    meter.nNumerator = 7;
    meter.nDenomPower = 3;
    ASSERT_TRUE(song.pSeq->GetMeterMap()->AddMeter(meter));
    CScope scope(song.pSeq);
    // Indexed by the criterion constants, so a change in their order must be followed here.
    const int kMax[kCritCount] = {127, 127, 2147483647, 127, 127, 127, 127, 127, 127,
                                  16383, 15, 7, 959, 16384, 16383, 16383, 16383, 16383};
    for (int r = 0; r < 3; ++r) {
        const SEvtFilter& record = CScope::Record(r);
        for (int k = 0; k < kFiltKindCount; ++k)
            EXPECT_EQ(1, record.nKinds[k]) << "record " << r << " kind " << k;
        for (int c = 0; c < kCritCount; ++c) {
            SCOPED_TRACE(testing::Message() << "record " << r << " criterion " << c);
            EXPECT_EQ(c == kCritBeat ? 1 : 0, record.criteria[c].nMin);
            EXPECT_EQ(kMax[c], record.criteria[c].nMax);
            EXPECT_EQ(0, record.criteria[c].nExclude);
        }
    }
}

// With no song to give limits, both keep the plain 0 to 127, and the beat minimum is 0 instead of
// 1.
TEST(EventFilter, ResetWithoutSongLeavesBeatAndTickAtTheDefault)
{
    CScope scope(nullptr);
    for (int c : {kCritBeat, kCritTick}) {
        EXPECT_EQ(0, CScope::Record(0).criteria[c].nMin);
        EXPECT_EQ(127, CScope::Record(0).criteria[c].nMax);
    }
}

// The odd values 3, 4 and 1 serve as marks: where they survive, no reset has reached the record.
TEST(EventFilter, ResetByIndexAndKinds)
{
    CScope scope(nullptr);
    CScope::SetRange(1, kCritPatch, 3, 4, 1);
    CScope::SetRange(2, kCritPatch, 3, 4, 1);
    CScope::Record(1).nKinds[kFiltText] = 0;

    // Once the records exist, an index other than -1 to 2 is refused and nothing changes.
    EXPECT_FALSE(ResetEvtFilter(3, 0));
    EXPECT_FALSE(ResetEvtFilter(-2, 0));
    EXPECT_EQ(3, CScope::Record(1).criteria[kCritPatch].nMin);

    // -1 for the kinds resets the ranges but keeps the flags.
    EXPECT_TRUE(ResetEvtFilter(1, -1));
    EXPECT_EQ(0, CScope::Record(1).criteria[kCritPatch].nMin);
    EXPECT_EQ(0, CScope::Record(1).criteria[kCritPatch].nExclude);
    EXPECT_EQ(0, CScope::Record(1).nKinds[kFiltText]);
    EXPECT_EQ(1, CScope::Record(1).nKinds[kFiltNote]);
    // Record 2 had the same marks as record 1 and keeps them, since only record 1 was named.
    EXPECT_EQ(3, CScope::Record(2).criteria[kCritPatch].nMin);

    EXPECT_TRUE(ResetEvtFilter(-1, 0));
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(0, CScope::Record(r).nKinds[kFiltNote]);
        EXPECT_EQ(0, CScope::Record(r).criteria[kCritPatch].nMin);
    }
}

// With no records yet, the call makes and resets all three before the index matters, so even 7
// succeeds. The same kind of index is refused once they exist.
TEST(EventFilter, FirstResetMakesAllRecordsWhateverTheIndex)
{
    FreeEvtFilters();
    EXPECT_TRUE(ResetEvtFilter(7, 0));
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(0, GetEvtFilter(r)->nKinds[kFiltWheel]);
    EXPECT_EQ(nullptr, GetEvtFilter(3));
    // Leaves no records with every flag off behind for a later test.
    FreeEvtFilters();
}

// The script commands take kinds as codes, 0xE0 for the wheel and 1 for text, and silently drop a
// code or record that doesn't exist.
TEST(EventFilter, ScriptCommandsChangeOnlyValidTargets)
{
    CScope scope(nullptr);
    SetFilterKind(1, 0xE0, 0);
    SetFilterKind(1, 1, 0);
    SetFilterKind(1, 0xF0, 0);   // no such code
    SetFilterKind(3, 0x90, 0);   // no such record
    const SEvtFilter& search = CScope::Record(1);
    for (int k = 0; k < kFiltKindCount; ++k)
        EXPECT_EQ(k == kFiltWheel || k == kFiltText ? 0 : 1, search.nKinds[k]) << "kind " << k;

    // The third argument is the reverse of the stored flag: 0 here gives exclude 1. The bounds
    // keep only their low 16 bits, so 0x12345 becomes 0x2345 and -1 becomes 0xFFFF.
    SetFilterRange(1, kCritNoteDuration, 0, 0x12345, -1);
    EXPECT_EQ(0x2345, search.criteria[kCritNoteDuration].nMin);
    EXPECT_EQ(0xFFFF, search.criteria[kCritNoteDuration].nMax);
    EXPECT_EQ(1, search.criteria[kCritNoteDuration].nExclude);
    SetFilterRange(1, 18, 1, 1, 1);
    SetFilterRange(-1, 0, 1, 1, 1);
    EXPECT_EQ(0, search.criteria[kCritNoteKey].nMin);

    // A kinds argument of 5 still leaves the flag at 1, not 5.
    ResetFilter(2, 5);
    EXPECT_EQ(1, CScope::Record(2).nKinds[kFiltNote]);
    ResetFilter(2, 0);
    EXPECT_EQ(0, CScope::Record(2).nKinds[kFiltNote]);
}

}  // namespace
