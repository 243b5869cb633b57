#include "commands/ui/resources.h"

#include "platform/resources/Resources.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/WinDefs.h"

void RegisterCommandUiResources()
{
    constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
    constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
    constexpr DWORD kDialog = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    constexpr DWORD kPage = WS_CHILD | WS_CAPTION | DS_CONTROL;
    static const CDialogResource kDialogs[] = {
        {IDD_EDIT_QUANTIZE,
         {"Квантование", kPage, {0, 0, 200, 124}, "MS Shell Dlg", 8,
          {{"ComboBox", "", IDC_QUANTIZE_RESOLUTION, CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP, {7, 7, 90, 120}},
           {"Button", "Время начала", IDC_QUANTIZE_START_TIMES, kCheck, {7, 26, 90, 10}},
           {"Button", "Длительность ноты", IDC_QUANTIZE_DURATIONS, kCheck, {7, 40, 90, 10}},
           {"Button", "Ноты, Лирика, и аудио", IDC_QUANTIZE_ONLY_NOTES, kCheck, {7, 54, 100, 10}},
           {"Static", "Интенсив.:", -1, SS_LEFT, {110, 9, 40, 8}},
           {"Edit", "", IDC_QUANTIZE_STRENGTH, kEdit, {150, 7, 40, 12}},
           {"Static", "Свинг:", -1, SS_LEFT, {110, 27, 40, 8}},
           {"Edit", "", IDC_QUANTIZE_SWING, kEdit, {150, 25, 40, 12}},
           {"Static", "Окно:", -1, SS_LEFT, {110, 45, 40, 8}},
           {"Edit", "", IDC_QUANTIZE_WINDOW, kEdit, {150, 43, 40, 12}},
           {"Static", "Смещение:", -1, SS_LEFT, {7, 76, 40, 8}},
           {"Edit", "", IDC_QUANTIZE_OFFSET, kEdit, {50, 74, 50, 12}},
           {"Static", "метки", -1, SS_LEFT, {104, 76, 30, 8}}}}},
        {IDD_SCALE_VELOCITY,
         {"Шкала скорости", kDialog, {0, 0, 180, 64}, "MS Shell Dlg", 8,
          {{"Static", "Начало:", -1, SS_LEFT, {7, 9, 40, 8}},
           {"Edit", "", IDC_VELOCITY_START, kEdit, {50, 7, 60, 12}},
           {"Static", "Конец:", -1, SS_LEFT, {7, 27, 40, 8}},
           {"Edit", "", IDC_VELOCITY_END, kEdit, {50, 25, 60, 12}},
           {"Button", "Проценты", IDC_VELOCITY_PERCENT, kCheck, {7, 45, 80, 10}},
           {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {123, 7, 50, 14}},
           {"Button", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, {123, 24, 50, 14}}}}},
        {IDD_EDIT_SLIDE,
         {"Скольжение", kDialog, {0, 0, 190, 104}, "MS Shell Dlg", 8,
          {{"Button", "События на треке", IDC_SLIDE_EVENTS, kCheck, {7, 7, 100, 10}},
           {"Button", "Маркер", IDC_SLIDE_MARKERS, kCheck, {7, 21, 100, 10}},
           {"Static", "на:", -1, SS_LEFT, {7, 39, 20, 8}},
           {"Edit", "", IDC_SLIDE_AMOUNT, kEdit, {30, 37, 60, 12}},
           {"Button", "Размеры", IDC_SLIDE_MEASURES, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, {7, 55, 60, 10}},
           {"Button", "Метки", IDC_SLIDE_TICKS, BS_AUTORADIOBUTTON, {7, 67, 60, 10}},
           {"Button", "Секунды", IDC_SLIDE_SECONDS, BS_AUTORADIOBUTTON, {7, 79, 60, 10}},
           {"Button", "Фреймы", IDC_SLIDE_FRAMES, BS_AUTORADIOBUTTON, {7, 91, 60, 10}},
           {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, {133, 7, 50, 14}},
           {"Button", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, {133, 24, 50, 14}}}}},
        {IDD_EDIT_COPY,
         {"Копировать", kDialog, {0, 0, 190, 98}, "MS Shell Dlg", 8,
          {{"Button", "События на треке", IDC_COPY_EVENTS, kCheck, {7, 7, 110, 10}},
           {"Button", "Автоматизация клипа", IDC_COPY_CLIP_AUTOMATION, kCheck, {17, 20, 100, 10}},
           {"Button", "Трек/Автом. шины", IDC_COPY_TRACK_AUTOMATION, kCheck, {7, 33, 110, 10}},
           {"Button", "Изменение темпа", IDC_COPY_TEMPO, kCheck, {7, 46, 110, 10}},
           {"Button", "Счетчик/Изменение клавиш", IDC_COPY_METERS, kCheck, {7, 59, 120, 10}},
           {"Button", "Маркер", IDC_COPY_MARKERS, kCheck, {7, 72, 110, 10}},
           {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, {133, 7, 50, 14}},
           {"Button", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, {133, 24, 50, 14}}}}},
        {IDD_EDIT_CUT,
         {"Вырезать", kDialog, {0, 0, 190, 124}, "MS Shell Dlg", 8,
          {{"Button", "События на треке", IDC_CUT_EVENTS, kCheck, {7, 7, 110, 10}},
           {"Button", "Автоматизация клипа", IDC_CUT_CLIP_AUTOMATION, kCheck, {17, 20, 100, 10}},
           {"Button", "Трек/Авто. шины", IDC_CUT_TRACK_AUTOMATION, kCheck, {7, 33, 110, 10}},
           {"Button", "Изменение темпа", IDC_CUT_TEMPO, kCheck, {7, 46, 110, 10}},
           {"Button", "Счетчик/Изменение клавиш", IDC_CUT_METERS, kCheck, {7, 59, 120, 10}},
           {"Button", "Маркер", IDC_CUT_MARKERS, kCheck, {7, 72, 110, 10}},
           {"Button", "Удалить дыру", IDC_CUT_DELETE_HOLE, kCheck, {7, 90, 110, 10}},
           {"Button", "Сдвиг к размерам", IDC_CUT_SHIFT_TO_MEASURES, kCheck, {17, 103, 110, 10}},
           {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, {133, 7, 50, 14}},
           {"Button", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, {133, 24, 50, 14}}}}},
    };
    GetResources().RegisterDialogs("commands", kDialogs);
}
