#pragma once
// The piano roll's note pane: the shown tracks' notes as bars on rows of pitches (high pitches
// at the top) against the time the ruler above it sets. It draws the grid, the notes in their
// tracks' colours (masked tracks grey, drum notes as diamonds, selected notes shaded), the now
// line and the notes being recorded; hands the mouse to its note tool; scrolls by keys and with
// the splitter; and keeps the duration, velocity and channel new notes get.
// Thread: user-interface thread. The frame, the ruler and the tool's document belong to the
// frame's windows; the pane owns its tool.
#include <functional>
#include <memory>

#include "midiviews/NoteDurations.h"
#include "midiviews/NoteGeometry.h"
#include "midiviews/NoteScan.h"
#include "model/MergedEventList.h"
#include "platform/base/CString.h"
#include "platform/ui/CView.h"

class CBaseDocument;
class CEvent;
class CNameList;
class CNoteTool;
class CPianoRollState;
class CPianoRollViewFrame;
class CSeq;
class CStream;
class CTimeRulerView;
class CTrkEvtSelection;
struct CLassoRange;

class CPianoRollView : public CView
{
public:
    CPianoRollView();
    ~CPianoRollView() override;
    static CView* CreateObject() { return new CPianoRollView; }

    // The lasso zoom's shapes.
    enum ELassoShape
    {
        kLassoBox,
        kLassoPitchBand,   // the whole width
        kLassoTimeBand,    // the whole height
    };

    // Geometry; 0 without a frame or ruler.
    int NoteHeight() const;
    int VisibleRows() const;
    int XToTicks(int x) const;
    int XOfTicks(int nTicks) const;
    int YToPitch(int y) const;
    int GetLeftTime() const { return m_nLeft; }
    int GetTopPitch() const { return m_nTopPitch; }
    int GetNowTime() const { return m_nNow; }
    int GetScanBackTicks() const;
    CNoteScanRange VisibleRange() const;

    // Zone 0 none, 1 head, 2 middle, 3 tail of the note under the point.
    CNoteHit HitTestNote(int x, int y) const;
    // Top pitch that centres the visible notes; ScrollToNotes scrolls there.
    int ComputeCenterPitch() const;
    void ScrollToNotes();
    // Scrolls so that nTop is the top pitch (the thumb position of the vertical bar).
    void ScrollToTopPitch(int nTop);
    void UpdateVerticalScrollBar();
    // Moves the now line and draws the notes recorded up to the time.
    void SetNowTime(int nTicks);
    // "time\npitch name (pitch)", or the time alone for pitch -1.
    CString FormatPosition(int nTicks, int nPitch) const;
    // The position into the frame's info pane, unless it is what the pane showed last.
    void ShowPosition(int nTicks, int nPitch, bool bForce);
    // A duration under the position in the info pane (a note being resized), or none.
    void ShowDuration(bool bShow, int nDuration);
    // The position under the cursor.
    CString GetTipText() const;

    // The Select tool's services. The document's event selection, null without one.
    CTrkEvtSelection* GetEventSelection() const;
    // The ticks at x, snapped while the ruler's grid snaps.
    int PixelToSnappedTicks(int x) const;
    // The ruler's move mode: drags land on the grid (Move to) rather than by grid steps.
    bool IsSnapMoveTo() const;
    // The union of the selected editable notes' rectangles; empty when none is selected.
    CRect SelectedNotesRect() const;
    // Selects the editable notes the lasso takes (Ctrl toggles them): true when any changed.
    bool SelectNotesInLasso(const CLassoRange& range, bool bCtrl);
    // Moves or copies the selected notes by the deltas through the drag-and-drop runner: false
    // when it did nothing.
    bool DragSelectedNotes(int nTimeDelta, int nPitchDelta, bool bCopy);
    // The keyboard pane beside this one repaints (its keys follow this pane's rows).
    void InvalidateKeyboard();
    // The selection changed: the panes repaint and the other views hear of it.
    void OnSelectionChanged();

    // The Draw tool's services. The grid's snap while it snaps (a resolution above 1), else
    // null.
    std::function<int(int nTicks)> GridSnap() const;
    // Puts a new note into the current track undoably: into the clip at its time, else the
    // track's first clip (made when the track has none). False when that fails.
    bool InsertNewNote(const CEvent& note);
    // Sends the event at once to the track's output, with the track's key and velocity offsets.
    void SendToTrackOutput(int nTrack, const CEvent& event);
    // New notes take the duration, velocity and channel of the last note placed or edited.
    void TakeNoteDefaults(const CEvent& note);
    int GetCurrentTrack() const;
    CPianoRollViewFrame* GetFrame() const { return m_pFrame; }
    CSeq* GetSeq() const;
    // Selects the notes of keys nLow..nHigh in every unmasked track of the frame, in the whole
    // song (Ctrl toggles them); true when any changed.
    bool SelectNotesOfKeys(int nLow, int nHigh, bool bCtrl);
    // Replaces a note undoably, keeping it selected when it was; false when memory fails.
    bool ReplaceNote(CStream* pStream, int nIndex, const CEvent& newEvent);
    // Removes a note undoably; false when memory fails.
    bool RemoveNote(CStream* pStream, int nIndex);

    // Removes the editable note under the point undoably: false when there is none.
    bool EraseNoteAt(int x, int y);
    // Sounds the shown, unmasked notes a scrub line enters moving from nOldTicks to nNewTicks
    // and silences those it leaves (kNoScrubTime for no line).
    void ScrubNotes(int nOldTicks, int nNewTicks);
    // Inverts a line down the pane at x: drawing it twice removes it.
    void InvertColumn(int x);

    CNoteDurations& GetDurations() { return m_durations; }
    int GetNoteVelocity() const { return m_nVelocity; }
    int GetNoteChannel() const { return m_nChannel; }
    // The duration a new note gets after the current track changed: 120 on drums, else 960; the
    // note names read afresh for the now time.
    void OnCurrentTrackChanged();
    // With the instrument's names chosen, takes the note-name list that the current track's
    // instrument gives the bank and patch in force at nTicks (the track's patch events up to it,
    // else its own bank and patch); bReset walks the track's events afresh, after they changed.
    // True when the list changed.
    bool UpdateNoteNames(int nTicks, bool bReset);
    // The note names the panes show: the current track's instrument's, or a list the user
    // chose; null when there is none.
    CNameList* GetNoteNames() const { return m_pNoteNames; }
    // The note-name dialog for the current track's port and channel, set to the present
    // choice. OK takes what it chose: a list, or the instrument's names at the song's now time.
    // True on OK.
    bool ChooseNoteNames();
    // Replaces the tool; the pane owns it. A gesture of the old tool is cancelled first, so no
    // note it sounds keeps sounding.
    void SetTool(std::unique_ptr<CNoteTool> pTool);
    CNoteTool* GetTool() const { return m_pTool.get(); }
    bool IsLassoZoom() const { return m_bLassoZoom; }
    // Switching lasso zoom on starts with the box shape.
    void SetLassoZoom(bool bOn);
    // The lasso zoom's shape; the right button cycles it during a lasso.
    int GetLassoShape() const { return m_nLassoShape; }
    void CycleLassoShape() { m_nLassoShape = (m_nLassoShape + 1) % 3; }
    // Lasso zoom outlasts one lasso while the Z key holds it or the frame's button is latched.
    bool IsLassoHeld() const;

    // A drag's pointer outside the pane scrolls it one step that way (on the allowed axes) and
    // is brought to the edge: how far the contents moved, in pixels (0, 0 when they did not).
    CSize AutoScroll(int& x, int& y, bool bHorz, bool bVert);
    // Brings a point outside the pane to its edge on the axes given, as AutoScroll shows it:
    // a drag released outside ends where it was last shown.
    void KeepInside(int& x, int& y, bool bHorz, bool bVert) const;
    // After a step, sends the pointer's move again in 100 ms if the left button is still down,
    // so the scrolling goes on while it stays outside. Moves that come in meanwhile do not
    // scroll.
    void RepeatAutoScroll();
    int GetClientWidth() const { return m_cx; }
    int GetClientHeight() const { return m_cy; }
    int LowestVisiblePitch() const;
    // The Draw tool's note on its way: its old place is left out of the painting (null stream:
    // a new note or a copy) and the note is painted where it would land, in nTrack's colour
    // (null note: the gesture ended). Repaints what changed at once.
    void SetLiftedNote(const CStream* pStream, int nIndex);
    void SetCarriedNote(const CEvent* pNote, int nTrack);

    // The pane's share of the saved state: the top pitch and the ruler's snap settings.
    void SaveViewState(CPianoRollState& state) const;
    void RestoreViewState(const CPianoRollState& state, bool bRecentre);

    BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;

protected:
    void OnDraw(CDC* pDC) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    // The right button's release asks for it at its point: the note dialog on a note, else the
    // menu of MIDI effects and edit commands; the keyboard's request, at (-1, -1), opens that
    // menu at the selected notes or the now line.
    void OnContextMenu(CWnd* pWnd, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    // The splitter's shared bars: time under the pane, pitch beside it.
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void StopAutoScroll();
    CBaseDocument* GetBaseDocument() const;
    CTimeRulerView* GetRuler() const;
    CPitchAxis PitchAxis() const;
    void DrawGrid(CDC* pDC, const CRect& rcClip);
    void DrawNotes(CDC* pDC);
    // The carried note's block and whether it draws as a drum diamond.
    CRect CarriedNoteRect(bool* pDrum) const;
    void DrawNowLine(CDC* pDC, int nTicks);
    void DrawInvertedColumn(CDC* pDC, int x);
    bool IsNowVisible(int nTicks) const;
    void DrawRecordedNotes(CDC* pDC, int nNewNow);
    void ScrollSplitter(UINT nCode);
    // The note dialog on a note; OK replaces it undoably, and its duration, velocity and
    // channel become those of new notes.
    void EditNote(CStream* pStream, int nIndex);
    // The menu of MIDI effects and edit commands at a point of the pane.
    void ShowNotesMenu(CPoint point);
    // Where the keyboard opens the menu: the top left of the selected notes shown, else the now
    // line's middle, inside the pane.
    CPoint KeyboardMenuPoint() const;
    // The first checked base duration button of the frame's tool bar, 0 when none.
    int CheckedBaseDuration() const;

    CPianoRollViewFrame* m_pFrame = nullptr;
    int m_nLeft = 0;
    int m_nNow = 0;
    int m_cx = 0;
    int m_cy = 0;
    int m_nScanBack = kDefaultScanBackQuarters;
    int m_nTopPitch = 127;
    CNoteDurations m_durations;
    CNameList* m_pNoteNames = nullptr;   // holds a reference
    bool m_bInstrumentNames = true;      // else a list the user chose
    CPatchTracker m_patches;
    int m_nVelocity = 100;
    int m_nChannel = 0;
    std::unique_ptr<CNoteTool> m_pTool;
    bool m_bLassoZoom = false;
    int m_nLassoShape = kLassoBox;
    bool m_bKeyLasso = false;
    const CStream* m_pLiftedStream = nullptr;
    int m_nLiftedIndex = -1;
    std::unique_ptr<CEvent> m_pCarried;
    int m_nCarriedTrack = -1;
    CString m_strDuration;   // under the position while a note is resized
    bool m_bButtonDown = false;
    // An auto-scroll step's repeat is due; the timer's id is clear of the tools' own.
    static constexpr UINT_PTR kAutoScrollTimer = 0x50;
    bool m_bAutoScrollWait = false;
    // The notes being recorded: the stream last seen and its first note not yet finished. Kept
    // per pane, so a second piano roll neither skips nor redraws another's notes.
    CStream* m_pRecordStream = nullptr;
    int m_nRecordIndex = 0;
    // The position last shown, kept per pane for the same reason.
    int m_nShownTime = -1;
    int m_nShownPitch = -2;
};
