#include "shell/ui/resources.h"
#include "uikit/ui/resources.h"

#include <array>
#include <iterator>

#include "automation/Z9Device.h"
#include "platform/base/MessageBox.h"
#include "platform/resources/AcceleratorText.h"
#include "platform/resources/MenuResources.h"
#include "platform/resources/Resources.h"
#include "platform/ui/CView.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/WinDefs.h"
#include "shell/EditCommandIds.h"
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
#include "shell/ui/MainStatusBar.h"
#include "shell/ui/RecentFileList.h"
#include "shell/ui/TransportCommands.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/ZentrickDocTemplate.h"

namespace {

constexpr WORD kVkF4 = VK_F1 + 3;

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
        {IDS_AUDIO_ENGINE_START, "Запустить Звук"},
        {IDS_AUDIO_ENGINE_STOP, "Остановить Звук"},
        {ID_AUTOMATION_SNAPSHOT, "Take an automation snapshot of all armed controls"},
        {ID_AUTOMATION_PLAYBACK, "Enable\\Disable playback of automation"},
        {IDS_RECORDED_CLIP, "Запись"},
        {IDS_TAKE_NUMBER, "Take %d"},
        {IDS_SPLITTING_TRACKS, "Splitting tracks...."},
        {IDS_RECORDING_DISK_FULL, "Unable to save entire recording.  The audio disk may be full."},
        {IDS_GOTO_TIME_TITLE, "Перейти"},
        {IDS_GOTO_TIME_LABEL, "Время:"},
        {ID_GOTO_TIME, "Перейти к заданному времени\nПерейти"},
        {IDS_AUTOMATIC_PUNCH_WIPE, "Автоматически"},
        {IDS_ZAPPED_LOOP_TAKE, "Zapped loop record take"},
        {IDS_SHELL_OUT_OF_MEMORY, "Out of memory."},
        {IDS_COUNT_IN, "Count in"},
        {IDS_CHASING_TO, "Chasing to"},
        {IDS_WAIT_MIDI_SYNC, "Waiting for MIDI Sync"},
        {IDS_WAIT_SMPTE_24, "Waiting for 24 Frame SMPTE/MTC"},
        {IDS_WAIT_SMPTE_25, "Waiting for 25 Frame SMPTE/MTC"},
        {IDS_WAIT_SMPTE_30, "Waiting for 30 Frame (Nondrop) SMPTE/MTC"},
        {IDS_WAIT_SMPTE_30_DROP, "Waiting for 30 Drop-frame SMPTE/MTC"},
        {IDS_START_WAIT, "Нажмите ESCAPE для отмены... %s"},
        {ID_TRANSPORT_PLAY_MTC, "Playback started by MTC"},
        {ID_TRANSPORT_REJECT_TAKE, "Reject the last loop recording take, if any"},
        {ID_TRANSPORT_RECORD_AUTOMATION, "Записать автоматизацию\nЗапись автоматизации"},
        {IDS_SWITCH_TO_SMPTE, "SMPTE/MTC timecode detected!\n\nSwitch clock source to SMPTE/MTC and start playback?"},
        {IDS_TOOLBAR_STANDARD, "Стандарт"},
        {IDS_TOOLBAR_NOW, "Позиция"},
        {IDS_TOOLBAR_TRANSPORT, "Транспорт"},
        {IDS_TOOLBAR_MARKERS, "Маркеры"},
        {IDS_TOOLBAR_SELECT, "Выбор"},
        {IDS_TOOLBAR_LOOP, "Цикл / Автоперемещение"},
        {IDS_TOOLBAR_VIEW, "Вид"},
        {IDS_TOOLBAR_TEMPO, "Темп"},
        {IDS_TOOLBAR_METRONOME, "Метроном"},
        {IDS_TOOLBAR_RECORD, "Запись"},
        {IDS_TOOLBAR_PLAYBACK_STATE, "Состояние воспроизведения"},
        {ID_VIEW_TOOLBAR_STANDARD, "Показать или скрыть панель Стандарт\nСтандарт"},
        {ID_VIEW_TOOLBAR_NOW, "Показать или скрыть панель Позиция\nПозиция"},
        {ID_VIEW_TOOLBAR_TRANSPORT, "Показать или скрыть панель Транспорт\nТранспорт"},
        {ID_VIEW_TOOLBAR_MARKERS, "Показать или скрыть панель Маркеры\nМаркеры"},
        {ID_VIEW_TOOLBAR_SELECT, "Показать или скрыть панель Выбор\nВыбор"},
        {ID_VIEW_TOOLBAR_LOOP, "Показать или скрыть панель Цикл\nЦикл"},
        {ID_VIEW_TOOLBAR_VIEW, "Показать или скрыть панель Вид\nВид"},
        {ID_VIEW_TOOLBAR_TEMPO, "Показать или скрыть панель Темп\nТемп"},
        {ID_VIEW_TOOLBAR_METRONOME, "Показать или скрыть панель Метроном\nМетроном"},
        {ID_VIEW_TOOLBAR_RECORD, "Показать или скрыть панель Запись\nЗапись"},
        {ID_VIEW_TOOLBAR_PLAYBACK_STATE, "Показать или скрыть панель Состояние воспроизведения\nСостояние"},
        {ID_EDIT_CUT, "Вырезать выделенное в буфер обмена\nВырезать"},
        {ID_EDIT_COPY, "Копировать выделенное в буфер обмена\nКопировать"},
        {ID_EDIT_UNDO, "Отменить последнее действие\nОтменить"},
        {ID_EDIT_REDO, "Повторить отменённое действие\nПовторить"},
        {ID_TRANSPORT_REWIND, "Перейти к началу\nВ начало"},
        {ID_TRANSPORT_PLAY, "Начать или остановить воспроизведение\nВоспроизведение"},
        {ID_TRANSPORT_STOP, "Остановить воспроизведение\nСтоп"},
        {ID_TRANSPORT_RECORD, "Начать запись\nЗапись"},
        {ID_GOTO_PREVIOUS_MEASURE, "Перейти к предыдущему такту\nПредыдущий такт"},
        {ID_GOTO_NEXT_MEASURE, "Перейти к следующему такту\nСледующий такт"},
        {ID_GOTO_END, "Перейти к концу\nВ конец"},
        {ID_MUTE_ALL, "Приглушить или включить все треки\nПриглушить все"},
        {ID_SOLO_ALL, "Соло всех треков или снять его\nСоло все"},
        {ID_ARM_ALL, "Подготовить все треки к записи или снять подготовку\nПодготовить все"},
        {ID_MONO_PLAYBACK, "Воспроизводить в моно\nМоно"},
        {ID_HELP_FINDER, "Открыть справку программы\nРазделы справки"},
        {ID_FILE_PRINT, "Напечатать активное окно\nПечать"},
        {ID_HELP_README, "Открыть файл с последними сведениями о программе\nПрочтите меня"},
        {ID_HELP_WEB_SITE, "Открыть сайт Zentrick в браузере\nZentrick в Интернете"},
        {IDS_README_MISSING, "Cannot find the README.RTF file."},
        {IDS_README_FAILED, "Unknown error trying to open README.RTF."},
        {IDS_README_FILE, "README.txt"},
        {IDS_WEB_SITE_DEFAULT, "https://www.zentrick.example/"},
        {ID_INDICATOR_METERS, "Нагрузка процессора и диска"},
        {IDS_METER_CPU, "CPU: %02d%%"},
        {IDS_METER_CPU_OVERLOAD, "CPU: Внимание"},
        {IDS_METER_DISK, "Диск: %02d%%"},
        {IDS_METER_DISK_OVERLOAD, "Диск: Внимание"},
        {IDS_PANE_DROPOUT, "DROPOUT"},
        {IDS_PANE_MUTED, "Приглушить"},
        {IDS_PANE_SOLOED, "Соло"},
        {IDS_PANE_ARMED, "Arm"},
        {IDS_PANE_AUDIO_STOPPED, "Звук Остановлен"},
        {IDS_PANE_AUDIO_RUNNING, "Звук Запущен"},
        {IDS_PANE_DISK_FREE, "Диск: %dMB (%d%%)"},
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
        {FVIRTKEY, VK_F1, ID_HELP_FINDER},
        {FVIRTKEY, VK_SPACE, ID_TRANSPORT_PLAY},
        {FVIRTKEY, 'R', ID_TRANSPORT_RECORD},
        {FVIRTKEY, 'W', ID_TRANSPORT_REWIND},
        {FVIRTKEY | FALT, '3', ID_VIEW_CONSOLE},
    };
    static const ACCEL kProjectKeys[] = {
        {FVIRTKEY | FCONTROL, 'S', ID_FILE_SAVE},
        {FVIRTKEY | FCONTROL, 'P', ID_FILE_PRINT},
        {FVIRTKEY | FCONTROL, kVkF4, ID_FILE_CLOSE},
        {FVIRTKEY | FCONTROL, 'Z', ID_EDIT_UNDO},
        {FVIRTKEY | FCONTROL, 'Y', ID_EDIT_REDO},
        {FVIRTKEY | FCONTROL, 'X', ID_EDIT_CUT},
        {FVIRTKEY | FCONTROL, 'C', ID_EDIT_COPY},
        {FVIRTKEY | FCONTROL, 'V', ID_EDIT_PASTE},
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
    // The tool bars' visibility, in both frames' View menus.
    const CMenuTemplateItem toolBarsMenu = MenuPopup(
        "Панели инструментов",
        {MenuItem("Стандарт", ID_VIEW_TOOLBAR_STANDARD), MenuItem("Позиция", ID_VIEW_TOOLBAR_NOW),
         MenuItem("Транспорт", ID_VIEW_TOOLBAR_TRANSPORT), MenuItem("Маркеры", ID_VIEW_TOOLBAR_MARKERS),
         MenuItem("Выбор", ID_VIEW_TOOLBAR_SELECT), MenuItem("Цикл / Автоперемещение", ID_VIEW_TOOLBAR_LOOP),
         MenuItem("Вид", ID_VIEW_TOOLBAR_VIEW), MenuItem("Темп", ID_VIEW_TOOLBAR_TEMPO),
         MenuItem("Метроном", ID_VIEW_TOOLBAR_METRONOME), MenuItem("Запись", ID_VIEW_TOOLBAR_RECORD),
         MenuItem("Состояние воспроизведения", ID_VIEW_TOOLBAR_PLAYBACK_STATE)});
    const CMenuTemplateItem optionsMenu = MenuPopup("&Опции", {MenuItem("MIDI Устройства...", ID_OPTIONS_MIDI_DEVICES)});
    const CMenuTemplateItem helpMenu = MenuPopup(
        "&Справка", {MenuItem("Разделы справки", ID_HELP_FINDER), MenuItem("Прочтите меня", ID_HELP_README), MenuItem("Zentrick в Интернете", ID_HELP_WEB_SITE)});
    // Without a project only new, open and exit make sense.
    CMenuTemplate mainMenu = {
        MenuPopup("&Файл", {MenuItem("&Создать", ID_FILE_NEW),
                            MenuItem("Создать по &шаблону...", ID_FILE_NEW_FROM_TEMPLATE),
                            MenuItem("&Открыть...", ID_FILE_OPEN), MenuSeparator(),
                            MenuItem("Последний файл", ID_FILE_MRU_FILE1), MenuSeparator(),
                            MenuItem("В&ыход", ID_APP_EXIT)}),
        MenuPopup("&Вид", {toolBarsMenu}),
        optionsMenu,
        deviceMenu,
        helpMenu,
    };
    AddAcceleratorTexts(mainMenu, {&mainKeys});
    GetResources().RegisterMenu("shell", IDR_MAINFRAME, mainMenu);
    CMenuTemplate projectMenu = {
        MenuPopup("&Файл", {MenuItem("&Создать", ID_FILE_NEW),
                            MenuItem("Создать по &шаблону...", ID_FILE_NEW_FROM_TEMPLATE),
                            MenuItem("&Открыть...", ID_FILE_OPEN), MenuItem("&Закрыть", ID_FILE_CLOSE),
                            MenuSeparator(), MenuItem("Со&хранить", ID_FILE_SAVE),
                            MenuItem("Сохранить &как...", ID_FILE_SAVE_AS), MenuSeparator(),
                            MenuItem("&Печать...", ID_FILE_PRINT), MenuSeparator(),
                            MenuItem("Последний файл", ID_FILE_MRU_FILE1), MenuSeparator(),
                            MenuItem("В&ыход", ID_APP_EXIT)}),
        MenuPopup("&Правка",
                  {MenuItem("Отменить", ID_EDIT_UNDO), MenuItem("Вернуть", ID_EDIT_REDO),
                   MenuItem("История...", ID_EDIT_HISTORY), MenuSeparator(),
                   MenuItem("Вырезать...", ID_EDIT_CUT), MenuItem("Копировать...", ID_EDIT_COPY),
                   MenuItem("Вставить...", ID_EDIT_PASTE), MenuItem("Удалить...", ID_EDIT_DELETE), MenuSeparator(),
                   MenuItem("Разбить...", ID_EDIT_SPLIT_CLIPS), MenuItem("Отвязать...", ID_EDIT_UNLINK_CLIPS),
                   MenuSeparator(),
                   MenuPopup("Выделение",
                             {MenuItem("Все", ID_SELECT_ALL), MenuItem("Нет", ID_SELECT_NONE),
                              MenuItem("По фильтру...", ID_SELECT_BY_FILTER),
                              MenuItem("По времени...", ID_SELECT_BY_TIME), MenuSeparator(),
                              MenuItem("От = Текущее", ID_SELECT_FROM_NOW), MenuItem("До = Текущее", ID_SELECT_THRU_NOW),
                              MenuItem("От = Начало", ID_SELECT_FROM_START), MenuItem("До = Конец", ID_SELECT_THRU_END),
                              MenuSeparator(),
                              MenuItem("Выбрать границы дорожек с выбранными клипами",
                                       ID_SELECT_ENVELOPES_WITH_CLIPS)}),
                   MenuSeparator(), MenuItem("Принять орнамент", ID_EDIT_APPLY_TRIMMING)}),
        MenuPopup("Вставка", {MenuItem("Ряд контроллеров...", ID_INSERT_CONTROLLERS),
                              MenuItem("Вставить время/Размеры...", ID_INSERT_TIME)}),
        MenuPopup("&Вид", {MenuItem("События", ID_VIEW_EVENT_LIST), MenuItem("Пианино", ID_VIEW_PIANO_ROLL),
                           MenuItem("Нотный Стан", ID_VIEW_STAFF), MenuItem("Консоль", ID_VIEW_CONSOLE),
                           MenuItem("Информация...", ID_VIEW_FILE_INFO),
                           MenuItem("Темп", ID_VIEW_TEMPO), MenuItem("Показать Время", ID_VIEW_BIG_TIME),
                           MenuItem("Видео", ID_VIEW_VIDEO), MenuSeparator(), toolBarsMenu}),
        MenuPopup("&Транспорт", {MenuItem("&Воспроизведение", ID_TRANSPORT_PLAY), MenuItem("&Стоп", ID_TRANSPORT_STOP),
                                 MenuItem("&Перемотка", ID_TRANSPORT_REWIND),
                                 MenuItem("Перейти к времени...", ID_GOTO_TIME), MenuItem("&Запись", ID_TRANSPORT_RECORD),
                                 MenuItem("Запись &автоматизации", ID_TRANSPORT_RECORD_AUTOMATION),
                                 MenuItem("Отменить последний дубль", ID_TRANSPORT_REJECT_TAKE), MenuSeparator(),
                                 MenuItem("Следующий маркер", ID_TRANSPORT_NEXT_MARKER),
                                 MenuItem("Предыдущий маркер", ID_TRANSPORT_PREVIOUS_MARKER), MenuSeparator(),
                                 MenuItem("Цикл вкл/выкл", ID_TRANSPORT_LOOP),
                                 MenuItem("Цикл по выделению", ID_SET_LOOP_POINTS),
                                 MenuItem("Цикл / Автоперемещение...", ID_AUTO_SHUTTLE), MenuSeparator(),
                                 MenuItem("Пробивание вкл/выкл", ID_TRANSPORT_PUNCH),
                                 MenuItem("Пробивание по выделению", ID_SET_PUNCH_POINTS),
                                 MenuItem("Опции записи...", ID_RECORD_OPTIONS), MenuSeparator(),
                                 MenuItem("Сброс", ID_TRANSPORT_RESET),
                                 MenuItem("Запустить Звук", ID_AUDIO_ENGINE_RUN), MenuSeparator(),
                                 MenuItem("Снимок автоматизации", ID_AUTOMATION_SNAPSHOT),
                                 MenuItem("Подготовить всю автоматизацию", ID_AUTOMATION_ARM_ALL),
                                 MenuItem("Снять подготовку автоматизации", ID_AUTOMATION_DISARM_ALL),
                                 MenuItem("Воспроизведение автоматизации", ID_AUTOMATION_PLAYBACK)}),
        optionsMenu,
        deviceMenu,
        helpMenu,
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

    // The main frame's tool bars; their pictures sit in the bitmaps that replace the
    // resources' own (black, grey, silver and white take the button colours).
    static const CToolBarResource kToolBars[] = {
        {IDR_TOOLBAR_STANDARD, {16, 15, {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_SEPARATOR, ID_EDIT_CUT, ID_EDIT_COPY,
                                         ID_EDIT_PASTE, ID_SEPARATOR, ID_EDIT_UNDO, ID_EDIT_REDO}}},
        {IDR_TOOLBAR_TRANSPORT, {16, 15, {ID_TRANSPORT_REWIND, ID_GOTO_PREVIOUS_MEASURE, ID_TRANSPORT_PLAY,
                                          ID_TRANSPORT_STOP, ID_TRANSPORT_RECORD, ID_GOTO_NEXT_MEASURE, ID_GOTO_END}}},
        {IDR_TOOLBAR_VIEW, {16, 15, {ID_VIEW_BIG_TIME, ID_VIEW_VIDEO, ID_VIEW_FILE_INFO}}},
        {IDR_TOOLBAR_PLAYBACK_STATE, {16, 15, {ID_MUTE_ALL, ID_SOLO_ALL, ID_ARM_ALL, ID_SEPARATOR, ID_MONO_PLAYBACK}}},
    };
    GetResources().RegisterToolBars("shell", kToolBars);
    // New, open, save; cut, copy, paste; undo, redo.
    static const char kStandardPixels[] =
        "77700000000077777777777777777777777777777777777777777777777777777777777777777777777770000777777777777777777777777777777777777777"
        "7770FFFFFFF007777777777770007777700000000000007777770777770777770000000077777777700000BB0000077777777777777777777777777777777777"
        "7770FFFFFFF0F0777777777707770707704400000000407777770777770777770FFFFFF007777777033300000033077777770777777777777777777777707777"
        "7770FFFFFFF000077777777777777007704400000000407777770777770777770F000FF0F07777770330BBBBBB03077777700777777777777777777777700777"
        "7770FFFFFFFFFF077000777777770007704400000000407777770077700777770FFFFFF000000000033000000003007777040000000077777777000000004007"
        "7770FFFFFFFFFF070BFB000000077777704400000000407777777077707777770F0000000FFFFFF00330FFFFFF0F007770444444444477777777444444444407"
        "7770FFFFFFFFFF070FBFBFBFBF077777704444444444407777777007007777770FFFFFF0F000FF0003330FFFFF0FF07777040000000477777777400000004077"
        "7770FFFFFFFFFF070BFBFBFBFB077777704444444444407777777700077777770F00000FFFFFF0F00330F00F0F00000777700777770477777777407777700777"
        "7770FFFFFFFFFF070FBFB00000000077704400000004407777777770777777770FFFFFF0F000000F0330FFFFFFFFFF0777770777770477777777407777707777"
        "7770FFFFFFFFFF070BFB033333333077704400004404407777777740477777770F00000FFFFFFFF00330F0000000FF0777777777770477777777407777777777"
        "7770FFFFFFFFFF070FB0333333330777704400004404407777774440444777770FFFFFF0F000000F0330FFFFFFFFFF0777777777704777777777740777777777"
        "7770FFFFFFFFFF070B03333333307777704400004404407777747747477477770000000FFFFFFFF00330F0000000FF0777777777047777777777774077777777"
        "7770FFFFFFFFFF0700333333330777777704000000000077777477474774777777777770F000000F0330FFFFFFFFFF0777777700477777777777777400777777"
        "777000000000000700000000000777777770000000000077777477474774777777777770FFFFFFFF000000000000000077777777777777777777777777777777"
        "77777777777777777777777777777777777777777777777777774477744777777777777000000000777777777777777777777777777777777777777777777777";
    // Rewind, previous measure, play, stop, record, next measure, end.
    static const char kTransportPixels[] =
        "7777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777"
        "7777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777"
        "7777777777777777777777777777777777777077777777777777777777777777777777777777777777777777777777777777777777777777"
        "7700777770777770777007777777077777777007777777777777000000007777777777000077777777707777777007770777770777770077"
        "77007777007777007770077777700777777770A0777777777777000000007777777700999900777777700777777007770077770077770077"
        "77007770007770007770077777000777777770AA077777777777000000007777777709999990777777700077777007770007770007770077"
        "77007700007700007770077770000777777770AAA07777777777000000007777777099999999077777700007777007770000770000770077"
        "77007000007000007770077700000777777770AAAA0777777777000000007777777099999999077777700000777007770000070000070077"
        "77007700007700007770077770000777777770AAA07777777777000000007777777099999999077777700007777007770000770000770077"
        "77007770007770007770077777000777777770AA077777777777000000007777777709999990777777700077777007770007770007770077"
        "77007777007777007770077777700777777770A0777777777777000000007777777700999900777777700777777007770077770077770077"
        "7700777770777770777007777777077777777007777777777777777777777777777777000077777777707777777007770777770777770077"
        "7777777777777777777777777777777777777077777777777777777777777777777777777777777777777777777777777777777777777777"
        "7777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777"
        "7777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777";
    // Big time, video, file information.
    static const char kViewPixels[] =
        "777777777777777777777777777777777777777777777777"
        "777770000007777777777777777777777777744444477777"
        "77700FFFFFF00777700000000000777777744FFFFFF44777"
        "770FFFF0FFFFF077708F8F8F8F807777774FFFF44FFFF477"
        "770FFFF0FFFFF0777000000000007700774FFFF44FFFF477"
        "70FFFFF0FFFFFF0770CCCCCCCCC0700074FFFFFFFFFFFF47"
        "70FFFFF0FFFFFF0770CCCCCCCCC0000074FFFF444FFFFF47"
        "70FFFFF0000FFF0770CCCCCCCCC0000074FFFFF44FFFFF47"
        "70FFFFFFFFFFFF0770CCCCCCCCC0000074FFFFF44FFFFF47"
        "70FFFFFFFFFFFF0770CCCCCCCCC0700074FFFFF44FFFFF47"
        "770FFFFFFFFFF0777000000000007700774FFF4444FFF477"
        "770FFFFFFFFFF077708F8F8F8F807777774FFFFFFFFFF477"
        "77700FFFFFF00777700000000000777777744FFFFFF44777"
        "777770000007777777777777777777777777744444477777"
        "777777777777777777777777777777777777777777777777";
    // Mute, solo and arm all; mono.
    static const char kPlaybackStatePixels[] =
        "7777777777777777777777777777777777777777777777777777777777777777"
        "7777777777777777777777777777777777777777777777777777777777777777"
        "7700000000000777770000000000077777000000000007777777777770777777"
        "770BBBBBBBBB0777770AAAAAAAAA077777099999999907777777777700777777"
        "770B0BBBBB0B0777770AAA0000AA0777770900009999077777777770F0777777"
        "770B00BBB00B0777770AA0AAAAAA077777090999099907777770000FF0777777"
        "770B0B0B0B0B0777770AA0AAAAAA077777090999099907777770FF0FF0777777"
        "770B0BB0BB0B0777770AAA000AAA077777090000999907777770FF0FF0777777"
        "770B0BBBBB0B0777770AAAAAA0AA077777090909999907777770FF0FF0777777"
        "770B0BBBBB0B0777770AAAAAA0AA077777090990999907777770000FF0777777"
        "770BBBBBBBBB0777770AA0000AAA0777770909990999077777777770F0777777"
        "7700000000000777770000000000077777000000000007777777777700777777"
        "7777777777777777777777777777777777777777777777777777777770777777"
        "7777777777777777777777777777777777777777777777777777777777777777"
        "7777777777777777777777777777777777777777777777777777777777777777";
    static const CBitmapResource kToolBarBitmaps[] = {
        {IDB_TOOLBAR_STANDARD_256, 128, 15, kSixteenColourTable, kStandardPixels},
        {IDB_TOOLBAR_TRANSPORT_256, 112, 15, kSixteenColourTable, kTransportPixels},
        {IDB_TOOLBAR_VIEW_256, 48, 15, kSixteenColourTable, kViewPixels},
        {IDB_TOOLBAR_PLAYBACK_STATE_256, 64, 15, kSixteenColourTable, kPlaybackStatePixels},
    };
    GetResources().RegisterBitmaps("shell", kToolBarBitmaps);
}
