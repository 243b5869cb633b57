#pragma once
// The staff views follow the transport: each view of a project hears that its song started
// (with 1) or stopped (with 0), with the song's now time, and draws again what sounds
// differently. Thread: user-interface thread.
#include "shell/ui/TransportCommands.h"

// The transport commands' listener; starts and stops of recording alone say nothing new here.
void TellStaffViewsOfTransport(CBaseDocument* pDoc, ETransportEvent nEvent);
