#include "platform/ui/ToolTipCtrl.h"

#include <QEvent>
#include <QMouseEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cstring>

#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/SystemMetrics.h"

namespace {

constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kPopTimer = 2;
constexpr int kTipTextMargin = 4;              // around the text
constexpr int kTipBelowPointer = 20;           // clear of the pointer's shape

} // namespace

struct CToolTipCtrl::CTool
{
    HWND hWnd = nullptr;
    UINT_PTR nId = 0;
    bool bWholeWindow = false;
    CRect rect;
    std::string text;
    bool bCallback = false;
    bool bWatched = false;              // TTF_SUBCLASS: the tip follows the window's mouse
};

// Turns the mouse events of the tools' windows into relayed messages.
class CToolTipCtrl::CWatcher final : public QObject
{
public:
    explicit CWatcher(CToolTipCtrl& tip) : m_tip(tip) {}

    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        // Every event of every watched window passes here (building a window of many tools sends
        // thousands): only the three the tip follows may cost the search of its tools.
        const QEvent::Type type = pEvent->type();
        if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress && type != QEvent::Leave)
            return QObject::eventFilter(pObject, pEvent);
        auto* pWidget = qobject_cast<QWidget*>(pObject);
        HWND hWnd = nullptr;
        for (const auto& pTool : m_tip.m_tools) {
            CWnd* pWnd = CWnd::FromHandle(pTool->hWnd);
            if (pWnd && pWnd->GetSafeWidget() == pWidget)
                hWnd = pTool->hWnd;
        }
        if (hWnd) {
            MSG msg;
            msg.hwnd = hWnd;
            switch (pEvent->type()) {
            case QEvent::MouseMove:
            case QEvent::MouseButtonPress: {
                const QPoint pt = static_cast<QMouseEvent*>(pEvent)->position().toPoint();
                msg.message = pEvent->type() == QEvent::MouseMove ? WM_MOUSEMOVE : WM_LBUTTONDOWN;
                msg.lParam = MAKELPARAM(pt.x(), pt.y());
                m_tip.RelayEvent(&msg);
                break;
            }
            case QEvent::Leave:
                msg.message = WM_MOUSEMOVE;
                msg.lParam = MAKELPARAM(-1, -1);
                m_tip.RelayEvent(&msg);
                break;
            default:
                break;
            }
        }
        return QObject::eventFilter(pObject, pEvent);
    }

private:
    CToolTipCtrl& m_tip;
};

CToolTipCtrl::CToolTipCtrl() : m_pWatcher(std::make_unique<CWatcher>(*this)) {}

CToolTipCtrl::~CToolTipCtrl()
{
    if (m_hWnd)
        DestroyWindow();
}

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle)
{
    return CreateEx(0, "tooltips_class32", nullptr, WS_POPUP | (dwStyle & ~WS_VISIBLE), CRect(0, 0, 0, 0), pParentWnd, 0);
}

CToolTipCtrl::CTool* CToolTipCtrl::FindTool(HWND hWnd, UINT_PTR nId) const
{
    for (const auto& pTool : m_tools) {
        if (pTool->hWnd == hWnd && pTool->nId == nId)
            return pTool.get();
    }
    return nullptr;
}

void CToolTipCtrl::Watch(HWND hWnd)
{
    if (CWnd* pWnd = CWnd::FromHandle(hWnd); pWnd && pWnd->GetSafeWidget())
        pWnd->GetSafeWidget()->installEventFilter(m_pWatcher.get());
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCTSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool)
{
    TOOLINFO info;
    info.uFlags = TTF_SUBCLASS | (lpRectTool ? 0 : TTF_IDISHWND);
    info.hwnd = pWnd ? pWnd->m_hWnd : nullptr;
    info.uId = lpRectTool ? nIDTool : reinterpret_cast<UINT_PTR>(info.hwnd);
    if (lpRectTool)
        info.rect = *lpRectTool;
    info.lpszText = const_cast<LPSTR>(lpszText);
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&info)));
}

void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool)
{
    TOOLINFO info;
    info.hwnd = pWnd ? pWnd->m_hWnd : nullptr;
    info.uId = FindTool(info.hwnd, nIDTool) ? nIDTool : reinterpret_cast<UINT_PTR>(info.hwnd);
    SendMessage(TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool)
{
    TOOLINFO info;
    info.hwnd = pWnd ? pWnd->m_hWnd : nullptr;
    info.uId = FindTool(info.hwnd, nIDTool) ? nIDTool : reinterpret_cast<UINT_PTR>(info.hwnd);
    info.lpszText = const_cast<LPSTR>(lpszText);
    SendMessage(TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect)
{
    TOOLINFO info;
    info.hwnd = pWnd ? pWnd->m_hWnd : nullptr;
    info.uId = nIDTool;
    if (lpRect)
        info.rect = *lpRect;
    SendMessage(TTM_NEWTOOLRECT, 0, reinterpret_cast<LPARAM>(&info));
}

BOOL CToolTipCtrl::GetToolInfo(TOOLINFO& toolInfo, CWnd* pWnd, UINT_PTR nIDTool) const
{
    toolInfo.hwnd = pWnd ? pWnd->m_hWnd : nullptr;
    toolInfo.uId = FindTool(toolInfo.hwnd, nIDTool) ? nIDTool : reinterpret_cast<UINT_PTR>(toolInfo.hwnd);
    return static_cast<BOOL>(::SendMessage(m_hWnd, TTM_GETTOOLINFO, 0, reinterpret_cast<LPARAM>(&toolInfo)));
}

void CToolTipCtrl::GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool) const
{
    char buffer[1024] = {};
    TOOLINFO info;
    info.hwnd = pWnd ? pWnd->m_hWnd : nullptr;
    info.uId = FindTool(info.hwnd, nIDTool) ? nIDTool : reinterpret_cast<UINT_PTR>(info.hwnd);
    info.lpszText = buffer;
    ::SendMessage(m_hWnd, TTM_GETTEXT, sizeof(buffer), reinterpret_cast<LPARAM>(&info));
    str = buffer;
}

int CToolTipCtrl::SetMaxTipWidth(int iWidth)
{
    return static_cast<int>(SendMessage(TTM_SETMAXTIPWIDTH, 0, iWidth));
}

UINT CToolTipCtrl::TextFormat() const
{
    return DT_NOPREFIX | (m_nMaxTipWidth >= 0 ? DT_WORDBREAK : DT_SINGLELINE);
}

int CToolTipCtrl::GetToolCount() const
{
    return static_cast<int>(::SendMessage(m_hWnd, TTM_GETTOOLCOUNT, 0, 0));
}

void CToolTipCtrl::SetDelayTime(DWORD dwDuration, int iTime)
{
    SendMessage(TTM_SETDELAYTIME, dwDuration, MAKELPARAM(iTime, 0));
}

void CToolTipCtrl::Activate(BOOL bActivate)
{
    SendMessage(TTM_ACTIVATE, static_cast<WPARAM>(bActivate), 0);
}

void CToolTipCtrl::RelayEvent(LPMSG lpMsg)
{
    SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(lpMsg));
}

void CToolTipCtrl::Pop()
{
    SendMessage(TTM_POP, 0, 0);
}

LRESULT CToolTipCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* pInfo = reinterpret_cast<TOOLINFO*>(lParam);
    switch (message) {
    case TTM_ADDTOOL: {
        if (!pInfo || !IsWindow(pInfo->hwnd) || FindTool(pInfo->hwnd, pInfo->uId))
            return FALSE;
        auto pTool = std::make_unique<CTool>();
        pTool->hWnd = pInfo->hwnd;
        pTool->nId = pInfo->uId;
        pTool->bWholeWindow = (pInfo->uFlags & TTF_IDISHWND) != 0;
        pTool->rect = pInfo->rect;
        pTool->bCallback = pInfo->lpszText == LPSTR_TEXTCALLBACK;
        if (!pTool->bCallback && pInfo->lpszText)
            pTool->text = pInfo->lpszText;
        pTool->bWatched = (pInfo->uFlags & TTF_SUBCLASS) != 0;
        m_tools.push_back(std::move(pTool));
        if (pInfo->uFlags & TTF_SUBCLASS)
            Watch(pInfo->hwnd);
        return TRUE;
    }
    case TTM_DELTOOL:
        if (CTool* pTool = pInfo ? FindTool(pInfo->hwnd, pInfo->uId) : nullptr) {
            if (pTool == m_pCurrent) {
                Pop();
                m_pCurrent = nullptr;
            }
            std::erase_if(m_tools, [pTool](const auto& p) { return p.get() == pTool; });
        }
        return 0;
    case TTM_UPDATETIPTEXT:
        if (CTool* pTool = pInfo ? FindTool(pInfo->hwnd, pInfo->uId) : nullptr) {
            pTool->bCallback = pInfo->lpszText == LPSTR_TEXTCALLBACK;
            pTool->text = !pTool->bCallback && pInfo->lpszText ? pInfo->lpszText : "";
            if (pTool == m_pCurrent && m_bShown)
                Show();
        }
        return 0;
    case TTM_NEWTOOLRECT:
        if (CTool* pTool = pInfo ? FindTool(pInfo->hwnd, pInfo->uId) : nullptr)
            pTool->rect = pInfo->rect;
        return 0;
    case TTM_GETTOOLCOUNT:
        return static_cast<LRESULT>(m_tools.size());
    case TTM_GETTOOLINFO: {
        CTool* pTool = pInfo ? FindTool(pInfo->hwnd, pInfo->uId) : nullptr;
        if (!pTool)
            return FALSE;
        pInfo->uFlags = (pTool->bWholeWindow ? TTF_IDISHWND : 0) | (pTool->bWatched ? TTF_SUBCLASS : 0);
        pInfo->rect = pTool->rect;
        // The tool's own copy: a caller's buffer would have no known size.
        pInfo->lpszText = pTool->bCallback ? LPSTR_TEXTCALLBACK : pTool->text.data();
        return TRUE;
    }
    case TTM_GETTEXT: {
        // wParam: the size of the buffer at lpszText, the terminating zero included.
        CTool* pTool = pInfo ? FindTool(pInfo->hwnd, pInfo->uId) : nullptr;
        if (!pTool || !pInfo->lpszText || wParam == 0)
            return 0;
        const std::string text = pTool->bCallback ? std::string() : pTool->text;
        const size_t nCopy = std::min(text.size(), static_cast<size_t>(wParam) - 1);
        std::memcpy(pInfo->lpszText, text.data(), nCopy);
        pInfo->lpszText[nCopy] = '\0';
        return static_cast<LRESULT>(nCopy);
    }
    case TTM_SETMAXTIPWIDTH: {
        const int nOld = m_nMaxTipWidth;
        m_nMaxTipWidth = std::max(static_cast<int>(lParam), -1);
        return nOld;
    }
    case TTM_GETMAXTIPWIDTH:
        return m_nMaxTipWidth;
    case TTM_SETDELAYTIME: {
        const int iTime = static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam)));
        if (wParam == TTDT_INITIAL || wParam == TTDT_AUTOMATIC)
            m_nInitial = iTime < 0 ? 500 : iTime;
        if (wParam == TTDT_AUTOPOP || wParam == TTDT_AUTOMATIC)
            m_nAutoPop = iTime < 0 ? 5000 : (wParam == TTDT_AUTOMATIC ? iTime * 10 : iTime);
        return 0;
    }
    case TTM_ACTIVATE:
        m_bActive = wParam != 0;
        if (!m_bActive)
            Pop();
        return 0;
    case TTM_POP:
        KillTimer(kShowTimer);
        KillTimer(kPopTimer);
        if (m_bShown) {
            m_bShown = false;
            ShowWindow(SW_HIDE);
            if (m_pCurrent) {
                NMHDR hdr;
                hdr.hwndFrom = m_hWnd;
                hdr.idFrom = m_pCurrent->nId;
                hdr.code = TTN_POP;
                ::SendMessage(m_pCurrent->hWnd, WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr));
            }
        }
        return 0;
    case TTM_RELAYEVENT: {
        const auto* pMsg = reinterpret_cast<const MSG*>(lParam);
        if (!pMsg || !m_bActive)
            return 0;
        const CPoint pt(GET_X_LPARAM(pMsg->lParam), GET_Y_LPARAM(pMsg->lParam));
        if (pMsg->message != WM_MOUSEMOVE) {
            if (pMsg->message >= WM_LBUTTONDOWN && pMsg->message <= WM_MBUTTONDBLCLK) {
                Pop();
                m_pCurrent = nullptr;
            }
            return 0;
        }
        CTool* pHit = nullptr;
        for (const auto& pTool : m_tools) {
            if (pTool->hWnd != pMsg->hwnd)
                continue;
            CRect rc = pTool->rect;
            if (pTool->bWholeWindow)
                CWnd::FromHandle(pTool->hWnd)->GetClientRect(&rc);
            if (rc.PtInRect(pt))
                pHit = pTool.get();
        }
        if (pHit) {
            m_ptScreen = pt;
            CWnd::FromHandle(pHit->hWnd)->ClientToScreen(&m_ptScreen);
        }
        if (pHit == m_pCurrent)
            return 0;
        Pop();
        m_pCurrent = pHit;
        if (pHit)
            SetTimer(kShowTimer, static_cast<UINT>(std::max(m_nInitial, 10)));
        return 0;
    }
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

void CToolTipCtrl::Show()
{
    if (!m_pCurrent)
        return;
    std::string text = m_pCurrent->text;
    if (m_pCurrent->bCallback) {
        NMTTDISPINFO info;
        info.hdr.hwndFrom = m_hWnd;
        info.hdr.idFrom = m_pCurrent->nId;
        info.hdr.code = TTN_GETDISPINFO;
        ::SendMessage(m_pCurrent->hWnd, WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info));
        text = info.lpszText ? info.lpszText : info.szText;
    }
    if (text.empty())
        return;
    SetWindowText(text.c_str());
    CClientDC dc(this);
    CRect rcText(0, 0, m_nMaxTipWidth >= 0 ? m_nMaxTipWidth : 0, 0);
    dc.DrawText(text.c_str(), static_cast<int>(text.size()), &rcText, TextFormat() | DT_CALCRECT);
    const int cx = rcText.Width() + 2 * kTipTextMargin;
    const int cy = rcText.Height() + 2 * kTipTextMargin;
    // Below the pointer, unless that leaves the screen: then above it, and kept inside sideways.
    const int cxScreen = GetSystemMetrics(SM_CXSCREEN);
    const int cyScreen = GetSystemMetrics(SM_CYSCREEN);
    int y = m_ptScreen.y + kTipBelowPointer;
    if (y + cy > cyScreen)
        y = m_ptScreen.y - cy;
    const int x = std::max(0, std::min(m_ptScreen.x, cxScreen - cx));
    MoveWindow(x, std::max(0, std::min(y, cyScreen - cy)), cx, cy);
    m_bShown = true;
    ShowWindow(SW_SHOWNA);
    Invalidate();
    NMHDR hdr;
    hdr.hwndFrom = m_hWnd;
    hdr.idFrom = m_pCurrent->nId;
    hdr.code = TTN_SHOW;
    ::SendMessage(m_pCurrent->hWnd, WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr));
    SetTimer(kPopTimer, static_cast<UINT>(std::max(m_nAutoPop, 10)));
}

void CToolTipCtrl::OnTimer(UINT_PTR nIDEvent)
{
    KillTimer(nIDEvent);
    if (nIDEvent == kShowTimer)
        Show();
    else if (nIDEvent == kPopTimer)
        Pop();
}

void CToolTipCtrl::OnPaint()
{
    CPaintDC dc(this);
    CRect rcClient;
    GetClientRect(&rcClient);
    dc.FillSolidRect(&rcClient, GetSysColor(COLOR_INFOBK));
    CBrush frame(GetSysColor(COLOR_INFOTEXT));
    dc.FrameRect(&rcClient, &frame);
    CString text;
    GetWindowText(text);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(COLOR_INFOTEXT));
    CRect rcText = rcClient;
    rcText.DeflateRect(kTipTextMargin, kTipTextMargin);
    dc.DrawText(text, &rcText, TextFormat());
}
