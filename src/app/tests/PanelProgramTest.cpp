// The panels as the program installs them: the screen's text metrics, the program's texts in a
// panel built on tracks, and widgets through the clipboard.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include "app/ProgramInstall.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "panels/Cluster.h"
#include "panels/Panel.h"
#include "panels/PanelDisplay.h"
#include "panels/ui/PanelClipboard.h"
#include "platform/ui/UiTesting.h"

namespace {

class PanelProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitUiForTesting();
        InstallProgram();
        m_pSeq = CSeq::Create();
        CTrack::Create(m_pSeq, 0);
    }
    void TearDown() override
    {
        CSeq::Destroy(m_pSeq);
        SetPanelTextMetrics(nullptr);
        PumpUiEvents();
    }

    CSeq* m_pSeq = nullptr;
};

TEST_F(PanelProgramTest, ATrackPanelIsLaidOutWithTheScreensMetricsAndTheProgramsTexts)
{
    EXPECT_EQ(QGuiApplication::primaryScreen()->geometry().height(),
              GetPanelTextMetrics().GetScreenHeight());
    CPanel panel(m_pSeq);
    ASSERT_TRUE(panel.BuildTrackPanel({0}));
    auto* pCluster = static_cast<CWCluster*>(panel.GetRoot()->GetChild(0));
    ASSERT_NE(nullptr, pCluster);
    EXPECT_EQ("Track 1", pCluster->GetCaption());
    ASSERT_EQ(5, pCluster->GetChildCount());
    EXPECT_EQ("Mute", pCluster->GetChild(0)->GetCaption());
    EXPECT_STREQ("Track1Volume", pCluster->GetChild(4)->GetValueSourceText());
}

TEST_F(PanelProgramTest, WidgetsCopiedToTheClipboardPasteBack)
{
    CPanel panel(m_pSeq);
    ASSERT_TRUE(panel.BuildTrackPanel({0}));
    panel.ToggleSelect(panel.GetRoot()->GetChild(0));
    ASSERT_TRUE(CPanelClipboard::CopySelection(panel, nullptr));
    ASSERT_TRUE(CPanelClipboard::Paste(panel, nullptr));
    ASSERT_EQ(2, panel.GetRoot()->GetChildCount());
    auto* pPasted = static_cast<CWCluster*>(panel.GetSelectedAt(0));
    EXPECT_EQ(5, pPasted->GetChildCount());
    EXPECT_EQ("Mute", pPasted->GetChild(0)->GetCaption());
}

}   // namespace
