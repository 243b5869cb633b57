#pragma once
// The panel designer's small dialogs around the widget properties: the quick target change,
// the bitmap chooser, the colour chooser and the snap grid.
// Thread: user-interface thread only; one panel dialog is open at a time.
#include "platform/base/Types.h"

class CPanel;
class CPanelWnd;
class CWidget;
class CWnd;

// The quick change of the widget's target track (or, in port mode, port) that a right click
// in Use mode opens: a list of the tracks (or of the buses and ports) that also takes a typed
// number. A constant target takes the number as its text, a variable target as its value. 1
// after OK, 0 after Cancel; no undo step either way.
int EditWidgetAssignment(CPanel& panel, CPanelWnd& window, CWidget& widget);

// The file dialog for a bitmap of the selected widgets' foreground (bForeground) or
// background, with the buttons "По умолчанию" (each control's default picture) and "Нет" (no
// picture). A choice goes to the whole selection as one undo step of the window; a file that
// cannot be read is reported and changes nothing. The dialog opens in the folder of the last
// chosen file, else in the home folder.
void ChooseWidgetBitmap(CPanel& panel, CPanelWnd& window, BOOL bForeground);

// The colour dialog, opened on the colour with its custom colours shown; its sixteen custom
// colours start black for each use. On OK the choice is stored in color and the result is 1;
// on Cancel 0, the colour as it was. The caller applies the colour.
int ChooseWidgetColor(CWnd* pOwner, COLORREF& color);

// The snap grid dialog over the window's grid: both steps 1..1000. On OK the window takes the
// grid and the panel is marked modified (the grid is written with the panel); 1 then, 0 after
// Cancel.
int EditSnapGrid(CPanel& panel, CPanelWnd& window);
