#pragma once
// Writes a track's MIDI automation into a standard MIDI file: the envelopes of its automation
// set's outputs become controller events from the song's start to the track's end.
// Installed with the automation factories.
// Thread: user-interface thread.
#include "fileio/MidiFileWriter.h"

class CSmfAutomationRender final : public ISmfAutomationRender
{
public:
    // TRUE for a track without a set; FALSE when rendering failed.
    BOOL RenderTrack(CSeq* pSeq, CTrack* pTrack, int nShift, ISmfEventSink* pSink) override;
};
