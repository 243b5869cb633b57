#pragma once
// The edit guard's transport over the engine's own (CTransport): an edit of the song that
// plays stops the real playback and recording and starts them again when the outermost guard
// ends, and the engine's edit-pause counter follows the guards.
// The application installs it after the engine started and removes it before the engine
// stops; library code never installs it, so tests and tools choose their own transport.
// Thread: user-interface thread.

// Makes the engine's transport the edit guard's (SetEditTransport); Remove takes it out again
// when it is the one installed.
void InstallEngineEditTransport();
void RemoveEngineEditTransport();
