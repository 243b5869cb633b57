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

void RegisterPanelsResources();
