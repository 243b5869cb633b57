// A command's audition in the running program: the engine on the virtual driver plays the
// command's result over the selected range, looping, until playback is stopped.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "editing/Command.h"
#include "editing/CommandAudition.h"
#include "editing/TrkEvtSelection.h"
#include "engine/Transport.h"
#include "foundation/ThreadMsg.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Profile.h"
#include "platform/seqdriver/SeqCore.h"
#include "platform/seqdriver/VirtualMidi.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/ZentrickDoc.h"
#include "ShellUiTestSupport.h"

namespace {

// Raises every note of the selected tracks by one key.
class CCmdRaiseKeys final : public CCommand
{
public:
    UINT GetCommandId() override { return 32865; }
    BOOL DoIt(CSelection* pWorking) override
    {
        auto* pSelection = static_cast<CTrkEvtSelection*>(pWorking);
        CSeq* pSeq = pSelection->GetSeq();
        for (int t = 0; t < pSelection->GetTrackCount(); ++t) {
            CWArray<CStream*>& streams = pSeq->GetTrack(pSelection->GetTrackAt(t))->GetStreamArray();
            for (int i = 0; i < streams.GetCount(); ++i) {
                for (int j = 0; j < streams.GetAt(i)->GetEventCount(); ++j) {
                    CEvent event;
                    streams.GetAt(i)->GetEventAbs(event, j);
                    event.SetKey(event.GetKey() + 1);
                    if (!streams.GetAt(i)->SetEventAt(j, event))
                        return FALSE;
                }
            }
        }
        return TRUE;
    }
};

CVirtualMidi& VirtualPorts()
{
    return dynamic_cast<CSeqCore&>(*CTransport::GetSeqCore()).GetVirtual();
}

// The note-on keys the first virtual output sent, without the metronome's channel 10.
std::vector<int> SentKeys()
{
    std::vector<int> keys;
    for (const CVirtualMidiMessage& m : VirtualPorts().GetSent(0))
        if (m.bytes.size() == 3 && (m.bytes[0] & 0xF0) == 0x90 && m.bytes[2] != 0 && (m.bytes[0] & 0x0F) != 9)
            keys.push_back(m.bytes[1]);
    return keys;
}

// The user's stop, from within the audition's loop: once the trial has played its range twice
// (or after a bound that fails the test), playback stops. Posted to the user-interface thread,
// so it runs only if the loop hands out messages.
class CStopAfterTwoPasses final : public CThreadMsg, public IAuditionHost
{
public:
    CStopAfterTwoPasses() : CThreadMsg("AuditionTestStop") {}
    void OnAuditionStarted() override
    {
        m_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        Post(0, 0);
    }
    void OnAuditionEnded() override {}

protected:
    void OnMessage(WPARAM, LPARAM) override
    {
        std::vector<int> keys = SentKeys();
        if (std::count(keys.begin(), keys.end(), 61) >= 2 || std::chrono::steady_clock::now() > m_deadline)
            GetZentrickApp()->StopPlayback();
        else
            Post(0, 0);
    }

private:
    std::chrono::steady_clock::time_point m_deadline;
};

// A format-0 MIDI file at 120 ticks per quarter: middle C at tick 0 for 60 ticks, and C an
// octave up at tick 90.
std::string MakeTwoNoteMidi()
{
    const unsigned char bytes[] = {
        'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 120,
        'M', 'T', 'r', 'k', 0, 0, 0, 20,
        0x00, 0x90, 60, 100,
        0x3C, 0x80, 60, 0,
        0x1E, 0x90, 72, 100,
        0x3C, 0x80, 72, 0,
        0x00, 0xFF, 0x2F, 0x00,
    };
    return std::string(reinterpret_cast<const char*>(bytes), sizeof(bytes));
}

} // namespace

TEST(AppAudition, AuditioningACommandLoopsItsResultOverTheSelectedRangeOnTheDriver)
{
    InitShellUiForTesting();
    // Output port 0 is the virtual driver's first output.
    WritePrivateProfileString("MIDI Output Devices", "0", "Virtual MIDI Out 1", "VMRSEQ.INI");
    WritePrivateProfileString("MIDI Output Devices", "MaxOutPort", "0", "VMRSEQ.INI");
    const std::string strMidi = WriteTestFile("Song.mid", MakeTwoNoteMidi());
    CMessageBoxScript boxes;
    CZentrickApp app;
    std::vector<char*> argv = {const_cast<char*>("tonvale"), const_cast<char*>(strMidi.c_str())};
    app.SetCommandLine(2, argv.data());
    ASSERT_TRUE(app.InitInstance());
    ASSERT_NE(nullptr, GetAuditionApp()) << "start-up installs the application's audition";

    CZentrickDoc* pDoc = GetActiveProjectDoc();
    ASSERT_NE(nullptr, pDoc);
    CSeq* pSeq = pDoc->GetSeq();
    auto* pSelection = static_cast<CTrkEvtSelection*>(pDoc->GetCommandSelection());
    pSelection->SelectTrack(0, TRUE);
    pSelection->SetTimeRangeTicks(0, 60);
    pSeq->SetNowTicks(30);
    VirtualPorts().ClearSent(0);

    CStopAfterTwoPasses stopper;
    CCmdRaiseKeys command;
    EXPECT_TRUE(command.Audition(&stopper, pDoc));

    // The raised note, again and again: the range looped; the note after the range never
    // sounded, nor the unchanged one.
    const std::vector<int> keys = SentKeys();
    EXPECT_GE(std::count(keys.begin(), keys.end(), 61), 2);
    EXPECT_EQ(0, std::count(keys.begin(), keys.end(), 60));
    EXPECT_EQ(0, std::count(keys.begin(), keys.end(), 72) + std::count(keys.begin(), keys.end(), 73));
    EXPECT_FALSE(app.m_bPlaying);
    EXPECT_FALSE(CTransport::IsPlaying());
    // The song is as before the trial.
    CEvent note;
    pSeq->GetTrack(0)->GetStreamArray().GetAt(0)->GetEventAbs(note, 0);
    EXPECT_EQ(60, note.GetKey());
    EXPECT_EQ(30, pSeq->GetNowTicks());

    EXPECT_TRUE(boxes.GetCalls().empty());

    // The trial's edit and its undo count as changes: close without saving.
    boxes.AddAnswer(IDNO);
    app.GetMainFrame()->PostMessage(WM_CLOSE, 0, 0);
    EXPECT_EQ(0, app.Run());
    EXPECT_EQ(nullptr, GetAuditionApp()) << "shut-down removes it";
    EXPECT_EQ(nullptr, CTransport::GetPlaySequence());
}
