// The MIDI track strip's text boxes: their texts, the setters that change port, channel, bank,
// patch and input through them, their pop-up menus and the arrow-key steps.
#include <bit>

#include "commands/BankPatchNames.h"
#include "commands/ui/PatchBrowserDlg.h"
#include "console/ui/MidiStripBoxes.h"
#include "console/ui/MidiTrackStrip.h"
#include "console/ui/ZentConsoleView.h"
#include "console/ui/resources.h"
#include "editing/BaseDocument.h"
#include "editing/EditGuard.h"
#include "engine/Instrument.h"
#include "engine/MidiPort.h"
#include "engine/NameList.h"
#include "foundation/ResString.h"
#include "instruments/InstrumentMap.h"
#include "instruments/Instruments.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/SystemMetrics.h"
#include "shell/ui/ZentrickDoc.h"

namespace {

// Directions handed on as nDirection to the Step helpers; StepControlUp and StepControlDown differ
// in nothing else.
constexpr int kUp = -1;
constexpr int kDown = 1;

// What a strip's text box needs of the track, read once per change.
struct CTrackRouting
{
    // These defaults stand for a strip without a track: port 0, and -1 for no channel, bank or
    // patch. RoutingOf fills the members by position, so their order must match its braces.
    int nPort = 0;
    int nChannel = -1;
    int nBank = -1;
    int nPatch = -1;
};

// Gives a snapshot, not a live view: a routing taken before a setter writes to the track keeps the
// old values. Callers that need the new value must call it again or pass the value separately. A
// null track yields the defaults, which lets the text refreshers run without a track.
CTrackRouting RoutingOf(CTrack* pTrack)
{
    CTrackRouting routing;
    if (pTrack) {
        CTrackProps& props = pTrack->GetProps();
        routing = {props.GetPort(), props.GetChannel(), props.GetBank(), props.GetPatch()};
    }
    return routing;
}

} // namespace

// Texts --------------------------------------------------------------------------------------

CString CMidiTrackStrip::FormatPortText(int nPort, int nChannel)
{
    CBaseDocument* pDoc = GetDocument();
    return FormatMidiPortLine(pDoc ? pDoc->GetSeq() : nullptr, nPort, nChannel);
}

CString CMidiTrackStrip::FormatPortTip(const CString& strText)
{
    return LoadResString(nullptr, IDS_CONSOLE_STRIP_OUTPUT_TIP) + strText;
}

CString CMidiTrackStrip::FormatPatchTip(const CString& strText)
{
    return LoadResString(nullptr, IDS_CONSOLE_STRIP_PATCH_TIP) + strText;
}

// The port comes from the caller, but the channel is read from the track, so the text can be built
// for a port the track does not have yet.
void CMidiTrackStrip::RefreshPortText(int nPort)
{
    const CString strText = FormatPortText(nPort, RoutingOf(GetTrack()).nChannel);
    const CString strTip = FormatPortTip(strText);
    SetBoxText(kStripOutputBox, strText, &strTip);
}

void CMidiTrackStrip::RefreshChannelText(int nChannel)
{
    SetBoxText(kStripChannelBox, ChannelBoxText(nChannel), nullptr);
}

// Port and channel are parameters because SetPort and SetChannel call this before the track holds
// the new values. The track's own bank goes along as the fallback when nBank has no name.
void CMidiTrackStrip::RefreshBankText(int nBank, int nPort, int nChannel)
{
    // Stored before the box is looked up, so the shown bank stays right on a strip without a bank
    // box; SetPort, SetChannel and SetPatch take the patch names from it.
    m_nShownBank = nBank;
    if (!FindControlInfo(kStripBankBox))
        return;
    const CString strText = BankBoxText(m_nShownBank, RoutingOf(GetTrack()).nBank,
                                        GetAssignedInstrument(nPort, nChannel), GetPortInstrument(nPort, nChannel));
    const CString strTip = CString(LoadResString(nullptr, IDS_CONSOLE_STRIP_BANK_LABEL)) + " " + strText;
    SetBoxText(kStripBankBox, strText, &strTip);
}

// nPatchPlusOne is the patch number shifted by one, so that no patch (-1) arrives as 0 and patch 0
// as 1. Only the text changes here; SetPatch builds the matching tip afterwards.
void CMidiTrackStrip::RefreshPatchText(int nPort, int nChannel, int nBank, int nPatchPlusOne)
{
    IInstrument* pInstrument = GetPortInstrument(nPort, nChannel);
    CNameList* pList = pInstrument ? pInstrument->GetPatchNames(nBank) : nullptr;
    if (FindControlInfo(kStripPatchBox))
        SetBoxText(kStripPatchBox, PatchBoxText(pList, nPatchPlusOne), nullptr);
    // GetPatchNames hands over a reference that must be given back on every path, with or without
    // a patch box, and only after PatchBoxText has read the names.
    if (pList)
        pList->Release();
}

// Does nothing for a box the strip lacks or one without a text, so the refreshers can be called
// whichever boxes exist.
void CMidiTrackStrip::SetBoxText(EStripControlIds id, const CString& strText, const CString* pTip)
{
    ControlInfo* pInfo = FindControlInfo(id);
    if (!pInfo || !pInfo->pText)
        return;
    *pInfo->pText = strText;
    // With a null pTip the old tip stays. The channel and patch boxes are refreshed that way, and
    // SetChannel and SetPatch renew their tips themselves.
    if (pTip)
        UpdateControlTip(*pInfo, pTip);
    RepaintControl(id);
}

void CMidiTrackStrip::UpdateInputText(int /*nIgnored*/)
{
    const CString strText = InputBoxText(GetInputMask());
    const CString strTip = LoadResString(nullptr, IDS_CONSOLE_STRIP_SOURCE_TIP) + strText;
    SetBoxText(kStripInputBox, strText, &strTip);
}

// Setters ------------------------------------------------------------------------------------

void CMidiTrackStrip::SetPort(int nPort, int nChannel, int nFlags)
{
    CTrack* pTrack = GetTrack();
    RefreshPortText(nPort);
    RefreshBankText(m_nShownBank, nPort, nChannel);
    RefreshPatchText(nPort, nChannel, m_nShownBank, RoutingOf(pTrack).nPatch + 1);
    // Without kPush, or without a track, the call ends with the texts: no pause of the engine, no
    // modified mark and no hint.
    if ((nFlags & kPush) && pTrack) {
        {
            // A new port rebinds the track's parameters, which the play thread reads.
            CBaseDocument* pDoc = GetDocument();
            CPauseEngine guard(pDoc ? pDoc->GetSeq() : nullptr);
            pTrack->SetPort(nPort);
        }
        // Marking and notifying wait until the guard's block has closed, so the engine is paused
        // only for the port change itself and not while others react to the hint.
        MarkDocumentModified();
        NotifyTrackHint(kHintTrackOutput);
    }
}

void CMidiTrackStrip::SetChannel(int nChannel, int nFlags)
{
    CTrack* pTrack = GetTrack();
    // Read before the push, so routing.nChannel may still be the old channel. The calls below
    // therefore pass nChannel and take only port and patch from the snapshot.
    const CTrackRouting routing = RoutingOf(pTrack);
    RefreshBankText(m_nShownBank, routing.nPort, nChannel);
    RefreshChannelText(nChannel);
    if ((nFlags & kPush) && pTrack) {
        // The channel has to be in the track before SetPatch runs, because SetPatch reads the
        // routing afresh and picks the patch names by the track's channel.
        pTrack->GetProps().SetChannel(nChannel);
        SetPatch(routing.nPatch, kPush);
        RefreshPatchText(routing.nPort, nChannel, m_nShownBank, routing.nPatch + 1);
        // Sent only after channel and patch are stored in the track. A document of another class
        // is skipped, while the change is still marked and announced.
        if (auto* pDoc = dynamic_cast<CZentrickDoc*>(GetDocument()))
            pDoc->SendTrackPatch(GetTrackNumber());
        MarkDocumentModified();
        NotifyTrackHint(kHintTrackOutput);
    }
    // RefreshChannelText sets the text without a tip, so the tip is copied from the box here. This
    // also runs without kPush.
    if (const ControlInfo* pInfo = FindControlInfo(kStripChannelBox); pInfo && pInfo->pText)
        UpdateControlTip(*pInfo, pInfo->pText.get());
    // Remote control addresses each control by the track's channel.
    for (int nId : {kStripChorusSend, kStripReverbSend, kStripMute, kStripSolo, kStripArm, kStripPan, kStripVolume}) {
        // Controls the strip lacks, or that are not continuous controls, fail the cast and are
        // passed over. An address cannot hold -1, so a track without a channel gets 0, the same
        // value as channel index 0.
        if (auto* pControl = dynamic_cast<CZentConsoleControl*>(GetControl(nId)))
            pControl->GetControlAddress()[3] = nChannel < 0 ? 0 : nChannel;
    }
}

// With kPush the order is: store the bank, push the unchanged patch again under it, rebuild the
// patch text, then show the bank. Without kPush only the bank text and the shown bank change.
void CMidiTrackStrip::SetBank(int nBank, int nFlags)
{
    CTrack* pTrack = GetTrack();
    if ((nFlags & kPush) && pTrack) {
        pTrack->GetProps().SetBank(nBank);
        const CTrackRouting routing = RoutingOf(pTrack);
        SetPatch(routing.nPatch, kPush);
        // SetPatch has just drawn the patch name from m_nShownBank, which is still the previous
        // bank until RefreshBankText runs below. This call replaces it with the name from nBank.
        RefreshPatchText(routing.nPort, routing.nChannel, nBank, routing.nPatch + 1);
        MarkDocumentModified();
        NotifyTrackHint(kHintTrackBank);
    }
    const CTrackRouting routing = RoutingOf(pTrack);
    RefreshBankText(nBank, routing.nPort, routing.nChannel);
}

// Patch names come from the shown bank, not from the track's bank, so a caller that changes both
// must call SetBank first. SetChannel and SetBank also use this method to push an unchanged patch
// again.
void CMidiTrackStrip::SetPatch(int nPatch, int nFlags)
{
    CTrack* pTrack = GetTrack();
    const CTrackRouting routing = RoutingOf(pTrack);
    RefreshPatchText(routing.nPort, routing.nChannel, m_nShownBank, nPatch + 1);
    if ((nFlags & kPush) && pTrack) {
        pTrack->GetProps().SetPatch(nPatch);
        MarkDocumentModified();
        NotifyTrackHint(kHintTrackPatch);
    }
    // The tip is built from the text the box now holds, so it must follow RefreshPatchText; box
    // and tip then name the patch alike.
    if (const ControlInfo* pInfo = FindControlInfo(kStripPatchBox); pInfo && pInfo->pText) {
        const CString strTip = FormatPatchTip(*pInfo->pText);
        UpdateControlTip(*pInfo, &strTip);
    }
}

void CMidiTrackStrip::SetMidiInput(int nKind, int nChannel)
{
    // Commands past the menu's sixteen channels name no channel a mask can hold.
    if (nKind == 3 && (nChannel < 0 || nChannel > 15))
        return;
    CZentConsoleView* pView = GetConsoleView();
    // Lives until the method returns, so it covers the mask change, the armed count and the hint,
    // not just the locked section.
    CMeterTimerPause pause(pView, 1);
    CTrack* pTrack = GetTrack();
    if (pTrack) {
        // The meter tick reads the input mask under the strip lock.
        if (pView)
            pView->EnterStripLock();
        // A channel sets the bit of its zero-based index: nChannel 4 gives 0x10. The range check
        // above keeps the shift within bits 0 to 15. Each choice replaces the whole mask, so
        // picking a channel drops omni and any other channels.
        const DWORD dwMask = nKind == 2 ? kInputOmniBit : nKind == 3 ? 1u << nChannel : 0u;
        pTrack->GetProps().SetInputMask(dwMask, 0xFFFFFFFFu);
        if (pView)
            pView->LeaveStripLock();
    }
    // Without an input an armed track records nothing, so it leaves the view's armed count.
    if (nKind == 0) {
        // Passes the track's own arm flag back with kShow and without kPush.
        SetArm(pTrack ? pTrack->GetProps().GetRecordArm() : 0, kShow, 0, FALSE);
        if (m_bRegisteredArmed) {
            if (pView)
                pView->DecrementArmedCount();
            // Cleared together with the decrement, so choosing none a second time does not lower
            // the view's count again.
            m_bRegisteredArmed = FALSE;
        }
    }
    UpdateInputText(0);
    MarkDocumentModified();
    NotifyTrackHint(kHintTrackProps);
}

// Menus --------------------------------------------------------------------------------------

UINT CMidiTrackStrip::TrackBoxMenu(CMenu& menu, int nBoxId)
{
    const ControlInfo* pInfo = FindControlInfo(nBoxId);
    if (!pInfo || !GetSafeHwnd())
        return 0;
    // The box's rectangle is in the strip's client coordinates and the menu wants screen
    // coordinates; the lower left corner makes the menu drop from the box.
    CPoint at(pInfo->rect.left, pInfo->rect.bottom);
    ClientToScreen(&at);
    return static_cast<UINT>(menu.TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD, at.x, at.y, this));
}

void CMidiTrackStrip::ShowPortMenu()
{
    CBaseDocument* pDoc = GetDocument();
    const COutPortMap ports(pDoc ? pDoc->GetSeq() : nullptr);
    CMenu menu;
    if (!FindControlInfo(kStripOutputBox) || ports.GetPortCount() <= 0 || !menu.CreatePopupMenu())
        return;
    const CTrackRouting routing = RoutingOf(GetTrack());
    // An item's id is kFirstPort plus the port, which OnPortCommand subtracts again: port 2
    // becomes kFirstPort + 2 and comes back as 2.
    for (int nPort = 0; nPort < ports.GetPortCount(); ++nPort)
        menu.AppendMenu(MF_STRING | (nPort == routing.nPort ? MF_CHECKED : 0u),
                        MidiStripMenu::kFirstPort + static_cast<UINT>(nPort), FormatPortText(nPort, routing.nChannel));
    if (const UINT nCommand = TrackBoxMenu(menu, kStripOutputBox))
        OnPortCommand(nCommand);
}

void CMidiTrackStrip::ShowChannelMenu()
{
    CMenu menu;
    if (!FindControlInfo(kStripChannelBox) || !menu.CreatePopupMenu())
        return;
    const int nCurrent = RoutingOf(GetTrack()).nChannel;
    // The loop starts at -1, the entry for no channel. Its cast wraps around, so the sum is
    // kFirstChannel - 1, and the signed subtraction in OnChannelCommand turns that back into -1.
    // The id just below kFirstChannel must therefore stay reserved.
    for (int nChannel = -1; nChannel <= 15; ++nChannel)
        menu.AppendMenu(MF_STRING | (nChannel == nCurrent ? MF_CHECKED : 0u),
                        MidiStripMenu::kFirstChannel + static_cast<UINT>(nChannel), ChannelBoxText(nChannel));
    if (const UINT nCommand = TrackBoxMenu(menu, kStripChannelBox))
        OnChannelCommand(nCommand);
}

void CMidiTrackStrip::ShowBankMenu()
{
    CTrack* pTrack = GetTrack();
    CMenu menu;
    if (!FindControlInfo(kStripBankBox) || !menu.CreatePopupMenu())
        return;
    const int nCurrent = RoutingOf(pTrack).nBank;
    // OnBankCommand has no case for this item; it gets -1 only as long as kBankNone is kFirstBank
    // - 1.
    menu.AppendMenu(MF_STRING | (nCurrent == -1 ? MF_CHECKED : 0u), MidiStripMenu::kBankNone,
                    LoadResString(nullptr, IDS_CONSOLE_STRIP_BANK_NONE));
    IInstrument* pInstrument = pTrack ? pTrack->GetProps().GetInstrument() : nullptr;
    // Bank numbers need not be consecutive, so the id carries the bank itself and not its place in
    // the list: bank 129 gets kFirstBank + 129, with a text starting "129-".
    for (int nBank : GetInstrumentBanks(pInstrument)) {
        CString strText;
        strText.Format("%u-%s", static_cast<unsigned>(nBank), static_cast<LPCTSTR>(GetBankName(pInstrument, nBank)));
        menu.AppendMenu(MF_STRING | (nBank == nCurrent ? MF_CHECKED : 0u),
                        MidiStripMenu::kFirstBank + static_cast<UINT>(nBank), strText);
    }
    if (const UINT nCommand = TrackBoxMenu(menu, kStripBankBox))
        OnBankCommand(nCommand);
}

void CMidiTrackStrip::ShowPatchMenu()
{
    CTrack* pTrack = GetTrack();
    CMenu menu;
    if (!FindControlInfo(kStripPatchBox) || !menu.CreatePopupMenu())
        return;
    const CTrackRouting routing = RoutingOf(pTrack);
    IInstrument* pInstrument = pTrack ? pTrack->GetProps().GetInstrument() : nullptr;
    // Lists the names of the track's bank. Without an instrument the list is null, and
    // FillPatchMenu is still called with it.
    CNameList* pList = pInstrument ? pInstrument->GetPatchNames(routing.nBank) : nullptr;
    FillPatchMenu(menu, pList, PatchMenuRows(GetSystemMetrics(SM_CYSCREEN), GetSystemMetrics(SM_CYMENU)),
                  routing.nPatch);
    if (pList)
        pList->Release();
    if (const UINT nCommand = TrackBoxMenu(menu, kStripPatchBox))
        OnPatchCommand(nCommand);
}

void CMidiTrackStrip::ShowInputMenu()
{
    CMenu menu;
    if (!FindControlInfo(kStripInputBox) || IsTransportPlaying() || IsTransportRecording() || !menu.CreatePopupMenu())
        return;
    const DWORD dwMask = GetInputMask();
    menu.AppendMenu(MF_STRING | (dwMask == 0 ? MF_CHECKED : 0u), MidiStripMenu::kInputNone,
                    LoadResString(nullptr, IDS_CONSOLE_STRIP_INPUT_NONE));
    menu.AppendMenu(MF_STRING | ((dwMask & kInputOmniBit) ? MF_CHECKED : 0u), MidiStripMenu::kInputOmni,
                    LoadResString(nullptr, IDS_CONSOLE_STRIP_INPUT_OMNI));
    // The menu checks at most one channel although the mask can hold several. With 0x0024, bits 2
    // and 5 are set, the lowest is 2, and the item for channel 3 is checked. The omni item is
    // judged separately.
    const int nLowest = (dwMask & 0xFFFFu) ? std::countr_zero(dwMask & 0xFFFFu) : -1;
    for (int nChannel = 0; nChannel <= 15; ++nChannel) {
        CString strText;
        strText.Format(LoadResString(nullptr, IDS_CONSOLE_STRIP_INPUT_CHANNEL_ITEM), nChannel + 1);
        menu.AppendMenu(MF_STRING | (nChannel == nLowest ? MF_CHECKED : 0u),
                        MidiStripMenu::kFirstInputChannel + static_cast<UINT>(nChannel), strText);
    }
    if (const UINT nCommand = TrackBoxMenu(menu, kStripInputBox))
        OnInputCommand(nCommand);
}

void CMidiTrackStrip::OnPortCommand(UINT nCommand)
{
    SetPort(static_cast<int>(nCommand - MidiStripMenu::kFirstPort), RoutingOf(GetTrack()).nChannel, kPush | kShow);
}

void CMidiTrackStrip::OnChannelCommand(UINT nCommand)
{
    SetChannel(static_cast<int>(nCommand) - static_cast<int>(MidiStripMenu::kFirstChannel), kPush | kShow);
}

void CMidiTrackStrip::OnBankCommand(UINT nCommand)
{
    SetBank(static_cast<int>(nCommand) - static_cast<int>(MidiStripMenu::kFirstBank), kPush | kShow);
}

void CMidiTrackStrip::OnPatchCommand(UINT nCommand)
{
    SetPatch(static_cast<int>(nCommand) - static_cast<int>(MidiStripMenu::kFirstPatch), kPush | kShow);
}

// Ids outside the two fixed items and the channel range are ignored, so the subtraction yields an
// index counted from kFirstInputChannel and never a negative one.
void CMidiTrackStrip::OnInputCommand(UINT nCommand)
{
    if (nCommand == MidiStripMenu::kInputNone)
        SetMidiInput(0, -1);
    else if (nCommand == MidiStripMenu::kInputOmni)
        SetMidiInput(2, -1);
    else if (nCommand >= MidiStripMenu::kFirstInputChannel && nCommand <= MidiStripMenu::kLastInputChannel)
        SetMidiInput(3, static_cast<int>(nCommand - MidiStripMenu::kFirstInputChannel));
}

// TRUE means the id belongs to a box with a menu, not that a menu appeared: the Show methods may
// return without one, for instance the input menu while the transport plays.
BOOL CMidiTrackStrip::ShowBoxMenu(int nControlId)
{
    switch (nControlId) {
    case kStripOutputBox: ShowPortMenu(); return TRUE;
    case kStripChannelBox: ShowChannelMenu(); return TRUE;
    case kStripBankBox: ShowBankMenu(); return TRUE;
    case kStripPatchBox: ShowPatchMenu(); return TRUE;
    case kStripInputBox: ShowInputMenu(); return TRUE;
    default: return FALSE;
    }
}

// Arrow keys ---------------------------------------------------------------------------------

void CMidiTrackStrip::StepControlUp(int nControlId)
{
    StepControl(nControlId, kUp);
}

void CMidiTrackStrip::StepControlDown(int nControlId)
{
    StepControl(nControlId, kDown);
}

// Steps start from the track's values, not from the texts shown. The Step helpers return no value
// when there is nothing to change to; the setter is then not called and the document stays
// unmodified.
void CMidiTrackStrip::StepControl(int nControlId, int nDirection)
{
    CTrack* pTrack = GetTrack();
    if (!pTrack || !FindControlInfo(nControlId))
        return;
    const CTrackRouting routing = RoutingOf(pTrack);
    switch (nControlId) {
    case kStripPatchBox:
        if (const auto next = StepPatch(routing.nPatch, nDirection))
            SetPatch(*next, kPush | kShow);
        break;
    case kStripChannelBox:
        if (const auto next = StepChannel(routing.nChannel, nDirection))
            SetChannel(*next, kPush | kShow);
        break;
    case kStripOutputBox: {
        CBaseDocument* pDoc = GetDocument();
        // The map is built anew for each step, so the port count is that of the sequence at this
        // moment; without a document it gets a null sequence.
        const COutPortMap ports(pDoc ? pDoc->GetSeq() : nullptr);
        if (const auto next = StepPort(routing.nPort, ports.GetPortCount(), nDirection))
            SetPort(*next, routing.nChannel, kPush | kShow);
        break;
    }
    case kStripBankBox:
        if (const auto next = StepBank(routing.nBank, GetInstrumentBanks(pTrack->GetProps().GetInstrument()), nDirection))
            SetBank(*next, kPush | kShow);
        break;
    case kStripInputBox: {
        CTrackProps& props = pTrack->GetProps();
        props.SetInputMask(StepInputMask(props.GetInputMask(), nDirection), 0xFFFFFFFFu);
        UpdateInputText(0);
        MarkDocumentModified();
        NotifyTrackHint(kHintTrackOutput);
        break;
    }
    default:
        break;
    }
}

// Mouse --------------------------------------------------------------------------------------

void CMidiTrackStrip::OnRButtonDown(UINT nFlags, CPoint point)
{
    // Points outside the patch and bank boxes, including those on no control, go to the base
    // class. On the two boxes the base class is not called, so its menu does not open as well.
    const ControlInfo* pInfo = ControlFromPoint(point);
    if (!pInfo || (pInfo->id != kStripPatchBox && pInfo->id != kStripBankBox)) {
        CTrackStrip::OnRButtonDown(nFlags, point);
        return;
    }
    CTrack* pTrack = GetTrack();
    if (!pTrack)
        return;
    CPatchBrowserDlg browser(pTrack->GetProps().GetInstrument(), pTrack, this);
    if (browser.DoModal() != IDOK)
        return;
    // Bank before patch: SetPatch names the patch from the shown bank, which SetBank has just
    // updated. Cancelling the dialog leaves the track untouched. Both setters fetch the track
    // again, so nothing read before the dialog is reused.
    SetBank(browser.GetBank(), kPush | kShow);
    SetPatch(browser.GetPatch(), kPush | kShow);
}

// The level controls' read-out ---------------------------------------------------------------

void CMidiTrackStrip::ShowReadout(int nControlId)
{
    CZentConsoleView* pView = GetConsoleView();
    CZentConsoleControl* pControl = ContinuousControl(nControlId);
    if (!pView || !pControl)
        return;
    // Chorus, reverb and volume are named; any other control that ContinuousControl returns is
    // read out as controller 10, so a new level control needs its own case here.
    const int nController = nControlId == kStripChorusSend ? 93
                            : nControlId == kStripReverbSend ? 91
                            : nControlId == kStripVolume     ? 7
                                                             : 10;
    const CTrackRouting routing = RoutingOf(GetTrack());
    pView->ShowPatchReadout(pControl, nController, routing.nPort, routing.nChannel);
}
