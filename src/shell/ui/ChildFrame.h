#pragma once
// The MDI child frame that holds a project's views; its caption is the project's title.
// Thread: user-interface thread. Owned by its window.
#include "platform/ui/CMDIFrameWnd.h"

class CChildFrame : public CMDIChildWnd
{
};
