#pragma once
// The vertical bitmap fader of the console and the track-view strips: a float value between a
// minimum and a maximum, kept by the mouse and keys between a lower and an upper limit unless
// Ctrl is held, shown as a thumb on a track (the top is the maximum). CMFC_Fader holds the
// behaviour and draws nothing; CMFC_Fader2 draws it over a background that its owner supplies,
// with a scale of marks (CMarkings) drawn onto that background once.
// A fader whose minimum equals its maximum keeps its thumb at the minimum end and its value at
// the minimum.
// Reports with WM_COMMAND (ControlConventions.h): mouse gestures sent, keys and SetValue posted.
// Thread: user-interface thread.
#include <vector>

#include "platform/base/CString.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/Palette.h"
#include "uikit/ui/ControlDrawing.h"

class CDC;

class CMFC_Fader : public CWnd, public CFaderRange
{
public:
    CMFC_Fader();
    ~CMFC_Fader() override;

    // Stores all five as given; nothing is recomputed or repainted.
    void SetRange(float fMin, float fMax, float fValue, float fLower, float fUpper);
    // Clamped to the limits. A change moves the thumb, repaints the bands it left and entered
    // and posts 0x8000; no change posts 0x8000 only with bNotifyAlways. Nothing without a window.
    virtual void SetValue(float fValue, BOOL bNotifyAlways = FALSE);
    void SetColor(COLORREF crColor);
    COLORREF GetColor() const { return m_crColor; }
    void SetPalette(HPALETTE hPalette) { m_hPalette = hPalette; }
    void SetLocked(BOOL bLocked);
    BOOL GetLocked() const { return m_bLocked; }
    // FALSE until a right click was made; then the point in client coordinates.
    BOOL GetRightClickPoint(CPoint& point) const;
    // The thumb's position in pixels from the top, as last computed.
    int GetThumbPos() const { return m_nPos; }

protected:
    // The track, known after the first paint: thumb positions of the maximum and the minimum.
    void SetTrack(int nTop, int nBottom);
    int PosFromValue(float fValue) const;
    // Clamped to the limits unless bIgnoreLimits (Ctrl held).
    float ValueFromPos(int nPos, bool bIgnoreLimits) const;
    // A press within 17 pixels of the thumb and in the 20 pixels left of the centre.
    bool IsOnThumb(CPoint point) const;

    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;

    int m_nPos = 50;
    int m_nTop = 0;
    int m_nBottom = 0;
    bool m_bDragging = false;
    int m_nGrabOffset = 0;        // thumb position minus mouse y at the grab; 0 after a jump
    int m_nPressY = 0;
    UINT m_nMouseFlags = 0;
    float m_fFineFactor = 4.0f;
    bool m_bFocus = false;
    BOOL m_bLocked = FALSE;
    CPoint m_ptRightClick{-1, -1};
    COLORREF m_crColor = RGB(196, 0, 0);
    HPALETTE m_hPalette = nullptr;
};

// The scale of a fader: a title and marks, each a text at a value. Style 1 is written in the
// symbol font, 0 and 2 in the scale font.
class CMarkings
{
public:
    struct CMark
    {
        CString strText;
        float fValue = 0.0f;
        int nStyle = 0;
    };
    void SetTitle(LPCTSTR pszTitle) { m_strTitle = pszTitle ? pszTitle : ""; }
    const CString& GetTitle() const { return m_strTitle; }
    void SetMarkCount(int nCount);
    // Ignored for an index outside the marks.
    void SetMark(int nIndex, LPCTSTR pszText, float fValue, int nStyle);
    const std::vector<CMark>& GetMarks() const { return m_marks; }

protected:
    CString m_strTitle;
    std::vector<CMark> m_marks;
};

class CMFC_Fader2 : public CMFC_Fader, public CMarkings
{
public:
    CMFC_Fader2();
    ~CMFC_Fader2() override;

    // Clamped into the range, whichever of minimum and maximum is larger.
    void SetDefault(float fDefault);
    float GetDefault() const { return m_fDefault; }
    // The owner's background (it stays the owner's); the scale is drawn onto it at the next
    // paint. Null paints the face colour instead.
    void SetBackground(CBitmap* pBackground);

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;

private:
    void DrawScale(CDC* pDC, int nClientRight, int nBackgroundWidth);

    float m_fDefault = 0.0f;
    bool m_bPressOnThumb = false;
    CBitmap* m_pBackground = nullptr;
    bool m_bScaleDrawn = false;
};
