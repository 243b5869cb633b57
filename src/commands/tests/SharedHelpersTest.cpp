#include "commands/SharedHelpers.h"

#include <gtest/gtest.h>

#include "CommandSong.h"

using SharedHelpers = CommandTest;

// Unlink Clips runs on a wholly selected clip that shares its events, never while recording.
TEST_F(SharedHelpers, CanUnlinkClipsWhenAWholeSelectedClipIsLinked)
{
    CStream* pA = song.Stream(0, 0, {TimedNote(0, 10), TimedNote(100, 10)});
    CStream* pLone = song.Stream(2, 0, {TimedNote(0, 10)});
    EXPECT_FALSE(CanUnlinkClips(nullptr));
    doc.GetSelection()->SelectWholeStream(pLone);
    EXPECT_FALSE(CanUnlinkClips(doc.GetSelection()));

    CStream* pB = pA->Duplicate(song.Track(1), CStream::kDupLinked, nullptr);
    ASSERT_NE(nullptr, pB);
    doc.GetSelection()->SelectWholeStream(pA);
    EXPECT_TRUE(CanUnlinkClips(doc.GetSelection()));
    m_transport.m_bRecording = true;
    EXPECT_FALSE(CanUnlinkClips(doc.GetSelection()));
}
