#pragma once
// Window placement's private side (platform/ui): the normal rectangle of an MDI subwindow,
// which Qt keeps to itself while the subwindow is maximised or minimised, and where a top-level
// window's frame goes.
// Thread: user-interface thread.
class CWndWidget;
class QMdiSubWindow;
class QRect;

// From now on records the subwindow's geometry whenever it is neither maximised nor minimised.
void TrackNormalGeometry(QMdiSubWindow* pSub);

// Places the top-level window so that its frame, the window manager's borders included, covers
// outer (the inside takes what the borders leave; unknown borders count as none).
void PlaceTopLevel(CWndWidget& window, const QRect& outer);
