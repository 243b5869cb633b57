/*
 * Checks that the event filter masks a selection: once SetFilterActive is on, queries and walks
 * report just the selected events that pass the filter record, and switching it off brings the
 * others back. The switch and the filter ranges are static, not part of one selection, so the
 * tests select their events before they switch the filter on. Results are read by asking
 * IsEventSelected for each index or by walking with a logging visitor. The last tests call
 * SetFilterRange and SetFilterKind instead, which work on the document's own selection.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "FakeDocument.h"
#include "FilterFixture.h"
#include "SongFixture.h"
#include "editing/ForEach.h"

namespace {

using CScope = CActiveSongScope;

struct CIndexLog final : IForEachEvent
{
    int Visit(CSelection*, CStream*, int nIndex) override
    {
        indices.push_back(nIndex);
        return kVisitNext;
    }
    std::vector<int> indices;
};

// Logs clips instead of indices, because linked clips share their indices and could not be told
// apart by them.
struct CStreamLog final : IForEachEvent
{
    int Visit(CSelection*, CStream* pStream, int) override
    {
        streams.push_back(pStream);
        return kVisitNext;
    }
    std::vector<CStream*> streams;
};

CEvent NoteAt(int nTick, int nKey)
{
    CEvent event = ChannelEvent(CEvent::Note, nKey, 64, 0, nTick);
    event.SetDuration(10);
    return event;
}

// Asks IsEventSelected index by index rather than reading the stored ranges, so the result passes
// through the filter while it is active.
std::vector<int> SelectedIndices(CTrkEvtSelection& sel, CStream* pStream)
{
    std::vector<int> indices;
    for (int i = 0; i < pStream->GetEventCount(); ++i) {
        if (sel.IsEventSelected(pStream, i))
            indices.push_back(i);
    }
    return indices;
}

// Keys 60, 70, 62 at 100, 200, 300, all selected; record 0 passes keys 60 to 65.
class TrkEvtSelectionFilter : public ::testing::Test
{
protected:
    TrkEvtSelectionFilter()
    {
        m_pStream = m_song.Stream(1, 0, {NoteAt(100, 60), NoteAt(200, 70), NoteAt(300, 62)});
        EXPECT_TRUE(m_sel.SelectWholeStream(m_pStream));
        // Key 70 of the middle note fails 60 to 65, which leaves indices 0 and 2 passing. The
        // filter is not switched on here; each test does that itself.
        CScope::SetRange(0, kCritNoteKey, 60, 65);
    }

    CSong m_song;
    CScope m_scope{m_song.pSeq};
    CStream* m_pStream = nullptr;
    CTrkEvtSelection m_sel{m_song.pSeq, nullptr};
};

TEST_F(TrkEvtSelectionFilter, WhileActiveOnlyPassingEventsCountAsSelected)
{
    EXPECT_EQ((std::vector<int>{0, 1, 2}), SelectedIndices(m_sel, m_pStream));
    CTrkEvtSelection::SetFilterActive(TRUE);
    EXPECT_EQ((std::vector<int>{0, 2}), SelectedIndices(m_sel, m_pStream));
    EXPECT_TRUE(m_sel.IsEventSelectedInRange(m_pStream, 0, nullptr, nullptr));
    EXPECT_FALSE(m_sel.IsEventSelectedInRange(m_pStream, 1, nullptr, nullptr));
    // A wholly selected clip no longer counts as one while some of its events may not pass.
    EXPECT_FALSE(m_sel.IsStreamInRange(m_pStream, FALSE));
    CTrkEvtSelection::SetFilterActive(FALSE);
    EXPECT_TRUE(m_sel.IsStreamInRange(m_pStream, FALSE));
}

TEST_F(TrkEvtSelectionFilter, WalksVisitOnlyPassingEventsWhileActive)
{
    for (BOOL bAllSharers : {TRUE, FALSE}) {
        SCOPED_TRACE(bAllSharers ? "range path" : "linked path");
        // A second clip sharing the buffer sends the walk without all sharers down the
        // linked path.
        if (!bAllSharers) {
            CStream* pLinked = m_pStream->Duplicate(m_song.Track(2), CStream::kDupLinked, nullptr);
            ASSERT_NE(nullptr, pLinked);
            pLinked->SetStart(m_song.Ticks(2000));
        }
        CTrkEvtSelection::SetFilterActive(TRUE);
        CIndexLog log;
        EXPECT_TRUE(m_sel.ForEachEvent(&log, bAllSharers, FALSE, 0));
        EXPECT_EQ((std::vector<int>{0, 2}), log.indices);
        CTrkEvtSelection::SetFilterActive(FALSE);
    }
}

TEST_F(TrkEvtSelectionFilter, RangeStaysWhileActive)
{
    for (BOOL bActive : {FALSE, TRUE}) {
        SCOPED_TRACE(bActive ? "active" : "inactive");
        CTrkEvtSelection sel(m_song.pSeq, nullptr);
        ASSERT_TRUE(sel.SelectEvent(m_pStream, 0));
        ASSERT_TRUE(sel.SelectEvent(m_pStream, 2));
        CTrkEvtSelection::SetFilterActive(bActive);
        ASSERT_TRUE(sel.DeselectEvent(m_pStream, 2));
        // Losing the note at 300 normally pulls thru back to the end of the first note, 100 + 10 =
        // 110. With the filter active the range is kept at 100 to 310.
        EXPECT_EQ(bActive ? std::make_pair(100.0, 310.0) : std::make_pair(100.0, 110.0), RangeTicks(sel));
        CTrkEvtSelection::SetFilterActive(FALSE);
    }
}

// The beat of an event in a clip is its beat in the song, not within the clip.
TEST(TrkEvtSelectionFilterBeat, BeatsCountInSongTime)
{
    CSong song;
    CScope scope(song.pSeq);
    // The clip starts on beat 2, so its notes lie on beats 2 and 3 of the song. Counted from the
    // clip's start they would be on 1 and 2, and index 1 would pass instead.
    CStream* pStream = song.Stream(1, 960, {NoteAt(960, 60), NoteAt(1920, 60)});
    CTrkEvtSelection sel(song.pSeq, nullptr);
    ASSERT_TRUE(sel.SelectWholeStream(pStream));
    CScope::SetRange(0, kCritBeat, 2, 2);
    CTrkEvtSelection::SetFilterActive(TRUE);
    EXPECT_EQ((std::vector<int>{0}), SelectedIndices(sel, pStream));
}

// Linked clips hold the same events at different song times: each is filtered at its own.
TEST(TrkEvtSelectionFilterBeat, LinkedClipsAreFilteredAtTheirOwnTimes)
{
    CSong song;
    CScope scope(song.pSeq);
    CStream* pA = song.Stream(1, 0, {NoteAt(0, 60)});
    CStream* pB = pA->Duplicate(song.Track(1), CStream::kDupLinked, nullptr);
    ASSERT_NE(nullptr, pB);
    // Puts the shared note on beat 2 in this clip while it stays on beat 1 in pA, so the walk has
    // to report pB although both clips have it selected.
    pB->SetStart(song.Ticks(960));
    CTrkEvtSelection sel(song.pSeq, nullptr);
    ASSERT_TRUE(sel.SelectEvent(pA, 0));
    ASSERT_TRUE(sel.SelectEvent(pB, 0));
    CScope::SetRange(0, kCritBeat, 2, 2);
    CTrkEvtSelection::SetFilterActive(TRUE);
    CStreamLog log;
    EXPECT_TRUE(sel.ForEachEvent(&log, FALSE, FALSE, 0));
    EXPECT_EQ(std::vector<CStream*>{pB}, log.streams);
}

// Anything but a wheel event comes out as -1, so a note selected by mistake shows in the
// comparison.
std::vector<int> Values(CStream* pStream, const std::vector<int>& indices)
{
    std::vector<int> values;
    for (int i : indices) {
        const CEvent* pEvent = pStream->GetChild(i);
        values.push_back(pEvent->GetKind() == CEvent::Wheel ? pEvent->GetWheelValue() : -1);
    }
    return values;
}

// With only the wheel on in the select record, asking for the upper half of the wheel leaves
// exactly the wheel events at or above the centre selected within from..thru.
TEST(TrkEvtSelectionFilterScript, SetFilterRangeReselectsWithinTheRange)
{
    CSong song;
    CScope scope(song.pSeq);
    CFakeDocument doc(song.pSeq);
    auto wheel = [](int nTick, int nValue) { return ChannelEvent(CEvent::Wheel, nValue, 0, 0, nTick); };
    CStream* pOne = song.Stream(1, 0, {wheel(100, 8000), wheel(200, 9000), NoteAt(250, 60),
                                       wheel(300, 8192), wheel(400, 16383), wheel(900, 10000)});
    CStream* pTwo = song.Stream(2, 0, {wheel(300, 12000)});
    CTrkEvtSelection& sel = *doc.GetSelection();
    ASSERT_TRUE(sel.SelectEvent(pOne, 0));
    ASSERT_TRUE(sel.SelectEvent(pOne, 4));
    ASSERT_NE(nullptr, sel.GetOrCreateEvtSel(pTwo));   // an entry, but its track is not involved
    CScope::OnlyKind(0, kFiltWheel);
    // Discards the codes sent while setting up, so the single hint expected below comes from
    // SetFilterRange.
    doc.TakeCodes();

    // The range runs from 100 to the event at 400. In it 9000, 8192 and 16383 pass, the first two
    // newly selected; 8000 is below 8192 and loses its selection, the note is of the wrong kind,
    // and 10000 at tick 900 lies beyond thru.
    SetFilterRange(0, kCritWheel, 1, 8192, 16383);

    EXPECT_EQ((std::vector<int>{9000, 8192, 16383}), Values(pOne, SelectedIndices(sel, pOne)));
    EXPECT_EQ(std::vector<int>{}, SelectedIndices(sel, pTwo));
    EXPECT_EQ(std::vector<int>{CBaseDocument::kHintSelectionChanged}, doc.TakeCodes());
}

TEST(TrkEvtSelectionFilterScript, NothingSelectedStaysNothing)
{
    CSong song;
    CScope scope(song.pSeq);
    CFakeDocument doc(song.pSeq);
    CStream* pStream = song.Stream(1, 0, {NoteAt(100, 60)});
    doc.SelectTracks({1});
    // Takes the clip out again, so the filter change finds nothing selected and must not select
    // the note on its own.
    doc.GetSelection()->DeselectStream(pStream);
    SetFilterKind(0, 0x90, 1);
    EXPECT_EQ(std::vector<int>{}, SelectedIndices(*doc.GetSelection(), pStream));
}

}  // namespace
