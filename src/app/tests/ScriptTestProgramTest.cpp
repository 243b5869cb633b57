// The automation scripting test in the running program, installed as main() installs it: the
// script dialog opened from its command, scripts typed and run as the user runs them, the
// message boxes answered by a script of their own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/tests/SuiteProgram.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/ActiveScript.h"
#include "platform/ui/Controls.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/tests/DialogSteps.h"
#include "settings/ui/ScriptDialog.h"
#include "settings/ui/resources.h"
#include "shell/ui/AutomationServer.h"
#include "shell/ui/resources.h"

namespace {

// FindShownWindow looks the dialog up by this title, so a changed caption leaves the steps without
// a window.
constexpr char kCaption[] = "Ввод скрипта";
// Positions in the engine combo box; the first test below checks that the box lists the engines in
// this order.
constexpr int kJScript = 0;
constexpr int kVBScript = 1;

// Holds copies, because the dialog and the message box script are local to Run and gone when a
// test looks at the outcome.
struct CScriptRun
{
    INT_PTR nResult = 0;                  // how the dialog ended
    std::vector<std::string> boxes;       // the message boxes' texts, in order
    bool bOpenAfterOk = false;            // the dialog was still open after OK
    std::string strTextAfterOk;
};

class ScriptTestProgram : public CSuiteProgramTest
{
protected:
    // Opens the dialog, types the script, chooses the engine and presses OK; a dialog that
    // stays open is then cancelled.
    static CScriptRun Run(int nEngine, const char* pszScript)
    {
        CScriptRun run;
        // Has to exist before OK is pressed: it answers the boxes the script raises, which would
        // otherwise wait for a user.
        CMessageBoxScript boxes;
        CScriptDialog dlg;
        // Queued before DoModal, which does not return until the dialog ends; the steps run inside
        // its loop, so the locals they capture by reference are still alive.
        RunStepsInLoop({[&] {
            CWnd* pDlg = FindShownWindow(kCaption);
            ASSERT_EQ(&dlg, pDlg);
            static_cast<CComboBox*>(pDlg->GetDlgItem(IDC_SCRIPT_ENGINE))->SetCurSel(nEngine);
            pDlg->SetDlgItemText(IDC_SCRIPT_TEXT, pszScript);
            // Sent, not posted: the call returns once OK is handled, boxes included, so the next
            // lines see the result.
            pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            // A run without a box, such as an empty script or one that succeeds, leaves this
            // false, and no cancel is posted to a dialog that closes by itself.
            run.bOpenAfterOk = FindShownWindow(kCaption) == pDlg && dlg.m_strScript.IsEmpty() == FALSE &&
                               boxes.GetCalls().size() > 0;
            // Read here because the edit control is gone once DoModal has returned.
            run.strTextAfterOk = ItemText(pDlg, IDC_SCRIPT_TEXT).c_str();
            if (run.bOpenAfterOk)
                pDlg->PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        }});
        run.nResult = dlg.DoModal();
        for (const CMessageBoxCall& call : boxes.GetCalls())
            run.boxes.push_back(call.strText);
        return run;
    }
};

TEST_F(ScriptTestProgram, CommandOpensTheDialogWithBothEnginesAndJScriptChosen)
{
    std::vector<std::string> engines;
    // Not a valid index, so steps that never ran fail the check instead of passing as kJScript,
    // which is 0.
    int nChosen = -1;
    RunStepsInLoop({[&] {
        CWnd* pDlg = FindShownWindow(kCaption);
        ASSERT_NE(nullptr, pDlg);
        auto* pEngines = static_cast<CComboBox*>(pDlg->GetDlgItem(IDC_SCRIPT_ENGINE));
        for (int i = 0; i < pEngines->GetCount(); ++i) {
            CString strName;
            pEngines->GetLBText(i, strName);
            engines.push_back(strName.c_str());
        }
        nChosen = pEngines->GetCurSel();
        EXPECT_EQ("", std::string(ItemText(pDlg, IDC_SCRIPT_TEXT)));
        pDlg->PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }});
    Command(ID_TEST_AUTOMATION_SCRIPTING);
    EXPECT_EQ((std::vector<std::string>{"JScript", "VBScript"}), engines);
    EXPECT_EQ(kJScript, nChosen);
}

TEST_F(ScriptTestProgram, EmptyScriptClosesWithoutRunning)
{
    // VBScript is chosen on purpose: creating that engine fails with a box, so no box proves that
    // none was asked for.
    const CScriptRun run = Run(kVBScript, "");
    EXPECT_EQ(IDOK, run.nResult);
    EXPECT_TRUE(run.boxes.empty()) << "no engine was asked for";
}

// The script reaches the application object's members as the session bus serves them: what
// it reads, sets and calls gives what the bus's member table gives.
TEST_F(ScriptTestProgram, ScriptUsesTheApplicationAsTheBusServesIt)
{
    // Must outlive pPlay, which points into its property list.
    CBusInterface app = GetApplicationInterface();
    const CBusProperty* pPlay = nullptr;
    for (const CBusProperty& property : app.properties)
        if (property.strName == "Play")
            pPlay = &property;
    ASSERT_NE(nullptr, pPlay);
    // The script makes the same assignment, so both sides read Play back from the same starting
    // point.
    pPlay->set(CBusValue(false));
    const bool bPlay = std::get<bool>(pPlay->get());
    std::string strDocument;
    for (const CBusMethod& method : app.methods)
        if (method.strName == "GetActiveDocument")
            strDocument = std::get<CBusObjectPath>(method.handler({}).results[0]).strPath;

    // Throwing is how the script hands out its values: the error's text arrives in the first
    // message box. With Play false and no document it ends in "Description: Error: Play false
    // document /".
    const CScriptRun run = Run(kJScript,
                               "Application.Play = false;\r\n"
                               "var doc = Application.GetActiveDocument();\r\n"
                               "throw new Error('Play ' + Application.Play + ' document ' + (doc === null ? '/' : typeof doc));");
    ASSERT_EQ(2u, run.boxes.size());
    const std::string strWanted = std::string("Error: Play ") + (bPlay ? "true" : "false") + " document " +
                                  (strDocument == "/" ? "/" : "object");
    // Searched for, not compared whole, because the box starts with the line number and the source
    // line.
    EXPECT_NE(std::string::npos, run.boxes[0].find("\nDescription: " + strWanted)) << run.boxes[0];
    EXPECT_EQ("Script failed to run.", run.boxes[1]);
}

TEST_F(ScriptTestProgram, ScriptThatRunsClosesTheDialog)
{
    // Play is written back as it was read, so the script reads and sets without changing the
    // state.
    const CScriptRun run = Run(kJScript, "var playing = Application.Play;\nApplication.Play = playing;");
    EXPECT_EQ(IDOK, run.nResult);
    EXPECT_TRUE(run.boxes.empty());
}

TEST_F(ScriptTestProgram, RunTimeErrorNamesItsLineAndKeepsTheDialogOpen)
{
    const CScriptRun run = Run(kJScript, "var a = 1;\nnoSuchFunction(a);\n");
    ASSERT_EQ(2u, run.boxes.size());
    EXPECT_EQ("Script error detected at line 2.\nSource line: noSuchFunction(a);\n"
              "Description: ReferenceError: noSuchFunction is not defined",
              run.boxes[0]);
    EXPECT_EQ("Script failed to run.", run.boxes[1]);
    EXPECT_TRUE(run.bOpenAfterOk);
    EXPECT_EQ(IDCANCEL, run.nResult);
}

TEST_F(ScriptTestProgram, SyntaxErrorIsNotRunAndKeepsTheText)
{
    // The first line is valid and would set Play to true; the error on the second must keep it
    // from running too.
    const char kScript[] = "Application.Play = true;\r\nvar = ;";
    const CScriptRun run = Run(kJScript, kScript);
    ASSERT_FALSE(run.boxes.empty());
    // Only the start is compared; the description after it is the engine's own wording.
    EXPECT_TRUE(run.boxes.front().starts_with("Script error detected at line 2.\nSource line: var = ;")) << run.boxes.front();
    EXPECT_EQ("Failed to parse script.", run.boxes.back());
    EXPECT_TRUE(run.bOpenAfterOk);
    EXPECT_EQ(kScript, run.strTextAfterOk);
    // Reads the first property by its position, so the table's order matters: std::get throws if
    // that entry is not a bool.
    EXPECT_FALSE(std::get<bool>(GetApplicationInterface().properties[0].get())) << "nothing of it ran";
}

TEST_F(ScriptTestProgram, VBScriptHasNoEngine)
{
    const CScriptRun run = Run(kVBScript, "MsgBox \"hello\"");
    // Comparing the whole list also shows that no second box follows, unlike after a script that
    // fails to run.
    EXPECT_EQ(std::vector<std::string>{"Failed to create script engine."}, run.boxes);
    EXPECT_TRUE(run.bOpenAfterOk);
}

TEST_F(ScriptTestProgram, SiteOffersTheApplicationItemOnly)
{
    auto* pEngine = new CScriptEngine;
    // A marker that is never dereferenced: it shows that a refused request sets the pointer to
    // null instead of leaving it alone.
    IUnknown* pItem = reinterpret_cast<IUnknown*>(1);
    EXPECT_EQ(E_UNEXPECTED, pEngine->m_xActiveScriptSite.GetItemInfo(u"Document", SCRIPTINFO_IUNKNOWN, &pItem, nullptr));
    EXPECT_EQ(nullptr, pItem);
    // Written in capitals, while scripts say Application: the item is found regardless of case.
    ASSERT_EQ(S_OK, pEngine->m_xActiveScriptSite.GetItemInfo(u"APPLICATION", SCRIPTINFO_IUNKNOWN, &pItem, nullptr));
    ASSERT_NE(nullptr, pItem);
    EXPECT_TRUE(AnswersInterface(pItem, IID_IScriptMembers));
    // The item comes with a reference of its own, given back before the engine's last one goes.
    pItem->Release();
    pEngine->ExternalRelease();
}

}  // namespace
