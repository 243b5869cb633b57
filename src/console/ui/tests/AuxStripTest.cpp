// The aux strips of the console over a song whose aux buses are the audio engine's effects
// loops: what each shows by its loop's flags, the Tab order, the output selector with its menu and
// keys, renaming the bus, stacking into columns, and the knobs on the buses' parameters.
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "console/ui/AppStrips.h"
#include "console/ui/tests/ConsoleProjectFixture.h"
#include "engine/MidiPort.h"
#include "engine/Transport.h"
#include "foundation/ParamFormat.h"
#include "platform/audioengine/AudAutomationParam.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudFx.h"
#include "platform/audioengine/AutomationInterfaces.h"
#include "platform/audioengine/DocParamCollection.h"

namespace {

class AuxStripTest : public CConsoleProjectTest
{
protected:
    void TearDown() override
    {
        CTransport::Stop(0);
        m_pStarted->app.m_bPlaying = false;
        CConsoleProjectTest::TearDown();
    }

    // Gives the engine's first loops the flags listed, then opens the console on a one-track song.
    CAuxStripContainer* OpenWithLoops(const std::vector<DWORD>& flags)
    {
        CAudDocument* pAudio = m_pSeq->GetAudDocument();
        for (size_t i = 0; i < flags.size(); ++i) {
            auto* pLoop = new CAudFxLoop(flags[i]);
            pAudio->SetFxLoop(static_cast<int>(i), pLoop);
            pLoop->Release();
        }
        MakeSong(1);
        m_pView = Open();
        if (!m_pView)
            return nullptr;
        for (CBaseConsoleStrip* pStrip : m_pView->GetLaidOutStrips()) {
            if (auto* pGroup = dynamic_cast<CAuxStripContainer*>(pStrip))
                return pGroup;
        }
        return nullptr;
    }
    // The engine's parameter of aux bus nBus, or null.
    CAudAutomationParam* AuxParam(int nBus, REFGUID paramId, int nIndex)
    {
        return FindEngineParam(kAuxBusOwnerClass, nBus, paramId, nIndex);
    }
    static double Value(CAudAutomationParam* pParam)
    {
        double d = -1.0;
        if (pParam)
            pParam->GetValue(&d);
        return d;
    }
    static QWidget* Widget(CBaseConsoleControl* pControl)
    {
        auto* pWnd = dynamic_cast<CWnd*>(pControl);
        return pWnd ? pWnd->GetSafeWidget() : nullptr;
    }
    static CRect WindowRectIn(CBaseConsoleControl* pControl, CWnd* pParent)
    {
        CRect rc;
        dynamic_cast<CWnd*>(pControl)->GetWindowRect(&rc);
        pParent->ScreenToClient(&rc);
        return rc;
    }
    static void Key(CAuxStrip* pStrip, UINT nKey)
    {
        pStrip->SendMessage(WM_KEYDOWN, nKey, 1);
        PumpUiEvents();
    }

    CZentConsoleView* m_pView = nullptr;
};

}   // namespace

// A loop without an effects chain gives its strip no bin, and its knobs stand 2 pixels below the
// name box; with a chain the knobs stand below the bin.
TEST_F(AuxStripTest, ALoopWithoutAChainShowsNoBinAndTheKnobsMoveUp)
{
    CAuxStripContainer* pGroup = OpenWithLoops({IFxLoop::kHasSend | IFxLoop::kHasOutputBus,
                                                IFxLoop::kHasSend | IFxLoop::kHasOutputBus | IFxLoop::kHasChain});
    ASSERT_NE(nullptr, pGroup);
    CAuxStrip* pBare = pGroup->GetAuxStrip(0);
    CAuxStrip* pWithBin = pGroup->GetAuxStrip(1);
    ASSERT_NE(nullptr, pBare);
    ASSERT_NE(nullptr, pWithBin);
    EXPECT_EQ(nullptr, pBare->GetEffectsBin());
    ASSERT_NE(nullptr, pWithBin->GetEffectsBin());
    for (CAuxStrip* pStrip : {pBare, pWithBin}) {
        SCOPED_TRACE(pStrip->GetStripNumber());
        const int nNameBottom = pStrip->FindControlInfo(kStripNameBox)->rect.bottom;
        const int nBinRoom = pStrip->GetEffectsBin() ? CZentConsoleStrip::kEffectsBinHeight : 0;
        EXPECT_EQ(nNameBottom + 2 + nBinRoom, WindowRectIn(pStrip->GetControl(kAuxSendKnob), pStrip).top);
        EXPECT_EQ(nNameBottom + 2 + nBinRoom, WindowRectIn(pStrip->GetControl(kAuxReturnKnob), pStrip).top);
        // The output selector closes the strip, 2 pixels above its end.
        EXPECT_EQ(pStrip->GetStripRect().Height() - 2, pStrip->FindControlInfo(kAuxOutputField)->rect.bottom);
    }
}

// Without a send balance Tab goes from the send knob to the return knob, then on to the return
// balance and the output selector, and from there to the next aux strip.
TEST_F(AuxStripTest, TabSkipsWhatTheLoopLacks)
{
    const DWORD dwFlags = IFxLoop::kHasSend | IFxLoop::kHasOutputBus | CAuxStrip::kNoSendBalance;
    CAuxStripContainer* pGroup = OpenWithLoops({dwFlags, dwFlags});
    ASSERT_NE(nullptr, pGroup);
    CAuxStrip* pStrip = pGroup->GetAuxStrip(0);
    ASSERT_NE(nullptr, pStrip);
    EXPECT_NE(nullptr, pStrip->GetControl(kAuxSendKnob));
    EXPECT_EQ(nullptr, pStrip->GetControl(kAuxSendBalance));
    EXPECT_NE(nullptr, pStrip->GetControl(kAuxReturnBalance));
    EXPECT_EQ(nullptr, pStrip->GetEffectsBin());

    pStrip->FocusNext(kStripNameBox);
    EXPECT_EQ(Widget(pStrip->GetControl(kAuxSendKnob)), QApplication::focusWidget());
    pStrip->FocusNext(kAuxSendKnob);
    EXPECT_EQ(Widget(pStrip->GetControl(kAuxReturnKnob)), QApplication::focusWidget());
    pStrip->FocusNext(kAuxReturnKnob);
    EXPECT_EQ(Widget(pStrip->GetControl(kAuxReturnBalance)), QApplication::focusWidget());
    pStrip->FocusNext(kAuxReturnBalance);
    EXPECT_TRUE(pStrip->FindControlInfo(kAuxOutputField)->bFocused);
    Key(pStrip, VK_TAB);
    EXPECT_FALSE(pStrip->FindControlInfo(kAuxOutputField)->bFocused);
    EXPECT_TRUE(pGroup->GetAuxStrip(1)->FindControlInfo(kStripNameBox)->bFocused) << "the next aux strip";
    pStrip->FocusPrevious(kAuxReturnKnob);
    EXPECT_EQ(Widget(pStrip->GetControl(kAuxSendKnob)), QApplication::focusWidget()) << "and back";
}

// The output menu checks the main bus the loop returns to. Choosing it again moves nothing;
// another bus moves the loop, the return controls' bindings and tells the project (hint 7).
TEST_F(AuxStripTest, TheOutputMenuMovesTheReturnOntoAnotherBus)
{
    CAuxStripContainer* pGroup = OpenWithLoops({});
    ASSERT_NE(nullptr, pGroup);
    CAuxStrip* pStrip = pGroup->GetAuxStrip(1);
    ASSERT_NE(nullptr, pStrip);
    ASSERT_NE(nullptr, pStrip->GetLoop());
    ASSERT_GE(m_pSeq->GetAudDocument()->GetVirtualBusCount(), 2);
    EXPECT_EQ(CAuxStrip::kInitialFlags, pStrip->GetLayoutFlags()) << "the engine's loops have a send, a return and a chain";
    EXPECT_EQ(-1, pStrip->GetOutputPort());
    auto* pReturn = dynamic_cast<CZentConsoleControl*>(pStrip->GetControl(kAuxReturnKnob));
    ASSERT_NE(nullptr, pReturn);
    ASSERT_NE(nullptr, AuxParam(1, PARAMKIND_AudioVolume, 0));
    const CPoint field = pStrip->FindControlInfo(kAuxOutputField)->rect.CenterPoint();

    CHintRecordingView recorder;
    m_pDoc->AddView(&recorder);
    std::vector<UINT> checked;
    ChooseFromNextMenu(CAuxStrip::kOutputCommandBase + 1, &checked);   // port -1: the first bus again
    pStrip->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(field.x, field.y));
    PumpUiEvents();
    EXPECT_EQ((std::vector<UINT>{CAuxStrip::kOutputCommandBase + 1}), checked);
    pReturn->SetValue(30.0f, kChangeToPush);
    PumpUiEvents();
    EXPECT_NEAR(30.0 / 127.0, Value(AuxParam(1, PARAMKIND_AudioVolume, 0)), 1e-6) << "still bus 1's";

    checked.clear();
    ChooseFromNextMenu(CAuxStrip::kOutputCommandBase + 2, &checked);   // port -2: the second bus
    pStrip->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(field.x, field.y));
    PumpUiEvents();
    m_pDoc->RemoveView(&recorder);
    EXPECT_EQ(1, pStrip->GetLoop()->GetOutputBus());
    EXPECT_EQ(-2, pStrip->GetOutputPort());
    EXPECT_EQ(std::string(*pStrip->FindControlInfo(kAuxOutputField)->pText),
              std::string(GetOutPortName(-2, m_pSeq)));
    EXPECT_NE(recorder.hints.end(), std::find(recorder.hints.begin(), recorder.hints.end(),
                                              std::make_pair(int(kHintTrackOutput), -1)));
    pReturn->SetValue(90.0f, kChangeToPush);
    PumpUiEvents();
    ASSERT_NE(nullptr, AuxParam(1, PARAMKIND_AudioVolume, 1));
    EXPECT_NEAR(90.0 / 127.0, Value(AuxParam(1, PARAMKIND_AudioVolume, 1)), 1e-6) << "now bus 2's";
    EXPECT_NEAR(30.0 / 127.0, Value(AuxParam(1, PARAMKIND_AudioVolume, 0)), 1e-6);
}

// Up and Down on the selector step through the main buses, but not past the first or the last,
// and not while the transport plays.
TEST_F(AuxStripTest, UpAndDownStepThroughTheBusesWithinTheirRange)
{
    CAuxStripContainer* pGroup = OpenWithLoops({});
    ASSERT_NE(nullptr, pGroup);
    CAuxStrip* pStrip = pGroup->GetAuxStrip(0);
    ASSERT_NE(nullptr, pStrip);
    const int nBuses = m_pSeq->GetAudDocument()->GetVirtualBusCount();
    ASSERT_GE(nBuses, 2);
    pStrip->SetFocused(FALSE);
    ASSERT_TRUE(pStrip->FindControlInfo(kAuxOutputField)->bFocused);
    struct CStep
    {
        UINT nKey;
        int nPort;
    };
    const CStep steps[] = {{VK_UP, -1}, {VK_DOWN, -2}, {VK_UP, -1}};
    for (const CStep& step : steps) {
        Key(pStrip, step.nKey);
        EXPECT_EQ(step.nPort, pStrip->GetOutputPort());
    }
    pStrip->SetOutput(-nBuses, CAuxStrip::kWrite | CAuxStrip::kShow);
    Key(pStrip, VK_DOWN);
    EXPECT_EQ(-nBuses, pStrip->GetOutputPort()) << "no bus after the last";

    ASSERT_TRUE(PlayLooping(m_pStarted->app, m_pSeq));
    Key(pStrip, VK_UP);
    EXPECT_EQ(-nBuses, pStrip->GetOutputPort()) << "not while playing";
}

// Typing on the marked name box renames the loop in the engine and tells the project (hint 5).
TEST_F(AuxStripTest, TypingANameRenamesTheBus)
{
    CAuxStripContainer* pGroup = OpenWithLoops({});
    ASSERT_NE(nullptr, pGroup);
    CAuxStrip* pStrip = pGroup->GetAuxStrip(2);
    ASSERT_NE(nullptr, pStrip);
    pStrip->SetFocused(TRUE);
    CHintRecordingView recorder;
    m_pDoc->AddView(&recorder);
    QTimer::singleShot(0, [] {
        QWidget* pEdit = QApplication::focusWidget();
        ASSERT_NE(nullptr, pEdit);
        QTest::keyClicks(pEdit, "everb");
        QTest::keyClick(pEdit, Qt::Key_Return);
    });
    pStrip->SendMessage(WM_CHAR, 'R', 1);
    PumpUiEvents();
    m_pDoc->RemoveView(&recorder);
    EXPECT_STREQ("Reverb", pStrip->GetLoop()->GetName());
    EXPECT_STREQ("Reverb", m_pSeq->GetAudDocument()->GetFxLoop(2)->GetName());
    EXPECT_EQ("Reverb", std::string(pStrip->GetName()));
    EXPECT_NE(recorder.hints.end(), std::find(recorder.hints.begin(), recorder.hints.end(),
                                              std::make_pair(int(kHintTrackName), -1)));
}

// The eight aux strips stack in a column and wrap into a second when the row is not tall enough
// for them all; the group is as wide as its columns.
TEST_F(AuxStripTest, EightBusesWrapIntoASecondColumn)
{
    CAuxStripContainer* pGroup = OpenWithLoops({});
    ASSERT_NE(nullptr, pGroup);
    ASSERT_EQ(8, pGroup->GetAuxCount());
    const int nStripHeight = pGroup->GetAuxStrip(0)->GetStripRect().Height();
    const int nRow = pGroup->GetStripRect().Height();
    ASSERT_LT(nRow, 8 * nStripHeight) << "the console's row is shorter than eight strips";
    std::set<int> columns;
    for (int nBus = 0; nBus < 8; ++nBus) {
        CRect rc;
        pGroup->GetAuxStrip(nBus)->GetWindowRect(&rc);
        pGroup->ScreenToClient(&rc);
        columns.insert(rc.left);
        EXPECT_LE(rc.top + nStripHeight, std::max(nRow, pGroup->GetControlsTop() + nStripHeight)) << nBus;
    }
    EXPECT_GE(columns.size(), 2u);
    EXPECT_EQ(2, *columns.begin());
    EXPECT_EQ(*columns.rbegin() + pGroup->GetAuxStrip(0)->GetStripRect().Width() + 3, pGroup->GetStripRect().Width());
    // The strips after the group stand right of its last column.
    const std::vector<CBaseConsoleStrip*> row = m_pView->GetLaidOutStrips();
    const auto it = std::find(row.begin(), row.end(), pGroup);
    ASSERT_NE(row.end(), it);
    ASSERT_NE(row.end(), it + 1);
    CRect rcGroup;
    CRect rcNext;
    pGroup->GetWindowRect(&rcGroup);
    (*(it + 1))->GetWindowRect(&rcNext);
    EXPECT_EQ(rcGroup.right, rcNext.left);
}

// A knob turned with the mouse writes the bus's send level; the parameter moved by automation
// moves the knob without writing back, and the now-time hint reads the parameters once per time.
TEST_F(AuxStripTest, TheKnobsWriteTheBusLevelsAndFollowTheirParameters)
{
    CAuxStripContainer* pGroup = OpenWithLoops({});
    ASSERT_NE(nullptr, pGroup);
    CAuxStrip* pStrip = pGroup->GetAuxStrip(0);
    ASSERT_NE(nullptr, pStrip);
    auto* pKnob = dynamic_cast<CZentConsoleKnob*>(pStrip->GetControl(kAuxSendKnob));
    ASSERT_NE(nullptr, pKnob);
    ASSERT_TRUE(pKnob->IsConnected());
    CAudAutomationParam* pSend = AuxParam(0, PARAMKIND_Gain, -1);
    ASSERT_NE(nullptr, pSend);
    EXPECT_NEAR(101.0 / 127.0, Value(pSend), 1e-6) << "unity, as the track view binds it";
    EXPECT_FLOAT_EQ(101.0f, pKnob->GetValue());

    m_pDoc->SetModifiedFlag(FALSE);
    QWidget* pWidget = pKnob->GetSafeWidget();
    QTest::mousePress(pWidget, Qt::LeftButton, Qt::NoModifier, QPoint(15, 15));
    QTest::mouseMove(pWidget, QPoint(15, 45));
    QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, QPoint(15, 45));
    PumpUiEvents();
    EXPECT_LT(pKnob->GetValue(), 101.0f);
    EXPECT_NEAR(pKnob->GetValue() / 127.0, Value(pSend), 1e-6);
    EXPECT_TRUE(m_pDoc->IsModified());

    ASSERT_EQ(S_OK, pSend->SetValue(0, 0.25));
    PumpUiEvents();
    EXPECT_FLOAT_EQ(31.75f, pKnob->GetValue());
    EXPECT_NEAR(0.25, Value(pSend), 1e-9) << "not written back";

    // The now-time hint reads the parameters again once per time; nothing is written back.
    Hint(kHintNowTime, 480);
    ASSERT_EQ(S_OK, pSend->SetValue(0, 0.5));
    PumpUiEvents();
    EXPECT_FLOAT_EQ(63.5f, pKnob->GetValue());
    Hint(kHintNowTime, 960);
    PumpUiEvents();
    EXPECT_FLOAT_EQ(63.5f, pKnob->GetValue());
    EXPECT_NEAR(0.5, Value(pSend), 1e-9);

    // The send balance shows a tip with its value.
    CString strTip;
    ASSERT_TRUE(pStrip->FormatControlTip(kAuxSendBalance, strTip));
    EXPECT_EQ(0u, std::string(strTip).find("Шина Aux 1 Баланс на выходе = "));
}
