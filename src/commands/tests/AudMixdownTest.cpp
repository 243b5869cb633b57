// The mixdown to files: levels of what is written, the song left as it was, the names of the
// files, and the temporary wave file of an encoded export.
#include "commands/AudMixdown.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <sndfile.h>

#include "CommandSong.h"
#include "engine/SeqAudBridge.h"
#include "platform/audioengine/AudDevice.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudStreamer.h"
#include "platform/audioengine/AudTrack.h"
#include "platform/audioengine/AudTransport.h"

namespace {

struct CMixdownWave
{
    int nChannels = 0;
    int nRate = 0;
    std::vector<float> samples;   // interleaved
};

CMixdownWave ReadMixdownWave(const std::string& strPath)
{
    CMixdownWave wave;
    SF_INFO info{};
    SNDFILE* pFile = sf_open(strPath.c_str(), SFM_READ, &info);
    if (!pFile)
        return wave;
    wave.nChannels = info.channels;
    wave.nRate = info.samplerate;
    wave.samples.resize(static_cast<std::size_t>(info.frames) * info.channels);
    sf_readf_float(pFile, wave.samples.data(), info.frames);
    sf_close(pFile);
    return wave;
}

double ChannelPeakDB(const CMixdownWave& wave, int nChannel)
{
    float fPeak = 0.0f;
    for (std::size_t i = nChannel; i < wave.samples.size(); i += wave.nChannels)
        fPeak = std::max(fPeak, std::fabs(wave.samples[i]));
    return 20.0 * std::log10(std::max(fPeak, 1e-9f));
}

// The engine's bridge, installed before the fixture's song is made, so that the song has an
// audio document the engine can render.
struct CMixdownBridge
{
    CMixdownBridge() { InstallSeqAudBridge(); }
    ~CMixdownBridge() { SetSeqAudBridgeFactory(nullptr); }
};

class AudMixdownCommand : private CMixdownBridge, public CommandTest
{
protected:
    void SetUp() override
    {
        CommandTest::SetUp();
        CAudStreamer::Get().SetDevice(std::make_unique<CAudNullDevice>(false));
        m_folder = std::filesystem::path(std::getenv("TONVALE_CONFIG_DIR")) / "mixdown-command";
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
    }

    void TearDown() override
    {
        CAudTransport::SetPlayDocument(nullptr, FALSE);
        CAudStreamer::Get().SetDevice(nullptr);
        CommandTest::TearDown();
    }

    // One second of a -6 dBFS sine on audio track nTrack, to bus 0, panned hard left so that
    // the left side carries the source's level.
    void SineTrack(int nTrack)
    {
        song.Track(nTrack)->SetPort(-1);
        SineClip(song, nTrack);
        song.pSeq->GetAudDocument()->GetTrack(nTrack, TRUE)->SetPan(0.0);
    }

    // Runs the export with the options as set, answering the dialog with OK.
    BOOL Export(CCmdAudBounceToFile* pCommand)
    {
        CAnsweredOptions answer(CCmdAudBounceToFile::kCommandId);
        return pCommand->RunWithOptions(doc.GetSelection());
    }

    CCmdAudBounceToFile* NewExport(const std::string& strName)
    {
        auto* pCommand = new CCmdAudBounceToFile;
        pCommand->m_options.sources = {0};
        pCommand->m_options.strFileName = (m_folder / strName).string().c_str();
        return pCommand;
    }

    std::filesystem::path m_folder;
};

} // namespace

// A -6 dBFS sine on bus 0 is written at -6 dBFS, as long as the song; a muted track is mixed
// when mute and solo are off.
TEST_F(AudMixdownCommand, WritesTheSongsLevelToAWaveFile)
{
    SineTrack(0);
    struct Case
    {
        bool bMuted;
        int bMuteSolo;
        bool bSilent;
    };
    for (const Case& c : {Case{false, 1, false}, Case{true, 1, true}, Case{true, 0, false}}) {
        SCOPED_TRACE(testing::Message() << c.bMuted << c.bMuteSolo);
        song.Track(0)->SetMute(c.bMuted);
        CCmdAudBounceToFile* pCommand = NewExport("level.wav");
        pCommand->m_options.bMuteSolo = c.bMuteSolo;
        ASSERT_TRUE(Export(pCommand));
        const CMixdownWave wave = ReadMixdownWave((m_folder / "level.wav").string());
        ASSERT_EQ(2, wave.nChannels);
        EXPECT_EQ(song.pSeq->GetSampleRate(), wave.nRate);
        EXPECT_GE(static_cast<int>(wave.samples.size()) / 2, song.pSeq->GetSampleRate());
        if (c.bSilent) {
            EXPECT_LT(ChannelPeakDB(wave, 0), -90.0);
        } else {
            EXPECT_NEAR(-6.0, ChannelPeakDB(wave, 0), 0.1);
            EXPECT_LT(ChannelPeakDB(wave, 1), -90.0);
        }
        EXPECT_EQ(c.bMuted, (song.Track(0)->GetProps().GetFlags() & CTrackProps::kMute) != 0) << "only the copy was changed";
    }
    EXPECT_EQ(nullptr, CAudTransport::m_pPlayDoc) << "the engine's play document is back";
}
