/*
 * Fills a check list with one line per strip entry and edits the checks by line, by kind or for
 * the whole selection. The caller's entries change only in OnOK, so cancelling leaves the shown
 * flags as they were. A list line's number serves as the index into the entries, both when a kind
 * is selected and when the checks are read back, so the list must keep the order in which lines
 * were added.
 */
#include "commands/ui/ShowTracksDlg.h"

#include <iterator>

#include "commands/ui/resources.h"
#include "platform/ui/CtrlDefs.h"

namespace {

struct CKindButton
{
    int nId;
    CStripInfo::EKind kind;
};

const CKindButton kKindButtons[] = {
    {IDC_SHOW_TRACKS_MIDI, CStripInfo::kMidiTrack},
    {IDC_SHOW_TRACKS_AUDIO, CStripInfo::kAudioTrack},
    {IDC_SHOW_TRACKS_MAINS, CStripInfo::kMainBus},
    {IDC_SHOW_TRACKS_BUSES, CStripInfo::kAuxBus},
};

} // namespace

LRESULT CXCheckListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_KEYDOWN || wParam != VK_SPACE)
        return CCheckListBox::WindowProc(message, wParam, lParam);
    // With three selected lines of which one is unchecked, Space checks all three and the next
    // Space unchecks them. The key is not passed on, so the base class cannot toggle a line a
    // second time.
    bool bAnyUnchecked = false;
    for (int i = 0; i < GetCount(); ++i)
        if (GetSel(i) > 0 && GetCheck(i) != BST_CHECKED)
            bAnyUnchecked = true;
    for (int i = 0; i < GetCount(); ++i)
        if (GetSel(i) > 0)
            SetCheck(i, bAnyUnchecked ? BST_CHECKED : BST_UNCHECKED);
    return 0;
}

CShowTracksDlg::CShowTracksDlg(std::vector<CStripInfo>& entries, CWnd* pParent, BOOL bHideKindButtons)
    : CGenDialog(IDD_SHOW_TRACKS, pParent), m_entries(entries), m_bHideKindButtons(bHideKindButtons)
{
}

BOOL CShowTracksDlg::OnInitDialog()
{
    CGenDialog::OnInitDialog();
    if (m_bHideKindButtons)
        for (const CKindButton& button : kKindButtons)
            GetDlgItem(button.nId)->ShowWindow(SW_HIDE);
    m_list.SubclassDlgItem(IDC_SHOW_TRACKS_LIST, this);
    for (const CStripInfo& entry : m_entries) {
        const int nLine = m_list.AddString(entry.strText);
        m_list.SetCheck(nLine, entry.bShown ? BST_CHECKED : BST_UNCHECKED);
        m_list.SetSel(nLine, entry.bSelected);
    }
    m_list.SetFocus();
    // FALSE keeps the focus just set on the list.
    return FALSE;
}

void CShowTracksDlg::ToggleKind(CStripInfo::EKind kind)
{
    // A reference, so the flip below lasts until this kind's next press; selecting lines by hand
    // does not change it.
    BOOL& bSelect = m_bSelectNext[kind];
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].kind == kind)
            m_list.SetSel(static_cast<int>(i), bSelect);
    bSelect = !bSelect;
    m_list.SetFocus();
}

BOOL CShowTracksDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED)
        for (const CKindButton& button : kKindButtons)
            if (button.nId == LOWORD(wParam)) {
                ToggleKind(button.kind);
                return TRUE;
            }
    return CGenDialog::OnCommand(wParam, lParam);
}

void CShowTracksDlg::OnOK()
{
    for (size_t i = 0; i < m_entries.size(); ++i)
        m_entries[i].bShown = m_list.GetCheck(static_cast<int>(i)) == BST_CHECKED;
    CGenDialog::OnOK();
}
