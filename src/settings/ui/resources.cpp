/*
 * Builds the dialogs, option pages, strings and small pictures of the settings user interface in
 * memory and enters them in the program's resource registry under the name "settings ui". Helper
 * functions in the unnamed namespace return finished templates or pixel strings; those with
 * regular grids compute positions and control ids in loops, the others are plain tables.
 * RegisterSettingsUiResources is the one function visible outside: it gathers the helpers' results
 * into static tables and passes these to the registry, so it has to run before one of these
 * dialogs, strings or bitmaps is asked for. Control ids tie the templates to the code that fills
 * and reads them, and several runs of ids must stay consecutive because they are formed as a first
 * id plus an index.
 */
#include "settings/ui/resources.h"

#include <string>
#include <vector>

#include "platform/resources/Resources.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/WinDefs.h"
#include "settings/ClockOptions.h"
#include "settings/FirstRunMigration.h"
#include "shell/ui/resources.h"

namespace {

// Frame of the free-standing dialogs: a popup window with its own title bar and close box. The
// option pages use kSettingsPage instead, because they sit inside another window.
constexpr DWORD kSettingsDialog = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kSettingsButton = BS_PUSHBUTTON | WS_TABSTOP;
// For lists where several devices can be marked at once: LBS_EXTENDEDSEL gives selection with
// Shift and Ctrl. LBS_NOINTEGRALHEIGHT keeps the list at exactly the height given in the template;
// without it the box shrinks to a whole number of lines and no longer lines up with its
// neighbours.
constexpr DWORD kDeviceList = LBS_NOTIFY | LBS_EXTENDEDSEL | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP;
// Command id shared by the Help buttons of several dialogs below, so one handler can serve them.
// The first-start dialog is the exception: its Help button has the id IDC_MIGRATE_HELP.
constexpr int kHelpButton = 57670;
// A page is a child window, so it cannot stand on its own and needs a parent to hold it.
// DS_CONTROL lets the Tab key walk through the page's controls as if they belonged to that parent.
constexpr DWORD kSettingsPage = WS_CHILD | WS_CAPTION | DS_CONTROL;
// The automatic check box style flips its own mark when clicked, so no click handler is needed to
// keep the mark up to date.
constexpr DWORD kSettingsCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
// ES_AUTOHSCROLL lets the text run past the visible width. Without it, typing would stop at the
// right border, which matters for folder paths in the narrower edits.
constexpr DWORD kSettingsEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
// For the second and later buttons of a group. It has neither WS_GROUP nor WS_TABSTOP: a WS_GROUP
// here would split the group and let two buttons be marked at once, and within a group the arrow
// keys do the moving rather than Tab.
constexpr DWORD kSettingsRadio = BS_AUTORADIOBUTTON;
// The first button of a radio group; the group ends at the next control that starts one.
constexpr DWORD kSettingsFirstRadio = BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP;

// The clock page: its radio buttons in three columns of five, labelled with the table's values.
CDialogTemplate MakeClockPage()
{
    // Each item gives the window class, text, control id, style and rectangle as left, top, width
    // and height. The id -1 goes to frames and labels that no code needs to find again; a control
    // that is read or filled at run time needs an id of its own.
    CDialogTemplate page{"Часы", kSettingsPage, {0, 0, 200, 100}, "MS Shell Dlg", 8,
                         {{"Button", "Меток на четверть ноты", -1, BS_GROUPBOX, {7, 7, 186, 86}}}};
    // Fills column by column: entry 7 has i / 5 = 1 and i % 5 = 2, so it lands at x = 76, y = 48
    // with the id IDC_CLOCK_TIMEBASE_FIRST + 7. The id offset is therefore the index into
    // kTimebaseTicks, and reordering the table changes what each button means. The frame holds
    // fifteen entries; a sixteenth would start at x = 196, beyond the frame's right side at 193.
    for (int i = 0; i < static_cast<int>(kTimebaseTicks.size()); ++i) {
        // The arithmetic is done in int, and a braced rectangle of shorts does not accept a
        // non-constant int without a cast. The same holds for the other computed positions in
        // these helpers.
        const auto x = static_cast<short>(16 + 60 * (i / 5));
        const auto y = static_cast<short>(20 + 14 * (i % 5));
        // Only the first button opens the group and takes the tab stop; the rest join it by
        // following directly, so nothing with WS_GROUP may be put between them.
        page.items.push_back({"Button", std::to_string(kTimebaseTicks[i]), IDC_CLOCK_TIMEBASE_FIRST + i,
                              i == 0 ? kSettingsFirstRadio : kSettingsRadio, {x, y, 50, 10}});
    }
    return page;
}

// The MIDI input page: the channel boxes in two rows of eight under the echo groups.
CDialogTemplate MakeMidiInputPage()
{
    // The echo port edit carries WS_GROUP although it is no radio button: this closes the group of
    // the three echo mode buttons. The frames and labels in between have no effect on the marks,
    // since only radio buttons are cleared by their group. Labels sit two units lower than the
    // edits they name, so that the text lines up with the edit's contents.
    CDialogTemplate page{
        "MIDI Ввод", kSettingsPage, {0, 0, 250, 170}, "MS Shell Dlg", 8,
        {{"Button", "Режим эхо", -1, BS_GROUPBOX, {7, 7, 70, 60}},
         {"Button", "Нет", IDC_MIDI_ECHO_NONE, kSettingsFirstRadio, {14, 19, 56, 10}},
         {"Button", "Вручную", IDC_MIDI_ECHO_MANUAL, kSettingsRadio, {14, 33, 56, 10}},
         {"Button", "Авто", IDC_MIDI_ECHO_AUTO, kSettingsRadio, {14, 47, 56, 10}},
         {"Button", "Отображение эхо", -1, BS_GROUPBOX, {83, 7, 160, 60}},
         {"Static", "порт:", -1, SS_LEFT, {90, 21, 30, 8}},
         {"Edit", "", IDC_MIDI_ECHO_PORT, kSettingsEdit | WS_GROUP, {122, 19, 30, 12}},
         {"Static", "Канал:", -1, SS_LEFT, {160, 21, 36, 8}},
         {"Edit", "", IDC_MIDI_ECHO_CHANNEL, kSettingsEdit, {200, 19, 30, 12}},
         {"Static", "Ключ+:", -1, SS_LEFT, {90, 37, 30, 8}},
         {"Edit", "", IDC_MIDI_ECHO_KEY_OFFSET, kSettingsEdit, {122, 35, 30, 12}},
         {"Static", "Скорость+:", -1, SS_LEFT, {160, 37, 40, 8}},
         {"Edit", "", IDC_MIDI_ECHO_VELOCITY_OFFSET, kSettingsEdit, {200, 35, 30, 12}},
         {"Static", "На порт:", -1, SS_LEFT, {90, 53, 30, 8}},
         {"Edit", "", IDC_MIDI_LOCAL_ON_PORT, kSettingsEdit, {122, 51, 30, 12}},
         {"Button", "Запись и эхо MIDI каналов", -1, BS_GROUPBOX, {7, 73, 236, 50}}}};
    // One box per MIDI channel. The label counts from 1 but the id offset from 0: i = 10 gives the
    // box labelled "11" with the id IDC_MIDI_INPUT_CHANNEL_FIRST + 10, at x = 14 + 28 * 2 = 70 and
    // y = 87 + 16 = 103. Code that turns an id back into a channel has to use the offset, not the
    // label, and the sixteen ids must be consecutive.
    for (int i = 0; i < 16; ++i) {
        const auto x = static_cast<short>(14 + 28 * (i % 8));
        const auto y = static_cast<short>(87 + 16 * (i / 8));
        page.items.push_back({"Button", std::to_string(i + 1), IDC_MIDI_INPUT_CHANNEL_FIRST + i, kSettingsCheck,
                              {x, y, 26, 10}});
    }
    return page;
}

// An activity icon: two lamps over a keyboard, each lamp lit (lime) or dark (green), on silver.
std::string ActivityIconPixels(bool bInputLit, bool bOutputLit)
{
    // One character per pixel, row after row, so 256 in all; the character picks the colour.
    // Starting with silver everywhere means that only the lamps and the keyboard need drawing.
    std::string pixels(16 * 16, '7');
    // There is no range check: x and y must stay within 0 to 15. An x of 16 would not fail but
    // land on the first pixel of the next row, and a y of 16 would write past the string.
    auto put = [&pixels](int x, int y, char chColour) { pixels[static_cast<size_t>(y * 16 + x)] = chColour; };
    // Left columns of the lamps, input first. Each lamp is five pixels wide, so they cover columns
    // 2 to 6 and 9 to 13, and bLit below must list its states in the same order.
    const int lampLeft[2] = {2, 9};
    const bool bLit[2] = {bInputLit, bOutputLit};
    for (int nLamp = 0; nLamp < 2; ++nLamp)
        for (int y = 1; y <= 5; ++y)
            for (int x = lampLeft[nLamp]; x < lampLeft[nLamp] + 5; ++x) {
                // The outer ring of the five by five square is black whether the lamp is lit or
                // not; only the inner three by three pixels change between '2' and 'A'.
                const bool bEdge = y == 1 || y == 5 || x == lampLeft[nLamp] || x == lampLeft[nLamp] + 4;
                put(x, y, bEdge ? '0' : (bLit[nLamp] ? 'A' : '2'));
            }
    // White keys between black lines, black keys over the upper half.
    for (int y = 8; y <= 14; ++y)
        for (int x = 0; x < 16; ++x) {
            // Lines at columns 0, 3, 6, 9, 12 and 15 leave white keys two pixels wide, and rows 8
            // and 14 close the keyboard above and below.
            const bool bEdge = y == 8 || y == 14 || x == 0 || x == 15 || x % 3 == 0;
            // A black key is one more black pixel just left of a dividing line, at columns 2, 5,
            // 11 and 14 down to row 11, so together with the line it looks two pixels wide. Column
            // 8 is left out, which gives the gap between groups of black keys found on a real
            // keyboard.
            const bool bBlackKey = y <= 11 && x % 3 == 2 && x != 8;
            put(x, y, bEdge || bBlackKey ? '0' : 'F');
        }
    return pixels;
}

// Both notices share their layout: two lines of text and three buttons.
CDialogTemplate MakeNotice(const char* pszCaption, const char* pszLine1, const char* pszLine2,
                           const char* pszChoose, const char* pszGoOn)
{
    // The two answers are told apart by the standard ids: IDOK means choose devices now, IDCANCEL
    // means go on without them. Escape and the close box also give IDCANCEL under the usual dialog
    // handling, so dismissing the notice counts as going on, while Enter presses the default
    // button and leads to the choice. The callers' texts must fit one line each, as the labels are
    // only ten units high.
    return {pszCaption,
            kSettingsDialog,
            {0, 0, 230, 84},
            "MS Shell Dlg",
            8,
            {{"Static", pszLine1, -1, SS_LEFT, {12, 10, 206, 10}},
             {"Static", pszLine2, -1, SS_LEFT, {12, 24, 206, 10}},
             {"Button", pszChoose, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {12, 44, 103, 14}},
             {"Button", pszGoOn, IDCANCEL, kSettingsButton, {118, 44, 103, 14}},
             {"Button", "Помощь", kHelpButton, kSettingsButton, {118, 62, 103, 14}}}};
}


// CBS_DROPDOWNLIST allows picking from the list but not typing, so the selection can be read as an
// index. The height in the templates, 80 for these boxes, is that of the opened list and not of
// the closed box; a small value there would leave no room for the entries.
constexpr DWORD kSettingsCombo = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
constexpr DWORD kSettingsLabel = SS_LEFT;

// The profiles page: the five rate columns of four DMA edits each, under their labels.
CDialogTemplate MakeProfilesPage()
{
    // The four row labels are written out at y = 46, 62, 78 and 94, two units below the edit rows
    // that the loop places at 44, 60, 76 and 92. Changing the row step of 16 or the start of 44 in
    // the loop means moving these labels as well.
    CDialogTemplate page{"Профили драйвера", kSettingsPage, {0, 0, 280, 190}, "MS Shell Dlg", 8,
                         {{"Static", "Показать профиль для:", -1, kSettingsLabel, {7, 9, 84, 8}},
                          {"ComboBox", "", IDC_AUDIO_PROFILE, kSettingsCombo, {93, 7, 180, 80}},
                          {"Static", "16Б,Ст", -1, kSettingsLabel, {7, 46, 34, 8}},
                          {"Static", "16Б,Мн", -1, kSettingsLabel, {7, 62, 34, 8}},
                          {"Static", "24Б,Ст", -1, kSettingsLabel, {7, 78, 34, 8}},
                          {"Static", "24Б,Мн", -1, kSettingsLabel, {7, 94, 34, 8}},
                          {"Button", "Драйвер доступа в моно", IDC_AUDIO_MONO_ACCESS, kSettingsCheck, {7, 116, 130, 10}},
                          {"Button", "Lumtrace(TM) ускорения", IDC_AUDIO_ACCELERATION, kSettingsCheck, {143, 116, 130, 10}},
                          {"Static", "Потока >16 бит как:", -1, kSettingsLabel, {7, 136, 80, 8}},
                          {"ComboBox", "", IDC_AUDIO_HIGH_BIT_FORMAT, kSettingsCombo, {90, 134, 183, 80}}}};
    // The grid takes its ids from two arrays: kAudioRateLabels needs an entry for each of the five
    // columns and kAudioDmaRows one for each of the four rows, in the order of the labels on the
    // left.
    for (int nColumn = 0; nColumn < 5; ++nColumn) {
        const auto x = static_cast<short>(44 + 46 * nColumn);
        // The column headings start out empty and have real ids instead of -1, so that their text
        // can be set once the dialog exists.
        page.items.push_back({"Static", "", kAudioRateLabels[nColumn], kSettingsLabel, {x, 30, 44, 8}});
        // Along a row the ids go up in steps of two, not one. Column 3, row 2 gives
        // kAudioDmaRows[2] + 6 at x = 44 + 138 = 182 and y = 44 + 32 = 76. Code that reads the
        // edits back must use the same step, or it would address a control that is not in this
        // grid.
        for (int nRow = 0; nRow < 4; ++nRow)
            page.items.push_back({"Edit", "", kAudioDmaRows[nRow] + 2 * nColumn, kSettingsEdit,
                                  {x, static_cast<short>(44 + 16 * nRow), 40, 12}});
    }
    return page;
}

// The general page: its boxes in one column over the auto-save, octave and audition edits.
CDialogTemplate MakeGeneralPage()
{
    // Caption and control id of one check box. Style, size and position are the same for the whole
    // column and are supplied by the loop.
    struct CBox
    {
        const char* pszText;
        int nID;
    };
    // The order here is the order on the page from top to bottom and also the order in which Tab
    // reaches the boxes. The ids are listed one by one, so unlike the grids on other pages they
    // need not be consecutive.
    const CBox kBoxes[] = {
        {"Показать всплывающие подсказки", IDC_GENERAL_TOOL_TIPS},
        {"Показать строку состояния", IDC_GENERAL_STATUS_BAR},
        {"Показать активность MIDI на панели задач", IDC_GENERAL_MIDI_ACTIVITY},
        {"Отображать как SMPTE", IDC_GENERAL_DISPLAY_SMPTE},
        {"Позволить только один открытый файл проекта", IDC_GENERAL_SINGLE_DOC},
        {"Включить контроллер", IDC_GENERAL_CONTROLLER},
        {"Спрашивать перед посылкой эксклюзива", IDC_GENERAL_ASK_SYSX_SEND},
        {"Всегда использовать Sysx Banks для MIDI файлов", IDC_GENERAL_SYSX_BANKS},
        {"Записать мета событие в MIDI файлы", IDC_GENERAL_CABLE_META},
        {"Позволить MIDI запись без укркпленного трека", IDC_GENERAL_UNARMED_RECORD},
        {"Отобразить слева наверх для MIDI прокрутки", IDC_GENERAL_LEFT_ON_TOP},
    };
    CDialogTemplate page{"Основное", kSettingsPage, {0, 0, 280, 222}, "MS Shell Dlg", 8, {}};
    short y = 7;
    // The boxes are 13 units apart: the eleven entries start at y = 7 to 137 and the last one ends
    // at 147, just above the auto-save row at 152. A twelfth would take y = 150 to 160 and overlap
    // that row, so adding an entry means moving the edits down and making the page taller.
    for (const CBox& box : kBoxes) {
        page.items.push_back({"Button", box.pszText, box.nID, kSettingsCheck, {7, y, 266, 10}});
        y = static_cast<short>(y + 13);
    }
    // These positions are fixed and do not follow the y reached by the loop above. Labels and
    // edits alternate so as to read as sentences, with the unit to the right of its edit.
    const CDialogItemTemplate kEdits[] = {
        {"Static", "Автосохранение", -1, kSettingsLabel, {7, 154, 60, 8}},
        {"Edit", "", IDC_GENERAL_AUTOSAVE_MINUTES, kSettingsEdit, {70, 152, 30, 12}},
        {"Static", "Минуты или", -1, kSettingsLabel, {104, 154, 46, 8}},
        {"Edit", "", IDC_GENERAL_AUTOSAVE_CHANGES, kSettingsEdit, {152, 152, 30, 12}},
        {"Static", "Изменения.", -1, kSettingsLabel, {186, 154, 50, 8}},
        {"Static", "Базовая октава для высоты:", -1, kSettingsLabel, {7, 174, 100, 8}},
        {"Edit", "", IDC_GENERAL_BASE_OCTAVE, kSettingsEdit, {110, 172, 30, 12}},
        {"Static", "Проба команд для", -1, kSettingsLabel, {7, 194, 70, 8}},
        {"Edit", "", IDC_GENERAL_AUDITION, kSettingsEdit, {80, 192, 30, 12}},
        {"Static", "Секунд.", -1, kSettingsLabel, {114, 194, 40, 8}},
    };
    // Appending after the boxes keeps the keyboard order equal to the order on the page, because
    // Tab follows the order of the items.
    page.items.insert(page.items.end(), std::begin(kEdits), std::end(kEdits));
    return page;
}

// The folders page: a label, an edit and a browse button per folder.
CDialogTemplate MakeFoldersPage()
{
    // One folder's label together with the ids of its edit and its browse button. Keeping both ids
    // in the same entry ensures that a button is drawn next to the edit it belongs to.
    struct CRow
    {
        const char* pszLabel;
        int nEdit;
        int nBrowse;
    };
    const CRow kRows[] = {
        {"Песни (.WRK.MID,.BUN):", IDC_FOLDER_SONGS, IDC_FOLDER_SONGS_BROWSE},
        {"Шаблоны (.TPL):", IDC_FOLDER_TEMPLATES, IDC_FOLDER_TEMPLATES_BROWSE},
        {"Схема окна", IDC_FOLDER_LAYOUTS, IDC_FOLDER_LAYOUTS_BROWSE},
        {"Wave файлы", IDC_FOLDER_WAVES, IDC_FOLDER_WAVES_BROWSE},
        {"Видео файлы", IDC_FOLDER_VIDEOS, IDC_FOLDER_VIDEOS_BROWSE},
    };
    CDialogTemplate page{"Каталоги", kSettingsPage, {0, 0, 280, 150}, "MS Shell Dlg", 8, {}};
    short y = 7;
    // Each folder takes 28 units: the label at y, then the edit and its button side by side ten
    // units lower. The fifth starts at y = 7 + 4 * 28 = 119 and its edit ends at 141, inside the
    // page height of 150; a sixth needs a taller page. The edit ends at 247 and the button begins
    // at 251, which leaves a small gap.
    for (const CRow& row : kRows) {
        page.items.push_back({"Static", row.pszLabel, -1, kSettingsLabel, {7, y, 266, 8}});
        page.items.push_back({"Edit", "", row.nEdit, kSettingsEdit, {7, static_cast<short>(y + 10), 240, 12}});
        page.items.push_back({"Button", "...", row.nBrowse, kSettingsButton, {251, static_cast<short>(y + 10), 22, 12}});
        y = static_cast<short>(y + 28);
    }
    return page;
}


// The screen colours: the names on the left, the entry's kind, swatch and picker on the right,
// the wallpaper below them.
CDialogTemplate MakeScreenColorsDialog()
{
    // Unlike kDeviceList this has no LBS_EXTENDEDSEL: one element is selected at a time, because
    // the buttons and the swatch on the right can show the colour of a single entry only.
    constexpr DWORD kList = LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP;
    CDialogTemplate dialog{
        "Цвета", kSettingsDialog, {0, 0, 300, 205}, "MS Shell Dlg", 8,
        {{"Static", "Элемент экрана:", -1, SS_LEFT, {7, 7, 130, 8}},
         {"ListBox", "", IDC_SCREEN_ELEMENTS, kList, {7, 18, 130, 146}},
         {"Static", "Следовать цветам системы:", -1, SS_LEFT, {145, 7, 148, 8}}}};
    // The position in this array is added to IDC_SCREEN_WINDOW to form the id, so the texts must
    // stay in the order of those ids. Moving a text alone would put a wrong label on a button.
    const char* const kKinds[] = {"Фон окна",     "Текст окна",       "Вид кнопки",
                                  "Текст кнопки", "Подсветка кнопки", "Тень кнопки",
                                  "Использовать особые цвета"};
    // The bound must equal the number of texts above. The last button, i = 6, is at y = 18 + 72 =
    // 90 and ends at 100, which leaves six units before the swatch at 106.
    for (int i = 0; i < 7; ++i)
        dialog.items.push_back({"Button", kKinds[i], IDC_SCREEN_WINDOW + i,
                                i == 0 ? kSettingsFirstRadio : kSettingsRadio,
                                {150, static_cast<short>(18 + 12 * i), 143, 10}});
    // The items with WS_GROUP mark the borders between the two sets of radio buttons: the colour
    // picker closes the seven kinds, the default wallpaper button opens a new set of three, and
    // the browse button closes it. Without the middle one, picking a wallpaper would clear the
    // chosen kind of colour. The swatch is an empty bordered label with an id, so that code can
    // find it and show the colour there.
    const std::vector<CDialogItemTemplate> rest = {
        {"Static", "", IDC_SCREEN_SWATCH, SS_LEFT | WS_BORDER, {150, 106, 60, 20}},
        {"Button", "Выбрать цвета", IDC_SCREEN_CHOOSE, kSettingsButton | WS_GROUP, {218, 109, 75, 14}},
        {"Static", "Обои:", -1, SS_LEFT, {145, 133, 40, 8}},
        {"Button", "По умолчанию", IDC_WALLPAPER_DEFAULT, kSettingsFirstRadio, {150, 144, 70, 10}},
        {"Button", "Нет", IDC_WALLPAPER_NONE, kSettingsRadio, {150, 156, 70, 10}},
        {"Button", "Настройка...", IDC_WALLPAPER_BITMAP, kSettingsRadio, {222, 144, 70, 10}},
        {"Button", "...", IDC_WALLPAPER_BROWSE, kSettingsButton | WS_GROUP, {270, 156, 20, 12}},
        {"Button", "Сохранить изменения для следующей сессии", IDC_SCREEN_SAVE, kSettingsCheck, {7, 170, 220, 10}},
        {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {7, 184, 60, 14}},
        {"Button", "Отмена", IDCANCEL, kSettingsButton, {80, 184, 60, 14}},
        {"Button", "по умолчанию", IDC_SCREEN_DEFAULTS, kSettingsButton, {153, 184, 60, 14}},
        {"Button", "Помощь", kHelpButton, kSettingsButton, {233, 184, 60, 14}},
    };
    // These follow the radio buttons because both the grouping and the Tab order depend on the
    // order of the items.
    dialog.items.insert(dialog.items.end(), rest.begin(), rest.end());
    return dialog;
}

// The first start's dialogs share a size and the picture at their top left.
CDialogTemplate MakeMigrateDialog()
{
    // The picture is an empty label with an id; the template does not name the bitmap, which is
    // registered separately as IDB_MIGRATE. The 56 by 56 place at the left sets the text column to
    // x = 70, and its width of 223 ends at 293, level with the right side of the last button. The
    // long texts wrap within the heights given here, so a longer translation needs a taller label
    // and a shift of the labels below it.
    return {"Переместить предпочтения Tonvale", kSettingsDialog, {0, 0, 300, 205}, "MS Shell Dlg", 8,
            {{"Static", "", IDC_MIGRATE_PICTURE, SS_LEFT, {7, 7, 56, 56}},
             {"Static", "Вы запустили Tonvale в первый раз!", -1, SS_LEFT, {70, 7, 223, 10}},
             {"Static",
              "Мастер перемещений Tonvale может найти ваши старые настройки Zentrick и переместить их в новую "
              "версию Tonvale.  Мы настоятельно рекомендум нажать OK для запуска мастера и выполнения следующих "
              "задач:",
              -1, SS_LEFT, {70, 20, 223, 40}},
             {"Static",
              "1. Определение WaveData каталога, использованного предыдущей инсталляцией Zentrick и направление "
              "Tonvale на его использование.",
              -1, SS_LEFT, {70, 64, 223, 26}},
             {"Static",
              "2. Автоматический импорт всех определений интсрументов, которые вы использовали в передыдущей "
              "версии Zentrick.",
              -1, SS_LEFT, {70, 94, 223, 26}},
             {"Static", "3. Автоматический импорт других настроек, сделанных вами в различных меню и INI файлах.", -1,
              SS_LEFT, {70, 124, 223, 26}},
             {"Static", "Для получения инфориации нажмите Помощь.", -1, SS_LEFT, {70, 156, 223, 10}},
             {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {110, 184, 55, 14}},
             {"Button", "Отмена", IDCANCEL, kSettingsButton, {172, 184, 55, 14}},
             {"Button", "Помощь", IDC_MIGRATE_HELP, kSettingsButton, {238, 184, 55, 14}}}};
}

// Takes over the size, the picture id and the picture's place from MakeMigrateDialog, so the
// window looks unchanged when one dialog follows the other. The label with IDC_UPGRADE_NOTE starts
// empty and is there to be filled at run time. IDCANCEL here stands for keeping the default
// settings, as the text above the buttons tells the user, and not merely for closing the window.
CDialogTemplate MakeUpgradeDialog()
{
    // WS_HSCROLL is added because full file paths can be wider than the box. A list box shows that
    // scroll bar only after its horizontal extent has been set, so the style alone is not enough.
    constexpr DWORD kList = LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_HSCROLL | WS_BORDER | WS_TABSTOP;
    return {"Сохранить предпочтения Tonvale", kSettingsDialog, {0, 0, 300, 205}, "MS Shell Dlg", 8,
            {{"Static", "", IDC_MIGRATE_PICTURE, SS_LEFT, {7, 7, 56, 56}},
             {"Static",
              "Снизу список всех INI файлов Zentrick, найденных на вашей системе. Выберите подходящий путь для "
              "которого вы хотите переместить старые настройки предпочтений Zentrick.",
              -1, SS_LEFT, {70, 7, 223, 40}},
             {"ListBox", "", IDC_UPGRADE_FILES, kList, {70, 50, 223, 100}},
             {"Static", "", IDC_UPGRADE_NOTE, SS_LEFT, {70, 154, 223, 8}},
             {"Static", "Нажмите Отмена для установок по умолчанию.", -1, SS_LEFT, {70, 166, 223, 10}},
             {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {172, 184, 55, 14}},
             {"Button", "Отмена", IDCANCEL, kSettingsButton, {238, 184, 55, 14}}}};
}

// The first start's picture: the earlier program's settings (a grey sheet) carried over by a red
// arrow to this program's (a white sheet with blue lines), on silver.
std::string MigratePicturePixels()
{
    // The side length must agree with the 48 by 48 given when the picture is registered, since the
    // pixel string carries no dimensions of its own.
    constexpr int kSize = 48;
    std::string pixels(kSize * kSize, '7');
    // No range check here either: the sheets and the arrow below have to keep to coordinates from
    // 0 to 47.
    auto put = [&pixels](int x, int y, char chColour) { pixels[static_cast<size_t>(y * kSize + x)] = chColour; };
    // Draws one sheet of 16 by 22 pixels with a black border. Counted from its top left corner,
    // the writing is on every fourth row, 4, 8, 12, 16 and 20, and covers columns 3 to 12. Row 0
    // also divides by four but belongs to the border, which is why bLine excludes the edge first.
    auto sheet = [&put](int nLeft, int nTop, char chFill, char chLines) {
        for (int y = nTop; y < nTop + 22; ++y)
            for (int x = nLeft; x < nLeft + 16; ++x) {
                const bool bEdge = y == nTop || y == nTop + 21 || x == nLeft || x == nLeft + 15;
                const bool bLine = !bEdge && (y - nTop) % 4 == 0 && x > nLeft + 2 && x < nLeft + 13;
                put(x, y, bEdge ? '0' : bLine ? chLines : chFill);
            }
    };
    // The first sheet covers columns 2 to 17 and rows 4 to 25, the second columns 30 to 45 and
    // rows 22 to 43. They are drawn before the arrow, whose tail lies over the first sheet's lower
    // right corner; drawn afterwards, that sheet would cover the tail.
    sheet(2, 4, '8', '0');
    sheet(30, 22, 'F', 'C');
    // The shaft is two pixels thick, on rows 24 and 25, and runs from column 16 to 29, ending
    // right next to the second sheet.
    for (int i = 0; i < 14; ++i)
        for (int w = 0; w < 2; ++w)
            put(16 + i, 24 + w, '9');
    // The head widens backwards from the tip: i = 1 fills rows 24 to 25 in column 28, and i = 4
    // fills rows 21 to 28 in column 25. For i = 0 the range runs from 25 to 24 and is empty, so
    // the tip in column 29 comes from the shaft alone.
    for (int i = 0; i < 5; ++i)
        for (int y = 25 - i; y <= 24 + i; ++y)
            put(29 - i, y, '9');
    return pixels;
}

}   // namespace

// Needs no arguments and reports no result. The tables are built on the first call and kept as
// function statics until the program ends, so they remain valid even if the registry holds on to
// pointers into them. A further call would not rebuild them but would register the same tables
// again.
void RegisterSettingsUiResources()
{
    // Entries pair a dialog id with its template. On the MIDI page the record boxes use
    // IDC_MIDI_RECORD_NOTES to IDC_MIDI_RECORD_NOTES + 5, so those six ids must stay consecutive
    // and in this order. On the metronome and edit pages a check box with WS_GROUP closes the
    // radio buttons before it. In the initialization file dialog the default button is the one
    // that sets a value, while IDOK sits on the close button, so Enter stores the line instead of
    // closing the window.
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
        {IDD_MIDI_INPUT_OPTIONS, MakeMidiInputPage()},
        {IDD_MIDI_OUT_OPTIONS,
         {"MIDI выход", kSettingsPage, {0, 0, 240, 60}, "MS Shell Dlg", 8,
          {{"Button", "Нулевые контроллеры при остановке", IDC_MIDI_OUT_ZERO_CONTROLLERS, kSettingsCheck,
            {14, 14, 210, 10}},
           {"Button", "Обратный поиск перед началом проигрывания", IDC_MIDI_OUT_CHASE, kSettingsCheck,
            {14, 30, 210, 10}}}}},
        {IDD_CLOCK_OPTIONS, MakeClockPage()},
        {IDD_METRONOME_OPTIONS,
         {"Метроном", kSettingsPage, {0, 0, 250, 176}, "MS Shell Dlg", 8,
          {{"Button", "Основное", -1, BS_GROUPBOX, {7, 7, 236, 70}},
           {"Button", "Воспроиз.", IDC_METRO_PLAYBACK, kSettingsCheck, {14, 19, 60, 10}},
           {"Button", "Запись", IDC_METRO_RECORDING, kSettingsCheck, {80, 19, 60, 10}},
           {"Button", "Ударение на 1 такт", IDC_METRO_ACCENT, kSettingsCheck, {146, 19, 92, 10}},
           {"Static", "Число в:", -1, SS_LEFT, {14, 35, 40, 8}},
           {"Edit", "", IDC_METRO_COUNT_IN, kSettingsEdit, {56, 33, 30, 12}},
           {"Button", "Размеры", IDC_METRO_COUNT_IN_MEASURES, kSettingsFirstRadio, {92, 35, 50, 10}},
           {"Button", "Такты", IDC_METRO_COUNT_IN_BEATS, kSettingsRadio, {146, 35, 50, 10}},
           {"Button", "Использовать колонки PC", IDC_METRO_PC_SPEAKER, kSettingsCheck | WS_GROUP,
            {14, 51, 110, 10}},
           {"Button", "Использовать замечание MIDI", IDC_METRO_MIDI_NOTE, kSettingsCheck, {14, 63, 120, 10}},
           {"Button", "MIDI замечание", -1, BS_GROUPBOX, {7, 81, 236, 88}},
           {"Static", "Порт:", -1, SS_LEFT, {14, 95, 30, 8}},
           {"Edit", "", IDC_METRO_PORT, kSettingsEdit, {46, 93, 30, 12}},
           {"Static", "Канал:", -1, SS_LEFT, {84, 95, 30, 8}},
           {"Edit", "", IDC_METRO_CHANNEL, kSettingsEdit, {116, 93, 24, 12}},
           {"Static", "Длина:", -1, SS_LEFT, {148, 95, 30, 8}},
           {"Edit", "", IDC_METRO_NOTE_LENGTH, kSettingsEdit, {180, 93, 40, 12}},
           {"Static", "Первый такт:", -1, SS_LEFT, {14, 113, 100, 8}},
           {"Static", "Клавиша:", -1, SS_LEFT, {14, 127, 36, 8}},
           {"Edit", "", IDC_METRO_FIRST_BEAT_KEY, kSettingsEdit, {52, 125, 36, 12}},
           {"Static", "Скорость:", -1, SS_LEFT, {14, 145, 36, 8}},
           {"Edit", "", IDC_METRO_FIRST_BEAT_VELOCITY, kSettingsEdit, {52, 143, 36, 12}},
           {"Static", "Другие такты:", -1, SS_LEFT, {124, 113, 100, 8}},
           {"Static", "Клавиша:", -1, SS_LEFT, {124, 127, 36, 8}},
           {"Edit", "", IDC_METRO_OTHER_BEAT_KEY, kSettingsEdit, {162, 125, 36, 12}},
           {"Static", "Скорость:", -1, SS_LEFT, {124, 145, 36, 8}},
           {"Edit", "", IDC_METRO_OTHER_BEAT_VELOCITY, kSettingsEdit, {162, 143, 36, 12}}}}},
        {IDD_NO_MIDI_IN_PORTS,
         MakeNotice("Нет выбранных MIDI вводов", "Вы не выбрали MIDI вводы.", "Это значит, что запись не работает!",
                    "Выбрать МIDI ввод сейчас...", "Продолжить без ввода MIDI")},
        {IDD_NO_MIDI_OUT_PORTS,
         MakeNotice("Нет выбранных MIDI выводов", "Вы не выбрали MIDI выводов.",
                    "Это значит, что вы не сможете ничего слушать!", "Выбрать MIDI вывод сейчас...",
                    "Продолжить без выбора")},
        {IDD_AUDIO_GENERAL,
         {"Основное", kSettingsPage, {0, 0, 280, 220}, "MS Shell Dlg", 8,
          {{"Static", "", IDC_AUDIO_PLAYBACK_LABEL, kSettingsLabel, {7, 9, 106, 8}},
           {"ComboBox", "", IDC_AUDIO_PLAYBACK, kSettingsCombo, {115, 7, 158, 80}},
           {"Static", "", IDC_AUDIO_RECORDING_LABEL, kSettingsLabel, {7, 25, 106, 8}},
           {"ComboBox", "", IDC_AUDIO_RECORDING, kSettingsCombo, {115, 23, 158, 80}},
           {"Static", "Число шин:", -1, kSettingsLabel, {7, 43, 70, 8}},
           {"Edit", "", IDC_AUDIO_BUSES, kSettingsEdit, {80, 41, 30, 12}},
           {"Static", "Число питающих сетей:", -1, kSettingsLabel, {120, 43, 90, 8}},
           {"Edit", "", IDC_AUDIO_MAINS, kSettingsEdit, {212, 41, 30, 12}},
           {"Static", "Глубина бит драйвера:", -1, kSettingsLabel, {7, 61, 90, 8}},
           {"ComboBox", "", IDC_AUDIO_DRIVER_BITS, kSettingsCombo, {100, 59, 50, 80}},
           {"Button", "Настройки по умолчанию для Нового Проекта", -1, BS_GROUPBOX, {7, 77, 266, 34}},
           {"Static", "Квантования:", -1, kSettingsLabel, {14, 91, 50, 8}},
           {"ComboBox", "", IDC_AUDIO_RATE, kSettingsCombo, {66, 89, 70, 80}},
           {"Static", "Глубина бит файла:", -1, kSettingsLabel, {142, 91, 70, 8}},
           {"ComboBox", "", IDC_AUDIO_FILE_BITS, kSettingsCombo, {214, 89, 50, 80}},
           {"Button", "Микширование", -1, BS_GROUPBOX, {7, 115, 266, 78}},
           {"Static", "Буфер в воспроизведении:", -1, kSettingsLabel, {14, 129, 100, 8}},
           {"Edit", "", IDC_AUDIO_BUFFERS, kSettingsEdit, {116, 127, 30, 12}},
           {"Static", "Размер:", -1, kSettingsLabel, {14, 147, 34, 8}},
           {"Static", "Быстро", -1, kSettingsLabel, {50, 147, 30, 8}},
           {"msctls_trackbar32", "", IDC_AUDIO_LATENCY, TBS_HORZ | TBS_BOTH | WS_TABSTOP, {82, 143, 140, 16}},
           {"Static", "Безопасный", -1, kSettingsLabel, {224, 147, 46, 8}},
           {"Static", "", IDC_AUDIO_LATENCY_CAPTION, kSettingsLabel, {14, 165, 150, 8}},
           {"Static", "", IDC_AUDIO_BUFFER_LATENCY, kSettingsLabel, {166, 165, 50, 8}},
           {"Static", "", IDC_AUDIO_TOTAL_LATENCY, kSettingsLabel, {218, 165, 50, 8}},
           {"Button", "Профайлер волны...", IDC_AUDIO_WAVE_PROFILER, kSettingsButton, {7, 199, 90, 14}}}}},
        {IDD_AUDIO_ADVANCED,
         {"Дополнительно", kSettingsPage, {0, 0, 280, 200}, "MS Shell Dlg", 8,
          {{"Button", "Файловая система", -1, BS_GROUPBOX, {7, 7, 266, 106}},
           {"Static", "Данные:", -1, kSettingsLabel, {14, 21, 40, 8}},
           {"Edit", "", IDC_AUDIO_DATA_FOLDER, kSettingsEdit, {56, 19, 186, 12}},
           {"Button", "...", IDC_AUDIO_DATA_BROWSE, kSettingsButton, {246, 19, 20, 12}},
           {"Static", "Картинки:", -1, kSettingsLabel, {14, 37, 40, 8}},
           {"Edit", "", IDC_AUDIO_PICTURE_FOLDER, kSettingsEdit, {56, 35, 186, 12}},
           {"Button", "...", IDC_AUDIO_PICTURE_BROWSE, kSettingsButton, {246, 35, 20, 12}},
           {"Button", "Кеширование чтения", IDC_AUDIO_READ_CACHING, kSettingsCheck, {14, 53, 120, 10}},
           {"Button", "Кеширование записи", IDC_AUDIO_WRITE_CACHING, kSettingsCheck, {140, 53, 120, 10}},
           {"Button", "Управлять импортированными файлами (рекомендуется)", IDC_AUDIO_MANAGE_IMPORTS, kSettingsCheck,
            {14, 67, 250, 10}},
           {"Static", "I/O Размер буфера (KB):", -1, kSettingsLabel, {14, 85, 100, 8}},
           {"Edit", "", IDC_AUDIO_IO_BUFFER, kSettingsEdit, {116, 83, 40, 12}},
           {"Button", "Воспроизведение и запись", -1, BS_GROUPBOX, {7, 117, 266, 76}},
           {"Button", "Всегда использовать MME Интерфейс, даже когда доступны WDM драйверы", IDC_AUDIO_MME,
            kSettingsCheck | BS_MULTILINE, {14, 129, 252, 18}},
           {"Button", "Применить вибрацию", IDC_AUDIO_DITHER, kSettingsCheck, {14, 149, 250, 10}},
           {"Button", "Отделить драйвер с остальными программами", IDC_AUDIO_RELEASE_WAVE, kSettingsCheck,
            {14, 163, 250, 10}},
           {"Button", "Воспроизвести эффект хвоста после остановки", IDC_AUDIO_EFFECT_TAILS, kSettingsCheck,
            {14, 177, 250, 10}}}}},
        {IDD_AUDIO_INPUT_MONITOR,
         {"Мониторинг ввода", kSettingsPage, {0, 0, 280, 170}, "MS Shell Dlg", 8,
          {{"Static", "Нажмите на драйвер для включения или выключения мониторинга:", -1, kSettingsLabel,
            {7, 7, 266, 8}},
           {"ListBox", "", IDC_AUDIO_INPUT_LIST, kDeviceList, {7, 19, 266, 144}}}}},
        {IDD_AUDIO_DRIVERS,
         {"Драйверы", kSettingsPage, {0, 0, 280, 170}, "MS Shell Dlg", 8,
          {{"Static", "Драйверы ввода", -1, kSettingsLabel, {7, 7, 130, 8}},
           {"ListBox", "", IDC_AUDIO_INPUT_LIST, kDeviceList, {7, 19, 130, 144}},
           {"Static", "Драйверы вывода", -1, kSettingsLabel, {143, 7, 130, 8}},
           {"ListBox", "", IDC_AUDIO_OUTPUT_LIST, kDeviceList, {143, 19, 130, 144}}}}},
        {IDD_AUDIO_PROFILES, MakeProfilesPage()},
        {IDD_GENERAL_OPTIONS, MakeGeneralPage()},
        {IDD_FOLDER_OPTIONS, MakeFoldersPage()},
        {IDD_SCREEN_COLORS, MakeScreenColorsDialog()},
        {IDD_INI_FILES,
         {"Настройки файла инициализации", kSettingsDialog, {0, 0, 300, 196}, "MS Shell Dlg", 8,
          {{"ListBox", "", IDC_INI_LINES, LBS_SORT | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_HSCROLL | WS_BORDER | WS_TABSTOP,
            {7, 7, 286, 110}},
           {"Static", "Опции:", -1, SS_LEFT, {7, 124, 40, 8}},
           {"Edit", "", IDC_INI_KEY, kSettingsEdit, {50, 122, 243, 12}},
           {"Static", "Значение:", -1, SS_LEFT, {7, 140, 40, 8}},
           {"Edit", "", IDC_INI_VALUE, kSettingsEdit, {50, 138, 243, 12}},
           {"Static", "Многие настройки вступают в силу только после нового запуска программы.", -1, SS_LEFT,
            {7, 156, 286, 8}},
           {"Button", "Установить", IDC_INI_SET, BS_DEFPUSHBUTTON | WS_TABSTOP, {7, 175, 60, 14}},
           {"Button", "Удалить", IDC_INI_DELETE, kSettingsButton, {72, 175, 60, 14}},
           {"Button", "Закрыть", IDOK, kSettingsButton, {168, 175, 60, 14}},
           {"Button", "Помощь", kHelpButton, kSettingsButton, {233, 175, 60, 14}}}}},
        {IDD_MIGRATE, MakeMigrateDialog()},
        {IDD_UPGRADE, MakeUpgradeDialog()},
        {IDD_EDIT_OPTIONS,
         {"Правка", kSettingsPage, {0, 0, 250, 170}, "MS Shell Dlg", 8,
          {{"Button", "Перетянуть и бросить", -1, BS_GROUPBOX, {7, 7, 236, 118}},
           {"Button", "Копировать полные клипы", IDC_EDIT_LINKED, kSettingsCheck, {14, 19, 220, 10}},
           {"Static", "Что делать с материалом:", -1, kSettingsLabel, {14, 35, 220, 8}},
           {"Button", "Смесь Старого и Нового", IDC_EDIT_BLEND, kSettingsFirstRadio, {20, 47, 120, 10}},
           {"Button", "Заменить старое на Новое", IDC_EDIT_REPLACE, kSettingsRadio, {20, 61, 120, 10}},
           {"Button", "Скольжение над старым", IDC_EDIT_SLIDE, kSettingsRadio, {20, 75, 120, 10}},
           {"Button", "Удалить все размеры", IDC_EDIT_REPLACE_ALIGN, kSettingsCheck | WS_GROUP, {144, 61, 96, 10}},
           {"Button", "Выровнять по размерам", IDC_EDIT_SLIDE_ALIGN, kSettingsCheck, {144, 75, 96, 10}},
           {"Button", "Спрашивать всегда", IDC_EDIT_ASK, kSettingsCheck, {14, 95, 220, 10}},
           {"Button", "Основное", -1, BS_GROUPBOX, {7, 131, 236, 32}},
           {"Button", "Пересечение затухания при наложении", IDC_EDIT_CROSSFADE, kSettingsCheck, {14, 145, 220, 10}}}}},
        {IDD_REPORT_PROBLEM,
         {"Обозреватель проблем Zentrick", kSettingsDialog, {0, 0, 320, 110}, "MS Shell Dlg", 8,
          {{"Static",
            "Обозреватель проблем Zentrick это инструмент, который дает основную информацию о вашем компьютере и "
            "определяет факты о текущем файле проекта.",
            -1, SS_LEFT, {7, 7, 306, 24}},
           {"Button", "Отчет через Интернет", IDC_REPORT_OVER_INTERNET, kSettingsCheck, {7, 35, 200, 10}},
           {"Static",
            "Этот файл журнала может быть использован техподдержкой Zentrick, когда требуется детальная информация о "
            "вашем компьютере для решения проблем.",
            -1, SS_LEFT, {7, 50, 306, 24}},
           {"Static", "Нажмите Дальше для начала создания файла журнала.", -1, SS_LEFT, {7, 76, 306, 8}},
           {"Button", "Дальше", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {198, 90, 55, 14}},
           {"Button", "Отмена", IDCANCEL, kSettingsButton, {258, 90, 55, 14}}}}},
        {IDD_REPORT_PROBLEM_DONE,
         {"Отчет о проблемах создан", kSettingsDialog, {0, 0, 328, 116}, "MS Shell Dlg", 8,
          {{"Static", "Имя файла журнала", IDC_REPORT_FILE_PATH, SS_LEFT, {7, 7, 314, 24}},
           {"Static",
            "Отчет о прблемах был создан и сохранен в месте, указанном выше. Пошлите этот файл с детальным описанием "
            "ваших проблем техподдержке Zentrick.",
            -1, SS_LEFT, {7, 38, 314, 40}},
           {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {136, 94, 55, 14}}}}},
        {IDD_SCRIPT_DIALOG,
         {"Ввод скрипта", kSettingsDialog, {0, 0, 252, 174}, "MS Shell Dlg", 8,
          {{"Static", "Тип скрипта:", -1, SS_LEFT, {7, 9, 50, 8}},
           {"ComboBox", "", IDC_SCRIPT_ENGINE, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, {60, 7, 100, 60}},
           {"Static", "Скрипт:", -1, SS_LEFT, {7, 26, 50, 8}},
           {"Edit", "", IDC_SCRIPT_TEXT,
            ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_BORDER | WS_TABSTOP, {7, 37, 238, 110}},
           {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {136, 153, 50, 14}},
           {"Button", "Отмена", IDCANCEL, kSettingsButton, {195, 153, 50, 14}}}}},
    };
    // Control ids have to be unique only within one dialog: IDC_AUDIO_INPUT_LIST occurs on both
    // the monitoring and the drivers page, and IDOK and IDCANCEL in many. The dialog ids in the
    // table are what tell the templates apart.
    GetResources().RegisterDialogs("settings ui", kDialogs);
    // Texts with %s, %d or %ld are format strings: a translation must keep the number, types and
    // order of the placeholders, for example two strings in IDS_INVALID_FOLDER and a long in
    // IDS_AUDIO_RATE_ENTRY. In the command texts a line break separates the long description from
    // a short name, whereas in messages it is just a new line. The bit depth lists pack several
    // values into one string with '|' before each, and the wallpaper filter puts '^' between
    // description and patterns; these characters are structure and not text to translate.
    static const CStringResource kStrings[] = {
        {ID_OPTIONS_MIDI_DEVICES, "Create and modify MIDI Destinations"},
        {ID_OPTIONS_AUDIO, "Configure audio device"},
        {ID_OPTIONS_PROJECT, "Set options that apply to a specific project"},
        {ID_OPTIONS_GLOBAL, "Set options that apply to all projects"},
        {ID_METRONOME_OPTIONS, "Adjust metronome settings\nПараметры Метронома"},
        {IDS_PROJECT_OPTIONS, "Опции Проекта"},
        {IDS_GLOBAL_OPTIONS, "Опции"},
        {IDS_INVALID_FOLDER, "Invalid Folder for %s: '%s'.\nBrowse for a valid folder?"},
        {IDS_FOLDER_KIND_LAYOUTS, "Форматы окна"},
        {IDS_FOLDER_KIND_WAVES, "Wave Files (.WAV)"},
        {IDS_FOLDER_KIND_VIDEOS, "Video Files (.AVI, .MPG, .MOV)"},
        {ID_OPTIONS_MIDI_ACTIVITY, "Turn on or off the MIDI activity monitor on the Windows 95 taskbar\nMIDI Activity"},
        {IDS_MIDI_ACTIVITY_TIP, "MIDI Input/Output Activity"},
        {IDS_AUDIO_OPTIONS, "Опции Звука"},
        {IDS_AUDIO_RESTART_NOTICE, "Changes will not take effect until the next time you start the program.  To make them "
                                   "take effect now, please choose Exit from the File menu, then start the program again."},
        {IDS_AUDIO_DATA_FOLDER_TITLE, "Data Directory"},
        {IDS_AUDIO_PICTURE_FOLDER_TITLE, "Waveform Pictures"},
        {IDS_AUDIO_DRIVER_BITS, "|16|18|20|22|24"},
        {IDS_AUDIO_PLAYBACK_ENTRY, "%d: %s"},
        {IDS_AUDIO_RECORDING_ENTRY, "%d: %s"},
        {IDS_AUDIO_PLAYBACK_LABEL, "Устройство воспроизведения:"},
        {IDS_AUDIO_RECORDING_LABEL, "Устройство записи:"},
        {IDS_AUDIO_RATE_ENTRY, "%ld Hz"},
        {IDS_AUDIO_NO_DEVICE, "--- None ---"},
        {IDS_AUDIO_FILE_BITS, "|16|24"},
        {IDS_AUDIO_EFFECTIVE_LATENCY, "Effective latency at %dkHz/stereo:"},
        {IDS_SCREEN_CLOSE, "Закрыть"},
        {IDS_WALLPAPER_FILTER, "Bitmap^*.BMP;*.DIB"},
        {IDS_WALLPAPER_TITLE, "Wallpaper Bitmap"},
        {IDS_MIGRATED_DATA_FOLDER_KEPT, "All audio data files have been kept in %s, with your previous Zentrick "
                                        "sequencer.  To prevent data loss please DO NOT manually DELETE this directory."},
        {IDS_MIGRATED_DATA_FOLDER_INVALID,
         "Your previous wave data directory:\n%s\ncould not be migrated because it specifies an invalid path"},
        {ID_HELP_REPORT_PROBLEM, "Collect a problem report on the current project for technical support\nProblem Report"},
        {ID_TEST_AUTOMATION_SCRIPTING, "Test Automation scripting"},
        {IDS_REPORT_NO_PASS_PHRASE,
         "The support pass phrase is not configured, so no problem report was written.\n\nPut the pass phrase "
         "technical support gave you into the file\n%s\nreadable by you only."},
        {IDS_REPORT_PASS_PHRASE_NOT_PRIVATE,
         "The support pass phrase file can be read by other users, so it was not used and no problem report was "
         "written.\n\nMake the file\n%s\nreadable by you only (chmod 600)."},
        {IDS_REPORT_NOT_WRITTEN, "The problem report could not be written to\n%s"},
    };
    // Menu commands such as ID_OPTIONS_AUDIO are in this table under their own command id, so a
    // command's description can be found without a second id for the text.
    GetResources().RegisterStrings("settings ui", kStrings);
    // All four lamp states, with the index being 2 for input plus 1 for output: index 1 is output
    // only, index 2 input only. The strings are static and come before the icon table because that
    // table stores pointers into them; temporaries would be gone before the pixels are read.
    static const std::string kActivityPixels[] = {ActivityIconPixels(false, false), ActivityIconPixels(false, true),
                                                  ActivityIconPixels(true, false), ActivityIconPixels(true, true)};
    // The ids must match the order of kActivityPixels, so "out" goes with index 1 and "in" with
    // index 2. Only a bare pointer is passed for the pixels, so width times height, 16 * 16 = 256,
    // has to equal the length that ActivityIconPixels produces.
    static const CBitmapResource kActivityIcons[] = {
        {IDI_MIDI_ACTIVITY_NONE, 16, 16, kSixteenColourTable, kActivityPixels[0].c_str()},
        {IDI_MIDI_ACTIVITY_OUT, 16, 16, kSixteenColourTable, kActivityPixels[1].c_str()},
        {IDI_MIDI_ACTIVITY_IN, 16, 16, kSixteenColourTable, kActivityPixels[2].c_str()},
        {IDI_MIDI_ACTIVITY_BOTH, 16, 16, kSixteenColourTable, kActivityPixels[3].c_str()},
    };
    GetResources().RegisterBitmaps("settings ui", kActivityIcons);
    // Kept in a static for the same reason as the activity pixels: the table in the next line
    // holds a pointer into the string. Its 48 * 48 = 2304 characters must match the size stated
    // there.
    static const std::string kMigratePixels = MigratePicturePixels();
    static const CBitmapResource kMigratePicture[] = {{IDB_MIGRATE, 48, 48, kSixteenColourTable, kMigratePixels.c_str()}};
    // This is the second set of bitmaps under the same name, so it relies on the registry adding
    // to the earlier entries rather than replacing them.
    GetResources().RegisterBitmaps("settings ui", kMigratePicture);
}
