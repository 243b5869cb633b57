/*
 * Lets the user take note names from the linked instrument or from a chosen list, and forwards
 * requests to assign instruments to an installed function. The mode buttons switch which of the
 * combo and the configure button is usable. The combo holds only titles, so OK looks the title up
 * again to get the list object.
 */
#include "commands/ui/NoteNameListDlg.h"

#include "commands/ui/resources.h"
#include "instruments/NameLists.h"
#include "platform/ui/CtrlDefs.h"

namespace {

// Null until a runner is installed; until then the request counts as cancelled.
AssignInstrumentsRunner g_pfnAssignInstruments = nullptr;

} // namespace

void SetAssignInstrumentsRunner(AssignInstrumentsRunner pfnRunner)
{
    g_pfnAssignInstruments = pfnRunner;
}

int RunAssignInstruments(int nPort, int nChannel, CWnd* pParent)
{
    return g_pfnAssignInstruments ? g_pfnAssignInstruments(nPort, nChannel, pParent) : IDCANCEL;
}

CNoteNameListDlg::CNoteNameListDlg(CWnd* pParent, int nPort, int nChannel)
    : CGenDialog(IDD_NOTE_NAME_LIST, pParent), m_nPort(nPort), m_nChannel(nChannel)
{
    AddProperty(IDC_NOTE_NAMES_LINKED, &m_mode);
}

BOOL CNoteNameListDlg::OnInitDialog()
{
    const BOOL bResult = CGenDialog::OnInitDialog();
    if (const CNameListCollection* pLists = GetNoteNameLists())
        for (const CWComPtr<CNameList>& pList : *pLists)
            SendDlgItemMessage(IDC_NOTE_NAMES_LIST, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(pList->GetTitle().c_str()));
    // A start index of -1 makes the search begin at the first entry. Without a kept list the combo
    // opens with nothing selected.
    if (m_pList)
        SendDlgItemMessage(IDC_NOTE_NAMES_LIST, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>(m_pList->GetTitle().c_str()));
    EnableForMode(m_mode.Get());
    return bResult;
}

void CNoteNameListDlg::EnableForMode(EMode mode)
{
    GetDlgItem(IDC_NOTE_NAMES_CONFIGURE)->EnableWindow(mode == kLinkedNames);
    GetDlgItem(IDC_NOTE_NAMES_LIST)->EnableWindow(mode == kChosenList);
}

BOOL CNoteNameListDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_NOTE_NAMES_LINKED:
            EnableForMode(kLinkedNames);
            return TRUE;
        case IDC_NOTE_NAMES_CHOSEN:
            EnableForMode(kChosenList);
            // CB_GETCURSEL gives -1 when nothing is selected; the first entry is then taken, so
            // that OK has a title to look up.
            if (SendDlgItemMessage(IDC_NOTE_NAMES_LIST, CB_GETCURSEL) < 0)
                SendDlgItemMessage(IDC_NOTE_NAMES_LIST, CB_SETCURSEL, 0);
            return TRUE;
        case IDC_NOTE_NAMES_CONFIGURE:
            GetDlgItem(IDC_NOTE_NAMES_LINKED)->SetFocus();
            RunAssignInstruments(m_nPort, m_nChannel, this);
            return TRUE;
        default:
            break;
        }
    }
    return CGenDialog::OnCommand(wParam, lParam);
}

void CNoteNameListDlg::OnOK()
{
    CString strName;
    GetDlgItemText(IDC_NOTE_NAMES_LIST, strName);
    const CNameListCollection* pLists = GetNoteNameLists();
    // The lookup runs in either mode, since a disabled combo still returns its text.
    if (CNameList* pFound = nullptr; pLists && !strName.IsEmpty() && FindNameList(*pLists, strName, &pFound)) {
        m_pList = pFound;
        // The lookup hands over a reference; m_pList holds its own by now, so this one is given
        // back.
        pFound->Release();
    }
    CGenDialog::OnOK();
}
