#include "platform/ui/ModalOwner.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <vector>

#include "platform/ui/CWinThread.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/SystemMetrics.h"

namespace {

// The modal windows that run now, innermost last.
std::vector<HWND>& RunningModalWindows()
{
    static std::vector<HWND> s_windows;
    return s_windows;
}

// The owners made and not yet released.
int g_nModalOwners = 0;

CWnd* TopLevelOf(CWnd* pWnd)
{
    while (pWnd && (pWnd->GetStyle() & WS_CHILD) && pWnd->GetParent())
        pWnd = pWnd->GetParent();
    return pWnd;
}

// The window the user works in: the innermost modal window that still shows, else the main window.
CWnd* CurrentOwner()
{
    const std::vector<HWND>& running = RunningModalWindows();
    for (auto it = running.rbegin(); it != running.rend(); ++it)
        if (IsWindow(*it) && CWnd::FromHandle(*it)->IsWindowVisible())
            return CWnd::FromHandle(*it);
    return AfxGetMainWnd();
}

} // namespace

// Watches the owner's window while the modal window runs and activates the modal window when
// the owner is activated, once the window manager has finished that activation.
class CModalActivation final : public QObject
{
public:
    CModalActivation(QWidget& owner, QWidget& modal)
        : m_pOwner(&owner)
        , m_pModal(&modal)
    {
        owner.installEventFilter(this);
    }
    ~CModalActivation() override
    {
        if (m_pOwner)
            m_pOwner->removeEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::WindowActivate && m_pOwner && !m_pOwner->isEnabled() && m_pModal
            && m_pModal->isVisible())
            QTimer::singleShot(0, m_pModal, [pModal = m_pModal] {
                if (pModal && pModal->isVisible()) {
                    pModal->raise();
                    pModal->activateWindow();
                }
            });
        return false;
    }

private:
    QPointer<QWidget> m_pOwner;
    QPointer<QWidget> m_pModal;
};

CModalOwner::CModalOwner(CWnd* pParentWnd)
{
    ++g_nModalOwners;
    CWnd* pOwner = TopLevelOf(pParentWnd ? pParentWnd : CurrentOwner());
    m_hFocus = GetFocus();
    if (!pOwner)
        return;
    m_hOwner = pOwner->m_hWnd;
    m_bDisabled = pOwner->IsWindowEnabled() != FALSE;
    if (m_bDisabled)
        pOwner->EnableWindow(FALSE);
}

CModalOwner::~CModalOwner()
{
    Release();
}

CWnd* CModalOwner::Get() const
{
    return IsWindow(m_hOwner) ? CWnd::FromHandle(m_hOwner) : nullptr;
}

void CModalOwner::SetModalWindow(HWND hModal)
{
    m_hModal = hModal;
    if (!hModal)
        return;
    RunningModalWindows().push_back(hModal);
    if (CWnd* pModal = CWnd::FromHandle(hModal))
        SetModalWidget(pModal->GetSafeWidget());
}

void CModalOwner::SetModalWidget(QWidget* pModal)
{
    CWnd* pOwner = Get();
    QWidget* pOwnerWidget = pOwner ? pOwner->GetSafeWidget() : nullptr;
    if (pModal && pOwnerWidget)
        m_pActivation = std::make_unique<CModalActivation>(*pOwnerWidget->window(), *pModal->window());
}

void CModalOwner::Release()
{
    if (m_bReleased)
        return;
    m_bReleased = true;
    --g_nModalOwners;
    m_pActivation.reset();
    std::vector<HWND>& running = RunningModalWindows();
    running.erase(std::remove(running.begin(), running.end(), m_hModal), running.end());
    if (m_bDisabled && IsWindow(m_hOwner))
        CWnd::FromHandle(m_hOwner)->EnableWindow(TRUE);
    if (IsWindow(m_hFocus) && m_hFocus != GetFocus())
        SetFocus(m_hFocus);
}

bool IsModalWindowUp()
{
    return g_nModalOwners > 0;
}

CRect CenteredOnOwner(CSize size, const CWnd* pOwner)
{
    CRect rcArea(0, 0, 1024, 768);
    SystemParametersInfo(SPI_GETWORKAREA, 0, &rcArea, 0);
    CRect rcOwner = rcArea;
    // size is the inside of the window; its frame and title bar must fit as well.
    const int cxFrame = GetSystemMetrics(SM_CXDLGFRAME);
    const int cyFrame = GetSystemMetrics(SM_CYDLGFRAME);
    rcArea.DeflateRect(cxFrame, cyFrame + GetSystemMetrics(SM_CYCAPTION), cxFrame, cyFrame);
    if (pOwner && pOwner->IsWindowVisible())
        pOwner->GetWindowRect(&rcOwner);
    const CPoint ptCenter = rcOwner.CenterPoint();
    CRect rc(CPoint(ptCenter.x - size.cx / 2, ptCenter.y - size.cy / 2), size);
    // The right and bottom edges first, so that a window larger than the area keeps its top
    // left corner, where the title bar and the close box are, on the screen.
    rc.OffsetRect(std::min(0, static_cast<int>(rcArea.right - rc.right)), std::min(0, static_cast<int>(rcArea.bottom - rc.bottom)));
    rc.OffsetRect(std::max(0, static_cast<int>(rcArea.left - rc.left)), std::max(0, static_cast<int>(rcArea.top - rc.top)));
    return rc;
}
