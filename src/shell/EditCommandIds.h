#pragma once
// The command ids of the project document's Edit, Insert and Track menus and its selection
// commands: the menus that show them and the document's command table that handles them.
#include "platform/base/Types.h"
#include "uikit/RegionCommandIds.h"

constexpr UINT ID_EDIT_UNDO = 57643;
constexpr UINT ID_EDIT_REDO = 57644;
constexpr UINT ID_EDIT_HISTORY = 32836;
constexpr UINT ID_EDIT_CUT = 57635;
constexpr UINT ID_EDIT_COPY = 57634;
constexpr UINT ID_EDIT_PASTE = 57637;
constexpr UINT ID_EDIT_DELETE = 32800;
constexpr UINT ID_EDIT_APPLY_TRIMMING = 33621;
constexpr UINT ID_EDIT_SPLIT_CLIPS = 32786;
constexpr UINT ID_EDIT_SPLIT_CLIPS_AT_NOW = 33620;
constexpr UINT ID_EDIT_UNLINK_CLIPS = 32790;
constexpr UINT ID_EDIT_BOUNCE_TO_CLIPS = 33492;
// The loop clips' commands, reached by keys.
constexpr UINT ID_TESSIK_TOGGLE_LOOPING = 33608;
constexpr UINT ID_TESSIK_RAISE_PITCH = 33612;
constexpr UINT ID_TESSIK_LOWER_PITCH = 33613;
// The processing commands of the Edit menu's lower half.
constexpr UINT ID_EDIT_SLIDE = 32835;
constexpr UINT ID_EDIT_QUANTIZE = 32865;
constexpr UINT ID_EDIT_GROOVE_QUANTIZE = 32866;
constexpr UINT ID_EDIT_INTERPOLATE = 32867;
constexpr UINT ID_EDIT_LENGTH = 32868;
constexpr UINT ID_EDIT_RETROGRADE = 32869;
constexpr UINT ID_EDIT_TRANSPOSE = 32870;
constexpr UINT ID_EDIT_VELOCITY_SCALE = 32871;
constexpr UINT ID_EDIT_FIT_TO_TIME = 32872;
constexpr UINT ID_EDIT_FIT_IMPROVISATION = 32873;
constexpr UINT ID_EDIT_RUN_SCRIPT_FILE = 32874;
constexpr UINT ID_EDIT_MIDI_TO_SHAPES = 32948;
constexpr UINT ID_EDIT_CREATE_CLIPS = 32852;
// The audio processing commands (the "Звук" submenu) and the join of audio events.
constexpr UINT ID_EDIT_AUDIO_JOIN = 32853;
constexpr UINT ID_EDIT_AUDIO_REMOVE_SILENCE = 32854;
constexpr UINT ID_EDIT_AUDIO_GRAPHIC_EQ = 32857;
constexpr UINT ID_EDIT_AUDIO_PARAMETRIC_EQ = 32858;
constexpr UINT ID_EDIT_AUDIO_LOUDER = 32859;
constexpr UINT ID_EDIT_AUDIO_SOFTER = 32860;
constexpr UINT ID_EDIT_AUDIO_NORMALIZE = 32861;
constexpr UINT ID_EDIT_AUDIO_FADE = 32862;
constexpr UINT ID_EDIT_AUDIO_CROSSFADE = 32863;
constexpr UINT ID_EDIT_AUDIO_REVERSE = 32864;
// The File menu's audio export and the Edit menu's bounce to tracks, handled by the
// document's command table.
constexpr UINT ID_FILE_EXPORT_AUDIO = 33323;
constexpr UINT ID_EDIT_BOUNCE_TO_TRACKS = 33322;
// The Edit menu's application of the tracks' own effects.
constexpr UINT ID_EDIT_APPLY_AUDIO_FX = 33286;
constexpr UINT ID_EDIT_APPLY_MIDI_FX = 33154;
// The Tools menu's audio compaction, handled by the document's command table.
constexpr UINT ID_COMPACT_AUDIO = 32837;
// The project's audio bit depth; no menu offers it, a key or panel binding does.
constexpr UINT ID_CHANGE_AUDIO_BIT_DEPTH = 33245;
// The Insert menu.
constexpr UINT ID_INSERT_TIME = 33055;
constexpr UINT ID_INSERT_CONTROLLERS = 32897;
constexpr UINT ID_INSERT_BANK_PATCH = 32891;
constexpr UINT ID_INSERT_AUDIO_FILE = 32892;
// The project's video: a file onto its video track, and the video with the mixed sound out to
// an AVI file.
constexpr UINT ID_IMPORT_VIDEO = 33134;
constexpr UINT ID_EXPORT_VIDEO = 33135;
constexpr UINT ID_SELECT_ALL = 32844;
constexpr UINT ID_SELECT_NONE = 32845;
constexpr UINT ID_SELECT_ALL_OR_NONE = 33589;
constexpr UINT ID_SELECT_BY_FILTER = 32846;
constexpr UINT ID_SELECT_BY_TIME = 32847;
constexpr UINT ID_SELECT_FROM_NOW = 32848;
constexpr UINT ID_SELECT_THRU_NOW = 32849;
constexpr UINT ID_SELECT_FROM_START = 32850;
constexpr UINT ID_SELECT_THRU_END = 32851;
constexpr UINT ID_SELECT_ENVELOPES_WITH_CLIPS = 33519;
constexpr UINT ID_SELECT_LINKED_CLIPS = 32792;
// The Track menu, its properties submenu and its switches.
constexpr UINT ID_TRACK_NAME = 32915;
constexpr UINT ID_TRACK_STATUS = 32916;
constexpr UINT ID_TRACK_PORT = 32918;
constexpr UINT ID_TRACK_INPUTS = 33028;
constexpr UINT ID_TRACK_CHANNEL = 32919;
constexpr UINT ID_TRACK_KEY_PLUS = 32920;
constexpr UINT ID_TRACK_VEL_PLUS = 32921;
constexpr UINT ID_TRACK_TIME_PLUS = 32922;
constexpr UINT ID_TRACK_BANK = 32923;
constexpr UINT ID_TRACK_PATCH = 32924;
constexpr UINT ID_TRACK_VOLUME = 32925;
constexpr UINT ID_TRACK_PAN = 32926;
constexpr UINT ID_TRACK_MUTE = 32993;
constexpr UINT ID_TRACK_ARCHIVE = 32917;
constexpr UINT ID_TRACK_SOLO = 32927;
constexpr UINT ID_TRACK_ARM = 32994;
constexpr UINT ID_TRACK_AUTOMATION_ARM = 33572;
constexpr UINT ID_TRACK_CLONE = 32929;
constexpr UINT ID_TRACK_WIPE = 32931;
constexpr UINT ID_TRACK_SORT = 32932;
// The track view's dialog of the current track's properties.
constexpr UINT ID_TRACK_PROPERTIES = 32778;
// The now time to the next event the search criteria match, and again after it.
constexpr UINT ID_GO_TO_SEARCH = 32912;
constexpr UINT ID_SEARCH_NEXT = 32913;
// The song's clock source (CSeq clock kinds 0 to 4, in that order).
constexpr UINT ID_CLOCK_INTERNAL = 32949;
constexpr UINT ID_CLOCK_MIDI = 32950;
constexpr UINT ID_CLOCK_SMPTE = 32952;
constexpr UINT ID_CLOCK_AUDIO = 32951;
constexpr UINT ID_CLOCK_QARVEX = 33319;
// The metronome tool bar's switches of the song's metronome record.
constexpr UINT ID_METRONOME_DURING_PLAYBACK = 33137;
constexpr UINT ID_METRONOME_DURING_RECORD = 33138;
constexpr UINT ID_METRONOME_ACCENT_FIRST_BEAT = 33139;
constexpr UINT ID_METRONOME_PC_SPEAKER = 33147;
constexpr UINT ID_METRONOME_MIDI_NOTE = 33148;
constexpr UINT ID_COUNT_IN_MEASURES = 33151;
constexpr UINT ID_COUNT_IN_BEATS = 33152;
// The patch caches of the MIDI outputs refilled from the song.
constexpr UINT ID_UPDATE_PATCH_CACHE = 32903;
constexpr UINT ID_DRAG_DROP_OPTIONS = 32788;
// The hardware mixer's console entries of the View menu: one per system.
constexpr UINT ID_HARDWARE_CONSOLE_FIRST = 57088;
constexpr UINT ID_HARDWARE_CONSOLE_LAST = 57343;
