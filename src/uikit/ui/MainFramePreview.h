#pragma once
// Print preview over the whole main window for a view that lives in a small frame of its own:
// while the preview shows, the view stands in for the main window's pane (the preview takes the
// view's place there), and goes back to its own frame when the preview ends. Running returns
// when the preview ends; meanwhile the project, the view's own frame and the main window refuse
// to close, as the view sits in a frame that is not its own.
// Thread: user-interface thread. One per view; borrows the view and the frames.
#include <memory>
#include <utility>
#include <vector>

#include "platform/base/CString.h"
#include "platform/ui/WinDefs.h"

class CFrameWnd;
class CModalLoop;
class CView;
class CWnd;
struct CPrintInfo;

class CMainFramePreview
{
public:
    // Buttons that the preview's bar adds for commands of the view (text, command id).
    using CBarButtons = std::vector<std::pair<CString, UINT>>;

    // Runs the preview of view with the record its print preparation filled. A preview that
    // cannot start tells so (the framework's command failure) and leaves the view in place;
    // nothing happens from a view in the main window itself or while a preview runs.
    void Run(CView& view, std::unique_ptr<CPrintInfo> pInfo, const CBarButtons& buttons = {});
    // Back into the frame the view left, the main window's pane shown again. The view's
    // OnEndPrintPreview calls it.
    void ReturnFromMainFrame(CView& view);
    // The frame the view left, while the preview runs; null otherwise.
    CFrameWnd* GetHome() const { return m_pHome; }

private:
    CFrameWnd* m_pHome = nullptr;
    CWnd* m_pMainPane = nullptr;
    HWND m_hMainActiveView = nullptr;    // by handle: it may go meanwhile
    CModalLoop* m_pLoop = nullptr;
};
