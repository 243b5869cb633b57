#pragma once
// Each control kind's own picture, plain or with its bitmaps when the panel shows the
// decorated look, and the slider's and knob's redraws of a value change, which touch only
// the thumb areas or the pointer.
// Thread: user-interface thread only.
class CDC;
class CWButton;
class CWImage;
class CWKnob;
class CWLed;
class CWMeter;
class CWSlider;
class CWText;

void DrawButton(CDC& dc, CWButton& button);
void DrawKnob(CDC& dc, CWKnob& knob);
void DrawKnobChange(CDC& dc, CWKnob& knob, int nOldValue);
void DrawSlider(CDC& dc, CWSlider& slider);
void DrawSliderChange(CDC& dc, CWSlider& slider, int nOldValue);
void DrawLed(CDC& dc, CWLed& led);
void DrawMeter(CDC& dc, CWMeter& meter);
void DrawTextControl(CDC& dc, CWText& text);
void DrawImageControl(CDC& dc, CWImage& image);
