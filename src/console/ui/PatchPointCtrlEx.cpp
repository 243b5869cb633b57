/*
 * Shows a hardware insert list as rows and turns keys, clicks and drags into edits of that list.
 * Bind takes the list and Rebuild copies it into m_items, which painting, hit tests and the focus
 * work on. Edits go to m_pList first, and the rows follow. A drag between two controls nests them:
 * the source's StartDrag waits in DoDragDrop while the target's Drop edits both lists, rebuilds
 * its own rows and reports a refusal through the source's m_bDropRefused. The source reads its
 * rows again once DoDragDrop returns.
 */
#include "console/ui/PatchPointCtrlEx.h"

#include <algorithm>
#include <cstring>

#include "audio/AudioEngineErrors.h"
#include "console/QrvxInsertDrag.h"
#include "console/ui/PatchListLook.h"
#include "editing/BaseDocument.h"
#include "platform/audioengine/AudioEngine.h"
#include "platform/base/CodePage.h"
#include "platform/base/Global.h"
#include "platform/base/PropertyPages.h"
#include "platform/base/TaskMem.h"
#include "platform/hwmixer/QrvxInterfaces.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CRect.h"
#include "platform/ui/GdiDefs.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/ToolTipCtrl.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/WinDefs.h"
#include "plugins/FxDragBlock.h"
#include "uikit/ui/EffectPropsHooks.h"

namespace {


// Copies the text as UTF-8 and leaves psz to the caller, which still has to free it; null gives an
// empty string.
CString FromTaskString(LPCWSTR psz)
{
    return psz ? CString(Utf16ToUtf8(psz).c_str()) : CString();
}

// Frees a record that GetInfo handed out. The strings go first because their pointers are read
// from the record itself. Null is accepted, so callers can pass a record they never received.
void FreeInfo(QRVXINSERTINFO* pInfo)
{
    if (!pInfo)
        return;
    CoTaskMemFree(pInfo->pszDescription);
    CoTaskMemFree(pInfo->pszName);
    CoTaskMemFree(pInfo);
}

}   // namespace

// Drop target --------------------------------------------------------------------------------

DROPEFFECT CPatchPointDropTargetEx::OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    // The source is looked up once on entry and the answer kept for the OnDragOver calls that
    // follow. The index is dropped here because Drop looks it up again.
    int nIndex = -1;
    m_bAcceptable = m_list.FindDragSource(pDataObject, &nIndex) != nullptr;
    return OnDragOver(pWnd, pDataObject, dwKeyState, point);
}

DROPEFFECT CPatchPointDropTargetEx::OnDragOver(CWnd*, COleDataObject*, DWORD dwKeyState, CPoint)
{
    if (!m_bAcceptable)
        return DROPEFFECT_NONE;
    // Ctrl is read on each call, so pressing or releasing it during the drag switches between copy
    // and move.
    return (dwKeyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

BOOL CPatchPointDropTargetEx::OnDrop(CWnd*, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point)
{
    return m_bAcceptable && m_list.Drop(pDataObject, dropEffect, point);
}

// List ---------------------------------------------------------------------------------------

CPatchPointCtrlEx::CPatchPointCtrlEx(CBaseDocument* pDoc) : m_pDoc(pDoc)
{
}

CPatchPointCtrlEx::~CPatchPointCtrlEx()
{
    if (m_pList)
        m_pList->Release();
}

int CPatchPointCtrlEx::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CPatchListWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_dropTarget.Register(this);
    m_pToolTip = std::make_unique<CToolTipCtrl>();
    if (m_pToolTip->Create(this)) {
        m_pToolTip->SetMaxTipWidth(0x7FFF);
        m_pToolTip->SetDelayTime(TTDT_AUTOPOP, 0x7FFF);
        m_pToolTip->SetDelayTime(TTDT_INITIAL, 200);
        m_pToolTip->SetDelayTime(TTDT_RESHOW, 200);
    } else {
        // The control works on without tool tips when their window cannot be created.
        m_pToolTip.reset();
    }
    // Measured here as well as in SetFont, because a font may be set before the window exists.
    m_nLineHeight = PatchListLook::MeasureLineHeight(m_pFont, m_nLineHeight);
    Layout();
    return 0;
}

void CPatchPointCtrlEx::OnDestroy()
{
    m_items.clear();
    // The drop target is revoked and the drag data emptied before the base class handles the
    // destruction.
    m_dropTarget.Revoke();
    m_dragSource.Empty();
    CPatchListWnd::OnDestroy();
}

void CPatchPointCtrlEx::Bind(IQrvxPatchPoint* pList, int nDropMode, BOOL bForce)
{
    // A changed nDropMode for the list already bound takes effect only with bForce, since this
    // return comes before the mode is stored.
    if (pList == m_pList && !bForce)
        return;
    // The new reference is taken before the old one is released: with bForce both can be the same
    // list, and releasing first could destroy it.
    if (pList)
        pList->AddRef();
    if (m_pList)
        m_pList->Release();
    m_pList = pList;
    m_nDropMode = nDropMode;
    Rebuild();
}

void CPatchPointCtrlEx::Rebuild()
{
    m_items.clear();
    int nCount = 0;
    // No list, or a list that cannot tell its count, shows as an empty control.
    if (!m_pList || FAILED(m_pList->GetCount(&nCount)))
        nCount = 0;
    for (int i = 0; i < nCount; ++i) {
        QRVXINSERTINFO* pInfo = nullptr;
        // A row stands for the insert of its index: one that cannot be read ends the list.
        if (FAILED(m_pList->GetInfo(i, &pInfo)) || !pInfo)
            break;
        CInsertItem item;
        item.clsid = pInfo->clsid;
        item.strDescription = FromTaskString(pInfo->pszDescription);
        item.strName = FromTaskString(pInfo->pszName);
        item.bFixed = pInfo->bFixed != 0;
        item.strTip = item.strDescription + " " + item.strName;
        FreeInfo(pInfo);
        m_items.push_back(item);
    }
    m_nFirstVisible = 0;
    // Keeps the focus on an existing row: focus 4 with three rows left becomes 2, and with no rows
    // it becomes -1, which means none.
    m_nFocus = std::min(m_nFocus, GetItemCount() - 1);
    m_nMarked = -1;
    Layout();
    Repaint();
}

IQrvxPatchPoint* CPatchPointCtrlEx::GetInsertList() const
{
    if (m_pList)
        m_pList->AddRef();
    return m_pList;
}

void CPatchPointCtrlEx::ShowFocusedInsertProps()
{
    if (!m_pList || m_nFocus < 0)
        return;
    IUnknown* pEffect = nullptr;
    QRVXINSERTINFO* pInsert = nullptr;
    // Both the object and the record are needed. Either may have been obtained when the other
    // fails, so the clean-up below runs on each path and checks them separately.
    if (SUCCEEDED(m_pList->GetObject(m_nFocus, &pEffect)) && pEffect &&
        SUCCEEDED(m_pList->GetInfo(m_nFocus, &pInsert)) && pInsert) {
        CFxInfo info;
        InitEffectSlotInfo(&info);
        SetFxInfoName(&info, FromTaskString(pInsert->pszName));
        info.clsid = pInsert->clsid;
        ShowPlugInProps(m_pDoc, pEffect, info, kEffectOwnerOther);
    }
    FreeInfo(pInsert);
    if (pEffect)
        pEffect->Release();
}

void CPatchPointCtrlEx::SetHighlightColour(COLORREF cr)
{
    if (cr == m_crHighlight)
        return;
    m_crHighlight = cr;
    Repaint();
}

void CPatchPointCtrlEx::SetTextColour(COLORREF cr)
{
    if (cr == m_crText)
        return;
    m_crText = cr;
    Repaint();
}

void CPatchPointCtrlEx::SetFont(CFont* pFont)
{
    m_pFont = pFont;
    m_nLineHeight = PatchListLook::MeasureLineHeight(pFont, m_nLineHeight);
    if (GetSafeHwnd() && pFont) {
        CWnd::SetFont(pFont, FALSE);
        Layout();
        Repaint();
    }
}

// Layout and painting ------------------------------------------------------------------------

void CPatchPointCtrlEx::Repaint()
{
    // The setters may run before the window exists. No erase is asked for, as OnPaint fills the
    // client area itself and OnEraseBkgnd does nothing.
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

CString CPatchPointCtrlEx::GetShownText(int nIndex)
{
    const CInsertItem& item = m_items[static_cast<size_t>(nIndex)];
    const CString strText = item.bFixed ? CString("<") + item.strName : item.strName;
    CClientDC dc(this);
    CFont* pOld = m_pFont ? dc.SelectObject(m_pFont) : nullptr;
    // Uses the same font and the same width, two pixels less than the row, as OnPaint; otherwise
    // the text returned could be cut differently from the text drawn.
    const CString strFitted = PatchListLook::FitText(dc, strText, item.rc.right - item.rc.left - 2);
    if (pOld)
        dc.SelectObject(pOld);
    return strFitted;
}

void CPatchPointCtrlEx::OnPaint()
{
    CPaintDC dc(this);
    CRect rcClient;
    GetClientRect(&rcClient);
    PatchListLook::PaintWell(dc, rcClient);
    CFont* pOldFont = m_pFont ? dc.SelectObject(m_pFont) : nullptr;
    dc.SetBkMode(TRANSPARENT);
    for (int i = m_nFirstVisible; i < GetItemCount(); ++i) {
        const CInsertItem& item = m_items[static_cast<size_t>(i)];
        // Relies on the rows lying in order from top to bottom: the first one that starts at or
        // below the client area's edge ends the drawing.
        if (item.rc.top >= rcClient.bottom)
            break;
        if (i == m_nFocus)
            PatchListLook::DrawFocus(dc, item.rc);
        dc.SetTextColor(i == m_nMarked ? m_crHighlight : m_crText);
        const CString strText = item.bFixed ? CString("<") + item.strName : item.strName;
        RECT rcText = item.rc;
        dc.DrawText(PatchListLook::FitText(dc, strText, rcText.right - rcText.left - 2), &rcText,
                    DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    }
    if (pOldFont)
        dc.SelectObject(pOldFont);
}

// Tool tips ----------------------------------------------------------------------------------

// Focus and keys -----------------------------------------------------------------------------

void CPatchPointCtrlEx::OnSetFocus(CWnd* pOldWnd)
{
    CWnd::OnSetFocus(pOldWnd);
    // Gaining the window focus puts the row focus on the first visible row. OnLButtonDown depends
    // on this happening inside its SetFocus call, before it stores the clicked row.
    m_nFocus = m_items.empty() ? -1 : m_nFirstVisible;
    Repaint();
}

void CPatchPointCtrlEx::OnKillFocus(CWnd* pNewWnd)
{
    CWnd::OnKillFocus(pNewWnd);
    // With the window focus gone no row is focused, so DeleteFocused and ShowFocusedInsertProps
    // have no target until a row is chosen again.
    m_nFocus = -1;
    Repaint();
}



void CPatchPointCtrlEx::MoveFocus(bool bDown)
{
    PatchListLook::MoveFocus(*this, bDown, GetItemCount(), m_nFocus, m_nFirstVisible, m_nMarked, RowOf());
    // The first visible row may have changed, so the rectangles are laid out again before
    // painting.
    Layout();
    Repaint();
}

void CPatchPointCtrlEx::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    switch (nChar) {
    case VK_RETURN:
        PatchListLook::NotifyParent(*this, kNotifyOpen);
        return;
    case VK_UP:
    case VK_DOWN:
        MoveFocus(nChar == VK_DOWN);
        return;
    case VK_DELETE:
        if (m_nFocus >= 0 && m_items[static_cast<size_t>(m_nFocus)].bFixed)
            MessageBeep(0xFFFFFFFF);
        else if (m_nFocus >= 0)
            DeleteFocused();
        return;
    case VK_APPS:
        // GetKeyState is negative while the key is down: the menu key alone does nothing, and with
        // Ctrl it leaves the list as Tab and Escape do.
        if (GetKeyState(VK_CONTROL) >= 0)
            return;
        [[fallthrough]];
    case VK_TAB:
    case VK_ESCAPE:
        PatchListLook::PostToOwner(*this, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), kNotifyLeave), reinterpret_cast<LPARAM>(GetSafeHwnd()));
        return;
    default:
        // Other keys go on to the owner with the key message's lParam put together again: repeat
        // count in the low word, flags in the high word. Flags 0x1E and count 1 give 0x1E0001.
        PatchListLook::PostToOwner(*this, WM_KEYDOWN, nChar, static_cast<LPARAM>((nFlags << 16) | nRepCnt));
        return;
    }
}

void CPatchPointCtrlEx::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Releasing Ctrl ends the marking of a row; without a mark the key goes to the base class.
    if (nChar == VK_CONTROL && m_nMarked >= 0) {
        m_nMarked = -1;
        Repaint();
        return;
    }
    CWnd::OnKeyUp(nChar, nRepCnt, nFlags);
}

BOOL CPatchPointCtrlEx::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nId = LOWORD(wParam);
    if (nId == PatchListLook::kScrollDownCommand || nId == PatchListLook::kScrollUpCommand) {
        MoveFocus(nId == PatchListLook::kScrollDownCommand);
        return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
}

// Needs a focused row. A row also implies a bound list, because Rebuild makes no rows without one.
void CPatchPointCtrlEx::DeleteFocused()
{
    CWaitCursor wait;
    const int nDeleted = m_nFocus;
    const int nItems = GetItemCount();
    // The focus stays at the same index, where the next row moves up, or steps back after the last
    // row. Of four rows, deleting row 1 leaves focus 1, deleting row 3 leaves 2; deleting a sole
    // row gives -1.
    const int nNewFocus = nDeleted + 1 < nItems ? nDeleted : nDeleted - 1;
    IUnknown* pObject = nullptr;
    // The object is fetched only to see that the list still has this insert; its reference is
    // given back at once.
    if (SUCCEEDED(m_pList->GetObject(nDeleted, &pObject))) {
        pObject->Release();
        const HRESULT hr = m_pList->Remove(nDeleted, 1);
        if (FAILED(hr)) {
            ReportFailure(hr);
        } else {
            // The row is erased here instead of calling Rebuild, which would scroll back to the
            // first row.
            m_items.erase(m_items.begin() + nDeleted);
            m_nFocus = nNewFocus;
            m_nFirstVisible = std::clamp(m_nFirstVisible, 0, std::max(0, GetItemCount() - 1));
        }
    }
    MarkModified();
    Layout();
    Repaint();
}

void CPatchPointCtrlEx::MarkModified()
{
    if (m_pDoc)
        m_pDoc->SetModifiedFlag(TRUE);
}

void CPatchPointCtrlEx::ReportFailure(HRESULT hr)
{
    // ReportAudioEngineError takes no argument, so the failure has to be stored first.
    AudSetLastError(AUD_ERR_PROCESS, 0, hr, CString());
    ReportAudioEngineError();
}

// Mouse and drags ----------------------------------------------------------------------------

void CPatchPointCtrlEx::OnLButtonDown(UINT, CPoint point)
{
    // Must come before m_nFocus is set, since OnSetFocus moves the row focus to the first visible
    // row and would overwrite the clicked one.
    SetFocus();
    const int nHit = HitTest(point);
    // A click below the rows focuses the first row, or none in an empty list.
    m_nFocus = nHit >= 0 ? nHit : (m_items.empty() ? -1 : 0);
    Repaint();
    if (nHit >= 0)
        StartDrag(nHit);
}

void CPatchPointCtrlEx::OnLButtonDblClk(UINT, CPoint point)
{
    const int nHit = HitTest(point);
    if (nHit < 0)
        return;
    m_nFocus = nHit;
    PatchListLook::NotifyParent(*this, kNotifyOpen);
}

void CPatchPointCtrlEx::StartDrag(int nIndex)
{
    QrvxInsertDrag::CContents contents;
    contents.nIndex = nIndex;
    // The block carries this id instead of a pointer; FindDragSource turns it back into the
    // control. Each way out of this method empties the data source.
    contents.nListId = static_cast<DWORD>(m_dragSource.AddLocalObject<CPatchPointCtrlEx>(this));
    contents.clsid = m_items[static_cast<size_t>(nIndex)].clsid;
    contents.bFixed = m_items[static_cast<size_t>(nIndex)].bFixed;
    const auto block = QrvxInsertDrag::Write(contents);
    HGLOBAL hBlock = GlobalAlloc(GHND, block.size());
    if (!hBlock) {
        m_dragSource.Empty();
        return;
    }
    std::memcpy(GlobalLock(hBlock), block.data(), block.size());
    GlobalUnlock(hBlock);
    // The data source takes over the memory block here, so it is not freed in this method.
    m_dragSource.CacheGlobalData(static_cast<CLIPFORMAT>(GetDragFormat()), hBlock);
    // The row's screen rectangle serves twice: DoDragDrop gets it as the area the pointer has to
    // leave, and Drop compares against it to detect a drop on the row itself.
    m_rcDrag = m_items[static_cast<size_t>(nIndex)].rc;
    ClientToScreen(&m_rcDrag);
    // Cleared before DoDragDrop, because Drop may set it on this control while that call is still
    // running.
    m_bDropRefused = FALSE;
    const DROPEFFECT effect = m_dragSource.DoDragDrop(DROPEFFECT_MOVE | DROPEFFECT_COPY, &m_rcDrag);
    if (effect == DROPEFFECT_MOVE && !m_bDropRefused) {
        // The insert lives in the target's list now (or moved within this one).
        m_nFocus = -1;
        Rebuild();
    }
    m_rcDrag = RECT{};
    m_dragSource.Empty();
    Repaint();
}

CPatchPointCtrlEx* CPatchPointCtrlEx::FindDragSource(COleDataObject* pData, int* pnIndex) const
{
    const auto cf = static_cast<CLIPFORMAT>(GetDragFormat());
    // The cheap tests come first, so a control in another drop mode or without a list does not
    // fetch the drag data.
    if (m_nDropMode != kHardwareInserts || !m_pList || !pData || !pData->IsDataAvailable(cf))
        return nullptr;
    HGLOBAL hBlock = pData->GetGlobalData(cf);
    if (!hBlock)
        return nullptr;
    QrvxInsertDrag::CContents contents;
    const auto* pBytes = static_cast<const BYTE*>(GlobalLock(hBlock));
    const bool bRead = pBytes && QrvxInsertDrag::Read(pBytes, GlobalSize(hBlock), &contents);
    GlobalUnlock(hBlock);
    // The contents have been copied out by now, and the handle from GetGlobalData belongs to the
    // caller.
    GlobalFree(hBlock);
    CPatchPointCtrlEx* pSource = bRead ? FindLocalObject<CPatchPointCtrlEx>(contents.nListId) : nullptr;
    IUnknown* pObject = nullptr;
    // The index comes from the drag block, so the source's list is asked for that object before
    // the index is handed on.
    if (!pSource || !pSource->m_pList || FAILED(pSource->m_pList->GetObject(contents.nIndex, &pObject)))
        return nullptr;
    const bool bHasPages = AnswersInterface(pObject, IID_ISpecifyPropertyPages);
    pObject->Release();
    if (!bHasPages)
        return nullptr;
    *pnIndex = contents.nIndex;
    return pSource;
}

BOOL CPatchPointCtrlEx::Drop(COleDataObject* pData, DROPEFFECT dropEffect, POINT pt)
{
    int nIndex = -1;
    CPatchPointCtrlEx* pSource = FindDragSource(pData, &nIndex);
    if (!pSource)
        return FALSE;
    POINT ptScreen = pt;
    ClientToScreen(&ptScreen);
    // Tested before the drop effect is looked at, so a Ctrl copy onto the dragged row is refused
    // too.
    if (pSource == this && ::PtInRect(&m_rcDrag, ptScreen)) {
        // Dropped back on its own row.
        m_bDropRefused = TRUE;
        return FALSE;
    }
    CWaitCursor wait;
    QRVXINSERTINFO* pInfo = nullptr;
    if (FAILED(pSource->m_pList->GetInfo(nIndex, &pInfo)) || !pInfo) {
        pSource->m_bDropRefused = TRUE;
        return FALSE;
    }
    const int nHit = HitTest(pt);
    // The insert goes in before the row under the pointer, or at the end when there is none.
    const int nPosition = nHit >= 0 ? nHit : GetItemCount();
    // Into the target first: a move whose insert is refused has removed nothing.
    HRESULT hr = m_pList->Insert(nPosition, pInfo);
    FreeInfo(pInfo);
    if (SUCCEEDED(hr) && dropEffect == DROPEFFECT_MOVE) {
        // Within one list the original moved one on when the copy went in before it.
        const int nOriginal = pSource == this && nPosition <= nIndex ? nIndex + 1 : nIndex;
        hr = pSource->m_pList->Remove(nOriginal, 1);
        // The source kept its insert, so the copy just placed in the target is taken out again to
        // avoid having it twice.
        if (FAILED(hr))
            m_pList->Remove(nPosition, 1);
    }
    if (FAILED(hr)) {
        ReportFailure(hr);
        // Tells the source's StartDrag, still waiting in DoDragDrop, not to treat the drag as a
        // finished move.
        pSource->m_bDropRefused = TRUE;
        Repaint();
        return FALSE;
    }
    const int nFirstVisible = nHit >= 0 && nHit == m_nFirstVisible ? nPosition : m_nFirstVisible;
    Rebuild();
    // Rebuild went back to row 0, so the earlier scroll position is restored, limited to the rows
    // that exist. The rectangles then need a second Layout.
    m_nFirstVisible = std::min(nFirstVisible, std::max(0, GetItemCount() - 1));
    Layout();
    MarkModified();
    Repaint();
    return TRUE;
}
