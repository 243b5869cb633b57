/*
 * Turns edits of an envelope's nodes into event changes that can be undone as one step. A command
 * reads the shape's items, prepares working copies or new nodes, and hands Record a function that
 * performs the changes. Record runs it with the engine paused and either rolls everything back or
 * passes the composite to Finish, which files it and updates the views and the parameter. Drags
 * and resets go through ReplaceEvents, which takes events out and puts them back in time order;
 * the other commands change, insert or remove events directly. Items must be read before the build
 * function runs, because its changes may rebuild them.
 */
#include "trackview/EnvelopeEditor.h"

#include <algorithm>
#include <functional>
#include <new>
#include <set>
#include <vector>

#include "editing/BaseDocument.h"
#include "editing/EditGuard.h"
#include "editing/EnvelopeCreation.h"
#include "editing/TrkEvtSelection.h"
#include "editing/UndoEventActions.h"
#include "editing/UndoEventNames.h"
#include "editing/UndoList.h"
#include "editing/UndoShapeEdit.h"
#include "editing/UndoStreamActions.h"
#include "model/Seq.h"
#include "model/ShapeEvent.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/audioengine/ParamConnection.h"
#include "platform/resources/Resources.h"
#include "trackview/ShapeCache.h"

namespace {

// The value of a link event that has no shape event before it to take one from.
constexpr double kNoPreviousValue = 0.5;

// A joined item is the end of one event and the start of the next, so it satisfies both this test
// and EndsSegment.
bool StartsSegment(int nType)
{
    return nType == CShapeCacheItem::kStart || nType == CShapeCacheItem::kJoined;
}

bool EndsSegment(int nType)
{
    return nType == CShapeCacheItem::kEnd || nType == CShapeCacheItem::kJoined;
}

// The value a node holds after its end: its end value, or its start value for a jump.
double HeldValue(const CShapeEvent& node)
{
    return node.GetEffectiveEndValue();
}

CEvent MakeShapeEvent(const CShapeEvent& node)
{
    CEvent event;
    event.InitShape(&node);
    return event;
}

// Files a performed action in the composite; one the composite cannot take is undone and
// deleted. FALSE for no action or a refused one.
bool File(CUndoComposite* pComposite, CUndoAction* pAction)
{
    if (!pAction)
        return false;
    // Actions arrive here already performed. Once the composite accepts one, it is undone through
    // the composite's Rollback and no longer through this function.
    if (pComposite->Add(pAction))
        return true;
    pAction->Undo();
    delete pAction;
    return false;
}

}   // namespace

// The song and track number are noted now because deleting the last node takes the stream out of
// its song, and Finish still needs both. A stream without a track leaves them at null and -1.
CEnvelopeEditor::CEnvelopeEditor(CBaseDocument* pDoc, CShapeCache& shape)
    : m_pDoc(pDoc), m_shape(shape), m_pStream(shape.GetStream())
{
    if (m_pStream && m_pStream->GetTrack()) {
        m_pSeq = m_pStream->GetSeq();
        m_nTrack = m_pStream->GetTrack()->GetNumber();
    }
}

// Reads an event from the stream on the first request only; later requests return the same working
// copy, so changes made through two neighbouring nodes add up. Map entries stay in place when
// others are added, so a pointer from NodeOf holds until its own entry is erased.
CEvent& CEnvelopeEditor::CopyOf(CEventCopies& copies, int nIndex)
{
    auto it = copies.find(nIndex);
    if (it == copies.end()) {
        it = copies.emplace(nIndex, CEvent()).first;
        m_pStream->GetEventAbs(it->second, nIndex);
    }
    return it->second;
}

CXTime CEnvelopeEditor::LimitStart(const CXTime& time) const
{
    CXTime limit = m_shape.IsClipParam() ? m_pStream->GetStart() : CXTime(time.GetConverter(), 0);
    // Only times before the limit change: with a clip starting at 960, 900 becomes 960 and 1000
    // stays as it is.
    if (time.GetTicks() < limit.GetTicks()) {
        CXTime limited(time);
        limited.SetUTicks(limit.GetTicks());
        return limited;
    }
    return time;
}

bool CEnvelopeEditor::IsCurvedSegment(size_t nItem) const
{
    const std::vector<CShapeCacheItem>& items = m_shape.Items();
    // The bounds test comes first, so the last item, which has no successor, gives false before
    // the item after it is read.
    return nItem + 1 < items.size() && StartsSegment(items[nItem].nType) && EndsSegment(items[nItem + 1].nType);
}

int CEnvelopeEditor::GetSegmentShape(size_t nItem) const
{
    const std::vector<CShapeCacheItem>& items = m_shape.Items();
    if (nItem >= items.size())
        return 0;
    // Single nodes are answered before the curve test, because they start no segment and would
    // otherwise come out as 0.
    if (items[nItem].nType == CShapeCacheItem::kSingle)
        return kShapeJump;
    if (!IsCurvedSegment(nItem))
        return 0;
    const CEvent* pEvent = m_pStream->GetChild(items[nItem].nNodeIndex);
    const CShapeEvent* pNode = pEvent ? pEvent->GetShapeEvent() : nullptr;
    return pNode ? pNode->GetEffectiveShape() : 0;
}

bool CEnvelopeEditor::RemoveEvent(CUndoComposite* pComposite, int nIndex)
{
    return File(pComposite, CRemoveEvent::Create(m_pStream, nIndex, nullptr, FALSE, FALSE));
}

bool CEnvelopeEditor::InsertEvent(CUndoComposite* pComposite, int nIndex, const CEvent& event)
{
    return File(pComposite, CInsertShapeEvent::Create(m_pDoc, m_pStream, nIndex, event, nullptr, FALSE));
}

bool CEnvelopeEditor::ModifyEvent(CUndoComposite* pComposite, int nIndex, const CEvent& event)
{
    return File(pComposite, CModifyShapeEvent::Create(m_pDoc, m_pStream, nIndex, event, nullptr));
}

// Owns the composite until Finish takes it over. The build function reports failure by returning
// false and need not clean up after itself, since the steps it has filed are rolled back here.
bool CEnvelopeEditor::Record(UINT nNameId, const std::function<bool(CUndoComposite*)>& build)
{
    auto* pComposite = new (std::nothrow) CUndoCompositeNotify(nNameId, m_pStream);
    if (!pComposite)
        return false;
    bool bDone = false;
    {
        // The guard lives in its own block so that it has ended before the rollback or Finish,
        // with its view hints and parameter change, runs.
        CPauseEngine guard(m_pStream->GetSeq());
        bDone = build(pComposite);
    }
    if (!bDone) {
        pComposite->Rollback();
        delete pComposite;
        return false;
    }
    return Finish(pComposite);
}

// Removes and reinserts instead of modifying in place, because a drag can change the times by
// which the events are ordered. On failure the stream is left half changed, and Record's rollback
// restores it.
bool CEnvelopeEditor::ReplaceEvents(CUndoComposite* pComposite, CEventCopies& copies, const std::vector<int>& dropped)
{
    auto* pSelection = m_pDoc ? dynamic_cast<CTrkEvtSelection*>(m_pDoc->GetCommandSelection()) : nullptr;
    std::set<int> removed(dropped.begin(), dropped.end());
    // The selection has to be read before the first removal, while the indices still name the
    // original events.
    std::set<int> selected;
    for (const auto& [nIndex, event] : copies) {
        removed.insert(nIndex);
        if (pSelection && pSelection->IsEventSelected(m_pStream, nIndex))
            selected.insert(nIndex);
    }
    struct CPlacement
    {
        CEvent* pEvent;
        bool bSelected;
    };
    std::vector<CPlacement> order;
    for (auto& [nIndex, event] : copies)
        order.push_back({&event, selected.count(nIndex) != 0});
    // The sort is stable, so events that now start at the same tick keep the order of their old
    // indices.
    std::stable_sort(order.begin(), order.end(), [](const CPlacement& a, const CPlacement& b) {
        return a.pEvent->GetShapeEvent()->m_start.GetTicks() < b.pEvent->GetShapeEvent()->m_start.GetTicks();
    });

    // Removal runs from the highest index down. With 2 and 3 to remove, taking 2 first would shift
    // the other event to index 2 and the second removal would hit the wrong one.
    for (auto it = removed.rbegin(); it != removed.rend(); ++it)
        if (!RemoveEvent(pComposite, *it))
            return false;
    for (const CPlacement& placement : order) {
        CShapeEvent* pNode = placement.pEvent->GetShapeEvent();
        const int nCount = m_pStream->GetEventCount();
        // The place is looked up anew for each event, since the copies already inserted have
        // changed the count and the indices.
        const int nIndex = std::clamp(m_pStream->FindEventIndex(pNode->m_start, FALSE, FALSE), 0, nCount);
        if (nIndex > 0) {
            CXTime previousStart;
            const CEvent* pPrevious = m_pStream->GetEventAbsTime(nIndex - 1, previousStart);
            if (const CShapeEvent* pPreviousNode = pPrevious ? pPrevious->GetShapeEvent() : nullptr) {
                const CXTime previousEnd = CXTime::Add(previousStart, pPreviousNode->GetEffectiveDuration());
                // An event that would start inside the previous one is cut at the front and keeps
                // its end: if the previous event ends at 960, one from 900 to 1200 becomes 960 to
                // 1200 with a length of 240. The end is therefore read before the start moves. A
                // jump has no length to adjust and is only moved.
                if (pNode->m_start.GetTicks() < previousEnd.GetTicks()) {
                    const CXTime end = pNode->GetEndTime();
                    pNode->m_start.SetUTicks(previousEnd.GetTicks());
                    if (!IsJump(*pNode))
                        pNode->SetDuration(CXTime::Subtract(end, pNode->m_start));
                    // The event carries a time of its own beside the node's start, and the two
                    // must agree before the insertion.
                    placement.pEvent->SetTime(pNode->m_start);
                }
            }
        }
        if (!InsertEvent(pComposite, nIndex, *placement.pEvent))
            return false;
        // The event is selected again under its new index, which may differ from the one it was
        // selected by before.
        if (placement.bSelected)
            pSelection->SelectEvent(m_pStream, nIndex);
    }
    return true;
}

// Fills the gap before the event at nIndex with a flat line. If the previous event ends at 480
// with the value 0.3 and the next starts at 960, the new one runs from 480 to 960 with 0.3 at both
// ends. In CommitDrag this runs after ReplaceEvents, so nIndex counts the events as they stand
// then.
bool CEnvelopeEditor::InsertLinkEvent(CUndoComposite* pComposite, int nIndex)
{
    const int nCount = m_pStream->GetEventCount();
    if (nIndex < 0 || nIndex > nCount)
        return false;
    CShapeEvent node(m_pStream->GetTimeBase());
    node.m_nShape = kShapeLinear;
    node.m_start = m_shape.IsClipParam() ? m_pStream->GetStart() : CXTime(m_pStream->GetTimeBase(), 0);
    double dValue = kNoPreviousValue;
    if (nIndex > 0) {
        CXTime previousStart;
        const CEvent* pPrevious = m_pStream->GetEventAbsTime(nIndex - 1, previousStart);
        if (const CShapeEvent* pPreviousNode = pPrevious ? pPrevious->GetShapeEvent() : nullptr) {
            node.m_start = LimitStart(CXTime::Add(previousStart, pPreviousNode->GetEffectiveDuration()));
            dValue = HeldValue(*pPreviousNode);
        }
    }
    // With no event after it, the end stays equal to the start and the link gets zero length.
    CXTime end = node.m_start;
    if (nIndex < nCount)
        m_pStream->GetEventAbsTime(nIndex, end);
    node.SetDuration(CXTime::Subtract(end, node.m_start));
    node.m_dStartValue = dValue;
    node.m_dEndValue = dValue;
    return InsertEvent(pComposite, nIndex, MakeShapeEvent(node));
}

// Takes over the composite: it goes to the undo list or is rolled back and deleted, so the caller
// must not touch it afterwards.
bool CEnvelopeEditor::Finish(CUndoComposite* pComposite)
{
    if (pComposite->GetCount() == 0 || !m_pDoc) {
        pComposite->Rollback();
        delete pComposite;
        return false;
    }
    m_pDoc->GetUndoList().Add(pComposite);
    // Uses the track number noted in the constructor, which still holds when the step has removed
    // the stream from its track.
    m_pDoc->NotifyViews(nullptr, CBaseDocument::kHintTrackEvents, CBaseDocument::NumberHint(m_nTrack));
    // A deleted envelope waits outside the song and drives nothing.
    if (m_pStream->GetSeq() == m_pSeq)
        SetParamToEnvelopeAtNow(m_pStream);
    return true;
}

// Folds the selected items into working copies first and touches the stream only in Record at the
// end. Several items may change one event: when both ends of an event from 480 to 960 move by 120,
// its start item gives 600 with a length of 360, then its end item restores the length to 480.
bool CEnvelopeEditor::CommitDrag(int nNewNodeIndex)
{
    const std::vector<CShapeCacheItem>& items = m_shape.Items();
    const int nCount = m_pStream->GetEventCount();
    CEventCopies copies;
    std::vector<int> dropped;
    for (const CShapeCacheItem& item : items) {
        const int k = item.nNodeIndex;
        // Edge items and items without an existing event have nothing to write back.
        if (!item.bSelected || k < 0 || k >= nCount || item.nType == CShapeCacheItem::kEdge)
            continue;
        const CXTime time = LimitStart(item.time);
        CShapeEvent* pNode = NodeOf(copies, k);
        if (!pNode)
            continue;
        switch (item.nType) {
        case CShapeCacheItem::kSingle:
            // A single node has one value, so both ends of its event are set alike.
            pNode->m_start = time;
            pNode->m_dStartValue = item.dValue;
            pNode->m_dEndValue = item.dValue;
            break;
        case CShapeCacheItem::kStart: {
            // The old end is read before the start moves, so that it stays put: moving the start
            // of an event from 480 to 960 to 600 leaves a length of 360.
            const CXTime end = pNode->GetEndTime();
            pNode->m_start = time;
            pNode->SetDuration(CXTime::Subtract(end, time));
            pNode->m_dStartValue = item.dValue;
            break;
        }
        case CShapeCacheItem::kEnd:
            if (!time.IsEqual(pNode->GetEndTime()))
                pNode->SetDuration(CXTime::Subtract(time, pNode->m_start));
            pNode->m_dEndValue = item.dValue;
            // An event that now counts as a jump takes the dragged value at both ends, like a
            // single node.
            if (IsJump(*pNode))
                pNode->m_dStartValue = item.dValue;
            break;
        case CShapeCacheItem::kJoined: {
            // A joined node also ends the event before it, so that event follows in time and
            // value. One already dropped is skipped, because NodeOf would read it afresh from the
            // stream and bring it back.
            if (k > 0 && std::find(dropped.begin(), dropped.end(), k - 1) == dropped.end()) {
                CShapeEvent* pPrevious = NodeOf(copies, k - 1);
                if (pPrevious) {
                    pPrevious->SetDuration(CXTime::Subtract(time, pPrevious->m_start));
                    pPrevious->m_dEndValue = item.dValue;
                    // A segment dragged down to nothing goes: its start is this node now.
                    if (IsJump(*pPrevious)) {
                        // The event must leave the copies, or ReplaceEvents would insert it again;
                        // listing it in dropped still has the original removed.
                        copies.erase(k - 1);
                        dropped.push_back(k - 1);
                    }
                }
            }
            pNode = NodeOf(copies, k);
            const CXTime end = pNode->GetEndTime();
            pNode->m_start = time;
            if (k != nCount - 1)
                pNode->SetDuration(CXTime::Subtract(end, time));
            if (!IsJump(*pNode))
                pNode->m_dStartValue = item.dValue;
            break;
        }
        default:
            break;
        }
    }
    // The events' own times are brought in line with the moved nodes before ReplaceEvents inserts
    // them.
    for (auto& [nIndex, event] : copies)
        event.SetTime(event.GetShapeEvent()->m_start);
    return Record(IDS_MODIFY_EVENT, [&](CUndoComposite* pComposite) {
        return ReplaceEvents(pComposite, copies, dropped) &&
               (nNewNodeIndex < 0 || InsertLinkEvent(pComposite, nNewNodeIndex));
    });
}

// Changes values only. An end node is stored in its event's end value, a start in the start value,
// and a single node in both.
bool CEnvelopeEditor::ResetNode(size_t nItem)
{
    const std::vector<CShapeCacheItem>& items = m_shape.Items();
    if (nItem >= items.size() || items[nItem].nNodeIndex < 0 || items[nItem].nType == CShapeCacheItem::kEdge)
        return false;
    const CShapeCacheItem& item = items[nItem];
    const double dDefault = m_shape.GetDefaultValue();
    CEventCopies copies;
    CShapeEvent* pNode = NodeOf(copies, item.nNodeIndex);
    if (!pNode)
        return false;
    if (item.nType == CShapeCacheItem::kEnd) {
        pNode->m_dEndValue = dDefault;
    } else {
        pNode->m_dStartValue = dDefault;
        if (item.nType == CShapeCacheItem::kSingle)
            pNode->m_dEndValue = dDefault;
        // A joined node is stored twice, so the earlier event's end value has to follow or the
        // curve would break at the node.
        if (item.nType == CShapeCacheItem::kJoined && item.nNodeIndex > 0)
            if (CShapeEvent* pPrevious = NodeOf(copies, item.nNodeIndex - 1))
                pPrevious->m_dEndValue = dDefault;
    }
    return Record(IDS_ENVELOPE_RESET_NODE,
                  [&](CUndoComposite* pComposite) { return ReplaceEvents(pComposite, copies, {}); });
}

// Handles four places: before the first event, on a curved event, on the flat stretch after a
// jump, and on the flat stretch after a segment. The item's data is taken first, and the time is
// limited to the envelope's start.
bool CEnvelopeEditor::AddNode(size_t nItem, LONGLONG nUTicks, double dValue)
{
    const std::vector<CShapeCacheItem>& items = m_shape.Items();
    if (nItem >= items.size())
        return false;
    // The step's own hints may rebuild the shape's items: what is needed of them is copied.
    const int nNodeIndex = items[nItem].nNodeIndex;
    const int nType = items[nItem].nType;
    CXTime t(m_pStream->GetTimeBase(), 0);
    t.SetUTicks(nUTicks);
    t = LimitStart(t);
    if (nNodeIndex < 0) {
        // Before the first event: a jump becomes the first node.
        CShapeEvent node(m_pStream->GetTimeBase());
        node.m_start = t;
        node.m_nShape = kShapeJump;
        node.m_dStartValue = dValue;
        node.m_dEndValue = dValue;
        return Record(IDS_ENVELOPE_ADD_NODE,
                      [&](CUndoComposite* pComposite) { return InsertEvent(pComposite, 0, MakeShapeEvent(node)); });
    }
    CEventCopies copies;
    CShapeEvent* pNode = NodeOf(copies, nNodeIndex);
    if (!pNode)
        return false;
    // The map holds only this event, and the reference sees the changes made through pNode below.
    const CEvent& changed = copies.begin()->second;
    if (IsCurvedSegment(nItem)) {
        // The event is split at t: it ends there, and a new one takes it on to its old end.
        CShapeEvent second(*pNode);
        // A line from 0 to 960 with values 0.2 to 0.8, given a node of 0.5 at 480, becomes 0 to
        // 480 ending at 0.5 and 480 to 960 starting at 0.5. The second half was copied beforehand,
        // so it keeps the shape and the old end value.
        const CXTime end = pNode->GetEndTime();
        pNode->SetDuration(CXTime::Subtract(t, pNode->m_start));
        pNode->m_dEndValue = dValue;
        second.m_start = t;
        second.SetDuration(CXTime::Subtract(end, t));
        second.m_dStartValue = dValue;
        return Record(IDS_ENVELOPE_ADD_NODE, [&](CUndoComposite* pComposite) {
            // The first half is shortened before the second goes in behind it, so the two do not
            // overlap.
            return ModifyEvent(pComposite, nNodeIndex, changed) &&
                   InsertEvent(pComposite, nNodeIndex + 1, MakeShapeEvent(second));
        });
    }
    if (nType == CShapeCacheItem::kSingle) {
        // A flat stretch after a jump: the jump becomes a line to the new node.
        pNode->m_nShape = kShapeLinear;
        // A jump at 480 and a new node at 960 give a line with a length of 480; the start value
        // stays.
        pNode->SetDuration(CXTime::Subtract(t, pNode->m_start));
        pNode->m_dEndValue = dValue;
        return Record(IDS_ENVELOPE_ADD_NODE,
                      [&](CUndoComposite* pComposite) { return ModifyEvent(pComposite, nNodeIndex, changed); });
    }
    // A flat stretch after a segment: a line from its end to the new node.
    CShapeEvent node(m_pStream->GetTimeBase());
    // After a segment that ends at 960 with 0.4, a node of 0.9 at 1200 gives a line from 960 to
    // 1200 rising from 0.4 to 0.9. The segment itself is not changed.
    node.m_start = pNode->GetEndTime();
    node.m_nShape = kShapeLinear;
    node.SetDuration(CXTime::Subtract(t, node.m_start));
    node.m_dStartValue = HeldValue(*pNode);
    node.m_dEndValue = dValue;
    return Record(IDS_ENVELOPE_ADD_NODE, [&](CUndoComposite* pComposite) {
        return InsertEvent(pComposite, nNodeIndex + 1, MakeShapeEvent(node));
    });
}

// An end item gets a new event behind it; otherwise the item's own event is changed. Between two
// curve shapes only the shape changes, while turning to or from a jump also changes the length.
bool CEnvelopeEditor::SetSegmentShape(size_t nItem, int nShape)
{
    const std::vector<CShapeCacheItem>& items = m_shape.Items();
    if (nItem >= items.size() || items[nItem].nNodeIndex < 0 || items[nItem].nType == CShapeCacheItem::kEdge)
        return false;
    const CShapeCacheItem& a = items[nItem];
    // The step's own hints may rebuild the shape's items: the index is kept apart.
    const int nNodeIndex = a.nNodeIndex;
    if (GetSegmentShape(nItem) == nShape)
        return false;
    // An edge item is no node and offers no value or time to draw a curve to.
    const bool bHasNext = nItem + 1 < items.size() && items[nItem + 1].nType != CShapeCacheItem::kEdge;
    CEventCopies copies;
    CShapeEvent* pNode = NodeOf(copies, a.nNodeIndex);
    if (!pNode)
        return false;
    if (a.nType == CShapeCacheItem::kEnd) {
        // A flat stretch between two nodes that start no segment gets a segment of its own.
        if (!bHasNext)
            return false;
        const CShapeCacheItem& b = items[nItem + 1];
        CShapeEvent node(m_pStream->GetTimeBase());
        node.m_start = a.time;
        node.m_nShape = nShape;
        // A jump takes no time, so only the other shapes span the distance to the next node.
        node.SetDuration(nShape == kShapeJump ? CXTime(m_pStream->GetTimeBase(), 0) : CXTime::Subtract(b.time, a.time));
        node.m_dStartValue = a.dValue;
        node.m_dEndValue = b.dValue;
        return Record(IDS_INSERT_EVENT, [&](CUndoComposite* pComposite) {
            return InsertEvent(pComposite, nNodeIndex + 1, MakeShapeEvent(node));
        });
    }
    if (nShape == kShapeJump) {
        pNode->SetDuration(CXTime(m_pStream->GetTimeBase(), 0));
    } else if (IsJump(*pNode)) {
        // A jump turned into a curve reaches the next node and takes its value.
        if (!bHasNext)
            return false;
        const CShapeCacheItem& b = items[nItem + 1];
        // A jump at 480 followed by a node of 0.7 at 960 gets a length of 480 and the end value
        // 0.7.
        pNode->SetDuration(CXTime::Subtract(b.time, pNode->m_start));
        pNode->m_dEndValue = b.dValue;
    }
    // Set last, because the jump test above has to judge the node as it was.
    pNode->m_nShape = nShape;
    return Record(IDS_MODIFY_EVENT, [&](CUndoComposite* pComposite) {
        return ModifyEvent(pComposite, nNodeIndex, copies.begin()->second);
    });
}

// Removes the event the item names. For a joined node the earlier event is stretched over the gap:
// with events from 0 to 480 and 480 to 960, deleting the node at 480 leaves one from 0 to 960.
bool CEnvelopeEditor::DeleteNode(size_t nItem)
{
    const std::vector<CShapeCacheItem>& items = m_shape.Items();
    if (nItem >= items.size() || items[nItem].nNodeIndex < 0 || items[nItem].nType == CShapeCacheItem::kEdge)
        return false;
    const int k = items[nItem].nNodeIndex;
    CEventCopies copies;
    if (items[nItem].nType == CShapeCacheItem::kJoined && k > 0) {
        // The earlier segment reaches on to the later one's end and value.
        CShapeEvent* pPrevious = NodeOf(copies, k - 1);
        // Read into a separate event, because copies may hold only the event to be modified: the
        // build function takes its first entry and uses an empty map to mean that nothing is to be
        // modified.
        CEvent later;
        m_pStream->GetEventAbs(later, k);
        const CShapeEvent* pLater = later.GetShapeEvent();
        if (!pPrevious || !pLater)
            return false;
        pPrevious->SetDuration(CXTime::Subtract(pLater->GetEndTime(), pPrevious->m_start));
        pPrevious->m_dEndValue = pLater->m_dEndValue;
    }
    return Record(IDS_ENVELOPE_DELETE_NODE, [&](CUndoComposite* pComposite) {
        // The later event goes first, so the earlier one has room to grow; removing k leaves the
        // index k - 1 valid.
        if (!RemoveEvent(pComposite, k) || (!copies.empty() && !ModifyEvent(pComposite, k - 1, copies.begin()->second)))
            return false;
        if (m_pStream->GetEventCount() != 0)
            return true;
        // An envelope without nodes is no envelope: it goes with its last node.
        auto* pDestroy = new (std::nothrow) CDestroyStream(m_pStream);
        // File expects a performed action, so the destruction is carried out before it is filed.
        // If that fails, the action is deleted here and the whole step is rolled back.
        if (pDestroy && pDestroy->Perform(nullptr))
            return File(pComposite, pDestroy);
        delete pDestroy;
        return false;
    });
}

bool CEnvelopeEditor::ClearAll()
{
    return Record(IDS_ENVELOPE_CLEAR_ALL, [&](CUndoComposite* pComposite) {
        // Counts down from the last event so that the remaining indices stay valid.
        for (int i = m_pStream->GetEventCount(); i-- > 0;)
            if (!RemoveEvent(pComposite, i))
                return false;
        // The initial node goes into the same composite, so one undo takes it out and brings the
        // old events back.
        return InsertInitialNode(m_pDoc, m_pStream, pComposite, false);
    });
}

void SetParamToEnvelopeAtNow(CStream* pStream)
{
    CSeq* pSeq = pStream ? pStream->GetSeq() : nullptr;
    IParamConnection* pConnection = pSeq ? pStream->GetParamConnection() : nullptr;
    if (!pConnection)
        return;
    CXTime now(pSeq->GetTimeBase(), pSeq->GetNowTicks());
    // The now position is converted from ticks to reference time, the unit in which the envelope
    // is queried.
    LONGLONG nTime = now.GetRefTime();
    double dValue = 0.0;
    // An envelope without events leaves the parameter as it is, even when the query succeeds.
    if (SUCCEEDED(pStream->GetEnvelopeValueAt(&nTime, &dValue)) && pStream->GetEventCount() > 0)
        pConnection->SetValue(dValue);
    // Reached whether or not a value was set, so the reference from GetParamConnection is given
    // back either way.
    pConnection->Release();
}

void RegisterEnvelopeEditResources()
{
    // Covers the four node command names only; the names for modifying and inserting an event,
    // which Record is also given, are not in this table.
    static const CStringResource kStrings[] = {
        {IDS_ENVELOPE_ADD_NODE, "Add Node"},
        {IDS_ENVELOPE_DELETE_NODE, "Delete Node"},
        {IDS_ENVELOPE_RESET_NODE, "Reset Node"},
        {IDS_ENVELOPE_CLEAR_ALL, "Clear All"},
    };
    GetResources().RegisterStrings("trackview-envelope", kStrings);
}
