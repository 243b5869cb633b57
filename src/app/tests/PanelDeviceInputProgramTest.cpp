// MIDI input reaching the panels with the Halbrek Z-9 attached: the device's control component
// hears each message after the panels, and while its mixer window shows the panels hear none.
// The messages come in through the device's port of the virtual driver.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ProgramInstall.h"
#include "app/tests/InProcessProgram.h"
#include "app/tests/Z9DeviceSimulation.h"
#include "automation/Z9Device.h"
#include "automation/tests/Z9FakeController.h"
#include "console/ui/Z9MixerDlg.h"
#include "panels/Cluster.h"
#include "panels/Panel.h"
#include "panels/Widget.h"
#include "panels/ui/PanelView.h"
#include "platform/ui/UiTesting.h"
#include "uikit/ui/AppFrame.h"
#include "uikit/ui/AppView.h"

namespace {

// What the component heard: the code, and the volume slider's value at that moment.
struct CHeard
{
    int nCode = 0;
    DWORD dwShortMessage = 0;
    std::vector<BYTE> sysex;
    int nPanelValue = 0;
};

class PanelDeviceInputProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitUiForTesting();
        InstallProgram();
        const std::string strProject = CZ9DeviceSimulation::WriteDeviceProject(2);
        ASSERT_FALSE(strProject.empty());
        m_pProgram = std::make_unique<CInProcessProgram>(strProject);
        ASSERT_TRUE(m_pProgram->IsStarted());
        ASSERT_TRUE(IsZ9DeviceReady());
        m_pProgram->MainFrame()->SendMessage(WM_COMMAND, 32877, 0);   // "Panelorix panel"
        PumpUiEvents();
        for (CBaseAppView* pView : GetAppViews())
            if (auto* pPanelView = dynamic_cast<CPanelView*>(pView))
                m_pView = pPanelView;
        ASSERT_NE(nullptr, m_pView);
        if (!m_pView->GetFollowMode())
            m_pView->SendMessage(WM_COMMAND, CPanelView::kFollowCommand, 0);
        // The volume slider of the first track, which is on channel 1.
        auto* pCluster = static_cast<CWCluster*>(m_pView->GetPanel()->GetRoot()->GetChild(0));
        m_pVolume = pCluster->GetChild(pCluster->GetChildCount() - 1);
        // The component wants input while its effect window is open.
        CZ9FakeController::World().hrEffectWindowOpen = S_OK;
        CZ9FakeController::World().onHostEvent = [this](int nCode, LPARAM lArgument) {
            CHeard heard;
            heard.nCode = nCode;
            heard.nPanelValue = m_pVolume->GetValue();
            if (nCode == kZ9EventShortMessage)
                heard.dwShortMessage = static_cast<DWORD>(lArgument);
            if (nCode == kZ9EventSysx) {
                const auto* pHeader = reinterpret_cast<const Z9MIDIHDR*>(lArgument);
                heard.sysex.assign(pHeader->pData, pHeader->pData + pHeader->dwBytesRecorded);
            }
            m_heard.push_back(std::move(heard));
        };
    }
    void TearDown() override
    {
        CZ9FakeController::World().onHostEvent = nullptr;
        DestroyZ9Mixer();
        if (m_pProgram) {
            EXPECT_EQ(0, m_pProgram->Close());
        }
        m_pProgram.reset();
    }

    // Pumps until the component heard something that passes, for at most five seconds.
    const CHeard* WaitToHear(const std::function<bool(const CHeard&)>& matches)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (;;) {
            for (const CHeard& heard : m_heard)
                if (matches(heard))
                    return &heard;
            if (std::chrono::steady_clock::now() > deadline)
                return nullptr;
            PumpUiEvents();
        }
    }
    const CHeard* WaitToHearShort(DWORD dwMessage)
    {
        return WaitToHear([=](const CHeard& heard) {
            return heard.nCode == kZ9EventShortMessage && heard.dwShortMessage == dwMessage;
        });
    }

    CZ9FakeControllerClass m_component;
    CZ9DeviceSimulation m_device;
    std::unique_ptr<CInProcessProgram> m_pProgram;
    CPanelView* m_pView = nullptr;
    CWidget* m_pVolume = nullptr;
    std::vector<CHeard> m_heard;
};

}   // namespace

TEST_F(PanelDeviceInputProgram, TheComponentHearsEachMessageAfterThePanels)
{
    CVirtualMidi& input = CZ9DeviceSimulation::Virtual();
    ASSERT_TRUE(input.Inject(CZ9DeviceSimulation::kDeviceInput, {0xB0, 7, 40}, 0));
    const CHeard* pShort = WaitToHearShort(0xB0 | 7 << 8 | 40 << 16);
    ASSERT_NE(nullptr, pShort);
    EXPECT_EQ(40, pShort->nPanelValue);
    EXPECT_EQ(40, m_pVolume->GetValue());

    // A 1,000-byte system-exclusive message reaches the component whole.
    std::vector<BYTE> message(1000, 0x01);
    message.front() = 0xF0;
    message[1] = 0x7D;
    message.back() = 0xF7;
    ASSERT_TRUE(input.Inject(CZ9DeviceSimulation::kDeviceInput, message, 0));
    const CHeard* pSysex = WaitToHear([](const CHeard& heard) { return heard.nCode == kZ9EventSysx; });
    ASSERT_NE(nullptr, pSysex);
    EXPECT_TRUE(message == pSysex->sysex);
}

TEST_F(PanelDeviceInputProgram, WhileTheMixerWindowShowsThePanelsHearNothing)
{
    m_pVolume->SetValue(20, FALSE, nullptr, TRUE);
    m_pProgram->MainFrame()->SendMessage(WM_COMMAND, ID_Z9_MIXER_WINDOW, 0);
    PumpUiEvents();
    ASSERT_TRUE(IsZ9MixerVisible());
    ASSERT_TRUE(CZ9DeviceSimulation::Virtual().Inject(CZ9DeviceSimulation::kDeviceInput, {0xB0, 7, 90}, 0));
    ASSERT_NE(nullptr, WaitToHearShort(0xB0 | 7 << 8 | 90 << 16));
    PumpUiEvents();
    EXPECT_EQ(20, m_pVolume->GetValue());
}
