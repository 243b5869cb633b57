// The project-information notice at a work-file save through the program's save command: shown
// while "ShowProjectInfo" is missing, switched off for good by its box.
#include <gtest/gtest.h>

#include "CommandUiFixture.h"
#include "ShellUiTestSupport.h"
#include "commands/ui/ProjInfoDlg.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Registry.h"
#include "platform/base/SettingsKey.h"
#include "platform/ui/CommonDialogScript.h"
#include "platform/ui/tests/DialogSteps.h"
#include "shell/ui/FileCommands.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/ZentrickDoc.h"
#include "shell/ui/resources.h"

namespace {

using ProjInfoDlg = CommandUiTest;

// Both tests find the notice among the shown windows by this title, so it has to match the
// dialog's caption.
constexpr char kProjectInfoCaption[] = "Информация о проекте Tonvale";

} // namespace

// Three saves run against two queued answers, unticked and then ticked; nShown counts the notices
// that were answered.
TEST_F(ProjInfoDlg, TheNoticeShowsAtTheFirstWorkFileSaveUntilItsBoxIsTicked)
{
    InitShellUiForTesting();
    SetWorkFileSaveNotice(&CProjInfoDlg::ShowIfWanted);
    // A value left from an earlier run would hide the notice, so the test starts with none.
    RegDeleteValue(CRegKey("", 1).GetKey(), "ShowProjectInfo");
    ASSERT_TRUE(CProjInfoDlg::IsProjectInfoShown());
    CStartedApp started({});
    ASSERT_TRUE(started.bStarted);
    CMessageBoxScript boxes;
    CMainFrame* pFrame = started.app.GetMainFrame();

    int nShown = 0;
    // Only queues the answer, so it has to be called before the save whose modal notice it closes.
    // The step runs after this call has returned, hence bTick is captured by copy while nShown
    // stays a reference to the test's counter.
    const auto answerNotice = [&](bool bTick) {
        RunStepsInLoop({[&, bTick] {
            CWnd* pDlg = FindShownWindow(kProjectInfoCaption);
            ASSERT_NE(nullptr, pDlg);
            ++nShown;
            if (bTick)
                Click(pDlg->GetDlgItem(IDC_PROJECT_INFO_DONT_SHOW));
            Click(pDlg->GetDlgItem(IDOK));
        }});
    };
    // The untitled project's save asks for a name; the work-file type shows the notice. Left
    // unticked, the next work-file save shows it again.
    answerNotice(false);
    {
        CCommonDialogScript dialogs({{IDOK, {GetConfigFolder() + "/Notice1.wrk"}, 1}});
        pFrame->SendMessage(WM_COMMAND, ID_FILE_SAVE);
    }
    EXPECT_EQ(1, nShown);
    EXPECT_TRUE(CProjInfoDlg::IsProjectInfoShown());
    answerNotice(true);
    {
        CCommonDialogScript dialogs({{IDOK, {GetConfigFolder() + "/Notice2.wrk"}, 1}});
        // The first save already named the project; the null path makes this one ask for a name
        // again.
        GetActiveProjectDoc()->DoSave(nullptr, TRUE);
    }
    EXPECT_EQ(2, nShown);
    // The default of -1 tells a stored 0 from a missing value, which would count as "show".
    EXPECT_EQ(0, CRegKey("", 0).GetInt("ShowProjectInfo", -1));
    // Ticked: never again.
    {
        // No answer is queued here, because this save is expected to pass without the notice.
        CCommonDialogScript dialogs({{IDOK, {GetConfigFolder() + "/Notice3.wrk"}, 1}});
        GetActiveProjectDoc()->DoSave(nullptr, TRUE);
    }
    PumpUiEvents();
    EXPECT_EQ(2, nShown);
    EXPECT_TRUE(boxes.GetCalls().empty());
    EXPECT_EQ(0, started.Close());
}

TEST_F(ProjInfoDlg, TheNoticeHoldsItsTexts)
{
    InitShellUiForTesting();
    CString strTexts;
    bool bUnticked = false;
    // Queued before DoModal, which blocks until this step clicks OK; the texts and the box are
    // read first, while the controls still exist.
    RunStepsInLoop({[&] {
        CWnd* pDlg = FindShownWindow(kProjectInfoCaption);
        ASSERT_NE(nullptr, pDlg);
        for (CWnd* pChild = pDlg->GetWindow(GW_CHILD); pChild; pChild = pChild->GetWindow(GW_HWNDNEXT)) {
            CString strText;
            pChild->GetWindowText(strText);
            // The separator keeps a match from running across two controls.
            strTexts += strText + "|";
        }
        bUnticked = pDlg->IsDlgButtonChecked(IDC_PROJECT_INFO_DONT_SHOW) == BST_UNCHECKED;
        Click(pDlg->GetDlgItem(IDOK));
    }});
    CProjInfoDlg dlg;
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_TRUE(bUnticked);
    EXPECT_FALSE(dlg.GetDontShowAgain());
    const std::string texts = strTexts.c_str();
    // Each text is searched for as an exact substring, so the order of the controls doesn't matter
    // but spelling and spaces do.
    for (const char* pszText :
         {"Знаете ли вы, что Tonvale позволяет выбирать из нескольких типов файлов при сохранении проекта песни?",
          "WRK Файлы -  .wrk содержит MIDI данные, настройки проекта, и ссылки на аудио данные, которые находятся в "
          "другом месте - текущей директоии данных, установленной в опциях Tonvale. ",
          "BUN Файлы - содержат все данные в WRK файлах в добавление к хранению актуальных аудио данных, ипользуемых "
          "в этом проекте. ",
          "Больше не показывать"})
        EXPECT_NE(std::string::npos, texts.find(pszText)) << pszText;
}
