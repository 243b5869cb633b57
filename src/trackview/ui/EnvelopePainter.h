#pragma once
// Draws automation envelopes over an envelope pane's rows (the clips pane: a track's own
// envelopes across the whole row and a clip's envelopes over the clip; the bus pane: a bus's
// envelopes across its band), each as a line through its cached items
// (trackview/ShapeCache.h): dotted holds between nodes and after the last, straight linear
// segments, curves with one point per pixel column, and a square handle on every node.
// Shapes are built from the events only when stale, so a paint reads no events.
// Thread: user-interface thread, inside the pane's paint.
#include <vector>

#include "platform/base/Types.h"
#include "platform/ui/CRect.h"

class CDC;
class IEnvelopePane;
class CRgn;
class CShapeCache;
class CStream;
class CTrack;
struct CShapeCacheItem;

class CEnvelopePainter
{
public:
    // The handle is a square of twice this size; the envelope tool hits nodes as near.
    static constexpr int kNodeHalfSize = 3;

    // How the panes differ: how far the drawn values keep from the rectangle's top and
    // bottom, and how much lighter a handle's top-left edges are.
    struct CStyle
    {
        int nInset = 2;
        double dNodeLighten = 0.2;
    };

    // pRestore: the clip region the context gets back after each envelope.
    CEnvelopePainter(IEnvelopePane& pane, CDC& dc, CRgn* pRestore, const CStyle& style);

    // The clips pane's envelopes of a track and of a clip.
    void DrawTrackEnvelopes(int nRow, CTrack* pTrack);
    void DrawClipEnvelopes(CStream* pClip, int nRow, CTrack* pTrack);
    // One envelope in rc. An envelope whose shape has no item at or around the left edge draws
    // nothing and says so in the debug log. FALSE when nothing was drawn for that reason.
    bool DrawEnvelope(int nRow, CStream* pStream, const CRect& rc);

    // A handle paints every pixel of its square, so one whose square the handles drawn after it
    // paint over wholly cannot change the picture and is left out. Handles come in time order:
    // only later ones in the same column reach a handle's left edge. For the handles' centres
    // in drawing order, which are covered so.
    static std::vector<bool> FindCoveredHandles(const std::vector<CPoint>& centres);

    // While one lives, every handle is drawn: the picture to compare the painter's with.
    class CDrawEveryHandleForTest
    {
    public:
        CDrawEveryHandleForTest();
        ~CDrawEveryHandleForTest();
        CDrawEveryHandleForTest(const CDrawEveryHandleForTest&) = delete;
        CDrawEveryHandleForTest& operator=(const CDrawEveryHandleForTest&) = delete;
    };

private:
    // The pens of one envelope besides its line's, made once for all its holds and handles.
    struct SPens;

    int XOf(LONGLONG nUTicks) const;
    int YOf(const CShapeCacheItem& item, const CRect& rc) const;
    int CurveYOf(double dValue, bool bInverted, const CRect& rc) const;
    // The value of node A's segment at a time, A's value when the node cannot say.
    double ValueAt(CStream* pStream, const CShapeCacheItem& a, const CShapeCacheItem& b, LONGLONG nUTicks) const;
    void DrawSegment(CStream* pStream, const CShapeCacheItem& a, const CShapeCacheItem& b, const CRect& rc, bool bLast,
                     SPens& pens);
    void DrawCurve(CStream* pStream, const CShapeCacheItem& a, const CShapeCacheItem& b, const CRect& rc);
    void DrawNode(COLORREF crStream, const CShapeCacheItem& item, const CRect& rc, const SPens& pens);
    // Per item from nFirst to nLast: whether its handle is left out (FindCoveredHandles).
    std::vector<bool> FindHiddenHandles(const std::vector<CShapeCacheItem>& items, size_t nFirst, size_t nLast,
                                        const CRect& rc) const;

    static inline bool s_bDrawEveryHandle = false;

    IEnvelopePane& m_pane;
    CDC& m_dc;
    CStyle m_style;
    CRgn* m_pRestore;
    CRect m_rcClient;
    LONGLONG m_nOrigin = 0;
    LONGLONG m_nVisibleEnd = 0;
    LONGLONG m_nSongEnd = 0;
};
