/*
 * Checks how play list text becomes CPlayListSong entries and how such entries are written back. A
 * table of single lines pins down the parsing rules; the other tests cover blank lines, the
 * 10000-song limit, input cut into pieces, and writing followed by reading. Whole texts go through
 * ReadPlayList, while the limit and piece tests drive CPlayListReader directly: Read for each
 * piece, then Finish, then GetSongs.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fileio/PlayListFile.h"
#include "platform/base/CodePage.h"
#include "platform/testing/SourceFolder.h"

namespace {

// One line without its line end and the song it should give. The last three fields are compared
// only when bSong is true, so rows without a song hold fillers there.
struct CLineCase
{
    const char* szName;
    std::string line;
    bool bSong;
    std::string strPath;
    CPlayListSong::EDelayMode nMode;
    int nSeconds;
};

const CLineCase kLines[] = {
    {"a full path with a timed wait", "C:\\Songs\\a.wrk 5 0", true, "C:\\Songs\\a.wrk", CPlayListSong::kWaitSeconds, 5},
    {"a wait for a key press", "intro.mid -3 0", true, "intro.mid", CPlayListSong::kWaitForKey, 0},
    {"no delay", "  song.bun 0 0  ", true, "song.bun", CPlayListSong::kNoDelay, 0},
    {"without a dot", "just a name 5 0", false, "", CPlayListSong::kNoDelay, 0},
    {"a decimal point joins the path", "tune.mid 2.5 0", true, "tune.mid 2.5", CPlayListSong::kNoDelay, 0},
    {"a path with blanks before its extension", "My Song.wrk 7", true, "My Song.wrk", CPlayListSong::kWaitSeconds, 7},
    {"no number", "bare.mff", true, "bare.mff", CPlayListSong::kNoDelay, 0},
    {"a name that starts with a dot", ".mid 0 0", true, ".mid", CPlayListSong::kNoDelay, 0},
    {"the current folder", ".", false, "", CPlayListSong::kNoDelay, 0},
    {"the folder above", ".. 0 0", false, "", CPlayListSong::kNoDelay, 0},
    {"a folder's current folder", "C:\\Songs\\. 5 0", false, "", CPlayListSong::kNoDelay, 0},
    {"a folder ending in a separator", "/home/me/songs.old/ 0 0", false, "", CPlayListSong::kNoDelay, 0},
    {"a huge number stays an int", "big.wrk 99999999999999999999 0", true, "big.wrk", CPlayListSong::kWaitSeconds,
     2147483647},
    {"a huge negative number", "neg.wrk -99999999999999999999 0", true, "neg.wrk", CPlayListSong::kWaitForKey, 0},
    {"text after the number is ignored", "x.wrk 3abc 9", true, "x.wrk", CPlayListSong::kWaitSeconds, 3},
};

TEST(PlayListFile, EachLineReadsAsOneSongOrNone)
{
    for (const CLineCase& c : kLines) {
        SCOPED_TRACE(c.szName);
        // The empty ending stands for a file that stops without a line break after its last line.
        for (const char* pszEnd : {"\r\n", "\n", "\r", ""}) {
            const std::vector<CPlayListSong> songs = ReadPlayList(c.line + pszEnd);
            // ASSERT leaves the test on a wrong count, so songs[0] exists when it is read below.
            ASSERT_EQ(c.bSong ? 1u : 0u, songs.size());
            if (!c.bSong)
                continue;
            EXPECT_EQ(c.strPath, songs[0].strPath.str());
            EXPECT_EQ(c.nMode, songs[0].nDelayMode);
            EXPECT_EQ(c.nSeconds, songs[0].nDelaySeconds);
        }
    }
}

TEST(PlayListFile, EmptyLinesBetweenSongsAreSkipped)
{
    // CR, LF and the CR LF pair each end a line. In "\n\rc.bun" the LF ends the b.mid line and the
    // CR ends an empty one.
    const std::vector<CPlayListSong> songs = ReadPlayList("\r\n\r\na.wrk 1 0\r\n\r\n\nb.mid -1 0\n\rc.bun 0 0");
    ASSERT_EQ(3u, songs.size());
    EXPECT_EQ("a.wrk", songs[0].strPath.str());
    EXPECT_EQ("b.mid", songs[1].strPath.str());
    EXPECT_EQ("c.bun", songs[2].strPath.str());
}

// A list holds at most 10000 songs: the reader says when the file has more and stops there.
TEST(PlayListFile, AListHoldsAtMostTenThousandSongs)
{
    // Exactly at the limit, one past it and far past it: a file of exactly 10000 songs must not
    // count as full.
    for (const size_t nLines : {size_t{10000}, size_t{10001}, size_t{20000}}) {
        SCOPED_TRACE(nLines);
        std::string bytes;
        for (size_t i = 0; i < nLines; ++i)
            bytes += "song" + std::to_string(i) + ".mid 0 0\r\n";
        CPlayListReader reader;
        reader.Read(bytes);
        reader.Finish();
        EXPECT_EQ(nLines > 10000, reader.IsFull());
        ASSERT_EQ(10000u, reader.GetSongs().size());
        // Names count from 0, so song9999 is the 10000th line: the first songs are kept and the
        // later ones dropped.
        EXPECT_EQ("song9999.mid", reader.GetSongs().back().strPath.str());
    }
}

// The file comes in pieces of any size: the songs are those of the whole file, a line longer
// than any path skipped wherever the pieces cut it.
TEST(PlayListFile, AListReadInPiecesReadsAsAWhole)
{
    // Of the five lines with text, the one of 5000 letters and the "." give no song, which leaves
    // three.
    const std::string bytes = "a.wrk 1 0\r\n" + std::string(5000, 'x') + ".mid 0 0\r\n.\nb.mid -1 0\n\rc.bun 0 0";
    const std::vector<CPlayListSong> whole = ReadPlayList(bytes);
    ASSERT_EQ(3u, whole.size());
    // Pieces of one byte cut at every position, also between CR and LF; the cut at 4096 falls
    // inside the long line.
    for (const size_t nPiece : {size_t{1}, size_t{2}, size_t{7}, size_t{4096}}) {
        SCOPED_TRACE(nPiece);
        CPlayListReader reader;
        for (size_t nAt = 0; nAt < bytes.size(); nAt += nPiece)
            reader.Read(std::string_view(bytes).substr(nAt, nPiece));
        // The last line has no line end, so only Finish tells the reader that it is complete.
        reader.Finish();
        EXPECT_EQ(whole, reader.GetSongs());
    }
}

// A timed wait of 0 seconds is written as no delay and reads back as one; every other song
// reads back as it was written, paths in the ANSI code page.
TEST(PlayListFile, WrittenListsReadBackTheSame)
{
    std::vector<CPlayListSong> songs = {
        {"C:\\Песни\\первая.wrk", CPlayListSong::kWaitSeconds, 5},
        {"intro.mid", CPlayListSong::kWaitForKey, 0},
        {"/home/me/tune.bun", CPlayListSong::kNoDelay, 0},
        {"zero.wrk", CPlayListSong::kWaitSeconds, 0},
    };
    const std::string bytes = WritePlayList(songs);
    // The source text is UTF-8 and the list is ANSI, so the expected text is converted first. A
    // wait for a key is written as -1.
    EXPECT_EQ(Utf8ToAnsi("C:\\Песни\\первая.wrk 5 0\r\nintro.mid -1 0\r\n/home/me/tune.bun 0 0\r\nzero.wrk 0 0\r\n"), bytes);
    std::vector<CPlayListSong> expected = songs;
    expected[3] = {"zero.wrk", CPlayListSong::kNoDelay, 0};
    EXPECT_EQ(expected, ReadPlayList(bytes));
    EXPECT_TRUE(ReadPlayList(WritePlayList({})).empty());
}

// The fuzzer's corpus: every file reads, and what it read writes and reads back the same.
TEST(PlayListFile, TheCorpusReadsAndRoundTrips)
{
    int nFiles = 0;
    for (const auto& entry : std::filesystem::directory_iterator(SourcePath("src/fileio/tests/playlist-corpus"))) {
        SCOPED_TRACE(entry.path().string());
        // Binary mode keeps CR and LF as they are in the file, since line ends are part of what is
        // tested.
        std::ifstream file(entry.path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        const std::vector<CPlayListSong> songs = ReadPlayList(bytes);
        // Songs are compared, not bytes: writing uses one form of line end and leaves out text the
        // reader ignored.
        const std::vector<CPlayListSong> again = ReadPlayList(WritePlayList(songs));
        EXPECT_EQ(songs, again);
        ++nFiles;
    }
    // Without this an empty folder would pass with nothing read.
    EXPECT_GT(nFiles, 0);
}

} // namespace
