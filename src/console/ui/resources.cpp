#include "console/ui/resources.h"

#include <utility>
#include <vector>

#include "automation/Z9Device.h"
#include "console/ui/BaseConsoleView.h"
#include "console/ui/ManageGangDlg.h"
#include "console/ui/StripBitmaps.h"
#include "console/ui/Z9MixerDlg.h"
#include "platform/resources/MenuResources.h"
#include "platform/resources/Resources.h"
#include "platform/ui/CtrlDefs.h"
#include "uikit/ui/MeterMenu.h"

void RegisterConsoleUiResources()
{
    static const CStringResource kStrings[] = {
        {ID_Z9_MIXER_WINDOW, "Open the Halbrek Z-9 Hardware Mixer Window\nZ-9 Hardware Mixer Window"},
        {ID_Z9_EFFECT_WINDOW, "Open the Halbrek Z-9 Effects Window\nEffects"},
        {ID_Z9_COPY_PROTECT, "Configure digital copy protection for the Halbrek Z-9\nCopy Protection"},
        {IDS_INTERLEAVE_MONO_AUTO, "Моно (авто)"},
        {IDS_INTERLEAVE_STEREO_AUTO, "Стерео (авто)"},
        {IDS_INTERLEAVE_MONO_MANUAL, "Моно (в ручную)"},
        {IDS_INTERLEAVE_STEREO_MANUAL, "Стерео (в ручную)"},
        {ID_VIEW_CONSOLE, "Open the console view.\nКонсоль"},
        {IDS_CONSOLE_CAPTION, " - Console"},
        {IDS_AUX_BUSES, "Aux Buses"},
        {IDS_SET_AS_CURRENT_TRACK, "Set As Current Track"},
        {IDS_CONSOLE_STRIP_MUTE_TIP, "Приглушить"},
        {IDS_CONSOLE_STRIP_MUTE_NAME, "Трек %d Приглушен"},
        {IDS_CONSOLE_STRIP_SOLO_TIP, "Соло"},
        {IDS_CONSOLE_STRIP_SOLO_NAME, "Трек %d Соло"},
        {IDS_CONSOLE_STRIP_ARM_TIP, "Общая Запись"},
        {IDS_CONSOLE_STRIP_ARM_NAME, "Трек %d Запись"},
        {IDS_CONSOLE_STRIP_PAN_NAME, "Трек %d Баланс"},
        {IDS_CONSOLE_STRIP_VOLUME_NAME, "Трек %d Громкость"},
        {IDS_CONSOLE_STRIP_METER, "Уровень Канала"},
        {IDS_CONSOLE_STRIP_PEAK_LIGHT, "Индикатор Пиков"},
        {IDS_CONSOLE_STRIP_SOURCE_TIP, "Источник: "},
        {IDS_CONSOLE_STRIP_OUTPUT_TIP, "Output: "},
        {IDS_CONSOLE_STRIP_PATCH_TIP, "Patch: "},
        {IDS_CONSOLE_STRIP_CHORUS_NAME, "Трек %d MIDI Хор"},
        {IDS_CONSOLE_STRIP_REVERB_NAME, "Трек %d MIDI Реверб"},
        {IDS_CONSOLE_STRIP_CHANNEL_NONE, "Кнл: нет"},
        {IDS_CONSOLE_STRIP_CHANNEL, "Кнл: %d"},
        {IDS_CONSOLE_STRIP_BANK_NONE, "Банк: ---"},
        {IDS_CONSOLE_STRIP_PATCH_NONE, "Нет"},
        {IDS_CONSOLE_STRIP_INPUT_NONE, "Нет"},
        {IDS_GANG_TITLE, "Group %s Properties"},
        {IDS_CONSOLE_GROUP, "Группа"},
        {IDS_MAIN_STRIP_OUTPUT_TIP, "Выход на: "},
        {IDS_MAIN_STRIP_OUTPUT_NONE, "Нет"},
    };
    GetResources().RegisterStrings("console", kStrings);

    // The component draws the whole mixer; the window has no controls of its own.
    static const CDialogResource kDialogs[] = {
        {IDD_Z9_MIXER,
         {"Смеситель Halbrek Z-9", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, {0, 0, 181, 303},
          "MS Sans Serif", 8, {}}},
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
    };
    GetResources().RegisterDialogs("console", kDialogs);
    // The strip menu (the console puts "Set As Current Track" above it for track strips), then
    // the control menu.
    GetResources().RegisterMenu(
        "console", IDR_CONSOLE_STRIP_MENU,
        {MenuPopup("", {MenuItem("Скрыть модуль", ID_CONSOLE_HIDE_STRIP), MenuSeparator(),
                        MenuPopup("Добавить трек", {MenuItem("Аудио", ID_CONSOLE_INSERT_AUDIO),
                                                    MenuItem("MIDI", ID_CONSOLE_INSERT_MIDI)})}),
         MenuPopup("", {MenuItem("Снять группировку", ID_CONSOLE_LEAVE_GROUP),
                        MenuItem("Свойства группы...", ID_CONSOLE_GROUP_PROPERTIES)})});
    const auto meterPopup = [](const char* pszName, std::vector<CMenuTemplateItem> taps) {
        std::vector<CMenuTemplateItem> items = {
            MenuItem("Пиковое значение", ID_METER_PEAK), MenuItem("&RMS", ID_METER_RMS),
            MenuItem("Пик + R&MS", ID_METER_PEAK_AND_RMS), MenuSeparator(),
            MenuItem("-12 dB", ID_METER_OPTION_RANGE_12), MenuItem("-24 dB", ID_METER_OPTION_RANGE_12 + 1),
            MenuItem("-42 dB", ID_METER_OPTION_RANGE_12 + 2), MenuItem("-60 dB", ID_METER_OPTION_RANGE_12 + 3),
            MenuItem("-78 dB", ID_METER_OPTION_RANGE_12 + 4), MenuItem("-90 dB", ID_METER_OPTION_RANGE_90),
            MenuSeparator(), MenuItem("Покаазать метки", ID_METER_SHOW_MARKS),
            MenuItem("Удержание пика", ID_METER_PEAK_HOLD), MenuItem("Замыкание пика", ID_METER_PEAK_LATCH)};
        if (!taps.empty()) {
            items.push_back(MenuSeparator());
            items.insert(items.end(), taps.begin(), taps.end());
        }
        CMenuTemplateItem popup = MenuPopup(pszName, {});
        popup.items = std::move(items);
        return popup;
    };
    GetResources().RegisterMenu(
        "console", IDR_CONSOLE_METER_MENU,
        CMenuTemplate{meterPopup("0-RecordVU", {}),
                      meterPopup("1-PlayVU", {MenuItem("Пре-микшер", ID_METER_TAP_PRE_MIXER),
                                              MenuItem("Пост-микшер", ID_METER_TAP_POST_MIXER)}),
                      meterPopup("2-MainsVU", {MenuItem("Пре-микшер", ID_METER_TAP_MAINS_PRE),
                                               MenuItem("Pre Fader Post Fx", ID_METER_TAP_PRE_FADER_POST_FX),
                                               MenuItem("Пост-микшер", ID_METER_TAP_MAINS_POST)})});
    RegisterStripBitmaps();
    RegisterMidiStripBitmaps();
}
