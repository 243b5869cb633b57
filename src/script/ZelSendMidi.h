#pragma once
// Immediate MIDI output from a script: short messages to chosen hardware output ports and
// channels, and system-exclusive messages, bypassing the song.
// Thread: user-interface thread, while a program runs.
#include "editing/ScriptLink.h"

class CZelScope;

// sendMIDI port chan kind data...: port -1 is every hardware output port, chan -1 all sixteen
// channels. System exclusive is framed by 0xF0 ... 0xF7 unless the "ZelSendMIDIRaw" setting
// asks for the bytes as written. Returns the int 1.
CZelValue ZelSendMidi(int nWords, char** ppWords, CZelScope& scope);
