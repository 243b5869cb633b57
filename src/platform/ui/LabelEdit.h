#pragma once
// The edit a list or tree control puts over an item's label while the user renames it: Enter
// and leaving it end the edit keeping the text, Escape cancels it. The control says what
// ending means through the callback, which may destroy the edit.
// Thread: user-interface thread. Owned by the control's class behaviour.
#include <functional>

#include "platform/ui/Controls.h"

class CLabelEdit final : public CEdit
{
public:
    // onEnd(bKeep) runs once per end of an edit.
    explicit CLabelEdit(std::function<void(bool bKeep)> onEnd) : m_onEnd(std::move(onEnd)) {}
    ~CLabelEdit() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void OnKillFocus(CWnd* pNewWnd) override;

private:
    std::function<void(bool)> m_onEnd;
};
