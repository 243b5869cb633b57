// The hardware-mixer console in the running program, against the tests' simulated mixer on the
// MIDI port pair configured for the program's MIDI hardware-mixer system: the View menu lists
// the mixer, its entry opens the console with a strip per channel and per bus, the strips drive
// the mixer and read it back, the console's commands open the hardware dialogs, and the project
// keeps the console and the mixer's values.
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/tests/AppViews.h"
#include "app/tests/InProcessProgram.h"
#include "automation/ConsoleGroupBlock.h"
#include "console/ConsoleProjectData.h"
#include "console/GainTaper.h"
#include "console/QarvexConsoleData.h"
#include "console/ui/ConsoleChannelStrip.h"
#include "console/ui/ConsoleViewFrames.h"
#include "console/ui/QarvexConsoleView.h"
#include "console/ui/QrvxBusStrip.h"
#include "engine/QrvxClassList.h"
#include "engine/QrvxMidiSystem.h"
#include "engine/MidiDriver.h"
#include "engine/tests/MidiPortFixture.h"
#include "engine/tests/SimulatedMixer.h"
#include "model/Seq.h"
#include "model/SeqBag.h"
#include "platform/audioengine/AutomationInterfaces.h"
#include "foundation/ParamFormat.h"
#include "platform/base/Guid.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Paths.h"
#include "platform/base/Profile.h"
#include "platform/base/Registry.h"
#include "platform/seqdriver/SeqCore.h"
#include "platform/seqdriver/VirtualMidi.h"
#include "platform/testing/MenuSteps.h"
#include "platform/testing/SourceFolder.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CMenu.h"
#include "plugins/FxDragBlock.h"
#include "uikit/ui/EffectPropsHooks.h"
#include "platform/ui/tests/DialogSteps.h"
#include "shell/EditCommandIds.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/ZentrickDoc.h"
#include "shell/ui/StartupSeams.h"
#include "shell/ui/ZentrickDocTemplate.h"
#include "shell/ui/resources.h"
#include "uikit/ui/resources.h"

namespace {

using namespace QrvxProtocol;

CStrip MakeChannel(const char* pszName, int nChannels, std::vector<CSend> sends)
{
    CStrip channel;
    channel.strName = pszName;
    channel.nChannels = nChannels;
    channel.nMeterChannels = nChannels;
    channel.fVolumeMin = 0.1f;
    channel.fVolumeMax = 2.0f;
    channel.sends = std::move(sends);
    return channel;
}

// Three channels: a mono one sending to the one bus, a stereo one panned hard right and a mono
// one panned hard left, both without sends.
CDescription ThreeChannels()
{
    CDescription description;
    description.channels = {MakeChannel("Vox", 1, {CSend{}}), MakeChannel("Keys", 2, {}),
                            MakeChannel("Bass", 1, {})};
    description.channels[1].fPan = 1.0f;
    description.channels[2].fPan = -1.0f;
    CStrip bus;
    bus.strName = "FX";
    description.buses = {bus};
    return description;
}

// A channel and three buses: a stereo one with a balance, a stereo one without and a mono one.
CDescription ThreeBuses()
{
    CDescription description;
    description.channels = {MakeChannel("Vox", 1, {})};
    for (const char* pszName : {"Main", "Wide", "Aux"}) {
        CStrip bus = MakeChannel(pszName, std::string(pszName) == "Aux" ? 1 : 2, {});
        bus.id = {0xB0500000u + static_cast<DWORD>(description.buses.size()), 7, 7, {1, 2, 3, 4, 5, 6, 7, 8}};
        bus.nFeatures = kHasMute | kHasPhase | (std::string(pszName) == "Main" ? kHasBalance : 0);
        description.buses.push_back(bus);
    }
    description.groups = {"Bus 1-2"};
    description.clocks = {CClock{"Internal", 1, true, 0.9f, 1.1f, 1.0f, 44100}};
    description.outputs = {COutput{"Out A", 2, {0}, -1}};
    return description;
}

class HardwareConsoleProgram : public ::testing::Test
{
protected:
    void StartProgram(const CDescription& description, const std::string& strSong)
    {
        WritePrivateProfileString("MIDI Output Devices", "0", "Virtual MIDI Out 1", "VMRSEQ.INI");
        WritePrivateProfileString("MIDI Input Devices", "0", "Virtual MIDI In 1", "VMRSEQ.INI");
        SetQrvxMidiSystemPorts("Virtual MIDI Out 1", "Virtual MIDI In 1");
        m_pMixer = std::make_unique<CSimulatedMixer>(static_cast<CSeqCore*>(SeqCoreGetObject())->GetVirtual(), 0, 0,
                                                     description);
        m_pProgram = std::make_unique<CInProcessProgram>(strSong);
        ASSERT_TRUE(m_pProgram->IsStarted());
    }
    void TearDown() override
    {
        if (m_pProgram) {
            // A console that goes saves the mixer's values with the project, so that closing
            // the program asks nothing.
            for (CQarvexConsoleView* pView : CQarvexConsoleView::FindViews(nullptr))
                pView->GetParentFrame()->DestroyWindow();
            PumpUiEvents();
            EXPECT_EQ(0, m_pProgram->Close());
        }
        m_pProgram.reset();
        m_pMixer.reset();
    }

    // The View menu as it opens, and its hardware console entries.
    std::vector<std::string> ConsoleEntries()
    {
        CMDIChildWnd* pChild = m_pProgram->MainFrame()->MDIGetActive();
        CMenu* pBar = pChild && pChild->GetMenu() ? pChild->GetMenu() : m_pProgram->MainFrame()->GetMenu();
        CMenu* pView = nullptr;
        for (int i = 0; pBar && i < static_cast<int>(pBar->GetMenuItemCount()) && !pView; ++i) {
            CMenu* pSub = pBar->GetSubMenu(i);
            if (pSub && pSub->GetMenuState(ID_VIEW_CONSOLE, MF_BYCOMMAND) != static_cast<UINT>(-1))
                pView = pSub;
        }
        std::vector<std::string> entries;
        if (!pView)
            return entries;
        m_pProgram->MainFrame()->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(pView->GetSafeHmenu()), 0);
        for (int i = 0; i < static_cast<int>(pView->GetMenuItemCount()); ++i) {
            const UINT nId = pView->GetMenuItemID(i);
            if (nId >= ID_HARDWARE_CONSOLE_FIRST && nId <= ID_HARDWARE_CONSOLE_LAST) {
                CString strText;
                pView->GetMenuString(static_cast<UINT>(i), strText, MF_BYPOSITION);
                entries.push_back(std::string(strText) + "@" + std::to_string(nId - ID_HARDWARE_CONSOLE_FIRST));
            }
        }
        return entries;
    }

    CQarvexConsoleView* OpenConsole(int nSystem)
    {
        m_pProgram->MainFrame()->SendMessage(WM_COMMAND, ID_HARDWARE_CONSOLE_FIRST + static_cast<UINT>(nSystem), 0);
        PumpUiEvents();
        return FindAppView<CQarvexConsoleView>();
    }

    static std::vector<CConsoleChannelStrip*> Strips(CQarvexConsoleView* pView)
    {
        std::vector<CConsoleChannelStrip*> strips;
        for (SStripInfo* pInfo : pView->GetStripInfos()) {
            if (auto* pStrip = dynamic_cast<CConsoleChannelStrip*>(pInfo->pStrip))
                strips.push_back(pStrip);
        }
        return strips;
    }

    static std::vector<CConsoleQrvxBusStrip*> BusStrips(CQarvexConsoleView* pView)
    {
        std::vector<CConsoleQrvxBusStrip*> strips;
        for (SStripInfo* pInfo : pView->GetStripInfos()) {
            if (auto* pStrip = dynamic_cast<CConsoleQrvxBusStrip*>(pInfo->pStrip))
                strips.push_back(pStrip);
        }
        return strips;
    }
    // The last value of parameter nParam of bus nBus the mixer was sent; nothing sent: -100.
    float LastSent(int nBus, BYTE nParam) const
    {
        float fValue = -100.0f;
        for (const CMessage& m : m_pMixer->Received())
            if (m.nCommand == kSet && m.address.nTarget == kTargetBus && m.address.nIndex == nBus &&
                m.address.nParam == nParam)
                fValue = m.fValue;
        return fValue;
    }

    std::unique_ptr<CSimulatedMixer> m_pMixer;
    std::unique_ptr<CInProcessProgram> m_pProgram;
};

TEST_F(HardwareConsoleProgram, TheViewMenuListsTheMixerAndItsEntryOpensAStripPerChannel)
{
    StartProgram(ThreeChannels(), SourcePath("src/app/tests/OneNote.mid"));
    EXPECT_EQ(std::vector<std::string>{std::string(kQrvxMidiSystemTypeName) + "@0"}, ConsoleEntries());
    CQarvexConsoleView* pView = OpenConsole(0);
    ASSERT_NE(nullptr, pView);
    ASSERT_TRUE(pView->IsBound());
    EXPECT_EQ(CLSID_QrvxMidiSystem, pView->GetSystemClsid());
    EXPECT_EQ(-1, GetActiveProjectDoc()->m_nPendingConsoleSystem);
    const std::vector<CConsoleChannelStrip*> strips = Strips(pView);
    ASSERT_EQ(3u, strips.size());
    EXPECT_EQ("Vox", std::string(strips[0]->GetName()));
    EXPECT_EQ("FX", std::string(strips[0]->GetLabelText(kChannelBusBox)));
    EXPECT_NE(nullptr, strips[0]->GetControl(kChannelSendLevel));
    // No buses: no send controls, and the bus label says so.
    EXPECT_EQ("n/a", std::string(strips[1]->GetLabelText(kChannelBusBox)));
    EXPECT_EQ(nullptr, strips[1]->GetControl(kChannelSendLevel));
    EXPECT_EQ(nullptr, strips[1]->GetControl(kChannelSendMute));
    // Hard right and hard left reach the pan fader's ends.
    EXPECT_EQ(128.0f, strips[1]->GetPanFader().GetValue());
    EXPECT_EQ(0.0f, strips[2]->GetPanFader().GetValue());
    EXPECT_TRUE(strips[1]->IsStereo());
    EXPECT_FALSE(strips[2]->IsStereo());
}

TEST_F(HardwareConsoleProgram, BusFadersDriveTheMixerAndTheirValuesComeBackWithTheProject)
{
    StartProgram(ThreeBuses(), SourcePath("src/app/tests/OneNote.mid"));
    // A project of the program's own format, which keeps the console's blocks.
    ASSERT_NE(nullptr, GetZentrickDocTemplate()->OpenDocumentFile(nullptr));
    CQarvexConsoleView* pView = OpenConsole(0);
    ASSERT_NE(nullptr, pView);
    std::vector<CConsoleQrvxBusStrip*> buses = BusStrips(pView);
    ASSERT_EQ(3u, buses.size());
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(i < 2, buses[i]->GetRightFader().GetSafeHwnd() != nullptr);
        EXPECT_EQ(i < 2 ? 102 : 53, buses[i]->GetStripRect().Width());
    }
    EXPECT_EQ("Main", std::string(buses[0]->GetName()));

    // Raising the right fader sends its gain as the volume and a balance to the right; the
    // bus without a balance gets the volume only.
    m_pMixer->ClearReceived();
    for (CConsoleQrvxBusStrip* pStrip : {buses[0], buses[1]}) {
        pStrip->GetRightFader().SetValue(GainToMixerPosition(1.5f), kChangeToPush);
        PumpUiEvents();
    }
    m_pMixer->WaitIdle();
    EXPECT_NEAR(1.5f, LastSent(0, kParamVolume), 1e-3);
    EXPECT_NEAR(0.5f / 1.9f, LastSent(0, kParamBalance), 1e-3);
    EXPECT_NEAR(1.5f, LastSent(1, kParamVolume), 1e-3);
    EXPECT_EQ(-100.0f, LastSent(1, kParamBalance));
    buses[2]->GetLeftFader().SetValue(GainToMixerPosition(0.5f), kChangeToPush);
    PumpUiEvents();

    // The console's commands open the hardware dialogs.
    struct CDialogCase
    {
        UINT nCommand;
        const char* pszCaption;
    };
    for (const CDialogCase& c : {CDialogCase{ID_QARVEX_CLOCK_SOURCE, "Выбрать источник импульсов"},
                                 CDialogCase{ID_QARVEX_OUTPUT_PATCHER, "Выпуск патчера"}}) {
        SCOPED_TRACE(c.pszCaption);
        bool bShown = false;
        RunStepsInLoop({[&] {
            CWnd* pDlg = FindShownWindow(c.pszCaption);
            bShown = pDlg != nullptr;
            if (pDlg)
                pDlg->SendMessage(WM_COMMAND, IDCANCEL, 0);
        }});
        pView->SendMessage(WM_COMMAND, c.nCommand, 0);
        PumpUiEvents();
        EXPECT_TRUE(bShown);
    }

    // Saved, and opened again by a program started afresh against a mixer at its defaults.
    const std::string strPath = GetConfigFolder() + "/hardware-buses.wrk";
    ASSERT_TRUE(GetActiveProjectDoc()->DoSave(strPath.c_str(), TRUE));
    EXPECT_EQ(0, m_pProgram->Close());
    m_pProgram.reset();
    m_pMixer.reset();
    StartProgram(ThreeBuses(), strPath);
    PumpUiEvents();
    pView = FindAppView<CQarvexConsoleView>();
    if (!pView)
        pView = OpenConsole(0);
    ASSERT_NE(nullptr, pView);
    m_pMixer->WaitIdle();
    const CDescription mixer = m_pMixer->GetDescription();
    EXPECT_NEAR(1.5f, mixer.buses[0].fVolume, 1e-3);
    EXPECT_NEAR(0.5f / 1.9f, mixer.buses[0].fBalance, 1e-3);
    EXPECT_NEAR(1.5f, mixer.buses[1].fVolume, 1e-3);
    EXPECT_NEAR(0.5f, mixer.buses[2].fVolume, 1e-3);
    buses = BusStrips(pView);
    ASSERT_EQ(3u, buses.size());
    EXPECT_NEAR(GainToMixerPosition(1.5f), buses[0]->GetRightFader().GetValue(), 1e-2);
    EXPECT_NEAR(GainToMixerPosition(1.0f), buses[0]->GetLeftFader().GetValue(), 1e-2);
    EXPECT_NEAR(GainToMixerPosition(0.5f), buses[2]->GetLeftFader().GetValue(), 1e-2);
}

// The mixer's channel as the program's set messages left it.
CStrip MixerChannel(CSimulatedMixer& mixer, int nChannel)
{
    mixer.WaitIdle();
    return mixer.GetDescription().channels[static_cast<size_t>(nChannel)];
}

std::vector<CMessage> SetsOf(CSimulatedMixer& mixer, BYTE nParam)
{
    mixer.WaitIdle();
    std::vector<CMessage> sets;
    for (const CMessage& message : mixer.Received()) {
        if (message.nCommand == kSet && message.address.nParam == nParam)
            sets.push_back(message);
    }
    return sets;
}

// A drag of channel 1's volume fader reaches the mixer as the protocol's set and as controller
// 7 on MIDI channel 1, and the project is modified.
TEST_F(HardwareConsoleProgram, AFaderMovedWithTheMouseDrivesTheMixer)
{
    StartProgram(ThreeChannels(), SourcePath("src/app/tests/OneNote.mid"));
    CQarvexConsoleView* pView = OpenConsole(0);
    ASSERT_NE(nullptr, pView);
    CConsoleChannelStrip* pStrip = Strips(pView).at(0);
    CZentrickDoc* pDoc = GetActiveProjectDoc();
    pDoc->SetModifiedFlag(FALSE);
    m_pMixer->ClearReceived();
    CZentConsoleFader& fader = pStrip->GetVolumeFader();
    ASSERT_TRUE(fader.IsConnected());
    QWidget* pWidget = fader.GetSafeWidget();
    const int nThumb = fader.GetThumbPos();
    QTest::mousePress(pWidget, Qt::LeftButton, Qt::NoModifier, QPoint(8, nThumb));
    QTest::mouseMove(pWidget, QPoint(8, nThumb + 40));
    QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, QPoint(8, nThumb + 40));
    PumpUiEvents();
    const std::vector<CMessage> sets = SetsOf(*m_pMixer, kParamVolume);
    ASSERT_FALSE(sets.empty());
    EXPECT_EQ(kTargetChannel, sets.back().address.nTarget);
    EXPECT_EQ(0, sets.back().address.nIndex);
    EXPECT_NEAR(MixerPositionToGain(fader.GetValue()), MixerChannel(*m_pMixer, 0).fVolume, 1e-4);
    const std::vector<std::vector<BYTE>> shortMessages = m_pMixer->ReceivedShort();
    EXPECT_TRUE(std::any_of(shortMessages.begin(), shortMessages.end(), [](const std::vector<BYTE>& bytes) {
        return bytes.size() == 3 && bytes[0] == 0xB0 && bytes[1] == 7;
    }));
    EXPECT_TRUE(pDoc->CDocument::IsModified());
    EXPECT_EQ(pStrip->GetLabelText(kChannelVolumeValue), [&] {
        CString strText;
        FormatDecibels(strText, MixerPositionToDb(fader.GetValue()), TRUE);
        return strText;
    }());
}

// A click on the source label or on the send bus label opens its menu; the item chosen sets the
// mixer channel's source, or the bus the send controls then drive.
TEST_F(HardwareConsoleProgram, TheSourceAndBusMenusChooseWhatTheMixerUses)
{
    CDescription description = ThreeChannels();
    description.groups = {"In 1", "In 2", "In 3"};
    CStrip& vox = description.channels[0];
    vox.nFeatures |= kHasSourceSelect;
    vox.sources = {0, 1, 2};
    vox.nSource = 0;
    CSend toRev;
    toRev.nBus = 1;
    vox.sends.push_back(toRev);
    CStrip rev;
    rev.strName = "Rev";
    description.buses.push_back(rev);
    StartProgram(description, SourcePath("src/app/tests/OneNote.mid"));
    CQarvexConsoleView* pView = OpenConsole(0);
    ASSERT_NE(nullptr, pView);
    CConsoleChannelStrip* pStrip = Strips(pView).at(0);
    ASSERT_EQ(CString("In 1"), pStrip->GetLabelText(kStripInputBox));
    ASSERT_EQ(CString("FX"), pStrip->GetLabelText(kChannelBusBox));
    const auto clickLabel = [&](int nId) {
        const CPoint pt = pStrip->FindControlInfo(nId)->rect.CenterPoint();
        QTest::mouseClick(pStrip->GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(pt.x, pt.y));
        PumpUiEvents();
    };

    ChooseWhenShown(CConsoleChannelStrip::kFirstSourceCommand + 2);
    clickLabel(kStripInputBox);
    EXPECT_EQ(2, MixerChannel(*m_pMixer, 0).nSource);
    EXPECT_EQ(CString("In 3"), pStrip->GetLabelText(kStripInputBox));

    ChooseWhenShown(CConsoleChannelStrip::kFirstBusCommand + 1);
    clickLabel(kChannelBusBox);
    EXPECT_EQ(1, pStrip->GetSelectedBus());
    EXPECT_EQ(CString("Rev"), pStrip->GetLabelText(kChannelBusBox));
    m_pMixer->ClearReceived();
    ASSERT_TRUE(pStrip->ApplySendLevel(CConsoleChannelStrip::kSourceUser, 0.5f, CConsoleChannelStrip::kSend));
    const std::vector<CMessage> sends = SetsOf(*m_pMixer, kParamSendLevel);
    ASSERT_FALSE(sends.empty());
    EXPECT_EQ(1, sends.back().address.nSub) << "the send to the chosen bus";
}

// A value from automation or remote control goes to the mixer but is not written back to the
// parameter; a write the mixer refuses or leaves unanswered changes neither the control nor the
// project.
TEST_F(HardwareConsoleProgram, ParameterValuesReachTheMixerAndRefusedWritesChangeNothing)
{
    StartProgram(ThreeChannels(), SourcePath("src/app/tests/OneNote.mid"));
    CQarvexConsoleView* pView = OpenConsole(0);
    ASSERT_NE(nullptr, pView);
    CConsoleChannelStrip* pStrip = Strips(pView).at(0);
    CZentConsoleFader& fader = pStrip->GetVolumeFader();
    ASSERT_EQ(S_OK, fader.RefreshFromParameter(FALSE));
    const float fParameter = fader.GetCachedValue();
    const float fTarget = GainToMixerPosition(0.5f);
    ASSERT_TRUE(pStrip->ApplyVolume(CConsoleChannelStrip::kSourceParameter, fTarget,
                                    CConsoleChannelStrip::kSend | CConsoleChannelStrip::kShow));
    EXPECT_NEAR(0.5f, MixerChannel(*m_pMixer, 0).fVolume, 1e-4);
    ASSERT_EQ(S_OK, fader.RefreshFromParameter(FALSE));
    EXPECT_EQ(fParameter, fader.GetCachedValue());

    for (CSimulatedMixer::EAnswer answer : {CSimulatedMixer::kRefuse, CSimulatedMixer::kSilent}) {
        SCOPED_TRACE(answer);
        GetActiveProjectDoc()->SetModifiedFlag(FALSE);
        m_pMixer->SetAnswer(kSet, answer, static_cast<HRESULT>(0x80004005), 1);
        const CString strLabel = pStrip->GetLabelText(kChannelVolumeValue);
        EXPECT_FALSE(pStrip->ApplyVolume(CConsoleChannelStrip::kSourceUser, GainToMixerPosition(1.5f),
                                         CConsoleChannelStrip::kSend | CConsoleChannelStrip::kShow));
        PumpUiEvents();
        EXPECT_EQ(fTarget, fader.GetValue());
        EXPECT_EQ(strLabel, pStrip->GetLabelText(kChannelVolumeValue));
        EXPECT_FALSE(GetActiveProjectDoc()->CDocument::IsModified());
        EXPECT_NEAR(0.5f, MixerChannel(*m_pMixer, 0).fVolume, 1e-4);
    }
}

// Soloing two strips mutes every other strip once; the second's end mutes it again while the
// first stays soloed; the first's end gives every strip the mute the mixer had at the start.
TEST_F(HardwareConsoleProgram, SoloMutesTheOthersAndItsEndRestoresTheMixersMutes)
{
    CDescription description = ThreeChannels();
    description.channels[2].nMute = 1;
    StartProgram(description, SourcePath("src/app/tests/OneNote.mid"));
    CQarvexConsoleView* pView = OpenConsole(0);
    ASSERT_NE(nullptr, pView);
    const std::vector<CConsoleChannelStrip*> strips = Strips(pView);
    ASSERT_EQ(3u, strips.size());
    const auto mutes = [&] {
        std::vector<int> values;
        for (int i = 0; i < 3; ++i)
            values.push_back(MixerChannel(*m_pMixer, i).nMute);
        return values;
    };
    m_pMixer->ClearReceived();
    strips[0]->ToggleSolo();
    EXPECT_TRUE(pView->IsSoloActive());
    EXPECT_EQ((std::vector<int>{0, 1, 1}), mutes());
    strips[1]->ToggleSolo();
    EXPECT_EQ((std::vector<int>{0, 0, 1}), mutes());
    // Channel 2 was muted by the first solo only: one mute set reached it.
    int nKeysMutes = 0;
    for (const CMessage& set : SetsOf(*m_pMixer, kParamMute))
        nKeysMutes += set.address.nIndex == 1 && set.fValue == 1.0f ? 1 : 0;
    EXPECT_EQ(1, nKeysMutes);
    strips[1]->ToggleSolo();
    EXPECT_TRUE(strips[0]->IsSoloed());
    EXPECT_EQ((std::vector<int>{0, 1, 1}), mutes());
    strips[0]->ToggleSolo();
    EXPECT_FALSE(pView->IsSoloActive());
    EXPECT_EQ((std::vector<int>{0, 0, 1}), mutes());
}

// 'u' reads what the mixer changed by itself; 'H' asks, then resets the mixer; the project is
// modified while the mixer holds unsaved values and saving it clears that.
TEST_F(HardwareConsoleProgram, KeysRefreshAndResetAndTheMixersValuesModifyTheProject)
{
    StartProgram(ThreeChannels(), SourcePath("src/app/tests/OneNote.mid"));
    CQarvexConsoleView* pView = OpenConsole(0);
    ASSERT_NE(nullptr, pView);
    CConsoleChannelStrip* pStrip = Strips(pView).at(0);
    CZentrickDoc* pDoc = GetActiveProjectDoc();
    const std::string strPath = GetConfigFolder() + "/hardware-keys.wrk";
    ASSERT_TRUE(pDoc->DoSave(strPath.c_str(), TRUE));
    EXPECT_FALSE(pDoc->IsModified());

    CAddress volume;
    volume.nTarget = kTargetChannel;
    volume.nIndex = 0;
    volume.nParam = kParamVolume;
    m_pMixer->ChangeByItself(volume, 0.25f);
    // The mixer's notice of its change crosses the MIDI driver's thread; a busy machine may
    // take a while before 'u' can read the new value.
    for (int nTry = 0; nTry < 200; ++nTry) {
        PumpUiEvents();
        pView->SendMessage(WM_CHAR, 'u', 0);
        PumpUiEvents();
        if (std::abs(GainToMixerPosition(0.25f) - pStrip->GetVolumeFader().GetValue()) <= 1e-3)
            break;
        QTest::qWait(10);
    }
    EXPECT_NEAR(GainToMixerPosition(0.25f), pStrip->GetVolumeFader().GetValue(), 1e-3);

    // A value the program set is the mixer's unsaved change, whatever the project's own flag.
    ASSERT_TRUE(pStrip->ApplyPan(CConsoleChannelStrip::kSourceUser, 32.0f, CConsoleChannelStrip::kSend));
    pDoc->SetModifiedFlag(FALSE);
    EXPECT_TRUE(pDoc->IsModified());
    ASSERT_TRUE(pDoc->DoSave(strPath.c_str(), TRUE));
    EXPECT_FALSE(pDoc->IsModified());

    {
        CMessageBoxScript boxes({IDCANCEL});
        pView->SendMessage(WM_CHAR, 'H', 0);
        PumpUiEvents();
        ASSERT_EQ(1u, boxes.GetCalls().size());
        EXPECT_EQ(0, m_pMixer->CountReceived(kReset));
    }
    CMessageBoxScript boxes({IDOK});
    pView->SendMessage(WM_CHAR, 'h', 0);
    PumpUiEvents();
    m_pMixer->WaitIdle();
    EXPECT_EQ(1, m_pMixer->CountReceived(kReset));
    EXPECT_NEAR(GainToMixerPosition(1.0f), pStrip->GetVolumeFader().GetValue(), 1e-3);
}

// A project saved with the console open reopens it against a fresh mixer, bound to the same
// system under the same block number, and gives the mixer the values it was saved with.
TEST_F(HardwareConsoleProgram, AReopenedProjectRestoresTheConsoleAndTheMixersValues)
{
    StartProgram(ThreeChannels(), SourcePath("src/app/tests/OneNote.mid"));
    // A project of the program's own format, which keeps the console's blocks.
    ASSERT_NE(nullptr, GetZentrickDocTemplate()->OpenDocumentFile(nullptr));
    CQarvexConsoleView* pView = OpenConsole(0);
    ASSERT_NE(nullptr, pView);
    ASSERT_TRUE(Strips(pView).at(1)->ApplyVolume(CConsoleChannelStrip::kSourceUser, GainToMixerPosition(0.5f),
                                                 CConsoleChannelStrip::kSend | CConsoleChannelStrip::kShow));
    CZentrickDoc* pDoc = GetActiveProjectDoc();
    const std::string strPath = GetConfigFolder() + "/hardware-console.wrk";
    ASSERT_TRUE(pDoc->DoSave(strPath.c_str(), TRUE));
    CSeqBagArray& bags = pDoc->GetSeq()->GetBags();
    for (const char* pszBase : {kQarvexStripsBag, kQarvexAutoDocBag, kQarvexConfigBag, kQarvexSystemStateBag})
        EXPECT_NE(nullptr, FindConsoleBag(bags, QarvexBlockName(pszBase, 1).c_str())) << pszBase;
    pDoc->OnCloseDocument();
    PumpUiEvents();

    // The same mixer switched off and on: its own defaults again.
    m_pMixer.reset();
    m_pMixer = std::make_unique<CSimulatedMixer>(static_cast<CSeqCore*>(SeqCoreGetObject())->GetVirtual(), 0, 0,
                                                 ThreeChannels());
    pDoc = dynamic_cast<CZentrickDoc*>(m_pProgram->App().OpenDocumentFile(strPath.c_str()));
    ASSERT_NE(nullptr, pDoc);
    PumpUiEvents();
    pView = FindAppView<CQarvexConsoleView>();
    ASSERT_NE(nullptr, pView);
    EXPECT_TRUE(pView->IsBound());
    EXPECT_EQ(1, pView->GetBlockNumber());
    EXPECT_NEAR(0.5f, MixerChannel(*m_pMixer, 1).fVolume, 1e-4);
    EXPECT_NEAR(GainToMixerPosition(0.5f), Strips(pView).at(1)->GetVolumeFader().GetValue(), 1e-3);
}

// Peaks only: one light on a mono strip, two on a stereo one; otherwise the meter shows the
// level the mixer reports.
TEST_F(HardwareConsoleProgram, MetersShowTheMixersLevelsOrOneLightPerChannel)
{
    StartProgram(ThreeChannels(), SourcePath("src/app/tests/OneNote.mid"));
    CQarvexConsoleView* pView = OpenConsole(0);
    ASSERT_NE(nullptr, pView);
    std::vector<CConsoleChannelStrip*> strips = Strips(pView);
    CVerticalMeterCtrl* pMeter = strips[0]->GetMeter();
    ASSERT_NE(nullptr, pMeter);
    CAddress vox;
    vox.nTarget = kTargetChannel;
    ASSERT_TRUE(m_pMixer->ReportLevels(vox, {0.5f}));
    // The report crosses the MIDI driver's thread; a busy machine may take a while.
    for (int nTry = 0; nTry < 200 && pMeter->GetLevel(0) <= pMeter->GetFloor(); ++nTry) {
        QTest::qWait(10);
        pView->EnterStripLock();
        strips[0]->UpdateMeters();
        pView->LeaveStripLock();
    }
    EXPECT_GT(pMeter->GetLevel(0), pMeter->GetFloor());

    pView->SendMessage(WM_COMMAND, ID_CONSOLE_PEAKS_ONLY, 0);
    PumpUiEvents();
    ASSERT_TRUE(pView->IsPeaksOnly());
    EXPECT_EQ(nullptr, strips[0]->GetMeter());
    EXPECT_EQ(1, strips[0]->CountPeakLights());
    EXPECT_EQ(2, strips[1]->CountPeakLights());
}

// The ways a console ends up bound to nothing: no system installed, a pending number past the
// list, a system whose class is gone (its id in the message) and a mixer that does not answer
// (its name in the message). A console that never bound writes no block.
TEST_F(HardwareConsoleProgram, ConsolesWithoutASystemTellWhyAndWriteNothing)
{
    CDescription description = ThreeChannels();
    StartProgram(description, SourcePath("src/app/tests/OneNote.mid"));
    CZentrickDoc* pDoc = GetActiveProjectDoc();
    const int nBags = pDoc->GetSeq()->GetBags().GetCount();

    // A pending number equal to the count opens a console bound to nothing.
    pDoc->m_nPendingConsoleSystem = CountQarvexSystems();
    m_pProgram->MainFrame()->SendMessage(WM_COMMAND, ID_VIEW_QARVEX_CONSOLE, 0);
    PumpUiEvents();
    CQarvexConsoleView* pView = FindAppView<CQarvexConsoleView>();
    ASSERT_NE(nullptr, pView);
    EXPECT_FALSE(pView->IsBound());
    EXPECT_TRUE(Strips(pView).empty());
    pView->GetParentFrame()->DestroyWindow();
    PumpUiEvents();
    EXPECT_EQ(nBags, pDoc->GetSeq()->GetBags().GetCount());

    // A class that no longer exists, listed beside the MIDI system.
    constexpr CLSID kGone = {0x0BADC1A5, 0x0000, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 1}};
    HKEY hKey = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyEx(HKEY_CLASSES_ROOT, ("Qarvex\\" + GuidToString(kGone)).c_str(), 0,
                                            nullptr, 0, KEY_WRITE, nullptr, &hKey, nullptr));
    RegCloseKey(hKey);
    ASSERT_EQ(2, CountQarvexSystems());
    EXPECT_EQ(2u, ConsoleEntries().size());
    int nGone = -1;
    for (int i = 0; i < 2; ++i) {
        CLSID clsid{};
        if (SUCCEEDED(GetQarvexSystemClsid(i, &clsid)) && clsid == kGone)
            nGone = i;
    }
    ASSERT_GE(nGone, 0);
    {
        CMessageBoxScript boxes;
        EXPECT_EQ(nullptr, OpenConsole(nGone));
        ASSERT_EQ(1u, boxes.GetCalls().size());
        EXPECT_NE(std::string::npos, boxes.GetCalls()[0].strText.find(GuidToString(kGone)));
        EXPECT_EQ("Qarvex Initialization Failed", boxes.GetCalls()[0].strCaption);
    }
    RegDeleteTree(HKEY_CLASSES_ROOT, ("Qarvex\\" + GuidToString(kGone)).c_str());
    // The failure leaves nothing behind: the installed system's console opens as before.
    CQarvexConsoleView* pAgain = OpenConsole(0);
    ASSERT_NE(nullptr, pAgain);
    EXPECT_TRUE(pAgain->IsBound());
    pAgain->GetParentFrame()->DestroyWindow();
    PumpUiEvents();
    const int nBoundBags = pDoc->GetSeq()->GetBags().GetCount();
    EXPECT_EQ(-1, pDoc->m_nPendingConsoleSystem);

    // A mixer that stays silent: the system's name in the message.
    m_pMixer->SetAnswer(kIdentityRequest, CSimulatedMixer::kSilent);
    m_pMixer->SetAnswer(kDescribeRequest, CSimulatedMixer::kSilent);
    CMessageBoxScript boxes;
    EXPECT_EQ(nullptr, OpenConsole(0));
    ASSERT_EQ(1u, boxes.GetCalls().size());
    EXPECT_EQ(std::string("Unable to initialize ") + kQrvxMidiSystemTypeName + " Qarvex System",
              boxes.GetCalls()[0].strText);
    EXPECT_EQ(nBoundBags, pDoc->GetSeq()->GetBags().GetCount());
}

// Two mixers on two port pairs of a driver of the test's own, each installed as a system of its
// own (the first and second MIDI hardware-mixer classes).
class HardwareConsolesOfTwoSystems : public HardwareConsoleProgram
{
protected:
    void StartTwoMixers(const std::string& strSong)
    {
        CSeqCoreOptions options;
        options.nVirtualOutputs = 2;
        options.nVirtualInputs = 2;
        options.pszAlsaSequencer = nullptr;
        options.bSynth = false;
        s_pCore = std::make_unique<CSeqCore>(options);
        SetEngineSeqCoreSource([]() -> ISeqCore* { return s_pCore.get(); });
        SetMidiDriver(CVirtualPortWorld::DriverFor(s_pCore.get()));
        CVirtualPortWorld::WritePortSection("MIDI Output Devices",
                                            {CVirtualPortWorld::OutName(0), CVirtualPortWorld::OutName(1)});
        CVirtualPortWorld::WritePortSection("MIDI Input Devices",
                                            {CVirtualPortWorld::InName(0), CVirtualPortWorld::InName(1)});
        for (int i = 0; i < 2; ++i)
            SetQrvxMidiSystemPorts(CVirtualPortWorld::OutName(i).c_str(), CVirtualPortWorld::InName(i).c_str(), i);
        StartMixers();
        m_pProgram = std::make_unique<CInProcessProgram>(strSong);
        ASSERT_TRUE(m_pProgram->IsStarted());
    }
    // Both mixers at their defaults, as when they are switched on.
    void StartMixers()
    {
        m_pMixer.reset();
        m_pSecond.reset();
        m_pMixer = std::make_unique<CSimulatedMixer>(s_pCore->GetVirtual(), 0, 0, ThreeChannels(), 1);
        m_pSecond = std::make_unique<CSimulatedMixer>(s_pCore->GetVirtual(), 1, 1, TwoChannels(), 2);
    }
    void TearDown() override
    {
        HardwareConsoleProgram::TearDown();
        m_pSecond.reset();
        SetQrvxMidiSystemPorts("", "", 1);
        SetMidiDriver(CMidiDriver());
        SetEngineSeqCoreSource(nullptr);
        s_pCore.reset();
    }

    static CDescription TwoChannels()
    {
        CDescription description;
        description.channels = {MakeChannel("Gtr", 1, {}), MakeChannel("Drums", 2, {})};
        return description;
    }
    // The installed system number of MIDI hardware-mixer class nMixer; -1 when it is not listed.
    static int SystemOf(int nMixer)
    {
        for (int i = 0; i < CountQarvexSystems(); ++i) {
            CLSID clsid{};
            if (SUCCEEDED(GetQarvexSystemClsid(i, &clsid)) && clsid == QrvxMidiSystemClsid(nMixer))
                return i;
        }
        return -1;
    }
    static CQarvexConsoleView* ConsoleOf(int nMixer)
    {
        for (CQarvexConsoleView* pView : CQarvexConsoleView::FindViews(nullptr))
            if (pView->IsBound() && pView->GetSystemClsid() == QrvxMidiSystemClsid(nMixer))
                return pView;
        return nullptr;
    }

    static inline std::unique_ptr<CSeqCore> s_pCore;
    std::unique_ptr<CSimulatedMixer> m_pSecond;
};

// The View menu lists both mixers; each entry opens a console of its own, numbered in the order
// the systems were bound, that drives its own mixer alone; the project keeps both consoles, and
// reopened against both mixers switched off and on finds each again under its number with its
// values.
TEST_F(HardwareConsolesOfTwoSystems, EachSystemHasAConsoleOfItsOwnAndTheProjectKeepsBoth)
{
    StartTwoMixers(SourcePath("src/app/tests/OneNote.mid"));
    // A project of the program's own format, which keeps the consoles' blocks.
    ASSERT_NE(nullptr, GetZentrickDocTemplate()->OpenDocumentFile(nullptr));
    ASSERT_EQ(2, CountQarvexSystems());
    const int nFirst = SystemOf(0);
    const int nSecond = SystemOf(1);
    ASSERT_GE(nFirst, 0);
    ASSERT_GE(nSecond, 0);
    // The menu lists the systems in their numbers' order.
    std::vector<std::string> expected(2);
    expected[static_cast<size_t>(nFirst)] = std::string(kQrvxMidiSystemTypeName) + "@" + std::to_string(nFirst);
    expected[static_cast<size_t>(nSecond)] = std::string(kQrvxMidiSystemTypeName) + " 2@" + std::to_string(nSecond);
    EXPECT_EQ(expected, ConsoleEntries());

    // The second mixer's console is bound first: block 1; the first mixer's comes beside it.
    OpenConsole(nSecond);
    OpenConsole(nFirst);
    CQarvexConsoleView* pSecond = ConsoleOf(1);
    CQarvexConsoleView* pFirst = ConsoleOf(0);
    ASSERT_NE(nullptr, pSecond);
    ASSERT_NE(nullptr, pFirst);
    EXPECT_EQ(1, pSecond->GetBlockNumber());
    EXPECT_EQ(2, pFirst->GetBlockNumber());
    ASSERT_EQ(2u, Strips(pSecond).size());
    ASSERT_EQ(3u, Strips(pFirst).size());
    EXPECT_EQ("Gtr", std::string(Strips(pSecond)[0]->GetName()));
    // An entry whose system has a console brings that one up; no third console opens.
    OpenConsole(nSecond);
    EXPECT_EQ(2u, CQarvexConsoleView::FindViews(nullptr).size());
    EXPECT_EQ(-1, GetActiveProjectDoc()->m_nPendingConsoleSystem);

    // Each console drives its own mixer only.
    m_pMixer->ClearReceived();
    m_pSecond->ClearReceived();
    ASSERT_TRUE(Strips(pSecond)[1]->ApplyVolume(CConsoleChannelStrip::kSourceUser, GainToMixerPosition(0.5f),
                                                CConsoleChannelStrip::kSend | CConsoleChannelStrip::kShow));
    ASSERT_TRUE(Strips(pFirst)[1]->ApplyVolume(CConsoleChannelStrip::kSourceUser, GainToMixerPosition(1.5f),
                                               CConsoleChannelStrip::kSend | CConsoleChannelStrip::kShow));
    EXPECT_NEAR(0.5f, MixerChannel(*m_pSecond, 1).fVolume, 1e-4);
    EXPECT_NEAR(1.5f, MixerChannel(*m_pMixer, 1).fVolume, 1e-4);
    EXPECT_EQ(1u, SetsOf(*m_pSecond, kParamVolume).size());
    EXPECT_EQ(1u, SetsOf(*m_pMixer, kParamVolume).size());

    CZentrickDoc* pDoc = GetActiveProjectDoc();
    const std::string strPath = GetConfigFolder() + "/two-consoles.wrk";
    ASSERT_TRUE(pDoc->DoSave(strPath.c_str(), TRUE));
    CSeqBagArray& bags = pDoc->GetSeq()->GetBags();
    for (int nNumber : {1, 2})
        for (const char* pszBase : {kQarvexStripsBag, kQarvexAutoDocBag, kQarvexSystemStateBag})
            EXPECT_NE(nullptr, FindConsoleBag(bags, QarvexBlockName(pszBase, nNumber).c_str()))
                << pszBase << " " << nNumber;
    pDoc->OnCloseDocument();
    PumpUiEvents();
    EXPECT_TRUE(CQarvexConsoleView::FindViews(nullptr).empty());

    StartMixers();
    pDoc = dynamic_cast<CZentrickDoc*>(m_pProgram->App().OpenDocumentFile(strPath.c_str()));
    ASSERT_NE(nullptr, pDoc);
    PumpUiEvents();
    pSecond = ConsoleOf(1);
    pFirst = ConsoleOf(0);
    ASSERT_NE(nullptr, pSecond);
    ASSERT_NE(nullptr, pFirst);
    EXPECT_EQ(1, pSecond->GetBlockNumber());
    EXPECT_EQ(2, pFirst->GetBlockNumber());
    EXPECT_NEAR(0.5f, MixerChannel(*m_pSecond, 1).fVolume, 1e-4);
    EXPECT_NEAR(1.5f, MixerChannel(*m_pMixer, 1).fVolume, 1e-4);
    EXPECT_NEAR(GainToMixerPosition(0.5f), Strips(pSecond).at(1)->GetVolumeFader().GetValue(), 1e-3);
    EXPECT_NEAR(GainToMixerPosition(1.5f), Strips(pFirst).at(1)->GetVolumeFader().GetValue(), 1e-3);

    // The project keeps the systems' numbers: when only the first mixer's console comes back, it
    // keeps block 2 (not the second system's blocks), and the second system opened again gets 1.
    pSecond->GetParentFrame()->DestroyWindow();
    PumpUiEvents();
    ASSERT_TRUE(pDoc->DoSave(strPath.c_str(), TRUE));
    pDoc->OnCloseDocument();
    PumpUiEvents();
    StartMixers();
    pDoc = dynamic_cast<CZentrickDoc*>(m_pProgram->App().OpenDocumentFile(strPath.c_str()));
    ASSERT_NE(nullptr, pDoc);
    PumpUiEvents();
    ASSERT_EQ(1u, CQarvexConsoleView::FindViews(nullptr).size());
    pFirst = ConsoleOf(0);
    ASSERT_NE(nullptr, pFirst);
    EXPECT_EQ(2, pFirst->GetBlockNumber());
    EXPECT_NEAR(1.5f, MixerChannel(*m_pMixer, 1).fVolume, 1e-4);
    EXPECT_NEAR(1.0f, MixerChannel(*m_pSecond, 1).fVolume, 1e-4);
    OpenConsole(nSecond);
    pSecond = ConsoleOf(1);
    ASSERT_NE(nullptr, pSecond);
    EXPECT_EQ(1, pSecond->GetBlockNumber());
    EXPECT_NEAR(0.5f, MixerChannel(*m_pSecond, 1).fVolume, 1e-4);
}

// Without the ports configured for the MIDI system no system is installed: the View menu has no
// console entries.
TEST_F(HardwareConsoleProgram, NoSystemsNoConsoleEntries)
{
    SetQrvxMidiSystemPorts("", "");
    m_pProgram = std::make_unique<CInProcessProgram>(SourcePath("src/app/tests/OneNote.mid"));
    ASSERT_TRUE(m_pProgram->IsStarted());
    EXPECT_EQ(0, CountQarvexSystems());
    EXPECT_TRUE(ConsoleEntries().empty());
}

}   // namespace

// A groups block of one group of kind nKind holding one member, built byte by byte.
std::vector<BYTE> OneMemberGroupBlock(LONG nKind, LONG nControl, LONG nIndex, LONG nModule, LONG nFirst, LONG nSecond)
{
    std::vector<LONG> words = {1, 0, 0, 0, 0, 0, 0, nKind, 1, nControl, nIndex, nModule, nFirst, nSecond};
    std::vector<BYTE> bytes(words.size() * 4);
    std::memcpy(bytes.data(), words.data(), bytes.size());
    return bytes;
}

// The group number and mode of the console's parameter of channel nChannel; 0 without one.
int ChannelParamGroup(CQarvexConsoleView* pView, int nChannel, REFGUID paramId, LONG* pnMode)
{
    constexpr GUID kChannelOwner = {0x20129444, 0x5842, 0x4BA8, {0xAF, 0x37, 0x9C, 0xBC, 0x07, 0xC3, 0x23, 0x92}};
    IUnknown* pDoc = nullptr;
    IParamLocator* pLocator = nullptr;
    if (FAILED(pView->GetAutomationDocument(&pDoc)) ||
        FAILED(pDoc->QueryInterface(IID_IParamLocator, reinterpret_cast<void**>(&pLocator))))
        return 0;
    pDoc->Release();
    IEnumAutomationParams* pParams = nullptr;
    int nCount = 0;
    IAutomationParam* pParam = nullptr;
    int nGroup = 0;
    if (pLocator->FindParams(GUID_NULL, kChannelOwner, nChannel, GUID_NULL, GUID_NULL, GUID_NULL, paramId, -1, 0,
                             &pParams, &nCount) == S_OK &&
        pParams->Next(1, &pParam, nullptr) == S_OK) {
        IAutomationParamLinks* pLinks = nullptr;
        IAutomationGang* pGang = nullptr;
        if (SUCCEEDED(pParam->QueryInterface(IID_IAutomationParamLinks, reinterpret_cast<void**>(&pLinks)))) {
            if (pLinks->GetGang(&pGang) == S_OK && pGang) {
                pGang->GetNumber(&nGroup);
                pGang->GetMode(pnMode);
                pGang->Release();
            }
            pLinks->Release();
        }
        pParam->Release();
    }
    if (pParams)
        pParams->Release();
    pLocator->Release();
    return nGroup;
}

// The console's numbered groups block joins its channel parameters to the groups when it
// binds, and the song's own groups block of an earlier project goes when the project opens.
TEST_F(HardwareConsoleProgram, GroupsBlocksMoveIntoTheAutomationDocuments)
{
    StartProgram(ThreeChannels(), SourcePath("src/app/tests/OneNote.mid"));
    ASSERT_NE(nullptr, GetZentrickDocTemplate()->OpenDocumentFile(nullptr));
    CZentrickDoc* pDoc = GetActiveProjectDoc();
    CSeqBagArray& bags = pDoc->GetSeq()->GetBags();
    const std::string strGroups = QarvexBlockName(kQarvexGroupsBag, 1);
    // Group 1 of kind 1: channel 1's volume (module kind 5) moves with it.
    ASSERT_TRUE(WriteConsoleBag(bags, strGroups.c_str(), OneMemberGroupBlock(1, 541, 1, 5, 0, 127)));
    CQarvexConsoleView* pView = OpenConsole(0);
    ASSERT_NE(nullptr, pView);
    ASSERT_TRUE(pView->IsBound());
    LONG nMode = -1;
    EXPECT_EQ(1, ChannelParamGroup(pView, 1, PARAMKIND_AudioVolume, &nMode));
    EXPECT_EQ(1, nMode);
    EXPECT_EQ(0, ChannelParamGroup(pView, 2, PARAMKIND_AudioVolume, &nMode));
    EXPECT_EQ(nullptr, FindConsoleBag(bags, strGroups.c_str()));

    ASSERT_TRUE(WriteConsoleBag(bags, kConsoleGroupsBag, OneMemberGroupBlock(0, 541, 0, 0, 0, 127)));
    const std::string strPath = GetConfigFolder() + "/console-groups.wrk";
    ASSERT_TRUE(pDoc->DoSave(strPath.c_str(), TRUE));
    pView->GetParentFrame()->DestroyWindow();
    PumpUiEvents();
    pDoc->OnCloseDocument();
    PumpUiEvents();
    pDoc = dynamic_cast<CZentrickDoc*>(m_pProgram->App().OpenDocumentFile(strPath.c_str()));
    ASSERT_NE(nullptr, pDoc);
    PumpUiEvents();
    EXPECT_EQ(nullptr, FindConsoleBag(pDoc->GetSeq()->GetBags(), kConsoleGroupsBag));
    EXPECT_FALSE(pDoc->IsModified());
    // The console came back with the project; its groups live in its automation document now.
    pView = FindAppView<CQarvexConsoleView>();
    ASSERT_NE(nullptr, pView);
    EXPECT_EQ(1, ChannelParamGroup(pView, 1, PARAMKIND_AudioVolume, &nMode));
}

struct CCheckState : CCmdUI
{
    explicit CCheckState(UINT nID) { m_nID = nID; }
    void Enable(BOOL bOn) override { bEnabled = bOn != FALSE; }
    void SetCheck(int nCheck) override { this->nCheck = nCheck; }
    bool bEnabled = true;
    int nCheck = -1;
};

// The hardware console's frame carries the hardware tool bar, and its remote-control command
// switches the console's flag and shows it checked.
TEST_F(HardwareConsoleProgram, TheHardwareToolBarAndTheRemoteControlSwitch)
{
    StartProgram(ThreeChannels(), SourcePath("src/app/tests/OneNote.mid"));
    CQarvexConsoleView* pView = OpenConsole(0);
    ASSERT_NE(nullptr, pView);
    auto* pFrame = dynamic_cast<CConsoleViewFrame*>(pView->GetParentFrame());
    ASSERT_NE(nullptr, pFrame);
    CToolBarConsole& bar = pFrame->GetConsoleToolBar();
    EXPECT_TRUE(bar.IsHardwareLayout());
    std::vector<UINT> buttons;
    for (int i = 0; i < bar.GetCount(); ++i)
        if (bar.GetItemID(i) != ID_SEPARATOR)
            buttons.push_back(bar.GetItemID(i));
    const std::vector<UINT> expected = {ID_CONSOLE_TRACK_BUS_VISIBILITY, ID_CONSOLE_PLAYBACK_METERS,
                                        ID_CONSOLE_PEAKS_ONLY,           ID_CONSOLE_ZOOMABLE_CONTROLS,
                                        ID_QARVEX_RESET_HARDWARE,        ID_QARVEX_UPDATE_CONTROLS,
                                        ID_QARVEX_OUTPUT_PATCHER,        ID_QARVEX_CLOCK_SOURCE};
    EXPECT_EQ(expected, buttons);

    auto checkOf = [&] {
        CCheckState state(ID_QARVEX_REMOTE_CONTROL);
        pView->OnCmdMsg(ID_QARVEX_REMOTE_CONTROL, CN_UPDATE_COMMAND_UI, &state, nullptr);
        return state.bEnabled ? state.nCheck : -2;
    };
    EXPECT_EQ(0, checkOf());
    pView->GetParentFrame()->SendMessage(WM_COMMAND, ID_QARVEX_REMOTE_CONTROL, 0);
    EXPECT_TRUE(pView->IsRemoteControlEnabled());
    EXPECT_EQ(1, checkOf());
    pView->GetParentFrame()->SendMessage(WM_COMMAND, ID_QARVEX_REMOTE_CONTROL, 0);
    EXPECT_FALSE(pView->IsRemoteControlEnabled());
}

// What the property-view opening was asked for.
struct CShownInsert
{
    int nCalls = 0;
    CBaseDocument* pDoc = nullptr;
    CFxInfo info;
    int nOwnerKind = -1;
};
CShownInsert g_shownInsert;

BOOL RecordShownInsert(CBaseDocument* pDoc, IUnknown* pEffect, const CFxInfo& info, int nOwnerKind)
{
    g_shownInsert = {g_shownInsert.nCalls + 1, pDoc, info, nOwnerKind};
    pEffect->Release();
    return TRUE;
}

// A double click on a channel's insert asks for the property view of the mixer's effect, with
// its class id and name. (The simulated mixer's effects offer no property pages, so the view
// itself cannot open for them: the opening is recorded in its place.)
TEST_F(HardwareConsoleProgram, DoubleClickOnAChannelInsertOpensItsPropertyView)
{
    CDescription description = ThreeChannels();
    CInsert reverb;
    reverb.clsid = {0xFEED0002u, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    reverb.strDescription = "Reverb by Test";
    reverb.strName = "Hall Reverb";
    reverb.params = {{"Mix", 0, 1, 0.5f, 0.5f}};
    description.channels[0].inserts = {reverb};
    StartProgram(description, SourcePath("src/app/tests/OneNote.mid"));
    CQarvexConsoleView* pView = OpenConsole(0);
    ASSERT_NE(nullptr, pView);
    g_shownInsert = {};
    SetPlugInPropsHooks(&RecordShownInsert, nullptr);
    CPatchPointCtrlEx& inserts = Strips(pView).at(0)->GetInserts();
    ASSERT_EQ(1, inserts.GetItemCount());
    const RECT& rc = inserts.GetItem(0).rc;
    const QPoint row(rc.left + 6, (rc.top + rc.bottom) / 2);
    QTest::mouseClick(inserts.GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, row);
    QTest::mouseDClick(inserts.GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, row);
    PumpUiEvents();
    ASSERT_EQ(1, g_shownInsert.nCalls);
    EXPECT_EQ(pView->GetBaseDocument(), g_shownInsert.pDoc);
    EXPECT_EQ(reverb.clsid, g_shownInsert.info.clsid);
    EXPECT_EQ(CString("Hall Reverb"), GetFxInfoName(g_shownInsert.info));
    EXPECT_EQ(kEffectOwnerOther, g_shownInsert.nOwnerKind);
}
