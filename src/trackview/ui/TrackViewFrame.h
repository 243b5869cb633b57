#pragma once
// The track view: the MDI child frame in which a project opens, the project's main arranging
// window. A static splitter of three rows and two columns holds the header and the time ruler,
// the track strips and the clips, the bus strips and the bus envelopes; the scroll-bar areas
// hold the zoom, snap, lasso, bus-pane and crossfade buttons, the three zoom faders and the
// strip layout tabs. The frame keeps the view's saved state (placement, sizes, zooms, snap,
// tab, time format) and the three "Track View" settings. Closing it closes the project.
// Thread: user-interface thread. The panes, buttons and faders are the frame window's children.
#include <span>
#include <vector>

#include "platform/ui/TabCtrl.h"
#include "trackview/ui/ClipsPaneFrame.h"
#include "shell/ui/ChildFrame.h"
#include "uikit/ui/AppView.h"
#include "uikit/ui/ViewKind.h"
#include "uikit/ui/ExternalViewAccess.h"
#include "uikit/ui/ChkBit.h"
#include "uikit/ui/CommandRows.h"
#include "uikit/ui/OurToolTipCtrl.h"
#include "uikit/ui/SplitterWndEx.h"
#include "uikit/ui/TrackViewQuery.h"
#include "uikit/TimeRulerModel.h"
#include "uikit/ui/ZoomFader.h"

class CBaseDocument;
class CClipsView;
class CTrackPropsHeaderView;
class CTrackView;
class CTrackViewState;
class CTVBaseView;
class CTVStripBase;
class CXTimeRulerView;

class CTrackViewFrame : public CChildFrame,
                        public CAppView,
                        public CSplitterWndEx::IRecalcLayoutHook,
                        public IClipsPaneFrame,
                        public CSplitterWndEx::IDoubleClickHook,
                        public ITrackViewQuery,
                        public IExternalViewAccess
{
public:
    // The strips column's width that a double click on its bar switches to and from.
    static constexpr int kToggledColumnWidth = 500;
    static constexpr int kMinBusPaneHeight = 19;
    static constexpr int kMaxBusPaneHeight = 200;
    // The factor of one vertical zoom step by button.
    static constexpr double kVerticalZoomStep = 0.2;
    // The panes SetStripsTopIndex scrolls.
    static constexpr int kTrackStripsPane = 0;
    static constexpr int kBusStripsPane = 1;

    CTrackViewFrame();
    ~CTrackViewFrame() override;

    CSplitterWndEx& GetSplitter() { return m_splitter; }
    CXTimeRulerView* GetRuler() const;
    CTrackPropsHeaderView* GetHeader() const;
    // The panes by their cells.
    CView* GetPane(int row, int col) const;
    CTrackView* GetTrackView() const;
    CClipsView* GetClipsView() const;
    // The bus strips pane; null while its cell holds another class.
    CTVBaseView* GetBusStripsPane() const;
    // A pane that gets the focus records its cell: the frame gives the focus back to it.
    void SetFocusedPane(int row, int col)
    {
        m_nActiveRow = row;
        m_nActiveCol = col;
    }
    // The button of the command nID; the snap button for an id no button has.
    CChkBit& GetButton(UINT nID);
    CZoomFader& GetHorizontalFader() { return m_horzFader; }
    CZoomFader& GetTrackFader() { return m_trackFader; }
    CZoomFader& GetBusFader() { return m_busFader; }
    CTabCtrl& GetLayoutTabs() { return m_tabs; }
    COurToolTipCtrl& GetToolTips() { return m_toolTips; }

    int GetLayoutTab() const { return m_nLayoutTab; }
    void SetLayoutTab(int nTab);
    int GetVerticalZoom() const { return m_nVertZoom; }
    BOOL IsRestoreMaximized() const { return m_bRestoreMaximized; }

    // The "Track View" settings; each setter writes its registry value at once.
    BOOL GetVerticalRules() const override { return m_bVerticalRules; }
    BOOL GetNowOnRightClick() const override { return m_bNowOnRightClick; }
    BOOL GetNowOnLeftClick() const override { return m_bNowOnLeftClick; }
    void SetVerticalRules(BOOL bOn) override;
    void SetNowOnRightClick(BOOL bOn) override;
    void SetNowOnLeftClick(BOOL bOn) override;
    void RepaintTrackStripsNow() override;
    void InvalidateBusData() override;
    void OnEnvelopeModeChanged(bool bOn) override;
    void OnAllEnvelopesShown(BOOL bShown) override;

    // Vertical zoom. A step remembers the strips pane's top strip and the factor that undoes
    // it; the history is newest first and unbounded.
    void PushZoomStep(float fFactor);
    // Takes the newest step back: its factor grows (positive) or shrinks (negative) the track
    // strips, and the pane scrolls back to its top strip. Nothing without a step.
    void UndoZoomStep();
    int GetZoomHistoryCount() const { return m_zoomHistory.GetCount(); }
    // Grows (bIn) or shrinks pPane's strips by one step, or with bAll maximises or minimises
    // every strip; with bRemember the track strips' step goes into the history first.
    void ZoomStrips(CTVBaseView* pPane, bool bIn, bool bAll, bool bRemember);
    // Sets the top strip of the track strips pane (kTrackStripsPane) or the bus strips pane
    // (kBusStripsPane); nothing before the client exists or for another pane.
    void SetStripsTopIndex(int nIndex, int nPane);
    // Lays the strips panes out again and repaints the panes beside them.
    void RefreshPanes();
    // Scales the rows nFirst..nLast of the track strips so that they fill the pane, scrolls them
    // to the top and makes the first one's track current (hint 21); one zoom step undoes it.
    void FitTracksToView(int nFirst, int nLast) override;
    // The track manager over the strips of both strip panes; OK shows and hides them.
    void ManageTrackVisibility();

    // The sample position in the ruler's time format as the text of the status bar's pane 1.
    void ShowTimeInStatusBar(LONGLONG nSamples) override;

    // Shows the bus pane when hidden, hides it when shown; its height is kept across.
    void ToggleBusPane();
    BOOL IsBusPaneShown() const;
    // The clips pane's zoom lasso on or off; switched off, the strips pane takes the cursor back.
    void ToggleZoomLasso();

    // The record SaveViewData writes and what LoadViewData applies.
    CTrackViewState MakeState() const;
    void ApplyState(const CTrackViewState& state);

    // CAppView
    CBaseAppViewFactory* GetFactory() override;
    UINT GetOpenCommandId() override { return kTrackViewCommandId; }
    void GetCaption(CString& strCaption) override;
    // Closing the track view closes the project, so a restored layout never closes it.
    BOOL CanCloseForLayout() override { return FALSE; }
    BOOL SaveViewData(CFile* pFile) override;
    BOOL LoadViewData(CFile* pFile, REFGUID chunkGuid, DWORD cbData, BOOL bFromLayout) override;
    BOOL UsesTrackSetKind(int nKind) override { return nKind == 2; }
    // Kind 2: every track; kind 1 the strips pane's current track and selected tracks; kind 0
    // the current track alone.
    BOOL GetTrackSet(int nKind, CTrackSet& tracks) override;

    // ITrackViewQuery
    CView* GetTrackStripsPane() override { return GetPane(1, 0); }
    BOOL GetRulerStartTime(LONGLONG& nUTicks) override;
    CWnd* GetTimeRulerWnd() override;

    // IExternalViewAccess: the time and track zoom faders, the clips pane's clip selection and
    // its dump.
    EExternalViewKind GetExternalViewKind() const override { return EExternalViewKind::kTrack; }
    CZoomFader* GetZoomFader(EZoomAxis nAxis) override
    {
        return nAxis == EZoomAxis::kHorizontal ? &m_horzFader : &m_trackFader;
    }
    BOOL SelectClip(int nTrack, int nClip, BOOL bReplace) override;
    BOOL UnselectClip(int nTrack, int nClip) override;
    void UnselectAllClips() override;
    BOOL WriteDump(EViewDump nDump, const char* pszPath) override;

    // The splitter's hooks.
    void OnRecalcLayout(CSplitterWndEx* pSplitter) override;
    int GetHScrollHeight() override { return 0; }
    int GetVScrollWidth() override { return 0; }
    void OnSplitterDoubleClick(int nHitCode) override;

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Shows the frame maximised when its loaded placement asked for it.
    void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible) override;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnClose() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    BOOL CreateClient(CCreateContext* pContext);
    BOOL RouteCommand(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
    // The frame's own commands.
    static std::span<const CWindowCommand<CTrackViewFrame>> CommandRows();
    CBaseDocument* GetBaseDocument() const;
    void StepLayoutTab(int nStep);
    // The strip panes that exist: the track strips, then the bus strips.
    std::vector<CTVBaseView*> GetStripPanes() const;
    // Every strip of both strip panes lays its controls out for the layout tab again.
    void RearrangeStrips();
    // The strip pane a vertical fader zooms.
    CTVBaseView* FaderPane(UINT nFaderId) const;
    // A drag on a vertical fader begins: the pane's tallest and shortest strips and the value.
    void BeginFaderZoom(UINT nFaderId);
    // The fader moved: the strips shrink (value up) or grow (value down) by the step that
    // spreads the rest of the fader's travel over what they can still change.
    void FaderZoom(UINT nFaderId);
    void OpenSnapSettingsAtButton();

    BOOL m_bVerticalRules;
    BOOL m_bNowOnRightClick;
    BOOL m_bNowOnLeftClick;
    BOOL m_bClientCreated = FALSE;
    CSplitterWndEx m_splitter{this, this};
    CTabCtrl m_tabs;
    int m_nLayoutTab = 0;
    int m_nActiveRow = 1;
    int m_nActiveCol = 0;
    COurToolTipCtrl m_toolTips;
    CChkBit m_horzIn{0, FALSE};
    CChkBit m_horzOut{0, FALSE};
    CChkBit m_vertIn{0, FALSE};
    CChkBit m_vertOut{0, FALSE};
    CChkBit m_snap{0, FALSE};
    CChkBit m_lasso{0, FALSE};
    CChkBit m_busPane{0, FALSE};
    CChkBit m_busIn{0, FALSE};
    CChkBit m_busOut{0, FALSE};
    CChkBit m_autoCrossfade{0, FALSE};
    CZoomFader m_horzFader;
    CZoomFader m_trackFader;
    CZoomFader m_busFader;
    int m_nVertZoom = 17;
    CZoomHistory<float, int> m_zoomHistory;   // zoom: the undoing factor, start: the top strip
    double m_dZoomInStep = 0.1;
    double m_dZoomOutStep = 0.1;
    int m_nLastFaderValue = 0;
    CTVStripBase* m_pShortestStrip = nullptr;  // of the fader pane, while a drag runs
    CTVStripBase* m_pTallestStrip = nullptr;
    int m_nColumnWidth = 0;       // the strips column's width the double click goes back to
    int m_nBusPaneHeight = 0;     // 0: the bus pane was never shown
    BOOL m_bRestoreMaximized = FALSE;
    HACCEL m_hAccel = nullptr;
};

// The kind: one view per document in an MDI child that does not float; every stored version of
// its record is taken.
CViewKind& GetTrackViewFactory();
