// The hardware bus strip offscreen against the simulated mixer's buses, through the program's
// MIDI hardware-mixer system, in a console window of the test's own with an automation document:
// layouts by channel count, faders from volume and balance, what moving them sends, refusals and
// failed reads, focus order, mute clicks, automation moving the hardware and the inserts'
// property view.
#include <gtest/gtest.h>

#include <QtTest/QTest>

#include <memory>
#include <string>
#include <vector>

#include "console/GainTaper.h"
#include "console/ui/QrvxBusStrip.h"
#include "platform/audioengine/AudAutomationDoc.h"
#include "platform/audioengine/AudFx.h"
#include "platform/audioengine/AutomationInterfaces.h"
#include "platform/ui/WinDefs.h"
#include "plugins/FxDragBlock.h"
#include "uikit/ui/EffectPropsHooks.h"
#include "QrvxConsoleUiTest.h"

namespace {

using namespace QrvxProtocol;

// Exercises the hardware bus strip against a simulated mixer, checking both what the strip shows
// and what the mixer receives. The fixture describes four buses, and MakeStrip builds a strip over
// one of them inside a bare console window that also supplies the automation document. A test then
// drives the strip as a user or as automation would, pumps the UI events, and compares the
// controls with the mixer's own state and its log of received messages. Strips have to go before
// the console window, and the window before the mixer system, which is the order TearDown keeps.
constexpr GUID kReverbClass = {0xFEED0001u, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};

CStrip Bus(const char* pszName, int nChannels, BYTE nFeatures)
{
    // The volume range runs from 0.1 to 2.0 with the bus at gain 1.0. The balance tests depend on
    // its span of 1.9, so changing either end changes the gains they expect.
    CStrip bus;
    bus.strName = pszName;
    bus.id = {0xB0500000u + static_cast<DWORD>(bus.strName.size()), 7, 7, {1, 2, 3, 4, 5, 6, 7, 8}};
    // A four-channel bus ends up with nChannels 2 and nMeterChannels 4. The layout test expects
    // such a bus to be mono while a real two-channel bus is stereo, so the unclamped meter count
    // is what separates them.
    bus.nChannels = std::min(nChannels, 2);
    bus.nMeterChannels = nChannels;
    bus.nFeatures = nFeatures;
    bus.fVolumeMin = 0.1f;
    bus.fVolumeMax = 2.0f;
    bus.fVolume = 1.0f;
    return bus;
}

// The console window the strips live in: it lays nothing out and records the menus asked for.
class CBusTestConsole final : public CWnd, public CConsoleStripHost
{
public:
    // Create hands over a reference that this console keeps until its destructor releases it.
    CBusTestConsole() { CAudAutomationDoc::Create(&m_pDoc); }
    ~CBusTestConsole() override { m_pDoc->Release(); }

    CWnd* GetConsoleWindow() override { return this; }
    int GetLineHeight() override { return 13; }
    CFont* GetConsoleFont() override { return nullptr; }
    int GetStripOffset(CBaseConsoleStrip*) override { return 0; }
    void ShowStripMenu(CBaseConsoleStrip*, int, int) override { ++nStripMenus; }
    void ShowControlMenu(CBaseConsoleControl* pControl, int, int, BOOL) override { controlMenus.push_back(pControl); }
    HRESULT GetAutomationDocument(IUnknown** ppDoc) override
    {
        *ppDoc = m_pDoc;
        // The caller gets a reference of its own and must release it; the console's stays
        // untouched.
        m_pDoc->AddRef();
        return S_OK;
    }
    // Counts the calls instead of acting on them, so a test can prove that an action did or did
    // not touch the project.
    void MarkDocumentModified() override { ++nModified; }

    int nModified = 0;
    int nStripMenus = 0;
    std::vector<CBaseConsoleControl*> controlMenus;

private:
    IAutomationDoc* m_pDoc = nullptr;
};

// A bus whose volume cannot be read; everything else is the real bus's.
class CUnreadableVolumeBus final : public CUnknownImpl<IQrvxBus>
{
public:
    explicit CUnreadableVolumeBus(IQrvxBus* pBus) : m_pBus(pBus) { m_pBus->AddRef(); }
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        // Requests for the bus or its meter source stay on this wrapper, so a caller cannot reach
        // the readable volume through them. Other interfaces come from the real bus.
        if (riid == IID_IQrvxBus || riid == IID_IQrvxMeterSource || riid == IID_IUnknown) {
            *ppv = static_cast<IQrvxBus*>(this);
            AddRef();
            return S_OK;
        }
        return m_pBus->QueryInterface(riid, ppv);
    }
    HRESULT GetState(DWORD* p) override { return m_pBus->GetState(p); }
    HRESULT GetIndex(int* p) override { return m_pBus->GetIndex(p); }
    HRESULT GetId(GUID* p) override { return m_pBus->GetId(p); }
    HRESULT GetChannelCount(int* p) override { return m_pBus->GetChannelCount(p); }
    HRESULT SetPan(float f) override { return m_pBus->SetPan(f); }
    HRESULT GetPan(float* p) override { return m_pBus->GetPan(p); }
    HRESULT GetVolumeRange(float* a, float* b) override { return m_pBus->GetVolumeRange(a, b); }
    // The one call that fails. The range can still be read and the volume still be set, so a strip
    // learns everything about the volume except its present value.
    HRESULT GetVolume(float*) override { return E_FAIL; }
    HRESULT SetVolume(float f) override { return m_pBus->SetVolume(f); }
    HRESULT GetMute(int* p) override { return m_pBus->GetMute(p); }
    HRESULT SetMute(int n) override { return m_pBus->SetMute(n); }
    HRESULT GetPhase(int* p) override { return m_pBus->GetPhase(p); }
    HRESULT SetPhase(int n) override { return m_pBus->SetPhase(n); }
    HRESULT GetAttenuatorRange(float* a, float* b) override { return m_pBus->GetAttenuatorRange(a, b); }
    HRESULT GetAttenuator(float* p) override { return m_pBus->GetAttenuator(p); }
    HRESULT SetAttenuator(float f) override { return m_pBus->SetAttenuator(f); }
    HRESULT SetMetering(BOOL b) override { return m_pBus->SetMetering(b); }
    HRESULT GetMetering(BOOL* p) override { return m_pBus->GetMetering(p); }
    HRESULT ReadLevels(int n, float* p, int* pn) override { return m_pBus->ReadLevels(n, p, pn); }

private:
    // Being private, the destructor can be reached through Release alone, so the object must be
    // made with new. It gives back the reference taken on the real bus in the constructor.
    ~CUnreadableVolumeBus() override { m_pBus->Release(); }
    IQrvxBus* m_pBus;
};

// What the property-view hook was asked.
struct CShownProps
{
    int nCalls = 0;
    CFxInfo info;
    int nOwnerKind = -1;
};
// Global because the hook is a plain function with no object to write to. A test that installs the
// hook resets this first.
CShownProps g_shown;

BOOL RecordShow(CBaseDocument*, IUnknown* pEffect, const CFxInfo& info, int nOwnerKind)
{
    ++g_shown.nCalls;
    g_shown.info = info;
    g_shown.nOwnerKind = nOwnerKind;
    // The hook is handed a reference to the effect and has to release it; without this the
    // insert's effect would stay alive after the test.
    pEffect->Release();
    return TRUE;
}

// Fixture that owns the console window and the strips made in it, with helpers that look at both
// ends: the strip's controls and the simulated mixer behind them.
class QrvxBusStripTest : public CQrvxConsoleUiTest
{
protected:
    // Indices into the bus list built in MixerDescription, in the same order. They go unchanged to
    // the bus enumerator, to MixerBus and into the address of a level report, so a bus inserted in
    // the list needs its place here too.
    enum { kMain, kAux, kNoBalance, kQuad };

    CDescription MixerDescription() const override
    {
        CDescription d;
        CStrip main = Bus("Main", 2, kHasMute | kHasPhase | kHasBalance | kHasInserts);
        // Puts the right side at 1.0 - 0.5 * 1.9 = 0.05 while the left stays at 1.0, so the two
        // faders start apart.
        main.fBalance = -0.5f;
        CInsert reverb;
        reverb.clsid = kReverbClass;
        reverb.strDescription = "Reverb by Test";
        reverb.strName = "Hall Reverb";
        reverb.params = {{"Mix", 0, 1, 0.5f, 0.5f}};
        main.inserts = {reverb};
        CStrip aux = Bus("Aux", 1, kHasMute | kHasPhase);
        // Muted and attenuated from the start, so a strip that pushed its own defaults on creation
        // would visibly change this bus.
        aux.nMute = 1;
        aux.fAttenuator = 0.5f;
        // Wide has two channels but no balance, which separates the stereo layout from the balance
        // feature.
        d.buses = {main, aux, Bus("Wide", 2, kHasMute), Bus("Quad", 4, kHasMute | kHasPhase)};
        return d;
    }
    void SetUp() override
    {
        // The base comes first: it prepares the UI layer and resources that the window needs and
        // creates the system the strips are built over.
        CQrvxConsoleUiTest::SetUp();
        ASSERT_TRUE(m_console.CreateEx(0, nullptr, "console", WS_POPUP | WS_VISIBLE, CRect(0, 0, 500, 500), nullptr, 0));
    }
    void TearDown() override
    {
        // Strips are children of the console window and were given the mixer system, so they are
        // destroyed while both still exist. The base call at the end drops the system.
        m_strips.clear();
        m_console.DestroyWindow();
        // Removes RecordShow, so that later tests in the same process do not land in it.
        SetPlugInPropsHooks(nullptr, nullptr);
        CQrvxConsoleUiTest::TearDown();
    }

    // Fetches bus n by skipping n entries of a fresh enumerator, so index 0 is the first bus. The
    // enumerator is released here and the bus outlives it.
    ComPtr<IQrvxBus> BusObject(int n)
    {
        IEnumQrvxBuses* pEnum = nullptr;
        EXPECT_EQ(S_OK, m_pSystem->EnumBuses(&pEnum));
        pEnum->Skip(static_cast<ULONG>(n));
        IQrvxBus* pBus = nullptr;
        pEnum->Next(1, &pBus, nullptr);
        pEnum->Release();
        return ComPtr<IQrvxBus>(pBus);
    }
    // The strip of bus n (or of pBus standing for it), made as the hardware console makes it.
    CConsoleQrvxBusStrip& MakeStrip(int n, IQrvxBus* pBus = nullptr)
    {
        ComPtr<IQrvxBus> pReal = BusObject(n);
        auto pStrip = std::make_unique<CConsoleQrvxBusStrip>(&m_console, nullptr, pBus ? pBus : pReal.get(),
                                                             m_pSystem.get(), n);
        EXPECT_TRUE(pStrip->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 40, 400), &m_console, 0));
        EXPECT_TRUE(pStrip->CreateControls(TRUE));
        // Lets work queued by the creation finish before a test looks at the controls or the
        // message log.
        PumpUiEvents();
        // The vector holds pointers, so a reference returned earlier stays valid when a later call
        // makes the vector grow. Tests rely on this when they use two strips at once.
        m_strips.push_back(std::move(pStrip));
        return *m_strips.back();
    }
    // Returns a copy of the simulated mixer's present state, not of what the strip shows. Call it
    // again after a change, since an earlier copy does not follow.
    CStrip MixerBus(int n) const { return m_pMixer->GetDescription().buses[static_cast<std::size_t>(n)]; }
    // Counts the set messages for one parameter across the whole log, whatever bus they address.
    // Call ClearReceived first to count from a known point.
    int SetsOf(BYTE nParam) const
    {
        int nCount = 0;
        for (const CMessage& m : m_pMixer->Received())
            nCount += m.nCommand == kSet && m.address.nParam == nParam ? 1 : 0;
        return nCount;
    }
    // The user's move of a fader: the value the fader reports for the strip to push.
    static void UserMoves(CZentConsoleFader& fader, float fPosition)
    {
        fader.SetValue(fPosition, kChangeToPush);
        // The tests read the mixer straight after a move, so queued work has to run here.
        PumpUiEvents();
    }

    // The value of the parameter the control is bound to (normalised).
    static double ParamValue(CZentConsoleControl& control)
    {
        CWidgetParamConnection* pConnection = nullptr;
        IAutomationParam* pParam = nullptr;
        // Stays at -1 if a step of the chain fails. That lies outside the normalised range of 0 to
        // 1, so a failure cannot pass for a real value.
        double dValue = -1.0;
        if (SUCCEEDED(control.GetConnection(&pConnection)) && SUCCEEDED(pConnection->GetParam(&pParam)) && pParam) {
            pParam->GetValue(&dValue);
            pParam->Release();
        }
        if (pConnection)
            pConnection->Release();
        return dValue;
    }
    // The fader hears the key while it is held, as the user holds it.
    static void PressTab(CWnd& fader)
    {
        QTest::keyPress(fader.GetSafeWidget(), Qt::Key_Tab);
        PumpUiEvents();
        // The press may already have moved the focus, so the release goes to the window that has
        // it now, and to the fader only if none has.
        QTest::keyRelease(CWnd::GetFocus() ? CWnd::GetFocus()->GetSafeWidget() : fader.GetSafeWidget(), Qt::Key_Tab);
        PumpUiEvents();
    }

    // Declared before m_strips, so it is destroyed after them even if TearDown did not clear the
    // list.
    CBusTestConsole m_console;
    std::vector<std::unique_ptr<CConsoleQrvxBusStrip>> m_strips;
};

TEST_F(QrvxBusStripTest, TwoChannelsMakeTheStereoLayoutAndAnyOtherCountTheMonoOne)
{
    struct CCase
    {
        int nBus;
        bool bStereo;
    };
    // Quad is the telling case: it has more than two channels and still gets the single fader and
    // the narrow meter.
    for (const CCase& c : {CCase{kMain, true}, CCase{kAux, false}, CCase{kNoBalance, true}, CCase{kQuad, false}}) {
        SCOPED_TRACE(c.nBus);
        CConsoleQrvxBusStrip& strip = MakeStrip(c.nBus);
        EXPECT_EQ(c.bStereo ? 102 : 53, strip.GetStripRect().Width());
        EXPECT_TRUE(strip.GetLeftFader().GetSafeHwnd());
        EXPECT_EQ(c.bStereo, strip.GetRightFader().GetSafeHwnd() != nullptr);
        // Label 1219 belongs to the left fader and 1220 to the right one, so the second exists in
        // the stereo layout alone.
        EXPECT_TRUE(strip.FindControlInfo(1219));
        EXPECT_EQ(c.bStereo, strip.FindControlInfo(1220) != nullptr);
        ASSERT_TRUE(strip.GetMeter());
        CRect rcMeter;
        strip.GetMeter()->GetWindowRect(&rcMeter);
        EXPECT_EQ(c.bStereo ? 32 : 16, rcMeter.Width());
        std::vector<CBaseConsoleControl*> faders;
        strip.AddFaderControls(faders);
        EXPECT_EQ(c.bStereo ? 3u : 2u, faders.size());
        // The volume scale: nine marks in decibels.
        ASSERT_EQ(9u, strip.GetLeftFader().GetMarks().size());
        EXPECT_EQ(CString("dB"), strip.GetLeftFader().GetTitle());
        EXPECT_EQ(CString("-60"), strip.GetLeftFader().GetMarks()[0].strText);
    }
}

TEST_F(QrvxBusStripTest, MakingTheStripKeepsTheHardwaresValues)
{
    // Drops the messages of the start-up, so that the count below covers the making of the strip
    // and nothing else.
    m_pMixer->ClearReceived();
    CConsoleQrvxBusStrip& strip = MakeStrip(kAux);
    EXPECT_EQ(0, m_pMixer->CountReceived(kSet));
    EXPECT_EQ(0, m_console.nModified);
    EXPECT_EQ(1, MixerBus(kAux).nMute);
    EXPECT_FLOAT_EQ(1.0f, strip.GetControl(kStripMute)->GetValue());
    EXPECT_FLOAT_EQ(GainToMixerPosition(0.5f), strip.GetAttenuator().GetValue());
    // A gain of 0.5 is 20 * log10(0.5), about -6.02 dB, which the label rounds to -6dB.
    EXPECT_EQ(CString("-6dB"), strip.GetLabelText(546));
}

TEST_F(QrvxBusStripTest, AStereoBusShowsItsBalanceOnTheQuieterFader)
{
    CConsoleQrvxBusStrip& strip = MakeStrip(kMain);
    // Position 104 is gain 1.0, or 0 dB. The negative balance leaves the left side at the full
    // volume and lowers the right to 1.0 - 0.5 * 1.9 = 0.05, which is below the bus's own minimum
    // of 0.1.
    EXPECT_FLOAT_EQ(104.0f, strip.GetLeftFader().GetValue());
    EXPECT_FLOAT_EQ(GainToMixerPosition(0.05f), strip.GetRightFader().GetValue());
    EXPECT_EQ(CString("0dB"), strip.GetLabelText(1219));
    CString strRight;
    // The expected text comes from the same formatter and position, so this checks that label and
    // fader agree, not the wording of the decibels.
    FormatDecibels(strRight, MixerPositionToDb(GainToMixerPosition(0.05f)), TRUE);
    EXPECT_EQ(strRight, strip.GetLabelText(1220));
    EXPECT_EQ(CString("Main"), strip.GetName());
}

TEST_F(QrvxBusStripTest, RaisingTheRightFaderSendsItsGainAndABalanceToTheRight)
{
    CConsoleQrvxBusStrip& strip = MakeStrip(kMain);
    m_pMixer->ClearReceived();
    // Taken after the strip is made, so that only the move below counts.
    const int nModified = m_console.nModified;
    UserMoves(strip.GetRightFader(), GainToMixerPosition(1.5f));
    // The bus volume is the louder of the two faders: the right now stands at 1.5 and the left at
    // 1.0. The tolerance allows for the way from gain to fader position and back.
    EXPECT_NEAR(1.5f, MixerBus(kMain).fVolume, 1e-3);
    // The balance is the distance between the sides over the volume span: 0.5 / 1.9, about 0.263,
    // positive because the right is louder.
    EXPECT_NEAR((1.5f - 1.0f) / 1.9f, MixerBus(kMain).fBalance, 1e-3);
    EXPECT_EQ(1, SetsOf(kParamVolume));
    EXPECT_EQ(1, SetsOf(kParamBalance));
    EXPECT_GT(m_console.nModified, nModified);

    // Without a balance the volume alone goes out.
    CConsoleQrvxBusStrip& wide = MakeStrip(kNoBalance);
    m_pMixer->ClearReceived();
    UserMoves(wide.GetRightFader(), GainToMixerPosition(1.5f));
    EXPECT_NEAR(1.5f, MixerBus(kNoBalance).fVolume, 1e-3);
    EXPECT_EQ(1, SetsOf(kParamVolume));
    EXPECT_EQ(0, SetsOf(kParamBalance));
}

TEST_F(QrvxBusStripTest, ARefusedWriteLeavesControlsAndProjectAsTheyWere)
{
    CConsoleQrvxBusStrip& strip = MakeStrip(kAux);
    const int nModified = m_console.nModified;
    const double dParam = ParamValue(strip.GetLeftFader());
    // The last argument limits the refusal to one set message, which is why the same move succeeds
    // further down.
    m_pMixer->SetAnswer(kSet, CSimulatedMixer::kRefuse, E_FAIL, 1);
    UserMoves(strip.GetLeftFader(), GainToMixerPosition(0.5f));
    EXPECT_FLOAT_EQ(1.0f, MixerBus(kAux).fVolume);
    // The fader, its label, the parameter and the modified count must all fall back together. A
    // parameter left at the new value would make the automation disagree with the hardware.
    EXPECT_DOUBLE_EQ(dParam, ParamValue(strip.GetLeftFader()));
    EXPECT_FLOAT_EQ(104.0f, strip.GetLeftFader().GetValue());
    EXPECT_EQ(CString("0dB"), strip.GetLabelText(1219));
    EXPECT_EQ(nModified, m_console.nModified);

    // Accepted, it goes through.
    UserMoves(strip.GetLeftFader(), GainToMixerPosition(0.5f));
    EXPECT_NEAR(0.5f, MixerBus(kAux).fVolume, 1e-3);
    EXPECT_NE(dParam, ParamValue(strip.GetLeftFader()));
    EXPECT_EQ(nModified + 1, m_console.nModified);
}

TEST_F(QrvxBusStripTest, AnUnreadableVolumeDisablesTheFaderAndItsLabelReadsNotAvailable)
{
    ComPtr<IQrvxBus> pReal = BusObject(kAux);
    auto* pUnreadable = new CUnreadableVolumeBus(pReal.get());
    CConsoleQrvxBusStrip& strip = MakeStrip(kAux, pUnreadable);
    // Gives up the test's own reference; from here the references taken by the strip keep the
    // wrapper alive.
    pUnreadable->Release();
    EXPECT_FALSE(strip.GetLeftFader().IsWindowEnabled());
    EXPECT_EQ(CString("n/a"), strip.GetLabelText(1219));
    // The rest of the strip works.
    EXPECT_TRUE(strip.GetAttenuator().IsWindowEnabled());
    EXPECT_EQ(CString("-6dB"), strip.GetLabelText(546));
}

TEST_F(QrvxBusStripTest, TabStopsAtTheLastFaderAndShiftTabAtTheMute)
{
    CConsoleQrvxBusStrip& strip = MakeStrip(kMain);
    // The qualified call runs the base window's SetFocus directly, passing by a version the fader
    // class may have.
    strip.GetLeftFader().CWnd::SetFocus();
    PressTab(strip.GetLeftFader());
    EXPECT_EQ(&strip.GetRightFader(), CWnd::GetFocus());
    PressTab(strip.GetRightFader());
    // The second Tab has nowhere further to go, so the focus stays on the right fader instead of
    // leaving the strip or wrapping round.
    EXPECT_EQ(&strip.GetRightFader(), CWnd::GetFocus());

    // A click on the mute switches it and marks it; Shift+Tab from there stays.
    const CRect rcMute = strip.FindControlInfo(kStripMute)->rect;
    QTest::mouseClick(strip.GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(rcMute.left + 3, rcMute.top + 3));
    PumpUiEvents();
    EXPECT_EQ(1, MixerBus(kMain).nMute);
    ASSERT_TRUE(strip.FindControlInfo(kStripMute)->bFocused);
    QTest::keyClick(strip.GetSafeWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    PumpUiEvents();
    EXPECT_TRUE(strip.FindControlInfo(kStripMute)->bFocused);
    // The window focus stays on the strip while the bFocused mark tells which of its drawn
    // controls the keys act on.
    EXPECT_EQ(&strip, CWnd::GetFocus());
    // Tab goes on to the phase; Enter switches it.
    QTest::keyClick(strip.GetSafeWidget(), Qt::Key_Tab);
    PumpUiEvents();
    EXPECT_TRUE(strip.FindControlInfo(kStripPhase)->bFocused);
    QTest::keyClick(strip.GetSafeWidget(), Qt::Key_Return);
    PumpUiEvents();
    EXPECT_EQ(1, MixerBus(kMain).nPhase);
}

TEST_F(QrvxBusStripTest, TheMeterShowsTheHardwaresLevelsAndPeaksOnlyModeItsLights)
{
    CConsoleQrvxBusStrip& strip = MakeStrip(kMain);
    CConsoleQrvxBusStrip& mono = MakeStrip(kAux);
    ASSERT_EQ(S_OK, BusObject(kMain)->SetMetering(TRUE));
    ASSERT_TRUE(m_pMixer->ReportLevels({kTargetBus, kMain, 0, 0, 0}, {0.5f, 0.25f}));
    // Lets the level report travel from the simulated mixer into the system before the strip reads
    // it.
    Settle();
    ASSERT_TRUE(strip.GetMeter());
    // Read before UpdateMeters, because the meter takes up new levels in that call and not when
    // the report arrives.
    const float fFloor = strip.GetMeter()->GetLevel(0);
    strip.UpdateMeters();
    EXPECT_GT(strip.GetMeter()->GetLevel(0), fFloor);
    // The left was reported at 0.5 and the right at 0.25, so swapped channels would fail here.
    EXPECT_GT(strip.GetMeter()->GetLevel(0), strip.GetMeter()->GetLevel(1));

    for (CConsoleQrvxBusStrip* pStrip : {&strip, &mono})
        pStrip->SetPeaksOnlyMetering(TRUE);
    // Peaks-only mode removes the meter, so GetMeter has to be tested for null while it is on. The
    // mono strip gets a single light, and its second is null.
    EXPECT_FALSE(strip.GetMeter());
    EXPECT_TRUE(strip.GetPeakLight(0) && strip.GetPeakLight(1));
    EXPECT_TRUE(mono.GetPeakLight(0));
    EXPECT_FALSE(mono.GetPeakLight(1));
    // Updating must also work while there is no meter, with the lights taking the levels.
    strip.UpdateMeters();
    strip.SetPeaksOnlyMetering(FALSE);
    EXPECT_TRUE(strip.GetMeter());
    EXPECT_FALSE(strip.GetPeakLight(0));
}

TEST_F(QrvxBusStripTest, AutomationOfTheVolumeMovesTheHardware)
{
    CConsoleQrvxBusStrip& strip = MakeStrip(kAux);
    CWidgetParamConnection* pConnection = nullptr;
    ASSERT_EQ(S_OK, strip.GetLeftFader().GetConnection(&pConnection));
    IAutomationParam* pParam = nullptr;
    ASSERT_EQ(S_OK, pConnection->GetParam(&pParam));
    IAutomationParamLinks* pLinks = nullptr;
    ASSERT_EQ(S_OK, pParam->QueryInterface(IID_IAutomationParamLinks, reinterpret_cast<void**>(&pLinks)));
    float fLow = 0.0f;
    float fHigh = 0.0f;
    strip.GetLeftFader().GetRange(&fLow, &fHigh);
    const float fTarget = GainToMixerPosition(0.5f);
    // SetValueFrom wants a normalised value, so the fader position is mapped to (position - low) /
    // (high - low): the low end gives 0 and the high end 1.
    ASSERT_EQ(S_OK, pLinks->SetValueFrom(nullptr, (fTarget - fLow) / (fHigh - fLow)));
    PumpUiEvents();
    // The change entered at the parameter, not at the fader, yet it must reach the mixer and bring
    // the fader along.
    EXPECT_NEAR(0.5f, MixerBus(kAux).fVolume, 1e-3);
    EXPECT_NEAR(fTarget, strip.GetLeftFader().GetValue(), 1e-3);
    pLinks->Release();
    pParam->Release();
    pConnection->Release();
}

TEST_F(QrvxBusStripTest, DoubleClickOnASelectedInsertOpensItsPropertyView)
{
    // Clears what an earlier run of the test in the same process may have recorded.
    g_shown = {};
    SetPlugInPropsHooks(&RecordShow, nullptr);
    CConsoleQrvxBusStrip& strip = MakeStrip(kMain);
    CPatchPointCtrlEx& inserts = strip.GetInserts();
    ASSERT_EQ(1, inserts.GetItemCount());
    const RECT& rc = inserts.GetItem(0).rc;
    const QPoint row(rc.left + 6, (rc.top + rc.bottom) / 2);
    // The first click selects the row; the double click then opens the view of an insert that is
    // already selected.
    QTest::mouseClick(inserts.GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, row);
    QTest::mouseDClick(inserts.GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, row);
    PumpUiEvents();
    // Exactly one call: neither the selecting click nor the second half of the double click may
    // open the view again.
    ASSERT_EQ(1, g_shown.nCalls);
    EXPECT_EQ(2u, g_shown.info.dwVersion);
    EXPECT_EQ(kReverbClass, g_shown.info.clsid);
    EXPECT_EQ(CString("Hall Reverb"), GetFxInfoName(g_shown.info));
    EXPECT_EQ(GUID_NULL, g_shown.info.instanceId);
    EXPECT_EQ(kEffectOwnerOther, g_shown.nOwnerKind);
}

}   // namespace
