/*
 * Runs the mixer strip of one hardware bus: insert list, mute and phase buttons, attenuator, one
 * or two volume faders and a meter. CreateControls builds them from what the hardware answers,
 * shows its values and only then binds the automation parameters, which take over those values.
 * Later changes arrive through OnCommand, ApplyControlValue or ToggleButton and end in the Apply
 * methods, which write the hardware first, then the parameter, then the display. The
 * Show...FromHardware methods read the other way and go through the same Apply methods with kShow
 * alone, so showing never writes. Everything rests on m_pControl, which the derived class at the
 * end obtains from the bus in its constructor; without it the strip is only a name.
 */
#include "console/ui/QrvxBusStrip.h"

#include <algorithm>

#include "automation/ParamConnectionTemplate.h"
#include "console/GainTaper.h"
#include "console/QrvxBusLayout.h"
#include "console/QrvxVUMeter.h"
#include "console/ui/StripBitmaps.h"
#include "console/ui/ZentConsoleView.h"
#include "console/ui/resources.h"
#include "foundation/ParamFormat.h"
#include "foundation/ResString.h"
#include "platform/audioengine/AudFx.h"
#include "platform/base/CodePage.h"
#include "platform/base/TaskMem.h"
#include "platform/hwmixer/QrvxInterfaces.h"
#include "platform/ui/CDC.h"
#include "platform/ui/LoadImage.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WinDefs.h"
#include "plugins/FxDragBlock.h"
#include "uikit/ui/ControlConventions.h"
#include "uikit/ui/EffectPropsHooks.h"
#include "uikit/ui/ZoomFader.h"

namespace {

constexpr COLORREF kFaderColour = RGB(150, 150, 150);
constexpr COLORREF kAttenuatorBackground = RGB(220, 220, 220);

// A stereo bus's quieter side can lie below the volume's range (a balance wider than the range
// allows); the fader then holds that position with its thumb at the end of its travel, and
// its label tells the value.
void ShowFaderPosition(CZentConsoleFader& fader, float fPosition)
{
    // SetValue serves positions within the fader's limits. Any other position is stored directly
    // in the control base and given to the drawing base through SetRange, so GetValue still
    // returns the true position and a later write sends that, not the end of the travel.
    if (fPosition >= fader.GetLower() && fPosition <= fader.GetUpper()) {
        fader.SetValue(fPosition, kChangeByStripPushed);
        return;
    }
    fader.CBaseConsoleControl::SetValue(fPosition, kChangeByStripPushed);
    fader.CMFC_Fader::SetRange(fader.GetMin(), fader.GetMax(), fPosition, fader.GetLower(), fader.GetUpper());
    if (fader.GetSafeHwnd())
        fader.Invalidate(FALSE);
}

}   // namespace

// m_pControl is not set here: the derived constructor supplies it after this one has run, so
// nothing in this body may depend on it.
CConsoleQrvxBusBase::CConsoleQrvxBusBase(CConsoleStripHost* pView, CBaseDocument* pDoc, int nKind,
                                         IQrvxSystem* pSystem, int nBus)
    : CZentConsoleStrip(pView, nKind), m_pDoc(pDoc), m_pSystem(pSystem),
      // The console zoom fader's look with the attenuator's caption and background.
      m_attenuator(0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, FALSE, FALSE, LoadResString(nullptr, IDS_QRVX_ATTENUATOR_CAPTION),
                   "(?)", TRUE, kAttenuatorBackground, GetSysColor(COLOR_BTNSHADOW), FALSE, FALSE, FALSE, TRUE, 0.0f, 4,
                   FALSE, GetSysColor(COLOR_BTNTEXT), TRUE),
      m_nBus(nBus)
{
    if (m_pSystem)
        m_pSystem->AddRef();
    // A provisional width; CreateControls replaces it once it knows whether the bus is mono or
    // stereo.
    m_nWidth = 40;
    m_bPlaybackMetering = TRUE;
    m_inserts.SetDocument(pDoc);
    // Paired with ReleaseQarvexButtonBitmaps in the destructor, so each strip must make both calls
    // exactly once.
    LoadQarvexButtonBitmaps(IsFewColorDisplay());
    m_backing.Attach(LoadImage(nullptr, "IDB_FADER_BACKING", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

CConsoleQrvxBusBase::~CConsoleQrvxBusBase()
{
    // The controls leave their parameters (OnDestroy) while the whole strip still exists.
    if (GetSafeHwnd())
        DestroyWindow();
    // The insert list and the meter source let go of the hardware before the interfaces below are
    // released; the meter source was built on both m_pControl and m_pSystem.
    m_inserts.Bind(nullptr, CPatchPointCtrlEx::kHardwareInserts, TRUE);
    ReplaceMeterSource(m_pLevelSource, nullptr);
    // m_pControl is released here although the derived class obtained it. Each of the three may be
    // null, for instance when the bus offered no control interface or the outputs were never
    // enumerated.
    for (IUnknown* p : {static_cast<IUnknown*>(m_pOutputs), static_cast<IUnknown*>(m_pControl),
                        static_cast<IUnknown*>(m_pSystem)})
        if (p)
            p->Release();
    ReleaseQarvexButtonBitmaps();
}

// Fails when the base strip cannot be created or a parameter cannot be bound. The order inside
// matters: labels and faders must exist before the hardware values are shown, and those values
// must be on the controls before BindParameters reads them.
BOOL CConsoleQrvxBusBase::CreateControls(BOOL bWithNameBox)
{
    const bool bStereo = IsStereo();
    if (!CZentConsoleStrip::CreateControls(bWithNameBox))
        return FALSE;
    CString strBus;
    // GetNamed hands over a reference, so it is released as soon as the name has been read. A bus
    // without a name leaves strBus empty, and the strip is still built.
    if (IQrvxNamed* pNamed = GetNamed()) {
        WideResultToString(strBus, pNamed, &IQrvxNamed::GetName);
        pNamed->Release();
    }
    SetName(strBus);
    // Enumerated once and kept until the destructor; the null test keeps a second call from
    // overwriting a held reference.
    if (m_pSystem && !m_pOutputs)
        m_pSystem->EnumOutputs(&m_pOutputs);
    // A bus without a control interface is no failure: the strip stays with its name, and no
    // hardware control, meter or parameter is made.
    if (!m_pControl)
        return TRUE;

    // y is the running top edge of the next row; each block below advances it by its own height
    // plus a gap. The inner width leaves two pixels free on either side.
    const int nWidth = QrvxBusStripWidth(bStereo);
    const int nInner = nWidth - 4;
    const int nLine = GetLineHeightOrDefault();
    const CString strEmpty;
    int y = GetControlsTop() + 2;

    // Only a control that also offers patch points gets an insert list. Once it does, the row is
    // reserved even if the list window could not be created, because the section and the step in y
    // do not depend on the window.
    IQrvxPatchPoint* pPatch = nullptr;
    if (SUCCEEDED(m_pControl->QueryInterface(IID_IQrvxPatchPoint, reinterpret_cast<void**>(&pPatch)))) {
        const CRect rc(2, y, 2 + nInner, y + kInsertsHeight);
        if (m_inserts.Create(nullptr, "", WS_CHILD | WS_VISIBLE, rc, this, kStripEffectsBin)) {
            MapControlWindow(&m_inserts, kStripEffectsBin);
            m_inserts.SetHighlightColour(RGB(255, 255, 255));
            m_inserts.SetTextColour(RGB(0, 255, 255));
            m_inserts.SetFont(GetViewFont());
            m_inserts.Bind(pPatch, CPatchPointCtrlEx::kHardwareInserts, TRUE);
        }
        // Returns the reference QueryInterface gave, on the path where the list was bound as well
        // as where its window failed.
        pPatch->Release();
        m_pInsertSection = std::make_unique<CPatchSection>(m_inserts.GetSafeHwnd() ? &m_inserts : nullptr, 20, 20);
        m_pInsertSection->MoveTo(CPoint(2, y));
        y += kInsertsHeight + 2;
    }

    // Whether a button exists is decided by whether its state can be read now. A failed read means
    // no control entry is added, and FindControlInfo then keeps that button out of painting,
    // focus, binding and refresh for the strip's life.
    int nMute = 0;
    int nPhase = 0;
    m_bMuteEnabled = SUCCEEDED(m_pControl->GetMute(&nMute));
    m_bPhaseEnabled = SUCCEEDED(m_pControl->GetPhase(&nPhase));
    m_pButtonSection = std::make_unique<CMutePhaseSection>(kButtonSize, kButtonSize, nInner, m_bMuteEnabled,
                                                           m_bPhaseEnabled);
    m_pButtonSection->MoveTo(CPoint(2, y));
    const auto addButton = [&](CConsolePaintedButton& button, EStripControlIds id, const CRect& rc, UINT nTip,
                               int nValue) {
        // The buttons have no window of their own: this entry gives them a rectangle for painting
        // and hit testing, and a tip.
        AddControlInfo(id, rc, nullptr, LoadResString(nullptr, nTip));
        button.SetStrip(this);
        button.SetControlId(id);
        button.SetRect(rc);
        button.SetRange(0.0f, 1.0f);
        button.SetValue(nValue ? 1.0f : 0.0f, kChangeSilent);
    };
    if (m_bMuteEnabled)
        addButton(m_mute, kStripMute, m_pButtonSection->GetFirstRect(), IDS_QRVX_BUS_MUTE_TIP, nMute);
    if (m_bPhaseEnabled)
        addButton(m_phase, kStripPhase, m_pButtonSection->GetSecondRect(), IDS_QRVX_BUS_PHASE_TIP, nPhase);
    // The row's height is added even when the bus has neither button.
    y += kButtonSize + 2;

    if (m_attenuator.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(2, y, 2 + nInner, y + nLine + 2), this,
                            kChannelAttenuator)) {
        AddTippedWindow(&m_attenuator, kChannelAttenuator, IDS_QRVX_BUS_ATTENUATOR_TIP);
        m_attenuator.SetStrip(this);
        m_attenuator.SetControlId(kChannelAttenuator);
        m_attenuator.SetName(strBus);
        // Every bus uses the same base and differs by its number, so bus 3 gets the base plus 3.
        // The faders number themselves the same way from their own bases.
        m_attenuator.GetControlAddress()[2] = m_nBus + kQrvxBusAttenuatorParamBase;
        // Gain 1.0 is 0 dB, so the default leaves the signal unchanged.
        m_attenuator.SetDefaultValue(GainToMixerPosition(1.0f));
        float fMin = 0.0f;
        float fMax = 0.0f;
        if (SUCCEEDED(m_pControl->GetAttenuatorRange(&fMin, &fMax))) {
            SetControlRange(&m_attenuator, GainToMixerPosition(fMin), GainToMixerPosition(fMax));
            m_attenuator.SetMarkCount(2);
            m_attenuator.SetMark(0, QrvxAttenuatorMarkLabel(fMin), GainToMixerPosition(fMin), 0);
            m_attenuator.SetMark(1, QrvxAttenuatorMarkLabel(fMax), GainToMixerPosition(fMax), 0);
        } else {
            // Without a range the bar stays visible but disabled, and BindParameters then passes
            // over it because it binds enabled windows only.
            m_attenuator.EnableWindow(FALSE);
        }
    }
    y += nLine + 2;
    // Created with an empty text instead of none, because SetLabel gives up on an entry without
    // text. It has to precede the call below, which writes the first value into it.
    AddControlInfo(kChannelAttenuatorValue, CRect(2, y, 2 + nInner, y + nLine), &strEmpty,
                   LoadResString(nullptr, IDS_QRVX_BUS_ATTENUATION_VALUE_TIP));
    ShowAttenuatorFromHardware();
    y += nLine + 6;

    const int nFaderTop = y;
    CreateFader(m_leftFader, kStripVolume, CRect(0, y, kFaderWidth, y + kFaderHeight),
                bStereo ? IDS_QRVX_BUS_LEFT_VOLUME_TIP : IDS_QRVX_BUS_VOLUME_TIP,
                bStereo ? IDS_QRVX_LEFT_VOLUME_NAME : IDS_QRVX_VOLUME_NAME, strBus, kQrvxBusLeftVolumeParamBase,
                DbToMixerPosition(24.0f));
    // The right side's volume takes the id kStripBalance and is later bound to the pan parameter,
    // yet the fader holds a volume position like the left one. The balance the hardware wants is
    // worked out from both faders in ApplyVolume.
    if (bStereo)
        CreateFader(m_rightFader, kStripBalance, CRect(kFaderWidth, y, 2 * kFaderWidth, y + kFaderHeight),
                    IDS_QRVX_BUS_RIGHT_VOLUME_TIP, IDS_QRVX_RIGHT_VOLUME_NAME, strBus, kQrvxBusRightVolumeParamBase,
                    -1.0f);
    // The fader that takes the focus when the strip is not entered from the left: the right one on
    // a stereo bus.
    m_pMainFader = bStereo ? &m_rightFader : &m_leftFader;
    y += kFaderHeight;
    const CString strValueTip = LoadResString(nullptr, IDS_QRVX_BUS_VOLUME_VALUE_TIP);
    // On a stereo bus the two value labels share the row, each half the inner width.
    const int nLabelWidth = bStereo ? nInner / 2 : nInner;
    AddControlInfo(kChannelVolumeValue, CRect(2, y, 2 + nLabelWidth, y + nLine), &strEmpty, strValueTip);
    if (bStereo)
        AddControlInfo(kBusRightVolumeValue, CRect(2 + nLabelWidth, y, 2 + nInner, y + nLine), &strEmpty,
                       strValueTip);
    // Needs both faders and both labels in place, since it fills them in one pass.
    ShowVolumeFromHardware();

    const int nMeterLeft = QrvxBusMeterLeft(bStereo);
    // The meter and the peak lights occupy the same area, since only one kind exists at a time.
    // Both sets of rectangles are kept so that CreateMeterControls can switch kinds later without
    // a new layout. The lights are 12 pixels wide with one pixel between them: 0 to 12 and 13 to
    // 25 from the meter's left edge.
    m_rcMeter.SetRect(nMeterLeft, nFaderTop, nMeterLeft + QrvxBusMeterWidth(bStereo), nFaderTop + kFaderHeight);
    m_rcPeaks[0].SetRect(nMeterLeft, nFaderTop, nMeterLeft + 12, nFaderTop + 16);
    m_rcPeaks[1].SetRect(nMeterLeft + 13, nFaderTop, nMeterLeft + 25, nFaderTop + 16);
    CreateMeterControls();
    y += nLine + 2;

    m_nWidth = nWidth;
    m_rcStrip.right = m_rcStrip.left + nWidth;
    // The name box was laid out by the base class before the final width was known, so it is
    // widened here and its tip area moved with it.
    if (ControlInfo* pName = FindControlInfo(kStripNameBox)) {
        pName->rect.right = pName->rect.left + nWidth - 4;
        UpdateControlTip(*pName);
    }
    // The strip only grows: a height already set by the base class is kept if it exceeds what the
    // rows need.
    m_rcStrip.bottom = std::max<int>(m_rcStrip.bottom, m_rcStrip.top + y + 4);
    auto* pMeter = new CQrvxVUMeter(m_pSystem, m_pControl);
    pMeter->SetFlags(5);
    // Until this source is in place UpdateMeters does nothing.
    ReplaceMeterSource(m_pLevelSource, pMeter);
    if (GetSafeHwnd())
        MoveWindow(0, 0, m_rcStrip.Width(), m_rcStrip.Height(), FALSE);
    // Comes last because it takes each control's present value, just read from the hardware, as
    // the parameter's value, and uses the enabled state settled above to decide what to bind.
    return SUCCEEDED(BindParameters());
}

// The mapping lets OnCommand turn the window that sent a notification back into its control id.
void CConsoleQrvxBusBase::AddTippedWindow(CWnd* pWnd, EStripControlIds id, UINT nTip)
{
    MapControlWindow(pWnd, id);
    if (m_toolTip.GetSafeHwnd())
        m_toolTip.AddWindowTool(pWnd, LoadResString(nullptr, nTip));
}

void CConsoleQrvxBusBase::CreateFader(CZentConsoleFader& fader, EStripControlIds id, const CRect& rc, UINT nTip,
                                      UINT nRemoteName, const CString& strBus, int nParamBase, float fUpperLimit)
{
    // On failure the fader is left without a window, which the other methods test through
    // GetSafeHwnd before they use it.
    if (!fader.Create(nullptr, "", WS_CHILD | WS_VISIBLE, rc, this, id))
        return;
    AddTippedWindow(&fader, id, nTip);
    fader.SetStrip(this);
    fader.SetControlId(id);
    // The backing bitmap may have failed to load; the fader then gets no background.
    fader.SetBackground(m_backing.GetSafeHandle() ? &m_backing : nullptr);
    fader.SetColor(kFaderColour);
    CString strName;
    strName.Format(LoadResString(nullptr, nRemoteName), strBus.c_str());
    fader.SetName(strName);
    fader.GetControlAddress()[2] = m_nBus + nParamBase;
    float fMin = 0.0f;
    float fMax = 0.0f;
    if (SUCCEEDED(m_pControl->GetVolumeRange(&fMin, &fMax))) {
        const float fLow = GainToMixerPosition(fMin);
        const float fHigh = GainToMixerPosition(fMax);
        SetControlRange(&fader, fLow, fHigh);
        // A negative fUpperLimit asks for the hardware's own maximum: the right fader passes -1.0
        // and so ends at fHigh. The third argument is the position of gain 1.0.
        fader.CMFC_Fader::SetRange(fLow, fHigh, GainToMixerPosition(1.0f), fLow, fUpperLimit < 0.0f ? fHigh : fUpperLimit);
    } else {
        fader.EnableWindow(FALSE);
    }
    fader.SetTitle(kQrvxBusScaleUnit);
    fader.SetMarkCount(kQrvxBusScaleMarkCount);
    for (int i = 0; i < kQrvxBusScaleMarkCount; ++i)
        fader.SetMark(i, kQrvxBusScaleMarks[i].pszLabel, QrvxScaleMarkPosition(kQrvxBusScaleMarks[i]), 0);
}

// Also called on a finished strip when the kind of metering changes, so it first destroys whatever
// stands there and then builds either the lights or the meter.
void CConsoleQrvxBusBase::CreateMeterControls()
{
    if (m_pMeter && m_pMeter->GetSafeHwnd())
        m_pMeter->DestroyWindow();
    m_pMeter.reset();
    for (std::unique_ptr<CPeakIndicator>& pPeak : m_pPeaks) {
        if (pPeak && pPeak->GetSafeHwnd())
            pPeak->DestroyWindow();
        pPeak.reset();
    }
    const bool bStereo = IsStereo();
    if (m_bPeaksOnlyMetering) {
        for (int i = 0; i < (bStereo ? 2 : 1); ++i) {
            // Counts on the right light's id directly following kStripLeftPeak. A mono bus gets
            // only the first light.
            const auto id = static_cast<EStripControlIds>(kStripLeftPeak + i);
            m_pPeaks[i] = CreatePeakLight(id, WS_CHILD, m_rcPeaks[i], IDS_CONSOLE_STRIP_PEAK_LIGHT);
        }
    } else {
        // Created without WS_VISIBLE; ShowMeterWindows at the end decides whether it appears. The
        // member is set only after the window exists, so a failed creation leaves no meter.
        auto pMeter = std::make_unique<CVerticalMeterCtrl>(GetViewFont(), this);
        if (pMeter->Create(nullptr, "", WS_CHILD, m_rcMeter, this, kStripMeter)) {
            AddTippedWindow(pMeter.get(), kStripMeter, IDS_CONSOLE_STRIP_METER);
            pMeter->SetTopDB(-0.01f);
            pMeter->SetBackColor(GetBackColor());
            pMeter->SetRangeDB(m_nMeterRange);
            pMeter->SetStereo(bStereo);
            pMeter->SetDisplayOptions(3);
            m_pMeter = std::move(pMeter);
        }
    }
    ShowMeterWindows();
}

void CConsoleQrvxBusBase::ShowMeterWindows()
{
    const int nShow = m_bPlaybackMetering ? SW_SHOW : SW_HIDE;
    if (m_pMeter && m_pMeter->GetSafeHwnd())
        m_pMeter->ShowWindow(nShow);
    for (const std::unique_ptr<CPeakIndicator>& pPeak : m_pPeaks)
        if (pPeak && pPeak->GetSafeHwnd())
            pPeak->ShowWindow(nShow);
}

// Stops at the first parameter that cannot be connected and returns its error; controls connected
// before it stay connected. Nothing is undone here, and CreateControls reports the failure.
HRESULT CConsoleQrvxBusBase::BindParameters()
{
    IQrvxNamed* pNamed = GetNamed();
    if (!pNamed)
        return E_NOINTERFACE;
    CString strBus;
    WideResultToString(strBus, pNamed, &IQrvxNamed::GetName);
    GUID busId = GUID_NULL;
    pNamed->GetId(&busId);
    pNamed->Release();
    const auto enabledWindow = [](CWnd& wnd) { return wnd.GetSafeHwnd() && wnd.IsWindowEnabled(); };
    struct CBinding
    {
        CZentConsoleControl* pControl;
        bool bExists;
        double dDefault;
        GUID paramId;
    };
    // Faders and the attenuator count as present when their window exists and is enabled, which
    // excludes those whose range could not be read. The painted buttons have no window and are
    // judged by their control entry.
    const CBinding bindings[] = {
        {&m_leftFader, enabledWindow(m_leftFader), kQrvxVolumeDefault, PARAMKIND_AudioVolume},
        {&m_rightFader, enabledWindow(m_rightFader), kQrvxVolumeDefault, PARAMKIND_AudioPan},
        {&m_attenuator, enabledWindow(m_attenuator), kQrvxVolumeDefault, kQrvxAttenuatorParam},
        {&m_mute, FindControlInfo(kStripMute) != nullptr, 0.0, kQrvxMuteParam},
        {&m_phase, FindControlInfo(kStripPhase) != nullptr, 0.0, kQrvxPhaseParam},
    };
    for (const CBinding& binding : bindings) {
        if (!binding.bExists)
            continue;
        // Binding shows the parameter's value on the control: the hardware's value is put back
        // (and not sent to the hardware) and becomes the parameter's.
        const float fValue = binding.pControl->GetValue();
        // While this is set ApplyControlValue ignores the buttons, so the value Connect places on
        // mute or phase is not taken for a change. It is cleared before the result is tested, as a
        // failed connection would otherwise leave the buttons dead.
        m_bBinding = TRUE;
        const HRESULT hr = binding.pControl->Connect(strBus, binding.dDefault, ParamConnectionIds::kStripKind,
                                                     kQrvxStripOwnerKind, m_nBus, busId, kQrvxStripValueKind,
                                                     GUID_NULL, binding.paramId,
                                                     GetParameterName(binding.paramId), -1);
        m_bBinding = FALSE;
        if (FAILED(hr))
            return hr;
        // The faders need ShowFaderPosition because one side may lie outside the range, where the
        // plain SetValue is not used.
        if (binding.pControl == &m_leftFader || binding.pControl == &m_rightFader) {
            ShowFaderPosition(static_cast<CZentConsoleFader&>(*binding.pControl), fValue);
        } else if (binding.pControl == &m_attenuator) {
            // FALSE moves the bar without a notification. The second call records the strip as the
            // source of the value, which OnCommand checks before it writes to the hardware.
            m_attenuator.CZoomFader::SetValue(fValue, FALSE);
            m_attenuator.CBaseConsoleControl::SetValue(fValue, kChangeByStripPushed);
        } else {
            binding.pControl->SetValue(fValue, kChangeSilent);
        }
        binding.pControl->PushValue(fValue);
    }
    return S_OK;
}

// The caller must release the result. Null means the control has no balance interface.
IQrvxBalance* CConsoleQrvxBusBase::Balance()
{
    IQrvxBalance* pBalance = nullptr;
    if (!m_pControl || FAILED(m_pControl->QueryInterface(IID_IQrvxBalance, reinterpret_cast<void**>(&pBalance))))
        return nullptr;
    return pBalance;
}

// Takes mixer positions, not gains. kWrite sends them to the hardware, kShow moves the faders; the
// labels follow either one. A fader the user moved already shows its position, so OnCommand passes
// kWrite alone. On a mono bus fRight is ignored.
void CConsoleQrvxBusBase::ApplyVolume(int nSource, float fLeft, float fRight, int nFlags)
{
    const bool bStereo = IsStereo();
    if (!bStereo)
        fRight = fLeft;
    if (nFlags & kWrite) {
        float fMin = 0.0f;
        float fMax = 0.0f;
        const float fRange = m_pControl && SUCCEEDED(m_pControl->GetVolumeRange(&fMin, &fMax)) ? fMax - fMin : 0.0f;
        // The hardware knows one volume and one balance, not two sides, so the pair is converted
        // using the width of the volume range; the width is 0 when the range cannot be read.
        const CQrvxBusLevel level = QrvxBusLevelOf({fLeft, fRight}, fRange);
        // The hardware first: a refusal leaves the parameters and the project untouched, and
        // the faders go back to what the hardware holds.
        if (!m_pControl || FAILED(m_pControl->SetVolume(level.fVolume))) {
            // This ends in ApplyVolume with kShow only, so a refused write cannot lead to another
            // one. It also resets the labels, which the early return would leave behind.
            ShowVolumeFromHardware();
            return;
        }
        if (IQrvxBalance* pBalance = bStereo ? Balance() : nullptr) {
            pBalance->SetBalance(level.fBalance);
            pBalance->Release();
        }
        // A value that came from the parameters is not pushed back to them. For a user's change
        // both sides are pushed, since the write covered both.
        if (nSource != kSourceParameter) {
            m_leftFader.PushValue(fLeft);
            if (bStereo)
                m_rightFader.PushValue(fRight);
        }
        MarkDocumentModified();
    }
    if (nFlags & kShow) {
        ShowFaderPosition(m_leftFader, fLeft);
        if (bStereo)
            ShowFaderPosition(m_rightFader, fRight);
    }
    SetLabel(kChannelVolumeValue, QrvxPositionLabel(fLeft));
    if (bStereo)
        SetLabel(kBusRightVolumeValue, QrvxPositionLabel(fRight));
}

// Works like ApplyVolume for a single value: the position becomes decibels for the label, and the
// decibels become a gain for the hardware, 0 dB being gain 1.0.
void CConsoleQrvxBusBase::ApplyAttenuator(int nSource, float fPosition, int nFlags)
{
    const float fDb = MixerPositionToDb(fPosition);
    if (nFlags & kWrite) {
        // A missing control counts as a refusal. The bar then returns to the hardware's value or,
        // if that cannot be read either, is disabled.
        if (!m_pControl || FAILED(m_pControl->SetAttenuator(DbToGain(fDb)))) {
            ShowAttenuatorFromHardware();
            return;
        }
        if (nSource != kSourceParameter)
            m_attenuator.PushValue(fPosition);
        MarkDocumentModified();
    }
    // Shown without the bar's notification, which would come back as the user's change.
    if (nFlags & kShow)
        m_attenuator.CZoomFader::SetValue(fPosition, FALSE);
    CString strText;
    FormatDecibels(strText, fDb, TRUE);
    SetLabel(kChannelAttenuatorValue, strText);
}

void CConsoleQrvxBusBase::ApplyButton(int nControlId, int nSource, float fValue, int nFlags)
{
    CConsolePaintedButton* pButton = Button(nControlId);
    if (!pButton)
        return;
    // A parameter can carry any value between 0 and 1, while the hardware takes only on or off:
    // 0.5 and 0.7 switch on, 0.49 switches off. The rounded value is also what is shown and
    // pushed.
    const int nValue = fValue >= 0.5f ? 1 : 0;
    if (nFlags & kWrite) {
        // Button has already rejected every id but mute and phase, so whatever is not mute is
        // phase here.
        const HRESULT hr = !m_pControl                  ? E_POINTER
                           : nControlId == kStripMute ? m_pControl->SetMute(nValue)
                                                      : m_pControl->SetPhase(nValue);
        if (FAILED(hr)) {
            ShowButtonFromHardware(static_cast<EStripControlIds>(nControlId));
            return;
        }
        if (nSource != kSourceParameter)
            pButton->PushValue(static_cast<float>(nValue));
        MarkDocumentModified();
    }
    if (nFlags & kShow) {
        pButton->SetValue(static_cast<float>(nValue), kChangeSilent);
        // The strip paints the button itself, so a new value shows only after its rectangle is
        // repainted.
        RepaintControl(nControlId);
    }
}

// Unless the change came from a parameter, nHow is itself the combination of kWrite and kShow that
// ApplyButton expects.
void CConsoleQrvxBusBase::ApplyControlValue(int nControlId, int nHow)
{
    CConsolePaintedButton* pButton = Button(nControlId);
    if (!pButton || m_bBinding)
        return;
    // A parameter's change (automation, remote control) reaches the hardware as well.
    if (nHow == kControlChangedByParameter)
        ApplyButton(nControlId, kSourceParameter, pButton->GetValue(), kWrite | kShow);
    else
        ApplyButton(nControlId, kSourceUser, pButton->GetValue(), nHow);
}

// Returns FALSE when the volume cannot be read. It only displays: the parameters and the
// document's modified state stay as they are.
BOOL CConsoleQrvxBusBase::ShowVolumeFromHardware()
{
    float fVolume = 0.0f;
    if (!m_pControl || FAILED(m_pControl->GetVolume(&fVolume))) {
        DisableFader(m_leftFader, kChannelVolumeValue);
        return FALSE;
    }
    float fMin = 0.0f;
    float fMax = 0.0f;
    const BOOL bRange = SUCCEEDED(m_pControl->GetVolumeRange(&fMin, &fMax));
    // Undoes an earlier DisableFader once the hardware answers again, but only when the range is
    // known too.
    if (m_leftFader.GetSafeHwnd() && bRange)
        m_leftFader.EnableWindow(TRUE);
    if (!IsStereo()) {
        ApplyVolume(kSourceUser, GainToMixerPosition(fVolume), 0.0f, kShow);
        return TRUE;
    }
    // A stereo bus whose balance is missing or unreadable is shown with balance 0.
    float fBalance = 0.0f;
    if (IQrvxBalance* pBalance = Balance()) {
        if (FAILED(pBalance->GetBalance(&fBalance)))
            fBalance = 0.0f;
        pBalance->Release();
    }
    if (m_rightFader.GetSafeHwnd() && bRange)
        m_rightFader.EnableWindow(TRUE);
    // The counterpart of QrvxBusLevelOf in ApplyVolume. Both must be given the same range width,
    // or a value written and read back would show at other positions.
    const CQrvxBusFaders faders = QrvxBusFadersOf(fVolume, fBalance, bRange ? fMax - fMin : 0.0f);
    ApplyVolume(kSourceUser, faders.fLeft, faders.fRight, kShow);
    return TRUE;
}

BOOL CConsoleQrvxBusBase::ShowAttenuatorFromHardware()
{
    // The starting value is never shown, since a failed read returns before it is used.
    float fGain = 0.1f;
    if (!m_pControl || FAILED(m_pControl->GetAttenuator(&fGain))) {
        DisableFader(m_attenuator, kChannelAttenuatorValue);
        return FALSE;
    }
    ApplyAttenuator(kSourceUser, GainToMixerPosition(fGain), kShow);
    return TRUE;
}

// The enabled flag follows every read. A button that stops answering is painted as off and ignores
// clicks until a later read succeeds.
void CConsoleQrvxBusBase::ShowButtonFromHardware(EStripControlIds id)
{
    if (!FindControlInfo(id))
        return;
    int nValue = 0;
    const HRESULT hr = !m_pControl ? E_POINTER : id == kStripMute ? m_pControl->GetMute(&nValue)
                                                                  : m_pControl->GetPhase(&nValue);
    (id == kStripMute ? m_bMuteEnabled : m_bPhaseEnabled) = SUCCEEDED(hr);
    if (SUCCEEDED(hr))
        ApplyButton(id, kSourceUser, static_cast<float>(nValue), kShow);
    // Repainted even after a failed read, because the enabled flag alone changes the picture.
    RepaintControl(id);
}

void CConsoleQrvxBusBase::DisableFader(CWnd& fader, EStripControlIds label)
{
    if (fader.GetSafeHwnd())
        fader.EnableWindow(FALSE);
    SetLabel(label, LoadResString(nullptr, IDS_CHANNEL_NOT_AVAILABLE));
}

void CConsoleQrvxBusBase::SetLabel(EStripControlIds id, const CString& strText)
{
    ControlInfo* pInfo = FindControlInfo(id);
    // An unchanged text returns early, which spares a repaint at each refresh.
    if (!pInfo || !pInfo->pText || *pInfo->pText == strText)
        return;
    *pInfo->pText = strText;
    RepaintControl(id);
}

CString CConsoleQrvxBusBase::GetLabelText(int nControlId)
{
    ControlInfo* pInfo = FindControlInfo(nControlId);
    return pInfo && pInfo->pText ? *pInfo->pText : CString();
}

// Brings the strip in line after the hardware changed elsewhere. Faders and buttons are only
// shown, not written, and the insert list is bound again to a freshly queried patch point.
void CConsoleQrvxBusBase::RefreshFromHardware()
{
    if (!m_pControl)
        return;
    if (m_inserts.GetSafeHwnd()) {
        IQrvxPatchPoint* pPatch = nullptr;
        if (SUCCEEDED(m_pControl->QueryInterface(IID_IQrvxPatchPoint, reinterpret_cast<void**>(&pPatch)))) {
            m_inserts.Bind(pPatch, CPatchPointCtrlEx::kHardwareInserts, TRUE);
            pPatch->Release();
        }
    }
    ShowButtonFromHardware(kStripMute);
    ShowButtonFromHardware(kStripPhase);
    // ShowAttenuatorFromHardware disables the bar on failure but does not enable it on success, so
    // that happens here, provided the range can be read.
    if (ShowAttenuatorFromHardware() && m_attenuator.GetSafeHwnd()) {
        float fMin = 0.0f;
        float fMax = 0.0f;
        m_attenuator.EnableWindow(SUCCEEDED(m_pControl->GetAttenuatorRange(&fMin, &fMax)));
    }
    ShowVolumeFromHardware();
}

// Null for any other control, and also for a mute or phase button this bus does not have.
CConsolePaintedButton* CConsoleQrvxBusBase::Button(int nControlId)
{
    if (!FindControlInfo(nControlId))
        return nullptr;
    return nControlId == kStripMute ? &m_mute : nControlId == kStripPhase ? &m_phase : nullptr;
}

CBaseConsoleControl* CConsoleQrvxBusBase::GetControl(int nControlId)
{
    switch (nControlId) {
    case kStripMute:
    case kStripPhase: return Button(nControlId);
    case kStripVolume: return m_leftFader.GetSafeHwnd() ? &m_leftFader : nullptr;
    case kStripBalance: return m_rightFader.GetSafeHwnd() ? &m_rightFader : nullptr;
    case kChannelAttenuator: return m_attenuator.GetSafeHwnd() ? &m_attenuator : nullptr;
    default: return nullptr;
    }
}

void CConsoleQrvxBusBase::AddFaderControls(std::vector<CBaseConsoleControl*>& list)
{
    for (int nId : {static_cast<int>(kChannelAttenuator), static_cast<int>(kStripVolume), static_cast<int>(kStripBalance)})
        if (CBaseConsoleControl* pControl = GetControl(nId))
            list.push_back(pControl);
}

// Slot 1 of the address holds the strip's number and changes when the strip moves; slot 2, the
// bus's parameter number, was set at creation.
void CConsoleQrvxBusBase::SetTrack(int nStripNumber)
{
    m_nStripNumber = nStripNumber;
    for (CBaseConsoleControl* pControl : {static_cast<CBaseConsoleControl*>(&m_leftFader),
                                          static_cast<CBaseConsoleControl*>(&m_attenuator),
                                          static_cast<CBaseConsoleControl*>(&m_rightFader)})
        pControl->GetControlAddress()[1] = nStripNumber;
}

void CConsoleQrvxBusBase::DetachControls(BOOL bAll)
{
    for (CZentConsoleControl* pControl : {static_cast<CZentConsoleControl*>(&m_leftFader),
                                          static_cast<CZentConsoleControl*>(&m_rightFader),
                                          static_cast<CZentConsoleControl*>(&m_attenuator),
                                          static_cast<CZentConsoleControl*>(&m_mute),
                                          static_cast<CZentConsoleControl*>(&m_phase)})
        pControl->DetachFromParameter(bAll);
}

// The order is inserts, mute, phase, attenuator, left fader, right fader. A control the bus lacks
// is skipped by falling into the next case: from the inserts of a bus with phase but no mute the
// focus goes to phase. FALSE means the strip has nothing further, as after the left fader of a
// mono bus.
BOOL CConsoleQrvxBusBase::FocusNext(int nControlId)
{
    switch (nControlId) {
    case kStripEffectsBin:
    case kStripMute:
        // Mute is offered only when coming from the inserts; coming from mute itself, the search
        // starts at phase.
        if (nControlId == kStripEffectsBin && FindControlInfo(kStripMute)) {
            FocusPaintedControl(kStripMute);
            return TRUE;
        }
        if (FindControlInfo(kStripPhase)) {
            FocusPaintedControl(kStripPhase);
            return TRUE;
        }
        [[fallthrough]];
    case kStripPhase:
        if (m_attenuator.GetSafeHwnd()) {
            m_attenuator.CWnd::SetFocus();
            return TRUE;
        }
        [[fallthrough]];
    case kChannelAttenuator:
        if (m_leftFader.GetSafeHwnd()) {
            m_leftFader.CWnd::SetFocus();
            return TRUE;
        }
        return FALSE;
    case kStripVolume:
        if (m_rightFader.GetSafeHwnd()) {
            m_rightFader.CWnd::SetFocus();
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

// Walks the same controls backwards with the same skipping and ends at the mute button. From
// there, or when nothing earlier is found, it returns FALSE and leaves the focus alone.
BOOL CConsoleQrvxBusBase::FocusPrevious(int nControlId)
{
    switch (nControlId) {
    case kStripBalance:
        if (m_leftFader.GetSafeHwnd()) {
            m_leftFader.CWnd::SetFocus();
            return TRUE;
        }
        [[fallthrough]];
    case kStripVolume:
        if (m_attenuator.GetSafeHwnd()) {
            m_attenuator.CWnd::SetFocus();
            return TRUE;
        }
        [[fallthrough]];
    case kChannelAttenuator:
        if (FindControlInfo(kStripPhase)) {
            FocusPaintedControl(kStripPhase);
            return TRUE;
        }
        [[fallthrough]];
    case kStripPhase:
        if (FindControlInfo(kStripMute) && nControlId != kStripMute) {
            FocusPaintedControl(kStripMute);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

// Entered from the left the strip starts at its insert list; from the other side, or without such
// a list, at the main fader.
void CConsoleQrvxBusBase::SetFocused(BOOL bFromLeft)
{
    if (bFromLeft && m_inserts.GetSafeHwnd())
        m_inserts.SetFocus();
    else if (m_pMainFader && m_pMainFader->GetSafeHwnd())
        m_pMainFader->SetFocus();
    m_bStripFocused = TRUE;
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

void CConsoleQrvxBusBase::UpdateMeters()
{
    if (!m_pLevelSource)
        return;
    // Either the meter or the lights exist, so both are tested. Light i shows channel i of the
    // source.
    if (m_pMeter)
        m_pMeter->Update();
    for (int i = 0; i < 2; ++i)
        if (m_pPeaks[i])
            m_pPeaks[i]->Update(m_pLevelSource, i);
}

void CConsoleQrvxBusBase::ClearMeters()
{
    ClearMeterClips(m_pMeter.get());
}

void CConsoleQrvxBusBase::StopMeters()
{
    StopMeterAndLights(m_pMeter.get(), {m_pPeaks[0].get(), m_pPeaks[1].get()});
}

void CConsoleQrvxBusBase::SetMeterRange(int nDecibels)
{
    // Remembered even without a meter, as while the peak lights are shown; CreateMeterControls
    // applies it to the next meter it builds.
    m_nMeterRange = nDecibels;
    if (m_pMeter && m_pMeter->GetSafeHwnd())
        m_pMeter->SetRangeDB(nDecibels);
}

void CConsoleQrvxBusBase::SetPlaybackMetering(BOOL bOn)
{
    CZentConsoleStrip::SetPlaybackMetering(bOn);
    ShowMeterWindows();
}

void CConsoleQrvxBusBase::SetPeaksOnlyMetering(BOOL bOn)
{
    CZentConsoleStrip::SetPeaksOnlyMetering(bOn);
    // Before creation there is nothing to rebuild, since CreateControls will use the new setting.
    // Without m_pControl the meter rectangles were never laid out.
    if (IsCreated() && m_pControl)
        CreateMeterControls();
}

// The opposite direction of SetMeterRange: the meter's own setting is copied to the strip, so the
// range survives when the meter is rebuilt.
void CConsoleQrvxBusBase::OnMeterRangeChanged()
{
    if (!m_pMeter)
        return;
    m_nMeterRange = m_pMeter->GetRangeDB();
    m_nMeterStep = m_pMeter->GetStepDB();
}

// A painted button cannot hold the window focus. The strip's window receives the keys, and the
// bFocused mark tells which button they are meant for.
ControlInfo* CConsoleQrvxBusBase::MarkedButton()
{
    for (int nId : {static_cast<int>(kStripMute), static_cast<int>(kStripPhase)})
        if (ControlInfo* pInfo = FindControlInfo(nId); pInfo && pInfo->bFocused)
            return pInfo;
    return nullptr;
}

// Toggles what the hardware reports, not what the button shows, so a state changed elsewhere is
// not requested a second time: if the hardware says 1, 0.0 is written even when the button still
// looks off. If the state cannot be read, nothing happens.
void CConsoleQrvxBusBase::ToggleButton(int nControlId)
{
    if (!m_pControl || !(nControlId == kStripMute ? m_bMuteEnabled : m_bPhaseEnabled))
        return;
    int nValue = 0;
    const HRESULT hr = nControlId == kStripMute ? m_pControl->GetMute(&nValue) : m_pControl->GetPhase(&nValue);
    if (SUCCEEDED(hr))
        ApplyButton(nControlId, kSourceUser, nValue ? 0.0f : 1.0f, kWrite | kShow);
}

void CConsoleQrvxBusBase::OnPaint()
{
    CPaintDC dc(this);
    PaintBackground(&dc);
    PaintNameBox(&dc);
    CQarvexButtonBitmaps& bitmaps = GetQarvexButtonBitmaps();
    // A button that is not enabled is drawn as off whatever value it holds.
    if (ControlInfo* pInfo = FindControlInfo(kStripMute))
        DrawBitmapButton(&dc, *pInfo, m_bMuteEnabled && m_mute.GetValue() >= 0.5f ? &bitmaps.muteOn : &bitmaps.muteOff,
                         nullptr);
    if (ControlInfo* pInfo = FindControlInfo(kStripPhase))
        DrawBitmapButton(&dc, *pInfo,
                         m_bPhaseEnabled && m_phase.GetValue() >= 0.5f ? &bitmaps.phaseOn : &bitmaps.phaseOff, nullptr);
    CStripTextPainting text(dc, GetViewFont());
    for (int nId : {static_cast<int>(kChannelAttenuatorValue), static_cast<int>(kChannelVolumeValue),
                    static_cast<int>(kBusRightVolumeValue)}) {
        // A mono bus has no entry for the right volume's label, which is then skipped.
        if (ControlInfo* pInfo = FindControlInfo(nId); pInfo && pInfo->pText) {
            CRect rc = pInfo->rect;
            dc.DrawText(*pInfo->pText, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
    }
}

void CConsoleQrvxBusBase::OnLButtonDown(UINT /*nFlags*/, CPoint point)
{
    ControlInfo* pInfo = ControlFromPoint(point);
    if (!pInfo || (pInfo->id != kStripMute && pInfo->id != kStripPhase))
        return;
    if (CZentConsoleView* pView = GetConsoleView())
        pView->SetContextControl(this, pInfo->id);
    ToggleButton(pInfo->id);
    FocusPaintedControl(pInfo->id);
}

void CConsoleQrvxBusBase::OnRButtonDown(UINT nFlags, CPoint point)
{
    ControlInfo* pInfo = ControlFromPoint(point);
    CConsolePaintedButton* pButton = pInfo ? Button(pInfo->id) : nullptr;
    if (!pButton) {
        CZentConsoleStrip::OnRButtonDown(nFlags, point);
        return;
    }
    // The menu is placed in screen coordinates, while the mouse message gives client ones.
    ClientToScreen(&point);
    if (GetView())
        GetView()->ShowControlMenu(pButton, point.x, point.y, TRUE);
}

void CConsoleQrvxBusBase::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    ControlInfo* pInfo = MarkedButton();
    if (pInfo && nChar == VK_TAB) {
        // GetKeyState is negative while the key is down, so Shift+Tab goes backwards. If there is
        // nowhere to go, the focus mark is set on the same button again.
        const BOOL bMoved = GetKeyState(VK_SHIFT) < 0 ? FocusPrevious(pInfo->id) : FocusNext(pInfo->id);
        if (!bMoved)
            FocusPaintedControl(pInfo->id);
        return;
    }
    if (pInfo && nChar == VK_RETURN) {
        ToggleButton(pInfo->id);
        return;
    }
    if (pInfo && nChar == VK_APPS) {
        CRect rc = pInfo->rect;
        ClientToScreen(&rc);
        ShowMenuForControl(rc, Button(pInfo->id), TRUE);
        return;
    }
    // Keys the strip does not use go to the console's window. The message's lParam is put together
    // again from its two halves, repeat count low and flags high.
    if (CWnd* pView = GetView() ? GetView()->GetConsoleWindow() : nullptr)
        pView->PostMessage(WM_KEYDOWN, nChar, MAKELPARAM(nRepCnt, nFlags));
}

void CConsoleQrvxBusBase::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // The group gesture does not use up the key: the console's window gets it as well.
    if (ControlInfo* pInfo = MarkedButton())
        HandleGroupGesture(pInfo->id, WM_KEYUP, nChar);
    if (CWnd* pView = GetView() ? GetView()->GetConsoleWindow() : nullptr)
        pView->PostMessage(WM_KEYUP, nChar, MAKELPARAM(nRepCnt, nFlags));
}

BOOL CConsoleQrvxBusBase::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nNotification = HIWORD(wParam);
    // The control is identified by the sending window's handle, through the mapping made at
    // creation.
    const int nId = ControlIdFromWindow(reinterpret_cast<HWND>(lParam));
    if (nId == kStripEffectsBin) {
        if (nNotification == CPatchPointCtrlEx::kNotifyOpen)
            m_inserts.ShowFocusedInsertProps();
        else if (nNotification == CPatchPointCtrlEx::kNotifyLeave)
            ShowMenuOnMenuKey(lParam, nullptr);
        return TRUE;
    }
    // Comes before the fader cases, so a key taken for focus or grouping never reaches them as a
    // value change.
    if (HandleFocusAndGroupKeys(wParam, nId))
        return TRUE;
    if (nId == kStripVolume || nId == kStripBalance) {
        CZentConsoleFader& fader = nId == kStripVolume ? m_leftFader : m_rightFader;
        // Either fader's move writes both positions, since moving one side alone changes the bus's
        // volume and its balance together. It reads the faders when called, so they must already
        // hold the new value.
        const auto write = [this](int nSource) {
            ApplyVolume(nSource, m_leftFader.GetValue(), m_rightFader.GetValue(), kWrite);
        };
        // The console knows the control under the mouse while the button is down.
        if (CZentConsoleView* pView = GetConsoleView(); pView && nNotification == kCtrlNotifyDragStart)
            pView->SetContextControl(this, nId);
        else if (pView && nNotification == kCtrlNotifyDragEnd)
            pView->ClearContextControl();
        // Parameter changes are split off first because they must not be pushed back; the user's
        // go through the shared handling, which calls write when a value is due.
        if (nNotification == kCtrlNotifyValueChanged && fader.GetChangeSource() == kChangeByParameter)
            write(kSourceParameter);
        else if (nNotification == kCtrlNotifyRightButton)
            ShowMenuOnMenuKey(lParam, &fader);
        else
            HandleContinuousNotification(fader, nNotification, lParam, [write] { write(kSourceUser); });
        return TRUE;
    }
    if (nId == kChannelAttenuator) {
        if (nNotification == kZoomNotifyValue) {
            // The bar's own moves leave its source alone: after a parameter's or the strip's
            // change is handled, the next moves are the user's.
            const int nSource = m_attenuator.GetChangeSource();
            // After binding, the source is kChangeByStripPushed, so a notification arriving then
            // is not written. The line below resets the source to kChangeToPush, and the next
            // notification is written as the user's.
            if (nSource != kChangeByStripPushed)
                ApplyAttenuator(nSource == kChangeByParameter ? kSourceParameter : kSourceUser,
                                m_attenuator.GetValue(), kWrite);
            m_attenuator.CBaseConsoleControl::SetValue(m_attenuator.GetValue(), kChangeToPush);
        } else if (nNotification == kZoomNotifyRightUp) {
            CRect rc;
            m_attenuator.GetWindowRect(&rc);
            // An empty rectangle at the bar's top left corner, so the menu opens from that point
            // and not from the bar's whole area.
            ShowMenuForControl(CRect(rc.TopLeft(), rc.TopLeft()), &m_attenuator, FALSE);
        }
        return TRUE;
    }
    return CZentConsoleStrip::OnCommand(wParam, lParam);
}

// ---------------------------------------------------------------------------------------------

CConsoleQrvxBusStrip::CConsoleQrvxBusStrip(CConsoleStripHost* pView, CBaseDocument* pDoc, IQrvxBus* pBus,
                                           IQrvxSystem* pSystem, int nBus)
    : CConsoleQrvxBusBase(pView, pDoc, kHardwareBusStrip, pSystem, nBus), m_pBus(pBus)
{
    // A null bus still gives a usable object: m_pControl stays null, and the methods that need the
    // bus or the control test for it.
    if (!m_pBus)
        return;
    m_pBus->AddRef();
    IQrvxMeterSource* pControl = nullptr;
    // The reference gained here passes to m_pControl and is released by the base destructor, which
    // runs after this class has released the bus.
    if (SUCCEEDED(m_pBus->QueryInterface(IID_IQrvxMeterSource, reinterpret_cast<void**>(&pControl))))
        m_pControl = pControl;
}

CConsoleQrvxBusStrip::~CConsoleQrvxBusStrip()
{
    if (m_pBus)
        m_pBus->Release();
}

// The caller owns the returned reference and must release it.
IQrvxNamed* CConsoleQrvxBusStrip::GetNamed()
{
    IQrvxNamed* pNamed = nullptr;
    if (!m_pBus || FAILED(m_pBus->QueryInterface(IID_IQrvxNamed, reinterpret_cast<void**>(&pNamed))))
        return nullptr;
    return pNamed;
}

// A missing bus or a failed query counts as 0 channels.
int CConsoleQrvxBusStrip::GetChannelCount()
{
    int nChannels = 0;
    if (!m_pBus || FAILED(m_pBus->GetChannelCount(&nChannels)))
        return 0;
    return nChannels;
}
