/*
 * Edits the record inputs of many tracks through a table of pending rows that stands between the
 * song and the controls. The constructor copies each track's input into a row, OnNotify marks the
 * rows selected in the list, and the combo and channel boxes change the marked rows of the
 * matching kind. RefreshControls carries the rows to the controls, RefreshRows to the list text.
 * EditTrackSources runs the sequence, and the song is written only by ApplyToTracks after OK. Row
 * i and list line i must stay the same track, because selection changes are matched by index.
 */
#include "commands/ui/TrackSourcesDlg.h"

#include "commands/TrackSources.h"
#include "commands/resources.h"
#include "commands/ui/resources.h"
#include "editing/BaseDocument.h"
#include "foundation/ResString.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "platform/audioengine/AudChannels.h"
#include "platform/ui/CommCtrlDefs.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/SystemMetrics.h"

namespace {

// The highest track number that can carry an input: the bus track has none.
constexpr int kLastInputTrack = 2046;

bool IsChannelBox(int nId)
{
    return nId >= IDC_SOURCES_CHANNEL_FIRST && nId < IDC_SOURCES_CHANNEL_FIRST + kInputChannels;
}

} // namespace

CTrackSourcesPropPage::CTrackSourcesPropPage(CSeq* pSeq, std::vector<CString> inputs, CWnd* pParent)
    : CGenDialog(IDD_TRACK_SOURCES, pParent), m_pSeq(pSeq), m_inputs(std::move(inputs))
{
    // Numbers without a track are skipped, so row index and track number can differ: with tracks 0
    // and 2 alone, track 2 is row 1. A port below 0 marks a track as audio.
    for (int nTrack = 0; nTrack <= kLastInputTrack; ++nTrack)
        if (CTrack* pTrack = m_pSeq->GetTrack(nTrack)) {
            const CTrackProps& props = pTrack->GetProps();
            m_rows.push_back({nTrack, props.GetPort() < 0, props.GetAudioInput(), props.GetInputMask()});
        }
}

BOOL CTrackSourcesPropPage::OnInitDialog()
{
    const BOOL bResult = CGenDialog::OnInitDialog();
    SendDlgItemMessage(IDC_SOURCES_AUDIO, CB_ADDSTRING, 0,
                       reinterpret_cast<LPARAM>(LoadResString(nullptr, IDS_SOURCE_NONE)));
    for (const CString& strInput : m_inputs)
        SendDlgItemMessage(IDC_SOURCES_AUDIO, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(strInput.c_str()));
    m_list.SubclassDlgItem(IDC_SOURCES_LIST, this);
    CRect rcClient;
    m_list.GetClientRect(&rcClient);
    // The two widths add up to the client width: at 300 pixels with a 17 pixel scroll bar the
    // columns get 163 and 137.
    const int nFirstWidth = rcClient.Width() * 3 / 5 - GetSystemMetrics(SM_CXVSCROLL);
    m_list.InsertColumn(0, LoadResString(nullptr, IDS_SOURCES_TRACK_COLUMN), LVCFMT_LEFT, nFirstWidth);
    m_list.InsertColumn(1, LoadResString(nullptr, IDS_SOURCES_SOURCE_COLUMN), LVCFMT_LEFT,
                        rcClient.Width() - nFirstWidth);
    for (size_t i = 0; i < m_rows.size(); ++i) {
        CString strTrack;
        strTrack.Format(LoadResString(nullptr, IDS_SOURCES_TRACK_FORMAT), m_rows[i].nTrack + 1);
        strTrack += m_pSeq->GetTrack(m_rows[i].nTrack)->GetName();
        m_list.InsertItem(static_cast<int>(i), strTrack);
    }
    // No row is marked yet, so RefreshControls starts with the combo and the boxes disabled.
    RefreshRows();
    RefreshControls();
    return bResult;
}

CString CTrackSourcesPropPage::SourceText(const CRow& row) const
{
    return row.bAudio ? FormatAudioSource(row.nAudioInput, m_inputs) : FormatMidiSource(row.dwMask);
}

void CTrackSourcesPropPage::RefreshRows()
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        m_list.SetItemText(static_cast<int>(i), 1, SourceText(m_rows[i]));
}

void CTrackSourcesPropPage::RefreshControls()
{
    // Audio and MIDI rows are gathered apart, so a selection holding both kinds enables both
    // groups, each showing only its own rows.
    std::vector<DWORD> masks;
    std::vector<int> audioInputs;
    for (const CRow& row : m_rows)
        if (row.bSelected) {
            if (row.bAudio)
                audioInputs.push_back(row.nAudioInput);
            else
                masks.push_back(row.dwMask);
        }
    GetDlgItem(IDC_SOURCES_AUDIO)->EnableWindow(!audioInputs.empty());
    for (int nChannel = 0; nChannel < kInputChannels; ++nChannel) {
        const int nId = IDC_SOURCES_CHANNEL_FIRST + nChannel;
        GetDlgItem(nId)->EnableWindow(!masks.empty());
        // Channel index 9 tests bit 0x200, which is channel 10. Where the selected masks disagree
        // the box shows the third state.
        CheckDlgButton(nId, static_cast<UINT>(MaskBitState(masks, 1u << nChannel)));
    }
    GetDlgItem(IDC_SOURCES_OMNI)->EnableWindow(!masks.empty());
    CheckDlgButton(IDC_SOURCES_OMNI, static_cast<UINT>(MaskBitState(masks, kInputOmni)));
    const int nShared = SharedAudioInput(audioInputs);
    SendDlgItemMessage(IDC_SOURCES_AUDIO, CB_SETCURSEL, static_cast<WPARAM>(nShared == kMixedAudioInputs ? -1 : nShared + 1));
}

void CTrackSourcesPropPage::OnAudioInputChosen()
{
    const auto nLine = static_cast<int>(SendDlgItemMessage(IDC_SOURCES_AUDIO, CB_GETCURSEL));
    if (nLine < 0)
        return;
    for (CRow& row : m_rows)
        if (row.bSelected && row.bAudio)
            row.nAudioInput = nLine - 1;
    RefreshRows();
}

void CTrackSourcesPropPage::OnChannelPressed(int nId)
{
    // The state is read once, before any change, so that every selected row gets the same press. A
    // box in the third state counts as not checked, so pressing it turns the channel on for all of
    // them.
    const BOOL bWasChecked = IsDlgButtonChecked(nId) == BST_CHECKED;
    for (CRow& row : m_rows)
        if (row.bSelected && !row.bAudio)
            row.dwMask = nId == IDC_SOURCES_OMNI ? PressInputOmni(row.dwMask, bWasChecked)
                                                  : PressInputChannel(row.dwMask, nId - IDC_SOURCES_CHANNEL_FIRST, bWasChecked);
    if (!bWasChecked) {
        // Omni and single channels exclude each other.
        if (nId == IDC_SOURCES_OMNI)
            for (int nChannel = 0; nChannel < kInputChannels; ++nChannel)
                CheckDlgButton(IDC_SOURCES_CHANNEL_FIRST + nChannel, BST_UNCHECKED);
        else
            CheckDlgButton(IDC_SOURCES_OMNI, BST_UNCHECKED);
    }
    CheckDlgButton(nId, bWasChecked ? BST_UNCHECKED : BST_CHECKED);
    RefreshRows();
}

BOOL CTrackSourcesPropPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int nId = LOWORD(wParam);
    if (nId == IDC_SOURCES_AUDIO && HIWORD(wParam) == CBN_SELCHANGE) {
        OnAudioInputChosen();
        return TRUE;
    }
    if (HIWORD(wParam) == BN_CLICKED && (IsChannelBox(nId) || nId == IDC_SOURCES_OMNI)) {
        OnChannelPressed(nId);
        return TRUE;
    }
    return CGenDialog::OnCommand(wParam, lParam);
}

BOOL CTrackSourcesPropPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* pHeader = reinterpret_cast<const NMHDR*>(lParam);
    if (pHeader->idFrom == IDC_SOURCES_LIST && pHeader->code == LVN_ITEMCHANGED) {
        const auto* pChange = reinterpret_cast<const NMLISTVIEW*>(lParam);
        // The list also reports changes such as focus; the XOR keeps only those that flip the
        // selected bit. From focused (1) to focused and selected (3) it gives 2, so the row is
        // marked.
        if (pChange->iItem >= 0 && pChange->iItem < static_cast<int>(m_rows.size())
            && ((pChange->uNewState ^ pChange->uOldState) & LVIS_SELECTED)) {
            m_rows[static_cast<size_t>(pChange->iItem)].bSelected = (pChange->uNewState & LVIS_SELECTED) != 0;
            RefreshControls();
        }
        *pResult = 0;
        return TRUE;
    }
    return CGenDialog::OnNotify(wParam, lParam, pResult);
}

void CTrackSourcesPropPage::ApplyToTracks()
{
    // All rows are written, not just the selected ones; an untouched row puts back the input read
    // when the dialog was built. Tracks are looked up again by number, and a missing one is
    // skipped.
    for (const CRow& row : m_rows) {
        CTrack* pTrack = m_pSeq->GetTrack(row.nTrack);
        if (!pTrack)
            continue;
        if (row.bAudio)
            pTrack->GetProps().SetAudioInput(row.nAudioInput);
        else
            pTrack->GetProps().SetInputMask(row.dwMask, 0xFFFFFFFFu);
    }
}

BOOL EditTrackSources(CBaseDocument* pDoc, CWnd* pParent)
{
    CSeq* pSeq = pDoc->GetSeq();
    if (!pSeq)
        return FALSE;
    std::vector<CString> inputs;
    for (int i = 0; i < CAudChannels::GetInputCount(); ++i)
        inputs.push_back(CAudChannels::GetInputDescription(i));
    CTrackSourcesPropPage dlg(pSeq, std::move(inputs), pParent);
    if (dlg.DoModal() != IDOK)
        return FALSE;
    // The tracks must be written before the views are told, since views may read them while
    // handling the hint.
    dlg.ApplyToTracks();
    pDoc->NotifyViews(nullptr, CBaseDocument::kHintTrackProps, CBaseDocument::NumberHint(-1));
    return TRUE;
}
