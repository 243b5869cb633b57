// The application's playback services, as far as the shell drives the engine's transport: the
// active song plays from its now time, and idle work notices the end of the pass.
#include "engine/Transport.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/HardwareState.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/ZentrickDoc.h"
#include "uikit/ui/ActiveObjects.h"

void CZentrickApp::StartPlayback()
{
    if (m_bPlaying)
        return;
    CSeq* pSeq = GetActiveSeq();
    // The song that starts takes the hardware at once, without the quiet seconds.
    if (CZentrickDoc* pDoc = GetActiveProjectDoc(); pDoc && pDoc->GetSeq() == pSeq)
        SwitchHardwareState(pDoc);
    if (!pSeq || !CTransport::SetPlaySequence(pSeq, 1))
        return;
    CTransport::SetNextSequence(nullptr);
    m_bPlaying = CTransport::Play(nullptr, nullptr) != 0;
}

void CZentrickApp::StopPlayback()
{
    if (!m_bPlaying)
        return;
    if (m_bRecording)
        CTransport::StopRecording();
    CTransport::Stop(0);
    m_bPlaying = false;
    m_bRecording = false;
}

void CZentrickApp::ServiceTransport()
{
    if (m_bPlaying && CTransport::CheckEndOfPlay() != 0) {
        m_bPlaying = false;
        m_bRecording = false;
    }
}

void CZentrickApp::ServiceTransportWhileIdle()
{
    if (m_bPlaying)
        ServiceTransport();
}
