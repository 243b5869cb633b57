#include "shell/ui/resources.h"

#include "platform/base/MessageBox.h"
#include "platform/resources/MenuResources.h"
#include "platform/resources/Resources.h"
#include "platform/ui/CtrlDefs.h"
#include "shell/resources.h"
#include "shell/ui/DropoutDlg.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/ZentrickDocTemplate.h"

namespace {

constexpr UINT ID_FILE_NEW = 0xE100;
constexpr UINT ID_FILE_OPEN = 0xE101;
constexpr UINT ID_FILE_CLOSE = 0xE102;
constexpr UINT ID_FILE_SAVE = 0xE103;
constexpr UINT ID_FILE_SAVE_AS = 0xE104;
constexpr UINT ID_APP_EXIT = 0xE141;

} // namespace

void RegisterShellUiResources()
{
    static const CStringResource kStrings[] = {
        {IDR_MAINFRAME, "Zentrick Tonvale"},
        {IDR_PROJECT, "\nTonvale\nTonvale\n\n.WRK\nZentrickProjectFile\nZentrick Document"},
        {ID_FILE_NEW, "Создать новый проект\nСоздать"},
        {ID_FILE_OPEN, "Открыть проект\nОткрыть"},
        {ID_FILE_CLOSE, "Закрыть проект\nЗакрыть"},
        {ID_FILE_SAVE, "Сохранить проект\nСохранить"},
        {ID_FILE_SAVE_AS, "Сохранить проект под другим именем\nСохранить как"},
        {ID_APP_EXIT, "Завершить работу программы\nВыход"},
    };
    GetResources().RegisterStrings("shell", kStrings);

    // Without a project only new, open and exit make sense.
    const CMenuTemplate mainMenu = {
        MenuPopup("&Файл", {MenuItem("&Создать", ID_FILE_NEW), MenuItem("&Открыть...", ID_FILE_OPEN),
                            MenuSeparator(), MenuItem("В&ыход", ID_APP_EXIT)}),
    };
    GetResources().RegisterMenu("shell", IDR_MAINFRAME, mainMenu);
    const CMenuTemplate projectMenu = {
        MenuPopup("&Файл", {MenuItem("&Создать", ID_FILE_NEW), MenuItem("&Открыть...", ID_FILE_OPEN),
                            MenuItem("&Закрыть", ID_FILE_CLOSE), MenuSeparator(),
                            MenuItem("Со&хранить", ID_FILE_SAVE),
                            MenuItem("Сохранить &как...", ID_FILE_SAVE_AS), MenuSeparator(),
                            MenuItem("В&ыход", ID_APP_EXIT)}),
    };
    GetResources().RegisterMenu("shell", IDR_PROJECT, projectMenu);

    // The audio dropout report: Help is its first button.
    static const CDialogResource kDialogs[] = {
        {IDD_DROPOUT,
         {"Выпадение аудио сигнала", DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, {0, 0, 220, 74}, "MS Shell Dlg", 8,
          {{"Static", "Звуковое устройство не получило данные вовремя, и звук прервался.", -1, SS_LEFT, {7, 7, 206, 20}},
           {"Button", "Показывать постоянно.", IDC_DROPOUT_SHOW_ALWAYS, BS_AUTOCHECKBOX | WS_TABSTOP, {7, 32, 206, 10}},
           {"Button", "Помощь", IDOK, BS_PUSHBUTTON | WS_TABSTOP, {109, 53, 50, 14}},
           {"Button", "Закрыть", IDCANCEL, BS_DEFPUSHBUTTON | WS_TABSTOP, {163, 53, 50, 14}}}}},
    };
    GetResources().RegisterDialogs("shell", kDialogs);
}
