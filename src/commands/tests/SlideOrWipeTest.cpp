#include "commands/SlideOrWipe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "CommandSong.h"
#include "model/Clip.h"

namespace {

using Windows = std::vector<std::pair<int, int>>;

class CmdSlideOrWipe : public CommandTest
{
protected:
    // Runs over track 0 as the paste does; true when it was done.
    bool Run0(int nFrom, int nThru, int nAmount, bool bSplitClips)
    {
        const CXTime amount = song.Ticks(nAmount);
        CCmdSlideOrWipe command(song.pSeq, song.Ticks(nFrom), song.Ticks(nThru), nAmount ? &amount : nullptr,
                                bSplitClips);
        command.GetTracks().Add(0);
        return command.Execute(doc.GetCommandSelection());
    }
    Windows WindowsOf0()
    {
        Windows windows;
        CTrack* pTrack = song.Track(0);
        for (int i = 0; i < pTrack->GetStreamArray().GetCount(); ++i) {
            CStream* pStream = pTrack->GetStreamArray().GetAt(i);
            windows.emplace_back(pStream->GetClipStart().GetRoundedTicks(), pStream->GetClipEnd().GetRoundedTicks());
        }
        std::sort(windows.begin(), windows.end());
        return windows;
    }
    CStream* StreamStartingAt(int nTick)
    {
        CTrack* pTrack = song.Track(0);
        for (int i = 0; i < pTrack->GetStreamArray().GetCount(); ++i) {
            if (pTrack->GetStreamArray().GetAt(i)->GetClipStart().GetRoundedTicks() == nTick)
                return pTrack->GetStreamArray().GetAt(i);
        }
        return nullptr;
    }
};

}  // namespace

// Wiping 2:01:000..3:01:000 over an audio clip from 1:01:000 to 4:01:000 leaves its two ends as
// clips, the first without fade-out and the second without fade-in, each fade no longer than
// its clip.
TEST_F(CmdSlideOrWipe, WipeInsideAClipLeavesItsEndsWithoutInnerFades)
{
    CStream* pClip = song.AudioClip(0, 6);
    pClip->SetLength(song.Ticks(11520));
    ASSERT_TRUE(SUCCEEDED(pClip->SetFadeDurations(song.Ticks(5000), song.Ticks(960))));
    ASSERT_TRUE(Run0(3840, 7680, 0, true));
    EXPECT_EQ((Windows{{0, 3840}, {7680, 11520}}), WindowsOf0());
    CXTime fadeIn;
    CXTime fadeOut;
    ASSERT_TRUE(SUCCEEDED(StreamStartingAt(0)->GetFadeDurations(&fadeIn, &fadeOut)));
    EXPECT_TRUE(fadeOut.IsZero());
    EXPECT_FALSE(fadeIn.IsAfter(song.Ticks(3840)));
    ASSERT_TRUE(SUCCEEDED(StreamStartingAt(7680)->GetFadeDurations(&fadeIn, &fadeOut)));
    EXPECT_TRUE(fadeIn.IsZero());
    EXPECT_EQ(960, fadeOut.GetRoundedTicks());
}

// What the range covers goes: a covered clip is deleted; without split clips the clip stays
// and only its events in the range go, a note reaching into it ending at from.
TEST_F(CmdSlideOrWipe, WipeDeletesCoveredClipsAndEventsOfKeptClips)
{
    song.Notes(0, 4000, {4000, 4100}, 500);
    CStream* pKept = song.Stream(0, 0, {TimedNote(0, 10), TimedNote(3000, 1000), TimedNote(5000, 10)}, 7000);
    ASSERT_TRUE(Run0(3840, 7680, 0, false));
    ASSERT_EQ((Windows{{0, 7000}}), WindowsOf0());
    EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 10}, {3000, 840}}), Spans(pKept));
}

// Sliding by a measure from the middle of a clip: with split clips the second half moves as a
// clip of its own; without, the clip stays, its later events move and it grows by the amount.
TEST_F(CmdSlideOrWipe, SlideFromTheMiddleOfAClip)
{
    for (const bool bSplit : {true, false}) {
        SCOPED_TRACE(bSplit ? "split clips" : "events");
        CSong fresh;
        CFakeDocument freshDoc{fresh.pSeq};
        CStream* pClip = fresh.Notes(0, 0, {0, 5000}, 7680);
        const CXTime amount = fresh.Ticks(3840);
        CCmdSlideOrWipe slide(fresh.pSeq, fresh.Ticks(3840), fresh.Ticks(20000), &amount, bSplit);
        slide.GetTracks().Add(0);
        ASSERT_TRUE(slide.Execute(freshDoc.GetCommandSelection()));
        CTrack* pTrack = fresh.Track(0);
        if (bSplit) {
            ASSERT_EQ(2, pTrack->GetStreamArray().GetCount());
            CStream* pFirst = pTrack->GetStreamArray().GetAt(0);
            CStream* pSecond = pTrack->GetStreamArray().GetAt(1);
            if (pSecond->GetClipStart().IsBefore(pFirst->GetClipStart()))
                std::swap(pFirst, pSecond);
            EXPECT_EQ(0, pFirst->GetClipStart().GetRoundedTicks());
            EXPECT_EQ(3840, pFirst->GetClipEnd().GetRoundedTicks());
            EXPECT_EQ(7680, pSecond->GetClipStart().GetRoundedTicks());
            EXPECT_EQ(11520, pSecond->GetClipEnd().GetRoundedTicks());
            // The first note lies outside the moved clip's window now.
            EXPECT_EQ((std::vector<std::pair<int, int>>{{3840, 10}, {8840, 10}}), Spans(pSecond));
        } else {
            ASSERT_EQ(1, pTrack->GetStreamArray().GetCount());
            EXPECT_EQ(pClip, pTrack->GetStreamArray().GetAt(0));
            EXPECT_EQ(0, pClip->GetClipStart().GetRoundedTicks());
            EXPECT_EQ(11520, pClip->GetClipEnd().GetRoundedTicks());
            EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 10}, {8840, 10}}), Spans(pClip));
        }
    }
}

// A clip of two streams moves once, as a group, by the amount.
TEST_F(CmdSlideOrWipe, AClipGroupIsEditedOnce)
{
    CStream* pNotes = song.Notes(0, 4000, {4000}, 500);
    IClip* pClip = pNotes->GetClip();
    ASSERT_NE(nullptr, pClip);
    CStream* pPartner = pNotes->Duplicate(song.Track(0), CStream::kDupCopy, pClip);
    pClip->Release();
    ASSERT_NE(nullptr, pPartner);
    ASSERT_EQ(pNotes->GetClipGuid(), pPartner->GetClipGuid());
    ASSERT_TRUE(Run0(3840, 20000, 960, true));
    EXPECT_EQ((Windows{{4960, 5460}, {4960, 5460}}), WindowsOf0());
}
