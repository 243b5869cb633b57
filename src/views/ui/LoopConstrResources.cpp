/*
 * Supplies the texts, cursors, tool bars and button pictures of the loop construction view as
 * tables built into the program. One function hands each table to the shared resource registry
 * under the group name "views". The tables depend on each other through their ids and their order:
 * a tool bar and its bitmap share an id, and the pictures in the bitmap follow the order of the
 * bar's buttons.
 */
#include "views/ui/LoopConstrResources.h"

#include "platform/resources/Resources.h"
#include "platform/ui/CToolBar.h"
#include "views/LoopConstrRules.h"
#include "views/ui/LoopConstrView.h"
#include "views/ui/LoopConstrViewFrame.h"
#include "views/ui/resources.h"

void RegisterLoopConstrResources()
{
    // Many entries use a command's own id, so a button and its text are tied by that number. In
    // those texts the line break separates the longer prompt from the short tool tip. The range
    // messages and the "%d%%" label are printf formats: a translation must keep their specifiers
    // in number, type and order. "%d%%" with 50 gives "50%", while the fixed labels with a single
    // percent sign are plain text and must not be used as formats.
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
        {18325, "Биений:"},
        {18326, "BPM:"},
        {18327, "Ключ. Нота:"},
        {18328, "Высота:"},
        {ID_LOOP_PREVIEW_BUS, "Preview Bus\nPreview Bus"},
    };
    // The tables here are static, so they last as long as the program, whether or not the registry
    // keeps pointers into them.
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
    // The second cursor is the first one mirrored left to right, and its hot spot moves with it:
    // column 7 of 16 becomes 15 - 7 = 8, while row 7 stays. Both hot spots therefore lie on the
    // upright stroke of the bracket. A change to one picture needs the mirrored change in the
    // other.
    GetResources().RegisterCursors("views", kCursors);

    // The two tool bars: the property bar's slots 1, 2, 5, 6 and 9 to 13 and the slicing bar's
    // 4 to 7 hold controls; their pictures: looping, stretching, following the pitch, stop,
    // preview, the unhandled speaker and bus buttons; select, erase and the default markers.
    static const CToolBarResource kToolBars[] = {
        {IDR_LOOP_PROPERTIES,
         {16, 15, {ID_LOOP_ENABLE_LOOPING, ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR, ID_LOOP_ENABLE_STRETCHING, ID_SEPARATOR,
                   ID_SEPARATOR, ID_SEPARATOR, ID_LOOP_FOLLOW_PITCH, ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR,
                   ID_SEPARATOR, ID_SEPARATOR, ID_LOOP_STOP_PREVIEW, ID_LOOP_PREVIEW, ID_LOOP_SPEAKER, ID_LOOP_PREVIEW_BUS}}},
        {IDR_LOOP_SLICING,
         {16, 15, {ID_LOOP_SELECT_TOOL, ID_LOOP_ERASE_TOOL, ID_LOOP_DEFAULT_MARKERS, ID_SEPARATOR, ID_SEPARATOR,
                   ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR}}},
    };
    // Each button cell is 16 by 15 pixels. Separators count as slots but use no picture, so slot
    // and picture numbers drift apart: stop sits in slot 15 of the property bar yet takes picture
    // 3, which is columns 48 to 63 of the bitmap. Adding or removing a separator shifts the slots
    // behind it, including those that hold controls, but leaves the pictures alone.
    GetResources().RegisterToolBars("views", kToolBars);
    // One character is one pixel, an index into the sixteen-colour table, and 7 fills the ground
    // around the pictures. The compiler joins the 15 literals into one run of 15 * 112 = 1680
    // pixels without row marks, so a character too many or too few in one row would shift every
    // row after it.
    static const char kPropertyButtons[] =
        "7777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777"
        "7777777777477777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777"
        "7777777777747777777777777777777777777770077777777777777777777777777777777777777777777777707777777777888777777777"
        "7777444444447777777777777777777777777770707777777777000000007777777772777777777777777777007777777777888777777777"
        "7774777777474777777777777777777777777770770077777777000000007777777772227777777777777770707777777777888777777777"
        "7774777777774777777707777770777777777770777777777777000000007777777772222277777777777707707777777777888778887777"
        "7774777777774777777077777777077777777770777777777777000000007777777772222222777777700077707777777777888778887777"
        "7774777777774777770000000000007777777770777777777777000000007777777772222222227777700077707777777777888778887777"
        "7774777777774777777077777777077777777770777777777777000000007777777772222222777777700077707777777777888778887777"
        "7774777777774777777707777770777777770000777777777777000000007777777772222277777777700077707777777777888778887777"
        "7774777777774777777777777777777777770000777777777777000000007777777772227777777777777707707777777777888778887777"
        "7777444444447777777777777777777777770000777777777777777777777777777772777777777777777770707777777777888778887777"
        "7777777777777777777777777777777777777777777777777777777777777777777777777777777777777777007777777777888778887777"
        "7777777777777777777777777777777777777777777777777777777777777777777777777777777777777777707777777777777777777777"
        "7777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777";
    // Same layout with three pictures: 15 rows of 48 characters, 720 pixels. Letters serve as the
    // digits above 9, so a pixel always takes a single character.
    static const char kSlicingButtons[] =
        "777777777777777777777777777777777777777777777777"
        "777777777777777777777777777777777777777777777777"
        "777707777777777777777777777777777777777777777777"
        "77770077777777777777777777777777CCCC99999CCCCCCC"
        "77770007777777777777000000007777CCCCC99999CCCCCC"
        "777700007777777777770FFFFFF077777CCCCC99999CCCCC"
        "777700000777777777770FFFFFF0777777CCC7799977CCC7"
        "77770000007777777777999999997777777C777797777C77"
        "777700077777777777779999999977777777777777777777"
        "777700077777777777779999999977777777777777777777"
        "777707077777777777777777777777777777777777777777"
        "777707707777777777777777777777777777777777777777"
        "777777770777777777777777777777770000000000000000"
        "777777770777777777777777777777777777777777777777"
        "777777777777777777777777777777777777777777777777";
    // The width is the number of real buttons times 16: seven on the property bar make 112, three
    // on the slicing bar make 48. A new button needs its 16 columns inserted in every row at the
    // matching place, and the width here raised by 16.
    static const CBitmapResource kBitmaps[] = {
        {IDR_LOOP_PROPERTIES, 112, 15, kSixteenColourTable, kPropertyButtons},
        {IDR_LOOP_SLICING, 48, 15, kSixteenColourTable, kSlicingButtons},
    };
    GetResources().RegisterBitmaps("views", kBitmaps);
}
