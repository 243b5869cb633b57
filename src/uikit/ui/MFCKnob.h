#pragma once
// The console's rotary knob: a 30-by-30 bitmap drawn over what lies behind it, with a pointer
// from the centre towards the rim and a dead sector at the bottom. A press in the outer ring
// turns it by the angle of the cursor around the centre; a press in the inner half pins the
// cursor and turns it by vertical movement (half a percent of the range per pixel).
// A knob whose minimum equals its maximum points at the minimum.
// Reports with WM_COMMAND (ControlConventions.h): it sends 7 and 0x203 and posts the rest.
// Thread: user-interface thread; one knob drag at a time (the vertical mode is shared).
#include "platform/base/CString.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/Palette.h"

class CMFC_Knob2 : public CWnd
{
public:
    CMFC_Knob2();
    ~CMFC_Knob2() override;

    // The fourth and the eighth to tenth arguments are not used.
    virtual void Setup(float fMin, float fMax, float fValue, float fUnused4, float fLower, float fUpper, int nRadius,
                       int nUnused8, int nUnused9, int nUnused10, BOOL bOwnerFlag, COLORREF crBack,
                       COLORREF crPointer);
    // FALSE before any right click; then the point in client coordinates.
    virtual BOOL GetRightClickPoint(CPoint& point) const;
    // Clamped into the range, whichever of minimum and maximum is larger.
    virtual void SetDefault(float fDefault);
    virtual float GetDefault() const;
    // A value or a maximum below the new minimum is raised to it.
    virtual void SetMin(float fMin);
    virtual float GetMin() const;
    // A value or a minimum above the new maximum is lowered to it.
    virtual void SetMax(float fMax);
    virtual float GetMax() const;
    virtual void SetLower(float fLower);
    virtual float GetLower() const;
    virtual void SetUpper(float fUpper);
    virtual float GetUpper() const;
    // Clamped to the limits; a change posts 0x8000, no change only with bNotifyAlways; repaints
    // when the pointer moved.
    virtual void SetValue(float fValue, BOOL bNotifyAlways = FALSE);
    virtual float GetValue() const;
    virtual void SetRadius(int nRadius);
    virtual int GetRadius() const;
    // The base knob has no text.
    virtual void SetText(LPCTSTR pszText);
    virtual CString GetText() const;
    virtual void SetColor(COLORREF crPointer);
    virtual COLORREF GetColor() const;
    virtual void SetBackColor(COLORREF crBack);
    virtual COLORREF GetBackColor() const;
    // The key flags (MK_*) of the last mouse press.
    virtual UINT GetMouseFlags() const;
    virtual void SetPalette(HPALETTE hPalette);
    virtual HPALETTE GetPalette() const;
    // A locked knob ignores the mouse and shows its inner frame.
    virtual void SetLocked(BOOL bLocked);
    virtual BOOL GetLocked() const;
    // The value for the vertical drag's accumulated offset from the value at the press;
    // bIgnoreLimits keeps only the range. TRUE when the pointer moved.
    virtual BOOL DragVertical(CPoint point, BOOL bIgnoreLimits);
    // The value for the angle of point (client coordinates) around the centre. FALSE, nothing
    // changed, for a point refused by the wrap guards.
    virtual BOOL DragCircular(CPoint point, BOOL bIgnoreLimits);
    // Recomputes the pointer's tip; TRUE when it moved.
    virtual BOOL UpdatePointer();

    CPoint GetPointerTip() const { return m_ptTip; }

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;

private:
    // Distance from the centre over the radius: 0.5 or more is the outer ring.
    bool IsInOuterRing(CPoint point) const;
    float ClampToRange(float fValue) const;
    float ClampToLimits(float fValue) const;
    void RepaintIfMoved(BOOL bMoved);

    float m_fMin = 0.0f;
    float m_fMax = 1.0f;
    float m_fLower = 0.0f;
    float m_fUpper = 1.0f;
    float m_fValue = 0.0f;
    float m_fDefault = 0.0f;
    float m_fPressValue = 0.0f;
    double m_dDeadAngle = 0.4;      // half the dead sector at the bottom, in radians
    int m_nRadius = 10;
    CPoint m_ptCentre{0, 0};
    CPoint m_ptTip{-1, -1};
    COLORREF m_crPointer = RGB(255, 255, 255);
    COLORREF m_crBack;
    BOOL m_bOwnerFlag = TRUE;
    HPALETTE m_hPalette = nullptr;
    bool m_bDragging = false;
    bool m_bFocus = false;
    BOOL m_bLocked = FALSE;
    bool m_bPointerKnown = false;   // the first paint sized the radius and centre
    UINT m_nMouseFlags = 0;
    CPoint m_ptRightClick{-1, -1};
    bool m_bWrapLow = false;        // the cursor crossed the bottom from the left side
    bool m_bWrapHigh = false;       // ... from the right side
};
