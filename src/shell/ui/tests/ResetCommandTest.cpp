// The reset command through the real main window, on the virtual driver's first output.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include "engine/Transport.h"
#include "model/Seq.h"
#include "platform/audioengine/AudChannels.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudFilterGraph.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Profile.h"
#include "platform/base/SettingsKey.h"
#include "platform/seqdriver/SeqCore.h"
#include "platform/seqdriver/VirtualMidi.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/ResetCommand.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/resources.h"
#include "uikit/ui/PercentDoneDlg.h"
#include "ShellUiTestSupport.h"

namespace {

using ResetMessages = std::vector<std::vector<BYTE>>;

ResetMessages SentToFirstOutput()
{
    ResetMessages sent;
    for (const CVirtualMidiMessage& m : dynamic_cast<CSeqCore&>(*CTransport::GetSeqCore()).GetVirtual().GetSent(0))
        sent.push_back(m.bytes);
    return sent;
}

// Each controller reset on the 16 channels in turn, after the note-offs when asked for.
ResetMessages ExpectedReset(bool bNoteOffs)
{
    ResetMessages expected;
    if (bNoteOffs)
        for (int nNote = 0; nNote < 128; ++nNote)
            for (int nChannel = 0; nChannel < 16; ++nChannel)
                expected.push_back({static_cast<BYTE>(0x80 | nChannel), static_cast<BYTE>(nNote), 0});
    const BYTE resets[][3] = {{0xE0, 0x00, 0x40}, {0xB0, 1, 0},  {0xB0, 7, 127}, {0xB0, 10, 64},  {0xB0, 64, 0},
                              {0xB0, 66, 0},      {0xB0, 67, 0}, {0xB0, 121, 0}, {0xB0, 123, 0}};
    for (const auto& reset : resets)
        for (int nChannel = 0; nChannel < 16; ++nChannel)
            expected.push_back({static_cast<BYTE>(reset[0] | nChannel), reset[1], reset[2]});
    return expected;
}

// The program started with the virtual driver's first output as its only output port.
class ResetCommand : public testing::Test
{
protected:
    CStartedApp& Start()
    {
        InitShellUiForTesting();
        WritePrivateProfileString("MIDI Output Devices", "0", "Virtual MIDI Out 1", "VMRSEQ.INI");
        WritePrivateProfileString("MIDI Output Devices", "MaxOutPort", "0", "VMRSEQ.INI");
        return m_started.emplace(std::vector<std::string>{});
    }

    CMessageBoxScript boxes;

private:
    std::optional<CStartedApp> m_started;
};

} // namespace

// "PanicStrength" 0 sends the nine controller resets per channel (144 messages); 1 sends the
// 128 x 16 note-offs first.
TEST_F(ResetCommand, SendsTheControllerResetsAndOnRequestTheNoteOffs)
{
    CStartedApp& started = Start();
    ASSERT_TRUE(started.bStarted);
    for (int nStrength : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "PanicStrength " << nStrength);
        CRegKey("", TRUE, kHiveCurrentUser).SetInt("PanicStrength", nStrength);
        dynamic_cast<CSeqCore&>(*CTransport::GetSeqCore()).GetVirtual().ClearSent(0);
        started.app.GetMainFrame()->SendMessage(WM_COMMAND, ID_TRANSPORT_RESET, 0);
        const ResetMessages sent = SentToFirstOutput();
        EXPECT_EQ(nStrength ? 2048U + 144U : 144U, sent.size());
        EXPECT_EQ(ExpectedReset(nStrength != 0), sent);
    }
    CRegKey("", TRUE, kHiveCurrentUser).SetInt("PanicStrength", 0);
    EXPECT_TRUE(boxes.GetCalls().empty());
    EXPECT_EQ(0, started.Close());
}

// Cancel in the progress display during the note-offs stops the reset: no message goes out
// after the first progress step, and the status text is the default again.
TEST_F(ResetCommand, CancelDuringTheNoteOffsSendsNothingMore)
{
    CStartedApp& started = Start();
    ASSERT_TRUE(started.bStarted);
    CRegKey("", TRUE, kHiveCurrentUser).SetInt("PanicStrength", 1);
    dynamic_cast<CSeqCore&>(*CTransport::GetSeqCore()).GetVirtual().ClearSent(0);
    bool bClicked = false;
    // Runs from the progress display's message handling at its first step.
    QTimer::singleShot(0, [&] {
        for (QWidget* pTop : QApplication::topLevelWidgets())
            if (pTop->isVisible() && pTop->windowTitle() == "Reset Button")
                for (QAbstractButton* pButton : pTop->findChildren<QAbstractButton*>())
                    if (pButton->text() == "Отмена") {
                        QTest::mouseClick(pButton, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
                        bClicked = true;
                    }
    });
    started.app.GetMainFrame()->SendMessage(WM_COMMAND, ID_TRANSPORT_RESET, 0);
    EXPECT_TRUE(bClicked);
    // The first step's note-offs (16 notes on 16 channels) went out before the click was seen.
    EXPECT_LE(SentToFirstOutput().size(), 16U * 16U);
    EXPECT_EQ(0U, SentToFirstOutput().size() % 16U);
    auto* pBar = dynamic_cast<CStatusBar*>(started.app.GetMainFrame()->GetMessageBar());
    ASSERT_NE(nullptr, pBar);
    EXPECT_STREQ("Zentrick", pBar->GetPaneText(0)) << "the reset's own text is gone";
    CRegKey("", TRUE, kHiveCurrentUser).SetInt("PanicStrength", 0);
    EXPECT_EQ(0, started.Close());
}

// The reset also returns the audio buses' controllers to their defaults and runs the engine's
// graph the other way, counting that dropout as seen.
TEST_F(ResetCommand, ResetsTheBusControllersAndCountsTheGraphsDropoutAsSeen)
{
    CStartedApp& started = Start();
    ASSERT_TRUE(started.bStarted);
    CAudDocument* pAudDoc = CTransport::GetPlaySequence()->GetAudDocument();
    ASSERT_NE(nullptr, pAudDoc);
    IAudFilterGraph* pGraph = nullptr;
    ASSERT_TRUE(SUCCEEDED(pAudDoc->GetFilterGraph(&pGraph)) && pGraph);
    const bool bRan = pGraph->GetState() == S_OK;
    const LONG nDropouts = pAudDoc->GetDropoutCount();
    ASSERT_TRUE(CAudChannels::OnController(0, 0, 7, 100));
    started.app.GetMainFrame()->SendMessage(WM_COMMAND, ID_TRANSPORT_RESET, 0);
    EXPECT_EQ(-1, CAudChannels::GetControllerValue(0, 0, 7));
    EXPECT_EQ(!bRan, pGraph->GetState() == S_OK);
    EXPECT_EQ(nDropouts + 1, pAudDoc->GetDropoutCount());
    EXPECT_FALSE(started.app.GetMainFrame()->GetStatusBar().IsDropoutPending());
    pGraph->Release();
    EXPECT_EQ(0, started.Close());
}

// A soft synth of the transport's song hears the stop at time 0 once the outputs are reset.
TEST_F(ResetCommand, TellsTheSoftSynthsOfTheSongTheyStopped)
{
    CStartedApp& started = Start();
    ASSERT_TRUE(started.bStarted);
    CSeq* pSeq = CTransport::GetPlaySequence();
    ASSERT_NE(nullptr, pSeq);
    CStopLogSynth synth;
    ASSERT_EQ(S_OK, pSeq->OnSoftSynthAdded("Test Synth", &synth, GUID{7}));
    started.app.GetMainFrame()->SendMessage(WM_COMMAND, ID_TRANSPORT_RESET, 0);
    EXPECT_EQ(std::vector<LONG>{0}, synth.stops);
    EXPECT_EQ(S_OK, pSeq->OnSoftSynthRemoved(&synth));
    EXPECT_EQ(0, started.Close());
}

namespace {

// Keeps every position reported and asks to stop at the nStopAt-th report (never at 0).
struct CProgressLog : IProgressSink
{
    explicit CProgressLog(size_t nStopAt = 0) : nStopAt(nStopAt) {}
    BOOL SetProgress(long long nDone, long long nTotal) override
    {
        positions.push_back({nDone, nTotal});
        return positions.size() == nStopAt;
    }
    size_t nStopAt;
    std::vector<std::pair<long long, long long>> positions;
};

} // namespace

// The note-offs report at every 16th note by its number and the controller resets after all
// 128 notes, out of 137; without the note-offs the controller steps alone, out of 9.
TEST_F(ResetCommand, ReportsItsStepsAtTheirPositions)
{
    CStartedApp& started = Start();
    ASSERT_TRUE(started.bStarted);
    const std::vector<CMidiOutDev*> outputs = CollectOpenOutputs(CTransport::GetPlaySequence());
    ASSERT_EQ(1U, outputs.size());
    for (const bool bNoteOffs : {false, true}) {
        SCOPED_TRACE(bNoteOffs ? "with note-offs" : "controllers only");
        CProgressLog log;
        EXPECT_TRUE(SendOutputResets(outputs, bNoteOffs, log));
        std::vector<std::pair<long long, long long>> expected;
        const long long nTotal = bNoteOffs ? 137 : 9;
        if (bNoteOffs)
            for (long long nNote = 0; nNote < 128; nNote += 16)
                expected.push_back({nNote, nTotal});
        for (long long k = 1; k <= 9; ++k)
            expected.push_back({(bNoteOffs ? 128 : 0) + k, nTotal});
        EXPECT_EQ(expected, log.positions);
    }
    EXPECT_EQ(0, started.Close());
}

// A stop asked at any report sends nothing of that step or after it: the messages out are
// exactly those of the steps before.
TEST_F(ResetCommand, AStopAtAStepSendsNothingFromThatStepOn)
{
    CStartedApp& started = Start();
    ASSERT_TRUE(started.bStarted);
    const std::vector<CMidiOutDev*> outputs = CollectOpenOutputs(CTransport::GetPlaySequence());
    const ResetMessages all = ExpectedReset(true);
    // Reports 1 to 8 come before 16 notes each; reports 9 to 17 before a controller reset each.
    struct CCase
    {
        size_t nStopAt;
        size_t nSent;
    };
    for (const CCase& c : {CCase{1, 0}, CCase{2, 256}, CCase{8, 1792}, CCase{9, 2048}, CCase{17, 2048 + 128}}) {
        SCOPED_TRACE(testing::Message() << "stop at report " << c.nStopAt);
        dynamic_cast<CSeqCore&>(*CTransport::GetSeqCore()).GetVirtual().ClearSent(0);
        CProgressLog log(c.nStopAt);
        EXPECT_FALSE(SendOutputResets(outputs, true, log));
        EXPECT_EQ(c.nStopAt, log.positions.size());
        EXPECT_EQ(ResetMessages(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(c.nSent)), SentToFirstOutput());
    }
    EXPECT_EQ(0, started.Close());
}
