/*
 * Hands the shell's strings, dialogs, keyboard tables, menus, bitmaps and tool bars to the shared
 * resource store under the owner name "shell", doing in code what a Windows resource script would
 * do. Frames, dialogs and the document template later find them by id, so this has to run before
 * the first of them is loaded. Most of the data sits in static tables; the menus are built as
 * values instead, since key names are added to them before they are registered. The parts are tied
 * together by command ids: the same id joins a menu item, a key, a tool-bar button and a status
 * text. Tool bars and their pictures are tied by order as well, each picture strip following its
 * bar's button order.
 */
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
#include "plugins/SoundFontBanks.h"
#include "shell/EditCommandIds.h"
#include "shell/ui/AboutDlg.h"
#include "shell/resources.h"
#include "shell/ui/ChildFrame.h"
#include "shell/ui/HardwareState.h"
#include "shell/ui/KeyBindings.h"
#include "shell/ui/DropoutDlg.h"
#include "shell/ui/SysxAutoSend.h"
#include "shell/ui/SysxSend.h"
#include "shell/ui/ExternalTools.h"
#include "shell/ui/FileExportAudioDlg.h"
#include "shell/ui/FileNewDlg.h"
#include "shell/ui/FileOpenDlg.h"
#include "shell/ui/FileSaveDlg.h"
#include "shell/ui/MarkMidiDlg.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/MainStatusBar.h"
#include "shell/ui/RecentFileList.h"
#include "shell/ui/ToolBarConsole.h"
#include "shell/ui/ToolbarDlg.h"
#include "shell/ui/TransportBar.h"
#include "shell/ui/TransportCommands.h"
#include "shell/ui/WindowLayouts.h"
#include "shell/ui/WindowLayoutsDlg.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/ZentrickDocTemplate.h"

namespace {

// The Track menu, whose items the track context menu repeats.
CMenuTemplateItem TrackMenuPopup(const char* pszName)
{
    // Builds a new tree on each call and is called twice: with a name for the project's menu bar,
    // and with an empty name for the track context menu. An item added here appears in both
    // places, so the two cannot drift apart. Only the menu bar's copy later passes through
    // AddAcceleratorTexts; the context menu is registered just as it is built here. The caller's
    // name goes on the outer popup only, and the inner Свойства popup keeps its own.
    return MenuPopup(pszName,
                     {MenuPopup("Свойства",
                                {MenuItem("Имя...", ID_TRACK_NAME), MenuItem("Выводы...", ID_TRACK_PORT),
                                 MenuItem("Вводы...", ID_TRACK_INPUTS), MenuItem("Канал...", ID_TRACK_CHANNEL),
                                 MenuItem("ключ+...", ID_TRACK_KEY_PLUS), MenuItem("Скор.+...", ID_TRACK_VEL_PLUS),
                                 MenuItem("Время+...", ID_TRACK_TIME_PLUS), MenuItem("Банк...", ID_TRACK_BANK),
                                 MenuItem("Патч...", ID_TRACK_PATCH), MenuItem("Звук...", ID_TRACK_VOLUME),
                                 MenuItem("Прокрутка...", ID_TRACK_PAN)}),
                      MenuItem("Приглушить", ID_TRACK_MUTE), MenuItem("Архив", ID_TRACK_ARCHIVE),
                      MenuItem("Соло", ID_TRACK_SOLO), MenuItem("Ручка для записи", ID_TRACK_ARM),
                      MenuItem("Ручка для автоматизации", ID_TRACK_AUTOMATION_ARM), MenuSeparator(),
                      MenuItem("Клон...", ID_TRACK_CLONE), MenuItem("Стиреть", ID_TRACK_WIPE),
                      MenuItem("Сортировать...", ID_TRACK_SORT), MenuSeparator(),
                      MenuItem("Свойства дорожки...", ID_TRACK_PROPERTIES)});
}

} // namespace

// Registers kind by kind, and the order matters in two places: the key tables come before the
// menus, because the menus show those keys, and each menu gets its key texts before it is
// registered, because the registration takes the menu as it stands. The static tables are built
// once, on the first call, but the registration calls run each time the function does. One numeric
// id may serve several kinds: IDR_PROJECT names a string, a keyboard table and a menu, and
// IDR_MAINFRAME does the same for the main window.
void RegisterShellUiResources()
{
    // The About box brings its own resources, so its dialog is not among the tables below,
    // although both menu bars hold its command, ID_APP_ABOUT.
    RegisterAboutResources();
    // A command's string follows the MFC form: status-bar text, a line break, then the tool tip.
    // ID_FILE_NEW gives "Создать новый проект" and "Создать"; a string without a break, such as
    // that of ID_TRANSPORT_RESET, has no tool-tip part. The string of IDR_PROJECT follows MFC's
    // document template order instead: six breaks make seven fields, here an empty window title,
    // the document name Tonvale, the new-file name Tonvale, an empty filter name, the extension
    // .WRK, the registry type and its readable name. Empty fields must stay, or the later ones
    // move up and are read as something else.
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
        {IDS_BINDING_LAST_FILE_1, "Last file 1"},
        {IDS_BINDING_LAST_FILE_1 + 1, "Last file 2"},
        {IDS_BINDING_LAST_FILE_1 + 2, "Last file 3"},
        {IDS_BINDING_LAST_FILE_1 + 3, "Last file 4"},
        {IDS_BINDING_STANDARD_BUTTONS, "--- Standard Buttons ---"},
        {IDS_BINDING_OK, "OK"},
        {IDS_BINDING_CANCEL, "Отмена"},
        {IDS_BINDING_YES, "Да"},
        {IDS_BINDING_NO, "Нет"},
        {IDS_BINDING_MENU_COMMANDS, "--- Menu Commands ----"},
        {IDS_LAYOUT_NEW_TITLE, "New Global Layout"},
        {IDS_LAYOUT_REPLACE, "Replace existing layout? : '%s'"},
        {IDS_LAYOUT_RENAME_TITLE, "Rename Existing Layout"},
        {IDS_LAYOUT_NEW_NAME_LABEL, "New Name:"},
        {IDS_LAYOUT_NAME_LABEL, "Name:"},
        {IDS_LAYOUT_DELETE, "Delete Layout? : '%s'"},
        {IDS_LAYOUT_INVALID_NAME, "Invalid name: '%s'"},
        {IDS_LAYOUT_CANNOT_CREATE, "Cannot create file: '%s'"},
        {ID_WINDOW_LAYOUTS, "Сохранить или загрузить схему окон проекта\nСхемы"},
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
        {ID_GO_TO_SEARCH, "Go to the time of an event meeting certain criteria\nПоиск"},
        {ID_SEARCH_NEXT, "Repeat the last search\nИскать дальше"},
        {IDS_AUTOMATIC_PUNCH_WIPE, "Автоматически"},
        {IDS_ZAPPED_LOOP_TAKE, "Zapped loop record take"},
        {IDS_SHELL_OUT_OF_MEMORY, "Out of memory."},
        {IDS_SYSX_SEND_CAPTION, "Sysx Send"},
        {IDS_SYSX_SENDING_BANK, "Sending bank %d, %lu bytes sent (total %lu)."},
        {IDS_COUNT_IN, "Count in"},
        {IDS_CHASING_TO, "Chasing to"},
        {IDS_WAIT_MIDI_SYNC, "Waiting for MIDI Sync"},
        {IDS_WAIT_SMPTE_24, "Waiting for 24 Frame SMPTE/MTC"},
        {IDS_WAIT_SMPTE_25, "Waiting for 25 Frame SMPTE/MTC"},
        {IDS_WAIT_SMPTE_30, "Waiting for 30 Frame (Nondrop) SMPTE/MTC"},
        {IDS_WAIT_SMPTE_30_DROP, "Waiting for 30 Drop-frame SMPTE/MTC"},
        {IDS_START_WAIT, "Нажмите ESCAPE для отмены... %s"},
        {IDS_SYNTH_SILENT, "Встроенный синтезатор не нашёл звуковое устройство: воспроизведение идёт без звука"},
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
        {ID_GOTO_FROM, "Перейти к началу выделения\nК началу выделения"},
        {ID_GOTO_THRU, "Перейти к концу выделения\nК концу выделения"},
        {ID_TRANSPORT_PREVIOUS_MARKER, "Перейти к предыдущему маркеру\nПредыдущий маркер"},
        {ID_TRANSPORT_NEXT_MARKER, "Перейти к следующему маркеру\nСледующий маркер"},
        {ID_INSERT_MARKER, "Вставить маркер в текущее время\nВставить маркер"},
        {ID_SELECT_FROM_NOW, "Начать выделение в текущем времени\nОт = Текущее"},
        {ID_SELECT_THRU_NOW, "Закончить выделение в текущем времени\nДо = Текущее"},
        {ID_TRANSPORT_LOOP, "Включить или выключить цикл\nЦикл вкл/выкл"},
        {ID_SET_LOOP_POINTS, "Установить точки цикла по выделению\nЦикл по выделению"},
        {ID_AUTO_SHUTTLE, "Настроить цикл и автоперемещение\nЦикл / Автоперемещение"},
        {ID_SET_PUNCH_POINTS, "Установить точки пробивания по выделению\nПробивание по выделению"},
        {ID_STEP_RECORD_COMMAND, "Записать ноты по шагам\nПошаговая запись"},
        {ID_RECORD_OPTIONS, "Настроить параметры записи\nОпции записи"},
        {ID_MUTE_ALL, "Приглушить или включить все треки\nПриглушить все"},
        {ID_SOLO_ALL, "Соло всех треков или снять его\nСоло все"},
        {ID_ARM_ALL, "Подготовить все треки к записи или снять подготовку\nПодготовить все"},
        {ID_MONO_PLAYBACK, "Воспроизводить в моно\nМоно"},
        {ID_HELP_FINDER, "Открыть справку программы\nРазделы справки"},
        {ID_FILE_PRINT, "Напечатать активное окно\nПечать"},
        {ID_FILE_PRINT_PREVIEW, "Показать страницы, как они будут напечатаны\nПредварительный просмотр"},
        {ID_WINDOW_CASCADE, "Расположить окна каскадом\nКаскадом"},
        {ID_WINDOW_TILE_HORZ, "Расположить окна одно под другим\nСверху вниз"},
        {ID_WINDOW_TILE_VERT, "Расположить окна рядом\nСлева направо"},
        {ID_WINDOW_ARRANGE, "Упорядочить значки свёрнутых окон\nУпорядочить значки"},
        {ID_HELP_README, "Открыть файл с последними сведениями о программе\nПрочтите меня"},
        {ID_HELP_WEB_SITE, "Открыть сайт Zentrick в браузере\nZentrick в Интернете"},
        {ID_APP_ABOUT, "Показать сведения о программе, её версии и авторских правах\nО программе"},
        {IDS_README_MISSING, "Cannot find the README.RTF file."},
        {IDS_README_FAILED, "Unknown error trying to open README.RTF."},
        {IDS_README_FILE, "README.txt"},
        {IDS_WEB_SITE_DEFAULT, "https://www.zentrick.example/"},
        {IDS_FILE_MENU, "Файл"},
        {ID_OPTIONS_INSTRUMENTS, "Назначить инструменты выходам MIDI\nИнструменты"},
        {ID_ON_SCREEN_KEYBOARD, "Показать экранную клавиатуру\nЭкранная клавиатура"},
        {IDS_KEYBOARD_MISSING, "Cannot find or start the on-screen keyboard."},
        {33562, "Открыть новости Zentrick в браузере\nНовости"},
        {33563, "Открыть страницу поддержки в браузере\nПоддержка"},
        {33565, "Открыть страницу обновлений в браузере\nОбновления"},
        {33566, "Открыть форум пользователей в браузере\nФорум"},
        {33567, "Открыть учебники в браузере\nУчебники"},
        {33568, "Открыть страницу регистрации в браузере\nРегистрация"},
        {17413, "https://www.zentrick.example/news/"},
        {17414, "https://www.zentrick.example/support/"},
        {17415, "https://www.zentrick.example/updates/"},
        {17416, "https://www.zentrick.example/forum/"},
        {17417, "https://www.zentrick.example/tutorials/"},
        {17418, "https://www.zentrick.example/register/"},
        {ID_INDICATOR_METERS, "Нагрузка процессора и диска"},
        {IDS_METER_CPU, "CPU: %02d%%"},
        {IDS_METER_CPU_OVERLOAD, "CPU: Внимание"},
        {IDS_METER_DISK, "Диск: %02d%%"},
        {IDS_METER_DISK_OVERLOAD, "Диск: Внимание"},
        {IDS_PANE_DROPOUT, "DROPOUT"},
        {IDS_PANE_MUTED, "Приглушить"},
        {IDS_PANE_SOLOED, "Соло"},
        {IDS_PANE_ARMED, "Arm"},
        {IDS_PANE_AUTOMATION_ARMED, "авто"},
        {IDS_PANE_AUDIO_STOPPED, "Звук Остановлен"},
        {IDS_PANE_AUDIO_RUNNING, "Звук Запущен"},
        {IDS_PANE_DISK_FREE, "Диск: %dMB (%d%%)"},
        {IDS_TIP_LOOP_START, "Начало цикла\nНачало цикла"},
        {IDS_TIP_LOOP_END, "Конец цикла\nКонец цикла"},
        {IDS_TIP_MARKER_LIST, "Перейти к маркеру\nМаркеры"},
        {IDS_TIP_PUNCH_IN, "Начало пробивания\nНачало пробивания"},
        {IDS_TIP_PUNCH_OUT, "Конец пробивания\nКонец пробивания"},
        {IDS_TIP_SELECT_FROM, "Начало выделения\nОт"},
        {IDS_TIP_SELECT_THRU, "Конец выделения\nДо"},
        {IDS_TIP_TEMPO, "Темп в текущем времени\nТемп"},
        {IDS_TIP_RECORD_MODE, "Режим записи\nРежим записи"},
        {IDS_TIP_COUNT_IN, "Длина отсчёта перед записью\nОтсчёт"},
        {IDS_TIP_PITCH_LIST, "Высота клипов-петель по умолчанию\nВысота по умолчанию"},
        {IDS_TIP_NOW_MBT, "Текущее время (такт:доля:тик)\nТекущее время"},
        {IDS_TIP_NOW_HMSF, "Текущее время (ч:м:с:к)\nТекущее время SMPTE"},
        {IDS_TIP_NOW_SLIDER, "Перемещение по тактам\nПозиция"},
        {IDS_RECORD_MODE_OVERWRITE, "Перезапись"},
        {IDS_RECORD_MODE_SOUND_ON_SOUND, "Наложение"},
        {IDS_RECORD_MODE_AUTO_PUNCH, "Автопробивание"},
        {ID_INSERT_TEMPO, "Вставить изменение темпа\nВставить темп"},
        {ID_CLOCK_QARVEX, "Sync To Qarvex\nSync To Qarvex"},
        {ID_CLOCK_SOURCE_BUTTON, "Выбрать источник синхронизации песни\nСинхронизация"},
        {IDS_TIP_CLOCK_SOURCE, "Синхронизация: %s"},
        {ID_METRONOME_DURING_PLAYBACK, "Generate metronome during playback\nМетроном во время воспроизведения"},
        {ID_METRONOME_DURING_RECORD, "Generate metronome during record\nМетронов во время записи"},
        {ID_METRONOME_ACCENT_FIRST_BEAT, "Accent the first beat\nУдарение на первом ударе"},
        {ID_METRONOME_PC_SPEAKER, "Play metronome through PC speaker\nИспользовать Динамик"},
        {ID_METRONOME_MIDI_NOTE, "Play metronome through MIDI output port\nИспользовать MIDI Метроном"},
        {ID_COUNT_IN_BEATS, "Metronome count-in is in beats\nИзмерять в четвертях"},
        {ID_COUNT_IN_MEASURES, "Metronome count-in is in measures\nИзмерять в тактах"},
        {IDS_CONSOLE_VALUE_LABEL, "Значение:"},
        {IDS_TIP_CONSOLE_VALUE, "Значение последнего изменённого элемента\nЗначение"},
        {IDS_TIP_TRANSPORT_METER, "Размер в текущем времени\nРазмер"},
        {ID_VIEW_LARGE_TRANSPORT, "Показать или скрыть большую панель Транспорт\nТранспорт (больше)"},
        {ID_VIEW_TOOLBARS_DIALOG, "Show or hide toolbars\nПанели инструментов"},
        {IDS_TOOL_RELOAD_CAPTION, "Audio Event '%s' - Tonvale"},
        {IDS_TOOL_RELOAD_QUESTION, "'%s' has changed.  Would you like to reload it?"},
        {IDS_TOOL_COPY_NAME, "%s/Tool copy %d of %s.wav"},
        {IDS_TOOL_TEMP_FILE_FAILED, "Cannot create temporary file"},
        {IDS_TOOL_START_FAILED, "Cannot create process"},
        {IDS_TOOL_LOOP_CLIPS, "Warning: The selection contains one or more Tessik Clips that do not support this feature."},
    };
    // Strings with % marks are printf formats, so a translation must keep the marks, their types
    // and their order. "CPU: %02d%%" shows 5 as "CPU: 05%", with %% giving the single sign.
    // "%s/Tool copy %d of %s.wav" takes a folder, a number and a name: "/tmp", 2 and "Bass" give
    // "/tmp/Tool copy 2 of Bass.wav". The sent-bytes text takes an int and two unsigned longs, and
    // the argument sizes have to match. The last-file strings use the ids IDS_BINDING_LAST_FILE_1
    // to that plus 3, so these four numbers must stay free for them.
    GetResources().RegisterStrings("shell", kStrings);

    // An entry holds the title, style, rectangle, font and controls; a control holds its window
    // class, text, id, style and rectangle. Rectangles are x, y, width, height in dialog units: in
    // the new-project dialog the buttons start at 134 and are 45 wide, ending at 179, which leaves
    // a margin of 7 in a width of 186. The order of the controls is also the Tab order. Labels use
    // the id -1, as no code needs to find them. The templates with WS_CHILD and DS_CONTROL have no
    // frame or caption, because they are placed inside another dialog.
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
        {IDD_ASK_AUTO_SEND,
         {"Автопосылка Sysx", DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU, {0, 0, 220, 74},
          "MS Shell Dlg", 8,
          {{"Static",
            "Этот файл содержит данные для автоматической посылки вашему MIDI. Хотите послать сейчас? Если не "
            "уверены, нажмите Отмена.",
            -1, SS_LEFT, {7, 7, 206, 28}},
           {"Button", "Спрашивать всегда.", IDC_ASK_AUTO_SEND_ALWAYS, BS_AUTOCHECKBOX | WS_TABSTOP, {7, 38, 206, 10}},
           {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {109, 53, 50, 14}},
           {"Button", "Отмена", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, {163, 53, 50, 14}}}}},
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
          {{"Static", "Перейти к папке:", -1, SS_LEFT, {7, 6, 60, 8}},
           {"ComboBox", "", IDC_OPEN_FOLDER_LIST, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, {70, 4, 180, 60}}}}},
        {IDD_FILE_EXPORT_AUDIO,
         {"", WS_CHILD | DS_CONTROL, {0, 0, 320, 128}, "MS Shell Dlg", 8,
          {{"Static", "Шина источник:", -1, SS_LEFT, {7, 4, 100, 8}},
           {"ListBox", "", IDC_MIX_SOURCES, LBS_EXTENDEDSEL | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP,
            {7, 14, 100, 84}},
           // Below the source list and the group beside it, which its label would run into.
           {"Button", "Каждый источник разделяет микс", IDC_MIX_EACH_SOURCE, BS_AUTOCHECKBOX | WS_TABSTOP,
            {7, 115, 140, 10}},
           {"Static", "Формат:", -1, SS_LEFT, {114, 6, 50, 8}},
           {"ComboBox", "", IDC_MIX_LAYOUT, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, {166, 4, 147, 60}},
           {"Static", "Глубина бит:", -1, SS_LEFT, {114, 22, 50, 8}},
           {"ComboBox", "", IDC_EXPORT_BIT_DEPTH, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, {166, 20, 40, 40}},
           // Two columns, so that the longest labels show whole.
           {"Button", "Включить смешение", -1, BS_GROUPBOX, {114, 36, 199, 76}},
           {"Button", "Приглушить/Соло", IDC_MIX_MUTE_SOLO, BS_AUTOCHECKBOX | WS_TABSTOP, {120, 47, 92, 10}},
           {"Button", "Авто. трека", IDC_MIX_TRACK_AUTOMATION, BS_AUTOCHECKBOX | WS_TABSTOP, {216, 47, 92, 10}},
           {"Button", "Авто. клипа", IDC_MIX_CLIP_AUTOMATION, BS_AUTOCHECKBOX | WS_TABSTOP, {120, 59, 92, 10}},
           {"Button", "Дополнительно", IDC_MIX_ADDITIONAL, BS_AUTOCHECKBOX | WS_TABSTOP, {216, 59, 92, 10}},
           {"Button", "Авто. FX", IDC_MIX_EFFECT_AUTOMATION, BS_AUTOCHECKBOX | WS_TABSTOP, {120, 71, 92, 10}},
           {"Button", "Основная Авто.", IDC_MIX_MAIN_AUTOMATION, BS_AUTOCHECKBOX | WS_TABSTOP, {216, 71, 92, 10}},
           {"Button", "FX Трека", IDC_MIX_TRACK_EFFECTS, BS_AUTOCHECKBOX | WS_TABSTOP, {120, 83, 92, 10}},
           {"Button", "Возвращение", IDC_MIX_RETURNS, BS_AUTOCHECKBOX | WS_TABSTOP, {216, 83, 92, 10}},
           {"Button", "Лучший FX", IDC_MIX_TOP_EFFECTS, BS_AUTOCHECKBOX | WS_TABSTOP, {120, 95, 92, 10}}}}},
        // The large transport bar: its buttons and fields give way to the bar's own controls.
        {IDD_TRANSPORT_BAR,
         {"", WS_CHILD, {0, 0, 273, 36}, "MS Shell Dlg", 8,
          {{"Button", "", ID_TRANSPORT_STOP, BS_PUSHBUTTON, {3, 11, 14, 14}},
           {"Button", "", ID_TRANSPORT_PLAY, BS_PUSHBUTTON, {19, 11, 14, 14}},
           {"Button", "", ID_TRANSPORT_RECORD, BS_PUSHBUTTON, {35, 11, 14, 14}},
           {"Button", "", ID_TRANSPORT_RECORD_AUTOMATION, BS_PUSHBUTTON, {51, 11, 14, 14}},
           {"Button", "", ID_TRANSPORT_RESET, BS_PUSHBUTTON, {67, 11, 14, 14}},
           {"Button", "", ID_AUDIO_ENGINE_RUN, BS_PUSHBUTTON, {83, 11, 14, 14}},
           {"Button", "", ID_TRANSPORT_REWIND, BS_PUSHBUTTON, {99, 11, 14, 14}},
           {"Button", "", ID_GOTO_END, BS_PUSHBUTTON, {115, 11, 14, 14}},
           {"Static", "", IDC_TRANSPORT_MBT, SS_RIGHT, {134, 4, 62, 12}},
           {"Static", "", IDC_TRANSPORT_HMSF, SS_RIGHT, {134, 19, 62, 12}},
           {"msctls_trackbar32", "", IDC_TRANSPORT_SLIDER, 0, {199, 4, 44, 28}},
           {"Static", "Счетчик", IDC_TRANSPORT_METER, SS_OWNERDRAW, {246, 4, 24, 28}}}}},
        // The window layouts: the list, its buttons, and the two options acting at once.
        {IDD_WINDOW_LAYOUTS,
         {"Схемы окон", DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, {0, 0, 220, 150}, "MS Shell Dlg", 8,
          {{"ListBox", "", IDC_LAYOUT_LIST,
            LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, {7, 7, 134, 108}},
           {"Button", "Загрузить", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {148, 7, 65, 14}},
           {"Button", "Добавить...", IDC_LAYOUT_ADD, BS_PUSHBUTTON | WS_TABSTOP, {148, 25, 65, 14}},
           {"Button", "Удалить", IDC_LAYOUT_DELETE, BS_PUSHBUTTON | WS_TABSTOP, {148, 43, 65, 14}},
           {"Button", "Переименовать...", IDC_LAYOUT_RENAME, BS_PUSHBUTTON | WS_TABSTOP, {148, 61, 65, 14}},
           {"Button", "Закрыть", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, {148, 101, 65, 14}},
           {"Button", "Закрывать открытые окна при загрузке", IDC_LAYOUT_CLOSE_OLD, BS_AUTOCHECKBOX | WS_TABSTOP,
            {7, 121, 206, 10}},
           {"Button", "Открывать окна, сохранённые в проекте", IDC_LAYOUT_LOAD_FROM_PROJECTS,
            BS_AUTOCHECKBOX | WS_TABSTOP, {7, 134, 206, 10}}}}},
        // The tool bar chooser: each box acts at once.
        {IDD_TOOLBAR_CHOOSER,
         {"Панели инструментов", DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU, {0, 0, 193, 137},
          "MS Shell Dlg", 8,
          {{"Button", "Стандарт", IDC_CHOOSER_STANDARD, BS_AUTOCHECKBOX | WS_TABSTOP, {7, 7, 88, 10}},
           {"Button", "Кольцо", IDC_CHOOSER_LOOP, BS_AUTOCHECKBOX | WS_TABSTOP, {7, 20, 88, 10}},
           {"Button", "Маркеры", IDC_CHOOSER_MARKERS, BS_AUTOCHECKBOX | WS_TABSTOP, {7, 33, 88, 10}},
           {"Button", "Метроном", IDC_CHOOSER_METRONOME, BS_AUTOCHECKBOX | WS_TABSTOP, {7, 46, 88, 10}},
           {"Button", "Позиция", IDC_CHOOSER_POSITION, BS_AUTOCHECKBOX | WS_TABSTOP, {7, 59, 88, 10}},
           {"Button", "Запись", IDC_CHOOSER_RECORD, BS_AUTOCHECKBOX | WS_TABSTOP, {7, 72, 88, 10}},
           {"Button", "Выбор", IDC_CHOOSER_SELECT, BS_AUTOCHECKBOX | WS_TABSTOP, {7, 85, 88, 10}},
           {"Button", "Синхронизация", IDC_CHOOSER_SYNC, BS_AUTOCHECKBOX | WS_TABSTOP, {7, 98, 88, 10}},
           {"Button", "Темп", IDC_CHOOSER_TEMPO, BS_AUTOCHECKBOX | WS_TABSTOP, {99, 7, 88, 10}},
           {"Button", "Транстпорт", IDC_CHOOSER_TRANSPORT, BS_AUTOCHECKBOX | WS_TABSTOP, {99, 20, 88, 10}},
           {"Button", "Транспорт (большой)", IDC_CHOOSER_LARGE_TRANSPORT, BS_AUTOCHECKBOX | WS_TABSTOP, {99, 33, 88, 10}},
           {"Button", "Виды", IDC_CHOOSER_VIEWS, BS_AUTOCHECKBOX | WS_TABSTOP, {99, 46, 88, 10}},
           {"Button", "Состояние", IDC_CHOOSER_PLAYBACK_STATE, BS_AUTOCHECKBOX | WS_TABSTOP, {99, 59, 88, 10}},
           {"Button", "Автоматизация", IDC_CHOOSER_AUTOMATION, BS_AUTOCHECKBOX | WS_TABSTOP, {99, 72, 88, 10}},
           {"Button", "Стиль плоскости", IDC_CHOOSER_FLAT, BS_AUTOCHECKBOX | WS_TABSTOP, {99, 85, 88, 10}},
           {"Button", "Закрыть", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {136, 116, 50, 14}}}}},
    };
    // Positions are fixed, so a longer label or an added control means checking its neighbours. In
    // the export template the group box covers y 36 to 112 and starts at x 114; the box for
    // separate mixes runs from x 7 to 147, so it fits only below, at 115, and ends at 125 within
    // the height of 128. The group's columns end at 212 and 308, inside its right edge at 313. In
    // the dropout dialog IDOK is the help button, but IDCANCEL has the default style, so Enter
    // closes the dialog rather than opening help.
    GetResources().RegisterDialogs("shell", kDialogs);

    // The main window's keys reach the application's commands; a project window's reach its
    // document's. Ctrl+F4 is not among them: it closes the active project window, not the project.
    static const ACCEL kMainKeys[] = {
        {FVIRTKEY | FCONTROL, 'N', ID_FILE_NEW},
        {FVIRTKEY | FCONTROL, 'O', ID_FILE_OPEN},
        {FVIRTKEY, VK_F1, ID_HELP_FINDER},
        {FVIRTKEY, VK_SPACE, ID_TRANSPORT_PLAY},
        {FVIRTKEY, 'R', ID_TRANSPORT_RECORD},
        {FVIRTKEY, 'W', ID_TRANSPORT_REWIND},
        {FVIRTKEY | FALT, '3', ID_VIEW_CONSOLE},
        // Every track selected, or none when all are: what Ctrl+A means in every desktop program.
        {FVIRTKEY | FCONTROL, 'A', ID_SELECT_ALL_OR_NONE},
    };
    // These commands appear in the project's menu bar and not in the main window's. The table
    // shares no key combination with kMainKeys, and should not: with a project open both tables
    // are in use, and a key in both would do whatever the table asked first says. FVIRTKEY makes
    // the letter a virtual key code, so capitals are written here and Caps Lock makes no
    // difference. A key added here also shows up in the project menu, if the command has an item
    // there, because the menu text is made from this same array.
    static const ACCEL kProjectKeys[] = {
        {FVIRTKEY | FCONTROL, 'S', ID_FILE_SAVE},
        {FVIRTKEY | FCONTROL, 'P', ID_FILE_PRINT},
        {FVIRTKEY | FCONTROL, 'Z', ID_EDIT_UNDO},
        {FVIRTKEY | FCONTROL, 'Y', ID_EDIT_REDO},
        {FVIRTKEY | FCONTROL, 'X', ID_EDIT_CUT},
        {FVIRTKEY | FCONTROL, 'C', ID_EDIT_COPY},
        {FVIRTKEY | FCONTROL, 'V', ID_EDIT_PASTE},
    };
    // The same array goes out under two ids, here and for IDR_MAINFRAME, so a key added to
    // kMainKeys works by both routes. Registering separate arrays would let a key work or fail
    // depending on which window has the focus. R, W and Space are in it without a modifier: they
    // are ordinary typing keys, so a window that takes text must get its key presses before this
    // table does.
    GetResources().RegisterAccelerators("shell", IDR_MAIN_ACCELERATORS, kMainKeys);
    // The main frame's own table takes the main keys when the focus is in a window that does
    // not route keys through the application (a project window's plain view).
    GetResources().RegisterAccelerators("shell", IDR_MAINFRAME, kMainKeys);
    // Uses the document's id, under which the project's title string and menu are registered too,
    // since a frame in the MFC manner loads all three by one number. The kinds do not collide: the
    // store has a separate registration call for each, and the id is looked up within its kind.
    GetResources().RegisterAccelerators("shell", IDR_PROJECT, kProjectKeys);
    // A second form of the keys just registered, used only to write key names into the menus.
    // Being made from the same array, the names shown beside the items cannot differ from the keys
    // that work. std::begin and std::end take the length from the array, so a new row needs no
    // count changed.
    const CAcceleratorTable mainKeys(std::begin(kMainKeys), std::end(kMainKeys));
    // Kept apart from the main keys because the two menu bars differ: the main window's gets its
    // texts from the main table alone, the project's from both.
    const CAcceleratorTable projectKeys(std::begin(kProjectKeys), std::end(kProjectKeys));

    // The hardware device's popup: its window commands, its panel and its guided wizards, handled
    // by the console's and the panels' windows and removed with the popup while the device is not
    // present.
    const CMenuTemplateItem deviceMenu =
        MenuPopup("Halbrek Z-9", {MenuItem("Смешевание устройствами...", ID_Z9_MIXER_WINDOW),
                                  MenuItem("Эффекты...", ID_Z9_EFFECT_WINDOW),
                                  MenuItem("Цифровая защита копирования...", ID_Z9_COPY_PROTECT),
                                  MenuItem("Z-9 студийная панель...", ID_Z9_STUDIO_PANEL), MenuSeparator(),
                                  MenuItem("Ruv запись: Старт...", ID_Z9_WIZARD_START),
                                  MenuItem("Ruv запись: Гитара/Инструмент...", ID_Z9_WIZARD_GUITAR),
                                  MenuItem("Ruv запись: Микрофон...", ID_Z9_WIZARD_MICROPHONE),
                                  MenuItem("Ruv запись: Сведение фонограмм...", ID_Z9_WIZARD_MIXDOWN)});
    // The tool bars' visibility, in both frames' View menus.
    const CMenuTemplateItem toolBarsMenu = MenuPopup(
        "Панели инструментов",
        {MenuItem("Стандарт", ID_VIEW_TOOLBAR_STANDARD), MenuItem("Позиция", ID_VIEW_TOOLBAR_NOW),
         MenuItem("Транспорт", ID_VIEW_TOOLBAR_TRANSPORT), MenuItem("Транспорт (больше)", ID_VIEW_LARGE_TRANSPORT),
         MenuItem("Маркеры", ID_VIEW_TOOLBAR_MARKERS),
         MenuItem("Выбор", ID_VIEW_TOOLBAR_SELECT), MenuItem("Цикл / Автоперемещение", ID_VIEW_TOOLBAR_LOOP),
         MenuItem("Вид", ID_VIEW_TOOLBAR_VIEW), MenuItem("Темп", ID_VIEW_TOOLBAR_TEMPO),
         MenuItem("Метроном", ID_VIEW_TOOLBAR_METRONOME), MenuItem("Запись", ID_VIEW_TOOLBAR_RECORD),
         MenuItem("Состояние воспроизведения", ID_VIEW_TOOLBAR_PLAYBACK_STATE), MenuSeparator(),
         MenuItem("Панели инструментов...", ID_VIEW_TOOLBARS_DIALOG)});
    // The frame's context menu: the tool-bar list.
    GetResources().RegisterMenu("shell", IDR_TOOLBAR_LIST_MENU, CMenuTemplate{toolBarsMenu});
    // For the main window's bar only. The project's bar builds its own Options popup further down,
    // with project, metronome, sound font and MIDI activity items that are of use with a song, and
    // without the instrument and on-screen keyboard items listed here. A command meant for both
    // states therefore has to be added in both places. Items and strings meet through the id
    // alone: ID_OPTIONS_INSTRUMENTS has its status text in the string table above, and changing
    // the words here leaves that text as it was.
    const CMenuTemplateItem optionsMenu = MenuPopup("&Опции", {MenuItem("Глобальные...", ID_OPTIONS_GLOBAL),
                                                                  MenuItem("MIDI Устройства...", ID_OPTIONS_MIDI_DEVICES),
                                                                  MenuItem("Опции Звука...", ID_OPTIONS_AUDIO),
                                                                  MenuItem("Назначение инструментов...", ID_OPTIONS_INSTRUMENTS),
                                                                  MenuItem("Цвета...", ID_OPTIONS_COLORS),
                                                                  MenuItem("Файл инициализации...", ID_OPTIONS_INI_FILES),
                                                                  MenuItem("Экранная клавиатура", ID_ON_SCREEN_KEYBOARD)});
    // Shared by both menu bars, so a change here shows with and without a project. The items of
    // the Ссылки popup use plain numbers, 33562 to 33568 without 33564; the string table holds
    // their status texts under the same numbers, so an id changed in one place must be changed in
    // the other. The & marks the letter that opens the popup with Alt, here С. That is why a popup
    // beside it should mark another letter, as "С&ервис" in the project's bar does with е.
    const CMenuTemplateItem helpMenu = MenuPopup(
        "&Справка", {MenuItem("Разделы справки", ID_HELP_FINDER), MenuItem("Совет дня...", ID_TIP_OF_THE_DAY),
                     MenuItem("Быстрый старт...", ID_QUICK_START), MenuItem("Прочтите меня", ID_HELP_README), MenuItem("Zentrick в Интернете", ID_HELP_WEB_SITE),
                     MenuPopup("Ссылки", {MenuItem("Новости", 33562), MenuItem("Поддержка", 33563),
                                          MenuItem("Обновления", 33565), MenuItem("Форум", 33566),
                                          MenuItem("Учебники", 33567), MenuItem("Регистрация", 33568)}),
                     MenuSeparator(), MenuItem("Обозреватель проблем...", ID_HELP_REPORT_PROBLEM),
                     MenuItem("Проверка скриптов автоматизации...", ID_TEST_AUTOMATION_SCRIPTING),
                     MenuSeparator(), MenuItem("О программе Tonvale...", ID_APP_ABOUT)});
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
    // Matches items and keys by command id and writes the key's name beside the item: ID_FILE_NEW
    // is in the main table with Ctrl+N, so "&Создать" shows it. Must come before the registration
    // on the next line, which takes the menu as it is then. The Options, device, Help and tool-bar
    // popups were put into mainMenu as copies of constants, so the texts added here do not reach
    // the originals that the project's menu uses again.
    AddAcceleratorTexts(mainMenu, {&mainKeys});
    // The bar shown while no project is open, under the same id as the main window's title string
    // and its key table. Its item ID_FILE_MRU_FILE1 follows the MFC custom of one placeholder
    // marking where the recent file names go; the wording "Последний файл" is what shows while
    // there are none.
    GetResources().RegisterMenu("shell", IDR_MAINFRAME, mainMenu);
    // The bar shown with a project. It is written out in full and not derived from mainMenu, so
    // the File items they have in common, from new to exit, stand in both and are changed in both.
    // The track, tool-bar, device and Help popups are reused from above. Since the device popup is
    // taken out while the device is absent, the popups after it, Сервис, Окно and Справка, then
    // move one place to the left. Code that looks for a popup should therefore go by a command
    // inside it and not by its position.
    CMenuTemplate projectMenu = {
        MenuPopup("&Файл", {MenuItem("&Создать", ID_FILE_NEW),
                            MenuItem("Создать по &шаблону...", ID_FILE_NEW_FROM_TEMPLATE),
                            MenuItem("&Открыть...", ID_FILE_OPEN), MenuItem("&Закрыть", ID_FILE_CLOSE),
                            MenuSeparator(), MenuItem("Со&хранить", ID_FILE_SAVE),
                            MenuItem("Сохранить &как...", ID_FILE_SAVE_AS), MenuSeparator(),
                            MenuItem("Экспортировать Звук...", ID_FILE_EXPORT_AUDIO),
                            MenuItem("Экспорт Видео в AVI...", ID_EXPORT_VIDEO), MenuSeparator(),
                            MenuItem("&Печать...", ID_FILE_PRINT),
                            MenuItem("Предварительный просмотр", ID_FILE_PRINT_PREVIEW), MenuSeparator(),
                            MenuItem("Последний файл", ID_FILE_MRU_FILE1), MenuSeparator(),
                            MenuItem("В&ыход", ID_APP_EXIT)}),
        MenuPopup("&Правка",
                  {MenuItem("Отменить", ID_EDIT_UNDO), MenuItem("Вернуть", ID_EDIT_REDO),
                   MenuItem("История...", ID_EDIT_HISTORY), MenuSeparator(),
                   MenuItem("Вырезать...", ID_EDIT_CUT), MenuItem("Копировать...", ID_EDIT_COPY),
                   MenuItem("Вставить...", ID_EDIT_PASTE), MenuItem("Удалить...", ID_EDIT_DELETE), MenuSeparator(),
                   MenuItem("Скольжение...", ID_EDIT_SLIDE), MenuItem("Квантование...", ID_EDIT_QUANTIZE),
                   MenuItem("Грув квантование...", ID_EDIT_GROOVE_QUANTIZE),
                   MenuItem("Интерполировать...", ID_EDIT_INTERPOLATE), MenuItem("Длина...", ID_EDIT_LENGTH),
                   MenuItem("Обратный", ID_EDIT_RETROGRADE), MenuItem("Транспонировать...", ID_EDIT_TRANSPOSE),
                   MenuItem("Шкала скорости...", ID_EDIT_VELOCITY_SCALE),
                   MenuItem("согласовать по времени...", ID_EDIT_FIT_TO_TIME),
                   MenuItem("Согласование импровизации", ID_EDIT_FIT_IMPROVISATION),
                   MenuItem("Преобразовать MIDI в формы...", ID_EDIT_MIDI_TO_SHAPES),
                   MenuItem("Запустить ZEL...", ID_EDIT_RUN_SCRIPT_FILE), MenuSeparator(),
                   MenuItem("Разбить...", ID_EDIT_SPLIT_CLIPS), MenuItem("Отвязать...", ID_EDIT_UNLINK_CLIPS),
                   MenuItem("Отражение в клип(ы)", ID_EDIT_BOUNCE_TO_CLIPS),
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
                   MenuSeparator(), MenuItem("Принять орнамент", ID_EDIT_APPLY_TRIMMING),
                   MenuItem("Комбинировать...", ID_EDIT_AUDIO_JOIN),
                   MenuItem("Отражение на дорожку(и)...", ID_EDIT_BOUNCE_TO_TRACKS),
                   MenuItem("Принять аудио эффекты", ID_EDIT_APPLY_AUDIO_FX),
                   MenuItem("Принять MIDI эффекты", ID_EDIT_APPLY_MIDI_FX),
                   MenuPopup("Звук", {MenuItem("Удалить Паузы...", ID_EDIT_AUDIO_REMOVE_SILENCE),
                                      MenuItem("Графический Эквалайзер...", ID_EDIT_AUDIO_GRAPHIC_EQ),
                                      MenuItem("Параметрический Эквалайзер...", ID_EDIT_AUDIO_PARAMETRIC_EQ),
                                      MenuItem("На 3dB Громче", ID_EDIT_AUDIO_LOUDER),
                                      MenuItem("На 3dB Тише", ID_EDIT_AUDIO_SOFTER),
                                      MenuItem("Нормализовать", ID_EDIT_AUDIO_NORMALIZE),
                                      MenuItem("Затухание/Огибание...", ID_EDIT_AUDIO_FADE),
                                      MenuItem("Перекрестное затухание ...", ID_EDIT_AUDIO_CROSSFADE),
                                      MenuItem("Обратное", ID_EDIT_AUDIO_REVERSE)})}),
        MenuPopup("Вставка", {MenuItem("Ряд контроллеров...", ID_INSERT_CONTROLLERS),
                              MenuItem("Банк/Исправить изменения...", ID_INSERT_BANK_PATCH),
                              MenuItem("Счетчик/Изменение клавиши...", ID_INSERT_METER_KEY_COMMAND),
                              MenuItem("Импорт Аудио...", ID_INSERT_AUDIO_FILE),
                              MenuItem("Импорт Видео файла...", ID_IMPORT_VIDEO),
                              MenuItem("Вставить время/Размеры...", ID_INSERT_TIME)}),
        TrackMenuPopup("Дорожка"),
        MenuPopup("&Вид", {MenuItem("События", ID_VIEW_EVENT_LIST), MenuItem("Пианино", ID_VIEW_PIANO_ROLL),
                           MenuItem("Нотный Стан", ID_VIEW_STAFF), MenuItem("Лирика", ID_VIEW_LYRICS),
                           MenuItem("Консоль", ID_VIEW_CONSOLE),
                           MenuItem("Информация...", ID_VIEW_FILE_INFO),
                           MenuItem("Темп", ID_VIEW_TEMPO), MenuItem("Показать Время", ID_VIEW_BIG_TIME),
                           MenuItem("Видео", ID_VIEW_VIDEO), MenuItem("SysX", ID_VIEW_SYSX),
                           MenuItem("Показать Обозреватель", ID_VIEW_EXPLORER),
                           MenuItem("Создание Цикла", ID_VIEW_LOOP_CONSTRUCTION), MenuSeparator(),
                           MenuItem("Схемы...", ID_WINDOW_LAYOUTS), toolBarsMenu}),
        MenuPopup("&Транспорт", {MenuItem("&Воспроизведение", ID_TRANSPORT_PLAY), MenuItem("&Стоп", ID_TRANSPORT_STOP),
                                 MenuItem("&Перемотка", ID_TRANSPORT_REWIND),
                                 MenuItem("Перейти к времени...", ID_GOTO_TIME), MenuItem("Поиск...", ID_GO_TO_SEARCH),
                                 MenuItem("Дальше", ID_SEARCH_NEXT), MenuItem("&Запись", ID_TRANSPORT_RECORD),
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
        MenuPopup("&Опции", {MenuItem("Глобальные...", ID_OPTIONS_GLOBAL), MenuItem("Проект...", ID_OPTIONS_PROJECT),
                             MenuItem("Параметры Метронома...", ID_METRONOME_OPTIONS), MenuSeparator(),
                             MenuItem("MIDI Устройства...", ID_OPTIONS_MIDI_DEVICES),
                             MenuItem("Опции Звука...", ID_OPTIONS_AUDIO), MenuItem("Шрифты Звуков...", ID_SOUND_FONTS),
                             MenuItem("Монитор активности MIDI", ID_OPTIONS_MIDI_ACTIVITY), MenuSeparator(),
                             MenuItem("Цвета...", ID_OPTIONS_COLORS),
                             MenuItem("Файл инициализации...", ID_OPTIONS_INI_FILES)}),
        deviceMenu,
        // Filled from the registered tools the first time it opens.
        MenuPopup("С&ервис", {MenuItem("ZEL...", ID_TOOLS_ZEL_VIEW), MenuItem("Скомпоновать аудио данные...", ID_COMPACT_AUDIO), MenuItem("Очистить Диск...", ID_CLEAN_AUDIO_DISK), MenuItem("Обновить кэш", ID_UPDATE_PATCH_CACHE), MenuItem("TOOLS ROOT", ID_TOOLS_ROOT)}),
        MenuPopup("&Окно", {MenuItem("&Каскадом", ID_WINDOW_CASCADE), MenuItem("&Сверху вниз", ID_WINDOW_TILE_HORZ),
                            MenuItem("С&лева направо", ID_WINDOW_TILE_VERT),
                            MenuItem("&Упорядочить значки", ID_WINDOW_ARRANGE)}),
        helpMenu,
    };
    // Needs both tables, because the bar mixes commands of the application and of the document:
    // Ctrl+N for a new project comes from the main keys, Ctrl+S for saving from the project keys.
    // Keys without Ctrl are shown too, such as Space beside playback and Alt+3 beside the console.
    // Matching goes by id and not by meaning: Ctrl+A sends ID_SELECT_ALL_OR_NONE, while the item
    // "Все" in the Выделение popup sends ID_SELECT_ALL, so that item gets no key name.
    AddAcceleratorTexts(projectMenu, {&mainKeys, &projectKeys});
    // Registered only now that the key names are in. The id is the document template's, which is
    // how a project's frame comes to show this bar in place of the main window's.
    GetResources().RegisterMenu("shell", IDR_PROJECT, projectMenu);
    // The items sit inside one popup with an empty name, because a context menu in Windows is
    // shown from a submenu: the caller loads the menu and takes its first popup. The name would be
    // seen only in a menu bar, so it is left empty. No key names are added here; none of the track
    // commands is in either key table, so none are lost.
    GetResources().RegisterMenu("shell", IDR_TRACK_CONTEXT_MENU, {TrackMenuPopup("")});
    // The choices of clock source, in the same shape as the track context menu: one unnamed popup
    // whose items are what the user sees. Putting the items directly at the top level would make a
    // menu bar of them, with no first popup to show. None of these commands has a key, so the menu
    // goes straight to registration.
    GetResources().RegisterMenu("shell", IDR_CLOCK_MENU,
                                {MenuPopup("", {MenuItem("Внутренний", ID_CLOCK_INTERNAL), MenuItem("MIDI", ID_CLOCK_MIDI),
                                                MenuItem("SMPTE", ID_CLOCK_SMPTE), MenuItem("Аудио", ID_CLOCK_AUDIO)})});

    // The lock button's and the layout file's pictures: black, dark grey, light grey (the face)
    // and white take the system colours when loaded.
    constexpr std::array<COLORREF, 16> kLockColors = {RGB(0, 0, 0), RGB(128, 128, 128), RGB(192, 192, 192),
                                                      RGB(255, 255, 255)};
    // A picture is given as width, height, colour table and one digit for each pixel, row after
    // row from the top. The digit is an index into the table: 0 black, 1 dark grey, 2 light grey,
    // 3 white. The table has 16 places but only four are named; the rest are zero, so a digit from
    // 4 up would come out black. The rows are joined by the compiler into one string, so a 16 by
    // 14 picture needs exactly 224 digits, and a digit missing in one row shifts everything below
    // it. Locked and unlocked pictures of one size have equal dimensions, so one can replace the
    // other in place.
    static const CBitmapResource kBitmaps[] = {
        // A layout file: a sheet holding two window frames.
        {IDB_LAYOUT_FILE, 16, 16, kLockColors,
            "3333333333333322"
            "3000000000000332"
            "3033333333330322"
            "3000000030000322"
            "3011111030111322"
            "3011111030111322"
            "3011111030111322"
            "3011111030111322"
            "3000000030000322"
            "3033333333330322"
            "3000000000000322"
            "3011111111110322"
            "3011111111110322"
            "3000000000000322"
            "3333333333333322"
            "2222222222222222"},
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
    // The first of two bitmap registrations under "shell"; the tool-bar pictures follow at the end
    // of the function. The second has to add to the first and not replace it, as is also the case
    // for the menus and keyboard tables, which are registered one id at a time under the same
    // owner name.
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
        {IDR_TOOLBAR_CONSOLE, {16, 15, {ID_CONSOLE_TRACK_BUS_VISIBILITY, ID_SEPARATOR, ID_CONSOLE_RECORD_METERS,
                                        ID_CONSOLE_PLAYBACK_METERS, ID_CONSOLE_MAIN_BUS_METERS, ID_CONSOLE_PEAKS_ONLY}}},
        {IDR_TOOLBAR_HARDWARE_CONSOLE,
         {16, 15, {ID_CONSOLE_TRACK_BUS_VISIBILITY, ID_SEPARATOR, ID_CONSOLE_PLAYBACK_METERS, ID_CONSOLE_PEAKS_ONLY,
                   ID_SEPARATOR, ID_CONSOLE_ZOOMABLE_CONTROLS, ID_SEPARATOR, ID_QARVEX_RESET_HARDWARE,
                   ID_QARVEX_UPDATE_CONTROLS, ID_SEPARATOR, ID_QARVEX_OUTPUT_PATCHER,
                   ID_QARVEX_CLOCK_SOURCE}}},
        {IDR_TOOLBAR_LOOP, {16, 15, {ID_TRANSPORT_LOOP, ID_SET_LOOP_POINTS, ID_SEPARATOR, ID_AUTO_SHUTTLE}}},
        {IDR_TOOLBAR_SELECT, {16, 15, {ID_SELECT_FROM_NOW, ID_SELECT_THRU_NOW}}},
        {IDR_TOOLBAR_RECORD, {16, 15, {ID_SET_PUNCH_POINTS, ID_SEPARATOR, ID_STEP_RECORD_COMMAND, ID_RECORD_OPTIONS}}},
        {IDR_TOOLBAR_NOW, {16, 15, {ID_GOTO_FROM, ID_GOTO_THRU}}},
        {IDR_TOOLBAR_TEMPO, {16, 15, {ID_INSERT_TEMPO, ID_SEPARATOR, ID_TEMPO_RATIO_1, ID_TEMPO_RATIO_1 + 1,
                                      ID_TEMPO_RATIO_1 + 2}}},
        {IDR_TOOLBAR_METRONOME, {16, 15, {ID_COUNT_IN_MEASURES, ID_COUNT_IN_BEATS, ID_SEPARATOR,
                                          ID_METRONOME_DURING_PLAYBACK, ID_METRONOME_DURING_RECORD,
                                          ID_METRONOME_ACCENT_FIRST_BEAT, ID_SEPARATOR, ID_METRONOME_PC_SPEAKER,
                                          ID_METRONOME_MIDI_NOTE, ID_SEPARATOR, ID_METRONOME_OPTIONS, ID_SEPARATOR,
                                          ID_CLOCK_SOURCE_BUTTON}}},
        {IDR_TOOLBAR_MARKERS, {16, 15, {ID_TRANSPORT_PREVIOUS_MARKER, ID_TRANSPORT_NEXT_MARKER, ID_INSERT_MARKER,
                                        ID_VIEW_MARKERS_COMMAND}}},
    };
    // An entry gives the size of one button picture, 16 by 15, and the commands from left to
    // right. ID_SEPARATOR makes a gap and uses no picture, so the nth real command takes the nth
    // picture of the strip. The standard bar has ten entries, two of them separators, which leaves
    // eight pictures. To add, remove or move a button, change the matching 16 columns in all 15
    // rows of the strip below as well, or the buttons after it show their neighbours' pictures.
    // The three tempo ratio buttons use consecutive ids starting at ID_TEMPO_RATIO_1.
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
    // Loop on or off, loop from the selection, loop options.
    static const char kLoopPixels[] =
        "777777777777777777777777777777777777777777777777"
        "777777777777777777777777777777777777777777777777"
        "777777777777777777777777777777777777777777777777"
        "777777777777777777777777777777777777777777777777"
        "777777777777777777777777777777777777777777777777"
        "777727772277777777277777777227777777277772777777"
        "777727772727777777277722272777777777277727277777"
        "777727772277777777277777777277777777277727277777"
        "777727772777777777277722277727777777277727277777"
        "777722272777777777222777772277777777222772777777"
        "777777777777777777777777777777777777777777777777"
        "777777777777777777777777777777777777777777777777"
        "778888888888887777888888888888777788888888888877"
        "777777777777777777777777777777777777777777777777"
        "777777777777777777777777777777777777777777777777";
    // From = now, thru = now.
    static const char kSelectPixels[] =
        "77777777777777777777777777777777"
        "77777777777777777777777777777777"
        "77777777777777777777777777777777"
        "77777777777777777777777777777777"
        "77777777777777777777777777777777"
        "77444777774747777744477777474777"
        "77477744474447777774774447444777"
        "77447777774447777774777777444777"
        "77477744474447777774774447444777"
        "77477777774747777774777777474777"
        "77777777777777777777777777777777"
        "77777777777777777777777777777777"
        "77888888888888777788888888888877"
        "77777777777777777777777777777777"
        "77777777777777777777777777777777";
    // Punch from the selection, step record, record options.
    static const char kRecordPixels[] =
        "777777777777777777777777777777777777777777777777"
        "777777777777777777777777777777777777777777777777"
        "777777777777777777777777777777777777777777777777"
        "777777777777777777777777777777777777777777777777"
        "777777777777777777777777777777777777777777777777"
        "771177777771177777711711171177777777117771777777"
        "771717111717777777177771771717777777171717177777"
        "771177777771777777717771771177777777117717177777"
        "771777111777177777771771771777777777171717177777"
        "771777777711777777117771771777777777171771777777"
        "777777777777777777777777777777777777777777777777"
        "777777777777777777777777777777777777777777777777"
        "778888888888887777888888888888777788888888888877"
        "777777777777777777777777777777777777777777777777"
        "777777777777777777777777777777777777777777777777";
    // Go to from, go to thru.
    static const char kNowPixels[] =
        "77777777777777777777777777777777"
        "77777777777777777777777777777777"
        "77777777777777777777777777777777"
        "77777777777777777777777777777777"
        "77777777777777777777777777777777"
        "77777747444777777777444747777777"
        "77777477477777777777747774777777"
        "77774777447777777777747777477777"
        "77777477477777777777747774777777"
        "77777747477777777777747747777777"
        "77777777777777777777777777777777"
        "77777777777777777777777777777777"
        "77888888888888777788888888888877"
        "77777777777777777777777777777777"
        "77777777777777777777777777777777";
    // Insert a tempo; the three tempo ratios.
    static const char kTempoPixels[] =
        "7777777777777777777777777777777777777777777777777777777777777777"
        "7777777777777777777777777777777777777777777777777777777777777777"
        "7777777777777777777777777777777777777777777777777777777777777777"
        "7777777777777777777777777777777777777777777777777777777777777777"
        "7777777777777777777777777777777777777777777777777777777777777777"
        "7777555777777777777777757777777777777755777777777777775577777777"
        "7777757775777777777777557777777777777777577777777777777757777777"
        "7777757755577777777777757777777777777775777777777777777577777777"
        "7777757775777777777777757777777777777757777777777777777757777777"
        "7777757777777777777777555777777777777755577777777777775577777777"
        "7777777777777777777777777777777777777777777777777777777777777777"
        "7777777777777777777777777777777777777777777777777777777777777777"
        "7788888888888877778888888888887777888888888888777788888888888877"
        "7777777777777777777777777777777777777777777777777777777777777777"
        "7777777777777777777777777777777777777777777777777777777777777777";
    // Count-in in measures or beats; during playback, during record, accent; speaker, MIDI note; options;
    // the song's clock source.
    static const char kMetronomePixels[] =
        "777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777"
        "777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777700000077777"
        "7777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777700FF88FF00777"
        "777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777700FFF0FFFF0077"
        "77777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777770FFFF0FFFFF077"
        "77777667676777777777766766777777777767676677777777776767667777777777767776677777777766777667777777776767676777777777676776777777700FFFF0FFFFF007"
        "7777677766677777777767776767777777776667676777777777666767677777777767676777777777776767677777777777666766677777777766676767777770FFFFF0FFFFFF07"
        "7777677766677777777767776677777777776667667777777777666766777777777766676777777777776677677777777777666766677777777766676767777770F8FFF9000F8F07"
        "7777677767677777777767776767777777776767677777777777676767677777777767676777777777776777677777777777676766677777777767676767777770FFFFFFFFFFFF07"
        "77777667676777777777766766777777777767676777777777776767676777777777676776677777777767777667777777776767676777777777676776777777700FFFFFFFFFF007"
        "77777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777770FFFFFFFFFF077"
        "777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777700FFFFFFFF0077"
        "7788888888888877778888888888887777888888888888777788888888888877778888888888887777888888888888777788888888888877778888888888887777700FF88FF00777"
        "777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777700000077777"
        "777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777";
    // Previous, next and insert marker; the markers view.
    static const char kMarkersPixels[] =
        "7777777777777777777777777777777777777777777777777777777777777777"
        "7777777777777777777777777777777777777777777777777777777777777777"
        "7777777777777777777777777777777777777777777777777777777777777777"
        "7777777777777777777777777777777777777777777777777777777777777777"
        "7777777777777777777777777777777777777777777777777777777777777777"
        "7777773737377777777737373777777777773737777777777777373737377777"
        "7777737733377777777733377377777777773337737777777777333737377777"
        "7777377733377777777733377737777777773337333777777777333737377777"
        "7777737737377777777737377377777777773737737777777777373737377777"
        "7777773737377777777737373777777777773737777777777777373773777777"
        "7777777777777777777777777777777777777777777777777777777777777777"
        "7777777777777777777777777777777777777777777777777777777777777777"
        "7788888888888877778888888888887777888888888888777788888888888877"
        "7777777777777777777777777777777777777777777777777777777777777777"
        "7777777777777777777777777777777777777777777777777777777777777777";
    // Stop.
    static const char kStopPixels[] =
        "7777777777777777"
        "7777777777777777"
        "7777777777777777"
        "7777777777777777"
        "7777777777777777"
        "7777700700077777"
        "7777077770777777"
        "7777707770777777"
        "7777770770777777"
        "7777007770777777"
        "7777777777777777"
        "7777777777777777"
        "7788888888888877"
        "7777777777777777"
        "7777777777777777";
    // Play.
    static const char kPlayPixels[] =
        "7777777777777777"
        "7777777777777777"
        "7777777777777777"
        "7777777777777777"
        "7777777777777777"
        "7777227727777777"
        "7777272727777777"
        "7777227727777777"
        "7777277727777777"
        "7777277722277777"
        "7777777777777777"
        "7777777777777777"
        "7788888888888877"
        "7777777777777777"
        "7777777777777777";
    // Record.
    static const char kRecordButtonPixels[] =
        "7777777777777777"
        "7777777777777777"
        "7777777777777777"
        "7777777777777777"
        "7777777777777777"
        "7777997779977777"
        "7777979797777777"
        "7777997797777777"
        "7777979797777777"
        "7777979779977777"
        "7777777777777777"
        "7777777777777777"
        "7788888888888877"
        "7777777777777777"
        "7777777777777777";
    // Record automation.
    static const char kRecordAutomationPixels[] =
        "7777777777777777"
        "7777777777777777"
        "7777777777777777"
        "7777777777777777"
        "7777777777777777"
        "7777997779777777"
        "7777979797977777"
        "7777997799977777"
        "7777979797977777"
        "7777979797977777"
        "7777777777777777"
        "7777777777777777"
        "7788888888888877"
        "7777777777777777"
        "7777777777777777";
    // Reset.
    static const char kResetPixels[] =
        "7777777777777777"
        "7777777777777777"
        "7777777777777777"
        "7777777777777777"
        "7777777777777777"
        "7777007770077777"
        "7777070707777777"
        "7777007770777777"
        "7777070777077777"
        "7777070700777777"
        "7777777777777777"
        "7777777777777777"
        "7788888888888877"
        "7777777777777777"
        "7777777777777777";
    // Run or stop the audio engine.
    static const char kAudioEnginePixels[] =
        "7777777777777777"
        "7777777777777777"
        "7777777777777777"
        "7777777777777777"
        "7777777777777777"
        "7777747744477777"
        "7777474747777777"
        "7777444744777777"
        "7777474747777777"
        "7777474744477777"
        "7777777777777777"
        "7777777777777777"
        "7788888888888877"
        "7777777777777777"
        "7777777777777777";
    // Rewind.
    static const char kRewindPixels[] =
        "7777777777777777"
        "7777777777777777"
        "7777777777777777"
        "7777777777777777"
        "7777777777777777"
        "7777707777077777"
        "7777707770777777"
        "7777707707777777"
        "7777707770777777"
        "7777707777077777"
        "7777777777777777"
        "7777777777777777"
        "7788888888888877"
        "7777777777777777"
        "7777777777777777";
    // Go to the end.
    static const char kGoToEndPixels[] =
        "7777777777777777"
        "7777777777777777"
        "7777777777777777"
        "7777777777777777"
        "7777777777777777"
        "7777077770777777"
        "7777707770777777"
        "7777770770777777"
        "7777707770777777"
        "7777077770777777"
        "7777777777777777"
        "7777777777777777"
        "7788888888888877"
        "7777777777777777"
        "7777777777777777";
    // Track and bus visibility; record, playback and main bus meters; peaks only.
    static const char kConsolePixels[] =
        "77777777777777777777777777777777777777777777777777777777777777777777777777777777"
        "77777777777777777777777777777777777777777777777777777777777777777777777777777777"
        "77777777777777777777777777777777777777777777777777777777777777777777777777777777"
        "77777777777777777777777777777777777777777777777777777777777777777777777777777777"
        "77777777777777777777777777777777777777777777777777777777777777777777777777777777"
        "77774447447777777777447747477777777744774747777777774747447777777777447747477777"
        "77777477474777777777474744477777777747474447777777774447474777777777474747477777"
        "77777477447777777777447744477777777744774447777777774447447777777777447744777777"
        "77777477474777777777474747477777777747774747777777774747474777777777477747477777"
        "77777477447777777777474747477777777747774747777777774747447777777777477747477777"
        "77777777777777777777777777777777777777777777777777777777777777777777777777777777"
        "77777777777777777777777777777777777777777777777777777777777777777777777777777777"
        "77888888888888777788888888888877778888888888887777888888888888777788888888888877"
        "77777777777777777777777777777777777777777777777777777777777777777777777777777777"
        "77777777777777777777777777777777777777777777777777777777777777777777777777777777";
    // The hardware console: visibility, playback meters, peaks only, zoomable controls; reset,
    // update; output patcher, clock source.
    static const char kHardwareConsolePixels[] =
        "77777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777"
        "77777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777"
        "77777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777"
        "77777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777"
        "77777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777"
        "77774447447777777777447747477777777744774747777777774447474777777777447744477777777747474477777777774447447777777777444747477777"
        "77777477474777777777474747477777777747474747777777777747444777777777474747777777777747474747777777774747474777777777477747477777"
        "77777477447777777777447774777777777744774477777777777477444777777777447744477777777747474477777777774747447777777777477744777777"
        "77777477474777777777477774777777777747774747777777774777474777777777474777477777777747474777777777774747477777777777477747477777"
        "77777477447777777777477774777777777747774747777777774447474777777777474744477777777744474777777777774447477777777777444747477777"
        "77777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777"
        "77777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777"
        "77888888888888777788888888888877778888888888887777888888888888777788888888888877778888888888887777888888888888777788888888888877"
        "77777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777"
        "77777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777";
    // Gives each strip its size: the width is 16 times the number of real buttons on its bar, so 8
    // give 128, the transport bar's 7 give 112 and the metronome bar's 9 give 144. The string must
    // hold width times height digits, for the standard bar 128 times 15, or 1920. A digit is a
    // hexadecimal index into the shared sixteen-colour table, so 0 to 9 and A to F cover it. The
    // entries 16 wide hold a single picture: they belong to the eight push buttons of the large
    // transport bar, one for each. When a button is added to a bar, its width here grows by 16.
    static const CBitmapResource kToolBarBitmaps[] = {
        {IDB_TOOLBAR_STANDARD_256, 128, 15, kSixteenColourTable, kStandardPixels},
        {IDB_TOOLBAR_TRANSPORT_256, 112, 15, kSixteenColourTable, kTransportPixels},
        {IDB_TOOLBAR_VIEW_256, 48, 15, kSixteenColourTable, kViewPixels},
        {IDB_TOOLBAR_PLAYBACK_STATE_256, 64, 15, kSixteenColourTable, kPlaybackStatePixels},
        {IDB_TOOLBAR_LOOP_256, 48, 15, kSixteenColourTable, kLoopPixels},
        {IDB_TOOLBAR_SELECT_256, 32, 15, kSixteenColourTable, kSelectPixels},
        {IDB_TOOLBAR_RECORD_256, 48, 15, kSixteenColourTable, kRecordPixels},
        {IDB_TOOLBAR_NOW_256, 32, 15, kSixteenColourTable, kNowPixels},
        {IDB_TOOLBAR_TEMPO_256, 64, 15, kSixteenColourTable, kTempoPixels},
        {IDB_TOOLBAR_METRONOME_256, 144, 15, kSixteenColourTable, kMetronomePixels},
        {IDB_TOOLBAR_MARKERS_256, 64, 15, kSixteenColourTable, kMarkersPixels},
        {IDB_TOOLBAR_CONSOLE, 80, 15, kSixteenColourTable, kConsolePixels},
        {IDB_TOOLBAR_HARDWARE_CONSOLE, 128, 15, kSixteenColourTable, kHardwareConsolePixels},
        {IDB_TRANSPORT_STOP, 16, 15, kSixteenColourTable, kStopPixels},
        {IDB_TRANSPORT_PLAY, 16, 15, kSixteenColourTable, kPlayPixels},
        {IDB_TRANSPORT_RECORD, 16, 15, kSixteenColourTable, kRecordButtonPixels},
        {IDB_TRANSPORT_RECORD_AUTOMATION, 16, 15, kSixteenColourTable, kRecordAutomationPixels},
        {IDB_TRANSPORT_RESET, 16, 15, kSixteenColourTable, kResetPixels},
        {IDB_TRANSPORT_AUDIO_ENGINE, 16, 15, kSixteenColourTable, kAudioEnginePixels},
        {IDB_TRANSPORT_REWIND, 16, 15, kSixteenColourTable, kRewindPixels},
        {IDB_TRANSPORT_GOTO_END, 16, 15, kSixteenColourTable, kGoToEndPixels},
    };
    // Adds the tool-bar strips and the large transport bar's pictures to the bitmaps registered
    // before. The tool bars themselves went in earlier, holding commands and sizes only, so a bar
    // can be loaded with its pictures only after this last call; nothing in the function loads one
    // before then.
    GetResources().RegisterBitmaps("shell", kToolBarBitmaps);
}
