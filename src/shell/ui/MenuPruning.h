#pragma once
// Takes the commands the program never offers out of a menu or a tool bar: removed commands go,
// pop-ups left empty go, and separators that would stand doubled, first or last go.
// Thread: user-interface thread.
#include "platform/ui/CMenu.h"

class CToolBar;

// TRUE when anything was deleted.
BOOL PruneMenu(HMENU hMenu);
// Nothing without a bar; TRUE when anything was deleted.
BOOL PruneToolBar(CToolBar* pBar);
