#pragma once
// The envelope tool of the panes that draw envelopes (the clips pane, the bus pane): it finds envelope nodes and segments under the pointer,
// selects nodes (as events of the document's selection), drags the selected nodes in time and
// value within the limits their unselected neighbours set, selects nodes with a lasso, resets
// or adds a node on a double click, shows the envelope's value beside the pointer, and offers
// the node and segment menus. A drag moves only the cached drawing items; the release applies
// them to the events as one undoable step (CEnvelopeEditor), and a cancel throws them away.
// Its mode is the pane's envelope mode: in it, presses and right clicks on nothing belong to
// the tool too.
// Thread: user-interface thread. Borrows the pane, which owns the tool and outlives it; the
// lane's stream and shape are borrowed for one gesture and forgotten when the stream goes.
#include <memory>
#include <vector>

#include "platform/base/CString.h"
#include "trackview/EnvelopeDrag.h"
#include "trackview/ToolView.h"
#include "trackview/ui/EnvelopePane.h"
#include "trackview/ui/MouseTool.h"

class CEnvelopeReadout;
class CEnvelopeManager;
class CMenu;
class CShapeCache;
class CStream;
class CTrack;

// The node and segment menus and their commands.
constexpr UINT IDR_ENVELOPE_SEGMENT_MENU = 560;
constexpr UINT IDR_ENVELOPE_NODE_MENU = 561;
constexpr UINT ID_ENVELOPE_DELETE_NODES = 33170;
constexpr UINT ID_ENVELOPE_ADD_NODE = 33173;
constexpr UINT ID_ENVELOPE_SHAPE_JUMP = 33174;
constexpr UINT ID_ENVELOPE_SHAPE_LINEAR = 33175;
constexpr UINT ID_ENVELOPE_PROPERTIES = 33176;
constexpr UINT ID_ENVELOPE_CLEAR_ALL = 33177;
constexpr UINT ID_ENVELOPE_DELETE = 33206;
constexpr UINT ID_ENVELOPE_SHAPE_FAST = 33243;
constexpr UINT ID_ENVELOPE_SHAPE_SLOW = 33244;
constexpr UINT ID_ENVELOPE_RESET_NODES = 33246;
constexpr UINT ID_ENVELOPE_HIDE = 33561;
constexpr UINT ID_ENVELOPE_ASSIGN = 33609;
// The envelope manager's items in the menus.
constexpr UINT ID_ENVELOPE_MANAGER_FIRST = 0xD600;
constexpr UINT ID_ENVELOPE_MANAGER_LAST = 0xD7FF;
// The tool's cursors.
constexpr UINT IDC_ENVELOPE_ARROW = 26848;
constexpr UINT IDC_ENVELOPE_UPDOWN = 26849;
constexpr UINT IDC_ENVELOPE_FOURWAY = 26850;

class CEnvelopeTool : public CMouseTool
{
public:
    // A press held this long starts the drag without a move.
    static constexpr UINT kHoldMs = 300;
    // A press becomes a drag after a move of this many pixels.
    static constexpr int kDragPixels = 3;
    // Segments are hit this near in value; nodes within their handle (CEnvelopePainter).
    static constexpr int kSegmentTolerance = 2;
    // Grid snapping of a drag reaches this many pixels.
    static constexpr int kSnapPixels = 6;
    // Key flags of the releases with one extra mouse button held: the first cancels, the
    // second deletes the selected events.
    static constexpr UINT kBackButton = 0x20;
    static constexpr UINT kForwardButton = 0x40;

    enum EState
    {
        kIdle = 0,
        kPressed = 1,
        kDragging = 2,
        kLasso = 3,
    };
    // What lies under a point.
    enum EHitKind
    {
        kHitNothing = 0,
        kHitNode = 1,          // a node with an event
        kHitCurve = 2,         // the implicit node, or a curved segment
        kHitFlat = 3,          // a flat (held) segment
    };
    // One envelope the tool considers at a point, with its clip for a clip envelope.
    struct CLane
    {
        CStream* pStream = nullptr;
        CShapeCache* pShape = nullptr;
        CStream* pClip = nullptr;
    };
    struct CHit
    {
        int nKind = kHitNothing;
        int nRow = -1;
        CLane lane;
        size_t nItem = 0;      // the node, or the segment's start
        bool bNode = false;    // a node (not a segment) was hit
    };

    explicit CEnvelopeTool(IEnvelopePane& pane);
    ~CEnvelopeTool() override;

    BOOL OnKeyDown(CWnd* pView, UINT nChar, UINT nRepCnt, UINT nFlags) override;
    BOOL OnLButtonDblClk(CWnd* pView, UINT nFlags, int x, int y) override;
    BOOL OnLButtonDown(CWnd* pView, UINT nFlags, int x, int y) override;
    BOOL OnLButtonUp(CWnd* pView, UINT nFlags, int x, int y) override;
    BOOL OnRButtonDown(CWnd* pView, UINT nFlags, int x, int y) override;
    BOOL OnMouseMove(CWnd* pView, UINT nFlags, int x, int y) override;
    void OnCancelMode(CWnd* pView) override;
    // Hides the value readout.
    void OnMouseLeave(CWnd* pView) override;
    void OnTimer(CWnd* pView, UINT_PTR nId) override;
    bool HasCapturedDrag() const override { return m_nState != kIdle; }

    // The envelopes considered at a point of nRow, in the order they are tried backwards.
    std::vector<CLane> GetLanes(int nRow, int x);
    CHit HitTest(int x, int y);
    // A stream is going away: a gesture ends, forgetting the stream's shape.
    void OnStreamRemoved(CStream* pStream) override;
    // Tracks or the whole song went: a gesture ends without reading its shapes.
    void OnTrackRemoved(int nTrack) override;
    void OnSongReplaced() override;
    // The pane is about to rebuild or drop the shapes of a row (-1: of every row): a gesture
    // on it ends while its shapes are still there, and its items are not read again.
    void OnRowShapesReset(int nRow);

    int GetState() const { return m_nState; }
    const CEnvelopeReadout& GetReadout() const { return *m_pReadout; }

private:
    // The node or segment menu's marks and enabling for the hit that opened it, and the
    // command chosen from it.
    void PrepareMenu(CMenu& popup, const CHit& hit);
    void RunMenuCommand(UINT nId, const CHit& hit, int x, int y);
    CTrack* TrackOfRow(int nRow) const;
    // The lane's envelope becomes the row's current one (drawn thicker, dragged); the lanes are
    // those at x.
    void SetCurrentEnvelope(int nRow, const CLane& lane, int x);
    void SetNodeSelected(CStream* pStream, CShapeCacheItem& item, bool bSelect);
    // Every node within a handle of the point, in every envelope of the row.
    void SelectNodeAt(int nRow, int x, int y, bool bSelect);
    // The nodes of the lasso's envelopes inside the box (shown values).
    void SelectNodesInBox(int nRow, LONGLONG nFrom, LONGLONG nThru, double dLow, double dHigh, bool bSelect);
    // Every node of every cached envelope, on all rows, leaves the selection.
    void DeselectAllNodes(int nRow);
    void SelectSegment(const CHit& hit, UINT nFlags);
    void DragTo(int x, int y, bool bShift);
    void CommitDrag();
    // The moved items are rebuilt from the events at the next paint.
    void DiscardMoves();
    void AnnounceSelection();
    // The readout of the lane's envelope at a stored value.
    void ShowReadout(const CLane& lane, double dValue, int x, int y);
    void SetHitCursor(const CHit& hit, UINT nFlags);
    // The stored value at a song time of the segment from a to b along nShape.
    static double SegmentValue(const CShapeCacheItem& a, const CShapeCacheItem& b, LONGLONG nUTicks, int nShape);
    // The same for the segment from item nItem of a lane, along its event's shape.
    double LaneSegmentValue(const CLane& lane, size_t nItem, LONGLONG nUTicks) const;
    void AddNode(const CHit& hit, int x, int y);
    void EditNodeProperties(const CHit& hit);
    bool IsRecording() const;
    void ReleaseDrag();
    // Ends a gesture whose shapes may be gone, touching none of them.
    void ForgetGesture();

    IEnvelopePane& m_pane;
    int m_nRow = -1;
    std::unique_ptr<CEnvelopeReadout> m_pReadout;
    int m_nNewNodeIndex = -1;    // where a dragged flat segment inserts its node
    int m_nState = kIdle;
    CTimeTrackRect m_lasso;      // times absolute, pane y
    LONGLONG m_nPressTime = 0;   // uticks
    int m_nPressX = 0;
    int m_nPressY = 0;
    CLane m_lane;                // the current lane of the gesture
    CHit m_hit;                  // what the press hit
    std::vector<CLane> m_lassoLanes;
    int m_nGrabbed = -1;         // the grabbed node's item, -1 for a segment
    bool m_bWasSelected = false;
    CEnvelopeDragLimits m_limits;
    int m_nLastX = 0;
    int m_nLastY = 0;
    HCURSOR m_hArrow = nullptr;
    HCURSOR m_hUpDown = nullptr;
    HCURSOR m_hFourWay = nullptr;
    std::unique_ptr<CEnvelopeManager> m_pManager;   // of the menu shown last
};

// Registers the tool's menus, cursors and strings. Harmless when repeated.
void RegisterEnvelopeToolResources();
