#include "plugins/ui/resources.h"

#include "platform/resources/Resources.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/WinDefs.h"

void RegisterPluginsUiResources()
{
    static const CStringResource kStrings[] = {
        {IDS_MIX_NEW_TRACK, "<new>"},
    };
    GetResources().RegisterStrings("plugins ui", kStrings);

    static const CDialogResource kDialogs[] = {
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
    };
    GetResources().RegisterDialogs("plugins ui", kDialogs);
}
