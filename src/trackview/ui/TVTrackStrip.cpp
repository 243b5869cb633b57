/*
 * Runs the strip of one track: its header with number box, name and mute, solo and arm buttons,
 * its effects bin, its layout and its commands. The strip keeps only the track's number and looks
 * the track up whenever it needs it, so a new number is followed by a refresh. Changes to the
 * track come in as hints through OnUpdateHint, which copies the values into the controls and
 * redraws. User input goes the other way, to the pane's ITrackViewServices, to the parent as a
 * command, or to the base class. ArrangeControls places the header first, because the body starts
 * from the cursor and row limit it leaves.
 */
#include "trackview/ui/TVTrackStrip.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "automation/ParamConnectionTemplate.h"
#include "automation/StripParamLink.h"
#include "editing/BaseDocument.h"
#include "foundation/ParamFormat.h"
#include "foundation/ResString.h"
#include "foundation/ui/ShadeOverlay.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CMenu.h"
#include "shell/EditCommandIds.h"
#include "shell/ui/ZentrickDoc.h"
#include "trackview/ui/resources.h"
#include "uikit/ui/PruneMenuItems.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CRect.h"
#include "platform/ui/GdiDefs.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WinDefs.h"
#include "platform/audioengine/AudFx.h"
#include "trackview/ui/TVBaseView.h"
#include "trackview/ui/TVComboControl.h"
#include "trackview/ui/TVFXChainControl.h"
#include "trackview/ui/TVHorizGradient.h"
#include "trackview/ui/TVMidiSettingsControls.h"
#include "trackview/ui/TVStripHeaderControls.h"
#include "trackview/ui/TrackViewFrame.h"
#include "trackview/ui/TrackViewServices.h"
#include "trackview/StripGeometry.h"
#include "uikit/ui/TrackViewQuery.h"
#include "uikit/ColorTable.h"
#include "uikit/ui/EffectPropsHooks.h"
#include "uikit/ui/TVMSRButtons.h"
#include "uikit/ui/resources.h"

namespace {

constexpr int kHintHeader = 5;
constexpr int kStripHintTrackProps = 6;
constexpr int kCurrentTrackColour = 41;
constexpr int kSelectedTrackColour = 42;
constexpr int kHeaderHeight = 18;
constexpr int kButtonTop = 2;
constexpr int kShiftFlag = 4;
constexpr int kStripHintEffects = 22;
constexpr int kBinMinUnits = 5;
constexpr int kHintTrackRouting = 7;
constexpr int kControlGap = 3;
constexpr int kControlHeight = 14;
constexpr UINT kControlDoubleClicked = 515;

// A two-pixel raised line at x from the header top + 3 to its bottom - 3.
void DrawHeaderSeparator(CDC* pDC, const RECT& rcHeader, int x)
{
    // In a header from 0 to 18 the line runs from y 3 for 12 pixels, ending before y 15.
    const int nTop = rcHeader.top + 3;
    const int nHeight = rcHeader.bottom - 3 - nTop;
    pDC->FillSolidRect(x, nTop, 1, nHeight, GetSysColor(COLOR_BTNSHADOW));
    pDC->FillSolidRect(x + 1, nTop, 1, nHeight, GetSysColor(COLOR_BTNHIGHLIGHT));
}

void ShadeRect(CDC* pDC, const RECT& rc, int nColour, int nAlpha)
{
    CShadeOverlay shade;
    // If the overlay cannot be created the area simply stays unshaded.
    if (shade.Create(pDC, 8, 8, 0, 0, CShadeOverlay::kSolid, nAlpha, GetAppColor(nColour)))
        shade.Draw(pDC, &rc);
}

// Offers the items of pPopup named in ids to pTarget's update handlers.
void UpdateMenuCommands(CMenu* pPopup, CCmdTarget* pTarget, std::initializer_list<UINT> ids)
{
    if (!pTarget)
        return;
    const UINT nCount = pPopup->GetMenuItemCount();
    for (UINT nPos = 0; nPos < nCount; ++nPos) {
        const UINT nId = pPopup->GetMenuItemID(static_cast<int>(nPos));
        // Separators and submenus report ids that are not in the list, so they are passed over
        // along with other commands.
        if (std::find(ids.begin(), ids.end(), nId) == ids.end())
            continue;
        CCmdUI state;
        state.m_nID = nId;
        state.m_nIndex = nPos;
        state.m_nIndexMax = nCount;
        state.m_pMenu = pPopup;
        // TRUE disables an item for which the target has no handler.
        state.DoUpdate(pTarget, TRUE);
    }
}

}  // namespace

CTVTrackStrip::CTVTrackStrip(CTVBaseView* pPane, int nTrack) : CTVStripBase(pPane), m_nTrack(nTrack)
{
    // The strip creates these controls and keeps plain pointers to them; the destructor deletes
    // them through DestroyControl.
    m_pMute = new CTVMuteButton(this, 0, 0, 1, 1);
    AddControl(m_pMute);
    m_pSolo = new CTVMSRButton(this, CTVMSRButton::kSolo, 0, 0, 1, 1);
    AddControl(m_pSolo);
    m_pArm = new CTVMSRButton(this, CTVMSRButton::kArm, 0, 0, 1, 1);
    AddControl(m_pArm);
    m_pName = new CTVNameControl(this);
    AddControl(m_pName);
    m_pName->SetSize(GetNameWidth(), 14, false);
    CTrack* pTrack = GetTrack();
    // The kind follows the controls: a MIDI track's strip has no meter.
    SetKind(pTrack && !pTrack->IsMidiSide() ? kAudioTrack : kMidiTrack);
    m_pFx = new CTVFXChainControl(this, GetDocument(), pPane);
    // The mask has one bit per layout tab, counted from tab 1: a tab numbered 3 would take the
    // value 4.
    m_pFx->SetLayoutMask(1 << (kLayoutFx - 1));
    // Drops anywhere on the strip reach the bin.
    GetDropTarget()->SetTargetControl(m_pFx);
    // Has to come after m_pFx is created and the kind is known, as it hands the track's chain to
    // the bin.
    BindEffectsBin(false);
}

CTVTrackStrip::~CTVTrackStrip()
{
    // The buttons hear nothing more from their parameters before they go.
    GetDropTarget()->SetTargetControl(nullptr);
    // The ghost has a binding of its own, made in BindStandardControls, so it is disconnected
    // separately from the button.
    m_pMute->GetGhost()->DisconnectFromParameter();
    for (CTVControl* pControl : {static_cast<CTVControl*>(m_pMute), static_cast<CTVControl*>(m_pSolo),
                                 static_cast<CTVControl*>(m_pArm), static_cast<CTVControl*>(m_pName),
                                 static_cast<CTVControl*>(m_pFx)})
        DestroyControl(pControl);
    // The reference kept by GetEffectChain is given up only after the bin that shows the chain has
    // been deleted.
    if (m_pFxInsert)
        m_pFxInsert->Release();
}

// Disconnects, takes the control off the strip and then deletes it, so neither the parameter nor
// the strip is left with a deleted control. Null is accepted; the caller's own pointer is not
// cleared.
void CTVTrackStrip::DestroyControl(CTVControl* pControl)
{
    if (!pControl)
        return;
    pControl->DisconnectFromParameter();
    RemoveControl(pControl);
    delete pControl;
}

// Returns the control it was given, so a caller can create, size and add it in one expression;
// null passes through.
CTVControl* CTVTrackStrip::AddSized(CTVControl* pControl, int cx)
{
    if (!pControl)
        return nullptr;
    pControl->SetSize(cx, kControlHeight, false);
    AddControl(pControl);
    pControl->UpdateToolRect();
    return pControl;
}

void CTVTrackStrip::SnapVolumeToSteps()
{
    CTrack* pTrack = GetTrack();
    if (!pTrack)
        return;
    const double dVolume = pTrack->GetProps().GetVolume();
    // Rounds to the nearest of the steps 0 to 127: 0.5 gives 63.5 + 0.5 = 64, stored as 64/127,
    // about 0.504. A volume already on a step is not written again.
    const double dSnapped = std::floor(dVolume * 127.0 + 0.5) / 127.0;
    if (dSnapped != dVolume)
        pTrack->GetProps().SetVolume(dSnapped);
}

void CTVTrackStrip::SnapPanToSteps()
{
    CTrack* pTrack = GetTrack();
    if (!pTrack)
        return;
    const double dPan = pTrack->GetProps().GetPan();
    // The centre stays put: 0.5 gives 63.5 + 0.501, so step 64, and 64/128 is 0.5 again. A pan of
    // 0.75 gives step 95, whose 95/127 differs, so it is set anew.
    const int nStep = static_cast<int>(std::floor(dPan * 127.0 + 0.501));
    // The steps as the track's pan setter spreads them around the centre.
    if ((nStep > 64 ? nStep / 127.0 : nStep / 128.0) != dPan)
        pTrack->SetPanMidi(nStep);
}

HRESULT CTVTrackStrip::BindToTrack(CTVControl* pControl, const GUID& param, double dDefault, int nIndex,
                                   bool bSwitch, UINT nName)
{
    // Describes the parameter by owner type, track number, kind and index. The number is the one
    // held at the time of the call, so a binding made earlier does not change along with m_nTrack.
    CStripBinding binding;
    binding.strName.Format(LoadResString(nullptr, IDS_TRACK_STRIP_CONNECTION_NAME), m_nTrack);
    binding.dDefault = dDefault;
    binding.connectionClass = bSwitch ? StripControlIds::kSwitchClass : ParamConnectionIds::kStripKind;
    binding.ownerClass = kTrackType;
    binding.nOwner = m_nTrack;
    binding.paramKind = param;
    // With no string id given, the name registered for the parameter kind is used.
    binding.strKindName = nName ? CString(LoadResString(nullptr, nName)) : GetParamKindName(&param);
    binding.nIndex = nIndex;
    return pControl->Bind(binding);
}

int CTVTrackStrip::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CTVStripBase::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The result is not passed on: a mute that cannot be bound does not keep the window from being
    // created.
    BindStandardControls();
    return 0;
}

int CTVTrackStrip::BindStandardControls()
{
    CTrack* pTrack = GetTrack();
    if (!pTrack)
        return 0;
    CStripBinding binding;
    binding.strName.Format(LoadResString(nullptr, IDS_TRACK_STRIP_CONNECTION_NAME), m_nTrack);
    binding.connectionClass = ParamConnectionIds::kStripKind;
    binding.ownerClass = kTrackType;
    binding.nOwner = m_nTrack;
    // MIDI and audio mutes are different parameter kinds, so the side of the track decides which
    // one the ghost listens to.
    binding.paramKind = pTrack->IsMidiSide() ? PARAMKIND_MidiMute : PARAMKIND_AudioMute;
    binding.strKindName = GetParamKindName(&binding.paramKind);
    // The number the track's mute envelopes and its playback take, so that the ghost shows
    // what they play.
    binding.nIndex = pTrack->GetMixerParamNumber();
    // Connected at once even while the strip waits: the ghost takes its value from the mute
    // envelopes as they attach, which a later connection would not hear of.
    HRESULT hr = m_pMute->GetGhost()->Bind(binding);
    if (SUCCEEDED(hr))
        hr = m_pMute->GetGhost()->BindDeferred();
    // Success codes other than 0, such as S_FALSE, are turned into 0; only failures reach the
    // caller.
    return FAILED(hr) ? hr : 0;
}

BOOL CTVTrackStrip::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == kControlDoubleClicked) {
        OnControlDoubleClick();
        return TRUE;
    }
    return CTVStripBase::OnCommand(wParam, lParam);
}

// Hands out the chain of the track's insert and keeps the insert's reference in m_pFxInsert. On
// failure the chain is null and an insert kept from an earlier call stays held.
BOOL CTVTrackStrip::GetEffectChain(IFxChain** ppChain)
{
    *ppChain = nullptr;
    CTrack* pTrack = GetTrack();
    IFxInsert* pInsert = nullptr;
    // An insert can come back without a chain; its reference is then released here, as nobody else
    // would do it.
    if (!pTrack || !pTrack->GetProps().GetMidiFxInsert(&pInsert, ppChain, TRUE, GetSeq()) || !*ppChain) {
        if (pInsert)
            pInsert->Release();
        *ppChain = nullptr;
        return FALSE;
    }
    // The new insert carries its own reference, so releasing the old one first does no harm even
    // when both are the same object.
    if (m_pFxInsert)
        m_pFxInsert->Release();
    m_pFxInsert = pInsert;
    return TRUE;
}

BOOL CTVTrackStrip::ShowSelectedEffect()
{
    // A negative selection means that no effect is selected in the bin.
    if (!m_pFx || m_pFx->GetSelection() < 0)
        return FALSE;
    return ShowPlugInProps(GetDocument(), m_pFx->GetChain(), m_pFx->GetSelection(), kEffectOwnerTrack);
}

void CTVTrackStrip::BindEffectsBin(bool bForce)
{
    CTrack* pTrack = GetTrack();
    IFxChain* pChain = nullptr;
    // Without a track or a chain the bin is left as it is. Only the effects hint forces the chain
    // in again; construction and renumbering do not.
    if (pTrack && GetEffectChain(&pChain))
        m_pFx->SetChain(pChain, pTrack->IsMidiSide() ? CTVFXChainControl::kMidi : CTVFXChainControl::kAudio,
                        bForce);
}

CTrack* CTVTrackStrip::GetTrack() const
{
    CSeq* pSeq = GetSeq();
    return pSeq ? pSeq->GetTrack(m_nTrack) : nullptr;
}

ITrackViewServices* CTVTrackStrip::GetTrackView() const
{
    // A pane that does not offer these services gives null, so each caller tests the result.
    return dynamic_cast<ITrackViewServices*>(GetPane());
}

void CTVTrackStrip::SetObjectNumber(int nTrack)
{
    if (nTrack == m_nTrack)
        return;
    // The number must change first, because the bin and the refresh below find their track through
    // it.
    m_nTrack = nTrack;
    BindEffectsBin(false);
    OnObjectChanged();
    // The strip can be renumbered before its window exists; there is nothing to repaint then.
    if (GetSafeHwnd())
        CWnd::InvalidateRect(&GetHeaderRect(), TRUE);
}

void CTVTrackStrip::SetRecordArmed(int nArmed, bool bUpdateButton)
{
    if (nArmed == m_nRecordArmed)
        return;
    // Stored before the other views are told, so a call that comes back with the same value ends
    // at the test above.
    m_nRecordArmed = nArmed;
    if (bUpdateButton)
        m_pArm->CTVControl::SetValue(nArmed ? 1.0 : 0.0, kFromParameter);
    UpdateAllViews(kStripHintTrackProps, m_nTrack);
}

// Each hint is tested on its own and then passed to the base class, which sees the ones handled
// here as well.
void CTVTrackStrip::OnUpdateHint(int nHint)
{
    if (nHint == kHintHeader && GetSafeHwnd())
        CWnd::InvalidateRect(&GetHeaderRect(), TRUE);
    if (nHint == kStripHintTrackProps) {
        if (CTrack* pTrack = GetTrack()) {
            // Shown without writing back: the track already holds these values.
            m_pArm->CTVControl::SetValue(pTrack->GetProps().GetRecordArm() ? 1.0 : 0.0, kFromParameter);
            m_pSolo->CTVControl::SetValue(pTrack->GetProps().IsSolo() ? 1.0 : 0.0, kFromParameter);
            // The lowest bit of the track's flags is shown as the mute state.
            m_pMute->CTVControl::SetValue((pTrack->GetProps().GetFlags() & 1) ? 1.0 : 0.0, kFromParameter);
        }
        RefreshControls();
        Invalidate();
    }
    // The output, bank and patch: the names shown follow them.
    if (nHint == kHintTrackRouting || nHint == CBaseDocument::kHintTrackBank ||
        nHint == CBaseDocument::kHintTrackPatch) {
        RefreshControls();
        Invalidate();
    }
    if (nHint == kStripHintEffects) {
        // Forced, so the bin takes the chain again even if it is the one it already shows. The
        // layout follows because the bin's width depends on its number of units.
        BindEffectsBin(true);
        ArrangeControls();
    }
    CTVStripBase::OnUpdateHint(nHint);
}

void CTVTrackStrip::OnObjectChanged()
{
    // Called directly and not sent to all views, as only this strip has a different track to show.
    OnUpdateHint(kStripHintTrackProps);
}

BOOL CTVTrackStrip::OnStripKeyDown(UINT nKey, UINT nRepeat, UINT nFlags)
{
    if (nKey == kKeyComma) {
        // The comma key works like a click in the number box. GetKeyState is negative while Shift
        // is down, and the flag then stands in for the mouse flags that OnLButtonDown passes on.
        if (ITrackViewServices* pView = GetTrackView())
            pView->OnNumberBoxClick(this, GetKeyState(VK_SHIFT) < 0 ? kShiftFlag : 0);
        return 1;
    }
    return CTVStripBase::OnStripKeyDown(nKey, nRepeat, nFlags);
}

void CTVTrackStrip::SetActive(bool bActive)
{
    // Only activation changes the current track; a strip that loses its active state leaves it
    // alone.
    if (bActive)
        if (ITrackViewServices* pView = GetTrackView())
            pView->MakeCurrentTrack(this);
    CTVStripBase::SetActive(bActive);
}

CString CTVTrackStrip::GetName() const
{
    CString strName;
    GetObjectName(&strName);
    return strName;
}

int CTVTrackStrip::GetStripLayout() const
{
    auto* pFrame = dynamic_cast<CTrackViewFrame*>(GetParentTrackViewFrame(GetPane()));
    // Outside a track view frame there are no tabs to ask, so the layout for all controls is used.
    return pFrame ? pFrame->GetLayoutTab() : kLayoutAll;
}

BOOL CTVTrackStrip::CLayoutAdapter::HasMeter() const
{
    if (m_pStrip->GetKind() == kMidiTrack || !m_pStrip->IsMeterShown())
        return 0;
    // The meter needs its full height and one pixel more below the header: a meter of 60 is shown
    // from 61 pixels on.
    return m_pStrip->GetClientArea().bottom - StripSize::kHeaderHeight >= m_pStrip->GetMeterHeight() + 1;
}

void CTVTrackStrip::LayoutGroup(POINT* pCursor, std::initializer_list<CTVControl*> controls, int nRowLimit,
                                int nColumnGap, int nRowGap, bool bWrapAsGroup, bool bNoWrap)
{
    // Null entries are dropped, so callers can list controls that a given strip may not have.
    std::vector<CTVControl*> group;
    for (CTVControl* pControl : controls)
        if (pControl)
            group.push_back(pControl);
    m_layout.LayoutGroup(pCursor, group, nRowLimit, nColumnGap, nRowGap, bWrapAsGroup, bNoWrap);
}

// Places the name from the left and the five buttons against the right edge. Returns the left edge
// of the buttons as the row limit for the body and leaves the cursor just right of the name.
int CTVTrackStrip::ArrangeHeader(POINT* pCursor)
{
    const RECT& rcHeader = GetHeaderRect();
    CTVControl* buttons[] = {m_pMute, m_pSolo, m_pArm, GetMinimizeButton(), GetMaximizeButton()};
    int nButtons = 0;
    for (CTVControl* pButton : buttons)
        nButtons += pButton->GetSize().cx;
    // With a header of 300, buttons of 90 and a kNameLeft of 30, 180 would be left for the name; a
    // column width of 120 cuts that to 120, a negative one leaves it at 180.
    int nNameWidth = rcHeader.right - rcHeader.left - nButtons - kNameLeft;
    if (GetNameWidth() >= 0)
        nNameWidth = std::min(nNameWidth, GetNameWidth());
    // Tested before the width is raised to the minimum; afterwards the test would always succeed.
    const bool bNameShown = nNameWidth >= GetMinNameWidth();
    nNameWidth = std::max(nNameWidth, GetMinNameWidth());
    // Four pixels less than the header, which with the start at top + 2 leaves two free above and
    // below.
    m_pName->SetSize(nNameWidth, StripSize::kHeaderHeight - 4, false);
    *pCursor = {rcHeader.left, rcHeader.top + 2};
    if (bNameShown) {
        pCursor->x = kNameLeft;
        LayoutGroup(pCursor, {m_pName}, 0, 0, 0, false, true);
    } else {
        // A hidden name is still sized and placed, because the cursor at the end is taken from its
        // right edge.
        const POINT ptName{kNameLeft, rcHeader.top + 2};
        m_pName->MoveTo(&ptName, false);
        m_pName->SetVisible(false, true);
    }
    const int nRowLimit = rcHeader.right - nButtons;
    pCursor->x = nRowLimit;
    LayoutGroup(pCursor, {m_pMute, m_pSolo, m_pArm, GetMinimizeButton(), GetMaximizeButton()}, 0, 0, 2, true, true);
    // Read after the buttons are placed. In a narrow strip they move left over the drag area and
    // the number box, which are then switched off.
    const int nMuteLeft = m_pMute->GetRect().left;
    SetHeaderDragEnabled(nMuteLeft > kNameLeft);
    SetNumberBoxShown(nMuteLeft > kNumberBoxWidth);
    pCursor->x = m_pName->GetRect().right + kControlGap;
    return nRowLimit;
}

void CTVTrackStrip::LayoutEffectsBin(POINT* pCursor, int nRowLimit)
{
    // One unit per effect and one between and around them, as many as the strip's width
    // leaves, at least five.
    const int nColumns = CTVLayoutMgr::CountColumns(GetClientArea().right - GetClientArea().left, 1);
    // A bin of 9 units in 7 columns gets 7; one of 2 units gets 5, even when the strip has room
    // for fewer.
    const int nUnits = std::max(kBinMinUnits, std::min(m_pFx->GetWidthUnits(), nColumns));
    m_pFx->SetSize(CTVFXChainControl::GetWidthOfUnits(nUnits), kControlHeight, false);
    LayoutGroup(pCursor, {m_pFx}, nRowLimit, kControlGap, 2, false, false);
}

void CTVTrackStrip::ArrangeControls()
{
    // The order matters: old positions are cleared and the tab is set before anything is placed,
    // and the base class finishes once header and body are in place.
    m_layout.ResetLayout();
    m_layoutStrip.SetStripLayout(GetStripLayout());
    POINT cursor{};
    const int nRowLimit = ArrangeHeader(&cursor);
    ArrangeBody(&cursor, nRowLimit);
    CTVStripBase::ArrangeControls();
}

// Returns a new bitmap that belongs to the caller.
CBitmap* CTVTrackStrip::MakeHeaderSymbol(void (*pfnDraw)(CDC* pDC, COLORREF crInk))
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    auto* pPicture = new CBitmap;
    pPicture->CreateCompatibleBitmap(&dc, kHeaderSymbolSize, kHeaderSymbolSize);
    CBitmap* pOld = dc.SelectObject(pPicture);
    dc.FillSolidRect(0, 0, kHeaderSymbolSize, kHeaderSymbolSize, RGB(206, 206, 212));
    pfnDraw(&dc, RGB(40, 40, 60));
    // Taken out of the DC before it is returned, so that DrawHeaderPicture can select it into its
    // own.
    dc.SelectObject(pOld);
    return pPicture;
}

void CTVTrackStrip::DrawHeaderPicture(CDC* pDC, CBitmap* pPicture) const
{
    // Only while the header leaves room right of the name's place.
    if (!pPicture || !IsHeaderDragEnabled())
        return;
    BITMAP info{};
    // The size comes from the bitmap itself, so the picture is copied unscaled.
    pPicture->GetBitmap(&info);
    CDC memory;
    memory.CreateCompatibleDC(pDC);
    CBitmap* pOld = memory.SelectObject(pPicture);
    pDC->BitBlt(GetHeaderRect().left + kHeaderPictureLeft, GetHeaderRect().top + 2, info.bmWidth, info.bmHeight,
                &memory, 0, 0, SRCCOPY);
    memory.SelectObject(pOld);
}

// The box spans the header's height without the strip's top and bottom border, so a press on the
// border does not count as a click on the number.
bool CTVTrackStrip::InNumberBox(CPoint point) const
{
    const RECT& rcHeader = GetHeaderRect();
    const RECT& rcClient = GetClientArea();
    return IsNumberBoxShown() && point.x < kNumberBoxWidth && point.y >= rcHeader.top && point.y < rcHeader.bottom &&
           point.y >= rcClient.top + kBorderThickness && point.y < rcClient.bottom - kBorderThickness;
}

void CTVTrackStrip::OnLButtonDown(UINT nFlags, CPoint point)
{
    CTVStripBase::OnLButtonDown(nFlags, point);
    if (InNumberBox(point))
        if (ITrackViewServices* pView = GetTrackView())
            pView->OnNumberBoxClick(this, nFlags);
}

void CTVTrackStrip::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // Tested once up front, so both uses below agree even if a handler in between changes the
    // header. Windows sends an ordinary press before the double click, so OnNumberBoxClick has
    // already run by then.
    const bool bNumberBox = InNumberBox(point);
    if (bNumberBox)
        if (ITrackViewServices* pView = GetTrackView())
            pView->ToggleSelectAllTracks();
    CTVStripBase::OnLButtonDblClk(nFlags, point);
    // A double click outside the number box opens the track's properties, unless a control of the
    // strip has the focus.
    if (!bNumberBox && !GetFocusControl())
        if (CWnd* pParent = GetParent())
            pParent->SendMessage(WM_COMMAND, ID_STRIP_TRACK_PROPERTIES, 0);
}

void CTVTrackStrip::OnRButtonDown(UINT nFlags, CPoint point)
{
    // While the strip holds the mouse capture, as during a drag, the pane is not told of the right
    // button; the base class still is.
    if (GetCapture() != this)
        if (ITrackViewServices* pView = GetTrackView())
            pView->OnStripRightButton(this);
    CTVStripBase::OnRButtonDown(nFlags, point);
}

void CTVTrackStrip::PaintHeader(CDC* pDC)
{
    const RECT& rcHeader = GetHeaderRect();
    CRect rcClip;
    CRect rcVisible;
    pDC->GetClipBox(&rcClip);
    // Nothing is drawn when the area to repaint does not touch the header.
    if (!rcVisible.IntersectRect(&rcClip, &rcHeader))
        return;
    // The background and extra pictures come first, then the shading, then the text and lines, so
    // that the shading does not tint the number.
    TileHeaderPicture(pDC);
    PaintHeaderExtra(pDC);
    if (IsCurrent()) {
        CRect rc(rcHeader);
        rc.InflateRect(-1, -1);
        ShadeRect(pDC, rc, kCurrentTrackColour, 85);
    }
    pDC->SetBkMode(TRANSPARENT);
    // A strip that is both current and selected has its number box shaded twice, once with each
    // colour.
    if (IsSelected()) {
        CRect rcBox(rcHeader.left, rcHeader.top, rcHeader.left + kNumberBoxWidth, rcHeader.top + kHeaderHeight);
        rcBox.InflateRect(-1, -1);
        ShadeRect(pDC, rcBox, kSelectedTrackColour, 64);
    }
    if (IsNumberBoxShown()) {
        CString strNumber;
        // Track numbers count from 0 inside and from 1 on screen.
        strNumber.Format("%d", m_nTrack + 1);
        RECT rcText{1, rcHeader.top, kNumberBoxWidth, rcHeader.top + kHeaderHeight};
        pDC->DrawText(strNumber, &rcText, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        DrawHeaderSeparator(pDC, rcHeader, kNumberBoxWidth - 1);
    }
    // Goes by the arm button's place, so the header has to be arranged before it is painted.
    DrawHeaderSeparator(pDC, rcHeader, m_pArm->GetRect().right + 1);
}

void CTVTrackStrip::UpdateContextMenu(CMenu* pPopup, CPoint point)
{
    // Track states are updated by the document, inserting, deleting and cloning by the pane. A
    // document that is no command target leaves its items unchanged.
    UpdateMenuCommands(pPopup, dynamic_cast<CCmdTarget*>(GetDocument()),
                       {ID_TRACK_SOLO, ID_TRACK_ARM, ID_TRACK_AUTOMATION_ARM, ID_TRACK_MUTE, ID_TRACK_ARCHIVE});
    UpdateMenuCommands(pPopup, GetPane(),
                       {ID_STRIP_INSERT_AUDIO_TRACK, ID_STRIP_INSERT_MIDI_TRACK, ID_STRIP_DELETE_TRACK, ID_TRACK_CLONE});
    // Runs after both updates, so it works on the final state of the items.
    PruneMenuItems(pPopup->GetSafeHmenu());
    CTVStripBase::UpdateContextMenu(pPopup, point);
}

BOOL CTVTrackStrip::OnContextCommand(UINT nId, CPoint point)
{
    ITrackViewServices* pView = GetTrackView();
    switch (nId) {
    case ID_STRIP_INSERT_AUDIO_TRACK:
        if (pView)
            pView->InsertAudioTrack(m_nTrack, -1);
        return 1;
    case ID_STRIP_INSERT_MIDI_TRACK:
        if (pView)
            pView->InsertMidiTrack(m_nTrack, 0);
        return 1;
    case ID_STRIP_TRACK_PROPERTIES:
    case ID_STRIP_DELETE_TRACK:
    case ID_TRACK_ARCHIVE:
    case ID_TRACK_SOLO:
    case ID_TRACK_CLONE:
    case ID_TRACK_MUTE:
    case ID_TRACK_ARM:
    case ID_STRIP_HIDE:
    case ID_TRACK_AUTOMATION_ARM:
        // The track view's commands act on the selected tracks.
        if (CWnd* pParent = GetParent())
            pParent->SendMessage(WM_COMMAND, nId, 0);
        return 1;
    default:
        return CTVStripBase::OnContextCommand(nId, point);
    }
}
