#pragma once
// The interface every view of a document implements beside its window class, so that frames,
// view factories and the persistence of view state reach any view without knowing its class.
// A view class derives from its framework view or frame class and from CAppView; the window
// object is reached from the interface by run-time casts. Every managed window is listed in
// one process-wide list in creation order, every application view also in one set of views.
// Thread: user-interface thread.
// Ownership: the lists hold borrowed pointers; objects enter them when constructed and leave
// when destroyed. A view's frame belongs to its window.
#include <set>
#include <vector>

#include "platform/base/CString.h"
#include "platform/ui/CRect.h"
#include "platform/ui/WinDefs.h"

class CAppView;
class CBaseAppFrame;
class CBaseAppViewFactory;
class CBaseDocument;
class CFile;
class CFrameWnd;
class CMDIChildWnd;
class CMDIFrameWnd;
class CView;
class CWnd;
struct WINDOWPLACEMENT;

// Track numbers a view shows or works on.
using CTrackSet = std::set<int>;

class CManagedWindow
{
public:
    CManagedWindow();
    virtual ~CManagedWindow();
    CManagedWindow(const CManagedWindow&) = delete;
    CManagedWindow& operator=(const CManagedWindow&) = delete;

    // A request to take the keyboard focus when pTarget is this window; the second argument is
    // the requester's own and is not read.
    virtual void OnFocusRequest(CManagedWindow* pTarget, LPARAM lParam) = 0;
};

// Every live managed window, in creation order.
const std::vector<CManagedWindow*>& GetManagedWindows();

class CBaseAppView : public CManagedWindow
{
public:
    explicit CBaseAppView(UINT nOpenCommandId);
    ~CBaseAppView() override;

    void OnFocusRequest(CManagedWindow* pTarget, LPARAM lParam) override;
    virtual CBaseAppViewFactory* GetFactory() = 0;
    // From the view's own window up through its parents, the first MDI child frame; null when
    // the MDI main frame or the top is reached first.
    virtual CMDIChildWnd* GetMDIChildFrame();
    // The first frame window among the view's own window and its parents.
    virtual CFrameWnd* GetFrame();
    virtual void SetFrame(CBaseAppFrame* pFrame) { m_pFrame = pFrame; }
    // The framework view: this window when it is a view, else the first view depth-first below
    // it when it is a frame, else the first below its MDI child frame.
    virtual CView* GetView();
    // Views that answer TRUE are closed when their document's windows are replaced.
    virtual BOOL CanCloseForLayout() { return TRUE; }
    virtual UINT GetOpenCommandId() = 0;
    virtual void GetCaption(CString& strCaption) = 0;
    // TRUE: the main accelerators are not translated while the focus is in this view.
    virtual BOOL WantsAllKeys() { return FALSE; }
    // The key table the view translates itself, or null. A key it gives another command than
    // the main accelerators give is left to the view.
    virtual HACCEL GetOwnAccelerators() { return nullptr; }
    // Views that show tracks fill the set and answer TRUE.
    virtual BOOL GetTrackSet(int nKind, CTrackSet& tracks);
    // The view's state; the defaults write and read nothing and succeed. pFile for loading is
    // bounded to the view's own data (cbData bytes).
    virtual BOOL SaveViewData(CFile* pFile);
    virtual BOOL LoadViewData(CFile* pFile, REFGUID chunkGuid, DWORD cbData, BOOL bFromLayout);
    // Called for every view before the project is written.
    virtual void OnBeforeSave() {}
    // The kind's latest settings under "View Data" (see ViewState.h).
    virtual void SaveViewDataToRegistry();
    virtual void LoadViewDataFromRegistry();
    // For kinds with one view per document: enters or removes (document, view) in the
    // factory's dictionary, TRUE when the dictionary changed. Other kinds answer FALSE.
    // Unregistering always saves the registry data first.
    virtual BOOL RegisterInstance(CBaseDocument* pDoc);
    virtual BOOL UnregisterInstance(CBaseDocument* pDoc);

    // Brings the frame up: 1 restored and active, 2 minimised and active, 3 maximised, other
    // values only activate. Floating frames are shown with the matching show command.
    void Show(int nMode);
    // The frame's placement; a frame that is not an MDI child gives its normal rectangle in the
    // MDI client's coordinates.
    BOOL GetFramePlacement(WINDOWPLACEMENT* pPlacement);
    // Applies a stored placement to the frame (see ViewState.cpp).
    void RestoreFramePlacement(const WINDOWPLACEMENT& placement);

    CBaseAppFrame* m_pFrame = nullptr;
    const UINT m_nOpenCommandId;

protected:
    // The window object of this view.
    CWnd* GetWnd();
};

class CAppView : public CBaseAppView
{
public:
    using CBaseAppView::CBaseAppView;

    // After a View-menu command brought the view up without Shift held.
    virtual void ShowSelectedTracks() {}
    virtual BOOL UsesTrackSetKind(int /*nKind*/) { return FALSE; }
    // The tracks a command of pWnd works on: this view's (kind 1), or when it shows none the
    // track view's; inserted into tracks. Always TRUE.
    virtual BOOL GetTargetTracks(CWnd* pWnd, CTrackSet& tracks);
    virtual BOOL IsKeyTarget(BOOL /*bFlag*/) { return FALSE; }
};

// The main frame when it is an MDI frame with its MDI client; null otherwise.
CMDIFrameWnd* GetMainMDIFrame();

// Every live application view.
const std::set<CBaseAppView*>& GetAppViews();

// The window's application view: itself, its parent, its parent frame, or the first child of
// that frame (in window order) that is one, the panes of splitters among them; null otherwise.
CBaseAppView* FindAppView(CWnd* pWnd);
// From the focus window up through its parents, the first application view.
CBaseAppView* GetFocusedAppView();
// Restores the view's MDI child when minimised, else activates it; returns the view.
CBaseAppView* ActivateAppView(CWnd* pWnd);
// The next cascading position for a new floating frame, in screen coordinates; the list's
// counter runs 0 to 8. FALSE (rectangle 0, 0, 400, 200) without an MDI main frame.
BOOL NextCascadeRect(CRect& rect);

// The command id of the track view's kind, by which its views are recognised.
constexpr UINT kTrackViewCommandId = 33428;
// Among the document's views in order, the first track view; from it up through its parents
// (stopping at an MDI child frame) the first CAppView. Null when none.
CAppView* FindTrackViewOwner(CBaseDocument* pDoc);
// The track view owner's GetTrackSet; FALSE without an owner.
BOOL ForwardToTrackView(CBaseDocument* pDoc, int nKind, CTrackSet& tracks);
