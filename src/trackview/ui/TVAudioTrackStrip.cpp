/*
 * Builds an audio track's strip and keeps its controls and its one meter window in step with the
 * track. The constructor makes the controls, mostly through CreateControl, which binds those that
 * stand for a parameter; ArrangeBody then places them, and OnObjectChanged binds them again when
 * the track or its output bus changes. The record-armed state decides what the meter window shows:
 * the base class holds the playback source, m_pRecordSource the input source, and most meter
 * methods branch on IsRecordArmed. SetRecordArmed makes the switch by dropping one source,
 * connecting the other and arranging the strip again. LoadState and SaveState carry the record
 * meter's settings ahead of the base class's own state.
 */
#include "trackview/ui/TVAudioTrackStrip.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "automation/ParamConnectionTemplate.h"
#include "foundation/FaderLaw.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "platform/audioengine/AudChannels.h"
#include "platform/audioengine/AudMeter.h"
#include "platform/audioengine/AudTrack.h"
#include "platform/base/CFile.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/WinDefs.h"
#include "trackview/BusStripRules.h"
#include "trackview/StripGeometry.h"
#include "trackview/StripState.h"
#include "trackview/ui/TVBaseView.h"
#include "trackview/ui/TVComboControl.h"
#include "trackview/ui/TVFXChainControl.h"
#include "trackview/ui/TVHorizGradient.h"
#include "trackview/ui/TrackViewServices.h"
#include "trackview/ui/resources.h"
#include "uikit/ui/TVButtonControls.h"

namespace {

constexpr int kGap = 3;
constexpr int kHintTrackOutputs = 7;
constexpr float kRecordScaleTop = -0.01f;

// Counts the living audio strips. The first one makes both pictures and the last one deletes them,
// so neither pointer may be kept beyond the strips. The count has no lock, so strips must be made
// and destroyed on one thread.
int g_nAudioStrips = 0;
CBitmap* g_pStereoPicture = nullptr;
CBitmap* g_pMonoPicture = nullptr;

// A loudspeaker symbol: one cone for mono, two for stereo.
void DrawSpeakers(CDC* pDC, COLORREF crInk, int nCones)
{
    for (int n = 0; n < nCones; ++n) {
        // Two speakers start at rows 1 and 8; a single one starts at row 4, between them.
        const int y0 = nCones == 2 ? 1 + n * 7 : 4;
        // The box and the widening cone of each speaker.
        pDC->FillSolidRect(2, y0 + 2, 3, 3, crInk);
        for (int x = 5; x < 12; ++x) {
            // The half height grows by one every two columns: 1 at x = 5 and 4 at x = 11. With y0
            // = 1 the last column therefore covers rows 0 to 7.
            const int nHalf = (x - 5) / 2 + 1;
            pDC->FillSolidRect(x, y0 + 3 - nHalf, 1, 2 * nHalf, crInk);
        }
    }
}

// A send value 0..127 of an older song as a fader position; 1.0 for a value outside.
double OldSendLevel(short nValue)
{
    // The range check comes first because the squaring below would turn a negative value into a
    // positive gain.
    if (nValue < 0 || nValue > 127)
        return 1.0;
    // The old value is squared to get a gain, so 127 gives 1.0 and 64 gives about 0.25.
    // GainToFaderPosition then turns that gain into a position for the control.
    const double dGain = (nValue / 127.0) * (nValue / 127.0);
    return GainToFaderPosition(static_cast<float>(dGain));
}

double OldSendPan(short nValue)
{
    const int v = std::clamp<int>(nValue, 0, 127);
    // Two divisors let both the centre and the right end come out exact: 64 / 128 is 0.5 and 127 /
    // 127 is 1.0. Dividing by 127 throughout would put 64 at about 0.504. Values outside the range
    // are clamped to its ends, unlike in OldSendLevel.
    return v > 64 ? v / 127.0 : v / 128.0;
}

}  // namespace

CTVAudioTrackStrip::CTVAudioTrackStrip(CTVBaseView* pPane, int nTrack) : CTVTrackStrip(pPane, nTrack)
{
    // Must be read before the volume and pan controls are made, since both are bound with this bus
    // as their index. Without a track it stays -1.
    if (CTrack* pTrack = GetTrack())
        m_nOutputBus = pTrack->GetMixerParamNumber();
    if (g_nAudioStrips++ == 0) {
        g_pStereoPicture = MakeHeaderSymbol([](CDC* pDC, COLORREF crInk) { DrawSpeakers(pDC, crInk, 2); });
        g_pMonoPicture = MakeHeaderSymbol([](CDC* pDC, COLORREF crInk) { DrawSpeakers(pDC, crInk, 1); });
    }
    const int u = CTVControl::GetMetrics().WideColumn();
    m_pTrim = static_cast<CTVHorizGradient*>(AddSized(CreateControl(kTrimType, this, -1), 2 * u + kGap));
    m_pVolume = static_cast<CTVHorizGradient*>(AddSized(CreateControl(kVolumeType, this, m_nOutputBus), 2 * u + kGap));
    m_pPan = static_cast<CTVHorizGradient*>(AddSized(CreateControl(kPanType, this, m_nOutputBus), 2 * u + kGap));
    CreateAuxControls();
    // The two drop-downs are made directly and not by CreateControl, so their identity and layout
    // mask have to be set here.
    m_pInput = new CTVAudioSourceCtrl(this);
    m_pOutput = new CTVAudioPortCtrl(this);
    m_pInput->SetIdentity(kInputIdentity);
    m_pOutput->SetIdentity(kOutputIdentity);
    for (CTVComboControl* pCombo : {m_pInput, m_pOutput}) {
        // Layout numbers count from 1 and the mask has one bit for each, so layout n is bit n - 1.
        // CreateControl builds its masks the same way.
        pCombo->SetLayoutMask(1 << (kLayoutIo - 1));
        AddSized(pCombo, 3 * kGap + 4 * u);
    }
    AddSized(GetEffectsBin(), 3 * u + 2 * kGap);
    m_pPhase = static_cast<CTVButtonControl*>(AddSized(CreateControl(kPhaseType, this, -1), u));
    m_pInterleave = static_cast<CTVButtonControl*>(AddSized(CreateControl(kInterleaveType, this, -1), u));
    SetKind(kAudioTrack);
    SetMeterLocation(kTapTrackPostMixer);
    SetRecordMeterLocation(kTapTrackInput);
    RefreshControls();
}

CTVAudioTrackStrip::~CTVAudioTrackStrip()
{
    // Gives back the source reference even if OnDestroy never ran. After OnDestroy the pointer is
    // already null and the call does nothing.
    DisconnectRecordMeter();
    // The controls this class added are destroyed here, in two groups. The effects bin comes from
    // the base class's GetEffectsBin and is in neither group.
    for (CTVControl* pControl : m_aux)
        DestroyControl(pControl);
    for (CTVControl* pControl : {static_cast<CTVControl*>(m_pVolume), static_cast<CTVControl*>(m_pTrim),
                                 static_cast<CTVControl*>(m_pPan), static_cast<CTVControl*>(m_pInput),
                                 static_cast<CTVControl*>(m_pOutput), static_cast<CTVControl*>(m_pInterleave),
                                 static_cast<CTVControl*>(m_pPhase)})
        DestroyControl(pControl);
    // The pointers are set to null as well as deleted, so that the getters return null while no
    // strip exists and the next first strip makes new pictures.
    if (--g_nAudioStrips == 0) {
        delete g_pStereoPicture;
        delete g_pMonoPicture;
        g_pStereoPicture = nullptr;
        g_pMonoPicture = nullptr;
    }
}

CBitmap* CTVAudioTrackStrip::GetStereoPicture()
{
    return g_pStereoPicture;
}

CBitmap* CTVAudioTrackStrip::GetMonoPicture()
{
    return g_pMonoPicture;
}

// Each branch picks the class and whatever differs from the defaults set at the top: identity,
// layout, default value and whether a parameter is bound. For volume and pan nIndex is the output
// bus, for the send controls it is the aux number, and the constructor passes -1 for the rest. A
// new type needs a branch here and, if a parameter stands for it, bBound.
CTVControl* CTVAudioTrackStrip::CreateControl(const GUID& type, CTVControlSite* pSite, int nIndex)
{
    CTVControl* pControl = nullptr;
    GUID identity = type;
    int nLayout = kLayoutMix;
    bool bBound = false;
    double dDefault = 0.0;
    if (type == kVolumeType) {
        pControl = new CTVVolumeControl(pSite);
        identity = kVolumeIdentity;
        bBound = true;
        dDefault = kUnityFaderValue;
    } else if (type == kPanType) {
        pControl = new CTVPanControl(pSite);
        identity = kPanIdentity;
        bBound = true;
        dDefault = 0.5;
    } else if (type == kTrimType) {
        pControl = new CTVVolumeTrimControl(pSite);
        identity = kTrimIdentity;
    } else if (type == kPhaseType) {
        pControl = new CTVPhaseButton(pSite);
    } else if (type == kInterleaveType) {
        pControl = new CTVInterleaveButton(pSite);
    } else if (type == kAuxLevelType) {
        // The default value stays 0.0 here, unlike volume, which defaults to unity, and the pans,
        // which default to the centre at 0.5.
        pControl = new CTVAuxControl(pSite, nIndex);
        bBound = true;
        nLayout = kLayoutFx;
    } else if (type == kAuxPanType) {
        pControl = new CTVAuxPanControl(pSite, nIndex);
        bBound = true;
        dDefault = 0.5;
        nLayout = kLayoutFx;
    } else if (type == kAuxEnableType) {
        pControl = new CTVAuxEnableButton(pSite, nIndex);
        nLayout = kLayoutFx;
    } else if (type == kAuxPrePostType) {
        pControl = new CTVAuxPrePostButton(pSite, nIndex);
        nLayout = kLayoutFx;
    } else {
        // Nothing has been allocated yet at this point, so the base class can take over the
        // request entirely.
        return CTVTrackStrip::CreateControl(type, pSite, nIndex);
    }
    // The buttons act on the track's own settings, which no parameter stands for.
    if (bBound && FAILED(BindToTrack(pControl, type, dDefault, nIndex, false))) {
        delete pControl;
        return nullptr;
    }
    // Only volume, pan and trim have an identity of their own; for the other types made here the
    // type itself serves as identity. CTVBaseView passes the identity on when it looks for the
    // like control in another strip.
    pControl->SetIdentity(identity);
    pControl->SetLayoutMask(1 << (nLayout - 1));
    if (type == kVolumeType)
        SnapVolumeToSteps();
    else if (type == kPanType)
        SnapPanToSteps();
    return pControl;
}

bool CTVAudioTrackStrip::IsOldSong() const
{
    CSeq* pSeq = GetSeq();
    // Without a sequence there is no version to test, and the song does not count as old.
    if (!pSeq)
        return false;
    CString strVersion;
    pSeq->CopyNameString(strVersion);
    return IsOldLevelsVersion(strVersion);
}

void CTVAudioTrackStrip::CreateAuxControls()
{
    const int u = CTVControl::GetMetrics().WideColumn();
    // The two sliders of a send share one width: with u = 20 the sum is 5 * 3 + 4 * 20 = 95, and
    // each slider gets 47 after the integer division.
    const int nSendWidth = (5 * kGap + 4 * u) / 2;
    CTrack* pTrack = GetTrack();
    // The order of the tests matters. ClaimOldLevels is reached only for a track of an old song,
    // and IsOldSong has by then shown that the sequence is not null.
    const bool bOldSong = pTrack && IsOldSong() && GetSeq()->ClaimOldLevels(pTrack->GetNumber());
    const int nAuxCount = CAudChannels::GetAuxBusCount();
    for (int i = 0; i < nAuxCount; ++i) {
        CTVControl* pEnable = CreateControl(kAuxEnableType, this, i);
        CTVControl* pLevel = CreateControl(kAuxLevelType, this, i);
        CTVControl* pPan = CreateControl(kAuxPanType, this, i);
        CTVControl* pPrePost = CreateControl(kAuxPrePostType, this, i);
        if (bOldSong && i < kOldSendCount) {
            // The parameters take the old values; the controls show them without hearing back.
            const struct
            {
                CTVControl* pControl;
                double dValue;
            } olds[] = {{pLevel, OldSendLevel(pTrack->GetProps().GetSendLevel(i))},
                        {pPan, OldSendPan(pTrack->GetProps().GetSendPan(i))}};
            for (const auto& old : olds) {
                if (!old.pControl)
                    continue;
                old.pControl->SetNormalized(old.dValue);
                // The qualified call runs the base class's SetValue and so bypasses an override in
                // the slider's class. kFromParameter names the parameter as the origin of the
                // value.
                old.pControl->CTVControl::SetValue(old.dValue, kFromParameter);
            }
        }
        // A control that could not be made is entered as null, so each aux keeps four places.
        // OnObjectChanged and ArrangeBody both compute from position, and a skipped entry would
        // shift all the later sends.
        m_aux.insert(m_aux.end(), {pEnable, pLevel, pPan, pPrePost});
    }
    for (size_t n = 0; n < m_aux.size(); ++n)
        AddSized(m_aux[n], n % 4 == 0 || n % 4 == 3 ? u : nSendWidth);
}

int CTVAudioTrackStrip::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CTVTrackStrip::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The meter is made only after the base class has succeeded, and ShowMeterSettings follows
    // because it does nothing until the meter has a window.
    CreateMeter(lpCreateStruct->cx);
    ShowMeterSettings();
    return 0;
}

void CTVAudioTrackStrip::OnDestroy()
{
    // Takes the strip out of the track view's count if it is still in it; otherwise an armed strip
    // would stay counted after its window is gone.
    SetRegistered(false);
    DisconnectRecordMeter();
    CTVTrackStrip::OnDestroy();
}

// Layout ------------------------------------------------------------------------------------

void CTVAudioTrackStrip::ArrangeBody(POINT* pCursor, int nRowLimit)
{
    // All groups move the same cursor, so the order of these calls is the order of the controls on
    // the strip.
    LayoutGroup(pCursor, {m_pVolume, m_pPan, m_pTrim}, nRowLimit, kGap, 2, false, false);
    LayoutGroup(pCursor, {m_pInput, m_pOutput}, nRowLimit, kGap, 2, false, false);
    LayoutEffectsBin(pCursor, nRowLimit);
    // One aux to a row, its four controls kept together.
    for (size_t n = 0; n + 3 < m_aux.size(); n += 4) {
        LayoutGroup(pCursor, {m_aux[n], m_aux[n + 1], m_aux[n + 2], m_aux[n + 3]}, nRowLimit, 0, 2, true, false);
        // A cursor back at the left margin has started a new row, where a gap would only indent
        // the next aux.
        if (pCursor->x != CTVLayoutMgr::kLeftMargin)
            pCursor->x += kGap;
    }
    LayoutGroup(pCursor, {m_pPhase, m_pInterleave}, nRowLimit, kGap, 2, false, false);
}

void CTVAudioTrackStrip::PaintHeaderExtra(CDC* pDC)
{
    CTrack* pTrack = GetTrack();
    CAudTrack* pAudTrack = pTrack ? pTrack->GetAudTrack() : nullptr;
    // Only an interleave of exactly 1 shows the mono picture; a strip without a track or audio
    // track shows the stereo one.
    const bool bMono = pAudTrack && pAudTrack->GetPlaybackInterleave() == 1;
    DrawHeaderPicture(pDC, bMono ? g_pMonoPicture : g_pStereoPicture);
}

// Hints and numbers -------------------------------------------------------------------------

void CTVAudioTrackStrip::UpdateOutputBus()
{
    CTrack* pTrack = GetTrack();
    const int nBus = pTrack ? pTrack->GetMixerParamNumber() : -1;
    // Binding every control again is needed only if the bus really changed, and the hint can
    // arrive without that.
    if (nBus == m_nOutputBus)
        return;
    m_nOutputBus = nBus;
    OnObjectChanged();
}

void CTVAudioTrackStrip::OnObjectChanged()
{
    const int nTrack = GetObjectNumber();
    for (CTVControl* pControl : GetControls()) {
        const auto aux = std::find(m_aux.begin(), m_aux.end(), pControl);
        // The position in m_aux gives the aux number: position 9 is the level of aux 2, since 9 /
        // 4 = 2 with remainder 1. Of the other controls, those with an armable connection take the
        // output bus and the rest take -1.
        if (aux != m_aux.end())
            pControl->Rebind(nTrack, static_cast<int>((aux - m_aux.begin()) / 4));
        else
            pControl->Rebind(nTrack, pControl->HasArmableConnection() ? m_nOutputBus : -1);
    }
    CTVTrackStrip::OnObjectChanged();
}

void CTVAudioTrackStrip::OnUpdateHint(int nHint)
{
    switch (nHint) {
    case kHintTrackOutputs:
        UpdateOutputBus();
        if (m_pOutput)
            InvalidateControl(m_pOutput);
        break;
    case CTVBaseView::kHintGraphRebuilding:
        // Both sources are let go before the graph is rebuilt, so the strip holds no reference to
        // a source of the old graph.
        DisconnectMeter();
        DisconnectRecordMeter();
        break;
    case CTVBaseView::kHintGraphRebuilt:
        // Both calls are made whatever the state: ConnectMeter returns at once while armed, and
        // ConnectRecordMeter fetches a source only while armed.
        ConnectMeter();
        ConnectRecordMeter();
        RefreshControls();
        Invalidate();
        if (GetSafeHwnd())
            CWnd::InvalidateRect(&GetHeaderRect(), TRUE);
        break;
    default:
        break;
    }
    CTVTrackStrip::OnUpdateHint(nHint);
}

void CTVAudioTrackStrip::UpdateContextMenu(CMenu* pPopup, CPoint point)
{
    CTVTrackStrip::UpdateContextMenu(pPopup, point);
    pPopup->CheckMenuItem(ID_STRIP_RECORD_METER, MF_BYCOMMAND | (m_bRecordMeterShown ? MF_CHECKED : MF_UNCHECKED));
}

BOOL CTVAudioTrackStrip::OnContextCommand(UINT nId, CPoint point)
{
    if (nId != ID_STRIP_RECORD_METER)
        return CTVTrackStrip::OnContextCommand(nId, point);
    ITrackViewServices* pView = GetTrackView();
    if (!pView)
        return 1;
    SetRecordMeterShown(!m_bRecordMeterShown, true);
    // The flag already has its new value here, so the track view's record meters are turned on
    // only when this strip's meter has just been shown.
    if (m_bRecordMeterShown)
        pView->TurnRecordMetersOn();
    return 1;
}

// Meters ------------------------------------------------------------------------------------

bool CTVAudioTrackStrip::TrackHasInput() const
{
    CTrack* pTrack = GetTrack();
    // A negative input number means that the track has no input.
    return pTrack && pTrack->GetProps().GetAudioInput() >= 0;
}

void CTVAudioTrackStrip::ShowMeterSettings()
{
    CMeterCtrl* pMeter = GetMeter();
    // The settings go to the meter's window, so without one there is nothing to do; OnCreate calls
    // again once the meter is made.
    if (!pMeter || !pMeter->GetSafeHwnd())
        return;
    if (IsRecordArmed()) {
        ApplyMeterWindowStyle(GetRecordMeterStyle());
        pMeter->SetTopDB(kRecordScaleTop);
        pMeter->SetRangeDB(GetRecordMeterRange());
    } else {
        ApplyMeterWindowStyle(m_nPlayStyle);
        pMeter->SetTopDB(0.0f);
        pMeter->SetRangeDB(m_nPlayRange);
    }
}

// The result is an HRESULT carried in a BOOL: 0 stands for success or nothing to do, and a nonzero
// value is a failure code, not TRUE.
BOOL CTVAudioTrackStrip::ConnectMeter()
{
    if (IsRecordArmed())
        return 0;
    ShowMeterSettings();
    if (HasMeterSource()) {
        // A source already held is kept, and only its mode is set again.
        SetMeterMode(GetMeterMode());
        return 0;
    }
    CTrack* pTrack = GetTrack();
    CSeq* pSeq = GetSeq();
    if (!pTrack || !pSeq || pTrack->GetProps().GetRecordArm() || !IsMeterShown())
        return 0;
    IVUMeter* pSource = nullptr;
    const HRESULT hr = CAudChannels::GetVUMeter(pSeq->GetAudDocument(), GetMeterLocation(), GetObjectNumber(), &pSource);
    // A call that succeeds but yields no source is reported as E_FAIL, so 0 never hides it.
    if (FAILED(hr) || !pSource)
        return FAILED(hr) ? hr : E_FAIL;
    SetMeterSource(pSource);
    // Gives up the reference that GetVUMeter returned. SetMeterSource must therefore take its own
    // if the source is to be kept.
    pSource->Release();
    return 0;
}

BOOL CTVAudioTrackStrip::ConnectRecordMeter()
{
    CSeq* pSeq = GetSeq();
    // A source already held is not fetched again, since overwriting the pointer would lose its
    // reference. To get a different one, call DisconnectRecordMeter first, as
    // SetRecordMeterLocation does.
    if (m_bRecordMeterShown && IsRecordArmed() && TrackHasInput() && !m_pRecordSource && pSeq) {
        if (SUCCEEDED(CAudChannels::GetVUMeter(pSeq->GetAudDocument(), m_nRecordLocation, GetObjectNumber(),
                                               &m_pRecordSource)) &&
            m_pRecordSource)
            m_pRecordSource->SetFlags(GetRecordMeterMode());
    }
    if (IsRecordArmed())
        ShowMeterSettings();
    return 0;
}

void CTVAudioTrackStrip::DisconnectRecordMeter()
{
    if (!m_pRecordSource)
        return;
    // The flags are cleared before the release because the source can live on through references
    // handed out by GetMeterSource.
    m_pRecordSource->SetFlags(0);
    m_pRecordSource->Release();
    m_pRecordSource = nullptr;
}

void CTVAudioTrackStrip::RefreshMeter()
{
    if (!IsRecordArmed()) {
        CTVTrackStrip::RefreshMeter();
        return;
    }
    CMeterCtrl* pMeter = GetMeter();
    if (m_bRecordMeterShown && TrackHasInput() && m_pRecordSource && pMeter && pMeter->GetSafeHwnd())
        pMeter->Update();
}

IVUMeter* CTVAudioTrackStrip::GetMeterSource()
{
    if (!IsRecordArmed())
        return CTVTrackStrip::GetMeterSource();
    // The caller receives a reference of its own and must release it; the result is null while no
    // record source is connected.
    if (m_pRecordSource)
        m_pRecordSource->AddRef();
    return m_pRecordSource;
}

void CTVAudioTrackStrip::OnMeterRangeChanged()
{
    CMeterCtrl* pMeter = GetMeter();
    if (!pMeter)
        return;
    if (IsRecordArmed()) {
        // The base class's setter is called by name because this class's override would push the
        // settings back into the window that has just reported them.
        CTVTrackStrip::SetRecordMeterRange(pMeter->GetRangeDB());
    } else {
        m_nPlayRange = pMeter->GetRangeDB();
        CTVTrackStrip::OnMeterRangeChanged();
    }
}

void CTVAudioTrackStrip::SetMeterStyle(int nStyle)
{
    // The playback style is remembered in either state. While armed it is only stored, so the
    // window keeps the record style until ShowMeterSettings applies this one after disarming.
    // SetMeterRange works the same way.
    m_nPlayStyle = nStyle;
    if (!IsRecordArmed())
        CTVTrackStrip::SetMeterStyle(nStyle);
    else
        StoreMeterStyle(nStyle);
}

void CTVAudioTrackStrip::SetMeterRange(int nDB)
{
    m_nPlayRange = nDB;
    if (!IsRecordArmed())
        CTVTrackStrip::SetMeterRange(nDB);
    else
        StoreMeterRange(nDB);
}

void CTVAudioTrackStrip::SetRecordMeterStyle(int nStyle)
{
    CTVTrackStrip::SetRecordMeterStyle(nStyle);
    // The reverse of SetMeterStyle: the record style reaches the window only while armed.
    // SetRecordMeterRange follows the same rule.
    if (IsRecordArmed())
        ShowMeterSettings();
}

void CTVAudioTrackStrip::SetRecordMeterRange(int nDB)
{
    CTVTrackStrip::SetRecordMeterRange(nDB);
    if (IsRecordArmed())
        ShowMeterSettings();
}

void CTVAudioTrackStrip::SetRecordMeterMode(int nMode)
{
    CTVTrackStrip::SetRecordMeterMode(nMode);
    if (m_pRecordSource)
        m_pRecordSource->SetFlags(nMode);
}

void CTVAudioTrackStrip::SetRecordMeterLocation(int nLocation)
{
    m_nRecordLocation = nLocation;
    // A source belongs to one location, and ConnectRecordMeter fetches none while one is held, so
    // the old source must go first.
    DisconnectRecordMeter();
    ConnectRecordMeter();
}

void CTVAudioTrackStrip::SetRecordMeterShown(bool bShow, bool bRelayout)
{
    // Only a real change needs a new layout, but the source is connected or dropped below in
    // either case; both calls do nothing when that is already done.
    if (static_cast<bool>(m_bRecordMeterShown) != bShow) {
        m_bRecordMeterShown = bShow;
        if (bRelayout) {
            ArrangeControls();
            Invalidate();
        }
    }
    if (bShow)
        ConnectRecordMeter();
    else
        DisconnectRecordMeter();
}

void CTVAudioTrackStrip::GetMeterRect(RECT* pRect) const
{
    if (!IsRecordArmed()) {
        CTVTrackStrip::GetMeterRect(pRect);
        return;
    }
    *pRect = m_bRecordMeterShown ? StripMeterRect(GetClientArea(), GetControlsArea().bottom, GetMeterHeight()) : RECT{};
}

void CTVAudioTrackStrip::SetRegistered(bool bRegistered)
{
    // The flag keeps additions and removals in pairs, so a repeated call does not count the strip
    // twice. Without a track view the flag stays as it was.
    if (static_cast<bool>(m_bRecordMeterRegistered) == bRegistered)
        return;
    ITrackViewServices* pView = GetTrackView();
    if (!pView)
        return;
    m_bRecordMeterRegistered = bRegistered;
    if (bRegistered)
        pView->AddRecordMeter();
    else
        pView->RemoveRecordMeter();
}

void CTVAudioTrackStrip::SetRecordArmed(int nArmed, bool bUpdateButton)
{
    // The base class goes first because the connect calls and the layout below depend on what
    // IsRecordArmed returns.
    CTVTrackStrip::SetRecordArmed(nArmed, bUpdateButton);
    if (CTVBaseView* pPane = GetPane()) {
        // The refresh reads the meter's source under the same lock.
        std::lock_guard<std::recursive_mutex> lock(pPane->GetLock());
        if (nArmed) {
            DisconnectRecordMeter();
            ConnectRecordMeter();
        } else {
            DisconnectRecordMeter();
            ConnectMeter();
            if (CMeterCtrl* pMeter = GetMeter(); pMeter && pMeter->GetSafeHwnd())
                pMeter->Reset(FALSE);
        }
        // GetMeterRect gives different results for the two states, so the strip has to be arranged
        // again after each switch.
        ArrangeControls();
    }
    // Outside the lock: the track view may start or stop its refresh.
    SetRegistered(nArmed != 0);
}

// State record ------------------------------------------------------------------------------

BOOL CTVAudioTrackStrip::LoadState(CFile* pFile)
{
    // The record is read before the base class's state because SaveState writes it first; the two
    // orders must stay the same. If the read fails, the current settings remain and the base class
    // still loads.
    CAudioStripStateRecord record;
    if (record.Read(pFile) == CStripStateRecord::kRead) {
        // Shown first: a hidden meter connects no source when its location is set.
        if (record.HasShown())
            SetRecordMeterShown(record.bShown != 0, false);
        if (record.HasSettings()) {
            SetRecordMeterRange(record.nRange);
            // The mode comes before the location, since setting the location may connect a source,
            // and that source takes its flags from the stored mode.
            SetRecordMeterMode(record.nMode);
            SetRecordMeterLocation(record.nLocation);
            SetRecordMeterStyle(record.nStyle);
        }
    }
    return CTVTrackStrip::LoadState(pFile);
}

void CTVAudioTrackStrip::SaveState(CFile* pFile)
{
    CAudioStripStateRecord record;
    record.nStyle = GetRecordMeterStyle();
    record.nLocation = m_nRecordLocation;
    record.nRange = GetRecordMeterRange();
    record.nMode = GetRecordMeterMode();
    record.bShown = m_bRecordMeterShown;
    record.Write(pFile);
    CTVTrackStrip::SaveState(pFile);
}
