#pragma once
// The horizontal bitmap sliders: the pan slider (CMFC_PanFader, the left end is the minimum),
// with a default value in CMFC_PanFader2, and the send-level fader CMFC_HorzFader, which draws
// the plain, reverb or chorus background by its title. A right button held during a drag moves
// the value in fine steps of the range by how far the mouse is pushed from a fixed anchor.
// The pan slider draws from the shared control bitmaps without holding them: its owner holds a
// reference for as long as it exists (LoadSharedBitmaps). The send fader holds one itself.
// A slider whose minimum equals its maximum keeps its thumb at the left end and its value at the
// minimum.
// Reports with WM_COMMAND (ControlConventions.h): mouse gestures sent, keys and SetValue posted.
// Thread: user-interface thread; one drag at a time for all sliders (the fine mode is shared).
#include "platform/base/CString.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/Palette.h"
#include "uikit/ui/ControlDrawing.h"

class CMFC_PanFader : public CWnd, public CFaderRange
{
public:
    // The sixth argument is not used.
    void Setup(float fMin, float fMax, float fValue, float fLower, float fUpper, int nUnused, COLORREF crColor,
               LPCTSTR pszTitle);
    // Clamped to the limits; a change repaints. Posts 0x8000 when changed or with bNotifyAlways.
    virtual void SetValue(float fValue, BOOL bNotifyAlways = FALSE);
    // The colour the pan thumb is tinted with (kNoColor: untinted); repaints.
    virtual void SetColor(COLORREF crColor);
    COLORREF GetColor() const { return m_crColor; }
    void SetPalette(HPALETTE hPalette) { m_hPalette = hPalette; }
    // The fine step, as a fraction of the range.
    void SetFineStep(float fStep) { m_fFineStep = fStep; }
    void SetLocked(BOOL bLocked);
    BOOL GetLocked() const { return m_bLocked; }
    BOOL GetRightClickPoint(CPoint& point) const;
    int GetThumbPos() const { return m_nPos; }
    const CString& GetTitle() const { return m_strTitle; }

protected:
    void SetTrack(int nLeft, int nRight);
    int PosFromValue(float fValue) const;
    float ValueFromPos(int nPos, bool bIgnoreLimits) const;
    bool IsOnThumb(CPoint point) const;
    // The tinted thumb of kind nKind for the colour, made through a DC of this control.
    CBitmap* TintedThumbFor(COLORREF crColor, int nKind);
    // The locked frame and the focus rectangle, shared by both looks.
    void DrawStateMarks(CDC& dc, const CRect& rcClient, COLORREF crNeutral, const CRect& rcFocus);

    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    // The value a Shift-click gives, and whether that ends the press (no drag follows).
    virtual float ShiftClickValue() const;
    virtual bool ShiftClickEndsPress() const { return false; }

    float m_fFineStep = 0.01f;
    int m_nPos = 50;
    int m_nLeft = 0;
    int m_nRight = 0;
    bool m_bDragging = false;
    int m_nGrabOffset = 0;
    int m_nPressX = 0;
    UINT m_nMouseFlags = 0;
    bool m_bFocus = false;
    BOOL m_bLocked = FALSE;
    CPoint m_ptRightClick{-1, -1};
    COLORREF m_crColor = 0xFF000000;
    HPALETTE m_hPalette = nullptr;
    CBitmap* m_pPanThumb = nullptr;    // the shared set's
    CString m_strTitle;
};

class CMFC_PanFader2 : public CMFC_PanFader
{
public:
    CMFC_PanFader2();
    // Clamped into the range, whichever of minimum and maximum is larger.
    void SetDefault(float fDefault);
    float GetDefault() const { return m_fDefault; }

protected:
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    float ShiftClickValue() const override { return m_fDefault; }
    bool ShiftClickEndsPress() const override { return true; }

    float m_fDefault = 0.0f;
    bool m_bPressOnThumb = false;
};

class CMFC_HorzFader : public CMFC_PanFader2
{
public:
    CMFC_HorzFader();
    ~CMFC_HorzFader() override;
    // Re-tints the send thumb too.
    void SetColor(COLORREF crColor) override;

    enum EBackground { kPlainBackground, kReverbBackground, kChorusBackground };
    // By the title: "horus" anywhere is the chorus look, else "ever" the reverb look.
    EBackground GetBackgroundKind() const;

protected:
    void OnPaint() override;

private:
    CBitmap* m_pHorzThumb = nullptr;   // the shared set's
};
