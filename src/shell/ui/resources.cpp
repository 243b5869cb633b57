#include "shell/ui/resources.h"

#include <array>
#include <iterator>

#include "platform/base/MessageBox.h"
#include "platform/resources/AcceleratorText.h"
#include "platform/resources/MenuResources.h"
#include "platform/resources/Resources.h"
#include "platform/ui/CtrlDefs.h"
#include "shell/resources.h"
#include "shell/ui/ChildFrame.h"
#include "shell/ui/DropoutDlg.h"
#include "shell/ui/FileNewDlg.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/RecentFileList.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/ZentrickDocTemplate.h"

namespace {

constexpr WORD kVkF4 = 0x73;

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
        {ID_FILE_NEW_FROM_TEMPLATE, "Создать проект по шаблону\nПо шаблону"},
        {ID_FILE_MRU_FILE1, "Открыть этот проект"},
        {IDS_FLOAT_FRAME, "Включить плавающий"},
        {IDS_LOCK_CONTENTS, "Замкнуть содержание"},
        {IDS_DOCK_FRAME, "Отключить плавающий"},
    };
    GetResources().RegisterStrings("shell", kStrings);

    static const CDialogResource kDialogs[] = {
        {IDD_FILE_NEW,
         {"Новый файл проекта", DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU, {0, 0, 186, 110},
          "MS Shell Dlg", 8,
          {{"ListBox", "", IDC_FILE_NEW_TEMPLATES, LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER | WS_TABSTOP,
            {7, 7, 120, 96}},
           {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {134, 7, 45, 14}},
           {"Button", "Отмена", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, {134, 24, 45, 14}},
           {"Button", "Справка", ID_HELP, BS_PUSHBUTTON | WS_TABSTOP, {134, 41, 45, 14}}}}},
        // The audio dropout report: Help is its first button.
        {IDD_DROPOUT,
         {"Выпадение аудио сигнала", DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, {0, 0, 220, 74}, "MS Shell Dlg", 8,
          {{"Static", "Звуковое устройство не получило данные вовремя, и звук прервался.", -1, SS_LEFT, {7, 7, 206, 20}},
           {"Button", "Показывать постоянно.", IDC_DROPOUT_SHOW_ALWAYS, BS_AUTOCHECKBOX | WS_TABSTOP, {7, 32, 206, 10}},
           {"Button", "Помощь", IDOK, BS_PUSHBUTTON | WS_TABSTOP, {109, 53, 50, 14}},
           {"Button", "Закрыть", IDCANCEL, BS_DEFPUSHBUTTON | WS_TABSTOP, {163, 53, 50, 14}}}}},
    };
    GetResources().RegisterDialogs("shell", kDialogs);

    // The main window's keys reach the application's commands; a project window's reach its
    // document's.
    static const ACCEL kMainKeys[] = {
        {FVIRTKEY | FCONTROL, 'N', ID_FILE_NEW},
        {FVIRTKEY | FCONTROL, 'O', ID_FILE_OPEN},
    };
    static const ACCEL kProjectKeys[] = {
        {FVIRTKEY | FCONTROL, 'S', ID_FILE_SAVE},
        {FVIRTKEY | FCONTROL, kVkF4, ID_FILE_CLOSE},
    };
    GetResources().RegisterAccelerators("shell", IDR_MAIN_ACCELERATORS, kMainKeys);
    // The main frame's own table takes the main keys when the focus is in a window that does
    // not route keys through the application (a project window's plain view).
    GetResources().RegisterAccelerators("shell", IDR_MAINFRAME, kMainKeys);
    GetResources().RegisterAccelerators("shell", IDR_PROJECT, kProjectKeys);
    const CAcceleratorTable mainKeys(std::begin(kMainKeys), std::end(kMainKeys));
    const CAcceleratorTable projectKeys(std::begin(kProjectKeys), std::end(kProjectKeys));

    // Without a project only new, open and exit make sense.
    CMenuTemplate mainMenu = {
        MenuPopup("&Файл", {MenuItem("&Создать", ID_FILE_NEW),
                            MenuItem("Создать по &шаблону...", ID_FILE_NEW_FROM_TEMPLATE),
                            MenuItem("&Открыть...", ID_FILE_OPEN), MenuSeparator(),
                            MenuItem("Последний файл", ID_FILE_MRU_FILE1), MenuSeparator(),
                            MenuItem("В&ыход", ID_APP_EXIT)}),
    };
    AddAcceleratorTexts(mainMenu, {&mainKeys});
    GetResources().RegisterMenu("shell", IDR_MAINFRAME, mainMenu);
    CMenuTemplate projectMenu = {
        MenuPopup("&Файл", {MenuItem("&Создать", ID_FILE_NEW),
                            MenuItem("Создать по &шаблону...", ID_FILE_NEW_FROM_TEMPLATE),
                            MenuItem("&Открыть...", ID_FILE_OPEN), MenuItem("&Закрыть", ID_FILE_CLOSE),
                            MenuSeparator(), MenuItem("Со&хранить", ID_FILE_SAVE),
                            MenuItem("Сохранить &как...", ID_FILE_SAVE_AS), MenuSeparator(),
                            MenuItem("Последний файл", ID_FILE_MRU_FILE1), MenuSeparator(),
                            MenuItem("В&ыход", ID_APP_EXIT)}),
        MenuPopup("&Вид", {MenuItem("Информация...", ID_VIEW_FILE_INFO), MenuItem("Big Time", ID_VIEW_BIG_TIME)}),
    };
    AddAcceleratorTexts(projectMenu, {&mainKeys, &projectKeys});
    GetResources().RegisterMenu("shell", IDR_PROJECT, projectMenu);

    // The lock button's pictures: black, dark grey, light grey (the face) and white take the
    // button colours when loaded.
    constexpr std::array<COLORREF, 16> kLockColors = {RGB(0, 0, 0), RGB(128, 128, 128), RGB(192, 192, 192),
                                                      RGB(255, 255, 255)};
    static const CBitmapResource kBitmaps[] = {
        {IDB_LOCKED_SMALL, 16, 14, kLockColors,
            "2222222222222222"
            "2222220000222222"
            "2222202222022222"
            "2222202222022222"
            "2222202222022222"
            "2222000000000222"
            "2222033333310222"
            "2222033303310222"
            "2222033303310222"
            "2222033333310222"
            "2222011111110222"
            "2222000000000222"
            "2222222222222222"
            "2222222222222222"},
        {IDB_UNLOCKED_SMALL, 16, 14, kLockColors,
            "2222220000222222"
            "2222202222022222"
            "2222202222022222"
            "2222222222022222"
            "2222222222022222"
            "2222000000000222"
            "2222033333310222"
            "2222033303310222"
            "2222033303310222"
            "2222033333310222"
            "2222011111110222"
            "2222000000000222"
            "2222222222222222"
            "2222222222222222"},
        {IDB_LOCKED_LARGE, 20, 18, kLockColors,
            "22222222222222222222"
            "22222222222222222222"
            "22222222222222222222"
            "22222222000022222222"
            "22222220222202222222"
            "22222220222202222222"
            "22222220222202222222"
            "22222200000000022222"
            "22222203333331022222"
            "22222203330331022222"
            "22222203330331022222"
            "22222203333331022222"
            "22222201111111022222"
            "22222200000000022222"
            "22222222222222222222"
            "22222222222222222222"
            "22222222222222222222"
            "22222222222222222222"},
        {IDB_UNLOCKED_LARGE, 20, 18, kLockColors,
            "22222222222222222222"
            "22222222222222222222"
            "22222222000022222222"
            "22222220222202222222"
            "22222220222202222222"
            "22222222222202222222"
            "22222222222202222222"
            "22222200000000022222"
            "22222203333331022222"
            "22222203330331022222"
            "22222203330331022222"
            "22222203333331022222"
            "22222201111111022222"
            "22222200000000022222"
            "22222222222222222222"
            "22222222222222222222"
            "22222222222222222222"
            "22222222222222222222"},
    };
    GetResources().RegisterBitmaps("shell", kBitmaps);
}
