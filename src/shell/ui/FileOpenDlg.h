#pragma once
// The project open dialog: the open filter (all project kinds, work files, templates, bundles,
// MIDI and RIFF MIDI files), remembering the filter last accepted for the rest of the run, and
// opening in the projects' folder.
// Thread: user-interface thread; made on the stack and run modally.
#include "platform/ui/FileDialog.h"

class CFileOpenDlg : public CFileDialog
{
public:
    explicit CFileOpenDlg(const char* pszFileName = nullptr, CWnd* pParentWnd = nullptr);

    INT_PTR DoModal() override;

private:
    CString m_strFolder;
};
