#pragma once
// The panel designer's small dialogs around the widget properties: the snap grid.
// Thread: user-interface thread only; one panel dialog is open at a time.
#include "platform/base/Types.h"

class CPanel;
class CPanelWnd;

// The snap grid dialog over the window's grid: both steps 1..1000. On OK the window takes the
// grid and the panel is marked modified (the grid is written with the panel); 1 then, 0 after
// Cancel.
int EditSnapGrid(CPanel& panel, CPanelWnd& window);
