/*
 * Shows a strip's effect chain as boxes beside a label and a pair of arrows, and lets the user
 * select, bypass, insert, delete, copy and drag effects. SetChain hands in the chain. Relayout
 * turns the rectangle, the effect count and the first shown effect into m_layout, which painting,
 * hit tests and tool tips share, so it must run after a change to any of the three. Edits go
 * through CFxChainEdit, which returns the new selection, and hints to the views follow. A drag
 * from here runs to its end inside StartDrag, and this bin's OnDrop answers it through
 * m_bDropRefused.
 */
#include "trackview/ui/TVFXChainControl.h"

#include <algorithm>

#include "audio/AudioEngineErrors.h"
#include "commands/ui/QuickDeleteDlg.h"
#include "editing/BaseDocument.h"
#include "editing/EditGuard.h"
#include "editing/Selection.h"
#include "engine/PlxMidiEffect.h"
#include "foundation/ResString.h"
#include "model/Seq.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/GdiDefs.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/WinDefs.h"
#include "plugins/PlugInManagers.h"
#include "shell/ui/AppServices.h"
#include "trackview/ui/TVBaseView.h"
#include "trackview/ui/TVStripBase.h"
#include "trackview/ui/resources.h"
#include "uikit/ui/EffectDrag.h"
#include "uikit/ui/ParamEnvelopePicker.h"
#include "uikit/ui/PlugInMenus.h"
#include "uikit/ui/PruneMenuItems.h"
#include "uikit/ui/StripControlDrawing.h"
#include "uikit/ui/resources.h"

namespace {

// Tells the views that a chain's effects changed. The chain edits send kBinHintOutputs along with
// it.
constexpr int kBinHintEffects = 22;
constexpr int kBinHintOutputs = 7;
constexpr UINT kBinKeyF2 = 113;
constexpr COLORREF kLampOn = RGB(0, 255, 0);
// The interface of effects whose parameters can take envelopes.
constexpr IID kParamEnvelopeIid = {0x6D6CBB61, 0xA223, 0x44AA, {0x84, 0x2F, 0xA2, 0xF0, 0x67, 0x50, 0xBE, 0x6E}};

// The dotted white pen of the selection frames, shared by the bins that exist.
int s_nBins = 0;
std::unique_ptr<CPen> s_pDottedPen;

// Left and top count as inside, right and bottom do not. An empty rectangle therefore holds no
// point, which OnDrop relies on when no drag from this bin is running.
bool InRect(const RECT& rc, POINT pt)
{
    return pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
}

// A closed outline one pixel inside the rectangle's right and bottom edges.
void DrawDottedFrame(CDC* pDC, const RECT& rc)
{
    // Polyline does not close a figure, so the fifth point repeats the first. A box from 10 to 20
    // is drawn from 10 to 19.
    const POINT points[5] = {{rc.left, rc.top},
                             {rc.right - 1, rc.top},
                             {rc.right - 1, rc.bottom - 1},
                             {rc.left, rc.bottom - 1},
                             {rc.left, rc.top}};
    // The old pen goes back at once, so the shared pen is not left selected in a DC when the last
    // bin deletes it.
    CPen* pOld = pDC->SelectObject(s_pDottedPen.get());
    pDC->Polyline(points, 5);
    pDC->SelectObject(pOld);
}

}  // namespace

CTVFXChainControl::CTVFXChainControl(CTVControlSite* pSite, CBaseDocument* pDoc, CTVBaseView* pPane)
    : CTVControl(pSite), m_pDoc(pDoc), m_pPane(pPane), m_editSite(pDoc)
{
    SetIdentity(kIdentity);
    SetLabel(LoadResString(nullptr, IDS_FX_BIN_LABEL));
    // Only the bin that finds the count at 0 makes the pen; later bins share it.
    if (s_nBins++ == 0)
        s_pDottedPen = std::make_unique<CPen>(PS_DOT, 1, RGB(255, 255, 255));
    GetDragFormat();
}

CTVFXChainControl::~CTVFXChainControl()
{
    // The last bin to go frees the pen, and a bin made after that creates a new one.
    if (--s_nBins == 0)
        s_pDottedPen.reset();
}

// Windows gives the same id for the same name, so bins agree on the format; the static saves
// asking again.
UINT CTVFXChainControl::GetDragFormat()
{
    static const UINT s_nFormat = RegisterClipboardFormat(FxDragBlock::kTrackViewFormatName);
    return s_nFormat;
}

// Two units for each effect plus one, and at least 5: up to two effects give 5, three give 7.
int CTVFXChainControl::GetWidthUnits() const
{
    const int nCount = CountEffects();
    return nCount >= 2 ? 2 * nCount + 1 : 5;
}

// Columns with gaps of 3 pixels between them: 5 units of 20 pixels take 4 * 3 + 5 * 20 = 112.
int CTVFXChainControl::GetWidthOfUnits(int nUnits)
{
    return (nUnits - 1) * 3 + nUnits * GetMetrics().WideColumn();
}

// 0 without a chain, so a range test against the count also covers a missing chain.
int CTVFXChainControl::CountEffects() const
{
    return m_pChain ? m_pChain->GetCount() : 0;
}

// Null when there is no site or the site is no strip; the callers then leave out opening the
// effect.
CTVStripBase* CTVFXChainControl::GetStrip() const
{
    return dynamic_cast<CTVStripBase*>(GetSite());
}

// A null chain is ignored and the bin keeps the one it has. The same chain is taken again only
// with bForce, which makes the bin count its effects and lay them out anew.
void CTVFXChainControl::SetChain(IFxChain* pChain, int nKind, bool bForce)
{
    if (!pChain || (pChain == m_pChain && !bForce))
        return;
    // The context menu is built for one kind of chain, so it is dropped here and GetContextMenu
    // builds another when it is next needed.
    if (nKind != m_nKind)
        m_pMenu.reset();
    m_pChain = pChain;
    m_nKind = nKind;
    // Selection 4 in a chain of three becomes 2; in an empty chain it becomes -1, which stands for
    // the label.
    const int nCount = CountEffects();
    if (m_nSelection >= nCount)
        m_nSelection = nCount - 1;
    m_nFirstShown = nCount > 0 ? 0 : -1;
    Relayout();
    Redraw();
}

// The layout may settle on another first effect than the one asked for, so its answer is taken
// back. A redraw follows only if an arrow changed; callers with other visible changes call Redraw
// themselves.
void CTVFXChainControl::Relayout()
{
    const BOOL bLeft = m_layout.bLeftArrow;
    const BOOL bRight = m_layout.bRightArrow;
    m_layout = CFxBinLayout::Compute(GetRect(), GetMetrics().WideColumn(), CountEffects(), m_nFirstShown);
    m_nFirstShown = m_layout.nFirst;
    if (bLeft != m_layout.bLeftArrow || bRight != m_layout.bRightArrow)
        Redraw();
}

void CTVFXChainControl::Redraw()
{
    SetDirty(true);
    if (GetSite())
        GetSite()->InvalidateControl(this);
}

// The base class must have the new rectangle before Relayout reads it; the same holds for MoveTo.
void CTVFXChainControl::SetSize(int cx, int cy, bool bRepaint)
{
    CTVControl::SetSize(cx, cy, bRepaint);
    Relayout();
}

void CTVFXChainControl::MoveTo(const POINT* pPoint, bool bRepaint)
{
    CTVControl::MoveTo(pPoint, bRepaint);
    Relayout();
}

// Losing the focus leaves the selection as it is.
void CTVFXChainControl::SetFocus(bool bFocused, bool bRepaint)
{
    // The focus lands on the label.
    if (bFocused)
        m_nSelection = -1;
    CTVControl::SetFocus(bFocused, bRepaint);
    Redraw();
}

// Drawing ------------------------------------------------------------------------------------

void CTVFXChainControl::Draw(CDC* pDC)
{
    if (!IsVisible())
        return;
    const RECT& rc = GetRect();
    // Mode, colour and font are put back by hand at the end, so nothing after this point may
    // return early. That is why the loop below leaves with break.
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF crOld = pDC->SetTextColor(RGB(0, 0, 0));
    const COLORREF frame = GetColors().frame;
    pDC->Draw3dRect(&rc, frame, frame);
    CFont* pFont = GetStripControlFont();
    CFont* pOldFont = pFont ? pDC->SelectObject(pFont) : nullptr;
    CString strLabel;
    GetLabel(&strLabel);
    RECT rcLabel = m_layout.rcLabel;
    pDC->DrawText(strLabel, &rcLabel, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (CImageList* pArrows = GetStripControlArrows()) {
        const int y = m_layout.rcArrows.top + 2;
        const int xCentre = (m_layout.rcArrows.left + m_layout.rcArrows.right) / 2;
        // The layout's two flags pick the image: 2 or 4 when there is more to show on that side, 3
        // or 5 when there is not.
        pArrows->Draw(pDC, m_layout.bLeftArrow ? 2 : 3, {m_layout.rcArrows.left, y}, ILD_TRANSPARENT);
        pArrows->Draw(pDC, m_layout.bRightArrow ? 4 : 5, {xCentre, y}, ILD_TRANSPARENT);
    }
    const int nCount = CountEffects();
    pDC->SetTextColor(RGB(255, 255, 255));
    CSeq* pSeq = GetSite() ? GetSite()->GetSeq() : nullptr;
    // Runs from the first shown effect for as long as the layout has a box. An effect that gives
    // no info ends the row.
    for (int i = m_layout.nFirst; m_layout.IsShown(i); ++i) {
        CFxInfo info;
        if (!m_pChain->GetInfo(i, &info))
            break;
        const RECT box = m_layout.GetBox(i);
        if (i == m_nSelection)
            DrawDottedFrame(pDC, box);
        RECT rcText = box;
        // Only audio boxes have a lamp: filled when the effect is active, an empty frame when it
        // is bypassed. The text then starts 2 pixels to the right of it.
        if (m_nKind == kAudio) {
            const RECT lamp = m_layout.GetLamp(i);
            if (!m_pChain->IsBypassed(i))
                pDC->FillSolidRect(&lamp, kLampOn);
            pDC->Draw3dRect(&lamp, frame, frame);
            rcText.left = lamp.right + 2;
        }
        const CPlugInManager* pManager = GetPlugInManagerForChainEntry(m_pChain, i);
        const CPlugIn* pPlugIn = pManager ? pManager->FindByClsid(info.clsid) : nullptr;
        if (!pPlugIn)
            break;   // an effect no manager lists ends the row's text
        CString strText = pPlugIn->m_strDescription.c_str();
        IUnknown* pEffect = nullptr;
        // An effect that is one of the song's soft synths shows its port, counted from 1, and its
        // name: port 0 gives "1-" and the name. GetUnknown hands out a reference, so it is
        // released whether or not a port was found.
        if (pSeq && m_pChain->GetUnknown(i, &pEffect)) {
            const int nPort = pSeq->FindSoftSynthPort(pEffect);
            if (nPort >= 0)
                strText.Format("%d-%s", nPort + 1, GetFxInfoName(info).c_str());
            pEffect->Release();
        }
        pDC->DrawText(strText, &rcText, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    // With no effect selected the focus frame goes round the label, one pixel inside it, but not
    // in an empty bin.
    if (m_nSelection < 0 && IsFocused() && nCount > 0) {
        RECT rcFrame = m_layout.rcLabel;
        ::InflateRect(&rcFrame, -1, -1);
        DrawDottedFrame(pDC, rcFrame);
    }
    if (pOldFont)
        pDC->SelectObject(pOldFont);
    pDC->SetTextColor(crOld);
    pDC->SetBkMode(nOldMode);
    DrawControlFocus(pDC, *this);
    SetDirty(false);
}

void CTVFXChainControl::GetToolTipText(CString* pText) const
{
    // The call brings no position, so the mouse is asked and its screen point turned into client
    // coordinates for the layout. Away from the effects the bin's general tip is shown. The text
    // stays empty for an effect that the chain or the plug-in manager cannot name.
    POINT pt{};
    GetCursorPos(&pt);
    if (GetSite())
        GetSite()->ScreenToClient(&pt);
    const int nIndex = m_pChain ? m_layout.EffectAt(pt) : -1;
    if (nIndex < 0 || nIndex >= CountEffects()) {
        *pText = LoadResString(nullptr, IDS_FX_BIN_TIP);
        return;
    }
    pText->Empty();
    CFxInfo info;
    if (!m_pChain->GetInfo(nIndex, &info))
        return;
    const CPlugInManager* pManager = GetPlugInManagerForChainEntry(m_pChain, nIndex);
    const CPlugIn* pPlugIn = pManager ? pManager->FindByClsid(info.clsid) : nullptr;
    if (!pPlugIn)
        return;
    *pText = pPlugIn->GetName().c_str();
    // The description is added only when it differs from the name.
    if (pPlugIn->m_strDescription != pPlugIn->GetName())
        *pText += CString(" ") + pPlugIn->m_strDescription.c_str();
}

// Selection ----------------------------------------------------------------------------------

BOOL CTVFXChainControl::SelectNext()
{
    // Walks from the label (-1) over effect 0 to the last effect. There it returns FALSE, so the
    // Right key goes on to the base class.
    const int nCount = CountEffects();
    if (m_nSelection + 1 >= nCount)
        return FALSE;
    ++m_nSelection;
    // Scrolls just far enough: with effects 0 and 1 shown, a step to 2 makes the first one 2 - 2 +
    // 1 = 1.
    if (m_layout.nShown > 0 && m_nSelection >= m_nFirstShown + m_layout.nShown)
        m_nFirstShown = m_nSelection - m_layout.nShown + 1;
    // Covers a bin that has no first effect yet and a selection that lies left of the shown boxes.
    if (m_nFirstShown < 0 || m_nSelection < m_nFirstShown)
        m_nFirstShown = m_nSelection;
    Relayout();
    Redraw();
    return TRUE;
}

BOOL CTVFXChainControl::SelectPrevious()
{
    // The label is the last stop on the way back; from there the Left key goes to the base class.
    if (m_nSelection < 0)
        return FALSE;
    --m_nSelection;
    // Reaching the label does not scroll, so the boxes stay where they are.
    if (m_nSelection >= 0 && m_nSelection < m_nFirstShown)
        m_nFirstShown = m_nSelection;
    Relayout();
    Redraw();
    return TRUE;
}

// Mouse --------------------------------------------------------------------------------------

void CTVFXChainControl::OnButtonDown(UINT nFlags, int x, int y)
{
    CTVControl::OnButtonDown(nFlags, x, y);
    const POINT pt{x, y};
    if (InRect(m_layout.rcLabel, pt)) {
        if (m_pChain)
            ShowChainList(pt);
        return;
    }
    // The arrows act on release, so a press on them ends here.
    if (!m_pChain || InRect(m_layout.rcArrows, pt))
        return;
    const int nIndex = m_layout.EffectAt(pt);
    if (nIndex < 0 || nIndex >= CountEffects())
        return;
    // Selected and marked for redraw before the drag, because StartDrag returns only when the drag
    // is over.
    m_nSelection = nIndex;
    Redraw();
    // The lamp toggles on release.
    if (m_nKind == kAudio && InRect(m_layout.GetLamp(nIndex), pt))
        return;
    // A drag may change the chain, so none starts during recording.
    if (!IsTransportRecording())
        StartDrag(nIndex, nFlags);
}

// Covers a whole drag: DoDragDrop returns after the drop or the cancel, and if the drop was on
// this bin, OnDrop has already run. The drop target takes a moved effect out of its old chain, so
// nothing is removed here.
void CTVFXChainControl::StartDrag(int nIndex, UINT nFlags)
{
    CFxInfo info;
    if (!m_pChain->GetInfo(nIndex, &info))
        return;
    if (!EffectDrag::Offer(m_dragSource, GetDragFormat(), m_pChain, nIndex, info))
        return;
    // Kept so that OnDrop can recognise a drop back onto the box the effect came from.
    m_rcDrag = m_layout.GetBox(nIndex);
    m_bDropRefused = 0;
    // Offers a single effect: copy if Ctrl was down at the press, otherwise move.
    const DROPEFFECT allowed = (nFlags & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
    const DROPEFFECT effect = m_dragSource.DoDragDrop(allowed, &m_rcDrag);
    // A move that OnDrop turned down does not count. After a real one the selected effect has left
    // its place, so the selection returns to the label.
    if (effect == DROPEFFECT_MOVE && !m_bDropRefused) {
        m_nSelection = -1;
        GetSite()->UpdateAllViews(kBinHintEffects, -1);
        GetSite()->UpdateAllViews(kBinHintOutputs, -1);
        Relayout();
    }
    // Emptied so that a later drop from another bin is not taken for a drop of this box on itself.
    m_rcDrag = RECT{};
    m_dragSource.Empty();
    Redraw();
}

void CTVFXChainControl::OnButtonUp(UINT nFlags, int x, int y)
{
    const POINT pt{x, y};
    const int nCount = CountEffects();
    if (m_pChain && nCount > 0) {
        if (InRect(m_layout.rcArrows, pt)) {
            // The left half steps back and the right half steps on: in an area from 10 to 30, x =
            // 19 goes back and 20 goes on.
            if (x < (m_layout.rcArrows.left + m_layout.rcArrows.right) / 2)
                SelectPrevious();
            else
                SelectNext();
        } else if (m_nKind == kAudio) {
            const int nIndex = m_layout.EffectAt(pt);
            if (nIndex >= 0 && nIndex < nCount && InRect(m_layout.GetLamp(nIndex), pt))
                m_pChain->SetBypassed(nIndex, !m_pChain->IsBypassed(nIndex));
        }
    }
    CTVControl::OnButtonUp(nFlags, x, y);
    Redraw();
}

void CTVFXChainControl::OnDoubleClick(UINT, int x, int y)
{
    const POINT pt{x, y};
    if (InRect(m_layout.rcArrows, pt) || !m_pChain)
        return;
    const int nIndex = m_layout.EffectAt(pt);
    if (nIndex < 0 || nIndex >= CountEffects())
        return;
    // ShowSelectedEffect is given no index, so the selection has to be set before the call.
    m_nSelection = nIndex;
    if (CTVStripBase* pStrip = GetStrip())
        pStrip->ShowSelectedEffect();
}

POINT CTVFXChainControl::OnRightButtonDown(UINT nFlags, int x, int y)
{
    CTVControl::OnRightButtonDown(nFlags, x, y);
    ShowContextMenu({x, y});
    return {x, y};
}

// Keys ---------------------------------------------------------------------------------------

BOOL CTVFXChainControl::OnKeyDown(UINT nKey, UINT nRepeat, UINT nFlags)
{
    switch (nKey) {
    case VK_RETURN:
    case kBinKeyF2:
        // On the label these keys open the list of effects, on an effect the effect itself. The
        // keys count as handled even if there was nothing to open.
        if (m_nSelection < 0) {
            if (m_pChain)
                ShowChainList({m_layout.rcLabel.right, m_layout.rcLabel.bottom});
        } else if (CTVStripBase* pStrip = GetStrip()) {
            pStrip->ShowSelectedEffect();
        }
        return 1;
    case VK_LEFT:
        // A step that finds no further place leaves the key to the base class.
        if (SelectPrevious())
            return 1;
        break;
    case VK_RIGHT:
        if (SelectNext())
            return 1;
        break;
    case VK_INSERT:
        ShowContextMenu({GetRect().left, GetRect().bottom});
        return 1;
    case VK_DELETE:
        if (IsTransportRecording()) {
            MessageBeep(0xFFFFFFFF);
            return 0;
        }
        if (m_nSelection < 0 || !m_pChain)
            return 0;
        {
            // With nothing selected in the project the effect goes without a question. Otherwise
            // the dialog asks whether to delete the effect, the selection or both. Cancelling
            // counts as handled, so the key does not reach the project either.
            BOOL bDeleteSelection = FALSE;
            BOOL bDeleteEffect = TRUE;
            CSelection* pSelection = m_pDoc ? m_pDoc->GetCommandSelection() : nullptr;
            if (pSelection && (pSelection->HasSelectedEvents() || pSelection->HasAudioTracks() ||
                               pSelection->HasNonAudioTracks())) {
                CQuickDeleteDlg dlg(GetSite()->GetWindow());
                if (dlg.DoModal() != IDOK)
                    return 1;
                bDeleteSelection = dlg.GetDeleteSelection();
                bDeleteEffect = dlg.GetDeleteEffect();
            }
            if (bDeleteEffect)
                RemoveEffect(m_nSelection);
            // Otherwise the Delete goes on to the project's selection.
            return !bDeleteSelection;
        }
    case VK_APPS:
        // Ctrl with the menu key is swallowed and opens nothing.
        if (GetKeyState(VK_CONTROL) < 0)
            return 1;
        ShowContextMenu(GetMenuKeyPoint());
        return 1;
    default:
        break;
    }
    return CTVControl::OnKeyDown(nKey, nRepeat, nFlags);
}

// The menu finds its effect by position, so the point is the middle of the selected box: one from
// 40 to 80 gives 60. If the selection has no visible box, it is the middle of the bin.
POINT CTVFXChainControl::GetMenuKeyPoint() const
{
    const RECT rc = m_nSelection >= 0 && m_layout.IsShown(m_nSelection) ? m_layout.GetBox(m_nSelection) : GetRect();
    return {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

// Menus --------------------------------------------------------------------------------------

void CTVFXChainControl::ShowChainList(POINT ptClient)
{
    const int nCount = CountEffects();
    CMenu menu;
    if (nCount == 0 || !menu.CreatePopupMenu())
        return;
    for (int i = 0; i < nCount; ++i) {
        CFxInfo info;
        if (!m_pChain->GetInfo(i, &info))
            break;
        CString strText = GetFxInfoName(info);
        if (m_pChain->IsBypassed(i))
            strText += LoadResString(nullptr, IDS_FX_BIN_BYPASSED);
        // 0 means that the list was dismissed, so effect i gets id i + 1.
        menu.AppendMenu(MF_STRING, static_cast<UINT_PTR>(i + 1), strText);
    }
    POINT ptScreen = ptClient;
    GetSite()->ClientToScreen(&ptScreen);
    const int nChoice = menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, ptScreen.x, ptScreen.y, GetSite()->GetWindow());
    // The count is read again because the menu ran a message loop of its own, in which the chain
    // may have become shorter.
    if (nChoice <= 0 || nChoice > CountEffects())
        return;
    m_nSelection = nChoice - 1;
    if (CTVStripBase* pStrip = GetStrip())
        pStrip->ShowSelectedEffect();
    Redraw();
}

// Built on first use and kept until the kind of chain changes. It has to outlive the pop-up,
// because OnContextCommand uses it to turn a plug-in's menu id into an effect. It is stored only
// when complete, so a failure is tried again next time.
CMenu* CTVFXChainControl::GetContextMenu()
{
    if (m_pMenu)
        return m_pMenu.get();
    auto pMenu = std::make_unique<CMenu>();
    if (!CreateEffectsBinMenu(*pMenu))
        return nullptr;
    if (m_nKind == kAudio) {
        pMenu->AppendMenu(MF_STRING, ID_FX_BIN_PARAM_ENVELOPE,
                          LoadResString(nullptr, CAudioPlugInManager::kParamEnvelopeMenuTextId));
        pMenu->AppendMenu(MF_SEPARATOR);
    }
    AppendEffectsBinPlugInMenus(*pMenu, m_nKind == kAudio);
    m_pMenu = std::move(pMenu);
    return m_pMenu.get();
}

void CTVFXChainControl::ShowContextMenu(POINT ptClient)
{
    if (!m_pChain)
        return;
    // Recording and a menu that could not be built end alike, with a beep.
    CMenu* pMenu = IsTransportRecording() ? nullptr : GetContextMenu();
    if (!pMenu) {
        MessageBeep(0xFFFFFFFF);
        return;
    }
    // OnContextCommand receives only the id; from this point it finds the effect meant or the
    // place for a new one.
    m_menuPoint = ptClient;
    const int nIndex = m_layout.EffectAt(ptClient);
    const bool bOnEffect = nIndex >= 0 && nIndex < CountEffects();
    // The menu is used again and again, so items are set to enabled or grey at each opening, or
    // they would keep their last state.
    pMenu->EnableMenuItem(ID_FX_BIN_DELETE, MF_BYCOMMAND | (bOnEffect ? MF_ENABLED : MF_GRAYED));
    bool bEnvelopes = false;
    IUnknown* pEffect = nullptr;
    // The envelope item is for effects that answer the interface; the reference is given back
    // straight after the question.
    if (bOnEffect && m_pChain->GetUnknown(nIndex, &pEffect)) {
        bEnvelopes = AnswersInterface(pEffect, kParamEnvelopeIid);
        pEffect->Release();
    }
    pMenu->EnableMenuItem(ID_FX_BIN_PARAM_ENVELOPE, MF_BYCOMMAND | (bEnvelopes ? MF_ENABLED : MF_GRAYED));
    PruneMenuItems(pMenu->GetSafeHmenu());
    POINT ptScreen = ptClient;
    GetSite()->ClientToScreen(&ptScreen);
    const UINT nChoice = static_cast<UINT>(
        pMenu->TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, ptScreen.x, ptScreen.y, GetSite()->GetWindow()));
    if (nChoice != 0)
        OnContextCommand(nChoice);
}

void CTVFXChainControl::OnContextCommand(UINT nId)
{
    // These two commands act on the effect under the menu point. Other ids are looked up as
    // plug-ins to insert, and an id that gives no effect is dropped.
    if (nId == ID_FX_BIN_DELETE || nId == ID_FX_BIN_PARAM_ENVELOPE) {
        const int nIndex = m_layout.EffectAt(m_menuPoint);
        if (nIndex < 0)
            return;
        if (nId == ID_FX_BIN_DELETE) {
            RemoveEffect(nIndex);
        } else {
            // The kind and number of the strip's object tell the picker whose envelopes are meant.
            GUID ownerKind = GUID_NULL;
            GetSite()->GetObjectType(&ownerKind);
            PickParamEnvelopes(m_pDoc, ownerKind, GetSite()->GetObjectNumber(), m_pChain, nIndex);
        }
        return;
    }
    CFxInfo info;
    if (!MakeEffectOfPlugInCommand(*m_pMenu, nId, &info))
        return;
    if (InsertEffect(info, m_menuPoint))
        if (CTVStripBase* pStrip = GetStrip())
            pStrip->ShowSelectedEffect();
    Redraw();
}

// Chain edits --------------------------------------------------------------------------------

CFxChainEdit CTVFXChainControl::ChainEdit()
{
    // Made anew for a single edit, so it works on the chain the bin has at that moment. It needs a
    // site.
    return CFxChainEdit(m_pChain, GetSite()->GetSeq(), m_editSite);
}

// The engine's own message comes first, if wanted, and then the general one.
void CTVFXChainControl::ReportPatchFailure(bool bEngineReason) const
{
    if (bEngineReason)
        ReportAudioEngineError();
    WarningBox(LoadResString(nullptr, IDS_FX_BIN_PATCH_FAILED));
}

// What an insert and a copy have in common once the effect is in the chain. An empty bin had -1 as
// its first effect and now starts at 0. The controls are arranged before Relayout, since the bin's
// width depends on the number of effects.
void CTVFXChainControl::AnnounceNewEffect()
{
    if (m_nFirstShown < 0)
        m_nFirstShown = 0;
    GetSite()->SetModified();
    GetSite()->UpdateAllViews(kBinHintEffects, -1);
    GetSite()->ArrangeControls();
    if (m_pDoc)
        m_pDoc->NotifyViews(nullptr, kBinHintOutputs, CBaseDocument::NumberHint(-1));
    Relayout();
}

// The place follows from the effect under pt and the selection, both read before the edit. The
// selection in the result is taken over even when the insert failed.
BOOL CTVFXChainControl::InsertEffect(const CFxInfo& info, POINT pt)
{
    if (!m_pChain)
        return 0;
    CWaitCursor wait;
    const CFxChainEdit::CResult result = ChainEdit().Insert(info, m_layout.EffectAt(pt), m_nSelection);
    m_nSelection = result.nSelection;
    if (result.status != CFxChainEdit::kDone) {
        ReportPatchFailure(m_nKind == kAudio);
        return 0;
    }
    AnnounceNewEffect();
    return 1;
}

// Only a refusal brings a message; any other result short of done returns 0 quietly.
BOOL CTVFXChainControl::CopyEffectHere(IFxChain* pSource, const FxDragBlock::CContents& contents, POINT pt)
{
    CWaitCursor wait;
    const CFxChainEdit::CResult result =
        ChainEdit().CopyHere(pSource, contents.nIndex, contents.info, m_layout.EffectAt(pt), m_nSelection);
    m_nSelection = result.nSelection;
    if (result.status == CFxChainEdit::kRefused)
        ReportPatchFailure(m_nKind == kAudio);
    if (result.status != CFxChainEdit::kDone)
        return 0;
    AnnounceNewEffect();
    return 1;
}

// pSource may be this bin's own chain, when an effect is dragged to another place in the row.
BOOL CTVFXChainControl::MoveEffectHere(IFxChain* pSource, int nIndex, POINT pt)
{
    if (!m_pChain || !pSource)
        return 0;
    CWaitCursor wait;
    const CFxChainEdit::CResult result = ChainEdit().MoveHere(pSource, nIndex, m_layout.EffectAt(pt), m_nSelection);
    m_nSelection = result.nSelection;
    if (result.status != CFxChainEdit::kDone) {
        ReportPatchFailure(true);
        // The boxes are computed again after a failure too, in case the chain no longer has the
        // effects it had.
        Relayout();
        return 0;
    }
    if (m_nFirstShown < 0)
        m_nFirstShown = 0;
    GetSite()->UpdateAllViews(kBinHintEffects, -1);
    GetSite()->UpdateAllViews(kBinHintOutputs, -1);
    Relayout();
    return 1;
}

void CTVFXChainControl::RemoveEffect(int nIndex)
{
    CWaitCursor wait;
    const CFxChainEdit::CResult result = ChainEdit().Remove(nIndex, m_nSelection);
    // Nothing was removed and nothing went wrong, so no hint goes out and the song is not marked
    // as changed.
    if (result.status == CFxChainEdit::kNothing)
        return;
    if (result.status == CFxChainEdit::kRefused) {
        ReportAudioEngineError();
    } else {
        m_nSelection = result.nSelection;
        // Keeps the first shown effect from lying to the right of the selection: first 3 with
        // selection 2 becomes 2. Relayout below settles the final value.
        m_nFirstShown = std::min(m_nFirstShown, m_nSelection);
    }
    // Told either way: the views show the chain as it is.
    GetSite()->UpdateAllViews(kBinHintEffects, -1);
    GetSite()->UpdateAllViews(kBinHintOutputs, -1);
    // Fewer effects can mean a narrower bin, so the site arranges its controls before the boxes
    // are computed.
    GetSite()->ArrangeControls();
    Relayout();
    GetSite()->Invalidate();
    GetSite()->SetModified();
}

// Drops --------------------------------------------------------------------------------------

IFxChain* CTVFXChainControl::FindDraggedChain(COleDataObject* pData, FxDragBlock::CContents* pContents) const
{
    // Null without a chain of our own or when the data holds no effect in this format. The
    // interface asked for follows the bin's kind, so audio and MIDI bins look for different source
    // chains.
    if (!m_pChain || !EffectDrag::Read(pData, GetDragFormat(), pContents))
        return nullptr;
    return EffectDrag::FindSourceChain(*pContents, m_nKind == kAudio ? IID_IBaseFilter : IID_IPlxEventFilter);
}

// The position plays no part here; CanDropAt adds the test against the rectangle.
BOOL CTVFXChainControl::CanAcceptData(int, int, COleDataObject* pData)
{
    FxDragBlock::CContents contents;
    return FindDraggedChain(pData, &contents) != nullptr;
}

BOOL CTVFXChainControl::CanDropAt(int x, int y, COleDataObject* pData)
{
    return InRect(GetRect(), {x, y}) && CanAcceptData(x, y, pData);
}

// Anything but a plain copy is treated as a move. Returns 1 only when the edit went through, and 0
// for a foreign drop, a drop on itself or a failed edit.
BOOL CTVFXChainControl::OnDrop(int x, int y, COleDataObject* pData, DWORD dwEffect)
{
    const POINT pt{x, y};
    FxDragBlock::CContents contents;
    IFxChain* pSource = InRect(GetRect(), pt) ? FindDraggedChain(pData, &contents) : nullptr;
    if (!pSource)
        return 0;
    m_bDropRefused = 0;
    // Set only while a drag from this bin is running, so this catches the box's own place, for a
    // copy as well as a move.
    if (InRect(m_rcDrag, pt)) {
        // Dropped on itself.
        m_bDropRefused = 1;
        return 0;
    }
    const bool bCopy = dwEffect == DROPEFFECT_COPY;
    if (bCopy ? !CopyEffectHere(pSource, contents, pt) : !MoveEffectHere(pSource, contents.nIndex, pt)) {
        // A move that did not happen must not count as one where the drag started.
        m_bDropRefused = bCopy ? 0 : 1;
        Redraw();
        return 0;
    }
    Redraw();
    // A copied effect is opened like an inserted one; a moved effect is not.
    if (bCopy)
        if (CTVStripBase* pStrip = GetStrip())
            pStrip->ShowSelectedEffect();
    return 1;
}
