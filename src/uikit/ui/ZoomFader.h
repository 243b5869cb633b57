#pragma once
// The compact value bar of the views' zoom controls and the console strips: a flat bar filled
// in proportion to a value on a linear or logarithmic scale, optionally with a minus and a
// plus button at its ends and a label. A plain press opens a larger pop-up fader beside it
// (CZoomedFader, or CJogFader when set to jog) whose whole length is the travel; its release
// closes the pop-up and puts the cursor back on the bar at the new value.
// Everything is posted to the owner (the owner window, else the parent) as WM_COMMAND with the
// codes below; Tab and the keys' 0x8001 and 0x100 go to the parent.
// A logarithmic scale needs a positive minimum and maximum: otherwise the fader is linear.
// The end buttons step on the window layer's clock: once at the press, again 500 ms later,
// then every 50 ms while the button is held over them.
// Thread: user-interface thread.
#include "platform/base/CString.h"
#include "platform/ui/CWnd.h"
#include "uikit/ui/MFCFader.h"
#include "uikit/ui/OurToolTipCtrl.h"

constexpr WORD kZoomNotifyEnd = 0x8000;
constexpr WORD kZoomNotifyValue = 0x8001;
constexpr WORD kZoomNotifyStart = 0x8002;
constexpr WORD kZoomNotifyRightUp = 0x8003;
constexpr WORD kZoomNotifyRightStep = 0x8004;
constexpr WORD kZoomNotifyMove = 0x8005;
constexpr WORD kZoomNotifyCancel = 0x8006;
constexpr WORD kZoomNotifyTab = 0x80EA;
constexpr WORD kZoomNotifyShiftTab = 0x80EB;

class CZoomPopup;

class CZoomFader : public CWnd, public CMarkings
{
public:
    // fStep 0: 5 % of the range. nPlacement 0 to 4 places the pop-up (4: beside the bar, away
    // from the screen's nearer edges).
    CZoomFader(float fMin, float fMax, float fLower, float fUpper, float fValue, float fDefault, BOOL bLogarithmic,
               BOOL bHorizontal, LPCTSTR pszLabel, LPCTSTR pszText2, BOOL bPopup, COLORREF crExtra, COLORREF crBar,
               BOOL bBipolar, BOOL bSwapAxis, BOOL bEndButtons, BOOL bToolTip, float fStep, int nPlacement,
               BOOL bRefocusOnRelease, COLORREF crLabelText, BOOL bShowLabel);
    ~CZoomFader() override;

    // Stored unclamped; with a window, posts 0x8001 when bNotify and repaints.
    void SetValue(float fValue, BOOL bNotify);
    float GetValue() const { return m_fValue; }
    float GetMin() const { return m_fMin; }
    float GetMax() const { return m_fMax; }
    float GetLower() const { return m_fLower; }
    float GetUpper() const { return m_fUpper; }
    float GetDefault() const { return m_fDefault; }
    // Stored as given, without a repaint; a logarithmic scale turns linear when either end is
    // not positive.
    void SetMinMax(float fMin, float fMax);
    // Stored as given.
    void SetDefault(float fDefault) { m_fDefault = fDefault; }
    float GetStep() const { return m_fStep; }
    void SetBarColor(COLORREF crBar);
    COLORREF GetBarColor() const { return m_crBar; }
    void SetTextColor(COLORREF crText);
    const CString& GetLabel() const { return m_strLabel; }
    // The jog pop-up instead of the zoomed one.
    void SetJog(BOOL bJog) { m_bJog = bJog; }
    BOOL IsLogarithmic() const { return m_bLogarithmic; }
    BOOL IsHorizontal() const { return m_bHorizontal; }
    bool IsVerticalDragAxis() const { return (!m_bHorizontal) != (m_bSwapAxis != FALSE); }

    // The value's place along the bar, 0..1 for values in the range.
    float GetPosition() const;
    float GetPositionOf(float fValue) const;
    // The value at a place along the bar; the inverse of GetPositionOf.
    float ValueAt(float fPosition) const;
    // The open pop-up, or null.
    CWnd* GetPopup() const;
    // The tooltip's text: the label, cut to 79 characters.
    CString GetToolTipText() const;
    // The screen rectangle whose top-left corner a pop-up starts from, before it is kept on
    // the screen.
    CRect PopupStartRect() const;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnRButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    friend class CZoomPopup;
    enum EButton { kNoButton, kMinusButton, kPlusButton };

    int Length() const { return m_bHorizontal ? m_rcClient.Width() : m_rcClient.Height(); }
    int Thickness() const { return m_bHorizontal ? m_rcClient.Height() : m_rcClient.Width(); }
    EButton HitButton(CPoint point) const;
    void OpenPopup();
    void DestroyPopup();
    void StartStepLoop(EButton button, bool bRightButton);
    void Step();
    void EndStepLoop();
    void HandleLeftUp();
    void HandleRightUp();
    void HandleMove(const CPoint* pPoint, UINT nFlags);
    void HandleCancel();
    void DrawHorizontal(CDC& dc);
    void DrawVertical(CDC& dc);
    void DrawButton(CDC& dc, CRect rcButton, bool bPressed, bool bPlus);

    float m_fMin;
    float m_fMax;
    float m_fLower;
    float m_fUpper;
    float m_fValue;
    float m_fStartValue;
    float m_fDefault;
    float m_fStep;
    BOOL m_bLogarithmic;
    BOOL m_bHorizontal;
    BOOL m_bSwapAxis;
    BOOL m_bPopup;
    BOOL m_bJog = FALSE;
    BOOL m_bEndButtons;
    BOOL m_bBipolar;
    BOOL m_bToolTip;
    BOOL m_bShowLabel;
    BOOL m_bRefocusOnRelease;
    int m_nPlacement;
    COLORREF m_crBar;
    COLORREF m_crLabelText;
    COLORREF m_crExtra;
    CString m_strLabel;
    CString m_strText2;

    CRect m_rcClient;
    bool m_bDragging = false;
    bool m_bMinusPressed = false;
    bool m_bPlusPressed = false;
    bool m_bFocus = false;
    bool m_bLabelPlaced = false;
    CPoint m_ptLabel;
    float m_fStartPosition = 0.0f;
    CPoint m_ptPress;
    CZoomPopup* m_pPopup = nullptr;
    COurToolTipCtrl m_toolTip;

    // The end buttons' step loop.
    EButton m_stepButton = kNoButton;
    bool m_bStepRight = false;
    bool m_bStepFirstDelay = false;
    CPoint m_ptLastMove{-1, -1};
};

// The pop-up faders: a window owned by the zoom fader, kept on the screen of the fader, with the
// cursor confined to it while it lives; releasing a button posts 0x8000 to the fader, Escape
// and WM_CANCELMODE post 0x8006.
class CZoomPopup : public CWnd
{
public:
    explicit CZoomPopup(CZoomFader* pFader) : m_pFader(pFader) {}
    // Creates the pop-up at rcStart's top-left corner, moved onto the screen, and takes the
    // capture, the focus and the cursor.
    BOOL CreatePopup(const CRect& rcStart);
    // The pop-up's size for its fader.
    CSize PopupSize() const;
    // The travel along the drag axis: its start (the minimum's pixel) and length.
    int TravelStart() const;
    int TravelLength() const;

protected:
    void PostNcDestroy() override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnRButtonUp(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Where the cursor starts, in client coordinates, and where the confinement lies.
    virtual CPoint StartCursor() const = 0;
    virtual CRect Confinement() const;
    // Called once the pop-up holds the capture and the focus.
    virtual void OnStarted() {}
    virtual void DrawMarks(CDC&) {}
    void Finish(WORD nCode);
    void PostToFader(WORD nCode);
    void DrawFrameAndSlot(CDC& dc, int nFilledFrom, int nFilledTo);
    int FontHeight() const { return 12; }

    CZoomFader* m_pFader;
    CFont m_font;
    bool m_bReady = false;   // mouse moves count from now
    bool m_bFinished = false;
};

class CZoomedFader : public CZoomPopup
{
public:
    using CZoomPopup::CZoomPopup;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnPaint() override;
    CPoint StartCursor() const override;
    void DrawMarks(CDC& dc) override;
};

class CJogFader : public CZoomPopup
{
public:
    using CZoomPopup::CZoomPopup;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    CPoint StartCursor() const override;
    CRect Confinement() const override;
    void OnStarted() override;

private:
    // The strip the cursor is kept in, in client coordinates; empty across a horizontal axis.
    CRect Strip() const;
};
