/*
 * Builds, lays out, paints and binds the controls of an audio track's console strip, including a
 * cluster of level, pre/post and enable controls for each aux send. CreateControls creates the
 * controls and registers their ControlInfo entries, then PlaceControls fills in the rectangles and
 * ConnectControls binds the controls to track parameters. Edits pass through ApplyControlValue to
 * the track and, with kPush, to the bound parameter; OnUpdate carries document changes the other
 * way. Bindings depend on the track number and m_nOutputBus, so a change in either leads to
 * RebindAll. SetMeterMode picks playback or record metering from the armed state, the input and
 * the transport.
 */
#include "console/ui/AudioTrackStrip.h"

#include <algorithm>

#include "automation/MidiConnectionRecord.h"
#include "automation/ParamConnectionTemplate.h"
#include "console/ui/StripBitmaps.h"
#include "console/ui/ZentConsoleView.h"
#include "console/ui/resources.h"
#include "editing/BaseDocument.h"
#include "editing/EditGuard.h"
#include "engine/MidiPort.h"
#include "engine/Transport.h"
#include "foundation/ParamFormat.h"
#include "foundation/ProgramIni.h"
#include "foundation/ResString.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "platform/audioengine/AudChannels.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudFxFactory.h"
#include "platform/audioengine/AudMeter.h"
#include "platform/audioengine/AudFx.h"
#include "platform/audioengine/AudTrack.h"
#include "platform/audioengine/AudTransport.h"
#include "platform/base/Profile.h"
#include "platform/ui/CDC.h"
#include "platform/ui/WinDefs.h"
#include "shell/ui/ZentrickDoc.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/SharedBitmaps.h"

namespace {

// Parameter kind for the switches: mute, solo, arm, phase, interleave and the two send switches.
// Volume, pan and send levels connect under ParamConnectionIds::kStripKind instead.
constexpr GUID kUngroupedKind = {0x86FB67FF, 0x6838, 0x415D, {0xAA, 0xDE, 0xE4, 0x8E, 0x4E, 0x03, 0xE5, 0xF7}};
constexpr GUID kMuteParam = {0xD9549631, 0x7A75, 0x4C7A, {0x8F, 0x4B, 0xFE, 0x9F, 0xA6, 0xD5, 0x00, 0x7F}};
constexpr GUID kSoloParam = ParamConnectionIds::EngineId(0xB7BDD952);
constexpr GUID kArmParam = {0x0220D78D, 0x8256, 0x4502, {0x83, 0x66, 0x91, 0x73, 0x4E, 0x75, 0xFC, 0x3F}};
constexpr GUID kPhaseParam = {0xEBE055F2, 0x439C, 0x42C2, {0x9A, 0x9F, 0x32, 0xF0, 0x0F, 0xE4, 0x9A, 0x0C}};
constexpr GUID kInterleaveParam = {0x4243FE6A, 0x92BB, 0x47A3, {0x89, 0xB5, 0x43, 0x59, 0x8B, 0xF0, 0x77, 0xFB}};
constexpr GUID kSendPostParam = {0xE1B532A8, 0x5AB9, 0x47D5, {0x8C, 0xD8, 0x53, 0x9F, 0x68, 0x88, 0xF3, 0xD6}};
constexpr GUID kSendEnableParam = {0xE86E49D7, 0x898C, 0x462F, {0x98, 0x80, 0x66, 0xDB, 0xD3, 0x95, 0xA0, 0xAD}};

constexpr float kFineStep = 1.0f / 128.0f;
// In units of the pan's 0 to 127 range. ConnectControls states the pan default as a fraction of
// the range, 0.5.
constexpr int kPanDefault = 64;
constexpr int kPhaseWidth = 29;
constexpr int kButtonHeight = 22;
constexpr int kPanHeight = 12;
// Flag bit of an effects loop. CreateSend gives a send whose loop has it set no enable button.
constexpr DWORD kNoSwitchableSend = 0x40;
constexpr LPCSTR kConsoleSection = "Console View";

// Send tiling as the program's INI file sets it.
CSendTiling ReadSendTiling(int nSends)
{
    // A missing key yields the default 1, so sends are tiled unless the INI file holds a 0 here.
    const BOOL bTile = GetPrivateProfileInt(kConsoleSection, "TileConsoleAuxSends", 1, kProgramIniFile) != 0;
    const int nColumnSize = static_cast<int>(GetPrivateProfileInt(kConsoleSection, "ConsoleAuxSendsColumnSize",
                                                                  CSendTiling::kDefaultColumnSize, kProgramIniFile));
    return CSendTiling(nSends, bTile, nColumnSize);
}

// The aux-send count of the engine's effect factory; 0 without one.
int FactorySendCount()
{
    IFxFactory* pFactory = nullptr;
    if (!AudGetFxFactory(&pFactory) || !pFactory)
        return 0;
    // SendOfControl reserves kMaxSends consecutive ids per kind of send control, so a larger count
    // would produce ids outside those ranges. A negative count becomes 0.
    const int nCount = std::clamp(pFactory->GetAuxBusCount(), 0, CAudioTrackStrip::kMaxSends);
    // The count is copied out first, because the factory pointer must not be used once its
    // reference is given back.
    pFactory->Release();
    return nCount;
}

} // namespace

// Send clusters -----------------------------------------------------------------------------

CAudioTrackStrip::CAuxSendCluster::CAuxSendCluster(CAudioTrackStrip& strip, int nSend) : m_strip(strip), m_nSend(nSend)
{
}

CAudioTrackStrip::CAuxSendCluster::~CAuxSendCluster()
{
    // Destroys the section before the member controls go, whatever order the class declares them
    // in.
    pSection.reset();
}

// Answers nullptr for an id that belongs to none of this send's three controls, so a caller may
// pass an id without checking it first.
CZentConsoleControl* CAudioTrackStrip::CAuxSendCluster::GetControl(int nControlId)
{
    if (nControlId == LevelId())
        return &level;
    if (nControlId == PrePostId())
        return &prePost;
    if (nControlId == EnableId())
        return &enable;
    return nullptr;
}

// Binds the three controls to the track's parameters for this send. The last argument is the send
// index, where the strip's own controls pass the output bus, so it must stay in step with
// Retarget.
HRESULT CAudioTrackStrip::CAuxSendCluster::Connect(const CString& strName, int nTrack)
{
    CTrack* pTrack = m_strip.GetTrack();
    // The switches take the track's present state as their default, so a post-fader send that is
    // enabled gives 1.0 and 1.0. Without a track both are 0.0.
    const double dPost = pTrack && pTrack->GetProps().IsPostFaderSend(m_nSend) ? 1.0 : 0.0;
    const double dEnabled = pTrack && pTrack->GetProps().IsAuxSendEnabled(m_nSend) ? 1.0 : 0.0;
    const CString strLabel = LoadResString(nullptr, IDS_BUS_AUX_SEND_LEVEL);
    const struct
    {
        CZentConsoleControl* pControl;
        const GUID* pKind;
        const GUID* pParam;
        double dDefault;
    } bindings[] = {
        {&level, &ParamConnectionIds::kStripKind, &PARAMKIND_AuxSendLevel, 0.0},
        {&prePost, &kUngroupedKind, &kSendPostParam, dPost},
        {&enable, &kUngroupedKind, &kSendEnableParam, dEnabled},
    };
    // Stops at the first failure and hands its code back; controls connected before it stay
    // connected.
    for (const auto& binding : bindings) {
        const HRESULT hr = binding.pControl->Connect(strName, binding.dDefault, *binding.pKind, kTrackTargetType, nTrack,
                                                     GUID_NULL, GUID_NULL, GUID_NULL, *binding.pParam, strLabel,
                                                     m_nSend);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

HRESULT CAudioTrackStrip::CAuxSendCluster::Refresh()
{
    // Level, pre/post and enable are refreshed in that order, and a failure leaves the later ones
    // as they were.
    for (CZentConsoleControl* pControl : {static_cast<CZentConsoleControl*>(&level), static_cast<CZentConsoleControl*>(&prePost),
                                          static_cast<CZentConsoleControl*>(&enable)}) {
        const HRESULT hr = pControl->RefreshFromParameter(TRUE);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

void CAudioTrackStrip::CAuxSendCluster::Detach(BOOL bAll)
{
    level.DetachFromParameter(bAll);
    prePost.DetachFromParameter(bAll);
    enable.DetachFromParameter(bAll);
}

// Moves the existing bindings to another track. The send index stays the same, since a cluster
// serves one send for its whole life.
void CAudioTrackStrip::CAuxSendCluster::Retarget(int nTrack)
{
    level.Retarget(nTrack, m_nSend);
    prePost.Retarget(nTrack, m_nSend);
    enable.Retarget(nTrack, m_nSend);
}

// Construction --------------------------------------------------------------------------------

CAudioTrackStrip::CAudioTrackStrip(CConsoleStripHost* pView, int nTrack)
    : CTrackStrip(pView, kAudioTrackStrip, nTrack), m_tiling(ReadSendTiling(FactorySendCount()))
{
    m_nWidth = kWidth;
    // Must match the count given to m_tiling in the initializer list: the tiling computes cells
    // for that many sends, and PlaceControls asks it for one cell per cluster.
    const int nSends = FactorySendCount();
    for (int i = 0; i < nSends; ++i)
        m_sends.push_back(std::make_unique<CAuxSendCluster>(*this, i));
    RecheckDisplayColors();
    // The picture set depends on whether the display has few colours, so the display is rechecked
    // before this. The destructor pairs this call and LoadSharedBitmaps with one release each.
    AcquireTrackStripPictures(IsFewColorDisplay());
    LoadSharedBitmaps();
}

CAudioTrackStrip::~CAudioTrackStrip()
{
    // The window goes while the whole strip exists, so that its controls leave their parameters
    // before the members go.
    if (GetSafeHwnd())
        DestroyWindow();
    ReleasePlaybackMeter();
    ReleaseRecordMeter();
    // The clusters go before the bitmaps are released, and after DestroyWindow has let their
    // controls leave their parameters.
    m_sends.clear();
    ReleaseSharedBitmaps();
    ReleaseTrackStripPictures();
}

// Prepares one send: finds out whether it can be switched, then sets up its level, pre/post and
// enable controls and registers their rectangles and tips. It runs before ConnectControls, which
// binds what is set up here.
void CAudioTrackStrip::CreateSend(CAuxSendCluster& send)
{
    const int i = send.GetSend();
    const int nTrack = GetTrackNumber();
    CTrack* pTrack = GetTrack();
    CBaseDocument* pDoc = GetDocument();
    CSeq* pSeq = pDoc ? pDoc->GetSeq() : nullptr;
    IFxLoop* pLoop = nullptr;
    // bHasEnable is only ever cleared here. Without a sequence or a loop for this send it keeps
    // the value it had.
    if (pSeq && pSeq->GetFxLoop(i, &pLoop, nullptr) && pLoop) {
        if (pLoop->GetFlags() & kNoSwitchableSend)
            send.bHasEnable = FALSE;
        // GetFxLoop hands over a reference, which is given back once the flags have been read.
        pLoop->Release();
    }
    // A provisional place. PlaceControls later moves the cell down by the margin and by the height
    // of the patch section, if there is one.
    const CRect rcCell(m_tiling.GetCell(i, m_rcLayout.left, m_rcLayout.top));

    CString strName;
    // Track and send are counted from 0 in the code and from 1 in names, so track 0 with send 1 is
    // formatted with the numbers 1 and 2.
    strName.Format(LoadResString(nullptr, IDS_AUDIO_STRIP_SEND_LEVEL_NAME), nTrack + 1, i + 1);
    send.level.SetName(strName);
    send.level.SetRole(1);
    send.level.SetStrip(this);
    send.level.SetControlId(send.LevelId());
    send.level.GetControlAddress() = {0, nTrack, 91, i};
    send.level.SetRect(rcCell);
    SetControlRange(&send.level, 0.0f, 127.0f);
    CString strTip;
    FormatControlTip(send.LevelId(), strTip);
    AddControlInfo(send.LevelId(), rcCell, nullptr, strTip);

    // A negative channel is turned into 0 for the control addresses of both switches below.
    const int nChannel = pTrack ? std::max(0, pTrack->GetProps().GetChannel()) : 0;
    // The remote-control name counts the send, so that "Aux 2" names the second send.
    strName.Format(LoadResString(nullptr, IDS_AUDIO_STRIP_PREPOST_NAME), i + 1);
    send.prePost.SetName(strName);
    send.prePost.SetStrip(this);
    send.prePost.SetControlId(send.PrePostId());
    send.prePost.GetControlAddress() = {0, nTrack, -1, nChannel};
    SetControlRange(&send.prePost, 0.0f, 1.0f);
    // Shows the track's current state at once, before the control is bound to its parameter.
    send.prePost.SetValue(pTrack && pTrack->GetProps().IsPostFaderSend(i) ? 1.0f : 0.0f, kChangeSilent);
    send.pSection = std::make_unique<CTrackAuxSection>(send.bHasEnable, GetLineHeightOrDefault(), -1, -1);
    // The section must be in place before GetButtonRect and GetIndicatorRect are asked, because
    // the rectangles registered below are taken from it.
    send.pSection->MoveTo(rcCell.TopLeft());
    AddControlInfo(send.PrePostId(), CRect(send.pSection->GetButtonRect()), nullptr,
                   LoadResString(nullptr, IDS_AUDIO_STRIP_PREPOST_TIP));

    // A send without the button gets no ControlInfo for its enable id. PlaceControls allows for
    // this by skipping ids that FindControlInfo does not know.
    if (send.bHasEnable) {
        strName.Format(LoadResString(nullptr, IDS_AUDIO_STRIP_ENABLE_NAME), nTrack + 1, i + 1);
        send.enable.SetName(strName);
        CString strEnableTip;
        strEnableTip.Format(LoadResString(nullptr, IDS_AUDIO_STRIP_ENABLE_TIP), i + 1);
        AddControlInfo(send.EnableId(), CRect(send.pSection->GetIndicatorRect()), nullptr, strEnableTip);
    }
    // Bound whether or not the button shows: automation of the switch still reaches the track.
    send.enable.SetStrip(this);
    send.enable.SetControlId(send.EnableId());
    send.enable.GetControlAddress() = {0, nTrack, -1, nChannel};
    SetControlRange(&send.enable, 0.0f, 1.0f);
    send.enable.SetValue(pTrack && pTrack->GetProps().IsAuxSendEnabled(i) ? 1.0f : 0.0f, kChangeSilent);
}

// Builds the strip in a fixed order: controls first, then layout, then bindings, then meters. It
// fails only when the base class does; if the pan or the volume fader cannot be created, the strip
// is completed without it.
BOOL CAudioTrackStrip::CreateControls(BOOL bWithNameBox)
{
    if (!CBaseConsoleStrip::CreateControls(bWithNameBox))
        return FALSE;
    CreateEffectsBand(kWidth);
    // The number is the one the strip already has, so SetTrack refreshes the track display without
    // calling RebindAll; nothing is bound yet.
    SetTrack(GetTrackNumber());
    CTrack* pTrack = GetTrack();
    // Stored before ConnectControls, which passes it with each of the strip's own bindings. It is
    // -1 without a track.
    m_nOutputBus = pTrack ? pTrack->GetMixerParamNumber() : -1;

    for (const auto& pSend : m_sends)
        CreateSend(*pSend);

    const struct
    {
        CConsolePaintedButton* pButton;
        EStripControlIds id;
        UINT nNameId;
        UINT nTipId;
        int nRole;
    } buttons[] = {
        {&m_phase, kStripPhase, IDS_AUDIO_STRIP_PHASE_NAME, IDS_AUDIO_STRIP_PHASE_TIP, 0},
        {&m_interleave, kStripInterleave, IDS_AUDIO_STRIP_INTERLEAVE_NAME, 0, 5},
        {&m_mute, kStripMute, IDS_CONSOLE_STRIP_MUTE_NAME, IDS_CONSOLE_STRIP_MUTE_TIP, 0},
        {&m_solo, kStripSolo, IDS_CONSOLE_STRIP_SOLO_NAME, IDS_CONSOLE_STRIP_SOLO_TIP, 0},
        {&m_arm, kStripArm, IDS_CONSOLE_STRIP_ARM_NAME, IDS_CONSOLE_STRIP_ARM_TIP, 0},
    };
    for (const auto& button : buttons) {
        SetupTrackControl(*button.pButton, button.id, button.nNameId, button.nRole, -1);
        SetControlRange(button.pButton, 0.0f, 1.0f);
        CString strTip;
        // A tip id of 0, as for interleave, means that the tip depends on the control's value and
        // is formatted from it.
        if (button.nTipId != 0)
            strTip = LoadResString(nullptr, button.nTipId);
        else
            FormatControlTip(button.id, strTip);
        // The rectangle is empty for now; PlaceControls finds this entry by its id and fills it
        // in.
        AddControlInfo(button.id, CRect(0, 0, 0, 0), nullptr, strTip);
    }
    if (pTrack) {
        CAudTrack* pAudTrack = pTrack->GetAudTrack();
        // The button is the reverse of the engine's value: it is 1 while GetPhase() is FALSE.
        // ApplySwitchToTrack turns it back the same way. Without an engine track the button is 0.
        m_phase.SetValue(pAudTrack && !pAudTrack->GetPhase() ? 1.0f : 0.0f, kChangeSilent);
        m_interleave.SetValue(InterleaveToValue(pTrack->GetProps().GetInterleave()), kChangeSilent);
        SetMute(pTrack->GetProps().GetFlags() & CTrackProps::kMute, kShow);
        SetSolo(pTrack->GetProps().IsSolo(), kShow);
    }

    if (m_pan.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, kPanWidth, kPanHeight), this, kStripPan)) {
        m_pan.Setup(0.0f, 127.0f, 0.0f, 0.0f, 127.0f, 0, kConsoleDefaultColor, "");
        m_pan.SetDefault(static_cast<float>(kPanDefault));
        m_pan.SetFineStep(kFineStep);
        AddWindowControl(&m_pan, kStripPan);
        SetupTrackControl(m_pan, kStripPan, IDS_CONSOLE_STRIP_PAN_NAME, 2, 10);
        SetControlRange(&m_pan, 0.0f, 127.0f);
        m_pan.SetValue(static_cast<float>(kPanDefault), kChangeSilent);
    }
    if (CreateVolumeFader(1)) {
        m_volume.SetValue(static_cast<float>(kVolumeDefault), kChangeSilent);
        m_volume.ShowVolumeScale();
    }
    // The section receives the fader only if its window was really created, so it never has to
    // place a control without a window.
    m_pMainSection = std::make_unique<CTrackMainSection>(m_volume.GetSafeHwnd() ? &m_volume : nullptr, nullptr,
                                                         nullptr, nullptr, -1, -1, 1);
    m_pMainSection->ShowWithMeters(FALSE);

    const CString strEmpty;
    // Both selector fields are registered with a text, as ShowSelectorText leaves entries without
    // one alone. This must come before SetOutput and UpdateInputText, which fill the texts in.
    AddControlInfo(kAudioOutputField, CRect(0, 0, 0, 0), &strEmpty, strEmpty);
    AddControlInfo(kStripInputBox, CRect(0, 0, 0, 0), &strEmpty, strEmpty);
    // With kShow alone this writes the port name and changes nothing in the track. The bus was
    // stored above, so SetOutput normally finds it unchanged and does not rebind.
    SetOutput(pTrack ? pTrack->GetProps().GetPort() : -1, kShow);
    UpdateInputText(0);

    CRect rcMain;
    m_pMainSection->GetRect(&rcMain);
    const int nSendsWidth = m_tiling.GetColumnCount() * CTrackAuxSection::kMinWidth + 4;
    // Widens the strip to the largest of its present width, the columns of sends and the main
    // section. It has to precede PlaceControls, which centres and sizes things by this width.
    m_rcStrip.right = m_rcStrip.left + std::max({m_rcStrip.Width(), nSendsWidth, rcMain.Width() + 4});
    PlaceControls();
    SetArm(pTrack ? pTrack->GetProps().GetRecordArm() : 0, kShow, 1, TRUE);
    CBaseDocument* pDoc = GetDocument();
    CSeq* pSeq = pDoc ? pDoc->GetSeq() : nullptr;
    m_nLastNowTime = pSeq ? pSeq->GetNowTicks() : 0;
    ConnectControls();
    // Runs after SetArm, because the armed state decides whether the strip meters its input or its
    // playback.
    SetMeterMode(m_nMeterMode);
    // PlaceControls may have moved the bottom edge down, so the window takes its size only now.
    // FALSE leaves out the repaint.
    if (GetSafeHwnd())
        MoveWindow(0, 0, m_rcStrip.Width(), m_rcStrip.Height(), FALSE);
    return TRUE;
}

// Layout ---------------------------------------------------------------------------------------

void CAudioTrackStrip::PlaceControls()
{
    // Stacks the bands from top to bottom with y as a running position: patch section, sends, two
    // rows of buttons, pan, main section, output and input fields. It must run again after the
    // strip is moved or its width changes, as both feed into the rectangles.
    if (!IsCreated())
        return;
    const int nWidth = m_rcStrip.Width();
    const int nLeft = m_rcLayout.left;
    int y = m_rcLayout.top + 2;
    // The patch section is optional; without it the sends start right below the top margin.
    if (m_pPatchSection) {
        m_pPatchSection->SetWidth(nWidth - 4);
        m_pPatchSection->MoveTo(CPoint(nLeft, y));
        CRect rcBand;
        m_pPatchSection->GetRect(&rcBand);
        y += rcBand.Height();
    }
    for (const auto& pSend : m_sends) {
        // y stays fixed through this loop, since the tiling itself works out the row and column of
        // each send from its index.
        const CRect rcCell(m_tiling.GetCell(pSend->GetSend(), nLeft, y));
        pSend->level.SetRect(rcCell);
        pSend->pSection->MoveTo(rcCell.TopLeft());
        const struct
        {
            EStripControlIds id;
            CRect rect;
        } parts[] = {{pSend->LevelId(), rcCell},
                     {pSend->PrePostId(), CRect(pSend->pSection->GetButtonRect())},
                     {pSend->EnableId(), CRect(pSend->pSection->GetIndicatorRect())}};
        for (const auto& part : parts) {
            // Finds nothing for the enable id of a send without an enable button, and that part is
            // skipped.
            if (ControlInfo* pInfo = FindControlInfo(part.id)) {
                pInfo->rect = part.rect;
                UpdateControlTip(*pInfo);
            }
        }
    }
    // Moves past the whole grid at once, by rows rather than by sends: with three rows, y grows by
    // three cell heights plus 4.
    y += m_tiling.GetRowCount() * CSendTiling::kCellHeight + 4;

    // The button offsets in the table are measured from this x, which centres the group in the
    // strip.
    const int x = (nWidth - kButtonsWidth) / 2;
    const struct
    {
        EStripControlIds id;
        CConsolePaintedButton* pButton;
        int nLeft;
        int nRight;
        // Added to y after the button, so 0 keeps the next one on the same row. Phase and
        // interleave share a row, then y grows by 22 + 10 = 32; mute, solo and arm share the next,
        // then y grows by 22.
        int nRowGap;
    } buttons[] = {
        {kStripPhase, &m_phase, 1, 1 + kPhaseWidth, 0},
        {kStripInterleave, &m_interleave, kPhaseWidth, 2 * kPhaseWidth, kButtonHeight + 10},
        {kStripMute, &m_mute, 0, 20, 0},
        {kStripSolo, &m_solo, 20, 38, 0},
        {kStripArm, &m_arm, 38, 58, kButtonHeight},
    };
    for (const auto& button : buttons) {
        if (ControlInfo* pInfo = FindControlInfo(button.id)) {
            pInfo->rect.SetRect(x + button.nLeft, y, x + button.nRight, y + kButtonHeight);
            button.pButton->SetRect(pInfo->rect);
            UpdateControlTip(*pInfo);
        }
        // Added even if the button has no entry, so that the bands below keep their places.
        y += button.nRowGap;
    }
    if (m_pan.GetSafeHwnd())
        m_pan.MoveWindow((nWidth - kPanWidth) / 2, y, kPanWidth, kPanHeight, TRUE);
    // The space for the pan is reserved whether or not its window exists.
    y += kPanHeight + 4;
    if (m_pMainSection) {
        m_pMainSection->SetWidth(nWidth - 4);
        m_pMainSection->MoveTo(CPoint(nLeft, y));
        CRect rcBand;
        m_pMainSection->GetRect(&rcBand);
        y += rcBand.Height();
    }
    y += 4;
    const int h = GetLineHeightOrDefault() + 2;
    for (EStripControlIds id : {kAudioOutputField, kStripInputBox}) {
        if (ControlInfo* pInfo = FindControlInfo(id)) {
            pInfo->rect.SetRect(nLeft, y, nLeft + kSelectorWidth, y + h);
            UpdateControlTip(*pInfo);
        }
        // The input field sits directly below the output field, each one line high plus 2.
        y += h;
    }
    // The bottom edge only moves down here. When the contents need less height than before, the
    // strip keeps the height it has.
    m_rcStrip.bottom = std::max(m_rcStrip.bottom, m_rcStrip.top + y + 2);
}

void CAudioTrackStrip::Move(int x, int y, BOOL bRefit)
{
    CBaseConsoleStrip::Move(x, y, bRefit);
    // The rectangles of controls and sections are computed from the strip's position, so they are
    // placed again once the base class has moved it.
    PlaceControls();
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

void CAudioTrackStrip::FitWidth()
{
    CBaseConsoleStrip::FitWidth();
    // The centred buttons and pan and the widths of the sections follow from the strip's width,
    // which the base class has just set.
    PlaceControls();
}

void CAudioTrackStrip::SetBackColor(COLORREF crColor)
{
    CTrackStrip::SetBackColor(crColor);
    // Before creation the colour goes to the base class alone; the fader and the send levels take
    // it only on a strip that has been created.
    if (!IsCreated())
        return;
    m_volume.SetColor(crColor);
    for (const auto& pSend : m_sends)
        pSend->level.SetColor(crColor);
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

// Bindings -----------------------------------------------------------------------------------

HRESULT CAudioTrackStrip::ConnectControls()
{
    // Binds the strip's own controls, then those of the sends, and stops at the first failure with
    // the earlier bindings left in place. It runs at creation and again on kHintHardwareState, so
    // its defaults are read afresh from the track each time.
    CString strName;
    strName.Format(LoadResString(nullptr, IDS_CONSOLE_STRIP_CONNECTION_NAME), GetTrackNumber());
    const int nTrack = GetTrackNumber();
    CTrack* pTrack = GetTrack();
    CAudTrack* pAudTrack = pTrack ? pTrack->GetAudTrack() : nullptr;
    const double dMute = pTrack && (pTrack->GetProps().GetFlags() & CTrackProps::kMute) ? 1.0 : 0.0;
    // Reversed like the button itself: 1.0 stands for GetPhase() being FALSE.
    const double dPhase = pAudTrack && !pAudTrack->GetPhase() ? 1.0 : 0.0;
    const double dInterleave = InterleaveToValue(pTrack ? pTrack->GetProps().GetInterleave() : 0);
    const struct
    {
        CZentConsoleControl* pControl;
        const GUID* pKind;
        const GUID* pParam;
        // Defaults are fractions from 0 to 1, so the volume's is divided by 127. Mute, phase and
        // interleave start from the track's state, while solo and arm are given 0.0.
        double dDefault;
    } bindings[] = {
        {&m_volume, &ParamConnectionIds::kStripKind, &PARAMKIND_AudioVolume, kVolumeDefault / 127.0},
        {&m_pan, &ParamConnectionIds::kStripKind, &PARAMKIND_AudioPan, 0.5},
        {&m_mute, &kUngroupedKind, &kMuteParam, dMute},
        {&m_solo, &kUngroupedKind, &kSoloParam, 0.0},
        {&m_arm, &kUngroupedKind, &kArmParam, 0.0},
        {&m_phase, &kUngroupedKind, &kPhaseParam, dPhase},
        {&m_interleave, &kUngroupedKind, &kInterleaveParam, dInterleave},
    };
    for (const auto& binding : bindings) {
        const HRESULT hr = binding.pControl->Connect(strName, binding.dDefault, *binding.pKind, kTrackTargetType,
                                                     nTrack, GUID_NULL, GUID_NULL, GUID_NULL, *binding.pParam,
                                                     GetParameterName(*binding.pParam), m_nOutputBus);
        if (FAILED(hr))
            return hr;
    }
    // The sends use the same connection name, but pass their send index where the controls above
    // pass m_nOutputBus.
    for (const auto& pSend : m_sends) {
        const HRESULT hr = pSend->Connect(strName, nTrack);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

// Points existing bindings at the current track number and output bus without connecting them
// anew. Both values must be up to date before the call.
void CAudioTrackStrip::RebindAll()
{
    const int nTrack = GetTrackNumber();
    for (CZentConsoleControl* pControl : {static_cast<CZentConsoleControl*>(&m_volume), static_cast<CZentConsoleControl*>(&m_pan),
                                          static_cast<CZentConsoleControl*>(&m_mute), static_cast<CZentConsoleControl*>(&m_solo),
                                          static_cast<CZentConsoleControl*>(&m_arm), static_cast<CZentConsoleControl*>(&m_phase),
                                          static_cast<CZentConsoleControl*>(&m_interleave)})
        pControl->Retarget(nTrack, m_nOutputBus);
    for (const auto& pSend : m_sends)
        pSend->Retarget(nTrack);
}

void CAudioTrackStrip::SetTrack(int nTrack)
{
    // Read before the base class changes it, since it is what shows whether the bindings have to
    // move.
    const int nOld = GetTrackNumber();
    CTrackStrip::SetTrack(nTrack);
    ShowEffectsChain(FALSE);
    // By now GetTrackNumber() returns the new number, which RebindAll relies on. Setting the same
    // track again, as OnUpdate does for a changed name, leaves the bindings alone.
    if (nTrack != nOld)
        RebindAll();
}

// An index outside the existing sends gives nullptr, so callers need to test the result and not
// the index.
CAudioTrackStrip::CAuxSendCluster* CAudioTrackStrip::GetSend(int nSend) const
{
    return nSend >= 0 && nSend < GetSendCount() ? m_sends[static_cast<size_t>(nSend)].get() : nullptr;
}

CAudioTrackStrip::CAuxSendCluster* CAudioTrackStrip::SendOfControl(int nControlId) const
{
    // Send ids come in three runs of kMaxSends numbers, one run per kind of control. The distance
    // from the start of the run is the send index: kStripSendEnable + 2 gives send 2. An id inside
    // a run but beyond the existing sends gives nullptr.
    for (EStripControlIds base : {kStripSendLevel, kStripSendEnable, kStripSendPrePost}) {
        if (nControlId >= base && nControlId < base + kMaxSends)
            return GetSend(nControlId - base);
    }
    return nullptr;
}

CBaseConsoleControl* CAudioTrackStrip::GetControl(int nControlId)
{
    if (nControlId == kStripPhase)
        return &m_phase;
    if (nControlId == kStripInterleave)
        return &m_interleave;
    if (CAuxSendCluster* pSend = SendOfControl(nControlId))
        return pSend->GetControl(nControlId);
    // Everything except phase, interleave and the send controls, mute and pan among them, is left
    // to the base class to look up.
    return CTrackStrip::GetControl(nControlId);
}

void CAudioTrackStrip::AddFaderControls(std::vector<CBaseConsoleControl*>& list)
{
    // The send levels come ahead of the faders that the base class adds.
    for (const auto& pSend : m_sends)
        list.push_back(&pSend->level);
    CTrackStrip::AddFaderControls(list);
}

void CAudioTrackStrip::AddControls(std::vector<CBaseConsoleControl*>& list)
{
    // Adds the enable switch of every send, including those whose button is not shown. The
    // pre/post switches are not added here.
    for (const auto& pSend : m_sends)
        list.push_back(&pSend->enable);
    CTrackStrip::AddControls(list);
}

HRESULT CAudioTrackStrip::RefreshControls()
{
    HRESULT hr = CTrackStrip::RefreshControls();
    for (CZentConsoleControl* pControl : {static_cast<CZentConsoleControl*>(&m_mute), static_cast<CZentConsoleControl*>(&m_solo),
                                          static_cast<CZentConsoleControl*>(&m_phase), static_cast<CZentConsoleControl*>(&m_interleave)}) {
        // The result is tested at the start of each turn, so a failure in the base class or in the
        // previous control ends the work. A failure of the last control is caught by the send loop
        // or by the final return.
        if (FAILED(hr))
            return hr;
        hr = pControl->RefreshFromParameter(TRUE);
    }
    for (const auto& pSend : m_sends) {
        if (FAILED(hr))
            return hr;
        hr = pSend->Refresh();
    }
    return hr;
}

// Takes the strip's seven own controls and then each send off their parameters, passing bAll on
// unchanged.
void CAudioTrackStrip::DetachControls(BOOL bAll)
{
    for (CZentConsoleControl* pControl : {static_cast<CZentConsoleControl*>(&m_volume), static_cast<CZentConsoleControl*>(&m_pan),
                                          static_cast<CZentConsoleControl*>(&m_mute), static_cast<CZentConsoleControl*>(&m_solo),
                                          static_cast<CZentConsoleControl*>(&m_arm), static_cast<CZentConsoleControl*>(&m_phase),
                                          static_cast<CZentConsoleControl*>(&m_interleave)})
        pControl->DetachFromParameter(bAll);
    for (const auto& pSend : m_sends)
        pSend->Detach(bAll);
}

// Values ---------------------------------------------------------------------------------------

int CAudioTrackStrip::GetInterleave()
{
    // The track's preference, not what is heard: 2 is stereo, 1 is mono, and OnPaint draws other
    // values as automatic.
    return InterleaveFromValue(m_interleave.GetValue());
}

int CAudioTrackStrip::GetAutoInterleave()
{
    CTrack* pTrack = GetTrack();
    CAudTrack* pAudTrack = pTrack ? pTrack->GetAudTrack() : nullptr;
    // What the automatic setting currently amounts to. Without an engine track it counts as
    // stereo, 2.
    return pAudTrack ? pAudTrack->GetPlaybackInterleave() : 2;
}

void CAudioTrackStrip::ApplySwitchToTrack(int nControlId, float fValue)
{
    CTrack* pTrack = GetTrack();
    if (!pTrack)
        return;
    // Truncates, so a switch is on from 1.0 upwards and a value such as 0.7 is off. Interleave
    // does not use this and converts fValue itself.
    const int nOn = static_cast<int>(fValue);
    if (nControlId == kStripPhase) {
        if (CAudTrack* pAudTrack = pTrack->GetAudTrack())
            pAudTrack->SetPhase(nOn ? FALSE : TRUE);
    } else if (nControlId == kStripInterleave) {
        const int nPreference = InterleaveFromValue(fValue);
        // Writes the preference only when it differs, so an update that merely echoes the track's
        // own value does not set it again.
        if (nPreference != pTrack->GetProps().GetInterleave())
            pTrack->GetProps().SetInterleave(nPreference);
    } else if (CAuxSendCluster* pSend = SendOfControl(nControlId)) {
        // A send level matches neither branch and changes nothing here. The enable test compares
        // both sides as true or false, so that different non-zero values count as equal.
        if (nControlId == pSend->PrePostId())
            pTrack->GetProps().SetPostFaderSend(pSend->GetSend(), nOn);
        else if (nControlId == pSend->EnableId() && (pTrack->GetProps().IsAuxSendEnabled(pSend->GetSend()) != 0) != (nOn != 0))
            pTrack->GetProps().SetAuxSendEnabled(pSend->GetSend(), nOn);
    }
}

// Handles phase, interleave and the send controls, and passes other ids to the base class. The
// control must already hold its new value. kPush sends that value to the parameter and marks the
// document modified; kShow refreshes the tip and the picture.
void CAudioTrackStrip::ApplyControlValue(int nControlId, int nFlags)
{
    CZentConsoleControl* pControl = nullptr;
    CAuxSendCluster* pSend = SendOfControl(nControlId);
    if (pSend)
        pControl = pSend->GetControl(nControlId);
    else if (nControlId == kStripPhase)
        pControl = &m_phase;
    else if (nControlId == kStripInterleave)
        pControl = &m_interleave;
    if (!pControl) {
        CTrackStrip::ApplyControlValue(nControlId, nFlags);
        return;
    }
    const float fValue = pControl->GetValue();
    const bool bLevel = pSend && nControlId == pSend->LevelId();
    // The track's own switch follows a change from either side: it is what the mix plays by.
    if (!bLevel)
        ApplySwitchToTrack(nControlId, fValue);
    // A send level keeps its fraction when pushed, while the other controls handled here are cut
    // to a whole number.
    if (nFlags & kPush) {
        pControl->PushValue(bLevel ? fValue : static_cast<float>(static_cast<int>(fValue)));
        MarkDocumentModified();
    }
    if (nFlags & kShow) {
        if (ControlInfo* pInfo = FindControlInfo(nControlId)) {
            CString strTip;
            // The tips of interleave and send levels are formatted from the current value, so they
            // go stale when it changes. The other tips here are fixed text.
            if (nControlId == kStripInterleave || bLevel) {
                FormatControlTip(nControlId, strTip);
                UpdateControlTip(*pInfo, &strTip);
            }
        }
        // OnPaint draws a send's three controls together in the level's cell, so a change to any
        // of them repaints that whole cell.
        RepaintControl(pSend ? pSend->LevelId() : static_cast<EStripControlIds>(nControlId));
    }
}

// Following the document --------------------------------------------------------------------

void CAudioTrackStrip::OnUpdate(CWnd*, LPARAM lHint, void* pHint)
{
    // The hint pointer carries a plain number and must not be dereferenced. It is used for
    // kHintNowTime.
    const auto nObject = static_cast<int>(reinterpret_cast<intptr_t>(pHint));
    CTrack* pTrack = GetTrack();
    switch (lHint) {
    case kHintTrackName:
        SetTrack(GetTrackNumber());
        break;
    case kHintTrackProps:
        RepaintControl(kStripMute);
        break;
    case kHintTrackOutput:
        // kPush must stay out of this call: with it, SetOutput would write the port and send
        // kHintTrackOutput again while that very hint is being handled.
        if (pTrack)
            SetOutput(pTrack->GetProps().GetPort(), kShow);
        break;
    case kHintTrackVolPan:
        ShowTrackLevels();
        break;
    case kHintNowTime:
        FollowNowTime(nObject);
        break;
    case kHintEffects:
        ShowEffectsChain(TRUE);
        if (GetSafeHwnd())
            Invalidate(TRUE);
        break;
    case kHintRedraw:
        RecheckDisplayColors();
        if (GetSafeHwnd())
            Invalidate(TRUE);
        break;
    case kHintAudioConfig:
        if (pTrack)
            SetOutput(pTrack->GetProps().GetPort(), kShow);
        UpdateInputText(0);
        break;
    case kHintHardwareState:
        ConnectControls();
        break;
    case kHintGraphRebuilding:
        // Both meter sources are given up before the audio graph is rebuilt. kHintGraphRebuilt
        // fetches the fitting one again through SetMeterMode.
        ReleasePlaybackMeter();
        ReleaseRecordMeter();
        break;
    case kHintGraphRebuilt:
        SetMeterMode(m_nMeterMode);
        break;
    default:
        break;
    }
}

// Selectors ------------------------------------------------------------------------------------

void CAudioTrackStrip::ShowSelectorText(EStripControlIds id, const CString& strText, UINT nTipId)
{
    ControlInfo* pInfo = FindControlInfo(id);
    // Does nothing for a field that is not registered yet or that holds no text.
    if (!pInfo || !pInfo->pText)
        return;
    *pInfo->pText = strText;
    // The tip is the fixed wording followed by the field's full text.
    const CString strTip = CString(LoadResString(nullptr, nTipId)) + strText;
    UpdateControlTip(*pInfo, &strTip);
    RepaintControl(id);
}

void CAudioTrackStrip::UpdateInputText(int)
{
    // A negative input means that none is chosen and shows the "none" text. The parameter is
    // ignored.
    const int nInput = GetAudioInput();
    const CString strText =
        nInput < 0 ? CString(LoadResString(nullptr, IDS_CONSOLE_STRIP_INPUT_NONE)) : CAudChannels::GetInputDescription(nInput);
    ShowSelectorText(kStripInputBox, strText, IDS_CONSOLE_STRIP_SOURCE_TIP);
}

// kPush writes the port to the track, marks the document and notifies the other listeners; kShow
// updates the field. The check of the bus at the end runs whatever the flags are.
void CAudioTrackStrip::SetOutput(int nPort, int nFlags)
{
    CTrack* pTrack = GetTrack();
    CBaseDocument* pDoc = GetDocument();
    if ((nFlags & kPush) && pTrack) {
        pTrack->SetPort(nPort);
        MarkDocumentModified();
        NotifyTrackHint(kHintTrackOutput);
    }
    if (nFlags & kShow)
        ShowSelectorText(kAudioOutputField, GetOutPortName(nPort, pDoc ? pDoc->GetSeq() : nullptr),
                         IDS_AUX_STRIP_OUTPUT_TIP);
    // Read after SetPort, because the bindings carry this number and have to move when it changes
    // with the port.
    const int nBus = pTrack ? pTrack->GetMixerParamNumber() : -1;
    if (nBus != m_nOutputBus) {
        m_nOutputBus = nBus;
        RebindAll();
    }
}

void CAudioTrackStrip::ShowInputMenu()
{
    const ControlInfo* pInfo = FindControlInfo(kStripInputBox);
    // The input cannot be changed from the menu while recording is under way.
    if (CTransport::IsRecording() || !pInfo || !GetSafeHwnd())
        return;
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    const int nCurrent = GetAudioInput();
    menu.AppendMenu(MF_STRING | (nCurrent < 0 ? MF_CHECKED : 0u), kInputNoneCommand,
                    LoadResString(nullptr, IDS_CONSOLE_STRIP_INPUT_NONE));
    // Both ends of the command range are usable, hence the + 1. Inputs beyond the range are left
    // off the menu, so that their ids cannot run into other commands.
    const int nInputs = std::min(CAudChannels::GetInputCount(), static_cast<int>(kLastInputCommand - kFirstInputCommand + 1));
    for (int n = 0; n < nInputs; ++n)
        menu.AppendMenu(MF_STRING | (n == nCurrent ? MF_CHECKED : 0u), kFirstInputCommand + static_cast<UINT>(n),
                        CAudChannels::GetInputDescription(n));
    // Opens the menu at the lower left corner of the field. The field's rectangle is relative to
    // the window, but TrackPopupMenu expects screen coordinates.
    CPoint at(pInfo->rect.left, pInfo->rect.bottom);
    ClientToScreen(&at);
    // TPM_RETURNCMD makes the call return the chosen id, or 0 if the menu is dismissed. The choice
    // is then sent on as an ordinary WM_COMMAND.
    const UINT nCommand = static_cast<UINT>(menu.TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD, at.x, at.y, this));
    if (nCommand != 0)
        SendMessage(WM_COMMAND, nCommand, 0);
}

void CAudioTrackStrip::ShowOutputMenu()
{
    CTrack* pTrack = GetTrack();
    if (const ControlInfo* pInfo = FindControlInfo(kAudioOutputField))
        ShowVirtualBusMenu(pInfo->rect, pTrack ? pTrack->GetProps().GetPort() : 0);
}

void CAudioTrackStrip::SelectAudioInput(int nInput)
{
    CTrack* pTrack = GetTrack();
    if (!pTrack)
        return;
    CZentConsoleView* pView = GetConsoleView();
    CBaseDocument* pDoc = GetDocument();
    {
        // Both guards last until the end of the inner block and end in reverse order: first the
        // engine pause, then the view update. The text and the notification follow after that.
        CConsoleUpdateGuard updating(pView, this);
        CPauseEngine guard(pDoc ? pDoc->GetSeq() : nullptr);
        // The meter tick reads the input's meter under the same lock.
        if (pView)
            pView->EnterStripLock();
        pTrack->GetProps().SetAudioInput(nInput);
        if (pView)
            pView->LeaveStripLock();
        // An armed strip that still has an input gets its meters rebuilt for the new one and is
        // registered as armed if it was not.
        if (GetAudioInput() >= 0 && m_nArmed) {
            SetMeterMode(m_nMeterMode);
            if (!IsRegisteredArmed())
                SetArm(1, 0, 0, TRUE);
        } else {
            // The armed state is set again from the track's record arm before the meters are
            // chosen, because SetMeterMode decides by it.
            SetArm(pTrack->GetProps().GetRecordArm(), kShow, 0, TRUE);
            SetMeterMode(m_nMeterMode);
            ClearMeters();
        }
    }
    UpdateInputText(0);
    NotifyTrackHint(kHintTrackProps);
}

// Meters ---------------------------------------------------------------------------------------

IVUMeter* CAudioTrackStrip::GetMeterSource()
{
    // The record meter takes precedence over the playback meter. The caller receives its own
    // reference and must release it; the result is nullptr when neither is attached.
    IVUMeter* pSource = m_pRecordMeter ? m_pRecordMeter : m_pLevelSource;
    if (pSource)
        pSource->AddRef();
    return pSource;
}

BOOL CAudioTrackStrip::IsArmedWithInput()
{
    return m_nArmed && GetAudioInput() != -1;
}

BOOL CAudioTrackStrip::IsPlayingTrackDocument() const
{
    CZentConsoleView* pView = GetConsoleView();
    // The transport may be playing another document, so it is compared with the one this view
    // shows.
    return pView && pView->GetAudDocument() && CAudTransport::m_pPlayDoc == pView->GetAudDocument();
}

HRESULT CAudioTrackStrip::AttachPlaybackMeter()
{
    // Already attached counts as success, so repeated calls keep the existing source.
    if (m_pLevelSource)
        return 0;
    CZentConsoleView* pView = GetConsoleView();
    CAudDocument* pAudio = pView ? pView->GetAudDocument() : nullptr;
    if (!pAudio)
        return E_POINTER;
    IVUMeter* pSource = nullptr;
    const HRESULT hr = CAudChannels::GetVUMeter(pAudio, pView->GetPlayMeters().nTap, GetTrackNumber(), &pSource);
    if (FAILED(hr))
        return hr;
    pSource->SetFlags(m_nPlayStyle);
    ReplaceMeterSource(m_pLevelSource, pSource);
    // The same window serves both kinds of metering, so the playback range is applied only while
    // the strip is not armed.
    if (!m_nArmed && m_pMeter && m_pMeter->GetSafeHwnd()) {
        m_pMeter->Reset(FALSE);
        m_pMeter->SetTopDB(0.0f);
        m_pMeter->SetRangeDB(pView->GetPlayMeters().nRange);
    }
    return S_OK;
}

void CAudioTrackStrip::AttachRecordMeter()
{
    // Does nothing unless record metering is on, the strip is armed with an input and no record
    // meter is attached yet. Failure to get a source leaves the strip without one and is not
    // reported.
    if (!m_bRecordMetering || !IsArmedWithInput() || m_pRecordMeter)
        return;
    CZentConsoleView* pView = GetConsoleView();
    CAudDocument* pAudio = pView ? pView->GetAudDocument() : nullptr;
    IVUMeter* pSource = nullptr;
    if (!pAudio || FAILED(CAudChannels::GetVUMeter(pAudio, kTapTrackInput, GetTrackNumber(), &pSource)) || !pSource)
        return;
    pSource->SetFlags(m_nRecordStyle);
    ReplaceMeterSource(m_pRecordMeter, pSource);
    if (m_pMeter && m_pMeter->GetSafeHwnd()) {
        m_pMeter->Reset(FALSE);
        m_pMeter->SetTopDB(-0.01f);
        m_pMeter->SetRangeDB(m_nRecordRange);
    }
}

void CAudioTrackStrip::ReleasePlaybackMeter()
{
    ReplaceMeterSource(m_pLevelSource, nullptr);
}

void CAudioTrackStrip::ReleaseRecordMeter()
{
    ReplaceMeterSource(m_pRecordMeter, nullptr);
}

void CAudioTrackStrip::CreateMeterWindows()
{
    // An unarmed strip needs windows for playback metering, an armed one only for record metering
    // with an input chosen. An armed strip without an input therefore shows no meters.
    const BOOL bWindows = (m_bPlaybackMetering && !m_nArmed) || (m_bRecordMetering && IsArmedWithInput());
    if (!bWindows || !GetSafeHwnd()) {
        if (m_pMainSection)
            m_pMainSection->ShowWithMeters(FALSE);
        return;
    }
    // Peak indicators and the full meter are alternatives; ShowMeterReadings updates whichever
    // exists.
    if (m_bPeaksOnlyMetering)
        CreatePeakIndicators();
    else
        CreateMeter();
    if (m_pMainSection) {
        m_pMainSection->ShowWithMeters(TRUE);
        m_pMainSection->ShowMeters();
    }
}

void CAudioTrackStrip::SetMeterMode(int nMode)
{
    // Rebuilds windows and sources from the current flags, so callers pass m_nMeterMode again
    // whenever the armed state, the input or the metering options change. Afterwards at most one
    // of the two sources is attached.
    m_nMeterMode = nMode;
    CZentConsoleView* pView = GetConsoleView();
    // The windows go while the meter tick cannot be drawing them.
    if (pView)
        pView->EnterStripLock();
    DestroyMeters();
    if (pView)
        pView->LeaveStripLock();
    // The windows come before the sources, because the attach methods reset the meter window and
    // set its range.
    CreateMeterWindows();
    // Dropped even if the strip stays armed, so that AttachRecordMeter fetches a source for the
    // input now chosen instead of keeping the old one.
    ReleaseRecordMeter();
    if (IsArmedWithInput()) {
        ReleasePlaybackMeter();
        AttachRecordMeter();
    }
    // Playback metering also requires that the transport is playing this document. Otherwise the
    // source is released, which covers an armed strip without an input.
    if (m_bPlaybackMetering && !m_nArmed && IsPlayingTrackDocument())
        AttachPlaybackMeter();
    else
        ReleasePlaybackMeter();
}

void CAudioTrackStrip::SetPlaybackMetering(BOOL bOn)
{
    CTrackStrip::SetPlaybackMetering(bOn);
    // Before creation the base class merely keeps the setting; CreateControls applies it with its
    // own call of SetMeterMode.
    if (IsCreated())
        SetMeterMode(m_nMeterMode);
}

void CAudioTrackStrip::SetRecordMetering(BOOL bOn)
{
    CTrackStrip::SetRecordMetering(bOn);
    if (IsCreated())
        SetMeterMode(m_nMeterMode);
}

void CAudioTrackStrip::SetPeaksOnlyMetering(BOOL bOn)
{
    CTrackStrip::SetPeaksOnlyMetering(bOn);
    if (IsCreated())
        SetMeterMode(m_nMeterMode);
}

void CAudioTrackStrip::OnTransportStopped()
{
    // Chooses the meters again, which drops the playback source once the transport no longer plays
    // this document.
    if (IsCreated())
        SetMeterMode(m_nMeterMode);
}

void CAudioTrackStrip::UpdateMeters()
{
    UpdateRecordMeters();
}

void CAudioTrackStrip::UpdateRecordMeters()
{
    // Draws nothing itself: it notes that a reading is due and asks the view to have it shown.
    // Several calls before the view gets to it result in a single update.
    m_bMeterDue.store(true);
    if (CZentConsoleView* pView = GetConsoleView())
        pView->RequestMeterReadingsShown();
}

void CAudioTrackStrip::ShowMeterReadings()
{
    // The sources change only on this thread, so they are read here without the strip lock.
    if (!m_bMeterDue.exchange(false))
        return;
    IVUMeter* pSource = m_pRecordMeter ? m_pRecordMeter : m_pLevelSource;
    if (!pSource)
        return;
    if (m_pMeter) {
        m_pMeter->Update();
    } else if (m_pLeftPeak) {
        m_pLeftPeak->Update(pSource, 0);
        // The indicators read channel 0 for the left and channel 1 for the right; the right one
        // may be missing.
        if (m_pRightPeak)
            m_pRightPeak->Update(pSource, 1);
    }
}

// Painting -------------------------------------------------------------------------------------

void CAudioTrackStrip::OnPaint()
{
    CPaintDC dc(this);
    PaintBackgroundAroundControls(&dc);

    const CStripTextPainting text(dc, &g_fontDialog);
    PaintNameBox(&dc);
    CSharedControlBitmaps& shared = GetSharedBitmaps();
    CTrackStripPictures& pictures = GetTrackStripPictures();
    for (const auto& pSend : m_sends) {
        const CRect rcCell = pSend->level.GetRect();
        // Each send is composed off screen and copied to the window in one go, so that its
        // background, level and buttons do not flicker one after another.
        CDC memDC;
        memDC.CreateCompatibleDC(&dc);
        CBitmap cell;
        // Made compatible with the window's DC. A fresh memory DC holds a monochrome bitmap, and
        // one compatible with it would lose the colours.
        cell.CreateCompatibleBitmap(&dc, rcCell.Width(), rcCell.Height());
        CBitmap* pOld = memDC.SelectObject(&cell);
        memDC.FillSolidRect(0, 0, rcCell.Width(), rcCell.Height(), GetBackColor());
        pSend->level.Paint(&memDC);
        CString strNumber;
        strNumber.Format("%d", pSend->GetSend() + 1);
        CFont* pOldFont = memDC.SelectObject(&g_fontDialog);
        memDC.SetBkMode(TRANSPARENT);
        memDC.SetTextColor(RGB(255, 255, 255));
        memDC.TextOut(3, 11, strNumber);
        memDC.SelectObject(pOldFont);
        const auto blit = [&memDC](CBitmap& bitmap, int x, int y) {
            BITMAP info{};
            // A bitmap that is not loaded is passed over, and the rest of the cell is still drawn.
            if (!bitmap.GetSafeHandle() || !bitmap.GetBitmap(&info))
                return;
            CDC srcDC;
            srcDC.CreateCompatibleDC(&memDC);
            CBitmap* pPrev = srcDC.SelectObject(&bitmap);
            memDC.BitBlt(x, y, info.bmWidth, info.bmHeight, &srcDC, 0, 0, SRCCOPY);
            srcDC.SelectObject(pPrev);
        };
        blit(pSend->prePost.GetValue() != 0.0f ? shared.auxPostButton : shared.auxPreButton, 14, 11);
        // Only the off state has a picture of its own here, and only for a send that has the
        // button.
        if (pSend->bHasEnable && pSend->enable.GetValue() == 0.0f)
            blit(pictures.sendEnableOff, rcCell.Width() - 18, 17);
        // The focus frame takes the level's colour, or a fixed green when the level still has the
        // default colour.
        if (const ControlInfo* pInfo = FindControlInfo(pSend->LevelId()); pInfo && pInfo->bFocused) {
            const COLORREF crFrame = pSend->level.GetColor() == kConsoleDefaultColor ? RGB(0x33, 0xCC, 0x99)
                                                                                     : pSend->level.GetColor();
            const CRect rcFrame(0, 0, rcCell.Width(), rcCell.Height());
            memDC.Draw3dRect(&rcFrame, crFrame, crFrame);
        }
        dc.BitBlt(rcCell.left, rcCell.top, rcCell.Width(), rcCell.Height(), &memDC, 0, 0, SRCCOPY);
        // The cell bitmap must be out of the DC before it is destroyed at the end of this turn, as
        // GDI does not delete a bitmap that is still selected.
        memDC.SelectObject(pOld);
    }
    for (EStripControlIds id : {kAudioOutputField, kStripInputBox}) {
        if (const ControlInfo* pInfo = FindControlInfo(id))
            DrawTextBox(&dc, *pInfo);
    }
    PaintTrackButtons(&dc);
    CStripBitmaps& bitmaps = GetStripBitmaps();
    CTrack* pTrack = GetTrack();
    CAudTrack* pAudTrack = pTrack ? pTrack->GetAudTrack() : nullptr;
    // Phase is drawn from the engine track and not from the button's value. Interleave shows the
    // chosen preference, or for automatic the result of GetAutoInterleave.
    const struct
    {
        EStripControlIds id;
        CBitmap* pBitmap;
        int nLeft;
        int nRight;
    } buttons[] = {
        {kStripPhase, pAudTrack && !pAudTrack->GetPhase() ? &bitmaps.phaseLit : &bitmaps.phaseDark, 3, 1},
        {kStripInterleave,
         GetInterleave() == 2       ? &bitmaps.interleaveStereo
         : GetInterleave() == 1     ? &bitmaps.interleaveMono
         : GetAutoInterleave() == 2 ? &bitmaps.interleaveAutoStereo
                                    : &bitmaps.interleaveAutoMono,
         0, 5},
    };
    for (const auto& button : buttons) {
        if (const ControlInfo* pInfo = FindControlInfo(button.id)) {
            // The focus frame lies inside the button. For phase, 29 by 22, the insets of 3 and 1
            // across and 2 and 4 down leave a frame of 25 by 16.
            const CRect rcFocus(pInfo->rect.left + button.nLeft, pInfo->rect.top + 2, pInfo->rect.right - button.nRight,
                                pInfo->rect.bottom - 4);
            DrawBitmapButton(&dc, *pInfo, button.pBitmap, &rcFocus);
        }
    }
}

BOOL CAudioTrackStrip::OnToolTipText(UINT nId, NMHDR* pNotify, LRESULT* pResult)
{
    return FillControlTip(nId, pNotify, pResult);
}
