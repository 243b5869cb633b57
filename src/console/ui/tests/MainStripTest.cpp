// The main strip in the console of a project: the volume fader's decibel scale, the volume and
// balance on the bus's parameters, following the bus the strip shows, its colour and sections,
// and the output routing and the meter checked on what the engine renders.
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "console/ui/AppStrips.h"
#include "console/ui/tests/ConsoleProjectFixture.h"
#include "foundation/ParamFormat.h"
#include "platform/audioengine/AudAutomationDoc.h"
#include "platform/audioengine/AudAutomationParam.h"
#include "platform/audioengine/AudChannels.h"
#include "platform/audioengine/AudDevice.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFileImport.h"
#include "platform/audioengine/AudFx.h"
#include "platform/audioengine/AudStreamer.h"
#include "platform/audioengine/AudTrack.h"
#include "platform/audioengine/AudTransport.h"
#include "platform/audioengine/AutomationInterfaces.h"
#include "platform/audioengine/DocParamCollection.h"
#include "automation/WidgetParamConnection.h"
#include "platform/base/CodePage.h"

namespace {

class MainStripTest : public CConsoleProjectTest
{
protected:
    // The console of a song with one MIDI track and its first main strip; null without one.
    CMainStrip* OpenMainStrip()
    {
        MakeSong(1);
        m_pView = Open();
        return m_pView ? FirstMain(m_pView) : nullptr;
    }
    CMainStrip* FirstMain(CZentConsoleView* pView)
    {
        for (CBaseConsoleStrip* pStrip : pView->GetLaidOutStrips()) {
            if (pStrip->GetKind() == kMainBusStrip)
                return dynamic_cast<CMainStrip*>(pStrip);
        }
        return nullptr;
    }
    // The value of the bus's parameter, -1 when the song has none.
    double BusParam(CZentConsoleView* pView, int nBus, REFGUID paramId)
    {
        CAudAutomationParam* pParam = FindBusParam(pView, nBus, paramId);
        double d = -1.0;
        if (pParam)
            pParam->GetValue(&d);
        return d;
    }
    CAudAutomationParam* FindBusParam(CZentConsoleView* /*pView*/, int nBus, REFGUID paramId)
    {
        return FindEngineParam(kMainBusOwnerClass, nBus, paramId);
    }

    CZentConsoleView* m_pView = nullptr;   // the console OpenMainStrip opened
};

}   // namespace

TEST_F(MainStripTest, TheVolumeFaderCarriesThirteenDecibelMarksWithUnityAt101)
{
    CMainStrip* pMain = OpenMainStrip();
    ASSERT_NE(nullptr, pMain);
    auto* pFader = dynamic_cast<CZentConsoleFader*>(pMain->GetControl(kStripVolume));
    ASSERT_NE(nullptr, pFader);
    EXPECT_EQ("dB", std::string(pFader->GetTitle()));
    EXPECT_FLOAT_EQ(101.0f, pFader->GetDefault());
    const std::vector<std::string> labels = {"\xE2\x88\x92\xE2\x88\x9E", "", "-40", "", "-20", "", "-10", "", "-6", "-3", "0", "3", "6"};
    const auto& marks = pFader->GetMarks();
    ASSERT_EQ(labels.size(), marks.size());
    for (size_t i = 0; i < marks.size(); ++i) {
        EXPECT_EQ(labels[i], std::string(marks[i].strText)) << i;
        EXPECT_EQ(marks[i].fValue, static_cast<float>(static_cast<int>(marks[i].fValue))) << "whole positions";
        if (i > 0) {
            EXPECT_LT(marks[i - 1].fValue, marks[i].fValue) << i;
        }
    }
    EXPECT_FLOAT_EQ(0.0f, marks.front().fValue);
    EXPECT_FLOAT_EQ(101.0f, marks[10].fValue);
    EXPECT_LE(marks.back().fValue, 127.0f);
    EXPECT_EQ(pMain->GetControl(kStripBalance), pMain->GetControl(kStripBalance));
    EXPECT_EQ(nullptr, pMain->GetControl(kMainOutputField));
}

// The fader and the balance set the bus's volume and balance parameters; a value the parameter
// moved the control to is not pushed back, and the parameter moves the control.
TEST_F(MainStripTest, TheVolumeAndBalanceDriveTheBusParameters)
{
    CMainStrip* pMain = OpenMainStrip();
    ASSERT_NE(nullptr, pMain);
    CZentConsoleView* pView = m_pView;
    const int nBus = pMain->GetStripNumber();
    struct CCase
    {
        int nControlId;
        GUID paramId;
    } cases[] = {{kStripVolume, PARAMKIND_AudioVolume}, {kStripBalance, PARAMKIND_AudioPan}};
    for (const CCase& c : cases) {
        auto* pControl = dynamic_cast<CZentConsoleControl*>(pMain->GetControl(c.nControlId));
        ASSERT_NE(nullptr, pControl);
        ASSERT_TRUE(pControl->IsConnected()) << c.nControlId;
        ASSERT_NE(nullptr, FindBusParam(pView, nBus, c.paramId)) << c.nControlId;
        // The connection is named as the parameter description service names the parameter.
        CWidgetParamConnection* pConnection = nullptr;
        ASSERT_EQ(S_OK, pControl->GetConnection(&pConnection));
        LPWSTR pszLabel = nullptr;
        ASSERT_EQ(S_OK, pConnection->GetLabel(&pszLabel));
        pConnection->Release();
        const CString strLabel(Utf16ToUtf8(pszLabel).c_str());
        CoTaskMemFree(pszLabel);
        EXPECT_FALSE(strLabel.IsEmpty());
        EXPECT_EQ(CZentConsoleStrip::GetParameterName(c.paramId), strLabel);

        m_pDoc->SetModifiedFlag(FALSE);
        pControl->SetValue(32.0f, kChangeToPush);
        PumpUiEvents();
        EXPECT_NEAR(32.0 / 127.0, BusParam(pView, nBus, c.paramId), 1e-6) << c.nControlId;
        EXPECT_TRUE(m_pDoc->IsModified()) << c.nControlId;

        pControl->SetValue(90.0f, kChangeByParameter);
        PumpUiEvents();
        EXPECT_NEAR(32.0 / 127.0, BusParam(pView, nBus, c.paramId), 1e-6) << "not pushed back";

        ASSERT_EQ(S_OK, FindBusParam(pView, nBus, c.paramId)->SetValue(0, 0.5));
        PumpUiEvents();
        EXPECT_FLOAT_EQ(63.5f, pControl->GetValue()) << c.nControlId;
    }
    pMain->ApplyVolume(127.0f, CMainStrip::kPlayOutput | CMainStrip::kShowOutput);
    EXPECT_NEAR(1.0, BusParam(pView, nBus, PARAMKIND_AudioVolume), 1e-6);
    EXPECT_FLOAT_EQ(127.0f, pMain->GetControl(kStripVolume)->GetValue());
    pMain->ApplyBalance(0.0f, CMainStrip::kShowOutput);
    EXPECT_NEAR(0.5, BusParam(pView, nBus, PARAMKIND_AudioPan), 1e-6) << "shown only";

    // A drag of the fader moves the bus's volume with it.
    auto* pFader = dynamic_cast<CZentConsoleFader*>(pMain->GetControl(kStripVolume));
    ASSERT_NE(nullptr, pFader);
    QWidget* pWidget = pFader->GetSafeWidget();
    const int nThumb = pFader->GetThumbPos();
    QTest::mousePress(pWidget, Qt::LeftButton, Qt::NoModifier, QPoint(8, nThumb));
    QTest::mouseMove(pWidget, QPoint(8, nThumb + 60));
    QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, QPoint(8, nThumb + 60));
    PumpUiEvents();
    EXPECT_LT(pFader->GetValue(), 127.0f);
    EXPECT_NEAR(pFader->GetValue() / 127.0, BusParam(pView, nBus, PARAMKIND_AudioVolume), 1e-6);
}

// Showing another bus moves the controls onto that bus's parameters.
TEST_F(MainStripTest, SetBusRetargetsTheControls)
{
    CMainStrip* pMain = OpenMainStrip();
    ASSERT_NE(nullptr, pMain);
    CZentConsoleView* pView = m_pView;
    ASSERT_GE(pView->GetAudDocument()->GetVirtualBusCount(), 2);
    ASSERT_EQ(0, pMain->GetStripNumber());
    pMain->SetBus(1);
    EXPECT_EQ(1, pMain->GetStripNumber());
    EXPECT_EQ(pView->GetAudDocument()->GetVirtualBusDescription(1), pMain->GetName());
    pMain->ApplyVolume(20.0f, CMainStrip::kPlayOutput);
    EXPECT_NEAR(20.0 / 127.0, BusParam(pView, 1, PARAMKIND_AudioVolume), 1e-6);
    EXPECT_NE(20.0 / 127.0, BusParam(pView, 0, PARAMKIND_AudioVolume));
}

namespace {

// Reads a strip's tool tips through a member pointer, which a derived class may form.
struct CStripTipReader : CMainStrip
{
    static CString TipOf(CBaseConsoleStrip* pStrip, int nId)
    {
        CString strTip;
        (pStrip->*(&CStripTipReader::m_toolTip)).GetText(strTip, pStrip, nId);
        return strTip;
    }
};

}   // namespace

// A click on the interleave field switches the bus between stereo and mono in the engine; the
// tool tip names what the engine now mixes.
TEST_F(MainStripTest, ClickingTheInterleaveFieldSwitchesTheBusBetweenStereoAndMono)
{
    CMainStrip* pMain = OpenMainStrip();
    ASSERT_NE(nullptr, pMain);
    CZentConsoleView* pView = m_pView;
    CAudDocument* pAudio = pView->GetAudDocument();
    const int nBus = pMain->GetStripNumber();
    ASSERT_EQ(2, pMain->GetAutoInterleave());
    EXPECT_EQ(CString("Стерео (в ручную)"), CStripTipReader::TipOf(pMain, kMainInterleaveField));
    const CPoint at = pMain->FindControlInfo(kMainInterleaveField)->rect.CenterPoint();
    const struct
    {
        int nInterleave;
        const char* pszTip;
    } clicks[] = {{1, "Моно (в ручную)"}, {2, "Стерео (в ручную)"}, {1, "Моно (в ручную)"}};
    for (const auto& click : clicks) {
        m_pDoc->SetModifiedFlag(FALSE);
        pMain->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(at.x, at.y));
        PumpUiEvents();
        EXPECT_EQ(click.nInterleave, pAudio->GetVirtualBusInterleave(nBus));
        EXPECT_EQ(click.nInterleave, pMain->GetInterleave());
        EXPECT_EQ(CString(click.pszTip), CStripTipReader::TipOf(pMain, kMainInterleaveField));
        EXPECT_TRUE(m_pDoc->IsModified());
        EXPECT_TRUE(pMain->FindControlInfo(kMainInterleaveField)->bFocused);
    }
}

// The strip meters its bus at the console's main tap: hint 28 lets go of the level meter and 29
// takes it again; peaks only shows the two lights instead of the meter; switching metering off
// stops it.
TEST_F(MainStripTest, TheMeterRunsAtTheMainTapBetweenTheGraphHints)
{
    CMainStrip* pMain = OpenMainStrip();
    ASSERT_NE(nullptr, pMain);
    CZentConsoleView* pView = m_pView;
    ASSERT_NE(nullptr, pMain->GetMeter());
    ASSERT_NE(nullptr, pMain->GetPeakLight(0));
    ASSERT_NE(nullptr, pMain->GetPeakLight(1));
    EXPECT_TRUE(pMain->IsMeterRunning());
    EXPECT_EQ(pView->GetMainMeters().nRange, pMain->GetMeterRange());
    EXPECT_EQ(pView->GetMainMeters().nRange, pMain->GetMeter()->GetRangeDB());
    EXPECT_TRUE(pMain->GetMeter()->IsWindowVisible());
    EXPECT_FALSE(pMain->GetPeakLight(0)->IsWindowVisible());

    const struct
    {
        int nHint;
        bool bRunning;
    } hints[] = {{kHintGraphRebuilding, false}, {kHintGraphRebuilt, true},
                 {kHintGraphRebuilt, true}, {kHintGraphRebuilding, false}};
    for (const auto& hint : hints) {
        Hint(hint.nHint, 0);
        EXPECT_EQ(hint.bRunning, pMain->IsMeterRunning()) << hint.nHint;
    }
    Hint(kHintGraphRebuilt, 0);

    pMain->SetPeaksOnlyMetering(TRUE);
    EXPECT_FALSE(pMain->GetMeter()->IsWindowVisible());
    EXPECT_TRUE(pMain->GetPeakLight(0)->IsWindowVisible());
    EXPECT_TRUE(pMain->GetPeakLight(1)->IsWindowVisible());
    pMain->UpdateMeters();   // reads the silent bus into the lights
    pMain->StopMeters();
    EXPECT_EQ(0, pMain->GetPeakLight(0)->GetHoldCount());
    pMain->SetPeaksOnlyMetering(FALSE);
    EXPECT_TRUE(pMain->GetMeter()->IsWindowVisible());

    pMain->SetMeterRange(42);
    EXPECT_EQ(42, pMain->GetMeter()->GetRangeDB());
    pMain->SetPlaybackMetering(FALSE);
    EXPECT_FALSE(pMain->IsMeterRunning());
    EXPECT_FALSE(pMain->GetMeter()->IsWindowVisible());
    pMain->SetPlaybackMetering(TRUE);
    EXPECT_TRUE(pMain->IsMeterRunning());
}

// Tab walks name box, effects bin (only with master effects), interleave, volume, balance and
// output, then on to the next strip; Shift+Tab walks back.
TEST_F(MainStripTest, TabWalksTheStripAndSkipsTheBinWithoutMasterEffects)
{
    for (const bool bMasterEffects : {false, true}) {
        SCOPED_TRACE(bMasterEffects);
        MakeSong(1);
        CAudDocument* pAudio = m_pSeq->GetAudDocument();
        ASSERT_NE(nullptr, pAudio);
        for (int i = pAudio->GetFxMasterCount() - 1; i >= 0; --i)
            pAudio->SetFxMaster(i, nullptr);
        for (int i = 0; bMasterEffects && i < pAudio->GetVirtualBusCount(); ++i) {
            auto* pMaster = new CAudFxMaster;
            ASSERT_TRUE(pAudio->SetFxMaster(i, pMaster));
            pMaster->Release();
        }
        CZentConsoleView* pView = Open();
        ASSERT_NE(nullptr, pView);
        std::vector<CMainStrip*> mains;
        for (CBaseConsoleStrip* pStrip : pView->GetLaidOutStrips()) {
            if (auto* pMain = dynamic_cast<CMainStrip*>(pStrip))
                mains.push_back(pMain);
        }
        ASSERT_GE(mains.size(), 2u);
        CMainStrip* pMain = mains[0];
        EXPECT_EQ(bMasterEffects, pMain->GetEffectsBin() != nullptr);
        if (bMasterEffects) {
            // The bin shows the bus's chain and is given it again on the effects hint.
            auto* pBin = pMain->GetEffectsBin();
            ASSERT_NE(nullptr, pBin);
            EXPECT_EQ(pAudio->GetFxMaster(0)->GetChain(), pBin->GetChain());
            const int nGiven = pBin->GetRefreshCount();
            Hint(kHintEffects, -1);
            EXPECT_EQ(nGiven + 1, pBin->GetRefreshCount());
        }
        const auto focusHolder = [](CMainStrip* pStrip) -> int {
            if (CWnd* pFocus = CWnd::GetFocus(); pFocus && pFocus != pStrip) {
                const int nId = pStrip->ControlIdFromWindow(pFocus->GetSafeHwnd());
                return nId != 0 ? nId : -1;
            }
            for (const auto& [nId, pInfo] : pStrip->GetControlInfos()) {
                if (pInfo->bFocused)
                    return nId;
            }
            return 0;
        };
        std::vector<int> order = {kStripNameBox, kMainInterleaveField, kStripVolume, kStripBalance, kMainOutputField};
        if (bMasterEffects)
            order.insert(order.begin() + 1, kStripEffectsBin);
        for (size_t i = 0; i + 1 < order.size(); ++i) {
            SCOPED_TRACE(order[i]);
            EXPECT_TRUE(pMain->FocusNext(order[i]));
            EXPECT_EQ(order[i + 1], focusHolder(pMain));
            EXPECT_TRUE(pMain->FocusPrevious(order[i + 1]));
            EXPECT_EQ(order[i], focusHolder(pMain));
        }
        // A Tab key on the focused output field leaves for the next strip's first window control.
        pMain->FocusNext(kStripBalance);
        pMain->SendMessage(WM_KEYDOWN, VK_TAB, 0);
        PumpUiEvents();
        EXPECT_EQ(bMasterEffects ? kStripEffectsBin : kStripVolume, focusHolder(mains[1]));
        // Ready for the next round: a new project.
        m_pDoc->SetModifiedFlag(FALSE);
        if (bMasterEffects)
            break;
        TearDown();
        SetUp();
    }
}

// Top to bottom: name box, meter, interleave field, balance, volume fader, output field, each
// inside the strip and clear of the next.
TEST_F(MainStripTest, TheControlsStandInColumnOrderInsideTheStrip)
{
    CMainStrip* pMain = OpenMainStrip();
    ASSERT_NE(nullptr, pMain);
    CRect rcStrip;
    pMain->GetClientRect(&rcStrip);
    const auto childRect = [pMain](CWnd* pWnd) {
        CRect rc;
        pWnd->GetWindowRect(&rc);
        pMain->ScreenToClient(&rc);
        return rc;
    };
    const CRect rects[] = {
        pMain->FindControlInfo(kStripNameBox)->rect,
        childRect(pMain->GetMeter()),
        pMain->FindControlInfo(kMainInterleaveField)->rect,
        childRect(dynamic_cast<CWnd*>(pMain->GetControl(kStripBalance))),
        childRect(dynamic_cast<CWnd*>(pMain->GetControl(kStripVolume))),
        pMain->FindControlInfo(kMainOutputField)->rect,
    };
    for (size_t i = 0; i < std::size(rects); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(rects[i].Height(), 0);
        EXPECT_GE(rects[i].left, rcStrip.left);
        EXPECT_LE(rects[i].right, rcStrip.right);
        EXPECT_GE(rects[i].top, rcStrip.top);
        EXPECT_LE(rects[i].bottom, rcStrip.bottom);
        if (i > 0) {
            EXPECT_LE(rects[i - 1].bottom, rects[i].top);
        }
    }
    EXPECT_GE(rects[1].Height(), 100) << "the meter keeps about its height";
}

// Hint 13 reads the volume and balance back from their parameters once for each new object: a
// value the controls only showed gives way to the parameter's, until the same object comes again.
TEST_F(MainStripTest, HintThirteenRefreshesTheControlsOncePerObject)
{
    CMainStrip* pMain = OpenMainStrip();
    ASSERT_NE(nullptr, pMain);
    pMain->ApplyVolume(40.0f, CMainStrip::kPlayOutput);
    pMain->ApplyBalance(20.0f, CMainStrip::kPlayOutput);
    const struct
    {
        intptr_t nObject;
        bool bRefreshed;
    } hints[] = {{960, true}, {960, false}, {1920, true}, {1920, false}, {960, true}};
    for (const auto& hint : hints) {
        SCOPED_TRACE(hint.nObject);
        pMain->ApplyVolume(90.0f, CMainStrip::kShowOutput);
        pMain->ApplyBalance(100.0f, CMainStrip::kShowOutput);
        Hint(kHintNowTime, hint.nObject);
        EXPECT_FLOAT_EQ(hint.bRefreshed ? 40.0f : 90.0f, pMain->GetControl(kStripVolume)->GetValue());
        EXPECT_FLOAT_EQ(hint.bRefreshed ? 20.0f : 100.0f, pMain->GetControl(kStripBalance)->GetValue());
    }
}

// The strip's colour reaches the volume, the balance and the meter once the controls exist.
TEST_F(MainStripTest, TheBackColourReachesTheFaderTheBalanceAndTheMeter)
{
    CMainStrip* pMain = OpenMainStrip();
    ASSERT_NE(nullptr, pMain);
    EXPECT_EQ(pMain->GetBackColor(), pMain->GetMeter()->GetBackColor()) << "the meter starts in the strip's colour";
    const COLORREF crNew = RGB(12, 34, 56);
    pMain->SetBackColor(crNew);
    EXPECT_EQ(crNew, pMain->GetBackColor());
    EXPECT_EQ(crNew, dynamic_cast<CZentConsoleFader*>(pMain->GetControl(kStripVolume))->GetColor());
    EXPECT_EQ(crNew, dynamic_cast<CZentConsolePanFader*>(pMain->GetControl(kStripBalance))->GetColor());
    EXPECT_EQ(crNew, pMain->GetMeter()->GetBackColor());
}

// Section 0 collapses and expands the effects bin's band, and the meter takes the room; section
// 1 asks for nothing; anything else, or the state the band is in already, changes nothing.
TEST_F(MainStripTest, SectionZeroCollapsesAndExpandsTheEffectsBin)
{
    MakeSong(1);
    CAudDocument* pAudio = m_pSeq->GetAudDocument();
    ASSERT_NE(nullptr, pAudio);
    auto* pMaster = new CAudFxMaster;
    ASSERT_TRUE(pAudio->SetFxMaster(0, pMaster));
    pMaster->Release();
    CZentConsoleView* pView = Open();
    ASSERT_NE(nullptr, pView);
    CMainStrip* pMain = FirstMain(pView);
    ASSERT_NE(nullptr, pMain);
    ASSERT_NE(nullptr, pMain->GetEffectsBin());
    const auto meterTop = [pMain] {
        CRect rc;
        pMain->GetMeter()->GetWindowRect(&rc);
        pMain->ScreenToClient(&rc);
        return rc.top;
    };
    const int nExpandedTop = meterTop();
    const struct
    {
        int nSection;
        int nState;
        BOOL bChanged;
        bool bBinShown;
    } steps[] = {
        {0, 2, FALSE, true}, {0, 1, FALSE, true}, {0, 0, TRUE, false}, {0, 0, FALSE, false},
        {1, 2, TRUE, false}, {3, 2, FALSE, false}, {0, 2, TRUE, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << step.nSection << " " << step.nState);
        EXPECT_EQ(step.bChanged, pMain->SetSectionState(step.nSection, step.nState));
        EXPECT_EQ(step.bBinShown, pMain->GetEffectsBin()->IsWindowVisible() != FALSE);
        if (step.bBinShown)
            EXPECT_EQ(nExpandedTop, meterTop());
        else
            EXPECT_EQ(nExpandedTop - CPatchSection::kHeight, meterTop());
    }
}

// A peaks-only switch meters only the project the engine plays: there it takes the level meter
// if there was none, in any other project it lets it go.
TEST_F(MainStripTest, APeaksOnlySwitchMetersOnlyThePlayingProject)
{
    CMainStrip* pMain = OpenMainStrip();
    ASSERT_NE(nullptr, pMain);
    CZentConsoleView* pView = m_pView;
    CAudDocument* const pPrevious = CAudTransport::m_pPlayDoc;
    const struct
    {
        bool bPlaying;
        BOOL bPeaksOnly;
        bool bRunning;
    } switches[] = {{false, TRUE, false}, {true, TRUE, true}, {true, FALSE, true}, {false, FALSE, false},
                    {true, TRUE, true}};
    for (const auto& s : switches) {
        SCOPED_TRACE(testing::Message() << s.bPlaying << " " << s.bPeaksOnly);
        CAudTransport::SetPlayDocument(s.bPlaying ? pView->GetAudDocument() : nullptr, FALSE);
        pMain->SetPeaksOnlyMetering(s.bPeaksOnly);
        EXPECT_EQ(s.bRunning, pMain->IsMeterRunning());
        EXPECT_EQ(s.bPeaksOnly != FALSE, pMain->GetPeakLight(0)->IsWindowVisible() != FALSE);
    }
    CAudTransport::SetPlayDocument(pPrevious, FALSE);
}

namespace {

// The project's audio heard through a four-output null device that the test steps: an engine
// track on bus 0 plays a stereo source of the given interleaved frames.
class CHeardBus
{
public:
    static constexpr int kOutputs = 4;
    static constexpr int kTrack = 90;

    CHeardBus(CAudDocument* pAudio, const std::vector<float>& frames) : m_pAudio(pAudio)
    {
        auto pDevice = std::make_unique<CAudNullDevice>(
            false, [this](const float* pOut, int nFrames) { m_output.insert(m_output.end(), pOut, pOut + kOutputs * nFrames); },
            kOutputs);
        m_pDevice = pDevice.get();
        CAudStreamer::Get().SetDevice(std::move(pDevice));
        // The device leads: the sequencer's clock runs in real time, and the audio following
        // it would skip what a slow mix of the first second took, while this device runs only
        // as fast as Play drives it. The engine sets its clock again when a song is next played.
        CAudTransport::SetTimingCallbacks(nullptr, 0, nullptr, 0, TRUE);
        CAudTransport::SetPlayDocument(pAudio, TRUE);
        auto pSource = std::make_shared<CAudSource>();
        pSource->nChannels = 2;
        pSource->nSampleRate = pAudio->GetSampleRate();
        pSource->samples = frames;
        const auto nFrames = static_cast<LONGLONG>(frames.size() / 2);
        m_pEvent = CAudEvent::Create();
        m_pEvent->AddRegion({CAudSourceStore::Add(pSource), 0, nFrames, 2});
        CAudTrack* pTrack = pAudio->GetTrack(kTrack, TRUE);
        pTrack->SetOutputChannel(0);
        pTrack->Add(0, m_pEvent, nullptr, nullptr, 0);
    }
    ~CHeardBus()
    {
        CAudTransport::Stop(FALSE);
        m_pAudio->DestroyTrack(kTrack);
        CAudEvent::Destroy(m_pEvent);
        CAudTransport::SetPlayDocument(m_pPrevious, FALSE);
        CAudStreamer::Get().SetDevice(nullptr);
    }
    CHeardBus(const CHeardBus&) = delete;
    CHeardBus& operator=(const CHeardBus&) = delete;

    // The device's output of nFrames frames from the start, kOutputs values a frame.
    std::vector<float> Play(int nFrames)
    {
        m_output.clear();
        CAudTransport::PreRoll(0);
        CAudTransport::Start();
        m_pDevice->RunFrames(nFrames);
        CAudTransport::Stop(FALSE);
        return m_output;
    }
    // The mean magnitude of each output over the second half of what was played, when the
    // start's glide is over.
    static std::vector<float> SettledLevels(const std::vector<float>& output)
    {
        std::vector<float> levels(kOutputs, 0.0f);
        const size_t nFrames = output.size() / kOutputs;
        for (size_t i = nFrames / 2 * kOutputs; i < nFrames * kOutputs; ++i)
            levels[i % kOutputs] += std::fabs(output[i]);
        for (float& f : levels)
            f /= static_cast<float>(std::max<size_t>(nFrames - nFrames / 2, 1));
        return levels;
    }

private:
    CAudDocument* m_pAudio;
    CAudDocument* m_pPrevious = CAudTransport::m_pPlayDoc;
    CAudNullDevice* m_pDevice = nullptr;   // owned by the streamer
    CAudEvent* m_pEvent = nullptr;
    std::vector<float> m_output;
};

}   // namespace

// Routing through the output menu, heard at the device: the third output makes the bus sound on
// outputs 3 and 4 only, "Нет" nowhere.
TEST_F(MainStripTest, TheOutputMenuRoutesTheBusToTheOutputsHeard)
{
    CMainStrip* pMain = OpenMainStrip();
    ASSERT_NE(nullptr, pMain);
    CZentConsoleView* pView = m_pView;
    ASSERT_EQ(0, pMain->GetStripNumber());
    std::vector<float> frames;
    for (int i = 0; i < 4000; ++i)
        frames.insert(frames.end(), {0.5f, 0.25f});
    CHeardBus heard(pView->GetAudDocument(), frames);
    ASSERT_EQ(CHeardBus::kOutputs, CAudChannels::GetOutputCount());
    const CPoint field = pMain->FindControlInfo(kMainOutputField)->rect.CenterPoint();
    const struct
    {
        UINT nCommand;
        std::vector<float> levels;
    } choices[] = {
        {CMainStrip::kFirstOutputCommand + 2, {0.0f, 0.0f, 0.5f, 0.25f}},
        {CMainStrip::kOutputNoneCommand, {0.0f, 0.0f, 0.0f, 0.0f}},
        {CMainStrip::kFirstOutputCommand, {0.5f, 0.25f, 0.0f, 0.0f}},
    };
    for (const auto& choice : choices) {
        SCOPED_TRACE(choice.nCommand);
        ChooseFromNextMenu(choice.nCommand);
        pMain->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(field.x, field.y));
        PumpUiEvents();
        const std::vector<float> levels = CHeardBus::SettledLevels(heard.Play(1600));
        ASSERT_EQ(choice.levels.size(), levels.size());
        for (size_t i = 0; i < levels.size(); ++i)
            EXPECT_NEAR(choice.levels[i], levels[i], 1e-3) << "output " << i + 1;
    }
}

// The meter at the main tap shows the bus's rendered level: a sine at -6 dBFS reads -6 dB on both
// channels, and StopMeters clears it.
TEST_F(MainStripTest, TheMeterShowsARenderedSineAtMinusSixDecibels)
{
    CMainStrip* pMain = OpenMainStrip();
    ASSERT_NE(nullptr, pMain);
    CZentConsoleView* pView = m_pView;
    CAudDocument* pAudio = pView->GetAudDocument();
    const int nRate = pAudio->GetSampleRate();
    // 48 samples a period: the samples reach the sine's peaks exactly.
    const double dAmplitude = std::pow(10.0, -6.0 / 20.0);
    std::vector<float> frames;
    for (int i = 0; i < nRate; ++i) {
        const auto f = static_cast<float>(dAmplitude * std::sin(2.0 * std::numbers::pi * i / 48.0));
        frames.insert(frames.end(), {f, f});
    }
    CHeardBus heard(pAudio, frames);
    pMain->StopMeter();
    ASSERT_EQ(S_OK, pMain->StartMeter());
    heard.Play(nRate / 10);
    pMain->UpdateMeters();
    for (int nChannel : {0, 1}) {
        SCOPED_TRACE(nChannel);
        EXPECT_NEAR(-6.0, pMain->GetMeter()->GetLevel(nChannel), 0.05);
    }
    pMain->StopMeters();
    EXPECT_LT(pMain->GetMeter()->GetLevel(0), -6.0);
}
