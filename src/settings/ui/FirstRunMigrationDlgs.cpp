/*
 * Carries a first start from the check for settings to finished folders and presets. With current
 * settings present nothing happens; with neither current nor earlier ones only the set-up of
 * folders and presets runs. Otherwise a modal offer comes first, and its OK fills the one shared
 * list of found INI files before it closes. Whether that list is empty decides between a direct
 * import and a second modal dialog for choosing the file. Each path that finds no current settings
 * ends in the same set-up, after a refusal too.
 */
#include "settings/ui/FirstRunMigrationDlgs.h"

#include <cstring>
#include <utility>

#include "foundation/HelpCommand.h"
#include "foundation/RegKey.h"
#include "foundation/ResString.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Paths.h"
#include "platform/ui/CDC.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/LoadImage.h"
#include "platform/ui/WaitCursor.h"
#include "settings/ui/resources.h"
#include "shell/resources.h"
#include "shell/ui/ZentrickApp.h"
#include "uikit/UserPath.h"

namespace {

constexpr DWORD kMigrateHelpContext = 0x20000 + IDD_MIGRATE;

// The program's record of the user path, so the running program sees the new folder too; a
// stored one when there is no program.
void SetProgramUserPath(const char* pszUserPath, const CString& strFolder)
{
    // The value name is compared without regard to letter case, and the first match ends the
    // search, so a path the program holds is changed in place.
    if (CZentrickApp* pApp = GetZentrickApp()) {
        CUserPath* const paths[] = {&pApp->m_pathWrk,    &pApp->m_pathTpl,     &pApp->m_pathZel,
                                    &pApp->m_pathLayout, &pApp->m_pathWav,     &pApp->m_pathVideo,
                                    &pApp->m_pathSysx,   &pApp->m_pathPlayList, &pApp->m_pathGroove,
                                    &pApp->m_pathPanel};
        for (CUserPath* pPath : paths) {
            if (pPath->GetValueName().CompareNoCase(pszUserPath) == 0) {
                pPath->SetFolder(strFolder, TRUE);
                return;
            }
        }
    }
    // Also reached when the program exists but none of its listed paths has this value name.
    CUserPath(0, pszUserPath, nullptr).SetFolder(strFolder, TRUE);
}

void Warn(const CString& strText)
{
    AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
}

void SetUpUserPathsAndPresets()
{
    // A failed path set-up only warns; the factory presets are written in either case.
    if (!InitUserPaths(&SetProgramUserPath)) {
        if (CZentrickApp* pApp = GetZentrickApp())
            pApp->WarningBoxById(IDS_NOT_INSTALLED, 0);
        else
            Warn(LoadResString(nullptr, IDS_NOT_INSTALLED));
    }
    WriteFactoryPresets();
}

// Bitmap 408 drawn unscaled, centred on the control's rectangle. The control itself stays
// hidden, so nothing paints over the picture.
void PaintMigratePicture(CWnd* pDlg)
{
    CWnd* pFrame = pDlg->GetDlgItem(IDC_MIGRATE_PICTURE);
    if (!pFrame)
        return;
    // Constructed before the picture is loaded, so that a failed load still validates the window
    // and does not bring on endless paint messages.
    CPaintDC dc(pDlg);
    CBitmap picture;
    if (!picture.Attach(static_cast<HBITMAP>(LoadImage(nullptr, MAKEINTRESOURCE(IDB_MIGRATE), IMAGE_BITMAP, 0, 0, 0))))
        return;
    BITMAP info{};
    picture.GetBitmap(&info);
    CRect rect;
    // A hidden window keeps its rectangle, so the control still marks the place; it comes in
    // screen coordinates and is turned into the dialog's.
    pFrame->GetWindowRect(&rect);
    pDlg->ScreenToClient(&rect);
    CDC memDC;
    memDC.CreateCompatibleDC(&dc);
    CBitmap* pOld = memDC.SelectObject(&picture);
    // Half the difference in size is the offset: a 160 pixel wide picture in a 200 pixel wide
    // control starts 20 pixels in, and one of 240 pixels starts 20 pixels to the left of it.
    dc.BitBlt(rect.left + (rect.Width() - info.bmWidth) / 2, rect.top + (rect.Height() - info.bmHeight) / 2,
              info.bmWidth, info.bmHeight, &memDC, 0, 0, SRCCOPY);
    // GDI does not delete a bitmap while it is selected into a device context, so the old one goes
    // back first.
    memDC.SelectObject(pOld);
}

} // namespace

CEarlierIniFiles& GetEarlierIniFiles()
{
    // Built at the first call and kept until the program ends; the offer's search and the choice
    // after it work on this same object.
    static CEarlierIniFiles s_files;
    return s_files;
}

void RunFirstRunMigration()
{
    if (CurrentSettingsExist())
        return;
    if (!EarlierSettingsExist()) {
        SetUpUserPathsAndPresets();
        return;
    }
    // Comes before the offer, so the INI file and section are switched even when the user then
    // declines.
    if (auto* pApp = dynamic_cast<CBaseApp*>(AfxGetApp()))
        pApp->SetIniFile(kMigratedIniFile, kMigratedIniSection);
    CMigrateDlg offer;
    if (offer.DoModal() == IDOK) {
        CEarlierIniFiles& files = GetEarlierIniFiles();
        // With no INI file found there is nothing to choose, and the import runs without the
        // second dialog.
        if (files.GetFound().empty()) {
            ImportEarlierSettings();
        } else {
            CUpgradeDlg choice(files);
            // Cancel here skips the import as well as the INI file, although the first dialog was
            // accepted.
            if (choice.DoModal() == IDOK) {
                ImportEarlierSettings();
                const CIniMigrationNotice notice = MigrateIniFiles(choice.GetChosenFile(), &SetProgramUserPath);
                // The chosen path is the dialog's own string, so clearing the list does not touch
                // it; the dialog's reference to the list is not used after this.
                files.Clear();
                // String 0 means there is nothing to tell; otherwise the folder fills the
                // placeholder in the text.
                if (notice.nStringId != 0) {
                    CString strText;
                    strText.Format(LoadResString(nullptr, notice.nStringId), notice.strFolder.c_str());
                    Warn(strText);
                }
            }
        }
    }
    SetUpUserPathsAndPresets();
}

CMigrateDlg::CMigrateDlg(CWnd* pParent) : CDialog(IDD_MIGRATE, pParent)
{
    AddCommand(IDC_MIGRATE_HELP, [] {
        if (CZentrickApp* pApp = GetZentrickApp())
            pApp->WinHelp(kMigrateHelpContext, HELP_CONTEXT);
    });
}

BOOL CMigrateDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CWnd* pFrame = GetDlgItem(IDC_MIGRATE_PICTURE))
        pFrame->ShowWindow(SW_HIDE);
    return TRUE;
}

void CMigrateDlg::OnOK()
{
    m_nAccepted = 1;
    // The search runs inside this handler, so the buttons are disabled first, and the inner block
    // restores the cursor before the dialog closes.
    for (int nID : {IDOK, IDCANCEL})
        if (CWnd* pButton = GetDlgItem(nID))
            pButton->EnableWindow(FALSE);
    {
        CWaitCursor wait;
        GetEarlierIniFiles().Search(GetEarlierIniSearchRoots(), GetConfigFolder());
    }
    EndDialog(IDOK);
}

void CMigrateDlg::OnCancel()
{
    m_nAccepted = 0;
    // 0 differs from IDOK, which is what the caller tests for.
    EndDialog(0);
}

void CMigrateDlg::OnPaint()
{
    PaintMigratePicture(this);
}

// Keeps a reference to the list, which must therefore outlive the dialog, but a copy of the newest
// path.
CUpgradeDlg::CUpgradeDlg(const CEarlierIniFiles& files, CWnd* pParent)
    : CDialog(IDD_UPGRADE, pParent), m_files(files), m_strChosen(files.GetNewest())
{
    AddControlNotify(LBN_DBLCLK, IDC_UPGRADE_FILES, [this] { OnOK(); });
}

void CUpgradeDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // The base class's OnInitDialog runs this exchange, so the list can be used only after that
    // call.
    DDX_Control(pDX, IDC_UPGRADE_FILES, m_list);
}

BOOL CUpgradeDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CWnd* pFrame = GetDlgItem(IDC_MIGRATE_PICTURE))
        pFrame->ShowWindow(SW_HIDE);
    m_list.ResetContent();
    for (const CString& strPath : m_files.GetFound())
        m_list.AddString(strPath);
    // Looked up by text, so the order of the lines does not matter. When nothing matches, -1 comes
    // back and leaves no line selected.
    m_list.SetCurSel(m_list.FindStringExact(-1, m_strChosen));
    m_list.SetFocus();
    // FALSE keeps the focus just set on the list; TRUE would let the dialog manager move it.
    return FALSE;
}

void CUpgradeDlg::OnOK()
{
    const int nLine = m_list.GetCurSel();
    // With no line selected, the newest file proposed by the constructor stays chosen.
    if (nLine >= 0)
        m_list.GetText(nLine, m_strChosen);
    EndDialog(IDOK);
}

void CUpgradeDlg::OnCancel()
{
    m_strChosen.Empty();
    EndDialog(0);
}

void CUpgradeDlg::OnPaint()
{
    PaintMigratePicture(this);
}
