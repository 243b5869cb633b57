#pragma once
// The cached drawing of one automation envelope: a list of items made from the envelope
// stream's shape events, one or two per event, which the panes draw and the envelope tool
// hit-tests, selects and drags. Reading the events at every paint would be too slow, so the
// items are rebuilt only when the document reports a change; the node marks live in the
// items and survive a rebuild through a saved selection matched by position, type and event.
// Thread: user-interface thread. Borrows its stream, which must outlive the shape (the pane
// drops the shape when the stream is deleted).
#include <vector>

#include "foundation/XTime.h"
#include "platform/base/MediaParams.h"
#include "platform/base/Types.h"

class CStream;

// One drawing item of a shape.
struct CShapeCacheItem
{
    enum Type : int
    {
        kEdge = 0,        // before the first node or after the last
        kSingle = 1,      // a jump event
        kStart = 2,       // the start of an event with a duration
        kEnd = 3,         // its end
        kJoined = 4,      // the end of the previous segment and the start of this one
    };

    double dPressValue = 0.0;
    double dValue = 0.0;          // as stored in the event, 0..1, not inverted
    int nType = kSingle;
    int nNodeIndex = -1;          // the event's index in the stream, -1 for edges
    bool bSelected = false;
    bool bInverted = false;       // drawn upside down: the shown value is 1 - dValue
    CXTime time;                  // on the stream's time base
    CXTime pressTime;

    LONGLONG Samples() const { return time.GetSamples(nullptr, 0); }
    double ShownValue() const { return bInverted ? 1.0 - dValue : dValue; }
};

// One saved node mark.
struct SShapeSelection
{
    int nNodeIndex = -1;
    int nPosition = 0;
    int nType = 0;
};

class CShapeCache
{
public:
    // A track envelope's closing edge lies here.
    static constexpr LONGLONG kClosingEdgeSamples = 0x7FFFFFFF;
    // The default value of volume-type parameters that describe no range.
    static constexpr double kVolumeDefault = 101.0 / 127.0;

    CShapeCache() = default;
    CShapeCache(const CShapeCache&) = delete;
    CShapeCache& operator=(const CShapeCache&) = delete;

    // Keeps the stream and reads its connection's parameter and target and its colour.
    void Bind(CStream* pStream);
    void SetClipRange(const GUID& clipId, const CXTime& start, const CXTime& end);
    bool IsInverted() const;
    double GetDefaultValue() const;

    // Rebuilds the items from the stream's events, binding to pStream first; a clip
    // envelope's clip range comes from the clip's data stream on the track. FALSE, and no items, for an envelope whose first event is
    // no shape or whose clip has no data stream on the track; the built flag then stays.
    bool BuildItems(CStream* pStream);

    // Lookups by sample position; null when there is none.
    const CShapeCacheItem* FindItemBefore(LONGLONG nSamples) const;
    const CShapeCacheItem* FindItemFrom(LONGLONG nSamples) const;
    // The item after (before) the one with the same samples, node index and type.
    bool GetNextItem(const CShapeCacheItem& item, const CShapeCacheItem*& pNext) const;
    bool GetPreviousItem(const CShapeCacheItem& item, const CShapeCacheItem*& pPrevious) const;
    // The mark of the item after the first with the same value, type and node index.
    bool IsNextItemSelected(const CShapeCacheItem& item) const;

    void SavePressPositions();
    void ClearNodeMarks();
    void SaveNodeSelection();
    void RestoreNodeSelection();
    void MarkStale();
    void MarkBuilt();

    bool IsBuilt() const { return m_bBuilt; }
    void SetBuilt(bool bBuilt) { m_bBuilt = bBuilt; }
    bool IsCurrent() const { return m_bCurrent; }
    void SetCurrent(bool bCurrent) { m_bCurrent = bCurrent; }
    COLORREF GetColor() const { return m_color; }
    const GUID& GetParamId() const { return m_paramId; }
    int GetParamIndex() const { return m_nParamIndex; }
    const GUID& GetTargetCategory() const { return m_targetCategory; }
    int GetTargetNumber() const { return m_nTargetNumber; }
    const GUID& GetTargetInstance() const { return m_targetInstance; }
    bool IsClipParam() const;
    CStream* GetStream() const { return m_pStream; }
    MP_PARAMINFO& ParamInfo() { return m_paramInfo; }
    std::vector<CShapeCacheItem>& Items() { return m_items; }
    const std::vector<CShapeCacheItem>& Items() const { return m_items; }
    const std::vector<SShapeSelection>& SavedSelection() const { return m_savedSelection; }

private:
    std::vector<CShapeCacheItem>::const_iterator FirstItemAfter(LONGLONG nSamples) const;

    bool m_bCurrent = false;
    bool m_bBuilt = false;
    COLORREF m_color = 0;
    GUID m_paramId = GUID_NULL;
    int m_nParamIndex = 0;
    GUID m_targetCategory = GUID_NULL;
    int m_nTargetNumber = 0;
    GUID m_targetInstance = GUID_NULL;
    CStream* m_pStream = nullptr;
    MP_PARAMINFO m_paramInfo;
    CXTime m_clipStart;
    CXTime m_clipEnd;
    std::vector<CShapeCacheItem> m_items;
    std::vector<SShapeSelection> m_savedSelection;
};
