#include "automation/DeferredNotify.h"

#include "automation/WidgetParamConnection.h"
#include "platform/base/Thread.h"

CDeferredNotify& CDeferredNotify::Get()
{
    static CDeferredNotify s_notify;
    return s_notify;
}

int CDeferredNotify::AddAdvise(CWidgetAdvise* pControl)
{
    if (GetThreadId() == 0)
        Register("CDeferredNotify");
    std::lock_guard lock(m_lock);
    m_controls.insert(pControl);
    return 1;
}

int CDeferredNotify::RemoveAdvise(CWidgetAdvise* pControl)
{
    std::lock_guard lock(m_lock);
    m_controls.erase(pControl);
    return 1;
}

bool CDeferredNotify::Contains(CWidgetAdvise* pControl)
{
    std::lock_guard lock(m_lock);
    return m_controls.contains(pControl);
}

HRESULT CDeferredNotify::Notify(CWidgetAdvise* pControl)
{
    if (!pControl || !Contains(pControl))
        return S_FALSE;
    if (GetThreadId() == GetCurrentThreadId())
        return pControl->DeferredUpdate();
    ++m_nPending;
    if (Post(0, reinterpret_cast<LPARAM>(pControl)))
        return S_OK;
    --m_nPending;
    return E_FAIL;
}

void CDeferredNotify::OnMessage(WPARAM, LPARAM lParam)
{
    // The set is only left on this thread (a control removes itself as it is destroyed here),
    // so a control found in it stays alive while it updates.
    auto* pControl = reinterpret_cast<CWidgetAdvise*>(lParam);
    if (pControl && Contains(pControl))
        pControl->DeferredUpdate();
    --m_nPending;
}
