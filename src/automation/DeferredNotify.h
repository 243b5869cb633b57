#pragma once
// Carries a control's redraw to the user-interface thread: a control whose value changes on
// another thread (a parameter's notification) asks Notify, and the control's DeferredUpdate
// runs on the user-interface thread, unless the control left the set in the meantime.
// Thread: AddAdvise, RemoveAdvise and Notify on any thread (the set has its own lock); the
// message is handled on the thread that registered the message, the user-interface thread.
#include <atomic>
#include <mutex>
#include <unordered_set>

#include "foundation/ThreadMsg.h"

class CWidgetAdvise;

class CDeferredNotify final : public CThreadMsg
{
public:
    CDeferredNotify() = default;

    // The one instance of the run; registered under "CDeferredNotify" on the thread that
    // first enters a control, which is the user-interface thread.
    static CDeferredNotify& Get();

    // Both return 1. A control removes itself before it is destroyed.
    int AddAdvise(CWidgetAdvise* pControl);
    int RemoveAdvise(CWidgetAdvise* pControl);
    // S_FALSE for a null or unknown control. On the user-interface thread the control's
    // DeferredUpdate runs at once (its result returned); elsewhere a message is posted: S_OK,
    // or E_FAIL when posting failed.
    HRESULT Notify(CWidgetAdvise* pControl);
    // Messages posted and not yet handled.
    int GetPendingCount() const { return m_nPending.load(); }

protected:
    void OnMessage(WPARAM wParam, LPARAM lParam) override;

private:
    bool Contains(CWidgetAdvise* pControl);

    std::mutex m_lock;   // guards m_controls
    std::unordered_set<CWidgetAdvise*> m_controls;
    std::atomic<int> m_nPending{0};
};
