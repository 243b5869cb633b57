#pragma once
// The view data the auxiliary views keep: their frame's window placement, 44 bytes; and what
// their frames share: the caption, the first size of a new frame and the view's tool bar.
// Thread: user-interface thread.
#include "platform/base/CString.h"
#include "platform/base/Types.h"
#include "uikit/ui/ViewState.h"   // SaveFramePlacement, LoadFramePlacement

class CBaseAppView;
class CFile;
class CFrameWnd;
class CToolBar;
class CView;
class CWnd;

// SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED or SW_SHOWNORMAL for the frame.
UINT FrameShowCmd(CWnd* pFrame);

// "%s - %s": the view's document title and the caption string nCaptionId.
CString DocumentViewCaption(const CView& view, UINT nCaptionId);
// Gives the frame (null: nothing) the size cx x cy at its place, unless it is maximised.
void SizeFrameUnlessMaximised(CWnd* pFrame, int cx, int cy);
// Makes the view's flat tool bar nToolBarId at the top of pFrame; FALSE when it cannot be made.
BOOL CreateViewToolBar(CFrameWnd* pFrame, CToolBar& toolBar, UINT nToolBarId);
