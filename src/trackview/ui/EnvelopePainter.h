#pragma once
// Draws automation envelopes over an envelope pane's rows (the clips pane: a track's own
// envelopes across the whole row and a clip's envelopes over the clip; the bus pane: a bus's
// envelopes across its band), each as a line through its cached items
// (trackview/ShapeCache.h): dotted holds between nodes and after the last, straight linear
// segments, curves with one point per pixel column, and a square handle on every node.
// Shapes are built from the events only when stale, so a paint reads no events. Steps that
// later ones paint over wholly are left out (trackview/ui/CoveredPixels.h), so with many nodes
// to a pixel column the drawing costs what shows, not the number of nodes.
// Thread: user-interface thread, inside the pane's paint.
#include <optional>
#include <vector>

#include "platform/base/Types.h"
#include "platform/ui/CRect.h"
#include "trackview/ui/CoveredPixels.h"

class CDC;
class CPen;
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
    ~CEnvelopePainter();
    CEnvelopePainter(const CEnvelopePainter&) = delete;
    CEnvelopePainter& operator=(const CEnvelopePainter&) = delete;

    // The clips pane's envelopes of a track and of a clip.
    void DrawTrackEnvelopes(int nRow, CTrack* pTrack);
    void DrawClipEnvelopes(CStream* pClip, int nRow, CTrack* pTrack);
    // One envelope in rc. An envelope whose shape has no item at or around the left edge draws
    // nothing and says so in the debug log. FALSE when nothing was drawn for that reason.
    bool DrawEnvelope(int nRow, CStream* pStream, const CRect& rc);

    // While one lives, every drawing step is drawn, covered or not: the picture to compare the
    // painter's with.
    class CDrawEveryStepForTest
    {
    public:
        CDrawEveryStepForTest();
        ~CDrawEveryStepForTest();
        CDrawEveryStepForTest(const CDrawEveryStepForTest&) = delete;
        CDrawEveryStepForTest& operator=(const CDrawEveryStepForTest&) = delete;
    };

private:
    // The pens of one envelope besides its line's, made once for all its holds and handles.
    struct SPens;
    // What one item adds to the picture: its segment to the next item, then its handle.
    struct SItemSteps;

    int XOf(LONGLONG nUTicks) const;
    int YOf(const CShapeCacheItem& item, const CRect& rc) const;
    int CurveYOf(double dValue, bool bInverted, const CRect& rc) const;
    // The value of node A's segment at a time, A's value when the node cannot say.
    double ValueAt(CStream* pStream, const CShapeCacheItem& a, const CShapeCacheItem& b, LONGLONG nUTicks) const;
    // m_steps for the items from nFirst to nLast.
    void LayOutSteps(CStream* pStream, const std::vector<CShapeCacheItem>& items, size_t nFirst, size_t nLast,
                     const CRect& rc, COLORREF crStream);
    // ptA and ptB: the items' places.
    LONGLONG SongEnd() const;
    void LayOutSegment(CStream* pStream, const CShapeCacheItem& a, const CShapeCacheItem& b, CPoint ptA, CPoint ptB,
                       const CRect& rc, bool bLast, SItemSteps& steps) const;
    // Walking m_steps from the last back to the first, leaves out those that later ones paint
    // over wholly (only steps drawn with a one-pixel pen or filled count: their pixels are known).
    void LeaveOutCoveredSteps(const CRect& rcClip, bool bThinLine);
    // m_steps, each item's segment and then its handle; the line's pen is selected before.
    void DrawSteps(CStream* pStream, const std::vector<CShapeCacheItem>& items, size_t nFirst, const CRect& rc,
                   CPen& line, SPens& pens);
    void DrawSegment(CStream* pStream, const CShapeCacheItem& a, const CShapeCacheItem& b, const SItemSteps& steps,
                     const CRect& rc, CPen& line, SPens& pens, CPen*& pSelected);
    void DrawCurve(CStream* pStream, const CShapeCacheItem& a, const CShapeCacheItem& b, const CRect& rc);
    void DrawHandle(const SItemSteps& steps, const SPens& pens);

    static inline bool s_bDrawEveryStep = false;

    IEnvelopePane& m_pane;
    CDC& m_dc;
    CStyle m_style;
    CRgn* m_pRestore;
    CRect m_rcClient;
    LONGLONG m_nOrigin = 0;
    LONGLONG m_nVisibleEnd = 0;
    mutable std::optional<LONGLONG> m_songEnd;   // the song's end in ticks, once asked
    // Kept from envelope to envelope, so a paint allocates them once.
    CCoveredPixels m_covered;
    std::vector<CPoint> m_places;
    std::vector<SItemSteps> m_steps;
};
