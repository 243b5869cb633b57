#pragma once
// What the time-ruler tests of both rulers share: a project-like document, a frame-less host
// whose 2 x 2 splitter holds the ruler in the top cell of the right-hand column over a test
// pane, the command-state probe and the answer to the marker dialog.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <functional>
#include <vector>

#include "editing/BaseDocument.h"
#include "editing/DocSelection.h"
#include "editing/TrkEvtSelection.h"
#include "editing/UndoList.h"
#include "model/Seq.h"
#include "model/TempoMap.h"
#include "platform/ui/CCmdUI.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/CDocument.h"
#include "platform/ui/CView.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/tests/CommandSink.h"
#include "platform/ui/tests/DialogSteps.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/SplitterWndEx.h"
#include "uikit/ui/resources.h"

namespace ruler_test {

// A project-like document: its song at 120 BPM, an undo list and a selection holder; every
// hint goes to the holder first and then to the views.
class CRulerTestDoc : public CDocument, public CBaseDocument
{
public:
    CRulerTestDoc() : m_holder(this)
    {
        m_bAutoDelete = FALSE;   // the fixture owns it
        CTempoEntry tempo;
        tempo.nTempo = 12000;
        m_pSeq->GetTempoMap()->ReplaceAll(nullptr, tempo);
        s_pDoc = this;
        SetDocumentFinder([](CSeq* pSeq) -> CBaseDocument* { return s_pDoc && s_pDoc->m_pSeq == pSeq ? s_pDoc : nullptr; });
    }
    ~CRulerTestDoc() override
    {
        m_undoList.Clear();
        SetDocumentFinder(nullptr);
        s_pDoc = nullptr;
        CSeq::Destroy(m_pSeq);
    }
    CSeq* GetSeq() override { return m_pSeq; }
    CUndoList& GetUndoList() override { return m_undoList; }
    CSelection* GetCommandSelection() override { return m_holder.GetSelection(); }
    BOOL NotifyViews(CView* pSender, int nHint, void* pHint) override
    {
        m_holder.OnDocumentHint(nHint, reinterpret_cast<intptr_t>(pHint));
        UpdateAllViews(pSender, nHint, static_cast<CObject*>(pHint));
        return TRUE;
    }
    void NotifySelectionChanged() override { m_holder.NotifyChanged(nullptr); }
    void SetModifiedFlag(BOOL bModified) override { CDocument::SetModifiedFlag(bModified); }
    int GetCurrentItem() const override { return 0; }
    int SetCurrentItem(int, BOOL) override { return 0; }

    CSeq* m_pSeq = CSeq::Create();
    CUndoList m_undoList;
    CDocSelection m_holder;
    static inline CRulerTestDoc* s_pDoc = nullptr;
};

class CTestPane : public CView
{
protected:
    void OnDraw(CDC*) override {}
};

// Records what an update handler says of a command.
class CEnableProbe : public CCmdUI
{
public:
    void Enable(BOOL bOn) override
    {
        CCmdUI::Enable(bOn);
        m_bOn = bOn != FALSE;
    }
    bool m_bOn = false;
};

// The marker dialog the next modal loop shows: renames the marker and presses OK.
inline int g_nMarkerDialogRuns = 0;
inline void AnswerMarkerDialog()
{
    RunStepsInLoop({[] {
        CWnd* pFocus = CWnd::GetFocus();
        CWnd* pDlg = pFocus ? pFocus->GetParent() : nullptr;
        ASSERT_NE(nullptr, pDlg);
        ++g_nMarkerDialogRuns;
        pDlg->SetDlgItemText(IDC_MARKER_NAME, "Copy");
        Click(pDlg->GetDlgItem(IDOK));
    }});
}

// What a pop-up menu showed: its enabled commands, depth first, and the checked ones.
struct CShownMenu
{
    std::vector<UINT> enabled;
    std::vector<UINT> checked;
};

// Records the pop-up menu that opens next into *pShown, then chooses nId from its top level
// with the keyboard (0: closes it).
inline void RecordMenuAndChoose(CShownMenu* pShown, UINT nId)
{
    QTimer::singleShot(0, [pShown, nId] {
        auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(nullptr, pMenu);
        std::function<void(QMenu*)> record = [&](QMenu* pLevel) {
            for (QAction* pAction : pLevel->actions())
            {
                if (pAction->menu())
                    record(pAction->menu());
                else if (!pAction->isSeparator() && pAction->isEnabled())
                    pShown->enabled.push_back(pAction->data().toUInt());
                if (pAction->isChecked())
                    pShown->checked.push_back(pAction->data().toUInt());
            }
        };
        record(pMenu);
        for (QAction* pAction : pMenu->actions())
            if (nId != 0 && pAction->data().toUInt() == nId && pAction->isEnabled())
            {
                pMenu->setActiveAction(pAction);
                QTest::keyClick(pMenu, Qt::Key_Return);
                return;
            }
        pMenu->close();
    });
}

// A 700 x 300 pop-up whose splitter holds the ruler made by makeRuler at (0, 1), 40 pixels
// high, and test panes elsewhere, all on the document.
class CRulerTestHost
{
public:
    CView* Create(std::function<CView*()> makeRuler)
    {
        InitUiForTesting();
        RegisterUikitUiResources();
        CBaseApp::CreateFonts(8, 0, 700);
        EXPECT_TRUE(m_host.Create(nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(20, 20, 720, 320), nullptr, 0));
        EXPECT_TRUE(m_mainWnd.Create(nullptr, "main", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
        m_app.m_pMainWnd = &m_mainWnd;
        EXPECT_TRUE(m_splitter.CreateStatic(&m_host, 2, 2, WS_CHILD | WS_VISIBLE));
        CCreateContext context;
        context.m_pCurrentDoc = &m_doc;
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 2; ++col)
            {
                std::function<CView*()> make = [] { return new CTestPane; };
                if (row == 0 && col == 1)
                    make = makeRuler;
                EXPECT_TRUE(m_splitter.CreateView(row, col, make, CSize(100, 40), &context));
            }
        m_splitter.SetRowInfo(0, 40, 10);
        m_splitter.SetColumnInfo(0, 100, 10);
        m_splitter.RecalcLayout();
        auto* pRuler = static_cast<CView*>(m_splitter.GetPane(0, 1));
        pRuler->OnInitialUpdate();
        g_nMarkerDialogRuns = 0;
        return pRuler;
    }
    void Destroy()
    {
        m_app.m_pMainWnd = nullptr;
        m_mainWnd.DestroyWindow();
        m_host.DestroyWindow();
        PumpUiEvents();
    }
    std::pair<LONGLONG, LONGLONG> SelectionUTicks()
    {
        CXTime from;
        CXTime thru;
        m_doc.m_holder.GetSelection()->GetFrom(from);
        m_doc.m_holder.GetSelection()->GetThru(thru);
        return {from.GetTicks(), thru.GetTicks()};
    }

    CWinApp m_app;
    CCommandSink m_mainWnd;   // records the commands the main window receives
    CWnd m_host;
    CRulerTestDoc m_doc;
    CSplitterWndEx m_splitter;
};

// Sends a mouse message to the window at client point (x, y).
inline void SendMouse(CWnd* pWnd, UINT message, int x, int y, UINT nFlags = 0)
{
    pWnd->SendMessage(message, nFlags, MAKELPARAM(x, y));
}

// Records what an update handler says of a command.
inline bool IsCommandEnabled(CCmdTarget* pTarget, UINT nID)
{
    CEnableProbe probe;
    probe.m_nID = nID;
    probe.DoUpdate(pTarget, FALSE);
    return probe.m_bOn;
}

}  // namespace ruler_test
