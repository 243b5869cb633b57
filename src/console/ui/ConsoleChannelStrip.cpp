/*
 * Runs the console strip for one hardware mixer channel, keeping the hardware, the on-screen
 * controls and their automation parameters in step. CreateControls builds the controls, reads the
 * hardware into them through RefreshFromHardware, sets up metering and then ties the controls to
 * parameters in BindParameters, an order the binding depends on. Later changes arrive through
 * OnCommand for the faders, ClickButton for the user's button presses and ApplyControlValue for
 * parameter-driven buttons, and end in the Apply methods, which write to the channel. Send
 * controls address the bus that m_nSelectedBus picks, and the meter windows are swapped under the
 * view's lock because another thread updates them.
 */
#include "console/ui/ConsoleChannelStrip.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "automation/ParamConnectionTemplate.h"
#include "console/GainTaper.h"
#include "console/QrvxBusLayout.h"
#include "console/QrvxVUMeter.h"
#include "console/ui/QarvexConsoleView.h"
#include "console/ui/StripBitmaps.h"
#include "console/ui/resources.h"
#include "foundation/ParamFormat.h"
#include "foundation/ResString.h"
#include "platform/base/Guid.h"
#include "platform/hwmixer/QrvxInterfaces.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/LoadImage.h"
#include "platform/base/VirtualKeys.h"
#include "platform/ui/WinDefs.h"
#include "uikit/ui/ControlConventions.h"
#include "uikit/ui/SharedBitmaps.h"
#include "uikit/ui/ZoomFader.h"

namespace {

// BindParameters hands these ids to Connect: one owner kind and one value id shared by the strip's
// controls, and a parameter id for the controls that do not use a PARAMKIND id. Two controls must
// not share a parameter id, or they would ask for the same parameter of the same channel.
constexpr GUID kChannelOwnerKind = {0x20129444, 0x5842, 0x4BA8, {0xAF, 0x37, 0x9C, 0xBC, 0x07, 0xC3, 0x23, 0x92}};
constexpr GUID kHardwareValueId = {0x4B94EB27, 0x9AD7, 0x4DDE, {0xA6, 0xE8, 0xB1, 0x1F, 0xEB, 0xBE, 0xB7, 0x34}};
constexpr GUID kAttenuatorParam = {0x76AC3E33, 0x1AFA, 0x454B, {0xB3, 0x17, 0xF8, 0xCB, 0xC7, 0xDB, 0xA1, 0x7F}};
constexpr GUID kChannelMuteParam = {0xD9549631, 0x7A75, 0x4C7A, {0x8F, 0x4B, 0xFE, 0x9F, 0xA6, 0xD5, 0x00, 0x7F}};
constexpr GUID kChannelSoloParam = ParamConnectionIds::EngineId(0xB7BDD952);
constexpr GUID kChannelPhaseParam = {0xEBE055F2, 0x439C, 0x42C2, {0x9A, 0x9F, 0x32, 0xF0, 0x0F, 0xE4, 0x9A, 0x0C}};
constexpr GUID kSendPrePostParam = {0xE1B532A8, 0x5AB9, 0x47D5, {0x8C, 0xD8, 0x53, 0x9F, 0x68, 0x88, 0xF3, 0xD6}};
constexpr GUID kSendMuteParam = {0x9325E6AD, 0x17D7, 0x4CD1, {0x90, 0x13, 0x69, 0xD3, 0x41, 0x95, 0x08, 0x60}};
// The mixer taper's unity position over its 0..120 scale, as a normalised default.
constexpr double kUnityDefault = 0.7952755905511811;

constexpr int kButtonSize = 21;
constexpr int kInsertsHeight = 40;
constexpr int kChannelFaderWidth = 33;
constexpr int kChannelFaderHeight = 191;
// Pan faders run from 0 to 128 with the centre at 64, while the hardware's pan runs from -1 to 1.
// PanToPosition and PositionToPan depend on the centre being half of the maximum.
constexpr float kPanCentre = 64.0f;
constexpr float kPanMax = 128.0f;
// Tab order, following the layout from top to bottom. Solo is absent, and OnKeyDown accordingly
// passes keys on to the view when solo has the focus.
constexpr std::array<EStripControlIds, 12> kChannelFocusOrder = {
    kStripInputBox, kStripEffectsBin, kChannelBusBox, kChannelSendPrePost, kChannelSendMute, kChannelSendPan,
    kChannelSendLevel, kStripMute, kStripPhase, kStripPan, kChannelAttenuator, kStripVolume};

// Hardware pan to fader position: -1 gives 0, 0 gives 64, 0.5 gives 96 and 1 gives 128. The value
// is not clamped.
float PanToPosition(float fPan)
{
    return (fPan + 1.0f) * kPanCentre;
}

// The inverse of PanToPosition, so position 96 becomes (96 - 64) / 64 = 0.5. Both must change
// together, because a pan is read through one and written back through the other.
float PositionToPan(float fPosition)
{
    return (fPosition - kPanCentre) / kPanCentre;
}

// Asks the object for its naming interface and drops that reference again before returning. A null
// object, or one without the interface, gives an empty string rather than an error, so callers can
// use the result directly as label text.
CString NameOf(IUnknown* pObject)
{
    CString strName;
    IQrvxNamed* pNamed = nullptr;
    if (pObject && SUCCEEDED(pObject->QueryInterface(IID_IQrvxNamed, reinterpret_cast<void**>(&pNamed))) && pNamed) {
        WideResultToString(strName, pNamed, &IQrvxNamed::GetName);
        pNamed->Release();
    }
    return strName;
}

// Tests for the naming interface, not for the text: an object that supports it but reports an
// empty name still counts as named. The bus and source lists use this to leave out entries that
// could not be shown by name.
bool HasName(IUnknown* pObject)
{
    IQrvxNamed* pNamed = nullptr;
    if (!pObject || FAILED(pObject->QueryInterface(IID_IQrvxNamed, reinterpret_cast<void**>(&pNamed))) || !pNamed)
        return false;
    pNamed->Release();
    return true;
}

// Takes a fader position, not a hardware pan, so that the Apply methods and ShowRead can label the
// same value they put on the fader. The percentage is formed over the hardware's -1 to 1 range.
CString PanText(float fPosition)
{
    CString strText;
    FormatPercentOfRange(strText, PositionToPan(fPosition), -1.0f, 1.0f);
    return strText;
}

CString NotAvailable()
{
    return LoadResString(nullptr, IDS_CHANNEL_NOT_AVAILABLE);
}

// The value a control shows as the strip's own: the notification it posts is not applied again,
// nor is one still on its way from the parameter.
void ShowQuietly(CZentConsoleControl& control, float fValue)
{
    control.SetValue(fValue, kChangeByStripPushed);
}

// A zoom fader's notification as the fader's own code for the same event.
UINT FaderNotificationOfZoom(UINT nNotification)
{
    switch (nNotification) {
    case kZoomNotifyStart: return kCtrlNotifyDragStart;
    case kZoomNotifyMove: return kCtrlNotifyDrag;
    case kZoomNotifyEnd: return kCtrlNotifyDragEnd;
    case kZoomNotifyValue: return kCtrlNotifyValueChanged;
    default: return nNotification;
    }
}

// The control interface is not itself a window, hence the cast. Controls that are not windows, or
// whose window has not been created, are left as they are.
void EnableControl(CZentConsoleControl& control, BOOL bEnable)
{
    if (auto* pWnd = dynamic_cast<CWnd*>(&control); pWnd && pWnd->GetSafeHwnd())
        pWnd->EnableWindow(bEnable);
}

} // namespace

// pChannel and pSystem must not be null, since both are referenced at once and held until the
// destructor. pView may be null, and later uses of m_pHardwareView mostly test for that. No window
// is made here; that waits for CreateControls.
CConsoleChannelStrip::CConsoleChannelStrip(CQarvexConsoleView* pView, IQrvxSystem* pSystem, IQrvxChannel* pChannel,
                                           int nChannel)
    : CZentConsoleStrip(pView, kHardwareChannelStrip), m_pHardwareView(pView), m_pChannel(pChannel),
      m_pSystem(pSystem), m_inserts(pView ? pView->GetBaseDocument() : nullptr), m_nChannel(nChannel)
{
    m_pChannel->AddRef();
    m_pSystem->AddRef();
    m_nWidth = 40;
    m_bPlaybackMetering = TRUE;
    // The button bitmaps are shared by the strips: the first living strip loads them and the
    // destructor of the last one releases them. The increment must therefore happen once per
    // constructed strip, matched by the decrement in the destructor.
    if (s_nLiving++ == 0)
        LoadQarvexButtonBitmaps(IsFewColorDisplay());
    LoadSharedBitmaps();
    // The level source's channel count chooses the layout: two channels make a stereo strip.
    int nChannels = 1;
    // A failed query leaves m_nChannels at its initial value instead of taking over a count the
    // driver may not have filled in.
    if (SUCCEEDED(m_pChannel->GetChannelCount(&nChannels)))
        m_nChannels = nChannels;
    // Loading may fail; CreateControls tests the handle before giving the picture to the volume
    // fader.
    m_faderBacking.Attach(LoadImage(nullptr, "IDB_FADER_BACKING", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

// The order matters: windows go first, then the meter controls, then the level source they read,
// and last the hardware references. Releasing the channel earlier would leave the remaining
// controls with a strip that could no longer reach its hardware.
CConsoleChannelStrip::~CConsoleChannelStrip()
{
    ReleaseListedSources();
    // The controls leave their parameters while the strip still exists.
    if (GetSafeHwnd())
        DestroyWindow();
    // The meter controls leave the strip under the view's lock before their level source is
    // replaced by null, so a meter tick cannot find a control whose source has gone.
    DestroyMeterControls();
    ReplaceMeterSource(m_pLevelSource, nullptr);
    // The bus list owns one reference per entry, taken over from the enumerator in CreateControls.
    for (IQrvxBus* pBus : m_buses)
        pBus->Release();
    m_pChannel->Release();
    m_pSystem->Release();
    ReleaseSharedBitmaps();
    if (--s_nLiving == 0)
        ReleaseQarvexButtonBitmaps();
}

// Text height plus 4 pixels of margin. CreateControls adds it up for the strip's height and Move
// uses it to place the rows, so both follow a font change in the same way.
int CConsoleChannelStrip::LabelHeight()
{
    return GetLineHeightOrDefault() + 4;
}

// A label is a painted area and not a window. Its rectangle stays empty until Move places it.
void CConsoleChannelStrip::AddLabel(EStripControlIds id, const CString& strText, const CString& strTip)
{
    AddControlInfo(id, CRect(0, 0, 0, 0), &strText, strTip);
}

// Changes the text of a painted label and repaints that area. An unknown id is ignored, so a
// caller need not check first whether this strip has the row; a label created without text gets
// its string here.
void CConsoleChannelStrip::SetLabel(int nControlId, const CString& strText)
{
    ControlInfo* pInfo = FindControlInfo(nControlId);
    if (!pInfo)
        return;
    if (pInfo->pText)
        *pInfo->pText = strText;
    else
        pInfo->pText = std::make_unique<CString>(strText);
    RepaintControl(nControlId);
}

CString CConsoleChannelStrip::GetLabelText(int nControlId)
{
    ControlInfo* pInfo = FindControlInfo(nControlId);
    return pInfo && pInfo->pText ? *pInfo->pText : CString();
}

// Creates the fader as a child window and registers it with the strip, its range and its tooltip.
// The 10 by 10 rectangle is provisional, as Move gives the real size. A hidden fader is still
// created, so it can be read, enabled and bound to its parameter like a visible one.
BOOL CConsoleChannelStrip::MakeZoomFader(CZentConsoleZoomFader& fader, EStripControlIds id, float fMin, float fMax,
                                         UINT nCaption, UINT nTip, BOOL bVisible)
{
    if (!fader.Create(nullptr, LoadResString(nullptr, nCaption), WS_CHILD | (bVisible ? WS_VISIBLE : 0),
                      CRect(0, 0, 10, 10), this, static_cast<UINT>(id)))
        return FALSE;
    AddWindowControl(&fader, id);
    fader.SetStrip(this);
    fader.SetControlId(id);
    fader.SetName(GetName());
    fader.SetRange(fMin, fMax);
    SetControlRange(&fader, fMin, fMax);
    if (m_toolTip.GetSafeHwnd())
        m_toolTip.AddWindowTool(&fader, LoadResString(nullptr, nTip));
    return TRUE;
}

// Painted buttons have no window of their own: the strip draws them in OnPaint and finds them
// again by the rectangle registered here. Having that entry is also what makes a button appear, so
// a button that is never passed to this method is neither drawn nor clickable.
void CConsoleChannelStrip::MakeButton(CConsolePaintedButton& button, EStripControlIds id, UINT nTip)
{
    button.SetStrip(this);
    button.SetControlId(id);
    button.SetName(GetName());
    button.GetControlAddress()[1] = -1;
    button.GetControlAddress()[2] = -1;
    button.GetControlAddress()[3] = -1;
    AddControlInfo(id, CRect(0, 0, kButtonSize, kButtonSize), nullptr, LoadResString(nullptr, nTip));
}

// Builds the strip from the channel's abilities and returns FALSE if a fader could not be made,
// the channel has no level source or a parameter failed to bind. A FALSE result does not undo what
// was built; the controls made so far stay until the strip is destroyed.
BOOL CConsoleChannelStrip::CreateControls(BOOL bWithNameBox)
{
    // Gives 53 pixels for a mono strip and 102 for a stereo one. Move derives its columns from the
    // resulting strip width.
    m_nWidth = (IsStereo() ? 98 : 49) + 4;
    // The base class must succeed first, because the controls below are created as children of
    // this strip's window.
    if (!CZentConsoleStrip::CreateControls(bWithNameBox))
        return FALSE;
    SetName(NameOf(m_pChannel));

    // The input source.
    IQrvxSourceSelect* pSelect = nullptr;
    CString strSource;
    // Choosing a source is optional for a channel. Without the interface the box stays empty, and
    // the source menu later finds nothing to list.
    if (SUCCEEDED(m_pChannel->QueryInterface(IID_IQrvxSourceSelect, reinterpret_cast<void**>(&pSelect))) && pSelect) {
        IQrvxPatchGroup* pSource = nullptr;
        if (SUCCEEDED(pSelect->GetSource(&pSource)) && pSource) {
            strSource = NameOf(pSource);
            pSource->Release();
        }
        pSelect->Release();
    }
    AddLabel(kStripInputBox, strSource, LoadResString(nullptr, IDS_CONSOLE_STRIP_SOURCE_TIP) + strSource);

    // The effect inserts.
    if (m_inserts.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, kInsertsHeight), this, kStripEffectsBin)) {
        MapControlWindow(&m_inserts, kStripEffectsBin);
        m_inserts.SetHighlightColour(RGB(255, 255, 255));
        m_inserts.SetTextColour(RGB(0, 255, 255));
        m_inserts.SetFont(GetViewFont());
        IQrvxPatchPoint* pInserts = nullptr;
        if (SUCCEEDED(m_pChannel->QueryInterface(IID_IQrvxPatchPoint, reinterpret_cast<void**>(&pInserts))) &&
            pInserts) {
            m_inserts.Bind(pInserts, 2, TRUE);
            pInserts->Release();
        }
        m_pFirstFocusControl = &m_inserts;
    }

    // The sends: the first named bus is the one the send controls address.
    IEnumQrvxBuses* pBuses = nullptr;
    if (SUCCEEDED(m_pChannel->EnumBuses(&pBuses)) && pBuses) {
        IQrvxBus* pBus = nullptr;
        // Each bus returned by Next carries a reference that the list takes over, which is why
        // there is no Release in the loop. Clearing pBus keeps an old pointer from passing the
        // test if a later call leaves it unwritten.
        while (pBuses->Next(1, &pBus, nullptr) == S_OK && pBus) {
            m_buses.push_back(pBus);
            pBus = nullptr;
        }
        pBuses->Release();
    }
    CString strBus = NotAvailable();
    for (IQrvxBus* pBus : m_buses) {
        if (HasName(pBus)) {
            m_nSelectedBus = 0;
            strBus = NameOf(pBus);
            break;
        }
    }
    AddLabel(kChannelBusBox, strBus, LoadResString(nullptr, IDS_CHANNEL_BUS_SEND_TIP) + strBus);
    // Decides whether the send controls exist at all. Button, ContinuousControl, Move and the
    // height calculation rely on this flag, so it must be settled before any of them runs.
    m_bHasSends = !m_buses.empty();
    BOOL bMade = TRUE;
    if (m_bHasSends) {
        MakeButton(m_sendPrePost, kChannelSendPrePost, IDS_CHANNEL_SEND_PREPOST_TIP);
        MakeButton(m_sendMute, kChannelSendMute, IDS_CHANNEL_SEND_MUTE_TIP);
        bMade &= MakeZoomFader(m_sendPan, kChannelSendPan, 0.0f, kPanMax, IDS_CHANNEL_PAN_CAPTION,
                               IDS_CHANNEL_SEND_PAN_TIP, TRUE);
        // These gains stand in if the call below leaves the range unwritten. They are converted to
        // taper positions before use, because faders work in positions and the hardware in gains.
        float fMin = 0.1f, fMax = 2.0f;
        m_pChannel->GetSendRange(SelectedBus(), &fMin, &fMax);
        bMade &= MakeZoomFader(m_sendLevel, kChannelSendLevel, GainToMixerPosition(fMin), GainToMixerPosition(fMax),
                               IDS_CHANNEL_LEVEL_CAPTION, IDS_CHANNEL_SEND_LEVEL_TIP, TRUE);
        AddLabel(kChannelSendPanValue, CString(), LoadResString(nullptr, IDS_CHANNEL_SEND_PAN_VALUE_TIP));
        AddLabel(kChannelSendLevelValue, CString(), LoadResString(nullptr, IDS_CHANNEL_SEND_LEVEL_VALUE_TIP));
    }

    // Mute and phase only where the channel has them; solo is the console's own.
    int nState = 0;
    // The channel offers no capability query here, so a successful read is taken as proof that the
    // function exists. The value itself is dropped; RefreshFromHardware reads it again once the
    // buttons are there.
    m_bHasMute = SUCCEEDED(m_pChannel->GetMute(&nState));
    m_bHasPhase = SUCCEEDED(m_pChannel->GetPhase(&nState));
    if (m_bHasMute)
        MakeButton(m_mute, kStripMute, IDS_CHANNEL_MUTE_TIP);
    MakeButton(m_solo, kStripSolo, IDS_CHANNEL_SOLO_TIP);
    if (m_bHasPhase)
        MakeButton(m_phase, kStripPhase, IDS_CHANNEL_PHASE_TIP);

    // When the view turns these controls off, pan and attenuator are created without being visible
    // but still follow the hardware and their parameters.
    const BOOL bZoomable = m_pHardwareView ? m_pHardwareView->GetZoomableControls() : TRUE;
    bMade &= MakeZoomFader(m_pan, kStripPan, 0.0f, kPanMax, IDS_CHANNEL_PAN_CAPTION, IDS_CHANNEL_PAN_TIP, bZoomable);
    float fMin = 0.1f, fMax = 2.0f;
    // The defaults set just above remain in force if the channel does not fill in its range.
    m_pChannel->GetAttenuatorRange(&fMin, &fMax);
    bMade &= MakeZoomFader(m_attenuator, kChannelAttenuator, GainToMixerPosition(fMin), GainToMixerPosition(fMax),
                           IDS_CHANNEL_ATTEN_CAPTION, IDS_CHANNEL_ATTEN_TIP, bZoomable);
    AddLabel(kChannelPanValue, CString(), LoadResString(nullptr, IDS_CHANNEL_PAN_VALUE_TIP));
    AddLabel(kChannelAttenuatorValue, CString(), LoadResString(nullptr, IDS_CHANNEL_ATTEN_VALUE_TIP));

    // The volume fader over the mixer's taper.
    if (m_volume.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, kChannelFaderWidth, kChannelFaderHeight), this,
                        kStripVolume)) {
        AddWindowControl(&m_volume, kStripVolume);
        m_volume.SetStrip(this);
        m_volume.SetControlId(kStripVolume);
        m_volume.SetName(GetName());
        fMin = 0.1f;
        fMax = 2.0f;
        m_pChannel->GetVolumeRange(&fMin, &fMax);
        // The fader works on the mixer's taper, so both ends are converted from gain. Its default
        // is converted the same way from a gain of 1.0, which is unity.
        const float fLow = GainToMixerPosition(fMin);
        const float fHigh = GainToMixerPosition(fMax);
        m_volume.SetRange(fLow, fHigh, fLow, fLow, fHigh);
        SetControlRange(&m_volume, fLow, fHigh);
        m_volume.SetDefault(GainToMixerPosition(1.0f));
        m_volume.SetColor(RGB(0x96, 0x96, 0x96));
        if (m_faderBacking.GetSafeHandle())
            m_volume.SetBackground(&m_faderBacking);
        // Each text is both the printed mark and, through atof, the decibel value that decides
        // where it stands: "-12" is drawn at DbToMixerPosition(-12). An entry must therefore
        // remain a plain number.
        static constexpr const char* kMarks[] = {"-60", "-48", "-36", "-24", "-18", "-12", "-6", "-3", "0"};
        m_volume.SetTitle("dB");
        m_volume.SetMarkCount(static_cast<int>(std::size(kMarks)));
        for (int i = 0; i < static_cast<int>(std::size(kMarks)); ++i)
            m_volume.SetMark(i, kMarks[i], DbToMixerPosition(static_cast<float>(std::atof(kMarks[i]))), 0);
        if (m_toolTip.GetSafeHwnd())
            m_toolTip.AddWindowTool(&m_volume, LoadResString(nullptr, IsStereo() ? IDS_CHANNEL_LEFT_VOLUME_TIP
                                                                                 : IDS_CHANNEL_VOLUME_TIP));
    } else {
        bMade = FALSE;
    }
    AddLabel(kChannelVolumeValue, CString(), LoadResString(nullptr, IDS_CHANNEL_VOLUME_VALUE_TIP));

    // The strip's height: the rows from the top and the fader's block from the bottom.
    const int nLabel = LabelHeight();
    // Half the line height, but at least 4, sets the fader's length, so very small fonts still
    // give 14 * 4 + 6 = 62 pixels. Move repeats the formula and must be changed together with it.
    const int nZoom = 14 * std::max(GetLineHeightOrDefault() / 2, 4) + 6;
    int nHeight = GetControlsTop() + nLabel + kInsertsHeight + 2 + nLabel;
    if (m_bHasSends)
        nHeight += kButtonSize + 2 + nLabel + nZoom + 2;
    nHeight += 6 + kButtonSize + 6 + nLabel + nZoom + 6 + kChannelFaderHeight + nLabel + 2;
    m_rcStrip.right = m_rcStrip.left + m_nWidth;
    m_rcStrip.bottom = m_rcStrip.top + nHeight;
    if (GetSafeHwnd())
        MoveWindow(0, 0, m_rcStrip.Width(), m_rcStrip.Height(), FALSE);

    // Must come after the controls and their ranges exist and before BindParameters, which takes
    // each control's current value as the hardware's and skips faders that this read has disabled.
    RefreshFromHardware();
    // The level meter needs the channel's level source; without it nothing is bound.
    IQrvxMeterSource* pSource = nullptr;
    if (FAILED(m_pChannel->QueryInterface(IID_IQrvxMeterSource, reinterpret_cast<void**>(&pSource))) || !pSource)
        return FALSE;
    // The hardware reports levels only while its metering is on.
    pSource->SetMetering(TRUE);
    auto* pMeter = new CQrvxVUMeter(m_pSystem, pSource);
    pSource->Release();
    pMeter->SetFlags(CQrvxVUMeter::kFlagMetering | CQrvxVUMeter::kFlagPeakFallback);
    // The strip takes the new meter as its level source before any meter control is made, since
    // UpdateMeters and SetPeaksOnlyMetering both use m_pLevelSource to tell whether metering is
    // ready.
    ReplaceMeterSource(m_pLevelSource, pMeter);
    CreateMeterControls();
    return bMade && SUCCEEDED(BindParameters());
}

// Connects the controls this strip has to their parameters, identified by channel id, system id
// and parameter id. It stops at the first failure and returns that result, leaving the later
// controls unconnected.
HRESULT CConsoleChannelStrip::BindParameters()
{
    GUID channelId = GUID_NULL;
    m_pChannel->GetId(&channelId);
    const CLSID systemId = m_pHardwareView ? m_pHardwareView->GetSystemClsid() : GUID_NULL;
    struct CBinding
    {
        CZentConsoleControl* pControl;
        BOOL bPresent;
        GUID paramId;
        double dDefault;
    };
    // A fader counts as present only if it was created and is enabled. ShowRead disables a fader
    // whose value the hardware refused to give, so such a control gets no parameter. The pan
    // default of 0.5 is the middle of the 0 to 128 range, position 64.
    const CBinding bindings[] = {
        {&m_volume, m_volume.GetSafeHwnd() && m_volume.IsWindowEnabled(), PARAMKIND_AudioVolume, kUnityDefault},
        {&m_pan, m_pan.GetSafeHwnd() && m_pan.IsWindowEnabled(), PARAMKIND_AudioPan, 0.5},
        {&m_attenuator, m_attenuator.GetSafeHwnd() && m_attenuator.IsWindowEnabled(), kAttenuatorParam, kUnityDefault},
        {&m_mute, m_bHasMute, kChannelMuteParam, 0.0},
        {&m_solo, TRUE, kChannelSoloParam, 0.0},
        {&m_phase, m_bHasPhase, kChannelPhaseParam, 0.0},
        {&m_sendPrePost, m_bHasSends, kSendPrePostParam, 0.0},
        {&m_sendMute, m_bHasSends, kSendMuteParam, 0.0},
        {&m_sendLevel, m_sendLevel.GetSafeHwnd() && m_sendLevel.IsWindowEnabled(), PARAMKIND_AuxSendLevel, kUnityDefault},
        {&m_sendPan, m_sendPan.GetSafeHwnd() && m_sendPan.IsWindowEnabled(), PARAMKIND_AuxSendPan, 0.5},
    };
    // The hardware holds the values: a parameter's value taken while binding moves neither the
    // control nor the mixer, and the parameter takes the hardware's value instead.
    m_bBinding = TRUE;
    HRESULT hr = S_OK;
    for (const CBinding& binding : bindings) {
        if (!binding.bPresent)
            continue;
        // Taken before Connect, because connecting may put the parameter's own value into the
        // control. The saved value is then shown again and pushed to the parameter, which makes
        // the hardware win.
        const float fHardware = binding.pControl->GetValue();
        hr = binding.pControl->Connect(GetName(), binding.dDefault, ParamConnectionIds::kStripKind, kChannelOwnerKind,
                                       m_nChannel, channelId, kHardwareValueId, systemId, binding.paramId,
                                       GetParameterName(binding.paramId), -1);
        if (FAILED(hr))
            break;
        // Buttons are restored silently. Faders go through ShowQuietly, whose change code marks
        // the value as the strip's own so that OnCommand does not send it to the channel.
        if (dynamic_cast<CConsolePaintedButton*>(binding.pControl))
            binding.pControl->SetValue(fHardware, kChangeSilent);
        else
            ShowQuietly(*binding.pControl, fHardware);
        binding.pControl->PushValue(fHardware);
    }
    // Reached after a failed connection too, since the loop is left with break. If the flag stayed
    // set, ApplyControlValue would ignore later parameter changes of the buttons.
    m_bBinding = FALSE;
    return hr;
}

// --- Reading the hardware ----------------------------------------------------------------------------

IQrvxBus* CConsoleChannelStrip::SelectedBus() const
{
    return m_nSelectedBus >= 0 && m_nSelectedBus < static_cast<int>(m_buses.size())
               ? m_buses[static_cast<size_t>(m_nSelectedBus)]
               : nullptr;
}

// Shows the outcome of one hardware read. On failure the position is ignored, the fader is
// disabled and its label says that the value is not available; a pan also returns to the centre. A
// later successful read enables the fader again.
void CConsoleChannelStrip::ShowRead(CZentConsoleControl& control, int nLabel, HRESULT hr, float fPosition, BOOL bPan)
{
    if (FAILED(hr)) {
        if (bPan)
            ShowQuietly(control, kPanCentre);
        EnableControl(control, FALSE);
        SetLabel(nLabel, NotAvailable());
        return;
    }
    EnableControl(control, TRUE);
    ShowQuietly(control, fPosition);
    SetLabel(nLabel, bPan ? PanText(fPosition) : QrvxPositionLabel(fPosition));
}

// Loads the selected bus's name, buttons and faders from the hardware, and changes nothing in the
// mixer. Used for a full refresh and after a change of bus, when the same controls start to stand
// for another send. Without a bus the controls keep what they show.
void CConsoleChannelStrip::ReadSendControls()
{
    IQrvxBus* pBus = SelectedBus();
    if (!pBus || !m_bHasSends)
        return;
    const CString strName = NameOf(pBus);
    SetLabel(kChannelBusBox, strName);
    if (ControlInfo* pInfo = FindControlInfo(kChannelBusBox)) {
        const CString strTip = LoadResString(nullptr, IDS_CHANNEL_BUS_SEND_TIP) + strName;
        UpdateControlTip(*pInfo, &strTip);
    }
    int nOn = 0;
    // A failed read shows the button as off, whereas a failed fader read disables the fader
    // through ShowRead.
    m_sendPrePost.SetValue(SUCCEEDED(m_pChannel->GetSendPrePost(pBus, &nOn)) ? static_cast<float>(nOn) : 0.0f,
                           kChangeSilent);
    nOn = 0;
    m_sendMute.SetValue(SUCCEEDED(m_pChannel->GetSendMute(pBus, &nOn)) ? static_cast<float>(nOn) : 0.0f,
                        kChangeSilent);
    RepaintControl(kChannelSendPrePost);
    RepaintControl(kChannelSendMute);
    float fGain = 0.0f;
    HRESULT hr = m_pChannel->GetSendLevel(pBus, &fGain);
    ShowRead(m_sendLevel, kChannelSendLevelValue, hr, GainToMixerPosition(fGain), FALSE);
    float fPan = 0.0f;
    hr = m_pChannel->GetSendPan(pBus, &fPan);
    ShowRead(m_sendPan, kChannelSendPanValue, hr, PanToPosition(fPan), TRUE);
}

// Brings the controls up to date with the channel. Solo is left out because the console keeps it
// itself, and the bus list is not enumerated again, so the selected bus stays the same.
void CConsoleChannelStrip::RefreshFromHardware()
{
    IQrvxPatchPoint* pInserts = nullptr;
    if (m_inserts.GetSafeHwnd() &&
        SUCCEEDED(m_pChannel->QueryInterface(IID_IQrvxPatchPoint, reinterpret_cast<void**>(&pInserts))) && pInserts) {
        m_inserts.Bind(pInserts, 2, TRUE);
        pInserts->Release();
    }
    ReadSendControls();
    int nOn = 0;
    if (m_bHasMute && SUCCEEDED(m_pChannel->GetMute(&nOn)))
        m_mute.SetValue(static_cast<float>(nOn), kChangeSilent);
    nOn = 0;
    if (m_bHasPhase && SUCCEEDED(m_pChannel->GetPhase(&nOn)))
        m_phase.SetValue(static_cast<float>(nOn), kChangeSilent);
    RepaintControl(kStripMute);
    RepaintControl(kStripPhase);
    float fValue = 0.0f;
    // fValue is shared by the three reads. If one fails, the converted position is merely a
    // leftover, which is harmless because ShowRead ignores it on failure.
    HRESULT hr = m_pChannel->GetPan(&fValue);
    ShowRead(m_pan, kChannelPanValue, hr, PanToPosition(fValue), TRUE);
    hr = m_pChannel->GetAttenuator(&fValue);
    ShowRead(m_attenuator, kChannelAttenuatorValue, hr, GainToMixerPosition(fValue), FALSE);
    hr = m_pChannel->GetVolume(&fValue);
    ShowRead(m_volume, kChannelVolumeValue, hr, GainToMixerPosition(fValue), FALSE);
}

// --- Applying values ----------------------------------------------------------------------------------

BOOL CConsoleChannelStrip::ApplyVolume(int nSource, float fPosition, int nFlags)
{
    if (nFlags & kSend) {
        if (nSource != kSourceParameter)
            m_volume.PushValue(fPosition);
        if (FAILED(m_pChannel->SetVolume(MixerPositionToGain(fPosition))))
            return FALSE;
        MarkDocumentModified();
    }
    if (nFlags & kShow)
        ShowQuietly(m_volume, fPosition);
    SetLabel(kChannelVolumeValue, QrvxPositionLabel(fPosition));
    return TRUE;
}

// Like ApplyVolume, but converts the position to the hardware's -1 to 1 range: a fader at 32 sends
// -0.5.
BOOL CConsoleChannelStrip::ApplyPan(int nSource, float fPosition, int nFlags)
{
    if (nFlags & kSend) {
        if (nSource != kSourceParameter)
            m_pan.PushValue(fPosition);
        if (FAILED(m_pChannel->SetPan(PositionToPan(fPosition))))
            return FALSE;
        MarkDocumentModified();
    }
    if (nFlags & kShow)
        ShowQuietly(m_pan, fPosition);
    SetLabel(kChannelPanValue, PanText(fPosition));
    return TRUE;
}

BOOL CConsoleChannelStrip::ApplyAttenuator(int nSource, float fPosition, int nFlags)
{
    if (nFlags & kSend) {
        if (nSource != kSourceParameter)
            m_attenuator.PushValue(fPosition);
        if (FAILED(m_pChannel->SetAttenuator(MixerPositionToGain(fPosition))))
            return FALSE;
        MarkDocumentModified();
    }
    if (nFlags & kShow)
        ShowQuietly(m_attenuator, fPosition);
    SetLabel(kChannelAttenuatorValue, QrvxPositionLabel(fPosition));
    return TRUE;
}

// Works as ApplyVolume does, for the selected bus. Without one it returns FALSE at the start, so
// neither the parameter nor the label changes.
BOOL CConsoleChannelStrip::ApplySendLevel(int nSource, float fPosition, int nFlags)
{
    IQrvxBus* pBus = SelectedBus();
    if (!pBus)
        return FALSE;
    if (nFlags & kSend) {
        if (nSource != kSourceParameter)
            m_sendLevel.PushValue(fPosition);
        if (FAILED(m_pChannel->SetSendLevel(pBus, MixerPositionToGain(fPosition))))
            return FALSE;
        MarkDocumentModified();
    }
    if (nFlags & kShow)
        ShowQuietly(m_sendLevel, fPosition);
    SetLabel(kChannelSendLevelValue, QrvxPositionLabel(fPosition));
    return TRUE;
}

BOOL CConsoleChannelStrip::ApplySendPan(int nSource, float fPosition, int nFlags)
{
    IQrvxBus* pBus = SelectedBus();
    if (!pBus)
        return FALSE;
    if (nFlags & kSend) {
        if (nSource != kSourceParameter)
            m_sendPan.PushValue(fPosition);
        if (FAILED(m_pChannel->SetSendPan(pBus, PositionToPan(fPosition))))
            return FALSE;
        MarkDocumentModified();
    }
    if (nFlags & kShow)
        ShowQuietly(m_sendPan, fPosition);
    SetLabel(kChannelSendPanValue, PanText(fPosition));
    return TRUE;
}

// Writes one button's state to the channel, taking 0 for off and 1 for on. The send buttons need a
// selected bus and fail without one.
BOOL CConsoleChannelStrip::SendButtonToHardware(int nControlId, int nOn)
{
    IQrvxBus* pBus = SelectedBus();
    switch (nControlId) {
    case kStripMute:
        return SUCCEEDED(m_pChannel->SetMute(nOn));
    case kStripPhase:
        return SUCCEEDED(m_pChannel->SetPhase(nOn));
    case kChannelSendPrePost:
        return pBus && SUCCEEDED(m_pChannel->SetSendPrePost(pBus, nOn));
    case kChannelSendMute:
        return pBus && SUCCEEDED(m_pChannel->SetSendMute(pBus, nOn));
    // Solo reports success without a hardware call, so that ApplyButton can carry on; an unknown
    // id reports failure.
    default:
        // Solo lives in the console only.
        return nControlId == kStripSolo;
    }
}

// Reads the state from the channel rather than from the button on screen. Solo has no hardware
// state and returns FALSE, which is why ClickButton handles it before calling this.
BOOL CConsoleChannelStrip::ReadButton(int nControlId, int& nOn)
{
    IQrvxBus* pBus = SelectedBus();
    switch (nControlId) {
    case kStripMute:
        return SUCCEEDED(m_pChannel->GetMute(&nOn));
    case kStripPhase:
        return SUCCEEDED(m_pChannel->GetPhase(&nOn));
    case kChannelSendPrePost:
        return pBus && SUCCEEDED(m_pChannel->GetSendPrePost(pBus, &nOn));
    case kChannelSendMute:
        return pBus && SUCCEEDED(m_pChannel->GetSendMute(pBus, &nOn));
    default:
        return FALSE;
    }
}

// Returns null for a button the channel lacks as well as for ids that are not buttons. Callers use
// that to decide whether the control exists, so the flags set in CreateControls are checked in one
// place.
CConsolePaintedButton* CConsoleChannelStrip::Button(int nControlId)
{
    switch (nControlId) {
    case kStripMute: return m_bHasMute ? &m_mute : nullptr;
    case kStripSolo: return &m_solo;
    case kStripPhase: return m_bHasPhase ? &m_phase : nullptr;
    case kChannelSendPrePost: return m_bHasSends ? &m_sendPrePost : nullptr;
    case kChannelSendMute: return m_bHasSends ? &m_sendMute : nullptr;
    default: return nullptr;
    }
}

// The button counterpart of ApplyVolume, with the same meaning of source and flags. The repaint is
// needed because the strip draws the button itself, so a new value alone would not become visible.
BOOL CConsoleChannelStrip::ApplyButton(int nControlId, int nSource, int nOn, int nFlags)
{
    CConsolePaintedButton* pButton = Button(nControlId);
    if (!pButton)
        return FALSE;
    if (nFlags & kSend) {
        if (nSource != kSourceParameter)
            pButton->PushValue(static_cast<float>(nOn));
        if (!SendButtonToHardware(nControlId, nOn))
            return FALSE;
        MarkDocumentModified();
    }
    if (nFlags & kShow)
        pButton->SetValue(static_cast<float>(nOn), kChangeSilent);
    RepaintControl(nControlId);
    return TRUE;
}

void CConsoleChannelStrip::ApplyControlValue(int nControlId, int nHow)
{
    // Only a parameter's change comes here to be applied: the user's go through ClickButton.
    CConsolePaintedButton* pButton = Button(nControlId);
    // Changes that arrive while BindParameters is connecting are dropped, because the parameter's
    // old value must not reach the mixer.
    if (!pButton || nHow != kControlChangedByParameter || m_bBinding)
        return;
    // Parameters are continuous, so the value is split at the middle: 0.5 and above is on, 0.49 is
    // off. OnPaint uses the same threshold.
    const int nOn = pButton->GetValue() >= 0.5f ? 1 : 0;
    if (nControlId == kStripSolo) {
        // A remote or automated solo sets the mute opposite to it, leaving the console's solo alone.
        if (m_bHasMute)
            ApplyButton(kStripMute, kSourceParameter, nOn ? 0 : 1, kSend | kShow);
        return;
    }
    // Without kShow, as the button already holds the value the parameter gave it.
    ApplyButton(nControlId, kSourceParameter, nOn, kSend);
}

// Reverses the state read from the hardware, so a mute changed elsewhere is toggled from where it
// really is and not from what the strip last showed. If the state cannot be read, nothing happens.
void CConsoleChannelStrip::ClickButton(int nControlId)
{
    if (nControlId == kStripSolo) {
        ToggleSolo();
        return;
    }
    int nOn = 0;
    if (!Button(nControlId) || !ReadButton(nControlId, nOn))
        return;
    ApplyButton(nControlId, kSourceUser, nOn ? 0 : 1, kSend | kShow);
    MarkFocus(nControlId);
}

// --- Solo -----------------------------------------------------------------------------------------------

void CConsoleChannelStrip::ToggleSolo()
{
    m_bSoloed = m_bSoloed ? FALSE : TRUE;
    m_solo.PushValue(m_bSoloed ? 1.0f : 0.0f);
    m_solo.SetValue(m_bSoloed ? 1.0f : 0.0f, kChangeSilent);
    RepaintControl(kStripSolo);
    // The view is told after m_bSoloed has changed and before the mute is settled.
    // OnConsoleSoloChanged tests m_bSoloed, and IsSoloActive below has to be asked when the view
    // already knows about this change.
    if (m_pHardwareView)
        m_pHardwareView->NoteSolo(m_bSoloed, this);
    if (!m_bHasMute)
        return;
    if (m_bSoloed)
        ApplyButton(kStripMute, kSourceUser, 0, kSend | kShow);
    else if (m_pHardwareView && m_pHardwareView->IsSoloActive())
        ApplyButton(kStripMute, kSourceUser, 1, kSend | kShow);
}

// Adjusts the mute when the console's solo state changes. On activation the strip's mute is
// remembered and the strip muted, unless it is the caller or is soloed itself; on release the
// remembered mute is put back, so a strip muted beforehand stays muted.
void CConsoleChannelStrip::OnConsoleSoloChanged(BOOL bActive, CConsoleChannelStrip* pCaller)
{
    if (!m_bHasMute)
        return;
    if (bActive) {
        int nMute = 0;
        // Must be read before the ApplyButton call below, which would overwrite the hardware's
        // value with 1. A failed read is remembered as not muted.
        m_nSavedMute = SUCCEEDED(m_pChannel->GetMute(&nMute)) ? nMute : 0;
        if (this != pCaller && !m_bSoloed)
            ApplyButton(kStripMute, kSourceUser, 1, kSend | kShow);
    } else {
        ApplyButton(kStripMute, kSourceUser, m_nSavedMute, kSend | kShow);
    }
}

// --- Meters --------------------------------------------------------------------------------------------

void CConsoleChannelStrip::CreateMeterControls()
{
    // Done even when metering is off, so in that case the strip ends up without meter controls.
    DestroyMeterControls();
    if (!m_bPlaybackMetering || !GetSafeHwnd())
        return;
    if (m_bPeaksOnlyMetering) {
        const auto makePeak = [this](EStripControlIds id) {
            return CreatePeakLight(id, WS_CHILD | WS_VISIBLE, CRect(0, 0, 12, 16), IDS_CONSOLE_STRIP_PEAK_LIGHT);
        };
        auto pLeft = makePeak(kStripLeftPeak);
        // A mono strip leaves the right light null, and UpdateMeters and Move test for that.
        auto pRight = IsStereo() ? makePeak(kStripRightPeak) : nullptr;
        GetHardwareView()->EnterStripLock();
        m_pLeftPeak = std::move(pLeft);
        m_pRightPeak = std::move(pRight);
        GetHardwareView()->LeaveStripLock();
    } else {
        auto pMeter = std::make_unique<CVerticalMeterCtrl>(GetViewFont(), this);
        if (!pMeter->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 16, kChannelFaderHeight), this, kStripMeter))
            return;
        MapControlWindow(pMeter.get(), kStripMeter);
        if (m_toolTip.GetSafeHwnd())
            m_toolTip.AddWindowTool(pMeter.get(), LoadResString(nullptr, IDS_CONSOLE_STRIP_METER));
        // Restores the range kept in m_nMeterRange, so a meter rebuilt after a change of mode has
        // the scale the previous one had.
        pMeter->SetRangeDB(m_nMeterRange);
        pMeter->SetBackColor(GetBackColor());
        GetHardwareView()->EnterStripLock();
        m_pMeter = std::move(pMeter);
        GetHardwareView()->LeaveStripLock();
    }
    // New windows start at the strip's corner. A strip that is already laid out places itself
    // again here, while during creation the first layout does so later.
    if (IsLaidOut())
        Move(m_rcStrip.left, m_rcStrip.top, FALSE);
}

// Moves the controls into local pointers under the lock and lets them be destroyed on return,
// after the lock is released. The tick can thus no longer reach them, and no window is destroyed
// while the lock is held.
void CConsoleChannelStrip::DestroyMeterControls()
{
    // The meter tick reads them under the view's lock.
    std::unique_ptr<CVerticalMeterCtrl> pMeter;
    std::unique_ptr<CPeakIndicator> pLeft;
    std::unique_ptr<CPeakIndicator> pRight;
    if (m_pHardwareView)
        m_pHardwareView->EnterStripLock();
    pMeter = std::move(m_pMeter);
    pLeft = std::move(m_pLeftPeak);
    pRight = std::move(m_pRightPeak);
    if (m_pHardwareView)
        m_pHardwareView->LeaveStripLock();
}

void CConsoleChannelStrip::SetPeaksOnlyMetering(BOOL bOn)
{
    // Compared before the base class is called, since that call may store the new value and hide
    // the change.
    const BOOL bChanged = bOn != m_bPeaksOnlyMetering;
    CZentConsoleStrip::SetPeaksOnlyMetering(bOn);
    // Before CreateControls has set the level source there is nothing to rebuild; it will create
    // the right kind itself.
    if (bChanged && m_pLevelSource)
        CreateMeterControls();
}

void CConsoleChannelStrip::UpdateMeters()
{
    // Schedule thread, under the view's lock: only the meters' data changes.
    if (!m_pLevelSource)
        return;
    // The full meter and the peak lights do not exist together, so the lights need no look when
    // there is a meter. They read channel 0 for the left light and channel 1 for the right.
    if (m_pMeter) {
        m_pMeter->Update();
        return;
    }
    if (m_pLeftPeak)
        m_pLeftPeak->Update(m_pLevelSource, 0);
    if (m_pRightPeak)
        m_pRightPeak->Update(m_pLevelSource, 1);
}

void CConsoleChannelStrip::ClearMeters()
{
    ClearMeterClips(m_pMeter.get());
}

void CConsoleChannelStrip::StopMeters()
{
    StopMeterAndLights(m_pMeter.get(), {m_pLeftPeak.get(), m_pRightPeak.get()});
}

// The range is stored even when no meter exists, for example in peaks-only mode, and is used when
// one is next created.
void CConsoleChannelStrip::SetMeterRange(int nDecibels)
{
    m_nMeterRange = nDecibels;
    if (m_pMeter && m_pMeter->GetSafeHwnd())
        m_pMeter->SetRangeDB(nDecibels);
}

// Takes over a range that was changed in the meter itself, so that it survives the meter being
// rebuilt.
void CConsoleChannelStrip::OnMeterRangeChanged()
{
    if (!m_pMeter)
        return;
    m_nMeterRange = m_pMeter->GetRangeDB();
}

// --- Layout and painting -----------------------------------------------------------------------------

void CConsoleChannelStrip::Move(int x, int y, BOOL bRefit)
{
    CZentConsoleStrip::Move(x, y, bRefit);
    const int nWidth = m_rcStrip.Width();
    const int nLabel = LabelHeight();
    const int nZoom = 14 * std::max(GetLineHeightOrDefault() / 2, 4) + 6;
    // Painted controls have only a rectangle and a tooltip area, which must move together. An id
    // without an entry is skipped, so controls missing from this strip need no separate test.
    const auto place = [this](int nId, const CRect& rc) {
        if (ControlInfo* pInfo = FindControlInfo(nId)) {
            pInfo->rect = rc;
            UpdateControlTip(*pInfo);
        }
    };
    const auto placeWindow = [](CWnd& wnd, const CRect& rc) {
        if (wnd.GetSafeHwnd())
            wnd.MoveWindow(rc.left, rc.top, rc.Width(), rc.Height(), FALSE);
    };
    int nTop = GetControlsTop();
    place(kStripInputBox, CRect(2, nTop, nWidth - 2, nTop + nLabel));
    nTop += nLabel;
    placeWindow(m_inserts, CRect(1, nTop, nWidth - 1, nTop + kInsertsHeight));
    nTop += kInsertsHeight + 2;
    place(kChannelBusBox, CRect(2, nTop, nWidth - 2, nTop + nLabel));
    nTop += nLabel;
    // Width of one of the two columns inside a 2 pixel margin: 24 pixels for a mono strip 53 wide,
    // 49 for a stereo one 102 wide. Pan takes the left column and level or attenuator the right.
    const int nHalf = (nWidth - 4) / 2;
    if (m_bHasSends) {
        // Centres two 21 pixel buttons with one pixel between them. In a strip 53 wide this gives
        // (53 - 42 - 1) / 2 = 5, so they cover 5 to 26 and 27 to 48.
        const int nPairLeft = (nWidth - 2 * kButtonSize - 1) / 2;
        place(kChannelSendPrePost, CRect(nPairLeft, nTop, nPairLeft + kButtonSize, nTop + kButtonSize));
        place(kChannelSendMute, CRect(nPairLeft + kButtonSize + 1, nTop, nPairLeft + 2 * kButtonSize + 1,
                                      nTop + kButtonSize));
        nTop += kButtonSize + 2;
        place(kChannelSendPanValue, CRect(2, nTop, 2 + nHalf, nTop + nLabel));
        place(kChannelSendLevelValue, CRect(2 + nHalf, nTop, nWidth - 2, nTop + nLabel));
        nTop += nLabel;
        placeWindow(m_sendPan, CRect(2, nTop, 2 + nHalf - 1, nTop + nZoom));
        placeWindow(m_sendLevel, CRect(2 + nHalf, nTop, nWidth - 2, nTop + nZoom));
        nTop += nZoom + 2;
    }
    // From the bottom up: the volume's value, the fader with the meter beside it, the pan and
    // attenuator, then the buttons.
    const int nBottom = m_rcStrip.Height() - 2;
    place(kChannelVolumeValue, CRect(2, nBottom - nLabel, nWidth - 2, nBottom));
    // Measured from the bottom edge, so the fader keeps its place whether or not the strip has
    // sends above it.
    const int nFaderTop = nBottom - nLabel - kChannelFaderHeight;
    placeWindow(m_volume, CRect(1, nFaderTop, 1 + kChannelFaderWidth, nFaderTop + kChannelFaderHeight));
    // The fader covers 1 to 34. A mono meter follows directly at 35 and ends at 51; a stereo meter
    // takes 66 to 98.
    const int nMeterLeft = IsStereo() ? 66 : 35;
    const int nMeterWidth = IsStereo() ? 32 : 16;
    if (m_pMeter)
        placeWindow(*m_pMeter, CRect(nMeterLeft, nFaderTop, nMeterLeft + nMeterWidth, nFaderTop + kChannelFaderHeight));
    if (m_pLeftPeak)
        placeWindow(*m_pLeftPeak, CRect(nMeterLeft, nFaderTop, nMeterLeft + 12, nFaderTop + 16));
    if (m_pRightPeak)
        placeWindow(*m_pRightPeak, CRect(nMeterLeft + 13, nFaderTop, nMeterLeft + 25, nFaderTop + 16));
    const int nPanBottom = nFaderTop - 6;
    placeWindow(m_pan, CRect(2, nPanBottom - nZoom, 2 + nHalf - 1, nPanBottom));
    placeWindow(m_attenuator, CRect(2 + nHalf, nPanBottom - nZoom, nWidth - 2, nPanBottom));
    place(kChannelPanValue, CRect(2, nPanBottom - nZoom - nLabel, 2 + nHalf, nPanBottom - nZoom));
    place(kChannelAttenuatorValue, CRect(2 + nHalf, nPanBottom - nZoom - nLabel, nWidth - 2, nPanBottom - nZoom));
    const int nButtonsBottom = nPanBottom - nZoom - nLabel - 6;
    const int nButtonsLeft = (nWidth - 3 * kButtonSize) / 2;
    // The slots are fixed: without a mute or phase button its place stays empty and the others do
    // not move up.
    for (int i = 0; i < 3; ++i) {
        const int nId = std::array<int, 3>{kStripMute, kStripPhase, kStripSolo}[static_cast<size_t>(i)];
        const int nLeft = nButtonsLeft + i * kButtonSize;
        place(nId, CRect(nLeft, nButtonsBottom - kButtonSize, nLeft + kButtonSize, nButtonsBottom));
    }
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

// Draws what has no window of its own: background, labels and buttons. Faders, inserts and meters
// are child windows. A button missing from the strip has no entry in the control list and is
// skipped.
void CConsoleChannelStrip::OnPaint()
{
    CPaintDC dc(this);
    PaintBackground(&dc);
    PaintNameBox(&dc);
    CStripTextPainting text(dc, GetViewFont());
    for (int nId : {kStripInputBox, kChannelBusBox, kChannelSendPanValue, kChannelSendLevelValue, kChannelPanValue,
                    kChannelAttenuatorValue, kChannelVolumeValue}) {
        if (const ControlInfo* pInfo = FindControlInfo(nId))
            DrawTextBox(&dc, *pInfo);
    }
    CQarvexButtonBitmaps& bitmaps = GetQarvexButtonBitmaps();
    const auto on = [](CConsolePaintedButton& button) { return button.GetValue() >= 0.5f; };
    if (const ControlInfo* pInfo = FindControlInfo(kChannelSendPrePost))
        DrawBitmapButton(&dc, *pInfo, on(m_sendPrePost) ? &bitmaps.auxPre : &bitmaps.auxPost, nullptr);
    if (const ControlInfo* pInfo = FindControlInfo(kChannelSendMute))
        DrawBitmapButton(&dc, *pInfo, on(m_sendMute) ? &bitmaps.sendMuteOn : &bitmaps.sendMuteOff, nullptr);
    if (const ControlInfo* pInfo = FindControlInfo(kStripMute))
        DrawBitmapButton(&dc, *pInfo, on(m_mute) ? &bitmaps.muteOn : &bitmaps.muteOff, nullptr);
    if (const ControlInfo* pInfo = FindControlInfo(kStripPhase))
        DrawBitmapButton(&dc, *pInfo, on(m_phase) ? &bitmaps.phaseOn : &bitmaps.phaseOff, nullptr);
    // Solo is drawn from m_bSoloed, not from the button's value as the others are. A parameter may
    // change that value without the strip being soloed in the console.
    if (const ControlInfo* pInfo = FindControlInfo(kStripSolo))
        DrawBitmapButton(&dc, *pInfo, m_bSoloed ? &bitmaps.soloOn : &bitmaps.soloOff, nullptr);
}

// --- Controls ------------------------------------------------------------------------------------------

CZentConsoleControl* CConsoleChannelStrip::ContinuousControl(int nControlId)
{
    switch (nControlId) {
    case kStripVolume: return &m_volume;
    case kStripPan: return &m_pan;
    case kChannelAttenuator: return &m_attenuator;
    case kChannelSendLevel: return m_bHasSends ? &m_sendLevel : nullptr;
    case kChannelSendPan: return m_bHasSends ? &m_sendPan : nullptr;
    default: return nullptr;
    }
}

// Covers faders and buttons. Labels, the inserts and controls the channel lacks give null.
CBaseConsoleControl* CConsoleChannelStrip::GetControl(int nControlId)
{
    if (CZentConsoleControl* pControl = ContinuousControl(nControlId))
        return pControl;
    return Button(nControlId);
}

void CConsoleChannelStrip::AddFaderControls(std::vector<CBaseConsoleControl*>& list)
{
    for (int nId : {kChannelSendPan, kChannelSendLevel, kStripPan, kChannelAttenuator, kStripVolume}) {
        if (CZentConsoleControl* pControl = ContinuousControl(nId))
            list.push_back(pControl);
    }
}

// The faders come first and the buttons follow, with those the channel lacks left out, so list
// positions can differ from strip to strip and should not be used as ids.
void CConsoleChannelStrip::AddControls(std::vector<CBaseConsoleControl*>& list)
{
    AddFaderControls(list);
    for (int nId : {kStripMute, kStripSolo, kStripPhase, kChannelSendPrePost, kChannelSendMute}) {
        if (CConsolePaintedButton* pButton = Button(nId))
            list.push_back(pButton);
    }
}

// Applies the value the control already holds, which is why callers in this class pass kSend
// without kShow.
void CConsoleChannelStrip::ApplyContinuous(int nControlId, int nSource, int nFlags)
{
    CZentConsoleControl* pControl = ContinuousControl(nControlId);
    if (!pControl)
        return;
    const float fValue = pControl->GetValue();
    switch (nControlId) {
    case kStripVolume: ApplyVolume(nSource, fValue, nFlags); break;
    case kStripPan: ApplyPan(nSource, fValue, nFlags); break;
    case kChannelAttenuator: ApplyAttenuator(nSource, fValue, nFlags); break;
    case kChannelSendLevel: ApplySendLevel(nSource, fValue, nFlags); break;
    case kChannelSendPan: ApplySendPan(nSource, fValue, nFlags); break;
    default: break;
    }
}

// Handles menu choices, which come with lParam 0, and control notifications, which carry the
// window in lParam. Keys for focus and grouping and the effects bin are tried first; what is left
// and does not come from a fader goes to the base class.
BOOL CConsoleChannelStrip::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nCommand = LOWORD(wParam);
    if (lParam == 0) {
        // The open flag ties the command number to the list it was made from. Without it, an
        // unrelated command in the same range would be taken for a source choice.
        if (m_bSourceMenuOpen && nCommand >= kFirstSourceCommand && nCommand <= kLastSourceCommand) {
            const size_t n = nCommand - kFirstSourceCommand;
            if (n < m_listedSources.size())
                ChooseSource(m_listedSources[n]);
            ReleaseListedSources();
            return TRUE;
        }
        if (m_bBusMenuOpen && nCommand >= kFirstBusCommand && nCommand <= kLastBusCommand) {
            const size_t n = nCommand - kFirstBusCommand;
            if (n < m_listedBuses.size())
                SelectBus(m_listedBuses[n]);
            return TRUE;
        }
    }
    const UINT nNotification = HIWORD(wParam);
    const int nId = ControlIdFromWindow(reinterpret_cast<HWND>(lParam));
    if (nId == kStripEffectsBin && nNotification == CPatchPointCtrlEx::kNotifyOpen) {
        m_inserts.ShowFocusedInsertProps();
        return TRUE;
    }
    if (HandleFocusAndGroupKeys(wParam, nId) || HandleEffectsBinNotification(nId, nNotification, lParam))
        return TRUE;
    CZentConsoleControl* pControl = ContinuousControl(nId);
    if (!pControl)
        return CZentConsoleStrip::OnCommand(wParam, lParam);
    // The volume fader already sends the common codes, so only the zoom faders are translated.
    switch (nId == kStripVolume ? nNotification : FaderNotificationOfZoom(nNotification)) {
    case kCtrlNotifyDragStart:
        if (m_pHardwareView)
            m_pHardwareView->SetContextControl(this, nId);
        // The value is sent at the start of the drag as well, because pressing the button may
        // already have moved the fader.
        ApplyContinuous(nId, kSourceUser, kSend);
        break;
    case kCtrlNotifyDrag:
    case kCtrlNotifyReset:
        ApplyContinuous(nId, kSourceUser, kSend);
        break;
    // Nothing is sent at the end, as the preceding drag notifications have applied the value; the
    // view merely forgets the control being handled.
    case kCtrlNotifyDragEnd:
        if (m_pHardwareView)
            m_pHardwareView->ClearContextControl();
        break;
    case kCtrlNotifyKeyDown:
        // The menu key opens the control's menu. Other keys may have moved the fader, so its
        // current value is applied.
        if (!ShowMenuOnMenuKey(lParam, pControl))
            ApplyContinuous(nId, kSourceUser, kSend);
        break;
    case kCtrlNotifyRightButton: {
        CRect rc;
        dynamic_cast<CWnd*>(pControl)->GetWindowRect(&rc);
        if (m_pHardwareView)
            m_pHardwareView->ShowControlMenu(pControl, rc.left, rc.top, FALSE);
        break;
    }
    case kCtrlNotifyValueChanged:
        // A parameter's change (automation, remote control) goes to the hardware but not back
        // to the parameter; a drag of the control is the user's own.
        if (pControl->GetChangeSource() == kChangeByParameter)
            ApplyContinuous(nId, kSourceParameter, kSend);
        else if (pControl->IsTouching())
            ApplyContinuous(nId, kSourceUser, kSend);
        break;
    default:
        return CZentConsoleStrip::OnCommand(wParam, lParam);
    }
    return TRUE;
}

// --- Mouse and keys -------------------------------------------------------------------------------------

void CConsoleChannelStrip::MarkFocus(int nControlId)
{
    FocusPaintedControl(nControlId);
}

void CConsoleChannelStrip::OnLButtonDown(UINT /*nFlags*/, CPoint point)
{
    ControlInfo* pInfo = ControlFromPoint(point);
    if (!pInfo)
        return;
    switch (pInfo->id) {
    case kStripMute:
        // While a solo is active the mutes are driven by the solo logic, and a click here would
        // disturb the state it restores later.
        if (m_pHardwareView && m_pHardwareView->IsSoloActive())
            return;
        [[fallthrough]];
    case kStripPhase:
    case kChannelSendPrePost:
    case kChannelSendMute:
    case kStripSolo:
        ClickButton(pInfo->id);
        break;
    case kStripInputBox:
        ShowSourceMenu();
        break;
    case kChannelBusBox:
        ShowBusMenu();
        break;
    default:
        break;
    }
}

// Outside the controls the base class decides. Buttons open their parameter menu at their own
// rectangle; solo and the label boxes do nothing here.
void CConsoleChannelStrip::OnRButtonDown(UINT nFlags, CPoint point)
{
    ControlInfo* pInfo = ControlFromPoint(point);
    if (!pInfo) {
        CZentConsoleStrip::OnRButtonDown(nFlags, point);
        return;
    }
    CConsolePaintedButton* pButton = pInfo->id == kStripSolo ? nullptr : Button(pInfo->id);
    if (!pButton)
        return;
    CRect rc = pInfo->rect;
    ClientToScreen(&rc);
    ShowMenuForControl(rc, pButton, TRUE);
}

BOOL CConsoleChannelStrip::FocusNext(int nControlId)
{
    return FocusAlongOrder(kChannelFocusOrder, nControlId, TRUE, FALSE);
}

BOOL CConsoleChannelStrip::FocusPrevious(int nControlId)
{
    return FocusAlongOrder(kChannelFocusOrder, nControlId, FALSE, FALSE);
}

// Serves the painted controls, which cannot receive keys as windows do. The strip looks for the
// entry marked as focused and handles Tab, Return, the arrows and the menu key for it; what it
// does not use goes on to the console window.
void CConsoleChannelStrip::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    int nFocused = 0;
    for (const auto& [nId, pInfo] : GetControlInfos()) {
        if (pInfo->bFocused)
            nFocused = nId;
    }
    if (nFocused != 0 && nFocused != kStripSolo) {
        const BOOL bShift = GetKeyState(VK_SHIFT) < 0;
        switch (nChar) {
        case VK_TAB:
            if (bShift)
                FocusPrevious(nFocused);
            else
                FocusNext(nFocused);
            return;
        case VK_RETURN:
            if (nFocused == kStripInputBox)
                ShowSourceMenu();
            else if (nFocused == kChannelBusBox)
                ShowBusMenu();
            else
                ClickButton(nFocused);
            return;
        case VK_UP:
        case VK_DOWN: {
            const int nStep = nChar == VK_UP ? -1 : 1;
            if (nFocused == kStripInputBox) {
                StepSource(nStep);
                return;
            }
            if (nFocused == kChannelBusBox) {
                // Stops at both ends instead of wrapping. With an empty bus list the clamp gives
                // 0, which SelectBus then rejects.
                SelectBus(std::clamp(m_nSelectedBus + nStep, 0, std::max(GetBusCount() - 1, 0)));
                return;
            }
            break;
        }
        case VK_APPS:
            if (CConsolePaintedButton* pButton = Button(nFocused)) {
                CRect rc = FindControlInfo(nFocused)->rect;
                ClientToScreen(&rc);
                ShowMenuForControl(rc, pButton, TRUE);
                return;
            }
            break;
        default:
            break;
        }
    }
    // The message is rebuilt with the repeat count in the low word and the key flags in the high
    // word, so a count of 1 with flags 0x48 becomes 0x00480001. Posting it lets this handler
    // finish first.
    if (CWnd* pView = GetView() ? GetView()->GetConsoleWindow() : nullptr)
        pView->PostMessage(WM_KEYDOWN, nChar, static_cast<LPARAM>(nRepCnt | (nFlags << 16)));
}

// --- Sources and buses ------------------------------------------------------------------------------------

std::vector<IQrvxPatchGroup*> CConsoleChannelStrip::NamedSources()
{
    std::vector<IQrvxPatchGroup*> sources;
    IQrvxSourceSelect* pSelect = nullptr;
    if (FAILED(m_pChannel->QueryInterface(IID_IQrvxSourceSelect, reinterpret_cast<void**>(&pSelect))) || !pSelect)
        return sources;
    IEnumQrvxPatchGroups* pEnum = nullptr;
    if (SUCCEEDED(pSelect->EnumSources(&pEnum)) && pEnum) {
        IQrvxPatchGroup* pSource = nullptr;
        while (pEnum->Next(1, &pSource, nullptr) == S_OK && pSource) {
            if (HasName(pSource))
                sources.push_back(pSource);
            else
                pSource->Release();
            pSource = nullptr;
        }
        pEnum->Release();
    }
    pSelect->Release();
    return sources;
}

// May be called repeatedly: the list is cleared after releasing, so no reference is dropped twice.
// ShowSourceMenu depends on this, since OnCommand has already called it after a choice.
void CConsoleChannelStrip::ReleaseListedSources()
{
    for (IQrvxPatchGroup* pSource : m_listedSources)
        pSource->Release();
    m_listedSources.clear();
    m_bSourceMenuOpen = FALSE;
}

// Switches the channel's input and updates the box and its tooltip. The pointer stays the
// caller's, who must hold its reference until this returns because the name is read from it
// afterwards.
void CConsoleChannelStrip::ChooseSource(IQrvxPatchGroup* pSource)
{
    IQrvxSourceSelect* pSelect = nullptr;
    if (FAILED(m_pChannel->QueryInterface(IID_IQrvxSourceSelect, reinterpret_cast<void**>(&pSelect))) || !pSelect)
        return;
    pSelect->SetSource(pSource);
    pSelect->Release();
    MarkDocumentModified();
    const CString strName = NameOf(pSource);
    SetLabel(kStripInputBox, strName);
    if (ControlInfo* pInfo = FindControlInfo(kStripInputBox)) {
        const CString strTip = LoadResString(nullptr, IDS_CONSOLE_STRIP_SOURCE_TIP) + strName;
        UpdateControlTip(*pInfo, &strTip);
    }
}

void CConsoleChannelStrip::ShowSourceMenu()
{
    ReleaseListedSources();
    m_listedSources = NamedSources();
    if (m_listedSources.empty())
        return;
    const CString strCurrent = GetLabelText(kStripInputBox);
    // Sorts positions instead of the sources themselves, so m_listedSources and names keep
    // matching indexes.
    std::vector<size_t> order(m_listedSources.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::vector<CString> names;
    for (IQrvxPatchGroup* pSource : m_listedSources)
        names.push_back(NameOf(pSource));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return std::strcmp(names[a], names[b]) < 0;
    });
    CMenu menu;
    menu.CreatePopupMenu();
    // The command number carries the unsorted index. With sources "Mic" and "Line" the menu shows
    // Line first but gives it offset 1, and OnCommand finds it in m_listedSources without knowing
    // the sort order.
    for (size_t i : order)
        menu.AppendMenu(MF_STRING | (names[i] == strCurrent ? MF_CHECKED : 0u),
                        kFirstSourceCommand + static_cast<UINT>(i), names[i]);
    m_bSourceMenuOpen = TRUE;
    CRect rc = FindControlInfo(kStripInputBox)->rect;
    ClientToScreen(&rc);
    // The choice is taken while the menu counts as open and its sources are still listed.
    const UINT nChoice = static_cast<UINT>(menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, rc.left, rc.bottom, this));
    // TPM_RETURNCMD makes the menu return the choice instead of sending it, so it is passed to
    // OnCommand by hand. Zero means the menu was closed without a choice.
    if (nChoice != 0)
        OnCommand(nChoice, 0);
    ReleaseListedSources();
}

// Moves to the neighbouring source in the enumerator's order, which can differ from the sorted
// menu. At either end, or when the current name is not in the list, nothing changes.
void CConsoleChannelStrip::StepSource(int nStep)
{
    std::vector<IQrvxPatchGroup*> sources = NamedSources();
    const CString strCurrent = GetLabelText(kStripInputBox);
    int nCurrent = -1;
    for (size_t i = 0; i < sources.size(); ++i) {
        if (NameOf(sources[i]) == strCurrent)
            nCurrent = static_cast<int>(i);
    }
    const int nNext = nCurrent + nStep;
    if (nCurrent >= 0 && nNext >= 0 && nNext < static_cast<int>(sources.size()))
        ChooseSource(sources[static_cast<size_t>(nNext)]);
    // Releases the references from NamedSources, including the chosen one, after ChooseSource has
    // finished with it.
    for (IQrvxPatchGroup* pSource : sources)
        pSource->Release();
}

// Changes which send the controls stand for and reloads them; the channel's own settings are not
// altered. An index outside the list is ignored and the old bus stays selected.
void CConsoleChannelStrip::SelectBus(int nBus)
{
    if (nBus < 0 || nBus >= GetBusCount())
        return;
    m_nSelectedBus = nBus;
    ReadSendControls();
}

void CConsoleChannelStrip::ShowBusMenu()
{
    if (m_buses.empty())
        return;
    CMenu menu;
    menu.CreatePopupMenu();
    // Maps menu rows to bus indexes, because unnamed buses are left out. If the middle one of
    // three buses has no name, the list is {0, 2}, and choosing the second row selects bus 2.
    m_listedBuses.clear();
    for (size_t i = 0; i < m_buses.size(); ++i) {
        if (!HasName(m_buses[i]))
            continue;
        CString strText = NameOf(m_buses[i]);
        int nMuted = 0;
        if (SUCCEEDED(m_pChannel->GetSendMute(m_buses[i], &nMuted)) && nMuted)
            strText += LoadResString(nullptr, IDS_CHANNEL_BUS_MUTED);
        menu.AppendMenu(MF_STRING | (static_cast<int>(i) == m_nSelectedBus ? MF_CHECKED : 0u),
                        kFirstBusCommand + static_cast<UINT>(m_listedBuses.size()), strText);
        m_listedBuses.push_back(static_cast<int>(i));
    }
    m_bBusMenuOpen = TRUE;
    CRect rc = FindControlInfo(kChannelBusBox)->rect;
    ClientToScreen(&rc);
    const UINT nChoice = static_cast<UINT>(menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, rc.left, rc.bottom, this));
    // OnCommand accepts the number only while m_bBusMenuOpen is set, so the flag must be cleared
    // after this call and not before.
    if (nChoice != 0)
        OnCommand(nChoice, 0);
    m_bBusMenuOpen = FALSE;
}
