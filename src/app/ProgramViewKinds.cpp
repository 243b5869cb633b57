/*
 * Joins the view-kind rows of the view libraries into one table on the first call and returns a
 * view of that same table each time.
 */
#include "app/ProgramViewKinds.h"

#include <vector>

#include "console/ui/ViewKindRows.h"
#include "midiviews/ui/ViewKindRows.h"
#include "notation/ui/ViewKindRows.h"
#include "panels/ui/ViewKindRows.h"
#include "plugins/ui/ViewKindRows.h"
#include "trackview/ui/ViewKindRows.h"
#include "views/ui/ViewKindRows.h"

std::span<const CViewKindRow> GetProgramViewKindRows()
{
    // Every view library's kinds in one table, kept for the process.
    static const std::vector<CViewKindRow> s_rows = [] {
        std::vector<CViewKindRow> rows;
        // The order of this list is the order of the table: the track view's rows come first, the
        // panels' last.
        for (std::span<const CViewKindRow> library :
             {GetTrackViewKindRows(), GetMidiViewKindRows(), GetNotationViewKindRows(), GetConsoleViewKindRows(),
              GetAuxViewKindRows(), GetPlugInViewKindRows(), GetPanelViewKindRows()})
            rows.insert(rows.end(), library.begin(), library.end());
        return rows;
    }();
    return s_rows;
}
