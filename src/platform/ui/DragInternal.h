#pragma once
// Private to platform/ui: drag and drop between Qt's events and the layer's drop targets.
#include <Qt>

#include "platform/ui/OleData.h"

class QEvent;

Qt::DropActions ToQtActions(DROPEFFECT effects);
DROPEFFECT FromQtActions(Qt::DropActions actions);

// Hands a drag enter, move, leave or drop event that reached hWnd's widget to the drop target
// registered on hWnd, and answers the event with the effect the target chose. Ignores the
// event when no target is registered.
void DeliverDragEvent(HWND hWnd, QEvent* pEvent);
