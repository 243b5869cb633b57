#include "settings/ui/resources.h"

#include "platform/resources/Resources.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/WinDefs.h"
#include "shell/ui/resources.h"

namespace {

constexpr DWORD kSettingsDialog = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kSettingsButton = BS_PUSHBUTTON | WS_TABSTOP;
constexpr DWORD kDeviceList = LBS_NOTIFY | LBS_EXTENDEDSEL | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP;
constexpr int kHelpButton = 57670;
constexpr DWORD kSettingsPage = WS_CHILD | WS_CAPTION | DS_CONTROL;
constexpr DWORD kSettingsCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr DWORD kSettingsEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;

// Both notices share their layout: two lines of text and three buttons.
CDialogTemplate MakeNotice(const char* pszCaption, const char* pszLine1, const char* pszLine2,
                           const char* pszChoose, const char* pszGoOn)
{
    return {pszCaption,
            kSettingsDialog,
            {0, 0, 230, 84},
            "MS Shell Dlg",
            8,
            {{"Static", pszLine1, -1, SS_LEFT, {12, 10, 206, 10}},
             {"Static", pszLine2, -1, SS_LEFT, {12, 24, 206, 10}},
             {"Button", pszChoose, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {12, 44, 100, 14}},
             {"Button", pszGoOn, IDCANCEL, kSettingsButton, {118, 44, 100, 14}},
             {"Button", "Помощь", kHelpButton, kSettingsButton, {118, 62, 100, 14}}}};
}

}   // namespace

void RegisterSettingsUiResources()
{
    static const CDialogResource kDialogs[] = {
        {IDD_MIDI_PORTS,
         {"MIDI Устройства", kSettingsDialog, {0, 0, 300, 170}, "MS Shell Dlg", 8,
          {{"Static", "Ввод:", -1, SS_LEFT, {7, 7, 120, 8}},
           {"ListBox", "", IDC_MIDI_PORTS_INPUTS, kDeviceList, {7, 18, 140, 110}},
           {"Static", "Вывод:", -1, SS_LEFT, {153, 7, 120, 8}},
           {"ListBox", "", IDC_MIDI_PORTS_OUTPUTS, kDeviceList, {153, 18, 140, 110}},
           {"Button", "Перенести выбранные наверх", IDC_MIDI_PORTS_MOVE_TO_TOP, kSettingsButton, {153, 131, 140, 14}},
           {"Static", "Нажмите на устройство.", -1, SS_LEFT, {7, 134, 140, 8}},
           {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {117, 150, 55, 14}},
           {"Button", "Отмена", IDCANCEL, kSettingsButton, {177, 150, 55, 14}},
           {"Button", "Помощь", kHelpButton, kSettingsButton, {238, 150, 55, 14}}}}},
        {IDD_MIDI_OPTIONS,
         {"MIDI", kSettingsPage, {0, 0, 240, 170}, "MS Shell Dlg", 8,
          {{"Button", "Запись", -1, BS_GROUPBOX, {7, 7, 226, 106}},
           {"Button", "Замечания", IDC_MIDI_RECORD_NOTES, kSettingsCheck, {14, 19, 100, 10}},
           {"Button", "Ретушевка Ключа", IDC_MIDI_RECORD_NOTES + 1, kSettingsCheck, {14, 31, 100, 10}},
           {"Button", "Контроллер", IDC_MIDI_RECORD_NOTES + 2, kSettingsCheck, {14, 43, 100, 10}},
           {"Button", "Изменения патча", IDC_MIDI_RECORD_NOTES + 3, kSettingsCheck, {14, 55, 100, 10}},
           {"Button", "Ретушевка канала", IDC_MIDI_RECORD_NOTES + 4, kSettingsCheck, {14, 67, 100, 10}},
           {"Button", "Pitch Wheel", IDC_MIDI_RECORD_NOTES + 5, kSettingsCheck, {14, 79, 100, 10}},
           {"Button", "Эксклюзив", IDC_MIDI_RECORD_SYSX, kSettingsCheck, {124, 19, 100, 10}},
           {"Static", "Число буферов:", -1, SS_LEFT, {134, 33, 56, 8}},
           {"Edit", "", IDC_MIDI_SYSX_BUFFERS, kSettingsEdit, {192, 31, 32, 12}},
           {"Button", "Эхо эксклюзива", IDC_MIDI_SYSX_ECHO, kSettingsCheck, {134, 47, 96, 10}},
           {"Button", "Воспроизведение", -1, BS_GROUPBOX, {7, 117, 226, 46}},
           {"Static", "Подготовка использования", -1, SS_LEFT, {14, 131, 96, 8}},
           {"Edit", "", IDC_MIDI_PLAY_AHEAD, kSettingsEdit, {112, 129, 40, 12}},
           {"Static", "буфер (мс)", -1, SS_LEFT, {156, 131, 60, 8}},
           {"Static", "(Если слишком мал, воспроизведение может быть прервано.)", -1, SS_LEFT, {14, 147, 216, 8}}}}},
        {IDD_NO_MIDI_IN_PORTS,
         MakeNotice("Нет выбранных MIDI вводов", "Вы не выбрали MIDI вводы.", "Это значит, что запись не работает!",
                    "Выбрать МIDI ввод сейчас...", "Продолжить без ввода MIDI")},
        {IDD_NO_MIDI_OUT_PORTS,
         MakeNotice("Нет выбранных MIDI выводов", "Вы не выбрали MIDI выводов.",
                    "Это значит, что вы не сможете ничего слушать!", "Выбрать MIDI вывод сейчас...",
                    "Продолжить без выбора")},
    };
    GetResources().RegisterDialogs("settings ui", kDialogs);
    static const CStringResource kStrings[] = {
        {ID_OPTIONS_MIDI_DEVICES, "Create and modify MIDI Destinations"},
    };
    GetResources().RegisterStrings("settings ui", kStrings);
}
