#pragma once
// The global options sheet: the general, MIDI, folders and editing pages, for the settings that
// apply to all projects. The pages are loaded from what the program uses now; OK writes every
// value back where it lives (the registry, the engine INI, the profile, the program's state),
// in a fixed order, and tells the windows that show what changed; Cancel changes nothing.
// Thread: user-interface thread.
class CMainFrame;

// nPage -1 opens on the page the sheet was left on last (0 at first) and remembers the page it is
// left on; a given page leaves the remembered one alone. Nothing before the program has started.
void ShowGlobalOptions(CMainFrame* pFrame, int nPage);
