#pragma once
// The view that shows one panel on the project. Above the panel window a strip of buttons
// takes a snapshot, switches widget recording and following, switches Design mode and, in
// Design mode, arms the insertion of one widget of each kind. The record and follow modes
// persist in the registry across views ("Panel View"); the panel body is the view's stored
// data in the project and in panel files. The view follows the document's hints about tracks
// and the now time, routes the edit commands to the panel while it is designed, and asks
// before a customized panel is closed.
// Thread: user-interface thread. The view owns its panel, the panel's window and the host.
#include <memory>
#include <vector>

#include "platform/ui/CView.h"
#include "platform/ui/ToolTipCtrl.h"
#include "uikit/ui/AppView.h"
#include "uikit/ui/ViewKind.h"

class CChkBit;
class CPanel;
class CPanelWnd;
class CPanelorixHostApp;
class CZentrickDoc;

class CPanelView : public CView, public CAppView
{
public:
    // The panel window's child id and the view's accelerator table.
    static constexpr UINT kPanelWindowId = 33622;
    static constexpr UINT kAcceleratorId = 396;
    // The commands of the strip, the keys and the panel: the buttons post the first three,
    // which the view runs as snapshot, record and follow.
    static constexpr UINT kSnapshotButton = 33623;
    static constexpr UINT kRecordButton = 33624;
    static constexpr UINT kFollowButton = 33625;
    static constexpr UINT kSnapshotCommand = 33031;
    static constexpr UINT kRecordCommand = 33032;
    static constexpr UINT kFollowCommand = 33033;
    static constexpr UINT kSaveAsCommand = 33034;
    static constexpr UINT kDesignModeCommand = 33035;
    static constexpr UINT kSnapCommand = 33036;
    static constexpr UINT kSnapGridCommand = 33037;   // as the panel window's context menu

    // The insert buttons of Design mode: one per control kind, in kind order.
    static constexpr UINT kFirstInsertCommand = 33640;

    CPanelView();
    ~CPanelView() override;

    CBaseAppViewFactory* GetFactory() override;
    UINT GetOpenCommandId() override;
    // "document - panel", with "*" while the panel has changes the project has not saved.
    void GetCaption(CString& strCaption) override;
    BOOL CanCloseForLayout() override { return TRUE; }
    BOOL GetTrackSet(int nKind, CTrackSet& tracks) override;
    HACCEL GetOwnAccelerators() override { return m_hAccel; }
    BOOL SaveViewData(CFile* pFile) override;
    BOOL LoadViewData(CFile* pFile, REFGUID chunkGuid, DWORD cbData, BOOL bFromLayout) override;

    CPanel* GetPanel() const { return m_pPanel.get(); }
    CPanelWnd* GetPanelWindow() const { return m_pWindow.get(); }
    CZentrickDoc* GetProjectDoc();
    BOOL IsDesignMode() const;
    int GetRecordMode() const { return m_nRecordMode; }
    int GetFollowMode() const { return m_nFollowMode; }
    // The modes from the registry, shown on the buttons.
    void ReadModes();
    void UpdateFrameTitle();
    // The frames ask before they close: FALSE keeps a customized panel the user did not let go.
    BOOL QueryClose();
    // Writes the frame's left and top as where the next panel frame opens.
    void SavePlacement();
    // Sizes the frame around the panel's root and puts it where the last panel frame was.
    void RestorePlacement();

    // The commands; also what the strip's buttons and the accelerators reach.
    void OnSnapshot();
    // From the button (already toggled) or from the key (bToggleButton: the button follows).
    void OnRecordMode(BOOL bToggleButton);
    void OnFollowMode(BOOL bToggleButton);
    void OnDesignMode();
    // Saves the panel as a panel file in the panel folder (asking its name and password).
    void OnSaveAs();
    void OnSnapToGrid();
    void OnSnapGrid();
    void OnInsertTool(UINT nCommand);
    // An edit command (cut, copy, paste, delete, undo, redo, history) acted on by the panel;
    // FALSE outside Design mode, where the document has them.
    BOOL RouteEditCommand(UINT nCommand, CCmdUI* pCmdUI);
    // Runs the bound command dwBinding (as CKeyBindings::ExecuteGuarded) once the message
    // being handled has returned; dropped when the view goes first. A panel's actions ask for
    // their commands so: a binding may load a window layout, which closes every panel view, the
    // asking panel's among them, while that panel still runs the action.
    void RunBindingLater(DWORD dwBinding);

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnInitialUpdate() override;
    void OnDestroy() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnDraw(CDC* pDC) override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // The transport keys of the view's own table arrive here, at the view's window; they are
    // the main window's commands and go on to it. Only here: the main window offers its
    // commands to the active view first, so a view that handled them on that route would
    // send them round again for ever.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // A mode becomes its button's state (toggled first for a key), is written to the registry
    // under pszValueName and given to the panel.
    void TakeMode(CChkBit& button, int& nMode, const char* pszValueName, BOOL bToggleButton);
    int StripHeight() const;
    void CreateButtons();
    // The insert buttons show only in Design mode.
    void ShowInsertButtons();
    void PlacePanelWindow();
    // The root cluster's track moves to nNumber (limited to 1..2047); the panel is rebuilt.
    void MoveRootTrack(int nNumber);
    void Redraw();
    BOOL IsMinimized();
    // The view shows the hardware device's own panel (its title ends with the device's name)
    // while the device's mixer window is in use.
    bool ShowsDevicePanelInUse();

    int m_nRecordMode = 1;
    int m_nFollowMode = 1;
    std::unique_ptr<CPanelorixHostApp> m_pHost;
    std::unique_ptr<CPanel> m_pPanel;
    std::unique_ptr<CPanelWnd> m_pWindow;
    HACCEL m_hAccel = nullptr;
    std::unique_ptr<CChkBit> m_pSnapshotButton;
    std::unique_ptr<CChkBit> m_pRecordButton;
    std::unique_ptr<CChkBit> m_pFollowButton;
    std::unique_ptr<CChkBit> m_pDesignButton;
    std::unique_ptr<CChkBit> m_pSaveAsButton;
    std::unique_ptr<CChkBit> m_pSnapGridButton;
    std::vector<std::unique_ptr<CChkBit>> m_insertButtons;
    CToolTipCtrl m_toolTip;
};

CViewKind& GetPanelViewKind();
