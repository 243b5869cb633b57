// The program on a JACK server (the dummy back end, started by the test) with its audio device on
// the server's hardware, on a real desktop, patched as a musician patches it: a connection made
// to the program's output lasts through play and stop whatever the song holds, and a start asks
// the server through the program's one client, opening no other.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/tests/DesktopProjects.h"
#include "app/tests/ProgramDesktop.h"
#include "audio/tests/EncodedExportFixtures.h"
#include "platform/audioengine/tests/JackDummyServer.h"
#include "platform/base/Profile.h"

namespace {

// The program's first output and the test's recorder's input, as the server names them.
const std::string kOutput1 = "Tonvale:Выход 1";
const std::string kRecorderIn = "tonvale-test-client:in";
// The tone the imported file holds (SineWave).
constexpr double kToneHz = 440.0;

class JackProgramTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!CJackDummyServer::IsAvailable())
            GTEST_SKIP() << "jackd is not installed";
        ASSERT_TRUE(m_server.Start());
        // A recorder of the musician's, which also hears of every client that arrives.
        m_pRecorder = std::make_unique<CJackTestClient>();
        ASSERT_TRUE(m_pRecorder->IsOpen());
        m_program.SkipStartupDialogs();
        // The dummy server, which runs without real-time priority, drops buffers on a loaded
        // machine: the box that tells of them would stand in the musician's way.
        CRegKey("Audio Dropout", TRUE).SetInt("Show Dropout Dialog", 0);
        // The musician's choice in the audio options: the JACK server's hardware.
        ASSERT_TRUE(WritePrivateProfileString("Aud", "Device", "jack:system", "AUD.INI"));
    }

    // An item as another program requests it over the session bus; empty without an answer.
    QString Request(const QString& item)
    {
        QDBusMessage request = QDBusMessage::createMethodCall(kDdeService, QStringLiteral("/System"), kDdeService,
                                                              QStringLiteral("Request"));
        request.setArguments({item, QStringLiteral("TEXT")});
        return m_program.Client().call(request, QDBus::Block, kProgramFailAfterMs).arguments().value(0).toString();
    }

    bool IsConnectedToTheRecorder() const
    {
        const std::vector<std::string> connections = m_server.ConnectionsOf(kOutput1);
        return std::find(connections.begin(), connections.end(), kRecorderIn) != connections.end();
    }

    // Members go in reverse: the program ends, then the server, and the recorder closes once the
    // server has ended (JackDummyServer.h).
    std::unique_ptr<CJackTestClient> m_pRecorder;
    CJackDummyServer m_server;
    CDesktopProgram m_program;
};

// New project, a WAV imported, played; the musician connects the program's first output to a
// recorder while it plays and lets the song end: the connection stays, and the recorder hears
// the next play.
TEST_F(JackProgramTest, AConnectionToTheProgramsOutputLastsThroughPlayAndStop)
{
    const WaveBytes tone = SineWave(1, CJackDummyServer::kRate, 1.0);
    const QString wave = m_program.Folder() + QStringLiteral("/Tone.wav");
    ASSERT_TRUE(WriteFile(wave, QByteArray(reinterpret_cast<const char*>(tone.data()), static_cast<qsizetype>(tone.size()))));
    ASSERT_TRUE(m_program.Start()) << m_program.Process().readAllStandardError().constData();
    const QString main = m_program.MainWindow();
    m_program.Activate(main);
    m_program.Keys({QStringLiteral("ctrl+n")});
    ASSERT_TRUE(ImportAudio(m_program, main, wave)) << "the tone is imported";

    m_program.Keys({QStringLiteral("space")});
    ASSERT_TRUE(WaitOnDesktop([&] { return Request(QStringLiteral("Playing")) == QStringLiteral("Yes"); }));
    ASSERT_TRUE(m_pRecorder->Connect(kOutput1, kRecorderIn));
    ASSERT_TRUE(WaitOnDesktop([&] { return Request(QStringLiteral("Playing")) == QStringLiteral("No"); }))
        << "the song ends";
    EXPECT_TRUE(IsConnectedToTheRecorder()) << "the connection survives the song's end";

    ASSERT_EQ("NIL", m_program.Script(QStringLiteral("(Rewind)")));
    const std::size_t nBefore = m_pRecorder->Recorded().size();
    m_program.Keys({QStringLiteral("space")});
    ASSERT_TRUE(WaitOnDesktop([&] { return Request(QStringLiteral("Playing")) == QStringLiteral("Yes"); }));
    ASSERT_TRUE(WaitOnDesktop([&] { return Request(QStringLiteral("Playing")) == QStringLiteral("No"); }));
    const std::vector<float> recorded = m_pRecorder->Recorded();
    const std::vector<float> heard(recorded.begin() + static_cast<long>(std::min(nBefore, recorded.size())), recorded.end());
    EXPECT_GT(PeakLevel(heard), 0.25f) << "the recorder hears the next play";
    EXPECT_NEAR(kToneHz, ToneFrequency(heard, CJackDummyServer::kRate), 10.0);
    EXPECT_TRUE(IsConnectedToTheRecorder());
}

// RtAudio's device probing opens and closes two clients of its own for each device it lists;
// the program's start asks the server through the program's own client alone, which keeps its
// ports for the built-in synth.
TEST_F(JackProgramTest, AStartOpensOnlyTheProgramsOwnClientOnTheServer)
{
    ASSERT_TRUE(m_program.Start()) << m_program.Process().readAllStandardError().constData();
    ASSERT_TRUE(m_server.WaitForConnection(kOutput1)) << "the program's JACK ports did not come up";
    // A client that arrives after all of the program's marks the end of what the recorder hears.
    const CJackInterface last("tonvale-last", 1);
    ASSERT_TRUE(last.IsOpen());
    ASSERT_TRUE(WaitOnDesktop([&] { return m_pRecorder->ArrivalsOf("tonvale-last") == 1; }));
    EXPECT_EQ(1, m_pRecorder->ArrivalsOf("Tonvale"));
    EXPECT_EQ(0, m_pRecorder->ArrivalsOf("RtApiJack"));
    // The clients here close once the server has ended.
    m_server.Stop();
}

} // namespace
