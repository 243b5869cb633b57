#pragma once
// The clips pane without its window: how its rows map to the strips of the track pane beside
// it, how times map to pixels from the scroll origin, where each clip's rectangle lies, which
// clip is under a time or a point, and how a lasso is ordered and snapped outward to the grid
// (and to zero crossings of audio). The window (trackview/ui/ClipsView.h) draws and reacts
// through these, so the rules are tested without Qt. Every clip time is read through the
// pending clip edit, so a clip that a tool drags answers with the dragged values.
// Thread: user-interface thread. Borrows the document, the rows and the ruler; the top clip is
// borrowed too and cleared by the window's update hints when its clip goes away.
#include "platform/base/Types.h"
#include "trackview/PendingClipEdit.h"
#include "trackview/ToolView.h"

class CSeq;
class CStream;
class CTrack;
struct ISeqDocument;

// What the track view frame and its track pane answer about rows: a row is a shown track
// strip, its position the strip's place in the track pane's strip collection.
struct ITrackRows
{
    virtual int GetRowCount() const = 0;
    virtual int GetRowHeight(int nRow) const = 0;
    // The track pane's vertical scroll position, a strip position; the clips pane's vertical
    // scrolling moves both panes through SetScrollPos.
    virtual int GetScrollPos() const = 0;
    virtual void SetScrollPos(int nPos) = 0;
    // The scroll position a page further down (bDown) or up from the current one, as the track
    // pane pages, so that both panes page alike.
    virtual int GetPageScrollPos(bool bDown) const = 0;
    // The y of a row and the row at a y in the frame's row coordinates.
    virtual int RowToFrameY(int nRow) const = 0;
    virtual int RowAtFrameY(int y) const = 0;
    virtual int StripPosOfRow(int nRow) const = 0;
    virtual int RowOfStripPos(int nPos) const = 0;
    // -1 past the last row, or for a number without a row.
    virtual int RowToTrackNumber(int nRow) const = 0;
    virtual int TrackNumberToRow(int nNumber) const = 0;
    // The frame's vertical zoom; 3 is its smallest.
    virtual int GetVerticalZoom() const = 0;

protected:
    ~ITrackRows() = default;
};

class CClipsPaneModel : public CToolView
{
public:
    // Clip rectangles reach at most this far left of the pane and this far right of it.
    static constexpr int kFarLeft = -2000;
    static constexpr int kRightOverhang = 8;
    // Envelope values keep this far from a row's top and bottom.
    static constexpr int kValueInset = 4;

    void SetDocument(ISeqDocument* pDoc) { m_pDoc = pDoc; }
    void SetRows(ITrackRows* pRows) { m_pRows = pRows; }
    ITrackRows* GetRows() const { return m_pRows; }

    // Rows. Operations that take a row answer none (null, -1, an empty rectangle) for a row at
    // or past the number of rows.
    RECT GetRowRect(int nRow) const override;
    int StripPosOfRow(int nRow) const override;
    int RowOfStripPos(int nPos) const override;
    int GetVisibleStripCount() const override;
    int GetRowCount() const;
    // The row at the top of the pane: the row of the track pane's scroll position.
    int GetTopRow() const;
    int RowToFrameY(int nRow) const;
    int RowAtPaneY(int y) const;
    int RowTop(int nRow) const;
    int TrackNumberToRow(int nNumber) const;
    int RowToTrackNumber(int nRow) const;
    CTrack* GetTrackAt(int nRow) const;
    CTrack* GetTrackAtY(int y) const;
    // An envelope value 0..1 at a y of a row, and back, over the row shrunk by kValueInset.
    double YToValue(int nRow, int y) const;
    int ValueToY(int nRow, double dValue) const;

    // Times. Pixels count from the scroll origin (the tool host's time origin); without a
    // ruler or a song every conversion gives 0.
    int PixelOf(LONGLONG nUTicks) const { return TimeToPixel(nUTicks - GetTimeOrigin()); }
    LONGLONG TimeAtX(int x) const { return GetTimeOrigin() + PixelToTime(x); }
    LONGLONG PixelToSamples(int x) const;
    int SamplesToPixel(LONGLONG nSamples) const;
    // Song times in uticks to sample positions and back; 0 without a song.
    LONGLONG UTicksToSamples(LONGLONG nUTicks) const;
    LONGLONG SamplesToUTicks(LONGLONG nSamples) const;
    // round(zoom x ticks / 960), at most 32767; and back.
    int TicksToPixels(int nTicks) const;
    int PixelsToTicks(int nPixels) const;

    // The scroll origin that puts a now time in the middle of the pane; never below 0.
    LONGLONG OriginCentredOn(LONGLONG nNow) const;
    // Whether the visible span (scroll origin to the pane's right edge) holds a time.
    bool IsTimeVisible(LONGLONG nUTicks) const;
    // What moving the now-time line from nOld to nNew draws: the old line is erased when it
    // was visible and the new one is off screen or at another pixel; the new one is drawn when
    // it is visible at another pixel.
    struct CNowLineMove
    {
        bool bEraseOld = false;
        bool bDrawNew = false;
    };
    CNowLineMove MoveNowLine(LONGLONG nOld, LONGLONG nNew) const;

    // Clips.
    RECT GetClipRect(int nRow, CStream* pStream) const;
    // The same for a clip whose shown times the caller has.
    RECT GetClipRect(int nRow, const CShownTimes& times) const;
    LONGLONG GetShownEndSamples(CStream* pStream) const;
    // A stream qualifies by kind when nKindMode is 0 and it is of nKind (-1 any kind), when
    // nKindMode is 1 and it is not, and for any other mode. The pane's top clip wins; else the
    // qualifying clip with the latest shown start whose shown span (ends included) holds the
    // time. FALSE, pClip untouched, when none does. Hidden clips are envelope streams whose
    // envelope is not shown.
    BOOL FindClipAtTime(LONGLONG nUTicks, CTrack* pTrack, CStream*& pClip, int nKind, int nKindMode,
                        BOOL bIncludeHidden) const;
    // As FindClipAtTime at x, every clip counting as at least 3 x nMinPixels wide.
    BOOL FindClipAtX(int x, CTrack* pTrack, CStream*& pClip, int nKind, int nKindMode,
                     BOOL bIncludeHidden, int nMinPixels) const;
    // Whether the point lies on a clip of its row (shrunk by 4 pixels with bInset above the
    // smallest vertical zoom); nRow and pClip are set when a clip is found at x.
    BOOL HitTestClip(int x, int y, int& nRow, CStream*& pClip, BOOL bInset, int nKind, int nKindMode) const;

    // The lasso: ordered and grown outward to grid points, then to zero crossings, then made
    // relative to the scroll origin; in zoom-lasso mode only ordered, times still absolute.
    void SnapDragRect(CTimeTrackRect& rect) override;
    void SnapDragRectToZeroCrossings(CTimeTrackRect& rect);
    // A clicked time snapped to the grid, then to the nearest zero crossing of the audio clip
    // in the row at y when the grid asks for zero crossings.
    LONGLONG SnapClickTime(LONGLONG nUTicks, int y);
    // In alt mode or zoom lasso the lasso covers whole rows from the button row to the row at
    // y; otherwise its bottom is y.
    void LassoRowSpan(CTimeTrackRect& rect, int y) const;

    CPendingClipEdit& GetPendingEdit() { return m_pending; }
    const CPendingClipEdit& GetPendingEdit() const { return m_pending; }
    CStream* GetTopClip() const { return m_pTopClip; }
    void SetTopClip(CStream* pStream) { m_pTopClip = pStream; }
    bool IsAltMode() const { return m_bAltMode; }
    void SetAltMode(bool bOn) { m_bAltMode = bOn; }
    bool IsZoomLasso() const { return m_bZoomLasso; }
    void SetZoomLasso(bool bOn) { m_bZoomLasso = bOn; }
    int GetButtonRow() const { return m_nButtonRow; }
    void SetButtonRow(int nRow) { m_nButtonRow = nRow; }

    CSeq* GetSeq() const;

private:
    bool Qualifies(CStream* pStream, int nKind, int nKindMode) const;
    BOOL FindClip(LONGLONG nUTicks, CTrack* pTrack, CStream*& pClip, int nKind, int nKindMode,
                  BOOL bIncludeHidden, LONGLONG nMinSpan) const;
    // The time moved to the nearest zero crossing of the audio clip under it in the row at y.
    LONGLONG ZeroCrossingNear(LONGLONG nUTicks, int y);

    ISeqDocument* m_pDoc = nullptr;   // borrowed
    ITrackRows* m_pRows = nullptr;    // borrowed
    CPendingClipEdit m_pending;
    CStream* m_pTopClip = nullptr;    // borrowed
    bool m_bAltMode = false;
    bool m_bZoomLasso = false;
    int m_nButtonRow = 0;
};
