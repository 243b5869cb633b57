/*
 * Keeps an ordered list of songs with a current and a next position, and plays through it by way
 * of a host. A next position equal to the song count means that nothing follows. On transport
 * events the player opens the following song ahead of time, switches to it when the current one
 * ends, and then closes the ended one. Editing the list adjusts both positions, so edits have to
 * go through these methods.
 */
#include "views/PlayList.h"

#include <algorithm>
#include <utility>

void CPlayList::SetSongs(std::vector<CSong> songs)
{
    m_songs = std::move(songs);
    m_nNext = 0;
    m_nCurrent = 0;
}

void CPlayList::AdvanceNext()
{
    // The position stops at the song count unless repeat wraps it: in a list of three, 2 becomes
    // 3, or 0 with repeat.
    if (m_nNext < GetSongCount())
        ++m_nNext;
    if (m_bRepeat && m_nNext >= GetSongCount())
        m_nNext = 0;
}

void CPlayList::InsertSong(int nRow, const CSong& song)
{
    nRow = std::clamp(nRow, 0, GetSongCount());
    m_songs.insert(m_songs.begin() + nRow, song);
    if (m_nCurrent >= nRow)
        m_nCurrent = m_nCurrent + 1 < GetSongCount() ? m_nCurrent + 1 : nRow;
    if (m_nNext >= nRow)
        ++m_nNext;
}

void CPlayList::RemoveSong(int nRow)
{
    if (nRow < 0 || nRow >= GetSongCount())
        return;
    m_songs.erase(m_songs.begin() + nRow);
    for (int* pPosition : {&m_nCurrent, &m_nNext}) {
        // A position on the removed row itself stays, and so names the song that followed, or the
        // end of the list.
        if (*pPosition > nRow)
            --*pPosition;
        *pPosition = std::min(*pPosition, GetSongCount());
    }
}

// nTo is the row to insert before, counted while the song is still in its old place. Moving B in A
// B C D from 1 to 3 gives A B C B D, then A C B D, and returns 2, the row where it ends up.
int CPlayList::DragSong(int nFrom, int nTo, bool bCopy)
{
    if (nFrom < 0 || nFrom >= GetSongCount())
        return -1;
    nTo = std::clamp(nTo, 0, GetSongCount());
    // A move before itself or before its successor would change nothing. A copy to directly behind
    // the original is allowed.
    if (nTo == nFrom || (!bCopy && nTo == nFrom + 1))
        return -1;
    const CSong song = GetSong(nFrom);
    InsertSong(nTo, song);
    if (bCopy)
        return nTo;
    RemoveSong(nFrom < nTo ? nFrom : nFrom + 1);
    return nFrom < nTo ? nTo - 1 : nTo;
}

// --- playing -----------------------------------------------------------------------------------

int CPlayListPlayer::OnTransportEvent(int nEvent)
{
    if (!m_list.m_bEnabled) {
        m_host.ClearNextSequence();
        return 0;
    }
    switch (nEvent) {
    case kPlayListEventQuery:
        // A query that arrives while RunPlayCommand runs must not reset the positions to the
        // selected row, because the Ended case is just about to move them itself.
        if (!m_bStarting) {
            const int nRow = std::max(m_host.GetSelectedRow(), 0);
            m_list.m_nCurrent = m_list.m_nNext = nRow;
            if (nRow < m_list.GetSongCount() && m_host.IsSongOpen(m_list.GetSong(nRow).strPath)) {
                m_host.SetPlaySong(m_list.GetSong(nRow).strPath);
                m_list.AdvanceNext();
                m_host.WaitSongDelay(m_list.GetSong(nRow), FALSE);
            }
        }
        return 1;
    case kPlayListEventStarted:
        // The list's own start prepares the following song itself, once its positions moved on.
        if (m_bStarting)
            return 1;
        // An Ended event that arrives while the next song is being opened is only noted, and
        // handled once the opening is done. The flag has to be cleared before the repeated call,
        // or that call would merely note the event again.
        m_bPreparing = true;
        PrepareNextSong();
        m_bPreparing = false;
        if (m_bEndWhilePreparing) {
            m_bEndWhilePreparing = false;
            return OnTransportEvent(kPlayListEventEnded);
        }
        break;
    case kPlayListEventEnded:
        if (m_bPreparing) {
            m_bEndWhilePreparing = true;
            return 1;
        }
        if (m_list.m_nNext < m_list.GetSongCount()) {
            const CPlayListSong next = m_list.GetSong(m_list.m_nNext);
            // If the song does not open or the delay is not waited out, control falls through to
            // StopList.
            if (m_host.OpenSong(next.strPath, TRUE) && m_host.WaitSongDelay(next, TRUE)) {
                const bool bEndedValid = m_list.m_nCurrent < m_list.GetSongCount();
                // The ended song's path is taken now because m_nCurrent is overwritten before the
                // song is closed.
                const CString strEnded = bEndedValid ? m_list.GetSong(m_list.m_nCurrent).strPath : CString();
                m_bStarting = true;
                m_host.RunPlayCommand(next.strPath);
                m_bStarting = false;
                // The order matters: current takes over next before next advances, and only then
                // is the following song opened. With three songs, 0 and 1 become 1 and 2.
                m_list.m_nCurrent = m_list.m_nNext;
                m_list.AdvanceNext();
                m_host.SelectRow(m_list.m_nCurrent);
                PrepareNextSong();
                // When two rows in succession name the same path, closing the ended song would
                // close the one now playing.
                if (bEndedValid && strEnded != next.strPath)
                    m_host.CloseSong(strEnded);
                break;
            }
        }
        StopList();
        return 1;
    case kPlayListEventUserStopped:
        StopList();
        return 1;
    default:
        break;
    }
    m_host.BringListForward();
    return 1;
}

void CPlayListPlayer::StopList()
{
    // Has to come before m_nNext is set to the end, since it closes the song at m_nNext.
    CloseNextSong();
    m_host.SelectRow(m_list.m_nCurrent);
    m_list.m_nNext = m_list.GetSongCount();
    m_host.Redraw();
}

void CPlayListPlayer::CloseNextSong()
{
    const int nNext = m_list.m_nNext;
    if (nNext >= m_list.GetSongCount())
        return;
    // The song that plays (or just played) stays, also when the list repeats it.
    const int nCurrent = m_list.m_nCurrent;
    if (nCurrent < m_list.GetSongCount() && m_list.GetSong(nCurrent).strPath == m_list.GetSong(nNext).strPath)
        return;
    m_host.CloseSong(m_list.GetSong(nNext).strPath);
}

void CPlayListPlayer::PrepareNextSong()
{
    m_host.ClearNextSequence();
    if (m_list.m_nNext < m_list.GetSongCount())
        m_host.OpenSong(m_list.GetSong(m_list.m_nNext).strPath, FALSE);
    m_host.Redraw();
}

// Opens the selected row, or the first without a valid selection, but runs no play command itself.
// If opening fails, both positions stay on that row.
BOOL CPlayListPlayer::Play()
{
    if (!m_list.m_bEnabled || m_list.GetSongCount() == 0)
        return FALSE;
    int nRow = m_host.GetSelectedRow();
    if (nRow < 0 || nRow >= m_list.GetSongCount()) {
        nRow = 0;
        m_host.SelectRow(0);
    }
    m_list.m_nCurrent = m_list.m_nNext = nRow;
    if (!m_host.OpenSong(m_list.GetSong(nRow).strPath, TRUE))
        return FALSE;
    m_list.AdvanceNext();
    return TRUE;
}

void CPlayListPlayer::PlayChosenRow()
{
    const int nRow = m_host.GetSelectedRow();
    if (nRow < 0 || nRow >= m_list.GetSongCount()) {
        m_host.Beep();
        return;
    }
    if (!m_host.IsPlaying()) {
        m_host.OpenSong(m_list.GetSong(nRow).strPath, TRUE);
        m_list.m_nCurrent = m_list.m_nNext = nRow;
    } else if (m_list.m_bEnabled) {
        // During playback the chosen row only becomes the next one. The song prepared before is
        // closed while m_nNext still points to it.
        CloseNextSong();
        m_list.m_nNext = nRow;
        PrepareNextSong();
    }
    m_host.BringListForward();
    m_host.Redraw();
}

void CPlayListPlayer::NextSong()
{
    // Moves no position; switching songs is left to the Ended case of OnTransportEvent.
    if (m_host.IsPlaying() && m_list.m_bEnabled)
        m_host.EndCurrentSong();
}

void CPlayListPlayer::ToggleEnabled()
{
    m_list.m_bEnabled = !m_list.m_bEnabled;
    if (!m_host.IsPlaying())
        return;
    if (!m_list.m_bEnabled) {
        m_host.ClearNextSequence();
        CloseNextSong();
        m_list.m_nNext = m_list.GetSongCount();
    } else {
        // The list resumes behind the current song, whatever was next before: with current 1 of 4
        // songs, next becomes 2.
        m_list.m_nNext = m_list.m_nCurrent;
        m_list.AdvanceNext();
        PrepareNextSong();
    }
    m_host.Redraw();
}

void CPlayListPlayer::ToggleRepeat()
{
    m_list.m_bRepeat = !m_list.m_bRepeat;
    if (!m_host.IsPlaying())
        return;
    if (m_list.m_bRepeat) {
        // The last song is already playing with nothing to follow, so the first is opened now.
        if (m_list.m_nNext == m_list.GetSongCount()) {
            m_list.m_nNext = 0;
            PrepareNextSong();
        }
    } else if (m_list.m_nNext == 0) {
        // A next position of 0 counts as the wrap that repeat produced, so the prepared first song
        // is withdrawn and the list ends with the current one.
        m_host.ClearNextSequence();
        CloseNextSong();
        m_list.m_nNext = m_list.GetSongCount();
    }
    m_host.Redraw();
}
