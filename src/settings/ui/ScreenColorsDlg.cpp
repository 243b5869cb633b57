/*
 * Edits the program's colour table and the main window's wallpaper in a modal dialog. Colour edits
 * go straight into the shared table, so the dialog has no working copy: ShowScreenColors takes a
 * snapshot before DoModal and writes it back unless the result is IDOK. The radio buttons, the
 * defaults button and the colour picker change the table and then have the views refreshed, the
 * picker through a delayed timer while it is open. Wallpaper choices are outside the snapshot and
 * reach the registry at once, whereas the colours are saved from OnOK.
 */
#include "settings/ui/ScreenColorsDlg.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>

#include "foundation/ResString.h"
#include "foundation/ui/DrawHelpers.h"
#include "platform/base/SettingsKey.h"
#include "platform/ui/CMDIFrameWnd.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/ColorDialog.h"
#include "platform/ui/FileDialog.h"
#include "settings/ui/resources.h"
#include "shell/ui/ZentrickDoc.h"
#include "uikit/ColorTable.h"
#include "uikit/ui/ColorPens.h"
#include "uikit/ui/MDIClient.h"

namespace {

constexpr UINT_PTR kRefreshTimer = 1;
constexpr UINT kRefreshDelayMs = 500;
// The colour dialog's lpCustColors has to point to 16 COLORREFs, so this size is set by that
// interface and not free to change.
constexpr int kCustomColorCount = 16;

// Kept for the run, not stored: the last choice of the save switch and of the wallpaper folder.
BOOL g_bSaveColors = TRUE;
CString g_strWallpaperFolder;

// Prefers the Pictures folder under HOME, falls back to HOME itself, and gives an empty string
// when HOME is not set. With HOME=/home/u the result is /home/u/Pictures if that directory exists,
// otherwise /home/u.
CString InitialWallpaperFolder()
{
    const char* pszHome = std::getenv("HOME");
    if (!pszHome)
        return CString();
    std::error_code error;
    const std::filesystem::path pictures = std::filesystem::path(pszHome) / "Pictures";
    // The error_code overload does not throw; a check that fails counts as "no such directory" and
    // leads to the fallback.
    return std::filesystem::is_directory(pictures, error) ? CString(pictures.c_str()) : CString(pszHome);
}

// The file dialog's filter from the resource's '^'-separated list.
CString WallpaperFilter()
{
    CString strFilter = LoadResString(nullptr, IDS_WALLPAPER_FILTER);
    strFilter.Replace('^', '|');
    // The closing double bar ends the filter list: "Bitmaps^*.bmp" becomes "Bitmaps|*.bmp||".
    return strFilter + "||";
}

} // namespace

void RefreshColors()
{
    // The pens come first, so that a redraw started by the notice below already finds the new
    // colours.
    UpdateColorPens();
    NotifyAllDocuments(kHintRedraw, reinterpret_cast<void*>(static_cast<intptr_t>(-1)));
}

void SaveScreenColors()
{
    // The value names come from string resources, so changing an entry's text also changes the
    // name its colour is stored under.
    CRegKey colors("Colors", TRUE);
    for (int i = 0; i < kColorTableSize; ++i)
        colors.SetInt(LoadResString(nullptr, GetColorNameId(i)), static_cast<int>(GetColorTableValue(i)));
}

void ShowScreenColors()
{
    // The raw table values are kept, not the colours they resolve to, so an entry that follows a
    // system colour still follows it after the restore.
    std::array<COLORREF, kColorTableSize> kept{};
    for (int i = 0; i < kColorTableSize; ++i)
        kept[static_cast<size_t>(i)] = GetColorTableValue(i);
    CScreenColorsDlg dlg(AfxGetMainWnd());
    if (dlg.DoModal() == IDOK)
        return;
    for (int i = 0; i < kColorTableSize; ++i)
        SetColorTableValue(i, kept[static_cast<size_t>(i)]);
    RefreshColors();
}

// The save switch starts from the last choice confirmed in this run, and the wallpaper property
// from the source the MDI client uses now.
CScreenColorsDlg::CScreenColorsDlg(CWnd* pParent)
    : CGenDialog(IDD_SCREEN_COLORS, pParent),
      m_save(g_bSaveColors),
      m_wallpaper(static_cast<EWallpaperMode>(GetMDIWallpaperSource()), kWallpaperDefault, kWallpaperBitmap)
{
    AddProperty(IDC_SCREEN_WINDOW, &m_screen);
    AddProperty(IDC_SCREEN_SAVE, &m_save);
    AddProperty(IDC_WALLPAPER_DEFAULT, &m_wallpaper);
}

BOOL CScreenColorsDlg::OnInitDialog()
{
    CGenDialog::OnInitDialog();
    m_list.SubclassDlgItem(IDC_SCREEN_ELEMENTS, this);
    for (int i = 0; i < kColorTableSize; ++i)
        m_list.AddString(LoadResString(nullptr, GetColorNameId(i)));
    m_list.SetCurSel(0);
    m_swatch.SubclassDlgItem(IDC_SCREEN_SWATCH, this);
    // The file is asked for through the "Настройка..." button; its own button only carries the command.
    if (CWnd* pBrowse = GetDlgItem(IDC_WALLPAPER_BROWSE))
        pBrowse->ShowWindow(SW_HIDE);
    // Needs the selection made above, because the swatch takes its colour from the selected entry
    // and not from the value passed.
    SelectColorRadio(GetColorTableValue(0), TRUE);
    m_nReady = 1;
    return TRUE;
}

// The row number serves directly as the colour table index, so the list has to keep the order in
// which OnInitDialog added the names. No selection gives -1.
int CScreenColorsDlg::GetSelectedEntry() const
{
    const int nLine = m_list.GetCurSel();
    return nLine >= 0 && nLine < kColorTableSize ? nLine : -1;
}

// Maps a table value to its radio button: code number 3 checks IDC_SCREEN_WINDOW + 2, and 0, a
// plain colour, checks IDC_SCREEN_CUSTOM. The button IDs must therefore stay consecutive and in
// the order of the code numbers.
void CScreenColorsDlg::SelectColorRadio(COLORREF crValue, BOOL bRepaint)
{
    const int nCode = GetSysColorCodeNumber(crValue);
    CheckRadioButton(IDC_SCREEN_WINDOW, IDC_SCREEN_CUSTOM,
                     nCode == 0 ? IDC_SCREEN_CUSTOM : IDC_SCREEN_WINDOW + nCode - 1);
    // The swatch shows the resolved colour of the table entry, so callers store a new value before
    // calling. Without a selection it shows entry 0.
    const int nEntry = GetSelectedEntry();
    m_swatch.SetColor(GetAppColor(nEntry < 0 ? 0 : nEntry));
    if (bRepaint)
        m_swatch.Invalidate();
}

// Reverses the mapping of SelectColorRadio: button IDC_SCREEN_WINDOW + 2 stores SysColorCode(3).
// Without a selected entry nothing changes.
void CScreenColorsDlg::SetSystemColor(int nButton)
{
    const int nEntry = GetSelectedEntry();
    if (nEntry < 0)
        return;
    // A colour of its own keeps what the entry shows now, no longer following the system.
    SetColorTableValue(nEntry, nButton == IDC_SCREEN_CUSTOM ? GetAppColor(nEntry)
                                                            : SysColorCode(nButton - IDC_SCREEN_WINDOW + 1));
    SelectColorRadio(GetColorTableValue(nEntry), TRUE);
    RefreshColors();
}

void CScreenColorsDlg::ChooseColors()
{
    const int nEntry = GetSelectedEntry();
    if (nEntry < 0)
        return;
    // Tells OnPickerColor which entry to write while the picker is open.
    m_nPickerEntry = nEntry;
    // The raw value is kept beside the resolved colour given to the picker, so cancelling brings
    // back a system colour code and not a fixed colour.
    const COLORREF crKept = GetColorTableValue(nEntry);
    COLORREF custom[kCustomColorCount];
    LoadCustomColors(custom, sizeof custom);
    CColorDialog picker(GetAppColor(nEntry), CC_ANYCOLOR | CC_FULLOPEN | CC_RGBINIT, this);
    picker.m_cc.lpCustColors = custom;
    picker.m_onColorChanged = [this](COLORREF cr) { OnPickerColor(cr); };
    if (picker.DoModal() == IDOK) {
        SetColorTableValue(nEntry, picker.GetColor());
    } else {
        // OnPickerColor may already have written trial colours to the table, and the views may
        // have drawn them, so both are put back.
        SetColorTableValue(nEntry, crKept);
        RefreshColors();
    }
    // From here on OnPickerColor ignores further calls.
    m_nPickerEntry = -1;
    // The custom colours are stored after Cancel too; they are independent of the colour picked.
    SaveCustomColors(custom, sizeof custom);
    SelectColorRadio(GetColorTableValue(nEntry), TRUE);
}

void CScreenColorsDlg::OnPickerColor(COLORREF cr)
{
    if (!m_nReady || m_nPickerEntry < 0)
        return;
    SetColorTableValue(m_nPickerEntry, cr);
    // No repaint here; the swatch is invalidated when the timer fires, together with the views.
    SelectColorRadio(cr, FALSE);
    // The notification code 0 equals BN_CLICKED, which takes this message into the button branch
    // of OnCommand, where the timer is started.
    PostMessage(WM_COMMAND, MAKEWPARAM(IDC_SCREEN_PICKER_CHANGED, 0), 0);
}

void CScreenColorsDlg::ResetToDefaults()
{
    // The defaults depend on the number of colours the display has. They replace the table in
    // place, so Cancel can still undo them.
    CopyDefaultColors(GetDisplayColorCount());
    const int nEntry = GetSelectedEntry();
    SelectColorRadio(GetColorTableValue(nEntry < 0 ? 0 : nEntry), TRUE);
    NextDlgCtrl();
    RefreshColors();
}

void CScreenColorsDlg::SetWallpaper(int nMode, const CString& strPath)
{
    SetMDIWallpaper(nMode, nMode == kWallpaperNone ? "-none-" : strPath.c_str());
    // Without an MDI frame as main window the redraw is skipped, but the choice is still set and
    // stored.
    if (auto* pFrame = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd()); pFrame && pFrame->m_hWndMDIClient) {
        CWnd* pClient = CWnd::FromHandle(pFrame->m_hWndMDIClient);
        pClient->Invalidate();
        // Paints now instead of waiting for the next paint message, so the new wallpaper is
        // visible while the dialog stays open.
        pClient->UpdateWindow();
    }
    CRegKey("", TRUE).SetString("Wallpaper", nMode == kWallpaperDefault ? "" : nMode == kWallpaperNone ? "-none-"
                                                                                                       : strPath.c_str());
}

BOOL CScreenColorsDlg::ChooseWallpaperFile()
{
    if (g_strWallpaperFolder.IsEmpty())
        g_strWallpaperFolder = InitialWallpaperFolder();
    const CString strFilter = WallpaperFilter();
    CFileDialog dlg(TRUE, "bmp", nullptr, OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, strFilter, this);
    // The title is held in a local because m_ofn stores bare pointers, which must stay valid until
    // DoModal returns.
    const CString strTitle = LoadResString(nullptr, IDS_WALLPAPER_TITLE);
    dlg.m_ofn.lpstrTitle = strTitle;
    dlg.m_ofn.lpstrInitialDir = g_strWallpaperFolder;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    const CString strPath = dlg.GetPathName();
    SetWallpaper(kWallpaperBitmap, strPath);
    // Accepts either separator; ReverseFind gives -1 for a missing one, so max picks the last that
    // exists. For "/home/u/a.bmp" that is 7, and Left(7) gives "/home/u". A file directly under
    // the root gives 0 and leaves the remembered folder as it was.
    const int nSlash = std::max(strPath.ReverseFind('/'), strPath.ReverseFind('\\'));
    if (nSlash > 0)
        g_strWallpaperFolder = strPath.Left(nSlash);
    return TRUE;
}

void CScreenColorsDlg::ChooseWallpaper()
{
    // A browse command that arrives while the file dialog is open is dropped, so a second dialog
    // cannot open on top of it.
    if (m_bChoosingWallpaper)
        return;
    m_bChoosingWallpaper = true;
    if (ChooseWallpaperFile()) {
        m_wallpaper.Set(kWallpaperBitmap);
        CheckRadioButton(IDC_WALLPAPER_DEFAULT, IDC_WALLPAPER_BITMAP, IDC_WALLPAPER_BITMAP);
        SetCancelToClose();
    } else {
        // The click has already checked the bitmap button, so after a cancelled file dialog the
        // check goes back to the source in use: source 1 gives IDC_WALLPAPER_DEFAULT + 1.
        const int nButton = IDC_WALLPAPER_DEFAULT + GetMDIWallpaperSource();
        CheckRadioButton(IDC_WALLPAPER_DEFAULT, IDC_WALLPAPER_BITMAP, nButton);
        if (CWnd* pButton = GetDlgItem(nButton))
            GotoDlgCtrl(pButton);
    }
    m_bChoosingWallpaper = false;
}

// Used after a wallpaper change, which Cancel does not undo. Only the button's text changes;
// pressing it still restores the colours.
void CScreenColorsDlg::SetCancelToClose()
{
    SetDlgItemText(IDCANCEL, LoadResString(nullptr, IDS_SCREEN_CLOSE));
}

BOOL CScreenColorsDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int nID = LOWORD(wParam);
    const UINT nCode = HIWORD(wParam);
    if (nID == IDC_SCREEN_ELEMENTS && nCode == LBN_SELCHANGE) {
        const int nEntry = GetSelectedEntry();
        if (nEntry >= 0)
            SelectColorRadio(GetColorTableValue(nEntry), TRUE);
        return TRUE;
    }
    if (nCode == BN_CLICKED) {
        if (nID >= IDC_SCREEN_WINDOW && nID <= IDC_SCREEN_CUSTOM) {
            SetSystemColor(nID);
            return TRUE;
        }
        switch (nID) {
        case IDC_SCREEN_CHOOSE:
            ChooseColors();
            return TRUE;
        case IDC_SCREEN_DEFAULTS:
            ResetToDefaults();
            return TRUE;
        case IDC_WALLPAPER_DEFAULT:
        case IDC_WALLPAPER_NONE:
            // The offset from the first button is the mode itself, 0 or 1, so these IDs must
            // follow the order of EWallpaperMode.
            SetWallpaper(nID - IDC_WALLPAPER_DEFAULT, CString());
            SetCancelToClose();
            return TRUE;
        case IDC_WALLPAPER_BITMAP:
            // Posted, so that the handling of the radio button's click finishes before the modal
            // file dialog opens.
            PostMessage(WM_COMMAND, MAKEWPARAM(IDC_WALLPAPER_BROWSE, BN_CLICKED), 0);
            return TRUE;
        case IDC_WALLPAPER_BROWSE:
            ChooseWallpaper();
            return TRUE;
        case IDC_SCREEN_PICKER_CHANGED:
            // Setting a running timer again restarts its delay: changes at 0, 200 and 400 ms give
            // one refresh at about 900 ms, which spares the views a redraw for each step of a
            // drag.
            SetTimer(kRefreshTimer, kRefreshDelayMs);
            return TRUE;
        default:
            break;
        }
    }
    return CGenDialog::OnCommand(wParam, lParam);
}

void CScreenColorsDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kRefreshTimer) {
        CGenDialog::OnTimer(nIDEvent);
        return;
    }
    // Windows timers repeat, so it is stopped here to get one refresh per burst of changes.
    KillTimer(kRefreshTimer);
    m_swatch.Invalidate();
    RefreshColors();
}

void CScreenColorsDlg::OnOK()
{
    // When the controls' values are not accepted the dialog stays open and nothing is saved.
    if (!UpdateData(TRUE))
        return;
    // The switch is remembered through OK alone. When it is off, the colours stay in use for this
    // run and the registry keeps its earlier values.
    g_bSaveColors = m_save.Get();
    if (g_bSaveColors)
        SaveScreenColors();
    CGenDialog::OnOK();
}
