/*
 * Lets the user choose a MIDI message type by radio button and edit what goes with it, with
 * kTypeButtons linking each type to its controls. Numbers and byte strings are properties of the
 * caller's record, while DoDataExchange moves the channel by hand. SelectType stores the type in
 * the record at the click and not at OK. Learn fills the record from the last message received and
 * then refreshes the window from it.
 */
#include "automation/ui/RemoteControlDlg.h"

#include <algorithm>
#include <vector>

#include "automation/MidiInConnectionMgr.h"
#include "automation/ui/resources.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/WinDefs.h"

namespace {

using EMsg = CBaseMidiConnection::eMsgType;

// Each message type's radio button and the edit of its number (0: none).
struct CTypeButton
{
    int nType;
    int nButton;
    int nEdit;
};
constexpr CTypeButton kTypeButtons[] = {
    {EMsg::kNoteToggle, IDC_REMOTE_NOTE_ON, IDC_REMOTE_NOTE_ON_PITCH},
    {EMsg::kNoteMomentary, IDC_REMOTE_NOTE_ON_OFF, IDC_REMOTE_NOTE_ON_OFF_PITCH},
    {EMsg::kController, IDC_REMOTE_CONTROLLER, IDC_REMOTE_CONTROLLER_NUM},
    {EMsg::kPitchWheel, IDC_REMOTE_WHEEL, 0},
    {EMsg::kRpn, IDC_REMOTE_RPN, IDC_REMOTE_RPN_NUM},
    {EMsg::kNrpn, IDC_REMOTE_NRPN, IDC_REMOTE_NRPN_NUM},
    {EMsg::kSysxByte, IDC_REMOTE_SYSX_BYTE, 0},
    {EMsg::kSysxMsbFirst, IDC_REMOTE_SYSX_MSB_FIRST, 0},
    {EMsg::kSysxLsbFirst, IDC_REMOTE_SYSX_LSB_FIRST, 0},
};
constexpr int kNumberEdits[] = {IDC_REMOTE_NOTE_ON_PITCH, IDC_REMOTE_NOTE_ON_OFF_PITCH, IDC_REMOTE_CONTROLLER_NUM,
                                IDC_REMOTE_RPN_NUM, IDC_REMOTE_NRPN_NUM};
constexpr int kChannels = 16;
constexpr int kMaxSysx = CPropSysxBytes::kMaxSysxBytes;

bool IsSysxType(int nType)
{
    return nType == EMsg::kSysxByte || nType == EMsg::kSysxMsbFirst || nType == EMsg::kSysxLsbFirst;
}

}   // namespace

BOOL CPropSysxBytes::CheckByte(BYTE*, int& nCount)
{
    // Accepts while nCount is below the limit: a count of 9 passes and 10 is refused.
    return nCount < kMaxSysxBytes;
}

CConsoleRemoteControlDlg::CConsoleRemoteControlDlg(RemoteControlData* pData, CMidiInConnectionMgr* pLearn,
                                                   CWnd* pParent)
    : CGenDialog(IDD_REMOTE_CONTROL, pParent), m_pData(pData), m_pLearn(pLearn)
{
    // The properties are registered by address, so the record must outlive the dialog.
    AddProperty(IDC_REMOTE_NOTE_ON_PITCH, &pData->noteOnPitch);
    AddProperty(IDC_REMOTE_NOTE_ON_OFF_PITCH, &pData->noteOnOffPitch);
    AddProperty(IDC_REMOTE_CONTROLLER_NUM, &pData->controllerNum);
    AddProperty(IDC_REMOTE_RPN_NUM, &pData->rpnNum);
    AddProperty(IDC_REMOTE_NRPN_NUM, &pData->nrpnNum);
    AddProperty(IDC_REMOTE_SYSX_START, &pData->sysxStart);
    AddProperty(IDC_REMOTE_SYSX_END, &pData->sysxEnd);
    // Paired with the destructor, so learning is switched off again however the dialog ends.
    if (m_pLearn)
        m_pLearn->SetLearning(TRUE);
}

CConsoleRemoteControlDlg::~CConsoleRemoteControlDlg()
{
    if (m_pLearn)
        m_pLearn->SetLearning(FALSE);
}

BOOL CConsoleRemoteControlDlg::OnInitDialog()
{
    const BOOL bResult = CGenDialog::OnInitDialog();
    for (int i = 1; i <= kChannels; ++i) {
        CString strChannel;
        strChannel.Format("%d", i);
        m_channelBox.AddString(strChannel);
    }
    // The selection can only take effect once the strings are in the box. The record counts
    // channels from 0 and the box shows them from 1, so channel 9 selects the line "10".
    m_channelBox.SetCurSel(m_pData->channel.Get());
    UpdateRadioButtons();
    return bResult;
}

void CConsoleRemoteControlDlg::DoDataExchange(CDataExchange* pDX)
{
    CGenDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_REMOTE_CHANNEL, m_channelBox);
    if (pDX->m_bSaveAndValidate) {
        // With nothing selected the index is -1, and the record keeps the channel it had.
        if (m_channelBox.GetCurSel() >= 0)
            m_pData->channel.Set(m_channelBox.GetCurSel());
    } else {
        m_channelBox.SetCurSel(m_pData->channel.Get());
        UpdateRadioButtons();
    }
}

void CConsoleRemoteControlDlg::UpdateRadioButtons()
{
    // All buttons are cleared first because the type may have no button at all, as with 9, and an
    // old check mark would then remain.
    for (const CTypeButton& button : kTypeButtons)
        CheckDlgButton(button.nButton, BST_UNCHECKED);
    const int nType = m_pData->msgType.Get();
    for (const CTypeButton& button : kTypeButtons)
        if (button.nType == nType) {
            SelectType(nType);
            CheckDlgButton(button.nButton, BST_CHECKED);
            return;
        }
    // Reached only when no button matches the type: there is nothing to edit, so the number edits,
    // the byte edits and the channel are all disabled.
    for (int nEdit : kNumberEdits)
        GetDlgItem(nEdit)->EnableWindow(FALSE);
    for (int nEdit : {IDC_REMOTE_SYSX_START, IDC_REMOTE_SYSX_END})
        GetDlgItem(nEdit)->EnableWindow(FALSE);
    m_channelBox.EnableWindow(FALSE);
}

void CConsoleRemoteControlDlg::SelectType(int nType)
{
    m_pData->msgType.Set(nType);
    // All number edits are disabled first, so at most the chosen type's own edit ends up enabled.
    // An RPN leaves its number and the channel open, the pitch wheel only the channel.
    for (int nEdit : kNumberEdits)
        GetDlgItem(nEdit)->EnableWindow(FALSE);
    const bool bSysx = IsSysxType(nType);
    for (int nEdit : {IDC_REMOTE_SYSX_START, IDC_REMOTE_SYSX_END})
        GetDlgItem(nEdit)->EnableWindow(bSysx);
    // System-exclusive messages carry no MIDI channel.
    m_channelBox.EnableWindow(!bSysx);
    for (const CTypeButton& button : kTypeButtons)
        if (button.nType == nType && button.nEdit != 0)
            GetDlgItem(button.nEdit)->EnableWindow(TRUE);
}

BOOL CConsoleRemoteControlDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int nId = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED) {
        for (const CTypeButton& button : kTypeButtons)
            if (button.nButton == nId) {
                SelectType(button.nType);
                return TRUE;
            }
        if (nId == IDC_REMOTE_LEARN) {
            Learn();
            return TRUE;
        }
    }
    return CGenDialog::OnCommand(wParam, lParam);
}

void CConsoleRemoteControlDlg::Learn()
{
    if (!m_pLearn)
        return;
    const CMidiInConnectionMgr::CLastReceived last = m_pLearn->GetLastReceived();
    // A kind outside this range is not one the dialog can take, so the record and the window stay
    // unchanged.
    if (last.nKind < 0 || last.nKind > EMsg::kNoteMomentary)
        return;
    int nType = last.nKind;
    if (IsSysxType(nType)) {
        const std::vector<BYTE> prefix = m_pLearn->GetLearnedPrefix();
        const std::vector<BYTE> suffix = m_pLearn->GetLearnedSuffix();
        // Longer strings are cut to what the property holds: of a 14-byte prefix the first 10
        // bytes are kept.
        m_pData->sysxStart.SetBytes(prefix.data(), std::min<int>(static_cast<int>(prefix.size()), kMaxSysx));
        m_pData->sysxEnd.SetBytes(suffix.data(), std::min<int>(static_cast<int>(suffix.size()), kMaxSysx));
    } else {
        m_pData->channel.Set(last.nChannel);
        switch (nType) {
        case EMsg::kController:
            m_pData->controllerNum.Set(last.nControllerNum);
            break;
        case EMsg::kNrpn:
            m_pData->nrpnNum.Set(last.nNrpnNum);
            break;
        case EMsg::kRpn:
            m_pData->rpnNum.Set(last.nRpnNum);
            break;
        case EMsg::kNoteToggle:
        case EMsg::kNoteMomentary:
            // A learned note always moves the control on note on.
            m_pData->noteOnPitch.Set(last.nNoteKey);
            nType = EMsg::kNoteToggle;
            break;
        // The pitch wheel has no number to learn; the channel set above is enough.
        default:
            break;
        }
    }
    // The type must be in the record before UpdateData, whose exchange ends in UpdateRadioButtons
    // and picks the button and the enabled fields from it.
    m_pData->msgType.Set(nType);
    UpdateData(FALSE);
    m_pLearn->SetLearning(FALSE);
    m_pLearn->SetLearning(TRUE);
}
