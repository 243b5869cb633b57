/*
 * Registers the script module's texts under their numeric ids in one call, as the group "script".
 * Error texts are found by arithmetic rather than by name, so the offset of each row has to match
 * its script error code.
 */
#include "script/resources.h"

#include "platform/resources/Resources.h"

void RegisterScriptResources()
{
    // Error code 14 is looked up as 16802 + 14 = 16816, and the last one, 26, as 16828. Code 0 has
    // a blank text so that the sequence has no gap. A new code needs a row here with its own
    // offset, and the offsets must stay below 181, where IDS_ZEL_UNEXPECTED_END begins. The run
    // question holds one %s, the place for the script file, so a changed wording has to keep it.
    static const CStringResource kStrings[] = {
        {IDS_ZEL_ERROR_FIRST + 0, " "},
        {IDS_ZEL_ERROR_FIRST + 1, "Syntax error"},
        {IDS_ZEL_ERROR_FIRST + 2, "Divide by zero"},
        {IDS_ZEL_ERROR_FIRST + 3, "Wrong number of arguments"},
        {IDS_ZEL_ERROR_FIRST + 4, "Unknown procedure"},
        {IDS_ZEL_ERROR_FIRST + 5, "Unknown variable"},
        {IDS_ZEL_ERROR_FIRST + 6, "Attempt to change constant"},
        {IDS_ZEL_ERROR_FIRST + 7, "Out of memory"},
        {IDS_ZEL_ERROR_FIRST + 8, "Expected closing quote"},
        {IDS_ZEL_ERROR_FIRST + 9, "Expression too complex"},
        {IDS_ZEL_ERROR_FIRST + 10, "Types do not match"},
        {IDS_ZEL_ERROR_FIRST + 11, "Variable redefined"},
        {IDS_ZEL_ERROR_FIRST + 12, "Evaluation stack overflow"},
        {IDS_ZEL_ERROR_FIRST + 13, "Code stack overflow"},
        {IDS_ZEL_ERROR_FIRST + 14, "Value out of range"},
        {IDS_ZEL_ERROR_FIRST + 15, "Valid only in (forEachEvent), or, body expression"},
        {IDS_ZEL_ERROR_FIRST + 16, "Not valid in (forEachEvent), or, body expression"},
        {IDS_ZEL_ERROR_FIRST + 17, "Program called (error):"},
        {IDS_ZEL_ERROR_FIRST + 18, "Miscellaneous error"},
        {IDS_ZEL_ERROR_FIRST + 19, "Mismatched parentheses"},
        {IDS_ZEL_ERROR_FIRST + 20, "'undef' of undefined variable"},
        {IDS_ZEL_ERROR_FIRST + 21, "Program called (exit)"},
        {IDS_ZEL_ERROR_FIRST + 22, "User pressed Cancel"},
        {IDS_ZEL_ERROR_FIRST + 23, "Cannot open include file"},
        {IDS_ZEL_ERROR_FIRST + 24, "Command is disabled on the menu"},
        {IDS_ZEL_ERROR_FIRST + 25, "Cannot load Dynamic Link Library"},
        {IDS_ZEL_ERROR_FIRST + 26, "Proc does not exist in Dynamic Link Library"},
        {IDS_ZEL_FILE_FILTER, "ZEL^*.ZEL"},
        {IDS_ZEL_DEFAULT_EXTENSION, "ZEL"},
        {IDS_ZEL_UNEXPECTED_END, "Unexpected end of file"},
        {IDS_ZEL_MISSING_PARENTHESES, "missing one or more closing parentheses"},
        {IDS_ZEL_OUT_OF_MEMORY, "Out of memory."},
        {IDS_ZEL_ASK_RUN_FILE,
         "The script file\n%s\ncomes from outside the program's settings folder and runs with "
         "your rights. Run it?"},
    };
    GetResources().RegisterStrings("script", kStrings);
}
