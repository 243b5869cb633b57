#include <gtest/gtest.h>

#include <functional>

#include <QTimer>

#include "platform/ui/CDocument.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CView.h"
#include "platform/ui/ModalLoop.h"
#include "platform/ui/tests/PlainView.h"
#include "platform/ui/tests/UiTestSupport.h"

namespace {

class CGoneDoc : public CDocument
{
public:
    explicit CGoneDoc(bool& bDeleted) : m_bDeleted(bDeleted) {}
    ~CGoneDoc() override { m_bDeleted = true; }

private:
    bool& m_bDeleted;
};

// Runs an action from inside a nested loop, then ends the loop.
class CActionWnd : public CRecordingWnd
{
public:
    std::function<void()> m_action;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_APP + 3 && m_action)
            m_action();
        return CRecordingWnd::WindowProc(message, wParam, lParam);
    }
};

class BusyOwner : public UiTest
{
protected:
    // A frame showing pDoc in one view, the document's only frame.
    static CFrameWnd* MakeFrame(CDocument* pDoc)
    {
        auto* pFrame = new CFrameWnd;
        if (!pFrame->Create(nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0))
            return nullptr;
        auto* pView = new CPlainView;
        CCreateContext context;
        context.m_pCurrentDoc = pDoc;
        if (!pView->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), pFrame, AFX_IDW_PANE_FIRST, &context))
            return nullptr;
        pFrame->SetActiveView(pView);
        return pFrame;
    }

    CTestApp m_app;
};

// While a nested loop works on a frame or its document, closing either is refused; once the
// loop has ended, the same close goes through.
TEST_F(BusyOwner, AFrameAndItsDocumentRefuseToCloseWhileANestedLoopUsesThem)
{
    for (const bool bFrameBusy : {true, false}) {
        SCOPED_TRACE(bFrameBusy ? "frame busy" : "document busy");
        bool bDeleted = false;
        auto* pDoc = new CGoneDoc(bDeleted);
        CFrameWnd* pFrame = MakeFrame(pDoc);
        ASSERT_NE(nullptr, pFrame);
        const HWND hFrame = pFrame->m_hWnd;

        CActionWnd runner;
        ASSERT_TRUE(runner.CreateTopLevel());
        CModalLoop loop;
        loop.AddBusyOwner(bFrameBusy ? static_cast<CCmdTarget*>(pFrame) : pDoc);
        runner.m_action = [&] {
            ::SendMessage(hFrame, WM_CLOSE, 0, 0);
            EXPECT_TRUE(IsWindow(hFrame));
            EXPECT_FALSE(pDoc->CanCloseFrame(pFrame));
            pDoc->OnCloseDocument();
            EXPECT_TRUE(IsWindow(hFrame));
            EXPECT_FALSE(bDeleted);
            loop.End(0);
        };
        runner.PostMessage(WM_APP + 3);
        loop.Run();

        ::SendMessage(hFrame, WM_CLOSE, 0, 0);
        EXPECT_FALSE(IsWindow(hFrame));
        EXPECT_TRUE(bDeleted);
    }
}

// A loop that edits in place yields to a close request: the request ends it, and the frame
// closes once the loop has returned. A modal loop run inside the edit keeps refusing, and the
// edit under it goes on.
TEST_F(BusyOwner, ACloseRequestEndsAnEditInPlaceAndClosesAfterIt)
{
    for (const bool bDialogOverEdit : {false, true}) {
        SCOPED_TRACE(bDialogOverEdit ? "a dialog over the edit" : "the edit alone");
        bool bDeleted = false;
        auto* pDoc = new CGoneDoc(bDeleted);
        CFrameWnd* pFrame = MakeFrame(pDoc);
        ASSERT_NE(nullptr, pFrame);
        const HWND hFrame = pFrame->m_hWnd;

        CActionWnd runner;
        ASSERT_TRUE(runner.CreateTopLevel());
        CModalLoop edit;
        edit.AddBusyOwner(pDoc);
        int nEndsForClose = 0;
        edit.SetEndForClose([&] {
            ++nEndsForClose;
            edit.End(1);
        });
        CModalLoop dialog;
        dialog.AddBusyOwner(pDoc);
        runner.m_action = [&] {
            if (!bDialogOverEdit) {
                ::SendMessage(hFrame, WM_CLOSE, 0, 0);
                EXPECT_EQ(1, nEndsForClose);
                EXPECT_TRUE(IsWindow(hFrame)) << "the edit's caller still holds the document";
                EXPECT_FALSE(bDeleted);
                return;
            }
            // A dialog run inside the edit, as a marker list opened from a time field is.
            QTimer::singleShot(0, [&] {
                ::SendMessage(hFrame, WM_CLOSE, 0, 0);
                EXPECT_EQ(0, nEndsForClose) << "the dialog keeps the close refused";
                dialog.End(0);
            });
            dialog.Run();
            EXPECT_TRUE(IsWindow(hFrame));
            edit.End(0);
        };
        runner.PostMessage(WM_APP + 3);
        EXPECT_EQ(bDialogOverEdit ? 0 : 1, edit.Run());
        if (bDialogOverEdit)
            ::SendMessage(hFrame, WM_CLOSE, 0, 0);
        else
            PumpUiEvents();
        EXPECT_FALSE(IsWindow(hFrame)) << "the close goes on";
        EXPECT_TRUE(bDeleted);
    }
}

} // namespace
