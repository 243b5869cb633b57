/*
 * Runs the export-audio file dialog and fills the caller's options record from it. The constructor
 * prepares types, start folder and handlers, OnInitDialog fills the lists, and OnFileNameOK
 * collects the choices, checks the format and lets ConfirmFiles ask the user. There TRUE keeps the
 * dialog open and FALSE lets it close. The record's file name is set only in the last step, while
 * other options may have changed even if the user then cancels.
 */
#include "shell/ui/FileExportAudioDlg.h"

#include <filesystem>

#include "foundation/HelpCommand.h"
#include "foundation/ResString.h"
#include "model/Seq.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Paths.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/DataExchange.h"
#include "shell/FileDialogFilters.h"
#include "shell/MixdownOptions.h"
#include "shell/resources.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/ZentrickDoc.h"

namespace {

constexpr DWORD_PTR kExportHelpContext = 0x20000 + 618;
constexpr int kExportTypeCount = 4;
constexpr int kTitleLimit = 63;

CUserPath* AudioFolderRecord()
{
    CZentrickApp* pApp = GetZentrickApp();
    return pApp ? &pApp->m_pathWav : nullptr;
}

} // namespace

CFileExportAudioDlg::CFileExportAudioDlg(CZentrickDoc* pDoc, CMixdownOptions& options, CWnd* pParentWnd)
    : CFileDlgWithEditHook(kExportTypeCount, FALSE, nullptr, nullptr,
                           OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_SHOWHELP | OFN_HIDEREADONLY | OFN_ENABLETEMPLATE,
                           MakeFileDialogFilter(LoadResString(nullptr, IDS_FILTER_EXPORT_AUDIO)), pParentWnd),
      CMixDlgHlpr(pDoc, options)
{
    // The types are numbered from 0 here (".wav" 0 to ".mp3" 3), whereas m_ofn.nFilterIndex,
    // stored as nFileType on OK, counts from 1.
    int nType = 0;
    for (const char* pszExtension : {".wav", ".rm", ".wma", ".mp3"})
        SetTypeExtension(pszExtension, nType++);
    // m_ofn holds bare pointers, so the title and the folder are members that live as long as the
    // dialog.
    m_strTitle = CString(LoadResString(nullptr, IDS_EXPORT_AUDIO_TITLE)).Left(kTitleLimit);
    m_ofn.lpstrTitle = m_strTitle;
    if (CUserPath* pFolder = AudioFolderRecord())
        m_strFolder = pFolder->GetCurrentFolder();
    m_ofn.lpstrInitialDir = m_strFolder.IsEmpty() ? nullptr : m_strFolder.c_str();
    m_ofn.lpTemplateName = MAKEINTRESOURCE(IDD_FILE_EXPORT_AUDIO);
    AddCommand(IDC_MIX_EACH_SOURCE, [this] {
        m_options.bEachSourceSeparate = IsDlgButtonChecked(IDC_MIX_EACH_SOURCE) ? 1 : 0;
    });
    AddControlNotify(LBN_KILLFOCUS, IDC_MIX_SOURCES, [this] { UpdateEachSourceCheck(this); });
    AddCommand(pshHelp, [] {
        if (CZentrickApp* pApp = GetZentrickApp())
            pApp->WinHelp(kExportHelpContext, HELP_CONTEXT);
    });
}

BOOL CFileExportAudioDlg::OnInitDialog()
{
    // DDX_CBIndex stores the position of the selected entry in nChannelLayout, so the order of
    // adding gives the values: stereo 0, left/right 1, mono 2. The lists are filled before the
    // base class initialises, because its data exchange selects entries by index.
    for (const UINT nID : {IDS_EXPORT_STEREO, IDS_EXPORT_LEFT_RIGHT, IDS_EXPORT_MONO})
        SendDlgItemMessage(IDC_MIX_LAYOUT, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LoadResString(nullptr, nID)));
    SendDlgItemMessage(IDC_EXPORT_BIT_DEPTH, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("16"));
    CFileDlgWithEditHook::OnInitDialog();
    CWnd* pParent = GetParent();
    if (pParent)
        pParent->SetDlgItemText(IDOK, LoadResString(nullptr, IDS_EXPORT_BUTTON));
    // This window is a child of the standard dialog, so hiding and cancelling go to the parent.
    // The cancel is posted, to be handled once initialisation has returned.
    if (!Init(this)) {
        if (pParent) {
            pParent->ShowWindow(SW_HIDE);
            pParent->PostMessage(WM_COMMAND, IDCANCEL, 0);
        }
        return FALSE;
    }
    return TRUE;
}

void CFileExportAudioDlg::DoDataExchange(CDataExchange* pDX)
{
    CFileDlgWithEditHook::DoDataExchange(pDX);
    DDX_CBIndex(pDX, IDC_MIX_LAYOUT, m_options.nChannelLayout);
    DDX_CBIndex(pDX, IDC_EXPORT_BIT_DEPTH, m_nBitDepthEntry);
    DDX_Check(pDX, IDC_MIX_EACH_SOURCE, m_options.bEachSourceSeparate);
    ExchangeMixBoxes(pDX);
}

BOOL CFileExportAudioDlg::OnFileNameOK()
{
    if (CFileDlgWithEditHook::OnFileNameOK())
        return TRUE;
    if (!UpdateData(TRUE))
        return TRUE;
    // The list yields only an entry index (0 for "16"), so the depth itself is set here.
    m_options.nBitDepth = 16;
    ReadSources(this);

    // The check above may have given the typed name its type's extension.
    CString strPath = GetPathName();
    // A path still without an extension takes the one in the name field: "Song" with "Song.wav" in
    // the field becomes "Song.wav".
    if (GetExtension(strPath).IsEmpty()) {
        CString strField;
        GetParent()->GetDlgItemText(edt1, strField);
        strPath += GetExtensionWithDot(strField);
    }
    // The folder is remembered before the checks below, so it is kept even if the format is
    // refused or the user declines the files.
    if (CUserPath* pFolder = AudioFolderRecord())
        pFolder->SetCurrentFolder(GetFolderPath());
    m_options.nFileType = static_cast<int>(m_ofn.nFilterIndex);
    CSeq* pSeq = GetSeq();
    CAudDocument* pAudio = pSeq ? pSeq->GetAudDocument() : nullptr;
    const int nRate = pAudio ? pAudio->GetSampleRate() : CAudDocument::kDefaultSampleRate;
    // The check answers with the string id of its refusal, or 0 when the format can take this rate
    // and depth.
    if (const UINT nRefusal = CheckExportFormat(m_options.nFileType, nRate, m_options.nBitDepth)) {
        WarningBoxById(nRefusal);
        return TRUE;
    }
    const CString strName = IsExportPattern(m_options) ? MakeExportPattern(strPath) : strPath;
    if (!ConfirmFiles(strName))
        return TRUE;
    m_options.strFileName = strName;
    return FALSE;
}

// A pattern export asks every time, since the user has not seen the names it makes; a single file
// asks only when it already exists.
BOOL CFileExportAudioDlg::ConfirmFiles(const CString& strName)
{
    if (IsExportPattern(m_options)) {
        bool bAnyExists = false;
        const CString strList = ListExportFiles(strName, GetSeq(), m_options, bAnyExists);
        const char* pszWarning = bAnyExists ? LoadResString(nullptr, IDS_EXPORT_EXISTING_MARKED) : "";
        CString strText;
        strText.Format(LoadResString(nullptr, IDS_EXPORT_FILES_CREATED), strList.c_str(), pszWarning);
        const UINT nIcon = bAnyExists ? MB_ICONEXCLAMATION : MB_ICONINFORMATION;
        return AfxMessageBox(strText, MB_OKCANCEL | nIcon) == IDOK;
    }
    std::error_code error;
    if (!std::filesystem::exists(MapWindowsPath(strName.c_str()), error))
        return TRUE;
    CString strText;
    strText.Format(LoadResString(nullptr, IDS_EXPORT_OVERWRITE), strName.c_str());
    return AfxMessageBox(strText, MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK;
}
