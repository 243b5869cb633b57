/*
 * Registers the dialog templates and the strings of the audio windows under the name "audio ui".
 * The dialog classes hold only resource numbers, so registration has to come before the first of
 * them is opened or one of the strings is loaded. The templates carry more than looks: the order
 * of the controls, their group marks and their IDs are what the dialog code walks through and
 * looks up, so a change here can change behaviour there.
 */
#include "audio/ui/resources.h"

#include <utility>
#include <vector>

#include "platform/resources/Resources.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/WinDefs.h"
#include "commands/ui/MixdownOptionsDlg.h"
#include "shell/ui/MixDlgHlpr.h"
#include "shell/ui/resources.h"

// A dialog entry gives the resource number, then caption, window style, box, font with its size,
// and controls. A control gives its window class, text, ID, style and box. Boxes are x, y, width
// and height in dialog units: on the equaliser page, 200 wide, the F1 field starts at 146 and is
// 47 wide, so it ends at 193 and leaves a margin of 7. Widening a control means checking that sum
// again.
void RegisterAudioUiResources()
{
    // The style of the free-standing dialogs. The equaliser, RealAudio and import pages use
    // WS_CHILD instead, because they sit inside another window. WS_VISIBLE is absent, which is why
    // the RealAudio progress window, made with Create and not run modally, calls ShowWindow
    // itself.
    constexpr DWORD kDialog = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    // The order of the controls is also the tab order, and WS_GROUP starts a group that lasts
    // until the next control with that style. The F1 label carries it to close the filter buttons,
    // and the RA 5.0 box to close the content types, where WalkContentGroup stops. A radio button
    // inserted among those types would shift the stored content index. Labels that no code looks
    // up have the ID -1; the F2 label has its own because it is enabled and disabled with its
    // field. The clean-disk dialog's close button is IDOK, so using it counts as ending with OK.
    static const CDialogResource kDialogs[] = {
        {IDD_PARAMETRIC_EQ,
         {"Параметрический EQ", WS_CHILD | WS_CAPTION | DS_CONTROL, {0, 0, 200, 110}, "MS Shell Dlg", 8,
          {{"Button", "Верхние частоты", IDC_EQ_HIGH_PASS, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, {7, 7, 90, 10}},
           {"Button", "Нижние частоты", IDC_EQ_LOW_PASS, BS_AUTORADIOBUTTON, {7, 21, 90, 10}},
           {"Button", "Полосовой (Пик)", IDC_EQ_BAND_PASS_PEAK, BS_AUTORADIOBUTTON, {7, 35, 90, 10}},
           {"Button", "Полосовой", IDC_EQ_BAND_PASS, BS_AUTORADIOBUTTON, {7, 49, 90, 10}},
           {"Static", "F1 (Hz):", -1, SS_LEFT | WS_GROUP, {104, 9, 40, 8}},
           {"Edit", "", IDC_EQ_F1, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, {146, 7, 47, 12}},
           {"Static", "F2 (Hz):", IDC_EQ_F2_LABEL, SS_LEFT, {104, 25, 40, 8}},
           {"Edit", "", IDC_EQ_F2, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, {146, 23, 47, 12}},
           {"Static", "Качество:", -1, SS_LEFT, {104, 41, 40, 8}},
           {"Edit", "", IDC_EQ_QUALITY, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, {146, 39, 47, 12}},
           {"Static", "Вырезать:", -1, SS_LEFT, {104, 73, 40, 8}},
           {"Edit", "", IDC_EQ_CUT, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, {146, 71, 47, 12}},
           {"Static", "Увеличить:", -1, SS_LEFT, {104, 89, 40, 8}},
           {"Edit", "", IDC_EQ_BOOST, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, {146, 87, 47, 12}}}}},
        {IDD_MS_AUDIO_OPTIONS,
         {"Опции аудио кодировки Microsoft", kDialog, {0, 0, 250, 170}, "MS Shell Dlg", 8,
          {{"Static", "Имя:", -1, SS_LEFT, {7, 9, 60, 8}},
           {"Edit", "", IDC_WMA_TITLE, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, {80, 7, 163, 12}},
           {"Static", "Автор:", -1, SS_LEFT, {7, 25, 60, 8}},
           {"Edit", "", IDC_WMA_AUTHOR, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, {80, 23, 163, 12}},
           {"Static", "Описание:", -1, SS_LEFT, {7, 41, 60, 8}},
           {"Edit", "", IDC_WMA_DESCRIPTION, ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_BORDER | WS_VSCROLL | WS_TABSTOP,
            {80, 39, 163, 30}},
           {"Static", "Рейтинг:", -1, SS_LEFT, {7, 75, 60, 8}},
           {"Edit", "", IDC_WMA_RATING, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, {80, 73, 163, 12}},
           {"Static", "Копирайт:", -1, SS_LEFT, {7, 91, 60, 8}},
           {"Edit", "", IDC_WMA_COPYRIGHT, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, {80, 89, 163, 12}},
           {"Button", "Стерео", IDC_WMA_STEREO, BS_AUTOCHECKBOX | WS_TABSTOP, {80, 107, 80, 10}},
           {"Static", "Частота:", -1, SS_LEFT, {7, 125, 60, 8}},
           {"ComboBox", "", IDC_WMA_SAMPLE_RATE, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, {80, 123, 55, 100}},
           {"Static", "Скорость передачи:", -1, SS_LEFT, {7, 141, 70, 8}},
           {"ComboBox", "", IDC_WMA_BIT_RATE, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, {80, 139, 55, 100}},
           {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {139, 149, 50, 14}},
           {"Button", "Отмена", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, {193, 149, 50, 14}}}}},
        {IDD_REALAUDIO_SETTINGS,
         {"Установки", WS_CHILD | WS_CAPTION | DS_CONTROL, {0, 0, 250, 150}, "MS Shell Dlg", 8,
          {{"Static", "Имя файла:", -1, SS_LEFT, {7, 9, 50, 8}},
           {"Static", "", IDC_RA_FILE_NAME, SS_LEFT, {60, 9, 183, 8}},
           {"Static", "Заголовок:", -1, SS_LEFT, {7, 25, 50, 8}},
           {"Edit", "", IDC_RA_TITLE, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, {60, 23, 183, 12}},
           {"Static", "Автор:", -1, SS_LEFT, {7, 41, 50, 8}},
           {"Edit", "", IDC_RA_AUTHOR, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, {60, 39, 183, 12}},
           {"Static", "Копирайт:", -1, SS_LEFT, {7, 57, 50, 8}},
           {"Edit", "", IDC_RA_COPYRIGHT, ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_BORDER | WS_VSCROLL | WS_TABSTOP,
            {60, 55, 183, 26}},
           {"Button", "Опции", -1, BS_GROUPBOX, {7, 87, 236, 56}},
           {"Button", "Включить лучшее проигрывание", IDC_RA_BEST_PLAYBACK, BS_AUTOCHECKBOX | WS_TABSTOP, {14, 99, 220, 10}},
           {"Button", "Включить гибкое проигрывание", IDC_RA_FLEXIBLE_PLAYBACK, BS_AUTOCHECKBOX | WS_TABSTOP, {14, 113, 220, 10}},
           {"Button", "Включить выборочную запись", IDC_RA_SELECTIVE_RECORD, BS_AUTOCHECKBOX | WS_TABSTOP, {14, 127, 220, 10}}}}},
        {IDD_REALAUDIO_FORMATS,
         {"Форматы", WS_CHILD | WS_CAPTION | DS_CONTROL, {0, 0, 250, 150}, "MS Shell Dlg", 8,
          {{"Button", "Соединение", -1, BS_GROUPBOX, {7, 7, 115, 96}},
           {"Button", "28K Модем", IDC_RA_TARGET_28K, BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP, {14, 19, 100, 10}},
           {"Button", "56K Модем", IDC_RA_TARGET_56K, BS_AUTOCHECKBOX | WS_TABSTOP, {14, 33, 100, 10}},
           {"Button", "Одиночный ISDN", IDC_RA_TARGET_ISDN, BS_AUTOCHECKBOX | WS_TABSTOP, {14, 47, 100, 10}},
           {"Button", "Двойной ISDN", IDC_RA_TARGET_DUAL_ISDN, BS_AUTOCHECKBOX | WS_TABSTOP, {14, 61, 100, 10}},
           {"Button", "xDSL/Модем", IDC_RA_TARGET_XDSL, BS_AUTOCHECKBOX | WS_TABSTOP, {14, 75, 100, 10}},
           {"Button", "Сеть LAN", IDC_RA_TARGET_LAN, BS_AUTOCHECKBOX | WS_TABSTOP, {14, 89, 100, 10}},
           {"Button", "Тип содержания", -1, BS_GROUPBOX | WS_GROUP, {128, 7, 115, 96}},
           {"Button", "Голос", IDC_RA_CONTENT_VOICE, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, {135, 19, 104, 10}},
           {"Button", "Голос и Фоновая музыка", IDC_RA_CONTENT_VOICE_MUSIC, BS_AUTORADIOBUTTON, {135, 33, 104, 10}},
           {"Button", "Музыка/Вокалы", IDC_RA_CONTENT_MUSIC, BS_AUTORADIOBUTTON, {135, 47, 104, 10}},
           {"Button", "Стерео", IDC_RA_CONTENT_STEREO, BS_AUTORADIOBUTTON, {135, 61, 104, 10}},
           {"Button", "Включить совместимость RA 5.0", IDC_RA_COMPATIBLE_5, BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP,
            {7, 111, 236, 10}}}}},
        {IDD_REALAUDIO_PROGRESS,
         {"RealAudio(TM) Кодирование", kDialog, {0, 0, 200, 62}, "MS Shell Dlg", 8,
          {{"Static", "Кодирование RA файлов...", IDC_RA_PROGRESS_TEXT, SS_LEFT, {7, 7, 186, 8}},
           {"msctls_progress32", "", IDC_RA_PROGRESS, PBS_SMOOTH | WS_BORDER, {7, 20, 186, 12}},
           {"Button", "Отмена", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, {75, 40, 50, 14}}}}},
        {IDD_AUDIO_IMPORT_PANEL,
         {"", WS_CHILD | DS_CONTROL, {0, 0, 280, 37}, "MS Shell Dlg", 8,
          {{"Button", "Стерео", IDC_IMPORT_STEREO_SPLIT, BS_AUTOCHECKBOX | WS_TABSTOP, {7, 4, 50, 10}},
           {"Button", "Играть", IDC_IMPORT_PLAY, BS_PUSHBUTTON | WS_TABSTOP, {7, 18, 50, 14}},
           {"Static", "Формат тега:", -1, SS_LEFT, {64, 4, 50, 8}},
           {"Static", "Атрибуты:", -1, SS_LEFT, {64, 14, 50, 8}},
           {"Static", "Длина файла:", -1, SS_LEFT, {64, 24, 50, 8}},
           {"Static", "Неизвестно", IDC_IMPORT_FORMAT_NAME, SS_LEFT, {116, 4, 157, 8}},
           {"Static", "%ld Hz, %d бит, %s", IDC_IMPORT_FORMAT_LINE, SS_LEFT, {116, 14, 157, 8}},
           {"Static", "%ld прмеры (%ld.%.02d секунд)", IDC_IMPORT_LENGTH_LINE, SS_LEFT, {116, 24, 157, 8}}}}},
        {IDD_CLEAN_AUDIO_DISK,
         {"Очистить Диск", DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU, {0, 0, 300, 200},
          "MS Shell Dlg", 8,
          {{"Static", "Нажмите «Найти», чтобы найти звуковые файлы, которые больше не используются ни одним файлом "
                      "проекта (*.WRK, *.TPL).", -1, SS_LEFT, {7, 7, 230, 18}},
           {"Static", "Найденные файлы можно удалить кнопкой «Удалить». Не удаляйте их вне этого окна.", -1, SS_LEFT,
            {7, 27, 230, 18}},
           {"ListBox", "", IDC_CLEAN_LIST, LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_HSCROLL | WS_BORDER | WS_TABSTOP,
            {7, 49, 230, 128}},
           {"Static", "", IDC_CLEAN_STATUS, SS_LEFT, {7, 182, 230, 10}},
           {"Button", "Найти", IDC_CLEAN_FIND, BS_PUSHBUTTON | WS_TABSTOP, {243, 49, 50, 14}},
           {"Button", "Играть", IDC_CLEAN_PLAY, BS_PUSHBUTTON | WS_TABSTOP, {243, 67, 50, 14}},
           {"Button", "Удалить", IDC_CLEAN_DELETE, BS_PUSHBUTTON | WS_TABSTOP, {243, 85, 50, 14}},
           {"Button", "Удалить все", IDC_CLEAN_DELETE_ALL, BS_PUSHBUTTON | WS_TABSTOP, {243, 103, 50, 14}},
           {"Button", "Закрыть", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {243, 7, 50, 14}},
           {"Button", "Помощь", ID_HELP, BS_PUSHBUTTON | WS_TABSTOP, {243, 25, 50, 14}}}}},
        {IDD_MIXDOWN, {"Отразить в трек", kDialog, {0, 0, 290, 170}, "MS Shell Dlg", 8, MixdownDialogControls(true)}},
    };
    // The whole array is passed, so a new template needs nothing but its entry above. The IDs must
    // match those the dialog classes ask for: several lookups, such as the one for the stereo
    // button, do nothing when the control is absent, so a wrong ID there shows up only as a
    // control that no longer reacts. The Windows Media dialog uses its two lists directly, and
    // they must stay in its template.
    GetResources().RegisterDialogs("audio ui", kDialogs);
    // The import filter is a row of pairs divided by ^, a label and then its patterns joined by
    // semicolons: "MPEG (...)" is followed by "*.mp2;*.mp3;*.mpg;*.mpeg". Losing one divider would
    // turn later labels into patterns. Its literals are joined into one string, so no comma may
    // come between them. The command's string has two parts, the status-line prompt and, after the
    // line break, the tooltip. Texts with %d or %s are formats: a translation must keep each
    // placeholder, with its type and order.
    static const CStringResource kStrings[] = {
        {IDS_IMPORT_AUDIO_FILTER,
         "All Audio^*.wav;*.asf;*.wm;*.wma;*.wmv;*.aif;*.aifc;*.aiff;*.mp2;*.mp3;*.mpg;*.mpeg;*.au;*.snd^Wave "
         "(*.wav)^*.wav^Apple AIFF (*.aif;*.aifc;*.aiff)^*.aif;*.aifc;*.aiff^MPEG (*.mp2;*.mp3;*.mpg;*.mpeg)^*.mp2;"
         "*.mp3;*.mpg;*.mpeg^Windows Media (*.asf;*.wm;*.wma;*.wmv)^*.asf;*.wm;*.wma;*.wmv^Next/Sun (*.au;*.snd)^*.au;"
         "*.snd^All Files (*.*)^*.*"},
        {IDS_IMPORT_AUDIO_EXTENSION, "wav"},
        {IDS_IMPORT_MONO, "Mono"},
        {IDS_IMPORT_STEREO, "Stereo"},
        {IDS_PREVIEW_PLAY, "Играть"},
        {IDS_PREVIEW_STOP, "Стоп"},
        {IDS_PREVIEW_CANNOT_PLAY, "Cannot play wave file"},
        {ID_CLEAN_AUDIO_DISK, "Scan for unused audio files, optionally deleting them\nClean Audio Disk"},
        {IDS_CLEAN_DELETE_ALL, "Удалить указанные файлы?"},
        {IDS_CLEAN_CANNOT_OPEN, "Cannot find or open file"},
        {IDS_CLEAN_UNREADABLE, "This file is unreadable by Zentrick. Unless it was created by a different application, "
                               "you may wish restore it from a backup copy before proceeding with Clean Audio Disk.  "
                               "Press Help for more information.\n\n"},
        {IDS_CLEAN_FILES_FOUND, "%d files found."},
        {IDS_CLEAN_CANNOT_DELETE, "Cannot delete file: '%s'"},
        {IDS_CLEAN_CAPTION, "Очистить Диск"},
        {IDS_MIXDOWN_NEW_TRACK, "New Track"},
    };
    // Strings go under the same name as the dialogs. The bounce dialog loads IDS_MIXDOWN_NEW_TRACK
    // from here to name its last destination, so this has to run before that dialog opens.
    GetResources().RegisterStrings("audio ui", kStrings);
}
