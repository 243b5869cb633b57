#pragma once
// The track view's command that edits the current track's properties: the properties dialog
// filled from the track, and on OK its values applied with the track operations. The strips
// pane and the track view frame both run it.
// Thread: user-interface thread.
#include "platform/base/Types.h"

class CBaseDocument;
class CView;
class CWnd;

// Enabled while the song has tracks and its current track exists.
BOOL CanEditTrackProperties(CBaseDocument* pDoc);
// pSender: the view that the applied hints 7 to 11 skip. FALSE when there was nothing to edit
// or the user cancelled.
BOOL EditTrackProperties(CBaseDocument* pDoc, CView* pSender, CWnd* pParent);
