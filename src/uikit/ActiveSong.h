#pragma once
// The song the user is working in, for code without windows that formats, measures or filters
// against it (the time properties, the event filter). The application shell installs the
// lookup, which asks the main frame's active view; tests install their own.
// Thread: user-interface thread.
class CSeq;

using ActiveSongLookup = CSeq* (*)();

// Null removes the lookup: no song is active then.
void SetActiveSongLookup(ActiveSongLookup pfnLookup);
// The active song, or null (no lookup, or no song open).
CSeq* LookUpActiveSong();
