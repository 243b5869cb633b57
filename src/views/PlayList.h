#pragma once
// The play list's songs and positions, and how it drives playback: a list of song files, each
// with a delay observed before it starts, the song to play next and the one playing. When a
// song ends the next one (opened behind it in advance) comes to the front, its delay is
// observed and it starts; the following song is then opened behind it. The windows and the
// projects are reached through IPlayListHost, so the rules are tested without them.
// Thread: user-interface thread.
#include <vector>

#include "fileio/PlayListFile.h"
#include "platform/base/Types.h"

// The songs and positions of a play list document.
class CPlayList
{
public:
    using CSong = CPlayListSong;

    int GetSongCount() const { return static_cast<int>(m_songs.size()); }
    const CSong& GetSong(int nSong) const { return m_songs[static_cast<size_t>(nSong)]; }
    CSong& GetSong(int nSong) { return m_songs[static_cast<size_t>(nSong)]; }
    const std::vector<CSong>& GetSongs() const { return m_songs; }
    // Replaces the songs (a file read); the positions start again at the first song.
    void SetSongs(std::vector<CSong> songs);

    // next moves on by one while below the count; with repeat on, reaching the count means 0.
    void AdvanceNext();
    // Inserts song before row nRow (clamped to the list), current and next moving with the
    // songs they point at.
    void InsertSong(int nRow, const CSong& song);
    // Removes the song of row nRow. current and next stay inside the list: a position after
    // the row moves up, one on the row points at the song now in its place (or past the end).
    void RemoveSong(int nRow);
    // A song dragged from row nFrom onto row nTo: a move puts it before nTo, a copy puts a copy
    // there. The row the dragged song now has, or -1 when nothing changed (a move onto its own
    // row or the row after it, a copy onto its own row).
    int DragSong(int nFrom, int nTo, bool bCopy);

    BOOL m_bEnabled = TRUE;
    BOOL m_bRepeat = FALSE;
    int m_nNext = 0;       // the song count when there is none
    int m_nCurrent = 0;

private:
    std::vector<CSong> m_songs;
};

// What the play list asks of the program around it. Songs are named by their paths as listed.
class IPlayListHost
{
public:
    // Opens the song (or activates it when it is open), rewound, its banks sent without asking;
    // with bToFront its windows come to the front, else they wait behind the current song's.
    // FALSE when it cannot be opened.
    virtual BOOL OpenSong(const CString& strPath, BOOL bToFront) = 0;
    virtual BOOL IsSongOpen(const CString& strPath) = 0;
    // Closes an open song unless it has unsaved changes or is playing.
    virtual void CloseSong(const CString& strPath) = 0;
    // The open song becomes the transport's song to play.
    virtual void SetPlaySong(const CString& strPath) = 0;
    virtual void ClearNextSequence() = 0;
    // Observes the song's delay; FALSE when the user cancelled it (only when bCanCancel).
    virtual BOOL WaitSongDelay(const CPlayListSong& song, BOOL bCanCancel) = 0;
    // The program's Play command on the open song (its window made the active one first: the
    // list's own window may have come forward meanwhile).
    virtual void RunPlayCommand(const CString& strPath) = 0;
    // The transport's: end the current song at once (an end event follows).
    virtual void EndCurrentSong() = 0;
    virtual BOOL IsPlaying() = 0;
    // The list's selected row (the End row is the song count), -1 when none.
    virtual int GetSelectedRow() = 0;
    virtual void SelectRow(int nRow) = 0;
    virtual void Redraw() = 0;
    // With stay-on-top set, the play list's frame is activated again.
    virtual void BringListForward() = 0;
    virtual void Beep() = 0;

protected:
    ~IPlayListHost() = default;
};

// The transport events the list hears (the shell's EPlayListEvent values).
enum EPlayListTransportEvent
{
    kPlayListEventQuery = 0,
    kPlayListEventStarted = 1,
    kPlayListEventSwitched = 2,
    kPlayListEventEnded = 3,
    kPlayListEventUserStopped = 4,
};

class CPlayListPlayer
{
public:
    CPlayListPlayer(CPlayList& list, IPlayListHost& host) : m_list(list), m_host(host) {}

    // A transport event; nonzero when the play list takes part.
    int OnTransportEvent(int nEvent);
    // The view's Play command: stop while playing, else start the list at the selected row.
    // Returns TRUE when the program's Play command is to follow.
    BOOL Play();
    // Enter or a double-click on a row.
    void PlayChosenRow();
    // Next Song: ends the current song while playing.
    void NextSong();
    void ToggleEnabled();
    void ToggleRepeat();
    // Clears the transport's next song, then opens the next song behind the current one.
    void PrepareNextSong();

private:
    void CloseNextSong();
    void StopList();

    CPlayList& m_list;
    IPlayListHost& m_host;
    bool m_bStarting = false;        // the list's own start is under way
    bool m_bPreparing = false;       // the next song is being opened (after a start)
    bool m_bEndWhilePreparing = false;
};
