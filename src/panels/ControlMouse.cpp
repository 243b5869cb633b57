// The controls' mouse handling in Use mode: the slider and knob preview the value under the
// pointer, set it on a press and follow a drag (the slider with its fine mode); the button
// toggles. Every value from the pointer stays inside the widget's group range.
#include <algorithm>
#include <climits>

#include "panels/Controls.h"
#include "panels/Panel.h"
#include "panels/PanelWindow.h"
#include "panels/Widget.h"

namespace {

bool HasPanel(const CWidgetCtl& control)
{
    // The widget is tested first, so a control without one never reaches GetPanel.
    return control.GetWidget() && control.GetWidget()->GetPanel();
}

// A press while the pointer hovers sets the previewed value; a press without a hover first
// captures the widget and is handled as a forced move with the left button alone (so Shift
// does not count for it).
template <class TControl>
void PressSlidingControl(TControl& control, IPanelWindow& window, int x, int y, UINT nFlags)
{
    CWidget* pWidget = control.GetWidget();
    if (window.GetCapturedWidget() != pWidget) {
        window.CaptureWidget(pWidget, TRUE);
        // The force flag makes the move apply its value even when that equals the widget's present
        // one.
        control.OnMouseMove(window, x, y, CWidgetCtl::kKeyLeftButton, TRUE);
    } else if (nFlags & CWidgetCtl::kKeyShift) {
        // With Shift the value goes to this widget directly instead of through GroupMove, and an
        // unchanged value causes no call.
        if (pWidget->GetValue() != control.GetPreviewValue())
            pWidget->SetValue(control.GetPreviewValue(), TRUE, pWidget, FALSE);
    } else {
        pWidget->GroupMove(control.GetPreviewValue(), TRUE, FALSE);
    }
}

}   // namespace

// --- slider ----------------------------------------------------------------------------------

CWSlider::EFineStep CWSlider::TryFineStep(IPanelWindow& window, int nPos, int x, int y,
                                          int& nValue)
{
    // INT_MIN means there is no last position to measure one pixel from; returning here also keeps
    // the subtraction below from overflowing.
    if (m_nLastPointerPos == INT_MIN)
        return EFineStep::kNone;
    const bool bHorizontal = IsHorizontal();
    // Forward is one pixel right, or one pixel up on a vertical slider.
    const int nForward = bHorizontal ? m_nLastPointerPos + 1 : m_nLastPointerPos - 1;
    const int nBackward = bHorizontal ? m_nLastPointerPos - 1 : m_nLastPointerPos + 1;
    if (nPos != nForward && nPos != nBackward)
        return EFineStep::kNone;
    const int nLow = m_pWidget->GetGroupLow();
    const int nHigh = m_pWidget->GetGroupHigh();
    // The step goes towards the end the pointer moves to, whether that end is the larger or the
    // smaller number, and cannot pass it.
    const int nTarget = nPos == nForward ? nHigh : nLow;
    const int nValueNow = m_pWidget->GetValue();
    int nStepped = nValueNow;
    if (nStepped < nTarget)
        ++nStepped;
    else if (nStepped > nTarget)
        --nStepped;
    if (nStepped == nValueNow)
        return EFineStep::kAtEnd;
    nValue = nStepped;
    // Take a range of 0 to 1000 on a horizontal track from 10 to 110, with value 500 at pixel 60.
    // Moving to 61 steps to 501, which still maps to 60, so the step is held. From 504 the step to
    // 505 rounds to pixel 61, so the caller drops the step and takes PosToValue(61), which is 510.
    if (ValueToPos(nStepped) != m_nLastPointerPos)
        return EFineStep::kMoved;
    // The thumb would not move on screen: the pointer stays with it.
    if (bHorizontal)
        window.PutPointerAt(m_nLastPointerPos, y);
    else
        window.PutPointerAt(x, m_nLastPointerPos);
    return EFineStep::kHeld;
}

void CWSlider::OnButtonDown(IPanelWindow& window, BOOL, int x, int y, UINT nFlags)
{
    if (!HasPanel(*this))
        return;
    // Without this reset a press at the position last handled would leave OnMouseMove before the
    // forced value is applied, and one a pixel away would count as a fine step.
    if (window.GetCapturedWidget() != m_pWidget)
        m_nLastPointerPos = INT_MIN;
    PressSlidingControl(*this, window, x, y, nFlags);
}

void CWSlider::OnMouseMove(IPanelWindow& window, int x, int y, UINT nFlags, BOOL bForce)
{
    if (!HasPanel(*this))
        return;
    const int nPos = IsHorizontal() ? x : y;
    const BOOL bCaptured = window.GetCapturedWidget() == m_pWidget;
    int v = m_pWidget->GetValue();
    if (nFlags & kKeyLeftButton) {
        if (!bCaptured)
            return;
        const EFineStep step = TryFineStep(window, nPos, x, y, v);
        if (step == EFineStep::kAtEnd)
            return;
        if (step != EFineStep::kHeld) {
            // Beyond the track's ends the position sticks to the end, so dragging further changes
            // nothing.
            const int nTrackPos = IsHorizontal() ? std::clamp<int>(nPos, m_track.left, m_track.right)
                                                 : std::clamp<int>(nPos, m_track.top, m_track.bottom);
            // Movement across the track ends here, and so does a move reported at the pixel where
            // a held step put the pointer back.
            if (nTrackPos == m_nLastPointerPos)
                return;
            m_nLastPointerPos = nTrackPos;
            v = m_pWidget->ClampToGroup(PosToValue(nTrackPos));
        }
        if (v != m_pWidget->GetValue() || bForce)
            ApplyPointerValue(v, nFlags, bForce);
        return;
    }
    // Drags have returned above, so leaving the body cancels a hover but does not interrupt a
    // drag.
    if (!InBody(x, y)) {
        if (bCaptured)
            OnCancel(window);
        return;
    }
    if (window.GetCapturedWidget()) {
        const EFineStep step = TryFineStep(window, nPos, x, y, v);
        if (step == EFineStep::kAtEnd)
            return;
        if (step != EFineStep::kHeld) {
            if (nPos == m_nLastPointerPos)
                return;
            m_nLastPointerPos = nPos;
            v = m_pWidget->ClampToGroup(PosToValue(nPos));
        }
    } else {
        // Hovering takes the capture, which is how a later press knows that there is a preview to
        // set.
        window.CaptureWidget(m_pWidget, TRUE);
        v = m_pWidget->ClampToGroup(PosToValue(nPos));
        m_nLastPointerPos = nPos;
    }
    if (window.GetCapturedWidget() == m_pWidget)
        m_nPreview = v;
    window.ShowValueOf(m_pWidget, v);
}

void CWSlider::OnButtonUp(IPanelWindow& window, int x, int y, UINT nFlags)
{
    if (!HasPanel(*this) || !window.GetCapturedWidget())
        return;
    window.ReleaseWidget(m_pWidget);
    // Forgetting the position lets the next hover or press start afresh, without a fine step from
    // where this drag ended.
    m_nLastPointerPos = INT_MIN;
    SpringBack(nFlags);
    if (!InBody(x, y))
        return;
    // A pointer still in the body is put on the last pixel row or column of the rail, keeping its
    // place along the track.
    if (IsHorizontal())
        window.PutPointerAt(x, m_track.bottom - 1);
    else
        window.PutPointerAt(m_track.right - 1, y);
}

void CWSlider::OnCancel(IPanelWindow& window)
{
    if (window.GetCapturedWidget() != m_pWidget)
        return;
    window.ReleaseWidget(m_pWidget);
    m_nLastPointerPos = INT_MIN;
    // Replaces the preview on display with the value the widget really has.
    window.ShowValueOf(m_pWidget, m_pWidget->GetValue());
}

// --- knob ------------------------------------------------------------------------------------

void CWKnob::OnButtonDown(IPanelWindow& window, BOOL, int x, int y, UINT nFlags)
{
    // No position needs clearing first: the knob has no fine mode and takes its value from the
    // pointer's direction at every move.
    if (HasPanel(*this))
        PressSlidingControl(*this, window, x, y, nFlags);
}

void CWKnob::OnMouseMove(IPanelWindow& window, int x, int y, UINT nFlags, BOOL bForce)
{
    if (!HasPanel(*this))
        return;
    const BOOL bCaptured = window.GetCapturedWidget() == m_pWidget;
    if (nFlags & kKeyLeftButton) {
        if (!bCaptured)
            return;
        // The body is not tested during a drag, so the pointer may circle outside it and its
        // direction still counts.
        const int v = m_pWidget->ClampToGroup(PointToValue(x, y));
        if (v != m_pWidget->GetValue() || bForce)
            ApplyPointerValue(v, nFlags, bForce);
        return;
    }
    if (!InBody(x, y)) {
        if (bCaptured)
            OnCancel(window);
        return;
    }
    const int v = m_pWidget->ClampToGroup(PointToValue(x, y));
    if (!window.GetCapturedWidget())
        window.CaptureWidget(m_pWidget, TRUE);
    // Stored for the press that may follow, which sets this value instead of working it out again
    // from the pointer.
    m_nPreview = v;
    window.ShowValueOf(m_pWidget, v);
}

void CWKnob::OnButtonUp(IPanelWindow& window, int, int, UINT nFlags)
{
    if (!HasPanel(*this) || window.GetCapturedWidget() != m_pWidget)
        return;
    window.ReleaseWidget(m_pWidget);
    SpringBack(nFlags);
}

void CWKnob::OnCancel(IPanelWindow& window)
{
    if (window.GetCapturedWidget() != m_pWidget)
        return;
    window.ReleaseWidget(m_pWidget);
    window.ShowValueOf(m_pWidget, m_pWidget->GetValue());
}

// --- button ----------------------------------------------------------------------------------

void CWButton::OnButtonDown(IPanelWindow&, BOOL, int, int, UINT nFlags)
{
    if (!m_pWidget)
        return;
    // With Shift and range ends a = 0 and b = 127, a value of 64 goes to 0 first, and the next
    // such click goes to 127.
    const int nValue = m_pWidget->GetValue();
    if (nFlags & kKeyShift) {
        m_pWidget->SetValue(nValue == m_nRangeA ? m_nRangeB : m_nRangeA, TRUE, nullptr, FALSE);
        return;
    }
    // A value anywhere but the group's smaller end (feedback from the song) goes there.
    const int nTarget =
        nValue == m_pWidget->GetGroupMin() ? m_pWidget->GetGroupMax() : m_pWidget->GetGroupMin();
    m_pWidget->GroupMove(nTarget, TRUE, FALSE);
}

void CWButton::OnButtonUp(IPanelWindow&, int, int, UINT nFlags)
{
    // No capture is tested, because a press on the button takes none.
    SpringBack(nFlags);
}
