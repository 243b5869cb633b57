#pragma once
// The document commands the auxiliary views serve: the series of tempo changes (32898), the
// meter/key change at the now time (32894) and the tempo change at the now time (32893), run on
// the active project. The program registers
// them with the main frame at start-up.
// Thread: user-interface thread.
void RegisterAuxDocumentCommands();
void UnregisterAuxDocumentCommands();
