/*
 * Draws and runs the channel strips of a mixing console: track strips, aux strips inside the group
 * window that owns them, and main bus strips. Notifications from child controls arrive in
 * OnCommand, pass through the shared focus, group and effects bin handlers, and then reach setters
 * whose flags choose between pushing a value out and showing it on the strip. Changes made
 * elsewhere come back as view hints in OnUpdate or as refreshes from the parameters. Level sources
 * are read by a meter tick, so the main strip swaps its source under the view's strip lock. Bins,
 * meters and painted fields exist after CreateControls, which is why many methods first test for a
 * window or a control info.
 */
#include "console/ui/AppStrips.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "console/ui/StripBitmaps.h"
#include "console/ui/ZentConsoleView.h"
#include "console/ui/resources.h"
#include "editing/BaseDocument.h"
#include "editing/EditGuard.h"
#include "automation/ParamConnectionTemplate.h"
#include "foundation/FaderLaw.h"
#include "foundation/ParamFormat.h"
#include "foundation/ResString.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "engine/Transport.h"
#include "platform/audioengine/AudChannels.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudFx.h"
#include "platform/audioengine/AudMeter.h"
#include "platform/audioengine/AudTransport.h"
#include "platform/audioengine/DocParamCollection.h"
#include "platform/base/Thread.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WinDefs.h"
#include "shell/ui/ZentrickDoc.h"
#include "uikit/PropText.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/ControlConventions.h"
#include "uikit/ui/EffectPropsHooks.h"
#include "uikit/ui/SharedBitmaps.h"

namespace {

// Holds the console view's strip lock (the meter tick's) for a scope; nothing without a view.
class CStripLockHold
{
public:
    // Enter and leave are paired by scope, so an early return inside the scope still gives the
    // lock back. The view has to outlive the object, because the destructor uses the same pointer.
    explicit CStripLockHold(CZentConsoleView* pView) : m_pView(pView)
    {
        if (m_pView)
            m_pView->EnterStripLock();
    }
    ~CStripLockHold()
    {
        if (m_pView)
            m_pView->LeaveStripLock();
    }
    // A copy would run the destructor a second time for a single EnterStripLock, leaving the lock
    // once too often.
    CStripLockHold(const CStripLockHold&) = delete;
    CStripLockHold& operator=(const CStripLockHold&) = delete;

private:
    CZentConsoleView* m_pView;
};

// The cyan of the strips' texts.
constexpr COLORREF kStripNumberColor = RGB(0, 255, 255);

} // namespace

// The strip may be null: PreTranslateMessage tests it before telling it about Tab.
CMyEdit::CMyEdit(CBaseDocument* pDoc, CProperty* pProp, CZentConsoleStrip* pStrip)
    : CCellPropEditCtrl(pDoc, pProp), m_pStrip(pStrip)
{
}

// Tab ends the rename, so the strip has to learn of it here. The method notes the direction, then
// posts a key notification in the name box's name to the parent, where HandleFocusAndGroupKeys
// turns it into a focus move.
BOOL CMyEdit::PreTranslateMessage(MSG* pMsg)
{
    // The field ends the edit on Tab before the key reaches it: tell the strip first.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_TAB && pMsg->hwnd == GetSafeHwnd()) {
        // The Shift state is read now and stored, since the posted message is handled later, when
        // Shift may already be up. A negative GetKeyState result means the key is down.
        if (m_pStrip)
            m_pStrip->NoteEditTab(GetKeyState(VK_SHIFT) < 0);
        // Posted and not sent, so the focus does not move in the middle of this edit's own key
        // handling.
        if (CWnd* pParent = GetParent())
            pParent->PostMessage(WM_COMMAND, MAKEWPARAM(kStripNameBox, kCtrlNotifyKeyDown),
                                 reinterpret_cast<LPARAM>(GetSafeHwnd()));
    }
    // Tab goes on to the base class too: the strip is only informed, and the edit still ends in
    // its usual way.
    return CCellPropEditCtrl::PreTranslateMessage(pMsg);
}

CZentConsoleStrip::CZentConsoleStrip(CConsoleStripHost* pView, int nKind) : CBaseConsoleStrip(pView, nKind)
{
    m_nWidth = kStripWidth;
}

// The strip owns one reference on the level source, and this gives it back. GetMeterSource hands
// out further references, which their takers release themselves.
CZentConsoleStrip::~CZentConsoleStrip()
{
    if (m_pLevelSource)
        m_pLevelSource->Release();
}

// Builds the base controls first, because they settle m_rcStrip, whose size the window then takes.
// A base failure is passed on and the window keeps its old size.
BOOL CZentConsoleStrip::CreateControls(BOOL bWithNameBox)
{
    if (!CBaseConsoleStrip::CreateControls(bWithNameBox))
        return FALSE;
    // The window takes the strip's size; the view places it.
    if (GetSafeHwnd())
        MoveWindow(0, 0, m_rcStrip.Width(), m_rcStrip.Height(), FALSE);
    return TRUE;
}

// Paints from back to front: background, name box, then the number, centred in the text line that
// starts at the controls' top. A strip with an empty number text stops after the name box.
void CZentConsoleStrip::OnPaint()
{
    CPaintDC dc(this);
    PaintBackground(&dc);
    PaintNameBox(&dc);
    const CString strNumber = GetNumberText();
    if (strNumber.IsEmpty())
        return;
    CRect rc;
    GetClientRect(&rc);
    rc.top = GetControlsTop();
    rc.bottom = rc.top + GetLineHeightOrDefault();
    // Falls back to the dialog font when the view has none. The earlier font is selected back
    // below, so the device context does not end its life holding a font it does not own.
    CFont* pOld = dc.SelectObject(GetViewFont() ? GetViewFont() : &g_fontDialog);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kStripNumberColor);
    dc.DrawText(strNumber, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    dc.SelectObject(pOld);
}

// Adds a dotted frame to the base background when this is a MIDI or audio track strip and its
// track is the document's current item. Aux, group and main strips stop at the test, as does a
// strip without a document.
void CZentConsoleStrip::PaintBackground(CDC* pDC)
{
    CBaseConsoleStrip::PaintBackground(pDC);
    const bool bTrackStrip = GetKind() == kMidiTrackStrip || GetKind() == kAudioTrackStrip;
    CBaseDocument* pDoc = GetDocument();
    if (!bTrackStrip || !pDoc || pDoc->GetCurrentItem() != GetTrackNumber())
        return;
    CRect rc;
    GetClientRect(&rc);
    // GDI draws dotted pens only at a width of one pixel or less, hence the 0. The transparent
    // mode set next lets the background show between the dots instead of filling the gaps with the
    // background colour.
    CPen pen(PS_DOT, 0, GetSysColor(COLOR_BTNTEXT));
    CPen* pOldPen = pDC->SelectObject(&pen);
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    pDC->MoveTo(0, 1);
    pDC->LineTo(0, rc.Height() - 1);
    pDC->LineTo(rc.Width() - 1, rc.Height() - 1);
    pDC->LineTo(rc.Width() - 1, 1);
    pDC->LineTo(0, 1);
    // Mode and pen are put back before the local pen is destroyed; a pen still selected into a
    // device context cannot be deleted.
    pDC->SetBkMode(nOldMode);
    pDC->SelectObject(pOldPen);
}

// The caller receives a reference of its own and has to release it. Null means that the strip is
// not being metered at the moment.
IVUMeter* CZentConsoleStrip::GetMeterSource()
{
    if (m_pLevelSource)
        m_pLevelSource->AddRef();
    return m_pLevelSource;
}

// Looked up afresh on each call and not cached, so a track that was deleted or moved is not
// reached through an old pointer. Null comes back without a view, document or sequence, and for a
// negative track number.
CTrack* CZentConsoleStrip::GetTrack()
{
    CBaseDocument* pDoc = GetDocument();
    CSeq* pSeq = pDoc ? pDoc->GetSeq() : nullptr;
    return pSeq && m_nTrackNumber >= 0 ? pSeq->GetTrack(m_nTrackNumber) : nullptr;
}

// The cast gives null both for a missing host and for a host that is another kind of strip host,
// so callers have to test the result.
CZentConsoleView* CZentConsoleStrip::GetConsoleView() const
{
    return dynamic_cast<CZentConsoleView*>(GetView());
}

CBaseDocument* CZentConsoleStrip::GetDocument() const
{
    CZentConsoleView* pView = GetConsoleView();
    return pView ? pView->GetBaseDocument() : nullptr;
}

// The track number itself travels in the pointer-sized hint argument: track 3 arrives as the
// pointer value 3 and must not be dereferenced. The strip's own view is named as the sender.
void CZentConsoleStrip::NotifyTrackHint(int nHint)
{
    if (CBaseDocument* pDoc = GetDocument())
        pDoc->NotifyViews(GetConsoleView(), nHint, reinterpret_cast<void*>(static_cast<intptr_t>(GetTrackNumber())));
}

// Shared by the track, aux and main strips. The owners are set before the window is created, and
// the window is mapped to its id at the end, so that ControlIdFromWindow can recognise the bin's
// notifications. On failure nothing is mapped, and callers test the bin's window handle from then
// on.
BOOL CZentConsoleStrip::CreateEffectsBin(CPatchPointCtrl& bin, const CRect& rc)
{
    bin.SetOwners(GetDocument(), GetConsoleView());
    if (!bin.Create(nullptr, "", WS_CHILD | WS_VISIBLE, rc, this, kStripEffectsBin))
        return FALSE;
    bin.SetFont(GetViewFont());
    bin.SetMovingTextColor(RGB(255, 255, 255));
    bin.SetTextColor(RGB(0, 255, 255));
    MapControlWindow(&bin, kStripEffectsBin);
    return TRUE;
}

// Controls leave their parameters before the base class handles the destruction. A parent gets
// WM_DESTROY before its child windows are destroyed, so the control windows still exist at this
// point.
void CZentConsoleStrip::OnDestroy()
{
    DetachControls(FALSE);
    CBaseConsoleStrip::OnDestroy();
}

// Runs the rename edit over the name box. With -1, Return or F2 it opens on the current name; a
// letter or digit replaces the name, so 'A' opens the edit with just "A" in it. TRUE means the new
// name was accepted; a refused key, a missing name box or a cancelled edit gives FALSE and changes
// nothing.
BOOL CZentConsoleStrip::EditName(int nKey, CTrack* pTrack)
{
    const bool bCurrentName = nKey == -1 || nKey == VK_RETURN || nKey == VK_F2;
    // The range is tested before isalnum, whose behaviour is undefined for negative values other
    // than EOF and for values above an unsigned char. The upper bound of 0x7F keeps the choice to
    // ASCII.
    if (!bCurrentName && (nKey < 0 || nKey > 0x7F || !std::isalnum(nKey)))
        return FALSE;
    ControlInfo* pInfo = FindControlInfo(kStripNameBox);
    if (!pInfo)
        return FALSE;
    CString strStart;
    if (bCurrentName)
        strStart = GetName();
    else
        strStart.Format("%c", nKey);
    // TrackEdit works on this temporary property and not on the strip's name, so a cancelled edit
    // has nothing to undo.
    CPropText name(strStart, 0x7FFFFFFF);
    CMyEdit edit(GetDocument(), &name, this);
    const BOOL bAccepted = edit.TrackEdit(this, pInfo->rect, WS_BORDER | ES_AUTOHSCROLL, bCurrentName ? 0 : nKey,
                                          CCellPropEditCtrl::kSpinInside, nullptr, 1);
    if (!bAccepted)
        return FALSE;
    SetName(name.Get());
    if (CBaseDocument* pDoc = GetDocument())
        pDoc->SetModifiedFlag(TRUE);
    // The main strip passes no track: it stores the accepted name with its bus after this method
    // returns.
    if (pTrack) {
        pTrack->SetName(name.Get());
        NotifyTrackHint(kHintTrackName);
    }
    // The rename may have ended the strip's life (a hint that rebuilds the console).
    pInfo = FindControlInfo(kStripNameBox);
    if (!pInfo || !GetSafeHwnd())
        return TRUE;
    // Painted controls share one focus mark, so it is taken from whichever control holds it before
    // the name box gets it. Each change invalidates just that control's rectangle.
    for (const auto& [nId, pEach] : GetControlInfos()) {
        if (pEach->bFocused) {
            pEach->bFocused = FALSE;
            InvalidateRect(&pEach->rect, FALSE);
        }
    }
    pInfo->bFocused = TRUE;
    InvalidateRect(&pInfo->rect, FALSE);
    SetFocus();
    return TRUE;
}

// Common first stage of the strips' OnCommand. TRUE means the notification is used up; FALSE lets
// the caller go on. Group gestures are handled here but still give FALSE, because the control that
// caused them has its own value to apply.
BOOL CZentConsoleStrip::HandleFocusAndGroupKeys(WPARAM wParam, int nControlId)
{
    const UINT nNotification = HIWORD(wParam);
    // This is the message CMyEdit posted. Its edit window is not one of the mapped controls, so
    // the id is 0 and the name box id in the low word tells it apart.
    if (nControlId == 0 && LOWORD(wParam) == kStripNameBox && nNotification == kCtrlNotifyKeyDown) {
        // Tab in the rename edit: the focus moves on as from the name box.
        if (m_bEditTabShift)
            FocusPrevious(kStripNameBox);
        else
            FocusNext(kStripNameBox);
        return TRUE;
    }
    if (nNotification == kCtrlNotifyKeyDown && nControlId != 0 && HandleNavigationKey(nControlId))
        return TRUE;
    HandleGroupGesture(nControlId, nNotification, 0);
    return FALSE;
}

// Tells ShowPlugInProps what the effect chain belongs to. Aux and main strips override it, which
// lets them share the bin handling below unchanged.
int CZentConsoleStrip::GetEffectOwnerKind() const
{
    return kEffectOwnerTrack;
}

// Each notification from the bin counts as handled, including those with no action here, so they
// do not travel on to the base class. Opening needs a selected effect; an index below 0 means
// there is none.
BOOL CZentConsoleStrip::HandleEffectsBinNotification(int nControlId, UINT nNotification, LPARAM lParam)
{
    if (nControlId != kStripEffectsBin)
        return FALSE;
    CPatchPointCtrl* pBin = GetEffectsBin();
    if (nNotification == CPatchPointCtrl::kNotifyOpen && pBin && pBin->GetSelectedIndex() >= 0)
        ShowPlugInProps(GetDocument(), pBin->GetChain(), pBin->GetSelectedIndex(), GetEffectOwnerKind());
    else if (nNotification == CPatchPointCtrl::kNotifyLeave)
        ShowMenuOnMenuKey(lParam, nullptr);
    return TRUE;
}

// GetKeyState is negative while a key is down, so a result of 0 or more means the menu key is not
// pressed and nothing is shown. The result lets CMainStrip::OnCommand tell a menu request from a
// key that moved the control. The bin passes a null control.
BOOL CZentConsoleStrip::ShowMenuOnMenuKey(LPARAM lParam, CBaseConsoleControl* pControl)
{
    if (GetKeyState(VK_APPS) >= 0)
        return FALSE;
    CRect rc;
    CWnd::FromHandle(reinterpret_cast<HWND>(lParam))->GetWindowRect(&rc);
    ShowMenuForControl(rc, pControl, FALSE);
    return TRUE;
}

// Ctrl with a press takes the control out of its group, so that it can be moved alone; the release
// brings it back. The release branch does not look at Ctrl, so letting go of Ctrl before the mouse
// button or key cannot leave the group suspended.
void CZentConsoleStrip::HandleGroupGesture(int nControlId, UINT nNotification, UINT nKey)
{
    auto* pControl = dynamic_cast<CZentConsoleControl*>(GetControl(nControlId));
    if (!pControl)
        return;
    const bool bCtrl = GetKeyState(VK_CONTROL) < 0;
    // A key of 0 means the caller does not know which key it was, and it counts as a gesture key.
    // HandleFocusAndGroupKeys passes 0.
    const bool bGestureKey = nKey == 0 || nKey == VK_ADD || nKey == VK_SUBTRACT || nKey == VK_OEM_PLUS ||
                             nKey == VK_OEM_MINUS || nKey == VK_OEM_4 || nKey == VK_OEM_6;
    if ((nNotification == WM_LBUTTONDOWN && bCtrl) || (nNotification == WM_KEYDOWN && bCtrl && bGestureKey))
        pControl->SuspendGroup();
    else if (nNotification == WM_LBUTTONUP || nNotification == WM_KEYUP)
        pControl->ResumeGroup();
}

int CZentConsoleStrip::GetLineHeightOrDefault()
{
    return GetView() ? GetView()->GetLineHeight() : g_nFontLineHeight;
}

// Only the track number is bound here. Name and effects follow through SetTrack, which the audio
// strip calls from CreateControls once its bin has a window.
CTrackStrip::CTrackStrip(CConsoleStripHost* pView, int nKind, int nTrack) : CZentConsoleStrip(pView, nKind)
{
    BindTrack(nTrack);
}

// A strip still counted as armed takes itself out of the view's count, or the count would stay one
// too high. The meters go before the sections, because DestroyMeters still has to clear the
// pointers the main section holds to them.
CTrackStrip::~CTrackStrip()
{
    if (m_bRegisteredArmed) {
        m_bRegisteredArmed = FALSE;
        if (CZentConsoleView* pView = GetConsoleView())
            pView->DecrementArmedCount();
    }
    DestroyMeters();
    m_pMainSection.reset();
    m_pPatchSection.reset();
}

// Tracks are counted from 0 inside and from 1 on screen: track 0 shows "1".
CString CTrackStrip::GetNumberText()
{
    CString str;
    str.Format("%d", GetTrackNumber() + 1);
    return str;
}

// Binds the strip to a track and takes over its name. A missing track or an empty name gives a
// made-up one, so index 4 shows "Track 5"; that text is set on the strip and not written to the
// track.
void CTrackStrip::SetTrack(int nTrack)
{
    BindTrack(nTrack);
    CTrack* pTrack = GetTrack();
    CString strName = pTrack ? pTrack->GetName() : CString();
    if (strName.IsEmpty())
        strName.Format("Track %d", nTrack + 1);
    SetName(strName);
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

// Uses m_rcLayout as a cursor that moves down the strip: it is given the bin's height, shifted by
// 2 for the gap, used for the bin and then moved on by the height of the finished band. Controls
// placed afterwards start from where it stands.
void CTrackStrip::CreateEffectsBand(int nWidth)
{
    m_rcLayout.bottom = m_rcLayout.top + kEffectsBinHeight;
    m_rcLayout.OffsetRect(0, 2);
    if (CreateEffectsBin(m_effectsBin, m_rcLayout))
        m_pFirstFocusControl = &m_effectsBin;
    // The section holds a bare pointer to the bin, or null when the bin's window could not be
    // created. The band is still made then, so section calls keep working.
    m_pPatchSection = std::make_unique<CPatchSection>(m_effectsBin.GetSafeHwnd() ? &m_effectsBin : nullptr, nWidth, -1);
    m_pPatchSection->MoveTo(m_rcLayout.TopLeft());
    m_pPatchSection->Show();
    CRect rcBand;
    m_pPatchSection->GetRect(&rcBand);
    m_rcLayout.OffsetRect(0, rcBand.Height());
}

// Without a bin window or a track, or when the insert cannot be had, the bin keeps the chain it
// shows. The insert comes with a reference, which is given back once the bin has its chain.
void CTrackStrip::ShowEffectsChain(BOOL bForce)
{
    CTrack* pTrack = GetTrack();
    IFxInsert* pInsert = nullptr;
    IFxChain* pChain = nullptr;
    // Made when missing, so that the bin of a new track takes effects too.
    if (!m_effectsBin.GetSafeHwnd() || !pTrack || !pTrack->GetProps().GetMidiFxInsert(&pInsert, &pChain, TRUE, nullptr))
        return;
    m_effectsBin.SetChain(pChain, pTrack->IsMidiSide() ? CPatchPointCtrl::kMidi : CPatchPointCtrl::kAudio, bForce);
    if (pInsert)
        pInsert->Release();
}

// Null for an id without a control object. HandleGroupGesture and OnRButtonDown rely on that to
// ignore the name box, the bin and the like.
CBaseConsoleControl* CTrackStrip::GetControl(int nControlId)
{
    switch (nControlId) {
    case kStripMute: return &m_mute;
    case kStripSolo: return &m_solo;
    case kStripVolume: return &m_volume;
    case kStripPan: return &m_pan;
    case kStripArm: return &m_arm;
    default: return nullptr;
    }
}

void CTrackStrip::AddFaderControls(std::vector<CBaseConsoleControl*>& list)
{
    list.push_back(&m_pan);
    list.push_back(&m_volume);
}

// The list receives bare pointers to members, which are valid as long as the strip lives.
void CTrackStrip::AddControls(std::vector<CBaseConsoleControl*>& list)
{
    list.push_back(&m_mute);
    list.push_back(&m_solo);
    list.push_back(&m_arm);
    AddFaderControls(list);
}

// Stops at the first failure, so a volume that cannot be read leaves the pan as it was and its
// error is the one returned.
HRESULT CTrackStrip::RefreshControls()
{
    const HRESULT hr = m_volume.RefreshFromParameter(TRUE);
    if (FAILED(hr))
        return hr;
    return m_pan.RefreshFromParameter(TRUE);
}

// For controls that the strip paints itself and that have no window of their own: their rectangle
// is invalidated without erasing. Unknown ids and a strip without a window are ignored.
void CZentConsoleStrip::RepaintControl(int nControlId)
{
    if (ControlInfo* pInfo = FindControlInfo(nControlId); pInfo && GetSafeHwnd())
        InvalidateRect(&pInfo->rect, FALSE);
}

// Common path for volume and pan. The two flags are independent: kPush sends the value to the
// parameter and tells the views, kShow moves the control. Showing is tagged kChangeByStripPushed,
// so the change can be told from one the user made. A negative hint keeps the views out of it.
void CTrackStrip::SetContinuousValue(CZentConsoleControl& control, float fValue, int nFlags, int nHint)
{
    if (nFlags & kPush) {
        control.PushValue(fValue);
        if (nHint >= 0)
            NotifyTrackHint(nHint);
    }
    if (nFlags & kShow)
        control.SetValue(fValue, kChangeByStripPushed);
}

void CTrackStrip::SetVolume(float fValue, int nFlags)
{
    SetContinuousValue(m_volume, fValue, nFlags, kHintTrackVolPan);
}

void CTrackStrip::SetPan(float fValue, int nFlags)
{
    SetContinuousValue(m_pan, fValue, nFlags, kHintTrackVolPan);
}

// Push and show are separate steps. An archived track is shown muted whatever was asked: nOn 0
// with kShow still displays 1.0, while kPush writes the value as given. The value is set as a
// silent change and the button's rectangle is then repainted.
void CTrackStrip::SetMute(int nOn, int nFlags)
{
    CTrack* pTrack = GetTrack();
    if (nFlags & kPush) {
        // The track's own mute flag is what the program plays by; the button's parameter too.
        if (pTrack)
            pTrack->SetMute(nOn ? TRUE : FALSE);
        NotifyTrackHint(kHintTrackProps);
        m_mute.PushValue(nOn ? 1.0f : 0.0f);
    }
    if (nFlags & kShow) {
        const bool bArchived = pTrack && pTrack->GetProps().IsArchived();
        m_mute.SetValue(bArchived || nOn ? 1.0f : 0.0f, kChangeSilent);
        RepaintControl(kStripMute);
    }
}

// Built like SetMute, with the track's solo flag in place of its mute flag and no special case for
// archived tracks.
void CTrackStrip::SetSolo(int nOn, int nFlags)
{
    if (nFlags & kPush) {
        if (CTrack* pTrack = GetTrack())
            pTrack->GetProps().SetSolo(nOn ? TRUE : FALSE);
        NotifyTrackHint(kHintTrackProps);
        m_solo.PushValue(nOn ? 1.0f : 0.0f);
    }
    if (nFlags & kShow) {
        m_solo.SetValue(nOn ? 1.0f : 0.0f, kChangeSilent);
        RepaintControl(kStripSolo);
    }
}

// -1 stands for no audio input, which is also the answer without a track; SetArm does not count
// such a strip as armed.
int CTrackStrip::GetAudioInput()
{
    CTrack* pTrack = GetTrack();
    return pTrack ? pTrack->GetProps().GetAudioInput() : -1;
}

DWORD CTrackStrip::GetInputMask()
{
    CTrack* pTrack = GetTrack();
    return pTrack ? pTrack->GetProps().GetInputMask() : 0;
}

// Takes the state from what the button now shows and splits it at one half: 0.5 is on, 0.49 is
// off. Volume and pan ids fall through to nothing, as they have setters of their own.
void CTrackStrip::ApplyControlValue(int nControlId, int nFlags)
{
    switch (nControlId) {
    case kStripMute: SetMute(m_mute.GetValue() >= 0.5f, nFlags); break;
    case kStripSolo: SetSolo(m_solo.GetValue() >= 0.5f, nFlags); break;
    case kStripArm: SetArm(m_arm.GetValue() >= 0.5f, nFlags, 0, FALSE); break;
    default: break;
    }
}

// Arms or disarms the strip and keeps the view's count of armed strips in step. The state is
// reduced to 0 or 1 before it is compared with m_nArmed, so a repeated call ends early unless
// bForce is set. While the transport plays or records the call is refused, and bForce does not get
// round that.
void CTrackStrip::SetArm(int nOn, int nFlags, int /*nIgnored*/, BOOL bForce)
{
    CZentConsoleView* pView = GetConsoleView();
    CMeterTimerPause pause(pView, 1);
    nOn = nOn ? 1 : 0;
    if (nOn == m_nArmed && !bForce)
        return;
    if (IsTransportPlaying())
        return;
    if (IsTransportRecording())
        return;
    // A strip counted as armed leaves the count whatever the new state: it is counted again
    // below when the new state asks for it, so the view counts each strip once.
    if (m_bRegisteredArmed) {
        m_bRegisteredArmed = FALSE;
        if (pView)
            pView->DecrementArmedCount();
    }
    {
        // The lock is held while the armed state and the metering mode change together, so the
        // meter tick does not see one without the other. It is given back before the strip is
        // counted again.
        CStripLockHold lock(pView);
        if (nFlags & kPush) {
            if (CTrack* pTrack = GetTrack())
                pTrack->GetProps().SetRecordArm(nOn);
            m_arm.PushValue(static_cast<float>(nOn));
            NotifyTrackHint(kHintTrackProps);
            const ControlInfo* pInput = FindControlInfo(kStripInputBox);
            // An armed track needs something to record, so the first input is shown when the input
            // box is missing, has no text or shows the "none" text. Disarming leaves the input
            // alone.
            if (nOn && (!pInput || !pInput->pText || *pInput->pText == LoadResString(nullptr, IDS_CONSOLE_STRIP_INPUT_NONE)))
                UpdateInputText(0);
        }
        if (nFlags & kShow) {
            m_arm.SetValue(static_cast<float>(nOn), kChangeSilent);
            RepaintControl(kStripArm);
        }
        m_nArmed = nOn;
        // Hands the present mode in again so that the metering follows the new armed state. It has
        // to come after m_nArmed is stored, since CreatePeakIndicators reads that field to decide
        // on the right light.
        SetPeaksOnlyMetering(m_bPeaksOnlyMetering);
    }
    // The flag is set together with the increment, and the destructor and the next SetArm
    // decrement only when it is set. A strip without an audio input or a view is therefore armed
    // but not counted.
    if (nOn && GetAudioInput() != -1 && pView) {
        pView->IncrementArmedCount();
        m_bRegisteredArmed = TRUE;
    }
}

// Painted controls have no window, so their focus is a flag in the control info while the strip's
// own window holds the keyboard focus. The old mark is cleared first. An id without a control info
// leaves no control marked.
void CZentConsoleStrip::FocusPaintedControl(int nControlId)
{
    for (const auto& [nId, pInfo] : GetControlInfos()) {
        if (pInfo->bFocused) {
            pInfo->bFocused = FALSE;
            RepaintControl(nId);
        }
    }
    if (ControlInfo* pInfo = FindControlInfo(nControlId)) {
        pInfo->bFocused = TRUE;
        RepaintControl(nControlId);
    }
    if (GetSafeHwnd())
        SetFocus();
}

// A click in the main section makes this the current strip and goes no further. Elsewhere the
// mute, solo or arm button under the point is switched, and the new state is worked out from the
// track's own flags and not from the button's picture, so a picture that is out of date cannot
// reverse the result.
void CTrackStrip::OnStripLButtonDown(UINT /*nFlags*/, CPoint point)
{
    if (m_pMainSection) {
        CRect rcMain;
        m_pMainSection->GetRect(&rcMain);
        if (rcMain.PtInRect(point)) {
            if (CZentConsoleView* pView = GetConsoleView())
                pView->SetCurrentTrackStrip(this);
            return;
        }
    }
    const ControlInfo* pInfo = ControlFromPoint(point);
    if (!pInfo)
        return;
    const int nId = pInfo->id;
    CTrack* pTrack = GetTrack();
    switch (nId) {
    case kStripMute:
        // An archived track is shown muted by SetMute whatever its flag says, so the click is
        // dropped before it could change a flag the user does not see.
        if (!pTrack || pTrack->GetProps().IsArchived())
            return;
        SetMute((pTrack->GetProps().GetFlags() & CTrackProps::kMute) ? 0 : 1, kShow | kPush);
        break;
    case kStripSolo:
        SetSolo(pTrack && pTrack->GetProps().IsSolo() ? 0 : 1, kShow | kPush);
        break;
    case kStripArm:
        SetArm(pTrack && pTrack->GetProps().GetRecordArm() ? 0 : 1, kShow | kPush, 0, FALSE);
        break;
    default:
        return;
    }
    FocusPaintedControl(nId);
}

// Windows delivers the second press of a double click as this message and not as another button
// down. Passing it on for mute makes two quick clicks count as two; for solo and arm the second
// press has no effect.
void CTrackStrip::OnStripLButtonDblClk(UINT nFlags, CPoint point)
{
    if (m_pMainSection) {
        CRect rcMain;
        m_pMainSection->GetRect(&rcMain);
        if (rcMain.PtInRect(point))
            return;
    }
    // A double click switches the mute button once more, so it leaves it as it was.
    const ControlInfo* pInfo = ControlFromPoint(point);
    if (pInfo && pInfo->id == kStripMute)
        OnStripLButtonDown(nFlags, point);
}

// Controls with an object get their own menu; a click anywhere else is left to the base class. The
// point is turned into screen coordinates only after that branch, since the base handler expects
// client ones.
void CTrackStrip::OnRButtonDown(UINT nFlags, CPoint point)
{
    const ControlInfo* pInfo = ControlFromPoint(point);
    CBaseConsoleControl* pControl = pInfo ? GetControl(pInfo->id) : nullptr;
    if (!pControl || !GetView()) {
        CZentConsoleStrip::OnRButtonDown(nFlags, point);
        return;
    }
    ClientToScreen(&point);
    GetView()->ShowControlMenu(pControl, point.x, point.y, TRUE);
}

BOOL CTrackStrip::SetSectionState(int nSection, int nState)
{
    return ChangePatchSection(m_pPatchSection.get(), nSection, nState);
}

// Hides the effects band for state 0 and shows it for state 2. Asking for the state it is already
// in, or for another state, gives FALSE and moves nothing. Section 1 is accepted without any
// change, and other sections are refused.
BOOL CZentConsoleStrip::ChangePatchSection(CPatchSection* pSection, int nSection, int nState)
{
    if (nSection == 1)
        return TRUE;
    if (nSection != 0 || !pSection)
        return FALSE;
    if (nState == 0 && pSection->IsVisible())
        pSection->Hide();
    else if (nState == 2 && !pSection->IsVisible())
        pSection->Show();
    else
        return FALSE;
    pSection->Relayout();
    // Moving the strip to where it already stands is done for the layout: Move places the strip's
    // controls again around the band's new height.
    Move(m_rcStrip.left, m_rcStrip.top, FALSE);
    return TRUE;
}

// Meters ----------------------------------------------------------------------------------

void CTrackStrip::ClearMeters()
{
    if (m_pMeter && m_pMeter->GetSafeHwnd())
        m_pMeter->Reset(FALSE);
}

// Asks for a repaint and leaves the stored levels alone. The level meter and the peak lights are
// alternatives on a track strip, so the lights are looked at only when there is no meter.
void CTrackStrip::StopMeters()
{
    if (m_pMeter) {
        if (m_pMeter->GetSafeHwnd())
            m_pMeter->Invalidate(FALSE);
    } else if (m_pLeftPeak && m_pRightPeak) {
        if (m_pLeftPeak->GetSafeHwnd())
            m_pLeftPeak->Invalidate(FALSE);
        if (m_pRightPeak->GetSafeHwnd())
            m_pRightPeak->Invalidate(FALSE);
    }
}

void CTrackStrip::UpdateMeters()
{
    // Called on the schedule thread: reads the source into the meters' data only.
    if (!m_pLevelSource)
        return;
    if (m_pMeter) {
        m_pMeter->Update();
    } else if (m_pLeftPeak && m_pRightPeak) {
        m_pLeftPeak->Update(m_pLevelSource, 0);
        m_pRightPeak->Update(m_pLevelSource, 1);
    }
}

void CTrackStrip::InvalidateMeters()
{
    if (m_pMeter && m_pMeter->GetSafeHwnd())
        m_pMeter->Invalidate(FALSE);
}

// The meter can change its range by itself, so the stored value is brought up to date before it is
// returned. Once the meter is gone the last known range still answers, and CreateMeter gives it to
// the next one.
int CTrackStrip::GetMeterRange()
{
    if (m_pMeter)
        m_nMeterRange = m_pMeter->GetRangeDB();
    return m_nMeterRange;
}

int CTrackStrip::GetMeterDivisions()
{
    if (m_pMeter)
        m_nMeterRange = m_pMeter->GetRangeDB();
    return m_nMeterDivisions;
}

// Stored even without a meter, so that a meter created later starts with this range.
void CTrackStrip::SetMeterRange(int nDecibels)
{
    m_nMeterRange = nDecibels;
    if (m_pMeter)
        m_pMeter->SetRangeDB(nDecibels);
}

void CTrackStrip::SetMeterFlags(int nFlags)
{
    if (!m_pMeter || !m_pMeter->GetSafeHwnd())
        return;
    m_pMeter->SetDisplayOptions(nFlags);
    m_pMeter->Invalidate(FALSE);
}

void CTrackStrip::OnMeterRangeChanged()
{
    if (m_pMeter)
        m_nMeterRange = m_pMeter->GetRangeDB();
}

// Changes the strip over from peak lights to a level meter. When a meter already exists it is kept
// and TRUE is returned, so repeated calls are harmless. The main section holds bare pointers and
// has to be told both when the lights go and when the meter comes.
BOOL CTrackStrip::CreateMeter()
{
    if (m_pLeftPeak && m_pRightPeak) {
        m_pLeftPeak.reset();
        m_pRightPeak.reset();
        if (m_pMainSection)
            m_pMainSection->SetPeakIndicators(nullptr, nullptr);
    }
    if (m_pMeter)
        return TRUE;
    // The new meter stays in a local pointer until it is set up. If its window cannot be created
    // it is destroyed on return, and m_pMeter stays null.
    auto pMeter = std::make_unique<CVerticalMeterCtrl>(GetViewFont(), this);
    if (!pMeter->Create(nullptr, "", WS_CHILD, CRect(0, 0, 0, 0), this, kStripMeter))
        return FALSE;
    MapControlWindow(pMeter.get(), kStripMeter);
    if (m_toolTip.GetSafeHwnd())
        m_toolTip.AddWindowTool(pMeter.get(), LoadResString(nullptr, IDS_CONSOLE_STRIP_METER));
    pMeter->SetRangeDB(m_nMeterRange);
    pMeter->SetDisplayOptions(CMeterCtrl::kShowScale | CMeterCtrl::kShowHeldPeak);
    pMeter->Invalidate(FALSE);
    m_pMeter = std::move(pMeter);
    if (m_pMainSection)
        m_pMainSection->SetMeter(m_pMeter.get());
    return TRUE;
}

BOOL CTrackStrip::IsStereoInput(int nInput)
{
    return CAudChannels::GetInputInterleave(nInput) == 2;
}

// The reverse of CreateMeter: the level meter goes and the peak lights come. With both lights
// present nothing is done. FALSE means that the window of a light it needed could not be created.
BOOL CTrackStrip::CreatePeakIndicators()
{
    if (m_pMeter) {
        m_pMeter.reset();
        if (m_pMainSection)
            m_pMainSection->SetMeter(nullptr);
    }
    if (m_pLeftPeak && m_pRightPeak)
        return TRUE;
    // Builds one light and returns null when its window fails. The window starts hidden and with
    // an empty rectangle; showing and placing it is left to others.
    const auto makePeak = [this](EStripControlIds id) -> std::unique_ptr<CPeakIndicator> {
        auto pPeak = std::make_unique<CPeakIndicator>(0.0f);
        if (!pPeak->Create(nullptr, "", WS_CHILD, CRect(0, 0, 0, 0), this, id))
            return nullptr;
        MapControlWindow(pPeak.get(), id);
        if (m_toolTip.GetSafeHwnd())
            m_toolTip.AddWindowTool(pPeak.get(), LoadResString(nullptr, IDS_CONSOLE_STRIP_PEAK_LIGHT));
        pPeak->Setup(FALSE, PALETTERGB(255, 0, 0), PALETTERGB(0, 255, 0), FALSE, GetSysColor(COLOR_BTNFACE));
        return pPeak;
    };
    if (!m_pLeftPeak) {
        m_pLeftPeak = makePeak(kStripLeftPeak);
        if (!m_pLeftPeak)
            return FALSE;
    }
    // An unarmed strip gets two lights, and an armed one gets the second only for a stereo input.
    // The left light is kept if it exists, so a call after a mono strip has been disarmed adds
    // just the missing right one.
    if (!m_nArmed || IsStereoInput(GetAudioInput())) {
        m_pRightPeak = makePeak(kStripRightPeak);
        if (!m_pRightPeak)
            return FALSE;
    }
    if (m_pMainSection)
        m_pMainSection->SetPeakIndicators(m_pLeftPeak.get(), m_pRightPeak.get());
    return TRUE;
}

// The section's bare pointers are cleared before the windows are destroyed, so it does not hold on
// to meters that are gone.
void CTrackStrip::DestroyMeters()
{
    if (m_pMainSection) {
        m_pMainSection->SetMeter(nullptr);
        m_pMainSection->SetPeakIndicators(nullptr, nullptr);
    }
    m_pMeter.reset();
    m_pLeftPeak.reset();
    m_pRightPeak.reset();
}

CAudioTrackStrip::CAudioTrackStrip(CConsoleStripHost* pView, int nTrack) : CTrackStrip(pView, kAudioTrackStrip, nTrack)
{
    m_nWidth = kWidth;
}

// The order matters: CreateEffectsBand makes the bin's window, and SetTrack then fills it. The
// other way round ShowEffectsChain would find no window and leave the bin empty.
BOOL CAudioTrackStrip::CreateControls(BOOL bWithNameBox)
{
    if (!CBaseConsoleStrip::CreateControls(bWithNameBox))
        return FALSE;
    CreateEffectsBand(kWidth);
    SetTrack(GetTrackNumber());
    return TRUE;
}

void CAudioTrackStrip::SetTrack(int nTrack)
{
    CTrackStrip::SetTrack(nTrack);
    ShowEffectsChain(FALSE);
}

void CAudioTrackStrip::OnUpdate(CWnd*, LPARAM lHint, void*)
{
    if (lHint == kHintEffects)
        ShowEffectsChain(TRUE);
}

// The sender's window in lParam is turned into a control id first. The handlers are tried in order
// and stop at the first that reports the message as used; what is left goes to the base class.
BOOL CAudioTrackStrip::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int nId = ControlIdFromWindow(reinterpret_cast<HWND>(lParam));
    if (HandleFocusAndGroupKeys(wParam, nId) || HandleEffectsBinNotification(nId, HIWORD(wParam), lParam))
        return TRUE;
    return CTrackStrip::OnCommand(wParam, lParam);
}

CAuxStrip::CAuxStrip(CConsoleStripHost* pView, CAuxStripContainer* pGroup, int nBus)
    : CZentConsoleStrip(pView, kAuxBusStrip), m_pGroup(pGroup), m_nBus(nBus)
{
    m_nWidth = kStripWidth;
}

// The bin lets go of its chain before the loop that contains the chain is released.
CAuxStrip::~CAuxStrip()
{
    m_effectsBin.SetChain(nullptr, CPatchPointCtrl::kAudio, FALSE);
    if (m_pLoop)
        m_pLoop->Release();
}

// The loop is fetched here just to learn whether it has a chain, and its reference is given back
// at once; from then on pChain is tested for null but not used. ShowLoopEffects fetches the loop
// again and keeps it. A bus without a chain still gives TRUE, only without a bin.
BOOL CAuxStrip::CreateControls(BOOL bWithNameBox)
{
    if (!CZentConsoleStrip::CreateControls(bWithNameBox))
        return FALSE;
    // Like the main strips' master effects, a bin only for a loop that has a chain.
    IFxLoop* pLoop = nullptr;
    IFxChain* pChain = nullptr;
    CBaseDocument* pDoc = GetDocument();
    if (pDoc && pDoc->GetSeq()->GetFxLoop(m_nBus, &pLoop, &pChain))
        pLoop->Release();
    if (!pChain)
        return TRUE;
    const int nBinTop = GetControlsTop() + 2;
    CreateEffectsBin(m_effectsBin, CRect(1, nBinTop, kStripWidth - 1, nBinTop + kEffectsBinHeight));
    ShowLoopEffects(FALSE);
    return TRUE;
}

void CAuxStrip::OnUpdate(CWnd*, LPARAM lHint, void*)
{
    if (lHint == kHintEffects)
        ShowLoopEffects(TRUE);
}

int CAuxStrip::GetEffectOwnerKind() const
{
    return kEffectOwnerFxLoop;
}

// The new chain goes to the bin before the old loop is released, so the bin does not point into a
// loop that has gone. If the loop is the same as before, the fresh reference keeps it alive
// through the release. When no loop can be had, the earlier one stays.
void CAuxStrip::ShowLoopEffects(BOOL bForce)
{
    CBaseDocument* pDoc = GetDocument();
    IFxLoop* pLoop = nullptr;
    IFxChain* pChain = nullptr;
    if (!m_effectsBin.GetSafeHwnd() || !pDoc || !pDoc->GetSeq()->GetFxLoop(m_nBus, &pLoop, &pChain))
        return;
    // The chain lives inside the loop: the strip holds the loop for the bin.
    m_effectsBin.SetChain(pChain, CPatchPointCtrl::kAudio, bForce);
    if (m_pLoop)
        m_pLoop->Release();
    m_pLoop = pLoop;
}

BOOL CAuxStrip::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int nId = ControlIdFromWindow(reinterpret_cast<HWND>(lParam));
    if (HandleFocusAndGroupKeys(wParam, nId) || HandleEffectsBinNotification(nId, HIWORD(wParam), lParam))
        return TRUE;
    return CZentConsoleStrip::OnCommand(wParam, lParam);
}

CString CAuxStrip::GetNumberText()
{
    CString str;
    str.Format("%d", m_nBus + 1);
    return str;
}

CAuxStripContainer::CAuxStripContainer(CConsoleStripHost* pView) : CZentConsoleStrip(pView, kAuxGroupStrip) {}

CAuxStripContainer::~CAuxStripContainer()
{
    // The aux strips are child windows of the group: they go before the group's window.
    for (auto& pStrip : m_auxStrips) {
        if (pStrip->GetSafeHwnd())
            pStrip->DestroyWindow();
    }
}

// Takes ownership, and widens the group by one strip width: three strips make it 3 * kStripWidth.
// Strips have to be added before CreateControls for their windows to be made by that call.
void CAuxStripContainer::AddAuxStrip(std::unique_ptr<CAuxStrip> pStrip)
{
    m_auxStrips.push_back(std::move(pStrip));
    m_nWidth = kStripWidth * static_cast<int>(std::max<size_t>(1, m_auxStrips.size()));
}

// Creates the aux strips side by side as child windows, starting below the group's own caption
// line. A strip that already has a window is not created a second time. The first window that
// cannot be created ends the method with FALSE.
BOOL CAuxStripContainer::CreateControls(BOOL bWithNameBox)
{
    if (!CZentConsoleStrip::CreateControls(bWithNameBox))
        return FALSE;
    // Each strip's height is later cut by this amount, which makes up for its lower position. With
    // nTop at 40, a strip 400 high becomes 360, and the group comes to 40 + 360 = 400 again.
    const int nTop = GetControlsTop() + GetLineHeightOrDefault();
    int x = 0;
    for (auto& pStrip : m_auxStrips) {
        if (!pStrip->GetSafeHwnd()
            && !pStrip->Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(x, nTop, x + kStripWidth, nTop + 10),
                               this, 0))
            return FALSE;
        pStrip->CreateControls(TRUE);
        // The group stands as tall as a track strip, its caption included.
        pStrip->SetHeight(pStrip->GetStripRect().Height() - nTop);
        pStrip->MoveWindow(x, nTop, pStrip->GetStripRect().Width(), pStrip->GetStripRect().Height(), FALSE);
        x += pStrip->GetStripRect().Width();
    }
    // Measured after the loop, because the group's height follows from its tallest strip.
    const auto [cx, cy] = GetFixedSize();
    m_rcStrip.SetRect(0, 0, cx, cy);
    if (GetSafeHwnd())
        MoveWindow(0, 0, cx, cy, FALSE);
    return TRUE;
}

// The width grows with the number of strips; the height is the controls' top plus the caption line
// plus the tallest strip. An empty group is just its own top part high.
std::pair<int, int> CAuxStripContainer::GetFixedSize()
{
    int nHeight = 0;
    for (const auto& pStrip : m_auxStrips)
        nHeight = std::max(nHeight, pStrip->GetStripRect().Height());
    return {m_nWidth, GetControlsTop() + GetLineHeightOrDefault() + nHeight};
}

// Searches by strip number and not by position in the list, and gives null when no strip carries
// the number.
CAuxStrip* CAuxStripContainer::GetAuxStrip(int nBus) const
{
    for (const auto& pStrip : m_auxStrips) {
        if (pStrip->GetStripNumber() == nBus)
            return pStrip.get();
    }
    return nullptr;
}

// Does not wrap round: the last strip has no next and the first no previous, and both give null,
// as does a strip that is not in this group.
CAuxStrip* CAuxStripContainer::GetNextAuxStrip(CAuxStrip* pStrip, BOOL bForward) const
{
    const auto it = std::find_if(m_auxStrips.begin(), m_auxStrips.end(),
                                 [pStrip](const auto& pEach) { return pEach.get() == pStrip; });
    if (it == m_auxStrips.end())
        return nullptr;
    if (bForward)
        return it + 1 != m_auxStrips.end() ? (it + 1)->get() : nullptr;
    return it != m_auxStrips.begin() ? (it - 1)->get() : nullptr;
}

CBaseConsoleControl* CAuxStripContainer::GetAuxControl(int nBus, int nControlId) const
{
    CAuxStrip* pStrip = GetAuxStrip(nBus);
    return pStrip ? pStrip->GetControl(nControlId) : nullptr;
}

CPatchPointCtrl* CAuxStripContainer::GetAuxEffectsBin(int nBus) const
{
    CAuxStrip* pStrip = GetAuxStrip(nBus);
    return pStrip ? pStrip->GetEffectsBin() : nullptr;
}

// The aux strips receive the console's hints through the group, which passes them on unchanged.
void CAuxStripContainer::OnUpdate(CWnd* pSender, LPARAM lHint, void* pHint)
{
    for (auto& pStrip : m_auxStrips)
        pStrip->OnUpdate(pSender, lHint, pHint);
}

CMainStrip::CMainStrip(CConsoleStripHost* pView, int nBus) : CZentConsoleStrip(pView, kMainBusStrip), m_nBus(nBus)
{
    // The balance slider draws from the shared control pictures; the strip holds them.
    LoadSharedBitmaps();
}

// The bin drops its chain before the master effects that contain it are released. The window goes
// while this is still a CMainStrip, so that OnDestroy reaches the DetachControls below; in a base
// destructor the override would no longer be called.
CMainStrip::~CMainStrip()
{
    m_effectsBin.SetChain(nullptr, 0, FALSE);
    if (m_pMasterEffects)
        m_pMasterEffects->Release();
    // The controls leave their parameters (OnDestroy) while the whole strip still exists.
    if (GetSafeHwnd())
        DestroyWindow();
    // Pairs with the load in the constructor and comes last, after the windows that draw with the
    // pictures are gone.
    ReleaseSharedBitmaps();
}

// Builds the controls at the origin with their right sizes, since Move gives them their places.
// Then come the painted fields, the strip's height and the values on show, and the link to the
// parameters is made last. A balance or volume whose window fails is skipped without failing the
// strip.
BOOL CMainStrip::CreateControls(BOOL bWithNameBox)
{
    m_nWidth = kStripWidth;
    if (!CZentConsoleStrip::CreateControls(bWithNameBox))
        return FALSE;
    const int nLine = GetLineHeightOrDefault();
    if (HasMasterEffects()) {
        const int nBinTop = GetControlsTop() + 2;
        CreateEffectsBin(m_effectsBin, CRect(1, nBinTop, kStripWidth - 1, nBinTop + kEffectsBinHeight));
    }
    // The bin's band, which the strip can collapse.
    m_pPatchSection = std::make_unique<CPatchSection>(m_effectsBin.GetSafeHwnd() ? &m_effectsBin : nullptr,
                                                      kPatchSectionWidth, -1);
    m_pPatchSection->Show();
    // PlacePatchSection returns the band's bottom edge, so the difference is the height the band
    // takes up, with the gap above it included.
    const int nBandHeight = PlacePatchSection() - GetControlsTop();
    const int nTop = GetControlsTop() + nLine;

    // Balance: the slider's pictures step by 1/128 of its range.
    if (m_balance.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, kBalanceWidth, kBalanceHeight), this,
                         kStripBalance)) {
        // Works on a scale from 0 to 127 with 64 as the middle, the same scale the volume uses.
        m_balance.Setup(0.0f, 127.0f, 0.0f, 0.0f, 127.0f, 0, kConsoleDefaultColor, "");
        m_balance.SetDefault(64.0f);
        m_balance.SetFineStep(1.0f / 128.0f);
        AddWindowControl(&m_balance, kStripBalance);
        SetMainControlSetup(m_balance, kStripBalance, IDS_MAIN_STRIP_BALANCE_NAME, 2);
        auto& address = m_balance.GetControlAddress();
        address[2] = 10;
        address[3] = m_nBus;
        SetControlRange(&m_balance, 0.0f, 127.0f);
    }

    // Volume: 101 of 127 is unity gain.
    if (m_volume.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, kVolumeWidth, kVolumeHeight), this,
                        kStripVolume)) {
        AddWindowControl(&m_volume, kStripVolume);
        SetMainControlSetup(m_volume, kStripVolume, IDS_MAIN_STRIP_VOLUME_NAME, 1);
        m_volume.SetRange(0.0f, 127.0f, 0.0f, 0.0f, 127.0f);
        m_volume.SetColor(kConsoleDefaultColor);
        m_volume.SetDefault(static_cast<float>(kUnityPosition));
        SetControlRange(&m_volume, 0.0f, 127.0f);
        InitFaderScale(m_volume);
        // Buses are spread over the address in groups of eight: bus 10 gives 40 + 10 / 8 = 41 and
        // (10 % 8) * 2 = 4. Each group shares one value in the first slot, and its buses stand two
        // apart in the second.
        auto& address = m_volume.GetControlAddress();
        address[2] = 40 + m_nBus / 8;
        address[3] = (m_nBus % 8) * 2;
    }

    CreateMeters();
    // Entered from the left, the focus lands on the first window control.
    m_pFirstFocusControl = m_effectsBin.GetSafeHwnd() ? static_cast<CWnd*>(&m_effectsBin) : &m_volume;

    // The output field is given an empty text so that its info owns a string, which SetOutput
    // later writes through the pointer. The interleave field is drawn as a picture and gets none.
    const CString strEmpty;
    AddControlInfo(kMainOutputField, CRect(0, nTop, kStripWidth, nTop + nLine + 2), &strEmpty,
                   LoadResString(nullptr, IDS_MAIN_STRIP_OUTPUT_TIP));
    const int nInterleaveLeft = (kStripWidth - kInterleaveWidth) / 2;
    AddControlInfo(kMainInterleaveField,
                   CRect(nInterleaveLeft, nTop, nInterleaveLeft + kInterleaveWidth, nTop + kInterleaveHeight), nullptr,
                   CString());
    // With no flags set nothing is written to the document and nothing is repainted; the call just
    // gives the field its tip.
    SetInterleave(GetAutoInterleave(), 0);
    m_rcStrip.right = m_rcStrip.left + kStripWidth;
    // The fader and the balance above it stand between the name box and the output field.
    m_rcStrip.bottom = std::max<int>(m_rcStrip.bottom, GetControlsTop() + kBalanceTopFromFoot + nLine + 4 +
                                                           kInterleaveHeight + kMeterHeight + 12 + nBandHeight);
    // Shows the present output without kPlayOutput, so building the strip neither pauses the
    // engine nor notifies the views.
    SetOutput(GetOutput(), kShowOutput);
    // The number is the one the strip already has, so this fills the bin and the name but does not
    // retarget the controls. ConnectControls below binds them to their parameters.
    SetBus(m_nBus);
    ConnectControls();
    if (GetSafeHwnd())
        MoveWindow(0, 0, m_rcStrip.Width(), m_rcStrip.Height(), FALSE);
    return TRUE;
}

// The bus number goes into the visible name counted from 1, so bus 0 is named as 1. The strip and
// the id let the control find its way back to this strip.
void CMainStrip::SetMainControlSetup(CZentConsoleControl& control, EStripControlIds id, UINT nNameId, int nRole)
{
    CString strName;
    strName.Format(LoadResString(nullptr, nNameId), m_nBus + 1);
    control.SetName(strName);
    control.SetRole(nRole);
    control.SetStrip(this);
    control.SetControlId(id);
    control.GetControlAddress()[1] = m_nReservedTrack;
}

// Each gain is 10 to the power of dB / 20: -6 dB gives 0.50119, and the unlabelled 0.17783 stands
// at -15 dB. The position is that gain passed through the fader law, scaled to 127 and cut to a
// whole step, so the marks fall on positions of the volume's own range.
void CMainStrip::InitFaderScale(CZentConsoleFader& fader)
{
    // Gains whose fader positions carry a mark; the first mark stands at the bottom itself.
    static const struct
    {
        const char* pszLabel;
        float fGain;
    } kMarks[] = {
        {"-\xA5", 0.0f},  {"", 0.001f},   {"-40", 0.01f},  {"", 0.03162f},     {"-20", 0.1f},
        {"", 0.17783f},   {"-10", 0.31623f}, {"", 0.39811f}, {"-6", 0.50119f}, {"-3", 0.70795f},
        {"0", 1.0f},      {"3", 1.41254f},   {"6", 1.99526f},
    };
    fader.SetTitle("dB");
    fader.SetMarkCount(static_cast<int>(std::size(kMarks)));
    for (int i = 0; i < static_cast<int>(std::size(kMarks)); ++i) {
        // A gain of zero has no finite value in decibels, so it is set to the bottom directly and
        // does not go through the fader law.
        const float fPosition =
            kMarks[i].fGain <= 0.0f ? 0.0f : static_cast<float>(static_cast<int>(GainToFaderPosition(kMarks[i].fGain) * 127.0f));
        fader.SetMark(i, kMarks[i].pszLabel, fPosition, 0);
    }
}

// Binds volume and balance to the bus's parameters. Parameter values run from 0 to 1, so the
// volume's default is 101 / 127, about 0.795, and the balance rests at 0.5. If the volume fails,
// the balance is not connected. Hints about hardware and effects call this again.
HRESULT CMainStrip::ConnectControls()
{
    CString strName;
    strName.Format(LoadResString(nullptr, IDS_MAIN_STRIP_CONNECTION_NAME), m_nBus);
    HRESULT hr = m_volume.Connect(strName, static_cast<double>(kUnityPosition) / 127.0, ParamConnectionIds::kStripKind,
                                  kMainBusOwnerClass, m_nBus, GUID_NULL, GUID_NULL, GUID_NULL, PARAMKIND_AudioVolume,
                                  LoadResString(nullptr, IDS_CONSOLE_STRIP_VOLUME_PARAM), -1);
    if (FAILED(hr))
        return hr;
    return m_balance.Connect(strName, 0.5, ParamConnectionIds::kStripKind, kMainBusOwnerClass, m_nBus, GUID_NULL,
                             GUID_NULL, GUID_NULL, PARAMKIND_AudioPan,
                             LoadResString(nullptr, IDS_CONSOLE_STRIP_PAN_PARAM), -1);
}

void CMainStrip::ApplyVolume(float fValue, int nFlags)
{
    ApplyContinuous(m_volume, fValue, nFlags);
}

void CMainStrip::ApplyBalance(float fValue, int nFlags)
{
    ApplyContinuous(m_balance, fValue, nFlags);
}

// Common path for volume and balance, with kPlayOutput and kShowOutput as independent flags.
// OnCommand passes kPlayOutput alone, because the control it hears from already shows the value.
void CMainStrip::ApplyContinuous(CZentConsoleControl& control, float fValue, int nFlags)
{
    if (nFlags & kPlayOutput) {
        control.PushValue(fValue);
        MarkDocumentModified();
    }
    if (nFlags & kShowOutput)
        control.SetValue(fValue, kChangeByStripPushed);
}

void CMainStrip::AddFaderControls(std::vector<CBaseConsoleControl*>& list)
{
    list.push_back(&m_volume);
    list.push_back(&m_balance);
}

CBaseConsoleControl* CMainStrip::GetControl(int nControlId)
{
    return ContinuousControl(nControlId);
}

// Null marks an id that has no slider or fader behind it. OnCommand and FocusByOrder use that to
// tell these window controls from the painted fields and the bin.
CZentConsoleControl* CMainStrip::ContinuousControl(int nControlId)
{
    switch (nControlId) {
    case kStripVolume: return &m_volume;
    case kStripBalance: return &m_balance;
    default: return nullptr;
    }
}

HRESULT CMainStrip::RefreshControls()
{
    const HRESULT hr = m_volume.RefreshFromParameter(TRUE);
    if (FAILED(hr))
        return hr;
    return m_balance.RefreshFromParameter(TRUE);
}

// Reached from OnDestroy in the shared base when the window goes.
void CMainStrip::DetachControls(BOOL bAll)
{
    m_volume.DetachFromParameter(bAll);
    m_balance.DetachFromParameter(bAll);
}

// Once the shared handlers have passed, messages from the volume and the balance are answered here
// and end with TRUE, including those without an action. Other senders go to the base class.
BOOL CMainStrip::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nNotification = HIWORD(wParam);
    const int nId = ControlIdFromWindow(reinterpret_cast<HWND>(lParam));
    if (HandleFocusAndGroupKeys(wParam, nId) || HandleEffectsBinNotification(nId, nNotification, lParam))
        return TRUE;
    CZentConsoleControl* pControl = ContinuousControl(nId);
    if (!pControl)
        return CZentConsoleStrip::OnCommand(wParam, lParam);
    switch (nNotification) {
    // Keys that move the focus were used up by HandleFocusAndGroupKeys and do not get this far.
    case kCtrlNotifyKeyDown:
        // Any key but the menu key moved the control.
        if (!ShowMenuOnMenuKey(lParam, pControl))
            ApplyContinuous(*pControl, pControl->GetValue(), kPlayOutput);
        break;
    // Dragging pushes the value at each step, so the sound follows the hand and does not wait for
    // the release.
    case kCtrlNotifyDragStart:
    case kCtrlNotifyDrag:
    case kCtrlNotifyReset:
        ApplyContinuous(*pControl, pControl->GetValue(), kPlayOutput);
        break;
    case kCtrlNotifyValueChanged:
        // A value the parameter moved the control to is never pushed back to it.
        if (pControl->GetChangeSource() == kChangeToPush)
            ApplyContinuous(*pControl, pControl->GetValue(), kPlayOutput);
        break;
    default:
        break;
    }
    return TRUE;
}

// Keeps the strip in step with changes made elsewhere. Name and output are read again from the
// audio document, levels from their parameters, and the meter source is let go and taken again
// around a rebuild of the audio graph.
void CMainStrip::OnUpdate(CWnd* /*pSender*/, LPARAM lHint, void* pHint)
{
    switch (lHint) {
    case kHintTrackOutput:
    case kHintAudioConfig:
        if (CZentConsoleView* pView = GetConsoleView(); pView && pView->GetAudDocument())
            SetName(pView->GetAudDocument()->GetVirtualBusDescription(m_nBus));
        SetOutput(GetOutput(), kShowOutput);
        break;
    case kHintNowTime:
        // Envelopes move the bus's levels as the now time moves.
        if (pHint != m_pLastVolPanObject) {
            m_pLastVolPanObject = pHint;
            RefreshControls();
        }
        break;
    case kHintHardwareState:
        ConnectControls();
        break;
    case kHintEffects:
        ShowMasterEffects(TRUE);
        ConnectControls();
        break;
    case kHintRedraw:
        RecheckDisplayColors();
        if (GetSafeHwnd())
            Invalidate(FALSE);
        break;
    // The level source belongs to the graph about to be replaced, so it is released before the
    // rebuild. StartMeter takes a new one afterwards, or does nothing when playback metering is
    // off.
    case kHintGraphRebuilding:
        StopMeter();
        break;
    case kHintGraphRebuilt:
        StartMeter();
        break;
    default:
        break;
    }
}

// The base move comes first, since the places below are measured from the strip's rectangle. They
// count upwards from nFoot, one text line above the bottom edge: a strip 400 high with 16-pixel
// lines has nFoot 384 and wants the output field's top at 380.
void CMainStrip::Move(int x, int y, BOOL bRefit)
{
    CZentConsoleStrip::Move(x, y, bRefit);
    const int nFoot = m_rcStrip.Height() - GetLineHeightOrDefault();
    const int nMiddle = m_rcStrip.Width() / 2;
    // The output field stands at the strip's foot, the fader and the balance above it.
    if (ControlInfo* pInfo = FindControlInfo(kMainOutputField)) {
        const int nTop = nFoot - 4;
        if (nTop > pInfo->rect.top) {
            pInfo->rect.OffsetRect(0, nTop - pInfo->rect.top);
            UpdateControlTip(*pInfo);
        }
    }
    if (m_volume.GetSafeHwnd())
        m_volume.MoveWindow(nMiddle - 16, nFoot - kFaderTopFromFoot, kVolumeWidth, kVolumeHeight, FALSE);
    if (m_balance.GetSafeHwnd())
        m_balance.MoveWindow(m_rcLayout.left, nFoot - kBalanceTopFromFoot, kBalanceWidth, kBalanceHeight, FALSE);
    // The interleave field sits just above the balance.
    if (ControlInfo* pInfo = FindControlInfo(kMainInterleaveField)) {
        const int nBottom = nFoot - kBalanceTopFromFoot - 4;
        pInfo->rect = CRect((m_rcStrip.Width() - kInterleaveWidth) / 2, nBottom - kInterleaveHeight,
                            (m_rcStrip.Width() - kInterleaveWidth) / 2 + kInterleaveWidth, nBottom);
        UpdateControlTip(*pInfo);
        // The meter fills the room between the effects bin and the interleave field; the peak
        // lights stand just above the field.
        const int nMeterTop = PlacePatchSection() + 6;
        if (m_pMeter && m_pMeter->GetSafeHwnd())
            m_pMeter->MoveWindow(nMiddle - 10, nMeterTop, kMeterWidth,
                                 std::max(pInfo->rect.top - 8 - nMeterTop, 0), FALSE);
        // The lights are 24 high and end 4 above the field, so for a field at 200 they cover 172
        // to 196.
        const int nLightTop = pInfo->rect.top - 4 - 24;
        if (m_pLeftPeak && m_pLeftPeak->GetSafeHwnd())
            m_pLeftPeak->MoveWindow(nMiddle - 16, nLightTop, 12, 24, FALSE);
        if (m_pRightPeak && m_pRightPeak->GetSafeHwnd())
            m_pRightPeak->MoveWindow(nMiddle + 4, nLightTop, 12, 24, FALSE);
    }
}

// Returns the bottom edge of the band, from which the meter's top and the strip's height are
// worked out. Without a section it gives the place where the band would begin.
int CMainStrip::PlacePatchSection()
{
    const int nTop = GetControlsTop() + 2;
    if (!m_pPatchSection)
        return nTop;
    m_pPatchSection->MoveTo(CPoint(m_rcLayout.left + 1, nTop));
    CRect rcBand;
    m_pPatchSection->GetRect(&rcBand);
    return rcBand.bottom;
}

BOOL CMainStrip::SetSectionState(int nSection, int nState)
{
    return ChangePatchSection(m_pPatchSection.get(), nSection, nState);
}

// Before the controls exist the colour is kept by the base class alone; CreateMeters picks it up
// from there for the meter.
void CMainStrip::SetBackColor(COLORREF crColor)
{
    CZentConsoleStrip::SetBackColor(crColor);
    if (!IsCreated())
        return;
    m_volume.SetColor(crColor);
    m_balance.SetColor(crColor);
    if (m_pMeter && m_pMeter->GetSafeHwnd()) {
        m_pMeter->SetBackColor(crColor);
        m_pMeter->Invalidate(FALSE);
    }
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

// Creates the level meter and both lights together, unlike a track strip, which holds one kind at
// a time. ShowMeterWindows then decides which of them is seen. A window that fails leaves its
// pointer null, and the other meter methods test for that.
void CMainStrip::CreateMeters()
{
    CZentConsoleView* pView = GetConsoleView();
    // Taken as a copy, with built-in values when there is no view to ask.
    const CMeterSettings settings = pView ? pView->GetMainMeters() : CMeterSettings{1, 1, 5, 60, kTapBusPostMixer};
    m_nMeterRange = settings.nRange;
    auto pMeter = std::make_unique<CVerticalMeterCtrl>(GetViewFont(), this);
    if (pMeter->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, kMeterWidth, kMeterHeight), this, kStripMeter)) {
        MapControlWindow(pMeter.get(), kStripMeter);
        if (m_toolTip.GetSafeHwnd())
            m_toolTip.AddWindowTool(pMeter.get(), LoadResString(nullptr, IDS_MAIN_STRIP_METER_TIP));
        pMeter->SetDisplayOptions(settings.nFlags);
        pMeter->SetRangeDB(m_nMeterRange);
        pMeter->SetBackColor(GetBackColor());
        m_pMeter = std::move(pMeter);
    }
    const auto makePeak = [this](EStripControlIds id, UINT nTipId) -> std::unique_ptr<CPeakIndicator> {
        auto pPeak = std::make_unique<CPeakIndicator>(0.0f);
        if (!pPeak->Create(nullptr, "", WS_CHILD, CRect(0, 0, 12, 24), this, id))
            return nullptr;
        MapControlWindow(pPeak.get(), id);
        if (m_toolTip.GetSafeHwnd())
            m_toolTip.AddWindowTool(pPeak.get(), LoadResString(nullptr, nTipId));
        pPeak->Setup(FALSE, PALETTERGB(255, 0, 0), PALETTERGB(0, 255, 0), FALSE, GetSysColor(COLOR_BTNFACE));
        return pPeak;
    };
    m_pLeftPeak = makePeak(kStripLeftPeak, IDS_MAIN_STRIP_LEFT_PEAK_TIP);
    m_pRightPeak = makePeak(kStripRightPeak, IDS_MAIN_STRIP_RIGHT_PEAK_TIP);
    ShowMeterWindows();
}

// Three cases: with playback metering off everything is hidden, with it on the level meter shows,
// and with peaks-only on as well the two lights show in its place.
void CMainStrip::ShowMeterWindows()
{
    const BOOL bLights = m_bPlaybackMetering && m_bPeaksOnlyMetering;
    if (m_pMeter && m_pMeter->GetSafeHwnd())
        m_pMeter->ShowWindow(m_bPlaybackMetering && !bLights ? SW_SHOW : SW_HIDE);
    for (CPeakIndicator* pLight : {m_pLeftPeak.get(), m_pRightPeak.get()}) {
        if (pLight && pLight->GetSafeHwnd())
            pLight->ShowWindow(bLights ? SW_SHOW : SW_HIDE);
    }
}

// Takes a level source for the bus at the console's tap. A source already held, or metering
// switched off, counts as success with nothing done. Without a view or an audio document the
// result is E_POINTER, and a failed request passes its own code on.
HRESULT CMainStrip::StartMeter()
{
    if (m_pLevelSource || !m_bPlaybackMetering)
        return 0;
    CZentConsoleView* pView = GetConsoleView();
    CAudDocument* pAudio = pView ? pView->GetAudDocument() : nullptr;
    if (!pView || !pAudio)
        return E_POINTER;
    const CMeterSettings& settings = pView->GetMainMeters();
    IVUMeter* pSource = nullptr;
    const HRESULT hr = CAudChannels::GetVUMeter(pAudio, settings.nTap, m_nBus, &pSource);
    if (FAILED(hr))
        return hr;
    pSource->SetFlags(settings.nStyle);
    // The source is fetched and given its style first, and only the pointer is stored under the
    // lock. The meter tick thus finds either no source or one that is ready, and the lock is held
    // briefly.
    pView->EnterStripLock();
    m_pLevelSource = pSource;
    pView->LeaveStripLock();
    if (m_pMeter && m_pMeter->GetSafeHwnd()) {
        m_pMeter->SetDisplayOptions(settings.nFlags);
        m_pMeter->SetRangeDB(m_nMeterRange);
        m_pMeter->Invalidate(FALSE);
    }
    return S_OK;
}

// The pointer is taken out of the strip under the lock and released after it. A tick that holds
// the lock finishes with the old source first, and the next one finds null, so the source is not
// released while it is being read. Calling it with no source does no harm.
void CMainStrip::StopMeter()
{
    CZentConsoleView* pView = GetConsoleView();
    if (pView)
        pView->EnterStripLock();
    IVUMeter* pSource = std::exchange(m_pLevelSource, nullptr);
    if (pView)
        pView->LeaveStripLock();
    if (pSource)
        pSource->Release();
}

void CMainStrip::ClearMeters()
{
    if (m_pMeter && m_pMeter->GetSafeHwnd())
        m_pMeter->Reset(TRUE);
}

void CMainStrip::StopMeters()
{
    if (m_pMeter && m_pMeter->GetSafeHwnd())
        m_pMeter->Reset(FALSE);
    for (CPeakIndicator* pLight : {m_pLeftPeak.get(), m_pRightPeak.get()}) {
        if (pLight)
            pLight->TurnOff();
    }
}

// Both kinds of meter exist here, so the mode flag decides which one is fed; a track strip goes by
// which one exists. Without a source nothing is read.
void CMainStrip::UpdateMeters()
{
    if (!m_pLevelSource)
        return;
    if (m_bPeaksOnlyMetering) {
        if (m_pLeftPeak && m_pRightPeak) {
            m_pLeftPeak->Update(m_pLevelSource, 0);
            m_pRightPeak->Update(m_pLevelSource, 1);
        }
    } else if (m_pMeter) {
        m_pMeter->Update();
    }
}

int CMainStrip::GetMeterDivisions()
{
    return m_pMeter ? m_pMeter->GetStepDB() : CZentConsoleStrip::GetMeterDivisions();
}

// The stored value is what StartMeter hands to the meter again, so the range outlasts a stop and
// start.
void CMainStrip::SetMeterRange(int nDecibels)
{
    m_nMeterRange = nDecibels;
    if (m_pMeter && m_pMeter->GetSafeHwnd())
        m_pMeter->SetRangeDB(nDecibels);
}

void CMainStrip::SetMeterFlags(int nFlags)
{
    if (!m_pMeter || !m_pMeter->GetSafeHwnd())
        return;
    m_pMeter->SetDisplayOptions(nFlags);
    m_pMeter->Invalidate(FALSE);
}

void CMainStrip::InvalidateMeters()
{
    if (m_pMeter && m_pMeter->GetSafeHwnd())
        m_pMeter->Invalidate(FALSE);
}

// Reaches the running source only. A source taken later gets its style from the view's settings in
// StartMeter.
void CMainStrip::SetMeterStyle(int nStyle)
{
    if (m_pLevelSource)
        m_pLevelSource->SetFlags(nStyle);
}

void CMainStrip::SetMeterTap(int /*nTap*/)
{
    // The level meter is taken again at the console's tap, which the view has just stored.
    if (!m_pLevelSource)
        return;
    // The stop has to come first, because StartMeter returns at once while a source is still held.
    StopMeter();
    StartMeter();
}

// The base class stores the flag first, as ShowMeterWindows and StartMeter read it. When switching
// off, the source goes before the displays are cleared, so that a late tick cannot put a level
// back on them.
void CMainStrip::SetPlaybackMetering(BOOL bOn)
{
    CZentConsoleStrip::SetPlaybackMetering(bOn);
    ShowMeterWindows();
    if (bOn) {
        StartMeter();
    } else {
        StopMeter();
        StopMeters();
    }
}

void CMainStrip::SetPeaksOnlyMetering(BOOL bOn)
{
    CZentConsoleStrip::SetPeaksOnlyMetering(bOn);
    ShowMeterWindows();
    // Only the project the engine plays is metered; a switch in another lets its meter go.
    if (m_bPlaybackMetering && IsPlayingProject())
        StartMeter();
    else
        StopMeter();
}

// A null audio document is ruled out before the comparison. Otherwise a console without one would
// match a transport that plays nothing.
BOOL CMainStrip::IsPlayingProject() const
{
    CZentConsoleView* pView = GetConsoleView();
    return pView && pView->GetAudDocument() && CAudTransport::m_pPlayDoc == pView->GetAudDocument();
}

// A strip without a bin has nothing to show, which counts as success. When the bus has no master
// effects the result is FALSE and the bin keeps its chain. As in ShowLoopEffects, the new chain is
// set before the old holder is released.
BOOL CMainStrip::ShowMasterEffects(BOOL bForce)
{
    if (!m_effectsBin.GetSafeHwnd())
        return TRUE;
    CBaseDocument* pDoc = GetDocument();
    IFxMaster* pMaster = nullptr;
    IFxChain* pChain = nullptr;
    if (!pDoc || !pDoc->GetSeq()->GetFxMaster(m_nBus, &pMaster, &pChain))
        return FALSE;
    // The chain lives inside the master effects: the strip holds the master for the bin.
    m_effectsBin.SetChain(pChain, 0, bForce);
    if (m_pMasterEffects)
        m_pMasterEffects->Release();
    m_pMasterEffects = pMaster;
    return TRUE;
}

int CMainStrip::GetEffectOwnerKind() const
{
    return kEffectOwnerMaster;
}

// Asks about the document as a whole and not about this bus, so the result decides whether a bin
// is made at all. ShowMasterEffects finds out whether the bus has a chain to put in it.
BOOL CMainStrip::HasMasterEffects() const
{
    CZentConsoleView* pView = GetConsoleView();
    CAudDocument* pAudio = pView ? pView->GetAudDocument() : nullptr;
    return pAudio && pAudio->GetFxMasterCount() > 0;
}

namespace {

// The order Tab follows through the strip. It mixes painted fields with real windows, and
// FocusByOrder gives each kind its focus in its own way.
constexpr std::array<EStripControlIds, 6> kMainFocusOrder = {
    kStripNameBox, kStripEffectsBin, kMainInterleaveField, kStripVolume, kStripBalance, kMainOutputField,
};

int MainFocusIndex(int nControlId)
{
    const auto* it = std::find(kMainFocusOrder.begin(), kMainFocusOrder.end(), nControlId);
    return it != kMainFocusOrder.end() ? static_cast<int>(it - kMainFocusOrder.begin()) : -1;
}

}   // namespace

// From the volume at index 3 the focus goes to 4, the balance. An id outside the order starts at
// the front; from the last entry the index runs past the end, and FocusByOrder leaves the strip.
BOOL CMainStrip::FocusNext(int nControlId)
{
    const int nIndex = MainFocusIndex(nControlId);
    return FocusByOrder(nIndex < 0 ? 0 : nIndex + 1, TRUE);
}

// An id outside the order starts at the last entry. From the name box at index 0 the result is -1,
// which leads to the previous strip.
BOOL CMainStrip::FocusPrevious(int nControlId)
{
    const int nIndex = MainFocusIndex(nControlId);
    return FocusByOrder(nIndex < 0 ? static_cast<int>(kMainFocusOrder.size()) - 1 : nIndex - 1, FALSE);
}

// Gives the focus to an entry of kMainFocusOrder, or passes it to the neighbouring strip when the
// index lies off either end. TRUE means that the focus stayed in this strip.
BOOL CMainStrip::FocusByOrder(int nIndex, BOOL bForward)
{
    // A strip without a bin steps over its entry in the direction of travel: from the name box
    // forward the index goes from 1 to 2, and from the interleave field backward from 1 to 0.
    if (nIndex >= 0 && nIndex < static_cast<int>(kMainFocusOrder.size()) &&
        kMainFocusOrder[static_cast<size_t>(nIndex)] == kStripEffectsBin && !m_effectsBin.GetSafeHwnd())
        nIndex += bForward ? 1 : -1;
    // The painted mark is cleared before the index is checked, so it also goes when the focus
    // leaves for another strip or for a window control.
    for (const auto& [nId, pInfo] : GetControlInfos()) {
        if (pInfo->bFocused) {
            pInfo->bFocused = FALSE;
            RepaintControl(nId);
        }
    }
    if (nIndex < 0 || nIndex >= static_cast<int>(kMainFocusOrder.size())) {
        if (CZentConsoleView* pView = GetConsoleView(); pView && bForward)
            pView->FocusNextStrip(this, FALSE);
        else if (pView)
            pView->FocusPreviousStrip(this, FALSE);
        return FALSE;
    }
    const EStripControlIds id = kMainFocusOrder[static_cast<size_t>(nIndex)];
    if (id == kStripEffectsBin) {
        m_effectsBin.SetFocus();
        return TRUE;
    }
    if (CZentConsoleControl* pControl = ContinuousControl(id)) {
        pControl->SetFocus();
        return TRUE;
    }
    FocusPaintedControl(id);
    return TRUE;
}

// Answers 2, stereo, when there is no audio document or the document gives no positive number.
int CMainStrip::GetAutoInterleave()
{
    CZentConsoleView* pView = GetConsoleView();
    CAudDocument* pAudio = pView ? pView->GetAudDocument() : nullptr;
    const int nInterleave = pAudio ? pAudio->GetVirtualBusInterleave(m_nBus) : -1;
    return nInterleave > 0 ? nInterleave : 2;
}

// Anything other than 2 is stored as mono. The tip is renewed whatever the flags are and reads the
// interleave back from the document, so it has to come after the new value is written.
void CMainStrip::SetInterleave(int nInterleave, int nFlags)
{
    const bool bStereo = nInterleave == 2;
    if (nFlags & kPlayOutput) {
        CZentConsoleView* pView = GetConsoleView();
        CAudDocument* pAudio = pView ? pView->GetAudDocument() : nullptr;
        CBaseDocument* pDoc = GetDocument();
        if (pAudio && pDoc) {
            // The guard's scope covers just the change, so the engine is paused for it and free
            // again before the document is marked as modified.
            CPauseEngine guard(pDoc->GetSeq());
            pAudio->SetVirtualBusInterleave(m_nBus, bStereo ? 2 : 1);
        }
        MarkDocumentModified();
    }
    if (nFlags & kShowOutput)
        RepaintControl(kMainInterleaveField);
    if (ControlInfo* pInfo = FindControlInfo(kMainInterleaveField)) {
        const CString strTip =
            LoadResString(nullptr, GetAutoInterleave() == 2 ? IDS_INTERLEAVE_STEREO_MANUAL : IDS_INTERLEAVE_MONO_MANUAL);
        UpdateControlTip(*pInfo, &strTip);
    }
}

// The two fields are cut out of the clip region while the background is painted, which spares them
// a coat of background under their own drawing. The region is then removed again; otherwise the
// fields themselves would be clipped away.
void CMainStrip::OnPaint()
{
    CPaintDC dc(this);
    const ControlInfo* pOutput = FindControlInfo(kMainOutputField);
    const ControlInfo* pInterleave = FindControlInfo(kMainInterleaveField);
    for (const ControlInfo* pField : {pOutput, pInterleave}) {
        if (pField)
            dc.ExcludeClipRect(pField->rect.left, pField->rect.top, pField->rect.right, pField->rect.bottom);
    }
    PaintBackground(&dc);
    dc.SelectClipRgn(nullptr);
    CFont* pOldFont = dc.SelectObject(GetViewFont() ? GetViewFont() : &g_fontDialog);
    const COLORREF crOldBack = dc.SetBkColor(GetSysColor(COLOR_BTNFACE));
    const COLORREF crOldText = dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
    const int nOldMode = dc.SetBkMode(TRANSPARENT);
    PaintNameBox(&dc);
    if (pOutput)
        DrawTextBox(&dc, *pOutput);
    if (pInterleave) {
        CStripBitmaps& bitmaps = GetStripBitmaps();
        // The picture is drawn from a copy of the field's info with a smaller rectangle, so the
        // field's own rectangle, which hit testing relies on, stays as it is. The focus mark is
        // carried over.
        CRect rcPicture = pInterleave->rect;
        rcPicture.DeflateRect(1, 1, 3, 1);
        const ControlInfo picture{pInterleave->id, rcPicture, nullptr, pInterleave->bFocused};
        DrawBitmapButton(&dc, picture,
                         GetAutoInterleave() == 2 ? &bitmaps.interleaveStereo : &bitmaps.interleaveMono, nullptr);
    }
    dc.SetBkMode(nOldMode);
    dc.SetTextColor(crOldText);
    dc.SetBkColor(crOldBack);
    dc.SelectObject(pOldFont);
}

// The new number is stored first, because the effects and the name are looked up through m_nBus.
// The old one is kept to tell a real change from a repeat: CreateControls passes the same bus and
// so retargets nothing.
void CMainStrip::SetBus(int nBus)
{
    const int nOld = m_nBus;
    m_nBus = nBus;
    // A bin that cannot show the new bus's effects leaves the name and controls to follow all
    // the same.
    ShowMasterEffects(FALSE);
    CZentConsoleView* pView = GetConsoleView();
    if (CAudDocument* pAudio = pView ? pView->GetAudDocument() : nullptr)
        SetName(pAudio->GetVirtualBusDescription(m_nBus));
    // The bus's levels are told apart by parameter id alone: the number stays unset.
    if (nBus != nOld) {
        m_volume.Retarget(nBus, -1);
        m_balance.Retarget(nBus, -1);
    }
}

// The shared edit sets the name on the strip; this override then stores it as the bus's
// description. When that succeeds the views get an output hint with -1 in place of a track number,
// and main strips answer it by reading their names again.
BOOL CMainStrip::EditName(int nKey, CTrack* /*pTrack*/)
{
    if (!CZentConsoleStrip::EditName(nKey, nullptr))
        return FALSE;
    CZentConsoleView* pView = GetConsoleView();
    CAudDocument* pAudio = pView ? pView->GetAudDocument() : nullptr;
    if (pAudio && pAudio->SetVirtualBusDescription(m_nBus, GetName())) {
        if (CBaseDocument* pDoc = GetDocument())
            pDoc->NotifyViews(nullptr, kHintTrackOutput, reinterpret_cast<void*>(static_cast<intptr_t>(-1)));
    }
    return TRUE;
}

// -1 means no output, both for a bus that has none and for a strip without an audio document.
int CMainStrip::GetOutput() const
{
    CZentConsoleView* pView = GetConsoleView();
    CAudDocument* pAudio = pView ? pView->GetAudDocument() : nullptr;
    return pAudio ? pAudio->GetVirtualBusHardwareDest(m_nBus) : -1;
}

// An output of -1 stands for none. With 8 outputs a request for 12 becomes 7, and with no outputs
// at all both limits are -1, so the result is -1. The same flags as elsewhere decide whether the
// engine, the strip or both are updated.
void CMainStrip::SetOutput(int nOutput, int nFlags)
{
    // The engine is never asked for an output outside the device's.
    nOutput = std::clamp(nOutput, -1, CAudChannels::GetOutputCount() - 1);
    if (nFlags & kPlayOutput) {
        CZentConsoleView* pView = GetConsoleView();
        CAudDocument* pAudio = pView ? pView->GetAudDocument() : nullptr;
        CBaseDocument* pDoc = GetDocument();
        if (pAudio && pDoc) {
            // The engine stays paused while the destination changes, and the scope ends before the
            // views are told, so their updates do not lengthen the pause.
            CPauseEngine guard(pDoc->GetSeq());
            pAudio->SetVirtualBusHardwareDest(m_nBus, nOutput);
        }
        if (pDoc)
            pDoc->NotifyViews(nullptr, kHintTrackOutput, reinterpret_cast<void*>(static_cast<intptr_t>(-1)));
    }
    if ((nFlags & kShowOutput) == 0)
        return;
    ControlInfo* pInfo = FindControlInfo(kMainOutputField);
    if (!pInfo)
        return;
    // The first branch is wrapped in a CString so that both branches have the same type.
    const CString strOutput = nOutput < 0 ? CString(LoadResString(nullptr, IDS_MAIN_STRIP_OUTPUT_NONE))
                                          : CAudChannels::GetOutputDescription(nOutput);
    const CString strTip = CString(LoadResString(nullptr, IDS_MAIN_STRIP_OUTPUT_TIP)) + strOutput;
    *pInfo->pText = strOutput;
    UpdateControlTip(*pInfo, &strTip);
    RepaintControl(kMainOutputField);
}

// Offers "none" and the device's outputs, with a check mark at the present one. It is refused
// while recording, so the output cannot be changed from the menu under a running take.
void CMainStrip::ShowOutputMenu()
{
    if (CTransport::IsRecording())
        return;
    ControlInfo* pInfo = FindControlInfo(kMainOutputField);
    if (!pInfo || !GetSafeHwnd())
        return;
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    const int nCurrent = GetOutput();
    menu.AppendMenu(MF_STRING | (nCurrent < 0 ? MF_CHECKED : 0u), kOutputNoneCommand,
                    LoadResString(nullptr, IDS_MAIN_STRIP_OUTPUT_NONE));
    const int nOutputs = CAudChannels::GetOutputCount();
    for (int i = 0; i < nOutputs; ++i)
        menu.AppendMenu(MF_STRING | (i == nCurrent ? MF_CHECKED : 0u), kFirstOutputCommand + i,
                        CAudChannels::GetOutputDescription(i));
    CPoint at(pInfo->rect.left, pInfo->rect.bottom);
    ClientToScreen(&at);
    // TPM_RETURNCMD makes the call return the chosen id instead of posting a WM_COMMAND. A menu
    // closed without a choice returns 0, which the range test below drops as long as
    // kOutputNoneCommand is above 0.
    const UINT nCommand = static_cast<UINT>(menu.TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD, at.x, at.y, this));
    if (nCommand >= kOutputNoneCommand && nCommand < kFirstOutputCommand + static_cast<UINT>(nOutputs))
        SetOutput(static_cast<int>(nCommand) - static_cast<int>(kFirstOutputCommand), kPlayOutput | kShowOutput);
}

// The item is a member of the strip, so the pointer is valid as long as the strip and must not be
// freed. Before the output field has been made there is no item.
IConsoleModuleItem* CMainStrip::GetModuleItem(int nItemId)
{
    return nItemId == kMainOutputField && FindControlInfo(kMainOutputField) ? &m_outputItem : nullptr;
}

// The same choice as the output menu's: refused while recording and past the device's outputs.
BOOL CMainStrip::COutputItem::SelectEntry(int nEntry)
{
    // Entry 0 is "none" and entry n is output n - 1, so the count itself is still a valid entry:
    // with 2 outputs the entries 0, 1 and 2 are accepted, and 2 selects output 1.
    if (CTransport::IsRecording() || nEntry < 0 || nEntry > CAudChannels::GetOutputCount())
        return FALSE;
    m_strip.SetOutput(nEntry - 1, kPlayOutput | kShowOutput);
    return TRUE;
}

// Reads the text shown in the field and does not ask the engine; without a field the text is
// empty.
void CMainStrip::COutputItem::GetText(CString& strText) const
{
    const ControlInfo* pInfo = m_strip.FindControlInfo(kMainOutputField);
    strText = pInfo && pInfo->pText ? *pInfo->pText : CString();
}

// The reverse of SelectEntry's mapping: no output, -1, becomes entry 0.
short CMainStrip::COutputItem::GetSelectedEntry() const
{
    return static_cast<short>(m_strip.GetOutput() + 1);
}

// Clicks on the strip itself are sorted by the painted field under them. The name box returns
// early, because EditName sets the focus mark itself when the edit is accepted. For the other
// fields the mark is moved before their action runs, so it is already in place while the output
// menu is open.
void CMainStrip::OnLButtonDown(UINT nFlags, CPoint point)
{
    const ControlInfo* pInfo = ControlFromPoint(point);
    if (!pInfo) {
        CZentConsoleStrip::OnLButtonDown(nFlags, point);
        return;
    }
    const int nId = pInfo->id;
    if (nId == kStripNameBox) {
        EditName(-1, nullptr);
        return;
    }
    FocusPaintedControl(nId);
    if (nId == kMainOutputField)
        ShowOutputMenu();
    else if (nId == kMainInterleaveField)
        SetInterleave(GetAutoInterleave() == 2 ? 1 : 2, kPlayOutput | kShowOutput);
}

// Keys arrive here when the strip's window has the focus, which goes with a painted field being
// marked. Tab moves along kMainFocusOrder, the output field answers Return and the arrows, and the
// keys left over go to the view.
void CMainStrip::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    const ControlInfo* pFocused = nullptr;
    for (const auto& [nId, pInfo] : GetControlInfos()) {
        if (pInfo->bFocused)
            pFocused = pInfo.get();
    }
    if (pFocused && nChar == VK_TAB) {
        if (GetKeyState(VK_SHIFT) < 0)
            FocusPrevious(pFocused->id);
        else
            FocusNext(pFocused->id);
        return;
    }
    if (pFocused && pFocused->id == kMainOutputField) {
        switch (nChar) {
        case VK_RETURN:
            ShowOutputMenu();
            return;
        case VK_UP:
        case VK_DOWN: {
            // Steps without wrapping: from output 0, Up gives -1, which is none, and a further Up
            // gives -2 and is ignored. The key is used up in both cases and does not reach the
            // view.
            const int nOutput = GetOutput() + (nChar == VK_UP ? -1 : 1);
            if (nOutput >= -1 && nOutput < CAudChannels::GetOutputCount())
                SetOutput(nOutput, kPlayOutput | kShowOutput);
            return;
        }
        default:
            break;
        }
    }
    if (CZentConsoleView* pView = GetConsoleView(); pView && pView->GetSafeHwnd())
        pView->PostMessage(WM_KEYDOWN, nChar, static_cast<LPARAM>((nFlags << 16) | nRepCnt));
}

CString CMainStrip::GetNumberText()
{
    CString str;
    str.Format("%d", m_nBus + 1);
    return str;
}
