/*
 * Runs a track strip's mute, solo and record-arm buttons and the hidden control that carries mute
 * automation. Clicks, Enter and F2 reach Toggle, which reads the track's state and calls the
 * virtual SetValue; that updates the track and the stored value. A parameter's value comes in
 * through the float SetValue, waits as a pending value and is applied by DeferredUpdate. The mute
 * button keeps two states apart: its own value follows the track's flag unless armed, while the
 * ghost holds the automated value and takes the arming, gestures and rebinding forwarded to it.
 * Live buttons share one set of pictures.
 */
#include "uikit/ui/TVMSRButtons.h"

#include "automation/DeferredNotify.h"
#include "automation/StripControlSite.h"
#include "editing/EditGuard.h"
#include "foundation/ResString.h"
#include "foundation/resources.h"
#include "foundation/ui/ShadeOverlay.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/WinDefs.h"
#include "uikit/ColorTable.h"
#include "uikit/ui/ControlBitmaps.h"
#include "uikit/ui/StripControlDrawing.h"
#include "uikit/ui/resources.h"

namespace {

constexpr UINT kToggleKeyF2 = 113;
constexpr int kCurrentTrackColour = 41;
constexpr int kMuteBit = 1;

// Pictures by slot: mute off, mute on, solo off, solo on, arm off, arm on, archived.
enum EPicture
{
    kMuteOff,
    kMuteOn,
    kSoloOff,
    kSoloOn,
    kArmOff,
    kArmOn,
    kArchived,
    kPictureCount
};
// Both tables are indexed by EPicture, so their entries must keep its order; kPictureCount has to
// stay last because it sizes them and g_pictures.
constexpr UINT kTrueColourIds[kPictureCount] = {IDB_MUTE_OFF, IDB_MUTE_ON, IDB_SOLO_OFF, IDB_SOLO_ON,
                                                IDB_ARM_OFF,  IDB_ARM_ON,  IDB_MUTE_ARCHIVED};
constexpr UINT k8BitIds[kPictureCount] = {IDB_MUTE_OFF_8BIT, IDB_MUTE_ON_8BIT, IDB_SOLO_OFF_8BIT, IDB_SOLO_ON_8BIT,
                                          IDB_ARM_OFF_8BIT,  IDB_ARM_ON_8BIT,  IDB_MUTE_ARCHIVED_8BIT};

int g_nTrackButtons = 0;
std::unique_ptr<CBitmap> g_pictures[kPictureCount];

// Only the call that finds the count at 0 loads the pictures: the first button takes it from 0 to
// 1 and loads, the second from 1 to 2 and returns. The count has no lock, so buttons must be made
// and destroyed on one thread.
void AddButtonUser()
{
    if (g_nTrackButtons++ > 0)
        return;
    for (int i = 0; i < kPictureCount; ++i) {
        g_pictures[i] = std::make_unique<CBitmap>();
        // After a failed load the slot still holds a CBitmap, but one without a handle, so code
        // using a slot tests the handle as well as the pointer.
        if (HBITMAP hBitmap = LoadColourDepthBitmap(MAKEINTRESOURCE(k8BitIds[i]), MAKEINTRESOURCE(kTrueColourIds[i])))
            g_pictures[i]->Attach(hBitmap);
    }
}

void RemoveButtonUser()
{
    if (--g_nTrackButtons > 0)
        return;
    for (auto& pPicture : g_pictures)
        pPicture.reset();
}

// Gives 0 by 0 when the slot is empty or its bitmap has no handle.
SIZE PictureSize(int nPicture)
{
    BITMAP info;
    CBitmap* pPicture = g_pictures[nPicture].get();
    if (pPicture && pPicture->GetSafeHandle() && pPicture->GetBitmap(&info))
        return {info.bmWidth, info.bmHeight};
    return {0, 0};
}

// The threshold itself counts as on: 0.5 is on, 0.49 is off.
bool IsSwitchOn(double dValue)
{
    return dValue >= 0.5;
}

CString OnOffText(double dValue)
{
    return LoadResString(nullptr, IsSwitchOn(dValue) ? IDS_SWITCH_ON : IDS_SWITCH_OFF);
}

}  // namespace

// The three buttons -------------------------------------------------------------------------

CTVMSRButton::CTVMSRButton(CTVControlSite* pSite, int nKind, int nLeft, int nTop, int nRight, int nBottom)
    : CTVControl(pSite), m_nKind(nKind)
{
    // Must precede the PictureSize call below, which would find empty slots for the first button.
    AddButtonUser();
    SetPinned(true);
    SetSwitch(true);
    SetRange(0.0, 1.0);
    const POINT origin{nLeft, nTop};
    MoveTo(&origin, false);
    CTVControl::SetSize(nRight - nLeft, nBottom - nTop, false);
    const SIZE picture = PictureSize(nKind == kSolo ? kSoloOff : nKind == kArm ? kArmOff : kMuteOff);
    // The size passed in gives way to the picture's own, because DrawButton copies the picture
    // unscaled.
    CTVControl::SetSize(picture.cx, picture.cy, false);
}

CTVMSRButton::~CTVMSRButton()
{
    RemoveButtonUser();
}

int CTVMSRButton::GetButtonCount()
{
    return g_nTrackButtons;
}

bool CTVMSRButton::HasSharedPictures()
{
    // One slot answers for the whole set, since the slots are filled together and emptied
    // together.
    return g_pictures[0] != nullptr;
}

// Looked up afresh on each call and null when the site or its sequence is missing, so callers must
// test the result.
CTrack* CTVMSRButton::GetTrack() const
{
    CTVControlSite* pSite = GetSite();
    CSeq* pSeq = pSite ? pSite->GetSeq() : nullptr;
    return pSeq ? pSeq->GetTrack(pSite->GetObjectNumber()) : nullptr;
}

HRESULT CTVMSRButton::SetValue(float fValue)
{
    // Compared with the stored value, which any thread may read; the track is not touched here.
    if (static_cast<double>(fValue) == CTVControl::GetValue())
        return 0;
    SetPendingValue(fValue);
    // The value is stored before the flag, and the flag before the notice, so a DeferredUpdate
    // that sees the flag finds the value it announces.
    m_bPosted.store(true);
    CDeferredNotify::Get().Notify(this);
    return 0;
}

HRESULT CTVMSRButton::DeferredUpdate()
{
    // Applying the value asks for a repaint, which on this thread comes straight back here.
    // Only a value the sink posted; a repaint request alone applies nothing.
    if (!m_bApplying && m_bPosted.exchange(false)) {
        // The exchange has already cleared the posted flag, so one post is applied once. While
        // this flag is set, a nested call stops at the first test and leaves any newer post
        // waiting.
        m_bApplying = true;
        SetValue(GetPendingValue(), kFromParameter);
        m_bApplying = false;
    }
    return CTVControl::DeferredUpdate();
}

// Writes solo and arm to the track; the mute button overrides this with its own path. The stored
// value is always exactly 0 or 1: 0.7 switches on and is kept as 1.0.
double CTVMSRButton::SetValue(double dValue, int nSource)
{
    if (dValue == GetValue())
        return dValue;
    const bool bOn = IsSwitchOn(dValue);
    CTrack* pTrack = GetTrack();
    if (pTrack && m_nKind == kSolo) {
        pTrack->GetProps().SetSolo(bOn);
    } else if (pTrack && m_nKind == kArm) {
        pTrack->GetProps().SetRecordArm(bOn);
        if (CTVControlSite* pSite = GetSite()) {
            pSite->SetRecordArmed(bOn, false);
            pSite->RefreshControls();
            pSite->Invalidate();
        }
    }
    return CTVControl::SetValue(bOn ? 1.0 : 0.0, nSource);
}

// Flips the state found in the track, not the stored value. The result is 0 without a track or
// when the running transport blocks arming, otherwise 1, even for an archived track whose mute
// stays as it was.
int CTVMSRButton::Toggle()
{
    CTrack* pTrack = GetTrack();
    CTVControlSite* pSite = GetSite();
    int nResult = 1;
    if (!pTrack) {
        nResult = 0;
    } else if (m_nKind == kMute) {
        if (!pTrack->GetProps().IsArchived()) {
            SetValue((pTrack->GetProps().GetFlags() & kMuteBit) ? 0.0 : 1.0, kFromUser);
            if (pSite)
                pSite->UpdateAllViews(6, pSite->GetObjectNumber());
        }
    } else if (m_nKind == kSolo) {
        SetValue(pTrack->GetProps().IsSolo() ? 0.0 : 1.0, kFromUser);
        if (pSite)
            pSite->UpdateAllViews(6, pSite->GetObjectNumber());
    } else if (IsTransportPlaying() || IsTransportRecording()) {
        // Nothing has changed, so this leaves before the repaint below.
        return 0;
    } else {
        SetValue(pTrack->GetProps().GetRecordArm() ? 0.0 : 1.0, kFromUser);
    }
    SetDirty(true);
    if (pSite)
        pSite->InvalidateControl(this);
    return nResult;
}

void CTVMSRButton::OnButtonDown(UINT, int, int)
{
    Toggle();
}

void CTVMSRButton::OnDoubleClick(UINT, int, int)
{
    // Windows sends a double click in place of the second press, so without this call two quick
    // clicks would flip the switch once instead of twice.
    Toggle();
}

BOOL CTVMSRButton::OnKeyDown(UINT nKey, UINT nRepeat, UINT nFlags)
{
    if (nKey == VK_RETURN || nKey == kToggleKeyF2) {
        Toggle();
        return 1;
    }
    return CTVControl::OnKeyDown(nKey, nRepeat, nFlags);
}

void CTVMSRButton::OnMouseEnter()
{
    SetHover(true);
    SetDirty(true);
    if (GetSite())
        GetSite()->InvalidateControl(this);
}

void CTVMSRButton::OnMouseLeave()
{
    SetHover(false);
    SetDirty(true);
    if (GetSite())
        GetSite()->InvalidateControl(this);
}

// Solo and arm ask the track, so they are dark without one. Mute goes through the virtual
// GetValue, and an archived track never shows as lit.
bool CTVMSRButton::IsLit() const
{
    CTrack* pTrack = GetTrack();
    if (m_nKind == kMute)
        return !(pTrack && pTrack->GetProps().IsArchived()) && IsSwitchOn(GetValue());
    if (!pTrack)
        return false;
    return m_nKind == kSolo ? pTrack->GetProps().IsSolo() != 0 : pTrack->GetProps().GetRecordArm() != 0;
}

void CTVMSRButton::GetToolTipText(CString* pText) const
{
    // The mute button's override supplies its text, which also names the automated state.
    if (m_nKind == kMute)
        return;
    pText->Format(LoadResString(nullptr, m_nKind == kSolo ? IDS_SOLO_TIP : IDS_ARM_TIP),
                  static_cast<LPCSTR>(OnOffText(GetValue())));
}

// Paints in layers whose order matters: picture, shade, focus and arm frames, then the hover edge
// on top. Leaves the dirty flag to the callers, so the mute button can add its marker first.
void CTVMSRButton::DrawButton(CDC* pDC)
{
    if (!IsVisible())
        return;
    const RECT& rc = GetRect();
    CTrack* pTrack = GetTrack();
    const bool bLit = IsLit();
    int nPicture = kMuteOff;
    if (m_nKind == kMute)
        nPicture = pTrack && pTrack->GetProps().IsArchived() ? kArchived : bLit ? kMuteOn : kMuteOff;
    else if (m_nKind == kSolo)
        nPicture = bLit ? kSoloOn : kSoloOff;
    else
        nPicture = bLit ? kArmOn : kArmOff;
    if (CBitmap* pPicture = g_pictures[nPicture].get(); pPicture && pPicture->GetSafeHandle()) {
        CDC source;
        source.CreateCompatibleDC(pDC);
        CBitmap* pOld = source.SelectObject(pPicture);
        pDC->BitBlt(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, &source, 0, 0, SRCCOPY);
        // The shared picture must be out of this DC before the DC goes, because a bitmap can be
        // selected into only one memory DC at a time.
        source.SelectObject(pOld);
    }
    // Only an unlit button takes the current track's tint; a lit one keeps its picture's plain
    // colours.
    if (!bLit && GetSite() && GetSite()->IsCurrent()) {
        CShadeOverlay shade;
        if (shade.Create(pDC, 8, 8, 0, 0, CShadeOverlay::kSolid, 85, GetAppColor(kCurrentTrackColour)))
            shade.Draw(pDC, &rc);
    }
    DrawControlFocus(pDC, *this);
    DrawControlArmFrame(pDC, *this);
    if (IsHover())
        pDC->Draw3dRect(&rc, GetColors().highlight, GetColors().shadow);
}

void CTVMSRButton::Draw(CDC* pDC)
{
    DrawButton(pDC);
    SetDirty(false);
}

// The mute automation -----------------------------------------------------------------------

CTVLinkedGhostControl::CTVLinkedGhostControl(CTVControlSite* pSite, CTVMuteButton* pButton)
    : CTVControl(pSite), m_pButton(pButton)
{
    SetRange(0.0, 1.0);
}

double CTVLinkedGhostControl::SetValue(double dValue, int nSource)
{
    const double dResult = CTVControl::SetValue(dValue, nSource);
    // A parameter's value may come on another thread: DeferredUpdate repaints the button then.
    if (nSource != kFromParameter)
        m_pButton->OnGhostChanged();
    return dResult;
}

// This is where a value set with kFromParameter reaches the button's marker, as SetValue skips the
// repaint for that source.
HRESULT CTVLinkedGhostControl::DeferredUpdate()
{
    const HRESULT hr = CTVControl::DeferredUpdate();
    m_pButton->OnGhostChanged();
    return hr;
}

namespace {

bool IsEnvelopeStream(IParamConnection* pSource)
{
    GUID kind{};
    return pSource && SUCCEEDED(pSource->GetKind(&kind)) && kind == kStreamEnvelopeOwner;
}

}   // namespace

// False means no connection or a failed read, and the caller must then ignore the output.
// GetConnection hands over a reference, which is released here.
bool CTVLinkedGhostControl::ReadCurrentValue(double* pValue) const
{
    IParamConnection* pConnection = nullptr;
    if (FAILED(GetConnection(&pConnection)) || !pConnection)
        return false;
    const HRESULT hr = pConnection->GetCurrentValue(pValue);
    pConnection->Release();
    return SUCCEEDED(hr);
}

// The envelope's value at the sequence's now time comes first, and the parameter's current value
// is the fallback. If neither can be read, the ghost keeps what it shows. Other kinds of stream
// are ignored with S_OK.
HRESULT CTVLinkedGhostControl::OnEnvelopeAttached(IParamConnection* pSource)
{
    if (!IsEnvelopeStream(pSource))
        return S_OK;
    IParamConnectionEnvelope* pEnvelope = nullptr;
    if (FAILED(pSource->QueryInterface(IID_IParamConnectionEnvelope, reinterpret_cast<void**>(&pEnvelope))))
        return S_OK;
    double dValue = 0.0;
    const bool bHaveCurrent = ReadCurrentValue(&dValue);
    CSeq* pSeq = GetSite() ? GetSite()->GetSeq() : nullptr;
    // Without a sequence there is no time to ask about, so the envelope query below is replaced by
    // E_FAIL and the fallback applies.
    LONGLONG nNow = pSeq ? pSeq->GetNowTime().GetRefTime() : 0;
    double dEnvelope = 0.0;
    // S_FALSE still carries a value (no node lies ahead); an empty envelope answers neither.
    const HRESULT hrEnvelope = pSeq ? pEnvelope->GetValueAt(&nNow, &dEnvelope) : E_FAIL;
    const bool bHaveEnvelope = hrEnvelope == S_OK || hrEnvelope == S_FALSE;
    pEnvelope->Release();
    // Shown only: the parameter, its group and the project stay as they are.
    if (bHaveEnvelope)
        SetValue(dEnvelope, kFromParameter);
    else if (bHaveCurrent)
        SetValue(dValue, kFromParameter);
    return S_OK;
}

// With the envelope gone the ghost returns to the parameter's current value, or stays unchanged if
// that cannot be read.
HRESULT CTVLinkedGhostControl::OnEnvelopeDetached(IParamConnection* pSource)
{
    double dValue = 0.0;
    if (IsEnvelopeStream(pSource) && ReadCurrentValue(&dValue))
        SetValue(dValue, kFromParameter);
    return S_OK;
}

CTVMuteButton::CTVMuteButton(CTVControlSite* pSite, int nLeft, int nTop, int nRight, int nBottom)
    : CTVMSRButton(pSite, kMute, nLeft, nTop, nRight, nBottom),
      m_pGhost(std::make_unique<CTVLinkedGhostControl>(pSite, this))
{
}

CTVMuteButton::~CTVMuteButton()
{
    // The ghost must hear nothing more from its parameter before it goes.
    m_pGhost->DisconnectFromParameter();
}

void CTVMuteButton::OnGhostChanged()
{
    SetDirty(true);
    if (GetSite())
        GetSite()->InvalidateControl(this);
}

// While armed, the stored value counts, so automation can be worked without the flag deciding what
// is shown. Otherwise the track's flag bit decides: flags of 3 give 1.0, flags of 2 give 0.0.
double CTVMuteButton::GetValue() const
{
    if (m_pGhost->IsArmed())
        return CTVControl::GetValue();
    CTrack* pTrack = GetTrack();
    return pTrack && (pTrack->GetProps().GetFlags() & kMuteBit) ? 1.0 : 0.0;
}

double CTVMuteButton::SetValue(double dValue, int nSource)
{
    // The current value writes no flag a second time.
    if (dValue == GetValue())
        return dValue;
    const double dResult = CTVControl::SetValue(dValue, nSource);
    // Passed on as a user's change, so the ghost also calls OnGhostChanged and the button is
    // repainted.
    if (m_pGhost->IsArmed())
        m_pGhost->SetValue(dValue, kFromUser);
    // GetValue may have answered from the stored value, so the flag itself is compared before the
    // track is written.
    if (CTrack* pTrack = GetTrack(); pTrack && IsSwitchOn(dValue) != ((pTrack->GetProps().GetFlags() & kMuteBit) != 0))
        pTrack->SetMute(IsSwitchOn(dValue));
    return dResult;
}

BOOL CTVMuteButton::IsArmed() const
{
    return m_pGhost->IsArmed();
}

HRESULT CTVMuteButton::BeginGesture()
{
    return m_pGhost->BeginGesture();
}

HRESULT CTVMuteButton::SyncFromParameter()
{
    return m_pGhost->SyncFromParameter();
}

HRESULT CTVMuteButton::EndGesture()
{
    // The gesture ends first, so the status text is built from the state it leaves behind.
    const HRESULT hr = m_pGhost->EndGesture();
    if (GetSite()) {
        CString strText;
        GetStatusText(&strText);
        GetSite()->SetStatusText(strText);
    }
    return hr;
}

int CTVMuteButton::SetArmed(bool bArmed, int nSource, bool bRepaint)
{
    SetDirty(true);
    if (bRepaint && GetSite())
        GetSite()->InvalidateControl(this);
    return m_pGhost->SetArmed(bArmed, nSource, bRepaint);
}

// The button and its ghost must follow the same owner. The button goes first, and if it fails the
// ghost is left alone and the error returned.
HRESULT CTVMuteButton::Rebind(int nOwner)
{
    const HRESULT hr = CTVMSRButton::Rebind(nOwner);
    return FAILED(hr) ? hr : m_pGhost->Rebind(nOwner);
}

HRESULT CTVMuteButton::Rebind(int nOwner, int nIndex)
{
    const HRESULT hr = CTVMSRButton::Rebind(nOwner, nIndex);
    return FAILED(hr) ? hr : m_pGhost->Rebind(nOwner, nIndex);
}

HRESULT CTVMuteButton::ResetAutomation()
{
    const HRESULT hr = CTVMSRButton::ResetAutomation();
    return FAILED(hr) ? hr : m_pGhost->ResetAutomation();
}

// A box 4 wide and 5 high in the lower right corner: with right 20 and bottom 18 it spans 16 to 20
// across and 13 to 18 down.
RECT CTVMuteButton::GetMarkerRect() const
{
    const RECT& rc = GetRect();
    return {rc.right - 4, rc.bottom - 5, rc.right, rc.bottom};
}

// The marker follows the ghost's value alone, so it can show on an unlit button. Shrinking the
// black box by one pixel a side leaves a yellow core 2 wide and 3 high.
void CTVMuteButton::Draw(CDC* pDC)
{
    DrawButton(pDC);
    if (IsVisible() && IsSwitchOn(m_pGhost->GetValue())) {
        RECT marker = GetMarkerRect();
        pDC->FillSolidRect(&marker, RGB(0, 0, 0));
        ::InflateRect(&marker, -1, -1);
        pDC->FillSolidRect(&marker, RGB(255, 255, 0));
    }
    SetDirty(false);
}

// An archived track gets a fixed text; otherwise the button's state comes first and the ghost's
// second. The casts are needed because Format takes variable arguments and expects plain character
// pointers.
void CTVMuteButton::GetToolTipText(CString* pText) const
{
    CTrack* pTrack = GetTrack();
    if (pTrack && pTrack->GetProps().IsArchived()) {
        *pText = LoadResString(nullptr, IDS_MUTE_ARCHIVED_TIP);
        return;
    }
    pText->Format(LoadResString(nullptr, IDS_MUTE_TIP), static_cast<LPCSTR>(OnOffText(GetValue())),
                  static_cast<LPCSTR>(OnOffText(m_pGhost->GetValue())));
}
