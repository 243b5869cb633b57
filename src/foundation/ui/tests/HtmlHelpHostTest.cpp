/*
 * Tests how a help request turns into an opened address. The fixture swaps in a URL opener that
 * records each address and reports success, so the tests start no browser. A host is connected
 * with Init and asked with Show, and the recorded list is compared with the address expected. A
 * real help file is written to the config folder first, because a path to a missing file opens
 * nothing.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/HelpCommand.h"
#include "foundation/ui/HtmlHelpHost.h"
#include "platform/base/Paths.h"

namespace {

class HtmlHelpHost : public testing::Test
{
protected:
    void SetUp() override
    {
        SetHelpUrlOpener([this](const CString& strUrl) {
            m_opened.push_back(strUrl.str());
            return TRUE;
        });
        m_folder = GetConfigFolder();
        m_helpFile = m_folder + "/help.html";
        std::ofstream(m_helpFile) << "<html></html>";
    }
    // The opener captures the fixture, so it is taken out before the fixture is destroyed; left
    // in, a later call would write to a dead vector.
    void TearDown() override { SetHelpUrlOpener(nullptr); }

    std::vector<std::string> m_opened;
    std::string m_folder;
    std::string m_helpFile;
};

TEST_F(HtmlHelpHost, EveryCommandButQuitOpensTheHelpFile)
{
    CHtmlHelpHost help;
    ASSERT_TRUE(help.Init(nullptr, nullptr, m_helpFile.c_str()));
    const UINT commands[] = {HELP_CONTEXT, HELP_CONTENTS, HELP_CONTEXTPOPUP, HELP_CONTEXTMENU, HELP_WM_HELP, 0x105};
    for (UINT nCommand : commands) {
        SCOPED_TRACE(nCommand);
        // Emptied on each round, so the comparison below also proves that a command opens the file
        // exactly once.
        m_opened.clear();
        EXPECT_TRUE(help.Show(nCommand, 42, nullptr));
        EXPECT_EQ(std::vector<std::string>{"file://" + m_helpFile}, m_opened);
    }
    m_opened.clear();
    EXPECT_FALSE(help.Show(HELP_QUIT, 0, nullptr));
    EXPECT_TRUE(m_opened.empty());
}

TEST_F(HtmlHelpHost, NothingOpensWithoutAConnection)
{
    CHtmlHelpHost help;
    EXPECT_FALSE(help.Show(HELP_CONTENTS, 0, m_helpFile.c_str()));
    EXPECT_FALSE(help.Init(nullptr, nullptr, "ZKTQ.chm"));
    EXPECT_FALSE(help.Init(reinterpret_cast<HMODULE>(1), nullptr, ""));
    // The failed Init calls leave the host unconnected, so even a path to an existing file opens
    // nothing.
    EXPECT_FALSE(help.Show(HELP_CONTENTS, 0, m_helpFile.c_str()));
    ASSERT_TRUE(help.Init(nullptr, nullptr, m_helpFile.c_str()));
    help.Term();
    EXPECT_FALSE(help.Show(HELP_CONTENTS, 0, m_helpFile.c_str()));
    EXPECT_TRUE(m_opened.empty());
}

TEST_F(HtmlHelpHost, ABareNameIsLookedForBesideTheProgram)
{
    CHtmlHelpHost help;
    // Init accepts the name although no such file exists; only Show finds that out.
    ASSERT_TRUE(help.Init(reinterpret_cast<HMODULE>(1), nullptr, "no-such-help-file.chm"));
    // Nothing of that name is there: nothing opens, and no message is shown.
    EXPECT_FALSE(help.Show(HELP_CONTENTS, 0, nullptr));
    EXPECT_TRUE(m_opened.empty());
    // A path given to Show is used instead.
    EXPECT_TRUE(help.Show(HELP_CONTENTS, 0, m_helpFile.c_str()));
    EXPECT_EQ(std::vector<std::string>{"file://" + m_helpFile}, m_opened);
}

TEST_F(HtmlHelpHost, OnlyExistingFilesAndWebAddressesAreOpened)
{
    // The folder drives/c under the config folder plays the part of drive C:. The request differs
    // in case from the names on disk, and the expected address carries the names as stored.
    std::filesystem::create_directories(m_folder + "/drives/c/Help Files");
    std::ofstream(m_folder + "/drives/c/Help Files/song #1.htm") << "x";
    struct CUrlCase { const char* szName; std::string path; std::string url; };
    const CUrlCase cases[] = {
        {"a web address", "https://example.org/help/index.html", "https://example.org/help/index.html"},
        {"a plain web address", "HTTP://example.org/", "HTTP://example.org/"},
        {"a Windows path, encoded", "C:\\help files\\SONG #1.htm", "file://" + m_folder + "/drives/c/Help%20Files/song%20%231.htm"},
        {"a missing file", m_folder + "/missing.chm", ""},
        {"a folder", m_folder, ""},
        {"a script", "javascript:alert(1)", ""},
        {"mail", "mailto:someone@example.org", ""},
        {"another scheme", "ftp://example.org/help.html", ""},
        {"a web address without a host", "http:///etc/passwd", ""},
    };
    CHtmlHelpHost help;
    ASSERT_TRUE(help.Init(nullptr, nullptr, m_helpFile.c_str()));
    for (const CUrlCase& c : cases) {
        SCOPED_TRACE(c.szName);
        // Each case is checked twice, as a bare conversion and through Show. An empty address
        // means refusal: Show returns FALSE and the opener is not called.
        EXPECT_EQ(c.url, HelpUrlFor(c.path.c_str()).str());
        m_opened.clear();
        EXPECT_EQ(c.url.empty() ? FALSE : TRUE, help.Show(HELP_CONTENTS, 0, c.path.c_str()));
        EXPECT_EQ(c.url.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.url}, m_opened);
    }
}

} // namespace
