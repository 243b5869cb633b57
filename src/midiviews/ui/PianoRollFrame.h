#pragma once
// The piano roll's window layout and state, shared by its MDI and floating frames: the tool bar
// with its tools, note durations and controller boxes; the inner splitter (info pane and time
// ruler, keyboard and note pane, controller scale and controller pane) inside the outer one
// (with the track list on the right); the zoom buttons and faders in the scroll-bar areas; the
// tracks the piano roll edits with the shown and masked sets and the current track; the
// vertical zoom divisor and its history; lasso zoom; the caption; and the saved state.
// Thread: user-interface thread. The frame part lives in its frame window's object; the panes,
// bars and controls are that window's children.
#include <memory>
#include <span>
#include <vector>

#include "midiviews/PianoRollTracks.h"
#include "platform/ui/CToolBar.h"
#include "platform/ui/Controls.h"
#include "platform/ui/SplitterWnd.h"
#include "shell/ui/KindFrames.h"
#include "uikit/ui/AppView.h"
#include "uikit/ui/ViewKind.h"
#include "uikit/ui/ChkBit.h"
#include "uikit/ui/CommandRows.h"
#include "uikit/ui/ControllerComboBoxes.h"
#include "uikit/ui/ExternalViewAccess.h"
#include "uikit/ui/KindFrame.h"
#include "uikit/ui/OurToolTipCtrl.h"
#include "uikit/ui/SplitterWndEx.h"
#include "uikit/ui/ZoomFader.h"

class CBaseDocument;
class CControllerView;
class CPianoRollState;
class CPianoRollView;
class CPianoRollTrackListView;
class CSeq;
class CTimeRulerView;

class CPianoRollViewFrame;

// The piano roll's tool bar: a right click on the Snap button opens the snap settings there.
class CPianoRollToolBar : public CToolBar
{
public:
    explicit CPianoRollToolBar(CPianoRollViewFrame& frame) : m_frame(frame) {}

protected:
    void OnRButtonUp(UINT nFlags, CPoint point) override;

private:
    CPianoRollViewFrame& m_frame;
};

// Tool types of the saved state and the lasso switch.
enum EPianoRollTool
{
    kToolSelect = 5,
    kToolDraw = 6,
    kToolErase = 7,
    kToolScrub = 8,
    kToolLine = 9,
};

class CPianoRollViewFrame : public CKindFramePart,
                            public CAppView,
                            public CSplitterWndEx::IRecalcLayoutHook,
                            public IExternalViewAccess
{
public:
    explicit CPianoRollViewFrame(CFrameWnd& owner);
    ~CPianoRollViewFrame() override;

    // What other programs reach: the two zoom faders and the note pane's time and pitch
    // readout.
    EExternalViewKind GetExternalViewKind() const override { return EExternalViewKind::kPianoRoll; }
    CZoomFader* GetZoomFader(EZoomAxis nAxis) override
    {
        return nAxis == EZoomAxis::kHorizontal ? &m_horzFader : &m_vertFader;
    }
    CString GetReadoutText() const override;

    // The panes by their places.
    CTimeRulerView* GetTimeRuler() const;
    CPianoRollView* GetNoteView() const;
    // The keyboard pane left of the note pane.
    CView* GetKeyboardView() const;
    CView* GetInfoPane() const;
    CPianoRollTrackListView* GetTrackListView() const;
    // The value pane of the controller row and its three tool-bar boxes.
    CControllerView* GetControllerView() const;
    CControllerTypeComboBox* GetControllerKindBox() { return &m_kindBox; }
    CControllerComboBox* GetControllerNumberBox() { return m_pNumberBox.get(); }
    CControllerChannelComboBox* GetControllerChannelBox() { return &m_channelBox; }
    CSplitterWndEx& GetInnerSplitter() { return m_inner; }
    CSplitterWnd& GetOuterSplitter() { return m_outer; }
    CToolBar& GetToolBar() { return m_toolBar; }
    CZoomFader& GetVerticalFader() { return m_vertFader; }
    CZoomFader& GetHorizontalFader() { return m_horzFader; }
    CWnd* GetLassoButton() { return &m_lasso; }
    CFrameWnd* GetOwner() const { return m_pOwner; }

    CPianoRollTracks& GetTracks() { return m_tracks; }
    const CPianoRollTracks& GetTracks() const { return m_tracks; }
    COLORREF GetTrackDrawColor(int nTrack) const;
    bool HasEditableCurrentTrack() const { return m_tracks.HasEditableCurrent(); }
    void SetCurrentTrack(int nTrack);
    void SetTrackShown(int nTrack, bool bShown);
    void SetTrackMasked(int nTrack, bool bMasked);
    // All tracks (ID_PR_ALL_TRACKS), No tracks and Invert tracks: on the masks with bMasks,
    // else on showing.
    void SetEveryTrack(UINT nID, bool bMasks);
    void MoveTrackInList(int nFrom, int nTo);
    // -1 empties the list. A piano roll left without tracks closes: 0.
    BOOL RemoveTrack(int nTrack);
    void RenumberTracks(const std::vector<int>& table);
    // Show previous (-1) or next (+1) tracks.
    void ShiftTracks(int nStep);
    // The track-picking dialog on the listed tracks; on OK the picked ones are listed.
    void PickTracks();
    void InitTracksFromDocument(CBaseDocument* pDoc, bool bRefresh);
    void SetInfoText(const char* pszText);

    int GetVerticalZoom() const { return m_nZoom; }
    void SetVerticalZoom(int nZoom);
    void ZoomToPitchRange(int nTop, int nLowestVisible, int nHigh, int nLow);
    void CenterOnPitch(int nPitch);
    void PushZoomHistory();
    void PopZoomHistory();
    // The tool type of the first checked tool button, kToolSelect when none is.
    int GetToolType();
    void SelectTool(int nType);
    // Lasso zoom on (the Select tool, the tool in force kept) or off (the kept tool back); the
    // Lasso button shows the state.
    void ToggleLasso();
    // A double-click on the Lasso button keeps lasso zoom on after each lasso.
    bool IsLassoLatched() const { return m_bLassoLatched; }
    void ToggleTrackPane();
    void ToggleControllerPane();
    // The ruler's snap settings below the point (screen coordinates); snapping is on after OK.
    void EditSnapSettingsAt(POINT at);
    // The frame's tips over its zoom buttons and faders.
    COurToolTipCtrl& GetToolTips() { return m_tips; }

    // CAppView
    CBaseAppViewFactory* GetFactory() override;
    UINT GetOpenCommandId() override;
    void GetCaption(CString& strCaption) override;
    BOOL GetTrackSet(int nKind, CTrackSet& tracks) override;
    BOOL SaveViewData(CFile* pFile) override;
    BOOL LoadViewData(CFile* pFile, REFGUID chunkGuid, DWORD cbData, BOOL bFromLayout) override;
    BOOL UsesTrackSetKind(int nKind) override { return nKind == 1; }
    void ShowSelectedTracks() override;
    // The record SaveViewData writes and what LoadViewData applies.
    CPianoRollState MakeState();
    BOOL ApplyState(const CPianoRollState& state, BOOL bKeepTracks);

    // IRecalcLayoutHook: the zoom controls in the scroll-bar areas.
    void OnRecalcLayout(CSplitterWndEx* pSplitter) override;
    int GetHScrollHeight() override { return 0; }
    int GetVScrollWidth() override { return 0; }

protected:
    // The owner frame is made without a view of its own; then the tool bar, then the panes for
    // the context's document.
    int CreateFrame(LPCREATESTRUCT lpCreateStruct, const std::function<int()>& createBase);
    // Closing leaves its state as the default of the next piano roll.
    void BeforeDestroy() { SaveViewDataToRegistry(); }
    // Commands routed to panes before the frame's own.
    BOOL RouteCommand(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
    // The frame's own commands.
    static std::span<const CWindowCommand<CPianoRollViewFrame>> CommandRows();
    BOOL TranslateKeys(MSG* pMsg);
    // The Pick Tracks button's arrow: the previous/next tracks menu below it, the notice
    // answered. FALSE for any other notice.
    BOOL OnBarNotify(LPARAM lParam, LRESULT* pResult);
    // Focus on the frame goes on to the note pane, which becomes the active view.
    void BeforeFocus();
    // Before a new client size is laid out: the notes column and row take the change, so the
    // track list and the controller row keep their sizes.
    void SizeFrame(UINT nType, int cx, int cy, const std::function<void()>& sizeBase);

private:
    BOOL CreateBars(CCreateContext* pContext);
    BOOL CreatePanes(CCreateContext* pContext);
    // The window or one of its parents is the controller number box (its edit field counts).
    bool IsInNumberBox(CWnd* pWnd) const;
    void DistributeResize(int cx, int cy);
    void AddFrameCommands();
    CSeq* GetSeq() const;
    CBaseDocument* GetBaseDocument() const;
    void RefreshPanes();
    // The panes that follow the current track hear that it changed.
    void OnCurrentTrackChanged();
    // Lists the tracks (made when missing), shown, the first current.
    void ListTracks(const std::vector<int>& tracks);
    void RefreshCaption();
    void SetTopPitch(int nTop);

    CFrameWnd* m_pOwner;
    CPianoRollTracks m_tracks;
    CPianoRollToolBar m_toolBar{*this};
    CSplitterWnd m_outer;
    CSplitterWndEx m_inner{this};
    CChkBit m_lasso{0, TRUE};
    CChkBit m_horzIn{0, FALSE};
    CChkBit m_horzOut{0, FALSE};
    CChkBit m_vertIn{0, FALSE};
    CChkBit m_vertOut{0, FALSE};
    CChkBit m_controllerPane{0, TRUE};
    CZoomFader m_horzFader;
    CZoomFader m_vertFader;
    COurToolTipCtrl m_tips;
    CControllerTypeComboBox m_kindBox;
    std::unique_ptr<CControllerComboBox> m_pNumberBox;   // made with the document
    CControllerChannelComboBox m_channelBox;
    HACCEL m_hAccel = nullptr;
    int m_nZoom = 2;
    int m_nSavedTool = kToolDraw;
    CSize m_sizeClient{0, 0};   // the owner's client size at the last layout
    bool m_bLassoLatched = false;
    struct CZoomHistoryStep
    {
        int nTopPitch;
        int nZoom;
    };
    std::vector<CZoomHistoryStep> m_history;   // newest first
};

using CPianoRollViewMDIFrame = CKindFrame<CFloatableChildFrame<CLockingChildFrame>, CPianoRollViewFrame>;
using CPianoRollViewFloatingFrame = CKindFrame<CDockableFloatingFrame, CPianoRollViewFrame>;

// The kind: several views per document; every stored version of its record is taken.
CViewKind& GetPianoRollViewFactory();
// The active piano roll (the active MDI child's or focused floating frame's), or null.
CPianoRollViewFrame* GetActivePianoRoll();
