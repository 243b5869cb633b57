#pragma once
// The project document's automation members for the piano roll: they address the project's
// first piano roll, which must be the active view, and read or move its zoom faders, so the
// zoom follows as if the user had moved them; the time and pitch readout comes from its note
// pane. The document's automation interface calls these.
// Thread: user-interface thread.
#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CBaseDocument;

// 1 when set, -3 for a value outside the fader's range, -1 when the project's first piano roll
// is not the active view.
short SetPianoRollHorizontalZoom(CBaseDocument* pDoc, short nValue);
short SetPianoRollVerticalZoom(CBaseDocument* pDoc, short nValue);
// The fader's value, or -1 as above.
short GetPianoRollHorizontalZoom(CBaseDocument* pDoc);
short GetPianoRollVerticalZoom(CBaseDocument* pDoc);
// The readout under the cursor; empty when the piano roll is not the active view.
CString GetPianoRollTimePitchDisplay(CBaseDocument* pDoc);
