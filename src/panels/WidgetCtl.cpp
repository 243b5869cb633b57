/*
 * Holds a control's layout, range and look, and carries them to and from copies and records.
 * SetRect is the centre of the layout: it derives the inner rectangle, bands and body from the
 * position, the display flags, the fonts and the caption, so CopyFrom and ApplyRecord call it
 * after setting those they change. The current value lives in the widget, and pointer input is
 * passed there instead of being kept here. Pictures come back in two steps: ApplyRecord takes the
 * keys, and ResolveBitmaps later turns them into bitmaps.
 */
#include "panels/WidgetCtl.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "panels/Cluster.h"
#include "panels/ControlFactories.h"
#include "panels/Panel.h"
#include "panels/PanelDisplay.h"
#include "panels/Widget.h"
#include "panels/WidgetRecord.h"
#include "platform/base/CRect.h"

CWidgetCtl::CWidgetCtl(CWidget* pWidget)
    : m_pWidget(pWidget),
      m_foreground(GetPanelSysColor(EPanelSysColor::kButtonFace)),
      m_background(GetPanelSysColor(EPanelSysColor::kButtonFace)),
      m_captionColor(GetPanelSysColor(EPanelSysColor::kButtonText)),
      m_valueColor(GetPanelSysColor(EPanelSysColor::kButtonText))
{}

// The factory of this control's kind makes the new control, then CopyFrom fills it. CopyFrom is
// not virtual, so it carries over the fields of this base class; anything a derived kind adds
// stays as the factory made it.
CWidgetCtl* CWidgetCtl::Clone(CWidget* pWidget) const
{
    CWidgetCtlFactory* pFactory = GetFactory();
    CWidgetCtl* pCopy = pFactory ? pFactory->CreateControl(pWidget) : nullptr;
    if (pCopy)
        pCopy->CopyFrom(*this);
    return pCopy;
}

CWidgetCtlFactory* CWidgetCtl::GetFactory() const
{
    return ::GetFactory(GetKind());
}

int CWidgetCtl::XHeight(const CPanelFont* pFont, const CPanelFont* pDefault)
{
    return GetPanelTextMetrics().GetXHeight(pFont ? *pFont : *pDefault);
}

// Works from the outside in. For (10, 20, 60, 80) the inner rectangle is 11, 21 .. 69, 99. With
// both bands shown and fonts 12 high, the value band takes rows 21 .. 33, the caption band 87 ..
// 99 and the body 33 .. 87. That body is 58 wide and 54 high, so a square body loses 2 on the left
// and 2 on the right.
void CWidgetCtl::SetRect(int x, int y, int nWidth, int nHeight)
{
    m_position = {x, y, x + nWidth, y + nHeight};
    m_inner = {x + 1, y + 1, x + nWidth - 1, y + nHeight - 1};
    if (m_bValueShown) {
        const int h = XHeight(m_pValueFont, GetPanelValueFont());
        m_valueBand = {m_inner.left, m_inner.top, m_inner.right,
                       std::min(m_inner.top + h, m_inner.bottom)};
    } else {
        // A hidden band keeps its place with no height, so the body below reaches the inner edge
        // without a case of its own. The caption band does the same at the bottom.
        m_valueBand = {m_inner.left, m_inner.top, m_inner.right, m_inner.top};
    }
    if (m_bCaptionShown && !m_strCaption.empty()) {
        const int h = XHeight(m_pCaptionFont, GetPanelCaptionFont());
        m_captionBand = {m_inner.left, m_inner.bottom - h, m_inner.right, m_inner.bottom};
    } else {
        m_captionBand = {m_inner.left, m_inner.bottom, m_inner.right, m_inner.bottom};
    }
    // In a control too low for both bands they overlap, and min and max keep the body's top above
    // its bottom. A value band ending at 33 with a caption band starting at 28 gives a body of 28
    // .. 33.
    m_body = {m_inner.left, std::min(m_valueBand.bottom, m_captionBand.top), m_inner.right,
              std::max(m_valueBand.bottom, m_captionBand.top)};
    if (m_bSquareBody) {
        const int nWidthNow = m_body.right - m_body.left;
        const int nHeightNow = m_body.bottom - m_body.top;
        const int nCut = std::abs(nWidthNow - nHeightNow);
        if (nHeightNow > nWidthNow) {
            m_body.top += nCut / 2;
            // An odd surplus cannot be halved evenly: of 5 pixels, 2 go from the top and 3 from
            // the bottom, so the sides still come out equal.
            m_body.bottom -= nCut - nCut / 2;
        } else {
            m_body.left += nCut / 2;
            m_body.right -= nCut - nCut / 2;
        }
    }
}

void CWidgetCtl::SetBands(const RECT& valueBand, const RECT& captionBand)
{
    m_valueBand = valueBand;
    m_captionBand = captionBand;
}

void CWidgetCtl::SetInnerAndBody(const RECT& inner, const RECT& body)
{
    m_inner = inner;
    m_body = body;
}

void CWidgetCtl::GetPos(int& x, int& y) const
{
    x = m_position.left;
    y = m_position.top;
}

void CWidgetCtl::GetSize(int* pWidth, int* pHeight) const
{
    if (pWidth)
        *pWidth = m_position.right - m_position.left;
    if (pHeight)
        *pHeight = m_position.bottom - m_position.top;
}

int CWidgetCtl::GetExtent(int& nWidth, int& nHeight) const
{
    GetSize(&nWidth, &nHeight);
    return nHeight;
}

void CWidgetCtl::SetShown(BOOL bShown)
{
    m_bShown = bShown;
    if (m_pWidget) {
        // The widget is told its parent's visibility, not this flag; a widget without a parent
        // counts as having a visible one.
        const CWidget* pParent = m_pWidget->GetParent();
        m_pWidget->SetVisible(pParent ? pParent->IsEffectivelyVisible() : TRUE);
    }
}

BOOL CWidgetCtl::IsVisible() const
{
    return m_bShown && (!m_pWidget || m_pWidget->IsEffectivelyVisible());
}

// The ends are stored first because GetMin and GetMax below work from them, in either order: a =
// 127, b = 0 still admits 64. An initial value outside the ends is stored all the same, but the
// widget is not moved to it.
void CWidgetCtl::SetRange(int a, int b, int nInitial, BOOL bSpringBack)
{
    m_nRangeA = a;
    m_nRangeB = b;
    m_nInitial = nInitial;
    m_bSpringBack = bSpringBack;
    if (!m_pWidget)
        return;
    m_pWidget->SetGroupRange(a, b);
    if (nInitial >= GetMin() && nInitial <= GetMax())
        m_pWidget->SetValue(nInitial, TRUE, nullptr, FALSE);
}

// Only SetRect measures the fonts, so a new font changes the height of its band at the next
// SetRect, not here. The same holds for the caption font.
const CPanelFont* CWidgetCtl::SetValueFont(const CPanelFont* pFont)
{
    return std::exchange(m_pValueFont, pFont);
}

const CPanelFont* CWidgetCtl::SetCaptionFont(const CPanelFont* pFont)
{
    return std::exchange(m_pCaptionFont, pFont);
}

void CWidgetCtl::SetForeground(const CSharedBitmap& bitmap, int nKey)
{
    m_foreBitmap = bitmap;
    m_nForeKey = nKey;
}

void CWidgetCtl::SetBackground(const CSharedBitmap& bitmap, int nKey)
{
    m_backBitmap = bitmap;
    m_nBackKey = nKey;
}

BOOL CWidgetCtl::InBody(int x, int y) const
{
    // PtInRect counts the left and top edges as inside but not the right and bottom ones: a body
    // of rows 33 .. 87 takes y = 33 and refuses y = 87.
    return PtInRect(&m_body, POINT{x, y});
}

void CWidgetCtl::CopyFrom(const CWidgetCtl& other)
{
    m_position = other.m_position;
    m_inner = other.m_inner;
    m_body = other.m_body;
    m_valueBand = other.m_valueBand;
    m_captionBand = other.m_captionBand;
    // Goes through SetShown, not a plain assignment, so that this control's own widget updates its
    // visibility too.
    SetShown(other.m_bShown);
    m_bFrame = other.m_bFrame;
    m_bCaptionShown = other.m_bCaptionShown;
    m_bValueShown = other.m_bValueShown;
    m_bEnabled = other.m_bEnabled;
    m_bValueDrivenVisibility = other.m_bValueDrivenVisibility;
    m_bSquareBody = other.m_bSquareBody;
    m_nRangeA = other.m_nRangeA;
    m_nRangeB = other.m_nRangeB;
    m_nInitial = other.m_nInitial;
    m_bSpringBack = other.m_bSpringBack;
    m_pCaptionFont = other.m_pCaptionFont;
    m_pValueFont = other.m_pValueFont;
    m_foreground = other.m_foreground;
    m_background = other.m_background;
    m_strCaption = other.m_strCaption;
    // Comes after the flags, fonts and caption, which decide the band heights. The call is
    // virtual, so a kind that overrides SetRect lays itself out in its own way.
    SetRect(m_position.left, m_position.top, m_position.right - m_position.left,
            m_position.bottom - m_position.top);
    SetForeground(other.m_foreBitmap, other.m_nForeKey);
    SetBackground(other.m_backBitmap, other.m_nBackKey);
}

void CWidgetCtl::FillRecord(CWidgetRecord& record) const
{
    // The order is part of the stored form: each rectangle takes 16 bytes, so the value band,
    // fourth in the list, lies 48 bytes after the position. ApplyRecord lists the five in the same
    // order.
    const RECT* rects[] = {&m_position, &m_inner, &m_body, &m_valueBand, &m_captionBand};
    for (int i = 0; i < 5; ++i)
        record.SetRect(CWidgetRecord::kPositionRect + 16 * i, *rects[i]);
    record.Set(CWidgetRecord::kRangeA, m_nRangeA);
    record.Set(CWidgetRecord::kRangeB, m_nRangeB);
    record.Set(CWidgetRecord::kInitialValue, m_nInitial);
    record.Set(CWidgetRecord::kSpringBack, m_bSpringBack);
    record.Set(CWidgetRecord::kForeground, static_cast<LONG>(m_foreground));
    record.Set(CWidgetRecord::kBackground, static_cast<LONG>(m_background));
    record.Set(CWidgetRecord::kCaptionColor, static_cast<LONG>(m_captionColor));
    record.Set(CWidgetRecord::kValueColor, static_cast<LONG>(m_valueColor));
    CPanel* pPanel = m_pWidget ? m_pWidget->GetPanel() : nullptr;
    // Only pictures the user gave the control are stored; a default skin is the kind's own.
    record.Set(CWidgetRecord::kForegroundKey,
               HasCustomForeground() && pPanel ? pPanel->EnterBitmap(m_foreBitmap) : 0);
    record.Set(CWidgetRecord::kBackgroundKey,
               HasCustomBackground() && pPanel ? pPanel->EnterBitmap(m_backBitmap) : 0);
    record.Set(CWidgetRecord::kSquareBody, m_bSquareBody);
    LONG nFlags = CWidgetRecord::kFlagForm;
    if (m_bShown)
        nFlags |= CWidgetRecord::kFlagShown;
    if (m_bCaptionShown)
        nFlags |= CWidgetRecord::kFlagCaptionShown;
    if (m_bValueShown)
        nFlags |= CWidgetRecord::kFlagValueShown;
    if (m_bFrame)
        nFlags |= CWidgetRecord::kFlagFrame;
    record.Set(CWidgetRecord::kFlags, nFlags);
    record.Set(CWidgetRecord::kEnabled, m_bEnabled);
}

void CWidgetCtl::ApplyRecord(const CWidgetRecord& record)
{
    m_nRangeA = record.Get(CWidgetRecord::kRangeA);
    m_nRangeB = record.Get(CWidgetRecord::kRangeB);
    // The range has to be read before this line. GetMin and GetMax put its ends in order, as
    // std::clamp requires: with ends 100 and 20, a stored 150 becomes 100.
    m_nInitial = std::clamp(record.Get(CWidgetRecord::kInitialValue), GetMin(), GetMax());
    m_bSpringBack = record.Get(CWidgetRecord::kSpringBack);
    m_foreground = static_cast<COLORREF>(record.Get(CWidgetRecord::kForeground));
    m_background = static_cast<COLORREF>(record.Get(CWidgetRecord::kBackground));
    m_captionColor = static_cast<COLORREF>(record.Get(CWidgetRecord::kCaptionColor));
    m_valueColor = static_cast<COLORREF>(record.Get(CWidgetRecord::kValueColor));
    // Only the keys change here; the bitmaps held stay the previous ones until ResolveBitmaps
    // runs.
    m_nForeKey = record.Get(CWidgetRecord::kForegroundKey);
    m_nBackKey = record.Get(CWidgetRecord::kBackgroundKey);
    m_bSquareBody = record.Get(CWidgetRecord::kSquareBody);
    const LONG nFlags = record.Get(CWidgetRecord::kFlags);
    // Older records hold the shown flag alone in the word.
    if (nFlags & CWidgetRecord::kFlagFormBit) {
        m_bCaptionShown = (nFlags & CWidgetRecord::kFlagCaptionShown) != 0;
        m_bValueShown = (nFlags & CWidgetRecord::kFlagValueShown) != 0;
        m_bFrame = (nFlags & CWidgetRecord::kFlagFrame) != 0;
        SetShown((nFlags & CWidgetRecord::kFlagShown) != 0);
    } else {
        // In this form the whole word is the shown flag, and the caption, value and frame flags
        // keep what the control already had.
        SetShown(nFlags);
    }
    m_bEnabled = record.Get(CWidgetRecord::kEnabled);
    RECT* rects[] = {&m_position, &m_inner, &m_body, &m_valueBand, &m_captionBand};
    for (int i = 0; i < 5; ++i)
        *rects[i] = record.GetRect(CWidgetRecord::kPositionRect + 16 * i);
    // The base SetRect works out everything but the position again, so the stored inner rectangle,
    // body and bands give way to ones that fit the flags just read and the current fonts.
    SetRect(m_position.left, m_position.top, m_position.right - m_position.left,
            m_position.bottom - m_position.top);
}

// Has to run after ApplyRecord has set the keys and once the panel's table holds its bitmaps, or
// the lookups end in the defaults. A key of 0 leaves the bitmap as it is.
void CWidgetCtl::ResolveBitmaps()
{
    CPanel* pPanel = m_pWidget ? m_pWidget->GetPanel() : nullptr;
    CSharedBitmap bitmap;
    if (m_nForeKey != 0)
        SetForeground(pPanel && pPanel->LookupBitmap(m_nForeKey, bitmap) ? bitmap
                                                                         : GetDefaultForeground(),
                      m_nForeKey);
    if (m_nBackKey != 0)
        SetBackground(pPanel && pPanel->LookupBitmap(m_nBackKey, bitmap) ? bitmap
                                                                         : GetDefaultBackground(),
                      m_nBackKey);
}

BOOL CWidgetCtl::IsHorizontal(int dw, int dh) const
{
    return m_body.right - m_body.left + dw > m_body.bottom - m_body.top + dh;
}

BOOL CWidgetCtl::IsDecoratedLook() const
{
    const CPanel* pPanel = m_pWidget ? m_pWidget->GetPanel() : nullptr;
    return pPanel && pPanel->IsDecoratedLook();
}

BOOL CWidgetCtl::DrawsForegroundImage() const
{
    return HasCustomForeground() && IsDecoratedLook();
}

BOOL CWidgetCtl::DrawsBackgroundImage() const
{
    return HasCustomBackground() && IsDecoratedLook();
}

BOOL CWidgetCtl::IsOn() const
{
    // The comparison is with end a, not with the lower end: for a range given as 127 .. 0 the
    // value 127 is off and 0 is on.
    return m_bEnabled && m_pWidget && m_pWidget->GetValue() != m_nRangeA;
}

void CWidgetCtl::ApplyPointerValue(int nValue, UINT nFlags, BOOL bForce)
{
    if (!m_pWidget)
        return;
    if (nFlags & kKeyShift) {
        if (nValue != m_pWidget->GetValue() || bForce)
            m_pWidget->SetValue(nValue, TRUE, m_pWidget, FALSE);
    } else {
        // No comparison with the current value is made on this path; bForce is passed on to
        // GroupMove instead.
        m_pWidget->GroupMove(nValue, bForce, FALSE);
    }
}

void CWidgetCtl::SpringBack(UINT nFlags)
{
    if (!m_bSpringBack || !m_pWidget)
        return;
    // The flags passed to this call decide, not those of the earlier moves, so a drag made with
    // Shift returns the whole group if Shift is no longer set here.
    if (nFlags & kKeyShift)
        m_pWidget->SetValue(m_nInitial, TRUE, nullptr, FALSE);
    else
        m_pWidget->GroupMove(m_nInitial, FALSE, FALSE);
}
