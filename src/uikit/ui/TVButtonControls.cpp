/*
 * Implements the small buttons of a track or bus strip: aux send switches, phase and interleave. A
 * click or key leads to the virtual Press, which works out the new value and calls SetValue as a
 * user change; SetValue writes a changed state to the track or audio document under a CPauseEngine
 * guard and then stores the value in the base control. Drawing and tooltips mostly read that
 * stored value. The phase and interleave pictures are shared through use counts that the
 * constructors and destructors keep.
 */
#include "uikit/ui/TVButtonControls.h"

#include <memory>

#include "automation/StripControlSite.h"
#include "editing/BaseDocument.h"
#include "editing/EditGuard.h"
#include "foundation/ResString.h"
#include "foundation/ui/DrawHelpers.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudTrack.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CRect.h"
#include "platform/ui/GdiDefs.h"
#include "platform/ui/LoadImage.h"
#include "platform/ui/WinDefs.h"
#include "uikit/ui/ControlBitmaps.h"
#include "uikit/ui/StripControlDrawing.h"
#include "uikit/ui/resources.h"

namespace {

constexpr UINT kKeyF2 = 113;

int g_nButtons = 0;

// Pictures shared by the live buttons of one kind: made by the first, freed by the last.
struct CSharedPictures
{
    // Each constructor adds one and each destructor takes one away; the pictures live while the
    // count is above zero.
    int nUsers = 0;
    std::unique_ptr<CBitmap> pictures[4];
};
CSharedPictures g_phase;        // normal, inverted
CSharedPictures g_interleave;   // mono, stereo, automatic, automatic while playing mono

std::unique_ptr<CBitmap> MakePicture(HBITMAP hBitmap)
{
    // An object is returned even when loading failed and hBitmap is null, so users of a picture
    // must test its handle, as DrawPicture does.
    auto pBitmap = std::make_unique<CBitmap>();
    if (hBitmap)
        pBitmap->Attach(hBitmap);
    return pBitmap;
}

void AddPhaseUser()
{
    // The count is tested before it is raised: the first button sees 0 and loads the pictures,
    // later ones return here.
    if (g_phase.nUsers++ > 0)
        return;
    g_phase.pictures[0] = MakePicture(LoadColourDepthBitmap(MAKEINTRESOURCE(IDB_PHASE_NORMAL_8BIT),
                                                            MAKEINTRESOURCE(IDB_PHASE_NORMAL)));
    g_phase.pictures[1] = MakePicture(LoadColourDepthBitmap(MAKEINTRESOURCE(IDB_PHASE_INVERTED_8BIT),
                                                            MAKEINTRESOURCE(IDB_PHASE_INVERTED)));
}

void AddInterleaveUser()
{
    if (g_interleave.nUsers++ > 0)
        return;
    const UINT kIds[] = {IDB_INTERLEAVE_MONO, IDB_INTERLEAVE_STEREO, IDB_INTERLEAVE_AUTO, IDB_INTERLEAVE_AUTO_MONO};
    for (int i = 0; i < 4; ++i)
        g_interleave.pictures[i] = MakePicture(static_cast<HBITMAP>(
            LoadImage(nullptr, MAKEINTRESOURCE(kIds[i]), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
}

void RemoveUser(CSharedPictures& shared)
{
    // Only the last button gets past this line, so the pictures stay valid for the others.
    if (--shared.nUsers > 0)
        return;
    for (auto& pPicture : shared.pictures)
        pPicture.reset();
}

CString FormatResString(UINT nId, int nNumber)
{
    CString str;
    str.Format(LoadResString(nullptr, nId), nNumber);
    return str;
}

bool IsOn(double dValue)
{
    // Exactly 0.5 counts as on.
    return dValue >= 0.5;
}

}  // namespace

// Base ----------------------------------------------------------------------------------

CTVButtonControl::CTVButtonControl(CTVControlSite* pSite) : CTVControl(pSite)
{
    ++g_nButtons;
    SetRange(0.0, 1.0);
    SetSwitch(true);
}

CTVButtonControl::~CTVButtonControl()
{
    --g_nButtons;
}

int CTVButtonControl::GetButtonCount()
{
    return g_nButtons;
}

CTrack* CTVButtonControl::GetTrack() const
{
    // Gives null without a site or a sequence. A track that is not null therefore also proves that
    // there is a site, which the SetValue methods rely on when they use GetSite() unchecked.
    CTVControlSite* pSite = GetSite();
    CSeq* pSeq = pSite ? pSite->GetSeq() : nullptr;
    return pSeq ? pSeq->GetTrack(pSite->GetObjectNumber()) : nullptr;
}

CAudTrack* CTVButtonControl::GetAudTrack() const
{
    CTrack* pTrack = GetTrack();
    return pTrack ? pTrack->GetAudTrack() : nullptr;
}

BOOL CTVButtonControl::OnKeyDown(UINT nKey, UINT nRepeat, UINT nFlags)
{
    if (nKey == VK_RETURN || nKey == kKeyF2) {
        Press();
        return TRUE;
    }
    return CTVControl::OnKeyDown(nKey, nRepeat, nFlags);
}

void CTVButtonControl::OnDoubleClick(UINT, int, int)
{
    Press();
}

void CTVButtonControl::OnButtonUp(UINT nFlags, int x, int y)
{
    // Only a click that both began and ended on the button presses it.
    const RECT& rc = GetRect();
    // The right and bottom edges lie outside: for a button from x 10 to 30, 29 is inside and 30 is
    // not.
    const auto inside = [&rc](POINT pt) {
        return pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
    };
    if (inside({x, y}) && inside(GetPressPoint()))
        Press();
    CTVControl::OnButtonUp(nFlags, x, y);
}

void CTVButtonControl::SetSize(int cx, int cy, bool bRepaint)
{
    CTVControl::SetSize(cx, cy, bRepaint);
    // The face is derived from the rectangle, so it must be worked out again after the base has
    // changed the size; MoveTo does the same for the position.
    UpdateFace();
}

void CTVButtonControl::MoveTo(const POINT* pPoint, bool bRepaint)
{
    CTVControl::MoveTo(pPoint, bRepaint);
    UpdateFace();
}

void CTVButtonControl::UpdateFace()
{
    const RECT& rc = GetRect();
    // One pixel on each side is left for the 3D edge: a button of (10, 10, 30, 26) has the face
    // (11, 11, 29, 25).
    m_face = {rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1};
}

void CTVButtonControl::DrawPicture(CDC* pDC, CBitmap* pPicture) const
{
    BITMAP info;
    if (!pPicture || !pPicture->GetSafeHandle() || !pPicture->GetBitmap(&info))
        return;
    CDC source;
    source.CreateCompatibleDC(pDC);
    CBitmap* pOld = source.SelectObject(pPicture);
    // The whole picture is stretched to the face, whatever its own size.
    pDC->StretchBlt(m_face.left, m_face.top, m_face.right - m_face.left, m_face.bottom - m_face.top, &source, 0, 0,
                    info.bmWidth, info.bmHeight, SRCCOPY);
    // A bitmap can be selected into only one DC at a time, and these pictures are shared, so it is
    // released before the DC goes.
    source.SelectObject(pOld);
}

void CTVButtonControl::Draw(CDC* pDC)
{
    const CTVControlColors& colors = GetColors();
    const RECT& rc = GetRect();
    pDC->Draw3dRect(&rc, colors.highlight, colors.frame);
    if (IsHover()) {
        pDC->FillSolidRect(&m_face, colors.highlight);
        CBrush frame(colors.frame);
        pDC->FrameRect(&m_face, &frame);
    }
    DrawControlFocus(pDC, *this);
    DrawControlArmFrame(pDC, *this);
    // An override that returns before calling this method, as the aux and phase buttons do when
    // invisible, leaves the dirty flag as it was.
    SetDirty(false);
}

// Aux sends ------------------------------------------------------------------------------

bool CTVAuxSendButton::ReadState() const
{
    CTrack* pTrack = GetTrack();
    return pTrack && IsSendOn(pTrack);
}

void CTVAuxSendButton::Press()
{
    // Does nothing during recording. Otherwise it flips the state read from the track, not the
    // value the button shows.
    if (!IsTransportRecording())
        SetValue(ReadState() ? 0.0 : 1.0, kFromUser);
}

void CTVAuxSendButton::Refresh()
{
    // Calls the base SetValue by name to bring the shown value in line with the track. The
    // override would treat the difference as a change and write to the track.
    CTVControl::SetValue(ReadState() ? 1.0 : 0.0, kFromParameter);
}

CTVAuxEnableButton::CTVAuxEnableButton(CTVControlSite* pSite, int nSend) : CTVAuxSendButton(pSite, nSend)
{
    // Sends are numbered from 0 in the code and from 1 in texts, so send 0 is labelled with 1.
    SetLabel(FormatResString(IDS_AUX_ENABLE_LABEL, nSend + 1));
}

BOOL CTVAuxEnableButton::IsSendOn(CTrack* pTrack) const
{
    return pTrack->GetProps().IsAuxSendEnabled(GetSend());
}

double CTVAuxEnableButton::SetValue(double dValue, int nSource)
{
    CTrack* pTrack = GetTrack();
    // The new value is compared with the one shown, so setting the value already shown does not
    // touch the track.
    if (pTrack && IsOn(dValue) != IsOn(GetValue())) {
        {
            // The inner block ends the guard before the views are updated, so it spans only the
            // write.
            CPauseEngine guard(pTrack->GetSeq());
            pTrack->GetProps().SetAuxSendEnabled(GetSend(), IsOn(dValue));
        }
        if (nSource == kFromUser)
            GetSite()->UpdateAllViews(CBaseDocument::kHintTrackProps, pTrack->GetNumber());
    }
    return CTVControl::SetValue(dValue, nSource);
}

void CTVAuxEnableButton::Draw(CDC* pDC)
{
    if (!IsVisible())
        return;
    // The base is drawn first because its hover fill covers the whole face and would hide the
    // label and the square.
    CTVButtonControl::Draw(pDC);
    const RECT& rc = GetRect();
    const int nHeight = rc.bottom - rc.top;
    CFont* pFont = GetStripControlFont();
    CFont* pOldFont = pFont ? pDC->SelectObject(pFont) : nullptr;
    pDC->SetTextColor(RGB(0, 0, 0));
    pDC->SetBkMode(TRANSPARENT);
    // The label starts one button height from the left, which leaves room for the square. With
    // left and top at 0 and a height of 16, the square runs from 2 to 14 and the text starts at
    // 16.
    RECT text = {rc.left + nHeight, rc.top, rc.right, rc.bottom};
    CString strLabel;
    GetLabel(&strLabel);
    pDC->DrawText(strLabel, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (pOldFont)
        pDC->SelectObject(pOldFont);
    const RECT square = {rc.left + 2, rc.top + 2, rc.left + nHeight - 2, rc.bottom - 2};
    // Only the on state fills the square; the black frame is drawn in both states.
    if (IsOn(GetValue()))
        pDC->FillSolidRect(&square, RGB(0, 255, 0));
    CBrush frame(RGB(0, 0, 0));
    pDC->FrameRect(&square, &frame);
}

void CTVAuxEnableButton::GetToolTipText(CString* pText) const
{
    *pText = FormatResString(IsOn(GetValue()) ? IDS_AUX_ENABLED : IDS_AUX_DISABLED, GetSend() + 1);
}

// Aux send pre/post ---------------------------------------------------------------------

BOOL CTVAuxPrePostButton::IsSendOn(CTrack* pTrack) const
{
    return pTrack->GetProps().IsPostFaderSend(GetSend());
}

double CTVAuxPrePostButton::SetValue(double dValue, int nSource)
{
    CTrack* pTrack = GetTrack();
    if (pTrack && IsOn(dValue) != IsOn(GetValue())) {
        // Only a user's change marks the document as modified; values from other sources are
        // written to the track without this.
        if (nSource == kFromUser)
            GetSite()->SetModified();
        CPauseEngine guard(pTrack->GetSeq());
        pTrack->GetProps().SetPostFaderSend(GetSend(), IsOn(dValue));
    }
    return CTVControl::SetValue(dValue, nSource);
}

void CTVAuxPrePostButton::Draw(CDC* pDC)
{
    if (!IsVisible())
        return;
    CTVButtonControl::Draw(pDC);
    CFont* pFont = GetStripControlFont();
    CFont* pOldFont = pFont ? pDC->SelectObject(pFont) : nullptr;
    pDC->SetTextColor(RGB(255, 255, 255));
    pDC->SetBkMode(TRANSPARENT);
    RECT text = GetRect();
    // The text is chosen from the shown value, so it follows the track only after SetValue or
    // Refresh.
    pDC->DrawText(LoadResString(nullptr, IsOn(GetValue()) ? IDS_AUX_POST_LABEL : IDS_AUX_PRE_LABEL), -1, &text,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (pOldFont)
        pDC->SelectObject(pOldFont);
}

void CTVAuxPrePostButton::GetToolTipText(CString* pText) const
{
    *pText = FormatResString(IsOn(GetValue()) ? IDS_AUX_POST_TIP : IDS_AUX_PRE_TIP, GetSend() + 1);
}

// Phase ---------------------------------------------------------------------------------

CTVPhaseButton::CTVPhaseButton(CTVControlSite* pSite) : CTVButtonControl(pSite)
{
    AddPhaseUser();
}

CTVPhaseButton::~CTVPhaseButton()
{
    RemoveUser(g_phase);
}

bool CTVPhaseButton::HasSharedPictures()
{
    // Tells whether a phase button is alive, not whether its picture could be loaded, since
    // MakePicture returns an object in either case.
    return g_phase.pictures[0] != nullptr;
}

void CTVPhaseButton::Press()
{
    CAudTrack* pAudTrack = GetAudTrack();
    // Flips the phase of the audio track itself; without an audio track the value becomes 0.
    SetValue(pAudTrack && !pAudTrack->GetPhase() ? 1.0 : 0.0, kFromUser);
}

double CTVPhaseButton::SetValue(double dValue, int nSource)
{
    CTrack* pTrack = GetTrack();
    CAudTrack* pAudTrack = GetAudTrack();
    // The comparison is with the audio track's own phase, not the shown value, so a button that is
    // out of step still writes the right state.
    if (pAudTrack && (pAudTrack->GetPhase() != FALSE) != IsOn(dValue)) {
        {
            CPauseEngine guard(pTrack->GetSeq());
            pAudTrack->SetPhase(IsOn(dValue));
        }
        if (nSource == kFromUser)
            GetSite()->SetModified();
    }
    return CTVControl::SetValue(dValue, nSource);
}

void CTVPhaseButton::Draw(CDC* pDC)
{
    if (!IsVisible())
        return;
    const RECT& face = GetFaceRect();
    RECT clip;
    RECT common;
    // The stretch is skipped when the face lies outside the area being repainted. A value that is
    // on takes picture 0 and one that is off picture 1, the same pairing as in the tooltip.
    if (pDC->GetClipBox(&clip) != NULLREGION && IntersectRect(&common, &clip, &face))
        DrawPicture(pDC, g_phase.pictures[IsOn(GetValue()) ? 0 : 1].get());
    CTVButtonControl::Draw(pDC);
}

void CTVPhaseButton::GetToolTipText(CString* pText) const
{
    *pText = LoadResString(nullptr, IsOn(GetValue()) ? IDS_PHASE_NORMAL : IDS_PHASE_INVERTED);
}

// Interleave ----------------------------------------------------------------------------

CTVInterleaveButton::CTVInterleaveButton(CTVControlSite* pSite) : CTVButtonControl(pSite)
{
    AddInterleaveUser();
}

CTVInterleaveButton::~CTVInterleaveButton()
{
    RemoveUser(g_interleave);
}

bool CTVInterleaveButton::HasSharedPictures()
{
    return g_interleave.pictures[0] != nullptr;
}

CBitmap* CTVInterleaveButton::GetPicture(UINT nId)
{
    switch (nId) {
    case IDB_INTERLEAVE_MONO:
        return g_interleave.pictures[0].get();
    case IDB_INTERLEAVE_STEREO:
        return g_interleave.pictures[1].get();
    case IDB_INTERLEAVE_AUTO:
        return g_interleave.pictures[2].get();
    // Any other id gets the fourth picture. The result is null while no interleave button exists,
    // which DrawPicture accepts.
    default:
        return g_interleave.pictures[3].get();
    }
}

int CTVInterleaveButton::StateOf(double dValue)
{
    // Splits the range into thirds around the values ValueOf gives: 0.0 is state 0 (automatic),
    // 0.5 is state 1 (mono) and 1.0 is state 2 (stereo). The two functions must stay each other's
    // inverse for these three states.
    return dValue <= 0.33 ? 0 : dValue <= 0.66 ? 1 : 2;
}

double CTVInterleaveButton::ValueOf(int nState)
{
    return nState * 0.5;
}

void CTVInterleaveButton::Press()
{
    // Steps through automatic, mono and stereo and back: a value of 1.0 is state 2, (2 + 1) % 3 is
    // 0, and the new value is 0.0.
    if (!IsTransportRecording())
        SetValue(ValueOf((StateOf(GetValue()) + 1) % 3), kFromUser);
}

double CTVInterleaveButton::SetValue(double dValue, int nSource)
{
    CTrack* pTrack = GetTrack();
    int nState = StateOf(dValue);
    if (pTrack && nState != StateOf(GetValue())) {
        // Tested before nSource is changed below, so a parameter change does not mark the document
        // as modified.
        if (nSource == kFromUser)
            GetSite()->SetModified();
        CPauseEngine guard(pTrack->GetSeq());
        CTrackProps& props = pTrack->GetProps();
        // A state the track refuses gives way to the next; after two refusals the one after
        // them is shown without being set.
        if (!props.SetInterleave(nState)) {
            // For example, when stereo (2) is refused, automatic (0) is tried; if that is refused
            // too, mono (1) is shown while the track keeps what it had.
            nState = (nState + 1) % 3;
            if (!props.SetInterleave(nState))
                nState = (nState + 1) % 3;
        }
        // The value is rebuilt from the state reached, so the button shows the substitute and not
        // what was asked for.
        dValue = ValueOf(nState);
        // After a change of state the base gets a parameter change as a user change. With no
        // change of state, the source is passed on as it came.
        if (nSource == kFromParameter)
            nSource = kFromUser;
    }
    return CTVControl::SetValue(dValue, nSource);
}

void CTVInterleaveButton::Draw(CDC* pDC)
{
    UINT nPicture = IDB_INTERLEAVE_AUTO;
    switch (StateOf(GetValue())) {
    case 1:
        nPicture = IDB_INTERLEAVE_MONO;
        break;
    case 2:
        nPicture = IDB_INTERLEAVE_STEREO;
        break;
    default:
        // Automatic has two pictures: the mono one appears only when there is an audio track and
        // its playback interleave is 1. GetToolTipText makes the same choice, and the two must
        // agree.
        if (CAudTrack* pAudTrack = GetAudTrack(); pAudTrack && pAudTrack->GetPlaybackInterleave() == 1)
            nPicture = IDB_INTERLEAVE_AUTO_MONO;
        break;
    }
    DrawPicture(pDC, GetPicture(nPicture));
    CTVButtonControl::Draw(pDC);
}

void CTVInterleaveButton::GetToolTipText(CString* pText) const
{
    UINT nId = IDS_INTERLEAVE_AUTO_STEREO;
    switch (StateOf(GetValue())) {
    case 2:
        nId = IDS_INTERLEAVE_STEREO;
        break;
    case 1:
        nId = IDS_INTERLEAVE_MONO;
        break;
    default:
        if (CAudTrack* pAudTrack = GetAudTrack(); pAudTrack && pAudTrack->GetPlaybackInterleave() == 1)
            nId = IDS_INTERLEAVE_AUTO_MONO;
        break;
    }
    *pText = LoadResString(nullptr, nId);
}

// Main bus interleave -------------------------------------------------------------------

CTVMainBusInterleaveCtrl::CTVMainBusInterleaveCtrl(CTVControlSite* pSite, int nBus)
    : CTVInterleaveButton(pSite), m_nBus(nBus)
{
}

// The bus state belongs to the sequence's audio document, so this control needs no track.
CAudDocument* CTVMainBusInterleaveCtrl::GetAudDocument() const
{
    CSeq* pSeq = GetSite() ? GetSite()->GetSeq() : nullptr;
    return pSeq ? pSeq->GetAudDocument() : nullptr;
}

void CTVMainBusInterleaveCtrl::Press()
{
    CAudDocument* pDoc = GetAudDocument();
    const int nInterleave = pDoc ? pDoc->GetVirtualBusInterleave(m_nBus) : -1;
    // Without a document the interleave is -1, and nothing happens for it or for 0. Otherwise 1
    // asks for value 1.0, which SetValue turns into 2, and any other positive interleave goes back
    // to 1.
    if (nInterleave > 0)
        SetValue(nInterleave == 1 ? 1.0 : 0.0, kFromUser);
}

double CTVMainBusInterleaveCtrl::SetValue(double dValue, int nSource)
{
    CAudDocument* pDoc = GetAudDocument();
    // This control has two states split at 0.5, not the three states of its base class.
    const int nInterleave = IsOn(dValue) ? 2 : 1;
    if (pDoc && nInterleave != pDoc->GetVirtualBusInterleave(m_nBus)) {
        CPauseEngine guard(GetSite()->GetSeq());
        pDoc->SetVirtualBusInterleave(m_nBus, nInterleave);
    }
    // Goes straight to CTVControl, because the SetValue of CTVInterleaveButton would also set the
    // interleave of a track.
    return CTVControl::SetValue(dValue, nSource);
}

void CTVMainBusInterleaveCtrl::Draw(CDC* pDC)
{
    DrawPicture(pDC, GetPicture(IsOn(GetValue()) ? IDB_INTERLEAVE_STEREO : IDB_INTERLEAVE_MONO));
    CTVButtonControl::Draw(pDC);
}

void CTVMainBusInterleaveCtrl::GetToolTipText(CString* pText) const
{
    *pText = LoadResString(nullptr, IsOn(GetValue()) ? IDS_INTERLEAVE_STEREO : IDS_INTERLEAVE_MONO);
}
