#pragma once
// The menus and titles of the application shell's windows, and the call that registers them.
// The program calls it at start-up; tests of the shell's windows call it first.
#include "platform/base/Types.h"

// The File-menu and program commands that the application, its main frame and its documents
// handle.
// The View-menu commands of the view kinds registered so far: each opens or brings up the
// project's view of its kind.
constexpr UINT ID_VIEW_EVENT_LIST = 32801;
constexpr UINT ID_VIEW_FILE_INFO = 32842;
constexpr UINT ID_VIEW_TEMPO = 32882;
constexpr UINT ID_VIEW_BIG_TIME = 32886;
constexpr UINT ID_VIEW_VIDEO = 32904;
constexpr UINT ID_FILE_NEW = 0xE100;
constexpr UINT ID_FILE_OPEN = 0xE101;
constexpr UINT ID_FILE_CLOSE = 0xE102;
constexpr UINT ID_FILE_SAVE = 0xE103;
constexpr UINT ID_FILE_SAVE_AS = 0xE104;
constexpr UINT ID_APP_EXIT = 0xE141;
constexpr UINT ID_HELP = 0xE146;
constexpr UINT ID_FILE_NEW_FROM_TEMPLATE = 32947;
constexpr UINT ID_TIP_OF_THE_DAY = 32939;
constexpr UINT ID_QUICK_START = 33016;
constexpr UINT ID_GOTO_FROM = 32906;
constexpr UINT ID_GOTO_THRU = 32907;
constexpr UINT ID_GOTO_BEGINNING = 32908;
constexpr UINT ID_GOTO_END = 32909;
constexpr UINT ID_GOTO_PREVIOUS_MEASURE = 32910;
constexpr UINT ID_GOTO_NEXT_MEASURE = 32911;
constexpr UINT ID_TRANSPORT_RESET = 32822;
constexpr UINT IDS_RESET_NOTE_OFFS = 16535;
constexpr UINT IDS_RESET_CONTROLLERS = 16536;
constexpr UINT IDS_RESET_TITLE = 16537;
constexpr UINT ID_TRANSPORT_LOOP = 32953;
constexpr UINT ID_TRANSPORT_LOOP_FROM_SELECTION = 33022;
constexpr UINT ID_TRANSPORT_PUNCH = 32954;
constexpr UINT ID_TRANSPORT_PUNCH_FROM_SELECTION = 32976;
constexpr UINT ID_TRANSPORT_AUTOMATION_PUNCH_FROM_SELECTION = 33618;
constexpr UINT ID_TRANSPORT_NEXT_MARKER = 32824;
constexpr UINT ID_TRANSPORT_PREVIOUS_MARKER = 32823;
constexpr UINT ID_TRANSPORT_LOOP_OPTIONS = 32900;
constexpr UINT ID_TRANSPORT_RECORD_OPTIONS = 32901;
constexpr UINT ID_TRANSPORT_AUTOMATION_RECORD_OPTIONS = 33547;

// Registers the main frame's and the project document's titles and menus. Harmless when
// repeated.
void RegisterShellUiResources();
