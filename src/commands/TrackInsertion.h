#pragma once
// Putting an audio file into the project: as a new audio track holding one clip, inserted at a
// number (the tracks from there move up by one), or as a new clip of an existing track. Both add
// their undo actions to a composite the caller made and keeps; every failing step rolls the
// whole composite back, so a half-inserted track never remains.
// Thread: user-interface thread.
#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CAudEvent;
class CBaseDocument;
class CEvent;
class CStream;
class CTrack;
class CUndoComposite;
class CXTime;

// A clip set up from its first audio event: a stretchable event makes it a stretched loop
// (beats, reference pitch, tempo, transposable flag) with a slice marker at each transient
// inside the audio, or, without transients and loop header, slices by grid and sensitivity;
// the window spans beats x 960 ticks for a loop, else the clip's events.
void SetUpClipFromAudioEvent(CStream* pClip, const CAudEvent* pAudio);

// A new audio track numbered n with output nPort, named pszName, volume and pan on the MIDI
// scale (0..127), holding pAudio as one clip starting at start; n becomes the current track.
// 0, the composite rolled back (and kept by the caller), when a step fails.
BOOL InsertAudioTrackWithClip(CBaseDocument* pDoc, CUndoComposite* pComposite, int n, const char* pszName,
                              int nPort, int nVolume, int nPan, const CAudEvent* pAudio, const CXTime& start);
// A new clip on pTrack holding event (an audio event), kept for undo in pComposite. On failure
// the composite is rolled back and deleted and the out-of-memory warning shown; 0.
BOOL AddAudioClipToTrack(CStream** ppClip, CTrack* pTrack, CUndoComposite* pComposite, const CEvent& event);
