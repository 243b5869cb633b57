#pragma once
// The program started once for a test suite, installed as main() installs it (no quick-start or
// tip dialog), on a stepped virtual driver (without MIDI ports unless the suite asks for them),
// with its new project. A suite's fixture derives from it (its SetUp first); the program closes
// when the suite ends.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/ProgramInstall.h"
#include "app/StartupDialogs.h"
#include "editing/TrkEvtSelection.h"
#include "foundation/RegKey.h"
#include "platform/seqdriver/SeqCore.h"
#include "platform/seqdriver/tests/SteppedVirtualDriver.h"
#include "platform/ui/UiTesting.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/StartupSeams.h"
#include "shell/ui/ViewKinds.h"
#include "shell/ui/ZentrickDoc.h"
#include "shell/ui/tests/ShellUiTestSupport.h"

// Installs what main() installs and leaves out the start's welcome dialogs.
inline void InstallProgramForTesting()
{
    InitUiForTesting();
    InstallProgram();
    SetStartupDialogs(GetProgramStartupDialogs());
    CRegKey("", TRUE).SetInt("ShowQuickStart", 0);
    CRegKey("Tip", TRUE).SetInt("StartUp", 0);
}

class CSuiteProgramTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { StartSuiteProgram(SteppedVirtualDriverOptions(0, 0)); }
    // The program on a driver of the suite's choice (one with ports to play into), started on
    // args.
    static void StartSuiteProgram(const CSeqCoreOptions& driver, std::vector<std::string> args = {})
    {
        s_pCore = std::make_unique<CSeqCore>(driver);
        SetEngineSeqCoreSource([]() -> ISeqCore* { return s_pCore.get(); });
        InstallProgramForTesting();
        s_pStarted = std::make_unique<CStartedApp>(std::move(args));
    }
    static void TearDownTestSuite()
    {
        if (s_pStarted && s_pStarted->app.GetMainFrame())
            for (CZentrickDoc* pDoc : GetOpenProjects())
                pDoc->SetModifiedFlag(FALSE);
        s_pStarted.reset();
        SetViewKindTable({});
        SetStartupDialogs(nullptr);
        SetEngineSeqCoreSource(nullptr);
        s_pCore.reset();
    }

    // The main frame and the active project with its song.
    void SetUp() override
    {
        ASSERT_TRUE(s_pStarted && s_pStarted->bStarted);
        m_pFrame = s_pStarted->app.GetMainFrame();
        m_pDoc = GetActiveProjectDoc();
        ASSERT_NE(nullptr, m_pDoc);
        m_pSeq = m_pDoc->GetSeq();
    }
    // The command as a menu item sends it.
    void Command(UINT nID) { m_pFrame->SendMessage(WM_COMMAND, nID, 0); }
    // The track's events over the first two measures, and nothing else.
    void SelectTrack(int nTrack)
    {
        auto* pSelection = dynamic_cast<CTrkEvtSelection*>(m_pDoc->GetCommandSelection());
        ASSERT_NE(nullptr, pSelection);
        pSelection->Clear();
        pSelection->SelectTrack(nTrack, TRUE);
        pSelection->SetTimeRangeTicks(0, 8 * 960);
        m_pDoc->NotifySelectionChanged();
    }

    static inline std::unique_ptr<CSeqCore> s_pCore;
    static inline std::unique_ptr<CStartedApp> s_pStarted;
    CMainFrame* m_pFrame = nullptr;
    CZentrickDoc* m_pDoc = nullptr;
    CSeq* m_pSeq = nullptr;
};
