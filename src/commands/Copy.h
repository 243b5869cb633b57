#pragma once
// Copy: fills the song clipboard with the selected events and whole clips, their clip and
// track or bus automation, the tempo and meter/key changes and the markers of the selection's
// range. Events and clips keep their song times; tempo, meter and marker entries are stored
// from the range start, and the tempo in force there stands at tick 0. The clipboard then
// promises its formats to the system clipboard. Copying changes nothing in the song, so the
// command is never kept for undo.
// Thread: user-interface thread.
#include <set>
#include <vector>

#include "editing/Command.h"
#include "editing/ForEach.h"
#include "foundation/Dict.h"
#include "foundation/XTime.h"
#include "uikit/PropNumeric.h"

class CSeq;
class CSeqClipboard;
class CTrkEvtSelection;

struct CCmdCopyProps
{
    CPropBool events{TRUE};
    CPropBool tempoChanges{TRUE};
    CPropBool meterKeyChanges{TRUE};
    CPropBool markers{TRUE};
    CPropBool linkedClips{TRUE};      // whole clips share the source's events
    CPropBool clipAutomation{TRUE};
    CPropBool trackAutomation{TRUE};  // track and bus envelopes

    void Reset();
};

// The choices of the Copy dialog, kept for the whole run (not stored).
CCmdCopyProps& GetCopyOptions();

// What kinds of material a selection offers to a copy or a cut.
struct CCopyMaterial
{
    bool bEvents = false;
    bool bClipAutomation = false;
    bool bTrackAutomation = false;
    bool bTempo = false;
    bool bMeters = false;
    bool bMarkers = false;

    static CCopyMaterial Of(CSelection* pSelection);
    int Count() const;
};

// What the last copy or cut for a drag put on the clipboard as whole clips: the clipboard
// streams and the clip identities of their sources. Plain identities, for the drop to
// recognise; never dereferenced, and emptied when the drag's paste has run.
struct CDragCopies
{
    std::set<const CStream*> streams;
    std::vector<GUID> clips;
};
CDragCopies& GetDragCopies();
// Forgets the last drag's record; every copy or cut for a drag starts with it.
void ClearDragCopies();

// Whether the selection offers Edit Copy something: selected events or track or bus
// automation nodes, or tempo, meter/key changes or markers in its range. Clip automation nodes
// alone do not count: they are copied with their clips.
bool OffersCopyMaterial(CSelection* pSelection);
// Whether Edit Copy can run: never while the transport records; otherwise when the selection
// offers copy material.
BOOL CanCopy(CSelection* pSelection);

class CCmdCopy : public CCommand, public IForEachEvent, public IForEachTrack
{
public:
    static constexpr UINT kCommandId = 57634;

    UINT GetCommandId() override { return kCommandId; }
    CString GetScriptKeyword() override { return "EditCopy40"; }
    // Nothing in the song changes: never done, never undone.
    BOOL IsDone() override { return FALSE; }
    BOOL IsUndone() override { return FALSE; }
    BOOL Undo() override { return FALSE; }
    BOOL Redo() override { return FALSE; }
    // Switches off the options whose material the selection lacks and asks for the rest
    // (through the options hook) unless the selection offers tempo, meter/key or marker
    // changes alone; copies whole clips linked.
    BOOL RunWithOptions(CSelection* pSelection) override;
    // Events, tempo, meter/key changes and markers, then one word read and ignored, then
    // linked clips (0 when missing); 4, 5 or 6 arguments. Copies at event level.
    CZelValue RunFromScript(CSelection* pSelection, int nWords, char** ppWords, CZelScope* pScope) override;
    // Fills the clipboard; the clipboard is released when nothing was copied or a step failed.
    BOOL Execute(CSelection* pSelection) override;
    // Drag-and-drop's copy: only streams of the tracks in pTracks (every track when null), the
    // whole clips copied recorded in GetDragCopies.
    BOOL CopyForDrag(CSelection* pSelection, CDict<int, CTrack*>* pTracks, BOOL bEventLevel);

    // Events (a stream's first selected event sets its clipboard stream up) and tracks.
    int Visit(CSelection* pSelection, CStream* pStream, int nIndex) override;
    int Visit(CSelection* pSelection, CTrack* pTrack) override;

    // What RunWithOptions found in the selection, for the dialog's enabling.
    const CCopyMaterial& GetMaterial() const { return m_material; }
    const CCmdCopyProps& GetOptions() const { return m_options; }
    void SetOptions(const CCmdCopyProps& options);
    // Takes the options as they are, for a cut that copies what it removes.
    void SetMaterialOptions(const CCmdCopyProps& options) { m_options = options; }
    // At event level every stream is copied event by event, never as a whole clip.
    void SetEventLevel(BOOL bEventLevel) { m_bEventLevel = bEventLevel; }

protected:
    // The clipboard track with pTrack's number, copied there without streams when missing;
    // null (after the warning) when memory fails.
    CTrack* ClipboardTrack(CTrack* pTrack);
    // Copies what the options select from the tempo, meter and marker maps in the range.
    BOOL CopyTempoChanges(CSelection* pSelection);
    BOOL CopyMeterChanges(CSelection* pSelection);
    BOOL CopyMarkers(CSelection* pSelection);
    // Starts the clipboard sequence and puts the tempo in force at from at its tick 0.
    BOOL BeginClipboard(CSelection* pSelection);
    // Announces the formats when something was copied, else releases the clipboard.
    void FinishClipboard();

    CCmdCopyProps m_options;
    CCopyMaterial m_material;
    CXTime m_from;
    CXTime m_thru;
    CXTime m_extendedThru;
    BOOL m_bCopied = FALSE;
    BOOL m_bEventLevel = FALSE;
    CStream* m_pSource = nullptr;      // the stream being visited
    CStream* m_pClipStream = nullptr;  // its clipboard stream; null while it is passed over
    CSeq* m_pClipSeq = nullptr;        // the clipboard's sequence during Execute
    CDict<int, CTrack*>* m_pDragTracks = nullptr;   // borrowed, during a copy for a drag
    BOOL m_bForDrag = FALSE;

private:
    // Puts the clipboard stream filled last back in time order, except for a drag.
    void SortClipStream();
    // Sets the clipboard stream of a newly visited stream up; kVisitSkipStream when none.
    int BeginStream(CTrkEvtSelection* pSelection, CStream* pStream);
    // The whole clip and its envelopes, linked or copied, windowed to the range.
    int CopyWholeClip(CTrkEvtSelection* pSelection, CStream* pStream, CTrack* pClipTrack);
};
