// Track strips in a small pane over a real song, driven by real clicks and keys: the mute button
// mutes and lights, the number box and the comma key reach the track view, double clicks select
// all tracks or open the track properties, activation makes the track current, the default name,
// and the control menu of a bound control.
#include <gtest/gtest.h>

#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "automation/AutomationHooks.h"
#include "automation/MidiAutomationHost.h"
#include "automation/MidiInConnection.h"
#include "automation/ParamConnectionTemplate.h"
#include "automation/RemoteControlMgr.h"
#include "automation/tests/EnvelopeStreamKit.h"
#include "automation/tests/InputConnectionKit.h"
#include "automation/tests/StripTestHost.h"
#include "automation/ui/RemoteControlDlg.h"
#include "automation/ui/resources.h"
#include "editing/EditGuard.h"
#include "editing/tests/UndoDataFakes.h"
#include "foundation/ParamFormat.h"
#include "model/Seq.h"
#include "platform/audioengine/AudAutomationDoc.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/ParamConnection.h"
#include "platform/ui/CommCtrlDefs.h"
#include "shell/EditCommandIds.h"
#include "model/Track.h"
#include "model/VirtualBusLink.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CDC.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/tests/DialogSteps.h"
#include "trackview/StripGeometry.h"
#include "trackview/ui/TVAudioTrackStrip.h"
#include "trackview/ui/TVBaseView.h"
#include "trackview/ui/TVStripHeaderControls.h"
#include "trackview/ui/TVTrackStrip.h"
#include "trackview/ui/tests/StripControlsTestPane.h"
#include "trackview/ui/TrackViewServices.h"
#include "trackview/ui/resources.h"
#include "uikit/ColorTable.h"
#include "uikit/resources.h"
#include "uikit/ui/StripControlDrawing.h"
#include "uikit/ui/TVMSRButtons.h"
#include "uikit/ui/resources.h"
#include "uikit/ui/tests/RulerTestHost.h"

using namespace ruler_test;

namespace {

constexpr int kTrackStrips = 3;
constexpr int kTrackStripHeight = 40;
constexpr int kTrackPaneWidth = 300;

using CCallLog = std::vector<std::string>;


// Stacks its track strips from the top at their heights and records what the strips ask of the track view.
class CTrackStripsTestPane final : public CTVBaseView, public ITrackViewServices
{
public:
    explicit CTrackStripsTestPane(CCallLog* pLog) : m_pLog(pLog)
    {
        // Insertions are offered, deletion is not; cloning has no handler.
        AddUpdateCommandUI(ID_STRIP_INSERT_AUDIO_TRACK, [](CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); });
        AddUpdateCommandUI(ID_STRIP_INSERT_MIDI_TRACK, [](CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); });
        AddUpdateCommandUI(ID_STRIP_DELETE_TRACK, [](CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); });
    }

    void CreateStrips(CMemFile*) override
    {
        for (int i = 0; i < kTrackStrips; ++i) {
            CTVTrackStrip* pStrip = NewStripOfTrackKind<CPlainTestStrip>(this, i);
            pStrip->CreateStrip();
            AddStrip(i, pStrip);
        }
    }
    void RecalcStripLayout(bool, int, bool) override
    {
        int y = 0;
        for (int i = 0; i < GetStripCount(false); ++i) {
            CTVStripBase* pStrip = GetStrip(i, false);
            SIZE size;
            pStrip->GetSize(&size);
            pStrip->MoveWindow(0, y, kTrackPaneWidth, size.cy, TRUE);
            pStrip->ShowWindow(SW_SHOW);
            y += size.cy;
        }
    }
    void ApplySizeToSelected(int, int, CTVStripBase*) override {}
    void ScrollToRow(int) override {}
    void LoadPaneState(CFile*, int) override {}
    void SavePaneState(CFile*) override {}
    void UpdateMeterRefresh(bool) override {}

    void OnNumberBoxClick(CTVStripBase* pStrip, UINT nKeyFlags) override
    {
        m_pLog->push_back("number box " + std::to_string(pStrip->GetObjectNumber()) + " " + std::to_string(nKeyFlags & 12));
    }
    void ToggleSelectAllTracks() override { m_pLog->push_back("select all"); }
    void MakeCurrentTrack(CTVStripBase* pStrip) override
    {
        m_pLog->push_back("current " + std::to_string(pStrip->GetObjectNumber()));
    }
    void OnStripRightButton(CTVStripBase* pStrip) override
    {
        m_pLog->push_back("right " + std::to_string(pStrip->GetObjectNumber()));
    }
    BOOL InsertAudioTrack(int nTrack, int) override { return m_pLog->push_back("audio " + std::to_string(nTrack)), TRUE; }
    BOOL InsertMidiTrack(int nTrack, int) override { return m_pLog->push_back("midi " + std::to_string(nTrack)), TRUE; }
    void AddRecordMeter() override { m_pLog->push_back("record meter +"); }
    void RemoveRecordMeter() override { m_pLog->push_back("record meter -"); }
    void TurnRecordMetersOn() override { m_pLog->push_back("record meters on"); }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        m_pLog->push_back("command " + std::to_string(LOWORD(wParam)));
        return CTVBaseView::OnCommand(wParam, lParam);
    }

private:
    CCallLog* m_pLog;
};

class TVTrackStrip : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitUiForTesting();
        RegisterUikitResources();
        RegisterUikitUiResources();
        RegisterTrackViewUiResources();
        InstallStripControlDrawing();
        CopyDefaultColors(1u << 24);
        LoadColorTable();
        // The tracks play on no virtual bus unless a test gives them one: a program started
        // earlier in the process leaves its port-to-bus lookup behind.
        SetPortToVirtualBusLookup(nullptr);
        for (int i = 0; i < kTrackStrips; ++i)
            CTrack::Create(m_doc.m_pSeq, i, -1);
        ASSERT_TRUE(m_host.Create(nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(20, 20, 20 + kTrackPaneWidth, 220),
                                  nullptr, 0));
        CCreateContext context;
        context.m_pCurrentDoc = &m_doc;
        m_pPane = new CTrackStripsTestPane(&m_log);
        ASSERT_TRUE(m_pPane->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, kTrackPaneWidth, 200), &m_host, 1,
                                    &context));
        m_pPane->RebuildStrips();
        for (int i = 0; i < kTrackStrips; ++i)
            Strip(i)->SetSize(kTrackPaneWidth, kTrackStripHeight);
        m_pPane->RecalcStripLayout(false, 0, false);
        PumpUiEvents();
        m_log.clear();
    }
    void TearDown() override
    {
        m_host.DestroyWindow();
        PumpUiEvents();
        SetPortToVirtualBusLookup(nullptr);
    }
    CTVTrackStrip* Strip(int i) { return static_cast<CTVTrackStrip*>(m_pPane->GetStrip(i, true)); }
    // A control on strip i bound to its track's volume, as the strips bind their faders.
    CPlainTestControl* AddVolumeControl(int i)
    {
        RegisterAutomationUiResources();
        auto* pControl = new CPlainTestControl(Strip(i));
        Strip(i)->AddControl(pControl);
        CStripBinding binding;
        binding.connectionClass = ParamConnectionIds::kStripKind;
        binding.ownerClass = CTVTrackStrip::kTrackType;
        binding.nOwner = i;
        binding.paramKind = PARAMKIND_AudioVolume;
        binding.nIndex = -1;
        EXPECT_EQ(S_OK, pControl->Bind(binding));
        return pControl;
    }
    QWidget* Widget(int i) { return Strip(i)->GetSafeWidget(); }
    static QPoint Centre(const CTVControl* pControl)
    {
        const RECT& rc = pControl->GetRect();
        return QPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    }
    // A right click on strip i at (150, 30) that opens the strip menu; the menu takes the
    // release, which the strip is given afterwards so that no button stays down.
    void RightClickBody(int i)
    {
        QTest::mouseClick(Widget(i), Qt::RightButton, Qt::NoModifier, QPoint(150, 30));
        PumpUiEvents();
        QTest::mouseRelease(Widget(i), Qt::RightButton, Qt::NoModifier, QPoint(150, 30));
        PumpUiEvents();
    }
    // A double click on strip i. The key state keeps the left button down after the double
    // click message, so one more release clears it for the tests that follow.
    void DoubleClick(int i, QPoint pt)
    {
        QTest::mouseDClick(Widget(i), Qt::LeftButton, Qt::NoModifier, pt);
        QTest::mouseRelease(Widget(i), Qt::LeftButton, Qt::NoModifier, pt);
        PumpUiEvents();
    }
    COLORREF Pixel(int i, QPoint pt)
    {
        Strip(i)->UpdateWindow();
        CClientDC dc(Strip(i));
        return dc.GetPixel(pt.x(), pt.y()) & 0xFFFFFF;
    }

    // As the program does before the first song: tracks carry automation, the song a MIDI
    // automation host.
    struct CAutomationInstalled
    {
        CAutomationInstalled() { InstallAutomationFactories(); }
        ~CAutomationInstalled() { RemoveAutomationFactories(); }
    } m_automation;
    CWinApp m_app;
    CRulerTestDoc m_doc;
    CCallLog m_log;
    CWnd m_host;
    CTrackStripsTestPane* m_pPane = nullptr;   // deleted with its window
};

}  // namespace

TEST_F(TVTrackStrip, ClickingMuteMutesTheTrackAndLightsTheButton)
{
    CTVMuteButton* pMute = Strip(1)->GetMuteButton();
    const QPoint face = Centre(pMute) - QPoint(5, 4);
    const COLORREF before = Pixel(1, face);
    QTest::mouseClick(Widget(1), Qt::LeftButton, Qt::NoModifier, Centre(pMute));
    PumpUiEvents();
    EXPECT_TRUE(m_doc.m_pSeq->GetTrack(1)->GetProps().GetFlags() & 1);
    Strip(1)->CWnd::Invalidate(FALSE);
    const COLORREF after = Pixel(1, face);
    EXPECT_NE(before, after);
    EXPECT_EQ(RGB(255, 255, 0), after);
    // A double click (down, up, double click, up) leaves it as it was.
    const QPoint centre = Centre(pMute);
    const LPARAM lParam = MAKELPARAM(centre.x(), centre.y());
    for (UINT nMessage : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP})
        Strip(1)->SendMessage(nMessage, nMessage == WM_LBUTTONUP ? 0 : MK_LBUTTON, lParam);
    PumpUiEvents();
    EXPECT_TRUE(m_doc.m_pSeq->GetTrack(1)->GetProps().GetFlags() & 1);
}

TEST_F(TVTrackStrip, TheNumberBoxAndTheCommaKeyReachTheTrackView)
{
    QTest::mouseClick(Widget(2), Qt::LeftButton, Qt::NoModifier, QPoint(10, 9));
    PumpUiEvents();
    QTest::keyClick(Widget(2), Qt::Key_Comma);
    QTest::keyClick(Widget(2), Qt::Key_Comma, Qt::ShiftModifier);
    PumpUiEvents();
    const CCallLog expected = {"current 2", "number box 2 0", "number box 2 0", "number box 2 4"};
    EXPECT_EQ(expected, m_log);
}

TEST_F(TVTrackStrip, DoubleClicksSelectAllOnTheNumberBoxAndOpenPropertiesOnTheBody)
{
    DoubleClick(0, QPoint(10, 9));
    EXPECT_NE(std::find(m_log.begin(), m_log.end(), "select all"), m_log.end());
    EXPECT_EQ(std::find(m_log.begin(), m_log.end(), "command 32778"), m_log.end());
    m_log.clear();
    DoubleClick(0, QPoint(150, 30));
    EXPECT_EQ(std::find(m_log.begin(), m_log.end(), "select all"), m_log.end());
    EXPECT_NE(std::find(m_log.begin(), m_log.end(), "command 32778"), m_log.end());
}

TEST_F(TVTrackStrip, AnEmptyNameShowsTheTrackNumber)
{
    EXPECT_EQ("Трек 1", std::string(Strip(0)->GetName().c_str()));
    m_doc.m_pSeq->GetTrack(0)->SetName("Bass");
    EXPECT_EQ("Bass", std::string(Strip(0)->GetName().c_str()));
}

TEST_F(TVTrackStrip, TheTrackHintBringsTheButtonsToTheTrackFlags)
{
    CTrack* pTrack = m_doc.m_pSeq->GetTrack(2);
    pTrack->GetProps().SetSolo(TRUE);
    // An input to record from: a centred track finds none of its own on a two-input device.
    pTrack->GetProps().SetAudioInput(0);
    pTrack->GetProps().SetRecordArm(TRUE);
    Strip(2)->OnUpdateHint(6);
    EXPECT_EQ(1.0, Strip(2)->GetSoloButton()->GetValue());
    EXPECT_EQ(1.0, Strip(2)->GetArmButton()->GetValue());
    EXPECT_TRUE(Strip(2)->GetArmButton()->IsLit());
}

// Each case: the command chosen in the strip menu of track 1 and what reaches the track view.
TEST_F(TVTrackStrip, TheStripMenuInsertsAtTheStripAndHandsTrackCommandsToThePane)
{
    struct CMenuCase
    {
        UINT nChoose;
        const char* szExpected;
    };
    const CMenuCase kCases[] = {{ID_STRIP_INSERT_AUDIO_TRACK, "audio 1"},
                                {ID_STRIP_INSERT_MIDI_TRACK, "midi 1"},
                                {ID_STRIP_TRACK_PROPERTIES, "command 32778"}};
    for (const CMenuCase& c : kCases) {
        m_log.clear();
        CShownMenu shown;
        RecordMenuAndChoose(&shown, c.nChoose);
        RightClickBody(1);
        EXPECT_NE(std::find(m_log.begin(), m_log.end(), c.szExpected), m_log.end()) << c.szExpected;
        const auto enabled = [&shown](UINT nId) {
            return std::find(shown.enabled.begin(), shown.enabled.end(), nId) != shown.enabled.end();
        };
        EXPECT_TRUE(enabled(ID_STRIP_INSERT_AUDIO_TRACK));
        EXPECT_FALSE(enabled(ID_STRIP_DELETE_TRACK));
        EXPECT_FALSE(enabled(ID_TRACK_CLONE));
        EXPECT_FALSE(enabled(ID_TRACK_SOLO));
        EXPECT_NE(std::find(shown.checked.begin(), shown.checked.end(), ID_STRIP_PLAY_METER), shown.checked.end());
    }
}

TEST_F(TVTrackStrip, HidingFromTheStripMenuHidesTheStrip)
{
    CShownMenu shown;
    RecordMenuAndChoose(&shown, ID_STRIP_PLAY_METER);
    RightClickBody(0);
    EXPECT_FALSE(Strip(0)->IsMeterShown());
    Strip(2)->SendMessage(WM_COMMAND, ID_STRIP_HIDE, 0);
    PumpUiEvents();
    EXPECT_FALSE(Strip(2)->IsVisibleStrip());
}

// The zones of a track strip 300 x 40 with its number box, name and body.
TEST_F(TVTrackStrip, TheHitZones)
{
    CTVTrackStrip* pStrip = Strip(0);
    const RECT& rcName = pStrip->GetNameControl()->GetRect();
    struct CZoneCase
    {
        int x;
        int y;
        bool bNumberBox;
        int nZone;
    };
    const CZoneCase kCases[] = {
        {150, 1, true, CTVStripBase::kZoneUpperBorder},
        {150, 38, true, CTVStripBase::kZoneLowerBorder},
        {static_cast<int>(rcName.right) - 2, 8, true, CTVStripBase::kZoneNameGrip},
        {static_cast<int>(rcName.left) + 5, 8, true, CTVStripBase::kZoneName},
        {150, 30, true, CTVStripBase::kZoneBody},
        {10, 9, true, CTVStripBase::kZoneNumberBox},
        {10, 9, false, CTVStripBase::kZoneBody},
        {static_cast<int>(rcName.right) + 3, 9, true, CTVStripBase::kZoneHeader},
    };
    for (const CZoneCase& c : kCases) {
        pStrip->SetNumberBoxShown(c.bNumberBox);
        EXPECT_EQ(c.nZone, pStrip->HitTest(c.x, c.y)) << c.x << "," << c.y;
    }
    pStrip->SetNumberBoxShown(true);
}

// A control whose tip the test sets.
class CTipTestControl final : public CPlainTestControl
{
public:
    using CPlainTestControl::CPlainTestControl;
    void GetToolTipText(CString* pText) const override { *pText = strTip; }
    CString strTip;
};

TEST_F(TVTrackStrip, ATipLongerThanSeventyNineBytesIsCutBetweenCharacters)
{
    auto* pControl = new CTipTestControl(Strip(0));
    Strip(0)->AddControl(pControl);
    const auto tipOf = [&](const std::string& strTip) {
        pControl->strTip = strTip.c_str();
        NMTTDISPINFO info;
        info.hdr.hwndFrom = nullptr;
        info.hdr.idFrom = static_cast<UINT_PTR>(pControl->GetId());
        info.hdr.code = TTN_GETDISPINFO;
        Strip(0)->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
        return std::string(info.lpszText ? info.lpszText : "");
    };
    EXPECT_EQ(std::string(79, 'a'), tipOf(std::string(120, 'a')));
    EXPECT_EQ("Соло: В", tipOf("Соло: В"));
    // Forty Cyrillic letters are 80 bytes: 39 of them fit.
    std::string strCyrillic;
    for (int i = 0; i < 40; ++i)
        strCyrillic += "Ж";
    EXPECT_EQ(strCyrillic.substr(0, 78), tipOf(strCyrillic));
}

TEST_F(TVTrackStrip, AControlFocusedBelowTheStripExpandsItUntilTheStripIsLeft)
{
    CTVTrackStrip* pStrip = Strip(0);
    auto* pLow = new CTipTestControl(pStrip);
    pStrip->AddControl(pLow);
    pLow->SetSize(40, 16, false);
    const POINT ptLow{4, 60};
    pLow->MoveTo(&ptLow, false);
    SIZE before;
    pStrip->GetSize(&before);
    ASSERT_EQ(kTrackStripHeight, before.cy);

    pStrip->FocusControl(pLow, true);
    EXPECT_EQ(StripSize::kExpanded, pStrip->GetSizeState());
    EXPECT_TRUE(pStrip->IsExpanded());
    SIZE expanded;
    pStrip->GetSize(&expanded);
    EXPECT_GE(expanded.cy, 76);

    pStrip->SetActive(false);
    EXPECT_FALSE(pStrip->IsExpanded());
    SIZE after;
    pStrip->GetSize(&after);
    EXPECT_EQ(kTrackStripHeight, after.cy);
}

// The mute button's ghost is bound to the track's mute automation parameter (index -1 on no
// bus, as the song plays it): a value the parameter takes reaches the ghost.
TEST_F(TVTrackStrip, TheMuteGhostIsBoundToTheTracksMuteAutomation)
{
    CTVLinkedGhostControl* pGhost = Strip(2)->GetMuteButton()->GetGhost();
    ASSERT_TRUE(pGhost->IsBound());
    IParamConnection* pConnection = nullptr;
    ASSERT_EQ(S_OK, pGhost->GetConnection(&pConnection));
    GUID paramId{};
    int nNumber = 0;
    pConnection->GetParamId(&paramId, &nNumber);
    GUID owner{};
    int nOwner = 0;
    GUID instance{};
    pConnection->GetTarget(&owner, &nOwner, &instance);
    EXPECT_TRUE(paramId == PARAMKIND_AudioMute);
    EXPECT_EQ(-1, nNumber);
    EXPECT_TRUE(owner == CTVTrackStrip::kTrackType);
    EXPECT_EQ(2, nOwner);
    IAutomationParam* pParam = nullptr;
    ASSERT_EQ(S_OK, pConnection->GetParam(&pParam));
    pConnection->Release();
    pParam->SetValue(-1, 1.0);
    PumpUiEvents();
    EXPECT_EQ(1.0, pGhost->GetValue());
    pParam->Release();
}

// An envelope that comes to drive the mute shows its value at the now time on the ghost at
// once, and only shows it: the parameter and the project stay as they were. When the envelope
// goes, the ghost takes the parameter's value again.
TEST_F(TVTrackStrip, AMuteEnvelopeComingOrGoingRefreshesTheGhost)
{
    CTVLinkedGhostControl* pGhost = Strip(2)->GetMuteButton()->GetGhost();
    ASSERT_EQ(0.0, pGhost->GetValue());
    m_doc.SetModifiedFlag(FALSE);
    CStream* pStream =
        AddEnvelopeStream(m_doc.m_pSeq->GetTrack(2), PARAMKIND_AudioMute, -1, {{0, 4 * 960, kShapeJump, 1.0, 1.0}});
    ASSERT_NE(nullptr, pStream);
    PumpUiEvents();
    EXPECT_EQ(1.0, pGhost->GetValue());
    IParamConnection* pConnection = nullptr;
    ASSERT_EQ(S_OK, pGhost->GetConnection(&pConnection));
    double dParam = -1.0;
    pConnection->GetCurrentValue(&dParam);
    pConnection->Release();
    EXPECT_EQ(0.0, dParam);
    EXPECT_FALSE(m_doc.IsModified());

    CStream::Delete(pStream);
    PumpUiEvents();
    EXPECT_EQ(0.0, pGhost->GetValue());
    EXPECT_FALSE(m_doc.IsModified());
}

// The parameter an envelope stream is bound to, with a reference.
IAutomationParam* EnvelopeParam(CStream* pStream)
{
    IAutomationParam* pParam = nullptr;
    if (IParamConnection* pConnection = pStream ? pStream->GetParamConnection() : nullptr) {
        pConnection->GetParam(&pParam);
        pConnection->Release();
    }
    return pParam;
}

IAutomationParam* ControlParam(const CTVControl* pControl)
{
    IAutomationParam* pParam = nullptr;
    IParamConnection* pConnection = nullptr;
    if (SUCCEEDED(pControl->GetConnection(&pConnection)) && pConnection) {
        pConnection->GetParam(&pParam);
        pConnection->Release();
    }
    return pParam;
}

// On a virtual bus, an audio track's strip made before its first envelopes binds its fader,
// pan and mute ghost to the parameters the envelopes then drive, and the track plays those: the
// fader's move is what the envelope's parameter holds and the ghost shows the mute envelope. A
// volume parameter of any number made earlier does not take their place.
TEST_F(TVTrackStrip, OnAVirtualBusTheStripAndTheEnvelopesMeetOnOneParameter)
{
    SetPortToVirtualBusLookup([](int nPort) { return nPort < 0 ? -1 - nPort : -1; });
    CTrack* pTrack = m_doc.m_pSeq->GetTrack(1);
    pTrack->SetPort(-2);
    ASSERT_EQ(1, pTrack->GetMixerParamNumber());
    CPlainTestControl* pStray = AddVolumeControl(1);
    IAutomationParam* pStrayParam = ControlParam(pStray);
    ASSERT_NE(nullptr, pStrayParam);
    // Until the track has a volume of its own number, it plays the one there is.
    IAutomationParam* pEarly = pTrack->GetAudioVolumeParam();
    EXPECT_EQ(pStrayParam, pEarly);
    if (pEarly)
        pEarly->Release();
    auto* pStrip = new CTVAudioTrackStrip(m_pPane, 1);
    ASSERT_TRUE(pStrip->CreateStrip());

    CStream* pVolume = AddEnvelopeStream(pTrack, PARAMKIND_AudioVolume, -1, {{0, 4 * 960, kShapeJump, 0.25, 0.25}});
    CStream* pPan = AddEnvelopeStream(pTrack, PARAMKIND_AudioPan, -1, {{0, 4 * 960, kShapeJump, 0.1, 0.1}});
    CStream* pMute = AddEnvelopeStream(pTrack, PARAMKIND_AudioMute, -1, {{0, 4 * 960, kShapeJump, 1.0, 1.0}});
    ASSERT_NE(nullptr, pVolume);
    ASSERT_NE(nullptr, pPan);
    ASSERT_NE(nullptr, pMute);
    PumpUiEvents();
    IAutomationParam* pVolumeParam = EnvelopeParam(pVolume);
    IAutomationParam* pPanParam = EnvelopeParam(pPan);
    IAutomationParam* pMuteParam = EnvelopeParam(pMute);
    IAutomationParam* pTrackVolume = pTrack->GetAudioVolumeParam();
    IAutomationParam* pTrackMute = pTrack->GetMuteParam();
    const struct
    {
        const char* pszWhat;
        IAutomationParam* pControls;
        IAutomationParam* pEnvelopes;
    } meetings[] = {
        {"fader", ControlParam(pStrip->GetVolumeControl()), pVolumeParam},
        {"pan", ControlParam(pStrip->GetPanControl()), pPanParam},
        {"mute ghost", ControlParam(pStrip->GetMuteButton()->GetGhost()), pMuteParam},
        {"track volume", pTrackVolume, pVolumeParam},
        {"track mute", pTrackMute, pMuteParam},
    };
    for (const auto& m : meetings) {
        EXPECT_NE(nullptr, m.pEnvelopes) << m.pszWhat;
        EXPECT_EQ(m.pEnvelopes, m.pControls) << m.pszWhat;
        if (m.pControls)
            m.pControls->Release();
    }
    EXPECT_NE(pStrayParam, pVolumeParam);
    EXPECT_EQ(1.0, pStrip->GetMuteButton()->GetGhost()->GetValue());

    const double dMoved = pStrip->GetVolumeControl()->SetValue(0.6, kFromUser);
    double dHeld = 0.0;
    ASSERT_NE(nullptr, pVolumeParam);
    pVolumeParam->GetValue(&dHeld);
    EXPECT_NEAR(0.6, dMoved, 0.01);
    EXPECT_DOUBLE_EQ(dMoved, dHeld);

    for (IAutomationParam* pParam : {pStrayParam, pVolumeParam, pPanParam, pMuteParam})
        if (pParam)
            pParam->Release();
    pStrip->DestroyWindow();
    delete pStrip;
}

// A control's double-click notification reaches the strip's own handling.
TEST_F(TVTrackStrip, AControlsDoubleClickNotificationReachesTheStrip)
{
    class CDoubleClickStrip final : public CTVAudioTrackStrip
    {
    public:
        using CTVAudioTrackStrip::CTVAudioTrackStrip;
        void OnObjectChanged() override {}
        BOOL OnControlDoubleClick() override { return ++nDoubleClicks; }
        int nDoubleClicks = 0;
    };
    auto* pStrip = new CDoubleClickStrip(m_pPane, 0);
    ASSERT_TRUE(pStrip->CreateStrip());
    pStrip->SendMessage(WM_COMMAND, MAKEWPARAM(0, 515), 0);
    pStrip->SendMessage(WM_COMMAND, MAKEWPARAM(0, 0), 0);
    EXPECT_EQ(1, pStrip->nDoubleClicks);
    pStrip->DestroyWindow();
    delete pStrip;
}

// A control on strip 1's empty body, bound through a link that records what it is asked and
// lists two groups, the second being the control's; at 0.75.
class TVTrackStripControlMenu : public TVTrackStrip
{
protected:
    void SetUp() override
    {
        TVTrackStrip::SetUp();
        m_pControl = AddBound(true);
    }
    CPlainTestControl* AddBound(bool bArmable)
    {
        CRecordingStripLink::CAnswers answers;
        answers.bArmable = bArmable;
        auto pLink = std::make_unique<CRecordingStripLink>(m_pLinkLog, answers);
        pLink->groups = {"Drums", "Bass"};
        pLink->nCheckedGroup = 1;
        auto* pControl = new CPlainTestControl(Strip(1));
        Strip(1)->AddControl(pControl);
        pControl->SetSize(40, 10, false);
        const POINT pt{130, 25};
        pControl->MoveTo(&pt, false);
        pControl->SetCanDisable(true);
        CStripBinding binding;
        binding.connectionClass = ParamConnectionIds::kStripKind;
        EXPECT_EQ(S_OK, pControl->Bind(binding, std::move(pLink)));
        pControl->SetValue(0.75, kFromParameter);
        return pControl;
    }
    // The control menu of a right click on the control, choosing nChoose from its top level.
    CShownMenu RightClickControl(UINT nChoose)
    {
        CShownMenu shown;
        RecordMenuAndChoose(&shown, nChoose);
        QTest::mouseClick(Widget(1), Qt::RightButton, Qt::NoModifier, QPoint(150, 30));
        PumpUiEvents();
        QTest::mouseRelease(Widget(1), Qt::RightButton, Qt::NoModifier, QPoint(150, 30));
        PumpUiEvents();
        return shown;
    }
    static bool Has(const std::vector<UINT>& ids, UINT nId)
    {
        return std::find(ids.begin(), ids.end(), nId) != ids.end();
    }

    std::shared_ptr<CRecordingStripLink::CLog> m_pLinkLog = std::make_shared<CRecordingStripLink::CLog>();
    CPlainTestControl* m_pControl = nullptr;   // owned by the strip
};

TEST_F(TVTrackStripControlMenu, ListsTheGroupsWithTheControlsCheckedAndSetsTheDefault)
{
    const CShownMenu shown = RightClickControl(ID_CONTROL_DEFAULT);
    EXPECT_TRUE(Has(shown.enabled, ID_CONTROL_FIRST_GROUP));
    EXPECT_TRUE(Has(shown.enabled, ID_CONTROL_FIRST_GROUP + 1));
    EXPECT_FALSE(Has(shown.enabled, ID_CONTROL_FIRST_GROUP + 2));
    EXPECT_TRUE(Has(shown.checked, ID_CONTROL_FIRST_GROUP + 1));
    EXPECT_FALSE(Has(shown.checked, ID_CONTROL_FIRST_GROUP));
    // Not in a group: leaving it and its properties are greyed.
    EXPECT_FALSE(Has(shown.enabled, ID_CONTROL_LEAVE_GROUP));
    EXPECT_FALSE(Has(shown.enabled, ID_CONTROL_GROUP_PROPERTIES));
    EXPECT_TRUE(Has(shown.enabled, ID_CONTROL_DISABLE));
    EXPECT_FALSE(Has(shown.checked, ID_CONTROL_DISABLE));
    EXPECT_TRUE(Has(shown.enabled, ID_CONTROL_ARM));
    EXPECT_TRUE(Has(shown.enabled, ID_CONTROL_SNAPSHOT));
    EXPECT_EQ(0.75, m_pControl->GetDefaultValue());
    // The strip menu did not open.
    EXPECT_EQ(std::find(m_log.begin(), m_log.end(), "command 32778"), m_log.end());
}

TEST_F(TVTrackStripControlMenu, ArmAndSnapshotAreGreyedWhilePlayingAndWithoutAnEnvelope)
{
    CRecordingTransport playing;
    playing.Play(0, 0);
    SetEditTransport(&playing);
    const CShownMenu whilePlaying = RightClickControl(0);
    SetEditTransport(nullptr);
    EXPECT_FALSE(Has(whilePlaying.enabled, ID_CONTROL_ARM));
    EXPECT_FALSE(Has(whilePlaying.enabled, ID_CONTROL_SNAPSHOT));
    EXPECT_TRUE(Has(whilePlaying.enabled, ID_CONTROL_DEFAULT));

    // A switch cannot carry an envelope either.
    Strip(1)->RemoveControl(m_pControl);
    m_pControl->DisconnectFromParameter();
    delete m_pControl;
    m_pControl = AddBound(false);
    const CShownMenu onSwitch = RightClickControl(0);
    EXPECT_FALSE(Has(onSwitch.enabled, ID_CONTROL_ARM));
    EXPECT_FALSE(Has(onSwitch.enabled, ID_CONTROL_SNAPSHOT));
}

// Each case: a command of the control menu and what the control then asks of its parameter.
TEST_F(TVTrackStripControlMenu, TheCommandsActOnTheConnection)
{
    struct CCommandCase
    {
        UINT nId;
        const char* szAsked;
    };
    const CCommandCase kCases[] = {
        {ID_CONTROL_FIRST_GROUP, "join 0"},   {ID_CONTROL_FIRST_GROUP + 1, "join 1"},
        {ID_CONTROL_LEAVE_GROUP, "leave"},    {ID_CONTROL_DISABLE, "disable"},
        {ID_CONTROL_GROUP_START, "range 0.75 1"}, {ID_CONTROL_GROUP_END, "range 0 0.75"},
        {ID_CONTROL_ARM, "arm"},
    };
    Strip(1)->FocusControl(m_pControl, false);
    for (const CCommandCase& c : kCases) {
        m_pLinkLog->clear();
        Strip(1)->OnControlCommand(c.nId);
        EXPECT_NE(std::find(m_pLinkLog->begin(), m_pLinkLog->end(), c.szAsked), m_pLinkLog->end()) << c.szAsked;
    }
}

// Remote control on a control bound to track 1's volume: OK in the dialog makes a MIDI input
// connection on the volume, filed with the song's lists, and the controller chosen then moves
// the control; cancelling remote control takes the connection away again.
TEST_F(TVTrackStrip, RemoteControlMakesAConnectionThatMovesTheControlUntilCancelled)
{
    CTVTrackStrip* pStrip = Strip(1);
    CPlainTestControl* pControl = AddVolumeControl(1);
    ASSERT_TRUE(pControl->IsBound());
    pStrip->FocusControl(pControl, false);
    auto* pHost = dynamic_cast<CMidiAutomationHost*>(m_doc.m_pSeq->GetMidiAutomationHost());
    ASSERT_NE(nullptr, pHost);
    auto* pRemote = dynamic_cast<CRemoteControlMgr*>(pHost->GetRemoteControlMgr());
    ASSERT_NE(nullptr, pRemote);
    CMidiInConnection* pFound = nullptr;
    EXPECT_EQ(1, pStrip->GetRemoteConnection(pControl, &pFound));

    const auto dialog = [] { return FindShownWindow("Удаленный контроль"); };
    RunStepsInLoop({[&] {
                        ASSERT_NE(nullptr, dialog());
                        Click(dialog()->GetDlgItem(IDC_REMOTE_CONTROLLER));
                    },
                    [&] {
                        dialog()->SetDlgItemText(IDC_REMOTE_CONTROLLER_NUM, "20");
                        dialog()->SendDlgItemMessage(IDC_REMOTE_CHANNEL, CB_SETCURSEL, 2, 0);
                        Click(dialog()->GetDlgItem(IDOK));
                    }});
    pStrip->OnControlCommand(ID_CONTROL_REMOTE);
    ASSERT_EQ(0, pStrip->GetRemoteConnection(pControl, &pFound));
    EXPECT_TRUE(pFound->IsRegistered());
    pFound->Release();
    EXPECT_EQ(1, pRemote->GetCount());

    Play(*pHost->GetMidiInConnectionMgr(), {0xB2, 20, 0});
    PumpUiEvents();
    EXPECT_DOUBLE_EQ(0.0, pControl->GetValue());
    Play(*pHost->GetMidiInConnectionMgr(), {0xB1, 20, 127});
    PumpUiEvents();
    EXPECT_DOUBLE_EQ(0.0, pControl->GetValue()) << "another channel";
    Play(*pHost->GetMidiInConnectionMgr(), {0xB2, 20, 127});
    PumpUiEvents();
    EXPECT_DOUBLE_EQ(1.0, pControl->GetValue());

    pStrip->OnControlCommand(ID_CONTROL_CANCEL_REMOTE);
    EXPECT_EQ(1, pStrip->GetRemoteConnection(pControl, &pFound));
    EXPECT_EQ(0, pRemote->GetCount());
    Play(*pHost->GetMidiInConnectionMgr(), {0xB2, 20, 0});
    PumpUiEvents();
    EXPECT_DOUBLE_EQ(1.0, pControl->GetValue());
}

// A control joined to the song's first group may leave it; its group's properties open on that
// group.
TEST_F(TVTrackStrip, AGroupedControlOpensItsGroupsProperties)
{
    IAutomationDoc* pAutomationDoc = nullptr;
    ASSERT_EQ(S_OK, m_doc.m_pSeq->GetAudDocument()->GetAutomationDocument(&pAutomationDoc));
    IAutomationGangList* pGroups = nullptr;
    ASSERT_EQ(S_OK, pAutomationDoc->QueryInterface(IID_IAutomationGangList, reinterpret_cast<void**>(&pGroups)));
    pAutomationDoc->Release();
    IAutomationGang* pGang = nullptr;
    ASSERT_EQ(S_OK, pGroups->CreateGang(1, u"Drums", &pGang));
    pGang->Release();
    pGroups->Release();
    CTVTrackStrip* pStrip = Strip(1);
    CPlainTestControl* pControl = AddVolumeControl(1);
    pStrip->FocusControl(pControl, false);
    m_doc.SetModifiedFlag(FALSE);
    pStrip->OnControlCommand(ID_CONTROL_FIRST_GROUP);
    ASSERT_TRUE(pControl->IsGrouped());
    EXPECT_TRUE(m_doc.IsModified());

    bool bShown = false;
    RunStepsInLoop({[&] {
        CWnd* pDlg = FindShownWindow("Group Drums Properties");
        bShown = pDlg != nullptr;
        if (pDlg)
            pDlg->SendMessage(WM_COMMAND, IDCANCEL);
    }});
    pStrip->OnControlCommand(ID_CONTROL_GROUP_PROPERTIES);
    EXPECT_TRUE(bShown);

    pStrip->OnControlCommand(ID_CONTROL_LEAVE_GROUP);
    EXPECT_FALSE(pControl->IsGrouped());
}
