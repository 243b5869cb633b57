/*
 * Runs a drag-and-drop list of the effects in one IFxChain. m_items mirrors the chain: Reload
 * reads it anew, lays out and repaints. Insert, delete, copy and move go through a CFxChainEdit,
 * whose result TakeEdit applies to the selection and rows before the document is told. A drag runs
 * inside StartDrag, and when this same control is the target, Drop passes the outcome back through
 * m_bDropRefused and m_bDroppedHere. Until SetChain supplies a chain the list is empty and asking
 * for the menu just beeps.
 */
#include "console/ui/PatchPointCtrl.h"

#include "console/ui/PatchListLook.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "audio/AudioEngineErrors.h"
#include "editing/BaseDocument.h"
#include "editing/EditGuard.h"
#include "engine/PlxMidiEffect.h"
#include "foundation/ResString.h"
#include "foundation/ui/MappedBitmap.h"
#include "model/Seq.h"
#include "platform/base/TextCase.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CRect.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/CommCtrlDefs.h"
#include "platform/ui/GdiDefs.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/ToolTipCtrl.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/WinDefs.h"
#include "plugins/PlugInManagers.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/ZentrickDoc.h"
#include "uikit/ui/ChkBit.h"
#include "uikit/ui/EffectDrag.h"
#include "uikit/ui/OurToolTipCtrl.h"
#include "uikit/ui/PlugInMenus.h"
#include "uikit/ui/SharedBitmaps.h"
#include "uikit/ui/resources.h"

namespace {

constexpr COLORREF kBypassedColor = RGB(255, 255, 0);
constexpr COLORREF kActiveColor = RGB(0, 255, 0);
}  // namespace

// Drop target --------------------------------------------------------------------------------

DROPEFFECT CPatchPointDropTarget::OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    // The data is examined once on entry and OnDragOver and OnDrop reuse the answer. The Ctrl key
    // is read again on each move, so copy and move can change during the drag.
    m_bAcceptable = m_bin.CanAccept(pDataObject);
    return OnDragOver(pWnd, pDataObject, dwKeyState, point);
}

DROPEFFECT CPatchPointDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD dwKeyState, CPoint)
{
    if (!m_bAcceptable)
        return DROPEFFECT_NONE;
    return (dwKeyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

BOOL CPatchPointDropTarget::OnDrop(CWnd*, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point)
{
    return m_bAcceptable && m_bin.Drop(pDataObject, dropEffect, point);
}

// Construction -------------------------------------------------------------------------------

CPatchPointCtrl::CPatchPointCtrl(CBaseDocument* pDoc, CView* pOwnerView)
    : m_pDoc(pDoc), m_pOwnerView(pOwnerView), m_editSite(pDoc)
{
}

CPatchPointCtrl::~CPatchPointCtrl()
{
    if (m_pChain)
        m_pChain->Release();
}

void CPatchPointCtrl::SetOwners(CBaseDocument* pDoc, CView* pOwnerView)
{
    m_pDoc = pDoc;
    m_pOwnerView = pOwnerView;
    m_editSite = CFxBinEditSite(pDoc);
}

int CPatchPointCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CPatchListWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_dropTarget.Register(this);
    m_pToolTip = std::make_unique<CToolTipCtrl>();
    // A tip control that cannot be created is dropped and the list runs without tips. Layout has
    // to come after this point so that the rows get their tools.
    if (!m_pToolTip->Create(this))
        m_pToolTip.reset();
    Layout();
    return 0;
}

void CPatchPointCtrl::OnDestroy()
{
    m_dropTarget.Revoke();
    m_pMenu.reset();
    m_items.clear();
    CPatchListWnd::OnDestroy();
}

// Chain and looks ----------------------------------------------------------------------------

void CPatchPointCtrl::SetChain(IFxChain* pChain, int nKind, bool bForce)
{
    if (!pChain || (pChain == m_pChain && nKind == m_nKind && !bForce))
        return;
    if (nKind != m_nKind)
        m_pMenu.reset();
    // AddRef comes before Release: with bForce both may be the same chain, which could otherwise
    // reach zero references in between.
    pChain->AddRef();
    if (m_pChain)
        m_pChain->Release();
    m_pChain = pChain;
    m_nKind = nKind;
    Refresh();
}

// Null leaves the last line height in force and makes OnPaint use the DC's default font. The font
// is kept by pointer, so it must stay alive while the list can paint.
void CPatchPointCtrl::SetFont(CFont* pFont)
{
    m_pFont = pFont;
    if (!pFont)
        return;
    m_nLineHeight = PatchListLook::MeasureLineHeight(pFont, m_nLineHeight);
    if (GetSafeHwnd()) {
        CWnd::SetFont(pFont, FALSE);
        Layout();
        Repaint();
    }
}

void CPatchPointCtrl::SetTextColor(COLORREF crText)
{
    if (crText == m_crText)
        return;
    m_crText = crText;
    Repaint();
}

void CPatchPointCtrl::SetMovingTextColor(COLORREF crText)
{
    if (crText == m_crMovingText)
        return;
    m_crMovingText = crText;
    Repaint();
}

// A plug-in that is not found gives an empty string and leaves *pLabel untouched. Name and label
// are joined when they differ: "Echo" labelled "Tape" gives "Echo Tape", labelled "Echo" it gives
// just "Echo".
CString CPatchPointCtrl::DisplayTextOf(IFxChain* pChain, int nIndex, const CFxInfo& info, CString* pLabel)
{
    const CPlugInManager* pManager = GetPlugInManagerForChainEntry(pChain, nIndex);
    const CPlugIn* pPlugIn = pManager ? pManager->FindByClsid(info.clsid) : nullptr;
    if (!pPlugIn)
        return CString();
    if (pLabel)
        *pLabel = pPlugIn->m_strLabel.c_str();
    CString strDisplay = pPlugIn->GetName().c_str();
    if (pPlugIn->m_strLabel != pPlugIn->GetName())
        strDisplay += CString(" ") + pPlugIn->m_strLabel.c_str();
    return strDisplay;
}

void CPatchPointCtrl::Refresh()
{
    m_nFirstVisible = 0;
    m_nSelected = -1;
    m_nMovingItem = -1;
    Reload();
}

void CPatchPointCtrl::Reload()
{
    m_items.clear();
    const int nCount = m_pChain ? m_pChain->GetCount() : 0;
    for (int i = 0; i < nCount; ++i) {
        CEffect item;
        item.info.dwVersion = 2;
        // A row stands for the chain's effect of its index: an effect that cannot be read ends
        // the list rather than shifting the later rows onto the wrong effects.
        if (!m_pChain->GetInfo(i, &item.info))
            break;
        CString strLabel;
        item.strDisplay = DisplayTextOf(m_pChain, i, item.info, &strLabel);
        // The name read from the chain is replaced by the label only when the plug-in was found;
        // otherwise it stays as the row's text.
        if (!item.strDisplay.IsEmpty())
            SetFxInfoName(&item.info, strLabel);
        m_items.push_back(item);
    }
    ++m_nRefreshCount;
    const int nItems = GetItemCount();
    // After a shrink to 3 items, selection 4 becomes 2; with no items it becomes -1, and -1 stays
    // as it is. The scroll index is limited before Layout, which builds on it.
    m_nSelected = std::min(m_nSelected, nItems - 1);
    m_nFirstVisible = std::clamp(m_nFirstVisible, 0, std::max(0, nItems - 1));
    Layout();
    Repaint();
}

void CPatchPointCtrl::GetText(CString& strText) const
{
    strText.Empty();
    for (const CEffect& item : m_items) {
        if (!strText.IsEmpty())
            strText += ", ";
        strText += GetFxInfoName(item.info);
    }
}

// Layout -------------------------------------------------------------------------------------

RECT CPatchPointCtrl::GetBypassBox(int nIndex) const
{
    // Only audio rows have a box. Other kinds and an index of -1 get an empty rectangle, which
    // PtInRect never hits, so callers may pass on a failed hit test.
    if (m_nKind != kAudio || nIndex < 0 || nIndex >= GetItemCount())
        return RECT{};
    const RECT& rc = m_items[static_cast<size_t>(nIndex)].rc;
    // A square as wide as the row is high, at its right end: row (1, 2)-(99, 17) gives (84,
    // 2)-(99, 17).
    return {rc.right - (rc.bottom - rc.top), rc.top, rc.right, rc.bottom};
}

// Painting -----------------------------------------------------------------------------------

void CPatchPointCtrl::Repaint()
{
    // No erase is asked for because PaintWell fills the whole client area at each paint.
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

CString CPatchPointCtrl::GetItemText(int nIndex) const
{
    // An effect for which the sequence finds a soft synth port shows that port counted from 1:
    // port 0 turns "Name" into "1-Name". The reference from GetUnknown is given back whether or
    // not a port is found.
    const CEffect& item = m_items[static_cast<size_t>(nIndex)];
    CString strText = GetFxInfoName(item.info);
    CSeq* pSeq = m_pDoc ? m_pDoc->GetSeq() : nullptr;
    IUnknown* pEffect = nullptr;
    if (pSeq && m_pChain && m_pChain->GetUnknown(nIndex, &pEffect)) {
        const int nPort = pSeq->FindSoftSynthPort(pEffect);
        if (nPort >= 0)
            strText.Format("%d-%s", nPort + 1, GetFxInfoName(item.info).c_str());
        pEffect->Release();
    }
    return strText;
}

void CPatchPointCtrl::DrawItem(CDC& dc, int nIndex)
{
    // Needs the font and transparent background set by OnPaint, since FitText measures with what
    // dc holds. The focus mark comes first, so on audio rows the bypass box covers its right end.
    const CEffect& item = m_items[static_cast<size_t>(nIndex)];
    if (nIndex == m_nSelected)
        PatchListLook::DrawFocus(dc, item.rc);
    dc.SetTextColor(nIndex == m_nMovingItem ? m_crMovingText : m_crText);
    RECT rcText = item.rc;
    if (m_nKind == kAudio) {
        const RECT box = GetBypassBox(nIndex);
        dc.FillSolidRect(&box, m_pChain && m_pChain->IsBypassed(nIndex) ? kBypassedColor : kActiveColor);
        // A bump edge: raised outside, sunken inside.
        const COLORREF crLight = GetSysColor(COLOR_BTNHIGHLIGHT);
        const COLORREF crDark = GetSysColor(COLOR_BTNSHADOW);
        dc.Draw3dRect(&box, crLight, crDark);
        RECT rcInner = box;
        ::InflateRect(&rcInner, -1, -1);
        dc.Draw3dRect(&rcInner, crDark, crLight);
        rcText.right = box.left;
    }
    const CString strFitted = PatchListLook::FitText(dc, GetItemText(nIndex), rcText.right - rcText.left - 2);
    dc.DrawText(strFitted, &rcText, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
}

void CPatchPointCtrl::OnPaint()
{
    CPaintDC dc(this);
    CRect rcClient;
    GetClientRect(&rcClient);
    PatchListLook::PaintWell(dc, rcClient);
    CFont* pOldFont = m_pFont ? dc.SelectObject(m_pFont) : nullptr;
    dc.SetBkMode(TRANSPARENT);
    for (int i = m_nFirstVisible; i < GetItemCount(); ++i) {
        if (m_items[static_cast<size_t>(i)].rc.top >= rcClient.bottom)
            break;
        DrawItem(dc, i);
    }
    if (pOldFont)
        dc.SelectObject(pOldFont);
}

// Tool tips ----------------------------------------------------------------------------------

// Mouse --------------------------------------------------------------------------------------

void CPatchPointCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    SetFocus();
    const int nHit = HitTest(point);
    // A click beside the rows selects row 0, or nothing in an empty list.
    m_nSelected = nHit >= 0 ? nHit : (m_items.empty() ? -1 : 0);
    const RECT box = GetBypassBox(nHit);
    if (nHit >= 0 && m_pChain && ::PtInRect(&box, point))
        m_pChain->SetBypassed(nHit, !m_pChain->IsBypassed(nHit));
    Repaint();
    if (nHit >= 0 && !IsTransportRecording())
        StartDrag(nHit, nFlags);
}

void CPatchPointCtrl::StartDrag(int nIndex, UINT nFlags)
{
    if (!EffectDrag::Offer(m_dragSource, GetDragFormat(), m_pChain, nIndex, m_items[static_cast<size_t>(nIndex)].info))
        return;
    // Kept in screen coordinates because Drop compares the release point with it, to recognise a
    // drop back on the dragged row.
    m_rcDrag = m_items[static_cast<size_t>(nIndex)].rc;
    ClientToScreen(&m_rcDrag);
    m_bDropRefused = FALSE;
    m_bDroppedHere = FALSE;
    const DROPEFFECT allowed = (nFlags & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
    const DROPEFFECT effect = m_dragSource.DoDragDrop(allowed, &m_rcDrag);
    // Drop has already run inside DoDragDrop if this control was the target. A move within the
    // same chain has been reloaded with its new selection, and a refused one must not clear the
    // selection, so neither may pass here.
    if (effect == DROPEFFECT_MOVE && !m_bDropRefused && !m_bDroppedHere) {
        // The effect lives in the target's chain now.
        m_nSelected = -1;
        Reload();
    }
    // An empty rectangle holds no point, so later drops from other sources pass the own-row test
    // in Drop.
    m_rcDrag = RECT{};
    m_dragSource.Empty();
    Repaint();
}

void CPatchPointCtrl::OnLButtonDblClk(UINT, CPoint point)
{
    // The first press of the double-click has already switched the bypass, so a double-click in
    // the box opens nothing. Elsewhere the parent is told even with no row under the pointer; the
    // selection is then the one set by that first press.
    const int nHit = HitTest(point);
    const RECT box = GetBypassBox(nHit);
    if (nHit >= 0 && ::PtInRect(&box, point))
        return;
    Notify(kNotifyOpen);
}

void CPatchPointCtrl::OnRButtonDown(UINT, CPoint point)
{
    ShowContextMenu(point);
}

// Keyboard -----------------------------------------------------------------------------------

void CPatchPointCtrl::Notify(WORD nCode)
{
    PatchListLook::NotifyParent(*this, nCode);
}

void CPatchPointCtrl::PostToOwner(UINT message, WPARAM wParam, LPARAM lParam)
{
    PatchListLook::PostToOwner(*this, message, wParam, lParam);
}

void CPatchPointCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    const bool bCtrl = GetKeyState(VK_CONTROL) < 0;
    switch (nChar) {
    case VK_RETURN:
        Notify(kNotifyOpen);
        return;
    case VK_UP:
        ScrollOrSelect(false);
        return;
    case VK_DOWN:
        ScrollOrSelect(true);
        return;
    case VK_INSERT: {
        CRect rcClient;
        GetClientRect(&rcClient);
        // The left edge of the client area lies outside the rows, which start one pixel in, so no
        // row is hit: Delete is greyed and a chosen plug-in is inserted with row -1.
        ShowContextMenu({rcClient.left, rcClient.bottom});
        return;
    }
    case VK_DELETE:
        if (IsTransportRecording())
            MessageBeep(0xFFFFFFFF);
        else if (m_nSelected >= 0)
            DeleteEffect(m_nSelected);
        return;
    case VK_APPS:
        if (!bCtrl) {
            CRect rc;
            GetClientRect(&rc);
            // The menu opens on the middle of the selected row so that its Delete command, which
            // hit-tests the menu point, acts on that row.
            if (m_nSelected >= 0)
                rc = m_items[static_cast<size_t>(m_nSelected)].rc;
            ShowContextMenu(rc.CenterPoint());
            return;
        }
        [[fallthrough]];
    case VK_TAB:
    case VK_ESCAPE:
        PostToOwner(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), kNotifyLeave), reinterpret_cast<LPARAM>(GetSafeHwnd()));
        return;
    default:
        // Rebuilds the key message's lParam with the repeat count in the low word and the flags
        // above it: count 1 and flags 0x14D give 0x014D0001.
        PostToOwner(WM_KEYDOWN, nChar, static_cast<LPARAM>((nFlags << 16) | nRepCnt));
        return;
    }
}

void CPatchPointCtrl::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Ctrl with an arrow key has marked the starting row and moved the selection; letting Ctrl go
    // carries the marked effect to the selected row.
    if (nChar == VK_CONTROL && m_nMovingItem >= 0) {
        EndKeyboardMove();
        return;
    }
    CWnd::OnKeyUp(nChar, nRepCnt, nFlags);
}

BOOL CPatchPointCtrl::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nId = LOWORD(wParam);
    if (nId == kScrollDownCommand || nId == kScrollUpCommand) {
        ScrollOrSelect(nId == kScrollDownCommand);
        return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
}

void CPatchPointCtrl::ScrollOrSelect(bool bDown)
{
    PatchListLook::MoveFocus(*this, bDown, GetItemCount(), m_nSelected, m_nFirstVisible, m_nMovingItem, RowOf());
    Layout();
    Repaint();
}

void CPatchPointCtrl::EndKeyboardMove()
{
    const int nFrom = m_nMovingItem;
    // Cleared before the edit, so that a repaint during it shows no moving row and another release
    // of Ctrl starts nothing.
    m_nMovingItem = -1;
    MoveEffect(nFrom, m_nSelected);
}

void CPatchPointCtrl::MoveEffect(int nFrom, int nTo)
{
    // With rows A B C D, moving 0 to 2 inserts before 3 and gives B C A D; moving 3 to 1 inserts
    // before 1 and gives A D B C. Equal rows skip the edit but still get the scroll correction
    // below.
    if (nFrom != nTo && nFrom >= 0 && nTo >= 0) {
        CWaitCursor wait;
        // The chain places the effect before its index: one further on when moving down, so
        // that the effect lands on the selected row.
        const CFxChainEdit::CResult result =
            ChainEdit().MoveHere(m_pChain, nFrom, nFrom < nTo ? nTo + 1 : nTo, m_nSelected);
        if (result.status == CFxChainEdit::kRefused)
            ReportAudioEngineError();
        if (TakeEdit(result))
            m_nFirstVisible = m_nSelected;
    }
    // Scrolled up so that no rows are left empty at the bottom.
    CRect rcClient;
    GetClientRect(&rcClient);
    // With 75 pixels and line height 14, 5 rows fit, so 8 items allow a first visible row of at
    // most 3. With 4 items the difference is -1 and the list starts at 0.
    const int nRows = std::max(1, rcClient.Height() / (m_nLineHeight + 1));
    m_nFirstVisible = std::max(0, std::min(m_nFirstVisible, GetItemCount() - nRows));
    Layout();
    Repaint();
}

// Context menu -------------------------------------------------------------------------------

CMenu* CPatchPointCtrl::GetContextMenu()
{
    // Built on first use and kept until the kind changes or the window is destroyed. A failed
    // build is not kept, so the next request tries again.
    if (m_pMenu)
        return m_pMenu.get();
    auto pMenu = std::make_unique<CMenu>();
    if (!CreateEffectsBinMenu(*pMenu))
        return nullptr;
    AppendEffectsBinPlugInMenus(*pMenu, m_nKind == kAudio);
    m_pMenu = std::move(pMenu);
    return m_pMenu.get();
}

void CPatchPointCtrl::ShowContextMenu(POINT ptClient)
{
    CMenu* pMenu = m_pChain && !IsTransportRecording() ? GetContextMenu() : nullptr;
    if (!pMenu) {
        MessageBeep(0xFFFFFFFF);
        return;
    }
    m_menuPoint = ptClient;
    pMenu->EnableMenuItem(ID_FX_BIN_DELETE, MF_BYCOMMAND | (HitTest(ptClient) >= 0 ? MF_ENABLED : MF_GRAYED));
    POINT ptScreen = ptClient;
    ClientToScreen(&ptScreen);
    // TPM_RETURNCMD makes the choice the return value instead of a WM_COMMAND message; 0 means
    // that nothing was chosen.
    const UINT nChoice =
        static_cast<UINT>(pMenu->TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, ptScreen.x, ptScreen.y, this));
    if (nChoice != 0)
        OnMenuCommand(nChoice);
}

void CPatchPointCtrl::OnMenuCommand(UINT nId)
{
    if (nId == ID_FX_BIN_DELETE) {
        const int nIndex = HitTest(m_menuPoint);
        if (nIndex >= 0)
            DeleteEffect(nIndex);
        return;
    }
    CFxInfo info;
    if (!MakeEffectOfPlugInCommand(*m_pMenu, nId, &info))
        return;
    if (AddEffect(info, m_menuPoint))
        Notify(kNotifyOpen);
    Repaint();
}

// Chain edits --------------------------------------------------------------------------------

CFxChainEdit CPatchPointCtrl::ChainEdit()
{
    return CFxChainEdit(m_pChain, m_pDoc ? m_pDoc->GetSeq() : nullptr, m_editSite);
}

bool CPatchPointCtrl::TakeEdit(const CFxChainEdit::CResult& result)
{
    if (result.status == CFxChainEdit::kNothing)
        return false;
    // The selection goes in before Reload, which limits it to the new count. The rows are read
    // again even after a refusal, but only a finished edit is announced and returns true.
    m_nSelected = result.nSelection;
    Reload();
    if (result.status != CFxChainEdit::kDone)
        return false;
    AnnounceChainEdit();
    return true;
}

void CPatchPointCtrl::ReportPatchFailure() const
{
    // For an audio chain the engine's own error is reported before the general message.
    if (m_nKind == kAudio)
        ReportAudioEngineError();
    WarningBox(LoadResString(nullptr, IDS_FX_BIN_PATCH_FAILED));
}

void CPatchPointCtrl::AnnounceChainEdit()
{
    if (!m_pDoc)
        return;
    m_pDoc->SetModifiedFlag(TRUE);
    m_pDoc->NotifyViews(m_pOwnerView, kHintEffects, CBaseDocument::NumberHint(-1));
    m_pDoc->NotifyViews(nullptr, kHintTrackOutput, CBaseDocument::NumberHint(-1));
}

BOOL CPatchPointCtrl::AddEffect(const CFxInfo& info, POINT pt)
{
    if (!m_pChain)
        return FALSE;
    CWaitCursor wait;
    const CFxChainEdit::CResult result = ChainEdit().Insert(info, HitTest(pt), m_nSelected);
    if (result.status == CFxChainEdit::kRefused)
        ReportPatchFailure();
    return TakeEdit(result);
}

void CPatchPointCtrl::DeleteEffect(int nIndex)
{
    CWaitCursor wait;
    const CFxChainEdit::CResult result = ChainEdit().Remove(nIndex, m_nSelected);
    if (result.status == CFxChainEdit::kRefused)
        ReportAudioEngineError();
    TakeEdit(result);
}

// Drops --------------------------------------------------------------------------------------

IFxChain* CPatchPointCtrl::FindDraggedChain(COleDataObject* pData, FxDragBlock::CContents* pContents) const
{
    // Without a chain of its own the list accepts nothing. The interface id passed to the search
    // follows the kind of this list: audio filters or MIDI event filters.
    if (!m_pChain || !EffectDrag::Read(pData, GetDragFormat(), pContents))
        return nullptr;
    return EffectDrag::FindSourceChain(*pContents, m_nKind == kAudio ? IID_IBaseFilter : IID_IPlxEventFilter);
}

bool CPatchPointCtrl::CanAccept(COleDataObject* pData) const
{
    FxDragBlock::CContents contents;
    return FindDraggedChain(pData, &contents) != nullptr;
}

BOOL CPatchPointCtrl::Drop(COleDataObject* pData, DROPEFFECT dropEffect, POINT pt)
{
    FxDragBlock::CContents contents;
    IFxChain* pSource = FindDraggedChain(pData, &contents);
    if (!pSource)
        return FALSE;
    POINT ptScreen = pt;
    ClientToScreen(&ptScreen);
    // m_rcDrag is filled only while a drag started by this control runs. The flag tells StartDrag
    // not to treat the gesture as a move.
    if (::PtInRect(&m_rcDrag, ptScreen)) {
        // Dropped back on its own row.
        m_bDropRefused = TRUE;
        return FALSE;
    }
    CWaitCursor wait;
    if (dropEffect == DROPEFFECT_COPY) {
        const CFxChainEdit::CResult result =
            ChainEdit().CopyHere(pSource, contents.nIndex, contents.info, HitTest(pt), m_nSelected);
        if (result.status == CFxChainEdit::kRefused)
            ReportPatchFailure();
        if (!TakeEdit(result))
            return FALSE;
        Notify(kNotifyOpen);
        return TRUE;
    }
    const CFxChainEdit::CResult result = ChainEdit().MoveHere(pSource, contents.nIndex, HitTest(pt), m_nSelected);
    if (result.status == CFxChainEdit::kRefused)
        ReportAudioEngineError();
    if (!TakeEdit(result)) {
        m_bDropRefused = TRUE;
        return FALSE;
    }
    // Set when the effect moved within this chain, whose rows TakeEdit has just reloaded, so that
    // StartDrag keeps the new selection.
    m_bDroppedHere = pSource == m_pChain;
    return TRUE;
}
