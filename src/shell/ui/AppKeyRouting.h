#pragma once
// The view frames of the program as the keyboard reaches them: the frames that hold the
// projects' views, in the order Ctrl+Tab and Ctrl+F6 run through them, the MDI activation of
// one, the test for windows inside an effect property view frame, whose keys belong to the
// plug-in and are never accelerators, and the video view that may take the keys when no view
// holds the focus.
// Thread: user-interface thread.
#include <vector>

#include "platform/base/Types.h"

class CBaseAppView;
class CFrameWnd;
class CMDIChildWnd;
class CView;
class CWnd;

// Every distinct parent frame of every view of every project, in the template's order of
// documents and each document's order of views.
void ListViewFrames(std::vector<CFrameWnd*>& frames);
// The first view of the frame after pView's frame in that list (bBackwards: before it), the
// list wrapping around at either end; null when pView's frame is not listed.
CView* CycleViewFrame(CView* pView, BOOL bBackwards);
// Activates the child frame through its MDI client.
void MDIActivateFrame(CMDIChildWnd* pFrame);

// Whether pWnd or one of its parents is an effect property view frame.
BOOL IsInEffectPropsFrame(CWnd* pWnd);
// The effect property views install the test that knows their frames (null removes it);
// without it no window is one.
using EffectPropsFrameTest = BOOL (*)(CWnd* pWnd);
void SetEffectPropsFrameTest(EffectPropsFrameTest pfnTest);

// The view that takes the keys when no view holds the focus: the active project's video view
// while its display state makes it take them. The video view installs the function that finds
// it (null removes it); without it no view is forced.
using ForcedVideoViewSource = CBaseAppView* (*)();
void SetForcedVideoViewSource(ForcedVideoViewSource pfnSource);
