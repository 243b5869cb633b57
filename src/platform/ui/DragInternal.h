#pragma once
// Private to platform/ui: drag and drop between Qt's events and the layer's drop targets.
#include <Qt>

#include <optional>

#include "platform/ui/CRect.h"
#include "platform/ui/OleData.h"

class QEvent;
class QMimeData;

Qt::DropActions ToQtActions(DROPEFFECT effects);
DROPEFFECT FromQtActions(Qt::DropActions actions);

// Hands a drag enter, move, leave or drop event that reached hWnd's widget to the drop target
// registered on hWnd, and answers the event with the effect the target chose. Ignores the
// event when no target is registered.
void DeliverDragEvent(HWND hWnd, QEvent* pEvent);

// A drop of this process's own drag, kept while the drag's loop holds the pointer: the drag
// answers the drop with dropDefault and the target hears it once the loop has ended, so that a
// window the drop opens (a question, an options dialog) takes the mouse.
struct CPendingDrop
{
    HWND hWnd = nullptr;
    DROPEFFECT dropDefault = DROPEFFECT_NONE;
    DROPEFFECT dropList = DROPEFFECT_NONE;
    CPoint point;
};
// Set by DoDragDrop while its loop runs: where a drop on a target is kept; null otherwise.
void SetPendingDropSlot(std::optional<CPendingDrop>* pSlot);
// The target still registered on the kept drop's window hears it now, with pData; the effect
// it chose (DROPEFFECT_NONE when the window or its target has gone).
DROPEFFECT DeliverPendingDrop(const CPendingDrop& drop, QMimeData* pData);
