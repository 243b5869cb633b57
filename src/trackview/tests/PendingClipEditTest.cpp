#include <gtest/gtest.h>

#include "model/StreamLoopRemix.h"
#include "trackview/PendingClipEdit.h"
#include "trackview/tests/TrackViewTestRows.h"

namespace {

struct CClipTimes
{
    LONGLONG nStart;
    LONGLONG nOffset;
    LONGLONG nLength;
    LONG nFadeIn;
    LONG nFadeOut;
    LONG nAnchor;
};

CClipTimes TimesOf(CStream* pStream)
{
    CClipTimes times{pStream->GetStart().GetTicks(), pStream->GetOffset().GetTicks(),
                     pStream->GetLength().GetTicks(), 0, 0, 0};
    const ClipPtr pClip{pStream->GetClip()};
    pClip->GetFades(&times.nFadeIn, &times.nFadeOut);
    pClip->GetAnchorOffset(&times.nAnchor);
    return times;
}

void ExpectTimes(const CClipTimes& expected, CStream* pStream)
{
    const CClipTimes times = TimesOf(pStream);
    EXPECT_EQ(expected.nStart, times.nStart);
    EXPECT_EQ(expected.nOffset, times.nOffset);
    EXPECT_EQ(expected.nLength, times.nLength);
    EXPECT_EQ(expected.nFadeIn, times.nFadeIn);
    EXPECT_EQ(expected.nFadeOut, times.nFadeOut);
    EXPECT_EQ(expected.nAnchor, times.nAnchor);
}

} // namespace

// Readers see the pending values for the target only; shown start and end add them up.
TEST(PendingClipEdit, TheTargetAnswersWithThePendingValues)
{
    CTrackViewSong song;
    CStream* pTarget = song.Clip(0, 1000, 2000);
    CStream* pOther = song.Clip(0, 5000, 300);
    CPendingClipEdit edit;
    edit.Set(pTarget, song.Ticks(1200), song.Ticks(100), song.Ticks(700), 40, 50, 1);
    EXPECT_EQ(1300 * kTestUTick, edit.GetShownStartUTicks(pTarget));
    EXPECT_EQ(2000 * kTestUTick, edit.GetShownEndUTicks(pTarget));
    EXPECT_EQ(5000 * kTestUTick, edit.GetShownStartUTicks(pOther));
    EXPECT_EQ(5300 * kTestUTick, edit.GetShownEndUTicks(pOther));
    LONG nIn = 0;
    LONG nOut = 0;
    edit.GetFades(pTarget, nIn, nOut);
    EXPECT_EQ(40, nIn);
    EXPECT_EQ(50, nOut);
    // 1300 ticks are 29859.375 samples at 120 BPM and 44100 a second.
    edit.GetFadeEdges(pTarget, nIn, nOut);
    EXPECT_EQ(29859 + 40, nIn);
    EXPECT_EQ(45938 - 50, nOut);
    edit.Clear();
    EXPECT_EQ(1000 * kTestUTick, edit.GetShownStartUTicks(pTarget));
}

// Apply and Restore nest: only the outermost pair writes the stream and its clip, and the
// last Restore gives back the clip's own values.
TEST(PendingClipEdit, OnlyTheOutermostApplyAndRestoreWrite)
{
    CTrackViewSong song;
    CStream* pTarget = song.Clip(0, 1000, 2000);
    ClipPtr{pTarget->GetClip()}->SetFades(10, 20);
    const CClipTimes own = TimesOf(pTarget);
    CPendingClipEdit edit;
    edit.Set(pTarget, song.Ticks(1200), song.Ticks(100), song.Ticks(700), 40, 50, 441);
    const CClipTimes pending{1200 * kTestUTick, 100 * kTestUTick, 700 * kTestUTick, 40, 50, 441};
    edit.Apply();
    ExpectTimes(pending, pTarget);
    edit.Apply();
    edit.Restore();
    ExpectTimes(pending, pTarget);
    edit.Restore();
    ExpectTimes(own, pTarget);
    edit.Restore();   // unbalanced: nothing happens
    EXPECT_EQ(0, edit.GetApplyDepth());
    ExpectTimes(own, pTarget);
}

// Writing a looping clip's length would add or drop loop repetitions: it is never written.
TEST(PendingClipEdit, ALoopingClipIsNeverWritten)
{
    CTrackViewSong song;
    CStream* pTarget = song.Clip(0, 1000, 2000);
    pTarget->EnsureLoopRemix()->SetLoop(TRUE);
    const CClipTimes own = TimesOf(pTarget);
    CPendingClipEdit edit;
    edit.Set(pTarget, song.Ticks(1200), song.Ticks(100), song.Ticks(700), 40, 50, 0);
    edit.Apply();
    ExpectTimes(own, pTarget);
    edit.Restore();
    ExpectTimes(own, pTarget);
}
