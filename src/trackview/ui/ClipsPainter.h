#pragma once
// One paint of the clips pane's rows into its back buffer: per row the clips in their stream
// order with the top clip last, each with its colours, contents, fades, linked-clip mark,
// name, partial selection shading, frame and shadow, loop notches and crop marks; the dotted
// centre line between clips at measure middles; and on a selected track the selection's time
// range shaded where no clip covers it. The window (ClipsView.cpp) copies each row out.
// Thread: user-interface thread, inside the pane's paint.
#include <memory>

#include "foundation/RangeSet.h"
#include "foundation/ui/ShadeOverlay.h"
#include "platform/base/CString.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CRect.h"
#include "trackview/ui/ClipContents.h"
#include "trackview/ui/EnvelopePainter.h"

class CClipsView;
class CDC;
class CStream;
class CTrack;
class CTrkEvtSelection;

// A clip's label: its name, and for a clip that follows the project tempo its loop's
// transposition in semitones when that is not zero.
CString ClipLabel(CStream* pStream);

class CClipsPainter
{
public:
    // How far a clip's drawing reaches past its rectangle's right and bottom edges (both
    // exclusive): the shadow, and the crop mark of a clip cut before its contents end.
    static constexpr int kOverhangRight = 3;
    static constexpr int kOverhangBottom = 2;

    // rcBox: the part of the pane being painted; the back buffer is clipped to it.
    CClipsPainter(CClipsView& view, CDC& back, const CRect& rcBox);
    ~CClipsPainter();
    CClipsPainter(const CClipsPainter&) = delete;
    CClipsPainter& operator=(const CClipsPainter&) = delete;

    LONGLONG GetVisibleEnd() const { return m_nVisibleEnd; }
    // Paints row nRow (a row with a rectangle inside the box) into the back buffer.
    void PaintRow(int nRow, const CRect& rcRow);

private:
    // What a clip is drawn with, kept for the crossfade of the clip after a fading one.
    struct CClipLook
    {
        CShownClip clip;
        CRect rc;
        COLORREF crBack = 0;
        COLORREF crText = 0;
        bool bWhollySelected = false;
    };

    // Whether the clip's rectangle meets the painted box, where its envelopes may show.
    bool PaintClip(CShownClip& clip, int nRow, const CRect& rcRow, bool bTrackSelected);
    void DrawCentreDots(LONGLONG nFrom, LONGLONG nTo, int yMiddle, bool bTrackSelected);
    void DrawBody(const CClipLook& look);
    void DrawFades(const CShownClip& clip, const CRect& rcClip, bool bHighlighted);
    void DrawLinkedMark(const CRect& rc, COLORREF crBack);
    void DrawName(CStream* pStream, const CRect& rc);
    void DrawFrame(const CRect& rc, bool bWhollySelected);
    void DrawLoopNotches(const CShownClip& clip, const CRect& rc, bool bWhollySelected);
    void DrawCropMarks(const CShownClip& clip, const CRect& rc, bool bWhollySelected);
    LONGLONG AbsolutePixel(LONGLONG nUTicks) const;

    CClipsView& m_view;
    CDC& m_dc;
    CRect m_rcBox;
    CRgn m_rowRgn;   // the painted part of the row being painted
    CClipContents m_contents;
    CEnvelopePainter m_envelopes;
    CTrkEvtSelection* m_pSelection = nullptr;
    LONGLONG m_nVisibleEnd = 0;
    LONGLONG m_nFrom = 0;   // the selection's time range, ordered
    LONGLONG m_nThru = 0;
    LONGLONG m_nHalfFirstMeasure = 0;
    bool m_bMultiMeter = false;
    CShadeOverlay m_wash;
    // Per row.
    std::unique_ptr<CShadeOverlay> m_pFine;
    std::unique_ptr<CShadeOverlay> m_pCoarse;
    CRangeSet m_gaps;
    LONGLONG m_nLatestEnd = 0;
    CClipLook m_previous;   // the last clip with a fade-out; no stream when none
};
