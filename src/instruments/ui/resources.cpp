#include "instruments/ui/AssignInstrumentsDlg.h"
#include "platform/base/MessageBox.h"
#include "platform/resources/Resources.h"
#include "platform/ui/CtrlDefs.h"
#include "shell/ui/resources.h"

void RegisterInstrumentsUiResources()
{
    static const CDialogResource kDialogs[] = {
        {IDD_ASSIGN_INSTRUMENTS,
         {"Связь инструментов", DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU, {0, 0, 330, 220},
          "MS Shell Dlg", 8,
          {{"Static", "Выберите один или более назначений Вывод/Канал, Затем нажмите на Инструмент.", -1, SS_LEFT,
            {7, 7, 316, 10}},
           {"Static", "Вывод/Канал:", -1, SS_LEFT, {7, 22, 130, 9}},
           {"ListBox", "", IDC_ASSIGN_ROWS,
            LBS_NOTIFY | LBS_EXTENDEDSEL | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP, {7, 32, 130, 140}},
           {"Static", "Использовать инструмент:", -1, SS_LEFT, {170, 22, 153, 9}},
           {"ListBox", "", IDC_ASSIGN_INSTRUMENTS,
            LBS_NOTIFY | LBS_SORT | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP, {170, 32, 153, 140}},
           {"Button", "Сохранить изменения для следующей сессии", IDC_ASSIGN_SAVE, BS_AUTOCHECKBOX | WS_TABSTOP,
            {7, 180, 200, 10}},
           {"Button", "Определить", IDC_ASSIGN_DEFINE, BS_PUSHBUTTON | WS_TABSTOP, {7, 199, 55, 14}},
           {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {156, 199, 50, 14}},
           {"Button", "Отмена", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, {212, 199, 50, 14}},
           {"Button", "Помощь", ID_HELP, BS_PUSHBUTTON | WS_TABSTOP, {273, 199, 50, 14}}}}},
    };
    GetResources().RegisterDialogs("instruments", kDialogs);
}
