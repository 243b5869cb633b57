#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "views/PlayList.h"

namespace {

CPlayListSong Song(const char* pszPath, int nWaitSeconds = 0)
{
    return {pszPath, nWaitSeconds > 0 ? CPlayListSong::kWaitSeconds : CPlayListSong::kNoDelay, nWaitSeconds};
}

std::vector<std::string> Paths(const CPlayList& list)
{
    std::vector<std::string> paths;
    for (const CPlayListSong& song : list.GetSongs())
        paths.push_back(song.strPath.str());
    return paths;
}

// Records what the list asks of the program; the Play command tells the list of the start as
// the transport does.
class CFakeHost : public IPlayListHost
{
public:
    BOOL OpenSong(const CString& strPath, BOOL bToFront) override
    {
        log.push_back(std::string(bToFront ? "front " : "behind ") + strPath.str());
        if (strPath == failing)
            return FALSE;
        if (std::find(open.begin(), open.end(), strPath.str()) == open.end())
            open.push_back(strPath.str());
        return TRUE;
    }
    BOOL IsSongOpen(const CString& strPath) override
    {
        return std::find(open.begin(), open.end(), strPath.str()) != open.end();
    }
    void CloseSong(const CString& strPath) override
    {
        log.push_back("close " + strPath.str());
        open.erase(std::remove(open.begin(), open.end(), strPath.str()), open.end());
    }
    void SetPlaySong(const CString& strPath) override { log.push_back("play song " + strPath.str()); }
    void ClearNextSequence() override {}
    BOOL WaitSongDelay(const CPlayListSong& song, BOOL bCanCancel) override
    {
        if (song.nDelayMode == CPlayListSong::kNoDelay)
            return TRUE;
        log.push_back("wait " + std::to_string(song.nDelaySeconds) + (bCanCancel ? " cancellable" : ""));
        return !(bCanCancel && bCancelWaits);
    }
    void RunPlayCommand(const CString&) override
    {
        log.push_back("Play");
        pPlayer->OnTransportEvent(kPlayListEventQuery);
        bPlaying = TRUE;
        pPlayer->OnTransportEvent(kPlayListEventStarted);
    }
    void EndCurrentSong() override { log.push_back("end song"); }
    BOOL IsPlaying() override { return bPlaying; }
    int GetSelectedRow() override { return nSelected; }
    void SelectRow(int nRow) override { nSelected = nRow; }
    void Redraw() override {}
    void BringListForward() override {}
    void Beep() override { log.push_back("beep"); }

    CPlayListPlayer* pPlayer = nullptr;
    std::vector<std::string> log;
    std::vector<std::string> open;
    std::string failing;
    int nSelected = 0;
    BOOL bPlaying = FALSE;
    bool bCancelWaits = false;
};

class PlayListTest : public testing::Test
{
protected:
    void SetUp() override { m_host.pPlayer = &m_player; }
    // The view's Play, then the transport's start as the program's Play command runs it.
    void StartList()
    {
        ASSERT_TRUE(m_player.Play());
        m_host.RunPlayCommand(m_list.GetSong(m_list.m_nCurrent).strPath);
    }
    // The song ran to its end: the transport stops and tells the list.
    int SongEnds()
    {
        m_host.bPlaying = FALSE;
        return m_player.OnTransportEvent(kPlayListEventEnded);
    }

    CPlayList m_list;
    CFakeHost m_host;
    CPlayListPlayer m_player{m_list, m_host};
};

// The first song plays while the second waits behind it; at its end the second comes to the
// front, its delay passes, it starts and the first closes.
TEST_F(PlayListTest, TheNextSongOpensBehindThenStartsAfterItsDelayAndTheEndedOneCloses)
{
    m_list.SetSongs({Song("one.wrk"), Song("two.mid", 2)});
    StartList();
    EXPECT_EQ((std::vector<std::string>{"front one.wrk", "Play", "play song one.wrk", "behind two.mid"}), m_host.log);
    EXPECT_EQ(0, m_list.m_nCurrent);
    EXPECT_EQ(1, m_list.m_nNext);

    m_host.log.clear();
    EXPECT_EQ(1, SongEnds());
    EXPECT_EQ((std::vector<std::string>{"front two.mid", "wait 2 cancellable", "Play", "close one.wrk"}), m_host.log);
    EXPECT_EQ(1, m_list.m_nCurrent);
    EXPECT_EQ(2, m_list.m_nNext);
    EXPECT_EQ(1, m_host.nSelected);
    EXPECT_EQ(std::vector<std::string>{"two.mid"}, m_host.open);

    // The last song's end stops the list.
    m_host.log.clear();
    EXPECT_EQ(1, SongEnds());
    EXPECT_TRUE(m_host.log.empty());
    EXPECT_EQ(2, m_list.m_nNext);
}

// With repeat on, a single song's end opens it again and never closes it.
TEST_F(PlayListTest, RepeatingOneSongReopensItWithoutClosingIt)
{
    m_list.SetSongs({Song("only.wrk")});
    m_list.m_bRepeat = TRUE;
    StartList();
    EXPECT_EQ(0, m_list.m_nNext);
    m_host.log.clear();
    SongEnds();
    EXPECT_EQ((std::vector<std::string>{"front only.wrk", "Play", "behind only.wrk"}), m_host.log);
    EXPECT_EQ(std::vector<std::string>{"only.wrk"}, m_host.open);
    EXPECT_EQ(0, m_list.m_nCurrent);
    EXPECT_EQ(0, m_list.m_nNext);
}

// A cancelled delay, a song that cannot be opened and the user's stop end the list: the song
// prepared behind closes (the one that played stays) and nothing is next.
TEST_F(PlayListTest, ACancelledDelayAFailedOpenOrAStopEndTheList)
{
    struct CCase { const char* pszName; bool bCancel; const char* pszFailing; int nEvent; };
    const CCase cases[] = {
        {"cancelled delay", true, "", kPlayListEventEnded},
        {"failed open", false, "two.mid", kPlayListEventEnded},
        {"user stop", false, "", kPlayListEventUserStopped},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        CPlayList list;
        CFakeHost host;
        CPlayListPlayer player(list, host);
        host.pPlayer = &player;
        list.SetSongs({Song("one.wrk"), Song("two.mid", 3), Song("three.bun")});
        ASSERT_TRUE(player.Play());
        host.RunPlayCommand("one.wrk");
        host.bCancelWaits = c.bCancel;
        host.failing = c.pszFailing;
        host.bPlaying = FALSE;
        EXPECT_EQ(1, player.OnTransportEvent(c.nEvent));
        EXPECT_EQ(3, list.m_nNext);
        EXPECT_EQ(0, list.m_nCurrent);
        EXPECT_EQ(std::vector<std::string>{"one.wrk"}, host.open);
    }
}

// Enter on the End row beeps; a disabled list takes no part in playback.
TEST_F(PlayListTest, TheEndRowBeepsAndADisabledListStaysOut)
{
    m_list.SetSongs({Song("one.wrk")});
    m_host.nSelected = 1;
    m_player.PlayChosenRow();
    EXPECT_EQ(std::vector<std::string>{"beep"}, m_host.log);
    m_player.ToggleEnabled();
    EXPECT_EQ(0, m_player.OnTransportEvent(kPlayListEventQuery));
    EXPECT_FALSE(m_player.Play());
}

// Next Song ends the playing song, which leads to the end event.
TEST_F(PlayListTest, NextSongEndsTheCurrentSongWhilePlaying)
{
    m_list.SetSongs({Song("one.wrk"), Song("two.wrk")});
    m_player.NextSong();
    EXPECT_TRUE(m_host.log.empty());
    StartList();
    m_player.NextSong();
    EXPECT_EQ("end song", m_host.log.back());
}

struct CRemoveCase
{
    const char* pszName;
    int nCurrent;
    int nNext;
    int nRemoved;
    int nCurrentAfter;
    int nNextAfter;
};

// Removing songs keeps current and next on the songs they pointed at, or on the song now in the
// removed one's place, never past the end of the list.
TEST(PlayList, RemovingSongsKeepsThePositionsInsideTheList)
{
    const CRemoveCase cases[] = {
        {"before both", 1, 2, 0, 0, 1},
        {"after both", 0, 1, 2, 0, 1},
        {"the next one", 1, 2, 2, 1, 2},
        {"the last one, next", 2, 3, 3, 2, 3},
        {"the last one, current", 3, 4, 3, 3, 3},
    };
    for (const CRemoveCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        CPlayList list;
        list.SetSongs({Song("a"), Song("b"), Song("c"), Song("d")});
        list.m_nCurrent = c.nCurrent;
        list.m_nNext = c.nNext;
        list.RemoveSong(c.nRemoved);
        EXPECT_EQ(3, list.GetSongCount());
        EXPECT_EQ(c.nCurrentAfter, list.m_nCurrent);
        EXPECT_EQ(c.nNextAfter, list.m_nNext);
        EXPECT_LE(list.m_nNext, list.GetSongCount());
    }
}

struct CDragCase
{
    const char* pszName;
    int nFrom;
    int nTo;
    bool bCopy;
    int nSelected;
    std::vector<std::string> paths;
};

TEST(PlayList, DraggingMovesOrCopiesASong)
{
    const CDragCase cases[] = {
        {"a move onto the row below", 1, 2, false, -1, {"a", "b", "c"}},
        {"a move onto its own row", 1, 1, false, -1, {"a", "b", "c"}},
        {"a move down", 0, 2, false, 1, {"b", "a", "c"}},
        {"a move to the end", 0, 3, false, 2, {"b", "c", "a"}},
        {"a move up", 2, 0, false, 0, {"c", "a", "b"}},
        {"a copy onto the row below", 1, 2, true, 2, {"a", "b", "b", "c"}},
        {"a copy onto its own row", 1, 1, true, -1, {"a", "b", "c"}},
    };
    for (const CDragCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        CPlayList list;
        list.SetSongs({Song("a"), Song("b"), Song("c")});
        EXPECT_EQ(c.nSelected, list.DragSong(c.nFrom, c.nTo, c.bCopy));
        EXPECT_EQ(c.paths, Paths(list));
    }
}

// Inserting moves current and next with their songs; next past the end stays past it.
TEST(PlayList, InsertingMovesThePositionsWithTheirSongs)
{
    CPlayList list;
    list.SetSongs({Song("a"), Song("b")});
    list.m_nCurrent = 1;
    list.m_nNext = 2;
    list.InsertSong(1, Song("new"));
    EXPECT_EQ((std::vector<std::string>{"a", "new", "b"}), Paths(list));
    EXPECT_EQ(2, list.m_nCurrent);
    EXPECT_EQ(3, list.m_nNext);
    list.InsertSong(99, Song("last"));
    EXPECT_EQ("last", Paths(list).back());
    EXPECT_EQ(2, list.m_nCurrent);
}

} // namespace
