// The audio track strips of the running console over a song with audio tracks (the audio engine
// with its null output and test input): the send area by the configuration and the INI file's
// tiling, the bindings, what the strip shows for parameters and hints, the selectors with their
// menus and keys, the send drag, the keyboard's way through the strip and the meters.
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "console/ui/AudioTrackStrip.h"
#include "console/ui/tests/ConsoleProjectFixture.h"
#include "engine/Transport.h"
#include "foundation/ParamFormat.h"
#include "foundation/ProgramIni.h"
#include "foundation/ResString.h"
#include "platform/audioengine/AudChannels.h"
#include "platform/audioengine/AudConfig.h"
#include "platform/audioengine/AudDevice.h"
#include "platform/audioengine/AudFx.h"
#include "platform/audioengine/AudMeter.h"
#include "platform/audioengine/AudMeter.h"
#include "platform/audioengine/AudStreamer.h"
#include "platform/audioengine/AudTrack.h"
#include "platform/audioengine/AudTransport.h"
#include "platform/base/Profile.h"
#include "platform/ui/Cursor.h"
#include "platform/audioengine/tests/DescribedAudioDevice.h"

namespace {

constexpr int kTrack = 0;

class AudioTrackStripTest : public CConsoleProjectTest
{
protected:
    void TearDown() override
    {
        CTransport::Stop(0);
        m_pStarted->app.m_bPlaying = false;
        CConsoleProjectTest::TearDown();
        WritePrivateProfileString("Aud", "AuxBusCount", nullptr, "AUD.INI");
        WritePrivateProfileString("Aud", "VirtualBusCount", nullptr, "AUD.INI");
        AudReloadBusCounts();
        WritePrivateProfileString("Console View", "TileConsoleAuxSends", nullptr, kProgramIniFile);
        WritePrivateProfileString("Console View", "ConsoleAuxSendsColumnSize", nullptr, kProgramIniFile);
        CAudStreamer::Get().SetDevice(nullptr);
    }

    // The engine's configuration has nSends aux buses; loop i gets loopFlags[i] when given.
    // Then the console opens on a song of one audio track.
    CAudioTrackStrip* OpenWithSends(int nSends, const std::vector<DWORD>& loopFlags = {}, const char* pszTile = nullptr,
                                    const char* pszColumnSize = nullptr)
    {
        WritePrivateProfileString("Aud", "AuxBusCount", std::to_string(nSends).c_str(), "AUD.INI");
        AudReloadBusCounts();
        WritePrivateProfileString("Console View", "TileConsoleAuxSends", pszTile, kProgramIniFile);
        WritePrivateProfileString("Console View", "ConsoleAuxSendsColumnSize", pszColumnSize, kProgramIniFile);
        CAudDocument* pAudio = m_pSeq->GetAudDocument();
        for (size_t i = 0; i < loopFlags.size(); ++i) {
            auto* pLoop = new CAudFxLoop(loopFlags[i]);
            pAudio->SetFxLoop(static_cast<int>(i), pLoop);
            pLoop->Release();
        }
        MakeSong(0, {kTrack});
        m_pView = Open();
        if (!m_pView)
            return nullptr;
        for (CBaseConsoleStrip* pStrip : m_pView->GetLaidOutStrips()) {
            if (auto* pAudioStrip = dynamic_cast<CAudioTrackStrip*>(pStrip))
                return pAudioStrip;
        }
        return nullptr;
    }
    CTrack* Track() { return m_pSeq->GetTrack(kTrack); }
    static CRect Rect(CAudioTrackStrip* pStrip, int nId)
    {
        const ControlInfo* pInfo = pStrip->FindControlInfo(nId);
        return pInfo ? pInfo->rect : CRect(0, 0, 0, 0);
    }
    static CString Text(CAudioTrackStrip* pStrip, int nId)
    {
        const ControlInfo* pInfo = pStrip->FindControlInfo(nId);
        return pInfo && pInfo->pText ? *pInfo->pText : CString();
    }
    static int Marked(CAudioTrackStrip* pStrip)
    {
        for (const auto& [nId, pInfo] : pStrip->GetControlInfos()) {
            if (pInfo->bFocused)
                return nId;
        }
        return 0;
    }
    static void Mark(CAudioTrackStrip* pStrip, int nId)
    {
        for (const auto& [n, pInfo] : pStrip->GetControlInfos())
            pInfo->bFocused = n == nId;
    }
    static void Key(CAudioTrackStrip* pStrip, UINT nKey)
    {
        pStrip->SendMessage(WM_KEYDOWN, nKey, 1);
        PumpUiEvents();
    }
    static void Mouse(CAudioTrackStrip* pStrip, UINT nMessage, UINT nFlags, CPoint point)
    {
        pStrip->SendMessage(nMessage, nFlags, MAKELPARAM(point.x, point.y));
    }
    // The engine parameter the control's connection is attached to.
    static IAutomationParam* Attached(CZentConsoleControl& control)
    {
        CWidgetParamConnection* pConnection = nullptr;
        if (FAILED(control.GetConnection(&pConnection)) || !pConnection)
            return nullptr;
        IAutomationParam* pParam = nullptr;
        pConnection->GetParam(&pParam);
        pConnection->Release();
        if (pParam)
            pParam->Release();   // the automation document keeps it
        return pParam;
    }

    CZentConsoleView* m_pView = nullptr;
};

}   // namespace

// Without aux buses the strip has no send area: phase and interleave stand 4 pixels below the bin.
TEST_F(AudioTrackStripTest, NoSendsPutPhaseAndInterleaveFourPixelsBelowTheBin)
{
    CAudioTrackStrip* pStrip = OpenWithSends(0);
    ASSERT_NE(nullptr, pStrip);
    EXPECT_EQ(0, pStrip->GetSendCount());
    EXPECT_EQ(nullptr, pStrip->FindControlInfo(kStripSendLevel));
    CRect rcBin;
    pStrip->GetPatchSection()->GetRect(&rcBin);
    EXPECT_EQ(rcBin.bottom + 4, Rect(pStrip, kStripPhase).top);
    EXPECT_EQ(Rect(pStrip, kStripPhase).top, Rect(pStrip, kStripInterleave).top);
    EXPECT_LT(Rect(pStrip, kStripPhase).right, Rect(pStrip, kStripInterleave).right);
}

// Six sends tile into columns of four and two, and the strip widens to hold both columns; with
// tiling off the six stand in one column.
TEST_F(AudioTrackStripTest, SixSendsTileInColumnsOfFourOrStandInOneColumn)
{
    CAudioTrackStrip* pStrip = OpenWithSends(6, {}, "1", "4");
    ASSERT_NE(nullptr, pStrip);
    ASSERT_EQ(6, pStrip->GetSendCount());
    const CRect rcFirst = Rect(pStrip, kStripSendLevel);
    EXPECT_EQ(rcFirst.left, Rect(pStrip, kStripSendLevel + 3).left);
    EXPECT_EQ(rcFirst.top + 3 * CSendTiling::kCellHeight, Rect(pStrip, kStripSendLevel + 3).top);
    EXPECT_EQ(rcFirst.left + CSendTiling::kCellWidth, Rect(pStrip, kStripSendLevel + 4).left);
    EXPECT_EQ(rcFirst.top, Rect(pStrip, kStripSendLevel + 4).top);
    EXPECT_GE(pStrip->GetStripRect().Width(), 2 * CTrackAuxSection::kMinWidth + 4);
    EXPECT_EQ(rcFirst.top + 4 * CSendTiling::kCellHeight + 4, Rect(pStrip, kStripPhase).top);
    // Every send is bound: level, pre/post and enable.
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(pStrip->GetSend(i)->level.IsConnected());
        EXPECT_TRUE(pStrip->GetSend(i)->prePost.IsConnected());
        EXPECT_TRUE(pStrip->GetSend(i)->enable.IsConnected());
    }
}

TEST_F(AudioTrackStripTest, TilingOffPutsAllSixSendsInOneColumn)
{
    CAudioTrackStrip* pStrip = OpenWithSends(6, {}, "0", "4");
    ASSERT_NE(nullptr, pStrip);
    const CRect rcFirst = Rect(pStrip, kStripSendLevel);
    for (int i = 1; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rcFirst.left, Rect(pStrip, kStripSendLevel + i).left);
        EXPECT_EQ(rcFirst.top + i * CSendTiling::kCellHeight, Rect(pStrip, kStripSendLevel + i).top);
    }
}

// A bus without a switchable send shows its send without an enable button; the enable parameter
// is bound all the same, and Tab passes from that send's pre/post to the next send.
TEST_F(AudioTrackStripTest, ABusWithoutASwitchableSendHasNoEnableButtonYetItsParameterIsBound)
{
    CAudioTrackStrip* pStrip = OpenWithSends(2, {IFxLoop::kHasSend | 0x40, IFxLoop::kHasSend});
    ASSERT_NE(nullptr, pStrip);
    ASSERT_EQ(2, pStrip->GetSendCount());
    EXPECT_FALSE(pStrip->GetSend(0)->bHasEnable);
    EXPECT_EQ(nullptr, pStrip->FindControlInfo(kStripSendEnable));
    EXPECT_TRUE(pStrip->GetSend(0)->enable.IsConnected());
    EXPECT_TRUE(pStrip->GetSend(1)->bHasEnable);
    EXPECT_NE(nullptr, pStrip->FindControlInfo(kStripSendEnable + 1));

    // Tab and Shift+Tab follow the order: level, pre/post, enable where there is one.
    const struct
    {
        int nFrom;
        bool bShift;
        int nTo;
    } steps[] = {
        {kStripSendLevel, false, kStripSendPrePost},
        {kStripSendPrePost, false, kStripSendLevel + 1},
        {kStripSendEnable + 1, false, kStripMute},
        {kStripMute, true, kStripSendEnable + 1},
        {kStripSendLevel + 1, true, kStripSendPrePost},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.nFrom);
        Mark(pStrip, step.nFrom);
        // One event each way: QTest would press Shift as a key of its own.
        const Qt::Key key = step.bShift ? Qt::Key_Backtab : Qt::Key_Tab;
        const Qt::KeyboardModifiers modifiers = step.bShift ? Qt::ShiftModifier : Qt::NoModifier;
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(pStrip->GetSafeWidget(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers);
        QApplication::sendEvent(pStrip->GetSafeWidget(), &release);
        PumpUiEvents();
        EXPECT_EQ(step.nTo, Marked(pStrip));
    }
}

// The interleave parameter's values: 0 automatic, up to a half mono, above stereo; the button's
// tip names what it shows.
TEST_F(AudioTrackStripTest, TheInterleaveParameterShowsAutomaticMonoOrStereoWithItsTip)
{
    CAudioTrackStrip* pStrip = OpenWithSends(0);
    ASSERT_NE(nullptr, pStrip);
    CConsolePaintedButton& button = pStrip->GetInterleaveButton();
    ASSERT_TRUE(button.IsConnected());
    const int nAuto = pStrip->GetAutoInterleave();
    const struct
    {
        float fValue;
        int nPreference;
        UINT nTip;
    } cases[] = {
        {0.5f, 1, IDS_INTERLEAVE_MONO_MANUAL},
        {0.6f, 2, IDS_INTERLEAVE_STEREO_MANUAL},
        {0.0f, 0, nAuto == 2 ? IDS_INTERLEAVE_STEREO_AUTO : IDS_INTERLEAVE_MONO_AUTO},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fValue);
        button.GetAdviseSink()->SetValue(c.fValue);
        EXPECT_EQ(c.nPreference, pStrip->GetInterleave());
        EXPECT_EQ(c.nPreference, Track()->GetProps().GetInterleave());
        CString strTip;
        ASSERT_TRUE(pStrip->FormatControlTip(kStripInterleave, strTip));
        EXPECT_EQ(CString(LoadResString(nullptr, c.nTip)), strTip);
    }
}

// Hint 10 shows the track's volume and pan as fader steps, unless the transport plays.
TEST_F(AudioTrackStripTest, TheVolumeHintShowsTheTracksLevelsUnlessPlaying)
{
    CAudioTrackStrip* pStrip = OpenWithSends(0);
    ASSERT_NE(nullptr, pStrip);
    EXPECT_EQ(std::string("dB"), std::string(pStrip->GetVolumeFader().GetTitle()));
    // The track's levels move the connected controls at once; the hint must show them too.
    Track()->GetProps().SetVolume(0.7953);
    Track()->GetProps().SetPan(0.5);
    pStrip->GetVolumeFader().SetValue(20.0f, kChangeSilent);
    pStrip->GetPanSlider().SetValue(20.0f, kChangeSilent);
    CTransport::SetNextSequence(m_pSeq);
    ASSERT_EQ(1, CTransport::Play(nullptr, nullptr));
    Hint(kHintTrackVolPan, kTrack);
    EXPECT_FLOAT_EQ(20.0f, pStrip->GetVolumeFader().GetValue());
    CTransport::Stop(0);
    PumpUiEvents();
    pStrip->GetVolumeFader().SetValue(20.0f, kChangeSilent);
    pStrip->GetPanSlider().SetValue(20.0f, kChangeSilent);
    Hint(kHintTrackVolPan, kTrack);
    EXPECT_FLOAT_EQ(101.0f, pStrip->GetVolumeFader().GetValue());
    EXPECT_FLOAT_EQ(64.0f, pStrip->GetPanSlider().GetValue());
}

// The user's volume reaches the track's parameter and the other views (hint 10); automation
// moves the fader without writing back.
TEST_F(AudioTrackStripTest, TheUsersVolumeReachesTheTrackAndAutomationMovesTheFader)
{
    CAudioTrackStrip* pStrip = OpenWithSends(0);
    ASSERT_NE(nullptr, pStrip);
    CZentConsoleFader& fader = pStrip->GetVolumeFader();
    ASSERT_TRUE(fader.IsConnected());
    CHintRecordingView recorder;
    m_pDoc->AddView(&recorder);
    fader.SetValue(64.0f, kChangeToPush);
    PumpUiEvents();
    m_pDoc->RemoveView(&recorder);
    EXPECT_NEAR(64.0 / 127.0, Track()->GetProps().GetVolume(), 1e-6);
    ASSERT_FALSE(recorder.hints.empty());
    EXPECT_EQ(std::make_pair(int(kHintTrackVolPan), kTrack), recorder.hints.back());

    IAutomationParam* pParam = Attached(fader);
    ASSERT_NE(nullptr, pParam);
    CHintRecordingView after;
    m_pDoc->AddView(&after);
    ASSERT_EQ(S_OK, pParam->SetValue(0, 0.25));
    PumpUiEvents();
    m_pDoc->RemoveView(&after);
    EXPECT_NEAR(0.25 * 127.0, fader.GetValue(), 1e-3);
    EXPECT_EQ(kChangeByParameter, fader.GetChangeSource());
    for (const auto& hint : after.hints)
        EXPECT_NE(int(kHintTrackVolPan), hint.first) << "nothing was written back";
}

// Output bus 0 to bus 2 through the menu moves every connection onto bus 2; choosing bus 2 again
// moves nothing. Without virtual buses the menu is empty.
TEST_F(AudioTrackStripTest, AnOutputOnAnotherBusRebindsEveryConnection)
{
    CAudioTrackStrip* pStrip = OpenWithSends(1);
    ASSERT_NE(nullptr, pStrip);
    ASSERT_EQ(0, pStrip->GetOutputBus());
    ASSERT_GE(m_pView->GetAudDocument()->GetVirtualBusCount(), 3);
    const CPoint field = Rect(pStrip, kAudioOutputField).CenterPoint();
    IAutomationParam* pBusZero = Attached(pStrip->GetVolumeFader());
    IAutomationParam* pSend = Attached(pStrip->GetSend(0)->level);
    ASSERT_NE(nullptr, pBusZero);
    for (int nPass = 0; nPass < 2; ++nPass) {
        SCOPED_TRACE(nPass);
        std::vector<UINT> items;
        std::vector<UINT> checked;
        CHintRecordingView recorder;
        m_pDoc->AddView(&recorder);
        ChooseFromNextMenu(CAudioTrackStrip::kOutputCommandBase + 3, &checked, &items);
        Mouse(pStrip, WM_LBUTTONDOWN, MK_LBUTTON, field);
        PumpUiEvents();
        m_pDoc->RemoveView(&recorder);
        EXPECT_EQ(static_cast<size_t>(m_pView->GetAudDocument()->GetVirtualBusCount()), items.size());
        EXPECT_EQ(std::vector<UINT>{nPass == 0 ? CAudioTrackStrip::kOutputCommandBase + 1
                                               : CAudioTrackStrip::kOutputCommandBase + 3},
                  checked);
        EXPECT_EQ(-3, Track()->GetProps().GetPort());
        EXPECT_EQ(2, pStrip->GetOutputBus());
        EXPECT_NE(pBusZero, Attached(pStrip->GetVolumeFader()));
        EXPECT_EQ(pSend, Attached(pStrip->GetSend(0)->level)) << "a send keeps its own number";
        EXPECT_EQ(1, std::count(recorder.hints.begin(), recorder.hints.end(), std::make_pair(int(kHintTrackOutput), kTrack)));
    }
}

// A configuration without virtual buses, read before the project's audio is made.
class AudioTrackStripWithoutBusesTest : public AudioTrackStripTest
{
protected:
    void SetUp() override
    {
        WritePrivateProfileString("Aud", "VirtualBusCount", "0", "AUD.INI");
        AudReloadBusCounts();
        AudioTrackStripTest::SetUp();
    }
};

TEST_F(AudioTrackStripWithoutBusesTest, TheOutputMenuIsEmptyAndWithoutInputsTheInputMenuHoldsNone)
{
    CAudStreamer::Get().SetDevice(CDescribedAudioDevice::WithInputs(0));
    CAudioTrackStrip* pStrip = OpenWithSends(0);
    ASSERT_NE(nullptr, pStrip);
    ASSERT_EQ(0, m_pView->GetAudDocument()->GetVirtualBusCount());
    {
        std::vector<UINT> items;
        std::vector<UINT> checked;
        ChooseFromNextMenu(0, &checked, &items);
        Mouse(pStrip, WM_LBUTTONDOWN, MK_LBUTTON, Rect(pStrip, kAudioOutputField).CenterPoint());
        PumpUiEvents();
        EXPECT_TRUE(items.empty());
    }
    ASSERT_EQ(0, CAudChannels::GetInputCount());
    std::vector<UINT> items;
    std::vector<UINT> checked;
    ChooseFromNextMenu(0, &checked, &items);
    Mouse(pStrip, WM_LBUTTONDOWN, MK_LBUTTON, Rect(pStrip, kStripInputBox).CenterPoint());
    PumpUiEvents();
    EXPECT_EQ(std::vector<UINT>{CAudioTrackStrip::kInputNoneCommand}, items);
    EXPECT_EQ(std::vector<UINT>{CAudioTrackStrip::kInputNoneCommand}, checked);
}

// Up on the input walks 2, 1, 0, none and Down walks back to the last input; each step tells the
// document with hint 6, and an armed track keeps its record meter and its place in the armed list.
TEST_F(AudioTrackStripTest, UpAndDownOnTheInputWalkTheInputsAsTheMenuDoes)
{
    CAudStreamer::Get().SetDevice(CDescribedAudioDevice::WithInputs(3));
    CAudioTrackStrip* pStrip = OpenWithSends(0);
    ASSERT_NE(nullptr, pStrip);
    ASSERT_EQ(3, CAudChannels::GetInputCount());
    Track()->GetProps().SetAudioInput(2);
    pStrip->SetArm(1, CTrackStrip::kShow | CTrackStrip::kPush, 0, FALSE);
    ASSERT_TRUE(pStrip->IsRegisteredArmed());
    EXPECT_EQ(1, m_pView->GetArmedCount());
    EXPECT_TRUE(pStrip->HasRecordMeter());
    const struct
    {
        UINT nKey;
        int nInput;
    } steps[] = {{VK_UP, 1}, {VK_UP, 0}, {VK_UP, -1}, {VK_UP, -1}, {VK_DOWN, 0}, {VK_DOWN, 1}, {VK_DOWN, 2}, {VK_DOWN, 2}};
    int nPrevious = 2;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.nInput);
        Mark(pStrip, kStripInputBox);
        CHintRecordingView recorder;
        m_pDoc->AddView(&recorder);
        Key(pStrip, step.nKey);
        m_pDoc->RemoveView(&recorder);
        EXPECT_EQ(step.nInput, Track()->GetProps().GetAudioInput());
        const CString strExpected = step.nInput < 0 ? CString(LoadResString(nullptr, IDS_CONSOLE_STRIP_INPUT_NONE))
                                                    : CAudChannels::GetInputDescription(step.nInput);
        EXPECT_EQ(strExpected, Text(pStrip, kStripInputBox));
        const auto nPropsHints = std::count(recorder.hints.begin(), recorder.hints.end(), std::make_pair(int(kHintTrackProps), kTrack));
        EXPECT_EQ(step.nInput != nPrevious ? 1 : 0, nPropsHints);
        EXPECT_EQ(0, std::count(recorder.hints.begin(), recorder.hints.end(), std::make_pair(int(kHintTrackOutput), kTrack)));
        // "None" disarms the track: from there on no input is metered.
        const bool bArmedWithInput = step.nInput >= 0 && Track()->GetProps().GetRecordArm();
        EXPECT_EQ(bArmedWithInput, pStrip->HasRecordMeter() != FALSE);
        EXPECT_EQ(bArmedWithInput ? 1 : 0, m_pView->GetArmedCount());
        if (step.nInput < 0) {
            EXPECT_FALSE(Track()->GetProps().GetRecordArm());
        }
        nPrevious = step.nInput;
    }
}

// Enter on an archived track's mute does nothing; a key with no control marked goes to the view.
TEST_F(AudioTrackStripTest, EnterOnAnArchivedTracksMuteDoesNothing)
{
    CAudioTrackStrip* pStrip = OpenWithSends(0);
    ASSERT_NE(nullptr, pStrip);
    Track()->GetProps().SetArchived(TRUE);
    const int nFlags = Track()->GetProps().GetFlags();
    Mark(pStrip, kStripMute);
    Key(pStrip, VK_RETURN);
    EXPECT_EQ(nFlags, Track()->GetProps().GetFlags());
    Track()->GetProps().SetArchived(FALSE);
    Key(pStrip, VK_RETURN);
    EXPECT_NE(nFlags & CTrackProps::kMute, Track()->GetProps().GetFlags() & CTrackProps::kMute);
}

// The send drag: a press on the thumb keeps its offset, beside it the fader jumps to the pointer;
// in fine mode 3 pixels add a hundredth of the range, 8
// pixels a tenth, and the range's ends hold.
TEST_F(AudioTrackStripTest, TheSendDragKeepsTheGrabJumpsBesideTheThumbAndStepsFinely)
{
    CAudioTrackStrip* pStrip = OpenWithSends(1);
    ASSERT_NE(nullptr, pStrip);
    CConsolePaintedHorizontalFader& level = pStrip->GetSend(0)->level;
    const CRect rcCell = level.GetRect();
    level.SetValue(64.0f, kChangeToPush);
    const int nThumb = level.ValueToX();

    // On the thumb, 2 pixels right of its centre: the thumb moves with the pointer, no jump.
    Mouse(pStrip, WM_LBUTTONDOWN, MK_LBUTTON, CPoint(nThumb + 2, rcCell.top + 4));
    EXPECT_FLOAT_EQ(64.0f, level.GetValue());
    Mouse(pStrip, WM_MOUSEMOVE, MK_LBUTTON, CPoint(nThumb + 12, rcCell.top + 4));
    EXPECT_EQ(nThumb + 10, level.ValueToX());
    Mouse(pStrip, WM_LBUTTONUP, 0, CPoint(nThumb + 12, rcCell.top + 4));
    EXPECT_EQ(nullptr, CWnd::GetCapture());

    // Beside the thumb: the fader jumps to the pointer.
    const int xBeside = rcCell.left + 10;
    Mouse(pStrip, WM_LBUTTONDOWN, MK_LBUTTON, CPoint(xBeside, rcCell.top + 4));
    EXPECT_EQ(xBeside, level.ValueToX());
    Mouse(pStrip, WM_LBUTTONUP, 0, CPoint(xBeside, rcCell.top + 4));

    IAutomationParam* pParam = Attached(level);
    ASSERT_NE(nullptr, pParam);

    // Fine mode from 50: 3 pixels right add 1.27, 8 pixels add 12.7; at the top it holds.
    level.SetValue(50.0f, kChangeToPush);
    const CPoint anchor(level.ValueToX(), rcCell.top + 4);
    Mouse(pStrip, WM_LBUTTONDOWN, MK_LBUTTON, anchor);
    ASSERT_EQ(pStrip, CWnd::GetCapture());
    Mouse(pStrip, WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, anchor);
    Mouse(pStrip, WM_MOUSEMOVE, MK_LBUTTON, anchor + CPoint(3, 0));
    EXPECT_NEAR(51.27f, level.GetValue(), 1e-3);
    Mouse(pStrip, WM_MOUSEMOVE, MK_LBUTTON, anchor + CPoint(8, 0));
    EXPECT_NEAR(63.97f, level.GetValue(), 1e-3);
    double dValue = -1.0;
    pParam->GetValue(&dValue);
    EXPECT_NEAR(63.97 / 127.0, dValue, 1e-4) << "each step is written";
    level.SetValue(126.0f, kChangeToPush);
    Mouse(pStrip, WM_MOUSEMOVE, MK_LBUTTON, anchor + CPoint(8, 0));
    EXPECT_FLOAT_EQ(127.0f, level.GetValue());
    Mouse(pStrip, WM_LBUTTONUP, 0, anchor);
    EXPECT_EQ(nullptr, CWnd::GetCapture());
}

TEST_F(AudioTrackStripTest, ShiftClickOnASendSetsItsDefaultAndDragsFromThere)
{
    CAudioTrackStrip* pStrip = OpenWithSends(1);
    ASSERT_NE(nullptr, pStrip);
    CConsolePaintedHorizontalFader& level = pStrip->GetSend(0)->level;
    const CRect rcCell = level.GetRect();
    level.SetValue(90.0f, kChangeToPush);
    const int nThumb = level.ValueToX();
    Mouse(pStrip, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, CPoint(nThumb, rcCell.top + 4));
    EXPECT_FLOAT_EQ(level.GetDefaultValue(), level.GetValue());
    // The grab was taken on the default's thumb: 5 pixels right move it 5 pixels from there.
    Mouse(pStrip, WM_MOUSEMOVE, MK_LBUTTON, CPoint(nThumb + 5, rcCell.top + 4));
    EXPECT_EQ(rcCell.left + 5 + 5, level.ValueToX());
    Mouse(pStrip, WM_LBUTTONUP, 0, CPoint(nThumb + 5, rcCell.top + 4));
}

// An armed track with an input shows its input's level; playing, the strip meters playback.
TEST_F(AudioTrackStripTest, TheMeterShowsTheArmedInputOrThePlayback)
{
    CAudioTrackStrip* pStrip = OpenWithSends(0);
    ASSERT_NE(nullptr, pStrip);
    ASSERT_GT(CAudChannels::GetInputCount(), 0);
    Track()->GetProps().SetAudioInput(0);
    pStrip->SetArm(1, CTrackStrip::kShow | CTrackStrip::kPush, 0, FALSE);
    ASSERT_TRUE(pStrip->HasRecordMeter());
    ASSERT_NE(nullptr, pStrip->GetMeter());
    // The input publishes a block at half scale (-6 dBFS) on the track's input tap.
    std::vector<float> sine(64);
    for (size_t i = 0; i < sine.size(); ++i)
        sine[i] = 0.5f * static_cast<float>(std::cos(2.0 * 3.14159265358979 * static_cast<double>(i) / 16.0));
    CAudBlockLevels levels;
    levels.Measure(sine.data(), 1, static_cast<int>(sine.size()));
    bool bPublished = false;
    for (const auto& pSlot : CAudMeters::GetActive(m_pSeq->GetAudDocument())) {
        if (pSlot->GetId() == kTrack && pSlot->GetTap() == kTapTrackInput) {
            pSlot->Publish(levels);
            bPublished = true;
        }
    }
    ASSERT_TRUE(bPublished);
    m_pView->OnScheduleTimer(1);
    PumpUiEvents();
    EXPECT_NEAR(-6.0, pStrip->GetMeter()->GetLevel(0), 0.1);

    // Disarmed while the engine plays this project: the playback meter.
    pStrip->SetArm(0, CTrackStrip::kShow | CTrackStrip::kPush, 0, FALSE);
    CAudDocument* pPrevious = CAudTransport::m_pPlayDoc;
    CAudTransport::SetPlayDocument(m_pSeq->GetAudDocument(), TRUE);
    Hint(kHintGraphRebuilt, 0);
    EXPECT_FALSE(pStrip->HasRecordMeter());
    EXPECT_TRUE(pStrip->HasPlaybackMeter());
    Hint(kHintGraphRebuilding, 0);
    EXPECT_FALSE(pStrip->HasPlaybackMeter());
    CAudTransport::SetPlayDocument(pPrevious, FALSE);
}

// The meter tick runs on its own thread while the user changes the input (under
// ThreadSanitizer this checks that the strip lock covers the meter's source).
TEST_F(AudioTrackStripTest, TheMeterTickRunsWhileTheUserChangesInputs)
{
    CAudioTrackStrip* pStrip = OpenWithSends(0);
    ASSERT_NE(nullptr, pStrip);
    ASSERT_GT(CAudChannels::GetInputCount(), 1);
    Track()->GetProps().SetAudioInput(0);
    pStrip->SetArm(1, CTrackStrip::kShow | CTrackStrip::kPush, 0, FALSE);
    std::atomic<bool> bStop{false};
    std::thread tick([&] {
        while (!bStop.load()) {
            m_pView->OnScheduleTimer(1);
            std::this_thread::yield();
        }
    });
    for (int i = 0; i < 40; ++i) {
        pStrip->SelectAudioInput(i % 2);
        PumpUiEvents();
    }
    bStop.store(true);
    tick.join();
    EXPECT_EQ(1, Track()->GetProps().GetAudioInput());
    EXPECT_TRUE(pStrip->HasRecordMeter());
}
