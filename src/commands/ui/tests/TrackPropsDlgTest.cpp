// The track properties dialog on offscreen windows, answered by real keys and clicks: what it
// shows of MIDI and audio tracks, the changes it applies at once, what Cancel puts back and what
// OK hands to the caller.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <memory>
#include <string>

#include "CommandUiFixture.h"
#include "commands/tests/BankTestInstrument.h"
#include "commands/ui/TrackCommandDlgs.h"
#include "commands/ui/TrackPropsDlg.h"
#include "engine/tests/MidiPortFixture.h"
#include "model/TrackEngineLink.h"
#include "engine/MidiPort.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "platform/audioengine/AudDevice.h"
#include "platform/audioengine/AudStreamer.h"
#include "platform/ui/Controls.h"

namespace {

constexpr const char* kPropsCaption = "Свойства трека";

// Fixture for a dialog opened directly instead of through a command. RunDialog reads the track's
// values into m_values, opens the dialog on them and returns its answer. The tests then compare
// m_values, which OK fills, with the track itself, which the dialog changes while it is still
// open.
class TrackPropsDlgTest : public CommandUiTest
{
protected:
    TrackPropsDlgTest()
    {
        // The null device makes the audio inputs and outputs independent of the machine.
        CAudStreamer::Get().SetDevice(std::make_unique<CAudNullDevice>(false, nullptr, 4));
        InstallTrackCommandDialogs();
        // Port 0 makes track 0 a MIDI track, and the negative port of the next one makes track 1
        // an audio track. The tests rely on these two indexes.
        CTrack::Create(song.pSeq, 0, 0);
        CTrack::Create(song.pSeq, 1, -1);
    }
    // The streamer is shared by the process, so the device is taken away again after each test.
    ~TrackPropsDlgTest() override { CAudStreamer::Get().SetDevice(nullptr); }

    CTrack* Track(int n) { return song.pSeq->GetTrack(n); }
    // Runs the dialog on track nTrack with the steps; the dialog's answer.
    int RunDialog(int nTrack, CLoopSteps steps)
    {
        // The values are read afresh at each run, after the test has prepared the track. Changes
        // made to the track later than this wouldn't be in them.
        m_values = ReadTrackPropsValues(Track(nTrack));
        CTrackPropsDlg dialog(&doc, Track(nTrack), m_values);
        // Queuing comes before DoModal, which returns only when one of the steps has closed the
        // dialog.
        RunStepsInLoop(std::move(steps));
        return static_cast<int>(dialog.DoModal());
    }
    // Finds the window by caption, so it and the helpers built on it work only inside a step,
    // while the dialog is shown.
    static CWnd* Dialog() { return FindShownWindow(kPropsCaption); }
    static CComboBox* Combo(int nId) { return static_cast<CComboBox*>(Dialog()->GetDlgItem(nId)); }
    // A key pressed in the control, which takes the focus first.
    static void KeyIn(int nId, Qt::Key key)
    {
        CWnd* pItem = Dialog()->GetDlgItem(nId);
        pItem->SetFocus();
        QTest::keyClick(pItem->GetSafeWidget(), key);
    }

    // As a member it is constructed before the fixture's constructor body and lasts for the whole
    // test. A test changes its method before opening the dialog.
    CBankTestInstrument m_instrument;
    CTrackPropsValues m_values;
};

}  // namespace

TEST_F(TrackPropsDlgTest, AMissingPortGetsAnEmptyLastLineAndSeveralInputChannelsShowNone)
{
    const int nPorts = COutPortMap(song.pSeq).GetPortCount();
    Track(0)->SetPort(nPorts + 5);
    Track(0)->GetProps().SetInputMask(0x5, ~0u);
    int nLines = 0;
    int nSelected = -1;
    DWORD_PTR lastData = 0;
    // A starting text that isn't empty proves that the empty one was read from the list.
    CString strLast = "x";
    int nInput = -1;
    CString strTitle;
    EXPECT_EQ(IDCANCEL, RunDialog(0, {[&] {
                  CComboBox* pOutput = Combo(IDC_TRACK_PROPS_OUTPUT);
                  nLines = pOutput->GetCount();
                  nSelected = pOutput->GetCurSel();
                  lastData = pOutput->GetItemData(nLines - 1);
                  pOutput->GetLBText(nLines - 1, strLast);
                  nInput = Combo(IDC_TRACK_PROPS_INPUT)->GetCurSel();
                  strTitle = ItemText(Dialog(), IDC_TRACK_PROPS_TITLE);
                  Click(Dialog()->GetDlgItem(IDCANCEL));
              }}));
    EXPECT_EQ(nPorts + 1, nLines);
    EXPECT_EQ(nPorts, nSelected);
    EXPECT_EQ(static_cast<DWORD_PTR>(nPorts + 5), lastData);
    EXPECT_STREQ("", strLast);
    EXPECT_EQ(0, nInput);
    // Position 0 means that the title begins with this text; what follows it is left open.
    EXPECT_EQ(0, strTitle.Find("Track 1 - "));
}

// A bank has 14 bits, two groups of seven, so its highest number is 16383 and a typed 20000 is cut
// to that. Text that isn't a number gives -1, no bank.
TEST_F(TrackPropsDlgTest, TypedBanksAreLimitedAndLettersGiveNone)
{
    Track(0)->GetProps().SetChannel(0);
    int nAfterNumber = 0;
    int nAfterLetters = 0;
    EXPECT_EQ(IDOK, RunDialog(0, {[&] {
                                      TypeInto(Dialog(), IDC_TRACK_PROPS_BANK, "20000");
                                      // The track is read while the dialog is still open, which
                                      // shows that typing alone changes it, without OK.
                                      nAfterNumber = Track(0)->GetProps().GetBank();
                                      TypeInto(Dialog(), IDC_TRACK_PROPS_BANK, "ab");
                                      nAfterLetters = Track(0)->GetProps().GetBank();
                                      // The last entry is an ordinary number, so OK has a bank to
                                      // hand over that differs from both results above.
                                      TypeInto(Dialog(), IDC_TRACK_PROPS_BANK, "300");
                                  },
                                  [&] { Click(Dialog()->GetDlgItem(IDOK)); }}));
    EXPECT_EQ(16383, nAfterNumber);
    EXPECT_EQ(-1, nAfterLetters);
    EXPECT_EQ(300, m_values.nBank);
    EXPECT_EQ(300, Track(0)->GetProps().GetBank());
}

// On four virtual outputs while the song plays: another output gets the track's bank and patch at
// once, by the method of the new port and channel; the other choices reach the track as they are
// made, and Cancel puts back port, channel, bank, patch, Key+ and method.
TEST_F(TrackPropsDlgTest, LiveChangesReachTheTrackAndCancelRestoresThem)
{
    CVirtualPortWorld world(4, 0);
    // The section names the four virtual outputs, and it has to be written before the ports are
    // opened below.
    CVirtualPortWorld::WritePortSection("MIDI Output Devices", {CVirtualPortWorld::OutName(0), CVirtualPortWorld::OutName(1),
                                                                CVirtualPortWorld::OutName(2), CVirtualPortWorld::OutName(3)});
    ASSERT_TRUE(OpenOutputPorts());
    CTestPlayLink link;
    // The link presents this song as the one being played to the outputs, so a change in the
    // dialog sends MIDI messages at once.
    link.pPlaySeq = song.pSeq;
    link.bSendsToOutputs = true;
    SetTrackEngineLink(&link);
    ASSERT_EQ(4, COutPortMap(song.pSeq).GetPortCount());
    // A reference to the live properties, not a copy: the same name reads the changed values
    // inside the step and the restored ones after Cancel.
    CTrackProps& props = Track(0)->GetProps();
    props.SetChannel(2);
    props.SetBank(300);
    props.SetPatch(5);
    props.SetKeyOffset(3);
    props.SetInstrument(1);
    // Messages caused by the preparation above are dropped, so those found later were sent after
    // this point.
    world.ClearSent();
    struct { int nPort, nChannel, nPatch, nKey, nMethod; } live{};
    CString strPatchLine;
    Messages sentOnNewPort;
    EXPECT_EQ(IDCANCEL, RunDialog(0, {[&] {
                  KeyIn(IDC_TRACK_PROPS_OUTPUT, Qt::Key_Down);
                  // The messages are taken directly after the output changes, because the channel,
                  // patch and method keys below could send more to the same port.
                  sentOnNewPort = world.Sent(1);
                  KeyIn(IDC_TRACK_PROPS_CHANNEL, Qt::Key_Down);
                  KeyIn(IDC_TRACK_PROPS_PATCH, Qt::Key_Down);
                  KeyIn(IDC_TRACK_PROPS_METHOD, Qt::Key_Down);
                  TypeInto(Dialog(), IDC_TRACK_PROPS_KEY, "-5");
                  // Everything is noted before Cancel is clicked, since afterwards the track has
                  // its old values back.
                  live = {props.GetPort(), props.GetChannel(), props.GetPatch(), props.GetKeyOffset(),
                          props.GetBankSelMethod()};
                  // The patch list names the bank's patches.
                  Combo(IDC_TRACK_PROPS_PATCH)->GetLBText(1, strPatchLine);
                  Click(Dialog()->GetDlgItem(IDCANCEL));
              }}));
    // The link is a local of this test, so the shared pointer to it is cleared before the checks
    // that can end the function early.
    SetTrackEngineLink(nullptr);
    // A null key name removes the whole section, so no virtual port names remain in the file.
    WritePrivateProfileString("MIDI Output Devices", nullptr, nullptr, "VMRSEQ.INI");
    // The new port's method (the normal one): controllers 0 and 32 with bank 300's high and low
    // seven bits, then the patch.
    ASSERT_GE(sentOnNewPort.size(), 3u);
    // Bank 300 is 2 * 128 + 44, hence 2 for controller 0 and 44 for controller 32. The low digit
    // of 0xB2 and 0xC2 is channel 2. The bank has to precede the patch, because a program change
    // uses the bank selected before it. Only the last three messages are compared, so others may
    // come first.
    EXPECT_EQ((Messages{{0xB2, 0, 2}, {0xB2, 32, 44}, {0xC2, 5}}), Messages(sentOnNewPort.end() - 3, sentOnNewPort.end()));
    EXPECT_EQ(1, live.nPort);
    EXPECT_EQ(3, live.nChannel);
    // One line down from patch 5. The output and channel also moved by one, from 0 to 1 and from 2
    // to 3.
    EXPECT_EQ(6, live.nPatch);
    EXPECT_EQ(-5, live.nKey);
    // The channel brought its own method (the normal one); one line down is controller 0.
    EXPECT_EQ(1, live.nMethod);
    EXPECT_STREQ("Violin", strPatchLine);
    EXPECT_EQ(0, props.GetPort());
    EXPECT_EQ(2, props.GetChannel());
    EXPECT_EQ(300, props.GetBank());
    EXPECT_EQ(5, props.GetPatch());
    EXPECT_EQ(3, props.GetKeyOffset());
    EXPECT_EQ(1, props.GetBankSelMethod());
}

// The clock starts as internal and the modified flag as clear, so both checks at the end can only
// pass through what the dialog did.
TEST_F(TrackPropsDlgTest, AnAudioTracksMidiControlsAreDisabledAndAnInputSwitchesToTheAudioClock)
{
    song.pSeq->SetClock(CSeq::kClockInternal);
    doc.m_bModified = FALSE;
    std::vector<int> enabled;
    EXPECT_EQ(IDOK, RunDialog(1, {[&] {
                                      for (int nId : {IDC_TRACK_PROPS_CHANNEL, IDC_TRACK_PROPS_METHOD,
                                                      IDC_TRACK_PROPS_BANK, IDC_TRACK_PROPS_PATCH,
                                                      IDC_TRACK_PROPS_KEY, IDC_TRACK_PROPS_TIME,
                                                      IDC_TRACK_PROPS_BROWSE, IDC_TRACK_PROPS_OUTPUT,
                                                      IDC_TRACK_PROPS_DESCRIPTION})
                                          enabled.push_back(Dialog()->GetDlgItem(nId)->IsWindowEnabled() ? 1 : 0);
                                      KeyIn(IDC_TRACK_PROPS_INPUT, Qt::Key_Down);
                                  },
                                  [&] { Click(Dialog()->GetDlgItem(IDOK)); }}));
    // The order is that of the loop in the step: seven MIDI controls that are off, then the output
    // and the description, which an audio track uses as well.
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0, 0, 0, 0, 1, 1}), enabled);
    // One key down from the opening line chose the first input, counted from 0. The MIDI channel
    // mask stays empty.
    EXPECT_EQ(0, m_values.nAudioInput);
    EXPECT_EQ(0u, m_values.dwInputMask);
    EXPECT_EQ(CSeq::kClockAudio, song.pSeq->GetClock());
    EXPECT_TRUE(doc.m_bModified);
}

TEST_F(TrackPropsDlgTest, TheMethodMarkedAsDefaultFollowsTheInstrument)
{
    m_instrument.m_method = IInstrument::BankSelController32;
    int nDefault = -1;
    int nLines = 0;
    RunDialog(0, {[&] {
        auto* pMethod = static_cast<CBankSelMethodCombo*>(Combo(IDC_TRACK_PROPS_METHOD));
        nDefault = pMethod->GetDefaultMethod();
        nLines = pMethod->GetCount();
        Click(Dialog()->GetDlgItem(IDCANCEL));
    }});
    EXPECT_EQ(4, nLines);
    EXPECT_EQ(2, nDefault);
}
