// The report-a-problem command in the running program, installed as main() installs it: the
// dialogs driven as the user drives them, a stand-in packager on PATH that records what it was
// given, and the report file deciphered by the support department's own decipherer.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <QTimer>

#include "app/tests/SuiteProgram.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Paths.h"
#include "platform/testing/SourceFolder.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/tests/DialogSteps.h"
#include "settings/ProblemReport.h"
#include "settings/ui/resources.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/resources.h"

namespace {

constexpr char kAskCaption[] = "Обозреватель проблем Zentrick";
constexpr char kDoneCaption[] = "Отчет о проблемах создан";
constexpr char kPhrase[] = "Ab3dEf6hIj9kLm2nOp";

std::string ReadText(const std::string& strPath)
{
    std::ifstream in(strPath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool Exists(const std::string& strPath)
{
    struct stat info{};
    return stat(strPath.c_str(), &info) == 0;
}

// Calls pfnStep with the window of the caption once it is shown (null after a few seconds),
// noting its report path first.
void WhenShown(const char* pszCaption, std::function<void(CWnd*)> step, CString* pText, int nTries = 200)
{
    CWnd* pWnd = FindShownWindow(pszCaption);
    if (!pWnd && nTries > 0) {
        QTimer::singleShot(20, [=] { WhenShown(pszCaption, step, pText, nTries - 1); });
        return;
    }
    if (pWnd)
        *pText = ItemText(pWnd, IDC_REPORT_FILE_PATH);
    step(pWnd);
}

class ProblemReportProgram : public CSuiteProgramTest
{
protected:
    void SetUp() override
    {
        CSuiteProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        m_strFolder = GetConfigFolder() + "/report-test";
        mkdir(m_strFolder.c_str(), 0700);
        mkdir((m_strFolder + "/bin").c_str(), 0700);
        mkdir((m_strFolder + "/projects").c_str(), 0700);
        // The stand-in packager writes each argument on a line of its own.
        m_strRecord = m_strFolder + "/packager-arguments";
        const std::string strPackager = m_strFolder + "/bin/tolvix";
        std::ofstream(strPackager) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << m_strRecord
                                   << ".part'\nmv '" << m_strRecord << ".part' '" << m_strRecord << "'\n";
        chmod(strPackager.c_str(), 0700);
        const char* pszPath = std::getenv("PATH");
        m_strOldPath = pszPath ? pszPath : "";
        setenv("PATH", (m_strFolder + "/bin:" + m_strOldPath).c_str(), 1);
        SetWorkFolder((m_strFolder + "/projects").c_str());
        App().WriteIniString(kTechSupportUrlKey, nullptr, kTechSupportSection);
        App().WriteIniString(kPackagerKey, nullptr, kTechSupportSection);
        m_pDoc->SetPathName("", FALSE);
        m_pDoc->SetTitle("Untitled");
    }
    void TearDown() override { setenv("PATH", m_strOldPath.c_str(), 1); }

    static CZentrickApp& App() { return s_pStarted->app; }

    void WritePassPhrase(mode_t mode)
    {
        const std::string strPath = GetConfigFilePath(kPassPhraseFile);
        std::ofstream(strPath) << kPhrase << "\n";
        chmod(strPath.c_str(), mode);
    }

    // Runs the command; in its first dialog the check box's visibility is noted, the box is
    // ticked when bTick (and shown) and the given button is pressed.
    void RunCommand(bool bTick, int nButton = IDOK)
    {
        RunStepsInLoop({[this, bTick, nButton] {
            CWnd* pDlg = FindShownWindow(kAskCaption);
            ASSERT_NE(nullptr, pDlg);
            CWnd* pCheck = pDlg->GetDlgItem(IDC_REPORT_OVER_INTERNET);
            m_bCheckShown = pCheck->IsWindowVisible() != FALSE;
            if (bTick && m_bCheckShown)
                Click(pCheck);
            pDlg->PostMessage(WM_COMMAND, MAKEWPARAM(nButton, BN_CLICKED), 0);
        }});
        Command(ID_HELP_REPORT_PROBLEM);
    }

    // The packager's arguments once it has run; empty when it did not within a few seconds.
    std::vector<std::string> PackagerArguments(bool bWait = true)
    {
        for (int i = 0; bWait && i < 100 && !Exists(m_strRecord); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::vector<std::string> args;
        std::istringstream in(ReadText(m_strRecord));
        for (std::string strLine; std::getline(in, strLine);)
            args.push_back(strLine);
        return args;
    }

    std::string Decipher(const std::string& strReport)
    {
        std::string out;
        const std::string strCommand = "python3 '" + SourcePath("tests/tools/report_decipher.py") + "' '" + strReport +
                                       "' '" + GetConfigFilePath(kPassPhraseFile) + "'";
        if (FILE* pPipe = popen(strCommand.c_str(), "r")) {
            char buffer[4096];
            size_t nRead;
            while ((nRead = std::fread(buffer, 1, sizeof(buffer), pPipe)) > 0)
                out.append(buffer, nRead);
            pclose(pPipe);
        }
        return out;
    }

    std::vector<std::string> ExpectedArguments(const std::string& strReport)
    {
        return {"/FILES:", strReport, GetConfigFilePath("zentrick.ini"), GetConfigFilePath("aud.ini"),
                GetConfigFilePath("waveprof.ini"), GetConfigFilePath("vmrseq.ini"), "autoexec.bat", "config.sys",
                "msdos.sys", "system.ini", "win.ini"};
    }

    std::string m_strFolder;
    std::string m_strRecord;
    std::string m_strOldPath;
    bool m_bCheckShown = true;
};

// An untitled project's report goes to the projects folder; without an address the check box
// is hidden and the packager gets no address.
TEST_F(ProblemReportProgram, UntitledProjectReportsIntoTheProjectsFolder)
{
    WritePassPhrase(0600);
    RunCommand(false);
    const std::string strReport = m_strFolder + "/projects/Untitled.zlg";
    EXPECT_FALSE(m_bCheckShown);
    EXPECT_EQ(ExpectedArguments(strReport), PackagerArguments());
    const std::string plain = Decipher(strReport);
    EXPECT_TRUE(plain.starts_with("<?xml version=\"1.0\" ?>\r\n")) << plain.substr(0, 80);
    EXPECT_NE(std::string::npos, plain.find("\t<NAME>Untitled</NAME>\r\n"));
    EXPECT_TRUE(plain.ends_with("</ZENTRICK-PROJECT>\r\n"));
}

// A saved project's report lies beside it; with an address set and the box ticked the
// address comes first.
TEST_F(ProblemReportProgram, SavedProjectReportsBesideItAndSendsToTheAddress)
{
    WritePassPhrase(0600);
    App().WriteIniString(kTechSupportUrlKey, "https://support.example/report", kTechSupportSection);
    m_pDoc->SetPathName((m_strFolder + "/Song.wrk").c_str(), FALSE);
    RunCommand(true);
    EXPECT_TRUE(m_bCheckShown);
    std::vector<std::string> wanted = ExpectedArguments(m_strFolder + "/Song.zlg");
    wanted.insert(wanted.begin(), "https://support.example/report");
    EXPECT_EQ(wanted, PackagerArguments());
    EXPECT_NE(std::string::npos, Decipher(m_strFolder + "/Song.zlg").find("<NAME>" + m_strFolder + "/Song.wrk</NAME>"));
}

TEST_F(ProblemReportProgram, WithoutPassPhraseNothingIsWrittenOrStarted)
{
    unlink(GetConfigFilePath(kPassPhraseFile).c_str());
    CMessageBoxScript boxes;
    RunCommand(false);
    ASSERT_EQ(1u, boxes.GetCalls().size());
    EXPECT_EQ(IDS_REPORT_NO_PASS_PHRASE, boxes.GetCalls()[0].nIDHelp);
    EXPECT_NE(std::string::npos, boxes.GetCalls()[0].strText.find(GetConfigFilePath(kPassPhraseFile)));
    EXPECT_FALSE(Exists(m_strFolder + "/projects/Untitled.zlg"));
    EXPECT_TRUE(PackagerArguments(false).empty());
}

TEST_F(ProblemReportProgram, PassPhraseOthersCanReadIsNotUsed)
{
    WritePassPhrase(0644);
    CMessageBoxScript boxes;
    RunCommand(false);
    ASSERT_EQ(1u, boxes.GetCalls().size());
    EXPECT_EQ(IDS_REPORT_PASS_PHRASE_NOT_PRIVATE, boxes.GetCalls()[0].nIDHelp);
    EXPECT_FALSE(Exists(m_strFolder + "/projects/Untitled.zlg"));
}

TEST_F(ProblemReportProgram, CancelWritesNothing)
{
    WritePassPhrase(0600);
    CMessageBoxScript boxes;
    RunCommand(false, IDCANCEL);
    EXPECT_TRUE(boxes.GetCalls().empty());
    EXPECT_FALSE(Exists(m_strFolder + "/projects/Untitled.zlg"));
    EXPECT_TRUE(PackagerArguments(false).empty());
}

// When the packager cannot be started the report's path is shown so it can be sent by hand.
TEST_F(ProblemReportProgram, PackagerThatCannotStartShowsTheReportPath)
{
    WritePassPhrase(0600);
    App().WriteIniString(kPackagerKey, (m_strFolder + "/no-such-packager").c_str(), kTechSupportSection);
    CString strShown;
    RunStepsInLoop({[&strShown] {
        CWnd* pDlg = FindShownWindow(kAskCaption);
        ASSERT_NE(nullptr, pDlg);
        pDlg->PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        // The notice opens once the report is written.
        WhenShown(kDoneCaption, [](CWnd* pDone) {
            EXPECT_NE(nullptr, pDone);
            if (pDone)
                pDone->PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        }, &strShown);
    }});
    Command(ID_HELP_REPORT_PROBLEM);
    EXPECT_EQ(m_strFolder + "/projects/Untitled.zlg", std::string(strShown));
    EXPECT_TRUE(Exists(m_strFolder + "/projects/Untitled.zlg"));
}

}  // namespace
