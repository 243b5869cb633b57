#pragma once
// The project open dialog: the open filter (all project kinds, work files, templates, bundles,
// MIDI and RIFF MIDI files), remembering the filter last accepted for the rest of the run, and a
// folder list below the standard controls that jumps between the projects' and the templates'
// folders (the choice also remembered for the run: the next dialog opens there).
// Thread: user-interface thread; made on the stack and run modally.
#include "platform/ui/Controls.h"
#include "platform/ui/FileDialog.h"

constexpr UINT IDD_FILE_OPEN_FOLDERS = 544;
constexpr int IDC_OPEN_FOLDER_LIST = 1741;

class CFileOpenDlg : public CFileDialog
{
public:
    explicit CFileOpenDlg(const char* pszFileName = nullptr, CWnd* pParentWnd = nullptr);

    INT_PTR DoModal() override;

protected:
    void OnInitDone() override;
    // After a jump from the folder list: the name field empty, the focus back on the list.
    void OnFolderChange() override;

private:
    void OnFolderChosen();

    CString m_strFolder;
    CComboBox m_folderList;
    bool m_bJumping = false;     // a jump from the folder list is under way
};
