/*
 * Runs one track's strip in the console: its buttons and faders, its effects band and its level
 * meters. Clicks and keys work out a new state from the track and end in setters such as SetMute,
 * where kPush writes it to the track and the control's parameter and kShow updates what the strip
 * displays. Levels come the other way through ShowTrackLevels and RefreshControls. The strip owns
 * its meter windows while the main section holds plain pointers to them, so the two are changed
 * together. SetArm and the destructor keep the view's count of armed strips in step.
 */
#include "console/ui/AppStrips.h"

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
#include "platform/audioengine/DocParamCollection.h"
#include "platform/ui/CDC.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WinDefs.h"
#include "shell/ui/ZentrickDoc.h"
#include "uikit/PropText.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/ChkBit.h"
#include "uikit/ui/EffectPropsHooks.h"
#include "uikit/ui/SharedBitmaps.h"

namespace {

// Holds the console view's strip lock (the meter tick's) for a scope; nothing without a view.
class CStripLockHold
{
public:
    explicit CStripLockHold(CZentConsoleView* pView) : m_pView(pView)
    {
        if (m_pView)
            m_pView->EnterStripLock();
    }
    ~CStripLockHold()
    {
        // The same null test as in the constructor, so one enter is matched by one leave on every
        // way out of the scope.
        if (m_pView)
            m_pView->LeaveStripLock();
    }
    CStripLockHold(const CStripLockHold&) = delete;
    CStripLockHold& operator=(const CStripLockHold&) = delete;

private:
    CZentConsoleView* m_pView;
};

} // namespace

CTrackStrip::CTrackStrip(CConsoleStripHost* pView, int nKind, int nTrack) : CZentConsoleStrip(pView, nKind)
{
    BindTrack(nTrack);
}

CTrackStrip::~CTrackStrip()
{
    // A strip that is still counted takes itself out of the view's armed count, which would
    // otherwise stay one too high.
    if (m_bRegisteredArmed) {
        m_bRegisteredArmed = FALSE;
        if (CZentConsoleView* pView = GetConsoleView())
            pView->DecrementArmedCount();
    }
    // This has to run before the main section goes, because the section's pointers to the meter
    // windows are cleared through it.
    DestroyMeters();
    m_pMainSection.reset();
    m_pPatchSection.reset();
}

CString CTrackStrip::GetNumberText()
{
    CString str;
    str.Format("%d", GetTrackNumber() + 1);
    return str;
}

void CTrackStrip::SetTrack(int nTrack)
{
    BindTrack(nTrack);
    CTrack* pTrack = GetTrack();
    CString strName = pTrack ? pTrack->GetName() : CString();
    // Covers both a track without a name and an index without a track; index 2 gives "Track 3".
    if (strName.IsEmpty())
        strName.Format("Track %d", nTrack + 1);
    SetName(strName);
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

void CTrackStrip::SetupTrackControl(CZentConsoleControl& control, EStripControlIds id, UINT nNameId, int nRole,
                                    int nController)
{
    CString strName;
    strName.Format(LoadResString(nullptr, nNameId), GetTrackNumber() + 1);
    control.SetName(strName);
    control.SetRole(nRole);
    control.SetStrip(this);
    control.SetControlId(id);
    CTrack* pTrack = GetTrack();
    const int nChannel = pTrack ? pTrack->GetProps().GetChannel() : -1;
    // Taken by reference, so the three entries go into the control's own address; entry 0 is left
    // as it is. A missing track or a negative channel is entered as channel 0.
    auto& address = control.GetControlAddress();
    address[1] = GetTrackNumber();
    address[2] = nController;
    address[3] = nChannel < 0 ? 0 : nChannel;
}

BOOL CTrackStrip::CreateVolumeFader(int nRole)
{
    if (!m_volume.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, kStripVolume))
        return FALSE;
    m_volume.SetBackground(&GetTrackStripPictures().faderBacking);
    AddWindowControl(&m_volume, kStripVolume);
    SetupTrackControl(m_volume, kStripVolume, IDS_CONSOLE_STRIP_VOLUME_NAME, nRole, 7);
    m_volume.SetRange(0.0f, 127.0f, 0.0f, 0.0f, 127.0f);
    m_volume.SetColor(kConsoleDefaultColor);
    m_volume.SetDefault(static_cast<float>(kVolumeDefault));
    SetControlRange(&m_volume, 0.0f, 127.0f);
    return TRUE;
}

void CTrackStrip::PaintBackgroundAroundControls(CDC* pDC)
{
    // The painted controls are drawn over a background that leaves them out, so they do not
    // flicker; their bottom row shows the background.
    for (const auto& [nId, pInfo] : GetControlInfos()) {
        const CRect& rc = pInfo->rect;
        pDC->ExcludeClipRect(rc.left, rc.top, rc.right, rc.bottom - 1);
    }
    PaintBackground(pDC);
    // Lifts the exclusions so that the buttons can be painted on the same device context; a clip
    // region the caller had selected is gone as well.
    pDC->SelectClipRgn(nullptr);
}

void CTrackStrip::PaintTrackButtons(CDC* pDC)
{
    CStripBitmaps& bitmaps = GetStripBitmaps();
    CTrack* pTrack = GetTrack();
    if (const ControlInfo* pInfo = FindControlInfo(kStripMute)) {
        // Archived comes before muted, so an archived track shows its own picture whatever the
        // button's value. Without a track the value alone decides.
        CBitmap* pBitmap = pTrack && pTrack->GetProps().IsArchived() ? &bitmaps.archived
                           : m_mute.GetValue() >= 0.5f                 ? &bitmaps.muteOn
                                                                        : &bitmaps.muteOff;
        const CRect rcFocus(pInfo->rect.left + 3, pInfo->rect.top + 2, pInfo->rect.right - 1, pInfo->rect.bottom - 4);
        DrawBitmapButton(pDC, *pInfo, pBitmap, &rcFocus);
    }
    if (const ControlInfo* pInfo = FindControlInfo(kStripSolo)) {
        const CRect rcFocus(pInfo->rect.left, pInfo->rect.top + 2, pInfo->rect.right - 1, pInfo->rect.bottom - 4);
        DrawBitmapButton(pDC, *pInfo, m_solo.GetValue() >= 0.5f ? &bitmaps.soloOn : &bitmaps.soloOff, &rcFocus);
    }
    if (const ControlInfo* pInfo = FindControlInfo(kStripArm)) {
        const CRect rcFocus(pInfo->rect.left, pInfo->rect.top + 2, pInfo->rect.right - 5, pInfo->rect.bottom - 4);
        DrawBitmapButton(pDC, *pInfo, m_arm.GetValue() >= 0.5f ? &bitmaps.armOn : &bitmaps.armOff, &rcFocus);
    }
}

BOOL CTrackStrip::SwitchOnEnter(int nControlId)
{
    CTrack* pTrack = GetTrack();
    // The new state is the opposite of what the track says, not of what the button shows. For the
    // mute of an archived track nothing is switched, but the result is still TRUE.
    switch (nControlId) {
    case kStripMute:
        if (pTrack && !pTrack->GetProps().IsArchived())
            SetMute((pTrack->GetProps().GetFlags() & CTrackProps::kMute) ? 0 : 1, kShow | kPush);
        return TRUE;
    case kStripSolo:
        SetSolo(pTrack && pTrack->GetProps().IsSolo() ? 0 : 1, kShow | kPush);
        return TRUE;
    case kStripArm:
        SetArm(pTrack && pTrack->GetProps().GetRecordArm() ? 0 : 1, kShow | kPush, 0, FALSE);
        return TRUE;
    default:
        return FALSE;
    }
}

void CTrackStrip::ShowTrackLevels()
{
    CTrack* pTrack = GetTrack();
    if (IsTransportPlaying() || !pTrack)
        return;
    // Scales 0 to 1 up to the control's 0 to 127 and rounds: 0.8 gives 101.6, shown as 102.
    // Passing kShow alone keeps this reading from being pushed back as if the user had moved the
    // fader.
    const int nVolume = static_cast<int>(pTrack->GetProps().GetVolume() * 127.0 + 0.5);
    if (nVolume != -1)
        SetVolume(static_cast<float>(nVolume), kShow);
    // The extra thousandth lifts a centre value stored a shade under 0.5: 0.499999 gives 63.4999,
    // which reaches 64 with 0.501 but would drop to 63 with 0.5.
    const int nPan = static_cast<int>(pTrack->GetProps().GetPan() * 127.0 + 0.501);
    if (nPan != -1)
        SetPan(static_cast<float>(nPan), kShow);
}

void CTrackStrip::FollowNowTime(int nNow)
{
    if (nNow == m_nLastNowTime)
        return;
    RefreshControls();
    m_nLastNowTime = nNow;
}

void CTrackStrip::CreateEffectsBand(int nWidth)
{
    m_rcLayout.bottom = m_rcLayout.top + kEffectsBinHeight;
    m_rcLayout.OffsetRect(0, 2);
    if (CreateEffectsBin(m_effectsBin, m_rcLayout))
        m_pFirstFocusControl = &m_effectsBin;
    m_pPatchSection = std::make_unique<CPatchSection>(m_effectsBin.GetSafeHwnd() ? &m_effectsBin : nullptr, nWidth, -1);
    m_pPatchSection->MoveTo(m_rcLayout.TopLeft());
    // Has to come before GetRect, which reports a hidden section without height, so that the next
    // band would be laid over the bin. With the layout at 10 the bin starts at 12 and, being 50
    // high, puts the next band at 62.
    m_pPatchSection->Show();
    CRect rcBand;
    m_pPatchSection->GetRect(&rcBand);
    m_rcLayout.OffsetRect(0, rcBand.Height());
}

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

void CTrackStrip::AddControls(std::vector<CBaseConsoleControl*>& list)
{
    list.push_back(&m_mute);
    list.push_back(&m_solo);
    list.push_back(&m_arm);
    AddFaderControls(list);
}

HRESULT CTrackStrip::RefreshControls()
{
    const HRESULT hr = m_volume.RefreshFromParameter(TRUE);
    // A failed volume refresh ends the call before the pan is read, and the caller gets that
    // error.
    if (FAILED(hr))
        return hr;
    return m_pan.RefreshFromParameter(TRUE);
}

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

// Volume and pan share this path; fixLevel is the CTrackProps method that marks the matching level
// as the track's own. A move with the song stopped is pushed, marked and announced; a move during
// playback with automation armed is pushed and announced but not marked.
void CTrackStrip::SetTrackLevel(CZentConsoleControl& control, float fValue, int nFlags,
                                HRESULT (CTrackProps::*fixLevel)(LONG))
{
    if (nFlags & kPush) {
        control.PushValue(fValue);
        // The parameter alone leaves a track without a level of its own: the user's move becomes
        // the track's level, which the song keeps and saves, unless the song plays and the move
        // is written as automation.
        CTrack* pTrack = GetTrack();
        if (pTrack && !(IsTransportPlaying() && control.IsAutomationArmed()))
            (pTrack->GetProps().*fixLevel)(CTrackProps::kLevelFixed);
        NotifyTrackHint(kHintTrackVolPan);
    }
    // The push bit is masked out and the hint is -1 because both were dealt with above; passing
    // nFlags whole would push the value twice.
    SetContinuousValue(control, fValue, nFlags & kShow, -1);
}

void CTrackStrip::SetVolume(float fValue, int nFlags)
{
    SetTrackLevel(m_volume, fValue, nFlags, &CTrackProps::SetVolumeParamState);
}

void CTrackStrip::SetPan(float fValue, int nFlags)
{
    SetTrackLevel(m_pan, fValue, nFlags, &CTrackProps::SetPanParamState);
}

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
        // An archived track shows its mute as on even when nOn is 0; showing it does not change
        // the track's own flag.
        const bool bArchived = pTrack && pTrack->GetProps().IsArchived();
        m_mute.SetValue(bArchived || nOn ? 1.0f : 0.0f, kChangeSilent);
        RepaintControl(kStripMute);
    }
}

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

// Goes from the control to the track: the button's value is cut at 0.5 into on or off and handed
// to the same setter a click uses. Volume and pan fall through to the default and are left alone.
void CTrackStrip::ApplyControlValue(int nControlId, int nFlags)
{
    switch (nControlId) {
    case kStripMute: SetMute(m_mute.GetValue() >= 0.5f, nFlags); break;
    case kStripSolo: SetSolo(m_solo.GetValue() >= 0.5f, nFlags); break;
    case kStripArm: SetArm(m_arm.GetValue() >= 0.5f, nFlags, 0, FALSE); break;
    default: break;
    }
}

void CTrackStrip::SetArm(int nOn, int nFlags, int /*nIgnored*/, BOOL bForce)
{
    CZentConsoleView* pView = GetConsoleView();
    CMeterTimerPause pause(pView, 1);
    nOn = nOn ? 1 : 0;
    // bForce repeats the procedure for an unchanged state, but it does not get past the playing
    // and recording tests below.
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
        // The lock keeps the meter tick out while the arm state and the metering change. It ends
        // with this block, before the view's count is raised.
        CStripLockHold lock(pView);
        if (nFlags & kPush) {
            if (CTrack* pTrack = GetTrack())
                pTrack->GetProps().SetRecordArm(nOn);
            m_arm.PushValue(static_cast<float>(nOn));
            NotifyTrackHint(kHintTrackProps);
            const ControlInfo* pInput = FindControlInfo(kStripInputBox);
            if (nOn && (!pInput || !pInput->pText || *pInput->pText == LoadResString(nullptr, IDS_CONSOLE_STRIP_INPUT_NONE)))
                UpdateInputText(0);
        }
        if (nFlags & kShow) {
            m_arm.SetValue(static_cast<float>(nOn), kChangeSilent);
            RepaintControl(kStripArm);
        }
        // Stored before the metering is set again, because CreatePeakIndicators reads it to decide
        // whether a right light is needed.
        m_nArmed = nOn;
        SetPeaksOnlyMetering(m_bPeaksOnlyMetering);
    }
    // An armed strip with no audio input is armed but not counted. Forcing a counted strip to arm
    // again takes one off the count above and adds one here, so the total stays the same.
    if (nOn && GetAudioInput() != -1 && pView) {
        pView->IncrementArmedCount();
        m_bRegisteredArmed = TRUE;
    }
}

void CTrackStrip::OnStripLButtonDown(UINT /*nFlags*/, CPoint point)
{
    if (m_pMainSection) {
        CRect rcMain;
        // A hidden section reports a rectangle without height, which contains no point, so the
        // click then goes on to the button tests.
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
    // Windows sends the double-click message in place of the second button-down. Solo and arm are
    // not passed on from here, so a double click switches them once.
    if (pInfo && pInfo->id == kStripMute)
        OnStripLButtonDown(nFlags, point);
}

void CTrackStrip::OnRButtonDown(UINT nFlags, CPoint point)
{
    const ControlInfo* pInfo = ControlFromPoint(point);
    CBaseConsoleControl* pControl = pInfo ? GetControl(pInfo->id) : nullptr;
    if (!pControl || !GetView()) {
        CZentConsoleStrip::OnRButtonDown(nFlags, point);
        return;
    }
    // The hit test and the base class take client coordinates while the menu gets screen
    // coordinates, so the point is converted only after both.
    ClientToScreen(&point);
    GetView()->ShowControlMenu(pControl, point.x, point.y, TRUE);
}

BOOL CTrackStrip::SetSectionState(int nSection, int nState)
{
    return ChangePatchSection(m_pPatchSection.get(), nSection, nState);
}

// Meters ----------------------------------------------------------------------------------

void CTrackStrip::ClearMeters()
{
    if (m_pMeter && m_pMeter->GetSafeHwnd())
        m_pMeter->Reset(FALSE);
}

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
    // No repaint is asked for on this thread; InvalidateMeters does that for the meter. The
    // pointers themselves are read here, so code that replaces a meter has to keep the tick out,
    // which is what the strip lock is for.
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

int CTrackStrip::GetMeterRange()
{
    // The live meter has the last word on the range. m_nMeterRange is a copy that outlives it and
    // sets up the next meter in CreateMeter.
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

BOOL CTrackStrip::CreateMeter()
{
    // The meter replaces the pair of lights. The section does not own them, so its pointers are
    // cleared together with the windows, before it is laid out again.
    if (m_pLeftPeak && m_pRightPeak) {
        m_pLeftPeak.reset();
        m_pRightPeak.reset();
        if (m_pMainSection)
            m_pMainSection->SetPeakIndicators(nullptr, nullptr);
    }
    if (m_pMeter)
        return TRUE;
    // Held in a local until it is set up: if Create fails, the object is destroyed on return and
    // m_pMeter stays empty.
    auto pMeter = std::make_unique<CVerticalMeterCtrl>(GetViewFont(), this);
    // Created hidden and without a size. SetMeter gives it its place through the section's Recalc,
    // and the section's ShowMeters or ShowWithMeters makes it appear.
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

BOOL CTrackStrip::CreatePeakIndicators()
{
    if (m_pMeter) {
        m_pMeter.reset();
        if (m_pMainSection)
            m_pMainSection->SetMeter(nullptr);
    }
    if (m_pLeftPeak && m_pRightPeak)
        return TRUE;
    const auto makePeak = [this](EStripControlIds id) {
        return CreatePeakLight(id, WS_CHILD, CRect(0, 0, 0, 0), IDS_CONSOLE_STRIP_PEAK_LIGHT);
    };
    if (!m_pLeftPeak) {
        m_pLeftPeak = makePeak(kStripLeftPeak);
        if (!m_pLeftPeak)
            return FALSE;
    }
    // A strip that is not armed gets both lights, and so does one armed on a two-channel input.
    // Armed on any other input, it gets the left light alone, and the section receives null for
    // the right one.
    if (!m_nArmed || IsStereoInput(GetAudioInput())) {
        m_pRightPeak = makePeak(kStripRightPeak);
        if (!m_pRightPeak)
            return FALSE;
    }
    if (m_pMainSection)
        m_pMainSection->SetPeakIndicators(m_pLeftPeak.get(), m_pRightPeak.get());
    return TRUE;
}

void CTrackStrip::DestroyMeters()
{
    // Detaching comes first so that the section is not left with pointers to destroyed windows;
    // passing null does not set off a layout. With nothing left to destroy the call has no effect,
    // so the destructor can make it whichever meters exist.
    if (m_pMainSection) {
        m_pMainSection->SetMeter(nullptr);
        m_pMainSection->SetPeakIndicators(nullptr, nullptr);
    }
    m_pMeter.reset();
    m_pLeftPeak.reset();
    m_pRightPeak.reset();
}
