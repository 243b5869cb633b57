/*
 * Moves a view from its own frame into the main window, shows a print preview over it in a nested
 * modal loop, and puts the windows back afterwards. Run does the move and blocks in the loop;
 * ReturnFromMainFrame undoes the move and ends the loop, which lets Run go on. A non-null m_pHome
 * means that a preview is running, and both methods test it before they change anything.
 */
#include "uikit/ui/MainFramePreview.h"

#include "foundation/ResString.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/ModalLoop.h"
#include "platform/ui/PrintDC.h"
#include "platform/ui/PrintPreview.h"
#include "platform/ui/UiResources.h"

void CMainFramePreview::Run(CView& view, std::unique_ptr<CPrintInfo> pInfo, const CBarButtons& buttons)
{
    auto* pMain = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    CFrameWnd* pHome = view.GetParentFrame();
    if (!pMain || !pHome || pHome == pMain || m_pHome || !pInfo)
        return;
    // The preview takes the place of the view, and the view that of the main window's pane.
    m_pHome = pHome;
    CView* pMainActiveView = pMain->GetActiveView();
    m_hMainActiveView = pMainActiveView ? pMainActiveView->m_hWnd : nullptr;
    m_pMainPane = pMain->GetDlgItem(AFX_IDW_PANE_FIRST);
    if (m_pMainPane) {
        // The hidden pane gives up its id, so a lookup of AFX_IDW_PANE_FIRST no longer finds it
        // until ReturnFromMainFrame gives the id back.
        m_pMainPane->SetDlgCtrlID(AFX_IDW_PANE_SAVE);
        m_pMainPane->ShowWindow(SW_HIDE);
    }
    view.SetParent(pMain);
    auto* pPreview = new CPreviewView(&view, std::move(pInfo));
    for (const auto& [strText, nID] : buttons)
        pPreview->AddViewCommandButton(strText, nID);
    if (!pPreview->Start()) {
        // m_pLoop is still null here, so this call only puts the windows back.
        ReturnFromMainFrame(view);
        AfxMessageBox(LoadResString(nullptr, AFX_IDP_COMMAND_FAILURE), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CModalLoop loop;
    loop.AddBusyOwner(view.GetDocument());
    loop.AddBusyOwner(pHome);
    loop.AddBusyOwner(pMain);
    m_pLoop = &loop;
    loop.Run();
    m_pLoop = nullptr;
    // The program quits while the preview shows.
    if (m_pHome)
        pPreview->Close();
}

void CMainFramePreview::ReturnFromMainFrame(CView& view)
{
    CFrameWnd* pHome = m_pHome;
    if (!pHome)
        return;
    // Cleared before the windows move, so that a nested call returns at once and Run does not
    // close a preview that has already ended.
    m_pHome = nullptr;
    if (m_pLoop)
        m_pLoop->End(0);
    CWnd* pMain = view.GetParent();
    view.SetParent(pHome);
    view.ShowWindow(SW_SHOW);
    if (m_pMainPane) {
        m_pMainPane->SetDlgCtrlID(AFX_IDW_PANE_FIRST);
        m_pMainPane->ShowWindow(SW_SHOW);
        m_pMainPane = nullptr;
    }
    if (auto* pMainFrame = dynamic_cast<CFrameWnd*>(pMain)) {
        // If the handle no longer names a view, the cast gives null and the main frame gets no
        // active view.
        pMainFrame->SetActiveView(dynamic_cast<CView*>(CWnd::FromHandle(m_hMainActiveView)), FALSE);
        pMainFrame->RecalcLayout();
    }
    m_hMainActiveView = nullptr;
    pHome->SetActiveView(&view);
    pHome->RecalcLayout();
}
