#include "shell/ui/AppAudition.h"

#include "editing/CommandAudition.h"
#include "platform/base/Clock.h"
#include "platform/ui/ModalLoop.h"
#include "shell/ui/ZentrickApp.h"

namespace {

class CAppAudition final : public IAuditionApp
{
public:
    int GetAuditionDuration() override
    {
        const CZentrickApp* pApp = GetZentrickApp();
        return pApp ? pApp->m_nAuditionDuration : 3;
    }
    void StartPlayback() override
    {
        if (CZentrickApp* pApp = GetZentrickApp()) {
            pApp->StartPlayback();
            pApp->UpdateMainWindowCommandUI();
        }
    }
    void StopPlayback() override
    {
        if (CZentrickApp* pApp = GetZentrickApp())
            pApp->StopPlayback();
    }
    void RunMessageStep() override
    {
        // Windows stay alive (the stop button among them), the now time moves in the displays
        // and views as in any play (idle work, which follows it otherwise, waits while this loop
        // runs) and the transport notices the end of the pass; the short rest keeps an empty
        // queue from spinning a core.
        DispatchWaitingMessages();
        if (CZentrickApp* pApp = GetZentrickApp()) {
            pApp->FollowPlayingNowTimeWhenDue();
            pApp->ServiceTransport();
        }
        Sleep(1);
    }
    // The status bar does not count audio dropouts yet, so none is ever waiting to be shown.
    bool HasUnshownDropout() override { return false; }
    // The trial's song is still the transport's after the trial stopped.
    void ShowTrialEnded() override
    {
        if (CZentrickApp* pApp = GetZentrickApp()) {
            pApp->FollowPlayingNowTime();
            pApp->UpdateMainWindowCommandUI();
        }
    }
};

CAppAudition g_appAudition;

} // namespace

void InstallAppAudition()
{
    SetAuditionApp(&g_appAudition);
}

void RemoveAppAudition()
{
    if (GetAuditionApp() == &g_appAudition)
        SetAuditionApp(nullptr);
}
