#pragma once
#include "platform/base/Types.h"

// Caption of the panels' error boxes.
constexpr UINT IDS_PANEL_ERROR = 29172;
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

void RegisterPanelsResources();
