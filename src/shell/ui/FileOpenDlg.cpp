#include "shell/ui/FileOpenDlg.h"

#include "foundation/ResString.h"
#include "shell/FileDialogFilters.h"
#include "shell/resources.h"
#include "shell/ui/AppServices.h"

namespace {

// The filter index last accepted, for the rest of the run; 0 is the first filter.
DWORD g_nLastFilterIndex = 0;

} // namespace

CFileOpenDlg::CFileOpenDlg(const char* pszFileName, CWnd* pParentWnd)
    : CFileDialog(TRUE, "wrk", pszFileName,
                  OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY,
                  MakeFileDialogFilter(LoadResString(nullptr, IDS_FILTER_OPEN)), pParentWnd),
      m_strFolder(GetWorkFolder())
{
    m_ofn.nFilterIndex = g_nLastFilterIndex;
    m_ofn.lpstrInitialDir = m_strFolder;
}

INT_PTR CFileOpenDlg::DoModal()
{
    const INT_PTR nResult = CFileDialog::DoModal();
    if (nResult == IDOK)
        g_nLastFilterIndex = m_ofn.nFilterIndex;
    return nResult;
}
