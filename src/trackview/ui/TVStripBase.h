#pragma once
// CTVStripBase: one control strip of a strip pane (CTVBaseView), a child window bound to one
// track or bus. It is its controls' site: it owns them, lays them out, routes the mouse and keys
// to them and paints them through an off-screen device context. The right button opens the
// strip menu, or on a bound control that control's menu (groups, range, default, automation
// arming and snapshot, remote control). Its header row (18 pixels) ends
// in a minimise and a maximise button; a horizontal level meter sits under the controls. It
// keeps a size state (maximised, minimised, restored, sized, expanded) and writes and reads its
// state record with the pane's view data.
//
// The header texture every strip tiles is drawn by the first strip and freed by the last, with
// the controls' shared bitmaps.
//
// Thread: user-interface thread (the pane's meter refresh reaches RefreshMeter through a request
// the schedule thread queues).
// Ownership: the strip owns its controls, its size buttons, its meter, its tip window and its drop
// target; the pane owns the strip window.
#include <memory>

#include "automation/StripControlSite.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CWnd.h"
#include "uikit/ui/MeterCtrl.h"
#include "uikit/ui/OurToolTipCtrl.h"
#include "uikit/ui/TVDropTarget.h"

class CBaseDocument;
class CColorMenu;
class CFile;
class CMenu;
class CMidiAutomationHost;
class CMidiInConnection;
class CTVBaseView;
class CTVMaximizeButton;
class CTVMinimizeButton;
class CTVNameControl;

class CTVStripBase : public CWnd, public CTVControlSite, public CMeterCtrlHost
{
public:
    // Kinds of strips; MIDI track strips have no meter.
    static constexpr int kAudioTrack = 0;
    static constexpr int kMidiTrack = 1;
    static constexpr int kAuxBus = 2;
    static constexpr int kMainBus = 3;
    // Zones of HitTest.
    static constexpr int kZoneBody = 0;
    static constexpr int kZoneHeader = 1;
    static constexpr int kZoneUpperBorder = 2;
    static constexpr int kZoneLowerBorder = 3;
    static constexpr int kZoneNumberBox = 4;
    static constexpr int kZoneNameGrip = 5;
    static constexpr int kZoneName = 6;
    static constexpr int kBorderThickness = 3;
    static constexpr int kNumberBoxWidth = 30;
    static constexpr COLORREF kBodyColor = RGB(150, 151, 156);

    // The strip binds to the pane's document.
    explicit CTVStripBase(CTVBaseView* pPane);
    ~CTVStripBase() override;

    // The window: a child of the pane, 100 x 18, then minimised as a new strip is.
    BOOL CreateStrip();

    // Strip operations, in their slot order.
    virtual void SetSize(int cx, int cy, int nState);
    virtual void OnUpdateHint(int nHint);
    virtual void SetMeterShown(bool bShow, bool bRelayout);
    virtual void RefreshMeter();
    virtual void ResetMeter();
    virtual void SetMeterStyle(int nStyle);
    virtual void SetMeterRange(int nDB);
    // Reads the state record at the file's position: 1 when taken (also when damaged, which
    // applies nothing), 0 when the record is another's (nothing consumed).
    virtual BOOL LoadState(CFile* pFile);
    virtual void SaveState(CFile* pFile);
    virtual void FocusControl(CTVControl* pControl, bool bEnsureVisible);
    virtual void SetCurrent(bool bCurrent);
    virtual void SetSelected(bool bSelected);
    virtual void GetMeterRect(RECT* pRect) const;
    virtual int GetMeterHeight() const { return m_nMeterHeight; }
    virtual BOOL OnStripKeyDown(UINT nKey, UINT nRepeat, UINT nFlags);
    virtual BOOL OnStripKeyUp(UINT nKey, UINT nRepeat, UINT nFlags);
    virtual void SetActive(bool bActive);
    virtual BOOL ShowSelectedEffect() { return 0; }
    virtual void SetHeaderDragEnabled(bool bEnabled) { m_bHeaderDrag = bEnabled; }
    BOOL IsHeaderDragEnabled() const { return m_bHeaderDrag; }
    virtual void SetNumberBoxShown(bool bShown) { m_bNumberBox = bShown; }
    BOOL IsNumberBoxShown() const { return m_bNumberBox; }
    virtual void ResetControlsAutomation();
    virtual void OnObjectChanged() = 0;
    virtual CString GetName() const { return CString(); }
    virtual void SetNowTime(long nNow);
    virtual int SetControlsArmed(int nArmed);
    virtual void SetMarked(bool bMarked);
    virtual void SetNameWidth(int nWidth);
    virtual void PaintHeaderExtra(CDC*) {}
    virtual void PaintHeader(CDC*) {}
    virtual int GetMinNameWidth() const;
    virtual int GetDefaultNameWidth() const;
    virtual BOOL CanDragFromHeader() const { return 1; }
    virtual BOOL CanDragFromNumberBox() const { return 1; }
    virtual int BindStandardControls() { return 0; }
    virtual int HitTest(int x, int y) const;
    virtual BOOL ConnectMeter() { return 0; }
    // Puts the meter window on GetMeterRect, hidden when that is empty.
    virtual void PositionMeter();
    virtual CTVNameControl* GetNameControl() const = 0;
    virtual int GetNameAvailableWidth() const;
    // Fills the client below the header with the body colour when it meets rcPaint.
    virtual void PaintBody(CDC* pDC, const RECT& rcPaint);
    virtual void DrawFrame(CDC* pDC, const RECT* pRect);
    // The strip menu (a popup of menu 690) before it shows, and the command chosen in it; the
    // base checks the play meter, toggles it and hides the strip.
    virtual void UpdateContextMenu(CMenu* pPopup, CPoint point);
    virtual BOOL OnContextCommand(UINT nId, CPoint point);
    // The control menu (menu 894's second popup) of the focused control: the "Группа" submenu,
    // filled into pGroups, goes first and "Disable Control" last; leaving the group and its
    // properties need a group, arming and the snapshot an envelope and a stopped transport.
    virtual void BuildControlMenu(CMenu* pTemplate, CColorMenu* pGroups);
    // One item per group of the song from nFirstId up, the focused control's checked; FALSE
    // when the control has no connection or the song no groups.
    virtual BOOL AppendGroupMenu(CColorMenu* pMenu, UINT nFirstId);
    // A command of the control menu, on the focused control.
    virtual void OnControlCommand(UINT nId);
    // The remote-control (MIDI input) connection of pControl's parameter: 0 with a reference,
    // 1 when there is none; E_FAIL when the control has no connection, E_UNEXPECTED when that
    // has no parameter or the parameter no list of connections.
    virtual HRESULT GetRemoteConnection(CTVControl* pControl, CMidiInConnection** ppConnection);

    // Size states.
    void Minimize(bool bRelayout);
    void Maximize(bool bRelayout);
    void RestoreSize();
    void SetVisible(bool bVisible, bool bRelayout);
    // The size to restore: the given one, or the current client size.
    void SaveSize(const SIZE* pSize = nullptr);
    // Width 0 and the lowest control bottom (0 without controls).
    SIZE GetNaturalSize() const;
    const SIZE& GetSavedSize() const { return m_savedSize; }

    // Meter settings the pane hands on.
    void SetMeterMode(int nMode);
    void SetMeterLocation(int nLocation);
    void DisconnectMeter();

    // Focus moves between controls.
    CTVControl* ControlAt(int x, int y) const;
    BOOL FocusControlAt(int x, int y);
    void SetControlsActive(bool bActive);
    void FocusFirstControl();
    void FocusLastControl();
    void FocusNextControl();
    void FocusPreviousControl();
    // Same control type (typeId not null) or same parameter identity and index.
    BOOL FocusMatchingControl(const GUID& param, const GUID& typeId, int nIndex);

    CTVBaseView* GetPane() const { return m_pPane; }
    CBaseDocument* GetDocument() const { return m_pDoc; }
    CTVMinimizeButton* GetMinimizeButton() const { return m_pMinimize.get(); }
    CTVMaximizeButton* GetMaximizeButton() const { return m_pMaximize.get(); }
    CMeterCtrl* GetMeter() const { return m_pMeter.get(); }
    // Whether the strip holds a playback level source from the engine.
    bool HasMeterSource() const { return m_pMeterSource != nullptr; }
    // Registered for the strip window; a strip hands it the control that takes drops.
    CTVDropTarget* GetDropTarget() const { return m_pDropTarget.get(); }
    int GetKind() const { return m_nKind; }
    int GetSizeState() const { return m_nSizeState; }
    // Only the record reader sets it without resizing.
    void SetSizeStateRaw(int nState) { m_nSizeState = nState; }
    BOOL IsVisibleStrip() const { return m_bVisible; }
    BOOL IsMeterShown() const { return m_bMeterShown; }
    BOOL IsExpanded() const { return m_bExpanded; }
    BOOL IsMarked() const { return m_bMarked; }
    int GetMeterStyle() const { return m_nMeterStyle; }
    int GetMeterMode() const { return m_nMeterMode; }
    int GetMeterRange() const { return m_nMeterRange; }
    int GetMeterLocation() const { return m_nMeterLocation; }
    int GetNameWidth() const { return m_nNameWidth; }
    double GetStoredReal() const { return m_dStoredReal; }
    const RECT& GetClientArea() const { return m_rcClient; }
    const RECT& GetHeaderRect() const { return m_rcHeader; }
    const RECT& GetControlsArea() const { return m_rcControls; }
    // Whether the strip has shown: until then its controls' bindings may wait.
    bool HasShown() const { return m_bShown; }
    // Strips alive in the process, and whether their shared pictures exist.
    static int GetStripCount();
    static CBitmap* GetHeaderPicture();

    // The control site, on the strip window.
    void SetSize(int cx, int cy) override;
    void GetSize(SIZE* pSize) const override;
    void Invalidate() override;
    BOOL IsTrackStrip() const override { return 0; }
    BOOL IsCurrent() const override { return m_bCurrent; }
    BOOL IsSelected() const override { return m_bSelected; }
    void GetObjectName(CString* pName) const override;
    // Null until the strip first shows.
    CToolTipCtrl* GetToolTip() override { return m_pToolTip.get(); }
    void ClientToScreen(POINT* pPoint) const override { CWnd::ClientToScreen(pPoint); }
    void ScreenToClient(POINT* pPoint) const override { CWnd::ScreenToClient(pPoint); }
    CWnd* GetWindow() override { return this; }
    void ArrangeControls() override;
    void EditControlValue(CProperty* pValue, const RECT* pCell, int* pConfirmed) override;
    void InvalidateControl(CTVControl* pControl) override;
    void UpdateAllViews(int nHint, int nObject) override;
    void SetModified() override;
    void RemoveControl(CTVControl* pControl) override;
    void SetToolRect(int nToolId, const RECT& rc) override;
    void SetStatusText(const CString& strText) override;
    BOOL IsControlKeyDown() const override;

    // The meter's host.
    void OnMeterRangeChanged() override;
    IVUMeter* GetMeterSource() override;

protected:
    // The header texture tiled across the header, 18 pixels high, from the left edge.
    void TileHeaderPicture(CDC* pDC) const;
    // Creates the meter window (0, 0, nWidth, meter height) with the strip's meter settings.
    void CreateMeter(int nWidth);
    void SetKind(int nKind) { m_nKind = nKind; }
    // The subclasses' ConnectMeter hands the engine's level source (a reference is taken; null
    // lets go of it).
    void SetMeterSource(IVUMeter* pSource);
    // The meter window and its height take a style, or the strip's settings a value, alone:
    // a strip whose window shows another source keeps its own settings apart.
    void ApplyMeterWindowStyle(int nStyle);
    void StoreMeterStyle(int nStyle) { m_nMeterStyle = nStyle; }
    void StoreMeterRange(int nDB) { m_nMeterRange = nDB; }
    // The size buttons at the header's right end, 2 pixels in.
    void PlaceSizeButtons();

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnSize(UINT nType, int cx, int cy) override;
    void OnShowWindow(BOOL bShow, UINT nStatus) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnRButtonUp(UINT nFlags, CPoint point) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnCaptureChanged(CWnd* pWnd) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    // The control menu at a point of the client, for the focused control.
    void ShowControlMenu(CPoint point);
    // Runs the remote-control dialog on pControl's MIDI input connection; OK makes one when
    // there is none and programs it.
    void EditRemoteControl(CTVControl* pControl);
    // A new MIDI input connection on pControl's parameter, filed with the song's input and
    // remote-control lists; null when one step fails.
    CMidiInConnection* MakeRemoteConnection(CTVControl* pControl);
    // Takes the remote-control connection off pControl's parameter and out of the song.
    void CancelRemoteControl(CTVControl* pControl);
    // The song's MIDI automation host; null without one.
    CMidiAutomationHost* GetAutomationHost() const;
    // Hover tracking over the controls.
    void SetHotControl(CTVControl* pControl);
    bool IsNameResizing() const;
    // The tip window with the header's tool; the controls add theirs as they are placed.
    void CreateToolTip();
    // At the first show: the connections of the bindings that waited for it.
    void BindDeferredControls();

    std::unique_ptr<COurToolTipCtrl> m_pToolTip;
    bool m_bToolsPlaced = false;   // the controls' tools follow them while the strip shows
    bool m_bShown = false;
    CTVBaseView* m_pPane;                    // not owned
    CBaseDocument* m_pDoc;                   // not owned
    std::unique_ptr<CTVMinimizeButton> m_pMinimize;
    std::unique_ptr<CTVMaximizeButton> m_pMaximize;
    RECT m_rcClient{};
    RECT m_rcControls{};
    SIZE m_savedSize{0, 0};
    RECT m_rcHeader{};
    POINT m_nameAnchor{-1, -1};
    CTVControl* m_pHot = nullptr;            // one of the controls or null
    double m_dStoredReal = 100.0;
    BOOL m_bVisible = 1;
    int m_nKind = kAudioTrack;
    int m_nSizeState = 3;
    std::unique_ptr<CHorizontalMeterCtrl> m_pMeter;
    IVUMeter* m_pMeterSource = nullptr;      // a reference
    std::unique_ptr<CTVDropTarget> m_pDropTarget;
    int m_nMeterRange = 60;
    int m_nMeterLocation = 0;
    int m_nMeterMode = 1;
    int m_nMeterStyle = 1;
    BOOL m_bMeterShown = 1;
    BOOL m_bHeaderDrag = 1;
    BOOL m_bNumberBox = 1;
    int m_nNameWidth = 0;
    int m_nMeterHeight = 12;
    BOOL m_bMarked = 0;
    BOOL m_bSelected = 0;
    BOOL m_bCurrent = 0;
    BOOL m_bExpanded = 0;
    long m_nNow = -1;
    HCURSOR m_hCursor = nullptr;             // the cursor the last mouse move chose
};
