#pragma once
// The panel dialogs' resources. The panel code names its dialog templates and its cursors by
// name; the resource library keys them by number, so this table gives each name a
// number of ours. The widget dialogs' templates are registered by those dialogs; this table
// only reserves their numbers.
// Thread: any; the table is constant.
#include "platform/base/Types.h"
#include "platform/ui/WinDefs.h"

constexpr UINT IDD_PANEL_SAVE = 29390;
constexpr UINT IDD_PANEL_PASSWORD = 29391;
constexpr UINT IDD_PANEL_UNDO = 29392;
constexpr UINT IDD_WIDGET_PROPS = 29393;
constexpr UINT IDD_WIDGET_ASSIGN = 29394;
constexpr UINT IDD_WIDGET_BITMAP = 29395;
constexpr UINT IDD_WIDGET_SNAP_GRID = 29396;
constexpr UINT IDC_SPINCTRL_DRAG = 29397;
constexpr UINT IDC_PANEL_DRAGMOVE = 29398;
constexpr UINT IDC_PANEL_DRAGCOPY = 29399;

// Controls of the panel dialogs' templates.
constexpr int IDC_PANEL_NAME = 9006;          // the save dialog's name, the password dialog's text
constexpr int IDC_PANEL_PASSWORD = 9007;
constexpr int IDC_PANEL_UNDO_LIST = 9032;
constexpr int IDC_PANEL_UNDO_CLEAR = 9129;
constexpr int IDC_PANEL_HELP = 9162;
constexpr int IDC_SNAP_GRID_X = 9006;
constexpr int IDC_SNAP_GRID_Y = 9007;
constexpr int IDC_WIDGET_BITMAP_DEFAULT = 9129;
constexpr int IDC_WIDGET_BITMAP_NONE = 9130;
constexpr int IDC_WIDGET_ASSIGN_LABEL = 9053;
constexpr int IDC_WIDGET_ASSIGN_PORTS = 9163;
constexpr int IDC_WIDGET_ASSIGN_TRACKS = 9164;
// The message box's buttons and icon.
constexpr int IDC_PANEL_BOX_HELP = 300;
constexpr int IDC_PANEL_BOX_ICON = 2704;
constexpr int IDC_PANEL_BOX_TEXT = 0xFFFF;

// Strings of the kit.
constexpr UINT IDS_PANEL_OUT_OF_MEMORY = 29001;
constexpr UINT IDS_PANEL_NUMBER_RANGE = 29023;
constexpr UINT IDS_PANEL_TRY_AGAIN = 29026;
constexpr UINT IDS_PANEL_BOX_OK = 29073;
constexpr UINT IDS_PANEL_BOX_CANCEL = 29074;
constexpr UINT IDS_PANEL_BOX_HELP = 29078;
constexpr UINT IDS_PANEL_BOX_FONT = 29082;
// The bitmap dialog's title and filter, and its failure.
constexpr UINT IDS_WIDGET_BITMAP_TITLE = 29133;
constexpr UINT IDS_WIDGET_BITMAP_FILTER = 29134;
constexpr UINT IDS_WIDGET_BITMAP_CANNOT_LOAD = 29003;
// The assignment dialog's label in track and in port mode.
constexpr UINT IDS_WIDGET_ASSIGN_TRACK_LABEL = 29164;
constexpr UINT IDS_WIDGET_ASSIGN_PORT_LABEL = 29165;

// The number registered for a template or cursor name (compared exactly); 0 for an unknown
// name.
UINT FindPanelResourceId(const char* pszName);
// A cursor of the panels by its name: "SPINCTRL_DRAG" (the spin's drag), "DRAGMOVE", "DRAGCOPY".
HCURSOR LoadPanelCursor(const char* pszName);

void RegisterPanelsUiResources();
