/*
 * Implements the MDI child frames that hold the program's views. LoadFrame extends the system
 * menu, and WindowProc carries out the float and lock commands chosen there. Each change of the
 * lock flag ends in OnLockChanged, which shows it in the menu and, in CLockingChildFrame, on the
 * caption button. UpdateCaption builds the title from the document and the view, and OnMDIActivate
 * tells the registered sinks when another document's frame becomes active.
 */
#include "shell/ui/ChildFrame.h"

#include <set>

#include "foundation/ResString.h"
#include "foundation/ui/MappedBitmap.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CDocument.h"
#include "platform/ui/CView.h"
#include "platform/ui/SystemMenu.h"
#include "platform/ui/SystemMetrics.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/MenuPruning.h"
#include "shell/ui/ViewFrameSwitch.h"
#include "uikit/ui/AppView.h"

namespace {

// Built at the first call, so it is ready however early a sink registers. The set only borrows its
// pointers.
std::set<CChildFrame::IAdviseSink*>& Sinks()
{
    static std::set<CChildFrame::IAdviseSink*> s_sinks;
    return s_sinks;
}

// The active view of a plain frame window is the fallback when no application view is found; null
// when neither leads to a document.
CDocument* DocumentOf(CWnd* pFrameWnd)
{
    CBaseAppView* pAppView = FindAppView(pFrameWnd);
    CView* pView = pAppView ? pAppView->GetView() : nullptr;
    if (!pView)
        if (auto* pFrame = dynamic_cast<CFrameWnd*>(pFrameWnd))
            pView = pFrame->GetActiveView();
    return pView ? pView->GetDocument() : nullptr;
}

} // namespace

UINT LockBitmapId(BOOL bLocked, int nCaptionButtonWidth)
{
    // Two pixels of the width are not available to the picture: a button 18 wide leaves 16 and
    // takes the small bitmap, one 19 wide leaves 17 and takes the large.
    if (nCaptionButtonWidth - 2 <= 16)
        return bLocked ? IDB_LOCKED_SMALL : IDB_UNLOCKED_SMALL;
    return bLocked ? IDB_LOCKED_LARGE : IDB_UNLOCKED_LARGE;
}

CChildFrame::CChildFrame(BOOL bCanFloat) : m_bCanFloat(bCanFloat)
{
}

BOOL CChildFrame::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    if (!CMDIChildWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext))
        return FALSE;
    // Before start-up has found the hardware, the main frame prunes the first frame's menu.
    if (CMainFrame* pMain = GetAppMainFrame(); pMain && pMain->AreMenusPruned())
        if (CMenu* pMenu = GetMenu())
            PruneMenu(pMenu->GetSafeHmenu());
    CMenu* pSysMenu = GetSystemMenu(FALSE);
    if (!pSysMenu)
        return TRUE;
    if (m_bCanFloat) {
        pSysMenu->AppendMenu(MF_SEPARATOR);
        pSysMenu->AppendMenu(MF_STRING, SC_FLOATFRAME, LoadResString(nullptr, IDS_FLOAT_FRAME));
    }
    if (HasLockButton()) {
        // The float item's separator serves both.
        if (!m_bCanFloat)
            pSysMenu->AppendMenu(MF_SEPARATOR);
        // The mark is taken from the flag here because a lock set before the window existed could
        // not be shown by OnLockChanged.
        pSysMenu->AppendMenu(MF_STRING | (IsLocked() ? MF_CHECKED : MF_UNCHECKED), SC_LOCKCONTENTS,
                             LoadResString(nullptr, IDS_LOCK_CONTENTS));
    }
    // Done after the items are added, so that the pruning sees them too.
    PruneMenu(pSysMenu->GetSafeHmenu());
    return TRUE;
}

void CChildFrame::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible)
{
    CMDIChildWnd::InitialUpdateFrame(pDoc, bMakeVisible);
    UpdateCaption();
}

void CChildFrame::SetLocked(BOOL bLocked)
{
    // The flag has to be stored first, as OnLockChanged reads it back through IsLocked.
    CBaseAppMDIFrame::SetLocked(bLocked);
    OnLockChanged();
}

BOOL CChildFrame::LoadFrameState(CFile* pFile)
{
    const BOOL bRead = CBaseAppMDIFrame::LoadFrameState(pFile);
    // Reading the state may change the flag without going through SetLocked, so the display is
    // brought up to date even when the read fails.
    OnLockChanged();
    return bRead;
}

void CChildFrame::OnLockChanged()
{
    // Without a window there is no menu to mark yet. In a frame without the lock item the command
    // is not found and nothing changes.
    if (CMenu* pSysMenu = m_hWnd ? GetSystemMenu(FALSE) : nullptr)
        pSysMenu->CheckMenuItem(SC_LOCKCONTENTS, MF_BYCOMMAND | (IsLocked() ? MF_CHECKED : MF_UNCHECKED));
}

BOOL CChildFrame::UpdateCaption()
{
    CBaseAppView* pAppView = FindAppView(this);
    CView* pView = pAppView ? pAppView->GetView() : nullptr;
    CDocument* pDoc = pView ? pView->GetDocument() : nullptr;
    if (!pDoc)
        return FALSE;
    // The title is the starting text, which the view's GetCaption may alter in place.
    CString strCaption = pDoc->GetTitle();
    pAppView->GetCaption(strCaption);
    CString strShown;
    GetWindowText(strShown);
    // This runs at every idle pass, so the window text is set only when it differs, which avoids
    // needless repainting.
    if (!(strShown == strCaption))
        SetWindowText(strCaption);
    return TRUE;
}

void CChildFrame::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    // The view's caption replaces the plain document name the base sets: setting both made
    // every idle pass change this caption and the main window's title twice.
    if (!m_hWnd || !UpdateCaption()) {
        CMDIChildWnd::OnUpdateFrameTitle(bAddToTitle);
        return;
    }
    // The base class would have passed the update on to the main frame; as it is not called on
    // this path, that is done here.
    if (CMDIFrameWnd* pFrame = GetMDIFrame())
        pFrame->OnUpdateFrameTitle(TRUE);
}

BOOL CChildFrame::GetWindowPlacement(WINDOWPLACEMENT* pPlacement) const
{
    // The class is named because an unqualified call would come straight back to this method.
    return CWnd::GetWindowPlacement(pPlacement);
}

void CChildFrame::CloseFrame()
{
    MDIDestroy();
}

void CChildFrame::Activate()
{
    MDIActivate();
}

LRESULT CChildFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_MAKEFLOATING: {
        // The rectangle belongs to the sender, so the message has to be sent and not posted for
        // the pointer to be still valid.
        const auto* pRect = reinterpret_cast<const RECT*>(lParam);
        if (!pRect)
            return 0;
        MakeFloating(*pRect);
        return 1;
    }
    case WM_SYSCOMMAND:
        // The system uses the low four bits of wParam itself, so they are masked off: 0x1D3 counts
        // as 0x1D0. A frame that cannot float leaves the command to the base class.
        if ((wParam & 0xFFF0) == SC_FLOATFRAME && m_bCanFloat) {
            CRect rc;
            GetWindowRect(&rc);
            MakeFloating(rc);
            return 0;
        }
        if ((wParam & 0xFFF0) == SC_LOCKCONTENTS) {
            SetLocked(!IsLocked());
            return 0;
        }
        break;
    case WM_DESTROYREPLACEDFRAME:
        // Returns at once afterwards, because destroying the window can delete this frame.
        DestroyWindow();
        return 0;
    case WM_INITMENUPOPUP:
        // A nonzero high word marks the window menu. The float item is enabled each time that menu
        // opens, and the base class still handles the message.
        if (HIWORD(lParam))
            EnableMenuItem(reinterpret_cast<HMENU>(wParam), SC_FLOATFRAME, MF_BYCOMMAND | MF_ENABLED);
        break;
    default:
        break;
    }
    return CMDIChildWnd::WindowProc(message, wParam, lParam);
}

void CChildFrame::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd)
{
    CMDIChildWnd::OnMDIActivate(bActivate, pActivateWnd, pDeactivateWnd);
    // Both the frame losing and the frame gaining activation get this call; only the gaining one
    // goes on. The first frame to open has no predecessor, so the sinks hear nothing then.
    if (!bActivate || pActivateWnd != this || !pDeactivateWnd)
        return;
    CDocument* pOld = DocumentOf(pDeactivateWnd);
    CDocument* pNew = DocumentOf(this);
    if (pOld == pNew)
        return;
    // Walks a copy, so a sink may register or unregister during its call. One taken out during the
    // round is still called, so it must live until the round ends. Either document may be null.
    for (IAdviseSink* pSink : std::set<IAdviseSink*>(Sinks()))
        pSink->OnActiveDocumentChanged(pOld, pNew);
}

CLockingChildFrame::CLockingChildFrame(BOOL bCanFloat) : CChildFrame(bCanFloat)
{
    // The menu command ends in the same SetLocked as the system command, so both update every
    // display of the lock.
    AddCommand(ID_LOCK_CONTENTS, [this] { SetLocked(!IsLocked()); });
    AddUpdateCommandUI(ID_LOCK_CONTENTS, [this](CCmdUI* pCmdUI) { pCmdUI->SetCheck(IsLocked()); });
}

BOOL CLockingChildFrame::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    if (!CChildFrame::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext))
        return FALSE;
    // The bitmaps take the button colours.
    const int cxButton = GetSystemMetrics(SM_CXSIZE);
    // Both pictures are made in advance, so that a change of the lock only has to swap them.
    for (const BOOL bLocked : {TRUE, FALSE}) {
        CBitmap& bitmap = bLocked ? m_bmpLocked : m_bmpUnlocked;
        // Lets go of a bitmap from an earlier load before Attach takes the new one.
        bitmap.DeleteObject();
        bitmap.Attach(LoadMappedBitmap(nullptr, LockBitmapId(bLocked, cxButton), FALSE, COLOR_BTNTEXT,
                                       COLOR_BTNSHADOW, COLOR_BTNFACE, COLOR_BTNHIGHLIGHT));
    }
    CAPTIONBUTTON button;
    button.nHitCode = HTLOCKBUTTON;
    button.nPosition = kLockButtonPosition;
    button.hBitmap = IsLocked() ? m_bmpLocked : m_bmpUnlocked;
    // A click is set up as the system menu's lock command, so WindowProc handles both in one
    // place.
    button.message = WM_SYSCOMMAND;
    button.wParam = SC_LOCKCONTENTS;
    AddCaptionButton(this, button);
    return TRUE;
}

void CLockingChildFrame::OnLockChanged()
{
    CChildFrame::OnLockChanged();
    // Before the window exists there is no button; LoadFrame picks the right picture when it adds
    // one.
    if (m_hWnd)
        SetCaptionButtonBitmap(this, HTLOCKBUTTON, IsLocked() ? m_bmpLocked : m_bmpUnlocked);
}

void RegisterActiveDocumentSink(CChildFrame::IAdviseSink* pSink)
{
    // Registering twice still gives one call per change. The sink has to unregister before it is
    // destroyed.
    Sinks().insert(pSink);
}

void UnregisterActiveDocumentSink(CChildFrame::IAdviseSink* pSink)
{
    Sinks().erase(pSink);
}
