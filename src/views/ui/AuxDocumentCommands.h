#pragma once
// The document commands the auxiliary views serve: the series of tempo changes (32898), the
// meter/key change at the now time (32894) and the tempo change at the now time (32893), run on
// the active project, registered with the main frame; and the project's video import (33134)
// and AVI export (33135), added to the project commands. The program registers them at
// start-up.
// Thread: user-interface thread.
void RegisterAuxDocumentCommands();
void UnregisterAuxDocumentCommands();
