// Standard MIDI and RMID files through the song loader and saver: the loader hands them to the
// MIDI file reader and remembers the kind, and the saver writes that kind again.
#include <gtest/gtest.h>

#include <cstring>

#include "fileio/MidiFileReader.h"
#include "fileio/WorkFileStatus.h"
#include "fileio/tests/DestroySong.h"
#include "fileio/tests/SmfTestBytes.h"
#include "fileio/tests/SongDump.h"
#include "fileio/tests/WorkFileBytes.h"
#include "model/Seq.h"
#include "model/TimeServer.h"

namespace {

// A song on two track chunks (one note each) at 96 ticks per quarter note.
Bytes TwoTrackSmf(int nFormat)
{
    CTrackBody first;
    first.Ev(0, {0x90, 60, 64}).Ev(96, {0x80, 60, 0}).End();
    CTrackBody second;
    second.Ev(48, {0x91, 64, 100}).Ev(48, {0x81, 64, 0}).End();
    return MakeSmf(nFormat, 96, {first, second});
}

} // namespace

TEST(SongFileKinds, MidiFilesLoadAndSaveInTheirOwnKind)
{
    struct CCase { const char* pszName; Bytes bytes; int nKind; const char* pszMagic; };
    const CCase cases[] = {
        {"format 0", TwoTrackSmf(0), kFileKindSmf0, "MThd"},
        {"format 1", TwoTrackSmf(1), kFileKindSmf1, "MThd"},
        {"RMID holding format 0", WrapRmid(TwoTrackSmf(0)), kFileKindRmid0, "RIFF"},
        {"RMID holding format 1", WrapRmid(TwoTrackSmf(1)), kFileKindRmid1, "RIFF"},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        CSeq* pSeq = CSeq::Create();
        ASSERT_EQ(kWfOk, LoadBytes(pSeq, c.bytes));
        EXPECT_EQ(c.nKind, pSeq->GetFileKind());
        // The times are read at 960 ticks per quarter; the display follows the file's division.
        EXPECT_EQ(96, pSeq->GetTimeServer()->GetResolution());
        const std::vector<int> tracks = TrackNumbers(pSeq);
        ASSERT_FALSE(tracks.empty());

        int nSaved = -1;
        const Bytes saved = SaveBytes(pSeq, &nSaved);
        ASSERT_EQ(kWfOk, nSaved);
        ASSERT_GE(saved.size(), 4u);
        EXPECT_EQ(0, std::memcmp(saved.data(), c.pszMagic, 4));

        CSeq* pAgain = CSeq::Create();
        ASSERT_EQ(kWfOk, LoadBytes(pAgain, saved));
        EXPECT_EQ(c.nKind, pAgain->GetFileKind());
        EXPECT_EQ(tracks, TrackNumbers(pAgain));
        for (int nTrack : tracks)
            EXPECT_EQ(DumpTrack(pSeq, nTrack), DumpTrack(pAgain, nTrack)) << nTrack;
        DestroySong(pAgain);
        DestroySong(pSeq);
    }
}

TEST(SongFileKinds, ABareFormatTwoFileIsNotLoadedButOneInsideRmidIs)
{
    CSeq* pBare = CSeq::Create();
    EXPECT_EQ(kWfNotLoadable, LoadBytes(pBare, TwoTrackSmf(2)));
    DestroySong(pBare);

    CSeq* pWrapped = CSeq::Create();
    EXPECT_EQ(kWfOk, LoadBytes(pWrapped, WrapRmid(TwoTrackSmf(2))));
    EXPECT_EQ(kFileKindRmid1, pWrapped->GetFileKind());
    DestroySong(pWrapped);
}
