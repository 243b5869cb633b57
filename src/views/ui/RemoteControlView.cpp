/*
 * Builds a list view of empty rows, with its frame's tool bar and key table, and describes it to
 * the view framework. The kind object supplies the functions that create the view and its frame;
 * the constructor then registers the commands, and OnCreate makes the child controls.
 */
#include "views/ui/RemoteControlView.h"

#include <algorithm>

#include "platform/ui/CCmdUI.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/SystemMetrics.h"
#include "shell/ui/ChildFrame.h"
#include "shell/ui/MDIHost.h"
#include "uikit/ui/AppFrame.h"
#include "uikit/ui/BaseApp.h"
#include "views/ui/ListPane.h"
#include "views/ui/SysxResources.h"
#include "views/ui/ViewPlacement.h"

namespace {

const GUID kRemoteControlViewGuid{0x35940BEE, 0x07B0, 0x4FD1, {0x9F, 0x4E, 0x19, 0xE5, 0x35, 0x03, 0xB2, 0x05}};
constexpr int kListId = 0;

} // namespace

// The base class receives m_list before that member is constructed, so its constructor may bind
// the reference but must not use the list.
CRemoteControlView::CRemoteControlView()
    : CListedView(GetRemoteControlViewFactory(), ID_VIEW_REMOTE_CONTROL, IDS_REMOTE_CONTROL_CAPTION, m_list)
{
    // Both ends are included: 65005, 65006 and 65007 each get an empty handler and an enabling
    // one.
    for (UINT nID = ID_REMOTE_CONTROL_FIRST; nID <= ID_REMOTE_CONTROL_LAST; ++nID) {
        AddCommand(nID, [] {});
        AddUpdateCommandUI(nID, [](CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); });
    }
}

CRemoteControlView::~CRemoteControlView() = default;

int CRemoteControlView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;
    CFrameWnd* pFrame = GetParentFrame();
    // The cast gives null when the parent is missing or is another sort of frame.
    SetFrame(dynamic_cast<CBaseAppFrame*>(pFrame));
    // The system-exclusive view's keys and whole tool bar.
    m_hAccel = LoadAccelerators(IDR_SYSX);
    if (pFrame)
        CreateViewToolBar(pFrame, m_toolBar, IDR_SYSX);
    const DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOINTEGRALHEIGHT;
    // Without its list the view is useless, so -1 makes the window's creation fail.
    if (!m_list.Create(dwStyle, CRect(0, 0, 10, 10), this, kListId))
        return -1;
    m_list.SetFont(&g_fontDialog);
    RefillEmptyRows(m_list, kRowCount);
    m_list.SetTopIndex(0);
    return 0;
}


void CRemoteControlView::OnDraw(CDC* pDC)
{
    pDC->SetBkColor(GetSysColor(COLOR_BTNFACE));
    pDC->SetTextColor(GetSysColor(COLOR_BTNTEXT));
    pDC->SelectObject(&g_fontDialog);
}

CViewKind& GetRemoteControlViewFactory()
{
    // Built on the first call and then shared, so every caller gets the same object.
    static CViewKind s_kind({.guid = kRemoteControlViewGuid,
                             .hostId = kMDIHostId,
                             .pfnNewView = &NewView<CRemoteControlView>,
                             .pfnFrame = &NewFrame<CChildFrame>,
                             .nIconId = IDI_REMOTE_CONTROL,
                             .nNameId = IDS_REMOTE_CONTROL_NAME});
    return s_kind;
}
