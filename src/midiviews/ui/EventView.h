#pragma once
// The event list: every event of the shown tracks as one row of a spreadsheet in time order,
// with an empty end row after the last event. A cell cursor moves with the keys and the mouse
// and follows the now time during playback (not while Scroll Lock is on); event kinds can be
// hidden, events outside their clip windows shown, events inserted and deleted (undoable),
// and the shown tracks picked or stepped. The rows come from a CFilteredEventList; the time,
// track, channel and kind columns show their texts here.
// Thread: user-interface thread. The view belongs to its window; the document outlives it.
#include <memory>
#include <vector>

#include "foundation/Dict.h"
#include "midiviews/FilteredEventList.h"
#include "platform/ui/Accelerators.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CToolBar.h"
#include "platform/ui/CView.h"
#include "uikit/ui/AppView.h"
#include "uikit/ui/ViewKind.h"
#include "uikit/ui/ExternalViewAccess.h"
#include "uikit/ui/MainFramePreview.h"

class CBaseDocument;
class CEvent;
class CProperty;
class CEventViewHeader;
class CSeq;
class CStream;
class CTrack;

class CEventView : public CView, public CAppView, public IExternalViewAccess
{
public:
    // What other programs reach: the dump.
    EExternalViewKind GetExternalViewKind() const override { return EExternalViewKind::kEventList; }
    BOOL WriteDump(EViewDump nDump, const char* pszPath) override
    {
        return nDump == EViewDump::kEventList ? Dump(pszPath) : FALSE;
    }

    static constexpr int kColumns = 9;
    // A mark drag beyond the top or bottom edge scrolls a line, and again at this pace while
    // the pointer stays there.
    static constexpr UINT_PTR kTimerMarkScroll = 1;
    static constexpr UINT kMarkScrollDelayMs = 100;
    static constexpr int kMarkColumn = 0;
    static constexpr int kKindColumn = 5;
    static constexpr int kFirstValueColumn = 6;

    CEventView();
    ~CEventView() override;

    // The columns' widths in characters for the interface language, and their starts.
    static void SetColumnWidths(BOOL bJapanese);
    static int GetColumnStart(int nColumn);
    static int GetColumnWidth(int nColumn);

    CBaseAppViewFactory* GetFactory() override;
    UINT GetOpenCommandId() override;
    // Title, " - ", "События", " - ", then "Трек n" for one track, else "Трект".
    void GetCaption(CString& strCaption) override;
    // Mode 0: the cursor row's track (the first shown on the end row); mode 1: every shown one.
    BOOL GetTrackSet(int nKind, CTrackSet& tracks) override;
    BOOL UsesTrackSetKind(int nKind) override { return nKind == 0; }
    // 48 + 4n bytes (EventViewData.h).
    BOOL SaveViewData(CFile* pFile) override;
    // A record of another length is ignored; when none of its tracks exists the view closes.
    BOOL LoadViewData(CFile* pFile, REFGUID chunkGuid, DWORD cbData, BOOL bFromLayout) override;
    // During a print preview, the frame the view left for the main window: the view's record
    // and frame changes are that frame's, not the main window's.
    CFrameWnd* GetFrame() override;
    CMDIChildWnd* GetMDIChildFrame() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // The tracks the track view offers a new view, the list at the now time, the cursor
    // following it.
    virtual void FirstFill();

    // Kind filter; with bRedraw the list is rebuilt at the now time and repainted (the toggle
    // also goes back to the top row).
    void SetKindShown(int nKind, BOOL bShow, BOOL bRedraw);
    void ToggleKindShown(int nKind, BOOL bRedraw);
    // Every shown track replaced by the one nStep numbers away (dropped when there is none);
    // with none left, track 0 for +1, or the song's track count - 2 for -1.
    void ShowNeighbourTracks(int nStep);
    // Replaces the shown tracks; the list is rebuilt at the now time.
    void ShowTracks(const std::vector<int>& tracks);
    // The pick-tracks dialog; on OK the chosen tracks (made when missing, with a clip at time
    // 0 when they lack one) are shown.
    void PickTracks();
    void InsertEvent();
    void DeleteEvent();

    // Edits the cursor's cell: nCommand 13 opens the in-place editor (chFirst, when not 0, the
    // first character typed), '+' and '-' nudge a small step, ']' and '[' a large one. A cell
    // that holds nothing to edit beeps; an accepted change is committed as one undoable step.
    void EditCell(int nCommand, int chFirst);
    // Edits pValue in the cursor's cell; TRUE when it changed and is to be committed.
    BOOL RunCellEditor(int nCommand, int chFirst, CProperty* pValue);
    // Replaces the event at nOldIndex of pOldStream by event in pNewStream, one undoable step
    // with this view as sender; the selection and the kind filter follow. FALSE, with the
    // out-of-memory warning, when it fails.
    BOOL CommitEvent(CStream* pOldStream, int nOldIndex, CStream* pNewStream, const CEvent& event, int* pNewIndex);

    // Writes "Event View Dump:" and then, per row, the cells from the first visible column on,
    // each followed by a blank, to pszPath (a stored or Windows path is mapped to a local one),
    // or to "EventViewDump.txt" in the configuration folder when it is null or empty. The file
    // is written whole; FALSE when it cannot be.
    BOOL Dump(const char* pszPath);

    // The text of a cell (EventCells.h) and whether it is right-aligned, and clipped at the
    // cell's edge; FALSE for an empty cell.
    BOOL GetCellText(CStream* pStream, int nIndex, int nColumn, CString& strText, BOOL& bRight);
    BOOL GetCellText(CStream* pStream, int nIndex, int nColumn, CString& strText, BOOL& bRight, BOOL& bClipped);

    // The focus rectangles that draw the cell cursor over rcCell: the cell's and one a pixel
    // larger, or for a screen reader one pulled inside the cell, which it reads better.
    static std::vector<CRect> CursorFocusRects(const CRect& rcCell, BOOL bScreenReader);
    // Read when the view is made: the settings "WindowEyes" and "ScreenReader" (the second
    // defaulting to the first), or an assistive technology listening.
    BOOL IsScreenReaderStyle() const { return m_bScreenReader; }

    CFilteredEventList& GetList() { return m_list; }
    int GetRowCount() const { return m_list.GetCount(); }
    int GetTopRow() const { return m_nTopRow; }
    int GetCursorRow() const { return m_nCursorRow; }
    int GetCursorColumn() const { return m_nCursorColumn; }
    // Whether the row's event is selected in the document's selection.
    BOOL IsRowSelected(int nRow);
    int GetFirstColumn() const { return m_nFirstColumn; }
    CEventViewHeader* GetHeader() const { return m_pHeader.get(); }
    CToolBar& GetToolBar() { return m_toolBar; }
    int GetPrintPointSize() const { return m_nPrintPointSize; }
    const LOGFONT& GetPrintFont() const { return m_lfPrint; }
    CSeq* GetSeq() const;
    CBaseDocument* GetBaseDocument() const;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnDraw(CDC* pDC) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnSize(UINT nType, int cx, int cy) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    // Shift held and Space tapped auditions the rows one after another: Space down plays the
    // cursor's event, Space up ends its note and steps down, Shift up steps back onto the last
    // event played.
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    // A click in the mark column toggles the row's selection and drags that state over the
    // rows passed; Shift+click selects the rows from the cursor's to the clicked one, anything
    // else selected before dropped; any other click moves the cursor and, with Ctrl, sounds the
    // event until the button goes up, else starts a cell drag.
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    // The kind menu at the pointer, unless the left button is held.
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    // The keyboard's request, at (-1, -1), opens the right button's menu at the cursor cell.
    void OnContextMenu(CWnd* pWnd, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    // Right of the mark column: the cell editor.
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    // A cell drag ends when the capture goes elsewhere.
    void OnCaptureChanged(CWnd* pWnd) override;
    // A mark drag resting beyond the top or bottom edge goes on scrolling.
    void OnTimer(UINT_PTR nIDEvent) override;
    // Ctrl+Enter toggles the cursor's event's selection; Tab and Shift+Tab move along the row;
    // Enter and other characters open the cell editor, "[" and "]" nudge.
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    // The wheel scrolls the rows, three a notch, as desktop lists do.
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;

    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    // The view goes back to its own frame once the preview has given it its place again.
    void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;

private:
    // The client height in rows.
    int PageRows() const;
    void RebuildAt(int nTicks);
    // Rebuild at time 0, cursor clamped, plain re-anchoring, repaint.
    void FullRebuild();
    // Plain: the cursor one row above the page's end; centred: in the page's middle.
    void Reanchor(BOOL bCentred);
    void UpdateScrollBars();
    void ScrollRows(int nRows);
    // Moves the cursor to the cell; the now time follows the cursor's event when the transport
    // is stopped.
    void MoveCursor(int nRow, int nColumn);
    void FollowNowTime(int nTicks);
    void DrawCursor(CDC* pDC);
    CRect CursorRect() const;
    // The list's context menu at a point of the view.
    void ShowContextMenu(CPoint point);
    // The track a new event of the end row or an empty list goes to.
    CTrack* FirstShownTrack();
    BOOL IsPlaying() const;
    void CloseView();
    BOOL IsShownTrack(int nTrack);
    // Selects or deselects the row's event in the document's selection; FALSE on the end row.
    BOOL SetRowSelected(int nRow, BOOL bSelect);
    // Repaints the mark column and tells the document its selection changed.
    void AnnounceSelection();
    // The row under a client y, not clamped.
    int RowAt(int y) const;
    // Sends the cursor's event to its track's output (bNoteOff: a note again with velocity 0,
    // other kinds nothing). FALSE, with a beep for the note-on step, on the end row.
    BOOL AuditionCursorEvent(BOOL bNoteOff);
    // The event moves to the next (nStep 1) or previous shown track: into that track's clip
    // holding its time, else a new clip.
    void MoveEventToNeighbourTrack(CStream* pStream, int nIndex, CEvent& event, int nStep);
    // Asks for an audio file and imports it into the converted audio event; FALSE when the
    // user cancelled or the import failed (the audio engine's error shown).
    BOOL ImportAudioInto(CEvent& event);
    // The bank and patch dialog over a patch event, the field of the cursor's column (one of
    // the three after the kind column) focused; on OK the row is repainted before the caller
    // commits.
    BOOL EditPatchInDialog(CStream* pStream, CEvent& event);
    // The kind dialog, then the event converted and committed.
    void ChangeEventKind(CStream* pStream, int nIndex, CEvent& event);
    // After a time or track edit: the list rebuilt at the event's time, the cursor on its row.
    void FollowEditedEvent(CStream* pStream, int nIndex);
    // Ends a cell drag: capture and confinement released.
    void EndCellDrag();
    // The horizontal scroll position; the header follows it.
    void SetFirstColumn(int nFirst);
    // The print font from its description at the printer's resolution; FALSE when it cannot
    // be made.
    BOOL MakePrintFont(CDC* pDC);
    // Lays pages 1 to nPage out, drawing only nPage; TRUE when the last row lies on it.
    BOOL PrintPages(CDC* pDC, UINT nPage);
    // The font dialog on the print font description, sizes in tenths of a point.
    void ChoosePrintFont();
    // Print preview over the whole main window, whose pane the view stands in for meanwhile
    // (its own frame is often small); a preview that cannot start says so. It returns when the
    // preview ends: meanwhile the project, the view's own frame and the main window refuse to
    // close, as the view sits in a frame that is not its own.
    void PreviewInMainFrame();

    CDict<int, CTrack*> m_shown;   // by track number
    CFilteredEventList m_list{m_shown};
    int m_nTopRow = 0;
    int m_nCursorRow = 0;
    int m_nCursorColumn = 2;
    int m_nFirstColumn = 0;
    int m_bCursorVisible = 1;
    int m_bAudition = 0;   // set while a Shift+Space audition runs
    BOOL m_bScreenReader = FALSE;
    // 1 while a cell drag runs, 2 while a drag in the mark column runs, 3 while Ctrl+click
    // sounds the event
    int m_nMouseMode = 0;
    int m_nLastDragY = -1;
    int m_bMarkSelect = 1; // the state a mark drag gives the rows it passes
    int m_nMarkAnchor = 0;
    HACCEL m_hAccel = nullptr;
    CToolBar m_toolBar;
    std::unique_ptr<CEventViewHeader> m_pHeader;

    // Printing.
    CFont m_fontPrint;
    LOGFONT m_lfPrint{};
    BOOL m_bPrintFontChosen = FALSE;
    int m_nPrintPointSize = 10;
    int m_nLastPage = -1;   // unknown until the last row is printed
    CMainFramePreview m_preview;
};

// The kind: several views per document.
CViewKind& GetEventViewFactory();
