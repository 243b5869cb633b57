/*
 * Transfers the bound controls before the file dialog accepts its name.
 */
#include "shell/ui/GenFileDialog.h"

BOOL CGenFileDialog::OnFileNameOK()
{
    if (m_hWnd && !UpdateData(TRUE))
        return TRUE;
    return CBoundDialog::OnFileNameOK();
}
