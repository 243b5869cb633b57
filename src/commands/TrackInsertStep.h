#pragma once
// Inserting an empty track as one undoable step, shared by the track view and the console: the
// tracks from the number on move up by one, then a port command creates the track at the freed
// number with its output. The console's port command reads its script arguments its own way.
// Thread: user-interface thread.
// Ownership: the step owns its actions until the undo list takes the composite.
#include <functional>

#include "commands/TrackProperties.h"

class CBaseDocument;
class CCmdTrackShift;

// The console's port command: the track view's, with the console's script form. With one
// argument it is the port, with two the port and the track. A negative value chooses an audio
// bus among the engine's virtual buses (-1 the first, counted modulo their number; 0 when there
// are none), a value of 0 or more a MIDI port modulo the song's output ports.
class CConsoleCmdTrackPort final : public CCmdTrackPort
{
public:
    CConsoleCmdTrackPort(int nTrack, int nPort) : CCmdTrackPort(nTrack) { SetTargets(nPort, nPort); }

protected:
    void ReadScriptValue(CSelection* pSelection, int nWords, char** ppWords, CZelScope* pScope,
                         CProperty* pTrack) override;
};

// The port a script value of the console's port command chooses among nPorts MIDI ports and
// nBuses virtual buses.
int ConsoleScriptPort(int nValue, int nPorts, int nBuses);

// The console's name for the shift of an insertion (undo name "Insert Track").
using CConsoleCmdTrackShift = CCmdTrackShift;

// Applies a shift; TRUE when it happened.
using TrackShiftStep = std::function<BOOL(CCmdTrackShift* pShift, int nFirst, int nShift)>;

// Inserts at nTrack (0..2046) with pPort (taken over, whatever the result), both actions in one
// composite named nNameId on the undo list. FALSE, with the song as before and nothing on the
// undo list, when a step fails.
BOOL InsertTrackAsOneStep(CBaseDocument* pDoc, int nTrack, CCmdTrackPort* pPort, UINT nNameId,
                          const TrackShiftStep& applyShift);
