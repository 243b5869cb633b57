// The hardware-mixer console in the running program, against the tests' simulated mixer on the
// MIDI port pair configured for the program's MIDI hardware-mixer system: the View menu lists
// the mixer, its entry opens the console with a strip per channel and per bus, the strips drive
// the mixer and read it back, the console's commands open the hardware dialogs, and the project
// keeps the console and the mixer's values.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/tests/AppViews.h"
#include "app/tests/InProcessProgram.h"
#include "console/QarvexConsoleData.h"
#include "console/ui/ConsoleChannelStrip.h"
#include "console/GainTaper.h"
#include "console/ui/QarvexConsoleView.h"
#include "console/ui/QrvxBusStrip.h"
#include "engine/QrvxClassList.h"
#include "engine/QrvxMidiSystem.h"
#include "engine/tests/SimulatedMixer.h"
#include "model/Seq.h"
#include "model/SeqBag.h"
#include "platform/base/Guid.h"
#include "platform/base/Paths.h"
#include "platform/base/Profile.h"
#include "platform/base/Registry.h"
#include "platform/seqdriver/SeqCore.h"
#include "platform/seqdriver/VirtualMidi.h"
#include "platform/testing/SourceFolder.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/tests/DialogSteps.h"
#include "shell/EditCommandIds.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/ZentrickDoc.h"
#include "shell/ui/ZentrickDocTemplate.h"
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

}   // namespace
