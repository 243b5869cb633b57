// Clip Properties without windows: gathering the selected clips into the sheet's values,
// applying the edited values as one undo step, and the pitch and loop arithmetic the loop page
// shows.
#include "trackview/ClipProperties.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "CommandSong.h"
#include "fileio/tests/WorkFileBytes.h"
#include "model/Clip.h"
#include "model/StreamLoopRemix.h"
#include "trackview/resources.h"
#include "uikit/ColorTable.h"

namespace {

// What the exchange touches, read back from a clip.
struct CClipState
{
    std::string strName;
    COLORREF color;
    LONGLONG nShownStart;
    LONGLONG nLength;
    LONG nClipValue;
    // Compares every member, so one EXPECT_EQ on two states covers name, colour, start, length and
    // anchor together. A member added here joins all those checks.
    bool operator==(const CClipState&) const = default;
};

// Reads the clip afresh on each call, so a state taken before an edit stays as it was. A stream
// without a clip object reports an anchor of 0.
CClipState StateOf(CStream* pStream)
{
    LONG nValue = 0;
    if (const ClipPtr pClip{pStream->GetClip()})
        pClip->GetAnchorOffset(&nValue);
    // The start is also handed to GetTicks for the length: a length held in seconds covers a
    // different number of ticks depending on the tempo where it begins.
    const CXTime clipStart = pStream->GetClipStart();
    return {pStream->GetName().c_str(), pStream->GetClipColor(), clipStart.GetTicks(),
            pStream->GetLength().GetTicks(&clipStart), nValue};
}

void SetClipValue(CStream* pStream, LONG nValue)
{
    if (const ClipPtr pClip{pStream->GetClip()})
        pClip->SetAnchorOffset(nValue);
}

// Each test starts from two one-note clips in the song: "Bass" on track 0 from tick 0, 1000 long,
// and "Drums" on track 1 from tick 2000, 500 long. They differ in name, start and length but have
// no colour of their own, which the tests on shared values depend on.
class ClipPropertiesTest : public CommandTest
{
protected:
    ClipPropertiesTest()
    {
        RegisterTrackViewResources();
        CopyDefaultColors(1u << 24);
        m_pFirst = song.Stream(0, 0, {TimedNote(0, 10)}, 1000);
        m_pFirst->SetName("Bass");
        m_pSecond = song.Stream(1, 2000, {TimedNote(2000, 10)}, 500);
        m_pSecond->SetName("Drums");
    }

    // Replaces the whole selection. The ASSERT returns only from this helper, so a clip that
    // cannot be selected marks the test failed but the caller goes on.
    void Select(std::initializer_list<CStream*> clips)
    {
        doc.GetSelection()->Clear();
        for (CStream* pClip : clips)
            ASSERT_TRUE(doc.GetSelection()->SelectWholeStream(pClip));
    }

    // Runs the command with a sheet that edit changes.
    BOOL RunWith(const std::function<void(CClipSheetValues&)>& edit)
    {
        // The callback takes the place of the dialog: the command has already filled the sheet
        // when edit sees it, and TRUE answers as OK does. The result is the command's own, TRUE
        // when it changed something.
        return RunClipPropertiesCommand(doc.GetSelection(), [&](CClipSheetValues& sheet, CSeq*) {
            edit(sheet);
            return TRUE;
        });
    }

    CStream* m_pFirst = nullptr;
    CStream* m_pSecond = nullptr;
};

} // namespace

TEST_F(ClipPropertiesTest, SeveralClipsShareOnlyWhatTheyHaveInCommon)
{
    Select({m_pFirst, m_pSecond});
    CClipProperties record;
    CClipSheetValues sheet;
    // After FillSheet the bChanged flags of several clips tell which values they have in common,
    // not what the user has edited. A flag left FALSE keeps each clip's own value when the sheet
    // is applied.
    record.FillSheet(sheet, doc.GetSelection(), TRUE);
    EXPECT_FALSE(sheet.bSingleClip);
    EXPECT_FALSE(sheet.bNameChanged) << "the names differ";
    EXPECT_FALSE(sheet.bStartChanged);
    EXPECT_FALSE(sheet.bLengthChanged);
    EXPECT_TRUE(sheet.bColorChanged) << "both take their tracks' colour";
    // With no single track colour to show, the sheet falls back to the default.
    EXPECT_EQ(kClipDefaultColor, sheet.crTrack) << "tracks 0 and 1 differ in colour";
    EXPECT_EQ(0, sheet.nLinkedClips);
    EXPECT_FALSE(sheet.bHasAudio);

    Select({m_pFirst});
    CClipProperties single;
    // The sheet is reused on purpose: it still holds the results for two clips, so every value
    // checked below must be written again by this call.
    single.FillSheet(sheet, doc.GetSelection(), TRUE);
    EXPECT_TRUE(sheet.bSingleClip);
    EXPECT_EQ(std::string("Bass"), std::string(sheet.name.Get().c_str()));
    EXPECT_EQ(0, sheet.start.Get());
    EXPECT_EQ(1000, sheet.length.Get());
    EXPECT_EQ(GetTrackColor(0), sheet.crTrack);
    EXPECT_EQ(m_pFirst, sheet.pClip);
}

TEST_F(ClipPropertiesTest, ANameAppliesToEveryClipAndAnEmptyOneKeepsTheirs)
{
    const struct
    {
        const char* pszCase;
        const char* pszTyped;
        BOOL bChanged;   // what the page makes of the typed name
        const char* pszFirst;
        const char* pszSecond;
    } kCases[] = {
        {"typed", "Verse", TRUE, "Verse", "Verse"},
        {"left empty", "", FALSE, "Bass", "Drums"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszCase);
        // The row before may have renamed both clips, so the names are put back first; otherwise
        // "left empty" would start from "Verse".
        m_pFirst->SetName("Bass");
        m_pSecond->SetName("Drums");
        Select({m_pFirst, m_pSecond});
        EXPECT_EQ(c.bChanged, RunWith([&](CClipSheetValues& sheet) {
            sheet.name.Set(c.pszTyped);
            // The flag decides, not the text. The test sets it as the page would, so an empty name
            // with FALSE leaves both names alone.
            sheet.bNameChanged = c.bChanged;
        })) << "an undo step exactly when a name changes";
        EXPECT_EQ(c.pszFirst, std::string(m_pFirst->GetName().c_str()));
        EXPECT_EQ(c.pszSecond, std::string(m_pSecond->GetName().c_str()));
    }
}

// One undo step gives every value of every clip back, and redo takes them again.
TEST_F(ClipPropertiesTest, OneUndoRestoresEveryValueOfEveryClip)
{
    // Gives the second clip a start and length of its own, so that an undo which restored one
    // clip's values to both would show up.
    m_pSecond->SetStart(song.Ticks(3000));
    m_pSecond->SetLength(song.Ticks(1000));
    // The sheet is never told to change the anchors. Different values show that each clip keeps
    // its own through the edit.
    SetClipValue(m_pFirst, 7);
    SetClipValue(m_pSecond, 9);
    const CClipState first = StateOf(m_pFirst);
    const CClipState second = StateOf(m_pSecond);
    Select({m_pFirst, m_pSecond});
    ASSERT_TRUE(RunWith([](CClipSheetValues& sheet) {
        sheet.name.Set("Chorus");
        sheet.bNameChanged = TRUE;
        sheet.crColor = RGB(10, 20, 30);
        sheet.bColorChanged = TRUE;
        sheet.start.Set(4800);
        sheet.bStartChanged = TRUE;
        sheet.length.Set(1920);
        sheet.bLengthChanged = TRUE;
    }));
    // The sheet takes ticks, while the state read back is in the finer units of TicksToUTicks. The
    // last member is still 7, the first clip's untouched anchor.
    const CClipState changed{"Chorus", RGB(10, 20, 30), CXTime::TicksToUTicks(4800), CXTime::TicksToUTicks(1920), 7};
    EXPECT_EQ(changed, StateOf(m_pFirst));
    // The second clip cannot be compared with changed as a whole, because its anchor is 9 and not
    // 7.
    EXPECT_EQ(CXTime::TicksToUTicks(4800), StateOf(m_pSecond).nShownStart);
    EXPECT_EQ(9, StateOf(m_pSecond).nClipValue);
    // Two clips and four values make one step. It is an ASSERT because the next line reads entry
    // 0.
    ASSERT_EQ(1, doc.m_undoList.GetCount());
    EXPECT_EQ(std::string("Свойства клипа"), std::string(doc.m_undoList.GetAt(0)->GetName().c_str()));

    ASSERT_TRUE(doc.m_undoList.Undo());
    EXPECT_EQ(first, StateOf(m_pFirst));
    EXPECT_EQ(second, StateOf(m_pSecond));
    ASSERT_TRUE(doc.m_undoList.Redo());
    EXPECT_EQ(changed, StateOf(m_pFirst));
    EXPECT_EQ("Chorus", StateOf(m_pSecond).strName);
}

// Works on the action directly, without the undo list. The action swaps its values with the
// clip's, so running the same direction twice would swap them back; Undo and Redo therefore refuse
// when the action is already in that state.
TEST_F(ClipPropertiesTest, ARunActionExchangesOnlyFromItsState)
{
    const CClipState before = StateOf(m_pFirst);
    // The action comes back already applied and belongs to the caller, hence the unique_ptr.
    std::unique_ptr<CClipProperties> pAction(
        CClipProperties::CreateAndApply(m_pFirst, "Lead", RGB(1, 2, 3), song.Ticks(960), song.Ticks(480), 5));
    ASSERT_TRUE(pAction);
    EXPECT_TRUE(pAction->IsDone());
    EXPECT_FALSE(pAction->Redo()) << "done already";
    ASSERT_TRUE(pAction->Undo());
    EXPECT_EQ(before, StateOf(m_pFirst));
    EXPECT_FALSE(pAction->Undo()) << "undone already";
}

// Linked clips share their colour: every track that shows one hears of the change.
TEST_F(ClipPropertiesTest, ALinkedClipsColourTellsEveryTrackHoldingOne)
{
    CStream* pLinked = m_pFirst->Duplicate(song.Track(3), CStream::kDupLinked, nullptr);
    ASSERT_NE(nullptr, pLinked);
    Select({m_pFirst});
    // Drops the hints that making the linked copy may have sent, so that only those of the command
    // are counted.
    doc.m_hints.clear();
    ASSERT_TRUE(RunWith([](CClipSheetValues& sheet) {
        // The count leaves out the selected clip itself: one linked copy gives 1.
        EXPECT_EQ(1, sheet.nLinkedClips);
        sheet.crColor = RGB(200, 0, 0);
        sheet.bColorChanged = TRUE;
    }));
    EXPECT_EQ(RGB(200, 0, 0), pLinked->GetClipColor());
    // A set, because it matters which tracks hear of the change, not how often or in what order.
    std::set<intptr_t> tracks;
    for (const CHint& hint : doc.m_hints)
        if (hint.first == CBaseDocument::kHintTrackEvents)
            tracks.insert(hint.second);
    // Track 0 holds the edited clip and track 3 its linked copy, though only the first was
    // selected.
    EXPECT_EQ((std::set<intptr_t>{0, 3}), tracks);
}

TEST_F(ClipPropertiesTest, CancelChangesNothing)
{
    const CClipState before = StateOf(m_pFirst);
    Select({m_pFirst});
    // Calls the command directly because RunWith always answers OK. The name typed into the sheet
    // must go no further once the callback returns FALSE.
    EXPECT_FALSE(RunClipPropertiesCommand(doc.GetSelection(), [](CClipSheetValues& sheet, CSeq*) {
        sheet.name.Set("Never");
        return FALSE;
    }));
    EXPECT_EQ(before, StateOf(m_pFirst));
    EXPECT_EQ(0, doc.m_undoList.GetCount());
}

// An audio clip keeps its window in seconds: moving only its start to where another tempo holds
// keeps the window's length and form, and undo gives back the very bytes the song saved to.
TEST_F(ClipPropertiesTest, AStartOnlyMoveKeepsASecondsLengthAndUndoesExactly)
{
    CTempoEntry slow;
    slow.nTempo = 8000;   // 80 beats a minute from bar 3 on
    slow.nTick = 3840;
    ASSERT_TRUE(song.pSeq->GetTempoMap()->AddTempo(song.pSeq, slow, nullptr));
    // Two seconds of audio on track 2. The window set below opens half a second in and lasts one
    // second, so it lies inside the source.
    CStream* pAudio = song.AudioClip(2, 2);
    const LONG nRate = static_cast<LONG>(song.Conv()->GetSampleRate());
    CXTime half(song.Conv(), 0);
    CXTime second(song.Conv(), 0);
    half.SetSamples(nRate / 2, 0);
    second.SetSamples(nRate, 0);
    pAudio->SetOffset(half);
    pAudio->SetLength(second);
    // The test means nothing if the length is already in ticks, so this is checked before going
    // on.
    ASSERT_FALSE(pAudio->GetLength().IsTickForm());
    // The raw value is compared, not ticks: a trip through ticks and back could change the form or
    // round the length.
    const ULONGLONG nLength = pAudio->GetLength().GetRawValue();
    // The saved bytes stand for the complete song, so anything the move changes that gets saved is
    // covered, not just the fields read here.
    const Bytes before = SaveBytes(song.pSeq);

    Select({pAudio});
    // The new start lies beyond the tempo change at 3840, where a second covers another number of
    // ticks. No flag is set here: for a single clip the new start is applied all the same.
    ASSERT_TRUE(RunWith([](CClipSheetValues& sheet) { sheet.start.Set(7680); }));
    EXPECT_EQ(7680, pAudio->GetClipStart().GetRoundedTicks());
    EXPECT_EQ(nLength, pAudio->GetLength().GetRawValue()) << "the length, in seconds, is left alone";
    const Bytes after = SaveBytes(song.pSeq);
    // Without a difference here the comparisons after undo and redo would prove nothing.
    EXPECT_NE(before, after);

    ASSERT_TRUE(doc.m_undoList.Undo());
    EXPECT_EQ(before, SaveBytes(song.pSeq));
    ASSERT_TRUE(doc.m_undoList.Redo());
    EXPECT_EQ(after, SaveBytes(song.pSeq));
}

// A length typed for an audio clip is kept in seconds, measured from where the window opens.
TEST_F(ClipPropertiesTest, ATypedLengthKeepsTheClipsForm)
{
    CStream* pAudio = song.AudioClip(2, 2);
    CXTime second(song.Conv(), 0);
    second.SetSamples(static_cast<LONGLONG>(song.Conv()->GetSampleRate()), 0);
    // Set from samples, so the length is in seconds form before the command runs.
    pAudio->SetLength(second);
    Select({pAudio});
    ASSERT_TRUE(RunWith([](CClipSheetValues& sheet) { sheet.length.Set(480); }));
    const CXTime clipStart = pAudio->GetClipStart();
    EXPECT_FALSE(pAudio->GetLength().IsTickForm());
    // Rounded ticks, as a length in seconds need not fall on an exact tick. The clip's start is
    // passed because the conversion depends on the tempo there.
    EXPECT_EQ(480, pAudio->GetLength().GetRoundedTicks(&clipStart));
}

// Undo and redo change the clip while the engine is paused, as every other clip edit does.
TEST_F(ClipPropertiesTest, UndoAndRedoPauseTheEngine)
{
    Select({m_pFirst});
    ASSERT_TRUE(RunWith([](CClipSheetValues& sheet) { sheet.start.Set(960); }));
    m_transport.m_pPlaySeq = song.pSeq;
    // Undo has to come first: there is nothing to redo until the step has been undone.
    for (const bool bUndo : {true, false}) {
        SCOPED_TRACE(bUndo ? "undo" : "redo");
        m_transport.m_bPlaying = true;
        // The log is cleared each round, or the stop recorded for undo would also satisfy the
        // check for redo.
        m_transport.m_calls.clear();
        ASSERT_TRUE(bUndo ? doc.m_undoList.Undo() : doc.m_undoList.Redo());
        EXPECT_NE(m_transport.m_calls.end(), std::find(m_transport.m_calls.begin(), m_transport.m_calls.end(), "stop"));
        // Back at 0, the edit count shows that each pause begun was also ended; a count left over
        // would mean the engine was still held.
        EXPECT_EQ(0, m_transport.m_nEdit) << "the pause ended";
    }
}

// OK that changes no clip files no undo step and leaves the song unmodified.
TEST_F(ClipPropertiesTest, OkWithoutAChangeFilesNothing)
{
    // An envelope clip can be selected like any other but is no clip the command changes, so a
    // selection of it alone must also end without an undo step.
    CStream* pEnvelope = CStream::Create(song.Track(4), 0, TRUE);
    ASSERT_TRUE(pEnvelope->InsertEventAt(0, Node(pEnvelope, 0, 0.0, 1.0)));
    const struct
    {
        const char* pszCase;
        std::vector<CStream*> clips;
    } kCases[] = {
        {"one clip", {m_pFirst}},
        {"two clips", {m_pFirst, m_pSecond}},
        {"only an envelope", {pEnvelope}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszCase);
        // Repeats what Select does, because Select takes an initializer list and the rows hold
        // vectors.
        doc.GetSelection()->Clear();
        for (CStream* pClip : c.clips)
            ASSERT_TRUE(doc.GetSelection()->SelectWholeStream(pClip));
        EXPECT_FALSE(RunWith([](CClipSheetValues&) {}));
        EXPECT_EQ(0, doc.m_undoList.GetCount());
        EXPECT_FALSE(doc.m_bModified);
    }
}

// Names that differ only in case are different names: OK leaves each as it was.
TEST_F(ClipPropertiesTest, NamesDifferingInCaseAreKept)
{
    m_pSecond->SetName("bass");
    Select({m_pFirst, m_pSecond});
    // The names must compare as different here. If case were ignored, the sheet would take "Bass"
    // as shared and OK would write it over "bass".
    RunWith([](CClipSheetValues& sheet) { EXPECT_FALSE(sheet.bNameChanged); });
    EXPECT_EQ("Bass", std::string(m_pFirst->GetName().c_str()));
    EXPECT_EQ("bass", std::string(m_pSecond->GetName().c_str()));
}

// The semitones are not rounded down: -0.4 gives 0 and -40 cents, not -1 and 60. Both parts are
// limited, to 24 semitones and 50 cents either way, so 25 semitones become 24 and the remaining
// 100 cents are cut to 50. Whole semitones must give exactly 0 cents, which means the rounding
// noise of pow and the logarithm has to be removed.
TEST(ClipPitchRatio, SplitsIntoSemitonesAndCents)
{
    const struct
    {
        double dSemitones;   // the ratio is 2^(this / 12)
        int nSemitones;
        double dCents;
    } kCases[] = {
        {0.0, 0, 0.0},       {7.0, 7, 0.0},     {-12.0, -12, 0.0}, {3.25, 3, 25.0},
        {-0.4, 0, -40.0},    {25.0, 24, 50.0},  {-30.0, -24, -50.0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.dSemitones);
        // Values no row expects, so an output left unwritten fails.
        int nSemitones = 99;
        double dCents = 99.0;
        SplitPitchRatio(std::pow(2.0, c.dSemitones / 12.0), nSemitones, dCents);
        EXPECT_EQ(c.nSemitones, nSemitones);
        EXPECT_DOUBLE_EQ(c.dCents, dCents);
    }
    int nSemitones = 1;
    double dCents = 1.0;
    // A ratio of 0 has no logarithm, so it is shown as no pitch change.
    SplitPitchRatio(0.0, nSemitones, dCents);
    EXPECT_EQ(0, nSemitones);
    EXPECT_EQ(0.0, dCents);
}

TEST(ClipPitchRatio, SemitonesAndCentsGiveTheRatio)
{
    // The exponent is semitones plus cents / 100, over 12. This does not undo every split: a ratio
    // of 25 semitones splits into 24 and 50 and joins to only 24.5.
    EXPECT_DOUBLE_EQ(std::pow(2.0, 24.5 / 12.0), JoinPitchRatio(24, 50.0));
    EXPECT_DOUBLE_EQ(std::pow(2.0, 3.25 / 12.0), JoinPitchRatio(3, 25.0));
    EXPECT_DOUBLE_EQ(1.0, JoinPitchRatio(0, 0.0));
}

// The beats are the length in half seconds taken to the nearest power of two by logarithm, and the
// tempo is whatever fits those beats into the length. Three seconds are 6 half seconds, log2 about
// 2.58, hence 8 beats and 8 * 60 / 3 = 160. The beats stay between 1 and 1024: an hour has 7200
// half seconds but is given 1024 beats, about 17 a minute.
TEST(ClipLoopProposal, NearestPowerOfTwoOfHalfSeconds)
{
    const struct
    {
        LONGLONG nSamples;
        double dRate;
        int nBeats;
        double dTempo;
    } kCases[] = {
        {96000, 48000.0, 4, 120.0},             // 2 seconds
        {88200, 44100.0, 4, 120.0},
        {144000, 48000.0, 8, 160.0},            // 3 seconds: 6 half seconds, nearer 8 by log
        {4800, 48000.0, 1, 600.0},              // 0.1 seconds: at least one beat
        {48000LL * 3600, 48000.0, 1024, 1024.0 / 60.0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.nSamples);
        int nBeats = 0;
        double dTempo = 0.0;
        ProposeLoopSpan(c.nSamples, c.dRate, nBeats, dTempo);
        EXPECT_EQ(c.nBeats, nBeats);
        EXPECT_NEAR(c.dTempo, dTempo, 1e-9);
    }
    int nBeats = 4;
    double dTempo = 100.0;
    ProposeLoopSpan(0, 48000.0, nBeats, dTempo);
    EXPECT_EQ(4, nBeats) << "no samples: the defaults stay";
    EXPECT_EQ(100.0, dTempo);
}

TEST_F(ClipPropertiesTest, ASingleAudioClipIsProposedItsLoop)
{
    CStream* pAudio = song.AudioClip(2, 2);
    Select({pAudio});
    CClipProperties record;
    CClipSheetValues sheet;
    record.FillSheet(sheet, doc.GetSelection(), TRUE);
    EXPECT_TRUE(sheet.bHasAudio);
    EXPECT_TRUE(sheet.bSingleClip);
    EXPECT_FALSE(sheet.looping.Get());
    EXPECT_FALSE(sheet.stretching.Get());
    // Two seconds of audio are proposed 4 beats at 120. The proposal only fills in the numbers;
    // looping and stretching stay off until the user turns them on.
    EXPECT_EQ(4, sheet.beats.Get());
    EXPECT_NEAR(120.0, sheet.tempo.Get(), 1e-9);
    EXPECT_EQ(song.pSeq->GetSampleRate(), sheet.dSampleRate);
    EXPECT_EQ(2LL * song.pSeq->GetSampleRate(), sheet.nSourceLength);
}

// A clip that already loops shows its own settings, the pitch split into semitones and cents.
TEST_F(ClipPropertiesTest, ALoopingClipShowsItsStoredSettings)
{
    CStream* pAudio = song.AudioClip(2, 2);
    CStreamLoopRemix* pRemix = pAudio->EnsureLoopRemix();
    ASSERT_NE(nullptr, pRemix);
    // Eight beats, because the proposal for this two-second clip would be 4: only the stored
    // setting can make the sheet show 8.
    ASSERT_TRUE(pRemix->EnableStretch(8));
    // One semitone past the limit, so the sheet shows 24 semitones and 50 cents although the
    // stored ratio is higher.
    pRemix->m_dPitchRatio = std::pow(2.0, 25.0 / 12.0);
    pRemix->m_nRefPitch = 5;
    Select({pAudio});
    CClipProperties record;
    CClipSheetValues sheet;
    record.FillSheet(sheet, doc.GetSelection(), TRUE);
    EXPECT_TRUE(sheet.looping.Get());
    EXPECT_TRUE(sheet.stretching.Get());
    EXPECT_EQ(8, sheet.beats.Get());
    EXPECT_EQ(5, sheet.nRefPitch);
    EXPECT_EQ(24, sheet.semitones.Get());
    EXPECT_DOUBLE_EQ(50.0, sheet.cents.Get());
}

// Changed loop settings go through the loop-remix edit, one undo step of its own.
TEST_F(ClipPropertiesTest, ChangedLoopSettingsLoopTheClip)
{
    CStream* pAudio = song.AudioClip(2, 2);
    Select({pAudio});
    ASSERT_TRUE(RunWith([](CClipSheetValues& sheet) {
        sheet.looping.Set(TRUE);
        sheet.stretching.Set(TRUE);
        // Marks the loop settings as edited. The beats are not touched, so the 4 proposed for two
        // seconds are what the clip receives.
        sheet.bLoopChanged = TRUE;
    }));
    EXPECT_TRUE(pAudio->IsLoopStretched());
    EXPECT_EQ(4u, pAudio->GetLoopRemix()->m_nBeats);
    ASSERT_EQ(1, doc.m_undoList.GetCount());
    ASSERT_TRUE(doc.m_undoList.Undo());
    // Looks the clip up in its track again and does not go through pAudio, so the check holds even
    // if undo puts another stream object in its place.
    EXPECT_FALSE(song.Track(2)->GetStreamArray().GetAt(0)->IsLoopStretched());
}
