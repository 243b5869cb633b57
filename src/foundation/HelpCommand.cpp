/*
 * Translates a classic help command into its HTML help counterpart through a fixed, stateless
 * switch; contents and partial-key requests both open the index.
 */
#include "foundation/HelpCommand.h"

UINT MapWinHelpCommand(UINT nCommand)
{
    switch (nCommand) {
    case HELP_CONTEXT: return HH_HELP_CONTEXT;
    case HELP_QUIT: return HH_CLOSE_ALL;
    case HELP_CONTENTS:
    case HELP_PARTIALKEY: return HH_DISPLAY_INDEX;
    case HELP_CONTEXTPOPUP: return HH_DISPLAY_TEXT_POPUP;
    case HELP_CONTEXTMENU: return HH_TP_HELP_CONTEXTMENU;
    case HELP_WM_HELP: return HH_TP_HELP_WM_HELP;
    default: return HH_DISPLAY_TOPIC;
    }
}
