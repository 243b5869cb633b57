#pragma once
// The resources the user-interface base library's windows show, by id, and the call that
// registers them with the program's resources. The program calls it at start-up; tests that
// make these windows call it first.
#include "platform/base/Types.h"
#include "uikit/RegionCommandIds.h"

// The percent-done dialog: its bar (drawn by the dialog) and the label drawn across it,
// formatted with the percentage.
constexpr UINT IDD_PERCENT_DONE = 887;
constexpr int IDC_PERCENT_BAR = 26707;
constexpr UINT IDS_PERCENT_DONE = 26708;

// The built-in MDI wallpaper tiles, true-colour and 256-colour displays.
constexpr UINT IDB_WALLPAPER1 = 26709;
constexpr UINT IDB_WALLPAPER256 = 26710;

// The faces of the shared interface fonts, the controls' scale font and the faders' symbol
// font; a localised string table may change them.
constexpr UINT IDS_FONT_DIALOG_FACE = 26728;
constexpr UINT IDS_FONT_SCALE_FACE = 26729;
constexpr UINT IDS_FONT_SYMBOL_FACE = 26739;
constexpr UINT IDS_FONT_SMALL_FACE = 26774;

// The knob's cursor while it is dragged up and down.
constexpr UINT IDC_DRAG_VERTICAL = 26711;

// The editing views' tool cursors: Draw, Erase, Scrub, and Select's drag to move and to copy.
// Any module handle but null names a registered cursor rather than a standard one.
inline const HINSTANCE kToolCursorModule = reinterpret_cast<HINSTANCE>(1);
constexpr UINT IDC_TOOL_PENCIL = 26769;
constexpr UINT IDC_TOOL_ERASER = 26770;
constexpr UINT IDC_TOOL_SCRUB = 26771;
constexpr UINT IDC_TOOL_DRAG_MOVE = 26772;
constexpr UINT IDC_TOOL_DRAG_COPY = 26773;

// The time rulers' cursors: over empty marker band, a marker pressed or dragged, a marker about
// to be copied, and over a marker, loop or punch point that can be moved.
constexpr UINT IDC_RULER_TABLETOP = 26776;
constexpr UINT IDC_RULER_MARKER_DRAG = 26777;
constexpr UINT IDC_RULER_MARKER_COPY = 26778;
constexpr UINT IDC_RULER_MARKER_MOVE = 26779;

// The strip controls' arrows, 9 x 9 pixels each on white: down, left and right, each followed
// by its disabled form.
constexpr UINT IDB_STRIP_ARROWS = 763;
// The number boxes' spin picture, 9 x 9 pixels on white: an up over a down arrow.
constexpr UINT IDB_STRIP_SPIN = 849;

// The views' zoom buttons beside their scroll bars: zoom in, zoom out, lasso.
constexpr UINT IDB_VIEW_ZOOM_IN = 504;
constexpr UINT IDB_VIEW_ZOOM_OUT = 506;
constexpr UINT IDB_VIEW_LASSO = 507;

// The time ruler's context menu and the main window's commands it offers.
constexpr UINT IDR_TIME_RULER = 402;
constexpr UINT ID_INSERT_MARKER = 32895;
constexpr UINT ID_AUTO_SHUTTLE = 32900;
constexpr UINT ID_SET_LOOP_POINTS = 33022;
constexpr UINT ID_RECORD_AUTOMATION_OPTIONS = 33547;
constexpr UINT ID_RECORD_OPTIONS = 32901;
constexpr UINT ID_SET_PUNCH_POINTS = 32976;
constexpr UINT ID_SNAP_PROPERTIES = 33155;

// Menu 894: the console's strip menu, then the control menu that console and track-view strips
// open on a control bound to a parameter. Join the group at index n with ID_CONTROL_FIRST_GROUP
// + n (the "Группа" submenu built at run time); the menu offers the first 27 groups.
constexpr UINT IDR_STRIP_CONTROL_MENU = 894;
constexpr UINT ID_STRIP_HIDE_MODULE = 40070;
constexpr UINT ID_STRIP_ADD_AUDIO_TRACK = 40071;
constexpr UINT ID_STRIP_ADD_MIDI_TRACK = 40072;
constexpr UINT ID_CONTROL_FIRST_GROUP = 40006;
constexpr UINT ID_CONTROL_LAST_GROUP = 40032;
constexpr UINT ID_CONTROL_REMOTE = 40067;
constexpr UINT ID_CONTROL_GROUP_PROPERTIES = 40068;
constexpr UINT ID_CONTROL_LEAVE_GROUP = 40069;
constexpr UINT ID_CONTROL_GROUP_START = 40073;
constexpr UINT ID_CONTROL_GROUP_END = 40074;
constexpr UINT ID_CONTROL_DEFAULT = 40075;
constexpr UINT ID_CONTROL_CANCEL_REMOTE = 40080;
constexpr UINT ID_CONTROL_ARM = 40081;
constexpr UINT ID_CONTROL_SNAPSHOT = 40082;
constexpr UINT ID_CONTROL_DISABLE = 18205;
constexpr UINT IDS_CONTROL_GROUP = 26763;
// The name every binding of a track strip's controls carries: "... %d" with the track number.
constexpr UINT IDS_TRACK_STRIP_CONNECTION_NAME = 18197;

// The level meters' menu of ranges.
constexpr UINT IDR_METER_RANGE = 886;
constexpr UINT ID_METER_RANGE_12 = 40000;
constexpr UINT ID_METER_RANGE_24 = 40001;
constexpr UINT ID_METER_RANGE_42 = 40002;
constexpr UINT ID_METER_RANGE_60 = 40003;
constexpr UINT ID_METER_RANGE_78 = 40004;
constexpr UINT ID_METER_RANGE_90 = 40005;

// The plug-in submenus: each kind's caption and the text of the placeholder item its submenu
// replaces in a menu resource (the managers' root tags).
constexpr UINT IDS_AUDIO_PLUGIN_CAPTION = 17223;
constexpr UINT IDS_AUDIO_PLUGIN_ROOT = 17224;
constexpr UINT IDS_MIDI_PLUGIN_CAPTION = 17337;
constexpr UINT IDS_MIDI_PLUGIN_ROOT = 17338;
constexpr UINT IDS_SYNTH_PLUGIN_ROOT = 18201;
constexpr UINT IDS_SYNTH_PLUGIN_CAPTION = 18202;

// What the effects bins of the track view's and the console's strips share: the tip of a bin
// without effects, the context menu's delete item and the failure of an insert.
constexpr UINT IDS_FX_BIN_TIP = 17329;
constexpr UINT IDS_FX_BIN_DELETE = 17362;
constexpr UINT IDS_FX_BIN_PATCH_FAILED = 18360;
constexpr UINT ID_FX_BIN_DELETE = 33239;

// The preset and audition sheet: its audition button ("Проба", "Стоп" while auditioning), the
// preset row (combo box, save and delete buttons with their tool tips) and the question before
// a preset is saved over (with its help id).
constexpr int IDC_PRESET_COMBO = 1448;
constexpr int IDC_PRESET_SAVE = 1449;
constexpr int IDC_PRESET_DELETE = 1450;
constexpr int IDC_AUDITION = 1452;
constexpr UINT IDS_AUDITION_STOP = 17185;
constexpr UINT IDS_AUDITION = 17186;
constexpr UINT IDS_PRESET_SAVE_TIP = 17187;
constexpr UINT IDS_PRESET_DELETE_TIP = 17188;
constexpr UINT IDS_OVERWRITE_PRESET = 17189;
constexpr UINT kOverwritePresetHelpId = 106;

// The range message of a bound edit field whose entry is refused, with the minimum and maximum.
constexpr UINT IDS_VALUE_RANGE = 26775;

// The question dialog with Yes (IDYES), No (IDNO), Yes to all and No to all, and its question text.
constexpr UINT IDD_YES_NO_ALL = 888;
constexpr int IDC_YES_TO_ALL = 26709;
constexpr int IDC_NO_TO_ALL = 26710;
constexpr int IDC_YES_NO_ALL_QUESTION = 26711;

// The picture the menus show beside the hardware-mixer console entries: a mixing desk, 16 x 15
// like the tool bars' pictures.
constexpr UINT IDB_CONSOLE_VIEW_IMAGE = 646;

// The tip of the day: its frame (painted white with the bulb and the heading), tip text, start-up
// check box and Next button; the texts for a missing and a damaged tip file.
constexpr UINT IDD_TIP_OF_THE_DAY = 892;
constexpr UINT IDB_TIP_BULB = 893;
constexpr int IDC_TIP_FRAME = 26746;
constexpr int IDC_TIP_TEXT = 26750;
constexpr int IDC_TIP_STARTUP = 26751;
constexpr int IDC_TIP_NEXT = 26752;
constexpr UINT IDS_TIP_FILE_MISSING = 26747;
constexpr UINT IDS_TIP_FILE_CORRUPT = 26748;
constexpr UINT IDS_TIP_HEADING = 26749;

// The quick start: the recent-file list, the start-up check box and the four picture buttons,
// whose window texts name their pictures.
constexpr UINT IDD_QUICK_START = 889;
constexpr int IDC_QS_RECENT_LIST = 26740;
constexpr int IDC_QS_SHOW_AT_STARTUP = 26741;
constexpr int IDC_QS_NEW = 26742;
constexpr int IDC_QS_OPEN = 26743;
constexpr int IDC_QS_RECENT = 26744;
constexpr int IDC_QS_HELP = 26745;

// The dialog that asks for one value: its label, edit field and Help button.
constexpr UINT IDD_SINGLE_PROP = 471;
constexpr int IDC_SINGLE_PROP_LABEL = 1445;
constexpr int IDC_SINGLE_PROP_EDIT = 1446;
constexpr int IDC_SINGLE_PROP_HELP = 57670;

// The marker list of time fields (its list box id is with the dialog).
constexpr UINT IDD_MARKER_PICK = 890;

// The marker dialog: name, lock box, time, pitch and Help.
constexpr UINT IDD_MARKER = 258;
constexpr int IDC_MARKER_NAME = 1044;
constexpr int IDC_MARKER_LOCK = 1277;
constexpr int IDC_MARKER_TIME = 1019;
constexpr int IDC_MARKER_PITCH = 2016;
constexpr int IDC_MARKER_HELP = 57670;

// Registers the library's dialogs, strings, bitmaps (the controls' named ones too) and cursors.
// Harmless when repeated.
void RegisterUikitUiResources();

// The snap dialog: its mode choices, duration list, absolute-step edits and unit list,
// zero-crossing box and move choice; the names of its rows.
constexpr UINT IDD_SNAP = 286;
constexpr int IDC_SNAP_TIME = 2017;
constexpr int IDC_SNAP_EVENTS = 1007;
constexpr int IDC_SNAP_MARKERS = 1010;
constexpr int IDC_SNAP_CLIPS = 2019;
constexpr int IDC_SNAP_ABSOLUTE = 2018;
constexpr int IDC_SNAP_DURATION = 1252;
constexpr int IDC_SNAP_SECONDS = 2023;
constexpr int IDC_SNAP_SAMPLES = 2024;
constexpr int IDC_SNAP_FRAMES = 2025;
constexpr int IDC_SNAP_UNIT = 2022;
constexpr int IDC_SNAP_ZERO_CROSSING = 2033;
constexpr int IDC_SNAP_MOVE_CAPTION = 1928;
constexpr int IDC_SNAP_MOVE_TO = 1751;
constexpr int IDC_SNAP_MOVE_BY = 1752;
constexpr int IDC_SNAP_HELP = 57670;
constexpr int IDC_SNAP_RESOLUTION_CAPTION = 2026;
constexpr UINT IDS_SNAP_WHOLE = 16521;
constexpr UINT IDS_SNAP_HALF = 16522;
constexpr UINT IDS_SNAP_QUARTER = 16523;
constexpr UINT IDS_SNAP_EIGHTH = 16524;
constexpr UINT IDS_SNAP_EIGHTH_TRIPLET = 16525;
constexpr UINT IDS_SNAP_SIXTEENTH = 16526;
constexpr UINT IDS_SNAP_SIXTEENTH_TRIPLET = 16527;
constexpr UINT IDS_SNAP_THIRTY_SECOND = 16528;
constexpr UINT IDS_SNAP_THIRTY_SECOND_TRIPLET = 16529;
constexpr UINT IDS_SNAP_HALF_TRIPLET = 16530;
constexpr UINT IDS_SNAP_QUARTER_TRIPLET = 16531;
constexpr UINT IDS_SNAP_MEASURE = 16532;
constexpr UINT IDS_SNAP_NONE = 16649;
constexpr UINT IDS_SNAP_EVENTS_ROW = 16879;
constexpr UINT IDS_SNAP_UNIT_SAMPLES = 18298;
constexpr UINT IDS_SNAP_UNIT_FRAMES = 18299;
constexpr UINT IDS_SNAP_UNIT_SECONDS = 18300;

// The strip buttons: labels and tips of the aux send buttons, the phase and interleave tips,
// and their pictures (the phase pair in a 256-colour and a true-colour variant).
constexpr UINT IDS_AUX_ENABLE_LABEL = 18217;
constexpr UINT IDS_AUX_ENABLED = 18222;
constexpr UINT IDS_AUX_DISABLED = 18239;
constexpr UINT IDS_AUX_PRE_LABEL = 17287;
constexpr UINT IDS_AUX_POST_LABEL = 17420;
constexpr UINT IDS_AUX_POST_TIP = 18241;
constexpr UINT IDS_AUX_PRE_TIP = 18240;
constexpr UINT IDS_PHASE_NORMAL = 18220;
constexpr UINT IDS_PHASE_INVERTED = 18221;
constexpr UINT IDS_INTERLEAVE_STEREO = 18253;
constexpr UINT IDS_INTERLEAVE_MONO = 18254;
constexpr UINT IDS_INTERLEAVE_AUTO_MONO = 18219;
constexpr UINT IDS_INTERLEAVE_AUTO_STEREO = 18218;
constexpr UINT IDB_INTERLEAVE_MONO = 730;
constexpr UINT IDB_PHASE_NORMAL = 733;
constexpr UINT IDB_PHASE_INVERTED = 734;
constexpr UINT IDB_INTERLEAVE_STEREO = 735;
constexpr UINT IDB_INTERLEAVE_AUTO = 744;
constexpr UINT IDB_INTERLEAVE_AUTO_MONO = 745;
constexpr UINT IDB_PHASE_NORMAL_8BIT = 786;
// The mute, solo and record-arm buttons: tips and pictures (true-colour and 256-colour).
constexpr UINT IDS_SOLO_TIP = 17346;
constexpr UINT IDS_ARM_TIP = 17347;
constexpr UINT IDS_MUTE_ARCHIVED_TIP = 16708;
constexpr UINT IDS_MUTE_TIP = 16709;
constexpr UINT IDB_ARM_OFF = 717;
constexpr UINT IDB_ARM_ON = 718;
constexpr UINT IDB_MUTE_OFF = 731;
constexpr UINT IDB_SOLO_ON = 736;
constexpr UINT IDB_SOLO_OFF = 739;
constexpr UINT IDB_MUTE_ON = 740;
constexpr UINT IDB_MUTE_ARCHIVED = 743;
constexpr UINT IDB_ARM_OFF_8BIT = 778;
constexpr UINT IDB_ARM_ON_8BIT = 779;
constexpr UINT IDB_MUTE_OFF_8BIT = 784;
constexpr UINT IDB_MUTE_ON_8BIT = 785;
constexpr UINT IDB_SOLO_OFF_8BIT = 788;
constexpr UINT IDB_SOLO_ON_8BIT = 789;
constexpr UINT IDB_MUTE_ARCHIVED_8BIT = 790;
constexpr UINT IDB_PHASE_INVERTED_8BIT = 787;
