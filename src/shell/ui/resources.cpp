#include "shell/ui/resources.h"

#include <array>
#include <iterator>

#include "automation/Z9Device.h"
#include "platform/base/MessageBox.h"
#include "platform/resources/AcceleratorText.h"
#include "platform/resources/MenuResources.h"
#include "platform/resources/Resources.h"
#include "platform/ui/CtrlDefs.h"
#include "shell/resources.h"
#include "shell/ui/ChildFrame.h"
#include "shell/ui/HardwareState.h"
#include "shell/ui/DropoutDlg.h"
#include "shell/ui/FileExportAudioDlg.h"
#include "shell/ui/FileNewDlg.h"
#include "shell/ui/FileOpenDlg.h"
#include "shell/ui/FileSaveDlg.h"
#include "shell/ui/MarkMidiDlg.h"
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
        {IDS_RESET_NOTE_OFFS, "Reset: Sending Note Off Messages..."},
        {IDS_RESET_CONTROLLERS, "Reset: Wheels, Pedals, Controllers..."},
        {IDS_RESET_TITLE, "Reset Button"},
        {ID_TRANSPORT_RESET, "Stop and silence any stuck notes"},
        {IDS_SWITCH_TO_SMPTE, "SMPTE/MTC timecode detected!\n\nSwitch clock source to SMPTE/MTC and start playback?"},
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
        {IDD_MARK_MIDI,
         {"Опции MIDI-файла", DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU, {0, 0, 196, 62}, "MS Shell Dlg", 8,
          {{"Button", "Пометить для Microsoft Media Player", IDC_MARK_MEDIA_PLAYER, BS_AUTOCHECKBOX | WS_TABSTOP,
            {7, 10, 182, 10}},
           {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {30, 41, 50, 14}},
           {"Button", "Отмена", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, {84, 41, 50, 14}},
           {"Button", "Справка", ID_HELP, BS_PUSHBUTTON | WS_TABSTOP, {138, 41, 50, 14}}}}},
        // The extension templates of the file dialogs sit below the dialogs' own controls.
        {IDD_FILE_SAVE_OPTIONS,
         {"", WS_CHILD | DS_CONTROL, {0, 0, 320, 20}, "MS Shell Dlg", 8,
          {{"Button", "", IDC_SAVE_OPTIONS, BS_PUSHBUTTON | WS_TABSTOP, {256, 2, 57, 14}}}}},
        {IDD_FILE_OPEN_FOLDERS,
         {"", WS_CHILD | DS_CONTROL, {0, 0, 320, 22}, "MS Shell Dlg", 8,
          {{"Static", "Перейти к папке:", -1, SS_LEFT, {7, 6, 56, 8}},
           {"ComboBox", "", IDC_OPEN_FOLDER_LIST, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, {66, 4, 180, 60}}}}},
        {IDD_FILE_EXPORT_AUDIO,
         {"", WS_CHILD | DS_CONTROL, {0, 0, 320, 120}, "MS Shell Dlg", 8,
          {{"Static", "Шина источник:", -1, SS_LEFT, {7, 4, 100, 8}},
           {"ListBox", "", IDC_EXPORT_SOURCES, LBS_EXTENDEDSEL | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP,
            {7, 14, 100, 84}},
           {"Button", "Каждый источник разделяет микс", IDC_EXPORT_EACH_SOURCE, BS_AUTOCHECKBOX | WS_TABSTOP,
            {7, 102, 140, 10}},
           {"Static", "Формат:", -1, SS_LEFT, {114, 6, 50, 8}},
           {"ComboBox", "", IDC_EXPORT_LAYOUT, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, {166, 4, 147, 60}},
           {"Static", "Глубина бит:", -1, SS_LEFT, {114, 22, 50, 8}},
           {"ComboBox", "", IDC_EXPORT_BIT_DEPTH, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, {166, 20, 40, 40}},
           {"Button", "Включить смешение", -1, BS_GROUPBOX, {114, 36, 199, 76}},
           {"Button", "Приглушить/Соло", IDC_EXPORT_MUTE_SOLO, BS_AUTOCHECKBOX | WS_TABSTOP, {120, 48, 62, 10}},
           {"Button", "Авто. трека", IDC_EXPORT_TRACK_AUTOMATION, BS_AUTOCHECKBOX | WS_TABSTOP, {184, 48, 62, 10}},
           {"Button", "Авто. клипа", IDC_EXPORT_CLIP_AUTOMATION, BS_AUTOCHECKBOX | WS_TABSTOP, {248, 48, 62, 10}},
           {"Button", "Дополнительно", IDC_EXPORT_ADDITIONAL, BS_AUTOCHECKBOX | WS_TABSTOP, {120, 64, 62, 10}},
           {"Button", "Авто. FX", IDC_EXPORT_EFFECT_AUTOMATION, BS_AUTOCHECKBOX | WS_TABSTOP, {184, 64, 62, 10}},
           {"Button", "Основная Авто.", IDC_EXPORT_MAIN_AUTOMATION, BS_AUTOCHECKBOX | WS_TABSTOP, {248, 64, 62, 10}},
           {"Button", "FX Трека", IDC_EXPORT_TRACK_EFFECTS, BS_AUTOCHECKBOX | WS_TABSTOP, {120, 80, 62, 10}},
           {"Button", "Возвращение", IDC_EXPORT_RETURNS, BS_AUTOCHECKBOX | WS_TABSTOP, {184, 80, 62, 10}},
           {"Button", "Лучший FX", IDC_EXPORT_TOP_EFFECTS, BS_AUTOCHECKBOX | WS_TABSTOP, {248, 80, 62, 10}}}}},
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

    // The hardware device's popup: its window commands, handled by the console's windows and
    // removed with the popup while the device is not present.
    const CMenuTemplateItem deviceMenu =
        MenuPopup("Halbrek Z-9", {MenuItem("Смешевание устройствами...", ID_Z9_MIXER_WINDOW),
                                  MenuItem("Эффекты...", ID_Z9_EFFECT_WINDOW),
                                  MenuItem("Цифровая защита копирования...", ID_Z9_COPY_PROTECT)});
    // Without a project only new, open and exit make sense.
    CMenuTemplate mainMenu = {
        MenuPopup("&Файл", {MenuItem("&Создать", ID_FILE_NEW),
                            MenuItem("Создать по &шаблону...", ID_FILE_NEW_FROM_TEMPLATE),
                            MenuItem("&Открыть...", ID_FILE_OPEN), MenuSeparator(),
                            MenuItem("Последний файл", ID_FILE_MRU_FILE1), MenuSeparator(),
                            MenuItem("В&ыход", ID_APP_EXIT)}),
        deviceMenu,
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
        MenuPopup("&Вид", {MenuItem("События", ID_VIEW_EVENT_LIST), MenuItem("Информация...", ID_VIEW_FILE_INFO),
                           MenuItem("Темп", ID_VIEW_TEMPO), MenuItem("Показать Время", ID_VIEW_BIG_TIME),
                           MenuItem("Видео", ID_VIEW_VIDEO)}),
        MenuPopup("&Транспорт", {MenuItem("Следующий маркер", ID_TRANSPORT_NEXT_MARKER),
                                 MenuItem("Предыдущий маркер", ID_TRANSPORT_PREVIOUS_MARKER), MenuSeparator(),
                                 MenuItem("Цикл вкл/выкл", ID_TRANSPORT_LOOP),
                                 MenuItem("Цикл по выделению", ID_TRANSPORT_LOOP_FROM_SELECTION),
                                 MenuItem("Цикл / Автоперемещение...", ID_TRANSPORT_LOOP_OPTIONS), MenuSeparator(),
                                 MenuItem("Пробивание вкл/выкл", ID_TRANSPORT_PUNCH),
                                 MenuItem("Пробивание по выделению", ID_TRANSPORT_PUNCH_FROM_SELECTION),
                                 MenuItem("Опции записи...", ID_TRANSPORT_RECORD_OPTIONS), MenuSeparator(),
                                 MenuItem("Сброс", ID_TRANSPORT_RESET)}),
        deviceMenu,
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
