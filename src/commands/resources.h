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

constexpr UINT IDS_INVALID_VALUE = 16394;
constexpr UINT IDS_TEMPO_OUT_OF_RANGE = 16395;
constexpr UINT IDS_COMMAND_OUT_OF_MEMORY = 17146;
// The mixdown's failures.
constexpr UINT IDS_MIXDOWN_FILE_ERROR = 17106;
constexpr UINT IDS_MIXDOWN_ABORTED = 17377;
// The undo step's name of a bounce to tracks or clips.
constexpr UINT IDS_MIXDOWN_NAME = 17328;
// The undo step's name of Split Clips.
constexpr UINT IDS_SPLIT_CLIPS_NAME = 16869;
// The undo step's name of Unlink Clips.
constexpr UINT IDS_UNLINK_CLIPS_NAME = 16577;
// The undo steps of the clip tools, the bounce to clips and the loop-remix edits.
constexpr UINT IDS_TESSIK_PROPERTIES_NAME = 18293;
constexpr UINT IDS_CROP_CLIP_NAME = 18295;
constexpr UINT IDS_CLIP_FADE_TIMES_NAME = 18296;
constexpr UINT IDS_BOUNCE_TO_CLIPS_NAME = 18301;
// The names of the two commands that apply tracks' effects.
constexpr UINT IDS_APPLY_MIDI_FX_NAME = 18101;
constexpr UINT IDS_APPLY_AUDIO_FX_NAME = 18102;
constexpr UINT IDS_MIDI_BOUNCE_NAME = 18302;
constexpr UINT IDS_ADD_SLICE_MARKER_NAME = 18303;
constexpr UINT IDS_ERASE_SLICE_MARKER_NAME = 18304;
constexpr UINT IDS_ENABLE_SLICE_MARKER_NAME = 18305;
constexpr UINT IDS_DISABLE_SLICE_MARKER_NAME = 18306;
constexpr UINT IDS_MOVE_SLICE_MARKER_NAME = 18307;
constexpr UINT IDS_DEFAULT_AUTO_MARKERS_NAME = 18308;
constexpr UINT IDS_CLIP_LOOPING_NAME = 18311;
constexpr UINT IDS_CLIP_TRANSPOSING_NAME = 18312;
constexpr UINT IDS_CLIP_STRETCHING_NAME = 18313;
// Why looping cannot start on a clip.
constexpr UINT IDS_LOOP_BEATS_OUT_OF_RANGE = 17437;
constexpr UINT IDS_LOOP_TEMPO_OUT_OF_RANGE = 17438;
// The history's name of a step recording.
constexpr UINT IDS_STEP_RECORDING = 17216;
// The slide command's question about markers locked to SMPTE time.
constexpr UINT IDS_SLIDE_LOCKED_MARKERS = 17006;

// The captions of the cut and delete dialog.
constexpr UINT IDS_CUT_CAPTION = 17220;
constexpr UINT IDS_DELETE_CAPTION = 17221;

// The track property dialogs' captions and labels, from the name's caption on in pairs.
constexpr UINT IDS_TRACK_PROP_FIRST = 17163;
constexpr UINT IDS_TRACK_PROP_LAST = 17180;
// The names of the track renumbering actions.
constexpr UINT IDS_DRAG_MOVE = 16547;
constexpr UINT IDS_INSERT_TRACK = 16549;
constexpr UINT IDS_DELETE_TRACK = 16550;
// The refusal of a clone with events onto a track that exists.
constexpr UINT IDS_CLONE_NOT_EMPTY = 16385;
// The prefixes of the track port dialog's lines.
constexpr UINT IDS_PORT_PREFIX_AUDIO = 16862;
constexpr UINT IDS_PORT_PREFIX_MIDI = 16863;
// Edit Paste: the undo step's name (after the status text), the refusal of audio of another
// format.
constexpr UINT IDS_PASTE_NAME = 57637;
constexpr UINT IDS_PASTE_AUDIO_FORMAT = 16580;
// The name of a copying drop's undo step (a moving drop's is IDS_DRAG_MOVE).
constexpr UINT IDS_DRAG_COPY = 16548;

// The crossfade's refusal when no two selected audio events overlap.
constexpr UINT IDS_CROSSFADE_NO_OVERLAP = 17258;

// Remove silence's question before splitting clips that carry clip automation.
constexpr UINT IDS_REMOVE_SILENCE_AUTOMATION = 113;

// Groove files: messages of saving and deleting patterns, and the clipboard entry of the file
// list.
constexpr UINT IDS_GROOVE_TOO_LARGE = 16422;
constexpr UINT IDS_GROOVE_DETAILS_LOST = 16423;
constexpr UINT IDS_GROOVE_REPLACE = 16424;
constexpr UINT IDS_GROOVE_DELETE = 16425;
constexpr UINT IDS_GROOVE_CLIPBOARD = 16426;
constexpr UINT IDS_GROOVE_NEWER_VERSION = 16431;
constexpr UINT IDS_GROOVE_CANNOT_MODIFY = 16433;

// Extract timing's reports: notes made, no beat found, no steady beat among them.
constexpr UINT IDS_TIMING_NOTES_ON_CLIPBOARD = 16437;
constexpr UINT IDS_TIMING_NO_PULSES = 17045;
constexpr UINT IDS_TIMING_NO_STEADY_BEAT = 16840;

// Registers the strings. Harmless when repeated.
void RegisterCommandResources();
