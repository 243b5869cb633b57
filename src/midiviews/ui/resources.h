#pragma once
// The resources of the MIDI editing views: the event list's commands, key table, column
// headers, kind names and the strings of its captions and messages; the piano roll's strings,
// key table, tool bar, menus, button pictures and the ids of its commands and controls.
#include "platform/base/Types.h"
#include "uikit/ui/resources.h"   // the tool cursors
#include "shell/ui/resources.h"   // ID_VIEW_EVENT_LIST and ID_VIEW_PIANO_ROLL, the View-menu commands

// The event list's commands. The kind toggles run in the order of kEventKindCommands.
constexpr UINT ID_EVENT_KIND_FIRST = 33183;   // 33183 .. 33199: note .. chord
constexpr UINT ID_EVENT_KIND_SHAPE = 33427;
constexpr UINT ID_EVENT_MANAGER = 33200;
constexpr UINT ID_EVENT_SHOW_ALL = 33545;
constexpr UINT ID_EVENT_INSERT = 33201;
constexpr UINT ID_EVENT_DELETE = 33202;
constexpr UINT ID_EVENT_PICK_TRACKS = 33217;
// Previous and next tracks: the event list's and the piano roll's.
constexpr UINT ID_EVENT_PREVIOUS_TRACKS = 33314;
constexpr UINT ID_EVENT_NEXT_TRACKS = 33315;
constexpr UINT ID_EVENT_PRINT_FONT = 33117;
constexpr UINT IDR_EVENT_LIST = 509;          // the key table
constexpr UINT IDI_EVENT_LIST = 410;
constexpr UINT IDR_EVENT_TOOLBAR = 563;
constexpr UINT IDR_EVENT_CONTEXT = 570;   // the right button's menu: the kinds and the manager
constexpr UINT IDR_EVENT_TRACKS_MENU = 615;   // below the pick-tracks button: previous, next
constexpr UINT IDC_EVENT_HEADER = 59649;

// The column headers, columns 0 to 8 (two ids are out of order in the table).
constexpr UINT IDS_EVENT_COLUMN_MARK = 16731;
constexpr UINT IDS_EVENT_COLUMN_TRACK = 16732;
constexpr UINT IDS_EVENT_COLUMN_HMSF = 16733;
constexpr UINT IDS_EVENT_COLUMN_MBT = 16734;
constexpr UINT IDS_EVENT_COLUMN_CHANNEL = 16735;
constexpr UINT IDS_EVENT_COLUMN_KIND = 16736;
constexpr UINT IDS_EVENT_COLUMN_DATA = 16739;
constexpr UINT IDS_EVENT_COLUMN_SECOND = 16737;
constexpr UINT IDS_EVENT_COLUMN_THIRD = 16738;

constexpr UINT IDS_EVENT_LIST_NAME = 18178;
constexpr UINT IDS_EVENT_LIST_CAPTION = 17235;
constexpr UINT IDS_EVENT_ONE_TRACK = 17274;
// The captions' "several tracks" and the out-of-memory warning, of both views.
constexpr UINT IDS_EVENT_SEVERAL_TRACKS = 17275;
constexpr UINT IDS_EVENT_OUT_OF_MEMORY = 17146;
constexpr UINT IDS_EVENT_PRINT_FACE = 16742;
constexpr UINT IDS_EVENT_PRINT_HEADING = 16743;
constexpr UINT IDS_EVENT_ONE_TRACK_SHOWN = 16604;
// The audio file an event changed into audio imports: the open dialog's filter and extension.
constexpr UINT IDS_EVENT_AUDIO_FILTER = 16797;
constexpr UINT IDS_EVENT_AUDIO_EXTENSION = 16798;

// The event list manager: 18 kind boxes in three groups, each with an all/none button.
constexpr UINT IDD_EVENT_MANAGER = 567;
constexpr int IDC_MANAGER_ALL_MIDI = 1757;
constexpr int IDC_MANAGER_ALL_SPECIAL = 1758;
constexpr int IDC_MANAGER_ALL_NOTATION = 1759;

// The event kind dialog: its radio buttons in kind order (CEventKindDlg::EType).
constexpr UINT IDD_EVENT_KIND = 239;
constexpr int IDC_KIND_FIRST = 1125;
constexpr int IDC_KIND_AUDIO = 1207;
constexpr int IDC_KIND_SHAPE = 1208;
constexpr int IDC_COMMAND_HELP_BUTTON = 57670;

// The piano roll's tool bar, its key table and the MDI frame's resource.
constexpr UINT IDR_PIANO_ROLL = 198;
constexpr UINT IDR_PIANO_ROLL_FRAME = 158;
constexpr UINT IDI_PIANO_ROLL = 415;
constexpr UINT IDS_PIANO_ROLL_NAME = 18177;

// Tools.
constexpr UINT ID_PR_TOOL_SELECT = 32810;
constexpr UINT ID_PR_TOOL_SCRUB = 32812;
constexpr UINT ID_PR_TOOL_ERASE = 32813;
constexpr UINT ID_PR_TOOL_DRAW = 32814;
constexpr UINT ID_PR_TOOL_LINE = 32815;
// The note tools' cursors: Draw, Erase, Scrub, and Select's drag to move, to copy and its
// lasso zoom.
// Any module handle but null names a registered cursor rather than a standard one.
inline const HINSTANCE kMidiViewsModule = reinterpret_cast<HINSTANCE>(1);
constexpr UINT IDC_PR_PENCIL = IDC_TOOL_PENCIL;
constexpr UINT IDC_PR_ERASER = IDC_TOOL_ERASER;
constexpr UINT IDC_PR_SCRUB = IDC_TOOL_SCRUB;
constexpr UINT IDC_PR_DRAG_MOVE = IDC_TOOL_DRAG_MOVE;
constexpr UINT IDC_PR_DRAG_COPY = IDC_TOOL_DRAG_COPY;
constexpr UINT IDC_PR_LASSO_ZOOM = 26774;
// Zooms: vertical in and out, the vertical and horizontal faders, lasso.
constexpr UINT ID_PR_ZOOM_IN_VERT = 32942;
constexpr UINT ID_PR_ZOOM_OUT_VERT = 32943;
constexpr UINT ID_PR_VERT_FADER = 33124;
constexpr UINT ID_PR_LASSO = 33119;
// Tracks and panes.
constexpr UINT ID_PR_PICK_TRACKS = 32818;
constexpr UINT ID_PR_TRACK_PANE = 33349;
constexpr UINT ID_PR_CONTROLLER_PANE = 33448;
constexpr UINT ID_PR_ALL_TRACKS = 33350;
constexpr UINT ID_PR_NO_TRACKS = 33351;
constexpr UINT ID_PR_INVERT_TRACKS = 33354;
// The note pane's context menu: the MIDI effects (their placeholder's id) and the edit
// commands of the main window.
constexpr UINT IDR_PR_NOTES_MENU = 571;
constexpr UINT ID_PR_MIDI_PLUGIN_ROOT = 33122;

// The controller combo boxes on the tool bar: kind, number, channel.
constexpr int IDC_PR_CONTROLLER_KIND = 1652;
constexpr int IDC_PR_CONTROLLER_NUMBER = 1653;
constexpr int IDC_PR_CONTROLLER_CHANNEL = 1654;

// The controller pane button's picture (the zoom buttons' come from the base library).
constexpr UINT IDB_PR_CONTROLLER_PANE = 716;

constexpr UINT IDS_PR_MASKED_CURRENT_TRACK = 17065;
// The tips over the track list's show and mask boxes.
constexpr UINT IDS_PR_SHOW_TRACK_TIP = 18099;
constexpr UINT IDS_PR_MASK_TRACK_TIP = 18100;
// The undo names of the controller pane's edits.
constexpr UINT IDS_PR_DRAW_VELOCITIES = 17195;
constexpr UINT IDS_PR_DRAW_CONTROLLERS = 17196;
constexpr UINT IDS_PR_ERASE_CONTROLLERS = 17197;
constexpr UINT IDS_PR_ONE_TRACK = 17232;
constexpr UINT IDS_PR_CAPTION = 17240;

// Registers the strings, key tables, tool bars, menus, pictures and dialogs, the window-free
// parts' strings with them. Harmless when repeated.
void RegisterMidiViewsUiResources();
