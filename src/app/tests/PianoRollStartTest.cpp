// The program with its view kinds and resources, started on a song given on its command line:
// the piano roll opens from the View menu on the song's track and shows its note, and so does
// the staff view.
#include <gtest/gtest.h>

#include "app/tests/InProcessProgram.h"
#include "platform/testing/SourceFolder.h"
#include "app/tests/MenuSearch.h"
#include "midiviews/ui/PianoRollFrame.h"
#include "midiviews/ui/PianoRollView.h"
#include "midiviews/ui/resources.h"
#include "notation/ui/StaffView.h"
#include "notation/ui/StaffViewFrame.h"
#include "platform/ui/CMenu.h"
#include "shell/ui/ZentrickDoc.h"
#include "uikit/ui/AppView.h"

TEST(PianoRollStart, TheViewMenuOpensAPianoRollAndAStaffViewOnTheSongOfTheCommandLine)
{
    CInProcessProgram program(SourcePath("src/app/tests/OneNote.mid"));
    ASSERT_TRUE(program.IsStarted());
    CMainFrame* pMain = program.MainFrame();
    ASSERT_NE(nullptr, pMain);
    // The project window is active: the bar shows the project's menu.
    ASSERT_NE(nullptr, pMain->MDIGetActive());
    ASSERT_NE(nullptr, pMain->MDIGetActive()->GetMenu());
    EXPECT_TRUE(MenuHasCommand(pMain->MDIGetActive()->GetMenu()->GetSafeHmenu(), ID_VIEW_PIANO_ROLL));

    pMain->SendMessage(WM_COMMAND, ID_VIEW_PIANO_ROLL, 0);
    PumpUiEvents();
    CPianoRollViewFrame* pPianoRoll = nullptr;
    for (CBaseAppView* pView : GetAppViews())
    {
        if (auto* pFrame = dynamic_cast<CPianoRollViewFrame*>(pView))
            pPianoRoll = pFrame;
    }
    ASSERT_NE(nullptr, pPianoRoll);
    ASSERT_EQ(1u, pPianoRoll->GetTracks().GetList().size());
    CPianoRollView* pNotes = pPianoRoll->GetNoteView();
    ASSERT_NE(nullptr, pNotes);
    int nNotes = 0;
    ScanNotes(GetActiveProjectDoc()->GetSeq(), pPianoRoll->GetTracks(), pNotes->VisibleRange(),
              [&](const CScannedNote& note) { nNotes += note.nPitch == 60 ? 1 : 0; });
    EXPECT_EQ(1, nNotes) << "the song's middle C";

    EXPECT_TRUE(MenuHasCommand(pMain->MDIGetActive()->GetMenu()->GetSafeHmenu(), ID_VIEW_STAFF));
    pMain->SendMessage(WM_COMMAND, ID_VIEW_STAFF, 0);
    PumpUiEvents();
    CStaffViewFrame* pStaff = nullptr;
    for (CBaseAppView* pView : GetAppViews())
    {
        if (auto* pFrame = dynamic_cast<CStaffViewFrame*>(pView))
            pStaff = pFrame;
    }
    ASSERT_NE(nullptr, pStaff);
    ASSERT_NE(nullptr, pStaff->GetStaffView());
    EXPECT_EQ(1u, pStaff->GetStaffView()->GetShownTracks().size());

    EXPECT_EQ(0, program.Close());
}
