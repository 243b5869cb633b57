// The guided wizards and the studio panel of the Halbrek Z-9 in the program as main() installs
// it, against a simulated device: its MIDI ports on the virtual driver (with the device's ids),
// an audio device whose inputs carry the device's name, a project whose buses are the device's,
// and the stand-in control component. The wizards are chosen from the device's popup and
// clicked through as a user does. Without the device its commands are greyed and run nothing.
#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/tests/InProcessProgram.h"
#include "app/tests/ProgramSongFiles.h"
#include "app/tests/Z9DeviceSimulation.h"
#include "automation/Z9Device.h"
#include "automation/tests/Z9FakeController.h"
#include "console/ui/RuvWizardPages.h"
#include "console/ui/RuvWizardResources.h"
#include "console/ui/Z9MixerDlg.h"
#include "engine/DeviceParamMessage.h"
#include "engine/EngineThreads.h"
#include "engine/tests/MidiPortFixture.h"
#include "foundation/ProgramIni.h"
#include "model/ITrackAutomationSet.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "model/TrackProps.h"
#include "panels/Panel.h"
#include "panels/ui/PanelView.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudMeter.h"
#include "platform/audioengine/AudStreamer.h"
#include "platform/audioengine/tests/DescribedAudioDevice.h"
#include "platform/base/Paths.h"
#include "platform/base/Profile.h"
#include "platform/seqdriver/SeqCore.h"
#include "platform/seqdriver/VirtualMidi.h"
#include "platform/seqdriver/tests/SteppedVirtualDriver.h"
#include "platform/testing/SourceFolder.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CPropertySheet.h"
#include "platform/ui/tests/CommandSink.h"
#include "platform/ui/tests/DialogSteps.h"
#include "shell/resources.h"
#include "shell/ui/HardwareState.h"
#include "shell/ui/StartupSeams.h"
#include "shell/ui/WindowLayouts.h"
#include "shell/ui/resources.h"
#include "uikit/ui/AppView.h"
#include "uikit/ui/QuickStartDlg.h"
#include "uikit/ui/ViewState.h"

namespace {

constexpr int kDeviceOutput = CZ9DeviceSimulation::kDeviceOutput;
constexpr int kDeviceInput = CZ9DeviceSimulation::kDeviceInput;
constexpr int kMasterBusPort = CZ9DeviceSimulation::kMasterBusPort;
constexpr int kEffectsBusPort = CZ9DeviceSimulation::kEffectsBusPort;
constexpr int kEffectsPathParam = 0x200247;
constexpr int kEffectsSendParam = 0x200270;
constexpr int kDeviceLevelParam = 0x200203;
constexpr int kLoopStateParam = 0x32000B;   // one of the states a forced sync always sends

Bytes DeviceMessage(int nAddress, int nValue)
{
    const CDeviceParamMessage record = BuildDeviceParamMessage(nAddress, nValue);
    return Bytes(record.message, record.message + record.nLength);
}

class RuvWizardsProgram : public ::testing::Test
{
protected:
    void TearDown() override
    {
        if (m_pProgram && m_pProgram->IsStarted()) {
            EXPECT_EQ(0, m_pProgram->Close());
        }
        m_pProgram.reset();
        m_pDevice.reset();
    }

    // The program on a project with nRecordedTracks recorded tracks and the device present.
    void Start(int nRecordedTracks)
    {
        if (m_pProgram) {
            EXPECT_EQ(0, m_pProgram->Close());
            m_pProgram.reset();
        }
        m_pDevice.reset();
        m_pDevice = std::make_unique<CZ9DeviceSimulation>();
        InitUiForTesting();
        InstallProgram();
        const std::string strProject = CZ9DeviceSimulation::WriteDeviceProject(nRecordedTracks);
        ASSERT_FALSE(strProject.empty());
        m_pProgram = std::make_unique<CInProcessProgram>(strProject);
        ASSERT_TRUE(m_pProgram->IsStarted());
        ASSERT_TRUE(IsZ9DeviceReady());
        ASSERT_NE(nullptr, GetZ9OutputPort());
        ASSERT_NE(nullptr, GetZ9InputPort());
        ASSERT_EQ(kMasterBusPort, GetZ9MasterBusPort());
        ASSERT_EQ(kEffectsBusPort, GetZ9EffectsBusPort());
        Calls().clear();
    }

    static std::vector<std::string>& Calls() { return CZ9FakeController::World().calls; }
    // The wizard states the component heard, in order.
    static std::vector<std::string> WizardStates()
    {
        std::vector<std::string> states;
        for (const std::string& strCall : Calls())
            if (strCall.rfind("SetWizardState ", 0) == 0)
                states.push_back(strCall.substr(15));
        return states;
    }
    static CVirtualMidi& Virtual() { return CZ9DeviceSimulation::Virtual(); }
    // What the device's port sent, oldest first.
    static std::vector<Bytes> DeviceSent()
    {
        std::vector<Bytes> sent;
        for (const CVirtualMidiMessage& message : Virtual().GetSent(kDeviceOutput))
            sent.push_back(message.bytes);
        return sent;
    }
    // Whether any message for nAddress went to the device.
    static bool DeviceWasSentTo(int nAddress)
    {
        const Bytes sample = DeviceMessage(nAddress, 0);
        for (const Bytes& message : DeviceSent())
            if (message.size() == sample.size() && std::equal(message.begin(), message.begin() + 9, sample.begin()))
                return true;
        return false;
    }
    static bool DeviceWasSent(int nAddress, int nValue)
    {
        const std::vector<Bytes> sent = DeviceSent();
        return std::find(sent.begin(), sent.end(), DeviceMessage(nAddress, nValue)) != sent.end();
    }

    CSeq* Seq() { return GetActiveProjectDoc()->GetSeq(); }
    // The device's popup of the active project's menu, or of the main frame's without one.
    CMenu* DevicePopup()
    {
        CMDIChildWnd* pChild = m_pProgram->MainFrame()->MDIGetActive();
        CMenu* pMenu = pChild ? pChild->GetMenu() : m_pProgram->MainFrame()->GetMenu();
        for (UINT i = 0; pMenu && i < pMenu->GetMenuItemCount(); ++i) {
            CString strItem;
            pMenu->GetMenuString(i, strItem, MF_BYPOSITION);
            if (strItem == "Halbrek Z-9")
                return pMenu->GetSubMenu(static_cast<int>(i));
        }
        return nullptr;
    }
    // Chooses command nID from the device's popup, as the menu does.
    void Choose(UINT nID)
    {
        CMenu* pPopup = DevicePopup();
        ASSERT_NE(nullptr, pPopup);
        ASSERT_NE(static_cast<UINT>(-1), pPopup->GetMenuState(nID, MF_BYCOMMAND));
        m_pProgram->MainFrame()->SendMessage(WM_COMMAND, nID, 0);
    }

    // The running wizard (the shown sheet), its page and their buttons.
    static CPropertySheet* Sheet()
    {
        for (QWidget* pTop : QApplication::topLevelWidgets()) {
            auto* pWidget = dynamic_cast<CWndWidget*>(pTop);
            // By dynamic_cast: the window widget has no meta-object of its own, so findChild
            // would hand back any child widget as one.
            for (QObject* pChild : pTop->children()) {
                if (pWidget)
                    break;
                pWidget = dynamic_cast<CWndWidget*>(pChild);
            }
            auto* pSheet = pWidget && pTop->isVisible() ? dynamic_cast<CPropertySheet*>(CWnd::FromHandle(pWidget->GetHwnd())) : nullptr;
            if (pSheet)
                return pSheet;
        }
        ADD_FAILURE() << "no wizard shows";
        return nullptr;
    }
    static CPropertyPage* Page() { return Sheet() ? Sheet()->GetActivePage() : nullptr; }
    // Whether the page shown is a TPage.
    template <class TPage>
    static bool IsOn()
    {
        return dynamic_cast<TPage*>(Page()) != nullptr;
    }
    // A click on the control's left end, half way down: where a radio button's mark is.
    static void ClickOnPage(int nID)
    {
        QWidget* pWidget = Page()->GetDlgItem(nID)->GetSafeWidget();
        QTest::mouseClick(pWidget, Qt::LeftButton, Qt::NoModifier, QPoint(5, pWidget->height() / 2));
    }
    static void Press(int nButton) { Click(Sheet()->GetDlgItem(nButton)); }

    std::unique_ptr<CZ9DeviceSimulation> m_pDevice;
    CZ9FakeControllerClass m_component;
    std::unique_ptr<CInProcessProgram> m_pProgram;
};

// The numbers of the armed tracks.
std::vector<int> ArmedTracks(CSeq* pSeq)
{
    std::vector<int> armed;
    CDict<int, CTrack*>& tracks = pSeq->GetTrackDict();
    for (int i = 0; i < tracks.GetCount(); ++i)
        if (tracks.GetAt(i)->GetProps().GetRecordArm())
            armed.push_back(tracks.GetAt(i)->GetNumber());
    return armed;
}

} // namespace

// The four commands stand after the hardware commands and a separator; the project's rows
// disable the three project commands while playing.
TEST_F(RuvWizardsProgram, ThePopupHoldsTheWizardsAfterASeparator)
{
    ASSERT_NO_FATAL_FAILURE(Start(2));
    CMenu* pPopup = DevicePopup();
    ASSERT_NE(nullptr, pPopup);
    std::vector<UINT> ids;
    for (UINT i = 0; i < pPopup->GetMenuItemCount(); ++i)
        ids.push_back(pPopup->GetMenuItemID(static_cast<int>(i)));
    EXPECT_EQ((std::vector<UINT>{ID_Z9_MIXER_WINDOW, ID_Z9_EFFECT_WINDOW, ID_Z9_COPY_PROTECT, ID_Z9_STUDIO_PANEL, 0,
                                 ID_Z9_WIZARD_START, ID_Z9_WIZARD_GUITAR, ID_Z9_WIZARD_MICROPHONE,
                                 ID_Z9_WIZARD_MIXDOWN}),
              ids);
    CString strGuitar;
    pPopup->GetMenuString(ID_Z9_WIZARD_GUITAR, strGuitar, MF_BYCOMMAND);
    EXPECT_EQ(CString("Ruv запись: Гитара/Инструмент..."), strGuitar);

    const auto enabled = [this, pPopup](UINT nID) {
        CCmdUI::UpdateMenu(pPopup, m_pProgram->MainFrame(), TRUE);
        return (pPopup->GetMenuState(nID, MF_BYCOMMAND) & MF_GRAYED) == 0;
    };
    for (UINT nID : {ID_Z9_WIZARD_START, ID_Z9_WIZARD_GUITAR, ID_Z9_WIZARD_MICROPHONE, ID_Z9_WIZARD_MIXDOWN}) {
        SCOPED_TRACE(nID);
        EXPECT_TRUE(enabled(nID));
        m_pProgram->App().m_bPlaying = true;
        EXPECT_FALSE(enabled(nID));
        m_pProgram->App().m_bPlaying = false;
    }
}

// The first track that is missing or holds no recording is chosen.
TEST_F(RuvWizardsProgram, TheTrackPageChoosesTheFirstTrackWithoutARecording)
{
    struct CCase
    {
        int nRecorded;
        int nChosen;
    };
    for (const CCase& c : {CCase{2, 2}, CCase{8, 0}}) {
        SCOPED_TRACE(c.nRecorded);
        ASSERT_NO_FATAL_FAILURE(Start(c.nRecorded));
        int nChosen = -1;
        RunStepsInLoop({[] { Press(ID_WIZNEXT); },
                        [&] {
                            auto* pPage = dynamic_cast<CRuvGt2PropPage*>(Page());
                            ASSERT_NE(nullptr, pPage);
                            nChosen = pPage->GetTrackIndex();
                            EXPECT_TRUE(pPage->IsDlgButtonChecked(IDC_RUV_CHOICE1 + c.nChosen));
                            Press(IDCANCEL);
                        }});
        Choose(ID_Z9_WIZARD_GUITAR);
        EXPECT_EQ(c.nChosen, nChosen);
    }
}

// Clicking through the guitar wizard: the track page arms only the chosen track, from the
// device's input through its master bus on the audio clock; the device hears every choice and,
// at the end, the effect settings and its whole state.
TEST_F(RuvWizardsProgram, TheGuitarWizardArmsTheChosenTrackAndConfiguresTheDevice)
{
    ASSERT_NO_FATAL_FAILURE(Start(2));
    CSeq* pSeq = Seq();
    int nModeDuring = -1;
    RunStepsInLoop({
        [&] {
            nModeDuring = GetWizardMode();
            EXPECT_EQ(CString("Мастер записи Ruv - Ввод настроек"), Sheet()->GetTitle());
            ClickOnPage(IDC_RUV_CHOICE3);   // a stereo instrument: the device's second input pair
            Press(ID_WIZNEXT);
        },
        [] {
            EXPECT_EQ(CString("Мастрер записи Ruv - Запись трека"), Sheet()->GetTitle());
            Press(ID_WIZNEXT);
        },
        [&] {
            EXPECT_EQ((std::vector<int>{2}), ArmedTracks(pSeq));
            CTrack* pTrack = pSeq->GetTrack(2);
            ASSERT_NE(nullptr, pTrack);
            EXPECT_EQ(GetZ9AudioInput() + 2, pTrack->GetProps().GetAudioInput());
            EXPECT_EQ(kMasterBusPort, pTrack->GetProps().GetPort());
            EXPECT_EQ(CSeq::kClockAudio, pSeq->GetClock());
            Press(ID_WIZBACK);
        },
        [] {
            ClickOnPage(IDC_RUV_CHOICE1 + 4);
            Press(ID_WIZNEXT);
        },
        [&] {
            EXPECT_EQ((std::vector<int>{4}), ArmedTracks(pSeq));
            EXPECT_EQ(-1, pSeq->GetTrack(2)->GetProps().GetAudioInput());
            Press(ID_WIZNEXT);
        },
        [] {
            EXPECT_EQ(1, GetZ9EffectPageFlag());
            ClickOnPage(IDC_RUV_APPLY_EFFECTS);
            Press(ID_WIZNEXT);
        },
        [] {
            EXPECT_EQ(0, GetZ9EffectPageFlag());
            Press(ID_WIZNEXT);
        },
        [] {
            Virtual().ClearSent(kDeviceOutput);
            Press(ID_WIZFINISH);
        },
    });
    Choose(ID_Z9_WIZARD_GUITAR);
    EXPECT_EQ(kZ9WizardGuitar, nModeDuring);
    EXPECT_EQ(kZ9WizardNone, GetWizardMode());
    EXPECT_EQ((std::vector<std::string>{"0 0", "2 2", "2 4", "3 5", "3 6", "1 1"}), WizardStates());
    EXPECT_TRUE(DeviceWasSent(kEffectsPathParam, 3));
    EXPECT_TRUE(DeviceWasSent(kEffectsSendParam, 6));
    EXPECT_TRUE(DeviceWasSentTo(kLoopStateParam));
    EXPECT_EQ((std::vector<int>{4}), ArmedTracks(pSeq));

    // Without effects: the other pair of settings.
    Virtual().ClearSent(kDeviceOutput);
    RunStepsInLoop({[] { Press(ID_WIZNEXT); }, [] { Press(ID_WIZNEXT); }, [] { Press(ID_WIZNEXT); },
                    [] { Press(ID_WIZNEXT); }, [] { Press(ID_WIZNEXT); }, [] { Press(ID_WIZFINISH); }});
    Choose(ID_Z9_WIZARD_GUITAR);
    EXPECT_TRUE(DeviceWasSent(kEffectsPathParam, 2));
    EXPECT_TRUE(DeviceWasSent(kEffectsSendParam, 0));
    EXPECT_FALSE(DeviceWasSent(kEffectsPathParam, 3));
}

// Cancel on any page leaves no track armed and no track with an audio input, and the device
// hears that the wizard was cancelled and its whole state.
TEST_F(RuvWizardsProgram, CancelOnAnyPageDisarmsEveryTrack)
{
    ASSERT_NO_FATAL_FAILURE(Start(2));
    CSeq* pSeq = Seq();
    for (int nPages = 0; nPages < 6; ++nPages) {
        SCOPED_TRACE(nPages);
        CTrackProps& first = pSeq->GetTrack(0)->GetProps();
        first.SetAudioInput(1);
        first.SetRecordArm(TRUE);
        Calls().clear();
        Virtual().ClearSent(kDeviceOutput);
        CLoopSteps steps(static_cast<size_t>(nPages), [] { Press(ID_WIZNEXT); });
        steps.push_back([] { Press(IDCANCEL); });
        RunStepsInLoop(steps);
        Choose(ID_Z9_WIZARD_GUITAR);
        EXPECT_TRUE(ArmedTracks(pSeq).empty());
        CDict<int, CTrack*>& tracks = pSeq->GetTrackDict();
        for (int i = 0; i < tracks.GetCount(); ++i)
            EXPECT_EQ(-1, tracks.GetAt(i)->GetProps().GetAudioInput());
        ASSERT_FALSE(WizardStates().empty());
        EXPECT_EQ("1 0", WizardStates().back());
        EXPECT_TRUE(DeviceWasSentTo(kLoopStateParam));
        EXPECT_EQ(0, GetZ9EffectPageFlag());
    }
}

// To an outside recorder the track page is skipped both ways and every track ends disarmed;
// without effects the effect page is skipped both ways.
TEST_F(RuvWizardsProgram, TheMixdownWizardSkipsThePagesItsChoicesMakeNeedless)
{
    ASSERT_NO_FATAL_FAILURE(Start(2));
    CSeq* pSeq = Seq();
    pSeq->GetTrack(0)->GetProps().SetRecordArm(TRUE);
    RunStepsInLoop({
        [] {
            ClickOnPage(IDC_RUV_CHOICE2);
            Press(ID_WIZNEXT);
        },
        [] {
            EXPECT_TRUE(IsOn<CRuvMix3PropPage>());
            Press(ID_WIZBACK);
        },
        [] {
            EXPECT_TRUE(IsOn<CRuvMix1PropPage>());
            Press(ID_WIZNEXT);
        },
        [] {
            EXPECT_TRUE(IsOn<CRuvMix3PropPage>());
            ClickOnPage(IDC_RUV_CHOICE2);   // the system's effects
            Press(ID_WIZNEXT);
        },
        [] {
            EXPECT_TRUE(IsOn<CRuvGt4PropPage>());
            Press(ID_WIZNEXT);
        },
        [] {
            EXPECT_TRUE(IsOn<CRuvMix4PropPage>());
            Press(ID_WIZFINISH);
        },
    });
    Choose(ID_Z9_WIZARD_MIXDOWN);
    EXPECT_TRUE(ArmedTracks(pSeq).empty());
    EXPECT_TRUE(DeviceWasSent(kEffectsPathParam, 3));
    EXPECT_EQ((std::vector<std::string>{"0 0", "5 12", "5 10", "1 1"}), WizardStates());

    // To a track, without effects: the chosen track is armed from the device's second pair.
    Virtual().ClearSent(kDeviceOutput);
    RunStepsInLoop({
        [] { Press(ID_WIZNEXT); },
        [] {
            EXPECT_TRUE(IsOn<CRuvGt2PropPage>());
            Press(ID_WIZNEXT);
        },
        [] {
            EXPECT_TRUE(IsOn<CRuvMix3PropPage>());
            Press(ID_WIZNEXT);
        },
        [] {
            EXPECT_TRUE(IsOn<CRuvMix4PropPage>());
            Press(ID_WIZBACK);
        },
        [] {
            EXPECT_TRUE(IsOn<CRuvMix3PropPage>());
            Press(ID_WIZNEXT);
        },
        [] {
            EXPECT_TRUE(IsOn<CRuvMix4PropPage>());
            Press(ID_WIZFINISH);
        },
    });
    Choose(ID_Z9_WIZARD_MIXDOWN);
    EXPECT_EQ((std::vector<int>{2}), ArmedTracks(pSeq));
    EXPECT_EQ(GetZ9AudioInput() + 2, pSeq->GetTrack(2)->GetProps().GetAudioInput());
    EXPECT_TRUE(DeviceWasSent(kEffectsPathParam, 0));
}

// Insert effects: the wave input leaves the tracks' outputs alone; the instrument and aux
// inputs first send tracks 1 to 8 (made where missing) to the master bus. Tracks that hold
// MIDI clips stay MIDI tracks.
TEST_F(RuvWizardsProgram, InsertEffectsRouteTheFirstEightTracksUnlessFromTheWaveInput)
{
    struct CCase
    {
        int nInsertButton;
        bool bRouted;
    };
    for (const CCase& c : {CCase{IDC_RUV_INSERT3, false}, CCase{IDC_RUV_INSERT1, true}, CCase{IDC_RUV_INSERT2, true}}) {
        SCOPED_TRACE(c.nInsertButton);
        ASSERT_NO_FATAL_FAILURE(Start(2));
        CSeq* pSeq = Seq();
        RunStepsInLoop({
            [] {
                ClickOnPage(IDC_RUV_CHOICE2);   // an outside recorder: no track is armed
                Press(ID_WIZNEXT);
            },
            [&] {
                EXPECT_FALSE(Page()->GetDlgItem(c.nInsertButton)->IsWindowEnabled());
                ClickOnPage(IDC_RUV_CHOICE3);
                EXPECT_TRUE(Page()->GetDlgItem(c.nInsertButton)->IsWindowEnabled());
                ClickOnPage(c.nInsertButton);
                Press(ID_WIZNEXT);
            },
            [] { Press(ID_WIZNEXT); },
            [] { Press(ID_WIZFINISH); },
        });
        Choose(ID_Z9_WIZARD_MIXDOWN);
        EXPECT_TRUE(DeviceWasSent(kEffectsPathParam, 1));
        const std::string strInsert = "6 " + std::to_string(13 + c.nInsertButton - IDC_RUV_INSERT1);
        EXPECT_EQ((std::vector<std::string>{"0 0", "5 12", "5 11", strInsert, "1 1"}), WizardStates());
        EXPECT_EQ(0, pSeq->GetTrack(0)->GetProps().GetPort());
        for (int nTrack = 2; nTrack < 8; ++nTrack) {
            SCOPED_TRACE(nTrack);
            CTrack* pTrack = pSeq->GetTrack(nTrack);
            EXPECT_EQ(c.bRouted, pTrack != nullptr);
            if (pTrack) {
                EXPECT_EQ(kMasterBusPort, pTrack->GetProps().GetPort());
            }
        }
    }
}

// The level page meters the armed track's input in the peak style and gives the meter its style
// back when left; while it shows, the device's level messages and the volume of MIDI channels 1
// and 9 arriving on its input go back to it as its level.
TEST_F(RuvWizardsProgram, TheLevelPageMetersTheArmedInputAndPassesTheDevicesLevelOn)
{
    ASSERT_NO_FATAL_FAILURE(Start(2));
    CAudDocument* pAudio = Seq()->GetAudDocument();
    std::shared_ptr<CAudMeterSlot> pSlot;
    // Waits (pumping the window events) until pDone is true; false after two seconds.
    const auto waitFor = [](const std::function<bool()>& pDone) {
        for (int i = 0; i < 400 && !pDone(); ++i) {
            PumpUiEvents();
            QTest::qWait(5);
        }
        return pDone();
    };
    RunStepsInLoop({
        [] { Press(ID_WIZNEXT); },
        [] { Press(ID_WIZNEXT); },
        [] { Press(ID_WIZNEXT); },
        [] {
            EXPECT_EQ(1, GetZ9EffectPageFlag());
            Press(ID_WIZNEXT);
        },
        [&] {
            EXPECT_EQ(0, GetZ9EffectPageFlag());
            for (const auto& pActive : CAudMeters::GetActive(pAudio))
                if (pActive->GetTap() == kTapTrackInput && pActive->GetId() == 2)
                    pSlot = pActive;
            ASSERT_NE(nullptr, pSlot);
            EXPECT_EQ(kMeterPeak | kMeterPeaksNotLatched, pSlot->GetFlags());
            std::vector<float> half(1024);
            for (size_t i = 0; i < half.size(); ++i)
                half[i] = (i % 2) ? 0.5f : -0.5f;
            CAudBlockLevels levels;
            levels.Measure(half.data(), 1, static_cast<int>(half.size()));
            auto* pPage = dynamic_cast<CRuvGt5PropPage*>(Page());
            ASSERT_NE(nullptr, pPage);
            ASSERT_NE(nullptr, pPage->GetMeter());
            // Published block after block, as the engine does: a block published while the
            // page's meter reads the slot waits there for the next one.
            EXPECT_TRUE(waitFor([&] {
                pSlot->Publish(levels);
                return pPage->GetMeter()->GetLevel(0) > -7.0f;
            }));
            EXPECT_NEAR(-6.0, pPage->GetMeter()->GetLevel(0), 0.1);

            Virtual().ClearSent(kDeviceOutput);
            Virtual().Inject(kDeviceInput, {0xB1, 7, 100}, 0);
            Virtual().Inject(kDeviceInput, {0xB8, 7, 77}, 0);
            Virtual().Inject(kDeviceInput, {0xF0, 0x41, 0x10, 0x00, 0x21, 0x12, 0x30, 0x10, 0x20, 0x55, 0x09, 0xF7}, 0);
            EXPECT_TRUE(waitFor([] { return DeviceWasSent(kDeviceLevelParam, 0x55); }));
            EXPECT_TRUE(DeviceWasSent(kDeviceLevelParam, 77));
            EXPECT_FALSE(DeviceWasSent(kDeviceLevelParam, 100));
            Press(ID_WIZNEXT);
        },
        [&] {
            EXPECT_EQ(0, pSlot->GetFlags());
            // Left, the page passes nothing on.
            Virtual().ClearSent(kDeviceOutput);
            Virtual().Inject(kDeviceInput, {0xB0, 7, 33}, 0);
            waitFor([] { return false; });
            EXPECT_FALSE(DeviceWasSent(kDeviceLevelParam, 33));
            Press(IDCANCEL);
        },
    });
    Choose(ID_Z9_WIZARD_GUITAR);
}

// The device's control panel moves a running wizard and makes its choice in the effect page's
// patch selector.
TEST_F(RuvWizardsProgram, TheDevicesPanelDrivesARunningWizard)
{
    ASSERT_NO_FATAL_FAILURE(Start(2));
    CCommandSink selectorChild;
    CWnd selector;
    RunStepsInLoop({
        [] { ExecutePanelCommand("[2]/Next", 0); },
        [] {
            EXPECT_TRUE(IsOn<CRuvGt2PropPage>());
            ExecutePanelCommand("[2]/Next", 0);
        },
        [] { ExecutePanelCommand("[2]/Next", 0); },
        [&] {
            ASSERT_TRUE(IsOn<CRuvGt4PropPage>());
            EXPECT_NE(Calls().end(), std::find(Calls().begin(), Calls().end(), "CreatePatchSelector 1625"));
            // The component's selector (the stand-in makes none) with its first child.
            EXPECT_EQ(nullptr, Page()->GetDlgItem(IDC_RUV_PATCH_PLACE));
            ASSERT_TRUE(selector.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 40, 40), Page(),
                                        IDC_RUV_PATCH_SELECTOR));
            ASSERT_TRUE(selectorChild.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 20, 20), &selector, 1));
            ExecutePanelCommand("Select", 0);   // the check box has the focus: no choice
        },
        [&] {
            EXPECT_TRUE(selectorChild.m_commands.empty());
            selector.SetFocus();
            ExecutePanelCommand("Select", 0);
        },
        [&] {
            EXPECT_EQ((std::vector<UINT>{40003}), selectorChild.m_commands);
            ExecutePanelCommand("[1]/Prev", 0);
        },
        [] {
            EXPECT_TRUE(IsOn<CRuvGt3PropPage>());
            Press(IDCANCEL);
        },
    });
    Choose(ID_Z9_WIZARD_GUITAR);
}

// A track that cannot be made is reported and the wizard goes on.
TEST_F(RuvWizardsProgram, ATrackThatCannotBeMadeIsReportedAndTheWizardGoesOn)
{
    ASSERT_NO_FATAL_FAILURE(Start(2));
    const TrackAutomationSetFactory pfnSets = GetTrackAutomationSetFactory();
    RunStepsInLoop({
        [] { Press(ID_WIZNEXT); },
        [] {
            SetTrackAutomationSetFactory([](CTrack*) -> ITrackAutomationSet* { return nullptr; });
            Press(ID_WIZNEXT);
        },
        [&] {
            SetTrackAutomationSetFactory(pfnSets);
            EXPECT_TRUE(IsOn<CRuvGt3PropPage>());
            Press(IDCANCEL);
        },
    });
    Choose(ID_Z9_WIZARD_GUITAR);
    SetTrackAutomationSetFactory(pfnSets);
    EXPECT_EQ(nullptr, Seq()->GetTrack(2));
    const std::vector<CMessageBoxCall> boxes = m_pProgram->Boxes().GetCalls();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(IDS_CANNOT_ALLOCATE_TRACK, boxes[0].nIDPrompt);
}

// A window that keeps what is posted to it, standing in for the main frame while the start
// wizard ends.
class CPostedCommands : public CWnd
{
public:
    std::vector<std::pair<UINT, WPARAM>> m_posted;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND || message == WM_OPEN_PROJECT_FILE) {
            m_posted.emplace_back(message, wParam);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// The start wizard's choices go to the main frame as its commands; the last project opens
// when there is one and nothing happens when there is none.
TEST_F(RuvWizardsProgram, TheStartWizardHandsItsChoiceToTheMainFrame)
{
    ASSERT_NO_FATAL_FAILURE(Start(2));
    CZentrickApp& app = m_pProgram->App();
    while (app.m_recentFiles.GetCount() > 0)
        app.m_recentFiles.Remove(0);
    struct CCase
    {
        int nChoice;
        std::vector<std::pair<UINT, WPARAM>> posted;
    };
    const CCase kCases[] = {
        {IDC_RUV_CHOICE1, {{WM_COMMAND, MAKEWPARAM(ID_FILE_NEW_FROM_TEMPLATE, 1)}}},
        {IDC_RUV_CHOICE2, {{WM_COMMAND, MAKEWPARAM(ID_FILE_OPEN, 1)}}},
        {IDC_RUV_CHOICE3, {}},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.nChoice);
        CPostedCommands sink;
        ASSERT_TRUE(sink.Create(nullptr, "", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
        CWnd* pFrame = app.m_pMainWnd;
        int nMode = -1;
        RunStepsInLoop({[&] {
            nMode = GetWizardMode();
            ClickOnPage(c.nChoice);
        },
        [&] {
            EXPECT_TRUE(Sheet()->GetDlgItem(ID_WIZFINISH)->IsWindowVisible());
            app.m_pMainWnd = &sink;
            Press(ID_WIZFINISH);
        }});
        Choose(ID_Z9_WIZARD_START);
        PumpUiEvents();
        app.m_pMainWnd = pFrame;
        EXPECT_EQ(kZ9WizardStart, nMode);
        EXPECT_EQ(kZ9WizardNone, GetWizardMode());
        EXPECT_EQ(c.posted, sink.m_posted);
        EXPECT_TRUE(WizardStates().empty());
        sink.DestroyWindow();
    }

    // The most recent project, by its name, opens.
    CZentrickDoc* pFirst = GetActiveProjectDoc();
    const std::string strPath = GetConfigFolder() + "/last.wrk";
    ASSERT_TRUE(pFirst->DoSave(strPath.c_str(), TRUE));
    app.m_recentFiles.Add(strPath.c_str());
    pFirst->OnCloseDocument();
    PumpUiEvents();
    ASSERT_EQ(nullptr, GetActiveProjectDoc());
    CString strShown;
    RunStepsInLoop({[&] {
                        Page()->GetDlgItemText(IDC_RUV_LAST_PROJECT, strShown);
                        ClickOnPage(IDC_RUV_CHOICE3);
                    },
                    [] { Press(ID_WIZFINISH); }});
    Choose(ID_Z9_WIZARD_START);
    PumpUiEvents();
    EXPECT_NE(-1, strShown.Find("last.wrk"));
    ASSERT_NE(nullptr, GetActiveProjectDoc());
    EXPECT_NE(-1, GetActiveProjectDoc()->GetPathName().Find("last.wrk"));
}

// The device's own panel, from the device's popup: the panel file the device's software puts in
// the program's folder opens for the project, named after the device, at the bottom of the
// window order, and the window active before it is active again; the project holds the hardware
// state, and is modified after it exactly when it was before.
TEST_F(RuvWizardsProgram, TheStudioPanelOpensBehindTheWindowsAndLeavesTheProjectAsItWas)
{
    const std::filesystem::path folder = std::filesystem::path(GetConfigFolder()) / "program";
    for (const bool bModified : {false, true}) {
        SCOPED_TRACE(bModified ? "a changed project" : "a saved project");
        ASSERT_NO_FATAL_FAILURE(Start(2));
        CMainFrame* pMain = m_pProgram->MainFrame();
        CZentrickDoc* pDoc = GetActiveProjectDoc();
        // The panel file: a new panel of the project, saved under the device's name.
        CMDIChildWnd* pTrackView = pMain->MDIGetActive();
        ASSERT_NE(nullptr, pTrackView);
        pMain->SendMessage(WM_COMMAND, ID_NEW_PANEL_VIEW, 0);
        PumpUiEvents();
        CMDIChildWnd* pNewPanel = pMain->MDIGetActive();
        auto* pNewView = pNewPanel ? dynamic_cast<CPanelView*>(FindAppView(pNewPanel)) : nullptr;
        ASSERT_NE(nullptr, pNewView);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(pNewView->GetPanel()->SaveToFolder(folder.string(), "Halbrek Z-9"));
        pNewPanel->SendMessage(WM_CLOSE, 0, 0);
        PumpUiEvents();
        ASSERT_EQ(pTrackView, pMain->MDIGetActive());

        pDoc->SetModifiedFlag(bModified);
        const bool bDataFolderSet = qEnvironmentVariableIsSet("TONVALE_DATA_DIR");
        const QByteArray dataFolder = qgetenv("TONVALE_DATA_DIR");
        qputenv("TONVALE_DATA_DIR", QByteArray(folder.c_str()));
        Choose(ID_Z9_STUDIO_PANEL);
        PumpUiEvents();
        if (bDataFolderSet)
            qputenv("TONVALE_DATA_DIR", dataFolder);
        else
            qunsetenv("TONVALE_DATA_DIR");

        CWnd* pOpened = nullptr;
        for (CBaseAppView* pView : GetAppViews())
            if (dynamic_cast<CPanelView*>(pView))
                pOpened = pView->GetFrame();
        ASSERT_NE(nullptr, pOpened) << "the device's panel opened";
        CString strTitle;
        pOpened->GetWindowText(strTitle);
        EXPECT_TRUE(std::string_view(strTitle.c_str()).ends_with("Halbrek Z-9")) << strTitle.c_str();
        EXPECT_EQ(pTrackView, pMain->MDIGetActive()) << "the window active before is active again";
        EXPECT_EQ(pOpened, pTrackView->GetWindow(GW_HWNDLAST)) << "the panel lies behind the other windows";
        EXPECT_EQ(bModified, pDoc->IsModified() != FALSE);
        EXPECT_EQ(pDoc, GetHardwareStateProject());
        pDoc->SetModifiedFlag(FALSE);
    }
    std::filesystem::remove_all(folder);
}

// An item's state as a menu reads it: enabled unless an update rule greys it or no handler takes it.
struct CItemState : CCmdUI
{
    explicit CItemState(UINT nID) { m_nID = nID; }
    void Enable(BOOL bOn) override
    {
        bEnabled = bOn != FALSE;
        m_bEnableChanged = TRUE;
    }
    bool bEnabled = false;
};

// Without the device its popup's commands are greyed, and a command that comes all the same (by
// a key the user bound to it) opens no window.
TEST(Z9DeviceAbsentProgram, ItsCommandsAreGreyedAndOpenNothing)
{
    CInProcessProgram program(SourcePath("src/app/tests/OneNote.mid"));
    ASSERT_TRUE(program.IsStarted());
    ASSERT_FALSE(IsZ9DeviceReady());
    CMainFrame* pMain = program.MainFrame();
    const auto shownWindows = [] {
        int nShown = 0;
        for (QWidget* pTop : QApplication::topLevelWidgets())
            nShown += pTop->isVisible() && dynamic_cast<CWndWidget*>(pTop) ? 1 : 0;
        return nShown;
    };
    const int nBefore = shownWindows();
    for (UINT nID = ID_Z9_WIZARD_GUITAR; nID <= ID_Z9_COPY_PROTECT; ++nID) {
        SCOPED_TRACE(nID);
        CItemState state(nID);
        state.DoUpdate(pMain, TRUE);
        EXPECT_FALSE(state.bEnabled);
        // A modal window that opens all the same is counted and closed by the step.
        int nModal = 0;
        RunStepsInLoop({[&] {
            for (QWidget* pTop : QApplication::topLevelWidgets())
                if (auto* pWidget = pTop->isVisible() ? dynamic_cast<CWndWidget*>(pTop) : nullptr)
                    if (CWnd* pWnd = CWnd::FromHandle(pWidget->GetHwnd()); pWnd && pWnd != pMain) {
                        ++nModal;
                        pWnd->PostMessage(WM_COMMAND, IDCANCEL, 0);
                    }
        }});
        pMain->SendMessage(WM_COMMAND, nID, 0);
        PumpUiEvents();
        EXPECT_EQ(0, nModal);
        EXPECT_EQ(nBefore, shownWindows());
    }
    DestroyZ9Mixer();
    EXPECT_EQ(0, program.Close());
}
