#include "panels/Controls.h"

#include "panels/PanelDisplay.h"

namespace {

// A skin as a control's bitmap, keyed by the skin image's identity so that it counts as
// custom whenever the skin holds an image.
void TakeSkin(CWidgetCtl& control, EPanelSkin skin, bool bForeground)
{
    const CSharedBitmap& bitmap = GetPanelSkin(skin);
    if (bForeground)
        control.SetForeground(bitmap, bitmap.GetIdentity());
    else
        control.SetBackground(bitmap, bitmap.GetIdentity());
}

}   // namespace

CWButton::CWButton(CWidget* pWidget) : CWidgetCtl(pWidget)
{
    m_bValueShown = FALSE;
    TakeSkin(*this, EPanelSkin::kButtonBack, false);
    TakeSkin(*this, EPanelSkin::kButtonFore, true);
    SetColors(GetPanelSysColor(EPanelSysColor::kButtonHighlight),
              GetPanelSysColor(EPanelSysColor::kButtonFace));
}

CSharedBitmap CWButton::GetDefaultForeground() const
{
    return GetPanelSkin(EPanelSkin::kButtonFore);
}

CSharedBitmap CWButton::GetDefaultBackground() const
{
    return GetPanelSkin(EPanelSkin::kButtonBack);
}

CWKnob::CWKnob(CWidget* pWidget) : CWidgetCtl(pWidget)
{
    m_bSquareBody = TRUE;
    TakeSkin(*this, EPanelSkin::kKnobBack, false);
    TakeSkin(*this, EPanelSkin::kKnobFore, true);
    SetColors(GetPanelSysColor(EPanelSysColor::kButtonHighlight),
              GetPanelSysColor(EPanelSysColor::kButtonFace));
}

CSharedBitmap CWKnob::GetDefaultForeground() const
{
    return GetPanelSkin(EPanelSkin::kKnobFore);
}

CSharedBitmap CWKnob::GetDefaultBackground() const
{
    return GetPanelSkin(EPanelSkin::kKnobBack);
}

CWSlider::CWSlider(CWidget* pWidget) : CWidgetCtl(pWidget)
{
    TakeSkin(*this, EPanelSkin::kSliderFore, true);
    SetColors(RGB(0, 128, 0), GetPanelSysColor(EPanelSysColor::kButtonFace));
}

CSharedBitmap CWSlider::GetDefaultForeground() const
{
    return GetPanelSkin(EPanelSkin::kSliderFore);
}

CWLed::CWLed(CWidget* pWidget) : CWidgetCtl(pWidget)
{
    m_bSquareBody = TRUE;
    m_bCaptionShown = FALSE;
    m_bValueShown = FALSE;
    SetColors(RGB(255, 0, 0), RGB(64, 64, 64));
}

CWMeter::CWMeter(CWidget* pWidget) : CWidgetCtl(pWidget)
{
    SetColors(RGB(0, 255, 0), RGB(0, 0, 0));
}

CWText::CWText(CWidget* pWidget) : CWidgetCtl(pWidget)
{
    m_pCaptionFont = GetPanelValueFont();
    SetColors(GetPanelSysColor(EPanelSysColor::kButtonText),
              GetPanelSysColor(EPanelSysColor::kButtonText));
}

void CWText::SetRect(int x, int y, int nWidth, int nHeight)
{
    m_position = {x, y, x + nWidth, y + nHeight};
    const int nFrame = m_bFrame ? 1 : 0;
    const RECT inner = {x + nFrame, y + nFrame, x + nWidth - nFrame, y + nHeight - nFrame};
    SetInnerAndBody(inner, inner);
    SetBands({inner.left, inner.top, inner.right, inner.top},
             {inner.left, inner.bottom, inner.right, inner.bottom});
}

void CWImage::SetRect(int x, int y, int nWidth, int nHeight)
{
    m_position = {x, y, x + nWidth, y + nHeight};
    SetInnerAndBody(m_position, m_position);
    SetBands({x, y, x + nWidth, y}, {x, y + nHeight, x + nWidth, y + nHeight});
}
