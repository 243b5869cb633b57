#pragma once
// A pane that draws automation envelopes in rows against the track view's ruler and lets the
// envelope tool edit them: the clips pane (track and clip envelopes) and the bus pane's data
// view (bus envelopes). The envelope tool and the envelope painter reach their pane only
// through this, so both panes share them.
// Thread: user-interface thread.
#include "platform/base/Types.h"
#include "trackview/ToolView.h"

class CClipsView;
class CSelection;
class CSeq;
class CShapeCache;
class CShapeCacheSet;
class CStream;
class CTrack;
class CView;
class CXTimeRulerView;

class IEnvelopePane
{
public:
    // The timer of the envelope tool's press-and-hold.
    static constexpr UINT_PTR kToolTimer = 1;

    // The pane's window: capture, timers, focus, menus and the document go through it.
    virtual CView& GetPaneView() = 0;
    // The clips pane, whose clips carry envelopes of their own; null for another pane.
    virtual CClipsView* AsClipsPane() { return nullptr; }
    virtual CXTimeRulerView* GetTimeRuler() const = 0;
    virtual CSelection* GetSelection() const = 0;
    virtual CSeq* GetSeq() const = 0;

    // Rows: the row under a pane y, the track whose envelopes the row draws, its rectangle.
    virtual int RowAtPaneY(int y) const = 0;
    virtual CTrack* GetTrackAt(int nRow) const = 0;
    virtual RECT GetRowRect(int nRow) const = 0;
    // An envelope value 0..1 at a y of a row and back; values keep GetValueInset from the
    // row's top and bottom.
    virtual double YToValue(int nRow, int y) const = 0;
    virtual int ValueToY(int nRow, double dValue) const = 0;
    virtual int GetValueInset() const = 0;
    virtual void InvalidateRow(int nRow) = 0;

    // Times: the time at the left edge, pixels from it and back, the pane's width.
    virtual LONGLONG GetTimeOrigin() const = 0;
    virtual int PixelOf(LONGLONG nUTicks) const = 0;
    virtual LONGLONG TimeAtX(int x) const = 0;
    virtual LONGLONG PixelToTime(LONGLONG nPixels) const = 0;
    virtual int PaneWidth() const = 0;
    virtual LONGLONG UTicksToSamples(LONGLONG nUTicks) const = 0;

    // Envelopes: the cached shape of an envelope drawn in a row (made when missing, null when
    // the stream's connection cannot say what it drives), built when stale; whether a shape is
    // one of the row's own envelopes (not a clip's); where an envelope's last hold ends when
    // the song goes on past it.
    virtual CShapeCache* FindOrMakeShape(int nRow, CStream* pStream) = 0;
    // Every cached shape of the pane.
    virtual CShapeCacheSet& GetShapes() = 0;
    virtual void BuildShape(CShapeCache& shape, CStream* pStream) = 0;
    virtual bool IsRowEnvelope(int nRow, const CShapeCache& shape) const = 0;
    virtual LONGLONG GetShownEndUTicks(CStream* pStream) const = 0;

    // Draws or erases (drawn again) the tool's lasso by inversion.
    virtual void DrawLassoFeedback(const CTimeTrackRect& rect) = 0;
    // Alt held over the pane in envelope mode: the pane's own Alt drag takes the press.
    virtual void EnterAltMode() {}

protected:
    ~IEnvelopePane() = default;
};
