// Actions at run time: what they send on the virtual driver's output, the track properties
// they set and read back, the keystrokes they type, and the variables incoming events set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PanelTestSupport.h"
#include "engine/tests/MidiPortFixture.h"
#include "model/Event.h"
#include "panels/Action.h"
#include "panels/ControlFactories.h"
#include "panels/Panel.h"
#include "panels/PanelSystemHooks.h"
#include "panels/Variable.h"
#include "panels/Widget.h"
#include "panels/WidgetCtl.h"
#include "platform/audioengine/AudStreamer.h"
#include "platform/base/Mci.h"
#include "platform/audioengine/tests/DescribedAudioDevice.h"

namespace {

// What the panels' hooks were given: "+16" a key press, "-16" a release, "char 97" a typed
// character, "beep".
class CRecordedHooks
{
public:
    // The hooks are captureless lambdas, so they can reach the log only through the static pointer
    // set here. Two recorders must not be alive at once: the second would take over the pointer,
    // and whichever is destroyed first would clear it for both.
    CRecordedHooks()
    {
        s_pLog = &m_log;
        CPanelSystemHooks hooks;
        hooks.pfnKeyEvent = [](BYTE nKey, BOOL bUp) {
            s_pLog->push_back((bUp ? "-" : "+") + std::to_string(nKey));
        };
        hooks.pfnTypeCharacter = [](UINT nChar) { s_pLog->push_back("char " + std::to_string(nChar)); };
        hooks.pfnBeep = [] { s_pLog->push_back("beep"); };
        SetPanelSystemHooks(hooks);
    }
    ~CRecordedHooks()
    {
        // The default hooks go back in before the pointer is cleared, so no recording lambda is
        // left installed that would write through null. What was installed before the constructor
        // ran is not restored.
        SetPanelSystemHooks(CPanelSystemHooks());
        s_pLog = nullptr;
    }
    CRecordedHooks(const CRecordedHooks&) = delete;
    CRecordedHooks& operator=(const CRecordedHooks&) = delete;

    std::vector<std::string>& Log() { return m_log; }

private:
    std::vector<std::string> m_log;
    inline static std::vector<std::string>* s_pLog = nullptr;
};

class ActionRunTest : public ::testing::Test
{
protected:
    // The port section must be written before the ports are opened, since it names the output to
    // open. Channels count from 0 here, so Track(1), which track text "2" selects, plays on
    // channel 2.
    void SetUp() override
    {
        CVirtualPortWorld::WritePortSection("MIDI Output Devices", {CVirtualPortWorld::OutName(0)});
        ASSERT_TRUE(OpenOutputPorts());
        m_song.Track(1)->GetProps().SetChannel(1);
    }
    // Runs before the fixture's members are destroyed, so the panel and the widgets a test left on
    // it still exist. An update still queued here fails the test instead of leaking into the next
    // one.
    void TearDown() override { EXPECT_EQ(0, CDependent::GetQueueLength()); }

    // A slider of range -10000..20000 under the root whose value drives the variable V, with
    // action 1 set as given, on port 0 (or on a track with a track text).
    CWidget* Make(int nKind, const char* pszChannel, const char* pszData1, const char* pszData2,
                  const char* pszTrack = nullptr, int nParam2 = 0)
    {
        CWidget* pWidget = CreateWidget(kControlSlider, &m_panel, m_panel.GetRoot());
        // The range is far wider than what MIDI can carry, so values such as 200, -5 or 9000 reach
        // the action unchanged. The clamping the tests see is then the action's and not the
        // slider's.
        pWidget->GetControl()->SetRange(-10000, 20000, 0, FALSE);
        if (pszTrack)
            pWidget->SetTrackText(pszTrack);
        else
            pWidget->SetPortText("0");
        pWidget->Invalidate();
        pWidget->SetValueSource("V");
        // This has to be an EXPECT: the ASSERT macros return without a value and do not compile in
        // a function that returns a pointer.
        EXPECT_EQ(kSetActionOk,
                  pWidget->GetAction1().SetAction(nKind, pszChannel, pszData1, pszData2, 0, nParam2));
        return pWidget;
    }
    // Clearing first means that Sent() afterwards holds only what this one change caused. The
    // value goes through the widget to its variable, and the variable's change is what runs the
    // action, so the action must read the variable named by the widget's value source.
    void Move(CWidget* pWidget, int nValue)
    {
        m_world.ClearSent();
        pWidget->SetValue(nValue, TRUE, nullptr, TRUE);
    }

    // Members are destroyed in reverse order, so the panel, declared last, goes before the song
    // and the host it was given.
    CVirtualPortWorld m_world{1, 0};
    CFixedPanelMetrics m_metrics;
    CRecordingHost m_host;
    CPanelSong m_song{0, 1, 2};
    CPanel m_panel{m_song.Get(), &m_host};
};

// One row of the send table: the action's texts, the value the slider is moved to and the messages
// expected on port 0, in sending order.
struct CSendCase
{
    const char* szName;
    int nKind;
    const char *pszChannel, *pszData1, *pszData2;
    int nValue;
    Messages sent;
};

// Wide numbers travel as two 7-bit halves after clamping to 0..16383. The wheel is shifted by 8192
// first: 0 becomes 8192, low half 0 and high half 64, while 9000 is clamped and gives 127 and 127.
// For the RPN row, 257 = 2 * 128 + 1 gives 2 and 1 for controllers 101 and 100, and 300 = 2 * 128
// + 44 gives 2 and 44 for 6 and 38.
TEST_F(ActionRunTest, MidiActionsSendTheirMessagesWithNumbersClamped)
{
    // In the checksum row, the 5 is the zero-based position of the first byte summed: $10 + $20 +
    // $30 = 96, and 128 - 96 = 32, sent as 0x20. Channel texts count from 1 and are clamped to
    // 1..16, and an empty text sends on channel 1 here.
    const CSendCase kCases[] = {
        {"controller, value clamped up", kActionController, "", "7", "V", 200, {{0xB0, 7, 127}}},
        {"controller, value clamped down", kActionController, "", "7", "V", -5, {{0xB0, 7, 0}}},
        {"channel text 0 is channel 1", kActionController, "0", "7", "V", 64, {{0xB0, 7, 64}}},
        {"channel text 17 is channel 16", kActionController, "17", "7", "V", 64, {{0xBF, 7, 64}}},
        {"pitch wheel at the bottom", kActionPitchWheel, "", "V", "", -8192, {{0xE0, 0, 0}}},
        {"pitch wheel centred", kActionPitchWheel, "", "V", "", 0, {{0xE0, 0, 64}}},
        {"pitch wheel beyond the top", kActionPitchWheel, "", "V", "", 9000, {{0xE0, 127, 127}}},
        {"patch, bank beyond 14 bits", kActionPatch, "", "20000", "V", 5,
         {{0xB0, 0, 127}, {0xB0, 32, 127}, {0xC0, 5}}},
        {"note", kActionNote, "2", "V", "100", 60, {{0x91, 60, 100}}},
        {"RPN: its four controllers", kActionRpn, "", "V", "300", 257,
         {{0xB0, 101, 2}, {0xB0, 100, 1}, {0xB0, 6, 2}, {0xB0, 38, 44}}},
        {"checksum template", kActionSysxData, "", "$F0 $7D $01 $02 $03 $10 $20 $30 Checksum_5 $F7",
         "", 1, {{0xF0, 0x7D, 1, 2, 3, 0x10, 0x20, 0x30, 0x20, 0xF7}}},
        {"two messages in one template", kActionSysxData, "", "$F0 1 $F7 $F0 V $F7", "", 9,
         {{0xF0, 1, 0xF7}, {0xF0, 9, 0xF7}}},
    };
    for (const CSendCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CWidget* pWidget = Make(c.nKind, c.pszChannel, c.pszData1, c.pszData2);
        Move(pWidget, c.nValue);
        EXPECT_EQ(c.sent, m_world.Sent(0));
        // The widgets of these rows share the variable V. One left alive would answer the next
        // row's change too and add its messages to the expected ones.
        delete pWidget;
    }
}

TEST_F(ActionRunTest, WhatIsNotSentAndWhatIsBuiltOnly)
{
    std::string strTooLong = "$F0";
    for (int i = 0; i < 298; ++i)
        strTooLong += " 1";
    strTooLong += " $F7";
    CWidget* pTooLong = Make(kActionSysxData, "", strTooLong.c_str(), "");
    // $F0, 298 ones and $F7 make 300 bytes. The assertion shows that the text did compile, so the
    // silence that follows comes from the message's length and not from an empty template.
    ASSERT_EQ(300u, pTooLong->GetAction1().GetTemplate().size());
    Move(pTooLong, 1);
    EXPECT_TRUE(m_world.Sent(0).empty());

    // Track 6 does not exist: its widget sends nothing even when the action is run directly.
    CWidget* pMissing = Make(kActionController, "", "7", "V", "6");
    Move(pMissing, 50);
    pMissing->GetAction1().Execute(0);
    EXPECT_TRUE(m_world.Sent(0).empty());

    CWidget* pBank = Make(kActionSysxBank, "", "V", "");
    // The value is set without immediate processing, so ProcessUpdates has to run before
    // BuildEvent can count on the new number. The bank of 9000 then comes out clamped to 8192.
    pBank->SetValue(9000, FALSE, nullptr, TRUE);
    CDependent::ProcessUpdates(&m_panel, nullptr);
    CEvent event;
    int nContinuation = 0;
    ASSERT_EQ(1, pBank->GetAction1().BuildEvent(event, nContinuation));
    EXPECT_EQ(CEvent::SysxBank, event.GetKind());
    EXPECT_EQ(8192, event.GetSysxBank());
}

TEST_F(ActionRunTest, AnMciTextSendsOneCommandPerLineWithTheValuePutIn)
{
    CWidget* pWidget = Make(kActionMci, "", "play cd from %d (100%%)\r\n\r\nstop cd", "");
    pWidget->SetValue(3, FALSE, nullptr, TRUE);
    CDependent::ProcessUpdates(&m_panel, nullptr);
    std::vector<std::string> lines;
    CEvent event;
    // BuildEvent gets the continuation by reference and moves it on. Zero means both "start" and
    // "nothing left", which is why the loop tests it at the end. A pass that returns 0 adds no
    // line, and the blank line in the text yields no command.
    int nContinuation = 0;
    do {
        if (pWidget->GetAction1().BuildEvent(event, nContinuation))
            lines.push_back(event.GetText());
    } while (nContinuation > 0);
    EXPECT_EQ((std::vector<std::string>{"play cd from 3 (100%)", "stop cd"}), lines);

    // Sent, each is answered "not supported": the platform runs no command strings.
    const int nAnsweredBefore = MciCommandsAnswered();
    // The counter is read just before the move, so earlier activity does not matter. The two
    // filled lines account for the difference of 2.
    Move(pWidget, 4);
    EXPECT_EQ(nAnsweredBefore + 2, MciCommandsAnswered());
}

TEST_F(ActionRunTest, IncomingEventsSetTheVariablesTheirActionsName)
{
    // The action names Vol as its data 2, so the widget's value source is switched from V to Vol
    // as well. That lets the widget itself follow the incoming value, which is checked after the
    // loop.
    CWidget* pVolume = Make(kActionController, "", "7", "Vol", "2");
    pVolume->SetValueSource("Vol");
    CWidget* pWheel = Make(kActionPitchWheel, "", "Bend", "");
    pWheel->SetValueSource("Bend");
    CWidget* pSysx = Make(kActionSysxData, "", "$F0 $7D Lo Hi $F7", "");
    m_world.ClearSent();
    struct CInput
    {
        const char* szName;
        CEvent event;
        const char* pszVariable;
        int nValue;
    };
    // The volume action has no channel text and sits on track 2. It takes controller 7 on channel
    // 1 and on the track's own channel 2, but not on channel 3. SetChannel counts from 0, so 1 and
    // 2 stand for channels 2 and 3.
    CEvent onChannel1;
    onChannel1.InitChannelEvent(CEvent::Control, 7, 100);
    CEvent onChannel2 = onChannel1;
    onChannel2.SetChannel(1);
    CEvent onChannel3 = onChannel1;
    onChannel3.SetChannel(2);
    // The reverse of sending: the raw wheel value 0 is the bottom of the range and reaches the
    // variable as 0 - 8192 = -8192.
    CEvent wheel;
    wheel.InitValueEvent(CEvent::Wheel, 0);
    const CInput kInputs[] = {
        {"controller 7 on channel 1", onChannel1, "Vol", 100},
        {"on channel 2, the track's channel", onChannel2, "Vol", 100},
        {"pitch wheel at 0", wheel, "Bend", -8192},
    };
    for (const CInput& input : kInputs) {
        SCOPED_TRACE(input.szName);
        // Starting from 1 keeps the 100 of the row before from passing as this row's result.
        // Setting it may itself send something, so the record is cleared again before the input is
        // applied.
        m_panel.GetVariable(input.pszVariable)->SetValue(1, TRUE, nullptr, FALSE);
        m_world.ClearSent();
        m_panel.ApplyInputEvent(input.event);
        EXPECT_EQ(input.nValue, m_panel.GetVariable(input.pszVariable)->GetValue());
        // Feedback is not sent back out.
        EXPECT_TRUE(m_world.Sent(0).empty());
    }
    EXPECT_EQ(100, pVolume->GetValue());

    m_panel.GetVariable("Vol")->SetValue(1, TRUE, nullptr, FALSE);
    m_panel.ApplyInputEvent(onChannel3);
    EXPECT_EQ(1, m_panel.GetVariable("Vol")->GetValue());

    // The template's fixed bytes $F0, $7D and $F7 match the message, and the bytes at the places
    // of Lo and Hi become their values.
    const BYTE kSysx[] = {0xF0, 0x7D, 0x11, 0x22, 0xF7};
    m_panel.ApplyInputSysex(kSysx, sizeof kSysx);
    EXPECT_EQ(0x11, m_panel.GetVariable("Lo")->GetValue());
    EXPECT_EQ(0x22, m_panel.GetVariable("Hi")->GetValue());

    // With the follow mode off, input changes nothing.
    m_panel.SetModes(0, 0);
    m_panel.ApplyInputEvent(onChannel1);
    EXPECT_EQ(1, m_panel.GetVariable("Vol")->GetValue());
    delete pSysx;
}

TEST_F(ActionRunTest, TrackPropertiesAreSetAndReadBack)
{
    constexpr int kVolume = 6;
    constexpr int kSolo = 2;
    constexpr int kArm = 3;
    CTrack* pTrack = m_song.Track(1);
    CWidget* pVolume = Make(kActionTrackParam, "", "", "V", "2", kVolume);
    Move(pVolume, 127);
    EXPECT_DOUBLE_EQ(1.0, pTrack->GetProps().GetVolume());
    // Changing the property directly does not go through the panel, so NotifyTrackChanged has to
    // tell it to read the track again. A volume of 0.5 is 63.5 on the 0..127 scale and comes back
    // as 64.
    pTrack->GetProps().SetVolume(0.5);
    m_panel.NotifyTrackChanged(1);
    EXPECT_EQ(64, m_panel.GetVariable("V")->GetValue());
    delete pVolume;

    CRecordedHooks hooks;
    // The streamer is shared by the whole process, so the device set here is taken away again at
    // the end of the test.
    CAudStreamer::Get().SetDevice(CDescribedAudioDevice::WithInputs(2));
    CWidget* pArm = Make(kActionTrackParam, "", "", "Arm", "2", kArm);
    // The action reads Arm and not V. Without this switch Move would change a variable the action
    // does not depend on.
    pArm->SetValueSource("Arm");
    Move(pArm, 0);
    EXPECT_TRUE(pTrack->GetProps().GetRecordArm());
    Move(pArm, -1);
    EXPECT_FALSE(pTrack->GetProps().GetRecordArm());
    // The track was disarmed just before, so the 0 is a real change that would arm it. During
    // playback it is refused with a beep and the track stays unarmed.
    m_host.m_bPlaying = 1;
    Move(pArm, 0);
    EXPECT_FALSE(pTrack->GetProps().GetRecordArm());
    EXPECT_EQ(std::vector<std::string>{"beep"}, hooks.Log());
    m_host.m_bPlaying = 0;

    // Solo on an armed track arms it again and takes the solo back.
    Move(pArm, 0);
    CWidget* pSolo = Make(kActionTrackParam, "", "", "S", "2", kSolo);
    pSolo->SetValueSource("S");
    Move(pSolo, 1);
    EXPECT_FALSE(pTrack->GetProps().IsSolo());
    EXPECT_TRUE(pTrack->GetProps().GetRecordArm());
    CAudStreamer::Get().SetDevice(nullptr);
    pTrack->GetProps().SetRecordArm(FALSE);
}

TEST_F(ActionRunTest, CommandsScriptsAndHardwareActionsGoToTheHost)
{
    CWidget* pWidget = Make(kActionScript, "", "V = V + 1", "");
    Move(pWidget, 5);
    EXPECT_EQ(std::vector<std::string>{"V = V + 1"}, m_host.m_scripts);
    // The recording host's script adds one to the variable.
    EXPECT_EQ(6, m_panel.GetVariable("V")->GetValue());
    // The same widget gets a new action, which replaces the script. SetAction is called directly
    // because the command's number goes in parameter 1, which Make fixes at 0.
    pWidget->GetAction1().SetAction(kActionHardware, nullptr, "Fader", nullptr, 0, 0);
    Move(pWidget, 7);
    EXPECT_EQ(std::vector<std::string>{"Fader 7"}, m_host.m_hardwareCommands);
    pWidget->GetAction1().SetAction(kActionCommand, nullptr, nullptr, nullptr, 32797, 0);
    Move(pWidget, 8);
    EXPECT_EQ(std::vector<UINT>{32797}, m_host.m_commands);
}

// One row of the keystroke table. A macro can end as key presses recorded by the hooks or as
// commands passed to the host, so both lists are compared and an empty one means that nothing may
// arrive there.
struct CKeyCase
{
    const char* szName;
    int nMode;
    const char* pszMacro;
    std::vector<std::string> keys;
    std::vector<std::string> commands;
};

TEST_F(ActionRunTest, KeystrokeMacrosPressTheirKeysByHardwareMode)
{
    // A plain name presses and releases its key, while + or - before it does only one half, so
    // {Prev} in mode 0 equals Shift held over Tab. In the last row the { has no closing brace and
    // is typed as character 123, and Я is typed as the single character 1071, not as its separate
    // UTF-8 bytes.
    const CKeyCase kCases[] = {
        {"shift held over tab", 0, "{+Shift}{Tab}{-Shift}", {"+16", "+9", "-9", "-16"}, {}},
        {"names without regard to case", 0, "{ESC}{enter}", {"+27", "-27", "+13", "-13"}, {}},
        {"next in mode 0", 0, "{Next}", {"+9", "-9"}, {}},
        {"next in mode 1", 1, "{Next}", {"+40", "-40"}, {}},
        {"prev in mode 0", 0, "{Prev}", {"+16", "+9", "-9", "-16"}, {}},
        {"prev in mode 1", 1, "{Prev}", {"+38", "-38"}, {}},
        {"cancel in mode 1", 1, "{Cancel}", {"+18", "-18"}, {}},
        {"fast down in mode 0", 0, "{FastDown}", {}, {"PrevMeas 0"}},
        {"fast down in mode 3", 3, "{FastDown}", {"+219", "-219"}, {}},
        {"an unknown mode counts as 0", 7, "{SlowUp}", {}, {"NextTick 0"}},
        {"other characters are typed", 0, "a.{Я", {"char 97", "char 46", "char 123", "char 1071"}, {}},
    };
    for (const CKeyCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        // Made anew for each row, which gives an empty key log. The host outlives the rows, so its
        // command list has to be cleared by hand.
        CRecordedHooks hooks;
        m_host.m_nHardwareMode = c.nMode;
        m_host.m_hardwareCommands.clear();
        CWidget* pWidget = Make(kActionKeystrokes, "", c.pszMacro, "");
        Move(pWidget, 1);
        EXPECT_EQ(c.keys, hooks.Log());
        EXPECT_EQ(c.commands, m_host.m_hardwareCommands);
        delete pWidget;
    }
}

}   // namespace
