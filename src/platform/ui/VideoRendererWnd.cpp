/*
 * Shows a video player's pictures in a child window and, on request, in a second window over a
 * whole screen. ShowPicture copies a picture in and invalidates the windows that exist; both paint
 * through PaintPicture, which stretches the stored copy over the client area. Position, size and
 * visibility are stored first and applied by ApplyGeometry, so they may be set before put_Owner
 * creates the window. Both windows offer their messages to ForwardInput before handling them, and
 * leaving full screen goes through EndFullScreen.
 */
#include "platform/ui/VideoRendererWnd.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "platform/ui/CDC.h"
#include "platform/ui/CRect.h"
#include "platform/ui/Surface.h"
#include "platform/ui/WndWidget.h"

// The full-screen window: top level, over the whole chosen screen, showing the renderer's
// picture. Closing it any other way than through the renderer loses full screen.
class CVideoFullScreenWnd final : public CWnd
{
public:
    explicit CVideoFullScreenWnd(CVideoRendererWnd& renderer) : m_renderer(renderer) {}
    // Set by EndFullScreen before it destroys the window, so that a WM_CLOSE during an intended
    // end is not reported as a loss.
    bool m_bEnding = false;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (m_renderer.ForwardInput(this, message, wParam, lParam))
            return 0;
        if (message == WM_CLOSE && !m_bEnding) {
            // This call deletes the window object itself, through EndFullScreen, so no member may
            // be used after it.
            m_renderer.OnFullScreenLost();
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    void OnPaint() override { m_renderer.PaintPicture(this); }
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }

private:
    CVideoRendererWnd& m_renderer;
};

CVideoRendererWnd::CVideoRendererWnd(IVideoEventSink& sink) : m_sink(sink) {}

CVideoRendererWnd::~CVideoRendererWnd()
{
    // The full-screen window holds a reference to this renderer and must go first.
    EndFullScreen();
    if (m_hWnd)
        DestroyWindow();
}

HRESULT CVideoRendererWnd::put_Owner(OAHWND hOwner)
{
    CWnd* pOwner = CWnd::FromHandle(reinterpret_cast<HWND>(hOwner));
    // A null owner takes the windows down; a handle that finds no window is refused before
    // anything changes.
    if (hOwner && !pOwner)
        return E_INVALIDARG;
    m_hOwner = reinterpret_cast<HWND>(hOwner);
    if (!pOwner) {
        EndFullScreen();
        if (m_hWnd)
            DestroyWindow();
        return S_OK;
    }
    if (m_hWnd) {
        SetParent(pOwner);
    } else {
        // Right and bottom are sums: left 10 and width 320 give right 330. The window is created
        // hidden, and ApplyGeometry shows it if m_bVisible is set.
        const CRect rect(static_cast<int>(m_nLeft), static_cast<int>(m_nTop), static_cast<int>(m_nLeft + m_nWidth),
                         static_cast<int>(m_nTop + m_nHeight));
        if (!CreateEx(0, "VideoRenderer", "", WS_CHILD | WS_CLIPSIBLINGS, rect, pOwner, 0))
            return E_FAIL;
    }
    ApplyGeometry();
    return S_OK;
}

HRESULT CVideoRendererWnd::put_MessageDrain(OAHWND hDrain)
{
    m_hDrain = reinterpret_cast<HWND>(hDrain);
    return S_OK;
}

HRESULT CVideoRendererWnd::put_WindowStyle(long nStyle)
{
    m_nStyle = nStyle;
    return S_OK;
}

HRESULT CVideoRendererWnd::put_Visible(long bVisible)
{
    m_bVisible = bVisible != OAFALSE;
    ApplyGeometry();
    return S_OK;
}

HRESULT CVideoRendererWnd::put_Left(long nLeft)
{
    m_nLeft = nLeft;
    ApplyGeometry();
    return S_OK;
}

HRESULT CVideoRendererWnd::put_Top(long nTop)
{
    m_nTop = nTop;
    ApplyGeometry();
    return S_OK;
}

HRESULT CVideoRendererWnd::put_Width(long nWidth)
{
    if (nWidth < 0)
        return E_INVALIDARG;
    m_nWidth = nWidth;
    ApplyGeometry();
    return S_OK;
}

HRESULT CVideoRendererWnd::put_Height(long nHeight)
{
    if (nHeight < 0)
        return E_INVALIDARG;
    m_nHeight = nHeight;
    ApplyGeometry();
    return S_OK;
}

HRESULT CVideoRendererWnd::get_Width(long* pWidth)
{
    if (!pWidth)
        return E_POINTER;
    *pWidth = m_nWidth;
    return S_OK;
}

HRESULT CVideoRendererWnd::get_Height(long* pHeight)
{
    if (!pHeight)
        return E_POINTER;
    *pHeight = m_nHeight;
    return S_OK;
}

HRESULT CVideoRendererWnd::GetWindowPosition(long* pLeft, long* pTop, long* pWidth, long* pHeight)
{
    // All four pointers are checked before the first write, so a failed call leaves the caller's
    // values alone.
    if (!pLeft || !pTop || !pWidth || !pHeight)
        return E_POINTER;
    *pLeft = m_nLeft;
    *pTop = m_nTop;
    *pWidth = m_nWidth;
    *pHeight = m_nHeight;
    return S_OK;
}

HRESULT CVideoRendererWnd::SetWindowPosition(long nLeft, long nTop, long nWidth, long nHeight)
{
    if (nWidth < 0 || nHeight < 0)
        return E_INVALIDARG;
    // Storing all four before one ApplyGeometry moves the window once, without the in-between
    // positions that four separate setters would give.
    m_nLeft = nLeft;
    m_nTop = nTop;
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    ApplyGeometry();
    return S_OK;
}

HRESULT CVideoRendererWnd::put_FullScreenMode(long bFullScreen)
{
    if (bFullScreen == OAFALSE) {
        EndFullScreen();
        return S_OK;
    }
    if (!m_hWnd)
        return E_UNEXPECTED;
    if (m_pFullScreen)
        return S_OK;
    const QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* pScreen = GetSafeWidget()->screen();
    // Monitor 1 means the screen after the one the child window is on, wrapping round: with two
    // screens and the child on index 1, (1 + 1) % 2 gives 0. If only one screen is left by now,
    // the child's own is used.
    if (m_nMonitor == 1 && screens.size() > 1)
        pScreen = screens[(screens.indexOf(pScreen) + 1) % screens.size()];
    const QRect area = pScreen ? pScreen->geometry() : QRect(0, 0, 640, 480);
    auto pWindow = std::make_unique<CVideoFullScreenWnd>(*this);
    // RECT excludes its right and bottom edges while QRect::right() is one less than left plus
    // width, so the edges are computed from the size.
    const RECT rect{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
    if (!pWindow->CreateEx(0, "VideoRenderer", m_caption.c_str(), WS_POPUP | WS_VISIBLE, rect, nullptr, 0))
        return E_FAIL;
    // Kept only once creation has succeeded, so IsFullScreen stays FALSE after a failure.
    m_pFullScreen = std::move(pWindow);
    m_pFullScreen->SetFocus();
    return S_OK;
}

HRESULT CVideoRendererWnd::SetMonitor(long nMonitor)
{
    if (nMonitor != 0 && nMonitor != 1)
        return E_INVALIDARG;
    if (nMonitor == 1 && QGuiApplication::screens().size() < 2)
        return E_FAIL;
    // Takes effect at the next entry into full screen; a full-screen window already open stays
    // where it is.
    m_nMonitor = nMonitor;
    return S_OK;
}

HRESULT CVideoRendererWnd::SetCaption(const wchar_t* pszCaption)
{
    m_caption = pszCaption ? QString::fromWCharArray(pszCaption).toStdString() : std::string();
    return S_OK;
}

void CVideoRendererWnd::ShowPicture(const DWORD* pPixels, int nWidth, int nHeight)
{
    if (!pPixels || nWidth <= 0 || nHeight <= 0)
        return;
    // Widening to size_t before multiplying keeps the pixel count from overflowing int. Rows are
    // taken as packed, with no padding between them.
    m_picture.assign(pPixels, pPixels + static_cast<size_t>(nWidth) * nHeight);
    m_nPictureWidth = nWidth;
    m_nPictureHeight = nHeight;
    if (m_hWnd)
        Invalidate(FALSE);
    if (m_pFullScreen)
        m_pFullScreen->Invalidate(FALSE);
}

void CVideoRendererWnd::PostNotify(OAHWND hWindow, long nMessage, LPARAM nInstance)
{
    if (CWnd* pWnd = CWnd::FromHandle(reinterpret_cast<HWND>(hWindow)))
        pWnd->PostMessage(static_cast<UINT>(nMessage), 0, nInstance);
}

void CVideoRendererWnd::PaintPicture(CWnd* pWnd)
{
    CPaintDC dc(pWnd);
    CWndWidget* pWidget = CWndWidget::Of(pWnd->GetSafeHwnd());
    if (!pWidget || !pWidget->Surface())
        return;
    CDrawSurface& surface = *pWidget->Surface();
    CRect rcClient;
    pWnd->GetClientRect(&rcClient);
    QPainter painter(&surface.Image());
    const QRect target(0, 0, rcClient.Width(), rcClient.Height());
    if (m_picture.empty()) {
        painter.fillRect(target, Qt::black);
        // Sent at each paint that finds no picture, not just the first.
        m_sink.OnRendererEvent(EC_REPAINT);
    } else {
        // The QImage only wraps m_picture's memory, so the vector must not change until the
        // drawing is done. A row is four bytes a pixel: 320 pixels make 1280 bytes.
        const QImage picture(reinterpret_cast<const uchar*>(m_picture.data()), m_nPictureWidth, m_nPictureHeight,
                             m_nPictureWidth * 4, QImage::Format_RGB32);
        painter.drawImage(target, picture);
    }
    painter.end();
    surface.Changed(target);
}

BOOL CVideoRendererWnd::ForwardInput(CWnd* pFrom, UINT message, WPARAM wParam, LPARAM lParam)
{
    const bool bKey = message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR ||
                      message == WM_SYSKEYDOWN;
    const bool bClick = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN ||
                        message == WM_LBUTTONDBLCLK;
    CWnd* pDrain = CWnd::FromHandle(m_hDrain);
    if ((!bKey && !bClick) || !pDrain)
        return FALSE;
    if (bClick) {
        // A click's point is relative to the window it hit and must be made relative to the drain.
        // With client origins at (100, 50) and (60, 40) on the screen, (10, 20) becomes (110, 70)
        // and then (50, 30).
        CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        pFrom->ClientToScreen(&point);
        pDrain->ScreenToClient(&point);
        lParam = MAKELPARAM(point.x, point.y);
    }
    pDrain->PostMessage(message, wParam, lParam);
    return TRUE;
}

void CVideoRendererWnd::OnFullScreenLost()
{
    // Full screen is ended before the sink is told, so a sink that asks IsFullScreen gets FALSE.
    EndFullScreen();
    m_sink.OnRendererEvent(EC_FULLSCREEN_LOST);
}

LRESULT CVideoRendererWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (ForwardInput(this, message, wParam, lParam))
        return 0;
    return CWnd::WindowProc(message, wParam, lParam);
}

void CVideoRendererWnd::OnPaint()
{
    PaintPicture(this);
}

void CVideoRendererWnd::ApplyGeometry()
{
    if (!m_hWnd)
        return;
    MoveWindow(m_nLeft, m_nTop, m_nWidth, m_nHeight, FALSE);
    // SW_SHOWNA shows the window without activating it, so a geometry change does not take
    // activation from the owner.
    ShowWindow(m_bVisible ? SW_SHOWNA : SW_HIDE);
    Invalidate(FALSE);
}

void CVideoRendererWnd::EndFullScreen()
{
    if (!m_pFullScreen)
        return;
    m_pFullScreen->m_bEnding = true;
    if (m_pFullScreen->GetSafeHwnd())
        m_pFullScreen->DestroyWindow();
    m_pFullScreen.reset();
}

void InstallVideoRenderer()
{
    // The lambda captures nothing; each call makes a renderer bound to that sink and hands its
    // ownership to the caller.
    SetVideoRendererFactory([](IVideoEventSink& sink) -> std::unique_ptr<IVideoRenderer> {
        return std::make_unique<CVideoRendererWnd>(sink);
    });
}
