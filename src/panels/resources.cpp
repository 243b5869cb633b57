#include "panels/resources.h"

#include "platform/resources/Resources.h"

void RegisterPanelsResources()
{
    static const CStringResource kStrings[] = {
        {IDS_PANEL_ERROR, "Error"},
        {IDS_FORMULA_OUT_OF_MEMORY, "Out of memory!"},
        {IDS_FORMULA_ILLEGAL_CHARACTER, "Illegal character in expression!"},
        {IDS_FORMULA_PARAMETER_MISSING, "A required parameter is missing!"},
        {IDS_FORMULA_MISSING_TRUE_CLAUSE, "Missing TRUE clause in conditional"},
        {IDS_FORMULA_MISSING_COLON, "Missing ':' in conditional"},
        {IDS_FORMULA_COMPARISON_OPERAND, "Comparison is missing right operand!"},
        {IDS_FORMULA_OPERATOR_OPERAND, "Operator is missing right operand"},
        {IDS_FORMULA_UNARY_OPERAND, "Operator is missing its operand"},
        {IDS_FORMULA_CLOSING_PARENTHESIS, "Closing parenthesis expected"},
    };
    GetResources().RegisterStrings("panels", kStrings);
}
