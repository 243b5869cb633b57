#pragma once
// A child window that shows a polyline of points (non-decreasing x) and lets the user drag,
// insert and remove them; the audio fade dialog edits fade curves with it, loaded from the
// audio engine's stock fades. Higher values are drawn higher.
// Thread: user-interface thread.
#include "foundation/GrowBuf.h"
#include "platform/ui/CWnd.h"

// Asked before a dragged point moves: nonzero accepts the proposed point, which it may change.
class CEnvelopePointValidator
{
public:
    virtual BOOL Validate(const CPointArray& points, int nIndex, POINT* pPoint) = 0;

protected:
    ~CEnvelopePointValidator() = default;
};

class CEnvelopeCtl : public CWnd
{
public:
    // y values run from nYMin to nYMax; bNoInsertion keeps the number of points; bMirror draws
    // the curve mirrored in y behind it.
    CEnvelopeCtl(int nYMin, int nYMax, BOOL bNoInsertion, BOOL bMirror);
    ~CEnvelopeCtl() override;

    // Takes the place of the dialog control nID of pParent (its rectangle; the placeholder is
    // destroyed). FALSE when the points' x decrease somewhere.
    BOOL CreateInPlaceOf(CWnd* pParent, UINT nID);

    CPointArray& GetPoints() { return m_points; }
    int GetPointCount() const { return m_points.GetCount(); }
    POINT GetPoint(int nIndex) const;
    // Replaces the points (the x range follows them).
    void SetPoints(const POINT* pPoints, int nCount);
    void SetValidator(CEnvelopePointValidator* pValidator) { m_pValidator = pValidator; }

    // The engine's stock fade nFadeType over 0..y maximum in x and y; nothing changes when the
    // engine has no such fade.
    void LoadStockFade(int nFadeType);
    // The x range from the first and last point again; repaints.
    void RecalcRange();

    // Pixel position of a data point, and back (plotting rectangle: client area less 3).
    POINT DataToPixel(POINT data) const;
    POINT PixelToData(POINT pixel) const;
    // The point being dragged, -1 for none.
    int GetDragIndex() const { return m_bDragging ? m_nPoint : -1; }

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnPaint() override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnCaptureChanged(CWnd* pWnd) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;

private:
    POINT& At(int nIndex) { return static_cast<POINT*>(m_points.GetItem(0))[nIndex]; }
    const POINT* Data() const { return static_cast<const POINT*>(m_points.GetItem(0)); }
    CRect PlotRect() const;
    // Finds the segment and point under pixel; false when the pointer is off the curve.
    bool HitTest(POINT pixel);
    // Ends a drag: capture and confinement go, the point stays.
    void EndDrag();
    // Confines the pointer to where the dragged point may go.
    void ConfineDrag();
    void InvalidateAround(int nIndex);

    CPointArray m_points;
    int m_nXFirst = 0;
    int m_nXLast = 0;
    int m_nYMin;
    int m_nYMax;
    BOOL m_bNoInsertion;
    BOOL m_bMirror;
    CEnvelopePointValidator* m_pValidator = nullptr;   // not owned
    int m_nSegment = -1;
    int m_nPoint = -1;
    bool m_bDragging = false;
    bool m_bOnCurve = false;
};
