#pragma once
// The program started once for a test suite, installed as main() installs it (no quick-start or
// tip dialog), on a stepped virtual driver without MIDI ports, with its new project. A suite's
// fixture derives from it; the program closes when the suite ends.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ProgramInstall.h"
#include "app/StartupDialogs.h"
#include "foundation/RegKey.h"
#include "platform/seqdriver/SeqCore.h"
#include "platform/seqdriver/tests/SteppedVirtualDriver.h"
#include "platform/ui/UiTesting.h"
#include "shell/ui/StartupSeams.h"
#include "shell/ui/ViewKinds.h"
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
    static void SetUpTestSuite()
    {
        s_pCore = std::make_unique<CSeqCore>(SteppedVirtualDriverOptions(0, 0));
        SetEngineSeqCoreSource([]() -> ISeqCore* { return s_pCore.get(); });
        InstallProgramForTesting();
        s_pStarted = std::make_unique<CStartedApp>(std::vector<std::string>{});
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

    static inline std::unique_ptr<CSeqCore> s_pCore;
    static inline std::unique_ptr<CStartedApp> s_pStarted;
};
