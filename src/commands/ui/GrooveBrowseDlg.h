#pragma once
// The groove page's open-file dialog for ".grv" files, starting in the groove folder, with a
// panel below the standard controls: "По умолчанию" makes the folder shown the groove folder at
// once, and "Перейти" closes the dialog on the folder shown without choosing a file. After OK
// the folder shown (or the chosen file's folder) is the groove folder.
// Thread: user-interface thread; made on the stack and run modally.
#include "platform/ui/FileDialog.h"

class CGrooveBrowseDlg : public CFileDialog
{
public:
    explicit CGrooveBrowseDlg(CWnd* pParentWnd = nullptr);

    INT_PTR DoModal() override;
    // After OK: the chosen file's name without its folder; empty when "Перейти" closed it.
    const CString& GetChosenFile() const { return m_strChosenFile; }

private:
    void OnGoTo();

    CString m_strStartFolder;
    CString m_strTitle;
    CString m_strGoToFolder;   // set by "Перейти"
    CString m_strChosenFile;
};
