#pragma once
// The console controls that are windows: a drawing control of the base library joined with the
// console control, whose operations they map onto the drawing control. Before the drawing
// control handles a message they add the touch glue: the left button and the keypad's plus and
// minus keys hold an edit gesture on the parameter from press to release, and a paint while
// the transport plays first reads the parameter's value into the cached value.
// Setting a value through SetValue always posts the drawing control's value-changed
// notification (WM_COMMAND to the parent), even when the position did not change.
// Thread: user-interface thread.
#include <utility>

#include "console/ui/ConsoleControl.h"
#include "uikit/ui/MFCFader.h"
#include "uikit/ui/MFCKnob.h"
#include "uikit/ui/MFCPanFader.h"
#include "uikit/ui/ZoomFader.h"

// The glue over drawing control TDrawing; explicitly made for the five drawing controls.
template <class TDrawing>
class CConsoleWindowControl : public TDrawing, public CZentConsoleControl
{
protected:
    template <class... Args>
    explicit CConsoleWindowControl(Args&&... args) : TDrawing(std::forward<Args>(args)...)
    {
    }

    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    // A tool tip asking the control for its text is passed on to the strip, with the
    // control's window as the tool (TTF_IDISHWND), so that the strip words the tip.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

// A fader, slider or knob: the console operations map onto the drawing control's position,
// minimum and maximum, default, colour and lock.
template <class TDrawing>
class CConsoleRangeControl : public CConsoleWindowControl<TDrawing>
{
public:
    float SetValue(float fValue, EConsoleChangeSource source) override;
    float GetValue() override { return TDrawing::GetValue(); }
    void SetRange(float fLow, float fHigh) override;
    void GetRange(float* pLow, float* pHigh) override;
    // Clamped into the range.
    void SetDefaultValue(float fValue) override { TDrawing::SetDefault(fValue); }
    float GetDefaultValue() override { return TDrawing::GetDefault(); }
    void SetColor(COLORREF crColor) override;
    void SetFocus() override { CWnd::SetFocus(); }
    void SetLocked(BOOL bLocked) override;
    BOOL IsLocked() override { return TDrawing::GetLocked(); }
};

// The volume fader; it also leaves its parameter when its window is destroyed.
class CZentConsoleFader final : public CConsoleRangeControl<CMFC_Fader2>
{
public:
    // The fader's own five-value set-up next to the console's two-value SetRange.
    using CConsoleRangeControl::SetRange;
    using CMFC_Fader::SetRange;
    // The decibel scale of a volume fader over fader steps 0..127: 13 marks, unity on step 101.
    void ShowVolumeScale();

protected:
    void OnDestroy() override;
};

class CZentConsolePanFader final : public CConsoleRangeControl<CMFC_PanFader2>
{
};

// The send-level slider.
class CZentConsoleHorzFader final : public CConsoleRangeControl<CMFC_HorzFader>
{
};

class CZentConsoleKnob final : public CConsoleRangeControl<CMFC_Knob2>
{
};

// The zoom fader of a strip section. Its value-changed notification is 0x8001; it takes no
// focus and no lock.
class CZentConsoleZoomFader final : public CConsoleWindowControl<CZoomFader>
{
public:
    // The console's zoom fader: range 0 to 1 at 0, no label, the tip "(?)" and the button-text
    // colour for its text; its owner then gives it the range it shows.
    CZentConsoleZoomFader();
    // The zoom fader's own construction arguments.
    template <class... Args>
    explicit CZentConsoleZoomFader(Args&&... args) : CConsoleWindowControl(std::forward<Args>(args)...)
    {
    }

    float SetValue(float fValue, EConsoleChangeSource source) override;
    float GetValue() override { return CZoomFader::GetValue(); }
    // No repaint.
    void SetRange(float fLow, float fHigh) override;
    void GetRange(float* pLow, float* pHigh) override;
    void SetDefaultValue(float fValue) override { CZoomFader::SetDefault(fValue); }
    float GetDefaultValue() override { return CZoomFader::GetDefault(); }
    // The bar's colour, except that the button-face colour is stored as 0.
    void SetColor(COLORREF crColor) override;
    // The console gives a zoom fader no focus.
    void SetFocus() override {}
};

extern template class CConsoleWindowControl<CMFC_Fader2>;
extern template class CConsoleWindowControl<CMFC_PanFader2>;
extern template class CConsoleWindowControl<CMFC_HorzFader>;
extern template class CConsoleWindowControl<CMFC_Knob2>;
extern template class CConsoleWindowControl<CZoomFader>;
extern template class CConsoleRangeControl<CMFC_Fader2>;
extern template class CConsoleRangeControl<CMFC_PanFader2>;
extern template class CConsoleRangeControl<CMFC_HorzFader>;
extern template class CConsoleRangeControl<CMFC_Knob2>;
