#pragma once
// The seven controls besides the cluster. They differ in their construction defaults, their
// layout and (with the window library) their pictures and mouse handling: the slider and knob
// turn pointer movement into values, the button toggles, the LED, meter, text and image only
// show. Each starts with its kind's colours and skins.
// Thread: user-interface thread only.
#include <climits>
#include <string>

#include "panels/WidgetCtl.h"

class CWButton : public CWidgetCtl
{
public:
    explicit CWButton(CWidget* pWidget);
    int GetKind() const override { return kControlButton; }
    CSharedBitmap GetDefaultForeground() const override;
    CSharedBitmap GetDefaultBackground() const override;
    // A click toggles between the group's ends (with Shift, between this control's range
    // ends, this widget alone); the button takes no capture and ignores moves.
    void OnButtonDown(IPanelWindow& window, BOOL bDoubleClick, int x, int y,
                      UINT nFlags) override;
    void OnButtonUp(IPanelWindow& window, int x, int y, UINT nFlags) override;
};

class CWKnob : public CWidgetCtl
{
public:
    explicit CWKnob(CWidget* pWidget);
    int GetKind() const override { return kControlKnob; }
    CSharedBitmap GetDefaultForeground() const override;
    CSharedBitmap GetDefaultBackground() const override;

    // Where the pointer's tip is for the value around the centre (cx, cy): range end a points
    // down and left, b down and right, sweeping 270 degrees clockwise through the top.
    POINT ValueToPoint(int nValue, int cx, int cy) const;
    // The value the direction from the body's centre to the point stands for; the dead zone
    // below the centre splits at straight down.
    int PointToValue(int x, int y) const;
    POINT GetCentre() const;
    // The value the pointer shows: the widget's, limited to the range; a disabled knob shows
    // half the range's width.
    int GetShownValue() const;
    int GetPreviewValue() const { return m_nPreview; }

    void OnButtonDown(IPanelWindow& window, BOOL bDoubleClick, int x, int y,
                      UINT nFlags) override;
    void OnMouseMove(IPanelWindow& window, int x, int y, UINT nFlags, BOOL bForce) override;
    void OnButtonUp(IPanelWindow& window, int x, int y, UINT nFlags) override;
    void OnCancel(IPanelWindow& window) override;

private:
    int m_nPreview = 0;   // the value a click would set, while the pointer hovers
};

class CWSlider : public CWidgetCtl
{
public:
    // The thumb's length along the track without a thumb image.
    static constexpr int kPlainThumbSize = 13;

    explicit CWSlider(CWidget* pWidget);
    int GetKind() const override { return kControlSlider; }
    CSharedBitmap GetDefaultForeground() const override;
    // The base layout, then the thumb's length (from the thumb image's proportions when the
    // panel shows it) and the track: a rail 4 pixels thick across the body's middle, ending
    // half a thumb and one pixel inside each end.
    void SetRect(int x, int y, int nWidth, int nHeight) override;
    int GetThumbSize() const { return m_nThumbSize; }
    const RECT& GetTrack() const { return m_track; }
    int GetLastPointerPos() const { return m_nLastPointerPos; }
    int GetPreviewValue() const { return m_nPreview; }

    // The pixel on the track for the value, and back (range end a for an empty track).
    int ValueToPos(int nValue) const;
    int PosToValue(int nPos) const;
    // The value the thumb shows: limited to the range, range end a when disabled.
    int GetShownValue(int nValue) const;
    // The rectangle the thumb covers at the value.
    RECT ThumbRect(int nValue) const;

    void OnButtonDown(IPanelWindow& window, BOOL bDoubleClick, int x, int y,
                      UINT nFlags) override;
    void OnMouseMove(IPanelWindow& window, int x, int y, UINT nFlags, BOOL bForce) override;
    void OnButtonUp(IPanelWindow& window, int x, int y, UINT nFlags) override;
    void OnCancel(IPanelWindow& window) override;

private:
    enum class EFineStep
    {
        kNone,      // not one pixel from the last position
        kAtEnd,     // the group's end is reached: the move is ignored
        kHeld,      // one unit moved while the thumb stays: the pointer went back
        kMoved      // one unit moved and the thumb moves too: the position decides
    };
    // Fine mode: a move of exactly one pixel changes the value by one unit.
    EFineStep TryFineStep(IPanelWindow& window, int nPos, int x, int y, int& nValue);

    RECT m_track{};
    int m_nThumbSize = kPlainThumbSize;
    int m_nLastPointerPos = INT_MIN;   // none: no move handled since the pointer came
    int m_nPreview = 0;                // the value a click would set, while hovering
};

class CWLed : public CWidgetCtl
{
public:
    explicit CWLed(CWidget* pWidget);
    int GetKind() const override { return kControlLed; }
    // A small LED's glint is two white pixels, a larger one's an arc.
    BOOL HasPixelGlint() const { return m_body.right - m_body.left - 1 <= 12; }
};

// A bar that fills the body from range end a's side in proportion to the value; no decay, no
// peak hold.
class CWMeter : public CWidgetCtl
{
public:
    explicit CWMeter(CWidget* pWidget);
    int GetKind() const override { return kControlMeter; }
    // The lit part of the body at the widget's value.
    RECT GetLitRect() const;
};

// A text's caption is its content: it has no bands, and its body is the whole control (less
// the frame when it has one).
class CWText : public CWidgetCtl
{
public:
    explicit CWText(CWidget* pWidget);
    int GetKind() const override { return kControlText; }
    void SetRect(int x, int y, int nWidth, int nHeight) override;
    // What the text shows: with a value source the caption as a format for the value ("%d",
    // "%%"), else the caption; the first "$TrackName$" becomes the target track's name.
    // At most 255 characters.
    std::string GetContent() const;
};

class CWImage : public CWidgetCtl
{
public:
    explicit CWImage(CWidget* pWidget) : CWidgetCtl(pWidget) {}
    int GetKind() const override { return kControlImage; }
    void SetRect(int x, int y, int nWidth, int nHeight) override;
};
