#pragma once
// The seven controls besides the cluster. They differ in their construction defaults, their
// layout and (with the window library) their pictures and mouse handling: the slider and knob
// turn pointer movement into values, the button toggles, the LED, meter, text and image only
// show. Each starts with its kind's colours and skins.
// Thread: user-interface thread only.
#include <climits>

#include "panels/WidgetCtl.h"

class CWButton : public CWidgetCtl
{
public:
    explicit CWButton(CWidget* pWidget);
    int GetKind() const override { return kControlButton; }
    CSharedBitmap GetDefaultForeground() const override;
    CSharedBitmap GetDefaultBackground() const override;
};

class CWKnob : public CWidgetCtl
{
public:
    explicit CWKnob(CWidget* pWidget);
    int GetKind() const override { return kControlKnob; }
    CSharedBitmap GetDefaultForeground() const override;
    CSharedBitmap GetDefaultBackground() const override;
};

class CWSlider : public CWidgetCtl
{
public:
    // The thumb's length along the track without a thumb image.
    static constexpr int kPlainThumbSize = 13;

    explicit CWSlider(CWidget* pWidget);
    int GetKind() const override { return kControlSlider; }
    CSharedBitmap GetDefaultForeground() const override;
    int GetThumbSize() const { return m_nThumbSize; }
    int GetLastPointerPos() const { return m_nLastPointerPos; }

private:
    int m_nThumbSize = kPlainThumbSize;
    int m_nLastPointerPos = INT_MIN;   // none: no move handled since the pointer came
};

class CWLed : public CWidgetCtl
{
public:
    explicit CWLed(CWidget* pWidget);
    int GetKind() const override { return kControlLed; }
};

class CWMeter : public CWidgetCtl
{
public:
    explicit CWMeter(CWidget* pWidget);
    int GetKind() const override { return kControlMeter; }
};

// A text's caption is its content: it has no bands, and its body is the whole control (less
// the frame when it has one).
class CWText : public CWidgetCtl
{
public:
    explicit CWText(CWidget* pWidget);
    int GetKind() const override { return kControlText; }
    void SetRect(int x, int y, int nWidth, int nHeight) override;
};

class CWImage : public CWidgetCtl
{
public:
    explicit CWImage(CWidget* pWidget) : CWidgetCtl(pWidget) {}
    int GetKind() const override { return kControlImage; }
    void SetRect(int x, int y, int nWidth, int nHeight) override;
};
