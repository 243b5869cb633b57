#pragma once
// What one short message from the MIDI input means to the code that turns input into events
// (recording, step recording, the event observers): its kind, and the event it makes on the
// message's channel. Each caller decides what it does with notes, controllers and program
// changes; the decoding is the same for all.
// Thread: pure function, any thread.
#include "platform/base/Types.h"

class CEvent;

enum class InputMsgKind
{
    None,          // nothing that makes an event (system messages)
    NoteOn,        // a note: key, played velocity, duration 0
    NoteOff,       // 0x80, or 0x90 with velocity 0: a note with the key and velocity 0
    Event,         // key aftertouch, channel aftertouch or wheel, complete
    Controller,    // a plain controller (number, value); never 123
    AllNotesOff,   // controller 123: no event
    Patch,         // a patch event with the program and no bank
};

// Decodes dwMessage (status in the low byte, then the two data bytes) into event at nTick.
// The event is left as it was for None and AllNotesOff.
InputMsgKind InputMsgToEvent(DWORD dwMessage, int nTick, CEvent& event);
