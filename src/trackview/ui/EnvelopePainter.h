#pragma once
// Draws automation envelopes over the clips pane's rows: a track's own envelopes across the
// whole row and a clip's envelopes over the clip, each as a line through its cached items
// (trackview/ShapeCache.h): dotted holds between nodes and after the last, straight linear
// segments, curves with one point per pixel column, and a square handle on every node.
// Shapes are built from the events only when stale, so a paint reads no events.
// Thread: user-interface thread, inside the pane's paint.
#include "platform/base/Types.h"
#include "platform/ui/CRect.h"

class CClipsView;
class CDC;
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

    // pRestore: the clip region the context gets back after each envelope.
    CEnvelopePainter(CClipsView& view, CDC& dc, CRgn* pRestore);

    void DrawTrackEnvelopes(int nRow, CTrack* pTrack);
    void DrawClipEnvelopes(CStream* pClip, int nRow, CTrack* pTrack);
    void DrawEnvelope(int nRow, CStream* pStream, const CRect& rc);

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
    void DrawNode(COLORREF crStream, const CShapeCacheItem& item, const CRect& rc, SPens& pens);

    CClipsView& m_view;
    CDC& m_dc;
    CRgn* m_pRestore;
    CRect m_rcClient;
    LONGLONG m_nOrigin = 0;
    LONGLONG m_nVisibleEnd = 0;
    LONGLONG m_nSongEnd = 0;
};
