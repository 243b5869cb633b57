#include "app/ProgramViewKinds.h"

#include <vector>

#include "midiviews/ui/PianoRollFrame.h"
#include "midiviews/ui/resources.h"
#include "views/ui/ViewKindRows.h"

std::span<const CViewKindRow> GetProgramViewKindRows()
{
    static const std::vector<CViewKindRow> s_rows = [] {
        std::vector<CViewKindRow> rows = {{ID_VIEW_PIANO_ROLL, &GetPianoRollViewFactory()}};
        const std::span<const CViewKindRow> aux = GetAuxViewKindRows();
        rows.insert(rows.end(), aux.begin(), aux.end());
        return rows;
    }();
    return s_rows;
}
