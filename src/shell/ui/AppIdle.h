#pragma once
// Idle work on the audio engine's filter graph: when the active project's graph asks to be
// rebuilt, it is rebuilt and restarted between hints 28 and 29 to the project, but never while
// the main frame holds the audio graph suspended, while a dropout is not yet acknowledged or
// while an edit guard pauses the engine.
// Thread: user-interface thread, from the application's idle work while not playing.
class CMainFrame;
class CZentrickDoc;

void RebuildFilterGraphIfDue(CZentrickDoc* pProject, CMainFrame* pFrame);
