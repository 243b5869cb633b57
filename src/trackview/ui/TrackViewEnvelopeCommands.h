#pragma once
// The track view's envelope commands: showing every envelope of one kind (volume, pan, aux,
// plug-in, automated mute, MIDI), and giving the current and selected tracks a volume or pan
// envelope as one "Create Envelope" step.
// Thread: user-interface thread.
#include <functional>

#include "platform/base/Types.h"

class CBaseDocument;
class CEnvelopeInfo;
class CSeq;
class CTrack;

// The track's own volume or pan: MIDI controller 7 or 10 on a MIDI track, the audio volume or
// pan of the bus an audio track's output port feeds.
CEnvelopeInfo TrackEnvelopeChoice(CTrack* pTrack, bool bPan);

// Whether nID is one of the six show commands.
bool IsShowEnvelopesCommand(UINT nID);
// Marks shown every envelope of pSeq of the kind show command nID names; onEachKind runs after
// each parameter kind the command covers (the panes repaint there).
void ShowEnvelopesOfKind(CSeq* pSeq, UINT nID, const std::function<void()>& onEachKind);

// Walks the tracks in number order, the current one and the selected ones: a track without the
// envelope gets one (an envelope without nodes counts as missing); the first track that has one
// with nodes has it shown, repaintRow(track number) runs, and the walk ends there. What was
// created goes on the undo list as one step; nothing when nothing was. Answers how many envelopes
// were created.
int CreateTrackEnvelopes(CBaseDocument* pDoc, bool bPan, const std::function<void(int)>& repaintRow);
