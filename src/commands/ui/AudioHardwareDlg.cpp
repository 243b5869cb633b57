/*
 * Lists the audio back-ends handed to the constructor and stores the chosen one's name in the
 * program's INI file. OnInitDialog preselects the back-end whose name matches the stored one,
 * ignoring case, and OnOK writes the name found at the selected index.
 */
#include "commands/ui/AudioHardwareDlg.h"

#include <utility>

#include "commands/ui/resources.h"
#include "foundation/ProgramIni.h"
#include "foundation/ResString.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Profile.h"
#include "platform/ui/CtrlDefs.h"

namespace {

constexpr const char* kBackendKey = "AudExtDLL";

} // namespace

CAudioHardwareDlg::CAudioHardwareDlg(std::vector<CAudBackend> backends, CWnd* pParent)
    : CGenDialog(IDD_AUDIO_HARDWARE, pParent), m_backends(std::move(backends))
{
}

BOOL CAudioHardwareDlg::OnInitDialog()
{
    const BOOL bResult = CGenDialog::OnInitDialog();
    char szCurrent[260] = {};
    GetPrivateProfileString(kProgramIniSection, kBackendKey, "", szCurrent, sizeof szCurrent, kProgramIniFile);
    for (size_t i = 0; i < m_backends.size(); ++i) {
        // List line i stands for m_backends[i], both for the preselection and in OnOK, so the list
        // box must keep the order in which lines are added.
        SendDlgItemMessage(IDC_AUDIO_HARDWARE_LIST, LB_ADDSTRING, 0,
                           reinterpret_cast<LPARAM>(m_backends[i].strDescription.c_str()));
        if (m_backends[i].strName.CompareNoCase(szCurrent) == 0)
            SendDlgItemMessage(IDC_AUDIO_HARDWARE_LIST, LB_SETCURSEL, i);
    }
    GetDlgItem(IDOK)->EnableWindow(!m_backends.empty());
    return bResult;
}

void CAudioHardwareDlg::OnOK()
{
    const auto nSel = static_cast<int>(SendDlgItemMessage(IDC_AUDIO_HARDWARE_LIST, LB_GETCURSEL));
    // LB_GETCURSEL gives -1 when no line is selected; the INI entry then stays as it is.
    if (nSel >= 0 && nSel < static_cast<int>(m_backends.size()))
        WritePrivateProfileString(kProgramIniSection, kBackendKey, m_backends[static_cast<size_t>(nSel)].strName,
                                  kProgramIniFile);
    ShowMessageBox({LoadResString(nullptr, IDS_AUDIO_HARDWARE_NEXT_START), LoadResString(nullptr, IDS_AUDIO_HARDWARE_CAPTION),
                    MB_OK, IDS_AUDIO_HARDWARE_NEXT_START});
    CGenDialog::OnOK();
}
