/*
 * Runs the open-file dialog for audio import and the extra panel below it. Choosing another file
 * or type refreshes the format and length lines, and the play button starts or stops a preview.
 * The end of a preview arrives as a posted window message, so the button's text and the player are
 * reset on the window's own thread. The starting folder is read from the application when the
 * dialog is made and stored back after OK.
 */
#include "audio/ui/AudioImportDlg.h"

#include "audio/AudioFileImport.h"
#include "audio/WaveFileDetails.h"
#include "audio/ui/AudioPreview.h"
#include "audio/ui/resources.h"
#include "foundation/ResString.h"
#include "platform/ui/CWinThread.h"
#include "shell/FileDialogFilters.h"
#include "shell/ui/ZentrickApp.h"

namespace {

CString WavFolder()
{
    CZentrickApp* pApp = GetZentrickApp();
    return pApp ? pApp->m_pathWav.GetCurrentFolder() : CString();
}

class CAudioImportAsker final : public IAudioImportDialog
{
public:
    // On cancel both strPath and the remembered folder stay as they were.
    BOOL AskAudioFile(CString& strPath) override
    {
        CAudioImportDlg dlg(AfxGetMainWnd());
        if (dlg.DoModal() != IDOK)
            return FALSE;
        strPath = dlg.GetPathName();
        if (CZentrickApp* pApp = GetZentrickApp())
            pApp->m_pathWav.SetCurrentFolder(dlg.GetFolderPath());
        return TRUE;
    }
};

} // namespace

CAudioImportDlg::CAudioImportDlg(CWnd* pParentWnd)
    : CFileDialog(TRUE, LoadResString(nullptr, IDS_IMPORT_AUDIO_EXTENSION), nullptr,
                  OFN_EXPLORER | OFN_ENABLETEMPLATE | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_ENABLESIZING,
                  MakeFileDialogFilter(LoadResString(nullptr, IDS_IMPORT_AUDIO_FILTER)), pParentWnd),
      m_strFolder(WavFolder())
{
    // The dialog structure keeps a bare pointer to the text, so the folder is a member that lives
    // as long as the dialog; a temporary would leave the pointer dangling.
    if (!m_strFolder.IsEmpty())
        m_ofn.lpstrInitialDir = m_strFolder;
    m_ofn.lpTemplateName = MAKEINTRESOURCE(IDD_AUDIO_IMPORT_PANEL);
    // The switch is stored at each click, not on OK, so a change holds even if the dialog is then
    // cancelled.
    AddCommand(IDC_IMPORT_STEREO_SPLIT,
               [this] { SetAudioImportStereoSplit(IsDlgButtonChecked(IDC_IMPORT_STEREO_SPLIT) == BST_CHECKED); });
    AddCommand(IDC_IMPORT_PLAY, [this] { OnPlay(); });
}

CAudioImportDlg::~CAudioImportDlg() = default;

std::unique_ptr<CAudPreviewPlayer> CAudioImportDlg::MakePreviewPlayer()
{
    return std::make_unique<CAudPreviewPlayer>();
}

// One button does both jobs. Stopping returns at once and leaves the text alone, since the end
// message brings EndPreview. Starting sets the stop text before Play, and a failed Play calls
// EndPreview itself to put the text back.
void CAudioImportDlg::OnPlay()
{
    if (m_pPlayer && m_pPlayer->IsPlaying()) {
        m_pPlayer->Stop();
        return;
    }
    if (!m_pPlayer)
        m_pPlayer = MakePreviewPlayer();
    SetDlgItemText(IDC_IMPORT_PLAY, LoadResString(nullptr, IDS_PREVIEW_STOP));
    if (!m_pPlayer->Play(GetPathName(), PostPreviewEndedTo(GetSafeHwnd()))) {
        AfxMessageBox(LoadResString(nullptr, IDS_PREVIEW_CANNOT_PLAY), MB_ICONEXCLAMATION);
        EndPreview();
    }
}

// Reached by the end message and by a failed start. The player object is kept after Close and used
// again for the next preview.
void CAudioImportDlg::EndPreview()
{
    if (m_pPlayer)
        m_pPlayer->Close();
    SetDlgItemText(IDC_IMPORT_PLAY, LoadResString(nullptr, IDS_PREVIEW_PLAY));
}

// On WM_DESTROY the player closes first, while its target window still exists, and the message
// then goes on to the base class.
LRESULT CAudioImportDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_AUDIO_PREVIEW_ENDED) {
        EndPreview();
        return 0;
    }
    // Whatever ends the dialog ends the preview before the window goes.
    if (message == WM_DESTROY && m_pPlayer)
        m_pPlayer->Close();
    return CFileDialog::WindowProc(message, wParam, lParam);
}

// The panel's labels first serve as templates, so they must be read before the two lines are
// blanked; in the other order the templates would be empty. This must also come before the first
// ShowDetails.
void CAudioImportDlg::OnInitDone()
{
    GetDlgItemText(IDC_IMPORT_FORMAT_NAME, m_strUnknown);
    GetDlgItemText(IDC_IMPORT_FORMAT_LINE, m_strFormatTemplate);
    GetDlgItemText(IDC_IMPORT_LENGTH_LINE, m_strLengthTemplate);
    SetDlgItemText(IDC_IMPORT_FORMAT_LINE, "");
    SetDlgItemText(IDC_IMPORT_LENGTH_LINE, "");
    CheckDlgButton(IDC_IMPORT_STEREO_SPLIT, GetAudioImportStereoSplit() ? BST_CHECKED : BST_UNCHECKED);
}

void CAudioImportDlg::OnFileNameChange()
{
    ShowDetails();
}

void CAudioImportDlg::OnTypeChange()
{
    ShowDetails();
}

void CAudioImportDlg::ShowDetails()
{
    const CWaveFileDetails details =
        ReadWaveFileDetails(GetPathName(), m_strUnknown, m_strFormatTemplate, m_strLengthTemplate,
                            LoadResString(nullptr, IDS_IMPORT_MONO), LoadResString(nullptr, IDS_IMPORT_STEREO));
    SetDlgItemText(IDC_IMPORT_FORMAT_NAME, details.strFormatName);
    SetDlgItemText(IDC_IMPORT_FORMAT_LINE, details.strFormat);
    SetDlgItemText(IDC_IMPORT_LENGTH_LINE, details.strLength);
}

// The asker has no state, so one static object serves each import. The caller must not delete it.
IAudioImportDialog* GetAudioImportWindow()
{
    static CAudioImportAsker s_asker;
    return &s_asker;
}
