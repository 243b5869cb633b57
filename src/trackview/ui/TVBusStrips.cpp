/*
 * Builds, binds, arranges and tears down the strips of the bus pane. CreateBusStrip constructs a
 * strip and makes its window; the strip's OnCreate then takes the engine object, makes the sliders
 * through CreateControl's rule lookup, creates the meter and converts old levels last, and a
 * failure there ends in the strip's deletion. Later changes arrive as hints: the derived
 * OnUpdateHint does its own part and then passes the hint to the base. ArrangeControls needs
 * ArrangeHeader first, because the groups that follow start at the name's right edge and keep
 * clear of the minimize button. The two icons are shared and counted across the strips of a kind.
 */
#include "trackview/ui/TVBusStrips.h"

#include <algorithm>

#include "automation/StripParamLink.h"
#include "automation/WidgetParamConnection.h"
#include "engine/VirtualBus.h"
#include "foundation/ParamFormat.h"
#include "foundation/ResString.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "platform/audioengine/AudChannels.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudFx.h"
#include "platform/audioengine/AudMeter.h"
#include "platform/audioengine/DocParamCollection.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/GdiDefs.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WinDefs.h"
#include "trackview/BusStripRules.h"
#include "trackview/ui/EffectPropsView.h"
#include "trackview/ui/TVBaseView.h"
#include "trackview/ui/TVFXChainControl.h"
#include "trackview/ui/TVHorizGradient.h"
#include "trackview/ui/TVStripHeaderControls.h"
#include "trackview/ui/resources.h"
#include "uikit/ui/ControlBitmaps.h"
#include "uikit/ui/SharedBitmaps.h"
#include "uikit/ui/TVButtonControls.h"

namespace {

// These are compared with the number OnUpdateHint receives; kHintNames is also sent from here,
// when an aux is renamed.
constexpr int kHintNames = 5;
constexpr int kHintBusConfiguration = 7;
constexpr int kHintEffectChains = 22;
constexpr int kHintMetersStop = 28;
constexpr int kHintMetersStart = 29;
// The header icon is drawn from 2 to 18 pixels off the left edge, so a name starting at 48 stays
// clear of it.
constexpr int kNameLeft = 48;
constexpr int kHeaderRowTop = 2;
constexpr int kGroupGap = 3;

// The aux's four sliders in their order of creation.
const GUID kAuxSliderKinds[] = {PARAMKIND_Gain, PARAMKIND_AudioVolume, PARAMKIND_Pan, PARAMKIND_AudioPan};

// Each kind's icon, made for the first strip of the kind and freed with the last.
struct CBusIcon
{
    CSharedGraphicsCount count;
    CBitmap picture;
};
CBusIcon g_auxIcon;
CBusIcon g_mainIcon;

// Called once from a strip's constructor and matched by one ReleaseIcon in its destructor. An
// unmatched call would leak the bitmap or delete it while another strip still paints with it.
void AcquireIcon(CBusIcon& icon, UINT nLowColour, UINT nTrueColour)
{
    if (icon.count.Acquire())
        icon.picture.Attach(LoadColourDepthBitmap(MAKEINTRESOURCE(nLowColour), MAKEINTRESOURCE(nTrueColour)));
}

void ReleaseIcon(CBusIcon& icon)
{
    if (icon.count.Release())
        icon.picture.DeleteObject();
}

// The main volume and balance controls are not told their bus here; they learn it from the binding
// CreateControl makes. CreateControl uses the result without a test, so each control a rule can
// name needs a case in this switch.
CTVControl* MakeBusControl(EBusControl control, CTVControlSite* pSite, int nBus)
{
    switch (control) {
    case EBusControl::kAuxSendLevel:
        return new CTVAuxMasterSendControl(pSite, nBus);
    case EBusControl::kAuxReturnLevel:
        return new CTVAuxRetControl(pSite, nBus);
    case EBusControl::kAuxSendBalance:
        return new CTVAuxSendBalanceControl(pSite, nBus);
    case EBusControl::kAuxReturnBalance:
        return new CTVAuxReturnBalanceControl(pSite, nBus);
    case EBusControl::kMainVolume:
        return new CTVVolumeControl(pSite);
    case EBusControl::kMainBalance:
        return new CTVMainBalanceControl(pSite);
    case EBusControl::kMainInterleave:
        return new CTVMainBusInterleaveCtrl(pSite, nBus);
    }
    return nullptr;
}

}  // namespace

// Bus strip ----------------------------------------------------------------------------------

CTVBusStrip::CTVBusStrip(CTVBaseView* pPane, int nBus) : CTVStripBase(pPane), m_nBus(nBus), m_layout(this)
{
    m_pFx = new CTVFXChainControl(this, GetDocument(), pPane);
    // Layout numbers count from 1 and each takes one bit of the mask: number 3 gives 1 << 2, which
    // is 4.
    m_pFx->SetLayoutMask(1 << (kLayoutFx - 1));
    // Drops anywhere on the strip reach the bin.
    GetDropTarget()->SetTargetControl(m_pFx);
}

void CTVBusStrip::GetObjectType(GUID* pType) const
{
    *pType = BusStripIds::kMainBusType;
}

// The owner class comes from the virtual GetObjectType, so an aux and a main strip with the same
// bus number select different parameters. The index of -1 keeps the query from being narrowed to a
// single one.
CParamQuery CTVBusStrip::ArmQuery() const
{
    CParamQuery query;
    GetObjectType(&query.ownerClass);
    query.nOwnerIndex = m_nBus;
    query.ownerKind = BusStripIds::kStripParamCategory;
    query.nIndex = -1;
    return query;
}

BOOL CTVBusStrip::AreParamsArmed() const
{
    CSeq* pSeq = GetSeq();
    BOOL bOff = FALSE;
    // Compared with S_OK rather than tested with SUCCEEDED, so any other success code also reads
    // as not armed, as does a strip without a project.
    return pSeq && pSeq->IsAnyTrackParamStateOff(&bOff, ArmQuery()) == S_OK && !bOff;
}

// A mixed state arms first: with three parameters of which one is off, the first call passes 1 for
// all of them and the next call passes 0.
void CTVBusStrip::ToggleAutomationArm()
{
    if (CSeq* pSeq = GetSeq())
        pSeq->SetTrackParamsState(AreParamsArmed() ? 0 : 1, ArmQuery());
}

int CTVBusStrip::HitTest(int x, int y) const
{
    const int nZone = CTVStripBase::HitTest(x, y);
    return nZone == kZoneNumberBox ? kZoneHeader : nZone;
}

void CTVBusStrip::OnUpdateHint(int nHint)
{
    switch (nHint) {
    case kHintBusConfiguration:
        Invalidate();
        break;
    case kHintEffectChains:
        // The bin is given the chain it already holds so that it takes up the changed effects. The
        // strip is then arranged again, because LayoutBin derives the bin's width from the chain's
        // width units.
        if (IFxChain* pChain = m_pFx->GetChain()) {
            m_pFx->SetChain(pChain, CTVFXChainControl::kAudio, true);
            ArrangeControls();
        }
        break;
    case kHintMetersStop:
        DisconnectMeter();
        break;
    case kHintMetersStart:
        ConnectMeter();
        break;
    default:
        break;
    }
    // The base sees every hint, including those handled above.
    CTVStripBase::OnUpdateHint(nHint);
}

void CTVBusStrip::UpdateContextMenu(CMenu* pPopup, CPoint point)
{
    pPopup->CheckMenuItem(ID_STRIP_BUS_METER, MF_BYCOMMAND | (IsMeterShown() ? MF_CHECKED : MF_UNCHECKED));
    // A mix of armed and disarmed parameters shows unchecked, which matches the command: choosing
    // it then arms them all.
    pPopup->CheckMenuItem(ID_TRACK_AUTOMATION_ARM, MF_BYCOMMAND | (AreParamsArmed() ? MF_CHECKED : MF_UNCHECKED));
    CTVStripBase::UpdateContextMenu(pPopup, point);
}

BOOL CTVBusStrip::OnContextCommand(UINT nId, CPoint point)
{
    switch (nId) {
    case ID_STRIP_BUS_METER:
        SetMeterShown(!IsMeterShown(), true);
        // The state is read again after the toggle, so the pane's meters are switched on only when
        // this strip's meter has just been shown, not when it was hidden.
        if (IsMeterShown() && GetPane())
            GetPane()->SetMetersOn(1);
        return 1;
    // The insert commands are reported as handled without doing anything here, which keeps them
    // from the base class.
    case ID_STRIP_INSERT_AUDIO_TRACK:
    case ID_STRIP_INSERT_MIDI_TRACK:
        return 1;
    case ID_STRIP_HIDE:
        // The pane takes the strip out of its rows.
        SetVisible(false, false);
        // SendMessage returns only after the parent has handled the command, so the strip has to
        // be hidden before this point for the parent to find it so.
        if (CWnd* pParent = GetParent())
            pParent->SendMessage(WM_COMMAND, ID_STRIP_HIDE, 0);
        return 1;
    case ID_TRACK_AUTOMATION_ARM:
        ToggleAutomationArm();
        SetModified();
        return 1;
    default:
        return CTVStripBase::OnContextCommand(nId, point);
    }
}

CString CTVBusStrip::GetName() const
{
    // For an aux this is the default name formed from the bus number, not the label that SetName
    // put in the name control.
    if (IsAux())
        return AuxBusDefaultName(m_nBus);
    CString strLabel;
    if (CTVNameControl* pName = GetNameControl())
        pName->GetNameText(&strLabel);
    return strLabel;
}

void CTVBusStrip::PaintHeader(CDC* pDC)
{
    TileHeaderPicture(pDC);
    pDC->Draw3dRect(&CTVStripBase::GetHeaderRect(), GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
    PaintHeaderExtra(pDC);
}

void CTVBusStrip::PaintHeaderExtra(CDC* pDC)
{
    CBitmap* pIcon = GetIcon();
    // ArrangeHeader turns header dragging off when the strip is too narrow, and the icon
    // disappears with it.
    if (!IsHeaderDragEnabled() || !pIcon || !pIcon->GetSafeHandle())
        return;
    CDC source;
    source.CreateCompatibleDC(pDC);
    CBitmap* pOld = source.SelectObject(pIcon);
    const RECT& rcHeader = CTVStripBase::GetHeaderRect();
    pDC->BitBlt(rcHeader.left + 2, rcHeader.top + 2, kIconWidth, kIconHeight, &source, 0, 0, SRCCOPY);
    // The icon must leave the memory DC before that DC goes: GDI does not delete a bitmap that is
    // still selected, and ReleaseIcon may delete this one later.
    source.SelectObject(pOld);
}

// Returns 1 only when a new source was connected. The checks run from left to right, so the engine
// is asked for a meter only once the project and the meter window are known to exist.
BOOL CTVBusStrip::ConnectMeter()
{
    // GetMeterSource hands out a reference, which is given back at once since the call only asks
    // whether a source is held.
    if (IVUMeter* pHeld = GetMeterSource()) {
        pHeld->Release();
        return 0;
    }
    CSeq* pSeq = GetSeq();
    IVUMeter* pMeter = nullptr;
    // Not before the strip has its meter window: a strip being made measures nothing yet.
    if (!IsMeterShown() || !pSeq || !GetMeter() || !GetMeter()->GetSafeHwnd() ||
        FAILED(CAudChannels::GetVUMeter(pSeq->GetAudDocument(), GetMeterTap(), m_nBus, &pMeter)))
        return 0;
    SetMeterSource(pMeter);
    // Drops the reference GetVUMeter returned; from here on the strip relies on the one
    // SetMeterSource holds.
    pMeter->Release();
    return 1;
}

void CTVBusStrip::GetClientSize(SIZE* pSize) const
{
    const RECT& rc = GetClientArea();
    *pSize = {rc.right - rc.left, rc.bottom - rc.top};
}

// Compares the kind alone, not the parameter index, and returns the first match or null.
CTVControl* CTVBusStrip::FindControl(const GUID& paramKind) const
{
    for (CTVControl* pControl : GetControls())
        if (pControl->GetParamKind() == paramKind)
            return pControl;
    return nullptr;
}

CTVControl* CTVBusStrip::CreateControl(const GUID& type, CTVControlSite* pSite, int nIndex)
{
    // The rule for this strip type and kind decides everything below: the control's class,
    // default, label, layout mask, and whether it takes an index.
    const CBusControlRule* pRule = FindBusControlRule(IsAux(), type);
    if (!pRule)
        return nullptr;
    CTVControl* pControl = MakeBusControl(pRule->control, pSite, m_nBus);
    double dDefault = pRule->dDefault;
    // The interleave's default is read from the engine for this bus and replaces the rule's.
    // Without an audio document, -1 is passed on to BusInterleaveDefault.
    if (pRule->control == EBusControl::kMainInterleave) {
        CAudDocument* pAud = GetSeq() ? GetSeq()->GetAudDocument() : nullptr;
        dDefault = BusInterleaveDefault(pAud ? pAud->GetVirtualBusInterleave(m_nBus) : -1);
    }
    CStripBinding binding;
    binding.strName = BusBindingName(IsAux(), m_nBus);
    binding.dDefault = dDefault;
    binding.connectionClass = pRule->bSwitch ? WidgetConnectionIds::kUngroupedKind : ParamConnectionIds::kStripKind;
    GetObjectType(&binding.ownerClass);
    binding.nOwner = m_nBus;
    binding.paramKind = type;
    binding.strKindName = pRule->nLabel ? CString(LoadResString(nullptr, pRule->nLabel)) : GetParamKindName(&type);
    // Only the kinds numbered by output bus keep the caller's index. If an aux returns to bus 2,
    // its return level is bound with 2 and its send level with -1, though OnCreate passes 2 for
    // both.
    binding.nIndex = pRule->bOutputBusIndex ? nIndex : -1;
    pControl->SetDefaultValue(dDefault);
    pControl->SetLayoutMask(pRule->nLayoutMask);
    if (pRule->control == EBusControl::kMainVolume)
        pControl->SetIdentity(BusStripIds::kMainVolumeIdentity);
    else if (pRule->control == EBusControl::kMainBalance)
        pControl->SetIdentity(BusStripIds::kMainBalanceIdentity);
    // After a failure the caller has nothing to free. OnCreate then leaves that slider's member
    // null, which SetConverted and ArrangeControls allow for.
    if (FAILED(pControl->Bind(binding))) {
        DestroyControl(pControl);
        return nullptr;
    }
    pControl->UpdateToolRect();
    return pControl;
}

// The control leaves its parameter and the strip's list before it is deleted, so neither is left
// pointing at freed memory.
void CTVBusStrip::DestroyControl(CTVControl* pControl)
{
    pControl->DisconnectFromParameter();
    RemoveControl(pControl);
    delete pControl;
}

void CTVBusStrip::AddBodyControl(CTVControl* pControl, int cx)
{
    // A body control starts one text row high; its final place comes from ArrangeControls.
    pControl->SetSize(cx, CTVControl::GetMetrics().nCharHeight, false);
    AddControl(pControl);
    pControl->UpdateToolRect();
}

void CTVBusStrip::BindBin(IFxChain* pChain)
{
    m_pFx->SetChain(pChain, CTVFXChainControl::kAudio, true);
}

void CTVBusStrip::DeleteOwnControls(CTVControl* pPort, CTVControl* pName)
{
    // The drop target has pointed at the bin since the constructor, so it must let go before the
    // loop below deletes the bin.
    GetDropTarget()->SetTargetControl(nullptr);
    // The cast gives the braced list a single element type, without which the loop would not
    // compile. The sliders are not in the list; they stay with the site.
    for (CTVControl* pControl : {static_cast<CTVControl*>(m_pFx), pPort, pName}) {
        pControl->DisconnectFromParameter();
        RemoveControl(pControl);
        delete pControl;
    }
    m_pFx = nullptr;
}

// Returns 0 both when there is nothing to convert and on success; a negative result makes OnCreate
// fail. The claim is tried last, so a project of a newer version never has one made. Its key joins
// kind and bus: a kind of 2 with bus 3 would give 2 * 65536 + 3 = 131075.
int CTVBusStrip::ConvertLevelsOfOldProject()
{
    CSeq* pSeq = GetSeq();
    // Bus objects are told from tracks (below 2048) by their kind in the high half.
    if (!pSeq || !IsOldLevelsVersion(pSeq->GetVersionText(0)) || !pSeq->ClaimOldLevels(GetKind() << 16 | m_nBus))
        return 0;
    return ConvertOldLevels();
}

int CTVBusStrip::SetConverted(CTVControl* pControl, double dValue)
{
    // A control that could not be made has nothing to convert; the strip stands without it.
    if (!pControl)
        return 0;
    // Shown and given to the parameter without coming back to the slider.
    pControl->CTVControl::SetValue(dValue, kFromParameter);
    const HRESULT hr = pControl->SetNormalized(dValue);
    // A failed HRESULT has its top bit set, so the cast gives a negative number: E_FAIL
    // (0x80004005) becomes -2147467259. Success codes such as S_FALSE, which is 1, are flattened
    // to 0.
    return FAILED(hr) ? static_cast<int>(hr) : 0;
}

// Runs first in each ArrangeControls: it resets the layout manager and settles the name and the
// size buttons, whose edges the later groups are measured from.
void CTVBusStrip::ArrangeHeader()
{
    m_layout.ResetLayout();
    const RECT& rcHeader = CTVStripBase::GetHeaderRect();
    const int nButtons = 2 * CTVSizeButton::kWidth;
    CTVNameControl* pName = GetNameControl();
    // A negative first width leaves the name as it is, neither sized nor placed.
    if (pName && pName->GetFirstWidth() >= 0) {
        const CBusNameWidth width =
            BusNameWidth(pName->GetFirstWidth(), rcHeader.right - rcHeader.left, nButtons, GetMinNameWidth());
        // The name keeps 2 pixels clear above and below: in a header 18 high it becomes 14 high.
        pName->SetSize(width.nWidth, rcHeader.bottom - rcHeader.top - 4, false);
        if (width.bHidden) {
            pName->SetVisible(false, false);
        } else {
            POINT cursor{kNameLeft, rcHeader.top + kHeaderRowTop};
            m_layout.LayoutGroup(&cursor, {pName}, 0, 0, 0, false, true);
        }
    }
    // The buttons are set against the right edge. With a header ending at 300 and buttons 12 wide,
    // they start at 276.
    POINT cursor{rcHeader.right - nButtons, rcHeader.top + kHeaderRowTop};
    m_layout.LayoutGroup(&cursor, {GetMinimizeButton(), GetMaximizeButton()}, 0, 0, 2, true, true);
    // Dragging needs room for the whole icon to the left of the minimize button.
    SetHeaderDragEnabled(GetMinimizeButton()->GetRect().left > kIconWidth);
}

void CTVBusStrip::LayoutBin(POINT* pCursor)
{
    const int nUnit = CTVControl::GetMetrics().WideColumn();
    const int nUnits =
        BusBinWidthUnits(m_pFx->GetWidthUnits(), CTVLayoutMgr::CountColumns(GetClientArea().right, 1));
    // The width is the units plus the gaps between them: 3 units of 50 give 2 * 3 + 3 * 50 = 156,
    // the same as the 3 * nWide + 6 used when the window is created. The height is left unchanged.
    m_pFx->SetSize((nUnits - 1) * kGroupGap + nUnits * nUnit, m_pFx->GetSize().cy, false);
    m_layout.LayoutGroup(pCursor, {m_pFx}, GetMinimizeButton()->GetRect().left, kGroupGap, 2, false, false);
}

// Aux strip ----------------------------------------------------------------------------------

CTVAuxStrip::CTVAuxStrip(CTVBaseView* pPane, int nBus) : CTVBusStrip(pPane, nBus)
{
    SetKind(kAuxBus);
    AcquireIcon(g_auxIcon, IDB_BUS_AUX_ICON_8BIT, IDB_BUS_AUX_ICON);
    m_pPort = new CTVAuxPortCtrl(this, nBus);
    m_pPort->SetLayoutMask(1 << (kLayoutIo - 1));
    m_pName = new CTVAuxBusNameControl(this);
    m_pName->SetIdentity(CTVNameControl::kIdentity);
    m_pName->SetSize(GetNameWidth(), 14, false);
    AddControl(m_pName);
}

CTVAuxStrip::~CTVAuxStrip()
{
    // The bin shows the loop's chain, so it goes before the loop is released.
    DeleteOwnControls(m_pPort, m_pName);
    if (m_pLoop)
        m_pLoop->Release();
    ReleaseIcon(g_auxIcon);
}

void CTVAuxStrip::GetObjectType(GUID* pType) const
{
    *pType = BusStripIds::kAuxBusType;
}

int CTVAuxStrip::GetMeterTap() const
{
    return kTapAuxOutput;
}

CBitmap* CTVAuxStrip::GetIcon() const
{
    return &g_auxIcon.picture;
}

CTVNameControl* CTVAuxStrip::GetNameControl() const
{
    return m_pName;
}

void CTVAuxStrip::SetName(const CString& strName)
{
    m_pName->SetLabel(strName);
}

// Leaves the name, the output bus and the bin untouched when the project or the loop is missing;
// the output bus is then still -1 in a new strip.
void CTVAuxStrip::BindLoop()
{
    CSeq* pSeq = GetSeq();
    IFxChain* pChain = nullptr;
    IFxLoop* pLoop = nullptr;
    if (!pSeq || !pSeq->GetFxLoop(m_nBus, &pLoop, &pChain) || !pLoop)
        return;
    if (m_pLoop)
        m_pLoop->Release();
    // The reference that came from GetFxLoop is kept as the strip's own, so there is no AddRef;
    // the destructor releases it.
    m_pLoop = pLoop;
    SetName(m_pLoop->GetName());
    m_nOutputBus = m_pLoop->GetOutputBus();
    if (pChain)
        BindBin(pChain);
}

int CTVAuxStrip::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CTVBusStrip::OnCreate(lpCreateStruct) == -1)
        return -1;
    const int nWide = CTVControl::GetMetrics().WideColumn();
    m_pFx->SetSize(3 * nWide + 6, CTVControl::GetMetrics().nCharHeight, false);
    // Must come before the sliders are made, because it sets m_nOutputBus, which they are bound
    // with.
    BindLoop();
    m_pFx->SetIdentity(CTVFXChainControl::kIdentity);
    AddBodyControl(m_pFx, 3 * nWide + 6);
    AddBodyControl(m_pPort, 9 + 4 * nWide);
    // Runs parallel to kAuxSliderKinds: entry i receives the control of kind i, so the two orders
    // must change together.
    CTVControl** sliders[] = {&m_pSend, &m_pReturn, &m_pSendBalance, &m_pReturnBalance};
    for (size_t i = 0; i < std::size(sliders); ++i)
        if ((*sliders[i] = CreateControl(kAuxSliderKinds[i], this, m_nOutputBus)))
            AddBodyControl(*sliders[i], 3 + 2 * nWide);
    const POINT ptName{kNameLeft, 0};
    m_pName->MoveTo(&ptName, false);
    m_pName->UpdateToolRect();
    CreateMeter(lpCreateStruct->cx);
    // Conversion comes last because it writes to the sliders made above. Returning -1 from
    // OnCreate makes the window's creation fail.
    return ConvertLevelsOfOldProject() < 0 ? -1 : 0;
}

// Values and controls are paired by position. The first failure ends the loop, leaving later
// sliders unconverted. The project pointer needs no test, since ConvertLevelsOfOldProject has made
// it.
int CTVAuxStrip::ConvertOldLevels()
{
    CSeq* pSeq = GetSeq();
    const auto stored = [&](int nControl) { return pSeq->GetCurrentCtrlValue(-1, m_nBus, nControl); };
    const double values[] = {
        OldAuxLevelToFader(stored(kOldAuxSendControl), 127),
        OldAuxLevelToFader(stored(kOldAuxReturnControl), 0),
        OldAuxBalance(stored(kOldAuxSendBalanceControl)),
        OldAuxBalance(stored(kOldAuxReturnBalanceControl)),
    };
    CTVControl* controls[] = {m_pSend, m_pReturn, m_pSendBalance, m_pReturnBalance};
    for (size_t i = 0; i < std::size(controls); ++i)
        if (const int nResult = SetConverted(controls[i], values[i]); nResult < 0)
            return nResult;
    return 0;
}

// The engine's loop holds the name. It is renamed first, and the hint then makes aux strips read
// their names back from their loops.
void CTVAuxStrip::OnStripNotify(const CString& strText)
{
    if (m_pLoop)
        m_pLoop->SetName(strText);
    UpdateAllViews(kHintNames, -1);
}

void CTVAuxStrip::OnUpdateHint(int nHint)
{
    if (nHint == kHintNames && m_pLoop) {
        SetName(m_pLoop->GetName());
        Invalidate();
    }
    if (nHint == kHintBusConfiguration && m_pLoop) {
        const int nOutput = m_pLoop->GetOutputBus();
        // Only a real change of output rebinds the controls; other configuration changes just
        // reach the base, which repaints.
        if (nOutput != m_nOutputBus) {
            m_nOutputBus = nOutput;
            OnObjectChanged();
        }
    }
    CTVBusStrip::OnUpdateHint(nHint);
}

// Reads m_nOutputBus, so callers store the new bus before calling. Controls without a parameter
// are skipped.
void CTVAuxStrip::OnObjectChanged()
{
    for (CTVControl* pControl : GetControls()) {
        if (!pControl->IsBound())
            continue;
        // The return's parameters are numbered by the output bus; the send's by none (-1).
        const CBusControlRule* pRule = FindBusControlRule(true, pControl->GetParamKind());
        const int nIndex = pRule && pRule->bOutputBusIndex ? m_nOutputBus : -1;
        pControl->Rebind(m_nBus, nIndex);
    }
    Invalidate();
}

int CTVAuxStrip::GetAuxOutputPort(int) const
{
    // Output ports are negative and count down from -1: bus 0 gives -1 and bus 2 gives -3. An
    // unset output (-1) also gives -1, the port of bus 0.
    return m_nOutputBus >= 0 ? -1 - m_nOutputBus : -1;
}

// Does nothing when the bus is unchanged or no loop is held. Otherwise the loop gets its new
// output before the bus track's streams are refreshed and the return controls rebound.
void CTVAuxStrip::SetAuxOutputPort(int, int nPort)
{
    const int nBus = PortToVirtualBus(nPort);
    if (nBus == m_nOutputBus || !m_pLoop)
        return;
    m_nOutputBus = nBus;
    m_pLoop->SetOutputBus(nBus);
    if (CSeq* pSeq = GetSeq())
        pSeq->RefreshBusTrackStreams(pSeq->GetTrack(CTrack::kBusTrackNumber));
    OnObjectChanged();
}

BOOL CTVAuxStrip::ShowSelectedEffect()
{
    return ShowSelectedBinEffect(m_pFx, GetDocument(), kEffectPropsAuxForm);
}

void CTVAuxStrip::ArrangeControls()
{
    ArrangeHeader();
    const RECT& rcHeader = CTVStripBase::GetHeaderRect();
    const int xLimit = GetMinimizeButton()->GetRect().left;
    POINT cursor{m_pName->GetRect().right + 3, rcHeader.top + kHeaderRowTop};
    const auto group = [&](std::vector<CTVControl*> controls) {
        // The list is a copy, so removing sliders that could not be made does not affect the
        // members.
        std::erase(controls, nullptr);
        m_layout.LayoutGroup(&cursor, controls, 0, 0, 2, true, false);
        // The gap is added only while the cursor stays in a row. At the left margin a new row has
        // begun, and it would otherwise start 3 pixels too far right.
        if (cursor.x != CTVLayoutMgr::kLeftMargin)
            cursor.x += 3;
    };
    group({m_pSend, m_pSendBalance});
    group({m_pReturn, m_pReturnBalance});
    m_layout.LayoutGroup(&cursor, {m_pPort}, xLimit, 3, 2, false, false);
    LayoutBin(&cursor);
    CTVStripBase::ArrangeControls();
}

// Main strip ---------------------------------------------------------------------------------

CTVMainStrip::CTVMainStrip(CTVBaseView* pPane, int nBus) : CTVBusStrip(pPane, nBus)
{
    SetKind(kMainBus);
    // Sets the starting tap. GetMeterTap returns this location, so ConnectMeter follows it, while
    // an aux strip's tap is fixed.
    SetMeterLocation(kTapBusPostMixer);
    AcquireIcon(g_mainIcon, IDB_BUS_MAIN_ICON_8BIT, IDB_BUS_MAIN_ICON);
    m_pPort = new CTVMainAudioPortCtrl(this, nBus);
    m_pPort->SetLayoutMask(1 << (kLayoutIo - 1));
    m_pName = new CTVMainBusNameCtrl(this, nBus);
    m_pName->SetIdentity(CTVNameControl::kIdentity);
    CString strName;
    // The name control works out its own text for the bus, which is then set as its label.
    m_pName->GetNameText(&strName);
    m_pName->SetLabel(strName);
    m_pName->SetSize(GetNameWidth(), 14, false);
    AddControl(m_pName);
}

CTVMainStrip::~CTVMainStrip()
{
    DeleteOwnControls(m_pPort, m_pName);
    // Released whenever held: the project may have lost its master buses meanwhile.
    if (m_pMaster)
        m_pMaster->Release();
    ReleaseIcon(g_mainIcon);
}

int CTVMainStrip::GetMeterTap() const
{
    return GetMeterLocation();
}

CBitmap* CTVMainStrip::GetIcon() const
{
    return &g_mainIcon.picture;
}

CTVNameControl* CTVMainStrip::GetNameControl() const
{
    return m_pName;
}

BOOL CTVMainStrip::GetMasterFxChain(IFxChain** ppChain)
{
    *ppChain = nullptr;
    // GetFxMaster writes straight into m_pMaster, so the held reference must be released first or
    // it would be lost.
    if (m_pMaster) {
        m_pMaster->Release();
        m_pMaster = nullptr;
    }
    CSeq* pSeq = GetSeq();
    // TRUE promises a master bus, not a chain: *ppChain can still be null, which is why OnCreate
    // tests both.
    return pSeq && pSeq->GetFxMaster(m_nBus, &m_pMaster, ppChain) && m_pMaster;
}

int CTVMainStrip::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CTVBusStrip::OnCreate(lpCreateStruct) == -1)
        return -1;
    const int nWide = CTVControl::GetMetrics().WideColumn();
    // The main bus's controls are made with -1, as no output bus numbers their parameters.
    if ((m_pVolume = CreateControl(PARAMKIND_AudioVolume, this, -1)))
        AddBodyControl(m_pVolume, 3 + 2 * nWide);
    if ((m_pBalance = CreateControl(PARAMKIND_AudioPan, this, -1)))
        AddBodyControl(m_pBalance, 3 + 2 * nWide);
    if ((m_pInterleave = CreateControl(BusStripIds::kInterleaveKind, this, -1)))
        AddBodyControl(m_pInterleave, nWide);
    AddBodyControl(m_pPort, 9 + 4 * nWide);
    if (GetSeq() && GetSeq()->GetFxMasterCount() > 0) {
        IFxChain* pChain = nullptr;
        if (GetMasterFxChain(&pChain) && pChain)
            BindBin(pChain);
    }
    m_pFx->SetIdentity(CTVFXChainControl::kIdentity);
    AddBodyControl(m_pFx, 3 * nWide + 6);
    const POINT ptName{kNameLeft, 0};
    m_pName->MoveTo(&ptName, false);
    m_pName->UpdateToolRect();
    CreateMeter(lpCreateStruct->cx);
    return ConvertLevelsOfOldProject() < 0 ? -1 : 0;
}

int CTVMainStrip::ConvertOldLevels()
{
    CSeq* pSeq = GetSeq();
    const int nNumber = OldMainBusLevelNumber(m_nBus);
    const int nControl = OldMainBusLevelControl(m_nBus);
    // The engine's configuration names no level law: the square law, its default, holds.
    const CBusVolumeBalance levels = OldMainBusLevels(pSeq->GetCurrentCtrlValue(-1, nNumber, nControl),
                                                      pSeq->GetCurrentCtrlValue(-1, nNumber + 1, nControl), true);
    // If the volume fails, the balance is not attempted.
    if (const int nResult = SetConverted(m_pVolume, levels.dVolume); nResult < 0)
        return nResult;
    return SetConverted(m_pBalance, levels.dBalance);
}

void CTVMainStrip::OnUpdateHint(int nHint)
{
    if (nHint == kHintBusConfiguration) {
        // The name is marked dirty before its repaint is requested; the base then handles the same
        // hint.
        m_pName->SetDirty(true);
        InvalidateControl(m_pName);
    }
    CTVBusStrip::OnUpdateHint(nHint);
}

BOOL CTVMainStrip::ShowSelectedEffect()
{
    return ShowSelectedBinEffect(m_pFx, GetDocument(), kEffectPropsMainForm);
}

void CTVMainStrip::ArrangeControls()
{
    ArrangeHeader();
    const RECT& rcHeader = CTVStripBase::GetHeaderRect();
    POINT cursor{m_pName->GetRect().right + 3, rcHeader.top + kHeaderRowTop};
    // Sliders that could not be made are dropped, but the port exists from the constructor on, so
    // the group is never empty.
    std::vector<CTVControl*> group{m_pVolume, m_pBalance, m_pInterleave, m_pPort};
    std::erase(group, nullptr);
    m_layout.LayoutGroup(&cursor, group, GetMinimizeButton()->GetRect().left, 3, 2, false, false);
    LayoutBin(&cursor);
    CTVStripBase::ArrangeControls();
}

// Creation -----------------------------------------------------------------------------------

CTVBusStrip* CreateBusStripWindow(CTVBusStrip* pStrip)
{
    if (!pStrip->CreateStrip()) {
        // The argument is dead after a failure, so callers must go on with the returned pointer.
        // The virtual destructor lets go of the icon and the engine object.
        delete pStrip;
        return nullptr;
    }
    return pStrip;
}

CTVBusStrip* CreateBusStrip(CTVBaseView* pPane, bool bAux, int nBus)
{
    // The two strip classes share only a base, so both pointers are cast to it to give the
    // conditional expression one type.
    return CreateBusStripWindow(bAux ? static_cast<CTVBusStrip*>(new CTVAuxStrip(pPane, nBus))
                                     : static_cast<CTVBusStrip*>(new CTVMainStrip(pPane, nBus)));
}
