// Undo and redo of each process command compared as saved work files: undoing gives back the
// very bytes saved before the command, redoing the bytes saved right after it.
#include <gtest/gtest.h>

#include <functional>

#include "CommandSong.h"
#include "commands/Copy.h"
#include "commands/CreateClips.h"
#include "commands/CutOrDelete.h"
#include "commands/FitImprovisation.h"
#include "commands/FitToTime.h"
#include "commands/GrooveQuantize.h"
#include "commands/InsertTime.h"
#include "commands/Length.h"
#include "commands/PasteEngine.h"
#include "commands/Quantize.h"
#include "commands/Retrograde.h"
#include "commands/Slide.h"
#include "commands/SlideOrWipe.h"
#include "commands/SplitClips.h"
#include "commands/Transpose.h"
#include "commands/VelocityScale.h"
#include "fileio/tests/WorkFileBytes.h"
#include "platform/base/MessageBox.h"
#include "shell/SeqClipboard.h"

namespace {

// All cases of the table share the one song the fixture builds, so each pass of the loop has to
// leave the song as it found it. A case gives two functions: one prepares the selection and, where
// needed, the clipboard, the other makes the command. Commands that ask for options get them from
// Confirm, and what the user would set elsewhere is set by the case itself. Options kept between
// commands and the clipboard outlive a pass, so the loop resets them at its end.
class ProcessUndoBytes : public CommandTest
{
protected:
    // Two MIDI tracks of notes and controllers (the first clip trimmed), a tempo change and
    // two markers, one of them locked to SMPTE time.
    ProcessUndoBytes()
    {
        CSeq* pSeq = song.pSeq;
        EXPECT_TRUE(pSeq->GetTempoMap()->AddTempo(pSeq, Tempo(9000, 1920), nullptr));
        EXPECT_TRUE(pSeq->GetMarkerList()->AddMarker(MakeMarker(pSeq, "Verse", 480)));
        CMarkerList::Marker locked = MakeMarker(pSeq, "Hit", 0);
        // The kind is switched before SetMarkerTime is handed the marker, which was made with a
        // time of 0 and gets its real one there.
        locked.nTimeKind = CMarkerList::kTimeFrames;
        pSeq->GetMarkerList()->SetMarkerTime(locked, 1440 * kUTick);
        EXPECT_TRUE(pSeq->GetMarkerList()->AddMarker(locked));
        m_pClip = song.Stream(0, 0, {TimedNote(7, 100, 90), TimedNote(131, 50, 70), Controller(250), Lyric(370),
                                     TimedNote(700, 300, 40), TimedNote(1210, 20, 100)}, 2000);
        // The stream is made 2000 ticks long, so with this offset the note at 7 lies ahead of the
        // trimmed start and the commands also meet material outside the visible part.
        m_pClip->SetOffset(song.Ticks(100));
        m_pClip->SetLength(song.Ticks(1800));
        song.Stream(1, 0, {TimedNote(90, 500, 60), Controller(500), TimedNote(1000, 250, 120)}, 2000);
    }

    CStream* m_pClip = nullptr;
};

// Answers in place of the options dialogs. Each cast picks out one command class; a command of
// another class, such as CCmdQuantize, goes through with the options it already has.
BOOL Confirm(CCommand* pCommand, CSelection*)
{
    if (auto* pInsert = dynamic_cast<CCmdInsertTime*>(pCommand)) {
        CInsertTimeOptions& options = pInsert->GetOptions();
        // The converter is taken from the time already in the options, so only the tick position
        // changes.
        options.at.Set(CXTime(options.at.Get().GetConverter(), 600));
        options.amount.Set(1);
        options.units.Set(EInsertTimeUnits::kMeasures);
        // With these three switches on, undo has to restore markers, meters and tempos as well as
        // the events.
        options.slideMarkers.Set(TRUE);
        options.slideMeters.Set(TRUE);
        options.slideTempos.Set(TRUE);
    }
    // The mode stays as the case made it.
    if (auto* pFit = dynamic_cast<CCmdFitToTime*>(pCommand))
        pFit->GetOptions().newEnd.Set(1200);
    if (auto* pScale = dynamic_cast<CCmdVelocityScale*>(pCommand)) {
        pScale->GetOptions().start.Set(20);
        pScale->GetOptions().end.Set(160);
    }
    // At 150 percent a duration of 300 becomes 450. At 100 percent nothing would change and the
    // check that the saved bytes differ would fail.
    if (auto* pLength = dynamic_cast<CCmdLength*>(pCommand))
        pLength->GetOptions().percentage.Set(150);
    // With diatonic on, the amount counts scale steps, not semitones.
    if (auto* pTranspose = dynamic_cast<CCmdTranspose*>(pCommand)) {
        pTranspose->GetOptions().amount.Set(-3);
        pTranspose->GetOptions().diatonic.Set(TRUE);
    }
    // TRUE confirms the dialog. FALSE would cancel the command and leave nothing to undo.
    return TRUE;
}

}  // namespace

TEST_F(ProcessUndoBytes, UndoAndRedoRestoreTheSavedBytes)
{
    struct CCase
    {
        const char* pszName;
        // Called once per pass, after the selection is made, so options a case sets here do not
        // reach the cases before it.
        std::function<CCommand*()> make;
        std::function<void(CFakeDocument&)> select;
    };
    // The range ends at 1500, past the last event at 1210 but short of the clips' 2000 ticks, so
    // commands working on ranges have to cut through the clips.
    auto wholeTracks = [](CFakeDocument& d) {
        d.SelectTracks({0, 1});
        d.GetSelection()->SetTimeRangeTicks(0, 1500);
    };
    // The clipboard takes the tracks' material, tempo and markers, and the selection is left
    // empty for the paste.
    auto copyTracks = [&](CFakeDocument& d) {
        wholeTracks(d);
        // Executed directly instead of through Run, and before the first save, so the copy is no
        // part of the step being undone.
        CCmdCopy copy;
        EXPECT_TRUE(copy.Execute(d.GetCommandSelection()));
        d.GetSelection()->Clear();
    };
    const CCase kCases[] = {
        {"quantize", [] { return new CCmdQuantize; }, wholeTracks},
        {"velocity scale", [] { return new CCmdVelocityScale; }, wholeTracks},
        {"retrograde", [] { return new CCmdRetrograde; }, wholeTracks},
        {"transpose by steps", [] { return new CCmdTranspose; }, wholeTracks},
        {"length at 150 %", [] { return new CCmdLength; }, wholeTracks},
        {"slide events and markers",
         [] {
             // Confirm has no branch for Slide, so its amount has to be set here, in the options
             // kept between commands.
             CSlideOptions& kept = GetSlideOptions();
             kept.amount.Set(1);
             kept.slideMarkers.Set(TRUE);
             return new CCmdSlide;
         },
         wholeTracks},
        {"fit to time by the tempo map", [] { return new CCmdFitToTime; }, wholeTracks},
        {"fit to time by the event times",
         [] {
             // Confirm sets only the new end, so this switch alone separates the case from the one
             // before it.
             auto* pFit = new CCmdFitToTime;
             pFit->GetOptions().fitEventTimes.Set(TRUE);
             return pFit;
         },
         wholeTracks},
        {"fit improvisation", [] { return new CCmdFitImprovisation; },
         [](CFakeDocument& d) { d.GetSelection()->SelectWholeStream(d.m_pSeq->GetTrack(1)->GetStreamArray().GetAt(0)); }},
        {"cut of clip ranges", [] { return new CCmdCut; }, wholeTracks},
        {"delete closing the hole",
         [] {
             GetCutOrDeleteOptions().deleteHole.Set(TRUE);
             return new CCmdDelete;
         },
         wholeTracks},
        {"delete at event level", [] {
             // The level belongs to this one command, so nothing needs resetting afterwards.
             auto* pDelete = new CCmdDelete;
             pDelete->SetEventLevel(TRUE);
             return pDelete;
         }, wholeTracks},
        {"cut of a whole clip", [] { return new CCmdCut; },
         [](CFakeDocument& d) { d.GetSelection()->SelectWholeStream(d.m_pSeq->GetTrack(1)->GetStreamArray().GetAt(0)); }},
        {"paste as new linked clips onto a new track, tempo and markers sliding",
         [this] {
             // The repetitions start at 3840, 5760 and 7680. Two tracks were copied and the first
             // goes to track 1, the song's last, so the second needs a new track.
             CPasteOptions options;
             options.start = song.Ticks(3840);
             options.interval = song.Ticks(1920);
             options.nDestTrack = 1;
             options.nRepetitions = 3;
             options.bLinkRepetitions = true;
             options.existing = EPasteExisting::kSlide;
             return new CCmdPasteImp(song.pSeq, options);
         },
         copyTracks},
        {"create clips of the selected events", [] { return new CCmdCreateClips; }, wholeTracks},
        {"groove quantize with the clipboard's groove", [] { return new CCmdGrooveQuantize; },
         [&](CFakeDocument& d) {
             // The second track's feel, copied, pulls both tracks.
             d.GetSelection()->SelectWholeStream(d.m_pSeq->GetTrack(1)->GetStreamArray().GetAt(0));
             // The groove must be on the clipboard before the command runs; only then are both
             // tracks selected as its target.
             CCmdCopy copy;
             EXPECT_TRUE(copy.Execute(d.GetCommandSelection()));
             d.GetSelection()->Clear();
             wholeTracks(d);
         }},
        {"wipe splitting the first clip",
         [this] {
             // No amount is passed and the last argument is true, which makes this a wipe. The
             // tracks are added to the command itself, so the case selects nothing.
             auto* pWipe = new CCmdSlideOrWipe(song.pSeq, song.Ticks(300), song.Ticks(800), nullptr, true);
             pWipe->GetTracks().Add(0);
             pWipe->GetTracks().Add(1);
             return pWipe;
         },
         [](CFakeDocument&) {}},
        {"slide of events inside the clips",
         [this] {
             const CXTime amount = song.Ticks(960);
             auto* pSlide = new CCmdSlideOrWipe(song.pSeq, song.Ticks(600), song.Ticks(5000), &amount, false);
             pSlide->GetTracks().Add(0);
             pSlide->GetTracks().Add(1);
             return pSlide;
         },
         [](CFakeDocument&) {}},
        {"insert time across the clips, with the maps and markers",
         [] { return new CCmdInsertTime; }, wholeTracks},
        {"split clips destructively at the markers",
         [] {
             // The marker at 480 falls inside both clips and gives the split a place to cut.
             GetSplitClipsOptions().type.Set(ESplitType::kAtMarkers);
             GetSplitClipsOptions().nonDestructive.Set(FALSE);
             return new CCmdSplitClips;
         },
         wholeTracks},
        {"paste into the existing clips, transposed by steps",
         [this] {
             CPasteOptions options;
             options.start = song.Ticks(480);
             options.interval = song.Ticks(1920);
             options.method = EPasteMethod::kExistingClips;
             options.nTranspose = 2;
             // Chromatic off makes the transposition of 2 count scale steps.
             options.bChromatic = false;
             return new CCmdPasteImp(song.pSeq, options);
         },
         copyTracks},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.pszName);
        // Every pass installs the answers for all these ids, so a case need not say which dialog
        // its command opens.
        CAnsweredOptions quantize(CCmdQuantize::kCommandId, Confirm);
        CAnsweredOptions groove(CCmdGrooveQuantize::kCommandId, Confirm);
        CAnsweredOptions scale(CCmdVelocityScale::kCommandId, Confirm);
        CAnsweredOptions slide(CCmdSlide::kCommandId, Confirm);
        CAnsweredOptions transpose(CCmdTranspose::kCommandId, Confirm);
        CAnsweredOptions length(CCmdLength::kCommandId, Confirm);
        CAnsweredOptions cut(CCmdCut::kCommandId, Confirm);
        CAnsweredOptions remove(CCmdDelete::kCommandId, Confirm);
        CAnsweredOptions insertTime(CCmdInsertTime::kCommandId, Confirm);
        CAnsweredOptions split(CCmdSplitClips::kCommandId, Confirm);
        CAnsweredOptions fitToTime(CCmdFitToTime::kCommandId, Confirm);
        CMessageBoxScript answers({IDYES});
        // Cases with an empty select function rely on this to start with nothing selected.
        doc.GetSelection()->Clear();
        c.select(doc);
        // Saved after the selection is prepared, so only the command itself can make the two saves
        // differ.
        const Bytes before = SaveBytes(song.pSeq);
        ASSERT_TRUE(Run(c.make()));
        const Bytes after = SaveBytes(song.pSeq);
        // A command that changed nothing would pass every comparison below, so it has to fail
        // here.
        EXPECT_NE(before, after);

        // A failed ASSERT leaves the whole test, so no later case runs on a song that was not
        // restored.
        ASSERT_TRUE(doc.m_undoList.Undo());
        EXPECT_EQ(before, SaveBytes(song.pSeq));
        ASSERT_TRUE(doc.m_undoList.Redo());
        EXPECT_EQ(after, SaveBytes(song.pSeq));
        // The redo left the song changed; this second undo hands the next case the original.
        ASSERT_TRUE(doc.m_undoList.Undo());
        // Without the resets the hole closing set for one delete would carry over into the delete
        // at event level that follows.
        GetSlideOptions().Reset();
        GetCutOrDeleteOptions().Reset();
        GetSplitClipsOptions().Reset();
        GetSeqClipboard().Release();
    }
}
