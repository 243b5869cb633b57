// MIDI input reaching the panels with the Halbrek Z-9 attached: the device's control component
// hears each message after the panels, and while its mixer window shows or its effect window is
// open the panels hear none. The messages come in through the device's port of the virtual
// driver. The device's own panel is not kept in the project while its mixer window shows.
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
#include "model/Seq.h"
#include "model/SeqBag.h"
#include "panels/Cluster.h"
#include "panels/Panel.h"
#include "panels/Widget.h"
#include "panels/ui/PanelView.h"
#include "platform/ui/UiTesting.h"
#include "shell/ui/ZentrickDoc.h"
#include "uikit/ui/AppFrame.h"
#include "uikit/ui/AppView.h"
#include "uikit/ui/ViewState.h"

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
        m_pPan = pCluster->GetChild(pCluster->GetChildCount() - 2);
        CZ9FakeController::World().onHostEvent = [this](int nCode, LPARAM lArgument) {
            CHeard heard;
            heard.nCode = nCode;
            heard.nPanelValue = m_pPan->GetValue();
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
        SetWizardMode(kZ9WizardNone);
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
    CWidget* m_pPan = nullptr;
    std::vector<CHeard> m_heard;
};

}   // namespace

TEST_F(PanelDeviceInputProgram, TheComponentHearsEachMessageAfterThePanels)
{
    // The component wants input while a recording wizard runs; the panels hear it too.
    SetWizardMode(kZ9WizardGuitar);
    CVirtualMidi& input = CZ9DeviceSimulation::Virtual();
    ASSERT_TRUE(input.Inject(CZ9DeviceSimulation::kDeviceInput, {0xB0, 10, 40}, 0));
    const CHeard* pShort = WaitToHearShort(0xB0 | 10 << 8 | 40 << 16);
    ASSERT_NE(nullptr, pShort);
    EXPECT_EQ(40, pShort->nPanelValue);
    EXPECT_EQ(40, m_pPan->GetValue());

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

// The device's windows take the input: its mixer window, or its effect window, which the
// component says is open.
TEST_F(PanelDeviceInputProgram, WhileTheDeviceTakesTheInputThePanelsHearNothing)
{
    for (const bool bMixerWindow : {true, false}) {
        SCOPED_TRACE(bMixerWindow ? "mixer window" : "effect window");
        m_pVolume->SetValue(20, FALSE, nullptr, TRUE);
        if (bMixerWindow) {
            m_pProgram->MainFrame()->SendMessage(WM_COMMAND, ID_Z9_MIXER_WINDOW, 0);
            PumpUiEvents();
            ASSERT_TRUE(IsZ9MixerVisible());
        } else {
            DestroyZ9Mixer();
            CZ9FakeController::World().hrEffectWindowOpen = S_OK;
        }
        m_heard.clear();
        ASSERT_TRUE(CZ9DeviceSimulation::Virtual().Inject(CZ9DeviceSimulation::kDeviceInput, {0xB0, 7, 90}, 0));
        ASSERT_NE(nullptr, WaitToHearShort(0xB0 | 7 << 8 | 90 << 16));
        PumpUiEvents();
        EXPECT_EQ(20, m_pVolume->GetValue());
    }
}

// The project keeps a panel view's record unless the view shows the device's own panel while
// the device's mixer window is in use.
TEST_F(PanelDeviceInputProgram, TheDevicePanelIsNotKeptInTheProjectWhileTheMixerShows)
{
    struct Case
    {
        const char* pszPanelName;
        bool bMixerWindow;
        bool bKept;
    };
    const Case cases[] = {{"Halbrek Z-9", true, false}, {"Halbrek Z-9", false, true}, {"Drums", true, true}};
    GUID panelKind;
    m_pView->GetFactory()->GetGUID(panelKind);
    CZentrickDoc* pDoc = m_pView->GetProjectDoc();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pszPanelName) + (c.bMixerWindow ? ", mixer shown" : ""));
        m_pView->GetPanel()->SetName(c.pszPanelName);
        m_pView->UpdateFrameTitle();
        if (c.bMixerWindow)
            m_pProgram->MainFrame()->SendMessage(WM_COMMAND, ID_Z9_MIXER_WINDOW, 0);
        else
            DestroyZ9Mixer();
        PumpUiEvents();
        ASSERT_EQ(c.bMixerWindow, IsZ9MixerVisible());
        ASSERT_TRUE(SaveWindowState(pDoc));
        CSeqBag* pBag = nullptr;
        ASSERT_TRUE(pDoc->GetSeq()->GetBags().FindBag(kWindowInstanceBagName, &pBag));
        const std::string records(reinterpret_cast<const char*>(pBag->GetData()), pBag->GetSize());
        const std::string kind(reinterpret_cast<const char*>(&panelKind), sizeof panelKind);
        EXPECT_EQ(c.bKept, records.find(kind) != std::string::npos);
    }
}
