#pragma once
// How the staff engine reads a track's percussion map: a note's staff position with its head
// flags, and, for note entry on a percussion staff, the key a position stands for.
// Thread: user-interface thread.
class CTrack;
struct CNotationNote;

// The display pitch of the key through the track's map (0 when the track has none). The note
// entry, when given, gets the head shape, articulation and circle in its head flags (the ghost
// bit kept), then the ghost bit when its event's velocity is below 32.
int LookupPercussionNote(CTrack* pTrack, int nKey, CNotationNote* pNote);
// The nIndex-th key bound to the display pitch, or the map's default key (0 when the track has
// no map), with the same head flags written into the note entry when given.
int LookupPercussionKey(CTrack* pTrack, int nPitch, int nIndex, CNotationNote* pNote);
