#include "commands/DragDrop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "CommandSong.h"
#include "commands/Paste.h"
#include "fileio/tests/WorkFileBytes.h"
#include "editing/TrkEvtSelection.h"
#include "foundation/RegKey.h"
#include "model/tests/FakeTrackParams.h"
#include "model/TrackProps.h"
#include "platform/base/SettingsKey.h"
#include "shell/SeqClipboard.h"

namespace {

BOOL g_bSheetAnswer = FALSE;
int g_nSheetMode = -1;

BOOL AnswerSheet(int nMode, BOOL)
{
    g_nSheetMode = nMode;
    return g_bSheetAnswer;
}

class DragDrop : public CommandTest
{
protected:
    DragDrop()
    {
        DeleteRegistryTree(CRegKey("", 0).GetKey(), "DragDrop");
        SetDragDropOptionsSheet(AnswerSheet);
        g_bSheetAnswer = FALSE;
        g_nSheetMode = -1;
        LoadDragDropOptions();
        GetDragDropOptions().askEveryTime.Set(FALSE);
        GetDragDropOptions().measureAlign.Set(FALSE);
    }
    ~DragDrop() override
    {
        SetDragDropOptionsSheet(nullptr);
        GetSeqClipboard().Release();
    }

    // Drags the tracks' material between the ticks.
    BOOL Drag(std::initializer_list<int> tracks, int nFrom, int nThru, int nTimeOffset, int nTrackOffset,
              UINT nFlags, int nTranspose = 0)
    {
        return DragIn(song, doc, tracks, nFrom, nThru, nTimeOffset, nTrackOffset, nFlags, nTranspose);
    }
    // The same in the song d edits.
    static BOOL DragIn(CSong& s, CFakeDocument& d, std::initializer_list<int> tracks, int nFrom, int nThru,
                       int nTimeOffset, int nTrackOffset, UINT nFlags, int nTranspose = 0)
    {
        d.GetSelection()->Clear();
        d.SelectTracks(tracks);
        d.GetSelection()->SetTimeRangeTicks(nFrom, nThru);
        CDragDropRequest request;
        request.pSelection = d.GetCommandSelection();
        request.timeOffset = s.Ticks(nTimeOffset);
        request.nTrackOffset = nTrackOffset;
        request.nFlags = nFlags;
        request.nTranspose = nTranspose;
        return PerformDragDrop(request);
    }
    // The starts of the events inside their clips' windows on the track, ascending.
    std::vector<int> VisibleStarts(int nTrack)
    {
        std::vector<int> starts;
        CTrack* pTrack = song.pSeq->GetTrack(nTrack);
        for (int i = 0; pTrack && i < pTrack->GetStreamArray().GetCount(); ++i) {
            CStream* pClip = pTrack->GetStreamArray().GetAt(i);
            const int nStart = pClip->GetClipStart().GetRoundedTicks();
            const int nEnd = pClip->GetClipEnd().GetRoundedTicks();
            for (const auto& span : Spans(pClip)) {
                if (span.first >= nStart && span.first < nEnd)
                    starts.push_back(span.first);
            }
        }
        std::sort(starts.begin(), starts.end());
        return starts;
    }
};

}  // namespace

// Three tracks dragged past the last track become three consecutive new tracks with the
// sources' properties and parameter states; undoing the move sends track-removed hints for them
// and event hints for the sources.
TEST_F(DragDrop, TracksPastTheLastBecomeNewTracksAndUndoRemovesThem)
{
    for (int t : {0, 1, 2}) {
        song.Notes(t, 0, {0}, 960);
        song.Track(t)->GetProps().SetChannel(t + 3);
        song.Track(t)->GetProps().SetPatch(t + 10);
    }
    // A volume parameter on every track: the sources' values and states, the new tracks' plain.
    constexpr GUID kVolume{0xB7BDD94F, 0x001C, 0x11D4, {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
    std::vector<std::unique_ptr<CStateParam>> volumes;
    CTrackParams params;
    for (int t = 0; t < 6; ++t) {
        volumes.push_back(std::make_unique<CStateParam>(kVolume, -1, t < 3 ? 0.25 * (t + 1) : 0.0, t < 3 ? t % 2 : 0));
        params.m_params.push_back({t, volumes.back().get()});
    }
    g_pTrackParams = &params;
    SetDocParamCollectionLookup(LookUpTrackParams);
    const Bytes before = SaveBytes(song.pSeq);
    const BOOL bDropped = Drag({0, 1, 2}, 0, 960, 3840, 3, kDragNewClips);
    SetDocParamCollectionLookup(nullptr);
    g_pTrackParams = nullptr;
    ASSERT_TRUE(bDropped);
    for (int t : {0, 1, 2}) {
        EXPECT_DOUBLE_EQ(0.25 * (t + 1), volumes[t + 3]->m_dValue) << t;
        EXPECT_EQ(t % 2, volumes[t + 3]->m_nState) << t;
    }
    ASSERT_EQ(1, doc.m_undoList.GetCount());
    EXPECT_EQ("Drag Move", std::string(doc.m_undoList.GetAt(0)->GetName().c_str()));
    for (int t : {0, 1, 2}) {
        CTrack* pNew = song.pSeq->GetTrack(t + 3);
        ASSERT_NE(nullptr, pNew) << t;
        EXPECT_EQ(t + 3, pNew->GetProps().GetChannel());
        EXPECT_EQ(t + 10, pNew->GetProps().GetPatch());
        EXPECT_EQ(std::vector<int>{3840}, VisibleStarts(t + 3));
        EXPECT_TRUE(VisibleStarts(t).empty());
    }
    doc.m_hints.clear();
    ASSERT_TRUE(doc.m_undoList.Undo());
    std::vector<std::pair<int, intptr_t>> trackHints;
    for (const CHint& hint : doc.m_hints) {
        if (hint.first == CBaseDocument::kHintTrackRemoved || hint.first == CBaseDocument::kHintTrackEvents)
            trackHints.push_back(hint);
    }
    std::sort(trackHints.begin(), trackHints.end());
    trackHints.erase(std::unique(trackHints.begin(), trackHints.end()), trackHints.end());
    const std::vector<std::pair<int, intptr_t>> expected = {{14, 0}, {14, 1}, {14, 2}, {17, 3}, {17, 4}, {17, 5}};
    EXPECT_EQ(expected, trackHints);
    EXPECT_EQ(before, SaveBytes(song.pSeq));
}

// Replace wipes the dragged length at the drop; with measure align the length rounded to whole
// measures from the drop's measure.
TEST_F(DragDrop, ReplaceWipesTheDraggedLengthOrWholeMeasures)
{
    const struct
    {
        bool bAlign;
        std::vector<int> expected;
    } kCases[] = {{false, {3940, 4000, 5840, 6840, 8000}}, {true, {4000, 8000}}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.bAlign);
        CSong s;
        CFakeDocument d{s.pSeq};
        s.Notes(0, 0, {0}, 960);
        s.Notes(1, 0, {3940, 5840, 6840, 8000}, 9000);
        GetDragDropOptions().dropBehavior.Set(EPasteExisting::kReplace);
        GetDragDropOptions().measureAlign.Set(c.bAlign);
        d.SelectTracks({0});
        d.GetSelection()->SetTimeRangeTicks(0, 960);
        CDragDropRequest request;
        request.pSelection = d.GetCommandSelection();
        request.timeOffset = s.Ticks(4000);
        request.nTrackOffset = 1;
        request.nFlags = kDragCopy | kDragNewClips;
        ASSERT_TRUE(PerformDragDrop(request));
        std::vector<int> starts;
        for (int i = 0; i < s.Track(1)->GetStreamArray().GetCount(); ++i) {
            CStream* pClip = s.Track(1)->GetStreamArray().GetAt(i);
            for (const auto& span : Spans(pClip)) {
                if (span.first >= pClip->GetClipStart().GetRoundedTicks() &&
                    span.first < pClip->GetClipEnd().GetRoundedTicks())
                    starts.push_back(span.first);
            }
        }
        std::sort(starts.begin(), starts.end());
        EXPECT_EQ(c.expected, starts);
        GetSeqClipboard().Release();
    }
}

// A copy drag links the new clip to its source when the option asks, except when it transposes.
TEST_F(DragDrop, TransposingCopyNeverLinks)
{
    const struct
    {
        int nTranspose;
        bool bLinked;
    } kCases[] = {{0, true}, {2, false}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.nTranspose);
        CSong s;
        CFakeDocument d{s.pSeq};
        CStream* pSource = s.Notes(0, 0, {0}, 960);
        GetDragDropOptions().linkedClips.Set(TRUE);
        d.SelectTracks({0});
        d.GetSelection()->SetTimeRangeTicks(0, 960);
        d.GetSelection()->SelectWholeStream(pSource);
        CDragDropRequest request;
        request.pSelection = d.GetCommandSelection();
        request.timeOffset = s.Ticks(3840);
        request.nTranspose = c.nTranspose;
        request.nFlags = kDragCopy | kDragNewClips | kDragChromatic;
        ASSERT_TRUE(PerformDragDrop(request));
        ASSERT_EQ(2, s.Track(0)->GetStreamArray().GetCount());
        CStream* pCopy = s.Track(0)->GetStreamArray().GetAt(0) == pSource ? s.Track(0)->GetStreamArray().GetAt(1)
                                                                            : s.Track(0)->GetStreamArray().GetAt(0);
        EXPECT_EQ(c.bLinked, pCopy->GetEventBuffer() == pSource->GetEventBuffer());
        GetSeqClipboard().Release();
    }
}

// After a drop the dropped clips are the selection: a copy leaves its source unselected, the
// clips already on the destination track stay unselected, also when the drop makes the track.
TEST_F(DragDrop, DroppedClipsBecomeTheSelection)
{
    const struct
    {
        UINT nFlags;
        int nTrackOffset;
        int nDest;
    } kCases[] = {{kDragCopy | kDragNewClips, 1, 1}, {kDragCopy | kDragNewClips, 5, 2}, {kDragNewClips, 1, 1}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.nFlags << " to " << c.nDest);
        CSong s;
        CFakeDocument d{s.pSeq};
        CStream* pSource = s.Notes(0, 0, {0, 480}, 960);
        CStream* pThere = s.Notes(1, 7680, {0}, 960);
        ASSERT_TRUE(DragIn(s, d, {0}, 0, 960, 3840, c.nTrackOffset, c.nFlags));
        CTrkEvtSelection* pSelection = d.GetSelection();
        std::vector<CStream*> dropped;
        CTrack* pDest = s.Track(c.nDest);
        ASSERT_NE(nullptr, pDest);
        for (int i = 0; i < pDest->GetStreamArray().GetCount(); ++i) {
            CStream* pClip = pDest->GetStreamArray().GetAt(i);
            if (pClip->GetClipStart().GetRoundedTicks() == 3840)
                dropped.push_back(pClip);
        }
        ASSERT_EQ(1u, dropped.size());
        EXPECT_TRUE(pSelection->IsStreamSelected(dropped.front()));
        EXPECT_TRUE(pSelection->IsEventSelected(dropped.front(), 0));
        EXPECT_TRUE(pSelection->IsEventSelected(dropped.front(), 1));
        EXPECT_FALSE(pSelection->IsStreamSelected(pThere));
        EXPECT_FALSE(pSelection->IsTrackSelected(0, FALSE));
        if (c.nFlags & kDragCopy) {
            EXPECT_FALSE(pSelection->IsStreamSelected(pSource));
        }
        // The record of the drag's clipboard clips is gone with its paste: a later paste from a
        // clipboard filled otherwise cannot take them for its own.
        EXPECT_TRUE(GetDragCopies().streams.empty());
        EXPECT_TRUE(GetDragCopies().clips.empty());
        GetSeqClipboard().Release();
    }
}

// Events dropped into the clips already there become the selection where the clip's re-sort
// put them; the clip's own events and a copy's source stay unselected. A whole clip dropped
// without the new-clips flag stays a clip of its own.
TEST_F(DragDrop, DroppedEventsBecomeTheSelectionInTheirClip)
{
    const struct
    {
        UINT nFlags;
        int nTimeOffset;
        std::vector<int> there;     // the destination clip's starts afterwards
        std::vector<bool> selected; // which of them are selected
    } kCases[] = {
        {kDragCopy | kDragEventLevel, 0, {0, 240, 480}, {true, true, false}},
        {kDragEventLevel, 960, {480, 960, 1200}, {false, true, true}},
        {kDragCopy | kDragEventLevel, 240, {240, 480, 480}, {true, false, true}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.nFlags << " by " << c.nTimeOffset);
        CSong s;
        CFakeDocument d{s.pSeq};
        CStream* pSource = s.Notes(0, 0, {0, 240}, 960);
        CStream* pThere = s.Notes(1, 0, {480}, 3840);
        ASSERT_TRUE(DragIn(s, d, {0}, 0, 960, c.nTimeOffset, 1, c.nFlags));
        ASSERT_EQ(1, s.Track(1)->GetStreamArray().GetCount());
        ASSERT_EQ(pThere, s.Track(1)->GetStreamArray().GetAt(0));
        std::vector<int> starts;
        std::vector<bool> selected;
        for (int i = 0; i < pThere->GetEventCount(); ++i) {
            LONGLONG nUTicks = 0;
            pThere->GetEventAbsUTicks(i, &nUTicks);
            starts.push_back(static_cast<int>(nUTicks / CXTime::kUTicksPerTick));
            selected.push_back(d.GetSelection()->IsEventSelected(pThere, i) != FALSE);
        }
        EXPECT_EQ(c.there, starts);
        EXPECT_EQ(c.selected, selected);
        if (c.nFlags & kDragCopy) {
            EXPECT_FALSE(d.GetSelection()->IsStreamSelected(pSource));
        }
        // Undo gives the clip back its one event, redo the selection's events again.
        ASSERT_TRUE(d.m_undoList.Undo());
        EXPECT_EQ(1, pThere->GetEventCount());
        ASSERT_TRUE(d.m_undoList.Redo());
        ASSERT_EQ(static_cast<int>(c.there.size()), pThere->GetEventCount());
        for (int i = 0; i < pThere->GetEventCount(); ++i)
            EXPECT_EQ(c.selected[static_cast<size_t>(i)], d.GetSelection()->IsEventSelected(pThere, i) != FALSE) << i;
        GetSeqClipboard().Release();
    }

    // A whole clip copied onto a track with a clip: a clip of its own, selected whole.
    song.Notes(0, 0, {0}, 960);
    CStream* pThere = song.Notes(1, 0, {480}, 3840);
    ASSERT_TRUE(Drag({0}, 0, 960, 960, 1, kDragCopy));
    ASSERT_EQ(2, song.Track(1)->GetStreamArray().GetCount());
    EXPECT_EQ(1, pThere->GetEventCount());
    EXPECT_FALSE(doc.GetSelection()->IsStreamSelected(pThere));
    CStream* pDropped = song.Track(1)->GetStreamArray().GetAt(0) == pThere ? song.Track(1)->GetStreamArray().GetAt(1)
                                                                          : song.Track(1)->GetStreamArray().GetAt(0);
    EXPECT_EQ(960, pDropped->GetClipStart().GetRoundedTicks());
    EXPECT_TRUE(doc.GetSelection()->IsEventSelected(pDropped, 0));
}

// A drop before the song start is refused unless it drags events; a drop whose later
// destination passes the last ordinary track fails; a cancelled options sheet ends the drop.
// None of them changes anything.
TEST_F(DragDrop, RefusedDropsChangeNothing)
{
    song.Notes(0, 2000, {0}, 960);
    song.Notes(1, 2000, {0}, 960);
    const Bytes before = SaveBytes(song.pSeq);
    EXPECT_FALSE(Drag({0}, 2000, 2960, -3000, 0, kDragNewClips));

    CDict<int, CTrack*> list;
    list.SetAt(0, song.Track(0));
    list.SetAt(1, song.Track(1));
    list.SetAt(CCmdPasteImp::kBusTrack, nullptr);
    doc.GetSelection()->Clear();
    doc.SelectTracks({0, 1});
    doc.GetSelection()->SetTimeRangeTicks(2000, 2960);
    CDragDropRequest request;
    request.pSelection = doc.GetCommandSelection();
    request.pTrackList = &list;
    request.nTrackOffset = 1;
    request.nFlags = kDragNewClips;
    EXPECT_FALSE(PerformDragDrop(request));

    GetDragDropOptions().askEveryTime.Set(TRUE);
    StoreDragDropOptions(true);
    EXPECT_FALSE(Drag({0}, 2000, 2960, 3840, 1, kDragNewClips | kDragCopy));
    EXPECT_EQ(1, g_nSheetMode) << "the copy's sheet";
    EXPECT_EQ(0, doc.m_undoList.GetCount());
    EXPECT_EQ(before, SaveBytes(song.pSeq));

    GetDragDropOptions().askEveryTime.Set(FALSE);
    EXPECT_TRUE(Drag({0}, 2000, 2960, -3000, 0, kDragNewClips | kDragEventLevel));
}

// The options sheet after OK: a move or a transposing drop keeps the stored linked-clips
// option, the options command stores it as edited.
TEST_F(DragDrop, AppliedOptionsKeepLinkedClipsForMovesAndTransposition)
{
    const struct
    {
        int nMode;
        BOOL bTransposing;
        int nStored;
    } kCases[] = {{0, FALSE, 1}, {1, TRUE, 1}, {1, FALSE, 0}, {2, FALSE, 0}};
    for (const auto& c : kCases) {
        GetDragDropOptions().linkedClips.Set(TRUE);
        StoreDragDropOptions(true);
        LoadDragDropOptions();
        GetDragDropOptions().linkedClips.Set(FALSE);
        GetDragDropOptions().dropBehavior.Set(EPasteExisting::kSlide);
        ApplyDragDropOptions(c.nMode, c.bTransposing);
        CRegKey stored("DragDrop", 0);
        EXPECT_EQ(c.nStored, stored.GetInt("LinkedClipsWhenPossible", -1)) << c.nMode << c.bTransposing;
        EXPECT_EQ(2, stored.GetInt("DropBehavior", -1));
    }
}
