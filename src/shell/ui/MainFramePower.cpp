// The main frame and the system's power manager: while the program plays or records it holds
// a blocking sleep inhibitor, so the system refuses to suspend; otherwise a delaying one, so that
// before a suspend the frame lets the MIDI outputs and the audio graph go (then drops the
// inhibitor, and the suspend goes on) and takes them back after the resume. Without a system bus
// the program runs as before and says so once.
#include "platform/ui/SystemPower.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/MainFrame.h"

void CMainFrame::StartPowerWatch()
{
    m_pPower = std::make_unique<CSystemPowerClient>();
    std::string strWhy;
    if (!m_pPower->Start([this](bool bSuspending) { OnSystemSleep(bSuspending); }, strWhy)) {
        ReportSystemBusUnavailable(strWhy);
        return;
    }
    FollowPowerState();
}

void CMainFrame::FollowPowerState()
{
    if (m_pPower && !m_bSleeping)
        m_pPower->Hold(IsAppPlaying() || IsAppRecording() ? CSystemPowerClient::EInhibitor::Block
                                                          : CSystemPowerClient::EInhibitor::Delay);
}

void CMainFrame::OnSystemSleep(bool bSuspending)
{
    if (bSuspending) {
        // Refused while playing: the blocking inhibitor stays, whatever forced the suspend.
        if (!OnPowerEvent(kPowerSuspend))
            return;
        m_bSleeping = true;
        m_pPower->Hold(CSystemPowerClient::EInhibitor::None);
        return;
    }
    m_bSleeping = false;
    OnPowerEvent(kPowerResumeSuspend);
    FollowPowerState();
}
