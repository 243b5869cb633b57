// What a musician does first, end to end: the real program, started on a fresh configuration
// on a machine without MIDI hardware or sound card, opens a song, plays it and stops; what the
// built-in synth played is read back from its capture file (TONVALE_SYNTH_CAPTURE) and its
// notes are found at their times and pitches, with silence after the last one. The program is
// driven as other programs drive it, by scripts over a private session bus; one program plays the
// three songs (a MIDI file, a work file saved from it and a MIDI file whose tempo changes),
// the later two handed to it by a second start, as from a file manager.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "app/tests/ProgramBus.h"
#include "app/tests/ProgramSongFiles.h"
#include "platform/ui/tests/PrivateSessionBus.h"

namespace {

constexpr int kTicksPerQuarter = 480;
constexpr int kCaptureRate = 48000;
// A sample of the 16-bit capture is "sound" above this; the synth's dither stays far below.
constexpr int kSoundLevel = 32;
constexpr int kSilenceLevel = 8;
constexpr double kOnsetTolerance = 0.020;
constexpr double kPitchTolerance = 0.01;
// The release of a short piano or flute note is over by then.
constexpr double kReleaseSeconds = 0.5;

struct CNote
{
    int nTick;
    int nChannel;
    int nKey;
};
constexpr int kNoteTicks = 120;
constexpr int kFluteProgram = 73;

// Piano on channel 0, a flute on channel 1 (its program change comes between the first two
// notes), then the piano again.
const CNote kNotes[] = {{0, 0, 69}, {600, 1, 76}, {1200, 0, 72}};
constexpr int kFluteChangeTick = 300;
constexpr int kLastRelease = 1200 + kNoteTicks;
// A controller that sounds nothing, after the last release: the capture has rendered up to it
// once the driver has sent it. The song goes on well past it, so that the test's stop comes
// while it plays.
constexpr int kSilenceEndTick = kLastRelease + 600;
constexpr int kSongEndTick = kSilenceEndTick + 3840;

struct CTempo
{
    int nTick;
    int nBeatsPerMinute;
};

double TickToSeconds(const std::vector<CTempo>& tempos, int nTick)
{
    double dSeconds = 0;
    for (std::size_t i = 0; i < tempos.size() && tempos[i].nTick < nTick; ++i) {
        const int nEnd = i + 1 < tempos.size() ? std::min(nTick, tempos[i + 1].nTick) : nTick;
        dSeconds += (nEnd - tempos[i].nTick) * 60.0 / (tempos[i].nBeatsPerMinute * kTicksPerQuarter);
    }
    return dSeconds;
}

double KeyFrequency(int nKey)
{
    return 440.0 * std::pow(2.0, (nKey - 69) / 12.0);
}

void AppendVariableLength(QByteArray& bytes, uint32_t nValue)
{
    QByteArray reversed;
    reversed.append(static_cast<char>(nValue & 0x7F));
    while (nValue >>= 7)
        reversed.append(static_cast<char>((nValue & 0x7F) | 0x80));
    std::reverse(reversed.begin(), reversed.end());
    bytes += reversed;
}

void AppendBigEndian(QByteArray& bytes, uint32_t nValue, int nBytes)
{
    for (int i = nBytes - 1; i >= 0; --i)
        bytes.append(static_cast<char>((nValue >> (8 * i)) & 0xFF));
}

// A format 0 standard MIDI file of the notes at the tempos.
QByteArray MakeSong(const std::vector<CTempo>& tempos)
{
    std::vector<std::pair<int, QByteArray>> events;
    for (const CTempo& tempo : tempos) {
        QByteArray meta("\xFF\x51\x03", 3);
        AppendBigEndian(meta, 60000000 / tempo.nBeatsPerMinute, 3);
        events.emplace_back(tempo.nTick, meta);
    }
    const auto shortMessage = [](int nStatus, int nData1, int nData2 = -1) {
        QByteArray message;
        message.append(static_cast<char>(nStatus));
        message.append(static_cast<char>(nData1));
        if (nData2 >= 0)
            message.append(static_cast<char>(nData2));
        return message;
    };
    events.emplace_back(0, shortMessage(0xC0, 0));
    events.emplace_back(kFluteChangeTick, shortMessage(0xC1, kFluteProgram));
    for (const CNote& note : kNotes) {
        events.emplace_back(note.nTick, shortMessage(0x90 | note.nChannel, note.nKey, 100));
        events.emplace_back(note.nTick + kNoteTicks, shortMessage(0x80 | note.nChannel, note.nKey, 0));
    }
    events.emplace_back(kSilenceEndTick, shortMessage(0xB0, 7, 100));
    events.emplace_back(kSongEndTick, shortMessage(0xB0, 7, 100));
    std::stable_sort(events.begin(), events.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QByteArray track;
    int nLast = 0;
    for (const auto& [nTick, message] : events) {
        AppendVariableLength(track, static_cast<uint32_t>(nTick - nLast));
        track += message;
        nLast = nTick;
    }
    track += QByteArray("\x00\xFF\x2F\x00", 4);
    QByteArray file("MThd\0\0\0\x06\0\0\0\x01", 12);
    AppendBigEndian(file, kTicksPerQuarter, 2);
    file += "MTrk";
    AppendBigEndian(file, static_cast<uint32_t>(track.size()), 4);
    return file + track;
}

// The left channel of the capture's 16-bit stereo data, as far as it has been written (the
// program may be writing more while it is read).
std::vector<int> ReadCaptureLeft(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    const auto word = [&bytes](qsizetype n, int nBytes) {
        uint32_t nValue = 0;
        for (int i = nBytes - 1; i >= 0; --i)
            nValue = nValue << 8 | static_cast<uint8_t>(bytes[n + i]);
        return nValue;
    };
    std::vector<int> left;
    for (qsizetype n = 12; n + 8 <= bytes.size(); n += 8 + word(n + 4, 4)) {
        if (bytes.mid(n, 4) != "data")
            continue;
        for (qsizetype i = n + 8; i + 4 <= bytes.size(); i += 4)
            left.push_back(static_cast<int16_t>(word(i, 2)));
        break;
    }
    return left;
}

qsizetype FindSound(const std::vector<int>& samples, qsizetype nFrom)
{
    for (qsizetype i = std::max<qsizetype>(nFrom, 0); i < static_cast<qsizetype>(samples.size()); ++i)
        if (std::abs(samples[i]) > kSoundLevel)
            return i;
    return -1;
}

// The period of samples[nFrom, nFrom + nLength) by normalised autocorrelation (a decaying
// note does not favour short periods): the shortest lag whose correlation comes near the best
// one, so that twice the period does not win. 0 when the window does not fit.
int RoughPeriod(const std::vector<int>& samples, qsizetype nFrom, int nLength)
{
    const int nMinLag = kCaptureRate / 2000;
    const int nMaxLag = kCaptureRate / 100;
    if (nFrom < 0 || nFrom + nLength + nMaxLag + 1 > static_cast<qsizetype>(samples.size()))
        return 0;
    std::vector<double> correlation(nMaxLag + 2, 0.0);
    for (int nLag = nMinLag - 1; nLag <= nMaxLag + 1; ++nLag) {
        double dProduct = 0, dHere = 0, dThere = 0;
        for (int i = 0; i < nLength; ++i) {
            const double a = samples[nFrom + i], b = samples[nFrom + i + nLag];
            dProduct += a * b;
            dHere += a * a;
            dThere += b * b;
        }
        correlation[nLag] = dHere > 0 && dThere > 0 ? dProduct / std::sqrt(dHere * dThere) : 0;
    }
    const double dBest = *std::max_element(correlation.begin() + nMinLag, correlation.begin() + nMaxLag + 1);
    for (int nLag = nMinLag; nLag <= nMaxLag; ++nLag)
        if (correlation[nLag] >= 0.9 * dBest && correlation[nLag] >= correlation[nLag - 1]
            && correlation[nLag] >= correlation[nLag + 1])
            return nLag;
    return 0;
}

// The fundamental: the autocorrelation's period finds it roughly (a piano's stretched upper
// partials pull the period short by about a per cent), the strongest component of the
// Hann-windowed spectrum within 5% of it exactly.
double Fundamental(const std::vector<int>& samples, qsizetype nFrom, int nLength)
{
    const int nPeriod = RoughPeriod(samples, nFrom, nLength);
    if (nPeriod == 0)
        return 0;
    const double dRough = static_cast<double>(kCaptureRate) / nPeriod;
    double dBestFrequency = 0, dBestPower = -1;
    for (double dFrequency = dRough * 0.95; dFrequency <= dRough * 1.05; dFrequency += 0.25) {
        double dReal = 0, dImaginary = 0;
        for (int i = 0; i < nLength; ++i) {
            const double dWindow = 0.5 - 0.5 * std::cos(2 * M_PI * i / (nLength - 1));
            const double dPhase = 2 * M_PI * dFrequency * i / kCaptureRate;
            dReal += samples[nFrom + i] * dWindow * std::cos(dPhase);
            dImaginary += samples[nFrom + i] * dWindow * std::sin(dPhase);
        }
        if (dReal * dReal + dImaginary * dImaginary > dBestPower) {
            dBestPower = dReal * dReal + dImaginary * dImaginary;
            dBestFrequency = dFrequency;
        }
    }
    return dBestFrequency;
}

// Checks the capture against the song: each note's onset at its time after the first (within
// 20 ms), its fundamental (within 1%), and silence from the release of the last note to the
// silent controller.
void ExpectSongInCapture(const std::vector<int>& samples, const std::vector<CTempo>& tempos)
{
    const qsizetype nFirst = FindSound(samples, 0);
    ASSERT_GE(nFirst, 0) << "the capture holds no sound";
    const double dFirst = TickToSeconds(tempos, kNotes[0].nTick);
    for (const CNote& note : kNotes) {
        const double dExpected = TickToSeconds(tempos, note.nTick) - dFirst;
        // Looked for from a little before the time allowed, so that an early note shows.
        const qsizetype nFrom = nFirst + std::lround((dExpected - 2 * kOnsetTolerance) * kCaptureRate);
        const qsizetype nOnset = FindSound(samples, nFrom);
        ASSERT_GE(nOnset, 0) << "no note " << note.nKey;
        EXPECT_NEAR(dExpected, static_cast<double>(nOnset - nFirst) / kCaptureRate, kOnsetTolerance)
            << "onset of note " << note.nKey;
        const double dFrequency = Fundamental(samples, nOnset + kCaptureRate * 3 / 100, kCaptureRate * 6 / 100);
        EXPECT_NEAR(KeyFrequency(note.nKey), dFrequency, KeyFrequency(note.nKey) * kPitchTolerance)
            << "pitch of note " << note.nKey;
    }
    const qsizetype nQuietFrom =
        nFirst + std::lround((TickToSeconds(tempos, kLastRelease) - dFirst + kReleaseSeconds) * kCaptureRate);
    // The file starts with the pass; the silent controller's time is where it had got to.
    const qsizetype nQuietTo = std::lround(TickToSeconds(tempos, kSilenceEndTick) * kCaptureRate);
    ASSERT_LE(nQuietTo, static_cast<qsizetype>(samples.size()));
    ASSERT_LT(nQuietFrom, nQuietTo);
    const auto itLoudest = std::max_element(samples.begin() + nQuietFrom, samples.begin() + nQuietTo,
                                            [](int a, int b) { return std::abs(a) < std::abs(b); });
    EXPECT_LE(std::abs(*itLoudest), kSilenceLevel) << "sound after the last release";
}

class StartToSoundTest : public testing::Test
{
protected:
    void SetUp() override
    {
        int argc = 1;
        static char szName[] = "zk_program_tests";
        static char* argv[] = {szName, nullptr};
        if (!QCoreApplication::instance())
            m_pApp = std::make_unique<QCoreApplication>(argc, argv);
        m_folder = qEnvironmentVariable("TONVALE_CONFIG_DIR");
        ASSERT_FALSE(m_folder.isEmpty());
        m_capture = m_folder + QStringLiteral("/capture.wav");
        ASSERT_FALSE(StartPrivateSessionBus().isEmpty());
        // A system bus too, so the program has its power manager's bus and says nothing of it.
        ASSERT_FALSE(StartPrivateSystemBus().isEmpty());
        m_client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("start-to-sound"));
        ASSERT_TRUE(m_client.isConnected());
    }

    void TearDown() override
    {
        if (m_program.state() == QProcess::Running) {
            m_program.kill();
            m_program.waitForFinished();
        }
        m_client = QDBusConnection(QString());
        QDBusConnection::disconnectFromBus(QStringLiteral("start-to-sound"));
    }

    // The program on the fresh configuration with song to open, ready for scripts once its
    // start has ended.
    void Start(const QString& song)
    {
        QProcessEnvironment env = ProgramEnvironment(m_folder);
        for (const char* pszName : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
            const QString folder = m_folder + QStringLiteral("/") + QString::fromLatin1(pszName);
            QDir().mkpath(folder);
            env.insert(QString::fromLatin1(pszName), folder);
        }
        const QString runtime = m_folder + QStringLiteral("/runtime");
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.remove(QStringLiteral("TONVALE_LOG"));
        env.insert(QStringLiteral("TONVALE_SYNTH_CAPTURE"), m_capture);
        m_program.setProcessEnvironment(env);
        m_program.setWorkingDirectory(m_folder);
        m_program.start(QStringLiteral(TONVALE_PROGRAM), {song});
        ASSERT_TRUE(m_program.waitForStarted());
        // Single-document mode is written by the last step of a start.
        ASSERT_TRUE(WaitForProgramSettings(m_folder, "SingleDocMode", m_program))
            << m_program.readAllStandardError().constData();
        ASSERT_TRUE(WaitForProgramNames(m_client, m_program)) << m_program.readAllStandardError().constData();
    }

    // Opens song in the running program the way a second start does: the second program hands
    // it over and ends; the running one has it open once it heads the recent-file list.
    void HandOver(const QString& song)
    {
        QProcess second;
        second.setProcessEnvironment(m_program.processEnvironment());
        second.start(QStringLiteral(TONVALE_PROGRAM), {song});
        ASSERT_TRUE(second.waitForFinished(kProgramFailAfterMs));
        ASSERT_EQ(0, second.exitCode()) << second.readAllStandardError().constData();
        ASSERT_TRUE(WaitForProgramSettings(m_folder, song.toUtf8(), m_program))
            << ReadProgramSettings(m_folder).constData();
    }

    // Runs one script line in the program; its answer.
    QByteArray RunScript(const QByteArray& line)
    {
        return RunProgramScript(m_client, QString::fromUtf8(line));
    }

    // Waits until the capture holds nFrames frames of the pass that plays.
    bool WaitForCapture(qsizetype nFrames)
    {
        QFileSystemWatcher watcher({m_folder});
        QEventLoop loop;
        const auto check = [&] {
            if (QFileInfo::exists(m_capture) && !watcher.files().contains(m_capture))
                watcher.addPath(m_capture);
            if (static_cast<qsizetype>(ReadCaptureLeft(m_capture).size()) >= nFrames
                || m_program.state() != QProcess::Running)
                loop.quit();
        };
        QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, &loop, check);
        QObject::connect(&watcher, &QFileSystemWatcher::fileChanged, &loop, check);
        QTimer::singleShot(kProgramFailAfterMs, &loop, &QEventLoop::quit);
        check();
        if (static_cast<qsizetype>(ReadCaptureLeft(m_capture).size()) < nFrames)
            loop.exec();
        return static_cast<qsizetype>(ReadCaptureLeft(m_capture).size()) >= nFrames;
    }

    // Plays the open song from its start until the capture is past the silent controller, stops
    // it and checks what was captured.
    void PlayAndCheck(const std::vector<CTempo>& tempos)
    {
        QFile::remove(m_capture);
        EXPECT_EQ("NIL", RunScript("(Play)"));
        const double dSeconds = TickToSeconds(tempos, kSilenceEndTick);
        ASSERT_TRUE(WaitForCapture(std::lround(dSeconds * kCaptureRate)))
            << m_program.readAllStandardError().constData();
        EXPECT_EQ("NIL", RunScript("(Play)"));   // the play key again stops
        ExpectSongInCapture(ReadCaptureLeft(m_capture), tempos);
    }

    std::unique_ptr<QCoreApplication> m_pApp;
    QString m_folder;
    QString m_capture;
    QDBusConnection m_client{QString()};
    QProcess m_program;
};

TEST_F(StartToSoundTest, ASongPlaysThroughTheBuiltInSynthFromTheFirstStart)
{
    const std::vector<CTempo> steady = {{0, 120}};
    const std::vector<CTempo> slowing = {{0, 120}, {kFluteChangeTick, 90}};
    const QString midi = m_folder + QStringLiteral("/Three Notes.mid");
    const QString work = m_folder + QStringLiteral("/Three Notes.wrk");
    const QString tempoChange = m_folder + QStringLiteral("/Slowing Down.mid");
    ASSERT_TRUE(WriteFile(midi, MakeSong(steady)));
    ASSERT_TRUE(SaveAsWorkFile(midi, work));
    ASSERT_TRUE(WriteFile(tempoChange, MakeSong(slowing)));

    Start(midi);
    {
        SCOPED_TRACE("the MIDI file");
        PlayAndCheck(steady);
    }
    {
        SCOPED_TRACE("the work file");
        HandOver(work);
        PlayAndCheck(steady);
    }
    {
        SCOPED_TRACE("the song whose tempo changes");
        HandOver(tempoChange);
        PlayAndCheck(slowing);
    }
    // Nothing reaches the terminal but the script channel's answers: no library's complaints
    // about the missing sound card.
    EXPECT_EQ("", m_program.readAllStandardError());
    EXPECT_EQ("", m_program.readAllStandardOutput());
}

} // namespace
