// The main frame's menus: the Edit menu opened with the mouse gets the plug-ins in place of its
// placeholders and counts as the menu loop while it is open; the envelope menus' ids prompt from
// the active project's envelope menu.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "automation/EnvelopeManager.h"
#include "automation/resources.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "platform/base/MessageBox.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/ZentrickDoc.h"
#include "ShellUiTestSupport.h"

TEST(MainFrameMenus, TheEditMenuOpenedWithTheMouseHoldsNoPlugInPlaceholderAndIsTheMenuLoop)
{
    InitShellUiForTesting();
    CMessageBoxScript boxes;
    CStartedApp started({});
    ASSERT_TRUE(started.bStarted);
    CMainFrame* pFrame = started.app.GetMainFrame();
    ASSERT_NE(nullptr, GetActiveProjectDoc());
    // Lets the events left over from the start run before the menu bar is looked up and its
    // geometry is used.
    PumpUiEvents();
    auto* pBar = pFrame->GetSafeWidget()->findChild<QMenuBar*>();
    ASSERT_NE(nullptr, pBar);
    QAction* pEdit = nullptr;
    // The menu is found by its caption, mnemonic sign included, so a changed caption stops the
    // test at the assertion below.
    for (QAction* pAction : pBar->actions())
        if (pAction->text() == QStringLiteral("&Правка"))
            pEdit = pAction;
    ASSERT_NE(nullptr, pEdit);
    EXPECT_FALSE(pFrame->IsInMenuLoop());

    // A real click on the middle of the caption makes Qt open the menu itself, the way a user
    // would, with no command sent to the frame.
    QTest::mouseClick(pBar, Qt::LeftButton, Qt::NoModifier, pBar->actionGeometry(pEdit).center());
    PumpUiEvents();
    auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(nullptr, pMenu);
    EXPECT_TRUE(pFrame->IsInMenuLoop());
    // Looks at the entries of the open menu itself, not at those of its submenus; by now neither
    // placeholder caption may be left.
    for (QAction* pAction : pMenu->actions()) {
        EXPECT_NE(QStringLiteral("AUDIO PLUGIN ROOT"), pAction->text());
        EXPECT_NE(QStringLiteral("MIDI PLUGIN ROOT"), pAction->text());
    }
    // Closing the popup must also end the menu-loop state, which is checked again below.
    QTest::keyClick(pMenu, Qt::Key_Escape);
    PumpUiEvents();
    EXPECT_EQ(nullptr, QApplication::activePopupWidget());
    EXPECT_FALSE(pFrame->IsInMenuLoop());
    EXPECT_EQ(0, started.Close());
}

TEST(MainFrameMenus, EnvelopeIdsPromptFromTheActiveProjectsEnvelopeMenu)
{
    InitShellUiForTesting();
    RegisterAutomationResources();
    CMessageBoxScript boxes;
    CStartedApp started({});
    ASSERT_TRUE(started.bStarted);
    CMainFrame* pFrame = started.app.GetMainFrame();
    CZentrickDoc* pDoc = GetActiveProjectDoc();
    ASSERT_NE(nullptr, pDoc);
    CTrack* pTrack = CTrack::Create(pDoc->GetSeq(), 0);
    ASSERT_NE(nullptr, pTrack);
    pDoc->RebuildTrackDict();

    // Starts with some text, so the check shows that the frame empties the string when there is no
    // menu rather than leaving it alone.
    CString strPrompt("stale");
    pFrame->GetMessageString(CEnvelopeManager::kFirstMenuId, strPrompt);
    EXPECT_STREQ("", strPrompt) << "no envelope menu was built";
    {
        // The manager lives only inside this block. The frame is never handed it and has to find
        // it through the active project; its destruction at the closing brace sets up the last
        // check.
        CEnvelopeManager manager(pDoc->GetSeq());
        CEnvelopeMenus menus;
        ASSERT_TRUE(SUCCEEDED(manager.BuildTrackMenu(pTrack, true, GUID_NULL, CEnvelopeManager::kFirstMenuId, menus)));
        ASSERT_FALSE(menus.create.empty());
        // The id is taken from the menu just built, because ids are given out while building,
        // starting from the first id passed in.
        const UINT nCreate = menus.create.front().nId;
        ASSERT_GE(nCreate, CEnvelopeManager::kFirstMenuId);
        pFrame->GetMessageString(nCreate, strPrompt);
        EXPECT_STREQ(manager.GetMenuPrompt(nCreate), strPrompt);
        // Without this, two empty prompts would pass the comparison above.
        EXPECT_FALSE(strPrompt.IsEmpty());
    }
    // The string still holds the prompt from the block, so an empty result means the frame
    // overwrote it.
    pFrame->GetMessageString(CEnvelopeManager::kFirstMenuId, strPrompt);
    EXPECT_STREQ("", strPrompt) << "the menu's manager is gone";
    // Adding the track changed the project; clearing the flag lets the program close with no
    // unsaved changes to ask about.
    pDoc->SetModifiedFlag(FALSE);
    EXPECT_EQ(0, started.Close());
}
