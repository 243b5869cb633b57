#pragma once
// The project command of the Halbrek Z-9's popup that opens the device's own panel: the panel
// file the device's software installs in the program's folder, opened for the project beside
// its windows and named after the device, the hardware state moved to the project, and the
// panel laid behind the other windows with the one active before it active again. Offered and
// run only while the device is ready.
// Thread: user-interface thread.

// Adds the command's row to the project commands (start-up).
void RegisterDevicePanelCommand();
