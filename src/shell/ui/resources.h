#pragma once
// The menus and titles of the application shell's windows, and the call that registers them.
// The program calls it at start-up; tests of the shell's windows call it first.
#include "platform/base/Types.h"
#include "shell/EditCommandIds.h"

// The File-menu and program commands that the application, its main frame and its documents
// handle.
// The View-menu commands of the view kinds registered so far: each opens or brings up the
// project's view of its kind.
constexpr UINT ID_VIEW_EVENT_LIST = 32801;
constexpr UINT ID_VIEW_FILE_INFO = 32842;
constexpr UINT ID_VIEW_TEMPO = 32882;
constexpr UINT ID_VIEW_BIG_TIME = 32886;
constexpr UINT ID_VIEW_VIDEO = 32904;
// Open a piano roll and a staff view; with Shift held always a new one.
constexpr UINT ID_VIEW_PIANO_ROLL = 32803;
constexpr UINT ID_VIEW_STAFF = 32875;
// Open the lyrics view of the current track; with Shift held always a new one.
constexpr UINT ID_VIEW_LYRICS = 32876;
// Open the project's mixing console (Alt+3).
constexpr UINT ID_VIEW_CONSOLE = 32809;
// Open the system-exclusive view and the media explorer (with Shift held always a new one).
constexpr UINT ID_VIEW_SYSX = 32885;
constexpr UINT ID_VIEW_EXPLORER = 33432;
constexpr UINT ID_VIEW_LOOP_CONSTRUCTION = 33434;
// Makes a new panel for the project (File > New from template offers it).
constexpr UINT ID_NEW_PANEL_VIEW = 32877;
// Names a view kind no factory registers: opening it opens nothing.
constexpr UINT ID_VIEW_AUDIO = 32802;
// The Window menu: arrange, cascade and tile the projects' windows; the items after them
// activate one window each, in the order the windows were made.
constexpr UINT ID_WINDOW_ARRANGE = 0xE131;
constexpr UINT ID_WINDOW_CASCADE = 0xE132;
constexpr UINT ID_WINDOW_TILE_HORZ = 0xE133;
constexpr UINT ID_WINDOW_TILE_VERT = 0xE134;
constexpr UINT ID_WINDOW_FIRST_CHILD = 0xFF00;
constexpr UINT ID_WINDOW_LAST_CHILD = 0xFFFF;
constexpr UINT ID_FILE_NEW = 0xE100;
constexpr UINT ID_FILE_OPEN = 0xE101;
constexpr UINT ID_FILE_CLOSE = 0xE102;
constexpr UINT ID_FILE_SAVE = 0xE103;
constexpr UINT ID_FILE_SAVE_AS = 0xE104;
constexpr UINT ID_APP_ABOUT = 0xE140;
constexpr UINT ID_APP_EXIT = 0xE141;
constexpr UINT ID_HELP = 0xE146;
// The help's contents (the read-me when the program has no help file).
constexpr UINT ID_HELP_FINDER = 0xE143;
constexpr UINT ID_FILE_NEW_FROM_TEMPLATE = 32947;
constexpr UINT ID_TIP_OF_THE_DAY = 32939;
constexpr UINT ID_QUICK_START = 33016;
constexpr UINT ID_GOTO_FROM = 32906;
constexpr UINT ID_GOTO_THRU = 32907;
constexpr UINT ID_GOTO_BEGINNING = 32908;
constexpr UINT ID_GOTO_TIME = 32905;
constexpr UINT IDS_GOTO_TIME_TITLE = 17191;
constexpr UINT IDS_GOTO_TIME_LABEL = 17192;
constexpr UINT ID_GOTO_END = 32909;
constexpr UINT ID_GOTO_PREVIOUS_MEASURE = 32910;
constexpr UINT ID_GOTO_NEXT_MEASURE = 32911;
constexpr UINT ID_TRANSPORT_RESET = 32822;
constexpr UINT ID_AUDIO_ENGINE_RUN = 33614;
constexpr UINT IDS_AUDIO_ENGINE_START = 18338;
constexpr UINT IDS_AUDIO_ENGINE_STOP = 18339;
constexpr UINT ID_AUTOMATION_SNAPSHOT = 33436;
constexpr UINT ID_AUTOMATION_DISARM_ALL = 33439;
constexpr UINT ID_AUTOMATION_ARM_ALL = 33440;
constexpr UINT ID_AUTOMATION_PLAYBACK = 33444;
constexpr UINT IDS_RESET_NOTE_OFFS = 16535;
constexpr UINT IDS_RESET_CONTROLLERS = 16536;
constexpr UINT IDS_RESET_TITLE = 16537;
constexpr UINT ID_TRANSPORT_LOOP = 32953;
// The tempo tool bar's three tempo ratios (32775 and 32776 follow).
constexpr UINT ID_TEMPO_RATIO_1 = 32774;
constexpr UINT ID_TRANSPORT_PUNCH = 32954;
constexpr UINT ID_TRANSPORT_AUTOMATION_PUNCH_FROM_SELECTION = 33618;
constexpr UINT ID_TRANSPORT_NEXT_MARKER = 32824;
constexpr UINT ID_TRANSPORT_PREVIOUS_MARKER = 32823;
constexpr UINT IDS_RECORDED_CLIP = 16588;
constexpr UINT IDS_TAKE_NUMBER = 17200;
constexpr UINT IDS_SPLITTING_TRACKS = 17199;
constexpr UINT IDS_RECORDING_DISK_FULL = 16887;
constexpr UINT IDS_AUTOMATIC_PUNCH_WIPE = 17204;
constexpr UINT IDS_ZAPPED_LOOP_TAKE = 17205;
constexpr UINT IDS_SHELL_OUT_OF_MEMORY = 17146;
constexpr UINT IDS_COUNT_IN = 17201;
constexpr UINT IDS_CHASING_TO = 17203;
constexpr UINT IDS_WAIT_MIDI_SYNC = 17210;
constexpr UINT IDS_WAIT_SMPTE_24 = 17211;
constexpr UINT IDS_WAIT_SMPTE_25 = 17212;
constexpr UINT IDS_WAIT_SMPTE_30 = 17213;
constexpr UINT IDS_WAIT_SMPTE_30_DROP = 17214;
constexpr UINT IDS_START_WAIT = 17215;
// Said once, at the first play through the built-in synth on a machine without audio output.
constexpr UINT IDS_SYNTH_SILENT = 17290;

// The commands the standard tool bars send that other parts of the program handle.
// (The Edit commands' ids: shell/EditCommandIds.h.)
constexpr UINT ID_TRANSPORT_RECORD = 32796;
constexpr UINT ID_TRANSPORT_PLAY = 32797;
constexpr UINT ID_TRANSPORT_REWIND = 32798;
constexpr UINT ID_TRANSPORT_STOP = 32799;
// The global track commands of the Playback State bar.
constexpr UINT ID_MUTE_ALL = 33282;
constexpr UINT ID_SOLO_ALL = 33283;
constexpr UINT ID_ARM_ALL = 33284;
constexpr UINT ID_MONO_PLAYBACK = 33425;

// The Help menu's read-me in the data folder and the maker's web site ("Zentrick URL" under
// the machine's settings, else the default string).
constexpr UINT ID_HELP_README = 32983;
// The Help menu's support commands, handled by the settings windows.
constexpr UINT ID_HELP_REPORT_PROBLEM = 33405;
constexpr UINT ID_TEST_AUTOMATION_SCRIPTING = 32834;
// The Options menu's commands, handled by the settings windows.
constexpr UINT ID_OPTIONS_MIDI_DEVICES = 32933;
constexpr UINT ID_OPTIONS_AUDIO = 32935;
constexpr UINT ID_OPTIONS_INSTRUMENTS = 32936;
constexpr UINT ID_OPTIONS_MIDI_ACTIVITY = 32889;
constexpr UINT ID_OPTIONS_PROJECT = 32914;
constexpr UINT ID_OPTIONS_GLOBAL = 33015;
constexpr UINT ID_OPTIONS_COLORS = 32881;
constexpr UINT ID_OPTIONS_INI_FILES = 32967;
// The Tools menu's script editor (script/ui handles it).
constexpr UINT ID_TOOLS_ZEL_VIEW = 32888;
// The Tools menu's search for audio files no project uses (audio/ui handles it).
constexpr UINT ID_CLEAN_AUDIO_DISK = 32838;
constexpr UINT ID_HELP_WEB_SITE = 32984;
constexpr UINT IDS_README_MISSING = 16599;
constexpr UINT IDS_README_FAILED = 16600;
constexpr UINT IDS_README_FILE = 16898;
constexpr UINT IDS_WEB_SITE_DEFAULT = 17129;
constexpr const char* kWebSiteValue = "Zentrick URL";
// The File menu's title: the popup after it holds the plug-in placeholders.
constexpr UINT IDS_FILE_MENU = 17399;
// Placeholders put into the Edit menu as it opens, for the plug-in managers' submenus.
constexpr UINT ID_AUDIO_PLUGIN_ROOT = 33123;
constexpr UINT ID_MIDI_PLUGIN_ROOT = 33122;
// The on-screen keyboard: the program the setting names, reported when it cannot start.
constexpr UINT ID_ON_SCREEN_KEYBOARD = 32972;
constexpr UINT IDS_KEYBOARD_MISSING = 17109;
constexpr const char* kOnScreenKeyboardValue = "OnScreenKeyboard";
constexpr const char* kDefaultOnScreenKeyboard = "vmpk";
// The Help menu's web links, each opening the fixed address of its string.
constexpr UINT ID_HELP_WEB_LINK_FIRST = 33562;
constexpr UINT IDS_WEB_LINK_FIRST = 17413;

// The main frame's tool bars: their tool-bar resources, the pictures that replace the
// resources' images, titles and the View-menu commands that show or hide them.
constexpr UINT IDR_TOOLBAR_STANDARD = 156;
constexpr UINT IDR_TOOLBAR_TRANSPORT = 161;
constexpr UINT IDR_TOOLBAR_VIEW = 194;
constexpr UINT IDR_TOOLBAR_MARKERS = 356;
constexpr UINT IDR_TOOLBAR_TEMPO = 360;
constexpr UINT IDR_TOOLBAR_RECORD = 364;
constexpr UINT IDR_TOOLBAR_LOOP = 390;
constexpr UINT IDR_TOOLBAR_SELECT = 392;
constexpr UINT IDR_TOOLBAR_NOW = 395;
constexpr UINT IDR_TOOLBAR_METRONOME = 553;
// The song's clock sources (the hardware mixer's has only its string).
constexpr UINT IDR_CLOCK_MENU = 347;
// The metronome bar's button that drops the clock menu, and its tip naming the song's clock.
constexpr UINT ID_CLOCK_SOURCE_BUTTON = 33700;
constexpr UINT IDS_TIP_CLOCK_SOURCE = 16953;
constexpr UINT IDR_TOOLBAR_PLAYBACK_STATE = 603;
constexpr UINT IDB_TOOLBAR_VIEW_256 = 808;
constexpr UINT IDB_TOOLBAR_LOOP_256 = 812;
constexpr UINT IDB_TOOLBAR_MARKERS_256 = 816;
constexpr UINT IDB_TOOLBAR_PLAYBACK_STATE_256 = 819;
constexpr UINT IDB_TOOLBAR_STANDARD_256 = 820;
constexpr UINT IDB_TOOLBAR_NOW_256 = 821;
constexpr UINT IDB_TOOLBAR_TRANSPORT_256 = 822;
constexpr UINT IDB_TOOLBAR_SELECT_256 = 823;
constexpr UINT IDB_TOOLBAR_TEMPO_256 = 824;
constexpr UINT IDB_TOOLBAR_RECORD_256 = 826;
constexpr UINT IDB_TOOLBAR_METRONOME_256 = 827;
constexpr UINT IDS_TOOLBAR_STANDARD = 16443;
constexpr UINT IDS_TOOLBAR_VIEW = 16444;
constexpr UINT IDS_TOOLBAR_TRANSPORT = 16445;
constexpr UINT IDS_TOOLBAR_SELECT = 16447;
constexpr UINT IDS_TOOLBAR_MARKERS = 16448;
constexpr UINT IDS_TOOLBAR_LOOP = 16449;
constexpr UINT IDS_TOOLBAR_RECORD = 16450;
constexpr UINT IDS_TOOLBAR_TEMPO = 16451;
constexpr UINT IDS_TOOLBAR_NOW = 16452;
constexpr UINT IDS_TOOLBAR_METRONOME = 16952;
constexpr UINT IDS_TOOLBAR_PLAYBACK_STATE = 18060;
constexpr UINT IDR_TOOLBAR_LIST_MENU = 401;
constexpr UINT IDS_TOOL_RELOAD_CAPTION = 16936;
constexpr UINT IDS_TOOL_RELOAD_QUESTION = 16937;
constexpr UINT IDS_TOOL_COPY_NAME = 16938;
constexpr UINT IDS_TOOL_TEMP_FILE_FAILED = 16939;
constexpr UINT IDS_TOOL_START_FAILED = 16940;
constexpr UINT IDS_TOOL_LOOP_CLIPS = 18355;
constexpr UINT ID_VIEW_TOOLBAR_TRANSPORT = 32944;
constexpr UINT ID_VIEW_TOOLBAR_VIEW = 32945;
constexpr UINT ID_VIEW_TOOLBAR_STANDARD = 32946;
constexpr UINT ID_VIEW_TOOLBAR_MARKERS = 32973;
constexpr UINT ID_VIEW_TOOLBAR_RECORD = 32974;
constexpr UINT ID_VIEW_TOOLBAR_TEMPO = 32975;
constexpr UINT ID_VIEW_TOOLBAR_LOOP = 33023;
constexpr UINT ID_VIEW_TOOLBAR_SELECT = 33024;
constexpr UINT ID_VIEW_TOOLBAR_NOW = 33025;
constexpr UINT ID_VIEW_TOOLBAR_METRONOME = 33150;
constexpr UINT ID_VIEW_TOOLBAR_PLAYBACK_STATE = 33285;

// The display bars' buttons that the bars' own resources name: the tempo insertion and the
// metronome's settings (handled by the commands of the song's settings).
constexpr UINT ID_INSERT_TEMPO = 32893;
// Step record and the markers view, handled by the commands' and the views' libraries.
constexpr UINT ID_STEP_RECORD_COMMAND = 32899;
constexpr UINT ID_VIEW_MARKERS_COMMAND = 32826;
constexpr UINT ID_METRONOME_OPTIONS = 33149;
// The large transport bar (its template is IDD_TRANSPORT_BAR, shell/ui/TransportBar.h), the
// command that shows it, its buttons' pictures and the meter display's tool tip; the meter/key
// change its meter display asks for (handled by the views' library).
constexpr UINT ID_VIEW_LARGE_TRANSPORT = 32968;
constexpr UINT IDB_TRANSPORT_PLAY = 443;
constexpr UINT IDB_TRANSPORT_RECORD = 486;
constexpr UINT IDB_TRANSPORT_STOP = 487;
constexpr UINT IDB_TRANSPORT_REWIND = 490;
constexpr UINT IDB_TRANSPORT_GOTO_END = 491;
constexpr UINT IDB_TRANSPORT_RESET = 496;
constexpr UINT IDB_TRANSPORT_RECORD_AUTOMATION = 845;
constexpr UINT IDB_TRANSPORT_AUDIO_ENGINE = 848;
constexpr UINT IDS_TIP_TRANSPORT_METER = 16479;
constexpr UINT ID_INSERT_METER_KEY_COMMAND = 32894;
// The tool bar chooser (IDD_TOOLBAR_CHOOSER, shell/ui/ToolbarDlg.h).
constexpr UINT ID_VIEW_TOOLBARS_DIALOG = 33218;
// The console tool bar's buttons (handled by the console view), its label and its value
// field's tool tip.
constexpr UINT ID_CONSOLE_TRACK_BUS_VISIBILITY = 32981;
constexpr UINT ID_CONSOLE_PEAKS_ONLY = 32989;
constexpr UINT ID_CONSOLE_PLAYBACK_METERS = 32990;
constexpr UINT ID_CONSOLE_RECORD_METERS = 33050;
constexpr UINT ID_CONSOLE_MAIN_BUS_METERS = 33513;
constexpr UINT ID_CONSOLE_ZOOMABLE_CONTROLS = 33277;
// The hardware console's tool bar (in place of the console's) and its own commands.
constexpr UINT IDR_TOOLBAR_HARDWARE_CONSOLE = 604;
constexpr UINT IDB_TOOLBAR_HARDWARE_CONSOLE = 604;
constexpr UINT ID_QARVEX_RESET_HARDWARE = 33317;
constexpr UINT ID_QARVEX_REMOTE_CONTROL = 33318;
constexpr UINT ID_QARVEX_OUTPUT_PATCHER = 33346;
constexpr UINT ID_QARVEX_CLOCK_SOURCE = 33347;
constexpr UINT ID_QARVEX_UPDATE_CONTROLS = 33413;
constexpr UINT IDS_CONSOLE_VALUE_LABEL = 16948;
constexpr UINT IDS_TIP_CONSOLE_VALUE = 17276;
// The display bars' tool tips and the record modes' names.
constexpr UINT IDS_TIP_LOOP_START = 16471;
constexpr UINT IDS_TIP_LOOP_END = 16472;
constexpr UINT IDS_TIP_MARKER_LIST = 16473;
constexpr UINT IDS_TIP_PUNCH_IN = 16474;
constexpr UINT IDS_TIP_PUNCH_OUT = 16475;
constexpr UINT IDS_TIP_SELECT_FROM = 16476;
constexpr UINT IDS_TIP_SELECT_THRU = 16477;
constexpr UINT IDS_TIP_TEMPO = 16478;
constexpr UINT IDS_TIP_RECORD_MODE = 16873;
constexpr UINT IDS_TIP_COUNT_IN = 16951;
constexpr UINT IDS_TIP_PITCH_LIST = 18340;
constexpr UINT IDS_TIP_NOW_MBT = 33046;
constexpr UINT IDS_TIP_NOW_HMSF = 33047;
constexpr UINT IDS_TIP_NOW_SLIDER = 33048;
constexpr UINT IDS_RECORD_MODE_OVERWRITE = 17231;
constexpr UINT IDS_RECORD_MODE_SOUND_ON_SOUND = 17233;
constexpr UINT IDS_RECORD_MODE_AUTO_PUNCH = 17341;

// Registers the main frame's and the project document's titles and menus. Harmless when
// repeated.
void RegisterShellUiResources();
