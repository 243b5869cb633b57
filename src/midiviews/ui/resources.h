#pragma once
// The event list's resources: its commands, key table, column headers, kind names and the
// strings of its captions and messages.
#include "platform/base/Types.h"
#include "shell/ui/resources.h"   // ID_VIEW_EVENT_LIST, the View-menu command

// The event list's commands. The kind toggles run in the order of kEventKindCommands.
constexpr UINT ID_EVENT_KIND_FIRST = 33183;   // 33183 .. 33199: note .. chord
constexpr UINT ID_EVENT_KIND_SHAPE = 33427;
constexpr UINT ID_EVENT_MANAGER = 33200;
constexpr UINT ID_EVENT_SHOW_ALL = 33545;
constexpr UINT ID_EVENT_INSERT = 33201;
constexpr UINT ID_EVENT_DELETE = 33202;
constexpr UINT ID_EVENT_PICK_TRACKS = 33217;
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

constexpr UINT IDS_EVENT_NO_CHANNEL = 16740;
constexpr UINT IDS_EVENT_LIST_NAME = 18178;
constexpr UINT IDS_EVENT_LIST_CAPTION = 17235;
constexpr UINT IDS_EVENT_ONE_TRACK = 17274;
constexpr UINT IDS_EVENT_SEVERAL_TRACKS = 17275;
constexpr UINT IDS_EVENT_OUT_OF_MEMORY = 17146;
constexpr UINT IDS_EVENT_PRINT_FACE = 16742;
constexpr UINT IDS_EVENT_PRINT_HEADING = 16743;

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

// Registers the strings and the key table. Harmless when repeated.
void RegisterMidiViewsUiResources();
