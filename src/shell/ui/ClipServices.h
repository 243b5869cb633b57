#pragma once
// Finding or making a stream of a given kind on a track, for the commands and panes that put
// events there: a missing track is created, and the song's project is told when asked.
// Thread: user-interface thread.
#include "platform/base/Types.h"

class CSeq;
class CStream;

// The first stream of track nTrack that is of kind nKind (the stream kinds; -1 any) or still
// empty, with *pbCreated 0; otherwise CreateClipAt's answer with *pbCreated 1. pbCreated may
// be null.
CStream* FindOrCreateClipAt(CSeq* pSeq, int nTrack, int nKind, BOOL bWarn, BOOL bNotify, BOOL* pbCreated);
// Under the edit guard: creates the track when it is missing (unmuted; hint 14 for it with
// bNotify), then answers its first stream of the kind or an empty one, else a new stream (hint
// 6 for the track with bNotify). Null when the track or the stream cannot be made, after the
// message "Cannot allocate new track" when bWarn.
CStream* CreateClipAt(CSeq* pSeq, int nTrack, int nKind, BOOL bWarn, BOOL bNotify);
