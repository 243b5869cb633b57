/*
 * Builds, lays out, paints and drives one MIDI track's strip in the console. CreateControls makes
 * the parts from top to bottom and connects the continuous controls to MIDI controllers; Move and
 * FitWidth later place them for the real window size. Boxes and buttons are painted by the strip
 * and known by their control records, while the sends, pan, volume and effects bin are child
 * windows. Values arrive from the track through OnUpdate hints and leave through PushContinuous,
 * the box menus and the key steps. Keyboard focus on a painted control is only a flag in its
 * record, so the strip's own window receives the keys for it.
 */
#include "console/ui/MidiTrackStrip.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "automation/MidiConnectionRecord.h"
#include "automation/ParamConnectionTemplate.h"
#include "console/ui/MidiStripBoxes.h"
#include "console/ui/StripBitmaps.h"
#include "console/ui/ZentConsoleView.h"
#include "console/ui/resources.h"
#include "editing/BaseDocument.h"
#include "editing/EditGuard.h"
#include "foundation/ResString.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "platform/audioengine/AudFx.h"
#include "platform/base/TextCase.h"
#include "platform/resources/Resources.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CommCtrlDefs.h"
#include "platform/ui/LoadImage.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WinDefs.h"
#include "shell/ui/ZentrickDoc.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/ControlConventions.h"
#include "uikit/ui/SharedBitmaps.h"

namespace {

constexpr float kFineStep = 1.0f / 128.0f;
// The middle of the 0 to 127 pan range, which MIDI treats as centre.
constexpr int kPanDefault = 64;

// The keyboard's way through a MIDI strip.
constexpr std::array<EStripControlIds, 14> kFocusOrder = {
    kStripNameBox,  kStripEffectsBin, kStripOutputBox, kStripChannelBox, kStripBankBox,
    kStripPatchBox, kStripChorusSend, kStripReverbSend, kStripMute,      kStripSolo,
    kStripArm,      kStripPan,        kStripVolume,     kStripInputBox,
};

// Gives the position of a control in the focus order, or -1 for an id that is not in it; FocusNext
// and FocusPrevious each treat that -1 in their own way.
int FocusIndex(int nControlId)
{
    const auto* it = std::find(kFocusOrder.begin(), kFocusOrder.end(), nControlId);
    return it != kFocusOrder.end() ? static_cast<int>(it - kFocusOrder.begin()) : -1;
}

} // namespace

CMidiTrackStrip::CMidiTrackStrip(CConsoleStripHost* pView, int nTrack) : CTrackStrip(pView, kMidiTrackStrip, nTrack)
{
    m_nWidth = kWidth;
    // The display is checked first because the pictures acquired next are chosen by its result.
    // The destructor gives back both sets of pictures, so each acquire here needs its release
    // there.
    RecheckDisplayColors();
    AcquireTrackStripPictures(IsFewColorDisplay());
    // The pan slider draws from the shared control pictures; the strip holds them.
    LoadSharedBitmaps();
}

CMidiTrackStrip::~CMidiTrackStrip()
{
    // The window goes while the whole strip exists, so that its controls leave their parameters
    // (OnDestroy) before the members go; each control then lets go of its connection.
    if (GetSafeHwnd())
        DestroyWindow();
    ReleaseSharedBitmaps();
    ReleaseTrackStripPictures();
}

BOOL CMidiTrackStrip::CreateControls(BOOL bWithNameBox)
{
    const int h = GetLineHeightOrDefault() + 2;
    if (!CBaseConsoleStrip::CreateControls(bWithNameBox))
        return FALSE;
    CreateEffectsBand(kWidth);
    // The number does not change here, so SetTrack returns before it retargets anything; what this
    // call adds is the effects chain, which needs the band made just above.
    SetTrack(GetTrackNumber());

    // A strip without a track is still built in full: port 0, and -1 for the channel, bank and
    // patch, which the boxes show as none.
    CTrack* pTrack = GetTrack();
    const int nPort = pTrack ? pTrack->GetProps().GetPort() : 0;
    const int nChannel = pTrack ? pTrack->GetProps().GetChannel() : -1;
    const int nBank = pTrack ? pTrack->GetProps().GetBank() : -1;
    const int nPatch = pTrack ? pTrack->GetProps().GetPatch() : -1;
    CRect rcBox(m_rcLayout.left, m_rcLayout.top, m_rcLayout.left + kWidth, m_rcLayout.top + h);
    // Adds one box and moves the rectangle down a line, so the boxes stack in the order of the
    // calls and rcBox ends on the first free row.
    const auto addBox = [&](EStripControlIds id, const CString& strText, const CString& strTip) {
        AddControlInfo(id, rcBox, &strText, strTip);
        rcBox.OffsetRect(0, h);
    };
    const CString strEmpty;
    for (EStripControlIds id : {kStripOutputBox, kStripChannelBox, kStripBankBox, kStripPatchBox})
        addBox(id, strEmpty, strEmpty);
    // The boxes are added empty and get their texts only now, because these calls look up records
    // that must already exist. The channel's text also serves as its tip, so it is passed on
    // separately.
    RefreshPortText(nPort);
    RefreshChannelText(nChannel);
    if (const ControlInfo* pChannel = FindControlInfo(kStripChannelBox))
        UpdateControlTip(*pChannel, pChannel->pText.get());
    RefreshBankText(nBank, nPort, nChannel);
    SetPatch(nPatch, kShow);
    m_rcLayout.top = rcBox.top;
    m_rcLayout.bottom = rcBox.bottom;

    // The sends.
    const struct
    {
        CZentConsoleHorzFader* pSend;
        EStripControlIds id;
        UINT nLabelId;
        UINT nNameId;
        int nController;
        int nStep;
    } sends[] = {
        {&m_chorus, kStripChorusSend, IDS_CONSOLE_STRIP_CHORUS_LABEL, IDS_CONSOLE_STRIP_CHORUS_NAME, 93, 30},
        {&m_reverb, kStripReverbSend, IDS_CONSOLE_STRIP_REVERB_LABEL, IDS_CONSOLE_STRIP_REVERB_NAME, 91, 25},
    };
    // Controllers 93 and 91 are the MIDI chorus and reverb depths, and values run over the full 0
    // to 127. The layout moves on even if a window could not be made, so a failed send leaves a
    // gap instead of shifting what follows.
    for (const auto& send : sends) {
        const CRect rc(m_rcLayout.left, m_rcLayout.top + 2, m_rcLayout.left + kSendWidth, m_rcLayout.top + 27);
        if (send.pSend->Create(nullptr, "", WS_CHILD | WS_VISIBLE, rc, this, send.id)) {
            send.pSend->Setup(0.0f, 127.0f, 0.0f, 0.0f, 127.0f, 0, kConsoleDefaultColor,
                              LoadResString(nullptr, send.nLabelId));
            send.pSend->SetFineStep(kFineStep);
            AddWindowControl(send.pSend, send.id);
            SetupTrackControl(*send.pSend, send.id, send.nNameId, 3, send.nController);
            SetControlRange(send.pSend, 0.0f, 127.0f);
        }
        m_rcLayout.OffsetRect(0, send.nStep);
    }

    // Mute, solo and arm, side by side once FitWidth spreads them.
    const struct
    {
        CConsolePaintedButton* pButton;
        EStripControlIds id;
        UINT nNameId;
        UINT nTipId;
    } buttons[] = {
        {&m_mute, kStripMute, IDS_CONSOLE_STRIP_MUTE_NAME, IDS_CONSOLE_STRIP_MUTE_TIP},
        {&m_solo, kStripSolo, IDS_CONSOLE_STRIP_SOLO_NAME, IDS_CONSOLE_STRIP_SOLO_TIP},
        {&m_arm, kStripArm, IDS_CONSOLE_STRIP_ARM_NAME, IDS_CONSOLE_STRIP_ARM_TIP},
    };
    // All three buttons start on the same rectangle. They are painted and have no windows, so each
    // needs both a control record and its own copy of the rectangle, and FitWidth must change the
    // two together.
    for (const auto& button : buttons) {
        CRect rc(0, 0, 20, 22);
        rc.OffsetRect(m_rcLayout.left, m_rcLayout.top);
        AddControlInfo(button.id, rc, nullptr, LoadResString(nullptr, button.nTipId));
        button.pButton->SetRect(rc);
        SetupTrackControl(*button.pButton, button.id, button.nNameId, 0, -1);
        button.pButton->SetRange(0.0f, 1.0f);
    }
    if (pTrack) {
        // The masked flag is passed as it is, so the argument is zero or the flag's bit, not
        // necessarily 1.
        SetMute(pTrack->GetProps().GetFlags() & CTrackProps::kMute, kShow);
        SetSolo(pTrack->GetProps().IsSolo(), kShow);
    }
    m_rcLayout.OffsetRect(0, 22 + 2);

    // Pan.
    const CRect rcPan(m_rcLayout.left, m_rcLayout.top, m_rcLayout.left + kPanWidth, m_rcLayout.top + 12);
    if (m_pan.Create(nullptr, "", WS_CHILD | WS_VISIBLE, rcPan, this, kStripPan)) {
        m_pan.Setup(0.0f, 127.0f, 0.0f, 0.0f, 127.0f, 0, kConsoleDefaultColor, "");
        m_pan.SetDefault(static_cast<float>(kPanDefault));
        m_pan.SetFineStep(kFineStep);
        AddWindowControl(&m_pan, kStripPan);
        SetupTrackControl(m_pan, kStripPan, IDS_CONSOLE_STRIP_PAN_NAME, 2, 10);
        SetControlRange(&m_pan, 0.0f, 127.0f);
    }
    m_rcLayout.OffsetRect(0, 12 + 4);

    // Volume: the main section places it.
    if (CreateVolumeFader(3))
        InitFaderScale(m_volume);
    // The section receives a null fader if the volume window was not created, so a missing handle
    // never reaches it. It must exist before the lines below, which take the band's height and
    // width from it.
    m_pMainSection = std::make_unique<CTrackMainSection>(m_volume.GetSafeHwnd() ? &m_volume : nullptr, nullptr,
                                                         nullptr, nullptr, -1, -1, 1);
    m_pMainSection->MoveTo(m_rcLayout.TopLeft());
    m_pMainSection->ShowWithMeters(FALSE);
    CRect rcBand;
    m_pMainSection->GetRect(&rcBand);
    m_rcLayout.OffsetRect(0, rcBand.Height() + h);

    // The input box; its text comes from the track.
    const CRect rcInput(m_rcLayout.left, m_rcLayout.top, m_rcLayout.left + kWidth, m_rcLayout.top + h);
    AddControlInfo(kStripInputBox, rcInput, &strEmpty, LoadResString(nullptr, IDS_CONSOLE_STRIP_SOURCE_TIP));
    UpdateInputText(0);
    m_rcLayout.bottom = rcInput.bottom;

    // The strip widens to fit the main section but never shrinks: a band 70 wide in a strip 72
    // wide gives 74. The height ends two pixels below the input box.
    m_rcStrip.right = m_rcStrip.left + std::max(rcBand.Width() + 4, m_rcStrip.Width());
    m_rcStrip.bottom = m_rcLayout.bottom + 2;
    SetArm(pTrack ? pTrack->GetProps().GetRecordArm() : 0, kShow, 1, TRUE);
    CBaseDocument* pDoc = GetDocument();
    CSeq* pSeq = pDoc ? pDoc->GetSeq() : nullptr;
    m_nLastNowTime = pSeq ? pSeq->GetNowTicks() : 0;
    // Connecting comes last, when all the controls exist and have their ranges. The result is not
    // passed on, so a strip whose connections fail is still created.
    ConnectControls();
    if (GetSafeHwnd())
        MoveWindow(0, 0, m_rcStrip.Width(), m_rcStrip.Height(), FALSE);
    return TRUE;
}

// Ties volume, pan, chorus and reverb to the track's parameters under one name that carries the
// track number. It runs at creation and again on the hardware-state hint. The first failure ends
// the loop and is returned, which leaves the controls before it connected and those after it
// untouched.
HRESULT CMidiTrackStrip::ConnectControls()
{
    CString strName;
    strName.Format(LoadResString(nullptr, IDS_CONSOLE_STRIP_CONNECTION_NAME), GetTrackNumber());
    const int nTrack = GetTrackNumber();
    using ParamConnectionIds::kMidiControllerParam;
    using ParamConnectionIds::kStripKind;
    // Mute, solo and arm switch the track's own flags (SetMute, SetSolo, SetArm), which the
    // program plays by; no parameter stands for them, so only the continuous controls connect.
    const struct
    {
        CZentConsoleControl* pControl;
        double dDefault;
        UINT nDisplayId;
        int nController;
    } bindings[] = {
        {&m_volume, 1.0, IDS_CONSOLE_STRIP_VOLUME_PARAM, 7},
        {&m_pan, 0.5, IDS_CONSOLE_STRIP_PAN_PARAM, 10},
        {&m_chorus, 0.0, IDS_CONSOLE_STRIP_CHORUS_PARAM, 93},
        {&m_reverb, 0.0, IDS_CONSOLE_STRIP_REVERB_PARAM, 91},
    };
    HRESULT hr = S_OK;
    for (const auto& binding : bindings) {
        hr = binding.pControl->Connect(strName, binding.dDefault, kStripKind, kTrackTargetType, nTrack, GUID_NULL,
                                       GUID_NULL, GUID_NULL, kMidiControllerParam,
                                       LoadResString(nullptr, binding.nDisplayId), binding.nController);
        if (FAILED(hr))
            return hr;
    }
    return hr;
}

void CMidiTrackStrip::InitFaderScale(CZentConsoleFader& fader)
{
    fader.SetTitle("MIDI");
    fader.SetMarkCount(3);
    fader.SetMark(0, "0", 0.0f, 0);
    fader.SetMark(1, "64", 64.0f, 0);
    fader.SetMark(2, "127", 127.0f, 0);
}

void CMidiTrackStrip::SetTrack(int nTrack)
{
    // The old number is read before the base call, since afterwards it could no longer be compared
    // with the new one.
    const int nOld = GetTrackNumber();
    CTrackStrip::SetTrack(nTrack);
    ShowEffectsChain(FALSE);
    // A renumbered track keeps its strip: the connections follow it to its new number whether
    // or not it has a chain.
    if (nTrack == nOld)
        return;
    // Each continuous control keeps its controller number and changes only its track. The three
    // buttons pass -1 because they have no controller.
    m_volume.Retarget(nTrack, 7);
    m_pan.Retarget(nTrack, 10);
    m_mute.Retarget(nTrack, -1);
    m_solo.Retarget(nTrack, -1);
    m_arm.Retarget(nTrack, -1);
    m_chorus.Retarget(nTrack, 93);
    m_reverb.Retarget(nTrack, 91);
}

CBaseConsoleControl* CMidiTrackStrip::GetControl(int nControlId)
{
    if (nControlId == kStripChorusSend)
        return &m_chorus;
    if (nControlId == kStripReverbSend)
        return &m_reverb;
    return CTrackStrip::GetControl(nControlId);
}

void CMidiTrackStrip::AddFaderControls(std::vector<CBaseConsoleControl*>& list)
{
    // The sends are put in front of whatever the base adds, and the list is only appended to, so
    // entries already in it stay.
    list.push_back(&m_chorus);
    list.push_back(&m_reverb);
    CTrackStrip::AddFaderControls(list);
}

int CMidiTrackStrip::GetControlsTop()
{
    // The patch section is optional, so its height counts only when there is one; Move shifts the
    // boxes down by the same height.
    int nTop = CBaseConsoleStrip::GetControlsTop();
    if (m_pPatchSection) {
        CRect rcBand;
        m_pPatchSection->GetRect(&rcBand);
        nTop += rcBand.Height();
    }
    // A question only: the strip keeps its height (the view sizes the row by it).
    return nTop;
}

HRESULT CMidiTrackStrip::RefreshControls()
{
    HRESULT hr = CTrackStrip::RefreshControls();
    if (FAILED(hr))
        return 0;
    // The chorus is refreshed before the reverb, and a failure there is returned at once with the
    // reverb left as it was.
    hr = m_chorus.RefreshFromParameter(TRUE);
    if (FAILED(hr))
        return hr;
    return m_reverb.RefreshFromParameter(TRUE);
}

void CMidiTrackStrip::DetachControls(BOOL bAll)
{
    m_volume.DetachFromParameter(bAll);
    m_pan.DetachFromParameter(bAll);
    m_solo.DetachFromParameter(bAll);
    m_arm.DetachFromParameter(bAll);
    m_chorus.DetachFromParameter(bAll);
    m_reverb.DetachFromParameter(bAll);
}

void CMidiTrackStrip::SetBackColor(COLORREF crColor)
{
    CTrackStrip::SetBackColor(crColor);
    // Before the controls exist only the base takes the colour. Afterwards the volume fader needs
    // it as well, and the strip is repainted without first erasing its background.
    if (!IsCreated())
        return;
    m_volume.SetColor(crColor);
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

void CMidiTrackStrip::SetChorus(float fValue, int nFlags)
{
    SetContinuousValue(m_chorus, fValue, nFlags, -1);
}

void CMidiTrackStrip::SetReverb(float fValue, int nFlags)
{
    SetContinuousValue(m_reverb, fValue, nFlags, -1);
}

// Hints ----------------------------------------------------------------------------------------

void CMidiTrackStrip::OnUpdate(CWnd* /*pSender*/, LPARAM lHint, void* pHint)
{
    CTrack* pTrack = GetTrack();
    // The hint pointer carries a plain integer, not an address, so it must never be dereferenced.
    // Only the now-time hint uses it.
    const auto nObject = static_cast<int>(reinterpret_cast<intptr_t>(pHint));
    switch (lHint) {
    case kHintTrackName:
        if (pTrack)
            SetName(pTrack->GetName());
        break;
    case kHintTrackProps:
        RepaintControl(kStripMute);
        break;
    case kHintTrackOutput:
        // Port and channel are refreshed together under this one hint. The tip is set again
        // because it repeats the channel text, which may just have changed.
        if (pTrack) {
            RefreshPortText(pTrack->GetProps().GetPort());
            RefreshChannelText(pTrack->GetProps().GetChannel());
            if (const ControlInfo* pChannel = FindControlInfo(kStripChannelBox))
                UpdateControlTip(*pChannel, pChannel->pText.get());
        }
        break;
    case kHintTrackBank:
        if (pTrack)
            RefreshBankText(pTrack->GetProps().GetBank(), pTrack->GetProps().GetPort(), pTrack->GetProps().GetChannel());
        break;
    case kHintTrackPatch:
        if (pTrack)
            SetPatch(pTrack->GetProps().GetPatch(), kShow);
        break;
    case kHintTrackVolPan:
        ShowTrackLevels();
        break;
    case kHintNowTime:
        FollowNowTime(nObject);
        break;
    case kHintEffects:
        ShowEffectsChain(TRUE);
        break;
    case kHintRedraw:
        RecheckDisplayColors();
        if (GetSafeHwnd())
            Invalidate(FALSE);
        break;
    case kHintAudioConfig:
        UpdateInputText(0);
        break;
    case kHintHardwareState:
        // Connects the continuous controls anew when the hardware state changes; mute, solo and
        // arm have no connection to renew.
        ConnectControls();
        break;
    default:
        break;
    }
}

// Layout ---------------------------------------------------------------------------------------

void CMidiTrackStrip::Move(int x, int y, BOOL bRefit)
{
    CBaseConsoleStrip::Move(x, y, bRefit);
    if (!IsCreated())
        return;
    CPoint pt(m_rcLayout.left, m_rcLayout.top + 2);
    if (m_pPatchSection) {
        m_pPatchSection->MoveTo(pt);
        CRect rcBand;
        m_pPatchSection->GetRect(&rcBand);
        pt.y += rcBand.Height();
    }
    for (EStripControlIds id : {kStripOutputBox, kStripChannelBox, kStripBankBox, kStripPatchBox}) {
        if (ControlInfo* pInfo = FindControlInfo(id)) {
            // Shifting by the difference moves the box without changing its size. Its tip has to
            // be updated as well, or it would keep answering at the old place.
            pInfo->rect.OffsetRect(pt.x - pInfo->rect.left, pt.y - pInfo->rect.top);
            UpdateControlTip(*pInfo);
            pt.y += pInfo->rect.Height();
        }
    }
    for (CZentConsoleHorzFader* pSend : {&m_chorus, &m_reverb}) {
        if (pSend->GetSafeHwnd()) {
            CRect rc;
            pSend->GetWindowRect(&rc);
            // The window rectangle is in screen coordinates; only its size is used for the move,
            // which places the send at the running position.
            ScreenToClient(&rc);
            pSend->MoveWindow(pt.x, pt.y + 2, rc.Width(), rc.Height(), TRUE);
        }
        pt.y += 25;
    }

    // From the bottom up: the input box, the main section, the pan slider, the buttons.
    CRect rcClient(0, 0, 0, 0);
    if (GetSafeHwnd())
        GetClientRect(&rcClient);
    if (ControlInfo* pInput = FindControlInfo(kStripInputBox)) {
        const int nHeight = pInput->rect.Height();
        // In a client area 400 high with an input box of 18, the box starts at 380 and the running
        // position becomes 362. A main section of 200 then starts at 158, the pan slider at 144,
        // and 22-high buttons at 120.
        const int nTop = rcClient.Height() - nHeight - 2;
        pInput->rect.OffsetRect(pt.x - pInput->rect.left, nTop - pInput->rect.top);
        UpdateControlTip(*pInput);
        pt.y = nTop - nHeight;
    }
    int nPanTop = pt.y;
    if (m_pMainSection) {
        CRect rcBand;
        m_pMainSection->GetRect(&rcBand);
        const int nSectionTop = pt.y - rcBand.Height() - 4;
        m_pMainSection->MoveTo(CPoint(pt.x, nSectionTop));
        nPanTop = nSectionTop - 14;
    }
    if (m_pan.GetSafeHwnd()) {
        CRect rc;
        m_pan.GetWindowRect(&rc);
        m_pan.MoveWindow(pt.x, nPanTop, rc.Width(), rc.Height(), TRUE);
    }
    for (EStripControlIds id : {kStripMute, kStripSolo, kStripArm}) {
        if (ControlInfo* pInfo = FindControlInfo(id)) {
            const int nTop = nPanTop - pInfo->rect.Height() - 2;
            // The buttons all go to the same left edge for the moment, and FitWidth then sets them
            // side by side. Their tops hang from the pan slider's position, so that must be known
            // first.
            pInfo->rect.OffsetRect(pt.x - pInfo->rect.left, nTop - pInfo->rect.top);
            UpdateControlTip(*pInfo);
        }
    }
    FitWidth();
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

// Stretches the boxes and sections to the window's width less four pixels and centres the
// fixed-width parts. It changes only horizontal positions, apart from the buttons' fixed height,
// so the tops set by Move are kept. Without a window the strip's own rectangle gives the width.
void CMidiTrackStrip::FitWidth()
{
    CBaseConsoleStrip::FitWidth();
    if (!IsCreated())
        return;
    CRect rcClient(0, 0, m_rcStrip.Width(), m_rcStrip.Height());
    if (GetSafeHwnd())
        GetClientRect(&rcClient);
    const int w = rcClient.Width() - 4;
    if (m_pPatchSection)
        m_pPatchSection->SetWidth(w);
    if (m_pMainSection)
        m_pMainSection->SetWidth(w);
    for (EStripControlIds id : {kStripOutputBox, kStripChannelBox, kStripBankBox, kStripPatchBox, kStripInputBox}) {
        if (ControlInfo* pInfo = FindControlInfo(id)) {
            pInfo->rect.right = pInfo->rect.left + w;
            UpdateControlTip(*pInfo);
        }
    }
    if (m_pan.GetSafeHwnd()) {
        CRect rc;
        m_pan.GetWindowRect(&rc);
        // A child is moved in its parent's coordinates, so the screen rectangle must be converted
        // before its top can be used again; unconverted, the slider would jump down by the strip's
        // place on the screen.
        ScreenToClient(&rc);
        m_pan.MoveWindow((rcClient.Width() - kPanWidth) / 2, rc.top, rc.Width(), rc.Height(), TRUE);
    }
    for (CZentConsoleHorzFader* pSend : {&m_chorus, &m_reverb}) {
        if (pSend->GetSafeHwnd()) {
            CRect rc;
            pSend->GetWindowRect(&rc);
            ScreenToClient(&rc);
            pSend->MoveWindow(rc.left, rc.top, kSendWidth, rc.Height(), TRUE);
        }
    }
    // The three buttons are moved as one group from this left edge, each starting where the one
    // before ends: 0 to 20, 20 to 38 and 38 to 58.
    const int x = (rcClient.Width() - kButtonsWidth) / 2;
    const struct
    {
        EStripControlIds id;
        CConsolePaintedButton* pButton;
        int nLeft;
        int nRight;
    } buttons[] = {{kStripMute, &m_mute, 0, 20}, {kStripSolo, &m_solo, 20, 38}, {kStripArm, &m_arm, 38, 58}};
    for (const auto& button : buttons) {
        if (ControlInfo* pInfo = FindControlInfo(button.id)) {
            pInfo->rect.SetRect(x + button.nLeft, pInfo->rect.top, x + button.nRight, pInfo->rect.top + 22);
            // The button's own rectangle follows its record, so that both describe the same place.
            button.pButton->SetRect(pInfo->rect);
            UpdateControlTip(*pInfo);
        }
    }
}

// Painting -------------------------------------------------------------------------------------

void CMidiTrackStrip::OnPaint()
{
    CPaintDC dc(this);
    // The background goes first, since anything painted before it could be covered. The text
    // object below is never named again but lives until the function ends, spanning the drawing of
    // the name and boxes.
    PaintBackgroundAroundControls(&dc);

    const CStripTextPainting text(dc, &g_fontDialog);
    PaintNameBox(&dc);
    for (EStripControlIds id : {kStripOutputBox, kStripChannelBox, kStripBankBox, kStripPatchBox, kStripInputBox}) {
        if (const ControlInfo* pInfo = FindControlInfo(id))
            DrawTextBox(&dc, *pInfo);
    }
    PaintTrackButtons(&dc);
}

BOOL CMidiTrackStrip::OnToolTipText(UINT nId, NMHDR* pNotify, LRESULT* pResult)
{
    return FillControlTip(nId, pNotify, pResult);
}

// Focus, keys and mouse --------------------------------------------------------------------

void CMidiTrackStrip::SetFocused(BOOL bFromLeft)
{
    if (GetSafeHwnd())
        SetFocus();
    // These are the first and last stops of kFocusOrder, so moving on in the same direction walks
    // through the whole strip.
    const EStripControlIds id = bFromLeft ? kStripNameBox : kStripInputBox;
    if (ControlInfo* pInfo = FindControlInfo(id)) {
        pInfo->bFocused = TRUE;
        RepaintControl(id);
    }
}

ControlInfo* CMidiTrackStrip::FocusedControl()
{
    for (const auto& [nId, pInfo] : GetControlInfos()) {
        if (pInfo->bFocused)
            return pInfo.get();
    }
    return nullptr;
}

// Moves the focus to a position in the focus order. Focus flags are cleared first, so that a
// painted control does not stay marked when a child window or another strip takes over. An index
// outside the order hands the focus to the neighbouring strip and returns FALSE.
BOOL CMidiTrackStrip::FocusByOrder(int nIndex, BOOL bForward)
{
    for (const auto& [nId, pInfo] : GetControlInfos()) {
        if (pInfo->bFocused) {
            pInfo->bFocused = FALSE;
            RepaintControl(nId);
        }
    }
    CZentConsoleView* pView = GetConsoleView();
    if (nIndex < 0 || nIndex >= static_cast<int>(kFocusOrder.size())) {
        if (pView && bForward)
            pView->FocusNextStrip(this, FALSE);
        else if (pView)
            pView->FocusPreviousStrip(this, FALSE);
        return FALSE;
    }
    const EStripControlIds id = kFocusOrder[static_cast<size_t>(nIndex)];
    if (id == kStripEffectsBin) {
        if (m_effectsBin.GetSafeHwnd())
            m_effectsBin.SetFocus();
        return TRUE;
    }
    // The sends, pan and volume are windows and take the real input focus; what remains are
    // painted controls, which are only marked as focused.
    if (auto* pControl = ContinuousControl(id)) {
        pControl->SetFocus();
        return TRUE;
    }
    FocusPaintedControl(id);
    return TRUE;
}

BOOL CMidiTrackStrip::FocusNext(int nControlId)
{
    const int nIndex = FocusIndex(nControlId);
    // From the input box at index 13 this asks for 14, which leaves the strip. An id not in the
    // order starts at the name box.
    return FocusByOrder(nIndex < 0 ? 0 : nIndex + 1, TRUE);
}

BOOL CMidiTrackStrip::FocusPrevious(int nControlId)
{
    const int nIndex = FocusIndex(nControlId);
    // Both the name box, whose index is 0, and an unknown id give -1, which leads to the previous
    // strip.
    return FocusByOrder(nIndex < 0 ? -1 : nIndex - 1, FALSE);
}

CZentConsoleControl* CMidiTrackStrip::ContinuousControl(int nControlId)
{
    switch (nControlId) {
    case kStripChorusSend: return &m_chorus;
    case kStripReverbSend: return &m_reverb;
    case kStripVolume: return &m_volume;
    case kStripPan: return &m_pan;
    default: return nullptr;
    }
}

// Sends a value the user has already set on the control on its way: the value is read back from
// the control and given to the matching setter with kPush. Ids without a continuous control do
// nothing.
void CMidiTrackStrip::PushContinuous(int nControlId)
{
    CZentConsoleControl* pControl = ContinuousControl(nControlId);
    if (!pControl)
        return;
    const float fValue = pControl->GetValue();
    switch (nControlId) {
    case kStripChorusSend: SetChorus(fValue, kPush); break;
    case kStripReverbSend: SetReverb(fValue, kPush); break;
    case kStripVolume: SetVolume(fValue, kPush); break;
    case kStripPan: SetPan(fValue, kPush); break;
    default: break;
    }
}

BOOL CMidiTrackStrip::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nNotification = HIWORD(wParam);
    const UINT nCommand = LOWORD(wParam);
    // A zero lParam means a menu or accelerator command; otherwise it is the window handle of the
    // control that sent the notification.
    if (lParam == 0) {
        // The boxes' commands sent by id; the strip's own menus carry out their choices
        // themselves, so the ranges need not stay apart.
        using namespace MidiStripMenu;
        if (nCommand >= kFirstPort && nCommand <= kLastPort)
            OnPortCommand(nCommand);
        else if (nCommand >= kChannelNone && nCommand <= kLastChannel)
            OnChannelCommand(nCommand);
        else if (nCommand >= kBankNone && nCommand <= kLastBank)
            OnBankCommand(nCommand);
        else if (nCommand >= kPatchNone && nCommand <= kLastPatch)
            OnPatchCommand(nCommand);
        else if (nCommand == kInputNone || (nCommand >= kInputOmni && nCommand <= kLastInputChannel))
            OnInputCommand(nCommand);
        else
            return CTrackStrip::OnCommand(wParam, lParam);
        return TRUE;
    }
    const int nId = ControlIdFromWindow(reinterpret_cast<HWND>(lParam));
    // Focus and group keys and the effects bin are tried first; what they handle must not also
    // count as a value change.
    if (HandleFocusAndGroupKeys(wParam, nId) || HandleEffectsBinNotification(nId, nNotification, lParam))
        return TRUE;
    CZentConsoleControl* pControl = ContinuousControl(nId);
    if (!pControl)
        return CTrackStrip::OnCommand(wParam, lParam);
    // The drawing controls report a drag as drag notifications: each step is the user's, and the
    // console's read-out follows it.
    HandleContinuousNotification(*pControl, nNotification, lParam, [this, nId] { PushContinuous(nId); });
    FollowControlInConsole(nId, nNotification, [this, nId] { ShowReadout(nId); });
    if (nNotification == kCtrlNotifyRightButton) {
        // The control's menu opens where the control saw the click.
        CPoint point;
        const auto* pFader = dynamic_cast<CMFC_Fader*>(pControl);
        const auto* pSlider = dynamic_cast<CMFC_PanFader*>(pControl);
        // Faders and pan sliders are unrelated to each other in how they report the click, so both
        // casts are tried. Without a click point no menu opens.
        const BOOL bPoint = pFader ? pFader->GetRightClickPoint(point) : pSlider && pSlider->GetRightClickPoint(point);
        if (CWnd* pWnd = CWnd::FromHandle(reinterpret_cast<HWND>(lParam)); bPoint && pWnd && GetView()) {
            pWnd->ClientToScreen(&point);
            GetView()->ShowControlMenu(pControl, point.x, point.y, FALSE);
        }
    }
    return TRUE;
}

void CMidiTrackStrip::OnLButtonDown(UINT nFlags, CPoint point)
{
    const ControlInfo* pInfo = ControlFromPoint(point);
    if (!pInfo) {
        OnStripLButtonDown(nFlags, point);
        return;
    }
    const int nId = pInfo->id;
    // The group gesture sees the click before it opens an editor or a menu, because a menu holds
    // the function up until it closes.
    HandleGroupGesture(nId, WM_LBUTTONDOWN, 0);
    if (nId == kStripNameBox)
        EditName(-1, GetTrack());
    else if (ShowBoxMenu(nId))
        FocusPaintedControl(nId);   // once the menu has closed
    else
        OnStripLButtonDown(nFlags, point);
}

void CMidiTrackStrip::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    OnStripLButtonDblClk(nFlags, point);
}

void CMidiTrackStrip::OnLButtonUp(UINT /*nFlags*/, CPoint point)
{
    // The release matters only to the group gesture begun on button down, and only if it happens
    // over a control.
    if (const ControlInfo* pInfo = ControlFromPoint(point))
        HandleGroupGesture(pInfo->id, WM_LBUTTONUP, 0);
}

// Gives a key to the focused painted control and posts what the strip does not use to the console
// view. The order of the tests matters: Tab comes before anything tied to a control, and Enter
// tries the switches before the box menus. Each key that is used returns early, so the view does
// not act on it as well.
void CMidiTrackStrip::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    ControlInfo* pInfo = FocusedControl();
    CZentConsoleView* pView = GetConsoleView();
    const auto postToView = [&] {
        // The message is packed again as Windows sends it, flags in the high word and repeat count
        // in the low one: flags 0x1C with a count of 1 give 0x001C0001.
        if (pView && pView->GetSafeHwnd())
            pView->PostMessage(WM_KEYDOWN, nChar, static_cast<LPARAM>((nFlags << 16) | nRepCnt));
    };
    if (!pInfo) {
        postToView();
        return;
    }
    const int nId = pInfo->id;
    HandleGroupGesture(nId, WM_KEYDOWN, nChar);
    if (nChar == VK_TAB) {
        if (GetKeyState(VK_SHIFT) < 0)
            FocusPrevious(nId);
        else
            FocusNext(nId);
        return;
    }
    CTrack* pTrack = GetTrack();
    // The painted buttons have no window to receive the menu key, so the strip opens their menu
    // itself, at the button's top left corner in screen coordinates.
    if (nChar == VK_APPS && (nId == kStripMute || nId == kStripSolo || nId == kStripArm)) {
        if (pView) {
            CPoint at = pInfo->rect.TopLeft();
            ClientToScreen(&at);
            pView->ShowControlMenu(GetControl(nId), at.x, at.y, TRUE);
        }
        return;
    }
    if (nChar == VK_RETURN && pTrack && SwitchOnEnter(nId))
        return;
    if (nChar == VK_RETURN && ShowBoxMenu(nId))
        return;
    if (nChar == VK_UP || nChar == VK_DOWN) {
        // Only the five text boxes step with the arrows, and for them the key is used up even when
        // the value is already at its end. On a button the arrow goes to the view.
        const bool bBox = nId == kStripOutputBox || nId == kStripChannelBox || nId == kStripBankBox ||
                          nId == kStripPatchBox || nId == kStripInputBox;
        if (bBox) {
            if (nChar == VK_UP)
                StepControlUp(nId);
            else
                StepControlDown(nId);
            return;
        }
    }
    if (nChar == VK_F2 && nId == kStripNameBox) {
        EditName(VK_F2, pTrack);
        return;
    }
    if (nId == kStripNameBox)
        return;   // characters, Enter among them, reach OnChar
    postToView();
}

void CMidiTrackStrip::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (const ControlInfo* pInfo = FocusedControl())
        HandleGroupGesture(pInfo->id, WM_KEYUP, nChar);
    CZentConsoleView* pView = GetConsoleView();
    // Unlike a key press, a release goes to the view whether or not the strip used the key.
    if (pView && pView->GetSafeHwnd())
        pView->PostMessage(WM_KEYUP, nChar, static_cast<LPARAM>((nFlags << 16) | nRepCnt));
}

void CMidiTrackStrip::OnChar(UINT nChar, UINT /*nRepCnt*/, UINT /*nFlags*/)
{
    const ControlInfo* pInfo = FocusedControl();
    // Typing on the name box starts the edit with that character, while a mouse click passes -1
    // and F2 passes its own key code.
    if (pInfo && pInfo->id == kStripNameBox)
        EditName(static_cast<int>(nChar), GetTrack());
}

void CMidiTrackStrip::OnKillFocus(CWnd* pNewWnd)
{
    // Clears the flags so that no painted control looks focused once the strip has lost the
    // keyboard. With none set, FocusedControl finds nothing until a control is marked again.
    for (const auto& [nId, pInfo] : GetControlInfos()) {
        if (pInfo->bFocused) {
            pInfo->bFocused = FALSE;
            RepaintControl(nId);
        }
    }
    CTrackStrip::OnKillFocus(pNewWnd);
}
