#pragma once
// For the test suites that start the program once with its track view, on the test clock: the
// start, the stop that leaves no project asking to be saved, and the track view frame.
#include <memory>
#include <string>
#include <vector>

#include "commands/ui/resources.h"
#include "editing/UndoEventActions.h"
#include "platform/ui/UiClock.h"
#include "shell/ui/ViewKinds.h"
#include "shell/ui/tests/ShellUiTestSupport.h"
#include "trackview/ui/TrackViewFrame.h"
#include "trackview/ui/resources.h"

struct CTrackViewTestProgram
{
    void Start()
    {
        static const CViewKindRow kTrackViewKind[] = {{kTrackViewCommandId, &GetTrackViewFactory()}};
        InitShellUiForTesting();
        RegisterUndoActionResources();
        RegisterTrackViewUiResources();
        RegisterCommandUiResources();
        SetViewKindTable(kTrackViewKind);
        pClock = std::make_unique<CTestClock>();
        pStarted = std::make_unique<CStartedApp>(std::vector<std::string>{});
    }
    void Stop()
    {
        if (pStarted && pStarted->app.GetMainFrame())
            for (CZentrickDoc* pDoc : GetOpenProjects())
                pDoc->SetModifiedFlag(FALSE);
        pStarted.reset();
        pClock.reset();
        SetViewKindTable({});
    }
    bool IsStarted() const { return pStarted && pStarted->bStarted; }

    std::unique_ptr<CTestClock> pClock;
    std::unique_ptr<CStartedApp> pStarted;
};

// The track view frame among the open views; null when there is none.
inline CTrackViewFrame* FindTestTrackViewFrame()
{
    for (CBaseAppView* pView : GetAppViews())
        if (auto* pFrame = dynamic_cast<CTrackViewFrame*>(pView))
            return pFrame;
    return nullptr;
}
