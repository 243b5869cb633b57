/*
 * Binds the unlink method to the dialog's choice of buttons.
 */
#include "commands/ui/UnlinkClipsDlg.h"

#include "commands/ui/resources.h"

CUnlinkClipsDlg::CUnlinkClipsDlg(CWnd* pParent) : CGenDialog(IDD_UNLINK_CLIPS, pParent)
{
    AddProperty(IDC_UNLINK_NEW_GROUP, &m_method);
}
