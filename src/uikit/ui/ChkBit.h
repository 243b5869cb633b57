#pragma once
// The small push and toggle buttons of the views' button rows, the transport bar and the
// panels: a bitmap or a caption on a face that shows checked and pressed states, optionally
// blinking while checked (the picture hidden a quarter of every second), repeating while held
// (a click at the press, 500 ms later, then every 50 ms), reporting a double-click, and set by
// the framework's update handlers through CChkBitCmdUI at every idle cycle of its frame.
// The buttons post WM_COMMAND to their owner: the click (code 0) and the double-click (5); the
// right button's release posts 8 to the parent.
// A button whose style has any of the bits 0xB toggles its check at each click; the others pop
// up again. BM_GETIMAGE and BM_SETIMAGE read and change a bitmap button's picture.
// Thread: user-interface thread.
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/Palette.h"

class CDC;
class CFont;

class CChkBit : public CWnd
{
public:
    // nKind 1 draws the window text; any other kind draws a bitmap.
    CChkBit(int nKind, BOOL bDoubleClick);
    ~CChkBit() override;

    // WS_BORDER in dwStyle asks for a 3-D edge, drawn by the button. The bitmap is the resource
    // nBitmapId, or hBitmap when given (the caller keeps it).
    BOOL Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, UINT nBitmapId,
                HBITMAP hBitmap);
    BOOL Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, UINT nBitmapId);

    // Nothing when unchanged; otherwise checked and pressed become the state, a blinking button
    // starts or stops blinking, and the button repaints.
    virtual void SetCheck(BOOL bCheck);
    BOOL GetCheck() const { return m_bChecked; }
    BOOL IsDown() const { return m_bDown; }
    void SetCheckedBitmapId(UINT nId) { m_nCheckedBitmapId = nId; }
    // The caller keeps the bitmap.
    void SetCheckedBitmap(HBITMAP hBitmap) { m_hCheckedBitmap = hBitmap; }
    void SetBlinking(BOOL bBlinking) { m_bBlinking = bBlinking; }
    void SetAutoRepeat(BOOL bAutoRepeat) { m_bAutoRepeat = bAutoRepeat; }
    // Whether the button follows its frame's update handlers; on at first.
    void SetCmdUIUpdate(BOOL bUpdate) { m_bCmdUI = bUpdate; }
    void SetPalette(HPALETTE hPalette) { m_hPalette = hPalette; }
    // Whether the blink hides the content now.
    bool IsContentHidden() const { return m_bBlinking && m_bChecked && m_nBlinkPhase == 0; }

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnRButtonUp(UINT nFlags, CPoint point) override;
    void OnTimer(UINT_PTR nIDEvent) override;

    // Face, content and edge; a subclass may paint its own.
    virtual void Draw(CDC& dc, const CRect& rcClient);
    void DrawContent(CDC& dc, const CRect& rcClient);
    void DrawEdge(CDC& dc, const CRect& rcClient);
    void Repaint(BOOL bErase);
    void Cancel();
    // The release of a press: inside the button it toggles or pops up and posts the click;
    // outside it cancels.
    void ReleaseInside(CPoint point);
    void StopRepeat();
    bool IsInside(CPoint point) const;
    bool TogglesOnClick() const;

    int m_nKind;
    BOOL m_bDoubleClick;
    bool m_bEdge = false;
    BOOL m_bBlinking = FALSE;
    int m_nBlinkPhase = 0;
    BOOL m_bAutoRepeat = FALSE;
    bool m_bRepeatFired = false;
    bool m_bRepeating = false;
    bool m_bFirstRepeatDelay = false;
    CPoint m_ptLastMove{0, 0};
    CFont* m_pFont = nullptr;
    HPALETTE m_hPalette = nullptr;
    UINT m_nBitmapId = 0;
    HBITMAP m_hBitmap = nullptr;
    UINT m_nCheckedBitmapId = 0;
    HBITMAP m_hCheckedBitmap = nullptr;
    BOOL m_bChecked = FALSE;
    BOOL m_bDown = FALSE;
    BOOL m_bStateAtPress = FALSE;
    bool m_bDoubleClicked = false;
    BOOL m_bCmdUI = TRUE;
};

// The command-UI item through which the update handlers set a CChkBit.
class CChkBitCmdUI : public CCmdUI
{
public:
    explicit CChkBitCmdUI(CChkBit* pButton) : m_pButton(pButton) {}
    void Enable(BOOL bOn = TRUE) override;
    void SetCheck(int nCheck = 1) override;
    void SetText(LPCTSTR lpszText) override;

private:
    CChkBit* m_pButton;
};

// A base for owner-painted two-state buttons: a subclass paints it in Draw. Compared with
// CChkBit it reports a change of state (0x8000), the press (0x201) and the release (0x202), may
// ignore the mouse or toggle at the press, toggles with Enter, and passes Enter, Tab, Escape
// and the Applications key to its parent as 0x100.
class CToggleButton : public CChkBit
{
public:
    CToggleButton() : CChkBit(0, TRUE) {}

    void SetCheck(BOOL bCheck) override;
    void SetAcceptsMouse(BOOL bAccepts) { m_bAcceptsMouse = bAccepts; }
    void SetToggleOnPress(BOOL bToggle) { m_bToggleOnPress = bToggle; }
    // The font's text height plus external leading (at least 8), from WM_SETFONT.
    int GetLineHeight() const { return m_nLineHeight; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnRButtonUp(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;

    BOOL m_bAcceptsMouse = TRUE;
    BOOL m_bToggleOnPress = FALSE;
    UINT m_nMouseFlags = 0;
    int m_nLineHeight = 8;
};
