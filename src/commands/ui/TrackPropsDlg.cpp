/*
 * Edits one track's input, output, channel, bank, patch, offsets and description. Changes of
 * output, channel, method, bank, patch and key go into the track at once, while the time offset,
 * description and input are only collected. OnOK puts the final state into the caller's values,
 * and OnCancel restores the track from m_opened. The lists depend on each other: output and
 * channel select the instrument, the instrument supplies the banks, and the bank decides the patch
 * names, so they are filled in that order. Whether the track is MIDI or audio decides which
 * controls are usable.
 */
#include "commands/ui/TrackPropsDlg.h"

#include <algorithm>
#include <climits>

#include "commands/BankPatchNames.h"
#include "commands/TrackProperties.h"
#include "commands/resources.h"
#include "commands/ui/NoteNameListDlg.h"
#include "commands/ui/PatchBrowserDlg.h"
#include "commands/ui/TrackCommandDlgs.h"
#include "commands/ui/resources.h"
#include "editing/BaseDocument.h"
#include "editing/EditGuard.h"
#include "engine/Instrument.h"
#include "engine/MidiPort.h"
#include "foundation/ResString.h"
#include "model/InstrumentLink.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "model/TrackProps.h"
#include "platform/audioengine/AudChannels.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CRect.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/GdiDefs.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/SystemMetrics.h"
#include "uikit/ui/BaseApp.h"

namespace {

// Sizes the name table and bounds the values Fill accepts, so a new method needs a name in the
// table as well.
constexpr int kMethodCount = 4;
constexpr int kMidiChannels = 16;
// Only the line height of the port lists is derived from this; the pictures are drawn in their own
// size.
constexpr int kPropsPictureSize = 16;
// The input lines' item data.
constexpr DWORD_PTR kPropsInputAudio = 0;
// All sixteen channel lines carry this same value. It only chooses the picture, and the channel
// itself follows from the line's position.
constexpr DWORD_PTR kPropsInputChannel = 1;
constexpr DWORD_PTR kPropsInputOmni = 2;
// The one input line that is drawn without a picture.
constexpr DWORD_PTR kPropsInputNone = 3;

// The method names in the order of their values.
constexpr UINT kMethodNames[kMethodCount] = {IDS_BANK_METHOD_NORMAL, IDS_BANK_METHOD_CONTROLLER_0,
                                             IDS_BANK_METHOD_CONTROLLER_32, IDS_BANK_METHOD_PATCH_100};

CString PropsText(UINT nId)
{
    return LoadResString(nullptr, nId);
}

}  // namespace

// Method combo -----------------------------------------------------------------------------------

void CBankSelMethodCombo::Fill(int nPort, int nChannel, int nValue)
{
    // Kept for GetDefaultMethod, which looks up the instrument of this port and channel while the
    // lines are painted.
    m_nPort = nPort;
    m_nChannel = nChannel;
    ResetContent();
    for (int nMethod = 0; nMethod < kMethodCount; ++nMethod)
        SetItemData(AddString(PropsText(kMethodNames[nMethod])), static_cast<DWORD_PTR>(nMethod));
    // ResetContent has cleared the selection, so a value outside 0 to 3 leaves no line selected
    // and GetValue then returns -1.
    if (nValue >= 0 && nValue < kMethodCount)
        SetCurSel(nValue);
}

int CBankSelMethodCombo::GetValue() const
{
    const int nLine = GetCurSel();
    return nLine < 0 ? -1 : static_cast<int>(GetItemData(nLine));
}

// The method that the instrument on this port and channel uses by itself. A negative port or
// channel, such as -1 for no channel, is looked up as 0, and without an instrument the answer is
// method 0.
int CBankSelMethodCombo::GetDefaultMethod() const
{
    IInstrument* pInstrument = GetPortChannelInstrument(std::max(0, m_nPort), std::max(0, m_nChannel));
    return pInstrument ? static_cast<int>(pInstrument->GetBankSelMethod()) : 0;
}

void CBankSelMethodCombo::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    const DRAWITEMSTRUCT& dis = *lpDrawItemStruct;
    CDC* pDC = CDC::FromHandle(dis.hDC);
    const CRect rc(dis.rcItem);
    BeginOwnerDrawnLine(pDC, dis);
    const int nItem = static_cast<int>(dis.itemID);
    if (nItem >= 0 && nItem < GetCount()) {
        CString strText;
        GetLBText(nItem, strText);
        CFont* pOldFont = pDC->SelectObject(&g_fontDialog);
        CRect rcText(rc.left + 2, rc.top, rc.right, rc.bottom);
        pDC->DrawText(strText, &rcText, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        // The instrument's own method is marked with a bold star right after its name.
        if (static_cast<int>(GetItemData(nItem)) == GetDefaultMethod()) {
            // The name is measured before the bold font is selected, because the width depends on
            // the current font. A name 60 pixels wide that starts at 2 puts the star at 62.
            rcText.left += pDC->GetTextExtent(strText).cx;
            pDC->SelectObject(&g_fontBold);
            pDC->DrawText("*", &rcText, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
        pDC->SelectObject(pOldFont);
    }
    if (dis.itemState & ODS_FOCUS)
        pDC->DrawFocusRect(&rc);
}

void CBankSelMethodCombo::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    // Keeps a line at least 8 pixels high, however small the font.
    lpMeasureItemStruct->itemHeight = static_cast<UINT>(std::max(g_nFontLineHeight, 8));
}

// Input and output lists -------------------------------------------------------------------------

void CTrackPropsPortCombo::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    const DRAWITEMSTRUCT& dis = *lpDrawItemStruct;
    CDC* pDC = CDC::FromHandle(dis.hDC);
    const CRect rc(dis.rcItem);
    BeginOwnerDrawnLine(pDC, dis);
    const int nItem = static_cast<int>(dis.itemID);
    if (nItem >= 0 && nItem < GetCount()) {
        // On the output list this is the port number. A negative audio port survives the trip
        // through DWORD_PTR, since casting back to int restores its sign, and that sign picks the
        // picture.
        const auto data = GetItemData(nItem);
        int nTextLeft = rc.left + 2;
        if (m_kind == kInputs && data != kPropsInputNone)
            nTextLeft += DrawPortPicture(pDC, data == kPropsInputAudio, rc.left + 2, rc.top + 1) + 2;
        else if (m_kind == kOutputs)
            nTextLeft += DrawPortPicture(pDC, static_cast<int>(data) < 0, rc.left + 2, rc.top + 1) + 2;
        CFont* pOldFont = pDC->SelectObject(&g_fontDialog);
        CString strText;
        // A set lineText callback replaces the stored string at paint time, so a line's text can
        // follow other controls without the list being refilled.
        if (lineText)
            strText = lineText(nItem);
        else
            GetLBText(nItem, strText);
        CRect rcText(nTextLeft, rc.top, rc.right, rc.bottom);
        pDC->DrawText(strText, &rcText, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        pDC->SelectObject(pOldFont);
    }
    if (dis.itemState & ODS_FOCUS)
        pDC->DrawFocusRect(&rc);
}

void CTrackPropsPortCombo::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    // Room for a picture of 16 pixels with one pixel above and below, or the font's height if that
    // is greater.
    lpMeasureItemStruct->itemHeight = static_cast<UINT>(std::max(g_nFontLineHeight, kPropsPictureSize + 2));
}

// The dialog -------------------------------------------------------------------------------------

CTrackPropsDlg::CTrackPropsDlg(CBaseDocument* pDoc, CTrack* pTrack, CTrackPropsValues& values, CWnd* pParent)
    : CGenDialog(IDD_TRACK_PROPS, pParent), m_nInitialFocus(IDC_TRACK_PROPS_INPUT), m_pDoc(pDoc), m_pTrack(pTrack),
      m_bMidi(pTrack->IsMidiSide()),      m_values(values), m_opened(values), m_key(values.nKeyOffset, -127, 127),
      m_time(values.nTimeOffset, INT_MIN, INT_MAX), m_description(values.strDescription.c_str(), UINT_MAX)
{
    // The base class moves these three values between property and control. OnOK can therefore
    // read them only after calling the base OnOK.
    AddProperty(IDC_TRACK_PROPS_KEY, &m_key);
    AddProperty(IDC_TRACK_PROPS_TIME, &m_time);
    AddProperty(IDC_TRACK_PROPS_DESCRIPTION, &m_description);
    SetContextSeq(pDoc->GetSeq());
    // Builds the text of an output line while it is painted. Audio lines show their stored name,
    // MIDI lines a text made for the channel chosen at that moment, and a port beyond the port map
    // an empty line: with 4 ports, port 6 shows nothing.
    m_output.lineText = [this](int nItem) {
        const int nPort = static_cast<int>(m_output.GetItemData(nItem));
        CString strText;
        if (nPort < 0 || !IsMidi())
            m_output.GetLBText(nItem, strText);
        else if (nPort < COutPortMap(m_pDoc->GetSeq()).GetPortCount())
            strText = FormatMidiPortLine(m_pDoc->GetSeq(), nPort, ChosenChannel());
        return strText;
    };
}

// The kind is determined once, in the constructor, so port changes made while the dialog is open
// do not switch its controls to the other kind.
bool CTrackPropsDlg::IsMidi() const
{
    return m_bMidi;
}

// Falls back to the track's current port when no output line is selected, so an empty selection
// does not change the port.
int CTrackPropsDlg::ChosenPort() const
{
    const int nLine = m_output.GetCurSel();
    return nLine < 0 ? m_pTrack->GetProps().GetPort() : static_cast<int>(m_output.GetItemData(nLine));
}

int CTrackPropsDlg::ChosenChannel() const
{
    return IsMidi() ? m_channel.GetCurSel() - 1 : -1;
}

int CTrackPropsDlg::ReadBank() const
{
    return m_bank.GetValue();
}

BOOL CTrackPropsDlg::OnInitDialog()
{
    CGenDialog::OnInitDialog();
    // The member objects must be attached to their controls before the lists are filled, because
    // all filling goes through them.
    m_input.SubclassDlgItem(IDC_TRACK_PROPS_INPUT, this);
    m_output.SubclassDlgItem(IDC_TRACK_PROPS_OUTPUT, this);
    m_method.SubclassDlgItem(IDC_TRACK_PROPS_METHOD, this);
    m_channel.SubclassDlgItem(IDC_TRACK_PROPS_CHANNEL, this);
    m_bank.SubclassDlgItem(IDC_TRACK_PROPS_BANK, this);
    m_patch.SubclassDlgItem(IDC_TRACK_PROPS_PATCH, this);

    CString strCount;
    strCount.Format("%d", m_pTrack->GetEventCount());
    SetDlgItemText(IDC_TRACK_PROPS_EVENTS, strCount);
    CString strTitle;
    strTitle.Format(PropsText(IDS_SOURCES_TRACK_FORMAT), m_pTrack->GetNumber() + 1);
    SetDlgItemText(IDC_TRACK_PROPS_TITLE, strTitle + m_pTrack->GetName());

    const bool bMidi = IsMidi();
    m_channel.AddString(PropsText(IDS_SOURCE_NONE));
    for (int c = 1; c <= kMidiChannels; ++c) {
        CString strChannel;
        strChannel.Format("%d", c);
        m_channel.AddString(strChannel);
    }
    m_channel.SetCurSel(bMidi ? m_values.nChannel + 1 : 0);
    // The bank list asks for the chosen output and channel, and the patch list also for the bank,
    // so neither may be filled earlier than this.
    FillOutputList();
    if (bMidi)
        m_method.Fill(m_values.nPort, m_values.nChannel, m_values.nBankSelMethod);
    FillBankList(m_values.nBank);
    FillPatchList(m_values.nPatch + 1);
    FillInputList();
    // The bank and patch boxes are missing from this list because their fill methods disable them
    // for an audio track.
    if (!bMidi)
        for (int nId : {IDC_TRACK_PROPS_METHOD, IDC_TRACK_PROPS_BROWSE, IDC_TRACK_PROPS_KEY, IDC_TRACK_PROPS_TIME,
                        IDC_TRACK_PROPS_CHANNEL, IDC_TRACK_PROPS_CHANNEL_LABEL, IDC_TRACK_PROPS_METHOD_LABEL,
                        IDC_TRACK_PROPS_BANK_LABEL, IDC_TRACK_PROPS_PATCH_LABEL, IDC_TRACK_PROPS_KEY_LABEL,
                        IDC_TRACK_PROPS_TIME_LABEL})
            GetDlgItem(nId)->EnableWindow(FALSE);
    // While the song plays, the input is locked for both kinds of track but the output only for
    // audio, so a MIDI track can still change its port.
    if (IsTransportPlaying()) {
        m_input.EnableWindow(FALSE);
        if (!bMidi)
            m_output.EnableWindow(FALSE);
    }
    if (CWnd* pFocus = GetDlgItem(m_nInitialFocus))
        pFocus->SetFocus();
    // FALSE keeps the focus that was just set; TRUE would let the dialog manager move it to its
    // default control.
    return FALSE;
}

void CTrackPropsDlg::FillOutputList()
{
    m_output.ResetContent();
    CSeq* pSeq = m_pDoc->GetSeq();
    const int nPort = m_values.nPort;
    if (!IsMidi()) {
        for (int i = 0; i < CAudChannels::GetOutputCount(); ++i)
            m_output.SetItemData(m_output.AddString(GetOutPortName(-1 - i, pSeq)), static_cast<DWORD_PTR>(-1 - i));
        m_output.SetCurSel(nPort < 0 ? -1 - nPort : -1);
    } else {
        const COutPortMap ports(pSeq);
        for (int i = 0; i < ports.GetPortCount(); ++i)
            m_output.SetItemData(m_output.AddString(ports.GetPortName(i)), static_cast<DWORD_PTR>(i));
        // With 4 ports and port 6, the extra line has index 4 and item data 6, so ChosenPort still
        // returns 6.
        if (nPort >= ports.GetPortCount()) {
            // A port the program does not have: an empty line that keeps it.
            m_output.SetItemData(m_output.AddString(""), static_cast<DWORD_PTR>(nPort));
            m_output.SetCurSel(m_output.GetCount() - 1);
        } else {
            m_output.SetCurSel(nPort);
        }
    }
    // Remembered so that OnOutputChanged can go back to this line when it refuses a change.
    m_nOutputLine = m_output.GetCurSel();
}

void CTrackPropsDlg::FillInputList()
{
    m_input.ResetContent();
    m_input.SetItemData(m_input.AddString(PropsText(IDS_SOURCE_NONE)), kPropsInputNone);
    if (!IsMidi()) {
        for (int i = 0; i < CAudChannels::GetInputCount(); ++i)
            m_input.SetItemData(m_input.AddString(CAudChannels::GetInputDescription(i)), kPropsInputAudio);
        // Input -1 selects the "none" line and input 0 the line after it.
        m_input.SetCurSel(m_values.nAudioInput + 1);
        return;
    }
    m_input.SetItemData(m_input.AddString(PropsText(IDS_SOURCE_MIDI_OMNI)), kPropsInputOmni);
    for (int c = 1; c <= kMidiChannels; ++c) {
        CString strLine;
        strLine.Format(PropsText(IDS_TRACK_PROPS_MIDI_CHANNEL), c);
        m_input.SetItemData(m_input.AddString(strLine), kPropsInputChannel);
    }
    const DWORD dwMask = m_values.dwInputMask;
    int nLine = 0;
    if (dwMask == CTrackPropsValues::kOmniInput)
        nLine = 1;
    else if ((dwMask & ~DWORD{0xFFFF}) == 0 && dwMask != 0 && (dwMask & (dwMask - 1)) == 0)
        for (int k = 0; k < kMidiChannels; ++k)
            if (dwMask == (DWORD{1} << k))
                nLine = k + 2;
    m_input.SetCurSel(nLine);
}

// The banks come from the instrument on the chosen output and channel, so both lists need their
// selection before this is called. An audio track gets an empty, disabled box.
void CTrackPropsDlg::FillBankList(int nBank)
{
    m_bank.ResetContent();
    if (!IsMidi()) {
        m_bank.EnableWindow(FALSE);
        return;
    }
    m_bank.Fill(GetPortChannelInstrument(ChosenPort(), ChosenChannel()), nBank);
}

// Takes a line, not a patch: 0 for none, otherwise the patch plus 1. A value below -1, which
// callers pass as -2, keeps the selected line, so the patch number stays while its name changes
// with the bank.
void CTrackPropsDlg::FillPatchList(int nLine)
{
    if (!IsMidi()) {
        m_patch.EnableWindow(FALSE);
        return;
    }
    // Has to be read before ResetContent, which clears the selection.
    const int nKept = m_patch.GetCurSel();
    m_patch.ResetContent();
    m_patch.AddString(PropsText(IDS_SOURCE_NONE));
    IInstrument* pInstrument = GetPortChannelInstrument(ChosenPort(), ChosenChannel());
    // The names belong to the bank now in the bank box, so that box must be up to date first.
    const int nBank = ReadBank();
    for (int nPatch = 0; nPatch <= kMaxPatch; ++nPatch)
        m_patch.AddString(GetPatchName(pInstrument, nBank, nPatch));
    if (nLine < -1)
        nLine = nKept;
    // Clamping turns -1 into the "none" line and stops a number that is too high at the last
    // patch.
    m_patch.SetCurSel(std::clamp(nLine, 0, kMaxPatch + 1));
}

// Rebuilds the dependent lists from the track and not from m_values, which until OK still holds
// what the dialog was opened with. Callers must therefore store their change in the track first.
void CTrackPropsDlg::RefreshLists()
{
    const int nPatchLine = m_pTrack->GetProps().GetPatch() + 1;
    FillBankList(m_pTrack->GetProps().GetBank());
    FillPatchList(nPatchLine);
    m_method.Fill(ChosenPort(), ChosenChannel(), m_pTrack->GetProps().GetBankSelMethod());
}

void CTrackPropsDlg::OnOutputChanged()
{
    const int nLine = m_output.GetCurSel();
    if (nLine < 0)
        return;
    const int nPort = static_cast<int>(m_output.GetItemData(nLine));
    if (IsTransportPlaying() && nPort < 0) {
        // An audio output does not change while the song plays.
        MessageBeep(0xFFFFFFFF);
        // Setting the selection by code sends no CBN_SELCHANGE, so this does not lead back into
        // this method.
        m_output.SetCurSel(m_nOutputLine);
        return;
    }
    // Recorded only once the change is accepted, so that a later refusal returns to a valid line.
    m_nOutputLine = nLine;
    m_pTrack->SetPort(nPort);
    // The bank in the box is stored before RefreshLists empties the box and refills it from the
    // track; otherwise the track's earlier bank would come back.
    m_pTrack->GetProps().SetBank(ReadBank());
    SendTrackPatch(m_pTrack);
    RefreshLists();
}

void CTrackPropsDlg::OnChannelChanged()
{
    // Stored before the patch is sent and the lists are refilled, as both steps work from the
    // track. The "none" line stores -1.
    m_pTrack->GetProps().SetChannel(ChosenChannel());
    m_pTrack->GetProps().SetBank(ReadBank());
    SendTrackPatch(m_pTrack);
    RefreshLists();
    // The MIDI lines of the output list are composed with the chosen channel when painted, so a
    // new channel calls for a repaint.
    m_output.Invalidate();
}

void CTrackPropsDlg::OnBankSelected()
{
    const int nLine = m_bank.GetCurSel();
    if (nLine < 0)
        return;
    CString strLine;
    m_bank.GetLBText(nLine, strLine);
    // A combo sends CBN_SELCHANGE before its edit field takes over the new text. The text is set
    // here so that the box already shows the new bank when FillPatchList reads it.
    m_bank.SetWindowText(strLine);
    m_pTrack->GetProps().SetBank(static_cast<int>(m_bank.GetItemData(nLine)));
    FillPatchList(-2);
}

void CTrackPropsDlg::OnBankEdited()
{
    // Setting the box's text below may raise another edit notification; the flag makes such a
    // nested call return at once.
    if (m_bEditingBank)
        return;
    m_bEditingBank = true;
    CString strText;
    m_bank.GetWindowText(strText);
    if (strText == PropsText(IDS_SOURCE_NONE))
        m_bank.SetWindowText(strText);
    // The bank is stored on each edit, and the patch names follow it while the patch line stays.
    m_pTrack->GetProps().SetBank(ReadBank());
    FillPatchList(-2);
    m_bEditingBank = false;
}

void CTrackPropsDlg::OnKeyEdited()
{
    CString strText;
    GetDlgItemText(IDC_TRACK_PROPS_KEY, strText);
    // A temporary property with the same range as m_key checks the text. Text that does not parse
    // leaves the track at its last valid offset, and m_key itself is left to the base OnOK.
    CPropPitchOfs typed(m_pTrack->GetProps().GetKeyOffset(), -127, 127);
    if (!typed.Parse(strText.c_str(), m_pDoc->GetSeq()))
        return;
    m_pTrack->GetProps().SetKeyOffset(typed.Get());
    SendTrackPatch(m_pTrack);
}

void CTrackPropsDlg::OnBrowse()
{
    m_patch.SetFocus();
    CPatchBrowserDlg browser(GetPortChannelInstrument(ChosenPort(), ChosenChannel()), m_pTrack, this);
    if (browser.DoModal() != IDOK)
        return;
    FillBankList(browser.GetBank());
    FillPatchList(browser.GetPatch() + 1);
}

void CTrackPropsDlg::OnInstruments()
{
    // An audio port or a missing channel is negative and is passed on as 0.
    RunAssignInstruments(std::max(0, ChosenPort()), std::max(0, ChosenChannel()), this);
    m_bank.SetFocus();
    // The assignment can affect both the output lines and the bank and patch names, so everything
    // is redrawn or refilled, whatever the assignment dialog returned.
    m_output.Invalidate();
    RefreshLists();
}

// Sends each control's notification to its handler. Those handled here return TRUE and do not
// reach the base class; the rest go on to it.
BOOL CTrackPropsDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int nId = LOWORD(wParam);
    const int nCode = HIWORD(wParam);
    if (nCode == CBN_SELCHANGE) {
        switch (nId) {
        case IDC_TRACK_PROPS_OUTPUT:
            OnOutputChanged();
            return TRUE;
        case IDC_TRACK_PROPS_CHANNEL:
            OnChannelChanged();
            return TRUE;
        case IDC_TRACK_PROPS_METHOD:
            // The bank select method is stored through SetInstrument, the same call that OnCancel
            // uses to put it back. Without a selected line the track keeps its method.
            if (m_method.GetValue() >= 0)
                m_pTrack->GetProps().SetInstrument(m_method.GetValue());
            return TRUE;
        case IDC_TRACK_PROPS_BANK:
            OnBankSelected();
            return TRUE;
        case IDC_TRACK_PROPS_PATCH:
            if (m_patch.GetCurSel() >= 0)
                m_pTrack->GetProps().SetPatch(m_patch.GetCurSel() - 1);
            return TRUE;
        default:
            break;
        }
    } else if (nCode == CBN_EDITCHANGE && nId == IDC_TRACK_PROPS_BANK) {
        OnBankEdited();
        return TRUE;
    } else if (nCode == EN_CHANGE && nId == IDC_TRACK_PROPS_KEY) {
        OnKeyEdited();
        return TRUE;
    } else if (nCode == BN_CLICKED && nId == IDC_TRACK_PROPS_BROWSE) {
        OnBrowse();
        return TRUE;
    } else if (nCode == BN_CLICKED && nId == IDC_TRACK_PROPS_INSTRUMENTS) {
        OnInstruments();
        return TRUE;
    }
    return CGenDialog::OnCommand(wParam, lParam);
}

void CTrackPropsDlg::OnOK()
{
    // The lists are read while the dialog is still open, before the base OnOK.
    m_values.nPort = ChosenPort();
    m_values.nChannel = ChosenChannel();
    m_values.nBank = ReadBank();
    const int nPatchLine = m_patch.GetCurSel();
    if (nPatchLine >= 0) {
        m_values.nPatch = nPatchLine - 1;
    } else {
        CString strTyped;
        m_patch.GetWindowText(strTyped);
        m_values.nPatch = ReadTypedNumber(strTyped.c_str(), kMaxPatch);
    }
    const int nInputLine = std::max(0, m_input.GetCurSel());
    // A MIDI track takes no audio input and an audio track no MIDI channels.
    if (IsMidi()) {
        m_values.nAudioInput = -1;
        m_values.dwInputMask = nInputLine == 0   ? 0
                               : nInputLine == 1 ? CTrackPropsValues::kOmniInput
                                                 : DWORD{1} << (nInputLine - 2);
        m_values.nBankSelMethod = m_method.GetValue() >= 0 ? m_method.GetValue() : m_values.nBankSelMethod;
    } else {
        m_values.nAudioInput = nInputLine - 1;
        m_values.dwInputMask = 0;
    }
    CGenDialog::OnOK();
    // These come after the base OnOK, which moves the edited text into the properties; read
    // earlier, they would still hold the opening values.
    m_values.nKeyOffset = m_key.Get();
    m_values.nTimeOffset = m_time.Get();
    m_values.strDescription = m_description.Get();
    // A MIDI track's nAudioInput was set to -1 above, so in effect this call is made for audio
    // tracks.
    if (!IsMidi() || m_values.nAudioInput != -1)
        SwitchStoppedSongToAudioClock(m_pDoc);
}

// Undoes what the handlers wrote into the track while the dialog was open. The time offset,
// description and input are not written before OK, so they need no restoring.
void CTrackPropsDlg::OnCancel()
{
    CGenDialog::OnCancel();
    CTrackProps& props = m_pTrack->GetProps();
    m_pTrack->SetPort(m_opened.nPort);
    props.SetChannel(m_opened.nChannel);
    props.SetBank(m_opened.nBank);
    props.SetPatch(m_opened.nPatch);
    props.SetKeyOffset(m_opened.nKeyOffset);
    // For an audio track the method box is disabled, so there is no method change to take back.
    if (IsMidi())
        props.SetInstrument(m_opened.nBankSelMethod);
    // Sent last, once port, channel, bank and patch are all back at their opening values.
    SendTrackPatch(m_pTrack);
}
