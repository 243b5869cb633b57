/*
 * Holds the dialog templates, strings and cursor of the automation windows as constant tables and
 * hands them to the object GetResources() returns, in three calls under one shared name. Nothing
 * here opens a window: a dialog or control finds its template, text or cursor later by id, so the
 * registration has to come before the first of these windows is made. The ids used in the tables
 * are the link to the code that drives the dialogs, and a control's place in its table matters
 * too, since it sets the tab order and the radio groups.
 */
#include "automation/ui/resources.h"

#include "automation/ui/ManageGangDlg.h"
#include "platform/resources/Resources.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/WinDefs.h"

namespace {

// WS_VISIBLE is absent, as is usual for a modal dialog, which is shown once its controls have been
// set up. WS_SYSMENU gives the caption its close button.
constexpr DWORD kDialog = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
// A push button without WS_TABSTOP could be clicked but not reached with Tab, so the two styles
// are kept together.
constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;
// A check list draws its own boxes, hence LBS_OWNERDRAWFIXED; LBS_HASSTRINGS then keeps the row
// texts in the list so that they can still be read back by GetText. LBS_EXTENDEDSEL allows several
// rows to be selected with Ctrl or Shift, which the picker needs to give one colour to many rows.
// LBS_NOINTEGRALHEIGHT stops the list from shrinking to a whole number of rows.
constexpr DWORD kCheckList = LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_EXTENDEDSEL |
                              LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP;

// Both picker templates share their layout; the caption is the plug-in's entry, set on opening.
CDialogTemplate MakePicker()
{
    // Rectangles are x, y, width and height in dialog units, so they scale with the 8 point font.
    // The margins are 7: the list ends at 18 + 135 = 153 of 160, and the right column at 166 + 63
    // = 229 of 236. The header and the swatch have no text here; the header gets "Envelope Exists"
    // or "Param Armed" according to the mode. The template always carries the two check-all
    // buttons, and the envelope mode hides them.
    return {"Огибающие",
            kDialog,
            {0, 0, 236, 160},
            "MS Shell Dlg",
            8,
            {{"Static", "", IDC_PICKER_HEADER, SS_LEFT, {7, 7, 150, 8}},
             {"ListBox", "", IDC_PICKER_LIST, kCheckList, {7, 18, 150, 135}},
             {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {166, 7, 63, 14}},
             {"Button", "Отмена", IDCANCEL, kButton, {166, 24, 63, 14}},
             {"Button", "Актив. все", IDC_PICKER_ALL, kButton, {166, 50, 63, 14}},
             {"Button", "Ничего", IDC_PICKER_NONE, kButton, {166, 67, 63, 14}},
             {"Static", "", IDC_PICKER_SWATCH, SS_LEFT | WS_BORDER, {166, 110, 63, 14}},
             {"Button", "Цвет...", IDC_PICKER_COLOR, kButton, {166, 127, 63, 14}}}};
}

}   // namespace

// May run more than once in a process: the tests call it in SetUp before each test. The tables are
// static, so they are built on the first call and the same arrays are passed on every later one.
void RegisterAutomationUiResources()
{
    // WS_GROUP bounds the radio groups: a group runs from one item with that style to the next, in
    // table order. In the remote-control dialog it runs from "Ноты вкл." to just before "Начать
    // с:", so the SysX choices exclude the channel messages although they sit in another box.
    // Inserting or moving an item can therefore split a group. Ids need be unique only within one
    // template: 1984 is used in two of them. Items with id -1 are labels and frames that are not
    // looked up. A combo box's height includes its dropped list, so the channel box may reach 90 +
    // 120 = 210 in a dialog 176 high.
    static const CDialogResource kDialogs[] = {
        {IDD_ENVELOPE_PICKER, MakePicker()},
        {IDD_ENVELOPE_ARMING, MakePicker()},
        {IDD_REASSIGN_PARAM,
         {"Передать оболочку", kDialog, {0, 0, 200, 150}, "MS Shell Dlg", 8,
          {{"Static", "из***", IDC_REASSIGN_FROM, SS_LEFT, {7, 7, 186, 8}},
           {"Static", "в ***", IDC_REASSIGN_TO, SS_LEFT, {7, 19, 186, 8}},
           {"ListBox", "", IDC_REASSIGN_LIST, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, {7, 31, 186, 90}},
           {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {7, 128, 58, 14}},
           {"Button", "Отмена", IDCANCEL, kButton, {71, 128, 58, 14}},
           {"Button", "Помощь", 57670, kButton, {135, 128, 58, 14}}}}},
        {IDD_EDIT_NODE,
         {"Правка узла", kDialog, {0, 0, 196, 96}, "MS Shell Dlg", 8,
          {{"Static", "Время:", -1, SS_LEFT, {7, 9, 40, 8}},
           {"Edit", "", IDC_NODE_TIME, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, {50, 7, 80, 12}},
           {"Button", "M:B:T", IDC_NODE_FORMAT_MBT, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, {50, 24, 60, 10}},
           {"Button", "Примеры", IDC_NODE_FORMAT_SAMPLES, BS_AUTORADIOBUTTON, {50, 36, 60, 10}},
           {"Button", "&H:M:S:F", IDC_NODE_FORMAT_SMPTE, BS_AUTORADIOBUTTON, {50, 48, 60, 10}},
           {"Button", "Секунды", IDC_NODE_FORMAT_SECONDS, BS_AUTORADIOBUTTON, {50, 60, 60, 10}},
           {"Static", "Значение:", -1, SS_LEFT, {7, 77, 40, 8}},
           {"Edit", "", IDC_NODE_VALUE, ES_AUTOHSCROLL | WS_BORDER | WS_GROUP | WS_TABSTOP, {50, 75, 80, 12}},
           {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {140, 7, 50, 14}},
           {"Button", "Отмена", IDCANCEL, kButton, {140, 25, 50, 14}}}}},
        {IDD_FADE_ENVELOPE,
         {"Затухание/Границы", kDialog, {0, 0, 260, 150}, "MS Shell Dlg", 8,
          {{"Static", "Имя:", -1, SS_LEFT, {7, 9, 24, 8}},
           {"ComboBox", "", IDC_FADE_SHAPES, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, {34, 7, 150, 90}},
           {"Static", "100%", -1, SS_RIGHT, {7, 26, 22, 8}},
           {"Static", "50%", -1, SS_RIGHT, {7, 77, 22, 8}},
           {"Static", "0%", -1, SS_RIGHT, {7, 128, 22, 8}},
           {"Static", "", IDC_FADE_CURVE, SS_LEFT | WS_BORDER, {34, 26, 150, 110}},
           {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {196, 7, 57, 14}},
           {"Button", "Отмена", IDCANCEL, kButton, {196, 25, 57, 14}},
           {"Button", "Помощь", 57670, kButton, {196, 43, 57, 14}},
           {"Button", "Сброс", IDC_FADE_RESET, kButton, {196, 122, 57, 14}}}}},
        {IDD_MANAGE_GANG,
         {"Свойства группы", DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, {0, 0, 250, 170}, "MS Shell Dlg", 8,
          {{"Static", "Свойства", -1, SS_LEFT, {7, 7, 60, 8}},
           {"Button", "Абсолютн.", IDC_GANG_ABSOLUTE, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, {7, 19, 60, 10}},
           {"Button", "Относит.", IDC_GANG_RELATIVE, BS_AUTORADIOBUTTON, {7, 31, 60, 10}},
           {"Button", "Настройка", IDC_GANG_CUSTOM, BS_AUTORADIOBUTTON, {7, 43, 60, 10}},
           {"Static", "Имя", -1, SS_LEFT | WS_GROUP, {75, 7, 40, 8}},
           {"Static", "Начало", -1, SS_LEFT, {127, 7, 30, 8}},
           {"Static", "Конец", -1, SS_LEFT, {157, 7, 30, 8}},
           {"ListBox", "", IDC_GANG_MEMBERS, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP,
            {75, 19, 112, 100}},
           {"Static", "Начало:", -1, SS_LEFT, {75, 127, 30, 8}},
           {"Edit", "", IDC_GANG_START, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, {107, 125, 30, 12}},
           {"Static", "Конец:", -1, SS_LEFT, {75, 145, 30, 8}},
           {"Edit", "", IDC_GANG_END, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, {107, 143, 30, 12}},
           {"Button", "Обмен", IDC_GANG_SWAP, BS_PUSHBUTTON | WS_TABSTOP, {145, 134, 42, 14}},
           {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {193, 7, 50, 14}},
           {"Button", "Отмена", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, {193, 24, 50, 14}},
           {"Button", "Помощь", IDC_GANG_HELP, BS_PUSHBUTTON | WS_TABSTOP, {193, 41, 50, 14}}}}},
        {IDD_REMOTE_CONTROL,
         {"Удаленный контроль", kDialog, {0, 0, 250, 176}, "MS Shell Dlg", 8,
          {{"Button", "Сообщения канала", -1, BS_GROUPBOX, {7, 4, 176, 96}},
           {"Button", "Ноты вкл.", IDC_REMOTE_NOTE_ON, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, {13, 16, 80, 10}},
           {"Edit", "", IDC_REMOTE_NOTE_ON_PITCH, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, {100, 15, 40, 12}},
           {"Button", "Ноты вкл./выкл.", IDC_REMOTE_NOTE_ON_OFF, BS_AUTORADIOBUTTON, {13, 30, 80, 10}},
           {"Edit", "", IDC_REMOTE_NOTE_ON_OFF_PITCH, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, {100, 29, 40, 12}},
           {"Button", "Контроллер", IDC_REMOTE_CONTROLLER, BS_AUTORADIOBUTTON, {13, 44, 80, 10}},
           {"Edit", "", IDC_REMOTE_CONTROLLER_NUM, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, {100, 43, 40, 12}},
           {"Button", "Цикл", IDC_REMOTE_WHEEL, BS_AUTORADIOBUTTON, {13, 58, 80, 10}},
           {"Button", "RPN", IDC_REMOTE_RPN, BS_AUTORADIOBUTTON, {13, 72, 80, 10}},
           {"Edit", "", IDC_REMOTE_RPN_NUM, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, {100, 71, 40, 12}},
           {"Button", "NRPN", IDC_REMOTE_NRPN, BS_AUTORADIOBUTTON, {13, 86, 80, 10}},
           {"Edit", "", IDC_REMOTE_NRPN_NUM, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, {100, 85, 40, 12}},
           {"Button", "SysX", -1, BS_GROUPBOX, {7, 104, 176, 66}},
           {"Button", "Один байт", IDC_REMOTE_SYSX_BYTE, BS_AUTORADIOBUTTON, {13, 116, 75, 10}},
           {"Button", "Сначала старший", IDC_REMOTE_SYSX_MSB_FIRST, BS_AUTORADIOBUTTON, {13, 128, 75, 10}},
           {"Button", "Сначала младший", IDC_REMOTE_SYSX_LSB_FIRST, BS_AUTORADIOBUTTON, {13, 140, 75, 10}},
           {"Static", "Начать с:", -1, SS_LEFT | WS_GROUP, {91, 116, 40, 8}},
           {"Edit", "", IDC_REMOTE_SYSX_START, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, {91, 126, 87, 12}},
           {"Static", "Закончить с:", -1, SS_LEFT, {91, 142, 50, 8}},
           {"Edit", "", IDC_REMOTE_SYSX_END, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, {91, 152, 87, 12}},
           {"Static", "MIDI Канал:", -1, SS_LEFT, {190, 80, 53, 8}},
           {"ComboBox", "", IDC_REMOTE_CHANNEL, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, {190, 90, 53, 120}},
           {"Button", "Изучить", IDC_REMOTE_LEARN, kButton, {190, 110, 53, 14}},
           {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {190, 7, 53, 14}},
           {"Button", "Отмена", IDCANCEL, kButton, {190, 24, 53, 14}},
           {"Button", "Помощь", 57670, kButton, {190, 41, 53, 14}}}}},
    };
    // The gang template spells out its frame and button styles, so a change to kDialog or kButton
    // does not reach it.
    GetResources().RegisterDialogs("automation ui", kDialogs);
    // IDS_GANG_TITLE must keep its %s, the place for the group's name. The single fades come as In
    // and Out pairs, while a crossfade has one name for both directions. The picker tests compare
    // the first two texts literally.
    static const CStringResource kStrings[] = {
        {IDS_PICKER_ENVELOPE_EXISTS, "Envelope Exists"},
        {IDS_PICKER_PARAM_ARMED, "Param Armed"},
        {IDS_CROSSFADE_CAPTION, "Crossfade"},
        {IDS_GANG_TITLE, "Group %s Properties"},
        {IDS_FADE_EXPONENTIAL_IN, "Exponential Fade In"},
        {IDS_FADE_EXPONENTIAL_OUT, "Exponential Fade Out"},
        {IDS_FADE_INVERSE_EXPONENTIAL_IN, "Inverse Exponential Fade In"},
        {IDS_FADE_INVERSE_EXPONENTIAL_OUT, "Inverse Exponential Fade Out"},
        {IDS_FADE_LINEAR_IN, "Linear Fade In"},
        {IDS_FADE_LINEAR_OUT, "Linear Fade Out"},
        {IDS_CROSSFADE_EXPONENTIAL, "Exponential Crossfade"},
        {IDS_CROSSFADE_INVERSE_EXPONENTIAL, "Inverse Exponential Crossfade"},
        {IDS_CROSSFADE_LINEAR, "Linear Crossfade"},
    };
    GetResources().RegisterStrings("automation ui", kStrings);
    // A pencil leaning right, its point at the lower left.
    static const CCursorResource kCursors[] = {
        {IDC_ENVELOPE_PENCIL, 16, 16, 1, 14,
         "............00.."
         "...........0110."
         "..........011110"
         ".........0111100"
         "........0101100."
         ".......0101100.."
         "......0101100..."
         ".....0101100...."
         "....0101100....."
         "...0101100......"
         "..0111100......."
         "..011100........"
         ".0111..........."
         ".010............"
         ".00............."
         "................"},
    };
    // The quoted rows of the pencil have no commas between them, so they join into one string of
    // 16 * 16 = 256 characters, and a row of any other length would shift all the rows below it.
    // The pair 1, 14 is the hot spot, counted from 0 at the top left: column 1 of row 14 is the
    // pencil's point, character 14 * 16 + 1 = 225 of the string. If the drawing is moved, that
    // pair has to move with it.
    GetResources().RegisterCursors("automation ui", kCursors);
}
