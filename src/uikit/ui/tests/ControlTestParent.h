#pragma once
// A window that holds controls under test and records every WM_COMMAND they report, whether it
// arrived at once (sent) or from the queue (posted), and the keys re-posted to it.
#include <functional>
#include <vector>

#include "platform/ui/CWnd.h"
#include "platform/ui/UiTesting.h"

struct CRecordedCommand
{
    WORD nId;
    WORD nCode;
    bool bPosted;
    bool operator==(const CRecordedCommand&) const = default;
};

class CRecordingParent : public CWnd
{
public:
    std::vector<CRecordedCommand> m_commands;
    std::vector<UINT> m_keysDown;
    std::vector<UINT> m_keysUp;

    // Runs the action, then hands out what it posted; commands that arrive during the action
    // were sent.
    void Act(const std::function<void()>& action)
    {
        m_bPumping = false;
        action();
        m_bPumping = true;
        PumpUiEvents();
        m_bPumping = false;
    }
    void Clear()
    {
        m_commands.clear();
        m_keysDown.clear();
        m_keysUp.clear();
    }
    std::vector<WORD> Codes() const
    {
        std::vector<WORD> codes;
        for (const CRecordedCommand& command : m_commands)
            codes.push_back(command.nCode);
        return codes;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND && lParam != 0)
            m_commands.push_back({LOWORD(wParam), HIWORD(wParam), m_bPumping});
        else if (message == WM_KEYDOWN)
            m_keysDown.push_back(static_cast<UINT>(wParam));
        else if (message == WM_KEYUP)
            m_keysUp.push_back(static_cast<UINT>(wParam));
        return CWnd::WindowProc(message, wParam, lParam);
    }

private:
    bool m_bPumping = false;
};

// A mouse or key message sent to a control as the window layer delivers it.
inline void SendMouse(CWnd& control, UINT message, UINT nFlags, int x, int y)
{
    control.SendMessage(message, nFlags, MAKELPARAM(x, y));
}
