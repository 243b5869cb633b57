#pragma once
// The classic help commands the application's help entry points receive, and the HTML help
// commands that replace them.
// Thread: a plain function; any thread.
#include "platform/base/Types.h"

constexpr UINT HELP_CONTEXT = 1;
constexpr UINT HELP_QUIT = 2;
constexpr UINT HELP_CONTENTS = 3;
constexpr UINT HELP_CONTEXTPOPUP = 8;
constexpr UINT HELP_CONTEXTMENU = 10;
constexpr UINT HELP_WM_HELP = 12;
// dwData: the keyword (a C string) whose index entry to show.
constexpr UINT HELP_PARTIALKEY = 0x0105;

constexpr UINT HH_DISPLAY_TOPIC = 0;
constexpr UINT HH_DISPLAY_INDEX = 2;
constexpr UINT HH_DISPLAY_TEXT_POPUP = 14;
constexpr UINT HH_HELP_CONTEXT = 15;
constexpr UINT HH_TP_HELP_CONTEXTMENU = 16;
constexpr UINT HH_TP_HELP_WM_HELP = 17;
constexpr UINT HH_CLOSE_ALL = 18;

// The HTML help command for a classic one; HH_DISPLAY_TOPIC for any command without its own.
UINT MapWinHelpCommand(UINT nCommand);
