#pragma once
// The event list's nine columns, shared by the list's source files: each column's header text
// and its width in characters, the width for a Japanese interface beside it. The starts follow
// from the widths in use (CEventView::SetColumnWidths).
#include "midiviews/ui/EventView.h"
#include "midiviews/ui/resources.h"

struct CEventColumn
{
    UINT nHeaderId;
    int nWidth;
    int nJapaneseWidth;
};

inline constexpr CEventColumn kEventColumns[CEventView::kColumns] = {
    {IDS_EVENT_COLUMN_MARK, 2, 2},     {IDS_EVENT_COLUMN_TRACK, 5, 5},  {IDS_EVENT_COLUMN_HMSF, 12, 14},
    {IDS_EVENT_COLUMN_MBT, 13, 14},    {IDS_EVENT_COLUMN_CHANNEL, 4, 4}, {IDS_EVENT_COLUMN_KIND, 8, 14},
    {IDS_EVENT_COLUMN_DATA, 10, 20},   {IDS_EVENT_COLUMN_SECOND, 5, 5}, {IDS_EVENT_COLUMN_THIRD, 10, 10},
};
