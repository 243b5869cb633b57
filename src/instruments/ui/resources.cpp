/*
 * Holds the looks of the instrument dialogs as static tables and hands them to the resource
 * registry in one call. Dialog templates, strings and cursors are separate tables whose entries
 * are found again by id, so a dialog class needs to know only the ids of its template and
 * controls. Positions, captions and styles can therefore change here without touching the dialog
 * code, while an id has to match the one the dialog code uses.
 */
#include "instruments/DefinitionEdits.h"
#include "instruments/ui/AssignInstrumentsDlg.h"
#include "instruments/ui/ImportInstrumentsDlg.h"
#include "instruments/ui/InstrumentTreeDlg.h"
#include "instruments/ui/ListNumberDlg.h"
#include "platform/ui/CommCtrlDefs.h"
#include "platform/base/MessageBox.h"
#include "platform/resources/Resources.h"
#include "platform/ui/CtrlDefs.h"
#include "shell/ui/resources.h"

// Has to run before the first of these dialogs opens, because a dialog names its template only by
// id. The tables are static, so they are built on the first call and stay valid after the return.
void RegisterInstrumentsUiResources()
{
    // Each entry gives id, caption, style, rectangle, font with its size, and the controls.
    // Rectangles are x, y, width, height: in the tree dialog the left tree ends at 7 + 190 = 197,
    // the right one runs from 203 to 393, which leaves a margin of 7 in the width of 400. The
    // port/channel list has no LBS_SORT because its row number has a meaning, port * 16 + channel;
    // the instrument lists are sorted. The connector of the assign dialog is drawn in the gap from
    // 137 to 170 between its lists.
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
        {IDD_INSTRUMENT_TREE,
         {"Определить инструменты и имена", DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU,
          {0, 0, 400, 250}, "MS Shell Dlg", 8,
          {{"SysTreeView32", "", IDC_INSTRUMENT_TREE_LEFT,
            TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_EDITLABELS | TVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP,
            {7, 7, 190, 200}},
           {"SysTreeView32", "", IDC_INSTRUMENT_TREE_RIGHT,
            TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_EDITLABELS | TVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP,
            {203, 7, 190, 200}},
           {"Static", "", IDC_INSTRUMENT_TREE_LEFT_STATUS, SS_LEFT, {7, 210, 190, 9}},
           {"Static", "", IDC_INSTRUMENT_TREE_RIGHT_STATUS, SS_LEFT, {203, 210, 190, 9}},
           {"Button", "Закрыть", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {7, 229, 55, 14}},
           {"Button", "Импорт...", IDC_INSTRUMENT_TREE_IMPORT, BS_PUSHBUTTON | WS_TABSTOP, {68, 229, 55, 14}},
           {"Button", "Помощь", ID_HELP, BS_PUSHBUTTON | WS_TABSTOP, {338, 229, 55, 14}}}}},
        {IDD_BANK_NUMBER,
         {"Номер банка", DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU, {0, 0, 150, 60}, "MS Shell Dlg",
          8,
          {{"Static", "Номер банка:", -1, SS_LEFT, {7, 9, 60, 9}},
           {"Edit", "", IDC_BANK_NUMBER, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, {70, 7, 73, 12}},
           {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {35, 39, 50, 14}},
           {"Button", "Отмена", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, {93, 39, 50, 14}}}}},
        {IDD_PATCH_NUMBER,
         {"Номер патча", DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU, {0, 0, 150, 60}, "MS Shell Dlg",
          8,
          {{"Static", "Номер патча:", -1, SS_LEFT, {7, 9, 60, 9}},
           {"Edit", "", IDC_PATCH_NUMBER, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, {70, 7, 73, 12}},
           {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {35, 39, 50, 14}},
           {"Button", "Отмена", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, {93, 39, 50, 14}}}}},
        {IDD_IMPORT_INSTRUMENTS,
         {"Импорт определений инструмента", DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU,
          {0, 0, 250, 170}, "MS Shell Dlg", 8,
          {{"Static", "Выбрать один или более определений инструмента для импорта:", -1, SS_LEFT, {7, 7, 236, 18}},
           {"ListBox", "", IDC_IMPORT_INSTRUMENTS_LIST,
            LBS_NOTIFY | LBS_SORT | LBS_EXTENDEDSEL | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP,
            {7, 27, 236, 115}},
           {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {75, 149, 50, 14}},
           {"Button", "Отмена", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, {131, 149, 50, 14}},
           {"Button", "Помощь", ID_HELP, BS_PUSHBUTTON | WS_TABSTOP, {193, 149, 50, 14}}}}},
    };
    // The dialogs are registered under another name than the strings and cursors below.
    GetResources().RegisterDialogs("instruments", kDialogs);
    // The %s of a text are filled in by its user, so their number and order must stay:
    // IDS_BASE_ON_LIST takes the dragged list first and its new base second. In the menu texts a
    // tab parts the command from its key. The tests compare the questions and warnings character
    // by character, line breaks included, so a changed text needs a changed test.
    static const CStringResource kStrings[] = {
        {IDS_INSTRUMENT_EXISTS, "An Instrument with that name already exists."},
        {IDS_NAME_LIST_EXISTS, "A Name List with that title already exists."},
        {IDS_DELETE_INSTRUMENT, "Delete Instrument?"},
        {IDS_DELETE_ASSIGNED_INSTRUMENT, "Instrument is being used by one or more port/channels!\n\nDelete anyway?"},
        {IDS_DELETE_NAME_LIST, "Delete Name List?"},
        {IDS_DELETE_USED_NAME_LIST, "Names are being used by one or more Instruments!\n\nDelete anyway?"},
        {IDS_IMPORT_INSTRUMENT_TITLE, "Импорт определений инструмента"},
        {IDS_EXPORT_INSTRUMENT_TITLE, "Export Instrument Definition"},
        {IDS_INSTRUMENT_FILE_FILTER, "Instrument Files (*.ins)^*.ins"},
        {IDS_NO_INSTRUMENTS_IN_FILE, "File does not contain any instrument definitions"},
        {IDS_BASE_ON_NO_LIST, "Base the name list '%s' on no other list"},
        {IDS_BASE_ON_LIST, "Base the name list '%s' on the name list '%s'"},
        {IDS_WRITING_FILE, "Writing %s..."},
        {IDS_NODE_DELETE, "Delete\tDel"},
        {IDS_NODE_EXPAND, "Expand\tRight"},
        {IDS_NODE_EXPAND_ALL, "Expand All"},
        {IDS_NODE_COLLAPSE, "Collapse\tLeft"},
        {IDS_NODE_COLLAPSE_ALL, "Collapse All"},
        {IDS_NODE_EDIT, "Edit...\tF2"},
        {IDS_NODE_NEW, "New %s\tIns"},
        {IDS_NODE_ADD, "Add %s\tShift+Ins"},
    };
    GetResources().RegisterStrings("instruments_ui", kStrings);
    // The drag-copy cursor: the arrow with a plus in a box.
    static const CCursorResource kCursors[] = {
        {IDC_INM_DRAGCOPY, 16, 16, 0, 0,
         "0..............."
         "00.............."
         "010............."
         "0110............"
         "01110..........."
         "011110.........."
         "0111110........."
         "01111110........"
         "0111000........."
         "0100110..0000000"
         "00..0110.0110110"
         "0...0110.0110110"
         ".....01100000000"
         "......00.0110110"
         ".........0110110"
         ".........0000000"},
    };
    // The picture above is 16 rows of 16 characters, joined by the language into one string of
    // 256. A comma between two rows would end the string early and push the rest into the next
    // field. The arrow's tip is the first character of the first row.
    GetResources().RegisterCursors("instruments_ui", kCursors);
}
