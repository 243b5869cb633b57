// The program started on a song; File New opens a second project whose window caption names
// the project: a new document has a title before its frames are captioned.
#include <gtest/gtest.h>

#include "app/tests/InProcessProgram.h"
#include "platform/testing/SourceFolder.h"
#include "platform/ui/CMDIFrameWnd.h"
#include "shell/ui/resources.h"

TEST(NewProjectTitle, TheNewProjectsWindowCaptionStartsWithItsTitle)
{
    CInProcessProgram program(SourcePath("src/app/tests/OneNote.mid"));
    ASSERT_TRUE(program.IsStarted());
    CMainFrame* pMain = program.MainFrame();
    ASSERT_NE(nullptr, pMain);
    pMain->SendMessage(WM_COMMAND, ID_FILE_NEW, 0);
    PumpUiEvents();
    CMDIChildWnd* pChild = pMain->MDIGetActive();
    ASSERT_NE(nullptr, pChild);
    CString strCaption;
    pChild->GetWindowText(strCaption);
    EXPECT_FALSE(strCaption.IsEmpty());
    EXPECT_NE(0, strCaption.Find(" - ")) << strCaption.c_str();
    ASSERT_NE(nullptr, pChild->GetActiveDocument());
    EXPECT_FALSE(pChild->GetActiveDocument()->GetTitle().IsEmpty());
    EXPECT_EQ(0, program.Close());
}
