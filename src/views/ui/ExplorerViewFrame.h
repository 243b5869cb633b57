#pragma once
// The media explorer's frames, MDI child and floating, which share one layout: the tool bar
// (up, refresh, the desktop's file manager, play, stop, auto-preview, the list's views and the
// preview-bus selector), a splitter of the folder tree and the file list, and a status bar
// that shows the selected wave file's information. The frame part is the kind's application
// view: it keeps the explorer's settings (CExplorerViewData) and runs its commands.
// Thread: user-interface thread. Frames belong to their windows; bars and controls to the part.
#include <functional>

#include "platform/ui/CStatusBar.h"
#include "platform/ui/CToolBar.h"
#include "platform/ui/Controls.h"
#include "platform/ui/SplitterWnd.h"
#include "shell/ui/KindFrames.h"
#include "shell/ui/resources.h"
#include "uikit/ui/AppView.h"
#include "uikit/ui/KindFrame.h"
#include "uikit/ui/ViewKind.h"

class CExplorerView;
class CFolderTreeView;
class COurShellTree;
struct CExplorerViewData;

// The frame's commands; the kind opens by ID_VIEW_EXPLORER of the View menu.
constexpr UINT ID_EXPLORER_FOLDERS = 33521;
constexpr UINT ID_EXPLORER_VIEWS = 33531;
constexpr UINT ID_EXPLORER_UP = 33532;
constexpr UINT ID_EXPLORER_REFRESH = 33534;
constexpr UINT ID_EXPLORER_PLAY = 33538;
constexpr UINT ID_EXPLORER_STOP = 33539;
constexpr UINT ID_EXPLORER_AUTO_PREVIEW = 33542;
constexpr UINT ID_EXPLORER_FIT_STATUS = 33544;
constexpr UINT ID_EXPLORER_FILE_MANAGER = 33546;
constexpr UINT ID_EXPLORER_SMALL_ICONS = 59408;
constexpr UINT ID_EXPLORER_LARGE_ICONS = 59409;
constexpr UINT ID_EXPLORER_LIST = 59410;
constexpr UINT ID_EXPLORER_DETAILS = 59411;
constexpr UINT ID_EXPLORER_ARRANGE = 59412;
constexpr UINT IDR_EXPLORER = 130;
constexpr UINT IDB_EXPLORER_BUTTONS = 858;
constexpr UINT IDR_EXPLORER_VIEWS_MENU = 149;
constexpr UINT IDI_EXPLORER = 771;
constexpr UINT IDC_EXPLORER_BUS = 1652;
constexpr UINT IDC_EXPLORER_LIST = 2041;
constexpr UINT IDC_FOLDER_CLOSE = 2042;
constexpr UINT IDC_FOLDER_TREE = 2043;
constexpr UINT IDS_EXPLORER_CAPTION = 17376;
constexpr UINT IDS_EXPLORER_FOLDERS = 17406;
constexpr UINT IDS_EXPLORER_BUS_LABEL = 17407;
constexpr UINT IDS_EXPLORER_WAVE_INFO = 17409;
constexpr UINT IDS_EXPLORER_TEMPO = 17411;

class CExplorerViewFrame : public CKindFramePart, public CAppView
{
public:
    explicit CExplorerViewFrame(CFrameWnd& frame);
    ~CExplorerViewFrame() override;

    CExplorerView* GetExplorerView() const;
    CFolderTreeView* GetFolderTreeView() const;
    COurShellTree* GetTree() const;
    CFrameWnd& GetOwner() { return m_frame; }
    CToolBar& GetToolBar() { return m_toolBar; }
    CStatusBar& GetStatusBar() { return m_statusBar; }
    CComboBox& GetBusCombo() { return m_busCombo; }
    CSplitterWnd& GetSplitter() { return m_splitter; }
    bool IsPreviewing() const { return m_bPreviewing; }
    bool IsAutoPreview() const { return m_bAutoPreview; }
    bool AreFoldersHidden() const { return m_bFoldersHidden; }
    DWORD GetPreviewBus() const { return m_dwPreviewBus; }

    // The commands, as the tool bar and menu 149 give them.
    void OnPlay();
    void OnStop();
    void OnAutoPreview();
    void OnUpdatePlay(CCmdUI& cmdUI);
    void OnMoveUp();
    void OnRefresh();
    void OnOpenFileManager();
    void OnCycleViews();
    void OnSetListStyle(UINT nID);
    void OnToggleFolders();
    void OnArrange();
    // Stretches the status bar's pane over the frame and clears it.
    void FitStatusBar();
    // The caption follows the current folder.
    void UpdateTitle();

    // CAppView
    CBaseAppViewFactory* GetFactory() override;
    UINT GetOpenCommandId() override { return ID_VIEW_EXPLORER; }
    // "Loop Explorer", then " - " and the current folder when one is shown.
    void GetCaption(CString& strCaption) override;
    BOOL SaveViewData(CFile* pFile) override;
    // The 328-byte record under the kind's own id; anything else is refused.
    BOOL LoadViewData(CFile* pFile, REFGUID chunkGuid, DWORD cbData, BOOL bFromLayout) override;

    // The frame hooks (CKindFrame).
    int CreateFrame(LPCREATESTRUCT lpCreateStruct, const std::function<int()>& createBase);
    BOOL RouteCommand(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
    BOOL OnControlCommand(WPARAM wParam, LPARAM lParam);
    BOOL OnBarNotify(LPARAM lParam, LRESULT* pResult);
    void SizeFrame(UINT nType, int cx, int cy, const std::function<void()>& sizeBase);
    void BeforeDestroy();

private:
    BOOL CreateClient(CCreateContext* pContext);
    BOOL CreateBars();
    void FillBusCombo();
    void ApplyViewData(const CExplorerViewData& data);
    void ShowFolders(bool bShow);
    int GetShownColumnWidth() const;

    CFrameWnd& m_frame;
    CSplitterWnd m_splitter;
    CToolBar m_toolBar;
    CStatusBar m_statusBar;
    CComboBox m_busCombo;
    CStatic m_busLabel;
    int m_nTreeWidth = 200;     // the tree's column while it is hidden
    bool m_bPreviewing = false;
    bool m_bFoldersHidden = false;
    bool m_bAutoPreview = false;
    DWORD m_dwPreviewBus = 0;
};

using CExplorerViewMDIFrame = CKindFrame<CFloatableChildFrame<>, CExplorerViewFrame>;
using CExplorerViewFloatingFrame = CKindFrame<CDockableFloatingFrame, CExplorerViewFrame>;

CViewKind& GetExplorerViewFactory();
// The frame part of an explorer window, or null.
CExplorerViewFrame* FindExplorerViewFrame(CWnd* pWnd);
