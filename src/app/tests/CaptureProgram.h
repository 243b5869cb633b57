#pragma once
// What the tests that listen to the real program share: the program started on a fresh
// configuration with the built-in synth's capture on (TONVALE_SYNTH_CAPTURE), driven by scripts
// over a private session bus as other programs drive it; and the capture read back as it grows.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "app/tests/ProgramBus.h"
#include "app/tests/ProgramSongFiles.h"
#include "platform/ui/tests/PrivateSessionBus.h"

constexpr int kCaptureRate = 48000;

// The two channels of a 16-bit stereo WAV file's data, as far as it has been written (the
// program may be writing more while it is read).
struct CStereo
{
    std::vector<int> left;
    std::vector<int> right;
};

inline CStereo ReadStereoWave(const QString& path)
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
    CStereo stereo;
    for (qsizetype n = 12; n + 8 <= bytes.size(); n += 8 + word(n + 4, 4)) {
        if (bytes.mid(n, 4) != "data")
            continue;
        for (qsizetype i = n + 8; i + 4 <= bytes.size(); i += 4) {
            stereo.left.push_back(static_cast<int16_t>(word(i, 2)));
            stereo.right.push_back(static_cast<int16_t>(word(i + 2, 2)));
        }
        break;
    }
    return stereo;
}

class CaptureProgramTest : public testing::Test
{
protected:
    void SetUp() override
    {
        int argc = 1;
        static char szName[] = "zk_start_to_sound_tests";
        static char* argv[] = {szName, nullptr};
        if (!QCoreApplication::instance())
            m_pApp = std::make_unique<QCoreApplication>(argc, argv);
        m_folder = qEnvironmentVariable("TONVALE_CONFIG_DIR");
        ASSERT_FALSE(m_folder.isEmpty());
        m_capture = m_folder + QStringLiteral("/capture.wav");
        ASSERT_FALSE(StartPrivateSessionBus().isEmpty());
        // A system bus too, so the program has its power manager's bus and says nothing of it.
        ASSERT_FALSE(StartPrivateSystemBus().isEmpty());
        m_client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("capture-program"));
        ASSERT_TRUE(m_client.isConnected());
    }

    void TearDown() override
    {
        if (m_program.state() == QProcess::Running) {
            m_program.kill();
            m_program.waitForFinished();
        }
        m_client = QDBusConnection(QString());
        QDBusConnection::disconnectFromBus(QStringLiteral("capture-program"));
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
        const auto frames = [this] { return static_cast<qsizetype>(ReadStereoWave(m_capture).left.size()); };
        QFileSystemWatcher watcher({m_folder});
        QEventLoop loop;
        const auto check = [&] {
            if (QFileInfo::exists(m_capture) && !watcher.files().contains(m_capture))
                watcher.addPath(m_capture);
            if (frames() >= nFrames || m_program.state() != QProcess::Running)
                loop.quit();
        };
        QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, &loop, check);
        QObject::connect(&watcher, &QFileSystemWatcher::fileChanged, &loop, check);
        QTimer::singleShot(kProgramFailAfterMs, &loop, &QEventLoop::quit);
        check();
        if (frames() < nFrames)
            loop.exec();
        return frames() >= nFrames;
    }

    // Plays the open song from where it stands until the capture holds nFrames frames, stops it
    // and returns what was captured (the pass's start is the capture's first frame). A program
    // that does not answer ends the pass at once, with nothing captured.
    CStereo PlayPass(qsizetype nFrames)
    {
        QFile::remove(m_capture);
        const QByteArray played = RunScript("(Play)");
        EXPECT_EQ("NIL", played);
        if (played != "NIL")
            return {};
        EXPECT_TRUE(WaitForCapture(nFrames)) << m_program.readAllStandardError().constData();
        EXPECT_EQ("NIL", RunScript("(Play)"));   // the play key again stops
        return ReadStereoWave(m_capture);
    }

    std::unique_ptr<QCoreApplication> m_pApp;
    QString m_folder;
    QString m_capture;
    QDBusConnection m_client{QString()};
    QProcess m_program;
};
