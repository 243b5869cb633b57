#pragma once
// Windows and an application that record what reaches them, for the window layer's tests.
#include <gtest/gtest.h>

#include <QWidget>

#include <vector>

#include "platform/ui/CWinThread.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/UiTesting.h"

struct CRecordedMsg
{
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const CRecordedMsg&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const CRecordedMsg& msg)
{
    return out << "{0x" << std::hex << msg.message << std::dec << ", " << msg.wParam << ", " << msg.lParam << "}";
}

// Records every message its WindowProc sees except the ones windows get on their own
// (creation, geometry, paint), then handles it as any window does.
class CRecordingWnd : public CWnd
{
public:
    std::vector<CRecordedMsg> m_log;

    // A visible top-level window with its client area at (x, y), cx x cy.
    BOOL CreateTopLevel(int cx = 200, int cy = 100)
    {
        return Create(nullptr, "test", WS_POPUP | WS_VISIBLE, CRect(40, 30, 40 + cx, 30 + cy), nullptr, 0);
    }
    std::vector<UINT> Messages() const
    {
        std::vector<UINT> messages;
        for (const CRecordedMsg& msg : m_log)
            messages.push_back(msg.message);
        return messages;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_CREATE: case WM_GETMINMAXINFO: case WM_SIZE: case WM_MOVE: case WM_PAINT: case WM_ERASEBKGND:
        case WM_SHOWWINDOW: case WM_SETFOCUS: case WM_KILLFOCUS: case WM_DESTROY: case WM_NCDESTROY:
        case WM_NCHITTEST: case WM_SETCURSOR:
            break;
        default:
            m_log.push_back({message, wParam, lParam});
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// The application of a test: records idle calls and thread messages.
class CTestApp : public CWinApp
{
public:
    std::vector<LONG> m_idleCounts;
    LONG m_nIdleRounds = 2;                 // OnIdle asks for more while lCount < this
    std::vector<CRecordedMsg> m_threadMessages;
    std::vector<DWORD> m_threadMessageThreads;
    UINT m_nConsumeKey = 0;                 // a WM_KEYDOWN of this key is consumed

    BOOL OnIdle(LONG lCount) override
    {
        m_idleCounts.push_back(lCount);
        return lCount < m_nIdleRounds;
    }
    // Takes the thread messages of the application range, as a program takes its own.
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (!pMsg->hwnd && pMsg->message >= WM_APP) {
            m_threadMessages.push_back({pMsg->message, pMsg->wParam, pMsg->lParam});
            m_threadMessageThreads.push_back(GetCurrentThreadIdForTest());
            return TRUE;
        }
        if (pMsg->message == WM_KEYDOWN && pMsg->wParam == m_nConsumeKey)
            return TRUE;
        return CWinApp::PreTranslateMessage(pMsg);
    }
    static DWORD GetCurrentThreadIdForTest();
};

class UiTest : public testing::Test
{
protected:
    void SetUp() override
    {
        InitUiForTesting();
        PumpUiEvents();
    }
    void TearDown() override
    {
        PumpUiEvents();
    }
};
