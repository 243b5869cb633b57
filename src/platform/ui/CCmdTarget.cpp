/*
 * Keeps a target's list of handlers and finds the one for a command. The Add functions wrap
 * handlers of different signatures into one common form, taking the id and an untyped pointer and
 * answering BOOL, and store them through AddHandler with a code and an id range. OnCmdMsg picks by
 * code and id, and the code also settles what the untyped pointer refers to. A caller must
 * therefore pass the pExtra that belongs to its nCode.
 */
#include "platform/ui/CCmdTarget.h"

#include <cassert>
#include <utility>

#include "platform/ui/CCmdUI.h"
#include "platform/ui/CommCtrlDefs.h"
#include "platform/ui/WinDefs.h"

// The search ends at the first match from the back, whatever it answers: when that handler returns
// FALSE, earlier handlers of this target are not tried. With 100 to 110 added first and 105 later,
// 105 goes to the later handler and 104 to the range.
BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    for (auto it = m_handlers.rbegin(); it != m_handlers.rend(); ++it) {
        if (it->nCode != nCode || nID < it->nFirst || nID > it->nLast)
            continue;
        if (pHandlerInfo) {
            pHandlerInfo->pTarget = this;
            return TRUE;
        }
        // The handler may add handlers to this target; run a copy.
        const auto run = it->run;
        return run(nID, pExtra);
    }
    return FALSE;
}

void CCmdTarget::AddHandler(int nCode, UINT nFirst, UINT nLast, std::function<BOOL(UINT, void*)> run)
{
    // Both ends belong to the range. A reversed range would match no id.
    assert(nFirst <= nLast);
    m_handlers.push_back({nCode, nFirst, nLast, std::move(run)});
}

void CCmdTarget::AddCommand(UINT nID, std::function<void()> handler)
{
    AddHandler(CN_COMMAND, nID, nID, [handler = std::move(handler)](UINT, void*) {
        handler();
        return TRUE;
    });
}

void CCmdTarget::AddCommandRange(UINT nFirst, UINT nLast, std::function<void(UINT)> handler)
{
    AddHandler(CN_COMMAND, nFirst, nLast, [handler = std::move(handler)](UINT nID, void*) {
        handler(nID);
        return TRUE;
    });
}

// The handler's own answer becomes that of OnCmdMsg, so FALSE reports the command as not handled
// here.
void CCmdTarget::AddCommandEx(UINT nFirst, UINT nLast, std::function<BOOL(UINT)> handler)
{
    AddHandler(CN_COMMAND, nFirst, nLast,
               [handler = std::move(handler)](UINT nID, void*) { return handler(nID); });
}

void CCmdTarget::AddUpdateCommandUI(UINT nID, std::function<void(CCmdUI*)> handler)
{
    AddUpdateCommandUIRange(nID, nID, std::move(handler));
}

void CCmdTarget::AddUpdateCommandUIRange(UINT nFirst, UINT nLast, std::function<void(CCmdUI*)> handler)
{
    AddHandler(CN_UPDATE_COMMAND_UI, nFirst, nLast, [handler = std::move(handler)](UINT, void* pExtra) {
        auto* pCmdUI = static_cast<CCmdUI*>(pExtra);
        // Cleared before the handler runs, so that only a request made by this handler keeps the
        // route going.
        pCmdUI->m_bContinueRouting = FALSE;
        handler(pCmdUI);
        return pCmdUI->m_bContinueRouting ? FALSE : TRUE;
    });
}

// The code is stored as it is. BN_CLICKED is 0, the same as CN_COMMAND, so a button's click also
// matches handlers added with AddCommand for its id.
void CCmdTarget::AddControlNotify(UINT nCode, UINT nID, std::function<void()> handler)
{
    AddHandler(static_cast<int>(nCode), nID, nID, [handler = std::move(handler)](UINT, void*) {
        handler();
        return TRUE;
    });
}

void CCmdTarget::AddControlNotifyRange(UINT nCode, UINT nFirst, UINT nLast, std::function<void(UINT)> handler)
{
    AddHandler(static_cast<int>(nCode), nFirst, nLast, [handler = std::move(handler)](UINT nID, void*) {
        handler(nID);
        return TRUE;
    });
}

void CCmdTarget::AddNotify(UINT nCode, UINT nID, std::function<void(NMHDR*, LRESULT*)> handler)
{
    // WM_NOTIFY in the high word keeps these codes apart from WM_COMMAND codes, which fit in the
    // low word. NM_CLICK, -2, becomes 0x004EFFFE.
    AddHandler(MAKELONG(static_cast<WORD>(nCode), WM_NOTIFY), nID, nID,
               [handler = std::move(handler)](UINT, void* pExtra) {
                   auto* pNotify = static_cast<AFX_NOTIFY*>(pExtra);
                   handler(pNotify->pNMHDR, pNotify->pResult);
                   return TRUE;
               });
}

void CCmdTarget::AddNotifyRange(UINT nCode, UINT nFirst, UINT nLast,
                                std::function<void(UINT, NMHDR*, LRESULT*)> handler)
{
    AddHandler(MAKELONG(static_cast<WORD>(nCode), WM_NOTIFY), nFirst, nLast,
               [handler = std::move(handler)](UINT nID, void* pExtra) {
                   auto* pNotify = static_cast<AFX_NOTIFY*>(pExtra);
                   handler(nID, pNotify->pNMHDR, pNotify->pResult);
                   return TRUE;
               });
}

void CCmdTarget::AddReflectCommand(UINT nCode, std::function<void()> handler)
{
    AddReflectCommandEx(nCode, [handler = std::move(handler)] {
        handler();
        return TRUE;
    });
}

void CCmdTarget::AddReflectCommandEx(UINT nCode, std::function<BOOL()> handler)
{
    // Registered under id 0, because the control handles its own notification and its id does not
    // matter. The reflecting call has to pass 0 as well. The high word differs from that of
    // AddNotify, so a parent's handlers and a control's own never mix.
    AddHandler(MAKELONG(static_cast<WORD>(nCode), WM_REFLECT_BASE + WM_COMMAND), 0, 0,
               [handler = std::move(handler)](UINT, void*) { return handler(); });
}

void CCmdTarget::AddReflectNotify(UINT nCode, std::function<void(NMHDR*, LRESULT*)> handler)
{
    AddReflectNotifyEx(nCode, [handler = std::move(handler)](NMHDR* pNMHDR, LRESULT* pResult) {
        handler(pNMHDR, pResult);
        return TRUE;
    });
}

// As AddReflectCommandEx, but the handler also gets the notification's structure and the place for
// its answer, both taken from the AFX_NOTIFY in pExtra.
void CCmdTarget::AddReflectNotifyEx(UINT nCode, std::function<BOOL(NMHDR*, LRESULT*)> handler)
{
    AddHandler(MAKELONG(static_cast<WORD>(nCode), WM_REFLECT_BASE + WM_NOTIFY), 0, 0,
               [handler = std::move(handler)](UINT, void* pExtra) {
                   auto* pNotify = static_cast<AFX_NOTIFY*>(pExtra);
                   return handler(pNotify->pNMHDR, pNotify->pResult);
               });
}
