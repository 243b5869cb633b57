/*
 * Registers what the script editor shows: strings, menu, shortcut keys, tool bar and button
 * pictures, all under the group name "script-ui". IDR_ZEL_VIEW ties the menu, the keys and the
 * tool bar together, and the view and its frame look things up by these numbers at run time.
 * Registration therefore has to come before the first editor frame is made, because that frame
 * fails to open without its tool bar.
 */
#include "script/ui/resources.h"

#include "platform/resources/MenuResources.h"
#include "platform/resources/Resources.h"
#include "platform/ui/CControlBar.h"
#include "platform/base/VirtualKeys.h"
#include "shell/EditCommandIds.h"
#include "shell/ui/resources.h"

void RegisterScriptUiResources()
{
    // In the command strings the part before the line break is the status bar's prompt and the
    // part after it is the button's tool tip. The IDR_ZEL_VIEW entry follows the document template
    // form instead, whose parts are also split by line breaks; its first part, the window title,
    // is left empty.
    static const CStringResource kStrings[] = {
        {IDR_ZEL_VIEW, "\nZEL\nZEL"},
        {ID_TOOLS_ZEL_VIEW, "Open a ZEL script in the script editor\nZEL"},
        {ID_ZEL_RUN, "Start the ZEL program\nВыполнить"},
        {ID_ZEL_RECORD, "Start recording a ZEL program\nЗаписать"},
        {ID_ZEL_STOP_RECORDING, "Stop recording the ZEL program\nОстановить"},
        {IDS_ZEL_VIEW_NAME, "ZEL view"},
        {IDS_ZEL_RECORDING_START, "\n\t;-- Start of recording --\n"},
        {IDS_ZEL_RECORDING_END, "\t;-- End of recording --\n"},
        {IDS_ZEL_NEEDS_PROJECT, "You must open at least one Zentrick project.\nActivate one of the project's windows, "
                                "then activate this ZEL view and press the Run button."},
        {IDS_ZEL_CANNOT_SAVE, "The script could not be written to this file."},
        {IDS_ZEL_CANNOT_OPEN, "The script file could not be read."},
    };
    GetResources().RegisterStrings("script-ui", kStrings);

    // While a script is edited the frame's menu offers its file, its run and recording, and
    // the other scripts.
    GetResources().RegisterMenu(
        "script-ui", IDR_ZEL_VIEW,
        {MenuPopup("&Файл", {MenuItem("&Создать", ID_FILE_NEW), MenuItem("&Открыть...", ID_FILE_OPEN),
                             MenuItem("&Закрыть", ID_FILE_CLOSE), MenuSeparator(), MenuItem("Со&хранить", ID_FILE_SAVE),
                             MenuItem("Сохранить &как...", ID_FILE_SAVE_AS), MenuSeparator(),
                             MenuItem("В&ыход", ID_APP_EXIT)}),
         MenuPopup("&ZEL", {MenuItem("Выполнить", ID_ZEL_RUN), MenuSeparator(), MenuItem("Записать", ID_ZEL_RECORD),
                            MenuItem("Остановить", ID_ZEL_STOP_RECORDING)}),
         MenuPopup("С&ервис", {MenuItem("ZEL...", ID_TOOLS_ZEL_VIEW)}),
         MenuPopup("&Справка", {MenuItem("Ключевое слово ZEL\tF1", ID_HELP)})});

    // Save as in a project's window, so that the script is saved without leaving it.
    static const ACCEL kKeys[] = {{FVIRTKEY, VK_F1, ID_HELP}, {FVIRTKEY | FCONTROL, 'S', ID_FILE_SAVE}};
    // F1 sends ID_HELP, which the view answers with help on the word at the caret.
    GetResources().RegisterAccelerators("script-ui", IDR_ZEL_VIEW, kKeys);

    // Each button picture is 16 by 15 pixels. The separator uses no picture, so the three commands
    // take the strip's pictures from left to right; reordering the commands means reordering the
    // pictures too.
    static const CToolBarResource kToolBars[] = {
        {IDR_ZEL_VIEW, {16, 15, {ID_ZEL_RUN, ID_SEPARATOR, ID_ZEL_RECORD, ID_ZEL_STOP_RECORDING}}},
    };
    GetResources().RegisterToolBars("script-ui", kToolBars);
    // Run: a green triangle; Record: a red disc; Stop: a black square.
    static const char kButtons[] =
        "777777777777777777777777777777777777777777777777"
        "777777777777777777777777777777777777777777777777"
        "777777777777777777777777777777777777777777777777"
        "777772777777777777777777777777777777000000007777"
        "777772277777777777777999999777777777000000007777"
        "777772222777777777777999999777777777000000007777"
        "777772222277777777779999999977777777000000007777"
        "777772222222777777779999999977777777000000007777"
        "777772222277777777779999999977777777000000007777"
        "777772222777777777777999999777777777000000007777"
        "777772277777777777777999999777777777000000007777"
        "777772777777777777777777777777777777777777777777"
        "777777777777777777777777777777777777777777777777"
        "777777777777777777777777777777777777777777777777"
        "777777777777777777777777777777777777777777777777";
    // One character is one pixel, an index into the colour table. The width of 48 is three buttons
    // of 16, and with 15 rows the string needs 48 * 15 = 720 characters. A fourth button would
    // widen every row to 64.
    static const CBitmapResource kBitmaps[] = {{IDB_ZEL_VIEW_BUTTONS, 48, 15, kSixteenColourTable, kButtons}};
    GetResources().RegisterBitmaps("script-ui", kBitmaps);
}
