#include "views/ui/LoopConstrResources.h"

#include "platform/resources/Resources.h"
#include "views/ui/LoopConstrRules.h"
#include "views/ui/LoopConstrView.h"
#include "views/ui/resources.h"

void RegisterLoopConstrResources()
{
    static const CStringResource kStrings[] = {
        {IDS_LOOP_CONSTRUCTION_NAME, "Создание Цикла"},
        {IDS_LOOP_CONSTRUCTION_CAPTION, "Создание Цикла"},
        {ID_VIEW_LOOP_CONSTRUCTION, "Open a new Loop Construction view\nПоказать Создание Цикла"},
        {ID_LOOP_SELECT_TOOL, "Select\nВыбрать [S]"},
        {ID_LOOP_ERASE_TOOL, "Erase Marker\nУдалить Маркер"},
        {ID_LOOP_DEFAULT_MARKERS, "Default All Markers\nСбросить все Маркеры"},
        {ID_LOOP_PREVIEW, "Preview Loop\nВоспроизведение"},
        {ID_LOOP_STOP_PREVIEW, "Stop Preview\nОстановить"},
        {ID_LOOP_ENABLE_LOOPING, "Enable Looping\nВключить Цикличность"},
        {ID_LOOP_ENABLE_STRETCHING, "Enable Stretching\nВключить Растягивание"},
        {ID_LOOP_FOLLOW_PITCH, "Follow Project Pitch\nСледовать Высоте Проекта"},
        {IDS_LOOP_RESIDENT_QUESTION, "This large clip will be made memory-resident.  Do you wish to proceed?"},
        {IDS_LOOP_BEATS_RANGE, "The value for 'Beats in Clip' is out of range.  The valid range is ( %d - %d )."},
        {IDS_LOOP_TEMPO_RANGE, "The value for 'Original BPM' is out of range.  The valid range is ( %5.1f - %5.1f )."},
        {17443, "Без Частей:"},
        {17444, "Четверть:"},
        {17445, "Обнаружение 0%:"},
        {17446, "Обнаружение 100%:"},
        {17447, "Целая Нота:"},
        {17448, "Половина:"},
        {17449, "Восьмая:"},
        {17450, "1/16:"},
        {17451, "1/32:"},
        {17452, "1/64:"},
        {17453, "Обнаружение %d%%:"},
    };
    GetResources().RegisterStrings("views", kStrings);

    // The trim cursors: a bracket with an arrow pointing into the clip from its start or end.
    static const CCursorResource kCursors[] = {
        {IDC_LOOP_SLIP_START, 16, 16, 7, 7,
         "......00........"
         "......010......."
         "......010......."
         "......010..0...."
         "......010..00..."
         "......010..010.."
         "......01000110.."
         "......01111111.."
         "......01000110.."
         "......010..010.."
         "......010..00..."
         "......010..0...."
         "......010......."
         "......010......."
         "......00........"
         "................"},
        {IDC_LOOP_SLIP_END, 16, 16, 8, 7,
         "........00......"
         ".......010......"
         ".......010......"
         "....0..010......"
         "...00..010......"
         "..010..010......"
         "..01100010......"
         "..11111110......"
         "..01100010......"
         "..010..010......"
         "...00..010......"
         "....0..010......"
         ".......010......"
         ".......010......"
         "........00......"
         "................"},
    };
    GetResources().RegisterCursors("views", kCursors);
}
