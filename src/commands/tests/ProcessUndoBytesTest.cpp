// Undo and redo of each process command compared as saved work files: undoing gives back the
// very bytes saved before the command, redoing the bytes saved right after it.
#include <gtest/gtest.h>

#include <functional>

#include "CommandSong.h"
#include "commands/CutOrDelete.h"
#include "commands/FitImprovisation.h"
#include "commands/Quantize.h"
#include "commands/Retrograde.h"
#include "commands/Slide.h"
#include "commands/VelocityScale.h"
#include "fileio/tests/WorkFileBytes.h"
#include "platform/base/MessageBox.h"
#include "shell/SeqClipboard.h"

namespace {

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
        locked.nTimeKind = CMarkerList::kTimeFrames;
        pSeq->GetMarkerList()->SetMarkerTime(locked, 1440 * kUTick);
        EXPECT_TRUE(pSeq->GetMarkerList()->AddMarker(locked));
        m_pClip = song.Stream(0, 0, {TimedNote(7, 100, 90), TimedNote(131, 50, 70), Controller(250), Lyric(370),
                                     TimedNote(700, 300, 40), TimedNote(1210, 20, 100)}, 2000);
        m_pClip->SetOffset(song.Ticks(100));
        m_pClip->SetLength(song.Ticks(1800));
        song.Stream(1, 0, {TimedNote(90, 500, 60), Controller(500), TimedNote(1000, 250, 120)}, 2000);
    }

    CStream* m_pClip = nullptr;
};

BOOL Confirm(CCommand* pCommand, CSelection*)
{
    if (auto* pScale = dynamic_cast<CCmdVelocityScale*>(pCommand)) {
        pScale->GetOptions().start.Set(20);
        pScale->GetOptions().end.Set(160);
    }
    return TRUE;
}

}  // namespace

TEST_F(ProcessUndoBytes, UndoAndRedoRestoreTheSavedBytes)
{
    struct CCase
    {
        const char* pszName;
        std::function<CCommand*()> make;
        std::function<void(CFakeDocument&)> select;
    };
    auto wholeTracks = [](CFakeDocument& d) {
        d.SelectTracks({0, 1});
        d.GetSelection()->SetTimeRangeTicks(0, 1500);
    };
    const CCase kCases[] = {
        {"quantize", [] { return new CCmdQuantize; }, wholeTracks},
        {"velocity scale", [] { return new CCmdVelocityScale; }, wholeTracks},
        {"retrograde", [] { return new CCmdRetrograde; }, wholeTracks},
        {"slide events and markers",
         [] {
             CSlideOptions& kept = GetSlideOptions();
             kept.amount.Set(1);
             kept.slideMarkers.Set(TRUE);
             return new CCmdSlide;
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
             auto* pDelete = new CCmdDelete;
             pDelete->SetEventLevel(TRUE);
             return pDelete;
         }, wholeTracks},
        {"cut of a whole clip", [] { return new CCmdCut; },
         [](CFakeDocument& d) { d.GetSelection()->SelectWholeStream(d.m_pSeq->GetTrack(1)->GetStreamArray().GetAt(0)); }},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.pszName);
        CAnsweredOptions quantize(CCmdQuantize::kCommandId, Confirm);
        CAnsweredOptions scale(CCmdVelocityScale::kCommandId, Confirm);
        CAnsweredOptions slide(CCmdSlide::kCommandId, Confirm);
        CAnsweredOptions cut(CCmdCut::kCommandId, Confirm);
        CAnsweredOptions remove(CCmdDelete::kCommandId, Confirm);
        CMessageBoxScript answers({IDYES});
        doc.GetSelection()->Clear();
        c.select(doc);
        const Bytes before = SaveBytes(song.pSeq);
        ASSERT_TRUE(Run(c.make()));
        const Bytes after = SaveBytes(song.pSeq);
        EXPECT_NE(before, after);

        ASSERT_TRUE(doc.m_undoList.Undo());
        EXPECT_EQ(before, SaveBytes(song.pSeq));
        ASSERT_TRUE(doc.m_undoList.Redo());
        EXPECT_EQ(after, SaveBytes(song.pSeq));
        ASSERT_TRUE(doc.m_undoList.Undo());
        GetSlideOptions().Reset();
        GetCutOrDeleteOptions().Reset();
        GetSeqClipboard().Release();
    }
}
