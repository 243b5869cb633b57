/*
 * Pairs each view command with its factory; the table is static, so the returned span stays valid
 * after the call.
 */
#include "notation/ui/ViewKindRows.h"

#include "notation/ui/LyricsViewFrame.h"
#include "notation/ui/StaffViewFrame.h"
#include "notation/ui/resources.h"

std::span<const CViewKindRow> GetNotationViewKindRows()
{
    static const CViewKindRow s_rows[] = {{ID_VIEW_STAFF, &GetStaffViewFactory()},
                                          {ID_VIEW_LYRICS, &GetLyricsViewFactory()}};
    return s_rows;
}
