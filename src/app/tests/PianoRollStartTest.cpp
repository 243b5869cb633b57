// The program with its view kinds and resources, started on a song given on its command line:
// the piano roll opens from the View menu on the song's track and shows its note, and so does
// the staff view.
#include <gtest/gtest.h>

#include "app/ProgramResources.h"
#include "app/ProgramViewKinds.h"
#include "app/StartupDialogs.h"
#include "app/tests/MenuSearch.h"
#include "foundation/RegKey.h"
#include "midiviews/ui/PianoRollFrame.h"
#include "midiviews/ui/PianoRollView.h"
#include "midiviews/ui/resources.h"
#include "notation/ui/StaffView.h"
#include "notation/ui/StaffViewFrame.h"
#include "platform/base/MessageBox.h"
#include "platform/testing/SourceFolder.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/UiTesting.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/StartupSeams.h"
#include "shell/ui/ZentrickDoc.h"
#include "shell/ui/ViewKinds.h"
#include "shell/ui/ZentrickApp.h"
#include "uikit/ui/AppView.h"

TEST(PianoRollStart, TheViewMenuOpensAPianoRollAndAStaffViewOnTheSongOfTheCommandLine)
{
    InitUiForTesting();
    RegisterProgramResources();
    SetStartupDialogs(GetProgramStartupDialogs());
    SetViewKindTable(GetProgramViewKindRows());
    CRegKey("", TRUE).SetInt("ShowQuickStart", 0);
    CRegKey("Tip", TRUE).SetInt("StartUp", 0);
    CMessageBoxScript boxes;
    std::string strSong = SourcePath("src/app/tests/OneNote.mid");
    char szName[] = "tonvale";
    char* argv[] = {szName, strSong.data(), nullptr};
    CZentrickApp app;
    app.SetCommandLine(2, argv);
    ASSERT_TRUE(app.InitInstance());
    PumpUiEvents();
    CMainFrame* pMain = app.GetMainFrame();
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

    app.GetMainFrame()->PostMessage(WM_CLOSE, 0, 0);
    EXPECT_EQ(0, app.Run());
    SetViewKindTable({});
    SetStartupDialogs(nullptr);
}
