// The media explorer in the program as main() installs it: the project's command opens it, and
// a project saved with an open explorer reopens it where it was, on the same folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/tests/InProcessProgram.h"
#include "platform/base/Paths.h"
#include "platform/base/tests/TestFolder.h"
#include "platform/testing/SourceFolder.h"
#include "platform/ui/CDocument.h"
#include "shell/ui/ZentrickDocTemplate.h"
#include "uikit/ui/AppView.h"
#include "views/ui/ExplorerView.h"
#include "views/ui/ExplorerViewFrame.h"

namespace {

// The open explorer of the project, or null.
CExplorerViewFrame* FindExplorer(CZentrickDoc* pDoc)
{
    // The list holds managed windows of other kinds too, which the cast turns into null and skips.
    // Comparing the owner's active document matters because the song the program started with is
    // open beside the test's project.
    for (CManagedWindow* pWindow : GetManagedWindows()) {
        auto* pFrame = dynamic_cast<CExplorerViewFrame*>(pWindow);
        if (pFrame && pFrame->GetOwner().GetActiveDocument() == pDoc)
            return pFrame;
    }
    return nullptr;
}

TEST(ExplorerProgram, AProjectReopensItsExplorerInPlaceOnItsFolder)
{
    const std::filesystem::path folder = MakeTestFolder() / "loops";
    std::filesystem::create_directories(folder / "drums");
    CInProcessProgram program(SourcePath("src/app/tests/OneNote.mid"));
    ASSERT_TRUE(program.IsStarted());
    // A null path makes a new, unnamed project, so the test does not work on the MIDI file given
    // at the start.
    ASSERT_NE(nullptr, GetZentrickDocTemplate()->OpenDocumentFile(nullptr));
    CZentrickDoc* pDoc = GetActiveProjectDoc();
    ASSERT_NE(nullptr, pDoc);
    program.MainFrame()->SendMessage(WM_COMMAND, ID_VIEW_EXPLORER, 0);
    PumpUiEvents();
    CExplorerViewFrame* pExplorer = FindExplorer(pDoc);
    ASSERT_NE(nullptr, pExplorer);
    ASSERT_TRUE(pExplorer->GetTree()->SelectPath((folder / "drums").c_str()));
    // Left 30, top 20, right 630, bottom 420: a window of 600 by 400.
    const CRect rc(30, 20, 630, 420);
    pExplorer->GetMDIChildFrame()->MoveWindow(&rc);
    PumpUiEvents();
    const std::string strPath = GetConfigFolder() + "/explorer.wrk";
    // The save comes after the folder selection, the move and the event pump, since it has to
    // record their results, and before the close, which ends the explorer.
    ASSERT_TRUE(pDoc->DoSave(strPath.c_str(), TRUE));
    pDoc->OnCloseDocument();
    PumpUiEvents();

    pDoc = program.App().OpenDocumentFile(strPath.c_str());
    ASSERT_NE(nullptr, pDoc);
    PumpUiEvents();
    // Closing the document ended the earlier frame, so the old pointer must not be used and the
    // frame is looked up again.
    pExplorer = FindExplorer(pDoc);
    ASSERT_NE(nullptr, pExplorer);
    WINDOWPLACEMENT placement;
    pExplorer->GetFramePlacement(&placement);
    EXPECT_EQ(rc, CRect(placement.rcNormalPosition));
    EXPECT_EQ((folder / "drums").string(), pExplorer->GetExplorerView()->GetList().GetFolder().str());
    EXPECT_EQ(0, program.Close());
}

} // namespace
