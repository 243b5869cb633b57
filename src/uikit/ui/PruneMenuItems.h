#pragma once
// Takes the commands the program never offers out of a menu: removed commands go, pop-ups left
// empty go, and separators that would stand doubled, first or last go. The views' pop-up menus
// use it directly; the shell's menu bar pruning builds on it.
// Thread: user-interface thread.
#include "platform/ui/CMenu.h"

// TRUE when anything was deleted.
BOOL PruneMenuItems(HMENU hMenu);
