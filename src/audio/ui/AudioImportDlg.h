#pragma once
// The open-file dialog of audio import with its panel below the standard controls: the
// stereo-split switch, and the format and length of the wave file chosen in the view.
// InstallAudioImportDialog makes it the dialog that imports without a path ask.
// Thread: user-interface thread; made on the stack and run modally.
#include "platform/ui/FileDialog.h"

class CAudioImportDlg : public CFileDialog
{
public:
    explicit CAudioImportDlg(CWnd* pParentWnd = nullptr);

protected:
    void OnInitDone() override;
    void OnFileNameChange() override;
    void OnTypeChange() override;

private:
    // Shows the details of the file the name field names.
    void ShowDetails();

    CString m_strFolder;
    // The panel's initial texts: the unknown-format text and the two lines' templates.
    CString m_strUnknown;
    CString m_strFormatTemplate;
    CString m_strLengthTemplate;
};

void InstallAudioImportDialog();
