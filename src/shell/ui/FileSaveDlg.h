#pragma once
// The project save dialog: the save filter (work file, template, bundle, the MIDI and RIFF MIDI
// formats) with the initial type taken from the song's save format, opening in the projects'
// folder. The name's extension follows the chosen type and a typed extension chooses the type.
// The chosen type is handed to the caller as a filter index (position + 1). An options button
// below the standard controls sets the song's MIDI-file mark (CMarkMidiDlg); a mark stored
// that way changes the project even when the save is cancelled, so Cancel then reads "Close".
// Thread: user-interface thread; made on the stack and run modally.
#include "foundation/ui/FileDlgWithEditHook.h"
#include "platform/ui/FileDialog.h"

class CZentrickDoc;

constexpr UINT IDD_FILE_SAVE_OPTIONS = 267;
constexpr int IDC_SAVE_OPTIONS = 1960;

class CFileSaveDlg : public CFileDialog
{
public:
    CFileSaveDlg(CZentrickDoc* pDoc, const char* pszFileName, CWnd* pParentWnd = nullptr);

    // 1 work file, 2 template, 3 bundle, 4 to 7 MIDI format 0 and 1, RIFF MIDI format 0 and 1.
    int GetSaveType() const { return static_cast<int>(m_ofn.nFilterIndex); }

protected:
    void OnInitDone() override;
    // The name takes the extension of the chosen type.
    void OnTypeChange() override;
    // A typed extension of a known type chooses that type (letter case counts); the name field
    // tells of every key.
    void OnFileNameChange() override;

private:
    void OnOptions();

    CZentrickDoc* m_pDoc;
    CString m_strFolder;
    CFileDlgEditHook m_nameHook;
    bool m_bChanging = false;    // the dialog itself is changing the name or the type
};

// The save dialog's first filter index for a song's save format (0 for an unknown one: the
// dialog's first type).
int GetSaveFilterIndexForFormat(int nFormat);
