/*
 * Checks the replace half of the event filter: a search record and a replace record each hold one
 * range per criterion, and a value found in the search range is mapped onto the replace range. The
 * first tests set ranges directly and pass single events through EvtFilterReplace, or look at the
 * records after the helpers that prepare them. The CmdInterpolate tests run the same records over
 * the selected track of a small song through the command, with undo and redo. The records are
 * shared state, so ranges left by one case stay in force until they are reset or overwritten.
 */
#include "editing/SearchReplace.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "FakeDocument.h"
#include "FilterFixture.h"
#include "SongFixture.h"
#include "foundation/PitchStr.h"
#include "model/MeterMap.h"

namespace {

using CScope = CActiveSongScope;

// Sets criterion c of the search record (1) and of the replace record (2).
void SearchAndReplace(int c, int nSearchMin, int nSearchMax, int nReplaceMin, int nReplaceMax,
                      int nExclude = 0)
{
    // The exclude flag belongs to the search record alone; the replace range has no such choice.
    CScope::SetRange(kFilterSearch, c, nSearchMin, nSearchMax, nExclude);
    CScope::SetRange(kFilterReplace, c, nReplaceMin, nReplaceMax);
}

struct CReplaceCase
{
    const char* szName;
    // Runs after both records are reset and before the event is made, so it needs to set only the
    // ranges that the case is about.
    std::function<void()> setUp;
    std::function<CEvent()> makeEvent;
    std::function<int(const CEvent&)> read;
    int nExpected;
};

CEvent KeyNote(int nKey, int nVelocity, int nDuration = 10)
{
    CEvent event = ChannelEvent(CEvent::Note, nKey, nVelocity);
    event.SetDuration(nDuration);
    return event;
}

// These readers are plain functions because they serve two callers: the std::function of a replace
// case and the function pointer that CmdInterpolate::Read takes.
int Key(const CEvent& event) { return event.GetKey(); }
int Velocity(const CEvent& event) { return event.GetVelocity(); }
int Duration(const CEvent& event) { return event.GetDuration(); }
int Spelling(const CEvent& event) { return event.GetEnharmonic(); }

// Works on its own copy of the event, so a case can wrap KeyNote in one expression.
CEvent Spelt(CEvent event, int nSpelling)
{
    event.SetEnharmonic(nSpelling);
    return event;
}

TEST(SearchReplace, MapsValuesFromTheSearchRangesOntoTheReplaceRanges)
{
    // The returned closure captures by value because it runs long after this call has ended. For
    // key criteria, x and y may be more than a plain key: 0x80 plus 0 to 11 is a pitch class that
    // keeps the note's octave, so 0x87 turns key 61 into 60 + 7 = 67. Key 122 with 0x8B would give
    // 120 + 11 = 131, above 127, so it drops an octave to 119. Bits from 8 up carry a spelling:
    // 0x262 is key 0x62 with spelling 2.
    auto map = [](int c, int a, int b, int x, int y, int nExclude = 0) {
        return [=] { SearchAndReplace(c, a, b, x, y, nExclude); };
    };
    // Leaves the records as the reset made them, which shows that the default ranges change no
    // value, even a duration of 100000.
    const auto none = [] {};
    // The mapping is linear and drops the fraction. Controller value 100 from 0..127 onto 0..63 is
    // 100 * 63 / 127 = 49.6, hence 49. A replace range given high to low inverts: velocity 100
    // onto 127..0 gives 27. With the range excluded, values outside 100..110 extend the same line:
    // velocity 0 would land at -1270 and is held at 0, velocity 127 would land near 343 and is
    // held at 127.
    const CReplaceCase kCases[] = {
        {"velocity onto one value", map(kCritNoteVelocity, 0, 127, 64, 64), [] { return KeyNote(60, 3); }, Velocity, 64},
        {"velocity 127 to 0 inverts 0", map(kCritNoteVelocity, 0, 127, 127, 0), [] { return KeyNote(60, 0); }, Velocity, 127},
        {"velocity 127 to 0 inverts 1", map(kCritNoteVelocity, 0, 127, 127, 0), [] { return KeyNote(60, 1); }, Velocity, 126},
        {"velocity 127 to 0 inverts 100", map(kCritNoteVelocity, 0, 127, 127, 0), [] { return KeyNote(60, 100); }, Velocity, 27},
        {"rescaling truncates", map(kCritNoteVelocity, 1, 127, 64, 100), [] { return KeyNote(60, 64); }, Velocity, 82},
        {"reset durations keep a long note", none, [] { return KeyNote(60, 1, 100000); }, Duration, 100000},
        {"reset durations keep a short note", none, [] { return KeyNote(60, 1, 1); }, Duration, 1},
        {"an excluded range extrapolates below and is held at 0",
         map(kCritNoteVelocity, 100, 110, 0, 127, 1), [] { return KeyNote(60, 0); }, Velocity, 0},
        {"and above, held at 127", map(kCritNoteVelocity, 100, 110, 0, 127, 1), [] { return KeyNote(60, 127); }, Velocity, 127},
        {"key onto one key", map(kCritNoteKey, 60, 60, 62, 62), [] { return KeyNote(60, 1); }, Key, 62},
        {"pitch class G keeps a low octave", map(kCritNoteKey, 0, 127, 0x87, 0x87), [] { return KeyNote(61, 1); }, Key, 67},
        {"pitch class G keeps a high octave", map(kCritNoteKey, 0, 127, 0x87, 0x87), [] { return KeyNote(121, 1); }, Key, 127},
        {"pitch class B above the top key drops an octave", map(kCritNoteKey, 0, 127, 0x8B, 0x8B),
         [] { return KeyNote(122, 1); }, Key, 119},
        {"a single replace pitch takes its spelling", map(kCritNoteKey, 60, 60, 0x262, 0x262),
         [] { return Spelt(KeyNote(60, 1), 1); }, Spelling, 2},
        {"an octave shift keeps the spelling", map(kCritNoteKey, 0, 115, 12, 127),
         [] { return Spelt(KeyNote(61, 1), 3); }, Spelling, 3},
        {"a new pitch class clears it", map(kCritNoteKey, 0, 127, 127, 0),
         [] { return Spelt(KeyNote(61, 1), 3); }, Spelling, 0},
        {"key aftertouch key", map(kCritAftKey, 0, 127, 0x80, 0x80), [] { return ChannelEvent(CEvent::KeyAft, 67, 9); },
         Key, 60},
        {"key aftertouch pressure", map(kCritAftPressure, 0, 127, 20, 20), [] { return ChannelEvent(CEvent::KeyAft, 67, 9); },
         [](const CEvent& e) { return e.GetPressure(); }, 20},
        {"controller number", map(kCritControlNum, 0, 127, 10, 10), [] { return ChannelEvent(CEvent::Control, 7, 100); },
         [](const CEvent& e) { return e.GetControlNum(); }, 10},
        {"controller value halves", map(kCritControlValue, 0, 127, 0, 63), [] { return ChannelEvent(CEvent::Control, 7, 100); },
         [](const CEvent& e) { return e.GetControlValue(); }, 49},
        {"patch", map(kCritPatch, 0, 127, 5, 5), [] { return ChannelEvent(CEvent::Patch, 3, 100); },
         [](const CEvent& e) { return e.GetPatch(); }, 5},
        {"no bank gets bank 0", map(kCritBank, 0, 16384, 1, 1), [] { return ChannelEvent(CEvent::Patch, 0xFFFF, 1); },
         [](const CEvent& e) { return e.GetBank(); }, 0},
        {"a bank becomes none", map(kCritBank, 0, 16384, 0, 0), [] { return ChannelEvent(CEvent::Patch, 7, 1); },
         [](const CEvent& e) { return e.GetBank(); }, 0xFFFF},
        {"reset banks keep a bank", none, [] { return ChannelEvent(CEvent::Patch, 300, 1); },
         [](const CEvent& e) { return e.GetBank(); }, 300},
        {"channel pressure", map(kCritChanPressure, 0, 127, 127, 127), [] { return ChannelEvent(CEvent::ChanAft, 3); },
         [](const CEvent& e) { return e.GetPressure(); }, 127},
        {"wheel onto the upper half", map(kCritWheel, 0, 16383, 8192, 16383), [] { return ChannelEvent(CEvent::Wheel, 0); },
         [](const CEvent& e) { return e.GetWheelValue(); }, 8192},
        {"RPN value", map(kCritRpnValue, 0, 16383, 16383, 0), [] { return ChannelEvent(CEvent::Rpn, 5, 1); },
         [](const CEvent& e) { return e.GetControlValue(); }, 16382},
        {"NRPN number", map(kCritNrpnNum, 0, 16383, 300, 300), [] { return ChannelEvent(CEvent::Nrpn, 5, 1); },
         [](const CEvent& e) { return e.GetControlNum(); }, 300},
        {"channel of a controller", map(kCritChannel, 0, 15, 9, 9), [] { return ChannelEvent(CEvent::Control, 7, 1, 2); },
         [](const CEvent& e) { return e.GetChannel(); }, 9},
    };
    CScope scope(nullptr);
    // Bank ranges count from one, with 0 for "no bank", while an event stores no bank as 0xFFFF.
    // So replacing with 1 gives bank 0, and replacing with 0 gives 0xFFFF.
    for (const CReplaceCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        // Without this reset, the ranges of the case before would also apply to this event.
        ResetEvtFilter(-1, 1);
        c.setUp();
        CEvent event = c.makeEvent();
        EvtFilterReplace(event);
        EXPECT_EQ(c.nExpected, c.read(event));
    }
}

TEST(SearchReplace, AudioTakesOnlyTheVelocity)
{
    CScope scope(nullptr);
    SearchAndReplace(kCritNoteVelocity, 0, 127, 90, 90);
    // A channel range is set as well, and the kind check below shows that it leaves an audio
    // event's kind alone.
    SearchAndReplace(kCritChannel, 0, 15, 4, 4);
    CEvent audio;
    audio.SetKind(CEvent::Audio, 0);
    EvtFilterReplace(audio);
    EXPECT_EQ(90, audio.GetVelocity());
    EXPECT_EQ(CEvent::Audio, audio.GetKind());
}

struct CSpellingCase
{
    int nKey;      // key signature
    int nPitch;    // the single replace pitch
    int nSpelling;
};

TEST(SearchReplace, SingleReplacePitchesTakeTheKeySignaturesSpelling)
{
    const CSpellingCase kCases[] = {
        {0, 62, IDiatonicString::esCommon},
        {1, 66, IDiatonicString::esCommon},
        {7, 65, IDiatonicString::esSharps},
        {-6, 66, IDiatonicString::esFlats},
        {-6, 0x86, IDiatonicString::esFlats},   // a pitch class is spelt as its pitch
    };
    CScope scope(nullptr);
    for (const CSpellingCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << "key " << c.nKey << " pitch " << c.nPitch);
        ResetEvtFilter(-1, 1);
        // Equal ends are what make this a single pitch. The aftertouch range 60 to 62 next to it
        // is the counterexample that must stay unspelt.
        CScope::SetRange(kFilterReplace, kCritNoteKey, c.nPitch, c.nPitch);
        CScope::SetRange(kFilterReplace, kCritAftKey, 60, 62);
        SetReplaceSpellings(c.nKey);
        const SEvtFilter::SCriterion& key = CScope::Record(kFilterReplace).criteria[kCritNoteKey];
        // The spelling is stored above the pitch's low byte, and both ends get it, so the range
        // still counts as a single pitch.
        EXPECT_EQ(c.nPitch | c.nSpelling << 8, key.nMin);
        EXPECT_EQ(c.nPitch | c.nSpelling << 8, key.nMax);
        // A range is no single pitch and gets no spelling.
        EXPECT_EQ(60, CScope::Record(kFilterReplace).criteria[kCritAftKey].nMin);
    }
    // A stored spelling stays.
    CScope::SetRange(kFilterReplace, kCritNoteKey, 0x366, 0x366);
    // The high byte already holds 3, so the key signature passed here must not overwrite it.
    SetReplaceSpellings(1);
    EXPECT_EQ(0x366, CScope::Record(kFilterReplace).criteria[kCritNoteKey].nMin);
}

TEST(SearchReplace, ReplaceTakesTheChannelKindsOfTheSearch)
{
    CScope scope(nullptr);
    // The two records start from opposite settings, all kinds off and all kinds on, so a kind that
    // was copied can be told from one left alone.
    ResetEvtFilter(kFilterSearch, 0);
    ResetEvtFilter(kFilterReplace, 1);
    CScope::Record(kFilterSearch).nKinds[kFiltWheel] = 1;
    CopySearchKindsToReplace();
    const SEvtFilter& replace = CScope::Record(kFilterReplace);
    for (int k = 0; k < kFiltKindCount; ++k) {
        // Channel kinds must follow the search record, where only the wheel is on. The other kinds
        // keep the replace record's 1.
        const bool bChannelKind = k <= kFiltWheel || k == kFiltRpn || k == kFiltNrpn;
        EXPECT_EQ(!bChannelKind || k == kFiltWheel ? 1 : 0, replace.nKinds[k]) << "kind " << k;
    }
}

// Track 1: notes with keys 60, 62, 60 and velocities 10, 20, 30, and a controller; track 2:
// one note that is not selected.
class CmdInterpolate : public ::testing::Test
{
protected:
    CmdInterpolate()
    {
        m_pOne = m_song.Stream(1, 0, {NoteAt(100, 60, 10), NoteAt(200, 62, 20), NoteAt(300, 60, 30),
                                      ChannelEvent(CEvent::Control, 7, 50, 0, 400)});
        m_pTwo = m_song.Stream(2, 0, {NoteAt(100, 60, 40)});
        // Only track 1 is selected, so the matching note with key 60 on track 2 shows whether the
        // command stays inside the selection.
        m_doc.SelectTracks({1});
    }

    static CEvent NoteAt(int nTick, int nKey, int nVelocity)
    {
        CEvent event = ChannelEvent(CEvent::Note, nKey, nVelocity, 0, nTick);
        event.SetDuration(10);
        return event;
    }
    // Reads every event of the stream, the controller in fourth place included. Its velocity reads
    // as its value, 50, while a note's control value reads as 0.
    std::vector<int> Read(CStream* pStream, int (*pfn)(const CEvent&)) const
    {
        std::vector<int> values;
        for (int i = 0; i < pStream->GetEventCount(); ++i)
            values.push_back(pfn(*pStream->GetChild(i)));
        return values;
    }
    static int ControlValue(const CEvent& event) { return event.GetControlValue(); }

    // The song comes first because the scope and the document below are built from its sequence.
    CSong m_song;
    CScope m_scope{m_song.pSeq};
    CStream* m_pOne = nullptr;
    CStream* m_pTwo = nullptr;
    CFakeDocument m_doc{m_song.pSeq};
};

TEST_F(CmdInterpolate, ReplacesMatchingSelectedEventsAsOneUndoStep)
{
    // Replacing key 60 with itself changes no key; it serves to limit the velocity change to notes
    // with key 60.
    SearchAndReplace(kCritNoteKey, 60, 60, 60, 60);
    SearchAndReplace(kCritNoteVelocity, 0, 127, 127, 0);
    SearchAndReplace(kCritControlValue, 0, 127, 0, 0);
    const std::vector<int> velocities = Read(m_pOne, Velocity);
    const std::vector<int> controls = Read(m_pOne, ControlValue);

    RunDocumentCommand(&m_doc, new CCmdInterpolate);

    ASSERT_EQ(1, m_doc.m_undoList.GetCount());
    // The notes with key 60 are inverted, 127 - 10 = 117 and 127 - 30 = 97. Key 62 fails the
    // search and keeps 20, and the controller's 50 becomes 0.
    EXPECT_EQ((std::vector<int>{117, 20, 97, 0}), Read(m_pOne, Velocity));
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), Read(m_pOne, ControlValue));
    EXPECT_EQ(std::vector<int>{40}, Read(m_pTwo, Velocity));

    ASSERT_TRUE(m_doc.m_undoList.Undo());
    EXPECT_EQ(velocities, Read(m_pOne, Velocity));
    EXPECT_EQ(controls, Read(m_pOne, ControlValue));
    ASSERT_TRUE(m_doc.m_undoList.Redo());
    EXPECT_EQ((std::vector<int>{117, 20, 97, 0}), Read(m_pOne, Velocity));
}

struct CSpeltReplaceCase
{
    int nKeySig, nFrom, nTo;
    std::vector<int> keys, spellings;   // of track 1's three notes afterwards
};

// C to D, then D to G-flat, as the filter page leaves the records: the single replace key spelt
// in the song's key signature. Notes that do not match keep their spelling.
TEST_F(CmdInterpolate, ReplaceKeysTakeTheKeySignaturesSpelling)
{
    // The cases build on each other in one song: the first turns 60, 62, 60 into three notes with
    // key 62, which the second then finds. The middle note does not match at first, so it has
    // spelling 0 until the second case.
    const CSpeltReplaceCase kCases[] = {
        {0, 60, 62, {62, 62, 62}, {IDiatonicString::esCommon, 0, IDiatonicString::esCommon}},
        {-6, 62, 66, {66, 66, 66}, {IDiatonicString::esFlats, IDiatonicString::esFlats, IDiatonicString::esFlats}},
    };
    for (const CSpeltReplaceCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.nFrom << " to " << c.nTo);
        CMeterEntry meter = m_song.pSeq->GetMeterMap()->GetEntry(0);
        meter.nKey = c.nKeySig;
        ASSERT_TRUE(m_song.pSeq->GetMeterMap()->SetEntry(0, meter, TRUE));
        // Writing the bare key also removes the spelling left by the case before.
        // SetReplaceSpellings keeps a stored one, so it must come after this.
        SearchAndReplace(kCritNoteKey, c.nFrom, c.nFrom, c.nTo, c.nTo);
        SetReplaceSpellings(m_song.pSeq->GetMeterMap()->GetEntry(0).nKey);

        CCmdInterpolate command;
        ASSERT_TRUE(command.Execute(m_doc.GetSelection()));

        const std::vector<int> keys = Read(m_pOne, Key);
        const std::vector<int> spellings = Read(m_pOne, Spelling);
        // Stops after three events to leave out the controller, which has no key to compare.
        EXPECT_EQ(c.keys, std::vector<int>(keys.begin(), keys.begin() + 3));
        EXPECT_EQ(c.spellings, std::vector<int>(spellings.begin(), spellings.begin() + 3));
    }
}

// Search ranges that match nothing leave the song alone, and the command is still one step.
TEST_F(CmdInterpolate, EventsFailingTheSearchAreUntouched)
{
    // The stream holds notes and a controller but no wheel event, so both value ranges below have
    // nothing to act on.
    CScope::OnlyKind(kFilterSearch, kFiltWheel);
    SearchAndReplace(kCritNoteVelocity, 0, 127, 1, 1);
    SearchAndReplace(kCritControlValue, 0, 127, 1, 1);
    CCmdInterpolate command;
    ASSERT_TRUE(command.Execute(m_doc.GetSelection()));
    EXPECT_EQ((std::vector<int>{10, 20, 30, 50}), Read(m_pOne, Velocity));
    EXPECT_EQ((std::vector<int>{0, 0, 0, 50}), Read(m_pOne, ControlValue));
}

}  // namespace
