/*
 * Checks that an imported audio file gives an event the right samples, loop settings and
 * transients. Each test writes its file into the folder named by TONVALE_CONFIG_DIR, which must be
 * set, then imports it into an event and looks at the regions, the stored source or the transient
 * list. The format test goes further and plays the event through a document and the mixer,
 * comparing the output with the signal generated at the engine's rate. The failure test depends on
 * the engine's last error, which is kept between calls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <sndfile.h>

#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFileImport.h"
#include "platform/audioengine/AudFilterGraph.h"
#include "platform/audioengine/AudMixer.h"
#include "platform/audioengine/AudTrack.h"
#include "platform/audioengine/AudioEngine.h"
#include "platform/audioengine/tests/AudTestObjects.h"
#include "platform/audioengine/tests/LoopWaveBytes.h"

namespace {

constexpr int kEngineRate = 48000;
constexpr double kSeconds = 0.25;

// The test signal at nRate: 440 Hz at half scale on the left, 1 kHz at quarter scale on the
// right.
std::vector<float> MakeSignal(int nRate)
{
    std::vector<float> samples;
    // The count is cut to whole frames: 12000 at 48 kHz, but 5512 rather than 5512.5 at 22.05 kHz.
    const int nFrames = static_cast<int>(kSeconds * nRate);
    for (int k = 0; k < nFrames; ++k) {
        // Time comes from the frame index and the rate, so every rate samples the same waveform,
        // and a converted file can be compared with the signal made at 48 kHz.
        const double t = static_cast<double>(k) / nRate;
        samples.push_back(static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 440.0 * t)));
        samples.push_back(static_cast<float>(0.25 * std::sin(2.0 * std::numbers::pi * 1000.0 * t)));
    }
    return samples;
}

bool WriteFile(const std::string& strPath, int nFormat, int nRate, int nChannels,
               const std::vector<float>& samples)
{
    SF_INFO info{};
    info.samplerate = nRate;
    info.channels = nChannels;
    info.format = nFormat;
    SNDFILE* pFile = sf_open(strPath.c_str(), SFM_WRITE, &info);
    if (!pFile)
        return false;
    // libsndfile counts frames here, not single values: 24000 stereo values are 12000 frames.
    const sf_count_t nFrames = static_cast<sf_count_t>(samples.size()) / nChannels;
    const bool bOk = sf_writef_float(pFile, samples.data(), nFrames) == nFrames;
    // sf_close stands first so that the file is closed even after a short write; an error on
    // closing fails the call too.
    return sf_close(pFile) == 0 && bOk;
}

// What a stereo track at the centre, unity volume and 0 dB trim, plays of the event.
std::vector<float> PlayBack(CAudEvent* pEvent)
{
    // The graph has to exist first, as a document can't be created without one. Once the document
    // holds it, the local reference is released.
    IAudFilterGraph* pGraph = nullptr;
    EXPECT_EQ(S_OK, CAudFilterGraphFactory::Create(&pGraph));
    std::unique_ptr<CAudDocument> pDoc(CAudDocument::Create(pGraph, nullptr, kEngineRate, -1));
    pGraph->SetDocument(pDoc.get());
    pGraph->Release();
    CAudTrack* pTrack = pDoc->GetTrack(0, TRUE);
    pTrack->SetOutputChannel(0);
    pTrack->Add(0, pEvent, nullptr, nullptr, 0);
    const int nFrames = static_cast<int>(pEvent->GetDuration());
    // The mixer writes interleaved stereo, so the buffer takes two values for each frame.
    std::vector<float> out(2 * nFrames);
    CAudMixer(*pDoc).Mix(0, nFrames, out.data());
    // The track is emptied before pDoc is destroyed on return; the event stays with the caller's
    // EventPtr.
    pTrack->RemoveAll();
    return out;
}

double RmsDB(const std::vector<float>& samples, int nChannel)
{
    double dSum = 0.0;
    for (std::size_t i = nChannel; i < samples.size(); i += 2)
        dSum += double(samples[i]) * samples[i];
    // Half of the values belong to one channel, so 2 * dSum / size is its mean square. A
    // half-scale sine gives 0.125, about -9.03 dB, and a quarter-scale one about -15.05 dB.
    return 10.0 * std::log10(2.0 * dSum / samples.size());
}

std::string TempPath(const std::string& strName)
{
    return std::string(std::getenv("TONVALE_CONFIG_DIR")) + "/" + strName;
}

} // namespace

// Each format plays back what was written at the engine's rate: lossless formats to their
// resolution, files at other rates through the converter (their edges aside), Ogg Vorbis (lossy)
// at its level.
TEST(AudFileImport, ImportedFilesPlayBackTheirSamples)
{
    struct CCase { const char* szName; const char* szFile; int nFormat; int nRate;
                   double dTolerance; bool bLossy; };
    // Float WAV at the engine's rate must come back exactly. The 16-bit tolerance is about three
    // steps of 1/32768, and the 24-bit one about eight steps of 1/8388608. The Ogg Vorbis
    // tolerance isn't used, as that case is judged by level.
    const CCase kCases[] = {
        {"WAV float", "a.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, 0.0, false},
        {"WAV 16 bit", "b.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 1e-4, false},
        {"AIFF 24 bit", "c.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 48000, 1e-6, false},
        {"FLAC 16 bit", "d.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 48000, 1e-4, false},
        {"Ogg Vorbis", "e.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 48000, 0.0, true},
        {"WAV at 44.1 kHz", "f.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, 1e-3, false},
        {"FLAC at 96 kHz", "g.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 96000, 1e-3, false},
        {"AIFF at 22.05 kHz", "h.aiff", SF_FORMAT_AIFF | SF_FORMAT_FLOAT, 22050, 1e-3, false},
    };
    const std::vector<float> expected = MakeSignal(kEngineRate);
    const int nFrames = static_cast<int>(expected.size() / 2);
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        const std::string strPath = TempPath(c.szFile);
        ASSERT_TRUE(WriteFile(strPath, c.nFormat, c.nRate, 2, MakeSignal(c.nRate)));
        EventPtr pEvent(CAudEvent::Create());
        ASSERT_TRUE(AudImportAudioFile(strPath.c_str(), kEngineRate, pEvent.get()));
        ASSERT_EQ(1, pEvent->GetRegionCount());
        EXPECT_EQ(2, pEvent->GetRegion(0).nInterleave);
        // One frame of slack allows for rounding in the conversion: 5512 frames at 22.05 kHz come
        // to about 11998.9 at 48 kHz.
        EXPECT_NEAR(nFrames, pEvent->GetDuration(), 1);

        const std::vector<float> played = PlayBack(pEvent.get());
        // A lossy codec keeps the sound but not the sample values, so only each channel's level is
        // compared.
        if (c.bLossy) {
            EXPECT_NEAR(RmsDB(expected, 0), RmsDB(played, 0), 0.1);
            EXPECT_NEAR(RmsDB(expected, 1), RmsDB(played, 1), 0.1);
            continue;
        }
        // The converter's filter settles within a few hundred frames of the edges.
        const int nEdge = c.nRate == kEngineRate ? 0 : 256;
        // For a converted file this covers frames 256 to 11743, which also keeps the index inside
        // a result that is one frame short.
        double dWorst = 0.0;
        for (int i = 2 * nEdge; i < 2 * (nFrames - nEdge); ++i)
            dWorst = std::max(dWorst, std::abs(double(played[i]) - expected[i]));
        EXPECT_LE(dWorst, c.dTolerance);
    }
}

// A file kept at its own rate (rate 0) and a mono file: one region of the file's frames.
TEST(AudFileImport, OwnRateAndMonoFilesKeepTheirFrames)
{
    const std::string strPath = TempPath("mono.wav");
    const std::vector<float> samples{0.25f, -0.5f, 0.75f};
    ASSERT_TRUE(WriteFile(strPath, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 8000, 1, samples));
    EventPtr pEvent(CAudEvent::Create());
    ASSERT_TRUE(AudImportAudioFile(strPath.c_str(), 0, pEvent.get()));
    ASSERT_EQ(1, pEvent->GetRegionCount());
    const std::shared_ptr<const CAudSource> pSource =
        CAudSourceStore::Find(pEvent->GetRegion(0).nSourceId);
    ASSERT_NE(nullptr, pSource);
    EXPECT_EQ(8000, pSource->nSampleRate);
    EXPECT_EQ(1, pSource->nChannels);
    // Exact comparison works because the file stores floats and no conversion takes place.
    EXPECT_EQ(samples, pSource->samples);
}

TEST(AudFileImport, FailuresSayWhyAndLeaveTheEventUnchanged)
{
    const std::string strMissing = TempPath("missing.wav");
    const std::string strText = TempPath("text.wav");
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // import reads it.
    std::ofstream(strText) << "not audio";
    // A valid WAV of 10 frames by three channels, so the channel count is the only reason to
    // refuse it.
    const std::string strWide = TempPath("wide.wav");
    ASSERT_TRUE(WriteFile(strWide, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, 3,
                          std::vector<float>(30, 0.1f)));
    // strPath is a reference, so the strings declared above must outlive the table.
    struct CCase { const char* szName; const std::string& strPath; int nStatus; };
    const CCase kCases[] = {
        {"a missing file", strMissing, AUD_ERR_MISSING_AUDIO},
        {"not an audio file", strText, AUD_ERR_READ},
        {"three channels", strWide, AUD_ERR_INCOMPATIBLE_FORMAT},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        EventPtr pEvent(CAudEvent::Create());
        // A region put in beforehand shows that a failed import neither adds to the event nor
        // empties it.
        pEvent->AddRegion({7, 0, 100, 1});
        // Cleared for each case, so that a status left by an earlier one can't pass for this
        // one's.
        AudClearLastError();
        EXPECT_FALSE(AudImportAudioFile(c.strPath.c_str(), kEngineRate, pEvent.get()));
        EXPECT_EQ(c.nStatus, AudGetLastError());
        EXPECT_EQ(1, pEvent->GetRegionCount());
    }
}

// A WAV file's loop chunk gives the event its loop settings; a file without one is not
// stretchable and has no stretch header.
TEST(AudFileImport, LoopChunkSetsTheLoopSettings)
{
    struct CCase { const char* szName; std::uint32_t nBeats; float fTempo; BOOL bStretchable; int nRefPitch; };
    const CCase kCases[] = {
        {"a loop of 8 beats at 120", 8, 120.0f, TRUE, 60},
        {"no loop chunk", 0, 0.0f, FALSE, 0},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        const std::string strPath = TempPath("loop.wav");
        // Root note 60 is passed in both cases; without a loop chunk it doesn't reach the event,
        // whose pitch is then expected to be 0.
        const std::vector<char> bytes = MakeLoopWave(kEngineRate, 4800, c.nBeats, c.fTempo, 60);
        // Binary mode keeps newline translation from altering the bytes, and the temporary stream
        // is closed before the import opens the file.
        std::ofstream(strPath, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        EventPtr pEvent(CAudEvent::Create());
        ASSERT_TRUE(AudImportAudioFile(strPath.c_str(), kEngineRate, pEvent.get()));
        EXPECT_EQ(c.bStretchable, pEvent->GetStretchable());
        EXPECT_EQ(c.bStretchable, pEvent->HasStretchHeader());
        EXPECT_EQ(static_cast<int>(c.nBeats), pEvent->GetBeats());
        EXPECT_DOUBLE_EQ(c.fTempo, pEvent->GetOrigBPM());
        EXPECT_EQ(c.nRefPitch, pEvent->GetRefPitch());
    }
}

// The transients of an imported click track lie within 10 ms of its clicks.
TEST(AudFileImport, TransientsOfAClickTrackLieAtTheClicks)
{
    // The gaps are uneven and at least 11800 frames long, far more than the 480 frames of
    // tolerance, so matching by index can't pair a transient with the wrong click.
    const std::vector<LONGLONG> clicks = {4800, 19200, 31000, 45600, 60000};
    // The buffer has to reach past the last burst, which ends at 60000 + 240.
    std::vector<float> samples(72000, 0.0f);
    for (LONGLONG nClick : clicks)
        for (int i = 0; i < 240; ++i)      // 5 ms of a decaying 2 kHz burst
            samples[static_cast<std::size_t>(nClick + i)] =
                static_cast<float>(0.8 * std::exp(-i / 60.0) * std::sin(2.0 * std::numbers::pi * 2000.0 * i / kEngineRate));
    const std::string strPath = TempPath("clicks.wav");
    // Written at the engine's rate, so positions in the event are directly those in the file.
    ASSERT_TRUE(WriteFile(strPath, SF_FORMAT_WAV | SF_FORMAT_FLOAT, kEngineRate, 1, samples));
    EventPtr pEvent(CAudEvent::Create());
    ASSERT_TRUE(AudImportAudioFile(strPath.c_str(), kEngineRate, pEvent.get()));
    std::vector<LONGLONG> positions;
    std::vector<float> strengths;
    ASSERT_TRUE(pEvent->BuildTransientList(positions, strengths));
    // A missed or an extra transient fails here, before the loop indexes both lists.
    ASSERT_EQ(clicks.size(), positions.size());
    for (std::size_t i = 0; i < clicks.size(); ++i) {
        SCOPED_TRACE(i);
        // 48000 / 100 is 480 frames, or 10 ms.
        EXPECT_NEAR(static_cast<double>(clicks[i]), static_cast<double>(positions[i]), kEngineRate / 100.0);
        EXPECT_GT(strengths[i], 0.0f);
    }
}
