/*
 * Keeps the program's mouse cursors in one shared state and shows the current one through Qt.
 * LoadCursor turns a standard or resource number into a handle, and SetCursor and ShowCursor
 * change what is current or hidden and then pass through ApplyCursor, which puts the result on the
 * widgets concerned. SendSetCursor records the widget under the mouse, hit-tests the point and
 * sends WM_SETCURSOR; DefaultCursorMessage supplies the default answers to both messages.
 * ClipCursor stores a rectangle that ConfineCursor enforces for each point given to it.
 */
#include "platform/ui/Cursor.h"
#include "platform/ui/WndClass.h"

#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "platform/resources/Resources.h"
#include "platform/ui/CursorInternal.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/HandleTable.h"
#include "platform/ui/WndWidget.h"

namespace {

struct CCursorState
{
    // Entries are only appended, so a handle keeps naming the same cursor. Appending can move the
    // elements, so a pointer from FindCursor must not be held across AddCursor.
    std::vector<QCursor> cursors;               // handle n names cursors[n - 1]
    std::map<UINT_PTR, HCURSOR> standard;      // by IDC_ number
    std::map<UINT, HCURSOR> registered;         // by resource id
    HCURSOR hCurrent = nullptr;
    int nShowCount = 0;
    std::optional<QRect> clip;                  // screen coordinates
    // A QPointer turns null when the widget is destroyed, so ApplyCursor never touches a dead one.
    QPointer<QWidget> pUnderMouse;              // the widget of the last WM_SETCURSOR
    bool bWarpingAllowed = true;
};

CCursorState& CursorState()
{
    // Never deleted, so no cursor is destroyed during static destruction, after the application
    // object may be gone.
    static auto* pState = new CCursorState;
    return *pState;
}

HCURSOR AddCursor(QCursor cursor)
{
    CCursorState& state = CursorState();
    state.cursors.push_back(std::move(cursor));
    return HandleFromNumber<HCURSOR>(state.cursors.size());
}

const QCursor* FindCursor(HCURSOR hCursor)
{
    const CCursorState& state = CursorState();
    const auto nNumber = HandleNumber(hCursor);
    return nNumber >= 1 && nNumber <= state.cursors.size() ? &state.cursors[nNumber - 1] : nullptr;
}

std::optional<Qt::CursorShape> StandardShape(UINT_PTR nId)
{
    switch (nId) {
    case 32512: return Qt::ArrowCursor;
    case 32513: return Qt::IBeamCursor;
    case 32514: return Qt::WaitCursor;
    case 32515: return Qt::CrossCursor;
    case 32516: return Qt::UpArrowCursor;
    case 32642: return Qt::SizeFDiagCursor;
    case 32643: return Qt::SizeBDiagCursor;
    case 32644: return Qt::SizeHorCursor;
    case 32645: return Qt::SizeVerCursor;
    case 32646: return Qt::SizeAllCursor;
    case 32648: return Qt::ForbiddenCursor;
    case 32649: return Qt::PointingHandCursor;
    case 32650: return Qt::BusyCursor;
    case 32651: return Qt::WhatsThisCursor;
    default: return std::nullopt;
    }
}

QCursor MakeCursor(const CCursorImage& image)
{
    QImage pixels(image.nWidth, image.nHeight, QImage::Format_ARGB32);
    for (int y = 0; y < image.nHeight; ++y) {
        for (int x = 0; x < image.nWidth; ++x) {
            const char ch = image.pixels[static_cast<size_t>(y) * image.nWidth + x];
            // '0' is opaque black, '1' opaque white, and any other character transparent. Pixels
            // are stored row by row: in an image 32 wide, x 3, y 2 is character 67.
            pixels.setPixel(x, y, ch == '0' ? 0xFF000000 : ch == '1' ? 0xFFFFFFFF : 0x00000000);
        }
    }
    return QCursor(QPixmap::fromImage(pixels), image.xHotSpot, image.yHotSpot);
}

// Shows the current cursor over the window under the mouse and over the window that has the
// capture, the windows whose cursor the user sees.
void ApplyCursor()
{
    CCursorState& state = CursorState();
    const QCursor* pCursor = FindCursor(state.hCurrent);
    // Hiding leaves hCurrent alone, so the same cursor returns once the count is back at 0.
    const QCursor cursor = state.nShowCount < 0 || !pCursor ? QCursor(Qt::BlankCursor) : *pCursor;
    if (state.pUnderMouse)
        state.pUnderMouse->setCursor(cursor);
    if (CWndWidget* pCapture = CWndWidget::Of(::GetCapture()))
        pCapture->setCursor(cursor);
}

QRect VirtualScreen()
{
    const QScreen* pScreen = QGuiApplication::primaryScreen();
    return pScreen ? pScreen->virtualGeometry() : QRect();
}

} // namespace

HCURSOR LoadCursor(HINSTANCE hInstance, LPCTSTR lpCursorName)
{
    const auto nId = reinterpret_cast<UINT_PTR>(lpCursorName);
    // Only numbers from 1 to 0xFFFF are accepted; a pointer to a real name string lies above that
    // and gives null.
    if (nId == 0 || nId > 0xFFFF)
        return nullptr;
    CCursorState& state = CursorState();
    if (!hInstance) {
        const std::optional<Qt::CursorShape> shape = StandardShape(nId);
        if (!shape)
            return nullptr;
        // The map hands out one handle per number, so repeated loads do not grow the table. The
        // shape is checked first, so an unknown number leaves no null entry behind.
        auto [it, bNew] = state.standard.try_emplace(nId, nullptr);
        if (bNew)
            it->second = AddCursor(QCursor(*shape));
        return it->second;
    }
    const auto nResource = static_cast<UINT>(nId);
    const CCursorImage* pImage = GetResources().FindCursor(nResource);
    if (!pImage)
        return nullptr;
    auto [it, bNew] = state.registered.try_emplace(nResource, nullptr);
    if (bNew)
        it->second = AddCursor(MakeCursor(*pImage));
    return it->second;
}

HCURSOR SetCursor(HCURSOR hCursor)
{
    CCursorState& state = CursorState();
    // An unknown handle changes nothing; null goes on and hides the cursor.
    if (hCursor && !FindCursor(hCursor))
        return state.hCurrent;
    const HCURSOR hOld = std::exchange(state.hCurrent, hCursor);
    ApplyCursor();
    return hOld;
}

HCURSOR GetCursor()
{
    return CursorState().hCurrent;
}

int ShowCursor(BOOL bShow)
{
    CCursorState& state = CursorState();
    // Calls must balance: two hides from 0 give -2, and the cursor shows again only after two
    // shows.
    state.nShowCount += bShow ? 1 : -1;
    ApplyCursor();
    return state.nShowCount;
}

BOOL SetCursorPos(int x, int y)
{
    // Wayland never lets a client move the pointer.
    if (!CursorState().bWarpingAllowed || QGuiApplication::platformName() == "wayland")
        return FALSE;
    QCursor::setPos(ConfineCursor(QPoint(x, y)));
    return TRUE;
}

void SetCursorWarpingAllowed(BOOL bAllowed)
{
    CursorState().bWarpingAllowed = bAllowed != FALSE;
}

BOOL GetCursorPos(LPPOINT lpPoint)
{
    if (!lpPoint)
        return FALSE;
    const QPoint pt = QCursor::pos();
    lpPoint->x = pt.x();
    lpPoint->y = pt.y();
    return TRUE;
}

BOOL ClipCursor(LPCRECT lpRect)
{
    CCursorState& state = CursorState();
    if (!lpRect) {
        state.clip.reset();
        return TRUE;
    }
    // A RECT leaves out its right and bottom edges while QRect's corners are inclusive, hence the
    // - 1: left 0, right 100 covers pixels 0 to 99. An empty or inverted rectangle is refused and
    // the earlier clip stays.
    const QRect rect(QPoint(lpRect->left, lpRect->top), QPoint(lpRect->right - 1, lpRect->bottom - 1));
    if (rect.isEmpty())
        return FALSE;
    state.clip = rect;
    // Pulls a pointer that is already outside into the new rectangle at once.
    ConfineCursor(QCursor::pos());
    return TRUE;
}

BOOL GetClipCursor(LPRECT lpRect)
{
    if (!lpRect)
        return FALSE;
    const QRect rect = CursorState().clip.value_or(VirtualScreen());
    ::SetRect(lpRect, rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height());
    return TRUE;
}

QPoint ConfineCursor(QPoint ptScreen)
{
    const std::optional<QRect>& clip = CursorState().clip;
    if (!clip || clip->contains(ptScreen))
        return ptScreen;
    // clamp needs its low bound not above its high one, which holds because ClipCursor stores no
    // empty rectangle. With pixels 0 to 99 allowed, x 150 becomes 99.
    const QPoint ptInside(std::clamp(ptScreen.x(), clip->left(), clip->right()),
                          std::clamp(ptScreen.y(), clip->top(), clip->bottom()));
    QCursor::setPos(ptInside);
    return ptInside;
}

void SendSetCursor(HWND hWnd, UINT nMouseMessage, QPoint ptScreen)
{
    CWndWidget* pWidget = CWndWidget::Of(hWnd);
    if (!pWidget || ::GetCapture())
        return;
    // Must come before the messages: a handler that calls SetCursor reaches ApplyCursor, which
    // draws on this widget.
    CursorState().pUnderMouse = pWidget;
    const LRESULT nHitTest = ::SendMessage(hWnd, WM_NCHITTEST, 0, MAKELPARAM(ptScreen.x(), ptScreen.y()));
    ::SendMessage(hWnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hWnd), MAKELPARAM(static_cast<int>(nHitTest), static_cast<int>(nMouseMessage)));
}

LRESULT DefaultCursorMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* pWnd = CWnd::FromHandle(hWnd);
    if (!pWnd)
        return 0;
    if (message == WM_NCHITTEST) {
        CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        pWnd->ScreenToClient(&pt);
        CRect rcClient;
        pWnd->GetClientRect(&rcClient);
        return rcClient.PtInRect(pt) ? HTCLIENT : HTNOWHERE;
    }
    // The parent is asked first, with the child's handle still in wParam; if it returns TRUE, its
    // choice stands and the child's class cursor is not used.
    if (CWnd* pParent = pWnd->GetParent(); pParent && (pWnd->GetStyle() & WS_CHILD)) {
        if (pParent->SendMessage(WM_SETCURSOR, wParam, lParam))
            return TRUE;
    }
    // The hit code is read as signed because some hit codes are negative.
    if (static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam))) == HTCLIENT) {
        // A registered class shows its own cursor; one without leaves the choice to the window.
        WNDCLASS wc;
        if (GetClassInfo(nullptr, pWnd->GetClassName(), &wc)) {
            if (!wc.hCursor)
                return FALSE;
            SetCursor(wc.hCursor);
            return TRUE;
        }
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        return TRUE;
    }
    return FALSE;
}
