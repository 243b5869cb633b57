#pragma once
// The clips pane of the track view: one row per shown track beside the track strips, time
// running left to right against the track view's ruler. This window keeps what only a window
// has: the settings it draws with, the drawing objects that every clips pane shares, the back
// buffer, the reactions to the document's hints, scrolling in step with the ruler and the
// track pane, the timers, the cursors and the lasso and drag feedback drawn by inversion. Rows,
// clip geometry, hit tests and the pending clip edit are the windowless CClipsPaneModel's; a
// paint goes row by row through the back buffer (CClipsPainter, which draws each clip's
// contents with CClipContents), and the mouse editing builds on both.
// Thread: user-interface thread. The frame lends the ruler and the rows and outlives the pane;
// the top clip is borrowed and forgotten by hints 14, 16, 17 and 20.
#include <memory>
#include <span>

#include "editing/ForEach.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CView.h"
#include "trackview/ClipsPaneModel.h"
#include "trackview/ShapeCacheSet.h"
#include "trackview/WavePictureWaitList.h"
#include "trackview/ui/EnvelopePane.h"
#include "trackview/ui/MouseTool.h"
#include "uikit/ui/CommandRows.h"

class CClipsDropTarget;
class CEnvelopeManager;
class CFile;
class CTrkEvtSelection;
class CXTimeRulerView;

// Cursors of the pane, loaded by these ids.
constexpr UINT IDC_CLIPS_SIZEBARH = 26840;
constexpr UINT IDC_CLIPS_SPINCTRL_DRAG = 26841;
constexpr UINT IDC_CLIPS_DRAGMOVE = 26842;
constexpr UINT IDC_CLIPS_DRAGCOPY = 26843;
constexpr UINT IDC_CLIPS_MOVECLIP = 26844;
constexpr UINT IDC_CLIPS_NODROP = 26845;
constexpr UINT IDC_CLIPS_LASSOZOOM = 26846;
constexpr UINT IDC_CLIPS_SCRUB = 26847;

class CClipsView : public CView,
                   public CClipsPaneModel,
                   public IEnvelopePane,
                   public IForEachTrack,
                   private CWavePictureWaitList::IHost
{
public:
    // Timers: 1 the envelope tool's and the zoom-lasso cursor's, 2 the picture wait list's,
    // 3 the scrub tool's.
    static constexpr UINT_PTR kTimerTool = kToolTimer;
    static constexpr UINT_PTR kTimerScrub = 3;
    // Repeats the auto-scroll of a drag while the pointer rests beyond an edge.
    static constexpr UINT_PTR kTimerAutoScroll = 5;
    static constexpr UINT kAutoScrollDelayMs = 100;
    // The document's now-time hint, its object the now time in ticks.
    static constexpr int kHintNowTime = 13;
    // A lasso narrower and lower than this is a click.
    static constexpr int kLassoMinPixels = 4;
    // How far a clip or a row may reach outside a clip lasso and still be taken.
    static constexpr int kLassoSlack = 4;

    // The tools, in the order the pane offers them its input.
    enum EToolSlot
    {
        kToolScrub,
        kToolEnvelope,
        kToolCrop,
        kToolFade,
        kToolSlotCount,
    };
    enum EButtonState
    {
        kButtonIdle = 0,
        kButtonLasso = 3,
    };
    // What a zoom lasso zooms: both axes, the track heights only, the time only.
    enum ELassoMode
    {
        kLassoBoth,
        kLassoTracks,
        kLassoTime,
    };

    CClipsView();
    ~CClipsView() override;
    static CView* CreateObject() { return new CClipsView; }

    // The ruler the pane converts through; without one set before the initial update, the pane
    // takes the ruler at the top of its splitter column, as the track view frame lays them out.
    void SetTimeRuler(CXTimeRulerView* pRuler);
    CXTimeRulerView* GetTimeRuler() const override { return m_pTimeRuler; }

    // Settings: "DrawClipNames", "DrawClipContents", "AudioAsDb", "AudioViewer" and
    // "MidiViewer" from the registry's "Track View" key; "DrawPlayingAudio" and
    // "TrackViewScanBack" from the program's profile. The view options dialog
    // (RunTrackViewOptionsDialog) edits the first five and writes them back.
    struct CSettings
    {
        BOOL bDrawClipNames = TRUE;
        BOOL bDrawClipContents = TRUE;
        BOOL bDrawPlayingAudio = TRUE;
        BOOL bAudioAsDb = TRUE;
        int nAudioViewer = 1;
        int nMidiViewer = 4;
        int nScanBack = 128;   // quarter notes before the left edge the MIDI preview reads
    };
    CSettings& GetSettings() { return m_settings; }
    // The system profile's "DragScrollInset" of section "windows", read by every new pane:
    // how near the edge a drag scrolls the pane.
    static int GetDragScrollInset();

    // The drawing objects every clips pane shares, made with the first pane and deleted with
    // the last; the background ones are made again when the colours change.
    struct CSharedObjects
    {
        CBrush hollowBrush;
        CBitmap ditherBitmap;
        CBrush ditherBrush;
        CPen blackPen;
        CPen whitePen;
        CBrush backgroundBrush;
        CPen backgroundPen;
        CPen darkBackgroundPen;
        COLORREF crDarkBackground = 0;
    };
    static CSharedObjects* GetSharedObjects();
    static int GetSharedObjectsUsers();

    // Tool-host operations. Invalidating rows and times leaves the background: the back
    // buffer paints every pixel.
    void InvalidateRowTimes(int nRow, LONGLONG nFrom, LONGLONG nThru, const RECT* pGrow, const RECT* pValidate);
    void InvalidateRow(int nRow) override;
    void InvalidateClip(CStream* pStream);
    // Repaints, on every selected track's row, the selection's span and a pixel either side.
    void InvalidateSelectionOnRows();
    BOOL IsTrackSelected(int nNumber);
    // Uticks rounded half up to ticks, and back; 0 without a ruler.
    int UTicksToTicks(LONGLONG nUTicks) const;
    LONGLONG TicksToUTicks(int nTicks) const;
    void EnterAltMode() override { SetAltMode(true); }
    // Draws the drag rectangle, when the drag-feedback flag is set, by inversion.
    void DrawDragRect(CDC* pDC, const CTimeTrackRect& rect);
    // Draw or erase (drawn again) by inversion on the window.
    void DrawLassoFeedback(const CTimeTrackRect& rect) override;
    void DrawDragFeedback(const CTimeTrackRect& rect);

    // The pane's drop target, which keeps the geometry of a drag started here.
    CClipsDropTarget* GetDropTarget() const { return m_pDropTarget.get(); }
    CWavePictureWaitList& GetPictureWaitList() { return m_waitList; }
    // The cached shapes of the envelopes the pane draws.
    CShapeCacheSet& GetShapes() override { return m_shapes; }
    // The document's selection the clips are drawn with; null without a document.
    CSelection* GetSelection() const override;
    LONGLONG GetNowTime() const { return m_nNow; }
    HCURSOR GetCursor(UINT nId) const;

    // IEnvelopePane: the rows are the track strips; a row draws its track's envelopes and the
    // envelopes of its clips.
    CView& GetPaneView() override { return *this; }
    CClipsView* AsClipsPane() override { return this; }
    CSeq* GetSeq() const override { return CClipsPaneModel::GetSeq(); }
    int RowAtPaneY(int y) const override { return CClipsPaneModel::RowAtPaneY(y); }
    CTrack* GetTrackAt(int nRow) const override { return CClipsPaneModel::GetTrackAt(nRow); }
    RECT GetRowRect(int nRow) const override { return CClipsPaneModel::GetRowRect(nRow); }
    double YToValue(int nRow, int y) const override { return CClipsPaneModel::YToValue(nRow, y); }
    int ValueToY(int nRow, double dValue) const override { return CClipsPaneModel::ValueToY(nRow, dValue); }
    int GetValueInset() const override { return kValueInset; }
    LONGLONG GetTimeOrigin() const override { return CClipsPaneModel::GetTimeOrigin(); }
    int PixelOf(LONGLONG nUTicks) const override { return CClipsPaneModel::PixelOf(nUTicks); }
    LONGLONG TimeAtX(int x) const override { return CClipsPaneModel::TimeAtX(x); }
    LONGLONG PixelToTime(LONGLONG nPixels) const override { return CClipsPaneModel::PixelToTime(nPixels); }
    int PaneWidth() const override { return CClipsPaneModel::PaneWidth(); }
    LONGLONG UTicksToSamples(LONGLONG nUTicks) const override { return CClipsPaneModel::UTicksToSamples(nUTicks); }
    CShapeCache* FindOrMakeShape(int nRow, CStream* pStream) override;
    void BuildShape(CShapeCache& shape, CStream* pStream) override;
    bool IsRowEnvelope(int nRow, const CShapeCache& shape) const override;
    LONGLONG GetShownEndUTicks(CStream* pStream) const override;

    // Tools: the scrub tool is the pane's own; the others come with their editing.
    void SetTool(EToolSlot nSlot, std::unique_ptr<CMouseTool> pTool);
    CMouseTool* GetTool(EToolSlot nSlot) const { return m_tools[nSlot].get(); }
    bool IsScrubMode() const;
    bool IsEnvelopeMode() const;

    // Clip selection for outside callers, by track number and index among the track's streams.
    // SelectClip empties the selection first with bReplace, then selects the clip when it is
    // not; UnselectClip with bAll empties the selection, else deselects the clip. TRUE when
    // the selection changed (and was announced); numbers out of range change nothing.
    BOOL SelectClip(int nTrack, int nClip, BOOL bReplace);
    BOOL UnselectClip(int nTrack, int nClip, BOOL bAll);
    // Lists every track number's clips that hold events (name, start and clip end in ticks),
    // one CR LF line each after a header. Without a file, "ClipsViewDump.txt" in the user's
    // temporary folder; a failure to create it throws the file exception.
    void Dump(CFile* pFile);

    // Envelope commands (ClipsViewContextMenu.cpp). The commands the track view frame hands the
    // pane: the context menu's envelope range and MIDI envelope, the current track's volume and
    // pan envelopes, showing and hiding every envelope.
    static bool IsEnvelopeCommand(UINT nID);
    // Shows the current track's volume (or pan) envelopes; creates none.
    void ShowCurrentTrackEnvelope(bool bPan);
    // Every envelope of every track shown or hidden; a hidden one leaves the selection.
    void ShowAllEnvelopes(BOOL bShow);
    // The number of the track the context menu was last opened over (it stays after the menu
    // closed), -1 for none.
    int GetContextMenuTrack() const { return m_nMenuTrack; }

    int GetButtonState() const { return m_nButtonState; }
    const CTimeTrackRect& GetLasso() const { return m_lasso; }
    int GetLassoMode() const { return m_nLassoMode; }
    // While the lasso key is held the zoom lasso stays on after a zoom.
    void SetZoomLassoHeld(bool bHeld) { m_bZoomLassoHeld = bHeld; }

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE) override;
    BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE) override;
    void OnInitialUpdate() override;
    // The document's hints, the object in brackets: 0 and codes above 30 repaint; 2, 3, 18,
    // 19 and 30 too (shapes are rebuilt with the envelope drawing); 5, 11, 15, 25 and 26
    // repaint; 12 (the two selection snapshots) repaints the rows of the tracks either names;
    // 13 (the now tick) moves the now line; 14 and 20 (a track number; -1 all, 2047 none)
    // forget the top clip and repaint the track's row; 16 (the stream) forgets it when it was
    // the top clip; 17 (a track number) forgets a top clip of that track and repaints; 24
    // makes the background objects again and repaints.
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;

protected:
    // Registers the drop target; creation fails when it cannot be registered.
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    // The ruler lets go of the scrub tool, which goes with the pane.
    void OnDestroy() override;
    // The pane's window class takes double clicks.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnDraw(CDC* pDC) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    // The envelope tool hears that the pointer left (every move asks for the notice).
    void OnMouseLeave() override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnRButtonUp(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    // The bar under the pane moves it in time with the ruler; the rows follow the track pane,
    // which takes the row bar's messages.
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    // The context menu of the clip or row under the point (ClipsViewContextMenu.cpp).
    void OnContextMenu(CWnd* pWnd, CPoint point) override;

    // IForEachTrack: the selection's walk of InvalidateSelectionOnRows.
    int Visit(CSelection* pSelection, CTrack* pTrack) override;

private:
    // CWavePictureWaitList::IHost
    void StartWaitTimer(UINT nId, UINT nPeriodMs) override { SetTimer(nId, nPeriodMs); }
    void StopWaitTimer(UINT nId) override { KillTimer(nId); }
    bool IsRefreshHeldBack() override;

    void ReadSettings();
    void InvalidateAll(BOOL bErase);
    void OnNowTimeHint(intptr_t nTicks);
    void DrawNowLine(CDC* pDC, LONGLONG nTime);
    // With the frame's "VerticalRules" on, a line at every measure start over the whole pane.
    void DrawMeasureRules(CDC* pDC, LONGLONG nVisibleEnd);
    void OnTrackEventsHint(intptr_t nNumber);
    void OnWholeSongHint();
    // The envelope tool's gesture on a row (-1: any) ends before its shapes are rebuilt.
    void EndEnvelopeGesture(int nRow);
    void OnSelectionHint(CObject* pHint);
    static void MakeBackgroundObjects(CSharedObjects& shared);

    // Mouse editing (ClipsViewMouse.cpp).
    CTrkEvtSelection* GetTrkEvtSelection() const;
    void AnnounceSelection();
    // Invalidates the selected clips, empties the selection and invalidates again.
    void ClearSelection();
    void SelectClipWithEnvelopes(CStream* pClip, bool bSelect);
    bool IsPlaying() const;
    bool IsRecording() const;
    // The time at max(x, 0) snapped (and moved to a zero crossing when asked) becomes the now
    // time when it differs.
    void SetNowFromClick(int x, int y);
    void ExtendTimeRange(int x);
    void FinishClipClick();
    // Drags the selection (ClipsViewDragDrop.cpp) once a move leaves the press's drag square;
    // true when it did, the press then finished.
    bool StartClipDrag(CPoint point);
    void OnAutoScrollTimer();
    void BeginLasso(int x, int y);
    void EndLasso(UINT nFlags, CPoint point);
    bool SelectClipsInLasso(bool bToggle);
    void ZoomToLasso(int nLo, int nHi, bool bAlt);
    void CancelMode();
    // Scrolls when the point lies beyond an edge; TRUE when it did. yLasso takes y clamped to
    // the pane when the rows scrolled.
    bool AutoScroll(CPoint point, bool bToolMove, int& yLasso);
    void RunDoubleClick(UINT nFlags, CPoint point);
    void GiveFocusToFrame();
    void SendToFrame(UINT nCommand);
    void SetMode(bool bScrub, bool bEnvelope);
    // The pane's own commands (ClipsViewCommands.cpp): its tools, the envelope menu's and the
    // clip commands.
    static std::span<const CWindowCommand<CClipsView>> CommandRows();
    CStream* ClipOfTrack(int nTrack, int nClip) const;
    // The view options dialog: the pane's five settings and the frame's three.
    void RunViewOptions();
    // The first selected audio clip, in track order, under the ruler's now time anchors there.
    void SetSnapOffsetToNow();

    // Context menu and envelope commands (ClipsViewContextMenu.cpp).
    CTrack* GetContextMenuTrackObject() const;
    // The MIDI envelope needs a MIDI track under the menu; the others are always there.
    void UpdateEnvelopeCommand(CCmdUI& cmdUI);
    void OnEnvelopeMenuCommand(UINT nID);
    void OnMidiEnvelope();
    // Hiding takes the envelope out of the selection and its cached nodes' marks off first.
    void ShowEnvelope(CTrack* pTrack, REFGUID paramId, int nIndex, REFGUID instance, BOOL bShow);
    // Repaints the track's row, empties the selection and says so with hint 12 without an object.
    void FinishEnvelopeCommand(CTrack* pTrack);

    CSettings m_settings;
    CXTimeRulerView* m_pTimeRuler = nullptr;   // borrowed from the frame
    LONGLONG m_nNow = 0;                       // uticks of the drawn now line
    HCURSOR m_cursors[8] = {};
    CWavePictureWaitList m_waitList;
    CShapeCacheSet m_shapes;
    CDC m_backDC;
    CBitmap m_backBitmap;
    CBitmap* m_pOldBackBitmap = nullptr;

    std::unique_ptr<CMouseTool> m_tools[kToolSlotCount];
    std::unique_ptr<CClipsDropTarget> m_pDropTarget;
    int m_nButtonState = kButtonIdle;
    CTimeTrackRect m_lasso;   // times absolute, top and bottom pane y
    int m_nLassoMode = kLassoBoth;
    bool m_bClickPending = false;
    bool m_bZoomLassoHeld = false;
    // A press on a clip, finished as a click at the release.
    struct CClipPress
    {
        CStream* pClip = nullptr;   // borrowed
        UINT nFlags = 0;
        CPoint point;
        bool bWasSelected = false;
    };
    CClipPress m_clickPress;
    // Built with the context menu; its id tables name the envelope items until the next menu.
    std::unique_ptr<CEnvelopeManager> m_pEnvelopeMenu;
    int m_nMenuTrack = -1;
};
