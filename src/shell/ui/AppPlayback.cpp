// The application's playback services run the main frame's transport commands: the active song
// plays from its now time, and idle work notices the end of the pass.
#include "shell/ui/TransportCommands.h"
#include "shell/ui/ZentrickApp.h"

void CZentrickApp::StartPlayback()
{
    if (!m_bPlaying)
        PlayActiveSequence();
}

void CZentrickApp::StopPlayback()
{
    StopTransport(true);
}

void CZentrickApp::ServiceTransport()
{
    ServiceTransportEnd();
}

void CZentrickApp::ServiceTransportWhileIdle()
{
    if (m_bPlaying)
        ServiceTransport();
}
