#pragma once
// What the list panes of the auxiliary views share: their selected rows, the document
// selection's tick range that marks rows selected, owner-drawn rows of tab-separated text, and
// the lists of changes (tempo, meter/key) whose rows stand for the time from one change to the
// next.
// Thread: user-interface thread.
#include <vector>

#include "platform/base/CString.h"
#include "platform/ui/CtrlDefs.h"

class CBaseDocument;
class CListBox;

// The selected rows of an extended-selection list, ascending.
std::vector<int> SelectedListRows(const CListBox& list);

// The document selection's range rounded to ticks; [0, 0] without a selection.
void DocumentSelectionTicks(CBaseDocument* pDoc, int& nFrom, int& nThru);

// One row of a list of changes: its text and the tick where the change starts.
struct CChangeRow
{
    CString strText;
    int nStart = 0;
};

// Refills the list with the rows, selecting those whose start lies in the document selection's
// range, the caret on row nCaret; redrawing is off meanwhile.
void FillChangeRows(CListBox& list, CBaseDocument* pDoc, const std::vector<CChangeRow>& rows, int nCaret);
// The caret to nRow, unless it is there already.
void MoveListCaret(CListBox& list, int nRow);
// After the user changed the list's selection: the caret row's start becomes the now time
// unless the transport plays, and the selected rows' time range (with no row selected, the
// caret's tick) the document selection's range. starts holds each row's start.
void SelectChangeRowsTime(CBaseDocument* pDoc, CListBox& list, const std::vector<int>& starts);

// Fills the row in the highlight or window colours and draws text (null: the background
// only) in the standard view font, each tab moving on to the next multiple of nTabStop pixels
// from the row's left edge; the focused row gets its focus rectangle.
void DrawTabbedListRow(const DRAWITEMSTRUCT& item, const CString* pText, int nTabStop);

// The lists whose rows hold no text (each row drawn from the document): empties the list and
// inserts nCount empty rows, the previously selected row (row 0 when none was; the last row
// when it lies past the end) selected again; redrawing is off meanwhile.
void RefillEmptyRows(CListBox& list, int nCount);
// Deletes row nRow, inserts a fresh empty one in its place and selects it.
void RefreshEmptyRow(CListBox& list, int nRow);
