// Recording MIDI played on an input, as a musician meets it on a real X server: the track armed
// in the track view, R and the space bar, notes played into the driver's input while the song's
// time moves on, and the take read back from the song and taken back with Ctrl+Z. The program
// runs in the test's process on the stepped virtual driver, so that the test plays its notes
// into the input at the song times it chooses.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "app/tests/DesktopSuiteProgram.h"
#include "app/tests/ProgramDesktop.h"
#include "app/tests/ProgramSongFiles.h"
#include "engine/tests/RecordedNotes.h"
#include "engine/tests/SteppedClockEngine.h"
#include "engine/EngineStartup.h"
#include "editing/Command.h"
#include "editing/UndoList.h"
#include "foundation/XTime.h"
#include "model/Seq.h"
#include "model/SeqRecords.h"
#include "model/Track.h"
#include "model/TrackProps.h"
#include "platform/base/Profile.h"
#include "platform/seqdriver/VirtualMidi.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/ZentrickApp.h"

namespace {

// Where the song's window shows track 1's arm button, and the main window its now time, its
// Transport menu and in that "reject the last take", in the main window's inside.
const QPoint kFirstTrackArm(203, 188);
const QRect kNowTimeField(222, 26, 96, 16);
const QPoint kTransportMenu(305, 10);
const QPoint kRejectTakeItem(380, 209);

class RecordingDesktop : public CDesktopSuiteProgramTest
{
protected:
    static void SetUpTestSuite()
    {
        // The one virtual input is the engine's input port, as a musician chooses a keyboard.
        WritePrivateProfileString("MIDI Output Devices", "0", "Virtual MIDI Out 1", "VMRSEQ.INI");
        WritePrivateProfileString("MIDI Input Devices", "0", "Virtual MIDI In 1", "VMRSEQ.INI");
        // A song of one MIDI track, "Keys", with a middle C over its first measure.
        const QString song = qEnvironmentVariable("TONVALE_CONFIG_DIR") + QStringLiteral("/Keys.mid");
        if (WriteFile(song, NamedNoteTracksSmf({"Keys"})))
            StartOnDesktop(SteppedVirtualDriverOptions(1, 1), {song.toStdString()});
    }
    void SetUp() override
    {
        CDesktopSuiteProgramTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_main = QString::number(static_cast<qulonglong>(m_pFrame->GetSafeWidget()->window()->winId()));
        RunXTool(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), m_main});
        ASSERT_TRUE(Await([&] { return m_pFrame->GetSafeWidget()->window()->isActiveWindow(); }));
        m_nFirstClips = FirstTrack()->GetStreamArray().GetCount();
        Key(QStringLiteral("w"));   // from the song's start
        ASSERT_EQ(0, m_pSeq->GetNowTicks());
    }
    void TearDown() override
    {
        if (!m_pSeq)
            return;
        EXPECT_EQ(m_nFirstClips, FirstTrack()->GetStreamArray().GetCount()) << "Ctrl+Z took back all the test recorded";
        m_pSeq->SetLoopInfo(LoopInfo());
        m_pSeq->SetAutoPunch(FALSE);
    }

    // Waits, with the program's loop running, until done holds; its last answer.
    static bool Await(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDesktopSettleMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return done();
            PumpUiEvents();
            QThread::msleep(20);
        }
        return true;
    }
    // Presses key (xdotool's name) in the window with the focus and lets the program take it.
    static void Key(const QString& key)
    {
        RunXTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), key});
        PumpUiEvents();
    }
    void Click(const QPoint& pt)
    {
        RunXTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"), m_main,
                                             QString::number(pt.x()), QString::number(pt.y()),
                                             QStringLiteral("click"), QStringLiteral("1")});
        PumpUiEvents();
    }
    // The song played on by nMs on the stepped driver, with the transport's idle service after
    // every step, as the program's loop gives it while the song plays.
    void PlayOn(int nMs)
    {
        for (int ms = 0; ms < nMs; ms += kDriverStepMs) {
            AdvanceDriverAndPlayThread(*s_pCore, GetPumpEvent(), std::min(kDriverStepMs, nMs - ms));
            s_pStarted->app.ServiceTransport();
        }
        PumpUiEvents();
    }
    // Track 1 armed, a loop of two beats and R; in each pass of the loop the key of keys (none
    // for 0) is held from 200 to 500 ms, and the song plays on 100 ms into the pass after them.
    void RecordLoopPasses(const std::vector<BYTE>& keys)
    {
        ArmFirstTrack();
        LoopInfo loop;
        loop.bStopAtEnd = loop.bContinuous = 1;
        loop.nEnd = CXTime::TicksToUTicks(1920);
        m_pSeq->SetLoopInfo(loop);
        Key(QStringLiteral("r"));
        for (const BYTE nKey : keys) {
            PlayOn(200);
            if (nKey)
                Play({0x90, nKey, 100});
            PlayOn(300);
            if (nKey)
                Play({0x80, nKey, 0});
            PlayOn(700);
        }
        PlayOn(100);
    }
    // Plays bytes into the input now, as a keyboard on it would.
    void Play(const std::vector<BYTE>& bytes)
    {
        ASSERT_TRUE(s_pCore->GetVirtual().Inject(0, bytes, s_pCore->GetClock().Now()));
        AwaitInputThreadPass();
    }
    // Arms track 1 with a click on its arm button in the track view.
    void ArmFirstTrack()
    {
        if (!FirstTrack()->GetProps().GetRecordArm())
            Click(kFirstTrackArm);
        ASSERT_TRUE(FirstTrack()->GetProps().GetRecordArm());
    }
    CTrack* FirstTrack() const { return m_pSeq->GetTrack(0); }
    // The note-ons and note-offs the output has sent since it was last cleared.
    static std::vector<std::vector<BYTE>> NotesSent()
    {
        std::vector<std::vector<BYTE>> notes;
        for (const CVirtualMidiMessage& message : s_pCore->GetVirtual().GetSent(0))
            if ((message.bytes[0] & 0xE0) == 0x80)
                notes.push_back(message.bytes);
        return notes;
    }
    // The screen's pixels of the main window's now time (measures, beats and ticks).
    QByteArray NowTimeOnScreen() const { return GrabScreen(kNowTimeField.translated(InsideRectOf(m_main).topLeft())); }

    QString m_main;
    int m_nFirstClips = 0;   // track 1's clips before the test
};

}   // namespace

// The song runs at 100 quarters a minute, 960 ticks a quarter: a millisecond is 1.6 ticks.

// Track 1 armed with a click, R: the now time moves on the screen, a note played on the input
// sounds through to the output at once and, after the space bar stops, is the track's new clip
// with its time and length; Ctrl+Z takes the clip back.
TEST_F(RecordingDesktop, ANotePlayedWhileRecordingBecomesAClipThatUndoTakesBack)
{
    ArmFirstTrack();
    s_pCore->GetVirtual().ClearSent(0);
    const QByteArray nowBefore = NowTimeOnScreen();
    Key(QStringLiteral("r"));
    ASSERT_TRUE(s_pStarted->app.m_bRecording);
    PlayOn(100);
    Play({0x90, 64, 100});
    PlayOn(250);
    Play({0x80, 64, 0});
    PlayOn(250);
    EXPECT_TRUE(Await([&] { return NowTimeOnScreen() != nowBefore; })) << "the now time shown moves";
    Key(QStringLiteral("space"));
    EXPECT_FALSE(s_pStarted->app.m_bPlaying);

    std::vector<std::vector<BYTE>> echoed;
    for (const CVirtualMidiMessage& message : s_pCore->GetVirtual().GetSent(0))
        if ((message.bytes[0] & 0xEF) == 0x80 && message.bytes[1] == 64)
            echoed.push_back(message.bytes);
    EXPECT_EQ((std::vector<std::vector<BYTE>>{{0x90, 64, 100}, {0x80, 64, 0}}), echoed) << "MIDI thru";
    CWArray<CStream*>& clips = FirstTrack()->GetStreamArray();
    ASSERT_EQ(m_nFirstClips + 1, clips.GetCount());
    EXPECT_EQ((std::vector<CRecordedNote>{{160, 64, 400}}), Notes(clips.GetAt(m_nFirstClips)));
    Key(QStringLiteral("ctrl+z"));
    EXPECT_EQ(m_nFirstClips, clips.GetCount());
}

// Recording over a loop of two beats: every pass in which something was played leaves a take of
// its own in the track, a pass without a note none; one Ctrl+Z takes them all back.
TEST_F(RecordingDesktop, LoopRecordingKeepsATakeOfEveryPassPlayedIn)
{
    RecordLoopPasses({70, 0, 72});
    Key(QStringLiteral("space"));

    CWArray<CStream*>& clips = FirstTrack()->GetStreamArray();
    ASSERT_EQ(m_nFirstClips + 2, clips.GetCount());
    EXPECT_EQ((std::vector<CRecordedNote>{{320, 70, 480}}), Notes(clips.GetAt(m_nFirstClips)));
    EXPECT_EQ((std::vector<CRecordedNote>{{320, 72, 480}}), Notes(clips.GetAt(m_nFirstClips + 1)));
    EXPECT_TRUE(std::string(clips.GetAt(m_nFirstClips)->GetName().c_str()).ends_with(", Take 1"));
    Key(QStringLiteral("ctrl+z"));
    EXPECT_EQ(m_nFirstClips, clips.GetCount());
}

// Auto punch from beat 1.5 to beat 2: what is played before the punch-in is not kept, a note held
// over the punch-out ends there, one played after it is not kept; the recording and the wipe of
// the punch range out of the old clip are two steps of the undo history.
TEST_F(RecordingDesktop, AutoPunchKeepsWhatIsPlayedInsideThePunchRange)
{
    ArmFirstTrack();
    m_pSeq->SetAutoPunch(TRUE);
    m_pSeq->SetPunchInTime(CXTime::TicksToUTicks(480));
    m_pSeq->SetPunchOutTime(CXTime::TicksToUTicks(960));
    Key(QStringLiteral("r"));
    PlayOn(200);
    Play({0x90, 50, 100});
    PlayOn(50);
    Play({0x80, 50, 0});
    PlayOn(150);
    Play({0x90, 51, 100});
    PlayOn(100);
    Play({0x80, 51, 0, 0x90, 52, 100});
    PlayOn(300);
    Play({0x90, 53, 100});
    PlayOn(100);
    Play({0x80, 52, 0, 0x80, 53, 0});
    PlayOn(100);
    Key(QStringLiteral("space"));

    CWArray<CStream*>& clips = FirstTrack()->GetStreamArray();
    ASSERT_EQ(m_nFirstClips + 2, clips.GetCount()) << "the old clip split around the range, and the take";
    EXPECT_EQ((std::vector<CRecordedNote>{{640, 51, 160}, {800, 52, 160}}), Notes(clips.GetAt(m_nFirstClips + 1)));
    Key(QStringLiteral("ctrl+z"));
    EXPECT_EQ(m_nFirstClips + 1, clips.GetCount());
    Key(QStringLiteral("ctrl+z"));
    EXPECT_EQ(m_nFirstClips, clips.GetCount());
}

// The Transport menu's "reject the last take" while loop recording, after two passes played in:
// the status bar says the take was zapped, and only the first pass's take is kept.
TEST_F(RecordingDesktop, TheLastLoopTakeRejectedFromTheMenuIsNotKept)
{
    RecordLoopPasses({70, 71});
    Click(kTransportMenu);
    Click(kRejectTakeItem);
    EXPECT_STREQ("Zapped loop record take", m_pFrame->GetStatusBar().GetPaneText(0).c_str());
    PlayOn(100);
    Key(QStringLiteral("space"));

    CWArray<CStream*>& clips = FirstTrack()->GetStreamArray();
    ASSERT_EQ(m_nFirstClips + 1, clips.GetCount());
    EXPECT_EQ((std::vector<CRecordedNote>{{320, 70, 480}}), Notes(clips.GetAt(m_nFirstClips)));
    Key(QStringLiteral("ctrl+z"));
}

// What a take holds is heard: played from the start after the recording, the song sends the
// recorded note as well as its own middle C.
TEST_F(RecordingDesktop, ARecordedTakePlaysBack)
{
    ArmFirstTrack();
    Key(QStringLiteral("r"));
    PlayOn(100);
    Play({0x90, 64, 100});
    PlayOn(250);
    Play({0x80, 64, 0});
    PlayOn(250);
    Key(QStringLiteral("space"));

    Key(QStringLiteral("w"));
    s_pCore->GetVirtual().ClearSent(0);
    Key(QStringLiteral("space"));
    PlayOn(600);
    Key(QStringLiteral("space"));
    const std::vector<std::vector<BYTE>> sent = NotesSent();
    for (const std::vector<BYTE>& note : {std::vector<BYTE>{0x90, 60, 100}, {0x90, 64, 100}, {0x80, 64, 0}})
        EXPECT_NE(sent.end(), std::find(sent.begin(), sent.end(), note)) << int(note[0]) << " " << int(note[1]);
    Key(QStringLiteral("ctrl+z"));
}
