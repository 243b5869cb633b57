#pragma once
// One row of a marker list as the markers view and the marker pick list draw it: the row
// filled in the highlight or window colours, the SMPTE time at one average character width,
// the lock picture for a locked marker, the measure:beat:tick time right-aligned, an optional
// pitch name and the row's text, and a focus rectangle when the row has the focus (also the
// empty row of an empty list). Columns are counted in average character widths of the
// interface fonts, and rows are one interface line high.
// Thread: user-interface thread.
#include "platform/base/CString.h"
#include "platform/ui/CtrlDefs.h"

class CDC;

// The lock picture of locked markers.
constexpr UINT IDB_MARKER_LOCK = 26739;

// Where a list's columns start, in average character widths; nPitch 0 draws no pitch.
struct CMarkerColumns
{
    int nLock;
    int nMbtRight;
    int nPitch;
    int nText;
};

struct CMarkerRow
{
    CString strSmpte;
    BOOL bLocked = FALSE;
    CString strMbt;
    CString strPitch;
    CString strText;
};

// Draws the row of dis (pRow null: only the focus of an empty list) with the interface font.
void DrawMarkerRow(const DRAWITEMSTRUCT& dis, const CMarkerColumns& columns, const CMarkerRow* pRow);
// Draws the lock picture from x, centred on yCentre, at its own size, or stretched to cx x cy
// when they are not 0.
void DrawMarkerLock(CDC* pDC, int x, int yCentre, int cx = 0, int cy = 0);
