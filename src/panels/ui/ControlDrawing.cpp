/*
 * Paints panel widgets on a device context, either as a whole tree or as the smaller redraw after
 * a value change. PaintWidget walks the tree, PaintControl lays frame, picture, value and caption
 * over one another, and DrawControl picks the picture routine by control kind. In a full paint the
 * order of painting settles overlaps, while a change redraw stays off the widgets in front by
 * clipping. That clip rests on one shared pointer, g_pCovered, which the outermost
 * CCoveringExcluded sets and clears and RestoreControlClip reads.
 */
#include "panels/ui/ControlDrawing.h"

#include <string>

#include "foundation/ui/DrawHelpers.h"
#include "panels/Cluster.h"
#include "panels/Controls.h"
#include "panels/PanelDisplay.h"
#include "panels/Widget.h"
#include "panels/ui/ControlPictures.h"
#include "panels/ui/PanelFonts.h"
#include "panels/ui/SharedBitmapDrawing.h"
#include "platform/base/CRect.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"

namespace {

// The widget whose covering widgets are left out while a CCoveringExcluded lives.
const CWidget* g_pCovered = nullptr;

// Climbs from the widget to the root and at each level cuts out the visible siblings with a lower
// index than the branch it came from: for a widget at index 2, siblings 0 and 1. This has to agree
// with PaintWidget, which paints index 0 last.
void ExcludeCovering(CDC& dc, const CWidget& widget)
{
    const CWidget* pChild = &widget;
    for (const CWCluster* pCluster = pChild->GetParent(); pCluster;
         pChild = pCluster, pCluster = pCluster->GetParent()) {
        const int nIndex = pCluster->GetChildIndex(pChild);
        for (int i = 0; i < nIndex; ++i) {
            const CWidgetCtl* pFront = pCluster->GetChild(i)->GetControl();
            if (pFront && pFront->IsVisible())
                dc.ExcludeClipRect(&pFront->GetPosition());
        }
    }
}

// The text centred in the band, over the background in the band, clipped to clip.
void PrintInBand(CDC& dc, const CWidgetCtl& control, const RECT& band, const std::string& strText,
                 CFont* pFont, COLORREF color, const RECT& clip)
{
    // The background fills the band alone. The text may then run past the band's sides, since
    // DT_NOCLIP leaves the clip region as its only limit.
    PaintBackgroundRequest(dc, control, band);
    RestoreControlClip(dc, &clip);
    CFont* pOldFont = dc.SelectObject(pFont);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(color);
    RECT rect = band;
    dc.DrawText(strText.c_str(), static_cast<int>(strText.size()), &rect,
                DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
    dc.SelectObject(pOldFont);
    RestoreControlClip(dc);
}

// The band widened sideways to the parent cluster's rectangle less one pixel (to the
// control's own without a parent): a long value may overhang its control.
RECT OverhangClip(const CWidgetCtl& control, const RECT& band)
{
    const CWCluster* pParent = control.GetWidget() ? control.GetWidget()->GetParent() : nullptr;
    RECT limits = control.GetPosition();
    if (pParent && pParent->GetControl()) {
        limits = pParent->GetControl()->GetPosition();
        InflateRect(&limits, -1, -1);
    }
    // Only the sides are widened: with a parent from 10 to 110 and a band from 40 to 60, the clip
    // runs from 11 to 109 at the band's own height.
    return {limits.left, band.top, limits.right, band.bottom};
}

// A cluster control's own background under rect: its tiled image, else its parent's, else its
// colour.
void PaintClusterBackground(CDC& dc, const CWidgetCtl& cluster, const RECT& rect)
{
    const CWidget* pWidget = cluster.GetWidget();
    const CWCluster* pParent = pWidget ? pWidget->GetParent() : nullptr;
    if (cluster.DrawsBackgroundImage()) {
        const RECT& position = cluster.GetPosition();
        // Tiles start at the cluster's corner rather than at rect's, so that areas painted in
        // separate calls join up: a cluster at 20 and a rect at 50 give 20. A rect starting
        // further left, at 5, gives 5.
        const int xOrigin = rect.left < position.left ? rect.left : position.left;
        const int yOrigin = rect.top < position.top ? rect.top : position.top;
        TilePanelImage(dc, cluster.GetBackground(), rect, xOrigin, yOrigin,
                       GetPanelSysColor(EPanelSysColor::kButtonFace));
    } else if (cluster.IsDecoratedLook() && pParent && pParent->GetControl()) {
        PaintClusterBackground(dc, *pParent->GetControl(), rect);
    } else {
        dc.FillSolidRect(&rect, cluster.GetBackgroundColor());
    }
}

// The text and image controls print neither value nor caption: a text's caption is its
// content.
bool PrintsBands(const CWidgetCtl& control)
{
    return control.GetKind() != kControlText && control.GetKind() != kControlImage;
}

}   // namespace

// The first instance whose control has a widget becomes the owner. One nested in it, such as
// DrawControlValueOf's during DrawControlChange, leaves g_pCovered alone, so its end does not lift
// the exclusion that the outer one still needs.
CCoveringExcluded::CCoveringExcluded(CDC& dc, const CWidgetCtl& control)
    : m_dc(dc), m_bOwner(g_pCovered == nullptr && control.GetWidget())
{
    if (m_bOwner)
        g_pCovered = control.GetWidget();
    RestoreControlClip(dc);
}

// The owner removes the clip region altogether; a region the caller had selected before is not
// brought back.
CCoveringExcluded::~CCoveringExcluded()
{
    if (!m_bOwner)
        return;
    g_pCovered = nullptr;
    m_dc.SelectClipRgn(nullptr);
}

// Starts from no clip, because ExcludeClipRect and IntersectClipRect can only shrink the current
// region: without the reset, a second narrowing would be cut down by the first.
void RestoreControlClip(CDC& dc, const RECT* pNarrow)
{
    dc.SelectClipRgn(nullptr);
    if (g_pCovered)
        ExcludeCovering(dc, *g_pCovered);
    if (pNarrow)
        dc.IntersectClipRect(pNarrow);
}

// A cluster's own background is painted without a visibility test. Other kinds must be visible and
// have a parent cluster with a control; otherwise the pixels under rect stay as they are.
void PaintBackgroundRequest(CDC& dc, const CWidgetCtl& control, const RECT& rect)
{
    if (control.GetKind() == kControlCluster) {
        PaintClusterBackground(dc, control, rect);
        return;
    }
    const CWCluster* pParent = control.GetWidget() ? control.GetWidget()->GetParent() : nullptr;
    if (control.IsVisible() && pParent && pParent->GetControl())
        PaintClusterBackground(dc, *pParent->GetControl(), rect);
}

void DrawControlValueOf(CDC& dc, CWidgetCtl& control, int nValue)
{
    if (!control.IsVisible() || !control.IsValueShown() || !control.IsEnabled() ||
        !PrintsBands(control))
        return;
    CCoveringExcluded covering(dc, control);
    PrintInBand(dc, control, control.GetValueBand(), std::to_string(nValue),
                GetPanelDrawingFont(control.GetValueFont(), GetPanelValueFont()),
                control.GetValueColor(), OverhangClip(control, control.GetValueBand()));
}

void DrawControlValue(CDC& dc, CWidgetCtl& control)
{
    if (control.GetWidget())
        DrawControlValueOf(dc, control, control.GetWidget()->GetValue());
}

// Sets up no exclusion of its own: the caption keeps clear of the widgets in front while a
// caller's CCoveringExcluded lives, and otherwise counts on their being painted later.
void DrawControlCaption(CDC& dc, CWidgetCtl& control)
{
    const std::string strCaption = control.GetCaption();
    if (!control.IsVisible() || !control.IsCaptionShown() || strCaption.empty() ||
        !PrintsBands(control))
        return;
    const bool bCluster = control.GetKind() == kControlCluster;
    PrintInBand(dc, control, control.GetCaptionBand(), strCaption,
                GetPanelDrawingFont(control.GetCaptionFont(),
                                    bCluster ? GetPanelValueFont() : GetPanelCaptionFont()),
                control.GetCaptionColor(),
                bCluster ? control.GetPosition() : OverhangClip(control, control.GetCaptionBand()));
}

void LayDisabledStipple(CDC& dc, const RECT& rect)
{
    // Rows of a one-bit bitmap are padded to 16 bits, hence the zero byte after each pattern byte.
    static const BYTE kRows[16] = {0x44, 0, 0x11, 0, 0x44, 0, 0x11, 0,
                                   0x44, 0, 0x11, 0, 0x44, 0, 0x11, 0};
    CBitmap pattern;
    pattern.CreateBitmap(8, 8, 1, 1, kRows);
    CBrush brush;
    brush.CreatePatternBrush(&pattern);
    // The set bits come out black and the others white; ANDed with the target, only the set
    // bits change it.
    const COLORREF oldText = dc.SetTextColor(RGB(255, 255, 255));
    const COLORREF oldBack = dc.SetBkColor(RGB(0, 0, 0));
    CBrush* pOldBrush = dc.SelectObject(&brush);
    constexpr DWORD kPatternAnd = 0x00A000C9;
    dc.PatBlt(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, kPatternAnd);
    dc.SelectObject(pOldBrush);
    dc.SetTextColor(oldText);
    dc.SetBkColor(oldBack);
}

// pClip only decides whether the control is painted at all. It is not set as a clip, so a control
// that meets it by one pixel is painted whole.
void PaintControl(CDC& dc, CWidgetCtl& control, const RECT* pClip)
{
    if (!control.IsVisible())
        return;
    RECT meet;
    if (pClip && !IntersectRect(&meet, &control.GetPosition(), pClip))
        return;
    RECT inside = control.GetPosition();
    InflateRect(&inside, -1, -1);
    if (control.HasFrame()) {
        DrawRaisedEdge(&dc, &control.GetPosition());
        PaintBackgroundRequest(dc, control, inside);
    }
    // A cluster stops here, because its children have yet to be painted and PaintWidget lays the
    // stipple after them. Not calling DrawControl also matters, as its cluster case calls back
    // into this function.
    if (control.GetKind() == kControlCluster) {
        DrawControlCaption(dc, control);
        return;
    }
    DrawControl(dc, control);
    DrawControlValue(dc, control);
    DrawControlCaption(dc, control);
    if (!control.IsEnabled())
        LayDisabledStipple(dc, control.GetPosition());
}

// A missing or hidden control drops the whole subtree. A cluster that misses pClip still has its
// children visited, and each is tested by itself.
void PaintWidget(CDC& dc, CWidget& widget, const RECT* pClip)
{
    CWidgetCtl* pControl = widget.GetControl();
    if (!pControl || !pControl->IsVisible())
        return;
    PaintControl(dc, *pControl, pClip);
    if (pControl->GetKind() != kControlCluster)
        return;
    auto& cluster = static_cast<CWCluster&>(widget);
    for (int i = cluster.GetChildCount() - 1; i >= 0; --i)
        PaintWidget(dc, *cluster.GetChild(i), pClip);
    // ANDing the same pattern twice on one context changes nothing more, so a disabled child of a
    // disabled cluster comes out no darker.
    if (!pControl->IsEnabled())
        LayDisabledStipple(dc, pControl->GetPosition());
}

void DrawControl(CDC& dc, CWidgetCtl& control)
{
    switch (control.GetKind()) {
    case kControlCluster:
        PaintControl(dc, control, nullptr);
        break;
    case kControlButton:
        DrawButton(dc, static_cast<CWButton&>(control));
        break;
    case kControlKnob:
        DrawKnob(dc, static_cast<CWKnob&>(control));
        break;
    case kControlSlider:
        DrawSlider(dc, static_cast<CWSlider&>(control));
        break;
    case kControlLed:
        DrawLed(dc, static_cast<CWLed&>(control));
        break;
    case kControlMeter:
        DrawMeter(dc, static_cast<CWMeter&>(control));
        break;
    case kControlText:
        DrawTextControl(dc, static_cast<CWText&>(control));
        break;
    case kControlImage:
        DrawImageControl(dc, static_cast<CWImage&>(control));
        break;
    default:
        break;
    }
}

// Sliders and knobs compare nOldValue with the present value and must have a widget. The default
// case ignores it and redraws value and picture whole.
void DrawControlChange(CDC& dc, CWidgetCtl& control, int nOldValue)
{
    switch (control.GetKind()) {
    case kControlCluster:
        return;   // a cluster shows no value
    case kControlSlider:
        DrawSliderChange(dc, static_cast<CWSlider&>(control), nOldValue);
        return;
    case kControlKnob:
        DrawKnobChange(dc, static_cast<CWKnob&>(control), nOldValue);
        return;
    default: {
        CCoveringExcluded covering(dc, control);
        DrawControlValue(dc, control);
        DrawControl(dc, control);
    }
    }
}
