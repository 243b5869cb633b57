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

TEST(SongFileKinds, UnsupportedMidiFilesSayWhatIsNotSupported)
{
    const Bytes smf = TwoTrackSmf(1);
    Bytes behind128(128, 'x');
    behind128.insert(behind128.end(), smf.begin(), smf.end());
    Bytes behind50(50, 'x');
    behind50.insert(behind50.end(), smf.begin(), smf.end());
    Bytes smpte = smf;
    smpte[12] = 0xE7;   // 25 frames per second
    smpte[13] = 0x28;
    struct CCase { const char* szName; Bytes bytes; int nStatus; int nKind; };
    const CCase cases[] = {
        {"format 2, its patterns one after another", TwoTrackSmf(2), kWfOk, kFileKindSmf1},
        {"format 2 in RMID", WrapRmid(TwoTrackSmf(2)), kWfOk, kFileKindRmid1},
        {"behind a 128-byte header", behind128, kWfOk, kFileKindSmf1},
        {"behind other data", behind50, kWfMidiPrefix, 0},
        {"format 3", TwoTrackSmf(3), kWfMidiFormat, 0},
        {"SMPTE time", smpte, kWfMidiSmpteTime, 0},
        {"SMPTE time in RMID", WrapRmid(smpte), kWfMidiSmpteTime, 0},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.szName);
        CSeq* pSeq = CSeq::Create();
        EXPECT_EQ(c.nStatus, LoadBytes(pSeq, c.bytes));
        if (c.nStatus == kWfOk) {
            EXPECT_EQ(c.nKind, pSeq->GetFileKind());
            EXPECT_EQ((std::vector<int>{0, 1}), TrackNumbers(pSeq));
        } else {
            // The message names what is not supported, not a file of another kind.
            EXPECT_NE(std::string(GetWorkFileStatusText(kWfNotLoadable)), GetWorkFileStatusText(c.nStatus));
            EXPECT_NE(std::string(GetWorkFileStatusText(kWfGeneralError)), GetWorkFileStatusText(c.nStatus));
        }
        DestroySong(pSeq);
    }
}
