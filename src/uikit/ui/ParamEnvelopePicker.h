#pragma once
// The parameter-envelope picker of one effect of a chain: every parameter of the effect that
// the song's automation document holds with a connection of its own is listed with whether its
// envelope moves it (the row's check) and its envelope's colour; OK writes both back. The
// track-view strips offer it from an effect's menu ("Завести параметр").
// Thread: user-interface thread.
#include "platform/base/Types.h"

class CBaseDocument;
struct IFxChain;

// The parameter kind of every plug-in parameter.
inline constexpr GUID kPlugInParamKind = {0xF12EFB40, 0x5389, 0x11D4, {0x8E, 0xCE, 0x00, 0x10, 0x4B, 0xC9, 0x25, 0x03}};

// Shows the picker over effect nEffect of pChain. targetKind is the kind of the chain's owner:
// for a track's chain (kTrackOwnerClass) the envelopes belong to track nTrack, for any other to
// the bus pseudo-track. Nothing is shown when the effect, its parameter description or the
// owner track is missing. After OK, hint 6 goes out with nTrack (-1 for a bus). Returns what
// releasing the automation document returned (callers ignore it).
ULONG PickParamEnvelopes(CBaseDocument* pDoc, REFGUID targetKind, int nTrack, IFxChain* pChain, int nEffect);
