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
// The resolution box's note pictures "Note04", "Note08", "Note16" and "Note32": 377 to 380.
constexpr UINT IDB_STAFF_NOTE04 = 377;

// Messages posted to the staff views: the now time moved (wParam the direction, lParam the
// time), the display resolution and the note-size settings changed.
constexpr UINT WM_STAFF_NOW_TIME = 32968;
constexpr UINT WM_STAFF_RESOLUTION_CHANGED = 32971;
constexpr UINT WM_STAFF_FILL_CHANGED = 32972;
constexpr UINT WM_STAFF_TRIM_CHANGED = 32973;

// Strings.
constexpr UINT IDS_STAFF_METER_TOO_LONG = 16538;
constexpr UINT IDS_STAFF_CAPTION = 16583;
constexpr UINT IDS_STAFF_TIED_HEAD = 16620;
constexpr UINT IDS_STAFF_ONE_TRACK = 17232;
constexpr UINT IDS_STAFF_SEVERAL_TRACKS = 17234;

void RegisterStaffViewResources();
