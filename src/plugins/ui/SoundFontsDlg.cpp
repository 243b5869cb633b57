/*
 * Lets the user give each bank a SoundFont file through a list of fixed rows. The rows hold no
 * text: the list box asks CRows to paint them, and CRows calls RowText, which reads the sequence's
 * bank table, so a repaint is enough to show an edit. Attach and Detach change that table and the
 * loaded banks together, then report the change and repaint. EnableButtons follows the selection,
 * since bank 0 can be neither attached nor detached.
 */
#include "plugins/ui/SoundFontsDlg.h"

#include <filesystem>

#include "foundation/ResString.h"
#include "model/Seq.h"
#include "platform/ui/CDC.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WaitCursor.h"
#include "plugins/SoundFontBanks.h"
#include "uikit/PropText.h"
#include "uikit/ui/SinglePropDlg.h"

namespace {

constexpr int kBanks = 128;
constexpr UINT kFolderListLength = 1024;

std::string FolderOfPath(const char* pszPath)
{
    return std::filesystem::path(pszPath).parent_path().string();
}

// The path below strFolder (compared ignoring case), else empty.
CString RelativeBelow(const CString& strPath, const std::string& strFolder)
{
    if (strFolder.empty())
        return CString();
    // The added slash makes the match end at a folder boundary: for the folder /songs/a,
    // /songs/a/sf/x.sf2 gives sf/x.sf2, while /songs/ab/x.sf2 gives nothing.
    const CString strPrefix = CString(strFolder.c_str()) + "/";
    if (strPath.GetLength() <= strPrefix.GetLength() || strPath.Left(strPrefix.GetLength()).CompareNoCase(strPrefix) != 0)
        return CString();
    return strPath.Mid(strPrefix.GetLength());
}

}   // namespace

CSoundFontsDlg::CSoundFontsDlg(CSeq* pSeq, const char* pszProjectPath, std::function<void()> onModified,
                               CWnd* pParentWnd)
    : CDialog(IDD_SOUND_FONTS, pParentWnd),
      m_pSeq(pSeq),
      m_strProjectPath(pszProjectPath ? pszProjectPath : ""),
      m_onModified(std::move(onModified))
{
    AddControlNotify(LBN_SELCHANGE, IDC_SOUND_FONT_ROWS, [this] { EnableButtons(); });
    AddControlNotify(LBN_DBLCLK, IDC_SOUND_FONT_ROWS, [this] {
        if (SelectedBank() > 0)
            Attach();
    });
    AddCommand(IDC_SOUND_FONT_ATTACH, [this] { Attach(); });
    AddCommand(IDC_SOUND_FONT_DETACH, [this] { Detach(); });
    AddCommand(IDC_SOUND_FONT_LOCATIONS, [this] { EditLocations(); });
}

BOOL CSoundFontsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!m_rows.SubclassDlgItem(IDC_SOUND_FONT_ROWS, this))
        return TRUE;
    // The rows are added in bank order and row n stands for bank n, which SelectedBank and
    // DrawItem rely on. Their strings stay empty because the text is drawn from the table.
    for (int nBank = 0; nBank < kBanks; ++nBank)
        m_rows.SetItemData(m_rows.AddString(""), static_cast<DWORD_PTR>(nBank));
    // Row 1 is the first bank that takes a file. A selection set by code sends no LBN_SELCHANGE,
    // so the buttons are brought up to date by hand.
    m_rows.SetCurSel(1);
    EnableButtons();
    return TRUE;
}

CString CSoundFontsDlg::RowText(int nBank) const
{
    if (nBank == 0)
        return "General MIDI";
    CString strFile;
    if (m_pSeq && m_pSeq->GetSoundFontForBank(nBank, strFile))
        return strFile;
    return "<blank>";
}

void CSoundFontsDlg::CRows::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    CClientDC dc(this);
    TEXTMETRIC metrics = {};
    dc.GetTextMetrics(&metrics);
    lpMeasureItemStruct->itemHeight = static_cast<UINT>(metrics.tmHeight);
}

void CSoundFontsDlg::CRows::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    const int nBank = static_cast<int>(lpDrawItemStruct->itemID);
    // An item id of -1, which an empty list box sends, fails this range check and draws nothing.
    if (nBank < 0 || nBank >= kBanks)
        return;
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    const CRect rect(lpDrawItemStruct->rcItem);
    const bool bSelected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    pDC->FillSolidRect(&rect, GetSysColor(bSelected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    pDC->SetTextColor(GetSysColor(bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    pDC->SetBkMode(TRANSPARENT);
    TEXTMETRIC metrics = {};
    pDC->GetTextMetrics(&metrics);
    CString strNumber;
    strNumber.Format("%3d", nBank);
    pDC->TextOut(rect.left, rect.top, strNumber);
    const CSize size = pDC->GetTextExtent(strNumber);
    pDC->TextOut(rect.left + size.cx + 5 * metrics.tmAveCharWidth, rect.top, m_dlg.RowText(nBank));
}

int CSoundFontsDlg::SelectedBank() const
{
    // Gives -1 before the list is subclassed or while nothing is selected, so callers test for a
    // bank above 0.
    return m_rows.m_hWnd ? m_rows.GetCurSel() : -1;
}

void CSoundFontsDlg::EnableButtons()
{
    const BOOL bUserBank = SelectedBank() > 0;
    for (int nId : {IDC_SOUND_FONT_ATTACH, IDC_SOUND_FONT_DETACH})
        if (CWnd* pButton = GetDlgItem(nId))
            pButton->EnableWindow(bUserBank);
}

void CSoundFontsDlg::ShowRows()
{
    m_rows.Invalidate();
    m_rows.SetFocus();
}

void CSoundFontsDlg::Attach()
{
    const int nBank = SelectedBank();
    if (nBank <= 0 || !m_pSeq)
        return;
    SoundFontMakeCurrent(m_strProjectPath, m_pSeq);
    const std::string strProjectFolder = m_strProjectPath.IsEmpty() ? "" : FolderOfPath(m_strProjectPath);
    CString strCurrent;
    std::string strStart;
    // Browsing starts in the folder of the bank's present file; a bare file name has no folder
    // part, so then the project's folder is used.
    if (m_pSeq->GetSoundFontForBank(nBank, strCurrent))
        strStart = FolderOfPath(strCurrent);
    if (strStart.empty())
        strStart = strProjectFolder;
    CFileDialog dlg(TRUE, "SF2", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, "SoundFont|*.SF2||", this);
    // m_ofn keeps plain pointers, so strTitle and strStart must live until DoModal returns.
    const CString strTitle(LoadResString(nullptr, IDS_SOUND_FONT_FILE));
    dlg.m_ofn.lpstrTitle = strTitle;
    if (!strStart.empty())
        dlg.m_ofn.lpstrInitialDir = strStart.c_str();
    if (dlg.DoModal() != IDOK)
        return;
    const CString strPath = dlg.GetPathName();
    const CString strRelative = RelativeBelow(strPath, strProjectFolder);
    // A file below the project's folder is stored relative to it, other files by full path;
    // loading uses the full path in both cases. The entry is written first and taken back if the
    // load fails, which leaves the bank blank and not with its former file.
    m_pSeq->SetSoundFontForBank(nBank, strRelative.IsEmpty() ? strPath : strRelative);
    SoundFontUnloadBank(nBank);
    {
        CWaitCursor wait;
        if (!SoundFontLoadBank(strPath, nBank))
            m_pSeq->RemoveSoundFontForBank(nBank);
    }
    SoundFontBuildInstrument();
    if (m_onModified)
        m_onModified();
    ShowRows();
}

void CSoundFontsDlg::Detach()
{
    const int nBank = SelectedBank();
    if (nBank <= 0 || SoundFontDeviceId() == 0xFFFF || !SoundFontCurrentSeq())
        return;
    SoundFontUnloadBank(nBank);
    m_pSeq->RemoveSoundFontForBank(nBank);
    if (m_onModified)
        m_onModified();
    ShowRows();
}

void CSoundFontsDlg::EditLocations()
{
    CPropText folders(GetSoundFontSearchFolders(), kFolderListLength);
    CSinglePropDlg dlg(&folders, IDS_SOUND_FONT_LOCATIONS, IDS_SOUND_FONT_LIST, 0, this);
    if (dlg.DoModal() != IDOK)
        return;
    SetSoundFontSearchFolders(folders.Get());
    if (m_onModified)
        m_onModified();
}
