#pragma once
// The dialogs, strings and commands of the settings windows, by id, and the call that registers
// them. The program calls it at start-up; tests that make these windows call it first.
#include "platform/base/Types.h"

// The MIDI devices dialog: open inputs and outputs, the outputs in port order.
constexpr UINT IDD_MIDI_PORTS = 260;
constexpr int IDC_MIDI_PORTS_INPUTS = 1282;
constexpr int IDC_MIDI_PORTS_OUTPUTS = 1283;
constexpr int IDC_MIDI_PORTS_MOVE_TO_TOP = 445;
// The notices that no input, or no output, is open.
constexpr UINT IDD_NO_MIDI_IN_PORTS = 263;
constexpr UINT IDD_NO_MIDI_OUT_PORTS = 264;

// The "MIDI" options page: the six recorded event kinds (1125 notes ... 1130 pitch wheel, in
// that order), system exclusive, the play-ahead time.
constexpr UINT IDD_MIDI_OPTIONS = 481;
constexpr int IDC_MIDI_RECORD_NOTES = 1125;
constexpr int IDC_MIDI_RECORD_SYSX = 1131;
constexpr int IDC_MIDI_SYSX_BUFFERS = 1132;
constexpr int IDC_MIDI_SYSX_ECHO = 1799;
constexpr int IDC_MIDI_PLAY_AHEAD = 1148;

// The "MIDI Ввод" options page: the sixteen channels (1109 channel 1 ... 1124 channel 16), the
// echo mode's radio buttons (none, manual, auto) and the echo and local-on edits.
constexpr UINT IDD_MIDI_INPUT_OPTIONS = 479;
constexpr int IDC_MIDI_INPUT_CHANNEL_FIRST = 1109;
constexpr int IDC_MIDI_ECHO_NONE = 1101;
constexpr int IDC_MIDI_ECHO_MANUAL = 1102;
constexpr int IDC_MIDI_ECHO_AUTO = 1103;
constexpr int IDC_MIDI_ECHO_PORT = 1104;
constexpr int IDC_MIDI_ECHO_CHANNEL = 1105;
constexpr int IDC_MIDI_ECHO_KEY_OFFSET = 1106;
constexpr int IDC_MIDI_ECHO_VELOCITY_OFFSET = 1107;
constexpr int IDC_MIDI_LOCAL_ON_PORT = 1108;

// The "MIDI выход" options page.
constexpr UINT IDD_MIDI_OUT_OPTIONS = 541;
constexpr int IDC_MIDI_OUT_ZERO_CONTROLLERS = 1140;
constexpr int IDC_MIDI_OUT_CHASE = 1141;

// The "Часы" options page: one radio button per timebase entry, 1084 ... 1098 in table order.
constexpr UINT IDD_CLOCK_OPTIONS = 207;
constexpr int IDC_CLOCK_TIMEBASE_FIRST = 1084;

// The "Метроном" options page.
constexpr UINT IDD_METRONOME_OPTIONS = 140;
constexpr int IDC_METRO_PLAYBACK = 1067;
constexpr int IDC_METRO_RECORDING = 1068;
constexpr int IDC_METRO_ACCENT = 1069;
constexpr int IDC_METRO_COUNT_IN = 1070;
constexpr int IDC_METRO_PC_SPEAKER = 1071;
constexpr int IDC_METRO_MIDI_NOTE = 1072;
constexpr int IDC_METRO_PORT = 1073;
constexpr int IDC_METRO_CHANNEL = 1074;
constexpr int IDC_METRO_NOTE_LENGTH = 1075;
constexpr int IDC_METRO_FIRST_BEAT_KEY = 1076;
constexpr int IDC_METRO_FIRST_BEAT_VELOCITY = 1077;
constexpr int IDC_METRO_OTHER_BEAT_KEY = 1078;
constexpr int IDC_METRO_OTHER_BEAT_VELOCITY = 1079;
constexpr int IDC_METRO_COUNT_IN_MEASURES = 1747;
constexpr int IDC_METRO_COUNT_IN_BEATS = 1748;

// The MIDI activity monitor (its Options command ID_OPTIONS_MIDI_ACTIVITY is the shell's): the tip and the icons of its four states
// (no activity, input, output, both).
constexpr UINT IDS_MIDI_ACTIVITY_TIP = 16929;
constexpr UINT IDI_MIDI_ACTIVITY_NONE = 423;
constexpr UINT IDI_MIDI_ACTIVITY_OUT = 424;
constexpr UINT IDI_MIDI_ACTIVITY_IN = 425;
constexpr UINT IDI_MIDI_ACTIVITY_BOTH = 426;

// The audio options sheet and its pages.
constexpr UINT IDS_AUDIO_OPTIONS = 17382;
constexpr UINT IDS_AUDIO_RESTART_NOTICE = 17074;
constexpr UINT IDS_AUDIO_DATA_FOLDER_TITLE = 17072;
constexpr UINT IDS_AUDIO_PICTURE_FOLDER_TITLE = 17073;
constexpr UINT IDS_AUDIO_DRIVER_BITS = 18152;
constexpr UINT IDS_AUDIO_PLAYBACK_ENTRY = 18153;
constexpr UINT IDS_AUDIO_RECORDING_ENTRY = 18154;
constexpr UINT IDS_AUDIO_PLAYBACK_LABEL = 18155;
constexpr UINT IDS_AUDIO_RECORDING_LABEL = 18156;
constexpr UINT IDS_AUDIO_RATE_ENTRY = 18157;
constexpr UINT IDS_AUDIO_NO_DEVICE = 18160;
constexpr UINT IDS_AUDIO_FILE_BITS = 18161;
constexpr UINT IDS_AUDIO_EFFECTIVE_LATENCY = 18162;

// "Основное": devices, buses, formats and the mixing latency.
constexpr UINT IDD_AUDIO_GENERAL = 101;
constexpr int IDC_AUDIO_PLAYBACK_LABEL = 1046;
constexpr int IDC_AUDIO_RECORDING_LABEL = 1047;
constexpr int IDC_AUDIO_PLAYBACK = 1014;
constexpr int IDC_AUDIO_RECORDING = 1016;
constexpr int IDC_AUDIO_BUSES = 1049;
constexpr int IDC_AUDIO_MAINS = 1050;
constexpr int IDC_AUDIO_DRIVER_BITS = 1054;
constexpr int IDC_AUDIO_RATE = 1015;
constexpr int IDC_AUDIO_FILE_BITS = 1017;
constexpr int IDC_AUDIO_BUFFERS = 1077;
constexpr int IDC_AUDIO_LATENCY = 1068;
constexpr int IDC_AUDIO_LATENCY_CAPTION = 1075;
constexpr int IDC_AUDIO_BUFFER_LATENCY = 1071;
constexpr int IDC_AUDIO_TOTAL_LATENCY = 1070;
constexpr int IDC_AUDIO_WAVE_PROFILER = 1023;

// "Дополнительно": the file system and the driver mode.
constexpr UINT IDD_AUDIO_ADVANCED = 102;
constexpr int IDC_AUDIO_DATA_FOLDER = 1018;
constexpr int IDC_AUDIO_DATA_BROWSE = 1058;
constexpr int IDC_AUDIO_PICTURE_FOLDER = 1067;
constexpr int IDC_AUDIO_PICTURE_BROWSE = 1059;
constexpr int IDC_AUDIO_READ_CACHING = 1025;
constexpr int IDC_AUDIO_WRITE_CACHING = 1026;
constexpr int IDC_AUDIO_MANAGE_IMPORTS = 1004;
constexpr int IDC_AUDIO_IO_BUFFER = 1008;
constexpr int IDC_AUDIO_MME = 1064;
constexpr int IDC_AUDIO_DITHER = 1063;
constexpr int IDC_AUDIO_RELEASE_WAVE = 2010;
constexpr int IDC_AUDIO_EFFECT_TAILS = 2011;

// "Мониторинг ввода" and "Драйверы": multiple-selection lists.
constexpr UINT IDD_AUDIO_INPUT_MONITOR = 711;
constexpr UINT IDD_AUDIO_DRIVERS = 106;
constexpr int IDC_AUDIO_INPUT_LIST = 1057;
constexpr int IDC_AUDIO_OUTPUT_LIST = 1058;

// "Профили драйвера": the profile shown, its flags and the DMA sizes of five rate columns.
constexpr UINT IDD_AUDIO_PROFILES = 110;
constexpr int IDC_AUDIO_PROFILE = 1014;
constexpr int IDC_AUDIO_MONO_ACCESS = 1453;
constexpr int IDC_AUDIO_ACCELERATION = 1003;
constexpr int IDC_AUDIO_HIGH_BIT_FORMAT = 2012;
// The column labels, left to right.
constexpr int kAudioRateLabels[] = {1338, 1339, 1342, 1340, 1341};
// The first edit of each row (16 bits stereo, 16 mono, 24 stereo, 24 mono); a row's columns
// step by 2.
constexpr int kAudioDmaRows[] = {1071, 1081, 1072, 1082};

// The project and global options sheets, the Options menu's prompts for them, and the folders
// page's question and folder kinds (the song and template kinds are the shell's).
constexpr UINT IDS_PROJECT_OPTIONS = 17162;
constexpr UINT IDS_GLOBAL_OPTIONS = 17222;
constexpr UINT IDS_INVALID_FOLDER = 17068;
constexpr UINT IDS_FOLDER_KIND_LAYOUTS = 17135;
constexpr UINT IDS_FOLDER_KIND_WAVES = 17138;
constexpr UINT IDS_FOLDER_KIND_VIDEOS = 17351;

// "Основное": the global switches, auto-save, base octave and audition length; the one-project
// box (1273) and the controller box (1621) are hidden.
constexpr UINT IDD_GENERAL_OPTIONS = 477;
constexpr int IDC_GENERAL_TOOL_TIPS = 1618;
constexpr int IDC_GENERAL_STATUS_BAR = 1617;
constexpr int IDC_GENERAL_MIDI_ACTIVITY = 1616;
constexpr int IDC_GENERAL_DISPLAY_SMPTE = 1615;
constexpr int IDC_GENERAL_ASK_SYSX_SEND = 1619;
constexpr int IDC_GENERAL_SYSX_BANKS = 1622;
constexpr int IDC_GENERAL_CABLE_META = 1624;
constexpr int IDC_GENERAL_UNARMED_RECORD = 1623;
constexpr int IDC_GENERAL_AUTOSAVE_MINUTES = 1613;
constexpr int IDC_GENERAL_AUTOSAVE_CHANGES = 1614;
constexpr int IDC_GENERAL_BASE_OCTAVE = 1675;
constexpr int IDC_GENERAL_AUDITION = 1147;
constexpr int IDC_GENERAL_LEFT_ON_TOP = 1620;
constexpr int IDC_GENERAL_SINGLE_DOC = 1273;
constexpr int IDC_GENERAL_CONTROLLER = 1621;

// "Каталоги": an edit and a browse button per folder.
constexpr UINT IDD_FOLDER_OPTIONS = 473;
constexpr int IDC_FOLDER_SONGS = 1463;
constexpr int IDC_FOLDER_SONGS_BROWSE = 1464;
constexpr int IDC_FOLDER_TEMPLATES = 1465;
constexpr int IDC_FOLDER_TEMPLATES_BROWSE = 1466;
constexpr int IDC_FOLDER_LAYOUTS = 1469;
constexpr int IDC_FOLDER_LAYOUTS_BROWSE = 1470;
constexpr int IDC_FOLDER_WAVES = 1471;
constexpr int IDC_FOLDER_WAVES_BROWSE = 1472;
constexpr int IDC_FOLDER_VIDEOS = 1485;
constexpr int IDC_FOLDER_VIDEOS_BROWSE = 1486;

// "Правка": the three behaviours (blend, replace, slide), their boxes and the drop switches.
constexpr UINT IDD_EDIT_OPTIONS = 775;
constexpr int IDC_EDIT_BLEND = 1015;
constexpr int IDC_EDIT_REPLACE = 1016;
constexpr int IDC_EDIT_SLIDE = 1017;
constexpr int IDC_EDIT_CROSSFADE = 2004;
constexpr int IDC_EDIT_SLIDE_ALIGN = 1014;
constexpr int IDC_EDIT_REPLACE_ALIGN = 1019;
constexpr int IDC_EDIT_ASK = 1018;
constexpr int IDC_EDIT_LINKED = 1011;

// The screen colours ("Цвета"): the colour table's names, the kind of the selected entry (the
// six system colours 1576 ... 1581, then a colour of its own), its swatch and the picker, the
// save switch, the wallpaper's three modes and its hidden file button, the defaults button.
constexpr UINT IDD_SCREEN_COLORS = 353;
constexpr int IDC_SCREEN_ELEMENTS = 1575;
constexpr int IDC_SCREEN_WINDOW = 1576;
constexpr int IDC_SCREEN_CUSTOM = 1582;
constexpr int IDC_SCREEN_SWATCH = 1189;
constexpr int IDC_SCREEN_CHOOSE = 1190;
constexpr int IDC_SCREEN_SAVE = 1267;
constexpr int IDC_WALLPAPER_DEFAULT = 1583;
constexpr int IDC_WALLPAPER_NONE = 1584;
constexpr int IDC_WALLPAPER_BITMAP = 1585;
constexpr int IDC_WALLPAPER_BROWSE = 1708;
constexpr int IDC_SCREEN_DEFAULTS = 1443;
// Posted to the dialog at each change the colour picker shows.
constexpr int IDC_SCREEN_PICKER_CHANGED = 1012;
constexpr UINT IDS_SCREEN_CLOSE = 16581;
constexpr UINT IDS_WALLPAPER_FILTER = 17153;
constexpr UINT IDS_WALLPAPER_TITLE = 17154;

// The profile editor ("Настройки файла инициализации"): the key lines, the key and value
// fields, "Установить" and "Удалить".
constexpr UINT IDD_INI_FILES = 254;
constexpr int IDC_INI_LINES = 1268;
constexpr int IDC_INI_KEY = 1269;
constexpr int IDC_INI_VALUE = 1221;
constexpr int IDC_INI_SET = 1270;
constexpr int IDC_INI_DELETE = 1184;

// The first start's two dialogs: the offer to carry earlier settings over, and the choice of
// the earlier INI file; both show bitmap 408 in the place of control 1644.
constexpr UINT IDD_MIGRATE = 406;
constexpr UINT IDD_UPGRADE = 407;
constexpr UINT IDB_MIGRATE = 408;
constexpr int IDC_MIGRATE_PICTURE = 1644;
constexpr int IDC_MIGRATE_HELP = 9;
constexpr int IDC_UPGRADE_FILES = 1645;
constexpr int IDC_UPGRADE_NOTE = 1337;

void RegisterSettingsUiResources();

// The report-a-problem command (ID_HELP_REPORT_PROBLEM): the dialog that asks to go on, with its check box to send over
// the Internet, and the notice naming the report file (its static 1951 shows the path).
constexpr UINT IDD_REPORT_PROBLEM = 109;
constexpr int IDC_REPORT_OVER_INTERNET = 1950;
constexpr UINT IDD_REPORT_PROBLEM_DONE = 115;
constexpr int IDC_REPORT_FILE_PATH = 1951;
// What the report says when it cannot be written.
constexpr UINT IDS_REPORT_NO_PASS_PHRASE = 17400;
constexpr UINT IDS_REPORT_PASS_PHRASE_NOT_PRIVATE = 17401;
constexpr UINT IDS_REPORT_NOT_WRITTEN = 17402;

// The automation scripting test (ID_TEST_AUTOMATION_SCRIPTING): the script dialog, its engine list and script text.
constexpr UINT IDD_SCRIPT_DIALOG = 165;
constexpr int IDC_SCRIPT_ENGINE = 1058;
constexpr int IDC_SCRIPT_TEXT = 1059;
