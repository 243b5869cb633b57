// The script editor in the running program, installed as main() installs it: opened from the
// Tools menu's "ZEL..." on a song's project, typed into as the user types, run and recorded
// from its tool bar's commands, and saved and read back as script files.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <QTest>

#include <filesystem>

#include <string>
#include <utility>
#include <vector>

#include "app/tests/InProcessProgram.h"
#include "app/tests/MenuSearch.h"
#include "foundation/HelpCommand.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/CodePage.h"
#include "platform/base/Paths.h"
#include "platform/testing/SourceFolder.h"
#include "platform/ui/CDocTemplate.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CommonDialogScript.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/UiClock.h"
#include "script/ZelFile.h"
#include "script/ui/ZelAppHost.h"
#include "script/ui/ZelDoc.h"
#include "script/ui/ZelEditor.h"
#include "script/ui/ZelView.h"
#include "script/ui/ZelViewFrame.h"
#include "script/ui/resources.h"
#include "shell/ui/AppHelp.h"
#include "shell/ui/resources.h"

namespace {

class ZelEditorProgram : public testing::Test
{
protected:
    ZelEditorProgram() : m_program(SourcePath("src/app/tests/OneNote.mid"))
    {
        // main() starts the interpreter after installing the program.
        StartZelInterpreter();
    }

    void TearDown() override
    {
        for (CZelView* pView : m_views)
            if (CZelDoc* pDoc = OpenScriptDoc(pView))
                pDoc->SetModifiedFlag(FALSE);
        EXPECT_EQ(0, m_program.Close());
    }

    // The script at the path in the editor, chosen in the file dialog of the Tools menu's
    // "ZEL..."; the view that shows it, null when none came up.
    CZelView* OpenScript(const std::string& strPath)
    {
        CCommonDialogScript dialogs({{1, {strPath}}});
        m_program.MainFrame()->SendMessage(WM_COMMAND, ID_TOOLS_ZEL_VIEW, 0);
        PumpUiEvents();
        CMDIChildWnd* pActive = m_program.MainFrame()->MDIGetActive();
        auto* pView = pActive ? dynamic_cast<CZelView*>(pActive->GetActiveView()) : nullptr;
        if (pView)
            m_views.push_back(pView);
        return pView;
    }
    // Null once the view's window is gone.
    CZelDoc* OpenScriptDoc(CZelView* pView)
    {
        CZelDoc* pDoc = nullptr;
        for (POSITION pos = GetZelDocTemplate()->GetFirstDocPosition(); pos;) {
            auto* pScript = dynamic_cast<CZelDoc*>(GetZelDocTemplate()->GetNextDoc(pos));
            for (POSITION viewPos = pScript->GetFirstViewPosition(); viewPos;)
                if (pScript->GetNextView(viewPos) == pView)
                    pDoc = pScript;
        }
        return pDoc;
    }
    // What a tool-bar button of the view's frame does: the click brings the frame up first.
    static void Press(CZelView* pView, UINT nCommand)
    {
        auto* pFrame = dynamic_cast<CMDIChildWnd*>(pView->GetParentFrame());
        pFrame->MDIActivate();
        pFrame->SendMessage(WM_COMMAND, nCommand, 0);
        PumpUiEvents();
    }
    // Where the keys the user types go: the view, which has the focus once clicked.
    static QWidget* Keys(CZelView* pView)
    {
        pView->SetFocus();
        return pView->GetSafeWidget()->findChild<QPlainTextEdit*>();
    }
    static std::string Text(CZelView* pView)
    {
        CString strText;
        pView->GetWindowText(strText);
        return static_cast<const char*>(strText);
    }
    static std::pair<int, int> Selection(CZelView* pView)
    {
        int nStart = 0;
        int nEnd = 0;
        pView->GetSel(nStart, nEnd);
        return {nStart, nEnd};
    }
    static std::string Caption(CZelView* pView)
    {
        CString strCaption;
        pView->GetParentFrame()->GetWindowText(strCaption);
        return static_cast<const char*>(strCaption);
    }
    CZentrickDoc* Project() { return GetOpenProjects().empty() ? nullptr : GetOpenProjects().front(); }
    std::string FirstTrackName()
    {
        CTrack* pTrack = Project() ? Project()->GetSeq()->GetTrack(0) : nullptr;
        return pTrack ? std::string(pTrack->GetName().c_str()) : std::string();
    }
    static std::string ScriptPath(const char* pszName) { return GetConfigFolder() + "/" + pszName; }

    CInProcessProgram m_program;
    std::vector<CZelView*> m_views;
};

} // namespace

TEST_F(ZelEditorProgram, TheToolsMenuOpensANewScriptAndTypingEditsIt)
{
    ASSERT_TRUE(m_program.IsStarted());
    CMDIChildWnd* pProjectFrame = m_program.MainFrame()->MDIGetActive();
    ASSERT_NE(nullptr, pProjectFrame);
    EXPECT_TRUE(MenuHasCommand(pProjectFrame->GetMenu()->GetSafeHmenu(), ID_TOOLS_ZEL_VIEW));

    CZelView* pView = OpenScript(ScriptPath("New.zel"));
    ASSERT_NE(nullptr, pView);
    EXPECT_EQ(kZelViewFrameKind, dynamic_cast<CZelViewFrame*>(pView->GetParentFrame())->GetHostId());
    EXPECT_EQ(";\r\n\r\n(do\r\n\tNIL\r\n)\r\n\r\n", Text(pView));
    EXPECT_EQ(std::make_pair(11, 14), Selection(pView)) << "NIL is selected";
    EXPECT_EQ("New.zel - ZEL view", Caption(pView));
    // Tab stops every "TabSize" (2) characters.
    const auto* pEdit = pView->GetSafeWidget()->findChild<QPlainTextEdit*>();
    ASSERT_NE(nullptr, pEdit);
    EXPECT_DOUBLE_EQ(2 * QFontMetricsF(pEdit->font()).averageCharWidth(), pEdit->tabStopDistance());

    // Typing replaces NIL; the caption shows the change.
    QTest::keyClicks(Keys(pView), "Play");
    EXPECT_EQ(";\r\n\r\n(do\r\n\tPlay\r\n)\r\n\r\n", Text(pView));
    EXPECT_EQ("New.zel* - ZEL view", Caption(pView));
    EXPECT_EQ(Text(pView), static_cast<const char*>(OpenScriptDoc(pView)->GetText()));

    // Tab types a tab; Enter on a line indented with two tabs starts the next with two.
    pView->SetSel(11, 15);
    QTest::keyClick(Keys(pView), Qt::Key_Tab);
    QTest::keyClicks(Keys(pView), "x");
    QTest::keyClick(Keys(pView), Qt::Key_Return);
    QTest::keyClicks(Keys(pView), "y");
    EXPECT_EQ(";\r\n\r\n(do\r\n\t\tx\r\n\t\ty\r\n)\r\n\r\n", Text(pView));

    // ")" shows the "(" it closes for 350 ms, then the caret comes back after it.
    pView->SetSel(0, -1);
    QTest::keyClicks(Keys(pView), "(a (b c");
    CTestClock clock;
    QTest::keyClicks(Keys(pView), ")");
    EXPECT_EQ(std::make_pair(3, 4), Selection(pView));
    clock.Advance(349);
    EXPECT_EQ(std::make_pair(3, 4), Selection(pView));
    clock.Advance(1);
    EXPECT_EQ(std::make_pair(8, 8), Selection(pView));
    // A key while the "(" shows puts the caret back first.
    QTest::keyClicks(Keys(pView), ")");
    EXPECT_EQ(std::make_pair(0, 1), Selection(pView));
    QTest::keyClicks(Keys(pView), "z");
    EXPECT_EQ("(a (b c))z", Text(pView));

    // A ")" with nothing before it beeps and selects nothing.
    pView->SetSel(0, -1);
    const int nBeeps = GetMessageBeepCount();
    QTest::keyClicks(Keys(pView), ")");
    EXPECT_EQ(nBeeps + 1, GetMessageBeepCount());
    EXPECT_EQ(")", Text(pView));
    EXPECT_EQ(std::make_pair(1, 1), Selection(pView));
}

TEST_F(ZelEditorProgram, KeywordHelpOpensTheKeywordsTopic)
{
    CZelView* pView = OpenScript(ScriptPath("Help.zel"));
    ASSERT_NE(nullptr, pView);
    std::vector<std::pair<UINT, std::string>> asked;
    const CAppHelpHandler previous = SetAppHelpHandler([&](UINT nCommand, DWORD_PTR dwData) {
        asked.emplace_back(nCommand, nCommand == HELP_PARTIALKEY ? reinterpret_cast<const char*>(dwData)
                                                                 : std::to_string(dwData));
        return TRUE;
    });
    pView->SetSel(0, -1);
    pView->ReplaceSel("(TrackName \"A\" 0)  ");
    // F1 asks for it.
    pView->SetSel(4, 4);
    QTest::keyClick(Keys(pView), Qt::Key_F1);
    PumpUiEvents();
    pView->SetSel(18, 18);
    Press(pView, ID_HELP);
    SetAppHelpHandler(previous);
    const std::vector<std::pair<UINT, std::string>> expected = {{HELP_PARTIALKEY, "TrackName"},
                                                                {HELP_CONTEXT, "98424"}};
    EXPECT_EQ(expected, asked);
}

TEST_F(ZelEditorProgram, RunWorksOnAProjectWindowAndRecordingInsertsItsTwoLines)
{
    CZelView* pView = OpenScript(ScriptPath("Run.zel"));
    ASSERT_NE(nullptr, pView);
    pView->SetSel(0, -1);
    pView->ReplaceSel("(TrackName \"Ran\" 0)\r\n");

    // Run looks for a project window, runs there and leaves it active.
    Press(pView, ID_ZEL_RUN);
    EXPECT_EQ("Ran", FirstTrackName());
    CMDIChildWnd* pActive = m_program.MainFrame()->MDIGetActive();
    ASSERT_NE(nullptr, pActive);
    EXPECT_EQ(Project(), pActive->GetActiveDocument());

    // Record and Stop put their two comment lines at the caret, and nothing between them.
    const std::string strBefore = Text(pView);
    pView->SetSel(static_cast<int>(strBefore.size()), -1);
    Press(pView, ID_ZEL_RECORD);
    EXPECT_EQ(pView, CZelView::GetRecordingView());
    Press(pView, ID_ZEL_RUN);
    EXPECT_EQ(strBefore + "\r\n\t;-- Start of recording --\r\n", Text(pView)) << "Run waits while recording";
    Press(pView, ID_ZEL_STOP_RECORDING);
    EXPECT_EQ(nullptr, CZelView::GetRecordingView());
    EXPECT_EQ(strBefore + "\r\n\t;-- Start of recording --\r\n\t;-- End of recording --\r\n", Text(pView));

    // A recording view that closes is forgotten: Stop elsewhere does nothing.
    CZelView* pOther = OpenScript(ScriptPath("Other.zel"));
    ASSERT_NE(nullptr, pOther);
    Press(pOther, ID_ZEL_RECORD);
    EXPECT_EQ(pOther, CZelView::GetRecordingView());
    OpenScriptDoc(pOther)->SetModifiedFlag(FALSE);
    m_views.pop_back();
    pOther->GetParentFrame()->SendMessage(WM_CLOSE, 0, 0);
    PumpUiEvents();
    EXPECT_EQ(nullptr, CZelView::GetRecordingView());
    const std::string strKept = Text(pView);
    Press(pView, ID_ZEL_STOP_RECORDING);
    EXPECT_EQ(strKept, Text(pView));

    // With only script windows open, Run says what to do and runs nothing.
    CZentrickDoc* pProject = Project();
    ASSERT_NE(nullptr, pProject);
    pProject->SetModifiedFlag(FALSE);
    pProject->OnCloseDocument();
    PumpUiEvents();
    ASSERT_EQ(nullptr, Project());
    const size_t nBoxes = m_program.Boxes().GetCalls().size();
    Press(pView, ID_ZEL_RUN);
    const std::vector<CMessageBoxCall> calls = m_program.Boxes().GetCalls();
    ASSERT_EQ(nBoxes + 1, calls.size());
    EXPECT_EQ(0u, calls.back().strText.find("You must open at least one Zentrick project.")) << calls.back().strText;
}

TEST_F(ZelEditorProgram, CyrillicTextIsSavedInTheOemCodePageAndReadBackAndRun)
{
    const std::string strPath = ScriptPath("Cyrillic.zel");
    const std::string strScript = "; Имя дорожки\r\n(TrackName \"Привет\" 0)\r\n";
    CZelView* pView = OpenScript(strPath);
    ASSERT_NE(nullptr, pView);
    pView->SetSel(0, -1);
    pView->ReplaceSel(strScript.c_str());
    Press(pView, ID_FILE_SAVE);
    EXPECT_EQ("Cyrillic.zel - ZEL view", Caption(pView));

    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(strPath, bytes));
    BOOL bUsedDefault = TRUE;
    EXPECT_EQ(Utf8ToOem(strScript, &bUsedDefault), bytes);
    EXPECT_FALSE(bUsedDefault);
    EXPECT_EQ(std::string("\x8f\xe0\xa8\xa2\xa5\xe2", 6), bytes.substr(bytes.find('"') + 1, 6)) << "CP866";

    // Closed and opened again, the script reads as it was written.
    m_views.pop_back();
    pView->GetParentFrame()->SendMessage(WM_CLOSE, 0, 0);
    PumpUiEvents();
    pView = OpenScript(strPath);
    ASSERT_NE(nullptr, pView);
    EXPECT_EQ(strScript, Text(pView));
    EXPECT_EQ("Cyrillic.zel - ZEL view", Caption(pView));

    // The file runs as a script file with the same strings.
    EXPECT_EQ(1, RunZelFile(Project(), strPath.c_str()));
    EXPECT_EQ("Привет", FirstTrackName());
}

// Scripts run with the program's rights: one from outside the configuration folder is asked
// about before its first run, and a No runs nothing.
TEST_F(ZelEditorProgram, AScriptFromOutsideTheConfigurationFolderIsAskedAboutBeforeItRuns)
{
    const std::string strFolder = GetConfigFolder() + "-outside";
    std::error_code ec;
    std::filesystem::create_directories(strFolder, ec);
    const std::string strPath = strFolder + "/Outside.zel";
    ASSERT_TRUE(WriteFileAtomically(strPath, "(TrackName \"Outside\" 0)\r\n"));
    CZelView* pView = OpenScript(strPath);
    ASSERT_NE(nullptr, pView);
    const std::string strName = FirstTrackName();

    m_program.Boxes().AddAnswer(IDNO);
    const size_t nBoxes = m_program.Boxes().GetCalls().size();
    Press(pView, ID_ZEL_RUN);
    EXPECT_EQ(strName, FirstTrackName());
    std::vector<CMessageBoxCall> calls = m_program.Boxes().GetCalls();
    ASSERT_EQ(nBoxes + 2, calls.size()) << "the question, then the refusal";
    EXPECT_NE(std::string::npos, calls[nBoxes].strText.find(strPath));
    EXPECT_NE(std::string::npos, calls[nBoxes + 1].strText.find("User pressed Cancel"));

    m_program.Boxes().AddAnswer(IDYES);
    Press(pView, ID_ZEL_RUN);
    EXPECT_EQ("Outside", FirstTrackName());
    const size_t nAsked = m_program.Boxes().GetCalls().size();
    Press(pView, ID_ZEL_RUN);
    EXPECT_EQ(nAsked, m_program.Boxes().GetCalls().size()) << "asked once";
    std::filesystem::remove_all(strFolder, ec);
}
