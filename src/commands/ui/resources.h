#pragma once
// The dialogs of the edit commands, by id, with their controls, and the call that registers
// them. The program calls it at start-up; tests of the dialogs call it first.
#include "platform/base/Types.h"

// The quantize page.
constexpr UINT IDD_EDIT_QUANTIZE = 338;
constexpr int IDC_QUANTIZE_RESOLUTION = 1252;
constexpr int IDC_QUANTIZE_STRENGTH = 1485;
constexpr int IDC_QUANTIZE_START_TIMES = 1481;
constexpr int IDC_QUANTIZE_DURATIONS = 1482;
constexpr int IDC_QUANTIZE_SWING = 1486;
constexpr int IDC_QUANTIZE_WINDOW = 1212;
constexpr int IDC_QUANTIZE_OFFSET = 1487;
constexpr int IDC_QUANTIZE_ONLY_NOTES = 1483;

// The groove quantize page.
constexpr UINT IDD_GROOVE_QUANTIZE = 343;
constexpr int IDC_GROOVE_FILE = 1489;
constexpr int IDC_GROOVE_PATTERN = 1491;
constexpr int IDC_GROOVE_RESOLUTION = 1492;
constexpr int IDC_GROOVE_SENSITIVITY = 1493;
constexpr int IDC_GROOVE_OUTSIDE_MODE = 1494;
constexpr int IDC_GROOVE_TIME_SLIDER = 1495;
constexpr int IDC_GROOVE_TIME = 1496;
constexpr int IDC_GROOVE_DURATION_SLIDER = 1497;
constexpr int IDC_GROOVE_DURATION = 1498;
constexpr int IDC_GROOVE_VELOCITY_SLIDER = 1499;
constexpr int IDC_GROOVE_VELOCITY = 1500;
constexpr int IDC_GROOVE_ONLY_NOTES = 1483;
constexpr int IDC_GROOVE_DEFINE = 1501;
constexpr int IDC_GROOVE_BROWSE = 1490;
constexpr UINT IDS_GROOVE_CLOSE = 16581;
// The outside-window modes in combo order.
constexpr UINT IDS_GROOVE_OUTSIDE_FIRST = 16427;
constexpr int kGrooveOutsideModeCount = 4;

// The groove file dialog's panel and texts.
constexpr UINT IDD_GROOVE_BROWSE = 247;
constexpr int IDC_GROOVE_BROWSE_DEFAULT = 444;
constexpr int IDC_GROOVE_BROWSE_GO_TO = 448;
constexpr UINT IDS_GROOVE_BROWSE_TITLE = 17031;
constexpr UINT IDS_GROOVE_BROWSE_FILTER = 17009;
constexpr UINT IDS_GROOVE_BROWSE_ALL_FILES = 17133;

// The groove define dialog.
constexpr UINT IDD_GROOVE_DEFINE = 248;
constexpr int IDC_DEFINE_SOURCE = 1045;
constexpr int IDC_DEFINE_POINTS = 1251;
constexpr int IDC_DEFINE_BEATS = 1187;
constexpr int IDC_DEFINE_RESOLUTION = 1252;
constexpr int IDC_DEFINE_FOLDER = 1696;
constexpr int IDC_DEFINE_FILE = 1253;
constexpr int IDC_DEFINE_EXTENDED = 1254;
constexpr int IDC_DEFINE_PATTERN = 1255;
constexpr int IDC_DEFINE_DELETE = 1184;

// The velocity scale dialog.
constexpr UINT IDD_SCALE_VELOCITY = 303;
constexpr int IDC_VELOCITY_START = 1198;
constexpr int IDC_VELOCITY_END = 1199;
constexpr int IDC_VELOCITY_PERCENT = 1442;

// The transpose dialog.
constexpr UINT IDD_TRANSPOSE = 301;
constexpr int IDC_TRANSPOSE_AMOUNT = 1060;
constexpr int IDC_TRANSPOSE_DIATONIC = 1439;
constexpr int IDC_TRANSPOSE_AUDIO = 1207;

// The length dialog.
constexpr UINT IDD_LENGTH = 256;
constexpr int IDC_LENGTH_START_TIMES = 1275;
constexpr int IDC_LENGTH_DURATIONS = 1147;
constexpr int IDC_LENGTH_STRETCH_AUDIO = 1229;
constexpr int IDC_LENGTH_PERCENT = 1642;

// The fit to time dialog: the present range, the new end, the mode and stretch audio, and the
// button that switches the time texts between measure:beat:tick and SMPTE.
constexpr UINT IDD_FIT_TO_TIME = 244;
constexpr int IDC_FIT_FROM = 1200;
constexpr int IDC_FIT_THRU = 1201;
constexpr int IDC_FIT_NEW_END = 1226;
constexpr int IDC_FIT_TEMPO_MAP = 1227;
constexpr int IDC_FIT_EVENT_TIMES = 1228;
constexpr int IDC_FIT_STRETCH_AUDIO = 1229;
constexpr int IDC_FIT_FORMAT = 466;

// The slide dialog.
constexpr UINT IDD_EDIT_SLIDE = 202;
constexpr int IDC_SLIDE_AMOUNT = 1060;
constexpr int IDC_SLIDE_MEASURES = 1061;   // the first of the four unit buttons
constexpr int IDC_SLIDE_TICKS = 1062;
constexpr int IDC_SLIDE_SECONDS = 1063;
constexpr int IDC_SLIDE_FRAMES = 1064;
constexpr int IDC_SLIDE_EVENTS = 1007;
constexpr int IDC_SLIDE_MARKERS = 1010;

// The split clips dialog; the four type buttons in their order, and the names of the time
// formats of its combo box.
constexpr UINT IDD_SPLIT_CLIPS = 289;
constexpr int IDC_SPLIT_AT_TIME = 1381;
constexpr int IDC_SPLIT_REPEATEDLY = 1382;
constexpr int IDC_SPLIT_AT_MARKERS = 1384;
constexpr int IDC_SPLIT_WHEN_SILENT = 1385;
constexpr int IDC_SPLIT_TIME = 1019;
constexpr int IDC_SPLIT_FIRST_MEASURE = 1278;
constexpr int IDC_SPLIT_EVERY = 1383;
constexpr int IDC_SPLIT_SILENT_MEASURES = 1386;
constexpr int IDC_SPLIT_BY_WINDOW = 2013;
constexpr int IDC_SPLIT_TIME_FORMAT = 2071;
constexpr UINT IDS_TIME_FORMAT_MBT = 18343;
constexpr UINT IDS_TIME_FORMAT_SAMPLES = 18345;
constexpr UINT IDS_TIME_FORMAT_HMSF = 18346;
constexpr UINT IDS_TIME_FORMAT_SECONDS = 18347;

// The insert time dialog.
constexpr UINT IDD_INSERT_TIME = 503;
constexpr int IDC_INSERT_TIME_AT = 1019;
constexpr int IDC_INSERT_TIME_AMOUNT = 1060;
constexpr int IDC_INSERT_TIME_MEASURES = 1061;   // the first of the four unit buttons
constexpr int IDC_INSERT_TIME_TICKS = 1062;
constexpr int IDC_INSERT_TIME_SECONDS = 1063;
constexpr int IDC_INSERT_TIME_FRAMES = 1064;
constexpr int IDC_INSERT_TIME_EVENTS = 1007;
constexpr int IDC_INSERT_TIME_MARKERS = 1010;
constexpr int IDC_INSERT_TIME_METERS = 1009;
constexpr int IDC_INSERT_TIME_TEMPOS = 1420;

// The unlink clips dialog: the first of its two method buttons.
constexpr UINT IDD_UNLINK_CLIPS = 302;
constexpr int IDC_UNLINK_NEW_GROUP = 1440;
constexpr int IDC_UNLINK_INDEPENDENT = 1441;

// The series of controllers dialog; the four type buttons in their order.
constexpr UINT IDD_SERIES_OF_CONTROLLERS = 237;
constexpr int IDC_SERIES_PITCH_WHEEL = 1193;
constexpr int IDC_SERIES_CONTROLLER = 1152;
constexpr int IDC_SERIES_RPN = 1194;
constexpr int IDC_SERIES_NRPN = 1195;
constexpr int IDC_SERIES_NUMBER = 1196;
constexpr int IDC_SERIES_CHANNEL = 1197;
constexpr int IDC_SERIES_BEGIN = 1198;
constexpr int IDC_SERIES_END = 1199;
constexpr int IDC_SERIES_FROM = 1200;
constexpr int IDC_SERIES_THRU = 1201;

// The copy dialog.
constexpr UINT IDD_EDIT_COPY = 180;
constexpr int IDC_COPY_EVENTS = 1007;
constexpr int IDC_COPY_CLIP_AUTOMATION = 2034;
constexpr int IDC_COPY_TRACK_AUTOMATION = 2035;
constexpr int IDC_COPY_TEMPO = 1008;
constexpr int IDC_COPY_METERS = 1009;
constexpr int IDC_COPY_MARKERS = 1010;

// The cut and delete dialog.
constexpr UINT IDD_EDIT_CUT = 178;
constexpr int IDC_CUT_EVENTS = 1007;
constexpr int IDC_CUT_CLIP_AUTOMATION = 2034;
constexpr int IDC_CUT_TRACK_AUTOMATION = 2035;
constexpr int IDC_CUT_TEMPO = 1008;
constexpr int IDC_CUT_METERS = 1009;
constexpr int IDC_CUT_MARKERS = 1010;
constexpr int IDC_CUT_DELETE_HOLE = 1013;
constexpr int IDC_CUT_SHIFT_TO_MEASURES = 1014;

// The track pickers: one track, several tracks.
constexpr UINT IDD_PICK_TRACK = 297;
constexpr UINT IDD_PICK_TRACKS = 299;
constexpr int IDC_TRACK_PICK_LIST = 1430;
constexpr UINT IDS_TRACK_PICK_NEW = 26755;   // the row of a number without a track

// The track manager.
constexpr UINT IDD_SHOW_TRACKS = 391;
constexpr int IDC_SHOW_TRACKS_LIST = 1612;
constexpr int IDC_SHOW_TRACKS_MIDI = 1737;
constexpr int IDC_SHOW_TRACKS_AUDIO = 1738;
constexpr int IDC_SHOW_TRACKS_BUSES = 1739;
constexpr int IDC_SHOW_TRACKS_MAINS = 1740;

// The note and pedal dialogs.
constexpr UINT IDD_NOTE_PROPS = 266;
constexpr UINT IDD_PEDAL_PROPS = 273;
constexpr int IDC_EVENT_TIME = 1019;
constexpr int IDC_EVENT_CHANNEL = 1291;
constexpr int IDC_NOTE_PITCH = 1151;
constexpr int IDC_NOTE_VELOCITY = 1289;
constexpr int IDC_NOTE_DURATION = 1290;
constexpr int IDC_PEDAL_VALUE = 1305;

// The note-name list dialog.
constexpr UINT IDD_NOTE_NAME_LIST = 265;
constexpr int IDC_NOTE_NAMES_LINKED = 1285;   // the first of the two mode buttons
constexpr int IDC_NOTE_NAMES_CHOSEN = 1286;
constexpr int IDC_NOTE_NAMES_LIST = 1287;
constexpr int IDC_NOTE_NAMES_CONFIGURE = 428;

// Select by time and the series of tempos.
constexpr UINT IDD_SELECT_BY_TIME = 284;
constexpr UINT IDD_SERIES_OF_TEMPOS = 294;
constexpr int IDC_RANGE_FROM = 1200;
constexpr int IDC_RANGE_THRU = 1201;
constexpr int IDC_TEMPO_BEGIN = 1198;
constexpr int IDC_TEMPO_END = 1199;
constexpr int IDC_TEMPO_STEP = 1424;
constexpr int IDC_TEMPO_STRETCH_AUDIO = 1229;

constexpr int IDC_COMMAND_HELP = 57670;

// The track input sources dialog.
constexpr UINT IDD_TRACK_SOURCES = 485;
constexpr int IDC_SOURCES_LIST = 1620;
constexpr int IDC_SOURCES_AUDIO = 1333;
constexpr int IDC_SOURCES_CHANNEL_FIRST = 1624;   // channels 1 to 16 in turn
constexpr int IDC_SOURCES_OMNI = 2044;
constexpr UINT IDS_SOURCES_TRACK_FORMAT = 16683;
constexpr UINT IDS_SOURCES_TRACK_COLUMN = 16698;
constexpr UINT IDS_SOURCES_SOURCE_COLUMN = 16794;

// The automation record mode dialog; its punch times use the range edits.
constexpr UINT IDD_AUTOMATION_RECORD_MODE = 773;
constexpr int IDC_AUTOMATION_TOUCH = 2051;   // the first of the three mode buttons
constexpr int IDC_AUTOMATION_OVERWRITE = 2052;
constexpr int IDC_AUTOMATION_AUTO_PUNCH = 2053;
constexpr int IDC_AUTOMATION_PUNCH_IN_LABEL = 1337;
constexpr int IDC_AUTOMATION_PUNCH_OUT_LABEL = 1338;

// The record options dialog; its punch times use the range edits and the automation dialog's
// punch labels.
constexpr UINT IDD_RECORD_MODE = 281;
constexpr int IDC_RECORD_SOUND_ON_SOUND = 1363;   // the first of the three mode buttons
constexpr int IDC_RECORD_OVERWRITE = 1364;
constexpr int IDC_RECORD_AUTO_PUNCH = 1365;
constexpr int IDC_RECORD_TAKES_SINGLE_TRACK = 1701;   // the first of the two loop-record buttons
constexpr int IDC_RECORD_TAKES_SEPARATE_TRACKS = 1702;

// The loop and auto-shuttle dialog; From and Thru use the range edits.
constexpr UINT IDD_AUTO_SHUTTLE = 285;
constexpr int IDC_SHUTTLE_REWIND = 1375;
constexpr int IDC_SHUTTLE_STOP_AT_END = 1376;
constexpr int IDC_SHUTTLE_LOOP = 1377;

// The option dialogs of the audio and effect commands.
constexpr UINT IDD_APPLY_AUDIO_FX = 607;
constexpr UINT IDD_APPLY_MIDI_FX = 557;
constexpr int IDC_APPLY_FX_REMOVE = 1750;
constexpr UINT IDD_CHANGE_AUDIO_FORMAT = 577;
constexpr int IDC_AUDIO_FORMAT_DITHER = 1624;
constexpr int IDC_AUDIO_FORMAT_DEPTH = 1817;
constexpr UINT IDD_COMBINE_AUDIO = 217;
constexpr int IDC_COMBINE_MIXED = 1142;   // the first of the two choices
constexpr int IDC_COMBINE_ONE_AT_A_TIME = 1143;

// The audio device dialog.
constexpr UINT IDD_AUDIO_HARDWARE = 219;
constexpr int IDC_AUDIO_HARDWARE_LIST = 1144;
constexpr UINT IDS_AUDIO_HARDWARE_NEXT_START = 17099;
constexpr UINT IDS_AUDIO_HARDWARE_CAPTION = 17100;

// The paste dialog: its destination part, and the advanced part it shows on demand.
constexpr UINT IDD_EDIT_PASTE = 182;
constexpr int IDC_PASTE_START = 1019;
constexpr int IDC_PASTE_REPETITIONS = 1020;
constexpr int IDC_PASTE_TRACK = 1021;
constexpr int IDC_PASTE_TO_TRACK = 2061;   // the first of the two destination buttons
constexpr int IDC_PASTE_TO_BUS = 2062;
constexpr int IDC_PASTE_BUS = 2063;
constexpr int IDC_PASTE_TO_ONE_TRACK = 1022;
constexpr int IDC_PASTE_LINK_REPETITIONS = 1011;
constexpr int IDC_PASTE_LINK_TO_SOURCE = 1012;
constexpr int IDC_PASTE_ALIGN = 1014;
constexpr int IDC_PASTE_INTERVAL_LABEL = 1023;
constexpr int IDC_PASTE_INTERVAL = 1024;
constexpr int IDC_PASTE_EXISTING_LABEL = 1025;
constexpr int IDC_PASTE_BLEND = 1015;      // the first of the three existing-material buttons
constexpr int IDC_PASTE_REPLACE = 1016;
constexpr int IDC_PASTE_SLIDE = 1017;
constexpr int IDC_PASTE_EVENTS = 1007;
constexpr int IDC_PASTE_NEW_CLIPS = 1026;  // the first of the two paste-as buttons
constexpr int IDC_PASTE_EXISTING_CLIPS = 1027;
constexpr int IDC_PASTE_TEMPOS = 1008;
constexpr int IDC_PASTE_METERS = 1009;
constexpr int IDC_PASTE_MARKERS = 1010;
constexpr int IDC_PASTE_CLIP_AUTOMATION = 2064;
constexpr int IDC_PASTE_TRACK_AUTOMATION = 2065;
constexpr int IDC_PASTE_ADVANCED = 442;
constexpr int IDC_PASTE_MARK_BOTTOM = 1028;   // layout marks of the advanced part
constexpr int IDC_PASTE_WHAT_LABEL = 1029;
constexpr int IDC_PASTE_MARK_RIGHT = 1030;
constexpr UINT IDS_PASTE_ADVANCED = 17156;
constexpr UINT IDS_PASTE_AUX_BUS = 18341;

// The drag-and-drop options page: what a drop does with the material already there.
constexpr UINT IDD_DRAG_DROP = 170;
constexpr int IDC_DRAG_BLEND = 1015;       // the first of the three drop-behaviour buttons
constexpr int IDC_DRAG_REPLACE = 1016;
constexpr int IDC_DRAG_SLIDE = 1017;
constexpr int IDC_DRAG_REPLACE_MEASURES = 1019;   // measure align, offered for Replace
constexpr int IDC_DRAG_SLIDE_MEASURES = 1014;     // measure align, offered for Slide
constexpr int IDC_DRAG_ASK = 1018;
constexpr int IDC_DRAG_LINKED = 1011;
constexpr UINT IDS_DRAG_DROP_OPTIONS = 16534;
// The patch cache's status text while it is refilled, and the warning when it cannot hold the
// song's patches.
constexpr UINT IDS_UPDATING_PATCH_CACHE = 17332;
constexpr UINT IDS_PATCH_CACHE_FULL = 17333;

// The audio processing pages.
constexpr UINT IDD_DETECT_PITCH = 275;
constexpr int IDC_PITCH_LOW = 1325;
constexpr int IDC_PITCH_HIGH = 1326;
constexpr int IDC_PITCH_THRESHOLD = 1211;
constexpr int IDC_PITCH_MIN_DURATION = 1327;
constexpr int IDC_PITCH_BEND = 1328;
constexpr int IDC_PITCH_INTERVAL = 1329;
constexpr int IDC_PITCH_RESULT_TRACK = 1021;
constexpr UINT IDD_EXTRACT_TIMING = 241;
constexpr int IDC_TIMING_TRIGGER_LEVEL = 1211;
constexpr int IDC_TIMING_MIN_LENGTH = 1212;
constexpr int IDC_TIMING_STEADY_RHYTHM = 1213;
constexpr int IDC_TIMING_INSERT_TEMPOS = 1214;
constexpr int IDC_TIMING_DURATION_LABEL = 1215;
constexpr int IDC_TIMING_DURATION = 1216;
constexpr int IDC_TIMING_BEATS_TO_NOTES = 1217;
constexpr int IDC_TIMING_BEAT_NOTE = 1218;
constexpr int IDC_TIMING_VELOCITY_FROM_BEAT = 1219;   // the first of the two velocity choices
constexpr int IDC_TIMING_VELOCITY_SAME = 1220;
constexpr int IDC_TIMING_VELOCITY = 1221;
constexpr int IDC_TIMING_BEAT_NOTE_LABEL = 1222;
constexpr UINT IDD_REMOVE_SILENCE = 282;
constexpr int IDC_SILENCE_OPEN_LEVEL = 1368;
constexpr int IDC_SILENCE_CLOSE_LEVEL = 1369;
constexpr int IDC_SILENCE_ATTACK = 1370;
constexpr int IDC_SILENCE_HOLD = 1371;
constexpr int IDC_SILENCE_RELEASE = 1372;
constexpr int IDC_SILENCE_LOOK_AHEAD = 1212;
constexpr int IDC_SILENCE_SPLIT_CLIPS = 1373;
constexpr UINT IDD_GRAPHIC_EQ = 246;
constexpr int IDC_EQ_GAIN_TEXT_FIRST = 1231;   // band i's text is this + i
constexpr int IDC_EQ_SLIDER_FIRST = 1241;      // band i's slider is this + i

// The auto-save page.
constexpr UINT IDD_AUTO_SAVE = 227;
constexpr int IDC_AUTO_SAVE_MINUTES = 1613;
constexpr int IDC_AUTO_SAVE_CHANGES = 1614;
// The track output dialog: one owner-drawn combo per kind of output.
constexpr UINT IDD_TRACK_PORT = 295;
constexpr int IDC_PORT_AUDIO = 1928;
constexpr int IDC_PORT_MIDI = 2036;

// The track properties dialog: the title line and event count, the input, output, channel,
// bank-select method, bank and patch lists, the patch browser button (its picture and tip), the
// Key+, Time+ and description edits, the instruments button and the six MIDI labels.
constexpr UINT IDD_TRACK_PROPS = 298;
constexpr int IDC_TRACK_PROPS_TITLE = 1021;
constexpr int IDC_TRACK_PROPS_EVENTS = 2054;
constexpr int IDC_TRACK_PROPS_INPUT = 1045;
constexpr int IDC_TRACK_PROPS_OUTPUT = 1425;
constexpr int IDC_TRACK_PROPS_CHANNEL = 1197;
constexpr int IDC_TRACK_PROPS_METHOD = 1431;
constexpr int IDC_TRACK_PROPS_BANK = 1432;
constexpr int IDC_TRACK_PROPS_PATCH = 1128;
constexpr int IDC_TRACK_PROPS_BROWSE = 1742;
constexpr int IDC_TRACK_PROPS_KEY = 1151;
constexpr int IDC_TRACK_PROPS_TIME = 2006;
constexpr int IDC_TRACK_PROPS_DESCRIPTION = 1163;
constexpr int IDC_TRACK_PROPS_INSTRUMENTS = 1433;
constexpr int IDC_TRACK_PROPS_CHANNEL_LABEL = 2066;
constexpr int IDC_TRACK_PROPS_METHOD_LABEL = 2067;
constexpr int IDC_TRACK_PROPS_BANK_LABEL = 2068;
constexpr int IDC_TRACK_PROPS_PATCH_LABEL = 1054;
constexpr int IDC_TRACK_PROPS_KEY_LABEL = 2070;
constexpr int IDC_TRACK_PROPS_TIME_LABEL = 2069;
constexpr UINT IDB_BROWSE_PATCHES = 548;
constexpr UINT IDS_BROWSE_PATCHES = 18064;
constexpr UINT IDS_TRACK_PROPS_MIDI_CHANNEL = 17319;
// The bank-select methods' names, in the order of their values 0 .. 3.
constexpr UINT IDS_BANK_METHOD_NORMAL = 16571;
constexpr UINT IDS_BANK_METHOD_CONTROLLER_32 = 16572;
constexpr UINT IDS_BANK_METHOD_CONTROLLER_0 = 16573;
constexpr UINT IDS_BANK_METHOD_PATCH_100 = 16574;

// The bank/patch dialog of a patch change: the port and channel it is for, the method, bank and
// patch lists and the patch browser button; the undo name of an inserted patch change.
constexpr UINT IDD_BANK_PATCH = 184;
constexpr int IDC_BANK_PATCH_PORT = 1053;
constexpr int IDC_BANK_PATCH_CHANNEL = 1054;
constexpr int IDC_BANK_PATCH_METHOD = 1055;
constexpr int IDC_BANK_PATCH_BANK = 1056;
constexpr int IDC_BANK_PATCH_PATCH = 1057;
constexpr int IDC_BANK_PATCH_BROWSE = 1742;
constexpr UINT IDS_INSERT_BANK_PATCH = 16892;

// The patch browser: its list, the filter with its history, the column titles.
constexpr UINT IDD_PATCH_BROWSER = 545;
constexpr int IDC_PATCH_BROWSER_LIST = 1743;
constexpr int IDC_PATCH_BROWSER_FILTER = 1744;
constexpr UINT IDS_PATCH_BROWSER_NAME = 18065;
constexpr UINT IDS_PATCH_BROWSER_BANK = 18066;
constexpr UINT IDS_PATCH_BROWSER_PATCH = 18067;

// The track sort dialog: the key's group from its first button, then the order's.
constexpr UINT IDD_SORT_TRACKS = 300;
constexpr int IDC_SORT_NAME = 1044;
constexpr int IDC_SORT_MUTE = 1434;
constexpr int IDC_SORT_ARCHIVE = 1435;
constexpr int IDC_SORT_SELECTED = 1436;
constexpr int IDC_SORT_SIZE = 1187;
constexpr int IDC_SORT_OUTPUT = 1425;
constexpr int IDC_SORT_CHANNEL = 1197;
constexpr int IDC_SORT_DESCENDING = 1437;
constexpr int IDC_SORT_ASCENDING = 1438;

// The track clone dialog.
constexpr UINT IDD_CLONE_TRACK = 235;
constexpr int IDC_CLONE_EVENTS = 1007;
constexpr int IDC_CLONE_PROPERTIES = 1192;
constexpr int IDC_CLONE_EFFECTS = 2038;
constexpr int IDC_CLONE_LINK = 1012;

// The kind of a new track.
constexpr UINT IDD_INSERT_TRACK_TYPE = 765;
constexpr int IDC_TRACK_TYPE_AUDIO = 1701;
constexpr int IDC_TRACK_TYPE_MIDI = 1702;

// The step record dialog.
constexpr UINT IDD_STEP_RECORD = 290;
constexpr int IDC_STEP_TRACK = 1021;
constexpr int IDC_STEP_FIRST = 1387;                 // 1387 .. 1396: whole .. thirty-second triplet
constexpr int IDC_STEP_OTHER = 1397;
constexpr int IDC_STEP_OTHER_BUTTON = 1398;
constexpr int IDC_STEP_OTHER_VALUE = 1399;
constexpr int IDC_STEP_DOTTED = 1400;
constexpr int IDC_STEP_DURATION_FIRST = 1401;        // 1401 .. 1410, as the step's
constexpr int IDC_STEP_DURATION_OTHER = 1411;
constexpr int IDC_STEP_DURATION_OTHER_BUTTON = 1412;
constexpr int IDC_STEP_DURATION_OTHER_VALUE = 1413;
constexpr int IDC_STEP_SAME_AS_STEP = 1414;
constexpr int IDC_STEP_ADVANCE = 1415;
constexpr int IDC_STEP_AUTO_ADVANCE = 1416;
constexpr int IDC_STEP_SCROLL = 1417;
constexpr int IDC_STEP_POSITION = 1418;
constexpr int IDC_STEP_PATTERN = 1255;
constexpr int IDC_STEP_DELETE = 1184;
constexpr UINT IDS_STEP_CANCEL = 17217;
constexpr UINT IDS_STEP_SIZE = 17218;
constexpr UINT IDS_STEP_DURATION = 17219;
// The document's command that opens it.
constexpr UINT ID_STEP_RECORD = 32899;

// Registers the dialogs and strings. Harmless when repeated.
void RegisterCommandUiResources();

// The quick-delete question of an effects bin's Delete key.
constexpr UINT IDD_QUICK_DELETE = 857;
constexpr int IDC_QUICK_DELETE_SELECTION = 2075;
constexpr int IDC_QUICK_DELETE_EFFECT = 1048;

// The project-information notice of a work-file save.
constexpr UINT IDD_PROJECT_INFO = 647;
constexpr int IDC_PROJECT_INFO_DONT_SHOW = 1945;
