/*
 * Runs a dialog with a single check box, whose state travels through m_bMark, and opens the
 * program's help on the Help command.
 */
#include "shell/ui/MarkMidiDlg.h"

#include "foundation/HelpCommand.h"
#include "platform/ui/DataExchange.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/resources.h"

namespace {

constexpr DWORD_PTR kMarkMidiHelpContext = 0x200F3;

} // namespace

CMarkMidiDlg::CMarkMidiDlg(CWnd* pParent) : CGenDialog(IDD_MARK_MIDI, pParent)
{
    AddCommand(ID_HELP, [] {
        // Without an application object the command does nothing.
        if (CZentrickApp* pApp = GetZentrickApp())
            pApp->WinHelp(kMarkMidiHelpContext, HELP_CONTEXT);
    });
}

void CMarkMidiDlg::DoDataExchange(CDataExchange* pDX)
{
    CGenDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_MARK_MEDIA_PLAYER, m_bMark);
}
