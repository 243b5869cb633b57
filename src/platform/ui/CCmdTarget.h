#pragma once
// The root of every class that receives commands. A command (a menu item, an accelerator, a
// control's notification) is offered to OnCmdMsg along a route the frames set up: a class
// that routes further overrides OnCmdMsg and offers the command to the next target, and a
// class that handles a command adds a handler for its id in its constructor:
//     CSongView::CSongView()
//     {
//         AddCommand(ID_EDIT_CUT, [this] { OnEditCut(); });
//         AddUpdateCommandUI(ID_EDIT_CUT, [this](CCmdUI* pCmdUI) { pCmdUI->Enable(HasSelection()); });
//     }
// A handler added later for the same id and code wins, so a derived class's handler replaces
// its base's.
// Thread: user-interface thread.
#include <functional>
#include <vector>

#include "platform/base/Types.h"

class CCmdTarget;
class CCmdUI;
struct NMHDR;

// nCode values of OnCmdMsg besides a control's notification code (which WM_COMMAND carries;
// menus and accelerators send CN_COMMAND) and MAKELONG(code, WM_NOTIFY) for WM_NOTIFY.
constexpr int CN_COMMAND = 0;
constexpr int CN_UPDATE_COMMAND_UI = -1;

// Filled by OnCmdMsg instead of running a handler: asks who would handle a command.
struct AFX_CMDHANDLERINFO
{
    CCmdTarget* pTarget = nullptr;
};

// pExtra of a WM_NOTIFY command.
struct AFX_NOTIFY
{
    LRESULT* pResult = nullptr;
    NMHDR* pNMHDR = nullptr;
};

class CCmdTarget
{
public:
    CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;
    virtual ~CCmdTarget() = default;

    // Offers command nID to this target's handlers. nCode: CN_COMMAND or a control's
    // notification code (pExtra unused), CN_UPDATE_COMMAND_UI (pExtra the CCmdUI), or
    // MAKELONG(code, WM_NOTIFY) (pExtra an AFX_NOTIFY). With pHandlerInfo, nothing runs: a
    // target that has a handler names itself there and answers TRUE. TRUE when handled; an
    // update handler that calls ContinueRouting answers FALSE so the route goes on.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

protected:
    void AddCommand(UINT nID, std::function<void()> handler);
    void AddCommandRange(UINT nFirst, UINT nLast, std::function<void(UINT nID)> handler);
    // The handler's FALSE passes the command on along the route.
    void AddCommandEx(UINT nFirst, UINT nLast, std::function<BOOL(UINT nID)> handler);
    void AddUpdateCommandUI(UINT nID, std::function<void(CCmdUI*)> handler);
    void AddUpdateCommandUIRange(UINT nFirst, UINT nLast, std::function<void(CCmdUI*)> handler);
    // A control's WM_COMMAND notification nCode (a button click, an edit change ...).
    void AddControlNotify(UINT nCode, UINT nID, std::function<void()> handler);
    void AddControlNotifyRange(UINT nCode, UINT nFirst, UINT nLast, std::function<void(UINT nID)> handler);
    // A control's WM_NOTIFY code; the handler sets *pResult, the message's answer.
    void AddNotify(UINT nCode, UINT nID, std::function<void(NMHDR*, LRESULT*)> handler);
    void AddNotifyRange(UINT nCode, UINT nFirst, UINT nLast,
                        std::function<void(UINT nID, NMHDR*, LRESULT*)> handler);
    // Reflected notifications: a control's own handlers for what it sends its parent
    // (WM_COMMAND code nCode, WM_NOTIFY code nCode), run before the parent's. The plain forms
    // take the notification; an Ex handler's FALSE lets the parent have it as well.
    void AddReflectCommand(UINT nCode, std::function<void()> handler);
    void AddReflectCommandEx(UINT nCode, std::function<BOOL()> handler);
    void AddReflectNotify(UINT nCode, std::function<void(NMHDR*, LRESULT*)> handler);
    void AddReflectNotifyEx(UINT nCode, std::function<BOOL(NMHDR*, LRESULT*)> handler);

private:
    struct CHandler
    {
        int nCode;
        UINT nFirst;
        UINT nLast;
        // Runs the handler; FALSE when it passed the command on.
        std::function<BOOL(UINT nID, void* pExtra)> run;
    };
    void AddHandler(int nCode, UINT nFirst, UINT nLast, std::function<BOOL(UINT, void*)> run);

    std::vector<CHandler> m_handlers;   // in the order added; searched from the end
};
