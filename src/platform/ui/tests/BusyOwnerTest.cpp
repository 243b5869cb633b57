#include <gtest/gtest.h>

#include <functional>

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
        auto* pFrame = new CFrameWnd;
        ASSERT_TRUE(pFrame->Create(nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
        auto* pView = new CPlainView;
        CCreateContext context;
        context.m_pCurrentDoc = pDoc;
        ASSERT_TRUE(pView->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), pFrame, AFX_IDW_PANE_FIRST, &context));
        pFrame->SetActiveView(pView);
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

} // namespace
