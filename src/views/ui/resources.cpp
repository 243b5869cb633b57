#include "views/ui/resources.h"

#include <array>

#include "platform/resources/MenuResources.h"
#include "platform/resources/Resources.h"
#include "platform/ui/CToolBar.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/WinDefs.h"

void RegisterViewsUiResources()
{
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
    };
    GetResources().RegisterStrings("views", kStrings);

    // The markers view's keys work with or without Shift.
    static const ACCEL kMarkerKeys[] = {
        {FVIRTKEY, 'A', ID_MARKER_INSERT}, {FVIRTKEY | FSHIFT, 'A', ID_MARKER_INSERT},
        {FVIRTKEY, 'D', ID_MARKER_DELETE}, {FVIRTKEY | FSHIFT, 'D', ID_MARKER_DELETE},
        {FVIRTKEY, 'C', ID_MARKER_CHANGE}, {FVIRTKEY | FSHIFT, 'C', ID_MARKER_CHANGE},
        {FVIRTKEY, 'L', ID_MARKER_LOCK},   {FVIRTKEY | FSHIFT, 'L', ID_MARKER_LOCK},
    };
    GetResources().RegisterAccelerators("views", IDR_MARKERS, kMarkerKeys);

    static const CToolBarResource kToolBars[] = {
        {IDR_MARKERS, {16, 15, {ID_MARKER_INSERT, ID_MARKER_DELETE, ID_MARKER_CHANGE, ID_SEPARATOR, ID_MARKER_LOCK}}},
    };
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
    static const CBitmapResource kBitmaps[] = {{IDR_MARKERS, 64, 15, kSixteenColourTable, kButtons}};
    GetResources().RegisterBitmaps("views", kBitmaps);

    // The video view.
    GetResources().RegisterMenu(
        "views", IDR_VIDEO_CONTEXT,
        {MenuPopup("Video", {MenuItem("Анимация", ID_VIDEO_ANIMATE), MenuSeparator(),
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

    constexpr DWORD kPage = WS_CHILD | WS_CAPTION | DS_CONTROL;
    constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
    static const CDialogResource kDialogs[] = {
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
    };
    GetResources().RegisterDialogs("views", kDialogs);
}
