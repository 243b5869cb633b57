// The project's audio bit depth is changed from a binding (a key or a panel button names the
// command; no menu offers it): the dialog proposes the depth the project is not at, and after
// OK and the warning the project's audio is at that depth.
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include "app/ProgramInstall.h"
#include "app/StartupDialogs.h"
#include "commands/ui/resources.h"
#include "foundation/RegKey.h"
#include "model/Seq.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/tests/DialogSteps.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/KeyBindings.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/StartupSeams.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/ZentrickDoc.h"

namespace {

constexpr DWORD kAudioBitDepthBinding = 197;   // the command table's "audio bit depth"
const char* const kDialogCaption = "Изменить формат аудио";

// What the dialog showed when it opened; it is then confirmed with its OK button.
struct CShownChoice
{
    bool bShown = false;
    CString strDepth;
    bool bDither = false;
};

// Watches for the dialog from within the nested loop it runs in and presses OK on it.
void ConfirmDialogWhenShown(QTimer& poll, CShownChoice& shown)
{
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&poll, &shown] {
        CWnd* pDlg = FindShownWindow(kDialogCaption);
        if (!pDlg)
            return;
        poll.stop();
        shown.bShown = true;
        shown.strDepth = ItemText(pDlg, IDC_AUDIO_FORMAT_DEPTH);
        shown.bDither = pDlg->IsDlgButtonChecked(IDC_AUDIO_FORMAT_DITHER) == BST_CHECKED;
        Click(pDlg->GetDlgItem(IDOK));
    });
    poll.start();
}

}  // namespace

TEST(AudioBitDepth, ABindingChangesTheProjectToTheDepthTheDialogProposes)
{
    InitUiForTesting();
    InstallProgram();
    SetStartupDialogs(GetProgramStartupDialogs());
    CRegKey("", TRUE).SetInt("ShowQuickStart", 0);
    CRegKey("Tip", TRUE).SetInt("StartUp", 0);
    char szName[] = "tonvale";
    char* argv[] = {szName, nullptr};
    CZentrickApp app;
    app.SetCommandLine(1, argv);
    ASSERT_TRUE(app.InitInstance());
    PumpUiEvents();
    CZentrickDoc* pDoc = GetActiveProjectDoc();
    ASSERT_NE(nullptr, pDoc);
    CSeq* pSeq = pDoc->GetSeq();
    ASSERT_EQ(16, pSeq->GetBitDepth());

    for (const int nExpected : {24, 16}) {
        SCOPED_TRACE(nExpected);
        CMessageBoxScript boxes({IDOK});
        QTimer poll;
        CShownChoice shown;
        ConfirmDialogWhenShown(poll, shown);
        ASSERT_EQ(2, GetAppKeyBindings()->ExecuteGuarded(kAudioBitDepthBinding));
        EXPECT_TRUE(QTest::qWaitFor([&] { return pSeq->GetBitDepth() == nExpected; }, 5000));
        EXPECT_TRUE(shown.bShown);
        EXPECT_EQ(CString(std::to_string(nExpected).c_str()), shown.strDepth);
        EXPECT_TRUE(shown.bDither);
        EXPECT_EQ(1u, boxes.GetCalls().size());   // the warning that undo and clipboard go
    }
    pDoc->SetModifiedFlag(FALSE);
    app.GetMainFrame()->PostMessage(WM_CLOSE, 0, 0);
    EXPECT_EQ(0, app.Run());
    SetStartupDialogs(nullptr);
}
