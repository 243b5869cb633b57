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
// Opens a piano roll; with Shift held always a new one.
constexpr UINT ID_VIEW_PIANO_ROLL = 32803;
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
constexpr UINT IDS_RECORDED_CLIP = 16588;
constexpr UINT IDS_TAKE_NUMBER = 17200;
constexpr UINT IDS_ZAPPED_LOOP_TAKE = 17205;
constexpr UINT IDS_SHELL_OUT_OF_MEMORY = 17146;
constexpr UINT IDS_COUNT_IN = 17201;
constexpr UINT IDS_CHASING_TO = 17203;
constexpr UINT IDS_WAIT_MIDI_SYNC = 17210;
constexpr UINT IDS_WAIT_SMPTE_24 = 17211;
constexpr UINT IDS_WAIT_SMPTE_25 = 17212;
constexpr UINT IDS_WAIT_SMPTE_30 = 17213;
constexpr UINT IDS_WAIT_SMPTE_30_DROP = 17214;
constexpr UINT IDS_START_WAIT = 17215;

// Registers the main frame's and the project document's titles and menus. Harmless when
// repeated.
void RegisterShellUiResources();
