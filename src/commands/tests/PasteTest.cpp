/*
 * Drives the paste command end to end on small in-memory songs, and checks the dialog's rules
 * alone without a song. The song tests that paste fill the clipboard with the real copy command,
 * then either run the menu path, where a scripted answer edits the shared paste properties, or
 * build CPasteOptions and call RunNoDialog. Results are judged by clip or note starts, the undo
 * list, and the song's saved bytes compared before and after. The paste properties and the
 * clipboard are global, so the clipboard must be filled before a paste and both are reset around
 * each fixture test.
 */
#include "commands/Paste.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "CommandSong.h"
#include "commands/Copy.h"
#include "fileio/tests/WorkFileBytes.h"
#include "model/MeterMap.h"
#include "model/tests/FakeTrackParams.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/base/MessageBox.h"
#include "platform/base/SettingsKey.h"
#include "shell/SeqClipboard.h"

namespace {

// Keeps the tests independent: the paste properties and the clipboard outlive a test, so the
// constructor puts the first back to defaults and the destructor empties the second.
class CmdPaste : public CommandTest
{
protected:
    CmdPaste()
    {
        GetPasteProps() = CPasteProps();
        // Marks the stored choices as already read, so a paste starts from the defaults above and
        // not from what an earlier run or test stored.
        GetPasteProps().bLoaded = true;
    }
    ~CmdPaste() override
    {
        GetSeqClipboard().Release();
        SetAutoCrossfade(false);
    }

    // Copies the tracks' material between the ticks.
    void Copy(std::initializer_list<int> tracks, int nFrom, int nThru)
    {
        // The selection is cleared before and after, so neither an older selection widens the copy
        // nor the copied range steers the paste that follows. The helper returns void because
        // ASSERT_TRUE needs that.
        doc.GetSelection()->Clear();
        doc.SelectTracks(tracks);
        doc.GetSelection()->SetTimeRangeTicks(nFrom, nThru);
        CCmdCopy copy;
        ASSERT_TRUE(copy.Execute(doc.GetCommandSelection()));
        doc.GetSelection()->Clear();
    }
    // A missing track gives -1, which keeps it apart from an existing track without clips, 0.
    // Starts relies on this too: with -1 its loop never runs, so the null track is not touched.
    int StreamCount(int nTrack) const
    {
        CTrack* pTrack = song.pSeq->GetTrack(nTrack);
        return pTrack ? pTrack->GetStreamArray().GetCount() : -1;
    }
    std::vector<int> Starts(int nTrack) const
    {
        std::vector<int> starts;
        for (int i = 0; i < StreamCount(nTrack); ++i)
            starts.push_back(song.pSeq->GetTrack(nTrack)->GetStreamArray().GetAt(i)->GetClipStart().GetRoundedTicks());
        // Sorted so that the expected lists don't depend on the order in which the track holds its
        // clips.
        std::sort(starts.begin(), starts.end());
        return starts;
    }
};

}  // namespace

TEST_F(CmdPaste, CanEditPasteNeedsAClipboardAndNoRecording)
{
    song.Notes(0, 0, {0}, 960);
    const struct
    {
        bool bClipboard;
        bool bRecording;
        bool bExpected;
    } kCases[] = {{false, false, false}, {true, false, true}, {true, true, false}};
    for (const auto& c : kCases) {
        // Each row begins with an empty clipboard; without this the copy made for the second row
        // would still be there for any row after it.
        GetSeqClipboard().Release();
        if (c.bClipboard)
            Copy({0}, 0, 960);
        if (c.bRecording)
            m_transport.m_bRecording = true;
        else
            m_transport.m_bRecording = false;
        EXPECT_EQ(c.bExpected, CanEditPaste() != 0) << c.bClipboard << c.bRecording;
    }
    // The last row leaves the flag set, so it is cleared before the fixture is torn down.
    m_transport.m_bRecording = false;
}

// The aligned interval runs from the start of the start's measure to the start of the
// measure holding start + length, at least one measure (4/4: 3840 ticks each).
TEST_F(CmdPaste, AlignIntervalToMeasuresCountsFromTheStartsMeasure)
{
    const struct
    {
        int nStart;
        int nLength;
        // For 3000 + 5000 the end, 8000, lies in the measure that begins at 7680, and the start's
        // measure begins at 0, so 7680. For 3840 + 7680 the end, 11520, is itself a measure start:
        // 11520 - 3840 = 7680. For 100 + 0 both fall in the first measure, and the difference of 0
        // is raised to one measure, 3840.
        int nExpected;
    } kCases[] = {{0, 960, 3840}, {3000, 960, 3840}, {3000, 5000, 7680}, {3840, 7680, 7680}, {100, 0, 3840}};
    for (const auto& c : kCases) {
        const CXTime aligned = AlignIntervalToMeasures(song.pSeq, song.Ticks(c.nStart), song.Ticks(c.nLength));
        EXPECT_EQ(c.nExpected, aligned.GetRoundedTicks()) << c.nStart << "+" << c.nLength;
    }
}

// A menu paste through the dialog's values: every new track gets the parameter states of its
// clipboard track, one Undo gives the song back byte for byte.
TEST_F(CmdPaste, MenuPasteCopiesParamStatesToNewTracksAndUndoesWhole)
{
    song.Notes(0, 0, {0, 100}, 960);
    song.Notes(1, 0, {50}, 960);
    Copy({0, 1}, 0, 960);
    // The paste begins at the Now time, so the repetitions land at 3840 and, one interval of 3840
    // later, at 7680.
    song.pSeq->SetNowTicks(3840);
    // A pan parameter by track number (the clipboard's tracks 0 and 1 read those of the song's):
    // clipboard track 0 lands on track 1, which exists, and 1 on the new track 2.
    constexpr GUID kPan{0xB7BDD950, 0x001C, 0x11D4, {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
    // The third argument is the value and the fourth the state. pan1 differs from pan2 in both, so
    // a copy from clipboard track 1 to the new track 2 shows in each. pan3 belongs to a track the
    // paste doesn't reach and must see no calls.
    CStateParam pan0(kPan, -1, 0.2, 1), pan1(kPan, -1, 0.9, 0), pan2(kPan, -1, 0.5, 1), pan3(kPan, -1, 0.5, 1);
    CTrackParams params;
    params.m_params = {{0, &pan0}, {1, &pan1}, {2, &pan2}, {3, &pan3}};
    g_pTrackParams = &params;
    SetDocParamCollectionLookup(LookUpTrackParams);
    // Taken after the Now time is set, so the paste is the one change that Undo has to take back.
    const Bytes before = SaveBytes(song.pSeq);
    CAnsweredOptions answer(CCmdPaste::kCommandId, [](CCommand*, CSelection*) {
        CPasteProps& props = GetPasteProps();
        // The property counts tracks from 1, so 2 means track 1 here; CPasteOptions::nDestTrack in
        // the later tests counts from 0.
        props.destTrack.Set(2);
        // The new length reuses the converter of the current value, so its ticks are read on the
        // same time base.
        props.interval.Set(CXTime(props.interval.Get().GetConverter(), 3840));
        props.repetitions.Set(2);
        return TRUE;
    });
    RunPasteCommand(&doc);
    // The lookup and its pointer lead to objects on this test's stack. They are taken down before
    // the assertions below, as a failing ASSERT returns at once and would leave them pointing at
    // dead locals.
    SetDocParamCollectionLookup(nullptr);
    g_pTrackParams = nullptr;
    EXPECT_DOUBLE_EQ(0.9, pan2.m_dValue);
    EXPECT_EQ(0, pan2.m_nState);
    EXPECT_DOUBLE_EQ(0.9, pan1.m_dValue) << "an existing destination keeps its own";
    EXPECT_TRUE(pan3.m_calls.empty());
    ASSERT_EQ(1, doc.m_undoList.GetCount());
    EXPECT_EQ((std::vector<int>{50, 3840, 7680}), Starts(1)) << "the clip there and two repetitions";
    EXPECT_EQ(2, StreamCount(2));
    // The step's name is the Russian interface text, so the expectation holds while that
    // language's strings are in use.
    EXPECT_EQ("Вставить", std::string(doc.m_undoList.GetAt(0)->GetName().c_str()));
    ASSERT_TRUE(doc.m_undoList.Undo());
    EXPECT_EQ(before, SaveBytes(song.pSeq));
}

// Audio copied from a song of another bit depth is refused with its warning before the dialog:
// nothing changes and nothing goes on the undo list. Of the same format it pastes.
TEST_F(CmdPaste, AudioOfAnotherFormatIsRefused)
{
    song.AudioClip(0, 1);
    Copy({0}, 0, 960);
    ASSERT_TRUE(GetSeqClipboard().HoldsAudio());
    CAudDocument* pClipAudio = GetSeqClipboard().m_pSeq->GetAudDocument();
    ASSERT_NE(nullptr, pClipAudio);
    const int nDepth = pClipAudio->GetBitDepth();
    // Changing the depth of the clipboard's own audio stands in for a copy from another song. 16
    // becomes 24 and anything else becomes 16, so the new depth always differs from the old.
    ASSERT_TRUE(pClipAudio->SetBitDepth(nDepth == 16 ? 24 : 16));
    const Bytes before = SaveBytes(song.pSeq);
    // Static so that the lambda can count without a capture. It is set to 0 separately because a
    // static keeps its value if the test is repeated in one process.
    static int s_nDialogs;
    s_nDialogs = 0;
    {
        // The block ends the message box script and the scripted answer before the second paste
        // sets up its own, so that one starts with no recorded calls.
        CMessageBoxScript boxes;
        CAnsweredOptions answer(CCmdPaste::kCommandId, [](CCommand*, CSelection*) {
            ++s_nDialogs;
            return TRUE;
        });
        RunPasteCommand(&doc);
        ASSERT_EQ(1u, boxes.GetCalls().size());
        EXPECT_EQ("The clipboard Audio format does not match the current Project format (Sample Rate or Bit Depth).",
                  boxes.GetCalls()[0].strText);
    }
    EXPECT_EQ(0, s_nDialogs);
    EXPECT_EQ(0, doc.m_undoList.GetCount());
    EXPECT_EQ(before, SaveBytes(song.pSeq));

    // With the old depth back, the same clipboard must now pass; the format was the one thing in
    // the way.
    ASSERT_TRUE(pClipAudio->SetBitDepth(nDepth));
    CMessageBoxScript boxes;
    CAnsweredOptions answer(CCmdPaste::kCommandId, [](CCommand*, CSelection*) {
        GetPasteProps().destTrack.Set(2);
        return TRUE;
    });
    RunPasteCommand(&doc);
    EXPECT_TRUE(boxes.GetCalls().empty());
    EXPECT_EQ(1, doc.m_undoList.GetCount());
}

// Cancel, and a dialog that leaves nothing to paste, keep nothing.
TEST_F(CmdPaste, CancelOrNothingChosenPastesNothing)
{
    song.Notes(0, 0, {0}, 960);
    Copy({0}, 0, 960);
    const Bytes before = SaveBytes(song.pSeq);
    {
        CAnsweredOptions answer(CCmdPaste::kCommandId, CAnsweredOptions::Cancel);
        RunPasteCommand(&doc);
    }
    {
        // This dialog is confirmed, unlike the cancelled one above, so what stops the paste is
        // that every kind of material is switched off.
        CAnsweredOptions answer(CCmdPaste::kCommandId, [](CCommand*, CSelection*) {
            CPasteProps& props = GetPasteProps();
            // The list holds pointers so that Set reaches the shared properties; a list of values
            // would switch off copies.
            for (CPropBool* pKind : {&props.events, &props.tempos, &props.meters, &props.markers,
                                     &props.clipAutomation, &props.trackAutomation})
                pKind->Set(FALSE);
            return TRUE;
        });
        RunPasteCommand(&doc);
    }
    EXPECT_EQ(0, doc.m_undoList.GetCount());
    EXPECT_EQ(before, SaveBytes(song.pSeq));
}

// Replace wipes interval x repetitions from the start (from its measure's start when aligned);
// slide moves what follows by it; both in the paste's one undo step.
TEST_F(CmdPaste, ExistingMaterialIsWipedOrSlidBeforeThePaste)
{
    // The copied note lands at 1000 with an interval of 1000. Blend keeps 1500, 3000 and 6000.
    // Replace wipes 1000 to 2000 and loses 1500. Aligned, it wipes the whole first measure, 0 to
    // 3840, and loses 3000 as well, while the paste itself stays at 1000. Slide adds 1000 to each:
    // 2500, 4000, 7000.
    const struct
    {
        EPasteExisting existing;
        bool bAlign;
        std::vector<int> expected;   // the note starts on track 1 after the paste
    } kCases[] = {
        {EPasteExisting::kBlend, false, {1000, 1500, 3000, 6000}},
        {EPasteExisting::kReplace, false, {1000, 3000, 6000}},
        {EPasteExisting::kReplace, true, {1000, 6000}},
        {EPasteExisting::kSlide, false, {1000, 2500, 4000, 7000}},
    };
    for (const auto& c : kCases) {
        // A song and document of its own for each row, so the undo list starts empty. The
        // fixture's Copy works on the fixture's document, hence the copy written out below.
        CSong s;
        CFakeDocument d{s.pSeq};
        s.Notes(0, 0, {0}, 960);
        s.Notes(1, 0, {1500, 3000, 6000}, 7000);
        d.SelectTracks({0});
        d.GetSelection()->SetTimeRangeTicks(0, 960);
        CCmdCopy copy;
        ASSERT_TRUE(copy.Execute(d.GetCommandSelection()));
        d.GetSelection()->Clear();
        const Bytes before = SaveBytes(s.pSeq);
        CPasteOptions options;
        options.start = s.Ticks(1000);
        options.interval = s.Ticks(1000);
        options.nDestTrack = 1;
        options.existing = c.existing;
        options.bAlignToMeasures = c.bAlign;
        // RunNoDialog takes the interval as given, so the test aligns it first: 1000 + 1000 = 2000
        // is still in the first measure, which gives the minimum of 3840.
        if (c.bAlign)
            options.interval = AlignIntervalToMeasures(s.pSeq, options.start, options.interval);
        // Allocated with new because the undo list takes it over in Add. RunNoDialog doesn't put
        // the command on the list itself.
        auto* pPaste = new CCmdPaste(s.pSeq, options, false, nullptr);
        ASSERT_TRUE(pPaste->RunNoDialog(d.GetCommandSelection()));
        d.m_undoList.Add(pPaste);
        std::vector<int> starts;
        for (int i = 0; i < s.Track(1)->GetStreamArray().GetCount(); ++i) {
            CStream* pClip = s.Track(1)->GetStreamArray().GetAt(i);
            const int nStart = pClip->GetClipStart().GetRoundedTicks();
            const int nEnd = pClip->GetClipEnd().GetRoundedTicks();
            // A wipe can trim a clip and leave events outside its bounds, so only notes within the
            // clip count. The end is exclusive: a note on the border of two adjoining clips is
            // counted for the later one alone.
            for (const auto& span : Spans(pClip)) {
                if (span.first >= nStart && span.first < nEnd)
                    starts.push_back(span.first);
            }
        }
        std::sort(starts.begin(), starts.end());
        EXPECT_EQ(c.expected, starts) << static_cast<int>(c.existing) << c.bAlign;
        ASSERT_TRUE(d.m_undoList.Undo());
        EXPECT_EQ(before, SaveBytes(s.pSeq));
        GetSeqClipboard().Release();
    }
}

// A replace whose second clipboard track would land past the ordinary tracks fails before
// the wipe: nothing changes.
TEST_F(CmdPaste, ADestinationPastTheLastTrackFailsBeforeTheWipe)
{
    song.Notes(0, 0, {0}, 960);
    song.Notes(1, 0, {0}, 960);
    // The note at 500 lies inside the range to be replaced, 0 to 960. Clipboard track 0 fits on
    // track 2046 and track 1 would need 2047, so a wipe made before that check would show up in
    // the saved bytes.
    song.Notes(2046, 0, {500}, 960);
    Copy({0, 1}, 0, 960);
    const Bytes before = SaveBytes(song.pSeq);
    CPasteOptions options;
    options.start = song.Ticks(0);
    options.interval = song.Ticks(960);
    options.nDestTrack = 2046;
    options.existing = EPasteExisting::kReplace;
    // A local object suffices, since a failed command isn't handed to the undo list.
    CCmdPaste paste(song.pSeq, options, false, nullptr);
    EXPECT_FALSE(paste.RunNoDialog(doc.GetCommandSelection()));
    EXPECT_FALSE(paste.IsDone());
    EXPECT_EQ(before, SaveBytes(song.pSeq));
}

// The stored choices: what the dialog leaves is written under "PasteOptions" and read back
// once per run.
TEST_F(CmdPaste, OptionsRoundTripThroughTheRegistry)
{
    CPasteProps& props = GetPasteProps();
    props.toOneTrack.Set(TRUE);
    props.existing.Set(EPasteExisting::kSlide);
    props.tempos.Set(FALSE);
    props.nAdvanced = 1;
    StorePasteOptions();
    // Puts defaults over the shared properties, the loaded mark included, so the values checked
    // below can come only from the store.
    props = CPasteProps();
    LoadPasteOptions(GetSeqClipboard());
    EXPECT_TRUE(props.toOneTrack.Get());
    EXPECT_EQ(EPasteExisting::kSlide, props.existing.Get());
    EXPECT_FALSE(props.tempos.Get());
    EXPECT_EQ(1, props.nAdvanced);
    // kSlide is stored as the number 2. The fallback of -1 makes a value that was never written
    // fail too.
    EXPECT_EQ(1, CRegKey("PasteOptions", 0).GetInt("PasteDoWithExisting", -1) == 2);
}

// The dialog's rules with the clipboard's contents as input.
TEST(PasteDialogRules, ClipboardContentsDecideTheChoices)
{
    // Each material is a copy of the two-track MIDI one with a single field changed, so a
    // difference in outcome comes from that field.
    CPasteMaterial midi;
    midi.nTracks = 2;
    midi.bMidi = true;
    CPasteMaterial oneTrack = midi;
    oneTrack.nTracks = 1;
    CPasteMaterial mixed = midi;
    mixed.bAudio = true;
    CPasteMaterial sameSong = midi;
    sameSong.bSameSong = true;
    CPasteMaterial automation = midi;
    automation.bTrackAutomation = true;
    CPasteChoices chosen;
    // Asks for nearly everything at once, including choices that exclude each other, so that the
    // rules have something to clear.
    chosen.nRepetitions = 3;
    chosen.bToOneTrack = true;
    chosen.method = EPasteMethod::kExistingClips;
    chosen.bLinkRepetitions = true;
    chosen.bLinkToSource = true;
    chosen.bBus = true;
    chosen.bTrackAutomation = true;
    // Differs from the choices above in the method alone, which shows that kExistingClips is what
    // rules out linked repetitions.
    CPasteChoices linking = chosen;
    linking.method = EPasteMethod::kNewClips;
    CPasteChoices once;
    once.bAlign = true;
    // Asking to align has no effect with one blended repetition; the second makes alignment count,
    // and the interval stays disabled because alignment decides it.
    CPasteChoices aligned = once;
    aligned.nRepetitions = 2;
    using E = const CPasteEnabling&;
    using C = const CPasteChoices&;
    const struct
    {
        const char* pszName;
        CPasteMaterial material;
        CPasteChoices choices;
        std::function<void(E, C)> check;
    } kCases[] = {
        {"one track: to one track checked and fixed", oneTrack, once,
         [](E on, C c) { EXPECT_TRUE(c.bToOneTrack); EXPECT_FALSE(on.bToOneTrack); }},
        {"MIDI and audio: to one track cleared and fixed", mixed, chosen,
         [](E on, C c) { EXPECT_FALSE(c.bToOneTrack); EXPECT_FALSE(on.bToOneTrack); }},
        {"two MIDI tracks: to one track free", midi, chosen,
         [](E on, C c) { EXPECT_TRUE(c.bToOneTrack); EXPECT_TRUE(on.bToOneTrack); EXPECT_TRUE(on.bEvents); }},
        {"clips present: new clips forced", mixed, chosen,
         [](E on, C c) {
             // The choice asked for existing clips; audio on the clipboard overrides it.
             EXPECT_EQ(EPasteMethod::kNewClips, c.method);
             EXPECT_FALSE(on.bExistingClips);
             EXPECT_TRUE(on.bNewClips);
         }},
        {"no clips: either way", midi, chosen,
         [](E on, C c) { EXPECT_EQ(EPasteMethod::kExistingClips, c.method); EXPECT_TRUE(on.bExistingClips); }},
        {"one repetition blending: no interval, no align", midi, once,
         [](E on, C) { EXPECT_FALSE(on.bInterval); EXPECT_FALSE(on.bAlign); }},
        {"two repetitions aligned: align only", midi, aligned,
         [](E on, C) { EXPECT_FALSE(on.bInterval); EXPECT_TRUE(on.bAlign); }},
        {"linked repetitions need existing clips off", midi, chosen,
         [](E on, C c) { EXPECT_FALSE(on.bLinkRepetitions); EXPECT_FALSE(c.bLinkRepetitions); }},
        {"linked repetitions with new clips and three repetitions", midi, linking,
         [](E on, C c) { EXPECT_TRUE(on.bLinkRepetitions); EXPECT_TRUE(c.bLinkRepetitions); }},
        {"linked repetitions need more than one", midi, once,
         [](E on, C) { EXPECT_FALSE(on.bLinkRepetitions); }},
        {"link to source only from the same song", midi, chosen,
         [](E on, C c) { EXPECT_FALSE(on.bLinkToSource); EXPECT_FALSE(c.bLinkToSource); }},
        {"link to source from the same song", sameSong, chosen,
         [](E on, C c) { EXPECT_TRUE(on.bLinkToSource); EXPECT_TRUE(c.bLinkToSource); }},
        {"bus without track automation on the clipboard goes back to tracks", midi, chosen,
         [](E on, C c) {
             // The choice is changed back as well as disabled, and the track combo takes over. In
             // both bus cases exactly one of the two combos is enabled.
             EXPECT_FALSE(c.bBus);
             EXPECT_FALSE(on.bBusRadio);
             EXPECT_FALSE(on.bBusCombo);
             EXPECT_TRUE(on.bTrackCombo);
         }},
        {"bus with track automation: the bus combo instead of the track combo", automation, chosen,
         [](E on, C c) {
             EXPECT_TRUE(c.bBus);
             EXPECT_TRUE(on.bBusRadio);
             EXPECT_TRUE(on.bBusCombo);
             EXPECT_FALSE(on.bTrackCombo);
             EXPECT_TRUE(on.bTrackAutomation);
             EXPECT_FALSE(on.bTempos);
         }},
    };
    for (const auto& c : kCases) {
        // Names the row in a failure message, as the line reported lies in a lambda of the table.
        SCOPED_TRACE(c.pszName);
        // The rules correct the choices in place and return what is enabled, so they work on a
        // copy; the table is const.
        CPasteChoices choices = c.choices;
        const CPasteEnabling on = ApplyPasteDialogRules(c.material, choices);
        c.check(on, choices);
    }
}
