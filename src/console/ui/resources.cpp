/*
 * Hands the console windows' texts, dialog templates and pictures to the shared resource store, so
 * that other code reaches them by number or name instead of holding them itself. One function does
 * all of it: each table is a constant array inside that function, followed by the call that
 * registers it under the group name "console". The strip pictures and the wizard's resources come
 * from functions of their own, called between the dialogs and the scroll arrows. The tables are
 * static, so they stay in place after the function returns.
 */
#include "console/ui/resources.h"

#include "automation/Z9Device.h"
#include "console/ui/BaseConsoleView.h"
#include "console/ui/PatchPointCtrl.h"
#include "console/ui/QarvexDialogs.h"
#include "console/ui/RuvWizardResources.h"
#include "console/ui/StripBitmaps.h"
#include "console/ui/Z9MixerDlg.h"
#include "platform/resources/MenuResources.h"
#include "platform/resources/Resources.h"
#include "platform/ui/CtrlDefs.h"

namespace {
// The frame shared by the clock source, varispeed and output patcher dialogs; a change here alters
// all three. The mixer window spells out its own style because it has a minimize box and no modal
// frame.
constexpr DWORD kHardwareDialog = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
// Used by the clock list and the patcher's output list. With LBS_SORT the list box picks the row
// itself, so a row number does not tell the order in which entries were added; code that fills the
// list needs the index the insertion returns, or item data. With LBS_MULTIPLESEL a click toggles
// one row and leaves the others, so the selection is read as a set, not as a single current row.
constexpr DWORD kSortedMultiList = LBS_SORT | LBS_MULTIPLESEL | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP;
}   // namespace

// Some numbers that resources.h declares have no row here on purpose: the bank, chorus and reverb
// labels, the input channel and omni texts and the shared parameter names belong to the track
// commands, the automation or the track view's strips. Adding them here would give one number two
// owners.
void RegisterConsoleUiResources()
{
    // In command texts the part before the line break is the status bar prompt and the part after
    // it the tool tip, so ID_VIEW_CONSOLE gives "Open the console view." and "Консоль". Texts with
    // %d or %s are format strings: the placeholders must keep their number, type and order when a
    // text is reworded. IDS_AUDIO_STRIP_SEND_LEVEL_NAME with 3 and 2 reads "Трек 3 Aux 2 Уровень
    // на выходе". Spaces at the end of "Output: " or the start of " - Console" separate the text
    // from what it is joined to.
    static const CStringResource kStrings[] = {
        {ID_Z9_MIXER_WINDOW, "Open the Halbrek Z-9 Hardware Mixer Window\nZ-9 Hardware Mixer Window"},
        {ID_Z9_EFFECT_WINDOW, "Open the Halbrek Z-9 Effects Window\nEffects"},
        {ID_Z9_COPY_PROTECT, "Configure digital copy protection for the Halbrek Z-9\nCopy Protection"},
        {IDS_INTERLEAVE_MONO_AUTO, "Моно (авто)"},
        {IDS_INTERLEAVE_STEREO_AUTO, "Стерео (авто)"},
        {IDS_INTERLEAVE_MONO_MANUAL, "Моно (в ручную)"},
        {IDS_INTERLEAVE_STEREO_MANUAL, "Стерео (в ручную)"},
        {ID_VIEW_CONSOLE, "Open the console view.\nКонсоль"},
        {32880, "Open the Qarvex console view.\nQarvex Console view"},
        {IDS_QARVEX_CONSOLE_CAPTION, " - Qarvex Console view"},
        {IDS_QARVEX_RESET_QUESTION, "You are about to reset the Qarvex hardware to its default state. All your unsaved "
                                    "modifications will be lost. Do you really want to do this?"},
        {IDS_QARVEX_SYSTEM_FAILED, "Unable to initialize %s Qarvex System"},
        {IDS_QARVEX_INIT_FAILED_CAPTION, "Qarvex Initialization Failed"},
        {IDS_QARVEX_CLASS_FAILED, "Unable to initialize the Qarvex system identified by the CLSID %s. Please verify "
                                  "that the driver has been installed."},
        {ID_CONSOLE_TRACK_BUS_VISIBILITY, "Manage Track/Bus Visibility\nМенеджер Треков (M)"},
        {ID_CONSOLE_PEAKS_ONLY, "Shows peak indicators instead of meters\nТолько Пики [P]"},
        {ID_CONSOLE_PLAYBACK_METERS, "Shows Playback Meters\nУровень Воспроизведения [Y]"},
        {33317, "Reset Qarvex hardware to deafult state\nReset Hardware (H)"},
        {33318, "Enable Remote Control\nEnable Remote Control"},
        {33346, "Open the Output Patcher dialog\n Output Patcher (O)"},
        {33347, "Open the Clock Source dialog\n Clock Source (C)"},
        {33413, "Update Console controls to current mixer state\nUpdate Controls (U)"},
        {IDS_CHANNEL_NOT_AVAILABLE, "n/a"},
        {IDS_CHANNEL_SEND_PREPOST_TIP, "Channel Send Pre/Post"},
        {IDS_CHANNEL_SEND_MUTE_TIP, "Channel Send Mute"},
        {IDS_CHANNEL_PAN_CAPTION, "Pan"},
        {IDS_CHANNEL_SEND_PAN_TIP, "Channel Send Pan"},
        {IDS_CHANNEL_SEND_PAN_VALUE_TIP, "Channel Send Pan Current Value"},
        {IDS_CHANNEL_LEVEL_CAPTION, "Lvl"},
        {IDS_CHANNEL_SEND_LEVEL_TIP, "Channel Send Level"},
        {IDS_CHANNEL_SEND_LEVEL_VALUE_TIP, "Channel Send Level Current Value"},
        {IDS_CHANNEL_MUTE_TIP, "Channel Mute"},
        {IDS_CHANNEL_SOLO_TIP, "Channel Solo"},
        {IDS_CHANNEL_PHASE_TIP, "Channel Phase"},
        {IDS_CHANNEL_PAN_TIP, "Channel Pan"},
        {IDS_CHANNEL_ATTEN_CAPTION, "Atten"},
        {IDS_CHANNEL_ATTEN_VALUE_TIP, "Channel Attenuation Current Value"},
        {IDS_CHANNEL_LEFT_VOLUME_TIP, "Channel Left Volume"},
        {IDS_CHANNEL_VOLUME_TIP, "Channel Volume"},
        {IDS_CHANNEL_VOLUME_VALUE_TIP, "Channel Volume Current Value"},
        {IDS_CHANNEL_BUS_MUTED, " - Mute"},
        {IDS_CHANNEL_BUS_SEND_TIP, "Bus Send: "},
        {IDS_CHANNEL_PAN_VALUE_TIP, "Channel Pan Current Value"},
        {IDS_CHANNEL_ATTEN_TIP, "Channel Attenuator"},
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
        {IDS_CONSOLE_STRIP_INPUT_CHANNEL_ITEM, "MIDI Кнл. %d"},
        {IDS_AUDIO_STRIP_PREPOST_TIP, "Предварительное приглушение"},
        {IDS_AUDIO_STRIP_SEND_LEVEL_NAME, "Трек %d Aux %d Уровень на выходе"},
        {IDS_AUDIO_STRIP_ENABLE_TIP, "Aux %d Выход вкл."},
        {IDS_AUDIO_STRIP_ENABLE_NAME, "Трек %d Aux %d Выход вкл."},
        {IDS_AUDIO_STRIP_PREPOST_NAME, "Шина Aux %d предварительной приглушение"},
        {IDS_AUDIO_STRIP_PHASE_TIP, "Phase"},
        {IDS_AUDIO_STRIP_PHASE_NAME, "Track %d phase"},
        {IDS_AUDIO_STRIP_INTERLEAVE_NAME, "Track %d preferred interleave"},
        {IDS_MAIN_STRIP_OUTPUT_TIP, "Выход на: "},
        {IDS_AUX_STRIP_OUTPUT_TIP, "Выход на: "},
        {IDS_MAIN_STRIP_OUTPUT_NONE, "Нет"},
        {IDS_MAIN_STRIP_VOLUME_NAME, "Основной %d Громкость"},
        {IDS_MAIN_STRIP_BALANCE_NAME, "Main %d Balance"},
        {IDS_MAIN_STRIP_CONNECTION_NAME, "Console Main Strip %d"},
        {IDS_MAIN_STRIP_METER_TIP, "Основной Уровень"},
        {IDS_MAIN_STRIP_LEFT_PEAK_TIP, "Индикатор Пиков для Левого Канала"},
        {IDS_MAIN_STRIP_RIGHT_PEAK_TIP, "Индикатор Пиков для Правого Каналаr"},
        {IDS_QRVX_LEFT_VOLUME_NAME, "%s Left Volume"},
        {IDS_QRVX_VOLUME_NAME, "%s Volume"},
        {IDS_QRVX_RIGHT_VOLUME_NAME, "%s Right Volume"},
        {IDS_QRVX_BUS_MUTE_TIP, "Bus Mute"},
        {IDS_QRVX_BUS_PHASE_TIP, "Bus Phase"},
        {IDS_QRVX_BUS_ATTENUATOR_TIP, "Bus Attenuator"},
        {IDS_QRVX_ATTENUATOR_CAPTION, "Atten"},
        {IDS_QRVX_BUS_ATTENUATION_VALUE_TIP, "Bus Attenuation Current Value"},
        {IDS_QRVX_BUS_VOLUME_TIP, "Bus Volume"},
        {IDS_QRVX_BUS_LEFT_VOLUME_TIP, "Bus Left Volume"},
        {IDS_QRVX_BUS_RIGHT_VOLUME_TIP, "Bus Right Volume"},
        {IDS_QRVX_BUS_VOLUME_VALUE_TIP, "Bus Volume Current Value"},
        {IDS_QARVEX_CLOCK_REFUSED, "The application was unable to set the current clock source to your last selection. "
                                   "The input may not be correctly configured."},
    };
    // The call passes no count and the array takes its size from its rows, so a new text needs
    // only its row above.
    GetResources().RegisterStrings("console", kStrings);

    // The component draws the whole mixer; the window has no controls of its own.
    static const CDialogResource kDialogs[] = {
        {IDD_Z9_MIXER,
         {"Смеситель Halbrek Z-9", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, {0, 0, 181, 303},
          "MS Sans Serif", 8, {}}},
        {IDD_QARVEX_CLOCK_SOURCES,
         {"Выбрать источник импульсов", kHardwareDialog, {0, 0, 186, 218}, "MS Sans Serif", 8,
          {{"Static", "Доступные генераторы:", -1, SS_LEFT, {7, 7, 172, 8}},
           {"ListBox", "", IDC_QARVEX_CLOCK_LIST, kSortedMultiList, {7, 18, 172, 172}},
           {"Button", "Скорость...", IDC_QARVEX_VARISPEED, WS_TABSTOP, {7, 197, 60, 14}},
           {"Button", "Готово", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {119, 197, 60, 14}}}}},
        {IDD_QARVEX_VARISPEED,
         {"Скорость генератора", kHardwareDialog, {0, 0, 118, 191}, "MS Sans Serif", 8,
          {{"Button", "", IDC_QARVEX_FADER_PLACE, BS_GROUPBOX, {7, 7, 30, 150}},
           {"Static", "Cкорость:", -1, SS_LEFT, {44, 20, 67, 8}},
           {"Static", "", IDC_QARVEX_SPEED_TEXT, SS_LEFT, {44, 30, 67, 8}},
           {"Static", "Частота:", -1, SS_LEFT, {44, 50, 67, 8}},
           {"Static", "", IDC_QARVEX_RATE_TEXT, SS_LEFT, {44, 60, 67, 8}},
           {"Button", "Готово", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {51, 170, 60, 14}}}}},
        {IDD_QRVX_BUS_OUTPUT,
         {"Выпуск патчера", kHardwareDialog, {0, 0, 201, 207}, "MS Sans Serif", 8,
          {{"Static", "Выбрать группу:", -1, SS_LEFT, {7, 7, 187, 8}},
           {"ComboBox", "", IDC_QRVX_GROUP_COMBO, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP,
            {7, 18, 187, 100}},
           {"Static", "Доступные выводы:", -1, SS_LEFT, {7, 38, 187, 8}},
           {"ListBox", "", IDC_QRVX_OUTPUT_LIST, kSortedMultiList, {7, 49, 187, 130}},
           {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {83, 186, 53, 14}},
           {"Button", "Отмена", IDCANCEL, WS_TABSTOP, {141, 186, 53, 14}}}}},
    };
    // Positions and sizes are dialog units, which scale with the dialog's font, and the order of
    // the controls is also the tab order. The layouts keep a margin of 7: in the clock dialog the
    // right button ends at 119 + 60 = 179 of 186 and at 197 + 14 = 211 of 218. The combo box's
    // height of 100 covers its dropped list, so it does not collide with the list box at 49.
    // Labels numbered -1 are fixed; the empty statics have their own numbers so that code can fill
    // them.
    GetResources().RegisterDialogs("console", kDialogs);
    // Strip pictures have their own table behind this call; only the effects bins' arrows are
    // listed in this function.
    RegisterStripBitmaps();
    RegisterRuvWizardResources();

    // The effects bins' scroll buttons: an arrow down and an arrow up on the button face.
    static constexpr char kArrowDown[] =
        "0000000"
        "7000007"
        "7700077"
        "7770777";
    // The same four rows as the down arrow in reverse order, top row first: the run of zeros grows
    // 1, 3, 5, 7 instead of shrinking. The adjacent literals join into one string without
    // separators, so a character too many or too few in one row shifts every row after it.
    static constexpr char kArrowUp[] =
        "7770777"
        "7700077"
        "7000007"
        "0000000";
    // 7 and 4 are the width and height and must agree with the strings above, 7 * 4 = 28
    // characters each. The names come from PatchListLook, so a renamed constant changes here too.
    static const CBitmapResource kArrows[] = {
        {PatchListLook::kScrollDownBitmap, 7, 4, kSixteenColourTable, kArrowDown},
        {PatchListLook::kScrollUpBitmap, 7, 4, kSixteenColourTable, kArrowUp},
    };
    GetResources().RegisterBitmaps("console", kArrows);
}
