/*
 * Drop-downs that show and change where a strip's signal comes from or goes to, for audio tracks,
 * MIDI tracks, buses and auxes. The base class does the painting, mouse, keys and pop-up, and asks
 * the derived class for texts, menu items and steps. A choice runs from ShowList through OnChoose
 * to a setter, which looks up the track or engine anew, writes the value and then tells the views.
 * Menu ids are shifted to stay above 0, because the pop-up returns 0 when it is dismissed;
 * FillMenu and OnChoose must therefore agree on the shift.
 */
#include "trackview/ui/TVComboControl.h"

#include "automation/StripControlSite.h"
#include "commands/BankPatchNames.h"
#include "commands/TrackProperties.h"
#include "editing/EditGuard.h"
#include "engine/MidiPort.h"
#include "foundation/ResString.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "platform/audioengine/AudChannels.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CRect.h"
#include "platform/ui/CommCtrlDefs.h"
#include "platform/ui/GdiDefs.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/WinDefs.h"
#include "commands/resources.h"
#include "trackview/StripControlRules.h"
#include "trackview/resources.h"
#include "trackview/ui/resources.h"
#include "uikit/PropNumeric.h"
#include "uikit/ui/AutoDCRestorer.h"
#include "uikit/ui/StripControlDrawing.h"

namespace {

constexpr UINT kComboKeyF2 = 113;
// Sent with the track's number when an input changes. kComboHintRouting goes out when an output
// changes, with the track's number or, for buses and auxes, -1.
constexpr int kComboHintTrackProps = 6;
constexpr int kComboHintRouting = 7;
constexpr COLORREF kValueColour = 0xFFFFFF;
constexpr int kComboMidiChannels = 16;

// Stays 0 by 0 when there are no arrow images; Layout then lets the text run to the right edge.
SIZE ArrowSize()
{
    SIZE size{};
    if (CImageList* pArrows = GetStripControlArrows())
        pArrows->GetImageSize(&size);
    return size;
}

// A flag to or into menu items; 0 adds nothing. Greyed items cannot be picked, which matches the
// setters that return early during recording.
UINT GreyedWhileRecording()
{
    return IsTransportRecording() ? MF_GRAYED : 0;
}

CString LoadText(UINT nId)
{
    return LoadResString(nullptr, nId);
}

}  // namespace

// Base ----------------------------------------------------------------------------------------

CTVComboControl::CTVComboControl(CTVControlSite* pSite, UINT nLabel) : CTVControl(pSite)
{
    SetLabel(LoadText(nLabel));
}

// Null without a site. The other methods build on this: a non-null song or track proves that there
// is a site, so they use GetSite() unchecked after testing one of these.
CSeq* CTVComboControl::GetSeq() const
{
    return GetSite() ? GetSite()->GetSeq() : nullptr;
}

CTrack* CTVComboControl::GetTrack() const
{
    CSeq* pSeq = GetSeq();
    return pSeq ? pSeq->GetTrack(GetSite()->GetObjectNumber()) : nullptr;
}

// Goes through the virtual GetValueText, so the tip follows the value the control shows.
CString CTVComboControl::PrefixedValueText(UINT nPrefix) const
{
    CString strValue;
    GetValueText(&strValue);
    return LoadText(nPrefix) + strValue;
}

// The setters call this after writing, so a status text that reads the value finds the new one.
void CTVComboControl::ShowStatus() const
{
    if (!GetSite())
        return;
    CString strStatus;
    GetStatusText(&strStatus);
    GetSite()->SetStatusText(strStatus);
}

// Paints nothing itself: Draw comes later through the invalidated area and clears the mark.
void CTVComboControl::Repaint()
{
    SetDirty(true);
    if (GetSite())
        GetSite()->InvalidateControl(this);
}

// The base has no value to write. The derived classes that call it do so last, after their own
// setter.
void CTVComboControl::OnChoose(int)
{
    ResetHover();
}

// The base class must take the new size first, because Layout works from GetRect(). MoveTo keeps
// the same order.
void CTVComboControl::SetSize(int cx, int cy, bool bRepaint)
{
    CTVControl::SetSize(cx, cy, bRepaint);
    Layout();
}

void CTVComboControl::MoveTo(const POINT* pPoint, bool bRepaint)
{
    CTVControl::MoveTo(pPoint, bRepaint);
    Layout();
}

// Splits the rectangle into label, text and arrow from left to right. Draw uses the stored parts,
// so they have to be computed again after a move or a change of size.
void CTVComboControl::Layout()
{
    const RECT& rc = GetRect();
    const SIZE arrow = ArrowSize();
    // The label is five average characters wide. With left 10 and a character width of 6 it spans
    // 11 to 39, and the text starts 3 pixels further on, at 42.
    m_rcLabel = {rc.left + 1, rc.top, rc.left + 5 * GetMetrics().nAveCharWidth - 1, rc.bottom};
    m_rcText = {m_rcLabel.right + 1 + 2, rc.top + 1, rc.right - arrow.cx, rc.bottom - 1};
    // Centres the arrow: in a control 20 high, an arrow 8 high starts 6 below the top.
    const int nArrowTop = rc.top + (rc.bottom - rc.top - arrow.cy) / 2;
    m_rcArrow = {m_rcText.right, nArrowTop, rc.right, nArrowTop + arrow.cy};
}

// The zone begins 2 pixels left of the drawn arrow: with a right edge of 100 and an arrow 9 wide,
// x counts from 89 on. Neither y nor the right edge is tested, so the point must already lie in
// the control.
bool CTVComboControl::InArrowZone(int x) const
{
    return x >= GetRect().right - (ArrowSize().cx + 2);
}

void CTVComboControl::Draw(CDC* pDC)
{
    if (!IsVisible())
        return;
    {
        // Puts background mode, text colour and font back when the scope ends, so these changes do
        // not reach whatever is drawn next on the DC.
        CAutoDCRestorer restore(pDC, CAutoDCRestorer::kBkMode | CAutoDCRestorer::kTextColor | CAutoDCRestorer::kFont);
        const COLORREF crFrame = GetColors().frame;
        pDC->Draw3dRect(&GetRect(), crFrame, crFrame);
        pDC->SetBkMode(TRANSPARENT);
        if (CFont* pFont = GetStripControlFont())
            pDC->SelectObject(pFont);
        CString strLabel;
        GetLabel(&strLabel);
        pDC->SetTextColor(0);
        pDC->DrawText(strLabel, &m_rcLabel, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        if (CImageList* pArrows = GetStripControlArrows())
            pArrows->Draw(pDC, 0, {m_rcArrow.left, m_rcArrow.top}, ILD_TRANSPARENT);
        CString strValue;
        GetValueText(&strValue);
        pDC->SetTextColor(kValueColour);
        pDC->DrawText(strValue, &m_rcText, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        DrawControlFocus(pDC, *this);
    }
    // Cleared only after a full paint; a hidden control returned above and keeps its mark.
    SetDirty(false);
}

// The base class sees the press first. Outside the arrow zone nothing more happens, so a single
// click on the label or the value opens no list.
void CTVComboControl::OnButtonDown(UINT nFlags, int x, int y)
{
    CTVControl::OnButtonDown(nFlags, x, y);
    if (InArrowZone(x))
        ShowList();
}

void CTVComboControl::OnDoubleClick(UINT nFlags, int x, int y)
{
    CTVControl::OnDoubleClick(nFlags, x, y);
    // The list or entry takes the rest of the gesture.
    CTVControl::OnButtonUp(nFlags, x, y);
    Open();
}

// The step and open keys return TRUE even when there is no further choice, so they do not go on to
// the base class at the end of the range.
BOOL CTVComboControl::OnKeyDown(UINT nKey, UINT nRepeat, UINT nFlags)
{
    switch (nKey) {
    case VK_RETURN:
    case kComboKeyF2:
        Open();
        return TRUE;
    case VK_ADD:
    case VK_OEM_PLUS:
        Next();
        return TRUE;
    case VK_SUBTRACT:
    case VK_OEM_MINUS:
        Previous();
        return TRUE;
    default:
        return CTVControl::OnKeyDown(nKey, nRepeat, nFlags);
    }
}

// Builds a new menu for each call, so ticks and greying match the present state. The call blocks
// until the user picks or dismisses, and the mouse state is cleaned up afterwards in both cases.
void CTVComboControl::ShowList()
{
    CTVControlSite* pSite = GetSite();
    if (!pSite)
        return;
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    FillMenu(&menu);
    // The menu is right-aligned to this point, so it hangs below the control with both right edges
    // in line.
    POINT pt = {GetRect().right, GetRect().bottom};
    pSite->ClientToScreen(&pt);
    // TPM_RETURNCMD makes the call return the chosen id in place of sending a command; 0 means
    // that nothing was chosen.
    const int nId = menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTALIGN | TPM_RIGHTBUTTON, pt.x, pt.y, pSite->GetWindow());
    if (nId != 0)
        OnChoose(nId);
    Repaint();
    // The press that opened the list gets no release.
    CTVControl::OnButtonUp(0, GetRect().right, GetRect().bottom);
    ::ReleaseCapture();
    ResetHover();
    menu.DestroyMenu();
}

// Audio input ---------------------------------------------------------------------------------

CTVAudioSourceCtrl::CTVAudioSourceCtrl(CTVControlSite* pSite) : CTVComboControl(pSite, IDS_STRIP_INPUT_LABEL) {}

// Id 1 is the "none" item and input i has id i + 2, so input 0 is id 2. Without a track the "none"
// item is ticked.
void CTVAudioSourceCtrl::FillMenu(CMenu* pMenu)
{
    CTrack* pTrack = GetTrack();
    const int nCurrent = pTrack ? pTrack->GetProps().GetAudioInput() : -1;
    const UINT nGreyed = GreyedWhileRecording();
    pMenu->AppendMenu(MF_STRING | nGreyed | (nCurrent == -1 ? MF_CHECKED : 0), 1, LoadText(IDS_STRIP_NONE));
    for (int i = 0; i < CAudChannels::GetInputCount(); ++i)
        pMenu->AppendMenu(MF_STRING | nGreyed | (nCurrent == i ? MF_CHECKED : 0), static_cast<UINT_PTR>(i + 2),
                          CAudChannels::GetInputDescription(i));
}

// Takes the id shift of FillMenu off again: id 5 is input 3. The "none" branch writes -1 itself,
// as it must also hand the track's arm state back to the site.
void CTVAudioSourceCtrl::OnChoose(int nId)
{
    CTrack* pTrack = GetTrack();
    if (pTrack && nId == 1) {
        {
            // The guard lives for the write only, so it is gone before the site and the views are
            // called.
            CPauseEngine guard(GetSeq());
            pTrack->GetProps().SetAudioInput(-1);
        }
        // Without an input the track may have lost its arm.
        GetSite()->SetRecordArmed(pTrack->GetProps().GetRecordArm() != 0 ? 1 : 0, true);
        GetSite()->UpdateAllViews(kComboHintTrackProps, GetSite()->GetObjectNumber());
    } else if (pTrack && nId >= 2) {
        SetInput(nId - 2);
        GetSite()->UpdateAllViews(kComboHintTrackProps, GetSite()->GetObjectNumber());
    }
    CTVComboControl::OnChoose(nId);
}

// The recording test is needed besides the greyed menu, because the plus and minus keys get here
// without a menu.
void CTVAudioSourceCtrl::SetInput(int nInput)
{
    CTrack* pTrack = GetTrack();
    if (!pTrack || IsTransportRecording())
        return;
    {
        CPauseEngine guard(GetSeq());
        pTrack->GetProps().SetAudioInput(nInput);
    }
    GetSite()->UpdateAllViews(kComboHintTrackProps, GetSite()->GetObjectNumber());
    ShowStatus();
}

// Stops at the last input without wrapping round. From "none" (-1) the step leads to input 0, if
// the engine has one.
void CTVAudioSourceCtrl::Next()
{
    CTrack* pTrack = GetTrack();
    if (!pTrack)
        return;
    const int nInput = pTrack->GetProps().GetAudioInput();
    if (nInput + 1 < CAudChannels::GetInputCount())
        SetInput(nInput + 1);
    Repaint();
}

// From input 0 the step leads to -1, "none", where it stops.
void CTVAudioSourceCtrl::Previous()
{
    CTrack* pTrack = GetTrack();
    if (!pTrack)
        return;
    const int nInput = pTrack->GetProps().GetAudioInput();
    if (nInput > -1)
        SetInput(nInput - 1);
    Repaint();
}

void CTVAudioSourceCtrl::GetValueText(CString* pText) const
{
    CTrack* pTrack = GetTrack();
    const int nInput = pTrack ? pTrack->GetProps().GetAudioInput() : -1;
    *pText = nInput == -1 ? LoadText(IDS_STRIP_NONE) : CAudChannels::GetInputDescription(nInput);
}

void CTVAudioSourceCtrl::GetToolTipText(CString* pText) const
{
    *pText = PrefixedValueText(IDS_STRIP_SOURCE_TIP);
}

// Audio output ---------------------------------------------------------------------------------

CTVAudioPortCtrl::CTVAudioPortCtrl(CTVControlSite* pSite) : CTVComboControl(pSite, IDS_STRIP_OUTPUT_LABEL) {}

// Ports run down from -1, so the id is the port negated: two buses give ids 1 and 2 for ports -1
// and -2. Without a track nCurrent is 0, which no bus has, so nothing is ticked.
void CTVAudioPortCtrl::FillMenu(CMenu* pMenu)
{
    CTrack* pTrack = GetTrack();
    const int nCurrent = pTrack ? pTrack->GetProps().GetPort() : 0;
    const UINT nGreyed = GreyedWhileRecording();
    for (int nPort = -1; nPort >= -GetVirtualBusCount(); --nPort)
        pMenu->AppendMenu(MF_STRING | nGreyed | (nPort == nCurrent ? MF_CHECKED : 0), static_cast<UINT_PTR>(-nPort),
                          GetOutPortName(nPort, GetSeq()));
}

void CTVAudioPortCtrl::OnChoose(int nId)
{
    SetPort(-nId);
    CTVComboControl::OnChoose(nId);
}

// Repaints the control itself, so Next and Previous do not have to.
void CTVAudioPortCtrl::SetPort(int nPort)
{
    CTrack* pTrack = GetTrack();
    if (!pTrack || IsTransportRecording())
        return;
    {
        CPauseEngine guard(GetSeq());
        pTrack->SetPort(nPort);
    }
    Repaint();
    GetSite()->UpdateAllViews(kComboHintRouting, GetSite()->GetObjectNumber());
    ShowStatus();
}

// The next bus has the lower number. With three buses, -1 steps to -2, and -3 is the end.
void CTVAudioPortCtrl::Next()
{
    CTrack* pTrack = GetTrack();
    if (pTrack && pTrack->GetProps().GetPort() > -GetVirtualBusCount())
        SetPort(pTrack->GetProps().GetPort() - 1);
}

// Steps up towards -1, the first bus, and leaves that one alone.
void CTVAudioPortCtrl::Previous()
{
    CTrack* pTrack = GetTrack();
    if (pTrack && pTrack->GetProps().GetPort() < -1)
        SetPort(pTrack->GetProps().GetPort() + 1);
}

void CTVAudioPortCtrl::GetValueText(CString* pText) const
{
    CTrack* pTrack = GetTrack();
    *pText = pTrack ? GetOutPortName(pTrack->GetProps().GetPort(), GetSeq()) : CString();
}

void CTVAudioPortCtrl::GetToolTipText(CString* pText) const
{
    *pText = PrefixedValueText(IDS_STRIP_OUTPUT_TIP);
}

// MIDI input ----------------------------------------------------------------------------------

CTVMidiSourceCtrl::CTVMidiSourceCtrl(CTVControlSite* pSite) : CTVComboControl(pSite, IDS_STRIP_INPUT_LABEL) {}

// Without a track the mask is 0, the same as for "none", so the callers need no null test.
DWORD CTVMidiSourceCtrl::GetMask() const
{
    CTrack* pTrack = GetTrack();
    return pTrack ? pTrack->GetProps().GetInputMask() : 0;
}

// Three numberings meet here. The index is 0 for "none", 1 for omni and 2 to 17 for the channels;
// the menu id is the index plus 1; c counts the channels from 0. Channel 10 is thus c = 9, index
// 11 and id 12.
void CTVMidiSourceCtrl::FillMenu(CMenu* pMenu)
{
    const DWORD dwMask = GetMask();
    const UINT nGreyed = GreyedWhileRecording();
    const int nIndex = MidiInputMaskToIndex(dwMask);
    pMenu->AppendMenu(MF_STRING | nGreyed | (nIndex == 0 ? MF_CHECKED : 0), 1, LoadText(IDS_STRIP_NONE));
    pMenu->AppendMenu(MF_STRING | nGreyed | (nIndex == 1 ? MF_CHECKED : 0), 2, LoadText(IDS_SOURCE_MIDI_OMNI));
    // Only one channel item gets a tick; the lowest channel stands for the mask.
    const int nLowest = LowestMidiInputChannel(dwMask);
    for (int c = 0; c < kComboMidiChannels; ++c) {
        CString strItem;
        strItem.Format(LoadText(IDS_STRIP_MIDI_CHANNEL_ITEM), c + 1);
        pMenu->AppendMenu(MF_STRING | nGreyed | (c == nLowest ? MF_CHECKED : 0),
                          static_cast<UINT_PTR>(c + 3), strItem);
    }
}

// Id minus 1 is the index. "None" also passes the track's arm state back to the site, as the audio
// input does.
void CTVMidiSourceCtrl::OnChoose(int nId)
{
    if (nId == 1) {
        SetMask(0);
        if (CTrack* pTrack = GetTrack())
            GetSite()->SetRecordArmed(pTrack->GetProps().GetRecordArm() != 0 ? 1 : 0, true);
    } else if (nId >= 2) {
        SetMask(MidiInputIndexToMask(nId - 1));
    }
    CTVComboControl::OnChoose(nId);
}

// The field holds the index minus 1, so the number typed is the channel itself: channel 10 has
// index 11 and shows as 10. The 1 is added back on confirming; a cancelled entry leaves the mask
// alone.
void CTVMidiSourceCtrl::Open()
{
    CTVControlSite* pSite = GetSite();
    if (!pSite)
        return;
    CPropInt number(MidiInputMaskToIndex(GetMask()) - 1, -1, kComboMidiChannels);
    // The entry field reaches 2 pixels above and below the control.
    CRect rcCell(GetRect());
    rcCell.InflateRect(0, 2);
    int nConfirmed = 0;
    pSite->EditControlValue(&number, &rcCell, &nConfirmed);
    if (nConfirmed)
        SetMask(MidiInputIndexToMask(number.Get() + 1));
}

void CTVMidiSourceCtrl::SetMask(DWORD dwMask)
{
    CTrack* pTrack = GetTrack();
    if (!pTrack || IsTransportRecording())
        return;
    // The second argument covers all the bits, so channels of the old mask do not stay set.
    pTrack->GetProps().SetInputMask(dwMask, ~0u);
    GetSite()->UpdateAllViews(kComboHintTrackProps, GetSite()->GetObjectNumber());
    ShowStatus();
}

// Index 16 may still step to 17, the last channel; there it ends.
void CTVMidiSourceCtrl::Next()
{
    const int nIndex = MidiInputMaskToIndex(GetMask());
    if (nIndex <= kComboMidiChannels)
        SetMask(MidiInputIndexToMask(nIndex + 1));
    Repaint();
}

// Going down, channel 1 (index 2) leads to omni and omni to "none".
void CTVMidiSourceCtrl::Previous()
{
    const int nIndex = MidiInputMaskToIndex(GetMask());
    if (nIndex > 0)
        SetMask(MidiInputIndexToMask(nIndex - 1));
    Repaint();
}

// The lowest channel counts from 0, the text from 1. The mask is read once, so index and channel
// belong to the same state.
void CTVMidiSourceCtrl::GetValueText(CString* pText) const
{
    const DWORD dwMask = GetMask();
    const int nIndex = MidiInputMaskToIndex(dwMask);
    if (nIndex == 0)
        *pText = LoadText(IDS_STRIP_NONE);
    else if (nIndex == 1)
        *pText = LoadText(IDS_SOURCE_MIDI_OMNI);
    else
        pText->Format(LoadText(IDS_STRIP_MIDI_CHANNEL), LowestMidiInputChannel(dwMask) + 1);
}

void CTVMidiSourceCtrl::GetToolTipText(CString* pText) const
{
    *pText = PrefixedValueText(IDS_STRIP_SOURCE_TIP);
}

// MIDI output ---------------------------------------------------------------------------------

CTVMidiPortCtrl::CTVMidiPortCtrl(CTVControlSite* pSite) : CTVComboControl(pSite, IDS_STRIP_OUTPUT_LABEL) {}

CString CTVMidiPortCtrl::PortText(int nPort) const
{
    CTrack* pTrack = GetTrack();
    return FormatMidiPortLine(GetSeq(), nPort, pTrack ? pTrack->GetProps().GetChannel() : -1);
}

// Hardware and synth ports count up from 0, so the id is the port plus 1. The items stay enabled
// during recording, and SetPort has no recording test either.
void CTVMidiPortCtrl::FillMenu(CMenu* pMenu)
{
    CTrack* pTrack = GetTrack();
    const int nCurrent = pTrack ? pTrack->GetProps().GetPort() : -1;
    const int nCount = COutPortMap(GetSeq()).GetPortCount();
    for (int nPort = 0; nPort < nCount; ++nPort)
        pMenu->AppendMenu(MF_STRING | (nPort == nCurrent ? MF_CHECKED : 0), static_cast<UINT_PTR>(nPort + 1),
                          PortText(nPort));
}

void CTVMidiPortCtrl::OnChoose(int nId)
{
    SetPort(nId - 1);
    CTVComboControl::OnChoose(nId);
}

// The order matters: the track has to be on the new port before its bank is set again and its
// patch sent, or both would go to the old port.
void CTVMidiPortCtrl::SetPort(int nPort)
{
    CTrack* pTrack = GetTrack();
    if (!pTrack)
        return;
    pTrack->SetPort(nPort);
    // Setting the bank again sends bank and patch on the new port.
    pTrack->GetProps().SetBank(pTrack->GetProps().GetBank());
    SendTrackPatch(pTrack);
    // Refreshing the controls and invalidating the whole site takes the place of the Repaint that
    // the other output setters do.
    GetSite()->RefreshControls();
    GetSite()->Invalidate();
    GetSite()->UpdateAllViews(kComboHintRouting, GetSite()->GetObjectNumber());
    ShowStatus();
}

// The port count comes from a new map at each step, so the limit follows the song's present ports.
void CTVMidiPortCtrl::Next()
{
    CTrack* pTrack = GetTrack();
    if (pTrack && pTrack->GetProps().GetPort() + 1 < COutPortMap(GetSeq()).GetPortCount())
        SetPort(pTrack->GetProps().GetPort() + 1);
}

void CTVMidiPortCtrl::Previous()
{
    CTrack* pTrack = GetTrack();
    if (pTrack && pTrack->GetProps().GetPort() > 0)
        SetPort(pTrack->GetProps().GetPort() - 1);
}

// A strip without a track shows the same text as a song without ports.
void CTVMidiPortCtrl::GetValueText(CString* pText) const
{
    CTrack* pTrack = GetTrack();
    if (pTrack && COutPortMap(GetSeq()).GetPortCount() > 0)
        *pText = PortText(pTrack->GetProps().GetPort());
    else
        *pText = LoadText(IDS_STRIP_NO_PORTS);
}

void CTVMidiPortCtrl::GetToolTipText(CString* pText) const
{
    *pText = PrefixedValueText(IDS_STRIP_MIDI_OUTPUT_TIP);
}

// A bus's hardware output -----------------------------------------------------------------------

CTVMainAudioPortCtrl::CTVMainAudioPortCtrl(CTVControlSite* pSite, int nBus)
    : CTVComboControl(pSite, IDS_STRIP_OUTPUT_LABEL), m_nBus(nBus)
{
}

// On failure *pnDest is left untouched, so the callers set it to -1 beforehand.
bool CTVMainAudioPortCtrl::GetDestination(int* pnDest) const
{
    CSeq* pSeq = GetSeq();
    CAudDocument* pAudio = pSeq ? pSeq->GetAudDocument() : nullptr;
    if (!pAudio || m_nBus < 0 || m_nBus >= pAudio->GetVirtualBusCount())
        return false;
    *pnDest = pAudio->GetVirtualBusHardwareDest(m_nBus);
    return true;
}

// The tick is set at the end by command id: destination -1 is id 1, "none", and output 0 is id 2.
// When the bus gives no answer, nothing is ticked.
void CTVMainAudioPortCtrl::FillMenu(CMenu* pMenu)
{
    const UINT nGreyed = GreyedWhileRecording();
    pMenu->AppendMenu(MF_STRING | nGreyed, 1, LoadText(IDS_STRIP_NONE));
    for (int i = 0; i < CAudChannels::GetOutputCount(); ++i)
        pMenu->AppendMenu(MF_STRING | nGreyed, static_cast<UINT_PTR>(i + 2), CAudChannels::GetOutputDescription(i));
    int nDest = -1;
    if (GetDestination(&nDest))
        pMenu->CheckMenuItem(static_cast<UINT>(nDest + 2), MF_BYCOMMAND | MF_CHECKED);
}

void CTVMainAudioPortCtrl::OnChoose(int nId)
{
    SetDestination(nId - 2);
    CTVComboControl::OnChoose(nId);
}

void CTVMainAudioPortCtrl::SetDestination(int nDest)
{
    CSeq* pSeq = GetSeq();
    CAudDocument* pAudio = pSeq ? pSeq->GetAudDocument() : nullptr;
    if (!pAudio || IsTransportRecording())
        return;
    BOOL bAccepted = FALSE;
    {
        CPauseEngine guard(pSeq);
        bAccepted = pAudio->SetVirtualBusHardwareDest(m_nBus, nDest);
    }
    // A refusal ends here, with no repaint and no hint, as there is no new output to show.
    if (!bAccepted)
        return;
    Repaint();
    // A bus belongs to no track, so the hint carries -1 in place of a track number.
    GetSite()->UpdateAllViews(kComboHintRouting, -1);
    ShowStatus();
}

// From "none" (-1) this steps to output 0, and it stops at the last output.
void CTVMainAudioPortCtrl::Next()
{
    int nDest = -1;
    if (GetDestination(&nDest) && nDest + 1 < CAudChannels::GetOutputCount())
        SetDestination(nDest + 1);
}

void CTVMainAudioPortCtrl::Previous()
{
    int nDest = -1;
    if (GetDestination(&nDest) && nDest > -1)
        SetDestination(nDest - 1);
}

// Tells an unknown bus, which shows as empty, from a bus that plays on nothing, which shows the
// "none" text.
void CTVMainAudioPortCtrl::GetValueText(CString* pText) const
{
    int nDest = -1;
    if (!GetDestination(&nDest))
        pText->Empty();
    else if (nDest == -1)
        *pText = LoadText(IDS_STRIP_NONE);
    else
        *pText = CAudChannels::GetOutputDescription(nDest);
}

void CTVMainAudioPortCtrl::GetToolTipText(CString* pText) const
{
    *pText = PrefixedValueText(IDS_STRIP_OUTPUT_TIP);
}

// An aux's output -------------------------------------------------------------------------------

CTVAuxPortCtrl::CTVAuxPortCtrl(CTVControlSite* pSite, int nSend)
    : CTVComboControl(pSite, IDS_STRIP_OUTPUT_LABEL), m_nSend(nSend)
{
}

// The cast gives null for a missing site as well as for one that is no aux strip; the callers test
// for it.
IAuxOutputSite* CTVAuxPortCtrl::GetAuxSite() const
{
    return dynamic_cast<IAuxOutputSite*>(GetSite());
}

// Falls back to -1, the first bus, when there is no aux strip to ask.
int CTVAuxPortCtrl::GetPort() const
{
    IAuxOutputSite* pAux = GetAuxSite();
    return pAux ? pAux->GetAuxOutputPort(m_nSend) : -1;
}

// The ids start at 2 here, not at 1 as for the audio track: port -1 has id 2 and port -2 has id 3.
// OnChoose takes off 1 and SetChoice negates the rest.
void CTVAuxPortCtrl::FillMenu(CMenu* pMenu)
{
    const int nCurrent = GetPort();
    const UINT nGreyed = GreyedWhileRecording();
    for (int nPort = -1; nPort >= -GetVirtualBusCount(); --nPort)
        pMenu->AppendMenu(MF_STRING | nGreyed | (nPort == nCurrent ? MF_CHECKED : 0),
                          static_cast<UINT_PTR>(-nPort + 1), GetOutPortName(nPort, GetSeq()));
}

void CTVAuxPortCtrl::OnChoose(int nId)
{
    if (nId != 0)
        SetChoice(nId - 1);
}

// nChoice counts the buses from 1, so choice 3 becomes port -3.
void CTVAuxPortCtrl::SetChoice(int nChoice)
{
    IAuxOutputSite* pAux = GetAuxSite();
    if (!pAux)
        return;
    {
        CPauseEngine guard(GetSeq());
        pAux->SetAuxOutputPort(m_nSend, -nChoice);
    }
    GetSite()->UpdateAllViews(kComboHintRouting, -1);
    Repaint();
    ShowStatus();
}

// Turns the port into a bus count first: with three buses, port -2 is bus 2, and the step gives
// choice 3, port -3.
void CTVAuxPortCtrl::Next()
{
    const int nPort = GetPort();
    if (-nPort < GetVirtualBusCount())
        SetChoice(-nPort + 1);
}

// Port -3 gives choice 2, port -2. Port -1 is the first bus and stays.
void CTVAuxPortCtrl::Previous()
{
    const int nPort = GetPort();
    if (nPort < -1)
        SetChoice(-nPort - 1);
}

void CTVAuxPortCtrl::GetValueText(CString* pText) const
{
    *pText = GetOutPortName(GetPort(), GetSeq());
}

void CTVAuxPortCtrl::GetToolTipText(CString* pText) const
{
    *pText = PrefixedValueText(IDS_STRIP_OUTPUT_TIP);
}
