#include "audio/ui/AudioImportDlg.h"

#include "audio/AudioFileImport.h"
#include "audio/WaveFileDetails.h"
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
    if (!m_strFolder.IsEmpty())
        m_ofn.lpstrInitialDir = m_strFolder;
    m_ofn.lpTemplateName = MAKEINTRESOURCE(IDD_AUDIO_IMPORT_PANEL);
    AddCommand(IDC_IMPORT_STEREO_SPLIT,
               [this] { SetAudioImportStereoSplit(IsDlgButtonChecked(IDC_IMPORT_STEREO_SPLIT) == BST_CHECKED); });
}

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

void InstallAudioImportDialog()
{
    static CAudioImportAsker asker;
    SetAudioImportDialog(&asker);
}
