#pragma once
// Search and replace: among the selected events, every event that passes the search record of
// the event filter (editing/EventFilter.h) gets its values mapped linearly from the search
// ranges onto the replace ranges. A range mapped onto one value sets that value; a range
// mapped onto a range rescales (velocities 1-127 onto 64-100). CCmdInterpolate is the edit as
// one undoable command; the script language runs it as "EditInterpolate" with the records as
// they stand.
// Thread: user-interface thread. Ownership: as every command (editing/Command.h).
#include "editing/Command.h"
#include "editing/ForEach.h"

class CEvent;

class CCmdInterpolate final : public CCommand, public IForEachEvent
{
public:
    static constexpr UINT kCommandId = 32867;

    CString GetScriptKeyword() override { return "EditInterpolate"; }
    UINT GetCommandId() override { return kCommandId; }
    // Asks for the search ranges, then the replace ranges, in the filter sheet; Cancel on the
    // replace step goes back to the search step, with its values kept. Executes once both are
    // confirmed; 0, song and undo list untouched, when the search step is cancelled. Without
    // the dialogs installed (editing/EditingDialogs.h) it executes with the records as they stand.
    BOOL RunWithOptions(CSelection* pSelection) override;
    GUID GetPresetCategory() override;
    // A legacy preset block (ConvertLegacyFilterPreset, editing/EvtFiltProps.h).
    BOOL ConvertLegacyPreset(const BYTE* pBytes, int nLength, IStream* pStream) override;
    // Walks the selected events once per linked group, in every kind of stream.
    BOOL DoIt(CSelection* pWorking) override;
    // Rewrites the event in place when it passes the search record; event times never change,
    // so the stream stays sorted. Stops the walk when the stream refuses the change.
    int Visit(CSelection* pSelection, CStream* pStream, int nIndex) override;
};

// Gives the replace record the kind flags of the search record's channel kinds: note, key
// aftertouch, controller, patch, channel aftertouch, wheel, RPN and NRPN.
void CopySearchKindsToReplace();
// Maps the event's values from the search record's ranges onto the replace record's, by
// kind; the channel too for every channel kind. New values are kept within their field's
// range (an excluding search range lets values lie outside the ranges mapped). Kinds other
// than the channel kinds and audio (velocity only) stay as they are.
void EvtFilterReplace(CEvent& event);
// For each key criterion of the replace record that names one pitch and has no spelling yet,
// stores the spelling key signature nKey gives that pitch in bits 8-15 of its minimum and
// maximum. Called when the replace ranges are confirmed.
void SetReplaceSpellings(int nKey);
