#pragma once
// For tests of the track view in the running program: the program starts once per suite with
// the track view as its project window and the document's commands; each test finds the active project and its frame, at
// 900 x 600 pixels.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "commands/ui/DocumentCommandRows.h"
#include "commands/ui/resources.h"
#include "editing/UndoEventActions.h"
#include "platform/ui/UiTesting.h"
#include "shell/ui/ViewKinds.h"
#include "shell/ui/ZentrickDocTemplate.h"
#include "shell/ui/tests/ShellUiTestSupport.h"
#include "trackview/ui/TrackViewFrame.h"
#include "trackview/ui/resources.h"

class CTrackViewProgramSuite : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        static const CViewKindRow kTrackViewKind[] = {{kTrackViewCommandId, &GetTrackViewFactory()}};
        InitShellUiForTesting();
        RegisterUndoActionResources();
        RegisterTrackViewUiResources();
        RegisterCommandUiResources();
        // The document's own commands, as the program installs them.
        InstallDocumentCommands();
        SetViewKindTable(kTrackViewKind);
        s_pStarted = std::make_unique<CStartedApp>(std::vector<std::string>{});
    }
    static void TearDownTestSuite()
    {
        if (s_pStarted && s_pStarted->app.GetMainFrame())
            for (CZentrickDoc* pDoc : GetOpenProjects())
                pDoc->SetModifiedFlag(FALSE);
        s_pStarted.reset();
        SetViewKindTable({});
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_pStarted && s_pStarted->bStarted);
        m_pDoc = GetActiveProjectDoc();
        ASSERT_NE(nullptr, m_pDoc);
        for (CBaseAppView* pView : GetAppViews())
            if (auto* pFrame = dynamic_cast<CTrackViewFrame*>(pView))
                m_pFrame = pFrame;
        ASSERT_NE(nullptr, m_pFrame);
        m_pFrame->MDIRestore();
        m_pFrame->MoveWindow(CRect(0, 0, 900, 600));
    }

    static inline std::unique_ptr<CStartedApp> s_pStarted;
    CZentrickDoc* m_pDoc = nullptr;
    CTrackViewFrame* m_pFrame = nullptr;
};
