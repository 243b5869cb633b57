#pragma once
// What the clips pane's benchmarks set up: the window layer, resources and colours once, and a
// main window of an application for each benchmark run.
#include "platform/ui/SystemMetrics.h"
#include "trackview/ui/tests/ClipsProject.h"

inline void InitClipsBenchUi()
{
    static bool s_bDone = [] {
        SetSystemColorSource(&GetSysColor);
        clips_test::InitClipsWindowLayer();
        return true;
    }();
    (void)s_bDone;
}

// The application and its main window while a benchmark runs; the window layer is made first.
class CClipsBenchApp
{
public:
    CClipsBenchApp()
    {
        InitClipsBenchUi();
        m_mainWnd.Create(nullptr, "main", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
        m_app.m_pMainWnd = &m_mainWnd;
    }
    ~CClipsBenchApp()
    {
        m_app.m_pMainWnd = nullptr;
        m_mainWnd.DestroyWindow();
        PumpUiEvents();
    }
    CClipsBenchApp(const CClipsBenchApp&) = delete;
    CClipsBenchApp& operator=(const CClipsBenchApp&) = delete;

private:
    CWinApp m_app;
    CCommandSink m_mainWnd;
};
