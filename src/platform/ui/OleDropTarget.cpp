/*
 * Routes Qt's drag events to the drop target registered for a window handle. DeliverDragEvent
 * turns an event into a data object, a point and key flags, calls the target's handler, and gives
 * Qt the answer as a single drop action. The effect remembered from the last enter or move becomes
 * the default for the drop that follows. While a pending slot is set, a drop is stored there
 * instead of being run, and DeliverPendingDrop later takes it through the same RunDrop.
 */
#include "platform/ui/OleDropTarget.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QWidget>

#include <map>
#include <optional>

#include "platform/ui/CWnd.h"
#include "platform/ui/DragInternal.h"

namespace {

// The map is made on first use and never freed, so a target destroyed during static destruction
// can still revoke itself.
std::map<HWND, COleDropTarget*>& Targets()
{
    static auto* pTargets = new std::map<HWND, COleDropTarget*>;
    return *pTargets;
}

DWORD KeyStateOf(const QDropEvent& event)
{
    DWORD dwKeyState = 0;
    if (event.buttons() & Qt::LeftButton)
        dwKeyState |= MK_LBUTTON;
    if (event.buttons() & Qt::RightButton)
        dwKeyState |= MK_RBUTTON;
    if (event.buttons() & Qt::MiddleButton)
        dwKeyState |= MK_MBUTTON;
    if (event.modifiers() & Qt::ShiftModifier)
        dwKeyState |= MK_SHIFT;
    if (event.modifiers() & Qt::ControlModifier)
        dwKeyState |= MK_CONTROL;
    return dwKeyState;
}

// The one effect Qt carries: the target's choice when it allows several, move before copy
// before link, kept to what the source allows.
Qt::DropAction ActionOf(DROPEFFECT effect, Qt::DropActions possible)
{
    // A target that answers copy and move to a source allowing only copy gets Qt::CopyAction; with
    // nothing in common the result is Qt::IgnoreAction.
    const Qt::DropActions actions = ToQtActions(effect) & possible;
    for (const Qt::DropAction action : {Qt::MoveAction, Qt::CopyAction, Qt::LinkAction}) {
        if (actions & action)
            return action;
    }
    return Qt::IgnoreAction;
}

// Returns the pointer by reference so that SetPendingDropSlot can replace it; null means that
// drops run at once.
std::optional<CPendingDrop>*& PendingDropSlot()
{
    static std::optional<CPendingDrop>* s_pSlot = nullptr;
    return s_pSlot;
}

// The target's answer to a drop: OnDropEx, or OnDrop with dropDefault when it leaves the drop
// to OnDrop.
DROPEFFECT RunDrop(COleDropTarget& target, CWnd* pWnd, COleDataObject& data, DROPEFFECT dropDefault,
                   DROPEFFECT dropList, CPoint point)
{
    const DROPEFFECT effect = target.OnDropEx(pWnd, &data, dropDefault, dropList, point);
    if (effect != static_cast<DROPEFFECT>(-1))
        return effect;
    // OnDrop is not even asked when the default effect is none, and its FALSE also becomes
    // DROPEFFECT_NONE.
    return dropDefault != DROPEFFECT_NONE && target.OnDrop(pWnd, &data, dropDefault, point) ? dropDefault
                                                                                          : DROPEFFECT_NONE;
}

// Answers a move or enter: accepted (moves keep coming either way) with the target's action.
void Answer(QDragMoveEvent& event, DROPEFFECT effect)
{
    const Qt::DropAction action = ActionOf(effect, event.possibleActions());
    if (action == Qt::IgnoreAction) {
        event.ignore();
    } else {
        event.setDropAction(action);
        event.accept();
    }
}

} // namespace

COleDropTarget::~COleDropTarget()
{
    Revoke();
}

BOOL COleDropTarget::Register(CWnd* pWnd)
{
    // A handle whose window is gone is dropped first; otherwise the m_hWnd test below would keep
    // this target from ever being registered again.
    if (m_hWnd && !IsWindow(m_hWnd))
        Revoke();
    QWidget* pWidget = pWnd ? pWnd->GetSafeWidget() : nullptr;
    if (!pWidget || m_hWnd || Targets().count(pWnd->m_hWnd))
        return FALSE;
    m_hWnd = pWnd->m_hWnd;
    Targets()[m_hWnd] = this;
    pWidget->setAcceptDrops(true);
    return TRUE;
}

void COleDropTarget::Revoke()
{
    if (!m_hWnd)
        return;
    // The entry goes before the window is looked up, so it is removed even when the window no
    // longer exists.
    Targets().erase(m_hWnd);
    if (CWnd* pWnd = CWnd::FromHandle(m_hWnd)) {
        if (QWidget* pWidget = pWnd->GetSafeWidget())
            pWidget->setAcceptDrops(false);
    }
    m_hWnd = nullptr;
}

DROPEFFECT COleDropTarget::OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint)
{
    return DROPEFFECT_NONE;
}

DROPEFFECT COleDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint)
{
    return DROPEFFECT_NONE;
}

void COleDropTarget::OnDragLeave(CWnd*)
{
}

BOOL COleDropTarget::OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint)
{
    return FALSE;
}

DROPEFFECT COleDropTarget::OnDropEx(CWnd*, COleDataObject*, DROPEFFECT, DROPEFFECT, CPoint)
{
    return static_cast<DROPEFFECT>(-1);
}

DROPEFFECT COleDropTarget::OnDragScroll(CWnd*, DWORD, CPoint)
{
    return DROPEFFECT_NONE;
}

void DeliverDragEvent(HWND hWnd, QEvent* pEvent)
{
    const auto it = Targets().find(hWnd);
    CWnd* pWnd = CWnd::FromHandle(hWnd);
    if (it == Targets().end() || !pWnd) {
        pEvent->ignore();
        return;
    }
    COleDropTarget& target = *it->second;
    // Leave is handled before the cast below, because a QDragLeaveEvent is not a QDropEvent and
    // carries neither data nor position.
    if (pEvent->type() == QEvent::DragLeave) {
        target.OnDragLeave(pWnd);
        return;
    }
    auto& event = static_cast<QDropEvent&>(*pEvent);
    COleDataObject data(event.mimeData());
    const QPoint pos = event.position().toPoint();
    const CPoint point(pos.x(), pos.y());
    const DWORD dwKeyState = KeyStateOf(event);
    switch (pEvent->type()) {
    case QEvent::DragEnter:
        target.m_lastEffect = target.OnDragEnter(pWnd, &data, dwKeyState, point);
        Answer(static_cast<QDragMoveEvent&>(event), target.m_lastEffect);
        // Taken even when refused, so the moves that may change the answer still come.
        event.accept();
        break;
    case QEvent::DragMove: {
        const DROPEFFECT scroll = target.OnDragScroll(pWnd, dwKeyState, point);
        // Remembered in both cases, so a drop right after a scrolling move takes its default from
        // the scroll effect.
        target.m_lastEffect = (scroll & DROPEFFECT_SCROLL) ? scroll
                                                           : target.OnDragOver(pWnd, &data, dwKeyState, point);
        Answer(static_cast<QDragMoveEvent&>(event), target.m_lastEffect);
        break;
    }
    case QEvent::Drop: {
        const DROPEFFECT dropList = FromQtActions(event.possibleActions());
        // If the last answer was move and the source allows only copy, the default is
        // DROPEFFECT_NONE: OnDropEx is still asked, but OnDrop is not.
        const DROPEFFECT dropDefault = target.m_lastEffect & dropList;
        DROPEFFECT effect = dropDefault;
        // With a slot set, the target has not answered yet, so Qt is told the default effect. The
        // data is not stored with the drop; DeliverPendingDrop is given it again.
        if (std::optional<CPendingDrop>* pSlot = PendingDropSlot())
            *pSlot = CPendingDrop{hWnd, dropDefault, dropList, point};
        else
            effect = RunDrop(target, pWnd, data, dropDefault, dropList, point);
        const Qt::DropAction action = ActionOf(effect, event.possibleActions());
        if (action == Qt::IgnoreAction) {
            event.ignore();
        } else {
            event.setDropAction(action);
            event.accept();
        }
        break;
    }
    default:
        pEvent->ignore();
    }
}

// The slot stays the caller's: it must live until another call replaces it, and null makes drops
// run at once again.
void SetPendingDropSlot(std::optional<CPendingDrop>* pSlot)
{
    PendingDropSlot() = pSlot;
}

DROPEFFECT DeliverPendingDrop(const CPendingDrop& drop, QMimeData* pData)
{
    // Looked up afresh by handle, since the window or its registration may have ended after the
    // drop was stored.
    const auto it = Targets().find(drop.hWnd);
    CWnd* pWnd = CWnd::FromHandle(drop.hWnd);
    if (it == Targets().end() || !pWnd)
        return DROPEFFECT_NONE;
    COleDataObject data(pData);
    return RunDrop(*it->second, pWnd, data, drop.dropDefault, drop.dropList, drop.point);
}
