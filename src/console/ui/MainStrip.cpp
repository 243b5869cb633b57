/*
 * Shows and edits one bus of the audio document as a console strip: a volume fader, a balance
 * slider, a bin for the bus's master effects, a level meter with two peak lights, and painted
 * fields for the hardware output and the interleave. Edits pass through setters with two flags:
 * kPlayOutput writes the value to the parameter or the document, kShowOutput brings the strip's
 * own display up to date. The window controls report through OnCommand and the painted fields
 * through the mouse and key handlers, while changes made elsewhere arrive as hints in OnUpdate.
 * CreateControls has to run first, since it makes the controls and then connects them to the bus's
 * parameters.
 */
#include "console/ui/AppStrips.h"

#include <algorithm>
#include <array>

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
#include "platform/ui/CDC.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WinDefs.h"
#include "shell/ui/ZentrickDoc.h"
#include "uikit/PropText.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/ChkBit.h"
#include "uikit/ui/ControlConventions.h"
#include "uikit/ui/EffectPropsHooks.h"
#include "uikit/ui/SharedBitmaps.h"

CMainStrip::CMainStrip(CConsoleStripHost* pView, int nBus) : CZentConsoleStrip(pView, kMainBusStrip), m_nBus(nBus)
{
    // The balance slider draws from the shared control pictures; the strip holds them.
    LoadSharedBitmaps();
}

// The order matters: the bin lets go of its chain before the master effects that contain the chain
// are released, and the shared pictures go last, when the balance slider's window can no longer
// paint with them.
CMainStrip::~CMainStrip()
{
    m_effectsBin.SetChain(nullptr, 0, FALSE);
    if (m_pMasterEffects)
        m_pMasterEffects->Release();
    // The controls leave their parameters (OnDestroy) while the whole strip still exists.
    if (GetSafeHwnd())
        DestroyWindow();
    ReleaseSharedBitmaps();
}

// Fails only when the base class does. A control whose window cannot be made is left out, which is
// why the other methods test GetSafeHwnd() before they move or show one.
BOOL CMainStrip::CreateControls(BOOL bWithNameBox)
{
    m_nWidth = kStripWidth;
    if (!CZentConsoleStrip::CreateControls(bWithNameBox))
        return FALSE;
    const int nLine = GetLineHeightOrDefault();
    // The bin's window exists only if the document had master effects at this moment; later code
    // tests the bin's handle instead of asking again.
    if (HasMasterEffects()) {
        const int nBinTop = GetControlsTop() + 2;
        CreateEffectsBin(m_effectsBin, CRect(1, nBinTop, kStripWidth - 1, nBinTop + kEffectsBinHeight));
    }
    // The bin's band, which the strip can collapse.
    m_pPatchSection = std::make_unique<CPatchSection>(m_effectsBin.GetSafeHwnd() ? &m_effectsBin : nullptr,
                                                      kPatchSectionWidth, -1);
    m_pPatchSection->Show();
    // The height includes the gap of 2 above the band, because PlacePatchSection starts from
    // GetControlsTop() + 2.
    const int nBandHeight = PlacePatchSection() - GetControlsTop();
    // A provisional top for the painted fields; Move later pushes the output field down to the
    // foot and sets the interleave field above the balance.
    const int nTop = GetControlsTop() + nLine;

    // Balance: the slider's pictures step by 1/128 of its range.
    if (m_balance.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, kBalanceWidth, kBalanceHeight), this,
                         kStripBalance)) {
        m_balance.Setup(0.0f, 127.0f, 0.0f, 0.0f, 127.0f, 0, kConsoleDefaultColor, "");
        m_balance.SetDefault(64.0f);
        m_balance.SetFineStep(1.0f / 128.0f);
        AddWindowControl(&m_balance, kStripBalance);
        SetMainControlSetup(m_balance, kStripBalance, IDS_MAIN_STRIP_BALANCE_NAME, 2);
        // Entries 2 and 3 of the address are filled in here, entry 1 by SetMainControlSetup. The
        // balance is told apart by the bus number in entry 3.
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
        // This is the fader's own five-value SetRange, brought in by a using declaration beside
        // the console's two-value one. It precedes ShowVolumeScale, whose marks are laid out for
        // steps 0 to 127.
        m_volume.SetRange(0.0f, 127.0f, 0.0f, 0.0f, 127.0f);
        m_volume.SetColor(kConsoleDefaultColor);
        m_volume.SetDefault(static_cast<float>(kUnityPosition));
        SetControlRange(&m_volume, 0.0f, 127.0f);
        m_volume.ShowVolumeScale();
        auto& address = m_volume.GetControlAddress();
        // Eight buses share one value of entry 2, and entry 3 steps by two within the group, so
        // that each bus gets its own pair. Bus 10 gives 40 + 10 / 8 = 41 and (10 % 8) * 2 = 4.
        address[2] = 40 + m_nBus / 8;
        address[3] = (m_nBus % 8) * 2;
    }

    CreateMeters();
    // Entered from the left, the focus lands on the first window control.
    m_pFirstFocusControl = m_effectsBin.GetSafeHwnd() ? static_cast<CWnd*>(&m_effectsBin) : &m_volume;

    // The output field needs a text, empty for now, because SetOutput writes through its pText.
    // The interleave field is painted as a picture and is given none.
    const CString strEmpty;
    AddControlInfo(kMainOutputField, CRect(0, nTop, kStripWidth, nTop + nLine + 2), &strEmpty,
                   LoadResString(nullptr, IDS_MAIN_STRIP_OUTPUT_TIP));
    const int nInterleaveLeft = (kStripWidth - kInterleaveWidth) / 2;
    AddControlInfo(kMainInterleaveField,
                   CRect(nInterleaveLeft, nTop, nInterleaveLeft + kInterleaveWidth, nTop + kInterleaveHeight), nullptr,
                   CString());
    // With no flag set, neither the document is written nor the field repainted; the call just
    // gives the field the tip that fits the bus's interleave.
    SetInterleave(GetAutoInterleave(), 0);
    m_rcStrip.right = m_rcStrip.left + kStripWidth;
    // The fader and the balance above it stand between the name box and the output field.
    m_rcStrip.bottom = std::max<int>(m_rcStrip.bottom, GetControlsTop() + kBalanceTopFromFoot + nLine + 4 +
                                                           kInterleaveHeight + kMeterHeight + 12 + nBandHeight);
    SetOutput(GetOutput(), kShowOutput);
    // The number is unchanged, so SetBus loads the master effects and the name but retargets
    // nothing; the first link to the parameters is made by ConnectControls below.
    SetBus(m_nBus);
    ConnectControls();
    if (GetSafeHwnd())
        MoveWindow(0, 0, m_rcStrip.Width(), m_rcStrip.Height(), FALSE);
    return TRUE;
}

// Common set-up of both continuous controls. The callers write address entries 2 and 3 afterwards,
// as these differ between volume and balance.
void CMainStrip::SetMainControlSetup(CZentConsoleControl& control, EStripControlIds id, UINT nNameId, int nRole)
{
    SetupBusControl(control, id, nNameId, m_nBus, nRole);
    control.GetControlAddress()[1] = m_nReservedTrack;
}

// Links both controls to the parameters of bus m_nBus and is run again on the hardware and effects
// hints. The defaults are fractions of the range: unity is 101 / 127, about 0.795, and the balance
// centre 0.5. If the volume fails, the balance is not attempted and the error is returned.
HRESULT CMainStrip::ConnectControls()
{
    CString strName;
    strName.Format(LoadResString(nullptr, IDS_MAIN_STRIP_CONNECTION_NAME), m_nBus);
    HRESULT hr = m_volume.Connect(strName, static_cast<double>(kUnityPosition) / 127.0, ParamConnectionIds::kStripKind,
                                  kMainBusOwnerClass, m_nBus, GUID_NULL, GUID_NULL, GUID_NULL, PARAMKIND_AudioVolume,
                                  GetParameterName(PARAMKIND_AudioVolume), -1);
    if (FAILED(hr))
        return hr;
    return m_balance.Connect(strName, 0.5, ParamConnectionIds::kStripKind, kMainBusOwnerClass, m_nBus, GUID_NULL,
                             GUID_NULL, GUID_NULL, PARAMKIND_AudioPan,
                             GetParameterName(PARAMKIND_AudioPan), -1);
}

void CMainStrip::ApplyVolume(float fValue, int nFlags)
{
    ApplyContinuous(m_volume, fValue, nFlags);
}

void CMainStrip::ApplyBalance(float fValue, int nFlags)
{
    ApplyContinuous(m_balance, fValue, nFlags);
}

// The two flags act independently: kPlayOutput pushes the value to the parameter and marks the
// document modified, kShowOutput moves the control. SetValue posts a value-changed notification
// that comes back to OnCommand, so the value carries the source kChangeByStripPushed.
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

// Only the volume and the balance can be had by id; the bin, the meter and the painted fields give
// null.
CBaseConsoleControl* CMainStrip::GetControl(int nControlId)
{
    return ContinuousControl(nControlId);
}

CZentConsoleControl* CMainStrip::ContinuousControl(int nControlId)
{
    switch (nControlId) {
    case kStripVolume: return &m_volume;
    case kStripBalance: return &m_balance;
    default: return nullptr;
    }
}

// Reads volume first; when that fails the balance keeps what it shows and the error is returned.
HRESULT CMainStrip::RefreshControls()
{
    const HRESULT hr = m_volume.RefreshFromParameter(TRUE);
    if (FAILED(hr))
        return hr;
    return m_balance.RefreshFromParameter(TRUE);
}

void CMainStrip::DetachControls(BOOL bAll)
{
    m_volume.DetachFromParameter(bAll);
    m_balance.DetachFromParameter(bAll);
}

// Focus and group keys come first, then the effects bin, then the two continuous controls;
// whatever is left goes to the base class.
BOOL CMainStrip::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nNotification = HIWORD(wParam);
    const int nId = ControlIdFromWindow(reinterpret_cast<HWND>(lParam));
    if (HandleFocusAndGroupKeys(wParam, nId) || HandleEffectsBinNotification(nId, nNotification, lParam))
        return TRUE;
    CZentConsoleControl* pControl = ContinuousControl(nId);
    if (!pControl)
        return CZentConsoleStrip::OnCommand(wParam, lParam);
    // The control already stands at the user's value, so it is only played. Adding kShowOutput
    // would call SetValue, which posts a further notification while this one is being handled.
    HandleContinuousNotification(*pControl, nNotification, lParam,
                                 [this, pControl] { ApplyContinuous(*pControl, pControl->GetValue(), kPlayOutput); });
    return TRUE;
}

void CMainStrip::OnUpdate(CWnd* /*pSender*/, LPARAM lHint, void* pHint)
{
    switch (lHint) {
    case kHintTrackOutput:
    case kHintAudioConfig:
        if (CZentConsoleView* pView = GetConsoleView(); pView && pView->GetAudDocument())
            SetName(pView->GetAudDocument()->GetVirtualBusDescription(m_nBus));
        // Shown, not played: with kPlayOutput, SetOutput would send kHintTrackOutput again from
        // within the handling of that same hint.
        SetOutput(GetOutput(), kShowOutput);
        break;
    case kHintNowTime:
        // Envelopes move the bus's levels as the now time moves.
        if (pHint != m_pLastVolPanObject) {
            // The hint object serves only as an identity and is never read through. The same
            // pointer twice in a row refreshes the controls once.
            m_pLastVolPanObject = pHint;
            RefreshControls();
        }
        break;
    case kHintHardwareState:
        ConnectControls();
        break;
    case kHintEffects:
        // Forced, so that the bin takes the chain again; the controls are then reconnected whether
        // or not the bin could be filled.
        ShowMasterEffects(TRUE);
        ConnectControls();
        break;
    case kHintRedraw:
        RecheckDisplayColors();
        if (GetSafeHwnd())
            Invalidate(FALSE);
        break;
    // The level source is given up before the audio graph is rebuilt and taken anew afterwards.
    // StartMeter does nothing at the second hint if playback metering is off.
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

// Lays the strip out from the foot upwards: output field, fader and balance, interleave field, and
// finally the meter in the room that remains. The windows are moved without a repaint.
void CMainStrip::Move(int x, int y, BOOL bRefit)
{
    CZentConsoleStrip::Move(x, y, bRefit);
    const int nFoot = m_rcStrip.Height() - GetLineHeightOrDefault();
    const int nMiddle = m_rcStrip.Width() / 2;
    // The output field stands at the strip's foot, the fader and the balance above it.
    if (ControlInfo* pInfo = FindControlInfo(kMainOutputField)) {
        // The field is one line plus 2 high, so it ends 2 above the strip's bottom. With a height
        // of 400 and a line of 16, nFoot is 384 and the field runs from 380 to 398. It is only
        // ever moved down, never up.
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
        // In a strip too low for the meter the difference turns negative and is held at 0: a field
        // top of 150 and a meter top of 160 give 150 - 8 - 160 = -18. The meter then has no height
        // instead of an invalid one.
        if (m_pMeter && m_pMeter->GetSafeHwnd())
            m_pMeter->MoveWindow(nMiddle - 10, nMeterTop, kMeterWidth,
                                 std::max(pInfo->rect.top - 8 - nMeterTop, 0), FALSE);
        // The lights are 24 high and end 4 above the field: with the field at 200 they run from
        // 172 to 196. They overlap the meter's place, which works because ShowMeterWindows shows
        // either the meter or the lights.
        const int nLightTop = pInfo->rect.top - 4 - 24;
        if (m_pLeftPeak && m_pLeftPeak->GetSafeHwnd())
            m_pLeftPeak->MoveWindow(nMiddle - 16, nLightTop, 12, 24, FALSE);
        if (m_pRightPeak && m_pRightPeak->GetSafeHwnd())
            m_pRightPeak->MoveWindow(nMiddle + 4, nLightTop, 12, 24, FALSE);
    }
}

// Moves the band to the top of the control area and returns its bottom edge, where the room for
// the meter begins. Without a band the top itself is returned, so the room starts there.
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

// Before the controls exist the colour goes to the base class alone; CreateMeters asks
// GetBackColor() when it makes the meter.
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

void CMainStrip::CreateMeters()
{
    CZentConsoleView* pView = GetConsoleView();
    // Without a view the meter gets fixed settings, so it can still be created.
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
        // The strip takes the meter over only once its window exists. After a failed Create the
        // pointer stays null, which the other meter methods allow for.
        m_pMeter = std::move(pMeter);
    }
    // The lights are created without WS_VISIBLE; ShowMeterWindows below decides what is seen.
    m_pLeftPeak = CreatePeakLight(kStripLeftPeak, WS_CHILD, CRect(0, 0, 12, 24), IDS_MAIN_STRIP_LEFT_PEAK_TIP);
    m_pRightPeak = CreatePeakLight(kStripRightPeak, WS_CHILD, CRect(0, 0, 12, 24), IDS_MAIN_STRIP_RIGHT_PEAK_TIP);
    ShowMeterWindows();
}

// With playback metering off everything is hidden; with it on, peaks-only metering shows the two
// lights and otherwise the level meter is shown.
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

// Harmless to call repeatedly: it returns success at once if a level source is already held or
// metering is off. To pick up a new tap the old source must therefore be given up first.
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
    ReplaceMeterSource(m_pLevelSource, pSource);
    if (m_pMeter && m_pMeter->GetSafeHwnd()) {
        m_pMeter->SetDisplayOptions(settings.nFlags);
        // The range comes from m_nMeterRange and not from the view's settings, so a range set
        // through SetMeterRange survives a restart of the meter.
        m_pMeter->SetRangeDB(m_nMeterRange);
        m_pMeter->Invalidate(FALSE);
    }
    return S_OK;
}

// Gives up the level source, so that the next StartMeter fetches a new one; UpdateMeters does
// nothing in between.
void CMainStrip::StopMeter()
{
    ReplaceMeterSource(m_pLevelSource, nullptr);
}

void CMainStrip::ClearMeters()
{
    ClearMeterClips(m_pMeter.get());
}

// Works on the meter and light windows, whereas StopMeter gives up the source behind them.
// Switching playback metering off needs both.
void CMainStrip::StopMeters()
{
    StopMeterAndLights(m_pMeter.get(), {m_pLeftPeak.get(), m_pRightPeak.get()});
}

void CMainStrip::UpdateMeters()
{
    if (!m_pLevelSource)
        return;
    if (m_bPeaksOnlyMetering) {
        // Both lights must exist for either to be updated; channel 0 feeds the left one and
        // channel 1 the right one.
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

void CMainStrip::SetMeterRange(int nDecibels)
{
    // Kept even when there is no meter window, because StartMeter applies the stored range.
    m_nMeterRange = nDecibels;
    if (m_pMeter && m_pMeter->GetSafeHwnd())
        m_pMeter->SetRangeDB(nDecibels);
}

// The flags are not stored here; StartMeter takes them from the view's settings when metering
// starts again.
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
    // Stopping first is essential, as StartMeter returns at once while a source is held.
    StopMeter();
    StartMeter();
}

void CMainStrip::SetPlaybackMetering(BOOL bOn)
{
    // The base class goes first, because ShowMeterWindows and StartMeter act on the metering flag
    // being changed.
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

BOOL CMainStrip::IsPlayingProject() const
{
    CZentConsoleView* pView = GetConsoleView();
    // The test for a document comes before the comparison: with nothing playing and no document,
    // two null pointers would otherwise count as a match.
    return pView && pView->GetAudDocument() && CAudTransport::m_pPlayDoc == pView->GetAudDocument();
}

// Gives the bin the effect chain of bus m_nBus. Without a bin there is nothing to show and the
// result is TRUE; if the document has no master effects for the bus the result is FALSE and the
// bin keeps its former chain.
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
    // The old master is released only now, when the bin has left the chain inside it. The new
    // reference is already held, so getting the same master again does not drop it in between.
    if (m_pMasterEffects)
        m_pMasterEffects->Release();
    m_pMasterEffects = pMaster;
    return TRUE;
}

int CMainStrip::GetEffectOwnerKind() const
{
    return kEffectOwnerMaster;
}

BOOL CMainStrip::HasMasterEffects() const
{
    CZentConsoleView* pView = GetConsoleView();
    CAudDocument* pAudio = pView ? pView->GetAudDocument() : nullptr;
    return pAudio && pAudio->GetFxMasterCount() > 0;
}

namespace {

// Tab walks this order forwards and Shift+Tab backwards. The bin is listed although a strip
// without master effects has no window for it.
constexpr std::array<EStripControlIds, 6> kMainFocusOrder = {
    kStripNameBox, kStripEffectsBin, kMainInterleaveField, kStripVolume, kStripBalance, kMainOutputField,
};

}   // namespace

BOOL CMainStrip::FocusNext(int nControlId)
{
    return FocusAlongOrder(kMainFocusOrder, nControlId, TRUE, FALSE);
}

BOOL CMainStrip::FocusPrevious(int nControlId)
{
    return FocusAlongOrder(kMainFocusOrder, nControlId, FALSE, FALSE);
}

// Falls back to 2, stereo, when there is no document or it reports zero or less.
int CMainStrip::GetAutoInterleave()
{
    CZentConsoleView* pView = GetConsoleView();
    CAudDocument* pAudio = pView ? pView->GetAudDocument() : nullptr;
    const int nInterleave = pAudio ? pAudio->GetVirtualBusInterleave(m_nBus) : -1;
    return nInterleave > 0 ? nInterleave : 2;
}

// Any value other than 2 is written as 1, mono. The tip is refreshed whatever the flags are, and
// like OnPaint it reads the interleave back from the document, so the write has to come first.
void CMainStrip::SetInterleave(int nInterleave, int nFlags)
{
    const bool bStereo = nInterleave == 2;
    if (nFlags & kPlayOutput) {
        CZentConsoleView* pView = GetConsoleView();
        CAudDocument* pAudio = pView ? pView->GetAudDocument() : nullptr;
        CBaseDocument* pDoc = GetDocument();
        if (pAudio && pDoc) {
            // The guard lives to the end of this block, which limits the engine's pause to the
            // change itself.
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

void CMainStrip::OnPaint()
{
    CPaintDC dc(this);
    const ControlInfo* pOutput = FindControlInfo(kMainOutputField);
    const ControlInfo* pInterleave = FindControlInfo(kMainInterleaveField);
    // The background is kept out of the two fields, so they are not wiped before they are redrawn.
    for (const ControlInfo* pField : {pOutput, pInterleave}) {
        if (pField)
            dc.ExcludeClipRect(pField->rect.left, pField->rect.top, pField->rect.right, pField->rect.bottom);
    }
    PaintBackground(&dc);
    // Lifts the exclusion again; otherwise the drawing of the fields below would be clipped away.
    dc.SelectClipRgn(nullptr);
    const CStripTextPainting text(dc, GetViewFont());
    PaintNameBox(&dc);
    if (pOutput)
        DrawTextBox(&dc, *pOutput);
    if (pInterleave) {
        CStripBitmaps& bitmaps = GetStripBitmaps();
        // A copy is shrunk, so the field keeps its full rectangle for mouse hits. The right side
        // loses 3 and the others 1: a field from 10 to 40 across is painted from 11 to 37.
        CRect rcPicture = pInterleave->rect;
        rcPicture.DeflateRect(1, 1, 3, 1);
        const ControlInfo picture{pInterleave->id, rcPicture, nullptr, pInterleave->bFocused};
        DrawBitmapButton(&dc, picture,
                         GetAutoInterleave() == 2 ? &bitmaps.interleaveStereo : &bitmaps.interleaveMono, nullptr);
    }
}

void CMainStrip::SetBus(int nBus)
{
    const int nOld = m_nBus;
    // Stored before anything else, since the effects and the name below are looked up by m_nBus.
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

// Once the base class has accepted the edit, the new name is written to the document and the views
// are notified; OnUpdate answers that hint by reading the name back. The result is TRUE even if
// the document did not take the name.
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

// -1 stands for no hardware output and is also the answer without a document.
int CMainStrip::GetOutput() const
{
    CZentConsoleView* pView = GetConsoleView();
    CAudDocument* pAudio = pView ? pView->GetAudDocument() : nullptr;
    return pAudio ? pAudio->GetVirtualBusHardwareDest(m_nBus) : -1;
}

// With four outputs the number is held to -1 through 3, so 7 becomes 3; a device without outputs
// leaves only -1. Playing notifies all views after the engine's pause has ended, and showing
// rewrites the field's text, tip and picture.
void CMainStrip::SetOutput(int nOutput, int nFlags)
{
    // The engine is never asked for an output outside the device's.
    nOutput = std::clamp(nOutput, -1, CAudChannels::GetOutputCount() - 1);
    if (nFlags & kPlayOutput) {
        CZentConsoleView* pView = GetConsoleView();
        CAudDocument* pAudio = pView ? pView->GetAudDocument() : nullptr;
        CBaseDocument* pDoc = GetDocument();
        if (pAudio && pDoc) {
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
    const CString strOutput = nOutput < 0 ? CString(LoadResString(nullptr, IDS_MAIN_STRIP_OUTPUT_NONE))
                                          : CAudChannels::GetOutputDescription(nOutput);
    const CString strTip = CString(LoadResString(nullptr, IDS_MAIN_STRIP_OUTPUT_TIP)) + strOutput;
    *pInfo->pText = strOutput;
    UpdateControlTip(*pInfo, &strTip);
    RepaintControl(kMainOutputField);
}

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
    // TPM_RETURNCMD makes the call wait and return the chosen command, or 0 if the menu is
    // dismissed.
    const UINT nCommand = static_cast<UINT>(menu.TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD, at.x, at.y, this));
    // The commands count up from kFirstOutputCommand, so kFirstOutputCommand + 2 picks output 2.
    // The entry for no output lies below it and comes out negative, which SetOutput takes as -1.
    if (nCommand >= kOutputNoneCommand && nCommand < kFirstOutputCommand + static_cast<UINT>(nOutputs))
        SetOutput(static_cast<int>(nCommand) - static_cast<int>(kFirstOutputCommand), kPlayOutput | kShowOutput);
}

// Only the output field is offered as an item, and only once it has been created. The item belongs
// to the strip, so the caller must not delete it.
IConsoleModuleItem* CMainStrip::GetModuleItem(int nItemId)
{
    return nItemId == kMainOutputField && FindControlInfo(kMainOutputField) ? &m_outputItem : nullptr;
}

// The same choice as the output menu's: refused while recording and past the device's outputs.
BOOL CMainStrip::COutputItem::SelectEntry(int nEntry)
{
    // Entry 0 is no output and entry n is output n - 1, so the count itself is still valid: with
    // four outputs, entry 4 selects output 3.
    if (CTransport::IsRecording() || nEntry < 0 || nEntry > CAudChannels::GetOutputCount())
        return FALSE;
    m_strip.SetOutput(nEntry - 1, kPlayOutput | kShowOutput);
    return TRUE;
}

void CMainStrip::COutputItem::GetText(CString& strText) const
{
    const ControlInfo* pInfo = m_strip.FindControlInfo(kMainOutputField);
    strText = pInfo && pInfo->pText ? *pInfo->pText : CString();
}

short CMainStrip::COutputItem::GetSelectedEntry() const
{
    // The reverse of SelectEntry: -1, no output, becomes entry 0.
    return static_cast<short>(m_strip.GetOutput() + 1);
}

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
    // The field takes the focus before it acts, so the arrow keys and Tab carry on from it
    // afterwards.
    FocusPaintedControl(nId);
    if (nId == kMainOutputField)
        ShowOutputMenu();
    else if (nId == kMainInterleaveField)
        SetInterleave(GetAutoInterleave() == 2 ? 1 : 2, kPlayOutput | kShowOutput);
}

// Tab moves on from the focused painted field, and the output field also takes Enter and the up
// and down arrows. Other keys go on to the view.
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
            const int nOutput = GetOutput() + (nChar == VK_UP ? -1 : 1);
            // The arrows stop at the ends without wrapping: up from no output would give -2 and is
            // dropped. The key counts as handled either way.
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

// Buses are counted from zero inside and from one on screen, so bus 0 reads "1".
CString CMainStrip::GetNumberText()
{
    CString str;
    str.Format("%d", m_nBus + 1);
    return str;
}
