/*
 * Shows a row of image buttons, tracks the mouse over them and turns a completed click into
 * WM_COMMAND for the docking frame. m_buttons holds ids, styles and images, and m_rects their
 * places at the same indexes; SizeChanged renews the places, repaints and lets the frame lay out
 * again. m_iPressed and m_iHot index the same list, so code that inserts, removes or replaces the
 * set resets them. A press runs from OnLButtonDown to OnLButtonUp or, when capture is lost, to
 * OnCaptureChanged. Update passes reach the style bits through CToolCmdUI.
 */
#include "platform/ui/CToolBar.h"

#include <QEvent>
#include <QObject>
#include <QString>
#include <QWidget>

#include <algorithm>

#include "platform/resources/Resources.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/GdiData.h"
#include "platform/ui/Surface.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/UiResources.h"

namespace {

// Tells the bar when the mouse leaves its widget, which no window message does.
class CLeaveWatcher : public QObject
{
public:
    // The widget is the parent, so Qt deletes the watcher with it. The handle is kept instead of a
    // pointer to the bar and looked up at each leave event; when it no longer names a tool bar,
    // nothing is called.
    CLeaveWatcher(QWidget* pWidget, HWND hWnd) : QObject(pWidget), m_hWnd(hWnd) {}

    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::Leave) {
            if (auto* pBar = dynamic_cast<CToolBar*>(CWnd::FromHandle(m_hWnd)))
                pBar->OnMouseLeave();
        }
        return QObject::eventFilter(pWatched, pEvent);
    }

private:
    HWND m_hWnd;
};

// The image belongs to the bitmap's surface, so the pointer must not outlive the bitmap. The
// result is null for an unknown handle or an object that is not a bitmap.
QImage* BitmapImage(CBitmap& bitmap)
{
    CGdiPtr pData = FindGdiObject(bitmap.m_hObject);
    auto* pBitmap = pData ? std::get_if<CBitmapData>(&pData->value) : nullptr;
    return pBitmap ? &pBitmap->pSurface->Image() : nullptr;
}

// The system colour a tool-bar image's grey stands for; other colours stay.
COLORREF MapImageColor(COLORREF cr)
{
    switch (cr) {
    case RGB(0, 0, 0): return GetSysColor(COLOR_BTNTEXT);
    case RGB(128, 128, 128): return GetSysColor(COLOR_BTNSHADOW);
    case RGB(192, 192, 192): return GetSysColor(COLOR_BTNFACE);
    case RGB(255, 255, 255): return GetSysColor(COLOR_BTNHIGHLIGHT);
    default: return cr;
    }
}

// Falls back to the highlight when the light colour equals the face, as a checked button would
// otherwise have no background of its own.
COLORREF CheckedFaceColor()
{
    const COLORREF crLight = GetSysColor(COLOR_3DLIGHT);
    return crLight == GetSysColor(COLOR_BTNFACE) ? GetSysColor(COLOR_BTNHIGHLIGHT) : crLight;
}

} // namespace

// The update of one button: enable and check change the button's state bits.
class CToolCmdUI : public CCmdUI
{
public:
    explicit CToolCmdUI(CToolBar& bar) : m_bar(bar) {}

    void Enable(BOOL bOn) override
    {
        // Tells the update pass that a handler decided the enabled state, so the button is not
        // then disabled for want of one.
        m_bEnableChanged = TRUE;
        UINT nStyle = m_bar.GetButtonStyle(static_cast<int>(m_nIndex)) & ~TBBS_DISABLED;
        if (!bOn)
            nStyle = (nStyle | TBBS_DISABLED) & ~TBBS_PRESSED;
        m_bar.SetButtonStyle(static_cast<int>(m_nIndex), nStyle);
    }
    void SetCheck(int nCheck) override
    {
        // Both marks are cleared first because they exclude each other: 1 checks, 2 is
        // indeterminate and another value leaves neither.
        UINT nStyle = m_bar.GetButtonStyle(static_cast<int>(m_nIndex)) & ~(TBBS_CHECKED | TBBS_INDETERMINATE);
        if (nCheck == 1)
            nStyle |= TBBS_CHECKED;
        else if (nCheck == 2)
            nStyle |= TBBS_INDETERMINATE;
        // A button that takes part in checking becomes a check box, so from then on a click
        // toggles it in OnLButtonUp.
        m_bar.SetButtonStyle(static_cast<int>(m_nIndex), nStyle | TBBS_CHECKBOX);
    }
    void SetRadio(BOOL bOn) override { SetCheck(bOn ? 1 : 0); }
    void SetText(LPCTSTR) override {}

private:
    CToolBar& m_bar;
};

CToolBar::CToolBar()
{
    m_cxLeftBorder = 4;
    m_cxRightBorder = 4;
}

CToolBar::~CToolBar() = default;

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    return CreateBar(nullptr, dwStyle, pParentWnd, nID);
}

BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect rcBorders, UINT nID)
{
    m_dwCtrlStyle = dwCtrlStyle;
    // The rectangle carries four border widths, not a position. A null one keeps the borders
    // already set.
    if (!rcBorders.IsRectNull()) {
        m_cxLeftBorder = rcBorders.left;
        m_cyTopBorder = rcBorders.top;
        m_cxRightBorder = rcBorders.right;
        m_cyBottomBorder = rcBorders.bottom;
    }
    return CreateBar(nullptr, dwStyle, pParentWnd, nID);
}

BOOL CToolBar::LoadToolBar(UINT nIDResource)
{
    const CToolBarTemplate* pTemplate = GetResources().FindToolBar(nIDResource);
    // Both resources are looked up before anything changes, so a missing one leaves the bar as it
    // was.
    if (!pTemplate || !GetResources().FindBitmap(nIDResource))
        return FALSE;
    const CSize sizeImage(pTemplate->nImageWidth, pTemplate->nImageHeight);
    // Comes before LoadBitmap, which divides by the image width to count the images. An image of
    // 16 by 15 makes a button of 23 by 21.
    SetSizes(CSize(sizeImage.cx + 7, sizeImage.cy + 6), sizeImage);
    LoadBitmap(nIDResource);
    return SetButtons(pTemplate->buttons.data(), static_cast<int>(pTemplate->buttons.size()));
}

BOOL CToolBar::LoadBitmap(UINT nIDResource)
{
    const CIndexedBitmap* pBitmap = GetResources().FindBitmap(nIDResource);
    if (!pBitmap)
        return FALSE;
    // Built aside and moved into the members only when complete, so a bitmap that cannot be
    // created leaves the old images in place.
    auto pImages = std::make_unique<CBitmap>();
    auto pDisabled = std::make_unique<CBitmap>();
    if (!pImages->CreateCompatibleBitmap(nullptr, pBitmap->nWidth, pBitmap->nHeight)
        || !pDisabled->CreateCompatibleBitmap(nullptr, pBitmap->nWidth, pBitmap->nHeight))
        return FALSE;
    QImage& image = *BitmapImage(*pImages);
    QImage& disabled = *BitmapImage(*pDisabled);
    const QRgb rgbFace = ToQColor(GetSysColor(COLOR_BTNFACE)).rgb();
    disabled.fill(rgbFace);
    // A disabled image is its drawn pixels embossed: shadow, with highlight below and right.
    std::vector<QPoint> drawn;
    for (int y = 0; y < pBitmap->nHeight; ++y) {
        for (int x = 0; x < pBitmap->nWidth; ++x) {
            const COLORREF crSource = pBitmap->colors[pBitmap->indices[static_cast<size_t>(y * pBitmap->nWidth + x)]];
            const COLORREF cr = MapImageColor(crSource);
            image.setPixel(x, y, ToQColor(cr).rgb());
            // Face and highlight count as background, so they leave no mark in the disabled image.
            // The test uses the mapped colour, not the one in the resource.
            if (cr != GetSysColor(COLOR_BTNFACE) && cr != GetSysColor(COLOR_BTNHIGHLIGHT))
                drawn.emplace_back(x, y);
        }
    }
    const QRgb rgbHighlight = ToQColor(GetSysColor(COLOR_BTNHIGHLIGHT)).rgb();
    const QRgb rgbShadow = ToQColor(GetSysColor(COLOR_BTNSHADOW)).rgb();
    // Highlights go first: of two drawn pixels at (3, 3) and (4, 4), the first puts its highlight
    // on (4, 4), and the shadow pass then covers it. In the other order highlights would eat into
    // the shape. Pixels in the last column or row get none, as it would fall outside the image.
    for (const QPoint& pt : drawn) {
        if (pt.x() + 1 < disabled.width() && pt.y() + 1 < disabled.height())
            disabled.setPixel(pt.x() + 1, pt.y() + 1, rgbHighlight);
    }
    for (const QPoint& pt : drawn)
        disabled.setPixel(pt, rgbShadow);
    m_pImages = std::move(pImages);
    m_pDisabledImages = std::move(pDisabled);
    // A strip of 160 pixels at 16 each gives 10 images; an image width of zero gives none instead
    // of a division by zero.
    m_nImageCount = m_sizeImage.cx > 0 ? pBitmap->nWidth / m_sizeImage.cx : 0;
    if (m_hWnd)
        Invalidate();
    return TRUE;
}

BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount)
{
    m_buttons.clear();
    int iImage = 0;
    for (int i = 0; i < nIDCount; ++i) {
        CToolButton button;
        if (!lpIDArray || lpIDArray[i] == ID_SEPARATOR) {
            button.nStyle = TBBS_SEPARATOR;
        } else {
            button.nID = lpIDArray[i];
            // Separators use up no image, so in a list of button, separator, button the two
            // buttons get images 0 and 1.
            button.iImage = iImage++;
        }
        m_buttons.push_back(button);
    }
    m_iPressed = m_iHot = -1;
    SizeChanged();
    return TRUE;
}

void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage)
{
    m_sizeImage = sizeImage;
    m_sizeButton = CSize(std::max(sizeButton.cx, sizeImage.cx + 7), std::max(sizeButton.cy, sizeImage.cy + 6));
    SizeChanged();
}

int CToolBar::CommandToIndex(UINT nIDFind) const
{
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons[i].nID == nIDFind)
            return static_cast<int>(i);
    }
    return -1;
}

UINT CToolBar::GetItemID(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_buttons[static_cast<size_t>(nIndex)].nID : 0;
}

void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    *lpRect = nIndex >= 0 && nIndex < static_cast<int>(m_rects.size()) ? m_rects[static_cast<size_t>(nIndex)] : CRect();
}

UINT CToolBar::GetButtonStyle(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_buttons[static_cast<size_t>(nIndex)].nStyle : 0;
}

void CToolBar::SetButtonStyle(int nIndex, UINT nStyle)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    CToolButton& button = m_buttons[static_cast<size_t>(nIndex)];
    if (button.nStyle == nStyle)
        return;
    // Only a change of the hidden or separator bit takes the full layout, which moves the
    // neighbours; otherwise just this button is repainted.
    const bool bShapeChanged = ((button.nStyle ^ nStyle) & (TBBS_HIDDEN | TBBS_SEPARATOR)) != 0;
    button.nStyle = nStyle;
    if (bShapeChanged)
        SizeChanged();
    else
        InvalidateButton(nIndex);
}

void CToolBar::GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const
{
    if (nIndex < 0 || nIndex >= GetCount()) {
        nID = nStyle = 0;
        iImage = 0;
        return;
    }
    const CToolButton& button = m_buttons[static_cast<size_t>(nIndex)];
    nID = button.nID;
    nStyle = button.nStyle;
    iImage = button.iImage;
}

void CToolBar::SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    m_buttons[static_cast<size_t>(nIndex)] = {nID, nStyle, iImage};
    // Lays out again without comparing, since even iImage can move the neighbours: for a separator
    // it is the width.
    SizeChanged();
}

BOOL CToolBar::InsertButton(int nIndex, UINT nID, UINT nStyle, int iImage)
{
    // The index may equal the count, which appends the button.
    if (nIndex < 0 || nIndex > GetCount())
        return FALSE;
    m_buttons.insert(m_buttons.begin() + nIndex, CToolButton{nID, nStyle, iImage});
    // Indexes from this place on have shifted, so a pressed or hot button is forgotten rather than
    // passed to its neighbour.
    m_iPressed = m_iHot = -1;
    SizeChanged();
    return TRUE;
}

BOOL CToolBar::DeleteButton(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return FALSE;
    m_buttons.erase(m_buttons.begin() + nIndex);
    m_iPressed = m_iHot = -1;
    SizeChanged();
    return TRUE;
}

int CToolBar::HitTest(CPoint point) const
{
    // A hidden button has an empty rectangle and is not hit; a separator is, and callers test for
    // it.
    for (size_t i = 0; i < m_rects.size(); ++i) {
        if (m_rects[i].PtInRect(point))
            return static_cast<int>(i);
    }
    return -1;
}

CString CToolBar::GetButtonToolTip(int nIndex) const
{
    const UINT nID = GetItemID(nIndex);
    const std::string* pText = nID ? GetResources().FindString(nID) : nullptr;
    if (!pText)
        return CString();
    // The tip is what follows the first newline of the command's string: "Saves the document", a
    // newline and "Save" give "Save". Without a newline there is no tip.
    const size_t nBreak = pText->find('\n');
    return nBreak == std::string::npos ? CString() : CString(pText->substr(nBreak + 1));
}

bool CToolBar::IsWrapping() const
{
    // Only a floating horizontal bar with dynamic sizing and a width from WrapToWidth breaks into
    // rows. Docking it brings back the single row, while m_nWrapWidth is kept for the next time it
    // floats.
    return m_nWrapWidth > 0 && (m_dwStyle & CBRS_SIZE_DYNAMIC) && IsFloating() && IsHorz();
}

// Expects an inset empty rectangle, so left minus right is the sum of the side borders. With
// borders of 4, a wrap width of 100 and buttons 23 wide, nRight is 4 + 92 = 96: four buttons end
// exactly at 96 and the fifth opens a new row. The returned size leaves out the borders, which the
// caller adds.
CSize CToolBar::WrapRects(const CRect& rcInside, std::vector<CRect>& rects) const
{
    rects.assign(m_buttons.size(), CRect());
    const int nRight = rcInside.left + std::max(m_nWrapWidth - (rcInside.left - rcInside.right), m_sizeButton.cx);
    int x = rcInside.left;
    int y = rcInside.top;
    CSize size(0, 0);
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons[i].nStyle & TBBS_HIDDEN)
            continue;
        const int nWidth = ButtonWidth(m_buttons[i], TRUE);
        // The first test keeps a button wider than the row in place when it already starts the
        // row; breaking there would only leave an empty row above it.
        if (x > rcInside.left && x + nWidth > nRight) {
            x = rcInside.left;
            y += m_sizeButton.cy;
        }
        rects[i] = CRect(x, y, x + nWidth, y + m_sizeButton.cy);
        x += nWidth;
        size.cx = std::max(size.cx, x - rcInside.left);
        size.cy = y + m_sizeButton.cy - rcInside.top;
    }
    return size;
}

CSize CToolBar::WrapToWidth(int nWidth)
{
    // Zero turns wrapping off, and a negative width counts as zero.
    m_nWrapWidth = std::max(nWidth, 0);
    SizeChanged();
    return CalcFixedLayout(FALSE, TRUE);
}

void CToolBar::Layout()
{
    const BOOL bHorz = IsHorz();
    // The inset starts from an empty rectangle, so the places do not depend on the client area and
    // can be computed before the window exists.
    CRect rcInside(0, 0, 0, 0);
    CalcInsideRect(rcInside, bHorz);
    if (IsWrapping()) {
        WrapRects(rcInside, m_rects);
        PlaceSeparatorControls(bHorz);
        return;
    }
    m_rects.assign(m_buttons.size(), CRect());
    int nPos = bHorz ? rcInside.left : rcInside.top;
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        const CToolButton& button = m_buttons[i];
        if (button.nStyle & TBBS_HIDDEN)
            continue;
        const bool bSeparator = (button.nStyle & TBBS_SEPARATOR) != 0;
        const int nWidth = ButtonWidth(button, TRUE);
        if (bHorz) {
            m_rects[i] = CRect(nPos, rcInside.top, nPos + nWidth, rcInside.top + m_sizeButton.cy);
            nPos += nWidth;
        } else {
            // Down a vertical bar a separator is a gap as high as an unwidened one is wide.
            const int nHeight = bSeparator ? kSeparatorWidth : m_sizeButton.cy;
            m_rects[i] = CRect(rcInside.left, nPos, rcInside.left + (bSeparator ? m_sizeButton.cx : nWidth), nPos + nHeight);
            nPos += nHeight;
        }
    }
    PlaceSeparatorControls(bHorz);
}

void CToolBar::PlaceSeparatorControls(BOOL bHorz)
{
    if (!m_hWnd)
        return;
    for (const CToolButton& button : m_buttons) {
        if (!(button.nStyle & TBBS_SEPARATOR) || button.iImage <= kSeparatorWidth || button.nID == 0)
            continue;
        CWnd* pControl = GetDlgItem(static_cast<int>(button.nID));
        if (!pControl)
            continue;
        // m_hiddenControls records only the controls this method hid itself. One the program had
        // already hidden is not recorded, so it stays hidden when the bar lies across again.
        // Controls are shown or hidden here, not moved.
        const auto it = std::find(m_hiddenControls.begin(), m_hiddenControls.end(), pControl->m_hWnd);
        if (!bHorz) {
            if (it == m_hiddenControls.end() && (pControl->GetStyle() & WS_VISIBLE)) {
                m_hiddenControls.push_back(pControl->m_hWnd);
                pControl->ShowWindow(SW_HIDE);
            }
        } else if (it != m_hiddenControls.end()) {
            m_hiddenControls.erase(it);
            pControl->ShowWindow(SW_SHOW);
        }
    }
}

CSize CToolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    CRect rcInside(0, 0, 0, 0);
    CalcInsideRect(rcInside, bHorz);
    // The inset empty rectangle has negative sides, so negating them gives the room the borders
    // take.
    const CSize borders(-rcInside.Width(), -rcInside.Height());
    if (bHorz && !bStretch && IsWrapping()) {
        std::vector<CRect> rects;
        const CSize size = WrapRects(rcInside, rects);
        return CSize(size.cx + borders.cx, size.cy + borders.cy);
    }
    int nLength = 0;
    int nThickness = m_sizeButton.cx;
    for (const CToolButton& button : m_buttons) {
        if (button.nStyle & TBBS_HIDDEN)
            continue;
        if (bHorz)
            nLength += ButtonWidth(button, TRUE);
        else
            nLength += button.nStyle & TBBS_SEPARATOR ? kSeparatorWidth : m_sizeButton.cy;
        // Separators are left out, since the wide place of a control would otherwise widen a
        // vertical bar, on which that control is hidden.
        if (!(button.nStyle & TBBS_SEPARATOR))
            nThickness = std::max(nThickness, ButtonWidth(button, TRUE));
    }
    if (bHorz) {
        return CSize(bStretch ? 32767 : nLength + borders.cx, m_sizeButton.cy + borders.cy);
    }
    return CSize(nThickness + borders.cx, bStretch ? 32767 : nLength + borders.cy);
}

void CToolBar::SizeChanged()
{
    // The places come first, as they are wanted even without a window; the repaint and the frame's
    // layout need one.
    Layout();
    if (!m_hWnd)
        return;
    Invalidate();
    if (CFrameWnd* pFrame = GetDockingFrame(); pFrame && pFrame->m_hWnd)
        pFrame->RecalcLayout();
}

void CToolBar::InvalidateButton(int nIndex)
{
    if (m_hWnd && nIndex >= 0 && nIndex < static_cast<int>(m_rects.size()))
        InvalidateRect(&m_rects[static_cast<size_t>(nIndex)]);
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    CToolCmdUI state(*this);
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(m_buttons.size());
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons[i].nStyle & TBBS_SEPARATOR)
            continue;
        state.m_nIndex = static_cast<UINT>(i);
        state.m_nID = m_buttons[i].nID;
        // A button the bar serves itself (one that drops the bar's own menu) is the bar's to
        // update; the others follow the frame's route.
        if (!CCmdTarget::OnCmdMsg(state.m_nID, CN_UPDATE_COMMAND_UI, &state, nullptr))
            state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

void CToolBar::OnSize(UINT nType, int cx, int cy)
{
    CControlBar::OnSize(nType, cx, cy);
    Layout();
    Invalidate();
}

void CToolBar::OnPaint()
{
    CPaintDC dc(this);
    CRect rcClient;
    GetClientRect(&rcClient);
    DrawBorders(&dc, rcClient);
    for (size_t i = 0; i < m_buttons.size(); ++i)
        DrawButton(&dc, static_cast<int>(i));
}

void CToolBar::DrawButton(CDC* pDC, int nIndex)
{
    const CToolButton& button = m_buttons[static_cast<size_t>(nIndex)];
    const CRect rc = m_rects[static_cast<size_t>(nIndex)];
    if ((button.nStyle & TBBS_HIDDEN) || rc.IsRectEmpty())
        return;
    const COLORREF crShadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF crHighlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    if (button.nStyle & TBBS_SEPARATOR) {
        // A wider separator is the place of a control, which draws itself, while the bar lies
        // across.
        if (button.iImage > kSeparatorWidth && IsHorz())
            return;
        // A shadow line beside a highlight line looks like a groove; in a separator 8 wide they
        // lie at offsets 3 and 4.
        if (IsHorz()) {
            const int x = rc.left + rc.Width() / 2 - 1;
            pDC->FillSolidRect(x, rc.top, 1, rc.Height(), crShadow);
            pDC->FillSolidRect(x + 1, rc.top, 1, rc.Height(), crHighlight);
        } else {
            const int y = rc.top + rc.Height() / 2 - 1;
            pDC->FillSolidRect(rc.left, y, rc.Width(), 1, crShadow);
            pDC->FillSolidRect(rc.left, y + 1, rc.Width(), 1, crHighlight);
        }
        return;
    }
    const bool bDisabled = (button.nStyle & TBBS_DISABLED) != 0;
    // A held button looks pushed only while the mouse is over it; a checked one looks pushed all
    // the time.
    const bool bPushed = (nIndex == m_iPressed && m_bPressedInside) || (button.nStyle & (TBBS_CHECKED | TBBS_PRESSED));
    const bool bFlat = (m_dwCtrlStyle & TBSTYLE_FLAT) != 0;
    pDC->FillSolidRect(&rc, bPushed && (button.nStyle & TBBS_CHECKED) ? CheckedFaceColor() : GetSysColor(COLOR_BTNFACE));
    COLORREF crTopLeft = crHighlight;
    COLORREF crBottomRight = crShadow;
    // A flat button gets its frame only when hot and enabled, or when pushed.
    bool bFrame = !bFlat || (nIndex == m_iHot && !bDisabled);
    if (bPushed) {
        std::swap(crTopLeft, crBottomRight);
        bFrame = true;
    }
    if (bFrame) {
        pDC->FillSolidRect(rc.left, rc.top, rc.Width() - 1, 1, crTopLeft);
        pDC->FillSolidRect(rc.left, rc.top, 1, rc.Height() - 1, crTopLeft);
        pDC->FillSolidRect(rc.left, rc.bottom - 1, rc.Width(), 1, crBottomRight);
        pDC->FillSolidRect(rc.right - 1, rc.top, 1, rc.Height(), crBottomRight);
    }
    const int nShift = bPushed ? 1 : 0;
    CRect rcFace = rc;
    rcFace.right -= DropArrowWidth(nIndex);
    DrawDropArrow(pDC, nIndex, rc, nShift, bFrame, crBottomRight);
    // Centres the image: 16 in a face 23 wide leaves 3 pixels at the left, and a pushed button
    // moves it one pixel right and down. The drop arrow's width was taken off first, so the image
    // is centred in what remains.
    const int x = rcFace.left + (rcFace.Width() - m_sizeImage.cx) / 2 + nShift;
    const int y = rc.top + (rc.Height() - m_sizeImage.cy) / 2 + nShift;
    // An indeterminate button uses the disabled image, though it can still be clicked.
    DrawImage(pDC, button, x, y, bDisabled || (button.nStyle & TBBS_INDETERMINATE));
}

void CToolBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    const int nIndex = HitTest(point);
    const UINT nStyle = GetButtonStyle(nIndex);
    // Away from the buttons (a separator counts) a press may drag the bar; a disabled button
    // takes it and does nothing.
    if (nIndex < 0 || (nStyle & TBBS_SEPARATOR)) {
        CControlBar::OnLButtonDown(nFlags, point);
        return;
    }
    if (nStyle & TBBS_DISABLED)
        return;
    // A hit on the drop arrow acts at the press and leaves m_iPressed at -1, so the release sends
    // no command.
    if (HitsDropDown(nIndex, point)) {
        DropDown(nIndex);
        return;
    }
    m_iPressed = nIndex;
    m_bPressedInside = true;
    // With the capture the release is seen even outside the bar, so the press does not stay
    // hanging.
    SetCapture();
    InvalidateButton(nIndex);
}

void CToolBar::OnMouseMove(UINT nFlags, CPoint point)
{
    const int nIndex = HitTest(point);
    if (m_iPressed >= 0) {
        // While a button is held the others neither light up nor show tips; dragging off it only
        // raises it, and dragging back sinks it again.
        const bool bInside = nIndex == m_iPressed;
        if (bInside != m_bPressedInside) {
            m_bPressedInside = bInside;
            InvalidateButton(m_iPressed);
        }
        return;
    }
    const int nHot = nIndex >= 0 && !(GetButtonStyle(nIndex) & TBBS_SEPARATOR) ? nIndex : -1;
    SetHot(nHot);
    // Qt shows the widget's tip while the mouse rests: the hot button's, while the bar style
    // asks for tips.
    if (QWidget* pWidget = GetSafeWidget()) {
        const CString strTip = (m_dwStyle & CBRS_TOOLTIPS) && nHot >= 0 ? GetButtonToolTip(nHot) : CString();
        const QString tip = QString::fromUtf8(strTip.c_str());
        if (pWidget->toolTip() != tip)
            pWidget->setToolTip(tip);
    }
    CControlBar::OnMouseMove(nFlags, point);
}

void CToolBar::SetHot(int nHot)
{
    if (nHot == m_iHot)
        return;
    InvalidateButton(m_iHot);
    m_iHot = nHot;
    InvalidateButton(m_iHot);
    // With CBRS_FLYBY the status bar tells what the button under the mouse does.
    CFrameWnd* pFrame = GetDockingFrame();
    if ((m_dwStyle & CBRS_FLYBY) && pFrame)
        pFrame->SetMessageText(nHot >= 0 ? GetItemID(nHot) : AFX_IDS_IDLEMESSAGE);
}

void CToolBar::OnMouseLeave()
{
    // A held button still has the mouse captured, and release or loss of capture ends the press,
    // so leaving changes nothing then.
    if (m_iPressed < 0)
        SetHot(-1);
}

int CToolBar::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CControlBar::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (QWidget* pWidget = GetSafeWidget())
        pWidget->installEventFilter(new CLeaveWatcher(pWidget, m_hWnd));
    return 0;
}

void CToolBar::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_iPressed < 0) {
        CControlBar::OnLButtonUp(nFlags, point);
        return;
    }
    const int nIndex = m_iPressed;
    const bool bInside = HitTest(point) == nIndex;
    // Cleared before ReleaseCapture, which brings WM_CAPTURECHANGED; OnCaptureChanged then finds
    // no press to cancel.
    m_iPressed = -1;
    ReleaseCapture();
    InvalidateButton(nIndex);
    if (!bInside)
        return;
    CToolButton& button = m_buttons[static_cast<size_t>(nIndex)];
    if ((button.nStyle & TBBS_CHECKGROUP) == TBBS_CHECKGROUP) {
        // One of the neighbouring group buttons is checked at a time.
        size_t nFirst = static_cast<size_t>(nIndex);
        // Walks back to the start of the run: with group buttons at 3 to 5 and a click on 5, it
        // stops at 3, then 3 to 5 are cleared and 5 is checked. A button without the full group
        // style ends the run. Clicking the checked button leaves it checked.
        while (nFirst > 0 && (m_buttons[nFirst - 1].nStyle & TBBS_CHECKGROUP) == TBBS_CHECKGROUP)
            --nFirst;
        for (size_t i = nFirst; i < m_buttons.size() && (m_buttons[i].nStyle & TBBS_CHECKGROUP) == TBBS_CHECKGROUP; ++i)
            SetButtonStyle(static_cast<int>(i), m_buttons[i].nStyle & ~TBBS_CHECKED);
        SetButtonStyle(nIndex, button.nStyle | TBBS_CHECKED);
    } else if (button.nStyle & TBBS_CHECKBOX) {
        SetButtonStyle(nIndex, button.nStyle ^ TBBS_CHECKED);
    }
    // The new check state is in place before the command goes out, so its handler can read it. The
    // id is copied, as the handler may change the buttons and leave the reference dangling.
    const UINT nID = button.nID;
    if (CFrameWnd* pFrame = GetDockingFrame())
        pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), reinterpret_cast<LPARAM>(m_hWnd));
}

void CToolBar::OnCaptureChanged(CWnd* pWnd)
{
    // Losing the capture to another window cancels the press without a command. The bar's own
    // SetCapture must not count, as m_iPressed is already set when OnLButtonDown calls it.
    if (m_iPressed >= 0 && pWnd != this) {
        InvalidateButton(m_iPressed);
        m_iPressed = -1;
    }
    CControlBar::OnCaptureChanged(pWnd);
}
