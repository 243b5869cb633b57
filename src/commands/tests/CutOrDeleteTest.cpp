#include "commands/CutOrDelete.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "CommandSong.h"
#include "foundation/Dict.h"
#include "foundation/WArray.h"
#include "model/MarkerList.h"
#include "model/MeterMap.h"
#include "model/TempoMap.h"
#include "platform/audioengine/AudEvent.h"
#include "shell/SeqClipboard.h"

namespace {

using Windows = std::vector<std::pair<int, int>>;

class CmdCutOrDelete : public CommandTest
{
protected:
    CmdCutOrDelete() { GetCutOrDeleteOptions().Reset(); }
    ~CmdCutOrDelete() override { GetSeqClipboard().Release(); }

    // The clip windows of track nTrack in ticks, in track order.
    static Windows WindowsOf(CSeq* pSeq, int nTrack)
    {
        Windows windows;
        CTrack* pTrack = pSeq->GetTrack(nTrack);
        for (int i = 0; pTrack && i < pTrack->GetStreamArray().GetCount(); ++i) {
            CStream* pStream = pTrack->GetStreamArray().GetAt(i);
            windows.emplace_back(pStream->GetClipStart().GetRoundedTicks(), pStream->GetClipEnd().GetRoundedTicks());
        }
        std::sort(windows.begin(), windows.end());
        return windows;
    }
};

}  // namespace

// The views' Delete removes the selected events only; the first tempo and meter stay anyway,
// and undo gives the events back.
TEST_F(CmdCutOrDelete, DeleteKeyRemovesEventsOnly)
{
    CSeq* pSeq = song.pSeq;
    CTempoEntry later;
    later.nTempo = 9000;
    later.nTick = 960;
    ASSERT_TRUE(pSeq->GetTempoMap()->AddTempo(nullptr, later, nullptr));
    ASSERT_TRUE(pSeq->GetMarkerList()->AddMarker(MakeMarker(pSeq, "Verse", 480)));
    CStream* pNotes = song.Notes(0, 0, {100, 500, 2500});
    doc.SelectTracks({0});
    doc.GetSelection()->SetTimeRangeTicks(0, 1000);

    ASSERT_TRUE(RunDeleteCommand(doc.GetSelection(), TRUE));
    EXPECT_EQ(1, doc.m_undoList.GetCount());
    EXPECT_EQ((std::vector<std::pair<int, int>>{{2500, 10}}), Spans(pNotes));
    EXPECT_EQ(2, pSeq->GetTempoMap()->GetCount());
    EXPECT_EQ(1, pSeq->GetMarkerList()->GetCount());
    ASSERT_TRUE(doc.m_undoList.GetAt(0)->Undo());
    EXPECT_EQ(3, static_cast<int>(Spans(pNotes).size()));
}

// Removing tempo and meter changes never removes the first of either.
TEST_F(CmdCutOrDelete, FirstTempoAndMeterStay)
{
    CSeq* pSeq = song.pSeq;
    CTempoEntry later;
    later.nTempo = 9000;
    later.nTick = 3840;
    ASSERT_TRUE(pSeq->GetTempoMap()->AddTempo(nullptr, later, nullptr));
    CMeterEntry waltz;
    waltz.nMeasure = 2;
    waltz.nNumerator = 3;
    ASSERT_TRUE(pSeq->GetMeterMap()->AddMeter(waltz));
    doc.GetSelection()->SetTimeRangeTicks(0, 7680);
    CCmdCutOrDeleteProps options;
    auto* pDelete = new CCmdDelete;
    ASSERT_TRUE(pDelete->RunWithProps(doc.GetCommandSelection(), options));
    delete pDelete;
    ASSERT_EQ(1, pSeq->GetTempoMap()->GetCount());
    EXPECT_EQ(10000, pSeq->GetTempoMap()->GetEntry(0).nTempo);
    ASSERT_EQ(1, pSeq->GetMeterMap()->GetCount());
    EXPECT_EQ(4, pSeq->GetMeterMap()->GetEntry(0).nNumerator);
}

// Cutting the middle of a clip leaves two clips around the range and a clipboard clip of the
// range; cutting a wholly selected clip leaves a clipboard clip sharing its events. Undo gives
// the clip back.
TEST_F(CmdCutOrDelete, CutTrimsOrRemovesClips)
{
    const struct
    {
        const char* pszName;
        int nFrom;
        int nThru;
        Windows left;
        Windows clipboard;
    } kCases[] = {
        {"middle", 1000, 2000, {{0, 1000}, {2000, 3840}}, {{1000, 2000}}},
        {"start", 0, 1000, {{1000, 3840}}, {{0, 1000}}},
        {"whole clip", 0, 3840, {}, {{0, 3840}}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszName);
        CSong fresh;
        CFakeDocument freshDoc{fresh.pSeq};
        freshDoc.m_undoList.SetCapacity(4);
        CStream* pClip = fresh.Notes(0, 0, {0, 1500, 3000}, 3840);
        freshDoc.SelectTracks({0});
        freshDoc.GetSelection()->SetTimeRangeTicks(c.nFrom, c.nThru);
        if (c.nThru == 3840)
            freshDoc.GetSelection()->SelectWholeStream(pClip);

        auto* pCut = new CCmdCut;
        CCmdCutOrDeleteProps options;
        options.tempoChanges.Set(FALSE);
        options.meterKeyChanges.Set(FALSE);
        options.markers.Set(FALSE);
        pCut->SetOptions(options);
        ASSERT_TRUE(pCut->Execute(freshDoc.GetCommandSelection()));
        EXPECT_EQ(c.left, WindowsOf(fresh.pSeq, 0));
        ASSERT_NE(nullptr, GetSeqClipboard().m_pSeq);
        EXPECT_EQ(c.clipboard, WindowsOf(GetSeqClipboard().m_pSeq, 0));
        if (c.left.empty()) {
            CStream* pCopy = GetSeqClipboard().m_pSeq->GetTrack(0)->GetStreamArray().GetAt(0);
            EXPECT_EQ(pClip->GetEventBuffer(), pCopy->GetEventBuffer());
        }
        ASSERT_TRUE(pCut->Undo());
        EXPECT_EQ((Windows{{0, 3840}}), WindowsOf(fresh.pSeq, 0));
        delete pCut;
        GetSeqClipboard().Release();
    }
}

// Delete hole with shift to measures closes the whole measures inside the range only: from
// 1:03:000 to 3:02:000 exactly measure 2; a range inside one measure deletes and closes nothing.
TEST_F(CmdCutOrDelete, DeleteHoleShiftsToWholeMeasures)
{
    const struct
    {
        const char* pszName;
        int nFrom;
        int nThru;
        std::vector<std::pair<int, int>> left;   // of the notes at 0, 1000, 2000, 5000, 9000
        int nWaltzMeasure;                       // the 3/4 of measure 3 afterwards
    } kCases[] = {
        {"1:03 to 3:02", 1920, 8640, {{0, 10}, {1000, 10}, {9000 - 3840, 10}}, 2},
        {"inside one measure", 1920, 2880, {{0, 10}, {1000, 10}, {5000, 10}, {9000, 10}}, 3},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszName);
        CSong fresh;
        CFakeDocument freshDoc{fresh.pSeq};
        CStream* pNotes = fresh.Notes(0, 0, {0, 1000, 2000, 5000, 9000}, 12000);
        CMeterEntry waltz;
        waltz.nMeasure = 3;
        waltz.nNumerator = 3;
        ASSERT_TRUE(fresh.pSeq->GetMeterMap()->AddMeter(waltz));
        freshDoc.SelectTracks({0});
        freshDoc.GetSelection()->SetTimeRangeTicks(c.nFrom, c.nThru);
        CCmdCutOrDeleteProps options;
        options.deleteHole.Set(TRUE);
        options.shiftToMeasures.Set(TRUE);
        CCmdDelete command;
        command.SetEventLevel(TRUE);
        ASSERT_TRUE(command.RunWithProps(freshDoc.GetCommandSelection(), options));
        EXPECT_EQ(c.left, Spans(pNotes));
        const CMeterMap* pMeters = fresh.pSeq->GetMeterMap();
        ASSERT_EQ(2, pMeters->GetCount());
        EXPECT_EQ(c.nWaltzMeasure, pMeters->GetEntry(1).nMeasure);
    }
}

// Cutting audio at event level across both range edges keeps every sample outside the range
// in the song and puts exactly the samples inside it on the clipboard.
TEST_F(CmdCutOrDelete, CutOfStraddlingAudioKeepsTheSamplesOutside)
{
    CStream* pAudio = song.AudioClip(0, 2);
    LONG nStart = 0;
    LONG nEnd = 0;
    pAudio->GetEventTickSpan(0, &nStart, &nEnd);
    doc.SelectTracks({0});
    doc.GetSelection()->SetTimeRangeTicks(960, 2880);
    CXTime from;
    CXTime thru;
    doc.GetSelection()->GetFrom(from);
    doc.GetSelection()->GetThru(thru);
    const LONG nFrom = from.GetSamples(nullptr, 0);
    const LONG nThru = thru.GetSamples(nullptr, 0);
    ASSERT_LT(nStart, nFrom);
    ASSERT_LT(nThru, nEnd);

    CCmdCut command;
    CCmdCutOrDeleteProps options;
    command.SetOptions(options);
    command.SetEventLevel(TRUE);
    ASSERT_TRUE(command.Execute(doc.GetCommandSelection()));

    std::vector<std::pair<LONG, LONG>> kept;
    for (int i = 0; i < pAudio->GetEventCount(); ++i) {
        LONG nPartStart = 0;
        LONG nPartEnd = 0;
        pAudio->GetEventTickSpan(i, &nPartStart, &nPartEnd);
        kept.emplace_back(nPartStart, nPartEnd);
    }
    EXPECT_EQ((std::vector<std::pair<LONG, LONG>>{{nStart, nFrom}, {nThru, nEnd}}), kept);
    CStream* pCopy = GetSeqClipboard().m_pSeq->GetTrack(0)->GetStreamArray().GetAt(0);
    ASSERT_EQ(1, pCopy->GetEventCount());
    EXPECT_EQ(nThru - nFrom, pCopy->GetChild(0)->GetAudEvent()->GetDuration());
}

// A cut for a drag removes the streams of the dragged tracks only.
TEST_F(CmdCutOrDelete, CutForDragTakesTheDraggedTracksOnly)
{
    song.Notes(0, 0, {0, 100});
    CStream* pStays = song.Notes(1, 0, {0, 200});
    doc.SelectTracks({0, 1});
    doc.GetSelection()->SetTimeRangeTicks(0, 1000);
    CDict<int, CTrack*> tracks;
    ASSERT_TRUE(tracks.SetAt(0, song.Track(0)));

    CCmdCut command;
    ASSERT_TRUE(command.CutForDrag(doc.GetCommandSelection(), &tracks, FALSE));
    EXPECT_EQ(0, song.Track(0)->GetStreamArray().GetCount());
    EXPECT_EQ(2, pStays->GetEventCount());
    EXPECT_EQ(1u, GetDragCopies().streams.size());
}

// With the overlapping-audio option an audio clip overlapping another clip of a selected track
// is kept for undo even when nothing of it is selected; without the option it is left alone.
// Undo gives the deleted notes back either way.
TEST_F(CmdCutOrDelete, OverlappingAudioIsKeptForUndo)
{
    for (const BOOL bOverlapping : {TRUE, FALSE}) {
        SCOPED_TRACE(bOverlapping ? "overlapping audio" : "without");
        CSong fresh;
        CFakeDocument freshDoc{fresh.pSeq};
        CStream* pEarlier = fresh.AudioClip(0, 2);
        CStream* pLater = fresh.AudioClip(0, 2);
        pLater->SetStart(fresh.Ticks(960));
        fresh.Notes(0, 5000, {5000, 5100});
        ASSERT_TRUE(pEarlier->HasCrossfadeOverlap());
        freshDoc.SelectTracks({0});
        freshDoc.GetSelection()->SetTimeRangeTicks(5000, 6000);

        CCmdDelete command;
        CCmdCutOrDeleteProps options;
        options.overlappingAudio.Set(bOverlapping);
        ASSERT_TRUE(command.RunWithProps(freshDoc.GetCommandSelection(), options));
        EXPECT_EQ(2, fresh.Track(0)->GetStreamArray().GetCount());
        std::vector<CStream*> kept;
        CTrack* pKeptTrack = command.GetUndoData()->GetDuplicateSeq()->GetTrack(0);
        for (int i = 0; pKeptTrack && i < pKeptTrack->GetStreamArray().GetCount(); ++i) {
            CStream* pOriginal = command.GetUndoData()->GetOriginalStream(pKeptTrack->GetStreamArray().GetAt(i));
            if (pOriginal == pEarlier || pOriginal == pLater)
                kept.push_back(pOriginal);
        }
        std::sort(kept.begin(), kept.end());
        std::vector<CStream*> expected;
        if (bOverlapping)
            expected = {std::min(pEarlier, pLater), std::max(pEarlier, pLater)};
        EXPECT_EQ(expected, kept);
        ASSERT_TRUE(command.Undo());
        EXPECT_EQ(3, fresh.Track(0)->GetStreamArray().GetCount());
    }
}

// A delete at event level whose first audio event straddles thru goes on to the events after
// it: each audio event keeps only its part after thru, where it was in the song.
TEST_F(CmdCutOrDelete, DeleteGoesOnAfterAnEventCutAtThru)
{
    CStream* pAudio = song.AudioClip(0, 2);
    CEvent later;
    pAudio->GetEventAbs(later, 0);
    later.SetTime(song.Ticks(500));
    ASSERT_TRUE(pAudio->InsertEventAt(1, later));
    pAudio->SetLength(song.Ticks(7680));
    doc.SelectTracks({0});
    doc.GetSelection()->SetTimeRangeTicks(0, 1000);

    ASSERT_TRUE(RunDeleteCommand(doc.GetSelection(), TRUE));
    CStream* pKept = song.Track(0)->GetStreamArray().GetAt(0);
    ASSERT_EQ(2, pKept->GetEventCount());
    for (int i = 0; i < 2; ++i) {
        LONGLONG nTime = 0;
        pKept->GetEventAbsUTicks(i, &nTime);
        EXPECT_EQ(1000, RoundUTicksToTicks(nTime)) << i;
    }
}
