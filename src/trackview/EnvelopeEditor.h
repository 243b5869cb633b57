#pragma once
// The envelope tool's changes to one envelope, without windows: a drag of its nodes applied to
// the events, and the node commands (reset, add, delete a node, change a segment's shape, clear
// the envelope). Each change is one undoable step on the document's undo list, made of event
// removals and insertions under the edit guard, after which the envelope's track is told
// (hint 14) and the parameter takes the envelope's value at the now time.
// Nodes are named by their position in the shape's item list (trackview/ShapeCache.h), whose
// items carry the node's new time and value while a drag runs.
// Thread: user-interface thread. Borrows the document and the shape.
#include <functional>
#include <map>
#include <vector>

#include "model/Event.h"
#include "platform/base/Types.h"

class CBaseDocument;
class CSeq;
class CShapeCache;
class CStream;
class CUndoComposite;
struct CShapeCacheItem;

// The undo names of the node commands.
constexpr UINT IDS_ENVELOPE_ADD_NODE = 18316;
constexpr UINT IDS_ENVELOPE_DELETE_NODE = 18315;
constexpr UINT IDS_ENVELOPE_RESET_NODE = 17373;
constexpr UINT IDS_ENVELOPE_CLEAR_ALL = 17371;

class CEnvelopeEditor
{
public:
    CEnvelopeEditor(CBaseDocument* pDoc, CShapeCache& shape);

    // Turns the selected nodes' times and values into event changes as one "Modify Event" step;
    // nNewNodeIndex (not -1) also inserts there a linear event that holds the value of the
    // event before it, for a dragged flat segment. FALSE when nothing was recorded.
    bool CommitDrag(int nNewNodeIndex);
    // The node at nItem takes the envelope's default value ("Reset Node").
    bool ResetNode(size_t nItem);
    // A node at nUTicks (song time) with the stored value dValue on the segment that starts at
    // item nItem ("Add Node"). FALSE, nothing recorded, when the envelope cannot take it.
    bool AddNode(size_t nItem, LONGLONG nUTicks, double dValue);
    // The segment from item nItem takes nShape; FALSE, nothing recorded, when it has that shape
    // already or has no event to change.
    bool SetSegmentShape(size_t nItem, int nShape);
    // Removes the node at nItem ("Delete Node"); an envelope left without events goes too.
    bool DeleteNode(size_t nItem);
    // Removes every event and puts the initial node back ("Clear All").
    bool ClearAll();

    // The segment from nItem is one curved event: its start begins a segment and its end ends
    // one.
    bool IsCurvedSegment(size_t nItem) const;
    // The shape the segment from nItem shows as chosen: a curved segment's event shape, a jump
    // for a single node; 0 for none.
    int GetSegmentShape(size_t nItem) const;

private:
    using CEventCopies = std::map<int, CEvent>;   // working copies by event index, song times

    CEvent& CopyOf(CEventCopies& copies, int nIndex);
    CShapeEvent* NodeOf(CEventCopies& copies, int nIndex) { return CopyOf(copies, nIndex).GetShapeEvent(); }
    // The time limited to the envelope's start (a clip envelope's stream start, else zero).
    CXTime LimitStart(const CXTime& time) const;
    // Removes the copied events (and those in dropped) and inserts the copies again in time
    // order, all filed in pComposite. FALSE when a step fails (the composite then holds the
    // steps made).
    bool ReplaceEvents(CUndoComposite* pComposite, CEventCopies& copies, const std::vector<int>& dropped);
    bool InsertLinkEvent(CUndoComposite* pComposite, int nIndex);
    // Each performs one event change and files it in pComposite; FALSE, nothing filed, when it
    // fails.
    bool RemoveEvent(CUndoComposite* pComposite, int nIndex);
    bool InsertEvent(CUndoComposite* pComposite, int nIndex, const CEvent& event);
    bool ModifyEvent(CUndoComposite* pComposite, int nIndex, const CEvent& event);
    // Builds one step named nNameId under the edit guard and finishes it; a build that fails
    // is taken back whole.
    bool Record(UINT nNameId, const std::function<bool(CUndoComposite*)>& build);
    // Puts the composite on the undo list, tells the track and sets the parameter. FALSE, the
    // composite deleted, when it holds nothing or there is no document.
    bool Finish(CUndoComposite* pComposite);

    CBaseDocument* m_pDoc;   // borrowed
    CShapeCache& m_shape;
    CStream* m_pStream;      // borrowed from the shape
    CSeq* m_pSeq = nullptr;  // the song the envelope was in when the edit began
    int m_nTrack = -1;       // and its track's number
};

// The envelope's parameter takes the envelope's value at the song's now time.
void SetParamToEnvelopeAtNow(CStream* pStream);
// Registers the undo names. Harmless when repeated.
void RegisterEnvelopeEditResources();
