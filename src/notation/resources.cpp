#include "notation/resources.h"

#include "platform/resources/Resources.h"

void RegisterNotationResources()
{
    static const CStringResource kStrings[] = {
        {IDS_STAFF_DEFAULT_FONT_FACE, "Times New Roman"},
        {IDS_STAFF_OUT_OF_MEMORY, "Out of memory."},
    };
    GetResources().RegisterStrings("notation", kStrings);
}
