#pragma once
// A view kind's frame written once for both of its frame types. A kind whose views live in the
// MDI area and float keeps what its frame adds (bars, keys, command routing, layout) in a part
// class; CKindFrame<TBase, TPart> joins that part to the MDI child or to the floating frame
// (TBase), and forwards each frame override to the part's hook around the base's own. The part
// derives from CKindFramePart and hides only the hooks it needs; the frame calls them by name,
// so they need not be virtual. Carrying the view across on floating and docking is the bases'
// job.
// Thread: user-interface thread. The frame belongs to its window; the part is a base of it.
#include <functional>
#include <type_traits>

#include "platform/ui/CFrameWnd.h"
#include "uikit/ui/AppFrame.h"
#include "uikit/ui/AppView.h"

class CKindFramePart
{
protected:
    // Wraps the base frame's OnCreate (createBase); -1 refuses the frame.
    int CreateFrame(LPCREATESTRUCT, const std::function<int()>& createBase) { return createBase(); }
    // Offered a command before the base frame routes it, and after the base frame declined it.
    BOOL RouteCommand(UINT, int, void*, AFX_CMDHANDLERINFO*) { return FALSE; }
    BOOL RouteCommandLast(UINT, int, void*, AFX_CMDHANDLERINFO*) { return FALSE; }
    // TRUE when the part's key table took the message.
    BOOL TranslateKeys(MSG*) { return FALSE; }
    // A control's WM_COMMAND; TRUE when handled.
    BOOL OnControlCommand(WPARAM, LPARAM) { return FALSE; }
    // A bar's WM_NOTIFY; TRUE (with *pResult set) when handled.
    BOOL OnBarNotify(LPARAM, LRESULT*) { return FALSE; }
    // Wraps the base frame's OnSize (sizeBase).
    void SizeFrame(UINT, int, int, const std::function<void()>& sizeBase) { sizeBase(); }
    // TRUE when the part set the tracking limits itself (the base's are then not asked).
    BOOL ClampTrackingSize(MINMAXINFO*) { return FALSE; }
    // Before the base frame ends its window, and before it takes the focus.
    void BeforeDestroy() {}
    void BeforeFocus() {}
};

template <class TBase, class TPart>
class CKindFrame : public TBase, public TPart
{
    static_assert(std::is_base_of_v<CFrameWnd, TBase> && std::is_base_of_v<CBaseAppFrame, TBase>);
    static_assert(std::is_base_of_v<CKindFramePart, TPart>);

public:
    CKindFrame() : TPart(static_cast<CFrameWnd&>(*this))
    {
        // A part that is the kind's application view answers for this frame.
        if constexpr (std::is_base_of_v<CAppView, TPart>)
            TPart::SetFrame(this);
    }

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override
    {
        return TPart::RouteCommand(nID, nCode, pExtra, pHandlerInfo)
               || TBase::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)
               || TPart::RouteCommandLast(nID, nCode, pExtra, pHandlerInfo);
    }
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        return TPart::TranslateKeys(pMsg) || TBase::PreTranslateMessage(pMsg);
    }

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override
    {
        return TPart::CreateFrame(lpCreateStruct, [&] { return TBase::OnCreate(lpCreateStruct); });
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        return TPart::OnControlCommand(wParam, lParam) || TBase::OnCommand(wParam, lParam);
    }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        return TPart::OnBarNotify(lParam, pResult) || TBase::OnNotify(wParam, lParam, pResult);
    }
    void OnSize(UINT nType, int cx, int cy) override
    {
        TPart::SizeFrame(nType, cx, cy, [&] { TBase::OnSize(nType, cx, cy); });
    }
    void OnGetMinMaxInfo(MINMAXINFO* pMMI) override
    {
        if (!TPart::ClampTrackingSize(pMMI))
            TBase::OnGetMinMaxInfo(pMMI);
    }
    void OnDestroy() override
    {
        TPart::BeforeDestroy();
        TBase::OnDestroy();
    }
    void OnSetFocus(CWnd* pOldWnd) override
    {
        TPart::BeforeFocus();
        TBase::OnSetFocus(pOldWnd);
    }
};
