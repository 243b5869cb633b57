#include "editing/ui/resources.h"

#include "editing/EvtFiltProps.h"
#include "platform/base/MessageBox.h"
#include "platform/resources/Resources.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/WinDefs.h"

namespace {

constexpr DWORD kEditStyle = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
constexpr DWORD kCheckStyle = BS_AUTOCHECKBOX | WS_TABSTOP;

// One criterion's row: its label, the exclude box (none for channel, beat and tick) and the
// minimum and maximum fields.
void AddCriterionRow(CDialogTemplate& page, short x, short y, const char* pszLabel, int nFirstId,
                     bool bExclude)
{
    page.items.push_back({"Static", pszLabel, -1, SS_LEFT, {static_cast<short>(x + 12), static_cast<short>(y + 2), 56, 8}});
    int nId = nFirstId;
    if (bExclude)
        page.items.push_back({"Button", "Искл.", nId++, kCheckStyle, {static_cast<short>(x + 70), static_cast<short>(y + 1), 30, 10}});
    page.items.push_back({"Edit", "", nId++, kEditStyle, {static_cast<short>(x + 102), y, 40, 12}});
    page.items.push_back({"Edit", "", nId, kEditStyle, {static_cast<short>(x + 146), y, 40, 12}});
}

void AddKindBox(CDialogTemplate& page, short x, short y, const char* pszText, int nId)
{
    page.items.push_back({"Button", pszText, nId, kCheckStyle, {x, y, 60, 10}});
}

// The filter page: channel kinds with their criteria in two columns, then channel, beat and
// tick, the kinds without criteria, and "Все" and "Нет".
CDialogTemplate MakeFilterPage()
{
    CDialogTemplate page{"Фильтр событий - Поиск", WS_CHILD | WS_CAPTION | DS_CONTROL, {0, 0, 396, 234}, "MS Shell Dlg", 8, {}};
    const short xl = 7;
    const short xr = 203;
    AddKindBox(page, xl, 4, "Замеч.", IDC_FILT_NOTE);
    AddCriterionRow(page, xl, 16, "Клавиша", 1507, true);
    AddCriterionRow(page, xl, 30, "Скорость", 1510, true);
    AddCriterionRow(page, xl, 44, "Длительность", 1513, true);
    AddKindBox(page, xl, 60, "КлючПо", IDC_FILT_KEYAFT);
    AddCriterionRow(page, xl, 72, "Клавиша", 1517, true);
    AddCriterionRow(page, xl, 86, "Давление", 1520, true);
    AddKindBox(page, xl, 102, "Контроль", IDC_FILT_CONTROL);
    AddCriterionRow(page, xl, 114, "Номер", 1524, true);
    AddCriterionRow(page, xl, 128, "Значение", 1527, true);
    AddKindBox(page, xl, 144, "Патч", IDC_FILT_PATCH);
    AddCriterionRow(page, xl, 156, "Банк", 1545, true);
    AddCriterionRow(page, xl, 170, "Патч", 1548, true);
    AddKindBox(page, xr, 4, "КаналПо", IDC_FILT_CHANAFT);
    AddCriterionRow(page, xr, 16, "Давление", 1552, true);
    AddKindBox(page, xr, 32, "Цикл", IDC_FILT_WHEEL);
    AddCriterionRow(page, xr, 44, "Величина", 1556, true);
    AddKindBox(page, xr, 60, "RPN", IDC_FILT_RPN);
    AddCriterionRow(page, xr, 72, "Номер", 1531, true);
    AddCriterionRow(page, xr, 86, "Значение", 1534, true);
    AddKindBox(page, xr, 102, "NRPN", IDC_FILT_NRPN);
    AddCriterionRow(page, xr, 114, "Номер", 1538, true);
    AddCriterionRow(page, xr, 128, "Значение", 1541, true);
    AddCriterionRow(page, xr, 144, "Канал", IDC_FILT_CHANNEL_MIN, false);
    AddCriterionRow(page, xr, 158, "Доля", IDC_FILT_BEAT_MIN, false);
    AddCriterionRow(page, xr, 172, "Тик", IDC_FILT_TICK_MIN, false);
    struct CKind { const char* pszText; int nId; };
    const CKind kOthers[] = {
        {"SysxБанк", IDC_FILT_SYSXBANK}, {"SysxДан.", IDC_FILT_SYSXDATA}, {"Текст", IDC_FILT_TEXT},
        {"Лирика", IDC_FILT_LYRIC},      {"Аудио", IDC_FILT_AUDIO},       {"MCI", IDC_FILT_MCI},
        {"Выражение", IDC_FILT_EXPRESSION}, {"Аккорд", IDC_FILT_CHORD},   {"Шпилька", IDC_FILT_HAIRPIN},
        {"Форма", IDC_FILT_SHAPE},
    };
    for (int i = 0; i < 10; ++i)
        AddKindBox(page, static_cast<short>(xl + 78 * (i % 5)), static_cast<short>(186 + 12 * (i / 5)), kOthers[i].pszText,
                   kOthers[i].nId);
    page.items.push_back({"Button", "Все", IDC_FILT_ALL, BS_PUSHBUTTON | WS_TABSTOP, {xl, 214, 50, 14}});
    page.items.push_back({"Button", "Нет", IDC_FILT_NONE, BS_PUSHBUTTON | WS_TABSTOP, {xl + 56, 214, 50, 14}});
    return page;
}

// The MIDI message dialogs: the kind, number and channel boxes with their labels.
CDialogTemplate MakeMidiMessageDialog(const char* pszCaption, short cx, short cy)
{
    const DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
    const auto xButtons = static_cast<short>(cx - 57);
    return {pszCaption, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, {0, 0, cx, cy}, "MS Shell Dlg", 8,
            {{"Static", "Тип:", -1, SS_LEFT, {7, 9, 40, 8}},
             {"ComboBox", "", IDC_MIDI_MESSAGE_TYPE, kList, {50, 7, 120, 100}},
             {"Static", "Значение:", -1, SS_LEFT, {7, 25, 40, 8}},
             {"ComboBox", "", IDC_MIDI_MESSAGE_VALUE, CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, {50, 23, 120, 100}},
             {"Static", "Канал:", -1, SS_LEFT, {7, 41, 40, 8}},
             {"ComboBox", "", IDC_MIDI_MESSAGE_CHANNEL, kList, {50, 39, 120, 100}},
             {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {xButtons, 7, 50, 14}},
             {"Button", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, {xButtons, 24, 50, 14}}}};
}

}  // namespace

void RegisterEditingUiResources()
{
    static const CStringResource kStrings[] = {
        {IDS_UNDO_HISTORY_CLEAR, "Clear undo history?"},
    };
    GetResources().RegisterStrings("editing ui", kStrings);

    static const CDialogResource kDialogs[] = {
        {IDD_UNDO_HISTORY,
         {"Отмена Истории", DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, {0, 0, 220, 160}, "MS Shell Dlg", 8,
          {{"ListBox", "", IDC_UNDO_HISTORY_LIST, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, {7, 7, 150, 124}},
           {"Static", "Уровень отмены:", -1, SS_LEFT, {7, 141, 60, 8}},
           {"Edit", "", IDC_UNDO_HISTORY_CAPACITY, kEditStyle, {70, 139, 40, 12}},
           {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {163, 7, 50, 14}},
           {"Button", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, {163, 24, 50, 14}},
           {"Button", "Help", IDC_DIALOG_HELP, BS_PUSHBUTTON | WS_TABSTOP, {163, 41, 50, 14}},
           {"Button", "Очистить...", IDC_UNDO_HISTORY_CLEAR, BS_PUSHBUTTON | WS_TABSTOP, {163, 117, 50, 14}}}}},
        {IDD_EVT_FILTER, MakeFilterPage()},
        {IDD_MIDI_TO_SHAPES, MakeMidiMessageDialog("Преобразовать MIDI в формы", 243, 65)},
        {IDD_MIDI_ENVELOPE, MakeMidiMessageDialog("MIDI оболочка", 242, 55)},
    };
    GetResources().RegisterDialogs("editing ui", kDialogs);
}
