// The bus pane's strips over a real song and its audio engine document: two main buses and three
// aux buses in a test pane, driven through their controls, menus and the document's hints.
#include <gtest/gtest.h>

#include <QTest>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "automation/AutomationHooks.h"
#include "engine/SeqAudBridge.h"
#include "fileio/tests/TestEffects.h"
#include "foundation/ParamFormat.h"
#include "platform/base/Com.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudFx.h"
#include "platform/audioengine/AudMeter.h"
#include "platform/audioengine/DocParamCollection.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/tests/DialogSteps.h"
#include "platform/ui/tests/MenuSteps.h"
#include "trackview/BusStripRules.h"
#include "trackview/StripGeometry.h"
#include "trackview/ui/EffectPropsView.h"
#include "trackview/ui/TVBusStrips.h"
#include "trackview/ui/TVFXChainControl.h"
#include "trackview/ui/TVStripHeaderControls.h"
#include "trackview/ui/tests/StripControlsTestPane.h"
#include "uikit/ui/TVButtonControls.h"
#include "uikit/ui/tests/RulerTestHost.h"

using ruler_test::CRulerTestDoc;

namespace {

constexpr int kBusPaneWidth = 420;
// Five strips of this height stack to 300 pixels, which fits the 380-pixel pane that SetUp
// creates, so every strip lies inside the pane when pixels are read from it.
constexpr int kBusStripHeight = 60;
// These counts also set the strip numbers the tests use: main bus i is strip i and aux bus i is
// strip kMainBuses + i, so aux 1 is strip 3.
constexpr int kMainBuses = 2;
constexpr int kAuxBuses = 3;

// The strips in display order: the main buses, then the aux buses.
class CBusTestPane final : public CTVBaseView
{
public:
    void CreateStrips(CMemFile*) override
    {
        // The key advances only when a strip was made, so the keys have no gaps. If a main bus
        // failed, the strips after it would move up one, and Main() or Aux() would then find the
        // wrong kind and give null.
        int nKey = 0;
        for (int i = 0; i < kMainBuses + kAuxBuses; ++i)
            if (CTVBusStrip* pStrip = CreateBusStrip(this, i >= kMainBuses, i >= kMainBuses ? i - kMainBuses : i))
                AddStrip(nKey++, pStrip);
    }
    void RecalcStripLayout(bool, int, bool) override
    {
        int y = 0;
        for (int i = 0; i < GetStripCount(false); ++i) {
            GetStrip(i, false)->MoveWindow(0, y, kBusPaneWidth, kBusStripHeight, TRUE);
            GetStrip(i, false)->ShowWindow(SW_SHOW);
            y += kBusStripHeight;
        }
    }
    void ApplySizeToSelected(int, int, CTVStripBase*) override {}
    void ScrollToRow(int) override {}
    void LoadPaneState(CFile*, int) override {}
    void SavePaneState(CFile*) override {}
    void UpdateMeterRefresh(bool) override {}
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // Recorded before the base class handles it, so a command counts as heard whatever the
        // base does with it. The low word of wParam is the command's number; the high word is not
        // part of it.
        commands.push_back(LOWORD(wParam));
        return CTVBaseView::OnCommand(wParam, lParam);
    }
    std::vector<UINT> commands;
};

// Records the hints the strips send through the document.
class CBusHintRecorder final : public CView
{
public:
    void OnUpdate(CView*, LPARAM lHint, CObject* pHint) override
    {
        // The hint object is a small number carried in the pointer, not an object, and must not be
        // dereferenced. Going through intptr_t first keeps -1 as -1 where pointers are wider than
        // int.
        hints.push_back({static_cast<int>(lHint), static_cast<int>(reinterpret_cast<intptr_t>(pHint))});
    }
    void OnDraw(CDC*) override {}
    std::vector<std::pair<int, int>> hints;
};

// An aux strip whose old levels cannot be set.
class CFailingAuxStrip final : public CTVAuxStrip
{
public:
    using CTVAuxStrip::CTVAuxStrip;

protected:
    // Fails without touching the document, so a test sees only what strip creation does with the
    // failure.
    int ConvertOldLevels() override { return E_FAIL; }
};

// The one id that RegisterTestEffect registers and InsertTestEffect writes into the effect's
// record. The two must agree for a chain to find the class.
constexpr CLSID kBusTestFx = {0x2B7F0101, 0x51C3, 0x4D1E, {0x90, 0x11, 0x4A, 0x27, 0x3C, 0x10, 0x01, 0x01}};
class CBusTestEffect final : public CStateEffectOf<IBaseFilter>
{
};

// What the properties callback was last called with. The callback captures nothing and cannot
// reach the fixture, so it leaves its arguments in the global below. That global outlives a test,
// so a test that uses it clears it first.
struct CShownEffect
{
    int nCount = 0;
    int nForm = -1;
    std::string strName;
};
CShownEffect g_shownEffect;

// Builds the document first and the windows second, because strips bind to the buses and loops
// that exist when they are made. Tests then change one side, document or strip, and read the
// other. A change that only shows when a strip is made needs a further strip from CreateBusStrip;
// such a strip is not added to the pane, so the test owns it and destroys its window before the
// object goes.
class TVBusStrips : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Has to come before any window is created, since the strips' controls use the resources,
        // drawing objects and colours it sets up.
        PrepareStripControls();
        InstallAutomationFactories();
        // The bridge gives the song its audio engine document, so it is set before GetAudDocument
        // is asked for one.
        m_doc.m_pSeq->SetAudBridge(CSeqAudBridge::Create(m_doc.m_pSeq));
        m_pAud = m_doc.m_pSeq->GetAudDocument();
        ASSERT_NE(nullptr, m_pAud);
        ASSERT_LE(kMainBuses, m_pAud->GetVirtualBusCount());
        ASSERT_TRUE(m_pAud->SetVirtualBusDescription(0, "Front"));
        ASSERT_TRUE(m_pAud->SetVirtualBusDescription(1, "Rear"));
        for (int i = 0; i < kAuxBuses; ++i) {
            // The loop starts with the creator's reference, which is given up only after the
            // output bus is set; from then on the document keeps the loop alive. Each loop starts
            // on output bus 0, which the tests of the return controls and of the output port count
            // on.
            auto* pLoop = new CAudFxLoop(IFxLoop::kHasOutputBus | IFxLoop::kHasChain);
            ASSERT_TRUE(m_pAud->SetFxLoop(i, pLoop));
            pLoop->SetOutputBus(0);
            pLoop->Release();
        }
        ASSERT_TRUE(m_host.Create(nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(20, 20, 20 + kBusPaneWidth, 400),
                                  nullptr, 0));
        // The pane and the recorder get the same document, so one NotifyViews call reaches both,
        // and the pane can find its song when it makes strips.
        CCreateContext context;
        context.m_pCurrentDoc = &m_doc;
        m_pPane = new CBusTestPane;
        ASSERT_TRUE(m_pPane->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, kBusPaneWidth, 380), &m_host, 1,
                                    &context));
        m_pRecorder = new CBusHintRecorder;
        ASSERT_TRUE(m_pRecorder->Create(nullptr, "", WS_CHILD, CRect(0, 0, 1, 1), &m_host, 2, &context));
        m_pPane->RebuildStrips();
        // The strips get their sizes before the layout places their windows, and the pending
        // events are handled last, so each test starts with a settled pane.
        for (int i = 0; i < m_pPane->GetStripCount(true); ++i)
            m_pPane->GetStrip(i, true)->SetSize(kBusPaneWidth, kBusStripHeight);
        m_pPane->RecalcStripLayout(false, 0, false);
        PumpUiEvents();
    }
    void TearDown() override
    {
        // The callback is set for the whole program, so it is taken back here or the next test
        // would still call it.
        SetEffectPropsView(nullptr);
        if (m_nEffectCookie)
            CoRevokeClassObject(m_nEffectCookie);
        // A failed assertion in SetUp skips the test's body but still runs TearDown, so the host
        // window may not exist here. The same holds for the cookie above, which stays 0 in tests
        // that register no effect.
        if (m_host.GetSafeHwnd())
            m_host.DestroyWindow();
        // Lets work left over from closing the windows finish while the document still lives;
        // m_doc is destroyed only after TearDown returns.
        PumpUiEvents();
        RemoveAutomationFactories();
    }
    // The cast gives null when the strip at that place is of the other kind, so a wrong order
    // shows up as a null pointer instead of a misread object.
    CTVMainStrip* Main(int i) { return dynamic_cast<CTVMainStrip*>(m_pPane->GetStrip(i, true)); }
    CTVAuxStrip* Aux(int i) { return dynamic_cast<CTVAuxStrip*>(m_pPane->GetStrip(kMainBuses + i, true)); }
    IFxLoop* Loop(int i) { return m_pAud->GetFxLoop(i); }
    // The test effect's class, for chains to make instances of; revoked at the end of the test.
    void RegisterTestEffect()
    {
        // The registration takes its own reference to the factory, so the creator's is released
        // here and the cookie is what ends the registration.
        auto* pFactory = new CClassFactory<CBusTestEffect>;
        ASSERT_EQ(S_OK, CoRegisterClassObject(kBusTestFx, pFactory, CLSCTX_INPROC_SERVER, 0, &m_nEffectCookie));
        pFactory->Release();
    }
    static HRESULT InsertTestEffect(IFxChain* pChain, const char* pszName)
    {
        CFxInfo info;
        info.dwVersion = 2;
        info.clsid = kBusTestFx;
        SetFxInfoName(&info, pszName);
        return pChain->Insert(0, &info);
    }
    // Enter on the strip's focused name, the name typed and Enter, as a user renames.
    void RenameInPlace(CTVBusStrip* pStrip, const char* pszName)
    {
        // Enter reaches the name only if the strip is active, its name control has the strip's
        // inner focus and the strip itself has the keyboard focus, so all three are set first.
        m_pPane->SetActiveStrip(pStrip);
        pStrip->FocusControl(pStrip->GetNameControl(), false);
        pStrip->SetFocus();
        // The steps are handed over before the Enter that opens the edit field, because they run
        // in the loop that follows it. The field they type into, found as the focused window, does
        // not exist until then.
        RunStepsInLoop({[pszName] {
            QWidget* pEdit = CWnd::GetFocus()->GetSafeWidget();
            // Selects the old name so that the typing replaces it. Without this, "Reverb" could be
            // added to the text "Aux Bus 3" instead.
            QTest::keyClick(pEdit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(pEdit, pszName);
            QTest::keyClick(pEdit, Qt::Key_Return);
        }});
        QTest::keyClick(pStrip->GetSafeWidget(), Qt::Key_Return);
        PumpUiEvents();
    }

    CWinApp m_app;
    CRulerTestDoc m_doc;
    CAudDocument* m_pAud = nullptr;
    CWnd m_host;
    CBusTestPane* m_pPane = nullptr;           // deleted with its window
    CBusHintRecorder* m_pRecorder = nullptr;   // deleted with its window
    DWORD m_nEffectCookie = 0;
};

}  // namespace

TEST_F(TVBusStrips, TwoMainAndThreeAuxBusesGiveFiveStrips)
{
    ASSERT_EQ(kMainBuses + kAuxBuses, m_pPane->GetStripCount(true));
    EXPECT_EQ("Front", std::string(Main(0)->GetName()));
    EXPECT_EQ("Rear", std::string(Main(1)->GetName()));
    for (int i = 0; i < kAuxBuses; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(nullptr, Aux(i));
        // SetUp gives the loops no names, so the strip falls back on its bus number counted from
        // one: aux 0 is "Aux Bus 1".
        EXPECT_EQ("Aux Bus " + std::to_string(i + 1), std::string(Aux(i)->GetName()));
        EXPECT_EQ(Loop(i), Aux(i)->GetLoop());
        EXPECT_EQ(Loop(i)->GetChain(), Aux(i)->GetEffectsBin()->GetChain());
        EXPECT_EQ(CTVStripBase::kAuxBus, Aux(i)->GetKind());
        GUID type{};
        Aux(i)->GetObjectType(&type);
        EXPECT_EQ(BusStripIds::kAuxBusType, type);
        EXPECT_EQ(i, Aux(i)->GetObjectNumber());
        // The four sliders, bound to the aux's parameters; the return's to the output bus.
        ASSERT_NE(nullptr, Aux(i)->GetSendLevel());
        ASSERT_NE(nullptr, Aux(i)->GetReturnBalance());
        // The send belongs to no output bus and has index -1, while the return's index is the
        // loop's output bus, 0 from SetUp.
        EXPECT_EQ(-1, Aux(i)->GetSendLevel()->GetParamIndex());
        EXPECT_EQ(0, Aux(i)->GetReturnLevel()->GetParamIndex());
        EXPECT_EQ(PARAMKIND_Pan, Aux(i)->GetSendBalance()->GetParamKind());
    }
    EXPECT_EQ(CTVStripBase::kMainBus, Main(0)->GetKind());
    EXPECT_NE(nullptr, Main(1)->GetVolume());
    EXPECT_EQ(BusStripIds::kMainVolumeIdentity, Main(1)->GetVolume()->GetIdentity());
    EXPECT_EQ(BusStripIds::kMainBalanceIdentity, Main(1)->GetBalance()->GetIdentity());
}

TEST_F(TVBusStrips, TheFactoryMakesOnlyItsKindsAndDropsWhatCannotBind)
{
    // The strips are themselves the control factories, so the kinds a factory accepts depend on
    // the strip's class.
    CTVControlFactory* pAuxFactory = Aux(0);
    CTVControlFactory* pMainFactory = Main(0);
    // Taken before any attempt, so a refused or unbound control that was left alive would show as
    // a higher count.
    const int nLive = CTVControl::GetLiveCount();
    EXPECT_EQ(nullptr, pAuxFactory->CreateControl(PARAMKIND_AudioMute, Aux(0), -1));
    EXPECT_EQ(nullptr, pAuxFactory->CreateControl(BusStripIds::kInterleaveKind, Aux(0), -1));
    EXPECT_EQ(nullptr, pMainFactory->CreateControl(PARAMKIND_Gain, Main(0), -1));
    EXPECT_EQ(nLive, CTVControl::GetLiveCount());
    // A strip whose song has no audio engine document cannot bind: the control is deleted.
    CSeq* pSeq = Main(0)->GetSeq();
    // The song is taken away for one call only and put back at once, because the strip goes on
    // being used by the rest of the test and the teardown.
    Main(0)->SetSeq(nullptr);
    EXPECT_EQ(nullptr, pMainFactory->CreateControl(PARAMKIND_AudioVolume, Main(0), -1));
    Main(0)->SetSeq(pSeq);
    EXPECT_EQ(nLive, CTVControl::GetLiveCount());
    // A kind it makes: bound, with the binding's name and the aux's output bus for the return.
    CTVControl* pReturn = pAuxFactory->CreateControl(PARAMKIND_AudioPan, Aux(0), 0);
    ASSERT_NE(nullptr, pReturn);
    EXPECT_EQ(0, pReturn->GetParamIndex());
    EXPECT_EQ(PARAMKIND_AudioPan, pReturn->GetParamKind());
    EXPECT_DOUBLE_EQ(0.5, pReturn->GetDefaultValue());
    EXPECT_EQ(3, pReturn->GetLayoutMask());
    // This control was made outside the strip's own set, so the test must hand it back, which
    // brings the live count to its starting value.
    pAuxFactory->DestroyControl(pReturn);
    EXPECT_EQ(nLive, CTVControl::GetLiveCount());
}

TEST_F(TVBusStrips, AnotherOutputOnTheAuxDropDownMovesTheLoopAndItsReturn)
{
    CTrack* pBusTrack = CTrack::Create(m_doc.m_pSeq, CTrack::kBusTrackNumber, 0);
    ASSERT_NE(nullptr, pBusTrack);
    ASSERT_TRUE(pBusTrack->SetBusTrack(TRUE));
    CTVAuxStrip* pStrip = Aux(1);
    // Ports count down from -1 as buses count up from 0, so output bus 0 is port -1 and bus 1 is
    // port -2.
    EXPECT_EQ(-1, pStrip->GetAuxOutputPort(1));
    // The second output bus is port -2, item 3 of the list.
    pStrip->GetPortControl()->OnChoose(3);
    EXPECT_EQ(1, Loop(1)->GetOutputBus());
    EXPECT_EQ(1, pStrip->GetOutputBus());
    EXPECT_EQ(-2, pStrip->GetAuxOutputPort(1));
    // The return's controls follow the new output bus; the send's stay on none.
    EXPECT_EQ(1, pStrip->GetReturnLevel()->GetParamIndex());
    EXPECT_EQ(1, pStrip->GetReturnBalance()->GetParamIndex());
    EXPECT_EQ(-1, pStrip->GetSendLevel()->GetParamIndex());
    // Aux 0 started on the same bus as aux 1, so this shows that the choice moved one loop and not
    // every loop on that bus.
    EXPECT_EQ(0, Loop(0)->GetOutputBus());
    // The bus pseudo-track's streams are refreshed (only that track is refreshed).
    EXPECT_TRUE(m_doc.m_pSeq->RefreshBusTrackStreams(pBusTrack));
    // An ordinary track and a null one are both refused, so the success above comes from the track
    // being marked as the bus track.
    CTrack* pOther = CTrack::Create(m_doc.m_pSeq, 0, -1);
    EXPECT_FALSE(m_doc.m_pSeq->RefreshBusTrackStreams(pOther));
    EXPECT_FALSE(m_doc.m_pSeq->RefreshBusTrackStreams(nullptr));
    // A bus configuration changed elsewhere reaches the strip through hint 7.
    Loop(1)->SetOutputBus(0);
    m_doc.NotifyViews(nullptr, 7, reinterpret_cast<void*>(-1));
    EXPECT_EQ(0, pStrip->GetOutputBus());
    EXPECT_EQ(0, pStrip->GetReturnLevel()->GetParamIndex());
}

TEST_F(TVBusStrips, RenamingAnAuxRenamesTheLoopAndSendsHintFive)
{
    CTVAuxStrip* pStrip = Aux(2);
    // Drops whatever the setup sent, so that the first hint recorded is the first one the rename
    // sends.
    m_pRecorder->hints.clear();
    RenameInPlace(pStrip, "Reverb");
    EXPECT_EQ("Reverb", std::string(Loop(2)->GetName()));
    // The control's text is checked apart from the loop's name, because the loop could be renamed
    // while the strip still showed the old label.
    CString strLabel;
    pStrip->GetNameControl()->GetNameText(&strLabel);
    EXPECT_EQ("Reverb", std::string(strLabel));
    ASSERT_FALSE(m_pRecorder->hints.empty());
    EXPECT_EQ((std::pair<int, int>{5, -1}), m_pRecorder->hints.front());
}

TEST_F(TVBusStrips, RenamingAMainBusSetsItsDescription)
{
    CTVMainStrip* pStrip = Main(1);
    RenameInPlace(pStrip, "Side");
    EXPECT_EQ("Side", std::string(m_pAud->GetVirtualBusDescription(1)));
    EXPECT_EQ("Side", std::string(pStrip->GetName()));
}

TEST_F(TVBusStrips, HintTwentyTwoBindsTheBinAgainToTheSameChain)
{
    RegisterTestEffect();
    CTVFXChainControl* pBin = Aux(0)->GetEffectsBin();
    IFxChain* pChain = pBin->GetChain();
    ASSERT_NE(nullptr, pChain);
    // Three effects put in the chain behind the bin's back: only binding again shows them.
    for (const char* pszName : {"A", "B", "C"})
        ASSERT_EQ(S_OK, InsertTestEffect(pChain, pszName));
    // The first laid-out effect is -1 while the bin shows none, although the chain already holds
    // three. It becomes 0 once the bin is bound again.
    EXPECT_EQ(-1, pBin->GetLayout().nFirst);
    // Kept as a number before the hint, since the hint changes the control's size in place.
    const int cxBefore = pBin->GetSize().cx;
    m_doc.NotifyViews(nullptr, 22, nullptr);
    EXPECT_EQ(pChain, pBin->GetChain());
    EXPECT_EQ(0, pBin->GetLayout().nFirst);
    // The strip gives the bin the room its longer chain asks.
    EXPECT_EQ(7, pBin->GetWidthUnits());
    EXPECT_GT(pBin->GetSize().cx, cxBefore);
}

TEST_F(TVBusStrips, AMonoMainBusShowsItsInterleaveSwitchOff)
{
    // Set before the strip is made, because this test is about the state a new strip reads from
    // its bus.
    ASSERT_TRUE(m_pAud->SetVirtualBusInterleave(1, 1));
    std::unique_ptr<CTVBusStrip> pStrip(CreateBusStrip(m_pPane, false, 1));
    ASSERT_NE(nullptr, pStrip);
    auto* pMain = static_cast<CTVMainStrip*>(pStrip.get());
    ASSERT_NE(nullptr, pMain->GetInterleave());
    EXPECT_EQ(0.0, pMain->GetInterleave()->GetValue());
    // Making the strip must only read the bus. A switch that wrote its starting value back would
    // turn the mono bus to something else.
    EXPECT_EQ(1, m_pAud->GetVirtualBusInterleave(1));
    pStrip->DestroyWindow();
}

TEST_F(TVBusStrips, MetersTapTheBusPostMixerAndTheAuxOutput)
{
    for (CTVBusStrip* pStrip : {static_cast<CTVBusStrip*>(Main(1)), static_cast<CTVBusStrip*>(Aux(2))}) {
        // The meter is shown first so that there is one to connect.
        pStrip->SetMeterShown(true, true);
        pStrip->ConnectMeter();
    }
    std::vector<std::pair<int, int>> taps;
    // A tap and an id together name a meter's source. The id is the bus number within its kind, so
    // main bus 1 and aux bus 2 are told apart by both values.
    for (const auto& pSlot : CAudMeters::GetActive(m_pAud))
        taps.push_back({pSlot->GetTap(), pSlot->GetId()});
    EXPECT_NE(taps.end(), std::find(taps.begin(), taps.end(), std::pair<int, int>{kTapBusPostMixer, 1}));
    EXPECT_NE(taps.end(), std::find(taps.begin(), taps.end(), std::pair<int, int>{kTapAuxOutput, 2}));
    // Hint 28 lets every meter go, 29 takes them again.
    m_doc.NotifyViews(nullptr, 28, nullptr);
    for (int i = 0; i < m_pPane->GetStripCount(true); ++i) {
        // GetMeterSource hands over a reference, so an unexpected source is still released after
        // the check has failed.
        IVUMeter* pSource = m_pPane->GetStrip(i, true)->GetMeterSource();
        EXPECT_EQ(nullptr, pSource) << i;
        if (pSource)
            pSource->Release();
    }
    m_doc.NotifyViews(nullptr, 29, nullptr);
    IVUMeter* pSource = Aux(2)->GetMeterSource();
    EXPECT_NE(nullptr, pSource);
    if (pSource)
        pSource->Release();
}

TEST_F(TVBusStrips, EachMeterShowsTheLevelPlayedAtItsTap)
{
    // A block at half scale played at the main bus's tap and at a quarter at the aux's.
    struct Case { CTVBusStrip* pStrip; int nTap; int nId; float fAmplitude; };
    // The two amplitudes differ so that a meter reading the other's tap fails: 0.5 is about -6.02
    // dB and 0.25 about -12.04 dB, much further apart than the 0.5 dB allowed below.
    const Case kCases[] = {{Main(1), kTapBusPostMixer, 1, 0.5f}, {Aux(2), kTapAuxOutput, 2, 0.25f}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.nTap);
        c.pStrip->SetMeterShown(true, true);
        ASSERT_TRUE(c.pStrip->GetMeter()->GetSafeHwnd());
        std::shared_ptr<CAudMeterSlot> pSlot;
        for (const auto& pActive : CAudMeters::GetActive(m_pAud))
            if (pActive->GetTap() == c.nTap && pActive->GetId() == c.nId)
                pSlot = pActive;
        ASSERT_NE(nullptr, pSlot);
        // Two channels of 256 frames, all at one value, so the peak and the average are the same
        // and the order of the samples does not matter.
        std::vector<float> block(2 * 256, c.fAmplitude);
        CAudBlockLevels levels;
        levels.Measure(block.data(), 2, 256);
        pSlot->Publish(levels);
        // Publishing only leaves the levels in the slot; the strip has to refresh its meter before
        // GetLevel can show them.
        c.pStrip->RefreshMeter();
        EXPECT_NEAR(20.0 * std::log10(c.fAmplitude), c.pStrip->GetMeter()->GetLevel(0), 0.5);
        EXPECT_NEAR(20.0 * std::log10(c.fAmplitude), c.pStrip->GetMeter()->GetLevel(1), 0.5);
    }
}

TEST_F(TVBusStrips, TheHeaderShowsTheKindsIconInARaisedFrame)
{
    // Paints the strip at once before reading, since Invalidate alone only asks for a later paint.
    // The mask drops the top byte so that only the three colour parts are compared.
    const auto pixel = [](CTVBusStrip* pStrip, int x, int y) {
        pStrip->Invalidate();
        pStrip->UpdateWindow();
        CClientDC dc(pStrip);
        return dc.GetPixel(x, y) & 0xFFFFFF;
    };
    // The speaker's black outline and blue body; the aux's loop of teal arrows.
    EXPECT_EQ(RGB(0, 0, 0), pixel(Main(0), 2 + 1, 2 + 4));
    EXPECT_EQ(RGB(0, 0, 128), pixel(Main(0), 2 + 2, 2 + 6));
    EXPECT_EQ(RGB(0, 0, 0), pixel(Aux(0), 2 + 5, 2 + 1));
    EXPECT_EQ(RGB(0, 128, 128), pixel(Aux(0), 2 + 7, 2 + 2));
    // The right edge of the rectangle is the first column past the header, so its last drawn
    // column is cx - 1. A light top with a dark bottom and right side is what makes the frame look
    // raised.
    const int cx = Main(0)->GetHeaderRect().right;
    EXPECT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT) & 0xFFFFFF, pixel(Main(0), 20, 0));
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW) & 0xFFFFFF, pixel(Main(0), 20, StripSize::kHeaderHeight - 1));
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW) & 0xFFFFFF, pixel(Main(0), cx - 1, 8));
    // Without the header drag (a strip too narrow for its size buttons) no icon is drawn.
    Main(1)->SetHeaderDragEnabled(false);
    EXPECT_NE(RGB(0, 0, 0), pixel(Main(1), 2 + 1, 2 + 4));
}

TEST_F(TVBusStrips, AProjectWithoutMasterEffectBusesGivesAnEmptyBin)
{
    // Counts down so that each index is still valid if the count shrinks as buses are removed:
    // with two, 1 goes first and then 0.
    for (int i = m_pAud->GetFxMasterCount(); i-- > 0;)
        ASSERT_TRUE(m_pAud->SetFxMaster(i, nullptr));
    ASSERT_EQ(0, m_doc.m_pSeq->GetFxMasterCount());
    std::unique_ptr<CTVBusStrip> pStrip(CreateBusStrip(m_pPane, false, 0));
    ASSERT_NE(nullptr, pStrip);
    EXPECT_EQ(nullptr, pStrip->GetEffectsBin()->GetChain());
    EXPECT_EQ(nullptr, static_cast<CTVMainStrip*>(pStrip.get())->GetMasterFx());
    pStrip->DestroyWindow();
}

TEST_F(TVBusStrips, MasterEffectsBindTheBinAndTheStripLetsThemGoAfterTheBusesWent)
{
    auto* pMaster = new CAudFxMaster;   // the test's reference
    ASSERT_TRUE(m_pAud->SetFxMaster(0, pMaster));
    // AddRef followed by Release leaves the count as it was and returns it, which is the only way
    // to read it here.
    const auto references = [pMaster] {
        pMaster->AddRef();
        return pMaster->Release();
    };
    // Covers the test's reference and the document's. If that is 2, the strip raises it to 3,
    // removing the bus brings it back to 2, and the strip's end leaves 1, the test's own.
    const ULONG nBefore = references();
    std::unique_ptr<CTVBusStrip> pStrip(CreateBusStrip(m_pPane, false, 0));
    ASSERT_NE(nullptr, pStrip);
    auto* pMain = static_cast<CTVMainStrip*>(pStrip.get());
    EXPECT_EQ(pMaster, pMain->GetMasterFx());
    EXPECT_EQ(pMaster->GetChain(), pMain->GetEffectsBin()->GetChain());
    EXPECT_EQ(nBefore + 1, references());
    // The project loses its master buses; the strip still lets its reference go when it dies.
    ASSERT_TRUE(m_pAud->SetFxMaster(0, nullptr));
    EXPECT_EQ(nBefore, references());
    pStrip->DestroyWindow();
    // The object is deleted here and not at the end of the test, so that its reference is gone
    // before the count is read.
    pStrip.reset();
    EXPECT_EQ(nBefore - 1, references());
    pMaster->Release();
}

TEST_F(TVBusStrips, TheBusMenuArmsHidesAndShowsTheMeter)
{
    CTVAuxStrip* pStrip = Aux(0);
    CParamQuery query;
    query.ownerClass = BusStripIds::kAuxBusType;
    query.nOwnerIndex = 0;
    query.ownerKind = BusStripIds::kStripParamCategory;
    // Arm one of the aux's parameters only: the bus counts as not armed, and the menu arms all.
    ASSERT_FALSE(pStrip->AreParamsArmed());
    // The same query narrowed to one parameter; the wide one is kept for asking about all of the
    // bus's parameters afterwards.
    CParamQuery one = query;
    one.paramId = PARAMKIND_Gain;
    ASSERT_EQ(S_OK, m_doc.m_pSeq->SetTrackParamsState(1, one));
    EXPECT_FALSE(pStrip->AreParamsArmed());
    // Arming through the song may already have marked the document, so the flag is cleared to
    // prove that the menu command sets it.
    m_doc.SetModifiedFlag(FALSE);
    EXPECT_TRUE(pStrip->OnContextCommand(ID_TRACK_AUTOMATION_ARM, CPoint(0, 0)));
    EXPECT_TRUE(pStrip->AreParamsArmed());
    // Starts at TRUE so that the check below passes only if the call really writes FALSE.
    BOOL bOff = TRUE;
    ASSERT_EQ(S_OK, m_doc.m_pSeq->IsAnyTrackParamStateOff(&bOff, query));
    EXPECT_FALSE(bOff);
    EXPECT_TRUE(m_doc.IsModified());
    // Toggled again: none armed.
    pStrip->OnContextCommand(ID_TRACK_AUTOMATION_ARM, CPoint(0, 0));
    EXPECT_FALSE(pStrip->AreParamsArmed());
    // The meter: shown, with the pane's meters on.
    pStrip->SetMeterShown(false, true);
    m_pPane->SetMetersOn(0);
    pStrip->OnContextCommand(ID_STRIP_BUS_METER, CPoint(0, 0));
    EXPECT_TRUE(pStrip->IsMeterShown());
    EXPECT_EQ(1, m_pPane->GetMetersOn());
    // Hiding: the strip goes and the pane hears the command.
    pStrip->OnContextCommand(ID_STRIP_HIDE, CPoint(0, 0));
    EXPECT_FALSE(pStrip->IsVisibleStrip());
    // The whole list is compared: the arm and meter commands were dealt with in the strip, and
    // hiding is the only one the pane was sent.
    EXPECT_EQ((std::vector<UINT>{ID_STRIP_HIDE}), m_pPane->commands);
}

TEST_F(TVBusStrips, APressAtTheHeadersLeftEndStartsAMove)
{
    for (CTVBusStrip* pStrip : {static_cast<CTVBusStrip*>(Main(0)), static_cast<CTVBusStrip*>(Aux(0))}) {
        EXPECT_EQ(CTVStripBase::kZoneHeader, pStrip->HitTest(5, 8));
        // The last column of the number box, so the whole width of the box counts as header and
        // not just its middle.
        EXPECT_EQ(CTVStripBase::kZoneHeader, pStrip->HitTest(CTVStripBase::kNumberBoxWidth - 1, 8));
        EXPECT_TRUE(pStrip->IsHeaderDragEnabled());
    }
}

TEST_F(TVBusStrips, TheSelectedEffectOpensInTheAuxOrMainForm)
{
    RegisterTestEffect();
    SetEffectPropsView([](CBaseDocument*, IUnknown* pEffect, const CFxInfo& info, int nForm) {
        ++g_shownEffect.nCount;
        g_shownEffect.nForm = nForm;
        g_shownEffect.strName = info.szName;
        EXPECT_NE(nullptr, pEffect);
    });
    g_shownEffect = {};
    auto* pMaster = new CAudFxMaster;
    ASSERT_TRUE(m_pAud->SetFxMaster(0, pMaster));
    pMaster->Release();
    // Main(0) was made before this master effect bus was set, so a new strip is made that binds to
    // its chain.
    std::unique_ptr<CTVBusStrip> pMain(CreateBusStrip(m_pPane, false, 0));
    ASSERT_NE(nullptr, pMain);
    struct Case { CTVBusStrip* pStrip; const char* pszName; int nForm; };
    const Case kCases[] = {{Aux(0), "Plate", kEffectPropsAuxForm}, {pMain.get(), "Limit", kEffectPropsMainForm}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.pszName);
        CTVFXChainControl* pBin = c.pStrip->GetEffectsBin();
        ASSERT_NE(nullptr, pBin->GetChain());
        // Nothing selected: nothing opens.
        const int nBefore = g_shownEffect.nCount;
        EXPECT_FALSE(c.pStrip->ShowSelectedEffect());
        EXPECT_EQ(nBefore, g_shownEffect.nCount);
        ASSERT_EQ(S_OK, InsertTestEffect(pBin->GetChain(), c.pszName));
        // The effect went straight into the chain, so the bin has nothing to select until this
        // hint binds it again.
        c.pStrip->OnUpdateHint(22);
        ASSERT_TRUE(pBin->SelectNext());
        EXPECT_TRUE(c.pStrip->ShowSelectedEffect());
        // Exactly one more call, so the effect is opened once and not again by the selection
        // itself.
        EXPECT_EQ(nBefore + 1, g_shownEffect.nCount);
        EXPECT_EQ(c.nForm, g_shownEffect.nForm);
        EXPECT_EQ(c.pszName, g_shownEffect.strName);
    }
    pMain->DestroyWindow();
}

TEST_F(TVBusStrips, OldLevelsAreConvertedForAVersionNineProject)
{
    // The version is set before the strips are made, because the old levels are converted during
    // creation.
    m_doc.m_pSeq->SetVersionText(0, "9.0");
    m_pAud->SetCurrentCtrlValue(1, kOldAuxSendControl, 127);
    m_pAud->SetCurrentCtrlValue(1, kOldAuxSendBalanceControl, 96);
    m_pAud->SetCurrentCtrlValue(OldMainBusLevelNumber(1), OldMainBusLevelControl(1), 103);
    // The main bus keeps its old level as two numbers. With 103 and 0 the volume comes out equal
    // to the aux's at 127, and the balance at 0, the end of its range and not the middle.
    m_pAud->SetCurrentCtrlValue(OldMainBusLevelNumber(1) + 1, OldMainBusLevelControl(1), 0);
    std::unique_ptr<CTVBusStrip> pAux(CreateBusStrip(m_pPane, true, 1));
    std::unique_ptr<CTVBusStrip> pMain(CreateBusStrip(m_pPane, false, 1));
    ASSERT_NE(nullptr, pAux);
    ASSERT_NE(nullptr, pMain);
    auto* pAuxStrip = static_cast<CTVAuxStrip*>(pAux.get());
    auto* pMainStrip = static_cast<CTVMainStrip*>(pMain.get());
    EXPECT_NEAR(OldAuxLevelToFader(127, 127), pAuxStrip->GetSendLevel()->GetValue(), 1e-6);
    EXPECT_EQ(0.0, pAuxStrip->GetReturnLevel()->GetValue());
    // The factor is 1/127, so an old value of 96 becomes about 0.756. Nothing is set for the
    // return, whose level is expected at 0 and whose balance in the middle.
    EXPECT_NEAR(96 * 0.007874016, pAuxStrip->GetSendBalance()->GetValue(), 1e-6);
    EXPECT_NEAR(0.5, pAuxStrip->GetReturnBalance()->GetValue(), 1e-6);
    EXPECT_NEAR(OldAuxLevelToFader(127, 127), pMainStrip->GetVolume()->GetValue(), 1e-6);
    EXPECT_EQ(0.0, pMainStrip->GetBalance()->GetValue());
    // A strip made again converts nothing more: the old values were given once.
    pAux->DestroyWindow();
    // A different old value, so a second conversion would move the slider away from the level for
    // 127.
    m_pAud->SetCurrentCtrlValue(1, kOldAuxSendControl, 64);
    pAux.reset(CreateBusStrip(m_pPane, true, 1));
    ASSERT_NE(nullptr, pAux);
    EXPECT_NEAR(OldAuxLevelToFader(127, 127), static_cast<CTVAuxStrip*>(pAux.get())->GetSendLevel()->GetValue(), 1e-6);
    pAux->DestroyWindow();
    pMain->DestroyWindow();
    // Version 10 changes nothing: the sliders keep their parameters' values.
    m_doc.m_pSeq->SetVersionText(0, "10.0");
    // An old value of 0 would pull the return down if it were converted. The pane's own strip
    // shows the same parameter and serves as the value to keep.
    m_pAud->SetCurrentCtrlValue(2, kOldAuxReturnControl, 0);
    std::unique_ptr<CTVBusStrip> pNew(CreateBusStrip(m_pPane, true, 2));
    ASSERT_NE(nullptr, pNew);
    EXPECT_NEAR(Aux(2)->GetReturnLevel()->GetValue(), static_cast<CTVAuxStrip*>(pNew.get())->GetReturnLevel()->GetValue(),
                1e-9);
    pNew->DestroyWindow();
}

TEST_F(TVBusStrips, AStripWhoseConversionFailsIsNotKept)
{
    m_doc.m_pSeq->SetVersionText(0, "9.0");
    const int nStrips = CTVStripBase::GetStripCount();
    // Creation takes over the strip it is given and deletes it on failure, so the caller has
    // nothing to free and the strip count returns to where it was.
    EXPECT_EQ(nullptr, CreateBusStripWindow(new CFailingAuxStrip(m_pPane, 1)));
    EXPECT_EQ(nStrips, CTVStripBase::GetStripCount());
    // The same strip of a current project converts nothing and is kept.
    m_doc.m_pSeq->SetVersionText(0, "10.0");
    // ConvertOldLevels still returns E_FAIL for this strip, so being kept shows that its result
    // does not count for a current project.
    std::unique_ptr<CTVBusStrip> pStrip(CreateBusStripWindow(new CFailingAuxStrip(m_pPane, 1)));
    ASSERT_NE(nullptr, pStrip);
    EXPECT_NE(nullptr, pStrip->GetSafeHwnd());
    pStrip->DestroyWindow();
}
