#pragma once
// The file dialog of the export-audio command: the target's name and format (Wave, RealAudio,
// Windows Media, MP3), the channel layout, the source buses and what the mix includes, all
// written into the command's options record. OK checks the project's sample rate against the
// format, turns the name into a pattern when the export writes several files, lists those files
// and asks before any is written over; every refusal keeps the dialog open.
// Thread: user-interface thread; made on the stack and run modally. The options record belongs
// to the export command and outlives the dialog.
#include "foundation/ui/FileDlgWithEditHook.h"
#include "shell/ui/MixDlgHlpr.h"

class CZentrickDoc;

constexpr UINT IDD_FILE_EXPORT_AUDIO = 259;
constexpr int IDC_EXPORT_BIT_DEPTH = 2031;

class CFileExportAudioDlg : public CFileDlgWithEditHook, public CMixDlgHlpr
{
public:
    CFileExportAudioDlg(CZentrickDoc* pDoc, CMixdownOptions& options, CWnd* pParentWnd = nullptr);

    // Without anything to mix the dialog ends as cancelled before it shows.
    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnFileNameOK() override;

private:
    // The files the export writes, listed for the user's OK; FALSE when the user cancelled.
    BOOL ConfirmFiles(const CString& strName);

    CString m_strTitle;
    CString m_strFolder;
    int m_nBitDepthEntry = 0;    // the bit-depth list has one entry, 16
};
