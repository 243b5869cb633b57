#pragma once
// The strings of the edit commands, by id, and the call that registers them. The program calls
// it at start-up; tests of the commands call it first.
#include "platform/base/Types.h"

// The names of the note-value list, whole note first (NoteValues.h).
constexpr UINT IDS_NOTE_WHOLE = 16521;
constexpr UINT IDS_NOTE_HALF = 16522;
constexpr UINT IDS_NOTE_QUARTER = 16523;
constexpr UINT IDS_NOTE_EIGHTH = 16524;
constexpr UINT IDS_NOTE_EIGHTH_TRIPLET = 16525;
constexpr UINT IDS_NOTE_SIXTEENTH = 16526;
constexpr UINT IDS_NOTE_SIXTEENTH_TRIPLET = 16527;
constexpr UINT IDS_NOTE_THIRTY_SECOND = 16528;
constexpr UINT IDS_NOTE_THIRTY_SECOND_TRIPLET = 16529;
constexpr UINT IDS_NOTE_HALF_TRIPLET = 16530;
constexpr UINT IDS_NOTE_QUARTER_TRIPLET = 16531;

// Refusals of the commands that write tempos or allocate.
// Record source texts of the track input sources dialog.
constexpr UINT IDS_SOURCE_NONE = 16749;
constexpr UINT IDS_SOURCE_MIDI_CHANNELS = 17316;
constexpr UINT IDS_SOURCE_MIDI_OMNI = 17318;

constexpr UINT IDS_TEMPO_OUT_OF_RANGE = 16395;
constexpr UINT IDS_COMMAND_OUT_OF_MEMORY = 17146;
// The slide command's question about markers locked to SMPTE time.
constexpr UINT IDS_SLIDE_LOCKED_MARKERS = 17006;

// The captions of the cut and delete dialog.
constexpr UINT IDS_CUT_CAPTION = 17220;
constexpr UINT IDS_DELETE_CAPTION = 17221;

// Edit Paste: the undo step's name (after the status text), the refusal of audio of another
// format.
constexpr UINT IDS_PASTE_NAME = 57637;
constexpr UINT IDS_PASTE_AUDIO_FORMAT = 16580;

// The names of a drop's undo step.
constexpr UINT IDS_DRAG_MOVE = 16547;
constexpr UINT IDS_DRAG_COPY = 16548;

// Registers the strings. Harmless when repeated.
void RegisterCommandResources();
