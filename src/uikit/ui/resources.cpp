/*
 * Fills the shared resource registry with what the uikit windows and dialogs look up by id:
 * strings, dialog templates, bitmaps, cursors and menus. Pictures are written as text, one
 * character per pixel, with a hex digit choosing a colour in a bitmap and a dot marking the empty
 * part of a cursor. One public function makes the Register calls in turn, and a helper adds the
 * track button pictures, which are composed at run time from small signs. The tables are
 * function-local statics, so the texts they point at outlive the call. The function has to run
 * before code looks up these ids.
 */
#include "uikit/ui/resources.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/MessageBox.h"
#include "platform/resources/MenuResources.h"
#include "platform/resources/Resources.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/WinDefs.h"
#include "plugins/PlugInManagers.h"
#include "uikit/ui/ControlBitmaps.h"
#include "uikit/ui/ControllerComboBoxes.h"
#include "uikit/ui/DragCursorPixels.h"
#include "uikit/ui/MarkerRows.h"
#include "uikit/ui/MarkerPickDlg.h"
#include "uikit/ui/MeterMenu.h"

namespace {

// The mute, solo and record-arm pictures, 16 x 14: a raised face with a 5 x 7 sign in the middle,
// grey on silver when off and lit in the flag's colour when on (yellow mute, lime solo, red arm);
// an archived track's mute button is a greyed A.
std::string ButtonPicture(const char* pszSign, char chFace, char chSign)
{
    // The size has to agree with the 16 and 14 that RegisterTrackButtonPictures gives for each
    // bitmap, because the returned text carries no dimensions of its own.
    constexpr int kWidth = 16;
    constexpr int kHeight = 14;
    // Pixels are appended row by row from the top with nothing between rows, so pixel (x, y) ends
    // up at index y * 16 + x. Pixel (5, 3), the sign's upper left corner, is character 53.
    std::string pixels;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // The face is the default and the tests below override it in order. The light top and
            // left edges are tested first, so the corners (15, 0) and (0, 13) come out 'F', not
            // '8'. The bounds on x and y are checked before pszSign is indexed: x runs 5 to 9 and
            // y 3 to 9, so the index goes from 0 to 6 * 5 + 4 = 34 and the sign must have 35
            // characters.
            char ch = chFace;
            if (x == 0 || y == 0)
                ch = 'F';
            else if (x == kWidth - 1 || y == kHeight - 1)
                ch = '8';
            else if (x >= 5 && x < 10 && y >= 3 && y < 10 && pszSign[(y - 3) * 5 + (x - 5)] == '1')
                ch = chSign;
            pixels += ch;
        }
    }
    // The result is 16 * 14 = 224 characters long.
    return pixels;
}

// Draws seven pictures and registers each under two ids, the plain one and its _8BIT partner, so
// both displays show the same button. The signs, the pictures and the id pairs are matched by
// position alone.
void RegisterTrackButtonPictures()
{
    // Each sign is seven rows of five characters, where '1' takes the sign colour and anything
    // else leaves the face. The pieces are joined by the compiler into one 35-character text, so a
    // row that is too short would shift the rows after it.
    static const char kMute[] = "10001" "11011" "10101" "10101" "10001" "10001" "10001";
    static const char kSolo[] = "01111" "10000" "10000" "01110" "00001" "00001" "11110";
    static const char kArm[] = "00000" "01110" "11111" "11111" "11111" "01110" "00000";
    static const char kArchive[] = "01110" "10001" "10001" "11111" "10001" "10001" "10001";
    // These strings are static because the bitmap entries below hold their c_str() pointers, which
    // would dangle after the return if the strings were locals. For mute and solo only the face
    // changes between off and on, while arm changes both: face 7 with sign 1 when off, face 9 with
    // sign F when on. The archived picture's face is 8, the same as the right and bottom edges, so
    // those edges merge into it.
    static const std::string kPictures[] = {
        ButtonPicture(kMute, '7', '0'),    ButtonPicture(kMute, 'B', '0'), ButtonPicture(kSolo, '7', '0'),
        ButtonPicture(kSolo, 'A', '0'),    ButtonPicture(kArm, '7', '1'),  ButtonPicture(kArm, '9', 'F'),
        ButtonPicture(kArchive, '8', '7'),
    };
    // Row i names the two ids for kPictures[i], so the order must be the same: mute off and on,
    // solo off and on, arm off and on, archived. A new picture needs a new row here at the same
    // position, since the loop below is bounded by kPictures and not by this table.
    const UINT kIds[][2] = {{IDB_MUTE_OFF, IDB_MUTE_OFF_8BIT}, {IDB_MUTE_ON, IDB_MUTE_ON_8BIT},
                            {IDB_SOLO_OFF, IDB_SOLO_OFF_8BIT}, {IDB_SOLO_ON, IDB_SOLO_ON_8BIT},
                            {IDB_ARM_OFF, IDB_ARM_OFF_8BIT},   {IDB_ARM_ON, IDB_ARM_ON_8BIT},
                            {IDB_MUTE_ARCHIVED, IDB_MUTE_ARCHIVED_8BIT}};
    std::vector<CBitmapResource> bitmaps;
    // Seven pictures with two ids each give fourteen entries. Both entries of a pair point at the
    // same pixel text.
    for (size_t i = 0; i < std::size(kPictures); ++i)
        for (UINT nId : kIds[i])
            bitmaps.push_back({nId, 16, 14, kSixteenColourTable, kPictures[i].c_str()});
    // The vector is a local that goes away on return; the pixel texts its entries refer to stay,
    // being static.
    GetResources().RegisterBitmaps("uikit", bitmaps);
}

}  // namespace

// The static tables are built on the first call and reused after that, but the Register calls run
// again on each call. The blocks do not depend on one another's registration, only on the tables
// declared just before them.
void RegisterUikitUiResources()
{
    // Several texts are printf-style formats, so a changed wording must keep the number, type and
    // order of its conversions. The progress text turns 7 into "  7% done", since %3d pads to
    // three places and %% prints one percent sign. The mute tip takes two strings, the manual
    // state first and the automatic one second. Two rows use ids from outside the IDS_ family: the
    // plug-in manager's menu text id and the command id ID_CONTROL_DISABLE.
    static const CStringResource kStrings[] = {
        {IDS_PERCENT_DONE, "%3d%% done"},
        {IDS_FONT_DIALOG_FACE, "MS Sans Serif"},
        {IDS_FONT_SCALE_FACE, "Arial"},
        {IDS_FONT_SYMBOL_FACE, "Symbol"},
        {IDS_FONT_SMALL_FACE, "Arial"},
        {IDS_TIP_FILE_MISSING, "Cannot find the TipOfTheDay.txt file."},
        {IDS_TIP_FILE_CORRUPT, "The TipOfTheDay.txt file is corrupt."},
        {IDS_TIP_HEADING, "Did you know..."},
        {IDS_VALUE_RANGE, "Please enter a value from %s through %s"},
        {IDS_AUDITION_STOP, "Стоп"},
        {IDS_AUDITION, "Проба"},
        {IDS_PRESET_SAVE_TIP, "Сохранить"},
        {IDS_PRESET_DELETE_TIP, "Удалить"},
        {IDS_OVERWRITE_PRESET, "Overwrite existing preset?"},
        {IDS_CONTROLLER_KIND_VELOCITY, "Скорость"},
        {IDS_CONTROLLER_CHANNEL, "Канал %d"},
        {IDS_CONTROLLER_ALL_CHANNELS, "Все каналы"},
        {IDS_SNAP_WHOLE, "Целиком"},
        {IDS_SNAP_HALF, "Половина"},
        {IDS_SNAP_QUARTER, "Четверть"},
        {IDS_SNAP_EIGHTH, "Восьмая"},
        {IDS_SNAP_EIGHTH_TRIPLET, "1/8 Триплета"},
        {IDS_SNAP_SIXTEENTH, "Шестнадцатая"},
        {IDS_SNAP_SIXTEENTH_TRIPLET, "1/16 Триплета"},
        {IDS_SNAP_THIRTY_SECOND, "1/32"},
        {IDS_SNAP_THIRTY_SECOND_TRIPLET, "1/32 Триплета"},
        {IDS_SNAP_HALF_TRIPLET, "1/2 Триплеты"},
        {IDS_SNAP_QUARTER_TRIPLET, "1/4 Триплета"},
        {IDS_SNAP_MEASURE, "Measure"},
        {IDS_SNAP_NONE, "<none>"},
        {IDS_SNAP_EVENTS_ROW, "События"},
        {IDS_SNAP_UNIT_SAMPLES, "Samples"},
        {IDS_SNAP_UNIT_FRAMES, "Фреймы"},
        {IDS_SNAP_UNIT_SECONDS, "Секунды"},
        {IDS_AUDIO_PLUGIN_CAPTION, "Аудио эффекты"},
        {IDS_AUDIO_PLUGIN_ROOT, "AUDIO PLUGIN ROOT"},
        {IDS_MIDI_PLUGIN_CAPTION, "MIDI Эффекты"},
        {IDS_MIDI_PLUGIN_ROOT, "MIDI PLUGIN ROOT"},
        {IDS_FX_BIN_TIP, "Нажмите правую кнопку, чтобы применить эффект"},
        {IDS_FX_BIN_DELETE, "Удалить"},
        {IDS_FX_BIN_PATCH_FAILED, "Could not patch effect."},
        {IDS_SYNTH_PLUGIN_ROOT, "SYNTH_PLUGIN_ROOT"},
        {IDS_SYNTH_PLUGIN_CAPTION, "DX Инструменты"},
        {CAudioPlugInManager::kParamEnvelopeMenuTextId, "Завести параметр"},
        {IDS_AUX_ENABLE_LABEL, "A %d"},
        {IDS_SOLO_TIP, "Соло: %s"},
        {IDS_ARM_TIP, "Запись: %s"},
        {IDS_MUTE_ARCHIVED_TIP, "Archive"},
        {IDS_MUTE_TIP, "Ручной подавление: %s Авто подавление: %s"},
        {IDS_AUX_ENABLED, "Aux %d Enabled"},
        {IDS_AUX_DISABLED, "Aux %d Disabled"},
        {IDS_AUX_PRE_LABEL, "До"},
        {IDS_AUX_POST_LABEL, "После"},
        {IDS_AUX_POST_TIP, "Aux %d Глушить После"},
        {IDS_AUX_PRE_TIP, "Aux %d Глушить До"},
        {IDS_PHASE_NORMAL, "Фаза: нормально"},
        {IDS_PHASE_INVERTED, "Фаза: обратно"},
        {IDS_INTERLEAVE_STEREO, "Стерео (в ручнуб)"},
        {IDS_INTERLEAVE_MONO, "Моно (в ручную)"},
        {IDS_INTERLEAVE_AUTO_MONO, "Моно (авто)"},
        {IDS_INTERLEAVE_AUTO_STEREO, "Стерео (авто)"},
        {IDS_CONTROL_GROUP, "Группа"},
        {ID_CONTROL_DISABLE, "Disable Control"},
        {IDS_TRACK_STRIP_CONNECTION_NAME, "Console Track Strip %d"},
    };
    GetResources().RegisterStrings("uikit", kStrings);

    // The bar is a plain window the dialog paints; "PercentBar" names no standard control.
    static const CDialogResource kDialogs[] = {
        {IDD_PERCENT_DONE,
         {"", DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, {0, 0, 186, 46}, "MS Shell Dlg", 8,
          {{"PercentBar", "", IDC_PERCENT_BAR, 0, {7, 7, 172, 14}},
           {"Button", "Отмена", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, {68, 26, 50, 14}}}}},
        // Laid out again from the label's text when it opens.
        {IDD_SINGLE_PROP,
         {"", DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, {0, 0, 240, 62}, "MS Shell Dlg", 8,
          {{"Static", "", IDC_SINGLE_PROP_LABEL, SS_LEFT, {7, 9, 40, 8}},
           {"Edit", "", IDC_SINGLE_PROP_EDIT, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, {50, 7, 100, 12}},
           {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {183, 7, 50, 14}},
           {"Button", "Отмена", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, {183, 24, 50, 14}},
           {"Button", "Помощь", IDC_SINGLE_PROP_HELP, BS_PUSHBUTTON | WS_TABSTOP, {183, 41, 50, 14}}}}},
        {IDD_YES_NO_ALL,
         {"Да - Нет - Весь диалог", DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, {0, 0, 250, 74},
          "MS Shell Dlg", 8,
          {{"Static", "", IDC_YES_NO_ALL_QUESTION, SS_LEFT, {7, 7, 236, 34}},
           {"Button", "Да", IDYES, BS_DEFPUSHBUTTON | WS_TABSTOP, {7, 53, 54, 14}},
           {"Button", "Да для всех", IDC_YES_TO_ALL, BS_PUSHBUTTON | WS_TABSTOP, {67, 53, 54, 14}},
           {"Button", "Нет", IDNO, BS_PUSHBUTTON | WS_TABSTOP, {127, 53, 54, 14}},
           {"Button", "Нет для всех", IDC_NO_TO_ALL, BS_PUSHBUTTON | WS_TABSTOP, {187, 53, 56, 14}}}}},
        {IDD_TIP_OF_THE_DAY,
         {"Tip of the Day", DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, {0, 0, 236, 150}, "MS Shell Dlg", 8,
          {{"Static", "", IDC_TIP_FRAME, SS_LEFT, {7, 7, 222, 114}},
           {"Static", "", IDC_TIP_TEXT, SS_LEFT, {40, 30, 184, 86}},
           {"Button", "&Show tips at startup", IDC_TIP_STARTUP, BS_AUTOCHECKBOX | WS_TABSTOP, {7, 131, 100, 10}},
           {"Button", "&Next Tip", IDC_TIP_NEXT, BS_PUSHBUTTON | WS_TABSTOP, {119, 128, 50, 14}},
           {"Button", "Close", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {179, 128, 50, 14}}}}},
        // The picture buttons are drawn by the dialog from the bitmaps their texts name.
        {IDD_QUICK_START,
         {"Быстрый старт", DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, {0, 0, 230, 160}, "MS Shell Dlg", 8,
          {{"Button", "QS_OPEN", IDC_QS_OPEN, BS_OWNERDRAW | WS_TABSTOP, {7, 7, 28, 24}},
           {"Static", "Открыть проект", -1, SS_LEFT, {42, 15, 180, 8}},
           {"Button", "QS_RECENT", IDC_QS_RECENT, BS_OWNERDRAW | WS_TABSTOP, {7, 37, 28, 24}},
           {"Static", "Открыть недавний проект", -1, SS_LEFT, {42, 37, 180, 8}},
           {"ComboBox", "", IDC_QS_RECENT_LIST, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, {42, 47, 180, 80}},
           {"Button", "QS_NEW", IDC_QS_NEW, BS_OWNERDRAW | WS_TABSTOP, {7, 67, 28, 24}},
           {"Static", "Создать новый проект", -1, SS_LEFT, {42, 75, 180, 8}},
           {"Button", "QS_HELP", IDC_QS_HELP, BS_OWNERDRAW | WS_TABSTOP, {7, 97, 28, 24}},
           {"Static", "Начало работы", -1, SS_LEFT, {42, 105, 180, 8}},
           {"Button", "&Показывать это окно при запуске", IDC_QS_SHOW_AT_STARTUP, BS_AUTOCHECKBOX | WS_TABSTOP,
            {7, 141, 140, 10}},
           {"Button", "Закрыть", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {173, 139, 50, 14}}}}},
        {IDD_MARKER_PICK,
         {"Маркеры", DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, {0, 0, 268, 170}, "MS Shell Dlg", 8,
          {{"Static", "Выбрать маркер:", -1, SS_LEFT, {7, 5, 100, 8}},
           {"Static", "Ч:М:С:К", -1, SS_LEFT, {9, 16, 40, 8}},
           {"Static", "Lk", -1, SS_LEFT, {52, 16, 12, 8}},
           {"Static", "Т:Б:Т", -1, SS_LEFT, {84, 16, 30, 8}},
           {"Static", "Имя", -1, SS_LEFT, {120, 16, 60, 8}},
           {"ListBox", "", IDC_MARKER_PICK_LIST,
            LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP,
            {7, 26, 254, 118}},
           {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {157, 150, 50, 14}},
           {"Button", "Отмена", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, {211, 150, 50, 14}}}}},
        {IDD_MARKER,
         {"Маркер", DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, {0, 0, 218, 92}, "MS Shell Dlg", 8,
          {{"Static", "Имя:", -1, SS_LEFT, {7, 9, 40, 8}},
           {"Edit", "", IDC_MARKER_NAME, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, {52, 7, 104, 12}},
           {"Static", "Время:", -1, SS_LEFT, {7, 27, 40, 8}},
           {"Edit", "", IDC_MARKER_TIME, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, {52, 25, 104, 12}},
           {"Button", "Замкнуть в SMPTE", IDC_MARKER_LOCK, BS_AUTOCHECKBOX | WS_TABSTOP, {52, 42, 104, 10}},
           {"Static", "Изменение:", -1, SS_LEFT, {7, 60, 44, 8}},
           {"ComboBox", "", IDC_MARKER_PITCH, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, {52, 58, 104, 120}},
           {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {163, 7, 48, 14}},
           {"Button", "Отмена", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, {163, 25, 48, 14}},
           {"Button", "Помощь", IDC_MARKER_HELP, BS_PUSHBUTTON | WS_TABSTOP, {163, 43, 48, 14}}}}},
        // The lower part (absolute time, the point modes, the move choice) is cut off when the
        // host offers no move choice: only the grid resolution and the zero-crossing box stay.
        {IDD_SNAP,
         {"Привязка к сетке", DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, {0, 0, 262, 140}, "MS Shell Dlg", 8,
          {{"Button", "Время:", IDC_SNAP_TIME, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, {7, 8, 66, 10}},
           {"Button", "События", IDC_SNAP_EVENTS, BS_AUTORADIOBUTTON, {7, 96, 66, 10}},
           {"Button", "Маркеры", IDC_SNAP_MARKERS, BS_AUTORADIOBUTTON, {7, 84, 66, 10}},
           {"Button", "Границы клипа", IDC_SNAP_CLIPS, BS_AUTORADIOBUTTON, {7, 108, 66, 10}},
           {"Button", "Абс. время:", IDC_SNAP_ABSOLUTE, BS_AUTORADIOBUTTON, {7, 68, 66, 10}},
           {"Static", "Пик стандартной длительности или введите число меток.", -1, SS_LEFT | WS_GROUP,
            {78, 23, 112, 24}},
           {"ComboBox", "", IDC_SNAP_DURATION, CBS_DROPDOWN | WS_VSCROLL | WS_GROUP | WS_TABSTOP, {78, 6, 112, 120}},
           {"Edit", "", IDC_SNAP_SECONDS, ES_AUTOHSCROLL | WS_BORDER | WS_GROUP | WS_TABSTOP, {78, 67, 52, 12}},
           {"Edit", "", IDC_SNAP_SAMPLES, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, {78, 67, 52, 12}},
           {"Edit", "", IDC_SNAP_FRAMES, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, {78, 67, 52, 12}},
           {"ComboBox", "", IDC_SNAP_UNIT, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, {134, 66, 56, 60}},
           {"Button", "Привязать к нулю", IDC_SNAP_ZERO_CROSSING, BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP,
            {7, 50, 120, 10}},
           {"Static", "Режим:", IDC_SNAP_MOVE_CAPTION, SS_LEFT | WS_GROUP, {7, 125, 30, 8}},
           {"Button", "Перейти к", IDC_SNAP_MOVE_TO, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, {40, 124, 60, 10}},
           {"Button", "Перейти по", IDC_SNAP_MOVE_BY, BS_AUTORADIOBUTTON, {104, 124, 60, 10}},
           {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, {205, 6, 50, 14}},
           {"Button", "Отмена", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, {205, 23, 50, 14}},
           {"Button", "Помощь", IDC_SNAP_HELP, BS_PUSHBUTTON | WS_TABSTOP, {205, 40, 50, 14}},
           {"Static", "Разрешение сетки:", IDC_SNAP_RESOLUTION_CAPTION, SS_LEFT, {7, 8, 68, 8}}}}},
    };
    // The order of controls in a template matters, as it sets the tab order and the extent of
    // radio groups. In the snap dialog WS_GROUP on the time button opens a group that runs to the
    // next control with WS_GROUP, the hint text, so the five point modes exclude one another; the
    // two move buttons form a second group that ends at OK. The seconds, samples and frames edits
    // share one rectangle, and the resolution caption lies over the time button, so these are
    // alternatives for the same place and not meant to be seen together.
    GetResources().RegisterDialogs("uikit", kDialogs);

    // The wallpaper tile: a quiet lattice of slate greys, the same for both displays.
    static const char kLattice[] =
        "1000000010000000" "0200000102000001" "0020001000200010" "0002010000020100"
        "0000100000001000" "0001020000010200" "0010002000100020" "0100000201000002"
        "1000000010000000" "0200000102000001" "0020001000200010" "0002010000020100"
        "0000100000001000" "0001020000010200" "0010002000100020" "0100000201000002";
    // Only the first three entries are given; the other thirteen are zero, which is black. The
    // lattice uses just the digits 0 to 2, and a 3 in it would show as a black dot. Its pattern
    // repeats every 8 pixels both across and down, so the 16 x 16 tile joins its neighbours
    // without a seam.
    static const std::array<COLORREF, 16> kSlate = {RGB(96, 104, 120), RGB(112, 120, 136), RGB(84, 92, 108)};
    // The hardware-mixer console entries' picture: a desk with four faders and their lights.
    static const char kConsoleDesk[] =
        "0000000000000000" "0888888888888880" "088A88A88A889880" "0888888888888880" "0880880880880880"
        "0880880880880880" "08FFF80880880880" "08808808FFF80880" "0880880880880880" "08808FFF80880880"
        "08808808808FFF80" "0880880880880880" "0880880880880880" "0888888888888880" "0000000000000000";
    // The tip dialog's bulb: yellow glass over a grey screw cap on white.
    static const char kBulb[] =
        "0000011111000000" "0001122222110000" "0012222222221000" "0122222222222100"
        "0122222222222100" "1222222222222210" "1222222222222210" "1222222222222210"
        "0122222222222100" "0012222222221000" "0001222222210000" "0000133333100000"
        "0000133333100000" "0000133333100000" "0000013331000000" "0000001110000000";
    // The digits in the bulb mean 0 for the white ground, 1 for the dark outline, 2 for the yellow
    // glass and 3 for the grey cap. The remaining entries are zero and unused by the picture.
    static const std::array<COLORREF, 16> kBulbColours = {RGB(255, 255, 255), RGB(96, 80, 0), RGB(255, 230, 60),
                                                          RGB(150, 150, 150)};
    // The marker lock: a dark padlock on white, as the marker lists draw it on any row colour.
    static const char kLock[] =
        "1111111111" "1110000111" "1101111011" "1101111011" "1101111011" "1000000001"
        "1022222201" "1022002201" "1022002201" "1022222201" "1000000001" "1111111111";
    // Here 0 is the black outline and keyhole, 1 the white ground and 2 the gold body, so the
    // ground is not index 0 as it is in the bulb. Reordering the colours means rewriting the
    // digits in the lock as well.
    static const std::array<COLORREF, 16> kLockColours = {RGB(0, 0, 0), RGB(255, 255, 255), RGB(192, 160, 0)};
    // The zoom buttons beside the scroll bars: a magnifier with plus or minus, and the lasso.
    static const char kZoomIn[] =
        "777000777777" "770FFF077777" "70FF0FF07777" "70F000F07777" "70FF0FF07777" "770FFF077777"
        "777000007777" "777777700777" "777777770077" "777777777007" "777777777777" "777777777777";
    // This differs from the plus picture only in the third and fifth rows, where the lens has no
    // black pixel in the middle; the bar in the fourth row is common to both. Changes to the glass
    // or the handle have to be made in both pictures to keep them alike.
    static const char kZoomOut[] =
        "777000777777" "770FFF077777" "70FFFFF07777" "70F000F07777" "70FFFFF07777" "770FFF077777"
        "777000007777" "777777700777" "777777770077" "777777777007" "777777777777" "777777777777";
    // A dotted square with its corners at (1, 1) and (9, 9), every second pixel along the sides
    // being black.
    static const char kLasso[] =
        "777777777777" "707070707077" "777777777777" "707777777077" "777777777777" "707777777077"
        "777777777777" "707777777077" "777777777777" "707070707077" "777777777777" "777777777777";
    // The full sixteen colours, in the order the hex digits expect: 0 is black, 7 silver, 8 mid
    // grey and F white. The three view pictures use only 0, 7 and F, with 7 as their ground.
    static const std::array<COLORREF, 16> kViewColours = {
        RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0), RGB(0, 0, 128),   RGB(128, 0, 128),
        RGB(0, 128, 128),   RGB(192, 192, 192), RGB(128, 128, 128), RGB(255, 0, 0), RGB(0, 255, 0), RGB(255, 255, 0),
        RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)};
    // One strip of six 9-pixel cells, 6 * 9 = 54 wide: arrows down, left and right, each drawn
    // first with 0 and then again with 8. A line of the text is one pixel row through all six
    // cells, so an arrow can't be edited or moved without touching all nine lines. Code that cuts
    // out a cell finds it at a multiple of 9, for instance the left arrow in 0 at x = 18.
    static const char kStripArrows[] =
        "FFFFFFFFFFFFFFFFFFFFFFFF0FFFFFFFF8FFFF0FFFFFFFF8FFFFFF"
        "FFFFFFFFFFFFFFFFFFFFFFF00FFFFFFF88FFFF00FFFFFFF88FFFFF"
        "000000000888888888FFFF000FFFFFF888FFFF000FFFFFF888FFFF"
        "F0000000FF8888888FFFF0000FFFFF8888FFFF0000FFFFF8888FFF"
        "FF00000FFFF88888FFFF00000FFFF88888FFFF00000FFFF88888FF"
        "FFF000FFFFFF888FFFFFF0000FFFFF8888FFFF0000FFFFF8888FFF"
        "FFFF0FFFFFFFF8FFFFFFFF000FFFFFF888FFFF000FFFFFF888FFFF"
        "FFFFFFFFFFFFFFFFFFFFFFF00FFFFFFF88FFFF00FFFFFFF88FFFFF"
        "FFFFFFFFFFFFFFFFFFFFFFFF0FFFFFFFF8FFFF0FFFFFFFF8FFFFFF";
    // An up arrow in the top three rows and a down arrow in the bottom three, with three blank
    // rows between them, in a single 9 x 9 picture.
    static const char kStripSpin[] =
        "FFFF0FFFF"
        "FFF000FFF"
        "FF00000FF"
        "FFFFFFFFF"
        "FFFFFFFFF"
        "FFFFFFFFF"
        "FF00000FF"
        "FFF000FFF"
        "FFFF0FFFF";
    // The strip buttons' pictures: the phase sign black for the recorded polarity and red when
    // inverted; one ring for mono, two for stereo, an A for automatic (with a blue bar while
    // the engine plays the track mono).
    static const char kPhaseNormal[] =
        "777777777777"
        "777777777707"
        "777000000077"
        "770077770077"
        "770777707077"
        "770777077077"
        "770770777077"
        "770707777077"
        "770077770077"
        "770000000777"
        "707777777777"
        "777777777777";
    // The same shape as the normal sign, pixel for pixel, with 9 in place of 0. A change to the
    // outline belongs in both texts, or the sign would seem to jump when the phase is switched.
    static const char kPhaseInverted[] =
        "777777777777"
        "777777777797"
        "777999999977"
        "779977779977"
        "779777797977"
        "779777977977"
        "779779777977"
        "779797777977"
        "779977779977"
        "779999999777"
        "797777777777"
        "777777777777";
    static const char kMono[] =
        "777777777777"
        "777777777777"
        "777700007777"
        "777007700777"
        "770077770077"
        "770777777077"
        "770777777077"
        "770077770077"
        "777007700777"
        "777700007777"
        "777777777777"
        "777777777777";
    // The second ring is cut off by the right edge, as two whole rings would not fit in 12 pixels
    // at this size.
    static const char kStereo[] =
        "777777777777"
        "777777777777"
        "777777777777"
        "770000700077"
        "700770077707"
        "707770077700"
        "707770077700"
        "700770077707"
        "770000700077"
        "777777777777"
        "777777777777"
        "777777777777";
    static const char kAuto[] =
        "777777777777"
        "777770077777"
        "777700007777"
        "777007700777"
        "770077770077"
        "770077770077"
        "770000000077"
        "770077770077"
        "770077770077"
        "770077770077"
        "777777777777"
        "777777777777";
    // The A of the automatic picture with three pixels in column 9, rows 3 to 5, set to C. In rows
    // 4 and 5 the bar replaces part of the letter's right leg, so the letter stays in place when
    // the picture changes.
    static const char kAutoMono[] =
        "777777777777"
        "777770077777"
        "777700007777"
        "777007700C77"
        "770077770C77"
        "770077770C77"
        "770000000077"
        "770077770077"
        "770077770077"
        "770077770077"
        "777777777777"
        "777777777777";
    // Each row gives the id, width, height, colour table and pixel text. The text has no row
    // marks, so its length must be width * height: 54 * 9 = 486 for the arrows, 10 * 12 = 120 for
    // the lock, 16 * 15 = 240 for the desk. One character too few would slant the rest of the
    // picture. The digits only make sense with the table they were drawn for. The wallpaper and
    // phase pictures appear under two ids each, so both displays get the same image.
    static const CBitmapResource kBitmaps[] = {
        {IDB_STRIP_ARROWS, 54, 9, kSixteenColourTable, kStripArrows},
        {IDB_STRIP_SPIN, 9, 9, kSixteenColourTable, kStripSpin},
        {IDB_VIEW_ZOOM_IN, 12, 12, kViewColours, kZoomIn},
        {IDB_VIEW_ZOOM_OUT, 12, 12, kViewColours, kZoomOut},
        {IDB_VIEW_LASSO, 12, 12, kViewColours, kLasso},
        {IDB_MARKER_LOCK, 10, 12, kLockColours, kLock},
        {IDB_WALLPAPER1, 16, 16, kSlate, kLattice},
        {IDB_WALLPAPER256, 16, 16, kSlate, kLattice},
        {IDB_TIP_BULB, 16, 16, kBulbColours, kBulb},
        {IDB_CONSOLE_VIEW_IMAGE, 16, 15, kSixteenColourTable, kConsoleDesk},
        {IDB_PHASE_NORMAL, 12, 12, kSixteenColourTable, kPhaseNormal},
        {IDB_PHASE_NORMAL_8BIT, 12, 12, kSixteenColourTable, kPhaseNormal},
        {IDB_PHASE_INVERTED, 12, 12, kSixteenColourTable, kPhaseInverted},
        {IDB_PHASE_INVERTED_8BIT, 12, 12, kSixteenColourTable, kPhaseInverted},
        {IDB_INTERLEAVE_MONO, 12, 12, kSixteenColourTable, kMono},
        {IDB_INTERLEAVE_STEREO, 12, 12, kSixteenColourTable, kStereo},
        {IDB_INTERLEAVE_AUTO, 12, 12, kSixteenColourTable, kAuto},
        {IDB_INTERLEAVE_AUTO_MONO, 12, 12, kSixteenColourTable, kAutoMono},
    };
    GetResources().RegisterBitmaps("uikit", kBitmaps);
    // The track buttons are kept apart from the table above because their texts are composed at
    // run time.
    RegisterTrackButtonPictures();

    // The marker cursors: a marker flag on its pole, then what the drag does to it.
    static const std::string kFlag =
        "00.............." "010............." "0110............" "01110..........." "011110.........."
        "0111110........." "01111110........" "010000000.......";
    // Adjacent literals are joined before the + is applied, so this adds one 128-character lower
    // half to the 128 characters of the flag, giving the 16 * 16 = 256 a cursor needs. The flag is
    // declared first because local statics are initialised in the order they are reached. The
    // lower half shows a two-headed arrow beside the pole.
    static const std::string kMarkerDrag = kFlag +
        "010............." "010............." "010...0.....0..." "010..010000010.." "010.01111111110."
        "010..010000010.." "010...0.....0..." "000.............";
    // The same upper half with a plus sign beside the pole instead of the arrow. Both strings are
    // static since the cursor table below takes their c_str() pointers.
    static const std::string kMarkerCopy = kFlag +
        "010.....00000..." "010.....01110..." "010..0000110000." "010..0111111110." "010..0000110000."
        "010.....01110..." "010.....00000..." "000.............";
    // The editing tools' cursors: a pencil writing at its lower left, a block eraser tilted to
    // its working corner, a scrub line with arrows to either side, and the drag cursors.
    static const CCursorResource kToolCursors[] = {
        {IDC_TOOL_PENCIL, 16, 16, 0, 15,
         "................"
         "............00.."
         "...........0110."
         "..........011110"
         ".........0111110"
         "........0111110."
         ".......0111110.."
         "......0111110..."
         ".....0111110...."
         "....0111110....."
         "...0111110......"
         "..000110........"
         "..00010........."
         ".0000..........."
         ".00............."
         "0..............."},
        {IDC_TOOL_ERASER, 16, 16, 1, 14,
         "................"
         "................"
         "................"
         "..........000..."
         ".........01110.."
         "........0111110."
         ".......0111110.."
         "......0111110..."
         ".....0111110...."
         "....0011110....."
         "...000011......."
         "..00000010......"
         ".0000000........"
         ".000000........."
         "..0000.........."
         "................"},
        {IDC_TOOL_SCRUB, 16, 16, 7, 7,
         ".......0........"
         "......010......."
         "......010......."
         "...0..010..0...."
         "..00..010..00..."
         ".010..010..010.."
         "0110..010..0110."
         ".010..010..010.."
         "..00..010..00..."
         "...0..010..0...."
         "......010......."
         "......010......."
         "......010......."
         "......010......."
         ".......0........"
         "................"},
        {IDC_TOOL_DRAG_MOVE, 16, 16, 0, 0, DragMoveCursorPixels().c_str()},
        {IDC_TOOL_DRAG_COPY, 16, 16, 0, 0, DragCopyCursorPixels().c_str()},
    };
    // The tool cursors go in under a group name of their own, apart from the ruler and drag
    // cursors registered as "uikit" below.
    GetResources().RegisterCursors("uikit-tools", kToolCursors);
    // After the size come the hot spot's x and y, counted from the upper left, and they must
    // follow the drawing if it is moved. The tabletop cursor uses (7, 12), the middle of the
    // table's surface and not the arrow above it; the marker drag and copy cursors use (1, 15),
    // the foot of the pole; the move cursor uses (7, 10), where its arrows cross.
    static const CCursorResource kCursors[] = {
        {IDC_DRAG_VERTICAL, 16, 16, 7, 7,
         ".......0........"
         "......010......."
         ".....01110......"
         "....0111110....."
         "...011111110...."
         "......010......."
         "......010......."
         "......010......."
         "......010......."
         "......010......."
         "...011111110...."
         "....0111110....."
         ".....01110......"
         "......010......."
         ".......0........"
         "................"},
        {IDC_RULER_TABLETOP, 16, 16, 7, 12,
         "......0000......"
         "......0110......"
         "......0110......"
         "......0110......"
         "......0110......"
         "...0000110000..."
         "....01111110...."
         ".....011110....."
         "......0110......"
         ".......00......."
         "................"
         "0000000000000000"
         "0111111111111110"
         "0000000000000000"
         "..00........00.."
         "..00........00.."},
        {IDC_RULER_MARKER_DRAG, 16, 16, 1, 15, kMarkerDrag.c_str()},
        {IDC_RULER_MARKER_COPY, 16, 16, 1, 15, kMarkerCopy.c_str()},
        {IDC_RULER_MARKER_MOVE, 16, 16, 7, 10,
         "......00........"
         "......010......."
         "......0110......"
         "......01110....."
         "......011110...."
         "......0111110..."
         "......00000000.."
         "...0..010..0...."
         "..00..010..00..."
         ".01000010000010."
         "0111111111111110"
         ".01000010000010."
         "..00..010..00..."
         "...0..010..0...."
         "......010......."
         "......000......."},
    };
    GetResources().RegisterCursors("uikit", kCursors);
    // Builds one meter popup: the choices common to the meters, then the given tap points. Having
    // the common part in one place keeps the three popups below alike.
    const auto meterPopup = [](const char* pszName, std::vector<CMenuTemplateItem> taps) {
        // The ids for -24 to -78 dB are counted up from ID_METER_OPTION_RANGE_12, so -42 dB is
        // that id plus 2. The four values after it must therefore stay free for these items, and
        // their order can't be changed without changing the offsets. The -90 dB item uses its own
        // named id.
        std::vector<CMenuTemplateItem> items = {
            MenuItem("Пиковое значение", ID_METER_PEAK), MenuItem("&RMS", ID_METER_RMS),
            MenuItem("Пик + R&MS", ID_METER_PEAK_AND_RMS), MenuSeparator(),
            MenuItem("-12 dB", ID_METER_OPTION_RANGE_12), MenuItem("-24 dB", ID_METER_OPTION_RANGE_12 + 1),
            MenuItem("-42 dB", ID_METER_OPTION_RANGE_12 + 2), MenuItem("-60 dB", ID_METER_OPTION_RANGE_12 + 3),
            MenuItem("-78 dB", ID_METER_OPTION_RANGE_12 + 4), MenuItem("-90 dB", ID_METER_OPTION_RANGE_90),
            MenuSeparator(), MenuItem("Покаазать метки", ID_METER_SHOW_MARKS),
            MenuItem("Удержание пика", ID_METER_PEAK_HOLD), MenuItem("Замыкание пика", ID_METER_PEAK_LATCH)};
        // Without this test a meter that has no tap points, such as the record meter, would end in
        // a separator with nothing under it.
        if (!taps.empty()) {
            items.push_back(MenuSeparator());
            items.insert(items.end(), taps.begin(), taps.end());
        }
        // The popup is made empty and its list is then moved in, which spares a copy of the
        // finished items. After the move the local list must not be used again.
        CMenuTemplateItem popup = MenuPopup(pszName, {});
        popup.items = std::move(items);
        return popup;
    };
    // The number at the start of each popup's name equals its position in the template, so a popup
    // inserted or moved here needs the names brought into line. The play and mains popups show the
    // same pre-mixer and post-mixer captions but send different command ids, which lets a handler
    // tell the two meters' tap choices apart.
    GetResources().RegisterMenu(
        "uikit", IDR_METER_MENU,
        CMenuTemplate{meterPopup("0-RecordVU", {}),
                      meterPopup("1-PlayVU", {MenuItem("Пре-микшер", ID_METER_TAP_PRE_MIXER),
                                              MenuItem("Пост-микшер", ID_METER_TAP_POST_MIXER)}),
                      meterPopup("2-MainsVU", {MenuItem("Пре-микшер", ID_METER_TAP_MAINS_PRE),
                                               MenuItem("Pre Fader Post Fx", ID_METER_TAP_PRE_FADER_POST_FX),
                                               MenuItem("Пост-микшер", ID_METER_TAP_MAINS_POST)})});
    // A shorter menu with the ranges alone. Its ids are the ID_METER_RANGE_ family, not the
    // ID_METER_OPTION_RANGE_ ids of the popups above, so a handler for one set does not cover the
    // other.
    GetResources().RegisterMenu("uikit", IDR_METER_RANGE,
                                {MenuPopup("", {MenuItem("12 dB диапазон", ID_METER_RANGE_12),
                                                MenuItem("24 dB диапазон", ID_METER_RANGE_24),
                                                MenuItem("42 dB диапазон", ID_METER_RANGE_42),
                                                MenuItem("60 dB диапазон", ID_METER_RANGE_60),
                                                MenuItem("78 dB диапазон", ID_METER_RANGE_78),
                                                MenuItem("90 dB диапазон", ID_METER_RANGE_90)})});
    // The items sit inside one popup with an empty name because this is a context menu: the popup
    // is what gets shown, and its name is not needed on any menu bar.
    GetResources().RegisterMenu("uikit", IDR_TIME_RULER,
                                {MenuPopup("", {MenuItem("Вставить маркер...", ID_INSERT_MARKER), MenuSeparator(),
                                                MenuItem("Автоперемещение...", ID_AUTO_SHUTTLE),
                                                MenuItem("Установить точки цикла", ID_SET_LOOP_POINTS),
                                                MenuItem("Выбрать циклический регион", ID_SELECT_LOOP_REGION),
                                                MenuSeparator(),
                                                MenuItem("Опции автоматизации записи...", ID_RECORD_AUTOMATION_OPTIONS),
                                                MenuItem("Опции записи...", ID_RECORD_OPTIONS),
                                                MenuItem("Установить точки просекания", ID_SET_PUNCH_POINTS),
                                                MenuItem("Выбрать регионы просекания", ID_SELECT_PUNCH_REGIONS),
                                                MenuSeparator(),
                                                MenuItem("Свойства привязки...", ID_SNAP_PROPERTIES)})});
    // Two popups, both with empty names, so position is the only thing that tells them apart: 0 is
    // for the strip, with a nested popup for adding a track, and 1 is for a single control's
    // grouping, automation and remote commands. Putting another popup in front of them would shift
    // both.
    GetResources().RegisterMenu(
        "uikit", IDR_STRIP_CONTROL_MENU,
        {MenuPopup("", {MenuItem("Скрыть модуль", ID_STRIP_HIDE_MODULE), MenuSeparator(),
                        MenuPopup("Добавить трек", {MenuItem("Аудио", ID_STRIP_ADD_AUDIO_TRACK),
                                                    MenuItem("MIDI", ID_STRIP_ADD_MIDI_TRACK)})}),
         MenuPopup("", {MenuItem("Снять группировку", ID_CONTROL_LEAVE_GROUP),
                        MenuItem("Свойства группы...", ID_CONTROL_GROUP_PROPERTIES), MenuSeparator(),
                        MenuItem("Начало = Текущее", ID_CONTROL_GROUP_START),
                        MenuItem("Конец = Текущее", ID_CONTROL_GROUP_END),
                        MenuItem("Привязать = Текущее", ID_CONTROL_DEFAULT), MenuSeparator(),
                        MenuItem("Ручка для автоматизации", ID_CONTROL_ARM),
                        MenuItem("Автоматизация снимка", ID_CONTROL_SNAPSHOT),
                        MenuItem("Удаленный контроль...", ID_CONTROL_REMOTE),
                        MenuItem("Отменить удаленный контроль", ID_CONTROL_CANCEL_REMOTE)})});
    // Part of this call too, so a caller of RegisterUikitUiResources does not have to register the
    // control bitmaps separately.
    RegisterControlBitmaps();
}
