/*
 * Registers the notation's string table under the name "notation"; the table is static, so it
 * outlives the call, and a new text needs its id in the header.
 */
#include "notation/resources.h"

#include "platform/resources/Resources.h"

void RegisterNotationResources()
{
    static const CStringResource kStrings[] = {
        {IDS_STAFF_DEFAULT_FONT_FACE, "Times New Roman"},
        {IDS_STAFF_OUT_OF_MEMORY, "Out of memory."},
        {IDS_STAFF_NO_NOTATION_FONT,
         "The music font Noto Music is not installed, so this staff view cannot show notes. "
         "Install it (Debian package fonts-noto-core) and start the program again."},
    };
    GetResources().RegisterStrings("notation", kStrings);
}
