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
