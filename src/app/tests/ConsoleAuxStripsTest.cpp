// The program started on a song, its console opened from the View menu: the aux buses of the
// audio engine show as aux strips, and a send knob turned with the mouse moves the bus's send
// level that the track view's aux strip of the same bus shows too.
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "app/tests/AppViews.h"
#include "app/tests/InProcessProgram.h"
#include "platform/testing/SourceFolder.h"
#include "console/ui/AppStrips.h"
#include "console/ui/ZentConsoleView.h"
#include "model/Seq.h"
#include "platform/audioengine/AudDocument.h"
#include "shell/ui/ZentrickDoc.h"
#include "trackview/ui/TVBaseView.h"
#include "trackview/ui/TVBusStrips.h"
#include "trackview/ui/TrackViewFrame.h"

namespace {

CTVAuxStrip* TrackViewAuxStrip(CTrackViewFrame* pFrame, int nBus)
{
    CTVBaseView* pPane = pFrame ? pFrame->GetBusStripsPane() : nullptr;
    for (int i = 0; pPane && i < pPane->GetStripCount(true); ++i) {
        auto* pAux = dynamic_cast<CTVAuxStrip*>(pPane->GetStrip(i, true));
        if (pAux && pAux->GetObjectNumber() == nBus)
            return pAux;
    }
    return nullptr;
}

}  // namespace

TEST(ConsoleAuxStrips, TheConsoleShowsTheEnginesAuxBusesAndShareTheirLevelsWithTheTrackView)
{
    CInProcessProgram program(SourcePath("src/app/tests/OneNote.mid"));
    ASSERT_TRUE(program.IsStarted());
    CMainFrame* pMain = program.MainFrame();
    ASSERT_NE(nullptr, pMain);
    CSeq* pSeq = GetActiveProjectDoc()->GetSeq();
    CAudDocument* pAudio = pSeq->GetAudDocument();
    ASSERT_NE(nullptr, pAudio);
    ASSERT_GT(pAudio->GetFxLoopCount(), 0);

    pMain->SendMessage(WM_COMMAND, ID_VIEW_CONSOLE, 0);
    PumpUiEvents();
    auto* pConsole = FindAppView<CZentConsoleView>();
    ASSERT_NE(nullptr, pConsole);
    CAuxStripContainer* pGroup = nullptr;
    for (CBaseConsoleStrip* pStrip : pConsole->GetLaidOutStrips()) {
        if (auto* pFound = dynamic_cast<CAuxStripContainer*>(pStrip))
            pGroup = pFound;
    }
    ASSERT_NE(nullptr, pGroup);
    EXPECT_EQ(pAudio->GetFxLoopCount(), pGroup->GetAuxCount());
    CAuxStrip* pStrip = pGroup->GetAuxStrip(0);
    ASSERT_NE(nullptr, pStrip);
    EXPECT_TRUE(pStrip->GetSafeWidget()->isVisible());
    EXPECT_EQ(pAudio->GetFxLoop(0), pStrip->GetLoop());
    auto* pKnob = dynamic_cast<CZentConsoleKnob*>(pStrip->GetControl(kAuxSendKnob));
    ASSERT_NE(nullptr, pKnob);
    EXPECT_TRUE(pKnob->GetSafeWidget()->isVisible());
    ASSERT_NE(nullptr, pStrip->GetControl(kAuxReturnKnob));
    ASSERT_NE(nullptr, pStrip->GetEffectsBin());

    auto* pTracks = FindAppView<CTrackViewFrame>();
    ASSERT_NE(nullptr, pTracks) << "the project opens in the track view";
    CTVAuxStrip* pTrackViewAux = TrackViewAuxStrip(pTracks, 0);
    ASSERT_NE(nullptr, pTrackViewAux);
    ASSERT_NE(nullptr, pTrackViewAux->GetSendLevel());

    QWidget* pWidget = pKnob->GetSafeWidget();
    QTest::mousePress(pWidget, Qt::LeftButton, Qt::NoModifier, QPoint(15, 15));
    QTest::mouseMove(pWidget, QPoint(15, 55));
    QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, QPoint(15, 55));
    PumpUiEvents();
    ASSERT_LT(pKnob->GetValue(), 101.0f);
    EXPECT_NEAR(pKnob->GetValue() / 127.0, pTrackViewAux->GetSendLevel()->GetValue(), 1e-6);

    EXPECT_EQ(0, program.Close());
}

// A strip's name is drawn right of the glint at the name box's left: a long name leaves the
// glint's pixels as an empty name does.
TEST(ConsoleAuxStrips, AStripsNameIsNotDrawnOverItsGlint)
{
    CInProcessProgram program(SourcePath("src/app/tests/OneNote.mid"));
    ASSERT_TRUE(program.IsStarted());
    program.MainFrame()->SendMessage(WM_COMMAND, ID_VIEW_CONSOLE, 0);
    PumpUiEvents();
    auto* pConsole = FindAppView<CZentConsoleView>();
    ASSERT_NE(nullptr, pConsole);
    ASSERT_FALSE(pConsole->GetLaidOutStrips().empty());
    CBaseConsoleStrip* pStrip = pConsole->GetLaidOutStrips().front();
    const auto drawnWith = [&](const char* pszName) {
        pStrip->SetName(pszName);
        pStrip->UpdateWindow();
        return pStrip->GetSafeWidget()->grab().toImage().copy(0, 0, 16, 16);
    };
    const QImage empty = drawnWith("");
    EXPECT_EQ(empty, drawnWith("ШШШШШШШШШШШШШШШШ"));
    EXPECT_EQ(0, program.Close());
}
