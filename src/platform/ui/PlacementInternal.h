#pragma once
// Window placement's private side (platform/ui): the normal rectangle of an MDI subwindow,
// which Qt keeps to itself while the subwindow is maximised or minimised.
// Thread: user-interface thread.
class QMdiSubWindow;

// From now on records the subwindow's geometry whenever it is neither maximised nor minimised.
void TrackNormalGeometry(QMdiSubWindow* pSub);
