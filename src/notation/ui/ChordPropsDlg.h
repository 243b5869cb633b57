#pragma once
// The chord dialog: edits one chord symbol (its name, time and fretboard grid) and browses the
// chord library (ChordLibrary.h), which it loads on first use from the configuration folder and
// keeps for the run. Saving a chord with a grid puts it into the group typed in the group box,
// made when it is new; Delete removes the group or the chord the focus was last on.
// The grid control edits the grid with the pointer: a click on a string sets it open, unplayed
// or fretted with the finger chosen by the finger buttons.
// Thread: user-interface thread.
#include <functional>
#include <memory>
#include <vector>

#include "model/Event.h"
#include "platform/ui/CWnd.h"
#include "uikit/PropTime.h"
#include "uikit/ui/GenDialog.h"

class CChordLibrary;
class CSeq;
class CTrack;

// The fretboard grid inside the chord dialog: draws the dialog's chord and maps clicks to
// strings and fret rows.
class CChordGridControl : public CWnd
{
public:
    explicit CChordGridControl(CEvent& chord) : m_chord(chord) {}
    // The strings shown as sounding.
    void SetSounding(int nString, bool bSounding);
    void ClearSounding();
    // Sounds a string of the grid (velocity 0 ends it); a drag over a six-string grid plays
    // each played string it enters.
    std::function<void(int nString, int nVelocity)> m_sound;
    // The finger a click on rows 1 to 4 puts on a string (1..5), open (0) or unplayed (-1).
    void SetFinger(int nFinger) { m_nFinger = nFinger; }
    int GetFinger() const { return m_nFinger; }
    // The string and row under a client point: rows count from 0 above the top fret line.
    void HitCell(CPoint point, int& nString, int& nRow) const;

protected:
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;

private:
    // A click right of the strings: the fret of that row, asked for, moves every fretted
    // string by the difference.
    void AskRowFret(int nRow);
    void DragTo(CPoint point);
    void EndDrag();

    void Metrics(int& nStringSpacing, int& nFretSpacing, int& xCentre, int& yBase) const;

    CEvent& m_chord;
    int m_nFinger = 1;
    bool m_sounding[6] = {};
    bool m_bDragging = false;
    int m_nLastString = -1;           // the string the drag touched last
};

class CChordPropsDlg : public CGenDialog
{
public:
    // pTrack (may be null) sounds the chord when it is played.
    CChordPropsDlg(CChordLibrary& library, CSeq* pSeq, CTrack* pTrack, const CEvent& chord, CWnd* pParent = nullptr);

    // The edited chord with the edited time; valid after OK.
    CEvent GetChord() const;
    // After a failed or cancelled import: the library holds a partial merge and must go.
    bool IsLibraryDiscarded() const { return m_bLibraryDiscarded; }

    BOOL OnInitDialog() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The strings of Play: the next note-on, then the note-offs.
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnDestroy() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // Sounds a six-string grid string by string on timers, never waiting on this thread;
    // other grids beep.
    void Play();
    void SendString(int nString, int nVelocity);
    void ReleaseStrings();
    CString ItemText(int nID) const;
    void FillGroups();
    void FillChords();
    // Scrolls the open name list to the typed name (a single letter: that chord itself, else
    // the first beginning with it) without choosing it.
    void PositionChordList();
    void OnNameTyped();
    // After the name list closed: when it closed on an entry the box shows that entry's text
    // while the name still is what was typed, and the name takes the entry's text. A list
    // closed without a choice leaves the typed name.
    void OnNameListClosed();
    // bTyping: the update comes from typing in a box.
    void UpdateButtons(bool bTyping = false);
    void SelectFinger(int nFinger);
    void SaveChord();
    void DeleteSelection();
    void SaveLibrary();
    // Merges a library file the user picks; a cancelled or failed merge discards the library
    // and cancels the dialog.
    void ImportLibrary();
    void OnGridChanged();

    CChordLibrary& m_library;
    CTrack* m_pTrack;
    CEvent m_chord;
    CPropTime m_time;
    std::vector<int> m_playing;      // the strings Play sounds, in order
    size_t m_nPlayed = 0;
    CChordGridControl m_grid{m_chord};
    int m_nGroup = -1;
    bool m_bGroupFocused = false;
    bool m_bTimeFocused = false;
    bool m_bLibraryDiscarded = false;
};

// The chord dialog on the chord: true on OK with the chord replaced by the edited one at the
// edited time. The library is loaded on first use; when it cannot be, the out-of-memory
// warning is shown and false returned.
bool EditChordProperties(CEvent& chord, CTrack* pTrack, CWnd* pParent);
// The library of the run, loaded on first use from the configuration folder; null when it
// cannot be read.
CChordLibrary* GetChordLibrary();
// Forgets the library of the run: the next use reads the file again.
void DropChordLibrary();
