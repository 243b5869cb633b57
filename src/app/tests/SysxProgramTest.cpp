// The system-exclusive view, the remote-control list and the automatic send of banks in the
// program as main() installs it: a project with a bank marked for sending asks once, right
// after it opened, and both views come back with a saved project where they were.
#include <gtest/gtest.h>

#include <string>

#include "app/tests/InProcessProgram.h"
#include "model/Seq.h"
#include "model/SysxBank.h"
#include "platform/base/Paths.h"
#include "platform/testing/SourceFolder.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/tests/DialogSteps.h"
#include "shell/ui/SysxAutoSend.h"
#include "shell/ui/ZentrickDocTemplate.h"
#include "uikit/ui/AppView.h"
#include "views/ui/PlacedView.h"
#include "views/ui/RemoteControlView.h"
#include "views/ui/SysxResources.h"
#include "views/ui/SysxView.h"

namespace {

CRect NormalRect(CBaseAppView* pView)
{
    WINDOWPLACEMENT placement;
    pView->GetFramePlacement(&placement);
    return CRect(placement.rcNormalPosition);
}

// The song of the command line saved as a project with a bank marked for sending, then closed.
std::string SaveProjectWithMarkedBank(CZentrickDoc* pDoc, const char* pszName)
{
    CSysxBank* pBank = CSysxBank::Create(pDoc->GetSeq(), pDoc->GetSeq()->GetSysxBanks(), 4);
    const BYTE bytes[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    if (!pBank || !pBank->AppendData(bytes, sizeof bytes))
        return {};
    pBank->SetAutoSend(TRUE);
    const std::string strPath = GetConfigFolder() + "/" + pszName;
    if (!pDoc->DoSave(strPath.c_str(), TRUE))
        return {};
    pDoc->OnCloseDocument();
    PumpUiEvents();
    return strPath;
}

TEST(SysxProgram, AProjectWithABankMarkedForSendingAsksOnceRightAfterItOpened)
{
    CInProcessProgram program(SourcePath("src/app/tests/OneNote.mid"));
    ASSERT_TRUE(program.IsStarted());
    program.App().m_bAskSysxAutoSend = true;
    const std::string strPath = SaveProjectWithMarkedBank(GetActiveProjectDoc(), "marked-bank.wrk");
    ASSERT_FALSE(strPath.empty());

    int nAsked = 0;
    RunStepsInLoop({[&nAsked] {
        CWnd* pDlg = FindShownWindow("Автопосылка Sysx");
        ASSERT_NE(nullptr, pDlg);
        ++nAsked;
        pDlg->SendMessage(WM_COMMAND, IDCANCEL, 0);
    }});
    CZentrickDoc* pDoc = program.App().OpenDocumentFile(strPath.c_str());
    ASSERT_NE(nullptr, pDoc);
    EXPECT_EQ(1, nAsked);
    EXPECT_EQ(CZentrickDoc::kSysxDontSend, pDoc->m_nSysxAutoSend);
    // The answer holds while the project stays open.
    EXPECT_FALSE(ConfirmSysxAutoSend(pDoc));
    PumpUiEvents();
    EXPECT_EQ(1, nAsked);
    EXPECT_EQ(0, program.Close());
}

// A project saved with both views open reopens them where they were; the system-exclusive view
// opens from the project's command, the remote-control list, which no menu offers, from its kind.
TEST(SysxProgram, AProjectReopensItsSysxAndRemoteControlViewsInPlace)
{
    CInProcessProgram program(SourcePath("src/app/tests/OneNote.mid"));
    ASSERT_TRUE(program.IsStarted());
    ASSERT_NE(nullptr, GetZentrickDocTemplate()->OpenDocumentFile(nullptr));
    CZentrickDoc* pDoc = GetActiveProjectDoc();
    ASSERT_NE(nullptr, pDoc);
    program.MainFrame()->SendMessage(WM_COMMAND, ID_VIEW_SYSX, 0);
    PumpUiEvents();
    CBaseAppView* pSysx = GetSysxViewFactory().FindDocumentView(pDoc);
    CBaseAppView* pRemote = OpenPlacedView<CRemoteControlView>(GetRemoteControlViewFactory(), pDoc);
    ASSERT_TRUE(pSysx && pRemote);
    PumpUiEvents();
    const CRect rects[] = {CRect(20, 10, 520, 310), CRect(80, 60, 380, 400)};
    CBaseAppView* views[] = {pSysx, pRemote};
    for (int i = 0; i < 2; ++i)
        views[i]->GetMDIChildFrame()->MoveWindow(&rects[i]);
    PumpUiEvents();
    const std::string strPath = GetConfigFolder() + "/sysx-views.wrk";
    ASSERT_TRUE(pDoc->DoSave(strPath.c_str(), TRUE));
    pDoc->OnCloseDocument();
    PumpUiEvents();

    pDoc = program.App().OpenDocumentFile(strPath.c_str());
    ASSERT_NE(nullptr, pDoc);
    PumpUiEvents();
    CBaseAppView* reopened[] = {GetSysxViewFactory().FindDocumentView(pDoc),
                                GetRemoteControlViewFactory().FindDocumentView(pDoc)};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(nullptr, reopened[i]);
        EXPECT_EQ(rects[i], NormalRect(reopened[i]));
    }
    EXPECT_EQ(CSysxView::kSlotCount, dynamic_cast<CSysxView*>(reopened[0])->GetList().GetCount());
    EXPECT_EQ(0, program.Close());
}

} // namespace
