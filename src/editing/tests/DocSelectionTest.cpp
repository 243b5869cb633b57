#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "FakeDocument.h"
#include "SongFixture.h"
#include "editing/BaseDocument.h"
#include "editing/DocSelection.h"

namespace {

TEST(DocSelection, SecondNotifyWithoutChangeSendsEqualSnapshots)
{
    CSong song;
    CStream* pStream = song.Notes(2, 0, {100, 200});
    CFakeDocument doc(song.pSeq);
    CTrkEvtSelection* pSel = doc.m_holder.GetSelection();
    ASSERT_TRUE(pSel);
    ASSERT_TRUE(pSel->SelectEvent(pStream, 1));
    EXPECT_TRUE(doc.m_holder.NotifyChanged(nullptr));
    EXPECT_TRUE(doc.m_holder.NotifyChanged(nullptr));
    ASSERT_EQ(2u, doc.m_seen.size());
    EXPECT_EQ(std::set<int>{}, doc.m_seen[0].previous);
    EXPECT_EQ(std::set<int>{2}, doc.m_seen[0].current);
    EXPECT_EQ(200 * kTick, doc.m_seen[0].nFrom);
    EXPECT_EQ(210 * kTick, doc.m_seen[0].nThru);
    const CSeen& second = doc.m_seen[1];
    EXPECT_EQ(second.previous, second.current);
    EXPECT_EQ(second.nPrevFrom, second.nFrom);
    EXPECT_EQ(second.nPrevThru, second.nThru);
}

// Hint 17 of a track whose events are selected leaves no track in the next snapshot.
TEST(DocSelection, DeletedTrackLeavesTheSelection)
{
    CSong song;
    CStream* pStream = song.Notes(4, 0, {100});
    song.Notes(5, 0, {100});
    CFakeDocument doc(song.pSeq);
    ASSERT_TRUE(doc.m_holder.GetSelection()->SelectEvent(pStream, 0));
    doc.m_holder.NotifyChanged(nullptr);
    EXPECT_EQ(std::set<int>{4}, doc.m_seen.back().current);
    EXPECT_TRUE(doc.Hint(CBaseDocument::kHintTrackRemoved, 4));
    EXPECT_EQ(0, doc.m_holder.GetSelection()->GetEvtSelCount());
    doc.m_holder.NotifyChanged(nullptr);
    EXPECT_EQ(std::set<int>{4}, doc.m_seen.back().previous);
    EXPECT_EQ(std::set<int>{}, doc.m_seen.back().current);
}

TEST(DocSelection, RenumberingHintsReachTheSelection)
{
    struct CHintCase { const char* szName; int nHint; intptr_t nParam; std::vector<int> expected; };
    static std::vector<WORD> table(2048);
    for (int i = 0; i < 2048; ++i)
        table[i] = static_cast<WORD>(2047 - i);
    const CHintCase cases[] = {
        {"shift down by one from 3", CBaseDocument::kHintTracksShifted,
         static_cast<intptr_t>(static_cast<int>(0xFFFF0003)), {2, 4}},
        {"shift up by two from 4", CBaseDocument::kHintTracksShifted, (2 << 16) | 4, {2, 3, 7}},
        {"table", CBaseDocument::kHintTracksRemapped, reinterpret_cast<intptr_t>(table.data()),
         {2042, 2044, 2045}},
        {"other hints change nothing", 14, 3, {2, 3, 5}},
    };
    for (const CHintCase& c : cases) {
        SCOPED_TRACE(c.szName);
        CSong song;
        CFakeDocument doc(song.pSeq);
        CTrkEvtSelection* pSel = doc.m_holder.GetSelection();
        pSel->SetTimeRangeTicks(0, 1000);
        for (int n : {2, 3, 5}) {
            song.Notes(n, 0, {100});
            pSel->SelectTrack(n, TRUE);
        }
        doc.Hint(c.nHint, c.nParam);
        std::vector<int> numbers;
        for (int i = 0; i < pSel->GetTrackCount(); ++i)
            numbers.push_back(pSel->GetTrackAt(i));
        EXPECT_EQ(c.expected, numbers);
    }
}

}   // namespace
