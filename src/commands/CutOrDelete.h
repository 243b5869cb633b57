#pragma once
// Cut and Delete: remove the selected events and clips, clip and track or bus automation,
// tempo and meter/key changes and markers of the selection's range; Cut first puts them on the
// song clipboard as Copy does. A wholly selected clip goes whole; a clip selected throughout
// the range loses the part inside the range by its window (a clip cut in the middle becomes
// two clips); other streams lose their selected events one by one, audio and timed envelope
// segments cut at the range edges. The first tempo and the first meter always stay.
// Thread: user-interface thread.
#include <set>
#include <vector>

#include "commands/Copy.h"
#include "editing/Command.h"
#include "editing/ForEach.h"
#include "foundation/XTime.h"
#include "uikit/PropNumeric.h"

class CTrkEvtSelection;

struct CCmdCutOrDeleteProps
{
    CPropBool events{TRUE};
    CPropBool tempoChanges{TRUE};
    CPropBool meterKeyChanges{TRUE};
    CPropBool markers{TRUE};
    CPropBool clipAutomation{TRUE};
    CPropBool trackAutomation{TRUE};   // track and bus envelopes
    CPropBool deleteHole{FALSE};       // everything after the range moves earlier by its length
    CPropBool overlappingAudio{TRUE};  // audio clips overlapping another clip are kept for undo
    CPropBool shiftToMeasures{FALSE};  // the hole shrinks to the whole measures inside the range

    void Reset();
};

// The choices of the Cut/Delete dialog, kept for the whole run (not stored).
CCmdCutOrDeleteProps& GetCutOrDeleteOptions();

class CCmdCutOrDelete : public CCommand, public IForEachEvent, public IForEachStream
{
public:
    // Asks for the options (through the options hook) and executes when any kind is left.
    BOOL RunWithOptions(CSelection* pSelection) override;
    // Events, tempo, meter/key changes, markers and delete hole (5 arguments; shift to
    // measures off), or those, one word read and ignored, and shift to measures. Removes at
    // event level.
    CZelValue RunFromScript(CSelection* pSelection, int nWords, char** ppWords, CZelScope* pScope) override;
    // The maps the options touch are kept for undo; Cut fills the clipboard from the song.
    BOOL Prepare(CSelection* pSelection, CDuperSwapper* pUndoData) override;
    BOOL DoIt(CSelection* pWorking) override;
    // Drag-and-drop's move: only streams of the tracks in pTracks (every track when null), the
    // clipboard filled as CCmdCopy::CopyForDrag does, the undo data's swaps silent.
    BOOL CutForDrag(CSelection* pSelection, CDict<int, CTrack*>* pTracks, BOOL bEventLevel);
    int Visit(CSelection* pSelection, CStream* pStream, int nIndex) override;
    int Visit(CSelection* pSelection, CStream* pStream) override;

    // What RunWithOptions found in the selection, for the dialog's enabling: the kinds it
    // holds, and whether a hole can be closed (every clip of a selected track that overlaps the
    // range is selected throughout it).
    const CCopyMaterial& GetMaterial() const { return m_material; }
    BOOL CanDeleteHole() const { return m_bCanDeleteHole; }
    const CCmdCutOrDeleteProps& GetOptions() const { return m_options; }
    void SetOptions(const CCmdCutOrDeleteProps& options);
    // At event level every stream loses its events one by one, never a clip by its window.
    void SetEventLevel(BOOL bEventLevel) { m_bEventLevel = bEventLevel; }
    BOOL IsCut() const { return m_bCut; }

protected:
    explicit CCmdCutOrDelete(BOOL bCut) : m_bCut(bCut) {}

private:
    // Whether the options take the stream's kind; sets m_bTrackEnvelope.
    bool TakesStream(CStream* pStream);
    // Cuts the range out of a clip selected throughout it by its window.
    BOOL TrimClip(CStream* pStream);
    // The selected event at nIndex, audio and timed segments first cut at the range edges.
    int RemoveEvent(CStream* pStream, int nIndex);
    BOOL RemoveTempoChanges(CSelection* pWorking);
    BOOL RemoveMeterChanges(CSelection* pWorking);
    BOOL RemoveMarkers(CSelection* pWorking);
    // The streams found empty or wholly selected, each with its clip's other streams.
    void DeleteCollectedStreams();
    // The hole's edges from the range; false when no whole measure lies inside it.
    bool FindHole(CSeq* pSeq);
    // Closes the hole in the maps the options touch and in the selected tracks' streams.
    BOOL CloseHole(CSelection* pWorking);

    BOOL m_bCut;
    CCmdCutOrDeleteProps m_options;
    CCopyMaterial m_material;
    BOOL m_bCanDeleteHole = FALSE;
    BOOL m_bEventLevel = FALSE;
    CXTime m_from;
    CXTime m_thru;
    bool m_bHole = false;
    CXTime m_holeStart;
    CXTime m_holeEnd;
    CDict<int, CTrack*>* m_pDragTracks = nullptr;   // borrowed, during a cut for a drag
    BOOL m_bForDrag = FALSE;
    CStream* m_pCurrent = nullptr;
    bool m_bTrackEnvelope = false;
    std::set<CStream*> m_deleteWhole;       // during DoIt: wholly selected clips
    std::vector<CStream*> m_toDelete;       // during DoIt: streams to leave the song
};

class CCmdCut final : public CCmdCutOrDelete
{
public:
    static constexpr UINT kCommandId = 57635;

    CCmdCut() : CCmdCutOrDelete(TRUE) {}
    UINT GetCommandId() override { return kCommandId; }
    CString GetScriptKeyword() override { return "EditCut40"; }
};

class CCmdDelete final : public CCmdCutOrDelete
{
public:
    static constexpr UINT kCommandId = 32800;

    CCmdDelete() : CCmdCutOrDelete(FALSE) {}
    UINT GetCommandId() override { return kCommandId; }
    CString GetScriptKeyword() override { return "EditDelete40"; }
    // Takes the options as they are and executes.
    BOOL RunWithProps(CSelection* pSelection, const CCmdCutOrDeleteProps& options);
};

// The views' Delete: the selected events and clips go, tempo, meters and markers stay; put on
// the document's undo list when done. 1 when done.
BOOL RunDeleteCommand(CSelection* pSelection, BOOL bEventLevel);

// Deletes the selected clips with their clip automation and nothing else: tempo, meters,
// markers, track automation and the time they took stay. The done command, for the caller's
// undo group; null, the song unchanged, when it failed.
CCmdDelete* DeleteSelectedClips(CSelection* pSelection);
