/*
 * Turns a dialog template into a bar of live controls that answers dialog keys. Create measures
 * the template in pixels, makes the bar's window, fills it with one child per item and then has
 * the docking frame lay it out. CalcFixedLayout answers from the size Create stored.
 * PreTranslateMessage sorts the key messages of the bar's controls: frames first, then mnemonics,
 * group moves and tabbing through the shared dialog key helpers, with Enter and Escape becoming
 * WM_COMMAND messages to the bar itself.
 */
#include "platform/ui/CDialogBar.h"

#include <cmath>
#include <cstring>

#include "platform/resources/Resources.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/ControlImpl.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/DialogKeys.h"

CDialogBar::CDialogBar()
{
    m_cxLeftBorder = 0;
    m_cyTopBorder = 0;
    m_cyBottomBorder = 0;
}

CDialogBar::~CDialogBar() = default;

BOOL CDialogBar::Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID)
{
    const CDialogTemplate* pTemplate = GetResources().FindDialog(nIDTemplate);
    // A bar that already has its window is refused, so m_items is never rebuilt under living
    // controls.
    if (!pTemplate || m_hWnd)
        return FALSE;
    LOGFONT lf;
    // Points become pixels at 96 per inch: 9 points give 9 * 96 / 72 = 12, stored as -12 because a
    // negative height asks for character height, not cell height.
    lf.lfHeight = -static_cast<LONG>(std::lround(pTemplate->nPointSize * 96.0 / 72.0));
    std::strncpy(lf.lfFaceName, pTemplate->strFontFace.c_str(), LF_FACESIZE - 1);
    m_font.DeleteObject();
    m_font.CreateFontIndirect(&lf);
    const CSize baseUnits = GetDialogBaseUnits(pTemplate->strFontFace.c_str(), pTemplate->nPointSize);
    m_sizeDefault = DialogUnitsToPixels(CRect(0, 0, pTemplate->rect.cx, pTemplate->rect.cy), baseUnits).Size();
    // Made hidden, so the frame lays it out once its controls are in place.
    if (!CreateBar(pTemplate->strCaption.c_str(), (nStyle & ~WS_VISIBLE) | WS_CHILD, pParentWnd, nID))
        return FALSE;
    m_items.clear();
    for (const CDialogItemTemplate& item : pTemplate->items) {
        const CDlgUnitRect& r = item.rect;
        // Both corners are converted rather than a corner and a size, so an item ending at unit 57
        // and a neighbour starting there round to the same pixel.
        const CRect rcItem = DialogUnitsToPixels(CRect(r.x, r.y, r.x + r.cx, r.y + r.cy), baseUnits);
        std::unique_ptr<CWnd> pItem = NewTemplateItem(item.strClass);
        // An item whose window cannot be made is dropped and the rest still follow; Create
        // succeeds without it.
        if (!pItem->CreateEx(item.dwExStyle, item.strClass.c_str(), item.strText.c_str(),
                             item.dwStyle | WS_CHILD | WS_VISIBLE, rcItem, this, static_cast<UINT>(item.nId)))
            continue;
        pItem->SetFont(&m_font, FALSE);
        m_items.push_back(std::move(pItem));
    }
    ShowWindow(SW_SHOW);
    if (CFrameWnd* pFrame = GetDockingFrame())
        pFrame->RecalcLayout();
    return TRUE;
}

CSize CDialogBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    // Only the stretched axis changes: a 300 x 40 template answers 32767 x 40 horizontally and 300
    // x 32767 vertically.
    if (bStretch)
        return bHorz ? CSize(32767, m_sizeDefault.cy) : CSize(m_sizeDefault.cx, 32767);
    return m_sizeDefault;
}

void CDialogBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

void CDialogBar::OnPaint()
{
    CPaintDC dc(this);
    CRect rcClient;
    GetClientRect(&rcClient);
    DrawBorders(&dc, rcClient);
}

BOOL CDialogBar::PreTranslateMessage(MSG* pMsg)
{
    const UINT message = pMsg->message;
    if (message != WM_KEYDOWN && message != WM_SYSKEYDOWN && message != WM_CHAR && message != WM_SYSCHAR)
        return CControlBar::PreTranslateMessage(pMsg);
    CWnd* pTarget = FromHandle(static_cast<HWND>(pMsg->hwnd));
    if (!pTarget || pTarget == this || !IsWithin(this, pTarget))
        return CControlBar::PreTranslateMessage(pMsg);
    // The frames' accelerators first: the dialog keys below would take some of theirs.
    for (CWnd* pFrame = GetParent(); pFrame; pFrame = pFrame->GetParent()) {
        if (dynamic_cast<CFrameWnd*>(pFrame) && pFrame->PreTranslateMessage(pMsg))
            return TRUE;
    }
    if (message == WM_SYSCHAR)
        return RunMnemonic(this, static_cast<UINT>(pMsg->wParam)) ? TRUE : FALSE;
    // A negative key state means the key is down; FALSE leaves Ctrl and Alt combinations to the
    // focused control.
    if (message != WM_KEYDOWN || GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0)
        return FALSE;
    // While a combo box's list is open, Enter and Escape must reach the combo box instead of
    // becoming commands.
    const bool bDropped = pTarget->GetClassName().CompareNoCase("ComboBox") == 0 && pTarget->SendMessage(CB_GETDROPPEDSTATE);
    switch (pMsg->wParam) {
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        return MoveInGroup(pTarget, static_cast<UINT>(pMsg->wParam)) ? TRUE : FALSE;
    case VK_TAB:
        // Tab is consumed even when there is no next control, so the focused control never
        // receives it.
        if (CWnd* pNext = NextTabControl(this, pTarget, GetKeyState(VK_SHIFT) < 0))
            FocusDialogControl(pNext);
        return TRUE;
    case VK_RETURN:
        if (bDropped || (pTarget->GetClassName().CompareNoCase("Edit") == 0 && (pTarget->GetStyle() & ES_WANTRETURN)))
            return FALSE;
        SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return TRUE;
    case VK_ESCAPE:
        if (bDropped)
            return FALSE;
        SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return TRUE;
    default:
        return FALSE;
    }
}
