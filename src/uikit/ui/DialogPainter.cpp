/*
 * Hooks a dialog, page or sheet and repaints its background, its section headers and, for a
 * frameless dialog, a caption it draws itself. Attach must run first: it hooks the window, settles
 * the flags that WindowProc later branches on, makes room for the caption and only then builds the
 * header bars. WindowProc then answers the erase, paint and mouse messages and passes the rest to
 * the base class. The close box's geometry comes from one method, which painting and hit testing
 * share.
 */
#include "uikit/ui/DialogPainter.h"

#include <algorithm>

#include "foundation/ui/DrawHelpers.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CPropertySheet.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/GdiDefs.h"
#include "platform/ui/SystemMetrics.h"
#include "uikit/ui/BaseApp.h"

namespace {

// The bottom strip of a dialog's background that shades toward the button shadow.
constexpr int kShadeHeight = 10;

bool IsUnnamedStatic(const CWnd& wnd)
{
    // The mask lets an id of -1 match whether it comes back as 0xFFFFFFFF or as the 16-bit 0xFFFF.
    return (wnd.GetDlgCtrlID() & 0xFFFF) == 0xFFFF && wnd.GetClassName().CompareNoCase("Static") == 0;
}

DWORD StaticType(const CWnd& wnd)
{
    // SS_LEFT is 0, so a label can't be found by testing a bit; the type field has to be cut out
    // and compared whole.
    return wnd.GetStyle() & SS_TYPEMASK;
}

CRect RectInParent(const CWnd& wnd)
{
    CRect rc;
    wnd.GetWindowRect(&rc);
    // MoveWindow takes a child's position in its parent's client coordinates, while GetWindowRect
    // answers in screen coordinates. Without a parent the result stays in screen coordinates.
    if (CWnd* pParent = wnd.GetParent())
        pParent->ScreenToClient(&rc);
    return rc;
}

} // namespace

// A label turned into a section header's bar: it paints itself.
class CDialogPainter::CSectionHeader : public CSubclassWnd
{
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Claims the erase as done, since the paint below covers the whole client area; erasing
        // first would only flicker.
        if (message == WM_ERASEBKGND)
            return TRUE;
        if (message != WM_PAINT)
            return CSubclassWnd::WindowProc(message, wParam, lParam);
        CPaintDC dc(m_pWndHooked);
        CRect rc;
        m_pWndHooked->GetClientRect(&rc);
        dc.FillSolidRect(&rc, GetSysColor(COLOR_ACTIVECAPTION));
        dc.Draw3dRect(&rc, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
        CString text;
        m_pWndHooked->GetWindowText(text);
        CFont* pOldFont = dc.SelectObject(&g_fontBold);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(GetSysColor(COLOR_CAPTIONTEXT));
        dc.TextOut(15, 1, text);
        dc.SelectObject(pOldFont);
        return 0;
    }
};

CDialogPainter::CDialogPainter() = default;

CDialogPainter::~CDialogPainter()
{
    // The header bars go before the dialog itself is unhooked; left to member destruction they
    // would go after it.
    m_headers.clear();
    HookWindow(nullptr);
}

BOOL CDialogPainter::IsCaptionDrawn()
{
    auto* pApp = dynamic_cast<CBaseApp*>(AfxGetApp());
    // An application that isn't a CBaseApp has no setting to read and counts as not drawing
    // captions.
    return pApp && pApp->ReadIniInt("NoCaptionDraw", 1) == 0;
}

int CDialogPainter::CaptionBandHeight()
{
    return GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYDLGFRAME);
}

int CDialogPainter::FrameWidth()
{
    return GetSystemMetrics(SM_CXDLGFRAME);
}

void CDialogPainter::Attach(CWnd* pWnd)
{
    // Hooking comes first because MakeSectionHeaders reaches the window through m_pWndHooked.
    HookWindow(pWnd);
    m_bToolWindow = (pWnd->GetExStyle() & WS_EX_TOOLWINDOW) != 0;
    m_bPage = dynamic_cast<CPropertyPage*>(pWnd) != nullptr;
    // CGenDialog made such a dialog without a frame: the caption goes inside.
    m_bDrawCaption = !m_bToolWindow && !m_bPage && !(pWnd->GetStyle() & (WS_CHILD | WS_CAPTION)) && IsCaptionDrawn();
    if (m_bDrawCaption) {
        const int cxFrame = FrameWidth();
        const int cyBand = CaptionBandHeight();
        // With a 3-pixel frame and a 23-pixel caption the band is 26 high, so a control at (10,
        // 10) moves to (13, 36). The window then grows by 6 in width and by 26 + 3 = 29 in height,
        // which leaves a frame strip at the bottom too.
        for (CWnd* pChild = pWnd->GetWindow(GW_CHILD); pChild; pChild = pChild->GetWindow(GW_HWNDNEXT)) {
            CRect rc = RectInParent(*pChild);
            pChild->MoveWindow(rc.left + cxFrame, rc.top + cyBand, rc.Width(), rc.Height(), FALSE);
        }
        CRect rcWindow;
        pWnd->GetWindowRect(&rcWindow);
        pWnd->MoveWindow(rcWindow.left, rcWindow.top, rcWindow.Width() + 2 * cxFrame,
                         rcWindow.Height() + cyBand + GetSystemMetrics(SM_CYDLGFRAME), FALSE);
    }
    // Runs after the controls have moved, so the bars are measured at their final places.
    MakeSectionHeaders();
    pWnd->Invalidate();
}

void CDialogPainter::MakeSectionHeaders()
{
    // Pairs are neighbours in the child order, label or line first. Any other kind of control
    // between the two breaks the pair.
    CWnd* pPrevious = nullptr;
    for (CWnd* pChild = m_pWndHooked->GetWindow(GW_CHILD); pChild; pChild = pChild->GetWindow(GW_HWNDNEXT)) {
        if (!IsUnnamedStatic(*pChild)) {
            pPrevious = nullptr;
            continue;
        }
        if (!pPrevious) {
            pPrevious = pChild;
            continue;
        }
        CWnd* pText = nullptr;
        CWnd* pLine = nullptr;
        for (CWnd* pWnd : {pPrevious, pChild}) {
            if (StaticType(*pWnd) == SS_LEFT)
                pText = pWnd;
            else if (StaticType(*pWnd) == SS_ETCHEDHORZ)
                pLine = pWnd;
        }
        if (!pText || !pLine) {
            // The later static stays a candidate: with label A, label B and a line, A and B fail
            // to pair, then B and the line do.
            pPrevious = pChild;
            continue;
        }
        const CRect rcText = RectInParent(*pText);
        const CRect rcLine = RectInParent(*pLine);
        // The bar starts at the label and reaches the farther right edge of the two. A label (10,
        // 20, 60, 33) with a line ending at 200 gives (10, 20, 200, 33), and after the growth
        // below (9, 18, 201, 34).
        CRect rcBar(rcText.left, rcText.top, std::max(rcText.right, rcLine.right), rcText.bottom);
        rcBar.InflateRect(1, 1);
        rcBar.top -= 1;
        pText->MoveWindow(&rcBar, FALSE);
        pLine->ShowWindow(SW_HIDE);
        auto pHeader = std::make_unique<CSectionHeader>();
        pHeader->HookWindow(pText);
        // Invalidated only once hooked, so the next paint is the bar's and not the plain label's.
        pText->Invalidate();
        m_headers.push_back(std::move(pHeader));
        // Both statics are used up; neither may join another pair.
        pPrevious = nullptr;
    }
}

void CDialogPainter::EraseBackground(CDC* pDC)
{
    CRect rc;
    m_pWndHooked->GetClientRect(&rc);
    const COLORREF crFace = GetSysColor(COLOR_BTNFACE);
    CRect rcShade(rc);
    // A client area 200 high is flat down to 190 and shaded below. One only 6 high would give -4,
    // so the limit keeps the shade inside it and leaves the flat part empty.
    rcShade.top = std::max(rc.top, rc.bottom - kShadeHeight);
    rc.bottom = rcShade.top;
    pDC->FillSolidRect(&rc, crFace);
    FillGradientRect(pDC, &rcShade, crFace, GetSysColor(COLOR_BTNSHADOW), crFace);
}

CRect CDialogPainter::CloseBoxRect() const
{
    CRect rc;
    m_pWndHooked->GetClientRect(&rc);
    const int cxFrame = FrameWidth();
    const int cyFrame = GetSystemMetrics(SM_CYDLGFRAME);
    // The box is a little smaller than the system's caption button and centred in the caption's
    // height: with a caption of 23, a button height of 22 and a frame of 3, it is 18 high and
    // starts at 3 + 2 = 5.
    const int cxBox = GetSystemMetrics(SM_CXSIZE) - 2;
    const int cyBox = GetSystemMetrics(SM_CYSIZE) - 4;
    const int right = rc.right - cxFrame - 2;
    const int top = cyFrame + (GetSystemMetrics(SM_CYCAPTION) - cyBox) / 2;
    return CRect(right - cxBox, top, right, top + cyBox);
}

void CDialogPainter::PaintCaption(CDC* pDC)
{
    CRect rc;
    m_pWndHooked->GetClientRect(&rc);
    const int cxFrame = FrameWidth();
    const int cyFrame = GetSystemMetrics(SM_CYDLGFRAME);
    const COLORREF crFace = GetSysColor(COLOR_BTNFACE);
    // The frame around the client area proper.
    pDC->FillSolidRect(rc.left, rc.top, cxFrame, rc.Height(), crFace);
    pDC->FillSolidRect(rc.right - cxFrame, rc.top, cxFrame, rc.Height(), crFace);
    pDC->FillSolidRect(rc.left, rc.bottom - cyFrame, rc.Width(), cyFrame, crFace);

    // Active while the focus is in the window.
    bool bActive = false;
    // Walks up from the focused window, so focus in a control of the dialog counts as well as
    // focus in the dialog itself.
    for (CWnd* pWnd = CWnd::GetFocus(); pWnd && !bActive; pWnd = pWnd->GetParent())
        bActive = pWnd->m_hWnd == m_pWndHooked->m_hWnd;
    const COLORREF crCaption = GetSysColor(bActive ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    const CRect rcBand(rc.left, rc.top, rc.right, rc.top + CaptionBandHeight());
    FillGradientRect(pDC, &rcBand, GetSysColor(COLOR_BTNHIGHLIGHT), crCaption, crCaption);

    CString text;
    m_pWndHooked->GetWindowText(text);
    CFont* pOldFont = pDC->SelectObject(&g_fontBold);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(GetSysColor(bActive ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    CRect rcText(rc.left + cxFrame + 4, rc.top + cyFrame, rc.right - cxFrame, rcBand.bottom);
    pDC->DrawText(text, &rcText, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    pDC->SelectObject(pOldFont);

    // The close box: a button with a cross, pressed while the mouse holds it.
    const CRect rcBox = CloseBoxRect();
    pDC->FillSolidRect(&rcBox, crFace);
    const COLORREF crLight = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF crDark = GetSysColor(COLOR_BTNSHADOW);
    // Swapping the light and dark edges makes the box look sunken; the cross shifts by one pixel
    // to match.
    pDC->Draw3dRect(&rcBox, m_bClosePressed ? crDark : crLight, m_bClosePressed ? crLight : crDark);
    const int nOffset = m_bClosePressed ? 1 : 0;
    // In a box 16 wide and 18 high the cross is 10 pixels in size, starting 3 from the left and 4
    // from the top. A box of 6 pixels or less gets no cross, as the loop doesn't run.
    const int nSize = std::min(rcBox.Width(), rcBox.Height()) - 6;
    const COLORREF crGlyph = GetSysColor(COLOR_BTNTEXT);
    for (int i = 0; i < nSize; ++i) {
        const int x = rcBox.left + (rcBox.Width() - nSize) / 2 + nOffset;
        const int y = rcBox.top + (rcBox.Height() - nSize) / 2 + nOffset;
        pDC->FillSolidRect(x + i, y + i, 2, 1, crGlyph);
        pDC->FillSolidRect(x + nSize - 1 - i, y + i, 2, 1, crGlyph);
    }
    // A raised edge around the whole window.
    pDC->Draw3dRect(&rc, crLight, GetSysColor(COLOR_3DDKSHADOW));
}

LRESULT CDialogPainter::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Tested before the caption flags, so tool windows and dialogs without a drawn caption get the
    // shaded background too; pages leave erasing to the base class.
    if (message == WM_ERASEBKGND && !m_bPage) {
        EraseBackground(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));
        return TRUE;
    }
    if (m_bToolWindow || !m_bDrawCaption)
        return CSubclassWnd::WindowProc(message, wParam, lParam);
    // Meaningful only for the mouse messages. The macros keep the sign, which matters under
    // capture, when the pointer can be left of or above the client area.
    const CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    switch (message) {
    case WM_PAINT: {
        // BeginPaint sends any pending WM_ERASEBKGND, so the background is down before the caption
        // goes over it.
        CPaintDC dc(m_pWndHooked);
        PaintCaption(&dc);
        return 0;
    }
    case WM_LBUTTONDOWN:
        if (CloseBoxRect().PtInRect(point)) {
            m_bCloseCaptured = TRUE;
            m_bClosePressed = TRUE;
            m_pWndHooked->SetCapture();
            m_pWndHooked->Invalidate();
            return 0;
        }
        break;
    case WM_MOUSEMOVE:
        // While captured, the box follows the pointer in and out, and repaints only when it
        // crosses the edge.
        if (m_bCloseCaptured && m_bClosePressed != CloseBoxRect().PtInRect(point)) {
            m_bClosePressed = !m_bClosePressed;
            m_pWndHooked->Invalidate();
        }
        break;
    case WM_LBUTTONUP:
        if (m_bCloseCaptured) {
            // The press is fully ended before WM_CLOSE is sent, since handling it may destroy the
            // window; nothing here touches a member afterwards. Letting go outside the box cancels
            // the close.
            m_bCloseCaptured = FALSE;
            m_bClosePressed = FALSE;
            ReleaseCapture();
            m_pWndHooked->Invalidate();
            if (CloseBoxRect().PtInRect(point))
                m_pWndHooked->SendMessage(WM_CLOSE);
            return 0;
        }
        break;
    case WM_SIZE:
        // Band, frame and close box are placed from the client edges, so a new size makes the
        // whole picture stale.
        m_pWndHooked->Invalidate();
        break;
    default:
        break;
    }
    return CSubclassWnd::WindowProc(message, wParam, lParam);
}
