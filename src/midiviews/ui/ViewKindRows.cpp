/*
 * Pairs two View-menu commands with their view factories in one table and hands it out as a span.
 */
#include "midiviews/ui/ViewKindRows.h"

#include "midiviews/ui/EventView.h"
#include "midiviews/ui/PianoRollFrame.h"
#include "midiviews/ui/resources.h"

std::span<const CViewKindRow> GetMidiViewKindRows()
{
    // Static, since the returned span only points at these rows.
    static const CViewKindRow s_rows[] = {
        {ID_VIEW_EVENT_LIST, &GetEventViewFactory()},
        {ID_VIEW_PIANO_ROLL, &GetPianoRollViewFactory()},
    };
    return s_rows;
}
