/*
 * Holds the value, range and drawing logic of the painted buttons, the arm switch and the
 * horizontal fader. A new value enters through SetValue, which records its source, clamps it to
 * the range limits, stores it and only then tells the strip, so that the strip finds source and
 * value in place. The arm switch can be called on other threads, so it parks the parameter's value
 * and applies it in a deferred call on the user-interface thread. The fader converts between value
 * and x position over one travel and paints from shared bitmaps.
 */
#include "console/ui/ConsolePaintedControls.h"

#include <algorithm>
#include <cmath>

#include "automation/DeferredNotify.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CWnd.h"
#include "uikit/ui/ControlBitmaps.h"
#include "uikit/ui/ControlDrawing.h"
#include "uikit/ui/SharedBitmaps.h"

namespace {

// The value between the control's range limits, whichever is larger.
float ClampToRangeLimits(CBaseConsoleControl& control, float fValue)
{
    float fLow = 0.0f;
    float fHigh = 0.0f;
    control.GetRangeLimits(&fLow, &fHigh);
    return ClampBetween(fValue, fLow, fHigh);
}

// A painted control tells its strip of a value: the parameter's (2), a silent one (nothing) or
// anyone else's (3).
void TellStrip(CBaseConsoleControl& control, EConsoleChangeSource source)
{
    CConsoleControlOwner* pStrip = control.GetBaseStrip();
    // A silent change is still stored by the caller; only the report is dropped. A control without
    // a strip has nobody to tell.
    if (!pStrip || source == kChangeSilent)
        return;
    pStrip->ApplyControlValue(control.GetControlId(),
                             source == kChangeByParameter ? kControlChangedByParameter : kControlChangedByUser);
}

float ClampToUnit(float f)
{
    return std::clamp(f, 0.0f, 1.0f);
}

// pBitmap at (x, y) of pDC with dwRop, cx by cy; nothing for a bitmap without a handle.
void Blit(CDC* pDC, CDC& dcSource, CBitmap* pBitmap, int x, int y, int cx, int cy, DWORD dwRop)
{
    // The size test matters for the fader's lit part: with the thumb at x 1 its width is 0, and
    // there is nothing to draw.
    if (!pBitmap || !pBitmap->GetSafeHandle() || cx <= 0 || cy <= 0)
        return;
    CBitmap* pOld = dcSource.SelectObject(pBitmap);
    pDC->BitBlt(x, y, cx, cy, &dcSource, 0, 0, dwRop);
    // GDI lets a bitmap be selected into only one device context at a time, so the shared bitmap
    // must be let go before another control draws with it.
    dcSource.SelectObject(pOld);
}

constexpr int kLitHeight = 10;

}   // namespace

CConsolePaintedButton::CConsolePaintedButton() : CZentConsoleControl(TRUE)
{
}

float CConsolePaintedButton::SetValue(float fValue, EConsoleChangeSource source)
{
    RecordChangeSource(source);
    const float fStored = ClampToRangeLimits(*this, fValue);
    m_fValue.store(fStored);
    TellStrip(*this, source);
    // Returns the local copy, so the answer is what this call stored even if m_fValue changes
    // meanwhile.
    return fStored;
}

void CConsolePaintedButton::SetRange(float fLow, float fHigh)
{
    // Clamped before the base class sees the pair, because its first call also takes the range as
    // the limits. SetRange(-1, 2) therefore gives 0 to 1 for both.
    fLow = ClampToUnit(fLow);
    fHigh = ClampToUnit(fHigh);
    CZentConsoleControl::SetRange(fLow, fHigh);
    m_fLow = fLow;
    m_fHigh = fHigh;
}

void CConsolePaintedButton::GetRange(float* pLow, float* pHigh)
{
    *pLow = m_fLow;
    *pHigh = m_fHigh;
}

HRESULT CConsolePaintedButton::SetRangeLimits(float fLow, float fHigh)
{
    return CZentConsoleControl::SetRangeLimits(ClampToUnit(fLow), ClampToUnit(fHigh));
}

CConsoleArmButton::CConsoleArmButton()
{
    CDeferredNotify::Get().AddAdvise(GetAdviseSink());
}

CConsoleArmButton::~CConsoleArmButton()
{
    // Disconnecting comes first, so that the parameter can no longer reach the sink when it leaves
    // the deferred notifier. It also happens while OnParameterValue still resolves to this class.
    Disconnect();
    CDeferredNotify::Get().RemoveAdvise(GetAdviseSink());
}

void CConsoleArmButton::GetRange(float* pLow, float* pHigh)
{
    *pLow = 0.0f;
    *pHigh = 1.0f;
}

HRESULT CConsoleArmButton::OnParameterValue(float fValue)
{
    // The exchange lets exactly one call through, even if two threads arrive together. That first
    // value is stored directly, without a deferred apply or a report to the strip.
    if (m_bFirstUpdate.exchange(false)) {
        StoreValue(fValue);
        return 0;
    }
    if (fValue == GetValue())
        return 0;
    // Stored before Notify, because the deferred apply may run on the other thread at once and
    // reads it from here.
    m_fPending.store(fValue);
    return CDeferredNotify::Get().Notify(GetAdviseSink());
}

HRESULT CConsoleArmButton::OnDeferredUpdate()
{
    SetValue(m_fPending.load(), kChangeByParameter);
    return 0;
}

CConsolePaintedHorizontalFader::CConsolePaintedHorizontalFader()
{
    LoadSharedBitmaps();
}

CConsolePaintedHorizontalFader::~CConsolePaintedHorizontalFader()
{
    ReleaseSharedBitmaps();
}

float CConsolePaintedHorizontalFader::SetValue(float fValue, EConsoleChangeSource source)
{
    RecordChangeSource(source);
    m_fValue = ClampToRangeLimits(*this, fValue);
    TellStrip(*this, source);
    return m_fValue;
}

void CConsolePaintedHorizontalFader::SetRange(float fLow, float fHigh)
{
    CZentConsoleControl::SetRange(fLow, fHigh);
    m_fLow = fLow;
    m_fHigh = fHigh;
}

void CConsolePaintedHorizontalFader::GetRange(float* pLow, float* pHigh)
{
    *pLow = m_fLow;
    *pHigh = m_fHigh;
}

void CConsolePaintedHorizontalFader::SetColor(COLORREF crColor)
{
    // The new colour is in place before the repaint is requested. Without a window nothing needs
    // invalidating, as the next Paint reads m_crColor anyway.
    m_crColor = crColor;
    CConsoleControlOwner* pStrip = GetStrip();
    if (CWnd* pWnd = pStrip ? pStrip->GetStripWindow() : nullptr)
        pWnd->InvalidateRect(&m_rect);
}

void CConsolePaintedHorizontalFader::SetFocus()
{
    if (CConsoleControlOwner* pStrip = GetStrip())
        pStrip->FocusControl(GetControlId(), 1);
}

void CConsolePaintedHorizontalFader::SetLocked(BOOL bLocked)
{
    m_bLocked = bLocked;
    if (CConsoleControlOwner* pStrip = GetStrip())
        pStrip->OnControlStateChanged(GetControlId());
}

int CConsolePaintedHorizontalFader::ValueToX() const
{
    // A range of equal ends would divide by zero below; the thumb then rests at the start of its
    // travel.
    if (m_fLow == m_fHigh)
        return InnerStart();
    // With a range of 0 to 1, a value of 0.5 and a travel of 100, the result is InnerStart() + 50.
    return static_cast<int>(std::floor((m_fValue - m_fLow) / (m_fHigh - m_fLow) * Travel() + InnerStart()));
}

void CConsolePaintedHorizontalFader::SetValueFromX(int x)
{
    x = std::min(std::max(x, InnerStart()), m_rect.right - 7);
    const int nTravel = Travel();
    const float fFraction = nTravel > 0 ? static_cast<float>(x - InnerStart()) / nTravel : 0.0f;
    // A fraction of 0.25 on a range of 0 to 2 asks for 0.5. SetValue then clamps to the limits,
    // which may be narrower than the range, so the thumb can stop short of the mouse.
    SetValue(m_fLow + fFraction * (m_fHigh - m_fLow), kChangeByStripPushed);
}

void CConsolePaintedHorizontalFader::Paint(CDC* pDC)
{
    CSharedControlBitmaps& shared = GetSharedBitmaps();
    CDC dcSource;
    dcSource.CreateCompatibleDC(pDC);
    const int nThumbX = ValueToX() - m_rect.left;   // the drawing's origin is the control's corner

    // Painted back to front: background, lit part up to the thumb, focus frame, and the thumb last
    // so that it covers the others.
    Blit(pDC, dcSource, &shared.horzFaderBackground, 0, 0, m_rect.Width(), m_rect.Height(), SRCCOPY);
    Blit(pDC, dcSource, &shared.horzFaderLit, 1, 1, nThumbX - 1, kLitHeight, SRCCOPY);
    if (IsFocused()) {
        const CRect rcFocus(1, 1, m_rect.Width() - 1, m_rect.Height() - 2);
        pDC->DrawFocusRect(&rcFocus);
    }
    // A monochrome bitmap is drawn with the target's text colour for 0 bits and its background
    // colour for 1 bits. White and black make SRCAND keep the pixels around the thumb and blacken
    // its shape, into which SRCPAINT then merges the tinted thumb.
    const COLORREF crOldText = pDC->SetTextColor(RGB(255, 255, 255));
    const COLORREF crOldBack = pDC->SetBkColor(RGB(0, 0, 0));
    Blit(pDC, dcSource, &shared.horzThumbMask, nThumbX - 3, 1, kHorzThumbWidth, kHorzThumbHeight, SRCAND);
    Blit(pDC, dcSource, GetTintedThumb(pDC, m_crColor, kHorzFaderThumb), nThumbX - 3, 1, kHorzThumbWidth,
         kHorzThumbHeight, SRCPAINT);
    pDC->SetBkColor(crOldBack);
    pDC->SetTextColor(crOldText);
}
