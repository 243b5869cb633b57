#pragma once
// The steps of the main frame's reset: silencing every open output, channel by channel.
// Thread: user-interface thread.
#include <vector>

class CMidiOutDev;
class CSeq;
class IProgressSink;

// Every open output: the hardware ports of pSeq's song (its soft synths hear their stop apart).
std::vector<CMidiOutDev*> CollectOpenOutputs(CSeq* pSeq);

// The note-offs of every note (when bNoteOffs), then the controller resets, on every channel
// of every output. The progress counts a note-off step at every 16th note by its note number
// and the controller steps after all 128 notes (137 steps, or 9 without the note-offs); false
// when the sink asked to stop, which it may do before any step.
bool SendOutputResets(const std::vector<CMidiOutDev*>& outputs, bool bNoteOffs, IProgressSink& progress);
