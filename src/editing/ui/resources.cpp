/*
 * Builds the dialog templates of the editing windows and registers them, with their one string,
 * under a common name. The filter page is generated from a table of rows, the two MIDI dialogs
 * share one builder that takes caption and size, and the undo history dialog is written out in
 * place. Positions are in dialog units. The window classes find their controls by the ids given
 * here, so both sides must change together.
 */
#include "editing/ui/resources.h"

#include "editing/EvtFiltProps.h"
#include "platform/base/MessageBox.h"
#include "platform/resources/Resources.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/WinDefs.h"

namespace {

constexpr DWORD kEditStyle = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
// An automatic check box flips its own state before it reports the click, so a click handler
// already reads the new state.
constexpr DWORD kCheckStyle = BS_AUTOCHECKBOX | WS_TABSTOP;

// One row of the filter page: a kind's check box, or a criterion's label, exclude box (not for
// channel, beat and tick) and minimum and maximum fields with consecutive ids.
struct CFilterRow
{
    enum EKind { kKindBox, kCriterion, kRange };
    short x;
    short y;
    const char* pszText;
    // The id of the row's first control: the check box itself for kKindBox, the exclude box for
    // kCriterion, the minimum field for kRange.
    int nFirstId;
    EKind kind;
};

constexpr short kLeft = 7;
// A criterion row is 186 units wide (the maximum field starts at 146 and is 40 wide). The left
// column therefore ends at 193, before this one starts, and this one ends at 389 on a page 396
// wide.
constexpr short kRight = 203;
// The order of rows is the order in which the controls are created, and so the tab order: down the
// left column, down the right one, then the two bottom lines. The ids of a kind's criteria must
// stay within that kind's range in the filter page's kKindFields.
constexpr CFilterRow kFilterRows[] = {
    {kLeft, 4, "Замеч.", IDC_FILT_NOTE, CFilterRow::kKindBox},
    {kLeft, 16, "Клавиша", 1507, CFilterRow::kCriterion},
    {kLeft, 30, "Скорость", 1510, CFilterRow::kCriterion},
    {kLeft, 44, "Длительность", 1513, CFilterRow::kCriterion},
    {kLeft, 60, "КлючПо", IDC_FILT_KEYAFT, CFilterRow::kKindBox},
    {kLeft, 72, "Клавиша", 1517, CFilterRow::kCriterion},
    {kLeft, 86, "Давление", 1520, CFilterRow::kCriterion},
    {kLeft, 102, "Контроль", IDC_FILT_CONTROL, CFilterRow::kKindBox},
    {kLeft, 114, "Номер", 1524, CFilterRow::kCriterion},
    {kLeft, 128, "Значение", 1527, CFilterRow::kCriterion},
    {kLeft, 144, "Патч", IDC_FILT_PATCH, CFilterRow::kKindBox},
    {kLeft, 156, "Банк", 1545, CFilterRow::kCriterion},
    {kLeft, 170, "Патч", 1548, CFilterRow::kCriterion},
    {kRight, 4, "КаналПо", IDC_FILT_CHANAFT, CFilterRow::kKindBox},
    {kRight, 16, "Давление", 1552, CFilterRow::kCriterion},
    {kRight, 32, "Цикл", IDC_FILT_WHEEL, CFilterRow::kKindBox},
    {kRight, 44, "Величина", 1556, CFilterRow::kCriterion},
    {kRight, 60, "RPN", IDC_FILT_RPN, CFilterRow::kKindBox},
    {kRight, 72, "Номер", 1531, CFilterRow::kCriterion},
    {kRight, 86, "Значение", 1534, CFilterRow::kCriterion},
    {kRight, 102, "NRPN", IDC_FILT_NRPN, CFilterRow::kKindBox},
    {kRight, 114, "Номер", 1538, CFilterRow::kCriterion},
    {kRight, 128, "Значение", 1541, CFilterRow::kCriterion},
    {kRight, 144, "Канал", IDC_FILT_CHANNEL_MIN, CFilterRow::kRange},
    {kRight, 158, "Доля", IDC_FILT_BEAT_MIN, CFilterRow::kRange},
    {kRight, 172, "Тик", IDC_FILT_TICK_MIN, CFilterRow::kRange},
    {kLeft, 186, "SysxБанк", IDC_FILT_SYSXBANK, CFilterRow::kKindBox},
    {kLeft + 78, 186, "SysxДан.", IDC_FILT_SYSXDATA, CFilterRow::kKindBox},
    {kLeft + 156, 186, "Текст", IDC_FILT_TEXT, CFilterRow::kKindBox},
    {kLeft + 234, 186, "Лирика", IDC_FILT_LYRIC, CFilterRow::kKindBox},
    {kLeft + 312, 186, "Аудио", IDC_FILT_AUDIO, CFilterRow::kKindBox},
    {kLeft, 198, "MCI", IDC_FILT_MCI, CFilterRow::kKindBox},
    {kLeft + 78, 198, "Выражение", IDC_FILT_EXPRESSION, CFilterRow::kKindBox},
    {kLeft + 156, 198, "Аккорд", IDC_FILT_CHORD, CFilterRow::kKindBox},
    {kLeft + 234, 198, "Шпилька", IDC_FILT_HAIRPIN, CFilterRow::kKindBox},
    {kLeft + 312, 198, "Форма", IDC_FILT_SHAPE, CFilterRow::kKindBox},
};

// Sums such as x + 12 have type int. Passing them as arguments converts them back to short, which
// a brace list would refuse as narrowing for a short member.
CDlgUnitRect At(short x, short y, short cx, short cy)
{
    return {x, y, cx, cy};
}

// The filter page: channel kinds with their criteria in two columns, then channel, beat and
// tick, the kinds without criteria, and "Все" and "Нет".
CDialogTemplate MakeFilterPage()
{
    CDialogTemplate page{"Фильтр событий - Поиск", WS_CHILD | WS_CAPTION | DS_CONTROL, {0, 0, 396, 234}, "MS Shell Dlg", 8, {}};
    for (const CFilterRow& row : kFilterRows) {
        const short x = row.x;
        const short y = row.y;
        int nId = row.nFirstId;
        if (row.kind == CFilterRow::kKindBox) {
            page.items.push_back({"Button", row.pszText, nId, kCheckStyle, At(x, y, 60, 10)});
            continue;
        }
        // Labels take the id -1, as no code looks them up.
        page.items.push_back({"Static", row.pszText, -1, SS_LEFT, At(x + 12, y + 2, 56, 8)});
        // The ids count up as controls are added: a criterion starting at 1507 gets exclude 1507,
        // minimum 1508 and maximum 1509. A range row skips the exclude box, so its first id is the
        // minimum and the maximum must be the next id. The place of the box stays empty, which
        // keeps the fields of all rows aligned.
        if (row.kind == CFilterRow::kCriterion)
            page.items.push_back({"Button", "Искл.", nId++, kCheckStyle, At(x + 70, y + 1, 30, 10)});
        page.items.push_back({"Edit", "", nId++, kEditStyle, At(x + 102, y, 40, 12)});
        page.items.push_back({"Edit", "", nId, kEditStyle, At(x + 146, y, 40, 12)});
    }
    // The last row of boxes ends at 208, so the buttons at 214 clear it and end at 228 on a page
    // 234 high.
    page.items.push_back({"Button", "Все", IDC_FILT_ALL, BS_PUSHBUTTON | WS_TABSTOP, {kLeft, 214, 50, 14}});
    page.items.push_back({"Button", "Нет", IDC_FILT_NONE, BS_PUSHBUTTON | WS_TABSTOP, {kLeft + 56, 214, 50, 14}});
    return page;
}

// The MIDI message dialogs: the kind, number and channel boxes with their labels.
CDialogTemplate MakeMidiMessageDialog(const char* pszCaption, short cx, short cy)
{
    // Kind and channel can only be picked from their lists. The number box below uses CBS_DROPDOWN
    // instead, so a number may also be typed.
    const DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
    // Puts the 50-unit buttons 7 units from the right edge: a width of 243 gives 186, clear of the
    // combo boxes, which end at 170.
    const auto xButtons = static_cast<short>(cx - 57);
    return {pszCaption, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, {0, 0, cx, cy}, "MS Shell Dlg", 8,
            {{"Static", "Тип:", -1, SS_LEFT, {7, 9, 40, 8}},
             {"ComboBox", "", IDC_MIDI_MESSAGE_TYPE, kList, {50, 7, 120, 100}},
             {"Static", "Значение:", -1, SS_LEFT, {7, 25, 40, 8}},
             {"ComboBox", "", IDC_MIDI_MESSAGE_VALUE, CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, {50, 23, 120, 100}},
             {"Static", "Канал:", -1, SS_LEFT, {7, 41, 40, 8}},
             {"ComboBox", "", IDC_MIDI_MESSAGE_CHANNEL, kList, {50, 39, 120, 100}},
             {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {xButtons, 7, 50, 14}},
             {"Button", "Отмена", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, {xButtons, 24, 50, 14}}}};
}

}  // namespace

void RegisterEditingUiResources()
{
    // Static storage keeps this table, and the dialog table below, alive after the function
    // returns.
    static const CStringResource kStrings[] = {
        {IDS_UNDO_HISTORY_CLEAR, "Clear undo history?"},
    };
    GetResources().RegisterStrings("editing ui", kStrings);

    // Built on the first call only, so the page and dialog builders run once even if registration
    // is repeated.
    static const CDialogResource kDialogs[] = {
        {IDD_UNDO_HISTORY,
         {"Отмена Истории", DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, {0, 0, 220, 160}, "MS Shell Dlg", 8,
          {{"ListBox", "", IDC_UNDO_HISTORY_LIST, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, {7, 7, 150, 124}},
           {"Static", "Уровень отмены:", -1, SS_LEFT, {7, 141, 60, 8}},
           {"Edit", "", IDC_UNDO_HISTORY_CAPACITY, kEditStyle, {70, 139, 40, 12}},
           {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {163, 7, 50, 14}},
           {"Button", "Отмена", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, {163, 24, 50, 14}},
           {"Button", "Помощь", IDC_DIALOG_HELP, BS_PUSHBUTTON | WS_TABSTOP, {163, 41, 50, 14}},
           {"Button", "Очистить...", IDC_UNDO_HISTORY_CLEAR, BS_PUSHBUTTON | WS_TABSTOP, {163, 117, 50, 14}}}}},
        {IDD_EVT_FILTER, MakeFilterPage()},
        {IDD_MIDI_TO_SHAPES, MakeMidiMessageDialog("Преобразовать MIDI в формы", 243, 65)},
        {IDD_MIDI_ENVELOPE, MakeMidiMessageDialog("MIDI оболочка", 242, 55)},
    };
    GetResources().RegisterDialogs("editing ui", kDialogs);
}
