#pragma once
// The console controls that have no window of their own: the strip paints them, hit-tests them,
// tells them their rectangle in its client area and sets their focused flag. A painted button is
// a two-state switch; the arm button is the record-arm switch, whose parameter may change on any
// thread; the painted horizontal fader is a slider drawn from the shared control bitmaps.
// Values are clamped into the interval the range limits span, whichever limit is larger.
// Thread: user-interface thread, except the arm button's sink set-value operation (any thread:
// it stores the value atomically and hands the apply to the deferred-notification object).
#include <atomic>

#include "console/ui/ConsoleControl.h"
#include "platform/ui/CRect.h"
#include "platform/ui/Palette.h"

class CDC;

class CConsolePaintedButton : public CZentConsoleControl
{
public:
    CConsolePaintedButton();

    // Clamped into the range limits; the strip hears kControlChangedByParameter for source 3,
    // nothing for source 2 and kControlChangedByUser for any other.
    float SetValue(float fValue, EConsoleChangeSource source) override;
    float GetValue() override { return m_fValue.load(); }
    // Each end clamped to 0..1.
    void SetRange(float fLow, float fHigh) override;
    void GetRange(float* pLow, float* pHigh) override;
    HRESULT SetRangeLimits(float fLow, float fHigh) override;
    void SetDefaultValue(float) override {}
    float GetDefaultValue() override { return 0.0f; }

    // The button's rectangle in the strip's client area.
    void SetRect(const CRect& rect) { m_rect = rect; }
    const CRect& GetRect() const { return m_rect; }

protected:
    // Stores without telling the strip.
    void StoreValue(float fValue) { m_fValue.store(fValue); }

private:
    std::atomic<float> m_fValue{0.0f};   // written by the arm button's first update on any thread
    float m_fHigh = 1.0f;
    float m_fLow = 0.0f;
    CRect m_rect;
};

class CConsoleArmButton final : public CConsolePaintedButton
{
public:
    // Registers the sink with the deferred-notification object; the destructor disconnects and
    // removes it, so no posted apply reaches a button that is gone.
    CConsoleArmButton();
    ~CConsoleArmButton() override;

    void GetRange(float* pLow, float* pHigh) override;

protected:
    // The first update only stores the value; later ones that differ keep it pending and have
    // it applied on the user-interface thread (at once when called there).
    HRESULT OnParameterValue(float fValue) override;
    HRESULT OnDeferredUpdate() override;

private:
    std::atomic<float> m_fPending{0.0f};
    std::atomic<bool> m_bFirstUpdate{true};
};

class CConsolePaintedHorizontalFader final : public CZentConsoleControl
{
public:
    // Holds a reference on the shared control bitmaps for as long as it lives.
    CConsolePaintedHorizontalFader();
    ~CConsolePaintedHorizontalFader() override;

    // Clamped into the range limits and reported to the strip as the painted button does.
    float SetValue(float fValue, EConsoleChangeSource source) override;
    float GetValue() override { return m_fValue; }
    // Stored as given.
    void SetRange(float fLow, float fHigh) override;
    void GetRange(float* pLow, float* pHigh) override;
    void SetDefaultValue(float) override {}
    float GetDefaultValue() override { return m_fDefault; }
    // The thumb is drawn in this colour from the next paint; the control's rectangle in the
    // strip window is invalidated.
    void SetColor(COLORREF crColor) override;
    void SetFocus() override;
    // The strip hears of the new state.
    void SetLocked(BOOL bLocked) override;
    BOOL IsLocked() override { return m_bLocked; }

    void SetPalette(HPALETTE hPalette) { m_hPalette = hPalette; }
    HPALETTE GetPalette() const { return m_hPalette; }
    COLORREF GetColor() const { return m_crColor; }
    void SetRect(const CRect& rect) { m_rect = rect; }
    const CRect& GetRect() const { return m_rect; }

    // Draws into pDC, whose origin is the control's top-left corner.
    void Paint(CDC* pDC);
    // The thumb's x in the strip's client area: from the inner start (left + 5) over the travel
    // (right - inner start - 7); the inner start when the range is empty.
    int ValueToX() const;
    // The value at x (kept between the inner start and right - 7), set with source 0.
    void SetValueFromX(int x);

private:
    int InnerStart() const { return m_rect.left + 5; }
    int Travel() const { return m_rect.right - InnerStart() - 7; }

    float m_fValue = 0.0f;
    float m_fHigh = 0.0f;
    float m_fLow = 0.0f;
    const float m_fDefault = 0.0f;
    BOOL m_bLocked = FALSE;
    HPALETTE m_hPalette = nullptr;
    COLORREF m_crColor = kConsoleDefaultColor;
    CRect m_rect;
};
