// The View menu's commands of a project: Shift decides for the several-per-project kinds
// whether a new view is made, a view brought back shows the selected tracks, and commands
// whose kind has no factory open nothing and leave the menus.
#include <gtest/gtest.h>

#include <QTest>

#include "shell/CommandAvailability.h"
#include "shell/ui/WindowLayouts.h"
#include "shell/ui/ZentrickDoc.h"
#include "shell/ui/ZentrickDocTemplate.h"
#include "uikit/ui/tests/ViewTestKinds.h"
#include "ShellUiTestSupport.h"

namespace {

// A piano roll stand-in that counts the requests to show the selected tracks.
class CCountingView : public CTestView
{
public:
    using CTestView::CTestView;
    void ShowSelectedTracks() override { ++m_nShowSelected; }
    int m_nShowSelected = 0;
};

const GUID kPianoStandInGuid{0x12121212, 0x3434, 0x5656, {7, 8, 7, 8, 7, 8, 7, 8}};
CTestKind g_pianoStandIn(kPianoStandInGuid, ID_VIEW_PIANO_ROLL, FALSE,
                         []() -> CView* { return new CCountingView(&g_pianoStandIn); });

class ViewCommands : public ViewFrameworkFixture
{
protected:
    void SetUp() override
    {
        InitShellUiForTesting();
        ViewFrameworkFixture::SetUp();
        m_registry.Add(ID_VIEW_PIANO_ROLL, &g_pianoStandIn);
        m_pProject = dynamic_cast<CZentrickDoc*>(GetZentrickDocTemplate()->OpenDocumentFile(nullptr));
        ASSERT_NE(nullptr, m_pProject);
    }
    void TearDown() override
    {
        QTest::keyRelease(m_pMain->GetSafeWidget(), Qt::Key_Shift);
        for (CZentrickDoc* pDoc : GetOpenProjects())
            pDoc->OnCloseDocument();
        PumpUiEvents();
        ViewFrameworkFixture::TearDown();
    }
    std::vector<CCountingView*> PianoViews() const
    {
        std::vector<CCountingView*> views;
        for (CBaseAppView* pView : GetAppViews())
            if (auto* pPiano = dynamic_cast<CCountingView*>(pView))
                views.push_back(pPiano);
        return views;
    }
    void Run(UINT nID) { m_pProject->OnCmdMsg(nID, CN_COMMAND, nullptr, nullptr); }

    CZentrickDoc* m_pProject = nullptr;
};

} // namespace

TEST_F(ViewCommands, ShiftMakesANewViewAndAViewBroughtBackShowsTheSelectedTracks)
{
    Run(ID_VIEW_PIANO_ROLL);
    ASSERT_EQ(1u, PianoViews().size());
    EXPECT_EQ(0, PianoViews()[0]->m_nShowSelected) << "a new view has just taken the selected tracks";
    Run(ID_VIEW_PIANO_ROLL);
    ASSERT_EQ(1u, PianoViews().size());
    EXPECT_EQ(1, PianoViews()[0]->m_nShowSelected);

    QTest::keyPress(m_pMain->GetSafeWidget(), Qt::Key_Shift);
    Run(ID_VIEW_PIANO_ROLL);
    QTest::keyRelease(m_pMain->GetSafeWidget(), Qt::Key_Shift);
    ASSERT_EQ(2u, PianoViews().size());
    int nShown = 0;
    for (CCountingView* pView : PianoViews())
        nShown += pView->m_nShowSelected;
    EXPECT_EQ(1, nShown) << "the view Shift made is new";
}

TEST_F(ViewCommands, KindsWithoutAFactoryOpenNothingAndLeaveTheMenus)
{
    const size_t nViews = GetAppViews().size();
    for (UINT nID : {32802u, 32877u, 32826u, 32883u, 33260u}) {
        Run(nID);
        EXPECT_EQ(nViews, GetAppViews().size()) << nID;
        // The panel command stays in the menus: the program registers the panel view under it.
        EXPECT_EQ(nID != 32877u, IsCommandRemoved(nID) != FALSE) << nID;
        CCommandUiState state(nID);
        m_pProject->OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &state, nullptr);
        EXPECT_FALSE(state.bEnabled) << nID;
    }
    CCommandUiState piano(ID_VIEW_PIANO_ROLL);
    m_pProject->OnCmdMsg(ID_VIEW_PIANO_ROLL, CN_UPDATE_COMMAND_UI, &piano, nullptr);
    EXPECT_TRUE(piano.bEnabled);
}
