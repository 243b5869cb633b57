#pragma once
// Turns the remote-control block of older projects into MIDI remote-control connections on the
// console's controls. One process-wide object; the restore keeps no state of its own.
// Thread: user-interface thread.
#include <vector>

#include "platform/base/Types.h"

class CZentConsoleView;
struct SLegacyRemoteRecord;

class CConsoleEventObserver
{
public:
    // Gives each record's settings to the control it addresses and, unless its NRPN number is
    // one that gets none, a connection bound to the control's parameter. Records of controls
    // that are not the console's own are skipped. Stops at the first connection that cannot be
    // made or bound. Returns how many records were taken (restored or skipped), so that the
    // caller keeps the rest.
    size_t RestoreRemoteControls(CZentConsoleView* pView, const std::vector<SLegacyRemoteRecord>& records);
};

CConsoleEventObserver& GetConsoleEventObserver();
