/*
 * Hands the program's view-kind table one static row, so the returned span outlives the call.
 */
#include "trackview/ui/ViewKindRows.h"

#include "trackview/ui/TrackViewFrame.h"

std::span<const CViewKindRow> GetTrackViewKindRows()
{
    static const CViewKindRow s_rows[] = {
        {kTrackViewCommandId, &GetTrackViewFactory()},
    };
    return s_rows;
}
