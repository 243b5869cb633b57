#include "trackview/ui/resources.h"

#include <string>

#include "platform/resources/MenuResources.h"
#include "platform/resources/Resources.h"
#include "trackview/ui/ClipsView.h"
#include "trackview/ui/XTimeRulerView.h"
#include "uikit/ui/resources.h"

void RegisterTrackViewUiResources()
{
    // The clips pane's cursors: black outlines ('0') filled white ('1').
    static const std::string kArrow =
        "0..............."
        "00.............."
        "010............."
        "0110............"
        "01110..........."
        "011110.........."
        "0111110........."
        "01111110........"
        "0111100........."
        "0100110........."
        "00..010.........";
    static const std::string kDragMove = kArrow +
        ".....0110000000."
        "......00.1.1.10."
        "........0.....0."
        "........01.1.10."
        "........0000000.";
    static const std::string kDragCopy = kArrow +
        ".....0110000000."
        "......00.1010.0."
        "........0000000."
        "........0.101.0."
        "........0000000.";
    static const CCursorResource kCursors[] = {
        {IDC_CLIPS_SIZEBARH, 16, 16, 7, 7,
         "......0..0......"
         "......0110......"
         "......0110......"
         "......0110......"
         "...0..0110..0..."
         "..00..0110..00.."
         ".01000011000010."
         "0111111111111110"
         ".01000011000010."
         "..00..0110..00.."
         "...0..0110..0..."
         "......0110......"
         "......0110......"
         "......0110......"
         "......0..0......"
         "................"},
        {IDC_CLIPS_SPINCTRL_DRAG, 16, 16, 7, 7,
         ".......0........"
         "......010......."
         ".....01110......"
         "....0111110....."
         "...000010000...."
         "......010......."
         "...0000100000..."
         "...0111111110..."
         "...0000100000..."
         "......010......."
         "...000010000...."
         "....0111110....."
         ".....01110......"
         "......010......."
         ".......0........"
         "................"},
        {IDC_CLIPS_DRAGMOVE, 16, 16, 0, 0, kDragMove.c_str()},
        {IDC_CLIPS_DRAGCOPY, 16, 16, 0, 0, kDragCopy.c_str()},
        {IDC_CLIPS_MOVECLIP, 16, 16, 7, 7,
         ".......0........"
         "......010......."
         ".....01110......"
         "....0001000....."
         "...0..010..0...."
         "..00..010..00..."
         ".0100001000010.."
         "0111111111111110"
         ".0100001000010.."
         "..00..010..00..."
         "...0..010..0...."
         "....0001000....."
         ".....01110......"
         "......010......."
         ".......0........"
         "................"},
        {IDC_CLIPS_NODROP, 16, 16, 7, 7,
         ".....000000....."
         "...0011111100..."
         "..011000000110.."
         ".01100....00110."
         ".0100.....01010."
         "0110.....01.0110"
         "010.....01...010"
         "010....01....010"
         "010...01.....010"
         "0110.01.....0110"
         ".01010.....0010."
         ".01100....00110."
         "..011000000110.."
         "...0011111100..."
         ".....000000....."
         "................"},
        {IDC_CLIPS_LASSOZOOM, 16, 16, 5, 5,
         "...00000........"
         "..0111110......."
         ".011000110......"
         "01100100110....."
         "0110010.0110...."
         "0100000000010..."
         "0110010.0110...."
         "01100100110....."
         ".011000110......"
         "..01111100......"
         "...0000010......"
         "........0110...."
         ".........0110..."
         "..........0110.."
         "...........0110."
         "............000."},
    };
    GetResources().RegisterCursors("trackview", kCursors);
    GetResources().RegisterMenu(
        "trackview", IDR_TRACK_RULER,
        {MenuPopup("", {MenuItem("Вставить маркер...", ID_INSERT_MARKER), MenuSeparator(),
                        MenuPopup("Формат времени", {MenuItem("M:B:T", ID_RULER_FORMAT_MBT),
                                                     MenuItem("H:M:S:F", ID_RULER_FORMAT_HMSF),
                                                     MenuItem("Примеры", ID_RULER_FORMAT_SAMPLES)}),
                        MenuSeparator(),
                        MenuItem("Автоперемещение...", ID_AUTO_SHUTTLE),
                        MenuItem("Установить точки цикла", ID_SET_LOOP_POINTS),
                        MenuItem("Выбрать циклический регион", ID_SELECT_LOOP_REGION),
                        MenuItem("Цикл Вкл/Выкл", ID_LOOP_ON_OFF), MenuSeparator(),
                        MenuItem("Опции автоматизации записи...", ID_RECORD_AUTOMATION_OPTIONS),
                        MenuItem("Опции записи...", ID_RECORD_OPTIONS),
                        MenuItem("Установить точки просекания", ID_SET_PUNCH_POINTS),
                        MenuItem("Выбрать регионы просекания", ID_SELECT_PUNCH_REGIONS), MenuSeparator(),
                        MenuItem("Свойства привязки...", ID_SNAP_PROPERTIES), MenuSeparator(),
                        MenuItem("Опции вида...", ID_CLIPS_VIEW_OPTIONS)})});
}
