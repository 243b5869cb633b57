/*
 * Builds and runs the console strip of one aux bus: knobs and balances for its send and return, an
 * effects bin, a name box and an output selector. SetBus fetches the bus's loop, whose flags
 * decide which controls CreateControls makes; ConnectAll then binds the ones that exist to the
 * bus's parameters. User changes arrive through OnCommand and the key and mouse handlers, while
 * OnUpdate takes in changes made elsewhere. A control the bus lacks is a member without a window,
 * so code goes through ContinuousControl or tests the handle. The loop stores its output as a bus
 * index, and the strip handles it as a negative port.
 */
#include "console/ui/AppStrips.h"

#include <algorithm>
#include <array>

#include "automation/BusParamBindings.h"
#include "automation/ParamConnectionTemplate.h"
#include "automation/resources.h"
#include "console/ui/ZentConsoleView.h"
#include "console/ui/resources.h"
#include "editing/BaseDocument.h"
#include "editing/EditGuard.h"
#include "engine/MidiPort.h"
#include "engine/Transport.h"
#include "engine/VirtualBus.h"
#include "foundation/ResString.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudFx.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WinDefs.h"
#include "shell/ui/ZentrickDoc.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/ControlConventions.h"
#include "uikit/ui/EffectPropsHooks.h"

namespace {

// The MIDI controllers that remote-control an aux bus's knobs and sliders.
constexpr int kSendController = 95;
constexpr int kReturnController = 92;
constexpr int kSendBalanceController = 96;
constexpr int kReturnBalanceController = 93;
// Both the default and the starting position of the two level knobs, on their scale of 0 to 127.
constexpr int kUnityStep = 101;

// Tab order of the strip, walked backwards by FocusPrevious. It lists the full set, including
// controls that a particular bus may not have.
constexpr std::array<EStripControlIds, 7> kAuxFocusOrder = {
    kStripNameBox, kStripEffectsBin, kAuxSendKnob, kAuxSendBalance, kAuxReturnKnob, kAuxReturnBalance, kAuxOutputField,
};

// A marker with all bits set, passed as the hint object when a name or output change is announced.
// It points at nothing and must not be dereferenced.
void* AllObjects()
{
    return reinterpret_cast<void*>(static_cast<intptr_t>(-1));
}

}   // namespace

CAuxStrip::CAuxStrip(CConsoleStripHost* pView, CAuxStripContainer* pGroup, int nBus)
    : CZentConsoleStrip(pView, kAuxBusStrip), m_pGroup(pGroup), m_nBus(nBus)
{
    m_nWidth = kWidth;
    // Stands until CreateControls stores the document's now time. As -1 differs from any time of
    // zero or later, a now-time hint that comes first still refreshes the controls.
    m_nLastNowTime = -1;
}

CAuxStrip::~CAuxStrip()
{
    // The bin lets go of the chain before the loop is released at the end, because the chain is
    // part of the loop and the bin would otherwise be left pointing into it.
    m_effectsBin.SetChain(nullptr, CPatchPointCtrl::kAudio, FALSE);
    // The controls leave their parameters (OnDestroy) while the whole strip still exists.
    if (GetSafeHwnd())
        DestroyWindow();
    // Gives back the reference that SetBus kept from GetFxLoop.
    if (m_pLoop)
        m_pLoop->Release();
}

// The order of steps matters. The bin is made before the flags are known, SetBus loads them, and
// all that follows reads them. Vertical positions come from KnobRowTop, so they may be asked for
// only after the bin has been kept or destroyed. Binding comes last, when every control that will
// exist has its window.
BOOL CAuxStrip::CreateControls(BOOL bWithNameBox)
{
    // Room for five average characters plus borders; it sets how far the return side stands from
    // the send side. With characters 6 wide and an edge of 2 it is 5 * 6 + 2 * 2 + 2 = 36, which
    // puts the return knob at nLeft + 78.
    m_nKnobAreaWidth = 5 * std::max(1, g_nFontAveCharWidth) + 2 * GetSystemMetrics(SM_CXEDGE) + 2;
    if (!CZentConsoleStrip::CreateControls(bWithNameBox))
        return FALSE;
    SetName(GetName());

    // The bin's place is kept until the loop's flags say whether it shows.
    const int nBinTop = GetControlsTop();
    const BOOL bBin = CreateEffectsBin(
        m_effectsBin, CRect(m_rcLayout.left - 1, nBinTop, m_rcLayout.left - 1 + m_nWidth - 4, nBinTop + kEffectsBinHeight));
    // The bus is the one already stored, so SetBus sees no change and skips its Retarget calls.
    // The knobs and balances have no windows yet and are bound by ConnectAll below.
    SetBus(m_nBus);
    if (!(m_nFlags & kHasBin)) {
        if (bBin)
            m_effectsBin.DestroyWindow();
    } else {
        ShowLoopEffects(FALSE);
    }
    m_pFirstFocusControl = GetEffectsBin() ? static_cast<CWnd*>(&m_effectsBin)
                           : (m_nFlags & kHasSend) ? static_cast<CWnd*>(&m_sendKnob)
                                                   : nullptr;

    const int nKnobTop = KnobRowTop();
    const int nLeft = m_rcLayout.left - 2;
    if (m_nFlags & kHasSend)
        CreateKnob(m_sendKnob, kAuxSendKnob, CRect(CPoint(nLeft + 4, nKnobTop), CSize(kKnobSize, kKnobSize)),
                   IDS_AUX_SEND_LEVEL_REMOTE, kSendController);
    if (m_nFlags & kHasReturn)
        CreateKnob(m_returnKnob, kAuxReturnKnob,
                   CRect(CPoint(nLeft + m_nKnobAreaWidth + 42, nKnobTop), CSize(kKnobSize, kKnobSize)),
                   IDS_AUX_RETURN_LEVEL_REMOTE, kReturnController);
    // Replaces the provisional kWidth from the constructor before the output field is measured
    // against it. The integer halving drops an odd pixel: areas of 36 and 37 both give 18 * 2 + 80
    // = 116.
    m_nWidth = (m_nKnobAreaWidth / 2) * 2 + 80;
    const int nBalanceTop = nKnobTop + kKnobSize + 2;
    const BOOL bSendBalance = (m_nFlags & kHasSend) && !(m_nFlags & kNoSendBalance);
    const BOOL bReturnBalance = (m_nFlags & kHasReturn) && !(m_nFlags & kNoReturnBalance);
    if (bSendBalance)
        CreateBalance(m_sendBalance, kAuxSendBalance, CRect(CPoint(nLeft, nBalanceTop), CSize(kBalanceWidth, kBalanceHeight)),
                      IDS_AUX_SEND_BALANCE_REMOTE, kSendBalanceController);
    if (bReturnBalance)
        CreateBalance(m_returnBalance, kAuxReturnBalance,
                      CRect(CPoint(nLeft + m_nKnobAreaWidth / 2 + 38, nBalanceTop), CSize(kBalanceWidth, kBalanceHeight)),
                      IDS_AUX_RETURN_BALANCE_REMOTE, kReturnBalanceController);
    if (!(m_nFlags & kNoOutput)) {
        const int nTop = OutputFieldTop();
        const CString strEmpty;
        // The field starts with empty text. It has to be registered before ShowOutputName runs,
        // since that looks the field up and returns without effect when it is not found.
        AddControlInfo(kAuxOutputField, CRect(0, nTop, m_nWidth, nTop + GetLineHeightOrDefault() + 2), &strEmpty,
                       CString());
        ShowOutputName(GetOutputPort());
    }
    // Where SetFocused lands when the strip is entered from the right and has no output field: the
    // return balance, else the return knob, else nowhere.
    m_pLastFocusControl = bReturnBalance ? static_cast<CWnd*>(&m_returnBalance)
                          : (m_nFlags & kHasReturn) ? static_cast<CWnd*>(&m_returnKnob)
                                                    : nullptr;
    // ContentBottom reads the output field's rectangle, so the strip can be measured only after
    // that field has been added.
    m_rcStrip.SetRect(0, 0, m_nWidth, ContentBottom() + 2);
    // A now-time hint for this same tick then causes no second reading of the parameters.
    if (CBaseDocument* pDoc = GetDocument())
        m_nLastNowTime = static_cast<int>(pDoc->GetSeq()->GetNowTicks());
    ConnectAll();
    // Only the size counts here; the aux group gives the strip its place in the column afterwards.
    if (GetSafeHwnd())
        MoveWindow(0, 0, m_rcStrip.Width(), m_rcStrip.Height(), FALSE);
    return TRUE;
}

// Makes one level knob whose travel and control range are both 0 to 127. The address is filled in
// by SetControlSetup, while the link to the bus's parameter waits for ConnectAll.
BOOL CAuxStrip::CreateKnob(CZentConsoleKnob& knob, EStripControlIds id, const CRect& rc, UINT nRemoteName,
                           int nController)
{
    if (!knob.Create(nullptr, "", WS_CHILD | WS_VISIBLE, rc, this, id))
        return FALSE;
    AddWindowControl(&knob, id);
    knob.Setup(0.0f, 127.0f, 0.0f, 0.0f, 0.0f, 127.0f, kKnobSize / 2 - 3, 0, 0, 0, TRUE, GetBackColor(),
               RGB(255, 255, 255));
    SetControlRange(&knob, 0.0f, 127.0f);
    knob.SetDefault(static_cast<float>(kUnityStep));
    SetControlSetup(knob, id, nRemoteName, nController);
    knob.SetValue(static_cast<float>(kUnityStep), kChangeSilent);
    return TRUE;
}

BOOL CAuxStrip::CreateBalance(CZentConsolePanFader& balance, EStripControlIds id, const CRect& rc, UINT nRemoteName,
                              int nController)
{
    if (!balance.Create(nullptr, "", WS_CHILD | WS_VISIBLE, rc, this, id))
        return FALSE;
    balance.Setup(0.0f, 127.0f, 0.0f, 0.0f, 127.0f, 0, kConsoleDefaultColor, "");
    // The middle of the scale: 64 steps lie below it and 63 above.
    balance.SetDefault(64.0f);
    balance.SetFineStep(1.0f / 128.0f);
    AddWindowControl(&balance, id);
    SetControlRange(&balance, 0.0f, 127.0f);
    SetControlSetup(balance, id, nRemoteName, nController);
    return TRUE;
}

// Fills the address by which a remote controller reaches the control: element 1 is the track, 2
// the controller number, 3 the bus. The send balance of bus 2 on track 5 gets 5, 96 and 2.
// SetTrack rewrites element 1 later, so the two must agree on the layout.
void CAuxStrip::SetControlSetup(CZentConsoleControl& control, EStripControlIds id, UINT nRemoteName, int nController)
{
    SetupBusControl(control, id, nRemoteName, m_nBus, id == kAuxSendKnob || id == kAuxReturnKnob ? 1 : 2);
    auto& address = control.GetControlAddress();
    address[1] = GetTrackNumber();
    address[2] = nController;
    address[3] = m_nBus;
}

// Moves the strip to another bus by releasing the old loop and keeping a reference to the new one.
// With no document, or no loop for that number, the method ends early: m_nBus already holds the
// new number, the strip has no loop, and the name and flags remain as they were. Code that uses
// m_pLoop therefore has to test it.
void CAuxStrip::SetBus(int nBus)
{
    const int nOld = m_nBus;
    m_nBus = nBus;
    if (m_pLoop) {
        m_pLoop->Release();
        m_pLoop = nullptr;
    }
    CBaseDocument* pDoc = GetDocument();
    IFxLoop* pLoop = nullptr;
    IFxChain* pChain = nullptr;
    if (!pDoc || !pDoc->GetSeq()->GetFxLoop(m_nBus, &pLoop, &pChain) || !pLoop)
        return;
    m_pLoop = pLoop;
    SetName(m_pLoop->GetName());
    // New flags do not add or remove windows here; only CreateControls chooses which controls are
    // made.
    m_nFlags = static_cast<int>(m_pLoop->GetFlags());
    ShowLoopEffects(FALSE);
    if (nBus != nOld) {
        // The send controls are found by the bus alone and pass -1. The return controls also need
        // the index of the bus they feed, which the loop supplies.
        m_sendKnob.Retarget(nBus, -1);
        m_sendBalance.Retarget(nBus, -1);
        m_returnKnob.Retarget(nBus, m_pLoop->GetReturnParamValue());
        m_returnBalance.Retarget(nBus, m_pLoop->GetReturnParamValue());
    }
}

// Binds the controls that exist to the parameters of this bus. It runs on creation, on each output
// change and on a hardware state hint, so Connect must bear being called again on a bound control.
// The first failure ends the run and leaves the controls further down the table untried.
HRESULT CAuxStrip::ConnectAll()
{
    if (!m_pLoop)
        return E_ACCESSDENIED;
    const struct
    {
        CZentConsoleControl* pControl;
        GUID paramKind;
    } bindings[] = {
        {ContinuousControl(kAuxSendKnob), PARAMKIND_Gain},
        {ContinuousControl(kAuxSendBalance), PARAMKIND_Pan},
        {ContinuousControl(kAuxReturnKnob), PARAMKIND_AudioVolume},
        {ContinuousControl(kAuxReturnBalance), PARAMKIND_AudioPan},
    };
    // Connect reads this member for parameters that depend on the output bus, so it has to be
    // current before the loop below starts.
    m_nBoundOutputBus = m_pLoop->GetReturnParamValue();
    for (const auto& binding : bindings) {
        if (!binding.pControl)
            continue;
        const HRESULT hr = Connect(*binding.pControl, binding.paramKind);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

// A kind added to ConnectAll's table needs a rule in FindBusControlRule as well, because the
// default value, the label and the need for an output bus index are all taken from it. An index of
// -1 stands for no output bus.
HRESULT CAuxStrip::Connect(CZentConsoleControl& control, REFGUID paramKind)
{
    const CBusControlRule* pRule = FindBusControlRule(true, paramKind);
    return control.Connect(BusBindingName(true, m_nBus), pRule->dDefault, ParamConnectionIds::kStripKind,
                           BusStripIds::kAuxBusType, m_nBus, GUID_NULL, GUID_NULL, GUID_NULL, paramKind,
                           LoadResString(nullptr, pRule->nLabel), pRule->bOutputBusIndex ? m_nBoundOutputBus : -1);
}

// Worked out afresh on each call. A strip without a bin has its knobs, balances and output field
// higher by kEffectsBinHeight.
int CAuxStrip::KnobRowTop()
{
    return GetControlsTop() + (GetEffectsBin() ? kEffectsBinHeight : 0);
}

int CAuxStrip::OutputFieldTop()
{
    // The balances' row while either balance shows (one balance alone must not lie under the
    // selector), and 3 pixels.
    const bool bSendBalance = (m_nFlags & kHasSend) && !(m_nFlags & kNoSendBalance);
    const bool bReturnBalance = (m_nFlags & kHasReturn) && !(m_nFlags & kNoReturnBalance);
    const int nBalanceRow = bSendBalance || bReturnBalance ? kBalanceHeight : 0;
    // The first 2 is the gap CreateControls leaves between knobs and balances; the two places have
    // to change together.
    return KnobRowTop() + kKnobSize + 2 + nBalanceRow + 3;
}

// Without an output field the 3 pixels that OutputFieldTop leaves above the field are taken off
// again. What remains is the foot of the balance row, or 2 pixels below the knobs when there is no
// balance.
int CAuxStrip::ContentBottom()
{
    if (const ControlInfo* pInfo = FindControlInfo(kAuxOutputField))
        return pInfo->rect.bottom;
    return OutputFieldTop() - 3;
}

// Bus 0 is port -1, bus 1 is port -2 and so on downwards. A strip without a loop also answers -1,
// so this value alone does not prove that an output is set.
int CAuxStrip::GetOutputPort() const
{
    return m_pLoop ? -1 - m_pLoop->GetOutputBus() : -1;
}

// kWrite stores the output in the loop and tells the views; kShow only brings the text up to date.
// Either way the controls are bound again and the return controls follow the loop's present return
// index.
void CAuxStrip::SetOutput(int nPort, int nFlags)
{
    const int nOutputBus = PortToVirtualBus(nPort);
    CBaseDocument* pDoc = GetDocument();
    if ((nFlags & kWrite) && m_pLoop) {
        // The loop has to hold the new bus before the views are notified, because their handlers
        // read the output back from the loop.
        m_pLoop->SetOutputBus(nOutputBus);
        if (pDoc)
            pDoc->NotifyViews(nullptr, kHintTrackOutput, AllObjects());
        MarkDocumentModified();
    }
    // Controls not yet bound are bound where the loop returns now; bound ones move below.
    const int nBound = m_nBoundOutputBus;
    // ConnectAll overwrites m_nBoundOutputBus, which is why the old index was copied first.
    // Compared with the member afterwards, a move from bus 0 to bus 1 would look like 1 against 1
    // and the return controls would not be moved.
    ConnectAll();
    if (nFlags & kShow)
        ShowOutputName(nPort);
    if (m_pLoop && m_pLoop->GetReturnParamValue() != nBound) {
        m_nBoundOutputBus = m_pLoop->GetReturnParamValue();
        m_returnKnob.Retarget(m_nBus, m_nBoundOutputBus);
        m_returnBalance.Retarget(m_nBus, m_nBoundOutputBus);
        // The bus track's envelopes of the return follow it onto the new bus.
        if (CSeq* pSeq = pDoc ? pDoc->GetSeq() : nullptr)
            pSeq->RefreshBusTrackStreams(pSeq->GetTrack(CTrack::kBusTrackNumber));
    }
}

// Does nothing on a strip without an output field, so callers need not check the flags. It is also
// called with an unchanged port after an audio configuration hint, as the same port may then carry
// another name.
void CAuxStrip::ShowOutputName(int nPort)
{
    ControlInfo* pInfo = FindControlInfo(kAuxOutputField);
    if (!pInfo)
        return;
    CBaseDocument* pDoc = GetDocument();
    const CString strOutput = GetOutPortName(nPort, pDoc ? pDoc->GetSeq() : nullptr);
    const CString strTip = CString(LoadResString(nullptr, IDS_AUX_STRIP_OUTPUT_TIP)) + strOutput;
    *pInfo->pText = strOutput;
    UpdateControlTip(*pInfo, &strTip);
    RepaintControl(kAuxOutputField);
}

// Only opens the menu. The output changes when OnCommand receives a command in the range that
// starts at kOutputCommandBase.
void CAuxStrip::ShowOutputMenu()
{
    if (const ControlInfo* pInfo = FindControlInfo(kAuxOutputField))
        ShowVirtualBusMenu(pInfo->rect, GetOutputPort());
}

// kWrite sends the value to the parameter and marks the document modified; kShow moves the control
// alone. OnCommand uses kWrite by itself, since the control that sent the notification already
// stands at the value.
void CAuxStrip::ApplyValue(int nControlId, float fValue, int nFlags)
{
    CZentConsoleControl* pControl = ContinuousControl(nControlId);
    if (!pControl)
        return;
    if (nFlags & kWrite) {
        pControl->PushValue(fValue);
        MarkDocumentModified();
    }
    if (nFlags & kShow)
        pControl->SetValue(fValue, kChangeSilent);
}

void CAuxStrip::ShowReadout(int nControlId, CZentConsoleControl& control)
{
    CZentConsoleView* pView = GetConsoleView();
    if (!pView)
        return;
    // A balance is named by its own controller whether it takes the focus or moves.
    if (nControlId == kAuxSendBalance || nControlId == kAuxReturnBalance)
        pView->ShowPatchReadout(&control, nControlId == kAuxSendBalance ? kSendBalanceController : kReturnBalanceController,
                                -1, -1);
    else
        pView->ShowGainReadout(&control);
}

// The gate to the four knobs and balances. It gives null for one that has no window and for any
// other id, such as the name box, and callers take null to mean that there is nothing to do.
CZentConsoleControl* CAuxStrip::ContinuousControl(int nControlId)
{
    switch (nControlId) {
    case kAuxSendKnob: return m_sendKnob.GetSafeHwnd() ? &m_sendKnob : nullptr;
    case kAuxReturnKnob: return m_returnKnob.GetSafeHwnd() ? &m_returnKnob : nullptr;
    case kAuxSendBalance: return m_sendBalance.GetSafeHwnd() ? &m_sendBalance : nullptr;
    case kAuxReturnBalance: return m_returnBalance.GetSafeHwnd() ? &m_returnBalance : nullptr;
    default: return nullptr;
    }
}

CBaseConsoleControl* CAuxStrip::GetControl(int nControlId)
{
    return ContinuousControl(nControlId);
}

void CAuxStrip::AddControls(std::vector<CBaseConsoleControl*>& list)
{
    for (const EStripControlIds id : {kAuxSendKnob, kAuxSendBalance, kAuxReturnKnob, kAuxReturnBalance}) {
        if (CZentConsoleControl* pControl = ContinuousControl(id))
            list.push_back(pControl);
    }
}

// Writes the track into all four addresses without looking for windows: the control objects are
// members and exist even when the bus does not show them.
void CAuxStrip::SetTrack(int nTrack)
{
    BindTrack(nTrack);
    for (CZentConsoleControl* pControl : {static_cast<CZentConsoleControl*>(&m_sendKnob),
                                          static_cast<CZentConsoleControl*>(&m_returnKnob),
                                          static_cast<CZentConsoleControl*>(&m_sendBalance),
                                          static_cast<CZentConsoleControl*>(&m_returnBalance)})
        pControl->GetControlAddress()[1] = nTrack;
}

// A missing control counts as success. The first failure ends the run, so the controls after it
// keep the values they showed.
HRESULT CAuxStrip::RefreshControls()
{
    for (const EStripControlIds id : {kAuxSendKnob, kAuxSendBalance, kAuxReturnKnob, kAuxReturnBalance}) {
        CZentConsoleControl* pControl = ContinuousControl(id);
        const HRESULT hr = pControl ? pControl->RefreshFromParameter(TRUE) : S_OK;
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

void CAuxStrip::DetachControls(BOOL bAll)
{
    for (const EStripControlIds id : {kAuxSendKnob, kAuxSendBalance, kAuxReturnKnob, kAuxReturnBalance}) {
        if (CZentConsoleControl* pControl = ContinuousControl(id))
            pControl->DetachFromParameter(bAll);
    }
}

void CAuxStrip::OnUpdate(CWnd* /*pSender*/, LPARAM lHint, void* pHint)
{
    switch (lHint) {
    case kHintTrackName:
        if (m_pLoop)
            SetName(m_pLoop->GetName());
        break;
    case kHintTrackOutput:
        // kShow alone, because this hint is what SetOutput sends when it writes. Writing again in
        // answer to it could send hint after hint.
        SetOutput(GetOutputPort(), kShow);
        break;
    // pHint carries the tick count itself, cast to a pointer, and is not an address.
    case kHintNowTime: {
        // Envelopes move the bus's levels as the now time moves; a time already shown is not
        // read again.
        const int nTime = static_cast<int>(reinterpret_cast<intptr_t>(pHint));
        if (nTime != m_nLastNowTime) {
            RefreshControls();
            m_nLastNowTime = nTime;
        }
        break;
    }
    case kHintEffects:
        ShowLoopEffects(TRUE);
        break;
    case kHintRedraw:
        RecheckDisplayColors();
        if (GetSafeHwnd())
            Invalidate(FALSE);
        break;
    case kHintAudioConfig:
        ShowOutputName(GetOutputPort());
        break;
    case kHintHardwareState:
        ConnectAll();
        break;
    default:
        break;
    }
}

// The chain pointer can stay the same while the effects in it change, which is why the handler of
// kHintEffects passes TRUE here.
void CAuxStrip::ShowLoopEffects(BOOL bForce)
{
    if (!m_effectsBin.GetSafeHwnd() || !m_pLoop)
        return;
    // The chain lives inside the loop, which the strip holds.
    m_effectsBin.SetChain(m_pLoop->GetChain(), CPatchPointCtrl::kAudio, bForce);
}

int CAuxStrip::GetEffectOwnerKind() const
{
    return kEffectOwnerFxLoop;
}

// Places every control again from the strip's new origin, with the offsets that CreateControls
// used. Windows keep their size; the output field has no window, so its rectangle, tooltip and
// picture are each brought along by hand.
void CAuxStrip::Move(int x, int y, BOOL bRefit)
{
    CZentConsoleStrip::Move(x, y, FALSE);
    if (!IsCreated())
        return;
    const int nLeft = m_rcLayout.left - 2;
    const int nRow = KnobRowTop();
    if (GetEffectsBin()) {
        CRect rc;
        m_effectsBin.GetWindowRect(&rc);
        m_effectsBin.MoveWindow(nLeft + 1, GetControlsTop(), rc.Width(), rc.Height(), FALSE);
    }
    const auto moveTo = [](CWnd& wnd, int xTo, int yTo) {
        if (!wnd.GetSafeHwnd())
            return;
        // These are screen coordinates, which is enough here because only the width and height are
        // used.
        CRect rc;
        wnd.GetWindowRect(&rc);
        wnd.MoveWindow(xTo, yTo, rc.Width(), rc.Height(), FALSE);
    };
    // The offsets must match those in CreateControls, including the 32 pixels down to the
    // balances, which stand there as kKnobSize + 2.
    moveTo(m_sendKnob, nLeft + 4, nRow);
    moveTo(m_returnKnob, nLeft + m_nKnobAreaWidth + 42, nRow);
    moveTo(m_sendBalance, nLeft, nRow + 32);
    moveTo(m_returnBalance, nLeft + m_nKnobAreaWidth / 2 + 38, nRow + 32);
    if (ControlInfo* pInfo = FindControlInfo(kAuxOutputField)) {
        pInfo->rect.OffsetRect(nLeft - pInfo->rect.left, OutputFieldTop() - pInfo->rect.top);
        UpdateControlTip(*pInfo);
        RepaintControl(kAuxOutputField);
    }
    // The strip ends 2 pixels below its output selector, or its last control without one.
    m_rcStrip.bottom = m_rcStrip.top + ContentBottom() + 2;
    // Fitting comes last, because FitWidth keeps the tops and some of the left edges of the
    // windows just placed.
    if (bRefit)
        FitWidth();
}

// Stretches the bin and the output field to the width that the base class settles on and sets the
// return balance 2 pixels from the right edge. A negative xLeft in the helper means that the
// window keeps its left edge.
void CAuxStrip::FitWidth()
{
    CZentConsoleStrip::FitWidth();
    const int nWidth = m_rcStrip.Width();
    const auto resize = [](CWnd& wnd, int xLeft, int cx, int cy) {
        if (!wnd.GetSafeHwnd())
            return;
        CRect rc;
        wnd.GetWindowRect(&rc);
        // Unlike in Move, the left and top are used again for MoveWindow, so they have to be in
        // the parent's coordinates.
        wnd.GetParent()->ScreenToClient(&rc);
        wnd.MoveWindow(xLeft < 0 ? rc.left : xLeft, rc.top, cx, cy, FALSE);
    };
    resize(m_effectsBin, -1, nWidth - 4, kEffectsBinHeight);
    resize(m_sendBalance, -1, kBalanceWidth, kBalanceHeight);
    resize(m_returnBalance, nWidth - 2 - kBalanceWidth, kBalanceWidth, kBalanceHeight);
    if (ControlInfo* pInfo = FindControlInfo(kAuxOutputField)) {
        pInfo->rect.right = nWidth - 4;
        UpdateControlTip(*pInfo);
        RepaintControl(kAuxOutputField);
    }
}

void CAuxStrip::SetBackColor(COLORREF crColor)
{
    CZentConsoleStrip::SetBackColor(crColor);
    // The knobs draw their face in the colour they were set up with.
    for (CZentConsoleKnob* pKnob : {&m_sendKnob, &m_returnKnob}) {
        // Setup takes the whole description of the knob, so its present range and value are handed
        // back to it and only the colour differs.
        if (pKnob->GetSafeHwnd())
            pKnob->Setup(pKnob->GetMin(), pKnob->GetMax(), pKnob->GetValue(), 0.0f, pKnob->GetLower(),
                         pKnob->GetUpper(), kKnobSize / 2 - 3, 0, 0, 0, TRUE, crColor, RGB(255, 255, 255));
    }
    if (m_effectsBin.GetSafeHwnd())
        m_effectsBin.Invalidate(FALSE);
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

// Paints only what has no window of its own: background, name box and output field. The text
// object has to stay alive until both boxes are drawn.
void CAuxStrip::OnPaint()
{
    CPaintDC dc(this);
    PaintBackground(&dc);
    const CStripTextPainting text(dc, GetViewFont());
    PaintNameBox(&dc);
    if (const ControlInfo* pOutput = FindControlInfo(kAuxOutputField))
        DrawTextBox(&dc, *pOutput);
}

BOOL CAuxStrip::OnToolTipText(UINT nId, NMHDR* pNotify, LRESULT* pResult)
{
    return FillControlTip(nId, pNotify, pResult);
}

// The base class does the editing with a null track. Once it succeeds, the name goes into the loop
// and the views are told, and other strips of this bus then read it from the loop.
BOOL CAuxStrip::EditName(int nKey, CTrack* /*pTrack*/)
{
    if (!CZentConsoleStrip::EditName(nKey, nullptr))
        return FALSE;
    if (m_pLoop) {
        m_pLoop->SetName(GetName());
        if (CBaseDocument* pDoc = GetDocument())
            pDoc->NotifyViews(nullptr, kHintTrackName, AllObjects());
    }
    return TRUE;
}

// Focus and keys ---------------------------------------------------------------------------

ControlInfo* CAuxStrip::MarkedControl()
{
    // The name box and output field are painted and cannot hold the keyboard focus themselves. The
    // strip's window has the keys, and this mark says which of them they are meant for.
    for (const auto& [nId, pInfo] : GetControlInfos()) {
        if (pInfo->bFocused)
            return pInfo.get();
    }
    return nullptr;
}

// Coming from the left the name box is marked; coming from the right it is the output field, or
// the last control window when the bus has no field. The strip repaints only when it was not
// focused before.
void CAuxStrip::SetFocused(BOOL bFromLeft)
{
    if (bFromLeft || FindControlInfo(kAuxOutputField))
        FocusPaintedControl(bFromLeft ? kStripNameBox : kAuxOutputField);
    else if (m_pLastFocusControl && m_pLastFocusControl->GetSafeHwnd())
        m_pLastFocusControl->SetFocus();
    if (!m_bStripFocused) {
        m_bStripFocused = TRUE;
        if (GetSafeHwnd())
            Invalidate(FALSE);
    }
}

BOOL CAuxStrip::FocusNext(int nControlId)
{
    return FocusAlongOrder(kAuxFocusOrder, nControlId, TRUE, TRUE);
}

BOOL CAuxStrip::FocusPrevious(int nControlId)
{
    return FocusAlongOrder(kAuxFocusOrder, nControlId, FALSE, TRUE);
}

// Packs the handler's arguments back into one message parameter, with the repeat count in the low
// 16 bits and the flags above: count 1 and flags 0x4D give 0x004D0001. The message is posted, so
// the view sees the key after the strip's handler has returned.
void CAuxStrip::PostKeyToView(UINT nMessage, UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (CZentConsoleView* pView = GetConsoleView(); pView && pView->GetSafeHwnd())
        pView->PostMessage(nMessage, nChar, static_cast<LPARAM>((nFlags << 16) | (nRepCnt & 0xFFFF)));
}

void CAuxStrip::OnLButtonDown(UINT nFlags, CPoint point)
{
    const ControlInfo* pInfo = ControlFromPoint(point);
    if (!pInfo) {
        CZentConsoleStrip::OnLButtonDown(nFlags, point);
        return;
    }
    const int nId = pInfo->id;
    // The -1 starts the edit without a first character, whereas OnChar passes the one typed. A
    // click on the output field during recording has no effect.
    if (nId == kStripNameBox) {
        FocusPaintedControl(kStripNameBox);
        EditName(-1, nullptr);
    } else if (nId == kAuxOutputField && !CTransport::IsRecording()) {
        FocusPaintedControl(kAuxOutputField);
        ShowOutputMenu();
    }
}

void CAuxStrip::OnLButtonUp(UINT nFlags, CPoint point)
{
    CZentConsoleStrip::OnLButtonUp(nFlags, point);
}

// Handles keys for the painted controls and posts to the view those it has no use for. Tab moves
// on, the name box keeps its other keys for OnChar, and the output field takes Return, Up and Down
// even when a step is refused.
void CAuxStrip::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    const ControlInfo* pMarked = MarkedControl();
    if (!pMarked) {
        PostKeyToView(WM_KEYDOWN, nChar, nRepCnt, nFlags);
        return;
    }
    const int nId = pMarked->id;
    if (nChar == VK_TAB) {
        if (GetKeyState(VK_SHIFT) < 0)
            FocusPrevious(nId);
        else
            FocusNext(nId);
        return;
    }
    if (nId == kStripNameBox)
        return;   // only Tab acts on the name box; typing is OnChar's
    if (nId == kAuxOutputField) {
        const BOOL bMoving = CTransport::IsPlaying() || CTransport::IsRecording();
        CZentConsoleView* pView = GetConsoleView();
        // With no audio document the count is 0, so Down finds no port that it may go to.
        const int nBuses = pView && pView->GetAudDocument() ? pView->GetAudDocument()->GetVirtualBusCount() : 0;
        const int nPort = GetOutputPort();
        switch (nChar) {
        case VK_RETURN:
            ShowOutputMenu();
            return;
        case VK_UP:
            // Ports run from -1 down to minus the bus count. With three buses, Up from -1 would
            // give 0 and Down from -3 would give -4, and both are refused.
            if (!bMoving && nPort + 1 <= -1)
                SetOutput(nPort + 1, kWrite | kShow);
            return;
        case VK_DOWN:
            if (!bMoving && nPort - 1 >= -nBuses)
                SetOutput(nPort - 1, kWrite | kShow);
            return;
        default:
            break;
        }
    }
    PostKeyToView(WM_KEYDOWN, nChar, nRepCnt, nFlags);
}

void CAuxStrip::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    PostKeyToView(WM_KEYUP, nChar, nRepCnt, nFlags);
}

void CAuxStrip::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    const ControlInfo* pMarked = MarkedControl();
    if (pMarked && pMarked->id == kStripNameBox) {
        EditName(static_cast<int>(nChar), nullptr);
        return;
    }
    CZentConsoleStrip::OnChar(nChar, nRepCnt, nFlags);
}

BOOL CAuxStrip::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // A null lParam marks a menu command; a notification from a control carries that control's
    // window handle there.
    if (lParam == 0 && LOWORD(wParam) >= kOutputCommandBase && LOWORD(wParam) <= kLastOutputCommand) {
        // Only the virtual buses the engine has are outputs; port 0 and beyond are not.
        if (const int nPort = VirtualBusPortOfCommand(LOWORD(wParam)); nPort != 0) {
            CBaseDocument* pDoc = GetDocument();
            // Both guards have to last through SetOutput. They end in reverse order, so the engine
            // guard is gone before the console update guard.
            CConsoleUpdateGuard updating(GetConsoleView(), this);
            CPauseEngine guard(pDoc ? pDoc->GetSeq() : nullptr);
            SetOutput(nPort, kWrite | kShow);
        }
        return TRUE;
    }
    const UINT nNotification = HIWORD(wParam);
    const int nId = ControlIdFromWindow(reinterpret_cast<HWND>(lParam));
    if (HandleFocusAndGroupKeys(wParam, nId) || HandleEffectsBinNotification(nId, nNotification, lParam))
        return TRUE;
    CZentConsoleControl* pControl = ContinuousControl(nId);
    if (!pControl)
        return CZentConsoleStrip::OnCommand(wParam, lParam);
    FollowControlInConsole(nId, nNotification, [this, nId, pControl] { ShowReadout(nId, *pControl); });
    if (HandleContinuousNotification(*pControl, nNotification, lParam,
                                     [this, nId, pControl] { ApplyValue(nId, pControl->GetValue(), kWrite); }))
        return TRUE;
    if (nNotification == kCtrlNotifyRightButton) {
        CPoint point;
        auto* pWnd = CWnd::FromHandle(reinterpret_cast<HWND>(lParam));
        // The knob and the fader each have their own GetRightClickPoint, so the id chooses the
        // cast. Another kind of control added to ContinuousControl would need its own branch.
        const BOOL bPoint = nId == kAuxSendKnob || nId == kAuxReturnKnob
                                ? static_cast<CZentConsoleKnob*>(pControl)->GetRightClickPoint(point)
                                : static_cast<CZentConsolePanFader*>(pControl)->GetRightClickPoint(point);
        if (bPoint && pWnd && GetView()) {
            // The control reports the point in its own client coordinates, while the menu is
            // placed on the screen.
            pWnd->ClientToScreen(&point);
            GetView()->ShowControlMenu(pControl, point.x, point.y, FALSE);
        }
    }
    return TRUE;
}
