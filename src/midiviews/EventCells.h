#pragma once
// The cells of the event list: what each column shows for each event kind, and how the cursor's
// cell is edited (the property that holds its value with its range, or the dialog or action the
// cell stands for), then how an edited value goes back into the event. Values are formatted,
// parsed and stepped by the property kinds with the event's song as context; pitch names are
// spelled in the key signature in force at the event, moved by the track's key offset, unless
// the instrument of the track's output names its notes otherwise.
// Thread: user-interface thread. Events are read as copies; nothing here changes a stream.
#include <memory>

#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CEvent;
class CProperty;
class CStream;

struct CEventCell
{
    CString strText;
    BOOL bRight = TRUE;     // drawn to end at the cell's right edge
    BOOL bClipped = FALSE;  // cut at the cell's edge instead of running on into the next cells
};

// The cell of column nColumn (0 mark .. 8) for the event at nIndex of pStream. bShowAll: events
// outside their clip windows are listed, so a note's duration is not cut at its clip's end.
CEventCell FormatEventCell(CStream* pStream, int nIndex, int nColumn, BOOL bShowAll);

// The pitch name of a note or key aftertouch event at nTicks of pStream.
CString FormatEventPitch(CStream* pStream, const CEvent& event, int nTicks);

// What editing a cell does.
enum class ECellEdit
{
    kBeep,         // nothing applies to the cell
    kValue,        // the plan's property is edited in place, then stored back
    kTrack,        // the event moves to the next or previous shown track
    kKind,         // the kind dialog
    kAudioView,    // an audio view of the document; nothing is committed
    kChord,        // the chord dialog
    kFlipHairpin,  // crescendo and decrescendo swap
};

struct CCellEditPlan
{
    ECellEdit nAction = ECellEdit::kBeep;
    std::unique_ptr<CProperty> pValue;   // kValue only
};

// The plan for column nColumn of event (a copy in song time, read from pStream at nTicks).
CCellEditPlan PlanCellEdit(CStream* pStream, const CEvent& event, int nTicks, int nColumn);

// Stores the plan's edited value of column nColumn into event. FALSE when the column holds no
// value of the event's kind.
BOOL StoreCellValue(CProperty& value, int nColumn, CStream* pStream, CEvent& event);
