// Frame captions that name the active document (FWS_ADDTOTITLE).
#include <gtest/gtest.h>

#include "platform/resources/Resources.h"
#include "platform/ui/CDocTemplate.h"
#include "platform/ui/CDocument.h"
#include "platform/ui/CMDIFrameWnd.h"
#include "platform/ui/CView.h"
#include "platform/ui/tests/PlainView.h"
#include "platform/ui/tests/UiTestSupport.h"

namespace {

constexpr UINT kTitleMainResource = 985;
constexpr UINT kTitleChildResource = 986;

// Returns the caption text the window holds at the moment of the call, so a caption that changes
// through queued work needs PumpUiEvents first.
CString Caption(CWnd* pWnd)
{
    CString text;
    pWnd->GetWindowText(text);
    return text;
}

class FrameTitle : public UiTest
{
protected:
    CTestApp m_app;
    CMultiDocTemplate m_template{kTitleChildResource, [] { return new CDocument; }, [] { return new CMDIChildWnd; },
                                 [] { return new CPlainView; }};
    CMDIFrameWnd* m_pMain = nullptr;

    void SetUp() override
    {
        UiTest::SetUp();
        static const CStringResource kStrings[] = {{kTitleMainResource, "Тонвейл"}, {kTitleChildResource, "\nПесня\n"}};
        GetResources().RegisterStrings("test", kStrings);
    }
    void TearDown() override
    {
        // Goes through m_app and not m_pMain, so that a test which sets only m_pMainWnd, like the
        // one with a plain top-level frame, has its window destroyed too.
        if (CWnd* pMain = m_app.m_pMainWnd)
            pMain->DestroyWindow();
        UiTest::TearDown();
    }
    // Left to each test instead of SetUp, because the style under test has to be passed when the
    // frame is loaded.
    void MakeMain(DWORD dwStyle)
    {
        m_pMain = new CMDIFrameWnd;
        ASSERT_TRUE(m_pMain->LoadFrame(kTitleMainResource, dwStyle));
        m_app.m_pMainWnd = m_pMain;
        m_pMain->ShowWindow(SW_SHOW);
    }
    // nView counts from 0 and must be below the document's number of views. GetNextView moves pos
    // on with each call, so nView 1 returns the frame of the second view. The result is null when
    // that frame is not an MDI child.
    CMDIChildWnd* FrameOf(CDocument* pDoc, int nView) const
    {
        POSITION pos = pDoc->GetFirstViewPosition();
        CView* pView = pDoc->GetNextView(pos);
        while (nView-- > 0)
            pView = pDoc->GetNextView(pos);
        return dynamic_cast<CMDIChildWnd*>(pView->GetParentFrame());
    }
};

TEST_F(FrameTitle, TheFramesOfADocumentAreNumberedAndTheMainFrameNamesTheActiveOne)
{
    MakeMain(WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE);
    CDocument* pDoc = m_template.OpenDocumentFile(nullptr);
    ASSERT_NE(nullptr, pDoc);
    pDoc->SetTitle("song");
    PumpUiEvents();
    CMDIChildWnd* pFirst = FrameOf(pDoc, 0);
    EXPECT_EQ(CString("song"), Caption(pFirst));
    EXPECT_EQ(CString("song - Тонвейл"), Caption(m_pMain));

    // A second frame on the same document makes both captions numbered: the one that read "song"
    // becomes "song:1" and the new one is "song:2".
    CFrameWnd* pSecond = m_template.CreateNewFrame(pDoc, pFirst);
    ASSERT_NE(nullptr, pSecond);
    m_template.InitialUpdateFrame(pSecond, pDoc);
    m_pMain->MDIActivate(pSecond);
    PumpUiEvents();
    EXPECT_EQ(CString("song:1"), Caption(pFirst));
    EXPECT_EQ(CString("song:2"), Caption(pSecond));
    EXPECT_EQ(CString("song:2 - Тонвейл"), Caption(m_pMain));

    m_pMain->MDIActivate(pFirst);
    // Read with no pump after the activation, so the main frame's caption has to change within
    // MDIActivate itself.
    EXPECT_EQ(CString("song:1 - Тонвейл"), Caption(m_pMain));
    pDoc->SetTitle("melody");
    PumpUiEvents();
    // The new title must reach the inactive frame as well, and each frame keeps its number.
    EXPECT_EQ(CString("melody:2"), Caption(pSecond));
    EXPECT_EQ(CString("melody:1 - Тонвейл"), Caption(m_pMain));

    // The document's one frame left goes back to its plain name.
    pSecond->SendMessage(WM_CLOSE);
    PumpUiEvents();
    EXPECT_EQ(CString("melody"), Caption(pFirst));
    EXPECT_EQ(CString("melody - Тонвейл"), Caption(m_pMain));

    pFirst->SendMessage(WM_CLOSE);
    PumpUiEvents();
    EXPECT_EQ(CString("Тонвейл"), Caption(m_pMain));
}

TEST_F(FrameTitle, AFrameWithoutTheStyleKeepsItsCaption)
{
    MakeMain(WS_OVERLAPPEDWINDOW);
    CDocument* pDoc = m_template.OpenDocumentFile(nullptr);
    ASSERT_NE(nullptr, pDoc);
    pDoc->SetTitle("song");
    PumpUiEvents();
    EXPECT_EQ(CString("Тонвейл"), Caption(m_pMain));
    // The child still takes its document's title: only the main frame's caption depends on the
    // style passed to MakeMain.
    EXPECT_EQ(CString("song"), Caption(FrameOf(pDoc, 0)));
}

TEST_F(FrameTitle, ATopLevelFrameNamesItsDocumentFirst)
{
    auto* pDoc = new CDocument;
    pDoc->SetTitle("song");
    // No template takes part here, so the context carries what the frame needs to make its view:
    // the document and a function that creates the view.
    CCreateContext context;
    context.m_newView = [] { return new CPlainView; };
    context.m_pCurrentDoc = pDoc;
    auto* pFrame = new CFrameWnd;
    ASSERT_TRUE(pFrame->LoadFrame(kTitleMainResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context));
    // Hands the frame to TearDown, which destroys whatever window is set here.
    m_app.m_pMainWnd = pFrame;
    pFrame->InitialUpdateFrame(pDoc, TRUE);
    EXPECT_EQ(CString("song - Тонвейл"), Caption(pFrame));
}

} // namespace
