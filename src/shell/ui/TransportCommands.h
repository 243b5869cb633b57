#pragma once
// The main frame's transport commands (play, stop, rewind, record) and the shell's side of a
// pass: which sequence plays, the shell's own playing and recording flags, the tracks that
// record, and the hand-over of every ended pass to the recording completion.
// Thread: user-interface thread.
#include "platform/base/Types.h"
#include "shell/ui/resources.h"

class CBaseDocument;
class CSeq;
class CTrack;

// Play, record, rewind and stop are in shell/ui/resources.h with the tool bars' commands.
constexpr UINT ID_TRANSPORT_REJECT_TAKE = 32902;
constexpr UINT ID_TRANSPORT_RECORD_AUTOMATION = 33549;

// What the windows above the shell hear of a pass (the consoles and the track view's strips
// drive their meters by it, the staff views their now time): the pass's project and what
// happened; a stop is told once the song was rewound. The program installs the listeners,
// each once.
enum ETransportEvent
{
    kTransportPlayStarted,
    kTransportRecordStarted,
    kTransportRecordStopped,
    kTransportStopped,
};
using TransportListener = void (*)(CBaseDocument* pDoc, ETransportEvent nEvent);
void AddTransportListener(TransportListener pfn);
// Set while a panel records widget motion: the record button shows checked meanwhile.
void SetPanelRecordingFlag(bool bRecording);
void RemoveTransportListener(TransportListener pfn);

// What the play list hears of the transport; its answer is 0 when it does nothing.
enum EPlayListEvent
{
    kPlayListQueryDrives,   // before a start: non-zero when the play list chose the song
    kPlayListStarted,
    kPlayListSwitched,      // the engine went on with its next song by itself
    kPlayListEnded,         // the song ended, or the program stopped it: non-zero when the
                            // play list starts its next song
    kPlayListUserStopped,
};
using PlayListHook = int (*)(EPlayListEvent nEvent);
// The open play list's hook; null when none is open.
void SetPlayListHook(PlayListHook pfn);
int PlayListNotify(EPlayListEvent nEvent);

// A track not archived, with a negative port, armed with an audio input, or owning audio.
bool SeqHasAudio(CSeq* pSeq);
// An armed track with an input; or, with "AllowUnArmedRecord" and nothing armed, the
// project's current MIDI (or hidden) track.
bool IsRecordingTrack(CTrack* pTrack);
// Some track is armed with an audio input.
bool IsAudioRecording(CSeq* pSeq);
void SetTrackRecordingFlag(CTrack* pTrack, bool bOn);

// Starts the engine on pSeq (attached first with bAttach); the new playing value, 0 when
// nothing started (the completion has run then, with the start-failed flag).
int StartSequencePlayback(CSeq* pSeq, bool bAttach);
// The active song from its now time (from 0 when that is past its end).
void PlayActiveSequence();
// Stops the pass and runs its completion; bUserStop when the user asked.
void StopTransport(bool bUserStop);
void StartRecordingCommand();
// Ends the recording of the pass; with bFinish the engine stops recording too.
void StopRecordingPass(CSeq* pSeq, bool bFinish);
// The idle check while playing: the end of the pass, its completion, auto-rewind and loop
// restart.
void ServiceTransportEnd();
