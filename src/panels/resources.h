#pragma once
#include "platform/base/Types.h"

// Caption of the panels' error boxes.
constexpr UINT IDS_PANEL_ERROR = 29172;
// The quick target change's refusals ("%d" the lowest and the highest port).
constexpr UINT IDS_PANEL_TRACK_RANGE = 29174;
constexpr UINT IDS_PANEL_PORT_RANGE = 29175;
// The formula compiler's messages.
constexpr UINT IDS_FORMULA_OUT_OF_MEMORY = 29207;
constexpr UINT IDS_FORMULA_ILLEGAL_CHARACTER = 29208;
constexpr UINT IDS_FORMULA_PARAMETER_MISSING = 29209;
constexpr UINT IDS_FORMULA_MISSING_TRUE_CLAUSE = 29210;
constexpr UINT IDS_FORMULA_MISSING_COLON = 29211;
constexpr UINT IDS_FORMULA_COMPARISON_OPERAND = 29215;
constexpr UINT IDS_FORMULA_OPERATOR_OPERAND = 29216;
constexpr UINT IDS_FORMULA_UNARY_OPERAND = 29217;
constexpr UINT IDS_FORMULA_CLOSING_PARENTHESIS = 29219;

// The panel engine's default font faces.
constexpr UINT IDS_PANEL_FONT_FACE = 29067;
constexpr UINT IDS_PANEL_SMALL_FONT_FACE = 29130;
// The first of the widget kinds' insert-command texts (tooltips) and of their names; the eight
// follow in kind order, cluster first.
constexpr UINT IDS_PANEL_INSERT_CLUSTER = 29140;
constexpr UINT IDS_PANEL_KIND_CLUSTER = 29222;
// The kinds' toolbar images.
constexpr UINT IDB_PANEL_CLUSTER = 9152;
constexpr UINT IDB_PANEL_BUTTON = 9151;
constexpr UINT IDB_PANEL_KNOB = 9153;
constexpr UINT IDB_PANEL_SLIDER = 9154;
constexpr UINT IDB_PANEL_LED = 9156;
constexpr UINT IDB_PANEL_METER = 9158;
constexpr UINT IDB_PANEL_TEXT = 9155;
constexpr UINT IDB_PANEL_IMAGE = 9157;

// The auto-built track panel: the clusters' caption, and each widget's caption with the
// variable its value goes by ("%d" is the track number).
constexpr UINT IDS_PANEL_TRACK_CAPTION = 29176;
constexpr UINT IDS_PANEL_MUTE = 29177;
constexpr UINT IDS_PANEL_MUTE_ALIAS = 29178;
constexpr UINT IDS_PANEL_ARM = 29179;
constexpr UINT IDS_PANEL_CHORUS = 29180;
constexpr UINT IDS_PANEL_ARM_ALIAS = 29181;
constexpr UINT IDS_PANEL_CHORUS_ALIAS = 29182;
constexpr UINT IDS_PANEL_REVERB = 29184;
constexpr UINT IDS_PANEL_REVERB_ALIAS = 29186;
constexpr UINT IDS_PANEL_PAN = 29187;
constexpr UINT IDS_PANEL_PAN_ALIAS = 29188;
constexpr UINT IDS_PANEL_VOLUME = 29189;
constexpr UINT IDS_PANEL_VOLUME_ALIAS = 29190;

// Saving a panel into the panel folder ("%s" is the name or the path).
constexpr UINT IDS_PANEL_REPLACE_LAYOUT = 29089;
constexpr UINT IDS_PANEL_INVALID_NAME = 29167;
constexpr UINT IDS_PANEL_CANNOT_CREATE = 29171;

// The panel view: the kind's name and the frame's caption without a panel name.
constexpr UINT IDS_PANEL_VIEW_NAME = 18184;
constexpr UINT IDS_PANEL_VIEW_CAPTION = 17183;
// The name that ends the title of the hardware device's own panel.
constexpr UINT IDS_PANEL_DEVICE_NAME = 18158;

// The panel view's strip (tool tips of snapshot, record, follow, save and Design mode), the
// frame's question before a customized panel is closed and the name it gives an unnamed panel.
constexpr UINT IDS_PANEL_SNAPSHOT_TIP = 17242;
constexpr UINT IDS_PANEL_RECORD_TIP = 17243;
constexpr UINT IDS_PANEL_FOLLOW_TIP = 17244;
constexpr UINT IDS_PANEL_SAVE_AS_TIP = 17245;
constexpr UINT IDS_PANEL_DESIGN_MODE = 17246;
constexpr UINT IDS_PANEL_SNAP_GRID_TIP = 17247;
constexpr UINT IDS_PANEL_CUSTOMIZED_CLOSE = 17360;
constexpr UINT IDS_PANEL_UNNAMED = 17259;
// The Design-mode context menu's items, in menu order (29200 is not used).
constexpr UINT IDS_PANEL_MENU_PROPERTIES = 29195;
constexpr UINT IDS_PANEL_MENU_GROUP = 29196;
constexpr UINT IDS_PANEL_MENU_RADIO_GROUP = 29197;
constexpr UINT IDS_PANEL_MENU_TO_FRONT = 29198;
constexpr UINT IDS_PANEL_MENU_TO_BACK = 29199;
constexpr UINT IDS_PANEL_MENU_FORE_BITMAP = 29201;
constexpr UINT IDS_PANEL_MENU_FORE_COLOR = 29202;
constexpr UINT IDS_PANEL_MENU_BACK_BITMAP = 29203;
constexpr UINT IDS_PANEL_MENU_BACK_COLOR = 29204;
// Our item after them: the snap grid dialog.
constexpr UINT IDS_PANEL_MENU_SNAP_GRID = 29205;

// The panel view's accelerator table.
constexpr UINT kPanelViewAccelerators = 396;

// The panel's undo history: the Edit menu's prefixes and accelerator texts, the history
// dialog's first state and its question, and the names of the recorded edits.
constexpr UINT IDS_PANEL_UNDO_PREFIX = 29053;
constexpr UINT IDS_PANEL_UNDO_KEY = 29054;
constexpr UINT IDS_PANEL_REDO_PREFIX = 29055;
constexpr UINT IDS_PANEL_REDO_KEY = 29056;
constexpr UINT IDS_PANEL_UNDO_START = 29057;
constexpr UINT IDS_PANEL_UNDO_CLEAR_ASK = 29061;
constexpr UINT IDS_PANEL_UNDO_INSERT = 29239;
constexpr UINT IDS_PANEL_UNDO_DELETE = 29240;
constexpr UINT IDS_PANEL_UNDO_CUT = 29241;
constexpr UINT IDS_PANEL_UNDO_PASTE = 29242;
constexpr UINT IDS_PANEL_UNDO_DRAG_MOVE = 29243;
constexpr UINT IDS_PANEL_UNDO_DRAG_COPY = 29244;
constexpr UINT IDS_PANEL_UNDO_DRAG_SIZE = 29245;
constexpr UINT IDS_PANEL_UNDO_EDIT_PROPERTIES = 29246;
constexpr UINT IDS_PANEL_UNDO_FOREGROUND_BITMAP = 29247;
constexpr UINT IDS_PANEL_UNDO_BACKGROUND_BITMAP = 29248;
constexpr UINT IDS_PANEL_UNDO_FOREGROUND_COLOR = 29249;
constexpr UINT IDS_PANEL_UNDO_BACKGROUND_COLOR = 29250;

void RegisterPanelsResources();
