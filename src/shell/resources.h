#pragma once
// The strings of the application shell, by id, and the call that registers them. The program
// calls it at start-up; tests of the shell call it first.
#include "platform/base/Types.h"

// Extensions of the song-file kinds.
constexpr UINT IDS_EXT_BUN = 16435;
constexpr UINT IDS_EXT_RMI = 16533;
constexpr UINT IDS_EXT_WRK = 16713;
constexpr UINT IDS_EXT_MID = 16714;
constexpr UINT IDS_EXT_TPL = 16715;
constexpr UINT IDS_EXT_STP = 18061;
constexpr UINT IDS_EXT_SGP = 18062;
constexpr UINT IDS_EXT_KAR = 18063;
// The extension of wave files.
constexpr UINT IDS_EXT_WAV = 17393;

// Song-file failures.
constexpr UINT IDS_FILE_OUT_OF_MEMORY = 16411;
constexpr UINT IDS_FILE_GENERAL_ERROR = 16413;
constexpr UINT IDS_FILE_NOT_OURS = 16414;
constexpr UINT IDS_FILE_CANNOT_OPEN = 16417;
constexpr UINT IDS_FILE_CANNOT_READ = 16419;
constexpr UINT IDS_FILE_CANNOT_WRITE = 16420;
constexpr UINT IDS_FILE_REPEATS_TOO_LARGE = 16421;
constexpr UINT IDS_FILE_TRACKS_DROPPED = 16499;
// Song-file warnings after a load that succeeded.
constexpr UINT IDS_FILE_AUDIO_MISSING = 17147;
constexpr UINT IDS_FILE_REPEATS_CUT = 17148;
constexpr UINT IDS_FILE_EFFECTS_DROPPED = 17149;
constexpr UINT IDS_FILE_EFFECTS_REPLACED = 17331;
constexpr UINT IDS_FILE_VIDEO_MISSING = 17363;
constexpr UINT IDS_FILE_MIXER_DEVICE = 18104;
constexpr UINT IDS_FILE_PLUGIN_STATES = 18352;
// Bundle saves that failed.
constexpr UINT IDS_BUNDLE_MISSING_AUDIO = 17054;
constexpr UINT IDS_BUNDLE_OUT_OF_MEMORY = 17146;
constexpr UINT IDS_BUNDLE_CANNOT_WRITE = 16884;

// File dialogs: their filters, parts separated by '^'.
constexpr UINT IDS_FILTER_SAVE = 16706;
constexpr UINT IDS_FILTER_OPEN = 18357;

// Loads rejected as not a project, by the extension of another program's kind of file.
constexpr UINT IDS_NOT_SUPPORTED_SET = 18363;
constexpr UINT IDS_NOT_SUPPORTED_ZEL = 18364;
constexpr UINT IDS_NOT_SUPPORTED_PANEL = 18365;

// Projects.
constexpr UINT IDS_REPLACE_EXISTING = 104;
constexpr UINT IDS_FILE_STATS = 16669;
constexpr UINT IDS_AUTOSAVE_PROGRESS = 16671;
constexpr UINT IDS_UNTITLED = 16707;
constexpr UINT IDS_SAME_NAME_AS_OPEN = 16877;
constexpr UINT IDS_HAS_CHANGED_SAVE = 17209;
constexpr UINT IDS_AUTOSAVE_PREFIX = 17361;
constexpr UINT IDS_MIDI_DROPS_AUDIO = 18078;
constexpr UINT IDS_COPYRIGHT_FORMAT = 16711;
constexpr UINT IDS_NORMAL_TEMPLATE = 16717;
constexpr UINT IDS_CANNOT_ALLOCATE_TRACK = 16408;

// Start-up.
constexpr UINT IDS_OLE_INIT_FAILED = 891;
constexpr UINT IDS_ENGINE_ALREADY_OPEN = 17140;
constexpr UINT IDS_ENGINE_AUDIO_MISSING = 17141;
constexpr UINT IDS_ENGINE_AUDIO_BAD = 17142;
constexpr UINT IDS_ENGINE_AUDIO_MEMORY = 17143;
constexpr UINT IDS_ENGINE_AUDIO_HARDWARE = 17144;
constexpr UINT IDS_ENGINE_UNKNOWN = 17145;
constexpr UINT IDS_NOT_INSTALLED = 17108;
constexpr UINT IDS_NOTATION_FONT_MISSING = 16545;

// File commands: merge and extract, new from a template, help.
constexpr UINT IDS_MERGE_TITLE = 16672;
constexpr UINT IDS_EXTRACT_TITLE = 16673;
constexpr UINT IDS_FILTER_MERGE = 16687;
constexpr UINT IDS_FILTER_EXTRACT = 16710;
constexpr UINT IDS_COPYRIGHT_QUESTION = 16946;
constexpr UINT IDS_NEW_PANEL_ENTRY = 16466;
constexpr UINT IDS_NEW_PANEL_NEEDS_PROJECT = 16467;
constexpr UINT IDS_NORMAL_TEMPLATE_NAME = 16643;
constexpr UINT IDS_TEMPLATE_PATTERN = 16718;
constexpr UINT IDS_EXT_PANEL = 17039;
constexpr UINT IDS_OUT_OF_MEMORY = IDS_BUNDLE_OUT_OF_MEMORY;

// The song clipboard on the system clipboard.
constexpr UINT IDS_CLIPBOARD_READ_FAILED = 17150;
constexpr UINT IDS_CLIPBOARD_LARGE_AUDIO = 17151;

// Project file dialogs: the open dialog's folder list, the save dialog's options button and
// the label its Cancel takes once the options changed the project.
constexpr UINT IDS_OPEN_PROJECT_FOLDER = 17139;
constexpr UINT IDS_OPEN_TEMPLATE_FOLDER = 17206;
constexpr UINT IDS_SAVE_OPTIONS_BUTTON = 16675;
constexpr UINT IDS_SAVE_CLOSE_BUTTON = 17272;

// The export-audio file dialog.
constexpr UINT IDS_FILTER_EXPORT_AUDIO = 17107;
constexpr UINT IDS_EXPORT_AUDIO_TITLE = 18038;
constexpr UINT IDS_EXPORT_BUTTON = 18044;
constexpr UINT IDS_EXPORT_STEREO = 18072;
constexpr UINT IDS_EXPORT_LEFT_RIGHT = 18073;
constexpr UINT IDS_EXPORT_MONO = 18074;
constexpr UINT IDS_EXPORT_REAL_AUDIO_RATE = 17053;
constexpr UINT IDS_EXPORT_WINDOWS_MEDIA_RATE = 17435;
constexpr UINT IDS_EXPORT_MP3_RATE = 16954;
constexpr UINT IDS_EXPORT_FILES_CREATED = 17050;
constexpr UINT IDS_EXPORT_OVERWRITE = 17051;
constexpr UINT IDS_EXPORT_EXISTING_MARKED = 17052;

// The mixdown dialogs: nothing to mix, and the selected range in their caption.
constexpr UINT IDS_MIXDOWN_NOTHING_TO_MIX = 17190;
constexpr UINT IDS_MIXDOWN_SELECTED_RANGE = 17321;

// Registers the strings. Harmless when repeated.
void RegisterShellResources();
