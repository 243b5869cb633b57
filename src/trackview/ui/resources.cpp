/*
 * Puts the track view's cursors, menus, strings, dialogs, keyboard shortcuts and toolbar pictures
 * into the program's resource registry, so that windows can later ask for them by identifier. One
 * function does the work: it declares a table for a kind of resource, hands that table to
 * GetResources() under the module name "trackview", and goes on to the next kind. In between it
 * calls four helpers of the clips pane and the envelope tool, which bring their own resources. It
 * has to run before the first window, menu or dialog that looks up one of these identifiers.
 */
#include "trackview/ui/resources.h"

#include "platform/resources/MenuResources.h"
#include "platform/resources/DialogTemplate.h"
#include "platform/resources/Resources.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/WinDefs.h"
#include "shell/EditCommandIds.h"
#include "trackview/ui/ClipPropSheet.h"
#include "trackview/ui/ClipToolCursors.h"
#include "trackview/ui/ClipsView.h"
#include "trackview/ui/ClipsViewContextMenu.h"
#include "trackview/ui/ClipsViewDragDrop.h"
#include "trackview/ui/EnvelopeTool.h"
#include "trackview/ui/MainsDataView.h"
#include "trackview/ui/TVHeaderLayoutMgr.h"
#include "trackview/ui/XTimeRulerView.h"
#include "uikit/ui/DragCursorPixels.h"
#include "uikit/ui/TimeRulerBase.h"
#include "uikit/ui/resources.h"

// The tables are function-local statics: they are built on the first run and live until the
// program ends, while a second run would send the same tables to the registry again. Pictures are
// written as adjacent string literals, which the language joins with no separator, so a 16 x 16
// cursor is one string of 256 characters and a row that is one character short shifts every pixel
// after it. In a cursor row the numbers are width, height and hot spot: 7, 7 is the middle of a
// sizing cross, 5, 5 the middle of the lasso's lens.
void RegisterTrackViewUiResources()
{
    // The clips pane's cursors: black outlines ('0') filled white ('1').
    static const CCursorResource kCursors[] = {
        {IDC_CLIPS_SIZEBARH, 16, 16, 7, 7,
         "......0..0......"
         "......0110......"
         "......0110......"
         "......0110......"
         "...0..0110..0..."
         "..00..0110..00.."
         ".01000011000010."
         "0111111111111110"
         ".01000011000010."
         "..00..0110..00.."
         "...0..0110..0..."
         "......0110......"
         "......0110......"
         "......0110......"
         "......0..0......"
         "................"},
        {IDC_CLIPS_SPINCTRL_DRAG, 16, 16, 7, 7,
         ".......0........"
         "......010......."
         ".....01110......"
         "....0111110....."
         "...000010000...."
         "......010......."
         "...0000100000..."
         "...0111111110..."
         "...0000100000..."
         "......010......."
         "...000010000...."
         "....0111110....."
         ".....01110......"
         "......010......."
         ".......0........"
         "................"},
        {IDC_CLIPS_DRAGMOVE, 16, 16, 0, 0, DragMoveCursorPixels().c_str()},
        {IDC_CLIPS_DRAGCOPY, 16, 16, 0, 0, DragCopyCursorPixels().c_str()},
        {IDC_CLIPS_MOVECLIP, 16, 16, 7, 7,
         ".......0........"
         "......010......."
         ".....01110......"
         "....0001000....."
         "...0..010..0...."
         "..00..010..00..."
         ".0100001000010.."
         "0111111111111110"
         ".0100001000010.."
         "..00..010..00..."
         "...0..010..0...."
         "....0001000....."
         ".....01110......"
         "......010......."
         ".......0........"
         "................"},
        {IDC_CLIPS_NODROP, 16, 16, 7, 7,
         ".....000000....."
         "...0011111100..."
         "..011000000110.."
         ".01100....00110."
         ".0100.....01010."
         "0110.....01.0110"
         "010.....01...010"
         "010....01....010"
         "010...01.....010"
         "0110.01.....0110"
         ".01010.....0010."
         ".01100....00110."
         "..011000000110.."
         "...0011111100..."
         ".....000000....."
         "................"},
        {IDC_CLIPS_LASSOZOOM, 16, 16, 5, 5,
         "...00000........"
         "..0111110......."
         ".011000110......"
         "01100100110....."
         "0110010.0110...."
         "0100000000010..."
         "0110010.0110...."
         "01100100110....."
         ".011000110......"
         "..01111100......"
         "...0000010......"
         "........0110...."
         ".........0110..."
         "..........0110.."
         "...........0110."
         "............000."},
        {IDC_CLIPS_SCRUB, 16, 16, 7, 7,
         "................"
         "....00...00....."
         "...0110.0110...."
         "..01.10.01.10..."
         ".01..10.01..10.."
         "01...10.01...10."
         "01...10.01...10."
         "01...10.01...10."
         "01...10.01...10."
         "01...10.01...10."
         ".01..10.01..10.."
         "..01.10.01.10..."
         "...0110.0110...."
         "....00...00....."
         "................"
         "................"},
    };
    // No count goes with the table; its length comes from the array type, so a cursor can be added
    // above without touching this call. The two drag cursors hold pointers into strings made by
    // DragMoveCursorPixels and DragCopyCursorPixels, taken once when the table is built, so those
    // strings have to outlive the table.
    GetResources().RegisterCursors("trackview", kCursors);
    // The cursors of the clip tools are kept apart from kCursors, in a function of their own; look
    // there before adding a tool's cursor to the table above.
    RegisterClipToolCursors();
    // As with the clip tools, the envelope tool's resources are registered by the tool's own
    // function. The header button's picture for that tool is the exception: it is kEnvelopeTool
    // further down.
    RegisterEnvelopeToolResources();
    // The two popups have no identifier, so code that shows one has to pick it by position: 0 is
    // the menu of a track strip, 1 that of a bus or main strip. Swapping them would offer track
    // commands on a bus. ID_TRACK_AUTOMATION_ARM and ID_STRIP_HIDE stand in both popups, so their
    // handler cannot tell from the command which kind of strip was meant and has to know the strip
    // that opened the menu.
    GetResources().RegisterMenu(
        "trackview", IDR_STRIP_MENU,
        {MenuPopup("", {MenuItem("Вставить аудио дорожку", ID_STRIP_INSERT_AUDIO_TRACK),
                        MenuItem("Вставить MIDI дорожку", ID_STRIP_INSERT_MIDI_TRACK),
                        MenuItem("Удалить дорожку", ID_STRIP_DELETE_TRACK), MenuSeparator(),
                        MenuItem("Приглушить", ID_TRACK_MUTE), MenuItem("Архив", ID_TRACK_ARCHIVE),
                        MenuItem("Соло", ID_TRACK_SOLO), MenuItem("Ручка для записи", ID_TRACK_ARM),
                        MenuItem("Ручка для автоматизации", ID_TRACK_AUTOMATION_ARM), MenuSeparator(),
                        MenuItem("Показать счетчик записи", ID_STRIP_RECORD_METER),
                        MenuItem("Показать счетчик проигрывания", ID_STRIP_PLAY_METER), MenuSeparator(),
                        MenuItem("Клонировать трек...", ID_TRACK_CLONE), MenuItem("Скрыть трек", ID_STRIP_HIDE),
                        MenuSeparator(), MenuItem("Свойства дорожки...", ID_STRIP_TRACK_PROPERTIES)}),
         MenuPopup("", {MenuItem("Ручка для автоматизации", ID_TRACK_AUTOMATION_ARM),
                        MenuItem("Скрыть главное/Шину", ID_STRIP_HIDE),
                        MenuItem("Показать счетчик", ID_STRIP_BUS_METER)})});
    // The order of the time formats differs from CXTimeRulerView::EFormat: the second item is
    // H:M:S:F, while the value 1 in the enum is samples and SMPTE is 2. Choose the format by
    // command identifier, not by the item's position in the submenu. The last item,
    // ID_CLIPS_VIEW_OPTIONS, is meant for the clips pane and stays disabled until the ruler has
    // been given one through SetClipsPane.
    GetResources().RegisterMenu(
        "trackview", IDR_TRACK_RULER,
        {MenuPopup("", {MenuItem("Вставить маркер...", ID_INSERT_MARKER), MenuSeparator(),
                        MenuPopup("Формат времени", {MenuItem("M:B:T", ID_RULER_FORMAT_MBT),
                                                     MenuItem("H:M:S:F", ID_RULER_FORMAT_HMSF),
                                                     MenuItem("Примеры", ID_RULER_FORMAT_SAMPLES)}),
                        MenuSeparator(),
                        MenuItem("Автоперемещение...", ID_AUTO_SHUTTLE),
                        MenuItem("Установить точки цикла", ID_SET_LOOP_POINTS),
                        MenuItem("Выбрать циклический регион", ID_SELECT_LOOP_REGION),
                        MenuItem("Цикл Вкл/Выкл", ID_LOOP_ON_OFF), MenuSeparator(),
                        MenuItem("Опции автоматизации записи...", ID_RECORD_AUTOMATION_OPTIONS),
                        MenuItem("Опции записи...", ID_RECORD_OPTIONS),
                        MenuItem("Установить точки просекания", ID_SET_PUNCH_POINTS),
                        MenuItem("Выбрать регионы просекания", ID_SELECT_PUNCH_REGIONS), MenuSeparator(),
                        MenuItem("Свойства привязки...", ID_SNAP_PROPERTIES), MenuSeparator(),
                        MenuItem("Опции вида...", ID_CLIPS_VIEW_OPTIONS)})});

    // Entries keyed by a command identifier can hold two texts split by a line feed, the
    // framework's convention: the part before it is the status bar prompt, the part after it the
    // tooltip. The letters in brackets, such as [N] or [X], are mere text, so a change to kKeys
    // below needs the same change here. The layout tabs are found by adding 0 to 3 to
    // IDS_LAYOUT_TAB_ALL, so the three numbers after that identifier must stay free. Texts with %d
    // are format strings: IDS_LOOP_BEATS_RANGE needs two integers, the lower bound first, and
    // IDS_STRIP_TRACK_NAME needs one.
    static const CStringResource kStrings[] = {
        {IDS_TRACK_VIEW_CAPTION, "Трек"},
        {IDS_FX_BIN_LABEL, "FX"},
        {IDS_STRIP_CHORUS_LABEL, "Хор"},
        {IDS_STRIP_REVERB_LABEL, "Рев"},
        {IDS_FX_BIN_BYPASSED, "(Bypassed)"},
        {IDS_LOOP_LARGE_CLIP, "This large clip will be made memory-resident.  Do you wish to proceed?"},
        {IDS_LOOP_BEATS_RANGE, "The value for 'Beats in Clip' is out of range.  The valid range is ( %d - %d )."},
        {IDS_LAYOUT_TAB_ALL, "Все"},
        {IDS_LAYOUT_TAB_ALL + 1, "Mix"},
        {IDS_LAYOUT_TAB_ALL + 2, "FX"},
        {IDS_LAYOUT_TAB_ALL + 3, "I/O"},
        {IDS_ZOOM_IN_MARK, "In"},
        {IDS_ZOOM_OUT_MARK, "Out"},
        {ID_RULER_ZOOM_IN, "Zoom In Horizontal\nУвеличение по горизонтали"},
        {ID_RULER_ZOOM_OUT, "Zoom Out Horizontal\nУменьшение по горизонтали"},
        {ID_TV_ZOOM_IN_VERT, "Zoom In Vertical\nУвеличение по вертикали"},
        {ID_TV_ZOOM_OUT_VERT, "Zoom Out Vertical\nУменьшение по вертикали"},
        {ID_TV_LASSO, "Lasso\nLasso [Z]"},
        {ID_TV_SNAP, "Snap to Grid\nПривязка к сетке [N]"},
        {ID_TV_BUS_PANE, "Show/Hide Bus Pane\nПоказать/скрыть шины"},
        {ID_TV_AUTO_CROSSFADE, "Automatic Crossfade\nАвтоматический кроссфейд [X]"},
        {ID_TV_BUS_ZOOM_IN, "Zoom In Buses\nУвеличить шины"},
        {ID_TV_BUS_ZOOM_OUT, "Zoom Out Buses\nУменьшить шины"},
        {IDS_STRIP_TRACK_NAME, "Трек %d"},
        {IDS_STRIP_MINIMIZE, "Свернуть"},
        {IDS_STRIP_RESTORE_SIZE, "Restore Strip Size"},
        {IDS_STRIP_MAXIMIZE, "Развернуть"},
        {IDS_HEADER_ENVELOPE_TOOL, "Огибающие [E]"},
        {ID_TV_ENVELOPE_OPTIONS, "Параметры Огибающей"},
        {IDS_HEADER_SCRUB_TOOL, "Инструмент Отделения [B]"},
        {IDS_HEADER_SELECT_TOOL, "Выбрать [T]"},
        {ID_TV_SELECT_OPTIONS, "Select Options"},
        {IDS_HEADER_SELECT_OPTIONS, "Select Options"},
        {IDS_HEADER_PLAY_METERS, "Показать Уровень Воспроизведения"},
        {ID_TV_RECORD_METER_OPTIONS, "Параметры Уровня Записи"},
        {IDS_HEADER_RECORD_METERS, "Показать Уровень Записи"},
        {ID_TV_PLAY_METER_OPTIONS, "Параметры Уровеня Воспроизведения"},
        {ID_TV_BUS_METERS, "Показать Уровень Главной Шины"},
        {ID_TV_BUS_METER_OPTIONS, "Параметры Уровня Основной Шины"},
        {IDS_HEADER_TRACK_MANAGER_TIP, "Выберите треки, который необходимо скрыть/показать. [M]"},
        {IDS_HEADER_TRACK_MANAGER, "Менеджер трека"},
        {IDS_HEADER_SELECT_ALL, "Выбрать Все Треки [Ctrl+A]"},
    };
    // String and command identifiers share one set of numbers in this table, so a new IDS_ value
    // must not equal an ID_ value already used as a key. The texts are plain char literals, and
    // their Russian letters depend on the encoding in which the source is saved and compiled;
    // changing that encoding changes the bytes that get registered.
    GetResources().RegisterStrings("trackview", kStrings);
    // What the clips pane needs for drag and drop is registered by its own function. The drag
    // cursors themselves are in kCursors above.
    RegisterClipsDropResources();
    // The context menu of the clips pane is kept with the code of that menu, so its items are not
    // to be looked for among the menus built here.
    RegisterClipsContextMenuResources();
    // Cut, copy, paste and delete use the shared edit command identifiers instead of ones of this
    // pane, so the window that receives the command decides what it acts on. The envelopes entry
    // is an ordinary item with an identifier, not a nested MenuPopup: if it is to open a submenu,
    // that has to be attached at run time, with ID_BUS_DATA_ENVELOPES_MENU as the way to find the
    // item.
    GetResources().RegisterMenu(
        "trackview", IDR_BUS_DATA_CONTEXT_MENU,
        {MenuPopup("", {MenuItem("Вырезать...", ID_EDIT_CUT), MenuItem("Копировать...", ID_EDIT_COPY),
                        MenuItem("Вставить...", ID_EDIT_PASTE), MenuItem("Удалить...", ID_EDIT_DELETE),
                        MenuSeparator(), MenuItem("Огибающие", ID_BUS_DATA_ENVELOPES_MENU)})});

    // The header's arrow menus: the envelope commands of the frame, and the selection option.
    GetResources().RegisterMenu(
        "trackview", IDR_TV_ENVELOPE_MENU,
        {MenuPopup("", {MenuItem("Показать границы звука", ID_TV_SHOW_VOLUME_ENVELOPES),
                        MenuItem("Показать границы прокрутки", ID_TV_SHOW_PAN_ENVELOPES),
                        MenuItem("Показать вспомогательные границы", ID_TV_SHOW_AUX_ENVELOPES),
                        MenuItem("Показать границы Plug-In", ID_TV_SHOW_PLUGIN_ENVELOPES),
                        MenuItem("Показать границы автоприглушения", ID_TV_SHOW_MUTE_ENVELOPES),
                        MenuItem("Показать границы MIDI", ID_TV_SHOW_MIDI_ENVELOPES), MenuSeparator(),
                        MenuItem("Создать огибание звука", ID_TV_CREATE_VOLUME_ENVELOPES),
                        MenuItem("Создать огибание выбора", ID_TV_CREATE_PAN_ENVELOPES), MenuSeparator(),
                        MenuItem("Create Track Envelopes Using Linear", ID_TV_LINEAR_ENVELOPES)})});
    // A single command still needs the popup around it, because Windows tracks a popup menu at the
    // pointer and not a menu bar or a lone item. The setting has a visible side in the header:
    // kSelectWithEnvelopes is the select tool's picture while clips take their envelopes along,
    // kSelectTool the one while they do not.
    GetResources().RegisterMenu(
        "trackview", IDR_TV_SELECT_MENU,
        {MenuPopup("", {MenuItem("Выбрать границы дорожек с выбранными клипами", ID_SELECT_ENVELOPES_WITH_CLIPS)})});

    // The style shared by the two clip property pages. A page is a child of its property sheet,
    // hence WS_CHILD; the sheet takes the tab's label from the page's caption; and DS_CONTROL lets
    // the Tab key move between the sheet's buttons and the controls inside the page. The track
    // options dialog stands alone and has popup styles of its own instead.
    constexpr DWORD kPage = WS_CHILD | WS_CAPTION | DS_CONTROL;
    // Positions and sizes are x, y, width and height in dialog units, which scale with the font,
    // so changing the font resizes everything. The order of the controls is also the tab order.
    // Labels have the identifier -1 as nothing needs to find them; IDC_CLIP_BIND_LABEL has a real
    // one, so code can reach that label. A combo box's height includes its open list:
    // IDC_LOOP_REFERENCE starts at 115 with a height of 100 and so ends at 215, beyond the page's
    // 150, yet closed it takes one line. IDC_CLIP_DEFAULT_COLOR has a third, undecided state,
    // which clicking also steps through.
    static const CDialogResource kDialogs[] = {
        {IDD_CLIP_PROP_IN_TRACK,
         {"На треке", kPage, {0, 0, 230, 150}, "MS Shell Dlg", 8,
          {{"Static", "Имя:", -1, SS_LEFT, {7, 9, 40, 8}},
           {"Edit", "", IDC_CLIP_NAME, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, {50, 7, 170, 12}},
           {"Static", "Старт:", -1, SS_LEFT, {7, 25, 40, 8}},
           {"Edit", "", IDC_CLIP_START, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, {50, 23, 80, 12}},
           {"Static", "Длина:", -1, SS_LEFT, {7, 41, 40, 8}},
           {"Edit", "", IDC_CLIP_LENGTH, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, {50, 39, 80, 12}},
           {"Static", "Привязать:", IDC_CLIP_BIND_LABEL, SS_LEFT, {7, 57, 40, 8}},
           {"Edit", "", IDC_CLIP_BIND, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, {50, 55, 80, 12}},
           {"Static", "Клипы, связанные этим клипом:", -1, SS_LEFT, {7, 75, 120, 8}},
           {"Edit", "", IDC_CLIP_LINKED, ES_AUTOHSCROLL | ES_READONLY | WS_BORDER, {130, 73, 40, 12}},
           {"Static", "", IDC_CLIP_SWATCH, SS_LEFT | WS_BORDER, {7, 95, 60, 20}},
           {"Button", "Выбрать цвет", IDC_CLIP_CHOOSE_COLOR, BS_PUSHBUTTON | WS_TABSTOP, {75, 95, 70, 14}},
           {"Button", "Цвета по умолчанию", IDC_CLIP_DEFAULT_COLOR, BS_AUTO3STATE | WS_TABSTOP, {75, 115, 120, 10}}}}},
        {IDD_CLIP_PROP_ACTION,
         {"Tessik-клип", kPage, {0, 0, 230, 150}, "MS Shell Dlg", 8,
          {{"Button", "Включить введение циклов", IDC_LOOP_ENABLE, BS_AUTOCHECKBOX | WS_TABSTOP, {7, 7, 150, 10}},
           {"Button", "Растянуть до темпа проекта", IDC_LOOP_STRETCH, BS_AUTOCHECKBOX | WS_TABSTOP, {7, 21, 150, 10}},
           {"Button", "Следовать высоте проекта", IDC_LOOP_FOLLOW_PITCH, BS_AUTOCHECKBOX | WS_TABSTOP, {7, 35, 150, 10}},
           {"Static", "Биений в клип:", -1, SS_LEFT, {7, 53, 70, 8}},
           {"Edit", "", IDC_LOOP_BEATS, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, {80, 51, 50, 12}},
           {"Static", "Исходный темп:", -1, SS_LEFT, {7, 69, 70, 8}},
           {"Edit", "", IDC_LOOP_TEMPO, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, {80, 67, 50, 12}},
           {"Static", "Высота (полутон):", -1, SS_LEFT, {7, 85, 70, 8}},
           {"Edit", "", IDC_LOOP_SEMITONES, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, {80, 83, 50, 12}},
           {"Static", "Высота (цент.):", -1, SS_LEFT, {7, 101, 70, 8}},
           {"Edit", "", IDC_LOOP_CENTS, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, {80, 99, 50, 12}},
           {"Static", "Ссылка:", -1, SS_LEFT, {7, 117, 70, 8}},
           {"ComboBox", "", IDC_LOOP_REFERENCE, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, {80, 115, 50, 100}}}}},
        {IDD_TRACK_VIEW_OPTIONS,
         {"Опции трека", DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, {0, 0, 250, 132}, "MS Shell Dlg", 8,
          {{"Button", "Вертикальная линейку", IDC_TV_VERTICAL_RULES, BS_AUTOCHECKBOX | WS_TABSTOP, {7, 7, 120, 10}},
           {"Button", "Имена клипов", IDC_TV_CLIP_NAMES, BS_AUTOCHECKBOX | WS_TABSTOP, {7, 21, 120, 10}},
           {"Button", "Содержания клипов", IDC_TV_CLIP_CONTENTS, BS_AUTOCHECKBOX | WS_TABSTOP, {7, 35, 120, 10}},
           {"Button", "Левый клик сейчас", IDC_TV_NOW_ON_LEFT_CLICK, BS_AUTOCHECKBOX | WS_TABSTOP, {7, 49, 120, 10}},
           {"Button", "Правый клик сейчас", IDC_TV_NOW_ON_RIGHT_CLICK, BS_AUTOCHECKBOX | WS_TABSTOP, {7, 63, 120, 10}},
           {"Static", "Аудио клип:", -1, SS_LEFT, {7, 81, 60, 8}},
           {"ComboBox", "", IDC_TV_AUDIO_VIEWER, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, {70, 79, 110, 80}},
           {"Static", "MIDI клип:", -1, SS_LEFT, {7, 99, 60, 8}},
           {"ComboBox", "", IDC_TV_MIDI_VIEWER, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, {70, 97, 110, 80}},
           {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, {193, 7, 50, 14}},
           {"Button", "Отмена", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, {193, 24, 50, 14}},
           {"Button", "Помощь", IDC_TV_DIALOG_HELP, BS_PUSHBUTTON | WS_TABSTOP, {193, 41, 50, 14}}}}},
    };
    // The two clip pages share the size 230 x 150, so a sheet holding both fits either; enlarge
    // them together. In the options dialog the buttons start at 193 and are 50 wide, which leaves
    // a margin of 7 to the dialog's width of 250, the same as on the left.
    GetResources().RegisterDialogs("trackview", kDialogs);

    // Plain letter keys; zoom and snap also with Shift.
    static const ACCEL kKeys[] = {
        {0, '/', 32927},
        {FVIRTKEY, 'B', 32812},
        {FVIRTKEY, 'E', 33450},
        {FVIRTKEY, 'G', 33328},
        {FVIRTKEY, 'I', 33326},
        {FVIRTKEY | FSHIFT, 'I', 33326},
        {FVIRTKEY, 'M', ID_TV_TRACK_MANAGER},
        {FVIRTKEY, 'N', 33329},
        {FVIRTKEY | FSHIFT, 'N', 33329},
        {FVIRTKEY, 'O', 33327},
        {FVIRTKEY | FSHIFT, 'O', 33327},
        {FVIRTKEY, 'P', 33455},
        {FVIRTKEY, 'S', 33620},
        {FVIRTKEY, 'T', 32810},
        {FVIRTKEY, 'U', 33325},
        {FVIRTKEY, 'V', 33454},
        {FVIRTKEY, 'X', ID_TV_AUTO_CROSSFADE},
        {FVIRTKEY, 'Z', 33324},
    };
    // With FVIRTKEY the letter is a key code, so Caps Lock makes no difference, but the Shift
    // state must match exactly; that is why I, N and O have a second row with FSHIFT. The '/' row
    // lacks FVIRTKEY and matches the typed character, wherever the keyboard layout puts it. Keys
    // without Ctrl or Alt would also be taken from someone typing in an edit box, so the message
    // loop must not translate them while text is being edited. The bare numbers are command
    // identifiers and have to equal those their handlers are mapped to.
    GetResources().RegisterAccelerators("trackview", IDR_TRACK_VIEW, kKeys);

    // The buttons' pictures on the zoom buttons' grey: a magnet, two crossing ramps, and a row
    // of bus strips under an arrow (up: the pane shows, down: it is hidden).
    static const char kSnap[] =
        "777777777777" "777777777777" "770077770077" "770077770077" "770077770077" "779977779977"
        "779977779977" "770077770077" "777007700777" "777700007777" "777777777777" "777777777777";
    // A character is a hexadecimal index from 0 to F into the sixteen colours of kColours, and 7
    // is the button's face. The two ramps can be checked by counting: in row r, from 1 to 6, the
    // dark pixels are in columns r - 1 and 12 - r, so row 1 has them at 0 and 11 and row 6 at 5
    // and 6, where the ramps meet; the rows below mirror this.
    static const char kCrossfade[] =
        "777777777777" "077777777770" "707777777707" "770777777077" "777077770777" "777707707777"
        "777770077777" "777707707777" "777077770777" "770777777077" "707777777707" "077777777770";
    // Differs from kBusHidden in the first three rows, which hold the arrow; the strips beneath
    // are the same in both. Change the strips in both pictures, or they will seem to jump when the
    // pane is toggled.
    static const char kBusShown[] =
        "777770777777" "777700077777" "777000007777" "777777777777" "777777777777" "700000000007"
        "708808808807" "708808808807" "708808808807" "708808808807" "700000000007" "777777777777";
    // The same three arrow rows in reverse order. This picture is registered under the plain
    // identifier IDB_TV_BUS_PANE, and the one for the visible pane under IDB_TV_BUS_PANE_SHOWN.
    static const char kBusHidden[] =
        "777000007777" "777700077777" "777770777777" "777777777777" "777777777777" "700000000007"
        "708808808807" "708808808807" "708808808807" "708808808807" "700000000007" "777777777777";
    // The header's pictures on the same grey: the envelope tool's line and nodes, a list of
    // tracks all checked, record meters (with the red light) and playback meters, the bus
    // meters over the bus line, the track manager's rows, the scrub tool's speaker, the select
    // arrow (with an envelope line while clips take their envelopes), the drop-down arrow, and
    // the overflow chevrons.
    // 14 x 14
    static const char kEnvelopeTool[] =
        "77777777777777" "77777777777777" "7777777777700C" "777777777770CC"
        "77777777770C77" "7777777770C777" "007777770C7777" "CC0777700C7777"
        "77C0770C777777" "777C00C7777777" "7777CC77777777" "77777777777777"
        "77777777777777" "77777777777777";
    // 14 x 14
    static const char kSelectAll[] =
        "77777777777777" "70000000000007" "70FFFFFFFFFF07" "70F00F0000F077"
        "70FFFFFFFFFF07" "70F00F0000F077" "70FFFFFFFFFF07" "70F00F0000F077"
        "70FFFFFFFFFF07" "70F00F0000F077" "70FFFFFFFFFF07" "70000000000007"
        "77777777777777" "77777777777777";
    // 14 x 14
    static const char kPlayMeters[] =
        "77777777777777" "77700777007777" "7770B7770B7777" "7770B7770B7777"
        "7770A7770B7777" "7770A7770A7777" "7770A7770A7777" "7770A7770A7777"
        "7770A7770A7777" "7770A7770A7777" "7770A7770A7777" "77700777007777"
        "77777777777777" "77777777777777";
    // 14 x 14
    static const char kRecordMeters[] =
        "77777777777777" "77007700777997" "77097709779997" "77097709779997"
        "770B770B779977" "770B770B777777" "770A770A777777" "770A770A777777"
        "770A770A777777" "770A770A777777" "770A770A777777" "77007700777777"
        "77777777777777" "77777777777777";
    // 14 x 14
    static const char kBusMeters[] =
        "77777777777777" "70077007700777" "70977097709777" "70B770B770B777"
        "70B770B770B777" "70A770A770A777" "70A770A770A777" "70A770A770A777"
        "70A770A770A777" "70A770A770A777" "70077007700777" "77777777777777"
        "70000000000077" "77777777777777";
    // 14 x 14
    static const char kTrackManager[] =
        "77777777777777" "70000000000007" "70CCCC0FFFFF07" "70000000000007"
        "70CCCC0FFFFF07" "70000000000007" "70888808888807" "70000000000007"
        "70CCCC0FFFFF07" "70000000000007" "77777777777777" "77770077007777"
        "77777007777777" "77770077007777";
    // 14 x 14
    static const char kScrubTool[] =
        "77777777777777" "77777707777777" "77777007777707" "77770F07770777"
        "70000F07707777" "70FFFF07077777" "70FFFF07077777" "70FFFF07077777"
        "70000F07707777" "77770F07770777" "77777007777707" "77777707777777"
        "77777777777777" "77777777777777";
    // 14 x 14
    static const char kSelectTool[] =
        "77777777777777" "77770777777777" "77770077777777" "77770F07777777"
        "77770FF0777777" "77770FFF077777" "77770FFFF07777" "77770FFFFF0777"
        "77770FF0000777" "77770F0F077777" "777700770F0777" "77770777700777"
        "77777777777777" "77777777777777";
    // 14 x 14
    static const char kSelectWithEnvelopes[] =
        "77777777777777" "77077777777777" "77007777777777" "770F0777777777"
        "770FF077777777" "770FFF07777777" "770FFFF0777777" "770FF000777777"
        "770F0F0777700C" "77007F077700C7" "77777700770C77" "777777770CC777"
        "7CC00000C77777" "77777777777777";
    // 9 x 6: the top-left pixel is the transparent face.
    static const char kDropArrow[] =
        "777777777" "700000007" "770000077" "777000777" "777707777" "777777777";
    // 9 x 9
    static const char kOverflow[] =
        "777777777" "707707777" "770770777" "777077077" "777707707" "777077077" "770770777" "707707777"
        "777777777";
    // The bus strips' icons: a loop of arrows for an aux bus, a speaker for a main bus.
    static const char kAuxIcon[] =
        "7777777777777777" "7777700000777777" "7770066666007777" "7706677777660777" "7066777777766077"
        "7067777777776077" "0667777777777600" "0677777777700000" "0677777777770007" "0677777777777077"
        "7067777777776077" "7066777777766077" "7706677777660777" "7770066666007777";
    // Like kAuxIcon this is 16 pixels wide and 14 high, five rows to a source line and four on the
    // last, 224 characters in all. The upper seven rows mirror the lower seven, so a change to row
    // 3 belongs in row 10 as well.
    static const char kMainIcon[] =
        "7777777777777777" "7777777777007777" "7777777770407777" "7777777704407777" "7000000044407077"
        "7044444444407707" "7044444444407707" "7044444444407707" "7044444444407707" "7000000044407077"
        "7777777704407777" "7777777770407777" "7777777777007777" "7777777777777777";
    // One palette serves every picture below, so altering an entry recolours all that use its
    // index; a picture with its own colours needs a table of its own. It is static like the
    // pictures, and must be declared before kBitmaps, which refers to it. COLORREF keeps red in
    // the lowest byte, unlike the colour tables of Windows bitmaps, where blue comes first.
    static const std::array<COLORREF, 16> kColours = kSixteenColourTable;
    // Width comes before height, and their product must equal the length of the picture's string:
    // 9 x 6 is 54 characters for the arrow, 14 x 14 is 196 for a header button. Swapped sizes are
    // easy to miss, as 14 x 16 also gives 224 but skews the bus icons. Each bus icon is entered
    // twice, since the 8-bit identifiers use the same sixteen-colour picture, so editing it
    // changes both. The overflow picture's identifier belongs to CTVHeaderLayoutMgr and not to the
    // resource header.
    static const CBitmapResource kBitmaps[] = {
        {IDB_TV_SNAP, 12, 12, kColours, kSnap},
        {IDB_TV_AUTO_CROSSFADE, 12, 12, kColours, kCrossfade},
        {IDB_TV_BUS_PANE_SHOWN, 12, 12, kColours, kBusShown},
        {IDB_TV_BUS_PANE, 12, 12, kColours, kBusHidden},
        {IDB_HEADER_ENVELOPE_TOOL, 14, 14, kColours, kEnvelopeTool},
        {IDB_HEADER_SELECT_ALL, 14, 14, kColours, kSelectAll},
        {IDB_HEADER_RECORD_METERS, 14, 14, kColours, kRecordMeters},
        {IDB_HEADER_PLAY_METERS, 14, 14, kColours, kPlayMeters},
        {IDB_HEADER_BUS_METERS, 14, 14, kColours, kBusMeters},
        {IDB_HEADER_TRACK_MANAGER, 14, 14, kColours, kTrackManager},
        {IDB_HEADER_SCRUB_TOOL, 14, 14, kColours, kScrubTool},
        {IDB_HEADER_SELECT_TOOL, 14, 14, kColours, kSelectTool},
        {IDB_HEADER_SELECT_WITH_ENVELOPES, 14, 14, kColours, kSelectWithEnvelopes},
        {IDB_HEADER_ARROW, 9, 6, kColours, kDropArrow},
        {CTVHeaderLayoutMgr::IDB_OVERFLOW, 9, 9, kColours, kOverflow},
        {IDB_BUS_AUX_ICON, 16, 14, kColours, kAuxIcon},
        {IDB_BUS_AUX_ICON_8BIT, 16, 14, kColours, kAuxIcon},
        {IDB_BUS_MAIN_ICON, 16, 14, kColours, kMainIcon},
        {IDB_BUS_MAIN_ICON_8BIT, 16, 14, kColours, kMainIcon},
    };
    // A picture declared above takes effect only through its row in kBitmaps; a new one needs the
    // string, an identifier and a row there, while this call stays as it is.
    GetResources().RegisterBitmaps("trackview", kBitmaps);
}
