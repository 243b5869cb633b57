// The Help menu's read-me and web site reach the desktop's opener: a test browser takes the
// http(s) and file addresses the desktop would open.
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QTextBrowser>

#include <cstdlib>
#include <memory>
#include <string>

#include "foundation/RegKey.h"
#include "platform/base/MessageBox.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/resources.h"
#include "ShellUiTestSupport.h"

namespace {

class MainFrameHelp : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A widget needs the Qt application to exist, so the shell UI is initialised before the
        // browser is made.
        InitShellUiForTesting();
        m_pOpened = std::make_unique<QTextBrowser>();
        // For these schemes QDesktopServices::openUrl calls the browser's setSource slot, found by
        // its name, instead of starting a desktop program.
        for (const char* pszScheme : {"http", "https", "file"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(pszScheme), m_pOpened.get(), "setSource");
    }
    void TearDown() override
    {
        // The handlers refer to the browser, so they are taken off here, before the fixture's
        // destruction deletes it.
        for (const char* pszScheme : {"http", "https", "file"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(pszScheme));
    }
    // Gives the last address that was opened. An open that is refused leaves the earlier one in
    // place, which the tests use to tell that nothing new arrived.
    std::string Opened() const { return m_pOpened->source().toString().toStdString(); }

    std::unique_ptr<QTextBrowser> m_pOpened;   // takes what the desktop would open
};

} // namespace

TEST_F(MainFrameHelp, TheWebSiteOpensOnlyAsAnHttpAddress)
{
    CMessageBoxScript boxes;
    CStartedApp started({});
    ASSERT_TRUE(started.bStarted);
    CMainFrame* pFrame = started.app.GetMainFrame();
    CRegKey machine("", TRUE, kHiveLocalMachine);
    // Written after the program has started, so the command has to read the setting when it runs.
    machine.SetString(kWebSiteValue, "https://tonvale.example/news");
    pFrame->SendMessage(WM_COMMAND, ID_HELP_WEB_SITE, 0);
    EXPECT_EQ("https://tonvale.example/news", Opened());
    // The file scheme has a handler too, so this address would show in Opened() if the command
    // passed it on; the unchanged https address below shows that it does not.
    machine.SetString(kWebSiteValue, "file:///etc/hostname");
    pFrame->SendMessage(WM_COMMAND, ID_HELP_WEB_SITE, 0);
    EXPECT_EQ("https://tonvale.example/news", Opened());
    EXPECT_EQ(0, started.Close());
}

TEST_F(MainFrameHelp, TheReadMeOpensFromTheDataFolderAndAMissingOneIsReported)
{
    CMessageBoxScript boxes;
    CStartedApp started({});
    ASSERT_TRUE(started.bStarted);
    CMainFrame* pFrame = started.app.GetMainFrame();
    pFrame->SendMessage(WM_COMMAND, ID_HELP_README, 0);
    EXPECT_EQ("file://" + GetDataFolder() + "/README.txt", Opened());
    EXPECT_TRUE(boxes.GetCalls().empty());

    // Kept before the variable changes, so the same folder can be put back afterwards.
    const std::string strDataFolder = GetDataFolder();
    // The configuration folder stands in as a data folder that has no read-me.
    setenv("TONVALE_DATA_DIR", GetConfigFolder().c_str(), 1);
    pFrame->SendMessage(WM_COMMAND, ID_HELP_README, 0);
    // Put back before the assertion below, which would leave the test early on failure and let the
    // wrong folder reach later tests.
    setenv("TONVALE_DATA_DIR", strDataFolder.c_str(), 1);
    ASSERT_EQ(1u, boxes.GetCalls().size());
    EXPECT_EQ(IDS_README_MISSING, boxes.GetCalls()[0].nIDPrompt);
    EXPECT_EQ(0, started.Close());
}

// F1's help contents: without a help file beside the program, the read-me is the program's
// documentation.
TEST_F(MainFrameHelp, HelpContentsWithoutAHelpFileOpenTheReadMe)
{
    CMessageBoxScript boxes;
    CStartedApp started({});
    ASSERT_TRUE(started.bStarted);
    started.app.GetMainFrame()->SendMessage(WM_COMMAND, ID_HELP_FINDER, 0);
    EXPECT_EQ("file://" + GetDataFolder() + "/README.txt", Opened());
    // Falling back to the read-me is not an error, so no message box may appear.
    EXPECT_TRUE(boxes.GetCalls().empty());
    EXPECT_EQ(0, started.Close());
}

// Each web link opens its own fixed address.
TEST_F(MainFrameHelp, EachWebLinkOpensItsFixedAddress)
{
    CMessageBoxScript boxes;
    CStartedApp started({});
    ASSERT_TRUE(started.bStarted);
    CMainFrame* pFrame = started.app.GetMainFrame();
    // Pairs each command id with the last part of its address. The ids are not one unbroken run:
    // 33564 is not among them.
    const struct
    {
        UINT nCommand;
        const char* pszAddress;
    } kLinks[] = {{33562, "news"}, {33563, "support"}, {33565, "updates"},
                  {33566, "forum"}, {33567, "tutorials"}, {33568, "register"}};
    for (const auto& link : kLinks) {
        pFrame->SendMessage(WM_COMMAND, link.nCommand, 0);
        // The expected addresses all differ, so a command that opens nothing still shows the
        // previous link's address and fails here. For 33562 the path must be "news" with a slash
        // after it.
        EXPECT_EQ(std::string("https://www.zentrick.example/") + link.pszAddress + "/", Opened()) << link.nCommand;
    }
    EXPECT_EQ(0, started.Close());
}
