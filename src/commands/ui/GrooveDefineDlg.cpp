/*
 * Asks for the file name, pattern name and format under which the caller is to save a pattern; the
 * only change to groove files made from here is a deletion. A changed file name refills the
 * pattern names, which ends in RefreshState, and a changed pattern name goes to RefreshState
 * directly. That method probes the file and sets the format box, OK and Delete from the answer.
 * OnOK probes again before it hands the names to the options.
 */
#include "commands/ui/GrooveDefineDlg.h"

#include "commands/GrooveFiles.h"
#include "commands/GrooveQuantize.h"
#include "commands/resources.h"
#include "commands/ui/resources.h"
#include "foundation/ResString.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/CtrlDefs.h"

namespace {

constexpr int kDefineNameChars = 128;

CString FormatLong(LONG nValue)
{
    CString strText;
    strText.Format("%ld", static_cast<long>(nValue));
    return strText;
}

}  // namespace

CGrooveDefineDlg::CGrooveDefineDlg(const GroovePattern& pattern, const CString& strSource,
                                   CGrooveQuantizeOptions& options, CWnd* pParent)
    : CGenDialog(IDD_GROOVE_DEFINE, pParent), m_pattern(pattern), m_strSource(strSource), m_options(options)
{
}

BOOL CGrooveDefineDlg::OnInitDialog()
{
    const BOOL bResult = CGenDialog::OnInitDialog();
    m_file.SubclassDlgItem(IDC_DEFINE_FILE, this);
    m_patternNames.SubclassDlgItem(IDC_DEFINE_PATTERN, this);
    m_file.LimitText(kDefineNameChars);
    m_patternNames.LimitText(kDefineNameChars);
    SetDlgItemText(IDC_DEFINE_SOURCE, m_strSource);
    // One less than the steps stored: 17 steps show 16 points. The cast comes before the
    // subtraction, so an empty list would give -1 and not a wrapped unsigned value.
    SetDlgItemText(IDC_DEFINE_POINTS, FormatLong(static_cast<LONG>(m_pattern.steps.size()) - 1));
    SetDlgItemText(IDC_DEFINE_BEATS, FormatLong(m_pattern.nNumerator));
    SetDlgItemText(IDC_DEFINE_RESOLUTION, FormatLong(m_pattern.nResolution));
    SetDlgItemText(IDC_DEFINE_FOLDER, GetGrooveFolder());
    // The kept names go in before FillLists, which reads both texts and puts them back after
    // emptying the lists.
    m_file.SetWindowText(m_options.strKeptFile);
    m_patternNames.SetWindowText(m_options.strKeptPattern);
    FillLists();
    return bResult;
}

CString CGrooveDefineDlg::FileText() const
{
    CString strText;
    m_file.GetWindowText(strText);
    return strText;
}

CString CGrooveDefineDlg::PatternText() const
{
    CString strText;
    m_patternNames.GetWindowText(strText);
    return strText;
}

void CGrooveDefineDlg::FillLists()
{
    // Both lists keep the names typed into them.
    const CString strFile = FileText();
    m_file.ResetContent();
    for (const CString& strListed : ListGrooveFiles())
        m_file.AddString(strListed);
    m_file.SetWindowText(strFile);
    FillPatternNames();
}

void CGrooveDefineDlg::FillPatternNames()
{
    const CString strFile = FileText();
    const CString strPattern = PatternText();
    m_patternNames.ResetContent();
    // Without a file name there is no path to build, and the list stays empty.
    if (!strFile.IsEmpty())
        for (const CString& strName : ListGroovePatternNames(BuildGroovePath(strFile)))
            m_patternNames.AddString(strName);
    m_patternNames.SetWindowText(strPattern);
    RefreshState();
}

void CGrooveDefineDlg::RefreshState()
{
    const CString strFile = FileText();
    const CString strPattern = PatternText();
    CGrooveFileProbe probe;
    if (!strFile.IsEmpty())
        probe = ProbeGrooveFile(BuildGroovePath(strFile), strPattern);
    // The format of an existing file is only shown and not copied to m_bExtended. If the user has
    // cleared the box and then names an existing extended file, the box is checked and disabled;
    // once the name is that of a new file again, the box returns to cleared.
    if (probe.bExists)
        CheckDlgButton(IDC_DEFINE_EXTENDED, probe.bExtended ? BST_CHECKED : BST_UNCHECKED);
    else
        CheckDlgButton(IDC_DEFINE_EXTENDED, m_bExtended ? BST_CHECKED : BST_UNCHECKED);
    GetDlgItem(IDC_DEFINE_EXTENDED)->EnableWindow(!probe.bExists);
    GetDlgItem(IDOK)->EnableWindow(!strFile.IsEmpty() && !strPattern.IsEmpty());
    // Delete needs the pattern itself to be found, not just the file.
    GetDlgItem(IDC_DEFINE_DELETE)->EnableWindow(probe.bFound);
}

void CGrooveDefineDlg::OnOK()
{
    const CString strFile = FileText();
    const CString strPattern = PatternText();
    if (strFile.IsEmpty() || strPattern.IsEmpty())
        return;
    // The box shows the existing file's format or the user's own choice, so reading it gives the
    // right format in both cases.
    m_bExtended = IsDlgButtonChecked(IDC_DEFINE_EXTENDED) != 0;
    // The storage check runs before the replace question, so nobody is asked about replacing with
    // a pattern that cannot be stored. Each early return leaves the dialog open.
    if (!m_bExtended && !CheckFixedRecordStorable(m_pattern))
        return;
    if (ProbeGrooveFile(BuildGroovePath(strFile), strPattern).bFound &&
        AfxMessageBox(IDS_GROOVE_REPLACE, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    // Reached only after every check has passed; until then the options keep their earlier names.
    m_options.strKeptFile = strFile;
    m_options.strKeptPattern = strPattern;
    CGenDialog::OnOK();
}

void CGrooveDefineDlg::DeletePattern()
{
    if (AfxMessageBox(IDS_GROOVE_DELETE, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    DeleteGroovePattern(BuildGroovePath(FileText()), PatternText());
    // Tells the page to refill its lists even if this dialog is then cancelled.
    m_bFilesChanged = true;
    FillLists();
}

BOOL CGrooveDefineDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int nId = LOWORD(wParam);
    const int nCode = HIWORD(wParam);
    if (nId == IDC_DEFINE_DELETE && nCode == BN_CLICKED) {
        DeletePattern();
        return TRUE;
    }
    // A disabled box sends no clicks, so only the user's choice for a new file arrives here.
    if (nId == IDC_DEFINE_EXTENDED && nCode == BN_CLICKED)
        m_bExtended = IsDlgButtonChecked(IDC_DEFINE_EXTENDED) != 0;
    if (nCode == CBN_SELCHANGE && (nId == IDC_DEFINE_FILE || nId == IDC_DEFINE_PATTERN)) {
        // The chosen entry is the text from now on, before the combo shows it.
        CComboBox& combo = nId == IDC_DEFINE_FILE ? m_file : m_patternNames;
        if (const int nChosen = combo.GetCurSel(); nChosen >= 0) {
            CString strChosen;
            combo.GetLBText(nChosen, strChosen);
            combo.SetWindowText(strChosen);
        }
    }
    if (nId == IDC_DEFINE_FILE && (nCode == CBN_EDITCHANGE || nCode == CBN_SELCHANGE))
        FillPatternNames();
    else if (nId == IDC_DEFINE_PATTERN && (nCode == CBN_EDITCHANGE || nCode == CBN_SELCHANGE))
        RefreshState();
    return CGenDialog::OnCommand(wParam, lParam);
}
