#pragma once
// A field that looks like an edit box but only shows a text: the tool bars, the transport bar
// and the strips edit its value themselves when it is clicked. It posts WM_COMMAND to its owner:
// 0 for a left click (and takes the focus), 0x100 for a key and 0x102 for a character. Focused,
// it shows inverted; otherwise its parent chooses the colours through WM_CTLCOLOREDIT.
// Thread: user-interface thread.
#include "platform/ui/CWnd.h"

class CDC;
class CFont;

class CFakeEdit : public CWnd
{
public:
    CFakeEdit() = default;
    ~CFakeEdit() override;

    // A client edge in dwExStyle is drawn by the control itself, unless a static edge is asked
    // too.
    BOOL Create(DWORD dwExStyle, LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // The last key or character.
    UINT GetLastKey() const { return m_nLastKey; }
    bool HasOwnEdge() const { return m_bOwnEdge; }

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;

    // A right-button press; the owners that offer a menu there override it.
    virtual void OnRightButton(CPoint) {}

private:

    CFont* m_pFont = nullptr;
    bool m_bOwnEdge = false;
    bool m_bFocus = false;
    UINT m_nLastKey = 0;
};
