/*
 * Tests copying, cutting and pasting panel widgets through the clipboard, and checks that the
 * screen's text metrics give usable sizes. The clipboard tests start from a panel with a knob and
 * a slider joined in a group and work through the selection: CopySelection and CutSelection take
 * what is selected, and Paste leaves the new widgets selected, which is how a test reaches the
 * copies.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "panels/Cluster.h"
#include "panels/ControlFactories.h"
#include "panels/Panel.h"
#include "panels/tests/PanelTestSupport.h"
#include "panels/PanelDisplay.h"
#include "panels/ui/PanelClipboard.h"
#include "panels/ui/ScreenPanelMetrics.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/UiTesting.h"

namespace {

class PanelClipboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitUiForTesting();
        m_pKnob = CreateWidget(kControlKnob, &m_panel, m_panel.GetRoot());
        m_pKnob->SetRect(10, 10, 30, 30);
        m_pSlider = CreateWidget(kControlSlider, &m_panel, m_panel.GetRoot());
        m_pSlider->SetRect(50, 10, 30, 60);
        m_pKnob->JoinGroup(m_pSlider, TRUE);
    }
    void TearDown() override
    {
        // Works off pending updates and events while the panel still exists; the members are
        // destroyed only after TearDown.
        CDependent::ProcessUpdates(nullptr, nullptr);
        PumpUiEvents();
    }

    CFixedPanelMetrics m_metrics;
    CRecordingHost m_host;
    // Declared after its host, so that it is destroyed first and does not outlive the host it
    // points to.
    CPanel m_panel{nullptr, &m_host};
    CWidget* m_pKnob = nullptr;
    CWidget* m_pSlider = nullptr;
};

TEST_F(PanelClipboardTest, CopiedWidgetsPasteTwiceWithFreshIds)
{
    m_panel.ToggleSelect(m_pKnob);
    m_panel.ToggleSelect(m_pSlider);
    ASSERT_TRUE(CPanelClipboard::CopySelection(m_panel, nullptr));
    EXPECT_TRUE(CPanelClipboard::CanPaste());
    // The data travels under the format's own MIME type, for another instance to find.
    const QMimeData* pData = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(nullptr, pData);
    EXPECT_TRUE(pData->hasFormat(QStringLiteral("application/x-tonvale-cf_zentrickpanelorix")))
        << pData->formats().join(QLatin1Char(' ')).toStdString();

    DWORD firstIds[2] = {};
    for (int nPaste = 0; nPaste < 2; ++nPaste) {
        ASSERT_TRUE(CPanelClipboard::Paste(m_panel, nullptr));
        ASSERT_EQ(2, m_panel.GetSelectionCount());
        CWidget* pKnob = m_panel.GetSelectedAt(0);
        CWidget* pSlider = m_panel.GetSelectedAt(1);
        EXPECT_EQ(kControlKnob, pKnob->GetControl()->GetKind());
        EXPECT_TRUE(pKnob->IsInGroup(pSlider));
        // A size of 2 shows that the copies form a group of their own; joined to the originals it
        // would be larger.
        EXPECT_EQ(2, pKnob->GroupSize());
        for (CWidget* pOriginal : {m_pKnob, m_pSlider}) {
            EXPECT_NE(pOriginal->GetId(), pKnob->GetId());
            EXPECT_NE(pOriginal->GetId(), pSlider->GetId());
        }
        if (nPaste == 0) {
            firstIds[0] = pKnob->GetId();
            firstIds[1] = pSlider->GetId();
        } else {
            // The second paste must not reuse the ids of the first.
            EXPECT_NE(firstIds[0], pKnob->GetId());
            EXPECT_NE(firstIds[1], pSlider->GetId());
        }
    }
    // Two originals and two pastes of two widgets: 2 + 2 * 2 = 6.
    EXPECT_EQ(6, m_panel.GetRoot()->GetChildCount());
}

TEST_F(PanelClipboardTest, CutRemovesTheSelectionAndOtherDataDoesNotPaste)
{
    m_panel.ToggleSelect(m_pKnob);
    ASSERT_TRUE(CPanelClipboard::CutSelection(m_panel, nullptr));
    EXPECT_EQ(1, m_panel.GetRoot()->GetChildCount());
    // A widget left alone counts as a group of one. m_pKnob is not used after the cut.
    EXPECT_EQ(1, m_pSlider->GroupSize());

    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    EXPECT_FALSE(CPanelClipboard::CanPaste());
    EXPECT_FALSE(CPanelClipboard::Paste(m_panel, nullptr));
    EXPECT_EQ(1, m_panel.GetRoot()->GetChildCount());
}

}   // namespace

namespace {

TEST(ScreenPanelMetrics, MeasureTheScreensFonts)
{
    InitUiForTesting();
    InstallScreenPanelMetrics();
    IPanelTextMetrics& metrics = GetPanelTextMetrics();
    // Starting from 0 makes a size that was not written fail the checks.
    int nWidth = 0;
    int nLine = 0;
    metrics.GetPanelCharSize(nWidth, nLine);
    EXPECT_GT(nWidth, 0);
    EXPECT_GE(nLine, 8);
    EXPECT_GT(metrics.GetXHeight(*GetPanelCaptionFont()), 0);
    EXPECT_GT(metrics.GetScreenHeight(), 0);
    // Takes the screen metrics out again for later tests; the checks above are EXPECTs, so a
    // failed one still gets here.
    SetPanelTextMetrics(nullptr);
}

}   // namespace
