#pragma once
// The staff view: the window that shows MIDI tracks of a project as staff notation. It owns
// the shown tracks, the staff layout and the note fonts, the view start (the first laid-out
// measure), the vertical scroll position, the zoom (the note font's point size), the snap grid
// and the insert duration; the notation engine lays out and draws (StaffLayout.h,
// StaffDrawing.h). It shares the project's staff settings with the project's other staff views
// (StaffDocs.h), answers the project's update hints, pages during playback and keeps its state
// in the project through its frame (StaffViewFrame.h) as the record of StaffViewData.h.
// The mouse edits through the view's current staff tool (StaffTool.h), one at a time.
// Thread: user-interface thread. The view belongs to its window; the layout borrows the song.
#include <memory>
#include <vector>

#include "notation/StaffLayout.h"
#include "notation/StaffPalette.h"
#include "notation/StaffDoc.h"
#include "notation/StaffViewData.h"
#include "notation/ui/StaffFonts.h"
#include "platform/ui/CView.h"
#include "uikit/SnapGrid.h"
#include "uikit/ui/MainFramePreview.h"

class CBaseDocument;
class CSeq;
class CStaffDoc;
class CStream;
class CTrack;
class CStaffViewFrame;
class CStaffTool;
class CTrkEvtSelection;
struct CStaffPrintState;

class CStaffView : public CView, public IStaffViewHost
{
public:
    static CView* CreateObject();

    static constexpr int kMinPointSize = 7;
    static constexpr int kMaxPointSize = 128;
    // Tools of the saved state.
    enum ETool { kToolSelect = 0, kToolDraw = 1, kToolErase = 2, kToolScrub = 3 };

    CStaffView();
    ~CStaffView() override;

    // The staff settings this view shares with its project's other staff views; null before
    // creation.
    CStaffDoc* GetStaffDoc();
    CStaffLayout* GetLayout() { return m_pLayout.get(); }
    CStaffFonts& GetFonts() { return m_fonts; }
    CSeq* GetSeq() const;
    CBaseDocument* GetBaseDocument() const;

    // The shown track numbers in ascending order.
    const std::vector<int>& GetShownTracks() const { return m_tracks; }
    // Rebuilds the rows for the tracks, lays out, retitles, scrolls to the top and repaints;
    // FALSE (nothing shown) when the rows cannot be built.
    BOOL ShowTracks(std::vector<int> tracks);
    // Every shown number moved by nStep (-1 or +1); numbers without a track dropped; with none
    // left the song's last track (back) or track 0 (on).
    void ShowAdjacentTracks(int nStep);
    // The pick-tracks dialog; on OK the picked tracks, each given a clip, are shown.
    void PickTracks();

    // Zoom: a size outside 7..128 becomes 26; kept in the staff settings (saved), fonts
    // rebuilt, laid out and repainted.
    int GetPointSize() const { return m_nPointSize; }
    void SetPointSize(int nPointSize);

    // Scrolling by scroll-bar codes (SB_*): measures horizontally, rows (8-pixel units)
    // vertically.
    void ScrollMeasures(int nCode, int nPos);
    void ScrollRows(int nCode, int nPos);
    int GetViewStartTime() const { return m_pLayout ? m_pLayout->GetViewStartTime() : 0; }
    int GetFirstVisibleRow() const { return m_nFirstRow; }
    int GetScrollY() const { return m_nScrollY; }

    // Snap on and the grid's step in use, toggled together; with bSettings the snap settings
    // open instead (at pAt, screen coordinates, when given).
    void ToggleSnap(bool bSettings, const POINT* pAt);
    BOOL IsSnapOn() const { return m_bSnapOn; }
    CSnapGrid& GetSnapGrid() { return m_snap; }
    // The snap step shown in the frame, 0 while snap is off.
    int GetSnapStep() const;
    // "time  pitch (key)" in the frame's position field, or the time alone for nKey -1, unless it
    // is what the field shows; the pitch spelled in the key pTrack's row nRow reads.
    void ShowPosition(int nTime, int nKey, int nRow, CTrack* pTrack);

    int GetInsertDuration() const { return m_palette.Values().nDuration; }
    void SetInsertDuration(int nTicks);
    // The channel (0-15) new notes and pedal marks take; an edited pedal mark's becomes it.
    int GetInsertChannel() const { return m_palette.Values().nChannel; }
    // The palette entry and the insert values the Draw tool works with.
    CStaffPalette& GetPalette() { return m_palette; }
    // Recomputes length and duration from the palette's value, then the snap step, the Draw
    // tool's kind, the frame's fields and the status text.
    void ApplyNoteValue();
    // The Select and Draw tools pick a note (nMode 1) or another hit: its values become the
    // insert values.
    void AdoptNoteSettings(int nMode, const StaffHitInfo& info);
    // A palette command: a note value or a mark mode, with the frame's fields following.
    void OnPaletteCommand(EStaffPaletteEntry entry);
    int GetTool() const { return m_nTool; }
    // A tool change cancels the current tool's gesture first.
    void SetTool(int nTool);
    CStaffTool* GetStaffTool() const { return m_pTool.get(); }

    // What the tools use. The first shown measure, 1-based.
    int StartMeasure() const;
    CTrkEvtSelection* GetEventSelection() const;
    // After the tools changed the selection: notes and marks in their colours, the ruler, and
    // the document's selection hint.
    void OnSelectionChanged();
    // The time and pitch under a client point in the frame's position field.
    void ShowPointerPosition(CPoint point);
    // The view and its ruler painted now.
    void UpdateWithRuler();
    // A failed undoable step: "Out of memory." and the frame closes; what succeeded stays.
    void FailAndClose();
    // A DC origin set to the layout's pixels, for drawing with CStaffDrawing.
    void PrepareLayoutDC(CDC& dc) const;
    int GetNowTime() const { return m_nNow; }
    // Scrubbing colours notes by the scrub time as playback does by the now time.
    void SetScrubbing(bool bScrubbing);
    // The stream of the track a new event at nTime goes into: the clip at that time or near it,
    // else the track's first one, so that a note drawn far from every clip is not refused;
    // null only for a track without streams.
    CStream* StreamForTime(CTrack* pTrack, int nTime) const;
    // The edited copy back in place of the hit event as one undo step; on failure the
    // out-of-memory warning and the frame closes. FALSE then.
    BOOL ReplaceHitEvent(const StaffHitInfo& info, const CEvent& edited);

    // The now line's layout x, or CStaffLayout::kNotShown.
    int GetNowLineX() const { return m_xNowLine; }
    bool IsClosing() const { return m_bClosing; }

    // Lays out one track or all (-1) from the measure at the view start; FALSE when the
    // layout failed (nothing repainted then).
    BOOL Relayout(int nTrack = -1);
    // The view and its frame's ruler and bars repainted.
    void Repaint();
    // The note fonts made again from the zoom and the staff settings' fonts.
    void RebuildFonts();
    // The layout dialog; after OK its options are stored and saved and the view laid out again.
    // While it runs the view does not paint: its rows may change under the laid-out measures.
    void OpenLayoutDialog();

    // The saved state: what the record holds, and applying a read record (the placement is the
    // frame's); FALSE, nothing changed, when a stored track is gone or the rows or layout fail.
    CStaffViewData MakeViewData();
    BOOL ApplyViewData(const CStaffViewData& data, BOOL bKeepTracks);

    // A floating view becoming active brings its project's window forward, so that the main
    // window's commands act on the project the user turned to.
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;

    // Printing. The rastral size dialog; on OK the size is kept in the staff settings, saved,
    // and a showing preview drawn again.
    void OnPrintConfig();
    // The last measure a printout holds: the one with the song's last event (plus half a step),
    // and on while its last note is tied into the next one. Lays the view's measures out.
    int FindLastMeasure();
    // Stretches the system just laid out (its shown slots) to nWidth pixels.
    void JustifySystem(int nWidth);
    // Fills a page from measure nFirst at y (device pixels) with systems of nWidth pixels down to
    // nBottom, drawing them at origin.x when bDraw; nFirst becomes the measure after the last
    // one placed (nLast). FALSE when printing cannot go on: the score ended or a system does not
    // fit any page (told once per page).
    BOOL PrintSystems(CDC* pDC, bool bDraw, int nPage, int& nFirst, int& nLast, CPoint origin, int& y, int nWidth,
                      int nBottom);

    // IStaffViewHost
    void OnViewStartMoved(int nTick, bool bFar) override;
    bool SetCursorPos(int x, int y) override;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void OnDraw(CDC* pDC) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    // The hit note's or mark's dialog; elsewhere the view's context menu.
    void OnRButtonUp(UINT nFlags, CPoint point) override;
    // Only the keyboard's request (the point (-1, -1)): the mouse's menu comes from the
    // right button's release, which hit-tests what it was over.
    void OnContextMenu(CWnd* pWnd, CPoint point) override;
    // The time and pitch under the pointer in the frame's position field.
    void OnMouseMove(UINT nFlags, CPoint point) override;
    // A press ends the note value's being chosen explicitly.
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    // With the left button held during a drag: the tool's alternate mode.
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnCaptureChanged(CWnd* pWnd) override;
    void OnDestroy() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;

private:
    CStaffViewFrame* GetStaffFrame() const;
    void AddCommands();
    void AddPaletteCommands();
    // After a palette command: the snap step, the Draw tool's kind and the frame's fields.
    void ShowPaletteValues();
    void SetViewStart(int nTick);
    void UpdateHorizontalBar();
    void UpdateVerticalBar();
    // The start position (8-pixel units) of row r and the maximum position.
    int RowStartPosition(int nRow) const;
    int MaxRowPosition() const;
    void OnNowTime(int nTick);
    // The frame closed by a posted (bPost) or a sent close.
    void CloseFrame(bool bPost);
    // Shows 16538 and closes the frame when the song's meters are too long; TRUE then.
    bool RefuseLongMeters(bool bPost);
    bool IsShown(int nTrack) const;
    void RetitleFrame();
    void OnStaffSettingsChanged(UINT nMessage);
    void EditNote(const StaffHitInfo& info);
    void EditPedal(const StaffHitInfo& info);
    // A lyric's or expression's time and text, a hairpin's time, direction and length.
    void EditMarkText(const StaffHitInfo& info);
    void EditHairpin(const StaffHitInfo& info);
    void ShowContextMenu(CPoint point);
    // Lets the tool show what it does with the palette's values now (a drag in progress).
    void RefreshTool();
    // Where a menu asked for from the keyboard opens, in client coordinates: at the start of
    // the time selection when it shows, else at the now line, else at the left; level with the
    // first row shown.
    CPoint KeyboardMenuPoint() const;
    // Printing (StaffPrinting.cpp): the fonts for the device at the rastral size, the header of
    // a page (y advanced past it), and one page filled, drawn or only measured.
    BOOL MakePrintFonts(CDC& dc);
    void PrintHeader(CDC& dc, bool bDraw, int nPage, int& y, int nLeft, int nWidth);
    BOOL FillPage(CDC& dc, bool bDraw, int nPage, const CRect& rcPage);
    // The preview over the main window, with the print configuration on its bar.
    void PrintPreview();

    std::unique_ptr<CStaffLayout> m_pLayout;
    CStaffFonts m_fonts;
    CSnapGrid m_snap{FALSE, FALSE};
    std::vector<int> m_tracks;
    int m_nNow = 0;
    int m_xNowLine = CStaffLayout::kNotShown;
    BOOL m_bSnapOn = TRUE;
    CStaffPalette m_palette{CStaffDoc::kTicksPerQuarter};
    std::unique_ptr<CStaffPrintState> m_pPrint;
    // The preview shows over the main window, whose pane the view stands in for meanwhile.
    CMainFramePreview m_preview;
    int m_nShownTime = -1;
    int m_nShownKey = -1;
    int m_nTool = kToolDraw;
    std::unique_ptr<CStaffTool> m_pTool;
    int m_nScrollPos = 0;      // 8-pixel units
    int m_nScrollY = 0;
    int m_nFirstRow = 0;
    int m_nPointSize = 26;
    bool m_bInitialUpdateDone = false;
    bool m_bClosing = false;
    bool m_bPaintSuppressed = false;
};

// Posts the message to the view of every staff view frame, MDI child or floating.
void PostToStaffViews(UINT nMessage, WPARAM wParam, LPARAM lParam);
