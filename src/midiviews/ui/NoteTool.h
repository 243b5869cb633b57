#pragma once
// The note pane's tools: draw, select, erase, scrub and line derive from CNoteTool. The base
// tool takes the pane's mouse input with its cursor (the arrow unless a tool names another)
// and does nothing more.
// Thread: user-interface thread.
#include "platform/ui/Cursor.h"
#include "uikit/ui/Tool.h"

class CNoteTool : public CTool
{
public:
    CNoteTool() : CTool(LoadCursor(nullptr, IDC_ARROW)) {}

protected:
    explicit CNoteTool(HCURSOR hCursor) : CTool(hCursor) {}
};
