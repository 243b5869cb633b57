/*
 * Registers the strings and dialog templates of the plug-in windows with the program's resource
 * store under one name. Both tables are static, so their entries outlive the call. The windows
 * look their texts and controls up by id, so this must run before one of them is created.
 */
#include "plugins/ui/resources.h"

#include "platform/resources/Resources.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/WinDefs.h"
#include "plugins/ui/SoundFontsDlg.h"
#include "uikit/ui/resources.h"

void RegisterPluginsUiResources()
{
    // The track text is a format that takes the track's number. The armed mark carries its own
    // leading space and closing dash, because it replaces the plain dash between the effect and
    // the document in a title.
    static const CStringResource kStrings[] = {
        {IDS_MIX_NEW_TRACK, "<new>"},
        {IDS_PARAM_PAGE_TITLE, "Параметры"},
        {IDS_EFFECT_PROPS_NAME, "Effects Properties"},
        {IDS_EFFECT_PROPS_PRESETS, "Presets:"},
        {IDS_EFFECT_PROPS_RESET, "Reset and Cancel"},
        {IDS_EFFECT_PROPS_TRACK, "Трек %d"},
        {IDS_EFFECT_PROPS_ARMED, " [Armed] - "},
        {IDS_SOUND_FONT_FILE, "SoundFont File"},
        {IDS_SOUND_FONT_LOCATIONS, "SoundFont Locations"},
        {IDS_SOUND_FONT_LIST, "List:"},
    };
    GetResources().RegisterStrings("plugins ui", kStrings);

    // Rectangles are left, top, width and height in dialog units: the SoundFont list at 7, 7, 220,
    // 166 ends at 173, 7 short of the dialog's height of 180. That list needs LBS_NOTIFY for its
    // selection and double-click messages and LBS_OWNERDRAWFIXED for its rows to be painted by the
    // dialog's own class, and it must stay unsorted because a row's index is its bank. In the
    // mixing tab WS_GROUP on the first radio button and again on the label below the third bounds
    // the set in which one choice clears the others.
    static const CDialogResource kDialogs[] = {
        {IDD_PLUGIN_DLG,
         {"Свойство", DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU, {0, 0, 250, 160}, "MS Shell Dlg", 8,
          {{"Static", "Установ.", IDC_PRESET_LABEL, SS_LEFT, {4, 6, 30, 8}},
           {"ComboBox", "", IDC_PRESET_COMBO, CBS_DROPDOWN | CBS_SORT | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP,
            {36, 4, 120, 100}},
           {"Button", "+", IDC_PRESET_SAVE, BS_OWNERDRAW | WS_TABSTOP, {158, 4, 12, 12}},
           {"Button", "-", IDC_PRESET_DELETE, BS_OWNERDRAW | WS_TABSTOP, {172, 4, 12, 12}},
           {"SysTabControl32", "", IDC_PLUGIN_TABS, WS_TABSTOP, {4, 20, 180, 130}},
           {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {192, 4, 50, 14}},
           {"Button", "Отмена", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, {192, 22, 50, 14}},
           {"Button", "Проба", IDC_AUDITION, BS_PUSHBUTTON | WS_TABSTOP, {192, 40, 50, 14}},
           {"Button", "Помощь", IDC_PLUGIN_HELP, BS_PUSHBUTTON | WS_TABSTOP, {192, 58, 50, 14}}}}},
        {IDD_MIXING_TAB,
         {"Смешивание", WS_CHILD | WS_CAPTION | DS_CONTROL, {0, 0, 200, 104}, "MS Shell Dlg", 8,
          {{"Button", "Процесс на месте, результат моно", IDC_MIX_IN_PLACE_MONO,
            BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, {7, 7, 186, 10}},
           {"Button", "Процесс на месте, результат стерео", IDC_MIX_IN_PLACE_STEREO, BS_AUTORADIOBUTTON,
            {7, 21, 186, 10}},
           {"Button", "Создать посылку подсмешивания", IDC_MIX_SUBMIX_SEND, BS_AUTORADIOBUTTON, {7, 35, 186, 10}},
           {"Static", "Вернуть трек:", IDC_MIX_RETURN_LABEL, SS_LEFT | WS_GROUP, {19, 52, 60, 8}},
           {"ComboBox", "", IDC_MIX_RETURN_TRACK, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, {80, 50, 113, 80}},
           {"Button", "Выполнить исходные данные", IDC_MIX_KEEP_SOURCE, BS_AUTOCHECKBOX | WS_TABSTOP,
            {19, 70, 174, 10}}}}},
        {IDD_SOUND_FONTS,
         {"SoundFont Banks", DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU, {0, 0, 300, 180},
          "MS Shell Dlg", 8,
          {{"ListBox", "", IDC_SOUND_FONT_ROWS,
            LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP,
            {7, 7, 220, 166}},
           {"Button", "Закрыть", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {236, 7, 57, 14}},
           {"Button", "Присоединить...", IDC_SOUND_FONT_ATTACH, BS_PUSHBUTTON | WS_TABSTOP, {236, 27, 57, 14}},
           {"Button", "Отсоединить", IDC_SOUND_FONT_DETACH, BS_PUSHBUTTON | WS_TABSTOP, {236, 45, 57, 14}},
           {"Button", "Размещение...", IDC_SOUND_FONT_LOCATIONS, BS_PUSHBUTTON | WS_TABSTOP, {236, 63, 57, 14}},
           {"Button", "Помощь", IDC_SOUND_FONT_HELP, BS_PUSHBUTTON | WS_TABSTOP, {236, 159, 57, 14}}}}},
    };
    GetResources().RegisterDialogs("plugins ui", kDialogs);
}
