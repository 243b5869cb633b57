/*
 * Fills the program's resource registry with what the auxiliary views need: strings, keys, tool
 * bars with their pictures, cursors, the video menu and the dialogs. One function makes a single
 * pass, handing over each table under the group name "views", and ends by calling the registration
 * functions of the loop construction, explorer, system-exclusive and play list resources. The
 * tables are tied together by ids: one command id can key a string, an accelerator and a button,
 * and a tool bar shares its id with its bitmap.
 */
#include "views/ui/resources.h"

#include <array>

#include "platform/resources/MenuResources.h"
#include "platform/resources/Resources.h"
#include "platform/ui/CToolBar.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/WinDefs.h"
#include "uikit/ui/TimeRulerBase.h"
#include "views/ui/ExplorerResources.h"
#include "views/ui/LoopConstrResources.h"
#include "views/ui/PlayListResources.h"
#include "views/ui/SysxResources.h"

// Only registers; no window is created or shown here. It has to run before these ids are looked
// up, for instance before CreateViewToolBar loads a bar. A new tool bar command can touch four
// tables at once: its text in kStrings, its keys, its place in kToolBars and a picture in the
// bar's bitmap. The tables are static, so they remain after the function returns.
void RegisterViewsUiResources()
{
    // Many command texts have two halves split by a newline: by the MFC convention the first is
    // the status-bar prompt and the second the tooltip. A text without the newline, such as that
    // of ID_VIEW_FILE_INFO, carries only the prompt. The file information labels take six
    // consecutive ids from each of two bases, in the same order: IDS_FILE_INFO_LABEL_FIRST + 3 and
    // IDS_FILE_INFO_PRINT_LABEL_FIRST + 3 are both the author label. The five ids after each base
    // must therefore stay free for them.
    static const CStringResource kStrings[] = {
        {IDS_MARKERS_NAME, "Маркеры"},
        {IDS_MARKERS_CAPTION, "Маркеры"},
        {ID_MARKER_INSERT, "Insert Marker\nВставить Маркер [A]"},
        {ID_MARKER_DELETE, "Delete Marker\nУдалить Маркер [D]"},
        {ID_MARKER_CHANGE, "Change Marker Properties\nИзменить Параметры Маркера [C]"},
        {ID_MARKER_LOCK, "Lock or Unlock Marker\nLock or Unlock Marker [L]"},
        {ID_MARKER_PRINT_FONT, "Configure Font for Printing.\nКонфигурация."},
        {IDS_MARKERS_PRINT_FACE, "Courier New"},
        {IDS_FILE_INFO_CAPTION, "%s - Информация"},
        {IDS_FILE_INFO_BUTTON, "Инфо"},
        {IDS_FILE_INFO_LABEL_FIRST, "Заголовок:"},
        {IDS_FILE_INFO_LABEL_FIRST + 1, "Подпись:"},
        {IDS_FILE_INFO_LABEL_FIRST + 2, "Инструкция:"},
        {IDS_FILE_INFO_LABEL_FIRST + 3, "Автор:"},
        {IDS_FILE_INFO_LABEL_FIRST + 4, "Копирайт:"},
        {IDS_FILE_INFO_LABEL_FIRST + 5, "Кл. Слова:"},
        {IDS_FILE_INFO_MEASURE, "Instructions: "},
        {IDS_COPYRIGHT_WARNING, "Modifying or duplicating copyrighted materials may violate the rights of the copyright "
                                "holder.  Are you sure you want to modify the copyright notice?"},
        {IDS_FILE_INFO_PRINT_HEADER, "Comments :: %s :: Page %d"},
        {IDS_FILE_INFO_PRINT_FACE, "Times New Roman"},
        {IDS_FILE_INFO_PRINT_LABEL_FIRST, "Заголовок:"},
        {IDS_FILE_INFO_PRINT_LABEL_FIRST + 1, "Подпись:"},
        {IDS_FILE_INFO_PRINT_LABEL_FIRST + 2, "Инструкции:"},
        {IDS_FILE_INFO_PRINT_LABEL_FIRST + 3, "Автор:"},
        {IDS_FILE_INFO_PRINT_LABEL_FIRST + 4, "Копирайт:"},
        {IDS_FILE_INFO_PRINT_LABEL_FIRST + 5, "Кл. Слова:"},
        {IDS_BIG_TIME_NAME, "Big Time"},
        {IDS_BIG_TIME_CAPTION, "Время"},
        {IDS_BIG_TIME_FACE, "Arial"},
        {IDS_BIG_TIME_FALLBACK_FACE, "MS Sans Serif"},
        {IDS_BIG_TIME_MINIMISED, "%d:%d"},
        {ID_VIEW_BIG_TIME, "Open the Big Time view\nПоказать Время"},
        {ID_VIEW_FILE_INFO, "File information"},
        {ID_VIEW_VIDEO, "Open the video view.\nВидео"},
        {IDS_VIDEO_VIEW_NAME, "Video"},
        {IDS_VIDEO_CAPTION, "Video"},
        {IDS_VIDEO_PROPERTIES, "Video Properties"},
        {IDS_VIDEO_PCM, "PCM"},
        {IDS_VIDEO_NO_VIDEO, "No Video"},
        {IDS_VIDEO_MULTIPLE_CLIPS, "Multiple clips"},
        {IDS_VIDEO_TRIM_ORDER, "Trim-in must be less than Trim-out to be valid"},
        {IDS_VIDEO_MONO, "Mono"},
        {IDS_VIDEO_STEREO, "Stereo"},
        {ID_VIEW_TEMPO, "Open the Tempo view\nТемп"},
        {IDS_TEMPO_VIEW_NAME, "Темп"},
        {IDS_TEMPO_CAPTION, "Темп"},
        {IDS_DRAW_TEMPOS, "Draw Tempos"},
        {IDS_CHANGE_TEMPO, "Change Tempo"},
        {IDS_VIEWS_OUT_OF_MEMORY, "Out of memory."},
        {ID_IMPORT_VIDEO, "Import a video file (*.AVI, *.MPG, *.MOV)\nИмпортировать Видео."},
        {ID_EXPORT_VIDEO, "Export video and mixed audio to an AVI video file.\nЭкспортировать Видео."},
        {IDS_VIDEO_INSERT, "Всавить Видео"},
        {IDS_VIDEO_REMOVE, "Удалить Видео"},
        {IDS_VIDEO_REPLACE, "Replace currently loaded video clip?"},
        {IDS_VIDEO_IMPORT_FAILED, "Unable to import video - Unrecognized file format or invalid file."},
        {IDS_VIDEO_EXPORT_FAILED,
         "Unable to export video. The disk may be full or an error may have occurred while processing.\nIf you "
         "are using compression, a selected compressor may be incompatible."},
        {IDS_VIDEO_MPEG_WARNING,
         "Warning: AVI files created using the 'default' video codec may not correctly load under Windows if the "
         "source video was MPEG.\n\nDo you wish to select a different video codec?"},
        {IDS_VIDEO_EXTENSION, "avi"},
        {IDS_VIDEO_OPEN_FILTER, "Video For Windows (*.avi)^*.avi^MPEG Video (*.mpg)^*.mpg;*.mpeg^QuickTime Video "
                                "(*.mov)^*.mov^All Files (*.*)^*.*"},
        {IDS_VIDEO_SAVE_FILTER, "Video For Windows^*.avi"},
        {IDS_VIDEO_DEFAULT_CODEC, "Default Codec"},
        {ID_TEMPO_SELECT, "Select\nВыбрать [S]"},
        {ID_TEMPO_DRAW, "Draw\nРисовать [D]"},
        {ID_TEMPO_LINE, "Draw Line\nЛиния [L]"},
        {ID_TEMPO_ERASE, "Erase\nСтереть [E]"},
        {ID_RULER_ZOOM_IN, "Zoom In Horizontal\nУвеличение по горизонтали"},
        {ID_RULER_ZOOM_OUT, "Zoom Out Horizontal\nУменьшение по горизонтали"},
        {ID_TEMPO_VZOOM_IN, "Zoom In Vertical\nУвеличение по вертикали"},
        {ID_TEMPO_VZOOM_OUT, "Zoom Out Vertical\nУменьшение по вертикали"},
        {ID_TEMPO_LASSO, "Lasso\nLasso [Z]"},
        {ID_TEMPO_LIST, "Show/hide tempo list\nShow/hide tempo list [T]"},
        {ID_TEMPO_INSERT, "Insert Tempo\nInsert Tempo [Insert]"},
        {ID_TEMPO_DELETE, "Delete Tempo\nDelete Tempo [Delete]"},
        {ID_TEMPO_PROPERTIES, "Tempo Properties\nTempo Properties [P]"},
        {IDS_METER_KEY_NAME, "Счетчик/Ключ"},
        {IDS_METER_KEY_CAPTION, "Счетчик/Ключ"},
        {IDS_CHANGE_METER_KEY, "Change Meter/Key"},
        {ID_METER_KEY_INSERT, "Insert Meter/Key\nInsert Meter/Key [A]"},
        {ID_METER_KEY_DELETE, "Delete Meter/Key\nDelete Meter/Key [D]"},
        {ID_METER_KEY_CHANGE, "Change Meter/Key\nChange Meter/Key [C]"},
        {ID_VIEW_METER_KEY, "Open the Meter/Key signature view"},
        {ID_INSERT_METER_KEY_AT_NOW, "Insert a meter/key signature change"},
        {ID_INSERT_TEMPO_SERIES, "Insert a series of tempo changes"},
    };
    // Some of these texts are more than wording. Those with %s or %d are formats, and a
    // translation must keep the type and order of the placeholders: IDS_FILE_INFO_PRINT_HEADER
    // takes a string, then a number. The face entries are font names and must stay as spelled, and
    // IDS_VIDEO_EXTENSION has no dot. The video filters are pairs of description and pattern
    // joined by ^, four pairs in the open filter, with a semicolon between two patterns of the
    // same pair.
    GetResources().RegisterStrings("views", kStrings);

    // The markers view's keys work with or without Shift.
    static const ACCEL kMarkerKeys[] = {
        {FVIRTKEY, 'A', ID_MARKER_INSERT}, {FVIRTKEY | FSHIFT, 'A', ID_MARKER_INSERT},
        {FVIRTKEY, 'D', ID_MARKER_DELETE}, {FVIRTKEY | FSHIFT, 'D', ID_MARKER_DELETE},
        {FVIRTKEY, 'C', ID_MARKER_CHANGE}, {FVIRTKEY | FSHIFT, 'C', ID_MARKER_CHANGE},
        {FVIRTKEY, 'L', ID_MARKER_LOCK},   {FVIRTKEY | FSHIFT, 'L', ID_MARKER_LOCK},
    };
    // An accelerator fires only when its modifiers match the keys held down exactly, hence a
    // second entry with FSHIFT for each letter; Ctrl+A matches neither. FVIRTKEY makes the letter
    // a virtual-key code, so Caps Lock plays no part. The bracketed letters in the marker
    // tooltips, such as [D] for delete, name these keys and have to change with them.
    GetResources().RegisterAccelerators("views", IDR_MARKERS, kMarkerKeys);
    // The tempo view's letters work with or without Shift; Delete and Insert only without.
    static const ACCEL kTempoKeys[] = {
        {FVIRTKEY, 'S', ID_TEMPO_SELECT}, {FVIRTKEY | FSHIFT, 'S', ID_TEMPO_SELECT},
        {FVIRTKEY, 'D', ID_TEMPO_DRAW},   {FVIRTKEY | FSHIFT, 'D', ID_TEMPO_DRAW},
        {FVIRTKEY, 'L', ID_TEMPO_LINE},   {FVIRTKEY | FSHIFT, 'L', ID_TEMPO_LINE},
        {FVIRTKEY, 'E', ID_TEMPO_ERASE},  {FVIRTKEY | FSHIFT, 'E', ID_TEMPO_ERASE},
        {FVIRTKEY, 'N', ID_RULER_SNAP},   {FVIRTKEY | FSHIFT, 'N', ID_RULER_SNAP},
        {FVIRTKEY, 'T', ID_TEMPO_LIST},   {FVIRTKEY | FSHIFT, 'T', ID_TEMPO_LIST},
        {FVIRTKEY, 'P', ID_TEMPO_PROPERTIES}, {FVIRTKEY | FSHIFT, 'P', ID_TEMPO_PROPERTIES},
        {FVIRTKEY, VK_DELETE, ID_TEMPO_DELETE}, {FVIRTKEY, VK_INSERT, ID_TEMPO_INSERT},
    };
    // Seven letters with two entries each, plus two single keys, make sixteen entries.
    // Shift+Delete and Shift+Insert stay unmatched; they are the old Windows keys for cut and
    // paste, which an FSHIFT entry here would take over. D draws in this view but deletes in the
    // markers and meter/key views, so the three tables cannot be merged into one.
    GetResources().RegisterAccelerators("views", IDR_TEMPO_VIEW, kTempoKeys);
    // The meter/key view's letters work with or without Shift.
    static const ACCEL kMeterKeyKeys[] = {
        {FVIRTKEY, 'A', ID_METER_KEY_INSERT}, {FVIRTKEY | FSHIFT, 'A', ID_METER_KEY_INSERT},
        {FVIRTKEY, 'C', ID_METER_KEY_CHANGE}, {FVIRTKEY | FSHIFT, 'C', ID_METER_KEY_CHANGE},
        {FVIRTKEY, 'D', ID_METER_KEY_DELETE}, {FVIRTKEY | FSHIFT, 'D', ID_METER_KEY_DELETE},
    };
    // These keys have an id of their own, while the view's tool bar and bitmap share
    // IDR_METER_KEY. The markers and tempo views use a single id for keys, bar and bitmap, so the
    // pattern of those two does not carry over here.
    GetResources().RegisterAccelerators("views", IDR_METER_KEY_KEYS, kMeterKeyKeys);

    // A row gives the size of one button picture, 16 x 15 pixels, and then the commands from left
    // to right. The order is tied to the bitmap of the same id: the first command uses the first
    // 16 pixels of the picture's width, the next command the next 16, and ID_SEPARATOR uses none.
    // ID_MARKER_LOCK, fifth in its list, therefore shows the fourth picture, which starts at x =
    // 48. Moving, adding or removing a command means doing the same to its picture.
    static const CToolBarResource kToolBars[] = {
        {IDR_MARKERS, {16, 15, {ID_MARKER_INSERT, ID_MARKER_DELETE, ID_MARKER_CHANGE, ID_SEPARATOR, ID_MARKER_LOCK}}},
        {IDR_TEMPO_VIEW,
         {16, 15, {ID_TEMPO_SELECT, ID_TEMPO_DRAW, ID_TEMPO_LINE, ID_TEMPO_ERASE, ID_SEPARATOR, ID_RULER_SNAP, ID_SEPARATOR,
                   ID_TEMPO_LIST, ID_SEPARATOR, ID_TEMPO_INSERT, ID_TEMPO_DELETE, ID_TEMPO_PROPERTIES}}},
        {IDR_METER_KEY, {16, 15, {ID_METER_KEY_INSERT, ID_METER_KEY_DELETE, ID_METER_KEY_CHANGE}}},
    };
    // CreateViewToolBar passes its id to LoadToolBar and returns FALSE when that fails, so a
    // view's bar depends on its row being registered by then. The bitmaps follow separately below.
    GetResources().RegisterToolBars("views", kToolBars);
    // The tool bar's pictures: a marker flag to insert, delete and change, and a padlock.
    static const char kButtons[] =
        "7777777777777777777777777777777777777777777777777777777777777777"
        "7777777777777777777777777777777777777777777777777777777777777777"
        "7777000000077777777700000007777777770000000777777777770000777777"
        "7777009999077777777700999907777777770099990777777777707777077777"
        "7777009999077777777700999907777777770099990777777777707777077777"
        "7777009999077777777700999907777777770099990777777777707777077777"
        "7777000000077777777700000007777777770000000777777777707777077777"
        "7777077777777777777707777777777777770777777774777777000000007777"
        "77770777777077777777077779777977777707777777447777770BBBBBB07777"
        "77770777777077777777077777979777777707777774477777770BBBBBB07777"
        "77770777700000777777077777797777777707777744777777770BBBBBB07777"
        "77770777777077777777077777979777777707777447777777770BBBBBB07777"
        "7777077777707777777707777977797777770777447777777777000000007777"
        "7777777777777777777777777777777777777777477777777777777777777777"
        "7777777777777777777777777777777777777777777777777777777777777777";
    // The tempo view's tools: arrow, pencil, line, eraser, snap magnet, list, insert, delete and
    // properties.
    static const char kTempoButtons[] =
        "777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777"
        "7777077777777777777777777770077777777777777777C7777777777777777777777777777777777000000000000077777777777777777777777777777777777777777777777777"
        "777700777777777777777777770990777777777777777C777777777700000777779997777999777770FFFFFFFFFFF077777777000077777777997777777799777770000000007777"
        "77770F07777777777777777770B90077777777777777C77777777770FFFF0077779997777999777770F00FF0000FF077777777022077777777799777777997777770FFFFFFF07777"
        "77770FF07777777777777777707B077777777777777C77777777770FFFF0F077770007777000777770FFFFFFFFFFF077777777022077777777779977779977777770FF00FFF07777"
        "77770FFF07777777777777770BB077777777777777C77777777770FFFF0FF077770007777000777770F00FF0000FF077777777022077777777777997799777777770FFFFFFF07777"
        "77770FFFF077777777777770BB077777777777777C77777777770FFFF0FF0777770007777000777770FFFFFFFFFFF077770000022000007777777799997777777770F000FFF07777"
        "77770FFFFF0777777777770BB077777777777777C77777777770999990F07777770007777000777770F00FF0000FF077770222222222207777777779977777777770FF00FFF07777"
        "77770FFF00007777777770BB077777777777777C777777777770999990077777770007777000777770FFFFFFFFFFF077770000022000007777777799997777777770FF00FFF07777"
        "77770F0FF077777777770BB077777777777777C7777777777770999990777777777000770007777770F00FF0000FF077777777022077777777777997799777777770FF00FFF07777"
        "77770070FF077777777700077777777777777C77777777777770000007777777777700000077777770FFFFFFFFFFF077777777022077777777779977779977777770F0000FF07777"
        "7777077770F0777777770077777777777777C77777777777777777777777777777777777777777777000000000000077777777022077777777799777777997777770FFFFFFF07777"
        "7777777770F077777777077777777777777C777777777777770000000000007777000000000000777777777777777777777777000077777777997777777799777770000000007777"
        "7777777777077777777777777777777777C7777777777777777777777777777777077077077077077777777777777777777777777777777777777777777777777777777777777777"
        "777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777";
    // The meter/key view's tools: a note with a plus to insert, with a cross to delete and with
    // a pencil to change.
    static const char kMeterKeyButtons[] =
        "777777777777777777777777777777777777777777777777"
        "777777007777777777777700777777777777770077777777"
        "777777070777777777777707077777777777770707777777"
        "777777077077777777777707707777777777770770777777"
        "777777077777777777777707777777777777770777777777"
        "777777077777777777777707777777777777770777777777"
        "777000077777777777700007777777777770000777777777"
        "770000077777777777000007777777777700000777777777"
        "770000077777777777000007777777777700000777777777"
        "777000777777777777700077777777777770007777777777"
        "777777777772777777777777799777977777777777700777"
        "777777777772777777777777779797777777777777044077"
        "777777777222227777777777777977777777777770440777"
        "777777777772777777777777779797777777777704407777"
        "777777777772777777777777797779777777777700077777";
    // The numbers are width and height in pixels. A picture has one character per pixel, row after
    // row without a separator: 64 x 15 = 960 for the markers, 144 x 15 = 2160 for the tempo view
    // and 48 x 15 = 720 for meter/key. The widths are 16 times the 4, 9 and 3 buttons, separators
    // not counted. The adjacent literals join into one string, so a row one character short would
    // shift the pixels after it. A new button needs 16 more characters in each of the 15 rows.
    static const CBitmapResource kBitmaps[] = {
        {IDR_MARKERS, 64, 15, kSixteenColourTable, kButtons},
        {IDR_TEMPO_VIEW, 144, 15, kSixteenColourTable, kTempoButtons},
        {IDR_METER_KEY, 48, 15, kSixteenColourTable, kMeterKeyButtons},
    };
    // The three pictures use the same colour table, and the character 7 fills the area around the
    // symbols, so a new button should use it there to match its neighbours.
    GetResources().RegisterBitmaps("views", kBitmaps);

    // The tempo tools' cursors: a pencil with its tip at the lower left, an eraser, and the
    // lasso's magnifier.
    static const CCursorResource kCursors[] = {
        {IDC_TEMPO_PENCIL, 16, 16, 0, 15,
         "...........000.."
         "..........01110."
         ".........0111110"
         "........0101110."
         ".......01110100."
         "......0111110..."
         ".....0111110...."
         "....0111110....."
         "...0111110......"
         "..0111110......."
         ".0011110........"
         ".0101100........"
         "0111000........."
         "0110............"
         "000............."
         "0..............."},
        {IDC_TEMPO_ERASER, 16, 16, 2, 13,
         "................"
         "................"
         "........0000000."
         ".......01111100."
         "......011111010."
         ".....011111010.."
         "....011111010..."
         "...000000010...."
         "..0111111010...."
         "..0111111010...."
         "..011111100....."
         "..00000000......"
         "................"
         "................"
         "................"
         "................"},
        {IDC_LASSO_ZOOM, 16, 16, 6, 6,
         "....00000......."
         "...0111110......"
         "..011101110....."
         ".01110101110...."
         ".01100000110...."
         ".01110101110...."
         "..011101110....."
         "...0111110......"
         "....0000000....."
         "..........000..."
         "...........000.."
         "............000."
         ".............00."
         "................"
         "................"
         "................"},
    };
    // The four numbers of a cursor are its width and height, then its hot spot, x before y from
    // the top left: the point that counts as the mouse position. The pencil's 0, 15 is the first
    // character of the last row, its tip. The eraser's 2, 13 lies in the column of its left edge,
    // two rows below its outline, and the magnifier's 6, 6 lies inside the lens. Whoever redraws a
    // shape has to move the hot spot with it, or clicks land beside the spot the user aims at.
    GetResources().RegisterCursors("views", kCursors);

    // The video view.
    GetResources().RegisterMenu(
        "views", IDR_VIDEO_CONTEXT,
        {MenuPopup("Video", {MenuItem("Анимация", ID_VIDEO_ANIMATE), MenuItem("Вставка...", ID_VIDEO_INSERT),
                             MenuItem("Удалить", ID_VIDEO_DELETE), MenuSeparator(),
                             MenuItem("Исходный размер", ID_VIDEO_STRETCH_NATIVE),
                             MenuItem("Растянуть в окне", ID_VIDEO_STRETCH_WINDOW),
                             MenuItem("Сохранить сторону вращения", ID_VIDEO_STRETCH_ASPECT),
                             MenuItem("Интегральное растягивание", ID_VIDEO_STRETCH_INTEGRAL),
                             MenuItem("Полный экран", ID_VIDEO_FULL_SCREEN), MenuSeparator(),
                             MenuItem("M:B:T", ID_VIDEO_TIME_MBT), MenuItem("SMPTE", ID_VIDEO_TIME_SMPTE),
                             MenuItem("Фреймы", ID_VIDEO_TIME_FRAMES), MenuItem("Нет", ID_VIDEO_TIME_NONE),
                             MenuSeparator(), MenuItem("Шрифт...", ID_VIDEO_FONT),
                             MenuItem("Черный", ID_VIDEO_BACK_BLACK),
                             MenuItem("Белый", ID_VIDEO_BACK_WHITE), MenuSeparator(),
                             MenuItem("Свойства видео...", ID_VIDEO_PROPERTIES)})});

    // The style of the video settings and info pages. WS_CHILD lets a page sit inside another
    // window, a property sheet takes the tab's label from the page's caption, and DS_CONTROL lets
    // the Tab key move between the page's controls and those around it. The open and save panels
    // have no title, so they use the same flags without WS_CAPTION.
    constexpr DWORD kPage = WS_CHILD | WS_CAPTION | DS_CONTROL;
    // ES_AUTOHSCROLL lets the text scroll past the right edge of the box; without it, typing stops
    // once the width is full. The key frame and data rate fields of the save panel spell out the
    // same flags.
    constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
    // The style of the meter/key and tempo dialogs. WS_SYSMENU adds the close box, which a dialog
    // reports as IDCANCEL, so closing the window takes the same path as the cancel button.
    // IDD_VIDEO_CODEC_OPTIONS writes the same flags out.
    constexpr DWORD kDialog = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    // A dialog gives its title, style, rectangle, font and point size, then its controls as class,
    // text, id, style and rectangle. Rectangles are x, y, width and height in dialog units, which
    // scale with the font. The meter/key buttons end 7 units from the edge: 143 + 50 = 193 of 200.
    // The order of the controls is also the Tab order. Labels with id -1 cannot be told apart by
    // id. A drop-down box's height includes its opened list, so IDC_METER_KEY may reach 75 + 120 =
    // 195 in a dialog 100 units high.
    static const CDialogResource kDialogs[] = {
        {IDD_METER_KEY,
         {"Счетчик/Подпись ключей", kDialog, {0, 0, 200, 100}, "MS Shell Dlg", 8,
          {{"Static", "В размере:", IDC_METER_MEASURE_LABEL, SS_LEFT, {7, 9, 70, 8}},
           {"Edit", "", IDC_METER_MEASURE, kEdit, {80, 7, 50, 12}},
           {"Static", "Биений на размер:", -1, SS_LEFT, {7, 27, 70, 8}},
           {"Edit", "", IDC_METER_NUMERATOR, kEdit, {80, 25, 50, 12}},
           {"Static", "Значение такта:", -1, SS_LEFT, {7, 45, 70, 8}},
           {"ComboBox", "", IDC_METER_DENOMINATOR, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, {80, 43, 50, 90}},
           {"Static", "Подпись ключей", -1, SS_LEFT, {7, 63, 120, 8}},
           {"ComboBox", "", IDC_METER_KEY, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, {7, 75, 123, 120}},
           {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {143, 7, 50, 14}},
           {"Button", "Отмена", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, {143, 24, 50, 14}},
           {"Button", "Помощь", IDC_VIEWS_DIALOG_HELP, BS_PUSHBUTTON | WS_TABSTOP, {143, 41, 50, 14}}}}},
        {IDD_TEMPO,
         {"Темп", kDialog, {0, 0, 200, 92}, "MS Shell Dlg", 8,
          {{"Static", "Темп:", -1, SS_LEFT, {7, 9, 40, 8}},
           {"Edit", "", IDC_TEMPO_VALUE, kEdit, {50, 7, 50, 12}},
           {"Button", "Типизирование темпа", IDC_TEMPO_TAP, BS_PUSHBUTTON | WS_TABSTOP, {7, 24, 93, 14}},
           {"Button", "Изменить новый темп", IDC_TEMPO_TYPE_CHANGE, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP,
            {7, 44, 93, 10}},
           {"Button", "Вставить новый темп", IDC_TEMPO_TYPE_INSERT, BS_AUTORADIOBUTTON, {7, 56, 93, 10}},
           {"Static", "Начать в:", -1, SS_LEFT | WS_GROUP, {7, 74, 40, 8}},
           {"Edit", "", IDC_TEMPO_TIME, kEdit, {50, 72, 50, 12}},
           {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {143, 7, 50, 14}},
           {"Button", "Отмена", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, {143, 24, 50, 14}},
           {"Button", "Помощь", IDC_VIEWS_DIALOG_HELP, BS_PUSHBUTTON | WS_TABSTOP, {143, 41, 50, 14}}}}},
        {IDD_VIDEO_SETTINGS,
         {"Настройки видео", kPage, {0, 0, 220, 90}, "MS Shell Dlg", 8,
          {{"Static", "Время начала", -1, SS_LEFT, {7, 9, 90, 8}},
           {"Edit", "", IDC_VIDEO_START, kEdit, {100, 7, 80, 12}},
           {"Static", "Внутренняя готовность", -1, SS_LEFT, {7, 27, 90, 8}},
           {"Edit", "", IDC_VIDEO_TRIM_IN, kEdit, {100, 25, 80, 12}},
           {"Static", "Внешняя готовность", -1, SS_LEFT, {7, 45, 90, 8}},
           {"Edit", "", IDC_VIDEO_TRIM_OUT, kEdit, {100, 43, 80, 12}},
           {"Button", "Декодер...", IDC_VIDEO_DECODER, BS_PUSHBUTTON | WS_TABSTOP, {100, 66, 80, 14}}}}},
        {IDD_VIDEO_INFO,
         {"Инфо", kPage, {0, 0, 260, 160}, "MS Shell Dlg", 8,
          {{"Static", "", IDC_VIDEO_PATH, SS_LEFT, {7, 7, 246, 8}},
           {"Static", "Длина", -1, SS_LEFT, {7, 21, 80, 8}},
           {"Static", "", IDC_VIDEO_DURATION, SS_LEFT, {90, 21, 160, 8}},
           {"Static", "Фреймы", -1, SS_LEFT, {7, 33, 80, 8}},
           {"Static", "", IDC_VIDEO_FRAME_COUNT, SS_LEFT, {90, 33, 160, 8}},
           {"Static", "Текущий фрейм", -1, SS_LEFT, {7, 45, 80, 8}},
           {"Static", "", IDC_VIDEO_CURRENT_FRAME, SS_LEFT, {90, 45, 160, 8}},
           {"Static", "Фреймов в секунду", -1, SS_LEFT, {7, 57, 80, 8}},
           {"Static", "", IDC_VIDEO_FPS, SS_LEFT, {90, 57, 160, 8}},
           {"Static", "Исходный размер", -1, SS_LEFT, {7, 69, 80, 8}},
           {"Static", "", IDC_VIDEO_NATIVE_SIZE, SS_LEFT, {90, 69, 160, 8}},
           {"Static", "Текущий размер", -1, SS_LEFT, {7, 81, 80, 8}},
           {"Static", "", IDC_VIDEO_CURRENT_SIZE, SS_LEFT, {90, 81, 160, 8}},
           {"Static", "Неизвестно", IDC_VIDEO_AUDIO_TYPE, SS_LEFT, {7, 97, 246, 8}},
           {"Static", "%ld Hz, %d бит, %s", IDC_VIDEO_AUDIO_FORMAT, SS_LEFT, {7, 109, 246, 8}},
           {"Static", "%ld Фреймы (%ld.%02d Секунды)", IDC_VIDEO_LENGTH, SS_LEFT, {7, 121, 246, 8}},
           {"Button", "Еще...", IDC_VIDEO_MORE, BS_PUSHBUTTON | WS_TABSTOP, {7, 139, 60, 14}}}}},
        {IDD_VIDEO_OPEN_PANEL,
         {"", WS_CHILD | DS_CONTROL, {0, 0, 280, 52}, "MS Shell Dlg", 8,
          {{"Button", "Импорт аудио потоков", IDC_VIDEO_IMPORT_AUDIO, BS_AUTOCHECKBOX | WS_TABSTOP, {7, 4, 100, 10}},
           {"Button", "Разделение стерео", IDC_VIDEO_SPLIT_STEREO, BS_AUTOCHECKBOX | WS_TABSTOP, {7, 18, 100, 10}},
           {"Button", "Показать информацию", IDC_VIDEO_SHOW_INFO, BS_AUTOCHECKBOX | WS_TABSTOP, {7, 32, 100, 10}},
           {"Static", "Формат тега:", -1, SS_LEFT, {112, 4, 50, 8}},
           {"Static", "Атрибуты:", -1, SS_LEFT, {112, 18, 50, 8}},
           {"Static", "Длина файла:", -1, SS_LEFT, {112, 32, 50, 8}},
           {"Static", "Неизвестно", IDC_VIDEO_AUDIO_TYPE, SS_LEFT, {163, 4, 116, 8}},
           {"Static", "%ld Hz, %d бит, %s", IDC_VIDEO_AUDIO_FORMAT, SS_LEFT, {163, 18, 116, 8}},
           {"Static", "%ld Примеры (%ld.%02d Секунды)", IDC_VIDEO_LENGTH, SS_LEFT, {163, 32, 116, 8}}}}},
        {IDD_VIDEO_SAVE_PANEL,
         {"", WS_CHILD | DS_CONTROL, {0, 0, 300, 100}, "MS Shell Dlg", 8,
          {{"Static", "Видео кодек", -1, SS_LEFT, {7, 6, 60, 8}},
           {"ComboBox", "", IDC_VIDEO_CODEC, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP,
            {70, 4, 160, 100}},
           {"Button", "Свойства", IDC_VIDEO_CODEC_PROPS, BS_PUSHBUTTON | WS_TABSTOP, {236, 3, 57, 14}},
           {"Static", "Аудио кодек", -1, SS_LEFT, {7, 22, 60, 8}},
           {"ComboBox", "", IDC_VIDEO_AUDIO_CODEC, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP,
            {70, 20, 160, 100}},
           {"Button", "Свойства", IDC_VIDEO_AUDIO_CODEC_PROPS, BS_PUSHBUTTON | WS_TABSTOP, {236, 19, 57, 14}},
           {"Static", "Скорость клавиатуры", -1, SS_LEFT, {7, 40, 80, 8}},
           {"Edit", "", IDC_VIDEO_KEY_FRAMES, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, {105, 38, 50, 12}},
           {"Static", "Фреймы", -1, SS_LEFT, {159, 40, 40, 8}},
           {"Static", "Скорость передачи данных", -1, SS_LEFT, {7, 56, 96, 8}},
           {"Edit", "", IDC_VIDEO_DATA_RATE, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, {105, 54, 50, 12}},
           {"Static", "K/Sec", -1, SS_LEFT, {159, 56, 40, 8}},
           {"Static", "Качество (0-100)", -1, SS_LEFT, {7, 72, 80, 8}},
           {"msctls_trackbar32", "", IDC_VIDEO_QUALITY, TBS_HORZ | WS_TABSTOP, {90, 70, 110, 14}},
           {"Static", "", IDC_VIDEO_QUALITY_TEXT, SS_LEFT, {204, 72, 30, 8}},
           {"Button", "Изменить АVI", IDC_VIDEO_MODIFY_AVI, BS_AUTOCHECKBOX | WS_TABSTOP, {7, 86, 80, 10}},
           {"Button", "Опции", IDC_VIDEO_MIX_OPTIONS, BS_PUSHBUTTON | WS_TABSTOP, {236, 83, 57, 14}}}}},
        {IDD_VIDEO_CODEC_OPTIONS,
         {"Свойства", DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, {0, 0, 300, 200}, "MS Shell Dlg", 8,
          {{"Edit", "", IDC_VIDEO_CODEC_OPTION_TEXT,
            ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_BORDER | WS_TABSTOP, {7, 7, 230, 186}},
           {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {243, 7, 50, 14}},
           {"Button", "Отмена", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, {243, 25, 50, 14}}}}},
    };
    // In the tempo dialog, WS_GROUP on the first radio button and on the label after the second
    // bounds the group, so choosing one clears only the other. ES_WANTRETURN makes Enter start a
    // new line in the codec options instead of pressing the default OK button. CBS_SORT reorders
    // the codec lists, so an item's position does not show when it was added. The quality slider's
    // class comes from the common controls library, which must be initialised before the save
    // panel is created. The info page and open panel share ids, which need be unique only within a
    // dialog.
    GetResources().RegisterDialogs("views", kDialogs);
    // The remaining views keep their tables in their own files. This call and the three after it
    // bring them in, so start-up code needs to call only this function to have all four sets
    // registered too.
    RegisterLoopConstrResources();
    RegisterExplorerResources();
    RegisterSysxResources();
    RegisterPlayListResources();
}
