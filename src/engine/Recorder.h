#pragma once
// MIDI recording: the takes of one recording (one stream per loop pass), note pairing, RPN and
// bank-select assembly, and at the end the kept takes listed on their track.
// The MIDI-input thread never touches a stream: it appends what it records (short messages,
// whole system-exclusive messages, loop-pass marks) to a locked hand-over, and the
// user-interface thread moves that into the takes whenever the transport calls (the idle
// check, punch out, a record-track change, the stop). A take that already plays (sound on
// sound) is written with the play thread paused.
// Thread: the record functions and the loop pass on the MIDI-input thread; everything else on
// the user-interface thread. Ownership: takes are streams of the record track, unlisted and
// owned here until the recording finishes (then the track's), or deleted.
#include "foundation/WList.h"
#include "platform/base/Types.h"

class CSeq;
class CStream;

// 1 when recording may start (also at once while the edit guard holds playback paused); 0
// when the takes cannot be made. A song without the record track records nothing and starts
// only when it has fewer than two tracks.
int BeginRecording(CSeq* pSeq, bool bEditPaused);
// Closes the current take at nStopTick; with bDiscard (or when it is empty) it is deleted.
// Kept takes are listed on their track and become the finished takes, followed by the streams
// the song's audio bridge makes of the recorded audio (none with bDiscard). Nothing while the
// edit guard holds playback paused.
void FinishRecording(CSeq* pSeq, int nStopTick, BOOL bDiscard);
// Moves the current take and the spare to track nTrack, which must exist while takes exist.
void SetRecordTrack(CSeq* pSeq, int nTrack);
int GetRecordTrack();
// User-interface thread: the current take ends at nTick when it holds events and the spare
// becomes current (made at once when there is none).
void NextTake(CSeq* pSeq, int nTick);
// Makes a spare after the current take when there is none; stops the transport when that
// fails.
void EnsureSpareTake(CSeq* pSeq);
// 1 with the current take in *ppStream, after moving in what the input recorded; 0 without.
BOOL GetCurrentTake(CSeq* pSeq, CStream** ppStream);
CWList<CStream*>& GetFinishedTakes();
// Whether a loop pass has left a take behind in this recording.
BOOL HasFinishedTakes();
// Throws away the take of the last finished loop pass.
void RemoveLastTake(CSeq* pSeq);

// MIDI-input thread. A short message (status in the low byte) or a whole system-exclusive
// message received at nTick; a loop pass that began at nTick. Ignored while nothing records.
void RecordShortMessage(int nTick, DWORD dwMessage);
void RecordLongMessage(int nTick, const BYTE* pData, DWORD dwLength);
void RecordLoopPass(int nTick);

// Installs the recording as the transport's; engine start-up and shut-down call these.
void InstallRecorder();
void RemoveRecorder();
