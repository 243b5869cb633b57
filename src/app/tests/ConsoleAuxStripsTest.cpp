// The program started on a song, its console opened from the View menu: the aux buses of the
// audio engine show as aux strips, and a send knob turned with the mouse moves the bus's send
// level that the track view's aux strip of the same bus shows too. The knobs and balances show
// their values in the console tool bar and are the console's control under the mouse while a
// button holds them.
#include <cmath>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include "app/tests/AppViews.h"
#include "app/tests/InProcessProgram.h"
#include "platform/testing/SourceFolder.h"
#include "console/ui/AppStrips.h"
#include "console/ui/ConsoleViewFrames.h"
#include "console/ui/ZentConsoleView.h"
#include "foundation/FaderLaw.h"
#include "engine/Transport.h"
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

// The console opened from the View menu, or null.
CZentConsoleView* OpenConsole(CInProcessProgram& program)
{
    program.MainFrame()->SendMessage(WM_COMMAND, ID_VIEW_CONSOLE, 0);
    PumpUiEvents();
    return FindAppView<CZentConsoleView>();
}

CAuxStrip* FirstConsoleAuxStrip(CZentConsoleView* pConsole)
{
    for (CBaseConsoleStrip* pStrip : pConsole->GetLaidOutStrips()) {
        if (auto* pGroup = dynamic_cast<CAuxStripContainer*>(pStrip))
            return pGroup->GetAuxStrip(0);
    }
    return nullptr;
}

}  // namespace

TEST(ConsoleAuxStrips, KnobsShowTheirDecibelsAndBalancesTheirControllerInTheConsoleToolBar)
{
    CInProcessProgram program(SourcePath("src/app/tests/OneNote.mid"));
    ASSERT_TRUE(program.IsStarted());
    CZentConsoleView* pConsole = OpenConsole(program);
    ASSERT_NE(nullptr, pConsole);
    CAuxStrip* pStrip = FirstConsoleAuxStrip(pConsole);
    ASSERT_NE(nullptr, pStrip);
    auto* pKnob = dynamic_cast<CZentConsoleKnob*>(pStrip->GetControl(kAuxSendKnob));
    auto* pBalance = dynamic_cast<CZentConsolePanFader*>(pStrip->GetControl(kAuxSendBalance));
    ASSERT_NE(nullptr, pKnob);
    ASSERT_NE(nullptr, pBalance);
    CFakeEdit& field = dynamic_cast<CConsoleViewFrame&>(*pConsole->GetParentFrame()).GetConsoleToolBar().GetValueField();
    const auto readout = [&field] {
        CString text;
        field.GetWindowText(text);
        return std::string(text);
    };
    const auto decibels = [](float fPosition) {
        CString text;
        FormatGainDb(text, static_cast<float>(FaderPosToGain(fPosition / 127.0f)));
        return std::string(text);
    };

    field.SetWindowText("");
    pKnob->SetFocus();
    PumpUiEvents();
    EXPECT_EQ(decibels(pKnob->GetValue()), readout());

    QWidget* pWidget = pKnob->GetSafeWidget();
    QTest::mousePress(pWidget, Qt::LeftButton, Qt::NoModifier, QPoint(15, 15));
    PumpUiEvents();
    EXPECT_EQ(pKnob, pConsole->GetContextControl());
    QTest::mouseMove(pWidget, QPoint(15, 45));
    PumpUiEvents();
    ASSERT_LT(pKnob->GetValue(), 101.0f);
    EXPECT_EQ(decibels(pKnob->GetValue()), readout());
    QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, QPoint(15, 45));
    PumpUiEvents();
    EXPECT_EQ(nullptr, pConsole->GetContextControl());

    // The balance is named by its own controller (96, the send balance's), also while it moves.
    const auto balanceText = [&] {
        CString strBalance;
        strBalance.Format("CC#96=%d", static_cast<int>(std::ceil(pBalance->GetValue())));
        return std::string(strBalance);
    };
    pBalance->SetFocus();
    PumpUiEvents();
    EXPECT_EQ(balanceText(), readout());
    QTest::keyClick(pBalance->GetSafeWidget(), Qt::Key_BracketRight);
    PumpUiEvents();
    EXPECT_EQ(balanceText(), readout());

    EXPECT_EQ(0, program.Close());
}

// While the transport records, neither a click nor Enter on an aux strip's output field opens
// the output menu; stopped, Enter opens it.
TEST(ConsoleAuxStrips, TheOutputMenuStaysShutWhileRecording)
{
    CInProcessProgram program(SourcePath("src/app/tests/OneNote.mid"));
    ASSERT_TRUE(program.IsStarted());
    CZentConsoleView* pConsole = OpenConsole(program);
    ASSERT_NE(nullptr, pConsole);
    CAuxStrip* pStrip = FirstConsoleAuxStrip(pConsole);
    ASSERT_NE(nullptr, pStrip);
    const ControlInfo* pField = pStrip->FindControlInfo(kAuxOutputField);
    ASSERT_NE(nullptr, pField);
    QWidget* pWidget = pStrip->GetSafeWidget();
    int nMenus = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&nMenus] {
        if (QWidget* pPopup = QApplication::activePopupWidget()) {
            ++nMenus;
            pPopup->close();
        }
    });
    poll.start(5);
    const auto enterOnField = [&] {
        pStrip->SetFocused(FALSE);   // the output field is the strip's last stop
        QTest::keyClick(pWidget, Qt::Key_Return);
        PumpUiEvents();
    };

    ASSERT_EQ(1, CTransport::StartRecording());
    QTest::mouseClick(pWidget, Qt::LeftButton, Qt::NoModifier, QPoint(pField->rect.CenterPoint().x, pField->rect.CenterPoint().y));
    PumpUiEvents();
    enterOnField();
    EXPECT_EQ(0, nMenus);
    ASSERT_EQ(1, CTransport::StopRecording());
    enterOnField();
    EXPECT_EQ(1, nMenus);

    EXPECT_EQ(0, program.Close());
}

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
    CZentConsoleView* pConsole = OpenConsole(program);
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
