/*
 * Shows message boxes through AfxMessageBox: each function ORs its button set into the caller's
 * style and returns the result unchanged.
 */
#include "commands/MessageBoxes.h"

#include "platform/base/MessageBox.h"

namespace {

int ShowWithButtons(const char* pszText, UINT nStyle, UINT nButtons, UINT nHelpId, UINT nDefaultHelp)
{
    // A help id of 0 gives way to the box's own default, so a yes/no box without one uses 107.
    return AfxMessageBox(pszText, nStyle | nButtons, nHelpId ? nHelpId : nDefaultHelp);
}

}  // namespace

int MessageBoxOkCancelById(UINT nIDPrompt, UINT nStyle)
{
    return AfxMessageBox(nIDPrompt, nStyle | MB_OKCANCEL);
}

int MessageBoxYesNo(const char* pszText, UINT nStyle, UINT nHelpId)
{
    return ShowWithButtons(pszText, nStyle, MB_YESNO, nHelpId, kHelpMessageYesNo);
}

int MessageBoxYesNoCancel(const char* pszText, UINT nStyle, UINT nHelpId)
{
    return ShowWithButtons(pszText, nStyle, MB_YESNOCANCEL, nHelpId, kHelpMessageYesNoCancel);
}

int MessageBoxOkCancel(const char* pszText, UINT nStyle, UINT nHelpId)
{
    return ShowWithButtons(pszText, nStyle, MB_OKCANCEL, nHelpId, kHelpMessageOkCancel);
}

int MessageBoxDefault(const char* pszText, UINT nStyle, UINT nHelpId)
{
    // ORing in 0 leaves the choice of buttons to nStyle.
    return ShowWithButtons(pszText, nStyle, 0, nHelpId, kHelpMessageDefault);
}
