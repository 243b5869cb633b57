/*
 * Describes eight dialogs and one string as constant tables and hands them to the shared resource
 * registry under the numeric ids of the header. Style constants feed the control rows, the rows
 * make up the dialog templates, and the finished tables go to GetResources() in two calls. No
 * window is created here, so the registration has to run before a dialog that relies on these
 * templates is opened.
 */
#include "commands/ui/resources.h"

#include "platform/resources/Resources.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/WinDefs.h"

// The captions are narrow literals with Cyrillic text, so their bytes depend on the encoding the
// file is saved and compiled in. Changing that encoding changes the window titles, and with them
// any lookup of a window by its title.
void RegisterCommandUiResources()
{
    // ES_AUTOHSCROLL lets the text scroll sideways; without it, typing stops when the narrow box
    // is full.
    constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
    // The AUTO style makes the box toggle itself on a click, so a dialog needs no click handler
    // just to keep the check mark right.
    constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
    // Frame of the seven free-standing dialogs, which bring their own OK and Cancel buttons.
    constexpr DWORD kDialog = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    // Owner-drawn without LBS_HASSTRINGS, so the list box keeps a data value per row instead of
    // text, and its owner must paint the rows. LBS_NOINTEGRALHEIGHT keeps the exact height: 7 +
    // 136 = 143 leaves a margin of 7 in the 150-high pickers, where the list would otherwise
    // shrink to whole rows.
    constexpr DWORD kPickList = LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP;
    // A page sits inside a parent window, hence WS_CHILD and no OK or Cancel of its own.
    // DS_CONTROL lets the Tab key pass between its controls and the parent's.
    constexpr DWORD kPage = WS_CHILD | WS_CAPTION | DS_CONTROL;
    // Rectangles are x, y, width, height: OK in the velocity dialog starts at 123, is 50 wide and
    // ends at 173 of 180. Row order is also tab order. In the slide dialog WS_GROUP on the first
    // unit button and again on OK encloses the four radio buttons, so keep them adjacent. Labels
    // share the id -1 because nothing looks them up; other ids need to be unique only within one
    // dialog, as the two track pickers show. The combo box height of 120 includes its dropped-down
    // list, so it may overlap the rows below.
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
        {IDD_PICK_TRACK,
         {"Выбрать трек", kDialog, {0, 0, 170, 150}, "MS Shell Dlg", 8,
          {{"ListBox", "", IDC_TRACK_PICK_LIST, kPickList, {7, 7, 100, 136}},
           {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {113, 7, 50, 14}},
           {"Button", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, {113, 24, 50, 14}}}}},
        {IDD_PICK_TRACKS,
         {"Выбрать треки", kDialog, {0, 0, 170, 150}, "MS Shell Dlg", 8,
          {{"ListBox", "", IDC_TRACK_PICK_LIST, kPickList | LBS_EXTENDEDSEL, {7, 7, 100, 136}},
           {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {113, 7, 50, 14}},
           {"Button", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, {113, 24, 50, 14}}}}},
        {IDD_SHOW_TRACKS,
         {"Менеджер трека", kDialog, {0, 0, 220, 170}, "MS Shell Dlg", 8,
          {{"ListBox", "", IDC_SHOW_TRACKS_LIST,
            LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_EXTENDEDSEL | WS_VSCROLL | WS_BORDER | WS_TABSTOP,
            {7, 7, 130, 156}},
           {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {143, 7, 70, 14}},
           {"Button", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, {143, 24, 70, 14}},
           {"Button", "Переключатель MIDI", IDC_SHOW_TRACKS_MIDI, BS_PUSHBUTTON | WS_TABSTOP, {143, 75, 70, 14}},
           {"Button", "Переключатель аудио", IDC_SHOW_TRACKS_AUDIO, BS_PUSHBUTTON | WS_TABSTOP, {143, 92, 70, 14}},
           {"Button", "Переключатель шины", IDC_SHOW_TRACKS_BUSES, BS_PUSHBUTTON | WS_TABSTOP, {143, 109, 70, 14}},
           {"Button", "Переключатель", IDC_SHOW_TRACKS_MAINS, BS_PUSHBUTTON | WS_TABSTOP, {143, 126, 70, 14}}}}},
        {IDD_NOTE_PROPS,
         {"Свойства нот", kDialog, {0, 0, 170, 92}, "MS Shell Dlg", 8,
          {{"Static", "Время:", -1, SS_LEFT, {7, 9, 40, 8}},
           {"Edit", "", IDC_EVENT_TIME, kEdit, {50, 7, 60, 12}},
           {"Static", "Тон:", -1, SS_LEFT, {7, 25, 40, 8}},
           {"Edit", "", IDC_NOTE_PITCH, kEdit, {50, 23, 60, 12}},
           {"Static", "Скорость:", -1, SS_LEFT, {7, 41, 40, 8}},
           {"Edit", "", IDC_NOTE_VELOCITY, kEdit, {50, 39, 60, 12}},
           {"Static", "Длина:", -1, SS_LEFT, {7, 57, 40, 8}},
           {"Edit", "", IDC_NOTE_DURATION, kEdit, {50, 55, 60, 12}},
           {"Static", "Канал:", -1, SS_LEFT, {7, 73, 40, 8}},
           {"Edit", "", IDC_EVENT_CHANNEL, kEdit, {50, 71, 60, 12}},
           {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {113, 7, 50, 14}},
           {"Button", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, {113, 24, 50, 14}}}}},
        {IDD_PEDAL_PROPS,
         {"Свойства педали", kDialog, {0, 0, 200, 70}, "MS Shell Dlg", 8,
          {{"Static", "Время:", -1, SS_LEFT, {7, 9, 40, 8}},
           {"Edit", "", IDC_EVENT_TIME, kEdit, {50, 7, 60, 12}},
           {"Static", "Канал:", -1, SS_LEFT, {7, 25, 40, 8}},
           {"Edit", "", IDC_EVENT_CHANNEL, kEdit, {50, 23, 60, 12}},
           {"Static", "Значение:", -1, SS_LEFT, {7, 41, 40, 8}},
           {"Edit", "", IDC_PEDAL_VALUE, kEdit, {50, 39, 60, 12}},
           {"Static", "(0 для откл., 127 для вкл.)", -1, SS_LEFT, {50, 55, 100, 8}},
           {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {143, 7, 50, 14}},
           {"Button", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, {143, 24, 50, 14}}}}},
    };
    // The table is passed without a count, so a new dialog row needs no other change in this
    // function. Being static, the table also outlives the call.
    GetResources().RegisterDialogs("commands", kDialogs);
    // Texts looked up by id rather than shown by a template belong here; a new one needs its IDS_
    // constant in the header first.
    static const CStringResource kStrings[] = {
        {IDS_TRACK_PICK_NEW, "<new>"},
    };
    GetResources().RegisterStrings("commands ui", kStrings);
}
