#pragma once
// Drawing panel widgets and their controls on a device context in panel coordinates (the
// panel window sets the context's origin to its scroll position): the full paint of a widget
// tree, a control's own picture, the redraw after a value change, the printed value (or a
// previewed one) and caption, the background a cluster lays under its children, and the
// stipple over disabled controls. Each control kind's picture is in ControlPictures.cpp.
// Thread: user-interface thread only.
#include "platform/base/Types.h"

class CDC;
class CWidget;
class CWidgetCtl;

// The widget and, for a cluster, its children back to front (index 0 ends in front), with the
// disabled stipple over a disabled cluster. pClip (null: everything) is the area to repaint.
void PaintWidget(CDC& dc, CWidget& widget, const RECT* pClip);
// The control's frame, picture, value and caption, and the stipple when it is disabled.
void PaintControl(CDC& dc, CWidgetCtl& control, const RECT* pClip);
// The control's own picture.
void DrawControl(CDC& dc, CWidgetCtl& control);
// After the widget's value changed from nOldValue: what changed, sparing the widgets in front.
void DrawControlChange(CDC& dc, CWidgetCtl& control, int nOldValue);
// The value printed in the value band: the widget's, or nValue in its place.
void DrawControlValue(CDC& dc, CWidgetCtl& control);
void DrawControlValueOf(CDC& dc, CWidgetCtl& control, int nValue);
void DrawControlCaption(CDC& dc, CWidgetCtl& control);
// The parent cluster's background under rect (a cluster's own, for a cluster control).
void PaintBackgroundRequest(CDC& dc, const CWidgetCtl& control, const RECT& rect);
// Blackens every pixel of an 8 x 8 pattern of rows 44 and 11 (hexadecimal), leaving the rest.
void LayDisabledStipple(CDC& dc, const RECT& rect);

// While one lives, drawing on its context leaves out the visible widgets in front of the
// control's widget (its siblings before it, and its clusters' siblings up to the root).
class CCoveringExcluded
{
public:
    CCoveringExcluded(CDC& dc, const CWidgetCtl& control);
    ~CCoveringExcluded();
    CCoveringExcluded(const CCoveringExcluded&) = delete;
    CCoveringExcluded& operator=(const CCoveringExcluded&) = delete;

private:
    CDC& m_dc;
    bool m_bOwner;
};
// Sets the clip back to what the innermost CCoveringExcluded leaves, narrowed to pNarrow.
void RestoreControlClip(CDC& dc, const RECT* pNarrow = nullptr);
