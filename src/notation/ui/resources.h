#pragma once
// The staff view's resources: its commands, controls, messages, strings, tool bars, key table
// and menus, and the call that registers them. The program calls it at start-up; tests of the
// staff view call it first.
#include "platform/base/Types.h"
#include "shell/ui/resources.h"   // ID_VIEW_STAFF, the View-menu command

// The main tool bar (and the key table), the palette bar, the icon and the kind's name.
constexpr UINT IDR_STAFF_VIEW = 386;
constexpr UINT IDR_STAFF_PALETTE = 388;
constexpr UINT IDI_STAFF_VIEW = 416;
constexpr UINT IDS_STAFF_VIEW_NAME = 18179;
// The view's context menu (its first popup) and the pick-tracks button's drop-down.
constexpr UINT IDR_STAFF_CONTEXT_MENU = 613;
constexpr UINT IDR_STAFF_TRACKS_MENU = 616;

// Tools.
constexpr UINT ID_STAFF_TOOL_SELECT = 32810;
constexpr UINT ID_STAFF_TOOL_SCRUB = 32812;
constexpr UINT ID_STAFF_TOOL_ERASE = 32813;
constexpr UINT ID_STAFF_TOOL_DRAW = 32814;
// The main bar's commands.
constexpr UINT ID_STAFF_ZOOM_OUT = 33018;
constexpr UINT ID_STAFF_ZOOM_IN = 33019;
constexpr UINT ID_STAFF_SNAP = 32816;
constexpr UINT ID_STAFF_SNAP_PROPERTIES = 33155;
constexpr UINT ID_STAFF_FULL_LENGTH = 33009;
constexpr UINT ID_STAFF_TRIM_LENGTH = 33010;
constexpr UINT ID_STAFF_LAYOUT = 33020;
constexpr UINT ID_STAFF_PICK_TRACKS = 32818;
constexpr UINT ID_STAFF_PRINT_CONFIG = 33054;
constexpr UINT ID_STAFF_PREVIOUS_TRACKS = 33314;
constexpr UINT ID_STAFF_NEXT_TRACKS = 33315;
// The palette: whole to thirty-second notes, dotted, triplet and the mark modes.
constexpr UINT ID_STAFF_NOTE_WHOLE = 32995;
constexpr UINT ID_STAFF_DOTTED = 33001;
constexpr UINT ID_STAFF_TRIPLET = 33002;
constexpr UINT ID_STAFF_LYRIC = 33003;
constexpr UINT ID_STAFF_CHORD = 33004;
constexpr UINT ID_STAFF_EXPRESSION = 33005;
constexpr UINT ID_STAFF_HAIRPIN = 33007;
constexpr UINT ID_STAFF_PEDAL = 33008;
// The context menu's plug-in entry, replaced by the MIDI plug-in menu.
constexpr UINT ID_STAFF_MIDI_PLUGIN_ROOT = 33122;

// The controls on the bars and the palette bar's id.
constexpr UINT IDC_STAFF_SNAP_STEP = 1646;
constexpr UINT IDC_STAFF_RESOLUTION = 1647;
constexpr UINT IDC_STAFF_DURATION = 1648;
constexpr UINT IDC_STAFF_POSITION = 1649;
constexpr UINT IDC_STAFF_ZOOM_FADER = 33129;
constexpr UINT IDW_STAFF_PALETTE_BAR = 59393;
constexpr UINT IDW_STAFF_TIME_RULER = 59649;
// The resolution box's note pictures "Note04", "Note08", "Note16" and "Note32": 377 to 380.
constexpr UINT IDB_STAFF_NOTE04 = 377;

// Messages posted to the staff views: the now time moved (wParam the direction, lParam the
// time), the display of pedal events, the display resolution and the note-size settings changed.
constexpr UINT WM_STAFF_NOW_TIME = 32968;
constexpr UINT WM_STAFF_PEDALS_CHANGED = 32970;
constexpr UINT WM_STAFF_RESOLUTION_CHANGED = 32971;
constexpr UINT WM_STAFF_FILL_CHANGED = 32972;
constexpr UINT WM_STAFF_TRIM_CHANGED = 32973;

// The mark property dialogs: lyric, expression text and hairpin.
constexpr UINT IDD_STAFF_LYRIC_PROPS = 257;
constexpr UINT IDD_STAFF_EXPRESSION_PROPS = 240;
constexpr UINT IDD_STAFF_HAIRPIN_PROPS = 250;
constexpr int IDC_STAFF_MARK_TIME = 1019;
constexpr int IDC_STAFF_MARK_TEXT = 1204;
constexpr int IDC_STAFF_HAIRPIN_CRESCENDO = 1256;
constexpr int IDC_STAFF_HAIRPIN_DIMINUENDO = 1257;
constexpr int IDC_STAFF_HAIRPIN_LENGTH = 1147;
constexpr int IDC_STAFF_DIALOG_HELP = 57670;

// The layout dialog.
constexpr UINT IDD_STAFF_LAYOUT = 368;
constexpr int IDC_STAFF_LAYOUT_TRACKS = 1586;
constexpr int IDC_STAFF_LAYOUT_CLEF = 1587;
constexpr int IDC_STAFF_LAYOUT_SPLIT = 1588;
constexpr int IDC_STAFF_LAYOUT_BEAM_RESTS = 1590;
constexpr int IDC_STAFF_LAYOUT_PEDAL_EVENTS = 1591;
constexpr int IDC_STAFF_LAYOUT_CHORD_GRIDS = 1592;
constexpr int IDC_STAFF_LAYOUT_FONT = 1593;
constexpr int IDC_STAFF_LAYOUT_FONT_TARGET = 1594;
constexpr int IDC_STAFF_LAYOUT_PERCUSSION = 1589;

// The print configuration dialog and its rastral size list.
constexpr UINT IDD_STAFF_PRINT_CONFIG = 370;
constexpr int IDC_STAFF_RASTRAL_SIZE = 1595;

// The percussion bindings page.
constexpr UINT IDD_PERCUSSION_BINDINGS = 274;
constexpr int IDC_PERC_KEYS = 1306;
constexpr int IDC_PERC_POSITIONS = 1307;
constexpr int IDC_PERC_DEFAULT = 1308;
constexpr int IDC_PERC_PREVIEW_ROOM = 1309;
constexpr int IDC_PERC_RECOMMENDED = 1310;
constexpr int IDC_PERC_HEAD_FIRST = 1311;      // 1311..1315, in the order of CPercussionMap::Head
constexpr int IDC_PERC_CIRCLE = 1316;
constexpr int IDC_PERC_ARTIC_FIRST = 1317;     // 1317..1320, in the order of CPercussionMap::Articulation
constexpr int IDC_PERC_BIND = 1321;
constexpr int IDC_PERC_UNBIND = 1322;
constexpr int IDC_PERC_SET_DEFAULT = 1323;
constexpr int IDC_PERC_CLEAR = 1324;
constexpr int IDC_PERC_PREVIEW = 1691;

// The chord dialog and its grid control.
constexpr UINT IDD_CHORD_PROPS = 229;
constexpr int IDC_CHORD_TIME = 1163;
constexpr int IDC_CHORD_NAME = 1164;
constexpr int IDC_CHORD_GROUP = 1165;
constexpr int IDC_CHORD_FINGER_LABEL = 1166;
constexpr int IDC_CHORD_FINGER_FIRST = 1167;   // 1167..1173: "1" "2" "3" "4" "T" "O" "X"
constexpr int IDC_CHORD_GRID_FRAME = 1174;
constexpr int IDC_CHORD_SAVE = 1175;
constexpr int IDC_CHORD_DELETE = 1176;
constexpr int IDC_CHORD_IMPORT = 1177;
constexpr int IDC_CHORD_NEW_GRID = 1178;
constexpr int IDC_CHORD_DELETE_GRID = 1179;
constexpr int IDC_CHORD_PLAY = 1180;
constexpr int IDC_CHORD_GRID = 1692;

// Strings.
constexpr UINT IDS_CHORD_CANNOT_SAVE = 16795;
constexpr UINT IDS_CHORD_GROUP_DEFAULT = 16973;
constexpr UINT IDS_CHORD_DELETE_GROUP = 16975;
constexpr UINT IDS_CHORD_DELETE_CHORD = 16976;
constexpr UINT IDS_CHORD_LIBRARY_DAMAGED = 16980;
constexpr UINT IDS_CHORD_IMPORT_FILTER = 16977;
constexpr UINT IDS_CHORD_IMPORT_PROGRESS = 16978;
constexpr UINT IDS_CHORD_IMPORT_TITLE = 17330;
constexpr UINT IDS_CHORD_FRET_LABEL = 16974;
constexpr UINT IDS_CHORD_FRET_CAPTION = 16982;
constexpr UINT IDS_STAFF_TOO_MANY_STAVES = 16584;
constexpr UINT IDS_PERC_RECOMMENDED_FIRST = 17010;   // 17010..17027: C4 .. A5
constexpr UINT IDS_PERC_CLEAR_QUESTION = 17028;
constexpr UINT IDS_PERC_SHEET_CAPTION = 17029;
constexpr UINT IDS_STAFF_CLEF_FIRST = 16608;          // 16608..16614: Treble .. Percussion
constexpr UINT IDS_STAFF_CLEF_OCTAVE_BASS = 16626;
constexpr UINT IDS_STAFF_UNTITLED_TRACK = 16627;
constexpr UINT IDS_STAFF_CLEF_LINE_PERCUSSION = 17241;
constexpr UINT IDS_STAFF_FONT_TARGET_FIRST = 17262;   // 17262..17267, in the staff settings' font order
constexpr UINT IDS_STAFF_METER_TOO_LONG = 16538;
constexpr UINT IDS_STAFF_CAPTION = 16583;
constexpr UINT IDS_STAFF_TIED_HEAD = 16620;
constexpr UINT IDS_STAFF_ONE_TRACK = 17232;
constexpr UINT IDS_STAFF_SEVERAL_TRACKS = 17234;
// What the Draw tool makes after a palette command: a note value, then the five mark modes.
constexpr UINT IDS_STAFF_DRAW_NOTES = 16967;
// Printing: staves or a measure that no page holds.
constexpr UINT IDS_STAFF_STAVES_DO_NOT_FIT = 16539;
constexpr UINT IDS_STAFF_MEASURE_TOO_WIDE = 16540;
// The print configuration's button on the preview's bar.
constexpr UINT IDS_STAFF_PREVIEW_CONFIG = 19951;
constexpr UINT IDS_STAFF_DRAW_LYRICS = 16968;
constexpr UINT IDS_STAFF_DRAW_CHORDS = 16969;
constexpr UINT IDS_STAFF_DRAW_EXPRESSIONS = 16970;
constexpr UINT IDS_STAFF_DRAW_HAIRPINS = 16971;
constexpr UINT IDS_STAFF_DRAW_PEDALS = 16972;

// The lyrics view: its tool bar (Font A, Font B, Pick Track with the previous and next track
// menu), its key table (also its help id), icon, name and strings.
constexpr UINT IDR_LYRICS_VIEW = 632;
constexpr UINT IDR_LYRICS_KEYS = 511;
constexpr UINT IDR_LYRICS_TRACKS_MENU = 615;
constexpr UINT IDI_LYRICS_VIEW = 412;
constexpr UINT ID_LYRICS_FONT_A = 33333;
constexpr UINT ID_LYRICS_FONT_B = 33331;
constexpr UINT ID_LYRICS_PICK_TRACK = 33330;
constexpr UINT ID_LYRICS_PREVIOUS_TRACK = 33314;
constexpr UINT ID_LYRICS_NEXT_TRACK = 33315;
constexpr UINT IDS_LYRICS_VIEW_NAME = 18175;
constexpr UINT IDS_LYRICS_CAPTION = 17236;
constexpr UINT IDS_LYRICS_FONT_BUTTON = 16752;
constexpr UINT IDS_LYRICS_HYPHENATE_BUTTON = 16753;
constexpr UINT IDS_LYRICS_FALLBACK_FACE = 16754;
constexpr UINT IDS_LYRICS_PRINT_HEADER = 16755;
constexpr UINT IDS_LYRICS_DEFAULT_FACE = 16757;
constexpr UINT IDS_LYRICS_FONT_TIP = 18093;
constexpr UINT IDS_LYRICS_HYPHENATE_TIP = 18094;

// Registers the staff view's resources and the lyrics view's.
void RegisterStaffViewResources();
void RegisterLyricsViewResources();
